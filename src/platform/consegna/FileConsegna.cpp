#include "platform/consegna/FileConsegna.h"

#include "platform/consegna/ErroriFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileConsegna {

namespace {

// Tries at further temporary names before giving up: enough for every till of a shop writing
// the same file at once, few enough to end soon in a folder full of leftovers.
constexpr int TemporaneiMassimi = 999;

void Imposta(QString *errore, const QString &testo)
{
    if (errore)
        *errore = testo;
}

// The whole of a file's bytes written on an open descriptor, retrying short writes.
bool ScriviTutto(int fd, const char *dati, qsizetype quanti)
{
    while (quanti > 0) {
        const ssize_t n = ::write(fd, dati, static_cast<size_t>(quanti));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        dati += n;
        quanti -= n;
    }
    return true;
}

int Apri(const QByteArray &nome, int modi, mode_t permessi)
{
    int fd;
    do
        fd = ::open(nome.constData(), modi, permessi);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Writes and flushes the bytes on a new file and closes it; on a failure the file is removed.
bool Completa(int fd, const QByteArray &nome, const QByteArray &contenuto, QString *errore)
{
    bool ok = ScriviTutto(fd, contenuto.constData(), contenuto.size()) && ::fsync(fd) == 0;
    int numero = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        numero = errno;
    }
    if (ok)
        return true;
    Imposta(errore, ErroriFile::Motivo(numero));
    ::unlink(nome.constData());
    errno = numero;
    return false;
}

// Gives da the name a unless anything holds a: the kernel's no-replace rename, else a hard link
// (which fails on a held name just the same, a link included) followed by removing da.
int RinominaSenzaSostituire(const QByteArray &da, const QByteArray &a)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, da.constData(), AT_FDCWD, a.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
#endif
    if (::link(da.constData(), a.constData()) != 0)
        return errno;
    ::unlink(da.constData());
    return 0;
}

// Trades the names of the two entries in one step: 0, or the reason.
int Scambia(const QByteArray &a, const QByteArray &b)
{
#ifdef RENAME_EXCHANGE
    return ::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) == 0 ? 0 : errno;
#else
    return ENOSYS;
#endif
}

} // namespace

Presenza Guarda(const QString &percorso, int *numero)
{
    int n = 0;
    Presenza p = Presenza::Occupato;
    if (percorso.isEmpty()) {
        n = ENOENT;
        p = Presenza::Ignoto;
    } else {
        struct stat st {};
        if (::lstat(QFile::encodeName(percorso).constData(), &st) != 0) {
            n = errno;
            p = n == ENOENT ? Presenza::Libero : Presenza::Ignoto;
        }
    }
    if (numero)
        *numero = n;
    return p;
}

bool Libero(const QString &percorso) { return Guarda(percorso) == Presenza::Libero; }

namespace {

// The first folder on the path to cartella, from the top down, that is something else.
QString PrimoNonCartella(const QString &cartella)
{
    const QString pulito = QDir::cleanPath(QFileInfo(cartella).absoluteFilePath());
    QString percorso;
    const QStringList parti = pulito.split(u'/');
    for (qsizetype i = 0; i < parti.size(); ++i) {
        percorso += (i == 0 ? QString() : QStringLiteral("/")) + parti.at(i);
        if (percorso.isEmpty())
            continue;
        struct stat st {};
        if (::stat(QFile::encodeName(percorso).constData(), &st) == 0 && !S_ISDIR(st.st_mode))
            return percorso;
    }
    return QString();
}

} // namespace

QString CartellaNonUsabile(const QString &cartella, int *numero)
{
    const auto esito = [numero](int n, const QString &motivo) {
        if (numero)
            *numero = n;
        return motivo;
    };
    if (cartella.isEmpty())
        return esito(ENOENT, QStringLiteral("il nome è vuoto"));
    const QByteArray nome = QFile::encodeName(cartella);
    struct stat st {};
    if (::stat(nome.constData(), &st) != 0) {
        const int n = errno;
        struct stat collegamento {};
        if (n == ENOENT && ::lstat(nome.constData(), &collegamento) == 0 && S_ISLNK(collegamento.st_mode))
            return esito(n, QStringLiteral("è un collegamento a %1, che non esiste").arg(QFileInfo(cartella).symLinkTarget()));
        if (n == ENOENT)
            return esito(n, QStringLiteral("non esiste"));
        if (n == ENOTDIR) {
            const QString file = PrimoNonCartella(cartella);
            return esito(n, file.isEmpty() ? ErroriFile::Motivo(n)
                                           : QStringLiteral("nel suo percorso %1 è un file, non una cartella").arg(file));
        }
        if (n == ELOOP)
            return esito(n, QStringLiteral("il percorso ha collegamenti che rimandano l'uno all'altro"));
        return esito(n, ErroriFile::Motivo(n));
    }
    if (!S_ISDIR(st.st_mode))
        return esito(ENOTDIR, S_ISREG(st.st_mode) ? QStringLiteral("è un file, non una cartella")
                                                  : QStringLiteral("non è una cartella"));
    return esito(0, QString());
}

bool FileNormale(const QString &percorso)
{
    struct stat st {};
    return !percorso.isEmpty() && ::lstat(QFile::encodeName(percorso).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

QString PrimoLibero(const QString &percorso)
{
    if (Libero(percorso))
        return percorso;
    const QFileInfo fi(percorso);
    const QString suffisso = fi.suffix();
    const QString base = suffisso.isEmpty() ? percorso : percorso.left(percorso.size() - suffisso.size() - 1);
    const QString estensione = suffisso.isEmpty() ? QString() : QStringLiteral(".") + suffisso;
    QString prova = percorso;
    for (int n = 2; n <= 9999; ++n) {
        prova = base + QStringLiteral("_") + QString::number(n) + estensione;
        if (Libero(prova))
            return prova;
    }
    return prova;
}

int CreaNuovo(const QString &percorso, QString *errore, mode_t modo)
{
    const int fd = Apri(QFile::encodeName(percorso), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, modo);
    if (fd < 0) {
        const int numero = errno;
        Imposta(errore, ErroriFile::Motivo(numero));
        errno = numero;
    }
    return fd;
}

namespace {

bool SuQFile(QFile &file, int fd, QIODevice::OpenMode modo, const QByteArray &nome, bool togli, QString *errore)
{
    if (file.open(fd, modo, QFileDevice::AutoCloseHandle))
        return true;
    Imposta(errore, ErroriFile::Motivo(errno ? errno : EIO));
    ::close(fd);
    if (togli)
        ::unlink(nome.constData());
    return false;
}

} // namespace

bool ApriNuovo(QFile &file, const QString &percorso, QString *errore)
{
    const int fd = CreaNuovo(percorso, errore);
    return fd >= 0 && SuQFile(file, fd, QIODevice::WriteOnly, QFile::encodeName(percorso), true, errore);
}

QString NomeTemporaneo(const QString &nome) { return nome + QStringLiteral(".tmp"); }

namespace {

// A new temporary file beside nome, under the first free of its temporary names: the
// descriptor and in *fatto the name, or -1.
int NuovoTemporaneo(const QString &nome, QString *fatto, QString *errore)
{
    const QString primo = NomeTemporaneo(nome);
    for (int n = 1; n <= TemporaneiMassimi; ++n) {
        const QString prova = n == 1 ? primo : primo + QString::number(n);
        const int fd = CreaNuovo(prova, errore);
        if (fd >= 0) {
            *fatto = prova;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    Imposta(errore, QStringLiteral("nessun nome temporaneo libero accanto a ") + nome);
    errno = EEXIST;
    return -1;
}

} // namespace

QString CreaTemporaneo(const QString &nome, QFile &file, QString *errore)
{
    QString fatto;
    const int fd = NuovoTemporaneo(nome, &fatto, errore);
    return fd >= 0 && SuQFile(file, fd, QIODevice::WriteOnly, QFile::encodeName(fatto), true, errore) ? fatto
                                                                                                      : QString();
}

QString ScriviTemporaneo(const QString &nome, const QByteArray &contenuto, QString *errore)
{
    QString fatto;
    const int fd = NuovoTemporaneo(nome, &fatto, errore);
    return fd >= 0 && Completa(fd, QFile::encodeName(fatto), contenuto, errore) ? fatto : QString();
}

bool ScriviIntero(const QString &percorso, const QByteArray &contenuto, QString *errore)
{
    const int fd = CreaNuovo(percorso, errore);
    return fd >= 0 && Completa(fd, QFile::encodeName(percorso), contenuto, errore);
}

bool CopiaInNuovo(const QString &da, const QString &a, QString *errore)
{
    const int sorgente = Apri(QFile::encodeName(da), O_RDONLY | O_CLOEXEC, 0);
    if (sorgente < 0) {
        Imposta(errore, ErroriFile::Motivo(errno));
        return false;
    }
    struct stat st {};
    const mode_t permessi = ::fstat(sorgente, &st) == 0 ? (st.st_mode & 0777) : 0644;
    const QByteArray nome = QFile::encodeName(a);
    const int fd = CreaNuovo(a, errore, permessi);
    if (fd < 0) {
        ::close(sorgente);
        return false;
    }
    char blocco[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(sorgente, blocco, sizeof blocco);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!ScriviTutto(fd, blocco, n)) {
            ok = false;
            break;
        }
    }
    const int numero = errno;
    ::close(sorgente);
    if (!ok) {
        Imposta(errore, ErroriFile::Motivo(numero));
        ::close(fd);
        ::unlink(nome.constData());
        return false;
    }
    return Completa(fd, nome, QByteArray(), errore);
}

int ApriInAggiunta(const QString &percorso, QString *errore, mode_t modo)
{
    // Without waiting: a pipe under the name must not hold the till until someone reads it.
    const int fd = Apri(QFile::encodeName(percorso),
                        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, modo);
    if (fd < 0) {
        const int numero = errno;
        // ENXIO: a pipe nobody reads, or a device that is not there.
        Imposta(errore, ErroriFile::Motivo(numero));
        errno = numero;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // Anything else than a plain file under the name (a device, a pipe) is no file.
        const int numero = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
        ::close(fd);
        Imposta(errore, ErroriFile::Motivo(numero));
        errno = numero;
        return -1;
    }
    const int stato = ::fcntl(fd, F_GETFL);
    if (stato >= 0)
        ::fcntl(fd, F_SETFL, stato & ~O_NONBLOCK);
    return fd;
}

bool ApriInAggiunta(QFile &file, const QString &percorso, QString *errore)
{
    const int fd = ApriInAggiunta(percorso, errore);
    return fd >= 0 && SuQFile(file, fd, QIODevice::WriteOnly | QIODevice::Append, QByteArray(), false, errore);
}

Esito SpostaSenzaSostituire(const QString &da, const QString &a, QString *errore)
{
    const QByteArray origine = QFile::encodeName(da);
    const QByteArray destinazione = QFile::encodeName(a);
    int numero = RinominaSenzaSostituire(origine, destinazione);
    if (numero == 0)
        return Esito::Fatto;
    if (numero == EEXIST)
        return Esito::Occupato;
    if (numero != EXDEV) {
        Imposta(errore, ErroriFile::Motivo(numero));
        errno = numero;
        return Esito::Errore;
    }
    // Another file system: the copy is made whole beside the target first.
    QFile sorgente(da);
    if (!sorgente.open(QIODevice::ReadOnly)) {
        numero = errno ? errno : EIO;
        Imposta(errore, ErroriFile::Motivo(numero));
        errno = numero;
        return Esito::Errore;
    }
    const QByteArray byte = sorgente.readAll();
    sorgente.close();
    const QString copia = ScriviTemporaneo(a, byte, errore);
    if (copia.isEmpty())
        return Esito::Errore;
    // The source steps aside (a rename: it needs no room and cannot half happen) before the copy
    // takes the name: a process killed in between leaves no source that looks never handed over
    // while the target holds it. A failed rename brings the source back the same way, so its
    // bytes are never written again nor lost; once the copy has the name, the source goes.
    const QByteArray aParte = QFile::encodeName(PrimoLibero(da + QStringLiteral(".consegna")));
    numero = RinominaSenzaSostituire(origine, aParte);
    if (numero != 0) {
        ::unlink(QFile::encodeName(copia).constData());
        Imposta(errore, ErroriFile::Motivo(numero));
        errno = numero;
        return Esito::Errore;
    }
    numero = RinominaSenzaSostituire(QFile::encodeName(copia), destinazione);
    if (numero != 0) {
        ::unlink(QFile::encodeName(copia).constData());
        // Should something have taken the source's name meanwhile, the bytes stay aside.
        RinominaSenzaSostituire(aParte, origine);
        if (numero == EEXIST)
            return Esito::Occupato;
        Imposta(errore, ErroriFile::Motivo(numero));
        errno = numero;
        return Esito::Errore;
    }
    ::unlink(aParte.constData());
    return Esito::Fatto;
}

Esito SostituisciFile(const QString &da, const QString &a, QString *errore)
{
    const Esito libero = SpostaSenzaSostituire(da, a, errore);
    if (libero != Esito::Occupato)
        return libero;
    const QByteArray origine = QFile::encodeName(da);
    const QByteArray destinazione = QFile::encodeName(a);
    // The two names trade places in one step, then what came out from under a is looked at: a
    // plain file is removed; anything else goes back under its name. So a link or a folder put
    // there at any moment is never replaced, and nothing is written through one.
    struct stat st {};
    int numero = Scambia(origine, destinazione);
    if (numero == 0) {
        if (::lstat(origine.constData(), &st) == 0 && S_ISREG(st.st_mode)) {
            ::unlink(origine.constData());
            return Esito::Fatto;
        }
        numero = Scambia(origine, destinazione);
        if (numero == 0)
            numero = EEXIST;
    } else if (numero == EINVAL || numero == ENOSYS || numero == ENOTSUP) {
        // A file system without the exchange: looked at first, then replaced; a link put there
        // in between is replaced, not followed.
        if (::lstat(destinazione.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            numero = EEXIST;
        else
            numero = std::rename(origine.constData(), destinazione.constData()) == 0 ? 0 : errno;
    }
    if (numero == 0)
        return Esito::Fatto;
    Imposta(errore, ErroriFile::Motivo(numero == EEXIST ? ENXIO : numero));
    return numero == EEXIST ? Esito::Occupato : Esito::Errore;
}

bool RinominaSostituendo(const QString &da, const QString &a, QString *errore)
{
    if (std::rename(QFile::encodeName(da).constData(), QFile::encodeName(a).constData()) == 0)
        return true;
    const int numero = errno;
    Imposta(errore, ErroriFile::Motivo(numero));
    errno = numero;
    return false;
}

} // namespace FileConsegna
