// Issuing a receipt while another till or program holds the day's totals or the database file:
// the notice during the wait, the box after it, a close asked meanwhile.
#include "AmbienteEmissione.h"

#include "common/AvvisoAttesa.h"
#include "startup/mainVendulini.h"

#include <QCloseEvent>

namespace {

// Another till holds the day's totals longer than the issue waits: a notice says so while the
// till waits (keys typed meanwhile do nothing), the wait is the connection's lock wait in all,
// then one box says what is held, that the register already has the receipt and what to do,
// with no SQL (which goes to the error output); once the lock goes, F10 posts it once, with the
// one file.
TEST_P(Emissione, TotalsLockedElsewhereShowANoticeWhileWaitingThenSayWhatToDo)
{
    if (GetParam() != TestSupport::Backend::PostgreSQL)
        GTEST_SKIP() << "a lock on one table is a server's";
    const AttesaFissata attesa(1500);
    AltroProgramma altra(ConnessioneDitta(), QStringLiteral("altra_cassa"));
    ASSERT_NO_FATAL_FAILURE(altra.TieniTabella(QStringLiteral("VenduliniTot")));
    QPointer<frmVendulPiede> p = Piede();
    const QString contante = p->txt[50]->text();
    QElapsedTimer tempo;
    tempo.start();
    QStringList testi;
    QStringList avvisi;
    {
        AttesaVista vista(p);
        testi = Esegui_(p);
        avvisi = vista.testi;
    }
    const qint64 atteso = tempo.elapsed();
    ASSERT_FALSE(avvisi.isEmpty()) << "no notice while waiting";
    EXPECT_TRUE(avvisi.first().startsWith(TotaliVendulino::MsgInUso() + QLatin1Char('\n'))) << avvisi.first().toStdString();
    EXPECT_GE(atteso, 1500);
    // Not the default wait: the connection's own, as the notice tells it (a busy machine may
    // take longer over it; the slices are bounded by the wait, not by the clock of the test).
    for (const QString &a : avvisi)
        EXPECT_TRUE(a.contains(QStringLiteral(" di 2 secondi"))) << a.toStdString();
    ASSERT_EQ(testi, QStringList{SenzaCr(TotaliVendulino::MsgAttesaFinita(2, true))}) << testi.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(testi.first().contains(QStringLiteral("Errore"))) << testi.first().toStdString();
    EXPECT_FALSE(testi.first().contains(QStringLiteral("VenduliniTot"))) << testi.first().toStdString();
    EXPECT_EQ(p->txt[50]->text(), contante) << "a key typed during the wait reached the footer";
    EXPECT_TRUE(Caricato(p));
    EXPECT_EQ(FileInviati(), QStringList{QStringLiteral("CASSA2.sco")});
    EXPECT_EQ(Giornale().stato, QStringLiteral("R"));
    EXPECT_EQ(Conta(QStringLiteral("VenduliniRep")), 0);

    altra.Chiudi();
    EXPECT_EQ(Esegui_(p), QStringList{});
    Emesso(p);
}

// The other till is done while the notice is up: the issue goes on at once, posted once, and no
// box follows the notice.
TEST_P(Emissione, TotalsFreedDuringTheWaitArePostedOnce)
{
    if (GetParam() != TestSupport::Backend::PostgreSQL)
        GTEST_SKIP() << "a lock on one table is a server's";
    const AttesaFissata attesa(5000);
    AltroProgramma altra(ConnessioneDitta(), QStringLiteral("altra_cassa"));
    ASSERT_NO_FATAL_FAILURE(altra.TieniTabella(QStringLiteral("VenduliniTot")));
    QPointer<frmVendulPiede> p = Piede();
    QStringList testi, avvisi;
    {
        AttesaVista vista(nullptr, [&] { altra.Libera(); });
        testi = Esegui_(p);
        avvisi = vista.testi;
    }
    EXPECT_FALSE(avvisi.isEmpty()) << "no notice while waiting";
    // No box: the wait did not run out, the issue went on once the totals were free.
    EXPECT_EQ(testi, QStringList{}) << testi.join(QLatin1Char('\n')).toStdString();
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == QLatin1String("frmAttesaDati") && w->isVisible()) << "the notice stayed up";
    altra.Chiudi();
    Emesso(p);
}

