// The print choice window: opening and filling from the options, type and destination, the
// activation's address combos, the closing checks, printers and trays from a test scheduler,
// the saved defaults, the file and preview options and the hidden switch.
#include "AmbienteScelta.h"

#include "common/DatiDemo.h"
#include "platform/testo/FunzGen.h"
#include "print/windows/frmVStaPar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

namespace {

using namespace AmbienteScelta;

// Runs the print choice window as a user would and checks two sides after each step: the widgets,
// and the options object opz that the window reads on opening and writes back as choices are made.
// A test sets opz first, opens the form with Apri, and calls Mostra where the activation matters.
// Loops over cases unload the form with Scarica, so that the next Apri fills it from the new
// options. Modal boxes and dialogs block the code that raises them, so their answers are queued
// before the click or call that brings them up. Saved defaults are read back from the ini file
// named by gsFileIni.
class SceltaStampa : public Prova {};

// A click on the indicator of an option button or a check box (only it and its caption answer).
void Spunta(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

// The window shown and made the active window, so that its activation runs.
void Mostra(FrmSceltaStamForm *f)
{
    f->show();
    QApplication::setActiveWindow(f);
    f->activateWindow();
    // The activation can arrive as a queued event; without this pass the callers could read combos
    // and labels before it has run.
    QApplication::processEvents();
}

TEST_F(SceltaStampa, FinestraETitoli)
{
    FrmSceltaStamForm *f = Apri();
    EXPECT_EQ(goFrmSceltaStam, f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Scelta della modalità di stampa e del Formato di Stampa"));
    EXPECT_EQ(f->property("HelpContextID").toInt(), 36);
    EXPECT_EQ(f->PicPdfEmail->property("HelpContextID").toInt(), 32);
    EXPECT_EQ(f->osRisVidKey, QStringLiteral("StaVid"));
    // isVisibleTo leaves out whether the form itself is on screen, so the check means something
    // before Mostra, when isVisible would be false for the panel anyway.
    EXPECT_FALSE(f->PicPdfEmail->isVisibleTo(f));
    EXPECT_EQ(f->Fra[0]->title(), QStringLiteral("Tipo stampa doc.:"));
    // text() keeps the ampersand that marks the keyboard shortcut, so the expected captions carry
    // it too.
    EXPECT_EQ(f->OptTipoStampa[1]->text(),
              QStringLiteral("&File/stampante ad aghi              (caratteri a lunghezza fissa)"));
    EXPECT_EQ(f->FraOpzTip[1]->title(), QStringLiteral("File/stampante ad aghi (caratteri a lunghezza fissa):"));
    EXPECT_EQ(f->CheForzaVert->text(),
              QStringLiteral("Forza la stampa in verticale (Da utilizzarsi solo in caso di foglio più grande  dell' A4)"));
    EXPECT_EQ(f->OptDelimStr[0]->text(), QStringLiteral("\" &Doppio apice"));
    EXPECT_EQ(f->ComOpz[3]->text(), QStringLiteral("&Nome File"));
    EXPECT_EQ(f->ComUsaDef[0]->text(), QStringLiteral("Stampante predefinita"));
    EXPECT_EQ(f->ComParIniPE->text(), QStringLiteral("Par ini Pdf/Email"));
    Mostra(f);
    EXPECT_EQ(f->LabStaAttuale->text(), opz.Descrizione(OpzSta::StampanteSistema()));
    SalvaFigura(f, QStringLiteral("scelta_stampa_laser.png"));
    // Switches to the fixed-width type between the two pictures, so that each picture has a
    // different type frame in front.
    f->OptTipoStampa[1]->click();
    SalvaFigura(f, QStringLiteral("scelta_stampa_fissa.png"));
    f->hide();
}

// How the window opens for options as a print hands them over.
TEST_F(SceltaStampa, AperturaDalleOpzioni)
{
    struct Caso {
        const char *nome;
        QString tipo;
        int dest;
        // Destinations ruled out by the print that opens the window; their buttons must come up
        // disabled.
        QList<int> escluse;
        QString tipoDopo;
        int fronte;       // the type frame in front and enabled
        int opzioneScelta; // the destination button selected
        bool fisDopo;      // FisStampante after opening (set False before)
    };
    // An empty type is the only one opening fills in: it is written back to the options as "L".
    // The other rows must find type and destination as they were set, for example "M" with
    // destination 2 brings frame 1 in front and selects button 2.
    const Caso casi[] = {
        {"tipo vuoto: laser", QString(), 0, {}, QStringLiteral("L"), 0, 0, false},
        {"laser su video", QStringLiteral("L"), 1, {}, QStringLiteral("L"), 0, 1, false},
        {"fisso su file", QStringLiteral("M"), 2, {}, QStringLiteral("M"), 1, 2, false},
        // Destination 3 is selected as designed, without its handler: FisStampante untouched.
        {"fisso su stampante", QStringLiteral("M"), 3, {}, QStringLiteral("M"), 1, 3, false},
        {"destinazioni escluse", QStringLiteral("L"), 0, {1, 2}, QStringLiteral("L"), 0, 0, false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // Fresh options for each case, so that a type, destination or exclusion set by an earlier
        // row cannot reach a later one.
        opz = OpzSta();
        opz.ChiaveSet(QStringLiteral("VENRIC"));
        opz.TipoSet(c.tipo);
        opz.DestinazioneSet(c.dest);
        opz.ModelloSet(QStringLiteral("MOD1"));
        opz.DesModelloSet(QStringLiteral("Modello uno"));
        // False beforehand, so that a run of the handler for destination 3 would show as True in
        // the check after opening.
        opz.FisStampanteSet(false);
        for (int e : c.escluse)
            opz.DestinazioneEsclusaSet(e, true);
        FrmSceltaStamForm *f = Apri();
        EXPECT_EQ(opz.Tipo(), c.tipoDopo);
        EXPECT_EQ(opz.Modello(), QStringLiteral("MOD1"));
        EXPECT_EQ(opz.Destinazione(), c.dest);
        EXPECT_EQ(opz.FisStampante(), c.fisDopo);
        EXPECT_TRUE(f->FraOpzTip[c.fronte]->isEnabled());
        // There are two type frames, so 1 - fronte is the other one: with fronte 1, frame 0 must
        // be disabled.
        EXPECT_FALSE(f->FraOpzTip[1 - c.fronte]->isEnabled());
        EXPECT_TRUE(f->OptTipoStampa[c.fronte]->isChecked());
        EXPECT_TRUE(f->OptStampaSu[c.opzioneScelta]->isChecked());
        // The button needs both conditions: "laser su video" has frame 0 in front but destination
        // 1, so it must be disabled there.
        EXPECT_EQ(f->ComParIniPE->isEnabled(), c.fronte == 0 && c.dest == 0);
        // isEnabledTo the parent looks at the button without its frame's state, so only the
        // exclusions count. With {1, 2} excluded, buttons 0 and 3 must stay enabled.
        for (int i = 0; i <= 3; ++i)
            EXPECT_EQ(f->OptStampaSu[i]->isEnabledTo(f->OptStampaSu[i]->parentWidget()), !c.escluse.contains(i)) << i;
        FrmSceltaStamForm::Scarica();
    }
}

TEST_F(SceltaStampa, UnaStampaInCorsoNonLasciaCambiare)
{
    FrmSceltaStamForm *f = Apri(false);
    // The form is filled while giStaAtt has not yet been raised, so that it is VisDecodOk that
    // meets the running print.
    f->CompilaForm();
    giStaAtt = 1;
    QString testo;
    int icona = -1;
    // Queued before the call, because the message box holds VisDecodOk until somebody presses OK.
    Modali::AllaProssima([&](QWidget *m) {
        testo = Modali::Testo(m);
        // If the modal window is not a message box, icona stays -1 and the icon check fails
        // instead of a null pointer being used.
        if (auto *b = qobject_cast<QMessageBox *>(m))
            icona = b->icon();
        Modali::Premi(m, QStringLiteral("OK"));
    });
    EXPECT_FALSE(f->VisDecodOk());
    EXPECT_EQ(testo, QStringLiteral("C'è una stampa in esecuzione. Non è possibile variare i parametri di stampa"));
    EXPECT_EQ(icona, QMessageBox::Critical);
    // A False from VisDecodOk must also mean that the window did not appear.
    EXPECT_FALSE(f->isVisible());
}

TEST_F(SceltaStampa, TipoEDestinazioneConIClic)
{
    opz.ModelloSet(QStringLiteral("MOD1"));
    FrmSceltaStamForm *f = Apri();
    Mostra(f);
    // The click on the type goes further than the type itself: it empties the model and its
    // description and moves the destination to 3. Here the destination's handler does run and
    // raises FisStampante, unlike an opening with destination 3 already set.
    Spunta(f->OptTipoStampa[1]);
    EXPECT_EQ(opz.Tipo(), QStringLiteral("M"));
    EXPECT_EQ(opz.Modello(), QString());
    EXPECT_EQ(opz.DesModello(), QString());
    EXPECT_EQ(opz.Destinazione(), 3);
    EXPECT_TRUE(opz.FisStampante());
    EXPECT_TRUE(f->OptStampaSu[3]->isChecked());
    EXPECT_TRUE(f->FraOpz[3]->isEnabled());
    EXPECT_FALSE(f->ComParIniPE->isEnabled());
    EXPECT_TRUE(f->ComUsaDef[3]->isVisible());

    // Leaving destination 3 for the file lowers FisStampante again and hides the default printer
    // button that belongs to 3.
    Spunta(f->OptStampaSu[2]);
    EXPECT_EQ(opz.Destinazione(), 2);
    EXPECT_FALSE(opz.FisStampante());
    EXPECT_FALSE(f->ComUsaDef[3]->isVisible());
    EXPECT_TRUE(f->FraOpz[2]->isEnabled());
    EXPECT_FALSE(f->FraOpz[3]->isEnabled());
    EXPECT_EQ(f->LabStaAttuale->text(), QStringLiteral("Stampa su file"));

    // Going back to laser puts the destination at 0, which together with the laser type enables
    // the Pdf/Email button again.
    Spunta(f->OptTipoStampa[0]);
    EXPECT_EQ(opz.Tipo(), QStringLiteral("L"));
    EXPECT_EQ(opz.Destinazione(), 0);
    EXPECT_TRUE(f->ComParIniPE->isEnabled());
    EXPECT_TRUE(f->FraOpzTip[0]->isEnabled());

    Spunta(f->OptStampaSu[1]);
    EXPECT_EQ(opz.Destinazione(), 1);
    // The flag is a number used as a truth value; it is set to -1 elsewhere in these tests, so
    // only zero or nonzero is compared.
    EXPECT_NE(opz.SceltaVideo(), 0);
    EXPECT_TRUE(f->FraOpz[1]->isEnabled());
    EXPECT_FALSE(f->ComParIniPE->isEnabled());
    EXPECT_EQ(f->LabStaAttuale->text(), QStringLiteral("Stampa a video"));
    f->hide();
}

TEST_F(SceltaStampa, AttivazioneEICombiDegliIndirizzi)
{
    struct Caso {
        const char *nome;
        int quale, tutti;
        QString desc3;
        bool visibili;
        // Expected positions in the two combos, where -1 means that no entry is selected.
        int voceQuale, voceTutti;
        QString terza;
    };
    // The stored values count from 1 and the combo positions from 0: 3 selects position 2, and 1
    // selects position 0. The first value alone decides whether the combos show: with 7 and -1
    // they are visible although nothing is selected, with -1 and -1 they are hidden.
    const Caso casi[] = {
        {"nessuna scelta", -1, -1, QString(), false, -1, -1, QStringLiteral("Commerciale")},
        {"commerciale per tutti", 3, 1, QString(), true, 2, 0, QStringLiteral("Commerciale")},
        {"descrizione propria", 4, 2, QStringLiteral("Ufficio acquisti"), true, 3, 1, QStringLiteral("Ufficio acquisti")},
        // Outside the lists: no entry selected, the values come back as given.
        {"valori fuori lista", 7, -1, QString(), true, -1, -1, QStringLiteral("Commerciale")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        FrmSceltaStamForm *f = Apri();
        // These go in between Apri and Mostra: loading the form puts both values back to -1, and
        // the activation is what reads them into the combos.
        f->oiQualeEmail = c.quale;
        f->oiEmailTuttiSost = c.tutti;
        f->osDescEmailSet(3, c.desc3);
        Mostra(f);
        // Asked relative to the panel, because the panel itself is hidden at this point and would
        // make every child count as hidden.
        EXPECT_EQ(f->CobQualeEmail->isVisibleTo(f->PicPdfEmail), c.visibili);
        EXPECT_EQ(f->cobEmailTuttiSost->isVisibleTo(f->PicPdfEmail), c.visibili);
        EXPECT_EQ(f->Lab[1005]->isVisibleTo(f->PicPdfEmail), c.visibili);
        for (int i : {1003, 1005, 1505, 1515})
            EXPECT_FALSE(f->txt[i]->isVisibleTo(f->PicPdfEmail)) << i;
        EXPECT_FALSE(f->CboEmailToNum->isVisibleTo(f->PicPdfEmail));
        // The positions are compared only where the combos are offered to the user.
        if (c.visibili) {
            EXPECT_EQ(f->CobQualeEmail->currentIndex(), c.voceQuale);
            EXPECT_EQ(f->cobEmailTuttiSost->currentIndex(), c.voceTutti);
        }
        // A description given for number 3 replaces the third entry's text; an empty one leaves
        // "Commerciale" in place.
        EXPECT_EQ(f->CobQualeEmail->itemText(2), c.terza);
        EXPECT_EQ(f->miQualeEmail, c.quale);
        EXPECT_EQ(f->miEmailTuttiSost, c.tutti);
        // Hiding must leave the public values as given. The value 7 has no entry, so working it
        // out again from position -1 would give 0 instead of 7.
        f->hide();
        EXPECT_EQ(f->oiQualeEmail, c.quale);
        EXPECT_EQ(f->oiEmailTuttiSost, c.tutti);
        FrmSceltaStamForm::Scarica();
    }
}

// The checks before the window goes, by "&Chiudi", by the close box and by Esc alike.
TEST_F(SceltaStampa, ControlliDiChiusura)
{
    struct Caso {
        const char *nome;
        QString tipo;
        int dest;
        // The file destination and the port destination keep their names in separate fields, and
        // each has to be checked against its own.
        QString fileName, fisFileName, modello;
        bool senzaOpzioni;
        QString messaggio; // empty: none
        // Tells a check that blocks the closing from one that only warns.
        bool restaAperta;
    };
    const QString tipoMsg = QStringLiteral("Selezionare il tipo di stampa");
    const QString fileMsg = QStringLiteral("In caso di stampa su file è obbligatorio specificare il nome file.");
    const QString modMsg = QStringLiteral("Attenzione occorre selezionare un modello");
    // A wrong type or a missing file name holds the window open, while a missing model warns and
    // lets it close. The two rows without a name fill in the other destination's name, so a check
    // that read the wrong field would pass them silently. A lowercase "l" is accepted, and without
    // options no check speaks.
    const Caso casi[] = {
        {"tipo sconosciuto", QStringLiteral("X"), 0, {}, {}, QStringLiteral("M1"), false, tipoMsg, true},
        {"file senza nome", QStringLiteral("M"), 2, {}, QStringLiteral("/dev/lp0"), QStringLiteral("M1"), false, fileMsg, true},
        {"porta senza nome", QStringLiteral("M"), 3, QStringLiteral("x.txt"), {}, QStringLiteral("M1"), false, fileMsg, true},
        {"tipo in minuscolo", QStringLiteral("l"), 0, {}, {}, QStringLiteral("M1"), false, {}, false},
        {"senza modello chiude", QStringLiteral("L"), 0, {}, {}, {}, false, modMsg, false},
        {"tutto in ordine", QStringLiteral("M"), 2, QStringLiteral("x.txt"), {}, QStringLiteral("M1"), false, {}, false},
        {"senza opzioni chiude in silenzio", QStringLiteral("L"), 0, {}, {}, {}, true, {}, false},
    };
    enum Modo { ConChiudi, ConChiusura, ConEsc };
    // Seven cases by three ways of closing make 21 rounds, all with the same expectations, so no
    // way out can skip the checks.
    for (const Modo modo : {ConChiudi, ConChiusura, ConEsc}) {
        for (const Caso &c : casi) {
            SCOPED_TRACE(testing::Message() << c.nome
                                            << (modo == ConChiudi ? " (Chiudi)" : modo == ConChiusura ? " (chiusura)" : " (Esc)"));
            FrmSceltaStamForm *f = Apri();
            Mostra(f);
            // Set after the window is up, because opening changes some values itself, as it does
            // with an empty type; the closing checks have to meet exactly these.
            opz.TipoSet(c.tipo);
            opz.DestinazioneSet(c.dest);
            opz.FileNameSet(c.fileName);
            opz.FisFileNameSet(c.fisFileName);
            opz.ModelloSet(c.modello);
            if (c.senzaOpzioni)
                f->ogOpzSta = nullptr;
            // Created just before the closing action, so that it gathers the text of the boxes
            // raised by that action.
            ModaliInattese boxes;
            if (modo == ConChiudi)
                QTest::mouseClick(f->ComChiudi, Qt::LeftButton);
            else if (modo == ConChiusura)
                f->close();
            else
                QTest::keyClick(f->focusWidget() ? f->focusWidget() : static_cast<QWidget *>(f), Qt::Key_Escape);
            // Polls for up to five seconds, since the box may come up only after the click, close
            // or key has been handled.
            QTRY_COMPARE_WITH_TIMEOUT(boxes.testi.size(), c.messaggio.isEmpty() ? 0 : 1, 5000);
            if (!c.messaggio.isEmpty())
                EXPECT_EQ(boxes.testi.value(0), c.messaggio);
            EXPECT_EQ(f->isVisible(), c.restaAperta);
            // One case cleared this pointer; it is set again before the form is unloaded.
            f->ogOpzSta = &opz;
            FrmSceltaStamForm::Scarica();
        }
    }
}

// Esc as the cashier's way out: the window opened modally as a print opens it closes (through
// its closing checks); over the PDF and e-mail panel Esc is the panel's "Annulla", which asks
// first and leaves the window up.
TEST_F(SceltaStampa, EscChiudeLaFinestraEIlPannello)
{
    // With a model chosen the closing checks have nothing to say. Without one they would raise a
    // warning box that this test does not answer.
    opz.ModelloSet(QStringLiteral("M1"));
    FrmSceltaStamForm *f = Apri();
    // The key goes to the widget that has the focus, as it does in use, so it has to find its way
    // from there to the window; the window gets it directly when nothing has the focus.
    const auto esc = [](QWidget *w) { QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape); };
    bool aperta = false;
    // Registered first, because MostraForm stays in its modal loop. The comparison with f shows
    // that the modal window is the form itself and not a message box.
    Modali::AllaProssima([&](QWidget *m) {
        aperta = m == f;
        esc(m);
    });
    // Returns only once the window has closed, which the Esc sent from the callback brings about,
    // so the results can be read right after it.
    FunzGen::MostraForm(f, -1, nullptr, true);
    EXPECT_TRUE(aperta);
    EXPECT_FALSE(f->isVisible());

    f = Apri();
    Mostra(f);
    // A click on a disabled button does nothing, and all that follows needs the panel open, so the
    // test stops here if the button is off.
    ASSERT_TRUE(f->ComParIniPE->isEnabled());
    f->ComParIniPE->click();
    ASSERT_TRUE(f->PicPdfEmail->isVisible());
    QString domanda;
    Modali::AllaProssima([&](QWidget *m) {
        domanda = Modali::Testo(m);
        Modali::Premi(m, QStringLiteral("Sì"));
    });
    // With the panel open this Esc raises the question. The answer "Sì" closes the panel and must
    // leave the window visible.
    esc(f);
    EXPECT_EQ(domanda, QStringLiteral("Confermi uscita senza salvataggio"));
    EXPECT_FALSE(f->PicPdfEmail->isVisible());
    EXPECT_TRUE(f->isVisible());
    // The same key again, now with the panel gone, reaches the window and closes it.
    esc(f);
    EXPECT_FALSE(f->isVisible());
}

// A closed window keeps its public values; the next opening loads it again.
TEST_F(SceltaStampa, DopoLaChiusuraIValoriRestanoELaFinestraSiRicarica)
{
    opz.ModelloSet(QStringLiteral("M1"));
    FrmSceltaStamForm *f = Apri();
    // Both values differ from the -1 that loading gives, so a value kept and a value reset can be
    // told apart.
    f->oiQualeEmail = 2;
    f->oiEmailTuttiSost = 1;
    Mostra(f);
    f->close();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->oiQualeEmail, 2);
    // Closing keeps the form object, so Carica hands back the same pointer, but it loads the form
    // again and the values return to -1.
    EXPECT_EQ(FrmSceltaStamForm::Carica(), f);
    EXPECT_EQ(f->oiQualeEmail, -1);
    EXPECT_EQ(f->oiEmailTuttiSost, -1);
}

// ---- Printers and trays ----------------------------------------------------------------------------

TEST_F(SceltaStampa, StampantiDalloSchedulatore)
{
    FrmSceltaStamForm *f = Apri();
    const QList<StampanteInstallata> code = Stampanti::Installate();
    EXPECT_EQ(f->labTotStamp->text(), QString::number(code.size()));
    for (QTableWidget *g : {f->GriPri, f->GriPorte}) {
        // One row more than there are printers, because row 0 holds the headings.
        ASSERT_EQ(g->rowCount(), code.size() + 1);
        EXPECT_EQ(g->property("FixedRows").toInt(), 1);
        EXPECT_EQ(g->item(0, 1)->text(), QStringLiteral("Nome"));
        for (int i = 0; i < code.size(); ++i) {
            // The first column counts printers from 0 while the rows start below the heading: the
            // first printer stands in row 1 and shows "0".
            EXPECT_EQ(g->item(i + 1, 0)->text(), QString::number(i));
            EXPECT_EQ(g->item(i + 1, 1)->text(), code[i].nome);
            EXPECT_EQ(g->item(i + 1, 2)->text(), code[i].porta);
        }
    }
}

TEST_F(SceltaStampa, CassettiDellaStampante)
{
    struct Caso {
        const char *nome;
        // The printers to be offered without trays, separated by commas, or the one word that
        // stands for all of them.
        QString senzaCassetti;
        QString stampante;
        int salvato;
        QStringList voci;
        // The tray expected after opening, both as position in the box and as value in the
        // options; 0 is the default entry.
        int numero;
    };
    // The trays as the scheduler names them, numbered by their place in its list, names whole.
    const QString def = QStringLiteral("Nessuna impostazione - Default");
    // Builds the entries expected for a printer: the default first, then the trays numbered from 1
    // in a field of six characters. Tray 1 begins with five spaces, "1" and " - ", nine characters
    // before the name.
    auto voci = [&def](const QString &coda) {
        QStringList v{def};
        const QStringList cassetti = Stampanti::Cassetti(coda);
        for (int i = 0; i < cassetti.size(); ++i)
            v << QString::number(i + 1).rightJustified(6) + QStringLiteral(" - ") + cassetti[i];
        return v;
    };
    const QStringList vassoi = voci(QStringLiteral("Vassoi"));
    // The default entry and three trays; the cases below rely on tray 3 being there.
    ASSERT_EQ(vassoi.size(), 4);
    EXPECT_EQ(vassoi[1].left(9), QStringLiteral("     1 - "));
    // Makes sure the test printer has a tray name longer than 24 characters after the nine of the
    // prefix, so that a box that shortened names would fail the comparisons below.
    EXPECT_GT(vassoi[3].size(), 9 + 24);
    // The default entry holds position 0, so a tray's number is also its position: a saved 2
    // selects position 2, while a saved 7 is not offered and falls back to 0. Names are compared
    // whole and by case: "Vassoi2" in the list leaves "Vassoi" its trays, and so does "vassoi".
    const Caso casi[] = {
        {"nessuna esclusione", QString(), QStringLiteral("Vassoi"), 2, vassoi, 2},
        {"cassetto non offerto", QString(), QStringLiteral("Vassoi"), 7, vassoi, 0},
        {"stampante senza cassetti", QString(), QStringLiteral("Ufficio"), 1, {def}, 0},
        {"esclusa nella lista", QStringLiteral("Aghi,Vassoi"), QStringLiteral("Vassoi"), 1, {def}, 0},
        {"nome dentro un nome", QStringLiteral("Vassoi2"), QStringLiteral("Vassoi"), 3, vassoi, 3},
        {"il nome intero escluso", QStringLiteral("Vassoi2"), QStringLiteral("Vassoi2"), 1, {def}, 0},
        {"maiuscole contano", QStringLiteral("vassoi"), QStringLiteral("Vassoi"), 1, vassoi, 1},
        {"tutte", QStringLiteral("TUTTE"), QStringLiteral("Vassoi2"), 1, {def}, 0},
        {"stampante predefinita", QString(), QString(), 0, {def}, 0},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Personale(c.senzaCassetti);
        opz.NomeStampanteSet(c.stampante);
        opz.NomePortaSet(Porta(c.stampante));
        // The saved tray must be in the options before Apri, as the box is filled and set on
        // opening.
        opz.ScriviOpz(QStringLiteral("NumCassetto"), c.salvato);
        FrmSceltaStamForm *f = Apri();
        QStringList offerte;
        for (int i = 0; i < f->cboCassetti->count(); ++i)
            offerte << f->cboCassetti->itemText(i);
        EXPECT_EQ(offerte, c.voci);
        EXPECT_EQ(f->cboCassetti->currentIndex(), c.numero);
        // Opening also corrects the stored tray: after a saved 7 that the printer does not offer,
        // the options hold 0.
        EXPECT_EQ(opz.LeggiOpz(QStringLiteral("NumCassetto")).toInt(), c.numero);
        FrmSceltaStamForm::Scarica();
    }
}

TEST_F(SceltaStampa, ListaSenzaCassettiChiusaTraVirgole)
{
    Personale(QStringLiteral("Aghi,Vassoi"));
    // With a comma at both ends a whole name can be looked for as ",Vassoi,", which does not occur
    // in ",Vassoi2,".
    EXPECT_EQ(Apri(false)->StampantiNoCassetti(), QStringLiteral(",Aghi,Vassoi,"));
    FrmSceltaStamForm::Scarica();
    Personale(QStringLiteral(",Aghi,"));
    // A list already closed by commas gets no second pair.
    EXPECT_EQ(Apri(false)->StampantiNoCassetti(), QStringLiteral(",Aghi,"));
    FrmSceltaStamForm::Scarica();
    Personale(QStringLiteral("Tutte"));
    // The word for all printers comes back bare, without commas, so it cannot be taken for a
    // printer's name in the list.
    EXPECT_EQ(Apri(false)->StampantiNoCassetti(), QStringLiteral("Tutte"));
}

TEST_F(SceltaStampa, SceltaDellaStampanteConClicETastoInvio)
{
    // Kept to show at the end that choices in this window leave the system's default printer
    // alone.
    const QString predefinitaPrima = Stampanti::Predefinita();
    FrmSceltaStamForm *f = Apri();
    Mostra(f);
    const int r = Riga(f->GriPri, 1, QStringLiteral("Vassoi"));
    // Row 0 is the heading, so a row found for a printer has to be greater than 0.
    ASSERT_GT(r, 0);
    // The tray box follows the printer; the tray chosen goes into the options.
    QTest::mouseClick(f->GriPri->viewport(), Qt::LeftButton, {}, f->GriPri->visualItemRect(f->GriPri->item(r, 1)).center());
    EXPECT_EQ(opz.NomeStampante(), QStringLiteral("Vassoi"));
    EXPECT_EQ(opz.NomePorta(), Porta(QStringLiteral("Vassoi")));
    ASSERT_EQ(f->cboCassetti->count(), 4);
    f->cboCassetti->setFocus();
    QTest::keyClick(f->cboCassetti, Qt::Key_Down);
    // Emitted by hand, so that the handler gets the new position without relying on the key press
    // to emit the signal.
    f->cboCassetti->activated(f->cboCassetti->currentIndex());
    EXPECT_EQ(opz.LeggiOpz(QStringLiteral("NumCassetto")).toInt(), 1);

    // By keys: the row below, then Enter; the tray goes back to 0 with the printer change.
    f->GriPri->setFocus();
    f->GriPri->setCurrentCell(r, 1);
    // The key moves from r to r + 1, so a printer must be listed after "Vassoi"; Enter then
    // chooses the row that is current.
    QTest::keyClick(f->GriPri, Qt::Key_Down);
    QTest::keyClick(f->GriPri, Qt::Key_Return);
    EXPECT_EQ(opz.NomeStampante(), f->GriPri->item(r + 1, 1)->text());
    EXPECT_EQ(opz.LeggiOpz(QStringLiteral("NumCassetto")).toInt(), 0);
    EXPECT_EQ(f->LabStaAttuale->text(), QStringLiteral("Stampante attuale: ") + opz.NomeStampante());

    // The header row is no printer.
    f->GriPri->setCurrentCell(0, 1);
    const QString prima = opz.NomeStampante();
    // The handler works from the current cell, so making row 0 current and calling it is enough to
    // try the heading.
    f->GriPri_Click();
    EXPECT_EQ(opz.NomeStampante(), prima);

    // "Stampante predefinita": the print takes the default printer, named by nobody.
    QTest::mouseClick(f->ComUsaDef[0], Qt::LeftButton);
    // The name is left empty but the port is filled in with that of the default printer,
    // "Ufficio".
    EXPECT_EQ(opz.NomeStampante(), QString());
    EXPECT_EQ(opz.NomePorta(), Porta(QStringLiteral("Ufficio")));
    // Choosing printers changed no system setting.
    EXPECT_EQ(Stampanti::Predefinita(), predefinitaPrima);
    f->hide();
}

TEST_F(SceltaStampa, DestinazioneFissaDaPorteEPredefinita)
{
    opz.TipoSet(QStringLiteral("M"));
    opz.DestinazioneSet(3);
    FrmSceltaStamForm *f = Apri();
    Mostra(f);
    const int r = Riga(f->GriPorte, 1, QStringLiteral("Aghi"));
    ASSERT_GT(r, 0);
    QTest::mouseClick(f->GriPorte->viewport(), Qt::LeftButton, {},
                      f->GriPorte->visualItemRect(f->GriPorte->item(r, 1)).center());
    // A fixed-width print keeps the printer's port as its file name; the printer's name is not
    // what is stored here.
    EXPECT_EQ(opz.FisFileName(), Porta(QStringLiteral("Aghi")));
    EXPECT_EQ(f->LabFileStampaFis->text(), opz.FisFileName());
    EXPECT_TRUE(opz.FisStampante());
    // Lowered again after the click in the grid, so that the button has to raise it by itself.
    opz.FisStampanteSet(false);
    QTest::mouseClick(f->ComUsaDef[3], Qt::LeftButton);
    EXPECT_EQ(opz.FisFileName(), Porta(QStringLiteral("Ufficio")));
    EXPECT_TRUE(opz.FisStampante());
    f->hide();
}

// ---- Saved defaults ------------------------------------------------------------------------------

TEST_F(SceltaStampa, SalvaECancellaIPredefiniti)
{
    // The keys in the order expected in the file, with Cassetto last, so that the first eight are
    // the set written when no tray is chosen.
    const QStringList nove{QStringLiteral("DoveStampo"), QStringLiteral("Modello"), QStringLiteral("DesModello"),
                           QStringLiteral("NomeStampante"), QStringLiteral("NomePorta"), QStringLiteral("FisFileName"),
                           QStringLiteral("FisStampante"), QStringLiteral("StaVid"), QStringLiteral("Cassetto")};
    // A laser print on the default printer, tray 0: Cassetto goes.
    IniFile::ScriviProfilo(gsFileIni, opz.Chiave(), QStringLiteral("Cassetto"), QStringLiteral("2"));
    opz.ModelloSet(QStringLiteral("RIC1"));
    opz.DesModelloSet(QStringLiteral("Ricevuta"));
    FrmSceltaStamForm *f = Apri();
    Mostra(f);
    QTest::mouseClick(f->ComUsaDef[0], Qt::LeftButton);
    QTest::mouseClick(f->ComSalvaDef, Qt::LeftButton);
    EXPECT_EQ(Chiavi(), nove.mid(0, 8));
    EXPECT_EQ(Chiave(QStringLiteral("DoveStampo")), QStringLiteral("L"));
    EXPECT_EQ(Chiave(QStringLiteral("Modello")), QStringLiteral("RIC1"));
    EXPECT_EQ(Chiave(QStringLiteral("DesModello")), QStringLiteral("Ricevuta"));
    // Chiave tells an empty key from an absent one: NomeStampante is there without text, while
    // Cassetto further down must not be there at all.
    EXPECT_EQ(Chiave(QStringLiteral("NomeStampante")), QString());
    EXPECT_EQ(Chiave(QStringLiteral("NomePorta")), Porta(QStringLiteral("Ufficio")));
    EXPECT_EQ(Chiave(QStringLiteral("FisStampante")), QStringLiteral("N"));
    EXPECT_EQ(Chiave(QStringLiteral("StaVid")), QStringLiteral("0"));
    EXPECT_FALSE(Chiave(QStringLiteral("Cassetto")).has_value());

    // A printer with a tray: the tray is saved, the printer by its generic name.
    const int r = Riga(f->GriPri, 1, QStringLiteral("Vassoi"));
    f->GriPri->setCurrentCell(r, 1);
    f->GriPri_Click();
    f->cboCassetti->setCurrentIndex(3);
    // setCurrentIndex does not emit the signal of a user's choice, so the handler is called
    // directly; position 3 is the third tray.
    f->cboCassetti_Click();
    QTest::mouseClick(f->ComSalvaDef, Qt::LeftButton);
    // Cassetto was removed by the first save and written anew by this one, so it now stands last.
    EXPECT_EQ(Chiavi(), nove);
    EXPECT_EQ(Chiave(QStringLiteral("NomeStampante")), QStringLiteral("Vassoi"));
    EXPECT_EQ(Chiave(QStringLiteral("Cassetto")), QStringLiteral("3"));

    // Clearing writes eight keys empty and leaves the tray.
    QTest::mouseClick(f->ComCancDef, Qt::LeftButton);
    EXPECT_EQ(Chiavi(), nove);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Chiave(nove[i]), QString()) << nove[i].toStdString();
    EXPECT_EQ(Chiave(QStringLiteral("Cassetto")), QStringLiteral("3"));
    // Clearing touches the saved defaults only; the model chosen for the current print stays in
    // the options.
    EXPECT_EQ(opz.Modello(), QStringLiteral("RIC1"));

    // A fixed-width print on a printer: "S" and destination 3.
    Spunta(f->OptTipoStampa[1]);
    QTest::mouseClick(f->ComUsaDef[3], Qt::LeftButton);
    QTest::mouseClick(f->ComSalvaDef, Qt::LeftButton);
    EXPECT_EQ(Chiave(QStringLiteral("DoveStampo")), QStringLiteral("M"));
    EXPECT_EQ(Chiave(QStringLiteral("FisStampante")), QStringLiteral("S"));
    // Neither the type nor the port alone tells a printer from a file here: the destination is
    // saved as "3" along with the "S".
    EXPECT_EQ(Chiave(QStringLiteral("StaVid")), QStringLiteral("3"));
    EXPECT_EQ(Chiave(QStringLiteral("FisFileName")), Porta(QStringLiteral("Ufficio")));
    f->hide();
}

// The demo shop ships its receipt model saved: exactly what this window writes once a fresh
// shop (the preview, as "Opzioni Stampa" gives it, and no model yet) has chosen the printer
// and the A4 model and pressed "Salva Modello".
TEST_F(SceltaStampa, IlNegozioDemoHaIlModelloComeLoSalvaLaFinestra)
{
    QSqlDatabase c = goDbase->Connessione(gsNomeDbMenu);
    ASSERT_NO_THROW(DatiDemo::CaricaComune(c));
    const QString chiave = QStringLiteral("VenduliniVendul");
    const QString demo = mIni.filePath(QStringLiteral("demo.ini"));
    // Both files start with the same text: demo.ini stays as the expected result, the other loses
    // the model's section and gets it back from the window.
    for (const QString &file : {demo, gsFileIni}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(DatiDemo::TestoIni(mIni.path()).toUtf8());
    }
    IniFile atteso(demo);
    ASSERT_TRUE(atteso.Carica());
    // Without this section in the demo text the comparison of keys below would have nothing to
    // compare.
    ASSERT_TRUE(atteso.EsisteSezione(chiave));
    IniFile nuovo(gsFileIni);
    ASSERT_TRUE(nuovo.Carica());
    // Only this section goes, so the others are there to show whether saving disturbs them.
    nuovo.CancellaSezione(chiave);
    ASSERT_TRUE(nuovo.Salva());

    opz.ChiaveSet(chiave);
    opz.TipoSet(QString());
    opz.DestinazioneSet(1);
    FrmSceltaStamForm *f = Apri();
    Mostra(f);
    // The window opens on the preview, for which nothing can be saved, so the destination moves to
    // the printer before the model is chosen.
    Spunta(f->OptStampaSu[0]);
    const int r = Riga(f->GriModelliLas, 1, QStringLiteral("VEND01"));
    ASSERT_GT(r, 0);
    const QRect cella = f->GriModelliLas->visualItemRect(f->GriModelliLas->item(r, 1));
    QTest::mouseClick(f->GriModelliLas->viewport(), Qt::LeftButton, {}, cella.center());
    QTest::mouseClick(f->ComSalvaDef, Qt::LeftButton);
    f->hide();

    // Read again from disk, so the comparison covers what was really written and not what the form
    // holds.
    IniFile salvato(gsFileIni);
    ASSERT_TRUE(salvato.Carica());
    EXPECT_EQ(salvato.Chiavi(chiave), atteso.Chiavi(chiave));
    for (const QString &k : atteso.Chiavi(chiave))
        EXPECT_EQ(salvato.Valore(chiave, k), atteso.Valore(chiave, k)) << k.toStdString();
    // Comparing the lists of sections too catches a save that adds a section or loses one.
    EXPECT_EQ(salvato.Sezioni(), atteso.Sezioni());
}

TEST_F(SceltaStampa, NienteDaSalvarePerFileOVideo)
{
    for (const int dest : {1, 2}) {
        SCOPED_TRACE(dest);
        // The preview is tried with the laser type and the file with the fixed-width type, so both
        // refusals are covered.
        opz.TipoSet(dest == 1 ? QStringLiteral("L") : QStringLiteral("M"));
        opz.DestinazioneSet(dest);
        FrmSceltaStamForm *f = Apri();
        QString testo;
        Modali::Rispondi(QStringLiteral("OK"), &testo);
        QTest::mouseClick(f->ComSalvaDef, Qt::LeftButton);
        EXPECT_EQ(testo, QStringLiteral("Non sono memorizzabili valori predefiniti per stampe su file o video"));
        // The refusal must come before anything is written, not after a part of the keys.
        EXPECT_TRUE(Chiavi().isEmpty());
        FrmSceltaStamForm::Scarica();
    }
}

// ---- File and preview options --------------------------------------------------------------------

TEST_F(SceltaStampa, OpzioniDelFile)
{
    struct Caso {
        int forma;
        QString sep, delim;
        bool numNoForm;
        QString formato;
        bool abilitati;
        int bottoneSep, bottoneDelim;
        QString sepDopo, delimDopo;
    };
    // Separator buttons 0 to 3 stand for tab, semicolon, comma and space; delimiter buttons 0 to 2
    // for double quote, single quote and none. Only format 1 leaves them free. Formats 0 and 2
    // force tab and double quote into the options on opening, so a ";" given with format 0 comes
    // back as a tab.
    const Caso casi[] = {
        {1, QStringLiteral(";"), QString(), false, QStringLiteral("Testo"), true, 1, 2, QStringLiteral(";"), QString()},
        {1, QStringLiteral(" "), QStringLiteral("'"), true, QStringLiteral("Testo"), true, 3, 1, QStringLiteral(" "),
         QStringLiteral("'")},
        {0, QStringLiteral(";"), QString(), false, QStringLiteral("Compatibile Excel"), false, 0, 0, QStringLiteral("\t"),
         QStringLiteral("\"")},
        {2, QStringLiteral(","), QStringLiteral("'"), false, QStringLiteral("Formato Excel"), false, 0, 0,
         QStringLiteral("\t"), QStringLiteral("\"")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.forma);
        opz.TipoSet(QStringLiteral("M"));
        opz.DestinazioneSet(2);
        opz.FileNameSet(QStringLiteral("/tmp/uscita.txt"));
        opz.FileFormSet(c.forma);
        opz.SepCampiSet(c.sep);
        opz.DelimStrSet(c.delim);
        opz.NumNoFormSet(c.numNoForm);
        FrmSceltaStamForm *f = Apri();
        EXPECT_EQ(f->LabFileName->text(), QStringLiteral("/tmp/uscita.txt"));
        EXPECT_EQ(f->LabFileForm->text(), c.formato);
        EXPECT_EQ(f->Fra[1]->isEnabled(), c.abilitati);
        EXPECT_EQ(f->Fra[2]->isEnabled(), c.abilitati);
        EXPECT_EQ(f->CheNumNoForm->isEnabled(), c.abilitati);
        EXPECT_TRUE(f->OptSepCampi[c.bottoneSep]->isChecked());
        EXPECT_TRUE(f->OptDelimStr[c.bottoneDelim]->isChecked());
        EXPECT_EQ(opz.SepCampi(), c.sepDopo);
        EXPECT_EQ(opz.DelimStr(), c.delimDopo);
        // Disabled buttons ignore the mouse, so the clicks are tried only for the text format.
        if (c.abilitati) {
            f->show();
            Spunta(f->OptSepCampi[2]);
            EXPECT_EQ(opz.SepCampi(), QStringLiteral(","));
            Spunta(f->OptDelimStr[0]);
            EXPECT_EQ(opz.DelimStr(), QStringLiteral("\""));
            Spunta(f->CheNumNoForm);
            EXPECT_EQ(opz.NumNoForm(), !c.numNoForm);
            f->hide();
        }
        FrmSceltaStamForm::Scarica();
    }
}

// Answers the next file dialog: with a name, the filter given and its accept button; without a
// name, its cancel button. The title, filters and folder it opened with go back.
void RispondiFile(const QString &nome, const QString &filtro, QString *titolo, QStringList *filtri,
                  QString *inizio = nullptr)
{
    // Captured by value because the callback runs after this function has returned. The strings
    // the pointers lead to belong to the caller and must live until the dialog has been answered.
    Modali::AllaProssima([=](QWidget *m) {
        auto *d = qobject_cast<QFileDialog *>(m);
        // Any other modal window is closed, so the test goes on and fails in its checks instead of
        // hanging.
        if (!d) {
            m->close();
            return;
        }
        *titolo = d->windowTitle();
        *filtri = d->nameFilters();
        if (inizio)
            *inizio = d->directory().absolutePath();
        auto *bottoni = d->findChild<QDialogButtonBox *>();
        if (nome.isEmpty()) {
            bottoni->button(QDialogButtonBox::Cancel)->click();
            return;
        }
        // The filter must be chosen before the dialog is accepted, because the form takes the file
        // format from it.
        d->selectNameFilter(filtro);
        // This is the object name of the name field in Qt's own file dialog; a native dialog has
        // no such child.
        auto *campo = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        campo->setText(nome);
        // Found by role and not by caption, as the accepting button may be labelled for opening or
        // for saving.
        for (QAbstractButton *b : bottoni->buttons())
            if (bottoni->buttonRole(b) == QDialogButtonBox::AcceptRole) {
                b->click();
                return;
            }
    });
}

TEST_F(SceltaStampa, FileDiStampaEFormatoDalDialogo)
{
    QTemporaryDir cartella;
    opz.TipoSet(QStringLiteral("M"));
    opz.DestinazioneSet(2);
    opz.PathDefaultSet(cartella.path());
    // Set as if the preview had been chosen before, so that picking a file has to bring it back to
    // 0.
    opz.SceltaVideoSet(-1);
    FrmSceltaStamForm *f = Apri();
    Mostra(f);
    QString titolo, inizio;
    QStringList filtri;
    const QString uno = cartella.filePath(QStringLiteral("uno.txt"));
    RispondiFile(uno, QStringLiteral("Testo (*.txt)"), &titolo, &filtri, &inizio);
    QTest::mouseClick(f->ComOpz[2], Qt::LeftButton);
    EXPECT_EQ(titolo, QStringLiteral("Nome del file di stampa"));
    // Both dialogs open in the options' starting folder, not in the program's working folder.
    EXPECT_EQ(inizio, QDir(cartella.path()).absolutePath());
    EXPECT_EQ(filtri, (QStringList{QStringLiteral("Compatibile Excel (*.txt)"), QStringLiteral("Testo (*.txt)")}));
    EXPECT_EQ(opz.FileName(), uno);
    // The format follows the position of the filter: "Compatibile Excel" is first and gives 0,
    // "Testo" is second and gives 1.
    EXPECT_EQ(opz.FileForm(), 1);
    EXPECT_EQ(opz.SceltaVideo(), 0);
    EXPECT_EQ(f->LabFileName->text(), uno);
    EXPECT_TRUE(f->Fra[1]->isEnabled());

    RispondiFile(cartella.filePath(QStringLiteral("due.txt")), QStringLiteral("Compatibile Excel (*.txt)"), &titolo,
                 &filtri);
    QTest::mouseClick(f->ComOpz[2], Qt::LeftButton);
    EXPECT_EQ(opz.FileForm(), 0);
    EXPECT_FALSE(f->Fra[1]->isEnabled());

    // A cancelled dialog changes nothing.
    const QString prima = opz.FileName();
    RispondiFile(QString(), QString(), &titolo, &filtri);
    QTest::mouseClick(f->ComOpz[2], Qt::LeftButton);
    EXPECT_EQ(opz.FileName(), prima);
    EXPECT_EQ(opz.FileForm(), 0);

    // The fixed-width file: its own filter; FisStampante is not touched.
    Spunta(f->OptStampaSu[3]);
    // True before the dialog, so that both an accepted and a cancelled one can be seen to leave it
    // alone.
    opz.FisStampanteSet(true);
    const QString fis = cartella.filePath(QStringLiteral("aghi.txt"));
    // Emptied, so the folder check for the second dialog cannot pass on what the first one left
    // here.
    inizio.clear();
    RispondiFile(fis, QStringLiteral("Testo (*.txt)"), &titolo, &filtri, &inizio);
    QTest::mouseClick(f->ComOpz[3], Qt::LeftButton);
    EXPECT_EQ(inizio, QDir(cartella.path()).absolutePath());
    EXPECT_EQ(filtri, QStringList{QStringLiteral("Testo (*.txt)")});
    EXPECT_EQ(opz.FisFileName(), fis);
    EXPECT_EQ(f->LabFileStampaFis->text(), fis);
    EXPECT_TRUE(opz.FisStampante());
    RispondiFile(QString(), QString(), &titolo, &filtri);
    QTest::mouseClick(f->ComOpz[3], Qt::LeftButton);
    EXPECT_EQ(opz.FisFileName(), fis);
    f->hide();
}

TEST_F(SceltaStampa, OpzioniDellaVista)
{
    struct Caso {
        const char *nome;
        double fattoreSchermo;
        float fatt;
        int barra;  // the bar when the window opens
        int scelta; // the value set there
        float fattDopo;
        QString etichetta;
    };
    // The bar shows the zoom as a percentage of the screen factor: 1.5 with factor 1.5 opens at
    // 100, and setting 120 gives 1.2 times 1.5, that is 1.8, labelled "180". A factor of 0 or -1
    // counts as 1, so 67 gives 0.67. A zoom of 0 opens at 100.
    const Caso casi[] = {
        {"zoom 0 a 100", 1, 0, 100, 100, 1, QStringLiteral("100")},
        {"fattore di schermo", 1.5, 1.5f, 100, 120, 1.8f, QStringLiteral("180")},
        {"senza fattore", -1, 0.755f, 75, 67, 0.67f, QStringLiteral("67")},
        {"fattore nullo", 0, 1.2f, 120, 150, 1.5f, QStringLiteral("150")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        gdRisVidStaVid = c.fattoreSchermo;
        opz.DestinazioneSet(1);
        opz.FattSet(c.fatt);
        opz.MemVidSet(0);
        // Both flags start at 0, so the values found after OK must come from the dialog.
        opz.SceltaVideoSet(0);
        FrmSceltaStamForm *f = Apri();
        int barra = -1;
        Modali::AllaProssima([&](QWidget *m) {
            auto *p = qobject_cast<frmVStaPar *>(m);
            if (!p) {
                m->close();
                return;
            }
            // Read before the new value is set, since this is the position the dialog opened with.
            barra = p->VsbProp->value();
            p->VsbProp->setValue(c.scelta);
            p->CheMemVid->setChecked(true);
            p->CmdOk->click();
        });
        Mostra(f);
        QTest::mouseClick(f->ComOpz[1], Qt::LeftButton);
        EXPECT_EQ(barra, c.barra);
        // Compared with a float's tolerance, because a product such as 1.2 times 1.5 need not be
        // exact.
        EXPECT_FLOAT_EQ(opz.Fatt(), c.fattDopo);
        EXPECT_EQ(opz.MemVid(), 1);
        EXPECT_NE(opz.SceltaVideo(), 0);
        EXPECT_EQ(f->labFatt->text(), c.etichetta);
        EXPECT_EQ(f->LabMemVid->text(), QStringLiteral("Si"));
        f->hide();
        FrmSceltaStamForm::Scarica();
    }
}

TEST_F(SceltaStampa, ForzaVerticaleEInterruttoreNascosto)
{
    opz.ForzaVertSet(1);
    FrmSceltaStamForm *f = Apri();
    Mostra(f);
    EXPECT_TRUE(f->CheForzaVert->isChecked());
    Spunta(f->CheForzaVert);
    EXPECT_EQ(opz.ForzaVert(), 0);
    // The wrong frame is tried first, while the switch is still off; after the right one a double
    // click without effect could not be seen.
    QTest::mouseDClick(f->Fra[1], Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_FALSE(opz.OpzioneNascosta());
    QTest::mouseDClick(f->Fra[0], Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(opz.OpzioneNascosta());
    f->hide();
}

} // namespace
