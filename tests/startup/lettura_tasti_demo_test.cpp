// A reader file of the demo shop read in the running program while the cashier presses keys
// (Alt+A, Up, Down): every record becomes its line once, in the file's order, an electrical
// article followed by its fee line; the keys act on the window as the reading leaves it between
// records. A receipt that fills up during a reading, at an article or at its fee line, says so
// once and names every record it did not take. The test looks at the company database at the
// script's cues; the last record of each file cannot be read, so that the reading ends with its
// report, in sight of the script.
#include "platform/dati/GestDb.h"
#include "support/NegozioDemo.h"

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

struct Articolo {
    const char *codice;
    const char *barCode;
};

// Plain articles, and electrical ones whose fee article is RAEE0001.
constexpr Articolo Semplici[] = {{"ACC0002", "8001234000028"}, {"ACC0003", "8001234000035"},
                                 {"ACC0004", "8001234000042"}, {"ACC0005", "8001234000059"},
                                 {"ACC0006", "8001234000066"}};
constexpr Articolo Elettrici[] = {{"ELE0001", "8001234001179"}, {"ELE0003", "8001234001193"},
                                  {"ELE0005", "8001234001216"}, {"ELE0007", "8001234001230"},
                                  {"ELE0008", "8001234001247"}};
const QString Raee = QStringLiteral("RAEE0001");

// A record of the reader file: the article and its quantity, which tells the record apart.
struct Record {
    Articolo articolo;
    double qta;
    bool raee;
};

// Record n (from 1) of a file of plain articles, or of electrical ones every ogni records: the
// quantity is 1 plus n in hundredths, up to 1,99.
Record RecordN(int n, int ogniElettrico)
{
    const double qta = 1 + (1 + (n - 1) % 99) / 100.0;
    if (ogniElettrico > 0 && n % ogniElettrico == 0)
        return {Elettrici[(n / ogniElettrico) % 5], qta, true};
    return {Semplici[n % 5], qta, false};
}

// Where the lines stored first part from those expected, to read a failure by.
std::string Differenza(const QStringList &righe, const QStringList &attese)
{
    qsizetype i = 0;
    while (i < righe.size() && i < attese.size() && righe[i] == attese[i])
        ++i;
    return QStringLiteral("%1 lines, %2 expected; from line %3: %4\nexpected: %5")
        .arg(righe.size())
        .arg(attese.size())
        .arg(i + 1)
        .arg(righe.mid(i, 8).join(QStringLiteral(", ")), attese.mid(i, 8).join(QStringLiteral(", ")))
        .toStdString();
}

// The last record: a quantity no number reads, named at the end.
const QByteArray Illeggibile = "8001234000028;abc";

class LetturaTastiDemo : public testing::TestWithParam<TestSupport::Backend> {
protected:
    void SetUp() override
    {
        negozio = std::make_unique<NegozioDemo>(GetParam(), QStringLiteral(VENDULINI_DBTOOL));
        if (negozio->SenzaServer())
            GTEST_SKIP() << "no PostgreSQL test server";
        ASSERT_TRUE(negozio->Errore().isEmpty()) << negozio->Errore().toStdString();
    }

