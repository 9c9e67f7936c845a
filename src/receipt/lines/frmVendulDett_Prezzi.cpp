// The price of the line being entered: the price search with its base-list retry and the
// promotion flag, the four discounts and the total discount, and the four linked amounts
// (quantity, unit price, discounted unit price, total) with the line's Lire and Euro values.
//
// Every step reads the shown texts back as numbers and writes formatted texts, so the rounding
// the cashier sees is the one the next step works with. Amounts are computed on the decimal
// value of those texts and rounded once (Decimale and the pricing routines): no binary rest
// decides a cent.
#include "common/FunVarie.h"
#include "common/Globali.h"
#include "common/frmMsgCom.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/testo/Decimale.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"
#include "platform/dati/RecDat.h"
#include "platform/finestre/SfondoControllo.h"
#include "platform/finestre/TestoCampo.h"
#include "pricing/QorendaUtil.h"
#include "pricing/ScontoTotale.h"
#include "pricing/UtilDocFattGest.h"
#include "receipt/lines/frmVendulDett.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace {

bool Uguali(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }


double Numero(const QWidget *w) { return FunzGen::ANumero(w); }

// An amount as a field shows it: thousands points, the decimals asked, 0 as the empty text.
// The value is rounded here, exactly, and the format only writes it.
QString Formato(const Decimale &valore, int decimali)
{
    const int d = std::max(decimali, 0);
    return FunzGen::FormatoNumero(valore.Arrotondato(-d).ADouble(), d, QVariant(), false, QStringLiteral("#,###"),
                                  QVariant(), QString(), QStringLiteral("^"));
}

} // namespace

bool frmVendulDett::InErrore(const QWidget *w)
{
    return w && ColoreBGR::Uguali(SfondoControllo::Leggi(w), glColErrore);
}

QString frmVendulDett::TestoNumero(double pdValore)
{
    if (!std::isfinite(pdValore))
        return QStringLiteral("0");
    return QString::fromStdString(Decimale(pdValore).TestoC()).replace(u'.', u',');
}

// --- price search ------------------------------------------------------------------------------

bool frmVendulDett::RigaNonPrezzata()
{
    if (InErrore(txt(20)))
        return true;
    // A level article with a level still empty stands for several level rows: the level
    // editors price them one by one.
    return Uguali(gsGesTaglie, "S") && (!FunzGen::Vuoto(osLivGruppo1) || !FunzGen::Vuoto(osLivGruppo2)) &&
           (FunzGen::Vuoto(txt(21)) || FunzGen::Vuoto(txt(22)));
}

void frmVendulDett::CercaListino()
{
    if (RigaNonPrezzata())
        return;
    try {
        CercaPrezzo();
        TestoCampo::Scrivi(txt(60), Formato(Decimale(FunzGen::ANumero(msPrezzoTrovato)), oiNumDecMonGes));
    } catch (...) {
        frmMsgCom::MsgErrfrm();
    }
}

void frmVendulDett::CercaPrezzo()
{
    if (RigaNonPrezzata())
        return;
    const bool livelli = Uguali(gsGesTaglie, "S") && (!FunzGen::Vuoto(osLivGruppo1) || !FunzGen::Vuoto(osLivGruppo2));
    const int flagLiv = livelli ? FunzGen::AIntero(osFlagLivLis) : -1;
    const short anno = static_cast<short>(miAnnoMag);
    const double fatCon = Numero(txt(150));
    auto cerca = [&](const QString &listino, const QString &ivato) {
        const QVariant prezzo = UtilDocFattGest::CercaPrezzoArt(
            osQualeImporto, osIntTipo, txt(630)->text(), anno, txt(20)->text(), listino, ivato, osPrzIvato, osDataRif,
            osMoneta, static_cast<short>(oiNumDecMonGes), fatCon, txt(140)->text(), odPercIva, osArtLisSconto,
            osArtLisModSconto, flagLiv, txt(21)->text(), txt(22)->text());
        // A failed search (already reported) answers the empty text: no price.
        msPrezzoTrovato = TestoNumero(FunzGen::ANumero(prezzo));
    };
    cerca(osListino, osListIvato);
    if (obCercaListBase && FunzGen::ANumero(msPrezzoTrovato) == 0)
        cerca(osListBase, osListBaseIvato);
    const bool promozione = Uguali(osArtLisModSconto, "Q") || Uguali(osArtLisModSconto, "P");
    che175->setChecked(promozione);
    TestoCampo::Scrivi(txt(175), promozione ? QStringLiteral("S") : QStringLiteral("N"));
}

