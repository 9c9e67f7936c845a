// The lines window's electrical-waste fee lines ("RAEE"): an article whose master row names a
// fee article is followed by a line selling that fee article in the article line's quantity,
// at the base list's price and without discounts. The article line points at its fee line
// through RigLivRAEE, which holds the fee line's RigLiv.
//
// Ids (RigLiv) come back after a deletion once the rows are read again, so a link is never
// trusted alone: a fee line is matched by its id and its fee article, a link is written only
// once its fee line exists, and a link whose line is gone is cleared.
#include "common/Globali.h"
#include "common/frmMsgCom.h"
#include "platform/errori/ErroreCorrente.h"
#include "platform/errori/ErroreRT.h"
#include "platform/finestre/EventiInAttesa.h"
#include "platform/testo/Decimale.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/RecDat.h"
#include "pricing/QorendaUtil.h"
#include "pricing/UtilDocFattGest.h"
#include "receipt/lines/frmVendulDett.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <algorithm>

namespace {

bool Uguali(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
bool Vuoto(const QString &t) { return FunzGen::Vuoto(t, FunzGen::TvTesto, 1, false); }
QString Testo(const QString &v) { return FunzGen::LetteraleSql(v, FunzGen::TvTesto); }
QString Id(long v) { return FunzGen::LetteraleSql(qlonglong(v), FunzGen::TvLong); }

// A column of the row at that position among the rows the window holds.
QVariant Colonna(LinPag *lp, long posizione, const char *colonna)
{
    return lp->GestRs()->LeggiCampoIn(lp->NomeRs(), posizione, gsTabDett + u'.' + QString::fromLatin1(colonna));
}

// The position of the line with id plRigLiv among the rows the window holds; -1 when none.
long PosizioneDi(LinPag *lp, long plRigLiv)
{
    const long n = lp->GestRs()->NumRec(lp->NomeRs());
    for (long i = 0; plRigLiv > 0 && i < n; ++i)
        if (FunzGen::ALong(Colonna(lp, i, "RigLiv"), true) == plRigLiv)
            return i;
    return -1;
}

} // namespace

// --- the save of a line -------------------------------------------------------------------------

// Right before the row is written: only decides. What it decides touches other rows, and a
// write that then fails must leave them as they were, so it runs once the row is written.
void frmVendulDett::RAEEPrimaDiScrivere()
{
    miAzioneRAEE = AzioneRAEE::Nessuna;
    if (mbSalvaDaLivelli && mbCreaRAEE) {
        // Back from the level editor with the fee line still to make: its quantity is the
        // total of the level rows.
        mdQtaRAEE = FunzGen::ANumero(txt(30)->text(), true);
        return;
    }
    mdQtaRAEE = 0;
    mlRigLivRAEE = 0;
    mbCreaRAEE = false;
    msArtRAEECrea.clear();
    const int stato = ogLinPag()->Stato();
    if (stato == 2 && !Vuoto(msArtRAEE))
        miAzioneRAEE = AzioneRAEE::Crea;
    else if (stato == 1 && !Uguali(msArtRAEE, msArtRAEEPrec))
        miAzioneRAEE = AzioneRAEE::Cambia;
    else if (stato == 1 && !Vuoto(msArtRAEE))
        miAzioneRAEE = AzioneRAEE::Aggiorna;
}

// Once the row is written.
void frmVendulDett::RAEEDopoScritto()
{
    const AzioneRAEE azione = miAzioneRAEE;
    miAzioneRAEE = AzioneRAEE::Nessuna;
    switch (azione) {
    case AzioneRAEE::Crea:
        // The fee line is the next new line; the link is written once it is saved.
        mbCreaRAEE = true;
        mdQtaRAEE = FunzGen::ANumero(txt(30)->text(), true);
        mlRigLivRAEE = -1;
        mlRigLivArtRAEE = FunzGen::ALong(Lab(15)->text(), true);
        msArtRAEECrea = msArtRAEE;
        break;
    case AzioneRAEE::Cambia:
        if (!Vuoto(msArtRAEEPrec)) {
            CancRigaRAEE(msArtRAEEPrec);
            mbRAEEModif = true;
        }
        if (!Vuoto(msArtRAEE))
            miFaseRAEE = 1;
        break;
    case AzioneRAEE::Aggiorna:
        AggRigaRAEE();
        break;
    case AzioneRAEE::Nessuna:
        break;
    }
}

// At the end of a save that went through.
void frmVendulDett::RAEEDopoSalva()
{
    if (miFaseRAEE >= 2 || mbSalvaRAEE)
        mlRigLivRAEE = FunzGen::ALong(Lab(15)->text(), true);
    if (!mbRAEEModif)
        return;
    // A fee line was changed or deleted: the rows read again, numbered again, the saved line
    // shown again (found by its id) and the totals recounted; each step runs whatever the
    // others did.
    mbRAEEModif = false;
    LinPag *lp = ogLinPag();
    const long id = FunzGen::ALong(Lab(15)->text(), true);
    try {
        AggVisRighe(-1, id);
    } catch (...) {
    }
    try {
        RenumRighe(lp->GestRs(), lp->NomeRs(), msCampo[10], 1);
    } catch (...) {
    }
    miSpostaInCorso = 0;
    try {
        AggVisRighe(-1, id);
    } catch (...) {
    }
    try {
        CalcTotDocum();
    } catch (...) {
    }
}

long frmVendulDett::PosizioneRiga(long plRigLiv) { return PosizioneDi(ogLinPag(), plRigLiv); }

// --- where a new line goes ----------------------------------------------------------------------

int frmVendulDett::NumeroFuoriDaRAEE(int piNumero)
{
    try {
        LinPag *lp = ogLinPag();
        RecDat *rd = lp ? lp->GestRs() : nullptr;
        if (piNumero < 2 || !rd || !rd->Aperto(lp->NomeRs()) || piNumero > rd->NumRec(lp->NomeRs()))
            return piNumero;
        // Lines are numbered 1 … n in their order: line k is at position k - 1.
        const long riga = FunzGen::ALong(Colonna(lp, piNumero - 1, "RigLiv"), true);
        const long legame = FunzGen::ALong(Colonna(lp, piNumero - 2, "RigLivRAEE"), true);
        if (riga > 0 && legame == riga)
            return piNumero - 1;
    } catch (...) {
        // Rows that cannot be read leave the number as it is.
    }
    return piNumero;
}

// --- making the fee line ------------------------------------------------------------------------

namespace {

// The article line with id plArticolo points at the fee line with id plRAEE. Written through
// the rows the window holds, so that they show it without being read again (reading them
// again would drop the new line being entered); a line not among them is written directly.
void Collega(LinPag *lp, const QString &utente, long plArticolo, long plRAEE)
{
    if (plArticolo <= 0 || plRAEE <= 0)
        return;
    const long pos = PosizioneDi(lp, plArticolo);
    if (pos >= 0) {
        RecDat *rd = lp->GestRs();
        const QString h = lp->NomeRs();
        const long prima = rd->Posizione(h);
        rd->VaiA(h, pos);
        rd->Modifica(h);
        rd->ScriviCampo(h, QStringLiteral("RigLivRAEE"), qlonglong(plRAEE));
        rd->Registra(h);
        if (prima >= 0 && prima < rd->NumRec(h))
            rd->VaiA(h, prima);
        return;
    }
    goDbase->EseguiSql(gsNomeDb, QStringLiteral("UPDATE ") + gsTabDett + QStringLiteral(" SET RigLivRAEE = ") +
                                     Id(plRAEE) + QStringLiteral(" WHERE Utente = ") + Testo(utente) +
                                     QStringLiteral(" AND RigLiv = ") + Id(plArticolo));
}

} // namespace

QString frmVendulDett::CreaRigArtRAEE()
{
    const short tipoRic = giTipoRic;
    const bool traRighe = miFaseRAEE == 2;
    LinPag *lp = ogLinPag();
    if (!mbCreaRAEE) {
        // "Annulla" came before this deferred action: nothing is pending any more.
        msArtRAEECrea.clear();
        miStatoTimer = mbLetturaFile ? 5 : 0;
        return {};
    }
    QString esito;
    try {
        giTipoRic = 0;
        // The fee line fills the new line the save opened; a line shown instead (the level
        // editor's way back) is never overwritten.
        if (lp->Stato() != 2)
            lp->EseguiComando(QStringLiteral("Nuovo"));
        if (lp->Stato() != 2) {
            mbCreaRAEE = false;
            msArtRAEECrea.clear();
            giTipoRic = tipoRic;
            miStatoTimer = mbLetturaFile ? 5 : 0;
            return QStringLiteral("Riga articolo RAEE non aggiornata");
        }
        // While lines are being inserted, the fee line takes the place right after its article
        // line, wherever the insertion would put the next line.
        if (miRigaIns > 0) {
            const long pos = PosizioneDi(lp, mlRigLivArtRAEE);
            if (pos >= 0)
                miRigaIns = FunzGen::AIntero(Colonna(lp, pos, "RigDet"), true) + 1;
        }
        txt(20)->setFocus();
        EventiInAttesa::Esegui(this);
        txt(20)->setText(msArtRAEECrea);
        msArtRAEECrea.clear();
        txt_LostFocus(20);
        try {
            msValPrec[30].clear();
            txt(30)->setFocus();
        } catch (...) {
        }
        txt(30)->setText(TestoNumero(mdQtaRAEE));
        txt_LostFocus(30);
        // No discount on a fee line, the payment discount neither: the unticked box writes
        // "N", as an empty flag would be stored as the table's default "S".
        che75->setChecked(false);
        txt(75)->setText(QStringLiteral("N"));
        txt(80)->clear();
        Lab(80)->clear();
        for (int n : {100, 110, 120, 90})
            txt(n)->clear();
        const QVariant trovato = UtilDocFattGest::CercaPrezzoArt(
            QStringLiteral("L"), osIntTipo, txt(630)->text(), static_cast<short>(miAnnoMag), txt(20)->text(),
            osListBase, osListBaseIvato, osPrzIvato, osDataRif, osMoneta, static_cast<short>(oiNumDecMonGes),
            FunzGen::ANumero(txt(150)->text(), true), txt(140)->text(), odPercIva, osArtLisSconto, osArtLisModSconto);
        double prezzo = FunzGen::ANumero(trovato, true);
        // The lists hold a price in Lire and one in Euro: a receipt in either currency finds its
        // own, which is never converted again; only a price found for another currency, the
        // Euro one, is converted at the receipt's rate.
        const bool nellaMonetaDelDocumento = Uguali(osMoneta.trimmed(), gsCodLira.trimmed()) ||
                                             Uguali(osMoneta.trimmed(), gsCodEuro.trimmed());
        if (!Uguali(gsMoneta, osMoneta) && !nellaMonetaDelDocumento)
            prezzo = QorendaUtil::ConvMonete(prezzo, osCambio, osMonOper, osMoneta, nullptr, nullptr, nullptr, false,
                                             false, true, QVariant(), QVariant(), oiNumDecMonGes, false, false,
                                             QStringLiteral("M"), QStringLiteral("E"), false);
        try {
            txt(60)->clear();
            txt(60)->setFocus();
        } catch (...) {
        }
        msValPrec[60].clear();
        txt(60)->setText(FunzGen::FormatoNumero(prezzo, oiNumDecMonGes, QVariant(), false, QStringLiteral("#,###"),
                                                QVariant(), QString(), QStringLiteral("^")));
        txt_LostFocus(60);
        // The line's amounts follow the unit price, whatever the field's leave handling did.
        CalcPrezzo(1);
        giTipoRic = tipoRic;
        if (miFaseRAEE == 2)
            miFaseRAEE = 3;
        miSpostaInCorso = 1;
        mbSalvaRAEE = true;
        esito = ButtonComando(QStringLiteral("Salva")).toString();
        mbSalvaRAEE = false;
        miSpostaInCorso = 0;
        // The next record of a reading waits until this fee line is whole: the events let run
        // below must not read it in the middle of this action.
        const bool prossimoRecord = timLinPag->isActive() && miStatoTimer == 5;
        if (prossimoRecord)
            timLinPag->stop();
        // A fee line at the end: its article line is linked now that it exists (a fee line
        // between lines is linked by DopoInsVarRigaRAEE).
        if (esito.isEmpty() && !traRighe && mlRigLivRAEE > 0) {
            Collega(lp, Utente(), mlRigLivArtRAEE, mlRigLivRAEE);
            // The reading's record ends with its fee line: the next record follows it.
            if (mbLetturaFile && mlRigLivArtRAEE == mlRigLivLettura)
                mlRigLivLettura = mlRigLivRAEE;
            mlRigLivArtRAEE = 0;
        }
        EventiInAttesa::Esegui(this);
        if (prossimoRecord && mbLetturaFile && miStatoTimer == 5)
            timLinPag->start();
    } catch (...) {
        giTipoRic = tipoRic;
        mbSalvaRAEE = false;
        miSpostaInCorso = 0;
        esito = ErroreCorrente::TestoStandard(QVariant(), QVariant(), QString(), QString());
        // Within a reader file's record the record is named with it instead: no box waits with
        // its transaction open.
        if (mbRecordInTransazione)
            qWarning().noquote() << esito;
        else
            frmMsgCom::MsgErrfrm();
        if (esito.isEmpty())
            esito = QStringLiteral("Riga articolo RAEE non aggiornata");
    }
    // Another action scheduled meanwhile (a level editor) keeps its turn.
    if (!timLinPag->isActive() || miStatoTimer == 9)
        miStatoTimer = mbLetturaFile ? 5 : 0;
    return esito;
}

void frmVendulDett::InsVarRigaRAEE()
{
    try {
        LinPag *lp = ogLinPag();
        miFaseRAEE = 2;
        mbCreaRAEE = true;
        mlRigDetArtRAEE = FunzGen::ALong(txt(10)->text(), true);
        mlRigLivArtRAEE = FunzGen::ALong(Lab(15)->text(), true);
        mdQtaRAEE = FunzGen::ANumero(txt(30)->text(), true);
        mlRigLivRAEE = -1;
        msArtRAEECrea = msArtRAEE;
        RecDat *rd = lp->GestRs();
        const QString h = lp->NomeRs();
        if (rd->NumRec(h) == rd->Posizione(h) + 1) {
            QApplication::processEvents();
            ButtonComando(QStringLiteral("Nuovo"));
        } else {
            // The next line shown, so that the new line is inserted before it.
            rd->Successivo(h);
            lp->Annulla();
            QApplication::processEvents();
            ButtonComando(QStringLiteral("Inserisci"));
        }
    } catch (...) {
        frmMsgCom::MsgErrfrm();
    }
}

void frmVendulDett::DopoInsVarRigaRAEE()
{
    LinPag *lp = ogLinPag();
    try {
        miFaseRAEE = 0;
        mbCreaRAEE = false;
        Collega(lp, Utente(), mlRigLivArtRAEE, mlRigLivRAEE);
    } catch (...) {
        frmMsgCom::MsgErrfrm();
        return;
    }
    QString msgAnn;
    try {
        msgAnn = lp->LeggiOpzione(QStringLiteral("MsgAnn"));
        lp->ScriviOpzione(QStringLiteral("MsgAnn"), 12, QStringLiteral("N"));
    } catch (...) {
        frmMsgCom::MsgErrfrm();
        return;
    }
    // From here on errors are ignored: the new line the save opened goes without a question
    // and the cursor goes back to the article line.
    try {
        ButtonComando(QStringLiteral("Annulla"));
    } catch (...) {
    }
    try {
        lp->ScriviOpzione(QStringLiteral("MsgAnn"), 12, msgAnn);
    } catch (...) {
    }
    QApplication::processEvents();
    miSpostaInCorso = 0;
    const long articolo = mlRigLivArtRAEE;
    mlRigLivArtRAEE = 0;
    try {
        AggVisRighe(mlRigDetArtRAEE, articolo);
    } catch (...) {
    }
}

// --- keeping the fee line in step ---------------------------------------------------------------

void frmVendulDett::AggRigaRAEE()
{
    try {
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                                  QStringLiteral("SELECT * FROM ") + gsTabDett + QStringLiteral(" WHERE Utente = ") +
                                      Testo(Utente()) + QStringLiteral(" AND RigLiv = ") +
                                      Id(FunzGen::ALong(txt(215)->text(), true)) + QStringLiteral(" AND Articolo = ") +
                                      Testo(msArtRAEE),
                                  false, RecDat::Dynaset);
        if (rd.Vuoto(h)) {
            rd.Chiudi(h);
            frmMsgCom::msgCom(QStringLiteral("Attenzione: record corrispondente per importo RAEE non aggiornato "
                                             "correttamente"),
                              QStringLiteral("&Ok"));
        } else {
            rd.Modifica(h);
            QuantitaRAEE(rd, h, FunzGen::ANumero(txt(30)->text(), true));
            rd.Registra(h);
            rd.Chiudi(h);
        }
        mbRAEEModif = true;
    } catch (...) {
        frmMsgCom::MsgErrfrm(QVariant(), QVariant(), QString(), QStringLiteral("Riga articolo RAEE non aggiornata"));
    }
}

void frmVendulDett::QuantitaRAEE(RecDat &rd, const QString &h, double pdQta)
{
    // Only the quantity and the amounts that follow it: unit price, discounts and the rest stay.
    rd.ScriviCampo(h, QStringLiteral("Qta"), pdQta);
    const double unitario = FunzGen::ANumero(rd.LeggiCampo(h, QStringLiteral("ValUnitario")), true);
    if (unitario == 0)
        return;
    const double totale = (Decimale(pdQta) * Decimale(unitario)).Arrotondato(-oiNumDecMon).ADouble();
    double lire = 0, euro = 0;
    QorendaUtil::ConvMonete(totale, osCambio, osMonOper, osMoneta, &lire, &euro, nullptr, true, true, true, QVariant(),
                            QVariant(), QVariant(), false, false, QStringLiteral("E"), QStringLiteral("E"), false);
    rd.ScriviCampo(h, QStringLiteral("ValTotale"), totale);
    rd.ScriviCampo(h, QStringLiteral("ValLire"), lire);
    rd.ScriviCampo(h, QStringLiteral("ValEuro"), euro);
}

void frmVendulDett::CancRigaRAEE(const QString &psArtRAEE)
{
    mbRAEEModif = true;
    goDbase->EseguiSql(gsNomeDb, QStringLiteral("DELETE FROM ") + gsTabDett + QStringLiteral(" WHERE Utente = ") +
                                     Testo(Utente()) + QStringLiteral(" AND RigLiv = ") +
                                     Id(FunzGen::ALong(txt(215)->text(), true)) + QStringLiteral(" AND Articolo = ") +
                                     Testo(psArtRAEE));
    // The article line's link goes with its fee line.
    PulisciLegamiRAEE();
}

