// The e-mail data of a receipt printed as a PDF: the customer's address by the choice of the
// window and of the account, the receipt's subject and body with their placeholders, the name
// and the log texts; a failure anywhere sends nothing for this print, never to another address.
#include "AmbienteLavoro.h"

#include "platform/stampa/InvioEmail.h"
#include "platform/stampa/Stampa.h"
#include "platform/testo/FunzGen.h"

#include "support/CertificatiProva.h"
#include "support/ServerSmtpProva.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

namespace {

const QString Segreto = QStringLiteral("Segr3to-Pwd!");

class EmailRicevuta : public AmbienteLavoro {
protected:
    void SetUp() override
    {
        AmbienteLavoro::SetUp();
        if (IsSkipped())
            return;
        ScriviIni(QStringLiteral("[Base]\nDirPdf=") + cartella.path() + QStringLiteral("\n"));
        // The finished PDF really goes out: to a TLS server of the test's own.
        tempiPrima = InvioEmail::TempiAttuali();
        InvioEmail::TempiSet({3000, 20000, 2000});
        server = std::make_unique<ServerSmtpProva>(certificati.server, ServerSmtpProva::Tls::Implicito);
        ASSERT_TRUE(server->Avvia());
        opz.DestinazioneSet(0);
        opz.ScriviOpz(QStringLiteral("EmailInvia"), true);
        lavoro->obPdfAutom = true;
        lavoro->obEmailInvia = true;
        lavoro->osPdfNomeIni = QStringLiteral("Vend");
        lavoro->osClie = QStringLiteral("0102002");
        lavoro->oiQualeEmail = 1;
        lavoro->oiEmailTuttiSost = 2;
        for (const auto &[nome, valore] :
             {std::pair{"EmailLogin", QStringLiteral("cassa@negozio.it")}, std::pair{"EmailPwd", Segreto},
              std::pair{"EmailServerSMTP", QStringLiteral("127.0.0.1")},
              std::pair{"EmailNumPorta", QString::number(server->Porta())},
              std::pair{"EmailUsaSSL", QStringLiteral("S")},
              std::pair{"EmailFileCA", certificati.ca.fileCertificato},
              std::pair{"EmailInd", QStringLiteral("cassa@negozio.it")},
              std::pair{"EmailTo", QStringLiteral("generale@negozio.it")},
              std::pair{"kStaParEmailToName", QStringLiteral("Spett. §Cliente§")}})
            Par(nome, valore);
        Indirizzi("", "", "", "", 0);
    }
    void TearDown() override
    {
        if (server)
            InvioEmail::TempiSet(tempiPrima);
        AmbienteLavoro::TearDown();
    }
    void Par(const char *nome, const QVariant &valore) { goMenuClient->ScriviPar(QLatin1String(nome), QString(), valore); }
    void Indirizzi(const char *e1, const char *e2, const char *e3, const char *e4, int ddt)
    {
        Esegui(QStringLiteral("UPDATE PianoConti SET EMail = %1, EMail2 = %2, EMail3 = %3, EMail4 = %4, EmailDdt = %5 "
                              "WHERE Conto = '002'")
                   .arg(FunzGen::LetteraleSql(QString::fromLatin1(e1)), FunzGen::LetteraleSql(QString::fromLatin1(e2)),
                        FunzGen::LetteraleSql(QString::fromLatin1(e3)), FunzGen::LetteraleSql(QString::fromLatin1(e4)),
                        QString::number(ddt)));
    }
    QString Opz(const char *nome) const { return opz.LeggiOpz(QLatin1String(nome)).toString(); }

    const CertificatiProva::Insieme &certificati = CertificatiProva::Comuni();
    std::unique_ptr<ServerSmtpProva> server;
    InvioEmail::Tempi tempiPrima;
};

TEST_P(EmailRicevuta, TheCustomersAddressByTheChoice)
{
    struct Caso {
        int tuttiSost, quale, ddt;
        const char *e1, *e2, *e3, *e4, *temporaneo, *atteso;
    } casi[] = {
        {1, 3, 2, "uno@x.it", "due@x.it", "tre@x.it", "qua@x.it", "", "tre@x.it"},
        {1, 3, 2, "uno@x.it", "due@x.it", "", "qua@x.it", "", "uno@x.it"},
        {1, 3, 2, "", "due@x.it", "", "qua@x.it", "", "due@x.it"},
        {1, 1, 4, "uno@x.it", "due@x.it", "tre@x.it", "qua@x.it", "", "uno@x.it"},
        // The account's own choice first, unless the window's holds for all.
        {2, 3, 2, "uno@x.it", "due@x.it", "tre@x.it", "qua@x.it", "", "due@x.it"},
        {0, 4, 0, "uno@x.it", "due@x.it", "tre@x.it", "qua@x.it", "", "qua@x.it"},
        // Only the four address columns: any other choice is the main address.
        {1, 5, 0, "uno@x.it", "due@x.it", "tre@x.it", "qua@x.it", "", "uno@x.it"},
        {2, 1, 9, "uno@x.it", "due@x.it", "tre@x.it", "qua@x.it", "", "uno@x.it"},
        {1, -1, 0, "uno@x.it", "due@x.it", "tre@x.it", "qua@x.it", "", "uno@x.it"},
        // The temporary address, whatever the customer's.
        {1, 3, 2, "uno@x.it", "due@x.it", "tre@x.it", "qua@x.it", "tmp@x.it", "tmp@x.it"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.atteso);
        Indirizzi(c.e1, c.e2, c.e3, c.e4, c.ddt);
        lavoro->oiEmailTuttiSost = c.tuttiSost;
        lavoro->oiQualeEmail = c.quale;
        opz.ScriviOpz(QStringLiteral("EmailToTemp"), QString::fromLatin1(c.temporaneo));
        EXPECT_EQ(Avvia(), QStringList{});
        EXPECT_EQ(Opz("EmailTo"), QString::fromLatin1(c.atteso));
    }
}

TEST_P(EmailRicevuta, SubjectBodyNameAndLog)
{
    Indirizzi("uno@x.it", "", "", "", 0);
    lavoro->osEmailOggettoBase = QStringLiteral("Vendulino §DataDoc§ per §cliente§");
    lavoro->osEmailTestoBase = QStringLiteral("§PIva§/§CodFisc§/§PersRif§/§D.PersRiferimento§ da §D.Localita§: §Articoli.Descrizione§ "
                                              "§VenduliniDett.RigDet§");
    Esegui(QStringLiteral("UPDATE PianoConti SET PersRiferimento = 'Sig. §D.Localita§' WHERE Conto = '002'"));
    EXPECT_EQ(Avvia(), QStringList{});
    EXPECT_EQ(Opz("EmailTo"), QStringLiteral("uno@x.it"));
    EXPECT_EQ(Opz("EmailOggetto"), QStringLiteral("Vendulino 05/03/2024 per Rossi/Verdi: \"A*B\""));
    // The fixed placeholders go first, the walk over what they left; a value the walk puts in
    // is not searched again.
    EXPECT_EQ(Opz("EmailTesto"),
              QStringLiteral("01234567890/RSSMRA80A01H501U/Sig. Milano/Sig. §D.Localita§ da Milano: Articolo uno 1"));
    EXPECT_EQ(Opz("EmailToName"), QStringLiteral("Spett. Rossi/Verdi: \"A*B\""));
    EXPECT_EQ(Opz("EmailLogTestoOgg"), QStringLiteral("Vendulino del 05/03/2024"));
    EXPECT_EQ(Opz("EmailLogTestoName"), QStringLiteral("Rossi/Verdi: \"A*B\""));
    EXPECT_TRUE(opz.OpzAttiva(QStringLiteral("EmailInvia")));
}

TEST_P(EmailRicevuta, NotAskedNothingPrepared)
{
    lavoro->obEmailInvia = false;
    opz.ScriviOpz(QStringLiteral("EmailInvia"), false);
    opz.ScriviOpz(QStringLiteral("EmailTo"), QStringLiteral("prima@x.it"));
    EXPECT_EQ(Avvia(), QStringList{});
    EXPECT_EQ(Opz("EmailTo"), QStringLiteral("prima@x.it"));
    EXPECT_EQ(opz.TipoOpz(QStringLiteral("EmailOggetto")), 0);
}

TEST_P(EmailRicevuta, AFailureLeavesNoRecipientAndTheNextPrintSendsAgain)
{
    struct Caso {
        const char *nome;
        std::function<void()> prepara;
        const char *messaggio;
    } casi[] = {
        {"a name that is no column", [this] { lavoro->osEmailTestoBase = QStringLiteral("§Nessuna§"); }, "Nessuna"},
        {"missing settings", [this] { Par("EmailServerSMTP", QString()); }, "Mancano dati necessari"},
        // The customer printed blank has no record to take an address from.
        {"no customer record", [this] { lavoro->osClie.clear(); }, ""},
        {"the box unticked while the options still send", [this] { lavoro->obEmailInvia = false; }, nullptr},
        // The general prints' placeholders are no column of a receipt.
        {"a placeholder of the general prints", [this] { lavoro->osEmailOggettoBase = QStringLiteral("§Ora§"); }, "Ora"},
    };
    Indirizzi("uno@x.it", "", "", "", 0);
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // An earlier receipt's recipient.
        opz.ScriviOpz(QStringLiteral("EmailTo"), QStringLiteral("prima@x.it"));
        c.prepara();
        const QStringList messaggi = Avvia();
        if (c.messaggio) {
            ASSERT_EQ(messaggi.size(), 1);
            EXPECT_TRUE(messaggi[0].contains(QString::fromUtf8(c.messaggio))) << messaggi[0].toStdString();
            EXPECT_FALSE(messaggi[0].contains(Segreto));
        } else {
            EXPECT_EQ(messaggi, QStringList{});
        }
        EXPECT_EQ(Opz("EmailTo"), QString());
        // Held back for this print alone.
        EXPECT_TRUE(opz.OpzAttiva(QStringLiteral("EmailInvia")));
        EXPECT_TRUE(lavoro->obStampaCompleta());
        lavoro->osEmailOggettoBase.clear();
        lavoro->osEmailTestoBase.clear();
        lavoro->osClie = QStringLiteral("0102002");
        lavoro->obEmailInvia = true;
        Par("EmailServerSMTP", QStringLiteral("127.0.0.1"));
    }
    // And the next print is prepared whole.
    EXPECT_EQ(Avvia(), QStringList{});
    EXPECT_EQ(Opz("EmailTo"), QStringLiteral("uno@x.it"));
}