void frmVendulDett::VerificaPromozione()
{
    // Dates are whole days, as the price search reads them: a promotion runs from the first
    // moment of its first day to the end of its last.
    const QDate data = FunzGen::AData(osDataRif, true);
    // Asked at every article with levels: prepared once, the values bound, and only whether
    // such a row exists is read.
    QSqlQuery *q = goDbase->EseguiLegata(gsNomeDb,
                                         QStringLiteral("SELECT 1 FROM ArtLisPromozioni WHERE Articolo = ? AND Listino = ? "
                                                        "AND DataInizioProm <= ? AND DataFineProm >= ? LIMIT 1"),
                                         {txt(20)->text(), txt(700)->text(), UtilDocFattGest::FinoAlGiorno(data),
                                          UtilDocFattGest::DalGiorno(data)});
    const bool trovata = q->next();
    q->finish();
    if (!trovata)
        return;
    const int risposta = frmMsgCom::msgCom(QStringLiteral("Ci sono livelli con prezzo in promozione\r\n"
                                                          "Considero questo dettaglio in promozione?"),
                                           QStringLiteral("Si"), QStringLiteral("No"), QVariant(), QVariant(), 80,
                                           false, 600, QVariant(), 1);
    if (risposta != 1)
        return;
    che175->setChecked(true);
    txt(175)->setText(QStringLiteral("S"));
    txt(100)->clear();
}

// --- discounts ----------------------------------------------------------------------------------

void frmVendulDett::ElaboraSconti(bool pbAzzSconti, bool pbAggPrezzi, bool pbRicalcSconti, bool pbRicalcLivQta)
{
    if (RigaNonPrezzata()) {
        if (!pbRicalcLivQta)
            return;
        // A level line gets no quantity discount of its own.
        osModScontoQta = QStringLiteral("T");
        osScontoQta.clear();
    }
    if (pbAzzSconti)
        SbiancaSconti();
    double ridTab = 0, ridQta = 0;
    UtilDocFattGest::ElaboraScontiRiga({
        this, txt(100), txt(110), txt(120), txt(90), txt(60), txt(20)->text(), txt(30)->text(), osMoneta, odQtaPrezzo,
        osModScontoQta, osScontoQta, odTabPrezzo, osModScontoTab, osScontoTab, osArtSconto, osArtLisModSconto,
        osArtLisSconto, osListModSconto, osListSconto, osScontoClie, static_cast<short>(oiNumDecMonGes), osIntest,
        osIntTipo, osCategoria, osArtGruppo, osArtSottoGru, osTabSconti, pbRicalcSconti ? 1 : 0, 1, ridTab, ridQta});

    // The table's price in the receipt's VAT treatment, only while the price shown is that price.
    if (pbAggPrezzi && odTabPrezzo > 0 && FunVarie::ConfrontaValori(Numero(txt(60)), odTabPrezzo, -8) == 0) {
        const bool tabIvata = !Uguali(msPrezziScontatiIvati, "N");
        const bool ricevutaIvata = Uguali(osPrzIvato, "S");
        if (!tabIvata && ricevutaIvata)
            txt(60)->setText(Formato(Decimale(QorendaUtil::AggiungiIva(odTabPrezzo, odPercIva, oiNumDecMonGes,
                                                                       QStringLiteral("A"))),
                                     oiNumDecMonGes));
        else if (tabIvata && !ricevutaIvata)
            txt(60)->setText(
                Formato(Decimale(QorendaUtil::ScorporaIva(odTabPrezzo, odPercIva, oiNumDecMonGes)), oiNumDecMonGes));
    }
    CalcScontoTot(pbAggPrezzi);
}

void frmVendulDett::CalcScontoTot(bool pbAggPrezzo)
{
    if (Uguali(msCauzione, "S") && Uguali(osCauzAttNoSconti, "S"))
        txt(80)->clear(); // a deposit takes no discount
    else
        TestoCampo::Scrivi(
            txt(80), QorendaUtil::UnisciSconti({txt(110)->text(), txt(100)->text(), txt(120)->text(), txt(90)->text()}));
    MostraScontoTot(pbAggPrezzo);
}

void frmVendulDett::MostraScontoTot(bool pbAggPrezzo)
{
    ScontoTotale::Mostra(txt(80), Lab(80), [this](const QString &testo) { ImpostaMessaggio(testo); });
    if (pbAggPrezzo)
        CalcPrezzo(0);
}

