// The exact decimal type: reading, exact arithmetic, rounding once in every mode, quotients,
// and the limits it refuses instead of making up a result.
#include "platform/testo/Decimale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Reads a literal for the tests below. Text that cannot be read is reported with EXPECT, since
// ASSERT cannot be used in a function that returns a value; the test then goes on with a default
// Decimale.
Decimale D(const char *testo)
{
    const auto d = Decimale::DaTestoC(testo);
    EXPECT_TRUE(d.has_value()) << testo;
    return d.value_or(Decimale());
}

TEST(Decimale, ReadsTextAndDoublesAsTheyRead)
{
    // The text that comes back is in one plain form whatever was read: no exponent, no plus sign,
    // no needless zeros, and no minus on a zero.
    const struct {
        const char *testo;
        const char *atteso;
    } casi[] = {
        {"0", "0"},          {"-0.000", "0"},     {"2.675", "2.675"}, {"-2.675", "-2.675"},
        {"1e3", "1000"},     {"1.5E-3", "0.0015"}, {".5", "0.5"},      {"5.", "5"},
        {"+007.100", "7.1"}, {"123456789012345678901234567890.5", "123456789012345678901234567890.5"},
    };
    for (const auto &c : casi)
        EXPECT_EQ(D(c.testo).TestoC(), c.atteso) << c.testo;
    // The whole text must be a number: a comma, a leading space, a second point or an exponent
    // without digits makes the reading return nothing, with no partial value.
    for (const char *no : {"", "-", ".", "e5", "1e", "1.2.3", "1,5", "12a", " 1", "1e+"})
        EXPECT_FALSE(Decimale::DaTestoC(no).has_value()) << no;

    // A double is taken at fifteen significant digits, so the binary rest falls away: 0.1 + 0.2 is
    // 0.30000000000000004 as a double and reads 0.300000000000000, that is 0.3.
    EXPECT_EQ(Decimale(2.675).TestoC(), "2.675");
    EXPECT_EQ(Decimale(0.1 + 0.2).TestoC(), "0.3");
    EXPECT_EQ(Decimale(-1e20).TestoC(), "-100000000000000000000");
    // The second argument is a power of ten: 5 * 10^-1 = 0.5.
    EXPECT_EQ(Decimale(5, -1).TestoC(), "0.5");
    // The magnitude of the smallest int64 is one more than the largest int64 holds, so negating it
    // as a signed number would overflow.
    EXPECT_EQ(Decimale(std::numeric_limits<std::int64_t>::min()).TestoC(), "-9223372036854775808");
    EXPECT_EQ(Decimale(std::numeric_limits<std::uint64_t>::max()).TestoC(), "18446744073709551615");
    // A double that is not finite has no decimal value, so the constructor throws instead of
    // giving a zero.
    EXPECT_THROW(Decimale(std::numeric_limits<double>::quiet_NaN()), std::domain_error);
    EXPECT_THROW(Decimale(std::numeric_limits<double>::infinity()), std::domain_error);
}

TEST(Decimale, DigitsBeyondFortyStillDecideAHalf)
{
    // 0,0049999… and 0,00500…01 with more digits than are kept
    const std::string sotto = "0.00" + std::string(60, '4') + "9";
    const std::string sopra = "0.005" + std::string(60, '0') + "1";
    EXPECT_EQ(D(sotto.c_str()).Arrotondato(-2).TestoC(), "0");
    EXPECT_EQ(D("0.005").Arrotondato(-2).TestoC(), "0.01");
    EXPECT_EQ(D(sopra.c_str()).Arrotondato(-2, Decimale::Modo::Vicino).TestoC(), "0.01");
    // Only the last digit, sixty-three places after the point, tells this value from 0.01.
    // Rounding up must still see it; if it were dropped the result would stay 0.01.
    EXPECT_EQ(D(("0.01" + std::string(60, '0') + "1").c_str()).Arrotondato(-2, Decimale::Modo::Su).TestoC(), "0.02");
    const std::string intero = "1" + std::string(29, '0');
    // Thirty digits before the point: the fraction is just over a half, so the last of them goes
    // from 0 to 1.
    EXPECT_EQ(D((intero + ".5" + std::string(30, '0') + "1").c_str()).Arrotondato(0).TestoC(),
              "1" + std::string(28, '0') + "1");
    // Rounding twice would fail here: cut first to forty digits, the fraction .4999... would
    // become .5 and then push the integer up by one.
    EXPECT_EQ(D((intero + ".4" + std::string(30, '9')).c_str()).Arrotondato(0).TestoC(), intero);
}

