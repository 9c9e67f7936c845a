// Files handed to outside programs: written whole, and moved onto a name without ever
// replacing what is there.
#include "platform/consegna/FileConsegna.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <sys/stat.h>
#include <thread>

namespace {

QByteArray Leggi(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(FileConsegna, ScriveTuttoOppureNiente)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.sco"));
    ASSERT_TRUE(FileConsegna::ScriviIntero(file, QByteArray("uno\r\n")));
    ASSERT_TRUE(FileConsegna::ScriviIntero(file, QByteArray("due\r\n")));
    EXPECT_EQ(Leggi(file), QByteArray("due\r\n"));
    QString errore;
    EXPECT_FALSE(FileConsegna::ScriviIntero(dir.filePath(QStringLiteral("manca/a.sco")), "x", &errore));
    EXPECT_FALSE(errore.isEmpty());
    EXPECT_EQ(FileConsegna::NomeTemporaneo(file), file + QStringLiteral(".tmp"));
}

TEST(FileConsegna, SpostaSenzaMaiSostituire)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a")), b = dir.filePath(QStringLiteral("b")),
                  link = dir.filePath(QStringLiteral("Vendul.ecr"));
    ASSERT_TRUE(FileConsegna::ScriviIntero(a, "A"));
    ASSERT_TRUE(FileConsegna::ScriviIntero(b, "B"));
    EXPECT_EQ(FileConsegna::SpostaSenzaSostituire(a, link), FileConsegna::Esito::Fatto);
    EXPECT_EQ(FileConsegna::SpostaSenzaSostituire(b, link), FileConsegna::Esito::Occupato);
    EXPECT_EQ(Leggi(link), QByteArray("A"));
    EXPECT_EQ(Leggi(b), QByteArray("B"));
    EXPECT_FALSE(QFileInfo::exists(a));
    QString errore;
    EXPECT_EQ(FileConsegna::SpostaSenzaSostituire(a, dir.filePath(QStringLiteral("c")), &errore),
              FileConsegna::Esito::Errore);
    EXPECT_FALSE(errore.isEmpty());
}

// Two tills moving onto one link name at the same moment: one wins, the other finds it taken,
// and neither receipt is lost.
TEST(FileConsegna, DueSpostamentiInsieme)
{
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("Vendul.ecr"));
    for (int giro = 0; giro < 50; ++giro) {
        const QString a = dir.filePath(QStringLiteral("a")), b = dir.filePath(QStringLiteral("b"));
        ASSERT_TRUE(FileConsegna::ScriviIntero(a, "A"));
        ASSERT_TRUE(FileConsegna::ScriviIntero(b, "B"));
        std::atomic<int> pronti{0};
        FileConsegna::Esito ea{}, eb{};
        const auto sposta = [&](const QString &da, FileConsegna::Esito &esito) {
            ++pronti;
            while (pronti.load() < 2) {
            }
            esito = FileConsegna::SpostaSenzaSostituire(da, link);
        };
        std::thread ta(sposta, a, std::ref(ea));
        std::thread tb(sposta, b, std::ref(eb));
        ta.join();
        tb.join();
        ASSERT_NE(ea, eb);
        const bool vinceA = ea == FileConsegna::Esito::Fatto;
        EXPECT_EQ(vinceA ? eb : ea, FileConsegna::Esito::Occupato);
        EXPECT_EQ(Leggi(link), vinceA ? QByteArray("A") : QByteArray("B"));
        EXPECT_EQ(Leggi(vinceA ? b : a), vinceA ? QByteArray("B") : QByteArray("A"));
        // The link takes the winner's file; the other then moves.
        QFile::remove(link);
        EXPECT_EQ(FileConsegna::SpostaSenzaSostituire(vinceA ? b : a, link), FileConsegna::Esito::Fatto);
        QFile::remove(link);
    }
}

// Across file systems the copy is made beside the target and then given its name.
TEST(FileConsegna, TraFileSystemDiversi)
{
    QTemporaryDir dir;
    struct stat s1 {}, s2 {};
    if (::stat(QFile::encodeName(dir.path()).constData(), &s1) != 0 || ::stat("/dev/shm", &s2) != 0 ||
        s1.st_dev == s2.st_dev)
        GTEST_SKIP() << "nessun secondo file system a disposizione";
    QTemporaryDir altro(QStringLiteral("/dev/shm/vendulini-XXXXXX"));
    ASSERT_TRUE(altro.isValid());
    const QString a = dir.filePath(QStringLiteral("a")), link = altro.filePath(QStringLiteral("Vendul.ecr"));
    ASSERT_TRUE(FileConsegna::ScriviIntero(a, "A\r\n"));
    ASSERT_TRUE(FileConsegna::ScriviIntero(link, "altro"));
    EXPECT_EQ(FileConsegna::SpostaSenzaSostituire(a, link), FileConsegna::Esito::Occupato);
    EXPECT_EQ(QDir(altro.path()).entryList(QDir::Files), QStringList{QStringLiteral("Vendul.ecr")});
    QFile::remove(link);
    EXPECT_EQ(FileConsegna::SpostaSenzaSostituire(a, link), FileConsegna::Esito::Fatto);
    EXPECT_EQ(Leggi(link), QByteArray("A\r\n"));
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_EQ(QDir(altro.path()).entryList(QDir::Files), QStringList{QStringLiteral("Vendul.ecr")});
}

} // namespace
