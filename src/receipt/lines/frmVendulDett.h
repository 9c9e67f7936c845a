#pragma once
// The receipt lines window "Dettagli Vendulini": a list editor over the user's rows of the
// lines work table, its fields bound to the page-lines component. The header sets the public
// values (Q_PROPERTYs) and then runs Form_Load. Its files are all here, one per part (line entry,
// prices, fields, keys, level rows, file reading), each a part of this one class.
#include "receipt/header/ConsegnaTestata.h"
#include "input/RecordLettore.h"
#include "platform/finestre/AnteprimaTasti.h"
#include "platform/finestre/BarraComandi.h"
#include "platform/finestre/PitturaDiradata.h"
#include "platform/dati/ScrittureConnessione.h"
#include "platform/linpag/LinPag.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class InputTrattenuto;
class QCheckBox;
class QFile;
class frmSelIniCarFile;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QProgressBar;
class QStatusBar;
class QTabBar;
class QTableView;
class QTimer;
class RecDat;

class frmVendulDett : public QWidget, public FinestraLinPag, public GestoreTasti, public ConsegnaTestata {
    Q_OBJECT
    // Set by the header before the load.
    Q_PROPERTY(QString osKeySec MEMBER osKeySec)
    // The factor the window was scaled by to suit the screen; boxes opened over it take it.
    Q_PROPERTY(double odRisVidVal MEMBER odRisVidVal)
    Q_PROPERTY(QObject *ogLinPag READ ogLinPagObj)
    Q_PROPERTY(QObject *tolLinPag READ tolLinPagObj)
    // Read by a level editor after its hand-back: the line's save failed at its write (the
    // lines were read again as stored), not refused by a field's check.
    Q_PROPERTY(bool obRigaNonScritta MEMBER mbRigaNonScritta)
    CONSEGNA_TESTATA_INTESTATARIO
    Q_PROPERTY(bool obCercaListBase MEMBER obCercaListBase)
    Q_PROPERTY(QString osListBase MEMBER osListBase)
    Q_PROPERTY(QString osListBaseIvato MEMBER osListBaseIvato)
    CONSEGNA_TESTATA_MONETA
    Q_PROPERTY(QString osCauzAttNoSconti MEMBER osCauzAttNoSconti)
    CONSEGNA_TESTATA_DECIMALI
    Q_PROPERTY(bool obLivGestTab MEMBER obLivGestTab)
    Q_PROPERTY(bool obLivelliInsGest MEMBER obLivelliInsGest)
    Q_PROPERTY(bool obCodBarLostFocusSalva MEMBER obCodBarLostFocusSalva)
    Q_PROPERTY(int oiPosPicLiv MEMBER oiPosPicLiv)
    Q_PROPERTY(int oiCodBarLunArt MEMBER oiCodBarLunArt)
    Q_PROPERTY(QString osLiv1VertOriz MEMBER osLiv1VertOriz)
    Q_PROPERTY(long olFormDettWidth MEMBER olFormDettWidth)
    Q_PROPERTY(long olFormDettHeight MEMBER olFormDettHeight)
    Q_PROPERTY(long olFormDettLeft MEMBER olFormDettLeft)
    Q_PROPERTY(long olFormDettTop MEMBER olFormDettTop)
    // Values of the line being entered.
    Q_PROPERTY(QString osNumDecQta MEMBER osNumDecQta)
    Q_PROPERTY(QString osIva MEMBER osIva)
    Q_PROPERTY(double odPercIva MEMBER odPercIva)
    Q_PROPERTY(QString osLivGruppo1 MEMBER osLivGruppo1)
    Q_PROPERTY(QString osLivGruppo2 MEMBER osLivGruppo2)
    Q_PROPERTY(QString osFlagLivLis MEMBER osFlagLivLis)
    Q_PROPERTY(QString osArtGruppo MEMBER osArtGruppo)
    Q_PROPERTY(QString osArtSottoGru MEMBER osArtSottoGru)
    Q_PROPERTY(QString osArtSconto MEMBER osArtSconto)
    Q_PROPERTY(QString osArtLisSconto MEMBER osArtLisSconto)
    Q_PROPERTY(QString osArtLisModSconto MEMBER osArtLisModSconto)
    Q_PROPERTY(QString osScontoQta MEMBER osScontoQta)
    Q_PROPERTY(QString osModScontoQta MEMBER osModScontoQta)
    Q_PROPERTY(double odQtaPrezzo MEMBER odQtaPrezzo)
    Q_PROPERTY(QString osScontoTab MEMBER osScontoTab)
    Q_PROPERTY(QString osModScontoTab MEMBER osModScontoTab)
    Q_PROPERTY(double odTabPrezzo MEMBER odTabPrezzo)
    Q_PROPERTY(QString osSegnalGiac MEMBER osSegnalGiac)
    Q_PROPERTY(int oiLivelliCrea MEMBER oiLivelliCrea)
    Q_PROPERTY(double odScortaMinima MEMBER odScortaMinima)
    Q_PROPERTY(int oiAbilRW READ oiAbilRW WRITE ImpostaAbilRW)
    Q_PROPERTY(QVariant ovfrmBookmark READ ovfrmBookmark WRITE ImpostaOvfrmBookmark)
    Q_PROPERTY(int oiLoadOk MEMBER oiLoadOk)
    // The lines are a retailer invoice's: the receipt takes no line the invoice does not have.
    Q_PROPERTY(bool obFattDett MEMBER obFattDett)

public:
    explicit frmVendulDett(QWidget *parent = nullptr);
    ~frmVendulDett() override;

    // --- public values -----------------------------------------------------------------------
    // The header's values both receiving windows have: ConsegnaTestata.
    QString osKeySec, osListBase, osListBaseIvato, osCauzAttNoSconti, osLiv1VertOriz;
    double odRisVidVal = 1;
    bool obCercaListBase = false, obLivGestTab = false, obLivelliInsGest = false, obCodBarLostFocusSalva = false;
    int oiPosPicLiv = 0, oiCodBarLunArt = 0;
    long olFormDettWidth = 0, olFormDettHeight = 0, olFormDettLeft = 0, olFormDettTop = 0;
    QString osNumDecQta, osIva, osLivGruppo1, osLivGruppo2, osFlagLivLis, osArtGruppo, osArtSottoGru;
    QString osArtSconto, osArtLisSconto, osArtLisModSconto, osScontoQta, osModScontoQta, osScontoTab;
    QString osModScontoTab, osSegnalGiac;
    double odPercIva = 0, odQtaPrezzo = 0, odTabPrezzo = 0, odScortaMinima = 0;
    int oiLivelliCrea = 0;
    int oiLoadOk = 0;
    bool obFattDett = false;
    // Why a line cannot be added to a retailer invoice's receipt.
    static QString MsgRigaFattDett();
    // Why a line of a retailer invoice's receipt cannot be changed (or deleted).
    static QString MsgRigheFattura(bool pbCancella);

    LinPag *ogLinPag();
    QObject *ogLinPagObj() { return ogLinPag(); }
    QObject *tolLinPagObj() const;
    int oiAbilRW() const { return miAbilRW; }
    void ImpostaAbilRW(int abil);

    // --- load and pages ---------------------------------------------------------------------
    Q_INVOKABLE void Form_Load();
    void PosaBarraStato();
    void Form_Resize();
    void TasPagine_Click();
    void SistemaPagina(int &piCorrente, bool &pbSetFocus);
    Q_INVOKABLE QVariant ButtonComando(const QString &psKey);

    // --- line row and work table ----------------------------------------------------------------
    QString PrepSql();
    void PersColonne();
    void CalcTotDocum();
    QString RicUltNum();
    void SpostaRighe(const QString &psCampo, const QString &psFile, int piNumRecIni, int piNumMuovi,
                     long &plSpostatmp, const QVariant &pvCopiaTaglia = QVariant());
    // Numbers the user's lines 1, 2, … in their order, by statement (no rows read in the window).
    void RinumeraUtente();
    void RenumRighe(RecDat *pgRecDat, const QString &psRecDat, const QString &psCampo, int piNumRecIni);
    // The counter-value of a total as shown: (amount, decimals) in the currency caption 270 names.
    QString ControValore(double pdTotale) const;
    static bool ControValoreInLire(const QString &moneta);

    // --- hooks and what the component calls -------------------------------------------------------
    int PersLPaPri(int piOper, QVariant &pvRit, QVariantList &pvArray) override;
    int PersLPaDop(int piOper, QVariant &pvRit, QVariantList &pvArray) override;
    QVariant ovField(int piColIndex, const QString &psProprieta) override;
    QVariant ovfrmBookmark() const override { return mvBookmark; }
    void ImpostaOvfrmBookmark(const QVariant &segnalibro) override;
    void DatRefresh() override;
    bool RigaNuovaMemorizzata() override;
    // A save or a delete undone by a failed write: said, and the totals as stored.
    void ScritturaFallita(const QString &testo);
    void ChiudiFrm() override;
    Q_INVOKABLE void MenuFrm() override;

