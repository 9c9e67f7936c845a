/*
 * Converts between stored colour numbers and QColor. Each number read or compared first passes
 * through parola, which reduces it to 32 bits; the top bit then decides whether aColore unpacks
 * three bytes or asks coloreDiSistema for a palette role. The way back, daColore, yields only
 * fixed colours, so a system colour that goes through both loses its link to the palette.
 */
#include "platform/finestre/ColoreBGR.h"

#include <QGuiApplication>
#include <QPalette>
#include <cstdint>

namespace ColoreBGR {

namespace {

// Where long has 64 bits, -2147483633 and 2147483663 are different values, but both become
// 0x8000000F here. The functions below rely on this to treat the two spellings alike.
std::uint32_t parola(long bgr) { return static_cast<std::uint32_t>(bgr & 0xFFFFFFFFL); }

QColor coloreDiSistema(unsigned indice)
{
    const QPalette p = QGuiApplication::palette();
    // The palette is read at each call, so the answer follows a palette change. Indexes without a
    // case, such as 0x0A, fall to the default.
    switch (indice) {
    case 0x00: return p.color(QPalette::Active, QPalette::Mid);            // scroll bars
    case 0x01: return p.color(QPalette::Active, QPalette::Dark);           // desktop
    case 0x02: return p.color(QPalette::Active, QPalette::Highlight);      // active title
    case 0x03: return p.color(QPalette::Inactive, QPalette::Highlight);    // inactive title
    case 0x04: return p.color(QPalette::Active, QPalette::Window);         // menu bar
    case 0x05: return p.color(QPalette::Active, QPalette::Base);           // window background
    case 0x06: return p.color(QPalette::Active, QPalette::Shadow);         // window frame
    case 0x07: return p.color(QPalette::Active, QPalette::WindowText);     // menu text
    case 0x08: return p.color(QPalette::Active, QPalette::Text);           // window text
    case 0x09: return p.color(QPalette::Active, QPalette::HighlightedText); // title text
    case 0x0C: return p.color(QPalette::Active, QPalette::Dark);           // application workspace
    case 0x0D: return p.color(QPalette::Active, QPalette::Highlight);      // selection
    case 0x0E: return p.color(QPalette::Active, QPalette::HighlightedText);
    case 0x0F: return p.color(QPalette::Active, QPalette::Button);         // button face
    case 0x10: return p.color(QPalette::Active, QPalette::Dark);           // button shadow
    case 0x11: return p.color(QPalette::Disabled, QPalette::Text);         // grey text
    case 0x12: return p.color(QPalette::Active, QPalette::ButtonText);
    case 0x13: return p.color(QPalette::Inactive, QPalette::HighlightedText);
    case 0x14: return p.color(QPalette::Active, QPalette::Light);          // 3D highlight
    case 0x15: return p.color(QPalette::Active, QPalette::Shadow);         // 3D dark shadow
    case 0x16: return p.color(QPalette::Active, QPalette::Midlight);       // 3D light
    case 0x17: return p.color(QPalette::Active, QPalette::ToolTipText);
    case 0x18: return p.color(QPalette::Active, QPalette::ToolTipBase);
    default: return p.color(QPalette::Active, QPalette::Window);
    }
}

} // namespace

bool Uguali(long a, long b) { return parola(a) == parola(b); }

bool eColoreSistema(long bgr) { return (parola(bgr) & 0x80000000u) != 0; }

QColor aColore(long bgr)
{
    const std::uint32_t w = parola(bgr);
    // Only the low byte is kept as the index: -1 has the top bit set and index 0xFF, which gives
    // the window colour.
    if (w & 0x80000000u)
        return coloreDiSistema(w & 0xFFu);
    // Red is the lowest byte: 0xFFFF80 gives red 128, green 255, blue 255.
    return QColor(static_cast<int>(w & 0xFF), static_cast<int>((w >> 8) & 0xFF),
                  static_cast<int>((w >> 16) & 0xFF));
}

long daColore(const QColor &colore)
{
    // A colour held in another model, such as HSV, is brought to RGB before its parts are packed.
    // Alpha is not stored.
    const QColor c = colore.toRgb();
    return static_cast<long>(c.red()) | (static_cast<long>(c.green()) << 8) |
           (static_cast<long>(c.blue()) << 16);
}

} // namespace ColoreBGR
