// The program as the menu starts it, with a first window of the tests' own in the place of the
// receipt header: the window tells the menu it is active as soon as it is loaded, and is idle,
// so the menu's "fine" closes the program without a question.
#include "common/Globali.h"
#include "platform/MenuClient.h"
#include "startup/mainVendulini.h"

#include <QApplication>
#include <QWidget>

namespace {
class PrimaFinestra : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString osKeySec MEMBER osKeySec)
    Q_PROPERTY(int oiInDett MEMBER oiInDett)
public:
    PrimaFinestra()
    {
        setObjectName(QStringLiteral("frmVendulTest"));
        setWindowTitle(QStringLiteral("Prova"));
    }
    QString osKeySec;
    int oiInDett = -1;
    Q_INVOKABLE void Carica()
    {
        goMenuClient->PassaA(QStringLiteral("Emissione Vendulini"), QStringLiteral("frmVendulTest"), osKeySec);
    }
};
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Vendulini"));
    mainVendulini::RegistraTestata([] { return new PrimaFinestra(); });
    return mainVendulini::Esegui(app);
}

#include "vendulini_prova_main.moc"
