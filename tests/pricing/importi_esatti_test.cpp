// Discount and VAT amounts exact to the cent at any discount: the figures the routines must give
// where a binary rest used to lose or gain a half cent, and a sweep over prices and discounts
// checked against whole-number arithmetic done here.
#include <gtest/gtest.h>

#include "common/Globali.h"
#include "pricing/QorendaUtil.h"
#include "ConOpzioneIva.h"

#include <QString>

#include <climits>
#include <cstdint>
#include <random>

using namespace QorendaUtil;

namespace {

// n / d rounded half away from zero (d > 0).
std::int64_t DivisoVicino(std::int64_t n, std::int64_t d)
{
    const std::int64_t q = (2 * (n < 0 ? -n : n) + d) / (2 * d);
    return n < 0 ? -q : q;
}

// The discount text of a percentage given in hundredths ("87,5" for 8750).
QString TestoSconto(std::int64_t centesimi)
{
    QString t = QString::number(centesimi / 100);
    if (centesimi % 100 != 0)
        t += u',' + QString::number(centesimi % 100 / 10) + (centesimi % 10 != 0 ? QString::number(centesimi % 10) : QString());
    return t;
}

TEST(ImportiEsatti, HalfCentsAtHighDiscountsGoAwayFromZero)
{
    const struct {
        const char *nome;
        double risultato;
        double atteso;
    } casi[] = {
        // 6,60 at 50+50+50 (87,5 %) is 0,825
        {"ApplicaSconto 6,60 87,5%", ApplicaSconto(6.60, CalcScontoComp(QStringLiteral("50+50+50")), 2, true), 0.83},
        {"ApplicaSconto 41,80 77,5%", ApplicaSconto(41.80, 77.5, 2, true), 9.41},
        {"ApplicaSconto 7,85 90%", ApplicaSconto(7.85, 90, 2, true), 0.79},
        {"ApplicaSconto -7,85 90%", ApplicaSconto(-7.85, 90, 2, true), -0.79},
        {"ImportoScontato 7,85 90%", ImportoScontato(7.85, 90, true, 2), 0.79},
        {"TogliSconto 0,02 96,8%", TogliSconto(0.02, 96.8, 2, true), 0.63},
        {"ImportoLordo 0,02 96,8%", ImportoLordo(0.02, 96.8, true, 2), 0.63},
        // unrounded: the exact quotient at 8 decimals, not a 15-digit figure rounded again
        {"TogliSconto 305903 33% unrounded", TogliSconto(305903, 33, 2, false), 456571.64179104},
        {"CalcScontoComp 0,5+0,5+0,5", CalcScontoComp(QStringLiteral("0,5+0,5+0,5")), 1.492513},
        {"CalcScontoComp 0,5+0,5+0,5 unrounded", CalcScontoComp(QStringLiteral("0,5+0,5+0,5"), nullptr, 0, -999),
         1.4925125},
        {"CalcScontoComp 87,5 at 0 decimals", CalcScontoComp(QStringLiteral("87,5"), nullptr, 0, 0), 88},
        {"CalcScontoComp -2,5 at 0 decimals", CalcScontoComp(QStringLiteral("-2,5"), nullptr, 0, 0), -3},
    };
    for (const auto &c : casi)
        EXPECT_EQ(c.risultato, c.atteso) << c.nome;
}

TEST(ImportiEsatti, VatOnExactHalves)
{
    ConOpzioneIva opz("A");
    // 0,25 × 10 % = 0,025; 1,25 × 22 % = 0,275; 2,25 × 22 % = 0,495
    EXPECT_EQ(CalcImportoIva(0.25, 10, 2), 0.03);
    EXPECT_EQ(CalcImportoIva(-0.25, 10, 2), -0.03);
    EXPECT_EQ(CalcImportoIva(1.25, 22, 2), 0.28);
    EXPECT_EQ(AggiungiIva(2.25, 22, 2), 2.75);
    // 10,25 at 2,5 %: net 10,0 exactly
    EXPECT_EQ(ScorporaIva(10.25, 2.5, 2), 10.00);
}

TEST(ImportiEsatti, ConversionsRoundTheExactProductOrQuotient)
{
    gsCodLira = QStringLiteral("L.");
    gsCodEuro = QStringLiteral("Euro");
    const QVariant usd(QStringLiteral("USD"));
    // 0,999999999999999 × 1,005 = 1,004999999999998995: below the half, though its first
    // fifteen digits read 1,005
    EXPECT_EQ(CambiaInEuro(0.999999999999999, 1.005, QStringLiteral("*"), usd, true, 2, false), 1.00);
    EXPECT_EQ(CambiaDaEuro(0.999999999999999, 1.005, QStringLiteral("/"), usd, true, 2, false), 1.00);
    // 2,05 / 2 = 1,025 and 2,05 × 0,5: exact halves go away from zero
    EXPECT_EQ(CambiaInEuro(2.05, 2, QStringLiteral("/"), usd, true, 2, false), 1.03);
    EXPECT_EQ(CambiaInEuro(-2.05, 0.5, QStringLiteral("*"), usd, true, 2, false), -1.03);
    EXPECT_EQ(CambiaDaEuro(2.05, 2, QStringLiteral("*"), usd, true, 2, false), 1.03);
    // not rounded: the plain quotient
    EXPECT_EQ(CambiaInEuro(1, 3, QStringLiteral("/"), usd, false, 2, false), 1.0 / 3);
}

TEST(ImportiEsatti, ExtremeDecimalsNeitherWrapNorCrash)
{
    // INT_MAX decimals leave every figure as it is; INT_MIN rounds to a unit beyond any double
    EXPECT_EQ(ApplicaSconto(7.85, 90, INT_MAX, true), 0.785);
    EXPECT_EQ(ApplicaSconto(7.85, 90, INT_MIN, true), 0);
    EXPECT_EQ(TogliSconto(1, 50, INT_MAX, true), 2);
    EXPECT_EQ(TogliSconto(1, 3, INT_MAX, true), 100.0 / 97);
    EXPECT_EQ(TogliSconto(1, 50, INT_MIN, true), 0);
    EXPECT_EQ(CalcScontoComp(QStringLiteral("12,5"), nullptr, 0, INT_MAX), 12.5);
    EXPECT_EQ(CalcScontoComp(QStringLiteral("12,5"), nullptr, 0, INT_MIN), 0);
    ConOpzioneIva opz("A");
    EXPECT_EQ(CalcImportoIva(8.2, 22, INT_MAX), 1.804);
    EXPECT_EQ(ScorporaIva(12.2, 22, INT_MAX), 10);
    EXPECT_EQ(AggiungiIva(10, 22, INT_MIN), 0);
}

TEST(ImportiEsatti, StepsWithMoreThanOneCommaAreMalformed)
{
    for (const char *testo : {"10,5,5", "10,,5", "5,5,+10", "1,2,3", ",,", "10+2,5,"}) {
        bool errore = false;
        EXPECT_FALSE(ControllaScontoComp(QString::fromUtf8(testo))) << testo;
        EXPECT_EQ(CalcScontoComp(QString::fromUtf8(testo), &errore, 3, 6), 3) << testo;
        EXPECT_TRUE(errore) << testo;
    }
    // one comma per step, wherever it stands, is a decimal comma
    for (const char *testo : {"10,5+5", "10,+5", "10+,5", "2,5-1,5", "10,"})
        EXPECT_TRUE(ControllaScontoComp(QString::fromUtf8(testo))) << testo;
}

// A fixed seed: the same cases on every run, each checked against whole numbers.
class Sweep : public testing::Test {
protected:
    std::mt19937_64 mCaso{20241214};
    std::int64_t Tra(std::int64_t da, std::int64_t a) { return da + static_cast<std::int64_t>(mCaso() % static_cast<std::uint64_t>(a - da + 1)); }
    // A price from 0,01 to 9 999,99 in cents, of either sign.
    std::int64_t Prezzo() { return Tra(1, 999999) * (mCaso() % 4 == 0 ? -1 : 1); }
    // A discount from 0 to 100 % in steps of 0,5, in hundredths of a percent.
    std::int64_t Sconto() { return Tra(0, 200) * 50; }
};

TEST_F(Sweep, SingleDiscountsAppliedAndRemoved)
{
    for (int i = 0; i < 60000; ++i) {
        const std::int64_t c = Prezzo(), d = Sconto();
        const double valore = static_cast<double>(c) / 100, sconto = static_cast<double>(d) / 100;
        // cents × (10 000 − d) / 10 000
        const double atteso = static_cast<double>(DivisoVicino(c * (10000 - d), 10000)) / 100;
        ASSERT_EQ(ApplicaSconto(valore, sconto, 2, true), atteso) << c << " cents at " << d << "/100 %";
        // the same at 8 decimals: cents × (10 000 − d) × 10^6 / 10 000
        const double atteso8 = static_cast<double>(DivisoVicino(c * (10000 - d) * 1000000, 10000)) / 1e8;
        ASSERT_EQ(ApplicaSconto(valore, sconto, 2, false), atteso8) << c << " cents at " << d << "/100 %";
        if (d == 10000)
            continue;
        // cents × 10 000 / (10 000 − d), and at 8 decimals
        const double lordo = static_cast<double>(DivisoVicino(c * 10000, 10000 - d)) / 100;
        ASSERT_EQ(TogliSconto(valore, sconto, 2, true), lordo) << c << " cents at " << d << "/100 %";
        const double lordo8 = static_cast<double>(DivisoVicino(c * 10000 * 1000000, 10000 - d)) / 1e8;
        ASSERT_EQ(TogliSconto(valore, sconto, 2, false), lordo8) << c << " cents at " << d << "/100 %";
    }
}

TEST_F(Sweep, CompoundDiscountsOfTwoAndThreeSteps)
{
    for (int i = 0; i < 20000; ++i) {
        const int passi = 2 + i % 2;
        std::int64_t d[3] = {Sconto(), Sconto(), Sconto()};
        QString testo = TestoSconto(d[0]);
        // what stays of the price, in (1/10 000)^passi
        std::int64_t resto = 10000 - d[0], scala = 10000;
        for (int k = 1; k < passi; ++k) {
            testo += u'+' + TestoSconto(d[k]);
            resto *= 10000 - d[k];
            scala *= 10000;
        }
        // the equivalent percentage, 100 × (scala − resto) / scala, in 10^-8 (exact: every
        // factor of resto is a multiple of 50), then rounded to 6 decimals
        const std::int64_t perc8 = passi == 2 ? (scala - resto) * 100 : (scala - resto) / 100;
        ASSERT_TRUE(passi == 2 || (scala - resto) % 100 == 0);
        const std::int64_t perc6 = DivisoVicino(perc8, 100);
        bool errore = true;
        const double p = CalcScontoComp(testo, &errore, 0, 6);
        ASSERT_FALSE(errore) << testo.toStdString();
        ASSERT_EQ(p, static_cast<double>(perc6) / 1e6) << testo.toStdString();
        ASSERT_EQ(CalcScontoComp(testo, nullptr, 0, -999), static_cast<double>(perc8) / 1e8) << testo.toStdString();

        // the line: the price at the equivalent percentage, cents × (10^8 − perc6) / 10^8
        const std::int64_t c = Prezzo();
        const double atteso = static_cast<double>(DivisoVicino(c * (100000000 - perc6), 100000000)) / 100;
        ASSERT_EQ(ApplicaSconto(static_cast<double>(c) / 100, p, 2, true), atteso)
            << c << " cents at " << testo.toStdString();
    }
}

TEST_F(Sweep, VatAddedAndTakenOut)
{
    const std::int64_t aliquote[] = {4, 5, 10, 20, 21, 22};
    for (const char *opzione : {"A", "S"}) {
        ConOpzioneIva opz(opzione);
        const bool su = opzione[0] == 'S';
        for (int i = 0; i < 20000; ++i) {
            const std::int64_t c = Prezzo(), r = aliquote[mCaso() % 6];
            const double importo = static_cast<double>(c) / 100, aliquota = static_cast<double>(r);
            // VAT: cents × rate / 100, nearest or away from zero
            const std::int64_t n = c * r, a = n < 0 ? -n : n;
            std::int64_t iva = su ? (a + 99) / 100 : DivisoVicino(a, 100);
            iva = n < 0 ? -iva : iva;
            ASSERT_EQ(CalcImportoIva(importo, aliquota, 2), static_cast<double>(iva) / 100) << c << " at " << r;
            ASSERT_EQ(AggiungiIva(importo, aliquota, 2), static_cast<double>(c + iva) / 100) << c << " at " << r;
            if (c < 0)
                continue; // the net is relied on for non-negative amounts
            // net: cents × 100 / (100 + rate), cut, or nearest unless it gives back too much
            std::int64_t netto = su ? c * 100 / (100 + r) : DivisoVicino(c * 100, 100 + r);
            if (!su && netto + DivisoVicino(netto * r, 100) > c)
                netto = c * 100 / (100 + r);
            ASSERT_EQ(ScorporaIva(importo, aliquota, 2), static_cast<double>(netto) / 100) << c << " at " << r;
        }
    }
}

} // namespace
