// The header's load: what a new receipt starts from, the settings it keeps for the later
// windows, the register-number store, and a load that fails.
#include "AmbienteTestata.h"
#include "startup/Modali.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTabBar>

namespace {

using Testata = AmbienteTestata;

// Nothing is set before Apri(), so the expected values are the fixture's own data and the load's
// defaults. A change to either shows here first, while the later tests alter one group of settings
// at a time.
TEST_P(Testata, NuovoVendulinoDaiParametri)
{
    frmVendulTest *f = Apri();
    // 1 is a completed load; a load that fails leaves -1 here.
    EXPECT_EQ(f->oiLoadOk(), 1);
    EXPECT_EQ(f->oiInDett, -1);
    // "S" is what lets a normal close run the close protocol; the unload test sets "N" to skip it.
    EXPECT_EQ(f->osNoOperUnload, QStringLiteral("S"));
    EXPECT_TRUE(f->windowTitle().startsWith(QStringLiteral("Emissione Vendulini")));
    EXPECT_EQ(f->property("HelpContextID").toLongLong(), 24000);
    EXPECT_EQ(f->Testo(10), QStringLiteral("14/12/2026"));
    EXPECT_EQ(f->Testo(20), QStringLiteral("VEN"));
    EXPECT_EQ(f->lab[20]->text(), QStringLiteral("Vendita al banco"));
    EXPECT_EQ(f->Testo(30), QStringLiteral("01-02-001"));
    // No company name: the description; no VAT number: the fiscal code.
    EXPECT_EQ(f->lab[30]->text(), QStringLiteral("Cliente al banco"));
    EXPECT_EQ(f->lab[70]->text(), QStringLiteral("CFBANCO"));
    EXPECT_EQ(f->lab[60]->text(), QStringLiteral("10100 Torino TO "));
    EXPECT_EQ(f->Testo(110), QStringLiteral("L1"));
    EXPECT_EQ(f->Valori().msListIvato, QStringLiteral("S")); // "s" upper-cased
    EXPECT_EQ(f->Testo(130), QStringLiteral("Euro"));
    EXPECT_EQ(f->Valori().miNumDecMon, 2);
    EXPECT_EQ(f->Valori().miNumDecMonGes, 4);
    EXPECT_EQ(f->Valori().msMonOper, QStringLiteral("/"));
    EXPECT_EQ(f->Testo(150), QStringLiteral("M1"));
    EXPECT_EQ(f->lab[150]->text(), QStringLiteral("Negozio"));
    EXPECT_EQ(f->Testo(170), QStringLiteral("2"));
    EXPECT_TRUE(f->che[160]->isChecked());
    EXPECT_TRUE(f->che[200]->isChecked());
    EXPECT_FALSE(f->comFattDett->isVisible());
    EXPECT_FALSE(f->fraFattDett->isVisible());
    EXPECT_FALSE(f->lab[100]->isVisible());
    EXPECT_EQ(f->PaginaCorrente(), 0);
    EXPECT_TRUE(f->picPagina[0]->isEnabled());
    EXPECT_FALSE(f->picPagina[1]->isEnabled());
    EXPECT_EQ(f->osEmailOggetto, QStringLiteral("Il suo scontrino"));
    EXPECT_EQ(f->osEmailTesto, QStringLiteral("Gentile cliente"));
    for (int i : {10, 20, 30, 110, 130, 150, 170})
        EXPECT_FALSE(Rosso(f->txt[i])) << i;
    // The third free description is not configured: caption and field hidden, the others not.
    EXPECT_EQ(f->lab[1660]->text(), QStringLiteral("Reparto:"));
    // isHidden() reads the control's own flag, while isVisible() is also false when a parent is
    // not shown. These checks therefore hold whichever page is in front.
    EXPECT_FALSE(f->txt[1660]->isHidden());
    EXPECT_TRUE(f->lab[1680]->isHidden());
    EXPECT_TRUE(f->txt[1680]->isHidden());
    EXPECT_FALSE(f->txt[1690]->isHidden());
}

// Each key holds a "size;position" pair: ScoDettLarg gives width and left, ScoDettAlt gives height
// and top. "800;120" must become width 800 and left 120.
TEST_P(Testata, GeometriaDellaFinestraRighe)
{
    struct Caso {
        const char *larg;
        long larghezza, sinistra;
    };
    // A missing half, an empty value and text that is no number all give 0, and blanks around a
    // number are dropped, so " 900 ; 30 " is 900 and 30. A number too big for 32 bits stops at
    // 2147483647, yet the other half is still read on its own.
    const Caso casi[] = {{"800;120", 800, 120}, {"800", 800, 0}, {";50", 0, 50}, {"", 0, 0},
                         {" 900 ; 30 ", 900, 30}, {"abc;x", 0, 0}, {nullptr, 0, 0},
                         // Read as they stand; the lines window decides what of them it can use.
                         {"abc;-99999999", 0, -99999999}, {"99999999999;xyz", 2147483647, 0}, {"99999", 99999, 0}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.larg ? c.larg : "(assente)");
        QString testo = QStringLiteral("[Configurazioni]\n");
        // A null leaves both keys out of the file, which is a different case from "", where the
        // keys are there with nothing after the equals sign.
        if (c.larg)
            testo += QStringLiteral("ScoDettLarg=%1\nScoDettAlt=%1\n").arg(QString::fromUtf8(c.larg));
        ScriviIni(testo);
        frmVendulTest *f = Apri();
        EXPECT_EQ(f->olFormDettWidth, c.larghezza);
        EXPECT_EQ(f->olFormDettLeft, c.sinistra);
        // One arg() call fills both %1 marks, so the two keys carry the same pair and the height
        // must equal the width, the top the left.
        EXPECT_EQ(f->olFormDettHeight, c.larghezza);
        EXPECT_EQ(f->olFormDettTop, c.sinistra);
    }
}

