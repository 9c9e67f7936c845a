#pragma once
// Picking an e-mail address of any account for an address field: the account search shows the
// account's four addresses as columns; the picked column's address, or the default kind of the
// personal options when no address column was picked, fills the field.
#include <QString>

class QWidget;

namespace QorendaUtilStampe {

// For F2 to F5 (key codes 113 to 116) only: opens the account search (psTipo is the account
// kind handed to it, "x1" for every account) on the window's txt and Lab of piIndex and answers
// the chosen address, which also goes into txt(piIndex) unless pbNonRiempire. piQualeEmail: the
// picked address column, 1 to 4, or 0. Any other key, or nothing picked: an empty answer and the
// field untouched. piShift is not read.
QString ScegliEmail(QWidget *pfForm, int piIndex, int piKeyCode, int piShift, const QString &psTipo,
                    bool pbNonRiempire, int &piQualeEmail);

// The address kind, 1 to 4, that the personal option "EmailPredef" names: a number (limited to
// 0 … 4) or, for 0, one of the names "Principale"/"Pri", "Amministrativo"/"Amm",
// "Commerciale"/"Comm", "Spedizione"/"Sped" (case ignored); anything else is 1.
int TipoEmailPredefinito(const QString &psEmailPredef);

} // namespace QorendaUtilStampe
