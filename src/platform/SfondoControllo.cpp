#include "platform/SfondoControllo.h"

#include "platform/ColoreBGR.h"

#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace SfondoControllo {

namespace {
const char *const kProprieta = "BackColor";
}

long Leggi(const QWidget *controllo)
{
    if (!controllo)
        return 0;
    const QVariant v = controllo->property(kProprieta);
    if (v.isValid())
        return static_cast<long>(v.toLongLong());
    const QPalette::ColorRole ruolo = controllo->backgroundRole();
    if (controllo->testAttribute(Qt::WA_SetPalette) && controllo->palette().isBrushSet(QPalette::Active, ruolo))
        return ColoreBGR::daColore(controllo->palette().color(QPalette::Active, ruolo));
    return ruolo == QPalette::Base ? ColoreBGR::SistemaSfondoFinestra : ColoreBGR::SistemaSfondoPulsante;
}

void Imposta(QWidget *controllo, long colore)
{
    if (!controllo)
        return;
    const QColor c = ColoreBGR::aColore(colore);
    const QPalette::ColorRole ruolo = controllo->backgroundRole();
    // Already in that colour (the usual case: every leave sets the normal colour again): a new
    // palette would only make the control work it out again.
    const QVariant attuale = controllo->property(kProprieta);
    if (attuale.isValid() && attuale.toLongLong() == qlonglong(colore) && controllo->testAttribute(Qt::WA_SetPalette)
        && (controllo->isWindow() || controllo->autoFillBackground())) {
        const QPalette &ora = controllo->palette();
        if (ora.isBrushSet(QPalette::Active, ruolo) && ora.isBrushSet(QPalette::Inactive, ruolo)
            && ora.color(QPalette::Active, ruolo) == c && ora.color(QPalette::Inactive, ruolo) == c)
            return;
    }
    controllo->setProperty(kProprieta, qlonglong(colore));
    QPalette p = controllo->palette();
    p.setColor(QPalette::Active, ruolo, c);
    p.setColor(QPalette::Inactive, ruolo, c);
    controllo->setPalette(p);
    if (!controllo->isWindow())
        controllo->setAutoFillBackground(true);
}

} // namespace SfondoControllo
