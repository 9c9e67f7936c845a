#pragma once
// The receipt header "Emissione Vendulini": the first window of a receipt. It holds the head
// of the receipt (date, stock reason, customer, list, currency, discount, warehouse, register
// number), looks each code up as the cashier leaves its field, checks the head before the
// lines, and keeps for its whole life the settings the later windows of the cycle need.
//
// A fresh window serves each receipt: start-up creates it through the creator registered
// with mainVendulini::RegistraTestata, sets the launch values, runs Carica() and reads
// oiLoadOk. Fields, labels and ".." buttons are indexed by field number (txt, lab, ComHlp).
#include "platform/finestre/AnteprimaTasti.h"

#include <QDate>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QTimer;

class frmVendulTest : public QWidget, public GestoreTasti {
    Q_OBJECT
    Q_PROPERTY(QString osKeySec READ osKeySec WRITE setOsKeySec)
    // The factor the window was scaled by to suit the screen; boxes opened over it take it.
    Q_PROPERTY(double odRisVidVal MEMBER odRisVidVal)
    Q_PROPERTY(QString osKeyLancia MEMBER osKeyLancia)
    Q_PROPERTY(QString osKeySecLancia MEMBER osKeySecLancia)
    Q_PROPERTY(QString osParamLancia MEMBER osParamLancia)
    Q_PROPERTY(QString osParam MEMBER osParam)
    Q_PROPERTY(int oiAbilRW MEMBER oiAbilRW)
    Q_PROPERTY(int oiLoadOk READ oiLoadOk)
    Q_PROPERTY(int oiInDett MEMBER oiInDett)
    Q_PROPERTY(QString osNoOperUnload MEMBER osNoOperUnload)
    Q_PROPERTY(long olFormDettWidth MEMBER olFormDettWidth)
    Q_PROPERTY(long olFormDettLeft MEMBER olFormDettLeft)
    Q_PROPERTY(long olFormDettHeight MEMBER olFormDettHeight)
    Q_PROPERTY(long olFormDettTop MEMBER olFormDettTop)
    Q_PROPERTY(int oiQualeEmail MEMBER oiQualeEmail)
    Q_PROPERTY(int oiEmailTuttiSost MEMBER oiEmailTuttiSost)
    Q_PROPERTY(QString osDescEmailPri MEMBER osDescEmailPri)
    Q_PROPERTY(QString osDescEmailAmm MEMBER osDescEmailAmm)
    Q_PROPERTY(QString osDescEmailComm MEMBER osDescEmailComm)
    Q_PROPERTY(QString osDescEmailSped MEMBER osDescEmailSped)
    Q_PROPERTY(int oiEmailNumTesto MEMBER oiEmailNumTesto)
    Q_PROPERTY(QString osEmailOggetto MEMBER osEmailOggetto)
    Q_PROPERTY(QString osEmailTesto MEMBER osEmailTesto)

public:
    frmVendulTest();
    ~frmVendulTest() override;

    // Public values of the window protocol and of the receipt cycle.
    QString osKeySec() const { return msKeySec; }
    double odRisVidVal = 1;
    void setOsKeySec(const QString &psKeySec) { msKeySec = psKeySec; }
    QString osKeyLancia, osKeySecLancia, osParamLancia, osParam;
    int oiAbilRW = 1;
    int oiLoadOk() const { return miLoadOk; }
    int oiInDett = -1;
    QString osNoOperUnload = QStringLiteral("S");
    long olFormDettWidth = 0, olFormDettLeft = 0, olFormDettHeight = 0, olFormDettTop = 0;
    int oiQualeEmail = 1;
    int oiEmailTuttiSost = 1;
    QString osDescEmailPri, osDescEmailAmm, osDescEmailComm, osDescEmailSped;
    int oiEmailNumTesto = 1;
    QString osEmailOggetto, osEmailTesto;

    // Values kept from the load and the look-ups for the later windows of the cycle.
    struct Mantenuti {
        bool mbRegDromel = false;
        QString msDromelNomeFile;
        bool mbRegTrevalond = false;
        QString msTrevalondNomeFile, msTrevalondNomePrg, msTrevalondNomePar;
        bool mbCercaListBase = false;
        QString msListBase, msListBaseIvato;
        QString msCauzAttNoSconti;
        QString msPdfNomeIni, msPdfNomeFin, msPdfNomeRiep, msPdfNomeDoc, msPdfRiepData, msPdfNomeMostra,
            msPdfNomeAutom;
        bool mbLivGestTab = false, mbLivelliInsGest = false, mbCodBarLostFocusSalva = false;
        int miPosPicLiv = 4;
        int miCodBarLunArt = 7;
        QString msLiv1VertOriz = QStringLiteral("O");
        QString msGruppoMer, msMastroMer, msContoMer;
        QString msListinoCliente, msMonetaListino, msCauMagDest, msCauTipoMov, msCategoria;
        long mlGiorniScad = 0;
        bool mbFattDettCaricata = false;
        // From the list and currency look-ups.
        QString msListIvato = QStringLiteral("S"), msListSconto, msListModSconto = QStringLiteral("S");
        QString msMonOper;
        int miNumDecMon = 0, miNumDecMonGes = 0;
        QString msNumDecMon, msNumDecMonPers, msNumDecMonGes, msNumDecMonGesPers;
        // The retailer invoice's rounding allowance and advance, for its footer.
        double mdAbbuonoFattDett = 0, mdAccontoFattDett = 0;
    };
    const Mantenuti &Valori() const { return mv; }

    // The controls, by the names and numbers the system gives them.
    QMap<int, QLineEdit *> txt;      // every input field but the notes
    QPlainTextEdit *txtNote = nullptr; // field 1600, customer notes
    QMap<int, QLabel *> lab;
    QMap<int, QPushButton *> ComHlp;
    QMap<int, QCheckBox *> che;      // 120 prices with VAT, 160 register on, 200 group articles
    QTabBar *TasPagine = nullptr;
    QFrame *picPagina[2] = {nullptr, nullptr};
    QPushButton *comDettaglio = nullptr;
    QPushButton *comChiudi = nullptr;
    QPushButton *comFattDett = nullptr;
    QPushButton *comMemRegNum = nullptr;
    QPushButton *comEseguiFattDett = nullptr;
    QFrame *fraFattDett = nullptr;
    QLabel *lblTitolo = nullptr;
    QFrame *staMessaggi = nullptr;
    QLabel *panDescrCampo = nullptr;
    QLabel *panMessaggio = nullptr;
    QLabel *panTime = nullptr;
    QLabel *panDate = nullptr;

    // Text of a field (the notes included) and its number's field.
    QString Testo(int indice) const;
    QWidget *Campo(int indice) const;
    bool InErrore(int indice) const;
    // The field painted in the error colour with why, said on the message line.
    void Rifiuta(int indice, const QString &motivo);

    // The window protocol.
    Q_INVOKABLE void Carica();
    Q_INVOKABLE void PassaA();
    Q_INVOKABLE void ChiudiFrm();
    Q_INVOKABLE void MenuFrm();

    // Load, initial values and pages.
    void InizialDati();
    void SistemaPagina(int piCorrente, bool pbSetFocus);
    void TasPagine_Click();
    int PaginaCorrente() const { return miPaginaCorrente; }

    // Field events and look-ups.
    void txt_GotFocus(int Index);
    Q_INVOKABLE void txt_KeyUp(int Index, int KeyCode, int Shift);
    void txt_LostFocus(int Index);
    void VerificaCambiati(int piIndex);
    void MostraCliente(bool pbModif, bool pbCalcScad);
    QString QualeListino();
    void MostraStato(const QString &pvStato, bool pbModif);
    void MostraListino(bool pbModif);
    void MostraMoneta(bool pbModif, bool pbMostraCambio, bool pbDataOggi);
    void MostraMagazzino();
    void MostraCauMag(bool pbModifica);

    // Checks.
    bool VerCampiObbl(int pIndex);
    bool VerIntest(int pIndex);
    bool ControlliMask();
    void VerDataRif(bool pbVerifica);

    // Overdue payments of the customer in field 30 as of the date in field 10, on page 2:
    // days since the oldest unpaid due date, their number and net amounts. Information only.
    Q_INVOKABLE void MostraScad(bool pbMostraScad);
    // False: hides the page-0 warning and empties the four labels; true: shows the warning.
    void ScadenzeVis(bool pbVis);
    // The one grouped read-only query of a customer's unpaid due dates up to that date.
    static QString SqlScadenze(const QString &psGruppo, const QString &psMastro, const QString &psConto,
                               const QDate &ptData);

    // Buttons and check boxes.
    void ComHlp_Click(int Index);
    void che_Click(int Index);
    void comMemRegNum_Click();
    void comChiudi_Click();
    // "&Dettaglio": refuses while a field shows the error colour, else GestDettaglio(true).
    void comDettaglio_Click();
    // The step to the lines window: nothing while a window of the cycle is open, then the
    // header checks, the user's work rows emptied (pbAzzera, read-write only), the lines
    // window loaded with the header's values and shown; the header waits disabled.
    void GestDettaglio(bool pbAzzera);
    // The lines window closed: with pbAgg the footer opens with the header's values, else the
    // header is idle again.
    Q_INVOKABLE void DopoGestDettaglio(bool pbAgg, bool pbFattDett = false);
    // Back from the footer ("Torna al &Dettaglio"): the lines window opens over the kept rows.
    Q_INVOKABLE void DopoGestPiede();
    // The windows of the cycle now open (nullptr when none).
    QWidget *FinestraDettaglio() const;
    QWidget *FinestraPiede() const;

    // Keys seen before the controls.
    void Form_KeyDown(int &KeyCode, int Shift) override;
    void Form_KeyPress(int &KeyAscii) override;
    void Form_KeyUp(int &KeyCode, int Shift) override;

    // The unload; Cancel set true keeps the window.
    void Form_Unload(int &Cancel);

    // ---- The receipt for a retailer invoice of the suite's invoicing program ----------------
    // The invoicing program leaves the invoice's year and number with the menu; the header shows
    // them in fields 180 and 190, loads the invoice's head into its own fields, copies its
    // lines and level rows into the user's work rows and goes straight to the footer.
    Q_PROPERTY(QString oiAnnoFattDett READ oiAnnoFattDett WRITE setOiAnnoFattDett)
    Q_PROPERTY(QString olNumRifFattDett READ olNumRifFattDett WRITE setOlNumRifFattDett)
    QString oiAnnoFattDett() const { return Testo(180); }
    void setOiAnnoFattDett(const QString &pvValore);
    QString olNumRifFattDett() const { return Testo(190); }
    void setOlNumRifFattDett(const QString &pvValore);
    // "&Fattura Dettaglianti": asks the menu to start the invoicing program.
    void ComLanFattDett_Click();
    // Shows the invoice the menu holds for this program (at the load and on "attiva").
    Q_INVOKABLE void MostraDatiFattDett();
    // Loads the invoice's head into the header's fields, each followed by its look-up.
    bool MostraRecFattDett();
    // Copies the invoice's lines (pbFileDett) or level rows into the user's rows of psFileApp,
    // one of the two work tables: 0 done, 1 failed (with pbAzzErr the user's rows of that
    // table are then deleted).
    int CopiaFattDettVendul(int piAnno, long plNumRif, bool pbFileDett, const QString &psFileApp, bool pbAzzErr);
    // "Esegui &Vendulino per fattura dettaglianti": confirm, check, copy, go to the footer.
    void ComFattDett_Click();
    // Forgets the shown invoice (the footer calls it after every issue).
    Q_INVOKABLE void SbiancaFattDett();
    // The invoice's VAT codes that TabIva lacks ("" for a charged line with none).
    static QStringList IvaMancantiFattDett(int piAnno, long plNumRif);
    // False, with the focus on the field and the message, when a field shows the error colour.
    bool NessunCampoInErrore();

private:
    // A message of the invoice copy: shown at once, or kept while the copy's transaction is
    // open (a box waiting for the cashier must not hold the other tills' writes) and shown
    // after it ends.
    void AvvisoFattDett(const QString &psTesto);
    bool mbAvvisiRinviati = false;
    QStringList mAvvisiRinviati;

public:
    // Marker kept for a field that showed the error colour when it took the focus.
    static inline const QString MarcatoreErrore = QStringLiteral("~\u00e7\u00a7@*+");

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    // Set by a field's leave check that met an error and said so (a box): F10 and the lines
    // button, which leave the field first, go no further then, so that one key says it once.
    bool mbUscitaFallita = false;
    void CreaControlli();
    void Form_Load();
    void LeggiImpostazioni();
    void LeggiCollegamentiRegistratore();
    void Messaggio(const QString &testo);
    void Colora(int indice, long colore);
    QString Parametro(const QString &nome) const;
    int PaginaDi(int indice) const;
    void DaiFuoco(int indice);

    QString msKeySec;
    int miLoadOk = -1;
    QString msCaptionForm;
    int miCampoFuoco = -1;
    int miPaginaCorrente = 0;
    bool mbScaricata = false;
    QMap<int, QString> msValIniz;
    Mantenuti mv;
    QTimer *timOra = nullptr;
    QPointer<QWidget> mDettaglio, mPiede;
    // The rows of a receipt whose way back to the lines was refused: kept for the next step.
    bool mbTieniRighe = false;
    // The work rows are a retailer invoice's: however often the cashier goes back to the lines,
    // the footer receives the receipt as the invoice's (no stock movement, its allowance and
    // advance). It follows the rows: cleared when they are deleted.
    bool mbRigheFattDett = false;
    static void ImpostaValori(QObject *finestra, const QVector<QPair<const char *, QVariant>> &valori);
    // The values the lines and the footer both receive, in their order.
    QVector<QPair<const char *, QVariant>> ValoriTestata() const;
    QVector<QPair<const char *, QVariant>> ValoriListino() const;
    QVector<QPair<const char *, QVariant>> ValoriDecimali() const;
};
