// A company file the till could not write when it opened it (SQLite then opens it read-only):
// a write is refused naming the file, and once the file is writable again the next write
// outside a transaction is stored, without a restart.
#include "platform/dati/GestDb.h"
#include "platform/errori/ErroreRT.h"
#include "support/OdbcProva.h"
#include "support/PermessiFileVeri.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

namespace {

// The error a statement raises; nullopt when it runs.
std::optional<ErroreRT> Prova(GestDb &db, const QString &chiave, const QString &sql)
{
    try {
        db.EseguiSql(chiave, sql);
    } catch (const ErroreRT &e) {
        return e;
    }
    return std::nullopt;
}

// A new database file with one empty table, Righe.
bool CreaConRighe(const QString &file)
{
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return false;
    }
    GestDb crea;
    const QString k = crea.ApriDatabase(file);
    crea.EseguiSql(k, QStringLiteral("CREATE TABLE Righe (Id INTEGER PRIMARY KEY, Descr VARCHAR(20))"));
    return true;
}

// What a write refused on the read-only file says.
QString SolaLettura(const QString &file)
{
    return QStringLiteral("Impossibile scrivere nel database '%1' (file o cartella in sola lettura).\n"
                          "Rendere scrivibili il file e la sua cartella per l'utente del programma, poi ripetere "
                          "l'operazione.")
        .arg(QFileInfo(file).absoluteFilePath());
}

long Righe(const QString &file)
{
    GestDb db;
    const QString k = db.ApriDatabase(file);
    QSqlQuery q = db.Interroga(k, QStringLiteral("SELECT COUNT(*) FROM Righe"));
    return q.next() ? q.value(0).toLongLong() : -1;
}

// Puts the modes back at the end, also when the test fails.
struct Modi {
    QString file, cartella;
    ~Modi()
    {
        ::chmod(QFile::encodeName(cartella).constData(), 0755);
        ::chmod(QFile::encodeName(file).constData(), 0644);
    }
};

TEST(GestDbSolaLettura, AFileMadeWritableAgainIsWrittenWithoutARestart)
{
    const struct {
        const char *nome;
        mode_t cartella;       // the folder's mode while the file is read-only
        bool altraConnessione; // another till holds the file open (its companions writable)
        bool apertura;         // the open itself succeeds while read-only
    } casi[] = {
        // The companions (-wal, -shm) are made by the read-only open, read-only as the file.
        {"the file alone", 0755, false, true},
        {"file and folder, another till on it", 0555, true, true},
        // Without companions and a folder to make them in, the engine cannot read the file.
        {"file and folder, nobody on it", 0555, false, false},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("ditta.db"));
        ASSERT_TRUE(CreaConRighe(file));
        GestDb altra;
        const QString ka = c.altraConnessione ? altra.ApriDatabase(file) : QString();

        Modi modi{file, dir.path()};
        GestDb db;
        QString k;
        {
            PermessiFileVeri permessi;
            if (!permessi.Attivi())
                GTEST_SKIP() << "capabilities cannot be changed";
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), c.cartella), 0);
            try {
                k = db.ApriDatabase(file);
                EXPECT_TRUE(c.apertura);
            } catch (const ErroreRT &e) {
                EXPECT_FALSE(c.apertura) << e.Descrizione().toStdString();
                EXPECT_EQ(e.Numero(), 3051);
                EXPECT_TRUE(e.Descrizione().contains(file)) << e.Descrizione().toStdString();
            }
            if (!k.isEmpty()) {
                const auto e = Prova(db, k, QStringLiteral("INSERT INTO Righe (Id, Descr) VALUES (1, 'a')"));
                ASSERT_TRUE(e.has_value());
                EXPECT_EQ(e->Numero(), 3051);
                EXPECT_EQ(e->Descrizione(), SolaLettura(file));

                // Inside a transaction the connection stays as it is, even once the file is
                // writable: the transaction is the caller's to roll back.
                db.IniziaTransazione(k);
                EXPECT_TRUE(Prova(db, k, QStringLiteral("INSERT INTO Righe (Id, Descr) VALUES (2, 'b')")).has_value());
                ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
                ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
                EXPECT_TRUE(Prova(db, k, QStringLiteral("INSERT INTO Righe (Id, Descr) VALUES (3, 'c')")).has_value());
                EXPECT_EQ(db.LivelloTransazione(k), 1);
                db.AnnullaTransazione(k);

                // Next write, no restart: stored, and so is one in a transaction.
                EXPECT_FALSE(Prova(db, k, QStringLiteral("INSERT INTO Righe (Id, Descr) VALUES (4, 'd')")).has_value());
                db.IniziaTransazione(k);
                EXPECT_FALSE(Prova(db, k, QStringLiteral("INSERT INTO Righe (Id, Descr) VALUES (5, 'e')")).has_value());
                db.ConfermaTransazione(k);
            } else {
                ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
                ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
                k = db.ApriDatabase(file);
                EXPECT_FALSE(Prova(db, k, QStringLiteral("INSERT INTO Righe (Id, Descr) VALUES (4, 'd')")).has_value());
                EXPECT_FALSE(Prova(db, k, QStringLiteral("INSERT INTO Righe (Id, Descr) VALUES (5, 'e')")).has_value());
            }
        }
        db.ChiudiDatabase(k);
        EXPECT_EQ(Righe(file), 2);
        if (c.altraConnessione) {
            // The other till writes on as before.
            EXPECT_FALSE(Prova(altra, ka, QStringLiteral("INSERT INTO Righe (Id, Descr) VALUES (6, 'f')")).has_value());
            EXPECT_EQ(Righe(file), 3);
        }
    }
}

// Through the SQLite ODBC driver, named by a file DSN or a source of odbc.ini: a write refused
// because the file is read-only names the file and what to do, none of the driver's words.
TEST(GestDbSolaLettura, AWriteRefusedThroughTheSQLiteODBCDriverNamesTheFileInItalian)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("ditta.db"));
    ASSERT_TRUE(CreaConRighe(file));
    OdbcProva odbc(dir.filePath(QStringLiteral("odbc")));
    if (!odbc.Errore().isEmpty())
        GTEST_SKIP() << odbc.Errore().toStdString();
    const QString fileDsn = odbc.FileDsnSqlite(QStringLiteral("ditta.dsn"), file);
    const QString dsn = odbc.DsnSqlite(file);
    ASSERT_FALSE(fileDsn.isEmpty());
    ASSERT_FALSE(dsn.isEmpty());

    Modi modi{file, dir.path()};
    PermessiFileVeri permessi;
    if (!permessi.Attivi())
        GTEST_SKIP() << "capabilities cannot be changed";
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
    for (const QString &nome : {fileDsn, QStringLiteral("ODBC;DSN=") + dsn}) {
        SCOPED_TRACE(nome.toStdString());
        GestDb db;
        const QString k = db.ApriDatabase(nome);
        const auto e = Prova(db, k, QStringLiteral("INSERT INTO Righe (Id, Descr) VALUES (1, 'a')"));
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->Numero(), 3051);
        EXPECT_EQ(e->Descrizione(), SolaLettura(file));
        db.ChiudiDatabase(k);
    }
}

} // namespace
