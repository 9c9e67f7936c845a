#pragma once
// What the receipt print hands to the template engine besides the values themselves: the fixed
// names a template may use, the number masks, the text form of a value of each variant type
// (dates dd/mm/yyyy, a date-time with hh:mm:ss, numbers with a decimal comma and no grouping),
// the variant type of a database field and the index of an indexed name.
#include "platform/testo/FunzGen.h"

#include <QChar>
#include <QString>
#include <QVariant>

namespace ValoriStampa {

// Variant type codes given with a value.
constexpr int VbIntero = 2, VbLong = 3, VbSingolo = 4, VbDoppio = 5, VbValuta = 6, VbData = 7, VbTesto = 8,
              VbBooleano = 11, VbDecimale = 14, VbByte = 17, VbGrandeIntero = 20;

// The 22 names defined to the evaluator without being stored anywhere ("NumDoc" among them).
bool NomeFisso(const QString &nome);

// The mask of a number with that count of decimals and decimal digit ("0" always shown, "#"
// only when needed), on the pattern "#,##0".
QString Maschera(int decimali, QChar cifra);
// The count of decimals of a mask with s shown and g kept: 10 × s + (g − s) when g > s, else g.
int DecimaliCombinati(int mostrati, int gestiti);

// A value as text for its type code.
QString Testo(const QVariant &valore, int tipo);
QString TestoValuta(FunzGen::Valuta valore);
QString TestoNumero(double valore);

// The variant type of a database field type (TipoCampo).
int TipoDaCampo(int tipoCampo);

// The number read from two characters of the name starting at a 1-based place; 0 when they
// are missing or no number.
int Indice(const QString &nome, int posizione);

} // namespace ValoriStampa
