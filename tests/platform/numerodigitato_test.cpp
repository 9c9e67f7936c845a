// The one reading of a typed number: one table of texts × fields of 0, 2, 3 and free decimals.
#include "platform/testo/NumeroDigitato.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct Caso {
    const char *testo;
    int decimali;
    std::optional<double> atteso; // nullopt: refused
};

} // namespace

TEST(NumeroDigitato, OneReadingOfEveryTypedText)
{
    const std::optional<double> no;
    const Caso casi[] = {
        // A single "." followed by no more digits than the field's decimals is the decimal point.
        {"1.5", 2, 1.5},
        {"12.50", 2, 12.5},
        {"12.", 2, 12},
        {".5", 2, 0.5},
        {"1.5", 3, 1.5},
        {"1.500", 3, 1.5},
        // Otherwise "." groups thousands, and must group correctly.
        {"1.500", 2, 1500},
        {"1.500", 0, 1500},
        {"1.5", 0, no},
        {"12.3456", 2, no},
        {"1.234.567", 2, 1234567},
        {"1.234,5", 2, 1234.5},
        {"1.234.567,25", 2, 1234567.25},
        {"1..5", 2, no},
        {"1..5", 3, no},
        {"1.23,5", 2, no},
        {"12.34,5", 2, no},
        {"0.500", 2, no},
        {"1.2.3", 2, no},
        // "," is always the decimal separator, once.
        {"1,5", 2, 1.5},
        {"1,5", 0, 2},
        {"1,", 2, 1},
        {",5", 2, 0.5},
        {"1,2,3", 2, no},
        {"1,5.0", 2, no},
        // Rounded to the field's decimals once, halves away from zero.
        {"1,005", 2, 1.01},
        {"-1,005", 2, -1.01},
        {"2,675", 2, 2.68},
        {"12,345", 2, 12.35},
        {"0,0049", 2, 0},
        // Signs, blanks around.
        {"-3", 2, -3},
        {"+3", 2, 3},
        {"  7,25 ", 2, 7.25},
        {"- 3", 2, no},
        // No exponents, letters, blanks inside or bare signs.
        {"1e5", 2, no},
        {"1E5", 2, no},
        {"1e400", 2, no},
        {"2x", 2, no},
        {"x2", 2, no},
        {"1 000", 2, no},
        {"", 2, no},
        {" ", 2, no},
        {"-", 2, no},
        {",", 2, no},
        {".", 2, no},
        {"inf", 2, no},
        {"nan", 2, no},
        // Long texts are read whole: an EAN is the number it writes (the field's limit refuses it).
        {"8001234000110", 2, 8001234000110.0},
        {"99999999999", 2, 99999999999.0},
        // A field without fixed decimals: a "." with three digits after groups, as the program writes.
        {"1.234", -1, 1234},
        {"1.2345", -1, 1.2345},
        {"1.5", -1, 1.5},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.testo) + " / " + std::to_string(c.decimali));
        const auto x = NumeroDigitato::LeggiDoppio(QString::fromUtf8(c.testo), c.decimali);
        ASSERT_EQ(x.has_value(), c.atteso.has_value());
        if (x) {
            EXPECT_DOUBLE_EQ(*x, *c.atteso);
        }
    }
}

TEST(NumeroDigitato, WholeNumbersAreExactOrRefused)
{
    struct CasoIntero {
        const char *testo;
        std::optional<qint64> atteso;
    };
    const CasoIntero casi[] = {
        {"3", 3},
        {"2024", 2024},
        {"1.500", 1500},
        {"2,0", 2},
        {"2.5", std::nullopt},
        {"2,5", std::nullopt},
        {"1e5", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
    };
    for (const CasoIntero &c : casi) {
        SCOPED_TRACE(c.testo);
        EXPECT_EQ(NumeroDigitato::LeggiIntero(QString::fromUtf8(c.testo)), c.atteso);
    }
}

TEST(NumeroDigitato, SettingsTakeEitherSeparatorAndNoGrouping)
{
    struct CasoOpzione {
        const char *testo;
        std::optional<double> atteso;
    };
    const CasoOpzione casi[] = {
        {"0.5", 0.5}, {"0,5", 0.5}, {"2", 2}, {"1.500", 1.5}, {"1.234,5", std::nullopt},
        {"1..5", std::nullopt}, {"1e5", std::nullopt}, {"", std::nullopt}, {"abc", std::nullopt},
    };
    for (const CasoOpzione &c : casi) {
        SCOPED_TRACE(c.testo);
        EXPECT_EQ(NumeroDigitato::LeggiNumeroOpzione(QString::fromUtf8(c.testo)), c.atteso);
    }
}

TEST(NumeroDigitato, WholeDigitsOfAValue)
{
    EXPECT_EQ(NumeroDigitato::CifreIntere(Decimale(0.5)), 0);
    EXPECT_EQ(NumeroDigitato::CifreIntere(Decimale(999.99)), 3);
    EXPECT_EQ(NumeroDigitato::CifreIntere(Decimale(-1000)), 4);
}

// A field of so many digits in all takes no number with more whole digits than it stores (a
// barcode scanned into an amount), and a text it refuses counts for nothing.
TEST(NumeroDigitato, AFieldTakesWhatItStores)
{
    struct Caso {
        const char *testo;
        int decimali, cifre;
        std::optional<double> atteso; // nullopt: refused, counting 0
    };
    const Caso casi[] = {
        {"99999999", 2, 10, 99999999},
        {"99.999.999,994", 2, 10, 99999999.99},
        {"99.999.999,995", 2, 10, std::nullopt}, // rounds to nine whole digits
        {"123456789", 2, 10, std::nullopt},
        {"8001234000110", 2, 14, std::nullopt},
        {"8.001.234.000.110", 2, 14, std::nullopt},
        {"999999999999", 2, 14, 999999999999},
        {"-12345678", 2, 10, -12345678},
        {"8001234000110", 2, 0, 8001234000110}, // no limit
        {"1..5", 2, 10, std::nullopt},
        {"1e5", 2, 10, std::nullopt},
        {"", 2, 10, std::nullopt},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.testo);
        const QString t = QString::fromUtf8(c.testo);
        const auto letto = NumeroDigitato::LeggiNelCampo(t, c.decimali, c.cifre);
        EXPECT_EQ(letto.has_value(), c.atteso.has_value());
        if (letto && c.atteso)
            EXPECT_DOUBLE_EQ(letto->ADouble(), *c.atteso);
        EXPECT_DOUBLE_EQ(NumeroDigitato::ValoreNelCampo(t, c.decimali, c.cifre), c.atteso.value_or(0));
    }
    // A whole number within the field's range, else 0.
    EXPECT_EQ(NumeroDigitato::InteroNelCampo(QStringLiteral("32767"), -32768, 32767), 32767);
    EXPECT_EQ(NumeroDigitato::InteroNelCampo(QStringLiteral("32768"), -32768, 32767), 0);
    EXPECT_EQ(NumeroDigitato::InteroNelCampo(QStringLiteral("2.5"), 0, 9999), 0);
    EXPECT_EQ(NumeroDigitato::InteroNelCampo(QStringLiteral("2.024"), 0, 9999), 2024);
}
