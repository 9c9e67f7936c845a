// A database that cannot be opened is named in the message, in Italian, before the engine's
// own (English) text; the error numbers stay those callers compare.
#include "platform/errori/CodiciErrore.h"
#include "platform/errori/ErroreRT.h"
#include "platform/dati/GestDb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(GestDbApertura, TheMessageNamesTheFileOrTheServer)
{
    const struct {
        TipoDb tipo;
        long numero;
        const char *host;
        int porta;
        const char *motore;
        const char *atteso;
    } casi[] = {
        {TipoDb::SQLite, 3051, "", 0, "attempt to write a readonly database",
         "Impossibile scrivere nel database '/dati/ditta.db' (file o cartella in sola lettura): "
         "attempt to write a readonly database"},
        {TipoDb::SQLite, 3024, "", 0, "unable to open database file",
         "Impossibile aprire il database '/dati/ditta.db': unable to open database file"},
        {TipoDb::PostgreSQL, CodiciErrore::ConnessioneFallita, "server", 5433, "could not connect to server",
         "Server PostgreSQL non raggiungibile (host server, porta 5433): could not connect to server"},
        {TipoDb::PostgreSQL, CodiciErrore::ConnessioneFallita, "", -1, "No such file or directory",
         "Server PostgreSQL non raggiungibile (host locale, porta 5432): No such file or directory"},
        {TipoDb::PostgreSQL, CodiciErrore::ConnessioneFallita, "server", 5432, "FATAL: database \"negozio\" does not exist",
         "Database PostgreSQL '/dati/ditta.db' inesistente (host server, porta 5432): FATAL: database \"negozio\" does not exist"},
        // A refused login keeps the server's text: the user is asked again, not told the server is down.
        {TipoDb::PostgreSQL, CodiciErrore::LoginNonRiuscito, "server", 5432, "password authentication failed",
         "password authentication failed"},
    };
    for (const auto &c : casi) {
        EXPECT_EQ(GestDb::DescrizioneApertura(c.tipo, c.numero, QStringLiteral("/dati/ditta.db"), QString::fromUtf8(c.host),
                                              c.porta, QString::fromUtf8(c.motore)),
                  QString::fromUtf8(c.atteso));
    }
}

TEST(GestDbApertura, AServerThatDoesNotAnswerIsSaidSoWithHostAndPort)
{
    // A socket folder with no server in it: libpq fails at once.
    QTemporaryDir vuota;
    GestDb db;
    long numero = 0;
    QString descrizione;
    try {
        db.ApriDatabase(QStringLiteral("negozio"), 0, QVariant(), false,
                        QStringLiteral("host=%1;port=5999;user=cassa").arg(vuota.path()));
    } catch (const ErroreRT &e) {
        numero = e.Numero();
        descrizione = e.Descrizione();
    }
    EXPECT_EQ(numero, CodiciErrore::ConnessioneFallita);
    EXPECT_TRUE(descrizione.startsWith(QStringLiteral("Server PostgreSQL non raggiungibile (host %1, porta 5999): ")
                                           .arg(vuota.path())))
        << descrizione.toStdString();
}

} // namespace
