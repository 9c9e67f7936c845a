// The level editors at their own size, each opened by the lines window through the creators
// start-up registers: each caption and button holds its text, no two controls cover each other,
// every toolbar command is on its bar, and the window fits a 1280 x 800 screen; opened with
// their keys, each shows where the keyboard is, and goes on showing it after a box and a move
// between rows.
#include "levels/FinestraLivelli.h"

#include "levels/frmGestLivelli.h"
#include "support/FuocoVisibile.h"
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
    // The window in front after the lines window's Alt key pressed in its article field, as the
    // window system makes the window just shown the active one.
    QWidget *ConTasto(frmVendulDett &w, char lettera)
    {
        QApplication::setActiveWindow(&w);
        w.txt(20)->setFocus(Qt::TabFocusReason);
        Alt(lettera);
        QWidget *davanti = nullptr;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t != &w && t->isVisible() && (qobject_cast<frmGestLivelli *>(t) || t == editor.data()))
                davanti = t;
        if (davanti) {
            QApplication::setActiveWindow(davanti);
            Scatta(davanti);
        }
        return davanti;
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

// Each level editor opened with its key from the article of a line: the field that has the
// keyboard is entered; it keeps showing the keyboard after the moves between rows, a refused
// number and the boxes the windows ask.
TEST_P(FinestreLivelli, TheKeyboardShowsWhereItIs)
{
    using Passo = FuocoVisibile::Passo<FinestreLivelli>;
    const auto tasto = [](Qt::Key k) {
        return [k](FinestreLivelli &, QWidget *) { QTest::keyClick(QApplication::focusWidget(), k); };
    };
    // The key opens a box, answered with that button; it asked what it names.
    const auto risposta = [this](const char *pulsante, std::function<void()> premi, const char *domanda) {
        return [this, pulsante, premi, domanda](FinestreLivelli &, QWidget *) {
            QString testo;
            Risposta(QString::fromUtf8(pulsante), &testo);
            premi();
            EXPECT_TRUE(testo.contains(QString::fromUtf8(domanda))) << testo.toStdString();
        };
    };
    const FuocoVisibile::Caso<FinestreLivelli> finestre[] = {
        {"RigheLivelli (Alt+L)",
         [this](FinestreLivelli &, const auto &verifica) {
             auto &w = Righe("MAGLIA");
             RigaLiv("S", "ROSSO", 1, 100, 100);
             RigaLiv("M", "BLU", 2, 111, 222);
             verifica(ConTasto(w, 'l'));
         },
         {Passo{"Su", tasto(Qt::Key_Up)}, Passo{"Giù", tasto(Qt::Key_Down)},
          Passo{"quantità \"abc\" e Tab",
                [this](FinestreLivelli &, QWidget *) {
                    editor->txt(50)->setFocus(Qt::TabFocusReason);
                    QTest::keyClicks(editor->txt(50), QStringLiteral("abc"));
                    QTest::keyClick(editor->txt(50), Qt::Key_Tab);
                }},
          Passo{"Alt+H, abbandono rifiutato", risposta("No", [] { Alt('h'); }, "Abbandono le modifiche?")}}},
        {"Matrice (Alt+K)",
         [this](FinestreLivelli &, const auto &verifica) {
             auto &w = Righe("MAGLIA", [](frmVendulDett &x) {
                 x.obLivGestTab = true;
                 x.osLiv1VertOriz = QStringLiteral("O");
             });
             verifica(ConTasto(w, 'k'));
         },
         {Passo{"F10 senza quantità, salvataggio rifiutato",
                risposta("Ok", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10); },
                         "Impossibile salvare senza inserire delle quantità")},
          Passo{"2 e Tab", [](FinestreLivelli &, QWidget *) {
                    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                }}}},
    };
    FuocoVisibile::Tabella(*this, finestre, [this] {
        Chiudi();
        inattesi.clear();
    });
}

INSTANTIATE_TEST_SUITE_P(Backend, FinestreLivelli, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
