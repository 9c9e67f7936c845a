// Receipts of the demo shop sold by keys through the real menu and start-up, read afterwards
// from outside: a refund (a return receipt, paid back in cash), and a small day with lines of
// sized articles at different prices per size, after which the register files, the day's
// totals, the stock movements and the stock progressives are held against each other.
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

// The register files waiting in the demo's send folder, taken as the register's link takes
// them: their records, each file's own.
QList<QStringList> PrendiFileRegistratore(const NegozioDemo &negozio)
{
    QList<QStringList> file;
    for (QDirIterator it(negozio.Percorso(QStringLiteral("registratore/reg1")), {QStringLiteral("*.sco")}, QDir::Files);
         it.hasNext();) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        file << QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        f.close();
        f.remove();
    }
    return file;
}

// One number of a query, as the decimal it reads (0 for none).
Decimale Numero(const NegozioDemo &negozio, const QString &sql)
{
    const QStringList r = Righe(negozio, sql);
    return r.isEmpty() || r.first().isEmpty() ? Decimale(0) : Decimale(r.first().toDouble());
}

std::string Testo(const Decimale &d) { return d.TestoC(); }

// A line of an article with sizes, its level rows typed into the level matrix (Alt+K from the
// size field): quantities into the first row's cells (sizes across, colour BIA), an empty text
// leaving a cell untouched; F10 saves and closes it, and the lines window is on a new line.
QString RigaConTaglie(const QString &articolo, const QStringList &celle)
{
    QString tasti = QStringLiteral("campo txt 20\n"
                                   "testo %1\n"
                                   "tasto Tab\n"
                                   "campo txt 21\n"
                                   "tasto Alt+K\n"
                                   "attendi frmGestLivelli\n"
                                   "campo txtLiv 1\n")
                        .arg(articolo);
    for (const QString &c : celle) {
        if (!c.isEmpty())
            tasti += QStringLiteral("testo ") + c + u'\n';
        tasti += QStringLiteral("tasto Tab\n");
    }
    return tasti + QStringLiteral("tasto F10\n"
                                  "chiusa frmGestLivelli\n"
                                  "campo txt 20\n");
}

using GiornataDemo = CassaDemo;

// A customer brings back a pan: CAS0001, quantity -1, on to the footer (net -19,90, cash) and
// F10. The receipt is issued once: the register's file pays 19,90 back in cash (the cash follows
// the net, no change), the day's totals take it off, and the pan is back in stock.
TEST_P(GiornataDemo, ARefundIsIssuedByKeys)
{
    const QString giacenza = QStringLiteral("SELECT SUM(QtaIniziale + QtaCarico - QtaScarico) FROM ArticoliProg WHERE "
                                            "Articolo = 'CAS0001' AND Magazzino = '01'");
    const Decimale prima = Numero(negozio, giacenza);
    QProcess menu;
    ASSERT_TRUE(Avvia(menu, AlleRighe + Riga(QStringLiteral("CAS0001"), QStringLiteral("-1")) + AlPiede +
                                Emetti + ChiudiDallaTestata()));
    QStringList esito;
    ASSERT_NO_FATAL_FAILURE(Fine(menu, esito));
    EXPECT_EQ(esito, (QStringList{QStringLiteral("txt(70)=-19,90"), QStringLiteral("lab(30)=-19,90"),
                                  QStringLiteral("txt(50)=-19,90"), QStringLiteral("lab(60)=0,00"),
                                  QStringLiteral("fatto")}));

    const QList<QStringList> file = PrendiFileRegistratore(negozio);
    ASSERT_EQ(file.size(), 1);
    EXPECT_EQ(file.first(), (QStringList{QStringLiteral("00\tPentola acciaio inox 16 cm\t-1,00\t19,90\t3\tEuro"),
                                         QStringLiteral("80\tC\t-19,90\t0,00\t0,00\t-19,90")}));
    EXPECT_EQ(Righe(negozio, QStringLiteral("SELECT Reparto, Qta, Valore FROM VenduliniRep")),
              QStringList{QStringLiteral("3|-1|-19.9")});
    EXPECT_EQ(Righe(negozio, QStringLiteral("SELECT SUM(Numero), SUM(Valore), SUM(ValPagCassaCont), SUM(ValAbb) FROM "
                                            "VenduliniTot")),
              QStringList{QStringLiteral("1|-19.9|-19.9|0")});
    EXPECT_TRUE(Righe(negozio, QStringLiteral("SELECT * FROM VenduliniSosp")).isEmpty());
    EXPECT_EQ(Righe(negozio, QStringLiteral("SELECT Articolo, Qta, QtaAggMag, ValTotale FROM MovMagDett")),
              QStringList{QStringLiteral("CAS0001|-1|-1|-16.31")});
    EXPECT_EQ(Testo(Numero(negozio, giacenza)), Testo(prima + Decimale(1)));
    EXPECT_TRUE(Righe(negozio, QStringLiteral("SELECT * FROM MovMagDettApp")).isEmpty());
    EXPECT_TRUE(Righe(negozio, QStringLiteral("SELECT * FROM LockGest")).isEmpty());
}

// The same refund when the cashier goes through "Importo moneta" untouched with Tab, and then
// types 0 into it: the cash stays the net below zero, no change, nothing marked, and the
// register's file is the same as when F10 is pressed straight away.
TEST_P(GiornataDemo, ARefundIsPaidBackWhateverIsTypedInTheCash)
{
    QProcess menu;
    ASSERT_TRUE(Avvia(menu, AlleRighe + Riga(QStringLiteral("CAS0001"), QStringLiteral("-1")) + AlPiede +
                                QStringLiteral("vai txt 50\n"
                                               "tasto Tab\n"
                                               "leggi frmVendulPiede txt 50\n"
                                               "vai txt 50\n"
                                               "testo 0\n"
                                               "tasto Tab\n") +
                                Emetti + ChiudiDallaTestata()));
    QStringList esito;
    ASSERT_NO_FATAL_FAILURE(Fine(menu, esito));
    EXPECT_EQ(esito, (QStringList{QStringLiteral("txt(70)=-19,90"), QStringLiteral("txt(50)=-19,90"),
                                  QStringLiteral("lab(30)=-19,90"), QStringLiteral("txt(50)=-19,90"),
                                  QStringLiteral("lab(60)=0,00"), QStringLiteral("fatto")}));
    const QList<QStringList> file = PrendiFileRegistratore(negozio);
    ASSERT_EQ(file.size(), 1);
    EXPECT_EQ(file.first(), (QStringList{QStringLiteral("00\tPentola acciaio inox 16 cm\t-1,00\t19,90\t3\tEuro"),
                                         QStringLiteral("80\tC\t-19,90\t0,00\t0,00\t-19,90")}));
    EXPECT_EQ(Righe(negozio, QStringLiteral("SELECT SUM(Numero), SUM(Valore), SUM(ValPagCassaCont), SUM(ValAbb) FROM "
                                            "VenduliniTot")),
              QStringList{QStringLiteral("1|-19.9|-19.9|0")});
}

