#pragma once
// The search help's access to the database object: the connection of a key and the
// run-time error of a failed statement.
#include "platform/ErroreRT.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

class GestDb;

namespace QorAiutiDb {

QSqlDatabase Connessione(GestDb *db, const QString &chiave);
ErroreRT Errore(const QSqlError &e, const QString &sql);

} // namespace QorAiutiDb
