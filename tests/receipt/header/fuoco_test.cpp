// Where the keyboard is in the header, as a cashier sees it: the date entered as the window
// opens, so that the date typed replaces it, and the focus colour on the field after a search
// window and a box close.
#include "AmbienteTestata.h"

#include "platform/aiuti/frmQorCerca.h"
#include "support/FuocoVisibile.h"

#include <QTimer>

namespace {

using FuocoTestata = AmbienteTestata;

TEST_P(FuocoTestata, OpensWithTheDateEntered)
{
    frmVendulTest *f = Apri();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), f->txt[10]);
    EXPECT_EQ(FuocoVisibile::Entrato(f), "");
    // The date typed replaces the one shown, and Enter takes the keyboard on to the register's
    // check box, which shows it has it.
    QTest::keyClicks(f->txt[10], QStringLiteral("14/12/2026"));
    EXPECT_EQ(f->txt[10]->text(), QStringLiteral("14/12/2026"));
    QTest::keyClick(f->txt[10], Qt::Key_Return);
    EXPECT_FALSE(Rosso(f->txt[10]));
    EXPECT_EQ(f->panMessaggio->text(), QString());
    ASSERT_NE(QApplication::focusWidget(), f->txt[10]);
    EXPECT_TRUE(FuocoVisibile::Cornice(QApplication::focusWidget())) << FuocoVisibile::Nome(QApplication::focusWidget());
}

// The keyboard back in a field after the search window of its code closed (F3, then Esc), with
// the field's focus colour taken off while the search was in front, as the look-ups paint their
// field.
TEST_P(FuocoTestata, TheFieldShowsTheFocusColourWhenTheKeyboardComesBack)
{
    frmVendulTest *f = Apri();
    QCoreApplication::processEvents();
    QLineEdit *causale = f->txt[20];
    causale->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), causale);
    ASSERT_EQ(FuocoVisibile::Entrato(f), "");

    QTimer esc;
    esc.setInterval(1);
    QObject::connect(&esc, &QTimer::timeout, [&esc, causale] {
        auto *cerca = qobject_cast<frmQorCerca *>(QApplication::activeModalWidget());
        if (!cerca || !cerca->isActiveWindow())
            return;
        esc.stop();
        SfondoControllo::Imposta(causale, glColNormale);
        QTest::keyClick(cerca->filtro(), Qt::Key_Escape);
    });
    esc.start();
    QTest::keyClick(causale, Qt::Key_F3);
    QCoreApplication::processEvents();
    EXPECT_FALSE(esc.isActive()) << "la ricerca non si è aperta";
    EXPECT_EQ(QApplication::focusWidget(), causale);
    EXPECT_EQ(FuocoVisibile::Colore(f), "");

    // The error colour is the field's state: it stays.
    SfondoControllo::Imposta(causale, glColErrore);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Rosso(causale));
}

INSTANTIATE_TEST_SUITE_P(Backend, FuocoTestata, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace
