// The menu closes the program while the cashier is entering lines: one line saved, another
// half typed. The close confirmed, the lines window goes first with its own questions (the
// unsaved line, the leaving without saving), then the header, and only then the databases; the
// program ends normally and the lines it was told to drop are gone.
#include "platform/dati/GestDb.h"
#include "RigheVendita.h"
#include "support/NegozioDemo.h"

#include <QDeadlineTimer>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const QString Tasti = FinoAllaQuantita() +
                     QStringLiteral("tasto F10\n"
                                    "campo txt 20\n"
                                    "testo CAS0023\n"
                                    "tasto Tab\n"
                                    "campo txt 30\n"
                                    "# the test now sends the menu's close\n"
                                    "fuoco\n"
                                    "attendi frmMsgCom\n"
                                    "# Conferma\n"
                                    "tasto Invio\n"
                                    "attendi MsgModifiche\n"
                                    "# the half-typed line is left: Sì (Enter would keep it)\n"
                                    "tasto Alt+S\n"
                                    "attendi MsgEsci\n"
                                    "# leave without saving: Ok\n"
                                    "tasto Backtab\n"
                                    "tasto Spazio\n");

using ChiusuraDalMenu = testing::TestWithParam<TestSupport::Backend>;

TEST_P(ChiusuraDalMenu, DuringLineEntryClosesTheLinesFirstAndEndsNormally)
{
    NegozioDemo negozio(GetParam(), QStringLiteral(VENDULINI_DBTOOL));
    if (negozio.SenzaServer())
        GTEST_SKIP() << "no PostgreSQL test server";
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    QFileSystemWatcher guardia({negozio.Cartella()});
    QSignalSpy cambiato(&guardia, &QFileSystemWatcher::directoryChanged);
    QSignalSpy fileCambiato(&guardia, &QFileSystemWatcher::fileChanged);
    QProcess menu;
    ASSERT_TRUE(negozio.AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                      Tasti));
    // Wait for the report's first line: the focus on the quantity of the unsaved line.
    bool pronto = false;
    for (int volte = 0; volte < 600 && !pronto && menu.state() == QProcess::Running; ++volte) {
        const QString esito = negozio.Percorso(QStringLiteral("copione.txt.esito"));
        if (!guardia.files().contains(esito))
            guardia.addPath(esito);
        pronto = !negozio.Esito().isEmpty();
        // Woken by the report's folder or file changing; a change between the look and the
        // wait is caught at the next round.
        if (!pronto && !cambiato.wait(200))
            fileCambiato.wait(1);
    }
    ASSERT_TRUE(pronto) << negozio.Esito().join(u'\n').toStdString();
    EXPECT_EQ(negozio.Esito().value(0), QStringLiteral("finestra frmVendulDett, fuoco txt(30)"));

    const std::optional<QString> risposta = negozio.Invia(QStringLiteral(VENDULINI_MENU), QStringLiteral("fine"));
    ASSERT_TRUE(risposta.has_value());
    EXPECT_EQ(*risposta, QString()); // closed whole

    const bool finito = negozio.AttendiFine(menu, 120000);
    ASSERT_TRUE(finito) << negozio.Esito().join(u'\n').toStdString();
    // The stand-in menu ends with the program's status: a crash would not be 0.
    EXPECT_EQ(menu.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(menu.exitCode(), 0) << menu.readAllStandardError().toStdString();
    EXPECT_EQ(negozio.Esito().value(1), QStringLiteral("fatto")) << negozio.Esito().join(u'\n').toStdString();

    GestDb db;
    const QString k = negozio.ApriDitta(db);
    QSqlQuery righe = db.Interroga(k, QStringLiteral("SELECT COUNT(*) FROM VenduliniDett"));
    ASSERT_TRUE(righe.next());
    EXPECT_EQ(righe.value(0).toInt(), 0);
}

// The menu's close refused at the footer's question: the program goes on, and the notice
// "Chiusura in corso" (the main window, shown for the close) goes away with the refusal; the
// next close, confirmed, ends the program.
TEST_P(ChiusuraDalMenu, ARefusedCloseLeavesNoNoticeUp)
{
    NegozioDemo negozio(GetParam(), QStringLiteral(VENDULINI_DBTOOL));
    if (negozio.SenzaServer())
        GTEST_SKIP() << "no PostgreSQL test server";
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    const QString tasti = QStringLiteral("attendi frmVendulTest\n"
                                         "tasto F10\n") +
                          RigheVendita() +
                          QStringLiteral("attendi frmVendulPiede\n"
                                         "campo txt 20\n"
                                         "# the test now sends the menu's close\n"
                                         "fuoco\n"
                                         "attendi frmMsgCom\n"
                                         "messaggio frmMsgCom\n"
                                         "# Conferma\n"
                                         "tasto Invio\n"
                                         "attendi frmMsgCom\n"
                                         "messaggio frmMsgCom\n"
                                         "premi No\n"
                                         "limite 10\n"
                                         "chiusa frmPrincipale\n"
                                         "attendi frmVendulPiede\n"
                                         "fuoco\n"
                                         "limite 60\n"
                                         "# the test sends the close again: confirmed\n"
                                         "attendi frmMsgCom\n"
                                         "tasto Invio\n"
                                         "attendi frmMsgCom\n"
                                         "premi Si\n");
    QProcess menu;
    ASSERT_TRUE(negozio.AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA), tasti));
    // The report's lines: six of the sale, then the focus in the footer.
    const auto attendiRighe = [&](int righe) {
        QDeadlineTimer limite(120000);
        while (negozio.Esito().size() < righe && menu.state() == QProcess::Running && !limite.hasExpired())
            QThread::msleep(50);
        return negozio.Esito().size() >= righe;
    };
    ASSERT_TRUE(attendiRighe(7)) << negozio.Esito().join(u'\n').toStdString();
    EXPECT_EQ(negozio.Esito().value(6), QStringLiteral("finestra frmVendulPiede, fuoco txt(20)"));

    const std::optional<QString> no = negozio.Invia(QStringLiteral(VENDULINI_MENU), QStringLiteral("fine"));
    ASSERT_TRUE(no.has_value());
    EXPECT_EQ(*no, QStringLiteral("No Chiudi"));
    ASSERT_TRUE(attendiRighe(10)) << negozio.Esito().join(u'\n').toStdString();
    const QStringList esito = negozio.Esito();
    EXPECT_EQ(esito.value(7), QStringLiteral("messaggio=Richiesta di chiusura del programma"));
    EXPECT_EQ(esito.value(8), QStringLiteral("messaggio=Confermi chiusura senza emissione dello vendulino"));
    // After "chiusa frmPrincipale": no notice left on the screen, the footer in front.
    EXPECT_EQ(esito.value(9), QStringLiteral("finestra frmVendulPiede, fuoco txt(20)"));

    const std::optional<QString> si = negozio.Invia(QStringLiteral(VENDULINI_MENU), QStringLiteral("fine"));
    ASSERT_TRUE(si.has_value());
    EXPECT_EQ(*si, QString());
    ASSERT_TRUE(negozio.AttendiFine(menu, 120000)) << negozio.Esito().join(u'\n').toStdString();
    EXPECT_EQ(menu.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(menu.exitCode(), 0) << menu.readAllStandardError().toStdString();
    EXPECT_EQ(negozio.Esito().value(10), QStringLiteral("fatto")) << negozio.Esito().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backend, ChiusuraDalMenu, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
