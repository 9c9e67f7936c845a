// One program per user and company: the lock a program takes at start refuses a second one on
// the same user and company database, with the reason, and lets other users and other
// companies be.
#include "platform/dati/BloccoUtente.h"
#include "platform/dati/GestDb.h"
#include "support/TestDb.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

using TestSupport::Backend;

namespace {

class BloccoUtenteTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        d = std::make_unique<TestDb::Database>(GetParam(), false);
        if (!d->Disponibile())
            GTEST_SKIP() << "no PostgreSQL test server";
    }
    // The same company opened by another program.
    QString Altro(GestDb &db) { return d->Apri(db); }
    std::unique_ptr<TestDb::Database> d;
};

TEST_P(BloccoUtenteTest, UnSoloProgrammaPerUtenteEDitta)
{
    GestDb a, b;
    const QString ka = Altro(a), kb = Altro(b);
    QString motivo;
    auto primo = BloccoUtente::Prendi(a, ka, QStringLiteral("mario"), motivo);
    ASSERT_NE(primo, nullptr) << motivo.toStdString();
    EXPECT_TRUE(motivo.isEmpty());

    // The same user, any case: refused with the reason, fact then advice.
    auto secondo = BloccoUtente::Prendi(b, kb, QStringLiteral("MARIO"), motivo);
    EXPECT_EQ(secondo, nullptr);
    EXPECT_EQ(motivo, QStringLiteral("Vendulini è già aperto con l'utente MARIO su questa ditta\n"
                                     "Chiudere l'altro programma, oppure usare un altro utente per ogni cassa."));

    // Another user of the same company works beside it.
    motivo.clear();
    auto luigi = BloccoUtente::Prendi(b, kb, QStringLiteral("luigi"), motivo);
    EXPECT_NE(luigi, nullptr) << motivo.toStdString();

    // The first program gone (its file closed, its session ended), the user may start again.
    primo.reset();
    a.ChiudiDatabase(ka);
    // (A server ends the closed session's backend a moment later: bounded wait.)
    std::unique_ptr<BloccoUtente> dopo;
    QElapsedTimer tempo;
    tempo.start();
    while (!dopo && tempo.elapsed() < 5000) {
        motivo.clear();
        dopo = BloccoUtente::Prendi(b, kb, QStringLiteral("mario"), motivo);
        if (!dopo)
            QThread::msleep(20);
    }
    EXPECT_NE(dopo, nullptr) << motivo.toStdString();
}

TEST_P(BloccoUtenteTest, AltraDittaStessoUtente)
{
    TestDb::Database altra(GetParam(), false);
    ASSERT_TRUE(altra.Disponibile());
    GestDb a, b;
    QString motivo;
    auto qui = BloccoUtente::Prendi(a, Altro(a), QStringLiteral("mario"), motivo);
    ASSERT_NE(qui, nullptr) << motivo.toStdString();
    auto la = BloccoUtente::Prendi(b, altra.Apri(b), QStringLiteral("mario"), motivo);
    EXPECT_NE(la, nullptr) << motivo.toStdString();
}

// The lock file beside an SQLite company: named by the user's digest, never followed through a
// link (a link there refuses the start with the file named), the database's own files untouched.
TEST(BloccoUtenteFile, NomeECollegamento)
{
    TestDb::Database d(Backend::SQLite, false);
    GestDb a;
    const QString k = d.Apri(a);
    const QString file = a.Connessione(k).databaseName();
    const QString blocco = BloccoUtente::FileBlocco(file, QStringLiteral("../mario"));
    EXPECT_EQ(QFileInfo(blocco).absolutePath(), QFileInfo(file).absolutePath());
    EXPECT_FALSE(QFileInfo(blocco).fileName().contains(QStringLiteral("mario")));
    EXPECT_EQ(blocco, BloccoUtente::FileBlocco(file, QStringLiteral(" ../MARIO ")));

    const QString bersaglio = QFileInfo(file).absolutePath() + QStringLiteral("/altrove");
    ASSERT_EQ(::symlink(QFile::encodeName(bersaglio).constData(), QFile::encodeName(blocco).constData()), 0);
    QString motivo;
    auto b = BloccoUtente::Prendi(a, k, QStringLiteral("../mario"), motivo);
    EXPECT_EQ(b, nullptr);
    EXPECT_TRUE(motivo.contains(blocco)) << motivo.toStdString();
    EXPECT_FALSE(QFileInfo::exists(bersaglio));
}

INSTANTIATE_TEST_SUITE_P(Backends, BloccoUtenteTest, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
