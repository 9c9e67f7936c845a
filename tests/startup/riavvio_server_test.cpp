// A till on a PostgreSQL server that goes away under it, driven by keys through the real menu
// and the real start-up, on a server of the test's own (the shared test server is never
// stopped). The server restarted between two receipts: the second is sold and issued by the
// same running program without a message. The server stopped while a line is saved: one
// readable message (what failed and what to do in Italian words, no statement and none of
// libpq's or psqlODBC's words), and once
// the server is back the same save writes the line once. The same till through psqlODBC after a
// restart; and, natively and through psqlODBC, the user's lock taken again by the sessions the
// program opens after the server ended its own, so that a second program on the user is refused;
// a network that drops every packet for a while, found within about a minute; and a till killed
// and started again at once while the server still holds its session, told the truth.
#include "platform/dati/GestDb.h"
#include "RigheVendita.h"
#include "support/NegozioDemo.h"
#include "support/InoltroTcp.h"
#include "support/OdbcProva.h"
#include "support/ReteIsolata.h"
#include "support/ServerPgProprio.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <functional>
#include <iostream>
#include <optional>
#include <gtest/gtest.h>

namespace {

const QString kPiede = PiedeContanti();
const QString kChiudi = ChiudiDallaTestata();
// From the header to the lines window, and on to the footer with one line saved.
const QString kApriRighe = ApriRighe();
const QString kUnaRiga = FinoAllaQuantita() + QStringLiteral("tasto F10\n"
                                                             "campo txt 20\n");
const QString kAlPiede = kUnaRiga + QStringLiteral("tasto F10\n"
                                                   "attendi frmVendulPiede\n"
                                                   "campo txt 20\n");

long Conta(GestDb &db, const QString &k, const QString &sql)
{
    QSqlQuery q = db.Interroga(k, sql);
    return q.next() ? q.value(0).toInt() : -1;
}

// Takes the register's command files, as its link does; how many there were.
int PrendiFileRegistratore(const NegozioDemo &negozio)
{
    int file = 0;
    for (QDirIterator it(negozio.Percorso(QStringLiteral("registratore/reg1")), {QStringLiteral("*.sco")}, QDir::Files);
         it.hasNext(); ++file)
        QFile::remove(it.next());
    return file;
}

// A box about a lost connection: the Italian reason expected, what to do on a line of its own,
// and none of the words libpq or psqlODBC wrote (those are for the error output).
void PersaInItaliano(const QString &m, const QString &motivo)
{
    EXPECT_TRUE(m.contains(QStringLiteral("Errore(3146): ") + motivo + QStringLiteral(" | "))) << m.toStdString();
    for (const char *libreria :
         {"FATAL", "connection", "socket", "terminat", "failed", "refused", "unexpectedly", "timeout", "timed out", "lost"})
        EXPECT_FALSE(m.contains(QLatin1String(libreria), Qt::CaseInsensitive)) << libreria << ": " << m.toStdString();
}

const QString kServerFermo =
    QStringLiteral("Connessione al database persa e non riaperta: il server non accetta connessioni.");

// The sales of RigheVendita issued n times, each posted once (2 + 1 + 1 pieces a receipt), and no
// work row left.
void Venduti(const NegozioDemo &negozio, int n)
{
    GestDb db;
    const QString k = negozio.ApriDitta(db);
    EXPECT_EQ(Conta(db, k, QStringLiteral("SELECT COUNT(*) FROM MovMagTes")), n);
    EXPECT_EQ(Conta(db, k, QStringLiteral("SELECT COUNT(*) FROM MovMagDett")), 3 * n);
    EXPECT_EQ(Conta(db, k, QStringLiteral("SELECT COUNT(*) FROM VenduliniDett")), 0);
    QSqlQuery rep = db.Interroga(k, QStringLiteral("SELECT SUM(Qta) FROM VenduliniRep"));
    ASSERT_TRUE(rep.next());
    EXPECT_DOUBLE_EQ(rep.value(0).toDouble(), 4 * n);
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
                                        kApriRighe + RigheVendita() + kPiede +
                                            QStringLiteral("segnale riavvio\n"
                                                           "tasto F10\n") +
                                            RigheVendita() + kPiede + kChiudi));
    // The server restarts while the program waits on the next receipt's header; the first
    // receipt's command file goes, as the register's link takes it.
    const bool risposto = mNegozio->Rispondi(menu, QStringLiteral("riavvio"), [&] {
        PrendiFileRegistratore(*mNegozio);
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
    Venduti(*mNegozio, 2);
    EXPECT_EQ(PrendiFileRegistratore(*mNegozio), 1);
}

TEST_F(RiavvioServer, ALineSavedWhileTheServerIsDownSaysSoOnceAndIsWrittenOnceWhenItIsBack)
{
    QProcess menu;
    ASSERT_TRUE(mNegozio->AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                        FinoAllaQuantita() +
                                            QStringLiteral("testo 2\n"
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
    bool risposto = mNegozio->Rispondi(menu, QStringLiteral("ferma"), [&] { return mServer.Ferma(); });
    risposto = risposto && mNegozio->Rispondi(menu, QStringLiteral("riprendi"), [&] { return mServer.Avvia(); });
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
    PersaInItaliano(m, kServerFermo);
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
                                        kAlPiede + QStringLiteral("segnale ferma\n") +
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
    bool risposto = mNegozio->Rispondi(menu, QStringLiteral("ferma"), [&] { return mServer.Ferma(); });
    risposto = risposto && mNegozio->Rispondi(menu, QStringLiteral("riprendi"), [&] { return mServer.Avvia(); });
    const bool finito = mNegozio->AttendiFine(menu);
    const QStringList esito = mNegozio->Esito();
    ASSERT_TRUE(risposto) << esito.join(u'\n').toStdString() << mServer.Errore().toStdString();
    ASSERT_TRUE(finito) << esito.join(u'\n').toStdString();
    EXPECT_EQ(menu.exitCode(), 0) << menu.readAllStandardError().toStdString();
    EXPECT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    // The question, the one error, the question again.
    const QStringList messaggi = esito.filter(QStringLiteral("messaggio="));
    ASSERT_EQ(messaggi.size(), 3) << esito.join(u'\n').toStdString();
    PersaInItaliano(messaggi[1], kServerFermo);

    GestDb db;
    const QString k = mNegozio->ApriDitta(db);
    EXPECT_EQ(Conta(db, k, QStringLiteral("SELECT COUNT(*) FROM VenduliniDett")), 0);
    EXPECT_EQ(Conta(db, k, QStringLiteral("SELECT COUNT(*) FROM MovMagTes")), 0);
}

// "Torna al Dettaglio" while the server is down: one message, and the footer stays, working;
// once the server is back its F10 issues the receipt and the next one is sold by keys.
TEST_F(RiavvioServer, BackToTheLinesWhileTheServerIsDownLeavesAWorkingFooter)
{
    const QString inizioPiede = QStringLiteral("attendi frmVendulPiede\n"
                                               "campo txt 20\n");
    ASSERT_TRUE(kPiede.startsWith(inizioPiede));
    QProcess menu;
    ASSERT_TRUE(mNegozio->AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                        kApriRighe + RigheVendita() + inizioPiede +
                                            QStringLiteral("segnale ferma\n"
                                                           "tasto Alt+D\n"
                                                           "messaggio frmMsgCom\n"
                                                           "premi Ok\n"
                                                           "limite 10\n"
                                                           "attendi frmVendulPiede\n"
                                                           "segnale riprendi\n"
                                                           "vai txt 20\n") +
                                            kPiede.mid(inizioPiede.size()) +
                                            QStringLiteral("segnale prendi\n"
                                                           "tasto F10\n") +
                                            RigheVendita() +
                                            kPiede + kChiudi));
    bool risposto = mNegozio->Rispondi(menu, QStringLiteral("ferma"), [&] { return mServer.Ferma(); });
    risposto = risposto && mNegozio->Rispondi(menu, QStringLiteral("riprendi"), [&] { return mServer.Avvia(); });
    // The first receipt's file goes, as the register's link takes it.
    int file = 0;
    risposto = risposto && mNegozio->Rispondi(menu, QStringLiteral("prendi"), [&] {
        file = PrendiFileRegistratore(*mNegozio);
        return true;
    });
    const bool finito = mNegozio->AttendiFine(menu);
    const QStringList esito = mNegozio->Esito();
    ASSERT_TRUE(risposto) << esito.join(u'\n').toStdString() << mServer.Errore().toStdString();
    ASSERT_TRUE(finito) << esito.join(u'\n').toStdString();
    EXPECT_EQ(menu.exitCode(), 0) << menu.readAllStandardError().toStdString();
    EXPECT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    const QStringList messaggi = esito.filter(QStringLiteral("messaggio="));
    ASSERT_EQ(messaggi.size(), 1) << esito.join(u'\n').toStdString();
    PersaInItaliano(messaggi[0], kServerFermo);

    // Two receipts, each posted once, with a file each; nothing left in the trace.
    Venduti(*mNegozio, 2);
    EXPECT_EQ(file + PrendiFileRegistratore(*mNegozio), 2);
    GestDb db;
    const QString k = mNegozio->ApriDitta(db);
    EXPECT_EQ(Conta(db, k, QStringLiteral("SELECT COUNT(*) FROM VenduliniGiornale")), 0);
}

// F10 on the header while the server is down: one message, the header stays, working; once the
// server is back the same key opens the lines and the receipt is sold.
TEST_F(RiavvioServer, TheLinesAskedForWhileTheServerIsDownSaySoOnce)
{
    QProcess menu;
    ASSERT_TRUE(mNegozio->AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                        QStringLiteral("attendi frmVendulTest\n"
                                                       "campo txt 10\n"
                                                       "segnale ferma\n"
                                                       "tasto F10\n"
                                                       "messaggio frmMsgCom\n"
                                                       "premi Ok\n"
                                                       "limite 10\n"
                                                       "attendi frmVendulTest\n"
                                                       "segnale riprendi\n"
                                                       "tasto F10\n") +
                                            RigheVendita() + kPiede + kChiudi));
    bool risposto = mNegozio->Rispondi(menu, QStringLiteral("ferma"), [&] { return mServer.Ferma(); });
    risposto = risposto && mNegozio->Rispondi(menu, QStringLiteral("riprendi"), [&] { return mServer.Avvia(); });
    const bool finito = mNegozio->AttendiFine(menu);
    const QStringList esito = mNegozio->Esito();
    ASSERT_TRUE(risposto) << esito.join(u'\n').toStdString() << mServer.Errore().toStdString();
    ASSERT_TRUE(finito) << esito.join(u'\n').toStdString();
    EXPECT_EQ(menu.exitCode(), 0) << menu.readAllStandardError().toStdString();
    EXPECT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    const QStringList messaggi = esito.filter(QStringLiteral("messaggio="));
    ASSERT_EQ(messaggi.size(), 1) << esito.join(u'\n').toStdString();
    PersaInItaliano(messaggi[0], kServerFermo);
    Venduti(*mNegozio, 1);
}

// The menu's close while the server is down, with a receipt in its lines window (a line half
// typed or not), in its footer, or none open. The cashier is asked what a close with the server
// up asks; with a receipt open, one message then says why its rows stay and that the program
// ends all the same; and it ends normally, closed whole. Its rows are what a till that stopped
// leaves: once the server is back, the next start sells a receipt of its own lines only.
struct ChiusuraSenzaServer {
    const char *nome;
    QString fino;     // keys up to where the close comes
    QString risposte; // the answers to the close's questions
    qsizetype messaggi;
    long righeLasciate;
};

const ChiusuraSenzaServer kChiusure[] = {
    {"lines", kUnaRiga,
     QStringLiteral("messaggio frmMsgCom\n"
                    "premi Conferma\n"
                    "messaggio MsgEsci\n"
                    "# leave without saving: Ok\n"
                    "tasto Backtab\n"
                    "tasto Spazio\n"
                    "messaggio frmMsgCom\n"
                    "premi Ok\n"),
     3, 1},
    {"half-typed line", kUnaRiga + QStringLiteral("testo CAS0023\n"
                                                  "tasto Tab\n"
                                                  "campo txt 30\n"),
     QStringLiteral("messaggio frmMsgCom\n"
                    "premi Conferma\n"
                    "messaggio MsgModifiche\n"
                    "# the half-typed line is left: Sì (Enter would keep it)\n"
                    "tasto Alt+S\n"
                    "messaggio MsgEsci\n"
                    "tasto Backtab\n"
                    "tasto Spazio\n"
                    "messaggio frmMsgCom\n"
                    "premi Ok\n"),
     4, 1},
    {"footer", kAlPiede,
     QStringLiteral("messaggio frmMsgCom\n"
                    "premi Conferma\n"
                    "messaggio frmMsgCom\n"
                    "premi Si\n"
                    "messaggio frmMsgCom\n"
                    "premi Ok\n"),
     3, 1},
    {"header", QStringLiteral("attendi frmVendulTest\n"
                              "campo txt 10\n"),
     QString(), 0, 0},
};

TEST_F(RiavvioServer, TheMenusCloseWhileTheServerIsDownSaysOnceWhatIsLeftAndEndsNormally)
{
    for (const ChiusuraSenzaServer &caso : kChiusure) {
        SCOPED_TRACE(caso.nome);
        ASSERT_TRUE(mServer.Avviato() || mServer.Avvia()) << mServer.Errore().toStdString();
        QFile::remove(mNegozio->Percorso(QStringLiteral("copione.txt.ferma")));
        QProcess menu;
        ASSERT_TRUE(mNegozio->AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                            caso.fino + QStringLiteral("segnale ferma\n") + caso.risposte));
        const bool risposto = mNegozio->Rispondi(menu, QStringLiteral("ferma"), [&] { return mServer.Ferma(); });
        const std::optional<QString> risposta =
            risposto ? mNegozio->Invia(QStringLiteral(VENDULINI_MENU), QStringLiteral("fine")) : std::nullopt;
        const bool finito = mNegozio->AttendiFine(menu, 120000);
        const QStringList esito = mNegozio->Esito();
        ASSERT_TRUE(risposto) << esito.join(u'\n').toStdString() << mServer.Errore().toStdString();
        ASSERT_TRUE(finito) << esito.join(u'\n').toStdString();
        EXPECT_EQ(menu.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(menu.exitCode(), 0) << menu.readAllStandardError().toStdString();
        // Closed whole.
        EXPECT_EQ(risposta.value_or(QStringLiteral("(no answer)")), QString()) << esito.join(u'\n').toStdString();
        EXPECT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
        const QStringList messaggi = esito.filter(QStringLiteral("messaggio="));
        ASSERT_EQ(messaggi.size(), caso.messaggi) << esito.join(u'\n').toStdString();
        if (caso.messaggi > 0) {
            EXPECT_EQ(messaggi.first(), QStringLiteral("messaggio=Richiesta di chiusura del programma"));
            const QString &m = messaggi.last();
            PersaInItaliano(m, kServerFermo);
            EXPECT_TRUE(m.contains(QStringLiteral("Il programma viene chiuso: le righe dello vendulino saranno "
                                                  "cancellate all'apertura del prossimo vendulino")))
                << m.toStdString();
        }

        ASSERT_TRUE(mServer.Avvia()) << mServer.Errore().toStdString();
        {
            GestDb db;
            const QString k = mNegozio->ApriDitta(db);
            EXPECT_EQ(Conta(db, k, QStringLiteral("SELECT COUNT(*) FROM VenduliniDett")), caso.righeLasciate);
        }
        // The next start, the server back: a receipt of its own lines, nothing asked.
        PrendiFileRegistratore(*mNegozio);
        ASSERT_TRUE(mNegozio->AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                            kApriRighe + RigheVendita() + kPiede + kChiudi));
        ASSERT_TRUE(mNegozio->AttendiFine(menu)) << mNegozio->Esito().join(u'\n').toStdString();
        const QStringList dopo = mNegozio->Esito();
        EXPECT_EQ(dopo.filter(QStringLiteral("messaggio=")), QStringList()) << dopo.join(u'\n').toStdString();
        EXPECT_EQ(dopo.value(dopo.size() - 1), QStringLiteral("fatto")) << dopo.join(u'\n').toStdString();
        Venduti(*mNegozio, int(&caso - kChiusure) + 1);
    }
}

