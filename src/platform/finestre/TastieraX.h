#pragma once
// The keyboard as the X server gives it to the program (on X only; elsewhere it does nothing).
//
// The server sends a key to the window that has its input focus when the key is struck. Three
// moments lose keys a fast cashier strikes ahead:
//  - the window that had the keyboard is gone by the time the program reads the keys struck at it
//    (the footer closed by the F10 that issued the receipt): the platform knows no such window
//    and drops them. They go to the window that has the keyboard now instead.
//  - a window of the program leaves the screen (a window closed, a box answered) and the window
//    manager has not yet given the keyboard to the next: the keys struck meanwhile go to the
//    window manager, which drops them. From the moment a window leaves until one of the
//    program's windows has the keyboard again (two seconds at most) the program takes the keys
//    itself, with a grab of the keyboard, and they go to the window that has the keyboard in the
//    program, as above.
//  - a box has come up in front of the window the keys were struck at, before the program read
//    them (struck right behind the key that opened it): the platform drops the keys of a window
//    under a box. The program keeps them, and those struck after them, and has the server send
//    them back to it, in their order, once the box is gone: they never answer the box, and reach
//    the window they were struck at.
// What the program then does with each key (held until the field that should have it has it) is
// the keyboard's rule of the whole program (see InputTrattenuto).
class QWidget;

namespace TastieraX {

// On for the program from now on (once; nothing on another window system).
void Installa();

// A window of the program has just left the screen.
void FinestraVia(QWidget *finestra);

} // namespace TastieraX
