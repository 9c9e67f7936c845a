/*
 * Sets up unixODBC for the test process and writes the data sources that tests connect through.
 * The first object built finds the two driver libraries, writes the driver list and an empty
 * odbc.ini, and only then points the environment at them; later objects share that result, whether
 * it worked or failed. Server and SQLite sources are then appended to the shared odbc.ini as
 * numbered sections, while file DSNs go to the object's own folder.
 */
#include "support/OdbcProva.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// A driver's library where the distribution puts it (/usr/lib/<architecture>/odbc on Debian).
QString Libreria(const QString &nome)
{
    // Under each base, odbc/ itself is tried first and then odbc/ one level down, so
    // x86_64-linux-gnu/odbc is found without naming the architecture; an empty string means no
    // base had the library.
    for (const QString &base : {QStringLiteral("/usr/lib"), QStringLiteral("/usr/lib64"), QStringLiteral("/usr/local/lib")}) {
        const QDir dir(base);
        const QFileInfo qui(dir.filePath(QStringLiteral("odbc/") + nome));
        if (qui.exists())
            return qui.absoluteFilePath();
        for (const QString &sotto : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QFileInfo f(dir.filePath(sotto + QStringLiteral("/odbc/") + nome));
            if (f.exists())
                return f.absoluteFilePath();
        }
    }
    return QString();
}

bool Aggiungi(const QString &percorso, const QString &testo)
{
    // Append creates the file when missing, so an empty text leaves an empty file and still counts
    // as success (0 bytes of 0).
    QFile f(percorso);
    const QByteArray b = testo.toUtf8();
    return f.open(QIODevice::WriteOnly | QIODevice::Append) && f.write(b) == b.size();
}

// The process's folder of the driver manager's files; empty, with the reason, when not ready.
const QString &CartellaProcesso(QString *errore)
{
    static QString motivo;
    // Runs once per process, so a failure is kept too: later calls return the same empty folder
    // and reason.
    static const QString cartella = [] {
        const QString pg = Libreria(QStringLiteral("psqlodbcw.so"));
        const QString sqlite = Libreria(QStringLiteral("libsqlite3odbc.so"));
        if (pg.isEmpty() || sqlite.isEmpty()) {
            motivo = QStringLiteral("ODBC drivers not installed (odbc-postgresql, libsqliteodbc)");
            return QString();
        }
        static QTemporaryDir dir; // to the program's end: programs it started read it meanwhile
        if (!dir.isValid()
            || !Aggiungi(dir.filePath(QStringLiteral("odbcinst.ini")),
                         QStringLiteral("[PostgreSQL Unicode]\nDriver=%1\n\n[SQLite3]\nDriver=%2\n\n").arg(pg, sqlite))
            || !Aggiungi(dir.filePath(QStringLiteral("odbc.ini")), QString())) {
            motivo = QStringLiteral("ODBC files not written");
            return QString();
        }
        qputenv("ODBCSYSINI", QFile::encodeName(dir.path()));
        qputenv("ODBCINI", QFile::encodeName(dir.filePath(QStringLiteral("odbc.ini"))));
        return dir.path();
    }();
    *errore = motivo;
    return cartella;
}

} // namespace

OdbcProva::OdbcProva(const QString &cartella) : mCartella(cartella)
{
    CartellaProcesso(&mErrore);
    QDir().mkpath(cartella);
}

QString OdbcProva::Dsn(const QString &chiavi)
{
    static int progressivo = 0;
    const QString cartella = CartellaProcesso(&mErrore);
    if (cartella.isEmpty())
        return QString();
    // The counter is shared by all objects because their sections land in one file: the first
    // source is [vendulini_prova_1], the next [vendulini_prova_2].
    const QString nome = QStringLiteral("vendulini_prova_%1").arg(++progressivo);
    if (!Aggiungi(QDir(cartella).filePath(QStringLiteral("odbc.ini")), QStringLiteral("[%1]\n%2\n").arg(nome, chiavi)))
        return QString();
    return nome;
}

QString OdbcProva::DsnPostgres(const TestSupport::PgServer &server, const QString &database, const QString &altre)
{
    // psqlODBC reaches the server through libpq: a socket folder as the server's name.
    return Dsn(QStringLiteral("Driver=PostgreSQL Unicode\nServername=%1\nPort=%2\nDatabase=%3\nUsername=%4\n%5")
                   .arg(server.host)
                   .arg(server.port)
                   .arg(database, server.user, altre.isEmpty() || altre.endsWith(u'\n') ? altre : altre + u'\n'));
}

QString OdbcProva::DsnSqlite(const QString &fileDb)
{
    return Dsn(QStringLiteral("Driver=SQLite3\nDatabase=%1\n").arg(QFileInfo(fileDb).absoluteFilePath()));
}

QString OdbcProva::FileDsnSqlite(const QString &nomeFile, const QString &fileDb)
{
    const QString percorso = QDir(mCartella).filePath(nomeFile);
    // Aggiungi appends, so an earlier file of this name would otherwise keep its [ODBC] section
    // ahead of the new one.
    QFile::remove(percorso);
    if (!Aggiungi(percorso, QStringLiteral("[ODBC]\nDRIVER=SQLite3\nDatabase=%1\n").arg(QFileInfo(fileDb).absoluteFilePath())))
        return QString();
    return percorso;
}
