// The test relay that cuts a PostgreSQL connection at a chosen statement: the statement runs on
// the server, the program sees the connection lost, the next connection goes through; a
// statement that does not match, or comes before the "dopo" one, passes.
#include "platform/dati/GestDb.h"
#include "platform/errori/CodiciErrore.h"
#include "platform/errori/ErroreRT.h"
#include "support/InoltroPg.h"
#include "support/ServerPgProprio.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class Inoltro : public testing::Test {
protected:
    void SetUp() override
    {
        if (!mServer.Avviato())
            GTEST_SKIP() << "no server of the test's own: " << mServer.Errore().toStdString();
        ASSERT_TRUE(mInoltro.Avviato()) << mInoltro.Errore().toStdString();
        ASSERT_TRUE(mServer.Psql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE ditta"))) << mServer.Errore().toStdString();
        ASSERT_TRUE(mServer.Psql(QStringLiteral("ditta"), QStringLiteral("CREATE TABLE Prova (Id INTEGER PRIMARY KEY)")))
            << mServer.Errore().toStdString();
        mChiave = mDb.ApriDatabase(QStringLiteral("ditta"), 0, QVariant(), false, mInoltro.Connetti());
    }

    // Rows on the server, read beside the relay.
    long Righe()
    {
        GestDb diretto;
        const QString k = diretto.ApriDatabase(QStringLiteral("ditta"), 0, QVariant(), false, mServer.Connetti());
        QSqlQuery q = diretto.Interroga(k, QStringLiteral("SELECT COUNT(*) FROM Prova"));
        return q.next() ? q.value(0).toInt() : -1;
    }

    long Scrivi(int id)
    {
        try {
            mDb.IniziaTransazione(mChiave);
            mDb.EseguiSql(mChiave, QStringLiteral("INSERT INTO Prova (Id) VALUES (%1)").arg(id));
            mDb.ConfermaTransazione(mChiave);
        } catch (const ErroreRT &e) {
            if (mDb.LivelloTransazione(mChiave) > 0)
                try {
                    mDb.AnnullaTransazione(mChiave);
                } catch (const ErroreRT &) {
                }
            return e.Numero();
        }
        return 0;
    }

    ServerPgProprio mServer;
    InoltroPg mInoltro{mServer.Host()};
    GestDb mDb;
    QString mChiave;
};

TEST_F(Inoltro, TheCutStatementRunsOnTheServerAndItsAnswerIsLost)
{
    EXPECT_EQ(Scrivi(1), 0);
    // The second COMMIT after an INSERT: the first passes.
    mInoltro.TagliaAl(QStringLiteral("^\\s*COMMIT"), 2, QStringLiteral("INSERT INTO Prova"));
    EXPECT_EQ(Scrivi(2), 0);
    EXPECT_FALSE(mInoltro.Tagliato());
    EXPECT_EQ(Scrivi(3), CodiciErrore::ConnessioneFallita);
    EXPECT_TRUE(mInoltro.Tagliato());
    EXPECT_EQ(Righe(), 3) << "the cut COMMIT ran";
    // A new connection goes through the relay again, uncut.
    EXPECT_EQ(Scrivi(4), 0);
    EXPECT_EQ(Righe(), 4);
    EXPECT_TRUE(mInoltro.Istruzioni().join(QLatin1Char('\n')).contains(QStringLiteral("INSERT INTO Prova")));
}

TEST_F(Inoltro, EveryConnectionCutAndNewOnesRefused)
{
    EXPECT_EQ(Scrivi(1), 0);
    mInoltro.Rifiuta(true);
    mInoltro.TagliaTutte();
    EXPECT_EQ(Scrivi(2), CodiciErrore::ConnessioneFallita);
    mInoltro.Rifiuta(false);
    EXPECT_EQ(Scrivi(3), 0);
    EXPECT_EQ(Righe(), 2);
}

} // namespace
