// The saved options of a print read into its options object: the print's own section, the
// shared section "Opzioni Stampa", both ini files, the keys excluded from the fallback, the
// value forms, the PDF printer and e-mail flags, the session names of printers and the
// messages of the default printer.
#include "AmbienteImpostazione.h"
#include "common/FunVarie.h"
#include "platform/stampa/OpzSta.h"
#include "platform/stampa/Stampa.h"
#include "print/setup/QorendaUtilStampe.h"
#include "startup/Modali.h"
#include "support/MenuDiProva.h"

#include <QDir>
#include <QObject>
#include <QTemporaryDir>

namespace {

using namespace QorendaUtilStampe;
using AmbienteImpostazione::Cups;

// Sets up what the reading draws on besides the ini files: a running test menu with its
// parameters, the globals that make up the key, and a window carrying the rest of that key.
// Without a usable CUPS the tests are skipped.
class OpzioniStampa : public testing::Test {
protected:
    void SetUp() override
    {
        // A print on paper needs a default printer, or the reading says there is none.
        if (!Cups().Disponibile())
            GTEST_SKIP() << Cups().Errore().toStdString();
        ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
        ASSERT_TRUE(menu.CreaDbMenu({{"VEN", "NUOVO 2", "Vendulino", ""}}));
        client = menu.NuovoClient();
        // The global is a plain pointer to an object that the fixture owns, so it is valid just as
        // long as client is.
        goMenuClient = client.get();
        gsChiavePrg = QStringLiteral("VEN");
        // The section name is put together from the program key and this window property: VEN and
        // NUOVO 2 give VENNUOVO 2, the section written in the test ini files.
        finestra.setProperty("osKeySec", QStringLiteral("NUOVO 2"));
        gdRisVidStaVid = 0;
        AmbienteImpostazione::StatoIniziale();
    }
    // GoogleTest runs this even after SetUp has skipped or failed, so each step must also work
    // when the menu was never started. The global pointer is cleared first, while the client it
    // points to still exists.
    void TearDown() override
    {
        Modali::Dimentica();
        goMenuClient = nullptr;
        gsChiavePrg.clear();
        gdRisVidStaVid = 0;
        AmbienteImpostazione::StatoIniziale();
        qunsetenv("VENDULINI_TS_CLIENTE");
        qunsetenv("VENDULINI_TS_SESSIONE");
    }
    void par(const QString &nome, const QString &valore) { client->ScriviPar(nome, QString(), valore); }
    // An empty key is passed on, so IniOpzSta has to build it from the globals, the window and the
    // suffix. The other arguments default to empty: nothing excluded and no choice about the PDF
    // from the caller.
    void leggi(OpzSta &opz, const QString &escluse = QString(), const QString &pdf = QString(),
               const QString &suffisso = QString())
    {
        IniOpzSta(opz, &finestra, QString(), suffisso, escluse, pdf);
    }

    // Members are destroyed in reverse order, so with menu declared first the client goes away
    // before the menu it talks to.
    MenuDiProva menu{QStringLiteral("[Menu]\nId=MENU\nUtente=mario\nTerminale=CASSA2\n[Parametri]\nDitta.Moneta=Euro\n")};
    std::unique_ptr<MenuClient> client;
    QObject finestra;
};

TEST_F(OpzioniStampa, ChiaveEFallbackTraLeSezioniEIFile)
{
    struct Caso {
        const char *nome;
        QByteArray principale, secondo;
        const char *escluse;
        const char *stampante, *porta;
        int destinazione;
    };
    // The print's own section wins even from the second file: StaVid=1 there beats the StaVid=2
    // that the first file has in Opzioni Stampa. An empty value counts as missing and falls back.
    // A key in the excluded list, matched whatever its case, does not fall back and keeps what the
    // object held, whereas a printer or port found nowhere is emptied.
    const Caso casi[] = {
        {"sezione della stampa", "[VENNUOVO 2]\nNomeStampante= Laser \nStaVid=1\n[Opzioni Stampa]\nNomeStampante=Altra\n",
         "", "", "Laser", "", 1},
        {"valore vuoto: Opzioni Stampa", "[VENNUOVO 2]\nNomeStampante=\n[Opzioni Stampa]\nNomeStampante=Altra\nStaVid=2\n",
         "", "", "Altra", "", 2},
        {"esclusa: resta la precedente", "[VENNUOVO 2]\nNomeStampante=\n[Opzioni Stampa]\nNomeStampante=Altra\nStaVid=2\n",
         "", ",nomestampante,StaVid", "Precedente", "", 3},
        {"dal secondo file", "", "[VENNUOVO 2]\nNomePorta=LPT1:\n[Opzioni Stampa]\nStaVid=1\n", "", "", "LPT1:", 1},
        {"primo file prima del secondo", "[Opzioni Stampa]\nStaVid=2\n", "[VENNUOVO 2]\nStaVid=1\n", "", "", "", 1},
        {"nessuna: stampante e porta vuote, destinazione tenuta", "", "", "", "", "", 3},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        AmbienteImpostazione::IniDiProva ini(c.principale, c.secondo);
        OpzSta opz;
        // The earlier values appear in none of the ini texts, so each result shows whether a field
        // was read, emptied or kept.
        opz.NomeStampanteSet(QStringLiteral("Precedente"));
        opz.NomePortaSet(QStringLiteral("COM1:"));
        opz.DestinazioneSet(3);
        leggi(opz, QString::fromLatin1(c.escluse));
        EXPECT_EQ(opz.Chiave(), QStringLiteral("VENNUOVO 2"));
        EXPECT_EQ(opz.NomeStampante(), QString::fromLatin1(c.stampante));
        EXPECT_EQ(opz.NomePorta(), QString::fromLatin1(c.porta));
        EXPECT_EQ(opz.Destinazione(), c.destinazione);
    }
}

TEST_F(OpzioniStampa, FormeDeiValori)
{
    struct Caso {
        QByteArray ini;
        // Each case brings its own check, since the cases look at different fields and types.
        std::function<void(const OpzSta &)> verifica;
    };
    // The two helpers put the same kind of line in the print's section or in the shared one, so
    // the value forms are tried through both ways of reading.
    const auto sez = [](const char *righe) { return QByteArray("[VENNUOVO 2]\n") + righe; };
    const auto comune = [](const char *righe) { return QByteArray("[Opzioni Stampa]\n") + righe; };
    const Caso casi[] = {
        {sez("FisStampante=S\n"), [](const OpzSta &o) { EXPECT_TRUE(o.FisStampante()); }},
        {comune("FisStampante=s\n"), [](const OpzSta &o) { EXPECT_TRUE(o.FisStampante()); }},
        {sez("FisStampante=1\n"), [](const OpzSta &o) { EXPECT_TRUE(o.FisStampante()); }},
        {sez("FisStampante=X\n"), [](const OpzSta &o) { EXPECT_FALSE(o.FisStampante()); }},
        {comune("FisStampante=0\n"), [](const OpzSta &o) { EXPECT_FALSE(o.FisStampante()); }},
        {sez("SepCampi=59\nDelimStr=34\n"),
         [](const OpzSta &o) {
             // A number is taken as a character code: 59 is the semicolon and 34 the double quote.
             // Text that is not a number, such as the single quote, is used as it stands, and -1
             // means no delimiter at all.
             EXPECT_EQ(o.SepCampi(), QStringLiteral(";"));
             EXPECT_EQ(o.DelimStr(), QStringLiteral("\""));
         }},
        {sez("DelimStr='\n"), [](const OpzSta &o) { EXPECT_EQ(o.DelimStr(), QStringLiteral("'")); }},
        {comune("DelimStr=-1\n"), [](const OpzSta &o) { EXPECT_EQ(o.DelimStr(), QString()); }},
        {sez("Fatt=1,5\nMemVid=1\nForzaVert=1\nFileForm=1\nFileName= out.txt \n"),
         [](const OpzSta &o) {
             // The decimal sign in the ini is a comma, so 1,5 must come out as 1.5 and not be cut
             // at 1.
             EXPECT_FLOAT_EQ(o.Fatt(), 1.5f);
             EXPECT_EQ(o.MemVid(), 1);
             EXPECT_EQ(o.ForzaVert(), 1);
             EXPECT_EQ(o.FileForm(), 1);
             EXPECT_EQ(o.FileName(), QStringLiteral("out.txt"));
         }},
        {comune("FisMrAlt=2\nFisMrBas=3\nFisColonne=80\nFisRighe=66\nFisCodIniComp= 27,64 \nFisUtilComp=1\n"),
         [](const OpzSta &o) {
             EXPECT_EQ(o.FisMrAlt(), 2);
             EXPECT_EQ(o.FisMrBas(), 3);
             EXPECT_EQ(o.FisColonne(), 80);
             EXPECT_EQ(o.FisRighe(), 66);
             // Here the comma is part of the text: the outer spaces are trimmed but 27,64 is not
             // read as a number.
             EXPECT_EQ(o.FisCodIniComp(), QStringLiteral("27,64"));
             EXPECT_TRUE(o.FisUtilComp());
         }},
        {sez("Cassetto=2\nTipoCarta=3\nNumNoForm=1\nRadSepCampo=0\n"),
         [](const OpzSta &o) {
             // The ini key and the option have different names: Cassetto is stored as NumCassetto,
             // and TipoCarta as NumTipoCarta.
             EXPECT_EQ(o.LeggiOpz(QStringLiteral("NumCassetto")).toInt(), 2);
             EXPECT_EQ(o.LeggiOpz(QStringLiteral("NumTipoCarta")).toInt(), 3);
             EXPECT_TRUE(o.NumNoForm());
             EXPECT_FALSE(o.RadSepCampo());
         }},
    };
    for (size_t i = 0; i < std::size(casi); ++i) {
        SCOPED_TRACE(casi[i].ini.toStdString());
        // Each case gets its own ini and its own options, because keys that are absent keep the
        // object's value and would otherwise let one case affect the next.
        AmbienteImpostazione::IniDiProva ini(casi[i].ini);
        OpzSta opz;
        leggi(opz);
        casi[i].verifica(opz);
    }
}

// The starting folder of the file dialogs: the data folder (the main ini's) when the ini files
// name none, a relative one inside it, an absolute one as it stands; never the program's working
// folder.
TEST_F(OpzioniStampa, CartellaDeiDialoghiNellaCartellaDeiDati)
{
    QTemporaryDir altrove;
    struct Caso {
        const char *nome;
        QByteArray ini;
        QString attesa; // under the ini's folder; absolute as it stands
    };
    // A PathDefault of blanks counts as none. The .. in esporta/../file is worked out, so the
    // result is file directly under the data folder.
    const Caso casi[] = {
        {"nessuna", "[VENNUOVO 2]\nStaVid=0\n", QString()},
        {"vuota", "[Opzioni Stampa]\nPathDefault= \n", QString()},
        {"relativa, in Opzioni Stampa", "[Opzioni Stampa]\nPathDefault= esporta \n", QStringLiteral("esporta")},
        {"relativa, della stampa", "[VENNUOVO 2]\nPathDefault=esporta/../file\n", QStringLiteral("file")},
        {"assoluta", "[VENNUOVO 2]\nPathDefault=" + altrove.path().toUtf8() + "\n", altrove.path()},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        AmbienteImpostazione::IniDiProva ini(c.ini);
        OpzSta opz;
        leggi(opz);
        // The folder of the test ini is known only once the ini exists, so the cases hold just the
        // part below it and the full path is built here. cleanPath gives the joined path one
        // normal spelling, also when that part is empty.
        EXPECT_EQ(opz.PathDefault(), QDir::isAbsolutePath(c.attesa) ? c.attesa
                                                                    : QDir::cleanPath(QDir(ini.Cartella()).absoluteFilePath(c.attesa)));
    }
}

TEST_F(OpzioniStampa, ValoriCorrentiComePredefiniti)
{
    // Keys absent from both sections: each option keeps its value (a flag, a Single and a
    // separator read back from the text they are offered as).
    AmbienteImpostazione::IniDiProva ini("[VENNUOVO 2]\nStaVid=0\n");
    // The values differ from those a new object would be expected to hold, so that keeping them
    // can be seen. Printer and port are left out because, as the fallback test shows, they are
    // emptied when their keys are missing.
    OpzSta opz;
    opz.FisStampanteSet(true);
    opz.FattSet(1.25f);
    opz.SepCampiSet(QStringLiteral(";"));
    opz.DelimStrSet(QStringLiteral("'"));
    opz.NumNoFormSet(true);
    opz.ScriviOpz(QStringLiteral("NumCassetto"), 2, 3);
    opz.FisColonneSet(40);
    leggi(opz);
    EXPECT_TRUE(opz.FisStampante());
    EXPECT_FLOAT_EQ(opz.Fatt(), 1.25f);
    EXPECT_EQ(opz.SepCampi(), QStringLiteral(";"));
    EXPECT_EQ(opz.DelimStr(), QStringLiteral("'"));
    EXPECT_TRUE(opz.NumNoForm());
    EXPECT_EQ(opz.LeggiOpz(QStringLiteral("NumCassetto")).toInt(), 3);
    EXPECT_EQ(opz.FisColonne(), 40);
}

TEST_F(OpzioniStampa, PdfAutomaticoEStampanteDelPdf)
{
    struct Caso {
        const char *scelta, *creator, *pdf995, *iniEmail;
        bool pdf;
        const char *stampante;
        bool email;
    };
    // With both parameters at S, PDFCreator is chosen before PDF995; with neither, the automatic
    // PDF stays off even though it was asked for. The answers count in either case, and 1 counts
    // as yes. InviaEmail is looked at only when the PDF is on, so the third case ends with e-mail
    // off despite its S.
    const Caso casi[] = {
        {"S", "N", "s", "S", true, "PDF995", true},
        {"S", "S", "S", "N", true, "PDFCreator", false},
        {"S", "N", "N", "S", false, "Laser", false}, // off, and InviaEmail not read
        {"N", "S", "S", "S", false, "Laser", false},
        {"1", "S", "N", "0", true, "PDFCreator", false},
        {"", "S", "N", "", false, "Laser", false},   // the options' own choice (off)
    };
    AmbienteImpostazione::IniDiProva ini;
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.scelta) + c.creator + c.pdf995 + c.iniEmail);
        // The ini always names Laser, so the printer in the result tells whether the PDF printer
        // took its place.
        ini.Scrivi(QByteArray("[VENNUOVO 2]\nNomeStampante=Laser\nInviaEmail=") + c.iniEmail + "\n");
        par(QStringLiteral("UsaPdfCreator"), QString::fromLatin1(c.creator));
        par(QStringLiteral("UsaPdf995"), QString::fromLatin1(c.pdf995));
        OpzSta opz;
        leggi(opz, QString(), QString::fromLatin1(c.scelta));
        EXPECT_EQ(opz.OpzAttiva(QStringLiteral("PdfAutomAbil")), c.pdf);
        EXPECT_EQ(opz.NomeStampante(), QString::fromLatin1(c.stampante));
        EXPECT_EQ(opz.OpzAttiva(QStringLiteral("EmailInvia")), c.email);
    }
    // The saved choice beats the caller's; e-mail keeps its value when the PDF is off.
    ini.Scrivi("[Opzioni Stampa]\nPdfNomeAutom=N\nInviaEmail=N\n");
    OpzSta opz;
    opz.ScriviOpz(QStringLiteral("EmailInvia"), 12, true);
    // The last case left UsaPdfCreator at S, so a PDF printer is still on offer here: the PDF is
    // off because of the saved N, which beats the caller's S. The InviaEmail=N beside it is not
    // applied, and the flag set above stays true.
    leggi(opz, QString(), QStringLiteral("S"));
    EXPECT_FALSE(opz.OpzAttiva(QStringLiteral("PdfAutomAbil")));
    EXPECT_TRUE(opz.OpzAttiva(QStringLiteral("EmailInvia")));
}

