// The window manager's close (its title bar's button, Alt+F4) of the receipt's windows while
// they cannot take it: the lines window under its own exit question stays there, working, when
// the question is answered Annulla, and its own exit later goes as always; the header, disabled
// while its lines window is open, takes no close at all.
#include "receipt/lines/AmbienteRighe.h"

#include "receipt/lines/frmVendulDett.h"
#include "startup/Modali.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QTest>
#include <QWindow>

namespace {

const QString kEsci = QStringLiteral("Confermi Uscita SENZA SALVATAGGIO dei Dettagli");

// Presses the button captioned testo; a box without it (one the test did not expect) is closed
// by its last button, so that no test waits on a box left open.
void Premi(QWidget *m, const QString &testo)
{
    if (!testo.isEmpty() && Modali::Premi(m, testo))
        return;
    const auto pulsanti = m->findChildren<QAbstractButton *>();
    if (!pulsanti.isEmpty())
        pulsanti.last()->click();
}

// The next box: its text kept, and the button captioned testo pressed.
void Rispondi(const QString &testo, QString *letto)
{
    Modali::AllaProssima([testo, letto](QWidget *m) {
        *letto = Modali::Testo(m);
        Premi(m, testo);
    });
}

// The close as the window manager delivers it: to the window system's window.
void ChiudiDalGestore(QWidget *w)
{
    ASSERT_TRUE(w && w->windowHandle());
    QCloseEvent chiusura;
    QCoreApplication::sendEvent(w->windowHandle(), &chiusura);
}

class ChiusuraBloccata : public AmbienteFerramenta {
protected:
    void TearDown() override
    {
        Modali::Dimentica();
        AmbienteRighe::TearDown();
    }
    // A header whose head passes its checks, and the lines window its "&Dettaglio" opened.
    frmVendulDett *Dettaglio(frmVendulTest *&t)
    {
        t = Apri();
        QLineEdit *conto = t->txt[30];
        conto->setFocus(Qt::TabFocusReason);
        conto->selectAll();
        QTest::keyClick(conto, Qt::Key_Backspace);
        QTest::keyClicks(conto, QStringLiteral("0102001"));
        QTest::keyClick(conto, Qt::Key_Tab);
        t->txt[150]->setText(QStringLiteral("M1"));
        t->comDettaglio->click();
        return qobject_cast<frmVendulDett *>(t->FinestraDettaglio());
    }
    // Alt and a letter as a keyboard gives them, to the control with the keyboard.
    static void Alt(QWidget *finestra, Qt::Key tasto, const QString &lettera)
    {
        QWidget *campo = finestra->focusWidget() ? finestra->focusWidget() : finestra;
        QTest::sendKeyEvent(QTest::Press, campo, tasto, lettera, Qt::AltModifier);
        if (QWidget *f = QApplication::focusWidget())
            QTest::sendKeyEvent(QTest::Release, f, tasto, lettera, Qt::AltModifier);
    }
};

TEST_P(ChiusuraBloccata, TheLinesWindowUnderItsExitQuestionStaysAndGoesOnWorking)
{
    frmVendulTest *t = nullptr;
    QPointer<frmVendulDett> w = Dettaglio(t);
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->isVisible());
    EXPECT_FALSE(t->isEnabled());

    // Alt+E; while its question is up, the window manager's close; then Annulla.
    QString testo;
    Modali::AllaProssima([&](QWidget *m) {
        testo = Modali::Testo(m);
        ChiudiDalGestore(w);
        Premi(m, QStringLiteral("Annulla"));
    });
    Alt(w, Qt::Key_E, QStringLiteral("e"));
    Modali::Dimentica();
    EXPECT_EQ(testo, kEsci);
    ASSERT_TRUE(w) << "the lines window went under its question";
    EXPECT_TRUE(w->isVisible()) << "the lines window was hidden under its question";
    ASSERT_TRUE(w->windowHandle());
    EXPECT_TRUE(w->windowHandle()->isVisible());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(t->oiInDett, 1);
    EXPECT_FALSE(t->isEnabled());

    // The window still answers its keys: Alt+E asks again.
    testo.clear();
    Rispondi(QStringLiteral("Annulla"), &testo);
    Alt(w, Qt::Key_E, QStringLiteral("e"));
    Modali::Dimentica();
    EXPECT_EQ(testo, kEsci);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());

    // The window's own exit goes as always: its question, OK, and the header has the receipt
    // back.
    testo.clear();
    Rispondi(QStringLiteral("OK"), &testo);
    Alt(w, Qt::Key_E, QStringLiteral("e"));
    Modali::Dimentica();
    EXPECT_EQ(testo, kEsci);
    EXPECT_TRUE(!w || !w->isVisible());
    EXPECT_TRUE(t->isEnabled());
    EXPECT_EQ(t->oiInDett, -1);
}

// The header the program disabled while its lines window is open: its close does nothing, asks
// nothing, and the receipt goes on where it was.
TEST_P(ChiusuraBloccata, TheHeaderDisabledUnderItsLinesWindowTakesNoClose)
{
    frmVendulTest *t = nullptr;
    QPointer<frmVendulDett> w = Dettaglio(t);
    ASSERT_TRUE(w);
    ASSERT_FALSE(t->isEnabled());
    QPointer<frmVendulTest> testata(t);
    QString chiesto;
    Modali::AllaProssima([&](QWidget *m) {
        chiesto = Modali::Testo(m);
        Premi(m, QString());
    });
    ChiudiDalGestore(t);
    QCoreApplication::processEvents();
    Modali::Dimentica();
    EXPECT_EQ(chiesto, QString());
    ASSERT_TRUE(testata);
    EXPECT_TRUE(t->isVisible()) << "the disabled header closed";
    EXPECT_FALSE(t->isEnabled());
    EXPECT_EQ(t->oiInDett, 1);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(t->FinestraDettaglio(), w.data());
}

INSTANTIATE_TEST_SUITE_P(Backend, ChiusuraBloccata, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
