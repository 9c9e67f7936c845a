/*
 * Turns the bar's actions into child widgets and flows them over as many rows as its width
 * requires. QWidget's action events reach actionEvent, which makes or adopts one widget per
 * action, records it in mWidget and calls Disponi. Disposizione works out the places without
 * touching any widget, so the size queries and Disponi share the same row rules. Disponi applies
 * those places, sets the bar's own height and announces a change of height; it runs again on a
 * resize and on a font or style change.
 */
#include "platform/finestre/BarraComandi.h"

#include "platform/finestre/FattoreFinestra.h"
#include <QToolTip>

#include <QAction>
#include <QActionEvent>
#include <QFrame>
#include <QToolButton>
#include <QSet>
#include <algorithm>
#include <utility>

namespace {

// The gap a separator leaves between two groups, its line in the middle.
constexpr int kSeparatore = 8;

} // namespace

BarraComandi::BarraComandi(QWidget *parent) : QWidget(parent) {}

QAction *BarraComandi::addAction(const QString &testo)
{
    auto *a = new QAction(testo, this);
    QWidget::addAction(a);
    return a;
}

QAction *BarraComandi::addSeparator()
{
    auto *a = new QAction(this);
    a->setSeparator(true);
    QWidget::addAction(a);
    return a;
}

// QWidget::addAction sends its event before it returns, so mInAttesa hands the widget to
// actionEvent within this call. It is cleared afterwards, or the next action added would take the
// same widget instead of getting a button.
QAction *BarraComandi::addWidget(QWidget *widget)
{
    auto *a = new QAction(this);
    mInAttesa = widget;
    QWidget::addAction(a);
    mInAttesa = nullptr;
    return a;
}

QWidget *BarraComandi::widgetForAction(QAction *azione) const { return mWidget.value(azione).data(); }

void BarraComandi::actionEvent(QActionEvent *evento)
{
    QAction *a = evento->action();
    switch (evento->type()) {
    case QEvent::ActionAdded: {
        QWidget *w = mInAttesa;
        if (w) {
            // The bar becomes the widget's parent and so its owner.
            w->setParent(this);
        } else if (a->isSeparator()) {
            auto *linea = new QFrame(this);
            linea->setFrameShape(QFrame::VLine);
            linea->setFrameShadow(QFrame::Sunken);
            linea->setFixedWidth(kSeparatore);
            w = linea;
        } else {
            auto *b = new QToolButton(this);
            b->setDefaultAction(a);
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            b->setAutoRaise(true);
            // A click on a command leaves the keyboard in the control that had it.
            b->setFocusPolicy(Qt::NoFocus);
            b->installEventFilter(this);
            w = b;
        }
        mWidget.insert(a, w);
        break;
    }
    case QEvent::ActionChanged:
        break;
    case QEvent::ActionRemoved:
        // The removal may come from the button's own click, so the widget is deleted only once
        // control is back in the event loop.
        if (QWidget *w = mWidget.take(a))
            w->deleteLater();
        break;
    default:
        break;
    }
    Disponi();
}

QList<BarraComandi::Posto> BarraComandi::Disposizione(int larghezza, int &altezza) const
{
    QList<Posto> voci;
    int alto = 0;
    for (QAction *a : actions()) {
        QWidget *w = widgetForAction(a);
        if (!w || !a->isVisible())
            continue;
        // A button as wide as its caption; a blank or a separator as wide as it is made.
        const bool bottone = qobject_cast<QToolButton *>(w) != nullptr;
        // A separator's fixed width is also its minimum width, so it takes this branch and counts
        // 8 pixels.
        const int largo = bottone ? w->sizeHint().width() : w->minimumWidth() > 0 ? w->minimumWidth() : w->width();
        voci.append({w, QRect(0, 0, largo, 0), a->isSeparator()});
        if (bottone)
            alto = std::max(alto, w->sizeHint().height());
    }
    if (alto <= 0)
        alto = fontMetrics().height() + 8;
    QList<Posto> posti;
    int x = 0, y = 0;
    for (Posto v : voci) {
        const int largo = v.rettangolo.width();
        // With widths 60, 50, separator 8 and 70 in a bar of 130, the last item would end at 188:
        // the separator at 110 is dropped and the item opens a second row. The test on x lets an
        // item wider than the bar stay at the start of its row.
        if (x > 0 && x + largo > larghezza) {
            // A separator where a row ends stands for nothing.
            while (!posti.isEmpty() && posti.last().separatore && posti.last().rettangolo.y() == y)
                posti.removeLast();
            x = 0;
            y += alto;
        }
        // Nor does one that would start a row.
        if (v.separatore && x == 0)
            continue;
        v.rettangolo = QRect(x, y, largo, alto);
        posti.append(v);
        x += largo;
    }
    while (!posti.isEmpty() && posti.last().separatore)
        posti.removeLast();
    altezza = y + alto;
    return posti;
}

