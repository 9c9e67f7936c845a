#pragma once
// Colours stored as Windows numbers: &HBBGGRR (255 is red, &HFFFF80 light cyan). A number with
// the high bit set (&H8000000F, often stored as a negative 32-bit value) names a system colour
// by its index in the low byte; it maps to the matching role of the application's palette.
#include <QColor>
#include <cstdint>

namespace ColoreBGR {

// The colour a stored number stands for. Unknown system indexes give the window colour.
QColor aColore(long bgr);
// The stored number of a colour (never a system colour: the colour as it shows now).
long daColore(const QColor &colore);
// True when the number names a system colour rather than a fixed one.
bool eColoreSistema(long bgr);

// The system colours the windows compare against.
// Held as the stored (negative) 32-bit value, as they come back from settings and data.
constexpr long SistemaSfondoPulsante = static_cast<std::int32_t>(0x8000000Fu); // button face
constexpr long SistemaSfondoFinestra = static_cast<std::int32_t>(0x80000005u); // window background
constexpr long SistemaTestoFinestra = static_cast<std::int32_t>(0x80000008u);  // window text

// Two stored numbers name the same colour (the positive and negative spellings of a
// system colour compare equal).
bool Uguali(long a, long b);

} // namespace ColoreBGR
