#include "common/UtilAggNoMov.h"

#include "common/Globali.h"
#include "platform/errori/ErroreRT.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"
#include "platform/dati/RecDat.h"

#include <QRegularExpression>

namespace UtilAggNoMov {

namespace {

// Names reach the statement as they are: only plain identifiers are taken.
void VerificaNome(const QString &nome)
{
    static const QRegularExpression identificatore(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identificatore.match(nome).hasMatch())
        throw ErroreRT(3125, QStringLiteral("'%1' non è un nome valido.").arg(nome), QStringLiteral("UtilAggNoMov"));
}

} // namespace

long ProssimoNumero(short &piAnno, const QString &psTabella, const QString &psCampoNum)
{
    VerificaNome(psTabella);
    VerificaNome(psCampoNum);
    // MAX ignores rows without a number on both engines (a descending sort would put them first
    // on PostgreSQL).
    const QString sql = QStringLiteral("SELECT MAX(") + psCampoNum + QStringLiteral(") AS Ultimo FROM ") + psTabella +
                        QStringLiteral(" WHERE anno = ") + FunzGen::LetteraleSql(int(piAnno), FunzGen::TvIntero);
    RecDat rd;
    const QString h = rd.Apri(goDbase, gsNomeDb, QString(), sql, true, RecDat::Snapshot);
    const long ultimo = rd.Vuoto(h) ? 0 : static_cast<long>(rd.LeggiCampo(h, QStringLiteral("Ultimo"), 0, TipoCampo::Long).toLongLong());
    rd.Chiudi(h);
    return ultimo + 1;
}

} // namespace UtilAggNoMov
