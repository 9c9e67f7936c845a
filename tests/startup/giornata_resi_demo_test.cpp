// A day of the demo shop with returns and exchanges, sold by keys through the real menu and
// start-up: what comes back cancels what went out, to the cent, in the stock movements, the
// stock progressives and the day's totals.
#include "CassaDemo.h"
#include "RigheVendita.h"
#include "platform/testo/Decimale.h"
#include "support/NegozioDemo.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <gtest/gtest.h>

#include <vector>

namespace {

// The register files waiting in the demo's send folder, taken as the register's link takes them.
int PrendiFileRegistratore(const NegozioDemo &negozio)
{
    int n = 0;
    for (QDirIterator it(negozio.Percorso(QStringLiteral("registratore/reg1")), {QStringLiteral("*.sco")}, QDir::Files);
         it.hasNext();) {
        QFile::remove(it.next());
        ++n;
    }
    return n;
}

// One receipt of the given lines, from the header on: to the footer, its total read, F10, and
// the register's link takes the file before the next receipt.
QString Vendulino(const QList<std::pair<QString, QString>> &righe, int n)
{
    QString tasti = AlleRighe;
    for (const auto &[articolo, qta] : righe)
        tasti += Riga(articolo, qta);
    return tasti + AlPiede +
           QStringLiteral("leggi frmVendulPiede lab 30\n"
                          "tasto F10\n"
                          "attendi frmVendulTest\n"
                          "campo txt 10\n"
                          "segnale %1\n")
               .arg(n);
}

using GiornataResiDemo = CassaDemo;

// TES0001 (8,90, VAT 22 %: 7,29 net) sold and brought back in one receipt, then sold and brought
// back in two; then exchanged for TES0006 (11,90) and the exchange undone. Nothing left the shop: the
// progressives of both articles are as they were, to the cent, the movements' lines and the
// day's totals add up to nothing.
TEST_P(GiornataResiDemo, ReturnsAndExchangesCancelToTheCent)
{
    const QString progressivi = QStringLiteral("SELECT Articolo, SUM(QtaScarico), SUM(ValScarico), SUM(ValScaricoLire), "
                                               "SUM(QtaCarico), SUM(ValCarico), SUM(ValCaricoLire) FROM ArticoliProg "
                                               "WHERE Magazzino = '01' AND Articolo IN ('TES0001', 'TES0006') "
                                               "GROUP BY Articolo ORDER BY Articolo");
    const QStringList prima = Righe(negozio, progressivi);

    const QString uno = QStringLiteral("TES0001"), sei = QStringLiteral("TES0006");
    const QList<QList<std::pair<QString, QString>>> giornata = {
        {{uno, QStringLiteral("1")}, {uno, QStringLiteral("-1")}},
        {{uno, QStringLiteral("1")}},
        {{uno, QStringLiteral("-1")}},
        {{sei, QStringLiteral("1")}, {uno, QStringLiteral("-1")}},
        {{uno, QStringLiteral("1")}, {sei, QStringLiteral("-1")}},
    };
    QString tasti;
    for (int i = 0; i < giornata.size(); ++i)
        tasti += Vendulino(giornata[i], i + 1);
    tasti += ChiudiDallaTestata();
    QProcess menu;
    ASSERT_TRUE(Avvia(menu, tasti));
    int file = 0;
    for (int i = 0; i < giornata.size(); ++i)
        ASSERT_TRUE(negozio.Rispondi(menu, QString::number(i + 1), [&] {
            file += PrendiFileRegistratore(negozio);
            return true;
        })) << negozio.Esito().join(u'\n').toStdString();
    QStringList esito;
    ASSERT_NO_FATAL_FAILURE(Fine(menu, esito));
    EXPECT_EQ(file, giornata.size());
    EXPECT_EQ(esito.filter(QStringLiteral("txt(70)=")),
              (QStringList{QStringLiteral("txt(70)=8,90"), QStringLiteral("txt(70)=-8,90"), QStringLiteral("txt(70)=8,90"),
                           QStringLiteral("txt(70)=-8,90"), QStringLiteral("txt(70)=11,90"),
                           QStringLiteral("txt(70)=-8,90"), QStringLiteral("txt(70)=8,90"),
                           QStringLiteral("txt(70)=-11,90")}))
        << esito.join(u'\n').toStdString();
    EXPECT_EQ(esito.last(), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();

    // The movements: every TES0001 line at 7,29 of its own sign, and each article's lines add up
    // to nothing.
    EXPECT_EQ(Righe(negozio, QStringLiteral("SELECT DISTINCT ABS(ValTotale), ABS(ValLire) FROM MovMagDett WHERE "
                                            "Articolo = 'TES0001'")),
              QStringList{QStringLiteral("7.29|14115")});
    // Summed as the decimals they read (a server's sum of doubles may leave binary noise).
    QMap<QString, std::pair<int, std::vector<Decimale>>> somme;
    for (const QString &r : Righe(negozio, QStringLiteral("SELECT Articolo, QtaAggMag, ValTotale, ValLire, ValEuro "
                                                          "FROM MovMagDett"))) {
        const QStringList c = r.split(u'|');
        auto &[n, s] = somme[c[0]];
        s.resize(4);
        ++n;
        for (int i = 0; i < 4; ++i)
            s[i] = s[i] + Decimale(c[i + 1].toDouble());
    }
    QStringList perArticolo;
    for (auto it = somme.cbegin(); it != somme.cend(); ++it) {
        QString t = it.key() + u'|' + QString::number(it.value().first);
        for (const Decimale &d : it.value().second)
            t += u'|' + QString::fromStdString(d.TestoC());
        perArticolo << t;
    }
    EXPECT_EQ(perArticolo, (QStringList{QStringLiteral("TES0001|6|0|0|0|0"), QStringLiteral("TES0006|2|0|0|0|0")}));
    // The progressives are as they were.
    EXPECT_EQ(Righe(negozio, progressivi), prima);
    // The day's totals took nothing in.
    EXPECT_EQ(Righe(negozio, QStringLiteral("SELECT SUM(Qta), SUM(Valore) FROM VenduliniRep")),
              QStringList{QStringLiteral("0|0")});
    EXPECT_EQ(Righe(negozio, QStringLiteral("SELECT SUM(Numero), SUM(Valore), SUM(ValPagCassaCont) FROM VenduliniTot")),
              QStringList{QStringLiteral("5|0|0")});
    EXPECT_TRUE(Righe(negozio, QStringLiteral("SELECT * FROM MovMagDettApp")).isEmpty());
    EXPECT_TRUE(Righe(negozio, QStringLiteral("SELECT * FROM LockGest")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backend, GiornataResiDemo, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
