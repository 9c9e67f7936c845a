#pragma once
// What a cashier sees of the keyboard: the field that has it shows the focus colour, with its
// whole text selected when it has just been entered; any other control that has it shows the
// focus frame Qt's style draws. Each answer is empty when all shows, else it says what does not.
#include "common/Globali.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/SfondoControllo.h"

#include <QApplication>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <string>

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

// The field that has the keyboard shows the focus colour.
inline std::string Colore(const QWidget *finestra = nullptr)
{
    QWidget *fuoco = nullptr;
    if (std::string dove = Dove(finestra, fuoco); !dove.empty())
        return dove;
    const long colore = SfondoControllo::Leggi(fuoco);
    if (!ColoreBGR::Uguali(colore, glColGotFocus))
        return Nome(fuoco) + " ha la tastiera ma non il colore del fuoco: " +
               QString::number(colore, 16).toStdString();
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

} // namespace FuocoVisibile
