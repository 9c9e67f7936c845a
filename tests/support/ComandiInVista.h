#pragma once
// Whether every command of a window's toolbar can be seen and reached at the window's own size:
// the button of each visible command shown whole (as wide as its caption needs), inside the
// window, covering no other button, and the bar covering no control of the window. The answer
// names what fails, one line each, and is empty when every command is in view.
#include "platform/finestre/BarraComandi.h"

#include <QAction>
#include <QStringList>
#include <QWidget>
#include <string>

namespace ComandiInVista {

inline QStringList Elenco(const QWidget *finestra, const BarraComandi *barra)
{
    QStringList out;
    if (!barra || !barra->isVisibleTo(finestra))
        return {QStringLiteral("barra non mostrata")};
    const QRect area = finestra->rect();
    QList<QPair<QString, QRect>> presi;
    for (QAction *a : barra->actions()) {
        if (!a->isVisible() || a->isSeparator() || a->text().isEmpty())
            continue;
        const QString nome = a->objectName();
        const QWidget *b = barra->widgetForAction(a);
        if (!b || !b->isVisibleTo(finestra)) {
            out << nome + QStringLiteral(" non mostrato");
            continue;
        }
        const QRect r(b->mapTo(finestra, QPoint(0, 0)), b->size());
        if (!area.contains(r))
            out << QStringLiteral("%1 fuori dalla finestra").arg(nome);
        if (b->width() < b->sizeHint().width())
            out << QStringLiteral("%1 largo %2, ne servono %3").arg(nome).arg(b->width()).arg(b->sizeHint().width());
        for (const auto &[altro, p] : presi)
            if (p.intersects(r))
                out << QStringLiteral("%1 e %2 si coprono").arg(altro, nome);
        presi << qMakePair(nome, r);
    }
    const QRect sottoBarra(barra->mapTo(finestra, QPoint(0, 0)), barra->size());
    for (const QObject *o : finestra->children()) {
        const auto *w = qobject_cast<const QWidget *>(o);
        if (w && w != barra && !w->isWindow() && w->isVisibleTo(finestra) && w->geometry().intersects(sottoBarra))
            out << QStringLiteral("%1 sotto la barra").arg(w->objectName());
    }
    return out;
}

inline std::string Testo(const QWidget *finestra, const BarraComandi *barra)
{
    return Elenco(finestra, barra).join(u'\n').toStdString();
}

} // namespace ComandiInVista
