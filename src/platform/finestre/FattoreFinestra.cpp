/*
 * Multiplies a window's fonts by the factor another window carries as a property; a second Come on
 * the same window would scale it again.
 */
#include "platform/finestre/FattoreFinestra.h"

#include <QVariant>
#include <QWidget>
#include <cmath>

namespace FattoreFinestra {

double Di(const QWidget *w)
{
    const QWidget *f = w ? w->window() : nullptr;
    const double fattore = f ? f->property("odRisVidVal").toDouble() : 0;
    // A missing property reads as 0 and gives 1.
    return fattore > 0 && std::isfinite(fattore) ? fattore : 1;
}

QFont Scalato(QFont f, double fattore)
{
    if (fattore <= 0 || fattore == 1)
        return f;
    // The size is kept in its own unit, since the other reads -1: 11 pixels at 1.5 give 16.5,
    // rounded to 17.
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * fattore);
    else if (f.pixelSize() > 0)
        f.setPixelSize(std::max(1, int(std::lround(f.pixelSize() * fattore))));
    return f;
}

void Come(QWidget *finestra, const QWidget *sopra)
{
    const double fattore = Di(sopra);
    if (!finestra || fattore == 1)
        return;
    // The controls with a font of their own first: the window's own font reaches the others.
    for (QWidget *c : finestra->findChildren<QWidget *>())
        if (c->testAttribute(Qt::WA_SetFont))
            c->setFont(Scalato(c->font(), fattore));
    finestra->setFont(Scalato(finestra->font(), fattore));
}

} // namespace FattoreFinestra