// The till through psqlODBC (a DSN of odbc.ini on the server's database, as the README's ODBC
// section has it): the server restarted between two receipts; the second is sold and issued by
// keys in the same program, without a message, and each receipt is counted once (register file,
// totals, stock).
class RiavvioServerOdbc : public RiavvioServer {
protected:
    void SetUp() override
    {
        RiavvioServer::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        mOdbc = std::make_unique<OdbcProva>(mNegozio->Percorso(QStringLiteral("odbc")));
        if (!mOdbc->Errore().isEmpty())
            GTEST_SKIP() << mOdbc->Errore().toStdString();
        const QString dsn = mOdbc->DsnPostgres(TestSupport::PgServer{mServer.Host(), 5432, QStringLiteral("postgres")},
                                               QStringLiteral("negozio"));
        ASSERT_FALSE(dsn.isEmpty());
        ASSERT_TRUE(mNegozio->ParametroMenu(QStringLiteral("NomeDBQore"), QStringLiteral("ODBC;DSN=") + dsn));
        ASSERT_TRUE(mNegozio->ParametroMenu(QStringLiteral("ConnectDBQore"), QString()));
    }
    std::unique_ptr<OdbcProva> mOdbc;
};

TEST_F(RiavvioServerOdbc, TheSecondReceiptIsIssuedByTheSameProgramAfterTheServerRestarted)
{
    QProcess menu;
    ASSERT_TRUE(mNegozio->AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                        kApriRighe + RigheVendita() + kPiede +
                                            QStringLiteral("segnale riavvio\n"
                                                           "tasto F10\n") +
                                            RigheVendita() + kPiede + kChiudi));
    const bool risposto = mNegozio->Rispondi(menu, QStringLiteral("riavvio"), [&] {
        PrendiFileRegistratore(*mNegozio);
        return mServer.Riavvia();
    });
    const bool finito = mNegozio->AttendiFine(menu);
    const QStringList esito = mNegozio->Esito();
    ASSERT_TRUE(risposto) << esito.join(u'\n').toStdString() << mServer.Errore().toStdString();
    ASSERT_TRUE(finito) << esito.join(u'\n').toStdString();
    EXPECT_EQ(menu.exitCode(), 0) << menu.readAllStandardError().toStdString();
    EXPECT_EQ(esito.filter(QStringLiteral("messaggio=")), QStringList()) << esito.join(u'\n').toStdString();
    EXPECT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    Venduti(*mNegozio, 2);
    EXPECT_EQ(PrendiFileRegistratore(*mNegozio), 1);
}

