#pragma once
// "Scelta della modalità di stampa e del Formato di Stampa": for one print, the print type and
// destination, the printer and its tray or the fixed-width target, the model, the preview and
// file options, and the print's saved defaults. Every control writes into the print's options
// object (ogOpzSta) at once; closing undoes nothing. The window also carries the PDF and e-mail
// parameters panel (PicPdfEmail, hidden until "Par ini Pdf/Email") with the e-mail recipients,
// and serves to ask the e-mail data again when a send was refused (RichDatiEmail).
//
// One instance, in goFrmSceltaStam: FrmSceltaStamForm::Carica creates it (or loads it again
// after a close) and Scarica releases it. Opening by a print: set the public values,
// CompilaForm, then VisDecodOk; when it answers True show the window modally (it returns
// through the event loop when the window closes) and read oiQualeEmail / oiEmailTuttiSost back.
// The public values survive the close.
#include "platform/finestre/AnteprimaTasti.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

class OpzSta;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class FrmSceltaStamForm : public QWidget, public GestoreTasti {
    Q_OBJECT
    Q_PROPERTY(int oiQualeEmail MEMBER oiQualeEmail)
    Q_PROPERTY(int oiEmailTuttiSost MEMBER oiEmailTuttiSost)
    Q_PROPERTY(int oiRichDatiEmail MEMBER oiRichDatiEmail)
    Q_PROPERTY(int miQualeEmail MEMBER miQualeEmail)
    Q_PROPERTY(int miEmailTuttiSost MEMBER miEmailTuttiSost)
    Q_PROPERTY(QString osRisVidKey MEMBER osRisVidKey)
    Q_PROPERTY(double odRisVidVal MEMBER odRisVidVal)

public:
    FrmSceltaStamForm();
    ~FrmSceltaStamForm() override;

    // The one instance: created when there is none, loaded again when it was closed.
    static FrmSceltaStamForm *Carica();
    // Releases the instance (goFrmSceltaStam back to null).
    static void Scarica();

    // ---- Public values ----
    OpzSta *ogOpzSta = nullptr; // the options being edited (not owned)
    int oiQualeEmail = -1;      // -1 no address choice offered; 1..4 the customer's address kind
    int oiEmailTuttiSost = -1;  // -1; 1 "Valido per tutti", 2 "Valore predefinito"
    int oiRichDatiEmail = 0;    // 1000 while the e-mail data are asked, 200 when that was cancelled
    QString osMotivoRichDatiEmail; // why they are asked (empty: a refused login or password)
    int miQualeEmail = -1;      // the combos' current choices (entry + 1)
    int miEmailTuttiSost = -1;
    QString osRisVidKey;
    double odRisVidVal = 1;
    // Caption of each address kind, indices 0..4 (1..4 used); another index is an error.
    QString osDescEmail(int piIndex) const;
    void osDescEmailSet(int piIndex, const QString &psDescEmail);

    // ---- Opening ----
    // Fills the printer, port and model grids for the print key (pbEti: the label models).
    void CompilaForm(bool pbEti = false);
    // Fills the window from ogOpzSta; False (and no window) while a print runs.
    bool VisDecodOk();
    // Asks the e-mail data again with the panel over the whole window; False when cancelled.
    bool RichDatiEmail();

