// Compound discount strings and the VAT and discount arithmetic: the figures a till must give
// to the cent, decimal halves and binary noise included.
#include <gtest/gtest.h>

#include "common/Globali.h"
#include "pricing/QorendaUtil.h"
#include "ConOpzioneIva.h"

#include <QStringList>

using namespace QorendaUtil;

namespace {

// A null testo stands for two surcharges too long to write in the table; the test builds that
// string itself. When errore is true, atteso is the starting percentage.
struct CasoSconto {
    const char *testo;
    double iniziale;
    int decimali;
    double atteso;
    bool errore;
};

// GoogleTest uses this to print a failing case. The null testo needs a label of its own because a
// null char pointer must not be streamed.
std::ostream &operator<<(std::ostream &os, const CasoSconto &c)
{
    return os << '"' << (c.testo ? c.testo : "-1e200-1e200") << "\" from " << c.iniziale << " at " << c.decimali;
}

class CalcScontoCompTest : public testing::TestWithParam<CasoSconto> {};

TEST_P(CalcScontoCompTest, GivesEquivalentPercentage)
{
    const CasoSconto &c = GetParam();
    // Each half is -1 followed by 200 zeros. One such surcharge multiplies the price by about
    // 1e198, and two by about 1e396, which is beyond the largest double.
    const QString enorme = QStringLiteral("-1") + QString(200, u'0');
    const QString testo = c.testo ? QString::fromUtf8(c.testo) : enorme + enorme;
    // The flag starts as the opposite of what is expected, so the function has to write it on
    // success as well as on failure.
    bool errore = !c.errore;
    const double p = CalcScontoComp(testo, &errore, c.iniziale, c.decimali);
    EXPECT_DOUBLE_EQ(p, c.atteso);
    EXPECT_EQ(errore, c.errore);
}

// Each step applies to what the previous ones left, and a minus is a surcharge. For 10+5-2, 100
// becomes 90, then 85.5, then 87.21, which is 12.79 off. A starting 20 followed by 10 leaves 80,
// then 72, hence 28. The comma is the decimal sign and a point is refused; a trailing plus is
// accepted. With -999 decimals the result is not rounded, so 33,3333333 keeps its seven decimals.
INSTANTIATE_TEST_SUITE_P(
    Sconti, CalcScontoCompTest,
    testing::Values(
        CasoSconto{"", 0, 6, 0, false}, CasoSconto{"   ", 0, 6, 0, false},
        CasoSconto{"10", 0, 6, 10, false}, CasoSconto{"10+5", 0, 6, 14.5, false},
        CasoSconto{"10+5-2", 0, 6, 12.79, false}, CasoSconto{"10+10+10", 0, 6, 27.1, false},
        CasoSconto{"50+50", 0, 6, 75, false}, CasoSconto{"33+33", 0, 6, 55.11, false},
        CasoSconto{"-10", 0, 6, -10, false}, CasoSconto{"+10", 0, 6, 10, false},
        CasoSconto{"10+", 0, 6, 10, false}, CasoSconto{"100", 0, 6, 100, false},
        CasoSconto{"100+10", 0, 6, 100, false}, CasoSconto{"2,5", 0, 6, 2.5, false},
        CasoSconto{"10,", 0, 6, 10, false}, CasoSconto{"10 + 5", 0, 6, 14.5, false},
        CasoSconto{" 10 - 2 ", 0, 6, 8.2, false}, CasoSconto{"-150", 0, 6, -150, false},
        // a decimal half rounds up, binary representation notwithstanding
        CasoSconto{"12,3456785", 0, 6, 12.345679, false},
        CasoSconto{"33,333", 0, 2, 33.33, false},
        CasoSconto{"10", 20, 6, 28, false},
        CasoSconto{"10+5-2", 0, -999, 12.79, false},
        CasoSconto{"33,3333333", 0, -999, 33.3333333, false},
        // malformed: the starting percentage comes back unrounded with the error flag
        CasoSconto{"10++5", 0, 6, 0, true}, CasoSconto{"10+-5", 0, 6, 0, true},
        CasoSconto{"10-+5", 0, 6, 0, true}, CasoSconto{"10--5", 0, 6, 0, true},
        CasoSconto{"10 - -5", 0, 6, 0, true}, CasoSconto{"10a", 0, 6, 0, true},
        CasoSconto{"10%", 0, 6, 0, true}, CasoSconto{"10?5", 0, 6, 0, true},
        CasoSconto{"10*5", 0, 6, 0, true}, CasoSconto{"10[5", 0, 6, 0, true},
        CasoSconto{"10.5", 0, 6, 0, true}, CasoSconto{"abc", 0, 6, 0, true},
        CasoSconto{"10++5", 20.1234567, 2, 20.1234567, true},
        // a step above 100 would turn the price negative: refused like a malformed string
        CasoSconto{"150", 0, 6, 0, true}, CasoSconto{"10+100,5", 0, 6, 0, true},
        CasoSconto{"+101", 5, 6, 5, true},
        // two huge surcharges overflow the arithmetic
        CasoSconto{nullptr, 3, 6, 3, true}));


// Without a flag the caller sees only the starting percentage, here 7, and cannot tell a refusal
// from a result. With the last arguments left out, the calculation starts from zero.
TEST(CalcScontoComp, ErrorFlagMayBeLeftOut)
{
    EXPECT_DOUBLE_EQ(CalcScontoComp(QStringLiteral("10++5"), nullptr, 7, 6), 7);
    EXPECT_DOUBLE_EQ(CalcScontoComp(QStringLiteral("10+5")), 14.5);
}

TEST(ControllaScontoComp, JudgesTheStringAlone)
{
    // Each step is judged by itself: 5+100,01 fails because of its second step, while -250 passes
    // because the limit of 100 does not hold for surcharges. A lone minus and a step that begins
    // with a comma are accepted, but two commas in one number are not.
    const struct {
        const char *testo;
        bool valido;
    } casi[] = {
        {"", true},       {"10 + 5", true}, {"+10", true},   {"10+", true},    {"1,2,3", false},
        {"10+,5", true},  {"-", true},      {"100", true},   {"-250", true},   {"10++5", false},
        {"10 + + 5", false}, {"10a", false}, {"10/5", false}, {"150", false},  {"5+100,01", false},
    };
    for (const auto &c : casi)
        EXPECT_EQ(ControllaScontoComp(QString::fromUtf8(c.testo)), c.valido) << c.testo;
}

TEST(UnisciSconti, JoinsFieldsIntoOneString)
{
    // Fields are trimmed, and those that are empty or exactly 0 are dropped; 0,0 is a different
    // text and stays. A plus is put in only between fields and only where the next one has no
    // sign, so 10 and -2 give 10-2, and 5 and +3 give 5+3.
    const struct {
        QStringList campi;
        const char *atteso;
    } casi[] = {
        {{QStringLiteral(" 10 "), QString(), QStringLiteral("0"), QStringLiteral("5")}, "10+5"},
        {{QStringLiteral("10"), QStringLiteral("-2")}, "10-2"},
        {{QStringLiteral("-3"), QStringLiteral("4")}, "-3+4"},
        {{QStringLiteral("5"), QStringLiteral("+3")}, "5+3"},
        {{QString(), QStringLiteral("0"), QStringLiteral("   ")}, ""},
        {{QStringLiteral("0,0"), QStringLiteral("5")}, "0,0+5"},
        {{QStringLiteral("10+5"), QStringLiteral("2")}, "10+5+2"},
        {{}, ""},
    };
    for (const auto &c : casi)
        EXPECT_EQ(UnisciSconti(c.campi), QString::fromUtf8(c.atteso)) << c.campi.join(u'|').toStdString();
}

// Shared by the three VAT tests, where atteso is the VAT, the gross or the net according to the
// function called. Zero decimals is the case of amounts in Lire.
struct CasoIva {
    const char *opzione;
    double importo;
    double aliquota;
    int decimali;
    double atteso;
};

TEST(CalcImportoIva, RoundsByOptionAndSign)
{
    // The VAT on 8.20 at 22 % is 1.804: option A rounds to the nearest, 1.80, while S goes up to
    // 1.81. Negative amounts move away from zero in the same way, so S gives -1.81. The VAT on
    // 26.75 at 10 % is 2.675, a decimal half, and becomes 2.68.
    const CasoIva casi[] = {
        {"A", 8.20, 22, 2, 1.80},   {"S", 8.20, 22, 2, 1.81},   {"A", -8.20, 22, 2, -1.80},
        {"S", -8.20, 22, 2, -1.81}, {"A", 503, 20, 0, 101},     {"A", -503, 20, 0, -101},
        {"S", 503, 20, 0, 101},     {"S", -503, 20, 0, -101},   {"A", 1000, 22, 1, 220},
        {"A", 26.75, 10, 2, 2.68},  {"A", -26.75, 10, 2, -2.68},
        // an exact product must not gain a cent from binary noise (32.2 × 15 / 100)
        {"S", 32.20, 15, 2, 4.83},  {"S", 64.40, 15, 2, 9.66},  {"A", 0, 22, 2, 0},
        {"S", 0, 22, 2, 0},
    };
    for (const CasoIva &c : casi) {
        // The rounding option is not an argument of the function. It is put in force through opz,
        // which therefore has to live until the call is done.
        ConOpzioneIva opz(c.opzione);
        EXPECT_DOUBLE_EQ(CalcImportoIva(c.importo, c.aliquota, c.decimali), c.atteso)
            << c.opzione << ' ' << c.importo << " at " << c.aliquota << '%';
    }
}

TEST(AggiungiIva, AddsVatToTheRoundedAmount)
{
    // The amount is rounded first and its VAT added after: 10.456 becomes 10.46, plus 2.30 makes
    // 12.76. At rate zero the amount comes back as it was, with its third decimal.
    const CasoIva casi[] = {
        {"A", 10, 22, 2, 12.20},     {"A", 10.456, 0, 2, 10.456}, {"A", 10.456, 22, 2, 12.76},
        {"S", 8.20, 22, 2, 10.01},   {"A", 503, 20, 0, 604},      {"A", -10, 22, 2, -12.20},
    };
    for (const CasoIva &c : casi) {
        ConOpzioneIva opz(c.opzione);
        EXPECT_DOUBLE_EQ(AggiungiIva(c.importo, c.aliquota, c.decimali), c.atteso)
            << c.opzione << ' ' << c.importo << " at " << c.aliquota << '%';
    }
}

TEST(ScorporaIva, NetNeverGivesBackMoreThanTheAmount)
{
    // With option A, 0.20 at 21 % gives 0.165, rounded to 0.17; but 0.17 plus 0.04 of VAT is 0.21,
    // more than the amount, so the net drops to 0.16. Option S cuts instead: 100 at 22 % is 81.967
    // and gives 81.96. The Lire case of 601 at 20 % is 500.83 and gives 500 under both options.
    const CasoIva casi[] = {
        {"A", 12.20, 22, 2, 10.00},  {"A", 0.20, 21, 2, 0.16},  {"A", 100, 22, 2, 81.97},
        {"S", 100, 22, 2, 81.96},    {"S", 12.20, 22, 2, 10.00}, {"A", 601, 20, 0, 500},
        {"S", 601, 20, 0, 500},      {"A", 10.456, 0, 2, 10.456}, {"S", 10.456, 0, 0, 10.456},
        // cutting an exact net must not lose a cent to binary noise (1.14 × 100 / 120)
        {"S", 1.14, 20, 2, 0.95},    {"S", 4.27, 22, 2, 3.50},    {"A", 1.14, 20, 2, 0.95},
    };
    for (const CasoIva &c : casi) {
        ConOpzioneIva opz(c.opzione);
        EXPECT_DOUBLE_EQ(ScorporaIva(c.importo, c.aliquota, c.decimali), c.atteso)
            << c.opzione << ' ' << c.importo << " at " << c.aliquota << '%';
    }
}

TEST(ScontoArithmetic, AppliesAndRemovesPercentages)
{
    const struct {
        const char *nome;
        // A function pointer carries no default arguments, so every case states all four.
        double (*f)(double, double, int, bool);
        double valore, sconto;
        int decimali;
        bool arrotonda;
        // Without the rounding flag the results still stop at eight decimals: 1 less 33.333333333
        // % is 0.66666667, and 1 / 0.97 is 1.03092784. Removing 100 % would divide by zero, so the
        // amount itself comes back, rounded only if asked.
        double atteso;
    } casi[] = {
        {"ApplicaSconto", ApplicaSconto, 12.345, 10, 2, true, 11.11},
        {"ApplicaSconto", ApplicaSconto, 12.345, 10, 2, false, 11.1105},
        {"ApplicaSconto", ApplicaSconto, 10.05, 50, 2, true, 5.03},
        {"ApplicaSconto", ApplicaSconto, 100, -10, 2, true, 110},
        {"ApplicaSconto", ApplicaSconto, 100, 100, 2, true, 0},
        {"ApplicaSconto", ApplicaSconto, 1, 33.333333333, 2, false, 0.66666667},
        {"TogliSconto", TogliSconto, 90, 10, 2, true, 100},
        {"TogliSconto", TogliSconto, 90, 10, 2, false, 100},
        {"TogliSconto", TogliSconto, 1, 3, 2, false, 1.03092784},
        {"TogliSconto", TogliSconto, 1, 3, 2, true, 1.03},
        // a 100% discount cannot be removed
        {"TogliSconto", TogliSconto, 90.123, 100, 2, false, 90.123},
        {"TogliSconto", TogliSconto, 90.125, 100, 2, true, 90.13},
    };
    for (const auto &c : casi)
        EXPECT_DOUBLE_EQ(c.f(c.valore, c.sconto, c.decimali, c.arrotonda), c.atteso)
            << c.nome << ' ' << c.valore << ' ' << c.sconto << '%' << (c.arrotonda ? " rounded" : "");
}

// These forms take the rounding flag before the decimals, the reverse of ApplicaSconto and
// TogliSconto. Since bool and int convert to each other silently, swapped arguments would compile
// and give wrong figures.
TEST(ScontoArithmetic, ArgumentOrderOfTheLineWindowForms)
{
    EXPECT_DOUBLE_EQ(ImportoScontato(100, 10, false, 0), 90);
    EXPECT_DOUBLE_EQ(ImportoScontato(12.345, 10, true, 2), 11.11);
    EXPECT_DOUBLE_EQ(ImportoLordo(90, 10, false, 0), 100);
    EXPECT_DOUBLE_EQ(ImportoLordo(33.333, 100, true, 2), 33.33);
    EXPECT_EQ(DecimaliVar(QVariant(12.3456), 3), 3);
}

} // namespace
