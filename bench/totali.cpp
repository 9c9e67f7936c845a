// One receipt's day's totals (20 lines, 4 departments, 2 accounts, card with advance), from the
// begin of the transaction to its commit, beside the least work that gives the same totals.
//   Program: TotaliVendulino::Registra between IniziaTransazione and ConfermaTransazione.
//   Bare: in one transaction, the lines' sums per department and sales account and per account,
//   read by two prepared statements, and each department row and register row added to in place
//   by a prepared UPDATE (the rows exist: made by the warm-up, as a till's first receipt of the
//   day makes them).
// Goal: within 2 times the bare work. Then, apart (no ratio): receipts per second with 8 tills
// posting at once on the same database.
//
//   build/bench/bench_totali [rounds, default 1001] [receipts per till, default 200] [--fumo]
//   PostgreSQL as well when the test server's VENDULINI_TEST_PGHOST (…_PGUSER, …_PGPORT) names one.
#include "Banco.h"
#include "common/Schema.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"
#include "receipt/footer/TotaliVendulino.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <vector>

namespace {

using Orologio = std::chrono::steady_clock;

// Where a run finds its database. For SQLite nome is the path of a file and connetti stays empty;
// for PostgreSQL nome is the bare database name and connetti carries host, port and user. The
// connect text holds no database name, so the same text also serves to reach the server's own
// postgres database.
struct Base {
    QString nome, connetti;
};

TotaliVendulino::Dati Scontrino(const QString &utente)
{
    TotaliVendulino::Dati d;
    d.dataRif = QStringLiteral("14/12/2026");
    d.cassaLoc = QStringLiteral("1");
    d.utente = utente;
    d.formaPag = TotaliVendulino::CartaCredito;
    d.totale = 20 * 12.5;
    d.abbuono = 2.5;
    d.netto = d.totale - d.abbuono;
    d.anticipo = 50;
    return d;
}

// Fills an empty database with 4 departments, 20 articles and the same 20 lines for each user, U0
// up to utenti - 1. Keys are inserted plainly, so a second call on the same database would meet
// its own rows.
void Prepara(GestDb &db, const QString &k, int utenti)
{
    QSqlDatabase c = db.Connessione(k);
    Schema::ApplicaDitta(c);
    db.SvuotaDescrizioni(k);
    db.EseguiSql(k, "INSERT INTO Reparti (Reparto, Descrizione, GruppoMerVen, MastroMerVen, ContoMerVen) VALUES "
                    "(1, 'a', '40', '10', '001'), (2, 'b', '40', '10', '002'), (3, 'c', '40', '10', '003'), "
                    "(4, 'd', '40', '10', '004')");
    // One transaction for all the rows: with 8 users, 20 articles and 160 lines are committed
    // together instead of one by one.
    db.IniziaTransazione(k);
    for (int i = 0; i < 20; ++i)
        db.EseguiSql(k, QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, Reparto) VALUES ('B%1', 'x', %2)")
                            .arg(i)
                            .arg(i % 4 + 1));
    // Line i sells article Bi, in department i % 4 + 1, and the account changes every 4 lines: 0-3
    // on 10, 4-7 on 20, 8-11 on 10 and so on. Account 10 thus gets 12 lines (150) and account 20
    // gets 8 (100). Each department has 3 lines on one and 2 on the other, so grouping by
    // department and account gives 8 rows.
    for (int u = 0; u < utenti; ++u)
        for (int i = 0; i < 20; ++i)
            db.EseguiSql(k, QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, Articolo, GruppoVen, MastroVen, "
                                           "ContoVen, Qta, ValTotale) VALUES ('U%1', %2, 'B%2', '41', '%3', '0001', 1, 12.5)")
                                .arg(u)
                                .arg(i)
                                .arg((i / 4) % 2 ? QStringLiteral("20") : QStringLiteral("10")));
    db.ConfermaTransazione(k);
}

