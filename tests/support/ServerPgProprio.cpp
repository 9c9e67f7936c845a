/*
 * Builds a throwaway PostgreSQL server: the constructor picks the newest programs, makes a folder,
 * runs initdb, writes the settings and starts the server, stopping at the first step that fails
 * with the reason in mErrore. The tools all run through Esegui, which sets mErrore on failure and
 * clears it on success; starting, stopping and restarting go through PgCtl, whose result decides
 * mAvviato. The destructor stops the server before the members are destroyed, so its data folder
 * is still there while it shuts down.
 */
#include "support/ServerPgProprio.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QVersionNumber>

#include <unistd.h>

namespace {

// The newest server installed.
QString CartellaProgrammi()
{
    QString migliore;
    QVersionNumber versione;
    const QDir base(QStringLiteral("/usr/lib/postgresql"));
    for (const QString &v : base.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QVersionNumber n = QVersionNumber::fromString(v);
        // Versions compare as numbers: 16 is above 9.6, while as text "9.6" would win. A folder
        // without pg_ctl, as a client-only install leaves, is passed over.
        if (QFile::exists(base.filePath(v + QStringLiteral("/bin/pg_ctl"))) && n > versione) {
            versione = n;
            migliore = base.filePath(v + QStringLiteral("/bin"));
        }
    }
    return migliore;
}

bool Root() { return ::geteuid() == 0; }

bool Scrivi(const QString &percorso, const QString &testo, QIODevice::OpenMode modo)
{
    QFile f(percorso);
    // Compared in bytes of UTF-8, not characters, so a short write counts as a failure.
    return f.open(QIODevice::WriteOnly | modo) && f.write(testo.toUtf8()) == testo.toUtf8().size();
}

} // namespace

