/*
 * Builds the print-choice window and keeps its controls in step with the print's options object.
 * Carica creates or reloads the single instance, VisDecodOk copies the options into the controls,
 * and from then on the click handlers write changes back and refresh the status line.
 * mbCaricamento tells the type handler that a fill is in progress, so that showing the options
 * does not reset them. Closing passes through closeEvent to Form_Unload, which can refuse it;
 * mbScaricata then marks the kept instance as closed until the next Carica.
 */
#include "print/windows/FrmSceltaStamForm.h"

#include "common/Globali.h"
#include "common/MsgBox.h"
#include "common/ParametriMenu.h"
#include "common/QorendaUtil.h"
#include "common/RisVid.h"
#include "common/FunVarie.h"
#include "common/frmMsgCom.h"
#include "platform/errori/ErroreRT.h"
#include "platform/finestre/CodiciTasto.h"
#include "platform/finestre/Controlli.h"
#include "platform/finestre/Forms.h"
#include "platform/finestre/Twips.h"
#include "platform/stampa/OpzSta.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

// Window size in twips, 1440 to the inch: 11880 by 8325 is 8.25 by about 5.78 inches, or 792 by
// 555 pixels at 96 dpi.
constexpr int kLarghezza = 11880;
constexpr int kAltezza = 8325;

// Error 91: the window was closed with no options object to check.
constexpr long kNessunOggetto = 91;

} // namespace

// The controls must exist before Form_Load, which already uses PicPdfEmail. goFrmSceltaStam is
// assigned by Carica only after this constructor returns, so code run from here has to work on
// this and not on the global pointer.
FrmSceltaStamForm::FrmSceltaStamForm() : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("FrmSceltaStamForm"));
    setWindowTitle(QStringLiteral("Scelta della modalità di stampa e del Formato di Stampa"));
    CreaControlli();
    Forms::Registra(this);
    Inizializza();
    frmMsgCom::Protetto([this] { Form_Load(); });
}

FrmSceltaStamForm::~FrmSceltaStamForm()
{
    // The global is cleared only when it points at this very object, so destroying another
    // instance would leave it alone.
    if (goFrmSceltaStam == this)
        goFrmSceltaStam = nullptr;
}

// Three cases: no instance, so one is built; a closed instance, which is loaded again; an open
// one, which is returned untouched with its current values.
FrmSceltaStamForm *FrmSceltaStamForm::Carica()
{
    if (!goFrmSceltaStam) {
        goFrmSceltaStam = new FrmSceltaStamForm();
    } else if (goFrmSceltaStam->mbScaricata) {
        // Closed before: the instance and its public values were kept; it loads afresh.
        FrmSceltaStamForm *f = goFrmSceltaStam;
        // Cleared before loading: while the flag is set, closeEvent accepts a close without any
        // check and changeEvent skips Form_Activate.
        f->mbScaricata = false;
        Forms::Registra(f);
        // This puts oiQualeEmail and oiEmailTuttiSost back to -1, so a caller has to set those two
        // after Carica, not before.
        f->Inizializza();
        frmMsgCom::Protetto([f] { f->Form_Load(); });
    }
    return goFrmSceltaStam;
}

void FrmSceltaStamForm::Scarica()
{
    // Deleting a null pointer does nothing, so a call without an instance is harmless.
    delete goFrmSceltaStam;
    goFrmSceltaStam = nullptr;
}

// ---- Controls ------------------------------------------------------------------------------------

