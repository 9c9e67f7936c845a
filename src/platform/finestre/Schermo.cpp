#include "platform/finestre/Schermo.h"

#include <QCursor>
#include <QGuiApplication>

namespace Schermo {

Qt::CursorShape PuntatoreMouse()
{
    const QCursor *c = QGuiApplication::overrideCursor();
    return c ? c->shape() : Qt::ArrowCursor;
}

void ImpostaPuntatoreMouse(Qt::CursorShape forma)
{
    // One value, not a stack: clear whatever is shown, then show the new shape.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    if (forma != Qt::ArrowCursor)
        QGuiApplication::setOverrideCursor(QCursor(forma));
}

} // namespace Schermo