    // --- line entry (frmVendulDett_*) -------------------------------------------------------------
    void txt_GotFocus(int Index);
    void txt_LostFocus(int Index);
    void LasciaConto(const QString &testo);
    // Whether leaving the field runs its checks (not while they are held or the window closes).
    bool UscitaAttiva(int Index) const;
    void MostraArticolo(bool pbRicArt = false, bool pbHelp = false, bool pbMostraLiv = true);
    void MostraIva();
    void MostraUM();
    void MostraCRicavi();
    void MostraScontoTot(bool pbAggPrezzo);
    void AggNonText();
    void che_Click(int Index);
    void AbilDescArt(bool pbAbil);
    void AzzMemSconti();
    void ComTipoRic_Click();
    void ColBackAutoSalva();

    // --- price, discounts, amounts and stock warnings of the line (frmVendulDett_*) ---------------
    // Called by the field events, the article look-up and the hooks; they trap no errors but
    // CercaListino, which reports its own. A number written as plain text: comma, no grouping.
    static QString TestoNumero(double pdValore);
    // A field showing the error colour: a value the last check or decode refused.
    static bool InErrore(const QWidget *w);
    // The fields txt(i) and Lab(i) of codes and amounts, laid out without the text shaping engine.
    static const QList<int> CodiciEImportiTxt;
    static const QList<int> CodiciEImportiLab;
    bool RigaNonPrezzata();
    void CercaListino();
    // Also called by name by the discount decision (the list discount not searched yet).
    Q_INVOKABLE void CercaPrezzo();
    void VerificaPromozione();
    void ElaboraSconti(bool pbAzzSconti, bool pbAggPrezzi, bool pbRicalcSconti, bool pbRicalcLivQta);
    void CalcScontoTot(bool pbAggPrezzo);
    void SbiancaSconti();
    void AzzRicSconto();
    // 1 from the unit price, 2 from the total, any other value from the unit price unless it is 0.
    void CalcPrezzo(int piBaseCalc);
    void CalcDaUnitario();
    void CalcDaTotale();
    void MostraDispGiac();
    void VerScortaMin();
    QString msPrezzoTrovato; // the last search's price, as a number's text

    // --- field states, keys, article look-up and line checks (frmVendulDett_Campi, _Livelli) ---
    void NoObblManuale(bool pbObbl);
    // The line's description as shown and stored (23) takes typing only on a line without article
    // code, whether the line is new or saved and shown again. A description the cashier is on
    // keeps it until the article's leave has sent them on.
    void StatoDescrizione();
    void CampiObblig(bool pbObbl);
    void DisabCampiTerminale();
    void Cob_Click(int Index);
    // KeyCode a virtual-key code, set to 0 when the key is swallowed; Shift 1 Shift + 2 Ctrl + 4 Alt.
    void cob_KeyDown(int Index, int &KeyCode, int Shift);
    void ComHlp_Click(int Index);
    // Connects the gift combo, its keys and the ".." buttons (once, when the controls are made).
    void CollegaCampiStato();
    // The article's units (the unit check compares the typed unit with them).
    QString msUMArt, msUMAcq, msUMVen;

    // --- field focus, function keys and the leave of a line field (frmVendulDett_*) ---------------
    // A field's focus, leave and key-up events come through one filter, each inside the error
    // trap; the ".." buttons reach txt_KeyUp by name.
    Q_INVOKABLE void txt_KeyUp(int Index, int KeyCode, int Shift);
    void CollegaCampiRiga();
    // The field's text differs, ignoring case, from the one remembered when it got focus.
    bool Cambiato(int Index) const;
    // Leaving a field does nothing until the load is done.
    bool mbAbilLostFocus = false;
    // The article search window of the article field is up.
    bool mbHelpArt = false;
    // An error was reported while the article field was left: its automatic save is skipped.
    bool mbErroreUscita = false;
    // The article's purchase and sale factors, beside its units.
    QString msFatConAcq = QStringLiteral("1"), msFatConVen = QStringLiteral("1");
    // The steps of the leave of the article, quantity, packages and unit fields.
    void ValidaArticolo(bool pbCambiato);
    void ValidaQuantita();
    QString QuantitaOltreColli(double pdQta, double pdPezzi);
    void ValidaColli();
    void ValidaUM();
    // The article's pieces per package as shown (0 when none).
    double PezziPerConf() const;
    // A number written into a numeric field in the field's own format.
    void TestoCampo(int n, double valore);

