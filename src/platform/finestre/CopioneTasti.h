#pragma once
// A script of keys played into the running program, for driving it end to end where no keyboard
// is attached (a headless display). Loaded only when the environment variable VENDULINI_TASTI
// names a script file; otherwise nothing of it runs. The keys go where a keyboard's would: to
// the widget with the focus in the active window, through the application's own event handling.
//
// One command a line ("#" starts a comment, blank lines are skipped):
//   attendi <window>            wait until a visible window of that object or class name is
//                               up, then make it the active one (as a click on it would)
//   campo <name> [index]        wait until the focus is on that control
//   testo <characters>          type the characters (the rest of the line, blanks included)
//   tasto <key> [times]         press a key: Invio, Tab, Backtab, Esc, Spazio, Canc,
//                               Backspace, Su, Giu, F1 … F12
//   leggi <window> <name> [index]
//                               write "<name>(<index>)=<text>" of that control to the report
//   fuoco                       write the active window and the control with the focus
// The report is the script's path with ".esito" added: one line per "leggi", then "fatto"
// when the script ran to its end, or "fallito: <line>" when a wait ran out (the program then
// ends with status 3, so that whoever drives it is not left waiting).
#include <QString>

namespace CopioneTasti {

// The environment variable that names the script.
inline constexpr const char *Variabile = "VENDULINI_TASTI";

// Starts playing the script VENDULINI_TASTI names, once the event loop runs; false (and nothing
// started) when the variable is not set or the script cannot be read.
bool AvviaDaAmbiente();

// The same for a script given by path (the report goes beside it).
bool Avvia(const QString &percorso);

} // namespace CopioneTasti
