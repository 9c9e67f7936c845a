#pragma once
// Sets the VAT rounding option (gsArrotIvaEuro) for one test and puts it back.
#include "common/Globali.h"

#include <QString>

class ConOpzioneIva {
public:
    explicit ConOpzioneIva(const char *opzione) : mPrima(gsArrotIvaEuro) { gsArrotIvaEuro = QString::fromLatin1(opzione); }
    ~ConOpzioneIva() { gsArrotIvaEuro = mPrima; }
    ConOpzioneIva(const ConOpzioneIva &) = delete;
    ConOpzioneIva &operator=(const ConOpzioneIva &) = delete;

private:
    QString mPrima;
};