    // --- article look-up, price barcodes and the automatic save (frmVendulDett_Articolo) ---
    // The article field left: a price barcode cut to its article, the article shown, the
    // scanned total worked back to the unit price. A run-time error is shown (the standard error
    // text), keeps the fields and sets mbErroreUscita. The automatic save is the caller's
    // (the field's leave runs it last).
    void ElaboraArticolo(bool pbHelp = false);
    // A price barcode: the prefixes of the comma list in order (empty items skipped), a code
    // longer than piLung; with psCarContr "S" a control character after the article part and
    // the last character (a check character) are left out. False, and the outs untouched, for
    // an ordinary code (also one that would carry no price digits).
    static bool DividiCodicePrezzo(const QString &psCodice, const QString &psPrefissi, int piLung,
                                   const QString &psCarContr, QString &psArticolo, QString &psCifre);
    // The line's total from a price barcode's digits; the unit price follows from it.
    // A price barcode as cut by DividiCodicePrezzo can be trusted: its price digits are digits
    // and, with a check character (psCarContr "S"), that character is the modulo-10 check digit
    // of the characters before it.
    static bool CodicePrezzoValido(const QString &psCodice, const QString &psCarContr, const QString &psCifre);
    void PrezzoDaCodice(const QString &psCifre);
    // Saves the line once after a barcode read (inserting or editing, barcode mode, automatic
    // saving on, a unit price, an accepted article, no error in this leave); true when it saved.
    bool AutoSalvaCodBar();
    // The automatic save of this line was issued (or suppressed by "Nuovo"/"Inserisci").
    bool mbAutoSalvaFatto = false;
    // The automatic save is running (inside the article field's leave, right after the look-up).
    bool mbAutoSalvaInCorso = false;
    // The save running now goes straight on to a new line: the saved line is not shown again
    // (not written back into the fields, not looked up again; see the shown-row hook).
    bool mbNuovaDopoSalva = false;
    // Enables or disables the toolbar's first button bearing that name.
    void AbilitaBottone(const char *chiave, bool si);
    // The buttons the state hook sets, held (with the component's toolbar) while an automatic
    // save goes on to a new line, and set once it is there for the state reached.
    void AbilitaBottoniStato(int s);
    void RilasciaBottoni();
    bool mbBottoniTrattenuti = false;
    bool mbBottoniDaAggiornare = false;

    // --- level rows of a line (frmVendulDett_Livelli) -----------------------------------------------------------
    // Locks (false) or opens (true) the level-dependent fields of the line.
    void DisCampiLiv(bool pbAbilDisab);
    // The default quantity once both level codes are known and the quantity is empty.
    void LivQtaDef();
    void NascondiPicLiv();
    void DisabSeLivelli(bool pbFocus = true, bool pbModArt = true);
    bool LivelloUnico();
    // Raises the error that stopped it (the save fails with it).
    bool SalDatiLiv();
    // The stored level rows of the line shown (its article unchanged): their count and their
    // sums of quantity and amount; 0 rows for a new line or another article.
    int RigheLivelliRiga(double *pdQta = nullptr, double *pdImporto = nullptr);
    // The last count read, kept while the line is the same and nothing of this connection has
    // written level rows since (the article field is entered over and over).
    struct ContoLivelli {
        QString utente;
        qlonglong rigLiv = 0;
        ScrittureConnessione::Timbro timbro;
        int righe = 0;
        double qta = 0, importo = 0;
    } mContoLivelli;
    // A stored line with level rows is written with its rows' sums, whatever its fields show.
    void AllineaRigaAiLivelli(LinPag *lp);
    void IniziaScritturaUnita(LinPag *lp);
    void AnnullaScritturaUnita();
    // pbQuieto: a failure is not shown (the window is going away).
    void ConfermaScritturaUnita(bool pbQuieto = false);
    bool GestLivelli(bool pbMessaggi = true);
    // The editor's hand-back, called by name when it closes: the line takes the level rows'
    // quantity and amount and the editor's five discount strings and is saved; the save's
    // message comes back (empty when it went through).
    Q_INVOKABLE QVariant AggQtaPrzLivelli(double pdQta, double pdPrezzo, QWidget *pfrm);
    // Called by name by every editor as it closes: the window back to the cashier and the
    // command that waited for the editor resumed.
    Q_INVOKABLE void DopoGestLivelli();
    // Called by name by an editor whose hand-back failed at its write, its transaction given up:
    // the lines and their totals read again as stored.
    Q_INVOKABLE void RileggiRighe();
    // The level editors: the size-by-colour matrix and the level-rows window, created through
    // the creators start-up registers. Each gets this window as ofrmMain before its load.
    static void RegistraEditorLivelli(std::function<QWidget *()> matrice, std::function<QWidget *()> righe);

