#pragma once
// One VAT line of a document's breakdown: the VAT code (its key in the breakdown), the code's
// description, kind, rate and exempt flag, the shared amounts, and the revenue accounts its
// document lines post to, keyed by account code. It also keeps the goods value after each
// step of a cascaded discount.
//
// A missing account or entry raises the collection's missing-key error, an account or entry
// already present the duplicate-key error; nothing is changed then.
#include "platform/testo/CollChiavi.h"
#include "platform/testo/FunzGen.h"
#include "vat/ImportiIva.h"
#include "vat/scControP.h"

#include <QString>
#include <QtGlobal>
#include <vector>

// The per-account amount properties and the shared field each one reaches: X(property, field).
#define VENDULINI_IMPORTI_CONTROP(X)                                                                                   \
    X(odCPImpon, odImpon)                                                                                              \
    X(odCPImpos, odImpos)                                                                                              \
    X(odCPMerce, odMerce)                                                                                              \
    X(odCPTotImpoImpos, odTotImpoImpos)                                                                                \
    X(odCPSIvaOmaggioT, odIvaOmaggioT)                                                                                 \
    X(odCPSImpOmaggioT, odImpOmaggioT)                                                                                 \
    X(odCPSVal, odSVal)                                                                                                \
    X(odCPSValPerSco, odSValPerSco)                                                                                    \
    X(odCPScoPagam, odScoPagam)                                                                                        \
    X(odCPSValOmaggio, odSValOmaggio)                                                                                  \
    X(odCPSValOmaggioPerSco, odSValOmaggioPerSco)                                                                      \
    X(odCPScoPagamOmaggio, odScoPagamOmaggio)                                                                          \
    X(odCPSValOmaggioT, odSValOmaggioT)                                                                                \
    X(odCPSValSpese, odSValSpese)                                                                                      \
    X(odCPSValSpesePerSco, odSValSpesePerSco)                                                                          \
    X(odCPScoPagamSpese, odScoPagamSpese)                                                                              \
    X(odCPSValIvSpese, odSValIvSpese)                                                                                  \
    X(odCPSValIvSpesePerSco, odSValIvSpesePerSco)

class scIva : public ImportiIva {
public:
    scIva();

    QString osIva;
    QString osDescrizione;
    QString osDescrMemo;
    QString osDescrLunga;
    QString osTipoIva;
    bool obIvaEsente = false;
    FunzGen::Valuta odAliquota = 0; // percent
    bool obForzato = false;
    FunzGen::Valuta odBaseScoPagam = 0;
    FunzGen::Valuta odTotScoPagam = 0;
    QString osApplBolloEse;
    FunzGen::Valuta odIncid = 0;
    FunzGen::Valuta odValIvScorp = 0;
    FunzGen::Valuta odSpeseRipart = 0;
    CollChiavi<scControP> ocCollControPte;
    qint16 oiNumSconti = 0; // highest index of the cascaded goods values (0: no cascade)
    FunzGen::Valuta odSpeseAccRiga = 0;
    bool obIvaBolli = false;

    const QString &osIndex() const { return osIva; }
    void osIndex(const QString &psNewValue) { osIva = psNewValue; }

    // With pbConto the account's own amount; otherwise that of its entry for the cost centre
    // and period (which must exist).
#define VENDULINI_PROPRIETA_CONTROP(proprieta, campo)                                                                  \
    FunzGen::Valuta proprieta(const QString &psConto, bool pbConto, const QString &psCentroDiCosto,                   \
                              const QString &psCompetenza) const                                                       \
    {                                                                                                                  \
        return Destinazione(psConto, pbConto, psCentroDiCosto, psCompetenza).campo;                                    \
    }                                                                                                                  \
    void proprieta(const QString &psConto, bool pbConto, const QString &psCentroDiCosto, const QString &psCompetenza, \
                   FunzGen::Valuta puNewValue)                                                                         \
    {                                                                                                                  \
        Destinazione(psConto, pbConto, psCentroDiCosto, psCompetenza).campo = puNewValue;                              \
    }
    VENDULINI_IMPORTI_CONTROP(VENDULINI_PROPRIETA_CONTROP)
#undef VENDULINI_PROPRIETA_CONTROP

    bool obCPEsiste(const QString &psConto) const;
    // The account must exist; the entry may not.
    bool obCdcCompEsiste(const QString &psConto, const QString &psCentroDiCosto, const QString &psCompetenza) const;
    void CPClear();
    // The new account comes with its first entry for the cost centre and period.
    void AddControP(const QString &psConto, const QString &psCentroDiCosto, const QString &psCompetenza);
    void AddCdcComp(const QString &psConto, const QString &psCentroDiCosto, const QString &psCompetenza);
    scControP &ogControp(const QString &psConto);
    const scControP &ogControp(const QString &psConto) const;
    scControPCDCComp &ogCdcComp(const QString &psConto, const QString &psCentroDiCosto, const QString &psCompetenza);

    // Lengthens the cascaded goods values to the index piIndSconto: a first cascade starts all
    // at 0, a longer one repeats the value of the last step into the new ones. A shorter or
    // equal index changes nothing.
    void PrepMerceSco(qint16 piIndSconto);
    // The goods value after the discount step piIndSconto; odMerce before any cascade or past
    // its last step. A negative index raises the out-of-range error.
    double odMerceSco(qint16 piIndSconto) const;
    // An index outside the cascade raises the out-of-range error.
    void odMerceSco(qint16 piIndSconto, double pdImpScontato);

private:
    ImportiIva &Destinazione(const QString &psConto, bool pbConto, const QString &psCentroDiCosto,
                             const QString &psCompetenza);
    const ImportiIva &Destinazione(const QString &psConto, bool pbConto, const QString &psCentroDiCosto,
                                   const QString &psCompetenza) const;

    std::vector<double> mMerceSco;
};
