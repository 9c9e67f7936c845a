// The statement counter sees every statement a connection sends, in order, on both engines.
#include "contatore/ContatoreIstruzioni.h"
#include "platform/dati/GestDb.h"
#include "platform/dati/IstruzioniPreparate.h"
#include "support/TestDb.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>

namespace {

class Contatore : public testing::TestWithParam<TestSupport::Backend> {
protected:
    void SetUp() override
    {
        d = std::make_unique<TestDb::Database>(GetParam(), false);
        if (!d->Disponibile())
            GTEST_SKIP() << "no PostgreSQL test server";
        d->Db().EseguiSql(d->Chiave(), QStringLiteral("CREATE TABLE Conta (Id INTEGER NOT NULL PRIMARY KEY, Nome VARCHAR(10))"));
    }
    QSqlDatabase Db() { return d->Db().Connessione(d->Chiave()); }
    std::unique_ptr<TestDb::Database> d;
};

TEST_P(Contatore, ContaOgniIstruzioneInOrdine)
{
    ContatoreIstruzioni conta(Db());
    ASSERT_TRUE(conta.Attivo());
    QSqlQuery q(Db());
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Conta VALUES (1, 'uno')")));
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Nome FROM Conta")));
    EXPECT_EQ(conta.Istruzioni(), 2);
    const QStringList t = conta.Testi();
    ASSERT_EQ(t.size(), 2);
    EXPECT_TRUE(t[0].startsWith(QStringLiteral("INSERT INTO Conta"))) << t[0].toStdString();
    EXPECT_TRUE(t[1].startsWith(QStringLiteral("SELECT Nome FROM Conta"))) << t[1].toStdString();
    conta.Azzera();
    EXPECT_EQ(conta.Istruzioni(), 0);
    ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM Conta")));
    EXPECT_EQ(conta.Istruzioni(), 1);
}

// A kept statement run again is one statement per run (not prepared again).
TEST_P(Contatore, IstruzionePreparataUnaVoltaSola)
{
    QSqlQuery *q = nullptr;
    const QString sql = QStringLiteral("SELECT Nome FROM Conta WHERE Id = ?");
    ASSERT_TRUE(IstruzioniPreparate::Esegui(q, Db(), sql, {1}));
    q->finish();
    ContatoreIstruzioni conta(Db());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(IstruzioniPreparate::Esegui(q, Db(), sql, {i}));
        q->finish();
    }
    EXPECT_EQ(conta.Istruzioni(), 3) << conta.Testi().join(QLatin1Char('\n')).toStdString();
}

// A kept statement run again and again takes each run's own values, in order, whatever the
// values before them (the same, NULL, empty text, other kinds): what each run wrote and what
// each read finds are checked run by run.
TEST_P(Contatore, OgniEsecuzioneLegaIPropriValori)
{
    QSqlDatabase db = Db();
    QSqlQuery(db).exec(QStringLiteral("CREATE TABLE Valori (Id INTEGER NOT NULL PRIMARY KEY, Testo VARCHAR(20), "
                                      "Numero DOUBLE PRECISION, Intero INTEGER)"));
    const QString scrivi = QStringLiteral("INSERT INTO Valori (Id, Testo, Numero, Intero) VALUES (?, ?, ?, ?)");
    const QString leggi = QStringLiteral("SELECT Id, Testo, Numero, Intero FROM Valori WHERE Id = ? AND Intero = ?");
    struct Riga {
        QVariant testo, numero, intero;
    };
    const Riga righe[] = {{QStringLiteral("a"), 1.5, 7},
                          {QStringLiteral("a"), 1.5, 7},
                          {QVariant(), QVariant(), 7},
                          {QStringLiteral(""), 0.0, 0},
                          {QStringLiteral("O'Brien"), -2.25, -3},
                          {QStringLiteral("a"), 1.5, 7},
                          {QStringLiteral("12"), QVariant(), 12},
                          {QStringLiteral("b"), 1e21, 8}};
    int id = 0;
    QSqlQuery *q = nullptr;
    for (const Riga &r : righe) {
        ++id;
        SCOPED_TRACE(id);
        ASSERT_TRUE(IstruzioniPreparate::Esegui(q, db, scrivi, {id, r.testo, r.numero, r.intero}))
            << q->lastError().text().toStdString();
        q->finish();
        ASSERT_TRUE(IstruzioniPreparate::Esegui(q, db, leggi, {id, r.intero}));
        ASSERT_TRUE(q->next());
        EXPECT_EQ(q->value(0).toInt(), id);
        EXPECT_EQ(q->value(1).isNull(), r.testo.isNull());
        EXPECT_EQ(q->value(1).toString(), r.testo.toString());
        EXPECT_EQ(q->value(2).isNull(), r.numero.isNull());
        EXPECT_EQ(q->value(2).toDouble(), r.numero.toDouble());
        EXPECT_EQ(q->value(3).toInt(), r.intero.toInt());
        EXPECT_FALSE(q->next());
        q->finish();
        // A key that is not there reads nothing, though the run before found a row.
        ASSERT_TRUE(IstruzioniPreparate::Esegui(q, db, leggi, {id, r.intero.toInt() + 1}));
        EXPECT_FALSE(q->next());
        q->finish();
    }
}

// Counting stops with the counter; a connection closed first is left alone.
TEST_P(Contatore, ConnessioneChiusaPrima)
{
    GestDb altro;
    const QString k = d->Apri(altro);
    auto conta = std::make_unique<ContatoreIstruzioni>(altro.Connessione(k));
    ASSERT_TRUE(conta->Attivo());
    altro.EseguiSql(k, QStringLiteral("DELETE FROM Conta"));
    EXPECT_EQ(conta->Istruzioni(), 1);
    altro.ChiudiDatabase(k);
    conta.reset();
}

INSTANTIATE_TEST_SUITE_P(Backends, Contatore, ::testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace
