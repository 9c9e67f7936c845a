// The e-mail of prints: the settings as the sending reads them (numbered configurations, the
// address form, the stored texts), and the e-mail options a print gets: nothing unless it goes
// by e-mail, the data checked with the password only said to be there, the recipient, the
// placeholders of subject and body, every other setting.
#include "AmbienteImpostazione.h"

#include "platform/errori/ErroreRT.h"
#include "platform/stampa/OpzSta.h"
#include "platform/stampa/Stampa.h"
#include "print/setup/NomePdf.h"
#include "print/setup/QorendaUtilStampe.h"
#include "support/DbComuneDiProva.h"
#include "support/MenuDiProva.h"
#include "print/windows/FrmSceltaStamForm.h"
#include "support/Risposte.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace QorendaUtilStampe;

namespace {

// One recognisable value, so a test can search a message for it and compare it with the option
// that must carry it.
const QString Segreto = QStringLiteral("Segr3to-Pwd!");

// Runs against a database backend given as the test parameter. The print keeps a pointer to opz,
// which is declared before stampa and so outlives it.
class EmailStampe : public testing::TestWithParam<TestSupport::Backend> {
protected:
    void SetUp() override
    {
        // A skip here leaves out the test body, but GoogleTest still calls TearDown.
        if (!comune.Disponibile())
            GTEST_SKIP() << "nessun server PostgreSQL di prova";
        ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
        client = menu.NuovoClient();
        goMenuClient = client.get();
        // The clock is fixed, so the date and time placeholders give the same text at each run,
        // such as "09:05" in the subject and "0905" in the body.
        NomePdf::OrologioSet([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 5, 31)); });
        // The print being prepared: to a file, so that no printer is involved.
        opz.ChiaveSet(QStringLiteral("VENPROVA"));
        opz.DestinazioneSet(2);
        stampa.OpzioniSet(&opz);
        stampa.MostraAvvisiSet(false);
        // InviaEmail takes no print as argument: it works on the current one, which this call
        // sets. The options must already be attached to the print, because the set-up reads the
        // destination from them.
        IniParamStampa(QStringLiteral("VENPROVA"), &stampa);
        ASSERT_EQ(StampaCorrente(), &stampa);
    }
    void TearDown() override
    {
        // The module holds a pointer to this print, so it is told of the release while the print
        // still exists.
        StampaRilasciata(&stampa);
        NomePdf::OrologioSet(nullptr);
        goMenuClient = nullptr;
    }
    // Writes through the client that goMenuClient points to, so the module's next read sees the
    // value.
    void Par(const QString &nome, const QVariant &valore) { client->ScriviPar(nome, QString(), valore); }
    // The settings a send needs, and the print asking for it.
    void Completi()
    {
        Par(QStringLiteral("EmailLogin"), QStringLiteral("cassa@negozio.it"));
        Par(QStringLiteral("EmailPwd"), Segreto);
        Par(QStringLiteral("EmailServerSMTP"), QStringLiteral("smtp.negozio.it"));
        Par(QStringLiteral("EmailTo"), QStringLiteral("ufficio@negozio.it"));
        // The wish to send belongs to the print's options, while the four settings above are menu
        // parameters. Tests that want another answer must write it after Completi, which sets it
        // to true.
        opz.ScriviOpz(QStringLiteral("EmailInvia"), true);
    }
    void Testo(int numero, const QString &oggetto, const QString &corpo)
    {
        // The table is emptied first, so one text exists at a time. With number 2 the row fills
        // Descr2 and Memo2, and the columns of the other numbers stay without a text.
        comune.Esegui(QStringLiteral("DELETE FROM Appoggio"));
        const QString n = QString::number(numero);
        // The texts are appended after arg() has filled in the number, so a "%1" inside a subject
        // or body would not be replaced.
        comune.Esegui(QStringLiteral("INSERT INTO Appoggio (Codice, Descr%1, Memo%1) VALUES ('PdfEmail', ").arg(n) +
                      FunzGen::LetteraleSql(oggetto) + QStringLiteral(", ") + FunzGen::LetteraleSql(corpo) +
                      QStringLiteral(")"));
        // Sets the key without a number, which is read while no numbered configuration is active.
        // With configuration 2 active, for example, a test must write EmailNumTesto2 itself.
        Par(QStringLiteral("EmailNumTesto"), numero);
    }
    // Options are compared as text, so the port written as the number 465 matches "465".
    QString Opz(const char *nome) const { return opz.LeggiOpz(QLatin1String(nome)).toString(); }
    // The failure of InviaEmail: its number and text; 0 when none.
    std::pair<long, QString> Invia(const QString &indirizzo = QString())
    {
        // Only ErroreRT is turned into a result; an exception of another type escapes and fails
        // the test.
        try {
            InviaEmail(indirizzo);
        } catch (const ErroreRT &e) {
            return {e.Numero(), e.Descrizione()};
        }
        return {0, QString()};
    }

    // Declared first, so the database is ready before the menu and client are built and is
    // destroyed after them.
    DbComuneDiProva comune{GetParam()};
    // The [Parametri] values are those the placeholder test expects to find again: the login, the
    // group, and the description, code and id at the end.
    MenuDiProva menu{QStringLiteral("[Menu]\nId=MENU\nUtente=mario\nTerminale=CASSA2\n[Parametri]\nLogin=mario\n"
                                    "Gruppo=Vendite\ndescqore=Negozio Demo\ncodiceqore=ND\nidqorenda=7\n")};
    std::unique_ptr<MenuClient> client;
    AmbienteImpostazione::IniDiProva ini;
    OpzSta opz;
    Stampa stampa;
};

TEST_P(EmailStampe, AddressFormByTransport)
{
    struct Caso {
        const char *tipo, *centro, *indirizzo, *atteso;
    } casi[] = {
        {"S", "Negozio", "cassa@negozio.it", "cassa@negozio.it"},
        {"e", "Negozio", "cassa@negozio.it", "cassa@negozio.it"},
        {"C", "Negozio", "cassa@negozio.it", "\"Negozio\" <cassa@negozio.it>"},
        {"O", "Negozio", "cassa@negozio.it", "\"Negozio\" <cassa@negozio.it>"},
        {"", "Negozio", "cassa@negozio.it", "\"Negozio\" <cassa@negozio.it>"},
        {"C", "", "cassa@negozio.it", "\"\" <cassa@negozio.it>"},
        {"C", "Negozio", "", ""},
    };
    // "S" and "e" give the bare address; "C", "O" and an empty transport put the name in front, as
    // in "Negozio" and then the address in angle brackets. An empty name still leaves its quotes,
    // while an empty address stays empty whatever the name.
    for (const Caso &c : casi) {
        Par(QStringLiteral("EmailTipoInvio"), QString::fromUtf8(c.tipo));
        Par(QStringLiteral("EmailCentro"), QString::fromUtf8(c.centro));
        Par(QStringLiteral("EmailInd"), QString::fromUtf8(c.indirizzo));
        Par(QStringLiteral("EmailReplay"), QString::fromUtf8(c.indirizzo));
        SCOPED_TRACE(c.tipo);
        EXPECT_EQ(LeggiParEmail(QStringLiteral("EmailInd")).toString(), QString::fromUtf8(c.atteso));
        // The reply address follows the same form, and the key is found in whatever case it is
        // written.
        EXPECT_EQ(LeggiParEmail(QStringLiteral("emailREPLAY")).toString(), QString::fromUtf8(c.atteso));
        EXPECT_EQ(LeggiParEmail(QStringLiteral("EmailCentro")).toString(), QString::fromUtf8(c.centro));
    }
}