TEST(Decimale, ExactArithmetic)
{
    // Results are never shortened. 1e30 + 1e-30 needs 61 digits, and (10^20 - 1)^2 = 10^40 - 2 *
    // 10^20 + 1 needs all its 40.
    const struct {
        const char *a, *b, *somma, *differenza, *prodotto;
    } casi[] = {
        {"0.1", "0.2", "0.3", "-0.1", "0.02"},
        {"6.6", "12.5", "19.1", "-5.9", "82.5"},
        {"-2.5", "2.5", "0", "-5", "-6.25"},
        {"1e30", "1e-30", "1000000000000000000000000000000.000000000000000000000000000001",
         "999999999999999999999999999999.999999999999999999999999999999", "1"},
        {"99999999999999999999", "99999999999999999999", "199999999999999999998", "0",
         "9999999999999999999800000000000000000001"},
    };
    for (const auto &c : casi) {
        EXPECT_EQ((D(c.a) + D(c.b)).TestoC(), c.somma) << c.a << " + " << c.b;
        EXPECT_EQ((D(c.a) - D(c.b)).TestoC(), c.differenza) << c.a << " - " << c.b;
        EXPECT_EQ((D(c.a) * D(c.b)).TestoC(), c.prodotto) << c.a << " * " << c.b;
    }
    // Comparison goes by value, not by the digits written: trailing zeros make no difference,
    // either to the operators or to Confronta.
    EXPECT_TRUE(D("1.50") == D("1.5"));
    EXPECT_TRUE(D("-0.001") < Decimale());
    EXPECT_TRUE(D("100.0000000000000000000001") > Decimale(100));
    EXPECT_EQ(Confronta(D("2"), D("2.000")), 0);
}

TEST(Decimale, RoundsOnceInEveryMode)
{
    using M = Decimale::Modo;
    // The exponent is the power of ten of the last place kept: 1250 at 2 is rounded to hundreds
    // and gives 1300. Vicino takes a half away from zero (-2.675 gives -2.68), Su goes towards
    // plus infinity (-2.671 gives -2.67), Giu towards minus infinity, Tronca towards zero. A value
    // already on the grid stays put in every mode, and a place far below its last digit leaves it
    // as it is.
    const struct {
        const char *valore;
        std::int64_t esponente;
        M modo;
        const char *atteso;
    } casi[] = {
        {"2.675", -2, M::Vicino, "2.68"},  {"-2.675", -2, M::Vicino, "-2.68"}, {"2.665", -2, M::Vicino, "2.67"},
        {"0.825", -2, M::Vicino, "0.83"},  {"0.8249999", -2, M::Vicino, "0.82"}, {"2.671", -2, M::Su, "2.68"},
        {"-2.671", -2, M::Su, "-2.67"},    {"2.679", -2, M::Giu, "2.67"},      {"-2.671", -2, M::Giu, "-2.68"},
        {"2.679", -2, M::Tronca, "2.67"},  {"-2.679", -2, M::Tronca, "-2.67"}, {"2.68", -2, M::Su, "2.68"},
        {"1250", 2, M::Vicino, "1300"},    {"1249", 2, M::Vicino, "1200"},     {"0.004", -2, M::Su, "0.01"},
        {"-0.004", -2, M::Giu, "-0.01"},   {"-0.004", -2, M::Vicino, "0"},     {"1e-300", 0, M::Su, "1"},
        {"1e-300", 0, M::Vicino, "0"},     {"5e299", 300, M::Vicino, "1e300"},
        {"123.456", -100000, M::Vicino, "123.456"}, {"123.456", 100000, M::Tronca, "0"},
    };
    for (const auto &c : casi) {
        // The expected text goes through the same reading and writing, so the table may say 1e300
        // instead of writing out three hundred zeros.
        const std::string atteso = D(c.atteso).TestoC();
        EXPECT_EQ(D(c.valore).Arrotondato(c.esponente, c.modo).TestoC(), atteso) << c.valore << " at 10^" << c.esponente;
    }
    // steps other than 1
    EXPECT_EQ(D("12.5").Arrotondato(Decimale(5), 0).TestoC(), "15");
    // Step 0.05: 0.12 / 0.05 = 2.4 goes to 2, giving 0.10.
    EXPECT_EQ(D("0.12").Arrotondato(Decimale(5), -2).TestoC(), "0.1");
    // A negative step gives the same multiples as a positive one: 0.125 is halfway between 0.10
    // and 0.15 and goes to 0.15.
    EXPECT_EQ(D("0.125").Arrotondato(Decimale(-5), -2).TestoC(), "0.15");
    EXPECT_EQ(D("-1231").Arrotondato(Decimale(10), 0, Decimale::Modo::Giu).TestoC(), "-1240");
    // 7 is exactly 28 steps of 0.25, so even rounding up must not move it.
    EXPECT_EQ(D("7").Arrotondato(D("0.25"), 0, Decimale::Modo::Su).TestoC(), "7");
    // There are no multiples of zero to round to, so a zero step throws.
    EXPECT_THROW(D("7").Arrotondato(Decimale(), 0), std::domain_error);
}

