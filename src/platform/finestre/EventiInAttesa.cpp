#include "platform/finestre/EventiInAttesa.h"

#include "platform/finestre/FinestreBloccate.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace EventiInAttesa {

namespace {

int gProfondita = 0;
int gAttese = 0;
int gTrattieni = 0;

struct Trattenuta {
    QPointer<QObject> contesto;
    std::function<void()> azione;
    int livello;          // the loop that ran when it was held: it runs there or in an outer one
    QPointer<QWidget> box; // the box whose loop that was, if any: no other may be up
};

QList<Trattenuta> &Trattenute()
{
    static QList<Trattenuta> l;
    return l;
}

int Livello() { return QThread::currentThread()->loopLevel(); }

// No box up but the one whose loop the work was held in.
bool SenzaAltriBox(const Trattenuta &t)
{
    QWidget *box = FinestreBloccate::Box();
    return !box || box == t.box.data();
}

// Work held outside any loop (the start, before the program's own loop runs) runs in the
// program's own loop: boxes are told apart by SenzaAltriBox, not by their depth.
bool Libero(const Trattenuta &t)
{
    return gTrattieni == 0 && gProfondita == 0 && SenzaAltriBox(t) && Livello() <= std::max(t.livello, 1);
}

void Riprendi();

// Once, from the event loop: what was held finds out then whether the program is free.
void PianificaRipresa()
{
    static bool pianificata = false;
    QCoreApplication *app = QCoreApplication::instance();
    if (pianificata || !app || Trattenute().isEmpty())
        return;
    pianificata = true;
    QMetaObject::invokeMethod(
        app,
        [] {
            pianificata = false;
            Riprendi();
        },
        Qt::QueuedConnection);
}

// Wakes what was held when the box in front goes.
class FineBox : public QObject {
public:
    void Sorveglia(QWidget *box)
    {
        if (mBox == box)
            return;
        if (mBox)
            mBox->removeEventFilter(this);
        mBox = box;
        box->installEventFilter(this);
        connect(box, &QObject::destroyed, this, &FineBox::Andato, Qt::UniqueConnection);
    }
    void Andato() { PianificaRipresa(); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == mBox && e->type() == QEvent::Hide) {
            mBox->removeEventFilter(this);
            mBox = nullptr;
            PianificaRipresa();
        }
        return false;
    }

private:
    QPointer<QWidget> mBox;
};

// What is held waits for whatever keeps the program busy: a hold or a window's step wakes it
// as it ends; a box when it goes; a loop of its own (a window's pause inside its work) is looked
// at again now and then until it has ended.
void Aspetta(const Trattenuta &t)
{
    if (gTrattieni > 0 || gProfondita > 0)
        return;
    if (!SenzaAltriBox(t)) {
        static FineBox fine;
        fine.Sorveglia(FinestreBloccate::Box());
        return;
    }
    static bool sveglia = false;
    QCoreApplication *app = QCoreApplication::instance();
    if (sveglia || !app)
        return;
    sveglia = true;
    QTimer::singleShot(50, app, [] {
        sveglia = false;
        PianificaRipresa();
    });
}

void Riprendi()
{
    QList<Trattenuta> &l = Trattenute();
    l.removeIf([](const Trattenuta &t) { return t.contesto.isNull(); });
    while (!l.isEmpty()) {
        if (!Libero(l.first())) {
            Aspetta(l.first());
            return;
        }
        const Trattenuta t = l.takeFirst();
        if (t.contesto)
            t.azione();
    }
}

// The windows whose close waits: one close each, however many times it was asked.
QList<QPointer<QWidget>> &ChiusureTrattenute()
{
    static QList<QPointer<QWidget>> l;
    return l;
}

// The program's window behind the window system's one.
QWidget *FinestraDi(QObject *o)
{
    if (o->isWidgetType())
        return static_cast<QWidget *>(o);
    if (o->isWindowType())
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->windowHandle() == static_cast<QWindow *>(o))
                return w;
    return nullptr;
}

bool Input(QEvent::Type tipo)
{
    switch (tipo) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

// What a wait's run lets through (see Attesa): the one place that decides it.
class FiltroAttesa : public QObject {
public:
    explicit FiltroAttesa(bool scartaTasti) : mModale(QApplication::activeModalWidget()), mScarta(scartaTasti) {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        const bool chiusura = e->type() == QEvent::Close;
        if (!chiusura && !(mScarta && Input(e->type())))
            return false;
        // A window that asks, opened inside the wait, is answered and closed as it would be:
        // dropping its keys or its close would leave it up for good, and the till with it.
        if (QWidget *m = QApplication::activeModalWidget(); m && m != mModale)
            return false;
        if (!chiusura)
            return true;
        QWidget *w = FinestraDi(o);
        if (!w || !w->isWindow() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
            return false;
        e->ignore();
        QList<QPointer<QWidget>> &attese = ChiusureTrattenute();
        attese.removeAll(QPointer<QWidget>());
        if (!attese.contains(w)) {
            attese.append(w);
            QuandoLibero(w, [finestra = QPointer<QWidget>(w)] {
                ChiusureTrattenute().removeAll(finestra);
                if (finestra && finestra->isVisible())
                    FinestreBloccate::ChiudiDaFuori(finestra);
            });
        }
        return true;
    }

private:
    QPointer<QWidget> mModale; // the modal window up when the wait began, if any
    const bool mScarta;
};

// Holds back the window's first paint request and posts it again: the loop that runs next
// delivers it. Under a modal window (one opened by what runs here) the window paints as usual.
class Rinvio : public QObject {
public:
    explicit Rinvio(QWidget *w) : mW(w) { mW->installEventFilter(this); }
    ~Rinvio() override
    {
        if (!mW)
            return;
        mW->removeEventFilter(this);
        if (mTrattenuta)
            QCoreApplication::postEvent(mW, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }
    Rinvio(const Rinvio &) = delete;
    Rinvio &operator=(const Rinvio &) = delete;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o != mW || e->type() != QEvent::UpdateRequest || mTrattenuta || QApplication::activeModalWidget())
            return false;
        mTrattenuta = true;
        return true;
    }

private:
    QPointer<QWidget> mW;
    bool mTrattenuta = false;
};

} // namespace

bool InCorso() { return gProfondita > 0; }

Dentro::Dentro() { ++gProfondita; }

Dentro::~Dentro()
{
    if (--gProfondita == 0)
        PianificaRipresa();
}

Trattieni::Trattieni() { ++gTrattieni; }

Trattieni::~Trattieni()
{
    // From the event loop, as it came.
    if (--gTrattieni == 0)
        PianificaRipresa();
}

bool Trattenuto() { return gTrattieni > 0; }

void Passo()
{
    const Attesa attesa(ConTasti);
    QCoreApplication::processEvents();
}

void QuandoLibero(QObject *contesto, std::function<void()> azione)
{
    if (!contesto)
        return;
    Trattenuta t{contesto, std::move(azione), Livello(), FinestreBloccate::Box()};
    if (Trattenute().isEmpty() && Libero(t)) {
        t.azione();
        return;
    }
    Trattenute().append(t);
    Aspetta(t);
}

bool InAttesa() { return gAttese > 0; }

Attesa::Attesa(Tasti tasti) : mSenzaTasti(tasti != ConTasti)
{
    if (mSenzaTasti)
        ++gAttese;
    // Only a program with windows has closes to hold and clicks to drop.
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        mFiltro = std::make_unique<FiltroAttesa>(tasti == Scartati);
        app->installEventFilter(mFiltro.get());
    }
}

Attesa::~Attesa()
{
    if (mFiltro)
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeEventFilter(mFiltro.get());
    if (mSenzaTasti)
        --gAttese;
}

void Esegui(QWidget *finestra)
{
    const Dentro dentro;
    QWidget *w = finestra ? finestra->window() : nullptr;
    if (!w) {
        QCoreApplication::processEvents();
        return;
    }
    Rinvio rinvio(w);
    QCoreApplication::processEvents();
}

} // namespace EventiInAttesa
