#include <gtest/gtest.h>

#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/SfondoControllo.h"
#include "platform/finestre/Twips.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

TEST(Twips, FifteenTwipsMakeOnePixel)
{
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
    EXPECT_FALSE(ColoreBGR::Uguali(0x0F, ColoreBGR::SistemaSfondoPulsante));
    EXPECT_EQ(ColoreBGR::aColore(ColoreBGR::SistemaSfondoFinestra),
              QGuiApplication::palette().color(QPalette::Active, QPalette::Base));
}

// A system colour and the colour it stands for are one colour, under whatever palette: a field
// painted by value in the palette's window background still reads as "the normal colour", and
// neither reads as the error red.
TEST(ColoreBGR, ASystemCodeEqualsItsValueUnderEveryPalette)
{
    const QPalette originale = QGuiApplication::palette();
    struct Tavolozza {
        const char *nome;
        QColor sfondo, faccia;
    } const tavolozze[] = {{"light", QColor(255, 255, 255), QColor(0xEF, 0xEF, 0xEF)},
                           {"dark", QColor(0x2A, 0x2A, 0x2A), QColor(0x35, 0x35, 0x35)}};
    for (const Tavolozza &t : tavolozze) {
        SCOPED_TRACE(t.nome);
        QPalette p = originale;
        p.setColor(QPalette::Base, t.sfondo);
        p.setColor(QPalette::Button, t.faccia);
        QGuiApplication::setPalette(p);
        const long sfondo = ColoreBGR::daColore(t.sfondo);
        const long faccia = ColoreBGR::daColore(t.faccia);
        EXPECT_TRUE(ColoreBGR::Uguali(ColoreBGR::SistemaSfondoFinestra, sfondo));
        EXPECT_TRUE(ColoreBGR::Uguali(sfondo, ColoreBGR::SistemaSfondoFinestra));
        EXPECT_TRUE(ColoreBGR::Uguali(0x80000005L, sfondo)); // the positive spelling
        EXPECT_TRUE(ColoreBGR::Uguali(ColoreBGR::SistemaSfondoPulsante, faccia));
        EXPECT_FALSE(ColoreBGR::Uguali(ColoreBGR::SistemaSfondoFinestra, ColoreBGR::SistemaSfondoPulsante));
        EXPECT_FALSE(ColoreBGR::Uguali(ColoreBGR::SistemaSfondoFinestra, 255));
        EXPECT_FALSE(ColoreBGR::Uguali(sfondo, 255));
        // The other palette's background is another colour.
        const long altro = ColoreBGR::daColore(&t == &tavolozze[0] ? tavolozze[1].sfondo : tavolozze[0].sfondo);
        EXPECT_FALSE(ColoreBGR::Uguali(ColoreBGR::SistemaSfondoFinestra, altro));

        // A field's state as the windows ask it: painted by value, painted by code, never painted.
        QWidget finestra;
        auto *perValore = new QLineEdit(&finestra);
        auto *perCodice = new QLineEdit(&finestra);
        auto *maiDipinto = new QLineEdit(&finestra);
        auto *inErrore = new QLineEdit(&finestra);
        SfondoControllo::Imposta(perValore, sfondo);
        SfondoControllo::Imposta(perCodice, ColoreBGR::SistemaSfondoFinestra);
        SfondoControllo::Imposta(inErrore, 255);
        for (QLineEdit *normale : {perValore, perCodice, maiDipinto}) {
            EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(normale), ColoreBGR::SistemaSfondoFinestra));
            EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(normale), sfondo));
            EXPECT_FALSE(ColoreBGR::Uguali(SfondoControllo::Leggi(normale), 255));
        }
        EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(inErrore), 255));
        EXPECT_FALSE(ColoreBGR::Uguali(SfondoControllo::Leggi(inErrore), ColoreBGR::SistemaSfondoFinestra));
    }
    QGuiApplication::setPalette(originale);
}
