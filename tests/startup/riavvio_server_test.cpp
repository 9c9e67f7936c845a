// A till on a PostgreSQL server that goes away under it, driven by keys through the real menu
// and the real start-up, on a server of the test's own (the shared test server is never
// stopped). The server restarted between two receipts: the second is sold and issued by the
// same running program without a message. The server stopped while a line is saved: one
// readable message (the system's Italian text and the server's reason, no statement), and once
// the server is back the same save writes the line once.
#include "platform/dati/GestDb.h"
#include "RigheVendita.h"
#include "support/NegozioDemo.h"
#include "support/ServerPgProprio.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The footer's keys: cash, 50 tendered, F10 issues; then the next receipt's header.
const QString kPiede = QStringLiteral("attendi frmVendulPiede\n"
                                      "campo txt 20\n"
                                      "tasto Tab 2\n"
                                      "campo OptFormaPag 0\n"
                                      "tasto Spazio\n"
                                      "tasto Tab 3\n"
                                      "campo txt 50\n"
                                      "testo 50\n"
                                      "tasto Tab\n"
                                      "tasto F10\n"
                                      "attendi frmVendulTest\n"
                                      "campo txt 10\n");
const QString kChiudi = QStringLiteral("tasto Backtab 2\n"
                                       "campo comChiudi\n"
                                       "tasto Invio\n");

// Waits (bounded, the event loop running) until the script has written the cue to the report,
// runs what the cue asks and answers it. False when the cue did not come or the action failed.
bool Rispondi(NegozioDemo &negozio, QProcess &menu, const QString &segnale, const std::function<bool()> &azione)
{
    QElapsedTimer t;
    t.start();
    while (!negozio.Esito().contains(QStringLiteral("segnale=") + segnale)) {
        if (t.elapsed() > 240000 || menu.state() == QProcess::NotRunning)
            return false;
        QEventLoop attesa;
        QTimer::singleShot(50, &attesa, &QEventLoop::quit);
        attesa.exec();
    }
    const bool ok = azione();
    QFile f(negozio.Percorso(QStringLiteral("copione.txt.") + segnale));
    return f.open(QIODevice::WriteOnly) && ok;
}

long Conta(GestDb &db, const QString &k, const QString &sql)
{
    QSqlQuery q = db.Interroga(k, sql);
    return q.next() ? q.value(0).toInt() : -1;
}

class RiavvioServer : public testing::Test {
protected:
    void SetUp() override
    {
        if (!mServer.Avviato())
            GTEST_SKIP() << "no server of the test's own: " << mServer.Errore().toStdString();
        ASSERT_TRUE(mServer.Psql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE negozio")))
            << mServer.Errore().toStdString();
        mNegozio = std::make_unique<NegozioDemo>(QStringLiteral(VENDULINI_DBTOOL), mServer.Connetti(),
                                                 QStringLiteral("negozio"));
        ASSERT_TRUE(mNegozio->Errore().isEmpty()) << mNegozio->Errore().toStdString();
    }

    ServerPgProprio mServer;
    std::unique_ptr<NegozioDemo> mNegozio;
};

TEST_F(RiavvioServer, TheSecondReceiptIsIssuedByTheSameProgramAfterTheServerRestarted)
{
    QProcess menu;
    ASSERT_TRUE(mNegozio->AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                        QStringLiteral("attendi frmVendulTest\n"
                                                       "campo txt 10\n"
                                                       "tasto F10\n") +
                                            RigheVendita() + kPiede +
                                            QStringLiteral("segnale riavvio\n"
                                                           "tasto F10\n") +
                                            RigheVendita() + kPiede + kChiudi));
    const QString registratore = mNegozio->Percorso(QStringLiteral("registratore/reg1"));
    // The server restarts while the program waits on the next receipt's header; the first
    // receipt's command file goes, as the register's link takes it.
    const bool risposto = Rispondi(*mNegozio, menu, QStringLiteral("riavvio"), [&] {
        for (QDirIterator it(registratore, {QStringLiteral("*.sco")}, QDir::Files); it.hasNext();)
            QFile::remove(it.next());
        return mServer.Riavvia();
    });
    const bool finito = mNegozio->AttendiFine(menu);
    const QStringList esito = mNegozio->Esito();
    ASSERT_TRUE(risposto) << esito.join(u'\n').toStdString() << mServer.Errore().toStdString();
    ASSERT_TRUE(finito) << esito.join(u'\n').toStdString();
    EXPECT_EQ(menu.exitCode(), 0) << menu.readAllStandardError().toStdString();
    // Six entries a receipt, the cue, the end: no message came up.
    EXPECT_EQ(esito.size(), 14) << esito.join(u'\n').toStdString();
    EXPECT_EQ(esito.filter(QStringLiteral("messaggio=")), QStringList()) << esito.join(u'\n').toStdString();
    EXPECT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto"));

