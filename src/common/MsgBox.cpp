#include "common/MsgBox.h"

#include <QGuiApplication>

namespace MsgBox {

int Mostra(QMessageBox::Icon icona, const QString &titolo, const QString &testo,
           QMessageBox::StandardButtons pulsanti, QWidget *sopra)
{
    QMessageBox box(icona, titolo.isEmpty() ? QGuiApplication::applicationDisplayName() : titolo, testo, pulsanti,
                    sopra);
    return box.exec();
}

} // namespace MsgBox
