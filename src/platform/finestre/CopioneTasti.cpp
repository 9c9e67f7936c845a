#include "platform/finestre/CopioneTasti.h"

#include "platform/consegna/FileConsegna.h"
#include "platform/finestre/Controlli.h"
#include "platform/finestre/EventiInAttesa.h"
#include "platform/finestre/InputTrattenuto.h"
#include "platform/finestre/TestiInteri.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAbstractScrollArea>
#include <QCloseEvent>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace CopioneTasti {

namespace {

// Set by a failed script, read when the program ends.
bool gFallito = false;

// How long a wait may last before the script is given up, until "limite" says otherwise.
constexpr int AttesaPredefinita = 60000;
// How often an unmet wait looks again.
constexpr int Intervallo = 10;
// How long after the program went idle the next command runs: the timers due by then (the
// deferred actions of 1 ms that a key starts) run first, as they would before a hand's next key.
constexpr int Respiro = 5;
// How long a failed script leaves the program to end by itself before ending it.
constexpr std::chrono::seconds FineForzata{5};

struct Tasto {
    const char *nome;
    Qt::Key codice;
    const char *testo;
};

// Backtab is Shift+Tab.
constexpr Tasto Tasti[] = {
    {"Invio", Qt::Key_Return, "\r"}, {"Tab", Qt::Key_Tab, "\t"},       {"Backtab", Qt::Key_Backtab, ""},
    {"Esc", Qt::Key_Escape, "\x1b"}, {"Spazio", Qt::Key_Space, " "},   {"Canc", Qt::Key_Delete, ""},
    {"Backspace", Qt::Key_Backspace, "\b"}, {"Su", Qt::Key_Up, ""},    {"Giu", Qt::Key_Down, ""},
    {"PagSu", Qt::Key_PageUp, ""},   {"PagGiu", Qt::Key_PageDown, ""}, {"Inizio", Qt::Key_Home, ""},
    {"Fine", Qt::Key_End, ""},
    {"F1", Qt::Key_F1, ""},          {"F2", Qt::Key_F2, ""},           {"F3", Qt::Key_F3, ""},
    {"F4", Qt::Key_F4, ""},          {"F5", Qt::Key_F5, ""},           {"F6", Qt::Key_F6, ""},
    {"F7", Qt::Key_F7, ""},          {"F8", Qt::Key_F8, ""},           {"F9", Qt::Key_F9, ""},
    {"F10", Qt::Key_F10, ""},        {"F11", Qt::Key_F11, ""},         {"F12", Qt::Key_F12, ""},
};

const Tasto *TrovaTasto(const QString &nome)
{
    for (const Tasto &t : Tasti)
        if (nome.compare(QLatin1String(t.nome), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// The modifier keys, in the order a hand holds them down.
constexpr std::pair<Qt::KeyboardModifier, Qt::Key> Modificatori[] = {
    {Qt::ShiftModifier, Qt::Key_Shift}, {Qt::ControlModifier, Qt::Key_Control}, {Qt::AltModifier, Qt::Key_Alt}};

// One key as a keyboard under X11 gives it: its code, the modifiers held and its text.
struct TastoPremuto {
    Qt::Key codice = Qt::Key_unknown;
    Qt::KeyboardModifiers modificatori;
    QString testo;
};

// A key of "tasto": a name of the table or a letter or digit, after the modifiers held with it
// ("Alt+S", "Ctrl+Alt+S", "Shift+Tab"). A letter's text is the letter (upper case with Shift,
// the control character with Ctrl), also with Alt: Alt+S types "s" where nothing takes it.
std::optional<TastoPremuto> LeggiTasto(const QString &scritto)
{
    const QStringList parti = scritto.split(QLatin1Char('+'));
    TastoPremuto t;
    for (qsizetype i = 0; i + 1 < parti.size(); ++i) {
        const QString &m = parti.at(i);
        if (m.compare(QLatin1String("Alt"), Qt::CaseInsensitive) == 0)
            t.modificatori |= Qt::AltModifier;
        else if (m.compare(QLatin1String("Ctrl"), Qt::CaseInsensitive) == 0)
            t.modificatori |= Qt::ControlModifier;
        else if (m.compare(QLatin1String("Shift"), Qt::CaseInsensitive) == 0)
            t.modificatori |= Qt::ShiftModifier;
        else
            return std::nullopt;
    }
    const QString &nome = parti.last();
    if (const Tasto *k = TrovaTasto(nome)) {
        t.codice = k->codice;
        t.testo = QString::fromLatin1(k->testo);
        if (t.codice == Qt::Key_Tab && (t.modificatori & Qt::ShiftModifier))
            t.codice = Qt::Key_Backtab;
        if (t.codice == Qt::Key_Backtab) {
            t.modificatori |= Qt::ShiftModifier;
            t.testo.clear();
        }
        return t;
    }
    if (nome.size() != 1)
        return std::nullopt;
    const char16_t c = nome.at(0).unicode();
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
        const char16_t maiuscola = c >= u'a' ? char16_t(c - u'a' + u'A') : c;
        t.codice = Qt::Key(maiuscola);
        if (t.modificatori & Qt::ControlModifier)
            t.testo = QChar(char16_t(maiuscola - u'A' + 1));
        else if (t.modificatori & Qt::ShiftModifier)
            t.testo = QChar(maiuscola);
        else
            t.testo = QChar(char16_t(maiuscola - u'A' + u'a'));
        return t;
    }
    // The character of Shift with a digit depends on the keyboard's layout.
    if (c >= u'0' && c <= u'9' && !(t.modificatori & Qt::ShiftModifier)) {
        t.codice = Qt::Key(c);
        t.testo = QChar(c);
        return t;
    }
    return std::nullopt;
}

bool HaNomeOClasse(const QWidget *w, const QString &nome)
{
    return w->objectName().compare(nome, Qt::CaseInsensitive) == 0
           || QString::fromLatin1(w->metaObject()->className()).compare(nome, Qt::CaseInsensitive) == 0;
}

QWidget *FinestraVisibile(const QString &nome)
{
    // The modal window in front first: it is where the keys go.
    if (QWidget *m = QApplication::activeModalWidget(); m && m->isVisible() && HaNomeOClasse(m, nome))
        return m;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && HaNomeOClasse(w, nome))
            return w;
    return nullptr;
}

// The window the user sees in front: the modal one, else the active one, else the only one
// on screen (a closed window does not hand the activation on without a window manager).
QWidget *Davanti()
{
    if (QWidget *m = QApplication::activeModalWidget())
        return m;
    if (QWidget *a = QApplication::activeWindow())
        return a;
    QWidget *unica = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup)
            continue;
        if (unica)
            return nullptr;
        unica = w;
    }
    return unica;
}

// Where a key typed now lands.
QWidget *Destinatario()
{
    if (QWidget *f = QApplication::focusWidget())
        return f;
    return Davanti();
}

// One event of a key, to where a keyboard's would go at this moment (a press may move the focus,
// or open a window and return only when it closes); false when no window takes it.
bool Invia(QEvent::Type tipo, Qt::Key codice, Qt::KeyboardModifiers modificatori, const QString &testo)
{
    QWidget *w = Destinatario();
    if (!w)
        return false;
    QKeyEvent e(tipo, codice, modificatori, testo);
    QApplication::sendEvent(w, &e);
    return true;
}

// A key pressed and released, inside its modifier keys as a hand holds them. A modifier key's
// events carry the modifiers held before them, as X11 reports its state (the key event then shows
// the press with the modifier held and the release with it let go). False when the key could not
// be given (no window in front to take it).
bool Premi(const TastoPremuto &t)
{
    Qt::KeyboardModifiers tenuti;
    for (const auto &[m, tasto] : Modificatori) {
        if (!(t.modificatori & m))
            continue;
        if (!Invia(QEvent::KeyPress, tasto, tenuti, QString()))
            return false;
        tenuti |= m;
    }
    if (!Invia(QEvent::KeyPress, t.codice, tenuti, t.testo))
        return false;
    // Given: a release with nowhere to go (the key closed the last window) is left out.
    Invia(QEvent::KeyRelease, t.codice, tenuti, t.testo);
    for (auto it = std::rbegin(Modificatori); it != std::rend(Modificatori); ++it) {
        if (!(t.modificatori & it->first))
            continue;
        Invia(QEvent::KeyRelease, it->second, tenuti, QString());
        tenuti &= ~it->first;
    }
    return true;
}

