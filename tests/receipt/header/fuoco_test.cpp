// Where the keyboard is in the header, as a cashier sees it: the date entered as the window
// opens, so that the date typed replaces it, and the focus colour on the field after a search
// window and a box close, a box the header raises by itself included.
#include "AmbienteTestata.h"

#include "platform/aiuti/frmQorCerca.h"
#include "startup/Modali.h"
#include "startup/frmPrincipale.h"
#include "startup/mainVendulini.h"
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

// The menu's "attiva" for a retailer invoice the shop does not have, while the cashier is in a
// field of the header the program has open: the header comes forward as it was and raises
// "Fattura dettaglianti non trovata" by itself; once it is answered, the keyboard is in the same
// field, which shows it.
TEST_P(FuocoTestata, AfterABoxTheHeaderRaisesByItselfTheFieldStillShowsTheKeyboard)
{
    Imposta(QStringLiteral("Ditta.InstFattDett"), QStringLiteral("S"));
    menu.Esegui([](MenuStandIn &m) {
        m.ImpostaVarComune(QStringLiteral("VendulFDAnno"), 2026);
        m.ImpostaVarComune(QStringLiteral("VendulFDNumRif"), 99);
        DatiLancioMenu lancio;
        lancio.osParam = QStringLiteral("/F frmVendulTest");
        lancio.osChiLancia = QStringLiteral("Fatture");
        lancio.osKeySecLancia = QStringLiteral("Dett");
        lancio.osParamLancia = QStringLiteral("VendulDaFattDett");
        m.PreparaAttiva(lancio);
    });
    // The program's windows: the hidden main one, then the header opened by its name.
    auto principale = std::make_unique<frmPrincipale>();
    QPointer<QWidget> testata;
    // Whatever the test finds, the program's windows go with it, and so does an answer left.
    struct Fine {
        QPointer<QWidget> &testata;
        ~Fine()
        {
            Modali::Dimentica();
            mainVendulini::RegistraTestata({});
            delete testata.data();
        }
    } fine{testata};
    mainVendulini::RegistraTestata([&testata] { return testata = new frmVendulTest(); });
    mainVendulini::ApriForm(QStringLiteral("frmVendulTest"), -1, QStringLiteral("NUOVO 2"), QString(), QString(),
                            QString());
    auto *f = qobject_cast<frmVendulTest *>(testata.data());
    ASSERT_TRUE(f);
    QApplication::setActiveWindow(f);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), f->txt[10]);
    QTest::keyClick(f->txt[10], Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f->txt[20]);

    QStringList testi;
    Modali::InSequenza({Modali::Premendo(QStringLiteral("&Ok"))}, &testi);
    QVariant ritorno;
    mainVendulini::EseguiComandoPrg(QStringLiteral("MENU"), QStringLiteral("NUOVO 2"), QStringLiteral("attiva"),
                                    QVariant(), ritorno);
    QCoreApplication::processEvents();
    EXPECT_EQ(testi, QStringList{QStringLiteral("Fattura dettaglianti non trovata")});
    EXPECT_EQ(FuocoVisibile::Colore(f), "");
    EXPECT_EQ(QApplication::focusWidget(), f->txt[20]);
}

INSTANTIATE_TEST_SUITE_P(Backend, FuocoTestata, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace
