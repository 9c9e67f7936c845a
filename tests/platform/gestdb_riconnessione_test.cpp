// A server restarted under a running till: the connection found lost outside a transaction is
// opened again and the statement goes on, on both of the program's databases; inside a
// transaction the transaction fails with one Italian message and the next statement works; a
// server that does not answer is said so in Italian, why on one line and what to do on the next,
// none of libpq's words in it. Nothing is written twice.
#include "platform/dati/GestDb.h"
#include "platform/dati/RecDat.h"
#include "platform/errori/CodiciErrore.h"
#include "platform/errori/ErroreRT.h"
#include "support/OdbcProva.h"
#include "support/ServerPgProprio.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The error a call raises; number 0 when none.
ErroreRT Sollevato(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ErroreRT &e) {
        return e;
    }
    return ErroreRT(0, QString());
}

// The message of a lost connection: its first line as expected, then what to do, and nothing of
// what libpq writes.
void InItaliano(const ErroreRT &e, const QString &primaRiga)
{
    EXPECT_EQ(e.Numero(), CodiciErrore::ConnessioneFallita);
    const QStringList righe = e.Descrizione().split(u'\n');
    ASSERT_EQ(righe.size(), 2) << e.Descrizione().toStdString();
    EXPECT_EQ(righe[0], primaRiga);
    EXPECT_TRUE(righe[1].startsWith(QLatin1String("Ripetere")) || righe[1].startsWith(QLatin1String("Controllare"))
                || righe[1].startsWith(QLatin1String("Attendere")))
        << righe[1].toStdString();
    for (const char *libpq : {"FATAL", "connection", "socket", "terminat", "failed", "refused", "unexpectedly"})
        EXPECT_FALSE(e.Descrizione().contains(QLatin1String(libpq), Qt::CaseInsensitive)) << e.Descrizione().toStdString();
}

long Righe(GestDb &db, const QString &chiave, const QString &dove = QStringLiteral("1 = 1"))
{
    QSqlQuery q = db.Interroga(chiave, QStringLiteral("SELECT COUNT(*) FROM Prova WHERE ") + dove);
    return q.next() ? q.value(0).toInt() : -1;
}

class Riconnessione : public testing::Test {
protected:
    void SetUp() override
    {
        if (!mServer.Avviato())
            GTEST_SKIP() << "no server of the test's own: " << mServer.Errore().toStdString();
        ASSERT_TRUE(mServer.Psql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE ditta")))
            << mServer.Errore().toStdString();
        ASSERT_TRUE(mServer.Psql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE comune")))
            << mServer.Errore().toStdString();
        // The company and the common database, as the program holds them: one object, two keys.
        for (const QString nome : {QStringLiteral("ditta"), QStringLiteral("comune")}) {
            const QString k = mDb.ApriDatabase(nome, 0, QVariant(), false, mServer.Connetti());
            mDb.EseguiSql(k, QStringLiteral("CREATE TABLE Prova (Id INTEGER PRIMARY KEY, Testo VARCHAR(20))"));
            mChiavi << k;
        }
    }

    ServerPgProprio mServer;
    GestDb mDb;
    QStringList mChiavi;
};

TEST_F(Riconnessione, AfterARestartEveryKindOfStatementGoesOnOnBothDatabases)
{
    struct Caso {
        const char *nome;
        std::function<void(GestDb &, const QString &, int)> esegui;
    };
    const Caso casi[] = {
        {"action statement",
         [](GestDb &db, const QString &k, int id) {
             EXPECT_EQ(db.EseguiSql(k, QStringLiteral("INSERT INTO Prova (Id, Testo) VALUES (%1, 'a')").arg(id)), 1);
         }},
        {"bound statement",
         [](GestDb &db, const QString &k, int id) {
             QSqlQuery *q = db.EseguiLegata(k, QStringLiteral("INSERT INTO Prova (Id, Testo) VALUES (?, ?)"),
                                            {id, QStringLiteral("b")});
             q->finish();
         }},
        {"recordset add",
         [](GestDb &db, const QString &k, int id) {
             RecDat rd;
             const QString h = rd.Apri(&db, k, QString(), QStringLiteral("SELECT * FROM Prova WHERE Id = %1").arg(id));
             EXPECT_TRUE(rd.Vuoto(h));
             rd.Nuovo(h);
             rd.ScriviCampo(h, QStringLiteral("Id"), id);
             rd.ScriviCampo(h, QStringLiteral("Testo"), QStringLiteral("c"));
             rd.Registra(h);
             rd.Chiudi(h);
         }},
        {"transaction",
         [](GestDb &db, const QString &k, int id) {
             db.IniziaTransazione(k);
             db.EseguiSql(k, QStringLiteral("INSERT INTO Prova (Id, Testo) VALUES (%1, 'd')").arg(id));
             db.ConfermaTransazione(k);
         }},
        {"read of a table's description",
         [](GestDb &db, const QString &k, int id) {
             db.SvuotaDescrizioni(k);
             ASSERT_NE(db.Tabella(k, QStringLiteral("Prova")), nullptr);
             db.EseguiSql(k, QStringLiteral("INSERT INTO Prova (Id, Testo) VALUES (%1, 'e')").arg(id));
         }},
    };
    int id = 0;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(mServer.Riavvia()) << mServer.Errore().toStdString();
        for (const QString &k : std::as_const(mChiavi)) {
            SCOPED_TRACE(k.toStdString());
            ++id;
            const ErroreRT e = Sollevato([&] { c.esegui(mDb, k, id); });
            EXPECT_EQ(e.Numero(), 0) << e.Descrizione().toStdString();
            EXPECT_EQ(Righe(mDb, k, QStringLiteral("Id = %1").arg(id)), 1);
        }
    }
    for (const QString &k : std::as_const(mChiavi))
        EXPECT_EQ(Righe(mDb, k), static_cast<long>(std::size(casi)));
}

TEST_F(Riconnessione, InsideATransactionTheWorkIsLostWithOneMessageAndTheNextStatementWorks)
{
    const QString &k = mChiavi.first();
    mDb.IniziaTransazione(k);
    mDb.EseguiSql(k, QStringLiteral("INSERT INTO Prova (Id, Testo) VALUES (1, 'a')"));
    ASSERT_TRUE(mServer.Riavvia()) << mServer.Errore().toStdString();
    const ErroreRT e = Sollevato([&] { mDb.EseguiSql(k, QStringLiteral("INSERT INTO Prova (Id, Testo) VALUES (2, 'b')")); });
    InItaliano(e, QStringLiteral("Connessione al database persa: il server è stato fermato o ha chiuso la sessione."));
    // The caller's rollback: the server has rolled back already.
    EXPECT_EQ(Sollevato([&] { mDb.AnnullaTransazione(k); }).Numero(), 0);
    EXPECT_EQ(mDb.LivelloTransazione(k), 0);
    // The same work again, as the caller's retry does.
    EXPECT_EQ(Sollevato([&] {
                  mDb.IniziaTransazione(k);
                  mDb.EseguiSql(k, QStringLiteral("INSERT INTO Prova (Id, Testo) VALUES (1, 'a')"));
                  mDb.ConfermaTransazione(k);
              }).Numero(),
              0);
    EXPECT_EQ(Righe(mDb, k), 1);
}

TEST_F(Riconnessione, AServerThatIsDownIsSaidOnceInItalianAndTheTillGoesOnWhenItIsBack)
{
    const QString &k = mChiavi.first();
    ASSERT_TRUE(mServer.Ferma()) << mServer.Errore().toStdString();
    for (int volta = 0; volta < 2; ++volta) {
        const ErroreRT e = Sollevato([&] { Righe(mDb, k); });
        InItaliano(e, QStringLiteral("Connessione al database persa e non riaperta: il server non accetta connessioni."));
        EXPECT_LE(e.Descrizione().size(), 300);
    }
    ASSERT_TRUE(mServer.Avvia()) << mServer.Errore().toStdString();
    EXPECT_EQ(Sollevato([&] { mDb.EseguiSql(k, QStringLiteral("INSERT INTO Prova (Id, Testo) VALUES (1, 'a')")); }).Numero(), 0);
    EXPECT_EQ(Righe(mDb, k), 1);
}

// The session ends after the transaction's first write (an administrator's pg_terminate_backend,
// as a restart does), and the next thing the transaction sends is not a plain statement: a
// description read of a table not yet described, or a statement run on the connection
// directly. Whatever met the loss, the transaction fails with the lost connection said, nothing
// of it is committed (neither the first write nor the one after the loss), and once rolled back
// the connection works on a new session. On the native road and through psqlODBC.
class TransazionePersa : public Riconnessione {
protected:
    void SetUp() override
    {
        Riconnessione::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        mDb.EseguiSql(mChiavi.first(), QStringLiteral("CREATE TABLE Altra (Id INTEGER PRIMARY KEY)"));
    }

    void Prova(const QString &nome, const QString &connetti)
    {
        const struct {
            const char *nome;
            std::function<void(GestDb &, const QString &)> dopo;
        } casi[] = {
            {"description read",
             [](GestDb &db, const QString &k) { db.DatabaseDao(k)->EsisteTabella(QStringLiteral("Altra")); }},
            {"direct statement",
             [](GestDb &db, const QString &k) {
                 QSqlQuery q(db.Connessione(k));
                 if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM Altra")))
                     throw GestDb::Errore(q.lastError(), db.Tipo(k));
             }},
        };
        const QString &altra = mChiavi.first();
        for (const auto &caso : casi) {
            SCOPED_TRACE(caso.nome);
            mDb.EseguiSql(altra, QStringLiteral("DELETE FROM Prova"));
            GestDb db; // a till's connection: no table described yet
            const QString k = db.ApriDatabase(nome, 0, QVariant(), false, connetti);
            QSqlQuery pid = db.Interroga(k, QStringLiteral("SELECT pg_backend_pid()"));
            ASSERT_TRUE(pid.next());
            const int sessione = pid.value(0).toInt();

            std::vector<ErroreRT> errori;
            const auto passo = [&](const std::function<void()> &f) {
                const ErroreRT e = Sollevato(f);
                if (e.Numero() != 0)
                    errori.push_back(e);
            };
            db.IniziaTransazione(k);
            db.EseguiSql(k, QStringLiteral("INSERT INTO Prova (Id, Testo) VALUES (1, 'a')"));
            // Waits (up to a minute) until the session is gone.
            QSqlQuery fine = mDb.Interroga(altra, QStringLiteral("SELECT pg_terminate_backend(%1, 60000)").arg(sessione));
            ASSERT_TRUE(fine.next() && fine.value(0).toBool());
            passo([&] { caso.dopo(db, k); });
            passo([&] { db.EseguiSql(k, QStringLiteral("INSERT INTO Prova (Id, Testo) VALUES (2, 'b')")); });
            passo([&] { db.ConfermaTransazione(k); });
            // The caller's rollback after its error.
            EXPECT_EQ(Sollevato([&] { db.AnnullaTransazione(k); }).Numero(), 0);

            ASSERT_FALSE(errori.empty()) << "the lost transaction was committed";
            EXPECT_EQ(errori.front().Numero(), CodiciErrore::ConnessioneFallita) << errori.front().Descrizione().toStdString();
            EXPECT_TRUE(errori.front().Descrizione().startsWith(QStringLiteral("Connessione al database persa")))
                << errori.front().Descrizione().toStdString();
            for (const ErroreRT &e : errori)
                EXPECT_EQ(e.Numero(), CodiciErrore::ConnessioneFallita) << e.Descrizione().toStdString();
            EXPECT_EQ(Righe(mDb, altra), 0);
            // The next work runs on a new session, with the table described there.
            EXPECT_EQ(Sollevato([&] {
                          db.IniziaTransazione(k);
                          EXPECT_TRUE(db.DatabaseDao(k)->EsisteTabella(QStringLiteral("Altra")));
                          db.EseguiSql(k, QStringLiteral("INSERT INTO Prova (Id, Testo) VALUES (3, 'c')"));
                          db.ConfermaTransazione(k);
                      }).Numero(),
                      0);
            EXPECT_EQ(Righe(mDb, altra), 1);
        }
    }
};

TEST_F(TransazionePersa, OnTheNativeRoadAnythingSentBeforeTheLossFailsTheWholeTransaction)
{
    Prova(QStringLiteral("ditta"), mServer.Connetti());
}

TEST_F(TransazionePersa, ThroughOdbcAnythingSentBeforeTheLossFailsTheWholeTransaction)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    OdbcProva odbc(dir.filePath(QStringLiteral("odbc")));
    if (!odbc.Errore().isEmpty())
        GTEST_SKIP() << odbc.Errore().toStdString();
    const QString dsn = odbc.DsnPostgres(TestSupport::PgServer{mServer.Host(), 5432, QStringLiteral("postgres")},
                                         QStringLiteral("ditta"));
    ASSERT_FALSE(dsn.isEmpty());
    Prova(QStringLiteral("ODBC;DSN=") + dsn, QString());
}

// Through ODBC the begin reaches no server: a session lost before the transaction sent anything
// costs nothing, and its first statement (here the isolation the transaction asks for) runs on
// a new session, so the transaction goes on at the level it asked for.
TEST_F(TransazionePersa, ThroughOdbcTheTrulyFirstStatementRunsOnANewSessionAtTheLevelAskedFor)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    OdbcProva odbc(dir.filePath(QStringLiteral("odbc")));
    if (!odbc.Errore().isEmpty())
        GTEST_SKIP() << odbc.Errore().toStdString();
    const QString dsn = odbc.DsnPostgres(TestSupport::PgServer{mServer.Host(), 5432, QStringLiteral("postgres")},
                                         QStringLiteral("ditta"));
    ASSERT_FALSE(dsn.isEmpty());
    GestDb db;
    const QString k = db.ApriDatabase(QStringLiteral("ODBC;DSN=") + dsn);
    QSqlQuery pid = db.Interroga(k, QStringLiteral("SELECT pg_backend_pid()"));
    ASSERT_TRUE(pid.next());
    const int sessione = pid.value(0).toInt();
    db.IniziaTransazione(k);
    QSqlQuery fine = mDb.Interroga(mChiavi.first(), QStringLiteral("SELECT pg_terminate_backend(%1, 60000)").arg(sessione));
    ASSERT_TRUE(fine.next() && fine.value(0).toBool());
    EXPECT_EQ(Sollevato([&] {
                  db.EseguiSql(k, QStringLiteral("SET TRANSACTION ISOLATION LEVEL SERIALIZABLE"), 64);
                  QSqlQuery livello = db.Interroga(k, QStringLiteral("SHOW transaction_isolation"));
                  ASSERT_TRUE(livello.next());
                  EXPECT_EQ(livello.value(0).toString(), QStringLiteral("serializable"));
                  db.EseguiSql(k, QStringLiteral("INSERT INTO Prova (Id, Testo) VALUES (1, 'a')"));
                  db.ConfermaTransazione(k);
              }).Numero(),
              0);
    EXPECT_EQ(Righe(mDb, mChiavi.first()), 1);
}

} // namespace
