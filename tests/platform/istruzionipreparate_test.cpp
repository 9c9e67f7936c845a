// Prepared statements kept per connection: a statement a caller is still reading survives the
// clearing of a full cache.
#include "platform/dati/IstruzioniPreparate.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

TEST(IstruzioniPreparate, AStatementBeingReadSurvivesAFullCache)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("cache_piena"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE t (a INTEGER)"));
        QSqlQuery(db).exec(QStringLiteral("INSERT INTO t VALUES (1), (2), (3)"));
        QSqlQuery *letta = nullptr;
        ASSERT_TRUE(IstruzioniPreparate::Esegui(letta, db, QStringLiteral("SELECT a FROM t WHERE a >= ? ORDER BY a"), {1}));
        ASSERT_TRUE(letta->next());
        EXPECT_EQ(letta->value(0).toInt(), 1);
        // Statements of changing texts fill the cache over and over meanwhile.
        for (int i = 0; i < 1200; ++i) {
            QSqlQuery *q = nullptr;
            ASSERT_TRUE(IstruzioniPreparate::Esegui(q, db, QStringLiteral("SELECT %1 + ?").arg(i), {i}));
            q->finish();
        }
        ASSERT_TRUE(letta->next());
        EXPECT_EQ(letta->value(0).toInt(), 2);
        letta->finish();
        IstruzioniPreparate::Dimentica(QStringLiteral("cache_piena"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("cache_piena"));
}

} // namespace
