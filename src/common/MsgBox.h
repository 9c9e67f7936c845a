#pragma once
// The plain system message box (not the suite's frmMsgCom): an icon, a title, a text and
// standard buttons, modal. Every plain box of the program goes through here.
#include <QMessageBox>
#include <QString>

class QWidget;

namespace MsgBox {

// Shows the box and answers the standard button pressed (QMessageBox::StandardButton). An empty
// title is the application's title. The box stays over sopra when one is given.
int Mostra(QMessageBox::Icon icona, const QString &titolo, const QString &testo,
           QMessageBox::StandardButtons pulsanti = QMessageBox::Ok, QWidget *sopra = nullptr);

// The box with the application's title and the single button OK.
inline int Ok(const QString &testo, QMessageBox::Icon icona = QMessageBox::NoIcon, QWidget *sopra = nullptr)
{
    return Mostra(icona, QString(), testo, QMessageBox::Ok, sopra);
}

} // namespace MsgBox
