// The level editors at their own size, each opened by the lines window through the creators
// start-up registers: each caption and button holds its text, no two controls cover each other,
// every toolbar command is on its bar, and the window fits a 1280 x 800 screen.
#include "levels/FinestraLivelli.h"

#include "levels/frmGestLivelli.h"
#include "support/Leggibilita.h"
#include "support/TastiAlt.h"

namespace {

class FinestreLivelli : public FinestraLivelli {
protected:
    void SetUp() override
    {
        FinestraLivelli::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        frmVendulDett::RegistraEditorLivelli(GestioneLivelli::CreaMatrice, [this]() -> QWidget * {
            editor = new frmVendulDeLiv;
            return editor.data();
        });
    }
    void TearDown() override
    {
        Chiudi();
        FinestraLivelli::TearDown();
    }

public:
    using FinestraLivelli::LivelliDiUnaRiga;
    void Chiudi()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *g = qobject_cast<frmGestLivelli *>(w)) {
                g->hide();
                delete g;
            }
        delete editor.data();
    }
    // The matrix of the article's stored line, as a creation request opens it.
    QWidget *Matrice(const char *articolo)
    {
        auto &w = Righe(articolo, [](frmVendulDett &x) {
            x.obLivGestTab = true;
            x.osLiv1VertOriz = QStringLiteral("O");
        });
        w.oiLivelliCrea = 1;
        if (!w.GestLivelli(true))
            return nullptr;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *g = qobject_cast<frmGestLivelli *>(t); g && g->isVisible())
                return g;
        return nullptr;
    }
};

TEST_P(FinestreLivelli, LeggibiliAllaLoroGrandezza)
{
    const Leggibilita::Caso<FinestreLivelli> finestre[] = {
        {"MatriceTaglieColori", [](FinestreLivelli &p) { return p.Matrice("MAGLIA"); }},
        {"MatriceSoloTaglie", [](FinestreLivelli &p) { return p.Matrice("GONNA"); }},
        {"RigheLivelli", [](FinestreLivelli &p) { return p.LivelliDiUnaRiga("MAGLIA"); }},
        // Narrowed as far as it goes: the toolbar keeps its rows above the controls.
        {"RigheLivelliStretta",
         [](FinestreLivelli &p) -> QWidget * {
             QWidget *w = p.LivelliDiUnaRiga("MAGLIA");
             if (w)
                 w->resize(w->width() / 2, w->height());
             return w;
         }},
    };
    Leggibilita::Tabella(*this, finestre, [this] { Chiudi(); });
}

// Each Alt command of the level editors (the access keys of the matrix's buttons, the letters
// of the level rows' toolbar) and a letter no command takes, pressed in a field as a keyboard
// sends them: no letter in any field, whatever the command does.
TEST_P(FinestreLivelli, AltCommandsTypeNothing)
{
    const TastiAlt::Caso<FinestreLivelli> casi[] = {
        {"MatriceTaglieColori", [](FinestreLivelli &p) { return p.Matrice("MAGLIA"); }},
        {"RigheLivelli", [](FinestreLivelli &p) { return p.LivelliDiUnaRiga("MAGLIA"); }},
    };
    TastiAlt::Tabella(*this, casi, [this] {
        Chiudi();
        f.reset();
        TastiAlt::ChiudiTutte();
        // The boxes the commands open are theirs.
        inattesi.clear();
    });
}

INSTANTIATE_TEST_SUITE_P(Backend, FinestreLivelli, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
