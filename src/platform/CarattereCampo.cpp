#include "platform/CarattereCampo.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace CarattereCampo {

namespace {

// A key that QLineEdit takes as a character to insert, when it has these modifiers alone (below
// Escape: not a function, editing or cursor key).
bool TastoCarattere(const QKeyEvent *tasto)
{
    const Qt::KeyboardModifiers m = tasto->modifiers();
    if (m != Qt::NoModifier && m != Qt::ShiftModifier && m != Qt::KeypadModifier)
        return false;
    return tasto->key() > 0 && tasto->key() < Qt::Key_Escape;
}

} // namespace

bool Prenotazione(QObject *campo, QEvent *evento)
{
    if (evento->type() != QEvent::ShortcutOverride)
        return false;
    auto *tasto = static_cast<QKeyEvent *>(evento);
    if (!TastoCarattere(tasto))
        return false;
    auto *e = qobject_cast<QLineEdit *>(campo);
    if (!e || e->isReadOnly())
        return false;
    tasto->accept();
    return true;
}

bool Inserimento(QObject *campo, QEvent *evento)
{
    if (evento->type() != QEvent::KeyPress)
        return false;
    auto *tasto = static_cast<QKeyEvent *>(evento);
    if (!TastoCarattere(tasto))
        return false;
    auto *e = qobject_cast<QLineEdit *>(campo);
    if (!e || e->isReadOnly() || e->completer() || !e->inputMask().isEmpty() ||
        e->echoMode() == QLineEdit::PasswordEchoOnEdit || e->layoutDirection() != Qt::LeftToRight)
        return false;
    // Latin characters only: no character here can turn the field's text right-to-left, which
    // QLineEdit would follow by changing its own direction.
    const QString testo = tasto->text();
    if (testo.isEmpty())
        return false;
    for (const QChar c : testo)
        if (c.unicode() > 0xff || !c.isPrint())
            return false;
    if (e->text().isRightToLeft())
        return false;
    e->insert(testo);
    tasto->accept();
    // QLineEdit shows the cursor again and restarts its blinking after each key it takes: it does
    // so on the key's release too, so the field is given that release now.
    QKeyEvent rilascio(QEvent::KeyRelease, tasto->key(), tasto->modifiers(), testo);
    static_cast<QObject *>(e)->event(&rilascio);
    return true;
}

} // namespace CarattereCampo
