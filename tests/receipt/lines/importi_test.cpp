// The four linked amounts of a line (quantity, unit price, discounted unit price, total) both
// ways, with its Lire and Euro values, and the total discount shown as one percentage.
#include "RigaDiProva.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/SfondoControllo.h"

namespace {

// Opens a line window, types into it through Digita and then calls its amount functions directly,
// reading fields back with T and labels with L. In fields, 30 is the quantity, 60 the unit price,
// 70 the total and 80 the discount; in labels, 180 is the discounted unit price, 80 the combined
// percentage, 290 the Lire value and 300 the Euro value. A typed discount goes through
// MostraScontoTot before CalcPrezzo is called, while CalcScontoTot builds field 80 itself from the
// partial discounts. The suite runs once for each backend.
class Importi : public RigaDiProva {};

TEST_P(Importi, TheWorkedLineComesOutExactlyThreeWays)
{
    auto &w = Apri();
    Digita(60, QStringLiteral("12,50"));
    Digita(30, QStringLiteral("3"));
    Digita(80, QStringLiteral("10+5"));
    w.MostraScontoTot(false);
    // The parts compound instead of adding up: 100 less 10 % is 90, less 5 % is 85,5, hence 14,5
    // and not 15.
    EXPECT_EQ(L(80), QStringLiteral("14,5"));
    // Base 1 starts from the unit price: 12,50 × 0,855 = 10,6875, shown as 10,688, and three
    // pieces make 32,06.
    w.CalcPrezzo(1);
    EXPECT_EQ(L(180), QStringLiteral("10,688"));
    EXPECT_EQ(T(70), QStringLiteral("32,06"));
    EXPECT_EQ(L(300), QStringLiteral("32,06"));
    EXPECT_EQ(L(290), QStringLiteral("62077")); // 32,06 × 1936,27 = 62076,82

    // From the total: 30 for three pieces.
    w.txt(70)->setText(QStringLiteral("30"));
    // Base 2 works backwards: 30 / 3 = 10,000 discounted, then 10 / 0,855 = 11,696 as the full
    // unit price.
    w.CalcPrezzo(2);
    EXPECT_EQ(L(180), QStringLiteral("10,000"));
    EXPECT_EQ(T(60), QStringLiteral("11,696"));
    EXPECT_EQ(T(30), QStringLiteral("3"));
    EXPECT_EQ(L(300), QStringLiteral("30"));

    // The quantity from the total and the discounted price shown.
    Digita(30, QString());
    w.txt(70)->setText(QStringLiteral("32,06"));
    w.Lab(180)->setText(QStringLiteral("10,688"));
    // With the quantity empty, the same base divides the total by the discounted price: 32,06 /
    // 10,688 = 2,9996, written as 3,00.
    w.CalcPrezzo(2);
    EXPECT_EQ(T(30), QStringLiteral("3,00"));
    EXPECT_EQ(L(180), QStringLiteral("10,688"));
}

TEST_P(Importi, DirectionDecimalsAndSigns)
{
    struct Caso {
        const char *nome;
        int numDecValUni; // the personal option, with line totals on
        const char *unitario, *qta, *sconto, *totale;
        // Passed to CalcPrezzo: 1 starts from the unit price and 2 from the total. With 0 the
        // price is used when there is one, otherwise the total, as in 10 / 4 = 2,500.
        int base;
        const char *attUnitario, *attScontato, *attTotale, *attQta;
    };
    // The option sets how the discounted price 10,6875 is rounded, and the total follows it: -2
    // keeps it whole, 2 gives 10,69 and so 3 × 10,69 = 32,07, -1 gives 10,688. A 100 % discount
    // cannot be divided out of a total, so there the full price equals the discounted one, 50 / 2
    // = 25.
    const Caso casi[] = {
        {"unrounded discounted price", -2, "12,50", "3", "10+5", "", 1, "12,50", "10,6875", "32,06", "3"},
        {"two decimals", 2, "12,50", "3", "10+5", "", 1, "12,50", "10,69", "32,07", "3"},
        {"managed decimals", -1, "12,50", "3", "10+5", "", 0, "12,50", "10,688", "32,06", "3"},
        {"a return", -1, "12,50", "-3", "10+5", "", 1, "12,50", "10,688", "-32,06", "-3"},
        {"a negative total", -1, "", "3", "10+5", "-30", 2, "-11,696", "-10,000", "-30", "3"},
        {"100 % from the price", -1, "12,50", "2", "100", "", 1, "12,50", "", "", "2"},
        {"100 % from the total", -1, "", "2", "100", "50", 2, "25,000", "25,000", "50", "2"},
        {"no price: from the total", -1, "", "4", "", "10", 0, "2,500", "2,500", "10", "4"},
        {"no quantity, no discounted price", -1, "", "", "", "30", 2, "", "", "30", ""},
        {"nothing at all", -1, "", "", "", "", 0, "", "", "", ""},
        {"quantity from the unrounded price", -2, "12,50", "", "10+5", "32,0625", 1, "12,50", "10,6875", "32,0625",
         "3,00"},
    };
    gsRegPrzTotale = QStringLiteral("S");
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // Stored before Apri, so that the window opened for this case already finds the option.
        Imposta("Personal.Vendulini.§NumDecValUni", c.numDecValUni);
        auto &w = Apri();
        Digita(60, QString::fromUtf8(c.unitario));
        Digita(30, QString::fromUtf8(c.qta));
        Digita(80, QString::fromUtf8(c.sconto));
        w.txt(70)->setText(QString::fromUtf8(c.totale));
        w.MostraScontoTot(false);
        w.CalcPrezzo(c.base);
        EXPECT_EQ(T(60), QString::fromUtf8(c.attUnitario));
        EXPECT_EQ(L(180), QString::fromUtf8(c.attScontato));
        EXPECT_EQ(T(70), QString::fromUtf8(c.attTotale));
        EXPECT_EQ(T(30), QString::fromUtf8(c.attQta));
    }
}

