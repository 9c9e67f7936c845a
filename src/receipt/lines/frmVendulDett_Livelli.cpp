// The lines window's level rows of a line: the inline level panel, its single level row, and the
// opening of and return from the level editors.
#include "common/Globali.h"
#include "common/FunVarie.h"
#include "common/frmMsgCom.h"
#include "levels/Livelli.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/Controlli.h"
#include "platform/errori/ErroreCorrente.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"
#include "platform/dati/IstruzioniPreparate.h"
#include "platform/linpag/LinPag.h"
#include "platform/dati/RecDat.h"
#include "platform/finestre/SfondoControllo.h"
#include "pricing/QorendaUtil.h"
#include "receipt/lines/frmVendulDett.h"
#include "startup/mainVendulini.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

namespace {

std::function<QWidget *()> gCreaMatrice;
std::function<QWidget *()> gCreaRighe;


bool Vuoto(const QString &t) { return FunzGen::Vuoto(t, FunzGen::TvTesto, 1, false); }

} // namespace

void frmVendulDett::RegistraEditorLivelli(std::function<QWidget *()> matrice, std::function<QWidget *()> righe)
{
    gCreaMatrice = std::move(matrice);
    gCreaRighe = std::move(righe);
}

void frmVendulDett::NascondiPicLiv()
{
    picLivelli->hide();
    for (int n : {21, 22}) {
        SfondoControllo::Imposta(txt(n), glColNormale);
        txt(n)->clear();
    }
    // The hidden panel holds no level: codes remembered from another line would make this one
    // look edited.
    msLiv1Prec.clear();
    msLiv2Prec.clear();
}

void frmVendulDett::DisCampiLiv(bool pbAbilDisab)
{
    // A line of several variants holds its rows' sums: its fields stay shut whatever asks to
    // open them (the article field taking the keyboard, a line shown again).
    if (pbAbilDisab && Livelli::ArticoloConLivelli(osLivGruppo1, osLivGruppo2) && picLivelli->isHidden() &&
        RigheLivelliRiga() > 0)
        pbAbilDisab = false;
    for (int n : {30, 40, 60})
        txt(n)->setEnabled(pbAbilDisab);
    if (QPushButton *b = ComHlp(60))
        b->setEnabled(pbAbilDisab);
    for (int n : {100, 90, 110, 120, 80})
        txt(n)->setEnabled(pbAbilDisab);
    if (QPushButton *b = ComHlp(80))
        b->setEnabled(pbAbilDisab);
    txt(150)->setEnabled(pbAbilDisab);
    mbCampiAbilitati = pbAbilDisab;
    // Opening the fields never opens the prices of a terminal barred from changing them.
    if (gbDisabTermPrz)
        DisabCampiTerminale();
}

void frmVendulDett::DisabSeLivelli(bool pbFocus, bool pbModArt)
{
    if (Livelli::ArticoloConLivelli(osLivGruppo1, osLivGruppo2)) {
        if (pbModArt) {
            if (LivelloUnico()) {
                picLivelli->show();
                const bool prima = mbCampiAbilitati;
                DisCampiLiv(true);
                if (pbFocus && !prima)
                    FunzGen::SelezionaTab(txt(30), true);
            } else {
                DisCampiLiv(false);
                NascondiPicLiv();
            }
        }
        Label1(20)->setVisible(!InErrore(txt(20)));
    } else {
        NascondiPicLiv();
        for (int n : {21, 22}) {
            txt(n)->clear();
            Lab(n)->clear();
        }
        Label1(20)->hide();
        const bool prima = mbCampiAbilitati;
        DisCampiLiv(true);
        if (pbFocus && !prima)
            FunzGen::SelezionaTab(txt(30), true);
    }
}

bool frmVendulDett::LivelloUnico()
{
    auto svuota = [this] {
        for (int n : {21, 22}) {
            txt(n)->clear();
            Lab(n)->clear();
        }
    };
    if (InErrore(txt(20)) || oiPosPicLiv == 0) {
        svuota();
        msLiv1Prec = txt(21)->text();
        msLiv2Prec = txt(22)->text();
        return false;
    }
    RecDat rd;
    QString h;
    try {
        LinPag *lp = ogLinPag();
        const QString articoloRiga = lp->GestRs() ? lp->GestRs()->LeggiCampo(lp->NomeRs(), gsTabDett + QStringLiteral(".Articolo")).toString() : QString();
        if (lp->Stato() != 2 && articoloRiga.compare(txt(20)->text(), Qt::CaseInsensitive) == 0) {
            h = rd.ApriLegata(goDbase, gsNomeDb, QString(),
                              QStringLiteral("SELECT L.Livello1, Livelli1.Descrizione AS DescrLiv1, L.Livello2, "
                                             "Livelli2.Descrizione AS DescrLiv2 FROM ") +
                                  gsTabLiv +
                                  QStringLiteral(" L LEFT JOIN Livelli Livelli1 ON L.Livello1 = Livelli1.Livello "
                                                 "LEFT JOIN Livelli Livelli2 ON L.Livello2 = Livelli2.Livello "
                                                 "WHERE L.Utente = ? AND L.RigLiv = ?"),
                              {txt(600)->text(), qlonglong(FunzGen::ALong(Lab(15)->text()))}, false, 4);
            if (rd.NumRec(h) > 1) {
                rd.Chiudi(h);
                return false;
            }
            // No level row yet: empty codes and descriptions.
            txt(21)->setText(rd.LeggiCampo(h, QStringLiteral("Livello1")).toString());
            Lab(21)->setText(rd.LeggiCampo(h, QStringLiteral("DescrLiv1")).toString());
            txt(22)->setText(rd.LeggiCampo(h, QStringLiteral("Livello2")).toString());
            Lab(22)->setText(rd.LeggiCampo(h, QStringLiteral("DescrLiv2")).toString());
        } else {
            svuota();
        }
        QString articolo = txt(20)->text();
        int numLivelli = 0;
        QorendaUtil::EtichetteLivelli(articolo, Label1(21), Label1(22), numLivelli);
        const bool secondo = !Vuoto(osLivGruppo2);
        if (!secondo)
            txt(22)->setText(Livelli::Marcatore());
        for (QWidget *w : {static_cast<QWidget *>(Label1(22)), static_cast<QWidget *>(txt(22)),
                           static_cast<QWidget *>(Lab(22)), static_cast<QWidget *>(ComHlp(22))})
            if (w)
                w->setVisible(secondo);
        if (!h.isEmpty())
            rd.Chiudi(h);
        msLiv1Prec = txt(21)->text();
        msLiv2Prec = txt(22)->text();
        return true;
    } catch (const std::exception &) {
        frmMsgCom::MsgErrfrm();
        msLiv1Prec.clear();
        msLiv2Prec.clear();
        if (!h.isEmpty()) {
            try {
                rd.Chiudi(h);
            } catch (const std::exception &) {
            }
        }
        return false;
    }
}

int frmVendulDett::RigheLivelliRiga(double *pdQta, double *pdImporto)
{
    if (pdQta)
        *pdQta = 0;
    if (pdImporto)
        *pdImporto = 0;
    LinPag *lp = ogLinPag();
    RecDat *rd = lp ? lp->GestRs() : nullptr;
    if (!rd || lp->Stato() == 2 || lp->NomeRs().isEmpty() || !rd->Aperto(lp->NomeRs()) ||
        rd->NumRec(lp->NomeRs()) == 0)
        return 0;
    try {
        const QString articoloRiga = rd->LeggiCampo(lp->NomeRs(), gsTabDett + QStringLiteral(".Articolo")).toString();
        if (articoloRiga.trimmed().compare(txt(20)->text().trimmed(), Qt::CaseInsensitive) != 0)
            return 0;
        const QString utente = txt(600)->text();
        const qlonglong rigLiv = FunzGen::ALong(Lab(15)->text());
        ContoLivelli &c = mContoLivelli;
        if (c.timbro.generazione == 0 || c.utente != utente || c.rigLiv != rigLiv ||
            !goDbase->Intatta(gsNomeDb, c.timbro, gsTabLiv)) {
            c = ContoLivelli();
            const ScrittureConnessione::Timbro timbro = goDbase->Timbro(gsNomeDb);
            QSqlQuery q = goDbase->Interroga(gsNomeDb,
                                             QStringLiteral("SELECT COUNT(*), COALESCE(SUM(Qta), 0), "
                                                            "COALESCE(SUM(ValTotale), 0) FROM ") +
                                                 gsTabLiv + QStringLiteral(" WHERE Utente = ? AND RigLiv = ?"),
                                             {utente, rigLiv});
            if (!q.next())
                return 0;
            c = {utente, rigLiv, timbro, q.value(0).toInt(), q.value(1).toDouble(), q.value(2).toDouble()};
        }
        if (pdQta)
            *pdQta = c.qta;
        if (pdImporto)
            *pdImporto = c.importo;
        return c.righe;
    } catch (const std::exception &) {
        mContoLivelli = ContoLivelli();
        return 0;
    }
}

