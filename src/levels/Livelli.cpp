#include "levels/Livelli.h"

#include "common/Globali.h"
#include "platform/testo/FunzGen.h"

namespace Livelli {

QString Marcatore() { return QStringLiteral("~\u00e7~"); }

bool ArticoloConLivelli(const QString &gruppo1, const QString &gruppo2)
{
    return gsGesTaglie.trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0 &&
           (!FunzGen::Vuoto(gruppo1) || !FunzGen::Vuoto(gruppo2));
}

int RegolaPrezzo(const QVariant &flagLivLis) { return FunzGen::AIntero(flagLivLis); }

} // namespace Livelli
