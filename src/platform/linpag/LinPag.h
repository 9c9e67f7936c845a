#pragma once
// The page-lines list component: the record cycle of a list window over the rows of one
// table, read through a RecDat handle. It shows the current row in the window's bound fields,
// gives a new row its defaults, checks and saves the fields back, deletes the rows selected in
// the grid, moves through the rows, and keeps the grid, the toolbar and the row counter in
// step. Around each registered operation it calls the window's hooks (FinestraLinPag) with
// the operation's code.
//
// Save order: before 3 (check), before 10 (save), the component's own field checks, before 13,
// the write, after 13, after 10 with the outcome. A before-hook that answers 1 ends the
// operation with its pvRit; an error raised inside a hook ends it with the standard error
// text and nothing written. Delete: before 17, then per row before 19 and the delete, then
// after 17. New row: before 8, defaults, after 8. After 7 on every change of state, after 16
// whenever a row has been shown, after 4 when a saved row is shown again and when dropped
// edits have been put back.
#include "platform/linpag/InterfacciaLinPag.h"

#include <QHash>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <vector>

class AmbienteSuite;
class GestDb;
class QAbstractTableModel;
class QAction;
class QLineEdit;
class QTableView;
class QToolBar;
class QWidget;
class RecDat;

// What the component calls on its window. Hooks: piOper the operation's code; pvRit the
// answer (before) or the outcome (after); pvArray the operation's values (state change: the
// new state in element 0). A before-hook answers 0 to let the component go on, 1 to end the
// operation with pvRit.
class FinestraLinPag {
public:
    virtual ~FinestraLinPag() = default;
    virtual int PersLPaPri(int piOper, QVariant &pvRit, QVariantList &pvArray) = 0;
    virtual int PersLPaDop(int piOper, QVariant &pvRit, QVariantList &pvArray) = 0;
    // A property of a bound field, asked by the component (its column index and the name).
    virtual QVariant ovField(int piColIndex, const QString &psProprieta) = 0;
    // The bookmark the window keeps for "Punta" / "VaiA".
    virtual QVariant ovfrmBookmark() const = 0;
    virtual void ImpostaOvfrmBookmark(const QVariant &segnalibro) = 0;
    // The rows are to be read and shown afresh.
    virtual void DatRefresh() = 0;
    virtual void ChiudiFrm() = 0;
    virtual void MenuFrm() = 0;
    // A save of a new row whose commit got no answer (a lost connection): whether the row is
    // stored after all, as the window can tell it by the row's own id.
    virtual bool RigaNuovaMemorizzata() { return false; }
};

// One bound field. oiObblig and osAzzCampo may be changed by the window line by line.
struct CampoLinPag {
    QString Nome;                 // as registered ("|-|A|B|C" for a field over three columns)
    QStringList Colonne;          // the columns it saves (one, or the parts of a composite)
    QString Separatore;           // composite fields: the text between the parts
    QPointer<QWidget> Controllo;
    QString Titolo;
    QString ColonnaGriglia;       // the rows' column it is shown from (composites: their joined column)
    QString Descrizione;
    bool Chiave = false;
    int Tipo = -1;                // 7 double, 3 integer, else text
    int ModoChiave = 0;           // 2: key part fixed by the rows' filter
    QString osAzzCampo;           // the value a new row starts with
    int Cifre = 0;                // digits (0: no limit)
    int Decimali = -1;            // decimals (-1: not a sized number)
    bool oiObblig = false;
    QString Formato;              // mask of the shown number
    QString Formato2;             // mask of the number while edited
    bool UltimoFlag = false;
    QString ValoreFiltro;         // mode 2: the value the filter fixes
    QString TestoMostrato;        // the text the field got when the row was shown
    QString Didascalia;           // the caption the window shows beside it: what messages call it
    bool Numerico() const { return Tipo == 7 || Tipo == 3 || Tipo == 5 || Tipo == 6; }
    QString NomeMessaggio() const;
};

