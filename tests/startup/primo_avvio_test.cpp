// What a newcomer meets first: help from every program, a menu.ini that cannot launch the
// program reported by the menu, a demo folder that still works once copied, the demo data
// loaded twice on a server, and the command a refused upgrade names run as written.
#include "Ambiente.h"
#include "common/Schema.h"
#include "platform/dati/GestDb.h"
#include "startup/ControlliAvvio.h"
#include "startup/QorOpenDbMenu.h"
#include "support/MenuDiProva.h"
#include "support/ServerPgProprio.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// The defaults stand for a program that never started or did not end in time: codice stays -1,
// which no check for 0 or 2 can take for a success.
struct Esito {
    int codice = -1;
    QString uscita, errori;
};

// Runs a program to its end; env changes the environment (an empty value removes the name).
Esito Esegui(const QString &programma, const QStringList &argomenti, const QList<QPair<QString, QString>> &env = {})
{
    QProcess p;
    // Starting from the tests' own environment keeps PATH, the locale and the rest, so a run
    // differs only by the names in env.
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const auto &[nome, valore] : env) {
        // isEmpty() is true for a null and for an empty QString, so env can remove a name but
        // cannot set it to an empty value.
        if (valore.isEmpty())
            e.remove(nome);
        else
            e.insert(nome, valore);
    }
    p.setProcessEnvironment(e);
    p.start(programma, argomenti);
    Esito r;
    // Two minutes is the limit for the run itself. Past it the process is killed and waited for,
    // so that p is not destroyed while its child still runs; whatever it had written is dropped,
    // and errori is empty in the failure message.
    if (!p.waitForStarted() || !p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // After a crash exitCode() means nothing, so -2 marks it and keeps it apart from the -1 of a
    // run that did not finish.
    r.codice = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.uscita = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.errori = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// The build must define these as string literals: the tests below also pass them straight to
// QStringLiteral.
const char *const Programmi[] = {VENDULINI_EXE, VENDULINI_MENU, VENDULINI_DBTOOL, VENDULINI_REGISTRATORE};

TEST(PrimoAvvio, HelpNeedsNoDisplayAndWrongArgumentsExitTwo)
{
    // The second environment also removes QT_QPA_PLATFORM, or an "offscreen" inherited from the
    // test run would hide a program that opens its display before reading its options. With four
    // programs and two spellings of the option this makes 16 help runs.
    const QList<QPair<QString, QString>> ambienti[] = {
        {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}},
        {{QStringLiteral("QT_QPA_PLATFORM"), QString()}, {QStringLiteral("DISPLAY"), QString()},
         {QStringLiteral("WAYLAND_DISPLAY"), QString()}},
    };
    for (const char *programma : Programmi) {
        for (const auto &env : ambienti) {
            for (const char *opzione : {"--help", "-h"}) {
                SCOPED_TRACE(std::string(programma) + " " + opzione);
                const Esito r = Esegui(QString::fromLocal8Bit(programma), {QString::fromLatin1(opzione)}, env);
                EXPECT_EQ(r.codice, 0) << r.errori.toStdString();
                EXPECT_TRUE(r.uscita.startsWith(QStringLiteral("Uso:"))) << r.uscita.toStdString();
                // More than the synopsis: what the program is for.
                EXPECT_GE(r.uscita.trimmed().count(u'\n'), 3) << r.uscita.toStdString();
                // "Usage" and "Options" are the headings of Qt's own untranslated help, so finding
                // either means that text reached the user in place of the Italian one.
                EXPECT_FALSE(r.uscita.contains(QStringLiteral("Usage"))) << r.uscita.toStdString();
                EXPECT_FALSE(r.uscita.contains(QStringLiteral("Options"))) << r.uscita.toStdString();
                EXPECT_TRUE(r.errori.isEmpty()) << r.errori.toStdString();
            }
        }
        SCOPED_TRACE(programma);
        // An unknown option turns the channels round: the usage goes to standard error and nothing
        // to standard output, with code 2 instead of 0.
        const Esito r = Esegui(QString::fromLocal8Bit(programma), {QStringLiteral("--sconosciuta")},
                               {{QStringLiteral("QT_QPA_PLATFORM"), QString()}, {QStringLiteral("DISPLAY"), QString()}});
        EXPECT_EQ(r.codice, 2);
        EXPECT_TRUE(r.uscita.isEmpty()) << r.uscita.toStdString();
        EXPECT_TRUE(r.errori.contains(QStringLiteral("Uso:"))) << r.errori.toStdString();
    }
}

