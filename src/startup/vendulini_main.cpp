// The receipt program. It never runs alone: the suite's menu starts it with /M, /P and /F and
// drives it; it ends when its hidden main window is unloaded by the orderly close.
#include "receipt/footer/frmVendulPiede.h"
#include "startup/mainVendulini.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Vendulini"));
    app.setApplicationDisplayName(QStringLiteral("Vendulini"));
    mainVendulini::RegistraPiede([] { return new frmVendulPiede(); });
    return mainVendulini::Esegui(app);
}
