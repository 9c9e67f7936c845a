// The article of the line being entered: decoding by code, by barcode or as a composite
// barcode carrying both levels, the article's data kept beside the line, the line filled and
// priced from it; the price barcode cut before the look-up and its total worked back after it;
// the automatic save after a barcode read; the article-search mode and its caption colour.
#include "common/CifraControllo.h"
#include "common/Globali.h"
#include "common/frmMsgCom.h"
#include "input/QorCodBar.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/testo/Decimale.h"
#include "platform/errori/ErroreRT.h"
#include "platform/finestre/EventiInAttesa.h"
#include "platform/testo/FunzGen.h"
#include "platform/linpag/LinPag.h"
#include "platform/aiuti/QorAiuti.h"
#include "platform/dati/RecDat.h"
#include "platform/finestre/SfondoControllo.h"
#include "platform/finestre/TestoCampo.h"
#include "pricing/QorendaUtil.h"
#include "receipt/lines/frmVendulDett.h"
#include "startup/mainVendulini.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>

#include <exception>

namespace {

bool Uguali(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

bool Vuoto(const QString &t) { return FunzGen::Vuoto(t, FunzGen::TvTesto, 1, false); }


const QString NessunLivello = QStringLiteral("~\u00e7~");

// The columns the look-up reads of the article, in this order. A stored Null minimum stock
// must stay Null: it tells "no minimum" from a minimum of 0.
enum Colonna {
    cArticolo, cUM, cUMAcq, cFatConAcq, cUMVen, cFatConVen, cLivGruppo1, cLivGruppo2, cFlagLivLis, cSconto,
    cArtGruppo, cArtSottoGru, cPezziPerConf, cRAEE, cCauzione, cReparto, cLunghezza, cLarghezza, cAltezza,
    cScortaMinima, cSegnalazione, cNumColonne
};
QVariant ColonneArticolo()
{
    static const QVariantList nomi = [] {
        QVariantList l;
        for (const char *n : {"Articolo", "ArtUM", "ArtUMAcq", "FatConAcq", "ArtUMVen", "FatConVen", "LivGruppo1",
                              "LivGruppo2", "FlagLivLis", "Sconto", "ArtGruppo", "ArtSottoGru", "PezziPerConf", "ArtRAEE",
                              "Cauzione", "Reparto", "Lunghezza", "Larghezza", "Altezza", "Null_ScortaMinima",
                              "Segnalazione"})
            l << QString::fromLatin1(n);
        return l;
    }();
    return nomi;
}

QString Testo(const QVariantList &v, Colonna c)
{
    const QVariant x = v.value(c);
    return x.isNull() ? QString() : x.toString();
}

// A stored number as a field shows it before its format: empty for Null.
QString Numero(const QVariant &v)
{
    if (v.isNull() || v.toString().isEmpty())
        return QString();
    return frmVendulDett::TestoNumero(FunzGen::ANumero(v));
}

} // namespace

void frmVendulDett::MostraArticolo(bool pbRicArt, bool pbHelp, bool pbMostraLiv)
{
    LinPag *lp = ogLinPag();
    // 1.
    miArtMostrato = 1;
    AzzMemSconti();
    bool composto = false;
    QString liv1, descLiv1, liv2, descLiv2;
    // The account code the leave of its field found in this pass (null: none decoded).
    QString contoDecodificato;

    if (Vuoto(txt(20)->text())) {
        // 2. No article: a manual line, or none yet.
        SfondoControllo::Imposta(txt(20), glColNormale);
        osFlagLivLis = QStringLiteral("0");
        osLivGruppo1.clear();
        osLivGruppo2.clear();
        msArtRAEE.clear();
        msFatConAcq = msFatConVen = QStringLiteral("1");
        Label1(24)->hide();
        txt(150)->setText(QStringLiteral("1"));
        Lab(50)->clear();
        osArtGruppo.clear();
        osArtSottoGru.clear();
        osArtLisModSconto = QStringLiteral("0");
        osModScontoQta = osModScontoTab = QStringLiteral("T");
        if (pbRicArt) {
            che175->setChecked(false);
            txt(175)->setText(QStringLiteral("N"));
            msUMArt = msUMAcq = msUMVen = txt(140)->text();
            MostraIva();
            MostraUM();
            msCauzione.clear();
            txt(160)->setText(Vuoto(osGruppoMer) ? QString()
                                                 : FunzGen::FormattaConto(osGruppoMer + osMastroMer + osContoMer,
                                                                          QStringLiteral("Conto")));
            txt(100)->setText(osScontoClie);
            for (int n : {110, 90, 120})
                txt(n)->clear();
            CalcScontoTot(true);
            txt(60)->clear();
            Lab(180)->clear();
            txt(70)->clear();
            // The total's Lire and Euro go with it: a "0" left there would make a fresh line
            // look edited.
            Lab(290)->clear();
            Lab(300)->clear();
            for (int n : {800, 810, 820})
                txt(n)->clear();
        }
        Lab(200)->clear();
        Lab(210)->clear();
        Label1(210)->hide();
        Label1(220)->hide();
        // A manual line: its description is the cashier's to type.
        StatoDescrizione();
        if (lp->Stato() == 1) {
            AbilitaBottone("LivelliCrea", false);
            AbilitaBottone("Livelli", false);
        }
    } else {
        // 3.
        Label1(26)->hide();
        AbilDescArt(false);
        // 4. Decoding: by code, by the search mode, or as a composite barcode.
        QVariant campi = ColonneArticolo();
        if (!pbRicArt || pbHelp) {
            QorendaUtil::Decodifica(QStringLiteral("Articolo"), txt(20), txt(26), QVariant(), 0, 0, QString(), &campi);
        } else {
            const QVariant trovato = QorendaUtil::Decodifica(QStringLiteral("ArticoloCod"), txt(20), txt(26),
                                                             int(giTipoRic), 0, 0, QString(), &campi);
            if (trovato.toInt() == -1) {
                const QString codice = Testo(campi.toList(), cArticolo);
                if (!codice.isEmpty())
                    txt(20)->setText(codice);
            } else {
                const bool prova = Uguali(gsGesTaglie, "S") && giTipoRic == 1
                                   && (lp->Stato() == 2 || picLivelli->isVisible());
                if (!prova)
                    return;
                QString codice = txt(20)->text(), descrizione;
                if (!QorCodBar::CercaArtDaBarCode(oiCodBarLunArt, codice, descrizione, liv1, descLiv1, liv2, descLiv2))
                    return;
                composto = true;
                SfondoControllo::Imposta(txt(20), glColNormale);
                txt(20)->setText(codice);
                txt(26)->setText(descrizione);
                campi = ColonneArticolo();
                QorendaUtil::Decodifica(QStringLiteral("Articolo"), txt(20), txt(26), QVariant(), 0, 0, QString(),
                                        &campi);
            }
        }
        const QVariantList v = campi.toList();
        // The line's stored description follows the decoded one when the line is filled.
        if (pbRicArt)
            TestoCampo::Scrivi(txt(23), txt(26)->text());
        // 5.
        msUMArt = Testo(v, cUM);
        msUMAcq = Testo(v, cUMAcq);
        msFatConAcq = Numero(v.value(cFatConAcq));
        msUMVen = Testo(v, cUMVen);
        msFatConVen = Numero(v.value(cFatConVen));
        osLivGruppo1 = Testo(v, cLivGruppo1);
        osLivGruppo2 = Testo(v, cLivGruppo2);
        osFlagLivLis = Testo(v, cFlagLivLis);
        osArtSconto = Testo(v, cSconto);
        osArtGruppo = Testo(v, cArtGruppo);
        osArtSottoGru = Testo(v, cArtSottoGru);
        // 6. Pieces per package; without a divisor there is no package conversion to show.
        const long pezzi = FunzGen::ALong(v.value(cPezziPerConf));
        if (mdDivPezziConf == 0)
            Lab(50)->clear();
        else
            Lab(50)->setText(TestoNumero(
                Decimale(pezzi).Diviso(Decimale(mdDivPezziConf), -9).ADouble()));
        // 7.
        msArtRAEE = Testo(v, cRAEE);
        Label1(24)->setVisible(!msArtRAEE.isEmpty());
        // 8.
        const bool conLivelli = !Vuoto(osLivGruppo1) || !Vuoto(osLivGruppo2);
        if (!pbRicArt && Vuoto(osListino))
            osArtLisModSconto = QStringLiteral("0");
        if (conLivelli && Uguali(gsGesTaglie, "S")) {
            osArtLisModSconto = QStringLiteral("L");
            osArtLisSconto.clear();
        }
        msCauzione = Testo(v, cCauzione);
        // 9. The line filled from the article.
        if (pbRicArt) {
            if (Uguali(osCauzAttNoSconti, "S")) {
                che75->setChecked(!Uguali(msCauzione, "S"));
                che_Click(75);
            }
            TestoCampo::Scrivi(txt(18), QStringLiteral("A"));
            // The department's row, read once for its VAT code and its revenue account:
            // prepared once, the department bound.
            const QVariant reparto = qlonglong(FunzGen::ALong(v.value(cReparto)));
            bool repartoTrovato = false;
            QString gruppoRep, mastroRep, contoRep;
            {
                RecDat rd;
                const QString h = rd.ApriLegata(goDbase, gsNomeDb, QString(),
                                                QStringLiteral("Select Iva, GruppoMerVen, MastroMerVen, ContoMerVen "
                                                               "from Reparti Where Reparto = ?"),
                                                {reparto}, false, 4);
                repartoTrovato = !rd.Vuoto(h);
                if (repartoTrovato) {
                    const QVariant iva = rd.LeggiCampo(h, QStringLiteral("Iva"));
                    osIva = iva.isNull() ? QString() : iva.toString();
                    gruppoRep = rd.LeggiCampo(h, QStringLiteral("GruppoMerVen")).toString();
                    mastroRep = rd.LeggiCampo(h, QStringLiteral("MastroMerVen")).toString();
                    contoRep = rd.LeggiCampo(h, QStringLiteral("ContoMerVen")).toString();
                } else {
                    osIva.clear();
                }
                rd.Chiudi(h);
            }
            TestoCampo::Scrivi(txt(130), osIva);
            MostraIva();
            const bool livelliGestiti = conLivelli && Uguali(gsGesTaglie, "S");
            if (livelliGestiti) {
                for (int n : {30, 40, 60, 70})
                    txt(n)->clear();
                Lab(180)->clear();
            }
            const bool vendita = osIntTipo == QLatin1String("3");
            TestoCampo::Scrivi(txt(140), vendita ? msUMVen : msUMAcq);
            TestoCampo::Scrivi(txt(150), vendita ? msFatConVen : msFatConAcq);
            SfondoControllo::Imposta(txt(140), glColNormale);
            SfondoControllo::Imposta(txt(150), glColNormale);
            MostraUM();
            if (livelliGestiti) {
                // The list price waits for the levels.
                VerificaPromozione();
                ElaboraSconti(false, true, true, true);
            } else {
                CercaListino();
                txt(70)->clear();
                ElaboraSconti(true, true, true, false);
                CalcPrezzo(1);
            }
            if (!repartoTrovato) {
                ImpostaMessaggio(QStringLiteral("Articolo con reparto non valido"));
                SfondoControllo::Imposta(txt(20), glColErrore);
            } else {
                const QString conto =
                    Vuoto(gruppoRep) ? osGruppoMer + osMastroMer + osContoMer : gruppoRep + mastroRep + contoRep;
                // Left as if typed in its editing form, without separators (a formatted code
                // would fail the leave's check on "-"): the field formats and decodes it.
                msContoDecodificato.clear();
                if (UscitaAttiva(160))
                    LasciaConto(conto);
                else
                    txt(160)->setText(conto);
                contoDecodificato = msContoDecodificato;
            }
            TestoCampo::Scrivi(txt(800), Numero(v.value(cLunghezza)));
            TestoCampo::Scrivi(txt(810), Numero(v.value(cLarghezza)));
            TestoCampo::Scrivi(txt(820), Numero(v.value(cAltezza)));
        }
        // 10. Level commands and whether the quantity is mandatory.
        if (CampoLinPag *q = lp->Campi(msCampo[30]))
            q->oiObblig = !conLivelli;
        if (conLivelli) {
            AbilitaBottone("Livelli", true);
            AbilitaBottone("LivelliCrea", true);
        } else if (lp->Stato() == 1) {
            AbilitaBottone("Livelli", false);
            AbilitaBottone("LivelliCrea", false);
        }
        // 11.
        DisabSeLivelli(false, pbMostraLiv);
        // 12. Minimum stock: the warehouse's own row without levels, else the article's; none
        // anywhere is -1, which never warns.
        const QString filtro = QStringLiteral("Magazzino = ") + FunzGen::LetteraleSql(osMagazzino, FunzGen::TvTesto) +
                               QStringLiteral(" And Livello1 = ") +
                               FunzGen::LetteraleSql(NessunLivello, FunzGen::TvTesto) +
                               QStringLiteral(" And Livello2 = ") +
                               FunzGen::LetteraleSql(NessunLivello, FunzGen::TvTesto);
        QVariant scorta;
        if (goAiuti->LeggiRecord(QStringLiteral("ArtScorte"), QStringLiteral("Articolo"), txt(20)->text(),
                                 QStringLiteral("ScortaMinima"), scorta, filtro) != 0)
            scorta = v.value(cScortaMinima);
        odScortaMinima = scorta.isNull() || scorta.toString().isEmpty() ? -1 : FunzGen::ANumero(scorta);
        osSegnalGiac = Testo(v, cSegnalazione);
        // A composite barcode shows the stock of its own levels below, once they are written.
        if (!composto && ColoreBGR::Uguali(SfondoControllo::Leggi(txt(20)), glColNormale))
            MostraDispGiac();
    }
    // 13. Not again when the account's leave above has just decoded this very code.
    if (pbRicArt && (contoDecodificato.isNull() || contoDecodificato != txt(160)->text() || InErrore(txt(160))))
        MostraCRicavi();
    // 14. A level management asked from the grid before the article was shown opens now.
    if (miStatoTimer == 4) {
        miStatoTimer = 2;
        timLinPag->start();
    }
    // 15–17. Each step on its own: an error is shown and marks this leave, the next step runs.
    auto passo = [this](auto &&azione) {
        try {
            azione();
        } catch (const std::exception &) {
            mbErroreUscita = true;
            frmMsgCom::MsgErrfrm();
        }
    };
    passo([this, pbRicArt] {
        if (auto *e = qobject_cast<QLineEdit *>(focusWidget()))
            for (auto it = mTxt.cbegin(); it != mTxt.cend(); ++it)
                if (it.value() == e && it.key() < msValPrec.size())
                    msValPrec[it.key()] = e->text();
        // A stored line shown again: its article is the one the field holds, so leaving it
        // unchanged never fills the line again (the focus may still be elsewhere).
        if (!pbRicArt)
            msValPrec[20] = txt(20)->text();
    });
    passo([this] { miRigaMostrata = FunzGen::AIntero(txt(10)->text()); });
    if (composto) {
        // 16. The levels of the composite barcode, then the price with the levels known.
        passo([&] {
            txt(21)->setText(liv1);
            SfondoControllo::Imposta(txt(21), glColNormale);
            Lab(21)->setText(descLiv1);
            txt(22)->setText(liv2);
            SfondoControllo::Imposta(txt(22), glColNormale);
            Lab(22)->setText(descLiv2);
        });
        passo([this] { MostraDispGiac(); });
        passo([this] { CercaListino(); });
        passo([this] { ElaboraSconti(true, true, true, false); });
        passo([this] { LivQtaDef(); });
        passo([this] { CalcPrezzo(1); });
    }
}

// --- price barcodes and the article leave ---------------------------------------------------------

bool frmVendulDett::DividiCodicePrezzo(const QString &psCodice, const QString &psPrefissi, int piLung,
                                       const QString &psCarContr, QString &psArticolo, QString &psCifre)
{
    if (piLung <= 0 || psCodice.size() <= piLung)
        return false;
    bool prefisso = false;
    // An empty item would take every code for a price barcode.
    for (const QString &p : psPrefissi.split(u','))
        if (!p.isEmpty() && psCodice.startsWith(p, Qt::CaseInsensitive)) {
            prefisso = true;
            break;
        }
    if (!prefisso)
        return false;
    const int n = int(psCodice.size());
    const bool controllo = Uguali(psCarContr, "S");
    const QString cifre = controllo ? psCodice.mid(piLung + 1, n - piLung - 2) : psCodice.mid(piLung);
    // No digits left for the price: an ordinary code.
    if (cifre.isEmpty())
        return false;
    psArticolo = psCodice.left(piLung);
    psCifre = cifre;
    return true;
}

bool frmVendulDett::CodicePrezzoValido(const QString &psCodice, const QString &psCarContr, const QString &psCifre)
{
    for (const QChar c : psCifre)
        if (c < u'0' || c > u'9')
            return false;
    if (!Uguali(psCarContr, "S"))
        return true;
    const QStringView codice(psCodice);
    const int attesa = CifraControllo::Modulo10(codice.left(codice.size() - 1));
    return attesa >= 0 && codice.back() == QChar(u'0' + attesa);
}

void frmVendulDett::PrezzoDaCodice(const QString &psCifre)
{
    Decimale totale(FunzGen::ANumero(psCifre));
    if (!Uguali(gsVirgolaVirtualeBil, "N"))
        totale = totale * Decimale(1, -std::int64_t(oiNumDecMon));
    txt(70)->setText(FunzGen::FormatoNumero(totale.ADouble(), oiNumDecMonGes, QVariant(), false, QStringLiteral("#,###"),
                                            QVariant(), QString(), QStringLiteral("^")));
    txt(60)->clear();
    AzzMemSconti();
    SbiancaSconti();
    // The price read from the code is final: no discount applies to it, the customer's
    // neither, and the line's discount fields say so.
    txt(100)->clear();
    Lab(80)->setText(TestoNumero(QorendaUtil::CalcScontoComp(txt(80)->text(), nullptr, 0, 6)));
    CalcPrezzo(2);
}

void frmVendulDett::ElaboraArticolo(bool pbHelp)
{
    mbErroreUscita = false;
    try {
        QString articolo, cifre;
        const bool prezzo = giCodPrezLung > 0 && giTipoRic == 1 && !gsCodPrezInizio.isEmpty()
                            && DividiCodicePrezzo(txt(20)->text(), gsCodPrezInizio, giCodPrezLung, gsCodPrezCarContr,
                                                  articolo, cifre);
        // A price the code does not carry whole (letters among its digits, a check character
        // that does not match) is no price: the code is refused as it was read.
        if (prezzo && !CodicePrezzoValido(txt(20)->text(), gsCodPrezCarContr, cifre)) {
            SfondoControllo::Imposta(txt(20), glColErrore);
            ImpostaMessaggio(QStringLiteral("Codice Articolo non valido"));
            return;
        }
        if (prezzo) {
            txt(20)->setText(articolo);
            if (gsQtaDef.isEmpty())
                txt(30)->setText(QStringLiteral("1"));
        }
        const QString prima = msValPrec.value(20);
        const bool cambiato = prima.isEmpty() || prima.compare(txt(20)->text(), Qt::CaseInsensitive) != 0;
        MostraArticolo(true, pbHelp, cambiato);
        if (prezzo) {
            // What the look-up queued runs before the scanned total is written.
            EventiInAttesa::Esegui(this);
            PrezzoDaCodice(cifre);
        }
    } catch (const std::exception &) {
        mbErroreUscita = true;
        frmMsgCom::MsgErrfrm();
    }
}

bool frmVendulDett::AutoSalvaCodBar()
{
    // A record read from a file is saved once all its values are in.
    if (ogLinPag()->Stato() != 2 || giTipoRic != 1 || !obCodBarLostFocusSalva || mbAutoSalvaFatto ||
        mbInserisciDaFile)
        return false;
    // A line half looked-up or half priced never saves itself.
    if (mbErroreUscita || Vuoto(txt(60)->text()) || InErrore(txt(20)))
        return false;
    mbAutoSalvaFatto = true;
    const QScopedValueRollback<bool> inCorso(mbAutoSalvaInCorso, true);
    ButtonComando(QStringLiteral("Salva"));
    return true;
}

// --- the article-search mode ---------------------------------------------------------------------

void frmVendulDett::ComTipoRic_Click()
{
    ComTipoRic->setText(mainVendulini::CambiaTipoRicerca());
    FunzGen::SelezionaTab(txt(20), true);
    ColBackAutoSalva();
}

void frmVendulDett::ColBackAutoSalva()
{
    QLabel *l = Label1(19);
    QPalette p = l->palette();
    const long colore = giTipoRic == 1 && obCodBarLostFocusSalva ? glColErrore : mlColArticolo;
    p.setColor(QPalette::WindowText, ColoreBGR::aColore(colore));
    l->setPalette(p);
}
