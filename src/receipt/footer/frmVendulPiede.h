#pragma once
// "Dati finali Vendulino": the third window of a receipt. It shows the receipt total, takes the
// footer discount, the payment form, the advance and the tendered amount, shows the net and the
// change (also in the other currency, Lira or Euro), the customer account of a suspended
// payment, a fiscal code or VAT number and a lottery code, and offers issuing, printing and the
// way back to the lines.
//
// The header makes a fresh window for each visit through the creator registered with
// mainVendulini::RegistraPiede, sets the public values below by name, runs Carica() and shows it
// modeless; the window deletes the user's work rows when it closes as left (exit code 0) or
// issued (1), and keeps them on the way back to the lines (2). Fields, labels and captions are
// indexed by field number (txt, lab, Label1, ComHlp), option buttons by position.
#include "receipt/header/ConsegnaTestata.h"
#include "platform/finestre/AnteprimaTasti.h"
#include "receipt/footer/ComandiRegistratore.h"
#include "receipt/footer/GiornaleEmissione.h"
#include "receipt/footer/MagazVendulino.h"
#include "receipt/footer/TotaliVendulino.h"
#include "print/job/StVendul.h"

#include <QMap>
#include <functional>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <exception>
#include <memory>

class AvvisoAttesa;
class Decimale;
class OpzSta;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmVendulPiede : public QWidget, public GestoreTasti, public ConsegnaTestata {
    Q_OBJECT
    // The hand-over of the header, in the order of the window's interface.
    Q_PROPERTY(QString osKeySec MEMBER osKeySec)
    Q_PROPERTY(bool obRegDisAttivo MEMBER obRegDisAttivo)
    Q_PROPERTY(QString osCassaLoc MEMBER osCassaLoc)
    CONSEGNA_TESTATA_INTESTATARIO
    CONSEGNA_TESTATA_MONETA
    Q_PROPERTY(double odAbbuono MEMBER odAbbuono)
    Q_PROPERTY(double odAcconto MEMBER odAcconto)
    Q_PROPERTY(bool obFattDett MEMBER obFattDett)
    Q_PROPERTY(bool obRegDromel MEMBER obRegDromel)
    Q_PROPERTY(QString osDromelNomeFile MEMBER osDromelNomeFile)
    Q_PROPERTY(bool obRegTrevalond MEMBER obRegTrevalond)
    Q_PROPERTY(QString osTrevalondNomeFile MEMBER osTrevalondNomeFile)
    Q_PROPERTY(QString osTrevalondNomePrg MEMBER osTrevalondNomePrg)
    Q_PROPERTY(QString osTrevalondNomePar MEMBER osTrevalondNomePar)
    CONSEGNA_TESTATA_DECIMALI
    Q_PROPERTY(int oiNumDecMonAltra MEMBER oiNumDecMonAltra)
    Q_PROPERTY(QString osNumDecMonAltra MEMBER osNumDecMonAltra)
    Q_PROPERTY(QString osNumDecMonPersAltra MEMBER osNumDecMonPersAltra)
    Q_PROPERTY(int oiAbilRW MEMBER oiAbilRW)
    Q_PROPERTY(QString osPdfNomeIni MEMBER osPdfNomeIni)
    Q_PROPERTY(QString osPdfNomeFin MEMBER osPdfNomeFin)
    Q_PROPERTY(QString osPdfNomeRiep MEMBER osPdfNomeRiep)
    Q_PROPERTY(QString osPdfNomeDoc MEMBER osPdfNomeDoc)
    Q_PROPERTY(QString osPdfRiepData MEMBER osPdfRiepData)
    Q_PROPERTY(QString osPdfNomeMostra MEMBER osPdfNomeMostra)
    Q_PROPERTY(QString osPdfNomeAutom MEMBER osPdfNomeAutom)
    Q_PROPERTY(bool obRaggrArtr MEMBER obRaggrArtr)
    // The factor the window was scaled by to suit the screen; boxes opened over it take it.
    Q_PROPERTY(double odRisVidVal MEMBER odRisVidVal)

public:
    frmVendulPiede();
    ~frmVendulPiede() override;

