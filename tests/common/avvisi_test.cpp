#include <gtest/gtest.h>

#include "common/AvvisoAttesa.h"
#include "common/frmErrAggMov.h"
#include "common/frmInElab.h"
#include "platform/finestre/Controlli.h"

#include <QApplication>
#include <QLabel>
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
