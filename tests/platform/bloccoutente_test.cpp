// One program per user and company: the lock a program takes at start refuses a second one on
// the same user and company database, with the reason, and lets other users and other
// companies be; on every road to the database (native or through ODBC), and on a server also
// after the program's sessions were ended and opened again.
#include "platform/dati/BloccoUtente.h"
#include "platform/dati/GestDb.h"
#include "platform/errori/CodiciErrore.h"
#include "support/InoltroTcp.h"
#include "support/OdbcProva.h"
#include "support/ServerPgProprio.h"
#include "support/TestDb.h"
#include "support/TestSupport.h"

#include <QDateTime>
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

// The whole refusal naming the holder's terminal and the minute it took the user.
QString RifiutoDa(const QString &utente, const QString &terminale, const QDateTime &quando)
{
    return QStringLiteral("Vendulini è già aperto con l'utente %1 su questa ditta, sul terminale %2 dalle %3 del %4\n"
                          "Chiudere l'altro programma, oppure usare un altro utente per ogni cassa.")
        .arg(utente, terminale, quando.toString(QStringLiteral("HH:mm")), quando.toString(QStringLiteral("dd/MM/yyyy")));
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

// The server's process behind the connection's session.
qint64 Pid(GestDb &db, const QString &k)
{
    QSqlQuery q = db.Interroga(k, QStringLiteral("SELECT pg_backend_pid()"));
    return q.next() ? q.value(0).toLongLong() : -1;
}

// What a count asked on the connection says; -1 when it gave no row.
long ContaSu(GestDb &db, const QString &k, const QString &sql)
{
    QSqlQuery q = db.Interroga(k, sql);
    return q.next() ? q.value(0).toInt() : -1;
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

    long Conta(const QString &sql) { return ContaSu(mAdmin, mAmm, sql); }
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

// The refused program is told which terminal holds the user, and since when, on every road:
// what the holder left (beside an SQLite file, in its server session).
TEST_P(BloccoUtenteTest, IlRifiutoDiceQualeTerminaleEDaQuando)
{
    GestDb a, b;
    const QString ka = Altro(a), kb = Altro(b);
    QString motivo;
    const QDateTime prima = QDateTime::currentDateTime();
    auto primo = BloccoUtente::Prendi(a, ka, QStringLiteral("mario"), motivo, QStringLiteral("CASSA1"));
    ASSERT_NE(primo, nullptr) << motivo.toStdString();
    const QDateTime dopo = QDateTime::currentDateTime();
    auto secondo = BloccoUtente::Prendi(b, kb, QStringLiteral("mario"), motivo, QStringLiteral("CASSA2"));
    EXPECT_EQ(secondo, nullptr);
    EXPECT_TRUE(motivo == RifiutoDa(QStringLiteral("mario"), QStringLiteral("CASSA1"), prima)
                || motivo == RifiutoDa(QStringLiteral("mario"), QStringLiteral("CASSA1"), dopo))
        << motivo.toStdString();
}

// A till whose network fails under it: the relay resets the till's side and keeps the server's
// side open, so that the server keeps the till's session and with it the user's lock. Natively
// and through psqlODBC, over TCP on a server of the test's own.
class BloccoDopoTaglio : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        if (!mServer.Avviato())
            GTEST_SKIP() << "no server of the test's own: " << mServer.Errore().toStdString();
        ASSERT_TRUE(mInoltro.Avviato()) << mInoltro.Errore().toStdString();
        ASSERT_TRUE(mServer.Psql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE prova")))
            << mServer.Errore().toStdString();
        mAmm = mAdmin.ApriDatabase(QStringLiteral("prova"), 0, QVariant(), false, mServer.Connetti());
        mAdmin.EseguiSql(mAmm, QStringLiteral("CREATE TABLE ProvaBlocco (Id INTEGER PRIMARY KEY)"));
        if (GetParam() == Backend::OdbcPostgreSQL) {
            mOdbc = std::make_unique<OdbcProva>(mCartella.path());
            if (!mOdbc->Errore().isEmpty())
                GTEST_SKIP() << mOdbc->Errore().toStdString();
        }
    }

    // The till's connection, through the relay.
    QString ApriCassa(GestDb &db)
    {
        if (GetParam() == Backend::OdbcPostgreSQL) {
            const QString dsn = mOdbc->DsnPostgres(
                TestSupport::PgServer{QStringLiteral("127.0.0.1"), mInoltro.Porta(), QStringLiteral("postgres")},
                QStringLiteral("prova"));
            return db.ApriDatabase(QStringLiteral("ODBC;DSN=") + dsn);
        }
        return db.ApriDatabase(QStringLiteral("prova"), 0, QVariant(), false,
                               QStringLiteral("host=127.0.0.1;port=%1;user=postgres").arg(mInoltro.Porta()));
    }
    // Another program's connection, on the server's own socket.
    QString ApriAltro(GestDb &db)
    {
        return db.ApriDatabase(QStringLiteral("prova"), 0, QVariant(), false, mServer.Connetti());
    }
    long Conta(const QString &sql) { return ContaSu(mAdmin, mAmm, sql); }
    long Blocchi(qint64 pid)
    {
        return Conta(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND granted AND pid = %1")
                         .arg(pid));
    }

    ServerPgProprio mServer{QString(), QString(), true};
    InoltroTcp mInoltro{mServer.Porta()};
    QTemporaryDir mCartella;
    std::unique_ptr<OdbcProva> mOdbc;
    GestDb mAdmin;
    QString mAmm;
};

// The server is asked to find a till gone without a word within about a minute (its keepalives
// on the till's session), on both roads.
TEST_P(BloccoDopoTaglio, IlServerScopreUnaCassaSparitaInUnMinuto)
{
    GestDb a;
    const QString ka = ApriCassa(a);
    QSqlQuery q = a.Interroga(ka, QStringLiteral("SELECT name, setting FROM pg_settings WHERE name IN "
                                                 "('tcp_keepalives_idle', 'tcp_keepalives_interval', "
                                                 "'tcp_keepalives_count', 'tcp_user_timeout') ORDER BY name"));
    QStringList valori;
    while (q.next())
        valori << q.value(0).toString() + u'=' + q.value(1).toString();
    EXPECT_EQ(valori, QStringList({QStringLiteral("tcp_keepalives_count=3"), QStringLiteral("tcp_keepalives_idle=30"),
                                   QStringLiteral("tcp_keepalives_interval=10"), QStringLiteral("tcp_user_timeout=60000")}));
}

// The till's next action opens a session again, ends its own earlier one (which the server still
// has) and takes its user back, without a word; a second program on the user is still refused,
// told the till's terminal and since when.
TEST_P(BloccoDopoTaglio, LaCassaRiprendeIlSuoUtenteDallaSuaSessioneRimasta)
{
    GestDb a, b;
    const QString ka = ApriCassa(a), kb = ApriAltro(b);
    QStringList detti;
    a.QuandoBloccoPerso([&](const QString &m) { detti << m; });
    QString motivo;
    const QDateTime inizio = QDateTime::currentDateTime();
    auto primo = BloccoUtente::Prendi(a, ka, QStringLiteral("cassa1"), motivo, QStringLiteral("CASSA1"));
    ASSERT_NE(primo, nullptr) << motivo.toStdString();
    const QDateTime preso = QDateTime::currentDateTime();
    const qint64 prima = Pid(a, ka);
    ASSERT_EQ(mInoltro.TagliaClienti(), 1);
    // The server knows nothing of it: the session and its lock are there.
    EXPECT_EQ(Blocchi(prima), 1);

    // The next action: a read, which runs again on the new session.
    long righe = -1;
    EXPECT_EQ(TestSupport::NumeroErrore([&] {
                  QSqlQuery q = a.Interroga(ka, QStringLiteral("SELECT COUNT(*) FROM ProvaBlocco"));
                  righe = q.next() ? q.value(0).toInt() : -1;
              }),
              0);
    EXPECT_EQ(righe, 0);
    const qint64 dopo = Pid(a, ka);
    EXPECT_NE(dopo, prima);
    EXPECT_EQ(Blocchi(dopo), 1);
    EXPECT_EQ(Blocchi(prima), 0);
    EXPECT_EQ(detti, QStringList());
    a.EseguiSql(ka, QStringLiteral("INSERT INTO ProvaBlocco (Id) VALUES (1)"));
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ProvaBlocco")), 1);

    auto secondo = BloccoUtente::Prendi(b, kb, QStringLiteral("cassa1"), motivo, QStringLiteral("CASSA2"));
    EXPECT_EQ(secondo, nullptr);
    EXPECT_TRUE(motivo == RifiutoDa(QStringLiteral("cassa1"), QStringLiteral("CASSA1"), inizio)
                || motivo == RifiutoDa(QStringLiteral("cassa1"), QStringLiteral("CASSA1"), preso))
        << motivo.toStdString();
}

// A session of another program is never ended: once the server has dropped the till's session
// and another program took the user, the till's next action finds the lock held by that one and
// is refused, told its terminal; the other program's session goes on.
TEST_P(BloccoDopoTaglio, LaSessioneDiUnAltroProgrammaNonVieneChiusa)
{
    GestDb a, b;
    const QString ka = ApriCassa(a), kb = ApriAltro(b);
    QStringList detti;
    a.QuandoBloccoPerso([&](const QString &m) { detti << m; });
    QString motivo;
    auto primo = BloccoUtente::Prendi(a, ka, QStringLiteral("cassa1"), motivo, QStringLiteral("CASSA1"));
    ASSERT_NE(primo, nullptr) << motivo.toStdString();
    const qint64 prima = Pid(a, ka);
    ASSERT_EQ(mInoltro.TagliaClienti(), 1);
    // The server finds the till gone (its keepalives, here its administrator); waited for on the
    // server, bounded.
    ASSERT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM (SELECT pg_terminate_backend(%1, 30000)) t").arg(prima)), 1);
    const QDateTime inizio = QDateTime::currentDateTime();
    auto secondo = BloccoUtente::Prendi(b, kb, QStringLiteral("cassa1"), motivo, QStringLiteral("CASSA2"));
    ASSERT_NE(secondo, nullptr) << motivo.toStdString();
    const QDateTime preso = QDateTime::currentDateTime();
    const qint64 altro = Pid(b, kb);

    EXPECT_EQ(TestSupport::NumeroErrore([&] { a.Interroga(ka, QStringLiteral("SELECT COUNT(*) FROM ProvaBlocco")); }),
              CodiciErrore::UtenteGiaAlLavoro);
    ASSERT_EQ(detti.size(), 1);
    const QString da = QStringLiteral("da un altro programma, sul terminale CASSA2 dalle ");
    EXPECT_TRUE(detti.first().contains(da + inizio.toString(QStringLiteral("HH:mm' del 'dd/MM/yyyy")))
                || detti.first().contains(da + preso.toString(QStringLiteral("HH:mm' del 'dd/MM/yyyy"))))
        << detti.first().toStdString();
    EXPECT_EQ(Pid(b, kb), altro);
    EXPECT_EQ(Blocchi(altro), 1);
}

INSTANTIATE_TEST_SUITE_P(Tcp, BloccoDopoTaglio, testing::Values(Backend::PostgreSQL, Backend::OdbcPostgreSQL),
                         TestSupport::backendName);

} // namespace
