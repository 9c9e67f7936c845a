// The footer's load: what the settings show and select, the other currency, the register's
// number modes, a retailer-invoice receipt, the first field with the focus, the receipt total,
// the print options, and a load whose total cannot be read.
#include "AmbientePiede.h"

#include "platform/finestre/Controlli.h"
#include "platform/stampa/OpzSta.h"

#include <QCheckBox>
#include <QDir>
#include <QMetaProperty>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

using Caricamento = AmbientePiede;

// Each test here gets its database from the suite's parameter and its window from Apri. gsDescQore
// is set before Apri because the caption is checked with that text after the dash. The rest
// compares a freshly loaded footer, with no values of its own passed in, against fixed texts,
// fonts and states.
TEST_P(Caricamento, WindowCaptionHelpAndControls)
{
    gsDescQore = QStringLiteral("Negozio Rossi");
    frmVendulPiede *p = Apri();
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Dati finali Vendulino - Negozio Rossi"));
    EXPECT_EQ(Controlli::HelpContextID(p), 24000);
    // The footer is not modal, so Qt does not block the header by itself. The header must be found
    // disabled instead, which keeps the user out of it while the footer is open.
    EXPECT_FALSE(p->isModal());
    EXPECT_FALSE(testata->isEnabled());
    EXPECT_EQ(p->miUscita, 0);
    EXPECT_EQ(p->msUtente, QStringLiteral("mario"));
    EXPECT_EQ(p->Label1[1]->text(), QStringLiteral("Totale vendulino:"));
    EXPECT_EQ(p->Label1[7]->text(), QStringLiteral("Codice fiascale / Partita Iva Manuale:"));
    EXPECT_EQ(p->Label1[0]->text(), QStringLiteral("Codice Lotteria:"));
    EXPECT_EQ(p->OptFormaPag[1]->text(), QStringLiteral("Sospeso"));
    EXPECT_EQ(p->comDettaglio->text(), QStringLiteral("Torna al &Dettaglio"));
    // The numbers are control indexes with gaps, not positions, so the loops name each one. The
    // alignment is tested with a bit mask: only the right-hand flag counts, and any vertical flag
    // beside it is accepted.
    for (int i : {10, 30, 60, 100}) {
        EXPECT_EQ(p->lab[i]->font().pointSize(), 12) << i;
        EXPECT_TRUE(p->lab[i]->alignment() & Qt::AlignRight) << i;
    }
    for (int i : {20, 40, 50, 80, 90}) {
        EXPECT_EQ(p->txt[i]->font().pointSize(), 12) << i;
        EXPECT_TRUE(p->txt[i]->alignment() & Qt::AlignRight) << i;
    }
    // The lookup by array name and index must give back the very object the member holds, since
    // the comparison is between pointers.
    EXPECT_EQ(Controlli::Trova(p, QStringLiteral("txt"), 110), p->txt[110]);
    EXPECT_FALSE(p->txt[70]->isEnabled());
    EXPECT_FALSE(p->ComHlp[70]->isEnabled());
    EXPECT_FALSE(p->CheInvPIvaTolto->isVisible());
    // Set VENDULINI_PNG_DIR to look at the window.
    if (qEnvironmentVariableIsSet("VENDULINI_PNG_DIR"))
        p->grab().save(QDir(qEnvironmentVariable("VENDULINI_PNG_DIR")).filePath(QStringLiteral("piede.png")));
    // No printer has been chosen at this point, so the caption must equal the description the
    // options object itself gives for the system printer.
    EXPECT_EQ(p->labStaAttuale->text(), p->mgOpzSta->Descrizione(OpzSta::StampanteSistema()));
    EXPECT_EQ(p->mgOpzSta->Chiave(), QStringLiteral("VENNUOVO 2"));
    EXPECT_TRUE(p->mgOpzSta->UsaModelli());
    // Every public value is declared: the header's hand-over sets them by name.
    const char *valori[] = {"osKeySec", "obRegDisAttivo", "osCassaLoc", "osParam", "osDataRif", "osCauMag", "osIntest",
                            "osIntTipo", "osIntRagSoc", "osIntRagSoc2", "osCategoria", "osGruppoMer", "osMastroMer",
                            "osContoMer", "osRiferimClie", "osQualeImporto", "osTabSconti", "osListino",
                            "osListIvato", "osListSconto", "osListModSconto", "osPrzIvato", "osMoneta", "osCambio",
                            "osScontoClie", "osMagazzino", "odAbbuono", "odAcconto", "obFattDett", "obRegDromel",
                            "osDromelNomeFile", "obRegTrevalond", "osTrevalondNomeFile", "osTrevalondNomePrg",
                            "osTrevalondNomePar", "oiNumDecMon", "osNumDecMon", "osNumDecMonPers", "oiNumDecMonGes",
                            "osNumDecMonGes", "osNumDecMonGesPers", "osMonOper", "oiNumDecMonAltra",
                            "osNumDecMonAltra", "osNumDecMonPersAltra", "oiAbilRW", "osPdfNomeIni", "osPdfNomeFin",
                            "osPdfNomeRiep", "osPdfNomeDoc", "osPdfRiepData", "osPdfNomeMostra", "osPdfNomeAutom",
                            "obRaggrArtr"};
    // The loop below runs to a literal 54, so the list, this count and that bound have to change
    // together when a public value is added or removed.
    EXPECT_EQ(std::size(valori), 54u);
    const QMetaObject *mo = p->metaObject();
    // propertyOffset is the number of properties inherited from the base classes, so offset + i is
    // the i-th one the footer's own class declares. This checks the order as well as the names:
    // osKeySec must be the first declared and obRaggrArtr the fifty-fourth, and a property
    // inserted between two of them shifts every later comparison.
    for (int i = 0; i < 54; ++i) {
        EXPECT_TRUE(Controlli::HaValore(p, valori[i])) << valori[i];
        EXPECT_EQ(QString::fromLatin1(mo->property(mo->propertyOffset() + i).name()), QString::fromLatin1(valori[i]));
    }
    // setProperty returns false for a name without a Q_PROPERTY, even though Qt then stores it as
    // a dynamic property. A misspelt name in a hand-over would therefore show only in this return
    // value.
    EXPECT_FALSE(p->setProperty("osNonDichiarato", QStringLiteral("x")));
}

