#pragma once
// The header of a test movement: year 2026, list LIS1, Euro, no party; the reason and the
// warehouses as given, on the lock handle given ("Standard": the lock routine's own).
#include "stock/UtilMovim.h"

inline UtilMovim::TestataMov TestataProva(const QString &causale, const QString &magProv, const QString &magDest,
                                          const QDate &data = QDate(2026, 3, 15),
                                          const QString &chiaveLock = QStringLiteral("Standard"))
{
    UtilMovim::TestataMov t;
    t.gestione = QStringLiteral("M");
    t.annoDoc = 2026;
    t.dataReg = data;
    t.causale = causale;
    t.magProv = magProv;
    t.magDest = magDest;
    t.listino = QStringLiteral("LIS1");
    t.moneta = QStringLiteral("Euro");
    t.chiaveLock = chiaveLock;
    return t;
}