void FrmSceltaStamForm::CreaControlli()
{
    // The size is set first because the PDF and e-mail panel below takes its geometry from width()
    // and height().
    resize(Twips::aPixel(kLarghezza, kAltezza));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    setFont(f);

    auto *etichetta = new QLabel(QStringLiteral("Num.Stampanti disponibili"), this);
    etichetta->setGeometry(Twips::aPixel(6600, 120, 2300, 255));
    labTotStamp = nomina(new QLabel(this), "labTotStamp");
    labTotStamp->setGeometry(Twips::aPixel(8940, 120, 700, 255));
    labTotStamp->setFrameShape(QFrame::Panel);
    labTotStamp->setFrameShadow(QFrame::Sunken);

    Fra.insert(0, nomina(new QGroupBox(QStringLiteral("Tipo stampa doc.:"), this), "Fra", 0));
    Fra[0]->setGeometry(Twips::aPixel(120, 60, 6360, 900));
    OptTipoStampa.insert(0, nomina(new QRadioButton(QStringLiteral("&Laser (caratteri proporzionali)"), Fra[0]),
                                   "OptTipoStampa", 0));
    OptTipoStampa[0]->setGeometry(Twips::aPixel(150, 270, 6000, 270));
    // setChecked does not emit clicked, so choosing a button from code never runs its handler;
    // where the handler's work is wanted, as in VisDecodOk, it is called explicitly.
    OptTipoStampa[0]->setChecked(true);
    OptTipoStampa.insert(1, nomina(new QRadioButton(QStringLiteral("&File/stampante ad aghi              "
                                                                   "(caratteri a lunghezza fissa)"),
                                                    Fra[0]),
                                   "OptTipoStampa", 1));
    OptTipoStampa[1]->setGeometry(Twips::aPixel(150, 570, 6000, 270));
    // The index is captured by value, since the loop variable is gone by the time a click arrives.
    for (int i : {0, 1})
        connect(OptTipoStampa[i], &QRadioButton::clicked, this,
                [this, i] { frmMsgCom::Protetto([this, i] { OptTipoStampa_Click(i); }); });

    ComSalvaDef = nomina(new QPushButton(QStringLiteral("&Salva Modello"), this), "ComSalvaDef");
    ComSalvaDef->setGeometry(Twips::aPixel(6600, 540, 1680, 375));
    ComCancDef = nomina(new QPushButton(QStringLiteral("&Cancella Modello"), this), "ComCancDef");
    ComCancDef->setGeometry(Twips::aPixel(8400, 540, 1680, 375));
    ComChiudi = nomina(new QPushButton(QStringLiteral("&Chiudi"), this), "ComChiudi");
    ComChiudi->setGeometry(Twips::aPixel(10200, 540, 1560, 375));
    connect(ComSalvaDef, &QPushButton::clicked, this, [this] { frmMsgCom::Protetto([this] { ComSalvaDef_Click(); }); });
    connect(ComCancDef, &QPushButton::clicked, this, [this] { frmMsgCom::Protetto([this] { ComCancDef_Click(); }); });
    connect(ComChiudi, &QPushButton::clicked, this, [this] { frmMsgCom::Protetto([this] { ComChiudi_Click(); }); });

    FraOpzTip.insert(0, nomina(new QGroupBox(QStringLiteral("Laser (caratteri proporzionali):"), this), "FraOpzTip", 0));
    FraOpzTip.insert(1, nomina(new QGroupBox(QStringLiteral("File/stampante ad aghi (caratteri a lunghezza fissa):"),
                                             this),
                               "FraOpzTip", 1));
    // Both type frames occupy the same rectangle. VisFraTipo raises one over the other, and the
    // filled background keeps the covered frame from showing through.
    for (QGroupBox *g : {FraOpzTip[0], FraOpzTip[1]}) {
        g->setGeometry(Twips::aPixel(120, 1020, 11640, 6780));
        g->setAutoFillBackground(true);
    }

    LabStaAttuale = nomina(new QLabel(this), "LabStaAttuale");
    LabStaAttuale->setGeometry(Twips::aPixel(120, 7900, 11640, 300));
    LabStaAttuale->setFrameShape(QFrame::Panel);
    LabStaAttuale->setFrameShadow(QFrame::Sunken);

    CreaScelte();
    CreaPredefiniti();

    // The panel and the widgets of it that the window's activation touches; the rest of the
    // panel is made by CreaPdfEmail and CreaDestinatari.
    PicPdfEmail = nomina(new QFrame(this), "PicPdfEmail");
    PicPdfEmail->setGeometry(0, 0, width(), height());
    PicPdfEmail->setAutoFillBackground(true);
    PicPdfEmail->setFrameShape(QFrame::Box);
    PicPdfEmail->hide();
    Lab.insert(1005, nomina(new QLabel(QStringLiteral("Indirizzo Email a cui si invia"), PicPdfEmail), "Lab", 1005));
    Lab[1005]->setGeometry(Twips::aPixel(120, 7200, 2400, 255));
    // Hidden one by one, because a child hidden explicitly stays hidden when its parent panel is
    // shown.
    for (int i : {1003, 1005, 1505, 1515}) {
        txt.insert(i, nomina(new QLineEdit(PicPdfEmail), "txt", i));
        txt[i]->hide();
    }
    for (int i : {3, 5}) {
        ChePdfEmailSalva.insert(i, nomina(new QCheckBox(PicPdfEmail), "ChePdfEmailSalva", i));
        ChePdfEmailSalva[i]->hide();
    }
    CboEmailToNum = nomina(new QComboBox(PicPdfEmail), "CboEmailToNum");
    CboEmailToNum->hide();
    CobQualeEmail = nomina(new QComboBox(PicPdfEmail), "CobQualeEmail");
    // The order of the entries carries meaning: entry 0 stands for address kind 1, so kind 3 is
    // "Commerciale" at index 2. Form_Activate relies on this shift by one.
    CobQualeEmail->addItems({QStringLiteral("Standard"), QStringLiteral("Amministrativo"),
                             QStringLiteral("Commerciale"), QStringLiteral("Spedizioni")});
    CobQualeEmail->setGeometry(Twips::aPixel(2580, 7170, 2400, 315));
    CobQualeEmail->hide();
    cobEmailTuttiSost = nomina(new QComboBox(PicPdfEmail), "cobEmailTuttiSost");
    cobEmailTuttiSost->addItems({QStringLiteral("Valido per tutti"), QStringLiteral("Valore predefinito")});
    cobEmailTuttiSost->setGeometry(Twips::aPixel(5100, 7170, 2100, 315));
    cobEmailTuttiSost->hide();

    CreaPdfEmail();
    CreaDestinatari();

    // These loops come after CreaPdfEmail and CreaDestinatari, so that boxes and help buttons
    // added to the sets there are wired as well. A text box added later would get no focus or key
    // handling from eventFilter.
    for (auto it = txt.cbegin(); it != txt.cend(); ++it)
        it.value()->installEventFilter(this);
    for (QGroupBox *g : std::as_const(Fra))
        g->installEventFilter(this);
    for (auto it = ComHlp.cbegin(); it != ComHlp.cend(); ++it) {
        const int i = it.key();
        connect(it.value(), &QPushButton::clicked, this, [this, i] { frmMsgCom::Protetto([this, i] { ComHlp_Click(i); }); });
    }
    OrdineTab();
}

