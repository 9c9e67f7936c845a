// A database that cannot be reached or is lost is told to the cashier in Italian: what the
// drivers write (libpq, psqlODBC, SQLite and its ODBC driver, unixODBC) is told by a reason of a
// small table and what to do; none of the driver's words reach the box, they go to the error
// output. The error numbers callers compare stay the drivers'.
#include "platform/dati/GestDb.h"
#include "platform/dati/MotivoConnessione.h"
#include "platform/errori/CodiciErrore.h"

#include <QStringList>
#include <QtGlobal>
#include <gtest/gtest.h>

namespace {

struct Caso {
    const char *driver;
    const char *perche;
};

// The texts as the drivers give them (libpq 15 puts the server's and its own lines together).
const Caso kCasi[] = {
    // Silence: a connect time-out, a keepalive or user time-out mid-statement.
    {"connection to server at \"10.1.2.3\", port 5432 failed: timeout expired", "il server non risponde"},
    {"could not receive data from server: Connection timed out", "il server non risponde"},
    {"Could not connect to the server;\nConnection timed out [10.1.2.3:5432]", "il server non risponde"},
    // The session ended by the server.
    {"server closed the connection unexpectedly\n\tThis probably means the server terminated abnormally\n\tbefore or "
     "while processing the request.",
     "il server ha chiuso la sessione"},
    {"FATAL:  terminating connection due to administrator command\nserver closed the connection unexpectedly\n\tThis "
     "probably means the server terminated abnormally",
     "il server è stato fermato o ha chiuso la sessione"},
    {"FATAL: terminating connection due to administrator command;\nThe connection has been lost",
     "il server è stato fermato o ha chiuso la sessione"},
    {"SSL connection has been closed unexpectedly", "il server ha chiuso la sessione"},
    {"FATAL:  terminating connection due to idle-session timeout", "il server ha chiuso la sessione rimasta inattiva"},
    {"FATAL:  terminating connection because of crash of another server process", "il server si è riavviato dopo un guasto"},
    {"FATAL:  the database system is shutting down", "il server si sta fermando"},
    {"FATAL:  the database system is starting up", "il server si sta avviando"},
    {"FATAL:  the database system is in recovery mode", "il server si sta avviando"},
    {"FATAL:  sorry, too many clients already", "il server ha già il numero massimo di connessioni"},
    {"FATAL:  remaining connection slots are reserved for non-replication superuser connections",
     "il server ha già il numero massimo di connessioni"},
    // The way to the server broken under a session.
    {"could not send data to server: Broken pipe", "la connessione con il server si è interrotta"},
    {"could not receive data from server: Connection reset by peer", "la connessione con il server si è interrotta"},
    {"SSL SYSCALL error: EOF detected", "la connessione con il server si è interrotta"},
    {"no connection to the server", "la connessione con il server si è interrotta"},
    {"SQLExecDirectW unable due to the connection lost", "la connessione con il server si è interrotta"},
    {"Could not send Query(connection dead)", "la connessione con il server si è interrotta"},
    {"The connection has been lost", "la connessione con il server si è interrotta"},
    // No session to be had.
    {"connection to server at \"127.0.0.1\", port 5999 failed: Connection refused\n\tIs the server running on that host "
     "and accepting TCP/IP connections?",
     "il server non accetta connessioni"},
    {"connection to server on socket \"/tmp/x/.s.PGSQL.5999\" failed: No such file or directory\n\tIs the server "
     "running locally and accepting connections on that socket?",
     "il server non accetta connessioni"},
    {"could not translate host name \"cassa-server\" to address: Name or service not known",
     "il nome del server non è stato trovato"},
    {"could not translate host name \"cassa-server\" to address: Temporary failure in name resolution",
     "il nome del server non è stato trovato"},
    {"connection to server at \"10.9.9.9\", port 5432 failed: No route to host", "rete non raggiungibile"},
    {"connection to server at \"10.9.9.9\", port 5432 failed: Network is unreachable", "rete non raggiungibile"},
    {"server does not support SSL, but SSL was required", "la connessione protetta (SSL) con il server non è riuscita"},
    {"SSL error: certificate verify failed", "la connessione protetta (SSL) con il server non è riuscita"},
    // Refused by the server.
    {"connection to server on socket \"/tmp/.s.PGSQL.5432\" failed: FATAL:  password authentication failed for user "
     "\"cassa\"",
     "il server non ha accettato utente e password"},
    {"fe_sendauth: no password supplied", "il server chiede una password e non ne è stata data nessuna"},
    {"FATAL:  role \"cassa9\" does not exist", "l'utente non esiste sul server"},
    {"FATAL:  no pg_hba.conf entry for host \"10.0.0.5\", user \"cassa\", database \"negozio\", no encryption",
     "il server non ammette questo utente da questo computer"},
    {"FATAL:  database \"negozio\" does not exist", "il database non esiste sul server"},
    {"FATAL:  permission denied for database \"negozio\"", "l'utente non ha il permesso di aprire il database"},
    // SQLite, natively and through its ODBC driver.
    {"unable to open database file", "il file del database o la sua cartella non esistono o non sono accessibili"},
    {"attempt to write a readonly database", "il file del database o la sua cartella sono in sola lettura"},
    {"[SQLite]disk I/O error (10)", "errore di lettura o scrittura sul disco del database"},
    {"database or disk is full", "il disco del database è pieno"},
    {"file is not a database", "il file non è un database o è danneggiato"},
    {"database disk image is malformed", "il file non è un database o è danneggiato"},
    {"[SQLite]database is locked (5)", "il database è occupato da un altro programma"},
    // The ODBC driver manager.
    {"[unixODBC][Driver Manager]Data source name not found and no default driver specified",
     "la sorgente dati ODBC non è stata trovata"},
    {"[unixODBC][Driver Manager]Can't open lib '/usr/lib/odbc/psqlodbcw.so' : file not found",
     "il driver ODBC non si può caricare"},
    {"out of memory", "memoria esaurita"},
};

const char *const kSconosciuto = "motivo sconosciuto (il testo del driver è nell'uscita errori del programma)";

TEST(MotivoConnessione, EachDriverTextIsToldByItsItalianReasonAndWhatToDo)
{
    QStringList consigli;
    for (const Caso &c : kCasi) {
        SCOPED_TRACE(c.driver);
        const MotivoConnessione::Motivo m = MotivoConnessione::Di(QString::fromUtf8(c.driver));
        EXPECT_EQ(m.perche, QString::fromUtf8(c.perche));
        EXPECT_TRUE(m.cosaFare.endsWith(u'.')) << m.cosaFare.toStdString();
        EXPECT_TRUE(m.cosaFare.front().isUpper()) << m.cosaFare.toStdString();
        consigli << m.cosaFare;
    }
    // What to do fits the reason: not one sentence for everything.
    consigli.removeDuplicates();
    EXPECT_GE(consigli.size(), 10);
}

TEST(MotivoConnessione, AnUnknownTextSaysSoInItalianAndWhereToReadIt)
{
    for (const char *testo : {"", "QPSQL: Unable to create query", "something no driver here writes"}) {
        SCOPED_TRACE(testo);
        const MotivoConnessione::Motivo m = MotivoConnessione::Di(QString::fromUtf8(testo));
        EXPECT_EQ(m.perche, QString::fromUtf8(kSconosciuto));
        EXPECT_FALSE(m.cosaFare.isEmpty());
    }
}

// The error a statement meets on a lost connection, on every road: its number, and a box text
// of the Italian reason and what to do; the driver's text goes to the error output only.
QStringList gUscitaErrori;
void Raccogli(QtMsgType, const QMessageLogContext &, const QString &m) { gUscitaErrori << m; }

TEST(MotivoConnessione, ALostConnectionReadsInItalianAndTheDriversTextGoesToTheErrorOutput)
{
    const struct {
        TipoDb tipo;
        const char *codice;
        const char *testo;
        const char *perche;
    } casi[] = {
        {TipoDb::PostgreSQL, "", "server closed the connection unexpectedly\n\tThis probably means the server terminated "
                                 "abnormally\n\tbefore or while processing the request.",
         "il server ha chiuso la sessione"},
        {TipoDb::PostgreSQL, "57P01", "FATAL:  terminating connection due to administrator command",
         "il server è stato fermato o ha chiuso la sessione"},
        {TipoDb::Odbc, "08S01 35", "could not receive data from server: Connection timed out", "il server non risponde"},
        {TipoDb::Odbc, "S1000 35", "FATAL: terminating connection due to administrator command;\nThe connection has been lost",
         "il server è stato fermato o ha chiuso la sessione"},
        {TipoDb::SQLite, "10", "disk I/O error", "errore di lettura o scrittura sul disco del database"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.testo);
        const QSqlError e(QStringLiteral("Unable to execute statement"), QString::fromUtf8(c.testo),
                          QSqlError::StatementError, QString::fromLatin1(c.codice));
        gUscitaErrori.clear();
        const QtMessageHandler prima = qInstallMessageHandler(Raccogli);
        const ErroreRT r = GestDb::Errore(e, c.tipo);
        qInstallMessageHandler(prima);
        EXPECT_EQ(r.Numero(), CodiciErrore::ConnessioneFallita);
        const QStringList righe = r.Descrizione().split(u'\n');
        ASSERT_EQ(righe.size(), 2) << r.Descrizione().toStdString();
        EXPECT_EQ(righe[0], QStringLiteral("Connessione al database persa: %1.").arg(QString::fromUtf8(c.perche)));
        EXPECT_FALSE(righe[1].isEmpty());
        // Not a word of the driver's in the box.
        const QString primaRiga = QString::fromUtf8(c.testo).section(u'\n', 0, 0).simplified();
        EXPECT_FALSE(r.Descrizione().contains(primaRiga.section(u' ', -3), Qt::CaseInsensitive)) << r.Descrizione().toStdString();
        EXPECT_FALSE(r.Descrizione().contains(QLatin1String("FATAL"))) << r.Descrizione().toStdString();
        // It is on the error output, with the Italian reason it stands for.
        ASSERT_EQ(gUscitaErrori.size(), 1) << gUscitaErrori.join(u'\n').toStdString();
        EXPECT_TRUE(gUscitaErrori.first().contains(primaRiga)) << gUscitaErrori.first().toStdString();
        EXPECT_TRUE(gUscitaErrori.first().contains(righe[0])) << gUscitaErrori.first().toStdString();
    }
}

} // namespace
