#include "platform/finestre/InputTrattenuto.h"

#include "platform/finestre/EventiInAttesa.h"
#include "platform/finestre/FinestreBloccate.h"
#include "platform/finestre/TastieraX.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

namespace {

// The mark of a window that asks a question.
constexpr char ProprietaDomanda[] = "vendulini_domanda";

bool DiMouse(QEvent::Type t)
{
    return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick;
}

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

int Livello() { return QThread::currentThread()->loopLevel(); }

// The program's window a key came to: the window of a control, or the one behind the window
// system's window.
QWidget *FinestraDi(QObject *o)
{
    if (o->isWidgetType())
        return static_cast<QWidget *>(o)->window();
    if (o->isWindowType())
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->windowHandle() == static_cast<QWindow *>(o))
                return w;
    return nullptr;
}

// A window that takes the keys that come to it now: shown, enabled, no box in front of it, and
// not one that never takes the keyboard (the loading notice).
bool PrendeTasti(const QWidget *w)
{
    return w && w->isVisible() && w->isEnabled() && !w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) &&
           !FinestreBloccate::Bloccata(w);
}

// A window that asks: shown modally.
bool Modale(const QWidget *w) { return w && w->windowModality() != Qt::NonModal; }

// The keyboard of the whole program (see InputTrattenuto.h): one filter, the first to see each
// key.
class Tastiera : public QObject {
public:
    static Tastiera *Istanza()
    {
        static QPointer<Tastiera> tastiera;
        if (!tastiera && qApp)
            tastiera = new Tastiera();
        return tastiera;
    }

    // The first filter again: what it gives passes the others once, as any key does.
    void Primo()
    {
        qApp->removeEventFilter(this);
        qApp->installEventFilter(this);
    }

    void Trattieni(int livello, bool daFuori) { (daFuori ? mPreseDaFuori : mPrese).push_back(livello); }

    void Rilascia(int livello, bool daFuori)
    {
        std::vector<int> &prese = daFuori ? mPreseDaFuori : mPrese;
        if (auto it = std::find(prese.begin(), prese.end(), livello); it != prese.end())
            prese.erase(it);
        if (!mTenuti.empty())
            Prossimo(0);
    }

    void Segui(QTimer *t, std::function<bool()> conta)
    {
        std::erase_if(mSeguiti, [](const Seguito &x) { return !x.timer; });
        mSeguiti.push_back({t, std::move(conta)});
        // Gone off: the keys held for it go on.
        connect(t, &QTimer::timeout, this, [this] {
            if (!mTenuti.empty())
                Prossimo(0);
        });
    }

    bool InArrivo() const { return !mTenuti.empty() && QApplication::activeModalWidget() == SuoBox(mTenuti.front()); }

