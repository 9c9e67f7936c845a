// Two connections that really deadlock on the day's totals (PostgreSQL): another till holds the
// second department's row and wants the first, which this till's posting holds while it waits
// for the second. The server breaks the deadlock by undoing this till's statement; the posting
// rolls back to its save point, which frees the first row, writes its rows again and succeeds,
// and the other till's additions are kept beside it.
//
// The order of the waits is fixed by the server's own locks, not by time: a trigger on the
// first department's row, run by this till right after it locked that row, frees an advisory
// lock the other till is waiting for and then waits for one the other till frees in the very
// statement that then waits for the row. So the other till is waiting before this till asks for
// the second row, and with the lower deadlock_timeout this till is the one that finds the
// deadlock and is undone. Its next attempt waits, on a lock again, for the other till's end.
#include "DbTotali.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <utility>

namespace {

using namespace TotaliVendulino;

Dati Scontrino(const QString &utente)
{
    Dati d;
    d.dataRif = QStringLiteral("14/12/2026");
    d.cassaLoc = QStringLiteral("2");
    d.moneta = QStringLiteral("Euro");
    d.utente = utente;
    d.formaPag = Contanti;
    d.totale = 16;
    d.netto = 16;
    return d;
}

// The department's quantity on the day's totals.
double Quantita(GestDb &db, const QString &k, int reparto)
{
    QSqlQuery q = db.Interroga(k, QStringLiteral("SELECT Qta FROM VenduliniRep WHERE Reparto = %1").arg(reparto));
    return q.next() ? q.value(0).toDouble() : -1;
}

long Valore(GestDb &db, const QString &k, const QString &sql)
{
    QSqlQuery q = db.Interroga(k, sql);
    return q.next() ? q.value(0).toLongLong() : -1;
}

// A trigger on VenduliniRep whose body runs only in this till's session, when the count of its
// runs there (kept by a sequence, which no rollback undoes) meets the condition.
void Innesco(GestDb &db, const QString &k, const QString &nome, const QString &quando, const QString &perCosa,
             const QString &condizione, const QString &corpo)
{
    db.EseguiSql(k, QStringLiteral("CREATE SEQUENCE %1_conta").arg(nome));
    db.EseguiSql(k, QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                   "IF COALESCE(current_setting('prova.cassa', true), '') = 'questa' THEN "
                                   "IF nextval('%1_conta') %2 THEN %3 END IF; END IF; RETURN NULL; END $$")
                        .arg(nome, condizione, corpo));
    db.EseguiSql(k, QStringLiteral("CREATE TRIGGER %1 %2 ON VenduliniRep %3 EXECUTE FUNCTION %1()")
                        .arg(nome, quando, perCosa));
}

template <typename T>
void Attendi(std::future<T> &f, const char *cosa)
{
    // A hang is a failure, not a stuck suite.
    if (f.wait_for(std::chrono::minutes(2)) != std::future_status::ready) {
        std::fprintf(stderr, "TotaliStallo: %s did not happen\n", cosa);
        std::abort();
    }
}

