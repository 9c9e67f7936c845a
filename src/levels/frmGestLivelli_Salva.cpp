// Saving the matrix: the line's level rows replaced by one row per cell with a quantity, in one
// transaction, and the panel's discounts copied to the public values the lines window reads back.
#include "common/FunVarie.h"
#include "common/Globali.h"
#include "common/MotivoCampi.h"
#include "common/frmMsgCom.h"
#include "levels/frmGestLivelli.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/Controlli.h"
#include "platform/finestre/EventiInAttesa.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"
#include "platform/finestre/SfondoControllo.h"
#include "pricing/QorendaUtil.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>

namespace {

bool Errore(long colore) { return ColoreBGR::Uguali(colore, glColErrore); }

const QString Inserimento = QStringLiteral(
    "INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2, RigLivOrig, UM, FatCon, Qta, ValUnitario, "
    "ValUnitarioScont, ValTotale, ScontoTot, FlagStato, ValLire, ValEuro, StatoRiga, PercIva) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

} // namespace

bool frmGestLivelli::SalvaDati()
{
    const bool salvatoPrima = mbSalvato;
    bool transazione = false;
    try {
        // The panel is the current cell's working copy.
        if (mbPannelloCella)
            MemorizzaPannello();
        CalcTotDocum();
        const bool bloccati = obDisabTermPrz && obDisabTermVisPrz;
        const QString nonValidi = QStringLiteral("ci sono dei dati non validi");
        // A field of the window, or a cell's quantity, left invalid: said first, as a refused
        // quantity counts for nothing in the total checked next.
        const int n1 = NumTotLiv(1, true), n2 = NumTotLiv(2, true);
        QWidget *campo = FunzGen::CampoColore(this, glColErrore);
        int cellaErrata = 0;
        for (int k = 1; k <= n1 * n2 && !campo && cellaErrata == 0; ++k)
            if (Errore(ColoreLiv(k)))
                cellaErrata = k;
        if (campo || cellaErrata) {
            // The field's reason, or the cell's, naming its levels.
            const QString motivoCella = cellaErrata ? PicLivelli->Motivo(cellaErrata) : QString();
            frmMsgCom::msgCom(campo                     ? MotivoCampi::DatiNonValidi(campo, nonValidi)
                              : !motivoCella.isEmpty() ? nonValidi + QStringLiteral("\r\n") + motivoCella
                                                       : nonValidi,
                              QStringLiteral("&Ok"));
            // The window comes forward again after its box, to give the field the focus.
            activateWindow();
            EventiInAttesa::Esegui(this);
            try {
                if (cellaErrata)
                    PicLivelli->VaiA(cellaErrata, true);
                else if (Controlli::HaNome(campo, QLatin1String("txtLiv")))
                    campo->setFocus(Qt::OtherFocusReason);
                else if (!bloccati)
                    campo->setFocus(Qt::OtherFocusReason);
            } catch (const std::exception &) {
            }
            return false;
        }
        if (FunVarie::ConfrontaValori(FunzGen::ANumero(Lab(270)->text()), 0, -8) == 0) {
            frmMsgCom::msgCom(QStringLiteral("Impossibile salvare senza inserire delle quantità"), QStringLiteral("&Ok"));
            return false;
        }
        for (int c1 = 1; c1 <= n1; ++c1)
            for (int c2 = 1; c2 <= n2; ++c2) {
                if (!Errore(mlColPrezzo(c1, c2)) && !Errore(mlColImporto(c1, c2)))
                    continue;
                // The cell named, with the rule its price or amount broke.
                const bool prezzo = Errore(mlColPrezzo(c1, c2));
                const QString regola = prezzo ? MotivoImporto(msPrezzo(c1, c2), QStringLiteral("Prezzo"))
                                              : MotivoImporto(msImporto(c1, c2), QStringLiteral("Importo"));
                frmMsgCom::msgCom(regola.isEmpty() ? nonValidi
                                                   : nonValidi + QStringLiteral("\r\n") + NomeCella(IndDaEle(c1, c2)) +
                                                         QStringLiteral(": ") + regola,
                                  QStringLiteral("&Ok"));
                activateWindow();
                PicLivelli->VaiA(IndDaEle(c1, c2), true);
                if (!bloccati) {
                    EventiInAttesa::Esegui(this);
                    if (Errore(mlColPrezzo(c1, c2)))
                        txt(60)->setFocus(Qt::OtherFocusReason);
                    txt(70)->setFocus(Qt::OtherFocusReason);
                    EventiInAttesa::Esegui(this);
                    ColoraLiv(IndDaEle(miRigaCor, miColCor), glColGotFocus);
                }
                return false;
            }
        // The rows replaced whole or not at all. Only a cell with a quantity above
        // zero gets its row.
        const QString utente = Utente();
        const qlonglong rigLiv = FunzGen::ALong(txt(10)->text());
        const bool orizzontale = Orizzontale();
        const QString sconto = txt(80)->text();
        const QString cambio = S("osCambio"), oper = S("osMonOper"), moneta = S("osMoneta");
        goDbase->IniziaTransazione(gsNomeDb);
        transazione = true;
        goDbase->EseguiLegata(gsNomeDb, QStringLiteral("DELETE FROM VenduliniLiv WHERE Utente = ? AND RigLiv = ?"),
                              {utente, rigLiv})
            ->finish();
        mbSalvato = false;
        for (int c1 = 1; c1 <= n1; ++c1)
            for (int c2 = 1; c2 <= n2; ++c2) {
                const double qta = QtaCella(IndDaEle(c1, c2));
                if (FunVarie::ConfrontaValori(qta, 0, -8) <= 0)
                    continue;
                const QString liv1 = (orizzontale ? labLivOriz(c1) : labLivVert(c2))->text();
                const QString liv2 = miNumLiv[miDimLiv2] == 0 ? QStringLiteral("~ç~")
                                                              : (orizzontale ? labLivVert(c2) : labLivOriz(c1))->text();
                const double importo = Importo(msImporto(c1, c2));
                double lire = 0, euro = 0;
                QorendaUtil::ConvMonete(importo, cambio, oper, moneta, &lire, &euro, nullptr, true, true, true,
                                        QVariant(), QVariant(), QVariant(), false, false, QStringLiteral("E"),
                                        QStringLiteral("E"), false);
                goDbase->EseguiLegata(gsNomeDb, Inserimento,
                                      {utente, rigLiv, liv1, liv2, qlonglong(mlRigLivOrig(c1, c2)), osUm, odFatCon, qta,
                                       Importo(msPrezzo(c1, c2)), UnitScont(c1, c2), importo, sconto,
                                       msFlagStato(c1, c2), lire, euro, msStatoRiga(c1, c2), odPercIva})
                    ->finish();
                mbSalvato = true;
            }
        goDbase->ConfermaTransazione(gsNomeDb);
        transazione = false;
        osDetScontoArt = txt(90)->text();
        osDetScontoClie = txt(120)->text();
        osDetScontoQta = txt(100)->text();
        osDetScontoTab = txt(110)->text();
        osDetScontoTot = txt(80)->text();
        return true;
    } catch (const std::exception &) {
        if (transazione) {
            try {
                goDbase->AnnullaTransazione(gsNomeDb);
            } catch (const std::exception &) {
            }
            // Nothing of this save was kept: the stored rows are those of the last one.
            mbSalvato = salvatoPrima;
        }
        frmMsgCom::MsgErrfrm();
        return false;
    }
}

bool frmGestLivelli::NoDatiMem()
{
    try {
        QSqlQuery *q = goDbase->EseguiLegata(gsNomeDb,
                                             QStringLiteral("SELECT COUNT(*) FROM VenduliniLiv WHERE Utente = ? AND RigLiv = ?"),
                                             {Utente(), qlonglong(FunzGen::ALong(txt(10)->text()))});
        const long quanti = q->next() ? long(q->value(0).toLongLong()) : 0;
        q->finish();
        return quanti <= 0;
    } catch (const std::exception &) {
        frmMsgCom::MsgErrfrm();
        return false;
    }
}

void frmGestLivelli::SommeMemorizzate(double &pdQta, double &pdImporto)
{
    QSqlQuery *q = goDbase->EseguiLegata(
        gsNomeDb,
        QStringLiteral("SELECT COALESCE(SUM(Qta), 0), COALESCE(SUM(ValTotale), 0) FROM VenduliniLiv "
                       "WHERE Utente = ? AND RigLiv = ?"),
        {Utente(), qlonglong(FunzGen::ALong(txt(10)->text()))});
    if (q->next()) {
        pdQta = q->value(0).toDouble();
        pdImporto = q->value(1).toDouble();
    }
    q->finish();
}
