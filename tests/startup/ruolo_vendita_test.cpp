// The tills' own server role, as docs/postgresql.md gives it: its statements, read from the
// guide and run as written by the server's administrator, let a till logged in as that role sell
// a receipt, and keep it from creating a table; a table the owner makes later is open to it.
#include "RigheVendita.h"
#include "platform/dati/GestDb.h"
#include "support/NegozioDemo.h"
#include "support/ServerPgProprio.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// The guide's SQL block that makes the tills' role, its lines as a reader copies them (the
// list item's indent taken off); empty when the guide has none.
QString IstruzioniDellaGuida()
{
    QFile guida(QDir(TestSupport::sourceDir()).filePath(QStringLiteral("docs/postgresql.md")));
    if (!guida.open(QIODevice::ReadOnly))
        return {};
    const QString testo = QString::fromUtf8(guida.readAll());
    static const QRegularExpression blocco(QStringLiteral(R"(\n( *)```sql\n(.*?)\n\1```)"),
                                           QRegularExpression::DotMatchesEverythingOption);
    for (auto it = blocco.globalMatch(testo); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(2).contains(QStringLiteral("REVOKE CREATE ON SCHEMA")))
            continue;
        QStringList righe;
        const qsizetype rientro = m.captured(1).size();
        for (const QString &riga : m.captured(2).split(u'\n'))
            righe << (riga.left(rientro).trimmed().isEmpty() ? riga.mid(rientro) : riga);
        return righe.join(u'\n');
    }
    return {};
}

// A statement run as a role on a database of the server; the server's error, empty when it ran.
QString ComeRuolo(const ServerPgProprio &server, const QString &ruolo, const QString &database, const QString &sql)
{
    const QString nome = QStringLiteral("ruolo_") + QUuid::createUuid().toString(QUuid::Id128);
    QString errore;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
        db.setHostName(server.Host());
        db.setPort(server.Porta());
        db.setUserName(ruolo);
        db.setDatabaseName(database);
        if (!db.open()) {
            errore = db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (!q.exec(sql))
                errore = q.lastError().text();
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(nome);
    return errore;
}

// A server of the test's own: roles are the whole server's, and the guide's names are fixed.
// The databases' owner "cassa" makes the demo shop; the guide's statements then open it to
// "vendita", which sells a receipt through the stand-in menu and may not create a table.
TEST(RuoloVendita, TheGuidesStatementsLetTheTillsRoleSellButNotCreateTables)
{
    const QString istruzioni = IstruzioniDellaGuida();
    ASSERT_FALSE(istruzioni.isEmpty()) << "docs/postgresql.md has no SQL block for the tills' role";
    ServerPgProprio server;
    if (!server.Avviato())
        GTEST_SKIP() << "no server of the test's own: " << server.Errore().toStdString();
    // Step 1 as the guide has it, without the prompt for a password (the server trusts its socket).
    for (const char *sql : {"CREATE ROLE cassa LOGIN", "CREATE ROLE vendita LOGIN", "CREATE DATABASE negozio OWNER cassa",
                            "CREATE DATABASE comune OWNER cassa"})
        ASSERT_TRUE(server.Psql(QStringLiteral("postgres"), QString::fromLatin1(sql))) << server.Errore().toStdString();
    const QString base = QStringLiteral("host=%1;port=%2").arg(server.Host()).arg(server.Porta());
    NegozioDemo negozio(QStringLiteral(VENDULINI_DBTOOL), base + QStringLiteral(";user=cassa"), QStringLiteral("negozio"));
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    QProcess comune;
    comune.start(QStringLiteral(VENDULINI_DBTOOL),
                 {QStringLiteral("prepara"), QStringLiteral("--pg"), base + QStringLiteral(";user=cassa;dbname=comune"),
                  QStringLiteral("comune")});
    ASSERT_TRUE(comune.waitForFinished(120000));
    ASSERT_EQ(comune.exitCode(), 0) << comune.readAllStandardError().toStdString();

    // The statements as written, by the administrator, in each of the two databases.
    for (const char *database : {"negozio", "comune"})
        ASSERT_TRUE(server.Psql(QString::fromLatin1(database), istruzioni))
            << database << ": " << server.Errore().toStdString() << "\n" << istruzioni.toStdString();

    // The role may not create a table, in either database.
    for (const char *database : {"negozio", "comune"}) {
        const QString errore = ComeRuolo(server, QStringLiteral("vendita"), QString::fromLatin1(database),
                                         QStringLiteral("CREATE TABLE Intrusa (Codice INTEGER PRIMARY KEY)"));
        EXPECT_TRUE(errore.contains(QStringLiteral("permission denied"))) << database << ": " << errore.toStdString();
    }

    // A till logged in as the role sells a receipt through the menu, as a cashier types it.
    ASSERT_TRUE(negozio.ParametroMenu(QStringLiteral("ConnectDBQore"), base + QStringLiteral(";user=vendita")));
    QProcess menu;
    ASSERT_TRUE(negozio.AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                      ApriRighe() + RigheVendita() + PiedeContanti() + ChiudiDallaTestata()));
    negozio.AttendiFine(menu, 240000);
    const QStringList esito = negozio.Esito();
    ASSERT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    EXPECT_EQ(esito.filter(QStringLiteral("messaggio=")), QStringList()) << esito.join(u'\n').toStdString();
    {
        GestDb db;
        const QString k = db.ApriDatabase(QStringLiteral("negozio"), 0, QVariant(), false, base + QStringLiteral(";user=cassa"));
        QSqlQuery q = db.Interroga(k, QStringLiteral("SELECT COUNT(*) FROM VenduliniTot"));
        EXPECT_TRUE(q.next() && q.value(0).toInt() > 0);
        q.finish();
        q = db.Interroga(k, QStringLiteral("SELECT COUNT(*) FROM MovMagTes"));
        EXPECT_TRUE(q.next() && q.value(0).toInt() == 1);
    }

    // A table the owner makes later (an upgrade's) is open to the role as the others are.
    EXPECT_EQ(ComeRuolo(server, QStringLiteral("cassa"), QStringLiteral("negozio"),
                        QStringLiteral("CREATE TABLE Nuova (Codice SERIAL PRIMARY KEY, Nota TEXT)")),
              QString());
    EXPECT_EQ(ComeRuolo(server, QStringLiteral("vendita"), QStringLiteral("negozio"),
                        QStringLiteral("INSERT INTO Nuova (Nota) VALUES ('x')")),
              QString());
}

} // namespace