TEST_P(Importi, LireAndEuroOfEveryCall)
{
    struct Caso {
        const char *moneta;
        int decMon, decGes;
        const char *unitario, *qta;
        const char *attTotale, *attLire, *attEuro;
    };
    // The Lire value comes from the rounded total, not from the price: 1,291 × 1936,27 would round
    // to 2500, while 1,29 gives 2498. A zero price empties the total but still writes 0 in both
    // currencies.
    const Caso casi[] = {
        {"L.", 0, 0, "1000", "3", "3.000", "3000", "1,55"},       // 3000 / 1936,27 = 1,549
        {"Euro", 2, 3, "1,291", "1", "1,29", "2498", "1,29"},     // 1,29 × 1936,27 = 2497,79
        {"Euro", 2, 3, "0", "1", "", "0", "0"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.moneta);
        auto &w = Apri([&](frmVendulDett &x) {
            x.osMoneta = QString::fromUtf8(c.moneta);
            x.oiNumDecMon = c.decMon;
            x.oiNumDecMonGes = c.decGes;
        });
        // Stale text in both labels shows that the call overwrites them, even when the amount is
        // zero.
        w.Lab(290)->setText(QStringLiteral("vecchio"));
        w.Lab(300)->setText(QStringLiteral("vecchio"));
        Digita(60, QString::fromUtf8(c.unitario));
        Digita(30, QString::fromUtf8(c.qta));
        w.CalcPrezzo(1);
        EXPECT_EQ(T(70), QString::fromUtf8(c.attTotale));
        EXPECT_EQ(L(290), QString::fromUtf8(c.attLire));
        EXPECT_EQ(L(300), QString::fromUtf8(c.attEuro));
    }
}

