// A database that cannot be opened is named in the message, in Italian, with why (the engine's
// own English text told by its Italian reason) and what to do; the error numbers stay those
// callers compare.
#include "platform/errori/CodiciErrore.h"
#include "platform/errori/ErroreRT.h"
#include "platform/dati/GestDb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Calls GestDb::DescrizioneApertura directly with fixed engine texts, so no engine and no
// connection take part. Each result is compared whole: a changed word, comma or line break in a
// message must be changed in the table too.
TEST(GestDbApertura, TheMessageNamesTheFileOrTheServerWhyAndWhatToDo)
{
    // Rows with the same type and number differ in the engine's text alone: for PostgreSQL with
    // ConnessioneFallita, "timeout expired" gives "il server non risponde", while "does not exist"
    // gives the message for a missing database.
    const struct {
        TipoDb tipo;
        long numero;
        // Empty in a PostgreSQL row gives "host locale" in the message; the SQLite and ODBC
        // messages name no host.
        const char *host;
        // A port of 5433 is shown as given, while the row with -1 expects "porta 5432", so the
        // negative value must never reach the user.
        int porta;
        // May span lines, as libpq's refusal does with its newline and tab. A text that matches no
        // known reason, such as "[unixODBC]something new", is not quoted: the message says the
        // reason is unknown and points to the error output.
        const char *motore;
        // What failed and why come first, then a newline and the advice.
        const char *atteso;
    } casi[] = {
        {TipoDb::SQLite, 3051, "", 0, "attempt to write a readonly database",
         "Impossibile scrivere nel database '/dati/ditta.db' (file o cartella in sola lettura).\n"
         "Rendere scrivibili il file e la sua cartella per l'utente del programma, poi ripetere l'operazione."},
        {TipoDb::SQLite, 3024, "", 0, "unable to open database file",
         "Impossibile aprire il database '/dati/ditta.db': il file del database o la sua cartella non esistono o non "
         "sono accessibili.\nControllare che il file e la sua cartella esistano e che l'utente del programma possa "
         "leggerli e scriverli."},
        {TipoDb::PostgreSQL, CodiciErrore::ConnessioneFallita, "server", 5433,
         "connection to server at \"server\" (10.0.0.2), port 5433 failed: Connection refused\n\tIs the server running on "
         "that host and accepting TCP/IP connections?",
         "Connessione al server PostgreSQL non riuscita (host server, porta 5433): il server non accetta connessioni.\n"
         "Controllare che il server sia acceso e che indirizzo e porta della connessione siano giusti, poi ripetere "
         "l'operazione."},
        {TipoDb::PostgreSQL, CodiciErrore::ConnessioneFallita, "", -1,
         "connection to server on socket \"/run/postgresql/.s.PGSQL.5432\" failed: No such file or directory",
         "Connessione al server PostgreSQL non riuscita (host locale, porta 5432): il server non accetta connessioni.\n"
         "Controllare che il server sia acceso e che indirizzo e porta della connessione siano giusti, poi ripetere "
         "l'operazione."},
        {TipoDb::PostgreSQL, CodiciErrore::ConnessioneFallita, "server", 5432,
         "connection to server at \"server\" (10.0.0.2), port 5432 failed: timeout expired",
         "Connessione al server PostgreSQL non riuscita (host server, porta 5432): il server non risponde.\n"
         "Controllare la rete e che il server sia acceso, poi ripetere l'operazione."},
        {TipoDb::PostgreSQL, CodiciErrore::ConnessioneFallita, "server", 5432, "FATAL: database \"negozio\" does not exist",
         "Database PostgreSQL '/dati/ditta.db' inesistente (host server, porta 5432).\n"
         "Controllare il nome del database nella configurazione."},
        // A refused login: the user is asked again, told why, not that the server is down.
        {TipoDb::PostgreSQL, CodiciErrore::LoginNonRiuscito, "server", 5432,
         "FATAL:  password authentication failed for user \"cassa\"",
         "Il server non ha accettato utente e password.\n"
         "Controllare utente e password della connessione (o il file delle password), poi riprovare."},
        {TipoDb::Odbc, CodiciErrore::ConnessioneFallita, "", 0, "Could not connect to the server;\nNo route to host",
         "Connessione al database non riuscita: rete non raggiungibile.\n"
         "Controllare la rete (cavo, Wi-Fi, apparati), poi ripetere l'operazione."},
        {TipoDb::Odbc, CodiciErrore::ConnessioneFallita, "", 0, "[unixODBC]something new",
         "Connessione al database non riuscita: motivo sconosciuto (il testo del driver è nell'uscita errori del "
         "programma).\nControllare la rete e il server, poi ripetere l'operazione."},
    };
    for (const auto &c : casi) {
        // The path is the same for every row. The missing database row shows that the name comes
        // from this argument: the engine's text says "negozio", the message '/dati/ditta.db'.
        // Reading as UTF-8 keeps the "è" of the last row intact.
        EXPECT_EQ(GestDb::DescrizioneApertura(c.tipo, c.numero, QStringLiteral("/dati/ditta.db"), QString::fromUtf8(c.host),
                                              c.porta, QString::fromUtf8(c.motore)),
                  QString::fromUtf8(c.atteso));
    }
}

// Goes the whole way through ApriDatabase and a real libpq failure, where the test above passes
// the engine's text in by hand. A host that begins with a slash is taken by libpq as a socket
// folder, so no network is needed.
TEST(GestDbApertura, AServerThatDoesNotAnswerIsSaidSoWithHostAndPort)
{
    // A socket folder with no server in it: libpq fails at once.
    QTemporaryDir vuota;
    GestDb db;
    long numero = 0;
    // Stays empty if the opening throws nothing, and then the startsWith check below fails.
    QString descrizione;
    try {
        db.ApriDatabase(QStringLiteral("negozio"), 0, QVariant(), false,
                        QStringLiteral("host=%1;port=5999;user=cassa").arg(vuota.path()));
    } catch (const ErroreRT &e) {
        numero = e.Numero();
        descrizione = e.Descrizione();
    }
    EXPECT_EQ(numero, CodiciErrore::ConnessioneFallita);
    // Only the first line is compared; the advice after the newline is covered by the table above.
    EXPECT_TRUE(descrizione.startsWith(
        QStringLiteral("Connessione al server PostgreSQL non riuscita (host %1, porta 5999): il server non accetta "
                       "connessioni.\n")
            .arg(vuota.path())))
        << descrizione.toStdString();
    // libpq's own words are for the error output.
    EXPECT_FALSE(descrizione.contains(QLatin1String("No such file or directory"))) << descrizione.toStdString();
    // PostgreSQL names its socket file after the port, here .s.PGSQL.5999; leaving the number out
    // of the search catches the name with any port.
    EXPECT_FALSE(descrizione.contains(QLatin1String(".s.PGSQL"))) << descrizione.toStdString();
}

} // namespace
