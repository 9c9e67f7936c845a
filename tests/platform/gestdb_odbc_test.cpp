// The ODBC road of the database object: the connect forms a shop writes reach the driver
// manager as written, a lost connection (SQLSTATE class 08) is told from a statement's error,
// tables are described as on the native roads, and the recordset layer saves and deletes one
// row by its key. On psqlODBC (the PostgreSQL test server) and on the SQLite ODBC driver.
#include "platform/dati/GestDb.h"
#include "platform/dati/RecDat.h"
#include "platform/errori/CodiciErrore.h"
#include "support/InoltroPg.h"
#include "support/OdbcProva.h"
#include "support/ServerPgProprio.h"
#include "support/TestDb.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace {

using TestSupport::Backend;
using TestSupport::NumeroErrore;

QString Scrivi(const QString &percorso, const QString &testo)
{
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly) || f.write(testo.toUtf8()) < 0)
        return QString();
    return percorso;
}

// Qt's ODBC driver puts "DSN=" before a text naming neither a driver nor a server, and
// "FILEDSN=" before one holding ".dsn": each form a shop writes is handed on so that the driver
// manager gets it as written.
TEST(GestDbOdbcTesto, OgniFormaArrivaComeScritta)
{
    QTemporaryDir dir;
    const QString file = Scrivi(dir.filePath(QStringLiteral("vendneg.dsn")),
                                QStringLiteral("[ODBC]\nDRIVER=SQLite3\nDatabase=/dati/ditta.db\nTimeout=2000\n"));
    ASSERT_FALSE(file.isEmpty());
    struct Caso {
        QString nome, utente, password, atteso;
    };
    const Caso casi[] = {
        // a DSN: Qt writes "DSN=" back
        {QStringLiteral("ODBC;DSN=vendneg"), {}, {}, QStringLiteral("vendneg")},
        {QStringLiteral("odbc;UID=cassa;DSN=vendneg"), {}, {}, QStringLiteral("vendneg;UID=cassa")},
        // the password given (the menu's private file) only when the text has none
        {QStringLiteral("ODBC;DSN=vendneg"), {}, QStringLiteral("s3greta"), QStringLiteral("vendneg;PWD={s3greta}")},
        // braced, a "}" doubled: a ";" stays in the password
        {QStringLiteral("ODBC;DSN=vendneg"), {}, QStringLiteral("a;b}c=d"), QStringLiteral("vendneg;PWD={a;b}}c=d}")},
        {QStringLiteral("ODBC;DSN=vendneg;PWD=sua"), {}, QStringLiteral("s3greta"), QStringLiteral("vendneg;PWD=sua")},
        // a driver or a server named: as it is
        {QStringLiteral("ODBC;DRIVER={PostgreSQL Unicode};Servername=db1;Database=negozio"), {}, {},
         QStringLiteral("DRIVER={PostgreSQL Unicode};Servername=db1;Database=negozio")},
        {QStringLiteral("ODBC;DSN=vendneg;SERVER=db1"), {}, {}, QStringLiteral("DSN=vendneg;SERVER=db1")},
        // a file DSN, by its path or in a text: its keys, the text's own over them
        {file, QStringLiteral("cassa"), QStringLiteral("s3greta"),
         QStringLiteral("DRIVER=SQLite3;Database=/dati/ditta.db;Timeout=2000;UID=cassa;PWD={s3greta}")},
        {QStringLiteral("ODBC;FILEDSN=") + file + QStringLiteral(";Timeout=500"), {}, {},
         QStringLiteral("DRIVER=SQLite3;Database=/dati/ditta.db;Timeout=500")},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(GestDb::TestoOdbc(c.nome, c.utente, c.password), c.atteso) << c.nome.toStdString();

    EXPECT_EQ(NumeroErrore([&] { GestDb::TestoOdbc(dir.filePath(QStringLiteral("nessuno.dsn")), {}, {}); }), 3024);
    EXPECT_EQ(NumeroErrore([] { GestDb::TestoOdbc(QStringLiteral("ODBC;UID=cassa"), {}, {}); }),
              CodiciErrore::ConnessioneFallita);
}

// A password from the menu's private file reaches the server through an ODBC connect text
// whole, ";", "=" and "}" included: a role of a server of the test's own that logs in only with
// its password, on psqlODBC. With the password cut at its ";" the server refuses the login.
TEST(GestDbOdbcPassword, UnaPasswordConPuntoEVirgolaEntraDalTestoOdbc)
{
    ServerPgProprio server(QStringLiteral("password_encryption = 'scram-sha-256'"),
                           QStringLiteral("local all cassa scram-sha-256\nlocal all postgres trust\n"));
    if (!server.Avviato())
        GTEST_SKIP() << "no server of the test's own: " << server.Errore().toStdString();
    const QString password = QStringLiteral("ab;c}d=e{f");
    ASSERT_TRUE(server.Psql(QStringLiteral("postgres"),
                            QStringLiteral("CREATE ROLE cassa LOGIN PASSWORD 'ab;c}d=e{f'")))
        << server.Errore().toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    OdbcProva odbc(dir.filePath(QStringLiteral("odbc")));
    ASSERT_TRUE(odbc.Errore().isEmpty()) << odbc.Errore().toStdString();
    // No password file of libpq may stand in for the one given.
    const QByteArray primaFile = qgetenv("PGPASSFILE");
    const bool conFile = qEnvironmentVariableIsSet("PGPASSFILE");
    qputenv("PGPASSFILE", dir.filePath(QStringLiteral("nessuno")).toUtf8());
    struct Ripristina {
        QByteArray file;
        bool conFile;
        ~Ripristina()
        {
            if (conFile)
                qputenv("PGPASSFILE", file);
            else
                qunsetenv("PGPASSFILE");
        }
    } ripristina{primaFile, conFile};

    const QString testo = QStringLiteral("ODBC;DRIVER={PostgreSQL Unicode};Servername=%1;Port=5432;Database=postgres;"
                                         "Username=cassa")
                              .arg(server.Host());
    {
        GestDb db;
        db.ScriviOpzione(QStringLiteral("DbAccPWD"), 12, password);
        const QString k = db.ApriDatabase(testo);
        QSqlQuery q = db.Interroga(k, QStringLiteral("SELECT current_user"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("cassa"));
    }
    // The password's first piece alone is refused: the whole one above was what logged in.
    GestDb db;
    db.ScriviOpzione(QStringLiteral("DbAccPWD"), 12, QStringLiteral("ab"));
    EXPECT_NE(NumeroErrore([&] { db.ApriDatabase(testo); }), 0);
}

// What Qt's ODBC driver reports as its code carries the SQLSTATE read from the handle: a lost
// connection is what the driver reports as one (class 08, the server ending the session 57P0x,
// psqlODBC's own words under a general state); the rest is the statement's error, read as on the
// native roads.
TEST(GestDbOdbcErrori, SoloLaClasse08EUnaConnessionePersa)
{
    struct Caso {
        const char *codice, *testo;
        long numero;
    };
    const Caso casi[] = {
        {"08S01 35", "SQLExecDirectW unable due to the connection lost", CodiciErrore::ConnessioneFallita},
        {"08001 101", "could not connect to server", CodiciErrore::ConnessioneFallita},
        {"42601 1", "ERROR: syntax error at end of input", 3075},
        {"42P01 1", "ERROR: missing FROM-clause entry for table \"vendulinidett\"", 3078},
        {"23505 1", "ERROR: duplicate key value violates unique constraint", CodiciErrore::ChiaveDuplicata},
        {"40P01 1", "ERROR: deadlock detected", CodiciErrore::RecordBloccato},
        {"57P01 35", "FATAL: terminating connection due to administrator command", CodiciErrore::ConnessioneFallita},
        {"S1000 35", "FATAL: terminating connection due to administrator command;\nThe connection has been lost",
         CodiciErrore::ConnessioneFallita},
        {"S1000 35", "could not send data to server: Broken pipe", CodiciErrore::ConnessioneFallita},
        {"3D000 1", "FATAL: database \"negozio\" does not exist", 3000},
        {"S1000 19", "[SQLite]UNIQUE constraint failed: VenduliniDett.Utente (19)", CodiciErrore::ChiaveDuplicata},
        {"S1000 5", "[SQLite]database is locked (5)", CodiciErrore::RecordBloccato},
        {"S1000 1", "[SQLite]no such column: VenduliniDett.Utente (1)", 3061},
        {"S1000 10", "[SQLite]disk I/O error (10)", 3000},
        {"1", "ERROR: syntax error", 3000}, // Qt's own code: no state, no connection
    };
    for (const Caso &c : casi) {
        const QSqlError e(QStringLiteral("QODBC: Unable to execute statement"), QString::fromUtf8(c.testo),
                          QSqlError::StatementError, QString::fromLatin1(c.codice));
        EXPECT_EQ(GestDb::NumeroErrore(e, TipoDb::Odbc), c.numero) << c.codice << " " << c.testo;
        const ErroreRT r = GestDb::Errore(e, TipoDb::Odbc);
        EXPECT_EQ(r.Descrizione().startsWith(QStringLiteral("Connessione al database persa")),
                  c.numero == CodiciErrore::ConnessioneFallita)
            << r.Descrizione().toStdString();
    }
}

// A data source the driver manager does not know: the message names it and the two files it was
// looked for in, instead of the driver manager's bare "Data source name not found".
TEST(GestDbOdbcSorgente, UnaSorgenteSconosciutaENominataConDoveFuCercata)
{
    QTemporaryDir dir;
    OdbcProva odbc(dir.filePath(QStringLiteral("odbc")));
    if (!odbc.Errore().isEmpty())
        GTEST_SKIP() << odbc.Errore().toStdString();
    GestDb db;
    try {
        db.ApriDatabase(QStringLiteral("ODBC;DSN=vendneg_assente"));
        ADD_FAILURE() << "opened";
    } catch (const ErroreRT &e) {
        EXPECT_EQ(e.Numero(), CodiciErrore::ConnessioneFallita);
        const QString atteso = QStringLiteral("Sorgente dati ODBC 'vendneg_assente' non trovata: cercata in %1 "
                                              "(dell'utente) e in %2 (del sistema).")
                                   .arg(qEnvironmentVariable("ODBCINI"),
                                        QDir(qEnvironmentVariable("ODBCSYSINI")).filePath(QStringLiteral("odbc.ini")));
        EXPECT_TRUE(e.Descrizione().startsWith(atteso)) << e.Descrizione().toStdString();
        EXPECT_FALSE(e.Descrizione().contains(QStringLiteral("Data source name not found"))) << e.Descrizione().toStdString();
    }
}

class GestDbOdbc : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        d = std::make_unique<TestDb::Database>(GetParam());
        if (!d->Disponibile())
            GTEST_SKIP() << d->Motivo().toStdString();
    }
    GestDb &Db() { return d->Db(); }
    const QString &K() const { return d->Chiave(); }
    std::unique_ptr<TestDb::Database> d;
};