TEST_P(EmailStampe, TheActiveConfigurationAnswersItsOwnKeys)
{
    // Each value spells out its own key and configuration, so a wrong read shows where it came
    // from: EmailLogin2 holds "EmailLogin-2", and plain EmailLogin holds "EmailLogin-senza".
    for (const char *k : {"EmailServerSMTP", "EmailLogin", "EmailPwd", "EmailTipoInvio", "EmailInd", "EmailCentro"}) {
        const QString chiave = QLatin1String(k);
        Par(chiave, chiave + QStringLiteral("-senza"));
        for (int n = 1; n <= 3; ++n)
            Par(chiave + QString::number(n), chiave + QStringLiteral("-") + QString::number(n));
    }
    Par(QStringLiteral("EmailFileLog"), QStringLiteral("/log/email.txt"));
    Par(QStringLiteral("EmailTipoInvio2"), QStringLiteral("C"));
    struct Caso {
        const char *tipoNum;
        const char *suffisso;
    } casi[] = {{"", "-senza"}, {"0", "-senza"}, {"1", "-1"}, {"2", "-2"}, {"3", "-3"}, {"7", "-3"}, {"x", "-senza"}};
    // EmailTipoNum picks the suffix added to the key. 1 to 3 read their own set and 7 is brought
    // down to 3; empty, 0 and a text that is no number read the keys without a suffix.
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.tipoNum);
        Par(QStringLiteral("EmailTipoNum"), QString::fromUtf8(c.tipoNum));
        const QString s = QString::fromUtf8(c.suffisso);
        EXPECT_EQ(LeggiParEmail(QStringLiteral("EmailServerSMTP")).toString(), QStringLiteral("EmailServerSMTP") + s);
        EXPECT_EQ(LeggiParEmail(QStringLiteral("emaillogin")).toString(), QStringLiteral("EmailLogin") + s);
        // The password only for the mail code, the active configuration's too; never a parameter.
        EXPECT_EQ(PasswordEmail(QStringLiteral("EmailPwd")), QStringLiteral("EmailPwd") + s);
        // The general reader answers with an empty text for the password, although the parameter
        // is filled; PasswordEmail is the way to get it.
        EXPECT_EQ(LeggiParEmail(QStringLiteral("EmailPwd")).toString(), QString());
        // Common to every configuration, and the keys the panel asks by number, read as named.
        EXPECT_EQ(LeggiParEmail(QStringLiteral("EmailFileLog")).toString(), QStringLiteral("/log/email.txt"));
        // A key that already carries a number is not given another: EmailLogin1 answers
        // "EmailLogin-1" even while configuration 2 or 3 is active.
        EXPECT_EQ(LeggiParEmail(QStringLiteral("EmailLogin1")).toString(), QStringLiteral("EmailLogin-1"));
    }
    // The address form follows the transport and the name of the active configuration.
    Par(QStringLiteral("EmailTipoNum"), 2);
    EXPECT_EQ(LeggiParEmail(QStringLiteral("EmailInd")).toString(),
              QStringLiteral("\"EmailCentro-2\" <EmailInd-2>"));
    // The transport here is the text "EmailTipoInvio-3". It begins with the letter E and still
    // gets the name in front, so the whole value is compared and not just its first letter.
    Par(QStringLiteral("EmailTipoNum"), 3);
    EXPECT_EQ(LeggiParEmail(QStringLiteral("EmailInd")).toString(), QStringLiteral("\"EmailCentro-3\" <EmailInd-3>"));
}

TEST_P(EmailStampe, StoredTextsByNumberReadAfresh)
{
    Testo(2, QStringLiteral("Oggetto due"), QStringLiteral("Testo due"));
    EXPECT_EQ(LeggiParEmail(QStringLiteral("EmailOggetto")).toString(), QStringLiteral("Oggetto due"));
    EXPECT_EQ(LeggiParEmail(QStringLiteral("EMAILTESTO")).toString(), QStringLiteral("Testo due"));
    // The row is changed behind the module's back, after its text has been read once. The new
    // subject must appear at the next read, so the texts may not be kept in memory.
    comune.Esegui(QStringLiteral("UPDATE Appoggio SET Descr2 = 'Cambiato'"));
    EXPECT_EQ(LeggiParEmail(QStringLiteral("emailoggetto")).toString(), QStringLiteral("Cambiato"));
    // A number outside 1 to 5, not a number, or without its text: empty, and no message.
    for (const QVariant &n : {QVariant(0), QVariant(6), QVariant(QStringLiteral("due")), QVariant(3), QVariant()}) {
        // Number 3 is within range, but the one row in the table has its text under number 2, so
        // it stands for a text that is not there.
        Par(QStringLiteral("EmailNumTesto"), n);
        EXPECT_EQ(LeggiParEmail(QStringLiteral("EmailOggetto")).toString(), QString()) << n.toString().toStdString();
        EXPECT_EQ(LeggiParEmail(QStringLiteral("EmailTesto")).toString(), QString());
    }
    // The number of the active configuration.
    Par(QStringLiteral("EmailTipoNum"), 2);
    // The loop above ended by leaving EmailNumTesto without a value, so the text found here can
    // come only from EmailNumTesto2.
    Par(QStringLiteral("EmailNumTesto2"), 2);
    EXPECT_EQ(LeggiParEmail(QStringLiteral("EmailTesto")).toString(), QStringLiteral("Testo due"));
}