    // Counts every time pending events start to run: what was given before it is no longer on
    // its way.
    quint64 Giro() const { return mGiri; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    struct Tenuto {
        std::unique_ptr<QKeyEvent> evento;
        QPointer<QWidget> dove;   // the control it came to, when the program's code sent it there
        QPointer<QWidget> finestra; // the window it came to
        QPointer<QWidget> modale; // the box it was struck at, if any
        bool daFuori = false;     // it came to a window as the window system gives keys
    };
    // A key being given: the loop it is given in, and the run of pending events then.
    struct Consegna {
        int livello;
        quint64 giro;
    };

    Tastiera() : QObject(qApp)
    {
        mPasso.setSingleShot(true);
        connect(&mPasso, &QTimer::timeout, this, [this] { Passo(); });
        if (QAbstractEventDispatcher *d = QAbstractEventDispatcher::instance(qApp->thread())) {
            connect(d, &QAbstractEventDispatcher::awake, this, [this] { ++mGiri; });
            connect(d, &QAbstractEventDispatcher::aboutToBlock, this, [this] { ++mGiri; });
        }
        TastieraX::Installa();
        Primo();
    }

    static QWidget *SuoBox(const Tenuto &t) { return t.modale && t.modale->isVisible() ? t.modale.data() : nullptr; }

    // The key on its way: the one being given now, its shortcut's check, what filters make of
    // it and its way up to the parents, until anything else runs.
    bool SuoCammino() const
    {
        return !mConsegne.empty() && mConsegne.back().giro == mGiri && mConsegne.back().livello == Livello();
    }

    // A step part-way in this loop: a key's own, or a hold's.
    int LivelloPasso() const
    {
        int l = -1;
        for (const Consegna &c : mConsegne)
            l = std::max(l, c.livello);
        for (const int p : mPrese)
            l = std::max(l, p);
        return l;
    }
    // Part-way through a step: its own work in this loop, or its timer still to go off.
    bool InPasso() const { return LivelloPasso() >= Livello() || SeguitoInAttesa(); }
    // Part-way through a step in any loop: one that put up a box is not over once the box is
    // answered; what it does next comes before the keys struck ahead of the box.
    bool InUnPasso() const { return LivelloPasso() >= 0 || SeguitoInAttesa(); }
    bool SeguitoInAttesa() const
    {
        return std::any_of(mSeguiti.begin(), mSeguiti.end(), [](const Seguito &s) {
            return s.timer && s.timer->isActive() && (!s.conta || s.conta());
        });
    }
    bool InConsegna() const { return !mConsegne.empty() && mConsegne.back().livello == Livello(); }

    // A window shown that has not had the keyboard yet: the keys are for it, once it has it.
    bool InApertura()
    {
        if (mApertura && mApertura->isVisible() && QApplication::activeWindow() != mApertura &&
            mAperturaDa.elapsed() < AperturaMassima)
            return true;
        mApertura = nullptr;
        return false;
    }

    // Whether a key coming to window w now goes in at once.
    bool Libero(QWidget *w, bool daFuori)
    {
        QWidget *box = QApplication::activeModalWidget();
        // A box up since the step began takes the keys struck at it; the keys held from before
        // it wait for its answer.
        if (box && w == box && Livello() > LivelloPasso())
            return std::none_of(mTenuti.begin(), mTenuti.end(), [box](const Tenuto &t) { return SuoBox(t) == box; });
        if (!daFuori) {
            // The program's own key to a control: part of the step that sends it while a key's
            // step runs here; else it waits behind what is held, and for a hold.
            if (InConsegna())
                return true;
            return mTenuti.empty() && mPrese.empty();
        }
        if (!mTenuti.empty() || InUnPasso() || EventiInAttesa::InCorso())
            return false;
        // Struck before the keyboard went to another window (one that opened, one given it
        // back): for that one.
        return mPreseDaFuori.empty() && !InApertura() && PrendeTasti(w) && QApplication::activeWindow() == w;
    }

    // The next turn in so many milliseconds (0: once the loop has run what is pending).
    void Prossimo(int ms)
    {
        if (mPasso.isActive() && mPasso.remainingTime() <= ms)
            return;
        mPasso.start(ms);
    }

    void Tieni(QObject *o, QWidget *w, const QKeyEvent *k, bool daFuori)
    {
        Tenuto t;
        t.evento = std::make_unique<QKeyEvent>(k->type(), k->key(), k->modifiers(), k->nativeScanCode(),
                                               k->nativeVirtualKey(), k->nativeModifiers(), k->text(),
                                               k->isAutoRepeat(), k->count());
        t.dove = qobject_cast<QWidget *>(o);
        t.finestra = w;
        t.modale = Modale(w) ? w : nullptr;
        t.daFuori = daFuori;
        mTenuti.push_back(std::move(t));
        Prossimo(0);
    }

    // Gives the event now, as a step of its own: what comes while it runs waits.
    void Dai(QObject *dove, QEvent *e)
    {
        mConsegne.push_back({Livello(), mGiri});
        const QPointer<QObject> destinatario(dove);
        if (destinatario)
            QCoreApplication::sendEvent(destinatario, e);
        mConsegne.pop_back();
        if (!mTenuti.empty())
            Prossimo(0);
    }

    // One held key given back, when the program is free for it.
    void Passo()
    {
        if (mTenuti.empty())
            return;
        // Not part-way through a step, nor inside work that lets pending events run.
        if (InPasso() || EventiInAttesa::InCorso() || QApplication::activePopupWidget())
            return Prossimo(Intervallo);
        Tenuto &t = mTenuti.front();
        QWidget *modale = QApplication::activeModalWidget();
        // Struck before a window opened modally for work: for it, as for any window that opens.
        const bool perIlModale = t.daFuori && !SuoBox(t) && modale && !InputTrattenuto::EUnaDomanda(modale);
        // Struck before a box appeared: after its answer, and after the step that put it up;
        // struck at a box: while it is up.
        if (!perIlModale && (modale != SuoBox(t) || (t.daFuori && !SuoBox(t) && InUnPasso())))
            return Prossimo(Intervallo);
        QWidget *dove = nullptr;
        if (t.daFuori) {
            // To the window that has the keyboard, once it has it.
            QWidget *attiva = QApplication::activeWindow();
            // No window of the program has the keyboard (none was given it after a box):
            // the window it came to, when that can take it.
            if (!attiva && PrendeTasti(t.finestra))
                attiva = t.finestra;
            if (!mPreseDaFuori.empty() || InApertura() || !PrendeTasti(attiva))
                return Prossimo(Intervallo);
            dove = attiva->focusWidget() ? attiva->focusWidget() : attiva;
        } else {
            dove = QApplication::focusWidget();
            if (!dove)
                dove = t.dove;
        }
        std::unique_ptr<QKeyEvent> evento = std::move(t.evento);
        mTenuti.pop_front();
        if (dove)
            Dai(dove, evento.get());
        if (!mTenuti.empty())
            Prossimo(0);
    }

    void Osserva(QWidget *w, QEvent::Type tipo)
    {
        const Qt::WindowType genere = w->windowType();
        const bool prendeTastiera =
            (genere == Qt::Window || genere == Qt::Dialog) && !w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
        if (tipo == QEvent::Show && prendeTastiera && !w->testAttribute(Qt::WA_ShowWithoutActivating) &&
            QApplication::activeWindow() != w) {
            mApertura = w;
            mAperturaDa.start();
        }
        // Gone from the screen: until the window manager gives the keyboard to the next window,
        // what is struck must still come to the program.
        if (tipo == QEvent::Hide && prendeTastiera)
            TastieraX::FinestraVia(w);
        if (!mTenuti.empty())
            Prossimo(0);
    }

    // How long a window that opens may take to have the keyboard before the keys go where the
    // keyboard is; how often a held key looks again whether the program is free for it.
    static constexpr int AperturaMassima = 2000;
    static constexpr int Intervallo = 5;

    std::deque<Tenuto> mTenuti;
    std::vector<Consegna> mConsegne;
    std::vector<int> mPrese;
    std::vector<int> mPreseDaFuori; // holds of the keys from outside only
    // Timers that go on with a step, and when they do.
    struct Seguito {
        QPointer<QTimer> timer;
        std::function<bool()> conta;
    };
    std::vector<Seguito> mSeguiti;
    quint64 mGiri = 0;
    QPointer<QWidget> mApertura;
    QElapsedTimer mAperturaDa;
    QTimer mPasso;
};

bool Tastiera::eventFilter(QObject *o, QEvent *e)
{
    switch (e->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowActivate:
        if (o->isWidgetType() && static_cast<QWidget *>(o)->isWindow())
            Osserva(static_cast<QWidget *>(o), e->type());
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
        break;
    default:
        return false;
    }
    if (SuoCammino() || QApplication::activePopupWidget() || QWidget::keyboardGrabber())
        return false;
    // A shortcut found for a key taken as it came: its work is that key's step.
    if (e->type() == QEvent::Shortcut) {
        Dai(o, e);
        return true;
    }
    QWidget *w = FinestraDi(o);
    if (!w)
        return false;
    const bool daFuori = o->isWindowType();
    if (Libero(w, daFuori)) {
        // The shortcut's check goes on now; the key itself comes next.
        if (e->type() == QEvent::ShortcutOverride)
            return false;
        if (!daFuori)
            return false;
        Dai(o, e);
        return true;
    }
    // No shortcut now: the key itself is held, and tried again when given back.
    if (e->type() == QEvent::ShortcutOverride) {
        e->accept();
        return true;
    }
    Tieni(o, w, static_cast<const QKeyEvent *>(e), daFuori);
    return true;
}

// One window's held clicks: it holds while some InputTrattenuto on it lives, and gives back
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
        mGiro = Tastiera::Istanza() ? Tastiera::Istanza()->Giro() : 0;
        const QPointer<Coda> io(this);
        QCoreApplication::sendEvent(dove, e.get());
        if (io) {
            mConsegna = false;
            mDove = nullptr;
        }
    }
    // The click given back, still on its way: nothing else has run since it was given.
    bool SuoCammino() const
    {
        return mConsegna && mDove && (!Tastiera::Istanza() || Tastiera::Istanza()->Giro() == mGiro);
    }

    QPointer<QWidget> mFinestra;
    std::deque<Tenuto> mTenuti;
    // Controls whose click was dropped: their release and double click go with it.
    std::vector<QPointer<QObject>> mSenzaClic;
    QTimer mPasso;
    int mPrese = 0;
    bool mFinita = false;
    // The event being given back: to whom, its kind, and the run of pending events then.
    bool mConsegna = false;
    QPointer<QWidget> mDove;
    QEvent::Type mTipo = QEvent::None;
    quint64 mGiro = 0;
};