TEST_F(OpzioniStampa, CampiDelModelloPulitiEZoomDelloSchermo)
{
    AmbienteImpostazione::IniDiProva ini("[VENNUOVO 2]\nFatt=1,5\nStaVid=1\n");
    OpzSta opz;
    // Fills the template fields as a reading by IniOpzStaModelli might leave them; the plain
    // reading must clear them all, or the print would still count as one with a template.
    opz.UsaModelliSet(true);
    opz.TipoSet(QStringLiteral("L"));
    opz.ModelloSet(QStringLiteral("A4"));
    opz.DesModelloSet(QStringLiteral("Modello"));
    gdRisVidStaVid = 2;
    leggi(opz);
    EXPECT_FALSE(opz.UsaModelli());
    EXPECT_EQ(opz.Tipo() + opz.Modello() + opz.DesModello(), QString());
    // The preview zoom multiplies the saved factor: 1.5 times 2 is 3.
    EXPECT_FLOAT_EQ(opz.Fatt(), 3.0f);
    gdRisVidStaVid = -1;
    leggi(opz);
    // A zoom of -1 is ignored. The factor is read from the ini again, so the 3 of the first
    // reading is not carried into the second.
    EXPECT_FLOAT_EQ(opz.Fatt(), 1.5f);
}

TEST_F(OpzioniStampa, DueSuffissiDueSezioni)
{
    AmbienteImpostazione::IniDiProva ini("[VENNUOVO 2A]\nNomeStampante=Prima\nFisColonne=40\n"
                                         "[VENNUOVO 2B]\nNomePorta=LPT2:\n");
    // One object serves both readings on purpose, to show which fields the second one resets and
    // which it leaves.
    OpzSta opz;
    leggi(opz, QString(), QString(), QStringLiteral("A"));
    EXPECT_EQ(opz.Chiave(), QStringLiteral("VENNUOVO 2A"));
    EXPECT_EQ(opz.NomeStampante(), QStringLiteral("Prima"));
    leggi(opz, QString(), QString(), QStringLiteral("B"));
    EXPECT_EQ(opz.Chiave(), QStringLiteral("VENNUOVO 2B"));
    // Section B has no printer, so the Prima read from A is emptied, unlike FisColonne below,
    // which keeps its 40.
    EXPECT_EQ(opz.NomeStampante(), QString());
    EXPECT_EQ(opz.NomePorta(), QStringLiteral("LPT2:"));
    EXPECT_EQ(opz.FisColonne(), 40); // what the first reading left
    // A key given is the key.
    IniOpzSta(opz, &finestra, QStringLiteral("ALTRA"), QStringLiteral("X"), QString(), QString());
    // The suffix X is not added to a key given by the caller; it would otherwise read ALTRAX.
    EXPECT_EQ(opz.Chiave(), QStringLiteral("ALTRA"));
}

