// A window whose paints are spread out: changes made many times within the time given are
// painted once, at its end or when the spreading ends, and none is lost.
#include "platform/finestre/PitturaDiradata.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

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

// The window shown and painted once: what follows counts only the paints of its changes.
void Mostra(Contatore &w)
{
    w.resize(120, 80);
    w.show();
    for (int i = 0; i < 5 && w.dipinti == 0; ++i)
        QApplication::processEvents();
    ASSERT_GT(w.dipinti, 0);
    w.dipinti = 0;
}

TEST(PitturaDiradata, MoltiCambiPocoDopoUnaPitturaSiDipingonoUnaVoltaAllaFine)
{
    Contatore w;
    Mostra(w);
    auto rada = std::make_unique<PitturaDiradata>(&w, 60000);
    // Many changes, each followed by the events the loop would deliver: none painted meanwhile.
    for (int i = 0; i < 20; ++i) {
        w.update();
        QApplication::processEvents();
    }
    EXPECT_EQ(w.dipinti, 0);
    // The end of the spreading paints what is held, once.
    rada.reset();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(w.dipinti, 1);
    // And the window paints as before afterwards.
    w.update();
    QApplication::processEvents();
    EXPECT_EQ(w.dipinti, 2);
}

TEST(PitturaDiradata, SenzaCambiLaFineNonDipingeNulla)
{
    Contatore w;
    Mostra(w);
    {
        PitturaDiradata rada(&w, 60000);
        QApplication::processEvents();
    }
    QApplication::processEvents();
    EXPECT_EQ(w.dipinti, 0);
}

TEST(PitturaDiradata, PassatoIlTempoLaFinestraDipingeSubito)
{
    Contatore w;
    Mostra(w);
    PitturaDiradata rada(&w, 0);
    for (int i = 0; i < 3; ++i) {
        w.update();
        QApplication::processEvents();
    }
    EXPECT_EQ(w.dipinti, 3);
}

} // namespace
