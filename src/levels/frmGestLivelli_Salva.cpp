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
        // Every field of the window, cell quantity, price and amount left invalid is named in one
        // box, each with its reason; the keyboard goes to the first of them (a field or a cell's
        // quantity before a cell's price or amount).
        const int n1 = NumTotLiv(1, true), n2 = NumTotLiv(2, true);
        QStringList motivi;
        auto di = [&motivi](const QString &motivo) {
            if (!motivo.isEmpty() && !motivi.contains(motivo))
                motivi << motivo;
        };
        QWidget *campo = nullptr;
        {
            QList<const QWidget *> visti;
            // The cell editor stands for the cell it shows: its reason is the cell's, said below.
            if (PicLivelli && PicLivelli->Casella())
                visti << PicLivelli->Casella();
            while (QWidget *c = FunzGen::CampoColore(this, glColErrore, visti)) {
                visti << c;
                if (!campo)
                    campo = c;
                di(SfondoControllo::Motivo(c));
            }
        }
        int cellaErrata = 0;
        for (int k = 1; k <= n1 * n2; ++k)
            if (Errore(ColoreLiv(k))) {
                if (cellaErrata == 0)
                    cellaErrata = k;
                di(PicLivelli->Motivo(k));
            }
        int c1Errata = 0, c2Errata = 0;
        for (int c1 = 1; c1 <= n1; ++c1)
            for (int c2 = 1; c2 <= n2; ++c2) {
                if (!Errore(mlColPrezzo(c1, c2)) && !Errore(mlColImporto(c1, c2)))
                    continue;
                if (c1Errata == 0) {
                    c1Errata = c1;
                    c2Errata = c2;
                }
                // The cell named, with the rule its price or amount broke.
                for (const bool prezzo : {true, false}) {
                    if (!Errore(prezzo ? mlColPrezzo(c1, c2) : mlColImporto(c1, c2)))
                        continue;
                    const QString regola = prezzo ? MotivoImporto(msPrezzo(c1, c2), QStringLiteral("Prezzo"))
                                                  : MotivoImporto(msImporto(c1, c2), QStringLiteral("Importo"));
                    if (!regola.isEmpty())
                        di(NomeCella(IndDaEle(c1, c2)) + QStringLiteral(": ") + regola);
                }
            }
        if (campo || cellaErrata || c1Errata) {
            frmMsgCom::msgCom(motivi.isEmpty() ? nonValidi : nonValidi + QStringLiteral("\r\n") + motivi.join(QStringLiteral("\r\n")),
                              QStringLiteral("&Ok"));
            // The window comes forward again after its box, to give the field the focus.
            activateWindow();
            EventiInAttesa::Esegui(this);
            try {
                if (campo && !bloccati) {
                    campo->setFocus(Qt::OtherFocusReason);
                } else if (cellaErrata) {
                    PicLivelli->VaiA(cellaErrata, true);
                } else if (c1Errata) {
                    PicLivelli->VaiA(IndDaEle(c1Errata, c2Errata), true);
                    if (!bloccati) {
                        EventiInAttesa::Esegui(this);
                        if (Errore(mlColPrezzo(c1Errata, c2Errata)))
                            txt(60)->setFocus(Qt::OtherFocusReason);
                        txt(70)->setFocus(Qt::OtherFocusReason);
                        EventiInAttesa::Esegui(this);
                        ColoraLiv(IndDaEle(miRigaCor, miColCor), glColGotFocus);
                    }
                }
            } catch (const std::exception &) {
            }
            return false;
        }
        if (FunVarie::ConfrontaValori(FunzGen::ANumero(Lab(270)->text()), 0, -8) == 0) {
            frmMsgCom::msgCom(QStringLiteral("Impossibile salvare senza inserire delle quantità"), QStringLiteral("&Ok"));
            return false;
        }
        // The rows replaced whole or not at all. Only a cell with a quantity of the line's sign
        // (above zero on a sale, below on a return) gets its row.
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
                if (FunVarie::ConfrontaValori(qta * miSegnoRiga, 0, -8) <= 0)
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
