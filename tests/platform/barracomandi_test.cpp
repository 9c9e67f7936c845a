// The wrapping command bar's narrowest width for a number of rows: the width a window keeps so
// that its bar does not take a further row over the controls below it.
#include "platform/finestre/BarraComandi.h"

#include <QWidget>
#include <gtest/gtest.h>

// Five blanks of 100 pixels: rows of five, three, two or one of them as the bar narrows.
TEST(BarraComandi, NarrowestWidthThatKeepsTheRows)
{
    BarraComandi barra;
    for (int i = 0; i < 5; ++i) {
        auto *vuoto = new QWidget;
        vuoto->setFixedWidth(100);
        barra.addWidget(vuoto);
    }
    const int riga = barra.heightForWidth(500);
    ASSERT_GT(riga, 0);
    const struct {
        int righe, larghezza;
    } casi[] = {{1, 500}, {2, 300}, {3, 200}, {4, 200}, {5, 100}, {9, 100}};
    for (const auto &c : casi) {
        const int l = barra.LarghezzaPerAltezza(c.righe * riga);
        EXPECT_EQ(l, c.larghezza) << c.righe;
        EXPECT_LE(barra.heightForWidth(l), c.righe * riga) << c.righe;
    }
    // Less than a row is never reached: all of them in one.
    EXPECT_EQ(barra.LarghezzaPerAltezza(riga / 2), 500);
    // A hidden command takes no room.
    barra.actions().constLast()->setVisible(false);
    EXPECT_EQ(barra.LarghezzaPerAltezza(riga), 400);
}
