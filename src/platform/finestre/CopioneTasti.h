#pragma once
// A script of keys played into the running program, for driving it end to end where no keyboard
// is attached (a headless display). Loaded only when the environment variable VENDULINI_TASTI
// names a script file; otherwise nothing of it runs. The keys go where a keyboard's would: to
// the widget with the focus in the active window, through the application's own event handling
// (a button's access key takes Alt+letter first, as it would from a keyboard).
//
// Each command runs when the program waits for input: when the event loop that is running (the
// program's own, or that of a modal window, a message box or a preview, however deeply nested)
// has nothing left to do, and a few milliseconds later, so that the timers due by then (the
// deferred actions a key starts) have run, as before a hand's next key: a script needs no waits
// between keys for them. A key that opens a modal window returns only when that window closes,
// so the commands after it run inside the window's own loop, as a cashier's keys would. Every
// key is a command of its own: a key of "testo" or of "tasto … N" that opens a window leaves the
// rest to that window. While a key's or a click's handling has not returned and has put up no
// window of its own (a job waiting on the network, say), the program is busy: the next command
// that acts or reads waits for it; only the waits ("attendi", "chiusa", "campo", "messaggio")
// look meanwhile. A progress window counts as a window of its own: wait for it with "chiusa".
// A wait for data another program holds (its notice up, the keys kept away) is busy whatever it
// shows, and, although the loop never goes idle there, the waits and the cues ("segnale") look.
//
// One command a line ("#" starts a comment, blank lines are skipped):
//   attendi <window>            wait until a visible window of that object or class name is
//                               up, then make it the active one (as a click on it would)
//   chiusa <window>             wait until no window of that object or class name is visible
//   campo <name> [index]        wait until the focus is on that control
//   vai <name> [index]          press Tab until the focus is on that control (at most once round
//                               the window)
//   testo <characters>          type the characters (the rest of the line, blanks included)
//   tasto <key> [times]         press a key: Invio, Tab, Backtab (Shift+Tab), Esc, Spazio, Canc,
//                               Backspace, Su, Giu, PagSu, PagGiu, Inizio, Fine, F1 … F12, a
//                               letter or a digit; after the modifiers held with it, each
//                               followed by "+": Alt, Ctrl, Shift ("tasto Alt+S",
//                               "tasto Ctrl+Alt+S", "tasto Shift+F10")
//   arrivano <key> <key> …      keys as a scanner's or a quick hand's come, named as "tasto"
//                               names them: each posted to the window that has the keyboard,
//                               one on each turn of whatever event loop runs (the program's own
//                               or one a step of it lets run), whether or not the program is done
//                               with the one before, and taken by the control that has the
//                               keyboard when the loop comes to it; the script goes on once the
//                               last has been posted
//   premi <caption or name>     wait for an enabled button of the window in front (the modal
//                               one first) whose caption ("&" optional) or name is that, and
//                               click it as the mouse would
//   clic <name> [index]         wait for an enabled control of that name on the window in front
//                               and click its middle as the mouse would (a grid's or
//                               another scrolled view's: the middle of its viewport)
//   chiudi <window>             ask the visible window to close as the window manager's close
//                               button does (what the close asks then runs as it would)
//   messaggio [window]          wait until a modal window (a message box when none is named) is
//                               in front, then write "messaggio=<its texts>" to the report
//   leggi <window> <name> [index]
//                               write "<name>(<index>)=<text>" of that control to the report
//   fuoco                       write the active window and the control with the focus
//   titolo <window>             write "titolo=<caption>" of the visible window
//   immagine <window> <word>    save the visible window's picture beside the script, named
//                               as the script with "." <word> ".png" added
//   posto <window>              write "posto <window>=x,y WxH in x,y WxH": the visible window's
//                               frame and the available area of its screen, in pixels
//   leggibile <window>          write "leggibile <window>=" and what the visible window shows
//                               cut, "|" between them (nothing when all is whole): captions,
//                               message bars, grids' columns, titles, cells and rows
//   carattere <window>          write "carattere <window>=<points>": the size of the visible
//                               window's font
//   limite <seconds>            how long the waits after it may last (60 until set)
//   segnale <name>              write "segnale=<name>" to the report, then wait until a file
//                               named as the script with "." and the name added exists: the
//                               driver's cue to do something outside (restart a server) and
//                               its answer that it is done
// Keys go as a keyboard under X11 gives them: the modifier keys pressed around the key, the
// key's event with the modifiers held and its text, which for a letter is the letter also with
// Alt ("s" for Alt+S; upper case with Shift, the control character with Ctrl); the text of
// "testo" is each character as written. A key that no window can take (none active, and more
// than one shown) fails the script, naming the key.
//
// The report is the script's path with ".esito" added: one line per "leggi", "messaggio",
// "fuoco", "titolo" and "posto", then "fatto" when the script ran to its end, or "fallito: <line> (<what was in
// front>)" when a wait ran out or a command could not run; the window in front is then saved
// as a picture beside the script (".png" added) and the program ends with status 3, so that
// whoever drives it is not left waiting: every event loop ends, and should the program still
// be running 5 seconds later, whatever window is open, it is ended there with status 3 and the
// report's last line is "fine forzata".
#include <QString>
#include <functional>

namespace CopioneTasti {

// The environment variable that names the script.
inline constexpr const char *Variabile = "VENDULINI_TASTI";

// Starts playing the script VENDULINI_TASTI names, once the event loop runs; false (and nothing
// started) when the variable is not set or the script cannot be read.
bool AvviaDaAmbiente();

// True once a script played in this program has failed: the program's status is then 3.
bool Fallito();

// The same for a script given by path (the report goes beside it). At the end, fine gets true
// when the script ran to its end, false when it failed; without it a failure ends the program
// with status 3.
bool Avvia(const QString &percorso, std::function<void(bool)> fine = {});

} // namespace CopioneTasti
