#pragma once
// The notice of a wait for data another till holds: a small window over the one that waits,
// saying what is held and how long the till has waited out of how long it waits. Each Aggiorna
// draws it at once and lets the program's pending events run, with the cashier's keys and clicks
// dropped: nothing typed while the till waits acts on any window once the wait is over (the
// notice says to wait). Closing it (or its end) drops what was typed during the last slice too.
#include <QPointer>
#include <QString>

class QDialog;
class QLabel;
class QProgressBar;
class QWidget;

class AvvisoAttesa {
public:
    // cosa: what is held, in the cashier's words ("I totali del giorno sono in uso da un'altra
    // cassa"). Nothing is shown before the first Aggiorna.
    AvvisoAttesa(QWidget *sopra, QString cosa);
    ~AvvisoAttesa();
    AvvisoAttesa(const AvvisoAttesa &) = delete;
    AvvisoAttesa &operator=(const AvvisoAttesa &) = delete;

    // Waited so far and the whole wait, in milliseconds.
    void Aggiorna(int trascorsi, int totale);
    void Chiudi();
    bool Mostrato() const { return mMostrato; }

    // The notice's text for a wait (its second line).
    static QString TestoAttesa(int trascorsi, int totale);

private:
    static void EventiSenzaTasti();

    QPointer<QWidget> mSopra;
    QString mCosa;
    QPointer<QDialog> mFinestra;
    QLabel *mTesto = nullptr;
    QLabel *mTempo = nullptr;
    QProgressBar *mBarra = nullptr;
    bool mMostrato = false;
};
