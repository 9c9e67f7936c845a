#include "platform/finestre/AnteprimaTasti.h"

#include "platform/finestre/CodiciTasto.h"
#include "platform/finestre/InputTrattenuto.h"
#include "platform/finestre/RitornoFuoco.h"
#include "platform/errori/ErroreRT.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QSet>
#include <QWidget>

void GestoreTasti::Form_KeyDown(int &, int) {}
void GestoreTasti::Form_KeyPress(int &) {}
void GestoreTasti::Form_KeyUp(int &, int) {}

namespace {

// The windows that see their keys first, each with its setting until it is destroyed. Asked
// at every key event: a hash look-up, not a property look-up by name through the window's
// class. Never freed: a window destroyed at exit may still leave it.
QHash<const QObject *, bool> &Finestre()
{
    static auto *finestre = new QHash<const QObject *, bool>;
    return *finestre;
}

// One filter on the application sees each key before the control it is meant for, and keeps
// keys and clicks away from a disabled window.
class FiltroAnteprima : public QObject {
public:
    static FiltroAnteprima *Istanza()
    {
        static QPointer<FiltroAnteprima> filtro;
        if (!filtro) {
            filtro = new FiltroAnteprima(qApp);
            qApp->installEventFilter(filtro);
            // The windows that see their keys also get the keyboard back when a box closes.
            RitornoFuoco::Installa();
            // The keys go in in the order struck: that rule sees each key before this filter.
            InputTrattenuto::Installa();
        }
        return filtro;
    }

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        try {
            return Gestisci(oggetto, evento);
        } catch (const ErroreRT &e) {
            // A window's key handler traps its own errors; one that did not must not unwind
            // through the event loop. The key is used up.
            qCritical("Errore(%ld): %s - %s", e.Numero(), qUtf8Printable(e.Descrizione()), qUtf8Printable(e.Sorgente()));
        } catch (const std::exception &e) {
            qCritical("%s", e.what());
        }
        mInoltro = false;
        return true;
    }

private:
    // What the user does to a window: keys, clicks, the wheel.
    static bool DallUtente(QEvent::Type tipo)
    {
        switch (tipo) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::ContextMenu:
        case QEvent::Wheel:
            return true;
        default:
            return false;
        }
    }

    bool Gestisci(QObject *oggetto, QEvent *evento)
    {
        const QEvent::Type tipo = evento->type();
        if (tipo == QEvent::FocusIn) {
            MostraFuoco(oggetto, static_cast<QFocusEvent *>(evento)->reason());
            return false;
        }
        if (mInoltro || !oggetto->isWidgetType() || !DallUtente(tipo))
            return false;
        // The keyboard or the mouse: whichever the user used last moved the focus.
        mDaTastiera = tipo == QEvent::KeyPress || tipo == QEvent::KeyRelease || tipo == QEvent::Shortcut;
        auto *ricevente = static_cast<QWidget *>(oggetto);
        QWidget *finestra = ricevente->window();
        // A disabled window takes no key and no click until it is enabled again. Qt's controls
        // ignore them, but the window's own key handler and the filters of its controls would
        // still see them first.
        if (!finestra->isEnabled())
            return true;
        if (tipo != QEvent::KeyPress && tipo != QEvent::KeyRelease)
            return false;
        auto *tasto = static_cast<QKeyEvent *>(evento);
        const int shift = CodiciTasto::StatoShift(tasto->modifiers());
        auto *gestore = dynamic_cast<GestoreTasti *>(finestra);
        if (!gestore || !AnteprimaTasti::Attiva(finestra)) {
            // In a window that does not see its keys first (a box, a search window) an Alt
            // key types nothing either. A popup menu keeps its letters, with Alt or without.
            if (tipo == QEvent::KeyPress && ComeComando(shift) && finestra->windowType() != Qt::Popup)
                return SenzaTesto(ricevente, tasto);
            if (tipo == QEvent::KeyRelease && !tasto->isAutoRepeat())
                mUsati.remove(CodiciTasto::DaEvento(tasto));
            return false;
        }
        // A key travels up to the parents when the control ignores it: handle it once, where
        // it first arrives (the window's focused control, or the window itself).
        QWidget *fuoco = finestra->focusWidget();
        if (ricevente != fuoco && !(fuoco == nullptr && ricevente == finestra))
            return false;
        int codice = CodiciTasto::DaEvento(tasto);
        QPointer<QWidget> destinatario = ricevente;
        QPointer<QWidget> finestraViva = finestra;
        if (tipo == QEvent::KeyRelease) {
            if (codice == 0)
                return false;
            // A key the window used as it went down does not reach the control as it comes up
            // either (F6 taken by the window opens no search in the field).
            const bool usato = !tasto->isAutoRepeat() && mUsati.remove(codice);
            gestore->Form_KeyUp(codice, shift);
            return codice == 0 || usato;
        }
        if (codice != 0) {
            const int premuto = codice;
            mUsati.remove(premuto);
            gestore->Form_KeyDown(codice, shift);
            if (codice == 0) {
                mUsati.insert(premuto);
                return true;
            }
        }
        // The key-down handler may have closed the window or its control.
        if (!destinatario || !finestraViva)
            return true;
        if (ComeComando(shift))
            return SenzaTesto(destinatario, tasto);
        const int carattere = CodiciTasto::CarattereDaEvento(tasto);
        if (carattere == 0)
            return false;
        int nuovo = carattere;
        gestore->Form_KeyPress(nuovo);
        if (nuovo == carattere)
            return false;
        if (nuovo != 0 && destinatario) {
            // The control receives the character the window chose, on the same key.
            const QString testo(QChar(static_cast<char16_t>(nuovo)));
            int tastoQt = tasto->key();
            if (nuovo == ',')
                tastoQt = Qt::Key_Comma;
            else if (nuovo == '.')
                tastoQt = Qt::Key_Period;
            QKeyEvent sostituto(QEvent::KeyPress, tastoQt, tasto->modifiers(), testo,
                                tasto->isAutoRepeat(), static_cast<quint16>(tasto->count()));
            mInoltro = true;
            QApplication::sendEvent(destinatario, &sostituto);
            mInoltro = false;
        }
        return true;
    }

    // Alt without Ctrl makes a key a command, never a character: as on the system the windows
    // were made for, it has no key press and types nothing, whether a command took it or not.
    // Ctrl+Alt is how some keyboards send AltGr ("@", "#", "[" on an Italian one): it types.
    static bool ComeComando(int shift)
    {
        return (shift & (CodiciTasto::AltMask | CodiciTasto::CtrlMask)) == CodiciTasto::AltMask;
    }

    // The control still receives the key, without its text.
    bool SenzaTesto(QWidget *destinatario, const QKeyEvent *tasto)
    {
        if (tasto->text().isEmpty())
            return false;
        QKeyEvent sostituto(QEvent::KeyPress, tasto->key(), tasto->modifiers(), tasto->nativeScanCode(),
                            tasto->nativeVirtualKey(), tasto->nativeModifiers(), QString(), tasto->isAutoRepeat(),
                            static_cast<quint16>(tasto->count()));
        mInoltro = true;
        QApplication::sendEvent(destinatario, &sostituto);
        mInoltro = false;
        return true;
    }

    // A control that takes the focus by a key shows it has the keyboard, as Qt's styles draw it
    // once the window's keyboard-focus state is on: Qt turns that on only for Tab, Shift+Tab, the
    // arrows and access keys, not for Enter or a window's own keys moving the focus. Once on, it
    // stays on for the window, as Qt keeps it.
    void MostraFuoco(QObject *oggetto, Qt::FocusReason ragione)
    {
        if (!mDaTastiera || ragione == Qt::PopupFocusReason || !oggetto->isWidgetType())
            return;
        QWidget *finestra = static_cast<QWidget *>(oggetto)->window();
        if (!finestra->testAttribute(Qt::WA_KeyboardFocusChange))
            finestra->setAttribute(Qt::WA_KeyboardFocusChange);
    }

    using QObject::QObject;
    bool mInoltro = false;
    bool mDaTastiera = false; // the last thing the user did was a key
    QSet<int> mUsati; // keys down that a window's key-down handler used up
};

} // namespace

namespace AnteprimaTasti {

void Imposta(QWidget *finestra, bool attiva)
{
    if (!finestra || !dynamic_cast<GestoreTasti *>(finestra))
        return;
    auto &finestre = Finestre();
    if (!finestre.contains(finestra))
        QObject::connect(finestra, &QObject::destroyed, [](QObject *o) { Finestre().remove(o); });
    finestre.insert(finestra, attiva);
    if (attiva)
        FiltroAnteprima::Istanza();
}

bool Attiva(const QWidget *finestra)
{
    return finestra && Finestre().value(finestra, false);
}

} // namespace AnteprimaTasti
