// The level-rows window as the cashier reads and types it: a row below zero refused where it is
// typed, F3 on the price listing the article's prices as the price search finds them, the
// keyboard back in the field being changed after a click on another row was answered "No",
// messages naming fields by the captions the window shows, and the stock value in the grid
// with its currency's decimals.
#include "levels/FinestraLivelli.h"
#include "support/ListaRicerca.h"

#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/SfondoControllo.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QTableView>

namespace {

class RigheTastiera : public FinestraLivelli {
protected:
    bool InErrore(int campo) const { return ColoreBGR::Uguali(SfondoControllo::Leggi(editor->txt(campo)), glColErrore); }
    // A click on a row of the grid (from 1), on its first level's cell.
    void Clic(int riga)
    {
        QTableView *g = editor->dbgRiga;
        const QModelIndex i = g->model()->index(riga - 1, editor->ogLinPag()->ColonnaNum(QStringLiteral("Livello1")));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
    }
};

TEST_P(RigheTastiera, ARowBelowZeroIsRefusedWhereItIsTyped)
{
    frmVendulDeLiv *d = LivelliDiUnaRiga();
    ASSERT_NE(d, nullptr);
    Scrivi(50, QStringLiteral("-2"));
    EXPECT_TRUE(InErrore(50));
    Alt('s');
    EXPECT_EQ(d->Messaggio(), QStringLiteral("Quantità negativa: valore non valido"));
    EXPECT_EQ(Stored(), QStringList{QStringLiteral("S/ROSSO 1 100 100 100 ")});
    Scrivi(50, QStringLiteral("2"));
    EXPECT_FALSE(InErrore(50));
    Alt('s');
    Scatta(d);
    EXPECT_EQ(Stored(), QStringList{QStringLiteral("S/ROSSO 2 100 100 200 ")});
}

// The shirt's prices are per pair; the skirt's one price for every size is stored with both
// levels' placeholders, as the price search reads it.
TEST_P(RigheTastiera, F3ListsThePricesThePriceSearchFinds)
{
    struct Caso {
        const char *articolo, *livello1, *livello2, *prezzo;
    };
    const Caso casi[] = {{"MAGLIA", "M", "BLU", "111"}, {"GONNA", "T38", "~ç~", "50"}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.articolo);
        auto &w = Righe(c.articolo);
        RigaLiv(c.livello1, c.livello2, 1, 1, 1);
        frmVendulDeLiv *d = Livelli(w);
        ASSERT_NE(d, nullptr);
        Scatta(d);
        d->txt(60)->setFocus(Qt::TabFocusReason);
        QStringList righe;
        int aperte = 0;
        altraFinestra = [&](QWidget *finestra) {
            ++aperte;
            righe << RigheDellaLista(finestra);
            QTest::keyClick(finestra->focusWidget() ? finestra->focusWidget() : finestra, Qt::Key_Escape);
        };
        QTest::keyClick(d->txt(60), Qt::Key_F3);
        altraFinestra = nullptr;
        ASSERT_EQ(aperte, 1);
        EXPECT_EQ(righe.size(), 1) << righe.join(u'\n').toStdString();
        EXPECT_TRUE(righe.value(0).split(u'|').contains(QString::fromLatin1(c.prezzo)) ||
                    righe.value(0).contains(QString::fromLatin1(c.prezzo) + u','))
            << righe.join(u'\n').toStdString();
        delete editor.data();
        f.reset();
    }
}

// A quantity changed, another row clicked, "No" to the question: the keyboard is back in the
// quantity, entered (focus colour, its text selected), and digits typed go into it.
TEST_P(RigheTastiera, AfterNoTheKeyboardIsBackInTheChangedField)
{
    auto &w = Righe();
    RigaLiv("M", "ROSSO", 2, 110, 220);
    RigaLiv("S", "ROSSO", 1, 100, 100);
    frmVendulDeLiv *d = Livelli(w);
    ASSERT_NE(d, nullptr);
    Scatta(d);
    QLineEdit *qta = d->txt(50);
    qta->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    qta->selectAll();
    QTest::keyClicks(qta, QStringLiteral("5"));
    QString domanda;
    Risposta(QStringLiteral("No"), &domanda);
    Clic(2);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(domanda.contains(QStringLiteral("Abbandono le modifiche?"))) << domanda.toStdString();
    EXPECT_EQ(E(30), QStringLiteral("M"));
    // The window in front again as the box goes.
    d->activateWindow();
    QApplication::setActiveWindow(d);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), qta) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(qta), glColGotFocus));
    EXPECT_EQ(qta->selectedText(), qta->text());
    QTest::keyClicks(qta, QStringLiteral("4"));
    EXPECT_EQ(FunzGen::ANumero(qta->text()), 4);
}

// Refused saves name the field as the window captions it, and the rule it broke; the stock value
// shows the currency's two decimals.
TEST_P(RigheTastiera, TextsUseTheCaptionsShown)
{
    struct Caso {
        int campo;
        const char *testo, *didascalia, *regola, *poi;
    };
    // The new row has no quantity yet: that is named after the refused colour, on the same line.
    const Caso casi[] = {{40, "VIOLA", "Colore", ": Codice Livello inesistente o non ammesso: VIOLA",
                          " - Il campo Quantità è obbligatorio"},
                         {80, "10++5", "Sconto Totale", ": Sconto non valido", ""}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.didascalia);
        frmVendulDeLiv *d = LivelliDiUnaRiga();
        ASSERT_NE(d, nullptr);
        altraFinestra = [](QWidget *w) { w->close(); };
        if (c.campo == 40) {
            // A new row's colour.
            Alt('n');
            Scatta(d);
            Scrivi(30, QStringLiteral("M"));
        }
        Scrivi(c.campo, QString::fromLatin1(c.testo));
        altraFinestra = nullptr;
        ASSERT_TRUE(InErrore(c.campo));
        Alt('s');
        EXPECT_EQ(d->Messaggio(), QStringLiteral("Valore non valido nel campo ") + QString::fromLatin1(c.didascalia) +
                                      QString::fromUtf8(c.regola) + QString::fromUtf8(c.poi));
        delete editor.data();
        f.reset();
    }
}

TEST_P(RigheTastiera, TheStockValueShowsItsCurrencyDecimals)
{
    const QString prima = gsFmtEuroB, primaLire = gsFmtLireB;
    QorendaUtil::FormatiMonete();
    auto &w = Righe();
    Esegui("INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2, Qta, ValUnitario, ValUnitarioScont, "
           "ValTotale, ScontoTot, UM, FatCon, PercIva, ValLire, ValEuro) VALUES ('cassa1', 7, 'S', 'ROSSO', 1, 61.9, "
           "61.9, 61.9, '', 'PZ', 1, 22, 119855, 61.9)");
    frmVendulDeLiv *d = Livelli(w);
    ASSERT_NE(d, nullptr);
    const QAbstractItemModel *m = d->dbgRiga->model();
    EXPECT_EQ(m->data(m->index(0, d->ogLinPag()->ColonnaNum(QStringLiteral("ValAggMag")))).toString(),
              QStringLiteral("61,90"));
    gsFmtEuroB = prima;
    gsFmtLireB = primaLire;
}

INSTANTIATE_TEST_SUITE_P(Backend, RigheTastiera, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