class LinPag : public QObject, public InterfacciaLinPag {
    Q_OBJECT
public:
    // Operation codes of the hooks.
    enum Operazione {
        OpVerModifiche = 0,
        OpControllo = 3,
        OpChiaveNormale = 4,
        OpMostraValori = 6,
        OpStato = 7,
        OpNuovo = 8,
        OpSalva = 10,
        OpScrittura = 13,
        OpMostrata = 16,
        OpCancella = 17,
        OpCancRiga = 19,
        OpRilettura = 20,
    };

    explicit LinPag(QObject *parent = nullptr);
    ~LinPag() override;

    // --- set-up ------------------------------------------------------------------------------
    void Form(QWidget *finestra, FinestraLinPag *hook);
    // The toolbar: any widget whose actions are the commands, named as their keys.
    void Toolbar(QWidget *barra);
    void MotoreDb(GestDb *db);
    void NomeDb(const QString &chiave);
    void CampoContaRighe(QLineEdit *contatore);
    void GrigliaDati(QTableView *griglia);
    void ControlloDati(QObject *controllo);
    void NomeTabella(const QString &tabella);
    void FormatoData(const QString &formato);
    // Binds a column (or "|sep|A|B|C" for several) to a control. dimensione: digits and
    // decimals made as a number (10.3: ten digits, three decimals; 0 none; negative: signed);
    // DimensioneCampo builds it from the two counts.
    void RegistraCampo(const QString &colonna, QWidget *controllo, const QVariant &titolo = QVariant(),
                       const QVariant &colonnaGriglia = QVariant(), const QVariant &descrizione = QVariant(),
                       int chiave = 0, int tipo = -1, int modoChiave = 0, int fisso1 = -1, int fisso2 = 0,
                       const QString &predefinito = QString(), double dimensione = 0,
                       const QVariant &obbligatorio = QVariant(), const QString &formato = QString(),
                       const QVariant &formato2 = QVariant(), int fisso3 = 2, bool ultimo = false,
                       QVariant *risultato = nullptr);
    static double DimensioneCampo(int cifre, int decimali);
    // The caption the window shows beside a bound field: its messages name the field by it
    // (else by its title, its description or its column).
    void DidascaliaCampo(const QWidget *campo, const QString &didascalia);
    void Ambiente(AmbienteSuite *ambiente);
    void CampoChiave1(QWidget *campo);
    void CampoChiave2(QWidget *campo);
    QWidget *CampoChiave2() const { return mChiave2; }
    void ColoreTesto(long colore) { mColTesto = colore; }
    void ColoreGrigio(long colore) { mColGrigio = colore; }
    void ColoreTestoGrigio(long colore) { mColGrigio = colore; }
    void ColoreCampoErrato(long colore) { mColErrato = colore; }
    void ColoreCampoNormale(long colore) { mColNormale = colore; }
    long ColoreCampoErrato() const { return mColErrato; }
    void RegistraHook(int codice, bool attivo = true);
    QList<int> HookRegistrati() const { return mHookOrdine; }
    void OpzioneAvvio(int opzione) { mOpzioneAvvio = opzione; }
    // Toolbar pictures: the prefix of their keys; the pictures themselves are the window's.
    void ImmaginiToolbar(const QString &prefisso, QObject * = nullptr, QObject * = nullptr) { mPrefImg = prefisso; }
    // Opens the rows and shows the first one (a new row when there is none).
    void ApriSql(const QString &sql, const QVariant &mancante = QVariant(), bool flag = true, int modo = 3);

    // --- state and rows ------------------------------------------------------------------------
    int Stato() const { return mStato; }
    RecDat *GestRs() const { return mRd.get(); }
    QString NomeRs() const { return mHandle; }
    QString Sql() const { return mSql; }
    QList<CampoLinPag *> Campi() const;
    CampoLinPag *Campi(const QString &nome) const;
    QWidget *Campo(const QString &nome) const;

