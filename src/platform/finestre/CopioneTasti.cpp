#include "platform/finestre/CopioneTasti.h"

#include "platform/finestre/Controlli.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace CopioneTasti {

namespace {

// How long a wait may last before the script is given up.
constexpr int AttesaMassima = 60000;
// How often a wait looks again.
constexpr int Intervallo = 10;

struct Tasto {
    const char *nome;
    Qt::Key codice;
    const char *testo;
};

constexpr Tasto Tasti[] = {
    {"Invio", Qt::Key_Return, "\r"}, {"Tab", Qt::Key_Tab, "\t"},       {"Backtab", Qt::Key_Backtab, ""},
    {"Esc", Qt::Key_Escape, "\x1b"}, {"Spazio", Qt::Key_Space, " "},   {"Canc", Qt::Key_Delete, ""},
    {"Backspace", Qt::Key_Backspace, "\b"}, {"Su", Qt::Key_Up, ""},    {"Giu", Qt::Key_Down, ""},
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

// Where a key typed now lands.
QWidget *Destinatario()
{
    if (QWidget *f = QApplication::focusWidget())
        return f;
    if (QWidget *m = QApplication::activeModalWidget())
        return m;
    return QApplication::activeWindow();
}

void Premi(Qt::Key codice, const QString &testo)
{
    // Each event goes to the widget the focus is on at that moment: a press may move it.
    QPointer<QWidget> w = Destinatario();
    if (!w)
        return;
    QKeyEvent giu(QEvent::KeyPress, codice, Qt::NoModifier, testo);
    QApplication::sendEvent(w, &giu);
    if (!w)
        w = Destinatario();
    if (!w)
        return;
    QKeyEvent su(QEvent::KeyRelease, codice, Qt::NoModifier, testo);
    QApplication::sendEvent(w, &su);
}

QString TestoDi(const QWidget *c)
{
    if (auto *e = qobject_cast<const QLineEdit *>(c))
        return e->text();
    if (auto *l = qobject_cast<const QLabel *>(c))
        return l->text();
    if (auto *b = qobject_cast<const QAbstractButton *>(c))
        return b->text();
    return QString();
}

class Lettore : public QObject {
public:
    Lettore(const QString &percorso, QStringList righe)
        : QObject(qApp), mRighe(std::move(righe)), mEsito(percorso + QStringLiteral(".esito"))
    {
        mEsito.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
        QTimer::singleShot(0, this, [this] { Passo(); });
    }

private:
    void Scrivi(const QString &riga)
    {
        mEsito.write(riga.toUtf8() + '\n');
        mEsito.flush();
    }

    // Where the focus stands, to tell a wrong script from a wrong program.
    static QString Fuoco()
    {
        const QWidget *f = QApplication::focusWidget();
        const QWidget *a = QApplication::activeWindow();
        const std::optional<int> i = f ? Controlli::Indice(f) : std::nullopt;
        return QStringLiteral("finestra %1, fuoco %2(%3)")
            .arg(a ? a->objectName() : QString(), f ? f->objectName() : QString(), i ? QString::number(*i) : QString());
    }

    void Fallisci(const QString &perche)
    {
        Scrivi(QStringLiteral("fallito: %1 (%2)").arg(perche, Fuoco()));
        mEsito.close();
        mFinito = true;
        QCoreApplication::exit(3);
    }

    // The next command, after the events of the last one were handled.
    void Avanti(int attesa = 0)
    {
        QTimer::singleShot(attesa, this, [this] { Passo(); });
    }

    void Passo()
    {
        if (mFinito)
            return;
        while (mIndice < mRighe.size()) {
            const QString riga = mRighe.at(mIndice).trimmed();
            if (!riga.isEmpty() && !riga.startsWith(QLatin1Char('#')))
                break;
            ++mIndice;
        }
        if (mIndice >= mRighe.size()) {
            Scrivi(QStringLiteral("fatto"));
            mEsito.close();
            mFinito = true;
            return;
        }
        const QString riga = mRighe.at(mIndice).trimmed();
        const qsizetype spazio = riga.indexOf(QLatin1Char(' '));
        const QString comando = spazio < 0 ? riga : riga.left(spazio);
        const QString resto = spazio < 0 ? QString() : riga.mid(spazio + 1);
        const QStringList argomenti = resto.split(QLatin1Char(' '), Qt::SkipEmptyParts);

        if (comando == QLatin1String("attendi") || comando == QLatin1String("campo")) {
            if (!mAttesa.isValid())
                mAttesa.start();
            if (!Soddisfatto(comando, argomenti)) {
                if (mAttesa.elapsed() > AttesaMassima)
                    return Fallisci(riga);
                return Avanti(Intervallo);
            }
            mAttesa.invalidate();
            ++mIndice;
            return Avanti();
        }
        // A command that acts: the next one runs once its events are handled, also when it
        // opened a modal window (whose own loop runs the next command).
        ++mIndice;
        if (comando == QLatin1String("testo")) {
            // The rest of the line as written, blanks inside included.
            const QString caratteri = mRighe.at(mIndice - 1).trimmed().mid(spazio + 1);
            for (const QChar c : caratteri)
                Premi(Qt::Key(c.toUpper().unicode()), QString(c));
        } else if (comando == QLatin1String("tasto")) {
            const Tasto *t = TrovaTasto(argomenti.value(0));
            if (!t)
                return Fallisci(riga);
            const int volte = argomenti.size() > 1 ? argomenti.at(1).toInt() : 1;
            for (int i = 0; i < volte; ++i)
                Premi(t->codice, QString::fromLatin1(t->testo));
        } else if (comando == QLatin1String("leggi")) {
            QWidget *f = FinestraVisibile(argomenti.value(0));
            const std::optional<int> indice =
                argomenti.size() > 2 ? std::optional<int>(argomenti.at(2).toInt()) : std::nullopt;
            QWidget *c = f ? Controlli::Trova(f, argomenti.value(1), indice) : nullptr;
            if (!c)
                return Fallisci(riga);
            Scrivi(QStringLiteral("%1(%2)=%3").arg(argomenti.value(1), indice ? QString::number(*indice) : QString(),
                                                   TestoDi(c)));
        } else if (comando == QLatin1String("fuoco")) {
            Scrivi(Fuoco());
        } else {
            return Fallisci(riga);
        }
        Avanti();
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
        QWidget *fuoco = QApplication::focusWidget();
        if (!fuoco || !Controlli::HaNome(fuoco, QLatin1String(argomenti.value(0).toLatin1())))
            return false;
        return argomenti.size() < 2 || Controlli::Indice(fuoco) == argomenti.at(1).toInt();
    }

    QStringList mRighe;
    qsizetype mIndice = 0;
    QFile mEsito;
    QElapsedTimer mAttesa;
    bool mFinito = false;
};

} // namespace

bool Avvia(const QString &percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    new Lettore(percorso, QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')));
    return true;
}

bool AvviaDaAmbiente()
{
    const QString percorso = qEnvironmentVariable(Variabile);
    return !percorso.isEmpty() && Avvia(percorso);
}

} // namespace CopioneTasti
