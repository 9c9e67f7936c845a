/*
 * Checks the plain functions of FunzGen, those that round, format, read typed text, build SQL
 * literals and take strings apart, by comparing each result with a literal answer or with an
 * independent calculation. Rounding and number formatting run from parameter tables through a
 * fixture, while the other tests loop over local tables and print the failing input. Decimale
 * serves as the yardstick for the quick rounding, and the C library's strtod for plain number
 * texts. The tests need no order among themselves; the one that switches the process to an Italian
 * locale puts the locale and the environment back, since the rest of the program shares them.
 */
#include "platform/errori/ErroreRT.h"
#include "platform/testo/Decimale.h"
#include "platform/testo/FunzGen.h"
#include "platform/testo/Variante.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QLineEdit>

#include <bit>
#include <clocale>
#include <cstdint>
#include <iomanip>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// One rounding case. The step is passo times ten to the esponente, so passo 5 with esponente -2
// rounds to multiples of 0.05.
struct CasoArrotonda {
    double valore;
    // "A" goes to the nearest step, "S" towards plus infinity, "I" towards minus infinity and "T"
    // towards zero. The sign matters: -2.671 at two decimals gives -2.67 with "S" but -2.68 with
    // "I". A small letter counts as its capital.
    const char *modo;
    double passo;
    int esponente;
    double atteso;
};

// Empty on purpose: it only ties the parameter type to the suite. Its cases run under the name
// Casi/Arrotonda, apart from the plain tests of suite Arrotonda below, which do not use this
// fixture.
class Arrotonda : public testing::TestWithParam<CasoArrotonda> {};

TEST_P(Arrotonda, DaIlMultiploAtteso)
{
    const auto &c = GetParam();
    // Exact equality: the result must be the double nearest to the decimal answer.
    EXPECT_EQ(FunzGen::Arrotonda(c.valore, QString::fromUtf8(c.modo), c.passo, c.esponente), c.atteso)
        << c.valore << " " << c.modo << " " << c.passo << "e" << c.esponente;
}

// Binary noise must not count as a remainder: 1.1 * 3 is slightly above 3.3 as a double, yet "S"
// has to give 3.3 and not 3.31. A true remainder does count, however small, so 1e-30 goes up to
// 0.01. The lowest int is among the exponents because it has no positive counterpart in an int, so
// code that simply negates the exponent would overflow.
INSTANTIATE_TEST_SUITE_P(
    Casi, Arrotonda,
    testing::Values(
        // decimal input rounds as written, halves away from zero
        CasoArrotonda{2.675, "A", 1, -2, 2.68}, CasoArrotonda{1.005, "A", 1, -2, 1.01},
        CasoArrotonda{-2.675, "A", 1, -2, -2.68}, CasoArrotonda{2.5, "A", 1, 0, 3},
        CasoArrotonda{-2.5, "A", 1, 0, -3}, CasoArrotonda{2.4999, "A", 1, 0, 2},
        CasoArrotonda{1936.27, "A", 1, 0, 1936}, CasoArrotonda{1250, "A", 1, 2, 1300},
        CasoArrotonda{8.2 * 22 / 100, "A", 1, -2, 1.80}, CasoArrotonda{0.0, "A", 1, -2, 0.0},
        // upward, downward, cut; a value already on the step never moves
        CasoArrotonda{8.2 * 22 / 100, "S", 1, -2, 1.81}, CasoArrotonda{2.671, "S", 1, -2, 2.68},
        CasoArrotonda{-2.671, "S", 1, -2, -2.67}, CasoArrotonda{2.68, "S", 1, -2, 2.68},
        CasoArrotonda{1.1 * 3, "S", 1, -2, 3.3}, CasoArrotonda{2.679, "I", 1, -2, 2.67},
        CasoArrotonda{-2.671, "I", 1, -2, -2.68}, CasoArrotonda{2.679, "T", 1, -2, 2.67},
        CasoArrotonda{-2.679, "T", 1, -2, -2.67}, CasoArrotonda{1e-30, "S", 1, -2, 0.01},
        CasoArrotonda{3.2, "s", 1, 0, 4},
        // steps 5 and 10
        CasoArrotonda{12.5, "A", 5, 0, 15}, CasoArrotonda{12.4, "A", 5, 0, 10},
        CasoArrotonda{0.125, "A", 5, -2, 0.15}, CasoArrotonda{0.12, "A", 5, -2, 0.10},
        CasoArrotonda{11, "S", 5, 0, 15}, CasoArrotonda{1234, "A", 10, 0, 1230},
        CasoArrotonda{1235, "A", 10, 0, 1240}, CasoArrotonda{1231, "S", 10, 0, 1240},
        CasoArrotonda{-1231, "I", 10, 0, -1240},
        // far beyond the step's precision the value is kept
        CasoArrotonda{1e20, "A", 1, -2, 1e20},
        // extreme exponents: every figure kept, or a unit beyond any double
        CasoArrotonda{2.675, "A", 1, std::numeric_limits<int>::min(), 2.675},
        CasoArrotonda{2.675, "A", 3, std::numeric_limits<int>::min(), 2.675},
        CasoArrotonda{2.675, "A", 1, std::numeric_limits<int>::max(), 0},
        CasoArrotonda{-2.675, "T", 7, std::numeric_limits<int>::max(), 0},
        CasoArrotonda{1e300, "A", 1e300, -300, 1e300}, CasoArrotonda{1.5e-300, "A", 1, -300, 2e-300}));

