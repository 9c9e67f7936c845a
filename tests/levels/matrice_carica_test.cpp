// Loading the line's stored level rows into the matrix: codes in either case, the price shared by
// the level price flag, a line without rows, and rows the grid cannot place.
#include "levels/MatriceDiProva.h"

namespace {

const QString NoPrezzo = QStringLiteral("$&?§ç");

using MatriceCarica = MatriceDiProva;

TEST_P(MatriceCarica, StoredRowsFillTheirCellsWhateverTheCase)
{
    Righe();
    Riga(QStringLiteral("m"), QStringLiteral("blu"), 2, 10, 20, 31, QStringLiteral("F"));
    auto &w = Matrice();
    EXPECT_EQ(w.msQta(3, 2), "2");
    EXPECT_EQ(w.msPrezzo(3, 2), "10,00");
    EXPECT_EQ(w.msImporto(3, 2), "20,00");
    EXPECT_EQ(w.mlRigLivOrig(3, 2), 31);
    EXPECT_EQ(w.msFlagStato(3, 2), "F");
    EXPECT_EQ(Cella(w.IndDaEle(3, 2)), "2");
    EXPECT_EQ(w.msPrezzo(2, 2), NoPrezzo); // flag 2: nothing shared
    EXPECT_EQ(w.Lab(270)->text(), "2,00");
    EXPECT_EQ(w.Lab(280)->text(), "20,00");
    EXPECT_EQ(w.miAbilRw, 1);
}

TEST_P(MatriceCarica, PricesAreSharedByTheLevelPriceFlag)
{
    // Flag 0: both rows keep their prices, every other cell takes the first one read.
    Righe(QStringLiteral("MAGLIA"), QStringLiteral("0"));
    Riga(QStringLiteral("M"), QStringLiteral("BLU"), 1, 10, 10);
    Riga(QStringLiteral("L"), QStringLiteral("NERO"), 1, 12, 12);
    auto &w = Matrice();
    EXPECT_EQ(w.msPrezzo(3, 2), "10,00");
    EXPECT_EQ(w.msPrezzo(2, 3), "12,00");
    const QString primo = w.msPrezzoUnico;
    EXPECT_TRUE(primo == "10,00" || primo == "12,00") << primo.toStdString();
    EXPECT_EQ(w.msPrezzo(1, 1), primo);
    EXPECT_EQ(w.msPrezzo(6, 4), primo);
    Chiudi();
    f.reset();
    Esegui("DELETE FROM VenduliniLiv");
    // Flag 1, sizes across: the column of M takes a price, the others keep the marker.
    Righe(QStringLiteral("MAGLIA"), QStringLiteral("1"));
    Riga(QStringLiteral("M"), QStringLiteral("BLU"), 1, 10, 10);
    Riga(QStringLiteral("M"), QStringLiteral("NERO"), 1, 12, 12);
    auto &u = Matrice();
    EXPECT_EQ(u.msPrezzo(3, 2), "10,00");
    EXPECT_EQ(u.msPrezzo(3, 3), "12,00");
    EXPECT_TRUE(u.msPrezzo(3, 1) == "10,00" || u.msPrezzo(3, 1) == "12,00");
    EXPECT_EQ(u.msPrezzo(3, 4), u.msPrezzo(3, 1));
    EXPECT_EQ(u.msPrezzo(3, 0), u.msPrezzo(3, 1)); // the column's common price
    EXPECT_EQ(u.msPrezzo(2, 1), NoPrezzo);
    EXPECT_EQ(u.msPrezzo(2, 0), NoPrezzo);
}

TEST_P(MatriceCarica, ALineWithoutRowsStartsUnpricedWithItsOwnDiscounts)
{
    Esegui("INSERT INTO Listini (Listino, Descrizione, Moneta, Ivato, Sconto, ScoSomSost) VALUES "
           "('L2', 'Saldi', 'Euro', 'S', '20', 'S')");
    Righe();
    f->osListModSconto = QStringLiteral("S");
    f->osListSconto = QStringLiteral("20");
    // The line's article discount, and a total typed over it on the line.
    auto &w = Matrice(1, [](frmGestLivelli &x) {
        x.osDetScontoArt = QStringLiteral("3");
        x.osDetScontoTot = QStringLiteral("10");
    });
    EXPECT_EQ(w.msPrezzoUnico, NoPrezzo);
    EXPECT_EQ(w.msQta(1, 1), "");
    EXPECT_EQ(w.msImporto(6, 4), "");
    // The search filled the memory the cells are priced with ...
    EXPECT_EQ(w.osArtLisSconto, "20");
    EXPECT_TRUE(w.mbCaricato);
    // ... and the panel holds the line's discounts as handed, its total percentage beside them.
    EXPECT_EQ(w.txt(90)->text(), "3");
    EXPECT_EQ(w.txt(80)->text(), "10");
    EXPECT_EQ(w.Lab(80)->text(), "10");
    EXPECT_EQ(w.osDetScontoTot, "10");
}

TEST_P(MatriceCarica, RowsTheGridCannotPlaceKeepItToShowing)
{
    struct Caso {
        const char *nome, *articolo;
        std::vector<std::pair<const char *, const char *>> righe;
        const char *messaggio;
    };
    const Caso casi[] = {
        {"a code no longer in its group", "MAGLIA", {{"M", "BLU"}, {"ZZ", "BLU"}}, "ZZ/BLU"},
        {"two rows on one cell without a second group", "GONNA", {{"M", "~ç~"}, {"M", "ROSSO"}}, "M/"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Righe(QString::fromLatin1(c.articolo));
        for (const auto &[l1, l2] : c.righe)
            Riga(QString::fromUtf8(l1), QString::fromUtf8(l2), 1, 5, 5);
        const QStringList prima = Memorizzate();
        f->oiLivelliCrea = 5;
        QString testo;
        Risposta(QStringLiteral("Ok"), &testo);
        auto &w = Matrice();
        EXPECT_TRUE(testo.startsWith(QStringLiteral("Livelli non gestibili nella griglia: "))) << testo.toStdString();
        EXPECT_TRUE(testo.contains(QString::fromUtf8(c.messaggio))) << testo.toStdString();
        EXPECT_EQ(w.miAbilRw, 0);
        EXPECT_FALSE(w.Label1(28)->isHidden());
        EXPECT_TRUE(w.comOk->isHidden());
        // Leaving asks nothing, hands nothing back, and every row is still there.
        QTest::mouseClick(w.ComAnnulla, Qt::LeftButton);
        EXPECT_FALSE(m->isVisible());
        EXPECT_EQ(Memorizzate(), prima);
        EXPECT_EQ(f->oiLivelliCrea, 0);
        Chiudi();
        f.reset();
        Esegui("DELETE FROM VenduliniLiv");
    }
}

INSTANTIATE_TEST_SUITE_P(Backend, MatriceCarica, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace
