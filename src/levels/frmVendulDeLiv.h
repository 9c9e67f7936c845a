#pragma once
// The level-rows window "Dettagli Livelli dello Vendulino": the level rows (sizes and colours)
// of one receipt line as a list editor on the page-lines component, each row priced,
// discounted and checked for stock. The lines window sets its public values (Q_PROPERTYs),
// ofrmMain first, runs Form_Load, sets AbilRw and shows it; the window reads the rest of the
// receipt from ofrmMain by name and calls back its AggQtaPrzLivelli and DopoGestLivelli by
// name when it closes.
#include "platform/finestre/AnteprimaTasti.h"
#include "platform/finestre/BarraComandi.h"
#include "platform/linpag/LinPag.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;
class QTimer;

class frmVendulDeLiv : public QWidget, public FinestraLinPag, public GestoreTasti {
    Q_OBJECT
    Q_PROPERTY(QObject *ofrmMain MEMBER ofrmMain)
    Q_PROPERTY(QString osKeySec MEMBER osKeySec)
    // The factor the window was scaled by to suit the screen; boxes opened over it take it.
    Q_PROPERTY(double odRisVidVal MEMBER odRisVidVal)
    Q_PROPERTY(QString osParam MEMBER osParam)
    Q_PROPERTY(int oiAnnoMag MEMBER oiAnnoMag)
    Q_PROPERTY(QString osRigLiv MEMBER osRigLiv)
    Q_PROPERTY(QString osArticolo MEMBER osArticolo)
    Q_PROPERTY(QString osDescArt MEMBER osDescArt)
    Q_PROPERTY(QString osUm MEMBER osUm)
    Q_PROPERTY(QString osDescUm MEMBER osDescUm)
    Q_PROPERTY(double odPercIva MEMBER odPercIva)
    Q_PROPERTY(double odFatCon MEMBER odFatCon)
    Q_PROPERTY(QString osDetScontoClie MEMBER osDetScontoClie)
    Q_PROPERTY(QString osDetScontoTab MEMBER osDetScontoTab)
    Q_PROPERTY(QString osDetScontoArt MEMBER osDetScontoArt)
    Q_PROPERTY(QString osDetScontoQta MEMBER osDetScontoQta)
    Q_PROPERTY(QString osDetScontoTot MEMBER osDetScontoTot)
    Q_PROPERTY(QString osPromozione MEMBER osPromozione)
    Q_PROPERTY(int oiAbilRW MEMBER oiAbilRW)
    Q_PROPERTY(int AbilRw READ oiAbilRWLinPag WRITE AbilRw)
    Q_PROPERTY(QObject *ogLinPag READ ogLinPagObj)
    Q_PROPERTY(QObject *tolLinPag READ tolLinPagObj)
    Q_PROPERTY(QVariant ovfrmBookmark READ ovfrmBookmark WRITE ImpostaOvfrmBookmark)
    Q_PROPERTY(QString osArtLisSconto MEMBER osArtLisSconto)
    Q_PROPERTY(QString osArtLisModSconto MEMBER osArtLisModSconto)
    Q_PROPERTY(QString osScontoQta MEMBER osScontoQta)
    Q_PROPERTY(QString osModScontoQta MEMBER osModScontoQta)
    Q_PROPERTY(double odQtaPrezzo MEMBER odQtaPrezzo)
    Q_PROPERTY(QString osScontoTab MEMBER osScontoTab)
    Q_PROPERTY(QString osModScontoTab MEMBER osModScontoTab)
    Q_PROPERTY(double odTabPrezzo MEMBER odTabPrezzo)

public:
    explicit frmVendulDeLiv(QWidget *parent = nullptr);
    ~frmVendulDeLiv() override;

    // --- public values ------------------------------------------------------------------------
    QObject *ofrmMain = nullptr;
    QString osKeySec, osParam, osRigLiv, osArticolo, osDescArt, osUm, osDescUm;
    double odRisVidVal = 1;
    int oiAnnoMag = 0;
    double odPercIva = 0, odFatCon = 1;
    QString osDetScontoClie, osDetScontoTab, osDetScontoArt, osDetScontoQta, osDetScontoTot, osPromozione;
    int oiAbilRW = 1;
    QString osArtLisSconto, osArtLisModSconto, osScontoQta, osModScontoQta, osScontoTab, osModScontoTab;
    double odQtaPrezzo = 0, odTabPrezzo = 0;

    LinPag *ogLinPag();
    QObject *ogLinPagObj() { return ogLinPag(); }
    QObject *tolLinPagObj() const;
    int oiAbilRWLinPag() const { return mLinPag ? mLinPag->oiAbilRW() : oiAbilRW; }
    void AbilRw(int piAbil);

    // --- load, rows, totals, close (frmVendulDeLiv.cpp) -------------------------------------------
    Q_INVOKABLE void Form_Load();
    Q_INVOKABLE QVariant ButtonComando(const QString &psKey);
    QString PrepSql();
    void PersColonne();
    void CalcTotDocum();
    void DisabCampiTerminale();
    void Form_KeyDown(int &KeyCode, int Shift) override;
    void Form_KeyPress(int &KeyAscii) override;
    void Form_Unload(int &Cancel);
    void timLinPag_Timer();
    void txtRiga_GotFocus();
    bool VerBookmark(const QVariant &pvBook) const;

    // --- hooks and command routines (frmVendulDeLiv_Ganci.cpp) -------------------------------------
    int PersLPaPri(int piOper, QVariant &pvRit, QVariantList &pvArray) override;
    int PersLPaDop(int piOper, QVariant &pvRit, QVariantList &pvArray) override;
    QVariant ovField(int piColIndex, const QString &psProprieta) override;
    QVariant ovfrmBookmark() const override { return mvBookmark; }
    void ImpostaOvfrmBookmark(const QVariant &segnalibro) override;
    void DatRefresh() override;
    void ChiudiFrm() override;
    void MenuFrm() override;
    void AnnullaIns();
    int ButtonNuovo();

