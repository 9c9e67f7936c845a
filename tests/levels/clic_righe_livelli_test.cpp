// The level-rows window's grid clicked while a new row is open: the row clicked becomes the row
// the fields edit, or the click is refused and the new row stays; the grid never highlights a
// row other than the one being edited.
#include "levels/FinestraLivelli.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QTableView>

namespace {

class ClicRigheLivelli : public FinestraLivelli {
protected:
    // "fields <level 1>/<level 2> counter <c / n> grid <current row> [<selected rows>]", rows
    // from 1; a new row's fields "new".
    std::string Mostra() const
    {
        QStringList scelte;
        for (const QModelIndex &i : editor->dbgRiga->selectionModel()->selectedRows())
            scelte << QString::number(i.row() + 1);
        scelte.sort();
        const QModelIndex corrente = editor->dbgRiga->currentIndex();
        const QString campi = editor->ogLinPag()->Stato() == 2 ? QStringLiteral("new") : E(30) + u'/' + E(40);
        return QStringLiteral("fields %1 counter %2 grid %3 [%4]")
            .arg(campi, editor->txtRiga->text(),
                 corrente.isValid() ? QString::number(corrente.row() + 1) : QStringLiteral("-"), scelte.join(u','))
            .toStdString();
    }
    // A click on a row of the grid (from 1), on its first level's cell.
    void Clic(int riga)
    {
        QTableView *g = editor->dbgRiga;
        const QModelIndex i = g->model()->index(riga - 1, editor->ogLinPag()->ColonnaNum(QStringLiteral("Livello1")));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
    }
};

// After a save the next row is open; a click on the first row shows it (the untouched new row
// dropped) and what is typed next goes into it. With a level typed into the new row the click
// asks, and "No" keeps the new row with nothing highlighted.
TEST_P(ClicRigheLivelli, AClickedRowIsTheRowBeingEdited)
{
    struct Caso {
        const char *nome;
        const char *livello;  // typed into the new row, none when empty
        const char *risposta; // to "Abbandono le modifiche?", none when empty
        const char *mostra;
        QStringList memorizzate; // after 3 typed over the quantity and Alt+S
    };
    const Caso casi[] = {
        {"untouched", "", "", "fields S/ROSSO counter 1 / 2 grid 1 [1]",
         {QStringLiteral("M/ROSSO 1 110 110 110 "), QStringLiteral("S/ROSSO 3 100 100 300 ")}},
        {"typed, kept", "L", "No", "fields new counter 3 / 3 grid - []",
         {QStringLiteral("L/ROSSO 3 0 0 0 "), QStringLiteral("M/ROSSO 1 110 110 110 "),
          QStringLiteral("S/ROSSO 1 100 100 100 ")}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        frmVendulDeLiv *d = LivelliDiUnaRiga();
        ASSERT_NE(d, nullptr);
        QTest::keyClick(d->focusWidget(), Qt::Key_N, Qt::AltModifier);
        Scatta(d);
        Scrivi(30, QStringLiteral("M"));
        Scrivi(40, QStringLiteral("ROSSO"));
        Scrivi(50, QStringLiteral("1"));
        QTest::keyClick(d->focusWidget(), Qt::Key_F10);
        Scatta(d);
        ASSERT_EQ(Mostra(), "fields new counter 3 / 3 grid - []");
        if (*c.livello) {
            Scrivi(30, QString::fromUtf8(c.livello));
            Scrivi(40, QStringLiteral("ROSSO"));
        }
        QString domanda;
        if (*c.risposta)
            Risposta(QString::fromUtf8(c.risposta), &domanda);
        Clic(1);
        Scatta(d);
        EXPECT_EQ(Mostra(), c.mostra);
        if (*c.risposta)
            EXPECT_TRUE(domanda.contains(QStringLiteral("Abbandono le modifiche?"))) << domanda.toStdString();
        Scrivi(50, QStringLiteral("3"));
        QTest::keyClick(d->focusWidget(), Qt::Key_S, Qt::AltModifier);
        Scatta(d);
        EXPECT_EQ(Stored(), c.memorizzate);
        delete editor.data();
        f.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Backend, ClicRigheLivelli, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
