#pragma once
// A plain character typed into a line edit. Before every key Qt asks the focused control whether
// it takes the key ahead of the window's shortcuts, and then QLineEdit handles the key itself; both
// times it compares the key with each of the platform's standard key bindings, and every comparison
// builds the platform's list of bindings again: the most expensive part of typing a character. For
// a character typed without Ctrl, Alt or Meta into an editable field no standard binding can match
// (none is a plain character), so the answer and the insertion are given here at once, exactly as
// QLineEdit gives them.
class QEvent;
class QObject;

namespace CarattereCampo {

// When the event is that question about a plain character for an editable QLineEdit, accepts it
// as QLineEdit would and answers true (the event is used up); otherwise false, and the field
// answers itself.
bool Prenotazione(QObject *campo, QEvent *evento);

// When the event is the key press of a plain printable character for an editable QLineEdit
// without completer, input mask or password echo on edit, inserts the character as QLineEdit
// would (over the selection, through its validator and maximum length, with its signals and undo
// step), restarts the cursor's blinking as it does and answers true (the event is used up);
// otherwise false, and the field handles the key itself.
bool Inserimento(QObject *campo, QEvent *evento);

// When the event is the release of a key that Inserimento inserts, accepts it and answers true
// (the event is used up): QLineEdit's own handling of a release only shows the cursor and restarts
// its blinking, which the insertion has just done, and then hands the release to every parent
// widget in turn. Otherwise false, and the field handles the release itself.
bool Rilascio(QObject *campo, QEvent *evento);

} // namespace CarattereCampo