    // Two receipts, each posted once.
    GestDb db;
    const QString k = mNegozio->ApriDitta(db);
    EXPECT_EQ(Conta(db, k, QStringLiteral("SELECT COUNT(*) FROM MovMagTes")), 2);
    EXPECT_EQ(Conta(db, k, QStringLiteral("SELECT COUNT(*) FROM MovMagDett")), 6);
    EXPECT_EQ(Conta(db, k, QStringLiteral("SELECT COUNT(*) FROM VenduliniDett")), 0);
    QSqlQuery rep = db.Interroga(k, QStringLiteral("SELECT SUM(Qta) FROM VenduliniRep"));
    ASSERT_TRUE(rep.next());
    EXPECT_DOUBLE_EQ(rep.value(0).toDouble(), 8); // 2 + 1 + 1 pieces, twice
    int file = 0;
    for (QDirIterator it(registratore, {QStringLiteral("*.sco")}, QDir::Files); it.hasNext(); it.next())
        ++file;
    EXPECT_EQ(file, 1);
}

TEST_F(RiavvioServer, ALineSavedWhileTheServerIsDownSaysSoOnceAndIsWrittenOnceWhenItIsBack)
{
    QProcess menu;
    ASSERT_TRUE(mNegozio->AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                        QStringLiteral("attendi frmVendulTest\n"
                                                       "campo txt 10\n"
                                                       "tasto F10\n"
                                                       "attendi frmVendulDett\n"
                                                       "campo txt 20\n"
                                                       "testo ACC0007\n"
                                                       "tasto Tab\n"
                                                       "campo txt 30\n"
                                                       "testo 2\n"
                                                       "segnale ferma\n"
                                                       "tasto Alt+S\n"
                                                       "messaggio frmMsgCom\n"
                                                       "premi Ok\n"
                                                       "segnale riprendi\n"
                                                       "# no second box: the lines window has the keyboard again\n"
                                                       "limite 10\n"
                                                       "attendi frmVendulDett\n"
                                                       "fuoco\n"
                                                       "vai txt 30\n"
                                                       "tasto Alt+S\n"
                                                       "campo txt 20\n"
                                                       "leggi frmVendulDett txt 20\n")));
    bool risposto = Rispondi(*mNegozio, menu, QStringLiteral("ferma"), [&] { return mServer.Ferma(); });
    risposto = risposto && Rispondi(*mNegozio, menu, QStringLiteral("riprendi"), [&] { return mServer.Avvia(); });
    // The script ends with the receipt open: the program is ended from outside, as a test may.
    QElapsedTimer t;
    t.start();
    while (!mNegozio->Esito().contains(QStringLiteral("fatto")) && t.elapsed() < 120000
           && menu.state() != QProcess::NotRunning) {
        QEventLoop attesa;
        QTimer::singleShot(50, &attesa, &QEventLoop::quit);
        attesa.exec();
    }
    const QStringList esito = mNegozio->Esito();
    mNegozio->AttendiFine(menu, 1);
    ASSERT_TRUE(risposto) << esito.join(u'\n').toStdString() << mServer.Errore().toStdString();
    ASSERT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    const QStringList messaggi = esito.filter(QStringLiteral("messaggio="));
    ASSERT_EQ(messaggi.size(), 1) << esito.join(u'\n').toStdString();
    const QString &m = messaggi.first();
    EXPECT_TRUE(m.contains(QStringLiteral("Errore(3146): Connessione al database persa"))) << m.toStdString();
    EXPECT_FALSE(m.contains(QLatin1String("SELECT"), Qt::CaseInsensitive)) << m.toStdString();
    EXPECT_FALSE(m.contains(QLatin1String("INSERT"), Qt::CaseInsensitive)) << m.toStdString();
    EXPECT_FALSE(m.contains(QLatin1String("obbligatorio"))) << m.toStdString();
    // The saved line's fields are cleared for the next one.
    EXPECT_EQ(esito.value(esito.size() - 2), QStringLiteral("txt(20)=")) << esito.join(u'\n').toStdString();

    GestDb db;
    const QString k = mNegozio->ApriDitta(db);
    EXPECT_EQ(Conta(db, k, QStringLiteral("SELECT COUNT(*) FROM VenduliniDett")), 1);
    QSqlQuery riga = db.Interroga(k, QStringLiteral("SELECT Articolo, Qta FROM VenduliniDett"));
    ASSERT_TRUE(riga.next());
    EXPECT_EQ(riga.value(0).toString(), QStringLiteral("ACC0007"));
    EXPECT_DOUBLE_EQ(riga.value(1).toDouble(), 2);
}

