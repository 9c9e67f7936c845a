#pragma once
// Window geometry is designed in twips (1/1440 inch). On screen a logical pixel is 1/96 inch,
// so 15 twips make one pixel. Every conversion goes through here; the resolution scaling of
// the windows works on top of it.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cmath>

namespace Twips {

constexpr int PerPixel = 15;

// Twips to pixels, to the nearest pixel (halves away from zero).
inline int aPixel(double twips) { return static_cast<int>(std::lround(twips / PerPixel)); }
// Pixels to twips: exact.
inline long daPixel(int pixel) { return static_cast<long>(pixel) * PerPixel; }

inline QSize aPixel(double larghezza, double altezza) { return {aPixel(larghezza), aPixel(altezza)}; }
inline QRect aPixel(double sinistra, double alto, double larghezza, double altezza)
{
    return {aPixel(sinistra), aPixel(alto), aPixel(larghezza), aPixel(altezza)};
}

// Font sizes are in points and need no conversion; only places and sizes do.

} // namespace Twips
