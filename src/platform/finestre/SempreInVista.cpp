#include "platform/finestre/SempreInVista.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScopedValueRollback>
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

// A work window the program has not placed: a dialog is placed by Qt over its parent, a window
// moved by the program (a place from the settings) keeps that place.
bool DaCollocare(const QWidget *w)
{
    return !w->testAttribute(Qt::WA_Moved) && !qobject_cast<const QDialog *>(w) &&
           !(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

class Sorvegliante : public QObject {
public:
    using QObject::QObject;

private:
    // Where each window was last seen, by its name: the next window of that name opens there.
    QHash<QString, QPoint> mPosti;
    // The windows already placed once.
    QList<QPointer<QWidget>> mCollocate;

    bool Collocata(const QWidget *w)
    {
        mCollocate.removeAll(nullptr);
        for (const QPointer<QWidget> &c : std::as_const(mCollocate))
            if (c == w)
                return true;
        return false;
    }

    // The place of a window shown (or going: its Hide comes once it no longer counts as shown).
    void Ricorda(const QWidget *w, bool inUscita = false)
    {
        if (!w->objectName().isEmpty() && (inUscita || w->isVisible()) && w->frameGeometry() != w->geometry() &&
            !(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
            mPosti.insert(w->objectName(), w->frameGeometry().topLeft());
    }

    // The first showing of a window the program has not placed: where the last window of its
    // name was, else centred over the window it came from (the active one), else centred on the
    // screen's available area.
    void Colloca(QWidget *w)
    {
        if (Collocata(w))
            return;
        mCollocate.append(w);
        if (!DaCollocare(w))
            return;
        const QSize cornice = w->size() + BordoAtteso(w);
        QPoint posto;
        bool ricordato = false;
        QPoint centro;
        if (const auto luogo = mPosti.constFind(w->objectName()); !w->objectName().isEmpty() && luogo != mPosti.cend()) {
            posto = *luogo;
            ricordato = true;
        } else {
            QWidget *origine = QApplication::activeWindow();
            const QRect sopra = origine && origine != w && origine->isVisible() && DaSorvegliare(origine)
                                    ? origine->frameGeometry()
                                    : AreaUtile(w);
            centro = sopra.center();
            posto = centro - QPoint(cornice.width() / 2, cornice.height() / 2);
        }
        const QPoint dentro = Dentro(QRect(posto, cornice), AreaUtile(w), cornice).topLeft();
        mVoluti.insert(w, {w, dentro, centro, !ricordato});
        // A window's place is its frame's; before its first framing the frame is known only by
        // what the platform will add, so the inside goes where the frame's inside will be.
        const QScopedValueRollback<bool> propria(mSposta, true);
        if (QWindow *nativa = w->windowHandle(); nativa && w->frameGeometry() == w->geometry())
            nativa->setFramePosition(dentro);
        else
            w->move(dentro);
    }

    // The windows opening: from their showing until the window manager has put its frame round
    // them, it may still place them.
    QList<QPointer<QWidget>> mInApertura;

    // Where the program put a window it placed: the frame's place, and, for one centred, the
    // centre it keeps when it grows before it is framed.
    struct Voluto {
        QPointer<QWidget> finestra; // a later window at the same address is another
        QPoint posto;
        QPoint centro;
        bool centrato = false;
    };
    QHash<const QWidget *, Voluto> mVoluti;
    // Set while this watch moves a window itself.
    bool mSposta = false;

    // A window placed by the program, framed now: the window manager may have put it where it
    // liked (one that places new windows by itself, as if the program had given no place), or
    // the window may have grown since (scaled to the screen after it was placed, which keeps its
    // top left corner and so pushes a large window to the screen's corner). It goes where the
    // program wanted it, the centre kept, once: from then on it is the cashier's.
    void Riprendi(QWidget *w)
    {
        const auto voluto = mVoluti.constFind(w);
        if (voluto == mVoluti.cend())
            return;
        const Voluto v = *voluto;
        mVoluti.erase(voluto);
        if (v.finestra != w || !w->isVisible() || (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
            return;
        const QRect cornice = w->frameGeometry();
        const QPoint posto = v.centrato ? v.centro - QPoint(cornice.width() / 2, cornice.height() / 2) : v.posto;
        const QPoint dentro = Dentro(QRect(posto, cornice.size()), AreaUtile(w), cornice.size()).topLeft();
        if (dentro != cornice.topLeft()) {
            const QScopedValueRollback<bool> propria(mSposta, true);
            w->move(dentro); // a window's place is its frame's
        }
    }

    // A window opening, checked again: framed, it has been placed and goes where the program
    // wanted it, once; framed or not, it stays inside the screen, until the cashier first uses it
    // (a window manager may move it again after framing it, as one just started does).
    void Assesta(QWidget *w)
    {
        if (w->frameGeometry() != w->geometry())
            Riprendi(w);
        const QScopedValueRollback<bool> propria(mSposta, true);
        Rientra(w);
    }

    // The check after the first showing. A busy machine's window manager may frame the window
    // only after it: framing that leaves the inside where it was tells Qt nothing, so until
    // it is framed (or used, or about five seconds have gone) the window is looked at again.
    void RicontrollaDopo(QWidget *w, int volta)
    {
        QTimer::singleShot(250, w, [this, w, volta] {
            if (!w->isVisible())
                return;
            Assesta(w);
            if (w->frameGeometry() == w->geometry() && InApertura(w) && volta < 20)
                RicontrollaDopo(w, volta + 1);
        });
    }

public:
    // The screen's available area known or changed: every window shown comes inside it.
    void AreaCambiata()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && DaSorvegliare(w)) {
                const QScopedValueRollback<bool> propria(mSposta, true);
                Rientra(w);
            }
    }

private:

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
                Colloca(w);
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
                {
                    const QScopedValueRollback<bool> propria(mSposta, true);
                    Rientra(w);
                }
                // A window manager that frames the window without telling its place again (its
                // frame's thickness comes later) may have left the title bar off the screen: once
                // it has framed the window, it is checked again.
                RicontrollaDopo(w, 0);
            }
            break;
        case QEvent::Hide:
            if (DaSorvegliare(o)) {
                Ricorda(static_cast<QWidget *>(o), true);
                mVoluti.remove(static_cast<QWidget *>(o));
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (DaSorvegliare(o))
                Ricorda(static_cast<QWidget *>(o));
            // Moved by the program itself (not by the window manager, not by this watch): that
            // place is the program's.
            if (e->type() == QEvent::Move && !e->spontaneous() && !mSposta)
                mVoluti.remove(static_cast<QWidget *>(o));
            // Once framed, only the window manager's moves are checked: the program's own
            // places are the program's.
            if (DaSorvegliare(o) && InApertura(o) &&
                (e->spontaneous() || static_cast<QWidget *>(o)->frameGeometry() == static_cast<QWidget *>(o)->geometry()))
                Assesta(static_cast<QWidget *>(o));
            break;
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            // Used by the cashier: from now on the window goes where the cashier puts it.
            if (o->isWidgetType() && !mInApertura.isEmpty())
                mInApertura.removeAll(static_cast<QWidget *>(o)->window());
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

QSize BordoAtteso(const QWidget *w)
{
    if (w->frameGeometry() != w->geometry())
        return w->frameGeometry().size() - w->size();
    for (const QWidget *altra : QApplication::topLevelWidgets())
        if (altra != w && altra->isVisible() && altra->windowType() == w->windowType() &&
            altra->frameGeometry() != altra->geometry())
            return altra->frameGeometry().size() - altra->size();
    return QSize(0, 0);
}

QRect AreaValida(const QRect &disponibile, const QRect &schermo)
{
    const QRect dentro = disponibile.intersected(schermo);
    return dentro.isEmpty() ? schermo : dentro;
}

QRect AreaUtile(const QWidget *finestra)
{
    const QScreen *s = finestra ? finestra->screen() : nullptr;
    if (!s)
        s = QGuiApplication::primaryScreen();
    return s ? AreaValida(s->availableGeometry(), s->geometry()) : QRect();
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
    const auto segui = [](QScreen *s) {
        QObject::connect(s, &QScreen::availableGeometryChanged, gSorvegliante, [] { gSorvegliante->AreaCambiata(); });
        QObject::connect(s, &QScreen::geometryChanged, gSorvegliante, [] { gSorvegliante->AreaCambiata(); });
    };
    for (QScreen *s : QGuiApplication::screens())
        segui(s);
    QObject::connect(qApp, &QGuiApplication::screenAdded, gSorvegliante, segui);
}

} // namespace SempreInVista
