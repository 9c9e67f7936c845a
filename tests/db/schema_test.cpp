/*
 * Checks the database schema by applying it through Schema and then looking at the live database
 * with plain SQL and Qt's table list. The SchemaTest cases run against each backend on the
 * fixture's mDb, while the last test opens an SQLite file of its own to step from version 1 to the
 * latest. Schema::Versione has two forms: with a database it gives the version recorded there,
 * with only the archive it gives the one the program knows, and the tests compare the two.
 */
#include "DbTest.h"

#include "common/Schema.h"
#include "platform/errori/ErroreRT.h"

#include <QSqlIndex>
#include <QSqlQuery>

using Schema::Archivio;

namespace {

// The case is ignored because a database may fold the case of unquoted table names.
bool esisteTabella(const QSqlDatabase &db, const QString &nome)
{
    for (const QString &t : db.tables(QSql::Tables))
        if (t.compare(nome, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Gives the table's name as the database spells it, for lookups that may be exact, or the name
// unchanged when no table matches.
QString nomeNelDb(const QSqlDatabase &db, const QString &nome)
{
    for (const QString &t : db.tables(QSql::Tables))
        if (t.compare(nome, Qt::CaseInsensitive) == 0)
            return t;
    return nome;
}

// Rows are counted by stepping through them, since not every Qt driver reports a result's size. A
// failing query marks the test as failed and the count comes back 0.
int conta(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    int n = 0;
    while (q.next())
        ++n;
    return n;
}

// ASSERT_TRUE leaves only this helper, so after a failed statement the calling test still goes on.
void esegui(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

} // namespace

class SchemaTest : public DbTest {};

TEST_P(SchemaTest, EmptyDatabaseGetsEveryTableWithPrimaryKeyAndLatestVersion)
{
    // Both archives go into the same database, the second on top of the first.
    for (Archivio a : {Archivio::Ditta, Archivio::Comune}) {
        SCOPED_TRACE(a == Archivio::Ditta ? "ditta" : "comune");
        Schema::Applica(mDb, a);
        EXPECT_EQ(Schema::Versione(mDb, a), Schema::Versione(a));
        for (const QString &t : Schema::Tabelle(a)) {
            // Stops the test here, because a missing table would make the key check below
            // meaningless.
            ASSERT_TRUE(esisteTabella(mDb, t)) << t.toStdString();
            EXPECT_FALSE(mDb.primaryIndex(nomeNelDb(mDb, t)).isEmpty()) << "senza chiave primaria: " << t.toStdString();
        }
    }
}

TEST_P(SchemaTest, ApplyingTwiceKeepsDataAndVersion)
{
    Schema::ApplicaDitta(mDb);
    esegui(mDb, QStringLiteral("INSERT INTO Monete (Moneta, NumDec, NumDecGest) VALUES ('Euro', 2, 2)"));
    EXPECT_NO_THROW(Schema::ApplicaDitta(mDb));
    // One row means the second run neither recreated the table nor lost its data.
    EXPECT_EQ(conta(mDb, QStringLiteral("SELECT Moneta FROM Monete")), 1);
    EXPECT_EQ(Schema::Versione(mDb, Archivio::Ditta), Schema::Versione(Archivio::Ditta));
}

TEST_P(SchemaTest, FailureLeavesNothingBehind)
{
    // A table of the site in the way: the schema stops there and must undo what it made.
    esegui(mDb, QStringLiteral("CREATE TABLE Articoli (Codice VARCHAR(5) PRIMARY KEY)"));
    EXPECT_THROW(Schema::ApplicaDitta(mDb), ErroreRT);
    EXPECT_FALSE(esisteTabella(mDb, QStringLiteral("LockGest")));
    EXPECT_FALSE(esisteTabella(mDb, QStringLiteral("Monete")));
    // Version 0 stands for no schema applied, so the version record must be undone along with the
    // tables.
    EXPECT_EQ(Schema::Versione(mDb, Archivio::Ditta), 0);
}

TEST_P(SchemaTest, NewerDatabaseIsRefused)
{
    Schema::ApplicaDitta(mDb);
    // Puts the database one version ahead of the program: a latest version of 2 becomes 3.
    esegui(mDb, QStringLiteral("UPDATE VersioneSchema SET Versione = Versione + 1"));
    EXPECT_THROW(Schema::ApplicaDitta(mDb), ErroreRT);
}

TEST_P(SchemaTest, CodesCompareWithoutRegardToCase)
{
    Schema::ApplicaDitta(mDb);
    esegui(mDb, QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, BarCode) "
                               "VALUES ('Cam-Rossa', 'Camicia rossa', 'Ab8001')"));
    esegui(mDb, QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, Articolo) "
                               "VALUES ('Mario', 1, 1, 'CAM-rossa')"));
    // The 'cam-ross' row expects 0, so a comparison that matched mere prefixes would fail. The
    // join compares two columns whose stored case differs, not a column with a literal.
    const struct {
        const char *sql;
        int righe;
    } casi[] = {
        {"SELECT Articolo FROM Articoli WHERE Articolo = 'cam-rossa'", 1},
        {"SELECT Articolo FROM Articoli WHERE Articolo = 'CAM-ROSSA'", 1},
        {"SELECT Articolo FROM Articoli WHERE Articolo IN ('x', 'CAM-ROSSA')", 1},
        {"SELECT Articolo FROM Articoli WHERE Articolo LIKE 'cam-r%'", 1},
        {"SELECT Articolo FROM Articoli WHERE BarCode = 'ab8001'", 1},
        {"SELECT Articolo FROM Articoli WHERE BarCode LIKE 'AB8%'", 1},
        {"SELECT Articolo FROM Articoli WHERE Articolo = 'cam-ross'", 0},
        {"SELECT d.RigLiv FROM VenduliniDett d INNER JOIN Articoli a ON a.Articolo = d.Articolo "
         "WHERE d.Utente = 'MARIO'",
         1},
    };
    for (const auto &c : casi)
        EXPECT_EQ(conta(mDb, QString::fromUtf8(c.sql)), c.righe) << c.sql;

