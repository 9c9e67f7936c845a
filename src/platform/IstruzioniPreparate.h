#pragma once
// Prepared statements kept per connection: a statement run again and again (with its values
// bound) is compiled once. An entry lives while its connection's driver does; a connection
// closed and opened again starts afresh.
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

} // namespace IstruzioniPreparate
