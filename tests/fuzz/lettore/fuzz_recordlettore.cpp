// libFuzzer target over the division of a reader file's records. The input chooses the layout
// and carries the file: byte 0 the mode (F, S, A), bytes 1 to 8 the start and length of the
// code, quantity, unit price and total (signed, so negative values come too), byte 9 the
// separator's length (0 to 3) followed by its bytes, then the file itself (Windows-1252).
// Nothing may fail, and what is read must agree with the fields it came from.
#include "input/RecordLettore.h"

#include <cstdint>
#include <cstdlib>

using namespace RecordLettore;

namespace {

void Verifica(bool condizione)
{
    if (!condizione)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t n)
{
    if (n < 10)
        return 0;
    Tracciato t;
    t.modo = static_cast<Modo>(dati[0] % 3);
    const auto v = [&](int i) { return static_cast<int>(static_cast<int8_t>(dati[i])); };
    t.codInizio = v(1), t.codLung = v(2), t.qtaInizio = v(3), t.qtaLung = v(4);
    t.impUniInizio = v(5), t.impUniLung = v(6), t.impTotInizio = v(7), t.impTotLung = v(8);
    size_t da = 10;
    const size_t lungSep = dati[9] % 4;
    if (da + lungSep > n)
        return 0;
    t.separatore = SeparatoreDa(QString::fromLatin1(reinterpret_cast<const char *>(dati + da), qsizetype(lungSep)));
    da += lungSep;
    const QByteArray file(reinterpret_cast<const char *>(dati + da), qsizetype(n - da));
    const QVector<Riga> righe = Righe(file);
    int ultimo = 0;
    for (const Riga &r : righe) {
        Verifica(r.numero > ultimo && !r.testo.isEmpty());
        Verifica(!r.testo.contains(u'\r') && !r.testo.contains(u'\n'));
        ultimo = r.numero;
        const std::optional<Valori> valori = Leggi(r.testo, t);
        if (!ChiaveNegativa(t).isEmpty()) {
            Verifica(!valori);
            continue;
        }
        if (!valori) {
            // Unreadable only for a number that is no number, or a quote left open.
            continue;
        }
        Verifica(valori->qualeImporto >= 0 && valori->qualeImporto <= 2);
        Verifica((valori->qualeImporto == 0) == (valori->importo == 0));
        if (valori->qta)
            Verifica(*valori->qta == *valori->qta);
        switch (t.modo) {
        case Modo::Fisso: Verifica(valori->articolo == Pezzo(r.testo, t.codInizio, t.codLung)); break;
        case Modo::Separato: Verifica(valori->articolo == Campo(r.testo, t.codInizio, t.separatore)); break;
        case Modo::Apici: {
            const std::optional<QStringList> campi = CampiApici(r.testo);
            Verifica(campi.has_value());
            Verifica(valori->articolo == CampoApici(r.testo, t.codInizio));
            Verifica(campi->size() <= r.testo.count(u'"') / 2);
            break;
        }
        }
        Verifica(valori->articolo == valori->articolo.trimmed());
    }
    return 0;
}
