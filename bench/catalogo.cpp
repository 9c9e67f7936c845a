// Time to generate a large catalogue on SQLite (articles with their price-list periods,
// promotions, costs and progressives). Not a comparison: there is no bare side to the generator
// of the benchmarks' own data; its goal is absolute, a million articles in under a minute.
//
//   build/bench/bench_catalogo [articles, default 1000000] [--fumo: 1,000 articles]
#include "Banco.h"
#include "common/GeneraCatalogo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    Banco banco(argc, argv);
    QCoreApplication app(argc, argv);
    const qint64 n = banco.Intero(1, 1000000, 1000);
    QTemporaryDir dir;
    QElapsedTimer t;
    t.start();
    const auto r = GeneraCatalogo::GeneraSqlite(dir.filePath(QStringLiteral("catalogo.db")), n);
    const double s = double(t.elapsed()) / 1000;
    if (r.articoli < n)
        Fallito(QStringLiteral("articoli generati: %1").arg(r.articoli));
    const double obiettivo = 60.0 * double(n) / 1e6;
    std::printf("catalogo di %lld articoli in %.1f s (obiettivo <= %.1f s): %s\n", n, s, obiettivo,
                banco.Fumo() ? "fumo, non giudicato" : s <= obiettivo ? "RAGGIUNTO" : "NON RAGGIUNTO");
    return !banco.Fumo() && s > obiettivo ? 3 : 0;
}
