#pragma once
// The search help's access to the database object: the connection of a key and the
// run-time error of a failed statement, numbered as GestDb numbers engine failures.
#include "platform/errori/ErroreRT.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

class GestDb;

namespace QorAiutiDb {

// The connection GestDb holds under the key (a Qt connection of that name without GestDb).
QSqlDatabase Connessione(GestDb *db, const QString &chiave);
ErroreRT Errore(const QSqlDatabase &db, const QSqlError &e, const QString &sql);

} // namespace QorAiutiDb
