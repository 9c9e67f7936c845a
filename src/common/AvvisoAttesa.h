#pragma once
// The notice of a wait for data another till holds: a small window over the one that waits,
// saying what is held and how long the till has waited out of how long it waits. Each Aggiorna
// draws it at once and lets the program's pending events run, with the cashier's keys and clicks
// dropped: nothing typed while the till waits acts on any window once the wait is over (the
// notice says to wait). Closing it (or its end) drops what was typed during the last slice
// too. For as long as the object lives the menu's commands wait (its close would ask its
// question inside the wait), and so does a window's close asked meanwhile (the window
// manager's button, Alt+F4): they run from the event loop once it is gone, and once whatever
// else holds them (the issue the wait is part of) is over; a close whose window has gone by
// then goes with it.
// Should a window that needs an answer open inside the wait all the same, it takes the keys and
// clicks it is given: the till never stops answering.
#include "platform/menu/MenuClient.h"

#include <QPointer>
#include <QString>
#include <functional>

class GestDb;
class QDialog;
class QLabel;
class QProgressBar;
class QWidget;

class AvvisoAttesa {
public:
    // cosa: what is held, in the cashier's words ("I totali del giorno sono in uso da un'altra
    // cassa"); on a server a slice that ran into another table says that one instead. Nothing
    // is shown before the first Aggiorna.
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

    // What is held, in the cashier's words: on SQLite any wait is for the database file
    // another program writes; on a server it is what the step touches (cosaServer).
    static QString InUso(GestDb &db, const QString &chiave, const QString &cosaServer);
    static QString FileInUso();
    // The stock's data, when the server names no table the cashier knows.
    static QString MagazzinoInUso();
    // What a server's lock error says was held, in the cashier's words (the first table of the
    // stores the cashier knows that it names); cosa when it names none of them.
    static QString Nomina(const QString &descrizioneErrore, const QString &cosa);
    // What the last wait of this thread ran into, in the cashier's words: the file on SQLite;
    // on a server what its lock error named, else cosaServer.
    static QString UltimoInUso(GestDb &db, const QString &chiave, const QString &cosaServer);

    // Runs lavoro; while what another till holds keeps it from going on it is tried again after
    // each slice of the connection's wait, the notice (cosa) up over sopra. lavoro must leave
    // nothing behind when it fails. Any other error, and the lock error once the whole wait has
    // passed, reach the caller.
    static void Esegui(QWidget *sopra, GestDb &db, const QString &chiave, const QString &cosa,
                       const std::function<void()> &lavoro);

private:
    static void EventiSenzaTasti();

    const MenuClient::Trattenuti mComandi;
    QPointer<QWidget> mSopra;
    QString mCosa;
    QPointer<QDialog> mFinestra;
    QLabel *mTesto = nullptr;
    QLabel *mTempo = nullptr;
    QProgressBar *mBarra = nullptr;
    bool mMostrato = false;
};
