/*
 * Finds a help request in the raw arguments, builds the usage text and writes it out. The steps
 * are independent functions without shared state; the first needs nothing but argc and argv.
 */
#include "platform/menu/RigaComando.h"

#include <cstdio>
#include <cstring>

namespace RigaComando {

bool ChiedeAiuto(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i];
        // After "--" the arguments are operands, so a later "-h" is not a request for help.
        if (std::strcmp(a, "--") == 0)
            return false;
        if (std::strcmp(a, "-h") == 0 || std::strcmp(a, "--help") == 0 || std::strcmp(a, "-?") == 0)
            return true;
    }
    return false;
}

QString TestoAiuto(const QStringList &righeUso, const QString &descrizione, const QList<QCommandLineOption> &opzioni)
{
    QString t = QStringLiteral("Uso:\n");
    for (const QString &r : righeUso)
        t += QStringLiteral("  ") + r + u'\n';
    if (!descrizione.isEmpty())
        t += u'\n' + descrizione + u'\n';
    if (opzioni.isEmpty())
        return t;
    QStringList nomi;
    qsizetype larghezza = 0;
    for (const QCommandLineOption &o : opzioni) {
        QStringList forme;
        for (const QString &n : o.names())
            forme << (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
        QString nome = forme.join(QStringLiteral(", "));
        if (!o.valueName().isEmpty())
            nome += QStringLiteral(" <") + o.valueName() + u'>';
        // The first pass finds the widest option, so that the second can line up the descriptions:
        // "-f, --file <nome>" is 17 characters wide and, if widest, puts them 19 columns after the
        // indent.
        larghezza = qMax(larghezza, nome.size());
        nomi << nome;
    }
    t += QStringLiteral("\nOpzioni:\n");
    for (qsizetype i = 0; i < opzioni.size(); ++i)
        t += QStringLiteral("  ") + nomi.at(i).leftJustified(larghezza + 2) + opzioni.at(i).description() + u'\n';
    return t;
}

void Scrivi(const QString &testo, bool suUscita)
{
    FILE *f = suUscita ? stdout : stderr;
    QByteArray b = testo.toLocal8Bit();
    // TestoAiuto already ends its text with a newline; one is added just where it is missing.
    if (!b.endsWith('\n'))
        b += '\n';
    std::fputs(b.constData(), f);
    // Flushed at once, so the text is out even if the process then ends without the normal closing
    // of its streams.
    std::fflush(f);
}

} // namespace RigaComando
