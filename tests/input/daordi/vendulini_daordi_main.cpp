// Another till of the articles-to-order tests, run as a process of its own.
//
//   vendulini-daordi blocca <file>
//       takes the list's lock, writes "bloccato" on stdout and holds it until stdin closes or
//       gives a line;
//   vendulini-daordi accoda <file> <till> <entries>
//       appends that many entries "T<till>-<n>", trying a busy list again without end.
//
// The exit code is 0 only when everything asked was done.
#include "input/FileDaOrdi.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arg = app.arguments();
    try {
        if (arg.size() == 3 && arg[1] == QLatin1String("blocca")) {
            FileDaOrdi::FileBloccato file(arg[2]);
            if (file.Occupato())
                return 2;
            std::fputs("bloccato\n", stdout);
            std::fflush(stdout);
            char riga[16];
            (void)std::fgets(riga, sizeof riga, stdin);
            return 0;
        }
        if (arg.size() == 5 && arg[1] == QLatin1String("accoda")) {
            FileDaOrdi::AttesaRiprovaMs = 0;
            const int n = arg[4].toInt();
            for (int i = 0; i < n; ++i) {
                const QByteArray riga =
                    FileDaOrdi::Voce(QStringLiteral("T%1-%2").arg(arg[3]).arg(i), QStringLiteral("Voce di prova"));
                const auto esito = FileDaOrdi::Accoda(arg[2], riga, [] {
                    QThread::yieldCurrentThread();
                    return true;
                });
                if (esito != FileDaOrdi::Esito::Scritto)
                    return 3;
            }
            return 0;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fputs("vendulini-daordi blocca <file> | accoda <file> <till> <entries>\n", stderr);
    return 1;
}
