// A receipt from start to issue on a fresh demo shop: the stand-in menu waiting for the program
// (--senza-lancio), the program's own start in the helper till (which reports the issue its
// till left half-way), header, lines and footer typed by keys, F10; then the register file, the
// day's totals, the stock posted and nothing left staged, locked or traced.
#include "platform/GestDb.h"
#include "receipt/footer/GiornaleEmissione.h"
#include "support/TestDb.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

long Conta(GestDb &db, const QString &k, const QString &sql)
{
    QSqlQuery q = db.Interroga(k, QStringLiteral("SELECT COUNT(*) FROM ") + sql);
    return q.next() ? q.value(0).toLongLong() : -1;
}

using EmissioneCompleta = testing::TestWithParam<TestSupport::Backend>;

TEST_P(EmissioneCompleta, AReceiptTypedAndIssuedOnTheDemoShop)
{
    // On PostgreSQL the demo company goes into a server database of its own, which the menu
    // names instead of the company file.
    std::unique_ptr<TestDb::Database> server;
    if (GetParam() == TestSupport::Backend::PostgreSQL) {
        server = std::make_unique<TestDb::Database>(GetParam(), false);
        if (!server->Disponibile())
            GTEST_SKIP() << "no PostgreSQL test server";
    }
    QTemporaryDir dati;
    ASSERT_TRUE(dati.isValid());
    QProcess demo;
    demo.start(QStringLiteral(VENDULINI_DBTOOL), {QStringLiteral("demo"), dati.path()});
    ASSERT_TRUE(demo.waitForFinished(120000));
    ASSERT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();
    if (server) {
        QProcess prepara;
        prepara.start(QStringLiteral(VENDULINI_DBTOOL),
                      {QStringLiteral("prepara"), QStringLiteral("--pg"),
                       server->Connetti() + QStringLiteral(";dbname=") + server->Nome(), QStringLiteral("ditta"),
                       QStringLiteral("--demo")});
        ASSERT_TRUE(prepara.waitForFinished(120000));
        ASSERT_EQ(prepara.exitCode(), 0) << prepara.readAllStandardError().toStdString();
        QFile ini(QDir(dati.path()).filePath(QStringLiteral("menu.ini")));
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        QString testo = QString::fromUtf8(ini.readAll());
        ini.close();
        ASSERT_TRUE(testo.contains(QStringLiteral("NomeDBQore=ditta.db")));
        testo.replace(QStringLiteral("NomeDBQore=ditta.db"), QStringLiteral("NomeDBQore=") + server->Nome());
        testo.replace(QStringLiteral("ConnectDBQore="), QStringLiteral("ConnectDBQore=") + server->Connetti());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(testo.toUtf8());
        ini.close();
    }
    // This till died last time after posting the totals of a receipt: its start says so.
    {
        GestDb db;
        const QString k = server ? db.ApriDatabase(server->Nome(), 0, QVariant(), false, server->Connetti())
                                 : db.ApriDatabase(QDir(dati.path()).filePath(QStringLiteral("ditta.db")));
        GiornaleEmissione::Totali(db, k, QStringLiteral("cassa1"), QStringLiteral("CASSA1"));
        db.ChiudiDatabase(k);
    }
    const QString registratore = QDir(dati.path()).filePath(QStringLiteral("registratore"));
    QDir().mkpath(QDir(registratore).filePath(QStringLiteral("reg1")));

    const QString socket = QDir(dati.path()).filePath(QStringLiteral("menu.sock"));
    QProcess menu;
    menu.setProcessChannelMode(QProcess::SeparateChannels);
    menu.start(QStringLiteral(VENDULINI_MENU),
               {QStringLiteral("--dati"), dati.path(), QStringLiteral("--socket"), socket, QStringLiteral("--senza-lancio")});
    ASSERT_TRUE(menu.waitForStarted(30000));
    ASSERT_TRUE(menu.waitForReadyRead(30000)) << menu.readAllStandardError().toStdString();

    QProcess cassa;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VENDULINI_MENU_SOCKET"), socket);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    cassa.setProcessEnvironment(env);
    cassa.setProcessChannelMode(QProcess::SeparateChannels);
    cassa.start(QStringLiteral(VENDULINI_EMISSIONE),
                {QStringLiteral("completo"), QStringLiteral("/M"), QStringLiteral("MENU"), QStringLiteral("/P"),
                 QStringLiteral("VEN NUOVO 2"), QStringLiteral("/F"), QStringLiteral("frmVendulTest")});
    cassa.waitForFinished(180000);
    const bool finita = cassa.state() == QProcess::NotRunning;
    if (!finita)
        cassa.kill();
    cassa.waitForFinished(10000);
    menu.terminate();
    menu.waitForFinished(10000);
    const std::string uscita = cassa.readAllStandardError().toStdString();
    const std::string caselle = cassa.readAllStandardOutput().toStdString();
    ASSERT_TRUE(finita) << uscita;
    ASSERT_EQ(cassa.exitCode(), 0) << uscita << "\n" << caselle;
    EXPECT_NE(uscita.find("fatto"), std::string::npos) << uscita;
    EXPECT_EQ(QString::fromStdString(caselle).trimmed(),
              QString(GiornaleEmissione::MsgMagazzino()).replace(QStringLiteral("\r\n"), QStringLiteral(" / ")));

    // The register file: one record per line and the closing ones.
    QStringList file;
    for (QDirIterator it(registratore, {QStringLiteral("*.sco")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        file << it.next();
    ASSERT_EQ(file.size(), 1) << file.join(QLatin1Char(' ')).toStdString();
    QFile f(file.first());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> record = f.readAll().split('\n');
    EXPECT_GE(record.size(), 4);

    GestDb db;
    const QString k = server ? db.ApriDatabase(server->Nome(), 0, QVariant(), false, server->Connetti())
                             : db.ApriDatabase(QDir(dati.path()).filePath(QStringLiteral("ditta.db")));
    EXPECT_GE(Conta(db, k, QStringLiteral("VenduliniRep")), 1);
    EXPECT_EQ(Conta(db, k, QStringLiteral("VenduliniTot")), 1);
    EXPECT_EQ(Conta(db, k, QStringLiteral("MovMagTes")), 1);
    EXPECT_EQ(Conta(db, k, QStringLiteral("MovMagDett")), 3);
    EXPECT_EQ(Conta(db, k, QStringLiteral("MovMagDettApp")), 0);
    EXPECT_EQ(Conta(db, k, QStringLiteral("LockGest")), 0);
    EXPECT_EQ(Conta(db, k, QStringLiteral("VenduliniGiornale")), 0);
    EXPECT_EQ(Conta(db, k, QStringLiteral("VenduliniDett")), 0);
    // Totals and stock agree with the lines as the program priced them, quantities 2, 1, 3.
    double totale = 0;
    int righe = 0;
    for (const QString &l : QString::fromStdString(uscita).split(u'\n')) {
        if (!l.startsWith(QStringLiteral("riga ")))
            continue;
        QStringList p = l.split(u' ');
        ASSERT_EQ(p.size(), 3) << l.toStdString();
        const double t = QLocale(QLocale::Italian).toDouble(p[2].remove(u'.'));
        EXPECT_GT(t, 0) << "a line the price lists did not price: " << l.toStdString();
        totale += t;
        ++righe;
    }
    EXPECT_EQ(righe, 3);
    QSqlQuery somme = db.Interroga(k, QStringLiteral("SELECT SUM(Valore), SUM(Qta) FROM VenduliniRep"));
    ASSERT_TRUE(somme.next());
    EXPECT_NEAR(somme.value(0).toDouble(), totale, 0.001);
    EXPECT_DOUBLE_EQ(somme.value(1).toDouble(), 6);
    QSqlQuery posti = db.Interroga(k, QStringLiteral("SELECT SUM(QtaAggMag) FROM MovMagDett"));
    ASSERT_TRUE(posti.next());
    EXPECT_DOUBLE_EQ(posti.value(0).toDouble(), 6);
    QSqlQuery prog = db.Interroga(k, QStringLiteral("SELECT COUNT(*) FROM ArticoliProg p INNER JOIN MovMagDett d ON "
                                                    "p.Articolo = d.Articolo WHERE p.Magazzino = '01' AND "
                                                    "p.QtaScarico >= d.QtaAggMag"));
    ASSERT_TRUE(prog.next());
    EXPECT_EQ(prog.value(0).toInt(), 3);
}

INSTANTIATE_TEST_SUITE_P(Backend, EmissioneCompleta, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
