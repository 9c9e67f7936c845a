// A shop's first days, followed as the README tells them, through the real menu and start-up:
// the second day's first receipt after the evening closing made by hand with the README's
// statements; a till on its SQLite file through the SQLite ODBC driver, set up as the README's
// ODBC section says, which keeps a second program on its user out; a demo database one schema version older brought up to date at the start; settings
// that cannot work refused at the start, naming the key, file or command; and a till on the
// PostgreSQL server's own socket, whose login with a password file open to others says why.
#include "RigheVendita.h"
#include "common/Schema.h"
#include "platform/dati/GestDb.h"
#include "platform/menu/SegretiMenu.h"
#include "support/NegozioDemo.h"
#include "support/OdbcProva.h"
#include "support/ServerPgProprio.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The till's user for a test: a home of its own (for ~/.pgpass) and no PGPASSFILE, both put back
// when the test ends, however it ends.
class CasaPropria {
public:
    CasaPropria()
        : mCasaPrima(qgetenv("HOME")), mFilePrima(qgetenv("PGPASSFILE")),
          mConFile(qEnvironmentVariableIsSet("PGPASSFILE"))
    {
        qputenv("HOME", mCasa.path().toUtf8());
        qunsetenv("PGPASSFILE");
    }
    ~CasaPropria()
    {
        qputenv("HOME", mCasaPrima);
        if (mConFile)
            qputenv("PGPASSFILE", mFilePrima);
    }
    CasaPropria(const CasaPropria &) = delete;
    CasaPropria &operator=(const CasaPropria &) = delete;
    bool Valida() const { return mCasa.isValid(); }
    QString Percorso() const { return mCasa.path(); }

private:
    QTemporaryDir mCasa;
    QByteArray mCasaPrima, mFilePrima;
    bool mConFile;
};

// The README and the guides it links, one text.
QString TestoReadme()
{
    QStringList file{QStringLiteral(VENDULINI_README)};
    const QDir guide(QStringLiteral(VENDULINI_DOCS));
    for (const QString &nome : guide.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name))
        file << guide.filePath(nome);
    QString testo;
    for (const QString &nome : file) {
        QFile f(nome);
        if (f.open(QIODevice::ReadOnly))
            testo += QString::fromUtf8(f.readAll()) + u'\n';
    }
    return testo;
}

// The README's command line that begins with inizio (its indent left out).
QString RigaReadme(const QString &inizio)
{
    for (const QString &riga : TestoReadme().split(u'\n'))
        if (riga.trimmed().startsWith(inizio))
            return riga.trimmed();
    return QString();
}

// The text between the last two double quotes of a command line.
QString UltimoTraVirgolette(const QString &riga)
{
    const qsizetype fine = riga.lastIndexOf(u'"');
    const qsizetype inizio = fine > 0 ? riga.lastIndexOf(u'"', fine - 1) : -1;
    return inizio < 0 ? QString() : riga.mid(inizio + 1, fine - inizio - 1);
}

// Runs a program to its end; its output, or nothing when it failed (the reason in *errore).
std::optional<QString> Esegui(const QString &programma, const QStringList &argomenti, QString *errore)
{
    QProcess p;
    p.start(programma, argomenti);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        *errore = programma + QStringLiteral(" did not end");
        return std::nullopt;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *errore = QString::fromUtf8(p.readAllStandardError());
        return std::nullopt;
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The program started by the menu on the shop with the keys given; the report once the menu
// ended. A script that leaves the program open (aperto) has it ended once its report says "fatto".
QStringList Gira(NegozioDemo &negozio, const QString &tasti, int *codice = nullptr, bool aperto = false)
{
    QProcess menu;
    if (!negozio.AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA), tasti)) {
        ADD_FAILURE() << "the menu did not start";
        return {};
    }
    QElapsedTimer t;
    t.start();
    while (menu.state() != QProcess::NotRunning && !negozio.Esito().contains(QStringLiteral("fatto"))
           && t.elapsed() < 240000) {
        QEventLoop attesa;
        QTimer::singleShot(50, &attesa, &QEventLoop::quit);
        attesa.exec();
    }
    negozio.AttendiFine(menu, aperto ? 1 : 60000);
    if (codice)
        *codice = menu.exitStatus() == QProcess::NormalExit ? menu.exitCode() : -1;
    return negozio.Esito();
}

// Takes the register's command files, as its link does; their records.
QList<QStringList> PrendiFileRegistratore(const NegozioDemo &negozio)
{
    QList<QStringList> file;
    for (QDirIterator it(negozio.Percorso(QStringLiteral("registratore/reg1")), {QStringLiteral("*.sco")}, QDir::Files);
         it.hasNext();) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            file << QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        f.close();
        f.remove();
    }
    return file;
}

QString Valore(GestDb &db, const QString &k, const QString &sql)
{
    QSqlQuery q = db.Interroga(k, sql);
    return q.next() ? q.value(0).toString() : QStringLiteral("(nessuna riga)");
}

// A whole sale: header, the three lines, cash, F10; then the header's close button.
QString Vendita()
{
    return ApriRighe() + RigheVendita() + PiedeContanti() + ChiudiDallaTestata();
}

// The header opened, its message panel read.
const QString kLeggiTestata = QStringLiteral("attendi frmVendulTest\n"
                                             "campo txt 10\n"
                                             "leggi frmVendulTest Messaggio\n");

// Replaces the line "chiave=…" of an ini file in the data folder by "chiave=valore".
bool CambiaIni(const NegozioDemo &negozio, const QString &file, const QString &chiave, const QString &valore)
{
    QFile f(negozio.Percorso(file));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QStringList righe = QString::fromUtf8(f.readAll()).split(u'\n');
    f.close();
    bool trovata = false;
    for (QString &r : righe)
        if (r.startsWith(chiave + u'=', Qt::CaseInsensitive)) {
            r = chiave + u'=' + valore;
            trovata = true;
        }
    return trovata && f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(righe.join(u'\n').toUtf8()) > 0;
}

// An amount as the register's file writes it, with a decimal comma.
QString ComeRegistratore(double v) { return QString::number(v, 'f', 2).replace(u'.', u','); }

// The README's check of the day against the register's files of the day (one register): its
// statement on the register totals counts the files and adds their third and fourth fields,
// those of retailer invoices apart ("R" files are told by the invoice's department below); its
// statement on the departments, the invoicing department left out, adds up the same third fields.
void ControlloDelGiorno(NegozioDemo &negozio, const QList<QStringList> &registro, int fatture = 0,
                        double totaleFatture = 0)
{
    const QString perCassa = UltimoTraVirgolette(RigaReadme(QStringLiteral("sqlite3 data/ditta.db \"SELECT Registratore, SUM(Numero)")));
    const QString perReparto =
        UltimoTraVirgolette(RigaReadme(QStringLiteral("sqlite3 data/ditta.db \"SELECT Registratore, SUM(Valore)")));
    ASSERT_TRUE(perCassa.contains(QStringLiteral("FROM VenduliniTot"))) << perCassa.toStdString();
    ASSERT_TRUE(perReparto.contains(QStringLiteral("FROM VenduliniRep"))) << perReparto.toStdString();
    double terzi = 0, quarti = 0;
    for (const QStringList &file : registro) {
        const QStringList chiusa = file.last().split(u'\t');
        ASSERT_EQ(chiusa.value(0), QStringLiteral("80")) << file.join(u'\n').toStdString();
        terzi += chiusa.value(2).replace(u',', u'.').toDouble();
        quarti += chiusa.value(3).replace(u',', u'.').toDouble();
    }
    GestDb db;
    const QString k = negozio.ApriDitta(db);
    {
        QSqlQuery q = db.Interroga(k, perCassa);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
        EXPECT_EQ(q.value(1).toInt(), registro.size());
        EXPECT_EQ(ComeRegistratore(q.value(2).toDouble()), ComeRegistratore(terzi));
        EXPECT_EQ(ComeRegistratore(q.value(3).toDouble()), ComeRegistratore(quarti));
        EXPECT_EQ(q.value(4).toInt(), fatture);
        EXPECT_EQ(ComeRegistratore(q.value(5).toDouble()), ComeRegistratore(totaleFatture));
        EXPECT_FALSE(q.next());
    }
    QSqlQuery q = db.Interroga(k, perReparto);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(ComeRegistratore(q.value(1).toDouble()), ComeRegistratore(terzi));
    EXPECT_FALSE(q.next());
}

