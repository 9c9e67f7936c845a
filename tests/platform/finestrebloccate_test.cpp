// The window manager's close of a window a box blocks, or one the program disabled, does
// nothing: the window stays, working, and a later close goes its own way (its question
// included). A close held during a wait never runs inside the box that follows the wait: it
// runs once the box is answered, from the program's own loop, as a real close would.
#include "platform/finestre/EventiInAttesa.h"
#include "platform/finestre/FinestreBloccate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A question with two buttons, as the program's boxes are: "Sì" accepts, "No" refuses.
class Domanda : public QDialog {
public:
    explicit Domanda(QWidget *sopra = nullptr) : QDialog(sopra)
    {
        setModal(true);
        auto *l = new QHBoxLayout(this);
        si = new QPushButton(QStringLiteral("&Sì"), this);
        no = new QPushButton(QStringLiteral("&No"), this);
        l->addWidget(si);
        l->addWidget(no);
        connect(si, &QPushButton::clicked, this, &QDialog::accept);
        connect(no, &QPushButton::clicked, this, &QDialog::reject);
    }
    // Runs dentro once the box is up, then presses the button, from its own loop.
    bool Chiedi(const std::function<void()> &dentro, bool rispostaSi)
    {
        QTimer::singleShot(0, this, [this, dentro, rispostaSi] {
            if (dentro)
                dentro();
            QMetaObject::invokeMethod(
                this, [this, rispostaSi] { QTest::mouseClick(rispostaSi ? si : no, Qt::LeftButton); },
                Qt::QueuedConnection);
        });
        // Bounds a failure only.
        QTimer::singleShot(10000, this, [this] { done(7); });
        return exec() == QDialog::Accepted;
    }
    QPushButton *si = nullptr;
    QPushButton *no = nullptr;
};

// A window that asks before it goes, as the receipt's windows do.
class Chiede : public QWidget {
public:
    int domande = 0;
    std::function<void()> durante; // what happens while its question is up
    bool rispostaSi = false;

protected:
    void closeEvent(QCloseEvent *e) override
    {
        ++domande;
        Domanda d;
        e->setAccepted(d.Chiedi(durante, rispostaSi));
    }
};

// The close as the window manager delivers it (its button, Alt+F4): to the window system's
// window, as it comes from outside.
void ChiudiDalGestore(QWidget *w)
{
    if (!w || !w->windowHandle())
        return;
    QCloseEvent chiusura;
    QCoreApplication::sendEvent(w->windowHandle(), &chiusura);
}

void Mostra(QWidget &w)
{
    w.show();
    QCoreApplication::processEvents();
}

TEST(FinestreBloccate, AWindowAskingItsOwnQuestionTakesNoCloseAndStays)
{
    Chiede finestra;
    Mostra(finestra);
    bool bloccataDurante = false;
    finestra.durante = [&] {
        bloccataDurante = FinestreBloccate::Bloccata(&finestra);
        ChiudiDalGestore(&finestra);
        ChiudiDalGestore(&finestra);
    };
    // Its own way out, answered No while the window manager's close was pressed twice.
    EXPECT_FALSE(finestra.close());
    EXPECT_TRUE(bloccataDurante);
    EXPECT_EQ(finestra.domande, 1) << "asked again under its own question";
    EXPECT_TRUE(finestra.isVisible()) << "hidden under its own question";
    ASSERT_TRUE(finestra.windowHandle());
    EXPECT_TRUE(finestra.windowHandle()->isVisible());

    // Later the window manager's close goes the window's own way: it asks, and Sì closes it.
    finestra.durante = nullptr;
    finestra.rispostaSi = true;
    ChiudiDalGestore(&finestra);
    EXPECT_EQ(finestra.domande, 2);
    EXPECT_FALSE(finestra.isVisible());
}

TEST(FinestreBloccate, ABlockedOrDisabledWindowTakesNoCloseFromOutside)
{
    const struct {
        const char *nome;
        bool disabilitata; // the program disabled it (its lines window is open)
        bool sottoBox;     // another window's box is up
    } casi[] = {{"disabled", true, false}, {"under a box", false, true}, {"free", false, false}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        Chiede finestra;
        finestra.rispostaSi = true;
        Mostra(finestra);
        finestra.setEnabled(!c.disabilitata);
        if (c.sottoBox) {
            Domanda box;
            box.Chiedi([&] { ChiudiDalGestore(&finestra); }, false);
        } else {
            ChiudiDalGestore(&finestra);
        }
        const bool rifiutata = c.disabilitata || c.sottoBox;
        EXPECT_EQ(finestra.domande, rifiutata ? 0 : 1);
        EXPECT_EQ(finestra.isVisible(), rifiutata);
        if (!rifiutata)
            continue;
        // Enabled again, or the box answered: the close asks the window as usual.
        finestra.setEnabled(true);
        ChiudiDalGestore(&finestra);
        EXPECT_EQ(finestra.domande, 1);
        EXPECT_FALSE(finestra.isVisible());
    }
}

