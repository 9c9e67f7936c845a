#include "common/CifraControllo.h"

namespace CifraControllo {

int Modulo10(QStringView cifre)
{
    // Only the sum modulo 10 matters: keeping it reduced holds any length.
    int somma = 0;
    int peso = 3;
    for (qsizetype i = cifre.size() - 1; i >= 0; --i) {
        const char16_t c = cifre[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        somma = (somma + peso * (c - u'0')) % 10;
        peso = 4 - peso;
    }
    return (10 - somma) % 10;
}

} // namespace CifraControllo