// A key as a keyboard's reaches the program: its events posted to the window that has the
// keyboard now, taken when the event loop comes to them, each by the control that has the
// keyboard then. False when no window takes keys.
bool Arriva(const TastoPremuto &t)
{
    QWidget *w = Destinatario();
    QWindow *finestra = w ? w->window()->windowHandle() : nullptr;
    if (!finestra)
        return false;
    auto posta = [finestra](QEvent::Type tipo, Qt::Key codice, Qt::KeyboardModifiers modificatori,
                            const QString &testo) {
        QCoreApplication::postEvent(finestra, new QKeyEvent(tipo, codice, modificatori, testo));
    };
    Qt::KeyboardModifiers tenuti;
    for (const auto &[m, tasto] : Modificatori) {
        if (!(t.modificatori & m))
            continue;
        posta(QEvent::KeyPress, tasto, tenuti, QString());
        tenuti |= m;
    }
    posta(QEvent::KeyPress, t.codice, tenuti, t.testo);
    posta(QEvent::KeyRelease, t.codice, tenuti, t.testo);
    for (auto it = std::rbegin(Modificatori); it != std::rend(Modificatori); ++it) {
        if (!(t.modificatori & it->first))
            continue;
        posta(QEvent::KeyRelease, it->second, tenuti, QString());
        tenuti &= ~it->first;
    }
    return true;
}

void Clic(QWidget *c)
{
    // A scrolled view (a grid) takes the mouse in its viewport, as under a real pointer.
    if (auto *vista = qobject_cast<QAbstractScrollArea *>(c); vista && vista->viewport())
        c = vista->viewport();
    QPointer<QWidget> w = c;
    const QPointF dove = QRectF(w->rect()).center();
    const QPointF globale = w->mapToGlobal(dove);
    QMouseEvent giu(QEvent::MouseButtonPress, dove, globale, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &giu);
    if (!w)
        return;
    QMouseEvent su(QEvent::MouseButtonRelease, dove, globale, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &su);
}

QString SenzaAcceleratore(QString s) { return s.remove(QLatin1Char('&')); }

QWidget *Pulsante(const QWidget *finestra, const QString &nome)
{
    const auto pulsanti = finestra->findChildren<QAbstractButton *>();
    for (QAbstractButton *b : pulsanti) {
        if (!b->isVisible() || !b->isEnabled())
            continue;
        if (b->objectName().compare(nome, Qt::CaseInsensitive) == 0 ||
            SenzaAcceleratore(b->text()).compare(SenzaAcceleratore(nome), Qt::CaseInsensitive) == 0)
            return b;
    }
    return nullptr;
}

QString TestoDi(const QWidget *c)
{
    if (auto *e = qobject_cast<const QLineEdit *>(c))
        return e->text();
    if (auto *l = qobject_cast<const QLabel *>(c))
        return l->text();
    if (auto *b = qobject_cast<const QAbstractButton *>(c))
        return b->isCheckable() ? b->text() + (b->isChecked() ? QStringLiteral(" [x]") : QStringLiteral(" [ ]"))
                                : b->text();
    if (auto *t = qobject_cast<const QTextEdit *>(c))
        return t->toPlainText();
    return QString();
}

// What a message window says, on one line: a message box's text, else the texts of its visible
// labels and read-only text boxes.
QString TestiMessaggio(const QWidget *finestra)
{
    QStringList testi;
    if (auto *m = qobject_cast<const QMessageBox *>(finestra)) {
        testi << m->text();
        if (!m->informativeText().isEmpty())
            testi << m->informativeText();
    } else {
        for (const QWidget *c : finestra->findChildren<QWidget *>()) {
            if (!c->isVisible())
                continue;
            if (auto *l = qobject_cast<const QLabel *>(c); l && !l->text().isEmpty())
                testi << l->text();
            else if (auto *t = qobject_cast<const QTextEdit *>(c); t && t->isReadOnly() && !t->toPlainText().isEmpty())
                testi << t->toPlainText();
        }
    }
    QString riga = testi.join(QStringLiteral(" | "));
    riga.replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
    riga.replace(QLatin1Char('\n'), QStringLiteral(" | "));
    riga.replace(QLatin1Char('\r'), QStringLiteral(" | "));
    return riga;
}

// A command of the script, as written; a "testo" or "tasto … N" becomes one command a key.
struct Comando {
    QString riga;
    QString nome;
    QStringList argomenti;
    // For the keys: the key, and its name for the report.
    TastoPremuto tasto;
    QString nomeTasto;
};

// The windows on screen when a key or a click was given: while its handling has not returned,
// the program is busy with it unless it put up a window of its own (where the next keys go).
struct Istantanea {
    QList<QPointer<QWidget>> visibili;
    QPointer<QWidget> modale;

    static Istantanea Ora()
    {
        Istantanea i;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                i.visibili << w;
        i.modale = QApplication::activeModalWidget();
        return i;
    }

    bool NuovaFinestra() const
    {
        if (QApplication::activeModalWidget() != modale.data())
            return true;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && !visibili.contains(QPointer<QWidget>(w)))
                return true;
        return false;
    }
};

class Lettore : public QObject {
public:
    Lettore(const QString &percorso, const QStringList &righe, std::function<void(bool)> fine)
        : QObject(qApp), mPercorso(percorso), mEsito(percorso + QStringLiteral(".esito")), mImmagine(percorso + QStringLiteral(".png")),
          mFine(std::move(fine))
    {
        // Both made new, never through a link.
        QFile::remove(mEsito.fileName());
        FileConsegna::ApriNuovo(mEsito, mEsito.fileName());
        QFile::remove(mImmagine);
        for (const QString &scritta : righe)
            Leggi(scritta.trimmed());
        // The next command runs when this timer ends: started when the loop has nothing left to
        // do (then after Respiro), or by a wait that looks again (after Intervallo).
        mProssimo.setSingleShot(true);
        mProssimo.setTimerType(Qt::PreciseTimer);
        connect(&mProssimo, &QTimer::timeout, this, &Lettore::Accoda);
        if (QAbstractEventDispatcher *d = QAbstractEventDispatcher::instance())
            connect(d, &QAbstractEventDispatcher::aboutToBlock, this, &Lettore::Inattivo);
        mArrivo.setInterval(0);
        mArrivo.setTimerType(Qt::PreciseTimer);
        connect(&mArrivo, &QTimer::timeout, this, [this] {
            if (mInArrivo.isEmpty() || !Arriva(mInArrivo.first()))
                mInArrivo.clear();
            else
                mInArrivo.removeFirst();
            if (mInArrivo.isEmpty())
                mArrivo.stop();
        });
        // A wait for data another program holds runs the program's events without ever letting
        // the loop go idle: while a key or a click waits there, the script's looks go on.
        mSonda.setInterval(Intervallo);
        connect(&mSonda, &QTimer::timeout, this, [this] {
            if (EventiInAttesa::InAttesa())
                Accoda();
        });
        // Wakes the loop that is about to run, or that runs already.
        mProssimo.start(Respiro);
    }

private:
    void Leggi(const QString &riga)
    {
        if (riga.isEmpty() || riga.startsWith(QLatin1Char('#')))
            return;
        const qsizetype spazio = riga.indexOf(QLatin1Char(' '));
        Comando c;
        c.riga = riga;
        c.nome = spazio < 0 ? riga : riga.left(spazio);
        const QString resto = spazio < 0 ? QString() : riga.mid(spazio + 1);
        c.argomenti = resto.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (c.nome == QLatin1String("testo")) {
            // The rest of the line as written, blanks inside included.
            for (const QChar ch : resto) {
                Comando k = c;
                k.tasto.codice = Qt::Key(ch.toUpper().unicode());
                k.tasto.testo = QString(ch);
                k.nomeTasto = QStringLiteral("\"%1\"").arg(ch);
                mComandi << k;
            }
            return;
        }
        if (c.nome == QLatin1String("tasto")) {
            if (const std::optional<TastoPremuto> t = LeggiTasto(c.argomenti.value(0))) {
                c.tasto = *t;
                c.nomeTasto = c.argomenti.value(0);
                const int volte = c.argomenti.size() > 1 ? c.argomenti.at(1).toInt() : 1;
                for (int i = 0; i < volte; ++i)
                    mComandi << c;
                return;
            }
        }
        // An unknown key or command stays, and fails when its turn comes.
        mComandi << c;
    }

