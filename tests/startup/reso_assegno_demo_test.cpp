// A refund at the demo shop's till, paid by cheque, sold by keys (and a click on the payment
// form) through the real menu and start-up: no change is handed out, on the screen or to the
// register, whichever way the cashier reached the cheque.
#include "CassaDemo.h"
#include "RigheVendita.h"
#include "support/NegozioDemo.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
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
// (0 cash, 3 cheque); the footer's amounts read; F10; the register's link takes the file.
QString Rimborso(const QList<int> &forme, int n)
{
    QString tasti = AlleRighe + Riga(QStringLiteral("CAS0001"), QStringLiteral("-1")) + AlPiede;
    for (int f : forme)
        tasti += QStringLiteral("clic OptFormaPag %1\n").arg(f);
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

// Straight to "Cassa Assegni", "Importo moneta" left blank: "Resto" 0,00 (0 in Lire), and the
// register gets the cheque with nothing tendered, as the cheque's form writes it. Through cash
// first and then the cheque: the same.
TEST_P(ResoAssegnoDemo, ARefundByChequeHandsOutNoChange)
{
    const QList<QList<int>> giri = {{3}, {0, 3}};
    QString tasti;
    for (int i = 0; i < giri.size(); ++i)
        tasti += Rimborso(giri[i], i + 1);
    tasti += ChiudiDallaTestata();
    QProcess menu;
    ASSERT_TRUE(Avvia(menu, tasti));
    QStringList chiusure;
    for (int i = 0; i < giri.size(); ++i)
        ASSERT_TRUE(negozio.Rispondi(menu, QString::number(i + 1), [&] {
            chiusure << PrendiChiusure(negozio);
            return true;
        })) << negozio.Esito().join(u'\n').toStdString();
    QStringList esito;
    ASSERT_NO_FATAL_FAILURE(Fine(menu, esito));
    const QStringList piede = esito.filter(QRegularExpression(QStringLiteral("^(lab|txt)\\((30|50|60|100)\\)=")));
    EXPECT_EQ(piede, (QStringList{QStringLiteral("lab(30)=-19,90"), QStringLiteral("txt(50)="),
                                  QStringLiteral("lab(60)=0,00"), QStringLiteral("lab(100)=0"),
                                  QStringLiteral("lab(30)=-19,90"), QStringLiteral("txt(50)="),
                                  QStringLiteral("lab(60)=0,00"), QStringLiteral("lab(100)=0")}))
        << esito.join(u'\n').toStdString();
    EXPECT_EQ(chiusure, (QStringList{QStringLiteral("80|A|-19,90|0,00|0,00|0,00"), QStringLiteral("80|A|-19,90|0,00|0,00|0,00")}));
    EXPECT_EQ(esito.last(), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    // Both refunds taken by cheque, nothing in cash.
    EXPECT_EQ(Righe(negozio, QStringLiteral("SELECT SUM(Numero), SUM(Valore), SUM(ValPagCassaCont) FROM VenduliniTot")),
              QStringList{QStringLiteral("2|-39.8|0")});
}

INSTANTIATE_TEST_SUITE_P(Backend, ResoAssegnoDemo, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
