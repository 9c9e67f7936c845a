// Stand-in for the fiscal register's links: takes the command files as the real links do and
// keeps each one it takes in a journal folder, byte for byte.
//
//   --dromel FILE --giornale DIR [--ritardo MS] [--mai] [--quanti N]
//       the Dromel link: whenever FILE exists it is taken into the journal and removed, MS
//       milliseconds after it was first seen; with --mai it is never taken.
//   FILE [ARGS] --trevalond --giornale DIR [--esito N] [--crash] [--attesa MS]
//       the Trevalond link program, started on the file: journals it, stays MS milliseconds,
//       then ends with status N, or crashes.
//   --tab SENDFOLDER --giornale DIR [--quanti N]
//       a collecting link: takes every "*.sco" of the folders "reg…" of the send folder.
// With --quanti the link ends after taking N files. It prints "pronto" once it is watching.
#include "platform/consegna/FileConsegna.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

QString Valore(const QStringList &arg, const QString &nome, const QString &predefinito = QString())
{
    const qsizetype i = arg.indexOf(nome);
    return i >= 0 && i + 1 < arg.size() ? arg.at(i + 1) : predefinito;
}

// Keeps a copy of the file in the journal under the next free number: written whole under a
// temporary name and then given a name that nothing holds, never through a link.
bool Registra(const QString &file, const QString &giornale)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray byte = f.readAll();
    f.close();
    QDir d(giornale);
    d.mkpath(QStringLiteral("."));
    for (int n = 1; n <= 99999; ++n) {
        const QString nome =
            d.filePath(QStringLiteral("%1-%2").arg(n, 4, 10, QLatin1Char('0')).arg(QFileInfo(file).fileName()));
        if (!FileConsegna::Libero(nome))
            continue;
        const QString temporaneo = FileConsegna::ScriviTemporaneo(nome, byte);
        if (temporaneo.isEmpty())
            return false;
        const FileConsegna::Esito esito = FileConsegna::SpostaSenzaSostituire(temporaneo, nome);
        if (esito == FileConsegna::Esito::Fatto)
            return true;
        QFile::remove(temporaneo);
        if (esito == FileConsegna::Esito::Errore)
            return false;
    }
    return false;
}

void Pronto()
{
    std::fputs("pronto\n", stdout);
    std::fflush(stdout);
}

int Trevalond(const QStringList &arg)
{
    const QString file = arg.value(1);
    if (!Registra(file, Valore(arg, QStringLiteral("--giornale"))))
        return 3;
    const int attesa = Valore(arg, QStringLiteral("--attesa"), QStringLiteral("0")).toInt();
    if (attesa > 0)
        QThread::msleep(static_cast<unsigned long>(attesa));
    if (arg.contains(QStringLiteral("--crash")))
        std::abort();
    return Valore(arg, QStringLiteral("--esito"), QStringLiteral("0")).toInt();
}

const char *const Uso =
    "Uso: vendulini-registratore --tab CARTELLA --giornale CARTELLA [--quanti N]\n"
    "     vendulini-registratore --dromel FILE --giornale CARTELLA [--ritardo MS] [--mai] [--quanti N]\n"
    "     vendulini-registratore FILE [ARGOMENTI] --trevalond --giornale CARTELLA [--esito N] [--crash] [--attesa MS]\n"
    "\n"
    "Fa le veci del collegamento al registratore di cassa: prende i file di comandi che il\n"
    "programma scrive all'emissione di uno vendulino e ne conserva una copia, byte per byte,\n"
    "nella cartella giornale (un file numerato per vendulino).\n"
    "\n"
    "  --tab CARTELLA       raccoglie ogni \"*.sco\" delle cartelle \"reg…\" della cartella di invio\n"
    "                       (RegCassa DirInvia) e lo toglie da lì, come il collegamento a tabulazioni\n"
    "  --dromel FILE        prende FILE ogni volta che esiste e lo toglie, come il collegamento Dromel;\n"
    "                       --ritardo MS lo prende MS millisecondi dopo averlo visto, --mai mai\n"
    "  --trevalond          il programma Trevalond avviato sul file: lo registra, attende --attesa MS\n"
    "                       e finisce con lo stato --esito N (o si interrompe con --crash)\n"
    "  --giornale CARTELLA  dove finiscono le copie dei file presi\n"
    "  --quanti N           finisce dopo aver preso N file\n"
    "  -h, --help           questo aiuto\n"
    "\n"
    "Stampa \"pronto\" quando comincia a sorvegliare. scripts/run lo avvia con --tab sulla\n"
    "cartella registratore del negozio dimostrativo, finché il programma è in esecuzione.\n";

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arg = app.arguments();
    if (arg.contains(QStringLiteral("--help")) || arg.contains(QStringLiteral("-h"))) {
        std::fputs(Uso, stdout);
        return 0;
    }
    if (arg.contains(QStringLiteral("--trevalond")))
        return Trevalond(arg);

    const QString giornale = Valore(arg, QStringLiteral("--giornale"));
    const QString dromel = Valore(arg, QStringLiteral("--dromel"));
    const QString tab = Valore(arg, QStringLiteral("--tab"));
    if (giornale.isEmpty() || dromel.isEmpty() == tab.isEmpty()) {
        std::fputs(Uso, stderr);
        return 2;
    }
    const int ritardo = Valore(arg, QStringLiteral("--ritardo"), QStringLiteral("0")).toInt();
    const bool mai = arg.contains(QStringLiteral("--mai"));
    const int quanti = Valore(arg, QStringLiteral("--quanti"), QStringLiteral("0")).toInt();
    int presi = 0;
    QHash<QString, qint64> vistoIl; // when each waiting file was first seen
    QElapsedTimer orologio;
    orologio.start();

    const auto prendi = [&](const QString &file) {
        if (mai)
            return;
        const auto it = vistoIl.constFind(file);
        if (it == vistoIl.constEnd()) {
            vistoIl.insert(file, orologio.elapsed());
            if (ritardo > 0)
                return;
        } else if (orologio.elapsed() - it.value() < ritardo) {
            return;
        }
        if (!Registra(file, giornale) || !QFile::remove(file))
            return;
        vistoIl.remove(file);
        if (quanti > 0 && ++presi >= quanti)
            QCoreApplication::exit(0);
    };

    QTimer controllo;
    QObject::connect(&controllo, &QTimer::timeout, [&] {
        if (!dromel.isEmpty()) {
            if (QFileInfo::exists(dromel))
                prendi(dromel);
            return;
        }
        const QDir invio(tab);
        for (const QString &reg : invio.entryList({QStringLiteral("reg*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QDir cartella(invio.filePath(reg));
            for (const QString &f : cartella.entryList({QStringLiteral("*.sco")}, QDir::Files))
                prendi(cartella.filePath(f));
        }
    });
    controllo.start(10);
    Pronto();
    return app.exec();
}
