#pragma once
// What one connection has written, for a save that may trust a row it read: a generation that
// changes at every begin, commit and rollback of the outermost transaction, and a sequence
// number that every statement able to change data moves on, with the last number that touched
// each table. A statement whose table is not known (or a rollback to a save point) counts as a
// write to every table. Kept per connection name and per thread, as connections are.
#include <QString>
#include <QtGlobal>

namespace ScrittureConnessione {

struct Timbro {
    quint64 generazione = 0; // 0: no stamp
    quint64 sequenza = 0;
};

// A statement run on the connection: counted when it may change data (anything but a SELECT).
void Istruzione(const QString &connessione, const QString &sql);
// The outermost transaction began, committed or rolled back.
void NuovaGenerazione(const QString &connessione);
// Every table may have changed (a rollback to a save point).
void TuttoCambiato(const QString &connessione);
// The connection's state now, to stamp a read with.
Timbro Ora(const QString &connessione);
// True when the stamp is of the current generation and no statement of the connection has
// written the table (or an unknown one) since.
bool Intatta(const QString &connessione, const Timbro &letta, const QString &tabella);
// The connection closed: its state goes (a new one gets a generation never used before).
void Dimentica(const QString &connessione);

} // namespace ScrittureConnessione
