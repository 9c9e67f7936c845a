/*
 * Settles which sign a line's quantities must have and reads the level and price rule settings.
 * SegnoRiga gets the sign from the database as 1 or -1, the form in which MotivoSegno and
 * QtaDefConSegno take it to check a quantity or to sign a default one.
 */
#include "levels/Livelli.h"

#include "common/Globali.h"
#include "platform/dati/GestDb.h"
#include "platform/testo/FunzGen.h"
#include "platform/testo/NumeroDigitato.h"

#include <QSqlQuery>

namespace Livelli {

QString Marcatore() { return QStringLiteral("~\u00e7~"); }

bool ArticoloConLivelli(const QString &gruppo1, const QString &gruppo2)
{
    return gsGesTaglie.trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0 &&
           (!FunzGen::Vuoto(gruppo1) || !FunzGen::Vuoto(gruppo2));
}

int RegolaPrezzo(const QVariant &flagLivLis) { return FunzGen::AIntero(flagLivLis); }

int SegnoRiga(const QString &utente, qlonglong rigLiv)
{
    const QVariantList chiave{utente, rigLiv};
    {
        // Rows of both signs (stored before the rule held) go by their sum.
        QSqlQuery q = goDbase->Interroga(gsNomeDb,
                                         QStringLiteral("SELECT SUM(Qta) FROM ") + gsTabLiv +
                                             QStringLiteral(" WHERE Utente = ? AND RigLiv = ?"),
                                         chiave);
        // SUM returns a row even when nothing matches, holding NULL, hence the null test. No rows
        // or a sum of 0 falls through to the line's own quantity; 5 and -2 sum to 3 and give 1.
        if (q.next() && !q.value(0).isNull() && q.value(0).toDouble() != 0)
            return q.value(0).toDouble() < 0 ? -1 : 1;
    }
    QSqlQuery q = goDbase->Interroga(
        gsNomeDb, QStringLiteral("SELECT Qta FROM VenduliniDett WHERE Utente = ? AND RigLiv = ?"), chiave);
    // A missing line or a quantity of 0 counts as positive.
    return q.next() && q.value(0).toDouble() < 0 ? -1 : 1;
}

QString MotivoSegno(double qta, int segnoRiga)
{
    if (segnoRiga < 0 && qta > 0)
        return QStringLiteral("Quantità positiva in una riga di reso: valore non valido");
    if (segnoRiga >= 0 && qta < 0)
        return NumeroDigitato::MessaggioQuantitaNegativa();
    return {};
}

QString QtaDefConSegno(const QString &qtaDef, int segnoRiga)
{
    // A default that is no positive number is given as it is.
    if (segnoRiga >= 0 || FunzGen::ANumero(qtaDef) <= 0)
        return qtaDef;
    return u'-' + qtaDef.trimmed();
}

} // namespace Livelli
