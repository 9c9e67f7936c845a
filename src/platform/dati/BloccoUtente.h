#pragma once
// One program per user and company at a time: a second program started on the same user and
// company would take the same work rows (a receipt's lines are the user's rows) and delete or
// issue the first one's. The lock goes with the process whatever way it ends, and is the same
// whatever road reaches the database:
//   SQLite      (native or through the SQLite ODBC driver) an advisory lock (flock) on a file
//               beside the company file the engine names, after the user, held as long as the
//               object; the file is never a database file and stays for the next start
//   PostgreSQL  (native or through psqlODBC) a session advisory lock of the company database,
//               keyed by the user; it also keeps out a till on another machine sharing the
//               server. The connection takes it again on every session it opens after a lost
//               one, from its own earlier session too when a network cut left that one on the
//               server (GestDb::TieniBloccoSessione)
// The holder leaves its terminal and the time it took the user where a refused program reads
// them (in the lock file; the session's application name), so that the refusal names them, and
// on a server which process it is: a program refused on the same terminal of the same machine
// whose holder no longer runs (killed, its session left on the server until the server finds it
// gone) is told that, and to start again in a minute, not to close a program that is not there.
//   ODBC        on another engine, none
#include <QString>
#include <memory>

class GestDb;

class BloccoUtente {
public:
    ~BloccoUtente();
    BloccoUtente(const BloccoUtente &) = delete;
    BloccoUtente &operator=(const BloccoUtente &) = delete;

    // The lock of the user on the company database open under chiave. nullptr when another
    // program holds it or it cannot be taken: motivo says which, in the cashier's words (the
    // holder's terminal and since when, when it left them). terminale: this program's, left
    // for the others.
    static std::unique_ptr<BloccoUtente> Prendi(GestDb &db, const QString &chiave, const QString &utente,
                                                QString &motivo, const QString &terminale = QString());

    // The lock file of a user beside an SQLite company file (the file's own name, links
    // followed, so that every road to one file names one lock).
    static QString FileBlocco(const QString &fileDitta, const QString &utente);

private:
    BloccoUtente() = default;
    int mFd = -1;
};
