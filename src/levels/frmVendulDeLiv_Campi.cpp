// The level-rows window's fields: what each field does when it gets and leaves the focus and
// on F2 to F7, the row's availability and stock warnings, its price search (another level row
// first, then the price lists), its amounts both ways and its four discounts with the total.
#include "common/FunVarie.h"
#include "common/Globali.h"
#include "common/QorendaUtil.h"
#include "common/frmMsgCom.h"
#include "levels/CalcoliLivelli.h"
#include "levels/Livelli.h"
#include "levels/frmVendulDeLiv.h"
#include "platform/finestre/CodiciTasto.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/testo/FunzGen.h"
#include "platform/testo/NumeroDigitato.h"
#include "platform/dati/GestDb.h"
#include "platform/aiuti/QorAiuti.h"
#include "platform/dati/RecDat.h"
#include "platform/finestre/SfondoControllo.h"
#include "pricing/QorendaUtil.h"
#include "pricing/ScontoTotale.h"
#include "pricing/UtilDocFattGest.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>

namespace {

// No typed text equals it: a field in the error colour when entered counts as changed.
const QString MarcaErrore = QStringLiteral("~\u00e7\u00a7@*+");

bool Uguali(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }
bool Uguali(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool InErrore(const QWidget *w) { return w && ColoreBGR::Uguali(SfondoControllo::Leggi(w), glColErrore); }

double Numero(const QWidget *w) { return FunzGen::ANumero(w); }

QVariantList FiltroLivello(QLineEdit *articolo, int livello)
{
    return QVariantList{QVariant::fromValue<QObject *>(articolo), livello};
}

} // namespace

// --- field events --------------------------------------------------------------------------------------

void frmVendulDeLiv::txt_GotFocus(int Index)
{
    QLineEdit *e = txt(Index);
    if (!e)
        return;
    if (Index == 50 || Index == 60 || Index == 70)
        ogLinPag()->CampoGotFocus(e);
    if (Index == 60)
        ImpostaSuggerimento(Suggerimento(e));
    msValPrima[Index] = InErrore(e) ? MarcaErrore : e->text();
    FunVarie::SelezTesto();
    QorendaUtil::ColoreGotFocus(e, false);
}

void frmVendulDeLiv::txt_KeyUp(int Index, int KeyCode, int Shift)
{
    constexpr int F2 = CodiciTasto::F2, F3 = F2 + 1, F7 = F2 + 5;
    if (KeyCode < F2 || KeyCode > F7 || Shift != 0)
        return;
    int scelto = 0;
    switch (Index) {
    case 30:
    case 40:
        QorendaUtil::ApriHelp(QStringLiteral("Livello"), txt(Index), Lab(Index), KeyCode,
                              FiltroLivello(txt(20), Index / 10 - 2), scelto);
        break;
    case 60: {
        const int decGes = MainI("oiNumDecMonGes");
        const QString przIvato = MainS("osPrzIvato");
        auto conIva = [&](double prezzo) {
            return Uguali(przIvato, "S") ? QorendaUtil::AggiungiIva(prezzo, odPercIva, decGes, QStringLiteral("A"))
                                         : QorendaUtil::ScorporaIva(prezzo, odPercIva, decGes);
        };
        if (KeyCode == F2) {
            CercaListino();
        } else if (KeyCode == F3) {
            // The lists' rows as the price search reads them: the levels the article's price
            // rule prices by, the placeholder for the others.
            const QStringList livelli =
                QorendaUtil::ValoriLivelli(FunzGen::AIntero(MainS("osFlagLivLis")), txt(30)->text(), txt(40)->text());
            const QVariantList filtro{livelli.value(0), livelli.value(1), QVariant(), MainS("osDataRif")};
            const QString prima = txt(60)->text();
            QorendaUtil::ApriHelp(QStringLiteral("ArtListino"), txt(20), txt(60), KeyCode, filtro, scelto);
            // Nothing chosen, or no row to read the choice from: the price stays as it was.
            const QorRitorno *r = scelto != 0 && goAiuti ? goAiuti->UltimoRitorno() : nullptr;
            if (!r) {
                txt(60)->setText(prima);
                return;
            }
            const bool lire = Uguali(MainS("osMoneta"), gsCodLira);
            double prezzo = FunzGen::ANumero(r->RetVal(lire ? QStringLiteral("PrezzoLire") : QStringLiteral("Prezzo")));
            if (!Uguali(r->RetVal(QStringLiteral("Listino.Ivato")).toString(), przIvato))
                prezzo = conIva(prezzo);
            txt(60)->setText(CalcoliLivelli::Formato(prezzo, decGes));
            CalcPrezzo(1);
        } else if (KeyCode == F7) {
            txt(60)->setText(CalcoliLivelli::Formato(conIva(Numero(txt(60))), decGes));
            CalcPrezzo(1);
        }
        break;
    }
    case 80:
        if (KeyCode == F2) {
            osDetScontoQta.clear();
            osModScontoQta = QStringLiteral("N");
            ElaboraSconti(true, true);
        }
        break;
    default:
        break;
    }
}

bool frmVendulDeLiv::Cambiato(int Index) const
{
    const QLineEdit *e = txt(Index);
    const QString prima = msValPrima.value(Index);
    if (e->text().compare(prima, Qt::CaseInsensitive) == 0)
        return false;
    // A number the component only wrote in its other form (1 and 1,00) is the same number.
    if ((Index == 50 || Index == 60 || Index == 70) && prima != MarcaErrore && !prima.trimmed().isEmpty() &&
        !e->text().trimmed().isEmpty())
        return FunzGen::ANumero(prima) != FunzGen::ANumero(e->text());
    return true;
}

void frmVendulDeLiv::txt_LostFocus(int Index)
{
    // 1. A toolbar command ran this check already.
    if (miCampoValidato >= 0)
        return;
    QLineEdit *e = txt(Index);
    if (!e)
        return;
    // 2.
    QorendaUtil::ColoreLostFocus(e, false);
    ImpostaMessaggio(QString());
    LinPag *lp = ogLinPag();
    // A number typed is read once, rounded to the field's decimals and written back as the
    // field shows it, before anything is computed from it; a text that is no number, or one the
    // field cannot store or show whole, computes nothing and keeps the error colour.
    if (Index == 50 || Index == 60 || Index == 70) {
        lp->CampoLostFocus(e);
        if (InErrore(e)) {
            const QString perche = lp->ErroreCampo(e);
            ImpostaMessaggio(perche.isEmpty() ? NumeroDigitato::MessaggioNonValido() : perche);
            // A refused quantity or price gives no amount: none is shown beside it.
            if (Index != 70) {
                txt(70)->clear();
                if (Index == 60)
                    Lab(160)->clear();
                CalcLiraEuro();
            }
            return;
        }
    }
    // A row of the other sign than its line's (below zero on a sale, above on a return) is
    // refused where it is typed, before anything is worked out from it: no amount, discount or
    // stock warning follows a quantity the row cannot take.
    if (Index == 50) {
        if (const QString perche = Livelli::MotivoSegno(Numero(e), miSegnoRiga); !perche.isEmpty()) {
            SfondoControllo::Rifiuta(e, glColErrore, perche);
            ImpostaMessaggio(perche);
            txt(70)->clear();
            CalcLiraEuro();
            return;
        }
    }
    const bool cambiato = Cambiato(Index);
    switch (Index) {
    case 30:
    case 40:
        if (cambiato) {
            MostraDispGiac();
            CercaListino();
            if (miPrezzoDaRiga == 0)
                ElaboraSconti(true, true);
            CalcPrezzo(1);
        }
        QorendaUtil::Decodifica(QStringLiteral("Livello"), e, Lab(Index), FiltroLivello(txt(20), Index / 10 - 2));
        // A code its look-up refuses keeps why, named by its group's caption ("Taglia", "Colore")
        // as the save names a refused field, until it is mended: the message line says so.
        if (InErrore(e)) {
            QString nome = Label1(Index)->text().trimmed();
            if (nome.endsWith(u':'))
                nome.chop(1);
            nome = nome.trimmed();
            QString perche = SfondoControllo::Motivo(e);
            if (perche.isEmpty())
                perche = QStringLiteral("Codice Livello non valido");
            if (!nome.isEmpty() && !perche.contains(nome, Qt::CaseInsensitive))
                perche = QStringLiteral("Valore non valido nel campo %1: %2").arg(nome, perche);
            SfondoControllo::Rifiuta(e, glColErrore, perche);
            ImpostaMessaggio(perche);
        }
        break;
    case 50:
    case 60:
    case 70:
        if (cambiato) {
            if (Index == 50) {
                if (!FunzGen::Vuoto(txt(20)) && !Uguali(osPromozione, "S")) {
                    double rid = 0;
                    if (UtilDocFattGest::CercaScontoQta(
                            UtilDocFattGest::ChiaviSconto::DellaFinestra(ofrmMain, txt(20)->text()), QtaTot(),
                            txt(710)->text(), odQtaPrezzo, osModScontoQta, osDetScontoQta, txt(100)->text(), rid))
                        ElaboraSconti(false, false);
                }
                if (!FunzGen::Vuoto(txt(50)))
                    CalcPrezzo(0);
                MostraDispGiac();
            } else {
                CalcPrezzo(Index == 60 ? 1 : 2);
            }
            // The amount worked out into the other field: one it cannot take refuses the field
            // typed, with the other field's limit.
            if (const QString perche = lp->ControllaCalcolato(e, txt(Index == 70 ? 60 : 70)); !perche.isEmpty())
                ImpostaMessaggio(perche);
        }
        break;
    case 80:
        if (cambiato)
            MostraScontoTot(true);
        break;
    case 90:
    case 100:
    case 110:
    case 120:
        if (cambiato)
            CalcScontoTot(true);
        break;
    default:
        break;
    }
}

void frmVendulDeLiv::MostraDispGiac()
{
    // 1.
    Label1(150)->hide();
    // 2.
    if (FunzGen::Vuoto(txt(30)) || FunzGen::Vuoto(txt(40)) || oiAnnoMag == 0) {
        Lab(130)->clear();
        Lab(140)->clear();
        Label1(140)->hide();
        return;
    }
    // 3.
    const QString articolo = txt(20)->text(), magazzino = MainS("osMagazzino");
    const QString l1 = txt(30)->text(), l2 = txt(40)->text();
    double disponibile = 0, giacenza = 0;
    QorendaUtil::CalcGiacenza(articolo, oiAnnoMag, magazzino, l1, l2, &disponibile, &giacenza, nullptr,
                              QStringLiteral("D"));
    Lab(130)->setText(CalcoliLivelli::Formato(disponibile, giNumDecQta));
    Lab(140)->setText(QString::number(giacenza, 'g', 15).replace(u'.', u','));
    // 4. 5.
    const QString segnala = MainS("osSegnalGiac");
    const bool negativa = giacenza < 0 && (Uguali(segnala, "S") || Uguali(segnala, "B"));
    Label1(140)->setVisible(negativa);
    if (!Uguali(segnala, "S"))
        return;
    // 6. The pair's own minimum, else the article's. Read with its values bound: a text
    // made of them would be a new statement for every pair.
    double minima = Main("odScortaMinima").toDouble();
    {
        QSqlQuery *q = goDbase->EseguiLegata(gsNomeDb,
                                            QStringLiteral("SELECT ScortaMinima FROM ArtScorte WHERE Articolo = ? AND "
                                                           "Magazzino = ? AND Livello1 = ? AND Livello2 = ?"),
                                            {articolo, magazzino, l1, l2});
        if (q->next())
            minima = FunzGen::ANumero(q->value(0));
        q->finish();
    }
    // 7. 8. Never both warnings.
    if (negativa)
        return;
    Label1(150)->setVisible(minima >= 0 && giacenza - Numero(txt(50)) < minima);
}

// --- pricing -------------------------------------------------------------------------------------------

QVariant frmVendulDeLiv::CercaListino()
{
    try {
        miPrezzoDaRiga = CercaPrezzo();
        const int decGes = MainI("oiNumDecMonGes");
        if (msPrezzoTrovato.isEmpty())
            txt(60)->clear();
        else
            txt(60)->setText(CalcoliLivelli::Formato(FunzGen::ANumero(msPrezzoTrovato), decGes));
        // One price for every row: only a price found counts as the line's price.
        if (Livelli::RegolaPrezzo(MainS("osFlagLivLis")) == 0 && Numero(txt(60)) != 0)
            mvPrezzoUnico = Numero(txt(60));
        return msPrezzoTrovato;
    } catch (...) {
        frmMsgCom::MsgErrfrm();
        return QVariant();
    }
}

int frmVendulDeLiv::CercaPrezzo()
{
    const int regola = Livelli::RegolaPrezzo(MainS("osFlagLivLis"));
    const int decGes = MainI("oiNumDecMonGes");
    // 1.
    double prezzo = 0;
    if (regola < 2 && LeggiPrezzo(prezzo)) {
        msPrezzoTrovato = CalcoliLivelli::Formato(prezzo, decGes);
        return 1;
    }
    // 2.
    if (FunzGen::Vuoto(txt(30)) || FunzGen::Vuoto(txt(40))) {
        msPrezzoTrovato.clear();
        return 0;
    }
    // 3. 4.
    QString sconto, fonte;
    auto cerca = [&](const QString &listino, const QString &ivato) {
        const QVariant p = UtilDocFattGest::CercaPrezzoArt(
            MainS("osQualeImporto"), MainS("osIntTipo"), txt(630)->text(), static_cast<short>(oiAnnoMag),
            txt(20)->text(), listino, ivato, MainS("osPrzIvato"), MainS("osDataRif"), MainS("osMoneta"),
            static_cast<short>(decGes), Numero(txt(320)), txt(310)->text(), odPercIva, sconto, fonte,
            MainS("osFlagLivLis"), txt(30)->text(), txt(40)->text());
        return FunzGen::ANumero(p);
    };
    double trovato = cerca(MainS("osListino"), MainS("osListIvato"));
    if (MainB("obCercaListBase") && trovato == 0) {
        fonte.clear();
        trovato = cerca(MainS("osListBase"), MainS("osListBaseIvato"));
    }
    msPrezzoTrovato = QString::number(trovato, 'g', 15).replace(u'.', u',');
    // 5.
    const bool prezzoPromo = Uguali(fonte, "P") || Uguali(fonte, "Q");
    const bool rigaPromo = Uguali(osArtLisModSconto, "P");
    QString avviso;
    if (prezzoPromo && !rigaPromo)
        avviso = QStringLiteral("Attenzione: articolo con prezzo IN PROMOZIONE");
    else if (!prezzoPromo && rigaPromo)
        avviso = QStringLiteral("Attenzione: articolo con prezzo NON in promozione");
    if (!avviso.isEmpty()) {
        // While rows are created the warning waits for the end of the creation, once.
        if (mbCreaRighe)
            msAvvisoPromo = avviso;
        else
            frmMsgCom::msgCom(avviso, QStringLiteral("&Ok"));
    }
    return 0;
}

bool frmVendulDeLiv::LeggiPrezzo(double &pdPrezzo)
{
    try {
        const int regola = Livelli::RegolaPrezzo(MainS("osFlagLivLis"));
        if (regola == 0 && mvPrezzoUnico.isValid()) {
            pdPrezzo = mvPrezzoUnico.toDouble();
            return true;
        }
        QString sql = QStringLiteral("SELECT ValUnitario FROM ") + gsTabLiv +
                      QStringLiteral(" WHERE Utente = ? AND RigLiv = ?");
        QVariantList valori{txt(600)->text(), qlonglong(FunzGen::ALong(txt(10)->text()))};
        if (regola == 1) {
            sql += QStringLiteral(" AND Livello1 = ?");
            valori << txt(30)->text();
        }
        if (ogLinPag()->Stato() == 1) {
            sql += QStringLiteral(" AND Livello2 <> ?");
            valori << txt(40)->text();
        }
        // The same row every time: the first in the window's order.
        sql += QStringLiteral(" ORDER BY Livello1, Livello2 LIMIT 1");
        QSqlQuery q = goDbase->Interroga(gsNomeDb, sql, valori);
        if (q.next() && q.value(0).toDouble() != 0) {
            pdPrezzo = q.value(0).toDouble();
            if (regola == 0)
                mvPrezzoUnico = pdPrezzo;
            return true;
        }
        return false;
    } catch (...) {
        frmMsgCom::MsgErrfrm();
        return false;
    }
}

void frmVendulDeLiv::CalcPrezzo(int piBaseCalc)
{
    // A quantity, price or amount typed that is no number keeps what was typed, marked when its
    // field is left: read as 0 here, it would give way to a number worked out from the others.
    // The amounts follow once it is mended (leaving a marked field always counts as a change).
    for (int n : {50, 60, 70})
        if (ogLinPag()->NonNumerico(txt(n)))
            return;
    if (piBaseCalc != 2 && (piBaseCalc == 1 || Numero(txt(60)) != 0))
        CalcDaUnitario();
    else
        CalcDaTotale();
    CalcLiraEuro();
}

double frmVendulDeLiv::UnitScont() { return CalcoliLivelli::UnitScont(Numero(txt(60)), Numero(Lab(80))); }

double frmVendulDeLiv::TotScont(double pdValue) { return QorendaUtil::TogliSconto(pdValue, Numero(Lab(80)), 0, false); }

void frmVendulDeLiv::CalcDaUnitario()
{
    const int decGes = MainI("oiNumDecMonGes"), decMon = MainI("oiNumDecMon");
    const CalcoliLivelli::Riga r = CalcoliLivelli::DaUnitario(Numero(txt(60)), Numero(Lab(80)), Numero(txt(50)),
                                                              Numero(txt(70)), decGes, decMon, giNumDecQta);
    Lab(160)->setText(CalcoliLivelli::Formato(r.scontato.value_or(0), decGes));
    if (r.totale)
        txt(70)->setText(CalcoliLivelli::Formato(*r.totale, decMon));
    if (r.qta)
        txt(50)->setText(CalcoliLivelli::Formato(*r.qta, giNumDecQta));
}

void frmVendulDeLiv::CalcDaTotale()
{
    const int decGes = MainI("oiNumDecMonGes"), decMon = MainI("oiNumDecMon");
    const CalcoliLivelli::Riga r = CalcoliLivelli::DaTotale(Numero(txt(60)), Numero(Lab(160)), Numero(Lab(80)),
                                                            Numero(txt(50)), Numero(txt(70)), decGes, giNumDecQta);
    if (r.scontato)
        Lab(160)->setText(CalcoliLivelli::Formato(*r.scontato, decGes));
    if (r.prezzo)
        txt(60)->setText(CalcoliLivelli::Formato(*r.prezzo, decGes));
    if (r.totale)
        txt(70)->setText(CalcoliLivelli::Formato(*r.totale, decMon));
    if (r.qta)
        txt(50)->setText(CalcoliLivelli::Formato(*r.qta, giNumDecQta));
}

void frmVendulDeLiv::CalcLiraEuro()
{
    double lire = 0, euro = 0;
    CalcoliLivelli::LireEuro(Numero(txt(70)), MainS("osCambio"), MainS("osMonOper"), MainS("osMoneta"), lire, euro);
    Lab(290)->setText(CalcoliLivelli::Formato(lire, giNumDecLire));
    Lab(300)->setText(CalcoliLivelli::Formato(euro, giNumDecVet[1]));
}

// --- discounts -----------------------------------------------------------------------------------------

void frmVendulDeLiv::AzzMemSconti()
{
    if (!Uguali(osPromozione, "S")) {
        osArtLisModSconto = MainS("osListModSconto");
        osArtLisSconto = MainS("osListSconto");
    } else {
        osArtLisModSconto = QStringLiteral("P");
        osArtLisSconto.clear();
    }
    osModScontoQta = QStringLiteral("N");
    osModScontoTab = QStringLiteral("N");
    LinPag *lp = ogLinPag();
    RecDat *rd = lp->GestRs();
    if (rd && rd->Aperto(lp->NomeRs()) && rd->Vuoto(lp->NomeRs()))
        ElaboraSconti(false, true);
}

void frmVendulDeLiv::ElaboraSconti(bool pbAggPrezzi, bool pbRicalcSconti)
{
    if (pbRicalcSconti)
        SbiancaSconti();
    QString listMod = MainS("osListModSconto"), listSconto = MainS("osListSconto");
    double ridTab = 0, ridQta = 0;
    UtilDocFattGest::ElaboraScontiRiga({
        this, txt(120), txt(90), txt(100), txt(110), txt(60), txt(20)->text(), QtaTot(), MainS("osMoneta"),
        odQtaPrezzo, osModScontoQta, osDetScontoQta, odTabPrezzo, osModScontoTab, osDetScontoTab, osDetScontoArt,
        osArtLisModSconto, osArtLisSconto, listMod, listSconto, osDetScontoClie,
        static_cast<short>(MainI("oiNumDecMonGes")), MainS("osIntest"), MainS("osIntTipo"), MainS("osCategoria"),
        MainS("osArtGruppo"), MainS("osArtSottoGru"), MainS("osTabSconti"), pbRicalcSconti ? 1 : 0, 0, ridTab, ridQta});
    CalcScontoTot(pbAggPrezzi);
}

void frmVendulDeLiv::SbiancaSconti()
{
    const bool promo = Uguali(osPromozione, "S");
    txt(90)->setText(promo ? QString() : osDetScontoArt);
    txt(120)->setText(promo ? QString() : osDetScontoClie);
    txt(100)->setText(promo ? QString() : osDetScontoQta);
    txt(110)->setText(promo ? QString() : osDetScontoTab);
    txt(80)->setText(promo ? QString() : osDetScontoTot);
}

void frmVendulDeLiv::CalcScontoTot(bool pbAggPrezzo)
{
    txt(80)->setText(
        QorendaUtil::UnisciSconti({txt(90)->text(), txt(120)->text(), txt(100)->text(), txt(110)->text()}));
    MostraScontoTot(pbAggPrezzo);
}

void frmVendulDeLiv::MostraScontoTot(bool pbAggPrezzo)
{
    ScontoTotale::Mostra(txt(80), Lab(80), [this](const QString &testo) { ImpostaMessaggio(testo); });
    if (pbAggPrezzo)
        CalcPrezzo(0);
}

void frmVendulDeLiv::MostraScontiDet()
{
    txt(120)->setText(osDetScontoClie);
    txt(110)->setText(osDetScontoTab);
    txt(90)->setText(osDetScontoArt);
    txt(100)->setText(osDetScontoQta);
    txt(80)->setText(osDetScontoTot);
    MostraScontoTot(false);
}

double frmVendulDeLiv::QtaTot()
{
    if (!mbQtaTotPronta)
        return 0;
    double qta = Numero(Lab(270));
    LinPag *lp = ogLinPag();
    if (lp->Stato() == 1 && lp->GestRs())
        qta -= FunzGen::ANumero(lp->GestRs()->LeggiCampo(lp->NomeRs(), QStringLiteral("Qta")));
    return qta + Numero(txt(50));
}
