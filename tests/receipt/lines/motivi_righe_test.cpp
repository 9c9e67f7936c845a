// The lines window's refused fields say why on the message bar for as long as they stay red,
// whatever the cashier does meanwhile (a double-click on the row in the grid), and the reason
// goes when the field is mended; the dimension fields read numbers as every numeric field does.
#include "RigaDiProva.h"

#include "platform/testo/FunzGen.h"

#include <QTabBar>
#include <QTableView>

namespace {

class MotiviRighe : public CassaCasalinghi {
protected:
    // A field entered (its page brought forward), its text replaced by the keys, left with Tab.
    void Scrivi(int campo, const QString &testo)
    {
        // The dimensions are on the page "(2) Altro": its tab clicked as the mouse does.
        if (campo >= 800 && !f->txt(campo)->isVisible()) {
            QTest::mouseClick(f->TasPagine, Qt::LeftButton, {}, f->TasPagine->tabRect(1).center());
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(FunzGen::SelezionaTab(f->txt(campo)));
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), f->txt(campo));
        f->txt(campo)->selectAll();
        Tasto(Qt::Key_Backspace);
        Tasti(testo);
        Tasto(Qt::Key_Tab);
    }
    bool Rosso(int campo) const { return frmVendulDett::InErrore(f->txt(campo)); }
    // A double-click on the grid's row, as the mouse gives it.
    void DoppioClic(int riga)
    {
        QTableView *g = f->dbgRiga;
        const QRect r = g->visualRect(g->model()->index(riga, 1));
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
        QCoreApplication::processEvents();
    }
};

// "xyz" in "Sconto Totale" of a saved line says why; a double-click on the same row of the grid
// leaves the field red, and the reason with it.
TEST_P(MotiviRighe, ARefusedDiscountStaysSaidThroughADoubleClickOnItsRow)
{
    auto &w = Cassa();
    Articolo(QStringLiteral("TAZ"));
    Tasto(Qt::Key_F10);
    ASSERT_EQ(w.dbgRiga->model()->rowCount(), 1);
    ASSERT_EQ(w.ButtonComando(QStringLiteral("Inizio")).toString(), QString());
    Scrivi(80, QStringLiteral("xyz"));
    ASSERT_TRUE(Rosso(80));
    EXPECT_EQ(Messaggio(), QStringLiteral("Sconto non valido"));
    DoppioClic(0);
    EXPECT_EQ(w.txt(80)->text(), QStringLiteral("xyz"));
    EXPECT_TRUE(Rosso(80));
    EXPECT_EQ(Messaggio(), QStringLiteral("Sconto non valido"));
    // Mended, the reason goes.
    Scrivi(80, QStringLiteral("10"));
    EXPECT_FALSE(Rosso(80));
    EXPECT_EQ(Messaggio(), QString());
}

// "Non usare - nel campo conto" goes as soon as "C/merce" is mended, and the line saved after
// it says nothing of it.
TEST_P(MotiviRighe, AMendedAccountTakesItsReasonAway)
{
    auto &w = Cassa();
    Articolo(QStringLiteral("TAZ"));
    Scrivi(160, QStringLiteral("04-01"));
    ASSERT_TRUE(Rosso(160));
    EXPECT_EQ(Messaggio(), QStringLiteral("Non usare - nel campo conto"));
    Scrivi(160, QStringLiteral("0401000099"));
    EXPECT_FALSE(Rosso(160));
    EXPECT_EQ(Messaggio(), QString());
    Tasto(Qt::Key_F10);
    ASSERT_EQ(w.dbgRiga->model()->rowCount(), 1);
    EXPECT_EQ(Messaggio(), QString());
}

