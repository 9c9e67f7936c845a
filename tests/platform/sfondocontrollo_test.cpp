// A control's background colour set again and again: what it reads back and what it paints
// with always follow the last colour set, also when the same colour is set twice.
#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/SfondoControllo.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

TEST(SfondoControllo, TheLastColourSetHoldsWhateverCameBefore)
{
    struct Caso {
        const char *nome;
        std::vector<long> colori;
        bool paletteCambiata; // someone else changed the palette before the last set
    };
    const Caso casi[] = {
        {"one colour", {0x0000FF}, false},
        {"the same colour twice", {0x0000FF, 0x0000FF}, false},
        {"another colour", {0x0000FF, 0xFFFFFF}, false},
        {"back to the first", {0x0000FF, 0xFFFFFF, 0x0000FF}, false},
        {"same colour after the palette was changed by hand", {0x0000FF, 0x0000FF}, true},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        QWidget finestra;
        QLineEdit &campo = *new QLineEdit(&finestra);
        for (size_t i = 0; i < c.colori.size(); ++i) {
            if (c.paletteCambiata && i + 1 == c.colori.size()) {
                QPalette p = campo.palette();
                p.setColor(QPalette::Active, campo.backgroundRole(), Qt::green);
                campo.setPalette(p);
            }
            SfondoControllo::Imposta(&campo, c.colori[i]);
        }
        const long ultimo = c.colori.back();
        EXPECT_EQ(SfondoControllo::Leggi(&campo), ultimo);
        EXPECT_EQ(campo.palette().color(QPalette::Active, campo.backgroundRole()), ColoreBGR::aColore(ultimo));
        EXPECT_EQ(campo.palette().color(QPalette::Inactive, campo.backgroundRole()), ColoreBGR::aColore(ultimo));
        EXPECT_TRUE(campo.autoFillBackground());
    }
}

// A control destroyed takes its colour with it: a new control, wherever it is made, reads the
// default colour until one is set on it.
TEST(SfondoControllo, ANewControlHasNoColourOfADestroyedOne)
{
    QWidget finestra;
    for (int i = 0; i < 50; ++i) {
        auto *vecchio = new QLineEdit(&finestra);
        SfondoControllo::Imposta(vecchio, 0x0000FF);
        delete vecchio;
        // Made where the destroyed one was, as the allocator usually does.
        auto *nuovo = new QLineEdit(&finestra);
        EXPECT_EQ(SfondoControllo::Leggi(nuovo), ColoreBGR::SistemaSfondoFinestra);
        delete nuovo;
    }
}

// What is read back belongs to the control it was set on: a system colour number comes back as
// set, a control never set reads its kind's default, and a control made where a destroyed one
// was (the same memory, as the allocator hands it back) starts from the default again.
TEST(SfondoControllo, EachControlReadsItsOwnColourOrItsDefault)
{
    QWidget finestra;
    struct Caso {
        const char *nome;
        QWidget *controllo;
        long atteso; // never set: the default of its kind
    };
    const Caso casi[] = {
        {"text box", new QLineEdit(&finestra), ColoreBGR::SistemaSfondoFinestra},
        {"label", new QLabel(&finestra), ColoreBGR::SistemaSfondoPulsante},
        {"frame", new QWidget(&finestra), ColoreBGR::SistemaSfondoPulsante},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(SfondoControllo::Leggi(c.controllo), c.atteso);
    }
    SfondoControllo::Imposta(casi[0].controllo, ColoreBGR::SistemaSfondoFinestra);
    SfondoControllo::Imposta(casi[1].controllo, 0x0000FF);
    EXPECT_EQ(SfondoControllo::Leggi(casi[0].controllo), ColoreBGR::SistemaSfondoFinestra);
    EXPECT_EQ(SfondoControllo::Leggi(casi[1].controllo), 0x0000FF);
    EXPECT_EQ(SfondoControllo::Leggi(casi[2].controllo), ColoreBGR::SistemaSfondoPulsante);
    EXPECT_EQ(SfondoControllo::Leggi(nullptr), 0);

    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        auto *campo = new QLineEdit(&finestra);
        EXPECT_EQ(SfondoControllo::Leggi(campo), ColoreBGR::SistemaSfondoFinestra);
        SfondoControllo::Imposta(campo, 0x00FF00 + i);
        EXPECT_EQ(SfondoControllo::Leggi(campo), 0x00FF00 + i);
        delete campo;
    }
}

// What a field draws is the colour it was given, inside: a text of one line and one of several
// lines (drawn on its viewport), empty, looked at in the middle of its picture.
TEST(SfondoControllo, AFieldDrawsItsInsideInTheColourGiven)
{
    QWidget finestra;
    struct Caso {
        const char *nome;
        QWidget *campo;
    };
    const Caso casi[] = {
        {"one line", new QLineEdit(&finestra)},
        {"several lines", new QPlainTextEdit(&finestra)},
        {"several lines, rich text", new QTextEdit(&finestra)},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        c.campo->resize(120, 60);
        for (const long colore : {0xFFFF80L, 0x0000FFL}) {
            SfondoControllo::Imposta(c.campo, colore);
            const QImage figura = c.campo->grab().toImage();
            EXPECT_EQ(figura.pixelColor(figura.width() / 2, figura.height() / 2), ColoreBGR::aColore(colore));
        }
    }
}
