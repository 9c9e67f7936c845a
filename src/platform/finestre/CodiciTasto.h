#pragma once
// Keys as the system's windows see them: Windows virtual-key codes and the modifier state
// 1 Shift, 2 Ctrl, 4 Alt (summed). Every translation from Qt keys goes through here.
#include <Qt>

class QKeyEvent;

namespace CodiciTasto {

constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Invio = 13;
constexpr int Esc = 27;
constexpr int Spazio = 32;
constexpr int PagSu = 33;
constexpr int PagGiu = 34;
constexpr int Fine = 35;
constexpr int Inizio = 36;
constexpr int Sinistra = 37;
constexpr int Su = 38;
constexpr int Destra = 39;
constexpr int Giu = 40;
constexpr int Ins = 45;
constexpr int Canc = 46;
constexpr int TastoF = 70;
constexpr int TastoS = 83;
constexpr int WinDestro = 92;       // the key that switches the search's compare mode
constexpr int PuntoTastierino = 110; // decimal point of the numeric keypad
constexpr int F1 = 112;
constexpr int F2 = 113;
constexpr int F10 = 121;
constexpr int F12 = 123;

constexpr int ShiftMask = 1;
constexpr int CtrlMask = 2;
constexpr int AltMask = 4;

// Virtual-key code of a Qt key (keypad keys told apart by Qt::KeypadModifier); 0 when the
// key has none.
int DaQt(int tastoQt, Qt::KeyboardModifiers modificatori);
int DaEvento(const QKeyEvent *evento);

// Modifier state 1 Shift + 2 Ctrl + 4 Alt.
int StatoShift(Qt::KeyboardModifiers modificatori);
Qt::KeyboardModifiers ModificatoriQt(int statoShift);

// The Qt key of a virtual-key code (Qt::Key_unknown when none), and whether it sits on the keypad.
int QtDaCodice(int codice);
bool DelTastierino(int codice);

// Character code of a key press (Enter 13, Esc 27, Backspace 8, otherwise the typed
// character); 0 when the key types nothing.
int CarattereDaEvento(const QKeyEvent *evento);

} // namespace CodiciTasto