// Values already exact at the requested decimals take a short way: every value, decimals and
// mode must give bit for bit what the decimal rounding gives (sign of zero included).
TEST(Arrotonda, ComeIlCalcoloDecimaleSuValoriGiaEsatti)
{
    // The list mixes values already on a step, halves, results with binary noise, both zeros and
    // sizes around 1e15, where a double runs out of decimals. Some literals cannot be held as
    // written: 9007199254740993 is stored as 9007199254740992.
    const double valori[] = {12,      -12,      12.5,   -12.5,   0.5,    -0.5,   2.675,  -2.675, 0.125,
                             -0.125,  1.005,    0.01,   -0.01,   0.1,    0.3,    0.1 + 0.2, 1.1 * 3, 19363,
                             9682.5,  -9682.5,  1e-20,  -1e-20,  0.0,    -0.0,   123456789012.34, -123456789012.34,
                             999999999999999.0, -999999999999999.0, 99999999999999.9, 1e15, 1e16, 9007199254740993.0,
                             4503599627370497.5, 0.30000000000000004, 2.5e-8, 1234.5678, 1e15 - 0.5, 5e-16};
    // Each count of decimals is passed below as a negative exponent, so 2 means a step of 0.01.
    const int decimali[] = {0, 1, 2, 3, 5, 8, 15};
    const char *modi[] = {"A", "S", "I", "T"};
    for (double v : valori)
        for (int d : decimali)
            for (const char *m : modi) {
                // The reference: the same step, exponent and mode, worked out wholly in Decimale
                // before the result becomes a double.
                const double lungo =
                    Decimale(v).Arrotondato(Decimale(1), -d, Decimale::ModoDaLettera(QString::fromUtf8(m))).ADouble();
                const double breve = FunzGen::Arrotonda(v, QString::fromUtf8(m), 1, -d);
                // The bits are compared because == holds 0.0 and -0.0 to be equal and would let a
                // lost sign through.
                EXPECT_EQ(std::bit_cast<std::uint64_t>(breve), std::bit_cast<std::uint64_t>(lungo))
                    << std::setprecision(17) << v << " a " << d << " decimali, modo " << m << ": " << breve
                    << " invece di " << lungo;
            }
}

// Here the answers are written out, so a mistake shared by the short way and Decimale, which the
// comparison above cannot see, still shows. The same value appears on both sides of the limit:
// 0.125 stays as it is at three decimals and becomes 0.13 at two.
TEST(Arrotonda, ValoriGiaEsattiRestanoTali)
{
    struct Caso {
        double valore;
        int decimali;
        double atteso;
    } casi[] = {{14, 2, 14}, {-14, 2, -14}, {12.5, 1, 12.5}, {12.5, 0, 13}, {-12.5, 0, -13}, {0.125, 2, 0.13},
                {-0.125, 2, -0.13}, {0.125, 3, 0.125}, {19363, 0, 19363}, {0.1 + 0.2, 2, 0.3},
                {123456789012.34, 2, 123456789012.34}, {123456789012.345, 2, 123456789012.35}};
    for (const Caso &c : casi)
        EXPECT_EQ(FunzGen::Arrotonda(c.valore, QStringLiteral("A"), 1, -c.decimali), c.atteso)
            << c.valore << " a " << c.decimali;
}

// One formatting case; its fields are handed to FormatoNumero in this order, except that the two
// arguments before segnoDec are left empty.
struct CasoFormato {
    QVariant valore;
    // Two figures ask for fixed and then optional decimals: 22 gives the mask "#,##0.00##", so 1.2
    // is shown as "1,20" and 1.23456 as "1,2346".
    int decimali;
    // The sign that fills the decimals: "0" keeps trailing zeros and "#" drops them, so 12.5 at
    // three decimals with "#" is "12,5". Left invalid, segnoDec fills them instead, as in
    // "#,###.^^".
    QVariant riempi;
    // When true the answer is the mask itself and the value does not show in it.
    bool maschera;
    // The whole part of the mask. A "^" at its end gives way to the fill sign: "#,##^" with "#"
    // becomes "#,###".
    const char *modello;
    const char *segnoDec;
    const char *atteso;
};

class FormatoNumero : public testing::TestWithParam<CasoFormato> {};

TEST_P(FormatoNumero, DaIlTestoAtteso)
{
    const auto &c = GetParam();
    EXPECT_EQ(FunzGen::FormatoNumero(c.valore, c.decimali, c.riempi, c.maschera, QString::fromUtf8(c.modello),
                                     QVariant(), QString(), QString::fromUtf8(c.segnoDec)),
              QString::fromUtf8(c.atteso))
        << c.valore.toString().toStdString() << " / " << c.modello;
}

INSTANTIATE_TEST_SUITE_P(
    Casi, FormatoNumero,
    testing::Values(
        CasoFormato{1234.5, 2, {}, false, "#,##0", "^", "1.234,50"},
        CasoFormato{0, 22, "0", true, "#,##0", "^", "#,##0.00##"},
        CasoFormato{0, 2, "#", true, "#,##0", "^", "#,##0.##"},
        CasoFormato{1.23456, 22, "0", false, "#,##0", "^", "1,2346"},
        CasoFormato{1.2, 22, "0", false, "#,##0", "^", "1,20"},
        CasoFormato{1234.5, 2, {}, false, "#,###", "^", "1.234,50"},
        CasoFormato{-1234567.891, 2, {}, false, "#,##0", "^", "-1.234.567,89"},
        CasoFormato{2.675, 2, {}, false, "#,##0", "0", "2,68"},
        CasoFormato{2.5, 0, {}, false, "#,##0", "^", "3"},
        CasoFormato{-2.5, 0, {}, false, "#,##0", "^", "-3"},
        CasoFormato{1234.5, 0, {}, false, "#", "^", "1235"},
        CasoFormato{0, 2, {}, false, "#,###", "^", ""},
        CasoFormato{0, 2, QString("0"), false, "#,##0", "^", "0,00"},
        CasoFormato{0.5, 2, {}, false, "#,###", "^", "0,50"},
        CasoFormato{-0.001, 2, {}, false, "#,##0", "^", "0,00"},
        CasoFormato{12.5, 3, QString("#"), false, "#,###", "^", "12,5"},
        CasoFormato{12.0, 3, QString("#"), false, "#,###", "^", "12"},
        CasoFormato{QString("1.234,5"), 1, {}, false, "#,##0", "^", "1.234,5"},
        CasoFormato{QString(""), 2, {}, false, "#,##0", "^", ""},
        CasoFormato{Variante::Null(), 2, {}, false, "#,##0", "^", ""},
        // beyond 64 bits: shown exactly, never wrapped
        CasoFormato{1.1e23, 1, {}, false, "#,##0", "^", "110.000.000.000.000.000.000.000,0"},
        CasoFormato{1e17, 6, {}, false, "#,##0", "^", "100.000.000.000.000.000,000000"},
        CasoFormato{-1e30, 0, {}, false, "#", "^", "-1000000000000000000000000000000"},
        CasoFormato{QVariant(qulonglong(18446744073709551615ULL)), 0, {}, false, "#,##0", "^",
                    "18.446.744.073.709.551.615"},
        CasoFormato{QString("2,675"), 2, {}, false, "#,##0", "^", "2,68"},
        // thousands at every length, optional decimals, signs, what rounds to zero
        CasoFormato{1, 0, {}, false, "#,###", "^", "1"},
        CasoFormato{12, 0, {}, false, "#,###", "^", "12"},
        CasoFormato{123, 0, {}, false, "#,###", "^", "123"},
        CasoFormato{1234, 0, {}, false, "#,###", "^", "1.234"},
        CasoFormato{12345, 0, {}, false, "#,###", "^", "12.345"},
        CasoFormato{-123456, 0, {}, false, "#,###", "^", "-123.456"},
        CasoFormato{1234567.5, 3, QString("#"), false, "#,###", "^", "1.234.567,5"},
        CasoFormato{100.1, 2, QString("#"), false, "#,###", "^", "100,1"},
        CasoFormato{1.05, 4, QString("#"), false, "#,###", "^", "1,05"},
        CasoFormato{-0.5, 2, {}, false, "#,###", "^", "-0,50"},
        CasoFormato{0.004, 2, {}, false, "#,###", "^", ""},
        CasoFormato{-0.004, 2, QString("0"), false, "#,##^", "^", "0,00"},
        CasoFormato{7, 2, {}, false, "#", "0", "7,00"},
        CasoFormato{1234.5, 2, {}, false, "", "^", "1.234,50"},
        CasoFormato{0.125, 2, QString("#"), false, "#,##^", "^", "0,13"},
        CasoFormato{-9.999, 2, {}, false, "#,###", "^", "-10,00"},
        // the masks themselves
        CasoFormato{0, 2, {}, true, "#,###", "^", "#,###.^^"},
        CasoFormato{0, 3, QString("#"), true, "#,##^", "^", "#,###.###"},
        CasoFormato{0, 2, QString("0"), true, "#,##0", "^", "#,##0.00"},
        CasoFormato{0, 0, {}, true, "#,##0", "^", "#,##0"}));

