#pragma once
// Prepared statements kept per connection: a statement run again and again (with its values
// bound) is compiled once. An entry lives while its connection does: closing the connection
// (GestDb::ChiudiDatabase) or changing its tables through it (DDL through GestDb::EseguiSql)
// drops its entries, and a connection closed and opened again starts afresh. Tables changed by
// another connection are seen too: the engines re-plan a prepared statement on their own, and
// one whose result columns changed meanwhile is prepared again and run once more.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace IstruzioniPreparate {

// The statement prepared on the connection (forward-only), ready for its values; the caller
// binds them, runs it and calls finish() when done. A statement that does not prepare comes
// back with its error (lastError) and is not kept.
QSqlQuery *Preparata(const QSqlDatabase &db, const QString &sql, bool *pronta = nullptr);

// Prepares (or reuses), binds the values in order and runs; false when it fails (q's error).
bool Esegui(QSqlQuery *&q, const QSqlDatabase &db, const QString &sql, const QVariantList &valori);

// Drops the statements kept for the connection of that name (before it closes, or after its
// tables changed). The statements are kept per thread, as connections are: call it from the
// thread that uses the connection.
void Dimentica(const QString &nomeConnessione);

} // namespace IstruzioniPreparate