TEST(Decimale, QuotientsRoundOnceExactly)
{
    using M = Decimale::Modo;
    // The result must be the exact quotient rounded once. Any remainder counts for Su, however
    // small: 1 / 1e40 at two decimals gives 0.01, while 0 / 7 leaves none and stays 0.
    const struct {
        const char *a, *b;
        std::int64_t esponente;
        M modo;
        const char *atteso;
    } casi[] = {
        {"2", "3.2", -2, M::Vicino, "0.63"},            // 0,625
        {"30590300", "67", -8, M::Vicino, "456571.64179104"},
        {"1", "3", -6, M::Vicino, "0.333333"},          {"2", "3", -6, M::Vicino, "0.666667"},
        {"-2", "3", -6, M::Vicino, "-0.666667"},        {"2", "-3", -6, M::Tronca, "-0.666666"},
        {"1", "3", -2, M::Su, "0.34"},                  {"-1", "3", -2, M::Giu, "-0.34"},
        {"1220", "122", -2, M::Vicino, "10"},           {"1", "1e40", -2, M::Su, "0.01"},
        {"1", "12345678901234567890123", -30, M::Vicino, "0.000000000000000000000081000001"},
        {"0", "7", -2, M::Su, "0"},
    };
    for (const auto &c : casi) {
        const std::string atteso = D(c.atteso).TestoC();
        EXPECT_EQ(D(c.a).Diviso(D(c.b), c.esponente, c.modo).TestoC(), atteso) << c.a << " / " << c.b;
    }
    EXPECT_THROW(D("1").Diviso(Decimale(), -2), std::domain_error);
}

