/*
 * Builds an entry whose key is derived once, here; changing either code later leaves osKey as it
 * was.
 */
#include "vat/scControPCDCComp.h"

#include "pricing/QorendaUtil.h"

scControPCDCComp::scControPCDCComp(const QString &psCentroDiCosto, const QString &psCompetenza)
    : osKey(QorendaUtil::ChiaveCdcComp(psCentroDiCosto, psCompetenza)), osCentroDiCosto(psCentroDiCosto),
      osCompetenza(psCompetenza)
{
}