// A window deleted on close, closed during a wait; right after the wait a box asks something.
// The held close neither runs inside that box (where it would delete the window under the code
// that asks, and end the box's loop) nor is lost: it runs once the box is answered.
TEST(FinestreBloccate, ACloseHeldDuringAWaitRunsOnlyOnceTheBoxAfterItIsAnswered)
{
    QPointer<QWidget> finestra = new QWidget;
    finestra->setAttribute(Qt::WA_DeleteOnClose);
    Mostra(*finestra);
    {
        const EventiInAttesa::Attesa attesa;
        ChiudiDalGestore(finestra);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(finestra && finestra->isVisible()) << "closed inside the wait";
    bool vivaNelBox = false;
    bool boxRisposto = false;
    {
        Domanda box;
        QPointer<Domanda> guardia(&box);
        // The box's loop turns a few times before it is answered.
        QTimer::singleShot(0, &box, [&] {
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            vivaNelBox = finestra && finestra->isVisible();
        });
        boxRisposto = box.Chiedi(nullptr, true);
        EXPECT_TRUE(guardia);
    }
    EXPECT_TRUE(boxRisposto) << "the box's loop ended before it was answered";
    EXPECT_TRUE(vivaNelBox) << "the held close ran inside the box";
    // From the program's own loop, once nothing is up.
    for (int giri = 0; giri < 3 && finestra; ++giri) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_FALSE(finestra) << "the held close was lost";
}

// Held work waits for whatever keeps the program busy when its turn comes, and runs once that
// is over: a window's step part-way through (its pending events run), or a loop of its own
// entered after the work was held (a pause inside some work): never from inside either.
TEST(FinestreBloccate, HeldWorkWaitsForTheStepOrTheInnerLoopAndThenRuns)
{
    struct Caso {
        const char *nome;
        // Holds azione's call to QuandoLibero, and says whether it ran while still busy.
        std::function<bool(const std::function<void()> &, const bool &)> occupato;
    };
    const Caso casi[] = {
        {"inside a window's step",
         [](const std::function<void()> &chiedi, const bool &eseguita) {
             const EventiInAttesa::Dentro passo;
             chiedi();
             QCoreApplication::processEvents();
             QCoreApplication::processEvents();
             return eseguita;
         }},
        {"a loop entered after it was held",
         [](const std::function<void()> &chiedi, const bool &eseguita) {
             // All of it inside the program's own loop, as a window's work runs.
             QEventLoop programma;
             bool durante = false;
             QMetaObject::invokeMethod(
                 &programma,
                 [&] {
                     {
                         const EventiInAttesa::Trattieni trattieni;
                         chiedi();
                     }
                     // The hold is over, but before the program's loop comes back a loop of its
                     // own runs: the work's turn comes inside it.
                     QEventLoop interno;
                     int giri = 0;
                     std::function<void()> gira = [&] {
                         durante = durante || eseguita;
                         if (++giri < 4)
                             QMetaObject::invokeMethod(&interno, gira, Qt::QueuedConnection);
                         else
                             interno.quit();
                     };
                     QMetaObject::invokeMethod(&interno, gira, Qt::QueuedConnection);
                     // Bounds a failure only.
                     QTimer::singleShot(10000, &interno, [&] { interno.quit(); });
                     interno.exec();
                     durante = durante || eseguita;
                     programma.quit();
                 },
                 Qt::QueuedConnection);
             programma.exec();
             return durante;
         }},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        QObject contesto;
        bool eseguita = false;
        const bool durante = c.occupato(
            [&] { EventiInAttesa::QuandoLibero(&contesto, [&eseguita] { eseguita = true; }); }, eseguita);
        EXPECT_FALSE(durante) << "held work ran while the program was busy";
        EXPECT_TRUE(QTest::qWaitFor([&] { return eseguita; }, 10000)) << "held work was lost";
    }
}

// A close held during a wait goes as a close from outside goes when its turn comes: the window
// the program disabled meanwhile takes none.
TEST(FinestreBloccate, ACloseHeldDuringAWaitIsRefusedByAWindowDisabledMeanwhile)
{
    QWidget finestra;
    Mostra(finestra);
    {
        const EventiInAttesa::Attesa attesa;
        ChiudiDalGestore(&finestra);
        QCoreApplication::processEvents();
    }
    finestra.setEnabled(false);
    for (int giri = 0; giri < 3; ++giri)
        QCoreApplication::processEvents();
    EXPECT_TRUE(finestra.isVisible()) << "the disabled window closed";
}

} // namespace
