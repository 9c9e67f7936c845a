// Lire/Euro conversion with the company's defaults: "L." and "Euro", 1936,27 Lire per Euro with
// operator "/", Lire with 0 decimals, Euro with 2.
#include "common/Globali.h"
#include "platform/errori/CodiciErrore.h"
#include "platform/errori/ErroreRT.h"
#include "pricing/QorendaUtil.h"

#include <gtest/gtest.h>

namespace {

// Checks the conversion functions of QorendaUtil with globals alone, without a database. SetUp
// writes the company's currency codes, rate, operator and decimals before each test, so a test may
// change gsMoneta or gsCambioLiraEuro without touching the next one. Two parameterized suites
// cover the plain Lira/Euro conversions; the other tests cover currencies with their own rate,
// rates that must be refused, and ConvMonete, which fills three amounts in one call.
class Monete : public testing::Test {
protected:
    void SetUp() override
    {
        gsMoneta = QStringLiteral("Euro");
        gsCodLira = QStringLiteral("L.");
        gsCodEuro = QStringLiteral("Euro");
        gsCambioLiraEuro = QStringLiteral("1936,27");
        gsOperCambio = QStringLiteral("/");
        giNumDecLire = 0;
        giNumDecVet[1] = 2;
    }
};

// One conversion and its expected result. An invalid QVariant in decimali leaves the number of
// decimals to the company's settings. nome becomes part of the test name, so it must be unique
// within its suite and hold only letters, digits and underscores.
struct CasoConv {
    const char *nome;
    double importo;
    bool arrotonda;
    QVariant decimali;
    double atteso;
};

// Deriving from Monete brings in its SetUp. The two classes stay separate because each TEST_P
// suite is instantiated with its own list of cases.
class ConvInEuro : public Monete, public testing::WithParamInterface<CasoConv> {};
class ConvInLire : public Monete, public testing::WithParamInterface<CasoConv> {};

TEST_P(ConvInEuro, LireDividedByTheRate)
{
    const CasoConv c = GetParam();
    EXPECT_DOUBLE_EQ(QorendaUtil::ConvInEuro(c.importo, false, c.arrotonda, c.decimali), c.atteso);
}

// 500 / 1936.27 is 0.2582, so two decimals give 0.26, and the negative amount mirrors it. 1000
// Lire are 0.51646 Euro, which three decimals turn into 0.516.
INSTANTIATE_TEST_SUITE_P(Monete, ConvInEuro,
                         testing::Values(CasoConv{"500", 500, true, QVariant(), 0.26},
                                         CasoConv{"oneEuro", 1936.27, true, QVariant(), 1.00},
                                         CasoConv{"unrounded", 1936.27 * 3, false, QVariant(), 3.0},
                                         CasoConv{"threeDecimals", 1000, true, 3, 0.516},
                                         CasoConv{"negative", -500, true, QVariant(), -0.26}),
                         [](const auto &i) { return std::string(i.param.nome); });

TEST_P(ConvInLire, EuroTimesTheRate)
{
    const CasoConv c = GetParam();
    EXPECT_DOUBLE_EQ(QorendaUtil::ConvInLire(c.importo, false, c.arrotonda, c.decimali), c.atteso);
}

// One Euro is 1936.27 Lire: the default of 0 decimals gives 1936, while an explicit 2 keeps the
// cents.
INSTANTIATE_TEST_SUITE_P(Monete, ConvInLire,
                         testing::Values(CasoConv{"oneEuro", 1, true, QVariant(), 1936},
                                         CasoConv{"twoDecimals", 1, true, 2, 1936.27},
                                         CasoConv{"halfUp", 2.5, true, QVariant(), 4841}, // 4840.675
                                         CasoConv{"unrounded", 2.5, false, QVariant(), 4840.675}),
                         [](const auto &i) { return std::string(i.param.nome); });

TEST_F(Monete, EuroAmountsConvertAtRateOneAndOtherCurrenciesByTheirOperator)
{
    const QVariant nessuno;
    // The code matches "Euro" without regard to case, and no rate or operator is needed for it.
    EXPECT_DOUBLE_EQ(QorendaUtil::CambiaInEuro(12.34, nessuno, nessuno, QStringLiteral("EURO"), false, nessuno, false), 12.34);
    EXPECT_DOUBLE_EQ(QorendaUtil::CambiaDaEuro(12.34, nessuno, nessuno, QStringLiteral("euro"), false, nessuno, false), 12.34);
    // Operator "*", rate 0.5: 10 units are 5 Euro and 5 Euro are 10 units.
    EXPECT_DOUBLE_EQ(QorendaUtil::CambiaInEuro(10, 0.5, QStringLiteral("*"), QStringLiteral("USD"), true, nessuno, false), 5);
    // Going back from Euro inverts the operator: with "*" the amount is divided, 5 / 0.5 = 10.
    EXPECT_DOUBLE_EQ(QorendaUtil::CambiaDaEuro(5, 0.5, QStringLiteral("*"), QStringLiteral("USD"), true, 2, false), 10);
    // Operator "/", rate 2 (units per Euro).
    EXPECT_DOUBLE_EQ(QorendaUtil::CambiaInEuro(10, 2, QStringLiteral("/"), QStringLiteral("CHF"), true, nessuno, false), 5);
    // With "/" the way back multiplies, 5 * 2 = 10.
    EXPECT_DOUBLE_EQ(QorendaUtil::CambiaDaEuro(5, 2, QStringLiteral("/"), QStringLiteral("CHF"), true, 2, false), 10);
    // The Lira always uses the company's rate, whatever the caller passes.
    EXPECT_DOUBLE_EQ(QorendaUtil::CambiaInEuro(1936.27, 99, QStringLiteral("*"), QStringLiteral("l."), true, nessuno, false), 1);
}

TEST_F(Monete, AMissingOrZeroRateIsAnErrorNotAFigure)
{
    const QVariant nessuno;
    struct Caso {
        QVariant cambio;
        QString operatore;
        bool inEuro;
    };
    // The cases mix both operators and both directions, because a bad rate does two kinds of harm:
    // as a divisor it gives no finite figure, as a factor it gives a plausible 0. Zero, an empty
    // text and an invalid QVariant must all be refused.
    for (const Caso &c : {Caso{0, QStringLiteral("/"), true}, Caso{QString(), QStringLiteral("*"), true},
                          Caso{nessuno, QStringLiteral("*"), true}, Caso{0, QStringLiteral("*"), false},
                          Caso{QString(), QStringLiteral("/"), false}}) {
        // Reset for each case, so that a call that does not throw cannot pass on the number left
        // by an earlier one.
        long numero = 0;
        try {
            if (c.inEuro)
                QorendaUtil::CambiaInEuro(10, c.cambio, c.operatore, QStringLiteral("USD"), true, nessuno, false);
            else
                QorendaUtil::CambiaDaEuro(10, c.cambio, c.operatore, QStringLiteral("USD"), true, nessuno, false);
        } catch (const ErroreRT &e) {
            numero = e.Numero();
            EXPECT_TRUE(e.Descrizione().contains(QStringLiteral("USD")));
        }
        EXPECT_EQ(numero, CodiciErrore::CambioNonValido) << c.cambio.toString().toStdString() << c.operatore.toStdString();
    }
    // The company's own Lira rate too.
    gsCambioLiraEuro = QStringLiteral("0");
    // ConvInEuro takes no rate argument, so the bad value can only reach it through the global.
    EXPECT_THROW(QorendaUtil::ConvInEuro(500, false, true), ErroreRT);
}

TEST_F(Monete, ConvMoneteGivesLireEuroAndDocumentValues)
{
    // Starting at -1 makes an amount that ConvMonete left unwritten show up.
    double lire = -1, euro = -1, moneta = -1;
    // 1 Euro in a Euro document of a Euro company.
    double r = QorendaUtil::ConvMonete(1, 1, gsOperCambio, QStringLiteral("Euro"), &lire, &euro, &moneta, true, true, true,
                                       QVariant(), QVariant(), QVariant(), false, false, QStringLiteral("E"),
                                       QStringLiteral("E"), false);
    EXPECT_DOUBLE_EQ(r, 1);
    EXPECT_DOUBLE_EQ(lire, 1936);
    EXPECT_DOUBLE_EQ(euro, 1);
    EXPECT_DOUBLE_EQ(moneta, 1);

    // 10 units of a currency at 0.5 Euro each ("*"): 5 Euro, 9681 Lire; the company is in Lire.
    gsMoneta = QStringLiteral("L.");
    r = QorendaUtil::ConvMonete(10, 0.5, QStringLiteral("*"), QStringLiteral("USD"), &lire, &euro, &moneta, true, true, true,
                                QVariant(), QVariant(), QVariant(), false, false, QStringLiteral("E"), QStringLiteral("E"),
                                false);
    EXPECT_DOUBLE_EQ(lire, 9681);
    EXPECT_DOUBLE_EQ(euro, 5);
    EXPECT_DOUBLE_EQ(moneta, 10);
    // The return value follows the company's currency: now that gsMoneta is the Lira it equals
    // lire, 5 * 1936.27 = 9681.35 rounded to 9681.
    EXPECT_DOUBLE_EQ(r, 9681);

    // Mode "M": a Euro price moved into the document currency; the Euro value stays unrounded.
    gsMoneta = QStringLiteral("Euro");
    r = QorendaUtil::ConvMonete(3.333, 2, QStringLiteral("/"), QStringLiteral("CHF"), &lire, &euro, &moneta, true, true,
                                true, QVariant(), QVariant(), QVariant(), false, false, QStringLiteral("M"),
                                QStringLiteral("E"), false);
    EXPECT_DOUBLE_EQ(euro, 3.333);
    EXPECT_DOUBLE_EQ(moneta, 6.67);
    // In mode "M" the result is the document amount, 3.333 * 2 = 6.666 rounded to 6.67, and not
    // the Euro value.
    EXPECT_DOUBLE_EQ(r, 6.67);
    // The Lire come from the unrounded Euro value: 3.333 * 1936.27 = 6453.59 gives 6454, whereas
    // 3.33 would give 6448.
    EXPECT_DOUBLE_EQ(lire, 6454);
}

} // namespace