void Coda::Restituisci(Tenuto &t)
{
    const QEvent::Type tipo = t.evento->type();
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
    // behind it. Once nothing is left to give back, what the user does goes in as it comes.
    if (mFinita || (mPrese == 0 && mTenuti.empty()) || !w || !mFinestra || w->window() != mFinestra ||
        !w->isEnabled() || QApplication::activeModalWidget())
        return false;
    // The click given back, on its way: to its control, then up to those that hold it.
    if (SuoCammino() && Contiene(w, mDove) && e->type() == mTipo)
        return false;
    Tenuto t;
    t.dove = o;
    t.evento.reset(e->clone());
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

InputTrattenuto::InputTrattenuto(QWidget *finestra, Tasti tasti)
{
    if (auto *t = InputTrattenutoDettagli::Tastiera::Istanza()) {
        mLivello = InputTrattenutoDettagli::Livello();
        mDaFuori = tasti == TastiDaFuori;
        t->Trattieni(mLivello, mDaFuori);
        mTasti = true;
    }
    if (!finestra)
        return;
    mCoda = InputTrattenutoDettagli::Coda::Di(finestra);
    mCoda->Trattieni();
}

InputTrattenuto::~InputTrattenuto()
{
    if (mCoda)
        mCoda->Rilascia();
    if (mTasti)
        if (auto *t = InputTrattenutoDettagli::Tastiera::Istanza())
            t->Rilascia(mLivello, mDaFuori);
}

void InputTrattenuto::Installa()
{
    if (auto *t = InputTrattenutoDettagli::Tastiera::Istanza())
        t->Primo();
}

void InputTrattenuto::Seguito(QTimer *timer, std::function<bool()> conta)
{
    if (auto *t = InputTrattenutoDettagli::Tastiera::Istanza(); t && timer)
        t->Segui(timer, std::move(conta));
}

void InputTrattenuto::Domanda(QWidget *finestra)
{
    if (finestra)
        finestra->setProperty(ProprietaDomanda, true);
}

bool InputTrattenuto::EUnaDomanda(const QWidget *finestra)
{
    return finestra && (qobject_cast<const QMessageBox *>(finestra) || finestra->property(ProprietaDomanda).toBool());
}

bool InputTrattenuto::TastiInArrivo()
{
    auto *t = InputTrattenutoDettagli::Tastiera::Istanza();
    return t && t->InArrivo();
}
