#include "platform/finestre/RitornoFuoco.h"

#include "platform/finestre/InputTrattenuto.h"
#include "platform/finestre/TestoCampo.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace {

class Sorveglianza : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        const QEvent::Type tipo = evento->type();
        if (tipo != QEvent::FocusIn && tipo != QEvent::Show && tipo != QEvent::Hide && tipo != QEvent::EnabledChange &&
            tipo != QEvent::WindowDeactivate)
            return false;
        if (!oggetto->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(oggetto);
        if (tipo == QEvent::FocusIn) {
            if (!w->isWindow() && Finestra(w->window()))
                Di(w->window()).fuoco = w;
            return false;
        }
        if (!Finestra(w))
            return false;
        if (tipo == QEvent::Show)
            Aperta(w);
        else if (tipo == QEvent::Hide)
            Chiusa(w);
        else if (tipo == QEvent::WindowDeactivate)
            Disattivata(w);
        else if (w->isEnabled())
            RiprendeFuoco(w);
        return false;
    }

private:
    struct Stato {
        QPointer<QWidget> finestra; // cleared as the window is destroyed
        QPointer<QWidget> apritore; // the window active when this one opened
        QPointer<QWidget> fuoco;    // the control that had the focus last
        quint64 aperta = 0;         // when it opened last, in the order of opening
    };

    // A window a user works in: neither a popup, a tooltip nor a tool window.
    static bool Finestra(const QWidget *w)
    {
        if (!w->isWindow())
            return false;
        const Qt::WindowType tipo = w->windowType();
        return tipo == Qt::Window || tipo == Qt::Dialog;
    }

    // A window's state. A destroyed window's stays until another window opens: the platform
    // takes the keyboard from a window while it is destroyed, after its signal "destroyed".
    Stato &Di(QWidget *finestra)
    {
        auto it = mStati.find(finestra);
        if (it == mStati.end() || it->finestra != finestra)
            it = mStati.insert(finestra, Stato{finestra, nullptr, nullptr});
        return *it;
    }

    void Aperta(QWidget *finestra)
    {
        mStati.removeIf([](const auto &s) { return !s.value().finestra; });
        QWidget *attiva = QApplication::activeWindow();
        QWidget *apritore = attiva && attiva != finestra && attiva->isVisible() ? attiva : nullptr;
        if (!apritore && finestra->parentWidget())
            apritore = finestra->parentWidget()->window();
        Stato &stato = Di(finestra);
        if (apritore)
            stato.apritore = apritore;
        stato.aperta = ++mAperture;
    }

    // No window of the program that a user can work in has the keyboard.
    static bool NessunaAttiva(const QWidget *tranne = nullptr)
    {
        const QWidget *attiva = QApplication::activeWindow();
        return !attiva || attiva == tranne || !attiva->isVisible();
    }

    // A window closing while it has the keyboard gives it to its opener at once, for the code
    // that goes on after it.
    void Chiusa(QWidget *finestra)
    {
        QWidget *erede = Erede(finestra);
        if (NessunaAttiva(finestra))
            Restituisci(erede);
        if (finestra->isModal() || finestra->windowModality() != Qt::NonModal)
            DopoRisposta(erede);
    }

    // A box answered (a modal window gone): once the work its answer started is done (a line
    // shown again writes its texts into the field under the keyboard), the field that has the
    // keyboard has its text selected, as on entry, so that the next key replaces it. Not while
    // another box is up: its own answer selects it then.
    static void DopoRisposta(QWidget *erede)
    {
        // The keys that come meanwhile (struck after the answer) go in after the selection,
        // not before it: selected with the text, the next key would replace them.
        auto tasti = std::make_shared<InputTrattenuto>(nullptr, InputTrattenuto::TastiDaFuori);
        QTimer::singleShot(0, qApp, [erede = QPointer<QWidget>(erede), tasti]() mutable {
            const auto lascia = qScopeGuard([&tasti] { tasti.reset(); });
            QWidget *fuoco = QApplication::focusWidget();
            if (!fuoco && erede && erede->isVisible())
                fuoco = erede->focusWidget();
            auto *campo = qobject_cast<QLineEdit *>(fuoco);
            if (!campo || !campo->isVisible() || !campo->isEnabled() || campo->isReadOnly())
                return;
            const QWidget *modale = QApplication::activeModalWidget();
            if (modale && modale != campo->window())
                return;
            TestoCampo::SelezionaTutto(campo);
        });
    }

    // The keyboard taken from a window already closed (or going), and given to nobody: the
    // window closed before the platform had made it active. Its opener has it back once the
    // platform's own changes of the moment are done, unless another window has it by then.
    void Disattivata(QWidget *finestra)
    {
        if (finestra->isVisible() || !NessunaAttiva())
            return;
        QMetaObject::invokeMethod(
            this,
            [this, apritore = QPointer<QWidget>(Erede(finestra))] {
                if (NessunaAttiva())
                    Restituisci(apritore);
            },
            Qt::QueuedConnection);
    }

    // The window's opener, or the window that opened that one when it is gone too; nullptr
    // when none is shown.
    QWidget *Apritore(QWidget *finestra) const
    {
        QWidget *apritore = mStati.value(finestra).apritore;
        for (int i = 0; i < 32 && apritore && !apritore->isVisible(); ++i)
            apritore = mStati.value(apritore).apritore;
        return apritore && apritore->isVisible() && apritore != finestra ? apritore : nullptr;
    }

    // Who has the keyboard after the window: the window it opened last, still up (the footer
    // that the lines window opened as it closes: no window manager gives it the keyboard), else
    // its opener.
    QWidget *Erede(QWidget *finestra) const
    {
        QWidget *erede = nullptr;
        quint64 quando = 0;
        for (const Stato &s : mStati) {
            if (s.finestra && s.finestra != finestra && s.apritore == finestra && s.finestra->isVisible() &&
                s.aperta > quando) {
                erede = s.finestra;
                quando = s.aperta;
            }
        }
        return erede ? erede : Apritore(finestra);
    }

    void Restituisci(QWidget *apritore)
    {
        if (!apritore || !apritore->isVisible())
            return;
        RiprendeFuoco(apritore);
        QApplication::setActiveWindow(apritore);
        apritore->activateWindow();
    }

    // The control that had the focus has it again when the window has none (Qt takes it from a
    // disabled window). As the window's coming forward gives it, not as a move of the user's.
    void RiprendeFuoco(QWidget *finestra)
    {
        if (finestra->focusWidget() || !finestra->isEnabled())
            return;
        QWidget *fuoco = mStati.value(finestra).fuoco;
        if (fuoco && fuoco->window() == finestra && fuoco->isVisible() && fuoco->isEnabled() &&
            fuoco->focusPolicy() != Qt::NoFocus)
            fuoco->setFocus(Qt::ActiveWindowFocusReason);
    }

    QHash<const QObject *, Stato> mStati;
    quint64 mAperture = 0;
};

} // namespace

namespace RitornoFuoco {

void Installa()
{
    static QPointer<Sorveglianza> sorveglianza;
    if (sorveglianza || !qApp)
        return;
    sorveglianza = new Sorveglianza(qApp);
    qApp->installEventFilter(sorveglianza);
}

} // namespace RitornoFuoco