void frmVendulDett::AllineaRigaAiLivelli(LinPag *lp)
{
    // The editors' hand-back writes the sums itself; a single variant shown in the panel is
    // the line's own row, written from the line after the save.
    if (mbSalvaDaLivelli || lp->Stato() != 1 || !picLivelli->isHidden() ||
        !Livelli::ArticoloConLivelli(osLivGruppo1, osLivGruppo2))
        return;
    double qta = 0, importo = 0;
    if (RigheLivelliRiga(&qta, &importo) == 0)
        return;
    auto numero = [](double valore, int decimali) {
        return FunzGen::FormatoNumero(valore, decimali, QVariant(), false, QStringLiteral("#,###"), QVariant(),
                                      QString(), QStringLiteral("^"));
    };
    const QString q = numero(qta, giNumDecQta), a = numero(importo, oiNumDecMon);
    if (FunzGen::ANumero(txt(30)->text()) == FunzGen::ANumero(q) &&
        FunzGen::ANumero(txt(70)->text()) == FunzGen::ANumero(a))
        return;
    txt(30)->setText(q);
    txt(70)->setText(a);
    CalcPrezzo(2);
}

bool frmVendulDett::SalDatiLiv()
{
    try {
        const QSqlDatabase db = goDbase->Connessione(gsNomeDb);
        const QString utente = txt(600)->text();
        const qlonglong rigLiv = FunzGen::ALong(Lab(15)->text());
        auto esegui = [&](const QString &sql, const QVariantList &valori) {
            QSqlQuery *q = nullptr;
            const bool ok = IstruzioniPreparate::Esegui(q, db, sql, valori);
            if (!ok) {
                const QSqlError e = q->lastError();
                q->finish();
                throw GestDb::Errore(e, goDbase->Tipo(gsNomeDb), QStringLiteral("SalDatiLiv"));
            }
            QVariantList riga;
            if (q->isSelect() && q->next())
                for (int i = 0; i < q->record().count(); ++i)
                    riga << q->value(i);
            q->finish();
            return riga;
        };
        // The line's one level row, found by its key as it is stored: new codes replace its own.
        const QVariantList vecchia =
            esegui(QStringLiteral("SELECT Livello1, Livello2 FROM ") + gsTabLiv +
                       QStringLiteral(" WHERE Utente = ? AND RigLiv = ? ORDER BY Livello1, Livello2 LIMIT 1"),
                   {utente, rigLiv});
        auto numero = [this](int campo) { return QVariant(FunzGen::ANumero(txt(campo)->text())); };
        auto etichetta = [this](int campo) { return QVariant(FunzGen::ANumero(Lab(campo)->text())); };
        const QVariantList valori = {txt(21)->text(), txt(22)->text(), txt(140)->text(), numero(150), numero(30),
                                     numero(60), etichetta(180), numero(70), txt(80)->text(), numero(135),
                                     etichetta(290), etichetta(300)};
        if (vecchia.isEmpty()) {
            esegui(QStringLiteral("INSERT INTO ") + gsTabLiv +
                       QStringLiteral(" (Livello1, Livello2, UM, FatCon, Qta, ValUnitario, ValUnitarioScont, ValTotale, "
                                      "ScontoTot, PercIva, ValLire, ValEuro, Utente, RigLiv) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   valori + QVariantList{utente, rigLiv});
        } else {
            esegui(QStringLiteral("UPDATE ") + gsTabLiv +
                       QStringLiteral(" SET Livello1 = ?, Livello2 = ?, UM = ?, FatCon = ?, Qta = ?, ValUnitario = ?, "
                                      "ValUnitarioScont = ?, ValTotale = ?, ScontoTot = ?, PercIva = ?, ValLire = ?, "
                                      "ValEuro = ? WHERE Utente = ? AND RigLiv = ? AND Livello1 = ? AND Livello2 = ?"),
                   valori + QVariantList{utente, rigLiv, vecchia.value(0), vecchia.value(1)});
        }
        msLiv1Prec = txt(21)->text();
        msLiv2Prec = txt(22)->text();
        return true;
    } catch (const std::exception &) {
        // The save it belongs to fails with it, and says why once.
        msAggiuntaErrore = QStringLiteral("Attenzione livello non creato correttamente");
        throw;
    }
}

namespace {

// The line's own transaction given up; a failure here has nothing left to undo.
void AnnullaTransazioneQuieta()
{
    try {
        goDbase->AnnullaTransazione(gsNomeDb);
    } catch (const std::exception &) {
    }
}

} // namespace

// A new line with levels, appended, on SQLite: its row and its level row are written in one
// transaction, committed once both writes are done, whatever the level row's outcome (a level
// row that fails leaves the line stored, as two separate writes did). Every commit syncs the
// file; one commit instead of two is most of what such a line costs beyond a plain one. A line
// inserted between others reads its rows again after the write, and is left to two writes; so
// is a server's line: there a failed statement ends the whole transaction, and a commit syncs
// no file of the till's.
void frmVendulDett::IniziaScritturaUnita(LinPag *lp)
{
    // A save that broke off after its write (an error past it) left its transaction open: what
    // it wrote is kept, as its own commit would have kept it.
    ConfermaScritturaUnita();
    const bool inserimento = lp->InsDopo() == 1 && lp->InsPrima() >= 0;
    if (lp->Stato() != 2 || inserimento || mbSalvaDaLivelli || Vuoto(txt(21)->text()) || Vuoto(txt(22)->text()))
        return;
    if (goDbase->Tipo(gsNomeDb) != TipoDb::SQLite || goDbase->LivelloTransazione(gsNomeDb) != 0)
        return;
    try {
        goDbase->IniziaTransazione(gsNomeDb);
        mbScritturaUnita = true;
    } catch (const std::exception &) {
        // Not begun: the two writes commit each on their own.
    }
}

// The write failed: nothing of the line was written in the transaction.
void frmVendulDett::AnnullaScritturaUnita()
{
    if (std::exchange(mbScritturaUnita, false))
        AnnullaTransazioneQuieta();
}

void frmVendulDett::ConfermaScritturaUnita(bool pbQuieto)
{
    if (!std::exchange(mbScritturaUnita, false))
        return;
    try {
        goDbase->ConfermaTransazione(gsNomeDb);
    } catch (const std::exception &) {
        if (pbQuieto) {
            AnnullaTransazioneQuieta();
            return;
        }
        // The engine gave the line up after all: said, and once the save is over the lines
        // and their totals read again as stored.
        frmMsgCom::MsgErrfrm();
        AnnullaTransazioneQuieta();
        QTimer::singleShot(0, this, [this] {
            ogLinPag()->Rinfresca();
            CalcTotDocum();
        });
    }
}

void frmVendulDett::LivQtaDef()
{
    if (!Vuoto(txt(30)->text()) || Vuoto(txt(21)->text()) || Vuoto(txt(22)->text()))
        return;
    txt(30)->setText(gsQtaDef.isEmpty() ? QStringLiteral("1") : gsQtaDef);
}

bool frmVendulDett::GestLivelli(bool pbMessaggi)
{
    // 2.
    if (!Livelli::ArticoloConLivelli(osLivGruppo1, osLivGruppo2)) {
        if (pbMessaggi)
            frmMsgCom::msgCom(QStringLiteral("Articolo senza gestione livelli"), QStringLiteral("&Ok"));
        return false;
    }
    // 3.
    if (!ogLinPag()->VerModifiche(true).isEmpty()) {
        if (pbMessaggi)
            frmMsgCom::msgCom(QStringLiteral("Salvare i dati prima di andare nella gestione livelli"), QStringLiteral("&Ok"));
        return false;
    }
    // 4.
    FunVarie::Clessidra(true);
    const auto clessidra = qScopeGuard([] { FunVarie::Clessidra(false); });
    // 5. 6. The matrix serves only a creation request, and only when the company uses it.
    const bool matrice = obLivGestTab && oiLivelliCrea == 1;
    const auto &crea = matrice ? gCreaMatrice : gCreaRighe;
    QPointer<QWidget> editor = crea ? crea() : nullptr;
    if (!editor) {
        frmMsgCom::msgCom(QStringLiteral("La form richiesta e' inesistente"), QStringLiteral("&Ok"));
        return false;
    }
    auto imposta = [&editor](const char *nome, const QVariant &valore) { editor->setProperty(nome, valore); };
    // A retailer invoice's level rows are the invoice's: shown, not changed.
    const int abilRw = obFattDett ? 0 : oiAbilRW();
    const double fatCon = FunzGen::ANumero(txt(150)->text());
    imposta("ofrmMain", QVariant::fromValue<QObject *>(this));
    if (!matrice)
        imposta("osKeySec", osKeySec);
    imposta("osParam", osParam);
    imposta("oiAnnoMag", miAnnoMag);
    imposta("osRigLiv", Lab(15)->text());
    imposta("osArticolo", txt(20)->text());
    imposta("osDescArt", txt(26)->text());
    imposta("osUm", txt(140)->text());
    imposta("osDescUm", Lab(140)->text());
    imposta("odPercIva", odPercIva);
    imposta("odFatCon", fatCon == 0 ? 1.0 : fatCon);
    imposta("osDetScontoClie", txt(100)->text());
    imposta("osDetScontoTab", txt(90)->text());
    imposta("osDetScontoArt", txt(110)->text());
    imposta("osDetScontoQta", txt(120)->text());
    imposta("osDetScontoTot", txt(80)->text());
    imposta("osPromozione", txt(175)->text());
    // The lines window waits for the editor's hand-back.
    picDett->setEnabled(false);
    setEnabled(false);
    try {
        if (matrice) {
            imposta("osKeySec", osKeySec);
            imposta("osFileDocLiv", gsTabLiv);
            imposta("oiTipoGest", 6);
            imposta("obDisabTermPrz", gbDisabTermPrz);
            imposta("obDisabTermVisPrz", false);
            imposta("osLiv1VertOriz", osLiv1VertOriz);
            imposta("AbilRw", abilRw);
            // A matrix that loads as its mode is set offers no Form_Load of its own.
            if (editor->metaObject()->indexOfMethod("Form_Load()") >= 0)
                QMetaObject::invokeMethod(editor, "Form_Load", Qt::DirectConnection);
        } else {
            QMetaObject::invokeMethod(editor, "Form_Load", Qt::DirectConnection);
            if (editor)
                imposta("AbilRw", abilRw);
        }
    } catch (...) {
        // An editor that failed to load never hands back: the window is the cashier's again.
        delete editor.data();
        picDett->setEnabled(true);
        setEnabled(true);
        throw;
    }
    if (!editor) {
        picDett->setEnabled(true);
        setEnabled(true);
        return false;
    }
    // A reader file's sized record: the editor names it and the quantity it is to place.
    if (const QString nota = NotaLivelliLettura(); !nota.isEmpty())
        editor->setWindowTitle(editor->windowTitle() + nota);
    editor->show();
    editor->activateWindow();
    return true;
}

QVariant frmVendulDett::AggQtaPrzLivelli(double pdQta, double pdPrezzo, QWidget *pfrm)
{
    // 1. 8. The mark and the insert-between flag come back whatever the save does.
    mbSalvaDaLivelli = true;
    mbRigaNonScritta = false;
    const bool inserisciTra = mbModoInsCom;
    const auto ripristino = qScopeGuard([this, inserisciTra] {
        mbModoInsCom = inserisciTra;
        mbSalvaDaLivelli = false;
    });
    auto numero = [](double valore, int decimali) {
        return FunzGen::FormatoNumero(valore, decimali, QVariant(), false, QStringLiteral("#,###"), QVariant(),
                                      QString(), QStringLiteral("^"));
    };
    // 2. 3.
    txt(30)->setText(numero(pdQta, giNumDecQta));
    txt(70)->setText(numero(pdPrezzo, oiNumDecMon));
    // 4.
    if (pfrm) {
        auto sconto = [pfrm](const char *nome) { return pfrm->property(nome).toString(); };
        txt(110)->setText(sconto("osDetScontoArt"));
        txt(100)->setText(sconto("osDetScontoClie"));
        txt(120)->setText(sconto("osDetScontoQta"));
        txt(90)->setText(sconto("osDetScontoTab"));
        txt(80)->setText(sconto("osDetScontoTot"));
    }
    // 5. 6.
    MostraScontoTot(false);
    CalcPrezzo(2);
    // 7.
    return ButtonComando(QStringLiteral("Salva"));
}

void frmVendulDett::RileggiRighe()
{
    // The failure has been said already: a read that fails too (the server still down) leaves
    // the rows to the next command.
    try {
        LinPag *lp = ogLinPag();
        if (lp->GestRs() && lp->GestRs()->Aperto(lp->NomeRs()))
            lp->RinfrescaRiga();
        else
            lp->ApriSql(msSqlRighe, QVariant(), true, 3);
        CalcTotDocum();
    } catch (const std::exception &) {
    }
}

void frmVendulDett::DopoGestLivelli()
{
    RecordDopoLivelli();
    // 1.
    setEnabled(true);
    show();
    // 2.
    mbModoIns = false;
    oiLivelliCrea = 0;
    // 3.
    picDett->setEnabled(true);
    AbilitaBottone("Livelli", true);
    AbilitaBottone("LivelliCrea", true);
    // 4.
    DisabSeLivelli(true, true);
    // 5.
    LinPag *lp = ogLinPag();
    if (mlInsPrimaSosp > 0) {
        lp->Posiziona(false, true, 1, mlInsPrimaSosp, miInsFondoSosp);
        lp->InsDopo(1);
        mlInsPrimaSosp = 0;
        miInsFondoSosp = 0;
    }
    // 6.
    auto rigaDaInserire = [this] { miRigaIns = RigaDopoSalvata(); };
    switch (miDopoLivelli) {
    case 0:
        miStatoTimer = 0;
        break;
    case 1:
    case 2:
    case 3:
        if (miDopoLivelli == 1) {
            rigaDaInserire();
            QString comando;
            CompletaInserisci(comando);
            lp->EseguiComando(comando);
        } else {
            lp->EseguiComando(miDopoLivelli == 2 ? QStringLiteral("LivelliCrea") : QStringLiteral("Livelli"));
        }
        if (!mbInChiusura)
            timLinPag->start();
        mbModoIns = mbModoInsCom;
        break;
    case 4: {
        rigaDaInserire();
        QString comando;
        CompletaInserisci(comando);
        ButtonComando(QStringLiteral("Nuovo"));
        miDopoLivelli = 0;
        break;
    }
    default:
        break;
    }
    // 7.
    if (mbCreaRAEE) {
        miStatoTimer = 9;
        mTrattenutaRAEE = TrattieniInput();
        timLinPag->start();
    } else if (mbLetturaFile) {
        miStatoTimer = 5;
        timLinPag->start();
    }
}
