// One program per user and company: the lock a program takes at start refuses a second one on
// the same user and company database, with the reason, and lets other users and other
// companies be; on every road to the database (native or through ODBC), and on a server also
// after the program's sessions were ended and opened again.
#include "platform/dati/BloccoUtente.h"
#include "platform/dati/GestDb.h"
#include "platform/errori/CodiciErrore.h"
#include "support/OdbcProva.h"
#include "support/TestDb.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QFileInfo>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <unistd.h>

using TestSupport::Backend;

namespace {

class BloccoUtenteTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        d = std::make_unique<TestDb::Database>(GetParam(), false);
        if (!d->Disponibile())
            GTEST_SKIP() << "no PostgreSQL test server";
    }
    // The same company opened by another program.
    QString Altro(GestDb &db) { return d->Apri(db); }
    std::unique_ptr<TestDb::Database> d;
};

TEST_P(BloccoUtenteTest, UnSoloProgrammaPerUtenteEDitta)
{
    GestDb a, b;
    const QString ka = Altro(a), kb = Altro(b);
    QString motivo;
    auto primo = BloccoUtente::Prendi(a, ka, QStringLiteral("mario"), motivo);
    ASSERT_NE(primo, nullptr) << motivo.toStdString();
    EXPECT_TRUE(motivo.isEmpty());

    // The same user, any case: refused with the reason, fact then advice.
    auto secondo = BloccoUtente::Prendi(b, kb, QStringLiteral("MARIO"), motivo);
    EXPECT_EQ(secondo, nullptr);
    EXPECT_EQ(motivo, QStringLiteral("Vendulini è già aperto con l'utente MARIO su questa ditta\n"
                                     "Chiudere l'altro programma, oppure usare un altro utente per ogni cassa."));

    // Another user of the same company works beside it.
    motivo.clear();
    auto luigi = BloccoUtente::Prendi(b, kb, QStringLiteral("luigi"), motivo);
    EXPECT_NE(luigi, nullptr) << motivo.toStdString();

    // The first program gone (its file closed, its session ended), the user may start again.
    primo.reset();
    a.ChiudiDatabase(ka);
    // (A server ends the closed session's backend a moment later: bounded wait.)
    std::unique_ptr<BloccoUtente> dopo;
    QElapsedTimer tempo;
    tempo.start();
    while (!dopo && tempo.elapsed() < 5000) {
        motivo.clear();
        dopo = BloccoUtente::Prendi(b, kb, QStringLiteral("mario"), motivo);
        if (!dopo)
            QThread::msleep(20);
    }
    EXPECT_NE(dopo, nullptr) << motivo.toStdString();
}

TEST_P(BloccoUtenteTest, AltraDittaStessoUtente)
{
    TestDb::Database altra(GetParam(), false);
    ASSERT_TRUE(altra.Disponibile());
    GestDb a, b;
    QString motivo;
    auto qui = BloccoUtente::Prendi(a, Altro(a), QStringLiteral("mario"), motivo);
    ASSERT_NE(qui, nullptr) << motivo.toStdString();
    auto la = BloccoUtente::Prendi(b, altra.Apri(b), QStringLiteral("mario"), motivo);
    EXPECT_NE(la, nullptr) << motivo.toStdString();
}

// The lock file beside an SQLite company: named by the user's digest, never followed through a
// link (a link there refuses the start with the file named), the database's own files untouched.
TEST(BloccoUtenteFile, NomeECollegamento)
{
    TestDb::Database d(Backend::SQLite, false);
    GestDb a;
    const QString k = d.Apri(a);
    const QString file = a.Connessione(k).databaseName();
    const QString blocco = BloccoUtente::FileBlocco(file, QStringLiteral("../mario"));
    EXPECT_EQ(QFileInfo(blocco).absolutePath(), QFileInfo(file).absolutePath());
    EXPECT_FALSE(QFileInfo(blocco).fileName().contains(QStringLiteral("mario")));
    EXPECT_EQ(blocco, BloccoUtente::FileBlocco(file, QStringLiteral(" ../MARIO ")));

    const QString bersaglio = QFileInfo(file).absolutePath() + QStringLiteral("/altrove");
    ASSERT_EQ(::symlink(QFile::encodeName(bersaglio).constData(), QFile::encodeName(blocco).constData()), 0);
    QString motivo;
    auto b = BloccoUtente::Prendi(a, k, QStringLiteral("../mario"), motivo);
    EXPECT_EQ(b, nullptr);
    EXPECT_TRUE(motivo.contains(blocco)) << motivo.toStdString();
    EXPECT_FALSE(QFileInfo::exists(bersaglio));
}

INSTANTIATE_TEST_SUITE_P(Backends, BloccoUtenteTest, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);
INSTANTIATE_TEST_SUITE_P(Odbc, BloccoUtenteTest, testing::ValuesIn(TestSupport::odbcBackends()),
                         TestSupport::backendName);

QString GiaAperto(const QString &utente)
{
    return QStringLiteral("Vendulini è già aperto con l'utente %1 su questa ditta").arg(utente);
}

// One SQLite file, one lock, whatever road reaches it: the file itself, a file DSN and a DSN of
// odbc.ini on it (the SQLite ODBC driver) keep each other out, in either order.
TEST(BloccoUtenteStrade, OgniStradaAlloStessoFileHaLoStessoBlocco)
{
    TestDb::Database d(Backend::OdbcSQLite, false);
    if (!d.Disponibile())
        GTEST_SKIP() << d.Motivo().toStdString();
    QTemporaryDir cartella;
    OdbcProva odbc(cartella.path());
    const QString dsn = odbc.DsnSqlite(d.NomeNativo());
    ASSERT_FALSE(dsn.isEmpty()) << odbc.Errore().toStdString();
    const QString strade[] = {d.NomeNativo(), d.Nome(), QStringLiteral("ODBC;DSN=") + dsn};
    for (const QString &prima : strade) {
        for (const QString &seconda : strade) {
            if (&prima == &seconda)
                continue;
            SCOPED_TRACE((prima + QStringLiteral(" then ") + seconda).toStdString());
            GestDb a, b;
            const QString ka = a.ApriDatabase(prima), kb = b.ApriDatabase(seconda);
            QString motivo;
            auto primo = BloccoUtente::Prendi(a, ka, QStringLiteral("mario"), motivo);
            ASSERT_NE(primo, nullptr) << motivo.toStdString();
            auto secondo = BloccoUtente::Prendi(b, kb, QStringLiteral("Mario"), motivo);
            EXPECT_EQ(secondo, nullptr);
            EXPECT_TRUE(motivo.startsWith(GiaAperto(QStringLiteral("Mario")))) << motivo.toStdString();
        }
    }
}

// A server that ends the program's session (pg_terminate_backend, a restart, a network cut): the
// session the connection opens again takes the user's lock again before its first statement.
class BloccoDopoRiconnessione : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        d = std::make_unique<TestDb::Database>(GetParam(), false);
        if (!d->Disponibile())
            GTEST_SKIP() << d->Motivo().toStdString();
        mAmm = mAdmin.ApriDatabase(d->NomeNativo(), 0, QVariant(), false, d->ConnettiNativo());
        mAdmin.EseguiSql(mAmm, QStringLiteral("CREATE TABLE ProvaBlocco (Id INTEGER PRIMARY KEY)"));
    }

    qint64 Pid(GestDb &db, const QString &k)
    {
        QSqlQuery q = db.Interroga(k, QStringLiteral("SELECT pg_backend_pid()"));
        return q.next() ? q.value(0).toLongLong() : -1;
    }
    long Conta(const QString &sql)
    {
        QSqlQuery q = mAdmin.Interroga(mAmm, sql);
        return q.next() ? q.value(0).toInt() : -1;
    }
    // The session ended by the server's administrator; true once it is gone (bounded wait).
    bool Termina(qint64 pid)
    {
        Conta(QStringLiteral("SELECT COUNT(*) FROM (SELECT pg_terminate_backend(%1)) t").arg(pid));
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000) {
            if (Conta(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = %1").arg(pid)) == 0)
                return true;
            QThread::msleep(20);
        }
        return false;
    }
    // One action of the till; the error it met, 0 when none. A write that meets the loss (the
    // driver tells it only then) may say so once ("Connessione al database persa"): the cashier
    // repeats it, as a till does.
    long Azione(GestDb &db, const QString &k, const QString &sql, int *persa)
    {
        for (int volta = 0; volta < 2; ++volta) {
            const long n = TestSupport::NumeroErrore([&] { db.EseguiSql(k, sql); });
            if (n != CodiciErrore::ConnessioneFallita)
                return n;
            ++*persa;
        }
        return CodiciErrore::ConnessioneFallita;
    }

    std::unique_ptr<TestDb::Database> d;
    GestDb mAdmin;
    QString mAmm;
};

