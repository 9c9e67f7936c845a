// Pricing of the cells: searched, remembered and spread by the level price flag, the function
// keys of the price field, the line's discounts and the amount, unit price and quantity
// following one another.
#include "levels/MatriceDiProva.h"
#include "support/Leggibilita.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/SfondoControllo.h"

namespace {

const QString NoPrezzo = QStringLiteral("$&?§ç");

class MatricePrezzi : public MatriceDiProva {
protected:
    void SetUp() override
    {
        MatriceDiProva::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // No quantity discounts at this shop, unless a test says so.
        Imposta("Fat.ScontoQta", QStringLiteral("N"));
        UtilDocFattGest::AzzeraParametri();
    }
    // Enters cell (c1, c2) by the keys and answers how many searches that made.
    int Entra(int c1, int c2)
    {
        const int prima = m->miRicerche;
        Vai(m->IndDaEle(c1, c2));
        return m->miRicerche - prima;
    }
    void Campo(int n, const QString &testo)
    {
        m->txt(n)->setFocus(Qt::OtherFocusReason);
        Scrivi(testo);
        Tasto(Qt::Key_Tab);
    }
};

TEST_P(MatricePrezzi, SearchesFollowThePriceFlag)
{
    struct Caso {
        const char *flag;
        // cell entered, searches it makes, price shown
        std::vector<std::tuple<int, int, int, const char *>> passi;
    };
    const Caso casi[] = {
        // A price per pair: each cell searched once; a pair without a price shows none.
        {"2", {{3, 2, 1, "10,00"}, {2, 2, 1, "12,00"}, {3, 2, 0, "10,00"}, {4, 1, 1, ""}}},
        // One price for all: the first search (of the first cell, entered at the opening) serves
        // every cell.
        {"0", {{5, 3, 0, "9,00"}, {3, 2, 0, "9,00"}, {1, 1, 0, "9,00"}}},
        // One price per size (sizes across): a column shares its price.
        {"1", {{3, 1, 1, "11,00"}, {3, 3, 0, "11,00"}, {2, 1, 1, "13,00"}, {2, 4, 0, "13,00"}}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.flag);
        Righe(QStringLiteral("MAGLIA"), QString::fromLatin1(c.flag));
        Matrice();
        for (const auto &[c1, c2, ricerche, prezzo] : c.passi) {
            SCOPED_TRACE(std::to_string(c1) + "," + std::to_string(c2));
            EXPECT_EQ(Entra(c1, c2), ricerche);
            EXPECT_EQ(m->txt(60)->text(), QString::fromUtf8(prezzo));
        }
        Chiudi();
        f.reset();
    }
}

TEST_P(MatricePrezzi, TheBaseListIsSearchedWhenAsked)
{
    Righe();
    f->obCercaListBase = true;
    Matrice();
    Entra(4, 3); // S by NERO: only on the base list
    EXPECT_EQ(m->txt(60)->text(), "7,00");
}

TEST_P(MatricePrezzi, AmountsFollowQuantityPriceAndDiscount)
{
    Righe();
    auto &w = Matrice();
    // Discounts article 10 and quantity 5 make 10+5, 14,5 %.
    Campo(90, QStringLiteral("10"));
    Campo(100, QStringLiteral("5"));
    EXPECT_EQ(w.txt(80)->text(), "10+5");
    EXPECT_EQ(w.Lab(80)->text(), "14,5");
    Campo(100, QString());
    EXPECT_EQ(w.Lab(80)->text(), "10");
    // 3 at 10 less 10: 27.
    Entra(3, 2);
    Scrivi(QStringLiteral("3"));
    Tasto(Qt::Key_F6);
    EXPECT_EQ(w.txt(70)->text(), "27,00");
    // An amount of 30 makes the unit price 30 / 3 / 0,9.
    Campo(70, QStringLiteral("30"));
    EXPECT_EQ(w.txt(60)->text(), "11,11");
    EXPECT_EQ(w.txt(70)->text(), "30,00");
    // F6 back to the cell keeps what the panel holds.
    w.txt(70)->setFocus();
    Tasto(Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), Casella());
    EXPECT_EQ(w.txt(70)->text(), "30,00");
    EXPECT_EQ(w.msImporto(3, 2), "30,00");
    EXPECT_EQ(w.Lab(280)->text(), "30,00");
    // Quantity emptied, then an amount of 27 at 10 less 10: the quantity becomes 3.
    Scrivi(QString());
    Tasto(Qt::Key_F6);
    Campo(60, QStringLiteral("10"));
    Campo(70, QStringLiteral("27"));
    EXPECT_EQ(Cella(w.IndDaEle(3, 2)), "3");
}

