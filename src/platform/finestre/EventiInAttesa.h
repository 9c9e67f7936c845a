#pragma once
// The events waiting in the queue, run while a window is part-way through its own work (a
// command that must let timers, queued calls and focus changes happen before it goes on). The
// window's painting is not among them: it is asked again of the event loop, where the window
// paints once what the whole command changed instead of also a picture half-way through.
//
// Work that waits (for data another program holds, a printer, a mail server, a file another
// till writes) lets the program's events run meanwhile, so that it keeps painting and its link
// to the menu keeps reading. What comes from outside during such a wait and would act on the
// program or ask something (a command of the menu, the close of a window) is held and runs
// once the wait is over, from the event loop: nothing that needs an answer opens inside it.
#include <QObject>
#include <functional>
#include <memory>

class QWidget;

namespace EventiInAttesa {

void Esegui(QWidget *finestra);

// Whether pending events are being run from inside some work (here, or by a wait that lets
// them run): what starts new work of its own then waits for the program's own loop.
bool InCorso();

// Marks such a run for the time it lasts.
class Dentro {
public:
    Dentro();
    ~Dentro();
    Dentro(const Dentro &) = delete;
    Dentro &operator=(const Dentro &) = delete;
};

// While one lives, what is handed to QuandoLibero waits (the menu's commands, the closes a
// wait held): a step that lets pending events run and must not have such a thing run half-way
// through it. Once the last one is gone what waited runs from the event loop, in the order it
// came.
class Trattieni {
public:
    Trattieni();
    ~Trattieni();
    Trattieni(const Trattieni &) = delete;
    Trattieni &operator=(const Trattieni &) = delete;
};

// Whether a Trattieni lives.
bool Trattenuto();


// Runs azione now when the program is free, else once it is: held work runs only from the
// program's own loop (the one that ran when it was held, or an outer one), with nothing holding
// it, no box of the program up (but the one whose loop that was) and no window's work
// part-way through (a Dentro): never inside a box that follows a wait. Held again should any of
// them come back by its turn; in the order it came. Never once contesto is gone.
void QuandoLibero(QObject *contesto, std::function<void()> azione);

// Whether such a run is part of a wait for something outside the program (data another program
// holds), the cashier's keys kept away meanwhile: the program is idle as far as the keyboard
// goes, though the work that waits has not returned.
bool InAttesa();

// Whether the cashier's keys and clicks act during a wait's run: SenzaTasti when the wait keeps
// them away (it leaves them for after it), Scartati when it drops them (nothing typed while the
// till waits acts once the wait is over), ConTasti when a button of its own (a print's stop)
// must work meanwhile.
enum Tasti { SenzaTasti, ConTasti, Scartati };

// Marks a run of a wait's events for the time it lasts: a Dentro, a Trattieni (the menu's
// commands wait), and the close of a window that comes meanwhile (the window manager's button,
// Alt+F4, a queued close) is held, not done: it is asked once the program is free (see
// QuandoLibero), as if it came then, and as a close from outside is (FinestreBloccate), unless
// the window has gone or been hidden meanwhile. With Scartati the keys and clicks are dropped.
// One thing passes all the same: a window that asks, opened by the events run here, works as
// it would, its keys, clicks and close included: the till never stops answering. With
// SenzaTasti or Scartati it counts for InAttesa too.
class Attesa : public Dentro {
public:
    explicit Attesa(Tasti tasti = SenzaTasti);
    ~Attesa();
    Attesa(const Attesa &) = delete;
    Attesa &operator=(const Attesa &) = delete;

private:
    const Trattieni mTrattieni;
    std::unique_ptr<QObject> mFiltro;
    const bool mSenzaTasti;
};

// A step of long work that answers its own window between its steps (a print's stop button):
// the pending events run, keys and clicks included, as a wait's run with ConTasti (the menu's
// commands and a window's close wait for the work).
void Passo();

} // namespace EventiInAttesa
