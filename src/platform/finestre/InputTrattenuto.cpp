#include "platform/finestre/InputTrattenuto.h"

#include "platform/finestre/EventiInAttesa.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

namespace {

bool DiMouse(QEvent::Type t)
{
    return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick;
}

bool DiTastiera(QEvent::Type t) { return t == QEvent::KeyPress || t == QEvent::KeyRelease; }

// The list whose rows the control shows (a list's clicks land on its viewport).
QAbstractItemView *VistaDi(QObject *o)
{
    auto *w = qobject_cast<QWidget *>(o);
    auto *v = w ? qobject_cast<QAbstractItemView *>(w->parentWidget()) : nullptr;
    return v && v->viewport() == w && v->model() ? v : nullptr;
}

// A row as the list shows it, every column: two rows alike in all are the same row.
QStringList TestiRiga(const QAbstractItemModel *m, int riga)
{
    QStringList t;
    for (int c = 0; c < m->columnCount(); ++c)
        t << m->index(riga, c).data(Qt::DisplayRole).toString();
    return t;
}

// Where the row is now: its row number, looked for from where it was outwards; -1 when it is
// gone.
int RigaOra(const QAbstractItemModel *m, const QStringList &testi, int dove)
{
    const int n = m->rowCount();
    dove = std::clamp(dove, 0, std::max(n - 1, 0));
    for (int d = 0; d < n; ++d) {
        if (dove - d >= 0 && TestiRiga(m, dove - d) == testi)
            return dove - d;
        if (d > 0 && dove + d < n && TestiRiga(m, dove + d) == testi)
            return dove + d;
    }
    return -1;
}

// Whether o is w or holds it.
bool Contiene(const QObject *o, const QWidget *w)
{
    for (const QWidget *x = w; x; x = x->parentWidget())
        if (x == o)
            return true;
    return false;
}

} // namespace

namespace InputTrattenutoDettagli {

// One window's held input: it holds while some InputTrattenuto on it lives, and gives back
// afterwards, one event per turn of the event loop, holding meanwhile what the user adds. It
// goes once all is given back (or with its window).
class Coda : public QObject {
public:
    explicit Coda(QWidget *finestra) : QObject(finestra), mFinestra(finestra)
    {
        mPasso.setSingleShot(true);
        connect(&mPasso, &QTimer::timeout, this, [this] { Passo(); });
        qApp->installEventFilter(this);
    }
    ~Coda() override
    {
        if (qApp)
            qApp->removeEventFilter(this);
    }
    Coda(const Coda &) = delete;
    Coda &operator=(const Coda &) = delete;

    // The window's queue, made when it has none.
    static Coda *Di(QWidget *finestra)
    {
        for (QObject *o : finestra->children())
            if (auto *c = dynamic_cast<Coda *>(o); c && !c->mFinita)
                return c;
        return new Coda(finestra);
    }

    void Trattieni()
    {
        ++mPrese;
        mPasso.stop();
    }

    void Rilascia()
    {
        if (--mPrese > 0)
            return;
        // Nothing to give back: what comes next is the user's own, at once.
        if (mTenuti.empty())
            Fine();
        else
            Prossimo(0);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    struct Tenuto {
        QPointer<QObject> dove;
        std::unique_ptr<QEvent> evento;
        // A click on a list: the list, and the texts of the row under it with its number and
        // column (none: the click was on no row).
        QPointer<QAbstractItemView> vista;
        QStringList riga;
        int numero = -1;
        int colonna = -1;
    };

    // The next turn in so many milliseconds (0: once the loop has run what is pending).
    void Prossimo(int ms)
    {
        mPasso.setInterval(ms);
        mPasso.start();
    }

    void Passo()
    {
        if (mPrese > 0 || mConsegna)
            return;
        if (mTenuti.empty()) {
            Fine();
            return;
        }
        // Never inside a box, a menu, or work that lets pending events run: asked again.
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget() || EventiInAttesa::InCorso()) {
            Prossimo(20);
            return;
        }
        Tenuto t = std::move(mTenuti.front());
        mTenuti.pop_front();
        const QPointer<Coda> io(this);
        Restituisci(t);
        if (io && mPrese == 0)
            Prossimo(0);
    }

    void Fine()
    {
        mFinita = true;
        mPasso.stop();
        qApp->removeEventFilter(this);
        deleteLater();
    }

    void Restituisci(Tenuto &t);
    // Delivers the event now, letting it (and what Qt makes of it on its way) past the hold.
    void Consegna(QObject *dove, QEvent *evento)
    {
        const std::unique_ptr<QEvent> e(evento);
        mConsegna = true;
        mDove = qobject_cast<QWidget *>(dove);
        mTipo = e->type();
        const QPointer<Coda> io(this);
        QCoreApplication::sendEvent(dove, e.get());
        if (io) {
            mConsegna = false;
            mDove = nullptr;
        }
    }