// A customer with no address, the general recipient set (so the send is attempted): the box
// says in a sentence that the customer has none and where to give one, names no address and
// none of the settings' internal names; nothing is sent.
TEST_P(EmailRicevuta, ACustomerWithoutAnAddressIsToldWhereToGiveOne)
{
    Indirizzi("", "", "", "", 0);
    opz.ScriviOpz(QStringLiteral("EmailToTemp"), QString());
    const qsizetype inviati = server->Messaggi().size();
    const QStringList messaggi = Avvia();
    ASSERT_EQ(messaggi.size(), 1) << messaggi.join(u'|').toStdString();
    EXPECT_EQ(messaggi[0], QStringLiteral("Email non inviata\nIl cliente Rossi/Verdi: \"A*B\" non ha un indirizzo email: "
                                          "il vendulino non è stato inviato.\nIndicare l'indirizzo nella scheda del "
                                          "cliente, oppure scriverlo in \"Indir. temporaneo\" (Seleziona Destinazione "
                                          "Stampa, Par ini Pdf/Email) prima di stampare."));
    for (const char *interno : {"Login", "pwd compilata", "SMTP:", "Emailto", "Mancano dati"})
        EXPECT_FALSE(messaggi[0].contains(QString::fromLatin1(interno))) << interno;
    EXPECT_EQ(server->Messaggi().size(), inviati);
}

// Only a complete print goes out: a template the engine finds faulty, on loading or while
// printing, shows its errors once and leaves neither a PDF under the receipt's name nor an
// e-mail; the job reports the print incomplete.
TEST_P(EmailRicevuta, ATemplateWithErrorsSendsNothing)
{
    const QString buono = QStringLiteral("[testata 0 1]\ntesto x=0 y=0 : TESTA\n");
    const struct {
        const char *nome;
        QString modello;
        const char *errore; // nullptr: a complete print
    } casi[] = {
        {"a sound template", buono, nullptr},
        {"broken lines", QStringLiteral("stile ???\nqualcosa di rotto\n") + buono, "riga 1"},
        {"a name the receipt does not know", buono + QStringLiteral("campo x=10 y=0 l=10 : NessunCampo\n"), "NessunCampo"},
    };
    Indirizzi("uno@x.it", "", "", "", 0);
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        for (const QString &f : QDir(cartella.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files))
            QFile::remove(cartella.filePath(f));
        Modello(c.modello);
        const qsizetype inviati = server->Messaggi().size();
        const QStringList messaggi = Avvia();
        const QStringList pdf = QDir(cartella.path()).entryList({QStringLiteral("*")}, QDir::Files | QDir::Hidden);
        EXPECT_EQ(giStaAtt, 0);
        if (!c.errore) {
            EXPECT_EQ(messaggi, QStringList{});
            EXPECT_EQ(pdf.filter(QStringLiteral(".pdf")), QStringList{QStringLiteral("Vend202403051407.pdf")});
            EXPECT_EQ(server->Messaggi().size(), inviati + 1);
            EXPECT_TRUE(lavoro->obStampaCompleta());
            continue;
        }
        ASSERT_EQ(messaggi.size(), 1) << messaggi.join(u'|').toStdString();
        EXPECT_TRUE(messaggi[0].contains(QString::fromUtf8(c.errore))) << messaggi[0].toStdString();
        EXPECT_EQ(pdf.filter(QStringLiteral(".pdf"), Qt::CaseInsensitive), QStringList{}); // nor a temporary one
        EXPECT_EQ(server->Messaggi().size(), inviati);
        EXPECT_FALSE(lavoro->obStampaCompleta());
        // The next sound print goes out as usual.
        EXPECT_TRUE(opz.OpzAttiva(QStringLiteral("EmailInvia")));
    }
}

// The passwords the menu keeps apart never reach a print model: a model naming the SMTP and
// the database passwords prints them empty, on the PDF and in the message mailed, while the
// mail code still logs in with the SMTP one and the model reads every other menu parameter.
TEST_P(EmailRicevuta, AModelNamingThePasswordsPrintsNone)
{
    const QString segretoDb = QStringLiteral("Db-Segr3ta!");
    Par("PwdDbQore", segretoDb);
    Par("SqlPwd", segretoDb);
    Modello(QStringLiteral("[testata 0 1]\ntesto x=0 y=0 : TESTA\n"
                           "campo x=0 y=2 l=100 : = \"SMTP=\" & M.EmailPwd & \" DB=\" & M.PwdDbQore & \" SQL=\" & M.SqlPwd\n"
                           "campo x=0 y=4 l=100 : = \"LOGIN=\" & M.EmailLogin\n"));
    Indirizzi("uno@x.it", "", "", "", 0);
    const QStringList messaggi = Avvia();
    EXPECT_EQ(messaggi, QStringList{});
    ASSERT_TRUE(lavoro->obStampaCompleta());
    ASSERT_EQ(server->Messaggi().size(), 1);
    EXPECT_EQ(server->Messaggi().first().password, Segreto);

    const QStringList pdf = QDir(cartella.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(pdf.size(), 1);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), cartella.filePath(pdf.first()), QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString testo = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    EXPECT_TRUE(testo.contains(QStringLiteral("LOGIN=cassa@negozio.it"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("SMTP= DB= SQL="))) << testo.toStdString();
    for (const QString &segreto : {Segreto, segretoDb}) {
        EXPECT_FALSE(testo.contains(segreto)) << testo.toStdString();
        EXPECT_FALSE(server->Messaggi().first().dati.contains(segreto.toUtf8()));
    }
}

// The walk over the names between two "§": each pair of the original text replaced, values
// never searched again, a lone "§" left as written.
TEST(EmailSostituisciCampi, SeededWalkAgainstItsModel)
{
    QRandomGenerator caso(20241205);
    const QString alfabeto = QStringLiteral("§§§ab.D é\n");
    for (int giro = 0; giro < 3000; ++giro) {
        QString testo;
        const int n = static_cast<int>(caso.bounded(40));
        for (int i = 0; i < n; ++i)
            testo += alfabeto[static_cast<qsizetype>(caso.bounded(alfabeto.size()))];
        QStringList chiesti;
        const auto valore = [&](const QString &nome) {
            chiesti << nome;
            // Values full of the sign itself.
            return nome.size() % 2 ? QStringLiteral("§") + nome + QStringLiteral("§§") : nome.toUpper();
        };
        const QString risultato = StVendul::SostituisciCampi(testo, valore);

        const QStringList pezzi = testo.split(u'§');
        QString atteso = pezzi[0];
        QStringList nomi;
        for (qsizetype i = 1; i < pezzi.size(); i += 2) {
            if (i + 1 < pezzi.size()) {
                nomi << pezzi[i];
                atteso += (pezzi[i].size() % 2 ? QStringLiteral("§") + pezzi[i] + QStringLiteral("§§") : pezzi[i].toUpper()) +
                          pezzi[i + 1];
            } else {
                atteso += u'§' + pezzi[i];
            }
        }
        ASSERT_EQ(risultato, atteso) << testo.toStdString();
        ASSERT_EQ(chiesti, nomi) << testo.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Basi, EmailRicevuta, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace
