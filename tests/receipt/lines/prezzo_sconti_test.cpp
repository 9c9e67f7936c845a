// The price of a line from the receipt's list, a promotion or the base list, the promotion
// question of a level article, and the line's discounts decided and composed, on small
// fixtures and on the demo shop.
#include "RigaDiProva.h"
#include "common/DatiDemo.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/dati/RecDat.h"
#include "platform/finestre/SfondoControllo.h"

#include <QCheckBox>

namespace {

// Seeds small price, promotion and discount tables and checks what the lines window makes of them.
// A typical test opens a window, looks an article up, types a quantity, then calls CercaListino
// for the price and ElaboraSconti for the discounts, and reads the numbered fields back. The order
// matters: the look-up clears what earlier searches remembered, and the discount decision uses the
// mode and price the list search left. In the discount tests field 60 holds the price, 110, 100,
// 90 and 120 the article, customer, table and quantity discounts, and 80 their composition.
// Amounts are compared as displayed text, with a decimal comma.
const char *kDati[] = {
    "INSERT INTO Listini (Listino, Descrizione, Moneta, Ivato, Sconto, ScoSomSost) VALUES "
    "('L1', 'Negozio', 'Euro', 'S', '', 'S'), ('L0', 'Base', 'Euro', 'S', '2', 'S')",
    "INSERT INTO Articoli (Articolo, Descrizione, Sconto, LivGruppo1, FlagLivLis) VALUES "
    "('A1', 'Penna', '10+2', '', ''), ('A2', 'Maglia', '', 'TAGLIE', '1'), ('A3', 'Quaderno', '', '', ''), "
    "('A4', 'Tazza', '10', '', ''), ('A5', 'Piatto', '', '', ''), ('A6', 'Bicchiere', '', '', ''), "
    "('A7', 'Vaso', '', '', ''), ('A8', 'Tovaglia', '', '', ''), ('A9', 'Tenda', '', '', '')",
    // List prices; A3 only on the base list, A2 by size.
    "INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, DataFine, Prezzo, PrezzoLire, Sconto, "
    "ScoSomSost) VALUES "
    "('A1', 'L1', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 12.5, 0, '', 'M'), "
    "('A2', 'L1', 'M', '~ç~', '2024-01-01', '9999-12-31', 20, 0, '', 'M'), "
    "('A3', 'L0', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 9.9, 0, '3', 'S'), "
    "('A4', 'L1', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 10, 0, '', 'M'), "
    "('A5', 'L1', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 10, 0, '', 'M'), "
    "('A6', 'L1', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 11, 0, '', 'M'), "
    "('A7', 'L1', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 12, 0, '', 'M')",
    // Promotions around the receipt date 10/05/2024: A5 keeps the customer's discount and ends
    // today, A6 ended yesterday, A7 starts today without the customer's discount, A2 by size.
    "INSERT INTO ArtLisPromozioni (Articolo, Listino, Livello1, Livello2, DataInizioProm, DataFineProm, PrezzoProm, "
    "PrezzoLireProm, ScontoClie, MessProm, Descrizione) VALUES "
    "('A5', 'L1', '~ç~', '~ç~', '2024-05-01', '2024-05-10', 9, 0, 'S', 'N', 'Fino a oggi'), "
    "('A6', 'L1', '~ç~', '~ç~', '2024-05-01', '2024-05-09', 7, 0, 'N', 'N', 'Fino a ieri'), "
    "('A7', 'L1', '~ç~', '~ç~', '2024-05-10', '2024-05-20', 6, 0, 'N', 'N', 'Da oggi'), "
    "('A2', 'L1', 'M', '~ç~', '2024-05-01', '2024-05-31', 18, 0, 'S', 'N', 'Taglie')",
    // The customer's discount table, and a quantity discount that replaces every other.
    "INSERT INTO Sconti (Articolo, Tipo, Gruppo, Mastro, Conto, Categoria, ArtGruppo, ArtsottoGru, Prezzo, PrezzoLire, "
    "Sconto, SommaSost, PercRidProvv) VALUES "
    "('A5', '3', '12', '01', '000002', '~ç~', '~ç~', '~ç~', 0, 0, '4', 'M', 0), "
    "('A7', '3', '12', '01', '000002', '~ç~', '~ç~', '~ç~', 0, 0, '4', 'M', 0), "
    "('A8', '3', '12', '01', '000002', '~ç~', '~ç~', '~ç~', 12.2, 0, '5', 'M', 0), "
    "('A9', '3', '12', '01', '000002', '~ç~', '~ç~', '~ç~', 12.2345, 0, '5', 'M', 0)",
    "INSERT INTO ScoQua (Articolo, Gruppo, Mastro, Conto, Categoria, ArtGruppo, ArtsottoGru, DaQuantita, Prezzo, "
    "PrezzoLire, Sconto, ScoTabSost, ScoCliSost, PercRidProvv) VALUES "
    "('A4', '~ç', '~ç', '~ç~', '~ç~', '~ç~', '~ç~', 5, 8, 0, '7', 'S', 'S', 0)",
};

class PrezzoSconti : public RigaDiProva {
protected:
    void SetUp() override
    {
        RigaDiProva::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so without
        // this check the inserts would still run against a fixture that was not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *s : kDati)
            Esegui(s);
    }
    // A receipt of customer 12-01-000002, whose own discount is 5.
    frmVendulDett &ApriCliente(const std::function<void(frmVendulDett &)> &altro = {})
    {
        // The caller's changes run after the customer's defaults, so they can override them. An
        // empty std::function throws when called, hence the test before the call.
        return Apri([&](frmVendulDett &w) {
            w.osIntest = QStringLiteral("1201000002");
            w.osScontoClie = QStringLiteral("5");
            if (altro)
                altro(w);
        });
    }
    // True only when the check box and field 175 agree on yes. A false result therefore does not
    // prove that both are off, which is why some tests also read one of the two directly.
    bool Promozione() const { return f->che175->isChecked() && T(175) == QLatin1String("S"); }
};

TEST_P(PrezzoSconti, PriceFromTheListAPromotionOrTheBaseList)
{
    // One search: the article, whether the base list may be tried, then the expected price,
    // discount mode, list discount and promotion flag.
    struct Caso {
        const char *articolo;
        bool listaBase;
        const char *prezzo, *modo, *sconto;
        bool promozione;
    };
    // Where no price is found the mode is still "M" with an empty discount. A3 on the base list
    // gives the 3 of its own price row, not the 2 on the L0 list. The two promotions differ in
    // mode by their ScontoClie: "Q" for A5, which has S, and "P" for A7, which has N.
    const Caso casi[] = {
        {"A1", false, "12,500", "M", "", false},
        {"A3", false, "", "M", "", false},           // no price on the receipt's list
        {"A3", true, "9,900", "S", "3", false},      // the base list's price, discount and mode
        {"A1", true, "12,500", "M", "", false},      // found on the receipt's list: no retry
        {"A5", false, "9,000", "Q", "", true},       // a promotion ending today
        {"A6", false, "11,000", "M", "", false},     // one that ended yesterday
        {"A7", false, "6,000", "P", "", true},       // one starting today
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.articolo) + (c.listaBase ? " with the base list" : ""));
        auto &w = Apri([&](frmVendulDett &x) { x.obCercaListBase = c.listaBase; });
        Articolo(QString::fromUtf8(c.articolo));
        // A leftover price, so that the empty result expected for A3 shows the search clearing the
        // field and not merely leaving it blank.
        w.txt(60)->setText(QStringLiteral("1,000"));
        w.CercaListino();
        EXPECT_EQ(T(60), QString::fromUtf8(c.prezzo));
        EXPECT_EQ(w.osArtLisModSconto, QString::fromUtf8(c.modo));
        EXPECT_EQ(w.osArtLisSconto, QString::fromUtf8(c.sconto));
        EXPECT_EQ(Promozione(), c.promozione);
        // Without a promotion the field holds an explicit "N", not an empty text.
        EXPECT_EQ(T(175), c.promozione ? QStringLiteral("S") : QStringLiteral("N"));
    }
}

