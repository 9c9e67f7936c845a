#pragma once
// The eighteen amounts that a VAT line, an account inside it and a cost-centre entry of an
// account all carry, so that what is summed per VAT code can be held at every level. Amounts
// are currency values (64-bit ten-thousandths): sums and differences are exact.
#include "platform/testo/FunzGen.h"

// The shared amounts in their order: X(name).
#define VENDULINI_IMPORTI_IVA(X)                                                                                       \
    X(odImpon)                                                                                                         \
    X(odImpos)                                                                                                         \
    X(odMerce)                                                                                                         \
    X(odTotImpoImpos)                                                                                                  \
    X(odIvaOmaggioT)                                                                                                   \
    X(odImpOmaggioT)                                                                                                   \
    X(odSVal)                                                                                                          \
    X(odSValPerSco)                                                                                                    \
    X(odScoPagam)                                                                                                      \
    X(odSValOmaggio)                                                                                                   \
    X(odSValOmaggioPerSco)                                                                                             \
    X(odScoPagamOmaggio)                                                                                               \
    X(odSValOmaggioT)                                                                                                  \
    X(odSValSpese)                                                                                                     \
    X(odSValSpesePerSco)                                                                                               \
    X(odScoPagamSpese)                                                                                                 \
    X(odSValIvSpese)                                                                                                   \
    X(odSValIvSpesePerSco)

struct ImportiIva {
#define VENDULINI_DICHIARA_IMPORTO(nome) FunzGen::Valuta nome = 0;
    VENDULINI_IMPORTI_IVA(VENDULINI_DICHIARA_IMPORTO)
#undef VENDULINI_DICHIARA_IMPORTO
};
