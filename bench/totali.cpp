// One receipt's day's totals (20 lines, 4 departments, 2 accounts, card with advance), from the
// begin of the transaction to its commit, beside the bare statements of the same work (the two
// sums queries and one in-place update per row); then receipts per second with 8 tills at once.
// SQLite always; PostgreSQL when VENDULINI_TEST_PGHOST (and _PGPORT, _PGUSER) name a server.
#include "common/Schema.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"
#include "platform/dati/IstruzioniPreparate.h"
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

void Prepara(GestDb &db, const QString &k, int utenti)
{
    QSqlDatabase c = db.Connessione(k);
    Schema::ApplicaDitta(c);
    db.SvuotaDescrizioni(k);
    db.EseguiSql(k, "INSERT INTO Reparti (Reparto, Descrizione, GruppoMerVen, MastroMerVen, ContoMerVen) VALUES "
                    "(1, 'a', '40', '10', '001'), (2, 'b', '40', '10', '002'), (3, 'c', '40', '10', '003'), "
                    "(4, 'd', '40', '10', '004')");
    db.IniziaTransazione(k);
    for (int i = 0; i < 20; ++i)
        db.EseguiSql(k, QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, Reparto) VALUES ('B%1', 'x', %2)")
                            .arg(i)
                            .arg(i % 4 + 1));
    for (int u = 0; u < utenti; ++u)
        for (int i = 0; i < 20; ++i)
            db.EseguiSql(k, QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, Articolo, GruppoVen, MastroVen, "
                                           "ContoVen, Qta, ValTotale) VALUES ('U%1', %2, 'B%2', '41', '%3', '0001', 1, 12.5)")
                                .arg(u)
                                .arg(i)
                                .arg((i / 4) % 2 ? QStringLiteral("20") : QStringLiteral("10")));
    db.ConfermaTransazione(k);
}

void Esegui(QSqlDatabase &c, const QString &sql, const QVariantList &v, QSqlQuery **fuori = nullptr)
{
    QSqlQuery *q = nullptr;
    if (!IstruzioniPreparate::Esegui(q, c, sql, v)) {
        std::fprintf(stderr, "%s\n", qPrintable(q->lastError().text()));
        std::exit(1);
    }
    if (fuori)
        *fuori = q;
    else
        q->finish();
}

// The same work without the routine: the two sums queries, one in-place update per row.
void Nuda(GestDb &db, const QString &k)
{
    QSqlDatabase c = db.Connessione(k);
    db.IniziaTransazione(k);
    QSqlQuery *q = nullptr;
    Esegui(c, "SELECT Articoli.Reparto, VenduliniDett.GruppoVen, VenduliniDett.MastroVen, VenduliniDett.ContoVen, "
              "SUM(VenduliniDett.ValTotale), SUM(VenduliniDett.Qta) FROM VenduliniDett INNER JOIN Articoli ON "
              "VenduliniDett.Articolo = Articoli.Articolo WHERE VenduliniDett.Utente = ? GROUP BY Articoli.Reparto, "
              "VenduliniDett.GruppoVen, VenduliniDett.MastroVen, VenduliniDett.ContoVen ORDER BY Articoli.Reparto",
           {QStringLiteral("U0")}, &q);
    struct R { int rep; QString g, m, c; double v, qta; };
    std::vector<R> righe;
    while (q->next())
        righe.push_back({q->value(0).toInt(), q->value(1).toString(), q->value(2).toString(), q->value(3).toString(),
                         q->value(4).toDouble(), q->value(5).toDouble()});
    q->finish();
    for (const R &r : righe)
        Esegui(c, "UPDATE VenduliniRep SET Numero = Numero + ?, Qta = Qta + ?, Valore = Valore + ? WHERE Data = ? AND "
                  "Registratore = ? AND Reparto = ? AND GruppoMerVen = ? AND MastroMerVen = ? AND ContoMerVen = ?",
               {1, r.qta, r.v, QDate(2026, 12, 14), 1, r.rep, r.g, r.m, r.c});
    Esegui(c, "SELECT VenduliniDett.GruppoVen, VenduliniDett.MastroVen, VenduliniDett.ContoVen, "
              "SUM(VenduliniDett.ValTotale), SUM(VenduliniDett.Qta) FROM VenduliniDett INNER JOIN Articoli ON "
              "VenduliniDett.Articolo = Articoli.Articolo WHERE VenduliniDett.Utente = ? GROUP BY VenduliniDett.Utente, "
              "VenduliniDett.GruppoVen, VenduliniDett.MastroVen, VenduliniDett.ContoVen",
           {QStringLiteral("U0")}, &q);
    std::vector<R> tot;
    while (q->next())
        tot.push_back({0, q->value(0).toString(), q->value(1).toString(), q->value(2).toString(), q->value(3).toDouble(),
                       q->value(4).toDouble()});
    q->finish();
    for (const R &r : tot)
        Esegui(c, "UPDATE VenduliniTot SET Qta = Qta + ?, Numero = Numero + ?, NumAbb = NumAbb + ?, NumPagCassaCont = "
                  "NumPagCassaCont + ?, NumPagCassaCarta = NumPagCassaCarta + ?, Valore = Valore + ?, ValAbb = ValAbb + ?, "
                  "ValPagCassaCont = ValPagCassaCont + ?, ValPagCassaCarta = ValPagCassaCarta + ? WHERE Registratore = ? "
                  "AND GruppoMerVen = ? AND MastroMerVen = ? AND ContoMerVen = ?",
               {r.qta, 1, 1, 1, 1, r.v, 1.25, 25.0, 98.75, 1, r.g, r.m, r.c});
    db.ConfermaTransazione(k);
}

