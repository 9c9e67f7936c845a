#include <gtest/gtest.h>

#include "common/AvvisoAttesa.h"
#include "common/frmErrAggMov.h"
#include "common/frmInElab.h"
#include "platform/finestre/Controlli.h"

#include "support/Leggibilita.h"
#include "support/MenuDiProva.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

TEST(frmErrAggMov, FilledValuesShowUntilProsegui)
{
    frmErrAggMov f;
    f.setWindowTitle(QStringLiteral("Errore disaggiornamento"));
    f.labErrore->setText(QStringLiteral("Errore disaggiornamento"));
    for (int i = 10; i <= 150; i += 10)
        f.Lab.value(i)->setText(QString::number(i * 3));
    f.LabMsgErr->setText(QStringLiteral("Errore(3260): Record bloccato"));

    QString articolo, didascalia;
    bool visibile = false;
    QTimer::singleShot(0, qApp, [&] {
        auto *aperta = qobject_cast<frmErrAggMov *>(QApplication::activeModalWidget());
        ASSERT_EQ(aperta, &f);
        visibile = aperta->isVisible();
        articolo = qobject_cast<QLabel *>(Controlli::Trova(aperta, QStringLiteral("Lab"), 90))->text();
        didascalia = qobject_cast<QLabel *>(Controlli::Trova(aperta, QStringLiteral("Label1"), 140))->text();
        aperta->comPresegui->click();
    });
    f.exec();
    EXPECT_TRUE(visibile);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(articolo, QStringLiteral("270"));
    EXPECT_EQ(didascalia, QStringLiteral("Prezzo In Lire"));
    EXPECT_EQ(f.comPresegui->text(), QStringLiteral("Prosegui"));
}

TEST(frmErrAggMov, EveryCaptionShowsWhole)
{
    frmErrAggMov f;
    f.show();
    for (auto it = f.Label1.cbegin(); it != f.Label1.cend(); ++it) {
        QLabel *l = it.value();
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width()) << l->text().toStdString();
    }
    f.hide();
}

TEST(frmInElab, ControlsTheProgressServiceDrives)
{
    frmInElab f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("In Elaborazione"));
    for (const char *nome : {"PicMsgElab", "proDaFare", "LabMsgElab", "LabFatti", "LabDi", "labDaFare"})
        EXPECT_NE(f.findChild<QWidget *>(QString::fromLatin1(nome)), nullptr) << nome;
    EXPECT_FALSE(f.PicMsgElab->isVisibleTo(&f));
    EXPECT_TRUE(f.proDaFare->isVisibleTo(f.PicMsgElab));
}

// What a server's lock error names, in the cashier's words: the first store the description
// names, whole or cut where the server shortened a long statement around the place it waited.
TEST(AvvisoAttesa, NominaTellsTheStoreTheServerWaitedFor)
{
    const QString altro = QStringLiteral("altro");
    const struct {
        const char *descrizione;
        const char *atteso; // nullptr: what the caller said
    } casi[] = {
        {"canceling statement due to lock timeout LINE 1: SELECT MAX(numreg) AS Ultimo FROM MovMagTes",
         "I movimenti di magazzino sono in uso da un altro programma"},
        {"LINE 1: ... ValScaUCLire, DataUltCarico, DataUltScarico from ArticoliPr...",
         "I progressivi di magazzino degli articoli sono in uso da un altro programma"},
        {"LINE 1: ...Reparto FROM VenduliniDett d JOIN Articoli a ON a.Articolo = d.Articolo",
         "L'anagrafica degli articoli è in uso da un altro programma"},
        {"LINE 1: select * from Articoli... ", "L'anagrafica degli articoli è in uso da un altro programma"},
        {"LINE 1: UPDATE VenduliniTot SET Numero = Numero + 1 ... FROM Articoli",
         "I totali del giorno sono in uso da un'altra cassa"},
        {"canceling statement due to lock timeout", nullptr},
        {"LINE 1: SELECT * FROM ArticoliFornitori...", nullptr},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.descrizione);
        EXPECT_EQ(AvvisoAttesa::Nomina(QString::fromUtf8(c.descrizione), altro),
                  c.atteso ? QString::fromUtf8(c.atteso) : altro);
    }
}