TEST_P(EmailStampe, NothingWhenThePrintDoesNotGoByEmail)
{
    opz.ScriviOpz(QStringLiteral("EmailInvia"), false);
    // No login, server or recipient has been set yet. The call still does not fail, so the wish to
    // send is looked at before the data are checked.
    EXPECT_EQ(Invia().first, 0);
    Completi();
    // Written after Completi, which sets the option to true. The text "N" counts as no, just as
    // false does.
    opz.ScriviOpz(QStringLiteral("EmailInvia"), QStringLiteral("N"));
    EXPECT_EQ(Invia().first, 0);
    for (const char *nome : {"EmailTo", "EmailTipoInvio", "EmailOggetto", "EmailTesto", "EmailPwd", "EmailFileCA"})
        EXPECT_EQ(opz.TipoOpz(QLatin1String(nome)), 0) << nome;
}

TEST_P(EmailStampe, MissingDataTellWhatIsMissingButNeverThePassword)
{
    struct Caso {
        const char *login, *pwd, *server, *emailTo, *temporaneo, *esplicito;
        const char *atteso; // empty: no failure
    } casi[] = {
        {"", "p", "smtp.x.it", "a@x.it", "", "",
         "Mancano dati necessari per l'invio dell'email: login\n - Login:  - pwd compilata: Sì - SMTP: smtp.x.it - Emailto: "
         "a@x.it - Ind.Temp: "},
        {"u", "", "smtp.x.it", "a@x.it", "t@x.it", "",
         "Mancano dati necessari per l'invio dell'email: password\n - Login: u - pwd compilata: No - SMTP: smtp.x.it - Emailto: "
         "a@x.it - Ind.Temp: t@x.it"},
        {"u", "p", "", "a@x.it", "", "",
         "Mancano dati necessari per l'invio dell'email: server SMTP\n - Login: u - pwd compilata: Sì - SMTP:  - Emailto: a@x.it - "
         "Ind.Temp: "},
        {"u", "p", "smtp.x.it", "", "", "",
         "Mancano dati necessari per l'invio dell'email: destinatario (indirizzo temporaneo o EmailTo)\n - Login: u - "
         "pwd compilata: Sì - SMTP: smtp.x.it - Emailto:  - Ind.Temp: "},
        {"u", "p", "smtp.x.it", "", "t@x.it", "", ""},
        {"u", "p", "smtp.x.it", "", "", "e@x.it", ""},
        {"u", "p", "smtp.x.it", "a@x.it", "", "", ""},
    };
    // The text "S" counts as yes, so the check on the data takes place.
    opz.ScriviOpz(QStringLiteral("EmailInvia"), QStringLiteral("S"));
    // The failing rows come first for a reason: a successful call writes EmailPwd into the same
    // options, and the later check that its type is still 0 would then fail. A new failing row
    // belongs before the successful ones.
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.atteso);
        // The column only tells whether there is a password. When there is, the recognisable one
        // is stored, so that its presence in a message would be noticed.
        const QString pwd = *c.pwd ? Segreto : QString();
        Par(QStringLiteral("EmailLogin"), QString::fromUtf8(c.login));
        Par(QStringLiteral("EmailPwd"), pwd);
        Par(QStringLiteral("EmailServerSMTP"), QString::fromUtf8(c.server));
        Par(QStringLiteral("EmailTo"), QString::fromUtf8(c.emailTo));
        opz.ScriviOpz(QStringLiteral("EmailToTemp"), QString::fromUtf8(c.temporaneo));
        // A known recipient is put in the options before each call, to see afterwards whether a
        // failed call left it alone.
        opz.ScriviOpz(QStringLiteral("EmailTo"), QStringLiteral("prima@x.it"));
        // One source of the recipient is enough: the EmailTo parameter, the temporary address in
        // the options or the address passed to the call. The last three rows each supply just one
        // of them.
        const auto [numero, testo] = Invia(QString::fromUtf8(c.esplicito));
        if (*c.atteso) {
            EXPECT_EQ(numero, -123);
            EXPECT_EQ(testo, QString::fromUtf8(c.atteso));
            // The message says whether the password is filled in, with "Sì" or "No", and must not
            // contain the password itself.
            EXPECT_FALSE(testo.contains(Segreto));
            // Nothing changed.
            EXPECT_EQ(Opz("EmailTo"), QStringLiteral("prima@x.it"));
            EXPECT_EQ(opz.TipoOpz(QStringLiteral("EmailPwd")), 0);
        } else {
            EXPECT_EQ(numero, 0) << testo.toStdString();
        }
    }
}

