/*
 * Looks up one currency in the company database on each call, without caching, and starts from
 * fixed values that stand when no row is found.
 */
#include "common/Monete.h"

#include "common/Globali.h"
#include "platform/dati/RecDat.h"
#include "platform/testo/FunzGen.h"

namespace QorendaUtil {

long LeggiMoneta(QString &psMoneta, long *pNumDecGest, long *pNumDec, QString *psOperatore, QString *psCee)
{
    long numDec = 2;
    long numDecGest = 2;
    QString operatore = QStringLiteral("/");
    QString cee = QStringLiteral("N");
    RecDat rs;
    const QString h = rs.Apri(goDbase, gsNomeDb, QString(),
                              QStringLiteral("Select * from Monete") + QStringLiteral(" where moneta = ") +
                                  FunzGen::LetteraleSql(psMoneta, 8),
                              false, RecDat::Snapshot);
    // A row replaces all four defaults together; an empty field in it is not given its default
    // back.
    if (!rs.Vuoto(h)) {
        numDec = FunzGen::ALong(rs.LeggiCampo(h, QStringLiteral("NumDec")));
        numDecGest = FunzGen::ALong(rs.LeggiCampo(h, QStringLiteral("NumDecGest")));
        operatore = rs.LeggiCampo(h, QStringLiteral("Operatore")).toString();
        cee = rs.LeggiCampo(h, QStringLiteral("Cee")).toString();
    }
    rs.Chiudi(h);
    if (psOperatore)
        *psOperatore = operatore;
    if (psCee)
        *psCee = cee;
    // pNumDec decides the result even when both pointers are given: with NumDec 0 and NumDecGest 2
    // both are filled and 0 is returned, while pNumDecGest alone returns 2.
    if (pNumDec) {
        *pNumDec = numDec;
        if (pNumDecGest)
            *pNumDecGest = numDecGest;
        return numDec;
    }
    if (pNumDecGest) {
        *pNumDecGest = numDecGest;
        return numDecGest;
    }
    return numDec;
}

} // namespace QorendaUtil
