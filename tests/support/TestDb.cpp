#include "support/TestDb.h"

#include "common/Schema.h"

#include <QFile>

namespace TestDb {

namespace {
// Short waits for rows another connection holds, so lock tests end quickly.
constexpr int kAttesaBlocchi = 300;
} // namespace

Database::Database(TestSupport::Backend backend, bool schema) : mBackend(backend), mDb(std::make_unique<GestDb>())
{
    mDb->ScriviOpzione(QStringLiteral("DbAttesaBlocchi"), 12, kAttesaBlocchi);
    if (backend == TestSupport::Backend::SQLite) {
        mDir = std::make_unique<QTemporaryDir>();
        mNome = mDir->filePath(QStringLiteral("ditta.db"));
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
    mChiave = mDb->ApriDatabase(mNome, 0, QVariant(), false, mConnetti);
    if (schema) {
        QSqlDatabase c = mDb->Connessione(mChiave);
        Schema::ApplicaDitta(c);
        mDb->SvuotaDescrizioni(mChiave);
    }
}

Database::~Database()
{
    mDb.reset();
    if (!mPg.isEmpty())
        TestSupport::dropPgDatabase(mPg);
}

QString Database::Apri(GestDb &altro) const
{
    altro.ScriviOpzione(QStringLiteral("DbAttesaBlocchi"), 12, kAttesaBlocchi);
    return altro.ApriDatabase(mNome, 0, QVariant(), false, mConnetti);
}

} // namespace TestDb
