// The date of the last evening close, from the takings table, on SQLite and on PostgreSQL.
#include "common/Globali.h"
#include "platform/dati/GestDb.h"
#include "startup/mainVendulini.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

namespace {

// Reads the last close date through the program's own globals, pointed here at a test database:
// first with the takings table empty, then with three days in it. The whole test runs once per
// backend.
class UltimaChiusura : public testing::TestWithParam<TestSupport::Backend> {};

TEST_P(UltimaChiusura, IsTheLatestDateOnRecordOrTheYear100)
{
    TestDb::Database d(GetParam());
    if (!d.Disponibile())
        GTEST_SKIP() << "no PostgreSQL test server";
    goDbase = &d.Db();
    gsNomeDb = d.Chiave();
    gsTabRep = QStringLiteral("VenduliniRep");

    EXPECT_EQ(mainVendulini::DataUltimoRep(), QDate(100, 1, 1));

    // The latest day is inserted second of three, so neither the first nor the last row written
    // gives the right answer by chance.
    for (const char *data : {"2026-12-10", "2026-12-12", "2026-12-11"})
        d.Db().EseguiSql(d.Chiave(), QStringLiteral("INSERT INTO VenduliniRep (Data, Registratore, Reparto) VALUES ('") +
                                         QString::fromLatin1(data) + QStringLiteral("', 1, 1)"));
    EXPECT_EQ(mainVendulini::DataUltimoRep(), QDate(2026, 12, 12));

    // d is local, so the global pointer into it is cleared before d is destroyed.
    goDbase = nullptr;
    gsNomeDb.clear();
}

INSTANTIATE_TEST_SUITE_P(Avvio, UltimaChiusura, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace
