// A program of the platform tests with one window, run on an X display of the test's own with no
// window manager (nobody gives the keyboard to a window but the program itself), to show what
// the program does with keys struck while none of its windows has the keyboard.
//
//   vendulini-tastierax
// Shows its window, with one field that has the keyboard, and then follows commands on stdin,
// answering each with one line on stdout:
//   vuoto      no window has the keyboard any more (the input focus goes to none), as between a
//              window that has left and the next one given the keyboard by the window manager;
//              then a window of the program leaves, as one does before such a gap. Answers
//              "pronto".
//   leggi N    the field's text once it has N characters, or after five seconds ("testo=...").
//   box        answers "pronto" and reads nothing more until "via" comes on stdin (the keys
//              struck meanwhile wait at the server, sent to its window); then puts up a box in
//              front of its window and reads them, and answers the box itself with "No".
//              Answers "risposta=no" when the box was answered so, "risposta=altra" when a key
//              answered it.
//   lavoro N   as box, but the window put up is one for work, with a field: answers
//              "dialogo=..." with that field's text once it has N characters (or after five
//              seconds), and closes it.
//   fuoco      gives the keyboard back to its window, as the window manager does; answers
//              "tastiera=libera" once no grab of the keyboard is left, "tastiera=presa" when one
//              stays (looked at for five seconds).
#include "platform/finestre/InputTrattenuto.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include <xcb/xcb.h>

namespace {

void Rispondi(const QString &riga)
{
    std::printf("%s\n", riga.toUtf8().constData());
    std::fflush(stdout);
}

// Runs the event loop until fatto() says so or the time is over.
bool Attendi(const std::function<bool()> &fatto, int ms = 5000)
{
    QDeadlineTimer limite(ms);
    while (!fatto()) {
        if (limite.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

xcb_connection_t *Connessione()
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Whether another client could grab the keyboard now (nobody holds it).
bool TastieraLibera()
{
    xcb_connection_t *altra = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(altra)) {
        xcb_disconnect(altra);
        return false;
    }
    const xcb_window_t radice = xcb_setup_roots_iterator(xcb_get_setup(altra)).data->root;
    xcb_grab_keyboard_reply_t *r = xcb_grab_keyboard_reply(
        altra, xcb_grab_keyboard(altra, 0, radice, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr);
    const bool libera = r && r->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(r);
    xcb_disconnect(altra);
    return libera;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    InputTrattenuto::Installa();
    QWidget finestra;
    finestra.setObjectName(QStringLiteral("finestra"));
    auto *campo = new QLineEdit(&finestra);
    (new QVBoxLayout(&finestra))->addWidget(campo);
    finestra.resize(300, 80);
    finestra.show();
    finestra.activateWindow();
    campo->setFocus();
    if (!Attendi([&] { return QApplication::focusWidget() == campo; }, 20000)) {
        Rispondi(QStringLiteral("errore: la finestra non ha la tastiera"));
        return 1;
    }
    Rispondi(QStringLiteral("avviato"));

    QSocketNotifier comandi(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&comandi, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer - 1);
        if (n <= 0) {
            app.quit();
            return;
        }
        for (const QString &riga : QString::fromUtf8(buffer, int(n)).split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList parti = riga.split(u' ');
            xcb_connection_t *c = Connessione();
            if (parti.value(0) == QLatin1String("vuoto")) {
                // The input focus goes to none, as the window manager leaves it until it gives
                // it to the next window, and a window of the program leaves.
                xcb_set_input_focus(c, XCB_INPUT_FOCUS_NONE, XCB_NONE, XCB_CURRENT_TIME);
                std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
                QWidget via(nullptr, Qt::Window | Qt::X11BypassWindowManagerHint);
                via.show();
                via.hide();
                std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
                Rispondi(QStringLiteral("pronto"));
            } else if (parti.value(0) == QLatin1String("box")) {
                Rispondi(QStringLiteral("pronto"));
                std::string via;
                for (char ch = 0; ::read(STDIN_FILENO, &ch, 1) == 1 && ch != '\n';)
                    via += ch;
                QMessageBox box(QMessageBox::Question, QStringLiteral("Domanda"), QStringLiteral("Confermi?"),
                                QMessageBox::Yes | QMessageBox::No, &finestra);
                box.setDefaultButton(QMessageBox::Yes);
                QTimer::singleShot(0, &box, [&box, c] {
                    // Every event the server sent before this answer has come; read them all.
                    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
                    for (int i = 0; i < 3; ++i)
                        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
                    if (box.isVisible())
                        box.done(QMessageBox::No);
                });
                Rispondi(box.exec() == QMessageBox::No ? QStringLiteral("risposta=no") : QStringLiteral("risposta=altra"));
            } else if (parti.value(0) == QLatin1String("lavoro")) {
                const int attesi = parti.value(1).toInt();
                Rispondi(QStringLiteral("pronto"));
                std::string via;
                for (char ch = 0; ::read(STDIN_FILENO, &ch, 1) == 1 && ch != '\n';)
                    via += ch;
                QDialog dialogo(&finestra);
                auto *ricerca = new QLineEdit(&dialogo);
                (new QVBoxLayout(&dialogo))->addWidget(ricerca);
                QTimer::singleShot(0, &dialogo, [&dialogo, ricerca, attesi] {
                    Attendi([&] { return ricerca->text().size() >= attesi; });
                    dialogo.accept();
                });
                dialogo.exec();
                Rispondi(QStringLiteral("dialogo=") + ricerca->text());
            } else if (parti.value(0) == QLatin1String("leggi")) {
                const int attesi = parti.value(1).toInt();
                Attendi([&] { return campo->text().size() >= attesi; });
                Rispondi(QStringLiteral("testo=") + campo->text());
            } else if (parti.value(0) == QLatin1String("fuoco")) {
                xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(finestra.winId()),
                                    XCB_CURRENT_TIME);
                xcb_flush(c);
                const bool libera = Attendi([] { return TastieraLibera(); });
                Rispondi(QStringLiteral("tastiera=") + (libera ? QStringLiteral("libera") : QStringLiteral("presa")));
            }
        }
    });
    return app.exec();
}