// Another program writes the SQLite database (its file held) while the till issues, the register
// on: the trace written before the file goes waits with the notice up, its words naming the file.
// A close of the footer asked meanwhile, as the window system delivers it (Alt+F4, the title
// bar's button), is held: no question opens inside the wait, and the close is not lost. Held for
// the whole wait, one box names the file and no file reached the register; then the close is
// asked as at any other time, and "No" keeps the receipt, which F10 issues once the other
// program is done. Freed during the wait, the issue goes on; its footer gone with the issued
// receipt, the close asks nothing: the cashier is at the next receipt's header, where leaving
// the footer would have led.
TEST_P(Emissione, AHeldDatabaseFileIsWaitedForWithTheNoticeNamingIt)
{
    if (GetParam() != TestSupport::Backend::SQLite)
        GTEST_SKIP() << "the database file is SQLite's";
    const AttesaFissata attesa(1000);
    const QString domanda = QStringLiteral("Confermi chiusura senza emissione dello vendulino");
    const struct {
        const char *nome;
        bool liberato;          // the other program is done at the first notice
        bool senzaRegistratore; // the register off: the totals' begin is what waits
    } casi[] = {{"held for the whole wait", false, false},
                {"freed during the wait", true, false},
                {"held for the whole wait, register off", false, true}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        AltroProgramma altra(ConnessioneDitta(), QStringLiteral("altro_programma"));
        ASSERT_NO_FATAL_FAILURE(altra.TieniFile());
        QPointer<frmVendulPiede> p = Piede({{QStringLiteral("obRegDisAttivo"), c.senzaRegistratore}});
        QStringList testi, avvisi;
        {
            AttesaVista vista(p, [&] {
                // The title bar's close, queued as the window system delivers it.
                QMetaObject::invokeMethod(
                    qApp,
                    [w = QPointer<QWindow>(p->windowHandle())] {
                        if (!w)
                            return;
                        QCloseEvent chiusura;
                        QCoreApplication::sendEvent(w, &chiusura);
                    },
                    Qt::QueuedConnection);
                if (c.liberato)
                    altra.Libera();
            });
            Caselle r({}, {{domanda, QStringLiteral("&No")}});
            QTest::mouseClick(p->comEsegui, Qt::LeftButton);
            // The held close's turn, from the event loop.
            QCoreApplication::processEvents();
            testi = r.testi;
            avvisi = vista.testi;
        }
        QCoreApplication::processEvents();
        ASSERT_FALSE(avvisi.isEmpty()) << "no notice while waiting";
        EXPECT_TRUE(avvisi.first().startsWith(AvvisoAttesa::FileInUso() + QLatin1Char('\n'))) << avvisi.first().toStdString();
        if (c.liberato) {
            EXPECT_EQ(testi, QStringList{}) << testi.join(QLatin1Char('\n')).toStdString();
            Emesso(p);
            DaCapo();
            continue;
        }
        // The close asked after the wait and its box, not lost.
        ASSERT_EQ(testi, (QStringList{SenzaCr(TotaliVendulino::MsgAttesaFinita(1, false, AvvisoAttesa::FileInUso())), domanda}))
            << testi.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(FileInviati().isEmpty()) << FileInviati().join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(Conta(QStringLiteral("VenduliniGiornale")), 0);
        EXPECT_EQ(Conta(QStringLiteral("VenduliniRep")), 0);
        ASSERT_TRUE(p && Caricato(p)) << "the receipt was left although the cashier kept it";
        // The till answers the keyboard: once the other program is done, F10 issues the
        // receipt once.
        altra.Libera();
        {
            Caselle r({});
            // F10 as the keyboard sends it, to the field that has the focus.
            QWidget *campo = p->focusWidget() ? p->focusWidget() : p->txt[20];
            QTest::keyClick(campo, Qt::Key_F10);
            QCoreApplication::processEvents();
            EXPECT_EQ(r.testi, QStringList{});
        }
        Emesso(p, !c.senzaRegistratore);
        DaCapo();
    }
}

