#pragma once
// The program's loaded windows, in the order they were loaded (the runtime's forms
// collection). A window is loaded from its registration until it is unloaded or destroyed,
// whether shown or hidden; the hidden main window loads first and so sits at position 0.
// A window's name is its objectName ("frmVendulTest"), its caption its windowTitle.
//
// Every window of the program calls Forms::Registra when it loads (its constructor). To
// unload one, call Forms::Scarica: the window's closeEvent may refuse, as an unload handler
// that cancels does.
#include <QList>
#include <QString>
#include <functional>

class QCloseEvent;
class QWidget;

namespace Forms {

// Adds the window at the end of the list (once; a second call changes nothing). The window
// leaves the list when it is unloaded through Scarica or destroyed.
void Registra(QWidget *w);

int Conta();
// The window at position i (0 = the first loaded), nullptr outside the list.
QWidget *Elemento(int i);
QList<QWidget *> Elenco();

// Position of the first loaded window with that name (compared without regard to case), −1
// when none.
int Indice(const QString &nome);

// Unloads the window: sends it a close event; when the window accepts, it leaves the list at
// once and is deleted from the event loop. Returns false when the window refused (it stays
// loaded) or is not a loaded window.
bool Scarica(QWidget *w);

// A window's close event as its unload handler answers it: refused when the handler sets
// Cancel to anything but 0, else accepted. True when accepted.
bool Chiusura(QCloseEvent *evento, const std::function<void(int &Cancel)> &scarica);

// The active window of the program (the one with the keyboard focus), nullptr when none.
QWidget *Attiva();

} // namespace Forms
