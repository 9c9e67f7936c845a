#pragma once
// A fresh company database per test, on SQLite (a temporary file) or on the PostgreSQL test
// server, opened through GestDb under a key, with the company schema applied.
//
//   TestDb::Database d(GetParam());
//   if (!d.Disponibile()) GTEST_SKIP() << "no PostgreSQL test server";
//   RecDat rd; rd.Apri(&d.Db(), d.Chiave(), "", "SELECT …", false, 4);
#include "platform/dati/GestDb.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <memory>

class OdbcProva;

namespace TestDb {

class Database {
public:
    // schema false leaves the database empty.
    explicit Database(TestSupport::Backend backend, bool schema = true);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // False when the back-end is not available (PostgreSQL without a test server, ODBC without
    // its drivers: Motivo says which).
    bool Disponibile() const { return !mChiave.isEmpty(); }
    QString Motivo() const { return mMotivo.isEmpty() ? QStringLiteral("no PostgreSQL test server") : mMotivo; }
    GestDb &Db() { return *mDb; }
    const QString &Chiave() const { return mChiave; }
    TestSupport::Backend Backend() const { return mBackend; }

    // Opens the same database again in another database object (a second till) and answers
    // the key there.
    QString Apri(GestDb &altro) const;
    // What ApriDatabase takes for this database: the name and the connect text.
    const QString &Nome() const { return mNome; }
    const QString &Connetti() const { return mConnetti; }
    // On the ODBC back-ends, the same database by the native road (the file, or the server's
    // database and its connect text); elsewhere Nome and Connetti.
    const QString &NomeNativo() const { return mNomeNativo; }
    const QString &ConnettiNativo() const { return mConnettiNativo; }

private:
    TestSupport::Backend mBackend;
    std::unique_ptr<QTemporaryDir> mDir;
    std::unique_ptr<OdbcProva> mOdbc; // the driver manager's files, for the ODBC back-ends
    std::unique_ptr<GestDb> mDb;
    QString mNome;
    QString mConnetti;
    QString mNomeNativo, mConnettiNativo;
    QString mChiave;
    QString mPg;
    QString mMotivo;
};

} // namespace TestDb
