// The level-rows window's rows made and cleared at once: every combination of the article's
// level codes created when the window opens (one transaction), the empty rows deleted at
// close, and a changed price or total discount carried to the sibling rows (one transaction).
#include "common/FunVarie.h"
#include "common/Globali.h"
#include "common/frmMsgCom.h"
#include "levels/CalcTotLivelli.h"
#include "levels/Livelli.h"
#include "levels/frmVendulDeLiv.h"
#include "platform/finestre/Avanzamento.h"
#include "platform/errori/CodiciErrore.h"
#include "platform/errori/ErroreRT.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"
#include "platform/dati/RecDat.h"

#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSet>
#include <QSqlQuery>
#include <QTimer>

namespace {

// The rollback after a failure; a failure of its own has nothing more to undo.
void Annulla()
{
    try {
        goDbase->AnnullaTransazione(gsNomeDb);
    } catch (...) {
    }
}

// The codes of the rows of the line, as the walk of MancaLivello compares them (untrimmed,
// without regard to case): a pair none of them holds is missing without walking the rows,
// which would make the creation of n rows cost n² reads.
class CodiciRighe {
public:
    CodiciRighe(RecDat *rd, const QString &h) : mRd(rd), mH(h) { Rileggi(); }

    // True only when no row holds the pair; false when one may (the walk then decides).
    bool Manca(const QString &l1, const QString &l2) const
    {
        return l2.isEmpty() ? !mPrimi.contains(Piegato(l1)) : !mCoppie.contains(Chiave(l1, l2));
    }

    // After a row saved: its codes join (read from the row the list stands on, as stored); any
    // other change of the row count reads them all again.
    void DopoSalvataggio()
    {
        if (!mRd || !mRd->Aperto(mH))
            return;
        if (mRd->NumRec(mH) != mRighe + 1 || mRd->Fine(mH) || mRd->Inizio(mH)) {
            Rileggi();
            return;
        }
        Aggiungi(mRd->LeggiCampo(mH, QStringLiteral("Livello1")).toString(),
                 mRd->LeggiCampo(mH, QStringLiteral("Livello2")).toString());
        ++mRighe;
    }

private:
    // Folded per code point, as the case-insensitive comparison of the walk folds.
    static QString Piegato(const QString &s)
    {
        QString r;
        r.reserve(s.size());
        for (const char32_t c : QStringView(s).toUcs4())
            r.append(QChar::fromUcs4(QChar::toCaseFolded(c)));
        return r;
    }
    static QString Chiave(const QString &l1, const QString &l2) { return Piegato(l1) + QChar(0x1F) + Piegato(l2); }
    void Aggiungi(const QString &l1, const QString &l2)
    {
        mPrimi.insert(Piegato(l1));
        mCoppie.insert(Chiave(l1, l2));
    }
    void Rileggi()
    {
        mPrimi.clear();
        mCoppie.clear();
        mRighe = 0;
        if (!mRd || !mRd->Aperto(mH))
            return;
        mRighe = mRd->NumRec(mH);
        for (long i = 0; i < mRighe; ++i)
            Aggiungi(mRd->LeggiCampoIn(mH, i, QStringLiteral("Livello1")).toString(),
                     mRd->LeggiCampoIn(mH, i, QStringLiteral("Livello2")).toString());
    }

    RecDat *mRd;
    QString mH;
    long mRighe = 0;
    QSet<QString> mPrimi, mCoppie;
};

} // namespace

void frmVendulDeLiv::CreaRigheLivelli()
{
    // 1. 8.
    mbCreaRighe = true;
    msAvvisoPromo.clear();
    struct Fine {
        frmVendulDeLiv *w;
        ~Fine()
        {
            w->mbCreaRighe = false;
            w->mbSalvaInIns = false;
        }
    } fine{this};
    const QString gruppo1 = MainS("osLivGruppo1"), gruppo2 = MainS("osLivGruppo2");
    const bool secondo = !FunzGen::Vuoto(gruppo2);
    Avanzamento &avanzamento = Avanzamento::Globale();
    // 2.
    goDbase->IniziaTransazione(gsNomeDb);
    FunVarie::Clessidra(true);
    QString fallita;
    long create = 0;
    try {
        // 3. 4. The combinations, in the order the database gives them.
        QList<QPair<QString, QString>> coppie;
        {
            QSqlQuery q = secondo ? goDbase->Interroga(gsNomeDb,
                                                       QStringLiteral("SELECT LivComp.Livello, LivComp2.Livello FROM "
                                                                      "LivComp, LivComp LivComp2 WHERE LivComp.LivGruppo = ? "
                                                                      "AND LivComp2.LivGruppo = ?"),
                                                       {gruppo1, gruppo2})
                                  : goDbase->Interroga(gsNomeDb,
                                                       QStringLiteral("SELECT LivComp.Livello FROM LivComp WHERE "
                                                                      "LivComp.LivGruppo = ?"),
                                                       {gruppo1});
            while (q.next())
                coppie.append({q.value(0).toString(), secondo ? q.value(1).toString() : QString()});
        }
        // 5.
        avanzamento.FormProprietaria(qobject_cast<QWidget *>(ofrmMain));
        avanzamento.MostraInForm(coppie.size(), QStringLiteral("Creazione Automatica Livelli in corso"), 0);
        // 6. The pairs the rows hold as the write check reads them (both codes trimmed), for the
        // hook before each write.
        QSet<QString> scritte;
        {
            LinPag *lp = ogLinPag();
            RecDat *rd = lp->GestRs();
            const QString h = lp->NomeRs();
            for (long i = 0; rd && i < rd->NumRec(h); ++i)
                scritte.insert(ChiaveCoppia(rd->LeggiCampoIn(h, i, QStringLiteral("Livello1")).toString().trimmed(),
                                            rd->LeggiCampoIn(h, i, QStringLiteral("Livello2")).toString().trimmed()));
        }
        {
            mpCoppieInCreazione = &scritte;
            const auto fineCiclo = qScopeGuard([this] { mpCoppieInCreazione = nullptr; });
            LinPag *lp = ogLinPag();
            RecDat *rd = lp->GestRs();
            const QString h = lp->NomeRs();
            CodiciRighe codici(rd, h);
            // The toolbar is set once, for the row standing at the end, not twice for each row
            // that goes by (each change of a button lays the bar out again).
            lp->TrattieniToolbar(true);
            const auto rilascia = qScopeGuard([lp] {
                try {
                    lp->TrattieniToolbar(false);
                } catch (...) {
                }
            });
            for (int i = 0; i < coppie.size() && fallita.isEmpty(); ++i) {
                avanzamento.Avanza(i + 1);
                const auto &[l1, l2] = coppie.at(i);
                if (codici.Manca(l1, l2)) {
                    // Past the last row, where the walk over the rows leaves a missing pair.
                    if (rd && rd->Aperto(h)) {
                        rd->Primo(h);
                        if (!rd->Fine(h)) {
                            rd->Ultimo(h);
                            rd->Successivo(h);
                        }
                    }
                } else if (!MancaLivello(l1, l2)) {
                    continue;
                }
                fallita = ButtonComando(QStringLiteral("Nuovo")).toString();
                if (!fallita.isEmpty())
                    break;
                txt(30)->setText(l1);
                if (secondo)
                    txt(40)->setText(l2);
                CercaListino();
                if (miPrezzoDaRiga == 0)
                    ElaboraSconti(true, true);
                // Any message of the save ends the creation: nothing of it is kept.
                fallita = ButtonComando(QStringLiteral("Salva")).toString();
                if (fallita.isEmpty()) {
                    ++create;
                    codici.DopoSalvataggio();
                }
            }
        }
        // 7.
        avanzamento.Chiudi();
        if (!fallita.isEmpty())
            throw ErroreRT(0, fallita, QStringLiteral("CreaRigheLivelli"));
        goDbase->ConfermaTransazione(gsNomeDb);
        FunVarie::Clessidra(false);
    } catch (...) {
        avanzamento.Chiudi();
        FunVarie::Clessidra(false);
        Annulla();
        if (fallita.isEmpty())
            frmMsgCom::MsgErrfrm();
        else
            frmMsgCom::msgCom(fallita, QStringLiteral("&Ok"));
        msAvvisoPromo.clear();
        // The rows as they were before the creation.
        LinPag *lp = ogLinPag();
        lp->Annulla();
        lp->RinfrescaRiga();
        CalcTotDocum();
        return;
    }
    // The last row saved stands: its codes and stock, as a row shown gets them.
    if (create > 0) {
        try {
            DecodificaLivelli();
            MostraDispGiac();
        } catch (...) {
            frmMsgCom::MsgErrfrm();
        }
    }
    // The promotion warning, once, now that the rows are committed.
    if (!msAvvisoPromo.isEmpty())
        frmMsgCom::msgCom(std::exchange(msAvvisoPromo, QString()), QStringLiteral("&Ok"));
}

bool frmVendulDeLiv::MancaLivello(const QString &psLiv1, const QString &psLiv2)
{
    // The walk moves the list's current row: it stays on the matching row, or past the last.
    try {
        LinPag *lp = ogLinPag();
        RecDat *rd = lp->GestRs();
        const QString h = lp->NomeRs();
        if (!rd || !rd->Aperto(h))
            return true;
        for (rd->Primo(h); !rd->Fine(h); rd->Successivo(h)) {
            if (rd->LeggiCampo(h, QStringLiteral("Livello1")).toString().compare(psLiv1, Qt::CaseInsensitive) != 0)
                continue;
            if (psLiv2.isEmpty() ||
                rd->LeggiCampo(h, QStringLiteral("Livello2")).toString().compare(psLiv2, Qt::CaseInsensitive) == 0)
                return false;
        }
    } catch (const ErroreRT &e) {
        // A line without rows has no current one to read: nothing is missing from the walk.
        if (FunzGen::CodErrore(e.Numero()) != CodiciErrore::NessunRecordCorrente)
            frmMsgCom::MsgErrfrm();
    } catch (...) {
        frmMsgCom::MsgErrfrm();
    }
    return true;
}

bool frmVendulDeLiv::CancRecVuoti()
{
    // A row holds something when its quantity or its amount is not 0 (Null counts 0): a
    // row of returns or of an amount only is kept and counted.
    const QString condizione = QStringLiteral("(COALESCE(Qta, 0) <> 0 OR COALESCE(ValTotale, 0) <> 0)");
    const QVariantList chiave{txt(600)->text(), qlonglong(FunzGen::ALong(txt(10)->text()))};
    long piene = 0;
    {
        QSqlQuery q = goDbase->Interroga(gsNomeDb,
                                         QStringLiteral("SELECT COUNT(*) AS RecVal FROM ") + gsTabLiv +
                                             QStringLiteral(" WHERE Utente = ? AND RigLiv = ? AND ") + condizione,
                                         chiave);
        if (q.next())
            piene = q.value(0).toLongLong();
    }
    if (piene == 0) {
        frmMsgCom::msgCom(QStringLiteral("Nessuna riga contiene Quantità o Importo diverso da 0"), QStringLiteral("&Ok"));
        return false;
    }
    QSqlQuery *q = goDbase->EseguiLegata(gsNomeDb,
                                        QStringLiteral("DELETE FROM ") + gsTabLiv +
                                            QStringLiteral(" WHERE Utente = ? AND RigLiv = ? AND NOT ") + condizione,
                                        chiave);
    q->finish();
    return true;
}

void frmVendulDeLiv::AggPrezziAltri()
{
    // 1.
    const int regola = Livelli::RegolaPrezzo(MainS("osFlagLivLis"));
    if (!mbCaricato || (!mbScontoVariato && regola == 2))
        return;
    // 2.
    FunVarie::Clessidra(true);
    struct Fine {
        frmVendulDeLiv *w;
        ~Fine()
        {
            w->mbNoPropagazione = true;
            FunVarie::Clessidra(false);
        }
    } fine{this};
    try {
        goDbase->IniziaTransazione(gsNomeDb);
        try {
            // 3. Only a price counts as the line's one price: 0 leaves the next row to search.
            if (regola == 0 && mbPrezzoNotato && mdPrezzoAgg != 0)
                mvPrezzoUnico = mdPrezzoAgg;
            // 4. 5. 6. A price is carried only once a row was saved with a change here (an F10 or
            // a delete with none carries the discount alone): the rows keep the price they showed.
            mbNoPropagazione = false;
            mainVendulini::CalcTotLivelli(gsTabLiv, txt(600)->text(), FunzGen::ALong(txt(10)->text()),
                                          MainS("osFlagLivLis"), mbScontoVariato, msLivello1Agg,
                                          mbPrezzoNotato ? std::optional<double>(mdPrezzoAgg) : std::nullopt,
                                          txt(80)->text(), Lab(80), MainI("oiNumDecMon"), MainS("osCambio"),
                                          MainS("osMonOper"), MainS("osMoneta"), MainI("oiNumDecMonGes"));
            // 7.
            goDbase->ConfermaTransazione(gsNomeDb);
        } catch (...) {
            Annulla();
            throw;
        }
        // 8.
        osDetScontoTot = txt(80)->text();
        // 9. The same row current, the totals as stored.
        ogLinPag()->RinfrescaRiga();
        CalcTotDocum();
    } catch (...) {
        frmMsgCom::MsgErrfrm();
    }
}
