#pragma once
// Workstation checks: a code (the workstation name) against ";"-separated include and
// exclude lists, item by item.
#include <QString>

namespace LoginTerminali {

// True when the code is allowed: not in a non-empty exclude list, and in the include list
// when that is not empty. The optional outputs tell whether the code is an item of each list.
bool CodiceInLista(const QString &psCodice, const QString &psListaSi, const QString &psListaNo,
                   bool *pbInListaSi = nullptr, bool *pbInListaNo = nullptr);

} // namespace LoginTerminali
