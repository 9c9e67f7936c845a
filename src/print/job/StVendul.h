#pragma once
// The print job of the receipt in progress: it prints the user's rows of the lines and
// level-rows work tables, the customer's account record and the footer totals through the
// template of the print key, copy by copy, where the print options send it (the printer, the
// preview, a file, the fixed-width port, or a PDF named by the job itself). One call of
// AvviaStampa is one run; the window that owns the job sets its public values before each.
//
// The job ties together the print object (prepared by the print set-up), the template engine
// and its evaluator (created for each run; the job answers their events) and the recordsets of
// the customer and of the lines. The code is split by subject:
//   StVendul.cpp            creation, the run, the PDF folder and name, the error list, the state
//   StVendul_Documento.cpp  the document and its body lines
//   StVendul_Sql.cpp        the customer and lines queries
//   StVendul_Valori.cpp     the values, fields and functions the template asks for
//   StVendul_Email.cpp      the e-mail data of the print
#include "platform/stampa/Espressione.h"
#include "platform/stampa/OpzSta.h"
#include "platform/stampa/StaModuli.h"
#include "platform/testo/CollChiavi.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class RecDat;
class Stampa;
class scCalcPiedeFat;

// One value of the header or body collections: its variant type code (2 integer, 5 double,
// 6 currency, 7 date, 8 text) and the value.
struct CampoStampa {
    int tipo = 8;
    QVariant valore;
};

class StVendul : public QObject, private EventiStaModuli, private EventiEspressione {
    Q_OBJECT
    // Public values, in their order of declaration; the owner sets them before every run.
    Q_PROPERTY(QString osClie MEMBER osClie)
    Q_PROPERTY(int oiNumCopie MEMBER oiNumCopie)
    Q_PROPERTY(QDate otDataRif MEMBER otDataRif)
    Q_PROPERTY(OpzSta *ogOpzSta MEMBER ogOpzSta)
    Q_PROPERTY(bool obStaAtt MEMBER obStaAtt)
    Q_PROPERTY(int oiNumDecMon MEMBER oiNumDecMon)
    Q_PROPERTY(QString osNumDecMon MEMBER osNumDecMon)
    Q_PROPERTY(int oiNumDecMonGes MEMBER oiNumDecMonGes)
    Q_PROPERTY(QString osMoneta MEMBER osMoneta)
    Q_PROPERTY(double odAbbuono MEMBER odAbbuono)
    Q_PROPERTY(double odAcconto MEMBER odAcconto)
    Q_PROPERTY(QString osPrezziIvati MEMBER osPrezziIvati)
    Q_PROPERTY(bool obPdfAutom MEMBER obPdfAutom)
    Q_PROPERTY(QString osPdfNomeIni MEMBER osPdfNomeIni)
    Q_PROPERTY(QString osPdfNomeFin MEMBER osPdfNomeFin)
    Q_PROPERTY(QString osPdfNomeDoc MEMBER osPdfNomeDoc)
    Q_PROPERTY(QString osPdfRiepData MEMBER osPdfRiepData)
    Q_PROPERTY(QString osPdfNomeMostra MEMBER osPdfNomeMostra)
    Q_PROPERTY(int oiQualeEmail MEMBER oiQualeEmail)
    Q_PROPERTY(int oiEmailTuttiSost MEMBER oiEmailTuttiSost)
    Q_PROPERTY(bool obEmailInvia MEMBER obEmailInvia)
    Q_PROPERTY(QString osEmailOggettoBase MEMBER osEmailOggettoBase)
    Q_PROPERTY(QString osEmailTestoBase MEMBER osEmailTestoBase)
    Q_PROPERTY(bool obRaggrArtr MEMBER obRaggrArtr)
    // The print state (giStaAtt): the print object sets it back to 0 through here.
    Q_PROPERTY(int oiStaAtt READ oiStaAtt WRITE oiStaAttSet)
    // True when the last run printed every copy to its end, was not stopped and left no entry
    // in the error list (the footer issues the receipt after such a print).
    Q_PROPERTY(bool obStampaCompleta READ obStampaCompleta)

public:
    explicit StVendul(QObject *parent = nullptr);
    ~StVendul() override;

    QString osClie;
    int oiNumCopie = 1;
    QDate otDataRif;
    OpzSta *ogOpzSta = nullptr;
    bool obStaAtt = false;
    int oiNumDecMon = 2;
    QString osNumDecMon;
    int oiNumDecMonGes = 2;
    QString osMoneta;
    double odAbbuono = 0;
    double odAcconto = 0;
    QString osPrezziIvati = QStringLiteral("S");
    bool obPdfAutom = false;
    QString osPdfNomeIni;
    QString osPdfNomeFin;
    QString osPdfNomeDoc;
    QString osPdfRiepData;
    QString osPdfNomeMostra;
    int oiQualeEmail = 1;
    int oiEmailTuttiSost = 0;
    bool obEmailInvia = false;
    QString osEmailOggettoBase;
    QString osEmailTestoBase;
    bool obRaggrArtr = false;

    int oiStaAtt() const;
    void oiStaAttSet(int piNewValue);
    bool obStampaCompleta() const { return mbCompleta; }

    // Runs the print. Failures are shown to the user inside; only a failure of the first two
    // steps (no options object, no menu) reaches the caller.
    void AvviaStampa();

    // The e-mail data of the print (recipient, subject, body) on the print options.
    void PrepDatiEmail();
    // The text with the receipt's placeholders replaced.
    QString EmailSostPar(const QString &psTesto);
    // Each name between two "§" replaced by its value, from the left; the search goes on after
    // the value put in, so a value is never searched again. A lone "§" ends the walk.
    static QString SostituisciCampi(const QString &psTesto, const std::function<QString(const QString &)> &valore);

private:
    // The tests look at the run's private state through this.
    friend struct StVendulProva;

    void Class_Initialize();

    // The run's parts (StVendul.cpp).
    void CartellaPdf();
    // False (with its entry in the error list) when the PDF cannot be made.
    bool NomePdfAutomatico();
    void FineStampa(bool pbCopieFinite);
    // No customer record for this print: none given, or the counter-sales account with the
    // option that prints it blank. The account compares by its digits, in whatever form the
    // caller gives it ("12-01-000001" or "1201000001").
    bool ClienteInBianco() const;
    // A column of the customer record as text; empty when this print read no customer record.
    QString CampoCliente(const QString &psColonna) const;
    void AggErrore(long plNumero, const QString &psTesto);

    // The e-mail of the print (StVendul_Email.cpp): the customer's address by the choice; a
    // print whose e-mail data could not be prepared sends nothing, the options asking again
    // for the next print once this one has ended.
    QString IndirizzoCliente();
    void SospendiEmail();
    void RiprendiEmail();

    // The document (StVendul_Documento.cpp).
    void StampaDoc(bool &pbFine);
    void StampaDettaglio(int piCodice, bool &pbPaginaPiena, const QString &psFormato);

    // The queries (StVendul_Sql.cpp).
    void SqlCliente(QString &psSql);
    void SqlDettaglio(QString &psSql);

    // The values the template asks for (StVendul_Valori.cpp).
    void mgStaMod_GetValore(const QString &psCampo, QString &psRitorno, int &piVBTipo, QString &psCampoVer,
                            long &plErr, QString &psDesErr);
    void TipoCampoRs(const QString &psCampo, QString &psRitorno, int &piVBTipo, QString &psCampoVer, long &plErr,
                     QString &psDesErr);
    void mgSimb_FuncDefinita(const QVariant &pvCampo, long &plErr);
    void mgSimb_GetFuncValore(const QVariant &pvCampo, const QVariant &pvParam, QVariant &pvRitorno, long &plErr,
                              QString &psDesErr);
    void mgSimb_EDefinito(const QVariant &pvCampo, long &plErr);
    void mgSimb_GetValore(const QVariant &pvCampo, QVariant &pvRitorno, long &plErr, QString &psDesErr);
    bool CampoEsiste(const QVariant &pvCampo);
    void ElabCampiTesta();
    void ElabCampiCorpo();
    void ElabCampiCorpoDet();
    void ElabCampiCorpoTotOmaggio();
    void ElabCampiCorpoFineCorpo();
    void CtrlRigaDett();

    // The engine's and the evaluator's events, handed to the handlers above.
    void GetValore(const QString &psCampo, QString &psRitorno, int &piVBTipo, QString &psCampoVer, long &plErr,
                   QString &psDesErr) override
    {
        mgStaMod_GetValore(psCampo, psRitorno, piVBTipo, psCampoVer, plErr, psDesErr);
    }
    void FuncDefinita(const QVariant &pvCampo, long &plErr) override { mgSimb_FuncDefinita(pvCampo, plErr); }
    void GetFuncValore(const QVariant &pvCampo, const QVariant &pvParam, QVariant &pvRitorno, long &plErr,
                       QString &psDesErr) override
    {
        mgSimb_GetFuncValore(pvCampo, pvParam, pvRitorno, plErr, psDesErr);
    }
    void EDefinito(const QVariant &pvCampo, long &plErr) override { mgSimb_EDefinito(pvCampo, plErr); }
    void GetValore(const QVariant &pvCampo, QVariant &pvRitorno, long &plErr, QString &psDesErr) override
    {
        mgSimb_GetValore(pvCampo, pvRitorno, plErr, psDesErr);
    }

    // Private values of the job.
    QString msChiaveSta;
    QString msTitolo;
    std::shared_ptr<Stampa> mgStampa; // shared: a preview on screen keeps it until it closes
    std::unique_ptr<RecDat> mgRecDat;
    std::unique_ptr<scCalcPiedeFat> mgCalcPiedeFat;
    QString msTabDett;
    QString msTabLiv;
    QString msUtente;
    QString msStClieInBianco;
    QString msCampiStAggDec;
    QString msTabFromDec;
    bool mbFineCorpo = false;
    QVariant mvSotAgg;
    QStringList mlFineCorpo; // the option FineCorpo split at ","
    QString msDirPdf;
    QString msRsCliente;
    QString msRsDett;
    short miContaPag = 0;
    short miNumPag = 0;
    short miRigaPari = 0;
    short miCopia = 0;
    short miNumErrori = 0;
    QString msErrori;
    QString msRoutine;
    QString msDesCliente;
    std::unique_ptr<StaModuli> mgStaMod;
    std::unique_ptr<Espressione> mgSimb;

    // Document and body lines.
    short miTipoCorpo = 0;
    QString msDesFineCorpo;
    long mlRigDet = 0;

    // Values of the header and footer, and of the body line being printed.
    CollChiavi<CampoStampa> mcCampiTesta;
    CollChiavi<CampoStampa> mcCampiCorpo;

    // VAT codes of the footer calculation's VAT lines (index from 0), and of those with a
    // payment-discount base.
    QStringList msIva;
    short miNumIva = 0;
    QStringList msIvaScoPag;
    short miNumIvaScoPag = 0;

    // The last run's outcome (obStampaCompleta); whether this run set the print state.
    bool mbCompleta = false;
    bool mbStatoPreso = false;
    // This print's e-mail was held back (SospendiEmail).
    bool mbEmailSospesa = false;
};