    // ---- Controls of the window ----
    QLabel *labTotStamp = nullptr;
    QLabel *LabStaAttuale = nullptr;
    QMap<int, QGroupBox *> Fra;          // 0 "Tipo stampa doc.:", 1 separator, 2 qualifier
    QMap<int, QRadioButton *> OptTipoStampa; // 0 laser, 1 fixed width
    QPushButton *ComChiudi = nullptr;
    QPushButton *ComSalvaDef = nullptr;
    QPushButton *ComCancDef = nullptr;
    QMap<int, QGroupBox *> FraOpzTip;     // 0 laser frame, 1 fixed-width frame
    QMap<int, QGroupBox *> FraStampaSu;   // the "Stampa su: " frame of each type frame
    QMap<int, QRadioButton *> OptStampaSu; // 0 printer, 1 preview, 2 file, 3 fixed-width printer
    QMap<int, QGroupBox *> FraOpz;        // 1 preview, 2 file, 3 fixed-width file
    QMap<int, QPushButton *> ComUsaDef;   // 0 laser, 3 fixed width: "Stampante predefinita"
    QPushButton *ComParIniPE = nullptr;
    // Printer, port, tray and model choice.
    QTableWidget *GriPri = nullptr;
    QTableWidget *GriPorte = nullptr;
    QTableWidget *GriModelliLas = nullptr;
    QTableWidget *GriModelliMod = nullptr;
    QComboBox *cboCassetti = nullptr;
    // Saved defaults and output options.
    QLabel *labFatt = nullptr;
    QLabel *LabMemVid = nullptr;
    QMap<int, QPushButton *> ComOpz; // 1 preview, 2 output file, 3 fixed-width file
    QLabel *LabFileName = nullptr;
    QLabel *LabFileForm = nullptr;
    QMap<int, QRadioButton *> OptSepCampi; // 0 TAB, 1 ";", 2 ",", 3 " "
    QMap<int, QRadioButton *> OptDelimStr; // 0 double quote, 1 "'", 2 none
    QCheckBox *CheNumNoForm = nullptr;
    QLabel *LabFileStampaFis = nullptr;
    QCheckBox *CheForzaVert = nullptr;
    QFileDialog *codFile = nullptr; // the file dialog while it is open
    QFrame *PicPdfEmail = nullptr;  // the PDF and e-mail panel, hidden until asked
    // Indexed sets shared by the window and its panel.
    QMap<int, QLabel *> Lab;
    QMap<int, QLineEdit *> txt;
    QMap<int, QPushButton *> ComHlp; // the window connects each to ComHlp_Click once made

    // ---- Events of the window ----
    void OptTipoStampa_Click(int Index);
    void OptStampaSu_Click(int Index);
    void ComChiudi_Click();
    void ComHlp_Click(int Index);
    void Form_KeyDown(int &KeyCode, int Shift) override;
    void Form_KeyPress(int &KeyAscii) override;
    // Printer, port, tray and model choice.
    void GriPri_Click();
    void GriPri_KeyDown(int &KeyCode, int Shift);
    void GriPorte_Click();
    void GriModelliLas_Click();
    void GriModelliMod_Click();
    void cboCassetti_Click();
    void ComUsaDef_Click(int Index);
    void SelezStampante(bool pbDefault);
    void ImpostaCboCassetti();
    // Saved defaults and output options.
    void ComSalvaDef_Click();
    void ComCancDef_Click();
    void ComOpz_Click(int Index);
    void OptSepCampi_Click(int Index);
    void OptDelimStr_Click(int Index);
    void CheNumNoForm_Click();
    void CheForzaVert_Click();
    void Fra_DblClick(int Index);
    void VisOpzVideo();
    void VisOpzFile();
    void VisFileFis();
    bool ExcelPresente();

    // The list of printers without trays as read at load (commas added at its ends).
    QString StampantiNoCassetti() const { return msStampantiNoCassetti; }

    // --- PDF and e-mail panel ---
    QMap<int, QCheckBox *> ChePdfEmailVal;
    QMap<int, QCheckBox *> ChePdfEmailSalva;
    QMap<int, QRadioButton *> OptPETipoInvio;
    QMap<int, QPushButton *> ComCerca;
    QMap<int, QFrame *> PicEmailAttiva;
    QMap<int, QRadioButton *> OptPEDove;
    QComboBox *CboEmailTipoNum = nullptr;
    QComboBox *CboEmailToNum = nullptr;
    QPushButton *ComPEOk = nullptr;
    QPushButton *ComPEAnnulla = nullptr;
    QPushButton *ComPESalva = nullptr;
    QPushButton *ComPERileggi = nullptr;
    QPushButton *ComPECanc = nullptr;
    QPushButton *ComPeDatiCor = nullptr;
    QPushButton *ComPESel = nullptr;
    QPushButton *ComPEDesel = nullptr;
    QFileDialog *CodFilePdfEmail = nullptr;
    void ComParIniPE_Click();
    void ComPEOk_Click();
    void ComPEAnnulla_Click();
    void ComPESalva_Click();
    void ComPECanc_Click();
    void ComPERileggi_Click();
    void ComPeDatiCor_Click();
    void ComPESel_Click();
    void ComPEDesel_Click();
    void ComCerca_Click(int Index);
    void CboEmailTipoNum_Click();
    void txt_GotFocus(int Index);
    void txt_LostFocus(int Index);
    void MostraIniPE();
    void AggIniPE();
    bool CtrlTxtValidi();
    QString SalvaCancIniPE();
    bool IndInVet(int piPos) const;
    void PESelDeselSalOpz(bool pbSel);
    void MostraEmailTipoCor(bool pbCombo);
    // The number boxes of every configuration back to the normal colour, the message line empty.
    void PulisciNumeriPE();
    // Why a number box of a configuration (0 to 2) is refused: its caption and the rule.
    static QString MotivoNumeroPE(int posizione, int configurazione);
    QLabel *LabPEMessaggio = nullptr; // the panel's message line
    short miEmailTipoNum = 1;
    bool mbEmailTipoNum = false;
    short miEmailToNum = 0;
    short miIndConf[13] = {};
    bool mbPwdMemorizzata[3] = {}; // a password is stored for configuration 0..2 (never the password)
    // --- end of the PDF and e-mail panel ---

    // --- recipients ---
    QComboBox *CobQualeEmail = nullptr;
    QComboBox *cobEmailTuttiSost = nullptr;
    void CobQualeEmail_Click();
    void cobEmailTuttiSost_Click();
    // Reached by name from the "..." button (FunVarie::TastoAiuto).
    Q_INVOKABLE void txt_KeyUp(int Index, int KeyCode, int Shift);
    // --- end of the recipients ---

protected:
    void closeEvent(QCloseEvent *evento) override;
    void changeEvent(QEvent *evento) override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void CreaControlli();
    void CreaScelte();        // the two type frames' grids, trays and buttons
    void CreaPredefiniti();   // the option frames, the saved-defaults buttons
    void CreaPdfEmail();      // the panel's content
    void CreaDestinatari();   // the recipients' controls inside the panel
    void Inizializza();
    void Form_Load();
    void Form_Activate();
    void Form_Unload(int &Cancel);
    void VisFraTipo(int i);
    void VisStaAttuale();
    bool Laser() const; // the options' type is "L"
    void SceltaModello(const QTableWidget *griglia); // the model of the grid's current row
    void EvidenziaModello();                         // the model in use made the current row
    void OrdineTab();                                // Tab visits the controls in screen order
    // A new grid: three left-aligned columns, the header row alone, widths from sample texts.
    QTableWidget *NuovaGriglia(QWidget *padre, const char *nome, const QStringList &titoli,
                               const QStringList &campioni, bool ridimensionabile);
    // The grid emptied to its header row, then one row per entry; the header row is fixed only
    // when rows follow it.
    static void RiempiGriglia(QTableWidget *griglia, const QList<QStringList> &righe);
    // Names a control (objectName) and gives it its index in a set.
    template <typename T> static T *nomina(T *w, const char *nome, int indice = -1)
    {
        w->setObjectName(QLatin1String(nome));
        if (indice >= 0)
            w->setProperty("Indice", indice);
        return w;
    }

    bool mbCaricamento = false; // while VisDecodOk fills the window
    bool mbScaricata = false;   // closed: the next Carica loads it again
    QString msTabLas;           // the two model tables of this print
    QString msTabMod;
    QString msStampantiNoCassetti;
    QString msDescEmail[5];
};
