// The print parameters of a print key: geometry from the two sections with the printer's own
// adjustments, the screen factor of the preview, the printer of the print, the automatic PDF
// name of the suite's pattern, and the warning of unreadable values.
#include "AmbienteImpostazione.h"
#include "platform/stampa/OpzSta.h"
#include "platform/stampa/Stampa.h"
#include "print/setup/NomePdf.h"
#include "print/setup/QorendaUtilStampe.h"
#include "startup/Modali.h"
#include "support/MenuDiProva.h"

#include <QDir>
#include <QFile>

namespace {

using namespace QorendaUtilStampe;
using AmbienteImpostazione::Cups;

// Checks how IniParamStampa turns ini text, the caller's defaults and the options' printer and
// destination into margins, scale and line spacing. A test writes its ini, adjusts opz, calls
// IniParamStampa and reads the result back from stampa, opz or the globals. Those globals outlive
// the fixture, so SetUp puts them back to known values before each test. stampa keeps working with
// opz through a pointer and is declared after it, so it is destroyed first.
class ParametriStampa : public testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns only from SetUp and TearDown still runs, so TearDown has to work with
        // nothing prepared.
        if (!Cups().Disponibile())
            GTEST_SKIP() << Cups().Errore().toStdString();
        AmbienteImpostazione::StatoIniziale();
        gdRisVidStaVid = 0;
        giRigheAlto = giColSinistro = 0;
        gfMargineAlto = gfMargineSinistro = 0;
        mfModMrSinApplicato = mfModMrAltApplicato = 0;
        miModColSinApplicato = miModRigheAltApplicato = 0;
        opz.ChiaveSet(QStringLiteral("VENNUOVO 2"));
        opz.DestinazioneSet(2);
        stampa.OpzioniSet(&opz);
        stampa.MostraAvvisiSet(true);
    }
    void TearDown() override
    {
        Modali::Dimentica();
        NomePdf::OrologioSet(nullptr);
        gdRisVidStaVid = 0;
        // IniParamStampa leaves its print object as StampaCorrente(), and stampa dies with the
        // fixture, so it is released first.
        StampaRilasciata(&stampa);
        AmbienteImpostazione::StatoIniziale();
    }
    // Fixes the order of the expected lists below: left, right, top and bottom margin, scale, line
    // spacing. The lists are compared with ==, without tolerance.
    QList<float> geometria() const
    {
        return {stampa.MargineSin(), stampa.MargineDes(), stampa.MargineAlt(), stampa.MargineBas(), stampa.Fattore(),
                stampa.Interl()};
    }
    OpzSta opz;
    Stampa stampa;
};

TEST_F(ParametriStampa, GeometriaDalleDueSezioni)
{
    struct Caso {
        QByteArray ini;
        QVariantList predefiniti;
        QList<float> attesa;
    };
    // With nothing set the geometry is 1, 1, 10, 10, 1, 0. The print key's section wins over
    // [Opzioni Stampa], so MrSin is 3 and not 9, but an empty value counts as missing and MrAlt
    // gives way to 12. Decimals are written with a comma: 7,5 is 7.5. The caller's list is read by
    // position, and an invalid QVariant keeps the built-in value, as with the top margin of 10 in
    // the last case.
    const Caso casi[] = {
        {"", {}, {1, 1, 10, 10, 1, 0}},
        {"[VENNUOVO 2]\nMrAlt=\n[Opzioni Stampa]\nMrAlt=12\nMrBas=7,5\n", {}, {1, 1, 12, 7.5f, 1, 0}},
        {"[VENNUOVO 2]\nMrSin=3\nInterl=0,5\nFatt=0,8\n[Opzioni Stampa]\nMrSin=9\n", {}, {3, 1, 10, 10, 0.8f, 0.5f}},
        // The caller's defaults, ForzaVert before Interl.
        {"", {QStringLiteral("2"), QStringLiteral("3"), QVariant(), QStringLiteral("4"), QStringLiteral("1,5"),
              QVariant(), QVariant(), QStringLiteral("1"), QStringLiteral("0,25")},
         {2, 3, 10, 4, 1.5f, 0.25f}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.ini.toStdString());
        AmbienteImpostazione::IniDiProva ini(c.ini);
        IniParamStampa(QStringLiteral("VENNUOVO 2"), &stampa, c.predefiniti, 0);
        EXPECT_EQ(geometria(), c.attesa);
        EXPECT_EQ(stampa.ChiaveStampa(), QStringLiteral("VENNUOVO 2"));
        EXPECT_EQ(StampaCorrente(), &stampa);
    }
}

