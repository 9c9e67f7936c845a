// The progress service in a program's window (the common notice window) and in its own; the
// menu's commands during a pass.
#include "common/frmInElab.h"
#include "platform/finestre/Avanzamento.h"
#include "support/ComandoDelMenu.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(Avanzamento, NellaFinestraDelProgramma)
{
    Avanzamento servizio;
    frmInElab finestra;
    servizio.Mostra(&finestra, 40, QStringLiteral("Aggiornamento magazzino"), 0, QVariant(), QStringLiteral("Movimento"));
    EXPECT_TRUE(finestra.isVisible());
    EXPECT_TRUE(finestra.PicMsgElab->isVisible());
    EXPECT_EQ(finestra.windowTitle(), QStringLiteral("Movimento"));
    EXPECT_EQ(finestra.LabMsgElab->text(), QStringLiteral("Aggiornamento magazzino"));
    EXPECT_EQ(finestra.proDaFare->maximum(), 40);
    EXPECT_EQ(finestra.labDaFare->text(), QStringLiteral("40"));
    EXPECT_EQ(servizio.FinestraAttiva(), &finestra);

    servizio.Avanza(12, QVariant(), true);
    servizio.Testo(QStringLiteral("Righe livelli"));
    EXPECT_EQ(finestra.proDaFare->value(), 12);
    EXPECT_EQ(finestra.LabFatti->text(), QStringLiteral("12"));
    EXPECT_EQ(finestra.LabMsgElab->text(), QStringLiteral("Righe livelli"));
    // A value past the end holds the bar full.
    servizio.Avanza(41);
    EXPECT_EQ(finestra.proDaFare->value(), 40);
    EXPECT_EQ(servizio.Valore(), 41);

    servizio.Chiudi(true);
    EXPECT_FALSE(finestra.isVisible());
    EXPECT_EQ(servizio.FinestraAttiva(), nullptr);
    // After the end nothing is driven any more.
    servizio.Avanza(3);
    EXPECT_EQ(finestra.proDaFare->value(), 40);
}

TEST(Avanzamento, NellaPropriaFinestraSopraLaProprietaria)
{
    QWidget proprietaria;
    proprietaria.resize(400, 300);
    proprietaria.show();
    Avanzamento servizio;
    servizio.FormProprietaria(&proprietaria);
    servizio.MostraInForm(5, QStringLiteral("Aggiornamento valori scarico"), 0, QVariant(),
                          QStringLiteral("Aggiornamento valori scarico"));
    QWidget *propria = servizio.FinestraAttiva();
    ASSERT_NE(propria, nullptr);
    EXPECT_TRUE(propria->isVisible());
    EXPECT_EQ(propria->parentWidget(), &proprietaria);
    EXPECT_EQ(propria->windowTitle(), QStringLiteral("Aggiornamento valori scarico"));
    auto *barra = propria->findChild<QProgressBar *>();
    ASSERT_NE(barra, nullptr);
    for (long i = 1; i <= 5; ++i)
        servizio.Avanza(i);
    EXPECT_EQ(barra->value(), 5);
    EXPECT_EQ(barra->maximum(), 5);
    auto *conta = propria->findChild<QLabel *>(QStringLiteral("LabConta"));
    ASSERT_NE(conta, nullptr);
    EXPECT_EQ(conta->text(), QStringLiteral("5 di 5"));
    // Set VENDULINI_PNG_DIR to look at the window.
    if (qEnvironmentVariableIsSet("VENDULINI_PNG_DIR"))
        propria->grab().save(QDir(qEnvironmentVariable("VENDULINI_PNG_DIR")).filePath(QStringLiteral("avanzamento.png")));

    // A program window taking over hides the service's own.
    frmInElab finestra;
    servizio.Mostra(&finestra, 2, QStringLiteral("Altro"));
    EXPECT_FALSE(propria->isVisible());
    EXPECT_TRUE(finestra.isVisible());
    servizio.Chiudi();
    EXPECT_FALSE(finestra.isVisible());
}

