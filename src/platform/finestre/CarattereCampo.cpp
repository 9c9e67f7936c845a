#include "platform/finestre/CarattereCampo.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace CarattereCampo {

namespace {

// The editable line edit that the event, of that type, brings a character key to: a key that
// QLineEdit takes as a character to insert, when it has these modifiers alone (below Escape: not
// a function, editing or cursor key). None for any other event, key or control.
QLineEdit *CampoDelCarattere(QObject *campo, QEvent *evento, QEvent::Type tipo)
{
    if (evento->type() != tipo)
        return nullptr;
    const auto *tasto = static_cast<const QKeyEvent *>(evento);
    const Qt::KeyboardModifiers m = tasto->modifiers();
    if (m != Qt::NoModifier && m != Qt::ShiftModifier && m != Qt::KeypadModifier)
        return nullptr;
    if (tasto->key() <= 0 || tasto->key() >= Qt::Key_Escape)
        return nullptr;
    auto *e = qobject_cast<QLineEdit *>(campo);
    return e && !e->isReadOnly() ? e : nullptr;
}

// The field, when the event of that type brings it a plain character that is inserted here: no
// completer, input mask or password echo on edit, left to right, and Latin characters only (no
// character here can turn the field's text right-to-left, which QLineEdit would follow by
// changing its own direction).
QLineEdit *CampoInseribile(QObject *campo, QEvent *evento, QEvent::Type tipo)
{
    QLineEdit *e = CampoDelCarattere(campo, evento, tipo);
    if (!e || e->completer() || !e->inputMask().isEmpty() ||
        e->echoMode() == QLineEdit::PasswordEchoOnEdit || e->layoutDirection() != Qt::LeftToRight)
        return nullptr;
    const QString testo = static_cast<const QKeyEvent *>(evento)->text();
    if (testo.isEmpty())
        return nullptr;
    for (const QChar c : testo)
        if (c.unicode() > 0xff || !c.isPrint())
            return nullptr;
    return e->text().isRightToLeft() ? nullptr : e;
}

} // namespace

bool Prenotazione(QObject *campo, QEvent *evento)
{
    if (!CampoDelCarattere(campo, evento, QEvent::ShortcutOverride))
        return false;
    evento->accept();
    return true;
}

bool Inserimento(QObject *campo, QEvent *evento)
{
    QLineEdit *e = CampoInseribile(campo, evento, QEvent::KeyPress);
    if (!e)
        return false;
    auto *tasto = static_cast<QKeyEvent *>(evento);
    const QString testo = tasto->text();
    e->insert(testo);
    tasto->accept();
    // QLineEdit shows the cursor again and restarts its blinking after each key it takes: it does
    // so on the key's release too, so the field is given that release now.
    QKeyEvent rilascio(QEvent::KeyRelease, tasto->key(), tasto->modifiers(), testo);
    static_cast<QObject *>(e)->event(&rilascio);
    return true;
}

bool Rilascio(QObject *campo, QEvent *evento)
{
    if (!CampoInseribile(campo, evento, QEvent::KeyRelease))
        return false;
    evento->accept();
    return true;
}

} // namespace CarattereCampo
