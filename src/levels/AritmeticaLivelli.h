#pragma once
// The arithmetic of one level row (a size and colour of a line): amount, quantity and unit price
// following one another through the line's total discount. Computed on the decimal value of the
// inputs and rounded once; every divisor is tested first. A total discount of 100 keeps the unit
// price: the row follows from it (discounted price 0, amount 0), it is never worked back from an
// amount.
namespace AritmeticaLivelli {

// The unit price less the total discount (percent), rounded to the currency's managed decimals.
double UnitarioScontato(double pdUnitario, double pdSconto, int piDecimali);
// Quantity × discounted unit price, rounded to the shown decimals.
double Importo(double pdQta, double pdUnitScont, int piDecimali);
// The quantity an amount buys at the discounted unit price, rounded to the quantity decimals;
// false (nothing to compute) when either is 0.
bool QtaDaImporto(double pdImporto, double pdUnitScont, int piDecimaliQta, double &pdQta);
// The unit price before the discount that gives the amount for the quantity, at 8 decimals;
// false when the quantity is 0 or the discount is 100 (the unit price then stays).
bool UnitarioDaImporto(double pdImporto, double pdQta, double pdSconto, double &pdUnitario);

} // namespace AritmeticaLivelli
