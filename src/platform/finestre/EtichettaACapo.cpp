/*
 * Wraps and draws a label's text with QTextLayout in place of QLabel's own layout. One routine
 * measures the text when it has no painter and draws it when it has one, so the height reported to
 * the parent layout and the lines painted come from the same breaks. Each override first checks
 * whether the label qualifies for this, and otherwise leaves the answer or the painting to QLabel.
 */
#include "platform/finestre/EtichettaACapo.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

bool EtichettaACapo::Propria() const { return wordWrap() && textFormat() != Qt::RichText && pixmap().isNull(); }

int EtichettaACapo::LarghezzaTesto(int larghezza) const
{
    const QMargins m = contentsMargins();
    // At least 1, so that a label narrower than its margins still gives the line breaking a
    // positive width.
    return std::max(1, larghezza - m.left() - m.right() - 2 * margin());
}

int EtichettaACapo::Disponi(int larghezza, QPainter *pittore, QPointF origine) const
{
    QTextOption opzione(QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask);
    opzione.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    qreal y = 0;
    // Each line of the text a paragraph of its own; "\r\n" ends a line as "\n" does.
    const QStringList paragrafi = QString(text()).remove(u'\r').split(u'\n');
    for (const QString &paragrafo : paragrafi) {
        QTextLayout disposizione(paragrafo, font());
        disposizione.setTextOption(opzione);
        disposizione.beginLayout();
        qreal alto = 0;
        for (QTextLine riga = disposizione.createLine(); riga.isValid(); riga = disposizione.createLine()) {
            // The width must be set before the height is read: it decides which characters the
            // line takes, and so where the next one starts.
            riga.setLineWidth(larghezza);
            riga.setPosition(QPointF(0, alto));
            alto += riga.height();
        }
        disposizione.endLayout();
        if (pittore)
            disposizione.draw(pittore, origine + QPointF(0, y));
        y += alto;
    }
    // Rounded up, so that a height of 33.2 gives 34 and the last line keeps its bottom pixels.
    return int(std::ceil(y));
}

bool EtichettaACapo::hasHeightForWidth() const { return Propria() || QLabel::hasHeightForWidth(); }

int EtichettaACapo::heightForWidth(int larghezza) const
{
    if (!Propria())
        return QLabel::heightForWidth(larghezza);
    const QMargins m = contentsMargins();
    return Disponi(LarghezzaTesto(larghezza)) + m.top() + m.bottom() + 2 * margin();
}

QSize EtichettaACapo::minimumSizeHint() const
{
    if (!Propria())
        return QLabel::minimumSizeHint();
    // Any width holds the text: at the least, its widest character.
    const QFontMetrics fm(font());
    int largo = 0;
    for (const QChar c : text())
        largo = std::max(largo, fm.horizontalAdvance(c));
    const QMargins m = contentsMargins();
    const int w = largo + m.left() + m.right() + 2 * margin();
    // The margins added here come off again in heightForWidth: a 12-pixel character with margin()
    // 2 and no contents margins gives 16, laid out at 12.
    return {w, heightForWidth(w)};
}

void EtichettaACapo::paintEvent(QPaintEvent *evento)
{
    if (!Propria()) {
        QLabel::paintEvent(evento);
        return;
    }
    QPainter pittore(this);
    drawFrame(&pittore);
    const QRect spazio = contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
    // Measured first, since the vertical alignment needs the height: 40 pixels of text in 100
    // start 30 down when centred, 60 at the bottom.
    const int alto = Disponi(spazio.width());
    qreal y = spazio.top();
    const Qt::Alignment verticale = alignment() & Qt::AlignVertical_Mask;
    if (verticale & Qt::AlignVCenter)
        y += (spazio.height() - alto) / 2.0;
    else if (verticale & Qt::AlignBottom)
        y += spazio.height() - alto;
    pittore.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    Disponi(spazio.width(), &pittore, QPointF(spazio.left(), y));
}
