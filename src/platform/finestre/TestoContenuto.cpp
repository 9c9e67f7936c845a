/*
 * Measures a text's drawn width and shrinks a font until the text fits, with the room of a line
 * edit and a control's own font as the inputs to that sum.
 */
#include "platform/finestre/TestoContenuto.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QVariant>
#include <QWidget>
#include <cmath>

namespace TestoContenuto {

int LarghezzaDisegnata(const QFont &f, const QString &testo) { return LarghezzaDisegnata(QFontMetricsF(f), testo); }

int LarghezzaDisegnata(const QFontMetricsF &fm, const QString &testo) { return int(std::ceil(fm.horizontalAdvance(testo))); }

QFont FontCheContiene(const QFont &f, const QString &testo, int larghezza)
{
    const int serve = LarghezzaDisegnata(f, testo);
    // A room of zero or less has no usable ratio, so the font is returned unchanged.
    if (serve <= larghezza || larghezza <= 0)
        return f;
    // A font sized in pixels has no point size (-1), so the resolved one is used.
    const double proprio = f.pointSizeF() > 0 ? f.pointSizeF() : QFontInfo(f).pointSizeF();
    if (proprio <= 0)
        return f;
    QFont piccolo = f;
    // Smaller by the ratio, then by half points until it fits (the advance is not linear).
    double punti = proprio * larghezza / serve;
    // A text needing 120 pixels at 12 points, with 80 available, is tried at 8, then 7.5 and so
    // on.
    for (piccolo.setPointSizeF(punti); punti > 1 && LarghezzaDisegnata(piccolo, testo) > larghezza;
         piccolo.setPointSizeF(punti))
        punti -= 0.5;
    return piccolo;
}

int Spazio(const QLineEdit *campo)
{
    if (!campo)
        return 0;
    const int bordo = campo->hasFrame() ? campo->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, campo) : 0;
    const QMargins margini = campo->textMargins();
    return campo->width() - 2 * bordo - 4 - margini.left() - margini.right();
}

QFont FontProprio(const QWidget *controllo)
{
    if (!controllo)
        return QFont();
    const QVariant tenuto = controllo->property(ProprietaFontProprio);
    return tenuto.isValid() ? tenuto.value<QFont>() : controllo->font();
}

} // namespace TestoContenuto