TEST_P(BloccoDopoRiconnessione, LaSessioneRiapertaRiprendeIlBloccoDellUtente)
{
    GestDb a, b;
    const QString ka = d->Apri(a), kb = d->Apri(b);
    QString motivo;
    auto primo = BloccoUtente::Prendi(a, ka, QStringLiteral("cassa1"), motivo);
    ASSERT_NE(primo, nullptr) << motivo.toStdString();
    const qint64 prima = Pid(a, ka);
    ASSERT_TRUE(Termina(prima));

    // One action at the till, which opens its session again.
    int persa = 0;
    EXPECT_EQ(Azione(a, ka, QStringLiteral("INSERT INTO ProvaBlocco (Id) VALUES (1)"), &persa), 0);
    EXPECT_LE(persa, 1);
    const qint64 dopo = Pid(a, ka);
    EXPECT_NE(dopo, prima);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND granted AND pid = %1")
                        .arg(dopo)),
              1);
    // A second program on the same user is refused.
    auto secondo = BloccoUtente::Prendi(b, kb, QStringLiteral("cassa1"), motivo);
    EXPECT_EQ(secondo, nullptr);
    EXPECT_TRUE(motivo.startsWith(GiaAperto(QStringLiteral("cassa1")))) << motivo.toStdString();
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ProvaBlocco")), 1);
}

// Another program started on the user while the till had no session: the till's session opened
// again finds the lock taken, says so once (the function the program gave) and from then on
// refuses every statement, so that nothing of the other program's rows is touched.
TEST_P(BloccoDopoRiconnessione, UnAltroProgrammaArrivatoNelFrattempoFermaLaCassa)
{
    GestDb a, b;
    const QString ka = d->Apri(a), kb = d->Apri(b);
    QStringList detti;
    a.QuandoBloccoPerso([&](const QString &m) { detti << m; });
    QString motivo;
    auto primo = BloccoUtente::Prendi(a, ka, QStringLiteral("cassa1"), motivo);
    ASSERT_NE(primo, nullptr) << motivo.toStdString();
    ASSERT_TRUE(Termina(Pid(a, ka)));
    auto secondo = BloccoUtente::Prendi(b, kb, QStringLiteral("cassa1"), motivo);
    ASSERT_NE(secondo, nullptr) << motivo.toStdString();
    b.EseguiSql(kb, QStringLiteral("INSERT INTO ProvaBlocco (Id) VALUES (7)"));

    int persa = 0;
    EXPECT_EQ(Azione(a, ka, QStringLiteral("DELETE FROM ProvaBlocco"), &persa), CodiciErrore::UtenteGiaAlLavoro);
    EXPECT_LE(persa, 1);
    ASSERT_EQ(detti.size(), 1);
    EXPECT_TRUE(detti.first().contains(QStringLiteral("Vendulini è stato aperto con l'utente cassa1 su questa ditta da "
                                                      "un altro programma")))
        << detti.first().toStdString();
    // Refused again, said no more.
    EXPECT_EQ(TestSupport::NumeroErrore([&] { a.Interroga(ka, QStringLiteral("SELECT COUNT(*) FROM ProvaBlocco")); }),
              CodiciErrore::UtenteGiaAlLavoro);
    EXPECT_EQ(detti.size(), 1);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ProvaBlocco")), 1);
}

INSTANTIATE_TEST_SUITE_P(Server, BloccoDopoRiconnessione,
                         testing::Values(Backend::PostgreSQL, Backend::OdbcPostgreSQL), TestSupport::backendName);

} // namespace
