// The level-rows window over a line's level rows: its load from the lines window, rows, grid and
// totals, keys, deferred actions, read-only mode and its close with the hand-back.
#include "levels/FinestraLivelli.h"

#include "support/ComandiInVista.h"
#include "support/Leggibilita.h"

#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/SfondoControllo.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableView>

namespace {

class FinestraRighe : public FinestraLivelli {};

TEST_P(FinestraRighe, LoadShowsTheLineAndItsRows)
{
    auto &w = Righe("MAGLIA", [](frmVendulDett &x) {
        x.osCauMag = QStringLiteral("V1");
        x.osIntest = QStringLiteral("C001");
        x.osIntRagSoc = QStringLiteral("Mario Rossi");
        x.osIva = QStringLiteral("22");
    });
    RigaLiv("M", "ROSSO", 2, 110, 220);
    RigaLiv("S", "ROSSO", 1, 100, 100);
    frmVendulDeLiv *d = Livelli(w);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle().contains(QStringLiteral("Dettagli Livelli dello Vendulino")), true);
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(w.isEnabled());
    EXPECT_EQ(E(610), QStringLiteral("10/05/2024"));
    EXPECT_EQ(E(620), QStringLiteral("V1"));
    EXPECT_EQ(E(630), QStringLiteral("C001"));
    EXPECT_EQ(EL(630), QStringLiteral("Mario Rossi"));
    EXPECT_EQ(E(700), QStringLiteral("L1"));
    EXPECT_EQ(E(710), QStringLiteral("Euro"));
    EXPECT_EQ(E(20), QStringLiteral("MAGLIA"));
    EXPECT_EQ(E(21), QStringLiteral("PZ"));
    EXPECT_EQ(EL(22), QStringLiteral("22"));
    EXPECT_EQ(E(10), QStringLiteral("7"));
    EXPECT_EQ(E(600), QStringLiteral("cassa1"));
    EXPECT_FALSE(d->picFisso->isEnabled());
    // The group captions replace the designed ones; both levels shown.
    EXPECT_NE(d->Label1(30)->text(), QStringLiteral("Gruppo Liv.1"));
    EXPECT_FALSE(d->txt(40)->isHidden());
    // Rows by level 1 then level 2, totals of the stored rows, the first row shown and decoded.
    EXPECT_EQ(d->dbgRiga->model()->rowCount(), 2);
    EXPECT_EQ(EL(270), QStringLiteral("3,00"));
    EXPECT_EQ(EL(280), QStringLiteral("320,00"));
    EXPECT_EQ(E(30), QStringLiteral("M"));
    EXPECT_EQ(EL(30), QStringLiteral("Medium"));
    EXPECT_EQ(EL(40), QStringLiteral("Rosso"));
    EXPECT_TRUE(d->Label1(28)->isHidden());
    EXPECT_EQ(d->focusWidget(), d->txt(50));
    EXPECT_FALSE(Controlli::Azione(d->tolLinPag, QLatin1String("Duplica"))->isVisible());
    EXPECT_EQ(Controlli::Azione(d->tolLinPag, QLatin1String("Chiudi"))->toolTip(), QStringLiteral("(H) Chiudi"));
    // The toolbar speaks words, not key names: each caption is its tip without the key.
    EXPECT_EQ(Controlli::Azione(d->tolLinPag, QLatin1String("VarKey"))->text(), QStringLiteral("Varia campi chiave"));
    EXPECT_EQ(Controlli::Azione(d->tolLinPag, QLatin1String("Inizio"))->text(), QStringLiteral("Inizio Archivio"));
    for (QAction *a : d->tolLinPag->actions()) {
        if (!a->toolTip().isEmpty()) {
            EXPECT_EQ(a->text(), a->toolTip().mid(a->toolTip().indexOf(u')') + 1).trimmed()) << a->objectName().toStdString();
        }
    }
    if (qEnvironmentVariableIsSet("VENDULINI_PNG_DIR"))
        d->grab().save(QDir(qEnvironmentVariable("VENDULINI_PNG_DIR")).filePath(QStringLiteral("livelli_righe.png")));
}

