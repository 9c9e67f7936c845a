/*
 * Builds the throwaway database a test runs on and opens it through GestDb. The constructor
 * settles a name and connect text for the back-end; on the ODBC ones the schema goes in natively
 * first, then a DSN takes the name's place. A step that fails returns early with mChiave still
 * empty, so callers must check Disponibile before they use the key. Apri hands the final name and
 * connect text to a second GestDb.
 */
#include "support/TestDb.h"

#include "common/Schema.h"
#include "support/OdbcProva.h"

#include <QFile>

namespace TestDb {

namespace {
// Short waits for rows another connection holds, so lock tests end quickly.
constexpr int kAttesaBlocchi = 300;
} // namespace

Database::Database(TestSupport::Backend backend, bool schema) : mBackend(backend), mDb(std::make_unique<GestDb>())
{
    mDb->ScriviOpzione(QStringLiteral("DbAttesaBlocchi"), 12, kAttesaBlocchi);
    if (!TestSupport::onPostgreSQL(backend)) {
        mDir = std::make_unique<QTemporaryDir>();
        mNome = mDir->filePath(QStringLiteral("ditta.db"));
        // An empty file is already a valid SQLite database, one with no tables.
        QFile f(mNome);
        if (!f.open(QIODevice::WriteOnly))
            return;
        f.close();
    } else {
        const auto srv = TestSupport::pgServer();
        if (!srv)
            return;
        mPg = TestSupport::createPgDatabase(QStringLiteral("recdat"));
        if (mPg.isEmpty())
            return;
        mNome = mPg;
        mConnetti = QStringLiteral("host=%1;port=%2;user=%3").arg(srv->host).arg(srv->port).arg(srv->user);
    }
    // Copied before the ODBC branch turns mNome into a DSN and, on PostgreSQL, clears mConnetti.
    mNomeNativo = mNome;
    mConnettiNativo = mConnetti;
    if (TestSupport::onOdbc(backend)) {
        // The schema goes in by the native road, as `vendulini-dbtool prepara` puts it in a
        // shop's database (codes without regard to case); the test's connection is the ODBC one.
        if (schema) {
            GestDb nativo;
            const QString k = nativo.ApriDatabase(mNome, 0, QVariant(), false, mConnetti);
            QSqlDatabase c = nativo.Connessione(k);
            Schema::ApplicaDitta(c);
        }
        if (!mDir)
            mDir = std::make_unique<QTemporaryDir>();
        mOdbc = std::make_unique<OdbcProva>(mDir->filePath(QStringLiteral("odbc")));
        if (!mOdbc->Errore().isEmpty()) {
            mMotivo = mOdbc->Errore();
            return;
        }
        if (mPg.isEmpty()) {
            mNome = mOdbc->FileDsnSqlite(QStringLiteral("ditta.dsn"), mNome);
        } else {
            // The dereference relies on the server check above: mPg is filled only after pgServer
            // has answered.
            const QString dsn = mOdbc->DsnPostgres(*TestSupport::pgServer(), mPg);
            if (dsn.isEmpty())
                return;
            mNome = QStringLiteral("ODBC;DSN=") + dsn;
            mConnetti.clear();
        }
        mChiave = mDb->ApriDatabase(mNome, 0, QVariant(), false, mConnetti);
        return;
    }
    mChiave = mDb->ApriDatabase(mNome, 0, QVariant(), false, mConnetti);
    if (schema) {
        QSqlDatabase c = mDb->Connessione(mChiave);
        Schema::ApplicaDitta(c);
        mDb->SvuotaDescrizioni(mChiave);
    }
}

Database::~Database()
{
    // mDb goes before the driver files it was opened through and before the server's database is
    // dropped. mDir outlasts this body, so the SQLite file is removed last.
    mDb.reset();
    mOdbc.reset();
    if (!mPg.isEmpty())
        TestSupport::dropPgDatabase(mPg);
}

QString Database::Apri(GestDb &altro) const
{
    altro.ScriviOpzione(QStringLiteral("DbAttesaBlocchi"), 12, kAttesaBlocchi);
    return altro.ApriDatabase(mNome, 0, QVariant(), false, mConnetti);
}

} // namespace TestDb
