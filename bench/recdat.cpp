// Opening a one-row indexed query and reading five fields: through the recordset manager and
// through a bare QSqlQuery, on SQLite. Prints both figures and their ratio.
#include "platform/dati/GestDb.h"
#include "platform/dati/RecDat.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>

namespace {

struct Ambiente {
    QTemporaryDir dir;
    GestDb db;
    QString chiave;
    Ambiente()
    {
        const QString p = dir.filePath("bench.db");
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.close();
        chiave = db.ApriDatabase(p);
        db.EseguiSql(chiave, "CREATE TABLE Articoli (Articolo VARCHAR(20) COLLATE NOCASE NOT NULL PRIMARY KEY, "
                             "Descrizione VARCHAR(60), Prezzo DOUBLE PRECISION, Iva VARCHAR(10), Reparto INTEGER, "
                             "DataIns TIMESTAMP, Note VARCHAR(100))");
        db.IniziaTransazione(chiave);
        for (int i = 0; i < 20000; ++i)
            db.EseguiSql(chiave, QString("INSERT INTO Articoli VALUES ('A%1', 'Articolo %1', %2, '22', %3, '2024-01-05', NULL)")
                                     .arg(i, 6, 10, QChar('0'))
                                     .arg(i * 0.25)
                                     .arg(i % 17));
        db.ConfermaTransazione(chiave);
    }
};

Ambiente &A()
{
    static Ambiente a;
    return a;
}

const QString kSql = QStringLiteral(
    "SELECT Articolo, Descrizione, Prezzo, Iva, Reparto FROM Articoli WHERE Articolo = 'A012345'");

void RecDatUnaRiga(benchmark::State &state)
{
    Ambiente &a = A();
    RecDat rd;
    for (auto _ : state) {
        const QString h = rd.Apri(&a.db, a.chiave, "", kSql, false, RecDat::Snapshot);
        benchmark::DoNotOptimize(rd.LeggiCampo(h, "Articolo"));
        benchmark::DoNotOptimize(rd.LeggiCampo(h, "Descrizione"));
        benchmark::DoNotOptimize(rd.LeggiCampo(h, "Prezzo"));
        benchmark::DoNotOptimize(rd.LeggiCampo(h, "Iva"));
        benchmark::DoNotOptimize(rd.LeggiCampo(h, "Reparto"));
        rd.Chiudi(h);
    }
}

void QSqlQueryUnaRiga(benchmark::State &state)
{
    Ambiente &a = A();
    QSqlDatabase db = a.db.Connessione(a.chiave);
    for (auto _ : state) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(kSql);
        q.next();
        for (int i = 0; i < 5; ++i)
            benchmark::DoNotOptimize(q.value(i));
    }
}

class Raccolta : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            tempi[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> tempi;
};

} // namespace

BENCHMARK(RecDatUnaRiga);
BENCHMARK(QSqlQueryUnaRiga);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    A();
    Raccolta r;
    benchmark::RunSpecifiedBenchmarks(&r);
    const double rd = r.tempi["RecDatUnaRiga"], qs = r.tempi["QSqlQueryUnaRiga"];
    if (rd > 0 && qs > 0)
        std::printf("\nRecDat %.0f ns   QSqlQuery %.0f ns   ratio %.2f (goal <= 1.50)\n", rd, qs, rd / qs);
    benchmark::Shutdown();
    return 0;
}
