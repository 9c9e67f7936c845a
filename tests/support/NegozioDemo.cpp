/*
 * Builds a demo shop in a temporary folder, with its company data in a local file or on
 * PostgreSQL, reached directly or through ODBC, and runs the menu and its program on it as
 * separate processes. The choice of database is written to menu.ini. AvviaConTasti writes the
 * keystroke script and starts the menu in a process group of its own; the waiting methods then
 * follow the script's outcome file or the data files, and AttendiFine, Uccidi or the destructor
 * kills the group.
 */
#include "support/NegozioDemo.h"

#include "support/OdbcProva.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTimer>

#include <csignal>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <functional>
#include <sys/types.h>
#include <unistd.h>

namespace {

QString Esegui(const QString &programma, const QStringList &argomenti)
{
    QProcess p;
    p.start(programma, argomenti);
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        return QStringLiteral("%1 did not end").arg(argomenti.join(u' '));
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString::fromUtf8(p.readAllStandardError());
    return QString();
}

// The lines of a text file as `cambia` changes them, written back whole; false, and the file
// left as it was, when `cambia` says no.
bool CambiaRighe(const QString &percorso, const std::function<bool(QStringList &)> &cambia)
{
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A final newline gives an empty last element, so that joining puts it back: two ended lines
    // split into three elements.
    QStringList righe = QString::fromUtf8(file.readAll()).split(u'\n');
    file.close();
    if (!cambia(righe))
        return false;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(righe.join(u'\n').toUtf8()) >= 0;
}

} // namespace

NegozioDemo::NegozioDemo(TestSupport::Backend backend, const QString &dbtool)
{
    if (TestSupport::onPostgreSQL(backend)) {
        mServer = std::make_unique<TestDb::Database>(TestSupport::Backend::PostgreSQL, false);
        if (!mServer->Disponibile()) {
            // Kept apart from mErrore, so that a caller can tell a missing server from a failed
            // setup.
            mSenzaServer = true;
            return;
        }
    }
    if (!mDati.isValid()) {
        mErrore = QStringLiteral("no temporary folder");
        return;
    }
    // The folder is built for either kind of database; for PostgreSQL, Prepara then points its
    // menu.ini to the server.
    mErrore = Esegui(dbtool, {QStringLiteral("demo"), mDati.path()});
    if (!mErrore.isEmpty())
        return;
    if (mServer && !Prepara(dbtool, mServer->Connetti(), mServer->Nome()))
        return;
    if (!TestSupport::onOdbc(backend))
        return;
    // The company database reached through ODBC, as a shop names it in menu.ini: a DSN of
    // odbc.ini in a connect text for the server's, a file DSN for the file (in the data folder).
    mOdbc = std::make_unique<OdbcProva>(Percorso(QStringLiteral("odbc")));
    mErrore = mOdbc->Errore();
    if (!mErrore.isEmpty())
        return;
    QString nome;
    if (mServer) {
        const QString dsn = mOdbc->DsnPostgres(*TestSupport::pgServer(), mServer->Nome());
        if (!dsn.isEmpty())
            nome = QStringLiteral("ODBC;DSN=") + dsn;
    } else {
        nome = mOdbc->FileDsnSqlite(QStringLiteral("ditta.dsn"), Percorso(QStringLiteral("ditta.db")));
    }
    // ConnectDBQore is emptied because nome now carries the whole connection, where Prepara had
    // written the server's connect text. An empty nome means the DSN was not made.
    if (nome.isEmpty() || !ParametroMenu(QStringLiteral("NomeDBQore"), nome)
        || !ParametroMenu(QStringLiteral("ConnectDBQore"), QString()))
        mErrore = QStringLiteral("ODBC data source not written");
}

