#include "platform/SfondoControllo.h"

#include "platform/ColoreBGR.h"

#include <QHash>
#include <QPalette>
#include <QWidget>

namespace SfondoControllo {

namespace {

// The colour numbers set, by control: read at every check of a field (several times per field
// and keystroke), so kept where a look-up is a hash probe rather than a search of the control's
// properties by name. A control leaves the table when it is destroyed; the table itself is
// never destroyed, so that a control outliving the program's statics still finds it.
QHash<const QObject *, long> &Colori()
{
    static auto *colori = new QHash<const QObject *, long>;
    return *colori;
}

} // namespace

long Leggi(const QWidget *controllo)
{
    if (!controllo)
        return 0;
    const QHash<const QObject *, long> &colori = Colori();
    const auto it = colori.constFind(controllo);
    if (it != colori.cend())
        return it.value();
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
    QHash<const QObject *, long> &colori = Colori();
    const auto it = colori.find(controllo);
    // Already in that colour (the usual case: every leave sets the normal colour again): a new
    // palette would only make the control work it out again.
    if (it != colori.end() && it.value() == colore && controllo->testAttribute(Qt::WA_SetPalette)
        && (controllo->isWindow() || controllo->autoFillBackground())) {
        const QPalette &ora = controllo->palette();
        if (ora.isBrushSet(QPalette::Active, ruolo) && ora.isBrushSet(QPalette::Inactive, ruolo)
            && ora.color(QPalette::Active, ruolo) == c && ora.color(QPalette::Inactive, ruolo) == c)
            return;
    }
    if (it == colori.end()) {
        colori.insert(controllo, colore);
        QObject::connect(controllo, &QObject::destroyed, [](QObject *o) { Colori().remove(o); });
    } else {
        it.value() = colore;
    }
    QPalette p = controllo->palette();
    p.setColor(QPalette::Active, ruolo, c);
    p.setColor(QPalette::Inactive, ruolo, c);
    controllo->setPalette(p);
    if (!controllo->isWindow())
        controllo->setAutoFillBackground(true);
}

} // namespace SfondoControllo
