// The line fields' focus and function keys: what a field remembers when it gets focus, the
// unit-price hint, and F2 to F7 (searches, price re-read, price lists, last cost, VAT in or
// out of the unit price). One filter brings the fields' focus and key events here, each inside
// the shared error trap.
#include "common/FunVarie.h"
#include "common/Globali.h"
#include "common/QorendaUtil.h"
#include "common/FuocoCampo.h"
#include "common/frmMsgCom.h"
#include "platform/finestre/CodiciTasto.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/Controlli.h"
#include "platform/testo/FunzGen.h"
#include "platform/linpag/LinPag.h"
#include "platform/aiuti/QorAiuti.h"
#include "platform/finestre/SfondoControllo.h"
#include "platform/finestre/TestoCampo.h"
#include "pricing/QorendaUtil.h"
#include "receipt/lines/frmVendulDett.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

// No typed text equals it: a field in the error colour when entered counts as changed.
const QString MarcaErrore = QStringLiteral("~\u00e7\u00a7@*+");


// A price written as the unit price shows it.
QString Prezzo(double valore, int decimali)
{
    return FunzGen::FormatoNumero(valore, decimali, QVariant(), false, QStringLiteral("#,###"), QVariant(), QString(),
                                  QStringLiteral("^"));
}

} // namespace

void frmVendulDett::CollegaCampiRiga()
{
    // An error of the leave also marks it, so that the automatic save of that leave is skipped.
    auto *filtro = new FuocoCampo::FiltroCampi(
        this, [this](int i) { txt_GotFocus(i); },
        [this](int i) {
            try {
                txt_LostFocus(i);
            } catch (...) {
                mbErroreUscita = true;
                throw;
            }
        },
        [this](int i, int codice, int shift) { txt_KeyUp(i, codice, shift); });
    for (QLineEdit *t : std::as_const(mTxt))
        t->installEventFilter(filtro);
}

bool frmVendulDett::Cambiato(int Index) const
{
    const QLineEdit *e = txt(Index);
    if (!e || Index < 0 || Index >= msValPrec.size())
        return false;
    return e->text().compare(msValPrec[Index], Qt::CaseInsensitive) != 0;
}

void frmVendulDett::txt_GotFocus(int Index)
{
    QLineEdit *e = txt(Index);
    if (!e || Index < 0 || Index >= msValPrec.size())
        return;
    switch (Index) {
    case 20:
        // While an article is chosen its price fields are open; a barred terminal keeps them shut.
        DisCampiLiv(true);
        break;
    case 30:
    case 40:
    case 60:
    case 70:
    case 150:
    case 800:
    case 810:
    case 820:
        ogLinPag()->CampoGotFocus(e);
        if (Index == 60) {
            QString aiuto = QStringLiteral("F2=rileggi prezzo; F3=cerca listini; F7=Scorpora/iva prezzo unitario");
            if (mbMostraCostoUltimo)
                aiuto += QStringLiteral("; F4=Mostra costo ultimo");
            ImpostaSuggerimento(aiuto);
        }
        break;
    case 160:
        // Edited without the separators; the leave formats it again.
        e->setText(FunzGen::LeggiConto(e, QStringLiteral("Conto")));
        break;
    default:
        break;
    }
    msValPrec[Index] = InErrore(e) ? MarcaErrore : e->text();
    FunVarie::SelezTesto();
    // Usually the field is the one just selected whole: then it is left as it is.
    TestoCampo::SelezionaTutto(e);
    QorendaUtil::ColoreGotFocus(e, false);
}

