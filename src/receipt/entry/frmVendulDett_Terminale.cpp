// The lock of a terminal barred from changing prices.
#include "platform/Controlli.h"
#include "receipt/lines/frmVendulDett.h"

#include <QLabel>
#include <QLineEdit>

void frmVendulDett::DisabCampiTerminale()
{
    for (QWidget *c : findChildren<QWidget *>()) {
        const QWidget *contenitore = c->parentWidget();
        if (!contenitore || contenitore->objectName().compare(QLatin1String("PicDati"), Qt::CaseInsensitive) != 0
            || qobject_cast<QLabel *>(c))
            continue;
        const std::optional<int> indice = Controlli::Indice(c);
        // 23 is the stored twin of the description the cashier types in 26.
        if (qobject_cast<QLineEdit *>(c) && c->objectName().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0
            && indice && (*indice == 20 || *indice == 23 || *indice == 26 || *indice == 30 || *indice == 40))
            continue;
        c->setEnabled(false);
    }
}
