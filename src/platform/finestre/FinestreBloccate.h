#pragma once
// The windows a box of the program blocks, and the closes they take.
//
// A box (a message, a question, any window shown modally) blocks every window of the program
// but itself and its own windows. A blocked window, and one the program has disabled (the
// header while the lines window or the footer is open), takes no close from outside: the window
// manager's button, Alt+F4, a close held during a wait do nothing while it stays so, as a
// desktop application treats a blocked window. Above all a window asking its own question on
// its way out is never hidden under that question: answered "No", it is there and working.
// The program's own close of a window that is not blocked (its code, the menu's close once no
// box is up) goes as it always does.
//
// The rule acts for every window of a program with windows from its start (an application-wide
// filter installed when the application is made); nothing needs to call it.
class QWidget;

namespace FinestreBloccate {

// The box in front, nullptr when none is up.
QWidget *Box();

// Whether a box other than the window itself (or one of the box's own windows) is up in front
// of it.
bool Bloccata(const QWidget *finestra);

// Whether a close from outside is refused now: the window is blocked, or disabled.
bool ChiusuraRifiutata(const QWidget *finestra);

// A close from outside asked now (one held until now, say): refused as above, else the
// window's own close path, its question included. True when the window closed.
bool ChiudiDaFuori(QWidget *finestra);

} // namespace FinestreBloccate
