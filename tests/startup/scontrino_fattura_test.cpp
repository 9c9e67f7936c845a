// A receipt for a retailer invoice sold the way a till sells it: the invoicing program leaves
// invoice 1 of 2026 with the menu and has it launch the program for it; the cashier confirms the
// invoice on the header (Alt+V) and issues the receipt from the footer with F10, either at once
// or after going back to its lines (Alt+D) and on to the footer again (Alt+H). Both ways the
// footer shows the invoice's allowance and advance, and the register file, the day's totals and
// the stock are the same: an invoice receipt makes no stock movement, however often the cashier
// goes back to its lines.
#include "platform/dati/GestDb.h"
#include "support/NegozioDemo.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

// What an issue left: what the footer showed, the register file, the rows of the day's totals
// and of the stock movement tables.
struct Esito {
    QStringList mostrato;
    QStringList registro;
    QMap<QString, QStringList> tabelle;
};

// Every row of a table, in key order, as "column=value" joined.
QStringList Righe(GestDb &db, const QString &k, const QString &tabella, const QString &ordine)
{
    QStringList out;
    QSqlQuery q = db.Interroga(k, QStringLiteral("SELECT * FROM ") + tabella + QStringLiteral(" ORDER BY ") + ordine);
    while (q.next()) {
        QStringList campi;
        for (int i = 0; i < q.record().count(); ++i)
            campi << q.record().fieldName(i).toLower() + u'=' + q.value(i).toString();
        out << campi.join(u'|');
    }
    return out;
}

// The receipt issued on a fresh demo shop; *senzaServer set, and nothing done, without a
// PostgreSQL test server. The keys nelPiede run in the footer before its figures are read.
Esito Vendi(TestSupport::Backend backend, bool tornaAlleRighe, bool *senzaServer, const QString &nelPiede = QString())
{
    Esito e;
    NegozioDemo negozio(backend, QStringLiteral(VENDULINI_DBTOOL));
    *senzaServer = negozio.SenzaServer();
    if (*senzaServer)
        return e;
    EXPECT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    EXPECT_TRUE(negozio.VarComune(QStringLiteral("VendulFDAnno"), QStringLiteral("2026")));
    EXPECT_TRUE(negozio.VarComune(QStringLiteral("VendulFDNumRif"), QStringLiteral("1")));
    const QString registratore = negozio.Percorso(QStringLiteral("registratore/reg1"));
    EXPECT_TRUE(QFileInfo(registratore).isDir());

    const QString indietro = tornaAlleRighe ? QStringLiteral("tasto Alt+D\n"
                                                             "attendi frmVendulDett\n"
                                                             "campo txt 20\n"
                                                             "tasto Alt+H\n"
                                                             "attendi frmVendulPiede\n"
                                                             "campo txt 20\n")
                                            : QString();
    const QString tasti = QStringLiteral("attendi frmVendulTest\n"
                                         "tasto Alt+V\n"
                                         "attendi frmVendulPiede\n"
                                         "campo txt 20\n") +
                          indietro + nelPiede +
                          QStringLiteral("leggi frmVendulPiede txt 20\n"
                                         "leggi frmVendulPiede txt 40\n"
                                         "leggi frmVendulPiede lab 10\n"
                                         "leggi frmVendulPiede lab 30\n"
                                         "tasto F10\n"
                                         "# the header of the next receipt, then its close button\n"
                                         "attendi frmVendulTest\n"
                                         "campo txt 10\n"
                                         "tasto Backtab 2\n"
                                         "campo comChiudi\n"
                                         "tasto Invio\n");
    QProcess menu;
    if (!negozio.AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA), tasti,
                               QStringLiteral("VEN NUOVO 2"),
                               {QStringLiteral("--chi-lancia"), QStringLiteral("Fatture"), QStringLiteral("--keysec-lancia"),
                                QStringLiteral("Dett"), QStringLiteral("--param-lancia"),
                                QStringLiteral("VendulDaFattDett")})) {
        ADD_FAILURE() << "the menu did not start";
        return e;
    }
    const bool finito = negozio.AttendiFine(menu);
    e.mostrato = negozio.Esito();
    EXPECT_TRUE(finito) << e.mostrato.join(u'\n').toStdString();
    EXPECT_EQ(menu.exitCode(), 0) << menu.readAllStandardError().toStdString();

    QStringList file;
    for (QDirIterator it(registratore, {QStringLiteral("*.sco")}, QDir::Files); it.hasNext();)
        file << it.next();
    EXPECT_EQ(file.size(), 1);
    if (file.size() == 1) {
        QFile f(file.first());
        if (f.open(QIODevice::ReadOnly))
            e.registro = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    GestDb db;
    const QString k = negozio.ApriDitta(db);
    e.tabelle.insert(QStringLiteral("VenduliniRep"),
                     Righe(db, k, QStringLiteral("VenduliniRep"),
                           QStringLiteral("Data, Registratore, Reparto, GruppoMerVen, MastroMerVen, ContoMerVen")));
    e.tabelle.insert(QStringLiteral("VenduliniTot"),
                     Righe(db, k, QStringLiteral("VenduliniTot"),
                           QStringLiteral("Registratore, GruppoMerVen, MastroMerVen, ContoMerVen")));
    e.tabelle.insert(QStringLiteral("VenduliniSosp"),
                     Righe(db, k, QStringLiteral("VenduliniSosp"), QStringLiteral("GruppoMerVen, MastroMerVen, ContoMerVen")));
    for (const char *t : {"MovMagTes", "MovMagDett", "MovMagDettApp", "LockGest", "VenduliniDett", "VenduliniLiv"})
        e.tabelle.insert(QString::fromLatin1(t), Righe(db, k, QString::fromLatin1(t), QStringLiteral("1")));
    db.ChiudiDatabase(k);
    return e;
}

using ScontrinoFattura = testing::TestWithParam<TestSupport::Backend>;

TEST_P(ScontrinoFattura, BackToTheLinesItStaysTheInvoicesReceipt)
{
    bool senzaServer = false;
    const Esito subito = Vendi(GetParam(), false, &senzaServer);
    if (senzaServer)
        GTEST_SKIP() << "no PostgreSQL test server";
    if (HasFailure())
        return;
    // Straight from the invoice: its allowance 0,50 and advance 50 on the footer, the closing
    // record with them and the 61,50 left to pay in cash, no stock movement, nothing left in the
    // work tables.
    const QStringList mostrato{QStringLiteral("txt(20)=0,50"), QStringLiteral("txt(40)=50,00"),
                               QStringLiteral("lab(10)=112,00"), QStringLiteral("lab(30)=111,50"),
                               QStringLiteral("fatto")};
    EXPECT_EQ(subito.mostrato, mostrato);
    ASSERT_FALSE(subito.registro.isEmpty());
    EXPECT_EQ(subito.registro.last().split(u'\t'),
              (QStringList{QStringLiteral("80"), QStringLiteral("C"), QStringLiteral("112,00"), QStringLiteral(",50"),
                           QStringLiteral("50,00"), QStringLiteral("61,50")}));
    for (const char *t : {"MovMagTes", "MovMagDett", "MovMagDettApp", "LockGest", "VenduliniDett", "VenduliniLiv"})
        EXPECT_EQ(subito.tabelle.value(QString::fromLatin1(t)), QStringList()) << t;
    // Counted in the invoices' columns too.
    const QStringList tot = subito.tabelle.value(QStringLiteral("VenduliniTot"));
    ASSERT_EQ(tot.size(), 1);
    EXPECT_TRUE(tot[0].contains(QStringLiteral("|numvendulfatture=1|"))) << tot[0].toStdString();
    EXPECT_TRUE(tot[0].contains(QStringLiteral("|valvendulfatture=112|"))) << tot[0].toStdString();
    EXPECT_TRUE(tot[0].contains(QStringLiteral("|fatvalabb=0.5|"))) << tot[0].toStdString();

    // Back to the lines and on to the footer again: the same in every respect.
    const Esito indietro = Vendi(GetParam(), true, &senzaServer);
    if (HasFailure())
        return;
    EXPECT_EQ(indietro.mostrato, subito.mostrato);
    EXPECT_EQ(indietro.registro, subito.registro);
    for (auto it = subito.tabelle.cbegin(); it != subito.tabelle.cend(); ++it)
        EXPECT_EQ(indietro.tabelle.value(it.key()), it.value()) << it.key().toStdString();
}

// The invoice's allowance typed over with 100 (the invoice is 112,00 with 50,00 paid in advance):
// refused where it is typed and at F10, with the most it may be, 62,00, and nothing issued; 62
// typed, the receipt is issued with nothing left to pay, on the register and in the day's totals.
TEST_P(ScontrinoFattura, AnAllowanceLeavingTheAdvanceUncoveredIsRefused)
{
    const QString motivo =
        QStringLiteral("Il campo Importo abbuono ammette al massimo il totale del vendulino meno l'anticipo (62,00)");
    bool senzaServer = false;
    const Esito e = Vendi(GetParam(), false, &senzaServer,
                          QStringLiteral("testo 100\n"
                                         "tasto Tab\n"
                                         "leggi frmVendulPiede labMotivo\n"
                                         "leggi frmVendulPiede lab 30\n"
                                         "tasto F10\n"
                                         "messaggio frmMsgCom\n"
                                         "tasto Invio\n"
                                         "campo txt 20\n"
                                         "testo 62\n"
                                         "tasto Tab\n"
                                         "leggi frmVendulPiede labMotivo\n"));
    if (senzaServer)
        GTEST_SKIP() << "no PostgreSQL test server";
    if (HasFailure())
        return;
    EXPECT_EQ(e.mostrato, (QStringList{QStringLiteral("labMotivo()=") + motivo, QStringLiteral("lab(30)=112,00"),
                                       QStringLiteral("messaggio=Ci sono dei dati non validi | ") + motivo,
                                       QStringLiteral("labMotivo()="), QStringLiteral("txt(20)=62,00"),
                                       QStringLiteral("txt(40)=50,00"), QStringLiteral("lab(10)=112,00"),
                                       QStringLiteral("lab(30)=50,00"), QStringLiteral("fatto")}));
    // One file, the one of the mended receipt.
    ASSERT_FALSE(e.registro.isEmpty());
    EXPECT_EQ(e.registro.last().split(u'\t'),
              (QStringList{QStringLiteral("80"), QStringLiteral("C"), QStringLiteral("112,00"), QStringLiteral("62,00"),
                           QStringLiteral("50,00"), QStringLiteral("0,00")}));
    const QStringList tot = e.tabelle.value(QStringLiteral("VenduliniTot"));
    ASSERT_EQ(tot.size(), 1);
    EXPECT_TRUE(tot[0].contains(QStringLiteral("|numvendulfatture=1|"))) << tot[0].toStdString();
    EXPECT_TRUE(tot[0].contains(QStringLiteral("|fatvalabb=62|"))) << tot[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backend, ScontrinoFattura, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);
// The same on the ODBC roads, with the same figures.
INSTANTIATE_TEST_SUITE_P(Odbc, ScontrinoFattura, testing::ValuesIn(TestSupport::odbcBackends()),
                         TestSupport::backendName);

} // namespace