    // ---- Public values (set by the header before Carica) ----
    QString osKeySec;
    double odRisVidVal = 1;
    bool obRegDisAttivo = false;
    QString osCassaLoc; // the rest of the header's values: ConsegnaTestata
    double odAbbuono = 0;
    double odAcconto = 0;
    bool obFattDett = false;
    bool obRegDromel = false;
    QString osDromelNomeFile;
    bool obRegTrevalond = false;
    QString osTrevalondNomeFile, osTrevalondNomePrg, osTrevalondNomePar;
    int oiNumDecMonAltra = 0;
    QString osNumDecMonAltra, osNumDecMonPersAltra;
    int oiAbilRW = 1;
    QString osPdfNomeIni, osPdfNomeFin, osPdfNomeRiep, osPdfNomeDoc, osPdfRiepData, osPdfNomeMostra, osPdfNomeAutom;
    bool obRaggrArtr = false;

    // ---- The window's own state, shared by its routines ----
    int miUscita = 0; // 0 left without issuing, 1 issued, 2 back to the lines
    QString msUtente;
    QString msMostraAltraMoneta;
    QString msVirgolaVirtuale;
    QString msVirgolaVirtQta;
    QString msConfCanc;
    QString msPartIvaClie;
    QString msCodFiscClie;
    QString msDatoFiscale;
    std::unique_ptr<OpzSta> mgOpzSta;
    // The print job once a print ran; while its "obStaAtt" is true the window cannot close.
    QPointer<StVendul> mgStVendul;
    // The window's print job, made on first use; it lives as long as the window.
    StVendul *LavoroStampa();
    bool mbStampaVideo = false;

    // ---- Controls, by the names and numbers the system gives them ----
    QMap<int, QLineEdit *> txt;   // 20, 40, 50, 70, 80, 90, 110, 120
    QMap<int, QLabel *> lab;      // 10, 30, 60, 70, 100
    QMap<int, QLabel *> Label1;   // captions
    QMap<int, QPushButton *> ComHlp; // 70
    QRadioButton *OptFormaPag[5] = {};
    QRadioButton *OptStRigaVendulino[3] = {};
    QRadioButton *OptInvDatiFisc[3] = {};
    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QGroupBox *FraInvDatiFisc = nullptr;
    QFrame *PicMostraAltraMoneta = nullptr;
    QLabel *LabRegDisat = nullptr;
    // Why an amount field shows the error colour, in words, for the cashier at the keyboard:
    // stays until the field is mended.
    QLabel *labMotivo = nullptr;
    QPushButton *comEsegui = nullptr;
    QPushButton *comAnnulla = nullptr;
    QPushButton *comDettaglio = nullptr;
    QFrame *PicStampa = nullptr;
    QPushButton *ComStampa = nullptr;
    QPushButton *cmdStaVid = nullptr;
    QPushButton *comSceStam = nullptr;
    QCheckBox *ChePdfAutom = nullptr;
    QCheckBox *cheInvioEmail = nullptr;
    QPushButton *ComEmailTesti = nullptr;
    QLabel *labStaAttuale = nullptr;
    QCheckBox *CheStampaEsegui = nullptr;
    QCheckBox *CheInvPIvaTolto = nullptr;

    // The payment form selected (0 to 4), -1 when none.
    int FormaPagamento() const;
    // The line style selected (0 to 2), -1 when none.
    int StileRighe() const;
    // The fiscal datum to send (0 to 2).
    int DatoFiscaleDaInviare() const;

    // ---- Loading and closing ----
    // Runs the load once; a step that fails shows the standard error text and the window stays
    // usable.
    Q_INVOKABLE void Carica();
    void Form_Unload(int &Cancel);

    // ---- Amounts, payment and change ----
    void CalcTotVendul();
    Q_INVOKABLE void txt_KeyUp(int Index, int KeyCode, int Shift);
    void CalcResto();
    void CalcNetto();
    void CalcImpMoneta();
    // pdValore from the receipt's currency into the other one (pbContr false), or back (true),
    // rounded to the target currency's decimals.
    double ConvMon(double pdValore, bool pbContr);
    void OptFormaPag_Click(int Index);
    void txt_Change(int Index);
    void txt_GotFocus(int Index);
    void txt_LostFocus(int Index);

    // ---- Buttons ----
    void ComAnnulla_Click();
    void comDettaglio_Click();
    void ComHlp_Click(int Index);
    // The issue of the receipt (button, F10, after a print); once issued (exit code 1) it never
    // runs again.
    void ComEsegui_Click();
    // Aligns osDataRif with the date of the takings already stored; false when the cashier
    // refused the change.
    QVariant VerNewData();
    // Adds the receipt to the day's takings (per department, the customer's open credit, per
    // register) inside the transaction the issue has begun; answers the receipt's date, which
    // becomes the date of the receipts counted once the transaction is committed.
    QDate AggVendulino();
    // Print launch: print, preview, destination choice, the PDF and e-mail ticks, the e-mail
    // texts.
    void ComStampa_Click();
    void cmdStaVid_Click();
    void comSceStam_Click();
    void ChePdfAutom_Click();
    void cheInvioEmail_Click();
    void ComEmailTesti_Click();

