/*
 * Measures the texts a window shows against the room they have and returns one line for each that
 * does not fit. Tagliati walks the window's descendants and hands each visible label, status bar
 * or table to its own check, and the checks append to the one list it returns. Labels and status
 * bars are judged by font measures and geometry alone. Grid cells are also painted through the
 * view's delegate onto Tela, a surface whose engine, Registratore, keeps the texts and their
 * horizontal extent instead of drawing them. Griglia then compares that record with the model's
 * text and the cell's rectangle.
 */
#include "platform/finestre/TestiInteri.h"

#include "platform/finestre/Controlli.h"
#include "platform/finestre/TestoContenuto.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <algorithm>
#include <optional>

namespace TestiInteri {

namespace {

// A caption's drawn text must keep this far from the box it names.
constexpr int StaccoMinimo = 2;

// Control name for a report line: the object name, the index in brackets when Controlli gives one,
// and for a label its text in quotes, as in Nome(3) "Totale".
QString Nome(const QWidget *w)
{
    const std::optional<int> i = Controlli::Indice(w);
    QString nome = w->objectName() + (i ? QStringLiteral("(%1)").arg(*i) : QString());
    if (const auto *l = qobject_cast<const QLabel *>(w); l && !l->text().isEmpty())
        nome += QStringLiteral(" \"") + l->text() + u'"';
    return nome;
}

// isVisibleTo asks whether the control would show if the window did, so a window not yet on the
// screen can be measured too. A control with no width or no height shows nothing and is skipped.
bool Mostrato(const QWidget *w, const QWidget *finestra) { return w->isVisibleTo(finestra) && !w->size().isEmpty(); }

// A caption: its text in its room, and clear of the boxes beside it.
void Didascalia(const QLabel *l, QStringList &out)
{
    // The sums below hold for unwrapped plain lines in the label's one font; wrapped text, rich
    // text and pictures are laid out otherwise, so they are not judged.
    if (l->wordWrap() || l->text().isEmpty() || l->textFormat() == Qt::RichText || !l->pixmap().isNull())
        return;
    const QFontMetrics fm(l->font());
    const QStringList righe = l->text().split(u'\n');
    int largo = 0;
    for (const QString &r : righe)
        largo = std::max(largo, fm.horizontalAdvance(r));
    const int alto = fm.height() * int(righe.size());
    // The room is what remains inside the frame and the label's own margin, taken off on all four
    // sides.
    const QRect spazio = l->contentsRect().marginsRemoved(QMargins(l->margin(), l->margin(), l->margin(), l->margin()));
    if (largo > spazio.width())
        out << QStringLiteral("%1: largo %2, ne servono %3").arg(Nome(l)).arg(spazio.width()).arg(largo);
    if (alto > spazio.height())
        out << QStringLiteral("%1: alto %2, ne servono %3").arg(Nome(l)).arg(spazio.height()).arg(alto);
    // Where its text ends, in its container's coordinates.
    const Qt::Alignment a = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
    // The end is one past the last pixel. With a room of 100 from 0 and a text of 60, it is 60
    // aligned left, 80 centred and 100 aligned right.
    int fine = spazio.left() + largo;
    if (a & Qt::AlignRight)
        fine = spazio.right() + 1;
    else if (a & Qt::AlignHCenter)
        fine = spazio.left() + (spazio.width() + largo) / 2;
    // Text wider than its room is cut at the room's edge, so it cannot reach further. Adding the
    // label's x gives the parent's coordinates, the ones the sibling boxes' geometry uses.
    fine = std::min(fine, spazio.right() + 1) + l->x();
    const QWidget *padre = l->parentWidget();
    // A value shown in a box is a box itself, not a caption.
    if (!padre || l->frameShape() != QFrame::NoFrame)
        return;
    // Only direct children of the same parent are compared, since their geometry shares one
    // origin. Children that are not widgets, such as layouts, come out of the cast as null and are
    // skipped.
    for (const QObject *o : padre->children()) {
        const auto *b = qobject_cast<const QWidget *>(o);
        // A box: a field, a list, or a value shown in a frame.
        const auto *riquadro = qobject_cast<const QLabel *>(b);
        if (!b || b == l ||
            !(qobject_cast<const QLineEdit *>(b) || qobject_cast<const QComboBox *>(b) ||
              (riquadro && riquadro->frameShape() != QFrame::NoFrame)) ||
            !b->isVisibleTo(padre) || b->size().isEmpty())
            continue;
        const QRect g = b->geometry();
        // A box on the caption's line, to its right.
        if (g.bottom() < l->y() || g.top() > l->geometry().bottom() || g.left() < l->x())
            continue;
        // With a box starting at 100, a text ending at 98 passes and one ending at 99 is reported.
        if (fine + StaccoMinimo > g.left())
            out << QStringLiteral("%1 arriva a %2, la casella %3 comincia a %4")
                       .arg(Nome(l))
                       .arg(fine)
                       .arg(Nome(b))
                       .arg(g.left());
    }
}

void BarraStato(const QStatusBar *s, const QWidget *finestra, QStringList &out)
{
    // The bar may sit inside another container, so its place is mapped to the window before
    // comparing. mapTo needs the window to be an ancestor, which holds because the bar came from
    // its findChildren.
    const QRect g(s->mapTo(finestra, QPoint()), s->size());
    if (!finestra->rect().contains(g))
        out << QStringLiteral("%1 a %2,%3 %4x%5 esce dalla finestra %6x%7")
                   .arg(Nome(s))
                   .arg(g.x())
                   .arg(g.y())
                   .arg(g.width())
                   .arg(g.height())
                   .arg(finestra->width())
                   .arg(finestra->height());
    const int alto = QFontMetrics(s->font()).height();
    if (s->height() < alto)
        out << QStringLiteral("%1: alta %2, ne servono %3").arg(Nome(s)).arg(s->height()).arg(alto);
}

// What a cell's painting draws: each piece of text, where it starts and ends on the view.
struct TestoDisegnato {
    QString testo;
    double da, a;
};

// A paint engine that discards the drawing and records the texts, in the order they are drawn.
class Registratore : public QPaintEngine {
public:
    // QPainter emulates features an engine says it lacks; declaring them all lets the text arrive
    // as text items.
    Registratore() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &stato) override
    {
        // The state carries only what changed, so the last transform is kept for the texts that
        // follow.
        if (stato.state() & QPaintEngine::DirtyTransform)
            mTrasformazione = stato.transform();
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawTextItem(const QPointF &p, const QTextItem &t) override
    {
        // A delegate may move the painter before drawing, so both ends are mapped to the surface:
        // a text at 3, 40 wide, under a shift of 100 is recorded from 103 to 143.
        const QPointF da = mTrasformazione.map(p);
        Testi.push_back({t.text(), da.x(), mTrasformazione.map(p + QPointF(t.width(), 0)).x()});
    }
    Type type() const override { return QPaintEngine::User; }
    std::vector<TestoDisegnato> Testi;

private:
    QTransform mTrasformazione;
};

// A surface with the view's measures, where a cell is painted as on the screen and its texts
// recorded.
class Tela : public QPaintDevice {
public:
    explicit Tela(const QWidget *w) : mW(w) {}
    QPaintEngine *paintEngine() const override { return &Motore; }
    // Mutable because paintEngine is const yet must hand out an engine that painting changes.
    mutable Registratore Motore;

protected:
    // The widget's own resolution and size are passed on, so that fonts given in points measure as
    // they do in the view.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return mW->width();
        case PdmHeight: return mW->height();
        case PdmWidthMM: return mW->widthMM();
        case PdmHeightMM: return mW->heightMM();
        case PdmDpiX: return mW->logicalDpiX();
        case PdmDpiY: return mW->logicalDpiY();
        case PdmPhysicalDpiX: return mW->physicalDpiX();
        case PdmPhysicalDpiY: return mW->physicalDpiY();
        case PdmDevicePixelRatio: return int(mW->devicePixelRatio());
        case PdmDevicePixelRatioScaled: return int(mW->devicePixelRatio() * devicePixelRatioFScale());
        case PdmNumColors: return 0;
        case PdmDepth: return 32;
        }
        return 0;
    }

private:
    const QWidget *mW;
};

// The view's own options for its items, as it paints them.
struct VistaAperta : QTableView {
    using QTableView::initViewItemOption;
};

// The texts a cell's painting draws, through the view's delegate, in the view's options.
std::vector<TestoDisegnato> Disegnati(const QTableView *t, const QModelIndex &i, const QRect &cella)
{
    // initViewItemOption is protected; naming it through VistaAperta yields a member pointer that
    // can be called on a plain QTableView, without casting the view to a type it is not.
    QStyleOptionViewItem o;
    (t->*(&VistaAperta::initViewItemOption))(&o);
    o.rect = cella;
    Tela tela(t->viewport());
    {
        // The inner block ends the painter before the texts are moved out and before the surface
        // it paints on is destroyed.
        QPainter p(&tela);
        // A painter on this surface does not start with the view's font; a delegate that sets none
        // would draw in the wrong one.
        p.setFont(o.font);
        t->itemDelegateForIndex(i)->paint(&p, o, i);
    }
    return std::move(tela.Motore.Testi);
}

void Griglia(const QTableView *t, QStringList &out)
{
    const QAbstractItemModel *m = t->model();
    if (!m)
        return;
    const QHeaderView *h = t->horizontalHeader();
    const QFontMetrics fm(t->font());
    const int margini = MarginiCella(t);
    const int vista = t->viewport()->width();
    // At most 500 rows are examined, which bounds the work on a long list; later rows are not
    // checked.
    const int righe = std::min(m->rowCount(), 500);
    for (int c = 0; c < m->columnCount(); ++c) {
        if (t->isColumnHidden(c) || h->sectionSize(c) == 0)
            continue;
        const QString titolo = m->headerData(c, Qt::Horizontal).toString();
        const QString nome = QStringLiteral("%1 colonna \"%2\"").arg(Nome(t), titolo);
        const int largo = h->sectionSize(c);
        // Section positions count from the start of the columns, whatever the scrolling: a column
        // at 250, 60 wide, ends at 310 and is reported in a view of 300.
        if (h->sectionPosition(c) + largo > vista)
            out << QStringLiteral("%1 finisce a %2, oltre la larghezza %3")
                       .arg(nome)
                       .arg(h->sectionPosition(c) + largo)
                       .arg(vista);
        if (h->isVisibleTo(t) && h->height() > 0 && h->sectionSizeHint(c) > largo)
            out << QStringLiteral("%1: titolo largo %2, ne servono %3").arg(nome).arg(largo).arg(h->sectionSizeHint(c));
        for (int r = 0; r < righe; ++r) {
            if (t->isRowHidden(r))
                continue;
            const QModelIndex i = m->index(r, c);
            const QString testo = i.data(Qt::DisplayRole).toString();
            if (testo.isEmpty())
                continue;
            // A cell's own font from the model wins over the grid's, so a text given a smaller
            // font to fit is measured in that font.
            const QVariant f = i.data(Qt::FontRole);
            const int serve =
                TestoContenuto::LarghezzaDisegnata(f.isValid() ? f.value<QFont>() : t->font(), testo) + margini;
            if (serve > largo)
                out << QStringLiteral("%1 riga %2: \"%3\" largo %4, ne servono %5")
                           .arg(nome)
                           .arg(r + 1)
                           .arg(testo)
                           .arg(largo)
                           .arg(serve);
            // What the painting draws: the same text, within its cell.
            const QRect cella = t->visualRect(i);
            QString disegnato;
            // These values stand only when nothing is drawn, and then the text comparison reports
            // the cell first.
            double da = cella.left(), a = cella.left();
            const std::vector<TestoDisegnato> pezzi = Disegnati(t, i, cella);
            // One text may be drawn in several pieces: they are joined in drawing order, and the
            // extent runs from the leftmost start to the rightmost end.
            for (const TestoDisegnato &d : pezzi) {
                disegnato += d.testo;
                da = &d == &pezzi.front() ? d.da : std::min(da, d.da);
                a = &d == &pezzi.front() ? d.a : std::max(a, d.a);
            }
            // An elided text differs from the model's and is reported here; the position is
            // checked only when the texts agree. QRect's right is the last pixel inside, hence the
            // 1 added to it.
            if (disegnato != testo)
                out << QStringLiteral("%1 riga %2: \"%3\" disegnato \"%4\"").arg(nome).arg(r + 1).arg(testo, disegnato);
            else if (da < cella.left() || a > cella.right() + 1)
                out << QStringLiteral("%1 riga %2: \"%3\" disegnato da %4 a %5, la cella da %6 a %7")
                           .arg(nome)
                           .arg(r + 1)
                           .arg(testo)
                           .arg(da, 0, 'f', 1)
                           .arg(a, 0, 'f', 1)
                           .arg(cella.left())
                           .arg(cella.right() + 1);
        }
    }
    const int alto = fm.height();
    // The first row that is too low speaks for the grid, so the loop stops there. A font 16 high
    // needs a row of 17.
    for (int r = 0; r < righe; ++r)
        if (!t->isRowHidden(r) && t->rowHeight(r) > 0 && t->rowHeight(r) < alto + 1) {
            out << QStringLiteral("%1 righe alte %2, ne servono %3").arg(Nome(t)).arg(t->rowHeight(r)).arg(alto + 1);
            break;
        }
}

} // namespace

// Both sides together: a focus frame margin of 2 gives 2 * (2 + 1) = 6. Without a grid it is 0.
int MarginiCella(const QWidget *griglia)
{
    const QStyle *s = griglia ? griglia->style() : nullptr;
    return s ? 2 * (s->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, griglia) + 1) : 0;
}

QStringList Tagliati(const QWidget *finestra)
{
    QStringList out;
    if (!finestra)
        return out;
    for (const QWidget *w : finestra->findChildren<QWidget *>()) {
        // Names beginning with qt_ are those Qt gives its internal widgets, such as a scroll
        // area's viewport.
        if (!Mostrato(w, finestra) || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (const auto *l = qobject_cast<const QLabel *>(w))
            Didascalia(l, out);
        else if (const auto *s = qobject_cast<const QStatusBar *>(w))
            BarraStato(s, finestra, out);
        else if (const auto *t = qobject_cast<const QTableView *>(w))
            Griglia(t, out);
    }
    return out;
}

} // namespace TestiInteri