// Top to bottom, left to right: the print type, each type frame's printer and model grids, tray,
// options and buttons, then the window's own buttons. Disabled and hidden controls are passed
// over, and of a group of option buttons only the chosen one is visited.
void FrmSceltaStamForm::OrdineTab()
{
    QList<QWidget *> ordine{OptTipoStampa[0], OptTipoStampa[1],
                            GriPri,           GriModelliLas,
                            cboCassetti,      CheForzaVert,
                            OptStampaSu[0],   OptStampaSu[1],
                            ComOpz[1],        ComUsaDef[0],
                            ComParIniPE,      GriPorte,
                            GriModelliMod,    OptStampaSu[2],
                            OptStampaSu[3],   ComOpz[3],
                            ComUsaDef[3],     ComOpz[2]};
    // The loop counts on keys running from 0 without gaps; value() gives null for a missing key
    // and does not add it to the map.
    for (int i = 0; i < OptSepCampi.size(); ++i)
        ordine << OptSepCampi.value(i);
    for (int i = 0; i < OptDelimStr.size(); ++i)
        ordine << OptDelimStr.value(i);
    ordine << CheNumNoForm << ComSalvaDef << ComCancDef << ComChiudi;
    // Takes out controls that were not created, so that the pairs below link only real widgets.
    ordine.removeAll(nullptr);
    // The pairs are linked front to back, each call placing its second widget after its first: A,
    // B, C gives (A, B), then (B, C). Another call order could break links already made.
    for (int i = 1; i < ordine.size(); ++i)
        QWidget::setTabOrder(ordine[i - 1], ordine[i]);
}

