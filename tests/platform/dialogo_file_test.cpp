// A file dialog shown on the folder of an SQLite database the program holds open: listing the
// folder and telling each file's type reads no file, so the process keeps every lock it holds
// on the database's files (closing any other descriptor of them would drop them all).
#include "platform/dati/GestDb.h"
#include "platform/finestre/DialogoFile.h"
#include "support/BlocchiPosix.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(DialogoFile, ShowingTheDatabaseFolderKeepsTheDatabaseLocks)
{
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    const QString nome = cartella.filePath(QStringLiteral("ditta.db"));
    {
        QFile f(nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    GestDb db;
    const QString k = db.ApriDatabase(nome);
    db.EseguiSql(k, QStringLiteral("CREATE TABLE Prova (Id INTEGER PRIMARY KEY)"));
    db.EseguiSql(k, QStringLiteral("INSERT INTO Prova (Id) VALUES (1)"));
    // A read transaction held open: SQLite keeps its shared locks for it.
    db.IniziaTransazione(k);
    db.Interroga(k, QStringLiteral("SELECT COUNT(*) FROM Prova"));
    const QStringList file{nome, nome + QStringLiteral("-wal"), nome + QStringLiteral("-shm")};
    const int prima = BlocchiPosix(file, ::getpid());
    ASSERT_GT(prima, 0) << "no lock to keep: the check would prove nothing";

    {
        QFileDialog dialogo(nullptr, QStringLiteral("prova"), cartella.path());
        dialogo.setOption(QFileDialog::DontUseNativeDialog);
        DialogoFile::SoloNomi(dialogo);
        dialogo.setViewMode(QFileDialog::Detail);
        dialogo.show();
        auto *modello = dialogo.findChild<QFileSystemModel *>();
        ASSERT_NE(modello, nullptr);
        // The folder listed, then every cell the view shows asked for (names, sizes, types, icons).
        QDeadlineTimer fine(10000);
        QModelIndex radice;
        while (!fine.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            radice = modello->index(cartella.path());
            if (radice.isValid() && modello->rowCount(radice) >= 2)
                break;
        }
        ASSERT_GE(modello->rowCount(radice), 2);
        for (int giro = 0; giro < 20; ++giro) {
            for (int r = 0; r < modello->rowCount(radice); ++r)
                for (int c = 0; c < modello->columnCount(radice); ++c) {
                    const QModelIndex i = modello->index(r, c, radice);
                    modello->data(i, Qt::DisplayRole);
                    modello->data(i, Qt::DecorationRole);
                }
            dialogo.grab();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        EXPECT_EQ(BlocchiPosix(file, ::getpid()), prima) << "with the dialog open";
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(BlocchiPosix(file, ::getpid()), prima) << "after the dialog";
    db.AnnullaTransazione(k);
}

} // namespace