TEST(FunzGenConti, FormeMostrataEDiModifica)
{
    // An account is shown as two characters, two characters and the rest, joined by hyphens. A
    // short one gets no trailing hyphen, and one that already has its hyphens comes out the same,
    // so formatting twice does no harm.
    struct {
        QVariant valore;
        const char *mostrato;
    } casi[] = {{QString("0102000123"), "01-02-000123"},
                {QString("01-02-000123"), "01-02-000123"},
                {QString("0102"), "01-02"},
                {QString(""), ""}};
    for (const auto &c : casi) {
        EXPECT_EQ(FunzGen::FormattaConto(c.valore, "Conto"), QString::fromUtf8(c.mostrato));
        // The mask name is matched without regard to case.
        EXPECT_EQ(FunzGen::FormattaConto(c.valore, "conto"), QString::fromUtf8(c.mostrato));
    }
    // Reading back removes the hyphens, which returns the first case above to its stored form.
    EXPECT_EQ(FunzGen::LeggiConto(QString("01-02-000123")), "0102000123");
    // Any other mask text formats a number: 1234.5 shows one decimal although the mask has room
    // for six.
    EXPECT_EQ(FunzGen::FormattaConto(1234.5, "#,###.^^^^^^"), "1.234,5");
    QLineEdit campo("12-34-567");
    EXPECT_EQ(FunzGen::LeggiConto(&campo, "Conto"), "1234567");
}

// A comma is the decimal sign, and two of them make the text unreadable. A lone dot is read by
// what surrounds it: "1.234" is a thousands group and gives 1234, while "12.5" and "0.125" are
// decimals. Blanks are accepted around the number and after its sign but not between digits.
// Unreadable text gives 0, and so does "1e400", which would otherwise become infinity.
TEST(FunzGenConversioni, NumeriDaTesto)
{
    struct {
        QVariant v;
        double atteso;
    } casi[] = {{QString("1.234,56"), 1234.56}, {QString("12,5"), 12.5},     {QString("12.5"), 12.5},
                {QString("1.234"), 1234},       {QString("0.125"), 0.125},  {QString("1.234.567"), 1234567},
                {QString(" -3 "), -3},          {QString("1e3"), 1000},     {QString("abc"), 0},
                {QString("12abc"), 0},          {QString("1,2,3"), 0},      {QString(""), 0},
                {QString("-"), 0},              {Variante::Null(), 0},      {QVariant(), 0},
                {QVariant(2.5), 2.5},           {QVariant(qlonglong(7)), 7}, {QString("1e400"), 0},
                {QString("+7"), 7},             {QString("-0012"), -12},    {QString("2,50"), 2.5},
                {QString("-,5"), -0.5},         {QString(",25"), 0.25},     {QString("5,"), 5},
                {QString("+,"), 0},             {QString(","), 0},          {QString("+"), 0},
                {QString("7-"), 0},             {QString("1,5x"), 0},       {QString("--1"), 0},
                {QString("+ 5"), 5},            {QString("- 2,5"), -2.5},   {QString("1 2"), 0},
                {QString("2,5e1"), 25},         {QString("0012,500"), 12.5}};
    for (const auto &c : casi)
        EXPECT_EQ(FunzGen::ANumero(c.v), c.atteso) << c.v.toString().toStdString();
}

TEST(FunzGenConversioni, NumeriSempliciComeLiLeggeStrtod)
{
    // Plain texts read as their C form reads: every count of digits and decimals around fifteen
    // significant ones, leading and trailing zeros, halves of the last binary digit, signs.
    std::vector<std::string> cifre = {"0", "7", "10", "25", "1936", "2675", "999999999999999", "1000000000000000",
                                      "123456789012345", "1234567890123456", "9007199254740993", "4503599627370497",
                                      "00000000000000000001", "100000000000000000000000", "33333333333333333333"};
    // Runs of one to seventeen nines cross the fifteen digits that a double is sure to keep.
    for (int n = 1; n <= 17; ++n)
        cifre.push_back(std::string(static_cast<size_t>(n), '9'));
    // The comma takes each place from before the first digit to after the last; the final round,
    // at size plus one, leaves the text without a comma.
    for (const std::string &c : cifre)
        for (size_t virgola = 0; virgola <= c.size() + 1; ++virgola)
            for (const char *segno : {"", "-", "+"}) {
                // Two spellings of one number: with "-", "25" and the comma at 1 they become
                // "-2,5" for ANumero and "-2.5" for strtod.
                std::string testo = segno + c, testoC = segno + c;
                if (virgola <= c.size()) {
                    testo.insert(std::strlen(segno) + virgola, 1, ',');
                    testoC.insert(std::strlen(segno) + virgola, 1, '.');
                    // With the comma in front, the C spelling gets a zero before the point, so
                    // ",25" is compared with "0.25".
                    if (virgola == 0)
                        testoC.insert(std::strlen(segno), 1, '0');
                }
                // strtod follows the locale in force, so this reference needs the point as the
                // decimal sign.
                const double atteso = std::strtod(testoC.c_str(), nullptr);
                const double letto = FunzGen::ANumero(QString::fromStdString(" " + testo + " "));
                // Compared byte by byte so that "-0" has to give a negative zero, as strtod does.
                EXPECT_EQ(std::memcmp(&atteso, &letto, sizeof atteso), 0) << testo << ": " << letto << " / " << atteso;
            }
}

TEST(FunzGenConversioni, NumeriDaTestoConLaLinguaDelSistemaItaliana)
{
    // At an Italian till the C library's decimal sign is a comma (Qt takes the system's locale at
    // start): numbers read from text must not change. The locale is built in a temporary folder.
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    const QString lingua = cartella.filePath(QStringLiteral("it_IT.UTF-8"));
    // The exit status is not looked at. The file tested next tells whether the locale was really
    // built, which also covers a machine without localedef.
    QProcess::execute(QStringLiteral("localedef"),
                      {QStringLiteral("-c"), QStringLiteral("-i"), QStringLiteral("it_IT"), QStringLiteral("-f"),
                       QStringLiteral("UTF-8"), lingua});
    // Without the locale there is nothing to prove here, so the test is skipped and does not fail.
    if (!QFileInfo::exists(lingua + QStringLiteral("/LC_NUMERIC")))
        GTEST_SKIP() << "la lingua italiana non si puo' costruire su questa macchina";
    // Read before it is overwritten, because the end of the test puts it back.
    const QByteArray percorsoPrima = qgetenv("LOCPATH");
    // The C library looks for locales in this folder, so it has to be set before setlocale asks
    // for the Italian one by its folder name.
    qputenv("LOCPATH", QFile::encodeName(cartella.path()));
    // Copied into a string because a later call of setlocale may overwrite the text its pointer
    // refers to.
    const std::string prima = setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(setlocale(LC_NUMERIC, "it_IT.UTF-8"), nullptr);
    // Proves that the comma is really in force; otherwise the cases below would pass without
    // testing anything.
    EXPECT_STREQ(localeconv()->decimal_point, ",");
    // The texts take different ways to a double: short, with an exponent, with more than fifteen
    // digits, and out of range. A reading that handed "2.5" to strtod under this locale would stop
    // at the point and give 2.
    struct {
        const char *testo;
        double atteso;
    } casi[] = {{"1.234,56", 1234.56},
                {"0.125", 0.125},
                {"2,5e1", 25},
                {"0,12345678901234567", 0.12345678901234567},
                {"-98.765.432,123456789012", -98765432.123456789012},
                {"1e400", 0}};
    for (const auto &c : casi)
        EXPECT_EQ(FunzGen::ANumero(QString::fromLatin1(c.testo)), c.atteso) << c.testo;
    // A value of thirty digits becomes a double through its text.
    EXPECT_EQ(Decimale(1).Diviso(Decimale(3), -30).ADouble(), 1.0 / 3);
    // The locale belongs to the whole process, so without this the tests that run later would read
    // and print numbers with a comma.
    setlocale(LC_NUMERIC, prima.c_str());
    // A null value means that the variable was not set, which is not the same as set but empty, so
    // it is removed.
    if (percorsoPrima.isNull())
        qunsetenv("LOCPATH");
    else
        qputenv("LOCPATH", percorsoPrima);
}

// Halves go to the even neighbour: 12,5 gives 12 and 13,5 gives 14. AIntero is held to the 16-bit
// range and ALong to the 32-bit one even where long is wider, so 3000000000 gives 32767 and
// 2147483647 and never wraps.
TEST(FunzGenConversioni, InteriArrotondatiETenutiNelTipo)
{
    struct {
        QVariant v;
        int intero;
        long lungo;
    } casi[] = {{QString("12,5"), 12, 12},         {QString("13,5"), 14, 14},
                {QString("99999"), 32767, 99999}, {QString("-99999"), -32768, -99999},
                {QString("3000000000"), 32767, 2147483647},
                {QString(""), 0, 0},              {QString("x"), 0, 0},
                {QString("7"), 7, 7},             {QVariant(-2.5), -2, -2}};
    for (const auto &c : casi) {
        EXPECT_EQ(FunzGen::AIntero(c.v), c.intero) << c.v.toString().toStdString();
        EXPECT_EQ(FunzGen::ALong(c.v), c.lungo) << c.v.toString().toStdString();
    }
}

TEST(FunzGenConversioni, ValutaInDecimiDiMillesimo)
{
    // A Valuta is a whole number of ten-thousandths: 2,67555 is 26755.5 of them and rounds to
    // 26756. Noise in a double is dropped first, so 0.1 + 0.2 is exactly 3000.
    struct {
        QVariant v;
        FunzGen::Valuta atteso;
    } casi[] = {{QString("2,67555"), 26756}, {1.005, 10050},   {-2.675, -26750},
                {0.1 + 0.2, 3000},           {QString(""), 0}, {QString("x"), 0},
                {QString("1.234,5"), 12345000}};
    for (const auto &c : casi)
        EXPECT_EQ(FunzGen::AValuta(c.v), c.atteso) << c.v.toString().toStdString();
    EXPECT_EQ(FunzGen::DaValuta(-26750), -2.675);
}

// The second text lies just below half a unit, but its nearest double is the same as that of
// 0,00005. AValuta must therefore round from the digits, giving 0, and not from what ANumero
// returns, which would give 1. An exact half goes away from zero, hence -1 for -0,00005.
TEST(FunzGenConversioni, ValutaEANumeroLeggonoLoStessoTesto)
{
    // The lower bound used below is minus this value, one above the lowest number the type can
    // hold.
    constexpr FunzGen::Valuta massimo = std::numeric_limits<FunzGen::Valuta>::max();
    struct {
        QVariant v;
        FunzGen::Valuta valuta;
        double numero;
    } casi[] = {
        // every digit of a text counts, however far after the comma
        {QString("1,0000000000000000000000000001"), 10000, 1},
        {QString("0,00004999999999999999999999999999999999999999999"), 0, 0.00005},
        {QString("0,0000500000000000000000000000000000000000000000001"), 1, 0.00005},
        {QString("-0,00005"), -1, -0.00005},
        // beyond the double's range a text is no number for both
        {QString("1E614"), 0, 0}, {QString("-1e400"), 0, 0},
        // within it, beyond the currency's: held to its top
        {QString("1e300"), massimo, 1e300}, {QString("-1e300"), -massimo, -1e300},
        {QVariant(qulonglong(18446744073709551615ULL)), massimo, 18446744073709551615.0},
        {QVariant(qlonglong(-922337203685477LL)), -9223372036854770000LL, -922337203685477.0},
    };
    for (const auto &c : casi) {
        EXPECT_EQ(FunzGen::AValuta(c.v), c.valuta) << c.v.toString().toStdString();
        EXPECT_EQ(FunzGen::ANumero(c.v), c.numero) << c.v.toString().toStdString();
    }
}

TEST(FunzGenConversioni, Date)
{
    // Text is read day first unless it begins with a four-digit year. Two-digit years are given a
    // century, 24 becoming 2024 and 85 becoming 1985, while a three-digit year stands as written.
    // A time after the date is dropped, and what is no date, such as 31/02/2024, gives DataZero
    // without an error.
    struct {
        QVariant v;
        QDate attesa;
    } casi[] = {{QString("01/01/100"), QDate(100, 1, 1)},  {QString("31/12/2024"), QDate(2024, 12, 31)},
                {QString("5/3/24"), QDate(2024, 3, 5)},    {QString("5-3-85"), QDate(1985, 3, 5)},
                {QString("2024-03-05"), QDate(2024, 3, 5)}, {QString("05032024"), QDate(2024, 3, 5)},
                {QString("05/03/2024 10:30"), QDate(2024, 3, 5)},
                {QDate(2020, 2, 29), QDate(2020, 2, 29)},
                {QString("31/02/2024"), FunzGen::DataZero()}, {QString(""), FunzGen::DataZero()},
                {QString("abc"), FunzGen::DataZero()},         {Variante::Null(), FunzGen::DataZero()}};
    for (const auto &c : casi)
        EXPECT_EQ(FunzGen::AData(c.v), c.attesa) << c.v.toString().toStdString();
    EXPECT_EQ(FunzGen::DataOggi(QString("02/01/2025"), 7), QDate(2025, 1, 2));
}

TEST(FunzGenConversioni, Vuoto)
{
    EXPECT_TRUE(FunzGen::Vuoto(Variante::Null(), 8, 1, false));
    EXPECT_TRUE(FunzGen::Vuoto(QVariant()));
    EXPECT_TRUE(FunzGen::Vuoto(QString("   ")));
    // A date field with nothing typed still holds its slashes. They count as empty for type 7, but
    // for type 8 the same text is content.
    EXPECT_TRUE(FunzGen::Vuoto(QString("  /  /    "), 7));
    EXPECT_FALSE(FunzGen::Vuoto(QString("  /  /    "), 8));
    EXPECT_FALSE(FunzGen::Vuoto(QString("a")));
    // Zero is a value, so a numeric field holding 0 is not empty.
    EXPECT_FALSE(FunzGen::Vuoto(QVariant(0)));
    QLineEdit campo(" ");
    EXPECT_TRUE(FunzGen::Vuoto(&campo));
}

TEST(FunzGenSql, Letterali)
{
    using FunzGen::LetteraleSql;
    // The quote is doubled so that it does not end the literal; the backslash in the next case has
    // no special meaning and stays single.
    EXPECT_EQ(LetteraleSql(QString("O'Brien"), 8), "'O''Brien'");
    EXPECT_EQ(LetteraleSql(QString("a\\b"), 8), "'a\\b'");
    EXPECT_EQ(LetteraleSql(Variante::Null(), 8), "NULL");
    // The comma becomes a point, since a comma in SQL would separate two values.
    EXPECT_EQ(LetteraleSql(QString("12,5"), 5), "12.5");
    // Seventeen digits are written so that reading the literal gives back the very same double.
    EXPECT_EQ(LetteraleSql(0.1 + 0.2, 5), "0.30000000000000004");
    EXPECT_EQ(LetteraleSql(QString("abc"), 3), "0");
    // Whole-number types send halves to the even neighbour: 2.5 gives 2, and 3.5 in the next line
    // gives 4.
    EXPECT_EQ(LetteraleSql(2.5, 2), "2");
    EXPECT_EQ(LetteraleSql(3.5, 3), "4");
    EXPECT_EQ(LetteraleSql(QString("31/12/2024"), 7), "'2024-12-31'");
    EXPECT_EQ(LetteraleSql(QDate(2024, 12, 31), 7), "'2024-12-31'");
    // The time is written only when the value carries one; a plain QDate gives the date alone.
    EXPECT_EQ(LetteraleSql(QDateTime(QDate(2024, 12, 31), QTime(8, 5, 3)), 7), "'2024-12-31 08:05:03'");
    // An empty date is NULL, unlike a filled text that is no date, which raises an error at the
    // end of this test.
    EXPECT_EQ(LetteraleSql(QString(""), 7), "NULL");
    // an unsigned 64-bit value is held to the signed top, never wrapped into a negative one
    EXPECT_EQ(LetteraleSql(QVariant(qulonglong(18446744073709551615ULL)), 3), "9223372036854775807");
    EXPECT_EQ(LetteraleSql(QVariant(qulonglong(42)), 2), "42");
    EXPECT_EQ(LetteraleSql(QVariant(0U), 3), "0");
    // the date literal holds years 1-9999: any other is no valid date
    EXPECT_EQ(LetteraleSql(QDate(9999, 12, 31), 7), "'9999-12-31'");
    EXPECT_EQ(LetteraleSql(QDate(100, 1, 1), 7), "'0100-01-01'");
    for (const QVariant &fuori : {QVariant(QDate(10000, 1, 1)), QVariant(QDateTime(QDate(12000, 5, 1), QTime(1, 0))),
                                  QVariant(QDate(-5, 1, 1)), QVariant(2958466.0)}) {
        // The exception is caught by hand because its number matters too. If nothing is thrown,
        // ADD_FAILURE records the literal and lets the loop go on to the next value.
        try {
            const QString l = LetteraleSql(fuori, 7);
            ADD_FAILURE() << "out of range date gave " << l.toStdString();
        } catch (const ErroreRT &e) {
            EXPECT_EQ(e.Numero(), 13);
        }
    }
    try {
        LetteraleSql(QString("32/13/2024"), 7);
        ADD_FAILURE() << "a date that is no date must be refused";
    } catch (const ErroreRT &e) {
        EXPECT_EQ(e.Numero(), 13);
    }
}

TEST(FunzGenVarie, CodiciErrore)
{
    // Code 5 is translated to 429; the other codes here, a negative one included, come back
    // unchanged.
    EXPECT_EQ(FunzGen::CodErrore(5), 429);
    EXPECT_EQ(FunzGen::CodErrore(7), 7);
    EXPECT_EQ(FunzGen::CodErrore(3022), 3022);
    EXPECT_EQ(FunzGen::CodErrore(-105), -105);
}

