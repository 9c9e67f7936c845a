#pragma once
// Writing a line edit's text only when the write would change something. QLineEdit::setText
// lays the text out again even when it is the very text shown; the entry windows write the
// same amounts and codes several times in one leave. A field that already holds exactly the
// text, is not being edited (no focus), has the cursor at the end, nothing selected, is not
// marked modified and has nothing to undo or redo is already in the state setText would leave
// it in: it is left alone.
#include <QLineEdit>
#include <QString>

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

} // namespace TestoCampo
