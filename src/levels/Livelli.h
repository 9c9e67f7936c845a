#pragma once
// The rules every part of the program applies to the level rows (sizes and colours) of a line.
#include <QString>
#include <QVariant>

namespace Livelli {

// The empty-level marker that stands in Livello2 for a missing second level.
QString Marcatore();
// True when the article has levels: level management is on (gsGesTaglie "S", any case) and at
// least one of its two level groups is not empty.
bool ArticoloConLivelli(const QString &gruppo1, const QString &gruppo2);
// The price rule across the level rows of a line (Articoli.FlagLivLis): empty counts as 0.
int RegolaPrezzo(const QVariant &flagLivLis);

// The sign every level row of a line shares: -1 for a return, 1 for a sale. The line's stored
// level rows decide (their quantities summed below zero make it a return); a line without rows
// yet takes the
// sign of its own stored quantity (and so does a line whose rows sum to 0). Database errors reach the caller.
int SegnoRiga(const QString &utente, qlonglong rigLiv);
// A quantity of a row that does not share its line's sign: the reason it is refused with, where
// it is typed; empty when the quantity is of the line's sign, or 0.
QString MotivoSegno(double qta, int segnoRiga);
// The default quantity of a new row (the personal option, as text) with the line's sign.
QString QtaDefConSegno(const QString &qtaDef, int segnoRiga);

} // namespace Livelli