// Runs one table of settings through repeated loads. Every row states its inputs, and what they
// should lead to, in full, so a row can be read or changed without looking at its neighbours.
TEST_P(Caricamento, SettingsDecideWhatIsShownAndSelected)
{
    // The rows fill this struct by position. A field added or moved here must be added or moved in
    // every row, or values of compatible types land silently in the wrong expectation.
    struct Caso {
        const char *nome;
        QVariantMap personali;  // Vendulini options
        QVariantMap parametri;  // menu parameters
        QVariantMap valori;     // public values
        QString ini;
        // Expected.
        bool fraFiscale;
        // The fiscal choice selected: "a" gives 1, in lower case too, and "C" gives 2. "X" still
        // shows the frame but selects 0, so the frame's visibility and this number are checked
        // separately.
        int datoFiscale;
        // Cheques and cards each need a lone S in either case. In "carte no" the value "si" is not
        // taken as a yes, so the card choices stay hidden.
        bool assegni, carte;
        // -1 stands for no style: it is expected both when the parameter is blank and when it is
        // 3, while 1 is taken as it is.
        int stile;
        // The currency shown beside the receipt's own. A receipt in "l." gets Euro with 2
        // decimals; one in Euro gets Lire with 0, and so does one in a third currency such as USD.
        QString altra;
        int decAltra;
        // With obRegTrevalond set, both number modes become P whatever the personal options say,
        // and ConfCanc is taken from the ini text. Without it, the same options and the same ini
        // give N, S and N, as the row "modi personali" shows against "secondo collegamento".
        QString modo, modoQta, confCanc;
        // stampa follows StAbil, and stampaEsegui is the tick's state, not its visibility: by
        // default the box is hidden yet ticked, and only StLanciaEsegui=N clears it. abbuono is
        // true unless NoAbbuono is S.
        bool regDisat, altraMoneta, stampa, stampaEsegui, abbuono;
    };
    const Caso casi[] = {
        {"predefiniti", {}, {}, {}, QString(), false, 0, false, false, -1, QStringLiteral("Lire:"), 0,
         QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("N"), false, false, false, true, true},
        {"fiscale a minuscola",
         {{QStringLiteral("InvPIva"), QStringLiteral("a")}},
         {},
         {},
         QString(), true, 1, false, false, -1, QStringLiteral("Lire:"), 0, QStringLiteral("S"), QStringLiteral("N"),
         QStringLiteral("N"), false, false, false, true, true},
        {"fiscale C", {{QStringLiteral("InvPIva"), QStringLiteral("C")}}, {}, {}, QString(), true, 2, false, false, -1,
         QStringLiteral("Lire:"), 0, QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("N"), false, false, false,
         true, true},
        {"fiscale X", {{QStringLiteral("InvPIva"), QStringLiteral("X")}}, {}, {}, QString(), true, 0, false, false, -1,
         QStringLiteral("Lire:"), 0, QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("N"), false, false, false,
         true, true},
        {"assegni e carte",
         {},
         {{QStringLiteral("RegCassa.Assegni"), QStringLiteral("s")}, {QStringLiteral("RegCassa.CartaCredito"), QStringLiteral("S")}},
         {},
         QString(), false, 0, true, true, -1, QStringLiteral("Lire:"), 0, QStringLiteral("S"), QStringLiteral("N"),
         QStringLiteral("N"), false, false, false, true, true},
        {"carte no",
         {},
         {{QStringLiteral("RegCassa.Assegni"), QStringLiteral("N")}, {QStringLiteral("RegCassa.CartaCredito"), QStringLiteral("si")}},
         {},
         QString(), false, 0, false, false, -1, QStringLiteral("Lire:"), 0, QStringLiteral("S"), QStringLiteral("N"),
         QStringLiteral("N"), false, false, false, true, true},
        {"stile 1", {}, {{QStringLiteral("RegCassa.StRigaVendulino"), QStringLiteral("1")}}, {}, QString(), false, 0,
         false, false, 1, QStringLiteral("Lire:"), 0, QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("N"),
         false, false, false, true, true},
        {"stile 3", {}, {{QStringLiteral("RegCassa.StRigaVendulino"), QStringLiteral("3")}}, {}, QString(), false, 0,
         false, false, -1, QStringLiteral("Lire:"), 0, QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("N"),
         false, false, false, true, true},
        {"vendulino in lire",
         {{QStringLiteral("MostraAltraMoneta"), QStringLiteral("S")}},
         {},
         {{QStringLiteral("osMoneta"), QStringLiteral("l.")}, {QStringLiteral("oiNumDecMon"), 0}},
         QString(), false, 0, false, false, -1, QStringLiteral("Euro:"), 2, QStringLiteral("S"), QStringLiteral("N"),
         QStringLiteral("N"), false, true, false, true, true},
        {"terza moneta", {}, {}, {{QStringLiteral("osMoneta"), QStringLiteral("USD")}}, QString(), false, 0, false,
         false, -1, QStringLiteral("Lire:"), 0, QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("N"), false,
         false, false, true, true},
        {"secondo collegamento",
         {{QStringLiteral("VirgolaVirtuale"), QStringLiteral("N")}, {QStringLiteral("VirgolaVirtQta"), QStringLiteral("S")}},
         {},
         {{QStringLiteral("obRegTrevalond"), true}},
         QStringLiteral("[RegCassa]\nConfCanc=S\n"), false, 0, false, false, -1, QStringLiteral("Lire:"), 0,
         QStringLiteral("P"), QStringLiteral("P"), QStringLiteral("S"), false, false, false, true, true},
        {"modi personali",
         {{QStringLiteral("VirgolaVirtuale"), QStringLiteral("N")}, {QStringLiteral("VirgolaVirtQta"), QStringLiteral("S")}},
         {},
         {},
         QStringLiteral("[RegCassa]\nConfCanc=S\n"), false, 0, false, false, -1, QStringLiteral("Lire:"), 0,
         QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("N"), false, false, false, true, true},
        {"registratore spento, stampa, niente abbuono",
         {{QStringLiteral("StAbil"), QStringLiteral("s")}, {QStringLiteral("StLanciaEsegui"), QStringLiteral("N")},
          {QStringLiteral("NoAbbuono"), QStringLiteral("S")}},
         {},
         {{QStringLiteral("obRegDisAttivo"), true}},
         QString(), false, 0, false, false, -1, QStringLiteral("Lire:"), 0, QStringLiteral("S"), QStringLiteral("N"),
         QStringLiteral("N"), true, false, true, false, false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // Every option any row uses is written on each pass, with NonImpostato where the row gives
        // none. Otherwise a value would leak into later rows: the X of "fiscale X" would still
        // show the fiscal frame in "assegni e carte".
        for (const char *k : {"InvPIva", "MostraAltraMoneta", "StAbil", "StLanciaEsegui", "NoAbbuono", "VirgolaVirtuale",
                              "VirgolaVirtQta"})
            Personale(QLatin1String(k), c.personali.value(QLatin1String(k), MenuClient::NonImpostato));
        // The menu parameters are reset in the same way, here with a blank text for those the row
        // leaves out.
        for (const char *k : {"RegCassa.Assegni", "RegCassa.CartaCredito", "RegCassa.StRigaVendulino"})
            Imposta(QLatin1String(k), c.parametri.value(QLatin1String(k), QString()));
        // Written even when the row has no ini text, so that ConfCanc=S from an earlier row does
        // not remain. All the settings must be in place before Apri, because the load is what
        // reads them.
        ScriviIni(c.ini);
        frmVendulPiede *p = Apri(c.valori);
        EXPECT_EQ(p->FraInvDatiFisc->isVisible(), c.fraFiscale);
        EXPECT_EQ(p->DatoFiscaleDaInviare(), c.datoFiscale);
        EXPECT_TRUE(p->OptFormaPag[0]->isVisible());
        EXPECT_TRUE(p->OptFormaPag[1]->isVisible());
        EXPECT_EQ(p->OptFormaPag[3]->isVisible(), c.assegni);
        // One parameter governs two payment choices, so indexes 2 and 4 must appear and disappear
        // together.
        EXPECT_EQ(p->OptFormaPag[2]->isVisible(), c.carte);
        EXPECT_EQ(p->OptFormaPag[4]->isVisible(), c.carte);
        EXPECT_EQ(p->FormaPagamento(), 0);
        EXPECT_EQ(p->StileRighe(), c.stile);
        for (int i : {80, 90, 100})
            EXPECT_EQ(p->Label1[i]->text(), c.altra) << i;
        EXPECT_EQ(p->oiNumDecMonAltra, c.decAltra);
        // The number format has to agree with the decimals: 2 goes with the Euro format, 0 with
        // the Lire one.
        EXPECT_EQ(p->osNumDecMonAltra, c.decAltra == 2 ? gsFmtEuro : gsFmtLire);
        EXPECT_EQ(p->msVirgolaVirtuale, c.modo);
        EXPECT_EQ(p->msVirgolaVirtQta, c.modoQta);
        EXPECT_EQ(p->msConfCanc, c.confCanc);
        EXPECT_EQ(p->LabRegDisat->isVisible(), c.regDisat);
        EXPECT_EQ(p->PicMostraAltraMoneta->isVisible(), c.altraMoneta);
        EXPECT_EQ(p->PicStampa->isVisible(), c.stampa);
        EXPECT_EQ(p->CheStampaEsegui->isVisible(), c.stampa);
        EXPECT_EQ(p->CheStampaEsegui->isChecked(), c.stampaEsegui);
        EXPECT_EQ(p->txt[20]->isVisible(), c.abbuono);
        EXPECT_EQ(p->Label1[20]->isVisible(), c.abbuono);
        // Cash: no advance, the tendered amount is the net.
        EXPECT_FALSE(p->txt[40]->isVisible());
        EXPECT_EQ(p->txt[50]->text(), p->lab[30]->text());
        // The footer is destroyed before the next row changes the settings, so each row is judged
        // on a window loaded from nothing.
        delete p;
    }
}

// The three openings remove the candidates one after the other: first the discount field takes the
// focus, then the fiscal choice, then the payment form.
TEST_P(Caricamento, TheFirstControlOfTheTabOrderHasTheFocus)
{
    frmVendulPiede *p = Apri();
    EXPECT_EQ(QApplication::focusWidget(), p->txt[20]);
    delete p;

    // NoAbbuono hides the discount field and is not reset below, so it holds for the third opening
    // as well.
    Personale(QStringLiteral("NoAbbuono"), QStringLiteral("S"));
    Personale(QStringLiteral("InvPIva"), QStringLiteral("C"));
    p = Apri();
    // The focus goes to the selected fiscal button, not to the first of its group: C selects
    // choice 2, hence index 2.
    EXPECT_EQ(QApplication::focusWidget(), p->OptInvDatiFisc[2]);
    delete p;

    // With N the fiscal frame is gone too, which leaves the cash choice, the one selected by
    // default.
    Personale(QStringLiteral("InvPIva"), QStringLiteral("N"));
    p = Apri();
    EXPECT_EQ(QApplication::focusWidget(), p->OptFormaPag[0]);
}

// The stored rows of the fixture's user add up to 73,50. With no discount the net shows the same
// figure.
TEST_P(Caricamento, TheTotalCountsEveryLineOfTheUserOnly)
{
    frmVendulPiede *p = Apri();
    EXPECT_EQ(p->lab[10]->text(), QStringLiteral("73,50"));
    EXPECT_EQ(p->lab[30]->text(), QStringLiteral("73,50"));
    delete p;

    // A user id with a quote reaches SQL as a literal; a user without rows sees zero.
    Esegui(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, ValTotale) VALUES ('o''neil', 1, 1, 1234.5)"));
    p = Apri();
    // The user is changed after the load, so the total on screen is still the earlier user's until
    // CalcTotVendul is called by hand.
    p->msUtente = QStringLiteral("o'neil");
    p->CalcTotVendul();
    // The one row of 1234.5 also shows the format: a dot for thousands, a comma for decimals and
    // two decimals filled in.
    EXPECT_EQ(p->lab[10]->text(), QStringLiteral("1.234,50"));
    delete p;
    // With no decimals in the receipt's currency the empty sum must read "0", not "0,00".
    p = Apri({{QStringLiteral("oiNumDecMon"), 0}});
    p->msUtente = QStringLiteral("anna");
    p->CalcTotVendul();
    EXPECT_EQ(p->lab[10]->text(), QStringLiteral("0"));
    EXPECT_EQ(p->lab[30]->text(), QStringLiteral("0"));
}

// Follows the amounts through one receipt of 73,50. The discount of 3,50 leaves a net of 70,00,
// and the advance of 20,00 leaves 50,00 to pay.
TEST_P(Caricamento, ARetailerInvoiceBringsItsDiscountAndAdvance)
{
    Personale(QStringLiteral("NoAbbuono"), QStringLiteral("S"));
    frmVendulPiede *p = Apri({{QStringLiteral("obFattDett"), true},
                              {QStringLiteral("odAbbuono"), 3.5},
                              {QStringLiteral("odAcconto"), 20.0}});
    // The discount is hidden but still lowers the net.
    EXPECT_FALSE(p->txt[20]->isVisible());
    EXPECT_EQ(p->txt[20]->text(), QStringLiteral("3,50"));
    EXPECT_EQ(p->lab[30]->text(), QStringLiteral("70,00"));
    // The advance is the invoice's: shown in cash too, and taken off what is left to pay.
    EXPECT_TRUE(p->txt[40]->isVisibleTo(p));
    EXPECT_EQ(p->txt[40]->text(), QStringLiteral("20,00"));
    // The advance in the other currency: 20 euro at the fixed rate of 1936.27 is 38725.4 lire,
    // shown without decimals as 38.725.
    EXPECT_EQ(p->txt[80]->text(), QStringLiteral("38.725"));
    EXPECT_EQ(p->txt[50]->text(), QStringLiteral("50,00"));
    // Changing to "Sospeso" keeps the advance in view but changes the tendered amount from the
    // 50,00 left to pay to the 20,00 of the advance.
    p->OptFormaPag[1]->click();
    EXPECT_TRUE(p->txt[40]->isVisibleTo(p));
    EXPECT_EQ(p->txt[50]->text(), QStringLiteral("20,00"));
}

// Only the customer's code is handed over. The name, VAT number and tax code must come from the
// lookup the load makes with it.
TEST_P(Caricamento, TheHeadersCustomerAndItsFiscalData)
{
    frmVendulPiede *p = Apri({{QStringLiteral("osIntest"), QStringLiteral("01-02-002")}});
    EXPECT_EQ(p->txt[70]->text(), QStringLiteral("01-02-002"));
    EXPECT_EQ(p->lab[70]->text(), QStringLiteral("Rossi"));
    EXPECT_EQ(p->msPartIvaClie, QStringLiteral("01234567890"));
    EXPECT_EQ(p->msCodFiscClie, QStringLiteral("RSSMRA80A01H501U"));
    delete p;
    // A second opening without a code must start blank, with nothing left of the previous
    // customer. A null and an empty QString compare equal, so either one passes.
    p = Apri();
    EXPECT_EQ(p->txt[70]->text(), QString());
    EXPECT_EQ(p->msPartIvaClie, QString());
    EXPECT_EQ(p->msCodFiscClie, QString());
}

// Drives SpuntePdfEmail directly on one open footer, changing the options between calls instead of
// loading a new window for each case.
TEST_P(Caricamento, PdfAndEmailTicksFollowThePrintOptions)
{
    // The options are QVariants because they may hold a bool, a text S or N, or nothing at all;
    // nothing counts as no.
    struct Caso {
        QVariant pdf, email;
        bool spuntaPdf, spuntaEmail;
    };
    // The e-mail tick depends on the PDF one: with PDF false or N, an e-mail option of true still
    // leaves both boxes clear.
    const Caso casi[] = {{true, true, true, true},     {QStringLiteral("S"), false, true, false},
                         {false, true, false, false},  {QVariant(), QVariant(), false, false},
                         {QStringLiteral("N"), true, false, false}};
    frmVendulPiede *p = Apri();
    EXPECT_FALSE(p->ChePdfAutom->isChecked());
    EXPECT_FALSE(p->cheInvioEmail->isChecked());
    for (const Caso &c : casi) {
        // The ticks first: their handlers write the options.
        p->ChePdfAutom->setChecked(!c.spuntaPdf);
        p->cheInvioEmail->setChecked(!c.spuntaEmail);
        p->mgOpzSta->ScriviOpz(QStringLiteral("PdfAutomAbil"), c.pdf);
        p->mgOpzSta->ScriviOpz(QStringLiteral("emailinvia"), c.email);
        p->SpuntePdfEmail();
        EXPECT_EQ(p->ChePdfAutom->isChecked(), c.spuntaPdf) << c.pdf.toString().toStdString();
        EXPECT_EQ(p->cheInvioEmail->isChecked(), c.spuntaEmail) << c.email.toString().toStdString();
    }
    // Destination 0 is the printer, the one whose caption carries a printer name. The label
    // changes only through MostraStampAttuale, so that is called after both setters.
    p->mgOpzSta->DestinazioneSet(0);
    p->mgOpzSta->NomeStampanteSet(QStringLiteral("Laser ufficio"));
    p->MostraStampAttuale();
    EXPECT_EQ(p->labStaAttuale->text(), QStringLiteral("Stampante attuale: Laser ufficio"));
}

// The footer reads the print options of the header's print code from the settings, with its
// model choice; the caption and the PDF and e-mail ticks show them.
TEST_P(Caricamento, ThePrintOptionsComeFromTheSettings)
{
    struct Caso {
        const char *nome;
        QString ini;
        const char *creator;
        int destinazione;
        const char *caption;
        bool pdf, email;
    };
    // The section named after the print code and the common [Opzioni Stampa] work together:
    // "preview" gets its destination from the common one alone, and the third row takes the PDF
    // choice from the first section and the e-mail from the second. The fourth row asks for both,
    // but with UsaPdfCreator at N neither box is ticked. In the last row DoveStampo=M leads to
    // destination 3 without any StaVid.
    const Caso casi[] = {
        {"preview", QStringLiteral("[Opzioni Stampa]\nStaVid=1\n"), "N", 1, "Stampa a video", false, false},
        {"printer of the code", QStringLiteral("[VENNUOVO 2]\nStaVid=0\nNomeStampante=Laser ufficio\n"), "N", 0,
         "Stampante attuale: Laser ufficio", false, false},
        {"automatic PDF and e-mail",
         QStringLiteral("[VENNUOVO 2]\nStaVid=0\nPdfNomeAutom=S\n[Opzioni Stampa]\nInviaEmail=S\n"), "S", 0,
         "Stampante attuale: PDFCreator", true, true},
        {"PDF without a PDF printer",
         QStringLiteral("[VENNUOVO 2]\nStaVid=2\nPdfNomeAutom=S\nInviaEmail=S\n"), "N", 2, "Stampa su file", false,
         false},
        {"saved model on the fixed-width port",
         QStringLiteral("[VENNUOVO 2]\nDoveStampo=M\nModello=M80\nFisFileName=/dev/null\n"), "N", 3,
         "Stampa su porta", false, false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        ScriviIni(c.ini);
        Imposta(QStringLiteral("UsaPdfCreator"), QString::fromLatin1(c.creator));
        // Held at N in every row, so UsaPdfCreator alone decides whether a PDF printer is
        // available.
        Imposta(QStringLiteral("UsaPdf995"), QStringLiteral("N"));
        // An answer is made ready before the load in case a message opens, but the empty list
        // checked after Apri means that none of these settings may raise one.
        Risposte risposte({QStringLiteral("OK")});
        frmVendulPiede *p = Apri();
        EXPECT_EQ(risposte.testi, QStringList());
        EXPECT_EQ(p->mgOpzSta->Chiave(), QStringLiteral("VENNUOVO 2"));
        EXPECT_EQ(p->mgOpzSta->Destinazione(), c.destinazione);
        EXPECT_TRUE(p->mgOpzSta->UsaModelli());
        EXPECT_EQ(p->labStaAttuale->text(), QString::fromLatin1(c.caption));
        EXPECT_EQ(p->ChePdfAutom->isChecked(), c.pdf);
        EXPECT_EQ(p->cheInvioEmail->isChecked(), c.email);
        delete p;
    }
}

// The table is dropped before the footer opens, so the failure happens inside the load itself and
// not in a later recalculation.
TEST_P(Caricamento, ATotalThatCannotBeReadIsReportedAndTheWindowStaysUsable)
{
    Esegui(QStringLiteral("DROP TABLE VenduliniDett"));
    // This must exist before Apri, because the error message appears while the footer is still
    // loading.
    Risposte risposte({QStringLiteral("Ok")});
    frmVendulPiede *p = Apri();
    // ASSERT rather than EXPECT: with no message collected, the next line would index an empty
    // list.
    ASSERT_EQ(risposte.testi.size(), 1);
    EXPECT_TRUE(risposte.testi[0].startsWith(QStringLiteral("Errore("))) << risposte.testi[0].toStdString();
    // These two show that the load went on after the error: the payment form is selected and the
    // other currency's label is filled in.
    EXPECT_EQ(p->FormaPagamento(), 0);
    EXPECT_EQ(p->Label1[80]->text(), QStringLiteral("Lire:"));
    // Typing still works the amounts out: an allowance above the total (none could be read)
    // counts for nothing, the net never goes below zero.
    Scrivi(p->txt[20], QStringLiteral("2"));
    EXPECT_EQ(p->lab[30]->text(), QStringLiteral("0,00"));
    // The allowance is judged when the field is left: 2 against a total of nothing is too much, so
    // after the Tab the field must carry the error colour.
    Tab(p->txt[20]);
    EXPECT_TRUE(Rosso(p->txt[20]));
}

// Parameterised tests run only through an instantiation. This one repeats every test above for
// each database backend the support code lists, with the backend's name as part of the test's
// name.
INSTANTIATE_TEST_SUITE_P(Backend, Caricamento, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
