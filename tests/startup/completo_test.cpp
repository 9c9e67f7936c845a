// The whole start under the real stand-in menu, on a fresh demo data folder: the menu launches
// the program, the program connects, opens its databases and the receipt header, which tells
// the menu it is the active window when the menu asks ("preppassaa"); the menu's "fine" then
// closes the program, which ends with status 0.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Reads the menu's output until a line starts with atteso; false when the menu ends first or
// nothing comes within the time allowed.
bool attendiRiga(QProcess &menu, const QString &atteso, QStringList &righe, int ms)
{
    QElapsedTimer t;
    t.start();
    QByteArray buffer;
    while (t.elapsed() < ms) {
        while (menu.canReadLine()) {
            const QString riga = QString::fromUtf8(menu.readLine()).trimmed();
            righe.append(riga);
            if (riga.startsWith(atteso))
                return true;
        }
        if (menu.state() == QProcess::NotRunning)
            return false;
        menu.waitForReadyRead(int(qMax<qint64>(1, ms - t.elapsed())));
    }
    return false;
}

TEST(Completo, StartsUnderTheMenuOpensItsFirstWindowAndEndsOnFine)
{
    QTemporaryDir dati;
    ASSERT_TRUE(dati.isValid());
    QProcess demo;
    demo.start(QStringLiteral(VENDULINI_DBTOOL), {QStringLiteral("demo"), dati.path()});
    ASSERT_TRUE(demo.waitForFinished(60000));
    ASSERT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();

    const QString socket = QDir(dati.path()).filePath(QStringLiteral("menu.sock"));
    QProcess menu;
    menu.setProcessChannelMode(QProcess::SeparateChannels);
    menu.start(QStringLiteral(VENDULINI_MENU),
               {QStringLiteral("--dati"), dati.path(), QStringLiteral("--socket"), socket, QStringLiteral("--programma"),
                QStringLiteral(VENDULINI_PROGRAMMA), QStringLiteral("--chiave"), QStringLiteral("VEN NUOVO 2"),
                QStringLiteral("--finestra"), QStringLiteral("frmVendulTest")});
    ASSERT_TRUE(menu.waitForStarted());

    QStringList righe;
    const bool collegato = attendiRiga(menu, QStringLiteral("Collegato:"), righe, 60000);
    // The menu asks the program which window is in front until the header, once loaded,
    // answers; each question waits for the program's answer, so the loop is paced by it.
    bool aperta = false;
    for (int volte = 0; collegato && !aperta && volte < 600 && menu.state() == QProcess::Running; ++volte) {
        QProcess chiedi;
        chiedi.start(QStringLiteral(VENDULINI_MENU),
                     {QStringLiteral("--socket"), socket, QStringLiteral("--invia"), QStringLiteral("preppassaa")});
        chiedi.waitForFinished(60000);
        aperta = attendiRiga(menu, QStringLiteral("Finestra attiva: Emissione Vendulini, frmVendulTest, NUOVO 2"),
                             righe, 100);
    }
    if (!aperta) {
        menu.kill();
        menu.waitForFinished();
    }
    ASSERT_TRUE(aperta) << righe.join(QLatin1Char('\n')).toStdString() << "\n"
                        << menu.readAllStandardError().toStdString();

    QProcess fine;
    fine.start(QStringLiteral(VENDULINI_MENU),
               {QStringLiteral("--socket"), socket, QStringLiteral("--invia"), QStringLiteral("fine")});
    ASSERT_TRUE(fine.waitForFinished(60000));
    EXPECT_EQ(fine.exitCode(), 0) << fine.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(fine.readAllStandardOutput()).trimmed(), QString()); // a complete close answers empty

    // The stand-in ends with the program, and with its status.
    const bool finito = menu.waitForFinished(60000);
    if (!finito)
        menu.kill();
    ASSERT_TRUE(finito);
    EXPECT_EQ(menu.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(menu.exitCode(), 0) << menu.readAllStandardError().toStdString();
}

} // namespace
