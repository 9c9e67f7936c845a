// The receipt print job driven as its window drives it: copies and pages, the print state seen
// from inside a run and after it, errors at each step, the edge cases of its options.
#include "AmbienteLavoro.h"

#include "platform/errori/ErroreRT.h"
#include "support/ComandoDelMenu.h"

#include <QFile>

namespace {

const QString kSenzaDettagli = QStringLiteral("Errore n°0 : Lo vendulino è senza dettagli in AvviaStampa di StFat");

class Lavoro : public AmbienteLavoro {};

// Every page of the fixed-width output: its first line and whether it ends with the footer.
QStringList PrimeRighe(const QStringList &pagine)
{
    QStringList r;
    for (const QString &p : pagine)
        r << p.section(QStringLiteral("\r\n"), 0, 0);
    return r;
}

// Every look from inside the run saw it running: the print state 1, the job's flag set.
void SempreInCorso(const Diario &d)
{
    ASSERT_FALSE(d.stati.isEmpty());
    for (const auto &[stato, attivo] : d.stati) {
        EXPECT_EQ(stato, 1);
        EXPECT_TRUE(attivo);
    }
}

} // namespace

TEST_P(Lavoro, ThreeCopiesPrintThreeDocumentsEachFromPageOne)
{
    lavoro->oiNumCopie = 3;
    EXPECT_EQ(Avvia(), QStringList{});
    const QStringList pagine = Pagine();
    ASSERT_EQ(pagine.size(), 3);
    EXPECT_EQ(PrimeRighe(pagine), QStringList(3, QStringLiteral("TESTA     1")));
    for (const QString &p : pagine)
        EXPECT_TRUE(p.contains(QStringLiteral("PIEDE"))) << p.toStdString();
    // The running page number goes on across the copies.
    ASSERT_FALSE(diario.pagineInCorso.isEmpty());
    EXPECT_EQ(*std::max_element(diario.pagineInCorso.begin(), diario.pagineInCorso.end()), 3);
    EXPECT_TRUE(std::is_sorted(diario.pagineInCorso.begin(), diario.pagineInCorso.end()));
    // The printing-in-progress window as the job prepared it.
    EXPECT_EQ(diario.titoloInCorso, QStringLiteral("Stampa Vendulino"));
    EXPECT_EQ(diario.etichettaInCorso, QStringLiteral("Stampa Vendulino"));
    EXPECT_EQ(diario.pagInCorso, QStringLiteral("000"));
    EXPECT_TRUE(diario.pagVisibile);
    // Running from inside, over after.
    SempreInCorso(diario);
    EXPECT_EQ(giStaAtt, 0);
    EXPECT_FALSE(lavoro->obStaAtt);
    EXPECT_TRUE(lavoro->obStampaCompleta());
    EXPECT_EQ(lavoro->oiNumCopie, 3);
}

TEST_P(Lavoro, ThreeCopiesOnThePreviewAreThreePassesWithANewPageBetween)
{
    opz.DestinazioneSet(1);
    lavoro->oiNumCopie = 3;
    EXPECT_EQ(Avvia(), QStringList{});
    EXPECT_EQ(diario.pagineAnteprima, 3);
    EXPECT_EQ(diario.continua, 2); // after each page but the last
    EXPECT_EQ(diario.stati.size(), 5); // each copy's page label, each wait of the preview
    SempreInCorso(diario);
    EXPECT_EQ(giStaAtt, 0);
    EXPECT_FALSE(lavoro->obStaAtt);
    EXPECT_TRUE(lavoro->obStampaCompleta());
    EXPECT_FALSE(QFile::exists(fileUscita));
}

TEST_P(Lavoro, LeavingThePreviewEndsTheRunAsNotComplete)
{
    opz.DestinazioneSet(1);
    diario.azioneAnteprima = QStringLiteral("esci");
    lavoro->oiNumCopie = 3;
    EXPECT_EQ(Avvia(), QStringList{});
    EXPECT_EQ(diario.pagineAnteprima, 1);
    EXPECT_EQ(diario.stati.value(0), (QPair<int, bool>{1, true}));
    EXPECT_EQ(giStaAtt, 0);
    EXPECT_FALSE(lavoro->obStaAtt);
    EXPECT_FALSE(lavoro->obStampaCompleta());
}

TEST_P(Lavoro, TheStopButtonEndsTheCopiesAfterTheOneInProgress)
{
    diario.azioneInCorso = QStringLiteral("ferma");
    lavoro->oiNumCopie = 3;
    EXPECT_EQ(Avvia(), QStringList{});
    EXPECT_EQ(diario.pagineInCorso, QList<int>{1}); // the second copy never started
    EXPECT_TRUE(Pagine().isEmpty());
    EXPECT_EQ(diario.stati.value(0), (QPair<int, bool>{1, true}));
    EXPECT_EQ(giStaAtt, 0);
    EXPECT_FALSE(lavoro->obStaAtt);
    EXPECT_FALSE(lavoro->obStampaCompleta());
}

// A command of the menu that comes while the receipt prints waits for the print: the job's steps
// let its printing window answer (the stop button), not the menu; the command runs once the
// run has returned.
TEST_P(Lavoro, AMenuCommandDuringThePrintRunsOnceItIsOver)
{
    lavoro->oiNumCopie = 2;
    ComandoDelMenu comando(menu, goMenuClient, [this] { return lavoro->obStaAtt; });
    ASSERT_TRUE(comando.Invia()) << comando.Errore().toStdString();
    EXPECT_EQ(Avvia(), QStringList{});
    EXPECT_TRUE(lavoro->obStampaCompleta());
    EXPECT_EQ(Pagine().size(), 2);
    EXPECT_EQ(comando.eseguiti, 0) << "the menu's command ran inside the print";
    ASSERT_TRUE(comando.AttendiRisposta());
    EXPECT_EQ(comando.eseguiti, 1);
    EXPECT_FALSE(comando.dentro);
}

TEST_P(Lavoro, NoLinesPrintsNothingAndSaysSo)
{
    Esegui(QStringLiteral("DELETE FROM VenduliniDett WHERE Utente = 'mario'"));
    opz.DestinazioneSet(0);
    lavoro->obPdfAutom = true;
    ScriviIni(QStringLiteral("[Base]\nDirPdf=") + cartella.path() + QStringLiteral("\n"));
    const QStringList testi = Avvia();
    ASSERT_EQ(testi.size(), 1);
    EXPECT_EQ(testi[0].trimmed(), kSenzaDettagli);
    EXPECT_TRUE(opz.LeggiOpz(QStringLiteral("PdfNomeFile")).toString().isEmpty());
    EXPECT_EQ(giStaAtt, 0);
    EXPECT_FALSE(lavoro->obStaAtt);
    EXPECT_FALSE(lavoro->obStampaCompleta());
    // The same job runs again and prints once there are lines.
    Esegui(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Iva) VALUES "
                          "('mario', 1, 1, 'A', 'ART1', '22')"));
    opz.DestinazioneSet(3);
    EXPECT_EQ(Avvia(), QStringList{});
    EXPECT_EQ(Pagine().size(), 1);
    EXPECT_TRUE(lavoro->obStampaCompleta());
}

TEST_P(Lavoro, TheEnginesErrorsComeBeforeTheJobsList)
{
    Esegui(QStringLiteral("DELETE FROM VenduliniDett WHERE Utente = 'mario'"));
    opz.ModelloSet(QStringLiteral("MANCA"));
    const QStringList testi = Avvia();
    ASSERT_EQ(testi.size(), 2);
    EXPECT_TRUE(testi[0].contains(QStringLiteral("MANCA"))) << testi[0].toStdString();
    EXPECT_EQ(testi[1].trimmed(), kSenzaDettagli);
}

TEST_P(Lavoro, ARunAskedForDuringARunIsNotStarted)
{
    opz.DestinazioneSet(1);
    lavoro->oiNumCopie = 2;
    int dentro = 0;
    diario.allaAttesa = [&] {
        lavoro->AvviaStampa();
        ++dentro;
    };
    EXPECT_EQ(Avvia(), QStringList{});
    EXPECT_EQ(dentro, 1);
    EXPECT_EQ(diario.pagineAnteprima, 2);
    EXPECT_TRUE(lavoro->obStampaCompleta());
    EXPECT_EQ(giStaAtt, 0);
}

TEST_P(Lavoro, AFailureOfTheFirstStepsReachesTheCaller)
{
    lavoro->ogOpzSta = nullptr;
    EXPECT_THROW(lavoro->AvviaStampa(), ErroreRT);
    EXPECT_FALSE(lavoro->obStaAtt);
    EXPECT_EQ(giStaAtt, 0);
}

// An error raised at a step of the run: one entry, the run ends at its last step, the print
// state goes back to 0 and the job is not running any more.
struct Guasto {
    const char *nome;
    const char *dove;       // a window that fails
    int destinazione;
    const char *campiAgg;   // CampiStAggDec (the customer query refused)
    bool tabellaMancante;   // the lines query refused
    const char *voce;       // start of the entry
};

TEST_P(Lavoro, AnErrorAtEachStepEndsTheRunAndReleasesTheState)
{
    const Guasto guasti[] = {
        {"set-up windows", "creatore", 3, "", false, "Errore n°-1001 : (Stampa Vendulino) Errore durante la stampa: guasto in creatore in AvviaStampa di StFat"},
        {"progress window", "incorso", 3, "", false, "Errore n°-1001 : (Stampa Vendulino) Errore durante la stampa: guasto in incorso in AvviaStampa di StFat"},
        {"customer query", "", 3, "PianoConti.Nessuna AS X", false, "Errore n°-"},
        {"lines query", "", 3, "", true, "Errore n°-"},
        {"page shown", "pagina", 3, "", false, "Errore n°-1001 : (Stampa Vendulino) Errore durante la stampa: guasto in pagina in "},
        {"preview", "continua", 1, "", false, "Errore n°-1001 : (Stampa Vendulino) Errore durante la stampa: guasto in continua in "},
    };
    for (const Guasto &g : guasti) {
        SCOPED_TRACE(g.nome);
        diario = Diario();
        diario.lavoro = lavoro.get();
        diario.guasto = QLatin1String(g.dove);
        opz.DestinazioneSet(g.destinazione);
        Personale(QStringLiteral("CampiStAggDec"), QLatin1String(g.campiAgg));
        gsTabDett = g.tabellaMancante ? QStringLiteral("Nessuna") : QStringLiteral("VenduliniDett");
        lavoro = std::make_unique<StVendul>();
        diario.lavoro = lavoro.get();
        lavoro->ogOpzSta = &opz;
        lavoro->otDataRif = QDate(2024, 3, 5);
        lavoro->osClie = QStringLiteral("0102002");
        lavoro->oiNumCopie = 2;
        const QStringList testi = Avvia();
        ASSERT_FALSE(testi.isEmpty());
        EXPECT_TRUE(testi.last().startsWith(QString::fromUtf8(g.voce))) << testi.last().toStdString();
        EXPECT_TRUE(testi.last().contains(QStringLiteral("(Stampa Vendulino) Errore durante la stampa: ")))
            << testi.last().toStdString();
        EXPECT_EQ(StVendulProva::NumErrori(*lavoro), 1);
        EXPECT_EQ(giStaAtt, 0);
        EXPECT_FALSE(lavoro->obStaAtt);
        EXPECT_FALSE(lavoro->obStampaCompleta());
        for (const auto &[stato, attivo] : diario.stati)
            EXPECT_TRUE(attivo);
    }
}

TEST_P(Lavoro, TheErrorListKeepsThirtyEntriesThenALineOfPoints)
{
    StVendulProva::AzzeraErrori(*lavoro);
    for (int i = 1; i <= 31; ++i)
        StVendulProva::AggErrore(*lavoro, i == 5 ? 5 : -i, QStringLiteral("voce ") + QString::number(i));
    const QString errori = StVendulProva::Errori(*lavoro);
    const QStringList righe = errori.split(QStringLiteral("\r\n"));
    ASSERT_EQ(righe.size(), 31);
    EXPECT_EQ(righe[0], QStringLiteral("Errore n°-1 : voce 1 in AvviaStampa di StFat"));
    EXPECT_EQ(righe[4], QStringLiteral("Errore n°429 : voce 5 in AvviaStampa di StFat"));
    EXPECT_EQ(righe[29], QStringLiteral("Errore n°-30 : voce 30 in AvviaStampa di StFat"));
    EXPECT_EQ(righe[30], QStringLiteral(".............."));
    StVendulProva::AggErrore(*lavoro, 0, QStringLiteral("oltre"));
    EXPECT_EQ(StVendulProva::Errori(*lavoro), errori);
    EXPECT_EQ(StVendulProva::NumErrori(*lavoro), 32);
}

TEST_P(Lavoro, PersonalOptionsAsTheRunReadsThem)
{
    struct Caso {
        const char *fineCorpo; // nullptr: not set
        const char *campiAgg;
        bool fine;
        const char *campi;
    };
    const Caso casi[] = {
        {nullptr, "X.Campo", false, ",X.Campo"},
        {"", ",X.Campo", false, ",X.Campo"},
        {"§ç~$!^", "  ,X.Campo  ", false, ",X.Campo"},
        {"30,31", "", true, ""},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.campiAgg);
        if (c.fineCorpo)
            Personale(QStringLiteral("FineCorpo"), QString::fromUtf8(c.fineCorpo));
        Personale(QStringLiteral("CampiStAggDec"), QLatin1String(c.campiAgg));
        Personale(QStringLiteral("TabFromDec"), QStringLiteral("LEFT JOIN PianoConti X ON PianoConti.Gruppo = X.Gruppo"));
        lavoro->osClie.clear(); // no customer query: the options alone
        Avvia();
        EXPECT_EQ(StVendulProva::FineCorpo(*lavoro), c.fine);
        EXPECT_EQ(StVendulProva::CampiStAggDec(*lavoro), QLatin1String(c.campi));
    }
}

INSTANTIATE_TEST_SUITE_P(Basi, Lavoro, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);
