#pragma once
// A plain character typed into a line edit. Before every key Qt asks the focused control whether
// it takes the key ahead of the window's shortcuts; QLineEdit answers by comparing the key with
// each of the platform's standard key bindings, and every comparison builds the platform's list
// of bindings again: the most expensive part of typing a character. For a character typed without
// Ctrl, Alt or Meta into an editable field the answer is always yes (no standard binding is a
// plain character, and QLineEdit takes any such key), so it is given here at once.
class QEvent;
class QObject;

namespace CarattereCampo {

// When the event is that question about a plain character for an editable QLineEdit, accepts it
// as QLineEdit would and answers true (the event is used up); otherwise false, and the field
// answers itself.
bool Prenotazione(QObject *campo, QEvent *evento);

} // namespace CarattereCampo