// ---- Loading -------------------------------------------------------------------------------------

void FrmSceltaStamForm::Inizializza()
{
    oiQualeEmail = -1;
    oiEmailTuttiSost = -1;
}

void FrmSceltaStamForm::Form_Load()
{
    Controlli::ImpostaHelpContextID(this, 36);
    Controlli::ImpostaHelpContextID(PicPdfEmail, 32);
    AnteprimaTasti::Imposta(this, true);
    mbCaricamento = false;
    const short posizioni[13] = {6, 19, 17, 11, 10, 14, 15, 8, 12, 9, 18, 20, 21};
    // The array has exactly as many entries as miIndConf, 13; a longer one would write past the
    // member's end, so both must change together.
    std::copy(std::begin(posizioni), std::end(posizioni), std::begin(miIndConf));
    osRisVidKey = QStringLiteral("StaVid");
    RisVid::AdattaRisVid(this, false, -2);
    // Printers without trays: empty (every printer asked), "tutte" (none asked) or a list
    // of names, kept between commas so that a name is found only whole.
    QString lista = QorendaUtil::LeggiParPers(QStringLiteral("Tutti"), QStringLiteral("StampantiNoCassetti"),
                                              QString())
                        .toString();
    // For example "A1,B" becomes ",A1,B,", in which a search for ",A," finds nothing while ",A1,"
    // does. An empty value and "tutte" in any letter case stay without commas.
    if (!lista.isEmpty() && lista.compare(QLatin1String("tutte"), Qt::CaseInsensitive) != 0) {
        if (!lista.startsWith(u','))
            lista.prepend(u',');
        if (!lista.endsWith(u','))
            lista.append(u',');
    }
    msStampantiNoCassetti = lista;
}

// ---- Filling -------------------------------------------------------------------------------------

bool FrmSceltaStamForm::VisDecodOk()
{
    // While this is set, OptTipoStampa_Click only brings up the right frame; otherwise filling the
    // window would clear the saved model and replace the destination. Both return paths set it
    // back to false.
    mbCaricamento = true;
    bool esito = false;
    // A running print ends the fill before the options are read or changed.
    if (giStaAtt == 1) {
        MsgBox::Ok(QStringLiteral("C'è una stampa in esecuzione. Non è possibile variare i parametri di stampa"),
                   QMessageBox::Critical, this);
        mbCaricamento = false;
        return esito;
    }
    esito = true;
    // The caller must have set ogOpzSta by now; it is dereferenced without a test.
    OpzSta &o = *ogOpzSta;
    if (o.Tipo().isEmpty())
        o.TipoSet(QStringLiteral("L"));
    // Anything but "L" or "l" is shown as fixed width: type "M" gives index 1.
    const int tipo = Laser() ? 0 : 1;
    OptTipoStampa[tipo]->setChecked(true);
    OptTipoStampa_Click(tipo);
    ImpostaCboCassetti();
    VisStaAttuale();
    for (int i = 0; i <= 3; ++i)
        OptStampaSu[i]->setEnabled(!o.DestinazioneEsclusa(i));
    const int dest = o.Destinazione();
    // The contains test stops a destination without a button: operator[] would insert a null entry
    // for it, and setChecked would then be called on null. OptStampaSu_Click does not look at
    // mbCaricamento, so it writes the destination back, here with the same value.
    if (dest != 3 && OptStampaSu.contains(dest)) {
        OptStampaSu[dest]->setChecked(true);
        OptStampaSu_Click(dest);
    }
    CheForzaVert->setChecked(o.ForzaVert() != 0);
    CheForzaVert_Click();
    VisOpzVideo();
    VisOpzFile();
    VisFileFis();
    EvidenziaModello();
    mbCaricamento = false;
    return esito;
}