void frmVendulDett::SbiancaSconti()
{
    for (int n : {110, 120, 90, 80})
        txt(n)->clear();
    TestoCampo::Scrivi(txt(100), osScontoClie);
}

void frmVendulDett::AzzMemSconti()
{
    osArtSconto.clear();
    osArtLisSconto.clear();
    osScontoQta.clear();
    osScontoTab.clear();
    osArtLisModSconto = osModScontoQta = osModScontoTab = QStringLiteral("N");
    // The prices go with their searches: a price left from the previous article would let a
    // list price that merely equals it take or lose VAT as a table price.
    odQtaPrezzo = 0;
    odTabPrezzo = 0;
}

void frmVendulDett::AzzRicSconto()
{
    AzzMemSconti();
    QVariant sconto;
    QorendaUtil::DecodificaValore(QStringLiteral("Articolo"), txt(20)->text(), sconto, QVariant(), 0, FunzGen::TvTesto,
                                  QStringLiteral("Sconto"));
    osArtSconto = sconto.toString();
}

// --- amounts ------------------------------------------------------------------------------------

void frmVendulDett::CalcPrezzo(int piBaseCalc)
{
    // A quantity or price typed that is no number keeps what was typed: read as 0 here, it would
    // give way to a number worked out from the others. The amounts follow once it is mended.
    for (int n : {30, 60, 70})
        if (ogLinPag()->NonNumerico(txt(n)))
            return;
    if (piBaseCalc != 2 && (piBaseCalc == 1 || Numero(txt(60)) != 0))
        CalcDaUnitario();
    else
        CalcDaTotale();
    double lire = 0, euro = 0;
    QorendaUtil::ConvMonete(Numero(txt(70)), osCambio, osMonOper, osMoneta, &lire, &euro, nullptr, true, true, true,
                            QVariant(), QVariant(), QVariant(), false, false, QStringLiteral("E"), QStringLiteral("E"),
                            false);
    Lab(290)->setText(TestoNumero(lire));
    Lab(300)->setText(TestoNumero(euro));
}

namespace {

// The discounted unit price as lab(180) shows it: -2 unrounded, -1 the currency's managed
// decimals, else that many decimals.
int DecimaliScontato(int numDecValUni, int numDecMonGes) { return numDecValUni >= 0 ? numDecValUni : numDecMonGes; }

} // namespace

void frmVendulDett::CalcDaUnitario()
{
    const double scontato = QorendaUtil::ImportoScontato(Numero(txt(60)), Numero(Lab(80)), false, 0);
    Lab(180)->setText(miNumDecValUni == -2
                          ? TestoNumero(scontato)
                          : Formato(Decimale(scontato), DecimaliScontato(miNumDecValUni, oiNumDecMonGes)));
    // The total follows the discounted price as shown, not the unrounded one.
    const Decimale mostrato(Numero(Lab(180)));
    const double qta = Numero(txt(30));
    if (qta != 0) {
        TestoCampo::Scrivi(txt(70), Formato(mostrato * Decimale(qta), oiNumDecMon));
        return;
    }
    const double totale = Numero(txt(70));
    if (!mostrato.Zero() && totale != 0)
        txt(30)->setText(Formato(Decimale(totale).Diviso(mostrato, -std::max<int>(giNumDecQta, 0)), giNumDecQta));
}

void frmVendulDett::CalcDaTotale()
{
    const Decimale totale(Numero(txt(70)));
    const double qta = Numero(txt(30));
    if (qta == 0) {
        const Decimale scontato(Numero(Lab(180)));
        if (!scontato.Zero())
            txt(30)->setText(Formato(totale.Diviso(scontato, -std::max<int>(giNumDecQta, 0)), giNumDecQta));
        return;
    }
    if (miNumDecValUni == -2) {
        Lab(180)->setText(TestoNumero(totale.ADouble() / qta));
    } else {
        const int d = DecimaliScontato(miNumDecValUni, oiNumDecMonGes);
        Lab(180)->setText(Formato(totale.Diviso(Decimale(qta), -std::max(d, 0)), d));
    }
    // A discount of 100 % gives the discounted price back unchanged: no division by zero.
    const double lordo = QorendaUtil::ImportoLordo(Numero(Lab(180)), Numero(Lab(80)), false, 0);
    TestoCampo::Scrivi(txt(60), Formato(Decimale(lordo), oiNumDecMonGes));
}
