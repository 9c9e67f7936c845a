#pragma once
// Files handed to outside programs (register links, reader files): written whole under a
// temporary name that no link takes, then given their final name in one step, so a link never
// reads half a file; and a move onto a name that never replaces what is already there.
#include <QByteArray>
#include <QString>

namespace FileConsegna {

// The temporary name of a file that is written for nome: beside it, with a suffix no link
// collects ("*.sco" links included).
QString NomeTemporaneo(const QString &nome);

// Writes the bytes into the file, created or truncated, and flushes them to the disk. On any
// failure the file is removed and the answer is false, with the system's reason in *errore.
bool ScriviIntero(const QString &percorso, const QByteArray &contenuto, QString *errore = nullptr);

enum class Esito { Fatto, Occupato, Errore };

// Moves da onto a only while no file named a exists; a name that another process takes at the
// same moment answers Occupato and da is left as it was. Across file systems the bytes are first
// copied to a temporary name beside a. Errore leaves da where it was, with the reason in *errore.
Esito SpostaSenzaSostituire(const QString &da, const QString &a, QString *errore = nullptr);

// Renames da onto a, replacing a file of that name in one step (same file system only).
bool RinominaSostituendo(const QString &da, const QString &a, QString *errore = nullptr);

} // namespace FileConsegna
