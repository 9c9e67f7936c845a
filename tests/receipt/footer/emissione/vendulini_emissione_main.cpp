// A till of the receipt-issue tests, run as a process of its own on a test company database and
// killed by them at a random moment of an issue.
//
//   vendulini-emissione emetti <db> <connect> <send folder>
//       opens the footer over the user's lines (user mario, workstation CASSA2, register 1),
//       writes "F10" on stderr and presses F10; "fatto" on stderr once the issue returned. On
//       SQLite the till kills itself (SIGKILL) as soon as a trigger named "uccidi" starts: the
//       tests put one on the statement they want the till to die at (so does "riavvio");
//   completo /M MENU /P "VEN NUOVO 2" /F frmVendulTest
//       the program itself under the running menu (VENDULINI_MENU_SOCKET): its own start, then
//       a receipt typed by keys into header, lines and footer (a discount, a card payment
//       with an advance; "piede" and the footer's total, discount, advance, tendered amount and
//       net on stderr) and issued with F10; "fatto" on stderr when the header stands open
//       again for the next receipt;
//   abbuono /M MENU /P "VEN NUOVO 2" /F frmVendulTest
//       the same receipt, but first the cash handed over typed into the footer's discount (above
//       the total), Tab and F10: "motivo" and the footer's own line on stderr, the box on
//       stdout, "rifiutato" on stderr when the footer stayed open; then as "completo";
//   riavvio <db> <connect> <send folder>
//       runs the start's check of an issue left half-way and writes on stdout the text of each
//       box it showed, one per line (CR LF made " / ").
//
// Every box is answered with its first button. Exit code 0 when the run ended as asked.
#include "common/Globali.h"
#include "common/QorendaUtil.h"
#include "contatore/ContatoreIstruzioni.h"
#include "platform/finestre/Forms.h"
#include "platform/dati/GestDb.h"
#include "platform/menu/MenuClient.h"
#include "receipt/footer/GiornaleEmissione.h"
#include "receipt/footer/frmVendulPiede.h"
#include "receipt/header/frmVendulTest.h"
#include "receipt/lines/frmVendulDett.h"
#include "startup/mainVendulini.h"
#include "stock/AmbienteMovimenti.h"
#include "support/MenuDiProva.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstring>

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

// Answers every box with its first button and writes its text on stdout.
void Guardia(QTimer &guardia, QList<QPointer<QWidget>> &viste)
{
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
}

void Digita(QLineEdit *e, const QString &testo)
{
    e->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, testo);
    QTest::keyClick(e, Qt::Key_Tab);
    QCoreApplication::processEvents();
}

int Fallito(const char *perche)
{
    std::fprintf(stderr, "fallito: %s\n", perche);
    std::fflush(stderr);
    QCoreApplication::exit(3);
    return 3;
}

