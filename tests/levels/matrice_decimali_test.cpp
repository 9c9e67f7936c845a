// The level matrix at 0, 2 and 3 quantity decimals: a cell keeps the quantity typed into it,
// however its text is written ("1.500" at three decimals reads 1,5), and a stored line opened
// in the matrix and saved untouched stays as it was: its level rows and the line the matrix
// hands back to the lines window.
#include "levels/MatriceDiProva.h"

namespace {

class MatriceDecimali : public MatriceDiProva {
protected:
    // The lines window at d quantity decimals, its quantity mask the one the start builds.
    frmVendulDett &RigheA(int d)
    {
        giNumDecQta = giNumDecVet[0] = d;
        QorendaUtil::FormatiQuantita();
        auto &w = Righe();
        w.osNumDecQta = gsFmtQta;
        return w;
    }
    // A level row as the level-rows window writes it: price, discounted price, amount, its Lire
    // and Euro values, unit, factor and VAT rate.
    void RigaScritta(const QString &l1, const QString &l2, double qta, double prezzo)
    {
        const double importo = FunzGen::Arrotonda(qta * prezzo, QStringLiteral("A"), 1, -2);
        Esegui(QStringLiteral("INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2, Qta, ValUnitario, "
                              "ValUnitarioScont, ValTotale, ValLire, ValEuro, UM, FatCon, PercIva, ScontoTot, "
                              "RigLivOrig, FlagStato, StatoRiga) VALUES (%1, 7, %2, %3, %4, %5, %5, %6, %7, %6, 'PZ', 1, "
                              "22, '', 0, '', '')")
                   .arg(FunzGen::LetteraleSql(Utente), FunzGen::LetteraleSql(l1), FunzGen::LetteraleSql(l2),
                        FunzGen::LetteraleSql(qta, FunzGen::TvDoppio), FunzGen::LetteraleSql(prezzo, FunzGen::TvDoppio),
                        FunzGen::LetteraleSql(importo, FunzGen::TvDoppio),
                        FunzGen::LetteraleSql(FunzGen::Arrotonda(importo * 1936.27, QStringLiteral("A")), FunzGen::TvDoppio)));
    }
    // The line's level rows, column by column, in a fixed order.
    QStringList Livelli()
    {
        QStringList r;
        QSqlQuery q(db->Db().Connessione(db->Chiave()));
        q.exec(QStringLiteral("SELECT Livello1, Livello2, Qta, ValUnitario, ValUnitarioScont, ValTotale, ValEuro, UM, "
                              "FatCon, PercIva FROM VenduliniLiv WHERE RigLiv = 7 ORDER BY Livello1, Livello2"));
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < 10; ++i)
                c << ((i >= 2 && i <= 6) || i >= 8 ? QString::number(q.value(i).toDouble(), 'g', 15) : q.value(i).toString());
            r << c.join(u'|');
        }
        return r;
    }
};

// Typed into three cells and saved with F10: each row holds the quantity typed, rounded to the
// quantity decimals, its amount that quantity at its price; the line handed back to the lines
// window holds their sum. A cell entered and left again keeps its number.
TEST_P(MatriceDecimali, ACellKeepsTheQuantityTyped)
{
    const struct {
        int decimali;
        const char *millecinquecento, *terza;
        double terzaQta;
    } casi[] = {
        {0, "1.500", "1.235", 1235},
        {2, "1.500", "1.234,57", 1234.57},
        {3, "1.500,000", "1.234,567", 1234.567},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(std::to_string(c.decimali) + " decimals");
        RigheA(c.decimali);
        auto &w = Matrice();
        const int mBlu = w.IndDaEle(3, 2), lBlu = w.IndDaEle(2, 2), bianco = w.IndDaEle(1, 1);
        for (const auto &[k, testo] : {std::pair{mBlu, "1500"}, {lBlu, "2000"}, {bianco, "1.234,567"}}) {
            Vai(k);
            Scrivi(QString::fromUtf8(testo));
            Tasto(Qt::Key_Tab);
        }
        EXPECT_EQ(Cella(mBlu), QString::fromUtf8(c.millecinquecento));
        EXPECT_EQ(Cella(bianco), QString::fromUtf8(c.terza));
        // Entered and left twice untouched.
        for (int volta = 0; volta < 2; ++volta)
            for (const int k : {mBlu, lBlu, bianco}) {
                Vai(k);
                Tasto(Qt::Key_Tab);
            }
        EXPECT_EQ(Cella(mBlu), QString::fromUtf8(c.millecinquecento));
        Vai(mBlu);
        Tasto(Qt::Key_F10);
        EXPECT_FALSE(m && m->isVisible());
        EXPECT_EQ(Memorizzate(), (QStringList{QStringLiteral("3XL/BIANCO %1").arg(c.terzaQta),
                                              QStringLiteral("L/BLU 2000"), QStringLiteral("M/BLU 1500")}));
        QSqlQuery q(db->Db().Connessione(db->Chiave()));
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT Qta, ValUnitarioScont, ValTotale FROM VenduliniLiv WHERE RigLiv = 7")));
        double totale = 0;
        while (q.next()) {
            EXPECT_NEAR(q.value(2).toDouble(), q.value(0).toDouble() * q.value(1).toDouble(), 0.005) << q.value(0).toDouble();
            totale += q.value(2).toDouble();
        }
        EXPECT_DOUBLE_EQ(FunzGen::ANumero(f->txt(30)->text()), 3500 + c.terzaQta);
        EXPECT_NEAR(FunzGen::ANumero(f->txt(70)->text()), totale, 0.001);
        Chiudi();
        f.reset();
        Esegui("DELETE FROM VenduliniLiv");
        Esegui("DELETE FROM VenduliniDett");
    }
}

