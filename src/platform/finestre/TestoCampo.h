#pragma once
// Writing a line edit's text only when the write would change something, and selecting it whole
// only when it is not already. QLineEdit::setText lays the text out again even when it is the
// very text shown; the entry windows write the same amounts and codes several times in one
// leave. A field that already holds exactly the text, is not being edited (no focus), has the
// cursor at the end, nothing selected, is not marked modified and has nothing to undo or redo is
// already in the state setText would leave it in: it is left alone.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>

namespace TestoCampo {

inline void Scrivi(QLineEdit *campo, const QString &testo)
{
    if (!campo)
        return;
    if (campo->text() == testo && !campo->hasFocus() && campo->cursorPosition() == testo.size()
        && !campo->hasSelectedText() && !campo->isModified() && !campo->isUndoAvailable()
        && !campo->isRedoAvailable() && campo->inputMask().isEmpty())
        return;
    campo->setText(testo);
}

// A field's or caption's text, whatever the control. The two usual kinds are read and written
// directly (their "text" property runs the same accessor after a look-up by name), a line edit
// through Scrivi; any other control through its "text" property.
inline QString Di(const QObject *controllo)
{
    if (auto *e = qobject_cast<const QLineEdit *>(controllo))
        return e->text();
    if (auto *l = qobject_cast<const QLabel *>(controllo))
        return l->text();
    return controllo ? controllo->property("text").toString() : QString();
}

// The same for a plain text box: setPlainText builds its document again even for the very text it
// holds. A box holding exactly the text, without the focus, with the cursor at the start and
// nothing selected, its document not modified, nothing to undo or redo and not scrolled, is
// already as setPlainText would leave it.
inline void Scrivi(QPlainTextEdit *campo, const QString &testo)
{
    if (!campo)
        return;
    const QTextCursor cursore = campo->textCursor();
    if (!campo->hasFocus() && cursore.position() == 0 && !cursore.hasSelection()
        && !campo->document()->isModified() && !campo->document()->isUndoAvailable()
        && !campo->document()->isRedoAvailable() && campo->verticalScrollBar()->value() == 0
        && campo->horizontalScrollBar()->value() == 0 && campo->toPlainText() == testo)
        return;
    campo->setPlainText(testo);
}

inline void ScriviIn(QObject *controllo, const QString &testo)
{
    if (auto *e = qobject_cast<QLineEdit *>(controllo))
        Scrivi(e, testo);
    else if (auto *l = qobject_cast<QLabel *>(controllo))
        l->setText(testo);
    else if (controllo)
        controllo->setProperty("text", testo);
}

// Selecting a line edit's text whole. QLineEdit::selectAll lays the text out again even when the
// field already stands as it would leave it: each field taking the focus is selected whole by
// more than one routine. A field without an input mask whose cursor is at the end of its text,
// with that whole text selected (an empty field: nothing selected), is left alone.
inline void SelezionaTutto(QLineEdit *campo)
{
    if (!campo)
        return;
    const qsizetype n = campo->text().size();
    if (campo->cursorPosition() == n && campo->inputMask().isEmpty()
        && (n == 0 ? !campo->hasSelectedText()
                   : campo->selectionStart() == 0 && campo->selectionLength() == n))
        return;
    campo->selectAll();
}

} // namespace TestoCampo
