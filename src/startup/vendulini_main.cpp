// The receipt program. It never runs alone: the suite's menu starts it with /M, /P and /F and
// drives it; it ends when its hidden main window is unloaded by the orderly close.
#include "common/Globali.h"
#include "startup/mainVendulini.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Vendulini"));
    app.setApplicationDisplayName(QStringLiteral("Vendulini"));
    // Windows come and go between receipts; only the orderly close ends the program.
    app.setQuitOnLastWindowClosed(false);

    mainVendulini::Main();
    if (!goFrmPrincipale)
        return 1;
    QObject::connect(goFrmPrincipale, &QObject::destroyed, &app, &QCoreApplication::quit);
    app.exec();
    return mainVendulini::AvvioFallito() ? 1 : 0;
}