// A line of rows of 1500 and 2000 at 35,90, made as the level-rows window makes them, opened in
// the matrix and saved with F10 untouched: the rows are the rows they were, and the line the
// matrix hands back holds 3500 pieces at 35,90 for 125.650,00.
TEST_P(MatriceDecimali, AStoredLineSavedUntouchedStaysAsItWas)
{
    Imposta("Fat.ScontoQta", QStringLiteral("N"));
    UtilDocFattGest::AzzeraParametri();
    for (const int d : {0, 2, 3}) {
        SCOPED_TRACE(std::to_string(d) + " decimals");
        RigheA(d);
        RigaScritta(QStringLiteral("M"), QStringLiteral("BLU"), 1500, 35.9);
        RigaScritta(QStringLiteral("L"), QStringLiteral("BLU"), 2000, 35.9);
        const QStringList prima = Livelli();
        ASSERT_EQ(prima.size(), 2);
        auto &w = Matrice();
        Vai(w.IndDaEle(3, 2));
        Tasto(Qt::Key_F10);
        EXPECT_FALSE(m && m->isVisible());
        EXPECT_EQ(Livelli(), prima);
        // The line as the lines window takes it back to save it.
        EXPECT_DOUBLE_EQ(FunzGen::ANumero(f->txt(30)->text()), 3500);
        EXPECT_DOUBLE_EQ(FunzGen::ANumero(f->txt(60)->text()), 35.9);
        EXPECT_DOUBLE_EQ(FunzGen::ANumero(f->Lab(180)->text()), 35.9);
        EXPECT_DOUBLE_EQ(FunzGen::ANumero(f->txt(70)->text()), 125650);
        Chiudi();
        f.reset();
        Esegui("DELETE FROM VenduliniLiv");
        Esegui("DELETE FROM VenduliniDett");
    }
}

// A cell that held 2 refused when a barcode goes over it: it keeps the whole text typed, in the
// error colour, and leaves no amount: the totals count only the other cells.
TEST_P(MatriceDecimali, ARefusedCellKeepsItsTextAndLeavesNoAmount)
{
    RigheA(3);
    auto &w = Matrice();
    const int mBlu = w.IndDaEle(3, 2), lBlu = w.IndDaEle(2, 2);
    for (const auto &[k, testo] : {std::pair{lBlu, "1"}, {mBlu, "2"}}) {
        Vai(k);
        Scrivi(QString::fromUtf8(testo));
        Tasto(Qt::Key_Tab);
    }
    ASSERT_EQ(w.Lab(280)->text(), QStringLiteral("32,00"));
    Vai(mBlu);
    Scrivi(QStringLiteral("8001234000110"));
    Tasto(Qt::Key_Tab);
    EXPECT_EQ(Cella(mBlu), QStringLiteral("8001234000110"));
    EXPECT_TRUE(Colore(glColErrore, w.ColoreLiv(mBlu)));
    EXPECT_EQ(w.Lab(270)->text(), QStringLiteral("1,000"));
    EXPECT_EQ(w.Lab(280)->text(), QStringLiteral("12,00"));
    Vai(mBlu);
    EXPECT_EQ(w.txt(70)->text(), QString());
}

INSTANTIATE_TEST_SUITE_P(Backend, MatriceDecimali, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