long frmVendulDett::PulisciLegamiRAEE()
{
    const QString t = gsTabDett;
    return goDbase->EseguiSql(gsNomeDb, QStringLiteral("UPDATE ") + t + QStringLiteral(" SET RigLivRAEE = NULL WHERE Utente = ") +
                                            Testo(Utente()) +
                                            QStringLiteral(" AND RigLivRAEE IS NOT NULL AND NOT EXISTS (SELECT 1 FROM ") + t +
                                            QStringLiteral(" Rif WHERE Rif.Utente = ") + t +
                                            QStringLiteral(".Utente AND Rif.RigLiv = ") + t + QStringLiteral(".RigLivRAEE)"));
}

namespace {

QString FeeDellArticolo(const QString &articolo)
{
    if (Vuoto(articolo))
        return {};
    RecDat rd;
    const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                              QStringLiteral("SELECT ArtRAEE FROM Articoli WHERE Articolo = ") + Testo(articolo), false,
                              RecDat::Snapshot);
    const QString fee = rd.Vuoto(h) ? QString() : rd.LeggiCampo(h, QStringLiteral("ArtRAEE")).toString().trimmed();
    rd.Chiudi(h);
    return fee;
}

} // namespace

// --- the fee line of a pasted copy ----------------------------------------------------------------