// A pass of many short steps: the window takes the count only now and then, but is left
// showing the count reached, and the service answers every step at once.
TEST(Avanzamento, LaFinestraLasciataApertaMostraIlConteggioRaggiunto)
{
    Avanzamento servizio;
    frmInElab finestra;
    servizio.Mostra(&finestra, 1000, QStringLiteral("Aggiornamento magazzino"));
    for (long i = 1; i <= 500; ++i) {
        servizio.Avanza(i, QVariant(), i % 2 == 0);
        ASSERT_EQ(servizio.Valore(), i);
    }
    servizio.Chiudi(false);
    EXPECT_TRUE(finestra.isVisible());
    EXPECT_EQ(finestra.proDaFare->value(), 500);
    EXPECT_EQ(finestra.LabFatti->text(), QStringLiteral("500"));
    // Set VENDULINI_PNG_DIR to look at the window.
    if (qEnvironmentVariableIsSet("VENDULINI_PNG_DIR"))
        finestra.grab().save(QDir(qEnvironmentVariable("VENDULINI_PNG_DIR")).filePath(QStringLiteral("in_elaborazione.png")));
}

// Both notices (the program's and the service's own) leave the keyboard with the window the
// cashier types in: the window manager is told the notice takes none (the test's display has no
// window manager to ask), so no key struck during the pass goes to it or is lost while the
// keyboard would move to it and back.
TEST(Avanzamento, LaFinestraNonPrendeLaTastiera)
{
    for (const bool propria : {false, true}) {
        SCOPED_TRACE(propria ? "own window" : "program's window");
        QWidget cassa;
        cassa.resize(400, 300);
        cassa.show();
        Avanzamento servizio;
        servizio.FormProprietaria(&cassa);
        frmInElab finestra;
        if (propria)
            servizio.MostraInForm(5, QStringLiteral("Emissione"), 0);
        else
            servizio.Mostra(&finestra, 5, QStringLiteral("Emissione"), 0);
        QWidget *avviso = servizio.FinestraAttiva();
        ASSERT_NE(avviso, nullptr);
        EXPECT_TRUE(avviso->isVisible());
        EXPECT_TRUE(avviso->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        EXPECT_TRUE(avviso->testAttribute(Qt::WA_ShowWithoutActivating));
        servizio.Chiudi(true);
        servizio.FormProprietaria(nullptr);
    }
}

TEST(Avanzamento, UnSoloServizio) { EXPECT_EQ(&Avanzamento::Globale(), &Avanzamento::Globale()); }

// A command of the menu that comes during a long pass (its steps let the window repaint) waits
// for the pass: it runs once the pass has returned to the event loop, never inside a step.
TEST(Avanzamento, UnComandoDelMenuAspettaLaFineDelPassaggio)
{
    MenuDiProva menu(QStringLiteral("[Menu]\nId=MENU\n"));
    ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
    const std::unique_ptr<MenuClient> client = menu.NuovoClient();
    bool inPassaggio = false;
    ComandoDelMenu comando(menu, client.get(), [&] { return inPassaggio; });
    // Counts the turns of the events the steps let run once the command has come.
    int turni = 0;
    QTimer turno;
    QObject::connect(&turno, &QTimer::timeout, [&] {
        if (comando.Arrivato())
            ++turni;
    });
    turno.start(0);
    Avanzamento servizio;
    frmInElab finestra;
    const long passi = 1000000000;
    servizio.Mostra(&finestra, passi, QStringLiteral("Aggiornamento magazzino"));
    ASSERT_TRUE(comando.Invia()) << comando.Errore().toStdString();
    inPassaggio = true;
    // Steps until the command has waited through two turns of them (or, wrongly, ran); the
    // limit bounds a failure only.
    const QDeadlineTimer limite(60000);
    long passo = 0;
    while (turni < 2 && comando.eseguiti == 0 && passo < passi && !limite.hasExpired())
        servizio.Avanza(++passo);
    servizio.Chiudi();
    inPassaggio = false;
    turno.stop();
    EXPECT_GE(turni, 2);
    EXPECT_EQ(comando.eseguiti, 0) << "the menu's command ran inside a step of the pass";
    ASSERT_TRUE(comando.AttendiRisposta());
    EXPECT_EQ(comando.eseguiti, 1);
    EXPECT_FALSE(comando.dentro);
}

} // namespace