TEST_F(OpzioniStampa, StampantiDellaSessione)
{
    qputenv("VENDULINI_TS_CLIENTE", "10.0.0.5");
    qputenv("VENDULINI_TS_SESSIONE", "5");
    // The session text comes from a menu parameter, and the reading copies it to
    // gsTermSessAggNome, where %§ gives way to the number from the environment.
    par(QStringLiteral("Personal.Stampanti.§TermSessAggNome"), QStringLiteral(" (sessione %§)"));
    AmbienteImpostazione::IniDiProva ini("[VENNUOVO 2]\nNomeStampante=Laser (sessione %§)\nStaVid=1\n");
    OpzSta opz;
    leggi(opz);
    EXPECT_EQ(glIdSessione, 5);
    EXPECT_EQ(gsTermSessAggNome, QStringLiteral(" (sessione %§)"));
    EXPECT_EQ(opz.NomeStampante(), QStringLiteral("Laser (sessione 5)"));

    // Session 1: the stored name as it is.
    qputenv("VENDULINI_TS_SESSIONE", "1");
    // The variable is read again at each call, so the new session number counts without building
    // anything anew. For session 1 the %§ is not replaced.
    leggi(opz);
    EXPECT_EQ(opz.NomeStampante(), QStringLiteral("Laser (sessione %§)"));

    // A print on paper whose printer is another session's: said, kept.
    qputenv("VENDULINI_TS_SESSIONE", "3");
    // StaVid goes from 1 to 0 because the warning about another session's printer belongs to
    // prints on paper; the readings above went to destination 1 and raised none.
    ini.Scrivi("[VENNUOVO 2]\nNomeStampante=Laser (sessione 7)\nStaVid=0\n");
    QString visto;
    Modali::Rispondi(QStringLiteral("OK"), &visto);
    leggi(opz);
    EXPECT_EQ(visto, QStringLiteral("Stampante di default di altra sessione (Laser (sessione 7))\r\n"
                                    "Andare in selezione stampanti per scegliere quella del computer in uso"));
    EXPECT_EQ(opz.NomeStampante(), QStringLiteral("Laser (sessione 7)"));
}

