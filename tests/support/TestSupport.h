#pragma once
// Test helpers shared by every test program: back-end list for database tests,
// a throwaway PostgreSQL database per fixture, and the repository's own paths.
#include <gtest/gtest.h>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace TestSupport {

// The native roads, and the same two engines reached through ODBC (psqlODBC on the test server,
// the SQLite ODBC driver on a file).
enum class Backend { SQLite, PostgreSQL, OdbcPostgreSQL, OdbcSQLite };

// For INSTANTIATE_TEST_SUITE_P: both native back-ends; PostgreSQL cases skip themselves when
// no test server is running (scripts/test always starts one).
std::vector<Backend> allBackends();
// The two ODBC roads, for the few tests that prove a till sells on them as on the native ones.
std::vector<Backend> odbcBackends();
// True for the back-ends on the PostgreSQL test server.
bool onPostgreSQL(Backend backend);
bool onOdbc(Backend backend);
const char *nomeBackend(Backend backend);
std::string backendName(const testing::TestParamInfo<Backend> &info);
// Names the back-end in test output instead of its raw bytes.
void PrintTo(Backend backend, std::ostream *os);

struct PgServer {
    QString host;   // socket folder
    int port = 5432;
    QString user;
};
std::optional<PgServer> pgServer();

// Creates an empty database with a unique name on the test server and returns its name;
// empty when no server is available. dropPgDatabase removes it again.
QString createPgDatabase(const QString &prefix = QStringLiteral("t"));
void dropPgDatabase(const QString &name);

// The repository's root folder (for db/ and other checked-in files).
QString sourceDir();

// The number of the run-time error (ErroreRT) that f raises; 0 when it raises none.
long NumeroErrore(const std::function<void()> &f);

} // namespace TestSupport
