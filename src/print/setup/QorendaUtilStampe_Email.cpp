#include "print/setup/QorendaUtilStampe_Email.h"

#include "platform/menu/MenuClient.h"

namespace QorendaUtilStampe {

QVariant LeggiParEmail(const QString &psChiave)
{
    return goMenuClient ? goMenuClient->LeggiPar(psChiave, QString()) : QVariant(QString());
}

void InviaEmail(const QString &psIndirizzo) { Q_UNUSED(psIndirizzo); }

bool ChiediDatiEmail(bool pbInvia, bool pbOpzSta)
{
    Q_UNUSED(pbInvia);
    Q_UNUSED(pbOpzSta);
    return false;
}

} // namespace QorendaUtilStampe