// A till with a receipt's lines saved; the server's administrator ends every session of the
// company database (pg_terminate_backend); the till goes on to its footer, which opens its
// session again; a second menu on another data folder, same user, other terminal, naming the
// same database, is refused at its start; the till issues its receipt, once. Natively and
// through psqlODBC, on the shared test server.
class BloccoDopoTerminazione : public testing::TestWithParam<TestSupport::Backend> {};

// A second till's data folder naming the first one's company database as it does, on the same
// user, another terminal.
bool StessoDatabase(const NegozioDemo &prima, NegozioDemo &seconda)
{
    QFile f(prima.Percorso(QStringLiteral("menu.ini")));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    for (const QString &riga : QString::fromUtf8(f.readAll()).split(u'\n'))
        for (const char *chiave : {"NomeDBQore=", "ConnectDBQore="})
            if (riga.startsWith(QLatin1String(chiave)) && !seconda.ParametroMenu(riga.section(u'=', 0, 0), riga.section(u'=', 1, -1)))
                return false;
    return seconda.ParametroMenu(QStringLiteral("Terminale"), QStringLiteral("CASSA2"));
}

// Every other session of the company database ended by the server's administrator; how many
// were, once they are gone (bounded wait).
long TerminaLeAltre(GestDb &amm, const QString &ka)
{
    const QString altre = QStringLiteral("FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()");
    const long terminate = Conta(amm, ka, QStringLiteral("SELECT COUNT(*) FROM (SELECT pg_terminate_backend(pid) ") + altre +
                                                QStringLiteral(") t"));
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000 && Conta(amm, ka, QStringLiteral("SELECT COUNT(*) ") + altre) > 0)
        QThread::msleep(20);
    return terminate;
}

