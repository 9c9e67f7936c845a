/*
 * Checks the translation between Qt's key events and the system's numeric key codes, in both
 * directions. Tables of expected values drive each test: key and modifiers to code and back to the
 * key, modifiers to a shift state and back, and a key event to the character it types. The tests
 * share no state, so each can run alone.
 */
#include "platform/finestre/CodiciTasto.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

// The modifiers take part in the choice of the code: Key_5 gives 101 with KeypadModifier and 53
// without.
struct CasoTasto {
    int tastoQt;
    Qt::KeyboardModifiers modificatori;
    int codice;
};

// The keys the windows act on, and the keypad told apart from the main keyboard.
TEST(CodiciTasto, TastiQtDiventanoCodiciDelSistema)
{
    const CasoTasto casi[] = {
        {Qt::Key_Return, Qt::NoModifier, 13},
        {Qt::Key_Enter, Qt::KeypadModifier, 13},
        {Qt::Key_Escape, Qt::NoModifier, 27},
        {Qt::Key_PageUp, Qt::NoModifier, 33},
        {Qt::Key_PageDown, Qt::ControlModifier, 34},
        {Qt::Key_Up, Qt::NoModifier, 38},
        {Qt::Key_Down, Qt::KeypadModifier, 40}, // keypad arrows (NumLock off) are the arrows
        {Qt::Key_F, Qt::ControlModifier | Qt::AltModifier, 70},
        {Qt::Key_S, Qt::NoModifier, 83},
        {Qt::Key_Period, Qt::KeypadModifier, 110},
        {Qt::Key_Comma, Qt::KeypadModifier, 110},
        {Qt::Key_Period, Qt::NoModifier, 190},
        {Qt::Key_Comma, Qt::NoModifier, 188},
        {Qt::Key_5, Qt::KeypadModifier, 101},
        {Qt::Key_5, Qt::NoModifier, 53},
        {Qt::Key_F1, Qt::NoModifier, 112},
        {Qt::Key_F2, Qt::NoModifier, 113},
        {Qt::Key_F12, Qt::NoModifier, 123},
        {Qt::Key_Tab, Qt::NoModifier, 9},
        {Qt::Key_Backtab, Qt::ShiftModifier, 9},
        {Qt::Key_Super_R, Qt::NoModifier, 92},
        {Qt::Key_unknown, Qt::NoModifier, 0},
    };
    for (const auto &c : casi) {
        EXPECT_EQ(CodiciTasto::DaQt(c.tastoQt, c.modificatori), c.codice) << "tasto Qt " << std::hex << c.tastoQt;
        // The way back can give only one Qt key for a code, while 13 comes from Return and Enter,
        // 9 from Tab and Backtab, 110 from keypad period and comma. Return, Tab and Period are the
        // ones expected back. Code 0 stands for no key, so it has no way back.
        if (c.codice != 0 && c.tastoQt != Qt::Key_Backtab && c.tastoQt != Qt::Key_Enter && c.codice != 40 &&
            c.tastoQt != Qt::Key_Comma) {
            EXPECT_EQ(CodiciTasto::QtDaCodice(c.codice), c.tastoQt) << "codice " << c.codice;
        }
    }
}

TEST(CodiciTasto, StatoShiftSommaShiftCtrlAlt)
{
    // Shift counts 1, Ctrl 2 and Alt 4, so Ctrl with Alt gives 6. The keypad flag adds nothing.
    const std::pair<Qt::KeyboardModifiers, int> casi[] = {
        {Qt::NoModifier, 0},
        {Qt::ShiftModifier, 1},
        {Qt::ControlModifier, 2},
        {Qt::ControlModifier | Qt::ShiftModifier, 3},
        {Qt::AltModifier, 4},
        {Qt::ControlModifier | Qt::AltModifier, 6},
        {Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, 7},
        {Qt::KeypadModifier, 0},
        {Qt::KeypadModifier | Qt::ShiftModifier, 1},
    };
    for (const auto &[m, stato] : casi) {
        EXPECT_EQ(CodiciTasto::StatoShift(m), stato);
        // The trip starts from the number, not from the modifiers, because the keypad flag is lost
        // in it.
        EXPECT_EQ(CodiciTasto::StatoShift(CodiciTasto::ModificatoriQt(stato)), stato);
    }
}

TEST(CodiciTasto, CarattereDelTastoPremuto)
{
    // The character follows the event's text, not its key: Key_E carrying "è" gives 0xE8, and F2,
    // with no text, gives 0.
    const std::tuple<int, Qt::KeyboardModifiers, QString, int> casi[] = {
        {Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), 13},
        {Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"), 27},
        {Qt::Key_Period, Qt::KeypadModifier, QStringLiteral("."), '.'},
        {Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"), 'A'},
        {Qt::Key_E, Qt::NoModifier, QStringLiteral("è"), 0xE8},
        {Qt::Key_F2, Qt::NoModifier, QString(), 0},
    };
    for (const auto &[tasto, m, testo, atteso] : casi) {
        QKeyEvent e(QEvent::KeyPress, tasto, m, testo);
        EXPECT_EQ(CodiciTasto::CarattereDaEvento(&e), atteso) << testo.toStdString();
    }
}

} // namespace
