// An upgrade the start cannot make says in Italian what to do: a till whose server role reads
// and writes the tables but may not create them is told that the database's owner must run the
// upgrade, with the command for the owner's user (never the till's user or password); once the
// owner has run it, that till sells, the new tables open to it as the old ones are. A company
// file another program holds at the upgrade is told to be waited for.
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
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The program started by the menu on the shop with the keys given; the script's report once the
// menu ended.
QStringList Gira(NegozioDemo &negozio, const QString &tasti)
{
    QProcess menu;
    if (!negozio.AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA), tasti)) {
        ADD_FAILURE() << "the menu did not start";
        return {};
    }
    negozio.AttendiFine(menu, 240000);
    return negozio.Esito();
}

// The database as the version before the program's has it: without the tables and columns the
// last version creates, its version number one lower.
void VersionePrecedente(GestDb &db, const QString &k)
{
    const int ultima = Schema::Versione(Schema::Archivio::Ditta);
    static const QRegularExpression tabella(QStringLiteral(R"(^CREATE TABLE (\w+))"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression colonna(QStringLiteral(R"(^ALTER TABLE (\w+) ADD COLUMN (\w+))"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (const QString &istruzione : Schema::Istruzioni(Schema::Archivio::Ditta, ultima, db.Motore(k))) {
        const auto m = tabella.match(istruzione);
        const auto c = colonna.match(istruzione);
        ASSERT_TRUE(m.hasMatch() || c.hasMatch()) << istruzione.toStdString();
        db.EseguiSql(k, m.hasMatch() ? QStringLiteral("DROP TABLE ") + m.captured(1)
                                     : QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(c.captured(1), c.captured(2)));
    }
    db.EseguiSql(k, QStringLiteral("UPDATE VersioneSchema SET Versione = %1 WHERE Componente = 'ditta'").arg(ultima - 1));
}

// The first box's text of a start that is refused, and the report's last line.
QString Rifiuto(NegozioDemo &negozio)
{
    const QStringList esito = Gira(negozio, QStringLiteral("messaggio\ntasto Invio\n"));
    const QStringList messaggi = esito.filter(QStringLiteral("messaggio="));
    EXPECT_EQ(messaggi.size(), 1) << esito.join(u'\n').toStdString();
    return messaggi.value(0);
}

// The words a box never shows: the server's or the engine's own.
void SenzaTestiDelMotore(const QString &testo)
{
    for (const char *parola : {"ERROR", "permission denied", "CREATE", "database is locked", "QPSQL", "QSQLITE",
                               "Impossibile ottenere la riga", "42501"})
        EXPECT_FALSE(testo.contains(QString::fromLatin1(parola), Qt::CaseInsensitive)) << parola << ": " << testo.toStdString();
}

// A server of the test's own: the shop's owner role "padrone" owns the database and its tables;
// the till's role "cassa3" may read and write every table but create none.
TEST(AggiornamentoNegato, ATillThatMayNotCreateTablesNamesTheOwnerAndSellsAfterTheOwnersUpgrade)
{
    ServerPgProprio server;
    if (!server.Avviato())
        GTEST_SKIP() << "no server of the test's own: " << server.Errore().toStdString();
    for (const char *sql : {"CREATE ROLE padrone LOGIN", "CREATE ROLE cassa3 LOGIN", "CREATE DATABASE negozio OWNER padrone"})
        ASSERT_TRUE(server.Psql(QStringLiteral("postgres"), QString::fromLatin1(sql))) << server.Errore().toStdString();
    const QString base = QStringLiteral("host=%1;port=%2").arg(server.Host()).arg(server.Porta());
    NegozioDemo negozio(QStringLiteral(VENDULINI_DBTOOL), base + QStringLiteral(";user=padrone"), QStringLiteral("negozio"));
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    {
        GestDb db;
        const QString k = db.ApriDatabase(QStringLiteral("negozio"), 0, QVariant(), false, base + QStringLiteral(";user=padrone"));
        VersionePrecedente(db, k);
    }
    ASSERT_TRUE(server.Psql(QStringLiteral("negozio"),
                            QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC; GRANT USAGE ON SCHEMA public TO cassa3; "
                                           "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO cassa3")))
        << server.Errore().toStdString();
    ASSERT_TRUE(negozio.ParametroMenu(QStringLiteral("ConnectDBQore"),
                                      base + QStringLiteral(";user=cassa3;password=segreto3")));

    // The till's start: refused, the owner named with the command for the owner's user.
    const QString testo = Rifiuto(negozio);
    EXPECT_TRUE(testo.contains(QStringLiteral("non ha il permesso di aggiornarlo"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("L'aggiornamento va fatto dal proprietario del database (padrone) con: "
                                              "vendulini-dbtool prepara --pg \"")))
        << testo.toStdString();
    EXPECT_FALSE(testo.contains(QStringLiteral("cassa3"))) << testo.toStdString();
    EXPECT_FALSE(testo.contains(QStringLiteral("segreto3"))) << testo.toStdString();
    EXPECT_FALSE(testo.contains(QStringLiteral("password"), Qt::CaseInsensitive)) << testo.toStdString();
    SenzaTestiDelMotore(testo);

    // The owner runs the command as the box writes it (the line as a shell splits it).
    const qsizetype inizio = testo.indexOf(QStringLiteral("vendulini-dbtool "));
    ASSERT_GE(inizio, 0);
    // The report puts " | " between a box's lines.
    const QString comando = testo.mid(inizio).section(QStringLiteral(" | "), 0, 0).trimmed();
    QStringList argomenti;
    static const QRegularExpression parola(QStringLiteral(R"re("([^"]*)"|(\S+))re"));
    for (auto it = parola.globalMatch(comando); it.hasNext();) {
        const auto m = it.next();
        argomenti << (m.captured(1).isNull() ? m.captured(2) : m.captured(1));
    }
    ASSERT_EQ(argomenti.value(0), QStringLiteral("vendulini-dbtool")) << comando.toStdString();
    argomenti.removeFirst();
    QProcess strumento;
    strumento.start(QStringLiteral(VENDULINI_DBTOOL), argomenti);
    ASSERT_TRUE(strumento.waitForFinished(120000));
    EXPECT_EQ(strumento.exitCode(), 0) << comando.toStdString() << "\n" << strumento.readAllStandardError().toStdString();

    // The same till sells: the new tables are open to it as the old ones are.
    const QStringList esito = Gira(negozio, ApriRighe() + RigheVendita() + PiedeContanti() + ChiudiDallaTestata());
    ASSERT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    EXPECT_EQ(esito.filter(QStringLiteral("messaggio=")), QStringList()) << esito.join(u'\n').toStdString();
    GestDb db;
    const QString k = db.ApriDatabase(QStringLiteral("negozio"), 0, QVariant(), false, base + QStringLiteral(";user=padrone"));
    EXPECT_EQ(Schema::Versione(db.Connessione(k), Schema::Archivio::Ditta), Schema::Versione(Schema::Archivio::Ditta));
    QSqlQuery q = db.Interroga(k, QStringLiteral("SELECT COUNT(*) FROM MovMagTes"));
    EXPECT_TRUE(q.next() && q.value(0).toInt() == 1);
    q.finish();
    q = db.Interroga(k, QStringLiteral("SELECT COUNT(*) FROM VenduliniTot"));
    EXPECT_TRUE(q.next() && q.value(0).toInt() > 0);
}

// The company file held by another program (its write transaction open) at the upgrade: the box
// says to wait for that program and start again, in Italian; once it is free the start upgrades.
TEST(AggiornamentoNegato, ACompanyFileHeldAtTheUpgradeSaysToWaitForTheOtherProgram)
{
    NegozioDemo negozio(TestSupport::Backend::SQLite, QStringLiteral(VENDULINI_DBTOOL));
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    {
        GestDb db;
        const QString k = negozio.ApriDitta(db);
        VersionePrecedente(db, k);
    }
    const QString nome = QStringLiteral("tenuta");
    {
        QSqlDatabase altro = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        altro.setDatabaseName(negozio.Percorso(QStringLiteral("ditta.db")));
        ASSERT_TRUE(altro.open());
        QSqlQuery q(altro);
        ASSERT_TRUE(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE Monete SET NumDec = NumDec")));
        const QString testo = Rifiuto(negozio);
        EXPECT_TRUE(testo.contains(QStringLiteral("non è stato possibile aggiornarlo perché il file del database è in uso "
                                                  "da un altro programma")))
            << testo.toStdString();
        EXPECT_TRUE(testo.contains(QStringLiteral("Attendere che l'altro programma abbia finito (o chiuderlo) e riavviare "
                                                  "Vendulini")))
            << testo.toStdString();
        SenzaTestiDelMotore(testo);
        q.exec(QStringLiteral("ROLLBACK"));
        q.finish();
        altro.close();
    }
    QSqlDatabase::removeDatabase(nome);
    const QStringList esito = Gira(negozio, ApriRighe() + RigheVendita() + PiedeContanti() + ChiudiDallaTestata());
    ASSERT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    EXPECT_EQ(esito.filter(QStringLiteral("messaggio=")), QStringList()) << esito.join(u'\n').toStdString();
}

} // namespace
