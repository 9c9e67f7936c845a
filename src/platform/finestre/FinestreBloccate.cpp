#include "platform/finestre/FinestreBloccate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWidget>
#include <QWindow>

namespace FinestreBloccate {

namespace {

// A popup or a tip goes as it would: it asks nothing, and only its own window opens it.
bool Passeggera(const QWidget *w) { return w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip; }

// The program's window behind the window system's one.
QWidget *Finestra(const QWindow *finestra)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowHandle() == finestra)
            return Passeggera(w) ? nullptr : w;
    return nullptr;
}

// A close reaches a window twice: first the window system's window, then the program's. The
// first is where a close that comes while the window is already on its way out (its own
// question up) would hide it at once, nothing asked; the second is where the window manager's
// close of a window that is not on its way out asks the window, marked as coming from outside.
class Guardia : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Close)
            return false;
        if (o->isWindowType()) {
            const QWidget *w = Finestra(static_cast<QWindow *>(o));
            if (!w || !Bloccata(w))
                return false;
        } else {
            if (!o->isWidgetType() || !e->spontaneous())
                return false;
            const auto *w = static_cast<QWidget *>(o);
            if (!w->isWindow() || Passeggera(w) || !ChiusuraRifiutata(w))
                return false;
        }
        e->ignore();
        return true;
    }
};

void Installa()
{
    QCoreApplication *app = QCoreApplication::instance();
    app->installEventFilter(new Guardia(app));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(Installa)

QWidget *Box() { return QApplication::activeModalWidget(); }

bool Bloccata(const QWidget *finestra)
{
    if (!finestra)
        return false;
    const QWidget *f = finestra->window();
    const QWidget *box = Box();
    if (!box)
        return false;
    // The box itself, and the windows it opened, work.
    for (const QWidget *p = f; p; p = p->parentWidget())
        if (p == box)
            return false;
    if (box->windowModality() != Qt::WindowModal)
        return true;
    // A box of one window blocks only that window and those it belongs to.
    for (const QWidget *p = box->parentWidget(); p; p = p->parentWidget())
        if (p->window() == f)
            return true;
    return false;
}

bool ChiusuraRifiutata(const QWidget *finestra)
{
    return finestra && (!finestra->window()->isEnabled() || Bloccata(finestra));
}

bool ChiudiDaFuori(QWidget *finestra)
{
    if (!finestra || ChiusuraRifiutata(finestra))
        return false;
    return finestra->window()->close();
}

} // namespace FinestreBloccate
