#pragma once
// A company database with articles and departments for the day's-totals tests, writers of a
// user's lines, the posting of one receipt in its own transaction, and a readable dump of the
// three takings tables (keys, then every column that is not zero).
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"
#include "receipt/footer/TotaliVendulino.h"
#include "support/TestDb.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace DbTotali {

// A line: article (nullptr: none), account parts (nullptr: Null), quantity, total.
struct Riga {
    const char *articolo;
    const char *gruppo, *mastro, *conto;
    double qta, valore;
};

inline QString Lett(const char *t) { return t ? FunzGen::LetteraleSql(QString::fromUtf8(t)) : QStringLiteral("NULL"); }

// Articles: A3a, A3b (department 3), A5 (5), A7 (7, account incomplete), A8 (8, not in
// Reparti), ANR (no department). Departments 3, 5, 9 complete; 7 lacks its ledger.
inline void Anagrafiche(GestDb &db, const QString &k)
{
    db.EseguiSql(k, "INSERT INTO Reparti (Reparto, Descrizione, GruppoMerVen, MastroMerVen, ContoMerVen) VALUES "
                    "(3, 'Tre', '40', '10', '003'), (5, 'Cinque', '40', '10', '005'), "
                    "(7, 'Sette', '40', NULL, '007'), (9, 'Fatture', '40', '20', '009')");
    db.EseguiSql(k, "INSERT INTO Articoli (Articolo, Descrizione, Reparto) VALUES ('A3a', 'a', 3), ('A3b', 'b', 3), "
                    "('A5', 'c', 5), ('A7', 'd', 7), ('A8', 'e', 8), ('ANR', 'f', NULL)");
}

inline void Righe(GestDb &db, const QString &k, const QString &utente, const std::vector<Riga> &righe)
{
    db.EseguiSql(k, "DELETE FROM VenduliniDett WHERE Utente = " + FunzGen::LetteraleSql(utente));
    int n = 0;
    for (const Riga &r : righe)
        db.EseguiSql(k, QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, Articolo, GruppoVen, MastroVen, ContoVen, "
                                       "Qta, ValTotale) VALUES (%1, %2, %3, %4, %5, %6, %7, %8)")
                            .arg(FunzGen::LetteraleSql(utente), QString::number(++n), Lett(r.articolo), Lett(r.gruppo),
                                 Lett(r.mastro), Lett(r.conto), FunzGen::LetteraleSql(r.qta, FunzGen::TvDoppio),
                                 FunzGen::LetteraleSql(r.valore, FunzGen::TvDoppio)));
}

// One issue: begin, post, commit; rolled back when the posting fails.
inline QDate Emetti(GestDb &db, const QString &k, const TotaliVendulino::Dati &d)
{
    db.IniziaTransazione(k);
    try {
        const QDate data = TotaliVendulino::Registra(db, k, d);
        db.ConfermaTransazione(k);
        return data;
    } catch (...) {
        db.AnnullaTransazione(k);
        throw;
    }
}

inline QString Numero(double v) { return QString::number(v, 'g', 12); }

// The column's name as the schema writes it, whatever case the engine reports.
inline QString Colonna(const QString &minuscolo)
{
    static const QStringList nomi = {
        "Numero", "Qta", "Valore", "ValoreLire", "QtaVendulFatture", "NumVendulFatture", "NumAbb", "FatNumAbb",
        "NumPagCassaCont", "NumPagCassaCarta", "NumPagCassaBancomat", "NumPagCassaAssegni", "NumSospesi", "ValAbb",
        "ValAbbLire", "ValVendulFatture", "ValVendulFattureLire", "FatValAbb", "FatValAbbLire", "ValPagCassaCont",
        "ValPagCassaContLire", "ValPagCassaCarta", "ValPagCassaCartaLire", "ValPagCassaBancomat",
        "ValPagCassaBancomatLire", "ValPagCassaAssegni", "ValPagCassaAssegniLire", "ValSospesi", "ValSospesiLire"};
    for (const QString &n : nomi)
        if (n.toLower() == minuscolo)
            return n;
    return minuscolo;
}

// Rows as "Tab key… Col=value …", sorted; only columns that are not zero.
inline std::vector<std::string> Righe(GestDb &db, const QString &k)
{
    struct Tab {
        const char *nome, *sigla;
        int chiavi;
    };
    const Tab tabelle[] = {{"VenduliniRep", "Rep", 6}, {"VenduliniSosp", "Sosp", 3}, {"VenduliniTot", "Tot", 4}};
    std::vector<std::string> out; // std::string: a failed comparison prints readable rows
    for (const Tab &t : tabelle) {
        QSqlQuery q(db.Connessione(k));
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM ") + t.nome));
        while (q.next()) {
            const QSqlRecord r = q.record();
            QStringList parti{QString::fromUtf8(t.sigla)};
            for (int i = 0; i < r.count(); ++i) {
                const QString nome = r.fieldName(i).toLower();
                const QVariant v = r.value(i);
                if (nome == u"data")
                    continue;
                const bool chiave = nome == u"registratore" || nome == u"reparto" || nome.endsWith(u"merven");
                if (chiave) {
                    parti << (v.isNull() ? QStringLiteral("<null>") : v.toString().isEmpty() ? QStringLiteral("''") : v.toString());
                } else if (v.toDouble() != 0) {
                    parti << Colonna(nome) + u'=' + Numero(v.toDouble());
                }
            }
            out.push_back(parti.join(u' ').toStdString());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace DbTotali