// A number typed in a cell or over the price is read once, by the reading of every numeric
// field: shown as read, the amount worked out from the number shown, or refused and kept as
// typed with nothing worked out from it.
TEST_P(MatricePrezzi, ANumberTypedIsShownAndComputedAlike)
{
    Righe();
    auto &w = Matrice();
    struct Caso {
        const char *qta, *prezzo;
        const char *cella, *mostrato, *importo; // mostrato nullptr: the price refused
    };
    const Caso casi[] = {
        {"1.5", "10", "1,5", "10,00", "15,00"},
        {"1,5", "12.50", "1,5", "12,50", "18,75"},
        {"2", "1.500", "2", "1.500,00", "3.000,00"},
        {"2", "1.234,5", "2", "1.234,50", "2.469,00"},
        // The price rounded to its two decimals before the amount: 3 × 1,01.
        {"3", "1,005", "3", "1,01", "3,03"},
        {"3", "1..5", "3", nullptr, nullptr},
        {"3", "1e5", "3", nullptr, nullptr},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.qta) + " × " + c.prezzo);
        Entra(3, 2);
        Scrivi(QString::fromUtf8(c.qta));
        Tasto(Qt::Key_F6);
        EXPECT_EQ(Cella(w.IndDaEle(3, 2)), QString::fromUtf8(c.cella));
        const QString prima = w.txt(70)->text();
        Campo(60, QString::fromUtf8(c.prezzo));
        if (!c.mostrato) {
            EXPECT_EQ(w.txt(60)->text(), QString::fromUtf8(c.prezzo));
            EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(w.txt(60)), glColErrore));
            EXPECT_EQ(w.txt(70)->text(), prima);
            Campo(60, QStringLiteral("10"));
            continue;
        }
        EXPECT_EQ(w.txt(60)->text(), QString::fromUtf8(c.mostrato));
        EXPECT_EQ(FunzGen::ANumero(w.txt(70)->text()), FunzGen::ANumero(QString::fromUtf8(c.importo)));
    }
}

TEST_P(MatricePrezzi, AHundredPerCentDiscountKeepsTheUnitPrice)
{
    Righe();
    auto &w = Matrice();
    Campo(80, QStringLiteral("100"));
    Entra(3, 2);
    Scrivi(QStringLiteral("3"));
    Tasto(Qt::Key_F6);
    EXPECT_EQ(w.txt(60)->text(), "10,00");
    EXPECT_EQ(w.txt(70)->text(), "0,00");
    // An amount typed: the unit price stays, and the cell follows from it.
    Campo(70, QStringLiteral("30"));
    EXPECT_EQ(w.txt(60)->text(), "10,00");
    EXPECT_EQ(w.txt(70)->text(), "0,00");
    // Quantity 0 and an amount: the quantity stays 0 (nothing divides by zero).
    Vai(w.IndDaEle(3, 2));
    Scrivi(QString());
    Tasto(Qt::Key_F6);
    Campo(70, QStringLiteral("30"));
    EXPECT_EQ(Cella(w.IndDaEle(3, 2)), "");
}

