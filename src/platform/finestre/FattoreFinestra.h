#pragma once
// The resolution factor of a window, as the windows that open over it take it: a box, a question
// or a search window opened over a window scaled to the screen shows its text at that window's
// scale, not at the design size beside it.
#include <QFont>

class QWidget;

namespace FattoreFinestra {

// The factor the window holding w was scaled by (its odRisVidVal); 1 for none, or for a window
// that declares no factor.
double Di(const QWidget *w);

// f made larger (or smaller) by the factor.
QFont Scalato(QFont f, double fattore);

// The window (a box, a search window, not shown yet) takes the factor of the window it opens
// over: its font, and through its layout its size, grow by it. Its controls that set a font of
// their own grow by the same factor.
void Come(QWidget *finestra, const QWidget *sopra);

} // namespace FattoreFinestra