// The bare statements, prepared once.
class Nuda {
public:
    // The statements must be on the connection whose transaction Registra opens through GestDb, or
    // their updates would fall outside it. The tables must already exist, since they are prepared
    // here.
    explicit Nuda(QSqlDatabase c) : mSommeRep(c), mRep(c), mSommeTot(c), mTot(c)
    {
        Prepara(mSommeRep, "SELECT Articoli.Reparto, VenduliniDett.GruppoVen, VenduliniDett.MastroVen, "
                           "VenduliniDett.ContoVen, SUM(VenduliniDett.ValTotale), SUM(VenduliniDett.Qta) FROM "
                           "VenduliniDett INNER JOIN Articoli ON VenduliniDett.Articolo = Articoli.Articolo WHERE "
                           "VenduliniDett.Utente = ? GROUP BY Articoli.Reparto, VenduliniDett.GruppoVen, "
                           "VenduliniDett.MastroVen, VenduliniDett.ContoVen");
        Prepara(mRep, "UPDATE VenduliniRep SET Numero = Numero + ?, Qta = Qta + ?, Valore = Valore + ? WHERE Data = ? "
                      "AND Registratore = ? AND Reparto = ? AND GruppoMerVen = ? AND MastroMerVen = ? AND ContoMerVen = ?");
        Prepara(mSommeTot, "SELECT VenduliniDett.GruppoVen, VenduliniDett.MastroVen, VenduliniDett.ContoVen, "
                           "SUM(VenduliniDett.ValTotale), SUM(VenduliniDett.Qta) FROM VenduliniDett INNER JOIN "
                           "Articoli ON VenduliniDett.Articolo = Articoli.Articolo WHERE VenduliniDett.Utente = ? GROUP "
                           "BY VenduliniDett.GruppoVen, VenduliniDett.MastroVen, VenduliniDett.ContoVen");
        Prepara(mTot, "UPDATE VenduliniTot SET Qta = Qta + ?, Numero = Numero + ?, NumAbb = NumAbb + ?, "
                      "NumPagCassaCont = NumPagCassaCont + ?, NumPagCassaCarta = NumPagCassaCarta + ?, Valore = Valore "
                      "+ ?, ValAbb = ValAbb + ?, ValPagCassaCont = ValPagCassaCont + ?, ValPagCassaCarta = "
                      "ValPagCassaCarta + ? WHERE Registratore = ? AND GruppoMerVen = ? AND MastroMerVen = ? AND "
                      "ContoMerVen = ?");
        for (QSqlQuery *q : {&mSommeRep, &mSommeTot})
            q->setForwardOnly(true);
    }

    // Posts U0's receipt with the prepared statements alone: 8 department updates and 2 account
    // updates. It inserts nothing, so Routine must have run once on this database before it.
    void Registra(GestDb &db, const QString &k)
    {
        db.IniziaTransazione(k);
        // Serves both groupings; rep stays null for the account sums, which have no department.
        struct R {
            QVariant rep, g, m, c;
            double v, qta;
        };
        std::vector<R> righe;
        Esegui(mSommeRep, {QStringLiteral("U0")});
        while (mSommeRep.next())
            righe.push_back({mSommeRep.value(0), mSommeRep.value(1), mSommeRep.value(2), mSommeRep.value(3),
                             mSommeRep.value(4).toDouble(), mSommeRep.value(5).toDouble()});
        // The sums are read out whole and the statement released before the updates start on the
        // same connection; the same statement is executed again in the next round.
        mSommeRep.finish();
        for (const R &r : righe)
            Aggiorna(mRep, {1, r.qta, r.v, QDate(2026, 12, 14), 1, r.rep, r.g, r.m, r.c});
        righe.clear();
        Esegui(mSommeTot, {QStringLiteral("U0")});
        while (mSommeTot.next())
            righe.push_back({QVariant(), mSommeTot.value(0), mSommeTot.value(1), mSommeTot.value(2),
                             mSommeTot.value(3).toDouble(), mSommeTot.value(4).toDouble()});
        mSommeTot.finish();
        // The fixed amounts are per account and there are two: 1.25 twice is the 2.5 allowance, 25
        // twice the 50 advance, 98.75 twice the 197.5 left on the card. With another number of
        // accounts they would no longer add up to the receipt.
        for (const R &r : righe)
            Aggiorna(mTot, {r.qta, 1, 1, 1, 1, r.v, 1.25, 25.0, 98.75, 1, r.g, r.m, r.c});
        db.ConfermaTransazione(k);
    }

private:
    static void Prepara(QSqlQuery &q, const char *sql)
    {
        if (!q.prepare(QString::fromUtf8(sql)))
            Fallito(q.lastError().text());
    }
    // Values are bound by position, so the list must follow the order of the question marks in the
    // statement, SET values first and keys after.
    static void Esegui(QSqlQuery &q, const QVariantList &v)
    {
        for (int i = 0; i < v.size(); ++i)
            q.bindValue(i, v[i]);
        if (!q.exec())
            Fallito(q.lastError().text());
    }
    // An UPDATE that finds no row is no error to the database: without this check a missing row
    // would pass unseen and the bare side would be timed doing less work.
    static void Aggiorna(QSqlQuery &q, const QVariantList &v)
    {
        Esegui(q, v);
        if (q.numRowsAffected() != 1)
            Fallito(QStringLiteral("riga dei totali assente"));
    }

    QSqlQuery mSommeRep, mRep, mSommeTot, mTot;
};

// An ErroreRT leaves with the transaction still open; rolling back is up to the caller, as the
// tills' loop does.
void Routine(GestDb &db, const QString &k, const QString &utente)
{
    db.IniziaTransazione(k);
    TotaliVendulino::Registra(db, k, Scontrino(utente));
    db.ConfermaTransazione(k);
}

