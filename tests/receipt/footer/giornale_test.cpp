// What the start finds of an issue left half-way: the trace of a user and workstation, its
// message by what the data say, and the trace gone afterwards, on both engines.
#include "receipt/footer/GiornaleEmissione.h"

#include "platform/dati/GestDb.h"
#include "support/TestDb.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

namespace G = GiornaleEmissione;

class Giornale : public testing::TestWithParam<TestSupport::Backend> {
public:
    void SetUp() override
    {
        if (!d.Disponibile())
            GTEST_SKIP() << "no PostgreSQL test server";
        ASSERT_TRUE(cartella.isValid());
    }
    void Sql(const QString &s) { d.Db().EseguiSql(d.Chiave(), s); }
    long Righe()
    {
        QSqlQuery q = d.Db().Interroga(d.Chiave(), QStringLiteral("SELECT COUNT(*) FROM VenduliniGiornale"));
        return q.next() ? q.value(0).toLongLong() : -1;
    }
    QString Temporaneo() const { return QDir(cartella.path()).filePath(QStringLiteral("CASSA1.sco.tmp")); }

    TestDb::Database d{GetParam()};
    QTemporaryDir cartella;
};

TEST_P(Giornale, EachStageWrittenAndReadBack)
{
    GestDb &db = d.Db();
    const QString k = d.Chiave();
    EXPECT_FALSE(G::Leggi(db, k, QStringLiteral("ANNA"), QStringLiteral("CASSA1")).presente);
    G::InConsegna(db, k, QStringLiteral("ANNA"), QStringLiteral("CASSA1"), QStringLiteral("/x/y'z.tmp"));
    G::InConsegna(db, k, QStringLiteral("ANNA"), QStringLiteral("CASSA2"), QStringLiteral("altro"));
    G::Riga r = G::Leggi(db, k, QStringLiteral("ANNA"), QStringLiteral("CASSA1"));
    EXPECT_TRUE(r.presente);
    EXPECT_EQ(r.stato.toStdString(), "R");
    EXPECT_EQ(r.nomeFile.toStdString(), "/x/y'z.tmp");

    G::Totali(db, k, QStringLiteral("ANNA"), QStringLiteral("CASSA1"));
    G::Movimento(db, k, QStringLiteral("ANNA"), QStringLiteral("CASSA1"), 2026, 41);
    r = G::Leggi(db, k, QStringLiteral("ANNA"), QStringLiteral("CASSA1"));
    EXPECT_EQ(r.stato.toStdString(), "T");
    EXPECT_EQ(r.annoMov, 2026);
    EXPECT_EQ(r.numRegMov, 41);
    EXPECT_EQ(Righe(), 2);

    G::Cancella(db, k, QStringLiteral("ANNA"), QStringLiteral("CASSA1"));
    EXPECT_FALSE(G::Leggi(db, k, QStringLiteral("ANNA"), QStringLiteral("CASSA1")).presente);
    // Another workstation's trace is its own.
    EXPECT_TRUE(G::Leggi(db, k, QStringLiteral("ANNA"), QStringLiteral("CASSA2")).presente);
}

TEST_P(Giornale, TheStartSaysWhatIsLeftToPutRight)
{
    const QString nonRegistrato = G::MsgNonRegistrato();
    const QString magazzino = G::MsgMagazzino();
    const struct {
        const char *nome;
        std::function<void(Giornale *)> prepara;
        QString atteso;
    } casi[] = {
        {"no trace", [](Giornale *) {}, QString()},
        {"file still under its temporary name",
         [](Giornale *t) {
             QFile f(t->Temporaneo());
             f.open(QIODevice::WriteOnly);
             G::InConsegna(t->d.Db(), t->d.Chiave(), QStringLiteral("ANNA"), QStringLiteral("CASSA1"), t->Temporaneo());
         },
         QString()},
        {"file handed over",
         [](Giornale *t) {
             G::InConsegna(t->d.Db(), t->d.Chiave(), QStringLiteral("ANNA"), QStringLiteral("CASSA1"), t->Temporaneo());
         },
         nonRegistrato},
        {"totals without movement",
         [](Giornale *t) { G::Totali(t->d.Db(), t->d.Chiave(), QStringLiteral("ANNA"), QStringLiteral("CASSA1")); },
         magazzino},
        {"movement still locked",
         [](Giornale *t) {
             G::Totali(t->d.Db(), t->d.Chiave(), QStringLiteral("ANNA"), QStringLiteral("CASSA1"));
             G::Movimento(t->d.Db(), t->d.Chiave(), QStringLiteral("ANNA"), QStringLiteral("CASSA1"), 2026, 7);
             t->Sql(QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato) VALUES ('M', 2026, 7, 'ANNA', '3')"));
         },
         magazzino},
        {"movement with a line still staged",
         [](Giornale *t) {
             G::Totali(t->d.Db(), t->d.Chiave(), QStringLiteral("ANNA"), QStringLiteral("CASSA1"));
             G::Movimento(t->d.Db(), t->d.Chiave(), QStringLiteral("ANNA"), QStringLiteral("CASSA1"), 2026, 7);
             t->Sql(QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione) VALUES ('A1', 'a')"));
             t->Sql(QStringLiteral("INSERT INTO MovMagDettApp (Anno, NumReg, RigLiv, Articolo) VALUES (2026, 7, 1, 'A1')"));
         },
         magazzino},
        {"movement posted and released (a manual line stays staged)",
         [](Giornale *t) {
             G::Totali(t->d.Db(), t->d.Chiave(), QStringLiteral("ANNA"), QStringLiteral("CASSA1"));
             G::Movimento(t->d.Db(), t->d.Chiave(), QStringLiteral("ANNA"), QStringLiteral("CASSA1"), 2026, 7);
             t->Sql(QStringLiteral("INSERT INTO MovMagDettApp (Anno, NumReg, RigLiv, Articolo) VALUES (2026, 7, 2, 'MAN')"));
             // Another movement's lock says nothing of this one.
             t->Sql(QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato) VALUES ('M', 2026, 8, 'ANNA', '3')"));
         },
         QString()},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        c.prepara(this);
        EXPECT_EQ(G::Verifica(d.Db(), d.Chiave(), QStringLiteral("ANNA"), QStringLiteral("CASSA1")).toStdString(),
                  c.atteso.toStdString());
        EXPECT_EQ(Righe(), 0);
        EXPECT_FALSE(QFile::exists(Temporaneo()));
        // Another user's trace on the same workstation is not this one's to report.
        G::Totali(d.Db(), d.Chiave(), QStringLiteral("BRUNO"), QStringLiteral("CASSA1"));
        EXPECT_EQ(G::Verifica(d.Db(), d.Chiave(), QStringLiteral("ANNA"), QStringLiteral("CASSA1")).toStdString(), "");
        EXPECT_EQ(Righe(), 1);
        for (const char *t : {"VenduliniGiornale", "LockGest", "MovMagDettApp", "Articoli"})
            Sql(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
    }
}

INSTANTIATE_TEST_SUITE_P(Backend, Giornale, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace
