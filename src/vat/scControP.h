#pragma once
// One revenue account inside a VAT line: the account code (its key in the VAT line), the
// shared amounts and its cost-centre and period entries, keyed by QorendaUtil::ChiaveCdcComp.
#include "platform/testo/CollChiavi.h"
#include "vat/ImportiIva.h"
#include "vat/scControPCDCComp.h"

#include <QString>

class scControP : public ImportiIva {
public:
    QString osConto;
    CollChiavi<scControPCDCComp> ocCdcCompetenza;

    const QString &osIndex() const { return osConto; }
    void osIndex(const QString &psNewValue) { osConto = psNewValue; }

    // Never raises.
    bool obCdcCompEsiste(const QString &psCentroDiCosto, const QString &psCompetenza) const;
    // A key already present raises the collection's duplicate-key error.
    void AddCdcComp(const QString &psCentroDiCosto, const QString &psCompetenza);
    // A missing entry raises the collection's missing-key error.
    scControPCDCComp &ogCdcComp(const QString &psCentroDiCosto, const QString &psCompetenza);
    const scControPCDCComp &ogCdcComp(const QString &psCentroDiCosto, const QString &psCompetenza) const;
};
