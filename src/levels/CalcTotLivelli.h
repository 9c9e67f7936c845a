#pragma once
// Rewrites the level rows of one line with a price and total discount carried from one of
// them (the level-rows window's propagation, inside its transaction).
#include <QString>
#include <optional>

class QWidget;

namespace mainVendulini {

// psTabella: the level rows table (only gsTabLiv is accepted). psRegola: the article's price
// rule (empty is 0). With rule 1 and the discount unchanged only the rows of psLivello1 are
// visited; rows take pdPrezzo when the rule is 0 or their Livello1 equals psLivello1 exactly
// (letter case counts). Every visited row takes psScontoTot and its discounted price
// (piDecGes decimals) at the percentage the control pPercentuale shows; a row whose quantity
// is not 0 also its amount (piDecimali) and Lire and Euro values. Without pdPrezzo every row
// keeps its own price. A row whose price and discount string stay as stored is left as stored
// (its amount as typed). Database errors reach the caller.
void CalcTotLivelli(const QString &psTabella, const QString &psUtente, long plRigLiv, const QString &psRegola,
                    bool pbScontoVariato, const QString &psLivello1, std::optional<double> pdPrezzo, const QString &psScontoTot,
                    const QWidget *pPercentuale, int piDecimali, const QString &psCambio, const QString &psMonOper,
                    const QString &psMoneta, int piDecGes);

} // namespace mainVendulini
