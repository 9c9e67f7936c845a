// Saved defaults and output options of the print choice window: the print's defaults in its
// ini section, the preview options, the output file and its format, the fixed-width file,
// forced portrait printing and the hidden switch.
#include "print/windows/FrmSceltaStamForm.h"
#include "platform/finestre/DialogoFile.h"

#include "common/Globali.h"
#include "common/MsgBox.h"
#include "common/frmMsgCom.h"
#include "platform/finestre/Twips.h"
#include "platform/stampa/OpzSta.h"
#include "platform/testo/FunzGen.h"
#include "print/setup/QorendaUtilStampe_Stampanti.h"
#include "print/windows/frmVStaPar.h"
#include "startup/mainVendulini.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <cmath>
#include <memory>

namespace {

const QString kTab = QStringLiteral("\t");
// The position in this array is the button number in OptSepCampi, so its order must match the
// captions given in CreaPredefiniti. Button 1, "Punto e virgola", stands for the semicolon at
// position 1.
const QString kSeparatori[] = {kTab, QStringLiteral(";"), QStringLiteral(","), QStringLiteral(" ")};
// Same pairing with the OptDelimStr buttons: 0 double quote, 1 single quote, 2 no qualifier. A new
// entry here also needs a caption and a wider loop in VisOpzFile.
const QString kDelimitatori[] = {QStringLiteral("\""), QStringLiteral("'"), QString()};

// A caption and, beside it, the sunken label that shows a value; the value label.
QLabel *campo(const QString &testo, QWidget *padre, int y, int lTesto, int xValore, int lValore)
{
    auto *e = new QLabel(testo, padre);
    e->setGeometry(Twips::aPixel(150, y, lTesto, 240));
    auto *v = new QLabel(padre);
    // The value box starts 30 twips above its caption and is 45 taller, so the two texts sit on
    // about the same line: a caption at 330 has its value at 300.
    v->setGeometry(Twips::aPixel(xValore, y - 30, lValore, 285));
    v->setFrameShape(QFrame::Panel);
    v->setFrameShadow(QFrame::Sunken);
    return v;
}

} // namespace

// ---- Controls ------------------------------------------------------------------------------------