// A second till started on the same user, its one message answered with Invio: its report and
// exit code; false when it did not start or did not end in time.
bool SecondaCassa(NegozioDemo &seconda, QStringList &esito, int &codice)
{
    QProcess altro;
    if (!seconda.AvviaConTasti(altro, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                               QStringLiteral("messaggio frmMsgCom\n"
                                              "tasto Invio\n")))
        return false;
    const bool fine = seconda.AttendiFine(altro, 120000);
    esito = seconda.Esito();
    codice = altro.exitStatus() == QProcess::NormalExit ? altro.exitCode() : -1;
    return fine;
}

TEST_P(BloccoDopoTerminazione, ASecondProgramIsRefusedAfterTheTillsSessionsWereEnded)
{
    NegozioDemo negozio(GetParam(), QStringLiteral(VENDULINI_DBTOOL));
    if (negozio.SenzaServer())
        GTEST_SKIP() << "no PostgreSQL test server";
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    NegozioDemo seconda(TestSupport::Backend::SQLite, QStringLiteral(VENDULINI_DBTOOL));
    ASSERT_TRUE(seconda.Errore().isEmpty()) << seconda.Errore().toStdString();
    ASSERT_TRUE(StessoDatabase(negozio, seconda));

    GestDb amm;
    const QString ka = negozio.ApriDitta(amm);
    QProcess menu;
    ASSERT_TRUE(negozio.AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                      kApriRighe + RigheVendita(QStringLiteral("F10"), QStringLiteral("segnale termina\n")) +
                                          QStringLiteral("attendi frmVendulPiede\n"
                                                         "campo txt 20\n"
                                                         "segnale secondo\n") +
                                          kPiede + kChiudi));
    long terminate = 0;
    bool risposto = negozio.Rispondi(menu, QStringLiteral("termina"), [&] {
        // Gone before the till's next action.
        terminate = TerminaLeAltre(amm, ka);
        return terminate > 0;
    });
    QStringList esitoSecondo;
    int codiceSecondo = 0;
    risposto = risposto && negozio.Rispondi(menu, QStringLiteral("secondo"),
                                            [&] { return SecondaCassa(seconda, esitoSecondo, codiceSecondo); });
    const bool finito = negozio.AttendiFine(menu);
    const QStringList esito = negozio.Esito();
    ASSERT_TRUE(risposto) << esito.join(u'\n').toStdString() << esitoSecondo.join(u'\n').toStdString();
    ASSERT_TRUE(finito) << esito.join(u'\n').toStdString();
    EXPECT_GE(terminate, 1);

    const QStringList messaggi = esitoSecondo.filter(QStringLiteral("messaggio="));
    ASSERT_EQ(messaggi.size(), 1) << esitoSecondo.join(u'\n').toStdString();
    EXPECT_TRUE(messaggi.first().contains(QStringLiteral("Vendulini è già aperto con l'utente cassa1 su questa ditta")))
        << messaggi.first().toStdString();
    EXPECT_NE(codiceSecondo, 0);

    EXPECT_EQ(esito.filter(QStringLiteral("messaggio=")), QStringList()) << esito.join(u'\n').toStdString();
    EXPECT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    EXPECT_EQ(menu.exitCode(), 0);
    Venduti(negozio, 1);
    EXPECT_EQ(PrendiFileRegistratore(negozio), 1);
}

