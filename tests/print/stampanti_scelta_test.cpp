// Printers of the print set-up against a throwaway CUPS scheduler: the default, the printer a
// print takes (the scheduler's default never changes), the check of a chosen printer, the list
// with ports, the automatic-PDF printer choice, and the names of printers on a terminal server.
#include "AmbienteImpostazione.h"
#include "common/FunVarie.h"
#include "platform/stampa/OpzSta.h"
#include "startup/Modali.h"

#include <QProcessEnvironment>

namespace {

using namespace QorendaUtilStampe;
using AmbienteImpostazione::Cups;

// Drives the printer functions against a real scheduler whose queues are Aghi, Magazzino and
// Ufficio, the last being the default. Choices travel from OpzSta through ImpostaStampante or
// ScegliStampante to Stampanti::Corrente or back into the options, while lpstat shows whether the
// scheduler's default moved. Message boxes need their answer registered through Modali::Rispondi
// before the call that opens them. The session-name tests work on the pattern and session number
// held in globals, or on environment variables, so each of these has to be put back.
class SceltaStampanti : public testing::Test {
protected:
    void SetUp() override
    {
        // Without a scheduler the bodies are skipped, with the scheduler's own error as the
        // reason.
        if (!Cups().Disponibile())
            GTEST_SKIP() << Cups().Errore().toStdString();
        AmbienteImpostazione::StatoIniziale();
    }
    // Runs after a skipped or failed test as well. The session variables are removed here and not
    // in the test that sets them, so an early exit from that test cannot leave them to the next
    // one.
    void TearDown() override
    {
        Modali::Dimentica();
        AmbienteImpostazione::StatoIniziale();
        qunsetenv("VENDULINI_TS_CLIENTE");
        qunsetenv("VENDULINI_TS_SESSIONE");
    }
    // Asks the scheduler through its own command, so the answer does not depend on what the
    // program believes the default to be.
    QString predefinitaCups() const { return Cups().Comando(QStringLiteral("lpstat"), {QStringLiteral("-d")}); }
    // Looks for the exact queue name, letter case included. An unknown queue gives an empty text,
    // which would equal another empty port, so a comparison with it proves something only if the
    // queue exists.
    static QString porta(const QString &coda)
    {
        for (const StampanteInstallata &s : Stampanti::Installate())
            if (s.nome == coda)
                return s.porta;
        return QString();
    }
};

TEST_F(SceltaStampanti, PredefinitaEPorte)
{
    // The "x" values make an output that is left unwritten differ from one that is emptied.
    QString nome = QStringLiteral("x"), mancante = QStringLiteral("x"), p;
    const auto s = StampanteDefault(nome, mancante, p);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->nome, QStringLiteral("Ufficio"));
    EXPECT_EQ(nome, QStringLiteral("Ufficio"));
    EXPECT_EQ(mancante, QString());
    EXPECT_EQ(p, porta(QStringLiteral("Ufficio")));
    // Rules out that the comparison above held only because both ports were empty.
    EXPECT_TRUE(p.startsWith(QStringLiteral("file:")));

    QString driver = QStringLiteral("x");
    // The name is found whatever its letter case: "aghi" reaches the queue Aghi.
    EXPECT_EQ(PortaStampante(QStringLiteral("aghi"), driver), porta(QStringLiteral("Aghi")));
    EXPECT_EQ(driver, QStringLiteral("cups"));
    // An unknown printer empties the driver as well, so "cups" from the previous call does not
    // linger.
    EXPECT_EQ(PortaStampante(QStringLiteral("Sparita"), driver), QString());
    EXPECT_EQ(driver, QString());

    // The port list starts with an old entry. Three ports afterwards show that the lists are
    // replaced, not extended.
    QStringList nomi, porte{QStringLiteral("vecchia")};
    ElencoStampanti(nomi, porte);
    EXPECT_EQ(nomi, (QStringList{QStringLiteral("Aghi"), QStringLiteral("Magazzino"), QStringLiteral("Ufficio")}));
    ASSERT_EQ(porte.size(), 3);
    // Ports and names run in parallel: index 1 is Magazzino in both.
    EXPECT_EQ(porte[1], porta(QStringLiteral("Magazzino")));
}

TEST_F(SceltaStampanti, UnaStampaPrendeLaSuaStampanteSenzaCambiareLaPredefinita)
{
    const QString prima = predefinitaCups();
    // The later comparisons only show that the text has not changed. Finding Ufficio here shows
    // that there was a real default to begin with.
    ASSERT_TRUE(prima.contains(QStringLiteral("Ufficio")));
    OpzSta opz;
    // No printer named: the current one, nothing changes.
    EXPECT_TRUE(ImpostaStampante(&opz, 0));
    EXPECT_EQ(gbStampanteCambiata, 0);
    // No printer is assigned yet: an empty name succeeds without taking the default as an explicit
    // choice.
    EXPECT_FALSE(Stampanti::Corrente().Assegnata());

    opz.NomeStampanteSet(QStringLiteral("aghi"));
    EXPECT_TRUE(ImpostaStampante(&opz, 0));
    EXPECT_EQ(gbStampanteCambiata, 1);
    // The current printer takes the queue's spelling, not the one typed in the options.
    EXPECT_EQ(Stampanti::Corrente().DeviceName(), QStringLiteral("Aghi"));
    EXPECT_EQ(predefinitaCups(), prima);

    // A printer that is not installed: refused, the current printer kept, nothing of the
    // user's default touched; the message only when asked for.
    opz.NomeStampanteSet(QStringLiteral("PDFCreator"));
    // The value is planted so that its disappearance can be seen: the refused choice below leaves
    // StampanteDefOri empty.
    opz.ScriviOpz(QStringLiteral("StampanteDefOri"), 12, QStringLiteral("vecchia"));
    EXPECT_FALSE(ImpostaStampante(&opz, 0));
    // The fallback is the printer accepted earlier, Aghi, and not the scheduler's default Ufficio.
    EXPECT_EQ(Stampanti::Corrente().DeviceName(), QStringLiteral("Aghi"));
    EXPECT_EQ(opz.LeggiOpz(QStringLiteral("StampanteDefOri")).toString(), QString());
    QString visto;
    // The box opens only with a second argument of 1. Its answer has to be ready beforehand, and
    // visto receives the text shown.
    Modali::Rispondi(QStringLiteral("&Ok"), &visto);
    EXPECT_FALSE(ImpostaStampante(&opz, 1));
    EXPECT_EQ(visto, QStringLiteral("Impossibile impostare la stampante predefinita\r\nLa stampa verrà fatta su Aghi\r\n"
                                    "per stampare su PDFCreator uscire dal programma e rientrare"));
    EXPECT_EQ(predefinitaCups(), prima);
    // Refused even though Magazzino is installed: the reason is not the name, since the default is
    // left alone for any of these calls.
    EXPECT_FALSE(ImpostaStampanteDefault(QStringLiteral("Magazzino")));
    ScriviDeviceWindows(QStringLiteral("Magazzino"), QStringLiteral("cups"), porta(QStringLiteral("Magazzino")));
    EXPECT_EQ(predefinitaCups(), prima);
    EXPECT_EQ(Stampanti::Predefinita(), QStringLiteral("Ufficio"));
}

TEST_F(SceltaStampanti, RipristinoDellaPredefinita)
{
    // Three different letters, so that one comparison of the joined text covers all the arguments.
    QString nome = QStringLiteral("n"), mancante = QStringLiteral("m"), p = QStringLiteral("p");
    // Before the program took a printer of its own: nothing, arguments untouched.
    RipristinaStampante(nome, mancante, p);
    EXPECT_EQ(nome + mancante + p, QStringLiteral("nmp"));

    OpzSta opz;
    opz.NomeStampanteSet(QStringLiteral("Magazzino"));
    ASSERT_TRUE(ImpostaStampante(&opz, 0));
    // The same call now has something to restore, because a choice was accepted in between, and
    // fills the name and port with those of the default.
    RipristinaStampante(nome, mancante, p);
    EXPECT_EQ(nome, QStringLiteral("Ufficio"));
    EXPECT_EQ(mancante, QString());
    EXPECT_EQ(p, porta(QStringLiteral("Ufficio")));
    EXPECT_EQ(Stampanti::Corrente().DeviceName(), QStringLiteral("Ufficio"));
    // After the restore Ufficio is explicitly assigned. It is not the unassigned state from which
    // the program started.
    EXPECT_TRUE(Stampanti::Corrente().Assegnata());
}

