// The level-rows window's part in the record cycle: the toolbar command entry, the hooks
// around each operation (totals row by row, the line's discount strings, a new row's values,
// the price propagation after a save) and the two command routines.
#include "common/Globali.h"
#include "common/frmMsgCom.h"
#include "levels/CalcoliLivelli.h"
#include "levels/Livelli.h"
#include "levels/frmVendulDeLiv.h"
#include "platform/finestre/Controlli.h"
#include "platform/errori/ErroreCorrente.h"
#include "platform/finestre/EventiInAttesa.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/RecDat.h"
#include "platform/finestre/SfondoControllo.h"
#include "pricing/QorendaUtil.h"
#include "pricing/UtilDocFattGest.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>

namespace {

bool Uguali(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

} // namespace

QVariant frmVendulDeLiv::ButtonComando(const QString &psKey)
{
    try {
        LinPag *lp = ogLinPag();
        // 1.
        QWidget *attivo = nullptr;
        try {
            attivo = focusWidget();
            msCtrlAttivo = attivo ? attivo->objectName() : QString();
        } catch (...) {
            msCtrlAttivo.clear();
        }
        // 2. The active field's check runs now; its own leave that follows does nothing.
        miCampoValidato = -1;
        if (Uguali(msCtrlAttivo, "txt")) {
            if (const auto i = Controlli::Indice(attivo)) {
                txt_LostFocus(*i);
                miCampoValidato = *i;
            }
        }
        // 3.
        const bool salvaNuova = Uguali(psKey.trimmed(), "Salva") && lp->Stato() == 2;
        if (salvaNuova)
            mbSalvaInIns = true;
        // 4.
        const QString r = lp->EseguiComando(psKey.trimmed());
        // A new row is typed from its first level, whether "Nuovo" came by key, by click or
        // after a save; the creation's rows are nobody's typing.
        if (r.isEmpty() && Uguali(psKey.trimmed(), "Nuovo") && lp->Stato() == 2 && !mbCreaRighe &&
            txt(30)->isEnabled() && txt(30)->isVisibleTo(this))
            txt(30)->setFocus(Qt::OtherFocusReason);
        if (salvaNuova) {
            // A new row that was not saved opens no other one, and the keyboard stays in the
            // field the refusal names.
            if (!r.isEmpty()) {
                mbSalvaInIns = false;
            } else {
                try {
                    dbgRiga->setFocus(Qt::OtherFocusReason);
                } catch (...) {
                }
            }
        }
        // 5.
        if (!mbChiusura && timLinPag)
            timLinPag->start();
        return r;
    } catch (...) {
        const QString testo = ErroreCorrente::TestoStandard(QVariant(), QVariant(), QString(), QString());
        frmMsgCom::MsgErrfrm();
        return testo;
    }
}

int frmVendulDeLiv::PersLPaPri(int piOper, QVariant &pvRit, QVariantList &)
{
    LinPag *lp = ogLinPag();
    RecDat *rd = lp->GestRs();
    const QString h = lp->NomeRs();
    auto memorizzato = [rd, &h](const char *colonna) { return rd->LeggiCampo(h, QString::fromLatin1(colonna)); };
    switch (piOper) {
    case LinPag::OpVerModifiche:
        if (!mbNoPropagazione) {
            pvRit = QString();
            return 1;
        }
        return 0;
    case LinPag::OpNuovo:
        for (int n : {30, 40, 130, 140})
            Lab(n)->clear();
        Label1(140)->hide();
        Label1(150)->hide();
        return 0;
    case LinPag::OpScrittura: {
        const int stato = lp->Stato();
        if (stato == 1) {
            mbPrezzoVariato = FunzGen::ANumero(memorizzato("ValUnitario")) != FunzGen::ANumero(txt(60)->text());
            mbScontoVariato = memorizzato("ScontoTot").toString() != txt(80)->text();
            mdQtaPrima = FunzGen::ANumero(memorizzato("Qta"));
            mdTotPrima = FunzGen::ANumero(memorizzato("ValTotale"));
        } else {
            mbPrezzoVariato = true;
            mbScontoVariato = txt(80)->text().compare(osDetScontoTot, Qt::CaseInsensitive) != 0;
            mdQtaPrima = mdTotPrima = 0;
        }
        // A pair the line holds already would fail at the write: refused before it, the row
        // kept as typed.
        const QString l1 = txt(30)->text().trimmed(), l2 = txt(40)->text().trimmed();
        if (mpCoppieInCreazione && stato == 2) {
            // The creation's new rows: checked against the pairs read once, each one accepted
            // joining them.
            if (mpCoppieInCreazione->contains(ChiaveCoppia(l1, l2))) {
                pvRit = QStringLiteral("Combinazione di livelli già presente nella riga");
                return 1;
            }
            mpCoppieInCreazione->insert(ChiaveCoppia(l1, l2));
            return 0;
        }
        const long corrente = stato == 1 ? rd->Posizione(h) : -1;
        for (long i = 0; i < rd->NumRec(h); ++i) {
            if (i == corrente)
                continue;
            if (rd->LeggiCampoIn(h, i, QStringLiteral("Livello1")).toString().trimmed().compare(l1, Qt::CaseInsensitive) == 0 &&
                rd->LeggiCampoIn(h, i, QStringLiteral("Livello2")).toString().trimmed().compare(l2, Qt::CaseInsensitive) == 0) {
                pvRit = QStringLiteral("Combinazione di livelli già presente nella riga");
                return 1;
            }
        }
        return 0;
    }
    case LinPag::OpCancRiga:
        Lab(270)->setText(CalcoliLivelli::Formato(
            FunzGen::ANumero(Lab(270)->text()) - FunzGen::ANumero(memorizzato("Qta")), giNumDecQta));
        Lab(280)->setText(CalcoliLivelli::Formato(
            FunzGen::ANumero(Lab(280)->text()) - FunzGen::ANumero(memorizzato("ValTotale")), MainI("oiNumDecMon")));
        return 0;
    default:
        return 0;
    }
}

int frmVendulDeLiv::PersLPaDop(int piOper, QVariant &pvRit, QVariantList &)
{
    LinPag *lp = ogLinPag();
    switch (piOper) {
    case LinPag::OpChiaveNormale:
        SfondoControllo::Imposta(txt(30), glColNormale);
        SfondoControllo::Imposta(txt(40), glColNormale);
        MostraScontiDet();
        osModScontoQta = QStringLiteral("N");
        break;
    case LinPag::OpNuovo:
        if (FunzGen::ANumero(gsQtaDef) > 0) {
            const int validato = miCampoValidato;
            miCampoValidato = -1;
            msValPrima[50].clear();
            txt_LostFocus(50);
            msValPrima[50] = txt(50)->text();
            miCampoValidato = validato;
        }
        break;
    case LinPag::OpSalva:
        if (pvRit.toString().isEmpty() && (mbPrezzoVariato || mbScontoVariato)) {
            mdPrezzoAgg = FunzGen::ANumero(txt(60)->text());
            mbPrezzoNotato = true;
            msLivello1Agg = txt(30)->text();
            miStatoTimer = 2;
            timLinPag->start();
        }
        osDetScontoClie = txt(120)->text();
        osDetScontoTab = txt(110)->text();
        osDetScontoArt = txt(90)->text();
        osDetScontoQta = txt(100)->text();
        osDetScontoTot = txt(80)->text();
        if (CampoLinPag *c = lp->Campi(QStringLiteral("ScontoTot")))
            c->osAzzCampo = osDetScontoTot;
        break;
    case LinPag::OpScrittura:
        Lab(280)->setText(CalcoliLivelli::Formato(FunzGen::ANumero(Lab(280)->text()) - mdTotPrima +
                                                      FunzGen::ANumero(txt(70)->text()),
                                                  MainI("oiNumDecMon")));
        Lab(270)->setText(CalcoliLivelli::Formato(
            FunzGen::ANumero(Lab(270)->text()) - mdQtaPrima + FunzGen::ANumero(txt(50)->text()), giNumDecQta));
        break;
    case LinPag::OpMostrata: {
        // A row the creation saved gives way at once to a new one: its codes and stock are
        // shown by the creation, for the row standing at its end.
        const bool diPassaggio = mpCoppieInCreazione != nullptr;
        // 1.
        if (!diPassaggio)
            DecodificaLivelli();
        // The equivalent percentage beside the total discount is the row's: the amounts worked
        // out next, and the propagation, apply it.
        MostraScontoTot(false);
        // 2.
        if (!diPassaggio)
            MostraDispGiac();
        // 3.
        if (mbDopoCanc) {
            mbDopoCanc = false;
            if (!Uguali(osPromozione, "S")) {
                double rid = 0;
                const bool trovato = UtilDocFattGest::CercaScontoQta(
                    UtilDocFattGest::ChiaviSconto::DellaFinestra(ofrmMain, txt(20)->text()), QtaTot(),
                    txt(710)->text(), odQtaPrezzo, osModScontoQta, osDetScontoQta, txt(100)->text(), rid);
                if (trovato)
                    ElaboraSconti(false, true);
                EventiInAttesa::Esegui(this);
                AggPrezziAltri();
            }
        }
        mbDopoCanc = false;
        break;
    }
    case LinPag::OpCancella:
        mbDopoCanc = true;
        break;
    default:
        break;
    }
    return 0;
}

void frmVendulDeLiv::DecodificaLivelli()
{
    // Only decoded: a row shown opens no search.
    const bool secondo = !FunzGen::Vuoto(MainS("osLivGruppo2"));
    for (int n : secondo ? QList<int>{30, 40} : QList<int>{30})
        QorendaUtil::Decodifica(QStringLiteral("Livello"), txt(n), Lab(n),
                                QVariantList{QVariant::fromValue<QObject *>(txt(20)), n / 10 - 2}, 1);
}

QString frmVendulDeLiv::ChiaveCoppia(const QString &psLiv1, const QString &psLiv2)
{
    return psLiv1.toCaseFolded() + QChar(0x1F) + psLiv2.toCaseFolded();
}

QVariant frmVendulDeLiv::ovField(int piColIndex, const QString &psProprieta)
{
    return LinPag::ProprietaCampo(mLinPag, dbgRiga, piColIndex, psProprieta, gsTabLiv);
}

void frmVendulDeLiv::ImpostaOvfrmBookmark(const QVariant &segnalibro)
{
    mvBookmark = segnalibro;
    if (QAction *a = Controlli::Azione(tolLinPag, QLatin1String("VaiA")))
        a->setEnabled(!segnalibro.toString().isEmpty());
}

void frmVendulDeLiv::DatRefresh()
{
    ogLinPag()->Rinfresca(true, QStringLiteral("M"), 0, QStringLiteral("dd/mm/yyyy"));
    PersColonne();
    CalcTotDocum();
}

void frmVendulDeLiv::ChiudiFrm() { close(); }

void frmVendulDeLiv::MenuFrm()
{
    if (ofrmMain)
        QMetaObject::invokeMethod(ofrmMain, "MenuFrm", Qt::DirectConnection);
}

void frmVendulDeLiv::AnnullaIns()
{
    const QString l2 = txt(40)->text();
    if (!FunzGen::Vuoto(txt(30)->text()) || !(FunzGen::Vuoto(l2) || l2 == Livelli::Marcatore()))
        return;
    LinPag *lp = ogLinPag();
    const QString prima = lp->LeggiOpzione(QStringLiteral("MsgAnn"), 12);
    lp->ScriviOpzione(QStringLiteral("MsgAnn"), 12, QStringLiteral("N"));
    // The question's option comes back whatever the command does.
    struct Ripristino {
        LinPag *lp;
        QString valore;
        ~Ripristino() { lp->ScriviOpzione(QStringLiteral("MsgAnn"), 12, valore); }
    } ripristino{lp, prima};
    ButtonComando(QStringLiteral("Annulla"));
}

int frmVendulDeLiv::ButtonNuovo()
{
    QWidget *attivo = focusWidget();
    if (attivo && Uguali(attivo->objectName(), "txt"))
        if (const auto i = Controlli::Indice(attivo))
            txt_GotFocus(*i);
    ButtonComando(QStringLiteral("Nuovo"));
    return 0;
}
