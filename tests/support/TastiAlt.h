#pragma once
// Alt keys as a keyboard sends them: the key, Alt, and the letter as the key's text (an X11
// keyboard sends Alt+s as key S with the text "s"). A window's Alt commands are the access keys
// of its buttons and check boxes ("&Ok": O), the letters in brackets of its toolbar's tips
// ("(S) Salva": S) and those its key handler names; each is pressed on a fresh window, and so
// is a letter no command takes. Whatever the command does (a box that opens is answered by a
// button that gives up, a window that opens stays), no character goes into any field.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <gtest/gtest.h>
#include <type_traits>

namespace TastiAlt {

inline bool Campo(const QWidget *w)
{
    if (const auto *e = qobject_cast<const QLineEdit *>(w))
        return !e->isReadOnly();
    if (const auto *e = qobject_cast<const QPlainTextEdit *>(w))
        return !e->isReadOnly();
    if (const auto *e = qobject_cast<const QTextEdit *>(w))
        return !e->isReadOnly();
    return false;
}

inline QString Nome(const QWidget *w)
{
    const QVariant indice = w->property("Indice");
    return w->window()->objectName() + u'.' + w->objectName() +
           (indice.isValid() ? QStringLiteral("(%1)").arg(indice.toInt()) : QString());
}

// The letters (and digits) a window answers with Alt, each once, in capitals.
inline QString Lettere(const QWidget *finestra, const QString &proprie = {})
{
    QString out;
    auto aggiungi = [&out](QChar c) {
        c = c.toUpper();
        if (c.isLetterOrNumber() && !out.contains(c))
            out += c;
    };
    for (const QAbstractButton *b : finestra->findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(finestra))
            continue;
        const QString t = b->text();
        for (qsizetype i = 0; i + 1 < t.size(); ++i) {
            if (t.at(i) != u'&')
                continue;
            if (t.at(i + 1) != u'&')
                aggiungi(t.at(i + 1));
            ++i;
        }
    }
    // A toolbar's commands are its actions.
    static const QRegularExpression tra(QStringLiteral("^\\((.)\\)"));
    for (const QWidget *barra : finestra->findChildren<QWidget *>())
        for (const QAction *a : barra->actions())
            if (const auto m = tra.match(a->toolTip()); m.hasMatch() && a->isVisible())
                aggiungi(m.captured(1).at(0));
    for (const QChar c : proprie)
        aggiungi(c);
    return out;
}

// The first letter no command of the window takes.
inline QChar Libera(const QString &lettere)
{
    for (char c = 'Z'; c >= 'A'; --c)
        if (!lettere.contains(QLatin1Char(c)))
            return QLatin1Char(c);
    return QChar();
}

// Watches every field of the program while a key is handled: a character that reaches one, as
// a key's text or as text typed into it.
class Spia : public QObject {
public:
    Spia()
    {
        for (QWidget *w : QApplication::allWidgets()) {
            w->installEventFilter(this);
            if (auto *e = qobject_cast<QLineEdit *>(w))
                connect(e, &QLineEdit::textEdited, this,
                        [this, e](const QString &t) { scritti << Nome(e) + QStringLiteral(": ") + t; });
        }
    }
    QStringList scritti;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress && o->isWidgetType() && Campo(static_cast<QWidget *>(o))) {
            const QString t = static_cast<QKeyEvent *>(e)->text();
            if (!t.isEmpty() && t.at(0).isPrint())
                scritti << Nome(static_cast<QWidget *>(o)) + QStringLiteral(" riceve \"") + t + u'"';
        }
        return false;
    }
};

// Answers every modal window that opens while it lives with a button that gives up ("No",
// "Annulla", "Esci", "Chiudi", else the last one shown), or closes it; notes its name.
class Rinunce {
public:
    Rinunce()
        : mGiaAperta(QApplication::activeModalWidget())
    {
        mTimer.setInterval(1);
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            QWidget *m = QApplication::activeModalWidget();
            // The window under test may itself be modal: giving it up from here would ask its
            // closing question inside this timer, which cannot fire again to answer it.
            if (!m || !m->isVisible() || m == mGiaAperta)
                return;
            aperte << m->objectName();
            QAbstractButton *scelto = nullptr;
            for (QAbstractButton *b : m->findChildren<QAbstractButton *>()) {
                if (!b->isVisible() || !b->isEnabled() || b->text().isEmpty())
                    continue;
                const QString t = b->text().remove(u'&').trimmed();
                scelto = b;
                if (t.compare(QLatin1String("No"), Qt::CaseInsensitive) == 0 ||
                    t.compare(QLatin1String("Annulla"), Qt::CaseInsensitive) == 0 ||
                    t.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0 ||
                    t.compare(QLatin1String("Esci"), Qt::CaseInsensitive) == 0 ||
                    t.compare(QLatin1String("Chiudi"), Qt::CaseInsensitive) == 0)
                    break;
            }
            if (scelto)
                scelto->click();
            else if (auto *d = qobject_cast<QDialog *>(m))
                d->reject();
            else
                m->close();
        });
        mTimer.start();
    }
    QStringList aperte;

private:
    QPointer<QWidget> mGiaAperta;
    QTimer mTimer;
};

// Alt+lettera pressed and released on the window's focus: its first field when the focus is on
// none of its fields, the window's focus (or the window) when it has no field. The answer: what
// reached a field, of this window or of another.
inline QStringList Premi(QWidget *finestra, QChar lettera)
{
    QWidget *fuoco = QApplication::focusWidget();
    if (!fuoco || fuoco->window() != finestra || !Campo(fuoco)) {
        QWidget *campo = nullptr;
        for (QWidget *w : finestra->findChildren<QWidget *>())
            if (Campo(w) && w->isVisible() && w->isEnabled()) {
                campo = w;
                break;
            }
        if (campo)
            campo->setFocus(Qt::TabFocusReason);
        fuoco = campo ? campo : finestra->focusWidget() ? finestra->focusWidget() : finestra;
    }
    const QString testo(lettera.toLower());
    const auto tasto = static_cast<Qt::Key>(lettera.toUpper().unicode());
    Spia spia;
    Rinunce rinunce;
    QPointer<QWidget> destinatario = fuoco;
    QTest::sendKeyEvent(QTest::Press, fuoco, tasto, testo, Qt::AltModifier);
    QWidget *ora = QApplication::focusWidget();
    if (ora || destinatario)
        QTest::sendKeyEvent(QTest::Release, ora ? ora : destinatario.data(), tasto, testo, Qt::AltModifier);
    QCoreApplication::processEvents();
    // An access key clicks its button a moment later, the button shown pressed meanwhile: the
    // click, and any question it asks, come while the answers above are given.
    QTest::qWaitFor(
        [] {
            for (QWidget *w : QApplication::allWidgets())
                if (auto *b = qobject_cast<QAbstractButton *>(w); b && b->isDown())
                    return false;
            return true;
        },
        5000);
    QCoreApplication::processEvents();
    return spia.scritti;
}

// Every window shown is closed (its questions answered by whoever answers them), and what goes
// with its closing is deleted.
inline void ChiudiTutte()
{
    QList<QPointer<QWidget>> aperte;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (t->isVisible())
            aperte << t;
    for (const QPointer<QWidget> &t : aperte)
        if (t && t->isVisible())
            t->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One window of a floor's table: how the test opens it, fresh, and the letters its key handler
// names besides its captions and toolbar.
template <class Prova> struct Caso {
    const char *nome;
    std::function<QWidget *(Prova &)> apri;
    const char *proprie = "";
};

// For each window of the table, each of its Alt commands and one letter no command takes, on
// the window opened afresh; chiusura runs after each key, its boxes answered as the keys' are.
// A failure names the window and the key.
template <class Prova, std::size_t N>
void Tabella(std::type_identity_t<Prova> &prova, const Caso<Prova> (&casi)[N], const std::function<void()> &chiusura)
{
    // A window that asks as it closes is answered too.
    auto chiudi = [&chiusura] {
        Rinunce rinunce;
        chiusura();
    };
    for (const Caso<Prova> &c : casi) {
        SCOPED_TRACE(c.nome);
        QWidget *w = c.apri(prova);
        if (!w) {
            ADD_FAILURE() << "la finestra non si apre";
            chiudi();
            continue;
        }
        const QString comandi = Lettere(w, QString::fromLatin1(c.proprie));
        chiudi();
        const QString tutte = comandi + Libera(comandi);
        for (const QChar l : tutte) {
            SCOPED_TRACE(std::string("Alt+") + char(l.unicode()));
            QWidget *f = c.apri(prova);
            if (!f) {
                ADD_FAILURE() << "la finestra non si apre";
            } else {
                EXPECT_EQ(Premi(f, l).join(u'\n').toStdString(), "");
            }
            chiudi();
        }
    }
}

} // namespace TastiAlt
