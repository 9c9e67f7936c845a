// Writing a field only when the text would change: whatever state the field is in, it ends in
// the state QLineEdit::setText leaves it in (text, cursor, selection, modified flag, undo).
#include "platform/finestre/TestoCampo.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <functional>
#include <gtest/gtest.h>

namespace {

// What a line edit shows of itself from outside. The defaulted comparison covers every member, so
// a property added here is compared in both line edit tests without further work.
struct Stato {
    QString testo;
    int cursore;
    bool selezione, modificato, annulla, ripeti;
    bool operator==(const Stato &) const = default;
};

Stato StatoDi(const QLineEdit &e)
{
    // The values follow the order in which Stato declares them. Four of them are booleans in a
    // row, so two swapped here would still compile and only blur what a failure means.
    return {e.text(), e.cursorPosition(), e.hasSelectedText(), e.isModified(), e.isUndoAvailable(),
            e.isRedoAvailable()};
}

} // namespace

// Two fields go through the same preparation; then one is written by Scrivi and the other by
// setText. The expected state is thus whatever Qt itself produces, not a table kept by hand.
TEST(TestoCampo, EndsAsSetTextWouldLeaveIt)
{
    struct Caso {
        const char *nome;
        std::function<void(QLineEdit &)> prepara;
        const char *testo;
    };
    // Most rows write the text already there, with one thing setText would still reset. With
    // "12,50" and the cursor at 1, setText puts the cursor at 5; after clear() it also drops the
    // undo step. A Scrivi that compared only the text and returned would fail on those rows. "pz"
    // against "PZ" demands a comparison that heeds case.
    const Caso casi[] = {
        {"written before, same text", [](QLineEdit &e) { e.setText(QStringLiteral("12,50")); }, "12,50"},
        {"written before, another text", [](QLineEdit &e) { e.setText(QStringLiteral("12,50")); }, "13,00"},
        {"same text differing in case", [](QLineEdit &e) { e.setText(QStringLiteral("pz")); }, "PZ"},
        {"empty, written empty", [](QLineEdit &e) { e.setText(QString()); }, ""},
        {"cursor moved", [](QLineEdit &e) { e.setText(QStringLiteral("12,50")); e.setCursorPosition(1); }, "12,50"},
        {"text selected", [](QLineEdit &e) { e.setText(QStringLiteral("12,50")); e.selectAll(); }, "12,50"},
        {"marked modified", [](QLineEdit &e) { e.setText(QStringLiteral("12,50")); e.setModified(true); }, "12,50"},
        {"emptied: the emptying can be undone",
         [](QLineEdit &e) { e.setText(QStringLiteral("12,50")); e.clear(); }, ""},
        {"undone: it can be redone",
         [](QLineEdit &e) { e.setText(QStringLiteral("1")); e.insert(QStringLiteral("2")); e.undo(); }, "1"},
        {"with an input mask", [](QLineEdit &e) { e.setInputMask(QStringLiteral("99")); e.setText(QStringLiteral("12")); },
         "12"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // New fields for each case, since an undo history or an input mask left by one case would
        // change the next.
        QLineEdit scritto, atteso;
        c.prepara(scritto);
        c.prepara(atteso);
        TestoCampo::Scrivi(&scritto, QString::fromUtf8(c.testo));
        atteso.setText(QString::fromUtf8(c.testo));
        EXPECT_EQ(StatoDi(scritto), StatoDi(atteso)) << StatoDi(scritto).testo.toStdString();
    }
}

// The selection is read apart from Stato, which can't tell a partial one from a whole one: on
// "12,50", setSelection(1, 4) and selectAll() both leave the cursor at 5 with something selected.
TEST(TestoCampo, SelectedWholeAsSelectAllWouldLeaveIt)
{
    struct Caso {
        const char *nome;
        std::function<void(QLineEdit &)> prepara;
    };
    // The backwards case has all five characters selected but the cursor at 0, where selectAll()
    // leaves it at 5, so "everything is selected" is not reason enough to do nothing. In the
    // emptied field there is nothing to select, but the undo history must survive.
    const Caso casi[] = {
        {"empty", [](QLineEdit &) {}},
        {"written: cursor at the end, nothing selected", [](QLineEdit &e) { e.setText(QStringLiteral("12,50")); }},
        {"selected whole already", [](QLineEdit &e) { e.setText(QStringLiteral("12,50")); e.selectAll(); }},
        {"selected whole backwards: cursor at the start",
         [](QLineEdit &e) { e.setText(QStringLiteral("12,50")); e.setSelection(5, -5); }},
        {"partly selected", [](QLineEdit &e) { e.setText(QStringLiteral("12,50")); e.setSelection(1, 4); }},
        {"selected from the start, not to the end",
         [](QLineEdit &e) { e.setText(QStringLiteral("12,50")); e.setSelection(0, 4); }},
        {"cursor inside", [](QLineEdit &e) { e.setText(QStringLiteral("12,50")); e.setCursorPosition(2); }},
        {"emptied after typing", [](QLineEdit &e) { e.insert(QStringLiteral("7")); e.backspace(); }},
        {"with an input mask", [](QLineEdit &e) { e.setInputMask(QStringLiteral("99")); e.setText(QStringLiteral("1")); }},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        QLineEdit scelto, atteso;
        c.prepara(scelto);
        c.prepara(atteso);
        int segnali = 0;
        // Connected after the preparation, whose own setText and insert calls would otherwise be
        // counted.
        QObject::connect(&scelto, &QLineEdit::textChanged, [&segnali] { ++segnali; });
        TestoCampo::SelezionaTutto(&scelto);
        atteso.selectAll();
        EXPECT_EQ(StatoDi(scelto), StatoDi(atteso));
        EXPECT_EQ(scelto.selectionStart(), atteso.selectionStart());
        EXPECT_EQ(scelto.selectedText(), atteso.selectedText());
        // Selecting must not pass through a rewrite of the text, which listeners would take for an
        // edit.
        EXPECT_EQ(segnali, 0);
    }
}

namespace {

// The plain text counterpart of Stato, with the scroll position added, because writing the text
// again also moves the view.
struct StatoPiano {
    QString testo;
    int cursore;
    bool selezione, modificato, annulla, ripeti;
    int scorrimento;
    bool operator==(const StatoPiano &) const = default;
};

StatoPiano StatoDi(const QPlainTextEdit &e)
{
    // Modified flag and undo history belong to the document, cursor and scroll position to the
    // widget, so a Scrivi that looks at only one of the two misses half of this state.
    return {e.toPlainText(), e.textCursor().position(), e.textCursor().hasSelection(), e.document()->isModified(),
            e.document()->isUndoAvailable(), e.document()->isRedoAvailable(), e.verticalScrollBar()->value()};
}

} // namespace

TEST(TestoCampo, PlainTextBoxEndsAsSetPlainTextWouldLeaveIt)
{
    // Sixty lines, far more than a box 60 pixels high can show, so that there is something to
    // scroll.
    const QString lungo = QStringLiteral("riga\n").repeated(60);
    struct Caso {
        const char *nome;
        std::function<void(QPlainTextEdit &)> prepara;
        QString testo;
    };
    const Caso casi[] = {
        {"empty, written empty", [](QPlainTextEdit &) {}, QString()},
        {"written before, same text", [](QPlainTextEdit &e) { e.setPlainText(QStringLiteral("Nota")); },
         QStringLiteral("Nota")},
        {"written before, another text", [](QPlainTextEdit &e) { e.setPlainText(QStringLiteral("Nota")); },
         QStringLiteral("Note")},
        {"same text differing in case", [](QPlainTextEdit &e) { e.setPlainText(QStringLiteral("nota")); },
         QStringLiteral("Nota")},
        {"cursor moved to the end",
         [](QPlainTextEdit &e) {
             e.setPlainText(QStringLiteral("Nota"));
             // Unlike QLineEdit, setPlainText leaves the cursor at the start, so here the end is
             // the position that must be put right.
             e.moveCursor(QTextCursor::End);
         },
         QStringLiteral("Nota")},
        {"text selected",
         [](QPlainTextEdit &e) {
             e.setPlainText(QStringLiteral("Nota"));
             e.selectAll();
         },
         QStringLiteral("Nota")},
        {"typed into: undo and modified",
         [](QPlainTextEdit &e) {
             // Typing a character and deleting it gives the empty text back, but leaves the
             // document modified and with steps to undo.
             e.insertPlainText(QStringLiteral("x"));
             e.textCursor().deletePreviousChar();
         },
         QString()},
        {"emptied: the emptying can be undone",
         [](QPlainTextEdit &e) {
             e.setPlainText(QStringLiteral("Nota"));
             e.selectAll();
             e.textCursor().removeSelectedText();
             e.moveCursor(QTextCursor::Start);
         },
         QString()},
        {"typed into, then marked unmodified: undo still there",
         [](QPlainTextEdit &e) {
             e.insertPlainText(QStringLiteral("x"));
             e.textCursor().deletePreviousChar();
             // Clears the flag but not the undo history, so isModified() alone can't tell whether
             // the write may be skipped.
             e.document()->setModified(false);
         },
         QString()},
        {"marked modified",
         [](QPlainTextEdit &e) {
             e.setPlainText(QStringLiteral("Nota"));
             // The reverse of the case above: flagged as modified with nothing to undo.
             e.document()->setModified(true);
         },
         QStringLiteral("Nota")},
        {"scrolled down",
         [lungo](QPlainTextEdit &e) {
             e.resize(200, 60);
             e.setPlainText(lungo);
             // Text and cursor are already as setPlainText leaves them; the scroll position is
             // what this case moves.
             e.verticalScrollBar()->setValue(e.verticalScrollBar()->maximum());
         },
         lungo},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        QPlainTextEdit scritto, atteso;
        c.prepara(scritto);
        c.prepara(atteso);
        TestoCampo::Scrivi(&scritto, c.testo);
        atteso.setPlainText(c.testo);
        EXPECT_EQ(StatoDi(scritto), StatoDi(atteso)) << StatoDi(scritto).testo.toStdString();
    }
}
