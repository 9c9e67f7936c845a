// Any text as an expression: parsed and evaluated, with names and functions asked of a caller.
#include "FuzzComune.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t n)
{
    static ChiamanteFuzz chiamante;
    static Espressione e(&chiamante);
    QVariant r;
    QString errore;
    e.Valuta(QString::fromUtf8(reinterpret_cast<const char *>(dati), static_cast<qsizetype>(n)), r, &errore);
    ValutaEspr::ATesto(r);
    return 0;
}
