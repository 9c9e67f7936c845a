// A refund at the demo shop's till, sold by keys (and a click on the payment form) through the
// real menu and start-up: no change is handed out, on the screen or to the register, and no cash
// is said handed over but on a refund in cash, whichever way the cashier reached the form.
#include "CassaDemo.h"
#include "RigheVendita.h"
#include "support/NegozioDemo.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <iterator>
#include <gtest/gtest.h>

namespace {

// The closing records ("80") of the register files waiting in the demo's send folder, taken as
// the register's link takes them.
QStringList PrendiChiusure(const NegozioDemo &negozio)
{
    QStringList chiusure;
    for (QDirIterator it(negozio.Percorso(QStringLiteral("registratore/reg1")), {QStringLiteral("*.sco")}, QDir::Files);
         it.hasNext();) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QString &r : QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            if (r.startsWith(QStringLiteral("80\t")))
                chiusure << QString(r).replace(u'\t', u'|');
        f.close();
        f.remove();
    }
    return chiusure;
}

// CAS0001 brought back (-1, 19,90) to the footer; the payment forms clicked in the given order
// (0 cash, 1 "Sospeso", 2 card, 3 cheque); what is given typed in "Importo moneta" and left; the
// footer's amounts read; F10; the register's link takes the file.
QString Rimborso(const QList<int> &forme, const QString &digitato, int n)
{
    QString tasti = AlleRighe + Riga(QStringLiteral("CAS0001"), QStringLiteral("-1")) + AlPiede;
    // "Sospeso" by keys, the arrow down from "Cassa Contanti": its caption is short, a click in
    // the middle of its box misses it.
    for (int f : forme)
        tasti += f == 1 ? QStringLiteral("vai OptFormaPag 0\n"
                                         "tasto Giu\n"
                                         "campo OptFormaPag 1\n")
                        : QStringLiteral("clic OptFormaPag %1\n").arg(f);
    if (!digitato.isEmpty())
        tasti += QStringLiteral("vai txt 50\n"
                                "testo %1\n"
                                "tasto Tab\n")
                     .arg(digitato);
    return tasti + QStringLiteral("leggi frmVendulPiede lab 30\n"
                                  "leggi frmVendulPiede txt 50\n"
                                  "leggi frmVendulPiede lab 60\n"
                                  "leggi frmVendulPiede lab 100\n"
                                  "tasto F10\n"
                                  "attendi frmVendulTest\n"
                                  "campo txt 10\n"
                                  "segnale %1\n")
                       .arg(n);
}

using ResoAssegnoDemo = CassaDemo;

// A refund hands out no change on any form of payment, and tells the register no cash handed
// over unless it is paid out in cash: "Resto" reads 0,00 (0 in Lire) whatever the form and
// whatever is typed in "Importo moneta"; the register's closing record carries the net as the
// cash paid back on "Cassa Contanti" only, 0,00 on a cheque (left blank, typed, or reached
// through cash), a suspended payment or a card, whatever the field holds. The day's totals
// agree: the cash column takes the cash refund alone, each other form its own column.
TEST_P(ResoAssegnoDemo, ARefundTellsTheRegisterNoCashButInCash)
{
    struct Caso {
        QList<int> forme;
        const char *digitato; // typed in "Importo moneta"; empty: left as the form makes it
        const char *moneta;   // "Importo moneta" as F10 finds it
        const char *chiusura; // the register's closing record
    };
    const Caso casi[] = {
        {{3}, "", "", "80|A|-19,90|0,00|0,00|0,00"},
        {{0, 3}, "", "", "80|A|-19,90|0,00|0,00|0,00"},
        {{3}, "5", "-19,90", "80|A|-19,90|0,00|0,00|0,00"},
        {{1}, "10", "10,00", "80|S|-19,90|0,00|0,00|0,00"},
        {{2}, "5", "5,00", "80|R|-19,90|0,00|0,00|0,00"},
        {{1, 0}, "10", "-19,90", "80|C|-19,90|0,00|0,00|-19,90"},
    };
    QString tasti;
    QStringList piedeAtteso, chiusureAttese;
    for (int i = 0; i < int(std::size(casi)); ++i) {
        const Caso &c = casi[i];
        tasti += Rimborso(c.forme, QString::fromUtf8(c.digitato), i + 1);
        piedeAtteso << QStringLiteral("lab(30)=-19,90") << QStringLiteral("txt(50)=") + QString::fromUtf8(c.moneta)
                    << QStringLiteral("lab(60)=0,00") << QStringLiteral("lab(100)=0");
        chiusureAttese << QString::fromUtf8(c.chiusura);
    }
    tasti += ChiudiDallaTestata();
    QProcess menu;
    ASSERT_TRUE(Avvia(menu, tasti));
    QStringList chiusure;
    for (int i = 0; i < int(std::size(casi)); ++i)
        ASSERT_TRUE(negozio.Rispondi(menu, QString::number(i + 1), [&] {
            chiusure << PrendiChiusure(negozio);
            return true;
        })) << negozio.Esito().join(u'\n').toStdString();
    QStringList esito;
    ASSERT_NO_FATAL_FAILURE(Fine(menu, esito));
    const QStringList piede = esito.filter(QRegularExpression(QStringLiteral("^(lab|txt)\\((30|50|60|100)\\)=")));
    EXPECT_EQ(piede, piedeAtteso) << esito.join(u'\n').toStdString();
    EXPECT_EQ(chiusure, chiusureAttese);
    EXPECT_EQ(esito.last(), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    // Six refunds: one in cash, three by cheque, one on credit to the suspense account, one by card.
    EXPECT_EQ(Righe(negozio, QStringLiteral("SELECT SUM(Numero), SUM(Valore), SUM(ValPagCassaCont), "
                                            "SUM(ValPagCassaAssegni), SUM(ValSospesi), SUM(ValPagCassaCarta) "
                                            "FROM VenduliniTot")),
              QStringList{QStringLiteral("6|-119.4|-19.9|-59.7|-19.9|-19.9")});
    EXPECT_EQ(Righe(negozio, QStringLiteral("SELECT SUM(Valore) FROM VenduliniSosp")), QStringList{QStringLiteral("-19.9")});
}

INSTANTIATE_TEST_SUITE_P(Backend, ResoAssegnoDemo, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