void Prova(Banco &banco, const char *nome, const Base &b, int giri, int perCassa)
{
    GestDb db;
    const QString k = db.ApriDatabase(b.nome, 0, QVariant(), false, b.connetti);
    // One user for each till below: kCasse must not exceed this number, or a till would post a
    // receipt without lines.
    Prepara(db, k, 8);
    Routine(db, k, QStringLiteral("U0")); // the day's rows made
    Nuda nuda(db.Connessione(k));
    banco.Motore(QString::fromLatin1(nome));
    banco.Confronta(QStringLiteral("totali del giorno di un vendulino (20 righe)"), 2, giri,
                    {[&](int) { Routine(db, k, QStringLiteral("U0")); }}, {[&](int) { nuda.Registra(db, k); }},
                    {db.Connessione(k)});

    constexpr int kCasse = 8;
    const int kPerCassa = perCassa;
    std::atomic<int> pronte{0};
    const auto inizio = Orologio::now();
    std::vector<std::future<int>> casse;
    // The async policy is required: deferred tasks would start only at get, one at a time, and the
    // first would wait forever for the others. i is captured by value because the loop goes on
    // changing it.
    for (int i = 0; i < kCasse; ++i)
        casse.push_back(std::async(std::launch::async, [&, i] {
            // Each till has its own GestDb, opened in its own thread, since a Qt database
            // connection may be used only from the thread that created it.
            GestDb altro;
            altro.ScriviOpzione(QStringLiteral("DbAttesaBlocchi"), 12, 60000);
            const QString ka = altro.ApriDatabase(b.nome, 0, QVariant(), false, b.connetti);
            ++pronte;
            // Holds every till until all 8 have connected, so that they post together and contend
            // for the same rows.
            while (pronte.load() < kCasse) {
            }
            int falliti = 0;
            for (int n = 0; n < kPerCassa; ++n) {
                try {
                    Routine(altro, ka, QStringLiteral("U%1").arg(i));
                } catch (const ErroreRT &e) {
                    // The rollback closes the failed receipt's transaction before the next begins;
                    // the receipt is counted and not tried again.
                    altro.AnnullaTransazione(ka);
                    ++falliti;
                }
            }
            return falliti;
        }));
    int falliti = 0;
    for (auto &f : casse)
        falliti += f.get();
    const double secondi = std::chrono::duration<double>(Orologio::now() - inizio).count();
    std::printf("%-10s 8 tills  %.0f receipts/s (%d receipts, %d failed)\n\n", nome, kCasse * kPerCassa / secondi,
                kCasse * kPerCassa, falliti);
}

} // namespace

int main(int argc, char **argv)
{
    Banco banco(argc, argv);
    QCoreApplication app(argc, argv);
    const int giri = int(banco.Intero(1, 1001, 3));
    const int perCassa = int(banco.Intero(2, 200, 3));
    {
        QTemporaryDir dir;
        const QString p = dir.filePath(QStringLiteral("bench.db"));
        QFile f(p);
        // SQLite takes a file of zero length as an empty database, and Prepara then applies the
        // schema to it.
        f.open(QIODevice::WriteOnly);
        f.close();
        Prova(banco, "SQLite", {p, {}}, giri, perCassa);
    }
    const QByteArray host = qgetenv("VENDULINI_TEST_PGHOST");
    if (host.isEmpty()) {
        std::printf("PostgreSQL: VENDULINI_TEST_PGHOST not set, skipped\n");
        return banco.Uscita();
    }
    // The three values are replaced in one call, so a percent sign in one of them is not taken for
    // a placeholder. An unset or empty port becomes 5432.
    const QString connetti = QStringLiteral("host=%1;port=%2;user=%3")
                                 .arg(QString::fromLocal8Bit(host),
                                      QString::fromLocal8Bit(qgetenv("VENDULINI_TEST_PGPORT")).isEmpty()
                                          ? QStringLiteral("5432")
                                          : QString::fromLocal8Bit(qgetenv("VENDULINI_TEST_PGPORT")),
                                      QString::fromLocal8Bit(qgetenv("VENDULINI_TEST_PGUSER")));
    // The process number keeps runs going on at the same time from sharing a database.
    const QString nome = QStringLiteral("bench_totali_%1").arg(QCoreApplication::applicationPid());
    {
        // PostgreSQL creates a database only from a connection to another one and outside a
        // transaction, hence the separate GestDb on postgres, closed with this block.
        GestDb amm;
        const QString k = amm.ApriDatabase(QStringLiteral("postgres"), 0, QVariant(), false, connetti);
        amm.EseguiSql(k, "CREATE DATABASE " + nome, 64);
    }
    Prova(banco, "PostgreSQL", {nome, connetti}, giri, perCassa);
    {
        // PostgreSQL refuses to drop a database still in use: by now Prova has returned, and its
        // connection and the tills' have gone with their GestDb objects.
        GestDb amm;
        const QString k = amm.ApriDatabase(QStringLiteral("postgres"), 0, QVariant(), false, connetti);
        amm.EseguiSql(k, "DROP DATABASE " + nome, 64);
    }
    return banco.Uscita();
}