TEST(TotaliStallo, ADeadlockTheServerBreaksIsPostedAgain)
{
    TestDb::Database d(TestSupport::Backend::PostgreSQL);
    if (!d.Disponibile())
        GTEST_SKIP() << "no PostgreSQL test server";
    GestDb &db = d.Db();
    const QString k = d.Chiave();
    DbTotali::Anagrafiche(db, k);
    // Department 3 (1 piece) and department 5 (2 pieces); the rows exist from an earlier receipt.
    const std::vector<DbTotali::Riga> righe = {{"A3a", "40", "10", "003", 1, 10}, {"A5", "40", "10", "005", 2, 6}};
    DbTotali::Righe(db, k, QStringLiteral("PRIMA"), righe);
    DbTotali::Righe(db, k, QStringLiteral("ANNA"), righe);
    DbTotali::Emetti(db, k, Scontrino(QStringLiteral("PRIMA")));

    // Department 3's row: once this till has locked it, the other till may ask for it.
    Innesco(db, k, QStringLiteral("segnale"), QStringLiteral("AFTER UPDATE"),
            QStringLiteral("FOR EACH ROW WHEN (NEW.Reparto = 3)"), QStringLiteral("= 1"),
            QStringLiteral("PERFORM pg_advisory_unlock(7); PERFORM pg_advisory_lock(8); PERFORM pg_advisory_unlock(8);"));
    // From this till's third update on (its second attempt), each update first waits for the
    // other till to end: the other till, freed by the rollback, takes the first row before this
    // till asks for it again.
    Innesco(db, k, QStringLiteral("porta"), QStringLiteral("BEFORE UPDATE"), QStringLiteral("FOR EACH STATEMENT"),
            QStringLiteral(">= 3"), QStringLiteral("PERFORM pg_advisory_lock(7); PERFORM pg_advisory_unlock(7);"));
    // This till finds deadlocks fast, the other one late: this till is the one undone.
    db.EseguiSql(k, QStringLiteral("SET deadlock_timeout = '20ms'"));
    db.EseguiSql(k, QStringLiteral("SET prova.cassa = 'questa'"));
    db.Interroga(k, QStringLiteral("SELECT pg_advisory_lock(7)"));

    std::promise<void> pronta;
    std::future<void> altraPronta = pronta.get_future();
    auto altra = std::async(std::launch::async, [&]() -> std::string {
        bool detto = false;
        const auto avvisa = [&] {
            if (!std::exchange(detto, true))
                pronta.set_value();
        };
        GestDb db2;
        db2.ScriviOpzione(QStringLiteral("DbAttesaBlocchi"), 12, 60000);
        try {
            const QString k2 = db2.ApriDatabase(d.Nome(), 0, QVariant(), false, d.Connetti());
            db2.EseguiSql(k2, QStringLiteral("SET deadlock_timeout = '30s'"));
            db2.Interroga(k2, QStringLiteral("SELECT pg_advisory_lock(8)"));
            db2.IniziaTransazione(k2);
            db2.EseguiSql(k2, QStringLiteral("UPDATE VenduliniRep SET Qta = Qta + 100 WHERE Reparto = 5"));
            avvisa();
            // Until this till holds department 3's row.
            db2.Interroga(k2, QStringLiteral("SELECT pg_advisory_lock(7)"));
            db2.EseguiSql(k2, QStringLiteral("WITH x AS (SELECT pg_advisory_unlock(8) AS u) UPDATE VenduliniRep "
                                             "SET Qta = Qta + 1000 WHERE Reparto = 3 AND (SELECT u FROM x)"));
            db2.ConfermaTransazione(k2);
            db2.Interroga(k2, QStringLiteral("SELECT pg_advisory_unlock(7)"));
        } catch (const ErroreRT &e) {
            avvisa();
            return QStringLiteral("%1: %2").arg(e.Numero()).arg(e.Descrizione()).toStdString();
        }
        return std::string();
    });
    Attendi(altraPronta, "the other till's first row");

    QString errore;
    try {
        DbTotali::Emetti(db, k, Scontrino(QStringLiteral("ANNA")));
    } catch (const ErroreRT &e) {
        errore = QStringLiteral("%1: %2").arg(e.Numero()).arg(e.Descrizione());
    }
    // Had the trigger never run, the other till would still wait for this lock.
    db.Interroga(k, QStringLiteral("SELECT pg_advisory_unlock_all()"));
    Attendi(altra, "the other till's end");
    EXPECT_EQ(altra.get(), std::string());
    EXPECT_EQ(errore, QString());
    // Department 3's row was written twice by this till: the attempt the server undid, and the
    // one saved.
    EXPECT_EQ(Valore(db, k, QStringLiteral("SELECT last_value FROM segnale_conta")), 2);
    // Both receipts and both of the other till's additions, once each.
    EXPECT_DOUBLE_EQ(Quantita(db, k, 3), 1 + 1 + 1000);
    EXPECT_DOUBLE_EQ(Quantita(db, k, 5), 2 + 2 + 100);
    EXPECT_EQ(Valore(db, k, QStringLiteral("SELECT SUM(Numero) FROM VenduliniTot")), 2);
}

} // namespace