TEST_F(OpzioniStampa, SenzaMenuIParametriNonSiLeggono)
{
    AmbienteImpostazione::IniDiProva ini("[VENNUOVO 2]\nNomeStampante=Laser\nFatt=2\n");
    OpzSta opz;
    opz.ChiaveSet(QStringLiteral("PRIMA"));
    opz.FattSet(1.5f);
    gdRisVidStaVid = 2;
    // With no menu client the parameters cannot be read, and the reading gives up before it
    // reaches the ini: Laser and Fatt=2 are not taken.
    goMenuClient = nullptr;
    QString visto;
    // The dialog is modal, so its title and text must be taken while it is open and OK pressed
    // from inside this function, or the reading would not return.
    Modali::AllaProssima([&visto](QWidget *m) {
        visto = m->windowTitle() + QStringLiteral("|") + Modali::Testo(m);
        Modali::Premi(m, QStringLiteral("OK"));
    });
    leggi(opz);
    EXPECT_EQ(visto, QStringLiteral("Errore file ini|(IniOpzSta) Problemi nei parametri \r\n"
                                    "nel file di inizializzazione. \r\nUso i valori di default"));
    EXPECT_EQ(opz.Chiave(), QStringLiteral("PRIMA"));
    EXPECT_EQ(opz.NomeStampante(), QString());
    // The earlier 1.5 times the zoom of 2 gives 3; had the ini's Fatt=2 been read, the result
    // would be 4.
    EXPECT_FLOAT_EQ(opz.Fatt(), 3.0f); // only the preview's zoom
}