TEST(PrimoAvvio, TheMenuNamesWhatIsWrongWithMenuIni)
{
    // Rows with three values leave senzaUser false and inherit USER. An empty Utente must
    // therefore be reported as empty, not passed over in favour of USER; only the last row,
    // without key and without variable, expects both to be named.
    const struct {
        const char *nome;
        const char *contenuto; // nullptr: no menu.ini at all
        const char *atteso;
        bool senzaUser = false; // USER not in the menu's environment
    } casi[] = {
        {"manca", nullptr, "Manca menu.ini in "},
        {"vuoto", "", "menu.ini è vuoto in "},
        {"bianco", "\n  \n", "menu.ini è vuoto in "},
        {"senza chiave", "[Menu]\nUtente=cassa1\n[Parametri]\nDescQore=Prova\n", "menu.ini: manca la chiave NomeDBQore"},
        {"chiave vuota", "[Parametri]\nNomeDBQore=\n", "menu.ini: la chiave NomeDBQore è vuota"},
        {"utente vuoto", "[Menu]\nUtente=\n[Parametri]\nNomeDBQore=ditta.db\n",
         "menu.ini: la chiave Utente nella sezione [Menu] è vuota"},
        {"senza utente né USER", "[Parametri]\nNomeDBQore=ditta.db\n",
         "menu.ini: manca la chiave Utente nella sezione [Menu] e la variabile USER non è impostata", true},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir dati;
        // The pointer is tested, not the text: nullptr leaves the folder without the file, while
        // "" creates one of zero bytes, and the two expect different messages. The block also
        // closes f, so the content is on disk before the menu reads it.
        if (c.contenuto) {
            QFile f(QDir(dati.path()).filePath(QStringLiteral("menu.ini")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.contenuto);
        }
        // The socket lies in the case's own folder, away from that of any other menu. /bin/false
        // ends at once, so a menu that wrongly got as far as launching would not leave a program
        // running.
        const Esito r = Esegui(QStringLiteral(VENDULINI_MENU),
                               {QStringLiteral("--dati"), dati.path(), QStringLiteral("--socket"),
                                QDir(dati.path()).filePath(QStringLiteral("menu.sock")), QStringLiteral("--programma"),
                                QStringLiteral("/bin/false")},
                               c.senzaUser ? QList<QPair<QString, QString>>{{QStringLiteral("USER"), QString()}}
                                           : QList<QPair<QString, QString>>{});
        EXPECT_EQ(r.codice, 2);
        // Only a part is looked for, since the temporary folder has a new name on each run; "Manca
        // menu.ini in " stops before anything that changes.
        EXPECT_TRUE(r.errori.contains(QString::fromUtf8(c.atteso))) << r.errori.toStdString();
        EXPECT_FALSE(r.uscita.contains(QStringLiteral("Avviato"))) << r.uscita.toStdString();
    }
}

// Without a runtime folder the menu and the program it launches choose the fallback without
// Qt warning about it on every run.
TEST(PrimoAvvio, NoWarningAboutAMissingRuntimeFolder)
{
    QTemporaryDir dati;
    // The demo supplies a menu.ini the menu accepts; without it the run would end at the checks of
    // the previous test and prove nothing about the runtime folder.
    ASSERT_EQ(Esegui(QStringLiteral(VENDULINI_DBTOOL), {QStringLiteral("demo"), dati.path()}).codice, 0);
    const Esito r = Esegui(QStringLiteral(VENDULINI_MENU),
                           {QStringLiteral("--dati"), dati.path(), QStringLiteral("--socket"),
                            QDir(dati.path()).filePath(QStringLiteral("menu.sock")), QStringLiteral("--programma"),
                            QStringLiteral("/bin/true")},
                           {{QStringLiteral("XDG_RUNTIME_DIR"), QString()}, {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}});
    EXPECT_EQ(r.codice, 0) << r.errori.toStdString();
    // Qt's warning names the variable, so its name anywhere in standard error is enough to fail.
    EXPECT_FALSE(r.errori.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << r.errori.toStdString();
}

// A demo folder copied elsewhere, with the copy's qorwin.ini naming another common database:
// the copy's menu, ini files and databases are the ones used.
TEST(PrimoAvvio, ACopiedDemoFolderOpensItsOwnDatabases)
{
    QTemporaryDir tmp;
    const QString originale = QDir(tmp.path()).filePath(QStringLiteral("negozio"));
    const QString copia = QDir(tmp.path()).filePath(QStringLiteral("copia"));
    ASSERT_EQ(Esegui(QStringLiteral(VENDULINI_DBTOOL), {QStringLiteral("demo"), originale}).codice, 0);
    ASSERT_TRUE(QDir().mkpath(copia));
    // Only files directly in the folder are copied, not subfolders, and QFile::copy refuses to
    // overwrite, so the copy must start empty.
    for (const QString &f : QDir(originale).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(originale).filePath(f), QDir(copia).filePath(f)));
    // comune.db stays beside its twin, so opening the wrong one would succeed just as well; only
    // the path checked at the end tells them apart.
    ASSERT_TRUE(QFile::copy(QDir(copia).filePath(QStringLiteral("comune.db")), QDir(copia).filePath(QStringLiteral("comune2.db"))));
    {
        QFile f(QDir(copia).filePath(QStringLiteral("qorwin.ini")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray testo = f.readAll();
        f.close();
        // replace() does nothing when the text is not found, and the test would then go on with
        // the old name; this stops it first.
        ASSERT_TRUE(testo.contains("NomeDB=comune.db\n"));
        testo.replace("NomeDB=comune.db\n", "NomeDB=comune2.db\n");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(testo);
    }

    Ambiente::Azzera();
    MenuDiProva menu(QString(), copia);
    ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
    auto client = menu.NuovoClient();
    // From here to the clearing below, globals point at objects local to this test. An ASSERT in
    // between would return early and leave them dangling, so the results are stored first and
    // checked afterwards.
    goMenuClient = client.get();
    GestDb db;
    goDbase = &db;
    gsFileIni = client->PercorsoIni();
    const QString ini = gsFileIni;
    gsFileIni2 = QDir(copia).filePath(QStringLiteral("qorwin2.ini"));
    const QString ditta = client->LeggiPar(QStringLiteral("NomeDBQore"), QString()).toString();
    // ApriDbComune takes no arguments: the client, the database object and the ini paths must
    // already be in the globals. The names read next are valid only after it has run.
    const int esito = QorOpenDbMenu::ApriDbComune();
    const QString comune = gsNomeFileDbMenu;
    const bool aperto = db.Aperto(gsNomeDbMenu);
    goDbase = nullptr;
    goMenuClient = nullptr;
    gsFileIni.clear();
    gsFileIni2.clear();
    Ambiente::Azzera();

    // The expected paths all lie in the copy. A full path written when the demo was made would
    // still lead to "negozio", which exists and would open without an error.
    EXPECT_EQ(ini, QDir(copia).filePath(QStringLiteral("qorwin.ini")));
    EXPECT_EQ(ditta, QDir(copia).filePath(QStringLiteral("ditta.db")));
    EXPECT_EQ(esito, 0);
    EXPECT_EQ(comune, QDir(copia).filePath(QStringLiteral("comune2.db")));
    EXPECT_TRUE(aperto);
}

TEST(PrimoAvvio, DemoDataPreparedTwiceOnTheServerAreLeftAsTheyWere)
{
    const auto srv = TestSupport::pgServer();
    if (!srv)
        GTEST_SKIP() << "no PostgreSQL test server";
    for (const char *archivio : {"ditta", "comune"}) {
        SCOPED_TRACE(archivio);
        const QString nome = TestSupport::createPgDatabase(QStringLiteral("demo"));
        ASSERT_FALSE(nome.isEmpty());
        // The last arg() fills %3 and %4 in one pass, so a "%" in the user name cannot be taken
        // for a place to fill.
        const QString conn =
            QStringLiteral("host=%1;port=%2;user=%3;dbname=%4").arg(srv->host).arg(srv->port).arg(srv->user, nome);
        const QStringList arg = {QStringLiteral("prepara"), QStringLiteral("--pg"), conn, QString::fromLatin1(archivio),
                                 QStringLiteral("--demo")};
        // Rows of the table the demo fills first.
        auto righe = [&] {
            // -1 means the count could not be made. The check for more than 0 after the first run
            // catches it, so two failed counts cannot pass as equal.
            int n = -1;
            {
                // The inner block destroys q and db before removeDatabase, which otherwise warns
                // that the connection is still in use. The connection must also be closed by the
                // end, as PostgreSQL will not drop a database somebody is connected to.
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("demo2"));
                db.setHostName(srv->host);
                db.setPort(srv->port);
                db.setUserName(srv->user);
                db.setDatabaseName(nome);
                if (db.open()) {
                    QSqlQuery q(db);
                    if (q.exec(QStringLiteral("SELECT COUNT(*) FROM ") +
                               (QByteArray(archivio) == "ditta" ? QStringLiteral("Monete") : QStringLiteral("StaLasTes"))) &&
                        q.next())
                        n = q.value(0).toInt();
                }
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("demo2"));
            return n;
        };
        const Esito primo = Esegui(QStringLiteral(VENDULINI_DBTOOL), arg);
        EXPECT_EQ(primo.codice, 0) << primo.errori.toStdString();
        const int dopoIlPrimo = righe();
        EXPECT_GT(dopoIlPrimo, 0);
        const Esito secondo = Esegui(QStringLiteral(VENDULINI_DBTOOL), arg);
        EXPECT_EQ(secondo.codice, 0) << secondo.errori.toStdString();
        EXPECT_TRUE(secondo.uscita.contains(QStringLiteral("Dati dimostrativi già presenti"))) << secondo.uscita.toStdString();
        EXPECT_TRUE(secondo.errori.isEmpty()) << secondo.errori.toStdString();
        EXPECT_EQ(righe(), dopoIlPrimo);
        // The checks since the database was created are EXPECTs, which do not leave the test, so
        // the drop is reached even when one fails.
        TestSupport::dropPgDatabase(nome);
    }
}

// The command a failed upgrade on a server names ("Aggiornarlo con: …") runs as written once the
// password is typed where the box shows "****": the tool reads the program's connect text as the
// program does, whatever form of its keys it holds. A role of a server of the test's own that
// logs in only with its password; no password file of libpq stands in for it.
TEST(PrimoAvvio, TheCommandOfARefusedUpgradeRunsAsWrittenWithThePasswordTyped)
{
    // The first matching line decides: cassa must give a password, while postgres enters freely to
    // prepare roles and databases. password_encryption makes CREATE ROLE store the password in the
    // form the scram-sha-256 line requires.
    ServerPgProprio server(QStringLiteral("password_encryption = 'scram-sha-256'"),
                           QStringLiteral("local all cassa scram-sha-256\nlocal all postgres trust\n"));
    if (!server.Avviato())
        GTEST_SKIP() << "no server of the test's own: " << server.Errore().toStdString();
    // The "=" inside matters: a reader that split a pair at every "=" instead of the first would
    // lose the end of the password. The CREATE ROLE text repeats the value, so the two must change
    // together.
    const QString password = QStringLiteral("Se=gr3to");
    ASSERT_TRUE(server.Psql(QStringLiteral("postgres"), QStringLiteral("CREATE ROLE cassa LOGIN PASSWORD 'Se=gr3to'")))
        << server.Errore().toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // libpq would otherwise turn to PGPASSWORD or a password file by itself; the file named here
    // does not exist in the new folder.
    const QList<QPair<QString, QString>> senzaFile = {{QStringLiteral("PGPASSFILE"), dir.filePath(QStringLiteral("nessuno"))},
                                                      {QStringLiteral("PGPASSWORD"), QString()}};
    const struct {
        const char *nome;
        const char *connetti; // %1 the socket folder, %2 the port, %3 the password
    } casi[] = {
        {"host user password", "host=%1;port=%2;user=cassa;password=%3"},
        {"server uid pwd", "server=%1;port=%2;uid=cassa;pwd=%3"},
        {"a libpq key of its own", "host=%1;port=%2;user=cassa;sslmode=disable;password=%3;connect_timeout=20"},
    };
    int n = 0;
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // Each case gets a new, empty database, negozio1 to negozio3, so no case finds the schema
        // already raised by the one before. cassa owns it and may create tables there.
        const QString database = QStringLiteral("negozio%1").arg(++n);
        ASSERT_TRUE(server.Psql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE %1 OWNER cassa").arg(database)))
            << server.Errore().toStdString();
        const QString connetti = QString::fromLatin1(c.connetti).arg(server.Host()).arg(server.Porta()).arg(password);
        const QString comando = ControlliAvvio::ComandoAggiornamento(database, connetti);
        ASSERT_FALSE(comando.contains(password)) << comando.toStdString();
        // The semicolon is expected even where the password comes last in connetti, so the command
        // must carry on with something after it.
        ASSERT_TRUE(comando.contains(QStringLiteral("=****;"))) << comando.toStdString();
        // The line as a shell splits it, the password typed over the stars.
        QStringList argomenti;
        // A word is either a whole "…" piece, taken without its quotes, or a run of non-blanks: a
        // "b c" d gives a, b c and d. Quotes opening inside a word are not understood: x="b c"
        // would come apart at the blank.
        static const QRegularExpression parola(QStringLiteral(R"re("([^"]*)"|(\S+))re"));
        for (auto it = parola.globalMatch(comando); it.hasNext();) {
            const auto m = it.next();
            // A group that took no part is null, while an empty "" is not, so an empty quoted
            // argument is kept as an argument.
            argomenti << (m.captured(1).isNull() ? m.captured(2) : m.captured(1)).replace(QStringLiteral("****"), password);
        }
        // value(0) gives an empty string instead of failing when the command has no words. The
        // name is then dropped, because the built tool is run by its own path.
        ASSERT_EQ(argomenti.value(0), QStringLiteral("vendulini-dbtool"));
        argomenti.removeFirst();
        const Esito esito = Esegui(QStringLiteral(VENDULINI_DBTOOL), argomenti, senzaFile);
        EXPECT_EQ(esito.codice, 0) << esito.errori.toStdString();
        EXPECT_FALSE(esito.errori.contains(password)) << esito.errori.toStdString();
        GestDb db;
        // The result is read through the server's own connection, not the one under test: the
        // version stored in the database must equal the one this build expects.
        const QString k = db.ApriDatabase(database, 0, QVariant(), false, server.Connetti());
        EXPECT_EQ(Schema::Versione(db.Connessione(k), Schema::Archivio::Ditta), Schema::Versione(Schema::Archivio::Ditta));

        // The typed password is what logged in: with another the tool is refused.
        QStringList sbagliati = argomenti;
        // Only the copy changes; host, port, user and database stay as in the run that succeeded,
        // so the password is the one difference.
        sbagliati.replaceInStrings(password, QStringLiteral("altra"));
        const Esito rifiutato = Esegui(QStringLiteral(VENDULINI_DBTOOL), sbagliati, senzaFile);
        EXPECT_NE(rifiutato.codice, 0);
    }
}

} // namespace
