/*
 * Builds the box on the stack, scales it before it is shown and blocks the caller until it is
 * answered; without an owner, the active window gives the scale.
 */
#include "common/MsgBox.h"

#include "platform/finestre/FattoreFinestra.h"

#include <QApplication>
#include <QGuiApplication>

namespace MsgBox {

int Mostra(QMessageBox::Icon icona, const QString &titolo, const QString &testo,
           QMessageBox::StandardButtons pulsanti, QWidget *sopra)
{
    QMessageBox box(icona, titolo.isEmpty() ? QGuiApplication::applicationDisplayName() : titolo, testo, pulsanti,
                    sopra);
    // At the scale of the window it answers.
    FattoreFinestra::Come(&box, sopra ? sopra : QApplication::activeWindow());
    return box.exec();
}

} // namespace MsgBox