bool FrmSceltaStamForm::Laser() const
{
    // Without an options object the answer is false rather than an error.
    return ogOpzSta && ogOpzSta->Tipo().compare(QLatin1String("L"), Qt::CaseInsensitive) == 0;
}

void FrmSceltaStamForm::VisFraTipo(int i)
{
    FraOpzTip[0]->setEnabled(false);
    FraOpzTip[1]->setEnabled(false);
    // A first setting only. OptStampaSu_Click, when it follows, decides again by destination:
    // laser with preview (0, then 1) ends with the button disabled.
    ComParIniPE->setEnabled(i == 0);
    FraOpzTip[i]->setEnabled(true);
    FraOpzTip[i]->raise();
}

void FrmSceltaStamForm::VisStaAttuale()
{
    if (ogOpzSta)
        LabStaAttuale->setText(ogOpzSta->Descrizione(OpzSta::StampanteSistema()));
}

void FrmSceltaStamForm::OptTipoStampa_Click(int Index)
{
    VisFraTipo(Index);
    // Past this point the print type really changes, so the options are rewritten.
    if (mbCaricamento)
        return;
    OpzSta &o = *ogOpzSta;
    // The model is dropped because the two types keep their models in different tables, as
    // ControllaModelloOk shows; a code chosen for one type need not exist for the other.
    o.DesModelloSet(QString());
    o.ModelloSet(QString());
    int dest = 0;
    // Each type starts from its own destination: index 1 stores "M" with destination 3, index 0
    // stores "L" with destination 0.
    if (Index == 1) {
        o.TipoSet(QStringLiteral("M"));
        dest = 3;
    } else {
        o.TipoSet(QStringLiteral("L"));
    }
    o.DestinazioneSet(dest);
    OptStampaSu[dest]->setChecked(true);
    OptStampaSu_Click(dest);
    VisStaAttuale();
}

void FrmSceltaStamForm::OptStampaSu_Click(int Index)
{
    // Option frames exist for destinations 1 to 3 only. All are switched off first, then the
    // chosen one is switched on; destination 0 leaves them all off and enables ComParIniPE
    // instead.
    for (int i = 1; i <= 3; ++i)
        FraOpz[i]->setEnabled(false);
    if (Index > 0) {
        FraOpz[Index]->setEnabled(true);
        ComParIniPE->setEnabled(false);
    } else {
        ComParIniPE->setEnabled(true);
    }
    OpzSta &o = *ogOpzSta;
    // Destinations 2 and 3 set FisStampante and the visibility of ComUsaDef[3] in opposite ways; 0
    // and 1 leave both as they were.
    switch (Index) {
    case 1:
        o.SceltaVideoSet(-1);
        break;
    case 2:
        ComUsaDef[3]->hide();
        o.FisStampanteSet(false);
        break;
    case 3:
        ComUsaDef[3]->show();
        o.FisStampanteSet(true);
        break;
    default:
        break;
    }
    // Stored before VisStaAttuale, which composes its text from the options object.
    o.DestinazioneSet(Index);
    VisStaAttuale();
}

// ---- Activation ----------------------------------------------------------------------------------

void FrmSceltaStamForm::Form_Activate()
{
    // Activation happens more than once, for instance when a message box closes, so the method can
    // be repeated: it hides these controls first and then shows again what the current values call
    // for.
    Lab[1005]->hide();
    ChePdfEmailSalva[3]->hide();
    txt[1003]->hide();
    ChePdfEmailSalva[5]->hide();
    CboEmailToNum->hide();
    txt[1005]->hide();
    txt[1505]->hide();
    txt[1515]->hide();
    // Only a negative value hides the choice. With 0 the combos appear but nothing is selected; 2
    // selects index 1, and 5 is beyond the four entries and selects none.
    if (oiQualeEmail < 0) {
        CobQualeEmail->hide();
        cobEmailTuttiSost->hide();
    } else {
        CobQualeEmail->show();
        cobEmailTuttiSost->show();
        // A value outside the lists selects no entry (the values still come back as given).
        CobQualeEmail->setCurrentIndex(oiQualeEmail >= 1 && oiQualeEmail <= CobQualeEmail->count() ? oiQualeEmail - 1
                                                                                                   : -1);
        cobEmailTuttiSost->setCurrentIndex(
            oiEmailTuttiSost >= 1 && oiEmailTuttiSost <= cobEmailTuttiSost->count() ? oiEmailTuttiSost - 1 : -1);
        Lab[1005]->show();
        // Slot 0 of msDescEmail is not used: description 1 goes to entry 0, description 4 to entry
        // 3. An empty description leaves the entry's present caption.
        for (int i = 1; i <= 4; ++i)
            if (!msDescEmail[i].isEmpty())
                CobQualeEmail->setItemText(i - 1, msDescEmail[i]);
    }
    // The current choices are overwritten with the public values at each activation.
    miQualeEmail = oiQualeEmail;
    miEmailTuttiSost = oiEmailTuttiSost;
}

// ---- Keys and help -------------------------------------------------------------------------------

void FrmSceltaStamForm::Form_KeyDown(int &KeyCode, int Shift)
{
    // A positive answer means the key has already been dealt with, so nothing here may act on it
    // again.
    if (QorendaUtil::KeyDownComune(KeyCode, Shift, this) > 0)
        return;
    QString comando, tasto;
    QorendaUtil::TastiPagina(KeyCode, Shift, this, false, comando, tasto);
    // Esc leaves as the window's own way out would: the PDF and e-mail panel as its "Annulla"
    // (which asks first), the window as "&Chiudi" (through the closing checks).
    if (KeyCode == CodiciTasto::Esc && Shift == 0) {
        // KeyCode is passed by reference; zero tells the caller, and the later tests in this
        // method, that the key is used up.
        KeyCode = 0;
        if (PicPdfEmail && PicPdfEmail->isVisible())
            frmMsgCom::Protetto([this] { ComPEAnnulla_Click(); });
        else
            frmMsgCom::Protetto([this] { ComChiudi_Click(); });
        return;
    }
    // Then the focused grid's own key handling.
    if (KeyCode != 0 && focusWidget() == GriPri)
        GriPri_KeyDown(KeyCode, Shift);
    // Moving through a model grid chooses nothing: Enter or Space takes the row, as a click does.
    for (QTableWidget *g : {GriModelliLas, GriModelliMod})
        if (KeyCode != 0 && Shift == 0 && focusWidget() == g &&
            (KeyCode == CodiciTasto::Invio || KeyCode == CodiciTasto::Spazio)) {
            // Zeroing the key before the choice also keeps the second grid of the loop from
            // reacting to it.
            KeyCode = 0;
            SceltaModello(g);
        }
}

void FrmSceltaStamForm::Form_KeyPress(int &KeyAscii) { KeyAscii = QorendaUtil::KeyPressComune(KeyAscii); }

// Stands in for F2 pressed in the box of the same index; txt_KeyUp then serves both this button
// and a real key, which reaches it through eventFilter.
void FrmSceltaStamForm::ComHlp_Click(int Index) { FunVarie::TastoAiuto(this, Index, CodiciTasto::F2); }

