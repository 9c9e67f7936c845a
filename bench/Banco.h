#pragma once
// The one harness of the benchmarks. A benchmark compares the program's step (side A) with the
// least work that gives the same useful result (side B, the bare side), and only the ratio of
// the two, measured in the same rounds, says anything: the machine's load (other processes, the
// disk's commit latency, which moves eightfold within minutes) moves both sides alike only when
// they run side by side. So within each round the two sides alternate, A then B, and every other
// round B then A (neither always runs after the other's caches or commits); each side runs once,
// untimed, before the rounds (statements prepared, caches filled), and once more after them,
// untimed, with the statement counter on (what each side sends to the engine in its steady
// state, as the engine's client library sees it).
//
// Printed for each comparison: the median of each side, the median of the per-round ratios A/B
// with its spread (lowest and highest quartile), the statements of each side, the goal and
// whether the median ratio meets it. A tail figure (p99) is given as a ratio only with at least
// 1,000 rounds: both tails then come from the same rounds and are more than a few samples.
// A line starting "TABELLA|" carries the same figures for collecting runs.
//
// Smoke mode ("--fumo" among the arguments, or VENDULINI_BENCH_FUMO set and not "0"): a few
// rounds on tiny sizes, so that a benchmark that crashes or fails shows in the tests; no ratio
// is judged. Outside the smoke mode the exit status is 3 when a goal was missed.
//
// Porting a benchmark: make a Banco from main's arguments; take sizes and rounds through
// Intero (the smoke value beside the normal one); for each engine call Motore, then Confronta
// with the two sides' work as callables (giro 0 is the warm-up, the timed rounds follow, the
// last is the counted run); return Uscita() from main. Untimed preparation and checks of a round go
// in a side's prima and dopo.
#include "Misure.h"
#include "contatore/ContatoreIstruzioni.h"

#include <QElapsedTimer>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

class Banco {
public:
    // One side of a comparison. giro counts this side's runs: 0 the warm-up, then the timed
    // rounds, then the counted run. Only lavoro is timed.
    struct Lato {
        std::function<void(int giro)> lavoro;
        std::function<void(int giro)> prima = {};
        std::function<void(int giro)> dopo = {};
    };

    struct Esito {
        int giri = 0;
        double medianaA = 0, medianaB = 0; // milliseconds
        double rapporto = 0, q1 = 0, q3 = 0; // the per-round ratios A/B
        long istruzioniA = -1, istruzioniB = -1; // -1: no counter on this engine
        bool raggiunto = false;
    };

    // Takes "--fumo" out of the arguments (the others keep their places).
    Banco(int &argc, char **argv)
    {
        const QByteArray env = qgetenv("VENDULINI_BENCH_FUMO");
        mFumo = !env.isEmpty() && env != "0";
        int k = 1;
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], "--fumo") == 0)
                mFumo = true;
            else
                argv[k++] = argv[i];
        }
        argc = k;
        argv[argc] = nullptr;
        mArgc = argc;
        mArgv = argv;
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
    }

    bool Fumo() const { return mFumo; }

    // The positional argument pos (1 the first), else normale; in smoke mode always fumo.
    long long Intero(int pos, long long normale, long long fumo) const
    {
        if (mFumo)
            return fumo;
        if (pos < mArgc) {
            const long long v = std::atoll(mArgv[pos]);
            if (v > 0)
                return v;
        }
        return normale;
    }

    // The engine the following comparisons run on, as the table names it.
    void Motore(const QString &nome)
    {
        mMotore = nome;
        std::printf("%s%s\n", qPrintable(nome), mFumo ? " (fumo: pochi giri, nessun rapporto giudicato)" : "");
    }

    // Runs the two sides round by round and prints the figures; the statements are counted on
    // the connections given (both sides' statements, each side in its counted run).
    Esito Confronta(const QString &cosa, double obiettivo, int giri, const Lato &a, const Lato &b,
                    const QList<QSqlDatabase> &connessioni = {})
    {
        giri = std::max(1, giri);
        int nA = 0, nB = 0;
        Esito e;
        e.giri = giri;
        Esegui(a, nA++);
        Esegui(b, nB++);
        std::vector<double> ta, tb, r;
        ta.reserve(giri);
        tb.reserve(giri);
        r.reserve(giri);
        for (int g = 0; g < giri; ++g) {
            double x, y;
            if (g % 2 == 0) {
                x = Esegui(a, nA++);
                y = Esegui(b, nB++);
            } else {
                y = Esegui(b, nB++);
                x = Esegui(a, nA++);
            }
            ta.push_back(x);
            tb.push_back(y);
            r.push_back(y > 0 ? x / y : 0);
        }
        e.istruzioniA = Conta(a, nA++, connessioni);
        e.istruzioniB = Conta(b, nB++, connessioni);
        e.medianaA = Quantile(ta, 0.5);
        e.medianaB = Quantile(tb, 0.5);
        e.rapporto = Quantile(r, 0.5);
        e.q1 = Quantile(r, 0.25);
        e.q3 = Quantile(r, 0.75);
        e.raggiunto = e.rapporto <= obiettivo;
        const char *giudizio = mFumo ? "fumo, non giudicato" : e.raggiunto ? "RAGGIUNTO" : "NON RAGGIUNTO";
        std::printf("  %s [%s], %d giri\n", qPrintable(cosa), qPrintable(mMotore), giri);
        std::printf("    programma: mediana %.3f ms | nudo: mediana %.3f ms\n", e.medianaA, e.medianaB);
        std::printf("    rapporto per giro: mediana %.2f (quartili %.2f - %.2f), obiettivo <= %.2f: %s\n", e.rapporto,
                    e.q1, e.q3, obiettivo, giudizio);
        std::printf("    istruzioni: programma %s, nudo %s\n", qPrintable(Numero(e.istruzioniA)),
                    qPrintable(Numero(e.istruzioniB)));
        if (giri >= 1000) {
            const double pa = Quantile(ta, 0.99), pb = Quantile(tb, 0.99);
            std::printf("    p99: programma %.3f ms, nudo %.3f ms, rapporto %.2f\n", pa, pb, pb > 0 ? pa / pb : 0.0);
        }
        std::printf("TABELLA|%s|%s|%.2f|%.2f|%.2f|%.2f|%s|%.3f|%.3f|%s|%s|%d\n", qPrintable(cosa), qPrintable(mMotore),
                    e.rapporto, e.q1, e.q3, obiettivo, mFumo ? "fumo" : e.raggiunto ? "si" : "no", e.medianaA,
                    e.medianaB, qPrintable(Numero(e.istruzioniA)), qPrintable(Numero(e.istruzioniB)), giri);
        if (!mFumo && !e.raggiunto)
            mMancati = true;
        return e;
    }

    // main's exit status: 3 when a goal was missed outside the smoke mode.
    int Uscita() const { return mMancati ? 3 : 0; }

    static double Quantile(std::vector<double> v, double p)
    {
        if (v.empty())
            return 0;
        std::sort(v.begin(), v.end());
        const double i = p * double(v.size() - 1);
        const size_t lo = size_t(std::floor(i));
        const size_t hi = std::min(v.size() - 1, lo + 1);
        return v[lo] + (v[hi] - v[lo]) * (i - double(lo));
    }

private:
    static double Esegui(const Lato &l, int giro)
    {
        if (l.prima)
            l.prima(giro);
        QElapsedTimer t;
        t.start();
        l.lavoro(giro);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (l.dopo)
            l.dopo(giro);
        return ms;
    }

    static long Conta(const Lato &l, int giro, const QList<QSqlDatabase> &connessioni)
    {
        std::vector<std::unique_ptr<ContatoreIstruzioni>> contatori;
        for (const QSqlDatabase &c : connessioni)
            contatori.push_back(std::make_unique<ContatoreIstruzioni>(c));
        if (l.prima)
            l.prima(giro);
        for (auto &c : contatori)
            c->Azzera();
        l.lavoro(giro);
        long n = -1;
        for (auto &c : contatori)
            if (c->Attivo())
                n = std::max(0L, n) + c->Istruzioni();
        if (qEnvironmentVariableIsSet("VENDULINI_BENCH_TESTI"))
            for (auto &c : contatori)
                for (const QString &s : c->Testi())
                    std::fprintf(stderr, "  | %s\n", qPrintable(s));
        contatori.clear();
        if (l.dopo)
            l.dopo(giro);
        return n;
    }

    static QString Numero(long n) { return n < 0 ? QStringLiteral("?") : QString::number(n); }

    bool mFumo = false;
    bool mMancati = false;
    int mArgc = 0;
    char **mArgv = nullptr;
    QString mMotore;
};
