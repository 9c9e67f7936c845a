// Cell entry and the detail panel: what a cell or a panel field does when it gets and loses the
// focus, the function keys of the price and discount fields, the total quantity, the remembered
// price of a cell and the stock of the current cell.
#include "common/ControlliFinestra.h"
#include "common/FunVarie.h"
#include "common/Globali.h"
#include "common/QorendaUtil.h"
#include "common/frmMsgCom.h"
#include "levels/Livelli.h"
#include "levels/frmGestLivelli.h"
#include "platform/finestre/CodiciTasto.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/testo/Decimale.h"
#include "platform/testo/FunzGen.h"
#include "platform/testo/NumeroDigitato.h"
#include "platform/aiuti/QorAiuti.h"
#include "platform/finestre/SfondoControllo.h"
#include "pricing/QorendaUtil.h"
#include "pricing/UtilDocFattGest.h"

#include <algorithm>

#include <QScopeGuard>

#include <QLabel>
#include <QLineEdit>

namespace {

const QString NoPrezzo = QStringLiteral("$&?§ç");
const QString Marcatore = QStringLiteral("~ç§@*+");

bool Uguali(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
bool InErrore(const QWidget *w) { return ColoreBGR::Uguali(SfondoControllo::Leggi(w), glColErrore); }
bool Vuoto(const QString &t) { return FunzGen::Vuoto(t, FunzGen::TvTesto, 1); }

// A number as plain text: no grouping, the decimal comma.
QString Semplice(double v) { return QString::fromStdString(Decimale(v).TestoC()).replace(u'.', u','); }

} // namespace

// --- panel fields -----------------------------------------------------------------------------------

bool frmGestLivelli::LeggiNumeroPannello(QLineEdit *e, const QString &nome)
{
    QString errore;
    if (FunzGen::ImpostaNumero(e, S("osNumDecMonGes"), kCifreImporto, nome, &errore))
        return true;
    // Its reason names the field, whatever the rule.
    if (errore == NumeroDigitato::MessaggioNonValido())
        errore = NumeroDigitato::MessaggioNonValido(nome);
    SfondoControllo::Rifiuta(e, glColErrore, errore);
    ImpostaMessaggio(errore);
    return false;
}

void frmGestLivelli::txt_GotFocus(int Index)
{
    QLineEdit *e = txt(Index);
    if (!e || Index > 120 || mbChiusa)
        return;
    if (Index == 60) {
        FunzGen::AbilitaControlli(e, 7, S("osNumDecMonGesPers"));
        ImpostaSuggerimento(Suggerimento(e));
    } else if (Index == 70) {
        FunzGen::AbilitaControlli(e, 7, S("osNumDecMonGes"));
    }
    msValPrec[Index] = InErrore(e) ? Marcatore : e->text();
    e->selectAll();
    QorendaUtil::ColoreGotFocus(e, false);
    // The cell stays marked while its panel is edited.
    const int k = IndDaEle(miRigaCor, miColCor);
    if (!ColoreBGR::Uguali(ColoreLiv(k), glColErrore))
        ColoraLiv(k, glColGotFocus);
}

void frmGestLivelli::txt_KeyUp(int Index, int KeyCode, int Shift)
{
    if (Shift != 0 || KeyCode < CodiciTasto::F2 || KeyCode > CodiciTasto::F2 + 5)
        return;
    const int flag = FlagPrezzo();
    const int decGes = I("oiNumDecMonGes");
    const bool ivato = Uguali(S("osPrzIvato"), QStringLiteral("S"));
    if (Index == 60 && KeyCode == CodiciTasto::F2) {
        CercaListino(-1, -1, true);
        txt(60)->setText(msPrezzo(miRigaCor, miColCor) == NoPrezzo ? QString() : msPrezzo(miRigaCor, miColCor));
        const long colore = SfondoControllo::Leggi(txt(60));
        // The price memory and the cells it reaches are repriced from their quantities.
        if (flag == 0) {
            msPrezzoUnico = txt(60)->text();
            MettiPrezzi(-1, msPrezzoUnico);
            for (int c1 = 1; c1 <= NumTotLiv(1, true); ++c1)
                for (int c2 = 1; c2 <= NumTotLiv(2, true); ++c2) {
                    mlColPrezzo(c1, c2) = colore;
                    CalcPrezzo(1, c1, c2);
                }
        } else if (flag == 1) {
            Slot(miRigaCor, miColCor) = txt(60)->text();
            MettiPrezzi(Orizzontale() ? miRigaCor : miColCor, txt(60)->text());
            for (int c1 = 1; c1 <= NumTotLiv(1, true); ++c1)
                for (int c2 = 1; c2 <= NumTotLiv(2, true); ++c2)
                    if ((Orizzontale() ? c1 == miRigaCor : c2 == miColCor)) {
                        mlColPrezzo(c1, c2) = colore;
                        CalcPrezzo(1, c1, c2);
                    }
        }
        if (flag == 0 || flag == 1) {
            // The panel is the current cell's working copy: it shows the new amount too.
            CalcPrezzo(1, -1, -1);
            CalcTotDocum();
        }
    } else if (Index == 60 && KeyCode == CodiciTasto::F2 + 1) {
        // F3: a price chosen from the article's lists.
        int scelto = 0;
        // The lists' rows as the price search reads them: the levels the article's price rule
        // prices by, the placeholder for the others.
        const QStringList livelli = QorendaUtil::ValoriLivelli(flag, txt(30)->text(), txt(40)->text());
        const QVariantList filtro{livelli.value(0), livelli.value(1), QVariant(), S("osDataRif")};
        QorendaUtil::ApriHelp(QStringLiteral("ArtListino"), txt(20), txt(60), KeyCode, filtro, scelto);
        if (scelto == 0 || !goAiuti || !goAiuti->UltimoRitorno())
            return;
        const QorRitorno *r = goAiuti->UltimoRitorno();
        const bool lire = Uguali(S("osMoneta"), gsCodLira);
        double prezzo = FunzGen::ANumero(r->RetVal(lire ? QStringLiteral("PrezzoLire") : QStringLiteral("Prezzo")));
        if (!Uguali(r->RetVal(QStringLiteral("Listino.Ivato")).toString(), S("osPrzIvato")))
            prezzo = ivato ? QorendaUtil::AggiungiIva(prezzo, odPercIva, decGes, QStringLiteral("A"))
                           : QorendaUtil::ScorporaIva(prezzo, odPercIva, decGes);
        txt(60)->setText(Formato(prezzo, decGes));
        CalcPrezzo(1, -1, -1);
        CalcTotDocum();
    } else if (Index == 60 && KeyCode == CodiciTasto::F2 + 5) {
        // F7: the VAT added to (or taken from) the price being typed, read as leaving the field
        // reads it; a text that is no price is said and left as typed. Pressed again, again.
        const auto letto = NumeroDigitato::LeggiNelCampo(txt(60)->text(), decGes, kCifreImporto);
        if (!letto && !Vuoto(txt(60)->text())) {
            LeggiNumeroPannello(txt(60), QStringLiteral("Prezzo"));
            return;
        }
        double prezzo = letto ? letto->ADouble() : 0;
        prezzo = ivato ? QorendaUtil::AggiungiIva(prezzo, odPercIva, decGes, QStringLiteral("A"))
                       : QorendaUtil::ScorporaIva(prezzo, odPercIva, decGes);
        txt(60)->setText(Formato(prezzo, decGes));
        CalcPrezzo(1, -1, -1);
        CalcTotDocum();
    } else if (Index == 80 && KeyCode == CodiciTasto::F2) {
        osScontoQta.clear();
        osDetScontoQta.clear();
        osModScontoQta = QStringLiteral("N");
        ElaboraSconti(true, true);
        CalcTotDocum();
    }
}

void frmGestLivelli::txt_LostFocus(int Index)
{
    QLineEdit *e = txt(Index);
    if (!e || Index > 120 || mbChiusa)
        return;
    QorendaUtil::ColoreLostFocus(e, false);
    const bool cambiato = !Uguali(e->text(), msValPrec[Index]);
    ImpostaMessaggio(QString());
    if (Index == 60 || Index == 70) {
        // Read once and rounded to the field's decimals before the amounts are worked out from
        // it; a text that is no number, or more than a row stores, computes nothing.
        const QString nome = Index == 60 ? QStringLiteral("Prezzo") : QStringLiteral("Importo");
        const bool numero = LeggiNumeroPannello(e, nome);
        if (cambiato && numero) {
            CalcPrezzo(Index == 60 ? 1 : 2, -1, -1);
            if (const QString perche = ControllaCalcolato(e, 0); !perche.isEmpty())
                ImpostaMessaggio(perche);
        }
        if (cambiato) {
            mbPrezzoFallito = false;
            // The amount goes into the cell as well: the totals under the matrix count it now.
            msImporto(miRigaCor, miColCor) = txt(70)->text();
            mlColImporto(miRigaCor, miColCor) = SfondoControllo::Leggi(txt(70));
            if (Index == 60) {
                msPrezzo(miRigaCor, miColCor) = e->text();
                mPrezziDaImporto.remove({miRigaCor, miColCor});
                AggPrzUnici(SfondoControllo::Leggi(e));
            } else {
                // The amount typed sets this cell's unit price alone.
                mPrezziDaImporto.insert({miRigaCor, miColCor});
                msPrezzo(miRigaCor, miColCor) = txt(60)->text();
                mlColPrezzo(miRigaCor, miColCor) = SfondoControllo::Leggi(txt(60));
            }
        }
    } else if (Index == 80) {
        if (cambiato)
            MostraScontoTot(true);
    } else if (Index == 90 || Index == 100 || Index == 110 || Index == 120) {
        if (cambiato)
            CalcScontoTot(true);
    }
    if (cambiato)
        CalcTotDocum();
}

// --- cells --------------------------------------------------------------------------------------------

void frmGestLivelli::MemorizzaPannello()
{
    // A cell whose price search failed keeps its marker while its price field stays empty: it is
    // searched again next time.
    if (!(mbPrezzoFallito && Vuoto(txt(60)->text())))
        msPrezzo(miRigaCor, miColCor) = txt(60)->text();
    mlColPrezzo(miRigaCor, miColCor) = SfondoControllo::Leggi(txt(60));
    msImporto(miRigaCor, miColCor) = txt(70)->text();
    mlColImporto(miRigaCor, miColCor) = SfondoControllo::Leggi(txt(70));
}

void frmGestLivelli::txtLiv_GotFocus(int Index)
{
    // Not again while an entry waits on a box of its price search: the box's closing gives
    // the focus back, which is no new entry.
    if (mbChiusa || mbInEntrata || Index < 1 || Index > PicLivelli->Celle())
        return;
    mbInEntrata = true;
    const auto fine = qScopeGuard([this] { mbInEntrata = false; });
    QLineEdit *casella = PicLivelli->Casella();
    Lab(50)->setText(TestoLiv(Index));
    ControlliFinestra::TestoIntero(Lab(50));
    const int c1 = EleDaInd(Index, 1), c2 = EleDaInd(Index, 2);
    if (c1 != miRigaCor || c2 != miColCor) {
        const int lasciata = IndDaEle(miRigaCor, miColCor);
        if (!ColoreBGR::Uguali(ColoreLiv(lasciata), glColErrore))
            ColoraLiv(lasciata, glColLostFocus);
        if (mbPannelloCella)
            MemorizzaPannello();
    } else if (mbPannelloCella) {
        // Back to the same cell from its panel: what the panel holds is kept, not replaced by
        // what the cell held before.
        MemorizzaPannello();
    }
    ScorriInVista(Index);
    FunzGen::AbilitaControlli(casella, 7, S("osNumDecQta"));
    msValPrecLiv[Index] = ColoreBGR::Uguali(ColoreLiv(Index), glColErrore) ? Marcatore : TestoLiv(Index);
    casella->selectAll();
    QorendaUtil::ColoreGotFocus(casella, false);
    ColoraLiv(Index, SfondoControllo::Leggi(casella));
    miRigaCor = c1;
    miColCor = c2;
    const int flag = FlagPrezzo();
    mbPrezzoFallito = false;
    if (msPrezzo(c1, c2) != NoPrezzo) {
        txt(60)->setText(msPrezzo(c1, c2));
        txt(70)->setText(msImporto(c1, c2));
    } else {
        txt(70)->setText(msImporto(c1, c2));
        if (flag == 0 && msPrezzoUnico != NoPrezzo) {
            msPrezzo(c1, c2) = msPrezzoUnico;
        } else if (flag == 1 && Slot(c1, c2) != NoPrezzo) {
            msPrezzo(c1, c2) = Slot(c1, c2);
        } else {
            const QVariant trovato = CercaListino(c1, c2, false);
            // Closed while the search's box was up: nothing is left to fill.
            if (mbChiusa)
                return;
            txt(70)->clear();
            if (!FunzGen::Vuoto(trovato, FunzGen::TvTesto, 1) && msPrezzo(c1, c2) != NoPrezzo) {
                const QString p = msPrezzo(c1, c2);
                if (flag == 0) {
                    msPrezzoUnico = p;
                    for (int a = 1; a <= NumTotLiv(1, true); ++a)
                        for (int b = 1; b <= NumTotLiv(2, true); ++b) {
                            msPrezzo(a, b) = p;
                            mlColPrezzo(a, b) = mlColPrezzo(c1, c2);
                        }
                } else if (flag == 1) {
                    Slot(c1, c2) = p;
                    for (int a = 1; a <= NumTotLiv(1, true); ++a)
                        for (int b = 1; b <= NumTotLiv(2, true); ++b)
                            if (Orizzontale() ? a == c1 : b == c2) {
                                msPrezzo(a, b) = p;
                                mlColPrezzo(a, b) = mlColPrezzo(c1, c2);
                            }
                }
            }
        }
        mbPrezzoFallito = msPrezzo(c1, c2) == NoPrezzo;
        txt(60)->setText(mbPrezzoFallito ? QString() : msPrezzo(c1, c2));
        CalcDaUnitario(-1, -1);
    }
    // The cell's price and amount with their colours, and a refused one with its reason.
    for (QLineEdit *e : {txt(60), txt(70)}) {
        const long colore = e == txt(60) ? mlColPrezzo(c1, c2) : mlColImporto(c1, c2);
        if (ColoreBGR::Uguali(colore, glColErrore))
            SfondoControllo::Rifiuta(
                e, colore, MotivoImporto(e->text(), e == txt(60) ? QStringLiteral("Prezzo") : QStringLiteral("Importo")));
        else
            SfondoControllo::Imposta(e, colore);
    }
    mbPannelloCella = true;
    const int p1 = Orizzontale() ? c1 : c2, p2 = Orizzontale() ? c2 : c1;
    if (NumTotLiv(miDimLiv1, false) > 0) {
        txt(30)->setText((Orizzontale() ? labLivOriz(c1) : labLivVert(c2))->text());
        Lab(30)->setText(msVetDesLiv[miDimLiv1].value(p1));
    } else {
        txt(30)->setText(QStringLiteral("~ç~"));
    }
    if (NumTotLiv(miDimLiv2, false) > 0) {
        txt(40)->setText((Orizzontale() ? labLivVert(c2) : labLivOriz(c1))->text());
        Lab(40)->setText(msVetDesLiv[miDimLiv2].value(p2));
    } else {
        txt(40)->setText(QStringLiteral("~ç~"));
    }
    MostraDispGiac();
}

void frmGestLivelli::txtLiv_LostFocus(int Index)
{
    if (mbChiusa || Index < 1 || Index > PicLivelli->Celle())
        return;
    QLineEdit *casella = PicLivelli->Casella();
    QorendaUtil::ColoreLostFocus(casella, false);
    ColoraLiv(Index, SfondoControllo::Leggi(casella));
    ImpostaMessaggio(QString());
    // An emptied cell is a valid empty cell; a number is read once, within what a row stores.
    QString perche;
    FunzGen::ImpostaNumero(casella, S("osNumDecQta"), kCifreQta, QStringLiteral("Quantità"), &perche);
    // A quantity of the other sign than the line's is refused where it is typed: a sale's cell
    // gives back nothing it never sold, a return's sells nothing.
    if (!InErrore(casella))
        if (const QString segno = Livelli::MotivoSegno(QtaCella(Index), miSegnoRiga); !segno.isEmpty())
            perche = segno;
    // A refused cell keeps why, naming its levels, for as long as it stays refused.
    if (!perche.isEmpty())
        RifiutaCella(Index, perche);
    else
        ColoraLiv(Index, SfondoControllo::Leggi(casella));
    const bool errore = ColoreBGR::Uguali(ColoreLiv(Index), glColErrore);
    Lab(50)->setText(errore ? QString() : TestoLiv(Index));
    ControlliFinestra::TestoIntero(Lab(50));
    if (!Uguali(TestoLiv(Index), msValPrecLiv.value(Index))) {
        const bool pieno = !Vuoto(TestoLiv(Index));
        if (!Vuoto(txt(20)->text()) && !Uguali(osPromozione, QStringLiteral("S"))) {
            double ridProvv = 0;
            if (UtilDocFattGest::CercaScontoQta(UtilDocFattGest::ChiaviSconto::DellaFinestra(ofrmMain, txt(20)->text()),
                                                QtaTot(), txt(710)->text(), odQtaPrezzo, osModScontoQta,
                                                osDetScontoQta, txt(100)->text(), ridProvv))
                ElaboraSconti(pieno, false);
        }
        // A refused cell holds no quantity: nothing is worked out from it (neither its amount
        // nor, from the amount it had, a quantity written over what was typed).
        if (pieno && !errore)
            CalcPrezzo(0, -1, -1);
        else
            txt(70)->clear();
    }
    if (perche.isEmpty() && !InErrore(casella))
        ControllaCalcolato(nullptr, Index);
    // After the recalculation, which would have cleared it: the cell's reason, else that of
    // anything else still refused.
    ImpostaMessaggio(ColoreBGR::Uguali(ColoreLiv(Index), glColErrore) ? PicLivelli->Motivo(Index) : QString());
    // A price worked out of the cell's own amount stays the cell's: only a price typed (or
    // one a discount brings) is spread to the others.
    if (!(mbPrezzoFallito && Vuoto(txt(60)->text())))
        msPrezzo(miRigaCor, miColCor) = txt(60)->text();
    if (!PrezzoDaImporto(miRigaCor, miColCor))
        AggPrzUnici(SfondoControllo::Leggi(txt(60)));
    mlColPrezzo(miRigaCor, miColCor) = SfondoControllo::Leggi(txt(60));
    msImporto(miRigaCor, miColCor) = txt(70)->text();
    mlColImporto(miRigaCor, miColCor) = SfondoControllo::Leggi(txt(70));
    // The totals follow whatever the leave changed, the other cells' amounts included.
    CalcTotDocum();
}

QString frmGestLivelli::ControllaCalcolato(QLineEdit *digitato, int cella)
{
    const int dec = I("oiNumDecMonGes");
    auto leggibile = [dec](const QLineEdit *e) {
        return NumeroDigitato::LeggiNelCampo(e->text(), dec, kCifreImporto).has_value();
    };
    for (QLineEdit *e : {txt(70), txt(60)}) {
        // Only a number too wide: a text that is no number is the field's own refusal.
        if (e == digitato || Vuoto(e->text()) || leggibile(e) || !NumeroDigitato::LeggiNelCampo(e->text(), dec, 0))
            continue;
        const QString perche = NumeroDigitato::MessaggioCifreIntere(
            e == txt(70) ? QStringLiteral("Importo") : QStringLiteral("Prezzo"), kCifreImporto - std::max(dec, 0));
        if (digitato)
            SfondoControllo::Rifiuta(digitato, glColErrore, perche);
        else
            RifiutaCella(cella, perche);
        return perche;
    }
    for (QLineEdit *e : {txt(60), txt(70)})
        if (e != digitato && InErrore(e) && leggibile(e))
            SfondoControllo::Imposta(e, glColNormale);
    const int k = IndDaEle(miRigaCor, miColCor);
    if (digitato && ColoreBGR::Uguali(ColoreLiv(k), glColErrore) && Livelli::MotivoSegno(QtaCella(k), miSegnoRiga).isEmpty() &&
        NumeroDigitato::LeggiNelCampo(TestoLiv(k), giNumDecQta, kCifreQta))
        ColoraLiv(k, glColLostFocus);
    return {};
}

QVariant frmGestLivelli::QtaTot()
{
    if (!mbCaricato)
        return 0;
    double totale = 0;
    for (int c1 = 1; c1 <= NumTotLiv(1, true); ++c1)
        for (int c2 = 1; c2 <= NumTotLiv(2, true); ++c2)
            totale += QtaCella(IndDaEle(c1, c2));
    return totale;
}

double frmGestLivelli::QtaCella(int k) const { return NumeroDigitato::ValoreNelCampo(TestoLiv(k), giNumDecQta, kCifreQta); }

double frmGestLivelli::Importo(const QString &testo) const
{
    return NumeroDigitato::ValoreNelCampo(testo, I("oiNumDecMonGes"), kCifreImporto);
}

bool frmGestLivelli::LeggiPrezzo(int piC, int piC2, double &pdPrezzo)
{
    const int flag = FlagPrezzo();
    if (flag == 2)
        return false;
    const QString &ricordato = flag == 0 ? msPrezzoUnico : Slot(piC, piC2);
    if (ricordato == NoPrezzo)
        return false;
    pdPrezzo = Importo(ricordato);
    return true;
}

void frmGestLivelli::MostraDispGiac()
{
    if (oiAnnoMag == 0) {
        Lab(130)->clear();
        Lab(140)->clear();
        Label1(140)->hide();
        return;
    }
    double disponibile = 0, giacenza = 0;
    QorendaUtil::CalcGiacenza(txt(20)->text(), oiAnnoMag, S("osMagazzino"), txt(30)->text(), txt(40)->text(),
                              &disponibile, &giacenza);
    Lab(130)->setText(Semplice(disponibile));
    Lab(140)->setText(Semplice(giacenza));
    const QString segnala = S("osSegnalGiac");
    Label1(140)->setVisible((Uguali(segnala, QStringLiteral("B")) || Uguali(segnala, QStringLiteral("S"))) &&
                            giacenza < 0);
}
