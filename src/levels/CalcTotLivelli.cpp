/*
 * Carries a price and a total discount over the level rows of a line: the rows are selected, each
 * is recalculated through CalcoliLivelli and written back with its own UPDATE. They are first
 * copied into a list, so the SELECT's query is gone before the first UPDATE runs. No transaction
 * is opened here, so undoing the rows already written when a later one fails is up to the caller.
 */
#include "levels/CalcTotLivelli.h"

#include "common/Globali.h"
#include "levels/CalcoliLivelli.h"
#include "platform/errori/ErroreRT.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"

#include <QSqlQuery>
#include <cmath>
#include <QSqlRecord>
#include <QVariant>
#include <QWidget>

namespace mainVendulini {

void CalcTotLivelli(const QString &psTabella, const QString &psUtente, long plRigLiv, const QString &psRegola,
                    bool pbScontoVariato, const QString &psLivello1, std::optional<double> pdPrezzo, const QString &psScontoTot,
                    const QWidget *pPercentuale, int piDecimali, const QString &psCambio, const QString &psMonOper,
                    const QString &psMoneta, int piDecGes)
{
    // The table's name goes into the statement: only the level rows table is taken.
    if (psTabella.compare(gsTabLiv, Qt::CaseInsensitive) != 0)
        throw ErroreRT(5, QStringLiteral("Tabella non ammessa: ") + psTabella, QStringLiteral("CalcTotLivelli"));
    const int regola = FunzGen::AIntero(psRegola);
    // The figures come from this percentage while psScontoTot is only compared and stored, so the
    // two must describe the same discount.
    const double perc = FunzGen::ANumero(pPercentuale);
    QString sql = QStringLiteral("SELECT Livello1, Livello2, Qta, ValUnitario, ScontoTot FROM ") + gsTabLiv +
                  QStringLiteral(" WHERE Utente = ? AND RigLiv = ?");
    QVariantList valori{psUtente, qlonglong(plRigLiv)};
    // Under rule 1 a changed discount drops this filter: rows of another Livello1 then take the
    // discount at their own price.
    if (regola == 1 && !pbScontoVariato) {
        sql += QStringLiteral(" AND Livello1 = ?");
        valori << psLivello1;
    }
    struct Livello {
        QString l1, l2;
        double qta;
        double prezzo;
        QString sconto;
    };
    QList<Livello> righe;
    {
        QSqlQuery q = goDbase->Interroga(gsNomeDb, sql, valori);
        while (q.next())
            righe.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble(),
                          q.value(4).toString()});
    }
    if (righe.isEmpty())
        return;
    for (Livello &r : righe) {
        if (pdPrezzo && (regola == 0 || r.l1 == psLivello1)) {
            // Prices no more than 5e-9 apart count as equal: a stored 10 against a given
            // 10.000000001 stays 10, and the row is skipped when its discount string matches too.
            if (std::abs(*pdPrezzo - r.prezzo) > 5e-9)
                r.prezzo = *pdPrezzo;
            else if (r.sconto == psScontoTot)
                continue;
        } else if (r.sconto == psScontoTot) {
            continue;
        }
        // The amount goes in as 0, so DaUnitario derives no quantity for a row that has none.
        const CalcoliLivelli::Riga c =
            CalcoliLivelli::DaUnitario(r.prezzo, perc, r.qta, 0, piDecGes, piDecimali, giNumDecQta);
        QString upd = QStringLiteral("UPDATE ") + gsTabLiv +
                      QStringLiteral(" SET ValUnitario = ?, ScontoTot = ?, ValUnitarioScont = ?");
        QVariantList v{r.prezzo, psScontoTot, c.scontato.value_or(0)};
        if (r.qta != 0) {
            const double totale = c.totale.value_or(0);
            double lire = 0, euro = 0;
            CalcoliLivelli::LireEuro(totale, psCambio, psMonOper, psMoneta, lire, euro);
            upd += QStringLiteral(", ValTotale = ?, ValLire = ?, ValEuro = ?");
            v << totale << lire << euro;
        }
        // The placeholders bind by position, so the key values are appended after the optional
        // amounts, in the order of this clause.
        upd += QStringLiteral(" WHERE Utente = ? AND RigLiv = ? AND Livello1 = ? AND Livello2 = ?");
        v << psUtente << qlonglong(plRigLiv) << r.l1 << r.l2;
        QSqlQuery *q = goDbase->EseguiLegata(gsNomeDb, upd, v);
        q->finish();
    }
}

} // namespace mainVendulini
