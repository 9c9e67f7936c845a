// The matrix on screen: the headers and the cell sheet laid out once, the scroll bars, the
// cell numbering, moving the focus to a cell and the window's keys.
#include "common/Globali.h"
#include "common/QorendaUtil.h"
#include "levels/frmGestLivelli.h"
#include "platform/finestre/CodiciTasto.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/Controlli.h"
#include "platform/finestre/EventiInAttesa.h"
#include "platform/testo/FunzGen.h"
#include "platform/finestre/Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <cmath>

namespace {

// When the first cell's stored price equals this text, ignoring case, the end of PrepMask leaves
// the price and amount boxes as they are.
const QString NoPrezzo = QStringLiteral("$&?§ç");
constexpr long SpazioDisegno = 60; // between headers, cells and the corner captions, as designed

// Qt measures widgets in pixels while the grid's sums are in twips, so those sums read places and
// sizes through these four and go back through Twips::aPixel.
long X(const QWidget *w) { return Twips::daPixel(w->x()); }
long Y(const QWidget *w) { return Twips::daPixel(w->y()); }
long L(const QWidget *w) { return Twips::daPixel(w->width()); }
long A(const QWidget *w) { return Twips::daPixel(w->height()); }

// The rounded-up whole number of steps.
int Passi(double valore) { return int(FunzGen::Arrotonda(valore, QStringLiteral("S"), 1)); }

} // namespace

// Cells are numbered from 1 with the first coordinate running fastest. With three along the first
// dimension, (3, 1) is cell 3 and (1, 2) is cell 1 + 3 * 1 = 4. A dimension without levels counts
// as 1.
int frmGestLivelli::IndDaEle(int piC, int piC2) const { return piC + NumTotLiv(1, true) * (piC2 - 1); }

// The reverse of IndDaEle: piCosa 1 gives the first coordinate, any other value the second. With
// three along the first dimension, cell 5 gives 4 % 3 + 1 = 2 and 4 / 3 + 1 = 2, that is (2, 2).
// The number must be 1 or more.
int frmGestLivelli::EleDaInd(int piIndex, int piCosa) const
{
    const int n1 = NumTotLiv(1, true);
    return piCosa == 1 ? (piIndex - 1) % n1 + 1 : (piIndex - 1) / n1 + 1;
}

// Can run again on a window already laid out: the panel gets its full size back, the extra headers
// are deleted and the scroll bars are decided anew. The order matters: header 1 gives the cell
// size, the cells give the sheet size, the sheet decides the bars, and the bars decide the room
// left for the clipping areas.
void frmGestLivelli::PrepMask()
{
    const int n1 = NumTotLiv(1, true), n2 = NumTotLiv(2, true);
    // The cast is not checked at run time, so PicMain has to stay a QFrame. Its frame width is
    // added to places by metti and taken off both sides by scalaL and scalaA.
    auto *cornice = static_cast<QFrame *>(PicMain);
    const int bordo = cornice->frameWidth();
    // Places inside PicMain are measured from its inner area, as a bordered box's are.
    auto metti = [bordo](QWidget *w, long x, long y, long l, long a) {
        w->setGeometry(bordo + Twips::aPixel(x), bordo + Twips::aPixel(y), Twips::aPixel(l), Twips::aPixel(a));
    };
    auto scalaL = [bordo](const QWidget *w) { return Twips::daPixel(w->width() - 2 * bordo); };
    auto scalaA = [bordo](const QWidget *w) { return Twips::daPixel(w->height() - 2 * bordo); };
    // The grid is laid out after the scaling pass: its design measures take the window's factor,
    // and the cells the size of the headers (scaled with the window), so that each row and column
    // of cells stands beside its caption. The gap is whole pixels, the same for headers and cells.
    const double F = odRisVidVal > 0 ? odRisVidVal : 1;
    // A factor of 1.25 turns the designed 60 into 75; a factor of zero or less has already been
    // replaced by 1.
    auto dis = [F](long twips) { return std::lround(twips * F); };
    mlSpazio = Twips::daPixel(Twips::aPixel(dis(SpazioDisegno)));
    // 1.
    PicMain->setGeometry(0, PicMain->y(), width(), Twips::aPixel(Y(Lab(270)) - Y(PicMain) - mlSpazio));
    // The column axis's caption ends where the row axis's begins (its height is no measure of
    // the grid's).
    metti(labLiv1, 0, 0, dis(1275), dis(240));
    // The label ends at 240 + 255 = 495 design units. That lower edge, plus the gap, is where the
    // cells begin.
    metti(labLiv2, 0, dis(240), dis(1275), dis(255));
    // 2.
    while (mLabLivOriz.size() > 1)
        delete mLabLivOriz.takeLast();
    // Element 1 stays in both lists because the further headers are copied from it. Taking the
    // pointer out before deleting keeps the list free of dangling entries.
    while (mLabLivVert.size() > 1)
        delete mLabLivVert.takeLast();
    // 3.
    QLabel *o1 = labLivOriz(1);
    // Lines up the header's bottom with that of labLiv2. The border that metti added to the label
    // is taken off again, because the header is placed inside its own strip.
    o1->move(o1->x(), Twips::aPixel(Y(labLiv2) - bordo * Twips::PerPixel + A(labLiv2) - A(o1)));
    // Every further header is a copy of element 1: its size, look and place in the strip.
    auto copia = [](QLabel *primo, int indice) {
        auto *l = new QLabel(primo->parentWidget());
        l->setObjectName(primo->objectName());
        Controlli::ImpostaIndice(l, indice);
        l->setFrameStyle(primo->frameStyle());
        l->setAlignment(primo->alignment());
        l->setPalette(primo->palette());
        l->setFont(primo->font());
        l->resize(primo->size());
        // Qt keeps a child hidden when it is created under a parent already on screen, so it has
        // to be shown explicitly.
        l->show();
        return l;
    };
    // 4.
    const bool dim1 = NumTotLiv(1, false) > 0, dim2 = NumTotLiv(2, false) > 0;
    for (int c1 = 1; c1 <= n1; ++c1) {
        if (c1 > 1) {
            QLabel *l = copia(o1, c1);
            l->move(Twips::aPixel(X(labLivOriz(c1 - 1)) + L(o1) + mlSpazio), o1->y());
            mLabLivOriz << l;
        }
        labLivOriz(c1)->setText(msVetLiv[1].value(c1));
        labLivOriz(c1)->setToolTip(msVetDesLiv[1].value(c1));
    }
    // Without levels on this axis n1 is still 1: header 1 is hidden with its strip but goes on
    // giving the cells their width.
    PicMaOriz->setVisible(dim1);
    // 5.
    QLabel *v1 = labLivVert(1);
    for (int c2 = 1; c2 <= n2; ++c2) {
        if (c2 > 1) {
            QLabel *l = copia(v1, c2);
            l->move(v1->x(), Twips::aPixel(Y(labLivVert(c2 - 1)) + A(v1) + mlSpazio));
            mLabLivVert << l;
        }
        labLivVert(c2)->setText(msVetLiv[2].value(c2));
        labLivVert(c2)->setToolTip(msVetDesLiv[2].value(c2));
    }
    PicMaVert->setVisible(dim2);
    // 6. The cells, in cell-number order, with the stored quantities.
    mlCellaL = L(o1);
    mlCellaA = A(v1);
    PicLivelli->Dimensiona(n1, n2, o1->width(), v1->height(), Twips::aPixel(mlSpazio), glColLostFocus);
    QVector<QString> quantita;
    quantita.reserve(n1 * n2);
    // The first coordinate is the inner loop to match IndDaEle: with n1 = 3 the text of (1, 2) is
    // appended fourth, for cell 4.
    for (int c2 = 1; c2 <= n2; ++c2)
        for (int c1 = 1; c1 <= n1; ++c1)
            quantita << msQta(c1, c2);
    PicLivelli->ImpostaTesti(quantita);
    // 7.
    msValPrecLiv = QVector<QString>(n1 * n2 + 1);
    // 8. The sheet's size, from the size of a cell.
    const long cellaL = mlCellaL, cellaA = mlCellaA;
    // n cells have n - 1 gaps: three cells of 900 with a gap of 60 make 2700 + 120 = 2820.
    const long foglioL = n1 * cellaL + (n1 - 1) * mlSpazio, foglioA = n2 * cellaA + (n2 - 1) * mlSpazio;
    VScr->hide();
    HScr->hide();
    const long disponibileL = scalaL(PicMain) - (X(labLiv1) - bordo * Twips::PerPixel + L(labLiv1)) - mlSpazio;
    long h = 0;
    bool orizzontale = false, verticale = false;
    // A bar on one axis takes room from the other. The horizontal bar's height enters the vertical
    // test through h, and a vertical bar can in turn call for the horizontal one: a sheet of 2900
    // fits in 3000, but not with a bar of 255 beside it.
    if (disponibileL < foglioL) {
        orizzontale = true;
        h = A(HScr);
    }
    const long disponibileA = scalaA(PicMain) - (Y(labLiv2) - bordo * Twips::PerPixel + A(labLiv2)) - mlSpazio;
    if (disponibileA < foglioA + h) {
        verticale = true;
        if (!orizzontale && disponibileL < foglioL + L(VScr))
            orizzontale = true;
    }
    // The panel gives up the strip the bar will occupy; step 10 puts the bar right at the reduced
    // edge.
    if (verticale)
        PicMain->resize(PicMain->width() - VScr->width(), PicMain->height());
    if (orizzontale)
        PicMain->resize(PicMain->width(), PicMain->height() - HScr->height());
    // 9.
    const long x0 = L(labLiv1) + mlSpazio, y0 = Y(labLiv2) - bordo * Twips::PerPixel + A(labLiv2) + mlSpazio;
    // Read after the panel has shrunk, so that the clipping areas end where the bars begin.
    const long sL = scalaL(PicMain), sA = scalaA(PicMain);
    metti(PicMaOriz, x0, 0, sL - x0, y0 - mlSpazio);
    // The strip reaches to the end of its last header and is clipped by PicMaOriz; scrolling moves
    // the strip and leaves PicMaOriz in place.
    PicOriz->setGeometry(0, 0, Twips::aPixel(X(labLivOriz(n1)) + L(o1)), PicMaOriz->height());
    metti(PicMaVert, 0, y0, L(labLiv1), sA - y0);
    PicVert->setGeometry(0, 0, PicMaVert->width(), Twips::aPixel(Y(labLivVert(n2)) + A(v1)));
    metti(PicMaLiv, x0, y0, sL - x0, sA - y0);
    PicLivelli->move(0, 0);
    // 10.
    const long passoA = cellaA + mlSpazio, passoL = cellaL + mlSpazio;
    VScr->setGeometry(PicMain->x() + PicMain->width(), PicMain->y() + PicMaLiv->y(), VScr->width(),
                      PicMain->height() - PicMaLiv->y());
    // One scroll step is a cell plus a gap, and a part step counts as a whole one so that the end
    // can be reached: a sheet of 2820 in a window of 2000 with steps of 960 gives 820 / 960,
    // rounded up to 1.
    VScr->setRange(0, verticale ? Passi(double(A(PicLivelli) - A(PicMaLiv)) / passoA) : 0);
    VScr->setValue(0);
    // 11.
    HScr->setGeometry(PicMain->x() + PicMaLiv->x(), PicMain->y() + PicMain->height(),
                      PicMain->width() - PicMaLiv->x(), HScr->height());
    HScr->setRange(0, orizzontale ? Passi(double(L(PicLivelli) - L(PicMaLiv)) / passoL) : 0);
    HScr->setValue(0);
    VScr->setVisible(verticale);
    HScr->setVisible(orizzontale);
    // 12. Errors ignored from here on.
    try {
        miRigaCor = miColCor = 1;
        PicLivelli->VaiA(1, isVisible());
        if (msPrezzo(1, 1).compare(NoPrezzo, Qt::CaseInsensitive) != 0) {
            txt(60)->setText(msPrezzo(1, 1));
            txt(70)->setText(msImporto(1, 1));
        }
    } catch (const std::exception &) {
    }
}

// Moves the sheet and the row captions together. The offset stops at window height minus sheet
// height, so the last row ends at the lower edge: with the measures above, value 1 asks for -960
// but gets -820.
void frmGestLivelli::VScr_Change()
{
    const long offset = -(mlCellaA + mlSpazio) * long(VScr->value());
    PicLivelli->move(PicLivelli->x(), Twips::aPixel(std::max(offset, A(PicMaLiv) - A(PicLivelli))));
    PicVert->move(PicVert->x(), Twips::aPixel(std::max(offset, A(PicMaVert) - A(PicLivelli))));
}

void frmGestLivelli::HScr_Change()
{
    const long offset = -(mlCellaL + mlSpazio) * long(HScr->value());
    PicLivelli->move(Twips::aPixel(std::max(offset, L(PicMaLiv) - L(PicLivelli))), PicLivelli->y());
    // The captions' stop is also worked out from the sheet's width, not the strip's own, to keep
    // them in line with the cells.
    PicOriz->move(Twips::aPixel(std::max(offset, L(PicMaOriz) - L(PicLivelli))), PicOriz->y());
}

// Brings cell k into view by setting the bars' values; it moves no widget itself. A cell already
// wholly visible leaves both bars alone.
void frmGestLivelli::ScorriInVista(int k)
{
    const int c1 = EleDaInd(k, 1), c2 = EleDaInd(k, 2);
    const long altezza = mlCellaA, larghezza = mlCellaL;
    // t is the cell's top on the sheet, -p the first visible point of the sheet and v the visible
    // height. A cell above the view takes its own row as the bar value; one below adds the
    // overhanging part, in steps, up to the maximum.
    const long t = (c2 - 1) * (altezza + mlSpazio), p = Y(PicLivelli), v = A(PicMaLiv);
    if (-p > t)
        VScr->setValue(int(FunzGen::Massimo({0.0, FunzGen::Arrotonda(double(t) / (altezza + mlSpazio))})));
    else if (t + altezza > -p + v)
        VScr->setValue(int(FunzGen::Minimo(
            {double(VScr->maximum()),
             VScr->value() + FunzGen::Arrotonda(double(t + altezza + p - v) / (altezza + mlSpazio))})));
    const long s = (c1 - 1) * (larghezza + mlSpazio), q = X(PicLivelli), w = L(PicMaLiv);
    if (-q > s)
        HScr->setValue(int(FunzGen::Massimo({0.0, FunzGen::Arrotonda(double(s) / (larghezza + mlSpazio))})));
    else if (s + larghezza > -q + w)
        HScr->setValue(int(FunzGen::Minimo(
            {double(HScr->maximum()),
             HScr->value() + FunzGen::Arrotonda(double(s + larghezza + q - w) / (larghezza + mlSpazio))})));
}

// Makes another cell current. If a detail box had the focus it gets it back afterwards, so the
// user can walk through the cells while staying in that box.
void frmGestLivelli::FocusLiv(int piRigaCor, int piColCor)
{
    // 1.
    QWidget *fuoco = focusWidget();
    QLineEdit *dettaglio = nullptr;
    if (fuoco && Controlli::HaNome(fuoco, QLatin1String("txt")))
        dettaglio = qobject_cast<QLineEdit *>(fuoco);
    // 2.
    const int corrente = IndDaEle(miRigaCor, miColCor);
    // A cell in the error colour keeps it when left; the same test guards the colouring of the new
    // cell.
    if (!ColoreBGR::Uguali(ColoreLiv(corrente), glColErrore))
        ColoraLiv(corrente, glColLostFocus);
    // 3.
    PicLivelli->VaiA(IndDaEle(piRigaCor, piColCor), true);
    // 4.
    if (dettaglio && !(obDisabTermPrz && obDisabTermVisPrz)) {
        // Pending events are run before the focus goes back and again after it, so that what the
        // two focus changes set off is done before the new cell is coloured.
        EventiInAttesa::Esegui(this);
        dettaglio->setFocus(Qt::OtherFocusReason);
        EventiInAttesa::Esegui(this);
        const int nuova = IndDaEle(miRigaCor, miColCor);
        if (!ColoreBGR::Uguali(ColoreLiv(nuova), glColErrore))
            ColoraLiv(nuova, glColGotFocus);
    }
}

// A key handled here has KeyCode set to 0, which also tells the caller. F10 returns at once, while
// the other keys still reach KeyDownComune, with code 0 if a move was made.
void frmGestLivelli::Form_KeyDown(int &KeyCode, int Shift)
{
    QWidget *fuoco = focusWidget();
    const bool inDettaglio = fuoco && Controlli::HaNome(fuoco, QLatin1String("txt"));
    const bool inCella = fuoco && Controlli::HaNome(fuoco, QLatin1String("txtLiv"));
    if (KeyCode == CodiciTasto::F10 && Shift == 0) {
        // The value being typed is taken first (by the save); each step's errors are passed over.
        try {
            comOk_Click();
        } catch (const std::exception &) {
        }
        KeyCode = 0;
        return;
    }
    const int n1 = NumTotLiv(1, true), n2 = NumTotLiv(2, true);
    const bool dim2 = NumTotLiv(2, false) > 0;
    int c1 = miRigaCor, c2 = miColCor;
    bool sposta = true;
    if (Shift == 0) {
        switch (KeyCode) {
        case CodiciTasto::PagSu:
            // Walks back along the first coordinate and wraps: in a 3 by 2 matrix (1, 2) goes to
            // (3, 1), and (1, 1) to (3, 2).
            if (c1 > 1)
                --c1;
            else {
                c1 = n1;
                c2 = c2 > 1 ? c2 - 1 : n2;
            }
            break;
        case CodiciTasto::PagGiu:
            if (c1 < n1)
                ++c1;
            else {
                c1 = 1;
                c2 = c2 < n2 ? c2 + 1 : 1;
            }
            break;
        case CodiciTasto::Su:
            // Without a second dimension the key is not taken and passes on unchanged.
            if (!dim2)
                sposta = false;
            else if (c2 > 1)
                --c2;
            else {
                // Past the edge the walk goes on in the neighbouring first coordinate: with n2 =
                // 2, (2, 1) goes to (1, 2).
                c2 = n2;
                c1 = c1 > 1 ? c1 - 1 : n1;
            }
            break;
        case CodiciTasto::Giu:
            if (!dim2)
                sposta = false;
            else if (c2 < n2)
                ++c2;
            else {
                c2 = 1;
                c1 = c1 < n1 ? c1 + 1 : 1;
            }
            break;
        case CodiciTasto::Inizio:
            c1 = c2 = 1;
            break;
        case CodiciTasto::Fine:
            c1 = n1;
            c2 = n2;
            break;
        default:
            sposta = false;
        }
    } else if (Shift == CodiciTasto::CtrlMask) {
        switch (KeyCode) {
        case CodiciTasto::PagSu: c1 = 1; break;
        case CodiciTasto::PagGiu: c1 = n1; break;
        // With Ctrl the move goes to the end of one axis and keeps the other coordinate. c2 is
        // changed even without a second dimension, but is then not used.
        case CodiciTasto::Su: sposta = dim2; c2 = 1; break;
        case CodiciTasto::Giu: sposta = dim2; c2 = n2; break;
        default: sposta = false;
        }
    } else {
        sposta = false;
    }
    if (sposta) {
        FocusLiv(c1, c2);
        KeyCode = 0;
    } else if (KeyCode == CodiciTasto::F2 + 4 && Shift == 0) {
        // F6: between the current cell and the price.
        if (inDettaglio) {
            PicLivelli->VaiA(IndDaEle(miRigaCor, miColCor), true);
        } else if (inCella && !(obDisabTermPrz && obDisabTermVisPrz)) {
            txt(60)->setFocus(Qt::OtherFocusReason);
            EventiInAttesa::Esegui(this);
            const int k = IndDaEle(miRigaCor, miColCor);
            // The current cell keeps the focus colour while the price is being edited, to show
            // which cell the price belongs to.
            if (!ColoreBGR::Uguali(ColoreLiv(k), glColErrore))
                ColoraLiv(k, glColGotFocus);
        }
    }
    QorendaUtil::KeyDownComune(KeyCode, Shift, this, false, true);
}
