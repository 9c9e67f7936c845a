// Opening the first window by name for the menu, and the close that follows a window's
// unloading or a failed start.
#include "Ambiente.h"
#include "Modali.h"
#include "startup/UtilClient.h"
#include "common/frmConn.h"

#include "platform/finestre/EventiInAttesa.h"
#include "platform/finestre/Twips.h"

#include <QLabel>
#include <QSignalSpy>

namespace {

class Finestre : public testing::Test {
protected:
    void SetUp() override
    {
        Ambiente::Azzera();
        principale = new frmPrincipale();
        goFrmPrincipale = principale;
    }
    void TearDown() override { Ambiente::Azzera(); }

    // Runs the event loop until the main window is gone (the program's end), or fails.
    bool attendiFine()
    {
        if (!principale)
            return true;
        QSignalSpy spia(principale.data(), &QObject::destroyed);
        return spia.wait(5000);
    }

    QPointer<frmPrincipale> principale;
    QStringList scaricate;
};

TEST_F(Finestre, TheHeaderOpensByItsNameInAnyCaseWithItsKeysSetBeforeLoading)
{
    auto *t = new Ambiente::Testata(&scaricate);
    mainVendulini::RegistraTestata([t] { return t; });

    mainVendulini::ApriForm(QStringLiteral("  FRMvendulTEST "), -1, QStringLiteral("NUOVO 2"), QStringLiteral("Fatture"),
                            QStringLiteral("Dett"), QStringLiteral("VendulDaFattDett"));
    EXPECT_EQ(mainVendulini::Testata(), t);
    EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(t->caricamenti, 1);
    EXPECT_EQ(t->keySecAlCaricamento, QStringLiteral("NUOVO 2"));
    EXPECT_EQ(t->osKeyLancia, QStringLiteral("Fatture"));
    EXPECT_EQ(t->osParamLancia, QStringLiteral("VendulDaFattDett"));
    EXPECT_EQ(Forms::Indice(QStringLiteral("frmVendulTest")), 1);

    // Asked again (the menu's "attiva"): reactivated, not loaded twice; a launcher key hands the
    // new values over.
    t->hide();
    mainVendulini::ApriForm(QStringLiteral("frmVendulTest"), -1, QStringLiteral("ALTRA"), QStringLiteral("Ordini"),
                            QString(), QString());
    EXPECT_EQ(t->caricamenti, 1);
    EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(t->attivazioni, 1);
    EXPECT_EQ(t->osKeyLancia, QStringLiteral("Ordini"));
}

TEST_F(Finestre, AnyOtherNameIsReportedAndTheProgramCloses)
{
    for (const QString &nome : {QString(), QStringLiteral("frmAltra")}) {
        Ambiente::Azzera();
        principale = new frmPrincipale();
        goFrmPrincipale = principale;
        auto *t = new Ambiente::Testata();
        mainVendulini::RegistraTestata([t] { return t; });
        QString visto;
        Modali::Rispondi(QStringLiteral("OK"), &visto);
        mainVendulini::ApriForm(nome, -1, QString(), QString(), QString(), QString());
        EXPECT_EQ(visto, QStringLiteral("La form richiesta e' inesistente")) << nome.toStdString();
        EXPECT_EQ(t->caricamenti, 0);
        EXPECT_TRUE(attendiFine()) << nome.toStdString();
        EXPECT_EQ(Forms::Conta(), 0);
        delete t;
    }
}

TEST_F(Finestre, AHeaderWhoseLoadingFailsIsUnloadedAndTheProgramCloses)
{
    auto *t = new Ambiente::Testata(&scaricate);
    t->falliscaCaricamento = true;
    mainVendulini::RegistraTestata([t] { return t; });
    mainVendulini::ApriForm(QStringLiteral("frmVendulTest"), -1, QString(), QString(), QString(), QString());
    EXPECT_EQ(scaricate, QStringList{QStringLiteral("frmVendulTest")});
    EXPECT_TRUE(attendiFine());
}

TEST_F(Finestre, ClosingTheLastWindowArmsTheTimerWhichWaitsWhileOthersRemain)
{
    auto *testata = new Ambiente::Finestra(QStringLiteral("frmVendulTest"), &scaricate);
    testata->show();
    auto *dettaglio = new Ambiente::Finestra(QStringLiteral("frmVendulDett"), &scaricate);
    dettaglio->show();

    // The lines window closes: the close timer tests and keeps waiting while the header is open.
    Forms::Scarica(dettaglio);
    mainVendulini::ChiudiPrg(false);
    EXPECT_TRUE(principale->timChiudi.isActive());
    QSignalSpy giri(&principale->timChiudi, &QTimer::timeout);
    ASSERT_TRUE(giri.wait(2000));
    EXPECT_TRUE(principale->timChiudi.isActive());
    EXPECT_EQ(principale->timChiudi.interval(), 100);
    EXPECT_EQ(Forms::Indice(QStringLiteral("frmVendulTest")), 1);

    // The header closes too: nothing keeps the program alive any more.
    Forms::Scarica(testata);
    EXPECT_TRUE(attendiFine());
    EXPECT_EQ(Forms::Conta(), 0);
}

// The close timer ticking while pending events run from inside some work (a wait for what
// another till holds, a window's own step) leaves the close to the program's own loop: it
// unloads windows and may ask questions, which would run inside that work.
TEST_F(Finestre, TheCloseWaitsForTheWorkThatLetsEventsRun)
{
    auto *testata = new Ambiente::Finestra(QStringLiteral("frmVendulTest"), &scaricate);
    testata->show();
    Forms::Scarica(testata);
    mainVendulini::ChiudiPrg(false);
    {
        const EventiInAttesa::Dentro dentro;
        QSignalSpy giri(&principale->timChiudi, &QTimer::timeout);
        ASSERT_TRUE(giri.wait(5000));
        EXPECT_TRUE(principale->timChiudi.isActive());
        EXPECT_EQ(Forms::Conta(), 1) << "the program closed inside the work";
        EXPECT_FALSE(principale->isVisible());
    }
    EXPECT_TRUE(attendiFine());
    EXPECT_EQ(Forms::Conta(), 0);
}

TEST_F(Finestre, AFailedStartClosesAtTheFirstTickWhateverIsOpen)
{
    auto *aperta = new Ambiente::Finestra(QStringLiteral("frmVendulTest"), &scaricate);
    aperta->show();
    frmConn::Carica()->MostraConTitolo(QStringLiteral("Connessione primaria al database"));
    mainVendulini::ChiudiProgramma();
    EXPECT_EQ(principale->oiChiudi, 0);
    EXPECT_TRUE(attendiFine());
    EXPECT_TRUE(scaricate.contains(QStringLiteral("frmVendulTest")));
    EXPECT_EQ(frmConn::Istanza(), nullptr);
}

} // namespace

namespace {

// The closing notice holds its whole text whatever font stands in for the designed one, and
// stays centred where it was designed.
TEST_F(Finestre, TheClosingNoticeIsSizedToItsText)
{
    QLabel *l = principale->lblChiusura;
    ASSERT_NE(l, nullptr);
    const QSize testo = l->fontMetrics().size(Qt::TextSingleLine, l->text());
    EXPECT_GE(l->contentsRect().width(), testo.width());
    EXPECT_GE(l->contentsRect().height(), testo.height());
    EXPECT_EQ(principale->geometry().center(), Twips::aPixel(4575, 3885, 4095, 615).center());
    EXPECT_GE(principale->width(), Twips::aPixel(4575, 3885, 4095, 615).width());
}

} // namespace
