#pragma once
// The back colour of a window or control as the system reads and compares it: a Windows
// colour number (see ColoreBGR). A field's error state is its back colour, so every routine
// that paints or tests a field's background goes through here.
//
// A control whose colour was never set reports its default as a system colour: the button
// face for windows, labels, frames and buttons, the window background for text boxes, lists
// and grids.
#include <QList>

class QWidget;

namespace SfondoControllo {

long Leggi(const QWidget *controllo);
void Imposta(QWidget *controllo, long colore);
// The controls that were given this colour and hold it now, in no particular order: without
// a walk through every window's controls, those whose colour never went through Imposta
// (whose Leggi gives a system colour) aside.
QList<QWidget *> Colorati(long colore);

} // namespace SfondoControllo