// A receipt typed as the cashier types it, from the header to the footer's F10.
int Scontrino(bool abbuonoOltre)
{
    auto *t = qobject_cast<frmVendulTest *>(mainVendulini::Testata());
    if (!t || !t->isVisible())
        return Fallito("nessuna testata");
    QPointer<frmVendulTest> primaTestata = t;
    // A customer of the shop and its warehouse.
    QSqlQuery q = goDbase->Interroga(gsNomeDb, QStringLiteral("SELECT Gruppo, Mastro, Conto FROM PianoConti WHERE "
                                                            "Tipo = '3' ORDER BY Gruppo, Mastro, Conto"));
    if (!q.next())
        return Fallito("nessun cliente");
    Digita(t->txt[30], q.value(0).toString() + q.value(1).toString() + q.value(2).toString());
    Digita(t->txt[150], QStringLiteral("01"));
    // The demo shop sells with its register on: the header opens with it ticked.
    if (!t->che[160]->isChecked())
        return Fallito("registratore spento nel negozio dimostrativo");
    t->comDettaglio->setFocus(Qt::TabFocusReason);
    QTest::keyClick(t->comDettaglio, Qt::Key_Return);
    QCoreApplication::processEvents();
    auto *w = qobject_cast<frmVendulDett *>(t->FinestraDettaglio());
    if (!w)
        return Fallito("nessuna finestra delle righe");

    // Three articles of the shop kept in stock, without sizes.
    QSqlQuery arts = goDbase->Interroga(gsNomeDb, QStringLiteral("SELECT Articolo FROM Articoli WHERE ArtMag = 'S' AND "
                                                               "COALESCE(LivGruppo1, '') = '' AND Reparto IS NOT NULL "
                                                               "AND COALESCE(Inattivo, 'N') <> 'S' ORDER BY Articolo"));
    const char *quantita[] = {"2", "1", "3"};
    for (int i = 0; i < 3; ++i) {
        if (!arts.next())
            return Fallito("articoli mancanti");
        w->txt(20)->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(w->txt(20), arts.value(0).toString());
        // Leaving the article fills and prices the line from the shop's lists.
        w->txt_LostFocus(20);
        w->txt(30)->setFocus(Qt::TabFocusReason);
        w->txt(30)->selectAll();
        QTest::keyClicks(w->txt(30), QString::fromLatin1(quantita[i]));
        w->txt(60)->setFocus(Qt::TabFocusReason);
        // What the line came to, for the test to compare with the day's totals.
        std::fprintf(stderr, "riga %s %s\n", qPrintable(w->txt(30)->text()), qPrintable(w->txt(70)->text()));
        std::fflush(stderr);
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_F10);
        QCoreApplication::processEvents();
    }
    // A garment by size and colour, its price by size, scanned: barcode search (F9), then the
    // article's seven digits with the size's and the colour's codes behind them.
    QSqlQuery capo = goDbase->Interroga(
        gsNomeDb, QStringLiteral("SELECT a.Articolo, a.BarCode, l1.LivBarCode, l2.LivBarCode FROM Articoli a "
                                 "INNER JOIN ArticoliProg p ON p.Articolo = a.Articolo AND p.Magazzino = '01' "
                                 "INNER JOIN Livelli l1 ON l1.Livello = p.Livello1 "
                                 "INNER JOIN Livelli l2 ON l2.Livello = p.Livello2 "
                                 "WHERE a.LivGruppo1 = 'TAGLIE' AND a.LivGruppo2 = 'COLORI' AND a.FlagLivLis = '1' "
                                 "AND p.Livello1 = 'XL' AND p.Livello2 = 'BLU' AND NOT EXISTS (SELECT 1 FROM "
                                 "ArtLisPromozioni x WHERE x.Articolo = a.Articolo) ORDER BY a.Articolo"));
    if (!capo.next())
        return Fallito("nessun capo con taglie e colori");
    const QString prefisso = QorendaUtil::PrefissoLivCodBar(QStringLiteral("13"));
    const QString ean = capo.value(1).toString();
    if (prefisso.isEmpty() || !ean.startsWith(prefisso) || ean.size() != 13)
        return Fallito("codice a barre del capo");
    const QString composto = ean.mid(prefisso.size(), 12 - prefisso.size()) + capo.value(2).toString() +
                             capo.value(3).toString();
    std::fprintf(stderr, "capo %s XL BLU\n", qPrintable(capo.value(0).toString()));
    w->txt(20)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w->txt(20), Qt::Key_F9);
    if (giTipoRic != 1)
        return Fallito("ricerca per codice a barre non attiva");
    QTest::keyClicks(w->txt(20), composto);
    QTest::keyClick(w->txt(20), Qt::Key_Return);
    QCoreApplication::processEvents();
    if (w->txt(20)->text() != capo.value(0).toString() || w->txt(21)->text() != QLatin1String("XL")
        || w->txt(22)->text() != QLatin1String("BLU"))
        return Fallito("il codice composto non ha riempito articolo e livelli");
    w->txt(30)->setFocus(Qt::TabFocusReason);
    w->txt(30)->selectAll();
    QTest::keyClicks(w->txt(30), QStringLiteral("2"));
    w->txt(60)->setFocus(Qt::TabFocusReason);
    std::fprintf(stderr, "riga %s %s\n", qPrintable(w->txt(30)->text()), qPrintable(w->txt(70)->text()));
    std::fflush(stderr);
    QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_F10);
    QCoreApplication::processEvents();

    QTest::keyClick(w->txt(20), Qt::Key_Escape);
    w->ButtonComando(QStringLiteral("Chiudi"));
    QCoreApplication::processEvents();
    auto *p = qobject_cast<frmVendulPiede *>(mainVendulini::Piede());
    if (!p || !p->isVisible())
        return Fallito("nessun piede");
    QApplication::setActiveWindow(p);
    QCoreApplication::processEvents();
    if (abbuonoOltre) {
        // The cursor starts in the discount: the cash handed over typed there, Tab, F10.
        if (p->focusWidget() != p->txt[20])
            return Fallito("il piede non si apre sull'abbuono");
        QTest::keyClicks(p->txt[20], QStringLiteral("100000"));
        QTest::keyClick(p->txt[20], Qt::Key_Tab);
        QCoreApplication::processEvents();
        std::fprintf(stderr, "motivo %s\n", qPrintable(p->labMotivo->text()));
        std::fflush(stderr);
        QTest::keyClick(p->focusWidget() ? p->focusWidget() : p, Qt::Key_F10);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (mainVendulini::Piede() != p || !p->isVisible())
            return Fallito("emesso con l'abbuono oltre il totale");
        std::fprintf(stderr, "rifiutato\n");
        std::fflush(stderr);
    }
    // A discount of 1,00, then the card with an advance of 5,00, which is also what is tendered.
    Digita(p->txt[20], QStringLiteral("1"));
    p->OptFormaPag[2]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(p->OptFormaPag[2], Qt::Key_Space);
    QCoreApplication::processEvents();
    if (!p->OptFormaPag[2]->isChecked() || !p->txt[40]->isVisible())
        return Fallito("pagamento con carta non scelto");
    Digita(p->txt[40], QStringLiteral("5"));
    std::fprintf(stderr, "piede %s %s %s %s %s\n", qPrintable(p->lab[10]->text()), qPrintable(p->txt[20]->text()),
                 qPrintable(p->txt[40]->text()), qPrintable(p->txt[50]->text()), qPrintable(p->lab[30]->text()));
    std::fprintf(stderr, "F10\n");
    std::fflush(stderr);
    QTest::keyClick(p->focusWidget() ? p->focusWidget() : p, Qt::Key_F10);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QWidget *nuova = mainVendulini::Testata();
    if (!nuova || nuova == primaTestata || !nuova->isVisible())
        return Fallito("la testata non si è riaperta");
    std::fprintf(stderr, "fatto\n");
    std::fflush(stderr);
    QCoreApplication::exit(0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() >= 2 && (a[1] == QLatin1String("completo") || a[1] == QLatin1String("abbuono"))) {
        const bool abbuonoOltre = a[1] == QLatin1String("abbuono");
        app.setQuitOnLastWindowClosed(false);
        mainVendulini::RegistraTestata([] { return new frmVendulTest(); });
        mainVendulini::RegistraPiede([] { return new frmVendulPiede(); });
        mainVendulini::RegistraControlloAvvio(GiornaleEmissione::ControlloAvvio);
        QTimer guardia;
        QList<QPointer<QWidget>> viste;
        Guardia(guardia, viste);
        mainVendulini::Main();
        if (mainVendulini::AvvioFallito())
            return 2;
        QTimer::singleShot(0, [abbuonoOltre] { Scontrino(abbuonoOltre); });
        return app.exec();
    }
    if (a.size() < 5)
        return 64;
    MenuDiProva menu(QStringLiteral("[Menu]\nId=MENU\nUtente=mario\nTerminale=CASSA2\n"));
    if (!menu.Avviato() || !menu.CreaDbMenu())
        return 65;
    // The till prints on the preview, as in the demo shop.
    QTemporaryDir impostazioni;
    gsFileIni = QDir(impostazioni.path()).filePath(QStringLiteral("qorwin.ini"));
    {
        QFile ini(gsFileIni);
        if (!ini.open(QIODevice::WriteOnly) || ini.write("[Opzioni Stampa]\nStaVid=1\n") < 0)
            return 65;
    }
    auto client = menu.NuovoClient();
    goMenuClient = client.get();
    ImpostaMenuMovimenti(*client);
    ImpostaDittaMovimenti();
    gsDirInvia = a[4];
    gtDataUltChiusura = QDate(100, 1, 1);
    GestDb db;
    db.ScriviOpzione(QStringLiteral("DbAttesaBlocchi"), 12, 20000);
    gsNomeDb = db.ApriDatabase(a[2], 0, QVariant(), false, a[3]);
    goDbase = &db;

    // Every box is answered with its first button; its text goes to stdout.
    QList<QPointer<QWidget>> viste;
    QTimer guardia;
    Guardia(guardia, viste);

    ContatoreIstruzioni traccia(db.Connessione(gsNomeDb));
    traccia.OgniIstruzione([](const char *testo) {
        if (std::strncmp(testo, "-- TRIGGER uccidi", 17) == 0) {
            std::fprintf(stderr, "ucciso\n");
            std::fflush(stderr);
            std::raise(SIGKILL);
        }
    });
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
