// Where the keyboard is in the footer, as a cashier sees it: the first field entered as the
// window opens, the focus colour still on it after the closing question is answered "No", and
// the focus frame on each option reached with Enter.
#include "AmbientePiede.h"

#include "support/FuocoVisibile.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using FuocoPiede = AmbientePiede;

const QString kDomanda = QStringLiteral("Confermi chiusura senza emissione dello vendulino");

TEST_P(FuocoPiede, OpensWithTheDiscountEntered)
{
    frmVendulPiede *p = Apri();
    ASSERT_TRUE(p);
    p->txt[20]->setText(QStringLiteral("1,50"));
    // Shown again, as the lines window hands over the next time.
    p->hide();
    p->show();
    QApplication::setActiveWindow(p);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), p->txt[20]);
    EXPECT_EQ(FuocoVisibile::Entrato(p), "");
    // What is typed replaces the amount.
    QTest::keyClicks(p->txt[20], QStringLiteral("2"));
    EXPECT_EQ(p->txt[20]->text(), QStringLiteral("2"));
}

TEST_P(FuocoPiede, TheFieldKeepsItsColourAfterTheClosingQuestion)
{
    frmVendulPiede *p = Apri();
    ASSERT_TRUE(p);
    ASSERT_EQ(QApplication::focusWidget(), p->txt[20]);
    {
        // As Alt+A presses it: the keyboard stays in the field.
        Risposte risposte({QStringLiteral("No")});
        p->comAnnulla->click();
        EXPECT_EQ(risposte.testi, QStringList{kDomanda});
    }
    QCoreApplication::processEvents();
    ASSERT_TRUE(Caricato(p));
    EXPECT_EQ(QApplication::focusWidget(), p->txt[20]);
    EXPECT_EQ(FuocoVisibile::Colore(p), "");
}

// Enter from the discount to the payment option: the option shows its focus frame, as Tab
// would have it.
TEST_P(FuocoPiede, EnterShowsTheFocusOnEachOption)
{
    frmVendulPiede *p = Apri();
    ASSERT_TRUE(p);
    ASSERT_EQ(QApplication::focusWidget(), p->txt[20]);
    // The keys of the tests before left the keyboard state on as the window opened: it starts
    // off here, as after a click.
    p->setAttribute(Qt::WA_KeyboardFocusChange, false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    auto *opzione = qobject_cast<QRadioButton *>(QApplication::focusWidget());
    ASSERT_TRUE(opzione) << FuocoVisibile::Nome(QApplication::focusWidget());
    EXPECT_TRUE(FuocoVisibile::Cornice(opzione)) << FuocoVisibile::Nome(opzione);
}

INSTANTIATE_TEST_SUITE_P(Backend, FuocoPiede, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace
