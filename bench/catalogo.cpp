// Time to generate a large catalogue (articles with their price-list periods, promotions, costs
// and progressives) on SQLite, then on PostgreSQL when a server is named. Not a comparison: there
// is no bare side to the generator of the benchmarks' own data; its goal is absolute, a million
// articles in under a minute, on either engine.
//
//   build/bench/bench_catalogo [articles, default 1000000] [--fumo: 1,000 articles]
//   PostgreSQL as well when VENDULINI_BENCH_PGHOST (…_PGUSER, …_PGPORT, …_PGPASSWORD, …_PGDB)
//   or the test server's VENDULINI_TEST_PGHOST (…_PGUSER, …_PGPORT) name a server.
#include "AmbienteBench.h"
#include "Banco.h"
#include "common/GeneraCatalogo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The time of one generation against the goal; false when it missed the goal (never in smoke mode).
bool Giudica(const Banco &banco, const char *motore, qint64 n, const GeneraCatalogo::Risultato &r, double s)
{
    if (r.articoli < n)
        Fallito(QStringLiteral("articoli generati: %1").arg(r.articoli));
    const double obiettivo = 60.0 * double(n) / 1e6;
    const bool raggiunto = s <= obiettivo;
    std::printf("catalogo di %lld articoli [%s] in %.1f s (obiettivo <= %.1f s): %s\n", n, motore, s, obiettivo,
                banco.Fumo() ? "fumo, non giudicato" : raggiunto ? "RAGGIUNTO" : "NON RAGGIUNTO");
    return banco.Fumo() || raggiunto;
}

} // namespace

int main(int argc, char **argv)
{
    Banco banco(argc, argv);
    QCoreApplication app(argc, argv);
    const qint64 n = banco.Intero(1, 1000000, 1000);
    QTemporaryDir dir;
    QElapsedTimer t;
    t.start();
    const auto r = GeneraCatalogo::GeneraSqlite(dir.filePath(QStringLiteral("catalogo.db")), n);
    bool ok = Giudica(banco, "SQLite", n, r, double(t.elapsed()) / 1000);
    GestDb db;
    const QString pg = AmbienteBench::ApriPostgres(db, QStringLiteral("bench_catalogo"));
    if (!pg.isEmpty()) {
        QSqlDatabase c = db.Connessione(pg);
        t.restart();
        const auto rPg = GeneraCatalogo::Genera(c, n);
        ok = Giudica(banco, "PostgreSQL", n, rPg, double(t.elapsed()) / 1000) && ok;
    }
    return ok ? 0 : 3;
}
