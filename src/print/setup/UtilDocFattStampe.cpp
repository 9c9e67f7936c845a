/*
 * Looks up the print's chosen model in one of two tables of the menu database and hands the result
 * back twice: as the return value, and as the description left in the caller's options object.
 */
#include "print/setup/UtilDocFattStampe.h"

#include "common/FunVarie.h"
#include "common/Globali.h"
#include "platform/dati/RecDat.h"
#include "platform/stampa/OpzSta.h"
#include "platform/testo/FunzGen.h"

namespace UtilDocFattStampe {

bool ControllaModelloOk(OpzSta &pgOpzSta)
{
    bool esito = false;
    RecDat rd;
    try {
        // The comparison ignores case, so "l" and "L" both pick StaLasTes; an empty type falls to
        // StaModTes.
        const QString tabella = pgOpzSta.Tipo().compare(u"L", Qt::CaseInsensitive) == 0 ? QStringLiteral("StaLasTes")
                                                                                        : QStringLiteral("StaModTes");
        const QString sql = QStringLiteral("Select * From ") + tabella + QStringLiteral(" Where Programma = ") +
                            FunzGen::LetteraleSql(pgOpzSta.Chiave(), FunzGen::TvTesto) +
                            QStringLiteral(" And Modello = ") +
                            FunzGen::LetteraleSql(pgOpzSta.Modello(), FunzGen::TvTesto);
        const QString h = rd.Apri(goDbase, gsNomeDbMenu, QString(), sql, true, RecDat::Snapshot);
        if (!rd.Vuoto(h)) {
            // Set before the description is read, so an error in that read or in Chiudi still
            // answers true.
            esito = true;
            pgOpzSta.DesModelloSet(rd.LeggiCampo(h, QStringLiteral("Descrizione"), QString()).toString());
        } else {
            pgOpzSta.DesModelloSet(QStringLiteral("MANCA IL MODELLO ") + pgOpzSta.Modello());
        }
        rd.Chiudi(h);
    } catch (const std::exception &) {
        FunVarie::MsgErrore(QVariant(), QVariant(), QStringLiteral("In ControllaModelloOk "), QString());
    }
    return esito;
}

} // namespace UtilDocFattStampe
