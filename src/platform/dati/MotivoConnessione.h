#pragma once
// Why a database could not be reached or was lost, in the cashier's words: the drivers' own texts
// (libpq, psqlODBC, the SQLite engine and its ODBC driver, the ODBC driver manager) are English
// and technical; each is told by a short Italian reason and what to do. The drivers' texts
// themselves go to the error output, never to a box.
#include <QString>

namespace MotivoConnessione {

struct Motivo {
    QString perche;   // what failed, to follow "…: " (lower case, no full stop)
    QString cosaFare; // what to do, a sentence of its own
};

// The reason for a driver's text (any of its lines, any case). A text none of the reasons knows
// gets one that says the reason is unknown and where to read it.
Motivo Di(const QString &testoDriver);

// The reason and what to do after prima ("Connessione al database persa"): prima, ": ", the
// reason and a full stop, what to do on a line of its own.
QString Testo(const QString &prima, const Motivo &motivo);

} // namespace MotivoConnessione
