#pragma once
// The suppliers' articles-to-order lists: plain text files in a shared folder that several tills
// append to. An entry is one line written in one go to the file opened for appending, under an
// exclusive lock taken without waiting, so that the lines of different tills follow one another
// whole. The lock keeps out other tills' appends only: readers, and a person holding the list
// open in an editor, are not kept out (nor do they keep a till out).
#include "platform/consegna/ErroriFile.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace FileDaOrdi {

// The file of a supplier whose name is empty.
inline const QString FileAltri = QStringLiteral("Altri.doc");

// Silent retries of a busy file before the cashier is asked, and the wait before each of them
// (milliseconds; the event loop runs meanwhile, holding back the user's input; a test shortens it).
constexpr int RiproveSilenziose = 5;
inline int AttesaRiprovaMs = 1000;

// Where the lists lie, as a failure there is told: their folder and the setting that names it.
ErroriFile::Luogo Luogo();

// The path of a supplier's list: its name ("Altri.doc" when empty) inside the folder, which the
// name cannot leave.
QString Percorso(const QString &cartella, const QString &nome);

// An entry line in Windows-1252 with CR LF: the code left-aligned in 20 (a longer code whole),
// " - ", the description left-aligned in 30 (cut at 30), " - "; with a quantity, the quantity
// formatted "#,###.^^" right-aligned in 10 (a longer one whole), " - " and the note. Every
// control character of code, description and note (CR, LF, NUL …) is written as a blank.
QByteArray Voce(const QString &articolo, const QString &descrizione, std::optional<double> qta = std::nullopt,
                const QString &nota = QString());

// The quantity as an entry writes it: two decimals, thousands grouped ("1.500,00").
QString TestoQta(double qta);
// Whether that text fits the quantity's column (10 characters): a quantity that does not is
// refused where it is typed, never written past its column.
bool QtaNellaColonna(double qta);
// The most whole digits a quantity of that sign takes in its column: 6, 5 below zero.
int CifreIntereQta(bool negativa);

// A list opened for appending (created when missing) and locked against other tills' appends;
// the lock goes with the object. Busy() when another holder has the lock (the file is then not
// held); other failures raise ErroreRT, told as ErroriFile tells a file's failure.
class FileBloccato {
public:
    explicit FileBloccato(const QString &percorso);
    ~FileBloccato();
    FileBloccato(const FileBloccato &) = delete;
    FileBloccato &operator=(const FileBloccato &) = delete;

    bool Occupato() const { return mFd < 0; }
    // The bytes in one write at the end of the file; a failure raises ErroreRT.
    void Scrivi(const QByteArray &byte);

private:
    QString mPercorso;
    int mFd = -1;
};

enum class Esito { Scritto, Rinunciato };

// Appends the line to the file. A busy file is tried again RiproveSilenziose times, each after
// AttesaRiprovaMs; from then on chiediRiprova is asked before every further try (true tries
// again, false gives the entry up). attese, when given, counts the silent waits made. Any other
// failure raises ErroreRT (nothing written).
Esito Accoda(const QString &percorso, const QByteArray &riga, const std::function<bool()> &chiediRiprova,
             int *attese = nullptr);

} // namespace FileDaOrdi