// The other way round: while the till has no session, a second program starts on the same user
// (and keeps it); the till's next action opens its session again and finds the user's lock
// taken: one box says so, and the till ends there, issuing nothing; the second program goes on.
TEST_P(BloccoDopoTerminazione, ATillWhoseUserWasTakenMeanwhileSaysSoOnceAndEnds)
{
    NegozioDemo negozio(GetParam(), QStringLiteral(VENDULINI_DBTOOL));
    if (negozio.SenzaServer())
        GTEST_SKIP() << "no PostgreSQL test server";
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    NegozioDemo seconda(TestSupport::Backend::SQLite, QStringLiteral(VENDULINI_DBTOOL));
    ASSERT_TRUE(seconda.Errore().isEmpty()) << seconda.Errore().toStdString();
    ASSERT_TRUE(StessoDatabase(negozio, seconda));

    GestDb amm;
    const QString ka = negozio.ApriDitta(amm);
    QProcess menu, altro;
    ASSERT_TRUE(negozio.AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                      kApriRighe + RigheVendita(QStringLiteral("F10"), QStringLiteral("segnale termina\n")) +
                                          QStringLiteral("messaggio frmMsgCom\n"
                                                         "tasto Invio\n")));
    const bool risposto = negozio.Rispondi(menu, QStringLiteral("termina"), [&] {
        TerminaLeAltre(amm, ka);
        QElapsedTimer t;
        t.start();
        // The second program, up at its header with the user's lock, waits on its cue.
        if (!seconda.AvviaConTasti(altro, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                   QStringLiteral("attendi frmVendulTest\n"
                                                  "campo txt 10\n"
                                                  "segnale resta\n") +
                                       kChiudi))
            return false;
        t.restart();
        while (t.elapsed() < 120000 && !seconda.Esito().contains(QStringLiteral("segnale=resta"))
               && altro.state() != QProcess::NotRunning) {
            QEventLoop attesa;
            QTimer::singleShot(50, &attesa, &QEventLoop::quit);
            attesa.exec();
        }
        return seconda.Esito().contains(QStringLiteral("segnale=resta"));
    });
    const bool finito = negozio.AttendiFine(menu, 120000);
    const QStringList esito = negozio.Esito();
    // The second program goes on, and closes.
    QFile cue(seconda.Percorso(QStringLiteral("copione.txt.resta")));
    EXPECT_TRUE(cue.open(QIODevice::WriteOnly));
    cue.close();
    const bool finitoSecondo = seconda.AttendiFine(altro, 120000);
    ASSERT_TRUE(risposto) << esito.join(u'\n').toStdString() << seconda.Esito().join(u'\n').toStdString();
    ASSERT_TRUE(finito) << esito.join(u'\n').toStdString();
    EXPECT_TRUE(finitoSecondo) << seconda.Esito().join(u'\n').toStdString();

    const QStringList messaggi = esito.filter(QStringLiteral("messaggio="));
    ASSERT_EQ(messaggi.size(), 1) << esito.join(u'\n').toStdString();
    EXPECT_TRUE(messaggi.first().contains(QStringLiteral("Vendulini è stato aperto con l'utente cassa1 su questa ditta da "
                                                         "un altro programma")))
        << messaggi.first().toStdString();
    EXPECT_EQ(seconda.Esito().filter(QStringLiteral("messaggio=")), QStringList()) << seconda.Esito().join(u'\n').toStdString();
    EXPECT_EQ(seconda.Esito().value(seconda.Esito().size() - 1), QStringLiteral("fatto"));
    // Nothing issued by the till.
    EXPECT_EQ(PrendiFileRegistratore(negozio), 0);
    EXPECT_EQ(Conta(amm, ka, QStringLiteral("SELECT COUNT(*) FROM MovMagTes")), 0);
    EXPECT_EQ(Conta(amm, ka, QStringLiteral("SELECT COUNT(*) FROM VenduliniRep")), 0);
}

INSTANTIATE_TEST_SUITE_P(Server, BloccoDopoTerminazione,
                         testing::Values(TestSupport::Backend::PostgreSQL, TestSupport::Backend::OdbcPostgreSQL),
                         TestSupport::backendName);