    // The demo's reader file (its layout: barcode;quantity): the records, then the unreadable
    // one unless told otherwise.
    bool FileLettore(const std::vector<Record> &records, bool illeggibile = true)
    {
        QFile f(negozio->Percorso(QStringLiteral("carica/lettore.txt")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        QByteArray testo;
        for (const Record &r : records)
            testo += QByteArray(r.articolo.barCode) + ';' + QByteArray::number(r.qta, 'f', 2).replace('.', ',') + "\r\n";
        if (illeggibile)
            testo += Illeggibile + "\r\n";
        return f.write(testo) == testo.size();
    }

    // The lines the records become, in their order: article|quantity; an article line that
    // points at the line right after it as its fee line ends with "|+RAEE".
    static QStringList Attese(const std::vector<Record> &records)
    {
        QStringList r;
        for (const Record &x : records) {
            const QString qta = QString::number(x.qta);
            r << QString::fromLatin1(x.articolo.codice) + u'|' + qta + (x.raee ? QStringLiteral("|+RAEE") : QString());
            if (x.raee)
                r << Raee + u'|' + qta;
        }
        return r;
    }

    // The lines of the receipt being entered, in their order, as Attese writes them; an article
    // line whose link points anywhere else ends with "|RAEE?".
    QStringList Righe() const
    {
        GestDb db;
        const QString k = negozio->ApriDitta(db);
        QSqlQuery q = db.Interroga(k, QStringLiteral("SELECT Articolo, Qta, RigLiv, RigLivRAEE FROM VenduliniDett "
                                                     "WHERE RigLiv < 1000000 ORDER BY RigDet"));
        struct Riga {
            QString articolo, qta;
            qlonglong rigLiv, raee;
        };
        std::vector<Riga> righe;
        while (q.next())
            righe.push_back({q.value(0).toString(), QString::number(q.value(1).toDouble()), q.value(2).toLongLong(),
                             q.value(3).toLongLong()});
        QStringList r;
        for (size_t i = 0; i < righe.size(); ++i) {
            QString t = righe[i].articolo + u'|' + righe[i].qta;
            if (righe[i].raee > 0)
                t += i + 1 < righe.size() && righe[i + 1].rigLiv == righe[i].raee ? QStringLiteral("|+RAEE")
                                                                                    : QStringLiteral("|RAEE?");
            r << t;
        }
        return r;
    }

    qlonglong Conta(const QString &dove = QString()) const
    {
        GestDb db;
        const QString k = negozio->ApriDitta(db);
        QSqlQuery q = db.Interroga(k, QStringLiteral("SELECT COUNT(*) FROM VenduliniDett") + dove);
        return q.next() ? q.value(0).toLongLong() : -1;
    }

    // Waits (bounded) until the receipt has at least righe lines.
    bool AlmenoRighe(QProcess &menu, int righe) const
    {
        return negozio->AttendiDati(menu, [&] { return Conta() >= righe; });
    }

    // The script's cues in turn, each answered once the receipt has at least that many lines.
    void Segnali(QProcess &menu, const std::vector<std::pair<QString, int>> &cue) const
    {
        for (const auto &[segnale, righe] : cue)
            ASSERT_TRUE(negozio->Rispondi(menu, segnale, [&, r = righe] { return AlmenoRighe(menu, r); }))
                << segnale.toStdString() << "\n" << negozio->Esito().join(u'\n').toStdString();
    }

    // The lines at the footer's cue; then the menu's close, whose questions the script answers,
    // and the program's end.
    void AlPiedeEFine(QProcess &menu)
    {
        ASSERT_TRUE(negozio->Rispondi(menu, QStringLiteral("piede"), [&] {
            alPiede = Righe();
            return true;
        })) << negozio->Esito().join(u'\n').toStdString();
        Fine(menu);
    }

    void Fine(QProcess &menu) const
    {
        const std::optional<QString> risposta = negozio->Invia(QStringLiteral(VENDULINI_MENU), QStringLiteral("fine"));
        ASSERT_TRUE(risposta.has_value());
        EXPECT_EQ(*risposta, QString());
        ASSERT_TRUE(negozio->AttendiFine(menu, 120000)) << negozio->Esito().join(u'\n').toStdString();
        EXPECT_EQ(menu.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(menu.exitCode(), 0) << menu.readAllStandardError().toStdString();
        EXPECT_EQ(negozio->Esito().value(negozio->Esito().size() - 1), QStringLiteral("fatto"))
            << negozio->Esito().join(u'\n').toStdString();
    }

    // The boxes the script wrote ("messaggio=…", their lines joined by " | ").
    QStringList Messaggi() const
    {
        QStringList m;
        for (const QString &r : negozio->Esito())
            if (r.startsWith(QStringLiteral("messaggio=")))
                m << r.mid(10);
        return m;
    }

    void LeggiConTasti(const std::vector<Record> &records, const std::vector<QStringList> &passi);

    std::unique_ptr<NegozioDemo> negozio;
    QStringList alPiede;
};

const QString AllaLettura = QStringLiteral("attendi frmVendulTest\n"
                                           "campo txt 10\n"
                                           "tasto F10\n"
                                           "attendi frmVendulDett\n"
                                           "campo txt 20\n"
                                           "tasto Alt+B\n");

// The end report, then on to the footer from the empty line the reading leaves, and the answers
// to the menu's close that the test sends from there.
const QString FineLettura = QStringLiteral("attendi frmMsgCom\n"
                                           "messaggio frmMsgCom\n"
                                           "premi Ok\n"
                                           "campo txt 20\n"
                                           "tasto F10\n"
                                           "attendi frmVendulPiede\n"
                                           "campo txt 20\n"
                                           "segnale piede\n"
                                           "attendi frmMsgCom\n"
                                           "# Conferma\n"
                                           "tasto Invio\n"
                                           "attendi frmMsgCom\n"
                                           "premi Si\n");

// The report of a reading whose only record left out is the unreadable last one.
QString SoloIllegibile(int righeFile)
{
    return QStringLiteral("Righe del file (carica/lettore.txt) non caricate: | riga %1: non leggibile (quantità non "
                          "numerica): ")
               .arg(righeFile) +
           QString::fromLatin1(Illeggibile);
}

// The records read in the running program, the keys of each step pressed (as the script names
// them) once the receipt has 60, 150, 250, 350 and 450 lines in turn; then the end report and
// the footer: every record is there once, in the file's order, each electrical article followed
// by its fee line, and only the unreadable last record is named.
void LetturaTastiDemo::LeggiConTasti(const std::vector<Record> &records, const std::vector<QStringList> &passi)
{
    ASSERT_TRUE(FileLettore(records));
    const int righe[] = {60, 150, 250, 350, 450};
    ASSERT_LE(passi.size(), std::size(righe));
    QString tasti = AllaLettura;
    std::vector<std::pair<QString, int>> cue;
    for (size_t i = 0; i < passi.size(); ++i) {
        cue.emplace_back(QStringLiteral("passo%1").arg(i), righe[i]);
        tasti += QStringLiteral("segnale %1\n").arg(cue.back().first);
        for (const QString &t : passi[i])
            tasti += QStringLiteral("tasto ") + t + u'\n';
    }
    tasti += FineLettura;
    QProcess menu;
    ASSERT_TRUE(negozio->AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA), tasti));
    Segnali(menu, cue);
    AlPiedeEFine(menu);
    EXPECT_TRUE(alPiede == Attese(records)) << Differenza(alPiede, Attese(records));
    EXPECT_EQ(Messaggi(), QStringList{SoloIllegibile(int(records.size()) + 1)});
}

// 600 plain records; Alt+A, Up and Down pressed now and then while they are read.
TEST_P(LetturaTastiDemo, ITastiNonSpostanoLeRighe)
{
    std::vector<Record> records;
    for (int n = 1; n <= 600; ++n)
        records.push_back(RecordN(n, 0));
    LeggiConTasti(records, {{QStringLiteral("Alt+A")},
                            {QStringLiteral("Alt+A"), QStringLiteral("Alt+A"), QStringLiteral("Alt+A")},
                            {QStringLiteral("Su")},
                            {QStringLiteral("Giu"), QStringLiteral("Su"), QStringLiteral("Su")},
                            {QStringLiteral("Alt+A"), QStringLiteral("Giu")}});
}

// 300 records of electrical articles; Alt+A five times, and Up and Down, while they are read:
// no article loses its fee line or its place, none is lost.
TEST_P(LetturaTastiDemo, UnTastoNonSeparaLaRigaDalSuoRAEE)
{
    std::vector<Record> records;
    for (int n = 1; n <= 300; ++n)
        records.push_back(RecordN(n, 1));
    LeggiConTasti(records, {{QStringLiteral("Alt+A")},
                            {QStringLiteral("Alt+A"), QStringLiteral("Su")},
                            {QStringLiteral("Alt+A")},
                            {QStringLiteral("Alt+A"), QStringLiteral("Giu")},
                            {QStringLiteral("Alt+A")}});
}

// A receipt of 9,990 lines (put there while the lines window is open) reads a file of plain
// articles with an electrical one where the receipt fills up: when its fee line would be line
// 10,000 the article is not entered either; when both fit, the plain record after them is the
// first refused. Either way one box says so and names every record from the first refused on;
// the lines before it are there, in the file's order.
TEST_P(LetturaTastiDemo, ScontrinoPienoDiceQualiRecordNonHaPreso)
{
    struct Caso {
        const char *nome;
        int elettrico;  // the record, from 1, of the electrical article
        int rifiutato;  // the first record refused
    };
    const Caso casi[] = {{"the fee line would be line 10,000", 9, 9}, {"the fee line is line 9,999", 8, 9}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        negozio = std::make_unique<NegozioDemo>(GetParam(), QStringLiteral(VENDULINI_DBTOOL));
        ASSERT_TRUE(negozio->Errore().isEmpty()) << negozio->Errore().toStdString();
        std::vector<Record> records;
        for (int n = 1; n <= 20; ++n) {
            Record r = RecordN(n, 0);
            if (n == c.elettrico)
                r = {Elettrici[1], r.qta, true};
            records.push_back(r);
        }
        ASSERT_TRUE(FileLettore(records, false));
        const QString tasti = QStringLiteral("attendi frmVendulTest\n"
                                             "campo txt 10\n"
                                             "tasto F10\n"
                                             "attendi frmVendulDett\n"
                                             "campo txt 20\n"
                                             "segnale riempi\n"
                                             "tasto Alt+B\n"
                                             "attendi frmMsgCom\n"
                                             "messaggio frmMsgCom\n"
                                             "premi Ok\n"
                                             "segnale letto\n"
                                             "attendi frmMsgCom\n"
                                             "# Conferma\n"
                                             "tasto Invio\n"
                                             "attendi MsgEsci\n"
                                             "premi OK\n");
        QProcess menu;
        ASSERT_TRUE(
            negozio->AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA), tasti));
        ASSERT_TRUE(negozio->Rispondi(menu, QStringLiteral("riempi"), [&] {
            GestDb db;
            const QString k = negozio->ApriDitta(db);
            try {
                return db.EseguiSql(k, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                                      "WHERE i < 9990) INSERT INTO VenduliniDett (Utente, RigLiv, "
                                                      "RigDet, Articolo, Qta, ValUnitario, ValTotale) SELECT 'cassa1', "
                                                      "1000000 + i, i, 'ACC0001', 1, 4, 4 FROM n")) == 9990;
            } catch (const std::exception &) {
                return false;
            }
        })) << negozio->Esito().join(u'\n').toStdString();
        QStringList letto;
        qlonglong righe = -1;
        ASSERT_TRUE(negozio->Rispondi(menu, QStringLiteral("letto"), [&] {
            letto = Righe();
            righe = Conta();
            return true;
        })) << negozio->Esito().join(u'\n').toStdString();
        Fine(menu);
        EXPECT_TRUE(letto == Attese({records.begin(), records.begin() + (c.rifiutato - 1)}))
            << Differenza(letto, Attese({records.begin(), records.begin() + (c.rifiutato - 1)}));
        EXPECT_EQ(righe, 9990 + Attese({records.begin(), records.begin() + (c.rifiutato - 1)}).size());
        QStringList atteso{QStringLiteral("Raggiunto il numero massimo di righe (9999)"),
                           QStringLiteral("Righe del file (carica/lettore.txt) non caricate:")};
        for (int n = c.rifiutato; n <= 20; ++n)
            atteso << QStringLiteral("riga %1: non caricata (scontrino pieno): %2;%3")
                          .arg(n)
                          .arg(QString::fromLatin1(records[n - 1].articolo.barCode))
                          .arg(QString::number(records[n - 1].qta, 'f', 2).replace(u'.', u','));
        EXPECT_EQ(Messaggi(), QStringList{atteso.join(QStringLiteral(" | "))});
        negozio.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Backend, LetturaTastiDemo,
                         testing::Values(TestSupport::Backend::SQLite, TestSupport::Backend::PostgreSQL),
                         TestSupport::backendName);

} // namespace
