#include "platform/CarattereCampo.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace CarattereCampo {

bool Prenotazione(QObject *campo, QEvent *evento)
{
    if (evento->type() != QEvent::ShortcutOverride)
        return false;
    auto *tasto = static_cast<QKeyEvent *>(evento);
    // QLineEdit takes every key below Escape (the characters) with these modifiers alone.
    const Qt::KeyboardModifiers m = tasto->modifiers();
    if (m != Qt::NoModifier && m != Qt::ShiftModifier && m != Qt::KeypadModifier)
        return false;
    if (tasto->key() <= 0 || tasto->key() >= Qt::Key_Escape)
        return false;
    auto *e = qobject_cast<QLineEdit *>(campo);
    if (!e || e->isReadOnly())
        return false;
    tasto->accept();
    return true;
}

} // namespace CarattereCampo
