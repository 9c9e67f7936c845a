#pragma once
// Every window of the program stays where the cashier can reach it. A window opens inside the
// available area of its screen (the screen less the desktop's panels): too large, it shrinks to
// the area (no smaller than its least size); partly outside, it moves in, whatever size or place
// it was given and wherever the window manager put it while it opened. A modal window that waits
// is never hidden: a minimise, by the window manager or by anyone, is undone at once.
//
// A window opens where the cashier looks. One that the program has not placed (no move before
// its first showing; dialogs are placed by Qt over their parent) opens where the last window of
// its name was when it went (so a receipt's windows keep their places from one receipt to the
// next), else centred over the window it came from (the active one), else centred on the
// available area. A window placed by the program (a place from the settings) keeps its place.
//
// Sorveglia() starts this for every top-level window of the application, once, after the
// application is made; the program's main does it, and so does every program of the tests.
#include <QRect>
#include <QSize>
#include <Qt>

class QWidget;

namespace SempreInVista {

// The flags of a box with a fixed border and no control box (message box, progress window,
// connection window): a title bar and nothing else, no minimise, maximise or close button.
inline constexpr Qt::WindowFlags BordoFisso =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;

// The frame rectangle inside the area: each side larger than the area's shrinks to it, but not
// below the least size given; then it moves in, its top left corner kept inside when it is
// still larger than the area.
QRect Dentro(const QRect &cornice, const QRect &area, const QSize &minima = QSize());

// The frame a window has round it: its own once the window manager has framed it, before that
// the frame of a window of its kind already framed (none known: no frame).
QSize BordoAtteso(const QWidget *finestra);

// The available area of the screen the window is on (the primary screen when it has none).
QRect AreaUtile(const QWidget *finestra);

// The area a window is kept in, from the screen's available area and its whole rectangle: the
// available area within the screen; the whole screen while the available area is not known yet
// (empty, or outside the screen, as before a window manager has told its panels).
QRect AreaValida(const QRect &disponibile, const QRect &schermo);

// Brings a top-level window inside its screen's available area now, frame included. It moves
// or resizes the window only when it has to: a window inside is left where it is.
void Rientra(QWidget *finestra);

// From now on, for every top-level window of the application: placed as above at its first
// showing, inside the available area when it is shown and whatever moves it until the cashier
// first uses it (a window manager may place and frame it late, or move it again once framed),
// inside again when the screen's available area changes, and a waiting modal window brought
// back when it is minimised. A second call changes nothing.
void Sorveglia();

} // namespace SempreInVista
