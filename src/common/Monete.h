#pragma once
// A currency's row of Monete, which the start-up settings and the conversions of pricing both read.
#include <QString>

namespace QorendaUtil {

// Decimals, managed decimals, exchange operator and EU flag of a currency, from Monete
// (2, 2, "/", "N" when the currency has no row). The result is NumDec, or NumDecGest when
// only pNumDecGest is asked for.
long LeggiMoneta(QString &psMoneta, long *pNumDecGest = nullptr, long *pNumDec = nullptr,
                 QString *psOperatore = nullptr, QString *psCee = nullptr);

} // namespace QorendaUtil