// CambiaStampanteDefault only answers whether a printer can be used. Neither the current printer
// nor the scheduler's default changes, whatever the answer.
TEST_F(SceltaStampanti, ControlloDiUnaStampanteScelta)
{
    const QString prima = predefinitaCups();
    // An empty name means no particular printer and is accepted.
    EXPECT_TRUE(CambiaStampanteDefault(QString(), 0));
    EXPECT_TRUE(CambiaStampanteDefault(QStringLiteral("MAGAZZINO"), 1));
    // With 0 the refusal is silent, so no answer has been prepared for a box.
    EXPECT_FALSE(CambiaStampanteDefault(QStringLiteral("Sparita"), 0));
    QString visto;
    Modali::Rispondi(QStringLiteral("&Ok"), &visto);
    // The third argument is the printer named in the message as the one that will print. Without
    // it, as below, the message names the default, Ufficio.
    EXPECT_FALSE(CambiaStampanteDefault(QStringLiteral("Sparita"), 1, QStringLiteral("Aghi")));
    EXPECT_EQ(visto, QStringLiteral("Impossibile impostare la stampante predefinita\r\nLa stampa verrà fatta su Aghi\r\n"
                                    "per stampare su Sparita uscire dal programma e rientrare"));
    Modali::Rispondi(QStringLiteral("&Ok"), &visto);
    EXPECT_FALSE(CambiaStampanteDefault(QStringLiteral("Sparita"), 1));
    EXPECT_TRUE(visto.contains(QStringLiteral("verrà fatta su Ufficio\r\n"))) << visto.toStdString();
    EXPECT_EQ(predefinitaCups(), prima);
    EXPECT_FALSE(Stampanti::Corrente().Assegnata());
}

TEST_F(SceltaStampanti, StampanteDelPdfAutomaticoEResa)
{
    // Two sections cover the two outcomes of giving the printer back: VENPROVA has a saved
    // printer, VENALTRA has the key with no value.
    AmbienteImpostazione::IniDiProva ini("[VENPROVA]\nNomeStampante=Magazzino\n[VENALTRA]\nNomeStampante=\n");
    OpzSta opz;
    opz.ChiaveSet(QStringLiteral("VENPROVA"));
    // A tray number belongs to the printer it was chosen for. The 2 written here must be back to 0
    // once another printer is taken.
    opz.ScriviOpz(QStringLiteral("NumCassetto"), 12, 2);
    QString nome = QStringLiteral("aghi");
    // The last argument gives the direction: 0 puts the named printer into the options, 1 takes it
    // out again and returns to the saved one.
    EXPECT_TRUE(ScegliStampante(nome, opz, 0));
    EXPECT_EQ(opz.NomeStampante(), QStringLiteral("Aghi"));
    EXPECT_EQ(opz.NomePorta(), porta(QStringLiteral("Aghi")));
    EXPECT_EQ(opz.LeggiOpz(QStringLiteral("NumCassetto")).toInt(), 0);
    EXPECT_EQ(opz.LeggiOpz(QStringLiteral("NumTipoCarta")).toInt(), 0);
    // A printer that is not installed changes nothing.
    nome = QStringLiteral("PDFCreator");
    EXPECT_FALSE(ScegliStampante(nome, opz, 0));
    EXPECT_EQ(opz.NomeStampante(), QStringLiteral("Aghi"));

    // Giving back while the options hold another printer: nothing.
    nome = QStringLiteral("PDFCreator");
    EXPECT_FALSE(ScegliStampante(nome, opz, 1));
    EXPECT_EQ(opz.NomeStampante(), QStringLiteral("Aghi"));
    // Giving back the PDF printer: the saved printer of the print.
    opz.NomeStampanteSet(QStringLiteral("PDFCreator"));
    // Emptied so that the port checked below can only come from the give-back itself.
    opz.NomePortaSet(QString());
    EXPECT_TRUE(ScegliStampante(nome, opz, 1));
    // The name is also an output: it goes in as PDFCreator and comes back as Magazzino.
    EXPECT_EQ(nome, QStringLiteral("Magazzino"));
    EXPECT_EQ(opz.NomeStampante(), QStringLiteral("Magazzino"));
    EXPECT_EQ(opz.NomePorta(), porta(QStringLiteral("Magazzino")));
    // No saved printer: the default one.
    opz.ChiaveSet(QStringLiteral("VENALTRA"));
    opz.NomeStampanteSet(QStringLiteral("PDFCreator"));
    // Lower case on purpose: the match with the printer held by the options ignores case.
    nome = QStringLiteral("pdfcreator");
    EXPECT_TRUE(ScegliStampante(nome, opz, 1));
    EXPECT_EQ(opz.NomeStampante(), QStringLiteral("Ufficio"));
    EXPECT_EQ(opz.NomePorta(), porta(QStringLiteral("Ufficio")));
}