TEST_P(EmailStampe, TheRecipient)
{
    Completi();
    struct Caso {
        const char *emailTo, *temporaneo, *esplicito, *atteso;
    } casi[] = {
        {"a@x.it", "", "", "a@x.it"},
        {"a@x.it", "t@x.it", "", "t@x.it"},
        {"", "t@x.it", "", "t@x.it"},
        // The caller has put the recipient there itself.
        {"a@x.it", "t@x.it", "e@x.it", "dal-chiamante@x.it"},
    };
    // A temporary address wins over the EmailTo parameter. An address passed to the call wins over
    // both, but it is not copied: the option keeps what the caller wrote there.
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.atteso);
        Par(QStringLiteral("EmailTo"), QString::fromUtf8(c.emailTo));
        opz.ScriviOpz(QStringLiteral("EmailToTemp"), QString::fromUtf8(c.temporaneo));
        // Written again at each round, so the result of the previous case cannot pass for that of
        // the present one.
        opz.ScriviOpz(QStringLiteral("EmailTo"), QStringLiteral("dal-chiamante@x.it"));
        ASSERT_EQ(Invia(QString::fromUtf8(c.esplicito)).first, 0);
        EXPECT_EQ(Opz("EmailTo"), QString::fromUtf8(c.atteso));
    }
}

TEST_P(EmailStampe, PlaceholdersOfSubjectAndBody)
{
    Completi();
    // These two options supply "§DescPrg§" and "§Titolo§"; "§CodSta§" gives back the print's key,
    // VENPROVA.
    opz.ScriviOpz(QStringLiteral("StampaDescPrg"), QStringLiteral("Vendulini"));
    opz.ScriviOpz(QStringLiteral("StampaCaption"), QStringLiteral("Stampa vendulino"));
    // The personal subject contains a placeholder of its own. It must be resolved too, so
    // "§PersOgg§" has to be put in before the dates are replaced, or its result gone through
    // again.
    Par(QStringLiteral("EmailPersOggetto"), QStringLiteral("Ricevuta §Data§"));
    const QString tutti = QStringLiteral("§PersOgg§|§Terminale§|§Login§|§Gruppo§|§DescQore§|§CodiceQore§|§IdQorenda§|"
                                         "§DescPrg§|§Titolo§|§CodSta§|§Data§|§DataRov§|§DataLong§|§DataAbb§|§Ora§|"
                                         "§OraRid§");
    // Subject and body receive the same list and differ in the ending. The subject repeats the
    // date in lower and upper case, to show that case does not matter; the body ends with a name
    // nobody knows, which must stay as it is.
    Testo(1, tutti + QStringLiteral("|§data§ §DATA§"), tutti + QStringLiteral("|§vuoto§"));
    ASSERT_EQ(Invia().first, 0);
    const QString comuni = QStringLiteral("Ricevuta 05/03/2024|CASSA2|mario|Vendite|Negozio Demo|ND|7|Vendulini|"
                                          "Stampa vendulino|VENPROVA|05/03/2024|20240305|05/marzo/2024|05/mar/2024|");
    // "§Ora§" belongs to the subject, "§OraRid§" to the body; the others stay as written.
    EXPECT_EQ(Opz("EmailOggetto"), comuni + QStringLiteral("09:05|§OraRid§|05/03/2024 05/03/2024"));
    EXPECT_EQ(Opz("EmailTesto"), comuni + QStringLiteral("§Ora§|0905|§vuoto§"));

    // An empty value takes the placeholder away.
    Par(QStringLiteral("EmailPersOggetto"), QString());
    // The brackets tell a placeholder that was removed, "[]", from a text that was not read at
    // all, which would give an empty string.
    Testo(1, QStringLiteral("[§PersOgg§]"), QStringLiteral("[§persogg§]"));
    ASSERT_EQ(Invia().first, 0);
    EXPECT_EQ(Opz("EmailOggetto"), QStringLiteral("[]"));
    EXPECT_EQ(Opz("EmailTesto"), QStringLiteral("[]"));
}

