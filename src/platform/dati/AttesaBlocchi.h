#pragma once
// A wait for rows, tables or a database file another till holds, cut into short slices so that
// the till can say it is waiting and stays drawn meanwhile: while the object lives, the engine's
// lock wait on the connection is one slice (PostgreSQL: lock_timeout, for the open transaction
// when there is one; SQLite: busy_timeout); a slice that runs out fails the work with 3260,
// and Riprova then tells the caller's notice how long the till has waited and answers whether
// the work may be tried again, until the connection's whole wait (DbAttesaBlocchi) has passed.
// The work tried again must have left nothing behind (its own save point or begin). The
// connection's own wait comes back when the object goes.
#include <QElapsedTimer>
#include <QString>
#include <functional>

class ErroreRT;
class GestDb;

class AttesaBlocchi {
public:
    // How long one slice waits (ms): the notice is drawn at least this often.
    static constexpr int kFetta = 250;
    // The whole wait when the option DbAttesaBlocchi is not set (ms).
    static constexpr int kAttesaPredefinita = 5000;
    // The whole wait of the connections db opens now: DbAttesaBlocchi, or its default.
    static int AttesaIntera(const GestDb &db);

    // inAttesa(waited, whole wait), in milliseconds: called before each new attempt; may be empty.
    AttesaBlocchi(GestDb &db, QString chiave, std::function<void(int, int)> inAttesa);
    ~AttesaBlocchi();
    AttesaBlocchi(const AttesaBlocchi &) = delete;
    AttesaBlocchi &operator=(const AttesaBlocchi &) = delete;

    // For an error the work met: true when it is a lock wait that ran out (not a deadlock the
    // server broke) and the whole wait has not passed yet; the notice has then been told and the
    // work is to be tried again. False for any other error and once the whole wait has passed.
    bool Riprova(const ErroreRT &errore);
    // The description of the lock error the last slice of any wait of this thread ran into (the
    // server names there the statement or the relation it waited for); empty before the first.
    static QString UltimoBlocco();
    // The whole wait (ms) and what has passed of it.
    int Totale() const { return mTotale; }
    int Trascorsi() const { return static_cast<int>(mTempo.elapsed()); }

private:
    void Imposta(int millisecondi);

    GestDb &mDb;
    QString mChiave;
    std::function<void(int, int)> mInAttesa;
    int mTotale = 0;
    int mFetta = 0;      // the engine's wait set now; 0 when the object changed nothing
    bool mLocale = false; // PostgreSQL: set for the open transaction only
    QElapsedTimer mTempo;
};
