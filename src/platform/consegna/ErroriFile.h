#pragma once
// What a failure of a file or folder means, told one way for every file the program uses: from
// the system's number (errno) come the run-time error number, the reason in Italian words and
// what to do about it. The system's own text goes only to the error output.
#include "platform/errori/ErroreRT.h"

#include <QString>

namespace ErroriFile {

// Where the files lie, as the person who must act is told of it.
struct Luogo {
    QString cartella;     // "La cartella del registratore"
    QString file;         // "Il file per il registratore"
    QString impostazione; // the setting that names the place ("DirInvia della sezione [RegCassa]"), read at
                          // the start: a correction counts once the program is opened again; empty when none
    QString ripetere;     // what to do again once the place is mended ("ripetere l'emissione")
    QString rifare;       // the same after the program was opened again ("rifare lo vendulino")
};

// What was being done with the file.
enum class Azione { Scrivere, Leggere, Cancellare };

// The run-time error number: 76 a path that leads nowhere, 75 a name that cannot be used (no
// permission, a link, a folder or something else than a file under it), 58 a name already held,
// 61 a full disk, 7 no memory, 57 any other failure of the disk or the system.
long Numero(int numero);

// The reason in Italian words; "errore di sistema numero N" for one the program does not know.
QString Motivo(int numero);

// What to do, on the place's own terms, one sentence.
QString Consiglio(int numero, const Luogo &luogo, Azione azione = Azione::Scrivere);

// The folder cannot be used: "<cartella> <path> non si può usare: <motivo>", a line break and
// the advice. motivo empty: the reason of the number.
ErroreRT DellaCartella(const QString &cartella, int numero, const Luogo &luogo, const QString &motivo = QString());

// A file that could not be looked at, made, written, moved, read or removed: its folder's error
// when a look at the folder (or, but for a reading, the failure itself: no permission) shows the
// folder is the reason, else "<file> <path> non si può scrivere: <motivo>" ("leggere",
// "cancellare"), a line break and the advice. 0 counts as EIO.
ErroreRT DelFile(const QString &file, int numero, const Luogo &luogo, Azione azione = Azione::Scrivere);

} // namespace ErroriFile
