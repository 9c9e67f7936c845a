// Pending events run part-way through a window's work: queued calls run at once, the window's
// paint waits for the loop (and is not lost), except under a modal window. A window's close
// that comes during a wait is held and done once nothing holds any more.
#include "platform/finestre/EventiInAttesa.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QPaintEvent>
#include <QPointer>
#include <QPainter>
#include <QVBoxLayout>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <optional>

namespace {

class Contatore : public QWidget {
public:
    int dipinti = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++dipinti;
        QPainter(this).fillRect(rect(), Qt::white);
    }
};

TEST(EventiInAttesa, QueuedCallsRunAndThePaintWaitsForTheLoop)
{
    struct Caso {
        const char *nome;
        bool modale;
        bool dipintaSubito;
    };
    const Caso casi[] = {
        {"the paint held until the loop turns", false, false},
        {"under a modal window the paint is not held", true, true},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        QWidget finestra;
        auto *campo = new Contatore;
        (new QVBoxLayout(&finestra))->addWidget(campo);
        finestra.resize(200, 100);
        finestra.show();
        QDialog modale;
        if (c.modale) {
            modale.setWindowModality(Qt::ApplicationModal);
            modale.show();
        }
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        ASSERT_EQ(c.modale, QApplication::activeModalWidget() != nullptr);

        campo->dipinti = 0;
        bool eseguita = false;
        QMetaObject::invokeMethod(&finestra, [&eseguita] { eseguita = true; }, Qt::QueuedConnection);
        campo->update();
        EventiInAttesa::Esegui(campo);
        EXPECT_TRUE(eseguita);
        EXPECT_EQ(campo->dipinti > 0, c.dipintaSubito);

        // The next turn of the loop paints, and later changes still paint.
        QCoreApplication::processEvents();
        EXPECT_GT(campo->dipinti, 0);
        const int prima = campo->dipinti;
        campo->update();
        QCoreApplication::processEvents();
        EXPECT_GT(campo->dipinti, prima);
    }
}

TEST(EventiInAttesa, WithoutAWindowTheEventsStillRun)
{
    bool eseguita = false;
    QObject o;
    QMetaObject::invokeMethod(&o, [&eseguita] { eseguita = true; }, Qt::QueuedConnection);
    EventiInAttesa::Esegui(nullptr);
    EXPECT_TRUE(eseguita);
}

// A window that counts the closes it was asked, and accepts them.
class Chiudibile : public QWidget {
public:
    int chiusure = 0;

protected:
    void closeEvent(QCloseEvent *e) override
    {
        ++chiusure;
        e->accept();
    }
};

// The close as the window manager delivers it (its button, Alt+F4): to the window system's
// window, queued, as it comes from outside.
void ChiudiDalGestore(QWidget *w)
{
    QMetaObject::invokeMethod(
        qApp,
        [w = QPointer<QWidget>(w)] {
            if (!w || !w->windowHandle())
                return;
            QCloseEvent chiusura;
            QCoreApplication::sendEvent(w->windowHandle(), &chiusura);
        },
        Qt::QueuedConnection);
}

// A run of a wait's events, or a step of long work that answers its own window.
void TurnoDiAttesa(bool passo = false)
{
    if (passo) {
        EventiInAttesa::Passo();
        return;
    }
    const EventiInAttesa::Attesa attesa;
    QCoreApplication::processEvents();
}

