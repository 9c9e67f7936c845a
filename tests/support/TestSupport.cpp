/*
 * Names and sorts the back-ends for parameterised tests, and creates and drops PostgreSQL
 * databases on the server that the environment variables describe. Creating and dropping both go
 * through withAdmin, which opens a connection of its own for each call, so no connection is kept
 * between them. Without a host variable there is no server: createPgDatabase then answers an empty
 * name, and dropPgDatabase does nothing.
 */
#include "support/TestSupport.h"

#include "platform/errori/ErroreRT.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace TestSupport {

std::vector<Backend> allBackends() { return {Backend::SQLite, Backend::PostgreSQL}; }

std::vector<Backend> odbcBackends() { return {Backend::OdbcPostgreSQL, Backend::OdbcSQLite}; }

bool onPostgreSQL(Backend backend) { return backend == Backend::PostgreSQL || backend == Backend::OdbcPostgreSQL; }

bool onOdbc(Backend backend) { return backend == Backend::OdbcPostgreSQL || backend == Backend::OdbcSQLite; }

const char *nomeBackend(Backend backend)
{
    switch (backend) {
    case Backend::SQLite: return "SQLite";
    case Backend::PostgreSQL: return "PostgreSQL";
    case Backend::OdbcPostgreSQL: return "OdbcPostgreSQL";
    case Backend::OdbcSQLite: return "OdbcSQLite";
    }
    return "?";
}

std::string backendName(const testing::TestParamInfo<Backend> &info) { return nomeBackend(info.param); }

void PrintTo(Backend backend, std::ostream *os) { *os << nomeBackend(backend); }

std::optional<PgServer> pgServer()
{
    const QString host = qEnvironmentVariable("VENDULINI_TEST_PGHOST");
    if (host.isEmpty())
        return std::nullopt;
    PgServer s;
    s.host = host;
    // A port that is unset or not a number reads as 0 and becomes 5432.
    s.port = qEnvironmentVariableIntValue("VENDULINI_TEST_PGPORT");
    if (s.port == 0)
        s.port = 5432;
    s.user = qEnvironmentVariable("VENDULINI_TEST_PGUSER", QStringLiteral("postgres"));
    return s;
}

namespace {
template <typename F> bool withAdmin(F &&f)
{
    auto srv = pgServer();
    if (!srv)
        return false;
    // A fresh name per call, because addDatabase replaces a connection that already has the same
    // name.
    const QString cn = QStringLiteral("testsupport_admin_") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), cn);
        db.setHostName(srv->host);
        db.setPort(srv->port);
        db.setUserName(srv->user);
        db.setDatabaseName(QStringLiteral("postgres"));
        if (db.open()) {
            ok = f(db);
            db.close();
        }
    }
    // The handle above lives in an inner block so that it is gone by now; Qt warns that the
    // connection is still in use if a copy remains.
    QSqlDatabase::removeDatabase(cn);
    return ok;
}
} // namespace

QString createPgDatabase(const QString &prefix)
{
    // Prefix recdat in process 4321 gives recdat_4321_ and 12 hex digits. The name goes unquoted
    // into the SQL, where PostgreSQL folds it to lower case, so the returned text must be lower
    // case too for later connections to find it.
    const QString name = (prefix + QStringLiteral("_") + QString::number(QCoreApplication::applicationPid())
                          + QStringLiteral("_") + QUuid::createUuid().toString(QUuid::Id128).left(12))
                             .toLower();
    const bool ok = withAdmin([&](QSqlDatabase &db) {
        QSqlQuery q(db);
        // template0 accepts UTF8 whatever encoding the server's default template has.
        return q.exec(QStringLiteral("CREATE DATABASE ") + name + QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0"));
    });
    return ok ? name : QString();
}

void dropPgDatabase(const QString &name)
{
    if (name.isEmpty())
        return;
    withAdmin([&](QSqlDatabase &db) {
        QSqlQuery q(db);
        // FORCE ends sessions still open on the database, which would otherwise make the drop
        // fail.
        return q.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + name + QStringLiteral(" WITH (FORCE)"));
    });
}

QString sourceDir() { return QStringLiteral(VENDULINI_SOURCE_DIR); }

// Only ErroreRT is caught; another exception passes through to the test.
long NumeroErrore(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ErroreRT &e) {
        return e.Numero();
    }
    return 0;
}

} // namespace TestSupport
