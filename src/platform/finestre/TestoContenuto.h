#pragma once
// A text shown whole in the room a control or a grid cell gives it: a number wider than its box
// is drawn in a smaller font rather than cut ("01.000.097,60" or "1...." would read as another
// number). The one fitting routine of every window, of labels, fields and grid cells alike.
#include <QFont>
#include <QFontMetricsF>
#include <QString>

class QLineEdit;
class QWidget;

namespace TestoContenuto {

// The pixels testo takes as a view or a text box draws it: its advance to the fraction, rounded
// up. QFontMetrics rounds to the nearest pixel, which may fall short of the drawn text by a
// fraction: a cell that wide then elides its text ("1.…" for 1.500,000).
int LarghezzaDisegnata(const QFont &f, const QString &testo);
// The same with the font's measures already made: a loop over many texts makes them once.
int LarghezzaDisegnata(const QFontMetricsF &fm, const QString &testo);

// The font in which testo fits larghezza pixels: f itself when it does; smaller by as much as it
// needs otherwise (down to a point, the least a font has).
QFont FontCheContiene(const QFont &f, const QString &testo, int larghezza);

// The pixels a text box draws its text in: its width less its frame, its text margins and the
// two pixels QLineEdit keeps each side.
int Spazio(const QLineEdit *campo);

// The property under which a control keeps its own font while a long text shows in a smaller one
// (ControlliFinestra::TestoIntero), and that font: what a field measures what it can show whole
// by, whatever text it shows now.
inline constexpr char ProprietaFontProprio[] = "FontProprio";
QFont FontProprio(const QWidget *controllo);

} // namespace TestoContenuto
