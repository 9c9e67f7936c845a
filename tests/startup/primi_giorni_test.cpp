// A shop's first days, followed as the README tells them, through the real menu and start-up:
// the second day's first receipt after the evening closing made by hand with the README's
// statements; a demo database one schema version older brought up to date at the start; settings
// that cannot work refused at the start, naming the key, file or command; and a till on the
// PostgreSQL server's own socket, whose login with a password file open to others says why.
#include "RigheVendita.h"
#include "common/Schema.h"
#include "platform/dati/GestDb.h"
#include "support/NegozioDemo.h"
#include "support/ServerPgProprio.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

QString TestoReadme()
{
    QFile f(QStringLiteral(VENDULINI_README));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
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
    const QString controllo = UltimoTraVirgolette(RigaReadme(QStringLiteral("sqlite3 data/ditta.db \"SELECT")));
    const QString chiusura = UltimoTraVirgolette(
        RigaReadme(sqlite ? QStringLiteral("sqlite3 data/ditta.db \"DELETE") : QStringLiteral("psql \"host=server")));
    ASSERT_TRUE(controllo.startsWith(QStringLiteral("SELECT"))) << controllo.toStdString();
    ASSERT_TRUE(chiusura.startsWith(QStringLiteral("DELETE FROM VenduliniRep"))) << chiusura.toStdString();
    {
        GestDb db;
        const QString k = negozio.ApriDitta(db);
        QSqlQuery q = db.Interroga(k, controllo);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
        // The register's total is written with a decimal comma.
        EXPECT_EQ(QString::number(q.value(1).toDouble(), 'f', 2).replace(u'.', u','), totale.value(2))
            << totale.join(u' ').toStdString();
        EXPECT_FALSE(q.next());
    }

    ASSERT_TRUE(negozio.ParametroMenu(QStringLiteral("DataLavoro"), QStringLiteral("17/12/2026")));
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

// The demo's company database taken back to the schema before the last one: the columns and
// indexes the last version adds go, and the version with them.
void VersionePrecedente(GestDb &db, const QString &k)
{
    static const QRegularExpression aggiunta(QStringLiteral(R"(^ALTER TABLE (\w+) ADD COLUMN (\w+))"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression indice(QStringLiteral(R"(^CREATE INDEX (\w+) ON )"),
                                           QRegularExpression::CaseInsensitiveOption);
    const int ultima = Schema::Versione(Schema::Archivio::Ditta);
    for (const QString &istruzione : Schema::Istruzioni(Schema::Archivio::Ditta, ultima, db.Connessione(k).driverName())) {
        const auto m = aggiunta.match(istruzione);
        const auto i = indice.match(istruzione);
        ASSERT_TRUE(m.hasMatch() || i.hasMatch()) << istruzione.toStdString();
        if (m.hasMatch())
            db.EseguiSql(k, QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(m.captured(1), m.captured(2)));
        else
            db.EseguiSql(k, QStringLiteral("DROP INDEX %1").arg(i.captured(1)));
    }
    db.EseguiSql(k, QStringLiteral("UPDATE VersioneSchema SET Versione = %1 WHERE Componente = 'ditta'").arg(ultima - 1));
}

TEST_P(PrimiGiorni, ADatabaseOneVersionOlderIsBroughtUpToDateAtTheStart)
{
    NegozioDemo negozio(GetParam(), QStringLiteral(VENDULINI_DBTOOL));
    if (negozio.SenzaServer())
        GTEST_SKIP() << "no PostgreSQL test server";
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    {
        GestDb db;
        const QString k = negozio.ApriDitta(db);
        VersionePrecedente(db, k);
        ASSERT_EQ(Schema::Versione(db.Connessione(k), Schema::Archivio::Ditta), Schema::Versione(Schema::Archivio::Ditta) - 1);
    }
    const QStringList esito = Gira(negozio, Vendita());
    ASSERT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    EXPECT_EQ(esito.filter(QStringLiteral("messaggio=")), QStringList()) << esito.join(u'\n').toStdString();
    EXPECT_EQ(PrendiFileRegistratore(negozio).size(), 1);
    GestDb db;
    const QString k = negozio.ApriDitta(db);
    EXPECT_EQ(Schema::Versione(db.Connessione(k), Schema::Archivio::Ditta), Schema::Versione(Schema::Archivio::Ditta));
    EXPECT_EQ(Valore(db, k, QStringLiteral("SELECT COUNT(*) FROM MovMagTes")), QStringLiteral("1"));
    EXPECT_EQ(Valore(db, k, QStringLiteral("SELECT COUNT(*) FROM VenduliniGiornale WHERE DataVendulino IS NOT NULL")),
              QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Avvio, PrimiGiorni, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

// The README's lines that begin with "vendulini-menu --var" and "vendulini-menu --invia attiva",
// each with --socket added, sent to the running menu: the header shows the demo's invoice, whose
// receipt Alt+V and F10 issue.
TEST(PrimiGiorni, TheRetailerInvoicesReceiptWithTheReadmesCommands)
{
    NegozioDemo negozio(TestSupport::Backend::SQLite, QStringLiteral(VENDULINI_DBTOOL));
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    QStringList comandi;
    for (const char *inizio : {"vendulini-menu --var VendulFDAnno", "vendulini-menu --invia attiva"}) {
        const QString riga = RigaReadme(QString::fromLatin1(inizio));
        ASSERT_FALSE(riga.isEmpty()) << inizio;
        comandi << riga;
    }
    QProcess menu;
    ASSERT_TRUE(negozio.AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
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
                                          ChiudiDallaTestata()));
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
    ASSERT_TRUE(risposto) << esito.join(u'\n').toStdString();
    ASSERT_TRUE(finito) << esito.join(u'\n').toStdString();
    // The invoice's total, and less its allowance, as the README gives them.
    EXPECT_EQ(esito, (QStringList{QStringLiteral("segnale=fattura"), QStringLiteral("lab(10)=112,00"),
                                  QStringLiteral("lab(30)=111,50"), QStringLiteral("fatto")}));
    const QString readme = TestoReadme();
    EXPECT_TRUE(readme.contains(QStringLiteral("112,00")) && readme.contains(QStringLiteral("111,50")));
    const QList<QStringList> registro = PrendiFileRegistratore(negozio);
    ASSERT_EQ(registro.size(), 1);
    EXPECT_EQ(registro.first().last().split(u'\t').value(2), QStringLiteral("112,00"));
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

// A company file the till cannot write (copied read-only, say): the start, which clears the
// user's left-over lines, stops with one box naming the file; made writable, the till sells.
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
        QStringLiteral("Impossibile scrivere nel database '%1' (file o cartella in sola lettura)").arg(file)))
        << messaggi.first().toStdString();
    EXPECT_NE(codice, 0);

    ASSERT_TRUE(QFile::setPermissions(file, modi));
    esito = Gira(negozio, Vendita(), &codice);
    ASSERT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    EXPECT_EQ(esito.filter(QStringLiteral("messaggio=")), QStringList()) << esito.join(u'\n').toStdString();
    EXPECT_EQ(codice, 0);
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

    // The till's user: a home of its own for the password file, for every program started here.
    QTemporaryDir casa;
    ASSERT_TRUE(casa.isValid());
    const QByteArray casaPrima = qgetenv("HOME");
    const QByteArray filePrima = qgetenv("PGPASSFILE");
    const bool conFile = qEnvironmentVariableIsSet("PGPASSFILE");
    qputenv("HOME", casa.path().toUtf8());
    qunsetenv("PGPASSFILE");
    struct Ripristina {
        QByteArray casa, file;
        bool conFile;
        ~Ripristina()
        {
            qputenv("HOME", casa);
            if (conFile)
                qputenv("PGPASSFILE", file);
        }
    } ripristina{casaPrima, filePrima, conFile};

    // The README's line for a till on the server, the socket folder in the host field.
    const QString riga = RigaReadme(QStringLiteral("/var/run/postgresql:5432:*:cassa:"));
    ASSERT_FALSE(riga.isEmpty());
    const QString pgpass = QDir(casa.path()).filePath(QStringLiteral(".pgpass"));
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

} // namespace