TEST_F(ParametriStampa, RegolazioniDellaStampanteUnaVoltaSola)
{
    // For HP5 the left margin becomes 1 + 2 = 3 and the bottom one 10 - 1 = 9. ModColSin and
    // ModMrAlt go to the globals instead: 1 + 2 = 3 and 1 + 1.5 = 2.5.
    AmbienteImpostazione::IniDiProva ini("[HP5]\nMrSin=2\nMrBas=-1\nModColSin=2\nModMrAlt=1,5\n"
                                         "[Ufficio]\nMrDes=4\n");
    giColSinistro = 1;
    gfMargineAlto = 1;
    opz.NomeStampanteSet(QStringLiteral("HP5"));
    IniParamStampa(QStringLiteral("VENNUOVO 2"), &stampa, {}, 0);
    EXPECT_EQ(geometria(), (QList<float>{3, 1, 10, 9, 1, 0}));
    EXPECT_EQ(giColSinistro, 3);
    EXPECT_FLOAT_EQ(gfMargineAlto, 2.5f);
    // Again, on a fresh print object too: the same.
    IniParamStampa(QStringLiteral("VENNUOVO 2"), &stampa, {}, 0);
    EXPECT_EQ(geometria(), (QList<float>{3, 1, 10, 9, 1, 0}));
    Stampa altra;
    altra.OpzioniSet(&opz);
    IniParamStampa(QStringLiteral("VENNUOVO 2"), &altra, {}, 0);
    EXPECT_FLOAT_EQ(altra.MargineSin(), 3);
    // Adding the amounts once more would leave 5 here and 4 in gfMargineAlto. The globals take
    // them once, whichever print object asks.
    EXPECT_EQ(giColSinistro, 3);
    EXPECT_FLOAT_EQ(gfMargineAlto, 2.5f);
    // Another printer: its own adjustments only (no name: the current printer's section).
    opz.NomeStampanteSet(QString());
    IniParamStampa(QStringLiteral("VENNUOVO 2"), &stampa, {}, 0);
    // HP5's amounts are gone from the margins and from the globals, which are back at the 1 set
    // above. Only the MrDes of Ufficio is added: 1 + 4 = 5.
    EXPECT_EQ(geometria(), (QList<float>{1, 5, 10, 10, 1, 0}));
    EXPECT_EQ(giColSinistro, 1);
    EXPECT_FLOAT_EQ(gfMargineAlto, 1);
    // altra is local to this test and TearDown releases only stampa, so it must be released before
    // it goes out of scope.
    StampaRilasciata(&altra);
}

// The screen factor reaches the preview once, through the options' zoom: the print's own scale
// stays as the settings give it on every destination.
TEST_F(ParametriStampa, FattoreDelloSchermoSoloSullAnteprima)
{
    AmbienteImpostazione::IniDiProva ini("[VENNUOVO 2]\nFatt=1,5\n");
    // Both signs of the screen value are tried on four destinations. Multiplying it in would turn
    // 1.5 into 3 or -3, so an unchanged 1.5 shows that it stays out of Fattore().
    for (const double schermo : {2.0, -2.0}) {
        gdRisVidStaVid = schermo;
        for (const int destinazione : {1, 0, 2, 3}) {
            SCOPED_TRACE(testing::Message() << schermo << " " << destinazione);
            opz.DestinazioneSet(destinazione);
            IniParamStampa(QStringLiteral("VENNUOVO 2"), &stampa, {}, 0);
            EXPECT_FLOAT_EQ(stampa.Fattore(), 1.5f);
        }
    }
}

TEST_F(ParametriStampa, ValoreIllegibileAvvisaEUsaIPredefiniti)
{
    // One unreadable value, Dx=abc, is enough to drop the readable ones too: MrSin=5 gives way to
    // the caller's 4. The MrSin=2 of Ufficio, which would make 6, is not added, and ModColSin=4
    // leaves giColSinistro at 0.
    AmbienteImpostazione::IniDiProva ini("[VENNUOVO 2]\nMrSin=5\nDx=abc\nForzaVert=1\n[Ufficio]\nMrSin=2\nModColSin=4\n");
    QString visto;
    // The answer is registered before the call, because the warning opens inside IniParamStampa
    // and has to be closed from there. It writes to visto by reference, so visto must still exist
    // when it runs.
    Modali::AllaProssima([&visto](QWidget *m) {
        visto = m->windowTitle() + QStringLiteral("|") + Modali::Testo(m);
        Modali::Premi(m, QStringLiteral("OK"));
    });
    gdRisVidStaVid = 2;
    opz.DestinazioneSet(1);
    IniParamStampa(QStringLiteral("VENNUOVO 2"), &stampa, {QStringLiteral("4")}, 0);
    EXPECT_EQ(visto, QStringLiteral("Errore file ini|(IniParamStampa) Problemi nei parametri dei margini\r\n"
                                    "nel file di inizializzazione. \r\nUso i valori di default"));
    EXPECT_EQ(geometria(), (QList<float>{4, 1, 10, 10, 1, 0})); // defaults, no adjustment
    EXPECT_EQ(giColSinistro, 0);
    // Without warnings: silently.
    stampa.MostraAvvisiSet(false);
    // No answer is registered for this call, as no window is expected. With an empty list of
    // defaults the left margin is the built-in 1 instead of 4.
    IniParamStampa(QStringLiteral("VENNUOVO 2"), &stampa, {}, 0);
    EXPECT_EQ(geometria(), (QList<float>{1, 1, 10, 10, 1, 0}));
}

TEST_F(ParametriStampa, StampanteDellaStampaSenzaToccareLaPredefinita)
{
    AmbienteImpostazione::IniDiProva ini;
    // lpstat -d reports the system's default destination. The text is kept and compared at the
    // end, after two printers have been chosen for prints.
    const QString prima = Cups().Comando(QStringLiteral("lpstat"), {QStringLiteral("-d")});
    opz.NomeStampanteSet(QStringLiteral("Aghi"));
    // These checks come before any call that chooses a printer, so they show that destinations 2
    // and 3 assign none, even with a name in the options.
    for (const int destinazione : {2, 3}) {
        opz.DestinazioneSet(destinazione);
        IniParamStampa(QStringLiteral("VENNUOVO 2"), &stampa, {}, 0);
        EXPECT_FALSE(Stampanti::Corrente().Assegnata());
    }
    // Destination 0 goes both ways: with 2 as the last argument no printer is assigned, with 0 the
    // one named in the options is.
    opz.DestinazioneSet(0);
    IniParamStampa(QStringLiteral("VENNUOVO 2"), &stampa, {}, 2); // the caller names its PDF: no printer either
    EXPECT_FALSE(Stampanti::Corrente().Assegnata());
    IniParamStampa(QStringLiteral("VENNUOVO 2"), &stampa, {}, 0);
    EXPECT_EQ(Stampanti::Corrente().DeviceName(), QStringLiteral("Aghi"));
    opz.NomeStampanteSet(QStringLiteral("Magazzino"));
    opz.DestinazioneSet(1);
    IniParamStampa(QStringLiteral("VENNUOVO 2"), &stampa, {}, 0);
    EXPECT_EQ(Stampanti::Corrente().DeviceName(), QStringLiteral("Magazzino"));
    EXPECT_EQ(Cups().Comando(QStringLiteral("lpstat"), {QStringLiteral("-d")}), prima);
}

// Adds a menu client and a fixed clock to the print parameters, with the automatic PDF switched on
// for destination 0, so that the file name built from a pattern can be compared letter by letter.
class NomePdfAutomatico : public ParametriStampa {
protected:
    void SetUp() override
    {
        ParametriStampa::SetUp();
        // A skip in the base SetUp returns only from that function, so it is checked again before
        // the menu is used.
        if (IsSkipped())
            return;
        ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
        client = menu.NuovoClient();
        goMenuClient = client.get();
        // With the clock held at 5 March 2024, 09:05:30, the dates in the expected names stay the
        // same on every run. The base TearDown removes it.
        NomePdf::OrologioSet([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 5, 30)); });
        opz.DestinazioneSet(0);
        opz.ScriviOpz(QStringLiteral("PdfAutomAbil"), 12, true);
        opz.ScriviOpz(QStringLiteral("StampaCaption"), 12, QStringLiteral("Stampa vendulino"));
        opz.ScriviOpz(QStringLiteral("StampaDescPrg"), 12, QStringLiteral("Vendite: banco/cassa"));
    }
    void TearDown() override
    {
        // goMenuClient is a bare pointer to the object client owns, so it is cleared before the
        // fixture destroys client.
        goMenuClient = nullptr;
        ParametriStampa::TearDown();
    }
    // Stores the pattern as a menu parameter, runs IniParamStampa and returns the finished name,
    // which comes back in the option of the same name. Each call replaces the previous pattern.
    QString nome(const QString &modello)
    {
        client->ScriviPar(QStringLiteral("PdfNomeFile"), QString(), modello);
        IniParamStampa(QStringLiteral("VENNUOVO 2"), &stampa, {}, 0);
        return opz.LeggiOpz(QStringLiteral("PdfNomeFile")).toString();
    }
    // Declared before client, so client is destroyed while the menu still exists. The placeholders
    // for terminal, login, group and shop take their text from these values.
    MenuDiProva menu{QStringLiteral("[Menu]\nId=MENU\nUtente=mario\nTerminale=CASSA2\n[Parametri]\nLogin=mario\n"
                                    "Gruppo=Banco\ndescqore=Negozio Rossi\ncodiceqore=R01\nidqorenda=7\n"
                                    "UsaPdfCreator=S\nCreatorAutosaveStart=N\nUsaPdf995=N\n")};
    std::unique_ptr<MenuClient> client;
};

TEST_F(NomePdfAutomatico, SegnapostiNellOrdine)
{
    AmbienteImpostazione::IniDiProva ini;
    const QString cartella = ini.Cartella() + QStringLiteral("/");
    // §DataRov§ gives 20240305 and §Ora§ gives 0905, without the seconds. Adjoining placeholders
    // are joined with nothing between them.
    EXPECT_EQ(nome(QStringLiteral("C:\\Pdf\\§Titolo§_§DataRov§§Ora§.pdf")),
              QStringLiteral("C:\\Pdf\\Stampa vendulino_202403050905.pdf"));
    EXPECT_EQ(nome(cartella + QStringLiteral("§Terminale§-§Login§-§Gruppo§-§DescQore§-§CodiceQore§-§IdQorenda§.pdf")),
              cartella + QStringLiteral("CASSA2-mario-Banco-Negozio Rossi-R01-7.pdf"));
    // The colon and slash of "Vendite: banco/cassa" are dropped and its space stays; a slash left
    // in would turn the value into a folder and a file. §CodSta§ is the print key.
    EXPECT_EQ(nome(cartella + QStringLiteral("§DescPrg§ §CodSta§ §Data§ §DataLong§ §DataAbb§.pdf")),
              cartella + QStringLiteral("Vendite bancocassa VENNUOVO 2 05032024 05 marzo 2024 05 mar 2024.pdf"));
    // A pattern without placeholders comes back as it is, and an empty one gives an empty name.
    EXPECT_EQ(nome(cartella + QStringLiteral("fisso.pdf")), cartella + QStringLiteral("fisso.pdf"));
    EXPECT_EQ(nome(QString()), QString());
    // The options the PDF writer reads, and the print object's automatic PDF on.
    const QString file = nome(cartella + QStringLiteral("§Titolo§.pdf"));
    EXPECT_EQ(file, cartella + QStringLiteral("Stampa vendulino.pdf"));
    const QVariantList par = opz.LeggiOpz(QStringLiteral("PdfAutomImpPar")).toList();
    ASSERT_EQ(par.size(), 5);
    EXPECT_EQ(par[0].toString(), gsFileIni);
    EXPECT_EQ(par[1].toString(), gsFileIni2);
    // After the two ini file names come the menu's three PDF switches, one S and two N, joined
    // here into one string.
    EXPECT_EQ(par[2].toString() + par[3].toString() + par[4].toString(), QStringLiteral("SNN"));
}

