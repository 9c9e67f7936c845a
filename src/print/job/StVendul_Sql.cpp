// The customer and lines queries of the print job.
#include "print/job/StVendul.h"

#include "common/QorendaUtil.h"
#include "platform/testo/FunzGen.h"
#include "pricing/QorendaUtil.h"

void StVendul::SqlCliente(QString &psSql)
{
    QString gruppo, mastro, conto;
    QorendaUtil::SpezzaConto(osClie, gruppo, mastro, conto);
    const int aperte = QorendaUtil::BilancioParentesi(msTabFromDec);
    psSql = QStringLiteral("SELECT PianoConti.*") + msCampiStAggDec + QStringLiteral(" FROM ") +
            QString(aperte > 0 ? aperte : 0, u'(') + QStringLiteral("PianoConti ") + msTabFromDec +
            QStringLiteral(" Where Gruppo = ") + FunzGen::LetteraleSql(gruppo) + QStringLiteral(" And Mastro = ") +
            FunzGen::LetteraleSql(mastro) + QStringLiteral(" And Conto = ") + FunzGen::LetteraleSql(conto);
}

void StVendul::SqlDettaglio(QString &psSql)
{
    psSql = QStringLiteral("SELECT ") + msTabDett + QStringLiteral(".* FROM ") + msTabDett + QStringLiteral(" WHERE ") +
            msTabDett + QStringLiteral(".Utente = ") + FunzGen::LetteraleSql(msUtente) + QStringLiteral(" ORDER BY ") +
            msTabDett + QStringLiteral(".RigDet");
}