TEST_P(PrezzoSconti, ThePromotionFlagFollowsTheLatestSearch)
{
    // Both searches run in one window on purpose: the flag set by A5's promotion has to be taken
    // off again by A1's plain list price.
    auto &w = Apri();
    Articolo(QStringLiteral("A5"));
    w.CercaListino();
    EXPECT_TRUE(Promozione());
    Articolo(QStringLiteral("A1"));
    w.CercaListino();
    EXPECT_FALSE(w.che175->isChecked());
    EXPECT_EQ(T(175), QStringLiteral("N"));
    EXPECT_EQ(T(60), QStringLiteral("12,500"));
}

TEST_P(PrezzoSconti, ALineNotPricedIsLeftAsItIs)
{
    auto &w = ApriCliente();
    // The article failed its check.
    Articolo(QStringLiteral("A5"));
    // The background colour of field 20 is what marks the article as failed. A5 would otherwise
    // bring its promotion price of 9 and set the flag, so the unchanged 7,000 below shows that
    // nothing ran.
    SfondoControllo::Imposta(w.txt(20), glColErrore);
    w.txt(60)->setText(QStringLiteral("7,000"));
    w.txt(110)->setText(QStringLiteral("3"));
    w.CercaListino();
    w.ElaboraSconti(true, true, true, false);
    EXPECT_EQ(T(60), QStringLiteral("7,000"));
    EXPECT_EQ(T(110), QStringLiteral("3"));
    EXPECT_FALSE(w.che175->isChecked());
    // "N" is the mode's value before any search; a search that had run would have left another
    // letter, as in the price cases above.
    EXPECT_EQ(w.osArtLisModSconto, QStringLiteral("N"));

    // A level article with one level empty is not searched; "~ç~" counts as a level.
    gsGesTaglie = QStringLiteral("S");
    // The error colour is taken off first, so that the empty second level is the only thing left
    // to stop the search.
    SfondoControllo::Imposta(w.txt(20), glColNormale);
    Articolo(QStringLiteral("A2"));
    w.osLivGruppo1 = QStringLiteral("TAGLIE");
    w.osFlagLivLis = QStringLiteral("1");
    w.txt(21)->setText(QStringLiteral("M"));
    w.CercaListino();
    EXPECT_EQ(T(60), QStringLiteral("7,000"));
    // With both levels filled the pair matches the stored rows M and "~ç~": the list says 20, the
    // promotion valid in May says 18, and the promotion wins.
    w.txt(22)->setText(QStringLiteral("~ç~"));
    w.CercaListino();
    EXPECT_EQ(T(60), QStringLiteral("18,000")); // the size's promotion
    EXPECT_TRUE(Promozione());
}

