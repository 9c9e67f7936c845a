// The level-rows window as the cashier reads it: the grid shows the level codes with their
// descriptions, amounts and counter-value under readable titles, a row saved shows its level
// descriptions at once, the line's keys and the hidden values stay out of the grid, and the
// window holds its texts at its own size.
#include "levels/FinestraLivelli.h"

#include "support/Leggibilita.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QHeaderView>
#include <QTableView>

namespace {

class GrigliaRighe : public FinestraLivelli {
protected:
    // The titles of the columns shown, in their order.
    static QStringList Titoli(const frmVendulDeLiv *d)
    {
        QStringList out;
        const QHeaderView *h = d->dbgRiga->horizontalHeader();
        for (int v = 0; v < h->count(); ++v) {
            const int i = h->logicalIndex(v);
            if (!d->dbgRiga->isColumnHidden(i))
                out << d->dbgRiga->model()->headerData(i, Qt::Horizontal).toString();
        }
        return out;
    }
    QString Cella(int riga, const char *colonna) const
    {
        const QAbstractItemModel *m = editor->dbgRiga->model();
        return m->data(m->index(riga, editor->ogLinPag()->ColonnaNum(QString::fromLatin1(colonna)))).toString();
    }
};

TEST_P(GrigliaRighe, ColumnsTitledAndSavedRowDescribed)
{
    auto &w = Righe("MAGLIA", [](frmVendulDett &x) {
        x.osIntest = QStringLiteral("01-02-000001");
        x.osIntRagSoc = QStringLiteral("Cliente di passaggio");
    });
    RigaLiv("S", "ROSSO", 1, 100, 100);
    frmVendulDeLiv *d = Livelli(w);
    ASSERT_NE(d, nullptr);
    // The groups' names without their captions' colon; the discounted price in whole words.
    EXPECT_EQ(d->Label1(30)->text(), QStringLiteral("Taglia:"));
    EXPECT_EQ(Titoli(d), (QStringList{QStringLiteral("Taglia"), QStringLiteral("Descr Taglia"), QStringLiteral("Colore"),
                                      QStringLiteral("Descr Colore"), QStringLiteral("Quantità"),
                                      QStringLiteral("Val Unitario"), QStringLiteral("Prezzo scontato"),
                                      QStringLiteral("Val Totale"),
                                      QStringLiteral("Sconto Totale"), QStringLiteral("Val Agg Mag")}));
    for (const char *nascosta : {"Utente", "RigLiv", "ValLire", "ValEuro", "UM", "FatCon", "PercIva"})
        EXPECT_TRUE(d->dbgRiga->isColumnHidden(d->ogLinPag()->ColonnaNum(QString::fromLatin1(nascosta)))) << nascosta;
    EXPECT_EQ(Cella(0, "Descr_1"), QStringLiteral("Small"));

    // A new row typed and saved shows its levels' descriptions and its amount at once.
    ASSERT_EQ(d->ButtonComando(QStringLiteral("Nuovo")).toString(), QString());
    Scrivi(30, QStringLiteral("M"));
    Scrivi(40, QStringLiteral("BLU"));
    Scrivi(50, QStringLiteral("2"));
    ASSERT_EQ(d->ButtonComando(QStringLiteral("Salva")).toString(), QString());
    ASSERT_EQ(d->dbgRiga->model()->rowCount(), 2);
    const int riga = Cella(0, "Livello1") == QLatin1String("M") ? 0 : 1;
    EXPECT_EQ(Cella(riga, "Livello1"), QStringLiteral("M"));
    EXPECT_EQ(Cella(riga, "Descr_1"), QStringLiteral("Medium"));
    EXPECT_EQ(Cella(riga, "Descr_2"), QStringLiteral("Blu"));
    EXPECT_FALSE(Cella(riga, "ValAggMag").isEmpty());
    EXPECT_EQ(FunzGen::ANumero(Cella(riga, "ValAggMag")), FunzGen::ANumero(Cella(riga, "ValEuro")));

    // The window holds its texts at its own size.
    EXPECT_EQ(Leggibilita::TestiTagliati(d), "");
    EXPECT_EQ(Leggibilita::Sovrapposti(d), "");
    EXPECT_EQ(Leggibilita::CampiStretti({{d->txt(610), QStringLiteral("10/05/2024")},
                                         {d->txt(630), QStringLiteral("01-02-000001")},
                                         {d->txt(50), QStringLiteral("99.999,99")},
                                         {d->txt(60), QStringLiteral("99.999,999")},
                                         {d->txt(70), QStringLiteral("999.999,99")},
                                         {d->txt(80), QStringLiteral("10+5+2,5")}}),
              "");
    // Set VENDULINI_PNG_DIR to look at the window.
    if (qEnvironmentVariableIsSet("VENDULINI_PNG_DIR"))
        d->grab().save(QDir(qEnvironmentVariable("VENDULINI_PNG_DIR")).filePath(QStringLiteral("livelli_griglia.png")));
}

// A stored row whose prices and amount are wider than their fields (saved at another till, or
// before the fields refused them) shows them whole, in a smaller font, never without their first
// digits; the grid writes the row's total formatted as its field does.
TEST_P(GrigliaRighe, AStoredRowWiderThanItsFieldsIsShownWhole)
{
    auto &w = Righe("MAGLIA");
    RigaLiv("S", "ROSSO", 10, 1, 10);
    Esegui("UPDATE VenduliniLiv SET ValUnitario = 99999999999.5, ValUnitarioScont = 99999999999.5, "
           "ValTotale = 999999999995");
    frmVendulDeLiv *d = Livelli(w);
    ASSERT_NE(d, nullptr);
    d->grab();
    EXPECT_TRUE(d->txt(60)->text().startsWith(QStringLiteral("99.999.999.999,5"))) << d->txt(60)->text().toStdString();
    EXPECT_TRUE(d->Lab(160)->text().startsWith(QStringLiteral("99.999.999.999,5"))) << d->Lab(160)->text().toStdString();
    EXPECT_EQ(d->txt(70)->text(), QStringLiteral("999.999.999.995,00"));
    EXPECT_EQ(Leggibilita::TestiTagliati(d), "");
    EXPECT_EQ(Cella(0, "ValTotale"), d->txt(70)->text());
}

INSTANTIATE_TEST_SUITE_P(Backend, GrigliaRighe, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
