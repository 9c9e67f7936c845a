#pragma once
// What every benchmark needs to report: the median of its rounds, and a way out when its
// preparation fails (a bench has no test framework to fail into).
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

inline double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

[[noreturn]] inline void Fallito(const QString &cosa)
{
    std::fprintf(stderr, "%s\n", qPrintable(cosa));
    std::exit(1);
}
