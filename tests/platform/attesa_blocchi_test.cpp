// A wait for what another till holds, cut into slices: the work is tried again after each slice
// with the waiting told, for the connection's whole wait and no longer; then the lock error
// reaches the caller; the connection's own wait is back afterwards. On SQLite the begin waits
// for the file another connection writes; on PostgreSQL a statement inside the transaction waits
// for a table another connection locked.
#include "platform/dati/AttesaBlocchi.h"
#include "platform/errori/CodiciErrore.h"
#include "platform/errori/ErroreRT.h"
#include "support/TestDb.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class Attesa : public testing::TestWithParam<TestSupport::Backend> {};

// The work that waits, leaving nothing behind when it fails: on SQLite the begin; on the server
// an update under its own save point.
void Lavoro(GestDb &db, const QString &k, bool sqlite)
{
    db.IniziaTransazione(k);
    if (sqlite)
        return;
    try {
        db.Interroga(k, QStringLiteral("UPDATE VenduliniTot SET Qta = Qta + 1"), false);
    } catch (const ErroreRT &) {
        db.AnnullaTransazione(k);
        throw;
    }
    db.ConfermaTransazione(k);
}

TEST_P(Attesa, SlicesTellTheWaitThenTheLockErrorComesAfterTheWholeWait)
{
    TestDb::Database d(GetParam());
    if (!d.Disponibile())
        GTEST_SKIP() << d.Motivo().toStdString();
    const bool sqlite = GetParam() == TestSupport::Backend::SQLite;
    GestDb altro;
    const QString ka = d.Apri(altro);
    if (sqlite)
        altro.IniziaTransazione(ka); // BEGIN IMMEDIATE: the file's write lock
    else {
        altro.IniziaTransazione(ka);
        altro.EseguiSql(ka, QStringLiteral("LOCK TABLE VenduliniTot IN ACCESS EXCLUSIVE MODE"), 64);
    }
    GestDb &db = d.Db();
    const QString k = d.Chiave();
    db.ScriviOpzione(QStringLiteral("DbAttesaBlocchi"), 12, 900);
    if (!sqlite)
        db.IniziaTransazione(k);

    QList<int> attese;
    long errore = 0;
    QString descrizione;
    int tentativi = 0;
    QElapsedTimer tempo;
    tempo.start();
    {
        AttesaBlocchi attesa(db, k, [&](int trascorsi, int totale) {
            EXPECT_EQ(totale, 900);
            attese << trascorsi;
        });
        // The engine waits one slice at a time while the object lives.
        QSqlQuery fetta =
            db.Interroga(k, sqlite ? QStringLiteral("PRAGMA busy_timeout") : QStringLiteral("SHOW lock_timeout"), false);
        EXPECT_TRUE(fetta.next());
        EXPECT_EQ(fetta.value(0).toString(), QString::number(AttesaBlocchi::kFetta) + (sqlite ? "" : "ms"));
        fetta = QSqlQuery();
        for (;;) {
            try {
                ++tentativi;
                Lavoro(db, k, sqlite);
                break;
            } catch (const ErroreRT &e) {
                if (attesa.Riprova(e))
                    continue;
                errore = e.Numero();
                descrizione = e.Descrizione();
                break;
            }
        }
    }
    const qint64 trascorso = tempo.elapsed();
    EXPECT_EQ(errore, CodiciErrore::RecordBloccato);
    // The cashier reads what holds it in Italian, never the engine's words.
    if (sqlite)
        EXPECT_EQ(descrizione, QStringLiteral("Il file del database è in uso da un altro programma"));
    // Told before each new attempt. How many slices the whole wait holds depends on how busy the
    // machine is (a slice lasts its time at least, often more): their number is not counted on,
    // the whole wait is (below).
    EXPECT_EQ(attese.size(), tentativi - 1) << "told once per slice";
    // Each slice waits its whole slice at least, however busy the machine: no more slices than
    // the whole wait holds, and none begun once it has passed.
    EXPECT_LE(attese.size(), (900 + AttesaBlocchi::kFetta - 1) / AttesaBlocchi::kFetta);
    for (int i = 1; i < attese.size(); ++i)
        EXPECT_GT(attese[i], attese[i - 1]);
    for (const int t : attese)
        EXPECT_LT(t, 900) << "tried again after the whole wait";
    EXPECT_GE(trascorso, 850);

    // The connection's own wait is back (inside the transaction on the server).
    QSqlQuery q = db.Interroga(k, sqlite ? QStringLiteral("PRAGMA busy_timeout") : QStringLiteral("SHOW lock_timeout"), false);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), sqlite ? QStringLiteral("900") : QStringLiteral("900ms"));
    if (!sqlite)
        db.AnnullaTransazione(k);
    altro.AnnullaTransazione(ka);
}

// Freed during the wait: the next attempt gets it, and the work is done once.
TEST_P(Attesa, FreedDuringTheWaitTheWorkGoesOn)
{
    TestDb::Database d(GetParam());
    if (!d.Disponibile())
        GTEST_SKIP() << d.Motivo().toStdString();
    const bool sqlite = GetParam() == TestSupport::Backend::SQLite;
    GestDb altro;
    const QString ka = d.Apri(altro);
    altro.IniziaTransazione(ka);
    if (!sqlite)
        altro.EseguiSql(ka, QStringLiteral("LOCK TABLE VenduliniTot IN ACCESS EXCLUSIVE MODE"), 64);
    GestDb &db = d.Db();
    const QString k = d.Chiave();
    db.ScriviOpzione(QStringLiteral("DbAttesaBlocchi"), 12, 5000);
    if (!sqlite)
        db.IniziaTransazione(k);
    int tentativi = 0;
    {
        AttesaBlocchi attesa(db, k, [&](int, int) { altro.AnnullaTransazione(ka); });
        for (;;) {
            try {
                ++tentativi;
                Lavoro(db, k, sqlite);
                break;
            } catch (const ErroreRT &e) {
                ASSERT_TRUE(attesa.Riprova(e)) << e.Descrizione().toStdString();
            }
        }
    }
    // Freed at the first slice's end: the second attempt does the work, not one after the wait.
    EXPECT_EQ(tentativi, 2);
    db.AnnullaTransazione(k);
}

INSTANTIATE_TEST_SUITE_P(Backends, Attesa,
                         testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