// The window manager's close comes during a wait (twice: the cashier pressed Alt+F4 again). It
// is not done there, where it would ask its question inside the wait; once nothing holds, it
// is done once, from the event loop, as it would have been done then. Held longer by a step
// that holds it, it waits for that step too; a window hidden meanwhile (gone where the work led)
// is not closed again. A step of long work that lets its own window answer holds it alike.
TEST(EventiInAttesa, AWindowsCloseDuringAWaitIsDoneOnceTheWaitIsOver)
{
    const struct {
        const char *nome;
        bool passoPiuLungo; // a step that holds outlives the wait
        bool nascosta;      // the window hidden by the work after the wait
        bool passo;         // the run is a step of long work, keys and clicks taken
    } casi[] = {{"done after the wait", false, false, false},
                {"done after the step that holds it", true, false, false},
                {"a window hidden meanwhile stays so", false, true, false},
                {"done after a step of long work", false, false, true}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        Chiudibile finestra;
        finestra.show();
        QCoreApplication::processEvents();
        std::optional<EventiInAttesa::Trattieni> passo;
        if (c.passoPiuLungo)
            passo.emplace();
        ChiudiDalGestore(&finestra);
        ChiudiDalGestore(&finestra);
        TurnoDiAttesa(c.passo);
        EXPECT_EQ(finestra.chiusure, 0) << "closed inside the wait";
        EXPECT_TRUE(finestra.isVisible());
        if (c.nascosta)
            finestra.hide();
        QCoreApplication::processEvents();
        if (c.passoPiuLungo) {
            EXPECT_EQ(finestra.chiusure, 0) << "closed inside the step";
            EXPECT_TRUE(finestra.isVisible());
            passo.reset();
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(finestra.chiusure, c.nascosta ? 0 : 1);
        EXPECT_FALSE(finestra.isVisible());
        // Nothing more is held for it.
        QCoreApplication::processEvents();
        EXPECT_EQ(finestra.chiusure, c.nascosta ? 0 : 1);
    }
}

// A window that asks, opened by the events a wait runs, is closed by the window manager as it
// would be: the till is never left with a question nobody can close.
TEST(EventiInAttesa, AQuestionOpenedInsideAWaitIsClosedAsItWouldBe)
{
    QWidget finestra;
    finestra.show();
    bool chiusa = false;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            QDialog domanda(&finestra);
            domanda.setModal(true);
            QTimer::singleShot(0, &domanda, [&domanda] { ChiudiDalGestore(&domanda); });
            // Bounds a failure only.
            QTimer::singleShot(10000, &domanda, [&domanda] { domanda.done(7); });
            chiusa = domanda.exec() == QDialog::Rejected;
        },
        Qt::QueuedConnection);
    TurnoDiAttesa();
    EXPECT_TRUE(chiusa);
}

// The menu's hold (what QuandoLibero runs later) and the marks of a wait's run.
TEST(EventiInAttesa, WhatIsHeldRunsInOrderOnceNothingHolds)
{
    QObject contesto;
    QStringList fatti;
    EventiInAttesa::QuandoLibero(&contesto, [&] { fatti << QStringLiteral("subito"); });
    EXPECT_EQ(fatti, QStringList{QStringLiteral("subito")});
    {
        const EventiInAttesa::Attesa attesa(EventiInAttesa::ConTasti);
        EXPECT_TRUE(EventiInAttesa::Trattenuto());
        EXPECT_TRUE(EventiInAttesa::InCorso());
        EXPECT_FALSE(EventiInAttesa::InAttesa()); // the keys act
        EventiInAttesa::QuandoLibero(&contesto, [&] { fatti << QStringLiteral("primo"); });
        {
            const EventiInAttesa::Attesa interna;
            EXPECT_TRUE(EventiInAttesa::InAttesa());
            EventiInAttesa::QuandoLibero(&contesto, [&] { fatti << QStringLiteral("secondo"); });
            QObject perso;
            EventiInAttesa::QuandoLibero(&perso, [&] { fatti << QStringLiteral("perso"); });
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(fatti.size(), 1);
    }
    EXPECT_FALSE(EventiInAttesa::Trattenuto());
    // Not at once: from the event loop.
    EXPECT_EQ(fatti.size(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(fatti, (QStringList{QStringLiteral("subito"), QStringLiteral("primo"), QStringLiteral("secondo")}));
}

} // namespace
