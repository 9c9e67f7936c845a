#pragma once
// Names of the PDF files the prints write by themselves: the values that fill a name pattern,
// the clock they read, and the name made safe in its folder.
//
// A value put into a name loses "/", "\", ":", "*", "?", """, "<", ">", "|" and control
// characters, so that no value can leave the folder or make a name a file system refuses. A
// name already taken gets "_2", "_3" … before its extension, so prints a minute apart never
// write over each other.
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
// The folder and the file name joined: "\" after a Windows-form folder, "/" after any other,
// none when the folder already ends with it or is empty. The name loses every character a
// file name may not hold, so the file stays in the folder.
QString Unisci(const QString &cartella, const QString &nome);
// The path itself when no file has it, else the first of "name_2.ext", "name_3.ext" … that is
// free (at most 9999 tries; the last one tried when all are taken).
QString Libero(const QString &percorso);

} // namespace NomePdf
