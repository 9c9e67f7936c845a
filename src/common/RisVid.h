#pragma once
// Scaling of a window and its controls to the screen resolution. The factor comes from the
// settings (one for every window, or one per window in section "Risoluzione Video") or from
// the screen against an 800 × 600 design, and is lowered when the enlarged window would not
// fit above a task bar at the bottom (or, for an automatic factor, on the screen).
//
// Factor values: −1 no scaling; −2 look the factor up for the window; 0 from the screen;
// 1 no change; any other positive value multiplies.
//
// Window members used when the window's class declares them as Q_PROPERTYs: osRisVidKey and
// osKeySec (read, to form the window's key), odRisVidVal (written: the factor applied).
//
// Exclusion list: triples (control name, index, flags), flat or as nested lists. Names compare
// without regard to case; index −1 matches every control of that name, another index the
// control with that index; a control outside an indexed set matches whatever the index (true
// may be given for it). Flags: 1 keeps the position, 2 the size, 4 the font sizes and the
// kind-specific changes. The first matching triple counts.
#include <QRect>
#include <QVariant>
#include <QVariantList>

class QWidget;

namespace RisVid {

// Chooses the factor of the window and, unless pbSoloCalcolo, fits and applies it. The
// result is the factor applied, or 1 when no scaling was done. The pointer form writes the
// factor arrived at back into *pdFattore (the message box keeps its factor so).
double AdattaRisVid(QWidget *W, bool pbSoloCalcolo, double pdFattore = -2,
                    const QVariantList &esclusioni = QVariantList());
double AdattaRisVid(QWidget *W, bool pbSoloCalcolo, double *pdFattore,
                    const QVariantList &esclusioni = QVariantList());

// Multiplies the window's size and font and its controls' places, sizes and fonts by F.
// While it works the window carries the property named by InCorso (true): what follows the
// window's controls by itself waits until every control has its new place.
inline constexpr const char *InCorso = "RisVidInCorso";
void RidimControlli(QWidget *W, double F, const QVariantList &esclusioni = QVariantList());

// What the fitting needs of the screen, in twips (the task bar's top too).
struct DatiSchermo {
    long larghezza = 0;
    long altezza = 0;
    bool barraInBasso = false; // a task bar at the bottom that does not hide itself
    long altoBarra = 0;
    double fattoreAutomatico = 1; // the factor of the screen against 800 × 600
};
DatiSchermo SchermoCorrente();

// Steps 3 to 5 of the choice: F as looked up, the window's place and size in twips.
// soloCalcolo skips the fitting. Returns the factor to apply; −1 when there is no scaling.
double FattoreAdattato(double F, bool soloCalcolo, const QRect &finestraTwips, const DatiSchermo &schermo);

// The flags the exclusion list gives a control (0 when no triple matches).
int FlagEsclusione(const QWidget *controllo, const QVariantList &esclusioni);

} // namespace RisVid
