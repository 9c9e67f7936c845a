// Opening the common database from the ini, and what a failed open shows.
#include "Ambiente.h"
#include "Modali.h"
#include "platform/dati/GestDb.h"
#include "startup/QorOpenDbMenu.h"
#include "startup/QorendaUtil.h"
#include "common/utilprg.h"
#include "support/MenuDiProva.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// Each test starts from reset globals, a running test menu and a new temporary folder. gsFileIni
// names an ini in that folder, but the file does not exist until the test writes it.
class ApriDatabase : public testing::Test {
protected:
    void SetUp() override
    {
        Ambiente::Azzera();
        ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
        client = menu.NuovoClient();
        goMenuClient = client.get();
        goDbase = new GestDb();
        gsFileIni = QDir(tmp.path()).filePath(QStringLiteral("qorwin.ini"));
        gsFileIni2.clear();
        gsNomeDbMenu.clear();
    }
    void TearDown() override
    {
        // Deleting a null pointer does nothing, so tests that end with goDbase already released
        // and null pass through here too. It runs before tmp removes the folder holding the
        // database files.
        delete goDbase;
        goDbase = nullptr;
        // goMenuClient only borrows the object owned by client, so it is cleared before the
        // fixture's members are destroyed.
        goMenuClient = nullptr;
        gsFileIni.clear();
        Ambiente::Azzera();
    }
    // Replaces the whole ini with one [Menu] section. The file is flushed and closed when f goes
    // out of scope, so the code under test reads it complete. A failed open marks the test as
    // failed but returns only from this helper.
    void ini(const QString &menuSezione)
    {
        QFile f(gsFileIni);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((QStringLiteral("[Menu]\n") + menuSezione).toUtf8());
    }
    // An SQLite database file with one table, as the common database.
    QString creaDb(const QString &percorso)
    {
        // SQLite can create a database file but not the folders above it.
        QDir().mkpath(QFileInfo(percorso).absolutePath());
        {
            // The inner block ends the life of the connection handle before removeDatabase runs;
            // Qt warns that the connection is still in use if a handle or query outlives it.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("crea"));
            db.setDatabaseName(percorso);
            db.open();
            // Creating a table makes SQLite write real content, which opening alone does not.
            QSqlQuery(db).exec(QStringLiteral("CREATE TABLE Appoggio (Id INTEGER PRIMARY KEY)"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("crea"));
        return percorso;
    }

    // Members are destroyed in reverse order, so client goes before the menu it came from.
    MenuDiProva menu{QStringLiteral("[Parametri]\nSqlLogin=\nSqlPwd=\n")};
    std::unique_ptr<MenuClient> client;
    QTemporaryDir tmp;
};

TEST_F(ApriDatabase, ARelativeCommonDatabaseIsJoinedUnderItsFolder)
{
    const QString cartella = QDir(tmp.path()).filePath(QStringLiteral("dati"));
    creaDb(QDir(cartella).filePath(QStringLiteral("comune.db")));
    ini(QStringLiteral("NomeDB=comune.db\nDriveDB=") + cartella + QStringLiteral("\n"));
    EXPECT_EQ(QorOpenDbMenu::ApriDbComune(), 0);
    // Both sides are cleaned, so a doubled or redundant separator left by the joining does not
    // matter.
    EXPECT_EQ(QDir::cleanPath(gsNomeFileDbMenu), QDir::cleanPath(QDir(cartella).filePath(QStringLiteral("comune.db"))));
    // After a successful open gsNomeDbMenu is the name goDbase knows the database by; after a
    // failed one it holds a text starting with "Err: ".
    EXPECT_TRUE(goDbase->Aperto(gsNomeDbMenu));
}

TEST_F(ApriDatabase, AFailedCommonOpenIsReportedAsAFailureWithoutItsPassword)
{
    // A connect text is a name, not a path: no folder goes in front of it.
    ini(QStringLiteral("NomeDB=ODBC;DSN=ComuneMancante;UID=cassa;PWD=segreta\nDriveDB=") + tmp.path() +
        QStringLiteral("\n"));
    QString visto;
    // Set up before the open, because the message appears inside ApriDbComune; its text is stored
    // in visto.
    Modali::Rispondi(QStringLiteral("Ok"), &visto);
    EXPECT_EQ(QorOpenDbMenu::ApriDbComune(), -1);
    // The global keeps the real password, as connecting needs it. Only the text shown to the user
    // must not contain it.
    EXPECT_EQ(gsNomeFileDbMenu, QStringLiteral("ODBC;DSN=ComuneMancante;UID=cassa;PWD=segreta"));
    EXPECT_TRUE(gsNomeDbMenu.startsWith(QStringLiteral("Err: "))) << gsNomeDbMenu.toStdString();
    EXPECT_TRUE(visto.startsWith(QStringLiteral("Errore("))) << visto.toStdString();
    EXPECT_FALSE(visto.contains(QStringLiteral("segreta"))) << visto.toStdString();
    EXPECT_NE(goMenuClient, nullptr); // the links stay: the program goes on without it
}

TEST_F(ApriDatabase, NoCommonDatabaseInTheIniNamesTheIniAndReleasesTheLinks)
{
    // A folder without NomeDB gives nothing to open. Unlike a failed open, this releases goDbase.
    ini(QStringLiteral("DriveDB=/srv\n"));
    QString visto;
    Modali::Rispondi(QStringLiteral("OK"), &visto);
    goMenuComandi = nullptr;
    EXPECT_EQ(QorOpenDbMenu::ApriDbComune(), -1);
    EXPECT_EQ(visto, QStringLiteral("File di inizializzazioni: \n") + gsFileIni +
                         QStringLiteral("\n non trovato  o con informazioni non corrette.\n"
                                        "Correggere e rieseguire il programma."));
    EXPECT_EQ(goDbase, nullptr);
}

TEST(Connessioni, PasswordsAreMaskedInWhatIsShown)
{
    // The value runs to the next ";", so "a b" is hidden whole, space included, and ";c" stays.
    EXPECT_EQ(utilprg::MascheraPassword(QStringLiteral("ODBC;DSN=x;UID=u;PWD=a b;c")),
              QStringLiteral("ODBC;DSN=x;UID=u;PWD=****;c"));
    // The key is matched in lower case and with spaces around "=", which are kept. The mask is
    // four asterisks whatever the length, so seven characters do not show as seven.
    EXPECT_EQ(utilprg::MascheraPassword(QStringLiteral("host=db;user=u;password = s3gr3t4")),
              QStringLiteral("host=db;user=u;password = ****"));
    EXPECT_EQ(utilprg::MascheraPassword(QStringLiteral("/srv/dati/ditta.db")), QStringLiteral("/srv/dati/ditta.db"));
    // A braced value may hold ";" and "}}": none of it shows.
    const struct {
        // In "{a}}b;c}" the doubled brace is part of the value, which ends only at the last one. A
        // brace never closed, as in "{ab;cd", hides everything to the end of the text.
        const char *testo;
        const char *atteso;
    } casi[] = {
        {"DSN=x;PWD={ab;cd};UID=u", "DSN=x;PWD=****;UID=u"},
        {"DSN=x;PWD={a}}b;c}", "DSN=x;PWD=****"},
        {"DSN=x;Password={ab;cd", "DSN=x;Password=****"},
        {"PWD={};UID=u", "PWD=****;UID=u"},
    };
    for (const auto &c : casi)
        EXPECT_EQ(utilprg::MascheraPassword(QString::fromUtf8(c.testo)), QString::fromUtf8(c.atteso)) << c.testo;
}

} // namespace

namespace {

TEST_F(ApriDatabase, TheSecondIniIsChosenAndTheConnectionDataShownMasked)
{
    QFile f(gsFileIni);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[Parametri Generali]\nNumIni=2\nOrdIniDBase=predefinito.ini\nVisParam=db1\n"
            "[Lista File Ini]\nOrdIniDBase1=uno.ini\n");
    // f lives until the end of the test, so it is closed here by hand; otherwise the text could
    // still be in its buffer when the ini is read.
    f.close();
    gsNomeFileDb = QStringLiteral("ODBC;DSN=Ditta;UID=cassa;PWD=segreta");
    gsConnectDb = QStringLiteral("host=server;password=altra");