// A small day: ABB0002 at 15,90 in sizes L and M and 17,90 in XL (49,70), paid in cash; ABB0012
// (48,90 a pair in L, 50,90 in XL) and ABB0003 (24,90 in every size) paid by card; a pan brought
// back, paid back in cash. The register's files, the day's totals by department and by
// register, the credit table, the movements' lines, their level rows and the progressives agree.
TEST_P(GiornataDemo, ADayWithSizedLinesAddsUpFromTheRegisterToTheStock)
{
    const QString progressivi = QStringLiteral("SELECT SUM(QtaScarico), SUM(ValScarico), SUM(ValScaricoLire) FROM "
                                               "ArticoliProg WHERE Magazzino = '01' AND Articolo IN ('ABB0002', "
                                               "'ABB0012', 'ABB0003', 'CAS0001')");
    const QStringList prima = Righe(negozio, progressivi);
    ASSERT_EQ(prima.size(), 1);

    const QString tasti =
        AlleRighe + RigaConTaglie(QStringLiteral("ABB0002"), {QStringLiteral("1"), QStringLiteral("1"), QString(),
                                                              QStringLiteral("1")}) +
        AlPiede + Emetti + QStringLiteral("segnale primo\n") + QStringLiteral("tasto F10\nattendi frmVendulDett\n") +
        RigaConTaglie(QStringLiteral("ABB0012"), {QStringLiteral("2"), QString(), QString(), QStringLiteral("1")}) +
        RigaConTaglie(QStringLiteral("ABB0003"), {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")}) +
        AlPiede + QStringLiteral("clic OptFormaPag 2\n") + Emetti + QStringLiteral("segnale secondo\n") +
        QStringLiteral("tasto F10\nattendi frmVendulDett\n") + Riga(QStringLiteral("CAS0001"), QStringLiteral("-1")) +
        AlPiede + Emetti + ChiudiDallaTestata();
    QProcess menu;
    ASSERT_TRUE(Avvia(menu, tasti));
    // The register's link takes each receipt's file before the next is issued.
    QList<QStringList> file;
    for (const char *segnale : {"primo", "secondo"})
        ASSERT_TRUE(negozio.Rispondi(menu, QString::fromLatin1(segnale), [&] {
            file << PrendiFileRegistratore(negozio);
            return true;
        })) << negozio.Esito().join(u'\n').toStdString();
    QStringList esito;
    ASSERT_NO_FATAL_FAILURE(Fine(menu, esito));
    file << PrendiFileRegistratore(negozio);
    EXPECT_EQ(esito,
              (QStringList{QStringLiteral("lab(30)=49,70"), QStringLiteral("txt(50)=49,70"), QStringLiteral("lab(60)=0,00"),
                           QStringLiteral("segnale=primo"), QStringLiteral("lab(30)=223,40"), QStringLiteral("txt(50)="),
                           QStringLiteral("lab(60)=0,00"), QStringLiteral("segnale=secondo"),
                           QStringLiteral("txt(70)=-19,90"), QStringLiteral("lab(30)=-19,90"),
                           QStringLiteral("txt(50)=-19,90"), QStringLiteral("lab(60)=0,00"), QStringLiteral("fatto")}));

    // The register: each receipt's sale records add up to its closing record's total.
    ASSERT_EQ(file.size(), 3);
    QStringList chiusure;
    Decimale registro;
    for (const QStringList &f : file) {
        ASSERT_FALSE(f.isEmpty());
        Decimale righe;
        for (const QString &r : f) {
            const QStringList c = r.split(u'\t');
            if (c.value(0) == QLatin1String("00"))
                righe = righe + (Decimale(QString(c.value(2)).replace(u',', u'.').toDouble()) *
                                 Decimale(QString(c.value(3)).replace(u',', u'.').toDouble()))
                                    .Arrotondato(-2);
        }
        const QStringList c = f.last().split(u'\t');
        const Decimale totale(QString(c.value(2)).replace(u',', u'.').toDouble());
        EXPECT_EQ(Testo(righe), Testo(totale)) << f.join(u'|').toStdString();
        registro = registro + totale;
        chiusure << QString(f.last()).replace(u'\t', u'|');
    }
    EXPECT_EQ(chiusure, (QStringList{QStringLiteral("80|C|49,70|0,00|0,00|49,70"),
                                     QStringLiteral("80|R|223,40|0,00|0,00|0,00"),
                                     QStringLiteral("80|C|-19,90|0,00|0,00|-19,90")}));
    EXPECT_EQ(Testo(registro), "253.2");

    // The day's totals: by department as by register, and by payment form.
    EXPECT_EQ(Righe(negozio, QStringLiteral("SELECT Reparto, Qta, Valore FROM VenduliniRep ORDER BY Reparto")),
              (QStringList{QStringLiteral("1|9|273.1"), QStringLiteral("3|-1|-19.9")}));
    EXPECT_EQ(Righe(negozio, QStringLiteral("SELECT SUM(Numero), SUM(Valore), SUM(ValPagCassaCont), "
                                            "SUM(ValPagCassaCarta), SUM(ValSospesi) FROM VenduliniTot")),
              QStringList{QStringLiteral("3|253.2|29.8|223.4|0")});
    EXPECT_TRUE(Righe(negozio, QStringLiteral("SELECT * FROM VenduliniSosp")).isEmpty());

    // The movements: each line with level rows is the sum of its rows, in quantity and value.
    const QStringList linee = Righe(negozio, QStringLiteral("SELECT d.Articolo, d.QtaAggMag, d.ValTotale, d.ValLire, "
                                                            "d.ValEuro, SUM(l.QtaAggMag), SUM(l.ValTotale), "
                                                            "SUM(l.ValLire), SUM(l.ValEuro) FROM MovMagDett d JOIN "
                                                            "MovMagLiv l ON l.Anno = d.Anno AND l.NumReg = d.NumReg AND "
                                                            "l.RigLiv = d.RigLiv GROUP BY d.Anno, d.NumReg, d.RigLiv, "
                                                            "d.Articolo, d.QtaAggMag, d.ValTotale, d.ValLire, d.ValEuro "
                                                            "ORDER BY d.Articolo"));
    QStringList dettaglio;
    for (const QString &l : linee) {
        const QStringList c = l.split(u'|');
        QStringList righe;
        for (int i = 5; i < 9; ++i)
            righe << QString::fromStdString(Decimale(Decimale(c[i].toDouble()).Arrotondato(-6)).TestoC());
        EXPECT_EQ(c.mid(1, 4), righe) << l.toStdString();
        dettaglio << c.mid(0, 5).join(u'|');
    }
    // ABB0002: 49,70 / 1,22 = 40,74 (13,04 + 13,03 + 14,67 over its rows, the cent left over to the
    // largest remainder).
    EXPECT_EQ(dettaglio, (QStringList{QStringLiteral("ABB0002|3|40.74|78884|40.74"),
                                      QStringLiteral("ABB0003|3|61.23|118558|61.23"),
                                      QStringLiteral("ABB0012|3|121.88|235993|121.88")}));
    // The progressives unload what the movements' lines hold.
    const Decimale movimenti = Numero(negozio, QStringLiteral("SELECT SUM(ValEuro) FROM MovMagDett"));
    const Decimale lire = Numero(negozio, QStringLiteral("SELECT SUM(ValLire) FROM MovMagDett"));
    const Decimale quantita = Numero(negozio, QStringLiteral("SELECT SUM(QtaAggMag) FROM MovMagDett"));
    EXPECT_EQ(Testo(movimenti), "207.54");
    const QStringList dopo = Righe(negozio, progressivi);
    ASSERT_EQ(dopo.size(), 1);
    const QStringList p = prima.first().split(u'|'), d = dopo.first().split(u'|');
    EXPECT_EQ(Testo(Decimale(d[0].toDouble()) - Decimale(p[0].toDouble())), Testo(quantita));
    EXPECT_EQ(Testo(Decimale(d[1].toDouble()) - Decimale(p[1].toDouble())), Testo(movimenti));
    EXPECT_EQ(Testo(Decimale(d[2].toDouble()) - Decimale(p[2].toDouble())), Testo(lire));
    EXPECT_TRUE(Righe(negozio, QStringLiteral("SELECT * FROM MovMagDettApp")).isEmpty());
    EXPECT_TRUE(Righe(negozio, QStringLiteral("SELECT * FROM MovMagLivApp")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backend, GiornataDemo, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace
