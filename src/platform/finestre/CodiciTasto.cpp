/*
 * Translates keys both ways between Qt and Windows virtual-key codes, by arithmetic where both
 * number a run of keys consecutively and through two tables elsewhere. DaEvento hands an event's
 * key and modifiers to DaQt; QtDaCodice searches the same tables backwards, and DelTastierino
 * supplies the keypad distinction that a Qt key alone does not carry. CarattereDaEvento stands
 * apart, since it answers the typed character rather than the key. Nothing here keeps state
 * between calls.
 */
#include "platform/finestre/CodiciTasto.h"

#include <QKeyEvent>
#include <array>
#include <utility>

namespace CodiciTasto {

namespace {

// Keys off the keypad whose code is not their letter, digit or function number.
constexpr std::array<std::pair<int, int>, 37> kTabella{{
    {Qt::Key_Backspace, Backspace}, {Qt::Key_Tab, Tab},        {Qt::Key_Backtab, Tab},
    {Qt::Key_Return, Invio},        {Qt::Key_Enter, Invio},    {Qt::Key_Escape, Esc},
    {Qt::Key_Space, Spazio},        {Qt::Key_PageUp, PagSu},   {Qt::Key_PageDown, PagGiu},
    {Qt::Key_End, Fine},            {Qt::Key_Home, Inizio},    {Qt::Key_Left, Sinistra},
    {Qt::Key_Up, Su},               {Qt::Key_Right, Destra},   {Qt::Key_Down, Giu},
    {Qt::Key_Insert, Ins},          {Qt::Key_Delete, Canc},    {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},          {Qt::Key_Alt, 18},         {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},         {Qt::Key_Print, 44},       {Qt::Key_Super_L, 91},
    {Qt::Key_Super_R, WinDestro},   {Qt::Key_Menu, 93},        {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145},      {Qt::Key_Semicolon, 186},  {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},           {Qt::Key_Minus, 189},      {Qt::Key_Period, 190},
    {Qt::Key_Slash, 191},           {Qt::Key_BracketLeft, 219}, {Qt::Key_Backslash, 220},
    {Qt::Key_BracketRight, 221},
}};

// Keypad keys other than the digits.
constexpr std::array<std::pair<int, int>, 7> kTastierino{{
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},   {Qt::Key_Minus, 109},
    {Qt::Key_Period, PuntoTastierino}, {Qt::Key_Comma, PuntoTastierino},
    {Qt::Key_Slash, 111},    {Qt::Key_Enter, Invio},
}};

} // namespace

int DaQt(int tastoQt, Qt::KeyboardModifiers modificatori)
{
    // The keypad comes first because Qt gives its digits and signs the same key values as the main
    // keyboard's, and only the modifier tells them apart: Key_5 gives 96 + 5 = 101 with it and 48
    // + 5 = 53 without.
    if (modificatori & Qt::KeypadModifier) {
        if (tastoQt >= Qt::Key_0 && tastoQt <= Qt::Key_9)
            return 96 + (tastoQt - Qt::Key_0);
        for (const auto &[qt, vk] : kTastierino)
            if (qt == tastoQt)
                return vk;
        // Keypad navigation keys (NumLock off) are the ordinary ones.
    }
    if (tastoQt >= Qt::Key_0 && tastoQt <= Qt::Key_9)
        return 48 + (tastoQt - Qt::Key_0);
    if (tastoQt >= Qt::Key_A && tastoQt <= Qt::Key_Z)
        return 65 + (tastoQt - Qt::Key_A);
    if (tastoQt >= Qt::Key_F1 && tastoQt <= Qt::Key_F24)
        return F1 + (tastoQt - Qt::Key_F1);
    for (const auto &[qt, vk] : kTabella)
        if (qt == tastoQt)
            return vk;
    return 0;
}

int DaEvento(const QKeyEvent *evento)
{
    return evento ? DaQt(evento->key(), evento->modifiers()) : 0;
}

int StatoShift(Qt::KeyboardModifiers modificatori)
{
    // Modifiers without a bit of their own, such as Meta or the keypad flag, are dropped:
    // Shift+Alt gives 1 + 4 = 5 with or without them.
    int stato = 0;
    if (modificatori & Qt::ShiftModifier)
        stato |= ShiftMask;
    if (modificatori & Qt::ControlModifier)
        stato |= CtrlMask;
    if (modificatori & Qt::AltModifier)
        stato |= AltMask;
    return stato;
}

Qt::KeyboardModifiers ModificatoriQt(int statoShift)
{
    Qt::KeyboardModifiers m;
    if (statoShift & ShiftMask)
        m |= Qt::ShiftModifier;
    if (statoShift & CtrlMask)
        m |= Qt::ControlModifier;
    if (statoShift & AltMask)
        m |= Qt::AltModifier;
    return m;
}

// Keypad Enter answers false, because its code is 13 like the main Enter's; 108 is left out as no
// row of kTastierino has it.
bool DelTastierino(int codice) { return codice >= 96 && codice <= 111 && codice != 108; }

int QtDaCodice(int codice)
{
    if (codice >= 96 && codice <= 105)
        return Qt::Key_0 + (codice - 96);
    // The first matching row wins, so 110 comes back as Key_Period although Key_Comma has that
    // code too.
    if (DelTastierino(codice)) {
        for (const auto &[qt, vk] : kTastierino)
            if (vk == codice)
                return qt;
    }
    if (codice >= 48 && codice <= 57)
        return Qt::Key_0 + (codice - 48);
    if (codice >= 65 && codice <= 90)
        return Qt::Key_A + (codice - 65);
    if (codice >= F1 && codice < F1 + 24)
        return Qt::Key_F1 + (codice - F1);
    // Row order matters here as well: 13 gives Key_Return, not Key_Enter, and 9 gives Key_Tab, not
    // Key_Backtab. Moving those rows would change the answer.
    for (const auto &[qt, vk] : kTabella)
        if (vk == codice)
            return qt;
    return Qt::Key_unknown;
}

int CarattereDaEvento(const QKeyEvent *evento)
{
    if (!evento)
        return 0;
    // These keys are told by their key value, so the answer holds even when the event carries no
    // text.
    switch (evento->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Invio;
    case Qt::Key_Escape:
        return Esc;
    case Qt::Key_Backspace:
        return Backspace;
    default:
        break;
    }
    const QString testo = evento->text();
    if (testo.isEmpty())
        return 0;
    const char16_t c = testo.at(0).unicode();
    // Control characters other than the ones above type nothing in a field.
    return c < 32 ? 0 : c;
}

} // namespace CodiciTasto
