#pragma once
// Names of the PDF files the prints write by themselves: the values that fill a name pattern,
// the clock they read, and the name made safe in its folder.
//
// A value put into a name loses "/", "\", ":", "*", "?", """, "<", ">", "|" and control
// characters, so that no value can leave the folder or make a name a file system refuses; a
// made name or folder never starts with a dot. A name already taken gets "_2", "_3" … before
// its extension, so prints a minute apart never write over each other; a link under a name,
// even one that leads nowhere, takes it.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <functional>

namespace NomePdf {

// The present date and time as the names read it; a caller may set another clock (nullptr
// restores the system's).
QDateTime Adesso();
void OrologioSet(std::function<QDateTime()> orologio);

// The date and time forms of the placeholders: "ddmmyyyy", "yyyymmdd", "dd mmmm yyyy" and
// "dd mmm yyyy" (month names in Italian, whatever the machine's language), and "hhnn".
QString Data(const QDate &data);
QString DataRov(const QDate &data);
QString DataLong(const QDate &data);
QString DataAbb(const QDate &data);
QString Ora(const QTime &ora);

// The value without the characters a file name may not hold.
QString Pulisci(const QString &valore);
// The placeholder replaced in the text by the cleaned value (every occurrence, case ignored).
QString Sostituisci(const QString &testo, const QString &segnaposto, const QString &valore);

// A Windows-form folder ("C:…", "\\server…") as the settings of the suite write it.
bool CartellaWindows(const QString &cartella);

// The name of a file a print makes, whatever the values put into it: cleaned as above and
// without leading dots (never hidden, never "." or ".."). A name with nothing of its own
// (empty, or only dots and blanks before ".pdf") gives the default name, cleaned the same way;
// "Stampa.pdf" when that too has nothing.
inline const QString NomeRiserva = QStringLiteral("Stampa.pdf");
QString NomeFile(const QString &nome, const QString &predefinito = QString());
// The folder and the file name (NomeFile) joined: "\" after a Windows-form folder, "/" after
// any other, none when the folder already ends with a separator or is empty.
QString Unisci(const QString &cartella, const QString &nome, const QString &predefinito = QString());
// Whether the path lies inside the folder (below it, not the folder itself), with links, "."
// and ".." resolved as the file system does (the parts that do not exist yet as written); a
// Windows-form path is judged by its text only. An empty folder is the current one.
bool Dentro(const QString &cartella, const QString &percorso);
// The path a name pattern gives: valori puts the values into one part of it (a folder or the
// name). The pattern's own folder is its folder up to the first part holding a placeholder;
// a folder part a value makes loses its leading dots and, left empty, goes whole. Control
// characters go; a pattern not of the Windows form takes "\\" as "/". When the
// path still leads out of the pattern's own folder (a link found there, the pattern's own
// ".." after a made part), the default name in that folder is taken. Then Libero.
QString Risolvi(const QString &modello, const std::function<QString(const QString &)> &valori,
                const QString &predefinito);
// The path itself when nothing holds it (no file, folder or link, a link that leads nowhere
// included), else the first of "name_2.ext", "name_3.ext" … that is free (at most 9999 tries;
// the last one tried when all are taken).
QString Libero(const QString &percorso);

} // namespace NomePdf