TEST(Decimale, QuotientsAcrossSixtyFourBits)
{
    // Coefficients and divisors on both sides of 2^32 and 2^64, as the amounts of the till (15
    // significant digits from a double) and the powers of ten a rounding divides by make them.
    using M = Decimale::Modo;
    // The edges are exact identities: (2^64 - 1) / (2^32 - 1) = 2^32 + 1 with no remainder, so Su
    // must not add one, while (2^64 - 1) / 2^32 falls just short of 2^32 and Tronca gives
    // 4294967295. In 4294967295.5 the half carries past 32 bits.
    const struct {
        const char *a, *b;
        std::int64_t esponente;
        M modo;
        const char *atteso;
    } casi[] = {
        {"18446744073709551615", "10000000000", -2, M::Vicino, "1844674407.37"},
        {"18446744073709551616", "10000000000", -2, M::Vicino, "1844674407.37"},
        {"18446744073709551615", "4294967296", 0, M::Tronca, "4294967295"},
        {"18446744073709551615", "4294967295", 0, M::Su, "4294967297"},
        {"-9.39000000000000", "1", -2, M::Giu, "-9.39"},
        {"93.9000000000000", "1", -2, M::Vicino, "93.9"},
        {"0.825000000000000", "1", -2, M::Vicino, "0.83"},
        {"-0.825000000000000", "1", -2, M::Vicino, "-0.83"},
        {"10.2839400000000", "1", -3, M::Vicino, "10.284"},
        {"10.2834999999999", "1", -3, M::Vicino, "10.283"},
        {"10.2835000000000", "1", -3, M::Giu, "10.283"},
        {"12345678901234567890", "98765432109", -4, M::Vicino, "124999998.862"},
        {"1234567890.12345678", "4294967297", -12, M::Vicino, "0.287445236425"},
        {"99999999999999999999", "99999999999", -3, M::Su, "1000000000.01"},
        {"4294967296", "4294967296", 0, M::Vicino, "1"},
        {"4294967295.5", "1", 0, M::Vicino, "4294967296"},
        {"-4294967296.5", "1", 0, M::Vicino, "-4294967297"},
        {"7", "12345678901234567", -30, M::Vicino, "0.000000000000000567000005103"},
        {"123456789012345678901234567890", "12345678901", -5, M::Tronca, "10000000000189999992.7136"},
        {"0.00000000012345678901234", "0.000000000000000001", -1, M::Vicino, "123456789"},
    };
    for (const auto &c : casi) {
        const std::string atteso = D(c.atteso).TestoC();
        EXPECT_EQ(D(c.a).Diviso(D(c.b), c.esponente, c.modo).TestoC(), atteso) << c.a << " / " << c.b;
        // Dividing by one is plain rounding, so these rows must agree with Arrotondato too. The
        // string_view makes this compare the characters, not the pointers.
        if (std::string_view(c.b) == "1")
            EXPECT_EQ(D(c.a).Arrotondato(c.esponente, c.modo).TestoC(), atteso) << c.a;
    }
    // A double read at 15 significant digits and rounded to the cent.
    EXPECT_EQ(Decimale(93.9).Arrotondato(-2).TestoC(), "93.9");
    EXPECT_EQ(Decimale(10.28394).Arrotondato(-3).TestoC(), "10.284");
    // 0.825 has no finite binary form, so the double is not exactly a half; at fifteen digits it
    // reads as one and goes away from zero.
    EXPECT_EQ(Decimale(-0.825).Arrotondato(-2).TestoC(), "-0.83");
}

TEST(Decimale, ReadsDigitsOfAnyCount)
{
    // The lengths fall on both sides of what a machine word holds, up to forty digits. Leading
    // zeros must not count towards the size, and zeros after the point must keep their place.
    const struct {
        const char *testo, *atteso;
    } casi[] = {
        {"123456789", "123456789"},
        {"1234567891", "1234567891"},
        {"000123456789012345678.900", "123456789012345678.9"},
        {"18446744073709551615", "18446744073709551615"},
        {"18446744073709551616", "18446744073709551616"},
        {"-0.000000001234567890123456789", "-0.000000001234567890123456789"},
        {"1234567890123456789012345678901234567890", "1234567890123456789012345678901234567890"},
        {"4294967296.000000001", "4294967296.000000001"},
        {"1e-20", "0.00000000000000000001"},
        {"5.00000000000000e+01", "50"},
        {"9.39000000000000e+01", "93.9"},
        {".5", "0.5"},
    };
    for (const auto &c : casi)
        EXPECT_EQ(D(c.testo).TestoC(), c.atteso) << c.testo;
}

