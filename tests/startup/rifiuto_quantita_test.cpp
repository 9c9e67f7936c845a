// A refused quantity by keys in the running program, on the demo shop at three quantity
// decimals: the real menu starts the real program, and a script of keys types "2x" over the
// first line's quantity, then a barcode, then 2, each followed by Tab onto the price. After each
// Tab the message bar still gives the quantity's reason (the price's hint waits until the
// quantity is mended), and the barcode is named with the whole digits the quantity takes. The
// line is then sold, and 2 pieces reach the register file.
#include "RigheVendita.h"
#include "support/NegozioDemo.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

const QString Tasti = FinoAllaQuantita() +
                      QStringLiteral("testo 2x\n"
                                     "tasto Tab\n"
                                     "campo txt 60\n"
                                     "leggi frmVendulDett Messaggio\n"
                                     "tasto Backtab\n"
                                     "campo txt 30\n"
                                     "testo 8001234000110\n"
                                     "tasto Tab\n"
                                     "campo txt 60\n"
                                     "leggi frmVendulDett Messaggio\n"
                                     "leggi frmVendulDett txt 30\n"
                                     "tasto Backtab\n"
                                     "campo txt 30\n"
                                     "testo 9999999,999\n"
                                     "tasto Tab\n"
                                     "campo txt 60\n"
                                     "leggi frmVendulDett Messaggio\n"
                                     "leggi frmVendulDett txt 70\n"
                                     "tasto Backtab\n"
                                     "campo txt 30\n"
                                     "testo 2\n"
                                     "tasto Tab\n"
                                     "campo txt 60\n"
                                     "leggi frmVendulDett Messaggio\n"
                                     "leggi frmVendulDett txt 70\n"
                                     "tasto F10\n"
                                     "campo txt 20\n"
                                     "tasto F10\n") +
                      PiedeContanti() + ChiudiDallaTestata();

using RifiutoQuantita = testing::TestWithParam<TestSupport::Backend>;

TEST_P(RifiutoQuantita, TheReasonStaysOnTheMessageBarAfterTab)
{
    NegozioDemo negozio(GetParam(), QStringLiteral(VENDULINI_DBTOOL));
    if (negozio.SenzaServer())
        GTEST_SKIP() << "no PostgreSQL test server";
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    ASSERT_TRUE(negozio.ParametroMenu(QStringLiteral("Mag.NumDecQta"), QStringLiteral("3")));
    QProcess menu;
    ASSERT_TRUE(negozio.AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                      Tasti));
    const bool finito = negozio.AttendiFine(menu);
    const QStringList esito = negozio.Esito();
    ASSERT_TRUE(finito) << esito.join(u'\n').toStdString();
    EXPECT_EQ(menu.exitCode(), 0) << menu.readAllStandardError().toStdString();
    const QStringList atteso{
        QStringLiteral("Messaggio()=Campo numerico Quantità: valore non valido"),
        QStringLiteral("Messaggio()=Il campo Quantità ammette al massimo 7 cifre intere"),
        QStringLiteral("txt(30)=8001234000110"),
        QStringLiteral("Messaggio()=Il campo Quantità ammette al massimo 6 cifre intere"),
        QStringLiteral("txt(70)="),
        QStringLiteral("Messaggio()=F2=rileggi prezzo; F3=cerca listini; F7=Scorpora/iva prezzo unitario"),
        QStringLiteral("txt(70)=17,80"),
        QStringLiteral("fatto"),
    };
    EXPECT_EQ(esito, atteso) << esito.join(u'\n').toStdString();

    // The line sold: 2 pieces of ACC0007 at 8,90 in the register file.
    QStringList file;
    for (QDirIterator it(negozio.Percorso(QStringLiteral("registratore/reg1")), {QStringLiteral("*.sco")}, QDir::Files);
         it.hasNext();)
        file << it.next();
    ASSERT_EQ(file.size(), 1);
    QFile f(file.first());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList record = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(record.size(), 2) << record.join(u'|').toStdString();
    const QStringList vendita = record.first().split(u'\t');
    ASSERT_GE(vendita.size(), 4) << record.first().toStdString();
    EXPECT_EQ(vendita[0], QStringLiteral("00"));
    EXPECT_EQ(vendita[2], QStringLiteral("2,000"));
    EXPECT_EQ(vendita[3], QStringLiteral("8,90"));
}

INSTANTIATE_TEST_SUITE_P(Backend, RifiutoQuantita, testing::Values(TestSupport::Backend::SQLite),
                         TestSupport::backendName);

} // namespace
