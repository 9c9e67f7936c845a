// The matrix's refused cells say why, naming the cell by its levels and the rule it broke: on
// the message line for as long as the cell stays red (whatever cell is entered or clicked
// meanwhile), in Salva's box, and as the cell's tip; mended, the reason goes.
#include "levels/MatriceDiProva.h"

#include <QAbstractItemModel>

namespace {

class MatriceMotivi : public MatriceDiProva {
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
    // A click on cell k, as the mouse gives it.
    void Clic(int k)
    {
        GrigliaLivelli *g = m->PicLivelli;
        const QModelIndex i = g->model()->index((k - 1) / g->N1(), (k - 1) % g->N1());
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
        QApplication::processEvents();
    }
    QString Linea() const { return m->Pannelli.value(QStringLiteral("Messaggio"))->text(); }
    // Salva clicked; the box's text, answered Ok.
    QString Salva()
    {
        QString testo;
        Risposta(QStringLiteral("Ok"), &testo);
        QTest::mouseClick(m->comSalva, Qt::LeftButton);
        return testo;
    }
    QString Suggerimento(int k) const
    {
        GrigliaLivelli *g = m->PicLivelli;
        return g->model()->data(g->model()->index((k - 1) / g->N1(), (k - 1) % g->N1()), Qt::ToolTipRole).toString();
    }
};

TEST_P(MatriceMotivi, ARefusedCellSaysWhyNamingItsLevels)
{
    const QString cella = QStringLiteral("Taglia L (Large), Colore BLU: ");
    const QString nonValidi = QStringLiteral("ci sono dei dati non validi\r\n");
    struct Caso {
        const char *digitato;
        QString motivo;
    };
    const Caso casi[] = {
        {"abc", cella + QStringLiteral("Campo numerico: valore non valido")},
        {"12345678901234567890", cella + QStringLiteral("Il campo Quantità ammette al massimo 8 cifre intere")},
        {"-1", cella + QStringLiteral("Quantità negativa: valore non valido")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.digitato);
        Righe();
        auto &w = Matrice();
        const int altra = w.IndDaEle(2, 2), tre = w.IndDaEle(3, 2); // L/BLU and M/BLU
        Quantita(altra, c.digitato);
        ASSERT_TRUE(Colore(glColErrore, w.ColoreLiv(altra)));
        EXPECT_EQ(Linea(), c.motivo);
        EXPECT_EQ(Suggerimento(altra), c.motivo);
        // Another cell clicked: the reason stays on the line.
        Clic(tre);
        ASSERT_EQ(w.PicLivelli->Corrente(), tre);
        EXPECT_EQ(Linea(), c.motivo);
        // Only refused cells: the box says which and why, not that nothing was typed.
        EXPECT_EQ(Salva(), nonValidi + c.motivo);
        EXPECT_TRUE(Memorizzate().isEmpty());
        // With a valid cell too: the same.
        Quantita(tre, "3");
        EXPECT_EQ(Linea(), c.motivo);
        EXPECT_EQ(Salva(), nonValidi + c.motivo);
        EXPECT_TRUE(Memorizzate().isEmpty());
        // Mended: the reason goes, from the line and from the cell.
        Quantita(altra, "1");
        EXPECT_FALSE(Colore(glColErrore, w.ColoreLiv(altra)));
        EXPECT_EQ(Linea(), QString());
        EXPECT_EQ(Suggerimento(altra), QString());
        QTest::mouseClick(w.comSalva, Qt::LeftButton);
        EXPECT_EQ(Memorizzate(), (QStringList{QStringLiteral("L/BLU 1"), QStringLiteral("M/BLU 3")}));
        Chiudi();
        f.reset();
        Esegui("DELETE FROM VenduliniLiv");
    }
}

// A cell's price left refused in the panel, then another cell entered: the line and Salva's box
// name that cell and the price's rule; with a single level group the cell is named by it alone.
TEST_P(MatriceMotivi, ARefusedPriceOfACellLeftBehindNamesTheCell)
{
    Righe();
    auto &w = Matrice();
    const int tre = w.IndDaEle(3, 2); // M/BLU
    Quantita(tre, "2");
    Vai(tre);
    Tasto(Qt::Key_F6);
    ASSERT_EQ(QApplication::focusWidget(), w.txt(60));
    Scrivi(QStringLiteral("abc"));
    Tasto(Qt::Key_Tab);
    const QString motivo = QStringLiteral("Campo numerico Prezzo: valore non valido");
    EXPECT_EQ(Linea(), motivo);
    // Entering the price again shows the reason, not the price's hint.
    w.txt(60)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Linea(), motivo);
    Clic(1);
    const QString cella = QStringLiteral("Taglia M (Medium), Colore BLU: ") + motivo;
    EXPECT_EQ(Linea(), cella);
    EXPECT_EQ(Salva(), QStringLiteral("ci sono dei dati non validi\r\n") + cella);
    EXPECT_TRUE(Memorizzate().isEmpty());
    Chiudi();
    f.reset();
    Righe(QStringLiteral("GONNA"));
    auto &g = Matrice();
    Quantita(2, "x");
    EXPECT_EQ(Linea(), QStringLiteral("Taglia L (Large): Campo numerico: valore non valido"));
    (void)g;
}

// Two cells refused, and a third cell's price: Salva's box names each of them with its rule,
// the keyboard going back to the first refused cell.
TEST_P(MatriceMotivi, EveryRefusedCellIsNamedInTheBox)
{
    Righe();
    auto &w = Matrice();
    const int m = w.IndDaEle(3, 2), l = w.IndDaEle(2, 2), s = w.IndDaEle(1, 2); // M/BLU, L/BLU, 3XL/BLU
    Quantita(s, "2");
    Vai(s);
    Tasto(Qt::Key_F6);
    ASSERT_EQ(QApplication::focusWidget(), w.txt(60));
    Scrivi(QStringLiteral("abc"));
    Tasto(Qt::Key_Tab);
    Quantita(l, "abc");
    Quantita(m, "-1");
    ASSERT_TRUE(Colore(glColErrore, w.ColoreLiv(l)));
    ASSERT_TRUE(Colore(glColErrore, w.ColoreLiv(m)));
    EXPECT_EQ(Salva(), QStringLiteral("ci sono dei dati non validi\r\n"
                                      "Taglia L (Large), Colore BLU: Campo numerico: valore non valido\r\n"
                                      "Taglia M (Medium), Colore BLU: Quantità negativa: valore non valido\r\n"
                                      "Taglia 3XL (Tre), Colore BLU: Campo numerico Prezzo: valore non valido"));
    EXPECT_TRUE(Memorizzate().isEmpty());
    EXPECT_EQ(w.PicLivelli->Corrente(), l);
}

INSTANTIATE_TEST_SUITE_P(Backend, MatriceMotivi, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
