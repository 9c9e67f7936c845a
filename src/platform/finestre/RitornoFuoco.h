#pragma once
// The keyboard given back. Without a window manager (a till's kiosk session) nobody gives the
// keyboard to another window when the one that has it closes: no window of the program has it
// and the next keys are lost. Here a window remembers the window that was active when it
// opened; when it closes while it has the keyboard, that window is active again with the
// control that had its focus (or, when it opened another window still up, that one is). A window disabled while another works loses its focus (Qt takes
// it away); enabled again, it has the same control focused. After a box is answered (a modal
// window closes), the line edit that has the keyboard has its text selected, as on entry, once
// the work the answer started is done.
namespace RitornoFuoco {

// Watches the application's windows from now on (once; later calls do nothing).
void Installa();

} // namespace RitornoFuoco