class PrimiGiorni : public testing::TestWithParam<TestSupport::Backend> {};

// Day one sells a receipt; day two's date is refused until the day's takings tables are emptied
// with the README's statement for the database; then day two sells its first receipt. The
// README's check of the day holds: the register got the takings the day's totals hold.
TEST_P(PrimiGiorni, TheNextDayIsSoldAfterTheEveningClosingByHand)
{
    NegozioDemo negozio(GetParam(), QStringLiteral(VENDULINI_DBTOOL));
    if (negozio.SenzaServer())
        GTEST_SKIP() << "no PostgreSQL test server";
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    const bool sqlite = GetParam() == TestSupport::Backend::SQLite;

    ASSERT_TRUE(negozio.ParametroMenu(QStringLiteral("DataLavoro"), QStringLiteral("16/12/2026")));
    QStringList esito = Gira(negozio, Vendita());
    ASSERT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    const QList<QStringList> registro = PrendiFileRegistratore(negozio);
    ASSERT_EQ(registro.size(), 1);
    // The receipt's total, the third field of the file's last record ("80").
    const QStringList totale = registro.first().last().split(u'\t');
    ASSERT_EQ(totale.value(0), QStringLiteral("80")) << registro.first().join(u'\n').toStdString();

    // The README's check of the day, then its closing, on this database.
    const QString chiusura = UltimoTraVirgolette(
        RigaReadme(sqlite ? QStringLiteral("sqlite3 data/ditta.db \"DELETE") : QStringLiteral("psql \"host=server")));
    ASSERT_TRUE(chiusura.startsWith(QStringLiteral("DELETE FROM VenduliniRep"))) << chiusura.toStdString();
    ControlloDelGiorno(negozio, registro);

    // The README's next working date, written into menu.ini as it says.
    const QStringList data = RigaReadme(QStringLiteral("DataLavoro=")).split(u'=');
    ASSERT_EQ(data, (QStringList{QStringLiteral("DataLavoro"), QStringLiteral("17/12/2026")}));
    ASSERT_TRUE(negozio.ParametroMenu(data.value(0), data.value(1)));
    esito = Gira(negozio, kLeggiTestata, nullptr, true);
    EXPECT_EQ(esito.value(0), QStringLiteral("Messaggio()=Non è stata fatta la chiusura serale del 16/12/2026"))
        << esito.join(u'\n').toStdString();

    QString errore;
    const auto fatto = sqlite ? Esegui(QStringLiteral("sqlite3"), {negozio.Percorso(QStringLiteral("ditta.db")), chiusura}, &errore)
                              : Esegui(QStringLiteral("psql"), {negozio.ConnessioneServer(), QStringLiteral("-c"), chiusura}, &errore);
    ASSERT_TRUE(fatto) << errore.toStdString();

    esito = Gira(negozio, kLeggiTestata + Vendita());
    ASSERT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    EXPECT_EQ(esito.value(0), QStringLiteral("Messaggio()=")) << esito.join(u'\n').toStdString();
    EXPECT_EQ(esito.filter(QStringLiteral("messaggio=")), QStringList()) << esito.join(u'\n').toStdString();
    EXPECT_EQ(PrendiFileRegistratore(negozio).size(), 1);
    GestDb db;
    const QString k = negozio.ApriDitta(db);
    EXPECT_EQ(Valore(db, k, QStringLiteral("SELECT COUNT(*) FROM VenduliniRep WHERE Data < '2026-12-17'")), QStringLiteral("0"));
    EXPECT_NE(Valore(db, k, QStringLiteral("SELECT COUNT(*) FROM VenduliniRep")), QStringLiteral("0"));
}

// The indexes the native upgrade makes on the engine behind the connection (every version's
// own), less those the database has.
QStringList IndiciMancanti(GestDb &db, const QString &k)
{
    static const QRegularExpression indice(QStringLiteral(R"(^CREATE (?:UNIQUE )?INDEX (\w+) ON )"),
                                           QRegularExpression::CaseInsensitiveOption);
    QStringList attesi;
    for (int v = 1; v <= Schema::Versione(Schema::Archivio::Ditta); ++v)
        for (const QString &istruzione : Schema::Istruzioni(Schema::Archivio::Ditta, v, db.Motore(k)))
            if (const auto m = indice.match(istruzione); m.hasMatch())
                attesi << m.captured(1).toLower();
    QSqlQuery q = db.Interroga(k, db.Motore(k) == TipoDb::SQLite
                                      ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")
                                      : QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()"));
    while (q.next())
        attesi.removeAll(q.value(0).toString().toLower());
    return attesi;
}

// The tables the company schema declares that the database does not have.
QStringList TabelleMancanti(GestDb &db, const QString &k)
{
    static const QRegularExpression tabella(QStringLiteral(R"(^CREATE TABLE (\w+))"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList attese;
    for (int v = 1; v <= Schema::Versione(Schema::Archivio::Ditta); ++v)
        for (const QString &istruzione : Schema::Istruzioni(Schema::Archivio::Ditta, v, db.Motore(k)))
            if (const auto m = tabella.match(istruzione); m.hasMatch())
                attese << m.captured(1).toLower();
    for (const QString &t : db.Connessione(k).tables())
        attese.removeAll(t.toLower());
    return attese;
}

// The columns the schema adds to tables it made earlier that the database lacks.
QStringList ColonneMancanti(GestDb &db, const QString &k)
{
    static const QRegularExpression colonna(QStringLiteral(R"(^ALTER TABLE (\w+) ADD COLUMN (\w+))"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList mancanti;
    for (int v = 1; v <= Schema::Versione(Schema::Archivio::Ditta); ++v)
        for (const QString &istruzione : Schema::Istruzioni(Schema::Archivio::Ditta, v, db.Motore(k)))
            if (const auto m = colonna.match(istruzione); m.hasMatch()) {
                const QSqlRecord campi = db.Connessione(k).record(m.captured(1).toLower());
                const QSqlRecord campiMaiuscoli = db.Connessione(k).record(m.captured(1));
                bool c = false;
                for (const QSqlRecord &r : {campi, campiMaiuscoli})
                    for (int i = 0; i < r.count(); ++i)
                        c = c || r.fieldName(i).compare(m.captured(2), Qt::CaseInsensitive) == 0;
                if (!c)
                    mancanti << m.captured(1) + u'.' + m.captured(2);
            }
    return mancanti;
}

// The search indexes of the latest version (up to finoA, when given) that brought its engine's
// own gone, with the version left as it is: what an upgrade that left out its engine's own
// statements made.
void SenzaIndiciDelMotore(GestDb &db, const QString &k, int finoA)
{
    static const QRegularExpression indice(QStringLiteral(R"(^CREATE INDEX (\w+) ON )"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (int v = finoA > 0 ? finoA : Schema::Versione(Schema::Archivio::Ditta); v >= 1; --v) {
        bool tolti = false;
        for (const QString &istruzione : Schema::Istruzioni(Schema::Archivio::Ditta, v, db.Motore(k)))
            if (const auto i = indice.match(istruzione); i.hasMatch()) {
                db.EseguiSql(k, QStringLiteral("DROP INDEX %1").arg(i.captured(1)));
                tolti = true;
            }
        if (tolti)
            return;
    }
}

void SenzaIndiciDelMotore(GestDb &db, const QString &k) { SenzaIndiciDelMotore(db, k, 0); }

// The demo's company database taken back to the schema before the last one: the columns,
// tables and indexes the last version adds go, and the version with them.
void VersionePrecedente(GestDb &db, const QString &k)
{
    static const QRegularExpression aggiunta(QStringLiteral(R"(^ALTER TABLE (\w+) ADD COLUMN (\w+))"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression indice(QStringLiteral(R"(^CREATE INDEX (\w+) ON )"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tabella(QStringLiteral(R"(^CREATE TABLE (\w+))"),
                                            QRegularExpression::CaseInsensitiveOption);
    const int ultima = Schema::Versione(Schema::Archivio::Ditta);
    for (const QString &istruzione : Schema::Istruzioni(Schema::Archivio::Ditta, ultima, db.Motore(k))) {
        const auto m = aggiunta.match(istruzione);
        const auto i = indice.match(istruzione);
        const auto t = tabella.match(istruzione);
        ASSERT_TRUE(m.hasMatch() || i.hasMatch() || t.hasMatch()) << istruzione.toStdString();
        if (m.hasMatch())
            db.EseguiSql(k, QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(m.captured(1), m.captured(2)));
        else if (i.hasMatch())
            db.EseguiSql(k, QStringLiteral("DROP INDEX %1").arg(i.captured(1)));
        else
            db.EseguiSql(k, QStringLiteral("DROP TABLE %1").arg(t.captured(1)));
    }
    db.EseguiSql(k, QStringLiteral("UPDATE VersioneSchema SET Versione = %1 WHERE Componente = 'ditta'").arg(ultima - 1));
}

// On every road (an ODBC source included) the start brings the database to what the native
// upgrade makes, every index of its engine included.
TEST_P(PrimiGiorni, ADatabaseOneVersionOlderIsBroughtUpToDateAtTheStart)
{
    NegozioDemo negozio(GetParam(), QStringLiteral(VENDULINI_DBTOOL));
    if (negozio.SenzaServer())
        GTEST_SKIP() << "no PostgreSQL test server";
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    {
        GestDb db;
        const QString k = negozio.ApriDitta(db);
        ASSERT_EQ(IndiciMancanti(db, k), QStringList());
        VersionePrecedente(db, k);
        ASSERT_EQ(Schema::Versione(db.Connessione(k), Schema::Archivio::Ditta), Schema::Versione(Schema::Archivio::Ditta) - 1);
        ASSERT_NE(IndiciMancanti(db, k) + TabelleMancanti(db, k) + ColonneMancanti(db, k), QStringList());
    }
    const QStringList esito = Gira(negozio, Vendita());
    ASSERT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    EXPECT_EQ(esito.filter(QStringLiteral("messaggio=")), QStringList()) << esito.join(u'\n').toStdString();
    EXPECT_EQ(PrendiFileRegistratore(negozio).size(), 1);
    GestDb db;
    const QString k = negozio.ApriDitta(db);
    EXPECT_EQ(Schema::Versione(db.Connessione(k), Schema::Archivio::Ditta), Schema::Versione(Schema::Archivio::Ditta));
    EXPECT_EQ(IndiciMancanti(db, k), QStringList());
    EXPECT_EQ(TabelleMancanti(db, k), QStringList());
    EXPECT_EQ(ColonneMancanti(db, k), QStringList());
    EXPECT_EQ(Valore(db, k, QStringLiteral("SELECT COUNT(*) FROM MovMagTes")), QStringLiteral("1"));
    EXPECT_EQ(Valore(db, k, QStringLiteral("SELECT COUNT(*) FROM VenduliniGiornale WHERE DataVendulino IS NOT NULL")),
              QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Avvio, PrimiGiorni, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

// Every road, an ODBC source included, ends with what the native upgrade makes, every index of
// its engine included, at one start: a database one version older is upgraded, one already at
// the newest version without its engine's own indexes (an upgrade that once left them out) gets
// them, and one version older that also lacks an earlier version's indexes gets both.
class AggiornamentoSchema : public testing::TestWithParam<TestSupport::Backend> {};

TEST_P(AggiornamentoSchema, EveryRoadEndsWithEveryIndexTheNativeUpgradeMakes)
{
    const struct {
        const char *nome;
        void (*prepara)(GestDb &, const QString &);
    } casi[] = {
        {"one version older", VersionePrecedente},
        {"newest version without its engine's indexes", SenzaIndiciDelMotore},
        {"one version older without an earlier version's indexes",
         [](GestDb &db, const QString &k) {
             SenzaIndiciDelMotore(db, k, Schema::Versione(Schema::Archivio::Ditta) - 1);
             VersionePrecedente(db, k);
         }},
    };
    for (const auto &caso : casi) {
        SCOPED_TRACE(caso.nome);
        NegozioDemo negozio(GetParam(), QStringLiteral(VENDULINI_DBTOOL));
        if (negozio.SenzaServer())
            GTEST_SKIP() << "no PostgreSQL test server";
        ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
        {
            GestDb db;
            const QString k = negozio.ApriDitta(db);
            ASSERT_EQ(IndiciMancanti(db, k), QStringList());
            caso.prepara(db, k);
            ASSERT_NE(IndiciMancanti(db, k) + TabelleMancanti(db, k) + ColonneMancanti(db, k), QStringList());
        }
        const QStringList esito = Gira(negozio, Vendita());
        ASSERT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
        EXPECT_EQ(esito.filter(QStringLiteral("messaggio=")), QStringList()) << esito.join(u'\n').toStdString();
        GestDb db;
        const QString k = negozio.ApriDitta(db);
        EXPECT_EQ(Schema::Versione(db.Connessione(k), Schema::Archivio::Ditta), Schema::Versione(Schema::Archivio::Ditta));
        EXPECT_EQ(IndiciMancanti(db, k), QStringList());
        EXPECT_EQ(TabelleMancanti(db, k), QStringList());
    EXPECT_EQ(ColonneMancanti(db, k), QStringList());
    }
}

INSTANTIATE_TEST_SUITE_P(Strade, AggiornamentoSchema,
                         testing::Values(TestSupport::Backend::SQLite, TestSupport::Backend::PostgreSQL,
                                         TestSupport::Backend::OdbcPostgreSQL, TestSupport::Backend::OdbcSQLite),
                         TestSupport::backendName);

// The README's lines that begin with "vendulini-menu --var" and "vendulini-menu --invia attiva",
// each with --socket added, sent to the running menu: the header shows the demo's invoice, whose
// receipt Alt+V and F10 issue. The script's report.
QStringList FatturaConIComandiDelReadme(NegozioDemo &negozio)
{
    QStringList comandi;
    for (const char *inizio : {"vendulini-menu --var VendulFDAnno", "vendulini-menu --invia attiva"}) {
        const QString riga = RigaReadme(QString::fromLatin1(inizio));
        if (riga.isEmpty()) {
            ADD_FAILURE() << inizio;
            return {};
        }
        comandi << riga;
    }
    QProcess menu;
    if (!negozio.AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                               QStringLiteral("attendi frmVendulTest\n"
                                              "campo txt 10\n"
                                              "segnale fattura\n"
                                              "tasto Alt+V\n"
                                              "attendi frmVendulPiede\n"
                                              "campo txt 20\n"
                                              "leggi frmVendulPiede lab 10\n"
                                              "leggi frmVendulPiede lab 30\n"
                                              "tasto F10\n"
                                              "attendi frmVendulTest\n"
                                              "campo txt 10\n") +
                                   ChiudiDallaTestata())) {
        ADD_FAILURE() << "the menu did not start";
        return {};
    }
    const bool risposto = negozio.Rispondi(menu, QStringLiteral("fattura"), [&] {
        for (const QString &riga : comandi) {
            // The line as a shell splits it: blanks outside double quotes.
            QStringList argomenti;
            static const QRegularExpression parola(QStringLiteral(R"re("([^"]*)"|(\S+))re"));
            for (auto it = parola.globalMatch(riga); it.hasNext();) {
                const auto m = it.next();
                argomenti << (m.captured(1).isNull() ? m.captured(2) : m.captured(1));
            }
            argomenti.removeFirst();
            QString errore;
            if (!Esegui(QStringLiteral(VENDULINI_MENU), QStringList{QStringLiteral("--socket"), negozio.Socket()} + argomenti,
                        &errore)) {
                ADD_FAILURE() << riga.toStdString() << ": " << errore.toStdString();
                return false;
            }
        }
        return true;
    });
    const bool finito = negozio.AttendiFine(menu);
    const QStringList esito = negozio.Esito();
    EXPECT_TRUE(risposto) << esito.join(u'\n').toStdString();
    EXPECT_TRUE(finito) << esito.join(u'\n').toStdString();
    return esito;
}

TEST(PrimiGiorni, TheRetailerInvoicesReceiptWithTheReadmesCommands)
{
    NegozioDemo negozio(TestSupport::Backend::SQLite, QStringLiteral(VENDULINI_DBTOOL));
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    const QStringList esito = FatturaConIComandiDelReadme(negozio);
    // The invoice's total, and less its allowance, as the README gives them.
    EXPECT_EQ(esito, (QStringList{QStringLiteral("segnale=fattura"), QStringLiteral("lab(10)=112,00"),
                                  QStringLiteral("lab(30)=111,50"), QStringLiteral("fatto")}));
    const QString readme = TestoReadme();
    EXPECT_TRUE(readme.contains(QStringLiteral("112,00")) && readme.contains(QStringLiteral("111,50")));
    const QList<QStringList> registro = PrendiFileRegistratore(negozio);
    ASSERT_EQ(registro.size(), 1);
    EXPECT_EQ(registro.first().last().split(u'\t').value(2), QStringLiteral("112,00"));
}

// A day with a till sale and a retailer invoice's receipt: the README's check of the day holds
// against the register's files (the invoice's receipt counted once, its allowance the file's
// fourth field), and the demo's invoicing department, one of its own that sells no article,
// holds that receipt alone.
TEST_P(PrimiGiorni, TheDaysCheckHoldsWithARetailerInvoicesReceipt)
{
    NegozioDemo negozio(GetParam(), QStringLiteral(VENDULINI_DBTOOL));
    if (negozio.SenzaServer())
        GTEST_SKIP() << "no PostgreSQL test server";
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    ASSERT_TRUE(negozio.ParametroMenu(QStringLiteral("DataLavoro"), QStringLiteral("16/12/2026")));
    QStringList esito = Gira(negozio, Vendita());
    ASSERT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    // The register's link takes each file as it comes.
    QList<QStringList> registro = PrendiFileRegistratore(negozio);
    esito = FatturaConIComandiDelReadme(negozio);
    ASSERT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    registro += PrendiFileRegistratore(negozio);
    ASSERT_EQ(registro.size(), 2);
    ControlloDelGiorno(negozio, registro, 1, 112.0);

    // The README names the demo's invoicing department as the menu has it.
    const QString readme = TestoReadme();
    QFile menuIni(negozio.Percorso(QStringLiteral("menu.ini")));
    ASSERT_TRUE(menuIni.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(menuIni.readAll()).contains(QStringLiteral("\nRegCassa.RepFatturazione=9")));
    EXPECT_TRUE(readme.contains(QStringLiteral("Reparto <> 9")));
    GestDb db;
    const QString k = negozio.ApriDitta(db);
    EXPECT_EQ(Valore(db, k, QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE Reparto = 9")), QStringLiteral("0"));
    EXPECT_EQ(Valore(db, k, QStringLiteral("SELECT Descrizione FROM Reparti WHERE Reparto = 9")),
              QStringLiteral("Fatture dettaglianti"));
    QSqlQuery q = db.Interroga(k, QStringLiteral("SELECT Numero, Qta, Valore FROM VenduliniRep WHERE Reparto = 9"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(ComeRegistratore(q.value(2).toDouble()), QStringLiteral("112,00"));
    EXPECT_FALSE(q.next());
}

// The files of the demo's articles-to-order folder, each whole lines ending CR LF; voci gets
// their lines that contain the text.
QStringList ListeDaOrdi(const NegozioDemo &negozio, const QString &contiene, QStringList &voci)
{
    QStringList file;
    for (QDirIterator it(negozio.Percorso(QStringLiteral("daordi")), QDir::Files); it.hasNext();) {
        QFile f(it.next());
        file << QFileInfo(f).fileName();
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QString testo = QString::fromLatin1(f.readAll());
        EXPECT_TRUE(testo.endsWith(QStringLiteral("\r\n")));
        for (const QString &riga : testo.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            if (riga.contains(contiene))
                voci << riga;
    }
    return file;
}

// The articles-to-order lists as the README turns them on and uses them: its personal option
// written into menu.ini, then F6 on a line of CAS0001 with the quantity and the note asked, the
// sale finished; the supplier's list in the README's folder holds the README's example entry.
TEST(PrimiGiorni, TheArticlesToOrderListFollowingTheReadme)
{
    NegozioDemo negozio(TestSupport::Backend::SQLite, QStringLiteral(VENDULINI_DBTOOL));
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    const QString opzione = RigaReadme(QStringLiteral("Personal.Vendulini.§DaOrdi="));
    ASSERT_EQ(opzione, QStringLiteral("Personal.Vendulini.§DaOrdi=S"));
    ASSERT_TRUE(negozio.ParametroMenu(opzione.section(u'=', 0, 0), opzione.section(u'=', 1)));
    const QString esempio = RigaReadme(QStringLiteral("CAS0001 "));
    ASSERT_FALSE(esempio.isEmpty());

    const QStringList esito = Gira(negozio, ApriRighe() +
                                                QStringLiteral("attendi frmVendulDett\n"
                                                               "campo txt 20\n"
                                                               "testo CAS0001\n"
                                                               "tasto Tab\n"
                                                               "campo txt 30\n"
                                                               "tasto F6\n"
                                                               "attendi QInputDialog\n"
                                                               "testo 2\n"
                                                               "tasto Invio\n"
                                                               "attendi QInputDialog\n"
                                                               "testo per sabato\n"
                                                               "tasto Invio\n"
                                                               "campo txt 30\n"
                                                               "tasto F10\n"
                                                               "campo txt 20\n"
                                                               "tasto F10\n") +
                                                PiedeContanti() + ChiudiDallaTestata());
    ASSERT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    EXPECT_EQ(esito.filter(QStringLiteral("messaggio=")), QStringList()) << esito.join(u'\n').toStdString();

    // The lists' folder of the README, with the supplier's file the README names.
    QStringList voci;
    const QStringList file = ListeDaOrdi(negozio, QStringLiteral(" - per sabato"), voci);
    ASSERT_EQ(file.size(), 1) << file.join(u' ').toStdString();
    EXPECT_TRUE(TestoReadme().contains(u'`' + file.first() + u'`')) << file.first().toStdString();
    EXPECT_EQ(voci, QStringList{esempio});
}

// The same box at three quantity decimals: a quantity wider than the list's column is refused
// with the digits it takes and asked again; "1.500" is read as the quantity field reads it, 1,5,
// and the list keeps it at its two decimals.
TEST(PrimiGiorni, TheArticlesToOrderBoxReadsAQuantityAsTheQuantityField)
{
    NegozioDemo negozio(TestSupport::Backend::SQLite, QStringLiteral(VENDULINI_DBTOOL));
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    const QString opzione = RigaReadme(QStringLiteral("Personal.Vendulini.§DaOrdi="));
    ASSERT_TRUE(negozio.ParametroMenu(opzione.section(u'=', 0, 0), opzione.section(u'=', 1)));
    ASSERT_TRUE(negozio.ParametroMenu(QStringLiteral("Mag.NumDecQta"), QStringLiteral("3")));
    const QStringList esito = Gira(negozio, ApriRighe() +
                                                QStringLiteral("attendi frmVendulDett\n"
                                                               "campo txt 20\n"
                                                               "testo CAS0001\n"
                                                               "tasto Tab\n"
                                                               "campo txt 30\n"
                                                               "tasto F6\n"
                                                               "attendi QInputDialog\n"
                                                               "testo 9999999,999\n"
                                                               "tasto Invio\n"
                                                               "messaggio frmMsgCom\n"
                                                               "premi Ok\n"
                                                               "attendi QInputDialog\n"
                                                               "testo 1.500\n"
                                                               "tasto Invio\n"
                                                               "attendi QInputDialog\n"
                                                               "testo tre decimali\n"
                                                               "tasto Invio\n"
                                                               "campo txt 30\n"
                                                               "tasto F10\n"
                                                               "campo txt 20\n"
                                                               "tasto F10\n") +
                                                PiedeContanti() + ChiudiDallaTestata());
    ASSERT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    EXPECT_EQ(esito.filter(QStringLiteral("messaggio=")),
              QStringList{QStringLiteral("messaggio=Il campo Quantità da ordinare ammette al massimo 6 cifre intere")})
        << esito.join(u'\n').toStdString();
    QStringList voci;
    ListeDaOrdi(negozio, QStringLiteral(" - tre decimali"), voci);
    ASSERT_EQ(voci.size(), 1) << voci.join(u'\n').toStdString();
    EXPECT_TRUE(voci.first().endsWith(QStringLiteral(" -       1,50 - tre decimali"))) << voci.first().toStdString();
}

// The cashier goes back up to a saved line and types over its quantity, then presses F10 as if
// the line were saved: the question whether to drop the change is answered by Enter, which keeps
// it; the change saved, the receipt is issued for the new quantity, on the register, in the day's
// totals and in the stock.
TEST(PrimiGiorni, EnterOnTheAbandonQuestionKeepsTheChangedQuantity)
{
    NegozioDemo negozio(TestSupport::Backend::SQLite, QStringLiteral(VENDULINI_DBTOOL));
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    const QStringList esito = Gira(negozio, ApriRighe() +
                                                QStringLiteral("attendi frmVendulDett\n"
                                                               "campo txt 20\n"
                                                               "testo CAS0001\n"
                                                               "tasto Tab\n"
                                                               "campo txt 30\n"
                                                               "tasto F10\n"
                                                               "campo txt 20\n"
                                                               "# back up to the saved line, its quantity typed over\n"
                                                               "tasto Su\n"
                                                               "campo txt 20\n"
                                                               "tasto Tab\n"
                                                               "campo txt 30\n"
                                                               "testo 3\n"
                                                               "tasto Tab\n"
                                                               "tasto F10\n"
                                                               "messaggio MsgModifiche\n"
                                                               "tasto Invio\n"
                                                               "leggi frmVendulDett txt 20\n"
                                                               "leggi frmVendulDett txt 30\n"
                                                               "# the change saved, on to the footer\n"
                                                               "tasto Alt+S\n"
                                                               "campo txt 20\n"
                                                               "tasto F10\n"
                                                               "campo txt 20\n"
                                                               "tasto F10\n"
                                                               "attendi frmVendulPiede\n"
                                                               "campo txt 20\n"
                                                               "leggi frmVendulPiede lab 10\n"
                                                               "tasto F10\n"
                                                               "attendi frmVendulTest\n"
                                                               "campo txt 10\n") +
                                                ChiudiDallaTestata());
    ASSERT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    ASSERT_EQ(esito.size(), 5) << esito.join(u'\n').toStdString();
    EXPECT_EQ(esito[0], QStringLiteral("messaggio=La riga è stata modificata e non salvata. | Abbandono le modifiche?"));
    EXPECT_EQ(esito[1], QStringLiteral("txt(20)=CAS0001"));
    EXPECT_EQ(esito[2].section(u',', 0, 0), QStringLiteral("txt(30)=3"));

    // Three pieces everywhere: the footer, the register, the day's totals and the stock.
    GestDb db;
    const QString k = negozio.ApriDitta(db);
    EXPECT_EQ(Valore(db, k, QStringLiteral("SELECT SUM(Qta) FROM VenduliniRep")).toDouble(), 3.0);
    EXPECT_EQ(Valore(db, k, QStringLiteral("SELECT SUM(Qta) FROM MovMagDett")).toDouble(), 3.0);
    const double totale = Valore(db, k, QStringLiteral("SELECT SUM(Valore) FROM VenduliniRep")).toDouble();
    EXPECT_EQ(esito[3], QStringLiteral("lab(10)=") + QLocale(QLocale::Italian).toString(totale, 'f', 2));
    db.ChiudiDatabase(k);
    const QList<QStringList> registro = PrendiFileRegistratore(negozio);
    ASSERT_EQ(registro.size(), 1);
    EXPECT_EQ(registro.first().last().split(u'\t').value(2), esito[3].section(u'=', 1));
}

// Settings the program cannot work with stop the start with one box that names the key, the
// file or the command to run, before the header opens.
TEST(PrimiGiorni, SettingsThatCannotWorkAreRefusedAtTheStartNamingWhat)
{
    const struct {
        const char *nome;
        std::function<bool(NegozioDemo &)> prepara;
        const char *atteso;
    } casi[] = {
        {"empty register folder",
         [](NegozioDemo &n) { return CambiaIni(n, QStringLiteral("qorwin.ini"), QStringLiteral("DirInvia"), QString()); },
         "DirInvia della sezione [RegCassa]"},
        {"registers not a number",
         [](NegozioDemo &n) { return n.ParametroMenu(QStringLiteral("RegCassa.NumCasse"), QStringLiteral("due")); },
         "Errore (13): Tipo non corrispondente: il parametro del menu RegCassa.NumCasse vale \"due\", non un numero"},
        {"quantity decimals not a number",
         [](NegozioDemo &n) { return n.ParametroMenu(QStringLiteral("Mag.NumDecQta"), QStringLiteral("x")); },
         "il parametro del menu Mag.NumDecQta vale \"x\""},
        {"older schema that cannot be brought up to date",
         [](NegozioDemo &n) {
             GestDb db;
             const QString k = n.ApriDitta(db);
             // Version 4 by its number, with a column of version 5 already there: the upgrade fails.
             db.EseguiSql(k, QStringLiteral("UPDATE VersioneSchema SET Versione = %1 WHERE Componente = 'ditta'")
                                 .arg(Schema::Versione(Schema::Archivio::Ditta) - 1));
             return true;
         },
         "Aggiornarlo con: vendulini-dbtool demo "},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        NegozioDemo negozio(TestSupport::Backend::SQLite, QStringLiteral(VENDULINI_DBTOOL));
        ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
        ASSERT_TRUE(c.prepara(negozio));
        int codice = 0;
        const QStringList esito = Gira(negozio,
                                       QStringLiteral("messaggio\n"
                                                      "tasto Invio\n"),
                                       &codice);
        const QStringList messaggi = esito.filter(QStringLiteral("messaggio="));
        ASSERT_EQ(messaggi.size(), 1) << esito.join(u'\n').toStdString();
        EXPECT_TRUE(messaggi.first().contains(QString::fromUtf8(c.atteso))) << messaggi.first().toStdString();
        if (QString::fromUtf8(c.atteso).startsWith(QStringLiteral("Aggiornarlo")))
            EXPECT_TRUE(messaggi.first().contains(negozio.Cartella())) << messaggi.first().toStdString();
        // The program ended, the header never opened.
        EXPECT_NE(codice, 0);
    }
}

// A company database named by an ODBC data source the driver manager does not know: the start
// stops with one box that names the source and the files it was looked for in.
TEST(PrimiGiorni, AnUnknownODBCDataSourceIsNamedWithWhereItWasLookedFor)
{
    NegozioDemo negozio(TestSupport::Backend::SQLite, QStringLiteral(VENDULINI_DBTOOL));
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    OdbcProva odbc(negozio.Percorso(QStringLiteral("odbc")));
    if (!odbc.Errore().isEmpty())
        GTEST_SKIP() << odbc.Errore().toStdString();
    ASSERT_TRUE(negozio.ParametroMenu(QStringLiteral("NomeDBQore"), QStringLiteral("ODBC;DSN=vendneg_assente")));
    int codice = 0;
    const QStringList esito = Gira(negozio,
                                   QStringLiteral("messaggio frmMsgCom\n"
                                                  "tasto Invio\n"),
                                   &codice);
    const QStringList messaggi = esito.filter(QStringLiteral("messaggio="));
    ASSERT_EQ(messaggi.size(), 1) << esito.join(u'\n').toStdString();
    EXPECT_TRUE(messaggi.first().contains(QStringLiteral("Sorgente dati ODBC 'vendneg_assente' non trovata: cercata in %1 "
                                                         "(dell'utente) e in %2 (del sistema).")
                                              .arg(qEnvironmentVariable("ODBCINI"),
                                                   QDir(qEnvironmentVariable("ODBCSYSINI")).filePath(QStringLiteral("odbc.ini")))))
        << messaggi.first().toStdString();
    EXPECT_FALSE(messaggi.first().contains(QStringLiteral("Data source name not found"))) << messaggi.first().toStdString();
    EXPECT_NE(codice, 0);
}

// A company file the till cannot write (copied read-only, say): the start, which opens it for
// writing, stops with one box naming the file and what to do, none of the engine's own words in
// it; made writable, the till sells.
TEST(PrimiGiorni, ACompanyFileTheTillCannotWriteStopsTheStartNamingIt)
{
    NegozioDemo negozio(TestSupport::Backend::SQLite, QStringLiteral(VENDULINI_DBTOOL));
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    const QString file = negozio.Percorso(QStringLiteral("ditta.db"));
    const QFileDevice::Permissions modi = QFile::permissions(file);
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    negozio.ModiDeiFileVeri();
    int codice = 0;
    QStringList esito = Gira(negozio,
                             QStringLiteral("messaggio frmMsgCom\n"
                                            "tasto Invio\n"),
                             &codice);
    const QStringList messaggi = esito.filter(QStringLiteral("messaggio="));
    ASSERT_EQ(messaggi.size(), 1) << esito.join(u'\n').toStdString();
    EXPECT_TRUE(messaggi.first().contains(
        QStringLiteral("Impossibile scrivere nel database '%1' (file o cartella in sola lettura). | Rendere scrivibili "
                       "il file e la sua cartella per l'utente del programma, poi ripetere l'operazione.")
            .arg(file)))
        << messaggi.first().toStdString();
    for (const char *motore : {"readonly", "attempt to write", "SQLite"})
        EXPECT_FALSE(messaggi.first().contains(QLatin1String(motore), Qt::CaseInsensitive)) << messaggi.first().toStdString();
    EXPECT_NE(codice, 0);

    ASSERT_TRUE(QFile::setPermissions(file, modi));
    esito = Gira(negozio, Vendita(), &codice);
    ASSERT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    EXPECT_EQ(esito.filter(QStringLiteral("messaggio=")), QStringList()) << esito.join(u'\n').toStdString();
    EXPECT_EQ(codice, 0);
    EXPECT_EQ(PrendiFileRegistratore(negozio).size(), 1);
}

// The menu's password file open to others, as a copy made with the wrong umask leaves it: the
// program does not start on it and says why, naming the file and the command that mends it;
// once private, the till sells.
TEST(FilePasswordMenu, UnFileLeggibileDaAltriFermaLAvvioEDiceCosaFare)
{
    NegozioDemo negozio(TestSupport::Backend::SQLite, QStringLiteral(VENDULINI_DBTOOL));
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    const QString file = SegretiMenu::PercorsoPredefinito(negozio.Cartella());
    {
        SegretiMenu s(file);
        ASSERT_TRUE(s.Carica());
        ASSERT_TRUE(s.Scrivi(QStringLiteral("EmailPwd"), QStringLiteral("Segr3ta!")));
    }
    const auto togli = qScopeGuard([&] { QFile::remove(file); });
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    int codice = -1;
    QStringList esito = Gira(negozio, QStringLiteral("messaggio\npremi OK\n"), &codice);
    const QStringList messaggi = esito.filter(QStringLiteral("messaggio="));
    ASSERT_EQ(messaggi.size(), 1) << esito.join(u'\n').toStdString();
    EXPECT_TRUE(messaggi.first().contains(QStringLiteral("accessibile ad altri utenti (permessi 644)")))
        << messaggi.first().toStdString();
    EXPECT_TRUE(messaggi.first().contains(QStringLiteral("chmod 600 ") + file)) << messaggi.first().toStdString();
    EXPECT_FALSE(messaggi.first().contains(QStringLiteral("Segr3ta!")));
    EXPECT_TRUE(PrendiFileRegistratore(negozio).isEmpty());

    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0600), 0);
    esito = Gira(negozio, Vendita(), &codice);
    ASSERT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    EXPECT_EQ(esito.filter(QStringLiteral("messaggio=")), QStringList()) << esito.join(u'\n').toStdString();
    EXPECT_EQ(PrendiFileRegistratore(negozio).size(), 1);
}

// A till on the PostgreSQL server itself, set up with the README's lines: the role's password
// in ~/.pgpass with the socket folder as its host (":" and "\" in the password written "\:" and
// "\\"), the socket folder as the host of both connect texts. While the file is open to others
// the login box says why; once private, the till sells.
TEST(CassaSulServer, ATillOnTheServersOwnSocketFollowingTheReadme)
{
    ServerPgProprio server(QStringLiteral("password_encryption = 'scram-sha-256'"),
                           QStringLiteral("local negozio,comune cassa scram-sha-256\n"
                                          "local all postgres trust\n"));
    if (!server.Avviato())
        GTEST_SKIP() << "no server of the test's own: " << server.Errore().toStdString();
    ASSERT_TRUE(server.Psql(QStringLiteral("postgres"), QStringLiteral("CREATE ROLE cassa LOGIN PASSWORD 'se:gre\\to'")))
        << server.Errore().toStdString();
    for (const char *db : {"negozio", "comune"})
        ASSERT_TRUE(server.Psql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE %1 OWNER cassa").arg(QLatin1String(db))))
            << server.Errore().toStdString();

    CasaPropria casa;
    ASSERT_TRUE(casa.Valida());

    // The README's line for a till on the server, the socket folder in the host field.
    const QString riga = RigaReadme(QStringLiteral("/var/run/postgresql:5432:*:cassa:"));
    ASSERT_FALSE(riga.isEmpty());
    const QString pgpass = QDir(casa.Percorso()).filePath(QStringLiteral(".pgpass"));
    {
        QFile f(pgpass);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QString linea = riga;
        linea.replace(QStringLiteral("/var/run/postgresql"), server.Host());
        linea.replace(QStringLiteral("<the password>"), QStringLiteral("se\\:gre\\\\to"));
        f.write(linea.toUtf8() + '\n');
    }
    ASSERT_TRUE(QFile::setPermissions(pgpass, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    // The connect text as the README gives it for a till on the server.
    QString connetti = QStringLiteral("host=/var/run/postgresql;port=5432;user=cassa");
    ASSERT_TRUE(TestoReadme().contains(QStringLiteral("`") + connetti + QStringLiteral("`")));
    connetti.replace(QStringLiteral("/var/run/postgresql"), server.Host());
    QString errore;
    ASSERT_TRUE(Esegui(QStringLiteral(VENDULINI_DBTOOL),
                       {QStringLiteral("prepara"), QStringLiteral("--pg"), connetti + QStringLiteral(";dbname=comune"),
                        QStringLiteral("comune"), QStringLiteral("--demo")},
                       &errore))
        << errore.toStdString();
    NegozioDemo negozio(QStringLiteral(VENDULINI_DBTOOL), connetti, QStringLiteral("negozio"));
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    ASSERT_TRUE(QFile::remove(negozio.Percorso(QStringLiteral("ditta.db"))));
    ASSERT_TRUE(CambiaIni(negozio, QStringLiteral("qorwin.ini"), QStringLiteral("NomeDB"), QStringLiteral("comune")));
    ASSERT_TRUE(CambiaIni(negozio, QStringLiteral("qorwin.ini"), QStringLiteral("Connect"), connetti));

    // Readable by others: libpq leaves the file aside, and the box says so.
    ASSERT_TRUE(QFile::setPermissions(pgpass, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                  | QFileDevice::ReadOther));
    QStringList esito = Gira(negozio, QStringLiteral("messaggio frmMsgCom\n"
                                                     "premi Annulla\n"));
    QStringList messaggi = esito.filter(QStringLiteral("messaggio="));
    ASSERT_EQ(messaggi.size(), 1) << esito.join(u'\n').toStdString();
    EXPECT_TRUE(messaggi.first().contains(QStringLiteral("Utente o password non validi per SQL"))) << messaggi.first().toStdString();
    EXPECT_TRUE(messaggi.first().contains(pgpass + QStringLiteral(" è leggibile da altri utenti (permessi 644)")))
        << messaggi.first().toStdString();

    // Private, as step 3 has it: the till sells.
    ASSERT_TRUE(QFile::setPermissions(pgpass, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    int codice = -1;
    esito = Gira(negozio, Vendita(), &codice);
    ASSERT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    EXPECT_EQ(esito.filter(QStringLiteral("messaggio=")), QStringList()) << esito.join(u'\n').toStdString();
    EXPECT_EQ(codice, 0);
    EXPECT_EQ(PrendiFileRegistratore(negozio).size(), 1);
    GestDb db;
    const QString k = db.ApriDatabase(QStringLiteral("negozio"), 0, QVariant(), false, server.Connetti());
    EXPECT_EQ(Valore(db, k, QStringLiteral("SELECT COUNT(*) FROM MovMagTes")), QStringLiteral("1"));
}

// The README's lines under "[ODBC]" (a file DSN), as they stand.
QString FileDsnReadme()
{
    const QStringList righe = TestoReadme().split(u'\n');
    const qsizetype inizio = righe.indexOf(QStringLiteral("         [ODBC]"));
    QStringList dsn;
    for (qsizetype i = inizio; inizio >= 0 && i < righe.size() && !righe[i].trimmed().isEmpty(); ++i)
        dsn << righe[i].trimmed();
    return dsn.join(u'\n') + u'\n';
}

// A till whose company database is its SQLite file through the SQLite ODBC driver, set up as the
// README's ODBC section says: the data folder made by the demo tool with ditta.db kept, the file
// DSN as written there (its folder the till's), menu.ini naming the file DSN. While the till has
// a receipt's lines, a second menu on another data folder naming the same file DSN, same user,
// another terminal, is refused at the start naming the user; the till's lines are untouched and
// its receipt is issued.
TEST(CassaOdbc, ATillOnItsSQLiteFileThroughODBCFollowingTheReadmeKeepsASecondProgramOut)
{
    NegozioDemo negozio(TestSupport::Backend::SQLite, QStringLiteral(VENDULINI_DBTOOL));
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    OdbcProva odbc(negozio.Percorso(QStringLiteral("odbc"))); // the drivers' list, as the packages enter it
    if (!odbc.Errore().isEmpty())
        GTEST_SKIP() << odbc.Errore().toStdString();

    // The README: ditta.db stays, the file DSN names it by its full path, menu.ini names the file.
    const QString readme = TestoReadme();
    ASSERT_TRUE(readme.contains(QStringLiteral("For an SQLite file through the SQLite ODBC driver, `ditta.db` stays")));
    const QString cartellaReadme = QStringLiteral("/home/cassa/cassa2");
    QString dsn = FileDsnReadme();
    ASSERT_EQ(dsn, QStringLiteral("[ODBC]\nDRIVER=SQLite3\nDatabase=%1/ditta.db\n").arg(cartellaReadme));
    dsn.replace(cartellaReadme, negozio.Cartella());
    const QString fileDsn = negozio.Percorso(QStringLiteral("ditta.dsn"));
    {
        QFile f(fileDsn);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(dsn.toUtf8()) > 0);
    }
    ASSERT_TRUE(readme.contains(QStringLiteral("`NomeDBQore=%1/ditta.dsn`").arg(cartellaReadme)));
    ASSERT_TRUE(negozio.ParametroMenu(QStringLiteral("NomeDBQore"), fileDsn));
    ASSERT_TRUE(negozio.ParametroMenu(QStringLiteral("ConnectDBQore"), QString()));
    ASSERT_TRUE(QFile::exists(negozio.Percorso(QStringLiteral("ditta.db"))));

    NegozioDemo seconda(TestSupport::Backend::SQLite, QStringLiteral(VENDULINI_DBTOOL));
    ASSERT_TRUE(seconda.Errore().isEmpty()) << seconda.Errore().toStdString();
    ASSERT_TRUE(seconda.ParametroMenu(QStringLiteral("NomeDBQore"), fileDsn));
    ASSERT_TRUE(seconda.ParametroMenu(QStringLiteral("ConnectDBQore"), QString()));
    ASSERT_TRUE(seconda.ParametroMenu(QStringLiteral("Terminale"), QStringLiteral("CASSA2")));

    QProcess menu;
    ASSERT_TRUE(negozio.AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                      ApriRighe() + RigheVendita(QStringLiteral("F10"), QStringLiteral("segnale secondo\n")) +
                                          PiedeContanti() + ChiudiDallaTestata()));
    QStringList esitoSecondo;
    int codiceSecondo = 0;
    long righeDurante = -1;
    const bool risposto = negozio.Rispondi(menu, QStringLiteral("secondo"), [&] {
        esitoSecondo = Gira(seconda, QStringLiteral("messaggio frmMsgCom\n"
                                                    "tasto Invio\n"),
                            &codiceSecondo);
        GestDb db;
        const QString k = negozio.ApriDitta(db);
        righeDurante = Valore(db, k, QStringLiteral("SELECT COUNT(*) FROM VenduliniDett")).toLong();
        return true;
    });
    const bool finito = negozio.AttendiFine(menu);
    const QStringList esito = negozio.Esito();
    ASSERT_TRUE(risposto) << esito.join(u'\n').toStdString();
    ASSERT_TRUE(finito) << esito.join(u'\n').toStdString();

    const QStringList messaggi = esitoSecondo.filter(QStringLiteral("messaggio="));
    ASSERT_EQ(messaggi.size(), 1) << esitoSecondo.join(u'\n').toStdString();
    EXPECT_TRUE(messaggi.first().contains(QStringLiteral("Vendulini è già aperto con l'utente cassa1 su questa ditta")))
        << messaggi.first().toStdString();
    EXPECT_NE(codiceSecondo, 0);
    EXPECT_EQ(righeDurante, 3);

    // The till's receipt, issued once.
    EXPECT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    EXPECT_EQ(esito.filter(QStringLiteral("messaggio=")), QStringList()) << esito.join(u'\n').toStdString();
    EXPECT_EQ(menu.exitCode(), 0);
    EXPECT_EQ(PrendiFileRegistratore(negozio).size(), 1);
    GestDb db;
    const QString k = negozio.ApriDitta(db);
    EXPECT_EQ(Valore(db, k, QStringLiteral("SELECT COUNT(*) FROM MovMagTes")), QStringLiteral("1"));
    EXPECT_EQ(Valore(db, k, QStringLiteral("SELECT COUNT(*) FROM VenduliniDett")), QStringLiteral("0"));
}

// The common database through psqlODBC, as the README's ODBC section has it: `NomeDB=ODBC;DSN=…`
// in [Menu] of qorwin.ini, the password nowhere but in ~/.pgpass, on a line whose host is the
// DSN's Servername as written there. With a line for another host the start says, in Italian,
// that the server wants a password and where psqlODBC looks for it; with the Servername's line
// the till sells.
TEST(CassaOdbc, TheCommonDatabaseThroughPsqlODBCTakesItsPasswordFromPgpass)
{
    ServerPgProprio server(QStringLiteral("password_encryption = 'scram-sha-256'"),
                           QStringLiteral("local negozio,comune cassa scram-sha-256\n"
                                          "local all postgres trust\n"));
    if (!server.Avviato())
        GTEST_SKIP() << "no server of the test's own: " << server.Errore().toStdString();
    ASSERT_TRUE(server.Psql(QStringLiteral("postgres"), QStringLiteral("CREATE ROLE cassa LOGIN PASSWORD 's3greta'")))
        << server.Errore().toStdString();
    for (const char *db : {"negozio", "comune"})
        ASSERT_TRUE(server.Psql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE %1 OWNER cassa").arg(QLatin1String(db))))
            << server.Errore().toStdString();

    CasaPropria casa;
    ASSERT_TRUE(casa.Valida());
    const QString pgpass = QDir(casa.Percorso()).filePath(QStringLiteral(".pgpass"));
    const auto scriviPgpass = [&](const QString &host) {
        QFile f(pgpass);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        f.write((host + QStringLiteral(":5432:*:cassa:s3greta\n")).toUtf8());
        f.close();
        return QFile::setPermissions(pgpass, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    };
    ASSERT_TRUE(scriviPgpass(server.Host()));

    QString connetti = QStringLiteral("host=%1;port=5432;user=cassa").arg(server.Host());
    QString errore;
    ASSERT_TRUE(Esegui(QStringLiteral(VENDULINI_DBTOOL),
                       {QStringLiteral("prepara"), QStringLiteral("--pg"), connetti + QStringLiteral(";dbname=comune"),
                        QStringLiteral("comune"), QStringLiteral("--demo")},
                       &errore))
        << errore.toStdString();
    NegozioDemo negozio(QStringLiteral(VENDULINI_DBTOOL), connetti, QStringLiteral("negozio"));
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    OdbcProva odbc(negozio.Percorso(QStringLiteral("odbc")));
    if (!odbc.Errore().isEmpty())
        GTEST_SKIP() << odbc.Errore().toStdString();
    // The DSN as the README writes it: the server, the database, the user; no password.
    const QString dsn = odbc.DsnPostgres(TestSupport::PgServer{server.Host(), 5432, QStringLiteral("cassa")},
                                         QStringLiteral("comune"));
    ASSERT_FALSE(dsn.isEmpty());
    ASSERT_TRUE(CambiaIni(negozio, QStringLiteral("qorwin.ini"), QStringLiteral("NomeDB"), QStringLiteral("ODBC;DSN=") + dsn));
    ASSERT_TRUE(CambiaIni(negozio, QStringLiteral("qorwin.ini"), QStringLiteral("Connect"), QString()));

    // A line for another spelling of the server: libpq finds no password for the DSN's.
    ASSERT_TRUE(scriviPgpass(QStringLiteral("localhost")));
    // (the company database, native, keeps its own line)
    {
        QFile f(pgpass);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write((server.Host() + QStringLiteral(":5432:negozio:cassa:s3greta\n")).toUtf8());
    }
    // (the common database is not needed to start: the program is ended once the box was read)
    int codice = 0;
    QStringList esito = Gira(negozio, QStringLiteral("messaggio frmMsgCom\n"
                                                     "tasto Invio\n"),
                             &codice, true);
    QStringList messaggi = esito.filter(QStringLiteral("messaggio="));
    ASSERT_EQ(messaggi.size(), 1) << esito.join(u'\n').toStdString();
    // Said in Italian; libpq's "no password supplied" is for the error output.
    EXPECT_TRUE(messaggi.first().contains(QStringLiteral("Il server chiede una password e non ne è stata data nessuna: ")))
        << messaggi.first().toStdString();
    EXPECT_FALSE(messaggi.first().contains(QStringLiteral("no password supplied"))) << messaggi.first().toStdString();
    EXPECT_TRUE(messaggi.first().contains(QStringLiteral("~/.pgpass), su una riga il cui host è il Servername della sorgente")))
        << messaggi.first().toStdString();
    EXPECT_FALSE(messaggi.first().contains(QStringLiteral("s3greta")));

    // The line of the README: the DSN's Servername as written.
    ASSERT_TRUE(scriviPgpass(server.Host()));
    esito = Gira(negozio, Vendita(), &codice);
    ASSERT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    EXPECT_EQ(esito.filter(QStringLiteral("messaggio=")), QStringList()) << esito.join(u'\n').toStdString();
    EXPECT_EQ(codice, 0);
    EXPECT_EQ(PrendiFileRegistratore(negozio).size(), 1);
}

} // namespace
