// The receipt document of one copy: header, body lines, footer.
#include "print/job/StVendul.h"

#include "platform/stampa/InterfacciaInCorso.h"
#include "platform/stampa/Stampa.h"

void StVendul::StampaDoc(bool &pbFine)
{
    msRoutine = QStringLiteral("StampaDoc");
    pbFine = false;
    ElabCampiTesta();
    if (InterfacciaInCorso *inCorso = mgStampa->FormAvanzamento())
        inCorso->PaginaSet(miContaPag);
    mgStaMod->Testata(0);
    miRigaPari = 1;
    miTipoCorpo = 99;
    mgStaMod->Piede(10, true);
    mgStaMod->FineDoc();
    pbFine = true;
}

void StVendul::StampaDettaglio(int piCodice, bool &pbPaginaPiena, const QString &psFormato)
{
    msRoutine = QStringLiteral("StampaDettaglio");
    ElabCampiCorpo();
    bool altro = false, stop = false, terzo = false;
    do {
        if (pbPaginaPiena) {
            mgStaMod->Piede(11, false);
            mgStaMod->NuovaPagina();
            ++miNumPag;
            ++miContaPag;
            if (InterfacciaInCorso *inCorso = mgStampa->FormAvanzamento())
                inCorso->PaginaSet(miContaPag);
            mgStaMod->Testata(1);
            miRigaPari = 1;
            pbPaginaPiena = false;
        }
        mgStaMod->Riga(piCodice, altro, stop, terzo, pbPaginaPiena, psFormato);
        --miRigaPari;
    } while (!mgStampa->VistaFinita() && altro && !stop);
}
