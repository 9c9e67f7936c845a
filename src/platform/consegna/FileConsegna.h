#pragma once
// Files the program writes: never through a link, never over what is already there.
//
// A file the program makes is created new (no link followed, nothing already under the name
// replaced), and a name that anything holds — a file, a folder, a link, a link that leads
// nowhere — is taken. A file it appends to is opened without following a link. Files handed to
// outside programs (register links, reader files, PDFs) are written whole under a temporary name
// beside the final one and then given their final name in one step, so a link never reads half
// a file; a move onto a name never replaces what is already there, except a plain file the shop
// named for a print to be replaced.
#include <QByteArray>
#include <QString>

#include <sys/types.h>

class QFile;

namespace FileConsegna {

// What a look at a name finds. Free: nothing holds it (also when a folder on its path is
// missing). Held: anything does, a file, a folder, a device or a link, one that leads nowhere
// included. Unknown: the look itself failed (a file where a folder of its path should be, no
// permission to look, a name too long, a disk that does not answer), which tells nothing of the
// name: never taken for a file there. *numero gets the system's number of the failure.
enum class Presenza { Libero, Occupato, Ignoto };
Presenza Guarda(const QString &percorso, int *numero = nullptr);

// Whether nothing at all holds the name (Guarda answers Libero). A name that cannot be looked at
// is not free.
bool Libero(const QString &percorso);

// Why the folder cannot take new files, as far as a look at it tells, in Italian words for the
// cashier ("non esiste", "è un file, non una cartella" …): empty when nothing is seen against it
// (whether it may be written shows in the writing). *numero gets the system's number (ENOTDIR
// for anything there that is not a folder, ENOENT for a link that leads nowhere).
QString CartellaNonUsabile(const QString &cartella, int *numero = nullptr);

// Whether the name holds a plain file itself (not a link to one).
bool FileNormale(const QString &percorso);
// The path itself when it is free, else the first free one of "name_2.ext", "name_3.ext" …
// (at most 9999 tries; the last one tried when all are taken).
QString PrimoLibero(const QString &percorso);

// Reasons in *errore below are Italian words for the person who acts (ErroriFile), never the
// system's own text.

// Creates the file new, open for writing: the descriptor, or -1 with the reason in *errore
// and errno set. It fails on any name already held, never following a link.
int CreaNuovo(const QString &percorso, QString *errore = nullptr, mode_t modo = 0644);
// The same on a QFile, which then owns the descriptor (its fileName() is empty).
bool ApriNuovo(QFile &file, const QString &percorso, QString *errore = nullptr);

// The first temporary name of a file that is written for nome: beside it, with a suffix no link
// collects ("*.sco" links included).
QString NomeTemporaneo(const QString &nome);
// Creates a new temporary file beside nome, open in file: NomeTemporaneo(nome) when that name is
// free, else the first free of the same name followed by 2, 3 … A held name is never written
// through nor removed. The name made, or empty with the reason in *errore.
QString CreaTemporaneo(const QString &nome, QFile &file, QString *errore = nullptr);
// Writes the bytes whole into a new temporary file beside nome (CreaTemporaneo) and flushes them
// to the disk; the name of that file, or empty (nothing left behind) with the reason, and errno
// set.
QString ScriviTemporaneo(const QString &nome, const QByteArray &contenuto, QString *errore = nullptr);

// Writes the bytes into a file created new (CreaNuovo) and flushes them to the disk. On a failure
// after the file was made it is removed; the answer is false, with the reason in *errore.
bool ScriviIntero(const QString &percorso, const QByteArray &contenuto, QString *errore = nullptr);

// Copies da into a, created new (CreaNuovo, with da's permissions); on a failure a is removed.
bool CopiaInNuovo(const QString &da, const QString &a, QString *errore = nullptr);

// Opens a plain file for appending, creating it when missing, never through a link; anything but
// a plain file (a folder, a device, a pipe) is refused. The descriptor, or -1 with the reason
// in *errore and errno set.
int ApriInAggiunta(const QString &percorso, QString *errore = nullptr, mode_t modo = 0666);
bool ApriInAggiunta(QFile &file, const QString &percorso, QString *errore = nullptr);

enum class Esito { Fatto, Occupato, Errore };

// Moves da onto a only while nothing holds the name a (a link included); a name that another
// process takes at the same moment answers Occupato and da is left as it was. Across file
// systems the bytes are first copied to a new temporary name beside a. Errore leaves da where it
// was, with the reason in *errore and errno set.
Esito SpostaSenzaSostituire(const QString &da, const QString &a, QString *errore = nullptr);

// Moves da, beside a (same file system), onto a when nothing holds a or a plain file does, which
// it replaces in one step. A name held by anything else (a link, even one to a plain file, a
// folder, a device) answers Occupato: what is there stays, and so does da.
Esito SostituisciFile(const QString &da, const QString &a, QString *errore = nullptr);

// Renames da onto a, replacing in one step what is under that name (a link itself is replaced,
// never followed); same file system only. A failure leaves the reason in *errore and errno set.
bool RinominaSostituendo(const QString &da, const QString &a, QString *errore = nullptr);

} // namespace FileConsegna
