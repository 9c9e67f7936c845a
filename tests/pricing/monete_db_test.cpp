// Currencies read from Monete and rounding by the bands of ArrotLire and ArrotEuro, on SQLite
// and on PostgreSQL.
#include "common/Globali.h"
#include "platform/dati/GestDb.h"
#include "pricing/QorendaUtil.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

namespace {

// Runs QorendaUtil's currency lookup and table rounding against a real database, once per backend.
// SetUp publishes the test database through the globals goDbase and gsNomeDb, which QorendaUtil
// uses, and drops the remembered bands so that each test reads its own rows. TearDown drops them
// again and clears goDbase before d, which owns the database, is destroyed.
class MoneteDb : public testing::TestWithParam<TestSupport::Backend> {
protected:
    void SetUp() override
    {
        d = std::make_unique<TestDb::Database>(GetParam());
        if (!d->Disponibile())
            GTEST_SKIP() << "no PostgreSQL test server";
        goDbase = &d->Db();
        gsNomeDb = d->Chiave();
        giNumDecLire = 0;
        giNumDecVet[1] = 2;
        QorendaUtil::DimenticaFasce();
    }
    void TearDown() override
    {
        QorendaUtil::DimenticaFasce();
        goDbase = nullptr;
        gsNomeDb.clear();
    }
    void sql(const QString &s) { d->Db().EseguiSql(d->Chiave(), s); }

    std::unique_ptr<TestDb::Database> d;
};

TEST_P(MoneteDb, LeggiMonetaReadsTheRowOrGivesTheDefaults)
{
    sql(QStringLiteral("INSERT INTO Monete (Moneta, Descrizione, NumDec, NumDecGest, Operatore, Cee) "
                       "VALUES ('L.', 'Lire', 0, 1, '/', 'S')"));
    QString codice = QStringLiteral("l."); // codes compare without regard to case
    long dec = -1, gest = -1;
    QString op, cee;
    EXPECT_EQ(QorendaUtil::LeggiMoneta(codice, &gest, &dec, &op, &cee), 0);
    EXPECT_EQ(dec, 0);
    EXPECT_EQ(gest, 1);
    EXPECT_EQ(op, QStringLiteral("/"));
    EXPECT_EQ(cee, QStringLiteral("S"));
    // Only the managed decimals asked for: they are the result.
    EXPECT_EQ(QorendaUtil::LeggiMoneta(codice, &gest), 1);

    QString manca = QStringLiteral("XYZ");
    // The row read before left gest at 1 and cee at "S", so the 2 and "N" below prove that an
    // unknown code overwrites the outputs with defaults.
    EXPECT_EQ(QorendaUtil::LeggiMoneta(manca, &gest, &dec, &op, &cee), 2);
    EXPECT_EQ(gest, 2);
    EXPECT_EQ(op, QStringLiteral("/"));
    EXPECT_EQ(cee, QStringLiteral("N"));
}

TEST_P(MoneteDb, LireBandsRoundByTheFirstBandThatHoldsTheValueAndAreReadOnce)
{
    sql(QStringLiteral("INSERT INTO ArrotLire (FinoA, ValArrot, TipoArrot) VALUES (200, 10, 'A')"));
    sql(QStringLiteral("INSERT INTO ArrotLire (FinoA, ValArrot, TipoArrot) VALUES (50, 5, 'S')"));
    struct Caso {
        double valore, atteso;
    };
    // The row for 50 was inserted last yet serves 12, so the bound decides, not the insertion
    // order. There 12 goes up in steps of 5 to 15; 51 falls in the next band and goes to the
    // nearest 10. 344 lies past the last bound and still uses the last band, giving 340.
    for (const Caso &c : {Caso{12, 15}, Caso{50, 50}, Caso{51, 50}, Caso{344, 340}, Caso{46, 50}})
        EXPECT_DOUBLE_EQ(QorendaUtil::ArrotondaTabella(c.valore, QStringLiteral("L")), c.atteso) << c.valore;

    // Bands added during the run are seen only by the next run.
    sql(QStringLiteral("INSERT INTO ArrotLire (FinoA, ValArrot, TipoArrot) VALUES (10, 1, 'I')"));
    // The remembered band up to 50 lifts 7.5 to 10; the new one, with step 1, could not give 10.
    EXPECT_DOUBLE_EQ(QorendaUtil::ArrotondaTabella(7.5, QStringLiteral("L")), 10);
}

TEST_P(MoneteDb, AnEmptyEuroTableRoundsToTheEuroDecimals)
{
    EXPECT_DOUBLE_EQ(QorendaUtil::ArrotondaTabella(1.235, QStringLiteral("E")), 1.24);
    // As a double 2.675 lies just below the half, yet the result must be -2.68, away from zero.
    EXPECT_DOUBLE_EQ(QorendaUtil::ArrotondaTabella(-2.675, QStringLiteral("x")), -2.68);
    // Through the conversion: 500 Lire with the Euro bands.
    gsCodLira = QStringLiteral("L.");
    gsCambioLiraEuro = QStringLiteral("1936,27");
    gsOperCambio = QStringLiteral("/");
    EXPECT_DOUBLE_EQ(QorendaUtil::ConvInEuro(500, true, false), 0.26);
}

INSTANTIATE_TEST_SUITE_P(Monete, MoneteDb, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace
