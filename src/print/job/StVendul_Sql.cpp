// The customer and lines queries of the print job.
#include "print/job/StVendul.h"

#include "common/Globali.h"
#include "print/job/SqlStVendul.h"

void StVendul::SqlCliente(QString &psSql)
{
    // The personal options add SQL text: only their plain form, with names the database knows.
    const QString campi = SqlStVendul::CampiAggiunti(goDbase, gsNomeDb, msCampiStAggDec, QStringLiteral("CampiStAggDec"));
    const QString tabelle = SqlStVendul::TabelleUnite(goDbase, gsNomeDb, msTabFromDec, QStringLiteral("TabFromDec"));
    psSql = SqlStVendul::Cliente(osClie, campi, tabelle);
}

void StVendul::SqlDettaglio(QString &psSql) { psSql = SqlStVendul::Dettaglio(msTabDett, msTabLiv, msUtente); }