TEST_P(PrezzoSconti, AFailingPriceSearchIsReportedAndLeavesNoPrice)
{
    auto &w = Apri([](frmVendulDett &x) { x.obCercaListBase = true; });
    Articolo(QStringLiteral("A1"));
    // Without this table the search fails on either list. The failure on the receipt's list does
    // not stop the retry on the base list, so two messages are expected.
    Esegui("DROP TABLE ArtLisPromozioni");
    QString primo, secondo;
    // Answers are registered before the call that opens the boxes, and in the order in which the
    // boxes appear.
    Risposta(QStringLiteral("Ok"), &primo);   // the receipt's list
    Risposta(QStringLiteral("Ok"), &secondo); // the base list
    w.txt(60)->setText(QStringLiteral("5,000"));
    w.CercaListino();
    EXPECT_TRUE(primo.contains(QStringLiteral("Errore("))) << primo.toStdString();
    EXPECT_TRUE(secondo.contains(QStringLiteral("Errore("))) << secondo.toStdString();
    // The 5,000 typed before must not survive a failed search, or it would pass for a price that
    // was found; the remembered price goes back to "0" too.
    EXPECT_EQ(T(60), QString());
    EXPECT_EQ(w.msPrezzoTrovato, QStringLiteral("0"));
    // The promotion question traps nothing: its caller reports.
    EXPECT_ANY_THROW(w.VerificaPromozione());
}

TEST_P(PrezzoSconti, PromotionQuestionOfALevelArticle)
{
    struct Caso {
        const char *articolo;
        const char *risposta; // empty: no question
        bool promozione;
    };
    // A2 and A5 have a promotion valid on the receipt's date, so the question comes up. A6's ended
    // the day before, so no box may open and no answer is registered for it.
    const Caso casi[] = {{"A2", "No", false}, {"A2", "Si", true}, {"A6", "", false}, {"A5", "Si", true}};
    gsGesTaglie = QStringLiteral("S");
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.articolo) + " " + c.risposta);
        auto &w = ApriCliente();
        Articolo(QString::fromUtf8(c.articolo));
        w.osLivGruppo1 = QStringLiteral("TAGLIE");
        w.txt(100)->setText(QStringLiteral("5"));
        w.txt(175)->setText(QStringLiteral("N"));
        QString testo;
        if (*c.risposta)
            Risposta(QString::fromUtf8(c.risposta), &testo);
        w.VerificaPromozione();
        // The text is filled only by a box that opened, so it must be empty exactly in the case
        // that expects no question.
        EXPECT_EQ(testo.isEmpty(), !*c.risposta);
        if (*c.risposta) {
            EXPECT_TRUE(testo.startsWith(QStringLiteral("Ci sono livelli con prezzo in promozione")));
            EXPECT_TRUE(testo.endsWith(QStringLiteral("Considero questo dettaglio in promozione?")));
        }
        EXPECT_EQ(Promozione(), c.promozione);
        // Accepting the promotion empties the customer's discount, even though the promotions of
        // A2 and A5 both have ScontoClie S; refusing it leaves the 5 in place.
        EXPECT_EQ(T(100), c.promozione ? QString() : QStringLiteral("5"));
    }
}

