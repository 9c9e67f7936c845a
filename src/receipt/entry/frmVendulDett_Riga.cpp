// The lines window's line entry: the article and the article-search mode.
// Prices, discounts and amounts of a line are in frmVendulDett_Prezzi.cpp, the stock figures in frmVendulDett_Giacenza.cpp.
#include "common/Globali.h"
#include "platform/ColoreBGR.h"
#include "platform/FunzGen.h"
#include "platform/RecDat.h"
#include "platform/SfondoControllo.h"
#include "receipt/lines/frmVendulDett.h"
#include "startup/mainVendulini.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

void frmVendulDett::MostraArticolo(bool, bool, bool)
{
    const QString codice = txt(20)->text().trimmed();
    msArtRAEE.clear();
    RecDat rd;
    const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                              QStringLiteral("SELECT * FROM Articoli WHERE Articolo = ") +
                                  FunzGen::LetteraleSql(codice, FunzGen::TvTesto),
                              false, 4);
    if (!rd.Vuoto(h)) {
        auto c = [&](const char *n) { return rd.LeggiCampo(h, QString::fromLatin1(n)).toString(); };
        if (txt(23)->text().isEmpty())
            txt(23)->setText(c("Descrizione"));
        osLivGruppo1 = c("LivGruppo1");
        osLivGruppo2 = c("LivGruppo2");
        osFlagLivLis = c("FlagLivLis");
        osArtGruppo = c("ArtGruppo");
        osArtSottoGru = c("ArtSottoGru");
        odScortaMinima = FunzGen::ANumero(rd.LeggiCampo(h, QStringLiteral("ScortaMinima")));
        msArtRAEE = c("ArtRAEE");
        msCauzione = c("Cauzione");
        if (ogLinPag()->Stato() == 2) {
            const QString um = c("ArtUMVen").isEmpty() ? c("ArtUM") : c("ArtUMVen");
            txt(140)->setText(um);
            txt(130)->setText(c("IvaVendite"));
        }
    } else {
        osLivGruppo1.clear();
        osLivGruppo2.clear();
        osFlagLivLis.clear();
        msCauzione.clear();
    }
    rd.Chiudi(h);
    Label1(24)->setVisible(!msArtRAEE.isEmpty());
    miArtMostrato = 1;
    if (miStatoTimer == 4) {
        miStatoTimer = 2;
        timLinPag->start();
    }
    miRigaMostrata = FunzGen::AIntero(txt(10)->text());
}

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
