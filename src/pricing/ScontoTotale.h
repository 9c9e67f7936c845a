#pragma once
// The total discount field of a line window and its caption: the discount string checked and
// shown as the single percentage it comes to.
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;

namespace ScontoTotale {

// Shows in etichetta the percentage equivalent to the discount string of campo (rounded to six
// decimals, as the plain text of the number with the decimal comma). A malformed string shows 0,
// reports "Sconto non valido" through messaggio and paints the field in the error colour; a good
// one gives the field the normal colour. True for a good string.
bool Mostra(QLineEdit *campo, QLabel *etichetta, const std::function<void(const QString &)> &messaggio);

} // namespace ScontoTotale
