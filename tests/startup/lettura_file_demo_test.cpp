// A reader file of the demo shop read by keys in the running program (Alt+B in the lines
// window): the questions that come up while it runs hold it until they are answered, and a
// reading cancelled by closing the window leaves the file's first records once, in order, and
// reads nothing more. The test looks at the company database at the script's cues.
#include "platform/dati/GestDb.h"
#include "support/NegozioDemo.h"

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Articles without sizes, fees or promotions, by barcode; the quantity tells the record apart
// (1,01 … 1,97 in turn with the five articles: the same pair comes back only after 485 records).
const char *const Codici[] = {"8001234000028", "8001234000035", "8001234000042", "8001234000059", "8001234000066"};
const char *const Articoli[] = {"ACC0002", "ACC0003", "ACC0004", "ACC0005", "ACC0006"};

QString Quantita(int record) { return QStringLiteral("1,%1").arg(1 + (record - 1) % 97, 2, 10, QLatin1Char('0')); }

// What record n (from 1) becomes: article|quantity.
QString Riga(int record)
{
    return QString::fromLatin1(Articoli[(record - 1) % 5]) + u'|' +
           QString::number(1 + ((record - 1) % 97 + 1) / 100.0);
}

class LetturaFileDemo : public testing::TestWithParam<TestSupport::Backend> {
protected:
    // The demo's reader file (its layout: barcode;quantity) with records records.
    bool FileLettore(NegozioDemo &negozio, int records)
    {
        QFile f(negozio.Percorso(QStringLiteral("carica/lettore.txt")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        QByteArray testo;
        for (int i = 1; i <= records; ++i)
            testo += QByteArray(Codici[(i - 1) % 5]) + ';' + Quantita(i).toLatin1() + "\r\n";
        return f.write(testo) == testo.size();
    }

    // The lines of the receipt being entered, in their order: article|quantity.
    static QStringList Righe(NegozioDemo &negozio)
    {
        GestDb db;
        const QString k = negozio.ApriDitta(db);
        QSqlQuery q = db.Interroga(k, QStringLiteral("SELECT Articolo, Qta FROM VenduliniDett ORDER BY RigDet"));
        QStringList r;
        while (q.next())
            r << q.value(0).toString() + u'|' + QString::number(q.value(1).toDouble());
        return r;
    }

    // Waits (bounded) until the receipt has at least righe lines.
    static bool AlmenoRighe(NegozioDemo &negozio, QProcess &menu, int righe)
    {
        return negozio.AttendiDati(menu, [&] { return Righe(negozio).size() >= righe; });
    }

    static QStringList Attese(int da, int a)
    {
        QStringList r;
        for (int i = da; i <= a; ++i)
            r << Riga(i);
        return r;
    }

    // The program ended by the menu's close from the footer ("Conferma", then "Sì" to leaving
    // the receipt unissued), as the script's last keys answer it.
    static void Chiudi(NegozioDemo &negozio, QProcess &menu)
    {
        const std::optional<QString> risposta = negozio.Invia(QStringLiteral(VENDULINI_MENU), QStringLiteral("fine"));
        ASSERT_TRUE(risposta.has_value());
        EXPECT_EQ(*risposta, QString());
        ASSERT_TRUE(negozio.AttendiFine(menu, 120000)) << negozio.Esito().join(u'\n').toStdString();
        EXPECT_EQ(menu.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(menu.exitCode(), 0) << menu.readAllStandardError().toStdString();
    }
};

const QString AllaLettura = QStringLiteral("attendi frmVendulTest\n"
                                           "campo txt 10\n"
                                           "tasto F10\n"
                                           "attendi frmVendulDett\n"
                                           "campo txt 20\n"
                                           "tasto Alt+B\n"
                                           "# a busy machine reads slowly: the script waits longer\n"
                                           "# than the test does for the lines (AlmenoRighe)\n"
                                           "limite 300\n");

const QString ChiusuraDalPiede = QStringLiteral("# the test now sends the menu's close\n"
                                                "attendi frmMsgCom\n"
                                                "# Conferma\n"
                                                "tasto Invio\n"
                                                "attendi frmMsgCom\n"
                                                "premi Si\n");

// 3,000 records, the window closed with Alt+H at about 400 lines and "Sì" to "Confermi
// annullamento": the receipt holds the file's first records once, in order, and keeps them
// while the end report and then the footer are up.
TEST_P(LetturaFileDemo, AnnullataTieneIPrimiRecordUnaVolta)
{
    NegozioDemo negozio(GetParam(), QStringLiteral(VENDULINI_DBTOOL));
    if (negozio.SenzaServer())
        GTEST_SKIP() << "no PostgreSQL test server";
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    ASSERT_TRUE(FileLettore(negozio, 3000));
    const QString tasti = AllaLettura + QStringLiteral("segnale letture\n"
                                                       "tasto Alt+H\n"
                                                       "attendi frmMsgCom\n"
                                                       "messaggio frmMsgCom\n"
                                                       "segnale domanda\n"
                                                       "premi Sì\n"
                                                       "attendi frmMsgCom\n"
                                                       "segnale resoconto\n"
                                                       "premi Ok\n"
                                                       "attendi frmVendulPiede\n"
                                                       "segnale piede\n"
                                                       "fuoco\n"
                                                       "segnale ancora\n") +
                          ChiusuraDalPiede;
    QProcess menu;
    ASSERT_TRUE(negozio.AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA), tasti));
    ASSERT_TRUE(negozio.Rispondi(menu, QStringLiteral("letture"), [&] { return AlmenoRighe(negozio, menu, 400); }))
        << negozio.Esito().join(u'\n').toStdString();
    int allaDomanda = -1;
    ASSERT_TRUE(negozio.Rispondi(menu, QStringLiteral("domanda"), [&] {
        allaDomanda = int(Righe(negozio).size());
        return true;
    })) << negozio.Esito().join(u'\n').toStdString();
    QStringList alResoconto, alPiede, ancora;
    ASSERT_TRUE(negozio.Rispondi(menu, QStringLiteral("resoconto"), [&] {
        alResoconto = Righe(negozio);
        return true;
    })) << negozio.Esito().join(u'\n').toStdString();
    ASSERT_TRUE(negozio.Rispondi(menu, QStringLiteral("piede"), [&] {
        alPiede = Righe(negozio);
        return true;
    })) << negozio.Esito().join(u'\n').toStdString();
    ASSERT_TRUE(negozio.Rispondi(menu, QStringLiteral("ancora"), [&] {
        ancora = Righe(negozio);
        return true;
    })) << negozio.Esito().join(u'\n').toStdString();
    Chiudi(negozio, menu);

    const QStringList esito = negozio.Esito();
    EXPECT_TRUE(esito.contains(QStringLiteral("messaggio=Caricamento da file in corso | Confermi annullamento")))
        << esito.join(u'\n').toStdString();
    EXPECT_TRUE(esito.contains(QStringLiteral("finestra frmVendulPiede, fuoco txt(20)")))
        << esito.join(u'\n').toStdString();
    EXPECT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    ASSERT_GE(allaDomanda, 400);
    EXPECT_LT(allaDomanda, 3000);
    EXPECT_EQ(alResoconto, Attese(1, allaDomanda));
    EXPECT_EQ(alPiede, alResoconto);
    EXPECT_EQ(ancora, alResoconto);
}

// 1,000 records: twice the window's close (Alt+H) while the reading runs; while "Confermi
// annullamento" is up the lines do not grow, and answered No, the reading goes on to the file's
// end, each record once and in order.
TEST_P(LetturaFileDemo, LeDomandeFermanoLaLettura)
{
    NegozioDemo negozio(GetParam(), QStringLiteral(VENDULINI_DBTOOL));
    if (negozio.SenzaServer())
        GTEST_SKIP() << "no PostgreSQL test server";
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    ASSERT_TRUE(FileLettore(negozio, 1000));
    const QString tasti = AllaLettura + QStringLiteral("segnale letture\n"
                                                       "tasto Alt+H\n"
                                                       "attendi frmMsgCom\n"
                                                       "messaggio frmMsgCom\n"
                                                       "segnale chiudi1\n"
                                                       "fuoco\n"
                                                       "segnale chiudi2\n"
                                                       "premi No\n"
                                                       "segnale ancora\n"
                                                       "tasto Alt+H\n"
                                                       "attendi frmMsgCom\n"
                                                       "messaggio frmMsgCom\n"
                                                       "segnale chiudi3\n"
                                                       "fuoco\n"
                                                       "segnale chiudi4\n"
                                                       "premi No\n"
                                                       "segnale tutte\n"
                                                       "# F10 on the empty line goes on to the footer\n"
                                                       "tasto F10\n"
                                                       "attendi frmVendulPiede\n"
                                                       "campo txt 20\n"
                                                       "segnale piede\n") +
                          ChiusuraDalPiede;
    QProcess menu;
    ASSERT_TRUE(negozio.AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA), tasti));
    int righe[4] = {-1, -1, -1, -1};
    const char *segnali[4] = {"chiudi1", "chiudi2", "chiudi3", "chiudi4"};
    ASSERT_TRUE(negozio.Rispondi(menu, QStringLiteral("letture"), [&] { return AlmenoRighe(negozio, menu, 150); }))
        << negozio.Esito().join(u'\n').toStdString();
    for (int i = 0; i < 4; ++i) {
        if (i == 2) {
            // Answered, the reading goes on.
            ASSERT_TRUE(negozio.Rispondi(menu, QStringLiteral("ancora"),
                                         [&] { return AlmenoRighe(negozio, menu, righe[1] + 50); }))
                << negozio.Esito().join(u'\n').toStdString();
        }
        ASSERT_TRUE(negozio.Rispondi(menu, QString::fromLatin1(segnali[i]), [&] {
            righe[i] = int(Righe(negozio).size());
            return true;
        })) << negozio.Esito().join(u'\n').toStdString();
    }
    QStringList tutte;
    ASSERT_TRUE(negozio.Rispondi(menu, QStringLiteral("tutte"), [&] {
        const bool ok = AlmenoRighe(negozio, menu, 1000);
        tutte = Righe(negozio);
        return ok;
    })) << negozio.Esito().join(u'\n').toStdString();
    // The close only once the script's keys are all played: sent earlier, its question would come
    // up in front of the keys still to run.
    ASSERT_TRUE(negozio.Rispondi(menu, QStringLiteral("piede"), [] { return true; }))
        << negozio.Esito().join(u'\n').toStdString();
    Chiudi(negozio, menu);

    const QStringList esito = negozio.Esito();
    EXPECT_EQ(esito.count(QStringLiteral("messaggio=Caricamento da file in corso | Confermi annullamento")), 2)
        << esito.join(u'\n').toStdString();
    EXPECT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    EXPECT_GE(righe[0], 150);
    EXPECT_EQ(righe[1], righe[0]);
    EXPECT_GE(righe[2], righe[1] + 50);
    EXPECT_EQ(righe[3], righe[2]);
    EXPECT_EQ(tutte, Attese(1, 1000));
}

INSTANTIATE_TEST_SUITE_P(Backend, LetturaFileDemo, testing::Values(TestSupport::Backend::SQLite),
                         TestSupport::backendName);

} // namespace
