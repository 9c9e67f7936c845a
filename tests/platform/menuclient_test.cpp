#include "platform/errori/CodiciErrore.h"
#include "platform/errori/ErroreRT.h"
#include "platform/menu/MenuClient.h"
#include "platform/menu/MenuLink.h"
#include "platform/menu/MenuStandIn.h"
#include "platform/testo/Variante.h"
#include "MenuReale.h"
#include "support/MenuDiProva.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QJsonArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSqlDatabase>
#include <QSemaphore>
#include <QSqlQuery>
#include <QThread>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <gtest/gtest.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The expected values in the tests below come from this text, so a change here must be followed
// there. §Vuota is present with nothing after the equals sign on purpose: a name written empty
// must read differently from a name never written.
const QString IniBase = QStringLiteral(
    "; menu di prova\n"
    "[Menu]\n"
    "Id=MENU1\n"
    "Utente=mario\n"
    "Terminale=CASSA2\n"
    "DataLavoro=15/03/2026\n"
    "Ini=qorwin.ini\n"
    "ChiavePrg=VEN NUOVO 2\n"
    "Finestra=frmVendulTest\n"
    "Help=guida.html\n"
    "TipoForm=2\n"
    "[Parametri]\n"
    "Ditta.Moneta=Lire\n"
    "Personal.Tutti.§DataMinima=01/01/2000\n"
    "Personal.Vendulini.§Vuota=\n"
    "[VarComuni]\n"
    "VendulFDAnno=2026\n"
    "[TastiCtrl]\n"
    "-65=NTesto di prova\n");

using TestSupport::NumeroErrore;

TEST(MenuClientSenzaMenu, ConnettiSenzaMenuDaErroreMenuNonInEsecuzione)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MenuClient c;
    // The path lies in a fresh temporary folder, so nothing can be listening there, not even a
    // menu already running on this machine.
    c.ImpostaPercorsoSocket(dir.filePath(QStringLiteral("nessuno.sock")));
    EXPECT_EQ(NumeroErrore([&] { c.Connetti(QStringLiteral("M1"), QStringLiteral("VEN"), QString()); }),
              CodiciErrore::MenuNonInEsecuzione);
    EXPECT_FALSE(c.Connesso());
    // A request made without a link gives the same error number as the failed connection; it
    // neither waits nor returns an empty value.
    EXPECT_EQ(NumeroErrore([&] { c.LeggiPar(QStringLiteral("Ditta.Moneta")); }), CodiciErrore::MenuNonInEsecuzione);
}

// Members are destroyed in reverse order, so the client goes before the menu it is connected to.
// Keep menu declared first.
class MenuClientTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body, so the tests can use client without
    // checking it.
    void SetUp() override
    {
        ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
        // The true asks for a client that is already connected. The two key parts, VEN and NUOVO
        // 2, together spell the ChiavePrg of the ini text.
        client = menu.NuovoClient(true, QStringLiteral("MENU1"), QStringLiteral("VEN"), QStringLiteral("NUOVO 2"));
    }
    MenuDiProva menu {IniBase};
    // Held by pointer so that a test can drop the client before its own end, as the one that
    // starts a second menu does.
    std::unique_ptr<MenuClient> client;
};

