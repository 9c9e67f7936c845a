// The menu closes the program while its receipt's issue waits for the database file another
// program holds (the register on). The question of the close never opens inside the wait, where
// no key could answer it: the wait runs out, its box is answered, and only then the close is
// asked; confirmed, the footer's own question follows and the program ends normally, with
// nothing counted and no file (not even a temporary one) left in the register's folder.
#include "RigheVendita.h"
#include "platform/dati/GestDb.h"
#include "support/NegozioDemo.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Another program holding the company's SQLite file for writing, until Libera or its end.
class AltroProgramma {
public:
    explicit AltroProgramma(const QString &file) : mNome(QStringLiteral("altro_programma"))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), mNome);
        db.setDatabaseName(file);
    }
    ~AltroProgramma()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(mNome, false);
            if (db.isOpen()) {
                Libera();
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(mNome);
    }
    AltroProgramma(const AltroProgramma &) = delete;
    AltroProgramma &operator=(const AltroProgramma &) = delete;

    bool Tieni()
    {
        QSqlDatabase db = QSqlDatabase::database(mNome);
        return db.isOpen() && QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    bool Libera() { return QSqlQuery(QSqlDatabase::database(mNome)).exec(QStringLiteral("ROLLBACK")); }

private:
    QString mNome;
};

using ChiusuraInAttesa = testing::TestWithParam<TestSupport::Backend>;

TEST_P(ChiusuraInAttesa, TheMenusCloseIsAskedOnceTheWaitAndItsBoxAreOver)
{
    if (GetParam() != TestSupport::Backend::SQLite)
        GTEST_SKIP() << "the database file is SQLite's";
    NegozioDemo negozio(GetParam(), QStringLiteral(VENDULINI_DBTOOL));
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    const QString tasti = QStringLiteral("attendi frmVendulTest\n"
                                         "tasto F10\n") +
                          RigheVendita() +
                          QStringLiteral("attendi frmVendulPiede\n"
                                         "campo txt 20\n"
                                         "segnale tieni\n"
                                         "tasto F10\n"
                                         "attendi frmAttesaDati\n"
                                         "# the test now sends the menu's close\n"
                                         "segnale fine\n"
                                         "attendi frmMsgCom\n"
                                         "messaggio frmMsgCom\n"
                                         "segnale libera\n"
                                         "tasto Invio\n"
                                         "attendi frmMsgCom\n"
                                         "messaggio frmMsgCom\n"
                                         "# Conferma\n"
                                         "tasto Invio\n"
                                         "attendi frmMsgCom\n"
                                         "messaggio frmMsgCom\n"
                                         "premi Si\n");
    AltroProgramma altro(negozio.Percorso(QStringLiteral("ditta.db")));
    QProcess menu;
    ASSERT_TRUE(negozio.AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA), tasti));
    QProcess invio;
    bool risposto = negozio.Rispondi(menu, QStringLiteral("tieni"), [&] { return altro.Tieni(); });
    // Sent while the notice is up; its answer comes when the program has answered it.
    risposto = risposto && negozio.Rispondi(menu, QStringLiteral("fine"), [&] {
                   invio.start(QStringLiteral(VENDULINI_MENU),
                               {QStringLiteral("--socket"), negozio.Socket(), QStringLiteral("--invia"), QStringLiteral("fine")});
                   return invio.waitForStarted(30000);
               });
    risposto = risposto && negozio.Rispondi(menu, QStringLiteral("libera"), [&] { return altro.Libera(); });
    ASSERT_TRUE(risposto) << negozio.Esito().join(u'\n').toStdString();
    ASSERT_TRUE(invio.waitForFinished(120000)) << negozio.Esito().join(u'\n').toStdString();
    EXPECT_EQ(invio.exitCode(), 0) << invio.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(invio.readAllStandardOutput()).trimmed(), QString()); // closed whole

    ASSERT_TRUE(negozio.AttendiFine(menu, 120000)) << negozio.Esito().join(u'\n').toStdString();
    EXPECT_EQ(menu.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(menu.exitCode(), 0) << menu.readAllStandardError().toStdString();
    const QStringList esito = negozio.Esito();
    const QStringList attese{QStringLiteral("segnale=tieni"),
                             QStringLiteral("segnale=fine"),
                             QStringLiteral("messaggio=Il file del database è in uso da un altro programma: lo vendulino non "
                                            "è stato registrato nei totali (attesa di 5 secondi) | Premere di nuovo F10 "
                                            "quando l'altra cassa ha finito"),
                             QStringLiteral("segnale=libera"),
                             QStringLiteral("messaggio=Richiesta di chiusura del programma"),
                             QStringLiteral("messaggio=Confermi chiusura senza emissione dello vendulino"),
                             QStringLiteral("fatto")};
    ASSERT_GE(esito.size(), attese.size()) << esito.join(u'\n').toStdString();
    EXPECT_EQ(esito.mid(esito.size() - attese.size()).join(u'\n').toStdString(), attese.join(u'\n').toStdString());

    // Nothing reached the register or the day's totals.
    EXPECT_EQ(QDir(negozio.Percorso(QStringLiteral("registratore/reg1"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{});
    GestDb db;
    const QString k = negozio.ApriDitta(db);
    QSqlQuery totali = db.Interroga(k, QStringLiteral("SELECT COUNT(*) FROM VenduliniRep"));
    ASSERT_TRUE(totali.next());
    EXPECT_EQ(totali.value(0).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backend, ChiusuraInAttesa, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
