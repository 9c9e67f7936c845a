// The window manager's close (its title bar's button, Alt+F4) of the footer while its own
// leaving question is up: the footer is not hidden under it; answered No, it is there with its
// receipt, working; a later close goes its own way, question included.
#include "AmbientePiede.h"

#include "startup/Modali.h"
#include "startup/mainVendulini.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QTest>
#include <QWindow>

namespace {

using ChiusuraBloccata = AmbientePiede;

const QString kDomanda = QStringLiteral("Confermi chiusura senza emissione dello vendulino");

// The close as the window manager delivers it: to the window system's window.
void ChiudiDalGestore(QWidget *w)
{
    ASSERT_TRUE(w && w->windowHandle());
    QCloseEvent chiusura;
    QCoreApplication::sendEvent(w->windowHandle(), &chiusura);
}

// Answers the next box with the button, after pressing the window manager's close of the
// window while the box is up (when one is given).
void Rispondi(const QString &pulsante, QString *testo, QPointer<QWidget> chiudi = {})
{
    Modali::AllaProssima([=](QWidget *m) {
        *testo = Modali::Testo(m);
        if (chiudi) {
            ChiudiDalGestore(chiudi);
            ChiudiDalGestore(chiudi);
        }
        Modali::Premi(m, pulsante);
    });
}

TEST_P(ChiusuraBloccata, TheFootersCloseUnderItsLeavingQuestionDoesNothing)
{
    frmVendulPiede *p = Apri();
    QPointer<frmVendulPiede> piede(p);

    // "Annulla", and the title bar's close pressed while its question is up; No.
    QString testo;
    Rispondi(QStringLiteral("No"), &testo, piede.data());
    QTest::mouseClick(p->comAnnulla, Qt::LeftButton);
    Modali::Dimentica();
    EXPECT_EQ(testo, kDomanda);
    ASSERT_TRUE(piede) << "the footer went under its question";
    EXPECT_TRUE(Caricato(p));
    EXPECT_TRUE(p->isVisible()) << "the footer was hidden under its question";
    ASSERT_TRUE(p->windowHandle());
    EXPECT_TRUE(p->windowHandle()->isVisible());
    EXPECT_TRUE(p->isEnabled());
    EXPECT_EQ(p->miUscita, 0);
    EXPECT_EQ(Righe(gsTabDett), 3);
    EXPECT_EQ(aperture, 1);

    // Working: its buttons still act ("Annulla" asks again).
    testo.clear();
    Rispondi(QStringLiteral("No"), &testo);
    QTest::mouseClick(p->comAnnulla, Qt::LeftButton);
    Modali::Dimentica();
    EXPECT_EQ(testo, kDomanda);
    EXPECT_TRUE(Caricato(p));

    // The title bar's close now goes the footer's own way: its question, Si, the rows gone and
    // the header opened afresh.
    testo.clear();
    Rispondi(QStringLiteral("Si"), &testo);
    ChiudiDalGestore(p);
    Modali::Dimentica();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(testo, kDomanda);
    EXPECT_FALSE(Caricato(piede));
    EXPECT_EQ(Righe(gsTabDett), 0);
    EXPECT_EQ(aperture, 2);
    ASSERT_TRUE(mainVendulini::Testata());
    EXPECT_TRUE(mainVendulini::Testata()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Backend, ChiusuraBloccata, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
