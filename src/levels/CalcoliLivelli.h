#pragma once
// The arithmetic both level editors apply to a level row: the discounted unit price and the
// amount from the unit price, the unit price from the amount, a quantity from an amount, and
// the row's Lire and Euro values. Every step works on the decimal value of the numbers as
// shown and rounds once; nothing divides by a zero quantity or price.
#include <QString>
#include <optional>

namespace CalcoliLivelli {

// A number as the level fields show it: mask "#,###", the decimals given (none below 0).
QString Formato(double valore, int decimali);

// What a recalculation gives back; a value left empty is left as it stands.
struct Riga {
    std::optional<double> prezzo;   // unit price before the discount
    std::optional<double> scontato; // discounted unit price
    std::optional<double> totale;   // amount
    std::optional<double> qta;      // quantity
};

// The discounted unit price of a price at an equivalent percentage (8 decimals, unrounded to
// the price's own).
double UnitScont(double prezzo, double percSconto);

// From the unit price: the discounted price rounded to decGes; with a quantity the amount is
// that rounded price times it (decMon); without one, a quantity is derived from an amount
// (decQta) when both the amount and the discounted price are not 0.
Riga DaUnitario(double prezzo, double percSconto, double qta, double totale, int decGes, int decMon, int decQta);

// From the amount: with a quantity the discounted price is amount / quantity (decGes) and the
// unit price the discount taken off it; a discount of 100 % (or more) leaves the unit price
// as it is and gives the row from it (discounted price and amount 0). Without a quantity, one
// is derived (decQta) when the unit price and the discounted price are not 0.
Riga DaTotale(double prezzo, double scontato, double percSconto, double qta, double totale, int decGes, int decQta);

// The amount's Lire and Euro values in the receipt's currency, rate and operator.
void LireEuro(double totale, const QString &cambio, const QString &operatore, const QString &moneta, double &lire,
              double &euro);

} // namespace CalcoliLivelli
