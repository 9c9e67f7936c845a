// Pricing of the cells: the price search with its remembered prices, the spreading of a price by
// the article's level price flag, the line's discounts and the amount, unit price and quantity of
// a cell following one another (levels/AritmeticaLivelli).
#include "common/FunVarie.h"
#include "common/Globali.h"
#include "common/frmMsgCom.h"
#include "levels/AritmeticaLivelli.h"
#include "levels/frmGestLivelli.h"
#include "platform/testo/FunzGen.h"
#include "platform/finestre/SfondoControllo.h"
#include "pricing/QorendaUtil.h"
#include "pricing/ScontoTotale.h"
#include "pricing/UtilDocFattGest.h"

#include <QLabel>
#include <QLineEdit>

namespace {

const QString NoPrezzo = QStringLiteral("$&?§ç");
bool Uguali(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
bool Vuoto(const QString &t) { return FunzGen::Vuoto(t, FunzGen::TvTesto, 1); }

} // namespace

// An index other than 1 or 2 gives 0. With pbNoZero an absent dimension counts as 1, so an article
// with 4 levels on one axis and none on the other still has 4 * 1 cells.
int frmGestLivelli::NumTotLiv(int piIndex, bool pbNoZero) const
{
    const int n = piIndex == 1 || piIndex == 2 ? miNumLiv[piIndex] : 0;
    return pbNoZero ? std::max(n, 1) : n;
}

// Cells start at 1, which leaves index 0 of msPrezzo free for the price shared by a whole level:
// for cell (2, 3) that is (2, 0) when Orizzontale() holds, otherwise (0, 3). The result is a
// reference, so assigning to it writes into the matrix.
QString &frmGestLivelli::Slot(int c1, int c2) { return Orizzontale() ? msPrezzo(c1, 0) : msPrezzo(0, c2); }

// The first level's code follows c1 or c2 depending on the orientation, and CodiceLiv2 takes the
// other coordinate. A position outside the lists gives an empty code, which CercaPrezzo turns into
// a price of 0 without searching.
QString frmGestLivelli::CodiceLiv1(int c1, int c2) const
{
    return msVetLiv.value(miDimLiv1).value(Orizzontale() ? c1 : c2);
}

// Without a second level a fixed, non-empty text is returned, so that CercaPrezzo does not take
// the missing level for an empty code and skip the search.
QString frmGestLivelli::CodiceLiv2(int c1, int c2) const
{
    return mbLiv2 ? msVetLiv.value(miDimLiv2).value(Orizzontale() ? c2 : c1) : QStringLiteral("~ç~");
}

QVariant frmGestLivelli::CercaPrezzoArt(const QString &psLivello1, const QString &psLivello2, bool pbBase,
                                        QString &psSconto, QString &psModSconto)
{
    // Counted before the call, so failed searches and the second search on the base list are
    // included.
    ++miRicerche;
    return UtilDocFattGest::CercaPrezzoArt(
        S("osQualeImporto"), S("osIntTipo"), txt(670)->text(), static_cast<short>(oiAnnoMag), txt(20)->text(),
        S(pbBase ? "osListBase" : "osListino"), S(pbBase ? "osListBaseIvato" : "osListIvato"), S("osPrzIvato"),
        S("osDataRif"), S("osMoneta"), static_cast<short>(I("oiNumDecMonGes")), odFatCon, osUm, odPercIva, psSconto,
        psModSconto, FlagPrezzo(), psLivello1, psLivello2);
}

// Tries the remembered price, then the list, then the base list. The return value tells whether
// the search worked, not whether a price exists: true with 0 means no price, false means a failed
// search. pbNoPrz passes over the remembered price, and so does a price flag of 2 or more.
bool frmGestLivelli::CercaPrezzo(int piC, int piC2, double &pdPrezzo, bool pbNoPrz)
{
    // A first coordinate of -1 stands for the current cell, whatever piC2 holds.
    const int c1 = piC == -1 ? miRigaCor : piC, c2 = piC == -1 ? miColCor : piC2;
    // 1.
    const QString l1 = CodiceLiv1(c1, c2), l2 = CodiceLiv2(c1, c2);
    // 2.
    if (!pbNoPrz && FlagPrezzo() < 2 && LeggiPrezzo(c1, c2, pdPrezzo))
        return true;
    // 3.
    if (Vuoto(l1) || Vuoto(l2)) {
        pdPrezzo = 0;
        return true;
    }
    // 4., 5. A failed search (reported by the search) is no price of 0.
    QString sconto, modo;
    QVariant r = CercaPrezzoArt(l1, l2, false, sconto, modo);
    // Failure shows as an empty string in the variant. The type is tested first because a numeric
    // 0 is a valid answer and must go on to the base list.
    if (r.typeId() == QMetaType::QString && r.toString().isEmpty())
        return false;
    pdPrezzo = r.toDouble();
    // The base list is asked only after a successful search that gave 0, and only if
    // mbCercaListBase allows it; its answer then replaces the 0.
    if (pdPrezzo == 0 && mbCercaListBase) {
        r = CercaPrezzoArt(l1, l2, true, sconto, modo);
        if (r.typeId() == QMetaType::QString && r.toString().isEmpty())
            return false;
        pdPrezzo = r.toDouble();
    }
    return true;
}

// Unlike the other overload, this one drops the price found and passes the member discount fields
// to the search in place of local strings.
void frmGestLivelli::CercaPrezzo()
{
    // Asked by the discount processing: the list discount of the current cell's price.
    QVariant r = CercaPrezzoArt(CodiceLiv1(miRigaCor, miColCor), CodiceLiv2(miRigaCor, miColCor), false,
                                osArtLisSconto, osArtLisModSconto);
    if (FunzGen::ANumero(r) == 0 && mbCercaListBase)
        CercaPrezzoArt(CodiceLiv1(miRigaCor, miColCor), CodiceLiv2(miRigaCor, miColCor), true, osArtLisSconto,
                       osArtLisModSconto);
}

// Prices one cell and stores the result as text, empty when no price was found. The return value
// is the number, 0 included, or an invalid variant after a failed search or an exception, so
// callers can tell "no price" from "not searched".
QVariant frmGestLivelli::CercaListino(int piC, int piC2, bool pbNoPrz)
{
    const int c1 = piC == -1 ? miRigaCor : piC, c2 = piC == -1 ? miColCor : piC2;
    try {
        double prezzo = 0;
        // A failed search leaves the cell unpriced: searched again next time.
        if (!CercaPrezzo(c1, c2, prezzo, pbNoPrz))
            return QVariant();
        const bool trovato = FunVarie::ConfrontaValori(prezzo, 0, -8) != 0;
        msPrezzo(c1, c2) = trovato ? Formato(prezzo, I("oiNumDecMonGes")) : QString();
        mlColPrezzo(c1, c2) = glColNormale;
        if (trovato) {
            // Remembers the price at the width the flag gives it: 0 for the whole article, 1 for
            // the cell's level, other values not at all. AggPrzUnici compares with these same
            // places, so an unchanged price is not spread again.
            if (FlagPrezzo() == 0)
                msPrezzoUnico = msPrezzo(c1, c2);
            else if (FlagPrezzo() == 1)
                Slot(c1, c2) = msPrezzo(c1, c2);
        }
        return prezzo;
    } catch (const std::exception &) {
        frmMsgCom::MsgErrfrm();
        return QVariant();
    }
}

// --- discounts ------------------------------------------------------------------------------------

void frmGestLivelli::AzzMemSconti(bool pbNorec)
{
    // Under a promotion the list discount is emptied and its mode set to P; otherwise both start
    // again from the line's own values.
    if (!Uguali(osPromozione, QStringLiteral("S"))) {
        osArtLisModSconto = S("osListModSconto");
        osArtLisSconto = S("osListSconto");
    } else {
        osArtLisModSconto = QStringLiteral("P");
        osArtLisSconto.clear();
    }
    osScontoQta.clear();
    osScontoTab.clear();
    osModScontoQta = osModScontoTab = QStringLiteral("N");
    if (pbNorec) {
        // The search fills the memory (modes, prices) the cells are priced with; the discounts
        // themselves stay the line's, as the cashier left them there (a total discount typed
        // over the searched ones included): the panel shows them and the cells apply them.
        const QString linea[] = {osDetScontoArt, osDetScontoClie, osDetScontoQta, osDetScontoTab, osDetScontoTot};
        ElaboraSconti(false, true);
        osDetScontoArt = linea[0];
        osDetScontoClie = linea[1];
        osDetScontoQta = linea[2];
        osDetScontoTab = linea[3];
        osDetScontoTot = linea[4];
    }
}

// Refills the discount boxes from the line's stored discounts, or blanks them under a promotion,
// then refreshes the total without repricing any cell.
void frmGestLivelli::SbiancaSconti()
{
    const bool promozione = Uguali(osPromozione, QStringLiteral("S"));
    txt(90)->setText(promozione ? QString() : osDetScontoArt);
    txt(120)->setText(promozione ? QString() : osDetScontoClie);
    txt(100)->setText(promozione ? QString() : osDetScontoQta);
    txt(110)->setText(promozione ? QString() : osDetScontoTab);
    txt(80)->setText(promozione ? QString() : osDetScontoTot);
    MostraScontoTot(false);
}

// The boxes are reset before the processing, which is handed those same boxes, and the total is
// joined from them only afterwards. pbAggPrezzi is passed down to decide whether the cells are
// repriced as well.
void frmGestLivelli::ElaboraSconti(bool pbAggPrezzi, bool pbRicalcSconti)
{
    if (pbRicalcSconti)
        SbiancaSconti();
    QString listModSconto = S("osListModSconto"), listSconto = S("osListSconto");
    UtilDocFattGest::ElaboraScontiRiga({
        this, txt(120), txt(90), txt(100), txt(110), txt(60), txt(20)->text(), QtaTot(), S("osMoneta"), odQtaPrezzo,
        osModScontoQta, osDetScontoQta, odTabPrezzo, osModScontoTab, osDetScontoTab, osDetScontoArt, osArtLisModSconto,
        osArtLisSconto, listModSconto, listSconto, osDetScontoClie, static_cast<short>(I("oiNumDecMonGes")),
        S("osIntest"), S("osIntTipo"), S("osCategoria"), S("osArtGruppo"), S("osArtSottoGru"), S("osTabSconti"),
        pbRicalcSconti ? 1 : 0, 0, odPercRidProvv, odPercRidProvvQta});
    CalcScontoTot(pbAggPrezzi);
}

// Rebuilds the total box from the four partial discounts, so a total typed by hand is overwritten
// here. MostraScontoTot called directly keeps it.
void frmGestLivelli::CalcScontoTot(bool pbAggPrezzo)
{
    txt(80)->setText(QorendaUtil::UnisciSconti({txt(90)->text(), txt(120)->text(), txt(100)->text(), txt(110)->text()}));
    MostraScontoTot(pbAggPrezzo);
}

void frmGestLivelli::MostraScontoTot(bool pbAggPrezzo)
{
    // This has to come before the repricing: the amount methods read the discount from Lab(80),
    // not from the box.
    ScontoTotale::Mostra(txt(80), Lab(80), [this](const QString &testo) { ImpostaMessaggio(testo); });
    if (pbAggPrezzo && PicLivelli->Celle() > 0 && mbPannelloCella) {
        // The current cell is worked out through the boxes (-1), the others from the stored texts.
        // It is left out of the loop so as not to be calculated twice.
        CalcPrezzo(0, -1, -1);
        for (int c1 = 1; c1 <= NumTotLiv(1, true); ++c1)
            for (int c2 = 1; c2 <= NumTotLiv(2, true); ++c2)
                if (c1 != miRigaCor || c2 != miColCor)
                    CalcPrezzo(0, c1, c2);
    }
}

// --- amounts ----------------------------------------------------------------------------------------

double frmGestLivelli::UnitScont(int piC, int piC2)
{
    // The current cell's price is read from the box, where the latest typing is; a cell given by
    // its coordinates is read from msPrezzo. The calculation methods below follow the same
    // convention.
    const QString unitario = piC == -1 ? txt(60)->text() : msPrezzo(piC, piC2);
    return AritmeticaLivelli::UnitarioScontato(Importo(unitario), FunzGen::ANumero(Lab(80)->text()),
                                               I("oiNumDecMonGes"));
}

double frmGestLivelli::TotScont(double pdValue)
{
    return QorendaUtil::TogliSconto(pdValue, FunzGen::ANumero(Lab(80)->text()), 0, false);
}

// piBaseCalc 2 starts from the amount. 0 does so only when the unit price is 0, and otherwise
// starts from the unit price, as any other value does.
void frmGestLivelli::CalcPrezzo(int piBaseCalc, int piC, int piC2)
{
    const QString unitario = piC == -1 ? txt(60)->text() : msPrezzo(piC, piC2);
    if (piBaseCalc == 2 || (piBaseCalc == 0 && Importo(unitario) == 0))
        CalcDaTotale(piC, piC2);
    else
        CalcDaUnitario(piC, piC2);
}

// With a quantity, the amount follows from the discounted unit price: 3 at 8 make 24. Without one,
// the quantity is derived from the amount and written into the cell; if that cannot be done, the
// cell stays as it is.
void frmGestLivelli::CalcDaUnitario(int piC, int piC2)
{
    const int k = piC == -1 ? IndDaEle(miRigaCor, miColCor) : IndDaEle(piC, piC2);
    const double q = QtaCella(k);
    const double u = UnitScont(piC, piC2);
    if (FunVarie::ConfrontaValori(q, 0, -8) != 0) {
        const QString importo = Formato(AritmeticaLivelli::Importo(q, u, I("oiNumDecMon")), I("oiNumDecMon"));
        if (piC == -1)
            txt(70)->setText(importo);
        else
            msImporto(piC, piC2) = importo;
        return;
    }
    const double a = Importo(piC == -1 ? txt(70)->text() : msImporto(piC, piC2));
    double qta = 0;
    if (AritmeticaLivelli::QtaDaImporto(a, u, giNumDecQta, qta))
        ScriviLiv(k, FunzGen::FormattaCampo(qta, S("osNumDecQta")));
}

// With a quantity, the unit price is derived so that the discount leads back to the amount: 24 for
// 3 pieces at a discount of 20 gives 8 after discount and 10 before it. Without one, the quantity
// is derived instead.
void frmGestLivelli::CalcDaTotale(int piC, int piC2)
{
    const int k = piC == -1 ? IndDaEle(miRigaCor, miColCor) : IndDaEle(piC, piC2);
    const double q = QtaCella(k);
    const double a = Importo(piC == -1 ? txt(70)->text() : msImporto(piC, piC2));
    if (FunVarie::ConfrontaValori(q, 0, -8) != 0) {
        double unitario = 0;
        // Handing over to CalcDaUnitario cannot loop, since that method does not call back here.
        // As the quantity is not zero, it replaces the amount.
        if (!AritmeticaLivelli::UnitarioDaImporto(a, q, FunzGen::ANumero(Lab(80)->text()), unitario)) {
            // A discount of 100: the unit price stays and the cell follows from it.
            CalcDaUnitario(piC, piC2);
            return;
        }
        const QString testo = Formato(unitario, I("oiNumDecMonGes"));
        if (piC == -1)
            txt(60)->setText(testo);
        else
            msPrezzo(piC, piC2) = testo;
        return;
    }
    const QString unitario = piC == -1 ? txt(60)->text() : msPrezzo(piC, piC2);
    double qta = 0;
    // With neither a quantity nor a unit price there is nothing to derive from, and the cell is
    // left alone.
    if (Importo(unitario) != 0 && AritmeticaLivelli::QtaDaImporto(a, UnitScont(piC, piC2), giNumDecQta, qta))
        ScriviLiv(k, FunzGen::FormattaCampo(qta, S("osNumDecQta")));
}

// Writes one price text into the whole matrix (-1) or into the cells of one level, chosen by
// orientation. Amounts, colours and the remembered shared prices are not touched, so a caller that
// needs them in step has to update them.
void frmGestLivelli::MettiPrezzi(int piC, const QString &psprezzo)
{
    const int n1 = NumTotLiv(1, true), n2 = NumTotLiv(2, true);
    for (int c1 = 1; c1 <= n1; ++c1)
        for (int c2 = 1; c2 <= n2; ++c2)
            if (piC == -1 || (Orizzontale() ? c1 == piC : c2 == piC)) {
                msPrezzo(c1, c2) = psprezzo;
                mPrezziDaImporto.remove({c1, c2});
            }
}

// Spreads the current cell's price to the cells that share it. The new price must already be in
// msPrezzo, because it is read from there and not from the box. Flags other than 0 and 1 spread
// nothing.
void frmGestLivelli::AggPrzUnici(long plColor)
{
    const int flag = FlagPrezzo();
    const QString corrente = msPrezzo(miRigaCor, miColCor);
    const int n1 = NumTotLiv(1, true), n2 = NumTotLiv(2, true);
    if (flag == 0) {
        // If the shared price is already this one, nothing is recalculated and the cells keep
        // their colours and amounts.
        if (msPrezzoUnico == corrente)
            return;
        msPrezzoUnico = corrente;
        for (int c1 = 1; c1 <= n1; ++c1)
            for (int c2 = 1; c2 <= n2; ++c2) {
                msPrezzo(c1, c2) = msPrezzoUnico;
                mlColPrezzo(c1, c2) = plColor;
                mPrezziDaImporto.remove({c1, c2});
                // The price has to be stored first, since CalcPrezzo reads it from msPrezzo. Base
                // 1 makes the amount follow the new unit price even when that price is 0.
                CalcPrezzo(1, c1, c2);
            }
    } else if (flag == 1) {
        // Bound by reference, so the assignment below updates the level's shared entry in msPrezzo
        // itself.
        QString &slot = Slot(miRigaCor, miColCor);
        if (slot == corrente)
            return;
        slot = corrente;
        for (int c1 = 1; c1 <= n1; ++c1)
            for (int c2 = 1; c2 <= n2; ++c2)
                if (Orizzontale() ? c1 == miRigaCor : c2 == miColCor) {
                    // Only the current level is reached: from cell (2, 3), with Orizzontale()
                    // true, these are the cells (2, 1) to (2, n2), the current one included.
                    msPrezzo(c1, c2) = slot;
                    mlColPrezzo(c1, c2) = plColor;
                    mPrezziDaImporto.remove({c1, c2});
                    CalcPrezzo(1, c1, c2);
                }
    }
}