// The menu asks the till to close while its issue waits for what another program holds (the
// SQLite file, the server's totals): no question opens inside the wait, where the keys are taken
// away; the command waits for the issue, which ends as it would have (posted once when the other
// program is done during the wait; when it is not, said, with no file left in the register's
// folder), and then, from the program's own loop, the close is asked and its answer reaches the
// menu.
TEST_P(Emissione, AMenuCloseDuringTheWaitIsAskedOnceTheIssueIsOver)
{
    const bool sqlite = GetParam() == TestSupport::Backend::SQLite;
    const QString domanda = QStringLiteral("Richiesta di chiusura del programma");
    const struct {
        const char *nome;
        bool liberato;          // the other program is done once the command waits
        bool senzaRegistratore; // the register off
    } casi[] = {{"held for the whole wait", false, false},
                {"freed during the wait", true, false},
                {"held for the whole wait, register off", false, true}};
    for (const auto &c : casi) {
        if (!sqlite && c.senzaRegistratore)
            continue;
        SCOPED_TRACE(c.nome);
        // Freed, the wait ends then: its whole length only bounds a failure.
        const AttesaFissata attesa(c.liberato ? 30000 : 1000);
        AltroProgramma altra(ConnessioneDitta(), QStringLiteral("altro_programma"));
        if (sqlite)
            ASSERT_NO_FATAL_FAILURE(altra.TieniFile());
        else
            ASSERT_NO_FATAL_FAILURE(altra.TieniTabella(QStringLiteral("VenduliniTot")));
        QPointer<frmVendulPiede> p = Piede({{QStringLiteral("obRegDisAttivo"), c.senzaRegistratore}});

        // The program's handler of the menu's commands, and what the program showed when the
        // command began to run.
        const auto avvisoSu = [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("frmAttesaDati") && w->isVisible())
                    return true;
            return false;
        };
        struct {
            int volte = 0;
            bool avviso = false;
            bool modale = false;
            bool piede = false;
        } allInizio;
        QObject gestore;
        QObject::connect(goMenuClient, &MenuClient::EseguiComando, &gestore,
                         [&](const QString &, const QString &, const QString &, const QVariant &, QVariant &) {
                             ++allInizio.volte;
                             allInizio.avviso = avvisoSu();
                             allInizio.modale = QApplication::activeModalWidget() != nullptr;
                             allInizio.piede = p && Caricato(p);
                         });
        QObject::connect(goMenuClient, &MenuClient::EseguiComando, &gestore, &mainVendulini::EseguiComandoPrg);

        // The menu's side: its close sent at the first notice, its answer when it comes.
        QEventLoop attesaRisposta;
        qint64 id = 0;
        std::optional<QString> risposta;
        QObject::connect(
            menu.StandIn(), &MenuStandIn::EsitoComando, &attesaRisposta,
            [&](qint64 rid, const QVariant &valore, long numero, const QString &descrizione) {
                if (rid != id)
                    return;
                risposta = numero != 0 ? QStringLiteral("Errore(%1): %2").arg(numero).arg(descrizione) : valore.toString();
                attesaRisposta.quit();
            },
            Qt::QueuedConnection);
        bool liberato = false;
        QTimer guarda;
        guarda.setInterval(1);
        QObject::connect(&guarda, &QTimer::timeout, [&] {
            if (!avvisoSu())
                return;
            if (id == 0) {
                // Written to the program's link before this returns.
                QString errore;
                menu.Esegui([&](MenuStandIn &m) { id = m.InviaComando(QStringLiteral("fine"), QVariant(), QString(), &errore); });
                ASSERT_NE(id, 0) << errore.toStdString();
                return;
            }
            if (c.liberato && !liberato && goMenuClient->ComandiInAttesa()) {
                liberato = true;
                altra.Libera();
            }
        });
        guarda.start();
        QStringList testi;
        {
            // The issue's own box first, when there is one; then the close, refused.
            Caselle r({}, {{domanda, QStringLiteral("Annulla")}});
            QTest::mouseClick(p->comEsegui, Qt::LeftButton);
            // Bounds the wait only when the answer never comes.
            QTimer::singleShot(60000, &attesaRisposta, &QEventLoop::quit);
            if (!risposta)
                attesaRisposta.exec();
            testi = r.testi;
        }
        guarda.stop();
        ASSERT_NE(id, 0) << "no notice while waiting";
        EXPECT_EQ(risposta, std::optional<QString>(QStringLiteral("No Chiudi")));
        EXPECT_EQ(allInizio.volte, 1);
        EXPECT_FALSE(allInizio.avviso) << "the menu's command ran inside the wait";
        EXPECT_FALSE(allInizio.modale) << "the menu's command ran behind the issue's box";
        EXPECT_FALSE(goMenuClient->ComandiInAttesa());
        if (c.liberato) {
            EXPECT_TRUE(liberato);
            EXPECT_FALSE(allInizio.piede) << "the command ran before the issue was over";
            EXPECT_EQ(testi, QStringList{domanda});
            Emesso(p, !c.senzaRegistratore);
            DaCapo();
            continue;
        }
        const QString finita = sqlite ? SenzaCr(TotaliVendulino::MsgAttesaFinita(1, false, AvvisoAttesa::FileInUso()))
                                      : SenzaCr(TotaliVendulino::MsgAttesaFinita(1, true));
        EXPECT_EQ(testi, (QStringList{finita, domanda}));
        ASSERT_TRUE(p && Caricato(p));
        // The register has the receipt only when it got it before the wait (the totals are what
        // waited); a file that was written before a wait that ran out is gone.
        EXPECT_EQ(FileInviati(), sqlite ? QStringList{} : QStringList{QStringLiteral("CASSA2.sco")});
        altra.Chiudi();
        EXPECT_EQ(Esegui_(p), QStringList{});
        Emesso(p, !c.senzaRegistratore);
        DaCapo();
    }
}

} // namespace