// A switch begins with a slash at the start or after a blank, and its value runs up to the next
// one. Blanks inside the value are kept, and so are the slashes of a path: the "/h" in "/I/home/x"
// is not taken for switch H. A switch with no value returns itself as typed, which tells it from a
// missing one, whose answer is empty.
TEST(FunzGenVarie, Switch)
{
    struct {
        const char *riga, *lettera, *atteso;
    } casi[] = {{"/M12 /Pchiave finestra /Ffrm", "P", "chiave finestra"},
                {"/M12 /Pchiave finestra /Ffrm", "F", "frm"},
                {"/M12 /Pchiave finestra /Ffrm", "I", ""},
                {"/Hguida.chm /RO", "RO", "/RO"},
                {"/Hguida.chm /ro", "RO", "/ro"},
                {"/I/home/x/qorwin.ini /Ffrm", "I", "/home/x/qorwin.ini"},
                {"/I/home/x/qorwin.ini /Ffrm", "H", ""}};
    for (const auto &c : casi)
        EXPECT_EQ(FunzGen::ParRiga(c.riga, c.lettera), QString::fromUtf8(c.atteso)) << c.riga << " " << c.lettera;
}

TEST(FunzGenVarie, ListeETesti)
{
    // Entries are compared whole, without the blanks around them. An empty text is not found even
    // when the list has an empty entry.
    EXPECT_TRUE(FunzGen::InLista("ab", "X; AB ;C", ";", 1));
    EXPECT_FALSE(FunzGen::InLista("A", "AB;C", ";", 1));
    EXPECT_FALSE(FunzGen::InLista("", "A;;B", ";", 1));

    // The search goes backwards and gives the last match that begins at or before the start,
    // counted from 1: "bc" lies at 2 and 5, so starting at 4 finds 2. A start of 0 searches from
    // the end, and no match gives 0.
    EXPECT_EQ(FunzGen::Posizione(5, "abcabc", "bc", 0), 5);
    EXPECT_EQ(FunzGen::Posizione(4, "abcabc", "bc", 0), 2);
    EXPECT_EQ(FunzGen::Posizione(QVariantList{0, "abcabc", "BC", 1}), 5);
    EXPECT_EQ(FunzGen::Posizione(1, "abc", "bc", 0), 0);

    // The closing 1 ignores case, so both spellings of the mark are replaced.
    EXPECT_EQ(FunzGen::Sostituisci(QVariantList{1, "Doc §N§ §n§", "§n§", "12", 1}), "Doc 12 12");
    EXPECT_EQ(FunzGen::Sostituisci("1 2 3", " ", ""), "123");

    QStringList voci;
    // The empty entry between two commas counts and keeps its place, so later entries do not
    // shift.
    EXPECT_EQ(FunzGen::DividiLista("a,b,,c", ",", voci), 4);
    EXPECT_EQ(voci, (QStringList{"a", "b", "", "c"}));

    // Texts are read as numbers with a decimal comma before they are compared, so "4,5" is more
    // than 3.
    EXPECT_EQ(FunzGen::Massimo({3, "4,5", 1}), 4.5);
    EXPECT_EQ(FunzGen::Minimo({3, "4,5", 1}), 1);

    // The letter tells which side the text keeps: "S" fills after it and "D" before it. A text
    // longer than the width is cut to its first characters.
    EXPECT_EQ(FunzGen::Riempi("ab", 5, " ", "S"), "ab   ");
    EXPECT_EQ(FunzGen::Riempi("ab", 5, " ", "D"), "   ab");
    EXPECT_EQ(FunzGen::Riempi("abcdef", 3, " ", "S"), "abc");
}

// The name can only lead below the given folder: ".." steps are dropped and a leading slash does
// not restart the path. The parts are joined by a single slash whether or not the folder ends with
// one, backslashes become slashes, and an empty name gives the folder alone.
TEST(FunzGenVarie, PercorsiRestanoNellaCartella)
{
    struct {
        const char *nome, *drive, *cartella, *atteso;
    } casi[] = {{"Altri.doc", "", "/dati/ordini", "/dati/ordini/Altri.doc"},
                {"../../etc/passwd", "", "/dati/ordini", "/dati/ordini/etc/passwd"},
                {"/etc/passwd", "", "/dati/ordini/", "/dati/ordini/etc/passwd"},
                {"", "/mnt/db", "img", "/mnt/db/img"},
                {"x.txt", "", "C:\\dir\\", "C:/dir/x.txt"}};
    for (const auto &c : casi)
        EXPECT_EQ(FunzGen::UnisciPercorso(c.nome, c.drive, c.cartella), QString::fromUtf8(c.atteso)) << c.nome;
}

} // namespace
