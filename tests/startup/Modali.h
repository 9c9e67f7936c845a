#pragma once
// Answers the modal windows a test provokes: the next one that opens is looked at and answered
// by clicking one of its real buttons, from the event loop (the window's own loop runs it).
#include "common/frmMsgCom.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QKeySequence>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <vector>

namespace Modali {

// The text a modal box shows.
inline QString Testo(QWidget *w)
{
    if (auto *m = qobject_cast<frmMsgCom *>(w))
        return m->txtMessaggio && m->txtMessaggio->isVisible() ? m->txtMessaggio->toPlainText()
                                                                : m->LabMessaggio->text();
    if (auto *b = qobject_cast<QMessageBox *>(w))
        return b->text();
    if (auto *d = qobject_cast<QInputDialog *>(w))
        return d->labelText();
    return QString();
}

// Clicks the button whose caption, without its "&", is testo.
inline bool Premi(QWidget *w, const QString &testo)
{
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
        QString t = b->text();
        t.remove(QLatin1Char('&'));
        QString cercato = testo;
        cercato.remove(QLatin1Char('&'));
        if (b->isVisible() && t.compare(cercato, Qt::CaseInsensitive) == 0) {
            b->click();
            return true;
        }
    }
    return false;
}

// Presses the visible button whose caption underlines the letter of tasto, as Alt and that
// letter does on a screen; false when no button has it.
inline bool PremiAlt(QWidget *w, Qt::Key tasto)
{
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
        if (b->isVisible() && QKeySequence::mnemonic(b->text()) == QKeySequence(Qt::ALT | tasto)) {
            b->click();
            return true;
        }
    }
    return false;
}

// When the next modal window (other than one already open now) opens, runs azione on it.
inline void AllaProssima(std::function<void(QWidget *)> azione)
{
    QPointer<QWidget> giaAperta = QApplication::activeModalWidget();
    auto *t = new QTimer(qApp);
    t->setObjectName(QStringLiteral("Modali.Risposta"));
    t->setInterval(1);
    QObject::connect(t, &QTimer::timeout, qApp, [t, giaAperta, azione] {
        QWidget *m = QApplication::activeModalWidget();
        if (!m || m == giaAperta || !m->isVisible())
            return;
        t->stop();
        t->deleteLater();
        azione(m);
    });
    t->start();
}

// Drops the answers still waiting for a window that never opened, so that they cannot answer
// the windows of the next test.
inline void Dimentica()
{
    for (QTimer *t : qApp->findChildren<QTimer *>(QStringLiteral("Modali.Risposta"), Qt::FindDirectChildrenOnly)) {
        t->stop();
        t->deleteLater();
    }
}

// The next modal window: records its text and presses the button.
inline void Rispondi(const QString &pulsante, QString *testo = nullptr)
{
    AllaProssima([pulsante, testo](QWidget *m) {
        if (testo)
            *testo = Testo(m);
        Premi(m, pulsante);
    });
}

// The next modal window: records its text and presses Enter as a keyboard does (to the control
// that has the keyboard in it). Should Enter not close it, its last button does, and *chiuso
// says so; a test never waits on a box left open.
inline void RispondiInvio(QString *testo = nullptr, bool *chiuso = nullptr)
{
    AllaProssima([testo, chiuso](QWidget *m) {
        if (testo)
            *testo = Testo(m);
        QWidget *fuoco = m->focusWidget() ? m->focusWidget() : m;
        QKeyEvent premuto(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QKeyEvent rilasciato(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(fuoco, &premuto);
        if (m && m->isVisible())
            QApplication::sendEvent(fuoco, &rilasciato);
        const bool aperta = m && m->isVisible();
        if (chiuso)
            *chiuso = !aperta;
        if (aperta) {
            const QList<QAbstractButton *> pulsanti = m->findChildren<QAbstractButton *>();
            if (!pulsanti.isEmpty())
                pulsanti.last()->click();
        }
    });
}

} // namespace Modali

namespace Modali {

// Answers the next modal windows one after the other: each action sees its window (its text is
// appended to testi) and must press one of its buttons.
inline void InSequenza(std::vector<std::function<void(QWidget *)>> azioni, QStringList *testi = nullptr,
                       size_t da = 0)
{
    if (da >= azioni.size())
        return;
    AllaProssima([azioni, testi, da](QWidget *m) {
        if (testi)
            testi->append(Testo(m));
        InSequenza(azioni, testi, da + 1);
        azioni[da](m);
    });
}

// An action that types the answer into an input box and confirms it.
inline std::function<void(QWidget *)> Scrivi(const QString &risposta)
{
    return [risposta](QWidget *m) {
        if (auto *d = qobject_cast<QInputDialog *>(m))
            d->setTextValue(risposta);
        Premi(m, QStringLiteral("OK"));
    };
}

inline std::function<void(QWidget *)> Premendo(const QString &pulsante)
{
    return [pulsante](QWidget *m) { Premi(m, pulsante); };
}

} // namespace Modali