TEST_F(MenuClientTest, LeggeParametriEOpzioniPersonali)
{
    struct Caso {
        const char *nome;
        const char *predefinito;
        QString atteso;
    };
    // The rules by example: names ignore case, and a missing plain name gives the default, so
    // Mag.NumDecQta with "2" reads "2". A Personal name that is written but empty stays empty even
    // with the default "x". A Personal name never written gives NonImpostato, whatever default is
    // passed.
    const Caso casi[] = {
        {"Ditta.Moneta", "", QStringLiteral("Lire")},
        {"DITTA.moneta", "", QStringLiteral("Lire")},
        {"Mag.NumDecQta", "", QString()},
        {"Mag.NumDecQta", "2", QStringLiteral("2")},
        {"Personal.Tutti.§DataMinima", "", QStringLiteral("01/01/2000")},
        {"Personal.Vendulini.§Vuota", "x", QString()},
        {"Personal.Vendulini.§MaiImpostata", "", MenuClient::NonImpostato},
        {"Personal.Vendulini.§MaiImpostata", "x", MenuClient::NonImpostato},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(client->LeggiPar(QString::fromUtf8(c.nome), QString::fromUtf8(c.predefinito)).toString(), c.atteso)
            << c.nome;

    EXPECT_EQ(client->Utente(), QStringLiteral("mario"));
    EXPECT_EQ(client->Terminale(), QStringLiteral("CASSA2"));
    EXPECT_EQ(client->DataLavoro(), QDate(2026, 3, 15));
    EXPECT_EQ(client->PercorsoIni(), QDir(menu.Cartella()).filePath(QStringLiteral("qorwin.ini")));
    EXPECT_EQ(client->LeggiPar(QStringLiteral("MenuProcId")).toString().toLongLong(), qint64(::getpid()));
    // The number is looked up as the key text under [TastiCtrl]: -65 finds its line, while 66 has
    // none and gives an empty string, not an error.
    EXPECT_EQ(client->ComandoMenu(QStringLiteral("TastiCtrl"), QStringLiteral("Tutti"), -65), QStringLiteral("NTesto di prova"));
    EXPECT_EQ(client->ComandoMenu(QStringLiteral("TastiCtrl"), QStringLiteral("Tutti"), 66), QString());

    QVariant lasciato;
    // The last argument receives what the menu holds, 2026 from [VarComuni], and not the 12 passed
    // in.
    client->LeggiVarComune(QStringLiteral("VendulFDAnno"), 12, true, &lasciato);
    EXPECT_EQ(lasciato.toString(), QStringLiteral("2026"));
    // A shared variable that nobody has set comes back as an invalid QVariant, which callers can
    // tell from an empty text or a zero.
    EXPECT_FALSE(client->LeggiVarComune(QStringLiteral("VendulFDNumRif")).isValid());
    // Set on the menu's side and read below in lower case: the lookup of shared variables ignores
    // case too.
    menu.Esegui([](MenuStandIn &m) { m.ImpostaVarComune(QStringLiteral("VendulFDNumRif"), 17); });
    EXPECT_EQ(client->LeggiVarComune(QStringLiteral("vendulfdnumrif")).toInt(), 17);
}

// A refused request must come back as an error with its number while the link stays usable. The
// good read at the end matters most: it fails if a refusal leaves the two ends out of step.
TEST_F(MenuClientTest, RichiesteSconosciuteONonValideSonoErroriEIlCollegamentoResta)
{
    EXPECT_EQ(NumeroErrore([&] { client->ComandoMenu(QStringLiteral("Sconosciuto"), QStringLiteral("Tutti"), QString()); }),
              MenuLink::ErrMessaggioNonValido);
    // An empty parameter name is refused with the same number as an unknown command.
    EXPECT_EQ(NumeroErrore([&] { client->ScriviPar(QString(), QString(), 1); }), MenuLink::ErrMessaggioNonValido);
    EXPECT_TRUE(client->Connesso());
    EXPECT_EQ(client->LeggiPar(QStringLiteral("Ditta.Moneta")).toString(), QStringLiteral("Lire"));
}

TEST_F(MenuClientTest, ParametriScrittiSiRileggonoDaUnMenuNuovo)
{
    struct Caso {
        QString nome;
        QVariant valore;
        QString riletto;
    };
    // Each name or value would break a plain ini line: an equals sign inside the name, a leading
    // semicolon that reads as a comment, brackets that read as a section, blanks at the ends, a
    // line break, text that looks like a percent escape. The last two cases fix the text form of
    // other types: the date reads back as 14/12/2026 and the number as "42".
    const Caso casi[] = {
        {QStringLiteral("Personal.Vendulini.§DaOrdi"), QStringLiteral("S"), QStringLiteral("S")},
        {QStringLiteral("Ditta.Moneta"), QStringLiteral("Euro"), QStringLiteral("Euro")},
        {QStringLiteral("Nome=con;uguale"), QStringLiteral("a=b;c"), QStringLiteral("a=b;c")},
        {QStringLiteral(";commento"), QStringLiteral("  spazi ai lati  "), QStringLiteral("  spazi ai lati  ")},
        {QStringLiteral("[sezione]"), QStringLiteral("50% e %41"), QStringLiteral("50% e %41")},
        {QStringLiteral(" blank "), QStringLiteral("due\r\nrighe"), QStringLiteral("due\r\nrighe")},
        {QStringLiteral("Data"), QDate(2026, 12, 14), QStringLiteral("14/12/2026")},
        {QStringLiteral("Numero"), 42, QStringLiteral("42")},
    };
    // All cases are written before the first is read, so a write that damages another entry shows
    // up as well.
    for (const Caso &c : casi)
        client->ScriviPar(c.nome, QString(), c.valore);
    for (const Caso &c : casi)
        EXPECT_EQ(client->LeggiPar(c.nome).toString(), c.riletto) << c.nome.toStdString();

    // Only the client goes away here. The first menu is still alive when the second one starts, so
    // the test passes only if the writes reached the folder without waiting for the menu to end.
    client->Disconnetti();
    client.reset();
    // A second menu on the same data folder reads what the first one wrote.
    MenuDiProva secondo(QString(), menu.Cartella());
    ASSERT_TRUE(secondo.Avviato()) << secondo.Errore().toStdString();
    auto c2 = secondo.NuovoClient();
    for (const Caso &c : casi)
        EXPECT_EQ(c2->LeggiPar(c.nome).toString(), c.riletto) << c.nome.toStdString();
    // This name is in the starting ini and is not written by the test: saving other parameters
    // must leave it in place.
    EXPECT_EQ(c2->LeggiPar(QStringLiteral("Personal.Tutti.§DataMinima")).toString(), QStringLiteral("01/01/2000"));
}

TEST_F(MenuClientTest, LancioConChiaveConUnoSpazioEDatiDiLancio)
{
    QStringList argomenti;
    // Esegui has to finish before it returns, because the lambda fills a local variable that the
    // next line compares.
    menu.Esegui([&](MenuStandIn &m) { argomenti = m.ArgomentiLancio(); });
    // The key travels as one argument, blank included. Split at its spaces it would become three,
    // and /F would no longer be where a reader of the list expects it.
    EXPECT_EQ(argomenti, (QStringList {QStringLiteral("/M"), QStringLiteral("MENU1"), QStringLiteral("/P"),
                                       QStringLiteral("VEN NUOVO 2"), QStringLiteral("/F"), QStringLiteral("frmVendulTest")}));

    const DatiLancioMenu d = client->DatiLancio();
    // Built from two ini entries: Finestra gives the /F part and Help the /H part.
    EXPECT_EQ(d.osParam, QStringLiteral("/F frmVendulTest /H guida.html"));
    EXPECT_EQ(d.osTipoForm, QStringLiteral("2"));
    // Nothing in the ini names a launching program, so the field is empty.
    EXPECT_TRUE(d.osChiLancia.isEmpty());
}

TEST_F(MenuClientTest, ComandiDelMenuArrivanoComeEseguiComandoELaRispostaTorna)
{
    // Keeps only the latest command, which is enough because the loop below checks it before
    // sending the next one.
    struct Ricevuto {
        QString idMenu, keySec, com;
        QVariant param;
    } ricevuto;
    // The answer is returned through a reference, so the slot must run as a direct call, inside
    // the emission. It cannot be made a queued connection: the answer would be needed before the
    // slot had run.
    QObject::connect(client.get(), &MenuClient::EseguiComando,
                     [&](const QString &idMenu, const QString &keySec, const QString &com, const QVariant &param,
                         QVariant &risposta) {
                         ricevuto = {idMenu, keySec, com, param};
                         const QString c = com.toLower();
                         // Compared in lower case, yet ricevuto keeps the name as it came:
                         // PARAMPRGCLIE must match here and still arrive in capitals.
                         if (c == QLatin1String("esiste"))
                             risposta = true;
                         else if (c == QLatin1String("paramprgclie"))
                             risposta = QStringLiteral("$Default$");
                         else if (c == QLatin1String("feinvio"))
                             risposta = param.toList().value(6);
                         else if (c == QLatin1String("attiva")) {
                             // What the program does on "attiva": the new launch request.
                             client->DatiAttiva(keySec);
                             // Read back through DatiLancio, so the expected answer appears only
                             // if DatiAttiva has replaced the launch data by the time it returns.
                             risposta = client->DatiLancio().osParam;
                         } else if (c == QLatin1String("rotto"))
                             throw ErroreRT(91, QStringLiteral("Variabile oggetto non impostata"));
                     });

    DatiLancioMenu nuovo;
    nuovo.osParam = QStringLiteral("/F frmVendulTest /H altra.html");
    nuovo.osParamLancia = QStringLiteral("VendulDaFattDett");
    // Must come before the "attiva" command is sent, because the handler fetches this request
    // while it runs.
    menu.Esegui([&](MenuStandIn &m) { m.PreparaAttiva(nuovo); });

    struct Caso {
        QString com;
        QVariant param;
        QVariant risposta;
        long numero;
    };
    // Seven items with 12 in the last place. The handler answers with index 6, so the case passes
    // only if the list crosses the link with its order and length intact.
    const QVariantList fe {0, 0, 0, QString(), 0, 0, 12};
    // The "rotto" case has to stay last: the check of ricevuto.param after the loop relies on a
    // final command sent without a parameter.
    const Caso casi[] = {
        {QStringLiteral("esiste"), QVariant(), true, 0},
        {QStringLiteral("PARAMPRGCLIE"), QVariant(), QStringLiteral("$Default$"), 0},
        {QStringLiteral("FEInvio"), fe, 12, 0},
        {QStringLiteral("attiva"), QVariant(), nuovo.osParam, 0},
        {QStringLiteral("rotto"), QVariant(), QVariant(), 91},
    };
    for (const Caso &c : casi) {
        const MenuDiProva::Esito e = menu.Invia(c.com, c.param, QStringLiteral("K1"));
        // An answer that carries an error still counts as arrived. For "rotto" the check passes
        // here and the 91 thrown in the handler is found in numero.
        ASSERT_TRUE(e.arrivato) << c.com.toStdString() << ": " << e.descrizione.toStdString();
        EXPECT_EQ(ricevuto.com, c.com);
        EXPECT_EQ(ricevuto.idMenu, QStringLiteral("MENU1"));
        EXPECT_EQ(ricevuto.keySec, QStringLiteral("K1"));
        EXPECT_EQ(e.numero, c.numero) << c.com.toStdString();
        // With an error there is no answer value to compare.
        if (c.numero == 0) {
            EXPECT_EQ(e.valore, c.risposta) << c.com.toStdString();
        }
    }
    // A missing parameter arrives as an invalid QVariant and is not turned into an empty text.
    EXPECT_EQ(ricevuto.param, QVariant());
    // The data taken by the "attiva" case stays with the client after that command is over.
    EXPECT_EQ(client->DatiLancio().osParamLancia, QStringLiteral("VendulDaFattDett"));
}

// A command that comes while a step holds the commands (a reader's record being entered) waits,
// unanswered, until the step is over; then it runs once from the event loop and its answer goes.
// While it runs it still counts as waiting: no such step starts inside it.
TEST_F(MenuClientTest, ComandoTrattenutoAspettaLaFineDelPasso)
{
    int eseguiti = 0;
    bool inAttesaMentreCorre = false;
    QObject::connect(client.get(), &MenuClient::EseguiComando,
                     [&](const QString &, const QString &, const QString &, const QVariant &, QVariant &risposta) {
                         ++eseguiti;
                         // Still to be waited for while it runs (it may let pending events run).
                         inAttesaMentreCorre = client->ComandiInAttesa();
                         risposta = true;
                     });
    // The hold lasts as long as this object lives. The optional lets the timer's lambda end it
    // early, which a plain local could not do.
    std::optional<MenuClient::Trattenuti> passo;
    // Has to begin before the command is sent; otherwise the command could run at once and there
    // would be nothing to hold back.
    passo.emplace();
    // The step ends once the command has been seen waiting, not run, for a while of the loop.
    int giriInAttesa = 0, eseguitiAllaFine = -1;
    QTimer guarda;
    QObject::connect(&guarda, &QTimer::timeout, [&] {
        // Counts only ticks that see the step open and a command waiting. After the reset the
        // first test fails, so the step cannot be ended twice.
        if (passo && client->ComandiInAttesa() && ++giriInAttesa >= 50) {
            // Copied while the step still holds. The starting value of -1 tells "never got here"
            // apart from the expected 0, "got here and nothing had run".
            eseguitiAllaFine = eseguiti;
            passo.reset();
        }
    });
    // One tick per millisecond, so the command is held for about 50 ms or more before the step
    // ends.
    guarda.start(1);
    // Returns only after the answer, with the event loop turning meanwhile. The timer therefore
    // fires inside this call and ends the step that the call is waiting on.
    const MenuDiProva::Esito e = menu.Invia(QStringLiteral("esiste"));
    guarda.stop();
    ASSERT_TRUE(e.arrivato) << e.descrizione.toStdString();
    EXPECT_EQ(e.valore, QVariant(true));
    EXPECT_FALSE(passo.has_value());
    EXPECT_EQ(eseguitiAllaFine, 0);
    EXPECT_EQ(eseguiti, 1);
    EXPECT_TRUE(inAttesaMentreCorre);
    EXPECT_FALSE(client->ComandiInAttesa());
}

TEST_F(MenuClientTest, MsgBoxArrivaAlMenuDaMostrare)
{
    QEventLoop ciclo;
    QString mostrato;
    // Queued onto the loop object because the signal may come before ciclo.exec() starts. A quit()
    // called directly at that moment would have no effect, and the loop would then run until the
    // time limit.
    QObject::connect(
        menu.StandIn(), &MenuStandIn::MessaggioDaMostrare, &ciclo,
        [&](const QString &testo) {
            mostrato = testo;
            ciclo.quit();
        },
        Qt::QueuedConnection);
    const QString testo = QStringLiteral("Errore(91): Variabile oggetto non impostata");
    // The request is answered with an empty string and does not wait for the message to be shown.
    EXPECT_EQ(client->ComandoMenu(QStringLiteral("MsgBox"), QStringLiteral("Tutti"), testo), QString());
    // Upper limit for the wait: if no message comes, mostrato stays empty and the comparison fails
    // instead of the test hanging.
    QTimer::singleShot(5000, &ciclo, &QEventLoop::quit);
    ciclo.exec();
    EXPECT_EQ(mostrato, testo);
}

TEST_F(MenuClientTest, FineCheDisconnetteRispondeComunqueAlMenu)
{
    // The final close leaves the menu inside the handler of "fine"; its answer still arrives.
    QObject::connect(client.get(), &MenuClient::EseguiComando,
                     [&](const QString &, const QString &, const QString &, const QVariant &, QVariant &risposta) {
                         // The link is closed before the answer is even set. The menu must still
                         // receive it, so Disconnetti cannot simply drop the command being
                         // answered.
                         client->Disconnetti();
                         risposta = QStringLiteral("");
                     });
    const MenuDiProva::Esito e = menu.Invia(QStringLiteral("fine"));
    ASSERT_TRUE(e.arrivato);
    EXPECT_EQ(e.numero, 0) << e.descrizione.toStdString();
    // The answer is an empty text and must arrive as one, not as an invalid value.
    EXPECT_EQ(e.valore, QVariant(QStringLiteral("")));
    EXPECT_FALSE(client->Connesso());
    // With the client gone, sending reports that no answer arrived.
    EXPECT_EQ(menu.Invia(QStringLiteral("esiste")).arrivato, false);
}

// The launch request makes the menu ask back. It sends two commands to the program for its primary
// and secondary keys, and only with both answers does it try to start the other program.
TEST_F(MenuClientTest, LanciaPrgClieChiedeAlProgrammaLeChiavi)
{
    QStringList chiesti;
    QObject::connect(client.get(), &MenuClient::EseguiComando,
                     [&](const QString &, const QString &, const QString &com, const QVariant &, QVariant &risposta) {
                         chiesti << com;
                         risposta = com == QLatin1String("keyprgprim") ? QStringLiteral("Fatture") : QStringLiteral("Dett");
                     });
    // Context object that lives in this thread. With the queued connection the slot runs here, so
    // risposte is filled by the same thread that reads it.
    QObject ricevente;
    QStringList risposte;
    QObject::connect(
        menu.StandIn(), &MenuStandIn::EsitoComando, &ricevente,
        [&](qint64, const QVariant &v, long, const QString &) { risposte << v.toString(); }, Qt::QueuedConnection);
    // The stand-in starts no other program: it says so once it knows both keys.
    const QStringList eventi = menu.AttendiEvento(QStringLiteral("Impossibile avviare"), [&] {
        client->LanciaPrgClie(QStringLiteral("Tutti"), QString());
    });
    // The order counts: the primary key is asked for first, and the message below joins the two in
    // that order.
    EXPECT_EQ(chiesti, (QStringList {QStringLiteral("keyprgprim"), QStringLiteral("keyprgsec")}));
    EXPECT_EQ(risposte, (QStringList {QStringLiteral("Fatture"), QStringLiteral("Dett")}));
    ASSERT_FALSE(eventi.isEmpty());
    EXPECT_EQ(eventi.last(),
              QStringLiteral("Impossibile avviare il programma Fatture, Dett: questo menu non avvia altri programmi"));
}

TEST_F(MenuClientTest, GetParamDbMenuLeggeDalDatabaseDelMenuSoloInLettura)
{
    const QString percorso = QDir(menu.Cartella()).filePath(QStringLiteral("comune.db"));
    {
        // A named connection leaves the default one alone. The block makes db and q go out of
        // scope before removeDatabase, which Qt requires: a connection removed while in use leaves
        // those objects unusable.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("prova_menudett"));
        db.setDatabaseName(percorso);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE MenuDett (Chiave VARCHAR(20), ChiaveSec VARCHAR(20), "
                                          "Caption VARCHAR(80), DescPrg VARCHAR(80), PRIMARY KEY (Chiave, ChiaveSec))")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO MenuDett VALUES ('VEN', 'NUOVO 2', 'Stampa vendulino', NULL)")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("prova_menudett"));

    // The query travels as an ordinary parameter read. Marker, SQL and field list are joined by
    // SepParamDb into a single name for LeggiPar.
    auto chiedi = [&](const QString &sql, const QString &campi) {
        return client->LeggiPar(MenuClient::GetParamDbMenu + MenuClient::SepParamDb + sql + MenuClient::SepParamDb + campi);
    };
    // Field values start at index 1, in the order asked for: with "Caption,DescPrg" index 1 holds
    // the caption and index 2 the second field. That column is NULL in the table and must still be
    // recognised as Null after crossing the link.
    const QVariant riga = chiedi(QStringLiteral("SELECT * From MenuDett WHERE Chiave='VEN' AND ChiaveSec='NUOVO 2'"),
                                 QStringLiteral("Caption,DescPrg"));
    ASSERT_EQ(riga.metaType().id(), QMetaType::QVariantList);
    EXPECT_EQ(riga.toList().value(1).toString(), QStringLiteral("Stampa vendulino"));
    EXPECT_TRUE(Variante::IsNull(riga.toList().value(2)));

    // No matching row is not an error. The result is just not a list, so callers tell the two
    // apart by its type.
    const QVariant nessuna = chiedi(QStringLiteral("SELECT * From MenuDett WHERE Chiave='XXX'"), QStringLiteral("Caption"));
    EXPECT_NE(nessuna.metaType().id(), QMetaType::QVariantList);

    // Anything but one select is refused, and the database stays as it was.
    const QString rifiutate[] = {
        QStringLiteral("DELETE FROM MenuDett"),
        QStringLiteral("SELECT 1; DELETE FROM MenuDett"),
        QStringLiteral("UPDATE MenuDett SET Caption='x'"),
    };
    for (const QString &sql : rifiutate)
        EXPECT_NE(NumeroErrore([&] { chiedi(sql, QStringLiteral("Caption")); }), 0) << sql.toStdString();
    // Asks for "caption" although the column is Caption, so field names ignore case. The old text
    // in the result shows that neither the deletes nor the update took effect.
    const QVariant ancora = chiedi(QStringLiteral("SELECT Caption FROM MenuDett"), QStringLiteral("caption"));
    EXPECT_EQ(ancora.toList().value(1).toString(), QStringLiteral("Stampa vendulino"));
}

TEST(MenuStandInSelect, AmmetteUnaSolaSelect)
{
    struct Caso {
        const char *sql;
        bool ammessa;
    };
    // A semicolon inside quotes is text, and one at the very end is allowed, but anything after a
    // real one is refused. SELECT must be a whole word: "SELECT*FROM" passes, "SELECTED" does not.
    // An unclosed quote is refused, and so is the WITH statement, which here ends in a delete.
    const Caso casi[] = {
        {"SELECT * FROM MenuDett", true},
        {"  select Caption from MenuDett where Chiave='a;b' ; ", true},
        {"SELECT*FROM MenuDett", true},
        {"SELECT 1; DROP TABLE MenuDett", false},
        {"SELECT ';' || x; DELETE FROM t", false},
        {"SELECTED FROM x", false},
        {"PRAGMA writable_schema=1", false},
        {"WITH x AS (SELECT 1) DELETE FROM t", false},
        {"SELECT 'non chiusa", false},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(MenuStandIn::SelectAmmessa(QString::fromUtf8(c.sql)), c.ammessa) << c.sql;
}

TEST(MenuStandInIni, NomiEValoriConCaratteriStraniTornanoUguali)
{
    // The texts cover what an ini line cannot hold as it is, plus "%41%", which would come back
    // changed if the percent sign itself were not encoded. The empty text must survive too.
    const QString testi[] = {QStringLiteral("Personal.Tutti.§DataMinima"), QStringLiteral("a=b"), QStringLiteral(";x"),
                             QStringLiteral("[x]"), QStringLiteral(" x "), QStringLiteral("%41%"),
                             QStringLiteral("riga\nriga"), QStringLiteral("\t"), QString()};
    for (const QString &t : testi) {
        const QString chiave = MenuStandIn::CodificaIni(t, true);
        // A name has stricter needs than a value. An equals sign would end it early, a line break
        // would cut the line, and a leading semicolon would turn the entry into a comment.
        EXPECT_FALSE(chiave.contains(u'=') || chiave.contains(u'\n') || chiave.startsWith(u';')) << t.toStdString();
        // Blanks at the ends have to be encoded, or a reader that trims names would lose them.
        EXPECT_EQ(chiave.trimmed(), chiave);
        EXPECT_EQ(MenuStandIn::DecodificaIni(chiave), t) << t.toStdString();
        // The false selects the form used for values, where only the round trip matters.
        EXPECT_EQ(MenuStandIn::DecodificaIni(MenuStandIn::CodificaIni(t, false)), t) << t.toStdString();
    }
    // What a person writes by hand stays as written.
    EXPECT_EQ(MenuStandIn::DecodificaIni(QStringLiteral("sconto 10% netto")), QStringLiteral("sconto 10% netto"));
}

TEST(MenuStandInUtente, RifiutaIlPeerDiUnAltroUtente)
{
    // Three outcomes: the same user is admitted, another is refused, and a peer whose user id
    // could not be read is refused like a stranger.
    EXPECT_TRUE(MenuLink::PeerAmmesso(::geteuid(), ::geteuid()));
    EXPECT_FALSE(MenuLink::PeerAmmesso(::geteuid() + 1, ::geteuid()));
    EXPECT_FALSE(MenuLink::PeerAmmesso(std::nullopt, ::geteuid()));

    int fd[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fd), 0);
    // Both ends of the pair belong to this process, so the id read from the socket must be its own
    // effective user id.
    EXPECT_EQ(MenuLink::UidPeer(fd[0]), std::optional<uid_t>(::geteuid()));
    ::close(fd[0]);
    ::close(fd[1]);

    // A menu that serves another user refuses this one: the client hears why.
    MenuDiProva altro(IniBase, QString(), [](MenuStandIn &m) { m.ImpostaUidAmmesso(::geteuid() + 1); });
    ASSERT_TRUE(altro.Avviato()) << altro.Errore().toStdString();
    // Not connected yet, so that the error raised by Connetti can be caught below. A different
    // number from "menu not running" means the refusal itself reached the client.
    auto c = altro.NuovoClient(false);
    EXPECT_EQ(NumeroErrore([&] { c->Connetti(QStringLiteral("MENU1"), QStringLiteral("VEN"), QString()); }),
              MenuLink::ErrAccessoNegato);
    EXPECT_FALSE(c->Connesso());
}

TEST(MenuLinkSocket, SoloInUnaCartellaRiservataAllUtente)
{
    // The environment belongs to the whole process, so both variables are saved here and put back
    // at the end for the tests that follow. One that was unset returns as empty, which the cases
    // below show to count as no choice.
    const QByteArray vecchioSocket = qgetenv("VENDULINI_MENU_SOCKET");
    const QByteArray vecchioRuntime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir privata, aperta;
    ASSERT_TRUE(privata.isValid() && aperta.isValid());
    // Rights are set explicitly, so the difference between the two folders does not rest on how
    // QTemporaryDir creates them: the first is open to its owner alone, the second can be read by
    // everyone.
    QFile::setPermissions(privata.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(aperta.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                             | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                             | QFileDevice::ExeOther);
    // One folder per user: with user id 1000 the path becomes
    // /tmp/vendulini-1000/vendulini-menu.sock.
    const QString ripiego = QStringLiteral("/tmp/vendulini-%1/vendulini-menu.sock").arg(::geteuid());
    struct Caso {
        QByteArray socket, runtime;
        QString atteso;
    };
    // In order of preference: an explicit path wins even when the runtime folder is good; then the
    // runtime folder, if it is reserved to the user; otherwise the fallback. The folder readable
    // by others is treated just like a missing one.
    const Caso casi[] = {
        {QByteArray("/percorso/scelto.sock"), privata.path().toLocal8Bit(), QStringLiteral("/percorso/scelto.sock")},
        {QByteArray(), privata.path().toLocal8Bit(), privata.filePath(QStringLiteral("vendulini-menu.sock"))},
        {QByteArray(), aperta.path().toLocal8Bit(), ripiego},
        {QByteArray(), QByteArray(), ripiego},
    };
    for (const Caso &c : casi) {
        qputenv("VENDULINI_MENU_SOCKET", c.socket);
        qputenv("XDG_RUNTIME_DIR", c.runtime);
        // The path is worked out anew at each call, so a change to the environment takes effect
        // without a restart.
        EXPECT_EQ(MenuLink::PercorsoSocket(), c.atteso) << c.runtime.constData();
    }
    // The mask covers reading and writing by group and others. The right to enter the folder is
    // not part of this check.
    const QFileInfo cartella(QFileInfo(ripiego).path());
    EXPECT_EQ(cartella.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                        | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    qputenv("VENDULINI_MENU_SOCKET", vecchioSocket);
    qputenv("XDG_RUNTIME_DIR", vecchioRuntime);
}

TEST_F(MenuClientTest, IlSocketDelMenuESoloDellUtente)
{
    // All rights of group and others together. On Linux connecting to a socket file needs write
    // permission on it, so these bits decide which users can reach the menu.
    const QFileDevice::Permissions altri = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(menu.PercorsoSocket()) & altri, QFileDevice::Permissions());
}

// Raw frames to the stand-in, read back without a client.
class MenuGrezzo : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
        s.connectToServer(menu.PercorsoSocket());
        ASSERT_TRUE(s.waitForConnected(5000));
    }
    // The flush pushes the bytes out at once, since no event loop runs in these tests to do it
    // later.
    void Scrivi(const QByteArray &byte)
    {
        s.write(byte);
        s.flush();
    }
    // Puts the body's length in front as four bytes, most significant first, not counting those
    // four: "[1,2]" is sent as 00 00 00 05 and then its five characters. It takes raw bytes, so a
    // body need not be valid JSON.
    static QByteArray Cornice(const QByteArray &corpo)
    {
        QByteArray out(4, '\0');
        qToBigEndian<quint32>(quint32(corpo.size()), out.data());
        return out + corpo;
    }
    // The next message, or an empty object when the link closed or nothing came.
    QJsonObject Leggi()
    {
        QJsonObject msg;
        for (;;) {
            // Tried before any reading, because one read may have brought several frames and the
            // next message may already be in the buffer.
            switch (MenuLink::EstraiMessaggio(buffer, msg)) {
            case MenuLink::Esito::Completo:
                return msg;
            // Leaves only the switch; the loop then waits for more bytes and tries again.
            case MenuLink::Esito::Incompleto:
                break;
            default:
                return QJsonObject();
            }
            if (!s.waitForReadyRead(5000))
                return QJsonObject();
            buffer += s.readAll();
        }
    }
    MenuDiProva menu {IniBase};
    QLocalSocket s;
    // Kept between calls to Leggi: bytes left after one message are the start of the next.
    QByteArray buffer;
};

TEST_F(MenuGrezzo, MessaggiMalformatiHannoUnaRispostaDErrore)
{
    struct Caso {
        QByteArray corpo;
        QString tipo;
    };
    // The first five cannot be taken as requests: not JSON, not an object, no id, unknown type,
    // arg that is not a list. They get a bare "errore". The last is well formed and only names an
    // unknown operation, so it gets a normal "risposta" that carries the error inside.
    const Caso casi[] = {
        {QByteArray("non json"), QStringLiteral("errore")},
        {QByteArray("[1,2]"), QStringLiteral("errore")},
        {QByteArray(R"({"tipo":"richiesta","op":"Utente"})"), QStringLiteral("errore")},
        {QByteArray(R"({"tipo":"sconosciuto","id":1})"), QStringLiteral("errore")},
        {QByteArray(R"({"tipo":"richiesta","id":2,"op":"Utente","arg":"x"})"), QStringLiteral("errore")},
        {QByteArray(R"({"tipo":"richiesta","id":3,"op":"NonEsiste","arg":[]})"), QStringLiteral("risposta")},
    };
    for (const Caso &c : casi) {
        Scrivi(Cornice(c.corpo));
        const QJsonObject r = Leggi();
        EXPECT_EQ(r.value(QStringLiteral("tipo")).toString(), c.tipo) << c.corpo.constData();
        // The number sits at the top level of an "errore" message but inside the nested "errore"
        // object of a "risposta".
        const QJsonObject errore = c.tipo == QLatin1String("errore") ? r : r.value(QStringLiteral("errore")).toObject();
        EXPECT_EQ(errore.value(QStringLiteral("numero")).toInteger(), MenuLink::ErrMessaggioNonValido) << c.corpo.constData();
    }
    // The link still serves a good request afterwards.
    Scrivi(MenuLink::Cornice(MenuLink::Richiesta(9, QStringLiteral("Utente"), {})));
    const QJsonObject r = Leggi();
    // The id sent with the request comes back in the answer, which is how the two are matched.
    EXPECT_EQ(r.value(QStringLiteral("id")).toInteger(), 9);
    EXPECT_EQ(r.value(QStringLiteral("valore")).toString(), QStringLiteral("mario"));

    // A length nobody can trust ends the link after saying why.
    Scrivi(QByteArray("\xff\xff\xff\xff{}", 6));
    // The four bytes read as a length of 4294967295, with only two bytes behind them. Unlike a bad
    // body in a good frame, this leaves no way to find where the next message starts, so the link
    // cannot go on.
    EXPECT_EQ(Leggi().value(QStringLiteral("tipo")).toString(), QStringLiteral("errore"));
    EXPECT_TRUE(Leggi().isEmpty());
    // The close may or may not have been noticed yet. Either the socket is already disconnected,
    // or waiting for more data must fail.
    EXPECT_TRUE(s.state() != QLocalSocket::ConnectedState || !s.waitForReadyRead(5000));
}

TEST(MenuClientCollegamento, MenuMutoDaErroreDiTempoScaduto)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QLocalServer muto;
    // Listening is enough for the client's connection to succeed, but nobody accepts it or
    // answers. This is the case of a menu that is there and stuck.
    ASSERT_TRUE(muto.listen(dir.filePath(QStringLiteral("muto.sock"))));
    MenuClient c;
    c.ImpostaPercorsoSocket(muto.fullServerName());
    // Milliseconds; kept short because the test has to sit through the whole wait.
    c.ImpostaAttesaMassima(200);
    EXPECT_EQ(NumeroErrore([&] { c.Connetti(QStringLiteral("M"), QStringLiteral("VEN"), QString()); }),
              MenuLink::ErrMenuNonRisponde);
}

// A menu gone after the connection (ended, killed): whatever is asked of it next says, in
// Italian, that the main menu no longer runs and what to do.
TEST(MenuClientCollegamento, MenuSparitoDiceCosaFare)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString percorso = dir.filePath(QStringLiteral("m.sock"));
    // Tells the main thread that listening has been tried. It is released before the result is
    // checked, so a failed listen cannot leave acquire() waiting forever.
    QSemaphore pronto;
    // The server is created inside the thread because Qt sockets belong to the thread that makes
    // them. No event loop runs there, so each step uses the blocking waitFor calls.
    std::unique_ptr<QThread> menu(QThread::create([&] {
        QLocalServer server;
        const bool inAscolto = server.listen(percorso);
        pronto.release();
        if (!inAscolto || !server.waitForNewConnection(5000))
            return;
        QLocalSocket *s = server.nextPendingConnection();
        QByteArray buffer;
        QJsonObject connetti;
        while (MenuLink::EstraiMessaggio(buffer, connetti) != MenuLink::Esito::Completo) {
            if (!s->waitForReadyRead(5000))
                return;
            buffer += s->readAll();
        }
        // The reply must repeat the id of the connection request, or the client could not tell
        // what it answers.
        s->write(MenuLink::Cornice(
            MenuLink::Risposta(QStringLiteral("risposta"), connetti.value(QStringLiteral("id")).toInteger(), QString())));
        // With no event loop in this thread, the bytes are pushed out here before the socket is
        // closed.
        s->waitForBytesWritten(5000);
        s->close();
    }));
    menu->start();
    pronto.acquire();

    MenuClient c;
    c.ImpostaPercorsoSocket(percorso);
    c.ImpostaAttesaMassima(5000);
    c.Connetti(QStringLiteral("M"), QStringLiteral("VEN"), QString());
    // Once the thread has ended, the link is closed for sure, so the next request fails every time
    // and not only when the timing happens to be right.
    menu->wait();
    try {
        c.Utente();
        ADD_FAILURE() << "no error from a menu that is gone";
    } catch (const ErroreRT &e) {
        EXPECT_EQ(e.Numero(), MenuLink::ErrMenuNonRisponde);
        // The text ends its first sentence with the name of the request that failed, here
        // "Utente".
        EXPECT_EQ(e.Descrizione(), QStringLiteral("Il menu principale non è più in esecuzione: il collegamento si è "
                                                  "interrotto (Utente).\nChiudere Vendulini e avviarlo di nuovo dal "
                                                  "menu principale."));
    }
}

TEST(MenuClientCollegamento, MessaggiMalformatiDalMenuHannoUnaRispostaDErrore)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString percorso = dir.filePath(QStringLiteral("m.sock"));
    // Filled by the menu's thread and read here only after wait(), so it needs no lock.
    QList<QJsonObject> ricevuti;
    QSemaphore pronto;
    // A menu of its own, on its own thread, that answers the connection and then misbehaves.
    std::unique_ptr<QThread> menu(QThread::create([&] {
        QLocalServer server;
        const bool inAscolto = server.listen(percorso);
        pronto.release();
        if (!inAscolto)
            return;
        if (!server.waitForNewConnection(5000))
            return;
        QLocalSocket *s = server.nextPendingConnection();
        QByteArray buffer;
        // Gives an empty object when nothing comes within five seconds, so the thread ends in any
        // case and ricevuti still gets two entries.
        auto leggi = [&] {
            QJsonObject msg;
            while (MenuLink::EstraiMessaggio(buffer, msg) != MenuLink::Esito::Completo) {
                if (!s->waitForReadyRead(5000))
                    return QJsonObject();
                buffer += s->readAll();
            }
            return msg;
        };
        const QJsonObject connetti = leggi();
        s->write(MenuLink::Cornice(
            MenuLink::Risposta(QStringLiteral("risposta"), connetti.value(QStringLiteral("id")).toInteger(), QString())));
        // The length is right, three bytes, and only the body is broken. The client can therefore
        // skip this frame and still read the one after it.
        QByteArray rotto(4, '\0');
        qToBigEndian<quint32>(3, rotto.data());
        s->write(rotto + "{{{");
        // A command with an id but none of its other fields: there is enough to address an answer
        // to, but nothing to run.
        s->write(MenuLink::Cornice(QJsonObject {{QStringLiteral("tipo"), QStringLiteral("comando")},
                                                {QStringLiteral("id"), 5}}));
        s->flush();
        // Both operands of << are evaluated left to right since C++17, so the first entry is the
        // first answer received.
        ricevuti << leggi() << leggi();
    }));
    menu->start();
    pronto.acquire();

    MenuClient c;
    c.ImpostaPercorsoSocket(percorso);
    c.Connetti(QStringLiteral("M"), QStringLiteral("VEN"), QString());
    // The client answers from the event loop; the menu's thread ends once it has both answers.
    QEventLoop ciclo;
    QObject::connect(menu.get(), &QThread::finished, &ciclo, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer::singleShot(5000, &ciclo, &QEventLoop::quit);
    // If the thread had ended before the connection was made, its signal would be lost and the
    // loop would run to the limit. If it ends after this check, the queued quit is still delivered
    // once the loop starts.
    if (!menu->isFinished())
        ciclo.exec();
    menu->wait();
    ASSERT_EQ(ricevuti.size(), 2);
    // No id can be read from the broken body, so its answer is a bare "errore". The incomplete
    // command has one, and gets an "esito" with id 5 and the error inside.
    EXPECT_EQ(ricevuti[0].value(QStringLiteral("tipo")).toString(), QStringLiteral("errore"));
    EXPECT_EQ(ricevuti[1].value(QStringLiteral("tipo")).toString(), QStringLiteral("esito"));
    EXPECT_EQ(ricevuti[1].value(QStringLiteral("id")).toInteger(), 5);
    EXPECT_TRUE(ricevuti[1].contains(QStringLiteral("errore")));
}

} // namespace