// Leaving a receipt from its footer ("Annulla", then "Si") while the server is down: one
// message says why, and the footer stays with its receipt; once the server is back the same
// keys leave it, its lines go, and the next receipt's header opens.
TEST_F(RiavvioServer, AReceiptLeftWhileTheServerIsDownStaysInItsFooterUntilTheServerIsBack)
{
    const QString lascia = QStringLiteral("vai comAnnulla\n"
                                          "tasto Spazio\n"
                                          "messaggio frmMsgCom\n"
                                          "premi Si\n");
    QProcess menu;
    ASSERT_TRUE(mNegozio->AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                        QStringLiteral("attendi frmVendulTest\n"
                                                       "campo txt 10\n"
                                                       "tasto F10\n"
                                                       "attendi frmVendulDett\n"
                                                       "campo txt 20\n"
                                                       "testo ACC0007\n"
                                                       "tasto Tab\n"
                                                       "campo txt 30\n"
                                                       "tasto F10\n"
                                                       "campo txt 20\n"
                                                       "tasto F10\n"
                                                       "attendi frmVendulPiede\n"
                                                       "campo txt 20\n"
                                                       "segnale ferma\n") +
                                            lascia +
                                            QStringLiteral("messaggio frmMsgCom\n"
                                                           "premi Ok\n"
                                                           "limite 10\n"
                                                           "attendi frmVendulPiede\n"
                                                           "segnale riprendi\n") +
                                            lascia +
                                            QStringLiteral("attendi frmVendulTest\n"
                                                           "campo txt 10\n") +
                                            kChiudi));
    bool risposto = Rispondi(*mNegozio, menu, QStringLiteral("ferma"), [&] { return mServer.Ferma(); });
    risposto = risposto && Rispondi(*mNegozio, menu, QStringLiteral("riprendi"), [&] { return mServer.Avvia(); });
    const bool finito = mNegozio->AttendiFine(menu);
    const QStringList esito = mNegozio->Esito();
    ASSERT_TRUE(risposto) << esito.join(u'\n').toStdString() << mServer.Errore().toStdString();
    ASSERT_TRUE(finito) << esito.join(u'\n').toStdString();
    EXPECT_EQ(menu.exitCode(), 0) << menu.readAllStandardError().toStdString();
    EXPECT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    // The question, the one error, the question again.
    const QStringList messaggi = esito.filter(QStringLiteral("messaggio="));
    ASSERT_EQ(messaggi.size(), 3) << esito.join(u'\n').toStdString();
    EXPECT_TRUE(messaggi[1].contains(QStringLiteral("Errore(3146): Connessione al database persa"))) << messaggi[1].toStdString();

    GestDb db;
    const QString k = mNegozio->ApriDitta(db);
    EXPECT_EQ(Conta(db, k, QStringLiteral("SELECT COUNT(*) FROM VenduliniDett")), 0);
    EXPECT_EQ(Conta(db, k, QStringLiteral("SELECT COUNT(*) FROM MovMagTes")), 0);
}

} // namespace