bool frmVendulDett::CopiaRigaRAEE(RecDat &rd, const QString &psNuove, const QString &psArticolo, long plRigLivRAEE,
                                  long plRigDet, long plRigLiv, double pdQta)
{
    const QString fee = FeeDellArticolo(psArticolo);
    if (fee.isEmpty() || plRigLivRAEE <= 0)
        return false;
    const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                              QStringLiteral("SELECT * FROM ") + gsTabDett + QStringLiteral(" WHERE Utente = ") +
                                  Testo(Utente()) + QStringLiteral(" AND RigLiv = ") + Id(plRigLivRAEE) +
                                  QStringLiteral(" AND Articolo = ") + Testo(fee),
                              true, RecDat::Snapshot);
    const bool trovata = !rd.Vuoto(h);
    if (trovata) {
        const long esito = rd.CopiaRiga(h, psNuove, true, false);
        if (esito != 0) {
            rd.Chiudi(h);
            throw ErroreRT(esito, QStringLiteral("Copia della riga RAEE non riuscita."));
        }
        rd.ScriviCampo(psNuove, msCampo[10], qlonglong(plRigDet));
        rd.ScriviCampo(psNuove, QStringLiteral("RigLiv"), qlonglong(plRigLiv));
        rd.ScriviCampo(psNuove, QStringLiteral("CopiaTaglia"), qlonglong(0));
        QuantitaRAEE(rd, psNuove, pdQta);
        rd.Registra(psNuove);
    }
    rd.Chiudi(h);
    return trovata;
}

