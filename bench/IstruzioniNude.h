#pragma once
// The bare sides' statements: each prepared once on the connection, bound and run at each use,
// its first row read. With the statements that pricing a sales line reads, written once for the
// benchmarks whose bare side prices lines (an article on list '01', warehouse '01', year 2026).
#include "Misure.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantList>
#include <initializer_list>
#include <memory>
#include <vector>

namespace SqlNudo {
// The article by its barcode, with its department's VAT and sales account and the VAT rate.
inline constexpr const char *ArticoloReparto =
    "SELECT Articoli.*, Reparti.Iva AS RepIva, Reparti.GruppoMerVen, Reparti.MastroMerVen, Reparti.ContoMerVen, "
    "TabIva.Aliquota FROM (Articoli LEFT JOIN Reparti ON Reparti.Reparto = Articoli.Reparto) LEFT JOIN TabIva ON "
    "TabIva.Iva = Reparti.Iva WHERE Articoli.BarCode = ? LIMIT 1";
// Article, level 1, level 2, day, day.
inline constexpr const char *Promozione =
    "SELECT * FROM ArtLisPromozioni WHERE Articolo = ? AND Listino = '01' AND Livello1 = ? AND Livello2 = ? AND "
    "DataInizioProm <= ? AND DataFineProm >= ? ORDER BY DataInizioProm DESC LIMIT 1";
// Article, level 1, level 2, day: the price with the list's own discount.
inline constexpr const char *Listino =
    "SELECT ArtListini.*, Listini.Sconto AS LisSconto FROM ArtListini LEFT JOIN Listini ON ArtListini.Listino = "
    "Listini.Listino WHERE Articolo = ? AND ArtListini.Listino = '01' AND Livello1 = ? AND Livello2 = ? AND "
    "DataInizio <= ? ORDER BY DataInizio DESC LIMIT 1";
// Article, quantity.
inline constexpr const char *ScontoQta =
    "SELECT * FROM ScoQua WHERE Articolo = ? AND DaQuantita <= ? ORDER BY DaQuantita DESC LIMIT 1";
// Article.
inline constexpr const char *Sconto = "SELECT * FROM Sconti WHERE Articolo = ? LIMIT 1";
// Article, level 1, level 2.
inline constexpr const char *ScortaMinima =
    "SELECT ScortaMinima FROM ArtScorte WHERE Articolo = ? AND Magazzino = '01' AND Livello1 = ? AND Livello2 = ?";
inline constexpr const char *Giacenza =
    "SELECT SUM(QtaIniziale), SUM(QtaCarico), SUM(QtaScarico) FROM ArticoliProg WHERE Anno = 2026 AND Articolo = ? "
    "AND Magazzino = '01' AND Livello1 = ? AND Livello2 = ?";
} // namespace SqlNudo

class IstruzioniNude {
public:
    IstruzioniNude(QSqlDatabase c, std::initializer_list<const char *> sql)
    {
        for (const char *t : sql) {
            mQ.push_back(std::make_unique<QSqlQuery>(c));
            mQ.back()->setForwardOnly(true);
            if (!mQ.back()->prepare(QString::fromUtf8(t)))
                Fallito(QString::fromUtf8(t) + QStringLiteral(": ") + mQ.back()->lastError().text());
        }
    }

    // Statement i run with the values; its first row (empty when none, or not a query).
    QSqlRecord Uno(int i, const QVariantList &valori)
    {
        QSqlQuery &q = *mQ[size_t(i)];
        for (int k = 0; k < valori.size(); ++k)
            q.bindValue(k, valori.at(k));
        if (!q.exec())
            Fallito(q.lastError().text());
        QSqlRecord r;
        if (q.isSelect() && q.next())
            r = q.record();
        q.finish();
        return r;
    }

private:
    std::vector<std::unique_ptr<QSqlQuery>> mQ;
};
