#pragma once
// "Gestione livelli": every level row of one receipt line at once, as a matrix of sizes by
// colours. The lines window (ofrmMain) sets the public values, AbilRw last, which loads the
// window; every other value of the receipt and of the line's article is read from ofrmMain by
// name when used. Closing hands the stored totals and the discounts back by name
// (AggQtaPrzLivelli, then DopoGestLivelli).
//
// The cells are a table view (levels/GrigliaLivelli); the rest is built from the layout tables
// in twips. Event routines keep their names; each is run inside the window's error trap.
#include "levels/GrigliaLivelli.h"
#include "platform/finestre/AnteprimaTasti.h"

#include <QMap>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QStatusBar;

// A value per cell and per common-price slot: positions 0 to N1 and 0 to N2.
template <typename T> class VettoreCelle {
public:
    void Crea(int n1, int n2, const T &iniziale = T())
    {
        mN1 = n1;
        mV = QVector<T>((n1 + 1) * (n2 + 1), iniziale);
    }
    T &operator()(int c1, int c2) { return mV[c1 + (mN1 + 1) * c2]; }
    const T &operator()(int c1, int c2) const { return mV[c1 + (mN1 + 1) * c2]; }

private:
    int mN1 = 0;
    QVector<T> mV;
};

class frmGestLivelli : public QWidget, public GestoreTasti {
    Q_OBJECT
    Q_PROPERTY(QString osKeySec MEMBER osKeySec)
    Q_PROPERTY(QString osFileDocLiv MEMBER osFileDocLiv)
    Q_PROPERTY(QObject *ofrmMain MEMBER ofrmMain)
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
    Q_PROPERTY(bool obDisabTermPrz MEMBER obDisabTermPrz)
    Q_PROPERTY(bool obDisabTermVisPrz MEMBER obDisabTermVisPrz)
    Q_PROPERTY(QString osLiv1VertOriz MEMBER osLiv1VertOriz)
    Q_PROPERTY(int oiTipoGest MEMBER oiTipoGest)
    Q_PROPERTY(QString osDecTitolo MEMBER osDecTitolo)
    // Written last by the opener: the mode, then the whole load.
    Q_PROPERTY(int AbilRw READ oiAbilRW WRITE ImpostaAbilRw)
    Q_PROPERTY(int oiAbilRW READ oiAbilRW)
    Q_PROPERTY(QString osArtLisSconto MEMBER osArtLisSconto)
    Q_PROPERTY(QString osArtLisModSconto MEMBER osArtLisModSconto)
    Q_PROPERTY(QString osScontoQta MEMBER osScontoQta)
    Q_PROPERTY(QString osModScontoQta MEMBER osModScontoQta)
    Q_PROPERTY(double odQtaPrezzo MEMBER odQtaPrezzo)
    Q_PROPERTY(QString osScontoTab MEMBER osScontoTab)
    Q_PROPERTY(QString osModScontoTab MEMBER osModScontoTab)
    Q_PROPERTY(double odTabPrezzo MEMBER odTabPrezzo)
    // Written by the scaling pass: the factor the window's controls took.
    Q_PROPERTY(double odRisVidVal MEMBER odRisVidVal)

public:
    explicit frmGestLivelli(QWidget *parent = nullptr);
    ~frmGestLivelli() override;

    // --- hand-over record ---------------------------------------------------------------------
    QString osKeySec, osFileDocLiv, osParam, osRigLiv, osArticolo, osDescArt, osUm, osDescUm;
    QPointer<QObject> ofrmMain;
    int oiAnnoMag = 0, oiTipoGest = 0;
    double odPercIva = 0, odFatCon = 1;
    QString osDetScontoClie, osDetScontoTab, osDetScontoArt, osDetScontoQta, osDetScontoTot, osPromozione;
    bool obDisabTermPrz = false, obDisabTermVisPrz = false;
    QString osLiv1VertOriz, osDecTitolo;
    // The discount memory the discount processing reads and updates.
    QString osArtLisSconto, osArtLisModSconto, osScontoQta, osModScontoQta, osScontoTab, osModScontoTab;
    double odQtaPrezzo = 0, odTabPrezzo = 0, odPercRidProvv = 0, odPercRidProvvQta = 0;

    int oiAbilRW() const { return miAbilRw; }
    void ImpostaAbilRw(int piAbil);

    // --- window, buttons, closing -------------------------------------------------------------
    void Form_Load();
    void Form_Unload(int &Cancel);
    void Form_KeyDown(int &KeyCode, int Shift) override;
    void Form_KeyPress(int &KeyAscii) override;
    void CalcTotDocum();
    void comSalva_Click();
    void comOk_Click();
    // The field or cell with the keyboard left and entered again, as a save by key finds it:
    // what was typed there is checked and worked out before the save reads it.
    void LasciaCampoCorrente();
    void ComAnnulla_Click();
    void ComHlp_Click(int Index);

    // --- loading --------------------------------------------------------------------------------
    void PrepVetLiv();
    void SqlEleLiv(const QString &psLivello, int piNumLiv);

    // --- layout and keys -----------------------------------------------------------------------
    void PrepMask();
    int IndDaEle(int piC, int piC2) const;
    int EleDaInd(int piIndex, int piCosa) const;
    void FocusLiv(int piRigaCor, int piColCor);
    void VScr_Change();
    void HScr_Change();

    // --- cell entry -----------------------------------------------------------------------------
    void txt_GotFocus(int Index);
    Q_INVOKABLE void txt_KeyUp(int Index, int KeyCode, int Shift);
    void txt_LostFocus(int Index);
    void txtLiv_GotFocus(int Index);
    void txtLiv_LostFocus(int Index);
    QVariant QtaTot();
    bool LeggiPrezzo(int piC, int piC2, double &pdPrezzo);
    // The digits a level row stores: the quantity 10 in all, prices and amounts 14. A cell or a
    // panel field takes no number with more whole digits (a barcode scanned into it).
    static constexpr int kCifreQta = 10, kCifreImporto = 14;
    // What a cell's quantity counts for (0 when empty or refused), by the one reading of typed
    // numbers; the same for a price or amount text of the panel or of a cell.
    double QtaCella(int k) const;
    double Importo(const QString &testo) const;
    // A price or amount the window worked out from the field typed (a panel field, or the cell
    // of index cella when digitato is null) that a level row cannot store refuses the field
    // typed, as the lines do: the answer is the reason. One that fits clears the colour of the
    // current cell and of a panel field refused before only for what it gave.
    QString ControllaCalcolato(QLineEdit *digitato, int cella);
    void MostraDispGiac();

    // --- pricing --------------------------------------------------------------------------------
    int NumTotLiv(int piIndex, bool pbNoZero) const;
    // False when the search failed (its error already shown): no price, not even 0.
    bool CercaPrezzo(int piC, int piC2, double &pdPrezzo, bool pbNoPrz);
    // The search the discount processing asks for by name: the current cell's price with the
    // list discount and its mode kept in the discount memory.
    Q_INVOKABLE void CercaPrezzo();
    QVariant CercaListino(int piC, int piC2, bool pbNoPrz);
    void AzzMemSconti(bool pbNorec);
    void SbiancaSconti();
    void ElaboraSconti(bool pbAggPrezzi, bool pbRicalcSconti);
    void CalcScontoTot(bool pbAggPrezzo);
    void MostraScontoTot(bool pbAggPrezzo);
    void CalcPrezzo(int piBaseCalc, int piC, int piC2);
    void CalcDaUnitario(int piC, int piC2);
    void CalcDaTotale(int piC, int piC2);
    double UnitScont(int piC, int piC2);
    double TotScont(double pdValue);
    void MettiPrezzi(int piC, const QString &psprezzo);
    void AggPrzUnici(long plColor);

    // --- saving ---------------------------------------------------------------------------------
    bool SalvaDati();
    bool NoDatiMem();

    // --- controls ------------------------------------------------------------------------------
    QLineEdit *txt(int n) const { return mTxt.value(n); }
    QLabel *Lab(int n) const { return mLab.value(n); }
    QLabel *Label1(int n) const { return mLabel1.value(n); }
    QPushButton *ComHlp(int n) const { return mComHlp.value(n); }
    QLabel *labLivOriz(int c) const { return mLabLivOriz.value(c - 1); }
    QLabel *labLivVert(int c) const { return mLabLivVert.value(c - 1); }
    QWidget *picFisso = nullptr, *PicMain = nullptr, *PicMaOriz = nullptr, *PicOriz = nullptr;
    QWidget *PicMaVert = nullptr, *PicVert = nullptr, *PicMaLiv = nullptr, *picDett = nullptr;
    QWidget *picTotPrz = nullptr;
    GrigliaLivelli *PicLivelli = nullptr; // the cell sheet; its cells are txtLiv(k)
    QLabel *labLiv1 = nullptr, *labLiv2 = nullptr;
    QScrollBar *VScr = nullptr, *HScr = nullptr;
    QPushButton *comSalva = nullptr, *comOk = nullptr, *ComAnnulla = nullptr;
    QStatusBar *staMessaggi = nullptr;
    QMap<QString, QLabel *> Pannelli; // the status bar's panels by key

    // A cell's box: its text and back colour.
    QString TestoLiv(int k) const { return PicLivelli->Testo(k); }
    void ScriviLiv(int k, const QString &t) { PicLivelli->ImpostaTesto(k, t); }
    long ColoreLiv(int k) const { return PicLivelli->Colore(k); }
    void ColoraLiv(int k, long c) { PicLivelli->ImpostaColore(k, c); }

    // --- state (read by the tests) ---------------------------------------------------------------
    int miAbilRw = 1;
    bool mbSalvaEsci = false, mbSalvato = false, mbLiv2 = false, mbCercaListBase = false, mbCaricato = false;
    int miNumGruppi = 0;
    // The sign the line's rows share: -1 for a return, 1 for a sale (read as the rows load).
    int miSegnoRiga = 1;
    int miDimLiv1 = 1, miDimLiv2 = 2;
    int miNumLiv[3] = {0, 0, 0};
    QVector<QStringList> msVetLiv, msVetDesLiv; // [dimension][position], position 0 unused
    VettoreCelle<QString> msPrezzo, msImporto, msQta, msFlagStato, msStatoRiga, msQtaProv, msQtaEvasa;
    VettoreCelle<long> mlColPrezzo, mlColImporto, mlRigLivOrig;
    QString msPrezzoUnico;
    int miRigaCor = 1, miColCor = 1;
    // The factor the scaling pass applied; what the grid lays out later follows it.
    double odRisVidVal = 1;
    // A cell's size and the gap between cells and headers, in twips, as laid out at that factor.
    long mlCellaL = 795, mlCellaA = 300, mlSpazio = 60;
    QVector<QString> msValPrec = QVector<QString>(121);
    QVector<QString> msValPrecLiv;
    // Stored rows the grid cannot place ("code1/code2"): the window then only shows.
    QStringList msNonGestibili;
    // Price searches made by the window (each call of the price-list search).
    int miRicerche = 0;
    // The panel holds the current cell (false until a cell was first entered).
    bool mbPannelloCella = false;
    // The current cell's price search failed: its empty price field stands for "not searched".
    bool mbPrezzoFallito = false;
    // A cell's entry is running (its price search may wait on a box).
    bool mbInEntrata = false;
    // Cells whose unit price was worked out of an amount typed for them: their own, never
    // spread to the other cells (a price spread over them replaces it).
    QSet<QPair<int, int>> mPrezziDaImporto;
    bool PrezzoDaImporto(int c1, int c2) const { return mPrezziDaImporto.contains({c1, c2}); }

private:
    void Costruisci();
    void Collega();
    // The message line: a text given shows; an empty one leaves the reason of a field or cell
    // still refused, else the hint of the field with the keyboard.
    void ImpostaMessaggio(const QString &testo);
    // A field's hint, shown only while nothing in the window is refused.
    void ImpostaSuggerimento(const QString &testo);
    QString Suggerimento(const QWidget *campo) const;
    // The reason of the first field of the window, else of the first cell, still refused.
    QString MotivoAperto();
    // A cell named as the cashier reads it: each level's caption, code and description.
    QString NomeCella(int k) const;
    // A cell refused for perche: the error colour with the cell named before the rule.
    void RifiutaCella(int k, const QString &perche);
    // Why a price or amount text of the panel is refused (no number, or more whole digits
    // than a level row stores), naming the field; empty when it is not.
    QString MotivoImporto(const QString &testo, const QString &campo) const;
    // A price or amount of the panel read as leaving it reads it: false when refused, its
    // reason (naming the field) kept with it and shown.
    bool LeggiNumeroPannello(QLineEdit *e, const QString &nome);
    QVariant M(const char *nome) const;
    QString S(const char *nome) const { return M(nome).toString(); }
    int I(const char *nome) const { return M(nome).toInt(); }
    int FlagPrezzo() const;
    bool Orizzontale() const;
    QString Utente() const;
    // The level codes of a cell (level 2 "~ç~" without a second group).
    QString CodiceLiv1(int c1, int c2) const;
    QString CodiceLiv2(int c1, int c2) const;
    // The common price slot of a cell's level-1 line.
    QString &Slot(int c1, int c2);
    QString Formato(double valore, int decimali) const;
    void ScorriInVista(int k);
    // The panel into the current cell's arrays.
    void MemorizzaPannello();
    QVariant CercaPrezzoArt(const QString &psLivello1, const QString &psLivello2, bool pbBase, QString &psSconto,
                            QString &psModSconto);
    void showEvent(QShowEvent *e) override;
    // The line's stored quantity and amount (the sums of its level rows).
    void SommeMemorizzate(double &pdQta, double &pdImporto);
    // The line takes back its stored rows' sums (saved by the lines window): false when its
    // write failed (said there); a line refused by a field's check keeps them in its fields.
    bool RestituisciRiga();
    // After a hand-back that failed: the lines window reads its lines again.
    void RileggiRighe();
    void Chiudi();
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;
    // The focus leaves the grid past its last (first) cell.
    void OltreGriglia(bool avanti);
    QList<QWidget *> OrdineTab() const;

    QMap<int, QLineEdit *> mTxt;
    QMap<int, QLabel *> mLab;
    QMap<int, QLabel *> mLabel1;
    QMap<int, QPushButton *> mComHlp;
    QList<QLabel *> mLabLivOriz, mLabLivVert;
    bool mbCaricataForm = false;
    bool mbChiusa = false;
    // The line has taken the rows back already (with the save that closes the matrix).
    bool mbRestituita = false;
    bool mbInChiusura = false;
};

namespace GestioneLivelli {
// The creator start-up registers for the lines window.
QWidget *CreaMatrice();
} // namespace GestioneLivelli
