#pragma once
// Keys go in in the order they were struck, each to the field it was struck for.
//
// The keyboard (one for the whole program): a key that reaches a window of the program is held
// whenever the program is not ready to take it as struck, and given back later, in the order
// struck, one at a time, each once what the one before it did has happened (a Tab has moved the
// focus, a field left has done its checks), to the control that has the keyboard as it is given
// back, as a keyboard's would. It is held
//  - while the program is part-way through the step of a key before it (a save, an issue, a
//    look-up that lets pending events run, what a window does next on a timer of its own), and
//    while some InputTrattenuto lives: keys are held from the start of a step until the step is
//    done;
//  - while a window of the program opens (shown, not yet given the keyboard), and while it
//    comes for a window that cannot take it (gone, hidden, disabled, the loading notice, a window
//    under a box): the keys go to the window that has the keyboard once it has it (keys struck
//    while the window system gives the keyboard to no window of the program come to it too: see
//    TastieraX);
//  - while keys held before it are still to be given back: what comes after waits behind them.
// A box that comes up takes the keys struck while it has the keyboard; a key struck before it
// appeared never answers it: it waits until the box is gone, then goes on as struck. Keys sent
// by the program's own code to one control (not from outside) are held only for a step, a hold
// or the keys still to come back. Nothing comes back while a step or a hold lasts, or from
// inside work that lets pending events run: it waits for the program's own loop.
//
// An InputTrattenuto also holds the clicks the user gives its window: given back in their order
// when it goes, each to what was under it when it was made: on a list's row, to that row
// wherever the row now stands (dropped when the row is gone or out of sight); elsewhere, to its
// control while that is still shown and enabled (dropped otherwise). A click dropped takes its
// release and double click with it. A click for another window (a box the step opened), for a
// disabled control, or while a modal window is up is never held.
#include <QPointer>

#include <functional>

class QTimer;
class QWidget;

namespace InputTrattenutoDettagli {
class Coda;
}

class InputTrattenuto {
public:
    // What a hold holds: every key, or only those from outside (the keyboard's, not those the
    // program's own code gives a control).
    enum Tasti { TuttiITasti, TastiDaFuori };
    // A hold of the keys and of the window's clicks; without a window, of the keys only.
    explicit InputTrattenuto(QWidget *finestra, Tasti tasti = TuttiITasti);
    ~InputTrattenuto();
    InputTrattenuto(const InputTrattenuto &) = delete;
    InputTrattenuto &operator=(const InputTrattenuto &) = delete;

    // The keyboard's rule on for the whole program from now on (once; later calls keep it the
    // first to see each key).
    static void Installa();

    // A short single-shot timer of a window whose timeout goes on with the step of the key that
    // started it (the next field given the keyboard, a window opened): while it is started, keys
    // from outside wait as during the step itself; with conta, only while conta() says so (not
    // while the timer drives work of its own that keys may act between). For the timer's life.
    static void Seguito(QTimer *timer, std::function<bool()> conta = {});

    // The window asks a question (a message, a yes or no): keys struck before it came up never
    // answer it, they wait for its answer. Any other window shown modally (a search, a choice)
    // is one the keys struck as it opens go into. The platform's message boxes ask already.
    static void Domanda(QWidget *finestra);
    static bool EUnaDomanda(const QWidget *finestra);

    // Whether keys are held now that will be given back once the program is free (keys waiting
    // for a box to be answered do not count while it is up).
    static bool TastiInArrivo();

private:
    QPointer<InputTrattenutoDettagli::Coda> mCoda;
    bool mTasti = false;
    bool mDaFuori = false;
    int mLivello = 0;
};
