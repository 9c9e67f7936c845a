// One receipt sold the way a till sells it: the real menu starts the real program on a fresh
// demo shop, and a script of keys (loaded by the program only because VENDULINI_TASTI names it)
// drives the header, three lines by article code (each saved with Alt+S, as the cashier saves a
// line and goes on to the next), the third line shown again with Up and given a new quantity
// (Enter from its article goes to the quantity, as on a new line), the footer with cash tendered,
// and F10; the program then closes from its header. Nothing of the program's start-up values is set by the
// test. Afterwards the shown amounts, the register file, the day's totals and the stock movement
// are read from outside and held against amounts worked out here by hand.
//
// The lines: ACC0007 (8,90 a piece; L. 17.233) twice, CAS0016 (10,90; L. 21.105) with 10 %
// off, CAS0023 (9,90; L. 19.169) typed once and changed to twice; VAT 22 % on all three,
// departments 1, 3 and 3.
#include "platform/dati/GestDb.h"
#include "RigheVendita.h"
#include "support/NegozioDemo.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

const QString Bicchieri = QStringLiteral("Bicchieri in vetro (6 pz) acqua");

struct Atteso {
    const char *nome;
    bool lire;
    // As the windows show them: each line's total as typed, then the third line's once changed.
    QStringList righe;
    QString totale, resto, dato, datoMostrato;
    // The register file's price fields, total and tendered amount.
    QStringList prezziRegistro;
    QString totaleRegistro, datoRegistro;
    // Day's totals by department and by goods account (in the receipt's currency's column).
    QMap<int, double> perReparto;
    QMap<QString, double> perConto;
    // Stock movement by article: net unit value, net total, Lire and Euro values.
    QMap<QString, QList<double>> movimento;
};

// Euro, 2 decimals:
//   8,90 × 2 = 17,80;  10,90 − 10 % = 10,90 − 1,09 = 9,81;  9,90 × 2 = 19,80.   Total 47,41,
//   change 50,00 − 47,41 = 2,59.
//   Department 1: 17,80; department 3: 9,81 + 19,80 = 29,61.
//   Net of 22 % VAT (rounded, and cut when the net's VAT brings it above the gross):
//   8,90 → 7,2951 → 7,30, VAT 1,61, 8,91 > 8,90 → 7,29;   17,80 → 14,5902 → 14,59 (VAT 3,21, 17,80);
//   9,81 → 8,0410 → 8,04 (VAT 1,77, 9,81);   9,90 → 8,1148 → 8,11 (VAT 1,78, 9,89);
//   19,80 → 16,2295 → 16,23 (VAT 3,57, 19,80).
//   Lire of the nets at 1936,27: 14,59 → 28250,18 → 28250; 8,04 → 15567,6 → 15568; 16,23 → 31425,7 → 31426.
// Lire, 0 decimals:
//   17.233 × 2 = 34.466;  21.105 − 10 % = 18.994,5 → 18.995;  19.169 × 2 = 38.338.  Total 91.799,
//   change 100.000 − 91.799 = 8.201.
//   Department 1: 34.466; department 3: 18.995 + 38.338 = 57.333.
//   Nets with 0 decimals are cut: 17.233 → 14.125,4 → 14.125; 34.466 → 28.250,8 → 28.250;
//   18.995 → 15.569,6 → 15.569; 19.169 → 15.712,2 → 15.712; 38.338 → 31.424,6 → 31.424.
//   Euro: 28.250 → 14,5899 → 14,59; 15.569 → 8,0408 → 8,04; 31.424 → 16,2291 → 16,23.
const Atteso Casi[] = {
    {"Euro",
     false,
     {QStringLiteral("17,80"), QStringLiteral("9,81"), QStringLiteral("9,90"), QStringLiteral("19,80")},
     QStringLiteral("47,41"),
     QStringLiteral("2,59"),
     QStringLiteral("50,00"),
     QStringLiteral("50,00"),
     {QStringLiteral("8,90"), QStringLiteral("9,81"), QStringLiteral("9,90")},
     QStringLiteral("47,41"),
     QStringLiteral("50,00"),
     {{1, 17.80}, {3, 29.61}},
     {{QStringLiteral("000001"), 17.80}, {QStringLiteral("000003"), 29.61}},
     {{QStringLiteral("ACC0007"), {7.29, 14.59, 28250, 14.59}},
      {QStringLiteral("CAS0016"), {8.04, 8.04, 15568, 8.04}},
      {QStringLiteral("CAS0023"), {8.11, 16.23, 31426, 16.23}}}},
    {"Lire",
     true,
     {QStringLiteral("34.466"), QStringLiteral("18.995"), QStringLiteral("19.169"), QStringLiteral("38.338")},
     QStringLiteral("91.799"),
     QStringLiteral("8.201"),
     QStringLiteral("100000"),
     QStringLiteral("100.000"),
     {QStringLiteral("17233"), QStringLiteral("18995"), QStringLiteral("19169")},
     QStringLiteral("91799"),
     QStringLiteral("100000"),
     {{1, 34466}, {3, 57333}},
     {{QStringLiteral("000001"), 34466}, {QStringLiteral("000003"), 57333}},
     {{QStringLiteral("ACC0007"), {14125, 28250, 28250, 14.59}},
      {QStringLiteral("CAS0016"), {15569, 15569, 15569, 8.04}},
      {QStringLiteral("CAS0023"), {15712, 31424, 31424, 16.23}}}},
};