// A till through a network that fails under it (a Wi-Fi dropping, a switch restarting): a relay
// on 127.0.0.1 resets the till's side after its first receipt and keeps the server's side open,
// so that the server keeps the till's session and with it the user's lock. The till's next key
// opens its session again, takes its user back and sells the second receipt without a word; a
// second program on the user, started meanwhile, is refused, told the till's terminal and since
// when.
TEST(TaglioRete, TheTillSellsItsNextReceiptAfterANetworkCutAndASecondProgramIsStillRefused)
{
    ServerPgProprio server(QString(), QString(), true);
    if (!server.Avviato())
        GTEST_SKIP() << "no server of the test's own: " << server.Errore().toStdString();
    InoltroTcp inoltro(server.Porta());
    ASSERT_TRUE(inoltro.Avviato()) << inoltro.Errore().toStdString();
    ASSERT_TRUE(server.Psql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE negozio"))) << server.Errore().toStdString();
    NegozioDemo negozio(QStringLiteral(VENDULINI_DBTOOL), server.Connetti(), QStringLiteral("negozio"));
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    ASSERT_TRUE(negozio.ParametroMenu(QStringLiteral("ConnectDBQore"),
                                      QStringLiteral("host=127.0.0.1;port=%1;user=postgres").arg(inoltro.Porta())));
    NegozioDemo seconda(TestSupport::Backend::SQLite, QStringLiteral(VENDULINI_DBTOOL));
    ASSERT_TRUE(seconda.Errore().isEmpty()) << seconda.Errore().toStdString();
    ASSERT_TRUE(StessoDatabase(negozio, seconda));

    const QString inizioPiede = QStringLiteral("attendi frmVendulPiede\n"
                                               "campo txt 20\n");
    ASSERT_TRUE(kPiede.startsWith(inizioPiede));
    QProcess menu;
    const QDateTime avvio = QDateTime::currentDateTime();
    ASSERT_TRUE(negozio.AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                      kApriRighe + RigheVendita() + kPiede +
                                          QStringLiteral("segnale taglia\n"
                                                         "tasto F10\n") +
                                          RigheVendita() + inizioPiede + QStringLiteral("segnale secondo\n") +
                                          kPiede.mid(inizioPiede.size()) + kChiudi));
    int tagliate = 0;
    QDateTime primoScontrino;
    bool risposto = negozio.Rispondi(menu, QStringLiteral("taglia"), [&] {
        primoScontrino = QDateTime::currentDateTime();
        PrendiFileRegistratore(negozio);
        tagliate = inoltro.TagliaClienti();
        return tagliate > 0;
    });
    QStringList esitoSecondo;
    int codiceSecondo = 0;
    risposto = risposto && negozio.Rispondi(menu, QStringLiteral("secondo"),
                                            [&] { return SecondaCassa(seconda, esitoSecondo, codiceSecondo); });
    const bool finito = negozio.AttendiFine(menu);
    const QStringList esito = negozio.Esito();
    ASSERT_TRUE(risposto) << esito.join(u'\n').toStdString() << esitoSecondo.join(u'\n').toStdString();
    ASSERT_TRUE(finito) << esito.join(u'\n').toStdString();
    EXPECT_GE(tagliate, 1);

    // The till: no message, both receipts issued, each once.
    EXPECT_EQ(esito.filter(QStringLiteral("messaggio=")), QStringList()) << esito.join(u'\n').toStdString();
    EXPECT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    EXPECT_EQ(menu.exitCode(), 0) << menu.readAllStandardError().toStdString();
    Venduti(negozio, 2);
    EXPECT_EQ(PrendiFileRegistratore(negozio), 1);

    // The second program: refused, told the terminal and the minute the till took the user.
    const QStringList messaggi = esitoSecondo.filter(QStringLiteral("messaggio="));
    ASSERT_EQ(messaggi.size(), 1) << esitoSecondo.join(u'\n').toStdString();
    const QString atteso = QStringLiteral("Vendulini è già aperto con l'utente cassa1 su questa ditta, sul terminale CASSA1 dalle ");
    bool detto = false;
    for (QDateTime t = avvio; !detto && t <= primoScontrino.addSecs(60); t = t.addSecs(60))
        detto = messaggi.first().contains(atteso + t.toString(QStringLiteral("HH:mm' del 'dd/MM/yyyy")));
    EXPECT_TRUE(detto) << messaggi.first().toStdString();
    EXPECT_NE(codiceSecondo, 0);
}

// The shop's menu.ini pointed at its server database "negozio" over TCP on porta: natively, or
// through a psqlODBC data source made in the shop's folder (odbc keeps it). saltata when
// psqlODBC is not there; perche says what failed.
struct Strada {
    bool saltata = false;
    QString perche;
};

Strada SulServer(NegozioDemo &negozio, TestSupport::Backend strada, int porta, std::unique_ptr<OdbcProva> &odbc)
{
    if (strada != TestSupport::Backend::OdbcPostgreSQL)
        return {false, negozio.ParametroMenu(QStringLiteral("ConnectDBQore"),
                                             QStringLiteral("host=127.0.0.1;port=%1;user=postgres").arg(porta))
                           ? QString()
                           : QStringLiteral("menu.ini not written")};
    odbc = std::make_unique<OdbcProva>(negozio.Percorso(QStringLiteral("odbc")));
    if (!odbc->Errore().isEmpty())
        return {true, odbc->Errore()};
    const QString dsn = odbc->DsnPostgres(TestSupport::PgServer{QStringLiteral("127.0.0.1"), porta, QStringLiteral("postgres")},
                                          QStringLiteral("negozio"));
    if (dsn.isEmpty())
        return {false, QStringLiteral("no data source made")};
    if (!negozio.ParametroMenu(QStringLiteral("NomeDBQore"), QStringLiteral("ODBC;DSN=") + dsn) ||
        !negozio.ParametroMenu(QStringLiteral("ConnectDBQore"), QString()))
        return {false, QStringLiteral("menu.ini not written")};
    return {};
}

// A till whose network drops every packet to and from the server for a while (a cable pulled, a
// switch gone: nobody tells either side), the till and its server in a network of the test's own.
// The next receipt's F10 on the header meets the cut: within about a minute the till says, once,
// that the connection is lost because the server does not answer, and what to do, in Italian
// words only; once the network is back the same program sells that receipt,
// and each receipt is counted once. Natively and through psqlODBC.
class TaglioSilenzioso : public testing::TestWithParam<TestSupport::Backend> {};