    // The current-printer caption.
    void MostraStampAttuale();
    // The PDF and e-mail ticks from the print options.
    void SpuntePdfEmail();

    // ---- Keys ----
    void Form_KeyDown(int &KeyCode, int Shift) override;
    void Form_KeyPress(int &KeyAscii) override;
    void Form_KeyUp(int &KeyCode, int Shift) override;

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

private:
    void CreaControlli();
    void Form_Load();
    // The suspense account, group, ledger and account joined without separator.
    QString ContoSospesi() const;
    void DecodificaCliente(const QVariant &tipoConto, QVariant *campi = nullptr);
    // A field's amount, exact. A field the cashier types is read by the one reading of typed
    // numbers at its currency's decimals, within the whole digits a receipt's amount stores: 0
    // for empty and for a text it refuses (a refused text computes no net and no change). A
    // total the window wrote is read as written.
    Decimale Importo(const QWidget *campo) const;
    // A typed amount field whose text the reading refuses (no number, or too many digits).
    bool Rifiutato(const QLineEdit *campo) const;
    // The footer discount as it counts: 0 while it is refused (not a number, below zero, or
    // above what leaves the advance covered: no receipt is issued below zero).
    Decimale Abbuono() const;
    // Why the discount's amount is refused; empty when it is not.
    QString MotivoAbbuono() const;
    // The discount checked against the total and the advance: a refused amount is shown in the
    // error colour with its reason; one mended gets its colour back.
    void VerificaAbbuono();
    // The tendered amount of the forms without an advance checked against what is left to pay:
    // below it, the error colour with its reason (the register would be told less than the
    // totals count); mended, its colour back.
    void VerificaContante();
    // True when the advance lies between 0 and the net (none on a net below zero); else the
    // reason is said and the issue stops.
    bool AnticipoCoperto();
    // Why a typed advance is refused (below zero, on a net below zero, or above the net: a
    // payment below zero); empty when not.
    QString MotivoAnticipo() const;
    // The advance as it counts in what is left to pay: 0 while it is refused.
    Decimale Anticipo() const;
    // The typed advance checked against the net: refused, the error colour with its reason;
    // mended, its colour back.
    void VerificaAnticipo();
    // Marks the field red with the reason motivoDi gives (empty: none), unless its reading already refused it.
    void VerificaLimite(QLineEdit *campo, const std::function<QString()> &motivoDi);
    // A return paid in cash (or by a cheque typed): what is left to pay is below zero, and
    // the tendered amount is then that net whatever the cashier typed.
    bool Reso() const;
    // The tendered amount (and its twin) made the return's net, mended, with no change.
    void ContanteDelReso();
    // Why the tendered amount below the advance is refused, said for the field left.
    QString MotivoSottoAnticipo(int Index) const;
    // The field is refused only for the tendered amount below the advance (the advance's own
    // limits leave that refusal alone).
    bool SottoAnticipo(const QLineEdit *campo) const;
    // The fiscal datum and the lottery code checked as the register takes them: a malformed one
    // the register is sent is refused with its reason; one it is not sent is never marked.
    void VerificaCodici();
    // Why the code of field 110 or 120 is not used in this shop (empty: it is sent).
    QString PercheNonUsato(int Index) const;
    // A code typed that goes nowhere, said on the footer's line; empty when none.
    QString CodiceNonUsato() const;
    // The amount the customer still owes beyond the advance (forms without an advance): the net
    // less the advance a retailer invoice brings; the net when there is none.
    Decimale DaPagare() const;
    // The caption of an amount field, without its colon.
    QString Didascalia(int Index) const;
    // The advance's twin in the other currency after the advance or its limit moved: empty for
    // a refused advance, else its amount converted (always when cambiato, else only to fill an
    // empty twin).
    void GemelloAnticipo(bool cambiato);
    // The tendered amount's twin alike, after the amount or its rules moved.
    void GemelloContante(bool cambiato);
    // An amount the cashier sees refused: its reading refuses it, or it is in the error colour
    // with its reason.
    bool MostratoRifiutato(const QLineEdit *campo) const;
    // The reason of the first amount field shown as refused, with the field's name.
    QString MotivoRifiuto(const QWidget *campo) const;
    // labMotivo shows the reason of the first refused amount field, or nothing.
    void MostraMotivo();
    // A refused field whose text is now a number: its reason goes and its colour comes back.
    void Risanato(QLineEdit *campo);
    // An amount rewritten from its twin in the other currency: mended when no longer refused.
    void GemelloRiscritto(QLineEdit *campo);
    // An amount field left: read, formatted, or refused in the error colour with its reason.
    void Leggi(int Index, const QString &maschera);
    // The digits an amount of a receipt stores in all, its decimals among them.
    static constexpr int kCifreImporto = 14;
    // The digits a typed amount field takes in all: the receipt's amount, and in the other
    // currency no more whole digits than the same amount takes in the receipt's own.
    int CifreCampo(const QLineEdit *campo) const;
    // An exact amount as text with that many decimals.
    static QString Formato(const Decimale &valore, int decimali);
    static QString FormatoDoppio(double valore, int decimali);
    bool HaFuoco(int indice) const;
    void Colora(QWidget *campo, long colore);
    static void SelezionaNessuna(QRadioButton *const *opzioni, int quante);

    // The values the command file, the totals and the stock movement are made of.
    ComandiRegistratore::DatiVendulino DatiRegistratore() const;
    TotaliVendulino::Dati DatiTotali() const;
    MagazVendulino::DatiPiede DatiMagazzino() const;
    // The receipt as the trace keeps it.
    GiornaleEmissione::Vendulino DatiGiornale() const;
    // The checks an issue and a print share: no field shown as not valid (a fiscal datum or
    // lottery code the register is not sent aside), a customer for a suspended payment. False
    // (said to the cashier) when one fails.
    bool DatiValidi();
    void VerificaContoSospeso();
    // Login and password of the program's own SMTP sending are there, asked for as long as
    // they are missing; false when the cashier gave up.
    bool DatiEmailPronti();
    // One request of the e-mail data on the print choice window; false when not confirmed.
    bool ChiediDatiEmail();
    // The message box: one "&Ok", 12 points.
    void Avviso(const QString &testo) const;
    // What the cashier must put right by hand: one "&Ok", no sound.
    void Segnala(const QString &testo) const;
    // The issue after the checks; stage as the error handling needs it.
    void Emetti(int &stadio);
    // Steps 7.-9.: the day's totals with the trace, in one transaction; the receipt's date as
    // posted.
    QDate RegistraTotali(int &stadio);
    // Steps 10.-12., once the totals hold the receipt.
    void DopoTotali();
    // An error after the totals' commit (errore, when one reached the issue: a table held past
    // the wait is named, any other error shown; cosa, what a held table kept from its posting):
    // the box names the movement, the footer closes as issued and the trace stays for the next
    // issue or start to finish or report.
    void MovimentoNonCompleto(const std::exception *errore = nullptr, QString cosa = QString());
    // A print of this footer still running (its preview up).
    bool StampaAttiva() const;
    // The trace of the issue in progress for this user and workstation.
    QString Terminale() const;
    void CancellaGiornale();
    bool CancellaRicevuta();
    // A hand-off that did not complete: its trace undone before any box (false when the
    // database refused; the error is kept for AnnulloNonRiuscito).
    bool AnnullaConsegna();
    // Once the hand-off's own box is answered: the database's refusal to undo its trace, said.
    void AnnulloNonRiuscito();

    // The notice of a wait for the totals another till holds, while the totals are posted.
    AvvisoAttesa *mAvvisoAttesa = nullptr;
    // What the last wait was for, in the cashier's words (the box once it ran out).
    QString msInUso;
    bool mCaricata = false;
    bool mFuocoIniziale = false;
    bool mbInEmissione = false;   // an issue is running (its boxes let keys through)
    bool mbFileConsegnato = false; // this receipt's file reached the register already
    bool mbGiornaleNostro = false; // the trace row holds this footer's issue
    std::exception_ptr mErroreAnnullo; // the database refused to undo a failed hand-off's trace
    bool mbEsitoIgnoto = false;     // the totals' COMMIT and its reading back got no answer
    bool mbMovimentoSospeso = false; // issued with its movement left for the next issue or start
    bool mbMovimentoDaFare = false;  // totals posted, movement not made: a table held past the wait, a lost connection
    MagazVendulino::Movimento mMov;
    bool mInUscitaCampo = false; // a field's leaving rule is running
    QList<QWidget *> mOrdineTab;
};
