// Every print window at its own size, as a print opens it: each caption, button, check box and
// frame title holds its text, no two controls cover each other, every toolbar command is on its
// bar, and the window fits a 1280 x 800 screen.
#include "AmbienteScelta.h"

#include "print/windows/FrmVStampa.h"
#include "print/windows/frmEmailTesti.h"
#include "print/windows/frmStampaInCorso.h"
#include "print/windows/frmVStaPar.h"

#include <QAbstractButton>
#include <QFrame>
#include <functional>
#include <memory>

namespace {

using namespace AmbienteScelta;

class FinestreStampa;

struct Finestra {
    const char *nome;
    // The window (or the panel) loaded and shown as its opener shows it.
    std::function<QWidget *(FinestreStampa &)> apri;
};

class FinestreStampa : public Prova, public testing::WithParamInterface<Finestra> {
protected:
    void TearDown() override
    {
        propria.reset();
        Prova::TearDown();
    }

public:
    // The print choice window filled for the options and made the active window.
    FrmSceltaStamForm *Scelta(const std::function<void(FrmSceltaStamForm &)> &prima = {})
    {
        FrmSceltaStamForm *f = Apri();
        if (prima)
            prima(*f);
        f->show();
        QApplication::setActiveWindow(f);
        f->activateWindow();
        QApplication::processEvents();
        return f;
    }
    // The panel "Par ini Pdf/Email" opens over the choice window.
    FrmSceltaStamForm *Pannello(const std::function<void(FrmSceltaStamForm &)> &prima = {})
    {
        FrmSceltaStamForm *f = Scelta(prima);
        f->ComParIniPE_Click();
        QApplication::processEvents();
        return f;
    }
    template <class W> W *Propria(const std::function<void(W &)> &prima = {})
    {
        auto *w = new W();
        propria.reset(w);
        if (prima)
            prima(*w);
        return w;
    }

    std::unique_ptr<QWidget> propria;
};

const Finestra kFinestre[] = {
    {"SceltaStampaLaser", [](FinestreStampa &p) -> QWidget * { return p.Scelta(); }},
    {"SceltaStampaCaratteriFissi",
     [](FinestreStampa &p) -> QWidget * {
         FrmSceltaStamForm *f = p.Scelta();
         f->OptTipoStampa[1]->click();
         QApplication::processEvents();
         return f;
     }},
    {"PannelloPdfEmail", [](FinestreStampa &p) -> QWidget * { return p.Pannello()->PicPdfEmail; }},
    {"PannelloPdfEmailConIndirizzi",
     [](FinestreStampa &p) -> QWidget * {
         return p
             .Pannello([](FrmSceltaStamForm &f) {
                 f.oiQualeEmail = 2;
                 f.oiEmailTuttiSost = 1;
             })
             ->PicPdfEmail;
     }},
    {"Anteprima",
     [](FinestreStampa &p) -> QWidget * {
         auto *f = p.Propria<FrmVStampa>();
         f->show();
         return f;
     }},
    {"GrandezzaVisualizzazione",
     [](FinestreStampa &p) -> QWidget * {
         auto *f = p.Propria<frmVStaPar>();
         f->show();
         return f;
     }},
    {"StampaInCorso",
     [](FinestreStampa &p) -> QWidget * {
         auto *f = p.Propria<frmStampaInCorso>();
         f->Mostra();
         f->PaginaSet(128);
         return f;
     }},
    {"EmailTesti",
     [](FinestreStampa &p) -> QWidget * {
         auto *f = p.Propria<frmEmailTesti>([](frmEmailTesti &w) {
             w.osKeySec = QStringLiteral("VENDUL");
             w.osCodTesti = QStringLiteral("VendulEmail");
             w.oiEmailNumTesto = 1;
         });
         f->Carica();
         f->show();
         return f;
     }},
};

TEST_P(FinestreStampa, LeggibileAllaSuaGrandezza)
{
    QWidget *w = GetParam().apri(*this);
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(Leggibilita::Finestra(w, GetParam().nome), "");
}

INSTANTIATE_TEST_SUITE_P(Finestre, FinestreStampa, testing::ValuesIn(kFinestre),
                         [](const testing::TestParamInfo<Finestra> &i) { return std::string(i.param.nome); });

} // namespace
