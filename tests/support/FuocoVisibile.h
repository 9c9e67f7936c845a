#pragma once
// What a cashier sees of the keyboard: the field that has it shows the focus colour, with its
// whole text selected when it has just been entered; any other control that has it shows the
// focus frame Qt's style draws. Each answer is empty when all shows, else it says what does not.
#include "common/Globali.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/SfondoControllo.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <type_traits>
#include <vector>

namespace FuocoVisibile {

inline std::string Nome(const QWidget *w)
{
    const QVariant indice = w->property("Indice");
    return (w->window()->objectName() + u'.' + w->objectName() +
            (indice.isValid() ? QStringLiteral("(%1)").arg(indice.toInt()) : QString()))
        .toStdString();
}

// The control that has the keyboard, in the window given (any window when none is).
inline std::string Dove(const QWidget *finestra, QWidget *&fuoco)
{
    fuoco = QApplication::focusWidget();
    if (!fuoco)
        return "nessun controllo ha la tastiera";
    if (finestra && fuoco->window() != finestra)
        return "la tastiera è in " + Nome(fuoco) + ", non nella finestra " + finestra->objectName().toStdString();
    return {};
}

// The colour a field's inside is drawn with: a field of several lines draws it on its viewport.
inline QColor Dipinto(const QWidget *campo)
{
    const QWidget *dentro = campo;
    if (const auto *area = qobject_cast<const QAbstractScrollArea *>(campo))
        dentro = area->viewport();
    return dentro->palette().color(QPalette::Active, dentro->backgroundRole());
}

// The field that has the keyboard shows the focus colour: given it, and drawn in it.
inline std::string Colore(const QWidget *finestra = nullptr)
{
    QWidget *fuoco = nullptr;
    if (std::string dove = Dove(finestra, fuoco); !dove.empty())
        return dove;
    const long colore = SfondoControllo::Leggi(fuoco);
    if (!ColoreBGR::Uguali(colore, glColGotFocus))
        return Nome(fuoco) + " ha la tastiera ma non il colore del fuoco: " +
               QString::number(colore, 16).toStdString();
    if (Dipinto(fuoco) != ColoreBGR::aColore(glColGotFocus))
        return Nome(fuoco) + " ha il colore del fuoco ma è dipinto " + Dipinto(fuoco).name().toStdString();
    return {};
}

// The field that has the keyboard was entered: the focus colour, and its whole text selected,
// so that what is typed replaces it.
inline std::string Entrato(const QWidget *finestra)
{
    if (std::string colore = Colore(finestra); !colore.empty())
        return colore;
    auto *campo = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (!campo)
        return Nome(QApplication::focusWidget()) + " non è un campo";
    if (campo->selectedText() != campo->text())
        return Nome(campo) + " mostra \"" + campo->text().toStdString() + "\" con selezionato \"" +
               campo->selectedText().toStdString() + '"';
    return {};
}

// Qt's style draws the focus frame of a button, a check or an option button when the control
// has the focus and its window is in keyboard-focus state: as the control's own style option
// says.
inline bool Cornice(const QWidget *controllo)
{
    QStyleOption opzione;
    opzione.initFrom(controllo);
    return opzione.state.testFlag(QStyle::State_HasFocus) && opzione.state.testFlag(QStyle::State_KeyboardFocusChange);
}

// A control a cashier types into.
inline bool Campo(const QWidget *w)
{
    if (const auto *e = qobject_cast<const QLineEdit *>(w))
        return !e->isReadOnly();
    if (const auto *e = qobject_cast<const QPlainTextEdit *>(w))
        return !e->isReadOnly();
    return false;
}

// Whatever has the keyboard in the window shows it: a field the focus colour, any other control
// its focus frame.
inline std::string Tastiera(const QWidget *finestra)
{
    QWidget *fuoco = nullptr;
    if (std::string dove = Dove(finestra, fuoco); !dove.empty())
        return dove;
    if (Campo(fuoco))
        return Colore(finestra);
    return Cornice(fuoco) ? std::string() : Nome(fuoco) + " ha la tastiera ma non la cornice del fuoco";
}

// As a window opens: a field of one line that has the keyboard is entered besides.
inline std::string Apertura(const QWidget *finestra)
{
    if (qobject_cast<const QLineEdit *>(QApplication::focusWidget()) && Campo(QApplication::focusWidget()))
        return Entrato(finestra);
    return Tastiera(finestra);
}

// One step of a window's case: what the cashier does (a box answered, a search closed, a move
// between rows), after which the keyboard shows where it is.
template <class Prova> struct Passo {
    const char *nome;
    std::function<void(Prova &, QWidget *finestra)> fai;
};

// One window of a floor's table: how the cashier opens it (keys), handing the open window to
// the check it is given (a modal window from inside its own loop, see Modale), and the steps
// taken in it.
template <class Prova> struct Caso {
    const char *nome;
    std::function<void(Prova &, const std::function<void(QWidget *)> &verifica)> apri;
    std::vector<Passo<Prova>> passi;
};

// A modal window that premi opens: once it is the active modal window, verifica runs from
// inside its loop, then chiudi closes it. One that opens and does not turn active within a few
// seconds is closed unchecked.
inline void Modale(const std::function<void()> &premi, const std::function<void(QWidget *)> &verifica,
                   const std::function<void(QWidget *)> &chiudi)
{
    const QPointer<QWidget> prima = QApplication::activeModalWidget();
    QElapsedTimer tempo;
    tempo.start();
    QTimer attesa;
    attesa.setInterval(1);
    QObject::connect(&attesa, &QTimer::timeout, [&] {
        QWidget *m = QApplication::activeModalWidget();
        if (!m || m == prima || !m->isVisible())
            return;
        if (!m->isActiveWindow()) {
            if (tempo.elapsed() > 5000) {
                attesa.stop();
                m->close();
            }
            return;
        }
        attesa.stop();
        QCoreApplication::processEvents();
        verifica(m);
        chiudi(m);
    });
    attesa.start();
    premi();
}

// For each window of the table: opened, the control with its keyboard shows it (a field is
// entered); so after each of its steps, in their order. chiusura runs after each window. A
// failure names the window and the step.
template <class Prova, std::size_t N>
void Tabella(std::type_identity_t<Prova> &prova, const Caso<Prova> (&casi)[N], const std::function<void()> &chiusura)
{
    for (const Caso<Prova> &c : casi) {
        SCOPED_TRACE(c.nome);
        bool vista = false;
        c.apri(prova, [&](QWidget *finestra) {
            QCoreApplication::processEvents();
            if (!finestra)
                return;
            vista = true;
            EXPECT_EQ(Apertura(finestra), "") << "all'apertura";
            for (const Passo<Prova> &p : c.passi) {
                SCOPED_TRACE(p.nome);
                p.fai(prova, finestra);
                QCoreApplication::processEvents();
                EXPECT_EQ(Tastiera(finestra), "");
            }
        });
        EXPECT_TRUE(vista) << "la finestra non si apre";
        chiusura();
    }
}

} // namespace FuocoVisibile