TEST_P(FinestraRighe, OneLevelGroupHidesTheSecondLevel)
{
    auto &w = Righe("GONNA");
    frmVendulDeLiv *d = Livelli(w);
    ASSERT_NE(d, nullptr);
    for (QWidget *x : {static_cast<QWidget *>(d->txt(40)), static_cast<QWidget *>(d->Lab(40)),
                       static_cast<QWidget *>(d->Label1(40)), static_cast<QWidget *>(d->ComHlp(40))})
        EXPECT_TRUE(x->isHidden());
    // No rows: a new row, its focus on level 1; its second code the empty-level marker.
    EXPECT_EQ(d->ogLinPag()->Stato(), 2);
    EXPECT_EQ(d->focusWidget(), d->txt(30));
    EXPECT_EQ(E(40), Livelli::Marcatore());
    Scrivi(30, QStringLiteral("T38"));
    Scrivi(50, QStringLiteral("2"));
    EXPECT_EQ(d->ButtonComando(QStringLiteral("Salva")).toString(), QString());
    EXPECT_EQ(Stored(), QStringList{QStringLiteral("T38/~ç~ 2 50 50 100 ")});
}

TEST_P(FinestraRighe, F10SavesAndOpensTheNextRowOnlyWhenTheSaveWentThrough)
{
    frmVendulDeLiv *d = LivelliDiUnaRiga();
    ASSERT_NE(d, nullptr);
    d->ButtonComando(QStringLiteral("Nuovo"));
    Scatta(d);
    Scrivi(30, QStringLiteral("M"));
    Scrivi(40, QStringLiteral("ROSSO"));
    // No quantity: the save is refused, no new row.
    QTest::keyClick(d->focusWidget(), Qt::Key_F10);
    EXPECT_NE(d->miStatoTimer, 5);
    Scatta(d);
    EXPECT_EQ(d->ogLinPag()->Stato(), 2);
    EXPECT_EQ(E(30), QStringLiteral("M"));
    EXPECT_EQ(Stored().size(), 1);
    Scrivi(50, QStringLiteral("3"));
    QTest::keyClick(d->focusWidget(), Qt::Key_F10);
    // The save holds the focus on the grid, its first column in view.
    EXPECT_EQ(d->dbgRiga->horizontalScrollBar()->value(), 0);
    Scatta(d);
    EXPECT_EQ(Stored().size(), 2);
    // The next row is open and empty, typed from its first level: the size goes there.
    EXPECT_EQ(d->ogLinPag()->Stato(), 2);
    EXPECT_EQ(E(30), QString());
    EXPECT_EQ(QApplication::focusWidget(), d->txt(30));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("L"));
    EXPECT_EQ(E(30), QStringLiteral("L"));
    EXPECT_EQ(EL(270), QStringLiteral("4,00"));
    EXPECT_EQ(EL(280), QStringLiteral("430,00"));
}

// At the window's own size, as designed and scaled as on a screen of 1280 x 800: every command
// of the toolbar shows whole, no grid title ends in its caption's colon, no column is narrower
// than its title, and the keyboard reaching the grid leaves its first column in view.
TEST_P(FinestraRighe, CommandsAndColumnTitlesShowAtTheWindowsOwnSize)
{
    const double generale = gdRisVidGen;
    const auto ripristina = qScopeGuard([generale] { gdRisVidGen = generale; });
    const struct {
        const char *nome;
        double fattore; // the factor every window takes; -1 none
        int larghezza;  // the window's width in pixels
    } casi[] = {{"as designed", -1, 760}, {"scaled as on 1280 x 800", 1.33, 1011}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        gdRisVidGen = c.fattore;
        frmVendulDeLiv *d = LivelliDiUnaRiga();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->width(), c.larghezza);
        EXPECT_EQ(ComandiInVista::Testo(d, d->tolLinPag), "");
        EXPECT_EQ(Leggibilita::Tutto(d), "");
        QHeaderView *h = d->dbgRiga->horizontalHeader();
        int primo = -1;
        for (int i = 0; i < h->count(); ++i) {
            const int colonna = h->logicalIndex(i);
            if (h->isSectionHidden(colonna))
                continue;
            if (primo < 0)
                primo = colonna;
            const QString t = d->dbgRiga->model()->headerData(colonna, Qt::Horizontal).toString();
            EXPECT_GE(h->sectionSize(colonna), h->sectionSizeHint(colonna)) << t.toStdString();
            EXPECT_FALSE(t.endsWith(u':')) << t.toStdString();
        }
        // Tab from the last field of the panel reaches the grid.
        d->dbgRiga->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(d->dbgRiga->horizontalScrollBar()->value(), 0);
        EXPECT_EQ(h->sectionViewportPosition(primo), 0);
        if (qEnvironmentVariableIsSet("VENDULINI_PNG_DIR"))
            d->grab().save(QDir(qEnvironmentVariable("VENDULINI_PNG_DIR"))
                               .filePath(QStringLiteral("livelli_righe_%1.png").arg(c.fattore > 0 ? 133 : 100)));
        delete editor.data();
    }
}

// "Nuovo" clicked on the toolbar or pressed with Alt+N, from a field or from the grid: the new
// row's first level has the keyboard, entered (focus colour, its text taken as it stands), and
// what the cashier types next fills the row.
TEST_P(FinestraRighe, NuovoByClickOrKeyGivesTheKeyboardToTheFirstLevel)
{
    const struct {
        const char *nome;
        bool clic;
        int da; // the txt field that has the keyboard before; -1 the grid
    } casi[] = {
        {"click from the quantity", true, 50},
        {"click from the grid", true, -1},
        {"Alt+N from the quantity", false, 50},
        {"Alt+N from the first level of the stored row", false, 30},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        frmVendulDeLiv *d = LivelliDiUnaRiga();
        ASSERT_NE(d, nullptr);
        QWidget *da = c.da < 0 ? static_cast<QWidget *>(d->dbgRiga) : d->txt(c.da);
        da->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), da);
        if (c.clic) {
            QAction *nuovo = Controlli::Azione(d->tolLinPag, QLatin1String("Nuovo"));
            ASSERT_NE(nuovo, nullptr);
            QTest::mouseClick(d->tolLinPag->widgetForAction(nuovo), Qt::LeftButton);
        } else {
            Alt('n');
        }
        // The window's tick comes before the cashier's next key.
        Scatta(d);
        ASSERT_EQ(d->ogLinPag()->Stato(), 2);
        ASSERT_EQ(QApplication::focusWidget(), d->txt(30));
        EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(d->txt(30)), glColGotFocus));
        EXPECT_EQ(d->msValPrima.value(30), QString());
        Tasti({QStringLiteral("M"), QStringLiteral("BLU"), QStringLiteral("2")});
        EXPECT_EQ(E(30) + u'/' + E(40), QStringLiteral("M/BLU"));
        Alt('s');
        Scatta(d);
        EXPECT_EQ(Stored(), (QStringList{QStringLiteral("M/BLU 2 111 111 222 "), QStringLiteral("S/ROSSO 1 100 100 100 ")}));
        delete editor.data();
    }
}

TEST_P(FinestraRighe, EscDropsOnlyANewRowWithoutLevelCodes)
{
    frmVendulDeLiv *d = LivelliDiUnaRiga();
    ASSERT_NE(d, nullptr);
    LinPag *lp = d->ogLinPag();
    lp->ScriviOpzione(QStringLiteral("MsgAnn"), 12, QStringLiteral("S"));
    // A level code typed: Esc cancels nothing.
    d->ButtonComando(QStringLiteral("Nuovo"));
    Scatta(d);
    Scrivi(30, QStringLiteral("M"));
    d->txt(50)->setFocus();
    QTest::keyClick(d->txt(50), Qt::Key_Escape);
    EXPECT_EQ(lp->Stato(), 2);
    EXPECT_EQ(E(30), QStringLiteral("M"));
    // No code: the row goes without the question, and the option keeps its value.
    d->txt(30)->clear();
    d->txt(50)->setText(QStringLiteral("2"));
    QTest::keyClick(d->txt(50), Qt::Key_Escape);
    EXPECT_EQ(lp->Stato(), 1);
    EXPECT_EQ(E(30), QStringLiteral("S"));
    EXPECT_EQ(lp->LeggiOpzione(QStringLiteral("MsgAnn"), 12), QStringLiteral("S"));
}

TEST_P(FinestraRighe, CancellingEditsShowsTheLinesDiscountsAgain)
{
    auto &w = Righe();
    w.txt(100)->setText(QStringLiteral("5"));
    w.txt(80)->setText(QStringLiteral("5"));
    w.ogLinPag()->RicordaMostrati();
    RigaLiv("S", "ROSSO", 1, 100, 95, "5");
    frmVendulDeLiv *d = Livelli(w);
    ASSERT_NE(d, nullptr);
    d->osModScontoQta = QStringLiteral("T");
    Scrivi(90, QStringLiteral("10"));
    EXPECT_EQ(E(80), QStringLiteral("10+5"));
    SfondoControllo::Imposta(d->txt(30), glColErrore);
    Risposta(QStringLiteral("Sì"));
    d->ButtonComando(QStringLiteral("Annulla"));
    EXPECT_EQ(E(90), QString());
    EXPECT_EQ(E(120), QStringLiteral("5"));
    EXPECT_EQ(E(80), QStringLiteral("5"));
    EXPECT_EQ(d->osModScontoQta, QStringLiteral("N"));
    EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(d->txt(30)), glColNormale));
}

TEST_P(FinestraRighe, TotalsFollowEveryOperationAsARecountWould)
{
    auto &w = Righe();
    RigaLiv("S", "ROSSO", 1, 100, 100);
    RigaLiv("M", "ROSSO", 2, 110, 220);
    frmVendulDeLiv *d = Livelli(w);
    ASSERT_NE(d, nullptr);
    auto ricontati = [&] {
        double qta = 0, totale = 0;
        d->Ricontati(qta, totale);
        return CalcoliLivelli::Formato(qta, 2) + u'|' + CalcoliLivelli::Formato(totale, 2);
    };
    auto mostrati = [&] { return EL(270) + u'|' + EL(280); };
    EXPECT_EQ(mostrati(), ricontati());
    // Insert.
    d->ButtonComando(QStringLiteral("Nuovo"));
    Scatta(d);
    Scrivi(30, QStringLiteral("M"));
    Scrivi(40, QStringLiteral("BLU"));
    Scrivi(50, QStringLiteral("4"));
    EXPECT_EQ(d->ButtonComando(QStringLiteral("Salva")).toString(), QString());
    Scatta(d);
    EXPECT_EQ(mostrati(), ricontati());
    EXPECT_EQ(mostrati(), QStringLiteral("7,00|764,00"));
    // Change.
    d->ButtonComando(QStringLiteral("Annulla"));
    d->ButtonComando(QStringLiteral("Inizio"));
    Scrivi(50, QStringLiteral("5"));
    EXPECT_EQ(d->ButtonComando(QStringLiteral("Salva")).toString(), QString());
    Scatta(d);
    EXPECT_EQ(mostrati(), ricontati());
    // Delete.
    d->ButtonComando(QStringLiteral("Inizio"));
    EXPECT_EQ(d->ButtonComando(QStringLiteral("Cancella")).toString(), QString());
    Scatta(d);
    EXPECT_EQ(mostrati(), ricontati());
}

TEST_P(FinestraRighe, ReadOnlyCreatesNothingAndHandsNothingBack)
{
    auto &w = Righe("MAGLIA", [](frmVendulDett &x) { x.osParam = QStringLiteral("/RO"); });
    RigaLiv("S", "ROSSO", 1, 100, 100);
    w.oiLivelliCrea = 1;
    frmVendulDeLiv *d = Livelli(w, "LivelliCrea");
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->Label1(28)->isHidden());
    EXPECT_EQ(d->Label1(28)->text(), QStringLiteral("Non Modificabile"));
    EXPECT_EQ(Stored().size(), 1);
    const QString qta = w.txt(30)->text();
    d->close();
    EXPECT_TRUE(w.isEnabled());
    EXPECT_EQ(w.txt(30)->text(), qta);
    EXPECT_EQ(Stored().size(), 1);
}

// Closed with Alt+H, as the cashier closes it, the level window gives the keyboard back to the
// lines window that opened it: that window is active, with a field of its own focused, and the
// letter is typed nowhere.
TEST_P(FinestraRighe, ClosedItGivesTheKeyboardBackToTheLinesWindow)
{
    auto &w = Righe();
    RigaLiv("S", "ROSSO", 1, 100, 100);
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    w.txt(30)->setFocus(Qt::TabFocusReason);
    frmVendulDeLiv *d = Livelli(w);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(QApplication::activeWindow(), d);
    QWidget *fuoco = QApplication::focusWidget();
    ASSERT_NE(fuoco, nullptr);
    ASSERT_EQ(fuoco->window(), d);
    QTest::sendKeyEvent(QTest::Press, fuoco, Qt::Key_H, QStringLiteral("h"), Qt::AltModifier);
    QCoreApplication::processEvents();
    ASSERT_TRUE(!editor || !editor->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), &w);
    QWidget *campo = QApplication::focusWidget();
    ASSERT_NE(campo, nullptr);
    EXPECT_EQ(campo->window(), &w);
    for (QLineEdit *e : w.findChildren<QLineEdit *>())
        EXPECT_FALSE(e->text().endsWith(u'h')) << e->objectName().toStdString() << ": " << e->text().toStdString();
}