TEST_P(MatricePrezzi, FunctionKeysOfThePrice)
{
    Righe(QStringLiteral("MAGLIA"), QStringLiteral("0"));
    auto &w = Matrice();
    Entra(3, 2);
    Scrivi(QStringLiteral("2"));
    Tasto(Qt::Key_F6);
    ASSERT_EQ(w.txt(60)->text(), "9,00");
    // F7 twice adds the VAT twice.
    Tasto(Qt::Key_F7);
    EXPECT_EQ(w.txt(60)->text(), "10,98");
    Tasto(Qt::Key_F7);
    EXPECT_EQ(w.txt(60)->text(), "13,40");
    // Leaving the changed price gives every cell the price (flag 0).
    Tasto(Qt::Key_Tab);
    EXPECT_EQ(w.msPrezzo(1, 1), "13,40");
    EXPECT_EQ(w.msPrezzoUnico, "13,40");
    // F2 searches again even with a remembered price, and spreads the price found.
    w.txt(60)->setFocus();
    const int prima = w.miRicerche;
    Tasto(Qt::Key_F2);
    EXPECT_EQ(w.miRicerche, prima + 1);
    EXPECT_EQ(w.txt(60)->text(), "9,00");
    EXPECT_EQ(w.msPrezzo(6, 4), "9,00");
    EXPECT_EQ(w.txt(70)->text(), "18,00");
    // With Shift nothing happens.
    Tasto(Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_EQ(w.txt(60)->text(), "9,00");
    // F2 where the lists have no price: the price empties and the amount is 0.
    Esegui("DELETE FROM ArtListini");
    Tasto(Qt::Key_F2);
    EXPECT_EQ(w.txt(60)->text(), "");
    EXPECT_EQ(w.txt(70)->text(), "0,00");
    EXPECT_EQ(w.msPrezzo(1, 1), "");
}

TEST_P(MatricePrezzi, F3TakesAListPriceOnlyWhenOneIsChosen)
{
    Esegui("INSERT INTO Listini (Listino, Descrizione, Moneta, Ivato, Sconto, ScoSomSost) VALUES "
           "('L9', 'Ingrosso', 'Euro', 'N', '', 'S')");
    Esegui("INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, DataFine, Prezzo, PrezzoLire, "
           "Sconto, ScoSomSost) VALUES ('MAGLIA', 'L9', 'M', 'BLU', '2024-01-01', '9999-12-31', 10, 19363, '', 'M')");
    struct Caso {
        const char *nome, *moneta;
        Qt::Key tasto; // pressed in the search window
        const char *prezzo;
    };
    const Caso casi[] = {
        {"closed without a choice: nothing changes", "Euro", Qt::Key_Escape, "10,00"},
        // The list is without VAT, the receipt with: 10 + 22 %.
        {"a list chosen: its price with the VAT added", "Euro", Qt::Key_Return, "12,20"},
        {"a receipt in Lire takes the Lira price", "L.", Qt::Key_Return, "23.622,86"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Righe();
        f->osMoneta = QString::fromLatin1(c.moneta);
        auto &w = Matrice();
        Entra(3, 2);
        Tasto(Qt::Key_F6);
        ASSERT_EQ(QApplication::focusWidget(), w.txt(60));
        int aperte = 0;
        altraFinestra = [&](QWidget *finestra) {
            ++aperte;
            QTest::keyClick(finestra->focusWidget() ? finestra->focusWidget() : finestra, c.tasto);
        };
        Tasto(Qt::Key_F3);
        altraFinestra = nullptr;
        EXPECT_EQ(aperte, 1);
        EXPECT_EQ(w.txt(60)->text(), QString::fromUtf8(c.prezzo));
        Chiudi();
        f.reset();
    }
}

TEST_P(MatricePrezzi, AFailedSearchLeavesTheCellUnpricedToBeSearchedAgain)
{
    Righe();
    auto &w = Matrice();
    Esegui("ALTER TABLE ArtListini RENAME TO ArtListiniVia");
    QString testo;
    Risposta(QStringLiteral("Ok"), &testo);
    EXPECT_EQ(Entra(3, 2), 1);
    EXPECT_TRUE(testo.contains(QStringLiteral("Errore("))) << testo.toStdString();
    EXPECT_EQ(w.msPrezzo(3, 2), NoPrezzo);
    EXPECT_EQ(w.txt(60)->text(), "");
    Risposta(QStringLiteral("Ok"));
    EXPECT_EQ(Entra(2, 2), 1); // another cell, its search failing too
    Esegui("ALTER TABLE ArtListiniVia RENAME TO ArtListini");
    EXPECT_EQ(Entra(3, 2), 1);
    EXPECT_EQ(w.txt(60)->text(), "10,00");
}

TEST_P(MatricePrezzi, APromotionHasNoDiscounts)
{
    Righe();
    auto &w = Matrice(1, [](frmGestLivelli &x) {
        x.osPromozione = QStringLiteral("S");
        x.osDetScontoArt = QStringLiteral("10");
        x.osDetScontoTot = QStringLiteral("10");
    });
    Riga(QStringLiteral("M"), QStringLiteral("BLU"), 1, 10, 10);
    for (int n : {80, 90, 100, 110, 120})
        EXPECT_EQ(w.txt(n)->text(), "") << n;
    EXPECT_EQ(w.osArtLisModSconto, "P");
}

// An article on an announced promotion: the first cell, entered as the window opens, searches
// the price and the search announces the promotion in a box. Answered, the cell has the
// promotion's price, the box came once, and a quantity typed is saved as typed.
TEST_P(MatricePrezzi, APromotionAnnouncedAsTheMatrixOpensIsAnsweredOnce)
{
    Esegui("INSERT INTO ArtLisPromozioni (Articolo, Listino, Livello1, Livello2, DataInizioProm, DataFineProm, "
           "PrezzoProm, PrezzoLireProm, ScontoClie, MessProm, Descrizione) VALUES ('MAGLIA', 'L1', '~ç~', '~ç~', "
           "'2024-05-01', '2030-12-31', 8, 0, 'N', 'S', 'Offerta maglia')");
    Righe(QStringLiteral("MAGLIA"), QStringLiteral("0"));
    QString testo;
    Risposta(QStringLiteral("Ok"), &testo);
    auto &w = Matrice(1, [](frmGestLivelli &x) { x.osPromozione = QStringLiteral("S"); });
    EXPECT_TRUE(testo.contains(QStringLiteral("Offerta maglia"))) << testo.toStdString();
    EXPECT_EQ(w.miRicerche, 1);
    EXPECT_EQ(w.txt(60)->text(), "8,00");
    Vai(w.IndDaEle(3, 2));
    Scrivi(QStringLiteral("3"));
    Tasto(Qt::Key_Tab);
    EXPECT_EQ(w.miRicerche, 1);
    Tasto(Qt::Key_F10);
    EXPECT_EQ(Memorizzate(), (QStringList{QStringLiteral("M/BLU 3")}));
}

TEST_P(MatricePrezzi, StockOfTheCurrentPair)
{
    Righe();
    f->osSegnalGiac = QStringLiteral("S");
    auto &w = Matrice();
    Entra(3, 2);
    EXPECT_EQ(w.Lab(140)->text(), "4");
    EXPECT_TRUE(w.Label1(140)->isHidden());
    Entra(2, 2);
    EXPECT_EQ(w.Lab(140)->text(), "-1");
    EXPECT_FALSE(w.Label1(140)->isHidden());
    // The warning is read whole, as every other text of the window in that state.
    EXPECT_EQ(Leggibilita::Finestra(&w, "MatriceGiacenzaNegativa"), "");
}

INSTANTIATE_TEST_SUITE_P(Backend, MatricePrezzi, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace
