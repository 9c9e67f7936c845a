#include "platform/dati/BloccoUtente.h"

#include "platform/dati/GestDb.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Users compare without regard to case, as their codes do.
QByteArray Impronta(const QString &utente)
{
    return QCryptographicHash::hash(QByteArrayLiteral("vendulini-utente\n") + utente.trimmed().toLower().toUtf8(),
                                    QCryptographicHash::Sha256);
}

// What a holder leaves for the others: "Vendulini", the time it took the user and its terminal
// (the time first: a session's application name is cut at 63 bytes).
QString Etichetta(const QString &terminale)
{
    if (terminale.trimmed().isEmpty())
        return QString();
    return QStringLiteral("Vendulini ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
           + u' ' + terminale.trimmed();
}

// ", sul terminale CASSA1 dalle 09:15 del 17/12/2026" from a holder's label; empty when there is
// none or it is not one.
QString DaChi(const QString &etichetta)
{
    static const QRegularExpression forma(QStringLiteral(R"(^Vendulini (\d{4}-\d{2}-\d{2}) (\d{2}:\d{2}) (.+)$)"));
    const auto m = forma.match(etichetta.trimmed());
    if (!m.hasMatch())
        return QString();
    const QDate giorno = QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
    return QStringLiteral(", sul terminale %1 dalle %2 del %3")
        .arg(m.captured(3).trimmed(), m.captured(2), giorno.toString(QStringLiteral("dd/MM/yyyy")));
}

QString GiaAperto(const QString &utente, const QString &titolare = QString())
{
    return QStringLiteral("Vendulini è già aperto con l'utente %1 su questa ditta%2\n"
                          "Chiudere l'altro programma, oppure usare un altro utente per ogni cassa.")
        .arg(utente.trimmed(), DaChi(titolare));
}

} // namespace

BloccoUtente::~BloccoUtente()
{
    if (mFd >= 0)
        ::close(mFd); // the flock goes with the descriptor
}

QString BloccoUtente::FileBlocco(const QString &fileDitta, const QString &utente)
{
    const QString vero = QFileInfo(fileDitta).canonicalFilePath();
    const QFileInfo f(vero.isEmpty() ? fileDitta : vero);
    // The user's name is data: only its digest names the file, which stays in the folder.
    return f.absoluteDir().filePath(f.fileName() + QStringLiteral(".utente-") +
                                    QString::fromLatin1(Impronta(utente).left(8).toHex()) + QStringLiteral(".lock"));
}

std::unique_ptr<BloccoUtente> BloccoUtente::Prendi(GestDb &db, const QString &chiave, const QString &utente,
                                                   QString &motivo, const QString &terminale)
{
    const QString etichetta = Etichetta(terminale);
    std::unique_ptr<BloccoUtente> b(new BloccoUtente);
    if (db.Motore(chiave) == TipoDb::SQLite) {
        const QString file = db.FileSqlite(chiave);
        if (file.isEmpty()) {
            motivo = QStringLiteral("Impossibile controllare che l'utente %1 non sia già al lavoro: il database "
                                    "non indica il suo file.")
                         .arg(utente.trimmed());
            return nullptr;
        }
        const QString percorso = FileBlocco(file, utente);
        const QByteArray nome = QFile::encodeName(percorso);
        // Never through a link; a name held by something else than a file is not taken.
        const int fd = ::open(nome.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            const int err = errno;
            if (fd >= 0)
                ::close(fd);
            motivo = QStringLiteral("Impossibile controllare che l'utente %1 non sia già al lavoro: %2\n"
                                    "Controllare la cartella dei dati.")
                         .arg(utente.trimmed(), percorso + QStringLiteral(" (") +
                                                     QString::fromLocal8Bit(::strerror(err ? err : EINVAL)) +
                                                     QStringLiteral(")"));
            return nullptr;
        }
        int r;
        do
            r = ::flock(fd, LOCK_EX | LOCK_NB);
        while (r != 0 && errno == EINTR);
        if (r != 0) {
            // What the holder left in the file.
            char letti[256];
            ssize_t n;
            do
                n = ::pread(fd, letti, sizeof(letti), 0);
            while (n < 0 && errno == EINTR);
            ::close(fd);
            motivo = GiaAperto(utente, n > 0 ? QString::fromUtf8(letti, n) : QString());
            return nullptr;
        }
        // The holder's terminal and time, for a program refused; the lock does not depend on it.
        const QByteArray testo = etichetta.toUtf8();
        if (::ftruncate(fd, 0) == 0 && !testo.isEmpty()) {
            [[maybe_unused]] const ssize_t scritti = ::pwrite(fd, testo.constData(), size_t(testo.size()), 0);
        }
        b->mFd = fd;
        return b;
    }
    // A PostgreSQL server, reached directly or through ODBC: a lock of the session. An ODBC
    // source on another engine has no such lock to take.
    if (db.Motore(chiave) != TipoDb::PostgreSQL)
        return b;
    const qint64 chiaveServer = qFromBigEndian<qint64>(Impronta(utente).constData());
    const QString nome = utente.trimmed();
    const auto perso = [nome](const QString &titolare) {
        return QStringLiteral("La connessione al database è stata aperta di nuovo, ma intanto Vendulini è "
                              "stato aperto con l'utente %1 su questa ditta da un altro programma%2.\n"
                              "Questo programma si chiude: le righe dello vendulino restano come sono state "
                              "salvate.")
            .arg(nome, DaChi(titolare));
    };
    if (!db.TieniBloccoSessione(chiave, chiaveServer, perso, etichetta)) {
        motivo = GiaAperto(utente, db.TitolareBlocco(chiave, chiaveServer));
        return nullptr;
    }
    return b;
}