TEST(Decimale, BackToNumbers)
{
    // These are exact comparisons: the conversion must give the very double the compiler gives for
    // the same literal.
    EXPECT_EQ(D("0.825").ADouble(), 0.825);
    EXPECT_EQ(D("-456571.64179104").ADouble(), -456571.64179104);
    // Beyond the range of a double nothing is thrown: too large gives infinity, too small gives
    // zero.
    EXPECT_EQ(D("1e400").ADouble(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(D("1e-400").ADouble(), 0.0);
    EXPECT_EQ(D("12.0000").Intero(), 12);
    // Both ends of int64 are accepted, though the negative one has the larger magnitude; one past
    // the positive end gives nothing.
    EXPECT_EQ(D("-9223372036854775808").Intero(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(D("9223372036854775807").Intero(), std::numeric_limits<std::int64_t>::max());
    EXPECT_FALSE(D("9223372036854775808").Intero().has_value());
    // A fraction is refused, not rounded. What counts is the value: 12.0000 above is whole and
    // accepted.
    EXPECT_FALSE(D("12.5").Intero().has_value());
    EXPECT_FALSE(D("1e25").Intero().has_value());
    // Spaces around the letter are ignored, and a letter that names no mode falls back to Vicino.
    EXPECT_EQ(Decimale::ModoDaLettera(QStringLiteral(" s ")), Decimale::Modo::Su);
    EXPECT_EQ(Decimale::ModoDaLettera(QStringLiteral("i")), Decimale::Modo::Giu);
    EXPECT_EQ(Decimale::ModoDaLettera(QStringLiteral("T")), Decimale::Modo::Tronca);
    EXPECT_EQ(Decimale::ModoDaLettera(QStringLiteral("x")), Decimale::Modo::Vicino);
}

TEST(Decimale, ShortCoefficientsGiveWhatLongOnesGive)
{
    // Values of a few digits take machine words; the same values written with forty more zeros
    // take the arbitrary-size arithmetic. Every result must be the same, digit for digit and
    // bit for bit: halves, signs, every mode, the edges of 2^32, 2^53 and 2^64, many decimals.
    const char *valori[] = {"1",          "-1",          "0.5",         "-0.5",          "0.005",
                            "-0.005",     "0.015",       "2.675",       "-2.675",        "1.005",
                            "0.125",      "-0.375",      "1936.27",     "-1936.27",      "0.333333333333333",
                            "99.999999",  "123456789.123456",           "9007199254740991",
                            "9007199254740993",          "-9007199254740992",          "18446744073709551615",
                            "-18446744073709551615",     "9223372036854775807",        "4294967295",
                            "4294967296", "1e22",        "1e23",        "1e-22",         "1e-23",
                            "17976931348623157e-21",     "0.000001",    "999999999999999999",
                            "-0.0000001", "6.6",         "87.5",        "1844674407370955161.5",
                            "12345678901234567890123"};
    using M = Decimale::Modo;
    const M modi[] = {M::Vicino, M::Su, M::Giu, M::Tronca};
    const std::int64_t esponenti[] = {-8, -4, -2, -1, 0, 1, 3};
    // One written with forty zeros: multiplying by it keeps the value and lengthens the
    // coefficient. The comparison only means something as long as neither reading nor
    // multiplication strips those zeros; otherwise both sides would take the same path.
    const Decimale unoLungo = D(("1." + std::string(40, '0')).c_str());
    const auto lungo = [&](const Decimale &d) { return d * unoLungo; };
    for (const char *ta : valori) {
        const Decimale a = D(ta), la = lungo(a);
        EXPECT_EQ(a.TestoC(), la.TestoC()) << ta;
        const double x = a.ADouble(), lx = la.ADouble();
        // Compares the bytes because == holds 0.0 and -0.0 to be equal.
        EXPECT_EQ(std::memcmp(&x, &lx, sizeof x), 0) << ta << ": " << x << " / " << lx;
        // strtod is the outside reference, so the two paths cannot agree on a wrong double.
        // 9007199254740993 is 2^53 + 1, halfway between two doubles, and goes to the even one,
        // 9007199254740992; 1e22 is the last power of ten a double holds exactly.
        EXPECT_EQ(x, std::strtod(ta, nullptr)) << ta;
        for (const M m : modi)
            for (const std::int64_t e : esponenti)
                EXPECT_EQ(a.Arrotondato(e, m).TestoC(), la.Arrotondato(e, m).TestoC()) << ta << " at 10^" << e;
        // Each value is also a divisor here, so the list must not contain zero, which would throw.
        // Only the left operand is lengthened, so long and short coefficients meet in one
        // operation.
        for (const char *tb : valori) {
            const Decimale b = D(tb);
            EXPECT_EQ((a + b).TestoC(), (la + b).TestoC()) << ta << " + " << tb;
            EXPECT_EQ((a - b).TestoC(), (la - b).TestoC()) << ta << " - " << tb;
            // The text of a zero shows no minus, so a difference in sign, as in a - a, would pass
            // the comparison of texts; the sign is checked by itself.
            EXPECT_EQ((a - b).Negativo(), (la - b).Negativo()) << ta << " - " << tb;
            EXPECT_EQ(Confronta(a, b), Confronta(la, b)) << ta << " <> " << tb;
            for (const M m : modi)
                for (const std::int64_t e : esponenti) {
                    const Decimale q = a.Diviso(b, e, m), lq = la.Diviso(b, e, m);
                    EXPECT_EQ(q.TestoC(), lq.TestoC()) << ta << " / " << tb << " at 10^" << e;
                    // A small negative quotient can round to zero, where again only Negativo could
                    // tell the two results apart.
                    EXPECT_EQ(q.Negativo(), lq.Negativo()) << ta << " / " << tb << " at 10^" << e;
                }
        }
    }
    // Doubles as the till meets them, back and forth.
    for (const double v : {0.1, 0.7, 2.675, -2.675, 1.15, 93.9, 1936.27, 0.825, 1e15, 123456.78, 1e-7, -4.35}) {
        const Decimale d(v), ld = lungo(d);
        const double x = d.ADouble(), lx = ld.ADouble();
        EXPECT_EQ(std::memcmp(&x, &lx, sizeof x), 0) << v;
        // The usual round trip of an amount: from a double, rounded to cents, back to a double.
        EXPECT_EQ(d.Arrotondato(-2).ADouble(), ld.Arrotondato(-2).ADouble()) << v;
    }
    // A double is the decimal of its fifteen significant digits: short decimals, long ones, sums
    // with a binary rest, both ends of the range.
    std::vector<double> doppi = {0.0, -0.0, 5e-324, -2.2250738585072014e-308, 1.7976931348623157e308, 1e-300, 0.1,
                                 0.1 + 0.2, 1.0 / 3, -2.0 / 3, 123456789012345678.0, -9007199254740993.0, 100.0, 1e21,
                                 4.35, 999999999999999.0, 1e15, 1e15 - 1, 999999999999999.9, 1e-14, 0.99e-14,
                                 1.23456789012345e-10, 0.000000000000015, 1936.27, 1 / 1936.27, 4.35 * 1936.27};
    // The step of 7 gives 858 values of i, none of them zero, and each adds six doubles: short
    // decimals, products with a binary rest, repeating sevenths, very small and very large ones.
    for (int i = -3000; i <= 3000; i += 7) {
        doppi.push_back(i / 100.0);
        doppi.push_back(i * 0.001);
        doppi.push_back(i * 1.1);
        doppi.push_back(i / 7.0);
        doppi.push_back(i * 1e-13);
        doppi.push_back(i * 123456789.125);
    }
    for (const double v : doppi) {
        char testo[64];
        // One digit before the point and fourteen after make the fifteen that the constructor
        // keeps. The text needs a point, as in the C locale, because DaTestoC refuses a comma.
        std::snprintf(testo, sizeof testo, "%.14e", v);
        EXPECT_EQ(Decimale(v).TestoC(), D(testo).TestoC()) << testo;
        // For -0.0 the text keeps its minus, and the constructor and the reading must treat it
        // alike.
        EXPECT_EQ(Decimale(v).Negativo(), D(testo).Negativo()) << testo;
    }
}

TEST(Decimale, RefusesExponentsOutOfRange)
{
    // Out of range, reading returns nothing, while the constructor and arithmetic throw.
    EXPECT_FALSE(Decimale::DaTestoC("1e200000").has_value());
    EXPECT_THROW(Decimale(1, Decimale::EsponenteMassimo + 1), std::overflow_error);
    // The limit itself is still valid; multiplying adds the exponents, so the square reaches twice
    // the limit and throws.
    const Decimale grande(1, Decimale::EsponenteMassimo);
    EXPECT_THROW(grande * grande, std::overflow_error);
}

} // namespace
