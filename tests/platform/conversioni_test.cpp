/*
 * Checks the conversions that bring window measures and colours into Qt: twips to pixels at
 * fifteen to one, and blue-green-red numbers to QColor. The plain colours are converted both ways.
 * System colours are compared with the current palette, so no fixed shade is expected of them.
 */
#include <gtest/gtest.h>

#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/Twips.h"

#include <QGuiApplication>
#include <QPalette>

TEST(Twips, FifteenTwipsMakeOnePixel)
{
    // Rounds to the nearest pixel: 7 / 15 = 0.47 gives 0, 8 / 15 = 0.53 gives 1, and -400 / 15 =
    // -26.67 gives -27 where a cast would give -26.
    struct {
        double twips;
        int pixel;
    } const casi[] = {{0, 0}, {15, 1}, {7, 0}, {8, 1}, {1515, 101}, {5445, 363}, {-400, -27}, {12000, 800}};
    for (const auto &c : casi)
        EXPECT_EQ(Twips::aPixel(c.twips), c.pixel) << c.twips;
    EXPECT_EQ(Twips::daPixel(101), 1515);
    EXPECT_EQ(Twips::aPixel(Twips::daPixel(-37)), -37);
}

TEST(ColoreBGR, WindowsNumbersAreBlueGreenRed)
{
    // Red sits in the lowest byte: 0xFFFF80 is blue FF, green FF, red 80.
    struct {
        long bgr;
        QColor colore;
    } const casi[] = {{255, QColor(255, 0, 0)},
                      {0xFFFF80, QColor(0x80, 0xFF, 0xFF)},
                      {0xFF0000, QColor(0, 0, 255)},
                      {0x00FF00, QColor(0, 255, 0)},
                      {0x808080, QColor(0x80, 0x80, 0x80)},
                      {0, QColor(0, 0, 0)}};
    for (const auto &c : casi) {
        EXPECT_EQ(ColoreBGR::aColore(c.bgr), c.colore) << c.bgr;
        EXPECT_EQ(ColoreBGR::daColore(c.colore), c.bgr) << c.bgr;
        EXPECT_FALSE(ColoreBGR::eColoreSistema(c.bgr));
    }
}

TEST(ColoreBGR, SystemColoursInEitherSpellingFollowThePalette)
{
    const QColor faccia = QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
    EXPECT_TRUE(ColoreBGR::eColoreSistema(ColoreBGR::SistemaSfondoPulsante));
    EXPECT_EQ(ColoreBGR::aColore(ColoreBGR::SistemaSfondoPulsante), faccia);
    EXPECT_EQ(ColoreBGR::aColore(0x8000000FL), faccia); // the positive spelling
    EXPECT_TRUE(ColoreBGR::Uguali(0x8000000FL, ColoreBGR::SistemaSfondoPulsante));
    // Without the high bit 0x0F is a plain dark red, not a system colour.
    EXPECT_FALSE(ColoreBGR::Uguali(0x0F, ColoreBGR::SistemaSfondoPulsante));
    EXPECT_EQ(ColoreBGR::aColore(ColoreBGR::SistemaSfondoFinestra),
              QGuiApplication::palette().color(QPalette::Active, QPalette::Base));
}
