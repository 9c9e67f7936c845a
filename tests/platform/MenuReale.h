#pragma once
// The real vendulini-menu for the platform tests: menu.ini written into a data folder, the
// program started there on a socket of its own without launching anything, and waited for until
// it reports that it listens (its first line of output, which is consumed).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

inline ::testing::AssertionResult AvviaMenuReale(QProcess &menu, const QString &cartella, const QString &menuIni,
                                                 const QString &socket)
{
    QFile f(QDir(cartella).filePath(QStringLiteral("menu.ini")));
    if (!f.open(QIODevice::WriteOnly) || f.write(menuIni.toUtf8()) < 0)
        return ::testing::AssertionFailure() << "menu.ini non scritto";
    f.close();
    menu.setProcessChannelMode(QProcess::SeparateChannels);
    menu.start(QStringLiteral(VENDULINI_MENU_EXE),
               {QStringLiteral("--dati"), cartella, QStringLiteral("--socket"), socket, QStringLiteral("--senza-lancio")});
    if (!menu.waitForStarted(5000))
        return ::testing::AssertionFailure() << "menu non avviato";
    if (!menu.waitForReadyRead(5000))
        return ::testing::AssertionFailure() << menu.readAllStandardError().constData();
    const QByteArray prima = menu.readLine();
    if (!prima.startsWith("Menu in ascolto"))
        return ::testing::AssertionFailure() << prima.constData();
    return ::testing::AssertionSuccess();
}
