// Any text as the subject or body of a receipt's e-mail: the walk over the names between two
// "§" must end, ask only for names of the text itself, and never search a value it put in
// (values here hold the sign). Aborts when the result differs from the text with each pair
// replaced.
#include "print/job/StVendul.h"

#include <QStringList>
#include <cstdlib>

namespace {

QString Valore(const QString &nome)
{
    return nome.size() % 2 ? QStringLiteral("§") + nome + QStringLiteral("§§") : nome.toUpper();
}

void Campi(const QString &testo)
{
    const QString risultato = StVendul::SostituisciCampi(testo, Valore);
    const QStringList pezzi = testo.split(u'§');
    QString atteso = pezzi[0];
    for (qsizetype i = 1; i < pezzi.size(); i += 2)
        atteso += i + 1 < pezzi.size() ? Valore(pezzi[i]) + pezzi[i + 1] : u'§' + pezzi[i];
    if (risultato != atteso)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t n)
{
    Campi(QString::fromUtf8(reinterpret_cast<const char *>(dati), static_cast<qsizetype>(n)));
    return 0;
}