TEST_F(SceltaStampanti, StampanteMancanteCancellaLaChiave)
{
    AmbienteImpostazione::IniDiProva ini("[VENPROVA]\nNomeStampante=Vecchia\nNomePorta=LPT1:\n");
    QString visto;
    Modali::Rispondi(QStringLiteral("&Ok"), &visto);
    MsgStampanteMancante(QStringLiteral("NomeStampante"), QStringLiteral("Vecchia"), QStringLiteral("VENPROVA"));
    EXPECT_EQ(visto, QStringLiteral("Nella lista delle stampanti non è disponibile la stampante predefinita Vecchia\r\n"
                                    "Uscire dal programma e rientrare per avere impostato la stampante predefinita"));
    QString v;
    // The answer behaves as the length of the value, written as text. "0" is an empty value, where
    // the default "d" would have given 1.
    EXPECT_EQ(FunVarie::LeggiIni(QStringLiteral("VENPROVA"), QStringLiteral("NomeStampante"), QStringLiteral("d"), v),
              QStringLiteral("0"));
    // "LPT1:" has five characters, so the port of the same section is left whole.
    EXPECT_EQ(FunVarie::LeggiIni(QStringLiteral("VENPROVA"), QStringLiteral("NomePorta"), QString(), v),
              QStringLiteral("5"));
}

TEST(ProfiloStampanti, DueCampi)
{
    struct Caso {
        const char *testo, *primo, *secondo;
    };
    // A field counts only when a comma closes it. "winspool,Ne00:" gives the first but not the
    // second, and "winspool" alone gives neither. Text after the second comma is ignored.
    const Caso casi[] = {
        {"winspool,Ne00:,15,45", "winspool", "Ne00:"},
        {"winspool,Ne00:", "winspool", ""},
        {"winspool", "", ""},
        {"", "", ""},
        {",,", "", ""},
        {"cups,file:///tmp/x,", "cups", "file:///tmp/x"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.testo);
        // Filled beforehand, so the empty results show that both outputs are written even when no
        // field is found.
        QString a = QStringLiteral("a"), b = QStringLiteral("b");
        SpezzaProfilo(QString::fromUtf8(c.testo), a, b);
        EXPECT_EQ(a, QString::fromUtf8(c.primo));
        EXPECT_EQ(b, QString::fromUtf8(c.secondo));
    }
}

