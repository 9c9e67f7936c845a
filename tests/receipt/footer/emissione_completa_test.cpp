// A receipt from start to issue on a fresh demo shop: the stand-in menu waiting for the program
// (--senza-lancio), the program's own start in the helper till (which reports the issue its
// till left half-way, to be put right by hand), header, lines and footer typed by keys, F10; then the register file, the
// day's totals, the stock posted and nothing left staged, locked or traced.
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"
#include "receipt/footer/GiornaleEmissione.h"
#include "support/NegozioDemo.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>


namespace {

// The receipt whose issue stopped after its totals, its lines already gone.
GiornaleEmissione::Vendulino Interrotto()
{
    GiornaleEmissione::Vendulino v;
    v.cassa = QStringLiteral("1");
    v.totale = QStringLiteral("12,50");
    v.piede.osDataRif = QStringLiteral("14/12/2026");
    return v;
}

long Conta(GestDb &db, const QString &k, const QString &sql)
{
    QSqlQuery q = db.Interroga(k, QStringLiteral("SELECT COUNT(*) FROM ") + sql);
    return q.next() ? q.value(0).toLongLong() : -1;
}

// The shop's stock progressives: quantity out by article, size and colour ("~ç~" for none).
QMap<QString, double> Scarichi(GestDb &db, const QString &k)
{
    QMap<QString, double> out;
    QSqlQuery q = db.Interroga(k, QStringLiteral("SELECT Articolo, Livello1, Livello2, QtaScarico FROM ArticoliProg "
                                                 "WHERE Magazzino = '01' AND Anno = 2026"));
    while (q.next())
        out.insert(q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString(),
                   q.value(3).toDouble());
    return out;
}

double Numero(QString t) { return QLocale(QLocale::Italian).toDouble(t.remove(u'.')); }

using EmissioneCompleta = testing::TestWithParam<TestSupport::Backend>;

TEST_P(EmissioneCompleta, AReceiptTypedAndIssuedOnTheDemoShop)
{
    NegozioDemo negozio(GetParam(), QStringLiteral(VENDULINI_DBTOOL));
    if (negozio.SenzaServer())
        GTEST_SKIP() << "no PostgreSQL test server";
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    const QString dati = negozio.Cartella();
    QMap<QString, double> prima;
    // This till died last time after posting the totals of a receipt: its start says so.
    {
        GestDb db;
        const QString k = negozio.ApriDitta(db);
        GiornaleEmissione::Totali(db, k, QStringLiteral("cassa1"), QStringLiteral("CASSA1"), Interrotto());
        prima = Scarichi(db, k);
        db.ChiudiDatabase(k);
    }
    const QString registratore = QDir(dati).filePath(QStringLiteral("registratore"));
    QDir().mkpath(QDir(registratore).filePath(QStringLiteral("reg1")));

    const QString socket = QDir(dati).filePath(QStringLiteral("menu.sock"));
    QProcess menu;
    menu.setProcessChannelMode(QProcess::SeparateChannels);
    menu.start(QStringLiteral(VENDULINI_MENU),
               {QStringLiteral("--dati"), dati, QStringLiteral("--socket"), socket, QStringLiteral("--senza-lancio")});
    ASSERT_TRUE(menu.waitForStarted(30000));
    ASSERT_TRUE(menu.waitForReadyRead(30000)) << menu.readAllStandardError().toStdString();

    QProcess cassa;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VENDULINI_MENU_SOCKET"), socket);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    cassa.setProcessEnvironment(env);
    cassa.setProcessChannelMode(QProcess::SeparateChannels);
    cassa.start(QStringLiteral(VENDULINI_EMISSIONE),
                {QStringLiteral("completo"), QStringLiteral("/M"), QStringLiteral("MENU"), QStringLiteral("/P"),
                 QStringLiteral("VEN NUOVO 2"), QStringLiteral("/F"), QStringLiteral("frmVendulTest")});
    cassa.waitForFinished(180000);
    const bool finita = cassa.state() == QProcess::NotRunning;
    if (!finita)
        cassa.kill();
    cassa.waitForFinished(10000);
    menu.terminate();
    menu.waitForFinished(10000);
    const std::string uscita = cassa.readAllStandardError().toStdString();
    const std::string caselle = cassa.readAllStandardOutput().toStdString();
    ASSERT_TRUE(finita) << uscita;
    ASSERT_EQ(cassa.exitCode(), 0) << uscita << "\n" << caselle;
    EXPECT_NE(uscita.find("fatto"), std::string::npos) << uscita;
    // Its lines were not kept: reported for hand repair (the confirmation speaks of no kept lines),
    // and the shop (the helper answers every box with its first button) says it has put it right,
    // so the receipt goes on.
    const QString interrotto = GiornaleEmissione::Nome(Interrotto());
    QStringList attese{GiornaleEmissione::MsgDaSistemare(interrotto, 0, 0,
                                                         QStringLiteral("Righe dello vendulino non conservate: sono "
                                                                        "nella sua copia del registratore o sullo "
                                                                        "scontrino")),
                       GiornaleEmissione::DomandaSistemato(interrotto), GiornaleEmissione::ConfermaEliminazione(false)};
    for (QString &a : attese)
        a.replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
    EXPECT_EQ(QString::fromStdString(caselle).trimmed(), attese.join(u'\n'));

    // The register file: one record per line and the closing ones.
    QStringList file;
    for (QDirIterator it(registratore, {QStringLiteral("*.sco")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        file << it.next();
    ASSERT_EQ(file.size(), 1) << file.join(QLatin1Char(' ')).toStdString();
    QFile f(file.first());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> record = f.readAll().split('\n');
    EXPECT_GE(record.size(), 5);

    GestDb db;
    const QString k = negozio.ApriDitta(db);
    EXPECT_GE(Conta(db, k, QStringLiteral("VenduliniRep")), 1);
    EXPECT_EQ(Conta(db, k, QStringLiteral("VenduliniTot")), 1);
    EXPECT_EQ(Conta(db, k, QStringLiteral("MovMagTes")), 1);
    EXPECT_EQ(Conta(db, k, QStringLiteral("MovMagDett")), 4);
    EXPECT_EQ(Conta(db, k, QStringLiteral("MovMagDettApp")), 0);
    EXPECT_EQ(Conta(db, k, QStringLiteral("LockGest")), 0);
    EXPECT_EQ(Conta(db, k, QStringLiteral("VenduliniGiornale")), 0);
    EXPECT_EQ(Conta(db, k, QStringLiteral("VenduliniDett")), 0);
    // Totals and stock agree with the lines as the program priced them: quantities 2, 1, 3 and
    // the garment scanned with its size and colour, 2.
    double totale = 0;
    int righe = 0;
    QString capo;
    for (const QString &l : QString::fromStdString(uscita).split(u'\n')) {
        if (l.startsWith(QStringLiteral("capo ")))
            capo = l.split(u' ').value(1);
        if (!l.startsWith(QStringLiteral("riga ")))
            continue;
        QStringList p = l.split(u' ');
        ASSERT_EQ(p.size(), 3) << l.toStdString();
        const double t = Numero(p[2]);
        EXPECT_GT(t, 0) << "a line the price lists did not price: " << l.toStdString();
        totale += t;
        ++righe;
    }
    EXPECT_EQ(righe, 4);
    ASSERT_FALSE(capo.isEmpty()) << uscita;
    QSqlQuery somme = db.Interroga(k, QStringLiteral("SELECT SUM(Valore), SUM(Qta) FROM VenduliniRep"));
    ASSERT_TRUE(somme.next());
    EXPECT_NEAR(somme.value(0).toDouble(), totale, 0.001);
    EXPECT_DOUBLE_EQ(somme.value(1).toDouble(), 8);
    QSqlQuery posti = db.Interroga(k, QStringLiteral("SELECT SUM(QtaAggMag) FROM MovMagDett"));
    ASSERT_TRUE(posti.next());
    EXPECT_DOUBLE_EQ(posti.value(0).toDouble(), 8);

    // The register sold the four articles at the receipt's total; the garment under its name.
    QSqlQuery nome = db.Interroga(k, QStringLiteral("SELECT Descrizione FROM Articoli WHERE Articolo = ") +
                                         FunzGen::LetteraleSql(capo, FunzGen::TvTesto));
    ASSERT_TRUE(nome.next());
    double venduto = 0;
    int articoli = 0, capi = 0;
    for (const QByteArray &r : record) {
        const QStringList c = QString::fromUtf8(r).split(u'\t');
        if (c.value(0) != QLatin1String("00"))
            continue;
        ASSERT_GE(c.size(), 4) << r.toStdString();
        venduto += Numero(c[2]) * Numero(c[3]);
        ++articoli;
        if (c[1] == nome.value(0).toString() && Numero(c[2]) == 2)
            ++capi;
    }
    EXPECT_EQ(articoli, 4);
    EXPECT_EQ(capi, 1);
    EXPECT_NEAR(venduto, totale, 0.001);

    // The closing record: card, the total before the discount, then the discount, the advance
    // and the amount tendered, none of them empty: as the footer showed them, without grouping
    // (the demo's amounts carry a decimal comma).
    QStringList piede;
    for (const QString &l : QString::fromStdString(uscita).split(u'\n'))
        if (l.startsWith(QStringLiteral("piede ")))
            piede = l.split(u' ');
    ASSERT_EQ(piede.size(), 6) << uscita;
    EXPECT_EQ(piede.mid(2, 3), (QStringList{QStringLiteral("1,00"), QStringLiteral("5,00"), QStringLiteral("5,00")}));
    const auto senzaGruppi = [](QString t) { return t.remove(u'.'); };
    QStringList chiusura;
    for (const QByteArray &r : record)
        if (r.startsWith("80\t"))
            chiusura = QString::fromLatin1(r).trimmed().split(u'\t');
    EXPECT_EQ(chiusura, (QStringList{QStringLiteral("80"), QStringLiteral("R"), senzaGruppi(piede[1]),
                                     QStringLiteral("1,00"), QStringLiteral("5,00"), QStringLiteral("5,00")}));
    EXPECT_NEAR(Numero(piede[1]), totale, 0.001);
    // The day's totals by register: the discount, the advance as cash, the rest on the card.
    QSqlQuery pagato = db.Interroga(k, QStringLiteral("SELECT ValAbb, ValPagCassaCont, ValPagCassaCarta, NumPagCassaCarta "
                                                      "FROM VenduliniTot"));
    ASSERT_TRUE(pagato.next());
    EXPECT_DOUBLE_EQ(pagato.value(0).toDouble(), 1);
    EXPECT_DOUBLE_EQ(pagato.value(1).toDouble(), 5);
    EXPECT_NEAR(pagato.value(2).toDouble(), Numero(piede[5]) - 5, 0.001);
    EXPECT_EQ(pagato.value(3).toInt(), 1);

    // The movement's garment line carries its size and colour, nothing else has levels.
    EXPECT_EQ(Conta(db, k, QStringLiteral("MovMagLivApp")), 0);
    EXPECT_EQ(Conta(db, k, QStringLiteral("VenduliniLiv")), 0);
    QSqlQuery liv = db.Interroga(k, QStringLiteral("SELECT d.Articolo, l.Livello1, l.Livello2, l.QtaAggMag, d.QtaAggMag "
                                                   "FROM MovMagLiv l INNER JOIN MovMagDett d ON d.Anno = l.Anno AND "
                                                   "d.NumReg = l.NumReg AND d.RigLiv = l.RigLiv"));
    ASSERT_TRUE(liv.next()) << "no level row for the garment";
    EXPECT_EQ(liv.value(0).toString(), capo);
    EXPECT_EQ(liv.value(1).toString(), QStringLiteral("XL"));
    EXPECT_EQ(liv.value(2).toString(), QStringLiteral("BLU"));
    EXPECT_DOUBLE_EQ(liv.value(3).toDouble(), 2);
    EXPECT_DOUBLE_EQ(liv.value(4).toDouble(), 2);
    EXPECT_FALSE(liv.next());
    EXPECT_EQ(Conta(db, k, QStringLiteral("MovMagLiv")), 1);

    // Each progressive went out by what its line posted: the plain articles on their rows
    // without levels, the garment on its size and colour only.
    QMap<QString, double> attesi;
    const QString nessuno = QStringLiteral("~ç~");
    QSqlQuery dett = db.Interroga(k, QStringLiteral("SELECT Articolo, QtaAggMag FROM MovMagDett"));
    while (dett.next()) {
        const QString a = dett.value(0).toString();
        const QString chiave = a == capo ? a + QStringLiteral("|XL|BLU") : a + u'|' + nessuno + u'|' + nessuno;
        attesi[chiave] += dett.value(1).toDouble();
    }
    EXPECT_EQ(attesi.size(), 4);
    const QMap<QString, double> dopo = Scarichi(db, k);
    ASSERT_EQ(dopo.keys(), prima.keys());
    for (auto it = dopo.cbegin(); it != dopo.cend(); ++it)
        EXPECT_DOUBLE_EQ(it.value() - prima.value(it.key()), attesi.value(it.key())) << it.key().toStdString();
}

// By keys in the program as a till runs it: the cash handed over typed where the footer opens,
// in "Importo abbuono", Tab, F10: refused, its reason on the footer's own line and in the box,
// the footer open and nothing written; the allowance mended, F10 issues the receipt once.
using AbbuonoCompleto = testing::TestWithParam<TestSupport::Backend>;

TEST_P(AbbuonoCompleto, TheCashHandedOverTypedAsAnAllowanceIsRefusedUntilMended)
{
    NegozioDemo negozio(GetParam(), QStringLiteral(VENDULINI_DBTOOL));
    if (negozio.SenzaServer())
        GTEST_SKIP() << "no PostgreSQL test server";
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    const QString dati = negozio.Cartella();
    const QString registratore = QDir(dati).filePath(QStringLiteral("registratore"));
    QDir().mkpath(QDir(registratore).filePath(QStringLiteral("reg1")));
    const QString socket = QDir(dati).filePath(QStringLiteral("menu.sock"));
    QProcess menu;
    menu.setProcessChannelMode(QProcess::SeparateChannels);
    menu.start(QStringLiteral(VENDULINI_MENU),
               {QStringLiteral("--dati"), dati, QStringLiteral("--socket"), socket, QStringLiteral("--senza-lancio")});
    ASSERT_TRUE(menu.waitForStarted(30000));
    ASSERT_TRUE(menu.waitForReadyRead(30000)) << menu.readAllStandardError().toStdString();
    QProcess cassa;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VENDULINI_MENU_SOCKET"), socket);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    cassa.setProcessEnvironment(env);
    cassa.setProcessChannelMode(QProcess::SeparateChannels);
    cassa.start(QStringLiteral(VENDULINI_EMISSIONE),
                {QStringLiteral("abbuono"), QStringLiteral("/M"), QStringLiteral("MENU"), QStringLiteral("/P"),
                 QStringLiteral("VEN NUOVO 2"), QStringLiteral("/F"), QStringLiteral("frmVendulTest")});
    cassa.waitForFinished(180000);
    const bool finita = cassa.state() == QProcess::NotRunning;
    if (!finita)
        cassa.kill();
    cassa.waitForFinished(10000);
    menu.terminate();
    menu.waitForFinished(10000);
    const QString uscita = QString::fromUtf8(cassa.readAllStandardError());
    const QString caselle = QString::fromUtf8(cassa.readAllStandardOutput()).trimmed();
    ASSERT_TRUE(finita) << uscita.toStdString();
    ASSERT_EQ(cassa.exitCode(), 0) << uscita.toStdString() << "\n" << caselle.toStdString();

    // The footer's total, as the helper reports it with the issued receipt.
    QStringList piede;
    for (const QString &l : uscita.split(u'\n'))
        if (l.startsWith(QStringLiteral("piede ")))
            piede = l.split(u' ');
    ASSERT_EQ(piede.size(), 6) << uscita.toStdString();
    const QString motivo =
        QStringLiteral("Il campo Importo abbuono ammette al massimo il totale del vendulino (%1)").arg(piede[1]);
    EXPECT_TRUE(uscita.contains(QStringLiteral("motivo ") + motivo + u'\n')) << uscita.toStdString();
    EXPECT_TRUE(uscita.contains(QStringLiteral("rifiutato\n"))) << uscita.toStdString();
    EXPECT_NE(uscita.indexOf(QStringLiteral("fatto")), -1) << uscita.toStdString();
    EXPECT_EQ(caselle, QStringLiteral("Ci sono dei dati non validi / ") + motivo);

    // Issued once, with the allowance mended to 1,00.
    QStringList file;
    for (QDirIterator it(registratore, {QStringLiteral("*.sco")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        file << it.next();
    ASSERT_EQ(file.size(), 1) << file.join(QLatin1Char(' ')).toStdString();
    GestDb db;
    const QString k = negozio.ApriDitta(db);
    EXPECT_EQ(Conta(db, k, QStringLiteral("MovMagTes")), 1);
    QSqlQuery tot = db.Interroga(k, QStringLiteral("SELECT Numero, ValAbb FROM VenduliniTot"));
    ASSERT_TRUE(tot.next());
    EXPECT_EQ(tot.value(0).toInt(), 1);
    EXPECT_DOUBLE_EQ(tot.value(1).toDouble(), 1);
    EXPECT_FALSE(tot.next());
}

INSTANTIATE_TEST_SUITE_P(Backend, AbbuonoCompleto, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

INSTANTIATE_TEST_SUITE_P(Backend, EmissioneCompleta, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);
// The same receipt on the ODBC roads, with the same figures.
INSTANTIATE_TEST_SUITE_P(Odbc, EmissioneCompleta, testing::ValuesIn(TestSupport::odbcBackends()),
                         TestSupport::backendName);

} // namespace