TEST_P(GestDbOdbc, IlMotoreDietroLaSorgenteSiRiconosce)
{
    EXPECT_EQ(Db().Tipo(K()), TipoDb::Odbc);
    EXPECT_EQ(Db().Motore(K()), TestSupport::onPostgreSQL(GetParam()) ? TipoDb::PostgreSQL : TipoDb::SQLite);
    // An ODBC source on a file is no server: no isolation statements for it.
    EXPECT_EQ(Db().LeggiOpzione(K() + QStringLiteral(":DbTipoSql")).toBool(), TestSupport::onPostgreSQL(GetParam()));
}

// Every table of the company schema described as the native road describes it: names, types,
// declared text sizes and keys (psqlODBC would say 255 characters for any citext column).
TEST_P(GestDbOdbc, LeTabelleSonoDescritteComeSullaViaNativa)
{
    GestDb nativo;
    const QString k = nativo.ApriDatabase(d->NomeNativo(), 0, QVariant(), false, d->ConnettiNativo());
    int confrontate = 0;
    for (const QString &t : {QStringLiteral("VenduliniDett"), QStringLiteral("Articoli"), QStringLiteral("MovMagDett"),
                             QStringLiteral("VenduliniTot")}) {
        const auto attesa = nativo.Tabella(k, t);
        const auto letta = Db().Tabella(K(), t);
        ASSERT_TRUE(attesa && letta) << t.toStdString();
        EXPECT_EQ(letta->nome, attesa->nome);
        EXPECT_EQ(letta->chiave, attesa->chiave) << t.toStdString();
        ASSERT_EQ(letta->campi.size(), attesa->campi.size()) << t.toStdString();
        for (qsizetype i = 0; i < attesa->campi.size(); ++i, ++confrontate) {
            EXPECT_EQ(letta->campi[i].nome, attesa->campi[i].nome);
            EXPECT_EQ(letta->campi[i].tipo, attesa->campi[i].tipo) << attesa->campi[i].nome.toStdString();
            EXPECT_EQ(letta->campi[i].dimensione, attesa->campi[i].dimensione) << attesa->campi[i].nome.toStdString();
        }
    }
    EXPECT_GT(confrontate, 40);
}

// A statement's error is the statement's, with the driver's text; the connection stays usable.
TEST_P(GestDbOdbc, UnErroreDiIstruzioneNonEUnaConnessionePersa)
{
    struct Caso {
        const char *sql;
        long numero;
    };
    const Caso casi[] = {
        {"SELEC * FROM VenduliniDett", 3075},
        {"SELECT * FROM TabellaCheNonCe", 3078},
        {"INSERT INTO VersioneSchema (Componente, Versione) VALUES ('ditta', 1)", CodiciErrore::ChiaveDuplicata},
    };
    for (const Caso &c : casi) {
        try {
            Db().EseguiSql(K(), QString::fromLatin1(c.sql));
            ADD_FAILURE() << c.sql << ": no error";
        } catch (const ErroreRT &e) {
            EXPECT_EQ(e.Numero(), c.numero) << c.sql << ": " << e.Descrizione().toStdString();
            EXPECT_FALSE(e.Descrizione().contains(QStringLiteral("Connessione al database persa"))) << c.sql;
            EXPECT_FALSE(e.Descrizione().isEmpty());
        }
        QSqlQuery q = Db().Interroga(K(), QStringLiteral("SELECT COUNT(*) FROM VersioneSchema"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
    }
}

// The server ends the session (an administrator's pg_terminate_backend): what psqlODBC then
// reports (a general state, then the server's 57P01) is read as a lost connection, which is
// opened again outside a transaction, as on the native road; the statement that met it had been
// refused by the server as it closed the session, so it runs on the new session, once.
TEST_P(GestDbOdbc, LaConnessioneChiusaDalServerSiRiapre)
{
    if (!TestSupport::onPostgreSQL(GetParam()))
        GTEST_SKIP() << "a file has no session to end";
    GestDb altro;
    const QString ka = altro.ApriDatabase(d->NomeNativo(), 0, QVariant(), false, d->ConnettiNativo());
    const auto pid = [&] {
        QSqlQuery q = Db().Interroga(K(), QStringLiteral("SELECT pg_backend_pid()"));
        return q.next() ? q.value(0).toInt() : -1;
    };
    const auto termina = [&](int processo) {
        altro.Interroga(ka, QStringLiteral("SELECT pg_terminate_backend(%1)").arg(processo)).next();
        for (int giro = 0; giro < 500; ++giro) {
            QSqlQuery q = altro.Interroga(ka, QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = %1").arg(processo));
            if (q.next() && q.value(0).toInt() == 0)
                return true;
            QThread::msleep(20);
        }
        return false;
    };
    const QString scrivi = QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, Articolo, Qta) VALUES ('cassa1', 1, 'ART1', 1)");
    const struct {
        const char *nome;
        std::function<void()> azione;
    } casi[] = {
        {"read",
         [&] {
             QSqlQuery q = Db().Interroga(K(), QStringLiteral("SELECT COUNT(*) FROM VersioneSchema"));
             EXPECT_TRUE(q.next());
         }},
        {"write", [&] { Db().EseguiSql(K(), scrivi); }},
        {"transaction",
         [&] {
             Db().IniziaTransazione(K());
             Db().EseguiSql(K(), QStringLiteral("UPDATE VenduliniDett SET Qta = Qta + 1"));
             Db().ConfermaTransazione(K());
         }},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        const int prima = pid();
        ASSERT_TRUE(termina(prima));
        EXPECT_EQ(NumeroErrore(c.azione), 0);
        EXPECT_NE(pid(), prima);
    }
    QSqlQuery q = altro.Interroga(ka, QStringLiteral("SELECT COUNT(*), SUM(Qta) FROM VenduliniDett"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toInt(), 2);
}

// The connection cut while a write is under way (the server did it, the answer never came): the
// write is not run again (it may have been done), it says "Connessione al database persa" once,
// and the next statement works on a session opened again. The written row is there once.
TEST(GestDbOdbcTaglio, UnaScritturaInterrottaNonSiRipeteESiDiceUnaVolta)
{
    TestDb::Database d(Backend::PostgreSQL);
    if (!d.Disponibile())
        GTEST_SKIP() << d.Motivo().toStdString();
    InoltroPg inoltro(TestSupport::pgServer()->host, TestSupport::pgServer()->port);
    if (!inoltro.Avviato())
        GTEST_SKIP() << inoltro.Errore().toStdString();
    QTemporaryDir dir;
    OdbcProva odbc(dir.filePath(QStringLiteral("odbc")));
    if (!odbc.Errore().isEmpty())
        GTEST_SKIP() << odbc.Errore().toStdString();
    const QString dsn = odbc.DsnPostgres(TestSupport::PgServer{inoltro.Host(), inoltro.Porta(), TestSupport::pgServer()->user},
                                         d.Nome());
    GestDb db;
    const QString k = db.ApriDatabase(QStringLiteral("ODBC;DSN=") + dsn);
    inoltro.TagliaAl(QStringLiteral("^INSERT INTO VenduliniDett"));
    const QString scrivi = QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, Articolo, Qta) VALUES ('cassa1', 1, 'ART1', 1)");
    try {
        db.EseguiSql(k, scrivi);
        ADD_FAILURE() << "no error";
    } catch (const ErroreRT &e) {
        EXPECT_EQ(e.Numero(), CodiciErrore::ConnessioneFallita) << e.Descrizione().toStdString();
        EXPECT_TRUE(e.Descrizione().startsWith(QStringLiteral("Connessione al database persa"))) << e.Descrizione().toStdString();
    }
    EXPECT_TRUE(inoltro.Tagliato());
    QSqlQuery q = db.Interroga(k, QStringLiteral("SELECT COUNT(*) FROM VenduliniDett"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

// A server that does not answer when the connection is opened again (stopped, or a network cut
// still on): the action says so; once it is back the next write goes to a session opened before
// it is sent, and is done, once, without a word: the session that was lost is never used again.
// Natively and through psqlODBC, which alone cannot be asked whether a session still is.
TEST(GestDbServerFermo, TheWriteAfterAReopeningThatFailedIsDoneOnANewSession)
{
    ServerPgProprio server;
    if (!server.Avviato())
        GTEST_SKIP() << "no server of the test's own: " << server.Errore().toStdString();
    ASSERT_TRUE(server.Psql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE prova"))) << server.Errore().toStdString();
    QTemporaryDir dir;
    OdbcProva odbc(dir.filePath(QStringLiteral("odbc")));
    const TestSupport::PgServer socket{server.Host(), server.Porta(), QStringLiteral("postgres")};
    const struct {
        const char *nome;
        bool odbc;
        QString database, connetti;
    } strade[] = {
        {"native", false, QStringLiteral("prova"), server.Connetti()},
        {"psqlODBC", true, QStringLiteral("ODBC;DSN=") + odbc.DsnPostgres(socket, QStringLiteral("prova")), {}},
    };
    int riga = 0;
    for (const auto &strada : strade) {
        SCOPED_TRACE(strada.nome);
        if (strada.odbc && !odbc.Errore().isEmpty())
            continue;
        ASSERT_TRUE(server.Avviato() || server.Avvia()) << server.Errore().toStdString();
        GestDb db;
        const QString k = db.ApriDatabase(strada.database, 0, QVariant(), false, strada.connetti);
        db.EseguiSql(k, QStringLiteral("CREATE TABLE IF NOT EXISTS Prova (Id INTEGER PRIMARY KEY)"));
        ASSERT_TRUE(server.Ferma()) << server.Errore().toStdString();
        EXPECT_EQ(NumeroErrore([&] { db.Interroga(k, QStringLiteral("SELECT COUNT(*) FROM Prova")).next(); }),
                  CodiciErrore::ConnessioneFallita);
        ASSERT_TRUE(server.Avvia()) << server.Errore().toStdString();
        ++riga;
        EXPECT_EQ(NumeroErrore([&] { db.EseguiSql(k, QStringLiteral("INSERT INTO Prova (Id) VALUES (%1)").arg(riga)); }), 0);
        QSqlQuery q = db.Interroga(k, QStringLiteral("SELECT COUNT(*) FROM Prova WHERE Id = %1").arg(riga));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
    }
}

// The recordset layer on a table whose name the driver reports with a NUL and stray characters
// after it: a row added, changed and deleted by its key, field names with the table's name found,
// and the other till's rows untouched.
TEST_P(GestDbOdbc, IlRecordsetScriveEdEliminaUnaRigaPerChiave)
{
    for (const char *utente : {"cassa1", "cassa2"})
        for (int riga = 1; riga <= 2; ++riga)
            Db().EseguiSql(K(), QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, Articolo, Qta) VALUES ('%1', %2, 'ART%2', %2)")
                                    .arg(QString::fromLatin1(utente))
                                    .arg(riga));
    RecDat rd;
    const QString h = rd.Apri(&Db(), K(), QString(), QStringLiteral("SELECT * FROM VenduliniDett WHERE Utente = 'cassa1' ORDER BY RigLiv"));
    ASSERT_EQ(rd.NumRec(h), 2);
    EXPECT_EQ(rd.LeggiCampo(h, QStringLiteral("VenduliniDett.Articolo")).toString(), QStringLiteral("ART1"));
    EXPECT_EQ(rd.CampoDao(h, QStringLiteral("Articolo")).SourceTable.compare(QStringLiteral("VenduliniDett"), Qt::CaseInsensitive), 0);
    EXPECT_FALSE(rd.CampoDao(h, QStringLiteral("Articolo")).SourceTable.contains(QChar(0)));

    rd.Nuovo(h);
    rd.ScriviCampo(h, QStringLiteral("Utente"), QStringLiteral("cassa1"));
    rd.ScriviCampo(h, QStringLiteral("RigLiv"), 3);
    rd.ScriviCampo(h, QStringLiteral("Articolo"), QStringLiteral("ART3"));
    rd.Registra(h);
    rd.Primo(h);
    rd.Modifica(h);
    rd.ScriviCampo(h, QStringLiteral("Qta"), 7);
    rd.Registra(h);
    rd.Successivo(h);
    rd.Elimina(h);

    QSqlQuery q = Db().Interroga(K(), QStringLiteral("SELECT Utente, RigLiv, Qta FROM VenduliniDett ORDER BY Utente, RigLiv"));
    QStringList righe;
    while (q.next())
        righe << q.value(0).toString() + u' ' + q.value(1).toString() + u' ' + QString::number(q.value(2).toDouble());
    EXPECT_EQ(righe, (QStringList{QStringLiteral("cassa1 1 7"), QStringLiteral("cassa1 3 0"), QStringLiteral("cassa2 1 1"),
                                  QStringLiteral("cassa2 2 2")}));
}

// Both connect forms connect: a DSN of odbc.ini in an "ODBC;" text and a file DSN.
TEST_P(GestDbOdbc, EntrambeLeFormeSiCollegano)
{
    QTemporaryDir dir;
    OdbcProva odbc(dir.filePath(QStringLiteral("odbc")));
    ASSERT_TRUE(odbc.Errore().isEmpty()) << odbc.Errore().toStdString();
    QStringList nomi;
    if (TestSupport::onPostgreSQL(GetParam())) {
        const QString database = d->NomeNativo();
        const QString dsn = odbc.DsnPostgres(*TestSupport::pgServer(), database);
        ASSERT_FALSE(dsn.isEmpty());
        nomi << QStringLiteral("ODBC;DSN=") + dsn;
        const QString file = Scrivi(dir.filePath(QStringLiteral("vendneg.dsn")),
                                    QStringLiteral("[ODBC]\nDRIVER=PostgreSQL Unicode\nServername=%1\nPort=%2\nDatabase=%3\nUsername=%4\n")
                                        .arg(TestSupport::pgServer()->host)
                                        .arg(TestSupport::pgServer()->port)
                                        .arg(database, TestSupport::pgServer()->user));
        nomi << file << QStringLiteral("ODBC;FILEDSN=") + file;
    } else {
        const QString dsn = odbc.DsnSqlite(d->NomeNativo());
        ASSERT_FALSE(dsn.isEmpty());
        nomi << QStringLiteral("ODBC;DSN=") + dsn << odbc.FileDsnSqlite(QStringLiteral("vendneg.dsn"), d->NomeNativo());
    }
    for (const QString &nome : nomi) {
        GestDb db;
        const QString k = db.ApriDatabase(nome);
        QSqlQuery q = db.Interroga(k, QStringLiteral("SELECT Versione FROM VersioneSchema"));
        EXPECT_TRUE(q.next()) << nome.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backend, GestDbOdbc, testing::ValuesIn(TestSupport::odbcBackends()), TestSupport::backendName);

// The guard every update and delete of the recordset layer passes: a statement without the key
// condition of its row (a table name cut at a NUL, a WHERE lost) is refused, never run.
TEST(RecDatCondizioneChiave, SenzaLaCondizioneSullaChiaveLIstruzioneERifiutata)
{
    const QStringList chiave{QStringLiteral("Utente"), QStringLiteral("RigLiv")};
    const QString tab = QStringLiteral("VenduliniDett");
    const QString nul = QStringLiteral("vendulinidett") + QChar(0) + QStringLiteral("xy");
    struct Caso {
        QString sql, tabella;
        QStringList chiave;
        long numero;
    };
    const Caso casi[] = {
        {QStringLiteral("DELETE FROM VenduliniDett WHERE Utente = ? AND RigLiv = ?"), tab, chiave, 0},
        {QStringLiteral("UPDATE VenduliniDett SET Qta = ? WHERE Utente = ? AND RigLiv IS NULL"), tab, chiave, 0},
        {QStringLiteral("DELETE FROM VenduliniDett"), tab, chiave, 3027},
        {QStringLiteral("DELETE FROM ") + nul + QStringLiteral(" WHERE Utente = ? AND RigLiv = ?"), nul, chiave, 3027},
        {QStringLiteral("UPDATE VenduliniDett SET Qta = ? WHERE Utente = ?"), tab, chiave, 3027},
        {QStringLiteral("DELETE FROM VenduliniDett WHERE Utente = ? AND RigLiv = ?"), tab, QStringList(), 3027},
        {QStringLiteral("DELETE FROM Altra WHERE Utente = ? AND RigLiv = ?"), tab, chiave, 3027},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(NumeroErrore([&] { RecDat::ConCondizioneChiave(c.sql, c.tabella, c.chiave); }), c.numero)
            << QString(c.sql).replace(QChar(0), u'~').toStdString();
}

} // namespace