    void Scrivi(const QString &riga)
    {
        mEsito.write(riga.toUtf8() + '\n');
        mEsito.flush();
    }

    // Where the focus stands and what is on screen, to tell a wrong script from a wrong program.
    static QString Fuoco()
    {
        const QWidget *f = QApplication::focusWidget();
        const QWidget *a = QApplication::activeWindow();
        const std::optional<int> i = f ? Controlli::Indice(f) : std::nullopt;
        return QStringLiteral("finestra %1, fuoco %2(%3)")
            .arg(a ? a->objectName() : QString(), f ? f->objectName() : QString(), i ? QString::number(*i) : QString());
    }

    static QString Visibili()
    {
        QStringList nomi;
        for (const QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                nomi << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
        return nomi.join(QStringLiteral(", "));
    }

    void Termina(bool riuscito)
    {
        mFinito = true;
        mProssimo.stop();
        mEsito.close();
        std::function<void(bool)> fine = std::move(mFine);
        deleteLater();
        if (fine) {
            fine(riuscito);
        } else if (!riuscito) {
            gFallito = true;
            FineGarantita(mEsito.fileName());
            QCoreApplication::exit(3);
        }
    }

    // The exit ends every loop running, and the program's code returns through the windows it had
    // opened. Code still busy after FineForzata (a wait on something that never comes, a loop that
    // asks again whatever the answer) does not keep whoever drives the program waiting: the program
    // ends there with status 3, and the report says so.
    static void FineGarantita(const QString &esito)
    {
        const QByteArray percorso = QFile::encodeName(esito);
        std::thread([percorso] {
            std::this_thread::sleep_for(FineForzata);
            const int f = ::open(percorso.constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
            if (f >= 0) {
                static const char riga[] = "fine forzata\n";
                [[maybe_unused]] const ssize_t scritti = ::write(f, riga, sizeof riga - 1);
                ::close(f);
            }
            std::_Exit(3);
        }).detach();
    }

    void Fallisci(const QString &perche)
    {
        QWidget *d = Davanti();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!d && w->isVisible())
                d = w;
        QFile immagine;
        if (d && FileConsegna::ApriNuovo(immagine, mImmagine))
            d->grab().save(&immagine, "PNG");
        Scrivi(QStringLiteral("fallito: %1 (%2; visibili: %3)").arg(perche, Fuoco(), Visibili()));
        Termina(false);
    }

    // The loop has nothing left to do: the next command runs from it, once, after the timers due
    // by Respiro (a timer due no later than ours runs first). The end of the script is written at
    // once: the last key may have started the program's own end.
    void Inattivo()
    {
        if (mFinito || mInCoda || mProssimo.isActive())
            return;
        if (mIndice >= mComandi.size())
            return Accoda();
        mProssimo.start(Respiro);
    }

    // Behind the events already posted.
    void Accoda()
    {
        if (mFinito || mInCoda)
            return;
        mInCoda = true;
        QMetaObject::invokeMethod(this, [this] { Passo(); }, Qt::QueuedConnection);
    }

    // An unmet wait: looked at again a little later, or given up.
    void Aspetta(const Comando &c)
    {
        if (!mAttesa.isValid())
            mAttesa.start();
        if (mAttesa.elapsed() > mLimite)
            return Fallisci(c.riga);
        mProssimo.start(Intervallo);
    }

    // A key pressed now; one that no window takes fails the script, naming it.
    void Batti(const Comando &c)
    {
        Agisci([this, &c] {
            if (!Premi(c.tasto))
                Fallisci(QStringLiteral("%1: nessuna finestra riceve il tasto %2").arg(c.riga, c.nomeTasto));
        });
    }

    void Passo()
    {
        mInCoda = false;
        if (mFinito)
            return;
        if (mIndice >= mComandi.size()) {
            Scrivi(QStringLiteral("fatto"));
            return Termina(true);
        }
        // A copy: the command's own events may run later commands before it returns.
        const Comando c = mComandi.at(mIndice);
        const QString &nome = c.nome;
        const QStringList &a = c.argomenti;
        const std::optional<int> indice = a.size() > 1 ? std::optional<int>(a.at(1).toInt()) : std::nullopt;

        // Only looking: any time. Acting (or reading what an action shows): not while the
        // program is still busy with the last key or click, as a cashier waits for it.
        const bool guarda = nome == QLatin1String("attendi") || nome == QLatin1String("campo") ||
                            nome == QLatin1String("chiusa") || nome == QLatin1String("messaggio") ||
                            nome == QLatin1String("limite") || nome == QLatin1String("segnale");
        if (!guarda && !mAzioni.isEmpty() && !mAzioni.last().NuovaFinestra())
            return Aspetta(c);
        // Keys held to be given back are the program's work still to do, as a cashier's keys
        // struck ahead are.
        if (!guarda && InputTrattenuto::TastiInArrivo())
            return Aspetta(c);
        // Inside such a wait the program is busy too, whatever it put up (its notice takes no
        // key), unless a window that asks came up there.
        if (!guarda && EventiInAttesa::InAttesa() &&
            (mAzioni.isEmpty() || QApplication::activeModalWidget() == mAzioni.last().modale.data()))
            return Aspetta(c);

        if (nome == QLatin1String("attendi") || nome == QLatin1String("campo") || nome == QLatin1String("chiusa")) {
            if (!Soddisfatto(nome, a))
                return Aspetta(c);
            return Fatto();
        }
        if (nome == QLatin1String("segnale")) {
            if (!mSegnalato) {
                Scrivi(QStringLiteral("segnale=") + a.value(0));
                mSegnalato = true;
            }
            if (!QFileInfo::exists(mPercorso + u'.' + a.value(0)))
                return Aspetta(c);
            mSegnalato = false;
            return Fatto();
        }
        if (nome == QLatin1String("messaggio")) {
            QWidget *m = QApplication::activeModalWidget();
            const bool suo = m && m->isVisible() &&
                             (a.isEmpty() ? qobject_cast<QMessageBox *>(m) != nullptr : HaNomeOClasse(m, a.at(0)));
            if (!suo)
                return Aspetta(c);
            if (!m->isActiveWindow()) {
                m->activateWindow();
                return Aspetta(c);
            }
            Scrivi(QStringLiteral("messaggio=") + TestiMessaggio(m));
            return Fatto();
        }
        if (nome == QLatin1String("vai")) {
            QWidget *f = QApplication::focusWidget();
            if (f && Controlli::HaNome(f, QLatin1String(a.value(0).toLatin1())) && (!indice || Controlli::Indice(f) == indice))
                return Fatto();
            Comando tab = c;
            tab.tasto = {Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")};
            tab.nomeTasto = QStringLiteral("Tab");
            QWidget *finestra = Davanti();
            // Nowhere to press Tab: the key fails as any key would.
            if (!finestra && !QApplication::focusWidget())
                return Batti(tab);
            if (!finestra || mGiri > finestra->findChildren<QWidget *>().size())
                return Fallisci(c.riga);
            ++mGiri;
            return Batti(tab);
        }
        if (nome == QLatin1String("premi") || nome == QLatin1String("clic")) {
            QWidget *finestra = Davanti();
            QWidget *bersaglio = nullptr;
            if (finestra && nome == QLatin1String("premi")) {
                bersaglio = Pulsante(finestra, c.riga.mid(nome.size() + 1).trimmed());
            } else if (finestra) {
                bersaglio = Controlli::Trova(finestra, a.value(0), indice);
                if (bersaglio && (!bersaglio->isVisible() || !bersaglio->isEnabled()))
                    bersaglio = nullptr;
            }
            if (!bersaglio)
                return Aspetta(c);
            Fatto();
            return Agisci([bersaglio] { Clic(bersaglio); });
        }
        if (nome == QLatin1String("testo") || nome == QLatin1String("tasto")) {
            if (c.tasto.codice == Qt::Key_unknown)
                return Fallisci(c.riga);
            Fatto();
            return Batti(c);
        }
        if (nome == QLatin1String("arrivano")) {
            if (!mArrivoIniziato) {
                QList<TastoPremuto> tasti;
                for (const QString &n : a) {
                    const std::optional<TastoPremuto> t = LeggiTasto(n);
                    if (!t)
                        return Fallisci(QStringLiteral("%1: tasto sconosciuto %2").arg(c.riga, n));
                    tasti << *t;
                }
                if (tasti.isEmpty())
                    return Fallisci(c.riga);
                mInArrivo = tasti;
                mArrivoIniziato = true;
                mArrivo.start();
                return Aspetta(c);
            }
            if (!mInArrivo.isEmpty())
                return Aspetta(c);
            mArrivoIniziato = false;
            return Fatto();
        }
        if (nome == QLatin1String("chiudi")) {
            QWidget *f = FinestraVisibile(a.value(0));
            if (!f || !f->windowHandle())
                return Fallisci(c.riga);
            Fatto();
            // To the window system's window, as the window manager's close comes.
            return Agisci([finestra = QPointer<QWindow>(f->windowHandle())] {
                if (!finestra)
                    return;
                QCloseEvent chiusura;
                QCoreApplication::sendEvent(finestra, &chiusura);
            });
        }
        if (nome == QLatin1String("leggi")) {
            QWidget *f = FinestraVisibile(a.value(0));
            const std::optional<int> i = a.size() > 2 ? std::optional<int>(a.at(2).toInt()) : std::nullopt;
            QWidget *controllo = f ? Controlli::Trova(f, a.value(1), i) : nullptr;
            if (!controllo)
                return Fallisci(c.riga);
            Scrivi(QStringLiteral("%1(%2)=%3").arg(a.value(1), i ? QString::number(*i) : QString(), TestoDi(controllo)));
            return Fatto();
        }
        if (nome == QLatin1String("fuoco")) {
            Scrivi(Fuoco());
            return Fatto();
        }
        if (nome == QLatin1String("titolo")) {
            QWidget *f = FinestraVisibile(a.value(0));
            if (!f)
                return Fallisci(c.riga);
            Scrivi(QStringLiteral("titolo=") + f->windowTitle());
            return Fatto();
        }
        if (nome == QLatin1String("immagine")) {
            // The picture goes beside the script, named after the script and the word given.
            QWidget *f = FinestraVisibile(a.value(0));
            const QString parola = a.value(1);
            QFile immagine;
            if (!f || parola.isEmpty() || !QRegularExpression(QStringLiteral("^\\w+$")).match(parola).hasMatch() ||
                !FileConsegna::ApriNuovo(immagine, mPercorso + u'.' + parola + QStringLiteral(".png")) ||
                !f->grab().save(&immagine, "PNG"))
                return Fallisci(c.riga);
            return Fatto();
        }
        if (nome == QLatin1String("posto")) {
            QWidget *f = FinestraVisibile(a.value(0));
            if (!f)
                return Fallisci(c.riga);
            const QRect r = f->frameGeometry();
            const QScreen *schermo = f->screen() ? f->screen() : QGuiApplication::primaryScreen();
            const QRect u = schermo ? schermo->availableGeometry() : QRect();
            Scrivi(QStringLiteral("posto %1=%2,%3 %4x%5 in %6,%7 %8x%9")
                       .arg(a.value(0))
                       .arg(r.x())
                       .arg(r.y())
                       .arg(r.width())
                       .arg(r.height())
                       .arg(u.x())
                       .arg(u.y())
                       .arg(u.width())
                       .arg(u.height()));
            return Fatto();
        }
        if (nome == QLatin1String("leggibile")) {
            QWidget *f = FinestraVisibile(a.value(0));
            if (!f)
                return Fallisci(c.riga);
            Scrivi(QStringLiteral("leggibile %1=%2").arg(a.value(0), TestiInteri::Tagliati(f).join(QStringLiteral(" | "))));
            return Fatto();
        }
        if (nome == QLatin1String("carattere")) {
            QWidget *f = FinestraVisibile(a.value(0));
            if (!f)
                return Fallisci(c.riga);
            Scrivi(QStringLiteral("carattere %1=%2").arg(a.value(0)).arg(QFontInfo(f->font()).pointSizeF(), 0, 'f', 2));
            return Fatto();
        }
        if (nome == QLatin1String("limite")) {
            bool ok = false;
            const double secondi = QString(a.value(0)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            if (!ok || secondi <= 0)
                return Fallisci(c.riga);
            mLimite = static_cast<qint64>(secondi * 1000);
            return Fatto();
        }
        return Fallisci(c.riga);
    }

    // A key or a click, remembered while its handling runs (the script may be deleted by a
    // failure inside it: nothing of it is touched afterwards unless it is still there).
    void Agisci(const std::function<void()> &azione)
    {
        QPointer<Lettore> vivo(this);
        mAzioni << Istantanea::Ora();
        mSonda.start();
        azione();
        if (vivo) {
            mAzioni.removeLast();
            if (mAzioni.isEmpty())
                mSonda.stop();
        }
    }

    // The command is done: the next one runs at the next idle moment of whichever loop runs
    // then. Called before a command acts, so that a window it opens finds the script moved on.
    void Fatto()
    {
        mAttesa.invalidate();
        mGiri = 0;
        ++mIndice;
    }

    bool Soddisfatto(const QString &comando, const QStringList &argomenti)
    {
        if (comando == QLatin1String("attendi")) {
            QWidget *f = FinestraVisibile(argomenti.value(0));
            if (!f || !f->isEnabled())
                return false;
            // Brought forward as the cashier's click would; it counts once it is the active one.
            if (!f->isActiveWindow()) {
                f->activateWindow();
                return false;
            }
            return true;
        }
        if (comando == QLatin1String("chiusa"))
            return FinestraVisibile(argomenti.value(0)) == nullptr;
        QWidget *fuoco = QApplication::focusWidget();
        if (!fuoco || !Controlli::HaNome(fuoco, QLatin1String(argomenti.value(0).toLatin1())))
            return false;
        return argomenti.size() < 2 || Controlli::Indice(fuoco) == argomenti.at(1).toInt();
    }

    QString mPercorso;
    QList<Comando> mComandi;
    QList<Istantanea> mAzioni;
    qsizetype mIndice = 0;
    QFile mEsito;
    QString mImmagine;
    std::function<void(bool)> mFine;
    QTimer mProssimo;
    QTimer mSonda; // while an action runs: looks during its waits
    // The keys of "arrivano" still to come, one each turn of whatever loop runs.
    QTimer mArrivo;
    QList<TastoPremuto> mInArrivo;
    bool mArrivoIniziato = false;
    QElapsedTimer mAttesa;
    qint64 mLimite = AttesaPredefinita;
    int mGiri = 0;
    bool mInCoda = false;
    bool mFinito = false;
    bool mSegnalato = false;
};

} // namespace

bool Avvia(const QString &percorso, std::function<void(bool)> fine)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    new Lettore(percorso, QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')), std::move(fine));
    return true;
}

bool Fallito() { return gFallito; }

bool AvviaDaAmbiente()
{
    const QString percorso = qEnvironmentVariable(Variabile);
    return !percorso.isEmpty() && Avvia(percorso);
}

} // namespace CopioneTasti
