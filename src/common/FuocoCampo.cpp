#include "common/FuocoCampo.h"

#include "common/frmMsgCom.h"
#include "platform/finestre/Controlli.h"

#include <QFocusEvent>
#include <QWidget>

namespace FuocoCampo {

void Smista(QObject *oggetto, QEvent *evento, const std::function<void(int)> &entrata,
            const std::function<void(int)> &uscita)
{
    const QEvent::Type tipo = evento->type();
    if (tipo != QEvent::FocusIn && tipo != QEvent::FocusOut)
        return;
    const auto ragione = static_cast<QFocusEvent *>(evento)->reason();
    if (ragione == Qt::ActiveWindowFocusReason || ragione == Qt::PopupFocusReason)
        return;
    auto *c = qobject_cast<QWidget *>(oggetto);
    const std::optional<int> indice = c ? Controlli::Indice(c) : std::nullopt;
    if (!indice || c->objectName().compare(QLatin1String("txt"), Qt::CaseInsensitive) != 0)
        return;
    const int i = *indice;
    if (tipo == QEvent::FocusIn)
        frmMsgCom::Protetto([&] { entrata(i); });
    else
        frmMsgCom::Protetto([&] { uscita(i); });
}

} // namespace FuocoCampo