TEST_P(Importi, TotalDiscountAsOnePercentage)
{
    struct Caso {
        const char *sconto, *percentuale;
        bool errore;
    };
    // 10+5+2+1 leaves 90, 85,5, 83,79 and then 82,9521, hence 17,0479. A minus is a surcharge:
    // 10-3 leaves 90 × 1,03 = 92,7, hence 7,3.
    const Caso casi[] = {
        {"10+5", "14,5", false},       {"10+5+2+1", "17,0479", false}, {"10-3", "7,3", false},
        {"50+50", "75", false},        {"", "0", false},               {"10++5", "0", true},
        {"10+a", "0", true},           {"2,5", "2,5", false},
    };
    auto &w = Apri();
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.sconto);
        // One window serves all the cases, so a message left by the previous case would be taken
        // for this one's.
        w.Pannelli.value(QStringLiteral("Messaggio"))->clear();
        Digita(80, QString::fromUtf8(c.sconto));
        w.MostraScontoTot(false);
        EXPECT_EQ(L(80), QString::fromUtf8(c.percentuale));
        EXPECT_EQ(w.Pannelli.value(QStringLiteral("Messaggio"))->text(),
                  c.errore ? QStringLiteral("Sconto non valido") : QString());
        // The last case is valid and follows a malformed one, so it also checks that the error
        // colour is taken off again.
        EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(w.txt(80)), c.errore ? glColErrore : glColNormale));
    }
    // A malformed discount leaves the amounts undiscounted when they are recomputed.
    Digita(60, QStringLiteral("10"));
    Digita(30, QStringLiteral("2"));
    Digita(80, QStringLiteral("10++5"));
    // With true the amounts are recomputed by this same call; no CalcPrezzo is needed after it.
    w.MostraScontoTot(true);
    EXPECT_EQ(L(180), QStringLiteral("10,000"));
    EXPECT_EQ(T(70), QStringLiteral("20,00"));
}

TEST_P(Importi, PartialDiscountsMakeTheTotalOne)
{
    struct Caso {
        const char *art, *cli, *qta, *tab;
        const char *cauzione, *cauzNoSconti;
        const char *atteso;
    };
    // The parts are joined in the order article, customer, quantity, table. Empty and zero parts
    // are left out, and a part with its own sign, such as -3, is added without a plus.
    const Caso casi[] = {
        {"10", "5", "", "2+1", "N", "S", "10+5+2+1"},
        {"10", "", "0", "-3", "", "S", "10-3"},
        {"", "5", "", "", "", "", "5"},
        {"10", "5", "", "", "S", "S", ""},   // a deposit takes no discount
        {"10", "5", "", "", "s", "s", ""},
        {"10", "5", "", "", "S", "N", "10+5"},
        {"10", "5", "", "", "N", "S", "10+5"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.art) + "/" + c.cli + "/" + c.tab + " " + c.cauzione + c.cauzNoSconti);
        auto &w = Apri([&](frmVendulDett &x) { x.osCauzAttNoSconti = QString::fromUtf8(c.cauzNoSconti); });
        w.msCauzione = QString::fromUtf8(c.cauzione);
        Digita(80, QStringLiteral("50")); // typed by hand, replaced
        Digita(110, QString::fromUtf8(c.art));
        Digita(100, QString::fromUtf8(c.cli));
        Digita(120, QString::fromUtf8(c.qta));
        Digita(90, QString::fromUtf8(c.tab));
        Digita(60, QStringLiteral("100"));
        Digita(30, QStringLiteral("1"));
        w.CalcScontoTot(true);
        EXPECT_EQ(T(80), QString::fromUtf8(c.atteso));
        const double perc = QorendaUtil::CalcScontoComp(QString::fromUtf8(c.atteso), nullptr, 0, 6);
        EXPECT_EQ(L(80), frmVendulDett::TestoNumero(perc));
        // One piece at 100 makes the total the percentage left over: 10+5+2+1 gives 100 - 17,0479,
        // shown as 82,95.
        EXPECT_EQ(T(70), FunzGen::FormatoNumero(100 - perc, 2, QVariant(), false, QStringLiteral("#,###")));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, Importi, ::testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace
