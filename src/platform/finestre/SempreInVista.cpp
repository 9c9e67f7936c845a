#include "platform/finestre/SempreInVista.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace SempreInVista {

namespace {


bool DaSorvegliare(const QObject *o)
{
    if (!o->isWidgetType())
        return false;
    const auto *w = static_cast<const QWidget *>(o);
    if (!w->isWindow())
        return false;
    // Qt places its own popups and tips against the control they belong to.
    const Qt::WindowType tipo = w->windowType();
    return tipo != Qt::Popup && tipo != Qt::ToolTip && tipo != Qt::Desktop;
}

// A modal window minimised while it waits: shown again, in front, with the keyboard.
void Riporta(QWidget *finestra)
{
    QPointer<QWidget> f(finestra);
    // After the state change has been handled: a window changes its state again only then.
    QTimer::singleShot(0, finestra, [f] {
        if (!f || !f->isVisible() || !f->isModal() || !(f->windowState() & Qt::WindowMinimized))
            return;
        f->setWindowState(f->windowState() & ~Qt::WindowMinimized);
        f->raise();
        f->activateWindow();
    });
}

class Sorvegliante : public QObject {
public:
    using QObject::QObject;

private:
    // The windows opening: from their showing until the window manager has put its frame round
    // them, it may still place them.
    QList<QPointer<QWidget>> mInApertura;

    bool InApertura(const QObject *o)
    {
        mInApertura.removeAll(nullptr);
        for (const QPointer<QWidget> &w : std::as_const(mInApertura))
            if (w == o)
                return true;
        return false;
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::Show:
            if (DaSorvegliare(o)) {
                auto *w = static_cast<QWidget *>(o);
                if (!InApertura(w))
                    mInApertura.append(w);
                // A window placed by its inside keeps that point when the window manager frames
                // it, its title bar then above the screen when placed at the top: a window's place
                // is its frame's. Only before the first framing: later the frame is known.
                if (w->testAttribute(Qt::WA_Moved) && w->frameGeometry() == w->geometry()) {
                    // Once created, the widget's own move places the inside again.
                    if (QWindow *nativa = w->windowHandle())
                        nativa->setFramePosition(w->geometry().topLeft());
                    else
                        w->move(w->geometry().topLeft());
                }
                Rientra(w);
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (DaSorvegliare(o) && InApertura(o)) {
                auto *w = static_cast<QWidget *>(o);
                Rientra(w);
                // Framed, the window has been placed: from now on it goes where the cashier
                // puts it.
                if (w->frameGeometry() != w->geometry())
                    mInApertura.removeAll(w);
            }
            break;
        case QEvent::WindowStateChange:
            if (DaSorvegliare(o)) {
                auto *w = static_cast<QWidget *>(o);
                if (w->isModal() && w->isVisible() && (w->windowState() & Qt::WindowMinimized))
                    Riporta(w);
            }
            break;
        default:
            break;
        }
        return false;
    }
};

QPointer<Sorvegliante> gSorvegliante;

} // namespace

QRect Dentro(const QRect &cornice, const QRect &area, const QSize &minima)
{
    const QSize d = cornice.size().boundedTo(area.size()).expandedTo(minima.boundedTo(cornice.size()));
    const int x = std::clamp(cornice.x(), area.left(), std::max(area.left(), area.right() + 1 - d.width()));
    const int y = std::clamp(cornice.y(), area.top(), std::max(area.top(), area.bottom() + 1 - d.height()));
    return QRect(QPoint(x, y), d);
}

QRect AreaUtile(const QWidget *finestra)
{
    const QScreen *s = finestra ? finestra->screen() : nullptr;
    if (!s)
        s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

void Rientra(QWidget *finestra)
{
    if (!finestra || !finestra->isWindow())
        return;
    // The window manager keeps a maximised, full-screen or minimised window where it belongs.
    if (finestra->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    const QRect area = AreaUtile(finestra);
    if (area.isEmpty())
        return;
    const QRect cornice = finestra->frameGeometry();
    const QSize bordo = cornice.size() - finestra->size();
    const QRect dentro = Dentro(cornice, area, finestra->minimumSize() + bordo);
    if (dentro.size() != cornice.size())
        finestra->resize(dentro.size() - bordo);
    // The size it took (its least size may keep it larger than the area) decides the place.
    const QSize presa = finestra->size() + bordo;
    const QPoint posto = Dentro(QRect(cornice.topLeft(), presa), area, presa).topLeft();
    if (posto != cornice.topLeft())
        finestra->move(posto); // a window's place is its frame's
}

void Sorveglia()
{
    if (gSorvegliante || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    gSorvegliante = new Sorvegliante(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(gSorvegliante);
}

} // namespace SempreInVista