TEST_P(PrezzoSconti, PromotionLinesTakeNoTableOrQuantityDiscount)
{
    struct Caso {
        const char *articolo;
        const char *cliente, *totale;
    };
    // Both articles have a 4 in the customer's table, which must not show up. The customer's own 5
    // stays only for A5, whose promotion has ScontoClie S; A7's has N.
    const Caso casi[] = {{"A7", "", ""}, {"A5", "5", "5"}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.articolo);
        auto &w = ApriCliente();
        Articolo(QString::fromUtf8(c.articolo));
        // The article's 10 and the 3 typed as quantity discount are there to be dropped: on a
        // promotion line fields 110 and 120 must end up empty.
        w.osArtSconto = QStringLiteral("10");
        Digita(30, QStringLiteral("1"));
        Digita(120, QStringLiteral("3"));
        w.CercaListino();
        w.ElaboraSconti(true, true, true, false);
        EXPECT_EQ(T(110), QString());
        EXPECT_EQ(T(100), QString::fromUtf8(c.cliente));
        EXPECT_EQ(T(120), QString());
        EXPECT_EQ(T(90), QString());
        EXPECT_EQ(w.osModScontoTab, QStringLiteral("N")); // the table was not searched
        EXPECT_EQ(T(80), QString::fromUtf8(c.totale));
    }
}

TEST_P(PrezzoSconti, AQuantityDiscountReplacingEveryOtherBringsItsPrice)
{
    auto &w = ApriCliente();
    Articolo(QStringLiteral("A4"));
    w.osArtSconto = QStringLiteral("10");
    // Ten pieces pass the threshold of 5 in A4's quantity row, which carries a price of 8, a
    // discount of 7 and both replacing flags set to S.
    Digita(30, QStringLiteral("10"));
    w.CercaListino();
    EXPECT_EQ(T(60), QStringLiteral("10,000"));
    w.ElaboraSconti(true, true, true, false);
    EXPECT_EQ(w.osModScontoQta, QStringLiteral("3"));
    EXPECT_EQ(T(60), QStringLiteral("8,000"));
    // The article's 10 and the customer's 5 would both apply otherwise; the replacing row removes
    // them, leaving 7 as the whole discount.
    for (int n : {110, 100, 90})
        EXPECT_EQ(T(n), QString()) << n;
    EXPECT_EQ(T(120), QStringLiteral("7"));
    EXPECT_EQ(T(80), QStringLiteral("7"));
    // 8 less 7% is 7.44, and ten pieces make 74.40. Starting from the list price of 10 would give
    // 9.30.
    EXPECT_EQ(L(180), QStringLiteral("7,440"));
    EXPECT_EQ(T(70), QStringLiteral("74,40"));
}

TEST_P(PrezzoSconti, TablePriceInTheReceiptsVatTreatment)
{
    struct Caso {
        const char *scontatiIvati, *ricevutaIvata, *articolo, *prezzo;
    };
    // The rate is 22%: 12.2 / 1.22 = 10 and 12.2 × 1.22 = 14.884. Equal treatments leave 12.2, and
    // the flags count in lower case too. A9's 12.2345 is shown as 12,235, which no longer equals
    // the table's price, so it is not converted.
    const Caso casi[] = {
        {"S", "N", "A8", "10,000"}, // the table's price includes VAT, the receipt's do not
        {"N", "S", "A8", "14,884"}, // the other way round
        {"S", "S", "A8", "12,200"},
        {"n", "s", "A8", "14,884"},
        {"S", "N", "A9", "12,235"}, // the price shown is not the table's: left alone
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.articolo) + " " + c.scontatiIvati + c.ricevutaIvata);
        Imposta("Personal.Vendulini.§PrezziScontatiIvati", QString::fromUtf8(c.scontatiIvati));
        auto &w = ApriCliente([&](frmVendulDett &x) { x.osPrzIvato = QString::fromUtf8(c.ricevutaIvata); });
        Articolo(QString::fromUtf8(c.articolo));
        Digita(30, QStringLiteral("1"));
        // A8 and A9 have no row on any list, so this finds no price and the one checked below
        // comes from the customer's discount table.
        w.CercaListino();
        w.ElaboraSconti(true, true, true, false);
        EXPECT_EQ(T(90), QStringLiteral("5"));
        EXPECT_EQ(T(60), QString::fromUtf8(c.prezzo));
        // Without the price update the table's price is left as the table gives it.
        w.ElaboraSconti(true, false, true, false);
        EXPECT_EQ(T(60), QString::fromUtf8(c.articolo) == QLatin1String("A9") ? QStringLiteral("12,235")
                                                                                : QStringLiteral("12,200"));
    }
}

TEST_P(PrezzoSconti, AStaleTablePriceIsForgotten)
{
    Imposta("Personal.Vendulini.§PrezziScontatiIvati", QStringLiteral("N"));
    auto &w = ApriCliente();
    // The previous article's searches left their prices.
    w.odTabPrezzo = 9;
    w.odQtaPrezzo = 3;
    Articolo(QStringLiteral("A5")); // the look-up clears the memory: A5's promotion costs 9
    EXPECT_EQ(w.odTabPrezzo, 0);
    EXPECT_EQ(w.odQtaPrezzo, 0);
    Digita(30, QStringLiteral("1"));
    w.CercaListino();
    w.ElaboraSconti(true, true, true, false);
    EXPECT_EQ(T(60), QStringLiteral("9,000")); // no VAT added to a list price
}

TEST_P(PrezzoSconti, ALevelLineGetsNoQuantityDiscountOfItsOwn)
{
    gsGesTaglie = QStringLiteral("S");
    auto &w = ApriCliente();
    Articolo(QStringLiteral("A2"));
    w.osLivGruppo1 = QStringLiteral("TAGLIE");
    w.osArtSconto = QStringLiteral("10");
    w.txt(100)->clear();
    // With the last argument false the level line is left alone: field 100 stays empty although
    // the customer has a 5, and the quantity mode stays "N".
    w.ElaboraSconti(false, true, true, false);
    EXPECT_EQ(T(100), QString());
    EXPECT_EQ(w.osModScontoQta, QStringLiteral("N"));
    w.ElaboraSconti(false, true, true, true);
    // The quantity search has now run and found nothing, as the quantity table only has a row for
    // A4: the mode changes while the discount stays empty.
    EXPECT_EQ(w.osModScontoQta, QStringLiteral("T"));
    EXPECT_EQ(w.osScontoQta, QString());
    EXPECT_EQ(T(110), QStringLiteral("10"));
    EXPECT_EQ(T(100), QStringLiteral("5"));
    EXPECT_EQ(T(80), QStringLiteral("10+5"));
}

TEST_P(PrezzoSconti, ClearingAndReReadingTheDiscounts)
{
    auto &w = ApriCliente();
    Articolo(QStringLiteral("A1"));
    for (int n : {110, 120, 90, 80, 100})
        w.txt(n)->setText(QStringLiteral("9"));
    // Set to values a reset would change, to tell the two methods apart: SbiancaSconti works on
    // the fields alone, AzzRicSconto resets the modes and prices and reads the article's discount
    // again.
    w.osArtLisModSconto = w.osModScontoQta = w.osModScontoTab = QStringLiteral("S");
    w.odTabPrezzo = 4;
    w.SbiancaSconti();
    for (int n : {110, 120, 90, 80})
        EXPECT_EQ(T(n), QString()) << n;
    // The customer's discount is not emptied like the others but put back from osScontoClie,
    // replacing the 9 typed above.
    EXPECT_EQ(T(100), QStringLiteral("5"));
    EXPECT_EQ(w.osModScontoTab, QStringLiteral("S")); // the memory is not touched
    w.AzzRicSconto();
    EXPECT_EQ(w.osArtSconto, QStringLiteral("10+2"));
    for (const QString *m : {&w.osArtLisModSconto, &w.osModScontoQta, &w.osModScontoTab})
        EXPECT_EQ(*m, QStringLiteral("N"));
    EXPECT_EQ(w.odTabPrezzo, 0);
    // The article discount decided from the list's mode "M": the article's own joined with the list's.
    Digita(30, QStringLiteral("2"));
    w.CercaListino();
    w.ElaboraSconti(true, true, true, false);
    EXPECT_EQ(T(110), QStringLiteral("10+2"));
    EXPECT_EQ(T(80), QStringLiteral("10+2+5"));
    EXPECT_EQ(L(80), QStringLiteral("16,21")); // 100 - 90 × 98 × 95 / 10000
    EXPECT_EQ(L(180), QStringLiteral("10,474")); // 12,5 × 0,8379 = 10,47375
    // Two pieces at 10.47375 make 20.9475, rounded to 20.95.
    EXPECT_EQ(T(70), QStringLiteral("20,95"));
}

