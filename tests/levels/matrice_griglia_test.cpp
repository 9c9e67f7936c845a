// The matrix on screen: the sizes and places of headers and cells, the scroll bars and their
// thresholds, scrolling, both orientations, the keys that move between cells and the picture.
#include "levels/MatriceDiProva.h"

#include "support/Leggibilita.h"

#include "platform/finestre/Twips.h"

#include <QDir>
#include <QScopeGuard>
#include <cmath>

namespace {

class MatriceGriglia : public MatriceDiProva {
protected:
    long Tw(int px) const { return Twips::daPixel(px); }
    // The current cell as (c1, c2).
    std::pair<int, int> Corrente() const { return {m->miRigaCor, m->miColCor}; }
    void Su(int c1, int c2) { m->PicLivelli->VaiA(m->IndDaEle(c1, c2), true); }
};

TEST_P(MatriceGriglia, CellsAndHeadersStandAtTheirPitch)
{
    Righe();
    auto &w = Matrice();
    ASSERT_EQ(w.NumTotLiv(1, true), 6);
    ASSERT_EQ(w.NumTotLiv(2, true), 4);
    // 6 columns by 4 rows of 795 × 300 with gaps of 60.
    EXPECT_EQ(Tw(w.PicLivelli->width()), 6 * 795 + 5 * 60);
    EXPECT_EQ(Tw(w.PicLivelli->height()), 4 * 300 + 3 * 60);
    for (int c1 = 1; c1 <= 6; ++c1) {
        EXPECT_EQ(Tw(w.labLivOriz(c1)->x()), (c1 - 1) * 855) << c1;
        EXPECT_EQ(Tw(w.labLivOriz(c1)->width()), 795);
        EXPECT_EQ(Tw(w.PicLivelli->visualRect(w.PicLivelli->model()->index(0, c1 - 1)).x()), (c1 - 1) * 855);
    }
    for (int c2 = 1; c2 <= 4; ++c2)
        EXPECT_EQ(Tw(w.labLivVert(c2)->y()), (c2 - 1) * 360) << c2;
    // Headers end level with the corner caption; the sheet starts 60 right of and below them.
    EXPECT_EQ(Tw(w.PicMaLiv->x() - 1), 1275 + 60);
    EXPECT_EQ(Tw(w.PicMaLiv->y() - 1), 495 + 60);
    EXPECT_EQ(w.labLivOriz(1)->text(), "3XL");
    EXPECT_EQ(w.labLivOriz(1)->toolTip(), "Tre");
    EXPECT_EQ(w.labLivVert(2)->text(), "BLU");
    EXPECT_EQ(w.labLiv1->text(), "Taglia:");
    EXPECT_EQ(w.labLiv2->text(), "Colore:");
    EXPECT_TRUE(w.VScr->isHidden());
    EXPECT_TRUE(w.HScr->isHidden());
    // Cell numbers by rows, and their inverse.
    EXPECT_EQ(w.IndDaEle(1, 1), 1);
    EXPECT_EQ(w.IndDaEle(6, 4), 24);
    EXPECT_EQ(w.IndDaEle(2, 3), 14);
    EXPECT_EQ(w.EleDaInd(14, 1), 2);
    EXPECT_EQ(w.EleDaInd(14, 2), 3);
    // The first cell has the focus; Tab and Enter walk the cells in reading order.
    EXPECT_EQ(QApplication::focusWidget(), Casella());
    Tasto(Qt::Key_Tab);
    EXPECT_EQ(w.PicLivelli->Corrente(), 2);
    Tasto(Qt::Key_Return);
    EXPECT_EQ(w.PicLivelli->Corrente(), 3);
    Tasto(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(w.PicLivelli->Corrente(), 2);
    // From the last cell the focus passes to the next control.
    Su(6, 4);
    Tasto(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.txt(60));
}

TEST_P(MatriceGriglia, LevelGroupOneVerticalSwapsTheAxes)
{
    Righe(QStringLiteral("MAGLIA"), QStringLiteral("2"), QStringLiteral("V"));
    auto &w = Matrice();
    EXPECT_EQ(w.NumTotLiv(1, true), 4);
    EXPECT_EQ(w.NumTotLiv(2, true), 6);
    EXPECT_EQ(w.labLivOriz(1)->text(), "BIANCO");
    EXPECT_EQ(w.labLivVert(1)->text(), "3XL");
    EXPECT_EQ(w.labLiv1->text(), "Colore:");
    EXPECT_EQ(w.labLiv2->text(), "Taglia:");
    EXPECT_EQ(w.Label1(30)->text(), "Taglia:");
    // A single group, vertical: the caption of the empty horizontal axis is hidden.
    Chiudi();
    f.reset();
    Righe(QStringLiteral("GONNA"), QStringLiteral("2"), QStringLiteral("V"));
    auto &g = Matrice();
    EXPECT_TRUE(g.labLiv1->isHidden());
    EXPECT_FALSE(g.labLiv2->isHidden());
    EXPECT_TRUE(g.txt(40)->isHidden());
    EXPECT_TRUE(g.PicMaOriz->isHidden());
}

TEST_P(MatriceGriglia, ScrollBarsByTheTwoWidthTestsAndTheHeightTest)
{
    struct Caso {
        const char *nome, *articolo;
        int larghezza; // window width in pixels; 0 as designed
        bool orizzontale, verticale;
    };
    // 6 columns: a sheet of 5070; the available width is (width − 2) × 15 − 1335.
    const Caso casi[] = {
        {"edge exactly at the width: no bar", "MAGLIA", 429, false, false},
        {"one pixel less: bar", "MAGLIA", 428, true, false},
        {"8 rows need the vertical bar only", "OTTO", 0, false, true},
        {"the vertical bar's width brings the horizontal one", "OTTO", 430, true, true},
        {"room for the vertical bar too", "OTTO", 446, false, true},
        {"20 by 15: both", "GRANDE", 0, true, true},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Righe(QString::fromLatin1(c.articolo));
        auto &w = Matrice();
        if (c.larghezza) {
            w.resize(c.larghezza, w.height());
            w.PrepMask();
        }
        EXPECT_EQ(!w.HScr->isHidden(), c.orizzontale);
        EXPECT_EQ(!w.VScr->isHidden(), c.verticale);
        if (c.verticale) {
            // Max rounded up; the bar beside the cell viewport.
            EXPECT_EQ(w.VScr->maximum(), int(std::ceil((Tw(w.PicLivelli->height()) - Tw(w.PicMaLiv->height())) / 360.0)));
            EXPECT_EQ(w.VScr->x(), w.PicMain->x() + w.PicMain->width());
            EXPECT_EQ(w.VScr->y(), w.PicMain->y() + w.PicMaLiv->y());
        }
        if (c.orizzontale) {
            EXPECT_EQ(w.HScr->maximum(), int(std::ceil((Tw(w.PicLivelli->width()) - Tw(w.PicMaLiv->width())) / 855.0)));
            EXPECT_EQ(w.HScr->y(), w.PicMain->y() + w.PicMain->height());
        }
        Chiudi();
        f.reset();
    }
}

TEST_P(MatriceGriglia, ScrollingMovesOnlyTheSheetAndItsHeaderStrip)
{
    Righe(QStringLiteral("OTTO"));
    auto &w = Matrice();
    // A cell viewport of 1500: the sheet of 8 rows is 2820 high, Max (2820 − 1500) / 360 up to 4.
    w.Lab(270)->move(w.Lab(270)->x(), Twips::aPixel(1560 + 60 + 1500 + 555 + 30));
    w.PrepMask();
    ASSERT_EQ(Tw(w.PicMaLiv->height()), 1500);
    EXPECT_EQ(w.VScr->maximum(), 4);
    const QPoint cella = w.PicLivelli->visualRect(w.PicLivelli->model()->index(7, 0)).topLeft();
    w.VScr->setValue(1);
    EXPECT_EQ(Tw(w.PicLivelli->y()), -360);
    EXPECT_EQ(Tw(w.PicVert->y()), -360);
    w.VScr->setValue(4);
    EXPECT_EQ(Tw(w.PicLivelli->y()), -1320); // held: the bottom meets the viewport's
    EXPECT_EQ(Tw(w.PicVert->y()), -1320);
    // Cells and headers did not move inside their containers.
    EXPECT_EQ(w.PicLivelli->visualRect(w.PicLivelli->model()->index(7, 0)).topLeft(), cella);
    EXPECT_EQ(Tw(w.labLivVert(8)->y()), 7 * 360);
    // A cell below the view moves it by the rows it overshoots; one above brings its row to the top.
    w.VScr->setValue(0);
    Su(1, 8);
    EXPECT_EQ(w.VScr->value(), 4);
    Su(1, 1);
    EXPECT_EQ(w.VScr->value(), 0);
}

TEST_P(MatriceGriglia, KeysMoveAsTheTableSays)
{
    struct Caso {
        const char *articolo;
        int da1, da2;
        Qt::Key tasto;
        Qt::KeyboardModifiers mod;
        int a1, a2;
    };
    const Caso casi[] = {
        {"MAGLIA", 1, 1, Qt::Key_PageUp, Qt::NoModifier, 6, 4},
        {"MAGLIA", 6, 4, Qt::Key_PageDown, Qt::NoModifier, 1, 1},
        {"MAGLIA", 6, 1, Qt::Key_PageDown, Qt::NoModifier, 1, 2},
        {"MAGLIA", 3, 2, Qt::Key_PageUp, Qt::NoModifier, 2, 2},
        {"MAGLIA", 6, 4, Qt::Key_Down, Qt::NoModifier, 1, 1},
        {"MAGLIA", 1, 1, Qt::Key_Up, Qt::NoModifier, 6, 4},
        {"MAGLIA", 3, 1, Qt::Key_Up, Qt::NoModifier, 2, 4},
        {"MAGLIA", 3, 2, Qt::Key_Down, Qt::NoModifier, 3, 3},
        {"MAGLIA", 2, 3, Qt::Key_PageDown, Qt::ControlModifier, 6, 3},
        {"MAGLIA", 4, 2, Qt::Key_PageUp, Qt::ControlModifier, 1, 2},
        {"MAGLIA", 4, 3, Qt::Key_Up, Qt::ControlModifier, 4, 1},
        {"MAGLIA", 4, 1, Qt::Key_Down, Qt::ControlModifier, 4, 4},
        {"MAGLIA", 3, 2, Qt::Key_Home, Qt::NoModifier, 1, 1},
        {"MAGLIA", 3, 2, Qt::Key_End, Qt::NoModifier, 6, 4},
        // One row: Up and Down are not handled; PgDn on the last column goes back to the first.
        {"GONNA", 3, 1, Qt::Key_Up, Qt::NoModifier, 3, 1},
        {"GONNA", 3, 1, Qt::Key_Down, Qt::ControlModifier, 3, 1},
        {"GONNA", 6, 1, Qt::Key_PageDown, Qt::NoModifier, 1, 1},
        // One cell: every move lands on it.
        {"UNO", 1, 1, Qt::Key_PageUp, Qt::NoModifier, 1, 1},
        {"UNO", 1, 1, Qt::Key_PageDown, Qt::NoModifier, 1, 1},
        {"UNO", 1, 1, Qt::Key_End, Qt::NoModifier, 1, 1},
    };
    QString aperto;
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.articolo) + " " + std::to_string(c.da1) + "," + std::to_string(c.da2) + " key " +
                     std::to_string(c.tasto));
        if (aperto != QLatin1String(c.articolo)) {
            Chiudi();
            f.reset();
            Righe(QString::fromLatin1(c.articolo));
            Matrice();
            aperto = QString::fromLatin1(c.articolo);
        }
        Su(c.da1, c.da2);
        ASSERT_EQ(Corrente(), std::make_pair(c.da1, c.da2));
        Tasto(c.tasto, c.mod);
        EXPECT_EQ(Corrente(), std::make_pair(c.a1, c.a2));
        EXPECT_EQ(QApplication::focusWidget(), Casella());
    }
}

TEST_P(MatriceGriglia, MovingWithTheFocusInThePriceKeepsTypingThere)
{
    Righe();
    auto &w = Matrice();
    Su(2, 2);
    Tasto(Qt::Key_F6);
    ASSERT_EQ(QApplication::focusWidget(), w.txt(60));
    EXPECT_TRUE(Colore(glColGotFocus, w.ColoreLiv(w.IndDaEle(2, 2))));
    Tasto(Qt::Key_PageDown);
    EXPECT_EQ(Corrente(), std::make_pair(3, 2));
    EXPECT_EQ(QApplication::focusWidget(), w.txt(60));
    EXPECT_TRUE(Colore(glColGotFocus, w.ColoreLiv(w.IndDaEle(3, 2))));
    EXPECT_TRUE(Colore(glColLostFocus, w.ColoreLiv(w.IndDaEle(2, 2))));
    // F6 goes back to the current cell.
    Tasto(Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), Casella());
    EXPECT_EQ(Corrente(), std::make_pair(3, 2));
    // A cell in the error colour keeps it through the moves.
    Scrivi(QStringLiteral("x"));
    Tasto(Qt::Key_PageDown);
    EXPECT_TRUE(Colore(glColErrore, w.ColoreLiv(w.IndDaEle(3, 2))));
    Tasto(Qt::Key_F6);
    Tasto(Qt::Key_PageUp);
    EXPECT_TRUE(Colore(glColErrore, w.ColoreLiv(w.IndDaEle(3, 2))));
    // F6 on a button does nothing.
    w.comSalva->setFocus();
    Tasto(Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), w.comSalva);
}

// The header shows the customer's whole code, every caption holds its text and touches no
// field, and a quantity of a thousand million with the amounts it makes shows whole in the
// cell, the panel and the totals.
TEST_P(MatriceGriglia, LongCodesAndNumbersShowWhole)
{
    Righe();
    f->osIntest = QStringLiteral("01-02-000001");
    auto &w = Matrice();
    EXPECT_EQ(Leggibilita::Tutto(&w), "");
    EXPECT_EQ(Leggibilita::CampiStretti({{w.txt(670), QStringLiteral("01-02-000001")}}), "");
    Vai(2);
    // The longest numbers a level row stores: eight whole digits of quantity, twelve of amount.
    Scrivi(QStringLiteral("99999999"));
    EXPECT_EQ(Leggibilita::CampiStretti({{Casella(), Casella()->text()}}), "");
    Tasto(Qt::Key_F6);
    ASSERT_EQ(QApplication::focusWidget(), w.txt(60));
    Scrivi(QStringLiteral("10000"));
    Tasto(Qt::Key_Tab);
    Vai(2);
    ASSERT_EQ(Cella(2), QStringLiteral("99.999.999"));
    EXPECT_EQ(w.txt(70)->text(), QStringLiteral("999.999.990.000,00"));
    EXPECT_EQ(Leggibilita::TestiTagliati(&w), "");
    EXPECT_EQ(Leggibilita::CampiStretti({{w.txt(60), w.txt(60)->text()}, {w.txt(70), w.txt(70)->text()},
                                         {Casella(), Casella()->text()}}),
              "");
    // Back to a short number: the fields' own font again.
    Scrivi(QStringLiteral("2"));
    Tasto(Qt::Key_Tab);
    Vai(2);
    ASSERT_EQ(Cella(2), QStringLiteral("2"));
    EXPECT_EQ(w.Lab(270)->font().pointSizeF(), w.Lab(22)->font().pointSizeF());
    EXPECT_EQ(w.txt(70)->font().pointSizeF(), w.txt(60)->font().pointSizeF());
    if (qEnvironmentVariableIsSet("VENDULINI_PNG_DIR"))
        w.grab().save(QDir(qEnvironmentVariable("VENDULINI_PNG_DIR")).filePath(QStringLiteral("matrice_lunghi.png")));
}

TEST_P(MatriceGriglia, PictureOfBothOrientations)
{
    for (const char *orient : {"O", "V"}) {
        for (const char *articolo : {"MAGLIA", "GRANDE"}) {
            Righe(QString::fromLatin1(articolo), QStringLiteral("2"), QString::fromLatin1(orient));
            auto &w = Matrice();
            Vai(2);
            Scrivi(QStringLiteral("3"));
            Tasto(Qt::Key_Tab);
            const QString file = QDir::temp().filePath(QStringLiteral("vendulini_matrice_%1_%2.png").arg(articolo, orient));
            EXPECT_TRUE(w.grab().save(file)) << file.toStdString();
            EXPECT_EQ(!w.HScr->isHidden(), QLatin1String(articolo) == QLatin1String("GRANDE"));
            Chiudi();
            f.reset();
        }
    }
}

// The grid is laid out after the window's scaling pass: at any factor each row of cells stands
// beside its row caption and each column under its column caption (a quantity typed beside "NERO"
// is NERO's) and the corner captions do not cover each other.
TEST_P(MatriceGriglia, CellsStandBesideTheirCaptionsAtAnyScale)
{
    const double generale = gdRisVidGen;
    const auto ripristina = qScopeGuard([generale] { gdRisVidGen = generale; });
    for (const double fattore : {-1.0, 1.25, 1.33, 1.6}) {
        SCOPED_TRACE(fattore);
        gdRisVidGen = fattore;
        Righe();
        auto &w = Matrice();
        if (fattore > 0)
            ASSERT_DOUBLE_EQ(w.odRisVidVal, fattore);
        ASSERT_EQ(w.NumTotLiv(1, true), 6);
        ASSERT_EQ(w.NumTotLiv(2, true), 4);
        GrigliaLivelli *g = w.PicLivelli;
        // A cell's box is the edit box's size at the top left of its place; the rest is the gap.
        const QSize box = g->Casella()->size();
        auto centroCella = [&](int c1, int c2) {
            const QRect posto = g->visualRect(g->model()->index(c2 - 1, c1 - 1));
            return g->viewport()->mapTo(&w, QRect(posto.topLeft(), box).center());
        };
        auto centro = [&](const QWidget *l) { return l->mapTo(&w, l->rect().center()); };
        for (int c2 = 1; c2 <= 4; ++c2)
            for (int c1 = 1; c1 <= 6; ++c1) {
                const QPoint cella = centroCella(c1, c2);
                EXPECT_LE(std::abs(cella.y() - centro(w.labLivVert(c2)).y()), 1)
                    << w.labLivVert(c2)->text().toStdString() << " " << c1;
                EXPECT_LE(std::abs(cella.x() - centro(w.labLivOriz(c1)).x()), 1)
                    << w.labLivOriz(c1)->text().toStdString() << " " << c2;
            }
        // A cell is as large as its captions; the last row and column are in view.
        EXPECT_EQ(g->rowHeight(3), w.labLivVert(4)->height());
        EXPECT_EQ(g->columnWidth(5), w.labLivOriz(6)->width());
        EXPECT_TRUE(w.VScr->isHidden());
        EXPECT_TRUE(w.HScr->isHidden());
        // "Taglia:" above "Colore:", each as tall as its text.
        EXPECT_LE(w.labLiv1->geometry().bottom(), w.labLiv2->geometry().top() - 1);
        for (QLabel *l : {w.labLiv1, w.labLiv2})
            EXPECT_GE(l->height(), l->fontMetrics().height()) << l->text().toStdString();
        if (fattore == 1.25 && qEnvironmentVariableIsSet("VENDULINI_PNG_DIR"))
            w.grab().save(QDir(qEnvironmentVariable("VENDULINI_PNG_DIR")).filePath(QStringLiteral("matrice_125.png")));
        Chiudi();
        f.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Backend, MatriceGriglia, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
