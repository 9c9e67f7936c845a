#pragma once
// The keys and clicks the user gives one window while it is part-way through a step of its own
// (a step that lets pending events run between its parts): held while the object lives, and
// given back in their order when it goes, as input typed ahead, to the window as the step left
// it. A key goes where the keyboard then is. A click goes to what was under it when it was
// made: on a list's row, to that row wherever the row now stands (dropped when the row is gone
// or out of sight); elsewhere, to its control while that is still shown and enabled (dropped
// otherwise). A click dropped takes its release and double click with it. Input for another
// window (a box the step opened), for a disabled control, or while a modal window is up is
// never held.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

class QAbstractItemView;
class QEvent;
class QWidget;

class InputTrattenuto : public QObject {
public:
    explicit InputTrattenuto(QWidget *finestra);
    ~InputTrattenuto() override;
    InputTrattenuto(const InputTrattenuto &) = delete;
    InputTrattenuto &operator=(const InputTrattenuto &) = delete;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    struct Tenuto {
        QPointer<QObject> dove;
        std::unique_ptr<QEvent> evento;
        // A click on a list: the list, and the texts of the row under it with its number and
        // column (none: the click was on no row).
        QPointer<QAbstractItemView> vista;
        QStringList riga;
        int numero = -1;
        int colonna = -1;
    };
    void Restituisci(Tenuto &t);
    QPointer<QWidget> mFinestra;
    std::vector<Tenuto> mTenuti;
    // Controls whose click was dropped: their release and double click go with it.
    std::vector<QPointer<QObject>> mSenzaClic;
};