// A command of the menu that comes while the till waits with the notice up (its close, say,
// which asks a question) is held for as long as the wait lasts, and runs from the event loop
// once it is over; its answer then reaches the menu.
TEST(AvvisoAttesa, TheMenusCommandsWaitForTheEndOfTheWait)
{
    MenuDiProva menu(QStringLiteral("[Menu]\nId=MENU\n"));
    ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
    const std::unique_ptr<MenuClient> client = menu.NuovoClient();
    QWidget finestra;
    finestra.show();
    std::optional<AvvisoAttesa> avviso;
    avviso.emplace(&finestra, AvvisoAttesa::FileInUso());
    int eseguiti = 0;
    bool nellAttesa = false;
    QObject::connect(client.get(), &MenuClient::EseguiComando,
                     [&](const QString &, const QString &, const QString &, const QVariant &, QVariant &risposta) {
                         ++eseguiti;
                         nellAttesa = avviso.has_value();
                         risposta = true;
                     });
    QEventLoop attesaRisposta;
    qint64 id = 0;
    QVariant risposta;
    QObject::connect(
        menu.StandIn(), &MenuStandIn::EsitoComando, &attesaRisposta,
        [&](qint64 rid, const QVariant &valore, long, const QString &) {
            if (rid == id) {
                risposta = valore;
                attesaRisposta.quit();
            }
        },
        Qt::QueuedConnection);
    // Written to the program's link before this returns.
    menu.Esegui([&](MenuStandIn &m) { id = m.InviaComando(QStringLiteral("esiste"), QVariant(), QString(), nullptr); });
    ASSERT_NE(id, 0);
    // The wait's slices: the command arrives, and the slices after it run its turn.
    int fette = 0;
    for (; fette < 10000 && !client->ComandiInAttesa(); ++fette)
        avviso->Aggiorna(fette, 10000);
    ASSERT_TRUE(client->ComandiInAttesa()) << "the command never arrived";
    for (int altre = 0; altre < 20; ++altre)
        avviso->Aggiorna(++fette, 10000);
    EXPECT_EQ(eseguiti, 0) << "run inside the wait";
    EXPECT_TRUE(client->ComandiInAttesa());

    avviso.reset();
    // Bounds the wait only when the answer never comes.
    QTimer::singleShot(10000, &attesaRisposta, &QEventLoop::quit);
    if (!risposta.isValid())
        attesaRisposta.exec();
    EXPECT_EQ(eseguiti, 1);
    EXPECT_FALSE(nellAttesa);
    EXPECT_EQ(risposta, QVariant(true));
    EXPECT_FALSE(client->ComandiInAttesa());
}

// Should a window that needs an answer open inside the wait all the same (something the events
// run there opened it), it takes the keys it is given, where the notice drops the others: the
// till is never left with a question nobody can answer.
TEST(AvvisoAttesa, AModalWindowOpenedInsideTheWaitTakesItsKeys)
{
    QWidget finestra;
    finestra.show();
    AvvisoAttesa avviso(&finestra, AvvisoAttesa::FileInUso());
    bool aperta = false;
    bool rispostaDalTasto = false;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            QMessageBox box(QMessageBox::Question, QStringLiteral("Domanda"), QStringLiteral("Domanda"), QMessageBox::Ok,
                            &finestra);
            QTimer::singleShot(0, &box, [&box, &rispostaDalTasto] {
                QTest::keyClick(&box, Qt::Key_Escape);
                rispostaDalTasto = !box.isVisible();
                // Not left up by a key that was dropped (nor by its close refused: hidden).
                if (box.isVisible())
                    box.hide();
            });
            aperta = true;
            box.exec();
        },
        Qt::QueuedConnection);
    avviso.Aggiorna(0, 1000);
    EXPECT_TRUE(aperta);
    EXPECT_TRUE(rispostaDalTasto);
    // The notice still drops the keys of the window it waits over.
    QLineEdit campo(&finestra);
    campo.show();
    QMetaObject::invokeMethod(qApp, [&campo] { QTest::keyClicks(&campo, QStringLiteral("77")); }, Qt::QueuedConnection);
    avviso.Aggiorna(1, 1000);
    EXPECT_EQ(campo.text(), QString());
}

// The notice keeps its width whatever the font: each of its lines is read whole, the time and
// the keys' warning wrapped rather than cut at the window's sides.
TEST(AvvisoAttesa, EveryLineOfTheNoticeShowsWhole)
{
    QWidget finestra;
    finestra.show();
    AvvisoAttesa avviso(&finestra, AvvisoAttesa::FileInUso());
    avviso.Aggiorna(3000, 14000);
    QWidget *notizia = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmAttesaDati") && w->isVisible())
            notizia = w;
    ASSERT_NE(notizia, nullptr);
    EXPECT_EQ(Leggibilita::TestiTagliati(notizia), "");
    for (const QLabel *l : notizia->findChildren<QLabel *>()) {
        SCOPED_TRACE(l->text().toStdString());
        EXPECT_TRUE(notizia->rect().contains(l->geometry()));
        if (l->wordWrap())
            EXPECT_GE(l->height(), l->heightForWidth(l->width()));
    }
}