TEST_P(TaglioSilenzioso, TheTillSaysSoWithinAboutAMinuteAndSellsOnOnceTheNetworkIsBack)
{
    ReteIsolata rete;
    if (!rete.Pronta())
        GTEST_SKIP() << rete.Errore().toStdString();
    ServerPgProprio server(QString(), QString(), true, rete.Dentro());
    if (!server.Avviato())
        GTEST_SKIP() << "no server of the test's own: " << server.Errore().toStdString();
    ASSERT_TRUE(server.Psql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE negozio"))) << server.Errore().toStdString();
    // Made through the server's socket; the till reaches it over TCP inside the network.
    NegozioDemo negozio(QStringLiteral(VENDULINI_DBTOOL), server.Connetti(), QStringLiteral("negozio"));
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    std::unique_ptr<OdbcProva> odbc;
    const Strada strada = SulServer(negozio, GetParam(), server.Porta(), odbc);
    if (strada.saltata)
        GTEST_SKIP() << strada.perche.toStdString();
    ASSERT_TRUE(strada.perche.isEmpty()) << strada.perche.toStdString();
    negozio.Dentro(rete.Dentro());

    QProcess menu;
    ASSERT_TRUE(negozio.AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                      kApriRighe + RigheVendita() + kPiede +
                                          QStringLiteral("segnale taglia\n"
                                                         "tasto F10\n"
                                                         "messaggio frmMsgCom\n"
                                                         "segnale ripara\n"
                                                         "tasto Invio\n"
                                                         // Back on the header's button that met it.
                                                         "attendi frmVendulTest\n"
                                                         "campo comDettaglio\n"
                                                         "tasto F10\n") +
                                          RigheVendita() + kPiede + kChiudi));
    QElapsedTimer taglio;
    bool risposto = negozio.Rispondi(menu, QStringLiteral("taglia"), [&] {
        PrendiFileRegistratore(negozio);
        taglio.start();
        return rete.Taglia();
    });
    qint64 finoAlMessaggio = -1;
    risposto = risposto && negozio.Rispondi(menu, QStringLiteral("ripara"), [&] {
        finoAlMessaggio = taglio.elapsed();
        return rete.Ripara();
    });
    // A till that never said it is not waited for any longer.
    const bool finito = negozio.AttendiFine(menu, risposto ? 300000 : 1);
    const QStringList esito = negozio.Esito();
    // Not a bound of the test (the cue's own wait is): what the till took, for whoever reads.
    if (finoAlMessaggio >= 0) {
        std::cout << "From the cut to the till's message: " << finoAlMessaggio / 1000.0 << " s" << std::endl;
        RecordProperty("SecondiFinoAlMessaggio", std::to_string(finoAlMessaggio / 1000));
    }
    ASSERT_TRUE(risposto) << esito.join(u'\n').toStdString();
    ASSERT_TRUE(finito) << esito.join(u'\n').toStdString();

    const QStringList messaggi = esito.filter(QStringLiteral("messaggio="));
    ASSERT_EQ(messaggi.size(), 1) << esito.join(u'\n').toStdString();
    // Said in Italian: the server does not answer, and what to do.
    const QString &m = messaggi.first();
    EXPECT_TRUE(m.contains(QStringLiteral("Connessione al database persa"))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral(": il server non risponde. | Controllare la rete"))) << m.toStdString();
    PersaInItaliano(m, m.section(QStringLiteral("Errore(3146): "), 1).section(QStringLiteral(" | "), 0, 0));
    EXPECT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    EXPECT_EQ(menu.exitCode(), 0) << menu.readAllStandardError().toStdString();
    Venduti(negozio, 2);
    EXPECT_EQ(PrendiFileRegistratore(negozio), 1);
}

INSTANTIATE_TEST_SUITE_P(Rete, TaglioSilenzioso,
                         testing::Values(TestSupport::Backend::PostgreSQL, TestSupport::Backend::OdbcPostgreSQL),
                         TestSupport::backendName);

// A till killed in the middle of a receipt at a moment its network failed (a relay resets only
// the till's side, so that the server keeps its session and the user with it, as it does until
// its keepalives find the till gone), started again at once on the same terminal: refused with
// the truth, that the server is still closing that till's earlier session and to start again in
// a minute, never to close a program that is not there; once the server has dropped the session
// it starts and sells. A second program really running on the same terminal is still refused,
// told to close the other one. Natively and through psqlODBC.
class RiavvioDopoUccisione : public testing::TestWithParam<TestSupport::Backend> {};