TEST_P(Testata, OpzioniDeiLivelli)
{
    struct Caso {
        const char *pos, *lun, *verso;
        int posAtteso, lunAttesa;
        const char *versoAtteso;
    };
    // A position of 9 or -1 falls back to 4, but an empty one counts as 0, so only an absent
    // setting gets the default. A length below 1 becomes 7, while 1 and 12 are kept. The direction
    // is upper-cased, and "x" turns into "O".
    const Caso casi[] = {{"9", "0", "x", 4, 7, "O"}, {"-1", "12", "V", 4, 12, "V"}, {"", "-3", "v", 0, 7, "V"},
                         {"2", "1", "o", 2, 1, "O"}, {nullptr, nullptr, nullptr, 4, 7, "O"}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.pos ? c.pos : "-") + "/" + (c.lun ? c.lun : "-"));
        // The rows share one fixture, so a null cannot just be skipped: the value stored by the
        // row before would stay. It overwrites the key with a fixed marker instead, for which the
        // last row expects the defaults 4, 7 and "O".
        auto opz = [&](const char *chiave, const char *v) {
            if (v)
                Personale(QStringLiteral("Livelli"), QLatin1String(chiave), QString::fromUtf8(v));
            else
                Imposta(QStringLiteral("Personal.Livelli.\u00a7") + QLatin1String(chiave), QStringLiteral("\u00a7\u00e7~$!^"));
        };
        opz("PosPicLiv", c.pos);
        opz("CodBarLunArt", c.lun);
        opz("Liv1VertOriz", c.verso);
        frmVendulTest *f = Apri();
        EXPECT_EQ(f->Valori().miPosPicLiv, c.posAtteso);
        EXPECT_EQ(f->Valori().miCodBarLunArt, c.lunAttesa);
        EXPECT_EQ(f->Valori().msLiv1VertOriz, QString::fromUtf8(c.versoAtteso));
    }
}

TEST_P(Testata, SceltaDellIndirizzoEmail)
{
    struct Caso {
        const char *valore;
        int atteso;
    };
    // The setting may be a number or a word. 7 comes down to 4, the highest choice, while 0, -3,
    // an empty value and an unknown word all end at 3. Words match in either case and may be
    // shortened: "sped" and "SPEDIZIONE" both give 4.
    const Caso casi[] = {{"2", 2},           {"7", 4},          {"sped", 4},        {"SPEDIZIONE", 4},
                         {"Spedizioni", 4},  {"-3", 3},         {"", 3},            {"pri", 1},
                         {"Amministrativo", 2}, {"comm", 3},    {"qualsiasi", 3},   {"0", 3}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.valore);
        Personale(QStringLiteral("Vendulini"), QStringLiteral("EmailPredef"), QString::fromUtf8(c.valore));
        frmVendulTest *f = Apri();
        EXPECT_EQ(f->oiQualeEmail, c.atteso);
        EXPECT_EQ(f->oiEmailTuttiSost, 1);
        EXPECT_EQ(f->osDescEmailSped, QStringLiteral("Spedizioni"));
    }
}

TEST_P(Testata, PrezziBloccatiPerTerminale)
{
    // The menu's terminal is CASSA2.
    struct Caso {
        const char *lista;
        bool atteso;
    };
    // Entries are split at ";" and compared whole, ignoring case. "CASSA21" guards against a plain
    // substring search, which would find CASSA2 inside it.
    const Caso casi[] = {{"CASSA1;CASSA2", true}, {"CASSA1;CASSA3", false}, {"", false}, {"cassa2", true},
                         {"CASSA21", false}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.lista);
        Personale(QStringLiteral("Ddt"), QStringLiteral("DisabTermPrz"), QString::fromUtf8(c.lista));
        // The window itself is not needed: the load leaves its answer in the global
        // gbDisabTermPrz.
        Apri();
        EXPECT_EQ(gbDisabTermPrz, c.atteso);
    }
}

// The default quantity is a setting's number: "," or "." its decimal separator, handed to the
// lines in the form a cashier types, so that the lines read the very number.
TEST_P(Testata, QuantitaPredefinitaLettaComeNumeroDiImpostazione)
{
    struct Caso {
        const char *valore, *atteso;
    };
    // An empty setting must stay empty and not become "0", so that no default quantity remains
    // distinguishable from a quantity of zero.
    const Caso casi[] = {{"0.5", "0,5"}, {"0,5", "0,5"}, {"2", "2"}, {"1.25", "1,25"}, {"", ""}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.valore);
        Personale(QStringLiteral("Vendulini"), QStringLiteral("QtaDef"), QString::fromUtf8(c.valore));
        Apri();
        EXPECT_EQ(gsQtaDef, QString::fromUtf8(c.atteso));
    }
}

TEST_P(Testata, ValoriPerLeAltreFinestre)
{
    Personale(QStringLiteral("Vendulini"), QStringLiteral("QtaDef"), QStringLiteral("1"));
    Personale(QStringLiteral("Vendulini"), QStringLiteral("RegPrzTotale"), QStringLiteral("S"));
    // The lower-case "n" must untick che[200], which a load without this setting leaves ticked.
    Personale(QStringLiteral("Vendulini"), QStringLiteral("RaggrArt"), QStringLiteral("n"));
    Personale(QStringLiteral("Livelli"), QStringLiteral("GestTab"), QStringLiteral("N"));
    // NuovoGest is stored in both sections with opposite values, so the check on mbLivelliInsGest
    // shows which one wins. GestTab is stored only in the shared section and must be picked up
    // from there.
    Personale(QStringLiteral("Livelli"), QStringLiteral("NuovoGest"), QStringLiteral("N"));
    Personale(QStringLiteral("Vendulini"), QStringLiteral("NuovoGest"), QStringLiteral("S"));
    Personale(QStringLiteral("CodBar"), QStringLiteral("CodBarSalva"), QStringLiteral("S"));
    Personale(QStringLiteral("Tutti"), QStringLiteral("CercaListBase"), QStringLiteral("s"));
    frmVendulTest *f = Apri();
    EXPECT_EQ(gsQtaDef, QStringLiteral("1"));
    // Not set in this test, like msCauzAttNoSconti and msPdfNomeMostra below: "N" is what the load
    // supplies by itself.
    EXPECT_EQ(gsInvPIva, QStringLiteral("N"));
    EXPECT_EQ(gsRegPrzTotale, QStringLiteral("S"));
    EXPECT_FALSE(f->che[200]->isChecked());
    EXPECT_FALSE(f->Valori().mbLivGestTab);        // the shared section, nothing of its own
    EXPECT_TRUE(f->Valori().mbLivelliInsGest);     // its own section overrides the shared one
    EXPECT_TRUE(f->Valori().mbCodBarLostFocusSalva);
    EXPECT_TRUE(f->Valori().mbCercaListBase);
    EXPECT_EQ(f->Valori().msListBase, QStringLiteral("L1"));
    // Kept as stored, in lower case, unlike msListIvato, which the load upper-cases.
    EXPECT_EQ(f->Valori().msListBaseIvato, QStringLiteral("s"));
    EXPECT_EQ(f->Valori().msCauzAttNoSconti, QStringLiteral("N"));
    EXPECT_EQ(f->Valori().msPdfNomeMostra, QStringLiteral("N"));
    // Qt compares a null and an empty QString as equal, so this accepts either.
    EXPECT_EQ(f->Valori().msGruppoMer, QString());
}

// Each link can be switched on from the ini file or from the option, in either letter case. Dromel
// goes first: when it is on, Trevalond stays off even if its own switch is set.
TEST_P(Testata, CollegamentiAlRegistratore)
{
    struct Caso {
        const char *nome;
        const char *ini;
        const char *regDromel, *regTrevalond;
        bool dromel, trevalond;
        const char *file, *prg;
    };
    // A relative name is placed under /srv/registratore with its backslashes turned round, so
    // reg\a.ecr becomes /srv/registratore/reg/a.ecr. Network, drive and rooted paths pass through
    // untouched. Without a name the file is Vendul.ecr for Dromel and Vendul.txt for Trevalond. In
    // the first row the ini's "s" prevails over the option's "N".
    const Caso casi[] = {
        {"dromelMinuscolo", "Dromel=s\nFileDromel=reg\\a.ecr\n", "N", "S", true, false, "/srv/registratore/reg/a.ecr", ""},
        {"dromelDaOpzione", "", "s", "", true, false, "/srv/registratore/Vendul.ecr", ""},
        {"dromelRete", "Dromel=S\nFileDromel=\\\\server\\reg\\a.ecr\n", "", "", true, false, "\\\\server\\reg\\a.ecr", ""},
        {"dromelUnita", "Dromel=S\nFileDromel=D:\\reg\\a.ecr\n", "", "", true, false, "D:\\reg\\a.ecr", ""},
        {"dromelAssoluto", "Dromel=S\nFileDromel=/var/reg/a.ecr\n", "", "", true, false, "/var/reg/a.ecr", ""},
        {"entrambiSoloDromel", "Dromel=S\nTrevalond=S\nFileTrevalond=t.txt\n", "", "", true, false,
         "/srv/registratore/Vendul.ecr", ""},
        {"trevalond", "Trevalond=S\nFileTrevalond=t.txt\nParTrevalond=/x\n", "", "", false, true,
         "/srv/registratore/t.txt", "C:\\Programmi\\KORVEL5net\\stfisc.exe"},
        {"trevalondDaOpzione", "PrgTrevalond=bin/stfisc\n", "", "s", false, true, "/srv/registratore/Vendul.txt",
         "/srv/registratore/bin/stfisc"},
        {"nessuno", "", "", "", false, false, "", ""},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        ScriviIni(QStringLiteral("[RegCassa]\n") + QString::fromUtf8(c.ini));
        // Both options are written on every row, even when empty, so that an "s" from an earlier
        // row cannot switch a link on in a later one.
        Personale(QStringLiteral("Vendulini"), QStringLiteral("RegDromel"), QString::fromUtf8(c.regDromel));
        Personale(QStringLiteral("Vendulini"), QStringLiteral("RegTrevalond"), QString::fromUtf8(c.regTrevalond));
        frmVendulTest *f = Apri();
        const auto &v = f->Valori();
        EXPECT_EQ(v.mbRegDromel, c.dromel);
        EXPECT_EQ(v.mbRegTrevalond, c.trevalond);
        // The paths are compared only for the link that is on; the prg column counts only for
        // Trevalond rows.
        if (c.dromel) {
            EXPECT_EQ(v.msDromelNomeFile, QString::fromUtf8(c.file));
            EXPECT_TRUE(v.msTrevalondNomeFile.isEmpty()); // not even read
        } else if (c.trevalond) {
            EXPECT_EQ(v.msTrevalondNomeFile, QString::fromUtf8(c.file));
            EXPECT_EQ(v.msTrevalondNomePrg, QString::fromUtf8(c.prg));
        }
    }
}

TEST_P(Testata, FatturaDettagliantiSoloSeInstallata)
{
    Imposta(QStringLiteral("Ditta.InstFattDett"), QStringLiteral("s"));
    // isVisible() needs the parents shown as well, so this relies on Apri() returning a window
    // that is already on show.
    EXPECT_TRUE(Apri()->comFattDett->isVisible());
    Imposta(QStringLiteral("Ditta.InstFattDett"), QStringLiteral("N"));
    EXPECT_FALSE(Apri()->comFattDett->isVisible());
}

TEST_P(Testata, MemorizzaNumeroRegistratore)
{
    struct Caso {
        int casse;
        const char *digitato;
        const char *scritto; // nullptr: nothing written
    };
    // Accepted numbers run from 1 to the count of registers. With 4 registers "2" and "4" are
    // written, while "0", "5" and "x" leave the file alone.
    const Caso casi[] = {{4, "2", "2"}, {4, "5", nullptr}, {4, "0", nullptr}, {4, "x", nullptr}, {4, "4", "4"}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.digitato);
        // The ini file is written afresh for each row; otherwise the "2" stored by the first row
        // would still be found when "5" is refused.
        ScriviIni(QStringLiteral("[Base]\nDriveDB=\n"));
        giNumCasse = c.casse;
        frmVendulTest *f = Apri();
        EXPECT_TRUE(f->txt[170]->isEnabled());
        EXPECT_TRUE(f->comMemRegNum->isVisible());
        f->txt[170]->setText(QString::fromUtf8(c.digitato));
        f->comMemRegNum_Click();
        QString letto;
        // "nessuno" is the default handed to the read, so getting it back means the key was never
        // written.
        FunzGen::LeggiIni(QStringLiteral("RegCassa"), QStringLiteral("NumCassaLoc"), QStringLiteral("nessuno"), letto,
                          gsFileIni);
        EXPECT_EQ(letto, c.scritto ? QString::fromUtf8(c.scritto) : QStringLiteral("nessuno"));
        EXPECT_EQ(giNumCassaLoc, 2); // the running program keeps its number
    }
}

TEST_P(Testata, UnSoloRegistratoreNonSiDigitaNeSiMemorizza)
{
    // Both globals must be set before Apri(), because the load decides from them whether the
    // number can be typed and stored.
    giNumCasse = 1;
    giNumCassaLoc = 1;
    frmVendulTest *f = Apri();
    EXPECT_FALSE(f->txt[170]->isEnabled());
    EXPECT_TRUE(f->comMemRegNum->isHidden());
}

TEST_P(Testata, SolaLetturaNonScriveIlNumero)
{
    frmVendulTest *f = Apri(QStringLiteral("/RO"));
    EXPECT_EQ(f->oiAbilRW, 0);
    EXPECT_FALSE(f->comMemRegNum->isEnabled());
    f->txt[170]->setText(QStringLiteral("3"));
    // The answer is prepared before the click, since a modal box would otherwise hold the test
    // inside the handler. The text includes the "&" of the button's shortcut.
    Modali::Rispondi(QStringLiteral("&Ok"));
    // The handler is called directly, past the disabled button, so its own refusal in read-only
    // mode is what gets tested.
    f->comMemRegNum_Click();
    EXPECT_FALSE(LeggiFileIni().contains(QStringLiteral("NumCassaLoc")));
}