// Uses a database the caller names, so mServer stays null and ApriDitta and ConnessioneServer turn
// to mConnetti and mDatabase.
NegozioDemo::NegozioDemo(const QString &dbtool, const QString &connetti, const QString &database)
    : mConnetti(connetti), mDatabase(database)
{
    if (!mDati.isValid()) {
        mErrore = QStringLiteral("no temporary folder");
        return;
    }
    mErrore = Esegui(dbtool, {QStringLiteral("demo"), mDati.path()});
    if (mErrore.isEmpty())
        Prepara(dbtool, connetti, database);
}

// The database is added to the semicolon-separated connect text: host=h;port=5433 and t1 give
// host=h;port=5433;dbname=t1. menu.ini is changed after dbtool reports no error, so a reported
// failure does not leave it naming that database.
bool NegozioDemo::Prepara(const QString &dbtool, const QString &connetti, const QString &database)
{
    mErrore = Esegui(dbtool, {QStringLiteral("prepara"), QStringLiteral("--pg"), connetti + QStringLiteral(";dbname=") + database,
                              QStringLiteral("ditta"), QStringLiteral("--demo")});
    if (mErrore.isEmpty() && !(ParametroMenu(QStringLiteral("NomeDBQore"), database) &&
                               ParametroMenu(QStringLiteral("ConnectDBQore"), connetti)))
        mErrore = QStringLiteral("menu.ini not written");
    return mErrore.isEmpty();
}

// A negative id makes kill reach a whole process group. The check keeps out 0, which would signal
// the test's own group.
NegozioDemo::~NegozioDemo()
{
    // The program outlives a menu that was killed: the whole group goes.
    if (mGruppo > 0)
        ::kill(-static_cast<pid_t>(mGruppo), SIGKILL);
}

// The equals sign is part of the prefix sought, so NomeDBQore does not match a line of
// NomeDBQore2. Matching lines are rewritten whatever their section and letter case; with none, the
// line goes right under [Parametri], and without that section the file is left alone and the
// answer is false.
bool NegozioDemo::ParametroMenu(const QString &chiave, const QString &valore)
{
    return CambiaRighe(Percorso(QStringLiteral("menu.ini")), [&](QStringList &righe) {
        const QString inizio = chiave + u'=';
        bool trovata = false;
        for (QString &r : righe)
            if (r.startsWith(inizio, Qt::CaseInsensitive)) {
                r = inizio + valore;
                trovata = true;
            }
        if (trovata)
            return true;
        const qsizetype parametri = righe.indexOf(QStringLiteral("[Parametri]"));
        if (parametri < 0)
            return false;
        righe.insert(parametri + 1, inizio + valore);
        return true;
    });
}

// Connects directly to the server or the file, even when menu.ini names an ODBC source.
QString NegozioDemo::ApriDitta(GestDb &db) const
{
    if (mServer)
        return db.ApriDatabase(mServer->Nome(), 0, QVariant(), false, mServer->Connetti());
    if (!mDatabase.isEmpty())
        return db.ApriDatabase(mDatabase, 0, QVariant(), false, mConnetti);
    return db.ApriDatabase(QDir(mDati.path()).filePath(QStringLiteral("ditta.db")));
}

// Turns the semicolons into spaces: host=h;port=5433 with t1 becomes host=h port=5433 dbname=t1.
// Empty when the company data is the local file.
QString NegozioDemo::ConnessioneServer() const
{
    QString connetti = mServer ? mServer->Connetti() : mConnetti;
    const QString database = mServer ? mServer->Nome() : mDatabase;
    if (database.isEmpty())
        return QString();
    return connetti.replace(u';', u' ') + QStringLiteral(" dbname=") + database;
}

// Unlike ParametroMenu it adds a line without looking for an older one of the same name. The
// latest goes first in the section, which is made at the end of the file when missing.
bool NegozioDemo::VarComune(const QString &nome, const QString &valore)
{
    return CambiaRighe(Percorso(QStringLiteral("menu.ini")), [&](QStringList &righe) {
        qsizetype sezione = righe.indexOf(QStringLiteral("[VarComuni]"));
        if (sezione < 0) {
            righe << QStringLiteral("[VarComuni]");
            sezione = righe.size() - 1;
        }
        righe.insert(sezione + 1, nome + u'=' + valore);
        return true;
    });
}

bool NegozioDemo::AvviaConTasti(QProcess &menu, const QString &programmaMenu, const QString &programma,
                                const QString &tasti, const QString &chiave, const QStringList &altri)
{
    const QString copione = Percorso(QStringLiteral("copione.txt"));
    QFile f(copione);
    if (!f.open(QIODevice::WriteOnly) || f.write(tasti.toUtf8()) < 0)
        return false;
    f.close();
    // An outcome left by an earlier run would be taken for this one's by Esito and the methods
    // that wait on it.
    QFile::remove(copione + QStringLiteral(".esito"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VENDULINI_TASTI"), copione);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), mPiattaforma);
    if (!mDisplay.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), mDisplay);
    menu.setProcessEnvironment(env);
    const bool modiVeri = mModiVeri;
    // Runs in the child between fork and exec. setpgid(0, 0) makes the child leader of a new group
    // whose id is its own process id, which is why mGruppo can be taken from processId below.
    menu.setChildProcessModifier([modiVeri] {
        ::setpgid(0, 0);
        // Out of the bounding set, root's capabilities to pass over file modes are not given
        // back at the exec, nor to the program the menu starts.
        if (modiVeri) {
            ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
            ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
        }
    });
    // mDentro, when not empty, supplies the program to start, and the menu's command line becomes
    // part of its arguments.
    const QStringList comando = mDentro + QStringList{programmaMenu, QStringLiteral("--dati"), Cartella(), QStringLiteral("--socket"),
                                                      Socket(), QStringLiteral("--programma"), programma,
                                                      QStringLiteral("--chiave"), chiave, QStringLiteral("--finestra"),
                                                      QStringLiteral("frmVendulTest")}
                                + altri;
    menu.start(comando.first(), comando.mid(1));
    if (!menu.waitForStarted(30000))
        return false;
    mGruppo = menu.processId();
    return true;
}

// Takes effect at the next AvviaConTasti, which passes mPiattaforma as QT_QPA_PLATFORM.
bool NegozioDemo::Schermo(const QSize &dimensione)
{
    // The headless platform reads its screens from a file of its own.
    const QString percorso = Percorso(QStringLiteral("schermo.json"));
    QFile f(percorso);
    const QByteArray testo = QStringLiteral("{\"synchronousWindowSystemEvents\": false, \"windowFrameMargins\": true, "
                                            "\"screens\": [{\"name\": \"Cassa\", \"x\": 0, \"y\": 0, "
                                            "\"width\": %1, \"height\": %2, \"logicalDpi\": 96, "
                                            "\"logicalBaseDpi\": 96, \"dpr\": 1}]}\n")
                                 .arg(dimensione.width())
                                 .arg(dimensione.height())
                                 .toUtf8();
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(testo) != testo.size())
        return false;
    mPiattaforma = QStringLiteral("offscreen:configfile=") + percorso;
    return true;
}

// Runs the menu program again as a sender to the shop's socket. No value means the wait for its
// end failed, as after two minutes; an empty string means it ended without printing text.
std::optional<QString> NegozioDemo::Invia(const QString &programmaMenu, const QString &comando) const
{
    QProcess invio;
    invio.start(programmaMenu, {QStringLiteral("--socket"), Socket(), QStringLiteral("--invia"), comando});
    if (!invio.waitForFinished(120000)) {
        invio.kill();
        invio.waitForFinished();
        return std::nullopt;
    }
    return QString::fromUtf8(invio.readAllStandardOutput()).trimmed();
}

bool NegozioDemo::AttendiFine(QProcess &menu, int millisecondi)
{
    qint64 dopoFallimento = -1;
    return AttendiFine(menu, millisecondi, dopoFallimento);
}

// dopoFallimento becomes the milliseconds from the first failure line seen to the end of the wait,
// or -1 with no failure. The outcome file is read every 20 ms: a failure seen at 40 ms and an end
// at 340 ms give 300.
bool NegozioDemo::AttendiFine(QProcess &menu, int millisecondi, qint64 &dopoFallimento)
{
    QElapsedTimer fallito;
    const auto guarda = [this, &fallito] {
        if (fallito.isValid())
            return;
        for (const QString &riga : Esito())
            if (riga.startsWith(QLatin1String("fallito: "))) {
                fallito.start();
                return;
            }
    };
    if (menu.state() != QProcess::NotRunning) {
        QEventLoop attesa;
        QObject::connect(&menu, &QProcess::finished, &attesa, &QEventLoop::quit);
        QTimer::singleShot(millisecondi, &attesa, &QEventLoop::quit);
        QTimer occhio;
        QObject::connect(&occhio, &QTimer::timeout, &attesa, guarda);
        occhio.start(20);
        attesa.exec();
    }
    // Read before the last look at the file: a failure line found by that look has just started
    // the clock, and counts as 0.
    dopoFallimento = fallito.isValid() ? fallito.elapsed() : -1;
    guarda();
    if (dopoFallimento < 0 && fallito.isValid())
        dopoFallimento = 0;
    // Taken before the kill, which would make a menu that ran out of time look finished.
    const bool finito = menu.state() == QProcess::NotRunning;
    if (mGruppo > 0)
        ::kill(-static_cast<pid_t>(mGruppo), SIGKILL);
    // Forgotten once killed, as the system may give the id to another group.
    mGruppo = 0;
    if (!finito)
        menu.waitForFinished(30000);
    return finito;
}

bool NegozioDemo::Uccidi(QProcess &menu)
{
    if (mGruppo > 0)
        ::kill(-static_cast<pid_t>(mGruppo), SIGKILL);
    mGruppo = 0;
    return menu.state() == QProcess::NotRunning || menu.waitForFinished(30000);
}

QStringList NegozioDemo::Esito() const
{
    QFile f(Percorso(QStringLiteral("copione.txt.esito")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

bool NegozioDemo::Rispondi(QProcess &menu, const QString &segnale, const std::function<bool()> &azione) const
{
    QElapsedTimer t;
    t.start();
    // contains compares whole lines, so a signal named a1 is not taken for a12. The short event
    // loop lets the menu's state be updated between looks.
    while (!Esito().contains(QStringLiteral("segnale=") + segnale)) {
        if (t.elapsed() > 240000 || menu.state() == QProcess::NotRunning)
            return false;
        QEventLoop attesa;
        QTimer::singleShot(50, &attesa, &QEventLoop::quit);
        attesa.exec();
    }
    const bool ok = azione();
    QFile f(Percorso(QStringLiteral("copione.txt.") + segnale));
    // open stands first, so the file is created even when azione failed; the result still tells of
    // the failure.
    return f.open(QIODevice::WriteOnly) && ok;
}

bool NegozioDemo::AttendiDati(QProcess &menu, const std::function<bool()> &fatto) const
{
    QFileSystemWatcher guardia({Cartella()});
    QSignalSpy cambiato(&guardia, &QFileSystemWatcher::directoryChanged);
    QSignalSpy fileCambiato(&guardia, &QFileSystemWatcher::fileChanged);
    for (QDeadlineTimer limite(240000); !limite.hasExpired() && menu.state() == QProcess::Running;) {
        // The files may appear after the wait began, and a watcher drops a file that is removed,
        // so absent paths are added each round. This comes before fatto, so that a change made
        // after its look can still be noticed.
        for (const char *f : {"ditta.db", "ditta.db-wal"}) {
            const QString p = Percorso(QString::fromLatin1(f));
            if (QFile::exists(p) && !guardia.files().contains(p))
                guardia.addPath(p);
        }
        if (fatto())
            return true;
        // Without any notice fatto is asked again after about 201 ms, so a change that goes
        // unreported just delays the answer.
        if (!fileCambiato.wait(200))
            cambiato.wait(1);
    }
    return false;
}
