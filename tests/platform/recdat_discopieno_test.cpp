// A save through a recordset on a full disk (the file may not grow): outside a transaction the
// write commits as its statement ends, after the rows it hands back; that end is checked as its
// start is, so the save fails with the engine's reason and the row is neither stored nor kept.
#include "platform/dati/GestDb.h"
#include "platform/dati/RecDat.h"
#include "platform/errori/ErroreRT.h"
#include "support/TestDb.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

TEST(RecDatDiscoPieno, IlSalvataggioCheNonFinisceFallisce)
{
    TestDb::Database d(TestSupport::Backend::SQLite, false);
    GestDb &db = d.Db();
    const QString k = d.Chiave();
    db.EseguiSql(k, QStringLiteral("CREATE TABLE Righe (Id INTEGER NOT NULL PRIMARY KEY, Descr VARCHAR(2000))"));
    QSqlQuery q(db.Connessione(k));
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA page_count")) && q.next());
    const int pagine = q.value(0).toInt();
    q.finish();
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pagine)));
    q.finish();

    RecDat rd;
    const QString h = rd.Apri(&db, k, QString(), QStringLiteral("SELECT Id, Descr FROM Righe"), false, RecDat::Dynaset);
    int salvate = 0;
    bool fallita = false;
    for (int i = 1; i <= 200 && !fallita; ++i) {
        rd.Nuovo(h);
        rd.ScriviCampo(h, QStringLiteral("Id"), i);
        rd.ScriviCampo(h, QStringLiteral("Descr"), QString(1500, u'x'));
        try {
            rd.Registra(h);
            ++salvate;
        } catch (const ErroreRT &e) {
            fallita = true;
            EXPECT_TRUE(e.Descrizione().contains(QStringLiteral("full"))) << e.Descrizione().toStdString();
            rd.AnnullaMod(h);
        }
    }
    ASSERT_TRUE(fallita);
    // What the recordset holds is what is stored.
    EXPECT_EQ(rd.NumRec(h), salvate);
    rd.Chiudi(h);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM Righe")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), salvate);
}
