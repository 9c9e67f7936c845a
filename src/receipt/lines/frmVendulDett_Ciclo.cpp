// The lines window's record cycle: the hooks the page-lines component calls around each
// operation, the toolbar commands and keys, the grid events, the deferred actions, and the
// way out of the window back to the header.
#include "receipt/lines/frmVendulDett.h"

#include "common/MotivoCampi.h"
#include "common/FunVarie.h"
#include "common/Globali.h"
#include "common/QorendaUtil.h"
#include "common/frmMsgCom.h"
#include "levels/Livelli.h"
#include "platform/finestre/CodiciTasto.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/Controlli.h"
#include "platform/finestre/Forms.h"
#include "platform/errori/ErroreCorrente.h"
#include "platform/finestre/EventiInAttesa.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/RecDat.h"
#include "platform/finestre/SfondoControllo.h"
#include "platform/finestre/TestoCampo.h"
#include "platform/finestre/Twips.h"
#include "startup/mainVendulini.h"
#include "common/utilprg.h"

#include <QStatusBar>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <exception>
#include <optional>
#include <utility>

namespace {

bool Uguali(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
bool Vuoto(const QString &t) { return FunzGen::Vuoto(t, FunzGen::TvTesto, 1, false); }
const QString NessunLivello = QStringLiteral("~\u00e7~");
// Positions pass through this offset while they shift (as the numbering does).
constexpr long Scostamento = 10000;

// A line with neither article code nor description: nothing of the cashier's to save or to lose.
// The description is the one looked up or searched (26) or the one the cashier types on a manual
// line and the line stores (23).
bool SenzaArticoloNeDescrizione(const frmVendulDett &w)
{
    return Vuoto(w.txt(20)->text()) && Vuoto(w.txt(26)->text()) && Vuoto(w.txt(23)->text());
}

// Article and manual lines count in the totals, gift lines included: the rule of the recount.
bool Conteggiata(const QString &tipoRiga)
{
    return Uguali(tipoRiga.trimmed(), QStringLiteral("A")) || Uguali(tipoRiga.trimmed(), QStringLiteral("M"));
}

} // namespace

// --- helpers of this file ------------------------------------------------------------------------------

void frmVendulDett::AbilitaBottone(const char *chiave, bool si)
{
    if (QAction *a = Controlli::Azione(tolLinPag, QLatin1String(chiave)))
        a->setEnabled(si);
}

void frmVendulDett::SpostaTotali(double pdTotale, double pdQta)
{
    const double totale = FunzGen::Arrotonda(FunzGen::ANumero(Lab(280)->text()) + pdTotale, QStringLiteral("A"), 1,
                                             -oiNumDecMon);
    Lab(280)->setText(FunzGen::FormatoNumero(totale, oiNumDecMon, QVariant(), false, QStringLiteral("#,###"), QVariant(),
                                             QString(), QStringLiteral("^")));
    Lab(270)->setText(ControValore(FunzGen::ANumero(Lab(280)->text())));
    const double qta =
        FunzGen::Arrotonda(FunzGen::ANumero(Lab(285)->text()) + pdQta, QStringLiteral("A"), 1, -giNumDecQta);
    Lab(285)->setText(FunzGen::FormatoNumero(qta, giNumDecQta, QVariant(), false, QStringLiteral("#,###"), QVariant(),
                                             QString(), QStringLiteral("^")));
}

void frmVendulDett::ImpostaAbilRW(int abil)
{
    try {
        miAbilRW = abil;
        for (const char *k : {"Copia", "Taglia", "Incolla", "Inserisci"})
            if (QAction *a = Controlli::Azione(tolLinPag, QLatin1String(k)))
                a->setVisible(abil != 0);
        Label1(28)->setVisible(abil == 0);
        if (mLinPag) {
            mLinPag->ImpostaAbilRW(miAbilRW);
            if (mLinPag->GestRs() && mLinPag->GestRs()->Aperto(mLinPag->NomeRs())) {
                QString corrente, totale;
                mLinPag->RecCorrSuTot(corrente, totale);
                txtRiga->setText(corrente + QStringLiteral(" / ") + totale);
            }
        }
    } catch (...) {
        // The mode is kept even when the window cannot show it yet.
    }
}

void frmVendulDett::ImpostaOvfrmBookmark(const QVariant &segnalibro)
{
    mvBookmark = segnalibro;
    msBookmark = segnalibro.toString();
    AbilitaBottone("VaiA", !msBookmark.isEmpty());
    if (msBookmark.isEmpty())
        mvBookmark = QVariant();
}

QVariant frmVendulDett::ovField(int piColIndex, const QString &psProprieta)
{
    return LinPag::ProprietaCampo(mLinPag, dbgRiga, piColIndex, psProprieta, gsTabDett);
}

void frmVendulDett::AbilitaBottoniStato(int s)
{
    const int stato = ogLinPag()->Stato();
    const bool livelli = stato == 2 || (stato == 1 && (!Vuoto(osLivGruppo1) || !Vuoto(osLivGruppo2)));
    struct Voce {
        QLatin1String nome;
        bool si;
        bool fatta = false;
    };
    Voce voci[] = {{QLatin1String("Copia"), s == 1},
                   {QLatin1String("Taglia"), s == 1},
                   {QLatin1String("Inserisci"), s == 1 || s == 2},
                   {QLatin1String("Incolla"), s == 1 && miCopiaTaglia != 0},
                   {QLatin1String("LivelliCrea"), livelli},
                   {QLatin1String("Livelli"), livelli}};
    // One pass over the toolbar; each name sets the first button that bears it, as Abilita does.
    for (QAction *a : tolLinPag->actions()) {
        for (Voce &v : voci)
            if (!v.fatta && Controlli::HaNome(a, v.nome)) {
                v.fatta = true;
                a->setEnabled(v.si);
                break;
            }
    }
}

void frmVendulDett::RilasciaBottoni()
{
    mbBottoniTrattenuti = false;
    try {
        LinPag *lp = ogLinPag();
        lp->TrattieniToolbar(false);
        if (std::exchange(mbBottoniDaAggiornare, false))
            AbilitaBottoniStato(lp->Stato());
    } catch (...) {
        // The buttons keep what they show; the next change of state sets them again.
    }
}

bool frmVendulDett::RigaVuota() const { return SenzaArticoloNeDescrizione(*this); }

// --- hooks ---------------------------------------------------------------------------------------------------

QString frmVendulDett::MsgRigaFattDett()
{
    return QStringLiteral("Vendulino per fattura dettaglianti: impossibile aggiungere righe") + QStringLiteral("\r\n") +
           QStringLiteral("Le vendite di cassa vanno su un vendulino a parte");
}

QString frmVendulDett::MsgRigheFattura(bool pbCancella)
{
    return QStringLiteral("Vendulino per fattura dettaglianti: impossibile ") +
           (pbCancella ? QStringLiteral("cancellare") : QStringLiteral("modificare")) + QStringLiteral(" righe") +
           QStringLiteral("\r\n") + QStringLiteral("Le righe sono quelle della fattura");
}

bool frmVendulDett::RigheFatturaBloccate(bool pbCancella)
{
    if (!obFattDett)
        return false;
    frmMsgCom::msgCom(MsgRigheFattura(pbCancella), QStringLiteral("&Ok"));
    return true;
}

int frmVendulDett::PersLPaPri(int piOper, QVariant &pvRit, QVariantList &)
{
    LinPag *lp = ogLinPag();
    RecDat *rd = lp->GestRs();
    const QString h = lp->NomeRs();
    auto memorizzato = [&](const char *colonna) {
        return rd->LeggiCampo(h, gsTabDett + u'.' + QString::fromLatin1(colonna));
    };
    switch (piOper) {
    case LinPag::OpVerModifiche:
        if (!Uguali(txt(21)->text(), msLiv1Prec) || !Uguali(txt(22)->text(), msLiv2Prec)) {
            pvRit = QStringLiteral("Livelli");
            return 1;
        }
        // A line without article and description cannot be saved: passing through its fields
        // works out discounts and rates, but leaves the cashier nothing to lose.
        if (lp->Stato() == 2 && SenzaArticoloNeDescrizione(*this))
            lp->RicordaMostrati();
        return 0;

    case LinPag::OpControllo: {
        // A retailer invoice's receipt is the invoice as issued: its lines are looked at, not
        // changed. Refused here, before the save opens its transaction.
        if (lp->Stato() == 1 && RigheFatturaBloccate(false)) {
            pvRit = MsgRigheFattura(false).section(QStringLiteral("\r\n"), 0, 0);
            return 1;
        }
        if (!Uguali(txt(18)->text().trimmed(), QStringLiteral("A")))
            return 0;
        const bool pannello = picLivelli->isVisible();
        const QString l1 = txt(21)->text(), l2 = txt(22)->text();
        QString messaggio;
        if (pannello && (InErrore(txt(21)) || InErrore(txt(22))))
            messaggio = QStringLiteral("Codice livello non valido");
        else if (pannello && ((Vuoto(l1) && !Vuoto(msLiv1Prec)) || (Vuoto(l2) && !Vuoto(msLiv2Prec))))
            messaggio = QStringLiteral("Impossibile sbiancare il livello");
        else if (pannello && ((Vuoto(l1) && !Vuoto(l2) && l2 != NessunLivello) || (!Vuoto(l1) && Vuoto(l2))))
            messaggio = QStringLiteral("Campi livello compilati parzialmente");
        else if (!Vuoto(l1) && !Vuoto(l2) && FunzGen::ANumero(txt(30)->text()) == 0)
            messaggio = QStringLiteral("Quantità obbligatoria se convilati i livelli");
        if (messaggio.isEmpty())
            return 0;
        // The box names every other field refused too, each with its rule: all are mended at
        // once, not one per save.
        messaggio = MotivoCampi::TuttiNonValidi(this, messaggio, {txt(21), txt(22)});
        frmMsgCom::msgCom(messaggio, QStringLiteral("&Ok"));
        ImpostaMessaggio(messaggio);
        pvRit = QStringLiteral("Livelli");
        return 1;
    }

    case LinPag::OpNuovo:
        txt(26)->clear();
        for (int n : {50, 80, 130, 140, 160, 200, 210})
            Lab(n)->clear();
        for (int n : {210, 220, 24})
            Label1(n)->hide();
        NascondiPicLiv();
        AzzMemSconti();
        for (QString &v : msValPrec)
            if (!v.isEmpty())
                v.clear();
        osLivGruppo1.clear();
        osLivGruppo2.clear();
        DisabSeLivelli(false, true);
        msArtRAEE.clear();
        return 0;

    case LinPag::OpSalva: {
        miRigaSpostata = 0;
        msRigLivDato.clear();
        msAggiuntaErrore.clear();
        // A retailer invoice's receipt is the invoice's lines: a sale of the till (its stock,
        // its takings) goes on a receipt of its own.
        if (obFattDett && lp->Stato() == 2 && !SenzaArticoloNeDescrizione(*this)) {
            frmMsgCom::msgCom(MsgRigaFattDett(), QStringLiteral("&Ok"));
            pvRit = MsgRigaFattDett().section(QStringLiteral("\r\n"), 0, 0);
            return 1;
        }
        if (FunzGen::AIntero(txt(10)->text(), false, true) != 0)
            return 0;
        msRigDetPrima = txt(10)->text();
        msRigLivPrima = Lab(15)->text();
        // Numbered inside the save's transaction: should the save fail, the lines moved to
        // make room go back with it, and the line's fields take their number again.
        miRigaSpostata = -1;
        const QString r = RicUltNum();
        if (!r.isEmpty()) {
            miRigaSpostata = 0;
            pvRit = r;
            return 1;
        }
        msRigLivDato = Lab(15)->text();
        return 0;
    }

    case LinPag::OpScrittura:
        // Only reads: what the write replaces is dropped once the write went through.
        mbCancLivDopo = false;
        mlRigLivCancDopo = 0;
        mdTotPrec = mdQtaPrec = 0;
        if (lp->Stato() == 1) {
            if (!Uguali(memorizzato("Articolo").toString(), txt(20)->text().trimmed())) {
                mbCancLivDopo = true;
                mlRigLivCancDopo = FunzGen::ALong(Lab(15)->text());
            }
            if (Conteggiata(memorizzato("TipoRiga").toString())) {
                mdTotPrec = FunzGen::ANumero(memorizzato("ValTotale"));
                mdQtaPrec = FunzGen::ANumero(memorizzato("Qta"));
            }
        }
        AllineaRigaAiLivelli(lp);
        RAEEPrimaDiScrivere();
        IniziaScritturaUnita(lp);
        return 0;

    case LinPag::OpCancella:
        // Refused with its box before the command reaches the component (ButtonComando).
        if (obFattDett) {
            pvRit = MsgRigheFattura(true).section(QStringLiteral("\r\n"), 0, 0);
            return 1;
        }
        if (dbgRiga->selectionModel() && dbgRiga->selectionModel()->selectedRows().size() > 1)
            miRigDetCanc = 0;
        else
            miRigDetCanc = FunzGen::AIntero(memorizzato("RigDet"));
        AggSelRAEE();
        return 0;

    case LinPag::OpCancRiga:
        if (Conteggiata(memorizzato("TipoRiga").toString()))
            SpostaTotali(-FunzGen::ANumero(memorizzato("ValTotale")), -FunzGen::ANumero(memorizzato("Qta")));
        mainVendulini::CancRigheUtente(Utente(), QString(), gsTabLiv, FunzGen::ALong(memorizzato("RigLiv")));
        return 0;

    default:
        return 0;
    }
}

int frmVendulDett::PersLPaDop(int piOper, QVariant &pvRit, QVariantList &pvArray)
{
    LinPag *lp = ogLinPag();
    switch (piOper) {
    case LinPag::OpChiaveNormale:
        SfondoControllo::Imposta(txt(10), glColNormale);
        break;

    case LinPag::OpStato: {
        const int s = FunzGen::AIntero(pvArray.value(0));
        if (s != 2) {
            miRigaIns = 0;
            mbModoIns = false;
            lp->InsDopo(0);
            lp->InsPrima(-1);
            lp->InsFondo(-1);
        }
        if (mbBottoniTrattenuti)
            mbBottoniDaAggiornare = true;
        else
            AbilitaBottoniStato(s);
        break;
    }

    case LinPag::OpNuovo:
        TestoCampo::Scrivi(txt(18), QStringLiteral("A"));
        AggNonText();
        FunzGen::SelezionaTab(txt(20), true);
        AbilDescArt(false);
        miArtMostrato = -1;
        Label1(20)->hide();
        Label1(26)->hide();
        msCauzione.clear();
        msColliDerivati.clear();
        mbAutoSalvaFatto = false;
        break;

    case LinPag::OpSalva:
        if (!pvRit.toString().isEmpty()) {
            AnnullaScritturaUnita();
            // The save failed and its transaction went with it (the room made for the line
            // included): the line takes a fresh number at the next try.
            if (miRigaSpostata != 0) {
                txt(10)->setText(msRigDetPrima);
                Lab(15)->setText(msRigLivPrima);
            }
            miRigaSpostata = 0;
            mbCancLivDopo = false;
            break;
        }
        miRigaSpostata = 0;
        RecordSalvato();
        // The line goes with its level row or not at all: a failure here fails the save.
        if (!Vuoto(txt(21)->text()) && !Vuoto(txt(22)->text()) && !mbSalvaDaLivelli)
            SalDatiLiv();
        ConfermaScritturaUnita();
        RAEEDopoSalva();
        break;

    case LinPag::OpScrittura: {
        if (mbCancLivDopo) {
            mbCancLivDopo = false;
            mainVendulini::CancRigheUtente(Utente(), QString(), gsTabLiv, mlRigLivCancDopo);
        }
        RAEEDopoScritto();
        double totale = 0, qta = 0;
        if (Conteggiata(txt(18)->text())) {
            totale = FunzGen::Arrotonda(FunzGen::ANumero(txt(70)->text()), QStringLiteral("A"), 1, -oiNumDecMon);
            qta = FunzGen::Arrotonda(FunzGen::ANumero(txt(30)->text()), QStringLiteral("A"), 1, -giNumDecQta);
        }
        SpostaTotali(totale - mdTotPrec, qta - mdQtaPrec);
        mdTotPrec = mdQtaPrec = 0;
        const bool vuoti = Vuoto(txt(21)->text()) && (Vuoto(txt(22)->text()) || txt(22)->text() == NessunLivello);
        const bool apri =
            Uguali(gsGesTaglie, QStringLiteral("S")) && (!Vuoto(osLivGruppo1) || !Vuoto(osLivGruppo2)) &&
            (lp->Stato() == 2 || (!mbSalvaDaLivelli && picLivelli->isVisible() && Vuoto(txt(21)->text()))) &&
            (oiLivelliCrea != 0 || vuoti);
        if (apri) {
            if (lp->InsPrima() > 0) {
                mlInsPrimaSosp = lp->InsPrima();
                miInsFondoSosp = int(lp->InsFondo());
                lp->InsPrima(-1);
                lp->InsDopo(0);
                lp->InsFondo(-1);
            }
            if (lp->Stato() != 2)
                oiLivelliCrea = -2;
            miStatoTimer = 1;
            timLinPag->start();
        }
        break;
    }

    case LinPag::OpMostrata:
        osLivGruppo1.clear();
        osLivGruppo2.clear();
        NascondiPicLiv();
        AggNonText();
        msArtRAEEPrec.clear();
        msColliDerivati.clear();
        if (lp->Stato() != 2 && std::exchange(mbNuovaDopoSalva, false)) {
            // The line the automatic save just wrote, about to give way to a new line: its
            // article, department, unit and account were looked up and shown by this same
            // leave, and the new line clears what they show. Only what outlives the line is
            // kept as showing it would leave it.
            miRigaMostrata = FunzGen::AIntero(txt(10)->text());
            msArtRAEEPrec = msArtRAEE;
        } else if (lp->Stato() != 2) {
            // Showing a stored line only shows: its own fields keep what is stored, so that
            // the display never makes it count as changed.
            QMap<int, QString> salvati;
            for (int n = 0; n < msCampo.size(); ++n)
                if (!msCampo[n].isEmpty() && txt(n))
                    salvati.insert(n, txt(n)->text());
            MostraIva();
            MostraArticolo(false, false, true);
            MostraUM();
            MostraCRicavi();
            MostraScontoTot(false);
            msArtRAEEPrec = msArtRAEE;
            for (auto it = salvati.cbegin(); it != salvati.cend(); ++it)
                if (txt(it.key())->text() != it.value())
                    txt(it.key())->setText(it.value());
        }
        lp->CampoChiave2(txt(20));
        DisabSeLivelli(false, true);
        FunzGen::SelezionaTab(txt(20), true);
        // The description left open under the keyboard by the look-up, now that it has moved.
        StatoDescrizione();
        break;

    case LinPag::OpCancella: {
        // A link to a deleted line would reach whatever line takes its id next: it is cleared
        // once the lines are numbered again, since the numbering writes through the rows as
        // read, and a row changed behind them would be refused as changed by another user.
        bool rileggi = false;
        std::exception_ptr guasto;
        if (pvRit.toString().isEmpty()) {
            try {
                if (miRigDetCanc > 0) {
                    long spostamento = Scostamento;
                    // The rows read before the move show their new numbers.
                    rileggi = true;
                    SpostaRighe(msCampo[10], gsTabDett, std::exchange(miRigDetCanc, 0), -1, spostamento);
                } else {
                    RenumRighe(lp->GestRs(), lp->NomeRs(), msCampo[10], 1);
                }
            } catch (...) {
                guasto = std::current_exception();
            }
        }
        if (PulisciLegamiRAEE() > 0)
            rileggi = true;
        // Some rows stayed: the totals follow what is stored.
        if (!pvRit.toString().isEmpty())
            CalcTotDocum();
        if (rileggi)
            lp->Rinfresca();
        if (guasto)
            std::rethrow_exception(guasto);
        break;
    }

    default:
        break;
    }
    return 0;
}

// Runs the active line field's focus handling again (errors ignored throughout).
static void FuocoAttivo(frmVendulDett *w, bool preso)
{
    try {
        QWidget *attivo = w->focusWidget();
        w->msCtlAttivo = attivo ? attivo->objectName() : QString();
        if (Uguali(w->msCtlAttivo, QStringLiteral("txt")))
            if (const auto i = Controlli::Indice(attivo)) {
                if (preso)
                    w->txt_GotFocus(*i);
                else
                    w->txt_LostFocus(*i);
            }
    } catch (...) {
    }
}

void frmVendulDett::GotTxtActive() { FuocoAttivo(this, true); }

void frmVendulDett::LostTxtActive() { FuocoAttivo(this, false); }

// --- commands --------------------------------------------------------------------------------------------------

void frmVendulDett::tollinPag_ButtonClick(const QString &psKey) { ButtonComando(psKey); }

QVariant frmVendulDett::ButtonComando(const QString &psKeyIn)
{
    QString psKey = psKeyIn.trimmed();
    auto e = [&psKey](const char *k) { return psKey.compare(QLatin1String(k), Qt::CaseInsensitive) == 0; };
    const bool esciNoSalva = e("EsciNoSalva");
    const bool chiusura = e("Chiudi") || esciNoSalva;
    // The field whose leave the command ran while it kept the keyboard.
    QPointer<QLineEdit> lasciato;
    const QVariant esito = [&]() -> QVariant {
        try {
            // A reading in progress ignores its own command (button or Alt+B).
            if (e("LetturaDaFile")) {
                // Every record of a reader file would be a line more: refused once, before reading.
                if (obFattDett && !mbLetturaFile) {
                    frmMsgCom::msgCom(MsgRigaFattDett(), QStringLiteral("&Ok"));
                    return QString();
                }
                if (!mbLetturaFile)
                    LeggiDaFileBarCode();
                return QString();
            }
            // An invoice's lines stay the invoice's: refused before anything is asked or begun.
            if (e("Cancella") && RigheFatturaBloccate(true))
                return MsgRigheFattura(true).section(QStringLiteral("\r\n"), 0, 0);
            LinPag *lp = ogLinPag();
            const int stato = lp->Stato();
            if (e("Salva") && stato == 2)
                psKey = QStringLiteral("Inserisci");
            mbModoInsCom = false;
            QString risultato;
            // An automatic save that goes straight on to a new line holds the toolbar until the
            // new line is there: the buttons are then set once, for the state it ends in (when
            // all went through, what they showed before the save).
            struct Trattenuta {
                frmVendulDett *w;
                ~Trattenuta() { w->RilasciaBottoni(); }
            };
            std::optional<Trattenuta> trattenuta;
            oiLivelliCrea = 0;
            QWidget *attivo = focusWidget();
            msCtlAttivo = attivo ? attivo->objectName() : QString();
            if (e("Annulla"))
                mbCreaRAEE = false;
            if (e("Inserisci") || e("Nuovo")) {
                if (obCodBarLostFocusSalva)
                    mbAutoSalvaFatto = true;
                dbgRiga->setFocus();
                EventiInAttesa::Esegui(this);
            } else if (Uguali(msCtlAttivo, QStringLiteral("txt")) && !e("Annulla")) {
                // Not before the undo: leaving the field would already change the line (an article
                // field left empty empties the prices), and the answer "No" keeps the line as it is.
                if (const auto i = Controlli::Indice(attivo)) {
                    lasciato = qobject_cast<QLineEdit *>(attivo);
                    txt_LostFocus(*i);
                }
            }
            if (e("EsciNoSalva")) {
                mbSalvaUscita = false;
                psKey = QStringLiteral("Chiudi");
            }
            const bool conLivelli = Livelli::ArticoloConLivelli(osLivGruppo1, osLivGruppo2);
            if (e("Inserisci")) {
                if (stato == 1) {
                    const QString modifiche = lp->VerModifiche(true);
                    if (!modifiche.isEmpty() && modifiche != QLatin1String("-1") && modifiche != QLatin1String("-2")) {
                        const QString risposta = lp->Messaggio();
                        if (!risposta.isEmpty())
                            return risposta;
                        if (oiLivelliCrea == -2) {
                            oiLivelliCrea = 0;
                            return risultato;
                        }
                        lp->Annulla();
                    }
                    mbModoIns = mbModoInsCom = true;
                    miRigaIns = NumeroFuoriDaRAEE(FunzGen::AIntero(txt(10)->text()));
                } else if (stato == 2) {
                    mbModoInsCom = mbModoIns;
                    const bool livelliDopo =
                        conLivelli &&
                        (oiLivelliCrea != 0 || (Vuoto(txt(21)->text()) && (Vuoto(txt(22)->text()) ||
                                                                            txt(22)->text() == NessunLivello)));
                    if (SenzaArticoloNeDescrizione(*this)) {
                        frmMsgCom::msgCom(QStringLiteral("Manca il codice articolo"), QStringLiteral("&Ok"));
                        return QStringLiteral("Articolo");
                    }
                    {
                        // The automatic save, and the save of a reader file's record, go on to a
                        // new line at once, unless the levels are asked for next: its line, looked
                        // up and shown in this same leave, is neither looked up again nor written
                        // back into the fields.
                        const QScopedValueRollback<bool> nuova(
                            mbNuovaDopoSalva, (mbAutoSalvaInCorso || mbInserisciDaFile) && !livelliDopo);
                        struct Ripristino {
                            LinPag *lp;
                            ~Ripristino() { lp->NuovaRigaDopoSalva(false); }
                        } ripristino{lp};
                        lp->NuovaRigaDopoSalva(mbNuovaDopoSalva);
                        if (mbNuovaDopoSalva) {
                            trattenuta.emplace(Trattenuta{this});
                            mbBottoniTrattenuti = true;
                            lp->TrattieniToolbar(true);
                        }
                        risultato = lp->EseguiComando(QStringLiteral("Salva"));
                    }
                    if (!risultato.isEmpty())
                        return risultato;
                    miDopoLivelli = 1;
                    if (livelliDopo)
                        return risultato;
                    miRigaIns = RigaDopoSalvata();
                } else {
                    mbModoIns = mbModoInsCom = true;
                    miRigaIns = NumeroFuoriDaRAEE(FunzGen::AIntero(txt(10)->text()));
                }
                CompletaInserisci(psKey);
            }
            // The window's own copy, cut and paste; the key then goes on to the component.
            if (e("Copia"))
                CopiaTagliaDett(1);
            else if (e("Taglia"))
                CopiaTagliaDett(2);
            else if (e("Incolla"))
                IncollaDett();
            if (e("LivelliCrea")) {
                if (!conLivelli) {
                    frmMsgCom::msgCom(QStringLiteral("Articolo senza gestione livelli"), QStringLiteral("&Ok"));
                    return risultato;
                }
                oiLivelliCrea = 1;
                if (stato == 2) {
                    psKey = QStringLiteral("Salva");
                } else {
                    miDopoLivelli = 2;
                    if (GestLivelli(true))
                        return risultato;
                }
            } else if (e("Livelli")) {
                if (!conLivelli) {
                    frmMsgCom::msgCom(QStringLiteral("Articolo senza gestione livelli"), QStringLiteral("&Ok"));
                    return risultato;
                }
                if (stato == 2) {
                    if (oiAbilRW() == 0) {
                        frmMsgCom::msgCom(QStringLiteral("Documento già stampato: Impossibile inserire articoli"),
                                          QStringLiteral("&Ok"));
                        return risultato;
                    }
                    oiLivelliCrea = -1;
                    psKey = QStringLiteral("Salva");
                } else {
                    miDopoLivelli = 3;
                    if (GestLivelli(true))
                        return risultato;
                }
            }
            risultato = lp->EseguiComando(psKey);
            trattenuta.reset();
            // During a reading an article with levels waits only for the level editor it is due: a
            // line whose levels came with its code, or one dropped, lets the reading go on (the
            // editor's own hand-back goes on when the editor closes).
            const bool attendeLivelli =
                conLivelli && (mbCreaRAEE || !mbLetturaFile || miStatoTimer == 1 || mbSalvaDaLivelli);
            if ((e("Nuovo") || e("Salva") || e("Annulla")) && (mbLetturaFile || mbCreaRAEE) && !attendeLivelli) {
                miStatoTimer = mbCreaRAEE ? 9 : 5;
                // The line and its fee line are one step: the cashier's keys wait for the fee line.
                if (mbCreaRAEE)
                    mTrattenutaRAEE = TrattieniInput();
                timLinPag->start();
            }
            if (miFaseRAEE == 1)
                InsVarRigaRAEE();
            else if (miFaseRAEE == 3)
                DopoInsVarRigaRAEE();
            mbModoIns = mbModoInsCom;
            return risultato;
        } catch (...) {
            const QString testo = ErroreCorrente::TestoStandard(QVariant(), QVariant(), QString(), QString());
            // An error past a line's write leaves what was written stored, as the write's own
            // commit did (see IniziaScritturaUnita).
            ConfermaScritturaUnita();
            frmMsgCom::MsgErrfrm();
            return testo;
        }
    }();
    // A leave without the lines that did not go (a question answered No, the component's own
    // refusal, an error) leaves nothing behind: the next "Chiudi" keeps the lines. Only a close
    // put off until the record being read is entered still owes the leave.
    if (esciNoSalva && !mbInChiusura && !mbChiusuraRinviata)
        mbSalvaUscita = true;
    // Refused (a question answered so that the line stays, a close that did not go), the
    // command leaves the keyboard where it found it: that field is entered again, its text
    // selected and in the focus colour, as the cashier left it.
    if (lasciato && !mbInChiusura && isVisible() && focusWidget() == lasciato.data() &&
        (chiusura || !esito.toString().isEmpty()))
        GotTxtActive();
    return esito;
}

int frmVendulDett::RigaDopoSalvata()
{
    // The next line follows the saved one: inserting, it takes the number of the line browsed
    // when the insertion began, which the saved line has moved down, so that lines inserted one
    // after another stand in the order typed; a reader file's lines likewise in the file's order.
    return NumeroFuoriDaRAEE(FunzGen::AIntero(txt(10)->text()) + 1);
}

void frmVendulDett::CompletaInserisci(QString &psKey)
{
    if (mbModoInsCom) {
        LinPag *lp = ogLinPag();
        long prima = -1;
        long fondo = -1;
        try {
            RecDat *rd = lp->GestRs();
            if (lp->Stato() == 1 && rd && rd->Aperto(lp->NomeRs()) && rd->NumRec(lp->NomeRs()) > 0) {
                const long p = rd->Posizione(lp->NomeRs());
                if (p >= 0 && p < rd->NumRec(lp->NomeRs()))
                    prima = p + 1;
            }
        } catch (...) {
            prima = -1;
        }
        try {
            const QModelIndex corrente = dbgRiga->currentIndex();
            const int alto = dbgRiga->verticalHeader()->defaultSectionSize();
            if (corrente.isValid() && alto > 0) {
                const int visibili = std::max(1, dbgRiga->viewport()->height() / alto);
                const int riga = dbgRiga->rowAt(dbgRiga->visualRect(corrente).center().y());
                if (riga >= 0)
                    fondo = long(FunzGen::Minimo({riga - dbgRiga->rowAt(0), visibili - 1}));
            }
        } catch (...) {
            fondo = -1;
        }
        // Where the new line goes: the number it takes, that of the line it goes before.
        if (miRigaIns > 0)
            prima = miRigaIns;
        lp->InsPrima(prima);
        lp->InsFondo(fondo);
        lp->InsDopo(1);
    }
    psKey = QStringLiteral("Nuovo");
}

void frmVendulDett::AnnullaIns()
{
    if (!SenzaArticoloNeDescrizione(*this))
        return;
    LinPag *lp = ogLinPag();
    const QString prima = lp->LeggiOpzione(QStringLiteral("MsgAnn"));
    lp->ScriviOpzione(QStringLiteral("MsgAnn"), 12, QStringLiteral("N"));
    ButtonComando(QStringLiteral("Annulla"));
    lp->ScriviOpzione(QStringLiteral("MsgAnn"), 12, prima);
}

// --- keys ----------------------------------------------------------------------------------------------------------

void frmVendulDett::Form_KeyPress(int &KeyAscii) { KeyAscii = QorendaUtil::KeyPressComune(KeyAscii); }

void frmVendulDett::Form_KeyDown(int &KeyCode, int Shift)
{
    constexpr int F6 = 117, F9 = 120;
    constexpr int Ctrl = CodiciTasto::CtrlMask, Alt = CodiciTasto::AltMask;
    try {
        LinPag *lp = ogLinPag();
        QString comando;
        if (KeyCode == CodiciTasto::Esc && Shift == 0 && lp->Stato() == 2)
            AnnullaIns();
        // A key the window acts on here goes no further: F6 opens no search in the article
        // field, Ctrl+Home moves no caret.
        if (KeyCode == F9 && Shift == 0) {
            KeyCode = 0;
            ComTipoRic_Click();
            return;
        }
        if (KeyCode == F6 && Shift == 0 && Uguali(gsDaOrdi, QStringLiteral("s"))) {
            KeyCode = 0;
            RicDaOrdi();
            return;
        }
        if (KeyCode == CodiciTasto::TastoS && Shift == (Ctrl | Alt)) {
            KeyCode = 0;
            obCodBarLostFocusSalva = !obCodBarLostFocusSalva;
            ColBackAutoSalva();
            return;
        }
        if (Shift == Ctrl) {
            switch (KeyCode) {
            case CodiciTasto::Inizio:
                KeyCode = 0;
                picLivelli->move(Twips::aPixel(60), picLivelli->y());
                return;
            case CodiciTasto::Fine:
                KeyCode = 0;
                picLivelli->move(Twips::aPixel(mlLeftPicLiv), picLivelli->y());
                return;
            case CodiciTasto::PagSu:
                KeyCode = 0;
                picLivelli->move(picLivelli->x(), dbgRiga->y() + Twips::aPixel(100));
                return;
            case CodiciTasto::PagGiu:
                KeyCode = 0;
                picLivelli->move(picLivelli->x(), Twips::aPixel(mlTopPicLiv));
                return;
            default: break;
            }
        }
        if (QorendaUtil::KeyDownComune(KeyCode, Shift, this) > 0)
            return;
        if (KeyCode == CodiciTasto::F10 && Shift == 0 && lp->Stato() == 2 &&
            (Uguali(txt(18)->text(), QStringLiteral("A")) || Uguali(txt(18)->text(), QStringLiteral("M"))) &&
            SenzaArticoloNeDescrizione(*this)) {
            AnnullaIns();
            KeyCode = 'H';
            comando = QStringLiteral("Chiudi");
        } else if (Shift == Alt && (KeyCode == '1' || KeyCode == '2')) {
            if (PicDati(0)->isEnabled())
                TasPagine->setCurrentIndex(KeyCode - '1');
            KeyCode = 0;
            return;
        } else if (Shift == Alt) {
            switch (KeyCode) {
            case 'E': comando = QStringLiteral("EsciNoSalva"); break;
            case 'O': comando = QStringLiteral("Copia"); break;
            case 'X': comando = QStringLiteral("Taglia"); break;
            case 'W': comando = QStringLiteral("Incolla"); break;
            case 'L': comando = QStringLiteral("Livelli"); break;
            case 'K': comando = QStringLiteral("LivelliCrea"); break;
            case 'B': comando = QStringLiteral("LetturaDaFile"); break;
            default: break;
            }
        } else if (KeyCode == CodiciTasto::F10 && Shift == 0) {
            comando = QStringLiteral("Inserisci");
        }
        const bool paginazione = KeyCode == CodiciTasto::PagSu || KeyCode == CodiciTasto::PagGiu ||
                                 KeyCode == CodiciTasto::Su || KeyCode == CodiciTasto::Giu;
        QWidget *fuoco = focusWidget();
        const bool inNota = fuoco && (fuoco == Nota(830) || fuoco == Nota(840));
        if (!(paginazione && inNota)) {
            // A toolbar command runs only while its button is visible and enabled. A key that
            // stands for a button (the window's own Alt keys and F10, or a letter the component
            // gives a button) is used here and goes no further.
            QString nessuno, bottone = comando;
            QorendaUtil::TastiPagina(KeyCode, Shift, this, true, nessuno, bottone);
            if (!bottone.isEmpty() || (paginazione && Shift == 0))
                KeyCode = 0;
        }
        if (comando == QLatin1String("Inserisci"))
            KeyCode = 0;
    } catch (...) {
        frmMsgCom::MsgErrfrm();
    }
}

// --- grid, focus traps, row counter --------------------------------------------------------------------------

void frmVendulDett::dbgRiga_DblClick()
{
    if (ogLinPag()->Stato() != 1)
        return;
    if (FunzGen::AIntero(txt(10)->text()) == miRigaMostrata) {
        miStatoTimer = 2;
        timLinPag->start();
    } else {
        miStatoTimer = 4;
    }
}

void frmVendulDett::dbgRiga_RowColChange(int LastRow, int LastCol)
{
    QString corrente, totale;
    if (miSpostaInCorso == 0)
        ogLinPag()->TestoRighe(LastRow, LastCol, miFlagRighe, corrente, totale);
    // Mostly the counter the component has just written, or is about to write, for the same row.
    TestoCampo::Scrivi(txtRiga, corrente + QStringLiteral(" / ") + totale);
    miFlagRighe = 0;
}

void frmVendulDett::dbgRiga_SelChange(bool &Cancel)
{
    LostTxtActive();
    // A pending level editor, file record or fee line is not given up for a refocus: the grid
    // also changes its selection under a save that has just scheduled one of them.
    const bool inAttesa = timLinPag->isActive() && (miStatoTimer == 1 || miStatoTimer == 5 || miStatoTimer == 9);
    if (!inAttesa) {
        miStatoTimer = 14;
        timLinPag->start();
    }
    ogLinPag()->CambioSelezione(Cancel);
}

void frmVendulDett::TextSpost_Click(int) { che75->setFocus(); }

void frmVendulDett::TextSpost_GotFocus(int Index)
{
    try {
        che75->setFocus();
    } catch (...) {
    }
    int tasto = Index == 0 ? CodiciTasto::Su : CodiciTasto::Giu;
    Form_KeyDown(tasto, 0);
}

void frmVendulDett::txtRiga_GotFocus()
{
    try {
        FunVarie::FocusProssimo(1);
    } catch (...) {
    }
}

void frmVendulDett::CollegaEventi()
{
    // Once per load: the grid's model and selection are those the component just set.
    connect(dbgRiga, &QTableView::doubleClicked, this, [this] { dbgRiga_DblClick(); });
    if (QItemSelectionModel *sel = dbgRiga->selectionModel()) {
        connect(sel, &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &, const QModelIndex &prima) { dbgRiga_RowColChange(prima.row(), prima.column()); });
        connect(sel, &QItemSelectionModel::selectionChanged, this,
                [this] {
                    // The cashier's selection, not the component showing a row.
                    if (!dbgRiga->hasFocus())
                        return;
                    bool annulla = false;
                    dbgRiga_SelChange(annulla);
                });
    }
    for (QLineEdit *t : TextSpost)
        t->installEventFilter(this);
    txtRiga->installEventFilter(this);
    tolLinPag->installEventFilter(this);
    staMessaggi->installEventFilter(this);
}

bool frmVendulDett::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (oggetto == staMessaggi && evento->type() == QEvent::FontChange)
        PosaBarraStato();
    if (evento->type() == QEvent::FocusIn) {
        if (oggetto == txtRiga)
            txtRiga_GotFocus();
        for (int i = 0; i < 2; ++i)
            if (oggetto == TextSpost[i])
                TextSpost_GotFocus(i);
    } else if (evento->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < 2; ++i)
            if (oggetto == TextSpost[i])
                TextSpost_Click(i);
    } else if (evento->type() == QEvent::MouseButtonRelease && oggetto == tolLinPag) {
        // A button's right-click comes up to its toolbar, in the toolbar's coordinates.
        const auto *m = static_cast<QMouseEvent *>(evento);
        const int bottone = m->button() == Qt::RightButton ? 2 : m->button() == Qt::LeftButton ? 1 : 4;
        const QPoint p = m->position().toPoint();
        frmMsgCom::Protetto([this, bottone, shift = CodiciTasto::StatoShift(m->modifiers()), p] {
            tolLinPag_MouseUp(bottone, shift, p.x(), p.y());
        });
    }
    return QWidget::eventFilter(oggetto, evento);
}

// --- the deferred actions --------------------------------------------------------------------------------------

void frmVendulDett::timLinPag_Timer()
{
    timLinPag->stop();
    // Whatever runs now, a fee line's hold on the keys ends with it.
    const std::shared_ptr<InputTrattenuto> tenuta = std::exchange(mTrattenutaRAEE, {});
    const int azione = miStatoTimer;
    switch (azione) {
    case 1:
        miDopoLivelli = 4;
        if (oiLivelliCrea == -2) {
            miDopoLivelli = 0;
            oiLivelliCrea = obLivelliInsGest ? 1 : 0;
        } else if (oiLivelliCrea == -1) {
            oiLivelliCrea = 0;
        } else if (obLivelliInsGest) {
            oiLivelliCrea = 1;
        }
        GestLivelli(true);
        break;
    case 2:
        if (Livelli::ArticoloConLivelli(osLivGruppo1, osLivGruppo2))
            ButtonComando(QStringLiteral("Livelli"));
        break;
    case 3:
        if (QAction *a = Controlli::Azione(tolLinPag, QLatin1String("Duplica")))
            a->setVisible(false);
        if (mLinPag)
            mLinPag->RinfrescaGriglia();
        break;
    case 5:
        PassoLettura();
        break;
    case 9:
        CreaRigArtRAEE();
        break;
    case 14:
        GotTxtActive();
        break;
    default:
        // 4 waits for the article display.
        break;
    }
    if (miStatoTimer == azione && azione != 4 && azione != 5 && azione != 9)
        miStatoTimer = 0;
}

