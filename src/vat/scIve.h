#pragma once
// A document's VAT breakdown: its VAT lines (scIva), one per VAT code, keyed by the code
// without regard to case and walked in the order they were added. The keyed properties read
// (psIva) or write (psIva, new value) the field of the same name of the VAT line psIva; a
// code with no VAT line raises the collection's missing-key error.
#include "platform/testo/CollChiavi.h"
#include "platform/testo/FunzGen.h"
#include "vat/scIva.h"

#include <QString>
#include <QtGlobal>

class scIve {
public:
    CollChiavi<scIva> ocCollIva;

#define VENDULINI_PROPRIETA_IVE(tipo, nome)                                                                            \
    tipo nome(const QString &psIva) const { return ogIva(psIva).nome; }                                               \
    void nome(const QString &psIva, const tipo &pNewValue) { ogIva(psIva).nome = pNewValue; }
    VENDULINI_PROPRIETA_IVE(QString, osDescrizione)
    VENDULINI_PROPRIETA_IVE(QString, osDescrMemo)
    VENDULINI_PROPRIETA_IVE(QString, osDescrLunga)
    VENDULINI_PROPRIETA_IVE(QString, osTipoIva)
    VENDULINI_PROPRIETA_IVE(bool, obIvaEsente)
    VENDULINI_PROPRIETA_IVE(FunzGen::Valuta, odImpon)
    VENDULINI_PROPRIETA_IVE(FunzGen::Valuta, odAliquota)
    VENDULINI_PROPRIETA_IVE(FunzGen::Valuta, odImpos)
    VENDULINI_PROPRIETA_IVE(FunzGen::Valuta, odMerce)
    VENDULINI_PROPRIETA_IVE(FunzGen::Valuta, odTotImpoImpos)
    VENDULINI_PROPRIETA_IVE(FunzGen::Valuta, odBaseScoPagam)
    VENDULINI_PROPRIETA_IVE(FunzGen::Valuta, odTotScoPagam)
    VENDULINI_PROPRIETA_IVE(FunzGen::Valuta, odSVal)
    VENDULINI_PROPRIETA_IVE(FunzGen::Valuta, odSValPerSco)
    VENDULINI_PROPRIETA_IVE(FunzGen::Valuta, odScoPagam)
    VENDULINI_PROPRIETA_IVE(FunzGen::Valuta, odSValOmaggio)
    VENDULINI_PROPRIETA_IVE(FunzGen::Valuta, odIvaOmaggioT)
    VENDULINI_PROPRIETA_IVE(FunzGen::Valuta, odImpOmaggioT)
    VENDULINI_PROPRIETA_IVE(FunzGen::Valuta, odSValOmaggioPerSco)
    VENDULINI_PROPRIETA_IVE(FunzGen::Valuta, odScoPagamOmaggio)
    VENDULINI_PROPRIETA_IVE(FunzGen::Valuta, odSValOmaggioT)
    VENDULINI_PROPRIETA_IVE(FunzGen::Valuta, odSValSpese)
    VENDULINI_PROPRIETA_IVE(FunzGen::Valuta, odSValSpesePerSco)
    VENDULINI_PROPRIETA_IVE(FunzGen::Valuta, odScoPagamSpese)
    VENDULINI_PROPRIETA_IVE(FunzGen::Valuta, odSValIvSpese)
    VENDULINI_PROPRIETA_IVE(FunzGen::Valuta, odSValIvSpesePerSco)
    VENDULINI_PROPRIETA_IVE(FunzGen::Valuta, odIncid)
    VENDULINI_PROPRIETA_IVE(QString, osApplBolloEse)
    VENDULINI_PROPRIETA_IVE(FunzGen::Valuta, odValIvScorp)
    VENDULINI_PROPRIETA_IVE(FunzGen::Valuta, odSpeseRipart)
#undef VENDULINI_PROPRIETA_IVE

    // Never raises.
    bool obEsiste(const QString &psIva) const;
    void Clear();
    // A code already present raises the collection's duplicate-key error.
    void AddIva(const QString &psIva);
    scIva &ogIva(const QString &psIva);
    const scIva &ogIva(const QString &psIva) const;

    qint16 oiNumSconti(const QString &psIva) const;
    double odMerceSco(const QString &psIva, qint16 piIndSconto) const;
    void odMerceSco(const QString &psIva, qint16 piIndSconto, double pdImpScontato);
    void PrepMerceSco(const QString &psIva, qint16 piIndSconto);
};