void FrmSceltaStamForm::CreaPredefiniti()
{
    // Both type frames must exist before this runs. The controls below are created as their
    // children, so Qt shows, hides and deletes them together with the frame.
    QGroupBox *laser = FraOpzTip[0];
    QGroupBox *fisso = FraOpzTip[1];

    CheForzaVert = nomina(new QCheckBox(QStringLiteral("Forza la stampa in verticale (Da utilizzarsi solo in caso di "
                                                       "foglio più grande  dell' A4)"),
                                        laser),
                          "CheForzaVert");
    CheForzaVert->setGeometry(Twips::aPixel(120, 3570, 11400, 270));
    // The signal is clicked, not toggled: a setChecked made by code does not reach the handler,
    // which therefore has to be called by hand where its effect is wanted.
    connect(CheForzaVert, &QCheckBox::clicked, this, [this] { frmMsgCom::Protetto([this] { CheForzaVert_Click(); }); });

    // The numbers of these frames are shared with the ComOpz buttons inside them: 1 preview, 2
    // output file, 3 fixed-width file. ComOpz_Click branches on the same number.
    FraOpz.insert(1, nomina(new QGroupBox(QStringLiteral("Opzioni di Visualizzazione:"), laser), "FraOpz", 1));
    FraOpz[1]->setGeometry(Twips::aPixel(2880, 3960, 5880, 1500));
    labFatt = nomina(campo(QStringLiteral("Fattore di visualizzazione:"), FraOpz[1], 330, 2700, 2900, 900), "labFatt");
    LabMemVid = nomina(campo(QStringLiteral("Memorizza pagine:"), FraOpz[1], 700, 2700, 2900, 900), "LabMemVid");

    FraOpz.insert(2, nomina(new QGroupBox(QStringLiteral("Opzioni del file:"), fisso), "FraOpz", 2));
    FraOpz[2]->setGeometry(Twips::aPixel(120, 4680, 11400, 1980));
    LabFileName = nomina(campo(QStringLiteral("File di stampa:"), FraOpz[2], 330, 1400, 1560, 2760), "LabFileName");
    LabFileForm = nomina(campo(QStringLiteral("Formato:"), FraOpz[2], 700, 1400, 1560, 2760), "LabFileForm");

    // The separator and qualifier buttons, each set in its frame; the first selected at design.
    const auto opzioni = [this](QGroupBox *fr, const char *nome, const QStringList &titoli, QMap<int, QRadioButton *> &insieme,
                                void (FrmSceltaStamForm::*gestore)(int)) {
        for (int i = 0; i < titoli.size(); ++i) {
            auto *o = nomina(new QRadioButton(titoli[i], fr), nome, i);
            o->setGeometry(Twips::aPixel(150, 270 + 320 * i, 3000, 270));
            insieme.insert(i, o);
            // The button number and the handler are captured by value, because both are locals
            // that are gone by the time a click arrives.
            connect(o, &QRadioButton::clicked, this,
                    [this, i, gestore] { frmMsgCom::Protetto([this, i, gestore] { (this->*gestore)(i); }); });
        }
        // setChecked does not emit clicked, so this first selection writes nothing into the
        // print's options.
        insieme[0]->setChecked(true);
    };
    Fra.insert(1, nomina(new QGroupBox(QStringLiteral("Separatore campi :"), FraOpz[2]), "Fra", 1));
    Fra[1]->setGeometry(Twips::aPixel(4440, 240, 3300, 1620));
    // The captions follow the order of kSeparatori; moving one alone would make its button store
    // another separator.
    opzioni(Fra[1], "OptSepCampi",
            {QStringLiteral("Ta&bulatore"), QStringLiteral("&Punto e virgola"), QStringLiteral("&Virgola"),
             QStringLiteral("&Spazio")},
            OptSepCampi, &FrmSceltaStamForm::OptSepCampi_Click);
    Fra.insert(2, nomina(new QGroupBox(QStringLiteral("Qualificatore testo:"), FraOpz[2]), "Fra", 2));
    Fra[2]->setGeometry(Twips::aPixel(7860, 240, 3400, 1300));
    // The captions follow the order of kDelimitatori.
    opzioni(Fra[2], "OptDelimStr",
            {QStringLiteral("\" &Doppio apice"), QStringLiteral("' S&ingolo apice"), QStringLiteral("&Nessuno")},
            OptDelimStr, &FrmSceltaStamForm::OptDelimStr_Click);
    CheNumNoForm = nomina(new QCheckBox(QStringLiteral("Tolgo il formato nei campi numerici"), FraOpz[2]), "CheNumNoForm");
    CheNumNoForm->setGeometry(Twips::aPixel(7860, 1600, 3400, 270));
    connect(CheNumNoForm, &QCheckBox::clicked, this, [this] { frmMsgCom::Protetto([this] { CheNumNoForm_Click(); }); });

    FraOpz.insert(3, nomina(new QGroupBox(QStringLiteral("File per stampa a caratteri lunghezza fissa"), fisso),
                            "FraOpz", 3));
    FraOpz[3]->setGeometry(Twips::aPixel(2880, 3120, 8640, 1440));
    LabFileStampaFis =
        nomina(campo(QStringLiteral("File di stampa:"), FraOpz[3], 330, 1400, 1560, 6900), "LabFileStampaFis");

    const struct {
        int indice;
        const char *titolo;
        int x, y;
    } bottoni[] = {{1, "Cambia", 150, 1020}, {2, "Cambia", 150, 1080}, {3, "&Nome File", 150, 900}};
    for (const auto &b : bottoni) {
        auto *c = nomina(new QPushButton(QString::fromUtf8(b.titolo), FraOpz[b.indice]), "ComOpz", b.indice);
        c->setGeometry(Twips::aPixel(b.x, b.y, 1300, 375));
        ComOpz.insert(b.indice, c);
        // The number is copied out of the table row because the table is local to this method,
        // while the connection outlives it.
        const int i = b.indice;
        connect(c, &QPushButton::clicked, this, [this, i] { frmMsgCom::Protetto([this, i] { ComOpz_Click(i); }); });
    }
}

// ---- Saved defaults ------------------------------------------------------------------------------

void FrmSceltaStamForm::ComSalvaDef_Click()
{
    // The options object must be set before this is called; it is dereferenced without a test.
    const OpzSta &o = *ogOpzSta;
    // Defaults are kept for destination 0, or for destination 3 when the fixed-width target is a
    // printer. Destination 3 with FisStampante false gets the message and returns before a single
    // key is written.
    if (!(o.Destinazione() == 0 || (o.Destinazione() == 3 && o.FisStampante()))) {
        MsgBox::Ok(QStringLiteral("Non sono memorizzabili valori predefiniti per stampe su file o video"),
                   QMessageBox::NoIcon, this);
        return;
    }
    const QString sezione = o.Chiave();
    auto scrivi = [&sezione](const char *chiave, const QString &valore) {
        mainVendulini::ScriviIni(sezione, QLatin1String(chiave), valore);
    };
    scrivi("DoveStampo", o.Tipo());
    scrivi("Modello", o.Modello());
    scrivi("DesModello", o.DesModello());
    scrivi("NomeStampante", QorendaUtilStampe::NomeStampanteGenerico(o.NomeStampante()));
    scrivi("NomePorta", o.NomePorta());
    scrivi("FisFileName", o.FisFileName());
    scrivi("FisStampante", o.FisStampante() ? QStringLiteral("S") : QStringLiteral("N"));
    scrivi("StaVid", QString::number(o.Destinazione()));
    // 0 stands for no tray chosen, the value cboCassetti_Click stores for the first entry of the
    // box. In that case the key is written with an empty value instead of the number 0.
    const int cassetto = FunzGen::AIntero(o.LeggiOpz(QStringLiteral("NumCassetto")));
    if (cassetto != 0)
        scrivi("Cassetto", QString::number(cassetto));
    else
        mainVendulini::ScriviIni(sezione, QStringLiteral("Cassetto"), QString(), false, true, 1, 0, 1);
}

