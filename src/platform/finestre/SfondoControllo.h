#pragma once
// The back colour of a window or control as the system reads and compares it: a Windows
// colour number (see ColoreBGR). A field's error state is its back colour, so every routine
// that paints or tests a field's background goes through here.
//
// A control whose colour was never set reports its default as a system colour: the button
// face for windows, labels, frames and buttons, the window background for text boxes, lists
// and grids.
#include <QList>
#include <QObject>
#include <QString>

class QWidget;

namespace SfondoControllo {

long Leggi(const QWidget *controllo);
// A colour other than the one the control holds (compared by the colour they stand for) ends
// the reason it was refused for: the field is mended.
void Imposta(QWidget *controllo, long colore);

// A field refused: shown in the colour (the error colour) with the reason, in words that name
// the field and the rule. The reason is kept beside the colour, also as the field's tip for a
// mouse user, and goes with it.
void Rifiuta(QWidget *controllo, long colore, const QString &motivo);
// Why the control holds its colour; empty when no reason was given or the colour has changed.
QString Motivo(const QWidget *controllo);

// Tells of every control whose colour or reason changed, once the change is made: a window's
// message line follows its fields without each routine that paints them telling it.
class Avvisi : public QObject {
    Q_OBJECT
public:
    static Avvisi *Istanza();
signals:
    void Cambiato(QWidget *controllo);
};
// The controls that were given this colour and hold it now, in no particular order: without
// a walk through every window's controls, those whose colour never went through Imposta
// (whose Leggi gives a system colour) aside.
QList<QWidget *> Colorati(long colore);
// Whether a control inside finestra (at any depth) holds a reason now: a window with none has
// no field that says why it is refused, found without walking through its controls.
bool ConMotivo(const QWidget *finestra);

} // namespace SfondoControllo
