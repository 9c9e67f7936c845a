#include "platform/finestre/TastieraX.h"

#include "platform/finestre/FinestreBloccate.h"
#include "platform/finestre/InputTrattenuto.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>

#include <xcb/xcb.h>

namespace {

class FiltroX : public QObject, public QAbstractNativeEventFilter {
public:
    explicit FiltroX(xcb_connection_t *connessione) : QObject(qApp), mConnessione(connessione)
    {
        mScadenza.setSingleShot(true);
        connect(&mScadenza, &QTimer::timeout, this, [this] { Lascia(); });
        mRinvio.setInterval(Intervallo);
        mRinvio.setSingleShot(true);
        connect(&mRinvio, &QTimer::timeout, this, [this] { Rinvia(); });
        qApp->installNativeEventFilter(this);
    }
    ~FiltroX() override
    {
        if (qApp)
            qApp->removeNativeEventFilter(this);
    }
    FiltroX(const FiltroX &) = delete;
    FiltroX &operator=(const FiltroX &) = delete;

    bool nativeEventFilter(const QByteArray &tipo, void *messaggio, qintptr *) override
    {
        if (tipo != "xcb_generic_event_t")
            return false;
        auto *e = static_cast<xcb_generic_event_t *>(messaggio);
        const uint8_t genere = e->response_type & ~0x80;
        if (genere == XCB_KEY_PRESS || genere == XCB_KEY_RELEASE) {
            // Press and release have the same layout.
            auto *tasto = reinterpret_cast<xcb_key_press_event_t *>(e);
            // Those sent back and never come (the server refused them): not waited for.
            if (mInViaggio > 0 && mDaInvio.hasExpired())
                mInViaggio = 0;
            if ((e->response_type & 0x80) && tasto->pad0 == Rinviato) {
                // One of ours back from the server: on, as struck.
                mInViaggio = std::max(mInViaggio - 1, 0);
            } else if (SottoUnBox(tasto->event) ||
                       ((!mTenuti.empty() || mInViaggio > 0) &&
                        !InputTrattenuto::EUnaDomanda(QApplication::activeModalWidget()))) {
                // For a window under a box, or behind keys kept: kept, to come back in order. A
                // key struck at a box that asks goes on: it answers the box, and the keys kept
                // come after.
                if (mTenuti.size() < MassimoTenuti)
                    mTenuti.push_back(*tasto);
                Rinvia();
                return true;
            }
            // For a window gone, or for the grab's own window: to the window that has the
            // keyboard in the program.
            if (!Nostra(tasto->event))
                if (const xcb_window_t ora = Attiva())
                    tasto->event = ora;
            return false;
        }
        if (genere != XCB_FOCUS_IN && genere != XCB_FOCUS_OUT)
            return false;
        // Focus in and out have the same layout.
        auto *fuoco = reinterpret_cast<xcb_focus_in_event_t *>(e);
        // The program's own grab moves the keyboard to no other window: the platform would take
        // it for the window losing the keyboard, and for it coming back.
        if ((fuoco->mode == XCB_NOTIFY_MODE_GRAB || fuoco->mode == XCB_NOTIFY_MODE_UNGRAB) && Mia(fuoco->sequence))
            return true;
        // The window manager has given the keyboard to one of the program's windows: its keys come
        // to the program again without a grab.
        if (genere == XCB_FOCUS_IN && mPresa && fuoco->detail != XCB_NOTIFY_DETAIL_POINTER && Nostra(fuoco->event))
            Lascia();
        return false;
    }

    // The keys kept whose window no box covers now go to the server, to come back to the
    // program in their order; those under a box that asks wait for its answer. Those under a
    // window opened modally for work go to it, once it has the keyboard, as keys struck as a
    // window opens do.
    void Rinvia()
    {
        while (!mTenuti.empty() && (!SottoUnBox(mTenuti.front().event) || ModaleConTastiera())) {
            xcb_key_press_event_t tasto = mTenuti.front();
            mTenuti.pop_front();
            if (SottoUnBox(tasto.event) || !Nostra(tasto.event))
                tasto.event = Attiva();
            if (!tasto.event)
                continue;
            tasto.response_type &= ~0x80;
            tasto.pad0 = Rinviato;
            // An empty mask sends it to the window's own client: this program.
            xcb_send_event(mConnessione, 0, tasto.event, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&tasto));
            ++mInViaggio;
            mDaInvio.setRemainingTime(AttesaMassima);
        }
        xcb_flush(mConnessione);
        if (!mTenuti.empty() && !mRinvio.isActive())
            mRinvio.start();
    }

    // A window opened modally for work (not a box that asks) that has the keyboard.
    static bool ModaleConTastiera()
    {
        QWidget *modale = QApplication::activeModalWidget();
        return modale && !InputTrattenuto::EUnaDomanda(modale) && modale->windowHandle() &&
               QGuiApplication::focusWindow() == modale->windowHandle();
    }

    // A window of the program that a box covers (the keys struck at it before the box came up).
    static bool SottoUnBox(xcb_window_t id)
    {
        QWindow *w = Nostra(id);
        QWidget *finestra = w ? Finestra(w) : nullptr;
        return finestra && FinestreBloccate::Bloccata(finestra);
    }

