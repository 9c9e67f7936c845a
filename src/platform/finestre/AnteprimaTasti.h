#pragma once
// Key preview: a window that turns it on sees every key of its controls first, as the
// system's key-down, key-press and key-up events with virtual-key codes. A handler that sets
// the key code (or the character) to 0 swallows the key (and its release: the window's key-up
// still sees it, the control does not); a changed character reaches the
// control in place of the typed one. A key held with Alt and not Ctrl is a command: it has no
// key press and types nothing. Once any window has turned preview on, these hold for every
// window of the program, whether it previews its keys or not: an Alt key types nothing, a
// disabled window takes no key and no click, and a control the focus came to by a key (Enter
// included) shows that it has the keyboard.
class QWidget;

// The window's key events. A work window derives from its Qt class and from this.
class GestoreTasti {
public:
    virtual ~GestoreTasti() = default;
    virtual void Form_KeyDown(int &KeyCode, int Shift);
    virtual void Form_KeyPress(int &KeyAscii);
    virtual void Form_KeyUp(int &KeyCode, int Shift);
};

namespace AnteprimaTasti {

// Turns key preview on or off for a window that derives from GestoreTasti (others are
// left alone).
void Imposta(QWidget *finestra, bool attiva);
bool Attiva(const QWidget *finestra);

} // namespace AnteprimaTasti