// --- deleting lines with their fee lines ----------------------------------------------------------

namespace {

// Adds the row at that position to the grid's selection: the rows the component deletes.
void Seleziona(QTableView *griglia, long posizione)
{
    griglia->selectionModel()->select(griglia->model()->index(int(posizione), 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

} // namespace

void frmVendulDett::AggSelRAEE()
{
    LinPag *lp = ogLinPag();
    RecDat *rd = lp->GestRs();
    const QString h = lp->NomeRs();
    QItemSelectionModel *sel = dbgRiga->selectionModel();
    if (!sel || !dbgRiga->model())
        return;
    const QModelIndexList scelte = sel->selectedRows();
    if (scelte.size() <= 1) {
        if (!Vuoto(msArtRAEE) && AggSelRigLiv(FunzGen::ALong(txt(215)->text(), true), msArtRAEE)) {
            if (rd->Posizione(h) >= 0)
                Seleziona(dbgRiga, rd->Posizione(h));
            miRigDetCanc = 0;
        }
        return;
    }
    for (const QModelIndex &i : scelte) {
        const long pos = i.row();
        if (pos < 0 || pos >= rd->NumRec(h))
            continue;
        const QString tipo = Colonna(lp, pos, "TipoRiga").toString().trimmed();
        const long legame = FunzGen::ALong(Colonna(lp, pos, "RigLivRAEE"), true);
        if (!Uguali(tipo, QStringLiteral("A")) || legame <= 0)
            continue;
        const QString fee = FeeDellArticolo(Colonna(lp, pos, "Articolo").toString());
        if (!fee.isEmpty())
            AggSelRigLiv(legame, fee);
    }
}

bool frmVendulDett::AggSelRigLiv(long plRigLiv, const QString &psArtRAEE)
{
    LinPag *lp = ogLinPag();
    const long pos = PosizioneDi(lp, plRigLiv);
    if (pos < 0 || !Uguali(Colonna(lp, pos, "Articolo").toString().trimmed(), psArtRAEE.trimmed()))
        return false;
    Seleziona(dbgRiga, pos);
    return true;
}

// --- showing ------------------------------------------------------------------------------------------

void frmVendulDett::AggVisRighe(long plRipoRiga, long plRigLiv)
{
    LinPag *lp = ogLinPag();
    const long numero = plRipoRiga == -1 ? FunzGen::ALong(txt(10)->text(), true) : plRipoRiga;
    lp->Posiziona(false, true, 0, -1, -1);
    RecDat *rd = lp->GestRs();
    const QString h = lp->NomeRs();
    const long n = rd->NumRec(h);
    if (n == 0)
        return;
    long pos = PosizioneDi(lp, plRigLiv);
    if (pos < 0)
        pos = std::clamp(numero - 1, 0L, n - 1);
    rd->VaiA(h, pos);
    QApplication::processEvents();
    lp->Annulla();
    if (QAbstractItemModel *m = dbgRiga->model())
        dbgRiga->scrollTo(m->index(int(pos), 0));
}
