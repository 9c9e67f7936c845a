#pragma once
// The keys and clicks the user gives one window while it is part-way through a step of its own
// (a step that lets pending events run between its parts): held while the object lives, and
// given back in their order when it goes, as input typed ahead, to the window as the step left
// it. They come back one at a time, each once what the one before it did has happened (a Tab
// has moved the focus, a field left has done its checks): a key goes where the keyboard is as
// it is given back, as a keyboard's would. A click goes to what was under it when it was made:
// on a list's row, to that row wherever the row now stands (dropped when the row is gone or out
// of sight); elsewhere, to its control while that is still shown and enabled (dropped
// otherwise). A click dropped takes its release and double click with it. Input for another
// window (a box the step opened), for a disabled control, or while a modal window is up is
// never held. Until all is given back, what the user adds goes after it, in the order it was
// struck; once nothing is left, it goes in as it comes. A new hold on the same window takes what
// is still to come back. Nothing comes back while a box is up or from inside work that lets
// pending events run: it waits for the program's own loop.
#include <QPointer>

class QWidget;

namespace InputTrattenutoDettagli {
class Coda;
}

class InputTrattenuto {
public:
    explicit InputTrattenuto(QWidget *finestra);
    ~InputTrattenuto();
    InputTrattenuto(const InputTrattenuto &) = delete;
    InputTrattenuto &operator=(const InputTrattenuto &) = delete;

private:
    QPointer<InputTrattenutoDettagli::Coda> mCoda;
};
