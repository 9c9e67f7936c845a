// The level matrix by keys in the running program, on the demo shop: ABB0001 (a T-shirt on an
// announced promotion, one price for every size and colour), Alt+K; the first cell, entered as
// the matrix opens, searches the price and the search announces the promotion in a box, once.
// Ok, then 3 in the first cell and 2 in the next, F10: the program goes on, the cell showed the
// promotion's price and the line's level rows are the quantities typed.
#include "CassaDemo.h"
#include "RigheVendita.h"
#include "platform/dati/GestDb.h"
#include "support/NegozioDemo.h"

#include <QProcess>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

const QString Tasti = QStringLiteral("attendi frmVendulTest\n"
                                     "campo txt 10\n"
                                     "tasto F10\n"
                                     "attendi frmVendulDett\n"
                                     "campo txt 20\n"
                                     "testo ABB0001\n"
                                     "tasto Tab\n"
                                     "messaggio frmMsgCom\n"
                                     "premi Si\n"
                                     "campo txt 21\n"
                                     "tasto Alt+K\n"
                                     "attendi frmGestLivelli\n"
                                     "messaggio frmMsgCom\n"
                                     "premi Ok\n"
                                     "campo txtLiv 1\n"
                                     "leggi frmGestLivelli txt 60\n"
                                     "testo 3\n"
                                     "tasto Tab\n"
                                     "testo 2\n"
                                     "tasto Tab\n"
                                     "tasto F10\n"
                                     "chiusa frmGestLivelli\n"
                                     "campo txt 20\n"
                                     "segnale righe\n"
                                     "# on to the footer, paid in cash\n"
                                     "tasto F10\n")
                        + PiedeContanti(QStringLiteral("100")) + ChiudiDallaTestata();

// The stored level rows of the T-shirt's line, "size|colour qty", ordered.
QStringList Righe(const NegozioDemo &negozio)
{
    GestDb db;
    const QString k = negozio.ApriDitta(db);
    QStringList r;
    {
        QSqlQuery q = db.Interroga(k, QStringLiteral("SELECT L.Livello1, L.Livello2, L.Qta FROM VenduliniLiv L JOIN "
                                                     "VenduliniDett D ON D.Utente = L.Utente AND D.RigLiv = L.RigLiv "
                                                     "WHERE D.Articolo = 'ABB0001' ORDER BY L.Livello1, L.Livello2"));
        while (q.next())
            r << q.value(0).toString() + u'|' + q.value(1).toString() + u' ' + QString::number(q.value(2).toDouble());
    }
    db.ChiudiDatabase(k);
    return r;
}

using MatricePromozioneDemo = CassaDemo;

TEST_P(MatricePromozioneDemo, ThePromotionBoxIsAnsweredOnceAndTheRowsAreAsTyped)
{
    QProcess menu;
    ASSERT_TRUE(Avvia(menu, Tasti));
    // The line's rows as the matrix saved them, read while the receipt is open.
    QStringList righe;
    const bool letto = negozio.Rispondi(menu, QStringLiteral("righe"), [&] {
        righe = Righe(negozio);
        return true;
    });
    const bool finito = negozio.AttendiFine(menu);
    const QStringList esito = negozio.Esito();
    ASSERT_TRUE(letto && finito) << esito.join(u'\n').toStdString();
    EXPECT_EQ(menu.exitCode(), 0) << menu.readAllStandardError().toStdString();
    // One box in the matrix, the first cell at the promotion's price, the script to its end.
    ASSERT_EQ(esito.size(), 5) << esito.join(u'\n').toStdString();
    EXPECT_TRUE(esito.at(1).startsWith(QStringLiteral("messaggio=Articolo con prezzo in promozione")))
        << esito.at(1).toStdString();
    EXPECT_EQ(esito.at(2), QStringLiteral("txt(60)=10,90"));
    EXPECT_EQ(esito.at(4), QStringLiteral("fatto"));
    // 3 in the first cell and 2 in the next: the rows as typed, in whichever pairs they are.
    QStringList quantita;
    for (const QString &r : righe)
        quantita << r.section(u' ', 1);
    quantita.sort();
    EXPECT_EQ(quantita, (QStringList{QStringLiteral("2"), QStringLiteral("3")})) << righe.join(u',').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backend, MatricePromozioneDemo, testing::Values(TestSupport::Backend::SQLite),
                         TestSupport::backendName);

} // namespace
