// The preview size window: the size bar, the sample at that size, the preset and the opener's
// protocol (set, show modally, read back after OK).
#include "print/windows/frmVStaPar.h"
#include "ProvaFinestre.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

void VerificaCampione(frmVStaPar &f, int valore)
{
    EXPECT_EQ(f.LabProp->text(), QString::number(valore));
    EXPECT_EQ(f.PicProva->font().family(), QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(f.PicProva->font().pointSizeF(), valore / 10.0);
    EXPECT_EQ(f.PicProva->text(), frmVStaPar::RigaProva1 + u'\n' + frmVStaPar::RigaProva2);
}

TEST(ParametriVista, LaBarraEIlCampione)
{
    frmVStaPar f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Grandezza visualizzazione stampe"));
    EXPECT_EQ(f.VsbProp->minimum(), 50);
    EXPECT_EQ(f.VsbProp->maximum(), 180);
    EXPECT_EQ(f.VsbProp->value(), 50);
    VerificaCampione(f, 50);
    f.show();
    const QScrollBar *b = f.VsbProp;
    // The arrows (the two ends of the bar) move by 5, a click in the track by 25.
    const QPoint giu(b->width() / 2, b->height() - 3), su(b->width() / 2, 3);
    const QPoint traccia(b->width() / 2, b->height() * 3 / 4);
    struct Clic {
        int da;
        QPoint dove;
        int a;
    };
    for (const Clic &c : {Clic{50, giu, 55}, Clic{100, su, 95}, Clic{50, traccia, 75}, Clic{180, giu, 180},
                          Clic{50, su, 50}, Clic{178, giu, 180}}) {
        SCOPED_TRACE(testing::Message() << c.da << " -> " << c.a);
        f.VsbProp->setValue(c.da);
        QTest::mouseClick(f.VsbProp, Qt::LeftButton, {}, c.dove);
        EXPECT_EQ(f.VsbProp->value(), c.a);
        VerificaCampione(f, c.a);
    }
    SalvaFigura(&f, QStringLiteral("parametri_vista.png"));
    // A value given from outside the range is held to it.
    f.VsbProp->setValue(300);
    EXPECT_EQ(f.VsbProp->value(), 180);
    VerificaCampione(f, 180);
    f.VsbProp->setValue(10);
    EXPECT_EQ(f.VsbProp->value(), 50);
}

TEST(ParametriVista, IlDoppioClicDa67ESpuntaLaMemoria)
{
    for (const bool spuntata : {false, true}) {
        for (const int valore : {50, 67, 180}) {
            SCOPED_TRACE(testing::Message() << valore << (spuntata ? " spuntata" : ""));
            frmVStaPar f;
            f.show();
            f.VsbProp->setValue(valore);
            f.CheMemVid->setChecked(spuntata);
            QTest::mouseDClick(f.LabProp, Qt::LeftButton);
            EXPECT_EQ(f.VsbProp->value(), 67);
            EXPECT_TRUE(f.CheMemVid->isChecked());
            VerificaCampione(f, 67);
        }
    }
}

TEST(ParametriVista, LApritoreImpostaMostraELeggeDopoOk)
{
    frmVStaPar f;
    f.VsbProp->setValue(120);
    f.CheMemVid->setChecked(false);
    QTimer::singleShot(0, &f, [&f] {
        VerificaCampione(f, 120); // redrawn for the value the opener set
        QTest::mouseDClick(f.LabProp, Qt::LeftButton);
        QTest::mouseClick(f.CmdOk, Qt::LeftButton);
    });
    f.exec();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.VsbProp->value(), 67);
    EXPECT_TRUE(f.CheMemVid->isChecked());
}

} // namespace
