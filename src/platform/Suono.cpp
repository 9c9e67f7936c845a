/*
 * Plays sound through an external program searched for again at each call, so a player installed
 * meanwhile is found. A wave in memory passes through a temporary file and is waited for; a file
 * on disk goes to a detached process.
 */
#include "platform/Suono.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace Suono {

namespace {

QString lettore()
{
    for (const char *nome : {"pw-play", "paplay", "aplay"}) {
        const QString p = QStandardPaths::findExecutable(QString::fromLatin1(nome));
        if (!p.isEmpty())
            return p;
    }
    return QString();
}

QStringList argomenti(const QString &programma, const QString &file)
{
    if (QFileInfo(programma).fileName() == QLatin1String("aplay"))
        return {QStringLiteral("-q"), file};
    return {file};
}

} // namespace

void Beep() { QApplication::beep(); }

bool SuonaWave(const QByteArray &wave)
{
    const QString programma = lettore();
    if (programma.isEmpty())
        return false;
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/vendulini-XXXXXX.wav"));
    if (!file.open() || file.write(wave) != wave.size())
        return false;
    // Closing flushes the data for the player; the file itself stays until the object is
    // destroyed.
    file.close();
    QProcess p;
    p.start(programma, argomenti(programma, file.fileName()));
    if (!p.waitForStarted())
        return false;
    // Waiting also keeps the temporary file in place while the player reads it.
    p.waitForFinished();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool SuonaFile(const QString &percorso)
{
    if (!QFileInfo(percorso).isFile())
        return false;
    const QString programma = lettore();
    if (programma.isEmpty())
        return false;
    // True means the player started, not that the sound was heard.
    return QProcess::startDetached(programma, argomenti(programma, percorso));
}

} // namespace Suono
