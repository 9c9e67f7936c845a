// The keyboard given back without a window manager (offscreen has none either): when a box or a
// child window that has the keyboard closes, the window that opened it is active again with the
// control that had its focus; a window disabled and enabled again has its control focused again.
#include "platform/finestre/RitornoFuoco.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct Finestra : QWidget {
    QLineEdit *primo, *secondo;
    explicit Finestra(const char *nome)
    {
        setObjectName(QString::fromLatin1(nome));
        primo = new QLineEdit(this);
        secondo = new QLineEdit(this);
        auto *l = new QVBoxLayout(this);
        l->addWidget(primo);
        l->addWidget(secondo);
    }
    // Shown, in front, the second field focused.
    void Apri()
    {
        show();
        activateWindow();
        QCoreApplication::processEvents();
        secondo->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::activeWindow(), this);
        ASSERT_EQ(QApplication::focusWidget(), secondo);
    }
};

// A box opened now and answered from the event loop, once it is in front (or at once, before
// the platform has made it active), by a click on its button; dentro runs while it is up,
// before the click.
void Box(QWidget *sopra, bool attendi = true, const std::function<void()> &dentro = {})
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Prova"), QStringLiteral("Testo"), QMessageBox::Ok, sopra);
    QTimer risposta;
    risposta.setInterval(1);
    QObject::connect(&risposta, &QTimer::timeout, &box, [&] {
        if (attendi && !box.isActiveWindow())
            return;
        risposta.stop();
        if (dentro)
            dentro();
        box.button(QMessageBox::Ok)->click();
    });
    risposta.start();
    box.exec();
}

class RitornoFuocoTest : public testing::Test {
protected:
    void SetUp() override { RitornoFuoco::Installa(); }
};

TEST_F(RitornoFuocoTest, ChiusoUnBoxLApritoreHaDiNuovoLaTastiera)
{
    for (const bool conGenitore : {false, true}) {
        SCOPED_TRACE(conGenitore);
        Finestra w("righe");
        w.Apri();
        Box(conGenitore ? &w : nullptr);
        // At once, for the code that goes on after the box.
        EXPECT_EQ(QApplication::activeWindow(), &w);
        EXPECT_EQ(QApplication::focusWidget(), w.secondo);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), &w);
        EXPECT_EQ(QApplication::focusWidget(), w.secondo);
    }
}

// A box answered before the platform made it active: its opener has the keyboard once the
// platform's changes are done.
TEST_F(RitornoFuocoTest, BoxChiusoPrimaDiEssereAttivo)
{
    Finestra w("righe");
    w.Apri();
    Box(nullptr, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &w);
    EXPECT_EQ(QApplication::focusWidget(), w.secondo);
}

// A box opened by a box: each gives the keyboard back to its own opener.
TEST_F(RitornoFuocoTest, BoxDentroUnBox)
{
    Finestra w("righe");
    w.Apri();
    QPointer<QWidget> primoBox;
    Box(nullptr, true, [&primoBox] {
        primoBox = QApplication::activeModalWidget();
        Box(nullptr);
        EXPECT_EQ(QApplication::activeWindow(), primoBox.data());
    });
    EXPECT_EQ(QApplication::activeWindow(), &w);
    EXPECT_EQ(QApplication::focusWidget(), w.secondo);
}

TEST_F(RitornoFuocoTest, ChiusaUnaFinestraFigliaLApritoreHaDiNuovoLaTastiera)
{
    Finestra w("righe");
    w.Apri();
    auto figlia = std::make_unique<Finestra>("livelli");
    figlia->Apri();
    figlia->close();
    EXPECT_EQ(QApplication::activeWindow(), &w);
    EXPECT_EQ(QApplication::focusWidget(), w.secondo);
    // Its opener gone too, the window that opened that one.
    auto nipote = std::make_unique<Finestra>("matrice");
    figlia->Apri();
    nipote->Apri();
    figlia->hide();
    nipote.reset();
    EXPECT_EQ(QApplication::activeWindow(), &w);
    EXPECT_EQ(QApplication::focusWidget(), w.secondo);
}

// A window that closes while a window it opened is up gives the keyboard to that one, not to its
// own opener: the footer that the lines window opens as it closes, shown without the keyboard
// where no window manager gives it.
TEST_F(RitornoFuocoTest, ChiusaDopoAverneApertaUnAltraLaTastieraVaAQuella)
{
    Finestra testata("testata");
    testata.Apri();
    auto righe = std::make_unique<Finestra>("righe");
    righe->Apri();
    Finestra piede("piede");
    piede.show();
    // Offscreen makes a window shown active; an X display without a window manager does not.
    righe->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), righe.get());
    righe->close();
    EXPECT_EQ(QApplication::activeWindow(), &piede);
    // Closed in its turn, it gives the keyboard back to the window that opened it.
    piede.close();
    EXPECT_EQ(QApplication::activeWindow(), &testata);
    EXPECT_EQ(QApplication::focusWidget(), testata.secondo);
}

// A window that closes without the keyboard takes it from nobody.
TEST_F(RitornoFuocoTest, ChiusaSenzaTastieraNonCambiaNulla)
{
    Finestra w("righe");
    w.Apri();
    Finestra altra("altra");
    altra.Apri();
    w.activateWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &w);
    altra.hide();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &w);
    EXPECT_EQ(QApplication::focusWidget(), w.secondo);
}

// Disabled while another window works, the window loses its focus (Qt takes it); enabled again
// and back in front, it has the same field focused.
TEST_F(RitornoFuocoTest, RiabilitataRiprendeIlSuoCampo)
{
    Finestra w("righe");
    w.Apri();
    w.setEnabled(false);
    EXPECT_EQ(w.focusWidget(), nullptr);
    Finestra scelta("scelta");
    scelta.Apri();
    w.setEnabled(true);
    scelta.close();
    EXPECT_EQ(QApplication::activeWindow(), &w);
    EXPECT_EQ(QApplication::focusWidget(), w.secondo);
}

} // namespace