// The session names: the pattern that the terminal server adds, in a configured session.
TEST(NomiDiSessione, Tabella)
{
    // For each pattern and session number: whether the name belongs to another session, the name
    // with the marker filled in, and the name with the number turned back into the marker.
    struct Caso {
        const char *schema;
        long sessione;
        const char *nome;
        bool altra;
        const char *diSessione, *generico;
    };
    // The marker %§ stands for the session number, compared as a whole: in session 3 a name with
    // 30 is another session's, and so is "13-Laser" for a leading marker. Letter case in the
    // pattern is ignored. Names of other sessions come back unchanged from both conversions. With
    // session 0 or an empty pattern no name is foreign, and with session 1 the marker is not
    // filled in.
    const Caso casi[] = {
        {" (sessione %§)", 3, "Laser (sessione 7)", true, "Laser (sessione 7)", "Laser (sessione 7)"},
        {" (sessione %§)", 3, "Laser (sessione 3)", false, "Laser (sessione 3)", "Laser (sessione %§)"},
        {" (sessione %§)", 3, "Laser (SESSIONE 30)", true, "Laser (SESSIONE 30)", "Laser (SESSIONE 30)"},
        {" (sessione %§)", 3, "Laser", false, "Laser", "Laser"},
        {" (sessione %§)", 3, "Laser (sessione %§)", false, "Laser (sessione 3)", "Laser (sessione %§)"},
        {" (sessione %§)", 5, "Laser (sessione %§)", false, "Laser (sessione 5)", "Laser (sessione %§)"},
        {" (sessione %§)", 1, "Laser (sessione %§)", false, "Laser (sessione %§)", "Laser (sessione %§)"},
        {" (sessione %§)", 0, "Laser (sessione 7)", false, "Laser (sessione 7)", "Laser (sessione 7)"},
        {"", 3, "Laser (sessione 7)", false, "Laser (sessione 7)", "Laser (sessione 7)"},
        {" (sessione %§)", 3, "", false, "", ""},
        // A number at the end of the pattern: session 2 does not claim session 23's printer.
        {" sessione %§", 23, "Laser sessione 23", false, "Laser sessione 23", "Laser sessione %§"},
        {" sessione %§", 23, "Laser sessione 2", true, "Laser sessione 2", "Laser sessione 2"},
        {" sessione %§", 2, "Laser sessione 23", true, "Laser sessione 23", "Laser sessione 23"},
        {"%§-", 3, "13-Laser", true, "13-Laser", "13-Laser"},
        {"%§-", 13, "13-Laser", false, "13-Laser", "%§-Laser"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.schema) + " " + std::to_string(c.sessione) + " " + c.nome);
        // The two name conversions receive only the name and take the pattern and session from
        // these globals, so both must be set before the calls.
        gsTermSessAggNome = QString::fromUtf8(c.schema);
        glIdSessione = c.sessione;
        const QString nome = QString::fromUtf8(c.nome);
        EXPECT_EQ(StampanteAltraSessione(nome, c.sessione), c.altra);
        EXPECT_EQ(NomeStampanteSessione(nome), QString::fromUtf8(c.diSessione));
        EXPECT_EQ(NomeStampanteGenerico(nome), QString::fromUtf8(c.generico));
    }
    // There is no fixture here to restore the globals, and a pattern left behind would filter the
    // lists of later tests in the same process.
    gsTermSessAggNome.clear();
    glIdSessione = 0;
}

TEST_F(SceltaStampanti, ElencoDellaSessione)
{
    // Queues of three sessions beside the plain ones; this process in session 3.
    for (const char *coda : {"Laser-S3", "Laser-S4", "Laser-S23"})
        ASSERT_FALSE(Cups().AggiungiCoda(QString::fromLatin1(coda)).isEmpty()) << Cups().Errore().toStdString();
    qputenv("VENDULINI_TS_CLIENTE", "10.0.0.3");
    qputenv("VENDULINI_TS_SESSIONE", "3");
    gsTermSessAggNome = QStringLiteral("-S%§");
    QStringList nomi, porte;
    ElencoStampanti(nomi, porte);
    // Laser-S4 and Laser-S23 are left out as other sessions' printers. The queues without the
    // pattern stay visible to everyone.
    EXPECT_EQ(nomi, (QStringList{QStringLiteral("Aghi"), QStringLiteral("Laser-S3"), QStringLiteral("Magazzino"),
                                 QStringLiteral("Ufficio")}));
    EXPECT_EQ(porte.size(), nomi.size());
    // The session is read again at each listing, so changing the variable is enough to change the
    // result.
    qputenv("VENDULINI_TS_SESSIONE", "23");
    ElencoStampanti(nomi, porte);
    EXPECT_TRUE(nomi.contains(QStringLiteral("Laser-S23")));
    EXPECT_FALSE(nomi.contains(QStringLiteral("Laser-S3")));
    // The queues live in the scheduler shared by the tests, and PredefinitaEPorte expects exactly
    // three names.
    for (const char *coda : {"Laser-S3", "Laser-S4", "Laser-S23"})
        Cups().Comando(QStringLiteral("lpadmin"), {QStringLiteral("-x"), QString::fromLatin1(coda)});
}

} // namespace
