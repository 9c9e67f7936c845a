/*
 * Runs the date check of an input field over a table of texts and actions. Each case builds a
 * fresh window with two fields, gives the focus to the other one and paints the checked one as an
 * error, so that clearing, painting and moving the focus can all be seen. The result, colour,
 * focus and message are then compared.
 */
#include <gtest/gtest.h>

#include "common/FunVarie.h"
#include "common/Globali.h"
#include "platform/finestre/SfondoControllo.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

TEST(VerificaCampoData, PaintsFocusesAndReportsAsTheActionSays)
{
    const QString minimaSalvata = gsDataMinima;
    gsDataMinima = QStringLiteral("01/01/1900");
    struct {
        const char *testo;
        // On a bad date, action 1 paints the field, 2 moves the focus to it and 3 does both.
        int azione;
        long risultato;
        bool rosso;
        bool fuocoAlCampo;
        // A null pointer means that some message must come back, whatever its words.
        const char *messaggio;
    } const casi[] = {
        {"15/03/2024", 1, 0, false, false, ""},
        {"", 1, 0, false, false, ""},
        {"31/12/1899", 1, -657434, true, false, "Data troppo piccola"},
        {"31/12/1899", 3, -657434, true, true, "Data troppo piccola"},
        {"31/12/1899", 2, -657434, false, true, "Data troppo piccola"},
        {"non è una data", 1, -657434, true, false, nullptr},
        {"01/01/1900", 1, 0, false, false, ""},
    };
    for (const auto &c : casi) {
        QWidget w;
        auto *campo = new QLineEdit(QString::fromUtf8(c.testo), &w);
        auto *altro = new QLineEdit(&w);
        w.show();
        QApplication::setActiveWindow(&w);
        altro->setFocus();
        SfondoControllo::Imposta(campo, glColErrore); // an earlier error the check clears
        QString messaggio;
        EXPECT_EQ(FunVarie::VerificaCampoData(campo, -2, c.azione, QVariant(), &messaggio, 0), c.risultato) << c.testo;
        // Action 2 leaves the colour alone on failure, so the red painted beforehand is still
        // there.
        EXPECT_EQ(SfondoControllo::Leggi(campo) == glColErrore, c.rosso || (c.azione == 2 && c.risultato != 0))
            << c.testo << " action " << c.azione;
        EXPECT_EQ(w.focusWidget() == campo, c.fuocoAlCampo) << c.testo << " action " << c.azione;
        if (c.messaggio) {
            EXPECT_EQ(messaggio, QString::fromUtf8(c.messaggio)) << c.testo;
        } else {
            EXPECT_FALSE(messaggio.isEmpty()) << c.testo;
        }
        if (c.risultato == 0 && c.testo[0]) {
            EXPECT_EQ(campo->text().size(), 10) << "accepted dates are written back whole";
        }
    }
    gsDataMinima = minimaSalvata;
}