    // A window has left: the keys go to the program until one of its windows has the keyboard.
    void Prendi(QWidget *via)
    {
        // A menu or a list open holds the keyboard itself.
        if (QApplication::activePopupWidget() || QWidget::keyboardGrabber())
            return;
        if (!mFinestra && !Crea(via))
            return;
        const xcb_grab_keyboard_cookie_t richiesta = xcb_grab_keyboard(
            mConnessione, 1, mFinestra, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        Ricorda(richiesta.sequence);
        xcb_grab_keyboard_reply_t *esito = xcb_grab_keyboard_reply(mConnessione, richiesta, nullptr);
        const bool presa = esito && esito->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(esito);
        if (!presa)
            return;
        mPresa = true;
        mScadenza.start(PresaMassima);
        // The window that left did not have the keyboard: it is still with one of the program's.
        xcb_get_input_focus_reply_t *fuoco =
            xcb_get_input_focus_reply(mConnessione, xcb_get_input_focus(mConnessione), nullptr);
        const bool nostra = fuoco && Nostra(fuoco->focus);
        std::free(fuoco);
        if (nostra)
            Lascia();
    }

private:
    void Lascia()
    {
        if (!mPresa)
            return;
        mPresa = false;
        mScadenza.stop();
        // A menu or a list opened meanwhile holds the keyboard now, with the grab it took.
        if (QApplication::activePopupWidget() || QWidget::keyboardGrabber())
            return;
        Ricorda(xcb_ungrab_keyboard(mConnessione, XCB_CURRENT_TIME).sequence);
        xcb_flush(mConnessione);
    }

    // The grab's window: mapped once and for good, out of sight, taking no part in the window
    // manager's work; the keys it receives are the program's.
    bool Crea(QWidget *via)
    {
        xcb_window_t radice = 0;
        if (QWindow *w = via->windowHandle(); w && w->handle()) {
            xcb_query_tree_reply_t *albero =
                xcb_query_tree_reply(mConnessione, xcb_query_tree(mConnessione, static_cast<xcb_window_t>(w->winId())), nullptr);
            if (albero)
                radice = albero->root;
            std::free(albero);
        }
        if (!radice) {
            const xcb_screen_iterator_t schermi = xcb_setup_roots_iterator(xcb_get_setup(mConnessione));
            if (!schermi.rem)
                return false;
            radice = schermi.data->root;
        }
        mFinestra = xcb_generate_id(mConnessione);
        const uint32_t senzaGestore = 1;
        xcb_create_window(mConnessione, XCB_COPY_FROM_PARENT, mFinestra, radice, -10, -10, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &senzaGestore);
        xcb_map_window(mConnessione, mFinestra);
        return true;
    }

    // The last requests of the grab (the server marks the events they cause with their number).
    void Ricorda(unsigned int numero)
    {
        mRichieste[mProssima] = static_cast<uint16_t>(numero);
        mProssima = (mProssima + 1) % mRichieste.size();
    }
    bool Mia(uint16_t numero) const
    {
        return mFinestra && std::find(mRichieste.begin(), mRichieste.end(), numero) != mRichieste.end();
    }

    // The program's window system window of that id, among those already made (asking for an
    // id makes none).
    static QWindow *Nostra(xcb_window_t id)
    {
        const QWindowList finestre = QGuiApplication::allWindows();
        auto it = std::find_if(finestre.begin(), finestre.end(),
                               [id](QWindow *w) { return w->handle() && w->winId() == id; });
        return it == finestre.end() ? nullptr : *it;
    }
    static QWidget *Finestra(const QWindow *w)
    {
        for (QWidget *f : QApplication::topLevelWidgets())
            if (f->windowHandle() == w)
                return f;
        return nullptr;
    }
    static xcb_window_t Attiva()
    {
        QWindow *w = QGuiApplication::focusWindow();
        if ((!w || !w->handle()) && QApplication::activeWindow())
            w = QApplication::activeWindow()->windowHandle();
        if (!w || !w->handle()) {
            const QWindowList finestre = QGuiApplication::allWindows();
            auto it = std::find_if(finestre.begin(), finestre.end(),
                                   [](QWindow *f) { return f->handle() && f->isVisible(); });
            w = it == finestre.end() ? nullptr : *it;
        }
        return w ? static_cast<xcb_window_t>(w->winId()) : 0;
    }

    // How long the program may hold the keyboard waiting for one of its windows to have it.
    static constexpr int PresaMassima = 2000;
    // How often the keys kept look whether their box is gone; how many are kept at most; how long
    // those sent back are waited for; the mark of those sent back (in the event's unused byte,
    // which the server passes on as it is).
    static constexpr int Intervallo = 5;
    static constexpr std::size_t MassimoTenuti = 4096;
    static constexpr int AttesaMassima = 2000;
    static constexpr uint8_t Rinviato = 0x56;

    xcb_connection_t *mConnessione;
    xcb_window_t mFinestra = 0;
    bool mPresa = false;
    QTimer mScadenza;
    std::array<uint16_t, 4> mRichieste{};
    std::size_t mProssima = 0;
    // Keys kept to be sent back (see Rinvia), and those sent back still to come.
    std::deque<xcb_key_press_event_t> mTenuti;
    int mInViaggio = 0;
    QDeadlineTimer mDaInvio;
    QTimer mRinvio;
};

QPointer<FiltroX> &Filtro()
{
    static QPointer<FiltroX> filtro;
    return filtro;
}

} // namespace

namespace TastieraX {

void Installa()
{
    if (Filtro() || !qApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    Filtro() = new FiltroX(x11->connection());
}

void FinestraVia(QWidget *finestra)
{
    if (FiltroX *f = Filtro(); f && finestra)
        f->Prendi(finestra);
}


} // namespace TastieraX
