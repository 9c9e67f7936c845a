// The lines window's level rows of a line: the inline level panel, its single level row, and the
// opening of and return from the level editors.
#include "common/Globali.h"
#include "common/frmMsgCom.h"
#include "levels/Livelli.h"
#include "platform/ColoreBGR.h"
#include "platform/ErroreCorrente.h"
#include "platform/FunzGen.h"
#include "platform/RecDat.h"
#include "platform/SfondoControllo.h"
#include "receipt/lines/frmVendulDett.h"
#include "startup/mainVendulini.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {

std::function<QWidget *()> gCreaMatrice;
std::function<QWidget *()> gCreaRighe;

bool InErrore(const QWidget *w) { return w && ColoreBGR::Uguali(SfondoControllo::Leggi(w), glColErrore); }

} // namespace

// Kept at file level, so all lines windows share one registration. A second call replaces both
// creators, and an empty one makes GestLivelli return false for that kind of editor.
void frmVendulDett::RegistraEditorLivelli(std::function<QWidget *()> matrice, std::function<QWidget *()> righe)
{
    gCreaMatrice = std::move(matrice);
    gCreaRighe = std::move(righe);
}

void frmVendulDett::NascondiPicLiv()
{
    // The colour is reset along with the text because it is itself the error mark; a hidden field
    // would otherwise still read as refused.
    picLivelli->hide();
    for (int n : {21, 22}) {
        SfondoControllo::Imposta(txt(n), glColNormale);
        txt(n)->clear();
    }
}

// Fields 30, 60 and 80 (quantity, unit value and discount, as SalDatiLiv stores them) are open
// when the article has no levels or the inline panel serves the line, and locked otherwise. With
// pbModArt the answer comes from LivelloUnico, which may overwrite fields 21 and 22; without it
// the panel's present visibility decides and typed levels stay.
void frmVendulDett::DisabSeLivelli(bool pbFocus, bool pbModArt)
{
    const bool primaAbilitati = mbCampiAbilitati;
    auto abilita = [this](bool si) {
        for (int n : {30, 60, 80})
            txt(n)->setEnabled(si);
        mbCampiAbilitati = si;
    };
    if (Livelli::ArticoloConLivelli(osLivGruppo1, osLivGruppo2)) {
        const bool unico = pbModArt ? LivelloUnico() : picLivelli->isVisible();
        if (unico) {
            picLivelli->show();
            abilita(true);
        } else {
            abilita(false);
            picLivelli->hide();
        }
        Label1(20)->setVisible(!InErrore(txt(20)));
    } else {
        NascondiPicLiv();
        Lab(21)->clear();
        Lab(22)->clear();
        Label1(20)->hide();
        abilita(true);
    }
    // Focus moves only when this call turned the fields from locked to open, which is why the
    // earlier state is saved at the top.
    if (pbFocus && !primaAbilitati && mbCampiAbilitati)
        FunzGen::SelezionaTab(txt(30), true);
}

// True when the line has no more than one level row, with the fields loaded on the way. State 2,
// or miArtMostrato other than 1, skips the database and starts empty. An exception is reported and
// gives false, so DisabSeLivelli hides the panel.
bool frmVendulDett::LivelloUnico()
{
    if (oiPosPicLiv == 0 || InErrore(txt(20)))
        return false;
    try {
        const bool nuova = ogLinPag()->Stato() == 2 || miArtMostrato != 1;
        if (!nuova) {
            RecDat rd;
            // The left joins keep a level row whose code has no entry in Livelli; an inner join
            // would drop it from the count.
            const QString h = rd.Apri(
                goDbase, gsNomeDb, QString(),
                QStringLiteral("SELECT L.Livello1, L.Livello2, L1.Descrizione AS Descr1, L2.Descrizione AS Descr2 FROM ") +
                    gsTabLiv + QStringLiteral(" L LEFT JOIN Livelli L1 ON L.Livello1 = L1.Livello LEFT JOIN Livelli L2 ON "
                                              "L.Livello2 = L2.Livello WHERE L.Utente = ") +
                    FunzGen::LetteraleSql(Utente(), FunzGen::TvTesto) + QStringLiteral(" AND L.RigLiv = ") +
                    FunzGen::LetteraleSql(qlonglong(FunzGen::ALong(Lab(15)->text())), FunzGen::TvLong),
                false, 4);
            const long n = rd.NumRec(h);
            if (n > 1) {
                rd.Chiudi(h);
                return false;
            }
            // With 0 rows the panel still serves and the fields keep what they hold; 2 or more
            // have already returned false.
            if (n == 1) {
                txt(21)->setText(rd.LeggiCampo(h, QStringLiteral("Livello1")).toString());
                txt(22)->setText(rd.LeggiCampo(h, QStringLiteral("Livello2")).toString());
                Lab(21)->setText(rd.LeggiCampo(h, QStringLiteral("Descr1")).toString());
                Lab(22)->setText(rd.LeggiCampo(h, QStringLiteral("Descr2")).toString());
            }
            rd.Chiudi(h);
        } else {
            for (int n : {21, 22}) {
                txt(n)->clear();
                Lab(n)->clear();
            }
        }
        msLiv1Prec = txt(21)->text();
        msLiv2Prec = txt(22)->text();
        return true;
    } catch (...) {
        frmMsgCom::MsgErrfrm();
        msLiv1Prec.clear();
        msLiv2Prec.clear();
        return false;
    }
}