TEST_P(RiavvioDopoUccisione, ATillStartedAgainAtOnceIsToldItsEarlierSessionIsClosingAndASecondLiveProgramIsStillRefused)
{
    ServerPgProprio server(QString(), QString(), true);
    if (!server.Avviato())
        GTEST_SKIP() << "no server of the test's own: " << server.Errore().toStdString();
    InoltroTcp inoltro(server.Porta());
    ASSERT_TRUE(inoltro.Avviato()) << inoltro.Errore().toStdString();
    ASSERT_TRUE(server.Psql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE negozio"))) << server.Errore().toStdString();
    NegozioDemo negozio(QStringLiteral(VENDULINI_DBTOOL), server.Connetti(), QStringLiteral("negozio"));
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    std::unique_ptr<OdbcProva> odbc;
    const Strada strada = SulServer(negozio, GetParam(), inoltro.Porta(), odbc);
    if (strada.saltata)
        GTEST_SKIP() << strada.perche.toStdString();
    ASSERT_TRUE(strada.perche.isEmpty()) << strada.perche.toStdString();
    GestDb amm;
    const QString ka = amm.ApriDatabase(QStringLiteral("negozio"), 0, QVariant(), false, server.Connetti());
    const QString sessioni = QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE application_name LIKE 'Vendulini %'");

    // The till, at its footer with a receipt's lines, is cut off and killed.
    QProcess menu;
    ASSERT_TRUE(negozio.AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                      kApriRighe + RigheVendita() +
                                          QStringLiteral("attendi frmVendulPiede\n"
                                                         "campo txt 20\n"
                                                         "segnale uccidi\n"
                                                         "chiusa frmVendulPiede\n")));
    int tagliate = 0;
    ASSERT_TRUE(negozio.Rispondi(menu, QStringLiteral("uccidi"), [&] {
        tagliate = inoltro.TagliaClienti();
        return tagliate > 0 && negozio.Uccidi(menu);
    })) << negozio.Esito().join(u'\n').toStdString();
    // The server still has the till's session, and the user with it.
    EXPECT_EQ(Conta(amm, ka, sessioni), 1);

    // Started again at once, on the same terminal.
    int codice = 0;
    QStringList esito;
    {
        QProcess di_nuovo;
        ASSERT_TRUE(negozio.AvviaConTasti(di_nuovo, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                          QStringLiteral("messaggio frmMsgCom\n"
                                                         "tasto Invio\n")));
        ASSERT_TRUE(negozio.AttendiFine(di_nuovo, 120000)) << negozio.Esito().join(u'\n').toStdString();
        esito = negozio.Esito();
        codice = di_nuovo.exitStatus() == QProcess::NormalExit ? di_nuovo.exitCode() : -1;
    }
    QStringList messaggi = esito.filter(QStringLiteral("messaggio="));
    ASSERT_EQ(messaggi.size(), 1) << esito.join(u'\n').toStdString();
    EXPECT_TRUE(messaggi.first().contains(QStringLiteral("Il server sta ancora chiudendo la sessione precedente di questa "
                                                         "cassa, con l'utente cassa1 su questa ditta, sul terminale CASSA1 "
                                                         "dalle ")))
        << messaggi.first().toStdString();
    EXPECT_TRUE(messaggi.first().contains(QStringLiteral("Riaprire Vendulini tra un minuto."))) << messaggi.first().toStdString();
    EXPECT_FALSE(messaggi.first().contains(QStringLiteral("Chiudere l'altro programma"))) << messaggi.first().toStdString();
    EXPECT_NE(codice, 0);

    // The server drops the session (its keepalives; here its administrator): the till starts and
    // sells, while a second program started on the same terminal is refused as before.
    ASSERT_EQ(Conta(amm, ka,
                    QStringLiteral("SELECT COUNT(*) FROM (SELECT pg_terminate_backend(pid, 30000) FROM pg_stat_activity "
                                   "WHERE application_name LIKE 'Vendulini %') t")),
              1);
    NegozioDemo seconda(TestSupport::Backend::SQLite, QStringLiteral(VENDULINI_DBTOOL));
    ASSERT_TRUE(seconda.Errore().isEmpty()) << seconda.Errore().toStdString();
    ASSERT_TRUE(StessoDatabase(negozio, seconda));
    ASSERT_TRUE(seconda.ParametroMenu(QStringLiteral("Terminale"), QStringLiteral("CASSA1")));
    QProcess ancora;
    ASSERT_TRUE(negozio.AvviaConTasti(ancora, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                      kApriRighe + RigheVendita(QStringLiteral("F10"), QStringLiteral("segnale secondo\n")) +
                                          kPiede + kChiudi));
    QStringList esitoSecondo;
    int codiceSecondo = 0;
    const bool risposto = negozio.Rispondi(ancora, QStringLiteral("secondo"),
                                           [&] { return SecondaCassa(seconda, esitoSecondo, codiceSecondo); });
    const bool finito = negozio.AttendiFine(ancora);
    esito = negozio.Esito();
    ASSERT_TRUE(risposto) << esito.join(u'\n').toStdString() << esitoSecondo.join(u'\n').toStdString();
    ASSERT_TRUE(finito) << esito.join(u'\n').toStdString();
    EXPECT_EQ(esito.filter(QStringLiteral("messaggio=")), QStringList()) << esito.join(u'\n').toStdString();
    EXPECT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    Venduti(negozio, 1);

    messaggi = esitoSecondo.filter(QStringLiteral("messaggio="));
    ASSERT_EQ(messaggi.size(), 1) << esitoSecondo.join(u'\n').toStdString();
    EXPECT_TRUE(messaggi.first().contains(QStringLiteral("Vendulini è già aperto con l'utente cassa1 su questa ditta, sul "
                                                         "terminale CASSA1 dalle ")))
        << messaggi.first().toStdString();
    EXPECT_TRUE(messaggi.first().contains(QStringLiteral("Chiudere l'altro programma"))) << messaggi.first().toStdString();
    EXPECT_NE(codiceSecondo, 0);
}

INSTANTIATE_TEST_SUITE_P(Tcp, RiavvioDopoUccisione,
                         testing::Values(TestSupport::Backend::PostgreSQL, TestSupport::Backend::OdbcPostgreSQL),
                         TestSupport::backendName);

// On SQLite the user's lock is the kernel's lock on a file beside the company file, which goes
// with the process however it ends: a till killed in the middle of a receipt starts again at
// once and sells (the file it leaves names it, and holds nothing).
TEST(RiavvioDopoUccisione, ATillKilledOnSQLiteStartsAgainAtOnce)
{
    NegozioDemo negozio(TestSupport::Backend::SQLite, QStringLiteral(VENDULINI_DBTOOL));
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    QProcess menu;
    ASSERT_TRUE(negozio.AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                      kApriRighe + RigheVendita() +
                                          QStringLiteral("attendi frmVendulPiede\n"
                                                         "campo txt 20\n"
                                                         "segnale uccidi\n"
                                                         "chiusa frmVendulPiede\n")));
    ASSERT_TRUE(negozio.Rispondi(menu, QStringLiteral("uccidi"), [&] { return negozio.Uccidi(menu); }))
        << negozio.Esito().join(u'\n').toStdString();
    QDirIterator blocchi(negozio.Cartella(), {QStringLiteral("ditta.db.utente-*.lock")}, QDir::Files);
    ASSERT_TRUE(blocchi.hasNext());

    QProcess di_nuovo;
    ASSERT_TRUE(negozio.AvviaConTasti(di_nuovo, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                      kApriRighe + RigheVendita() + kPiede + kChiudi));
    ASSERT_TRUE(negozio.AttendiFine(di_nuovo)) << negozio.Esito().join(u'\n').toStdString();
    const QStringList esito = negozio.Esito();
    EXPECT_EQ(esito.filter(QStringLiteral("messaggio=")), QStringList()) << esito.join(u'\n').toStdString();
    EXPECT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    Venduti(negozio, 1);
}

} // namespace