    // --- commands --------------------------------------------------------------------------------
    // Runs a command by its key: the toolbar's keys and "PageUp", "PageDown", "Precedente",
    // "Successiva". Empty text when it went through, else the text that stopped it.
    QString EseguiComando(const QString &chiave, QVariant *v = nullptr);
    // The next save is to be followed at once by a new row (the window goes on to one): the
    // row written is not put back into the fields, whose texts count as the row shown until
    // the new row replaces them. Taken back by the window after its save, whatever the outcome.
    void NuovaRigaDopoSalva(bool si) { mNuovaDopoSalva = si; }
    // Held, the toolbar keeps its buttons as they are: a save followed at once by a new row
    // passes through the saved row's state, which is never painted, and every button changed
    // there and back costs the toolbar a new layout. Let go, the buttons are set once for the
    // state the component is then in. The saved row shown meanwhile (see NuovaRigaDopoSalva)
    // leaves the fields' read-only state and the row counter to the row that follows it, or to
    // the letting go when none does.
    void TrattieniToolbar(bool si);
    // Drops a pending edit and shows the row again (no question).
    void Annulla();
    // Empty when nothing is pending, else what changed.
    QString VerModifiche(bool messaggi = true, QVariant *v = nullptr);
    // The fields as they now stand become the row as shown: what they hold is no edit.
    void RicordaMostrati();
    // Asks whether the pending changes may be dropped: empty text = yes.
    QString Messaggio(const QVariant &v = QVariant());
    // Empty, or the message that stops the save: every field refused, one a line ("\r\n"),
    // in the fields' order; the first has the keyboard after a refused save.
    QString ControllaCampi(bool messaggi = true, const QString &testo = QString(), QVariant *v = nullptr);
    // The same check with the fields named taken as holding the texts given beside them (what a
    // save is about to write there), the fields themselves left as they are.
    QString ControllaCampiCome(const QList<QPair<const QWidget *, QString>> &testi, QVariant *v = nullptr);
    bool PuoChiudere();
    // Reads the rows again. modo 1: the insertion (posizione, rigaGriglia) is pending again.
    void Posiziona(bool flag1, bool flag2, int modo, long posizione, int rigaGriglia);
    long InsDopo() const { return mInsDopo; }
    void InsDopo(long v) { mInsDopo = v; }
    long InsPrima() const { return mInsPrima; }
    void InsPrima(long v) { mInsPrima = v; }
    long InsFondo() const { return mInsFondo; }
    void InsFondo(long v) { mInsFondo = v; }
    void Rinfresca(bool flag = true, const QString &modo = QStringLiteral("M"), int opzione = 0,
                   const QString &formatoData = QString());
    // Reads the rows again with the current row kept current by its key (the rows' order may
    // have given it another place).
    void RinfrescaRiga();
    void RinfrescaGriglia();
    void CambioSelezione(bool &annulla);
    void TestoRighe(int riga, int colonna, int &flag, QString &corrente, QString &totale);
    int oiAbilRW() const { return mAbilRW; }
    void oiAbilRW(int v) { ImpostaAbilRW(v); }
    QString LeggiOpzione(const QString &nome, int tipo = 12) const;
    void ScriviOpzione(const QString &nome, int tipo, const QString &valore);
    // "Trova": the first row after the current one whose column (that of the focused field,
    // else the first shown) begins with the text, without regard to case.
    QString Trova(const QString &testo);

    // --- grid ------------------------------------------------------------------------------------
    void LarghezzaColonna(const QString &colonna, int twips);
    void TitoloColonna(const QString &colonna, const QString &titolo);
    // The mask the grid shows a column's numbers with, for a column no field shows.
    void MascheraColonna(const QString &colonna, const QString &maschera);
    void NascondiColonna(const QString &colonna, int = 0, int = 0);
    int ColonnaNum(const QString &colonna) const; // -1 when none
    // Whether the grid leaves the column out (see RipristinaColonne).
    bool ColonnaNascosta(const QString &colonna) const;
    int ColonnaEsistente(const QString &colonna) const; // raises 3265 when none
    void Ridimensiona();
    QTableView *Griglia() const { return mGriglia; }
    // The bookmarks of the rows selected in the grid; the current row's when one or none is.
    QVariantList SegnalibriSelezionati() const;
    QVariant SegnalibroCorrente() const;
    // The bookmark "Punta" hands the window for the current row: it follows its row until the
    // row is deleted (invalid on a new row).
    QVariant PuntatoreCorrente() const;
    // True when the bookmark is the current row's (compared as text).
    bool VerBookmark(const QVariant &segnalibro) const;
    // A property of the rows' field shown in grid column piColIndex, as a window's ovField
    // answers it ("type", "name", "sourcefield", "sourcetable", "dataupdatable", "size",
    // "fieldsize"; any case); the property's default when it cannot be read.
    static QVariant ProprietaCampo(const LinPag *lista, const QTableView *griglia, int piColIndex,
                                   const QString &psProprieta, const QString &psTabella);

    // --- field entry -------------------------------------------------------------------------------
    void CampoGotFocus(QWidget *campo);
    void CampoLostFocus(QWidget *campo);
    // A number field whose text, not empty, is no number: what CampoLostFocus marks.
    bool NonNumerico(const QWidget *campo) const;
    // Why CampoLostFocus left the field in the error colour ("Campo numerico Quantità: valore non
    // valido", naming the field, or the whole digits it admits); empty when it did not.
    QString ErroreCampo(const QWidget *campo) const;
    // Why the field could not take the value (the whole digits it stores); empty when
    // it can. For a value the window computes into a field the cashier does not type.
    QString ErroreValore(const QWidget *campo, double valore) const;
    // An amount the window worked out into a field the cashier does not type (calcolato) from
    // the field typed (digitato): one calcolato cannot take refuses digitato (the error colour)
    // and the answer is calcolato's limit; one it can take clears calcolato's error colour and
    // that of the fields in fattori refused only for the amount they gave (empty answer).
    QString ControllaCalcolato(QWidget *digitato, QWidget *calcolato, const QList<QWidget *> &fattori = {});
    // A field the window refuses for a reason of its own (a value derived from it that another
    // field cannot store): the error colour, and the reason that ErroreCampo and the save's
    // check then give, until the field is left again.
    void RifiutaCampo(QWidget *campo, const QString &perche);

    // InterfacciaLinPag
    void ImpostaLeggiPar(const QString &nome, const QVariant &valore) override;
    QVariant LeggiPar(const QString &nome) const { return mParametri.value(nome.toLower()); }
    void ImpostaAbilRW(int abilRW) override;
    void RecCorrSuTot(QString &corrente, QString &totale) override;
    QString TastoPremuto(int codiceTasto) override;

signals:
    // A refusal or a check's message, for the window's status bar.
    void MessaggioStato(const QString &testo);
    // A save or a delete failed while writing (a lock, a full disk, a lost connection): what it
    // wrote was undone and the rows were read again as stored. The window says it and brings
    // what it shows from the rows (its totals) in step.
    void ScritturaFallita(const QString &testo);

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    class Modello;
    int Prima(int op, QVariant &rit, QVariantList arr = {});
    // False when the hook raised an error (said on the status bar).
    bool Dopo(int op, const QVariant &rit, QVariantList arr = {});
    // A save or a delete writes as one transaction: its row and whatever the window's hooks
    // write with it (numbering, level rows, fee lines), or nothing. Nested in an open one
    // (a level editor's creation), it is a save point of it.
    bool IniziaScrittura(QString &errore);
    bool ConfermaScrittura(QString &errore);
    void AnnullaScrittura();
    // After a failed write: the rows as stored, the current row shown again from them; a new
    // row being entered stays in the fields, to be saved again.
    void RileggiDopoErrore(long posizione);
    // A write that failed, said on the status line and to the window; gives back the text.
    QString Fallita(const QString &testo);
    void CambiaStato(int stato);
    void MostraRiga(bool campi = true);
    void MostraVuoti();
    void ImpostaTesto(CampoLinPag &c, const QString &testo);
    QString OltreCifre(const CampoLinPag &c, double valore) const;
    QHash<const QWidget *, QString> mErroreCampo;
    QString TestoControllo(const QWidget *c) const;
    QString TestoDaValore(const CampoLinPag &c, const QVariant &v) const;
    QString Salva();
    QString Cancella();
    QString Nuovo(bool duplica);
    QString Muovi(const QString &chiave);
    QString AnnullaComando();
    bool PuoLasciareRiga(QString &risposta);
    void AggiornaContatore();
    void AggiornaToolbar();
    void SelezionaRigaGriglia();
    void MostrataTraLeScelte();
    QModelIndex IndiceRiga(long pos) const;
    void VaiA(long posizione);
    bool Scrivibile(QString &risposta) const;
    bool ColonnaPresente(const QString &colonna) const;
    QString Puntatore(long posizione) const;
    QString Composto(const CampoLinPag &c, long posizione) const;
    void Rileggi(long posizione);
    void MostraDopoRilettura();
    bool VaiAChiave(const QVariantMap &chiave);
    QVariantMap ChiaveCorrente() const;
    void ImpostaSolaLettura();
    QString TitoloPredefinito(const QString &colonna) const;
    int LarghezzaMostrata(int colonna, int twips) const;
    void RipristinaColonne();
    void AdattaColonne();
    bool AdattaColonneAiTitoli();
    void AdattaColonneDopo();
    // What the rows' texts need, per column, kept between layouts: rows added or changed are
    // measured alone (a reader file adds thousands, one at a time); anything else measures again.
    void MisureDaRifare();
    void MisuraRighe(int prima, int ultima);
    void RigheAggiunte(const QModelIndex &, int prima, int ultima);
    void DatiCambiati(const QModelIndex &inizio, const QModelIndex &fine);
    void AltezzaRighe();
    void FuocoSulCampoRifiutato();

    QPointer<QWidget> mForm;
    FinestraLinPag *mHook = nullptr;
    QPointer<QWidget> mBarra;
    GestDb *mDb = nullptr;
    QString mChiaveDb;
    QPointer<QLineEdit> mContatore;
    QPointer<QTableView> mGriglia;
    // What the event filter watches, told by address only (see eventFilter).
    QPointer<QObject> mGrigliaFiltrata;
    QPointer<QObject> mVistaFiltrata;
    bool mAdattaDovuto = false;
    struct MisuraColonna {
        int testo = 0; // the widest text of the measured rows, without the cell's margins
        bool numero = false;
    };
    std::vector<MisuraColonna> mMisure;
    bool mMisureDaRifare = true;
    QPointer<QObject> mControlloDati;
    QString mTabella;
    QString mFormatoData = QStringLiteral("dd/mm/yyyy");
    AmbienteSuite *mAmbiente = nullptr;
    QPointer<QWidget> mChiave1, mChiave2;
    long mColTesto = 0, mColGrigio = 0, mColErrato = 255, mColNormale = 0x80000005;
    QSet<int> mHookAttivi;
    QList<int> mHookOrdine;
    int mOpzioneAvvio = 0;
    QString mPrefImg;
    std::vector<std::unique_ptr<CampoLinPag>> mCampi;
    std::unique_ptr<RecDat> mRd;
    QString mHandle;
    QString mSql;
    QStringList mColonneChiave; // the table's key among the rows' columns, empty when not all there
    Modello *mModello = nullptr;
    int mStato = 1;
    int mAbilRW = 1;
    bool mVarKey = false;
    long mInsDopo = 0, mInsPrima = -1, mInsFondo = -1;
    QHash<QString, QString> mOpzioni;
    QPointer<QWidget> mCampoRifiutato; // the field whose check stopped the last save
    QSet<QString> mNascoste;          // columns hidden by the window (lower case)
    QHash<QString, int> mLarghezze;   // widths given by the window, in twips (lower case)
    QHash<QString, QVariant> mParametri;
    bool mMostrando = false;
    bool mOperazione = false;
    bool mErroreHook = false;     // the last hook called raised an error (not a refusal)
    int mScrittura = 0;           // transactions of saves and deletes open
    bool mDallaGriglia = false;   // the grid itself made the row shown current
    long mRigaLasciata = -1;      // the row shown before the grid's last move
    bool mClicRifiutato = false;  // the grid's last press was refused: its release and drag go too
    // The control a click on the grid took the keyboard from: it has it back when the click is
    // refused. Good for that press only.
    QPointer<QWidget> mCampoDelClic;
    bool mFuocoDaClic = false; // the grid's last focus came from a click
    void RidaiTastiera(QWidget *campo);
    bool mNuovaDopoSalva = false;
    bool mChiusuraConsentita = false; // "Chiudi" asked and was answered: the close it starts asks no more
    bool mToolbarTrattenuta = false;
    bool mToolbarDaAggiornare = false;
    bool mSolaLetturaDaAggiornare = false;
    bool mContatoreDaAggiornare = false;
};