TEST_P(EmailStampe, EverySettingOnTheOptions)
{
    Completi();
    // With this transport both the sender and the reply address are expected with the name in
    // front, so EmailCentro shows up in three of the options.
    Par(QStringLiteral("EmailTipoInvio"), QStringLiteral("C"));
    Par(QStringLiteral("EmailInd"), QStringLiteral("cassa@negozio.it"));
    Par(QStringLiteral("EmailCentro"), QStringLiteral("Negozio"));
    Par(QStringLiteral("EmailReplay"), QStringLiteral("risposte@negozio.it"));
    Par(QStringLiteral("EmailSMTPtipo"), QStringLiteral("2"));
    Par(QStringLiteral("EmailFileLog"), QStringLiteral("/log/email.txt"));
    Par(QStringLiteral("EmailUsaSSL"), QStringLiteral("S"));
    Par(QStringLiteral("EmailDirStunnel"), QStringLiteral("/opt/stunnel"));
    // Stored as a number and expected as the text "465" in the options.
    Par(QStringLiteral("EmailNumPorta"), 465);
    Par(QStringLiteral("EmailLogSee"), QStringLiteral("N"));
    Par(QStringLiteral("EmailFileCA"), QStringLiteral("/etc/ca/negozio.pem"));
    const struct {
        const char *nome;
        QVariant atteso;
    } attesi[] = {
        {"EmailTipoInvio", QStringLiteral("C")},
        {"EmailFileLog", QStringLiteral("/log/email.txt")},
        {"EmailInd", QStringLiteral("\"Negozio\" <cassa@negozio.it>")},
        {"EmailCentro", QStringLiteral("Negozio")},
        {"EmailSMTPtipo", QStringLiteral("2")},
        {"EmailServerSMTP", QStringLiteral("smtp.negozio.it")},
        {"EmailReplay", QStringLiteral("\"Negozio\" <risposte@negozio.it>")},
        {"EmailLogin", QStringLiteral("cassa@negozio.it")},
        {"EmailPwd", Segreto},
        {"EmailUsaSSL", QStringLiteral("S")},
        {"EmailDirStunnel", QStringLiteral("/opt/stunnel")},
        {"EmailNumPorta", QStringLiteral("465")},
        {"EmailLogSee", QStringLiteral("N")},
        {"EmailFileCA", QStringLiteral("/etc/ca/negozio.pem")},
    };
    // The options are prepared again at each round, and the whole table is checked each time, so a
    // repeated call must give the same result and not add to the earlier one.
    for (const char *notifica : {"True", "False", "", "-1"}) {
        SCOPED_TRACE(notifica);
        Par(QStringLiteral("EmailFlagNotifica"), QString::fromUtf8(notifica));
        ASSERT_EQ(Invia().first, 0);
        for (const auto &a : attesi)
            EXPECT_EQ(Opz(a.nome), a.atteso.toString()) << a.nome;
        const QVariant flag = opz.LeggiOpz(QStringLiteral("EmailFlagNotifica"));
        // The stored text must become a true boolean. A comparison by value would not notice an
        // option left as the text "False".
        EXPECT_EQ(flag.metaType().id(), QMetaType::Bool);
        // The first character is enough to tell the four cases apart: "True" and "-1" mean yes,
        // "False" and the empty text mean no.
        EXPECT_EQ(flag.toBool(), *notifica == 'T' || *notifica == '-');
    }
}

// The login was refused: the print choice window asks the data again, then the print's
// options are prepared anew; a receipt keeps its own recipient and texts.
// A print on paper with the automatic PDF gets its e-mail options from the set-up itself as
// soon as its PDF is on; not asked, or without a PDF, none; missing data end the set-up with
// their error.
TEST_P(EmailStampe, PreparedOnceTheAutomaticPdfIsOn)
{
    if (!AmbienteImpostazione::Cups().Disponibile())
        GTEST_SKIP() << AmbienteImpostazione::Cups().Errore().toStdString();
    // This print goes to paper, so the set-up works on the shared current printer; its state is
    // cleared before the test and again at the end.
    AmbienteImpostazione::StatoIniziale();
    // Hides the fixture's member of the same name. From here the two global ini paths point into
    // this folder, until the destructor empties them at the end of the test.
    AmbienteImpostazione::IniDiProva ini;
    Completi();
    // The fixture prepared the print to a file; destination 0 now sends it to paper, the case in
    // which the automatic PDF comes beside the print.
    opz.DestinazioneSet(0);
    opz.ScriviOpz(QStringLiteral("PdfAutomAbil"), true);
    const struct {
        const char *nome;
        bool invia;
        QString cartella;
        const char *server; // what the options hold afterwards
    } casi[] = {
        {"mailed", true, ini.Cartella(), "smtp.negozio.it"},
        {"not asked", false, ini.Cartella(), ""},
        {"no PDF", true, QStringLiteral("/proc/nessuna"), ""},
    };
    // The e-mail options appear only when the send is asked for and the PDF can be made. In the
    // third case the folder would have to be created under /proc, where the kernel does not allow
    // it, so there is no PDF and nothing to attach.
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // The same options serve the three rounds. Without emptying these two, the values of the
        // "mailed" case would still be there in the next ones.
        opz.ScriviOpz(QStringLiteral("EmailServerSMTP"), QString());
        opz.ScriviOpz(QStringLiteral("EmailTo"), QString());
        opz.ScriviOpz(QStringLiteral("EmailInvia"), c.invia);
        Par(QStringLiteral("PdfNomeFile"), c.cartella + QStringLiteral("/r.pdf"));
        // InviaEmail is not called by the test: what is checked below was put there by the set-up.
        IniParamStampa(QStringLiteral("VENPROVA"), &stampa);
        EXPECT_EQ(Opz("EmailServerSMTP"), QString::fromLatin1(c.server));
        EXPECT_EQ(Opz("EmailTo"), c.server[0] ? QStringLiteral("ufficio@negozio.it") : QString());
    }
    opz.ScriviOpz(QStringLiteral("EmailInvia"), true);
    Par(QStringLiteral("PdfNomeFile"), ini.Cartella() + QStringLiteral("/r.pdf"));
    // One necessary value is taken away while the PDF can be made and the send is asked for, so
    // the set-up reaches the check on the data and must let its error through.
    Par(QStringLiteral("EmailServerSMTP"), QString());
    long numero = 0;
    QString testo;
    try {
        IniParamStampa(QStringLiteral("VENPROVA"), &stampa);
    } catch (const ErroreRT &e) {
        numero = e.Numero();
        testo = e.Descrizione();
    }
    // The same number as when InviaEmail is called directly, so a caller can recognise missing
    // e-mail data in either way.
    EXPECT_EQ(numero, -123);
    EXPECT_TRUE(testo.contains(QStringLiteral("Mancano dati necessari"))) << testo.toStdString();
    EXPECT_FALSE(testo.contains(Segreto));
    AmbienteImpostazione::StatoIniziale();
}

TEST_P(EmailStampe, AskingTheDataAgain)
{
    Completi();
    ASSERT_EQ(Invia().first, 0);
    // Written after the first preparation, which sets the recipient from the parameter. From here
    // the options hold the receipt's own data, different from the settings.
    opz.ScriviOpz(QStringLiteral("EmailTo"), QStringLiteral("cliente@x.it"));
    opz.ScriviOpz(QStringLiteral("EmailOggetto"), QStringLiteral("Ricevuta del cliente"));
    opz.ScriviOpz(QStringLiteral("EmailTesto"), QStringLiteral("Corpo del cliente"));
    const QString nuova = QStringLiteral("Nu0va-Pwd");
    // Only the parameter changes: the options keep the old password until the data are asked
    // again.
    Par(QStringLiteral("EmailPwd"), nuova);
    // Answers "&Ok" to two questions in advance. The texts are copied out while the Risposte
    // object exists, since it goes at the end of the lambda.
    const auto chiedi = [](bool invia, bool opzioni, QStringList *testi = nullptr) {
        Risposte r({QStringLiteral("&Ok"), QStringLiteral("&Ok")});
        const bool esito = ChiediDatiEmail(invia, opzioni);
        if (testi)
            *testi = r.testi;
        return esito;
    };

    QStringList testi;
    EXPECT_TRUE(chiedi(true, true, &testi));
    ASSERT_FALSE(testi.isEmpty());
    // Both are set: what is asked is a login or a password the server refused.
    EXPECT_TRUE(testi.first().startsWith(QStringLiteral("Login o password non valida per spedizione email: il server ")))
        << testi.first().toStdString();
    ASSERT_TRUE(goFrmSceltaStam);
    // The window works on the options of this very print, by pointer, so what is prepared anew
    // reaches the print without being copied back.
    EXPECT_EQ(goFrmSceltaStam->ogOpzSta, &opz);
    EXPECT_FALSE(goFrmSceltaStam->isVisible());
    EXPECT_EQ(goFrmSceltaStam->oiRichDatiEmail, 0);
    // The new password has arrived while the recipient and the two texts below have not moved:
    // filled values of the print win over the settings, whose recipient is a different one.
    EXPECT_EQ(Opz("EmailPwd"), nuova);
    EXPECT_EQ(Opz("EmailTo"), QStringLiteral("cliente@x.it"));
    EXPECT_EQ(Opz("EmailOggetto"), QStringLiteral("Ricevuta del cliente"));
    EXPECT_EQ(Opz("EmailTesto"), QStringLiteral("Corpo del cliente"));

    // The window is global and points to opz, so it is unloaded before the fixture destroys those
    // options.
    FrmSceltaStamForm::Scarica();
}

