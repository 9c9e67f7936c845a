// What the matrix shows is what it stores: a quantity below zero refused in its cell as it is
// typed, an amount typed for a cell pricing that cell alone with the totals following at once,
// whichever way the save is reached, and F3 on the price listing the article's prices as the
// price search finds them.
#include "levels/MatriceDiProva.h"
#include "support/ListaRicerca.h"

#include "platform/aiuti/QorAiuti.h"

#include <QAbstractItemView>

namespace {

class MatriceImporti : public MatriceDiProva {
protected:
    void SetUp() override
    {
        MatriceDiProva::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Imposta("Fat.ScontoQta", QStringLiteral("N"));
        UtilDocFattGest::AzzeraParametri();
    }
    // A cell's quantity typed and left with Tab.
    void Quantita(int k, const char *testo)
    {
        Vai(k);
        Scrivi(QString::fromUtf8(testo));
        Tasto(Qt::Key_Tab);
    }
    QString MessaggioMatrice() const { return m->Pannelli.value(QStringLiteral("Messaggio"))->text(); }
    // The stored rows of the line: "L1/L2 qta price amount", ordered.
    QStringList Righe7()
    {
        QStringList r;
        QSqlQuery q(db->Db().Connessione(db->Chiave()));
        q.exec(QStringLiteral("SELECT Livello1, Livello2, Qta, ValUnitario, ValTotale FROM VenduliniLiv WHERE RigLiv = 7 "
                              "ORDER BY Livello1, Livello2"));
        while (q.next())
            r << QStringLiteral("%1/%2 %3 %4 %5")
                     .arg(q.value(0).toString(), q.value(1).toString())
                     .arg(q.value(2).toDouble())
                     .arg(q.value(3).toDouble())
                     .arg(q.value(4).toDouble());
        return r;
    }
    double Somma(const char *colonna)
    {
        return Valore(QStringLiteral("SELECT SUM(%1) FROM VenduliniLiv WHERE RigLiv = 7").arg(QLatin1String(colonna)))
            .toDouble();
    }
};

TEST_P(MatriceImporti, ANegativeCellIsRefusedWhereItIsTyped)
{
    Righe();
    auto &w = Matrice();
    const int meno = w.IndDaEle(2, 2), tre = w.IndDaEle(3, 2); // L/BLU and M/BLU
    Quantita(tre, "3");
    Quantita(meno, "-1");
    EXPECT_TRUE(Colore(glColErrore, w.ColoreLiv(meno)));
    EXPECT_EQ(MessaggioMatrice(), QStringLiteral("Taglia L (Large), Colore BLU: Quantità negativa: valore non valido"));
    // The totals count what a save would store.
    EXPECT_EQ(w.Lab(270)->text(), QStringLiteral("3,00"));
    EXPECT_EQ(w.Lab(280)->text(), QStringLiteral("30,00"));
    QString testo;
    Risposta(QStringLiteral("Ok"), &testo);
    QTest::mouseClick(w.comSalva, Qt::LeftButton);
    EXPECT_EQ(testo, QStringLiteral("ci sono dei dati non validi\r\nTaglia L (Large), Colore BLU: Quantità negativa: "
                                    "valore non valido"));
    EXPECT_TRUE(Righe7().isEmpty());
    // Mended to 0: no row for it.
    Quantita(meno, "0");
    EXPECT_FALSE(Colore(glColErrore, w.ColoreLiv(meno)));
    QTest::mouseClick(w.comSalva, Qt::LeftButton);
    EXPECT_EQ(Righe7(), QStringList{QStringLiteral("M/BLU 3 10 30")});
}

// A text a cell or a panel field cannot hold (no number, or more whole digits than a level row
// stores: a barcode scanned into it) is refused where it is typed, kept as typed, and counts for
// nothing in the amounts and totals; emptied, the cell is a valid empty cell again and the save
// stores the rest.
TEST_P(MatriceImporti, ATextAFieldCannotHoldCountsForNothingAndAnEmptiedCellIsValid)
{
    Righe();
    auto &w = Matrice();
    const int altra = w.IndDaEle(2, 2), tre = w.IndDaEle(3, 2); // L/BLU and M/BLU
    Quantita(tre, "3");
    ASSERT_EQ(w.Lab(280)->text(), QStringLiteral("30,00"));
    // A cell is named by its levels; a panel field by its caption.
    const QString cella = QStringLiteral("Taglia L (Large), Colore BLU: ");
    const QString numerico = cella + QStringLiteral("Campo numerico: valore non valido");
    const QString cifre = cella + QStringLiteral("Il campo Quantità ammette al massimo 8 cifre intere");
    struct Caso {
        int campo; // 0: the cell L/BLU; 60, 70: the panel's price and amount over M/BLU
        const char *testo;
        QString messaggio;
    };
    const Caso casi[] = {
        {0, "8001234000110", cifre},
        {0, "8.001.234.000.110", cifre},
        {0, "123456789", cifre},
        {0, "1..5", numerico},
        {0, "1e5", numerico},
        {0, "2x", numerico},
        {60, "8001234000110", QStringLiteral("Il campo Prezzo ammette al massimo 12 cifre intere")},
        {60, "1e5", QStringLiteral("Campo numerico Prezzo: valore non valido")},
        {70, "8.001.234.000.110", QStringLiteral("Il campo Importo ammette al massimo 12 cifre intere")},
        {70, "1..5", QStringLiteral("Campo numerico Importo: valore non valido")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::to_string(c.campo) + " " + c.testo);
        QLineEdit *campo = c.campo ? w.txt(c.campo) : Casella();
        if (c.campo) {
            Vai(tre);
            w.txt(c.campo)->setFocus(Qt::OtherFocusReason);
            Scrivi(QString::fromUtf8(c.testo));
            Tasto(Qt::Key_Tab);
        } else {
            Quantita(altra, c.testo);
        }
        EXPECT_EQ(c.campo ? campo->text() : Cella(altra), QString::fromUtf8(c.testo));
        EXPECT_TRUE(Colore(glColErrore, c.campo ? SfondoControllo::Leggi(campo) : w.ColoreLiv(altra)));
        EXPECT_EQ(MessaggioMatrice(), c.messaggio);
        // Nothing worked out from it: the totals are those of M/BLU alone, whose refused amount
        // counts for nothing.
        EXPECT_EQ(w.Lab(270)->text(), QStringLiteral("3,00"));
        EXPECT_EQ(w.Lab(280)->text(), c.campo == 70 ? QStringLiteral("0,00") : QStringLiteral("30,00"));
        // Mended: an emptied cell is valid and empty; a panel field takes its value again.
        if (c.campo) {
            w.txt(c.campo)->setFocus(Qt::OtherFocusReason);
            Scrivi(c.campo == 60 ? QStringLiteral("10") : QStringLiteral("30"));
            Tasto(Qt::Key_Tab);
        } else {
            Quantita(altra, "");
        }
        EXPECT_FALSE(Colore(glColErrore, c.campo ? SfondoControllo::Leggi(campo) : w.ColoreLiv(altra)));
        EXPECT_EQ(w.Lab(280)->text(), QStringLiteral("30,00"));
    }
    QTest::mouseClick(w.comSalva, Qt::LeftButton);
    EXPECT_EQ(Righe7(), QStringList{QStringLiteral("M/BLU 3 10 30")});
}

// An amount worked out from a cell or a price that a level row cannot store refuses the field
// typed, with the amount's limit, as the lines do; mending either field makes both valid again
// and the save stores what is shown.
TEST_P(MatriceImporti, AnAmountWorkedOutBeyondARowRefusesTheFieldTyped)
{
    Righe();
    auto &w = Matrice();
    const int tre = w.IndDaEle(3, 2); // M/BLU
    const QString limite = QStringLiteral("Il campo Importo ammette al massimo 12 cifre intere");
    auto prezzo = [&](const char *testo) {
        Vai(tre);
        w.txt(60)->setFocus(Qt::OtherFocusReason);
        Scrivi(QString::fromUtf8(testo));
        Tasto(Qt::Key_Tab);
    };
    // The price typed last: the price refused.
    Quantita(tre, "99999999");
    prezzo("99999999");
    EXPECT_TRUE(Colore(glColErrore, SfondoControllo::Leggi(w.txt(60))));
    EXPECT_EQ(MessaggioMatrice(), limite);
    // The cell mended: the amount fits, the price is valid again.
    Quantita(tre, "2");
    EXPECT_FALSE(Colore(glColErrore, SfondoControllo::Leggi(w.txt(60))));
    EXPECT_FALSE(Colore(glColErrore, w.ColoreLiv(tre)));
    EXPECT_EQ(w.Lab(280)->text(), QStringLiteral("199.999.998,00"));
    // The cell typed last: the cell refused, counting nothing; mended, valid.
    Quantita(tre, "99999999");
    EXPECT_TRUE(Colore(glColErrore, w.ColoreLiv(tre)));
    EXPECT_EQ(MessaggioMatrice(), QStringLiteral("Taglia M (Medium), Colore BLU: ") + limite);
    Quantita(tre, "3");
    EXPECT_FALSE(Colore(glColErrore, w.ColoreLiv(tre)));
    EXPECT_EQ(w.Lab(280)->text(), QStringLiteral("299.999.997,00"));
    prezzo("12");
    QTest::mouseClick(w.comSalva, Qt::LeftButton);
    EXPECT_EQ(Righe7(), QStringList{QStringLiteral("M/BLU 3 12 36")});
}

// One price for every cell (9,00): 2 of M/BLU and 3 of L/BLU, then an amount of 20 typed for
// M/BLU. That cell's unit price becomes 10,00; L/BLU keeps 9,00; the totals show 47,00 at once,
// and the save stores the amounts shown, whether the cashier moves on to another cell, saves
// from the amount field with F10 or with Alt+S.
TEST_P(MatriceImporti, AnAmountTypedPricesItsCellAloneAndTheTotalsFollow)
{
    enum class Via { AltraCella, F10, AltS };
    const std::pair<Via, const char *> vie[] = {
        {Via::AltraCella, "another cell, then the save"}, {Via::F10, "F10 in the amount"}, {Via::AltS, "the save button pressed by its key in the amount"}};
    for (const auto &[via, nome] : vie) {
        SCOPED_TRACE(nome);
        Righe(QStringLiteral("MAGLIA"), QStringLiteral("0"));
        auto &w = Matrice();
        const int due = w.IndDaEle(3, 2), tre = w.IndDaEle(2, 2);
        Quantita(due, "2");
        Quantita(tre, "3");
        ASSERT_EQ(w.Lab(280)->text(), QStringLiteral("45,00"));
        Vai(due);
        w.txt(70)->setFocus(Qt::OtherFocusReason);
        Scrivi(QStringLiteral("20"));
        if (via == Via::AltraCella) {
            Tasto(Qt::Key_Tab);
            EXPECT_EQ(w.txt(60)->text(), QStringLiteral("10,00"));
            EXPECT_EQ(w.Lab(280)->text(), QStringLiteral("47,00"));
            Vai(tre);
            EXPECT_EQ(w.txt(60)->text(), QStringLiteral("9,00"));
            EXPECT_EQ(w.txt(70)->text(), QStringLiteral("27,00"));
            EXPECT_EQ(w.Lab(280)->text(), QStringLiteral("47,00"));
            Vai(due);
            Vai(tre);
            EXPECT_EQ(w.Lab(280)->text(), QStringLiteral("47,00"));
            QTest::mouseClick(w.comSalva, Qt::LeftButton);
        } else if (via == Via::F10) {
            Tasto(Qt::Key_F10);
        } else {
            // The button pressed by its key (Alt+S): the keyboard stays in the amount field.
            ASSERT_EQ(QApplication::focusWidget(), w.txt(70));
            w.comSalva->click();
            EXPECT_EQ(w.Lab(280)->text(), QStringLiteral("47,00"));
        }
        EXPECT_EQ(Righe7(), (QStringList{QStringLiteral("L/BLU 3 9 27"), QStringLiteral("M/BLU 2 10 20")}));
        EXPECT_DOUBLE_EQ(Somma("ValTotale"), 47);
        Chiudi();
        f.reset();
        Esegui("DELETE FROM VenduliniLiv");
    }
}

// A price typed is still spread as the rule asks, the amount-priced cell with the others.
TEST_P(MatriceImporti, APriceTypedIsSpreadOverAnAmountPricedCell)
{
    Righe(QStringLiteral("MAGLIA"), QStringLiteral("0"));
    auto &w = Matrice();
    const int due = w.IndDaEle(3, 2), tre = w.IndDaEle(2, 2);
    Quantita(due, "2");
    Quantita(tre, "3");
    Vai(due);
    w.txt(70)->setFocus(Qt::OtherFocusReason);
    Scrivi(QStringLiteral("20"));
    Tasto(Qt::Key_Tab);
    Vai(tre);
    w.txt(60)->setFocus(Qt::OtherFocusReason);
    Scrivi(QStringLiteral("8"));
    Tasto(Qt::Key_Tab);
    EXPECT_EQ(w.Lab(280)->text(), QStringLiteral("40,00"));
    QTest::mouseClick(w.comSalva, Qt::LeftButton);
    EXPECT_EQ(Righe7(), (QStringList{QStringLiteral("L/BLU 3 8 24"), QStringLiteral("M/BLU 2 8 16")}));
}

// F3 on the price lists the article's price rows the price search would read for the cell: by
// the pair (a price per pair), by the size (a price per size: the colour's placeholder), or the
// one row for every variant.
TEST_P(MatriceImporti, F3ListsThePricesThePriceSearchFinds)
{
    struct Caso {
        const char *flag;
        const char *prezzo; // the price of M/BLU the list offers
    };
    const Caso casi[] = {{"2", "10"}, {"1", "11"}, {"0", "9"}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.flag);
        Righe(QStringLiteral("MAGLIA"), QString::fromLatin1(c.flag));
        auto &w = Matrice();
        Vai(w.IndDaEle(3, 2));
        w.txt(60)->setFocus(Qt::OtherFocusReason);
        QStringList righe;
        int aperte = 0;
        altraFinestra = [&](QWidget *finestra) {
            ++aperte;
            righe << RigheDellaLista(finestra);
            QTest::keyClick(finestra->focusWidget() ? finestra->focusWidget() : finestra, Qt::Key_Escape);
        };
        Tasto(Qt::Key_F3);
        altraFinestra = nullptr;
        ASSERT_EQ(aperte, 1);
        EXPECT_EQ(righe.size(), 1) << righe.join(u'\n').toStdString();
        EXPECT_TRUE(righe.value(0).contains(QString::fromLatin1(c.prezzo))) << righe.join(u'\n').toStdString();
        Chiudi();
        f.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Backend, MatriceImporti, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
