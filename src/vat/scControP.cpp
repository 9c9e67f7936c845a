/*
 * Stores and finds the cost-centre and period entries of one revenue account. The existence test,
 * the insertion and both lookups derive the key through QorendaUtil::ChiaveCdcComp, so they agree
 * on it.
 */
#include "vat/scControP.h"

#include "pricing/QorendaUtil.h"

bool scControP::obCdcCompEsiste(const QString &psCentroDiCosto, const QString &psCompetenza) const
{
    return ocCdcCompetenza.Esiste(QorendaUtil::ChiaveCdcComp(psCentroDiCosto, psCompetenza));
}

void scControP::AddCdcComp(const QString &psCentroDiCosto, const QString &psCompetenza)
{
    scControPCDCComp voce(psCentroDiCosto, psCompetenza);
    // The key is copied out first because voce, which holds it, is moved into the collection in
    // the same call.
    const QString chiave = voce.osKey;
    ocCdcCompetenza.Aggiungi(chiave, std::move(voce));
}

scControPCDCComp &scControP::ogCdcComp(const QString &psCentroDiCosto, const QString &psCompetenza)
{
    return ocCdcCompetenza.Elemento(QorendaUtil::ChiaveCdcComp(psCentroDiCosto, psCompetenza));
}

const scControPCDCComp &scControP::ogCdcComp(const QString &psCentroDiCosto, const QString &psCompetenza) const
{
    return ocCdcCompetenza.Elemento(QorendaUtil::ChiaveCdcComp(psCentroDiCosto, psCompetenza));
}