// After the first answer the panel keeps numbered configurations (the first one active): what
// is read next comes from it. A temporary address given meanwhile is the recipient from then
// on; with the window's own options nothing is prepared.
TEST_P(EmailStampe, AskingTheDataAgainLaterCases)
{
    Completi();
    ASSERT_EQ(Invia().first, 0);
    const QString nuova = QStringLiteral("Nu0va-Pwd");
    Par(QStringLiteral("EmailPwd"), nuova);
    const auto chiedi = [](bool invia, bool opzioni) {
        Risposte r({QStringLiteral("&Ok"), QStringLiteral("&Ok")});
        return ChiediDatiEmail(invia, opzioni);
    };
    ASSERT_TRUE(chiedi(true, true));
    // The panel has moved the settings to configuration 1. From now on the keys with suffix 1 are
    // the ones read.
    EXPECT_EQ(goMenuClient->LeggiPar(QStringLiteral("EmailTipoNum"), QString()).toInt(), 1);

    Testo(1, QStringLiteral("Oggetto §Data§"), QStringLiteral("Testo"));
    // Testo sets the number under the plain key, which is no longer read, so it is repeated for
    // configuration 1.
    Par(QStringLiteral("EmailNumTesto1"), 1);
    opz.ScriviOpz(QStringLiteral("EmailToTemp"), QStringLiteral("nuovo@x.it"));
    // Emptied so that the recipient found afterwards can come only from the new preparation. A
    // filled one would be kept, as the previous test shows.
    opz.ScriviOpz(QStringLiteral("EmailTo"), QString());
    EXPECT_TRUE(chiedi(true, true));
    EXPECT_EQ(Opz("EmailTo"), QStringLiteral("nuovo@x.it"));
    // No text number was set at the first send, so the subject was still empty; it now takes the
    // stored text, with its placeholder resolved.
    EXPECT_EQ(Opz("EmailOggetto"), QStringLiteral("Oggetto 05/03/2024"));
    EXPECT_EQ(Opz("EmailPwd"), nuova);

    // The window keeps the options of the last request. The pointer is cleared to see that a
    // request without options does not put it back.
    goFrmSceltaStam->ogOpzSta = nullptr;
    // A value that differs from the stored text: if the options were prepared again, the subject
    // would not necessarily stay like this.
    opz.ScriviOpz(QStringLiteral("EmailOggetto"), QStringLiteral("Come prima"));
    EXPECT_TRUE(chiedi(false, false));
    EXPECT_EQ(goFrmSceltaStam->ogOpzSta, nullptr);
    EXPECT_EQ(Opz("EmailOggetto"), QStringLiteral("Come prima"));
    // Unloads the window here too, so the next test begins without one.
    FrmSceltaStamForm::Scarica();
}

// Without this line the TEST_P bodies would not run. Each of them is repeated for every backend in
// the list, with the backend's name in the test name.
INSTANTIATE_TEST_SUITE_P(Basi, EmailStampe, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace
