// Refused level quantities by keys in the running program, on the demo shop, with ABB0003 (a
// polo shirt at 24,90 in every size and colour). In the matrix (Alt+K), "abc" in the first cell
// and 2 in the next: the message line still names the refused cell and its rule after the next
// cell is left; F10's box says the same and puts the keyboard back in that cell; mended to 1, the
// line is empty and F10 stores 3 pieces, which the receipt sells.
#include "CassaDemo.h"
#include "RigheVendita.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

const QString Tasti = QStringLiteral("attendi frmVendulTest\n"
                                     "campo txt 10\n"
                                     "tasto F10\n"
                                     "attendi frmVendulDett\n"
                                     "campo txt 20\n"
                                     "testo ABB0003\n"
                                     "tasto Tab\n"
                                     "campo txt 21\n"
                                     "tasto Alt+K\n"
                                     "attendi frmGestLivelli\n"
                                     "campo txtLiv 1\n"
                                     "testo abc\n"
                                     "tasto Tab\n"
                                     "campo txtLiv 2\n"
                                     "testo 2\n"
                                     "tasto Tab\n"
                                     "campo txtLiv 3\n"
                                     "leggi frmGestLivelli Messaggio\n"
                                     "tasto F10\n"
                                     "attendi frmMsgCom\n"
                                     "messaggio frmMsgCom\n"
                                     "premi Ok\n"
                                     "chiusa frmMsgCom\n"
                                     "# the keyboard is back in the refused cell: mended\n"
                                     "campo txtLiv 1\n"
                                     "testo 1\n"
                                     "tasto Tab\n"
                                     "campo txtLiv 2\n"
                                     "leggi frmGestLivelli Messaggio\n"
                                     "tasto F10\n"
                                     "chiusa frmGestLivelli\n"
                                     "campo txt 20\n"
                                     "# the line saved, a new one empty: on to the footer\n"
                                     "tasto F10\n")
                        + PiedeContanti(QStringLiteral("100")) + ChiudiDallaTestata();

using MatriceMotiviDemo = CassaDemo;

TEST_P(MatriceMotiviDemo, ARefusedCellIsNamedUntilItIsMended)
{
    QProcess menu;
    ASSERT_TRUE(Avvia(menu, Tasti));
    QStringList esito;
    ASSERT_NO_FATAL_FAILURE(Fine(menu, esito));
    const QString motivo = QStringLiteral("Taglia L (Large), Colore BIA (Bianco): Campo numerico: valore non valido");
    const QStringList atteso{
        QStringLiteral("Messaggio()=") + motivo,
        QStringLiteral("messaggio=ci sono dei dati non validi | ") + motivo,
        QStringLiteral("Messaggio()="),
        QStringLiteral("fatto"),
    };
    EXPECT_EQ(esito, atteso) << esito.join(u'\n').toStdString();
}

// The level rows of a sized line in the running program: ABB0003 with 1 in the first cell of its
// matrix, the line shown again and Alt+L; -2 typed over the row's quantity and Tab onto the
// price, then Tab again. The message line says why the quantity is refused both times (the
// price's hint waits) and no amount is worked out from -2; mended to 2, the amount follows.
const QString TastiRighe = QStringLiteral("limite 20\n"
                                          "attendi frmVendulTest\n"
                                          "campo txt 10\n"
                                          "tasto F10\n"
                                          "attendi frmVendulDett\n"
                                          "campo txt 20\n"
                                          "testo ABB0003\n"
                                          "tasto Tab\n"
                                          "campo txt 21\n"
                                          "tasto Alt+K\n"
                                          "attendi frmGestLivelli\n"
                                          "campo txtLiv 1\n"
                                          "testo 1\n"
                                          "tasto Tab\n"
                                          "tasto F10\n"
                                          "chiusa frmGestLivelli\n"
                                          "campo txt 20\n"
                                          "tasto Su\n"
                                          "campo txt 20\n"
                                          "tasto Alt+L\n"
                                          "attendi frmVendulDeLiv\n"
                                          "campo txt 50\n"
                                          "testo -2\n"
                                          "tasto Tab\n"
                                          "campo txt 60\n"
                                          "leggi frmVendulDeLiv Messaggio\n"
                                          "leggi frmVendulDeLiv txt 70\n"
                                          "tasto Tab\n"
                                          "campo txt 70\n"
                                          "leggi frmVendulDeLiv Messaggio\n"
                                          "tasto Backtab 2\n"
                                          "campo txt 50\n"
                                          "testo 2\n"
                                          "tasto Tab\n"
                                          "campo txt 60\n"
                                          "leggi frmVendulDeLiv Messaggio\n"
                                          "leggi frmVendulDeLiv txt 70\n"
                                          "tasto Alt+S\n"
                                          "tasto Alt+H\n"
                                          "chiusa frmVendulDeLiv\n"
                                          "campo txt 20\n"
                                          "leggi frmVendulDett txt 30\n"
                                          "leggi frmVendulDett txt 70\n"
                                          "# a new line, left empty: on to the footer\n"
                                          "tasto F10\n"
                                          "campo txt 20\n"
                                          "tasto F10\n") +
                           PiedeContanti(QStringLiteral("100")) + ChiudiDallaTestata();

TEST_P(MatriceMotiviDemo, ARowBelowZeroIsSaidAndComputesNothing)
{
    QProcess menu;
    ASSERT_TRUE(Avvia(menu, TastiRighe));
    QStringList esito;
    ASSERT_NO_FATAL_FAILURE(Fine(menu, esito));
    const QString motivo = QStringLiteral("Messaggio()=Quantità negativa: valore non valido");
    const QStringList atteso{
        motivo,
        QStringLiteral("txt(70)="),
        motivo,
        QStringLiteral("Messaggio()=F2=rileggi prezzo; F3=cerca listini; F7=Scorpora/iva prezzo unitario"),
        QStringLiteral("txt(70)=49,80"),
        QStringLiteral("txt(30)=2,00"),
        QStringLiteral("txt(70)=49,80"),
        QStringLiteral("fatto"),
    };
    EXPECT_EQ(esito, atteso) << esito.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backend, MatriceMotiviDemo, testing::Values(TestSupport::Backend::SQLite),
                         TestSupport::backendName);

} // namespace
