// The menu's commands as they arrive through a real stand-in menu: the answers, the close they
// run, and what is sent back to the menu.
#include "Ambiente.h"
#include "Modali.h"
#include "platform/errori/ErroreRT.h"
#include "platform/aiuti/QorAiuti.h"
#include "startup/UtilClient.h"
#include "startup/scQorUtilPrg.h"
#include "support/MenuDiProva.h"

#include <QDialog>
#include <QSignalSpy>

namespace {

class Comandi : public testing::Test {
protected:
    void SetUp() override
    {
        Ambiente::Azzera();
        ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
        comandi = new scMenuComandiClie();
        // release() gives up the smart pointer's hold, so the client outlives this statement;
        // goMenuClient below is that same object and not a second connection.
        comandi->setOgMenuClient(menu.NuovoClient().release());
        goMenuComandi = comandi;
        goMenuClient = comandi->ogMenuClient();
        principale = new frmPrincipale();
        goFrmPrincipale = principale;
    }
    void TearDown() override
    {
        // A completed close has already set goMenuComandi to null, so the global is tested here
        // and not the member comandi, which would still hold the old address and be deleted twice.
        if (goMenuComandi)
            delete goMenuComandi;
        Ambiente::Azzera();
    }

    // The header loaded in the given state, as the start would have opened it.
    Ambiente::Testata *apriTestata(int stato)
    {
        auto *t = new Ambiente::Testata(&scaricate);
        t->oiInDett = stato;
        // The header is built beforehand and the factory only hands it over, so a test can set its
        // state before ApriForm loads it. The pointer is captured by value because the factory
        // outlives this function's locals.
        mainVendulini::RegistraTestata([t] { return t; });
        mainVendulini::ApriForm(QStringLiteral("frmVendulTest"), -1, QStringLiteral("K"), QString(), QString(),
                                QString());
        return t;
    }

    MenuDiProva menu;
    scMenuComandiClie *comandi = nullptr;
    frmPrincipale *principale = nullptr;
    // Names of the windows in the order they were unloaded. The test windows write here through
    // its address, so they must be gone before the fixture is destroyed.
    QStringList scaricate;
};

TEST_F(Comandi, FineWhileIdleClosesEverythingNewestFirstAndAnswersEmpty)
{
    QPointer<QWidget> testata = apriTestata(-1);
    // Created after the header, so it has to be the first to go: the expected list is frmAltra,
    // then frmVendulTest.
    new Ambiente::Finestra(QStringLiteral("frmAltra"), &scaricate);
    QPointer<QWidget> p = principale;

    const auto esito = menu.Invia(QStringLiteral("FINE"));
    ASSERT_TRUE(esito.arrivato);
    EXPECT_EQ(esito.valore.toString(), QString());
    EXPECT_EQ(scaricate, (QStringList{QStringLiteral("frmAltra"), QStringLiteral("frmVendulTest")}));
    EXPECT_EQ(Forms::Conta(), 0);
    EXPECT_EQ(goMenuComandi, nullptr); // the links are released
    EXPECT_FALSE(gbChiusura);
}

TEST_F(Comandi, FineWithTheLinesOpenAsksAndAnnullaRefuses)
{
    // With state 1 the close has to ask first, whereas the idle tests use -1 and get no question.
    apriTestata(1);
    auto *dettaglio = new Ambiente::Finestra(QStringLiteral("frmVendulDett"), &scaricate);
    QString domanda;
    bool dettaglioVisibile = false;
    // Visibility is read inside the handler, while the question is still up, because after Annulla
    // it would no longer show what the cashier saw behind the box.
    Modali::AllaProssima([&](QWidget *m) {
        domanda = Modali::Testo(m);
        dettaglioVisibile = dettaglio->isVisible();
        Modali::Premi(m, QStringLiteral("Annulla"));
    });

    const auto esito = menu.Invia(QStringLiteral("fine"));
    ASSERT_TRUE(esito.arrivato);
    EXPECT_EQ(domanda, QStringLiteral("Richiesta di chiusura del programma"));
    EXPECT_TRUE(dettaglioVisibile);
    EXPECT_EQ(esito.valore.toString(), QStringLiteral("No Chiudi"));
    EXPECT_TRUE(scaricate.isEmpty());
    EXPECT_EQ(Forms::Indice(QStringLiteral("frmVendulTest")), 1);
}

TEST_F(Comandi, FineWithAModalWindowUnloadsNothingAndKeepsAnsweringMascheraModal)
{
    apriTestata(-1);
    QDialog modale;
    modale.setWindowModality(Qt::ApplicationModal);
    // show() returns at once where exec() would block, so the test can go on to send the command
    // while the modal window is up.
    modale.show();

    auto esito = menu.Invia(QStringLiteral("fine"));
    ASSERT_TRUE(esito.arrivato);
    EXPECT_EQ(esito.valore.toString(), QStringLiteral("Maschera Modal"));
    EXPECT_TRUE(scaricate.isEmpty());
    modale.hide();

    // A later refusal (the user's Annulla) answers the reason of the first one.
    Forms::Elemento(Forms::Indice(QStringLiteral("frmVendulTest")))->setProperty("oiInDett", 2);
    Modali::Rispondi(QStringLiteral("Annulla"));
    esito = menu.Invia(QStringLiteral("fine"));
    EXPECT_EQ(esito.valore.toString(), QStringLiteral("Maschera Modal"));
}

TEST_F(Comandi, AWindowRefusingToUnloadStopsTheCloseAndIsShown)
{
    apriTestata(-1);
    // The refusing window sits between two others. Unloading goes from the newest back: frmUltima
    // goes, frmRifiuta refuses, and the header before it is never reached, so only one name is
    // recorded.
    auto *rifiuta = new Ambiente::Finestra(QStringLiteral("frmRifiuta"), &scaricate);
    rifiuta->rifiuta = true;
    new Ambiente::Finestra(QStringLiteral("frmUltima"), &scaricate);

    const auto esito = menu.Invia(QStringLiteral("fine"));
    EXPECT_EQ(esito.valore.toString(), QStringLiteral("No Chiudi"));
    EXPECT_EQ(scaricate, QStringList{QStringLiteral("frmUltima")});
    EXPECT_TRUE(rifiuta->isVisible());
    EXPECT_GE(Forms::Indice(QStringLiteral("frmVendulTest")), 0);
    EXPECT_NE(goMenuComandi, nullptr); // nothing released
}

struct CasoRisposta {
    const char *comando;
    QVariant atteso;
};

// Derives from the fixture as well as the parameter interface, so every case gets its own menu,
// client and main window.
class RisposteSemplici : public Comandi, public testing::WithParamInterface<CasoRisposta> {};

TEST_P(RisposteSemplici, AnswersAsTheProtocolSays)
{
    // Only the two key commands answer with these values; they are set for every case so that one
    // test body serves the whole table.
    gsLanciaKeyPrim = QStringLiteral("Fatture");
    gsLanciaKeySec = QStringLiteral("Dett");
    const auto esito = menu.Invia(QString::fromUtf8(GetParam().comando));
    ASSERT_TRUE(esito.arrivato);
    EXPECT_EQ(esito.valore, GetParam().atteso);
}

// Mixed-case spellings show that the command name is matched whatever its case, and the unknown
// command shows that it still gets an answer, an empty string.
INSTANTIATE_TEST_SUITE_P(
    Comandi, RisposteSemplici,
    testing::Values(CasoRisposta{"esiste", QVariant(true)}, CasoRisposta{"EsIsTe", QVariant(true)},
                    CasoRisposta{"paramprgclie", QVariant(QStringLiteral("$Default$"))},
                    CasoRisposta{"comandoprgclie", QVariant(QString())},
                    CasoRisposta{"sconosciuto", QVariant(QString())},
                    CasoRisposta{"keyprgprim", QVariant(QStringLiteral("Fatture"))},
                    CasoRisposta{"KEYPRGSEC", QVariant(QStringLiteral("Dett"))}));

TEST_F(Comandi, SearchWindowLaunchKeysAreAnsweredToTheMenu)
{
    scQorUtilPrg aiuti;
    // The signals are emitted directly in place of a search window, and the keys are then read
    // back by way of the menu, which covers the whole path between the two.
    emit aiuti.ogQorAiuto()->LanciaKeyPrim(QStringLiteral("Articoli"));
    emit aiuti.ogQorAiuto()->LanciaKeySec(QStringLiteral("Scheda"));
    EXPECT_EQ(menu.Invia(QStringLiteral("keyprgprim")).valore.toString(), QStringLiteral("Articoli"));
    EXPECT_EQ(menu.Invia(QStringLiteral("keyprgsec")).valore.toString(), QStringLiteral("Scheda"));

    QVariant nessunFiltro;
    QVariant valore, soloDecod, ritorno;
    // The last arguments are references read as soon as emit returns, so the slot has to run
    // directly and not queued. An empty filter comes back as 113, while the one already holding
    // "x" is left as it was.
    emit aiuti.ogQorAiuto()->ClsPrepDecod(QString(), QString(), QString(), valore, soloDecod, nessunFiltro, ritorno);
    EXPECT_EQ(nessunFiltro.toInt(), 113);
    EXPECT_EQ(ritorno.toInt(), -1);
    QVariant datoFiltro(QStringLiteral("x"));
    emit aiuti.ogQorAiuto()->ClsPrepDecod(QString(), QString(), QString(), valore, soloDecod, datoFiltro, ritorno);
    EXPECT_EQ(datoFiltro.toString(), QStringLiteral("x"));
}

struct CasoFatture {
    const char *comando;
    QVariantList param;
    const char *messaggio; // nullptr: nothing shown
};

class AvvisiFatture : public Comandi, public testing::WithParamInterface<CasoFatture> {};

TEST_P(AvvisiFatture, ShowTheirMessage)
{
    const CasoFatture c = GetParam();
    QString visto;
    bool mostrato = false;
    // A handler is set only when a box is expected, since otherwise it would be left waiting for
    // one that never opens.
    if (c.messaggio)
        Modali::AllaProssima([&](QWidget *m) {
            visto = Modali::Testo(m);
            mostrato = true;
            Modali::Premi(m, QStringLiteral("Ok"));
        });
    const auto esito = menu.Invia(QString::fromUtf8(c.comando), QVariant(c.param));
    ASSERT_TRUE(esito.arrivato);
    EXPECT_EQ(esito.valore.toString(), QString());
    if (c.messaggio)
        EXPECT_EQ(visto, QString::fromUtf8(c.messaggio));
    else
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Position matters in the parameter lists. Index 2 is the error number: when it is 5 or 2 the
// error text at index 3 is shown and the counts are ignored. When it is 0, FEInvio takes the sent
// count from index 6, so 1234 is written 1.234, and FEAttesa takes its count from index 3, where 0
// shows nothing.
INSTANTIATE_TEST_SUITE_P(
    Comandi, AvvisiFatture,
    testing::Values(
        CasoFatture{"feinvio", {QVariant(), QVariant(), 0, QString(), QVariant(), QVariant(), 12}, "Inviate 12 fatture"},
        CasoFatture{"FEInvio", {QVariant(), QVariant(), 0, QStringLiteral(" 3"), QVariant(), QVariant(), 1234},
                    "Inviate 1.234 fatture\nFatture non inviate per errori 3"},
        CasoFatture{"FEInvio", {QVariant(), QVariant(), 5, QStringLiteral("rete"), QVariant(), QVariant(), 0},
                    "Errore nell'invio delle fatture\nErr: 5 - rete"},
        CasoFatture{"FEAttesa", {QVariant(), QVariant(), 0, 0}, nullptr},
        CasoFatture{"feattesa", {QVariant(), QVariant(), 0, 4}, "Ci sono 4 fatture in attesa"},
        CasoFatture{"FEAttesa", {QVariant(), QVariant(), 2, QStringLiteral("x")},
                    "Errore nella richiesta di fatture in attesa\nErr: 2 - x"}));

TEST_F(Comandi, ErrorsSentToTheMenuCarryTheDescriptionAndSourceButNoPassword)
{
    QStringList mostrati;
    // The queued connection with qApp as context runs the lambda in the application's thread, so
    // the list is touched by one thread only, whichever one emits the signal.
    QObject::connect(menu.StandIn(), &MenuStandIn::MessaggioDaMostrare, qApp,
                     [&](const QString &t) { mostrati.append(t); }, Qt::QueuedConnection);
    try {
        throw ErroreRT(3146, QStringLiteral("Connessione fallita ODBC;DSN=x;UID=u;PWD=segreta"),
                       QStringLiteral("GestDb"));
    } catch (const ErroreRT &) {
        // No arguments are given: the number, description and source expected below are those of
        // the error just thrown.
        UtilClient::ErroreAlMenu();
    }
    UtilClient::ErroreAlMenu(QStringLiteral("Impossibile aprire il programma richiesto"), 7, QStringLiteral("A "),
                             QStringLiteral(" Z"));
    // A round trip makes sure both requests were handled and their signals delivered.
    menu.Invia(QStringLiteral("esiste"));
    // Runs the queued lambdas that may still be pending; without it the count could be read too
    // early.
    QCoreApplication::processEvents();
    ASSERT_EQ(mostrati.size(), 2);
    // Only the value after PWD= is masked, while the user name and the rest of the text stay
    // readable.
    EXPECT_EQ(mostrati.at(0), QStringLiteral("Errore(3146): Connessione fallita ODBC;DSN=x;UID=u;PWD=**** - GestDb"));
    EXPECT_EQ(mostrati.at(1), QStringLiteral("A Errore(7): Impossibile aprire il programma richiesto Z"));
}

} // namespace

namespace {

// "attiva": the menu prepares a new launch and the program opens the window its /F names, with
// the launch's keys; a header already loaded is reactivated, not loaded twice.
TEST_F(Comandi, AttivaOpensTheWindowOfTheNewLaunchWithItsKeys)
{
    Ambiente::Testata *t = nullptr;
    // Unlike apriTestata, this builds the header only when the program asks for it, so t stays
    // null until the launch really opens the window.
    mainVendulini::RegistraTestata([&] {
        t = new Ambiente::Testata(&scaricate);
        return t;
    });
    DatiLancioMenu nuovo;
    nuovo.osParam = QStringLiteral("/F frmVendulTest /H aiuto.chm");
    nuovo.osChiLancia = QStringLiteral("Fatture");
    nuovo.osKeySecLancia = QStringLiteral("Dett");
    nuovo.osParamLancia = QStringLiteral("VendulDaFattDett");
    menu.Esegui([&](MenuStandIn &s) { s.PreparaAttiva(nuovo); });

    auto esito = menu.Invia(QStringLiteral("attiva"), QVariant(), QStringLiteral("NUOVO 3"));
    ASSERT_TRUE(esito.arrivato);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->caricamenti, 1);
    // The secondary key is the one sent with the command, not the "Dett" of the prepared launch,
    // which supplies the launching key and parameter checked next.
    EXPECT_EQ(t->osKeySec, QStringLiteral("NUOVO 3"));
    EXPECT_EQ(t->osKeyLancia, QStringLiteral("Fatture"));
    EXPECT_EQ(t->osParamLancia, QStringLiteral("VendulDaFattDett"));

    nuovo.osParamLancia = QStringLiteral("Altro");
    menu.Esegui([&](MenuStandIn &s) { s.PreparaAttiva(nuovo); });
    esito = menu.Invia(QStringLiteral("attiva"), QVariant(), QStringLiteral("NUOVO 3"));
    ASSERT_TRUE(esito.arrivato);
    EXPECT_EQ(t->caricamenti, 1);
    // Loads stay at 1 while activations reach 1, and the changed parameter arrives: the open
    // header was reused and given the new launch's data.
    EXPECT_EQ(t->attivazioni, 1);
    EXPECT_EQ(t->osParamLancia, QStringLiteral("Altro"));
}

} // namespace
