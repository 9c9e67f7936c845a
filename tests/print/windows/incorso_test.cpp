// The printing window: its stop button with no print, after the end and during a real print,
// the page it shows, and its unload.
#include "print/windows/frmStampaInCorso.h"
#include "ProvaFinestre.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class InCorso : public testing::Test, public BancoCondiviso {
protected:
    // A print of several pages to a fixed-width file, followed by a fresh printing window.
    frmStampaInCorso *SuFile()
    {
        EXPECT_TRUE(cartella.isValid());
        file = cartella.filePath(QStringLiteral("ordini.txt"));
        opz.DestinazioneSet(3);
        opz.FisFileNameSet(file);
        stampa->MargineAltSet(262); // four body lines a page
        auto *f = new frmStampaInCorso();
        stampa->FormInCorsoSet(f);
        return f;
    }
    QTemporaryDir cartella;
    QString file;
};

TEST_F(InCorso, LaFinestraComeSiPresenta)
{
    auto *f = new frmStampaInCorso();
    EXPECT_EQ(f->objectName(), QStringLiteral("frmStampaInCorso"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Stampa ordini in corso"));
    EXPECT_EQ(f->property("osRisVidKey").toString(), QStringLiteral("StaVid"));
    EXPECT_EQ(f->lblStamp->text(), QStringLiteral("Stampa ordine in corso."));
    EXPECT_EQ(f->ComStampa->text(), QStringLiteral("Interrompi la stampa"));
    EXPECT_EQ(f->ComStampa->toolTip(), QStringLiteral("Interrompi la stampa"));
    EXPECT_TRUE(f->LblPrePag->isHidden());
    EXPECT_TRUE(f->LblPag->isHidden());
    EXPECT_FALSE(f->PicUlvo->pixmap().isNull());
    f->Mostra();
    f->PaginaSet(7);
    EXPECT_FALSE(f->LblPrePag->isHidden());
    EXPECT_EQ(f->LblPag->text(), QStringLiteral("007"));
    SalvaFigura(f, QStringLiteral("stampa_in_corso.png"));
    f->close();
}

TEST_F(InCorso, FermareSenzaStampaODopoLaFineNonFaNulla)
{
    auto *f = new frmStampaInCorso();
    f->show();
    QTest::mouseClick(f->ComStampa, Qt::LeftButton);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Bound to a print object that the job has let go: nothing to stop.
    f->ogStampaSet(stampa.get());
    EXPECT_EQ(f->ogStampa(), stampa.get());
    stampa->Termina();
    stampa.reset();
    EXPECT_EQ(f->ogStampa(), nullptr);
    QTest::mouseClick(f->ComStampa, Qt::LeftButton);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    f->close();
}

TEST_F(InCorso, FermataDuranteUnaStampaSuFile)
{
    frmStampaInCorso *f = SuFile();
    QPointer<frmStampaInCorso> finestra(f);
    // The user presses the button while the first page goes out.
    bool visibile = false;
    QString pagina;
    QMetaObject::invokeMethod(
        f,
        [&] {
            visibile = f->isVisible();
            pagina = f->LblPag->text();
            QTest::mouseClick(f->ComStampa, Qt::LeftButton);
        },
        Qt::QueuedConnection);
    Documento(30);
    EXPECT_TRUE(visibile);
    EXPECT_EQ(pagina, QStringLiteral("001"));
    EXPECT_TRUE(stampa->Interrotta());
    EXPECT_EQ(stampa->PagineUscite(), 1);
    stampa->Termina();
    EXPECT_EQ(giStaAtt, 0);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(f->isVisible());

    // Unloaded, the window lets the print object go, and the print object forgets it.
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(finestra);
    EXPECT_EQ(stampa->FormAvanzamento(), nullptr);
}

TEST_F(InCorso, UnaStampaNonFermataArrivaAllaFine)
{
    frmStampaInCorso *f = SuFile();
    Documento(30);
    stampa->Termina();
    EXPECT_FALSE(stampa->Interrotta());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(f->LblPag->text(), QString::number(stampa->PagineUscite()).rightJustified(3, u'0'));
    EXPECT_GT(stampa->PagineUscite(), 1);
    f->close();
}

} // namespace
