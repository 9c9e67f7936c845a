#pragma once
// The receipt an issue's trace speaks of in the trace tests: 14/12/2026 at register 1, sold from
// warehouse MAG1 with cause VEN, in euro at exchange 1, prices with VAT; the net given.
#include "receipt/footer/GiornaleEmissione.h"

inline GiornaleEmissione::Vendulino ScontrinoGiornale(const QString &totale)
{
    GiornaleEmissione::Vendulino v;
    v.cassa = QStringLiteral("1");
    v.totale = totale;
    v.piede.osDataRif = QStringLiteral("14/12/2026");
    v.piede.osCauMag = QStringLiteral("VEN");
    v.piede.osMagazzino = QStringLiteral("MAG1");
    v.piede.osMoneta = QStringLiteral("Euro");
    v.piede.osCambio = QStringLiteral("1");
    v.piede.osMonOper = QStringLiteral("/");
    v.piede.osPrzIvato = QStringLiteral("S");
    return v;
}
