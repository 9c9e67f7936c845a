/*
 * Loads the demo shop's data and checks it in two ways. The parameterised tests fill a fresh
 * database on each back-end and hand it to the shared integrity checks. The folder tests let the
 * demo code create its files in a temporary folder, then look at which were made, which were left
 * alone and what the databases hold.
 */
#include "DbTest.h"
#include "Integrita.h"

#include "common/DatiDemo.h"
#include "common/Schema.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSet>
#include <QSqlRecord>



class DemoTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, and without
        // this check the schema would be applied to a connection that isn't open.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The tables must exist before the data is loaded.
        Schema::ApplicaDitta(mDb);
        DatiDemo::CaricaDitta(mDb);
    }
};

TEST_P(DemoTest, EveryReferenceOfAnArticleExists)
{
    Integrita::ControllaRiferimenti(mDb);
}

TEST_P(DemoTest, EveryBarcodeIsAValidUniqueEan13)
{
    Integrita::ControllaBarCode(mDb);
}

TEST_P(DemoTest, PriceListPeriodsFollowEachOtherWithoutOverlapOrGap)
{
    Integrita::ControllaPeriodiListino(mDb);
}

// The common schema goes into the database that SetUp has already filled with the company's
// tables, so the two must be able to live side by side.
TEST_P(DemoTest, CommonDatabaseLoads)
{
    Schema::ApplicaComune(mDb);
    EXPECT_NO_THROW(DatiDemo::CaricaComune(mDb));
    EXPECT_EQ(Integrita::righe(mDb, QStringLiteral("SELECT Codice FROM Appoggio WHERE Codice = 'venduliniemail'")).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, DemoTest, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

TEST(DemoCartella, CreatesWhatIsMissingAndNeverOverwrites)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString mio = QStringLiteral("[Base]\nDriveDB=mio\n");
    {
        QFile f(dir.filePath(DatiDemo::FileIni));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(mio.toUtf8());
    }
    const QStringList creati = DatiDemo::CreaCartella(dir.path());
    // The ini file is missing from the list because it was already there. The comparison also
    // fixes the order in which the names are reported.
    EXPECT_EQ(creati, (QStringList{DatiDemo::FileDitta, DatiDemo::FileComune, DatiDemo::FileIni2, DatiDemo::FileMenu,
                                DatiDemo::FileLettore, DatiDemo::FileLettoreFisso}));
    QFile f(dir.filePath(DatiDemo::FileIni));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), mio);
    // With everything in place, a second call creates nothing.
    EXPECT_EQ(DatiDemo::CreaCartella(dir.path()), QStringList());

    // The created company database is complete and at the latest schema version.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("democartella"));
        db.setDatabaseName(dir.filePath(DatiDemo::FileDitta));
        ASSERT_TRUE(db.open());
        // With a connection the call gives the version stored in the database, without one the
        // latest version known to the program.
        EXPECT_EQ(Schema::Versione(db, Schema::Archivio::Ditta), Schema::Versione(Schema::Archivio::Ditta));
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT Articolo FROM Articoli WHERE BarCode = '8009910000010'")));
        EXPECT_TRUE(q.next());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("democartella"));
}

// Builds a common database at version 1 with one row of its own, lets the folder code update it,
// then reads it again.
TEST(DemoCartella, BringsAnOlderDatabaseUpToDateWithoutTouchingItsData)
{
    // With a single schema version there is no older database to bring up to date.
    if (Schema::Versione(Schema::Archivio::Comune) < 2)
        GTEST_SKIP() << "una sola versione";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString conn = QStringLiteral("democartellavecchia");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(dir.filePath(DatiDemo::FileComune));
        ASSERT_TRUE(db.open());
        Schema::Applica(db, Schema::Archivio::Comune, 1);
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Appoggio (Codice, Descr1) VALUES ('Mio', 'testo mio')")));
        // Closed so that the update below doesn't meet this connection still open. The block also
        // ends the handle and the query.
        db.close();
    }
    const QStringList fatti = DatiDemo::CreaCartella(dir.path());
    EXPECT_TRUE(fatti.contains(DatiDemo::FileComune + QStringLiteral(" (schema aggiornato)"))) << fatti.join(u',').toStdString();
    {
        // The same connection, still registered under its name, is opened again on the updated
        // file.
        QSqlDatabase db = QSqlDatabase::database(conn);
        ASSERT_TRUE(db.open());
        EXPECT_EQ(Schema::Versione(db, Schema::Archivio::Comune), Schema::Versione(Schema::Archivio::Comune));
        // Exactly this one row: the update keeps it and adds no demo rows to the table.
        EXPECT_EQ(Integrita::righe(db, QStringLiteral("SELECT Descr1 FROM Appoggio")), QStringList{QStringLiteral("testo mio")});
        db.close();
    }
    QSqlDatabase::removeDatabase(conn);
}
