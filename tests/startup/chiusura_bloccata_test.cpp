// The footer's title-bar close pressed while its own leaving question is up, the program run
// under the menu as a till runs it: the footer stays under its question, answered No it is in
// front with the keyboard, and the next close of its title bar asks the question again; Sì
// leaves the receipt, the header opens afresh and its close ends the program normally.
#include "CassaDemo.h"
#include "RigheVendita.h"
#include "support/NegozioDemo.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

const QString Domanda = QStringLiteral("messaggio=Confermi chiusura senza emissione dello vendulino");

using ChiusuraBloccata = CassaDemo;

TEST_P(ChiusuraBloccata, TheFootersTitleBarCloseUnderItsQuestionLeavesTheTillWorking)
{
    const QString tasti = QStringLiteral("attendi frmVendulTest\n"
                                         "tasto F10\n") +
                          RigheVendita() +
                          QStringLiteral("attendi frmVendulPiede\n"
                                         "campo txt 20\n"
                                         "tasto Alt+A\n"
                                         "messaggio frmMsgCom\n"
                                         "# the title bar's close while the question is up\n"
                                         "chiudi frmVendulPiede\n"
                                         "messaggio frmMsgCom\n"
                                         "premi No\n"
                                         "limite 20\n"
                                         "attendi frmVendulPiede\n"
                                         "fuoco\n"
                                         "limite 60\n"
                                         "# the title bar's close again: the footer's own question\n"
                                         "chiudi frmVendulPiede\n"
                                         "messaggio frmMsgCom\n"
                                         "premi Si\n"
                                         "attendi frmVendulTest\n"
                                         "campo txt 10\n") +
                          ChiudiDallaTestata();
    QProcess menu;
    ASSERT_TRUE(Avvia(menu, tasti));
    ASSERT_TRUE(negozio.AttendiFine(menu, 120000)) << negozio.Esito().join(u'\n').toStdString();
    EXPECT_EQ(menu.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(menu.exitCode(), 0) << menu.readAllStandardError().toStdString();
    const QStringList esito = negozio.Esito();
    // Six lines of the sale, then what the footer's closes showed.
    const QStringList attese{Domanda, Domanda, QStringLiteral("finestra frmVendulPiede, fuoco txt(20)"), Domanda,
                             QStringLiteral("fatto")};
    ASSERT_GE(esito.size(), attese.size()) << esito.join(u'\n').toStdString();
    EXPECT_EQ(esito.mid(esito.size() - attese.size()).join(u'\n').toStdString(), attese.join(u'\n').toStdString());

    // Left without issuing: the receipt's lines are gone.
    EXPECT_EQ(Conta(negozio, QStringLiteral("VenduliniDett")), 0);
}

INSTANTIATE_TEST_SUITE_P(Backend, ChiusuraBloccata, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
