// The level matrix by keys in the running program, on the demo shop at three quantity decimals
// (Mag.NumDecQta=3): ABB0003 (a polo shirt at 24,90 in every size and colour), Alt+K, 1500 in
// the first cell and 2 in the next, F10; the line shown again (Up), the matrix opened over it
// and closed with F10 untouched; then the receipt issued for cash. The line stays 1502 pieces
// for 37.399,80 through both, and the register file and the stock get 1500 and 2 pieces of the
// two variants.
#include "CassaDemo.h"
#include "RigheVendita.h"
#include "platform/dati/GestDb.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <algorithm>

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
                                     "testo 1500\n"
                                     "tasto Tab\n"
                                     "testo 2\n"
                                     "tasto Tab\n"
                                     "tasto F10\n"
                                     "chiusa frmGestLivelli\n"
                                     "campo txt 20\n"
                                     "# the saved line again, its matrix closed untouched\n"
                                     "tasto Su\n"
                                     "campo txt 20\n"
                                     "leggi frmVendulDett txt 30\n"
                                     "leggi frmVendulDett txt 70\n"
                                     "tasto Alt+K\n"
                                     "attendi frmGestLivelli\n"
                                     "campo txtLiv 1\n"
                                     "tasto F10\n"
                                     "chiusa frmGestLivelli\n"
                                     "campo txt 20\n"
                                     "leggi frmVendulDett txt 30\n"
                                     "leggi frmVendulDett txt 60\n"
                                     "leggi frmVendulDett txt 70\n"
                                     "# a new line above it, left empty: on to the footer\n"
                                     "tasto F10\n"
                                     "campo txt 20\n"
                                     "tasto F10\n")
                        + PiedeContanti(QStringLiteral("40000")) + ChiudiDallaTestata();

// The pieces out of ABB0003 by variant, as the stock holds them.
QMap<QString, double> Scarichi(const NegozioDemo &negozio)
{
    GestDb db;
    const QString k = negozio.ApriDitta(db);
    QMap<QString, double> r;
    {
        QSqlQuery q = db.Interroga(k, QStringLiteral("SELECT Livello1, Livello2, QtaScarico FROM ArticoliProg WHERE "
                                                     "Articolo = 'ABB0003'"));
        while (q.next())
            r.insert(q.value(0).toString() + u'|' + q.value(1).toString(), q.value(2).toDouble());
    }
    db.ChiudiDatabase(k);
    return r;
}

using MatriceDemo = CassaDemo;

TEST_P(MatriceDemo, ALineOfTheMatrixKeepsItsQuantitiesToTheRegisterAndTheStock)
{
    ASSERT_TRUE(negozio.ParametroMenu(QStringLiteral("Mag.NumDecQta"), QStringLiteral("3")));
    const QMap<QString, double> prima = Scarichi(negozio);
    QProcess menu;
    ASSERT_TRUE(Avvia(menu, Tasti));
    QStringList esito;
    ASSERT_NO_FATAL_FAILURE(Fine(menu, esito));
    const QStringList atteso{
        QStringLiteral("txt(30)=1.502,000"), QStringLiteral("txt(70)=37.399,80"),
        QStringLiteral("txt(30)=1.502,000"), QStringLiteral("txt(60)=24,90"),
        QStringLiteral("txt(70)=37.399,80"), QStringLiteral("fatto"),
    };
    EXPECT_EQ(esito, atteso) << esito.join(u'\n').toStdString();

    // The register file's sale records: 1502 pieces in all, for 37.399,80.
    QStringList file;
    for (QDirIterator it(negozio.Percorso(QStringLiteral("registratore/reg1")), {QStringLiteral("*.sco")}, QDir::Files);
         it.hasNext();)
        file << it.next();
    ASSERT_EQ(file.size(), 1);
    QFile f(file.first());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList record = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_FALSE(record.isEmpty());
    QStringList vendite;
    for (const QString &r : record)
        if (r.startsWith(QStringLiteral("00")))
            vendite << r.section(u'\t', 2, 3);
    EXPECT_EQ(vendite, (QStringList{QStringLiteral("1500,000\t24,90"), QStringLiteral("2,000\t24,90")}))
        << record.join(u'|').toStdString();
    EXPECT_EQ(record.last().section(u'\t', 2, 2), QStringLiteral("37399,80")) << record.last().toStdString();

    // The stock: 1500 and 2 more pieces out, of two variants.
    const QMap<QString, double> dopo = Scarichi(negozio);
    QList<double> venduti;
    for (auto it = dopo.cbegin(); it != dopo.cend(); ++it)
        if (it.value() != prima.value(it.key()))
            venduti << it.value() - prima.value(it.key());
    std::sort(venduti.begin(), venduti.end());
    EXPECT_EQ(venduti, (QList<double>{2, 1500}));
}

INSTANTIATE_TEST_SUITE_P(Backend, MatriceDemo, testing::Values(TestSupport::Backend::SQLite), TestSupport::backendName);

} // namespace
