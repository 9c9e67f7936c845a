#include "common/ControlliFinestra.h"
#include "platform/finestre/TestoContenuto.h"

#include "common/RisVid.h"
#include "platform/finestre/BarraComandi.h"
#include "platform/finestre/Controlli.h"
#include "platform/finestre/Twips.h"

#include <QAction>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QStyle>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include <algorithm>

namespace ControlliFinestra {

namespace {

QRect Tw(int x, int y, int w, int h) { return Twips::aPixel(x, y, w, h); }

} // namespace

QLineEdit *Campo(QWidget *p, QMap<int, QLineEdit *> &insieme, int n, int x, int y, int w)
{
    auto *e = new QLineEdit(p);
    e->setObjectName(QStringLiteral("txt"));
    Controlli::ImpostaIndice(e, n);
    e->setGeometry(Tw(x, y, w, 300));
    insieme.insert(n, e);
    return e;
}

QLabel *Valore(QWidget *p, QMap<int, QLabel *> &insieme, int n, int x, int y, int w)
{
    auto *l = new QLabel(p);
    l->setObjectName(QStringLiteral("Lab"));
    Controlli::ImpostaIndice(l, n);
    l->setGeometry(Tw(x, y, w, 300));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    insieme.insert(n, l);
    return l;
}

QLabel *Didascalia(QWidget *p, QMap<int, QLabel *> &insieme, int n, const QString &testo, int x, int y, int w)
{
    auto *l = new QLabel(testo, p);
    l->setObjectName(QStringLiteral("Label1"));
    Controlli::ImpostaIndice(l, n);
    l->setGeometry(Tw(x, y, w, 300));
    insieme.insert(n, l);
    return l;
}

QLabel *Testo(QWidget *p, const QString &testo, int x, int y, int w)
{
    auto *l = new QLabel(testo, p);
    l->setObjectName(QStringLiteral("Etichetta"));
    l->setGeometry(Tw(x, y, w, 300));
    return l;
}

QPushButton *Aiuto(QWidget *p, QMap<int, QPushButton *> &insieme, int n, int x, int y)
{
    auto *b = new QPushButton(QStringLiteral(".."), p);
    b->setObjectName(QStringLiteral("ComHlp"));
    Controlli::ImpostaIndice(b, n);
    b->setGeometry(Tw(x, y, 300, 300));
    b->setFocusPolicy(Qt::NoFocus);
    insieme.insert(n, b);
    return b;
}

QStatusBar *BarraStato(QWidget *p, QMap<QString, QLabel *> &pannelli)
{
    auto *barra = new QStatusBar(p);
    barra->setObjectName(QStringLiteral("staMessaggi"));
    barra->setSizeGripEnabled(false);
    for (const QString &k : {QStringLiteral("TipOpe"), QStringLiteral("Messaggio"), QStringLiteral("Time"),
                             QStringLiteral("Date")}) {
        auto *l = new QLabel(barra);
        l->setObjectName(k);
        barra->addWidget(l, k == QLatin1String("Messaggio") ? 1 : 0);
        pannelli.insert(k, l);
    }
    return barra;
}

QWidget *Pannello(QWidget *p, const QString &nome, int x, int y, int w, int h)
{
    auto *q = new QWidget(p);
    q->setObjectName(nome);
    q->setGeometry(Tw(x, y, w, h));
    return q;
}

void Rosso(QLabel *l)
{
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: red;"));
}

QString DidascaliaBottone(const Bottone &b)
{
    QString testo = QString::fromUtf8(b.tip).trimmed();
    if (testo.startsWith(u'(')) {
        const qsizetype chiusa = testo.indexOf(u')');
        if (chiusa > 0)
            testo = testo.mid(chiusa + 1).trimmed();
    }
    // A caption shows "&" as an access key: the tip's words as they stand.
    testo.replace(QStringLiteral("&"), QStringLiteral("&&"));
    return testo.isEmpty() ? QString::fromLatin1(b.chiave) : testo;
}

BarraComandi *BarraLinPag(QWidget *p, std::span<const Bottone> bottoni, const QMap<QString, int> &spazi,
                      const std::function<void(const QString &)> &comando)
{
    auto *barra = new BarraComandi(p);
    barra->setObjectName(QStringLiteral("tolLinPag"));
    for (const Bottone &b : bottoni) {
        if (b.separa)
            barra->addSeparator();
        const QString chiave = QString::fromLatin1(b.chiave);
        if (const auto spazio = spazi.constFind(chiave); spazio != spazi.cend()) {
            auto *vuoto = new QWidget(barra);
            vuoto->setObjectName(chiave);
            vuoto->setFixedWidth(Twips::aPixel(*spazio));
            QAction *a = barra->addWidget(vuoto);
            a->setObjectName(chiave);
            continue;
        }
        QAction *a = barra->addAction(DidascaliaBottone(b));
        a->setObjectName(chiave);
        // The button goes by its key's name too, as the action does.
        if (QWidget *bottone = barra->widgetForAction(a))
            bottone->setObjectName(chiave);
        a->setToolTip(QString::fromUtf8(b.tip));
        QObject::connect(a, &QAction::triggered, p, [comando, chiave] { comando(chiave); });
    }
    return barra;
}

namespace {

// The control's own font is kept aside while a smaller one shows a long text, and put back
// once the text fits in it again.
void Adatta(QWidget *w, const QString &testo, int larghezza)
{
    const QVariant tenuto = w->property(TestoContenuto::ProprietaFontProprio);
    const QFont proprio = TestoContenuto::FontProprio(w);
    const QFont f = TestoContenuto::FontCheContiene(proprio, testo, larghezza);
    if (f == proprio) {
        if (tenuto.isValid()) {
            w->setFont(proprio);
            w->setProperty(TestoContenuto::ProprietaFontProprio, QVariant());
        }
        return;
    }
    if (!tenuto.isValid())
        w->setProperty(TestoContenuto::ProprietaFontProprio, w->font());
    if (w->font() != f)
        w->setFont(f);
}

} // namespace

namespace {

void AdattaEtichetta(QLabel *l) { Adatta(l, l->text(), l->contentsRect().width() - 2 * l->margin() - 2); }

// A label has no signal for its text: it is fitted again each time it is about to be drawn,
// which a new text always asks for.
class SegueEtichetta : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint || e->type() == QEvent::Resize)
            if (auto *l = qobject_cast<QLabel *>(o))
                AdattaEtichetta(l);
        return false;
    }
};

} // namespace

void TestoIntero(QLabel *l)
{
    if (!l)
        return;
    if (!l->property("TestoIntero").toBool()) {
        l->setProperty("TestoIntero", true);
        l->installEventFilter(new SegueEtichetta(l));
    }
    AdattaEtichetta(l);
}

void TestoIntero(QLineEdit *e)
{
    if (!e)
        return;
    auto adatta = [e] {
        Adatta(e, e->text(), TestoContenuto::Spazio(e) - 1);
    };
    if (!e->property("TestoIntero").toBool()) {
        e->setProperty("TestoIntero", true);
        QObject::connect(e, &QLineEdit::textChanged, e, adatta);
    }
    adatta();
}

namespace {

// The controls below a bar follow its rows: when the bar takes fewer rows (commands hidden, the
// window widened) or more, everything under it moves up or down by as much and the window
// with it, so that no empty strip is left under the bar and the bar never covers a control.
// A rescaling of the window places every control itself: the bar's height it leaves is the new
// starting point.
class SegueBarra : public QObject {
public:
    SegueBarra(QWidget *finestra, BarraComandi *barra) : QObject(barra), mFinestra(finestra), mBarra(barra)
    {
        QObject::connect(barra, &BarraComandi::AltezzaCambiata, this, [this](int prima, int ora) { Segui(prima, ora); });
    }

private:
    void Segui(int prima, int ora)
    {
        const int scarto = ora - prima;
        if (scarto == 0 || mFinestra->property(RisVid::InCorso).toBool())
            return;
        const int fondo = mBarra->y() + prima;
        for (QObject *c : mFinestra->children()) {
            auto *w = qobject_cast<QWidget *>(c);
            if (w && w != mBarra && !w->isWindow() && w->y() >= fondo)
                w->move(w->x(), w->y() + scarto);
        }
        mFinestra->resize(mFinestra->width(), std::max(mFinestra->minimumHeight(), mFinestra->height() + scarto));
    }

    QWidget *mFinestra;
    BarraComandi *mBarra;
};

} // namespace

void SottoLaBarra(QWidget *finestra, BarraComandi *barra, int altezzaProgetto)
{
    const int progetto = Twips::aPixel(altezzaProgetto);
    const int scarto = barra->heightForWidth(barra->width()) - progetto;
    barra->resize(barra->width(), progetto + scarto);
    // The controls sit where the layout puts them: the window is not narrowed past the right
    // edge of the rightmost (with the margin the leftmost keeps), nor to a width at which the
    // bar would need a further row and cover them. The status bar follows the window's width.
    int destra = 0;
    int sinistra = finestra->width();
    for (QObject *o : finestra->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w == barra || w->isWindow() || qobject_cast<QStatusBar *>(w))
            continue;
        destra = std::max(destra, w->geometry().right() + 1);
        if (!w->isHidden())
            sinistra = std::min(sinistra, w->x());
    }
    const int controlli = destra > 0 ? destra + std::max(sinistra, 0) : 0;
    finestra->setMinimumWidth(
        std::max({finestra->minimumWidth(), controlli, barra->LarghezzaPerAltezza(barra->height())}));
    if (!barra->property("SegueBarra").toBool()) {
        barra->setProperty("SegueBarra", true);
        new SegueBarra(finestra, barra);
    }
    if (scarto <= 0)
        return;
    for (QObject *o : finestra->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (w && w != barra && !w->isWindow() && w->y() >= progetto)
            w->move(w->x(), w->y() + scarto);
    }
    finestra->resize(finestra->width(), finestra->height() + scarto);
}

} // namespace ControlliFinestra