TEST_P(FinestraRighe, LockedPricesLeaveOnlyTheQuantityOpen)
{
    gbDisabTermPrz = true;
    auto &w = Righe();
    frmVendulDeLiv *d = Livelli(w);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->txt(50)->isEnabled());
    for (int n : {60, 70, 80, 90, 100, 110, 120})
        EXPECT_FALSE(d->txt(n)->isEnabled()) << n;
    EXPECT_FALSE(d->ComHlp(60)->isEnabled());
    EXPECT_TRUE(d->txt(30)->isEnabled());
}

TEST_P(FinestraRighe, CloseHandsBackTheRecountAfterTheCleanUp)
{
    struct Caso {
        const char *nome;
        std::vector<std::tuple<const char *, const char *, double, double>> righe; // l1, l2, qta, totale
        bool chiude;
        QStringList restano;
    };
    const Caso casi[] = {
        {"all empty: refused", {{"S", "ROSSO", 0, 0}, {"M", "ROSSO", 0, 0}}, false, {"M/ROSSO", "S/ROSSO"}},
        {"one at 2", {{"S", "ROSSO", 2, 200}, {"M", "ROSSO", 0, 0}, {"L", "BLU", 0, 0}}, true, {"S/ROSSO"}},
        {"amount only is kept", {{"S", "ROSSO", 0, 30}, {"M", "ROSSO", 0, 0}}, true, {"S/ROSSO"}},
        {"returns only", {{"S", "ROSSO", -1, -100}, {"M", "ROSSO", 0, 0}}, true, {"S/ROSSO"}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        auto &w = Righe();
        for (const auto &[l1, l2, qta, totale] : c.righe)
            RigaLiv(l1, l2, qta, qta == 0 ? 0 : totale / qta, totale);
        frmVendulDeLiv *d = Livelli(w);
        ASSERT_NE(d, nullptr);
        QString testo;
        if (!c.chiude)
            Risposta(QStringLiteral("Ok"), &testo);
        const bool chiusa = d->close();
        EXPECT_EQ(chiusa, c.chiude);
        QStringList restano;
        for (const QString &r : Stored())
            restano << r.section(u' ', 0, 0);
        EXPECT_EQ(restano, c.restano);
        if (!c.chiude) {
            EXPECT_EQ(testo, QStringLiteral("Nessuna riga contiene Quantità o Importo diverso da 0"));
            delete editor.data();
        } else {
            // The line equals the sums of its rows.
            double qta = 0, totale = 0;
            for (const auto &[l1, l2, q, t] : c.righe)
                if (q != 0 || t != 0) {
                    qta += q;
                    totale += t;
                }
            const QVariantMap riga =
                Riga(QStringLiteral("VenduliniDett"), {QStringLiteral("Qta"), QStringLiteral("ValTotale")});
            EXPECT_DOUBLE_EQ(riga.value(QStringLiteral("Qta")).toDouble(), qta);
            EXPECT_DOUBLE_EQ(riga.value(QStringLiteral("ValTotale")).toDouble(), totale);
            EXPECT_TRUE(w.isEnabled());
        }
        f.reset();
    }
}

TEST_P(FinestraRighe, APairTheLineHoldsIsRefusedBeforeTheWrite)
{
    auto &w = Righe();
    RigaLiv("M", "ROSSO", 1, 110, 110);
    frmVendulDeLiv *d = Livelli(w);
    ASSERT_NE(d, nullptr);
    d->ButtonComando(QStringLiteral("Nuovo"));
    Scrivi(30, QStringLiteral("m"));
    Scrivi(40, QStringLiteral("rosso"));
    Scrivi(50, QStringLiteral("2"));
    EXPECT_EQ(d->ButtonComando(QStringLiteral("Salva")).toString(),
              QStringLiteral("Combinazione di livelli già presente nella riga"));
    // The row stays as typed, the stored one as it was.
    EXPECT_EQ(d->ogLinPag()->Stato(), 2);
    EXPECT_EQ(E(50), QStringLiteral("2,00"));
    EXPECT_EQ(Stored(), QStringList{QStringLiteral("M/ROSSO 1 110 110 110 ")});
}

INSTANTIATE_TEST_SUITE_P(Backend, FinestraRighe, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
