#include "print/setup/QorendaUtilStampe.h"

#include "platform/menu/MenuClient.h"
#include "platform/stampa/Stampa.h"
#include "platform/stampa/Stampanti.h"
#include "platform/testo/FunzGen.h"
#include "startup/mainVendulini.h"

namespace QorendaUtilStampe {

namespace {
Stampa *mgStampaCorrente = nullptr;
} // namespace

void IniStampa(Stampa *pgStampa)
{
    pgStampa->FormAnteprimaSet(mainVendulini::CreaAnteprima());
    pgStampa->FormInCorsoSet(mainVendulini::CreaInCorso());
    pgStampa->FormParametriSet(mainVendulini::CreaParametriVista());
    pgStampa->StampanteSet(&Stampanti::Corrente());
    pgStampa->TerminaleSet(goMenuClient ? goMenuClient->Terminale() : QString());
    pgStampa->CartellaLavoroSet(FunzGen::CartellaLavoro());
}

void IniParamStampa(const QString &psSezione, Stampa *pgStampa, const QVariantList &, int)
{
    pgStampa->ChiaveStampa(psSezione);
    mgStampaCorrente = pgStampa;
    pgStampa->MargineSinSet(1);
    pgStampa->MargineDesSet(1);
    pgStampa->MargineAltSet(10);
    pgStampa->MargineBasSet(10);
    pgStampa->FattoreSet(1);
    pgStampa->DxSet(1);
    pgStampa->DySet(1);
    pgStampa->InterlSet(0);
    pgStampa->ForzaVertSet(0);
}

Stampa *StampaCorrente() { return mgStampaCorrente; }

void StampaRilasciata(Stampa *pgStampa)
{
    if (mgStampaCorrente == pgStampa)
        mgStampaCorrente = nullptr;
}

void ImpostaCopie(short &, Stampa *) {}

QVariant LeggiParEmail(const QString &psChiave)
{
    return goMenuClient ? goMenuClient->LeggiPar(psChiave, QString()) : QVariant(QString());
}

} // namespace QorendaUtilStampe