// The third line shown again from the new line (Up), its article left with Enter: the quantity
// takes 2, the line is saved with Alt+S (its number, new total and description read); F10 on the
// saved line opens a new line above it, left empty for the F10 that goes on to the footer.
QString Modifica()
{
    return QStringLiteral("tasto Su\n"
                          "campo txt 20\n"
                          "leggi frmVendulDett txt 10\n"
                          "tasto Invio\n"
                          "campo txt 30\n"
                          "testo 2\n"
                          "tasto Tab\n"
                          "leggi frmVendulDett txt 70\n"
                          "tasto Alt+S\n"
                          "campo txt 20\n"
                          "leggi frmVendulDett txt 23\n"
                          "tasto F10\n"
                          "campo txt 20\n");
}

// The cashier's keys. Each "campo" waits for the focus where the cashier expects it, so a key
// never goes to the wrong field unnoticed.
QString Copione(const QString &dato)
{
    return QStringLiteral(
               "attendi frmVendulTest\n"
               "campo txt 10\n"
               "tasto Tab\n"
               "campo che 160\n"
               "# the demo shop's register is on: left as it is\n"
               "tasto F10\n") +
           RigheVendita(QStringLiteral("Alt+S"), Modifica()) +
           QStringLiteral(
               "attendi frmVendulPiede\n"
               "campo txt 20\n"
               "tasto Tab 2\n"
               "campo OptFormaPag 0\n"
               "# cash\n"
               "tasto Spazio\n"
               "tasto Tab 3\n"
               "campo txt 50\n"
               "testo %1\n"
               "tasto Tab\n"
               "leggi frmVendulPiede lab 10\n"
               "leggi frmVendulPiede lab 60\n"
               "leggi frmVendulPiede txt 50\n"
               "tasto F10\n"
               "# the header of the next receipt, then its close button\n"
               "attendi frmVendulTest\n"
               "campo txt 10\n"
               "tasto Backtab 2\n"
               "campo comChiudi\n"
               "tasto Invio\n")
        .arg(dato);
}

using Scontrino = testing::TestWithParam<std::tuple<TestSupport::Backend, int>>;

TEST_P(Scontrino, SoldByKeysUnderTheMenuAndRightFromTheWindowsToTheStock)
{
    const Atteso &a = Casi[std::get<1>(GetParam())];
    NegozioDemo negozio(std::get<0>(GetParam()), QStringLiteral(VENDULINI_DBTOOL));
    if (negozio.SenzaServer())
        GTEST_SKIP() << "no PostgreSQL test server";
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    if (a.lire) {
        ASSERT_TRUE(negozio.ParametroMenu(QStringLiteral("Ditta.Moneta"), QStringLiteral("L.")));
    }
    // The demo made its register's send folder: the first receipt's file lands there.
    const QString registratore = negozio.Percorso(QStringLiteral("registratore/reg1"));
    ASSERT_TRUE(QFileInfo(registratore).isDir());
    QProcess menu;
    ASSERT_TRUE(negozio.AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                      Copione(a.dato)));
    // The menu ends with the program, which ends when its header is closed.
    const bool finito = negozio.AttendiFine(menu);
    const QStringList esito = negozio.Esito();
    ASSERT_TRUE(finito) << esito.join(u'\n').toStdString();
    EXPECT_EQ(menu.exitCode(), 0) << menu.readAllStandardError().toStdString();

    // What the windows showed: each line's total and the next line's price (nothing typed into
    // it by the save), the footer's total, change and tendered amount.
    const QStringList mostrato{QStringLiteral("txt(70)=") + a.righe[0], QStringLiteral("txt(60)="),
                               QStringLiteral("txt(70)=") + a.righe[1], QStringLiteral("txt(60)="),
                               QStringLiteral("txt(70)=") + a.righe[2], QStringLiteral("txt(60)="),
                               QStringLiteral("txt(10)=3"), QStringLiteral("txt(70)=") + a.righe[3],
                               QStringLiteral("txt(23)=") + Bicchieri,
                               QStringLiteral("lab(10)=") + a.totale,
                               QStringLiteral("lab(60)=") + a.resto, QStringLiteral("txt(50)=") + a.datoMostrato,
                               QStringLiteral("fatto")};
    ASSERT_EQ(esito.size(), mostrato.size()) << esito.join(u'\n').toStdString();
    for (int i = 0; i < mostrato.size(); ++i)
        EXPECT_EQ(esito[i], mostrato[i]);

    // The register file: one sale record per line with its quantity and price, then the closing
    // record.
    QStringList file;
    for (QDirIterator it(registratore, {QStringLiteral("*.sco")}, QDir::Files); it.hasNext();)
        file << it.next();
    ASSERT_EQ(file.size(), 1);
    QFile f(file.first());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList record = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(record.size(), 4) << record.join(u'|').toStdString();
    for (int i = 0; i < 3; ++i) {
        const QStringList c = record[i].split(u'\t');
        ASSERT_GE(c.size(), 6) << record[i].toStdString();
        EXPECT_EQ(c[0], QStringLiteral("00"));
        EXPECT_EQ(c[2], i == 1 ? QStringLiteral("1,00") : QStringLiteral("2,00")) << record[i].toStdString();
        EXPECT_EQ(c[3], a.prezziRegistro[i]) << record[i].toStdString();
        EXPECT_EQ(c[5], a.lire ? QStringLiteral("L.") : QStringLiteral("Euro"));
    }
    // The changed line goes out with its article's description.
    EXPECT_EQ(record[2].split(u'\t').value(1), Bicchieri);
    const QStringList chiusura = record[3].split(u'\t');
    ASSERT_EQ(chiusura.size(), 6) << record[3].toStdString();
    EXPECT_EQ(chiusura[0], QStringLiteral("80"));
    EXPECT_EQ(chiusura[1], QStringLiteral("C"));
    EXPECT_EQ(chiusura[2], a.totaleRegistro);
    EXPECT_EQ(chiusura[5], a.datoRegistro);

    GestDb db;
    const QString k = negozio.ApriDitta(db);
    const QString colonna = a.lire ? QStringLiteral("ValoreLire") : QStringLiteral("Valore");
    const QString altra = a.lire ? QStringLiteral("Valore") : QStringLiteral("ValoreLire");
    QMap<int, double> reparti;
    QSqlQuery rep = db.Interroga(k, QStringLiteral("SELECT Reparto, Qta, ") + colonna + QStringLiteral(", ") + altra +
                                        QStringLiteral(" FROM VenduliniRep"));
    while (rep.next()) {
        reparti.insert(rep.value(0).toInt(), rep.value(2).toDouble());
        // Pieces sold: ACC0007 twice in department 1; CAS0016 once and CAS0023 twice in 3.
        EXPECT_DOUBLE_EQ(rep.value(1).toDouble(), rep.value(0).toInt() == 1 ? 2 : 3);
        EXPECT_DOUBLE_EQ(rep.value(3).toDouble(), 0);
    }
    EXPECT_EQ(reparti, a.perReparto);
    QMap<QString, double> conti, pagati;
    QSqlQuery tot = db.Interroga(k, QStringLiteral("SELECT ContoMerVen, ") + colonna + QStringLiteral(", ValPagCassaCont") +
                                        (a.lire ? QStringLiteral("Lire") : QString()) +
                                        QStringLiteral(" FROM VenduliniTot"));
    while (tot.next()) {
        conti.insert(tot.value(0).toString(), tot.value(1).toDouble());
        pagati.insert(tot.value(0).toString(), tot.value(2).toDouble());
    }
    EXPECT_EQ(conti, a.perConto);
    EXPECT_EQ(pagati, a.perConto);

    QMap<QString, QList<double>> movimento;
    QSqlQuery mov = db.Interroga(k, QStringLiteral("SELECT Articolo, ValUnitario, ValTotale, ValLire, ValEuro FROM MovMagDett"));
    while (mov.next())
        movimento.insert(mov.value(0).toString(), {mov.value(1).toDouble(), mov.value(2).toDouble(),
                                                   mov.value(3).toDouble(), mov.value(4).toDouble()});
    ASSERT_EQ(movimento.keys(), a.movimento.keys());
    for (auto it = a.movimento.cbegin(); it != a.movimento.cend(); ++it)
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(movimento[it.key()][i], it.value()[i], 1e-9) << it.key().toStdString() << " " << i;
    // The changed line as stored: its new quantity, its article's description.
    QSqlQuery cambiata = db.Interroga(k, QStringLiteral("SELECT Qta, Descrizione FROM MovMagDett WHERE Articolo = 'CAS0023'"));
    ASSERT_TRUE(cambiata.next());
    EXPECT_DOUBLE_EQ(cambiata.value(0).toDouble(), 2);
    EXPECT_EQ(cambiata.value(1).toString(), Bicchieri);
    QSqlQuery tes = db.Interroga(k, QStringLiteral("SELECT Moneta FROM MovMagTes"));
    ASSERT_TRUE(tes.next());
    EXPECT_EQ(tes.value(0).toString(), a.lire ? QStringLiteral("L.") : QStringLiteral("Euro"));
    QSqlQuery resti = db.Interroga(k, QStringLiteral("SELECT COUNT(*) FROM MovMagDettApp"));
    ASSERT_TRUE(resti.next());
    EXPECT_EQ(resti.value(0).toInt(), 0);
}

// A script that runs out of time inside a modal window ends the program with status 3, out of
// every loop, within seconds of the failure and by the program's own way out (not ended from
// outside after it stayed busy), and says where it stood: whoever drives the program is never
// left waiting on a window nobody answers. The windows: the footer's question on leaving; on a
// fresh shop, "Stampa a Video" with no print model yet, its message (the print choice window
// waits to open behind it), then that choice window itself.
TEST(ScontrinoCopione, AFailureInsideAModalWindowEndsTheProgram)
{
    struct Caso {
        const char *nome;
        const char *tasti;
        const char *messaggio;
        const char *davanti;
        const char *visibile;
    };
    const Caso casi[] = {
        {"leaving question",
         "vai comAnnulla\n"
         "tasto Spazio\n"
         "messaggio frmMsgCom\n",
         "messaggio=Confermi chiusura senza emissione dello vendulino", "frmMsgCom", "frmVendulPiede"},
        {"message before the print choice",
         "vai cmdStaVid\n"
         "tasto Spazio\n"
         "messaggio\n",
         "messaggio=ATTENZIONE non è stato definito nessun modello di stampa.", "", "QMessageBox"},
        {"print choice",
         "vai cmdStaVid\n"
         "tasto Spazio\n"
         "messaggio\n"
         "premi OK\n"
         "attendi FrmSceltaStamForm\n",
         "messaggio=ATTENZIONE non è stato definito nessun modello di stampa.", "FrmSceltaStamForm",
         "FrmSceltaStamForm"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        NegozioDemo negozio(TestSupport::Backend::SQLite, QStringLiteral(VENDULINI_DBTOOL));
        ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
        QProcess menu;
        ASSERT_TRUE(negozio.AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                          QStringLiteral("attendi frmVendulTest\n"
                                                         "tasto F10\n") +
                                              RigheVendita() +
                                              QStringLiteral("attendi frmVendulPiede\n"
                                                             "campo txt 20\n") +
                                              QString::fromUtf8(c.tasti) +
                                              QStringLiteral("limite 1\n"
                                                             "attendi frmNessuna\n")));
        qint64 dopoFallimento = -1;
        const bool finito = negozio.AttendiFine(menu, 120000, dopoFallimento);
        const QStringList esito = negozio.Esito();
        ASSERT_TRUE(finito) << esito.join(u'\n').toStdString();
        EXPECT_EQ(menu.exitCode(), 3);
        ASSERT_GE(dopoFallimento, 0) << esito.join(u'\n').toStdString();
        EXPECT_LT(dopoFallimento, 5000);
        // The sale's six entries, the message, the failure: its last line, the program ended by
        // itself.
        ASSERT_EQ(esito.size(), 8) << esito.join(u'\n').toStdString();
        EXPECT_TRUE(esito[6].startsWith(QString::fromUtf8(c.messaggio))) << esito[6].toStdString();
        const QString &fallito = esito[7];
        EXPECT_TRUE(fallito.startsWith(QStringLiteral("fallito: attendi frmNessuna (finestra %1,")
                                           .arg(QString::fromUtf8(c.davanti))))
            << esito.join(u'\n').toStdString();
        EXPECT_TRUE(fallito.contains(QString::fromUtf8(c.visibile))) << fallito.toStdString();
        EXPECT_TRUE(QFileInfo(negozio.Percorso(QStringLiteral("copione.txt.png"))).size() > 0);
    }
}

std::string NomeCaso(const testing::TestParamInfo<Scontrino::ParamType> &info)
{
    return std::string(TestSupport::nomeBackend(std::get<0>(info.param))) + "_" + Casi[std::get<1>(info.param)].nome;
}

INSTANTIATE_TEST_SUITE_P(Till, Scontrino,
                         testing::Combine(testing::ValuesIn(TestSupport::allBackends()), testing::Values(0, 1)), NomeCaso);
// The euro sale on the ODBC roads, with the same figures.
INSTANTIATE_TEST_SUITE_P(TillOdbc, Scontrino,
                         testing::Combine(testing::ValuesIn(TestSupport::odbcBackends()), testing::Values(0)), NomeCaso);

} // namespace
