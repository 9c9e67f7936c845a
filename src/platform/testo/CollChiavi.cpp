/*
 * Gives the keyed collection template its key folding and its throwing error exits, which its
 * lookups, additions and index checks call.
 */
#include "platform/testo/CollChiavi.h"

namespace CollChiaviErrori {

QString Piega(const QString &chiave) { return chiave.toCaseFolded(); }

void ChiaveMancante(const QString &chiave)
{
    // The message carries the key as the caller spelt it, not folded.
    throw ErroreRT(ErrChiaveMancante, QStringLiteral("Elemento non trovato nella collezione: ") + chiave);
}

void ChiaveDoppia(const QString &chiave)
{
    throw ErroreRT(ErrChiaveDoppia, QStringLiteral("Chiave già presente nella collezione: ") + chiave);
}

void IndiceFuori(qsizetype indice)
{
    throw ErroreRT(ErrIndice, QStringLiteral("Indice non compreso nell'intervallo: %1").arg(indice));
}

} // namespace CollChiaviErrori