// --- leaving -------------------------------------------------------------------------------------------------------

void frmVendulDett::closeEvent(QCloseEvent *evento)
{
    Forms::Chiusura(evento, [this](int &Cancel) { Form_Unload(Cancel); });
}

void frmVendulDett::Form_Unload(int &Cancel)
{
    if (mbInChiusura)
        return;
    // Not while a file's record is being entered: its fields and its save are under way. The
    // window system's close and the menu's come just then (the record lets pending events
    // run), so the close is asked again once the record is done, never dropped.
    if (mbPassoLettura) {
        mbChiusuraRinviata = true;
        Cancel = 1;
        return;
    }
    mbChiusuraRinviata = false;
    // An unload refused at any step leaves the window as it was before: a leave without the
    // lines that did not go is no leave at all, and the next close keeps the lines.
    const auto rifiutata = qScopeGuard([this, &Cancel] {
        if (Cancel != 0)
            mbSalvaUscita = true;
    });
    LinPag *lp = ogLinPag();
    // 1.
    Cancel = lp->PuoChiudere() ? 0 : 1;
    if (Cancel)
        return;
    // 2.
    if (mbLetturaFile) {
        if (frmMsgCom::msgCom(QStringLiteral("Caricamento da file in corso\r\nConfermi annullamento"),
                              QStringLiteral("&S\u00ec"), QStringLiteral("&No")) != 1) {
            Cancel = 1;
            return;
        }
        FineLetCodBar(true);
    }
    bool pbAgg = false;
    const bool scrivibile = lp->oiAbilRW() == 1;
    // The menu's close is no going on to the footer: the lines are left, as "Esci Annullando"
    // leaves them, after the same question (a refusal keeps the program open).
    if (scrivibile && mbSalvaUscita && !gbChiusura) {
        // 3.
        RecDat *rd = lp->GestRs();
        if (!rd || !rd->Aperto(lp->NomeRs()) || rd->NumRec(lp->NomeRs()) == 0) {
            frmMsgCom::msgCom(QStringLiteral("Impossibile confermare vendulino senza inserire nessun articolo"),
                              QStringLiteral("&Ok"));
            Cancel = 1;
            return;
        }
        pbAgg = true;
    } else {
        // 4.
        mbSalvaUscita = true;
        pbAgg = false;
        if (scrivibile) {
            QMessageBox box(QMessageBox::Question, windowTitle(),
                            QStringLiteral("Confermi Uscita SENZA SALVATAGGIO dei Dettagli"),
                            QMessageBox::Ok | QMessageBox::Cancel, this);
            box.setObjectName(QStringLiteral("MsgEsci"));
            box.setDefaultButton(QMessageBox::Cancel);
            // Each answer with its Alt key, as every button of the program has.
            box.button(QMessageBox::Ok)->setText(QStringLiteral("&OK"));
            box.button(QMessageBox::Cancel)->setText(QStringLiteral("&Annulla"));
            if (box.exec() != QMessageBox::Ok) {
                Cancel = 1;
                return;
            }
            // Rows that cannot go (the database is unreachable) keep the window with them, unless
            // the menu is closing the program.
            const bool cancellate = mainVendulini::LasciaVendulino(
                [this] { mainVendulini::CancRigheUtente(Utente(), gsTabDett, gsTabLiv); });
            if (!cancellate && !gbChiusura) {
                Cancel = 1;
                return;
            }
        }
        // A read-only window leaves the lines as it found them.
    }
    // 5.
    mbInChiusura = true;
    timLinPag->stop();
    timLettura->stop();
    mTrattenutaRAEE.reset();
    if (pbAgg && Uguali(gsDaOrdi, QStringLiteral("s")))
        AggDaOrdi();
    // 6. Only a running program has a close check; the header keeps it alive anyway.
    if (goFrmPrincipale)
        mainVendulini::ChiudiPrg(false);
    // 7.
    long larghezza = 0, altezza = 0, sinistra = 0, alto = 0;
    utilprg::LeggiDimForm(this, larghezza, altezza, sinistra, alto);
    QWidget *testata = ogTestata ? ogTestata.data() : mainVendulini::Testata();
    if (testata) {
        testata->setProperty("olFormDettWidth", qlonglong(larghezza));
        testata->setProperty("olFormDettHeight", qlonglong(altezza));
        testata->setProperty("olFormDettLeft", qlonglong(sinistra));
        testata->setProperty("olFormDettTop", qlonglong(alto));
        // 8. An error of the hand-over is told here, never left to unwind through the close.
        try {
            QMetaObject::invokeMethod(testata, "DopoGestDettaglio", Qt::DirectConnection, Q_ARG(bool, pbAgg),
                                      Q_ARG(bool, false));
        } catch (...) {
            frmMsgCom::MsgErrfrm();
        }
    }
}
