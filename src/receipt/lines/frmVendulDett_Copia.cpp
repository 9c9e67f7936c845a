// Copy, cut and paste of the lines. Marking writes a mark into the marked lines' rows (1
// copied, 2 cut); a paste lifts the positions of the user's lines by fixed offsets so that the
// marked lines (or their copies) sort in at the paste position, numbers the lines 1 … n again
// and clears every mark. The paste is one transaction: a failure leaves the lines as they were.
#include "receipt/lines/frmVendulDett.h"

#include "common/FunVarie.h"
#include "common/Globali.h"
#include "common/frmMsgCom.h"
#include "platform/errori/CodiciErrore.h"
#include "platform/errori/ErroreRT.h"
#include "platform/testo/FunzGen.h"
#include "platform/testo/Variante.h"
#include "platform/dati/GestDb.h"
#include "platform/dati/RecDat.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>
#include <exception>

namespace {

constexpr int MarcaTaglio = 2;
// While a paste of copied lines runs, a copied line's mark is this plus the id of its copy.
constexpr long BaseCopia = 100000;
// Positions during a paste: cut lines and copies are lifted by the first offset, the lines from
// the paste position on by the second, so a receipt holds fewer lines than the first.
constexpr long AlzaMarcate = 10000, AlzaSeguenti = 20000;
// How many times a marking step is tried when the row changed since it was read.
constexpr int TentativiMarca = 3;

QString DoveUtente(const frmVendulDett *w)
{
    return QStringLiteral(" WHERE Utente = ") + FunzGen::LetteraleSql(w->Utente(), FunzGen::TvTesto);
}

// Table and column names reach the statements only from the window's own list.
void ControllaNomi(const frmVendulDett *w, const QString &psCampo, const QString &psFile)
{
    if (psCampo.compare(w->msCampo[10], Qt::CaseInsensitive) != 0 || psFile.compare(gsTabDett, Qt::CaseInsensitive) != 0)
        throw ErroreRT(3078, QStringLiteral("Colonna o tabella non valida"));
}

// The position of the row with that internal id in the component's rows; -1 when none.
long PosizioneDi(RecDat *rd, const QString &h, long rigLiv)
{
    const QString colonna = gsTabDett + QStringLiteral(".RigLiv");
    for (long i = 0; i < rd->NumRec(h); ++i)
        if (FunzGen::ALong(rd->LeggiCampoIn(h, i, colonna)) == rigLiv)
            return i;
    return -1;
}

// The position of the line the command works from, -1 when it is not to run: a read-only
// window writes nothing, a line being changed is saved first (the message), and with no line
// shown there is nothing to mark or paste at.
long RigaCorrente(frmVendulDett *w, bool possibile, const QString &daSalvare)
{
    LinPag *lp = w->ogLinPag();
    RecDat *rd = lp->GestRs();
    const QString h = lp->NomeRs();
    if (w->oiAbilRW() == 0 || !possibile || !rd || !rd->Aperto(h))
        return -1;
    if (!lp->VerModifiche(true).isEmpty()) {
        frmMsgCom::msgCom(daSalvare, QStringLiteral("&Ok"));
        return -1;
    }
    const long corrente = rd->Posizione(h);
    return lp->Stato() == 1 && corrente >= 0 && corrente < rd->NumRec(h) ? corrente : -1;
}

} // namespace

bool frmVendulDett::AzzeraCopiaTaglia(bool pbMessaggio)
{
    try {
        goDbase->EseguiSql(gsNomeDb, QStringLiteral("UPDATE ") + gsTabDett + QStringLiteral(" SET CopiaTaglia = 0") +
                                         DoveUtente(this));
    } catch (...) {
        if (pbMessaggio)
            frmMsgCom::MsgErrfrm();
        return false;
    }
    miCopiaTaglia = 0;
    AbilitaBottone("Incolla", false);
    return true;
}

void frmVendulDett::CopiaTagliaDett(int piCopiaTaglia)
{
    // A copy pasted is a line more; lines cut and pasted are only moved.
    if (obFattDett && piCopiaTaglia != MarcaTaglio) {
        frmMsgCom::msgCom(MsgRigaFattDett(), QStringLiteral("&Ok"));
        return;
    }
    LinPag *lp = ogLinPag();
    RecDat *rd = lp->GestRs();
    const QString h = lp->NomeRs();
    const long corrente = RigaCorrente(this, true, QStringLiteral("Salvare i dati prima di incollare/tagliare"));
    if (corrente < 0)
        return;
    FunVarie::Clessidra(true);
    try {
        // The lines by their internal id: the rows are read again below, which changes the
        // grid's rows and bookmarks.
        QList<long> daMarcare;
        const QModelIndexList selezionate =
            dbgRiga->selectionModel() ? dbgRiga->selectionModel()->selectedRows() : QModelIndexList();
        if (selezionate.size() <= 1) {
            daMarcare << FunzGen::ALong(rd->LeggiCampoIn(h, corrente, gsTabDett + QStringLiteral(".RigLiv")));
        } else {
            for (const QModelIndex &i : selezionate)
                if (i.row() < rd->NumRec(h))
                    daMarcare << FunzGen::ALong(rd->LeggiCampoIn(h, i.row(), gsTabDett + QStringLiteral(".RigLiv")));
        }
        if (!AzzeraCopiaTaglia()) {
            FunVarie::Clessidra(false);
            return;
        }
        // The clearing changed rows behind the component's back: read them again, so that a
        // later change of a line is not refused as made elsewhere.
        lp->Posiziona(false, true, 0, corrente, -1);
        for (long rigLiv : daMarcare) {
            for (int tentativo = 1;; ++tentativo) {
                const long pos = PosizioneDi(rd, h, rigLiv);
                if (pos < 0)
                    throw ErroreRT(3167, QStringLiteral("La riga non esiste più."));
                rd->VaiA(h, pos);
                rd->Modifica(h);
                rd->ScriviCampo(h, QStringLiteral("CopiaTaglia"), qint16(piCopiaTaglia));
                try {
                    rd->Registra(h);
                    break;
                } catch (const ErroreRT &e) {
                    rd->AnnullaMod(h);
                    if (e.Numero() != CodiciErrore::DatiCambiati || tentativo >= TentativiMarca)
                        throw;
                }
                // Changed elsewhere since it was read: again, on the row as now stored.
                lp->Posiziona(false, true, 0, corrente, -1);
            }
        }
        rd->VaiA(h, std::min(corrente, rd->NumRec(h) - 1));
        if (dbgRiga->selectionModel())
            dbgRiga->selectionModel()->clearSelection();
        lp->Annulla();
        miCopiaTaglia = piCopiaTaglia;
        AbilitaBottone("Incolla", true);
        FunVarie::Clessidra(false);
    } catch (...) {
        FunVarie::Clessidra(false);
        frmMsgCom::MsgErrfrm();
        // The lines marked so far keep their mark; nothing is pending.
        try {
            lp->Posiziona(false, true, 0, corrente, -1);
        } catch (...) {
        }
    }
}

void frmVendulDett::IncollaDett()
{
    LinPag *lp = ogLinPag();
    RecDat *rd = lp->GestRs();
    const QString h = lp->NomeRs();
    // Only a marking makes a paste: without one a copy would take every unmarked line.
    const long corrente = RigaCorrente(this, miCopiaTaglia != 0, QStringLiteral("Salvare i dati prima di incollare"));
    if (corrente < 0)
        return;
    long posizione = std::max(1, FunzGen::AIntero(txt(10)->text()));
    if (rd->NumRec(h) == corrente + 1) {
        const int risposta = frmMsgCom::msgCom(
            QStringLiteral("Ultima riga dei movimenti\nVuoi incollare sopra o sotto questa riga"), QStringLiteral("Sopra"),
            QStringLiteral("Sotto"), QVariant(), QStringLiteral("Incollare sopra o sotto"), 80, false, 600, QVariant(), 1);
        if (risposta == 0)
            return; // no answer: nothing is pasted
        if (risposta == 2)
            ++posizione;
    }
    // The copies must leave the receipt below the offsets the paste moves positions through.
    if (miCopiaTaglia != MarcaTaglio) {
        long marcate = 0;
        try {
            marcate = FlaggatiPrimaDiPunt(AlzaMarcate, msCampo[10], gsTabDett);
        } catch (...) {
            frmMsgCom::MsgErrfrm();
            return;
        }
        if (rd->NumRec(h) + marcate >= AlzaMarcate) {
            frmMsgCom::msgCom(QStringLiteral("Raggiunto il numero massimo di righe (%1)").arg(AlzaMarcate - 1),
                              QStringLiteral("&Ok"));
            return;
        }
    }
    FunVarie::Clessidra(true);
    miSpostaInCorso = 1;
    long bersaglio = posizione - 1;
    const QModelIndex indice = dbgRiga->currentIndex();
    const int rigaSchermo = indice.isValid() ? std::max(0, indice.row() - std::max(0, dbgRiga->rowAt(0))) : 0;
    const long ultIdPrima = mlUltRigLiv;
    std::exception_ptr guasto;
    try {
        goDbase->IniziaTransazione(gsNomeDb);
        long alza = AlzaSeguenti;
        if (miCopiaTaglia == MarcaTaglio) {
            bersaglio = std::max(0L, bersaglio - FlaggatiPrimaDiPunt(posizione, msCampo[10], gsTabDett));
            SpostaRighe(msCampo[10], gsTabDett, int(posizione), 0, alza, 0);
            IncollaDaTaglia(msCampo[10], gsTabDett);
        } else {
            // Every line from the paste position on, copied ones too: the copies then sort
            // between the lines before it and those after it, in their order, wherever the
            // copied lines lie.
            SpostaRighe(msCampo[10], gsTabDett, int(posizione), 0, alza);
            IncollaDaCopia(msCampo[10], gsTabDett);
        }
        RecDat righe;
        const QString r = righe.Apri(goDbase, gsNomeDb, QString(),
                                     QStringLiteral("SELECT Utente, RigLiv, RigDet FROM ") + gsTabDett + DoveUtente(this) +
                                         QStringLiteral(" ORDER BY RigDet, RigLiv"),
                                     false, RecDat::Dynaset);
        RenumRighe(&righe, r, msCampo[10], 1);
        righe.Chiudi(r);
        goDbase->ConfermaTransazione(gsNomeDb);
    } catch (...) {
        guasto = std::current_exception();
    }
    if (guasto) {
        try {
            goDbase->AnnullaTransazione(gsNomeDb);
        } catch (...) {
        }
        mlUltRigLiv = ultIdPrima;
        bersaglio = corrente;
        FunVarie::Clessidra(false);
        try {
            std::rethrow_exception(guasto);
        } catch (...) {
            FunVarie::MsgErrore();
        }
    }
    // From here on errors are ignored: the marks go in any case, the rows are read once.
    AzzeraCopiaTaglia(!guasto);
    try {
        lp->Posiziona(false, true, 0, bersaglio, -1);
    } catch (...) {
    }
    miSpostaInCorso = 0;
    try {
        // Copies add to the totals: they follow the stored rows.
        CalcTotDocum();
    } catch (...) {
    }
    try {
        lp->Annulla();
        if (QAbstractItemModel *m = dbgRiga->model(); m && m->rowCount() > 0) {
            const long cima = std::clamp(bersaglio - rigaSchermo, 0L, long(m->rowCount() - 1));
            dbgRiga->scrollTo(m->index(int(cima), 0), QAbstractItemView::PositionAtTop);
        }
    } catch (...) {
    }
    FunVarie::Clessidra(false);
}

void frmVendulDett::IncollaDaTaglia(const QString &psCampo, const QString &psFile)
{
    ControllaNomi(this, psCampo, psFile);
    goDbase->EseguiSql(gsNomeDb, QStringLiteral("UPDATE ") + psFile + QStringLiteral(" SET ") + psCampo +
                                     QStringLiteral(" = ") + psCampo + QStringLiteral(" + ") +
                                     FunzGen::LetteraleSql(qlonglong(AlzaMarcate), FunzGen::TvLong) + DoveUtente(this) +
                                     QStringLiteral(" AND CopiaTaglia = ") +
                                     FunzGen::LetteraleSql(miCopiaTaglia, FunzGen::TvIntero));
}

long frmVendulDett::FlaggatiPrimaDiPunt(long plPrimaDaSpost, const QString &psCampo, const QString &psFile)
{
    ControllaNomi(this, psCampo, psFile);
    RecDat rd;
    const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                              QStringLiteral("SELECT COUNT(*) AS NumeroRec FROM ") + psFile + DoveUtente(this) +
                                  QStringLiteral(" AND CopiaTaglia = ") +
                                  FunzGen::LetteraleSql(miCopiaTaglia, FunzGen::TvIntero) + QStringLiteral(" AND ") +
                                  psCampo + QStringLiteral(" < ") +
                                  FunzGen::LetteraleSql(qlonglong(plPrimaDaSpost), FunzGen::TvLong),
                              true, RecDat::Snapshot);
    const long n = FunzGen::ALong(rd.LeggiCampo(h, QStringLiteral("NumeroRec")));
    rd.Chiudi(h);
    return n;
}

void frmVendulDett::IncollaDaCopia(const QString &psCampo, const QString &psFile)
{
    ControllaNomi(this, psCampo, psFile);
    const QString dove = DoveUtente(this);
    RecDat rd;
    // The copies take ids above every id the user's lines hold.
    QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                        QStringLiteral("SELECT MAX(RigLiv) AS MaxRigLiv FROM ") + psFile + dove, true, RecDat::Snapshot);
    mlUltRigLiv = std::max(mlUltRigLiv, FunzGen::ALong(rd.LeggiCampo(h, QStringLiteral("MaxRigLiv"))));
    rd.Chiudi(h);

    const QString nuove = rd.Apri(goDbase, gsNomeDb, QString(),
                                  QStringLiteral("SELECT * FROM ") + psFile + QStringLiteral(" WHERE Anno = -1"), false,
                                  RecDat::Dynaset);
    const QString marcate = rd.Apri(goDbase, gsNomeDb, QString(),
                                    QStringLiteral("SELECT * FROM ") + psFile + dove +
                                        QStringLiteral(" AND CopiaTaglia = ") +
                                        FunzGen::LetteraleSql(miCopiaTaglia, FunzGen::TvIntero) +
                                        QStringLiteral(" ORDER BY ") + psCampo + QStringLiteral(", RigLiv"),
                                    false, RecDat::Dynaset);
    // Each copied line's copy id, known before any copy is written: a copied article line
    // points at the copy of its fee line.
    QHash<long, long> copiaDi;
    for (rd.Primo(marcate); !rd.Fine(marcate); rd.Successivo(marcate))
        copiaDi.insert(FunzGen::ALong(rd.LeggiCampo(marcate, QStringLiteral("RigLiv"))), ++mlUltRigLiv);
    for (rd.Primo(marcate); !rd.Fine(marcate); rd.Successivo(marcate)) {
        long posizione = FunzGen::ALong(rd.LeggiCampo(marcate, psCampo));
        if (posizione >= AlzaSeguenti)
            posizione -= AlzaSeguenti;
        posizione += AlzaMarcate;
        const long copia = copiaDi.value(FunzGen::ALong(rd.LeggiCampo(marcate, QStringLiteral("RigLiv"))));
        // A copied line points at the copy of its fee line. A fee line not copied with it is
        // never shared (two lines tied to one fee line): the copy gets one of its own, in its
        // quantity, right after it (the same position, a higher id).
        const long raee = FunzGen::ALong(rd.LeggiCampo(marcate, QStringLiteral("RigLivRAEE")));
        long legame = copiaDi.value(raee, 0);
        if (raee != 0 && legame == 0 &&
            CopiaRigaRAEE(rd, nuove, rd.LeggiCampo(marcate, QStringLiteral("Articolo")).toString(), raee, posizione,
                          mlUltRigLiv + 1, FunzGen::ANumero(rd.LeggiCampo(marcate, QStringLiteral("Qta")), true)))
            legame = ++mlUltRigLiv;
        const long esito = rd.CopiaRiga(marcate, nuove, true, false);
        if (esito != 0)
            throw ErroreRT(esito, QStringLiteral("Copia della riga non riuscita."));
        rd.ScriviCampo(nuove, psCampo, qlonglong(posizione));
        rd.ScriviCampo(nuove, QStringLiteral("RigLiv"), qlonglong(copia));
        if (raee != 0)
            rd.ScriviCampo(nuove, QStringLiteral("RigLivRAEE"),
                           legame > 0 ? QVariant(qlonglong(legame)) : Variante::Null());
        rd.Registra(nuove);
        rd.Modifica(marcate);
        rd.ScriviCampo(marcate, QStringLiteral("CopiaTaglia"), qlonglong(copia + BaseCopia));
        rd.Registra(marcate);
    }
    rd.Chiudi(marcate);
    rd.Chiudi(nuove);

    const QString livNuove = rd.Apri(goDbase, gsNomeDb, QString(),
                                     QStringLiteral("SELECT * FROM ") + gsTabLiv + QStringLiteral(" WHERE Anno = -1"),
                                     false, RecDat::Dynaset);
    const QString livCopiati =
        rd.Apri(goDbase, gsNomeDb, QString(),
                QStringLiteral("SELECT ") + gsTabLiv + QStringLiteral(".*, ") + psFile + QStringLiteral(".CopiaTaglia FROM ") +
                    gsTabLiv + QStringLiteral(" INNER JOIN ") + psFile + QStringLiteral(" ON ") + psFile +
                    QStringLiteral(".Utente = ") + gsTabLiv + QStringLiteral(".Utente AND ") + psFile +
                    QStringLiteral(".RigLiv = ") + gsTabLiv + QStringLiteral(".RigLiv WHERE ") + gsTabLiv +
                    QStringLiteral(".Utente = ") + FunzGen::LetteraleSql(Utente(), FunzGen::TvTesto) + QStringLiteral(" AND ") +
                    psFile + QStringLiteral(".CopiaTaglia > ") + FunzGen::LetteraleSql(qlonglong(BaseCopia), FunzGen::TvLong),
                true, RecDat::Snapshot);
    for (rd.Primo(livCopiati); !rd.Fine(livCopiati); rd.Successivo(livCopiati)) {
        const long esito = rd.CopiaRiga(livCopiati, livNuove, true, false);
        if (esito != 0)
            throw ErroreRT(esito, QStringLiteral("Copia dei livelli della riga non riuscita."));
        rd.ScriviCampo(livNuove, QStringLiteral("RigLiv"),
                       qlonglong(FunzGen::ALong(rd.LeggiCampo(livCopiati, psFile + QStringLiteral(".CopiaTaglia"))) -
                                 BaseCopia));
        rd.Registra(livNuove);
    }
    rd.Chiudi(livCopiati);
    rd.Chiudi(livNuove);
}