TEST_F(NomePdfAutomatico, ValoriPulitiENomeOccupato)
{
    AmbienteImpostazione::IniDiProva ini;
    const QString cartella = ini.Cartella() + QStringLiteral("/");
    opz.ScriviOpz(QStringLiteral("StampaCaption"), 12, QStringLiteral("../../fuori/x:y*"));
    // Slashes, the colon, the asterisk and the leading dots all go, so the value adds no folder to
    // the pattern's path.
    EXPECT_EQ(nome(cartella + QStringLiteral("§Titolo§.pdf")), cartella + QStringLiteral("fuorixy.pdf"));
    // An empty file is enough to make the name taken. The next call then puts _2 before the
    // extension.
    QFile occupato(cartella + QStringLiteral("fuorixy.pdf"));
    ASSERT_TRUE(occupato.open(QIODevice::WriteOnly));
    occupato.close();
    EXPECT_EQ(nome(cartella + QStringLiteral("§Titolo§.pdf")), cartella + QStringLiteral("fuorixy_2.pdf"));
    // The PDF printer of the settings is not needed: the current printer stays.
    opz.NomeStampanteSet(QStringLiteral("PDFCreator"));
    nome(cartella + QStringLiteral("a.pdf"));
    EXPECT_FALSE(Stampanti::Corrente().Assegnata());
}

// Values that would make "." or ".." parts, or no name at all: the file stays in the pattern's
// folder, under the print key's name when the values leave none.
TEST_F(NomePdfAutomatico, NessunValoreEsceDallaCartellaNeLasciaIlNomeVuoto)
{
    AmbienteImpostazione::IniDiProva ini;
    const QString cartella = ini.Cartella();
    // A folder part that cleans down to nothing disappears with its slash, so two values of dots
    // leave just "/0". When the file name itself is empty, the print key and .pdf take its place.
    // Several cases expect the same "VENNUOVO 2.pdf" without a _2, because the test creates no
    // file.
    const struct {
        const char *descPrg, *titolo, *modello, *atteso;
    } casi[] = {
        {"..", "..", "/§DescPrg§/§Titolo§/0", "/0"},
        {".", "..", "/§DescPrg§/§Titolo§/0", "/0"},
        {"", "", "/§Titolo§", "/VENNUOVO 2.pdf"},
        {"", "..", "/§Titolo§", "/VENNUOVO 2.pdf"},
        {"", ".", "/§Titolo§.pdf", "/VENNUOVO 2.pdf"},
        {"", "../../x_", "/§Titolo§§Data§.pdf", "/x_05032024.pdf"},
    };
    for (const auto &c : casi) {
        opz.ScriviOpz(QStringLiteral("StampaDescPrg"), 12, QString::fromUtf8(c.descPrg));
        opz.ScriviOpz(QStringLiteral("StampaCaption"), 12, QString::fromUtf8(c.titolo));
        const QString file = nome(cartella + QString::fromUtf8(c.modello));
        EXPECT_EQ(file, cartella + QString::fromUtf8(c.atteso)) << c.modello << " " << c.titolo;
        EXPECT_TRUE(NomePdf::Dentro(cartella, file)) << file.toStdString();
    }
}

} // namespace
