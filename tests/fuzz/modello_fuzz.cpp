// Any text as a print template: parsed, then a short document printed from it on fixed-width
// pages (and thrown away) and on proportional pages (kept in memory).
#include "FuzzComune.h"
#include "platform/stampa/OpzSta.h"
#include "platform/stampa/Stampa.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    applicazioneFuzz();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t n)
{
    const QString testo = QString::fromUtf8(reinterpret_cast<const char *>(dati), static_cast<qsizetype>(n));
    AnalizzaModello(testo);
    for (const char *tipo : {"M", "L"}) {
        ChiamanteFuzz chiamante;
        Espressione valutatore(&chiamante);
        OpzSta opz;
        opz.DestinazioneSet(3);
        opz.FisFileNameSet(QStringLiteral("/dev/null"));
        Stampa stampa;
        stampa.OpzioniSet(&opz);
        StaModuli motore(&chiamante);
        motore.StampaSet(&stampa);
        motore.Valutatore(&valutatore);
        motore.CaricaTesto(testo, QString::fromLatin1(tipo), QStringLiteral("FUZZ"));
        motore.Testata(0);
        bool piena = false;
        for (int codice : {20, 21, 20}) {
            bool altro = false, stop = false, terzo = false;
            int giri = 0;
            do {
                if (++giri > 1000)
                    __builtin_trap(); // a line asked for without end
                if (piena) {
                    motore.Piede(11, false);
                    motore.NuovaPagina();
                    motore.Testata(1);
                    piena = false;
                }
                motore.Riga(codice, altro, stop, terzo, piena);
            } while (altro && !stop);
        }
        motore.Piede(10, true);
        motore.FineDoc();
        stampa.Termina();
    }
    return 0;
}