ServerPgProprio::ServerPgProprio(const QString &extra, const QString &hba, bool tcp, const QStringList &dentro)
    : mDentro(dentro)
{
    mBin = CartellaProgrammi();
    if (mBin.isEmpty()) {
        mErrore = QStringLiteral("no PostgreSQL server installed");
        return;
    }
    // Under /tmp itself: the postgres user must reach the socket, and the run's own temporary
    // folder is closed to other users.
    mCartella = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/vendulini-pgproprio-XXXXXX"));
    if (!mCartella->isValid()) {
        mErrore = QStringLiteral("no temporary folder");
        return;
    }
    // initdb will run as postgres and has to create the data folder in here, so the owner changes
    // first. Esegui has already set mErrore when this fails.
    if (Root() && !Esegui(QStringLiteral("chown"), {QStringLiteral("postgres"), mCartella->path()}))
        return;
    // QTemporaryDir gives access to its owner alone. Others may now enter and read, which they
    // need to reach the socket, but not write.
    QFile::setPermissions(mCartella->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                  | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                                  | QFileDevice::ReadOther | QFileDevice::ExeOther);
    const QString dati = mCartella->filePath(QStringLiteral("dati"));
    if (!Esegui(mBin + QStringLiteral("/initdb"),
                {QStringLiteral("-D"), dati, QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("--auth=trust"),
                 QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8")}))
        return;
    // Appended after initdb's own settings, because PostgreSQL takes the last value of a repeated
    // setting: extra can override the lines before it, and the TCP lines added below override
    // both. With the syncing off the server is quicker, at the cost of data after a machine crash,
    // which does not matter here.
    QString conf = QStringLiteral("\nlisten_addresses = ''\nunix_socket_directories = '%1'\nfsync = off\n"
                                  "synchronous_commit = off\nfull_page_writes = off\nmax_connections = 40\n%2\n")
                       .arg(mCartella->path(), extra);
    if (tcp) {
        // A port free now on this machine's own address (the system's choice).
        QTcpServer libera;
        if (!libera.listen(QHostAddress::LocalHost, 0)) {
            mErrore = QStringLiteral("no free TCP port");
            return;
        }
        // The listener is closed so that the server can bind the port. The number also names the
        // socket file; without TCP it stays 5432, and several such servers can still run together
        // because each has its socket in its own folder.
        mPorta = libera.serverPort();
        libera.close();
        conf += QStringLiteral("listen_addresses = '127.0.0.1'\nport = %1\n").arg(mPorta);
    }
    // A given hba replaces the access rules initdb wrote; an empty one keeps them, with trust for
    // everyone who connects.
    if (!Scrivi(dati + QStringLiteral("/postgresql.conf"), conf, QIODevice::Append)
        || (!hba.isEmpty() && !Scrivi(dati + QStringLiteral("/pg_hba.conf"), hba, QIODevice::Truncate))) {
        mErrore = QStringLiteral("settings not written");
        return;
    }
    Avvia();
}

ServerPgProprio::~ServerPgProprio()
{
    // The pid file is asked rather than mAvviato, because a start that timed out may have left a
    // server running. An immediate stop skips the final checkpoint: the data is about to be
    // deleted.
    if (mCartella && mCartella->isValid() && QFile::exists(mCartella->filePath(QStringLiteral("dati/postmaster.pid"))))
        PgCtl({QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("stop")});
}

QString ServerPgProprio::Host() const { return mCartella ? mCartella->path() : QString(); }

QString ServerPgProprio::Connetti() const
{
    return QStringLiteral("host=%1;port=%2;user=postgres").arg(Host()).arg(mPorta);
}

bool ServerPgProprio::Avvia()
{
    mAvviato = PgCtl({QStringLiteral("-l"), mCartella->filePath(QStringLiteral("log")), QStringLiteral("start")});
    return mAvviato;
}

bool ServerPgProprio::Ferma()
{
    const bool ok = PgCtl({QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("stop")});
    // After a failed stop the server still counts as running.
    mAvviato = !ok;
    return ok;
}

bool ServerPgProprio::Riavvia()
{
    // The log file is named again because restart launches a new server process, whose output
    // would otherwise go to the tool's own.
    mAvviato = PgCtl({QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-l"),
                      mCartella->filePath(QStringLiteral("log")), QStringLiteral("restart")});
    return mAvviato;
}

bool ServerPgProprio::Psql(const QString &database, const QString &sql)
{
    // -X leaves out the user's psqlrc, which could change the result. -h takes the socket folder
    // as its host, so this goes through the socket even when TCP is on.
    const QStringList argomenti{QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                QStringLiteral("-h"), Host(), QStringLiteral("-p"), QString::number(mPorta),
                                QStringLiteral("-U"), QStringLiteral("postgres"),
                                QStringLiteral("-d"), database, QStringLiteral("-c"), sql};
    return Esegui(QStringLiteral("psql"), argomenti);
}

bool ServerPgProprio::PgCtl(const QStringList &argomenti)
{
    // -w: each step waits for the server, bounded by -t.
    return Esegui(mBin + QStringLiteral("/pg_ctl"), QStringList{QStringLiteral("-D"), mCartella->filePath(QStringLiteral("dati")),
                                                                QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60")}
                                                        + argomenti);
}

bool ServerPgProprio::Esegui(const QString &programma, const QStringList &argomenti)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The server's tools refuse root: run as the postgres user then.
    const bool comePostgres = Root() && programma != QLatin1String("chown");
    QStringList comando = mDentro;
    if (comePostgres)
        comando << QStringLiteral("runuser") << QStringLiteral("-u") << QStringLiteral("postgres") << QStringLiteral("--");
    // The order is dentro, then the change of user, then the program: as root, with dentro holding
    // "x", the command is x runuser -u postgres -- initdb and its arguments. The list has at least
    // the program in it, so first() is valid.
    comando << programma << argomenti;
    p.start(comando.first(), comando.mid(1));
    // Longer than the 60 seconds given to pg_ctl, which can therefore report its own timeout
    // before it is killed here.
    if (!p.waitForFinished(90000)) {
        p.kill();
        p.waitForFinished();
        mErrore = programma + QStringLiteral(" did not end");
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        mErrore = QString::fromUtf8(p.readAll());
        return false;
    }
    mErrore.clear();
    return true;
}
