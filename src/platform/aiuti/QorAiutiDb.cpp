#include "platform/aiuti/QorAiutiDb.h"

#include "platform/dati/GestDb.h"

namespace QorAiutiDb {

QSqlDatabase Connessione(GestDb *db, const QString &chiave)
{
    return db ? db->Connessione(chiave) : QSqlDatabase::database(chiave, false);
}

ErroreRT Errore(const QSqlDatabase &db, const QSqlError &e, const QString &sql)
{
    const TipoDb tipo = db.driverName() == QLatin1String("QPSQL")    ? TipoDb::PostgreSQL
                        : db.driverName() == QLatin1String("QODBC") ? TipoDb::Odbc
                                                                     : TipoDb::SQLite;
    const ErroreRT err = GestDb::Errore(e, tipo, QStringLiteral("QorAiuti"));
    // The statement is for support, on the program's error output; the cashier reads the reason.
    GestDb::Annota(err, sql);
    return err;
}

} // namespace QorAiutiDb