void frmVendulDett::txt_KeyUp(int Index, int KeyCode, int Shift)
{
    // F2 to F7 without Shift, Ctrl or Alt; every other key belongs to the window or the field.
    if (!FuocoCampo::TastoCampo(KeyCode, Shift))
        return;
    constexpr int F2 = CodiciTasto::F2, F3 = F2 + 1, F4 = F2 + 2, F7 = F2 + 5;
    int scelto = 0;
    switch (Index) {
    case 20: {
        mbHelpArt = true;
        try {
            QorendaUtil::ApriHelp(QStringLiteral("Articolo"), txt(20), txt(26), KeyCode, QVariant(), scelto);
        } catch (...) {
            mbHelpArt = false;
            throw;
        }
        mbHelpArt = false;
        // The field holds what the search mode expects: a barcode when searching by barcode.
        if (scelto != 0 && giTipoRic == 1)
            txt(20)->setText(goAiuti->UltimoRitorno()->RetVal(QStringLiteral("BarCode")).toString());
        break;
    }
    case 21:
    case 22:
        QorendaUtil::ApriHelp(QStringLiteral("Livello"), txt(Index), Lab(Index), KeyCode,
                              QVariantList{QVariant::fromValue<QObject *>(txt(20)), Index - 20}, scelto);
        break;
    case 60:
        if (KeyCode == F2) {
            txt(70)->clear();
            AzzRicSconto();
            CercaListino();
            ElaboraSconti(true, true, true, false);
        } else if (KeyCode == F3) {
            const QVariantList filtro{QVariant(), QVariant(), QVariant(), osDataRif};
            QorendaUtil::ApriHelp(QStringLiteral("ArtListino"), txt(20), txt(60), KeyCode, filtro, scelto);
            if (scelto == 0)
                return;
            const QorRitorno *r = goAiuti->UltimoRitorno();
            const bool lire = osMoneta.compare(gsCodLira, Qt::CaseInsensitive) == 0;
            double prezzo = FunzGen::ANumero(
                Prezzo(FunzGen::ANumero(r->RetVal(lire ? QStringLiteral("PrezzoLire") : QStringLiteral("Prezzo"))),
                       oiNumDecMonGes));
            const QString ivato = r->RetVal(QStringLiteral("Listino.Ivato")).toString();
            if (ivato.compare(osPrzIvato, Qt::CaseInsensitive) != 0)
                prezzo = osPrzIvato.compare(QStringLiteral("S"), Qt::CaseInsensitive) == 0
                             ? QorendaUtil::AggiungiIva(prezzo, odPercIva, oiNumDecMonGes, QStringLiteral("A"))
                             : QorendaUtil::ScorporaIva(prezzo, odPercIva, oiNumDecMonGes);
            txt(60)->setText(Prezzo(prezzo, oiNumDecMonGes));
            CalcPrezzo(1);
        } else if (KeyCode == F4) {
            if (mbMostraCostoUltimo && !FunzGen::Vuoto(txt(20)->text()))
                QorendaUtil::MsgUltimoCosto(txt(20)->text(), miAnnoMag);
        } else if (KeyCode == F7) {
            const double prezzo = FunzGen::ANumero(txt(60)->text());
            const double nuovo = osPrzIvato.compare(QStringLiteral("S"), Qt::CaseInsensitive) == 0
                                     ? QorendaUtil::AggiungiIva(prezzo, odPercIva, oiNumDecMonGes, QStringLiteral("A"))
                                     : QorendaUtil::ScorporaIva(prezzo, odPercIva, oiNumDecMonGes);
            txt(60)->setText(Prezzo(nuovo, oiNumDecMonGes));
            CalcPrezzo(1);
        }
        break;
    case 80:
        if (KeyCode == F2) {
            AzzRicSconto();
            ElaboraSconti(true, true, true, false);
        }
        break;
    case 130:
        QorendaUtil::ApriHelp(QStringLiteral("Iva"), txt(130), Lab(130), KeyCode, QVariant(), scelto);
        break;
    case 140:
        QorendaUtil::ApriHelp(QStringLiteral("ArtUm"), txt(140), Lab(140), KeyCode, QVariant(), scelto, QString(), 1);
        break;
    case 160:
        QorendaUtil::ApriHelp(QStringLiteral("Conto"), txt(160), Lab(160), KeyCode, QStringLiteral("1"), scelto,
                              QString(), 1);
        break;
    default:
        break;
    }
}
