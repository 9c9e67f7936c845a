#pragma once
// One cost-centre and period entry of a revenue account inside a VAT line: its key
// (QorendaUtil::ChiaveCdcComp of the two), the two codes and the shared amounts.
#include "vat/ImportiIva.h"

#include <QString>

class scControPCDCComp : public ImportiIva {
public:
    scControPCDCComp() = default;
    scControPCDCComp(const QString &psCentroDiCosto, const QString &psCompetenza);

    QString osKey;
    QString osCentroDiCosto;
    QString osCompetenza;
};
