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

} // namespace Livelli
