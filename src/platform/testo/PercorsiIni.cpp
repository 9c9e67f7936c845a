/*
 * Decides whether a path read from an ini file stands on its own, and sets a relative one under
 * that file's folder.
 */
#include "platform/testo/PercorsiIni.h"

#include <QDir>
#include <QFileInfo>

namespace PercorsiIni {

bool Assoluto(const QString &percorso)
{
    return QDir::isAbsolutePath(percorso) || (percorso.size() >= 2 && percorso.at(1) == QLatin1Char(':')) ||
           percorso.startsWith(QStringLiteral("\\\\"));
}

QString DaIni(const QString &valore, const QString &fileIni)
{
    if (valore.isEmpty() || Assoluto(valore) || fileIni.isEmpty())
        return valore;
    // "../dati" in "/a/b/x.ini" becomes "/a/dati".
    return QDir::cleanPath(QFileInfo(fileIni).absoluteDir().filePath(valore));
}

} // namespace PercorsiIni
