#include "platform/finestre/EventiInAttesa.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace EventiInAttesa {

namespace {

int gProfondita = 0;
int gAttese = 0;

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

bool InAttesa() { return gAttese > 0; }

Attesa::Attesa() { ++gAttese; }

Attesa::~Attesa() { --gAttese; }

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
