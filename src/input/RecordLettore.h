#pragma once
// A barcode reader's file as the lines window reads it: the file divided into records, a record
// divided into fields by its layout (fixed columns, a separator, or fields in double quotes) and
// the values a line is made of taken from it. No window here: the lines window and the fuzz
// target share it. A record is divided and checked whole before anything of it is used.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace RecordLettore {

enum class Modo { Fisso, Separato, Apici };

// How a record is divided: the layout's keys that concern the record itself.
struct Tracciato {
    Modo modo = Modo::Fisso;
    QString separatore;
    int codInizio = 0, codLung = 0;
    int qtaInizio = 0, qtaLung = 0;
    int impUniInizio = 0, impUniLung = 0;
    int impTotInizio = 0, impTotLung = 0;
};

// "F" fixed columns, "S" a separator, any other text fields in double quotes (case ignored).
Modo ModoDa(const QString &fissoSep);
// The separator a layout names: a whole number from 1 to 255 is the Windows-1252 character of
// that code, any other text the separator itself.
QString SeparatoreDa(const QString &valore);

// A number as a file writes it: blanks around it, an optional sign, digits and at most one
// decimal separator ("," or "."), no grouping. An empty text is 0; anything else is no number.
std::optional<double> Numero(const QString &testo);

// Mode "F": the lunghezza characters from column inizio (from 1), blanks around them dropped;
// a start of 0 or past the end gives an empty piece. Starts and lengths are never negative here
// (ChiaveNegativa refuses such a layout first).
QString Pezzo(const QString &record, int inizio, int lunghezza);
// Mode "S": field n (from 1) divided by the separator (case ignored); quotes around a field of
// two characters or more dropped; blanks around it dropped. A missing field is empty; an empty
// separator divides nothing (the record is field 1).
QString Campo(const QString &record, int n, const QString &separatore);
// Mode "A": the quoted texts of the record in order (a doubled quote inside stands for one,
// blanks around each dropped); what lies outside quotes is not a field. No value when a quote
// is left open.
std::optional<QStringList> CampiApici(const QString &record);
// Field n (from 1) of a quoted record; empty when it has fewer, or when a quote is left open.
QString CampoApici(const QString &record, int n);

// What the line is made of. No quantity when the layout has none or the record's is empty.
// The amount: 1 the line total, 2 the unit price, 0 none.
struct Valori {
    QString articolo;
    std::optional<double> qta;
    double importo = 0;
    int qualeImporto = 0;
};

// The name of the first start or length key that is negative (lengths only in mode "F"), or an
// empty text.
QString ChiaveNegativa(const Tracciato &t);

// The record's values; no value when the record cannot be read (a number that is no number, a
// quote left open), and then, when perche is given, why in the cashier's words.
std::optional<Valori> Leggi(const QString &record, const Tracciato &t, QString *perche = nullptr);

// A record as a list of records names it: tabs and other control characters as blanks, cut to
// what a line of a box shows (an ellipsis where it was cut).
QString TestoBreve(const QString &record, int larghezza = 40);

// One record of a file, with its line in the file (from 1; empty lines count).
struct Riga {
    int numero = 0;
    QString testo;
};
// The file's records: Windows-1252 text (UTF-8 after a UTF-8 byte-order mark, which is skipped)
// divided at CR LF, CR or LF, empty lines left out.
QVector<Riga> Righe(const QByteArray &contenuto);

} // namespace RecordLettore
