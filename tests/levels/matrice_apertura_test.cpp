// The matrix opened by the lines window's level management through the creator start-up
// registers: a creation request of an article managed by table opens it with the line's values.
#include "levels/MatriceDiProva.h"

#include <QPointer>

namespace {

class MatriceApertura : public MatriceDiProva {
protected:
    void SetUp() override
    {
        MatriceDiProva::SetUp();
        frmVendulDett::RegistraEditorLivelli(GestioneLivelli::CreaMatrice, {});
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *g = qobject_cast<frmGestLivelli *>(w)) {
                g->hide();
                delete g;
            }
        frmVendulDett::RegistraEditorLivelli({}, {});
        gbDisabTermPrz = terminalePrima;
        MatriceDiProva::TearDown();
    }
    frmGestLivelli *Aperta() const
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *g = qobject_cast<frmGestLivelli *>(w); g && g->isVisible())
                return g;
        return nullptr;
    }
    // The lines window on its stored line 7 of the article, as the receipt shows it.
    frmVendulDett &RigheMemorizzate(const std::function<void(frmVendulDett &)> &imposta = {})
    {
        Esegui(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Descrizione, Qta, "
                              "ValTotale, UM, FatCon) VALUES ('cassa1', 7, 1, 'A', 'MAGLIA', 'Maglia', 2, 20, 'PZ', 0)"));
        auto &w = Apri([&](frmVendulDett &x) {
            x.obLivGestTab = true;
            x.osLiv1VertOriz = QStringLiteral("O");
            if (imposta)
                imposta(x);
        });
        w.osLivGruppo1 = QStringLiteral("TAGLIE");
        w.osLivGruppo2 = QStringLiteral("COLORI");
        w.osFlagLivLis = QStringLiteral("2");
        return w;
    }
    bool terminalePrima = gbDisabTermPrz;
};

TEST_P(MatriceApertura, ACreationRequestOpensTheMatrixWithTheLinesValues)
{
    gbDisabTermPrz = true;
    auto &r = RigheMemorizzate();
    r.oiLivelliCrea = 1;
    ASSERT_TRUE(r.GestLivelli(true));
    frmGestLivelli *g = Aperta();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->windowTitle().startsWith(QStringLiteral("Gestione livelli")));
    EXPECT_EQ(g->ofrmMain, &r);
    EXPECT_EQ(g->osRigLiv, "7");
    EXPECT_EQ(g->txt(10)->text(), "7");
    EXPECT_EQ(g->osArticolo, "MAGLIA");
    EXPECT_DOUBLE_EQ(g->odFatCon, 1); // an empty factor hands over 1
    EXPECT_EQ(g->oiTipoGest, 6);
    EXPECT_EQ(g->osFileDocLiv, "VenduliniLiv");
    EXPECT_EQ(g->miAbilRw, 1);
    EXPECT_EQ(g->NumTotLiv(1, true), 6);
    // A terminal whose prices are locked gets a disabled panel.
    EXPECT_TRUE(g->obDisabTermPrz);
    EXPECT_FALSE(g->picDett->isEnabled());
    EXPECT_FALSE(r.isEnabled());
    // Values of the receipt are read from the lines window.
    EXPECT_EQ(g->txt(620)->text(), "10/05/2024");
    EXPECT_EQ(g->txt(700)->text(), "L1");
}

TEST_P(MatriceApertura, APlainRequestDoesNotOpenTheMatrix)
{
    auto &r = RigheMemorizzate();
    r.oiLivelliCrea = 0;
    // A plain request goes to the level-rows window, here a bare stand-in.
    QPointer<QWidget> righe;
    frmVendulDett::RegistraEditorLivelli(GestioneLivelli::CreaMatrice, [&righe] { return righe = new QWidget(); });
    EXPECT_TRUE(r.GestLivelli(true));
    EXPECT_EQ(Aperta(), nullptr);
    EXPECT_FALSE(righe.isNull());
    delete righe.data();
}

TEST_P(MatriceApertura, AReadOnlyLinesWindowOpensItReadOnly)
{
    auto &r = RigheMemorizzate([](frmVendulDett &x) { x.osParam = QStringLiteral("/RO"); });
    r.oiLivelliCrea = 1;
    ASSERT_TRUE(r.GestLivelli(true));
    frmGestLivelli *g = Aperta();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->miAbilRw, 0);
    EXPECT_FALSE(g->Label1(28)->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Backend, MatriceApertura, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