    // --- file input (frmVendulDett_File) -----------------------------------------------------------------------
    // Loads a reading layout; pbDisTool also applies the opening's checks and shows the button.
    void ImpLetDaFile(const QString &psLettArtDafile, bool pbDisTool);
    // Starts a reading, or, with one in progress, enters its next record.
    void LeggiDaFileBarCode();
    // The next record of the reading in progress, asked by the deferred-action timer: entered
    // from the program's own event loop, with no question up, else as soon as that is so; a
    // reading that has ended enters nothing more.
    void PassoLettura();
    bool LetturaTrattenuta() const;
    // The text of a receipt that takes no more lines.
    static QString MsgRigheMassime();
    // Field piNumCampo (from 1) of a record divided by the layout's separator, or quoted.
    QString LeggiCampo(const QString &psRiga, int piNumCampo) const;
    QString LeggiCampoApici(const QString &psRiga, int piNumCampo) const;
    // Enters one record as a line through the line fields' own events, then saves it when
    // every value was taken. psArticolo becomes the text written into the article field;
    // piQualeImp 1 the line total, 2 the unit price, 0 no amount; no pdQta, no quantity.
    void AggDettArt(QString &psArticolo, std::optional<double> pdQta, double pdImp, int piQualeImp);
    // Whether an article has the code as its barcode or as its article code; during a
    // record's entry the row found is kept for the article field's decode.
    bool DecArtDaCodBar(const QString &psArticolo, bool pbCercaCodBarre);
    // Ends the reading: the file closed, then deleted or kept; pbChiedi asks whatever CancFile says.
    void FineLetCodBar(bool pbChiedi = false);
    // The current line has changes not saved yet.
    bool InVar();
    // The record being entered became a line (its save went through).
    void RecordSalvato();
    // The layout chooser: a right-click on the toolbar (pixels in the toolbar; Shift 6 = Ctrl+Alt
    // also saves the window's size), its opening and its continuation.
    void tolLinPag_MouseUp(int Button, int Shift, int x, int y);
    void MostraSceIniLetFile();
    Q_INVOKABLE void DopoSceIniLetFile(const QString &psDaChi);

    // --- articles-to-order lists (frmVendulDett_DaOrdi; the appending is input/FileDaOrdi's) ----
    // Leaving with the lines confirmed: every line whose article falls below its minimum stock
    // goes to its supplier's list. F6: the current article with a quantity and a note.
    void AggDaOrdi();
    void RicDaOrdi();
    // Opens the article's query (its minimum stock, description and supplier's list) into
    // psRecDat. False when it cannot: a missing list table switches the lists off, any other
    // error is shown.
    bool LeggiFileDaOrdi(QString &psRecDat, RecDat *pgRecDat, const QString &psArticolo);
    enum class EsitoDaOrdi { Scritto, Annullato, Errore };
    // Appends one entry (a quantity given: with it and the note). Annullato: the cashier gave
    // the busy list up; Errore: the error was shown.
    EsitoDaOrdi ScriviDaOrdi(const QString &psFile, const QString &psArticolo, const QString &psDescr,
                             const QVariant &pvQta = QVariant(), const QString &psNote = QString());

    // --- controls ---------------------------------------------------------------------------------
    QLineEdit *txt(int n) const { return mTxt.value(n); }
    QLabel *Lab(int n) const { return mLab.value(n); }
    QLabel *Label1(int n) const { return mLabel1.value(n); }
    QPushButton *ComHlp(int n) const { return mComHlp.value(n); }
    QPlainTextEdit *Nota(int n) const { return mNote.value(n); }
    QWidget *PicDati(int n) const { return mPicDati.value(n); }
    BarraComandi *tolLinPag = nullptr;
    QTableView *dbgRiga = nullptr;
    QObject *DatRiga = nullptr;
    QWidget *picFisso = nullptr, *picDett = nullptr, *picLivelli = nullptr, *PicMsgElab = nullptr;
    QWidget *picTest = nullptr;
    QTabBar *TasPagine = nullptr;
    QPushButton *ComTipoRic = nullptr;
    QLineEdit *txtRiga = nullptr;
    QStatusBar *staMessaggi = nullptr;
    QMap<QString, QLabel *> Pannelli; // the status bar's panels by key
    QTimer *timLinPag = nullptr;
    // Looks again at the next record a question held back.
    QTimer *timLettura = nullptr;
    QCheckBox *che75 = nullptr, *che175 = nullptr;
    QComboBox *cmb170 = nullptr;
    QProgressBar *proDaFare = nullptr;
    QLineEdit *TextSpost[2] = {nullptr, nullptr};

    // --- working values (read by the tests and the later parts) -------------------------------------
    QVector<QString> msCampo = QVector<QString>(842);
    QVector<QString> msValPrec = QVector<QString>(842);
    // The packages as the quantity last gave them (they follow it while they stand so).
    QString msColliDerivati;
    QString msSqlRighe;
    // The revenue account code the last decode found (null after a code not found).
    QString msContoDecodificato;
    int miPaginaDati = -1;
    int miAnnoMag = 0;
    long mlColArticolo = 0;
    long mlTopPicLiv = 0, mlLeftPicLiv = 0;
    QString msLabLarg, msLabAlt, msLabLung, msPrezziScontatiIvati;
    double mdDivPezziConf = 1;
    int miNumDecValUni = -1;
    bool mbMostraCostoUltimo = false, mbLettArtDaFile = false;
    bool mbSalvaUscita = true;
    // The level-fields flag: the level-dependent fields were last opened (true) or locked.
    bool mbCampiAbilitati = false;
    int miRigaMostrata = -1, miArtMostrato = -1;
    int miStatoTimer = 0;
    bool mbInChiusura = false, mbModoIns = false, mbModoInsCom = false;
    bool mbLetturaFile = false;
    int miNumFileLett = 0;
    int miRigaIns = 0, miSpostaInCorso = 0, miCopiaTaglia = 0;
    long mlInsPrimaSosp = 0;
    int miInsFondoSosp = 0;
    double mdTotPrec = 0, mdQtaPrec = 0;
    long mlUltRigLiv = 0;
    QString msArtRAEE, msArtRAEEPrec, msCauzione;
    QString msLiv1Prec, msLiv2Prec;
    bool mbSalvaDaLivelli = false;
    int miDopoLivelli = 0;
    bool mbCreaRAEE = false;
    // The file-reading layout (frmVendulDett_File).
    QString msLettArtDafile, msFileOrigine, msFissoSep, msSeparatore, msExePrima, msCancFile, msCodArtSeqRic;
    QString msAddArtPrima, msAddArtDopo, msCodArtInizIdent;
    int miCodInizio = 0, miQtaInizio = 0, miImpUniInizio = 0, miImpTotInizio = 0;
    int miCodLung = 0, miQtaLung = 0, miImpUniLung = 0, miImpTotLung = 0;
    // FileOrigine as a path (a relative one under its ini file's folder).
    QString msPercorsoOrigine;
    // The reading in progress: the file it opened (by the name shown and by path), its records,
    // the next one, the one being entered (its line in the file, 0 none) and the records that
    // did not become lines, with why.
    QFile *mFileLettura = nullptr;
    // While a reading goes on, the window paints a few times a second, not once a record.
    std::unique_ptr<PitturaDiradata> mPitturaLettura;
    QString msFileLetto, msPercorsoLetto;
    QVector<RecordLettore::Riga> mRecordFile;
    int miProssimoRecord = 0;
    int miRecordInAttesa = 0;
    // The line number the record being entered is to take (0: after the last line): a record
    // dropped leaves its place to the next one.
    int miRigaInsLettura = 0;
    QVector<QPair<int, QString>> mNonCaricati;
    // Records whose article and fee line met a COMMIT without an answer and a database that could
    // not say afterwards whether they are stored: the file's line and the record.
    QVector<QPair<int, QString>> mEsitoIgnoto;
    // The record the reading left to the cashier (0: none), and the records saved as mended.
    int miRecordAMano = 0;
    QVector<int> mCorretti;
    // A record is being written into the line fields (no automatic save meanwhile); a pass of
    // the reading is running.
    bool mbInserisciDaFile = false;
    bool mbPassoLettura = false;
    // A close asked while a record was being entered: asked again once the record is done.
    bool mbChiusuraRinviata = false;
    void ChiusuraDopoRecord();
    // The event loop the reading was started from: its records are entered from that one only.
    int miCicloLettura = 0;
    // Said before the end report when the reading stopped on its own (a full receipt).
    QString msMotivoFine;
    // The receipt took no more lines: the record being entered and the rest are named.
    void LetturaScontrinoPieno();
    // A new line for the next record, without the pass it schedules: right after the lines the
    // reading entered last, wherever the cashier has moved meanwhile; before any, where the
    // reading began (after a dropped record, in the dropped one's place).
    bool NuovaRigaLettura(bool pbDopoScartato = false);
    // The line in the fields has neither article code nor description.
    bool RigaVuota() const;
    // The last line the reading entered (a record's line, or its fee line): the next record
    // goes right after it. 0: none yet.
    long mlRigLivLettura = 0;
    // How the window stood once the last record was done, on the new line for the next one:
    // while it stands so, that line is where the next record goes.
    struct PostoLettura {
        int stato = 0, rigaIns = 0;
        long insDopo = 0, insPrima = 0, righe = 0, ultRigLiv = 0;
        bool operator==(const PostoLettura &) const = default;
    };
    PostoLettura mPostoLettura;
    PostoLettura PostoOra();
    // The record's line has a fee line: both are made in this same step, in one transaction.
    // True when both are stored, or neither is (the record then named with why, the reading
    // going on with the next one, or ending with a full receipt); false when the article's own
    // save was refused (psEsito its text): its line waits for the cashier, as a refused record's
    // line does.
    bool RecordConRAEE(const RecordLettore::Riga &r, QString &psEsito);
    // Such a record's transaction is open: a failed write is not said in a box, which would
    // wait with the transaction open. Its text is kept, said once the transaction is closed
    // when the record's line is left to the cashier (otherwise the record is named).
    bool mbRecordInTransazione = false;
    QString msScritturaTaciuta;
    // The cashier's keys and clicks for this window, held while a record or a line with its fee
    // line is being entered and given back once the last holder lets go.
    std::shared_ptr<InputTrattenuto> TrattieniInput();
    std::weak_ptr<InputTrattenuto> mInputTrattenuto;
    // Held from the scheduling of a fee line until its deferred action has run.
    std::shared_ptr<InputTrattenuto> mTrattenutaRAEE;
    QPointer<frmSelIniCarFile> mfrmSelIni;
    // Why the record being entered stopped, as the window said it (empty: it did not stop).
    QString msMotivoAttesa;
    // A sized record whose quantities the level editor places: its line in the file (0 none)
    // and the quantity the file gives it (none when the file gives none).
    int miRecordLivelli = 0;
    std::optional<double> mdQtaLivelli;
    // How far the reading is in its file, on the status bar.
    QLabel *mLabLettura = nullptr;
    // The layout's barcode search: the barcode as stored, or a composite barcode of a sized
    // article (its article and levels decoded from it).
    bool CercaPerCodiceBarre(const QString &psCodice);
    // The levels of the line's article are already given (the level fields), so no editor follows.
    bool LivelliGiaDati();
    // The report's words for a record: "non caricata (why): its text".
    static QString VoceLettura(const RecordLettore::Riga &r, const QString &psStato, const QString &psMotivo);
    // The status bar's reading panel shows the record being entered, or goes when none.
    void MostraAvanzamento();
    // What the level editor opened for a sized record shows of it; empty when none.
    QString NotaLivelliLettura() const;
    // The level editor closed on a sized record: a quantity other than the file's is named.
    void RecordDopoLivelli();
    // An article left out of decodes because it is inactive, by the window's search mode.
    bool ArticoloInattivo(const QString &psCodice);