    // The key itself ignores case: a second article differing only in case is a duplicate.
    QSqlQuery q(mDb);
    // Run directly, since esegui would report the expected refusal as a failure.
    EXPECT_FALSE(q.exec(QStringLiteral("INSERT INTO Articoli (Articolo) VALUES ('CAM-ROSSA')")));
}

INSTANTIATE_TEST_SUITE_P(Backends, SchemaTest, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

TEST(SchemaVersioni, UpgradeAppliesOnlyTheMissingVersionsAndKeepsData)
{
    // With a single version there is nothing to upgrade from.
    if (Schema::Versione(Archivio::Comune) < 2)
        GTEST_SKIP() << "una sola versione";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        // The inner block ends the life of db before removeDatabase, which Qt requires to find no
        // connection object still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("versioni"));
        db.setDatabaseName(dir.filePath(QStringLiteral("comune.db")));
        ASSERT_TRUE(db.open());
        // The third argument stops the schema at version 1, where MenuDett does not exist yet.
        Schema::Applica(db, Archivio::Comune, 1);
        EXPECT_EQ(Schema::Versione(db, Archivio::Comune), 1);
        EXPECT_FALSE(esisteTabella(db, QStringLiteral("MenuDett")));
        esegui(db, QStringLiteral("INSERT INTO Appoggio (Codice, Descr1) VALUES ('PdfEmail', 'Oggetto')"));
        Schema::Applica(db, Archivio::Comune);
        EXPECT_EQ(Schema::Versione(db, Archivio::Comune), Schema::Versione(Archivio::Comune));
        EXPECT_TRUE(esisteTabella(db, QStringLiteral("MenuDett")));
        EXPECT_EQ(conta(db, QStringLiteral("SELECT Codice FROM Appoggio WHERE Descr1 = 'Oggetto'")), 1);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("versioni"));
}
