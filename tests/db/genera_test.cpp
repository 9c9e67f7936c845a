/*
 * Checks the generator of large catalogues on both levels it offers: filling an open database, and
 * making an SQLite file. The first tests generate a few articles on each back-end, run the shared
 * integrity checks and look articles up through the generator's own code and barcode helpers. The
 * others make sure that existing files and links are refused untouched, and that a shared
 * catalogue is reused once made.
 */
#include "DbTest.h"
#include "Integrita.h"

#include "common/GeneraCatalogo.h"
#include "platform/errori/ErroreRT.h"
#include "support/CollegamentiProva.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

class GeneraTest : public DbTest {};

TEST_P(GeneraTest, GeneratedCatalogueHoldsTogether)
{
    const qint64 n = 240;
    GeneraCatalogo::Genera(mDb, n);
    Integrita::ControllaRiferimenti(mDb);
    Integrita::ControllaBarCode(mDb);
    Integrita::ControllaPeriodiListino(mDb);

    // Benchmarks find generated articles by the helpers' code and barcode.
    for (qint64 i : {qint64(0), qint64(9), n - 1}) {
        // The first, the tenth and the last article stand for the whole range, since indexes run
        // from 0 to n - 1.
        QSqlQuery q(mDb);
        q.prepare(QStringLiteral("SELECT Articolo, LivGruppo1 FROM Articoli WHERE BarCode = ?"));
        q.addBindValue(GeneraCatalogo::BarCodeArticolo(i));
        ASSERT_TRUE(q.exec());
        ASSERT_TRUE(q.next()) << i;
        EXPECT_EQ(q.value(0).toString().toUpper(), GeneraCatalogo::CodiceArticolo(i).toUpper());
        // The group is filled exactly for the articles that the helper says have levels.
        EXPECT_EQ(!q.value(1).toString().isEmpty(), GeneraCatalogo::ConLivelli(i)) << i;
    }

    // On a date of 2025 the price search finds the 2025 period, as it would on a till.
    QSqlQuery q(mDb);
    // Takes the latest period that began on or before the given day. For 15/06/2025 it must be the
    // one ending on 31/12/2025, so a later period can't be picked by mistake.
    q.prepare(QStringLiteral("SELECT DataFine FROM ArtListini WHERE Articolo = ? AND Listino = '01' "
                             "AND Livello1 = '~ç~' AND Livello2 = '~ç~' AND DataInizio <= ? ORDER BY DataInizio DESC LIMIT 1"));
    q.addBindValue(GeneraCatalogo::CodiceArticolo(n - 1));
    q.addBindValue(QDate(2025, 6, 15));
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDate(), QDate(2025, 12, 31));
}

// A catalogue counts as present for its exact number of articles: after generating 3, asking for 2
// or 4 gives false.
TEST_P(GeneraTest, RefusesADatabaseThatHoldsArticles)
{
    EXPECT_FALSE(GeneraCatalogo::Presente(mDb, 3));
    GeneraCatalogo::Genera(mDb, 3);
    EXPECT_TRUE(GeneraCatalogo::Presente(mDb, 3));
    EXPECT_FALSE(GeneraCatalogo::Presente(mDb, 2));
    EXPECT_FALSE(GeneraCatalogo::Presente(mDb, 4));
    EXPECT_THROW(GeneraCatalogo::Genera(mDb, 5), ErroreRT);
    QSqlQuery q(mDb);
    q.prepare(QStringLiteral("SELECT Articolo FROM Articoli WHERE BarCode = ?"));
    // Index 4 is the fifth article. The first run made 0 to 2, so finding it would mean that the
    // refused run had written something.
    q.addBindValue(GeneraCatalogo::BarCodeArticolo(4));
    ASSERT_TRUE(q.exec());
    EXPECT_FALSE(q.next());
}

INSTANTIATE_TEST_SUITE_P(Backends, GeneraTest, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

TEST(GeneraSqlite, NeverOverwritesAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("catalogo.db"));
    {
        // The inner block closes the file, so its bytes are on disk before the generator looks at
        // it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("non un database");
    }
    EXPECT_THROW(GeneraCatalogo::GeneraSqlite(file, 10), ErroreRT);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("non un database"));
}

// A link under the catalogue's name, leading nowhere or to a file outside: refused, and the
// engine never makes or fills a file where it leads.
TEST(GeneraSqlite, NeverWritesThroughALink)
{
    // Each kind of link gets its own folder and its own outside target, so one case can't affect
    // the next.
    for (const CollegamentiProva::Tipo tipo : CollegamentiProva::Tipi) {
        SCOPED_TRACE(CollegamentiProva::Nome(tipo));
        QTemporaryDir dir;
        CollegamentiProva fuori;
        const QString file = dir.filePath(QStringLiteral("catalogo.db"));
        ASSERT_TRUE(fuori.Pianta(file, tipo));
        EXPECT_THROW(GeneraCatalogo::GeneraSqlite(file, 10), ErroreRT);
        // A refusal alone isn't enough: the link must still be a link, neither replaced nor
        // removed, and what lies outside must be unchanged.
        EXPECT_TRUE(fuori.AncoraCollegamento(file, tipo));
        EXPECT_TRUE(fuori.IntattoFuori());
    }
}

TEST(GeneraSqlite, SharedCatalogueIsMadeOnceAndFoundAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Points the shared catalogues at the temporary folder, so the file is surely missing at the
    // first call.
    qputenv("VENDULINI_CATALOGHI", dir.path().toUtf8());
    const QString file = GeneraCatalogo::FileCatalogo(20);
    const QDateTime fatto = QFileInfo(file).lastModified();
    EXPECT_EQ(GeneraCatalogo::FileCatalogo(20), file);
    // The same modification time shows that the second call found the file and did not write it
    // again.
    EXPECT_EQ(QFileInfo(file).lastModified(), fatto);
    // One file in the folder also means that no working file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()});
    qunsetenv("VENDULINI_CATALOGHI");
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("catalogocondiviso"));
    db.setDatabaseName(file);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT Articolo FROM Articoli WHERE BarCode = ?"));
    // Index 19 is the last of the 20 articles, so finding it shows that the catalogue was filled
    // to its end.
    q.addBindValue(GeneraCatalogo::BarCodeArticolo(19));
    ASSERT_TRUE(q.exec());
    EXPECT_TRUE(q.next());
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("catalogocondiviso"));
}
