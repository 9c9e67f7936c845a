#pragma once
// The back colour of a window or control as the system reads and compares it: a Windows
// colour number (see ColoreBGR). A field's error state is its back colour, so every routine
// that paints or tests a field's background goes through here.
//
// A control whose colour was never set reports its default as a system colour: the button
// face for windows, labels, frames and buttons, the window background for text boxes, lists
// and grids.
class QWidget;

namespace SfondoControllo {

long Leggi(const QWidget *controllo);
void Imposta(QWidget *controllo, long colore);

} // namespace SfondoControllo
