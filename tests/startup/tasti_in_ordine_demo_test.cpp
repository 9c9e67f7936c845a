// Keys go in in the order they were struck, in the running program on the demo shop: the
// electrical article ELE0001 is saved with F10 and the next article's code comes at once, a key
// on each turn of the event loop as a scanner's keys reach the program, while the program saves
// the line and makes its fee line (the keys held meanwhile) and while it gives the held keys back
// (the keys coming then). The code stands whole in the new line's article field, and the line it
// makes follows the fee line.
#include "CassaDemo.h"
#include "RigheVendita.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

using TastiInOrdineDemo = CassaDemo;

TEST_P(TastiInOrdineDemo, ACodeStraddlingTheFeeLineGoesInWhole)
{
    const QString tasti = AlleRighe + QStringLiteral("campo txt 20\n"
                                                     "testo ELE0001\n"
                                                     "tasto Tab\n"
                                                     "campo txt 30\n"
                                                     "tasto Tab\n"
                                                     "arrivano F10 Shift+C Shift+A Shift+S 0 0 1 6\n"
                                                     "campo txt 20\n"
                                                     "leggi frmVendulDett txt 20\n"
                                                     "tasto Tab\n"
                                                     "campo txt 30\n"
                                                     "tasto Tab\n"
                                                     "tasto F10\n"
                                                     "campo txt 20\n"
                                                     "segnale righe\n"
                                                     "tasto F10\n") +
                          PiedeContanti(QStringLiteral("1000")) + ChiudiDallaTestata();
    QProcess menu;
    ASSERT_TRUE(Avvia(menu, tasti));
    QStringList righe;
    const bool letto = negozio.Rispondi(menu, QStringLiteral("righe"), [&] {
        righe = Righe(negozio, QStringLiteral("SELECT Articolo FROM VenduliniDett ORDER BY RigDet"));
        return true;
    });
    QStringList esito;
    Fine(menu, esito);
    ASSERT_TRUE(letto) << esito.join(u'\n').toStdString();
    EXPECT_EQ(esito.value(0).toStdString(), "txt(20)=CAS0016") << esito.join(u'\n').toStdString();
    EXPECT_EQ(righe.join(u',').toStdString(), "ELE0001,RAEE0001,CAS0016");
    EXPECT_EQ(esito.value(esito.size() - 1).toStdString(), "fatto") << esito.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backend, TastiInOrdineDemo,
                         testing::Values(TestSupport::Backend::SQLite, TestSupport::Backend::PostgreSQL),
                         TestSupport::backendName);

} // namespace