TEST_P(PrezzoSconti, TheDecisionSearchesAListDiscountNotSearchedYet)
{
    auto &w = ApriCliente();
    Articolo(QStringLiteral("A3")); // found on the base list only, whose discount replaces the article's
    w.obCercaListBase = true;
    w.osArtSconto = QStringLiteral("10");
    w.txt(60)->setText(QStringLiteral("1,000"));
    Digita(30, QStringLiteral("1"));
    // CercaListino was not called, so the list mode is still "N" and the decision has to run the
    // search itself. It finds mode "S" with a 3, which takes the place of the article's 10.
    w.ElaboraSconti(true, true, true, false);
    EXPECT_EQ(w.osArtLisModSconto, QStringLiteral("S"));
    // The remembered price is plain text without the field's three decimals: "9,9", not "9,900".
    EXPECT_EQ(w.msPrezzoTrovato, QStringLiteral("9,9"));
    EXPECT_EQ(T(60), QStringLiteral("1,000")); // the price field is the caller's to fill
    EXPECT_EQ(T(110), QStringLiteral("3"));
    EXPECT_EQ(T(80), QStringLiteral("3+5"));
}

TEST_P(PrezzoSconti, OnTheDemoShopADepositTakesNoDiscount)
{
    // The small fixtures are emptied before the demo shop is loaded, so that their lists, articles
    // and discounts cannot mix with its own.
    Esegui("DELETE FROM ArtLisPromozioni");
    for (const char *t : {"Sconti", "ScoQua", "ArtListini", "Listini", "Articoli"})
        Esegui(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
    QSqlDatabase conn = goDbase->Connessione(gsNomeDb);
    DatiDemo::CaricaDitta(conn);
    RecDat rd;
    const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                              QStringLiteral("SELECT Articolo FROM Articoli WHERE Cauzione = 'S' ORDER BY Articolo"),
                              false, 4);
    // Stops here if the demo shop has no deposit article, since there would be no record to read a
    // code from.
    ASSERT_FALSE(rd.Vuoto(h));
    const QString cauzione = rd.LeggiCampo(h, QStringLiteral("Articolo")).toString();
    rd.Chiudi(h);
    for (const char *noSconti : {"S", "N"}) {
        SCOPED_TRACE(noSconti);
        auto &w = ApriCliente([&](frmVendulDett &x) {
            x.osDataRif = QStringLiteral("10/03/2026");
            x.osListino = QStringLiteral("01");
            x.osCauzAttNoSconti = QString::fromUtf8(noSconti);
        });
        Articolo(cauzione);
        w.msCauzione = QStringLiteral("S");
        Digita(30, QStringLiteral("1"));
        w.CercaListino();
        w.ElaboraSconti(true, true, true, false);
        EXPECT_EQ(T(60), QStringLiteral("0,200"));
        // The customer's 5 stays visible in its field either way; the setting only decides whether
        // it enters the total discount and the amount.
        EXPECT_EQ(T(100), QStringLiteral("5"));
        EXPECT_EQ(T(80), *noSconti == 'S' ? QString() : QStringLiteral("5"));
        // One piece at 0.20 stays 0.20 without the discount and becomes 0.20 × 0.95 = 0.19 with
        // it.
        EXPECT_EQ(T(70), *noSconti == 'S' ? QStringLiteral("0,20") : QStringLiteral("0,19"));
    }
}

// Runs each test once per database backend that allBackends returns, with the backend's name in
// the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, PrezzoSconti, ::testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
