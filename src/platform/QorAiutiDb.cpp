/*
 * Looks up a Qt connection by key without opening it, and wraps driver errors as ErroreRT.
 */
#include "platform/QorAiutiDb.h"

namespace QorAiutiDb {

QSqlDatabase Connessione(GestDb *, const QString &chiave)
{
    return QSqlDatabase::database(chiave, false);
}

ErroreRT Errore(const QSqlError &e, const QString &sql)
{
    bool ok = false;
    const long n = e.nativeErrorCode().toLong(&ok);
    // Native code "42703" stays 42703; "0A000" is no number and becomes 3001.
    return ErroreRT(ok && n ? n : 3001, e.text() + QStringLiteral(" [") + sql + QLatin1Char(']'),
                    QStringLiteral("QorAiuti"));
}

} // namespace QorAiutiDb
