#pragma once
// A benchmark's way out when its preparation or a check of its result fails (a bench has no
// test framework to fail into).
#include <QString>

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void Fallito(const QString &cosa)
{
    std::fprintf(stderr, "%s\n", qPrintable(cosa));
    std::exit(1);
}
