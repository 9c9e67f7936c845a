#include <gtest/gtest.h>

#include "common/Windll.h"
#include "platform/finestre/Twips.h"
#include "common/utilprg.h"

#include <QWidget>

namespace {

struct Dim {
    long larghezza, altezza, sinistra, alto;
    bool operator==(const Dim &) const = default;
};

Dim leggi(const QWidget &w)
{
    Dim d{99, 99, 99, 99};
    utilprg::LeggiDimForm(&w, d.larghezza, d.altezza, d.sinistra, d.alto);
    return d;
}

// Shows the window with its outer (frame) rectangle at r.
void cornice(QWidget &w, const QRect &r)
{
    w.show();
    const QSize bordo = w.frameGeometry().size() - w.geometry().size();
    w.resize(r.size() - bordo);
    w.move(r.topLeft());
}

void PrintTo(const Dim &d, std::ostream *os)
{
    *os << d.larghezza << "x" << d.altezza << "@" << d.sinistra << "," << d.alto;
}

} // namespace

TEST(DimForm, ReadsSizeAndPlaceWithTheScreenCodes)
{
    const int schermoL = Twips::aPixel(Windll::LarghezzaSchermo());
    const int schermoA = Twips::aPixel(Windll::AltezzaSchermo());
    struct {
        QRect geometria;
        Dim atteso;
    } const casi[] = {
        {QRect(50, 40, 400, 300), {6000, 4500, 750, 600}},
        {QRect(30, 40, schermoL, 300), {-1, 4500, 0, 600}},   // as wide as the screen: −1, left 0
        {QRect(30, 0, 300, schermoA), {4500, -1, 450, 0}},
    };
    for (const auto &c : casi) {
        QWidget w;
        cornice(w, c.geometria);
        ASSERT_EQ(w.frameGeometry(), c.geometria);
        EXPECT_EQ(leggi(w), c.atteso);
    }
    QWidget massimo;
    massimo.showMaximized();
    EXPECT_EQ(leggi(massimo), (Dim{-2, -2, 0, 0}));
}

TEST(DimForm, AppliesKeepsAndSpansAsTheCodesSay)
{
    const int schermoL = Twips::aPixel(Windll::LarghezzaSchermo());
    const int schermoA = Twips::aPixel(Windll::AltezzaSchermo());
    struct {
        Dim dato;
        QRect attesa;
    } const casi[] = {
        {{0, 0, 0, 0}, QRect(50, 40, 400, 300)},                 // all 0: unchanged
        {{6000, 3000, 0, 0}, QRect(50, 40, 400, 200)},           // sizes only
        {{0, 0, 1500, 1500}, QRect(100, 100, 400, 300)},         // places only
        {{-1, 0, 1500, 0}, QRect(0, 40, schermoL, 300)},         // −1: from 0, the screen's width
        {{0, -1, 0, 1500}, QRect(50, 0, 400, schermoA)},
    };
    for (const auto &c : casi) {
        QWidget w;
        cornice(w, QRect(50, 40, 400, 300));
        utilprg::ImpostaDimForm(&w, c.dato.larghezza, c.dato.altezza, c.dato.sinistra, c.dato.alto);
        EXPECT_EQ(w.frameGeometry(), c.attesa);
        EXPECT_FALSE(w.isMaximized());
    }
    QWidget w;
    cornice(w, QRect(50, 40, 400, 300));
    utilprg::ImpostaDimForm(&w, 6000, -2, 0, 0);
    EXPECT_TRUE(w.isMaximized());

    // What is read comes back the same.
    QWidget a, b;
    cornice(a, QRect(10, 20, 330, 220));
    b.show();
    const Dim d = leggi(a);
    utilprg::ImpostaDimForm(&b, d.larghezza, d.altezza, d.sinistra, d.alto);
    EXPECT_EQ(b.frameGeometry(), a.frameGeometry());
}

// A window not shown yet takes the size read from a framed one as its outer size: saved when it
// closes and applied when it opens again, it keeps its size however often it opens.
TEST(DimForm, AWindowKeepsItsSizeAcrossOpenings)
{
    QWidget testata;
    cornice(testata, QRect(10, 20, 500, 400));
    ASSERT_EQ(testata.frameGeometry(), QRect(10, 20, 500, 400));
    // Framed: its frame is what a window not shown yet must allow for.
    ASSERT_NE(testata.frameGeometry().size(), testata.geometry().size());
    Dim d{Twips::daPixel(330), Twips::daPixel(220), Twips::daPixel(40), Twips::daPixel(50)};
    for (int apertura = 0; apertura < 3; ++apertura) {
        SCOPED_TRACE(apertura);
        QWidget righe;
        utilprg::ImpostaDimForm(&righe, d.larghezza, d.altezza, d.sinistra, d.alto);
        righe.show();
        EXPECT_EQ(righe.frameGeometry(), QRect(40, 50, 330, 220));
        d = leggi(righe);
    }
    // With no other window framed, the frame last measured.
    testata.hide();
    QWidget ancora;
    utilprg::ImpostaDimForm(&ancora, d.larghezza, d.altezza, d.sinistra, d.alto);
    ancora.show();
    EXPECT_EQ(ancora.frameGeometry(), QRect(40, 50, 330, 220));
}