// Rewrites the level row under the user and the row number in Lab(15), the same pair LivelloUnico
// reads by.
bool frmVendulDett::SalDatiLiv()
{
    try {
        const QString utente = FunzGen::LetteraleSql(Utente(), FunzGen::TvTesto);
        const QString rigLiv = FunzGen::LetteraleSql(qlonglong(FunzGen::ALong(Lab(15)->text())), FunzGen::TvLong);
        QString liv2 = txt(22)->text().trimmed();
        if (liv2.isEmpty())
            liv2 = Livelli::Marcatore();
        auto n = [this](int campo) { return FunzGen::LetteraleSql(FunzGen::ANumero(txt(campo)), FunzGen::TvDoppio); };
        auto l = [this](int campo) { return FunzGen::LetteraleSql(FunzGen::ANumero(Lab(campo)->text()), FunzGen::TvDoppio); };
        // The line's single inline level: one row, replaced whole.
        mainVendulini::CancRigheUtente(Utente(), QString(), gsTabLiv, FunzGen::ALong(Lab(15)->text()));
        // The values go by position, so their list must follow the column order: field 30 lands in
        // Qta, 70 in ValTotale, label 300 in ValEuro.
        goDbase->EseguiSql(
            gsNomeDb,
            QStringLiteral("INSERT INTO ") + gsTabLiv +
                QStringLiteral(" (Utente, RigLiv, Livello1, Livello2, UM, FatCon, Qta, ValUnitario, ValTotale, ScontoTot, "
                               "ValLire, ValEuro) VALUES (") +
                QStringList{utente, rigLiv, FunzGen::LetteraleSql(txt(21)->text().trimmed()), FunzGen::LetteraleSql(liv2),
                            FunzGen::LetteraleSql(txt(140)->text().trimmed()), n(150), n(30), n(60), n(70),
                            FunzGen::LetteraleSql(txt(80)->text().trimmed()), l(290), l(300)}
                    .join(QStringLiteral(", ")) +
                u')');
        msLiv1Prec = txt(21)->text();
        msLiv2Prec = txt(22)->text();
        return true;
    } catch (...) {
        frmMsgCom::MsgErrfrm(QVariant(), QVariant(), QStringLiteral("Attenzione livello non creato correttamente"));
        return false;
    }
}

// With pbMessaggi the user is told of an article without levels or of unsaved changes; a creator
// that is not registered or returns null gives false silently.
bool frmVendulDett::GestLivelli(bool pbMessaggi)
{
    if (!Livelli::ArticoloConLivelli(osLivGruppo1, osLivGruppo2)) {
        if (pbMessaggi)
            frmMsgCom::msgCom(QStringLiteral("Articolo senza gestione livelli"), QStringLiteral("&Ok"));
        return false;
    }
    if (!ogLinPag()->VerModifiche(true).isEmpty()) {
        if (pbMessaggi)
            frmMsgCom::msgCom(QStringLiteral("Salvare i dati prima di andare nella gestione livelli"), QStringLiteral("&Ok"));
        return false;
    }
    // The editors are opened through the creators their modules register; none is built yet.
    const auto &crea = obLivGestTab ? gCreaMatrice : gCreaRighe;
    if (!crea)
        return false;
    QWidget *editor = crea();
    if (!editor)
        return false;
    // Locked only once an editor exists: the returns above must leave the window usable, since
    // DopoGestLivelli is what enables it again.
    setEnabled(false);
    editor->setProperty("oiAbilRW", oiAbilRW());
    editor->show();
    return true;
}

void frmVendulDett::AggQtaPrzLivelli(double pdQta, double pdPrezzo, QWidget *)
{
    // Raised just for the length of this save, so that code run by Salva can tell it from the
    // user's own.
    mbSalvaDaLivelli = true;
    txt(30)->setText(QString::number(pdQta).replace(u'.', u','));
    txt(70)->setText(QString::number(pdPrezzo).replace(u'.', u','));
    ButtonComando(QStringLiteral("Salva"));
    mbSalvaDaLivelli = false;
}

void frmVendulDett::DopoGestLivelli()
{
    // Enabled first, because DisabSeLivelli may move the focus to field 30 and a disabled window
    // cannot take it.
    setEnabled(true);
    oiLivelliCrea = 0;
    DisabSeLivelli(true, true);
    // Resumes an insertion left waiting at row mlInsPrimaSosp; zeroing it afterwards keeps the
    // next return from inserting again.
    if (mlInsPrimaSosp > 0) {
        ogLinPag()->Posiziona(false, true, 1, mlInsPrimaSosp, miInsFondoSosp);
        ogLinPag()->InsDopo(1);
        mlInsPrimaSosp = 0;
        miInsFondoSosp = 0;
    }
    // Later tests win: with miDopoLivelli 0 and mbLetturaFile set, the state goes to 0 and then 5,
    // while mbCreaRAEE gives 9 whatever mbLetturaFile says.
    if (miDopoLivelli == 0)
        miStatoTimer = 0;
    if (mbCreaRAEE)
        miStatoTimer = 9;
    else if (mbLetturaFile)
        miStatoTimer = 5;
    timLinPag->start();
}
