// Every print window at its own size, as a print opens it: each caption, button, check box and
// frame title holds its text, no two controls cover each other, every toolbar command is on its
// bar, and the window fits a 1280 x 800 screen.
#include "AmbienteScelta.h"

#include "support/TastiAlt.h"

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

class FinestreStampa : public Prova {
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

    // The window a case opened goes before the next case opens its own.
    void Chiudi()
    {
        propria.reset();
        FrmSceltaStamForm::Scarica();
    }
    void TearDown() override
    {
        propria.reset();
        Prova::TearDown();
    }

    std::unique_ptr<QWidget> propria;
};

TEST_F(FinestreStampa, LeggibiliAllaLoroGrandezza)
{
    using F = FinestreStampa;
    const Leggibilita::Caso<F> finestre[] = {
        {"SceltaStampaLaser", [](F &p) -> QWidget * { return p.Scelta(); }},
        {"SceltaStampaCaratteriFissi",
         [](F &p) -> QWidget * {
             FrmSceltaStamForm *f = p.Scelta();
             f->OptTipoStampa[1]->click();
             return f;
         }},
        {"PannelloPdfEmail", [](F &p) -> QWidget * { return p.Pannello()->PicPdfEmail; }},
        {"PannelloPdfEmailConIndirizzi",
         [](F &p) -> QWidget * {
             return p
                 .Pannello([](FrmSceltaStamForm &f) {
                     f.oiQualeEmail = 2;
                     f.oiEmailTuttiSost = 1;
                 })
                 ->PicPdfEmail;
         }},
        {"Anteprima",
         [](F &p) -> QWidget * {
             auto *f = p.Propria<FrmVStampa>();
             f->show();
             return f;
         }},
        {"GrandezzaVisualizzazione",
         [](F &p) -> QWidget * {
             auto *f = p.Propria<frmVStaPar>();
             f->show();
             return f;
         }},
        {"StampaInCorso",
         [](F &p) -> QWidget * {
             auto *f = p.Propria<frmStampaInCorso>();
             f->Mostra();
             f->PaginaSet(128);
             return f;
         }},
        {"EmailTesti",
         [](F &p) -> QWidget * {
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
    Leggibilita::Tabella(*this, finestre, [this] { Chiudi(); });
}

// Each Alt command of every print window (the access keys of its buttons and options) and a
// letter no command takes, pressed in a field as a keyboard sends them: no letter in any field,
// whatever the command does.
TEST_F(FinestreStampa, AltCommandsTypeNothing)
{
    using F = FinestreStampa;
    const TastiAlt::Caso<F> casi[] = {
        {"SceltaStampa", [](F &p) -> QWidget * { return p.Scelta(); }},
        {"PannelloPdfEmail", [](F &p) -> QWidget * { return p.Pannello(); }},
        {"Anteprima",
         [](F &p) -> QWidget * {
             auto *f = p.Propria<FrmVStampa>();
             f->show();
             return f;
         }},
        {"GrandezzaVisualizzazione",
         [](F &p) -> QWidget * {
             auto *f = p.Propria<frmVStaPar>();
             f->show();
             return f;
         }},
        {"EmailTesti",
         [](F &p) -> QWidget * {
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
    TastiAlt::Tabella(*this, casi, [this] {
        Chiudi();
        TastiAlt::ChiudiTutte();
    });
}

} // namespace
