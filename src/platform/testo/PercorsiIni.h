#pragma once
// Paths held in ini files. A data folder can be copied or moved whole, so the files name what
// they hold relative to their own folder; absolute paths and the Windows forms (a drive letter,
// a leading "\\") keep their meaning.
#include <QString>

namespace PercorsiIni {

// True for an absolute path, a drive form ("C:…") or a network form ("\\server…").
bool Assoluto(const QString &percorso);
// The path a value of fileIni names: an empty or absolute value as it stands, a relative one
// under the folder of fileIni.
QString DaIni(const QString &valore, const QString &fileIni);

} // namespace PercorsiIni