    QStringList testi;
    // The dialogs alternate: a number is asked for, then the data read is shown for confirmation.
    // "No" goes back to the number and "Cancel" ends with -1. Choice 2 is within NumIni=2 but has
    // no OrdIniDBase2, so it falls back to predefinito.ini.
    Modali::InSequenza({Modali::Scrivi(QStringLiteral("2")),         // no such choice: the default
                        Modali::Premendo(QStringLiteral("No")),      // asked again
                        Modali::Scrivi(QStringLiteral("abc")),       // not a number: the default
                        Modali::Premendo(QStringLiteral("No")),
                        Modali::Scrivi(QStringLiteral("1")),
                        Modali::Premendo(QStringLiteral("Cancel"))}, // gives up
                       &testi);
    GestDb *db = goDbase;
    QString chiave;
    EXPECT_EQ(utilprg::ApriDbPrincipale(QStringLiteral("qorwin.ini"), db, chiave, QStringLiteral("/nessuna/inst.ini")), -1);
    // db and goDbase point to the same object, so the global is cleared to keep TearDown from
    // deleting it a second time.
    goDbase = nullptr; // released with the links

    // Fatal on purpose: the at() calls below need all six texts. Even positions hold the number
    // prompts, odd ones the confirmations.
    ASSERT_EQ(testi.size(), 6);
    EXPECT_EQ(testi.at(0), QStringLiteral("Numero di ini scelto\n(da 0 a 2)\n1 -> uno.ini\n2 -> "));
    const QString verifica = QStringLiteral("Parametri letti:\nFile dei parametri: %1\nDatabase: "
                                            "ODBC;DSN=Ditta;UID=cassa;PWD=****\nTipo Connessione: host=server;password=****\n");
    // The second ini named relative to the main one is in the main one's folder.
    const QDir cartella(tmp.path());
    EXPECT_EQ(testi.at(1), verifica.arg(cartella.filePath(QStringLiteral("predefinito.ini"))));
    EXPECT_EQ(testi.at(3), verifica.arg(cartella.filePath(QStringLiteral("predefinito.ini"))));
    EXPECT_EQ(testi.at(5), verifica.arg(cartella.filePath(QStringLiteral("uno.ini"))));
    EXPECT_TRUE(chiave.isEmpty());
    gsNomeFileDb.clear();
    gsConnectDb.clear();
}

} // namespace