bool FrmSceltaStamForm::eventFilter(QObject *oggetto, QEvent *evento)
{
    auto *campo = qobject_cast<QLineEdit *>(oggetto);
    const std::optional<int> indice = campo ? Controlli::Indice(campo) : std::nullopt;
    // An index alone is not enough, because other sets number their controls too: the box must be
    // the very one stored in txt under that index. value() is used so that an unknown index adds
    // no entry.
    if (indice && txt.value(*indice) == campo) {
        const int i = *indice;
        switch (evento->type()) {
        case QEvent::FocusIn:
            frmMsgCom::Protetto([this, i] { txt_GotFocus(i); });
            break;
        case QEvent::FocusOut:
            frmMsgCom::Protetto([this, i] { txt_LostFocus(i); });
            break;
        case QEvent::KeyRelease: {
            auto *k = static_cast<QKeyEvent *>(evento);
            // A key held down produces repeated release events; only the final, real release is
            // passed on.
            if (!k->isAutoRepeat()) {
                const int codice = CodiciTasto::DaEvento(k);
                const int shift = CodiciTasto::StatoShift(k->modifiers());
                frmMsgCom::Protetto([this, i, codice, shift] { txt_KeyUp(i, codice, shift); });
            }
            break;
        }
        default:
            break;
        }
    }
    // The group boxes have no double-click signal, so the event is caught here and the box is
    // matched to its key in Fra.
    if (evento->type() == QEvent::MouseButtonDblClick) {
        for (auto it = Fra.cbegin(); it != Fra.cend(); ++it)
            if (it.value() == oggetto) {
                const int i = it.key();
                frmMsgCom::Protetto([this, i] { Fra_DblClick(i); });
            }
    }
    // The event is not swallowed: the box still receives it and handles focus, typing and clicks
    // as usual.
    return QWidget::eventFilter(oggetto, evento);
}

// ---- Closing -------------------------------------------------------------------------------------

void FrmSceltaStamForm::ComChiudi_Click() { close(); }

// Setting Cancel to 1 keeps the window open. A wrong type or a missing file name does so; a
// missing model only brings a warning and the close goes on.
void FrmSceltaStamForm::Form_Unload(int &Cancel)
{
    try {
        // Thrown to leave the checks at once; the first catch recognises the number and stays
        // silent, so a window without options closes with no message.
        if (!ogOpzSta)
            throw ErroreRT(kNessunOggetto, QStringLiteral("Variabile oggetto o variabile del blocco With non impostata"));
        const OpzSta &o = *ogOpzSta;
        const QString tipo = o.Tipo().toUpper();
        if (tipo != QLatin1String("L") && tipo != QLatin1String("M")) {
            MsgBox::Ok(QStringLiteral("Selezionare il tipo di stampa"), QMessageBox::NoIcon, this);
            Cancel = 1;
            return;
        }
        // Each file destination has its own name field: destination 3 with FileName filled but
        // FisFileName empty is still refused.
        if ((o.Destinazione() == 2 && o.FileName().isEmpty()) || (o.Destinazione() == 3 && o.FisFileName().isEmpty())) {
            MsgBox::Ok(QStringLiteral("In caso di stampa su file è obbligatorio specificare il nome file."),
                       QMessageBox::NoIcon, this);
            Cancel = 1;
            return;
        }
        if (o.Modello().isEmpty())
            MsgBox::Ok(QStringLiteral("Attenzione occorre selezionare un modello"), QMessageBox::NoIcon, this);
    } catch (const ErroreRT &e) {
        // Other errors are shown, but Cancel keeps its value, so a failed check does not lock the
        // user in the window.
        if (e.Numero() != kNessunOggetto)
            frmMsgCom::MsgErrfrm();
    } catch (const std::exception &) {
        frmMsgCom::MsgErrfrm();
    }
}

void FrmSceltaStamForm::closeEvent(QCloseEvent *evento)
{
    // Already closed once: accepted without running the checks again.
    if (mbScaricata) {
        evento->accept();
        return;
    }
    // The flag is set only when Forms::Chiusura answers true, so after a refused close the window
    // goes on as loaded.
    if (Forms::Chiusura(evento, [this](int &Cancel) { Form_Unload(Cancel); }))
        mbScaricata = true;
}

void FrmSceltaStamForm::changeEvent(QEvent *evento)
{
    QWidget::changeEvent(evento);
    // This event comes both when the window gains and when it loses activation; isActiveWindow()
    // keeps only the gain. A closed instance is skipped until Carica loads it again.
    if (evento->type() == QEvent::ActivationChange && isActiveWindow() && !mbScaricata)
        frmMsgCom::Protetto([this] { Form_Activate(); });
}
