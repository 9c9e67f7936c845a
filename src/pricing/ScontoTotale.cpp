#include "pricing/ScontoTotale.h"

#include "platform/dati/ValoriAvvio.h"
#include "platform/finestre/SfondoControllo.h"
#include "platform/testo/Decimale.h"
#include "pricing/QorendaUtil.h"

#include <QLabel>
#include <QLineEdit>
#include <cmath>

namespace ScontoTotale {

bool Mostra(QLineEdit *campo, QLabel *etichetta, const std::function<void(const QString &)> &messaggio)
{
    bool errore = false;
    const double percentuale = QorendaUtil::CalcScontoComp(campo->text(), &errore, 0, 6);
    // Written out in full: a small percentage never turns into an exponent.
    etichetta->setText(std::isfinite(percentuale)
                           ? QString::fromStdString(Decimale(percentuale).TestoC()).replace(u'.', u',')
                           : QStringLiteral("0"));
    if (errore) {
        // Kept with the colour: the window's line says it again while the field stays refused.
        SfondoControllo::Rifiuta(campo, glColErrore, QStringLiteral("Sconto non valido"));
        messaggio(QStringLiteral("Sconto non valido"));
    } else {
        SfondoControllo::Imposta(campo, glColNormale);
    }
    return !errore;
}

} // namespace ScontoTotale
