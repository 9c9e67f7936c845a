#include "platform/consegna/FileConsegna.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace FileConsegna {

namespace {

QString Motivo(int numero) { return QString::fromLocal8Bit(std::strerror(numero)); }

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

// Gives da the name a unless a exists: the kernel's no-replace rename, else a hard link
// (which fails on an existing name just the same) followed by removing da.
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

} // namespace

QString NomeTemporaneo(const QString &nome) { return nome + QStringLiteral(".tmp"); }

bool ScriviIntero(const QString &percorso, const QByteArray &contenuto, QString *errore)
{
    const QByteArray nome = QFile::encodeName(percorso);
    const int fd = ::open(nome.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Imposta(errore, Motivo(errno));
        return false;
    }
    bool ok = ScriviTutto(fd, contenuto.constData(), contenuto.size()) && ::fsync(fd) == 0;
    const int numero = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        Imposta(errore, Motivo(errno));
    } else if (!ok) {
        Imposta(errore, Motivo(numero));
    }
    if (!ok)
        ::unlink(nome.constData());
    return ok;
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
        Imposta(errore, Motivo(numero));
        return Esito::Errore;
    }
    // Another file system: the copy is made whole beside the target first.
    QFile sorgente(da);
    if (!sorgente.open(QIODevice::ReadOnly)) {
        Imposta(errore, sorgente.errorString());
        return Esito::Errore;
    }
    const QByteArray byte = sorgente.readAll();
    sorgente.close();
    const QString copia = NomeTemporaneo(a) + QStringLiteral(".") + QString::number(::getpid());
    if (!ScriviIntero(copia, byte, errore))
        return Esito::Errore;
    numero = RinominaSenzaSostituire(QFile::encodeName(copia), destinazione);
    if (numero != 0) {
        QFile::remove(copia);
        if (numero == EEXIST)
            return Esito::Occupato;
        Imposta(errore, Motivo(numero));
        return Esito::Errore;
    }
    ::unlink(origine.constData());
    return Esito::Fatto;
}

bool RinominaSostituendo(const QString &da, const QString &a, QString *errore)
{
    if (std::rename(QFile::encodeName(da).constData(), QFile::encodeName(a).constData()) == 0)
        return true;
    Imposta(errore, Motivo(errno));
    return false;
}

} // namespace FileConsegna