    QPointer<QWidget> mFinestra;
    std::deque<Tenuto> mTenuti;
    // Controls whose click was dropped: their release and double click go with it.
    std::vector<QPointer<QObject>> mSenzaClic;
    QTimer mPasso;
    int mPrese = 0;
    bool mFinita = false;
    // The event being given back: to whom, and its kind.
    bool mConsegna = false;
    QPointer<QWidget> mDove;
    QEvent::Type mTipo = QEvent::None;
};

void Coda::Restituisci(Tenuto &t)
{
    const QEvent::Type tipo = t.evento->type();
    if (DiTastiera(tipo)) {
        // A key goes where the keyboard is now, as one typed ahead would.
        QObject *dove = t.dove;
        if (QWidget *f = QApplication::focusWidget(); f && mFinestra && f->window() == mFinestra)
            dove = f;
        if (dove)
            Consegna(dove, t.evento.release());
        return;
    }
    auto *w = qobject_cast<QWidget *>(t.dove.data());
    auto senzaClic = std::find(mSenzaClic.begin(), mSenzaClic.end(), t.dove);
    if (tipo != QEvent::MouseButtonPress && senzaClic != mSenzaClic.end()) {
        // The rest of a click that was dropped.
        if (tipo == QEvent::MouseButtonRelease)
            mSenzaClic.erase(senzaClic);
        return;
    }
    if (tipo == QEvent::MouseButtonPress && senzaClic != mSenzaClic.end())
        mSenzaClic.erase(senzaClic);
    auto lascia = [&] {
        if (DiMouse(tipo) && tipo != QEvent::MouseButtonRelease && t.dove)
            mSenzaClic.push_back(t.dove);
    };
    if (!w || !w->isVisible() || !w->isEnabled() || !mFinestra || w->window() != mFinestra) {
        lascia();
        return;
    }
    if (!DiMouse(tipo) || !t.vista) {
        Consegna(w, t.evento.release());
        return;
    }
    const auto *m = static_cast<QMouseEvent *>(t.evento.get());
    const QPoint dove = m->position().toPoint();
    const QAbstractItemModel *modello = t.vista->model();
    const QModelIndex sotto = t.vista->indexAt(dove);
    if (t.riga.isEmpty()) {
        // A click beside the rows stays so only while no row has come under it.
        if (sotto.isValid())
            lascia();
        else
            Consegna(w, t.evento.release());
        return;
    }
    if (!modello) {
        lascia();
        return;
    }
    if (sotto.isValid() && TestiRiga(modello, sotto.row()) == t.riga) {
        Consegna(w, t.evento.release());
        return;
    }
    const int riga = RigaOra(modello, t.riga, t.numero);
    if (riga < 0) {
        lascia();
        return;
    }
    // The row has moved: the click goes to it where it now stands, when in sight.
    const QRect r = t.vista->visualRect(modello->index(riga, std::max(t.colonna, 0)));
    if (!r.isValid() || !w->rect().contains(r.center())) {
        lascia();
        return;
    }
    const QPoint nuovo(std::clamp(dove.x(), r.left(), r.right()), r.center().y());
    Consegna(w, new QMouseEvent(tipo, QPointF(nuovo), QPointF(w->mapToGlobal(nuovo)), m->button(), m->buttons(),
                                m->modifiers()));
}

bool Coda::eventFilter(QObject *o, QEvent *e)
{
    switch (e->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        break;
    default:
        return false;
    }
    auto *w = qobject_cast<QWidget *>(o);
    // A disabled control takes nothing, now or later.
    // What comes while a hold lives, or while what was held is still being given back, waits
    // behind it: keys go in in the order they were struck. Once nothing is left to give back,
    // what the user does goes in as it comes.
    if (mFinita || (mPrese == 0 && mTenuti.empty()) || !w || !mFinestra || w->window() != mFinestra ||
        !w->isEnabled() || QApplication::activeModalWidget())
        return false;
    // The event given back, on its way: to its control, then up to those that hold it (the
    // shortcut check before a key).
    if (mConsegna && mDove && Contiene(w, mDove) &&
        (e->type() == mTipo || (e->type() == QEvent::ShortcutOverride && mTipo == QEvent::KeyPress)))
        return false;
    // No shortcut now: the key itself is held, and tried again when given back.
    if (e->type() == QEvent::ShortcutOverride) {
        e->accept();
        return true;
    }
    Tenuto t;
    t.dove = o;
    // A key given back as a key typed now: it meets the shortcuts as any key does.
    if (DiTastiera(e->type())) {
        const auto *k = static_cast<const QKeyEvent *>(e);
        t.evento = std::make_unique<QKeyEvent>(k->type(), k->key(), k->modifiers(), k->nativeScanCode(),
                                               k->nativeVirtualKey(), k->nativeModifiers(), k->text(),
                                               k->isAutoRepeat(), k->count());
    } else {
        t.evento.reset(e->clone());
    }
    if (DiMouse(e->type())) {
        if (QAbstractItemView *v = VistaDi(o)) {
            t.vista = v;
            const QModelIndex i = v->indexAt(static_cast<const QMouseEvent *>(e)->position().toPoint());
            if (i.isValid()) {
                t.riga = TestiRiga(v->model(), i.row());
                t.numero = i.row();
                t.colonna = i.column();
            }
        }
    }
    mTenuti.push_back(std::move(t));
    // Held again while it gives back: what comes now waits for what came before.
    if (mPrese == 0 && !mPasso.isActive() && !mConsegna)
        Prossimo(0);
    return true;
}

} // namespace InputTrattenutoDettagli

InputTrattenuto::InputTrattenuto(QWidget *finestra)
{
    if (!finestra)
        return;
    mCoda = InputTrattenutoDettagli::Coda::Di(finestra);
    mCoda->Trattieni();
}

InputTrattenuto::~InputTrattenuto()
{
    if (mCoda)
        mCoda->Rilascia();
}
