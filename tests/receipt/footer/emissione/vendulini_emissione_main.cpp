// A till of the receipt-issue tests, run as a process of its own on a test company database and
// killed by them at a random moment of an issue.
//
//   vendulini-emissione emetti <db> <connect> <send folder>
//       opens the footer over the user's lines (user mario, workstation CASSA2, register 1),
//       writes "F10" on stderr and presses F10; "fatto" on stderr once the issue returned;
//   riavvio <db> <connect> <send folder>
//       runs the start's check of an issue left half-way and writes on stdout the text of each
//       box it showed, one per line (CR LF made " / ").
//
// Every box is answered with its first button. Exit code 0 when the run ended as asked.
#include "common/Globali.h"
#include "platform/Forms.h"
#include "platform/GestDb.h"
#include "platform/MenuClient.h"
#include "receipt/footer/GiornaleEmissione.h"
#include "receipt/footer/frmVendulPiede.h"
#include "startup/mainVendulini.h"
#include "support/MenuDiProva.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>

namespace {

// The header as the footer sees it when it closes: the window protocol's values and loading.
class Testata : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString osKeySec MEMBER osKeySec)
    Q_PROPERTY(QString osKeyLancia MEMBER osKeyLancia)
    Q_PROPERTY(QString osKeySecLancia MEMBER osKeySecLancia)
    Q_PROPERTY(QString osParamLancia MEMBER osParamLancia)
    Q_PROPERTY(QString osParam MEMBER osParam)
    Q_PROPERTY(int oiLoadOk MEMBER oiLoadOk)
    Q_PROPERTY(QString osNoOperUnload MEMBER osNoOperUnload)
public:
    Testata() { setObjectName(QStringLiteral("frmVendulTest")); }
    QString osKeySec, osKeyLancia, osKeySecLancia, osParamLancia, osParam, osNoOperUnload;
    int oiLoadOk = 1;
    Q_INVOKABLE void Carica() {}
    Q_INVOKABLE void SbiancaFattDett() {}
};

QString TestoCasella(QWidget *m)
{
    if (auto *b = qobject_cast<QMessageBox *>(m))
        return b->text();
    if (auto *t = m->findChild<QTextEdit *>(QStringLiteral("txtMessaggio")); t && t->isVisible())
        return t->toPlainText();
    if (auto *l = m->findChild<QLabel *>(QStringLiteral("LabMessaggio")))
        return l->text();
    return QString();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 5)
        return 64;
    MenuDiProva menu(QStringLiteral("[Menu]\nId=MENU\nUtente=mario\nTerminale=CASSA2\n"));
    if (!menu.Avviato())
        return 65;
    auto client = menu.NuovoClient();
    goMenuClient = client.get();
    client->ScriviPar(QStringLiteral("Mag.AnnoCorr"), QString(), QStringLiteral("2026"));
    client->ScriviPar(QStringLiteral("Mag.DataInizio"), QString(), QStringLiteral("01/01/2026"));
    client->ScriviPar(QStringLiteral("Mag.DataFine"), QString(), QStringLiteral("31/12/2026"));
    gsCodEuro = QStringLiteral("Euro");
    gsCodLira = QStringLiteral("L.");
    gsCambioLiraEuro = QStringLiteral("1936,27");
    gsOperCambio = QStringLiteral("/");
    giNumDecQta = 2;
    giNumDecVet[1] = 2;
    giNumDecLire = 0;
    giNumDecLireGes = 0;
    giNumDecEuroGes = 2;
    gsGesTaglie = QStringLiteral("S");
    gsDirInvia = a[4];
    gtDataUltChiusura = QDate(100, 1, 1);
    GestDb db;
    db.ScriviOpzione(QStringLiteral("DbAttesaBlocchi"), 12, 20000);
    gsNomeDb = db.ApriDatabase(a[2], 0, QVariant(), false, a[3]);
    goDbase = &db;

    // Every box is answered with its first button; its text goes to stdout.
    QList<QPointer<QWidget>> viste;
    QTimer guardia;
    guardia.setInterval(1);
    QObject::connect(&guardia, &QTimer::timeout, [&] {
        QWidget *m = QApplication::activeModalWidget();
        if (!m || !m->isVisible() || viste.contains(m))
            return;
        const QString testo = TestoCasella(m);
        if (testo.isEmpty())
            return;
        viste << m;
        std::printf("%s\n", qPrintable(QString(testo).replace(QStringLiteral("\r\n"), QStringLiteral(" / "))));
        std::fflush(stdout);
        for (QAbstractButton *b : m->findChildren<QAbstractButton *>())
            if (b->isVisible()) {
                QTimer::singleShot(0, b, &QAbstractButton::click);
                break;
            }
    });
    guardia.start();

    if (a[1] == QLatin1String("riavvio")) {
        GiornaleEmissione::ControlloAvvio();
        return 0;
    }
    if (a[1] != QLatin1String("emetti"))
        return 64;

    mainVendulini::RegistraPiede([] { return new frmVendulPiede(); });
    mainVendulini::RegistraTestata([] { return new Testata(); });
    mainVendulini::ApriForm(QStringLiteral("frmVendulTest"), -1, QStringLiteral("NUOVO 2"), QString(), QString(),
                            QString());
    auto *p = qobject_cast<frmVendulPiede *>(mainVendulini::CreaPiede());
    const QVariantMap valori{{QStringLiteral("osKeySec"), QStringLiteral("NUOVO 2")},
                             {QStringLiteral("osMoneta"), QStringLiteral("Euro")},
                             {QStringLiteral("oiNumDecMon"), 2},
                             {QStringLiteral("oiNumDecMonGes"), 2},
                             {QStringLiteral("osCambio"), QStringLiteral("1")},
                             {QStringLiteral("osDataRif"), QStringLiteral("14/12/2026")},
                             {QStringLiteral("osCassaLoc"), QStringLiteral("1")},
                             {QStringLiteral("osCauMag"), QStringLiteral("VEN")},
                             {QStringLiteral("osMagazzino"), QStringLiteral("MAG1")},
                             {QStringLiteral("osListino"), QStringLiteral("LIS1")},
                             {QStringLiteral("osMonOper"), QStringLiteral("/")},
                             {QStringLiteral("osPrzIvato"), QStringLiteral("S")}};
    for (auto it = valori.begin(); it != valori.end(); ++it)
        p->setProperty(it.key().toLatin1().constData(), it.value());
    p->Carica();
    p->show();
    QApplication::setActiveWindow(p);
    QCoreApplication::processEvents();
    std::fprintf(stderr, "F10\n");
    std::fflush(stderr);
    QTest::keyClick(p->focusWidget() ? p->focusWidget() : p, Qt::Key_F10);
    QCoreApplication::processEvents();
    std::fprintf(stderr, "fatto\n");
    for (QWidget *w : Forms::Elenco())
        delete w;
    return 0;
}

#include "vendulini_emissione_main.moc"
