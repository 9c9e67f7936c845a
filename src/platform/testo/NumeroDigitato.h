#pragma once
// The one reading of a number a cashier types, for every numeric field of every window: what
// the field shows, what the amounts are computed from, what is stored and what goes to the
// register are the number this gives, or the text is refused. (Numbers of settings and of
// outside files have readers of their own: LeggiNumeroOpzione below, and the reader file's.)
//
// The rule, for a field of d decimals:
// - an optional sign, digits, at most one "," (the decimal separator) and "." as written;
// - without ",", a single "." followed by no more than d digits is the decimal point, as the
//   keypad gives it ("1.5", "12.50"); otherwise "." groups thousands as Italian writing does,
//   and must then group correctly ("1.500" is 1500, "1.234,5" is 1234,5, "1..5" is refused);
// - no blanks inside, no letters, no exponents ("1e5" is refused);
// - the value is rounded to the field's d decimals (halves away from zero), once, here: "1,005"
//   in a field of two decimals is 1,01, and nothing is ever computed from its third digit.
// A field without a fixed count of decimals (d < 0) keeps every digit typed; a single "."
// followed by exactly three digits then groups thousands ("1.234" is 1234), as the program's
// texts write them.
#include "platform/testo/Decimale.h"

#include <QString>
#include <optional>

namespace NumeroDigitato {

// The message of a typed text that is no number.
inline QString MessaggioNonValido() { return QStringLiteral("Campo numerico: valore non valido"); }
// The same naming the field: campo is the caption the window shows beside it.
inline QString MessaggioNonValido(const QString &campo)
{
    return campo.isEmpty() ? MessaggioNonValido() : QStringLiteral("Campo numerico %1: valore non valido").arg(campo);
}
// The message of a number with more whole digits than the field stores or shows; campo is the
// caption the window shows beside it.
inline QString MessaggioCifreIntere(const QString &campo, int intere)
{
    return QStringLiteral("Il campo %1 ammette al massimo %2 cifre intere").arg(campo).arg(intere);
}
// The message of a quantity below zero, refused where it is typed.
inline QString MessaggioQuantitaNegativa() { return QStringLiteral("Quantità negativa: valore non valido"); }

// The number a typed text stands for, rounded to the decimals; nullopt for an empty text and
// for one that is no number by the rule above.
std::optional<Decimale> Leggi(const QString &testo, int decimali);

// The same as a double (the value rounded as above, read at its 15 significant digits).
std::optional<double> LeggiDoppio(const QString &testo, int decimali);

// A whole number typed (a register number, a year): the rule above with no decimals, exactly,
// neither rounded nor held to a range (the caller checks its own); nullopt when the text is no
// whole number or no 64-bit integer holds it.
std::optional<qint64> LeggiIntero(const QString &testo);

// A whole number typed in a field that holds minimo to massimo: 0 for a text that is none
// ("2.5", "1e5") or beyond the range, never a number rounded or held to a range the cashier
// did not type.
qint64 InteroNelCampo(const QString &testo, qint64 minimo, qint64 massimo);

// The digits before the decimal point of the value (0 for a value below one).
int CifreIntere(const Decimale &valore);

// A number a field of cifre digits in all (0: no limit), decimali of them decimals, takes: the
// reading above, nullopt also for a number with more whole digits than the field stores.
std::optional<Decimale> LeggiNelCampo(const QString &testo, int decimali, int cifre);
// What such a field counts for in the amounts and totals worked out from it: its number, 0 for
// an empty field and for a text it refuses (a refused text computes nothing).
double ValoreNelCampo(const QString &testo, int decimali, int cifre);

// A number written in a setting (an ini option such as the default quantity): "," or "." is
// its decimal separator, no grouping, no exponent; nullopt when the text is none.
std::optional<double> LeggiNumeroOpzione(const QString &testo);

} // namespace NumeroDigitato
