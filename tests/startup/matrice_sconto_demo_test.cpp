// The level matrix by keys in the running program, on the demo shop: ABB0004 (a jacket at 27,90
// in sizes and colours), "Sconto Totale" 10 typed on the line, then Alt+K. The matrix's panel
// opens with the line's discount and prices its cells with it: 1 piece in the first cell is
// 25,11, in the matrix's total and, after F10, on the line.
#include "CassaDemo.h"
#include "RigheVendita.h"
#include "support/NegozioDemo.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

const QString Tasti = ApriRighe() + QStringLiteral("attendi frmVendulDett\n"
                                                   "campo txt 20\n"
                                                   "testo ABB0004\n"
                                                   "tasto Tab\n"
                                                   "vai txt 80\n"
                                                   "testo 10\n"
                                                   "tasto Tab\n"
                                                   "tasto Alt+K\n"
                                                   "attendi frmGestLivelli\n"
                                                   "campo txtLiv 1\n"
                                                   "leggi frmGestLivelli txt 80\n"
                                                   "leggi frmGestLivelli lab 80\n"
                                                   "testo 1\n"
                                                   "tasto Tab\n"
                                                   "leggi frmGestLivelli lab 280\n"
                                                   "tasto F10\n"
                                                   "chiusa frmGestLivelli\n"
                                                   "campo txt 20\n"
                                                   "tasto Su\n"
                                                   "campo txt 20\n"
                                                   "leggi frmVendulDett txt 80\n"
                                                   "leggi frmVendulDett txt 70\n"
                                                   "tasto F10\n"
                                                   "campo txt 20\n"
                                                   "tasto F10\n")
                        + PiedeContanti(QStringLiteral("100")) + ChiudiDallaTestata();

using MatriceScontoDemo = CassaDemo;

TEST_P(MatriceScontoDemo, TheLinesDiscountPricesTheCells)
{
    QProcess menu;
    ASSERT_TRUE(Avvia(menu, Tasti));
    QStringList esito;
    ASSERT_NO_FATAL_FAILURE(Fine(menu, esito));
    const QStringList atteso{QStringLiteral("txt(80)=10"),    QStringLiteral("lab(80)=10"),
                             QStringLiteral("lab(280)=25,11"), QStringLiteral("txt(80)=10"),
                             QStringLiteral("txt(70)=25,11"), QStringLiteral("fatto")};
    EXPECT_EQ(esito, atteso) << esito.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backend, MatriceScontoDemo, testing::Values(TestSupport::Backend::SQLite),
                         TestSupport::backendName);

} // namespace
