// Time to generate a large catalogue on SQLite. Goal: a million articles (with their
// price-list periods, promotions, costs and progressives) in under a minute.
//   build/bench/bench_catalogo --benchmark_filter='/1000000'
#include "common/GeneraCatalogo.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void BM_GeneraSqlite(benchmark::State &state)
{
    QTemporaryDir dir;
    int giro = 0;
    for (auto _ : state) {
        const QString file = dir.filePath(QStringLiteral("catalogo-%1.db").arg(++giro));
        const auto r = GeneraCatalogo::GeneraSqlite(file, state.range(0));
        benchmark::DoNotOptimize(r.articoli);
        state.PauseTiming();
        QFile::remove(file);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GeneraSqlite)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
