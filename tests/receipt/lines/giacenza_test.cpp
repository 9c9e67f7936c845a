// Availability and stock on hand of the line's article, and its two warnings: "Giacenza
// negativa" below zero, "Sotto Scorta" when the line would take the stock below the minimum.
#include "RigaDiProva.h"

namespace {

class Giacenza : public RigaDiProva {
protected:
    void SetUp() override
    {
        RigaDiProva::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Stock of 2024 in warehouse 01: on hand = initial + loaded - unloaded; available adds
        // what suppliers owe and takes away what customers were promised.
        Esegui("INSERT INTO ArticoliProg (Anno, Magazzino, Articolo, Livello1, Livello2, QtaIniziale, QtaCarico, "
               "QtaScarico, QtaOrdFor, QtaImpCli) VALUES "
               "(2024, '01', 'P10', '~ç~', '~ç~', 8, 4, 2, 3, 1), "
               "(2024, '01', 'N3', '~ç~', '~ç~', 0, 2, 5, 0, 0), "
               "(2024, '01', 'T', 'M', 'ROSSO', 3, 0, 0, 0, 0), "
               "(2024, '01', 'T', 'L', 'BLU', 4, 0, 0, 0, 0), "
               "(2024, '02', 'P10', '~ç~', '~ç~', 100, 0, 0, 0, 0)");
    }
    // The article as the look-up leaves it, then the figures shown.
    void Mostra(const QString &articolo, const QString &segnalazione, double minimo)
    {
        f->txt(20)->setText(articolo);
        f->osSegnalGiac = segnalazione;
        f->odScortaMinima = minimo;
        f->MostraDispGiac();
    }
    bool Negativa() const { return !f->Label1(210)->isHidden(); }
    bool SottoScorta() const { return !f->Label1(220)->isHidden(); }
};

TEST_P(Giacenza, FiguresAndWarnings)
{
    struct Caso {
        const char *nome;
        const char *articolo, *segnalazione;
        double minimo;
        const char *qta, *fattore;
        const char *disponibile, *giacenza;
        bool negativa, sottoScorta;
    };
    const Caso casi[] = {
        {"below the minimum", "P10", "S", 5, "3", "2", "12", "10", false, true},        // 10 - 6 = 4 < 5
        {"exactly the minimum", "P10", "S", 5, "2,5", "2", "12", "10", false, false},   // 10 - 5 = 5
        {"warnings off", "P10", "N", 5, "3", "2", "12", "10", false, false},
        {"a negative minimum", "P10", "S", -1, "100", "1", "12", "10", false, false},
        {"an empty quantity counts as 0", "P10", "S", 11, "", "1", "12", "10", false, true},
        {"negative stock", "N3", "S", 0, "1", "1", "-3", "-3", true, false},
        {"negative stock, any minimum", "N3", "s", -10, "", "", "-3", "-3", true, false},
        {"an article never stocked", "Z", "S", 0, "1", "1", "0", "0", false, true},
    };
    auto &w = Apri();
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Digita(30, QString::fromUtf8(c.qta));
        w.txt(150)->setText(QString::fromUtf8(c.fattore));
        Mostra(QString::fromUtf8(c.articolo), QString::fromUtf8(c.segnalazione), c.minimo);
        EXPECT_EQ(L(200), QString::fromUtf8(c.disponibile));
        EXPECT_EQ(L(210), QString::fromUtf8(c.giacenza));
        EXPECT_EQ(Negativa(), c.negativa);
        EXPECT_EQ(SottoScorta(), c.sottoScorta);
    }
}

TEST_P(Giacenza, TheQuantityChangesTheLowStockWarningOnly)
{
    auto &w = Apri();
    w.txt(150)->setText(QStringLiteral("1"));
    Digita(30, QStringLiteral("1"));
    Mostra(QStringLiteral("P10"), QStringLiteral("S"), 5);
    EXPECT_FALSE(SottoScorta());
    Digita(30, QStringLiteral("6"));
    w.VerScortaMin();
    EXPECT_TRUE(SottoScorta());
    Digita(30, QStringLiteral("5"));
    w.VerScortaMin();
    EXPECT_FALSE(SottoScorta());
    // A later article without warnings clears what the previous one showed.
    Digita(30, QStringLiteral("6"));
    w.VerScortaMin();
    Mostra(QStringLiteral("P10"), QStringLiteral("N"), 5);
    EXPECT_FALSE(SottoScorta());
    EXPECT_EQ(L(210), QStringLiteral("10"));
    // With negative stock showing, the quantity cannot add the second warning.
    Mostra(QStringLiteral("N3"), QStringLiteral("S"), 100);
    w.VerScortaMin();
    EXPECT_TRUE(Negativa());
    EXPECT_FALSE(SottoScorta());
}

TEST_P(Giacenza, OutsideTheStockYearNothingIsShown)
{
    auto &w = Apri();
    w.miAnnoMag = 0;
    w.Lab(200)->setText(QStringLiteral("1"));
    w.Lab(210)->setText(QStringLiteral("1"));
    Digita(30, QStringLiteral("1"));
    w.txt(150)->setText(QStringLiteral("1"));
    Mostra(QStringLiteral("N3"), QStringLiteral("S"), 0);
    EXPECT_EQ(L(200), QString());
    EXPECT_EQ(L(210), QString());
    EXPECT_FALSE(Negativa());
    EXPECT_FALSE(SottoScorta());
    // The quantity changes: the empty caption counts as no stock, 0 - 1 < 0.
    w.VerScortaMin();
    EXPECT_TRUE(SottoScorta());
}

TEST_P(Giacenza, LevelsAndWarehouse)
{
    struct Caso {
        const char *gestTaglie, *liv1, *liv2, *magazzino;
        const char *giacenza;
    };
    const Caso casi[] = {
        {"S", "M", "ROSSO", "01", "3"},
        {"S", "L", "BLU", "01", "4"},
        {"S", "M", "", "01", "7"},     // one level only: every level
        {"N", "M", "ROSSO", "01", "7"}, // sizes not managed
        {"S", "M", "BLU", "01", "0"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.gestTaglie) + c.liv1 + "/" + c.liv2);
        gsGesTaglie = QString::fromUtf8(c.gestTaglie);
        auto &w = Apri([&](frmVendulDett &x) { x.osMagazzino = QString::fromUtf8(c.magazzino); });
        w.txt(21)->setText(QString::fromUtf8(c.liv1));
        w.txt(22)->setText(QString::fromUtf8(c.liv2));
        Mostra(QStringLiteral("T"), QStringLiteral("N"), 0);
        EXPECT_EQ(L(210), QString::fromUtf8(c.giacenza));
    }
    // An empty warehouse covers them all.
    gsGesTaglie = QStringLiteral("N");
    Apri([](frmVendulDett &x) { x.osMagazzino.clear(); });
    Mostra(QStringLiteral("P10"), QStringLiteral("N"), 0);
    EXPECT_EQ(L(210), QStringLiteral("110"));
}

INSTANTIATE_TEST_SUITE_P(Backends, Giacenza, ::testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace
