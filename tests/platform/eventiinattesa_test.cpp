// Pending events run part-way through a window's work: queued calls run at once, the window's
// paint waits for the loop (and is not lost), except under a modal window.
#include "platform/finestre/EventiInAttesa.h"

#include <QApplication>
#include <QDialog>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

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

} // namespace