void Routine(GestDb &db, const QString &k, const QString &utente)
{
    db.IniziaTransazione(k);
    TotaliVendulino::Registra(db, k, Scontrino(utente));
    db.ConfermaTransazione(k);
}

struct Misura {
    double mediana, p99;
};

template <class F> Misura Misura_(int volte, F f)
{
    std::vector<double> t;
    for (int i = 0; i < volte; ++i) {
        const auto a = Orologio::now();
        f();
        t.push_back(std::chrono::duration<double, std::micro>(Orologio::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    return {t[t.size() / 2], t[std::min(t.size() - 1, t.size() * 99 / 100)]};
}

void Prova(const char *nome, const Base &b, double obiettivoP99)
{
    GestDb db;
    const QString k = db.ApriDatabase(b.nome, 0, QVariant(), false, b.connetti);
    Prepara(db, k, 8);
    for (int i = 0; i < 20; ++i) // rows created, statements prepared
        Routine(db, k, QStringLiteral("U0"));
    const int volte = 1000;
    const Misura r = Misura_(volte, [&] { Routine(db, k, QStringLiteral("U0")); });
    const Misura n = Misura_(volte, [&] { Nuda(db, k); });
    std::printf("%-10s routine  median %7.0f us  p99 %7.0f us   (goal p99 <= %.0f us)\n", nome, r.mediana, r.p99,
                obiettivoP99);
    std::printf("%-10s bare     median %7.0f us  p99 %7.0f us   ratio of medians %.2f (goal <= 2.00)\n", nome,
                n.mediana, n.p99, r.mediana / n.mediana);

    constexpr int kCasse = 8, kPerCassa = 200;
    std::atomic<int> pronte{0};
    const auto inizio = Orologio::now();
    std::vector<std::future<int>> casse;
    for (int i = 0; i < kCasse; ++i)
        casse.push_back(std::async(std::launch::async, [&, i] {
            GestDb altro;
            altro.ScriviOpzione(QStringLiteral("DbAttesaBlocchi"), 12, 60000);
            const QString ka = altro.ApriDatabase(b.nome, 0, QVariant(), false, b.connetti);
            ++pronte;
            while (pronte.load() < kCasse) {
            }
            int falliti = 0;
            for (int n = 0; n < kPerCassa; ++n) {
                try {
                    Routine(altro, ka, QStringLiteral("U%1").arg(i));
                } catch (const ErroreRT &e) {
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
    QCoreApplication app(argc, argv);
    {
        QTemporaryDir dir;
        const QString p = dir.filePath(QStringLiteral("bench.db"));
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.close();
        Prova("SQLite", {p, {}}, 5000);
    }
    const QByteArray host = qgetenv("VENDULINI_TEST_PGHOST");
    if (host.isEmpty()) {
        std::printf("PostgreSQL: VENDULINI_TEST_PGHOST not set, skipped\n");
        return 0;
    }
    const QString connetti = QStringLiteral("host=%1;port=%2;user=%3")
                                 .arg(QString::fromLocal8Bit(host),
                                      QString::fromLocal8Bit(qgetenv("VENDULINI_TEST_PGPORT")).isEmpty()
                                          ? QStringLiteral("5432")
                                          : QString::fromLocal8Bit(qgetenv("VENDULINI_TEST_PGPORT")),
                                      QString::fromLocal8Bit(qgetenv("VENDULINI_TEST_PGUSER")));
    const QString nome = QStringLiteral("bench_totali_%1").arg(QCoreApplication::applicationPid());
    {
        GestDb amm;
        const QString k = amm.ApriDatabase(QStringLiteral("postgres"), 0, QVariant(), false, connetti);
        amm.EseguiSql(k, "CREATE DATABASE " + nome, 64);
    }
    Prova("PostgreSQL", {nome, connetti}, 15000);
    {
        GestDb amm;
        const QString k = amm.ApriDatabase(QStringLiteral("postgres"), 0, QVariant(), false, connetti);
        amm.EseguiSql(k, "DROP DATABASE " + nome, 64);
    }
    return 0;
}
