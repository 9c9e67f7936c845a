#pragma once
// The command line of the suite's programs: help that needs no window system (it is looked for
// before any application object exists) and usage texts in Italian, headings included.
#include <QCommandLineOption>
#include <QList>
#include <QString>

namespace RigaComando {

// True when the arguments ask for help ("-h", "--help", "-?"), before any "--".
bool ChiedeAiuto(int argc, char **argv);
// "Uso:" with the given lines, the description, then "Opzioni:" with each option and its text.
QString TestoAiuto(const QStringList &righeUso, const QString &descrizione, const QList<QCommandLineOption> &opzioni);
// Writes the text and a final newline to standard output (aiuto) or standard error.
void Scrivi(const QString &testo, bool suUscita);

} // namespace RigaComando