    // --- field entry, pricing and discounts (frmVendulDeLiv_Campi.cpp) --------------------------------
    void txt_GotFocus(int Index);
    Q_INVOKABLE void txt_KeyUp(int Index, int KeyCode, int Shift);
    void txt_LostFocus(int Index);
    // The field's text differs from the one it had when it got the focus (ignoring case; a
    // number only by its value).
    bool Cambiato(int Index) const;
    void MostraDispGiac();
    // The current row's level codes decoded beside them (after a row is shown).
    void DecodificaLivelli();
    QVariant CercaListino();
    Q_INVOKABLE int CercaPrezzo();
    bool LeggiPrezzo(double &pdPrezzo);
    void CalcPrezzo(int piBaseCalc);
    void CalcDaUnitario();
    double UnitScont();
    void CalcDaTotale();
    double TotScont(double pdValue);
    void CalcLiraEuro();
    void AzzMemSconti();
    void ElaboraSconti(bool pbAggPrezzi = true, bool pbRicalcSconti = true);
    void SbiancaSconti();
    void CalcScontoTot(bool pbAggPrezzo);
    void MostraScontoTot(bool pbAggPrezzo);
    void MostraScontiDet();
    double QtaTot();

    // --- creation, clean-up and propagation (frmVendulDeLiv_Crea.cpp) --------------------------------
    void CreaRigheLivelli();
    bool MancaLivello(const QString &psLiv1, const QString &psLiv2);
    bool CancRecVuoti();
    void AggPrezziAltri();
    // The stored rows of the line: their quantity and amount summed (Null counts 0).
    void Ricontati(double &qta, double &totale) const;

    // --- values of the lines window, read by name -----------------------------------------------------
    QVariant Main(const char *nome) const;
    QString MainS(const char *nome) const { return Main(nome).toString(); }
    int MainI(const char *nome) const { return Main(nome).toInt(); }
    bool MainB(const char *nome) const { return Main(nome).toBool(); }

    // --- controls ---------------------------------------------------------------------------------
    QLineEdit *txt(int n) const { return mTxt.value(n); }
    QLabel *Lab(int n) const { return mLab.value(n); }
    QLabel *Label1(int n) const { return mLabel1.value(n); }
    QPushButton *ComHlp(int n) const { return mComHlp.value(n); }
    BarraComandi *tolLinPag = nullptr;
    QTableView *dbgRiga = nullptr;
    QObject *DatRiga = nullptr;
    QWidget *picFisso = nullptr, *picTest = nullptr, *picDett = nullptr;
    QLineEdit *txtRiga = nullptr;
    QStatusBar *staMessaggi = nullptr;
    QMap<QString, QLabel *> Pannelli;
    QTimer *timLinPag = nullptr;
    QCheckBox *che175 = nullptr;
    // The message line: a text given shows; an empty one leaves the reason of a field still
    // refused, else the hint of the field with the keyboard.
    void ImpostaMessaggio(const QString &testo);
    // A field's hint, shown only while no field of the window is refused.
    void ImpostaSuggerimento(const QString &testo);
    QString Suggerimento(const QWidget *campo) const;
    QString Messaggio() const;

    // --- module values ------------------------------------------------------------------------------
    int miStatoTimer = 0;
    int miCampoValidato = -1;
    QString msCtrlAttivo;
    bool mbChiusura = false, mbCaricato = false, mbNoPropagazione = true;
    bool mbPrezzoVariato = false, mbScontoVariato = false;
    double mdQtaPrima = 0, mdTotPrima = 0, mdPrezzoAgg = 0;
    // mdPrezzoAgg holds the price of a row saved with a change in this window; until one is, no
    // price is carried to the other rows (they keep their own).
    bool mbPrezzoNotato = false;
    // The sign the line's rows share: -1 for a return, 1 for a sale (read at load).
    int miSegnoRiga = 1;
    QString msLivello1Agg;
    bool mbQtaTotPronta = false, mbDopoCanc = false, mbSalvaInIns = false, mbCreaRighe = false;
    QString msSql;
    QMap<int, QString> msCampi;
    QMap<int, QString> msValPrima;
    QVariant mvPrezzoUnico;
    int miPrezzoDaRiga = 0;
    QString msPrezzoTrovato;
    // The creation is running: the promotion warning is held until it is committed.
    bool mbAvvisoPromoRinviato = false;
    QString msAvvisoPromo;
    // While the creation saves its rows: the pairs the line's rows hold, both codes trimmed and
    // folded to one case, for the check before each write (the rows are not scanned per
    // row); each row saved then gives way at once to the next new one, so its codes and stock
    // are shown once, for the row standing at the end.
    QSet<QString> *mpCoppieInCreazione = nullptr;
    // The codes of a pair as a key: equal when the codes are equal without regard to case.
    static QString ChiaveCoppia(const QString &psLiv1, const QString &psLiv2);

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    void Costruisci();
    void CollegaEventi();
    void RegistraCampi();

    LinPag *mLinPag = nullptr;
    // The lines window's properties by name, each looked up once in its class (it has many):
    // the index of each name, -1 for a name read as a dynamic property.
    mutable const QMetaObject *mMetaMain = nullptr;
    mutable QHash<QByteArray, int> mIndiciMain;
    QVariant mvBookmark;
    QMap<int, QLineEdit *> mTxt;
    QMap<int, QLabel *> mLab;
    QMap<int, QLabel *> mLabel1;
    QMap<int, QPushButton *> mComHlp;
    bool mbScaricato = false;
};
