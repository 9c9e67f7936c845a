#pragma once
// The footer of the document a user has in progress, for its print: the user's rows of the
// lines work table (with their level rows and VAT codes) grouped by VAT code and, inside each
// code, by revenue account into the VAT breakdown; taxable amount, VAT and gift split per VAT
// line and per account; goods, exempt, taxable, VAT, gift totals, document total and amount to
// pay. Every amount is a currency value (64-bit ten-thousandths); VAT and net amounts come
// from the amount routines at the document's decimals.
//
// The table names are set once; the other inputs before each run, and they keep their values.
// A run never raises: its errors become numbered lines in osErrori, counted in oiNumErrori.
// No payment discount is applied: odScontoPag stays 0 and obApplScontoPag False. The expense
// lists are emptied by each run and nothing adds to them.
#include "platform/testo/CollChiavi.h"
#include "platform/testo/FunzGen.h"
#include "vat/scIve.h"

#include <QString>
#include <QtGlobal>
#include <memory>

class RecDat;

class scCalcPiedeFat {
public:
    scCalcPiedeFat();
    ~scCalcPiedeFat();
    scCalcPiedeFat(const scCalcPiedeFat &) = delete;
    scCalcPiedeFat &operator=(const scCalcPiedeFat &) = delete;

    // Outputs.
    scIve ogIve;
    FunzGen::Valuta odTotMerce = 0;
    FunzGen::Valuta odTotEsente = 0;
    FunzGen::Valuta odTotEsenteAppBol = 0;
    FunzGen::Valuta odTotSpese = 0;
    FunzGen::Valuta odTotFattura = 0;
    FunzGen::Valuta odTotPagare = 0;
    FunzGen::Valuta odTotImponibile = 0;
    FunzGen::Valuta odTotIva = 0;
    FunzGen::Valuta odTotImpOmaggi = 0;
    FunzGen::Valuta odTotOmaggi = 0;
    // Inputs: allowance and advance, deducted from the amount to pay.
    FunzGen::Valuta odAbbuono = 0;
    FunzGen::Valuta odAcconto = 0;
    QString osMoneta;       // input; not used by the calculation
    QString osPrezziIvati;  // input: "S" when the row values include VAT; anything else becomes "N"
    qint16 oiNumDec = 2;    // input: the document currency's decimals
    bool obFattEsente = false;
    FunzGen::Valuta odScontoPag = 0;
    QString osScontoPag;
    bool obApplScontoPag = false;
    CollChiavi<FunzGen::Valuta> ogSpese;     // expense amounts by expense code
    CollChiavi<FunzGen::Valuta> ogSpesePerc;
    bool obOmaSIvaPres = false; // a gift charged with VAT ("I") was met
    bool obOmaTotPres = false;  // a total gift ("S") was met
    // Inputs: the work tables; only the program's own lines and level-rows tables are taken,
    // an empty level-rows name means no level rows.
    QString osTabDett;
    QString osTabLiv;
    QString osTipoGest;
    bool obErrNoDett = true; // an empty document is an error
    QString osErrori;
    qint16 oiNumErrori = 0;

    void CalcPiedeFat(const QString &psUtente);
    void AzzeraVarPiede();

private:
    void Esegui();
    void LeggiDettagli();
    void SommaRiga(const QString &psIva, const QString &psConto, const QString &psOmaggio, FunzGen::Valuta pdValore,
                   bool pbIvaTrovata, const QString &psDescrizione, const QString &psTipoIva,
                   FunzGen::Valuta pdAliquota);
    void CalcTotali();
    void CalcScontoPag(const QString &psPrezziIvati, int piNumDec);
    void CalcIva(const QString &psPrezziIvati, int piNumDec);
    QString PrepSqlDett();
    void AggErrore(long plNumero, const QString &psDescrizione);

    QString msUtente;
    QString msContoVen;  // the default sales account
    bool mbGesLivelli = false;
    bool mbConLivelli = false; // level rows joined in this run
    QString msTabDett;   // the tables of this run, from the program's own list
    QString msTabLiv;
    std::unique_ptr<RecDat> mRd;
    QString msHandle;
    QString msPasso; // the step under way
};
