// Database tool: creates the demo shop's data folder and generates large catalogues for
// benchmarks.
#include "common/DatiDemo.h"
#include "platform/ErroreRT.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

int uso()
{
    std::fputs("Uso: vendulini-dbtool demo <cartella dati>\n", stderr);
    return 2;
}

} // namespace

// The exit status is 0 when the demo command completes, 1 when an ErroreRT is caught, and 2, from
// uso, for any other command line.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arg = app.arguments().mid(1);
    if (arg.isEmpty())
        return uso();
    try {
        // The size counts the command word too, so "demo" without a folder, or with two, falls
        // through to the usage text.
        if (arg.at(0) == QLatin1String("demo") && arg.size() == 2) {
            const QStringList creati = DatiDemo::CreaCartella(arg.at(1));
            // An empty list means nothing had to be created, which still counts as success.
            if (creati.isEmpty())
                std::printf("Dati dimostrativi già presenti in %s: nulla da creare.\n", qPrintable(arg.at(1)));
            else
                std::printf("Creati in %s: %s\n", qPrintable(arg.at(1)), qPrintable(creati.join(QStringLiteral(", "))));
            return 0;
        }
    } catch (const ErroreRT &e) {
        std::fprintf(stderr, "Errore(%ld): %s\n", e.Numero(), qPrintable(e.Descrizione()));
        return 1;
    }
    return uso();
}
