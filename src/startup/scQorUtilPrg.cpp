/*
 * Ties the search-help component to the program: the constructor creates it, takes its event
 * object and connects four signals, whose handlers call mainVendulini or store the key to launch
 * in a global.
 */
#include "startup/scQorUtilPrg.h"

#include "common/Globali.h"
#include "platform/aiuti/QorAiuti.h"
#include "startup/mainVendulini.h"

scQorUtilPrg::scQorUtilPrg()
{
    ogQorAiuti = new QorAiuti();
    mgQorAiuto = ogQorAiuti->Collegamento();
    // Direct connections run the handler inside the emit. The decoding event depends on that,
    // because its answer goes back through references to the sender's variables.
    connect(mgQorAiuto, &QorAiuto::ClsMainMenuFrm, this, &scQorUtilPrg::mgQorAiuto_ClsMainMenuFrm,
            Qt::DirectConnection);
    connect(mgQorAiuto, &QorAiuto::ClsPrepDecod, this, &scQorUtilPrg::mgQorAiuto_ClsPrepDecod, Qt::DirectConnection);
    connect(mgQorAiuto, &QorAiuto::LanciaKeyPrim, this, &scQorUtilPrg::mgQorAiuto_LanciaKeyPrim,
            Qt::DirectConnection);
    connect(mgQorAiuto, &QorAiuto::LanciaKeySec, this, &scQorUtilPrg::mgQorAiuto_LanciaKeySec, Qt::DirectConnection);
}

// The event object was obtained from the component and is not deleted here.
scQorUtilPrg::~scQorUtilPrg() { delete ogQorAiuti; }

void scQorUtilPrg::mgQorAiuto_ClsMainMenuFrm() { mainVendulini::TornaAlMenu(); }

void scQorUtilPrg::mgQorAiuto_ClsPrepDecod(const QString &, const QString &psKeyBase, const QString &psCampo,
                                           QVariant &pvValore, QVariant &pvSoloDecod, QVariant &pvSqlNoFiltro,
                                           QVariant &pvRitorno)
{
    pvRitorno = mainVendulini::PrepDecodPrg(psKeyBase, psCampo, pvValore, pvSoloDecod, pvSqlNoFiltro);
}

void scQorUtilPrg::mgQorAiuto_LanciaKeyPrim(const QString &psLanciaKeyPrim) { gsLanciaKeyPrim = psLanciaKeyPrim; }

void scQorUtilPrg::mgQorAiuto_LanciaKeySec(const QString &psLanciaKeySec) { gsLanciaKeySec = psLanciaKeySec; }