// The dimensions of "(2) Altro" read numbers as every numeric field does: a text that is no
// number, or more digits than the field stores, is refused where it is typed, with its reason,
// and the line is not saved until it is mended; a number is stored as typed.
TEST_P(MotiviRighe, DimensionsAreReadAsNumbersOrRefused)
{
    struct Caso {
        const char *nome;
        int campo;
        const char *digitato;
        QString motivo; // on leaving the field
        QString salva;  // at F10
    };
    const Caso casi[] = {
        {"letters in Larghezza", 810, "abc", QStringLiteral("Campo numerico Larghezza: valore non valido"),
         QStringLiteral("Campo numerico Larghezza: valore non valido")},
        {"20 digits in Lunghezza", 800, "12345678901234567890",
         QStringLiteral("Il campo Lunghezza ammette al massimo 10 cifre intere"),
         QStringLiteral("Il campo Lunghezza ammette al massimo 10 cifre intere")},
        {"two commas in Altezza", 820, "1,2,3", QStringLiteral("Campo numerico Altezza: valore non valido"),
         QStringLiteral("Campo numerico Altezza: valore non valido")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        auto &w = Cassa();
        Articolo(QStringLiteral("TAZ"));
        Scrivi(c.campo, QString::fromUtf8(c.digitato));
        EXPECT_TRUE(Rosso(c.campo));
        EXPECT_EQ(w.txt(c.campo)->text(), QString::fromUtf8(c.digitato));
        EXPECT_EQ(Messaggio(), c.motivo);
        Tasto(Qt::Key_F10);
        EXPECT_EQ(w.dbgRiga->model()->rowCount(), 0);
        EXPECT_EQ(Messaggio(), c.salva);
        EXPECT_EQ(Righe(QStringLiteral("VenduliniDett")), 0);
        // Mended: stored as the number typed.
        Scrivi(c.campo, QStringLiteral("1234,5"));
        EXPECT_FALSE(Rosso(c.campo));
        EXPECT_EQ(Messaggio(), QString());
        Tasto(Qt::Key_F10);
        ASSERT_EQ(w.dbgRiga->model()->rowCount(), 1);
        const char *colonna = c.campo == 800 ? "Lunghezza" : c.campo == 810 ? "Larghezza" : "Altezza";
        EXPECT_EQ(FunzGen::ANumero(Riga(QStringLiteral("VenduliniDett"), {QString::fromLatin1(colonna)})
                                       .value(QString::fromLatin1(colonna))),
                  1234.5);
        f.reset();
        Esegui("DELETE FROM VenduliniDett");
    }
}

// A number field given a text that is no number names itself, by the caption beside it, on the
// message bar while it stays red (the next field entered meanwhile) and at F10; mended, the
// reason goes and the line is stored.
TEST_P(MotiviRighe, ANumberFieldRefusedNamesItself)
{
    struct Caso {
        const char *nome;
        int campo;
        const char *digitato;
        QString motivo; // on leaving the field, and at F10
    };
    const Caso casi[] = {
        {"letters in Quantità", 30, "2x", QStringLiteral("Campo numerico Quantità: valore non valido")},
        {"an exponent in Prezzo", 60, "1e5", QStringLiteral("Campo numerico Prezzo: valore non valido")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        auto &w = Cassa();
        Articolo(QStringLiteral("TAZ"));
        Scrivi(c.campo, QString::fromUtf8(c.digitato));
        EXPECT_TRUE(Rosso(c.campo));
        EXPECT_EQ(Messaggio(), c.motivo);
        Tasto(Qt::Key_F10);
        EXPECT_EQ(w.dbgRiga->model()->rowCount(), 0);
        EXPECT_EQ(Messaggio(), c.motivo);
        EXPECT_EQ(Righe(QStringLiteral("VenduliniDett")), 0);
        Scrivi(c.campo, QStringLiteral("2"));
        EXPECT_FALSE(Rosso(c.campo));
        EXPECT_NE(Messaggio(), c.motivo);
        Tasto(Qt::Key_F10);
        EXPECT_EQ(w.dbgRiga->model()->rowCount(), 1);
        f.reset();
        Esegui("DELETE FROM VenduliniDett");
    }
}

INSTANTIATE_TEST_SUITE_P(Backend, MotiviRighe, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace
