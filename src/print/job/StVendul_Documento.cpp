// One copy of the receipt document: the header, the body lines each receipt line gives (notes,
// long description, one line per level row, or one line in the line's own format), the gift
// lines, the end-of-body lines and the footer, with the change of page when a page is full.
#include "print/job/StVendul.h"

#include "platform/dati/RecDat.h"
#include "platform/errori/ErroreRT.h"
#include "platform/finestre/EventiInAttesa.h"
#include "platform/stampa/InterfacciaInCorso.h"
#include "platform/stampa/StaModuli.h"
#include "platform/stampa/Stampa.h"
#include "platform/testo/FunzGen.h"
#include "vat/scCalcPiedeFat.h"


namespace {

// A or S, in either case, prints the note; any other value, an empty one included, leaves it out.
bool NotaDaStampare(const QString &flag)
{
    return flag.compare(u"A", Qt::CaseInsensitive) == 0 || flag.compare(u"S", Qt::CaseInsensitive) == 0;
}

// The running page number on the printing-in-progress window, when there is one.
void MostraPagina(Stampa &stampa, int pagina)
{
    if (InterfacciaInCorso *f = stampa.FormAvanzamento())
        f->PaginaSet(pagina);
}

} // namespace

// Prints one copy from the record the cursor stands on, so AvviaStampa moves to the first record
// before each call. pbFine turns true only on the last line: an exception on the way leaves it
// false, and AvviaStampa starts no further copy.
void StVendul::StampaDoc(bool &pbFine)
{
    msRoutine = QStringLiteral("StampaDoc");
    pbFine = false;
    ElabCampiTesta();
    bool piena = false;
    MostraPagina(*mgStampa, miContaPag);
    mgStaMod->Testata(0);
    miRigaPari = 1;
    // piena is shared by all the body lines of the copy: a line that fills the page leaves it
    // true, and the page changes only when another line follows.
    const auto riga = [&](int codice, const QString &formato = QString()) { StampaDettaglio(codice, piena, formato); };
    const auto colonna = [&](const char *nome) {
        return mgRecDat->LeggiCampo(msRsDett, msTabDett + u'.' + QLatin1String(nome)).toString();
    };
    while (!mgRecDat->Fine(msRsDett) && !mgStampa->VistaFinita()) {
        // Read before the level loop below moves the cursor.
        const QString tipo = colonna("TipoRiga").toUpper();
        const QString desLunga = colonna("DoveStampoDesLung");
        const QString formato = colonna("FormatoRiga");
        if (tipo == u"A" || tipo == u"M") {
            if (tipo == u"A")
                CtrlRigaDett();
            if (!formato.isEmpty()) {
                miTipoCorpo = 1;
                riga(20, formato);
            } else {
                if (NotaDaStampare(colonna("NotaSopraStamp"))) {
                    miTipoCorpo = 0;
                    riga(23);
                }
                if (desLunga == u"1") {
                    miTipoCorpo = 3;
                    riga(22);
                }
                // Consecutive records with the same RigDet are the level rows of one receipt line,
                // so this relies on the order of the lines query.
                mlRigDet = FunzGen::ALong(colonna("RigDet"));
                for (;;) {
                    miTipoCorpo = 1;
                    riga(20);
                    mgRecDat->Successivo(msRsDett);
                    if (mgRecDat->Fine(msRsDett)) {
                        // Back from the end to the last record, since the lower note is still read
                        // from it; the Successivo at the foot of the outer loop then reaches the
                        // end again.
                        mgRecDat->Ultimo(msRsDett);
                        break;
                    }
                    if (FunzGen::ALong(colonna("RigDet")) != mlRigDet) {
                        // The record just read belongs to the next line. With RigDet 1, 1, 2 the
                        // third record ends the group, the cursor returns to the second, and the
                        // outer Successivo moves to the third again without skipping it.
                        mgRecDat->Precedente(msRsDett);
                        break;
                    }
                    if (mgStampa->VistaFinita())
                        break;
                }
                if (desLunga == u"2") {
                    miTipoCorpo = 3;
                    riga(22);
                }
                if (NotaDaStampare(colonna("NotaSottoStamp"))) {
                    miTipoCorpo = 2;
                    riga(23);
                }
            }
        } else if (tipo == u"D") {
            if (!formato.isEmpty()) {
                miTipoCorpo = 0;
                riga(20, formato);
            } else {
                if (NotaDaStampare(colonna("NotaSopraStamp"))) {
                    miTipoCorpo = 0;
                    riga(21);
                }
                if (NotaDaStampare(colonna("NotaSottoStamp"))) {
                    miTipoCorpo = 2;
                    riga(21);
                }
            }
        }
        // Lets a stop request from the window come in before the loop tests VistaFinita.
        EventiInAttesa::Passo();
        mgRecDat->Successivo(msRsDett);
    }

    if (mgCalcPiedeFat->odTotOmaggi > 0) {
        // Set before riga, because StampaDettaglio prepares the body values before it passes the
        // line to the engine.
        miTipoCorpo = 10;
        riga(39);
        miTipoCorpo = 11;
        if (mgCalcPiedeFat->obOmaSIvaPres) {
            msDesFineCorpo = QStringLiteral("** = Merce omaggio con addebito di IVA");
            riga(27);
        }
        if (mgCalcPiedeFat->obOmaTotPres) {
            msDesFineCorpo = QStringLiteral("* = Merce omaggio");
            riga(27);
        }
    }
    if (mbFineCorpo) {
        for (const QVariant &codice : mvSotAgg.toList()) {
            miTipoCorpo = 99;
            // A code that is not a number raises error 13 after the codes before it have printed;
            // AvviaStampa catches it and adds it to the error list.
            if (!FunzGen::ENumero(codice))
                throw ErroreRT(13, QStringLiteral("Tipo non corrispondente"));
            riga(FunzGen::AIntero(codice));
        }
    }
    miTipoCorpo = 99;
    mgStaMod->Piede(10, true);
    mgStaMod->FineDoc();
    pbFine = true;
}

// The values are prepared once, then the engine is called again for as long as it reports more to
// print through altro and does not set stop.
void StVendul::StampaDettaglio(int piCodice, bool &pbPaginaPiena, const QString &psFormato)
{
    msRoutine = QStringLiteral("StampaDettaglio");
    ElabCampiCorpo();
    bool altro = false, stop = false, terzo = false;
    do {
        // True from the previous body line or from the previous pass of this loop, so a long line
        // can continue on a new page.
        if (pbPaginaPiena) {
            mgStaMod->Piede(11, false);
            mgStaMod->NuovaPagina();
            // miNumPag restarts at 1 with each copy while miContaPag runs on: with two copies of
            // two pages, the second copy begins at 1 and 3.
            ++miNumPag;
            ++miContaPag;
            MostraPagina(*mgStampa, miContaPag);
            mgStaMod->Testata(1);
            miRigaPari = 1;
            pbPaginaPiena = false;
        }
        mgStaMod->Riga(piCodice, altro, stop, terzo, pbPaginaPiena, psFormato);
        --miRigaPari;
    } while (!mgStampa->VistaFinita() && altro && !stop);
}