int BarraComandi::heightForWidth(int larghezza) const
{
    int altezza = 0;
    Disposizione(larghezza, altezza);
    return altezza;
}

int BarraComandi::LarghezzaPerAltezza(int altezza) const
{
    // Rows only grow as the bar narrows: the narrowest width that still fits, by halves between
    // one button a row and all of them in one.
    int unaRiga = 0;
    int larghissimo = 0;
    int tutti = 0;
    // QRect::right() is x + width - 1, hence the added 1.
    for (const Posto &p : Disposizione(QWIDGETSIZE_MAX, unaRiga)) {
        larghissimo = std::max(larghissimo, p.rettangolo.width());
        tutti = std::max(tutti, p.rettangolo.right() + 1);
    }
    int minimo = 1, massimo = std::max(tutti, 1);
    // Three buttons of 50, 24 high, with altezza 48: width 75 needs 72, so minimo becomes 76; 113
    // needs 48, so massimo becomes 113; the search closes on 100.
    while (minimo < massimo) {
        const int meta = minimo + (massimo - minimo) / 2;
        int h = 0;
        Disposizione(meta, h);
        if (h <= altezza)
            massimo = meta;
        else
            minimo = meta + 1;
    }
    // Narrower than its widest button no row shows that button whole.
    return std::max(massimo, larghissimo);
}

QSize BarraComandi::sizeHint() const
{
    int altezza = 0;
    const QList<Posto> posti = Disposizione(QWIDGETSIZE_MAX, altezza);
    int larghezza = 0;
    for (const Posto &p : posti)
        larghezza = std::max(larghezza, p.rettangolo.right() + 1);
    return {larghezza, altezza};
}

QSize BarraComandi::minimumSizeHint() const { return {0, heightForWidth(width())}; }

void BarraComandi::Disponi()
{
    // The resize below can come back here through resizeEvent; the nested call returns at once, as
    // the places depend on the width, which that resize keeps.
    if (std::exchange(mDisponendo, true))
        return;
    int altezza = 0;
    const QList<Posto> posti = Disposizione(width(), altezza);
    QSet<QWidget *> posati;
    for (const Posto &p : posti) {
        p.widget->setGeometry(p.rettangolo);
        posati.insert(p.widget);
    }
    // Hidden actions and separators dropped at a row's edge have no place, so their widgets are
    // hidden.
    for (QAction *a : actions())
        if (QWidget *w = widgetForAction(a))
            w->setVisible(posati.contains(w));
    const int prima = height();
    if (altezza != prima)
        resize(width(), altezza);
    // Cleared before the signal, so a slot that changes the bar's width gets a fresh layout.
    mDisponendo = false;
    if (altezza != prima)
        emit AltezzaCambiata(prima, altezza);
}

void BarraComandi::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    Disponi();
}

bool BarraComandi::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (evento->type() == QEvent::ToolTip) {
        // The tip font is shared by the whole program; the one found at the first tip is kept as
        // the base, so scaling does not build up from tip to tip.
        static const QFont progetto = QToolTip::font();
        QToolTip::setFont(FattoreFinestra::Scalato(progetto, FattoreFinestra::Di(this)));
    }
    return QWidget::eventFilter(oggetto, evento);
}

void BarraComandi::changeEvent(QEvent *evento)
{
    QWidget::changeEvent(evento);
    // These change the captions' sizes without a resize of the bar, so no resizeEvent would lay it
    // out again.
    if (evento->type() == QEvent::FontChange || evento->type() == QEvent::StyleChange)
        Disponi();
}