TEST_P(Testata, RegistratoreAttivoValePerIVendulinSuccessivi)
{
    frmVendulTest *f = Apri();
    // The box starts ticked, so the first click turns it off. The choice travels through
    // gsRegAttivo, which the next window reads as it loads; the first window stays open and is
    // clicked again below.
    f->che[160]->click();
    EXPECT_EQ(gsRegAttivo, QStringLiteral("N"));
    EXPECT_FALSE(Apri()->che[160]->isChecked());
    f->che[160]->click();
    EXPECT_EQ(gsRegAttivo, QStringLiteral("S"));
    EXPECT_TRUE(Apri()->che[160]->isChecked());
}

TEST_P(Testata, ErroreDiCaricamentoArrivaAlMenu)
{
    QStringList visti;
    // A queued connection delivers only while events are processed, hence the loop further down.
    // The lambda holds a reference to visti, so visti must outlive the delivery.
    QObject::connect(menu.StandIn(), &MenuStandIn::MessaggioDaMostrare, qApp,
                     [&visti](const QString &t) { visti << t; }, Qt::QueuedConnection);
    // Without this table the load cannot finish. Apri() still returns a window, and the failure
    // shows in oiLoadOk() and gbChiusura.
    Esegui(QStringLiteral("DROP TABLE MagCausali"));
    frmVendulTest *f = Apri();
    EXPECT_EQ(f->oiLoadOk(), -1);
    EXPECT_TRUE(gbChiusura);
    // Stops at the first message. The limit of 200 rounds makes a message that never comes end in
    // a failed check and not in a hang.
    for (int i = 0; i < 200 && visti.isEmpty(); ++i)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // ASSERT and not EXPECT, because first() on an empty list is not allowed.
    ASSERT_EQ(visti.size(), 1);
    EXPECT_TRUE(visti.first().startsWith(QStringLiteral("Emissione Vendulini\nErrore("))) << visti.first().toStdString();
}

TEST_P(Testata, ScaricamentoSenzaProtocolloDiChiusura)
{
    // The close protocol speaks to the menu (back to the menu, window closed): count its requests.
    struct Caso {
        const char *nome;
        bool nuovoVendulino;
        bool caricamentoFallito;
        bool protocollo;
    };
    // The failing row must stay last: the table it drops is not created again within this test.
    const Caso casi[] = {{"chiusura", false, false, true},
                         {"nuovoVendulino", true, false, false},
                         {"caricamentoFallito", false, true, false}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        if (c.caricamentoFallito)
            Esegui(QStringLiteral("DROP TABLE IF EXISTS MagCausali"));
        frmVendulTest *f = Apri();
        // Forms::Scarica() works on registered windows, and from here on Forms deletes this one.
        Forms::Registra(f);
        if (c.nuovoVendulino)
            f->osNoOperUnload = QStringLiteral("N");
        // A failed load sets this flag, so it is cleared to let every row unload from the same
        // state.
        gbChiusura = false;
        // Reset after the load, so that only requests made by the unload are counted.
        goMenuClient->AzzeraRichieste();
        QString avviso;
        if (c.protocollo) // no main window here to run the program's close: it says so
            Modali::Rispondi(QStringLiteral("OK"), &avviso);
        EXPECT_TRUE(Forms::Scarica(f));
        // Gives up the fixture's ownership of the window just opened, which would otherwise be
        // deleted twice.
        finestre.back().release(); // unloaded windows are deleted by Forms
        EXPECT_EQ(goMenuClient->Richieste().numero > 0, c.protocollo);
        if (c.protocollo)
            EXPECT_EQ(avviso, QStringLiteral("Non riesco a chiudere il programma"));
    }
}

// Runs every test above once for each backend, with backendName supplying the suffix in the test
// names. A TEST_P without an instantiation does not run at all.
INSTANTIATE_TEST_SUITE_P(Backend, Testata, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace
