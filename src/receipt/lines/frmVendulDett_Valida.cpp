// Leaving a line field: the check of what was typed and, in a fixed order per field, the
// recomputation of what depends on it (the article with its price barcode, the level codes,
// quantity and packages, amounts, discounts, VAT, unit and factor, revenue account), and the
// automatic save after a barcode read. Problems go to the status bar and the field's colour.
#include "common/Globali.h"
#include "common/QorendaUtil.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/testo/FunzGen.h"
#include "platform/testo/NumeroDigitato.h"
#include "platform/linpag/LinPag.h"
#include "platform/finestre/SfondoControllo.h"
#include "platform/finestre/TestoCampo.h"
#include "pricing/QorendaUtil.h"
#include "pricing/UtilDocFattGest.h"
#include "receipt/lines/frmVendulDett.h"
#include "startup/mainVendulini.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

namespace {

bool Uguali(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
bool Vuoto(const QString &t) { return FunzGen::Vuoto(t, FunzGen::TvTesto, 1, false); }

} // namespace

void frmVendulDett::txt_LostFocus(int Index)
{
    if (!UscitaAttiva(Index))
        return;
    QLineEdit *e = txt(Index);
    if (Index == 160) {
        LasciaConto(e->text());
        return;
    }
    LinPag *lp = ogLinPag();
    QorendaUtil::ColoreLostFocus(e, false);
    ImpostaMessaggio(QString());
    const bool cambiato = Cambiato(Index);
    // A number typed is read once, rounded to the field's decimals and written back as the field
    // shows it, before anything is computed from it; a text that is no number, or one the field
    // cannot store or show whole, computes nothing and keeps the error colour.
    auto letto = [&](int n) {
        lp->CampoLostFocus(txt(n));
        if (!InErrore(txt(n)))
            return true;
        const QString perche = lp->ErroreCampo(txt(n));
        MostraRifiuto(txt(n), perche.isEmpty() ? NumeroDigitato::MessaggioNonValido() : perche);
        return false;
    };
    // An amount the window worked out into a field the cashier did not type: a value it cannot
    // take refuses the field typed, with the other field's limit; one it can take leaves it clear.
    auto calcolato = [&](int digitato, int n) {
        // A field refused only for the amount it gave is valid again once that amount fits.
        if (const QString perche = lp->ControllaCalcolato(txt(digitato), txt(n), {txt(30), txt(60)}); !perche.isEmpty()) {
            MostraRifiuto(txt(digitato), perche);
            // The amount it would give is no amount: none is shown beside the refused field.
            if (n == 70)
                SenzaImporto(false);
        }
    };

    // Unchanged, with a valid article: only formatted again. The article field shows the
    // normal colour whenever it does not show the error colour (it may carry the lost-focus
    // colour or the system background, never the got-focus one while another field is left).
    if (Index != 20 && Index != 40 && !cambiato && !InErrore(txt(20))) {
        switch (Index) {
        case 30:
        case 60:
        case 70:
        case 800:
        case 810:
        case 820: lp->CampoLostFocus(e); break;
        default: break;
        }
        return;
    }

    switch (Index) {
    case 20: ValidaArticolo(cambiato); break;
    case 21:
    case 22:
        if (cambiato) {
            MostraDispGiac();
            CercaListino();
            ElaboraSconti(true, true, true, false);
            LivQtaDef();
            CalcPrezzo(1);
        }
        QorendaUtil::DecodificaCiclo(QStringLiteral("Livello"), e, Lab(Index),
                                     QVariantList{QVariant::fromValue<QObject *>(txt(20)), Index - 20}, 0, 0, QString(),
                                     nullptr, QString());
        if (Index == 22 && InErrore(e))
            MostraRifiuto(e, QStringLiteral("Codice Livello non valido"));
        break;
    case 26:
        if (!Vuoto(txt(20)->text()))
            AbilDescArt(false);
        break;
    case 30:
        if (!letto(30)) {
            SenzaImporto(false);
        } else if (cambiato) {
            ValidaQuantita();
            if (!InErrore(txt(30)))
                calcolato(30, 70);
        }
        break;
    case 40: ValidaColli(); break;
    case 60:
        if (!letto(60)) {
            SenzaImporto(true);
        } else if (cambiato) {
            CalcPrezzo(1);
            calcolato(60, 70);
        }
        break;
    case 70:
        if (letto(70) && cambiato) {
            CalcPrezzo(2);
            calcolato(70, 60);
        }
        break;
    case 800:
    case 810:
    case 820: letto(Index); break;
    case 80: MostraScontoTot(true); break;
    case 90:
    case 100:
    case 110:
    case 120: CalcScontoTot(true); break;
    case 130:
        if (cambiato || InErrore(e))
            MostraIva();
        break;
    case 140: ValidaUM(); break;
    default: break;
    }
}

// The account field left as if it held testo: the field then shows testo in the account's
// form. The article's look-up hands over the department's account this way, written once, in
// its final form.
void frmVendulDett::LasciaConto(const QString &testo)
{
    QLineEdit *e = txt(160);
    QorendaUtil::ColoreLostFocus(e, false);
    ImpostaMessaggio(QString());
    // Unchanged, with a valid article: only formatted again.
    const bool controlla = testo.compare(msValPrec[160], Qt::CaseInsensitive) != 0 || InErrore(txt(20));
    const bool trattino = controlla && testo.contains(u'-');
    if (controlla)
        SfondoControllo::Imposta(e, trattino ? glColErrore : glColNormale);
    e->setText(FunzGen::FormattaConto(testo, QStringLiteral("Conto")));
    if (controlla)
        MostraCRicavi();
    // After the account's look-up, whose own words would take its place.
    if (trattino)
        MostraRifiuto(e, QStringLiteral("Non usare - nel campo conto"));
}

void frmVendulDett::SenzaImporto(bool scontato)
{
    // The total and its Lire and Euro values follow the quantity and the price the fields show:
    // while one of them is refused or empty there is no total to show. A refused price leaves no
    // discounted price either.
    TestoCampo::Scrivi(txt(70), QString());
    if (InErrore(txt(70)))
        SfondoControllo::Imposta(txt(70), glColNormale);
    if (scontato)
        Lab(180)->clear();
    Lab(290)->setText(TestoNumero(0));
    Lab(300)->setText(TestoNumero(0));
}

bool frmVendulDett::UscitaAttiva(int Index) const
{
    return mbAbilLostFocus && !mbInChiusura && txt(Index) && Index >= 0 && Index < msValPrec.size();
}

double frmVendulDett::PezziPerConf() const { return FunzGen::ANumero(Lab(50)->text()); }

void frmVendulDett::TestoCampo(int n, double valore)
{
    // Written as a plain number, then shown in the field's own format by the component.
    QLineEdit *e = txt(n);
    e->setText(TestoNumero(valore));
    ogLinPag()->CampoLostFocus(e);
}

// The quantity's packages, when they follow it, must fit their field: a quantity whose packages
// the field cannot store is refused where it is typed, naming the quantity and the most it
// takes (its whole digits at one piece a package), and computes nothing.
QString frmVendulDett::QuantitaOltreColli(double pdQta, double pdPezzi)
{
    LinPag *lp = ogLinPag();
    const CampoLinPag *colli = lp->Campi(msCampo[40]);
    const CampoLinPag *qta = lp->Campi(msCampo[30]);
    if (!colli || !qta || colli->Cifre <= 0 || pdPezzi <= 0)
        return {};
    const double pacchi = FunzGen::Arrotonda(pdQta / pdPezzi, QStringLiteral("S"), 1);
    if (lp->ErroreValore(txt(40), pacchi).isEmpty())
        return {};
    const int intere = colli->Cifre - std::max(colli->Decimali, 0);
    const Decimale massimo = (Decimale(1, intere) - Decimale(1)) * Decimale(pdPezzi);
    if (pdPezzi == 1)
        return NumeroDigitato::MessaggioCifreIntere(qta->NomeMessaggio(), intere);
    return QStringLiteral("Il campo %1 ammette al massimo %2 (%3 colli da %4)")
        .arg(qta->NomeMessaggio(), FunzGen::FormattaConto(massimo.ADouble(), QStringLiteral("#,###.^^^^^^")),
             FunzGen::FormattaConto(Decimale(1, intere).ADouble() - 1, QStringLiteral("#,###")),
             FunzGen::FormattaConto(pdPezzi, QStringLiteral("#,###.^^^^^^")));
}

void frmVendulDett::ValidaQuantita()
{
    const double pezzi = PezziPerConf();
    const bool colliDerivati = (Vuoto(txt(40)->text()) || txt(40)->text() == msColliDerivati) && pezzi > 0;
    if (colliDerivati) {
        if (const QString perche = QuantitaOltreColli(FunzGen::ANumero(txt(30)->text()), pezzi); !perche.isEmpty()) {
            ogLinPag()->RifiutaCampo(txt(30), perche);
            MostraRifiuto(txt(30), perche);
            SenzaImporto(false);
            return;
        }
    }
    if (!Vuoto(txt(20)->text()) && !Uguali(txt(175)->text(), QStringLiteral("S"))) {
        double nonUsato = 0;
        const UtilDocFattGest::ChiaviSconto chiavi{txt(20)->text(), osIntTipo,     osIntest,   osCategoria,
                                                   osArtGruppo,     osArtSottoGru, osTabSconti};
        if (UtilDocFattGest::CercaScontoQta(chiavi, FunzGen::ANumero(txt(30)->text()), osMoneta, odQtaPrezzo,
                                            osModScontoQta, osScontoQta, txt(120)->text(), nonUsato))
            ElaboraSconti(true, false, false, false);
    }
    const double qta = FunzGen::ANumero(txt(30)->text());
    if (qta != 0)
        CalcPrezzo(0);
    else
        SenzaImporto(false);
    // The packages follow the quantity while they are the ones it gave: a quantity mended mends
    // them; packages the cashier typed are kept.
    if (colliDerivati) {
        TestoCampo(40, FunzGen::Arrotonda(FunzGen::ANumero(txt(30)->text()) / pezzi, QStringLiteral("S"), 1));
        msColliDerivati = txt(40)->text();
        if (const QString perche = ogLinPag()->ErroreCampo(txt(40)); !perche.isEmpty()) {
            SfondoControllo::Imposta(txt(30), glColErrore);
            MostraRifiuto(txt(30), perche);
        }
    }
    VerScortaMin();
}

void frmVendulDett::ValidaColli()
{
    QLineEdit *colli = txt(40);
    ogLinPag()->CampoLostFocus(colli);
    if (InErrore(colli)) {
        const QString perche = ogLinPag()->ErroreCampo(colli);
        MostraRifiuto(colli, perche.isEmpty() ? NumeroDigitato::MessaggioNonValido() : perche);
        return;
    }
    const double pezzi = PezziPerConf();
    if (pezzi <= 0)
        return;
    // The quantity the previous packages gave, as the quantity field shows it.
    const QString testoQta = txt(30)->text();
    double prima = FunzGen::ANumero(msValPrec[40]) * pezzi;
    if (const CampoLinPag *c = ogLinPag()->Campi(msCampo[30]); c && c->Decimali >= 0)
        prima = FunzGen::Arrotonda(prima, QStringLiteral("A"), 1, -c->Decimali);
    const double qta = FunzGen::ANumero(testoQta);
    // A quantity the cashier typed is kept.
    if (qta != prima && qta != 0)
        return;
    msValPrec[30] = testoQta;
    TestoCampo(30, FunzGen::ANumero(colli->text()) * pezzi);
    txt_LostFocus(30);
}

void frmVendulDett::ValidaUM()
{
    MostraUM();
    QLineEdit *um = txt(140);
    if (InErrore(um)) {
        MostraRifiuto(um, QStringLiteral("Codice Unità di Misura non valido"));
        return;
    }
    if (Uguali(um->text(), msValPrec[140]))
        return;
    msValPrec[150] = txt(150)->text();
    const QString u = um->text();
    if (Uguali(u, msUMVen))
        txt(150)->setText(msFatConVen);
    else if (Uguali(u, msUMAcq))
        txt(150)->setText(msFatConAcq);
    else if (Uguali(u, msUMArt))
        txt(150)->setText(QStringLiteral("1"));
    else
        txt(150)->clear();
}

void frmVendulDett::ValidaArticolo(bool cambiato)
{
    QLineEdit *art = txt(20);
    mbErroreUscita = false;
    const bool processa = (Vuoto(art->text().trimmed()) && !txt(26)->isEnabled()) || cambiato || InErrore(art) ||
                          miArtMostrato != 1;
    if (processa) {
        // Price barcode, look-up and scanned total; an error is shown there and skips the save.
        ElaboraArticolo(mbHelpArt);
    } else {
        DisabSeLivelli(true, false);
    }
    // From the description on to the first field the article leaves open.
    QWidget *fuoco = focusWidget();
    const QLabel *pannello = Pannelli.value(QStringLiteral("Messaggio"));
    if (fuoco && (fuoco == txt(26) || fuoco == txt(23)) && !Vuoto(art->text()) && Cambiato(20)) {
        // Passing over the description is no leave by the cashier: the look-up's own message
        // (a department missing) stays in front of them.
        const QString messaggio = pannello ? pannello->text() : QString();
        mainVendulini::FocusSicuro(picLivelli->isVisible() ? txt(21) : txt(30));
        ImpostaMessaggio(messaggio);
    }
    StatoDescrizione();
    if (InErrore(art)) {
        // The look-up's own words, when it said why ("Articolo …"), else the field's.
        const QString detto = pannello ? pannello->text() : QString();
        // A code left out only because its article is inactive says so.
        MostraRifiuto(art, detto.startsWith(QStringLiteral("Articolo")) ? detto
                           : ArticoloInattivo(art->text()) ? QStringLiteral("Articolo inattivo")
                                                           : QStringLiteral("Codice Articolo non valido"));
    }
    // The automatic save after a barcode read, once per line.
    AutoSalvaCodBar();
}
