#include "platform/finestre/EventiInAttesa.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <utility>

namespace EventiInAttesa {

namespace {

int gProfondita = 0;
int gAttese = 0;
int gTrattieni = 0;

struct Trattenuta {
    QPointer<QObject> contesto;
    std::function<void()> azione;
};

QList<Trattenuta> &Trattenute()
{
    static QList<Trattenuta> l;
    return l;
}

// The windows whose close waits: one close each, however many times it was asked.
QList<QPointer<QWidget>> &ChiusureTrattenute()
{
    static QList<QPointer<QWidget>> l;
    return l;
}

// Holds the close of the program's windows while a wait's events run (see Attesa).
class Chiusure : public QObject {
public:
    Chiusure() : mModale(QApplication::activeModalWidget()) {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Close || !o->isWidgetType())
            return false;
        // A window that asks, opened inside the wait, is answered and closed as it would be.
        if (QWidget *m = QApplication::activeModalWidget(); m && m != mModale)
            return false;
        auto *w = static_cast<QWidget *>(o);
        // A popup or a tip goes as it would: it asks nothing.
        if (!w->isWindow() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
            return false;
        e->ignore();
        QList<QPointer<QWidget>> &attese = ChiusureTrattenute();
        attese.removeAll(QPointer<QWidget>());
        if (!attese.contains(w)) {
            attese.append(w);
            QuandoLibero(w, [finestra = QPointer<QWidget>(w)] {
                ChiusureTrattenute().removeAll(finestra);
                if (finestra && finestra->isVisible())
                    finestra->close();
            });
        }
        return true;
    }

private:
    QPointer<QWidget> mModale; // the modal window up when the wait began, if any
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

Dentro::~Dentro() { --gProfondita; }

Trattieni::Trattieni() { ++gTrattieni; }

Trattieni::~Trattieni()
{
    if (--gTrattieni > 0)
        return;
    // From the event loop, as it came: each finds out then whether something holds again.
    for (Trattenuta &t : std::exchange(Trattenute(), {}))
        if (t.contesto)
            QMetaObject::invokeMethod(
                t.contesto.data(), [c = t.contesto, a = std::move(t.azione)] { QuandoLibero(c, a); },
                Qt::QueuedConnection);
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
    if (gTrattieni > 0) {
        Trattenute().append({contesto, std::move(azione)});
        return;
    }
    azione();
}

bool InAttesa() { return gAttese > 0; }

Attesa::Attesa(Tasti tasti) : mSenzaTasti(tasti == SenzaTasti)
{
    if (mSenzaTasti)
        ++gAttese;
    // Only a program with windows has closes to hold.
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        mChiusure = std::make_unique<Chiusure>();
        app->installEventFilter(mChiusure.get());
    }
}

Attesa::~Attesa()
{
    if (mChiusure)
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeEventFilter(mChiusure.get());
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
