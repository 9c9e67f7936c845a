#include "platform/dati/BloccoUtente.h"

#include "platform/consegna/ErroriFile.h"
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

QByteArray Contenuto(const QByteArray &percorso)
{
    QFile f(QString::fromLocal8Bit(percorso));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString Digest(const QByteArray &testo)
{
    return QString::fromLatin1(QCryptographicHash::hash(testo, QCryptographicHash::Sha256).left(3).toHex());
}

// This machine as far as a process number means one process: the kernel's boot and the process
// number space the program runs in (a container has its own). Empty when it cannot be read.
QString Macchina()
{
    const QByteArray avvio = Contenuto("/proc/sys/kernel/random/boot_id").trimmed();
    char spazio[64] = {};
    const ssize_t n = ::readlink("/proc/self/ns/pid", spazio, sizeof(spazio) - 1);
    if (avvio.isEmpty() || n <= 0)
        return QString();
    return Digest(QByteArrayLiteral("vendulini-macchina\n") + avvio + '\n' + QByteArray(spazio, n));
}

// A process of this machine told from any other that takes its number later: its number and the
// moment it started (in the kernel's ticks since the boot). Empty when no such process runs (one
// killed and not yet reaped by its parent runs no more).
QString Processo(const QString &macchina, qint64 pid)
{
    const QByteArray stato = Contenuto("/proc/" + QByteArray::number(pid) + "/stat");
    const qsizetype chiusa = stato.lastIndexOf(')');
    if (macchina.isEmpty() || chiusa < 0)
        return QString();
    // After the name: the state is the third field, the start the twenty-second.
    const QList<QByteArray> campi = stato.mid(chiusa + 2).split(' ');
    if (campi.size() < 20 || campi.at(0) == "Z" || campi.at(0) == "X" || campi.at(0) == "x")
        return QString();
    return Digest(QByteArrayLiteral("vendulini-processo\n") + macchina.toLatin1() + '\n' + QByteArray::number(pid) + '\n'
                  + campi.at(19));
}

// A session's label holds 63 bytes: what is longer is cut there.
constexpr qsizetype kEtichettaMassima = 63;

// What a holder leaves for the others: "Vendulini", the time it took the user, its terminal
// (the time first: a session's application name is cut at 63 bytes) and, when it fits, this
// process ("[number machine process]"), by which a program refused on the same terminal tells
// whether the holder still runs.
QString Etichetta(const QString &terminale)
{
    if (terminale.trimmed().isEmpty())
        return QString();
    const QString base = QStringLiteral("Vendulini ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                         + u' ' + terminale.trimmed();
    const QString macchina = Macchina();
    const qint64 pid = ::getpid();
    const QString processo = Processo(macchina, pid);
    if (processo.isEmpty())
        return base;
    const QString completa = base + QStringLiteral(" [%1 %2 %3]").arg(pid).arg(macchina, processo);
    return completa.toUtf8().size() <= kEtichettaMassima ? completa : base;
}

// A holder's label read: its terminal, day and time, and the process when it names one.
struct Titolare {
    bool valido = false;
    QString terminale;
    QDate giorno;
    QString ora;
    qint64 pid = 0;
    QString macchina;
    QString processo;
};

Titolare Leggi(const QString &etichetta)
{
    static const QRegularExpression forma(QStringLiteral(
        R"(^Vendulini (\d{4}-\d{2}-\d{2}) (\d{2}:\d{2}) (.+?)(?: \[(\d+) ([0-9a-f]{6}) ([0-9a-f]{6})\])?$)"));
    const auto m = forma.match(etichetta.trimmed());
    Titolare t;
    if (!m.hasMatch())
        return t;
    t.valido = true;
    t.giorno = QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
    t.ora = m.captured(2);
    t.terminale = m.captured(3).trimmed();
    t.pid = m.captured(4).toLongLong();
    t.macchina = m.captured(5);
    t.processo = m.captured(6);
    return t;
}

// ", sul terminale CASSA1 dalle 09:15 del 17/12/2026" from a holder's label; empty when there is
// none or it is not one.
QString DaChi(const QString &etichetta)
{
    const Titolare t = Leggi(etichetta);
    if (!t.valido)
        return QString();
    return QStringLiteral(", sul terminale %1 dalle %2 del %3")
        .arg(t.terminale, t.ora, t.giorno.toString(QStringLiteral("dd/MM/yyyy")));
}

// True when the holder is a program of this terminal, on this machine, that no longer runs: the
// server keeps its session (and the user) until it finds the program gone, about a minute after
// it went silent. Never true for a program that runs, nor for one the label does not name.
bool SessioneRimasta(const QString &etichetta, const QString &terminale)
{
    const Titolare t = Leggi(etichetta);
    if (!t.valido || t.pid <= 0 || t.terminale.compare(terminale.trimmed(), Qt::CaseInsensitive) != 0)
        return false;
    const QString macchina = Macchina();
    return !macchina.isEmpty() && t.macchina == macchina && Processo(macchina, t.pid) != t.processo;
}

QString GiaAperto(const QString &utente, const QString &titolare = QString())
{
    return QStringLiteral("Vendulini è già aperto con l'utente %1 su questa ditta%2\n"
                          "Chiudere l'altro programma, oppure usare un altro utente per ogni cassa.")
        .arg(utente.trimmed(), DaChi(titolare));
}

QString InChiusura(const QString &utente, const QString &titolare)
{
    return QStringLiteral("Il server sta ancora chiudendo la sessione precedente di questa cassa, con l'utente %1 "
                          "su questa ditta%2: il programma che la usava non è più aperto\n"
                          "Riaprire Vendulini tra un minuto.")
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
            // Anything else than a plain file under the name is no file of ours.
            int err = errno;
            if (fd >= 0 && st.st_mode != 0 && !S_ISREG(st.st_mode))
                err = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
            if (fd >= 0)
                ::close(fd);
            const ErroriFile::Luogo luogo{QStringLiteral("La cartella dei dati"), QStringLiteral("Il file dell'utente"),
                                          QString(), QStringLiteral("riaprire il programma"), QString()};
            qWarning("%s: %s", nome.constData(), std::strerror(err ? err : EIO));
            motivo = QStringLiteral("Impossibile controllare che l'utente %1 non sia già al lavoro: il file %2 non si "
                                    "può usare: %3\n%4")
                         .arg(utente.trimmed(), percorso, ErroriFile::Motivo(err ? err : EIO),
                              ErroriFile::Consiglio(err ? err : EIO, luogo));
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
        // A till started again at once after it was killed (or its machine cut off) finds its
        // own earlier session, which the server has not yet found gone.
        const QString titolare = db.TitolareBlocco(chiave, chiaveServer);
        motivo = SessioneRimasta(titolare, terminale) ? InChiusura(utente, titolare) : GiaAperto(utente, titolare);
        return nullptr;
    }
    return b;
}