TEST_F(OpzioniStampa, PredefinitaMancanteCancellaLaStampanteSalvata)
{
    if (!Cups().Disponibile())
        GTEST_SKIP() << Cups().Errore().toStdString();
    AmbienteImpostazione::IniDiProva ini("[VENNUOVO 2]\nNomeStampante=Aghi\nStaVid=1\n");
    OpzSta opz;
    leggi(opz);
    // Makes Aghi the current printer before the default is lost, so the last check can show that
    // the reading leaves the current printer alone.
    ASSERT_TRUE(ImpostaStampante(&opz, 0));
    ASSERT_EQ(gbStampanteCambiata, 1);
    // The default queue goes away while the program runs.
    ASSERT_FALSE(Cups().AggiungiCoda(QStringLiteral("Sparisce")).isEmpty());
    ASSERT_TRUE(Cups().Predefinita(QStringLiteral("Sparisce")));
    // Deleting the queue while it is the default leaves CUPS without the default printer it was
    // told to use, which is the state under test.
    Cups().Comando(QStringLiteral("lpadmin"), {QStringLiteral("-x"), QStringLiteral("Sparisce")});
    QStringList visti;
    Modali::InSequenza({Modali::Premendo(QStringLiteral("&Ok"))}, &visti);
    leggi(opz);
    // The default goes back to Ufficio before the first check that could end the test, so a
    // failure here does not leave later tests without a default printer.
    Cups().Predefinita(QStringLiteral("Ufficio"));
    ASSERT_EQ(visti.size(), 1);
    EXPECT_TRUE(visti[0].startsWith(QStringLiteral("Nella lista delle stampanti non è disponibile la stampante "
                                                   "predefinita")));
    QString v;
    // Asks the ini and not the object: the saved Aghi must be gone from the file too, or the next
    // reading would bring it back.
    EXPECT_EQ(FunVarie::LeggiIni(QStringLiteral("VENNUOVO 2"), QStringLiteral("NomeStampante"), QString(), v),
              QStringLiteral("0"));
    EXPECT_EQ(opz.NomeStampante(), QString());
    EXPECT_EQ(Stampanti::Corrente().DeviceName(), QStringLiteral("Aghi")); // the current printer stays
}

} // namespace

namespace {

// The tray saved for a print reaches the queue as its input slot (counted from 1).
TEST_F(OpzioniStampa, CassettoSalvatoSullaCoda)
{
    if (!Cups().Disponibile())
        GTEST_SKIP() << Cups().Errore().toStdString();
    AmbienteImpostazione::IniDiProva ini("[VENNUOVO 2]\nNomeStampante=Magazzino\nStaVid=0\nCassetto=2\n");
    OpzSta opz;
    leggi(opz);
    ASSERT_EQ(opz.LeggiOpz(QStringLiteral("NumCassetto")).toInt(), 2);
    // Jobs of earlier tests must be finished before the list is taken; the test counts on its own
    // print being the one difference between the two lists.
    ASSERT_TRUE(Cups().AttendiLavori());
    const QList<int> prima = Cups().Lavori();
    {
        // The inner block ends the life of the Stampa object before the queue is examined. It was
        // given a pointer to opz, which is declared outside and so outlives it.
        Stampa stampa;
        QObject chiamante;
        stampa.OpzioniSet(&opz);
        stampa.ChiamanteSet(&chiamante);
        stampa.Testo(QRectF(20, 20, 80, 6), QStringLiteral("Cassetto"), Stampa::FontPredefinito(), Qt::AlignLeft);
        stampa.Termina();
        ASSERT_EQ(stampa.Errore(), QString());
    }
    ASSERT_TRUE(Cups().AttendiLavori());
    const QList<int> dopo = Cups().Lavori();
    // Exactly one more job means that the last in the list is the one just printed, and its
    // attributes can be trusted to be those of this print.
    ASSERT_EQ(dopo.size(), prima.size() + 1);
    // The saved tray counts from 1 and the list from 0, so Cassetto=2 has to match entry 1 of the
    // printer's trays.
    EXPECT_EQ(Cups().Attributi(dopo.last()).value(QStringLiteral("media-source")).toString(),
              Stampanti::Cassetti(QStringLiteral("Magazzino")).value(1));
}

} // namespace
