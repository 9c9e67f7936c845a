#pragma once
// The six functions a receipt template may call (names without regard to case): Media, Giorno,
// Lire2Euro, Euro2Lire, QtaInLett and CalcSconto. Arguments come as the evaluator passes them:
// one value, or a list from 0 whose missing elements are invalid variants; amounts are taken as
// currency values (four decimals) before use.
#include <QString>
#include <QVariant>

namespace FunzioniModello {

// True for one of the six names.
bool Definita(const QString &nome);

// Computes the function into ritorno. A failure sets err to its number and des to "Errore "
// and its description, and leaves ritorno as it was; a name that is not one of the six changes
// nothing. On success err and des are left as they came.
void Calcola(const QString &nome, const QVariant &param, QVariant &ritorno, long &err, QString &des);

// "Domenica" … "Sabato" for the date's weekday.
QString NomeGiorno(const QDate &data);

} // namespace FunzioniModello