namespace {

// The real vendulini-menu: started on a temporary socket, driven by a client and by its own
// control command.
TEST(VenduliniMenu, ProgrammaRealeRispondeEInoltraIComandi)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString socket = dir.filePath(QStringLiteral("m.sock"));
    QProcess menu;
    ASSERT_TRUE(AvviaMenuReale(menu, dir.path(), IniBase, socket));

    MenuClient c;
    c.ImpostaPercorsoSocket(socket);
    c.Connetti(QStringLiteral("MENU1"), QStringLiteral("VEN"), QStringLiteral("NUOVO 2"));
    EXPECT_EQ(c.LeggiPar(QStringLiteral("Ditta.Moneta")).toString(), QStringLiteral("Lire"));
    // Answers "esiste" with true and any other command with its own parameter, so the "eco" sent
    // below returns the text it was given.
    QObject::connect(&c, &MenuClient::EseguiComando,
                     [](const QString &, const QString &, const QString &com, const QVariant &param, QVariant &r) {
                         r = com == QLatin1String("esiste") ? QVariant(true) : param;
                     });

    // Runs the control command while this thread's event loop lets the client answer.
    auto controllo = [&](const QStringList &argomenti) {
        QProcess p;
        QEventLoop ciclo;
        QObject::connect(&p, &QProcess::finished, &ciclo, &QEventLoop::quit);
        // Needed besides finished, which is not emitted when a process fails to start.
        QObject::connect(&p, &QProcess::errorOccurred, &ciclo, &QEventLoop::quit);
        p.start(QStringLiteral(VENDULINI_MENU_EXE), QStringList {QStringLiteral("--socket"), socket} + argomenti);
        QTimer::singleShot(10000, &ciclo, &QEventLoop::quit);
        ciclo.exec();
        p.waitForFinished(1000);
        return std::make_pair(p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed());
    };
    // The control command prints the answer on standard output, a true value as "True", and
    // reports success through exit code 0.
    EXPECT_EQ(controllo({QStringLiteral("--invia"), QStringLiteral("esiste")}), std::make_pair(0, QStringLiteral("True")));
    EXPECT_EQ(controllo({QStringLiteral("--invia"), QStringLiteral("eco"), QStringLiteral("a b")}),
              std::make_pair(0, QStringLiteral("a b")));
    EXPECT_EQ(controllo({QStringLiteral("--var"), QStringLiteral("VendulFDNumRif=33")}).first, 0);
    // Set by a separate process and read over the client's link, so the value is held by the menu.
    // It arrives as text.
    EXPECT_EQ(c.LeggiVarComune(QStringLiteral("VendulFDNumRif")).toString(), QStringLiteral("33"));

    c.Disconnetti();
    // With no program connected the command cannot be delivered, and the exit code must say so.
    EXPECT_NE(controllo({QStringLiteral("--invia"), QStringLiteral("esiste")}).first, 0);
    menu.terminate();
    // Waits for the end, because a QProcess destroyed while its program still runs kills it.
    menu.waitForFinished(5000);
}

} // namespace