// Blanks the keys listed below in the print's ini section by writing an empty value. The options
// held in memory stay as they are, so the window goes on showing the current choice.
void FrmSceltaStamForm::ComCancDef_Click()
{
    const QString sezione = ogOpzSta->Chiave();
    for (const char *chiave :
         {"DoveStampo", "Modello", "DesModello", "NomeStampante", "NomePorta", "FisFileName", "FisStampante", "StaVid"})
        mainVendulini::ScriviIni(sezione, QLatin1String(chiave), QString());
}

// ---- Preview options -----------------------------------------------------------------------------

void FrmSceltaStamForm::ComOpz_Click(int Index)
{
    // Button 1 edits the preview options and returns early; buttons 2 and 3 share the save dialog
    // further down and differ in the filters offered and in the option that receives the name.
    OpzSta &o = *ogOpzSta;
    if (Index == 1) {
        auto par = std::make_unique<frmVStaPar>();
        // A factor of 0 counts as not set and becomes 1, that is 100 per cent, before it is turned
        // into a scroll bar position.
        if (o.Fatt() == 0)
            o.FattSet(1);
        // The preview factor of the screen, when there is one, is part of the stored zoom.
        const double fattore = gdRisVidStaVid;
        // The stored factor is divided by the screen's factor to give the percentage the user
        // sees. With 1.5 stored and a screen factor of 2 the bar stands at 75. QScrollBar clamps a
        // value outside its range.
        if (fattore > 0)
            par->VsbProp->setValue(int(FunzGen::Arrotonda(o.Fatt() / fattore * 100, QStringLiteral("A"))));
        else
            par->VsbProp->setValue(int(std::floor(o.Fatt() * 100)));
        par->CheMemVid->setChecked(o.MemVid() == 1);
        FunzGen::MostraForm(par.get(), -1, nullptr, true);
        // The bar and the check box are read after MostraForm returns and before par is released,
        // since both belong to that form.
        const int v = par->VsbProp->value();
        // Inverse of the conversion above, and the two must stay in step: 75 / 100 * 2 gives 1.5
        // back. Without a screen factor the percentage is just divided by 100.
        if (fattore > 0)
            o.FattSet(float(FunzGen::Arrotonda(v / 100.0 * fattore, QStringLiteral("A"), 1, -4)));
        else
            o.FattSet(float(v / 100.0));
        o.MemVidSet(par->CheMemVid->isChecked() ? 1 : 0);
        par.reset();
        o.SceltaVideoSet(-1);
        VisOpzVideo();
        return;
    }
    // Counterpart of the -1 set after the preview options: choosing a file puts the flag back to
    // 0, before the dialog opens.
    o.SceltaVideoSet(0);
    // Just button 2 can offer the Excel format. The order of the filters matters, because the
    // format number is worked out below from the position of the chosen one.
    const bool excel = Index == 2 && ExcelPresente();
    const QStringList filtri =
        Index == 3 ? QStringList{QStringLiteral("Testo (*.txt)")}
        : excel    ? QStringList{QStringLiteral("Formato Excel (*.xls)"), QStringLiteral("Compatibile Excel (*.txt)"),
                              QStringLiteral("Testo (*.txt)")}
                   : QStringList{QStringLiteral("Compatibile Excel (*.txt)"), QStringLiteral("Testo (*.txt)")};
    QFileDialog dialogo(this, QStringLiteral("Nome del file di stampa"), o.PathDefault());
    dialogo.setObjectName(QStringLiteral("codFile"));
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setFileMode(QFileDialog::AnyFile);
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    DialogoFile::SoloNomi(dialogo);
    dialogo.setNameFilters(filtri);
    // codFile points to a dialog on this method's stack, so it is valid during exec and must be
    // cleared right after, or it would dangle.
    codFile = &dialogo;
    const int esito = dialogo.exec();
    codFile = nullptr;
    // A cancelled dialog changes nothing.
    if (esito != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return;
    const QString nome = QDir::toNativeSeparators(dialogo.selectedFiles().constFirst());
    if (Index == 3) {
        o.FisFileNameSet(nome);
        LabFileStampaFis->setText(nome);
        VisStaAttuale();
        return;
    }
    // Position of the chosen filter counted from 1; a filter not found in the list would give 0.
    const int indice = int(filtri.indexOf(dialogo.selectedNameFilter())) + 1;
    o.FileNameSet(nome);
    // Both lists end up with the same format numbers: "Compatibile Excel" is 0, "Testo" is 1 and
    // "Formato Excel" is 2. With three filters positions 1, 2, 3 become 2, 0, 1; with two filters
    // positions 1, 2 become 0, 1.
    o.FileFormSet(excel ? (indice == 1 ? 2 : indice - 2) : indice - 1);
    VisOpzFile();
}

// Shows the stored factor as a whole percentage, so 1.5 reads 150, and the page memory flag as Si
// or No.
void FrmSceltaStamForm::VisOpzVideo()
{
    const OpzSta &o = *ogOpzSta;
    labFatt->setText(QString::number(qlonglong(FunzGen::Arrotonda(double(o.Fatt()) * 100, QStringLiteral("A")))));
    LabMemVid->setText(o.MemVid() == 1 ? QStringLiteral("Si") : QStringLiteral("No"));
}

// ---- File options --------------------------------------------------------------------------------

// Excel is never installed here: the file formats offered are the two text ones.
bool FrmSceltaStamForm::ExcelPresente() { return false; }

// Brings the file controls in line with the options. It runs after a file has been chosen, and the
// handlers it calls write into the options it has just read.
void FrmSceltaStamForm::VisOpzFile()
{
    OpzSta &o = *ogOpzSta;
    LabFileName->setText(o.FileName());
    LabFileForm->setText(OpzSta::Formato(o.FileForm()));
    // Formats 0 and 2 are the two Excel ones. FormatoExcel runs before the buttons are matched
    // below, so whatever it leaves in the options is what they show.
    const bool excel = o.FileForm() == 0 || o.FileForm() == 2;
    if (excel)
        o.FormatoExcel();
    // Disabling a group box disables the buttons in it, so separator and qualifier can be changed
    // by the user for plain text alone.
    Fra[1]->setEnabled(!excel);
    Fra[2]->setEnabled(!excel);
    CheNumNoForm->setEnabled(!excel);
    // Selecting a button runs its handler, which writes the same value back.
    bool trovato = false;
    for (int i = 0; i < 4; ++i)
        if (o.SepCampi() == kSeparatori[i]) {
            OptSepCampi[i]->setChecked(true);
            // Called by hand because setChecked does not emit clicked.
            OptSepCampi_Click(i);
            trovato = true;
            break;
        }
    // An auto-exclusive radio button cannot be unchecked while it is the selected one of its
    // group. Exclusivity is therefore switched off, the button cleared, and exclusivity restored
    // for the next click.
    if (!trovato) {
        // Another separator: no button stands for it.
        for (QRadioButton *b : std::as_const(OptSepCampi))
            b->setAutoExclusive(false), b->setChecked(false), b->setAutoExclusive(true);
    }
    // Same matching for the qualifier: a stored single quote selects button 1 and ends the loop.
    for (int i = 0; i < 3; ++i)
        if (o.DelimStr() == kDelimitatori[i]) {
            OptDelimStr[i]->setChecked(true);
            OptDelimStr_Click(i);
            break;
        }
    CheNumNoForm->setChecked(o.NumNoForm());
    CheNumNoForm_Click();
}

// Runs on a click and from VisOpzFile. Index goes straight into kSeparatori, so it must be 0 to 3.
void FrmSceltaStamForm::OptSepCampi_Click(int Index)
{
    ogOpzSta->SepCampiSet(kSeparatori[Index]);
    VisStaAttuale();
}

// Index must be 0 to 2, the range of kDelimitatori.
void FrmSceltaStamForm::OptDelimStr_Click(int Index)
{
    ogOpzSta->DelimStrSet(kDelimitatori[Index]);
    VisStaAttuale();
}

void FrmSceltaStamForm::CheNumNoForm_Click() { ogOpzSta->NumNoFormSet(CheNumNoForm->isChecked()); }

void FrmSceltaStamForm::CheForzaVert_Click()
{
    // The option is a number used as a flag: -1 for on, 0 for off.
    ogOpzSta->ForzaVertSet(CheForzaVert->isChecked() ? -1 : 0);
    VisStaAttuale();
}

void FrmSceltaStamForm::VisFileFis() { LabFileStampaFis->setText(ogOpzSta->FisFileName()); }

// A double click on frame 0 turns the hidden option on, and a second one leaves it on. Frames 1
// and 2, separator and qualifier, do not react.
void FrmSceltaStamForm::Fra_DblClick(int Index)
{
    if (Index == 0)
        ogOpzSta->OpzioneNascostaSet(true);
}
