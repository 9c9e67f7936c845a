#pragma once
// The ODBC driver manager's set-up for a test. unixODBC reads ODBCSYSINI and ODBCINI once per
// process: the driver list (odbcinst.ini, naming psqlODBC as "PostgreSQL Unicode" and the SQLite
// ODBC driver as "SQLite3" by their libraries) and the data sources (odbc.ini) live in one folder
// of the test program's own, made at the first use and kept to its end, which both variables
// name for this process and every program it starts. File DSNs go into the folder given.
//
//   OdbcProva odbc(cartella);
//   if (!odbc.Errore().isEmpty()) …
//   const QString dsn = odbc.DsnPostgres(*TestSupport::pgServer(), database);  // "ODBC;DSN=" + dsn
//   const QString file = odbc.FileDsnSqlite("ditta.dsn", fileDb);              // its path
#include "support/TestSupport.h"

#include <QString>

class OdbcProva {
public:
    explicit OdbcProva(const QString &cartella);

    // Empty when both drivers were found and the files written; else what is missing.
    const QString &Errore() const { return mErrore; }
    // A data source of odbc.ini on a database of the PostgreSQL test server, through its socket
    // folder, or on an SQLite file: its name (unique in the run), empty when it was not written.
    // altre: more lines of the source's own ("Pqopt=…").
    QString DsnPostgres(const TestSupport::PgServer &server, const QString &database, const QString &altre = QString());
    QString DsnSqlite(const QString &fileDb);
    // A file DSN on an SQLite file, in the folder; its path, empty when it could not be written.
    QString FileDsnSqlite(const QString &nomeFile, const QString &fileDb);

private:
    QString Dsn(const QString &chiavi);
    QString mCartella;
    QString mErrore;
};
