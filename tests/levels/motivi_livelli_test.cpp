// The level-rows window's refused fields say why on the message line for as long as they stay
// red: the next field's hint does not take the reason's place, leaving another field does not
// clear it, the save says the same, and nothing is worked out from the refused value. Mended,
// the reason goes and the amount follows the field again.
#include "levels/FinestraLivelli.h"

#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/SfondoControllo.h"

namespace {

const QString Suggerimento = QStringLiteral("F2=rileggi prezzo; F3=cerca listini; F7=Scorpora/iva prezzo unitario");

class MotiviLivelli : public FinestraLivelli {
protected:
    bool InErrore(int campo) const { return ColoreBGR::Uguali(SfondoControllo::Leggi(editor->txt(campo)), glColErrore); }
};

// One row stored (S/ROSSO, 1 at 100): each field typed wrong, left with Tab, then the field after
// it left too, then Alt+S; mended, stored as typed.
TEST_P(MotiviLivelli, ARefusedFieldSaysWhyUntilItIsMended)
{
    struct Caso {
        const char *nome;
        int campo;
        const char *digitato;
        QString motivo; // on the line after leaving it, and after leaving the next field
        QString salva;  // on the line after Alt+S
        const char *mendato;
        const char *salvato;
    };
    const Caso casi[] = {
        {"below zero in Quantità", 50, "-2", QStringLiteral("Quantità negativa: valore non valido"),
         QStringLiteral("Quantità negativa: valore non valido"), "2", "S/ROSSO 2 100 100 200 "},
        {"letters in Quantità", 50, "abc", QStringLiteral("Campo numerico Quantità: valore non valido"),
         QStringLiteral("Campo numerico Quantità: valore non valido"), "3", "S/ROSSO 3 100 100 300 "},
        {"20 digits in Quantità", 50, "12345678901234567890",
         QStringLiteral("Il campo Quantità ammette al massimo 8 cifre intere"),
         QStringLiteral("Il campo Quantità ammette al massimo 8 cifre intere"), "4", "S/ROSSO 4 100 100 400 "},
        {"an exponent in Prezzo", 60, "1e5", QStringLiteral("Campo numerico Prezzo: valore non valido"),
         QStringLiteral("Campo numerico Prezzo: valore non valido"), "50", "S/ROSSO 1 50 50 50 "},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        frmVendulDeLiv *d = LivelliDiUnaRiga();
        ASSERT_NE(d, nullptr);
        Scrivi(c.campo, QString::fromUtf8(c.digitato));
        EXPECT_TRUE(InErrore(c.campo));
        // A text that is no number, or too long a number, stays as typed.
        if (c.digitato[0] != '-')
            EXPECT_EQ(E(c.campo), QString::fromUtf8(c.digitato));
        // The keyboard is in the next field (the price, with its hint, after the quantity).
        EXPECT_EQ(d->Messaggio(), c.motivo);
        // Nothing worked out from the refused value: no amount beside it.
        EXPECT_EQ(E(70), QString());
        // Leaving the next field leaves the reason on the line.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(d->Messaggio(), c.motivo);
        Alt('s');
        EXPECT_EQ(d->Messaggio(), c.salva);
        EXPECT_EQ(Stored(), QStringList{QStringLiteral("S/ROSSO 1 100 100 100 ")});
        // Mended: the reason goes, the amount follows the field.
        Scrivi(c.campo, QString::fromUtf8(c.mendato));
        EXPECT_FALSE(InErrore(c.campo));
        EXPECT_NE(d->Messaggio(), c.motivo);
        if (c.campo == 50)
            EXPECT_EQ(d->Messaggio(), Suggerimento);
        Alt('s');
        Scatta(d);
        EXPECT_EQ(Stored(), QStringList{QString::fromUtf8(c.salvato)});
        delete editor.data();
        f.reset();
    }
}

// The price's hint shows when the price is entered with nothing refused, and gives way to a
// refused field's reason while that stays red.
TEST_P(MotiviLivelli, TheHintShowsOnlyWhileNothingIsRefused)
{
    frmVendulDeLiv *d = LivelliDiUnaRiga();
    ASSERT_NE(d, nullptr);
    Scrivi(50, QStringLiteral("5"));
    EXPECT_EQ(d->Messaggio(), Suggerimento);
    EXPECT_EQ(E(70), QStringLiteral("500,00"));
    Scrivi(50, QStringLiteral("-2"));
    EXPECT_EQ(d->Messaggio(), QStringLiteral("Quantità negativa: valore non valido"));
    EXPECT_EQ(E(70), QString());
    // Entered again from the next field: still the reason, not the hint.
    ASSERT_EQ(QApplication::focusWidget(), d->txt(60));
    QTest::keyClick(d->txt(60), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), d->txt(70));
    QTest::keyClick(d->txt(70), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), d->txt(60));
    EXPECT_EQ(d->Messaggio(), QStringLiteral("Quantità negativa: valore non valido"));
}

INSTANTIATE_TEST_SUITE_P(Backend, MotiviLivelli, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