    // The user of the rows (field 600).
    QString Utente() const;

    // --- copy, cut and paste of lines (receipt/lines/frmVendulDett_Copia) ---------------------------
    // Marks the selected lines (else the current one): 1 copied, 2 cut; "Incolla" then pastes.
    void CopiaTagliaDett(int piCopiaTaglia);
    // Pastes the marked lines above the current line (above or below the last one, as asked).
    void IncollaDett();
    // Clears every mark of the user's lines; false after a failure (told unless pbMessaggio is false).
    bool AzzeraCopiaTaglia(bool pbMessaggio = true);
    // Lifts the cut lines' positions, so that they sort after the lines before the paste position.
    void IncollaDaTaglia(const QString &psCampo, const QString &psFile);
    // How many marked lines stand before the position.
    long FlaggatiPrimaDiPunt(long plPrimaDaSpost, const QString &psCampo, const QString &psFile);
    // Adds the copies of the marked lines and of their level rows.
    void IncollaDaCopia(const QString &psCampo, const QString &psFile);

    // --- record cycle, commands, keys, grid, leaving (receipt/lines/frmVendulDett_Ciclo) -----------
    void GotTxtActive();
    void LostTxtActive();
    void Form_KeyDown(int &KeyCode, int Shift) override;
    void Form_KeyPress(int &KeyAscii) override;
    void dbgRiga_DblClick();
    void dbgRiga_RowColChange(int LastRow, int LastCol);
    void dbgRiga_SelChange(bool &Cancel);
    void TextSpost_Click(int Index);
    void TextSpost_GotFocus(int Index);
    void txtRiga_GotFocus();
    void tollinPag_ButtonClick(const QString &psKey);
    // The unload; Cancel set true keeps the window.
    void Form_Unload(int &Cancel);
    void CompletaInserisci(QString &psKey);
    // The number of the new line that follows a saved one (in field 10).
    int RigaDopoSalvata();
    // The number a new line takes to go before line piNumero, moved before an article line
    // when piNumero is the fee line right after it.
    int NumeroFuoriDaRAEE(int piNumero);
    void AnnullaIns();
    void closeEvent(QCloseEvent *evento) override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;
    // Wires the grid, the focus traps and the row counter to their events (end of the load).
    void CollegaEventi();
    // The running totals under the grid moved by a difference of amount and quantity.
    void SpostaTotali(double pdTotale, double pdQta);
    // The header that opened the window: it gets the geometry and the hand-back when it closes.
    QPointer<QWidget> ogTestata;
    QString msCtlAttivo;
    int miRigDetCanc = 0;
    int miFlagRighe = 0;
    int miFaseRAEE = 0;
    QString msBookmark;
    // Kept by the save between its hooks: the stored row's counted amount and quantity, the
    // level rows to drop once the write went through, the positions shifted for a new line.
    bool mbCancLivDopo = false;
    long mlRigLivCancDopo = 0;
    int miRigaSpostata = 0;
    // A new line with levels written with its level row in one transaction of its own (SQLite:
    // one commit, one sync of the file, instead of two).
    bool mbScritturaUnita = false;
    QString msRigDetPrima, msRigLivPrima;
    // The number and id the save gave the new line (empty when it came with its own number).
    QString msRigLivDato;
    // What a failed save's message says first, when a step of it knew more than the error.
    QString msAggiuntaErrore;
    bool mbRigaNonScritta = false;

    // --- electrical-waste fee lines (receipt/lines/frmVendulDett_RAEE) ---------------------------
    // An article line points at its fee line through RigLivRAEE (the fee line's RigLiv). The
    // members of the line's own fee article (msArtRAEE, msArtRAEEPrec), mbCreaRAEE and
    // miFaseRAEE are declared above with the record cycle's values.
    // Empty when the fee line was saved (or none was due); else what stopped its save.
    QString CreaRigArtRAEE();
    void AggRigaRAEE();
    void CancRigaRAEE(const QString &psArtRAEE);
    void AggSelRAEE();
    // A fee line is matched by its id and its fee article: ids come back after a deletion.
    bool AggSelRigLiv(long plRigLiv, const QString &psArtRAEE);
    void InsVarRigaRAEE();
    void DopoInsVarRigaRAEE();
    // Reads the rows again and shows the line with id plRigLiv, or, when no row has it, line
    // number plRipoRiga (-1: the number in field 10).
    void AggVisRighe(long plRipoRiga, long plRigLiv = -1);
    // The position of the line with that id among the rows the window holds; -1 when none.
    long PosizioneRiga(long plRigLiv);
    // Clears every link of the user's lines that points at a line no longer there.
    long PulisciLegamiRAEE();
    // The fee row open for editing in h takes the quantity pdQta and the amounts that go with it.
    void QuantitaRAEE(RecDat &rd, const QString &h, double pdQta);
    // A pasted copy of the article line psArticolo, whose fee line has id plRigLivRAEE, gets a
    // fee line of its own: a copy of that fee line in the copy's quantity pdQta, added to psNuove
    // (opened for adding) at position plRigDet with id plRigLiv. False when the line has no fee
    // line (then nothing is added).
    bool CopiaRigaRAEE(RecDat &rd, const QString &psNuove, const QString &psArticolo, long plRigLivRAEE, long plRigDet,
                       long plRigLiv, double pdQta);
    QString msArtRAEECrea;
    double mdQtaRAEE = 0;
    long mlRigLivRAEE = 0;
    long mlRigDetArtRAEE = 0;
    // The id of the article line whose fee line is being made: the link is written to it once
    // the fee line exists.
    long mlRigLivArtRAEE = 0;
    bool mbRAEEModif = false;
    // What the save of the shown line does to its fee line once its row is written.
    enum class AzioneRAEE { Nessuna, Crea, Cambia, Aggiorna };
    AzioneRAEE miAzioneRAEE = AzioneRAEE::Nessuna;
    // True while the fee line made by CreaRigArtRAEE is being saved.
    bool mbSalvaRAEE = false;
    // The fee-line steps of a save: before the row is written, after it, at the save's end.
    void RAEEPrimaDiScrivere();
    void RAEEDopoScritto();
    void RAEEDopoSalva();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void Costruisci();
    // On a retailer invoice's receipt: says why its lines cannot be changed (or deleted) and
    // answers true; elsewhere false, nothing said.
    bool RigheFatturaBloccate(bool pbCancella);
    void SenzaFormeSuCodiciEImporti();
    // The message bar. A refusal's reason stays on it until its field is mended or another
    // message takes its place: an emptied bar shows it again while the field is refused, and a
    // field's hint (Suggerimento) waits behind it.
    void ImpostaMessaggio(const QString &testo);
    void MostraRifiuto(QWidget *campo, const QString &perche);
    void ImpostaSuggerimento(const QString &testo);
    bool RifiutoAperto();
    // The amounts worked out of a refused or emptied quantity or price: none shown.
    void SenzaImporto(bool scontato);
    void RegistraCampi();
    void timLinPag_Timer();

    LinPag *mLinPag = nullptr;
    QPointer<QWidget> mCampoRifiutato; // the field whose refusal the message bar keeps
    QString msRifiuto;
    int miAbilRW = 1;
    QVariant mvBookmark;
    QMap<int, QLineEdit *> mTxt;
    QMap<int, QLabel *> mLab;
    QMap<int, QLabel *> mLabel1;
    QMap<int, QPushButton *> mComHlp;
    QMap<int, QPlainTextEdit *> mNote;
    QMap<int, QWidget *> mPicDati;
};
