#pragma once
// The lines window's values as the header hands them over for a sale on list 01 in euro, set
// before its load by the benchmarks that open it.
#include "receipt/lines/frmVendulDett.h"

inline void ValoriVendita(frmVendulDett &w)
{
    w.osDataRif = QStringLiteral("15/12/2026");
    w.osIntTipo = QStringLiteral("3");
    w.osQualeImporto = QStringLiteral("L");
    w.osListino = QStringLiteral("01");
    w.osListIvato = QStringLiteral("S");
    w.osPrzIvato = QStringLiteral("S");
    w.osMoneta = QStringLiteral("Euro");
    w.osCambio = QStringLiteral("1");
    w.osMonOper = QStringLiteral("/");
    w.oiNumDecMon = 2;
    w.oiNumDecMonGes = 2;
    w.osMagazzino = QStringLiteral("01");
    w.osGruppoMer = QStringLiteral("04");
    w.osMastroMer = QStringLiteral("01");
    w.osContoMer = QStringLiteral("000099");
}
