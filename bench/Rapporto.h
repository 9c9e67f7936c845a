#pragma once
// A benchmark's goal is a ratio: its measure within so many times the bare side of the same
// work, measured in the same run (the machine's load moves both alike, so the ratio holds where
// milliseconds do not).
#include <cstdio>

// Prints the ratio of the measure to the bare side against its goal; true when the goal holds.
inline bool StampaRapporto(const char *cosa, double misura, double nuda, double obiettivo)
{
    const bool ok = nuda > 0 && misura <= obiettivo * nuda;
    std::printf("  %s: rapporto %.2f (obiettivo <= %.2f): %s\n", cosa, nuda > 0 ? misura / nuda : 0.0, obiettivo,
                ok ? "OK" : "NON RAGGIUNTO");
    return ok;
}
