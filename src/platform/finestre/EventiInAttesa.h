#pragma once
// The events waiting in the queue, run while a window is part-way through its own work (a
// command that must let timers, queued calls and focus changes happen before it goes on). The
// window's painting is not among them: it is asked again of the event loop, where the window
// paints once what the whole command changed instead of also a picture half-way through.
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

// Whether such a run is part of a wait for something outside the program (data another program
// holds), the cashier's keys kept away meanwhile: the program is idle as far as the keyboard
// goes, though the work that waits has not returned.
bool InAttesa();

// Marks a run of a wait for the time it lasts (a Dentro too).
class Attesa : public Dentro {
public:
    Attesa();
    ~Attesa();
    Attesa(const Attesa &) = delete;
    Attesa &operator=(const Attesa &) = delete;
};

} // namespace EventiInAttesa
