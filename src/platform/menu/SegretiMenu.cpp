/*
 * Keeps the menu's secret values in a hash in memory and in a private text file on disk. Carica
 * replaces the hash with the file's contents, Valore looks in the hash, and Scrivi changes a copy,
 * has salva write that copy out whole and adopts it once the write has succeeded. Because the file
 * is rebuilt from the hash, Carica has to succeed before Scrivi is called; entries that were not
 * loaded would be missing from the new file.
 */
#include "platform/menu/SegretiMenu.h"

#include "platform/consegna/ErroriFile.h"
#include "platform/menu/ParametriEmail.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads errno, so it has to run straight after the call that failed, before any clean-up can
// change it. EIO is reported when errno is 0.
QString Errno(const QString &cosa, const QString &percorso)
{
    return QStringLiteral("%1 %2: %3").arg(cosa, percorso, ErroriFile::Motivo(errno ? errno : EIO));
}

// write() may take fewer bytes than asked, so the loop goes on from fatti; a call interrupted by a
// signal is repeated.
bool ScriviTutto(int fd, const QByteArray &dati)
{
    qsizetype fatti = 0;
    while (fatti < dati.size()) {
        const ssize_t n = ::write(fd, dati.constData() + fatti, size_t(dati.size() - fatti));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        fatti += n;
    }
    return true;
}

} // namespace

SegretiMenu::SegretiMenu(const QString &percorso) : mPercorso(percorso) {}

bool SegretiMenu::NomeSegreto(const QString &nome)
{
    const QString n = nome.trimmed();
    for (const char *database : {"PwdDbQore", "SqlPwd", "AccMenuPwd"})
        if (n.compare(QLatin1String(database), Qt::CaseInsensitive) == 0)
            return true;
    return ParametriEmail::EPassword(n);
}

QString SegretiMenu::PercorsoPredefinito(const QString &cartellaDati)
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::home().filePath(QStringLiteral(".config"));
    // The path is made absolute and cleaned before it is hashed, so "dati", "./dati" and "dati/"
    // lead to the same password file. Symbolic links are not resolved: a folder reached through
    // one gets a different file.
    const QString cartella = QDir::cleanPath(QFileInfo(cartellaDati).absoluteFilePath());
    const QByteArray impronta = QCryptographicHash::hash(cartella.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QDir(base).filePath(QStringLiteral("vendulini/menu-password-%1").arg(QString::fromLatin1(impronta)));
}

bool SegretiMenu::Carica(QString *errore)
{
    // Emptied first, so that after a failed load no values of an earlier one remain.
    mValori.clear();
    auto fallisci = [&](const QString &motivo) {
        if (errore)
            *errore = motivo;
        return false;
    };
    const QByteArray nomeFile = QFile::encodeName(mPercorso);
    const int fd = ::open(nomeFile.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        return fallisci(QStringLiteral("Impossibile leggere il file delle password del menu %1: %2")
                            .arg(mPercorso, ErroriFile::Motivo(errno)));
    }
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        // The reason is taken before close(), which may change errno.
        const QString motivo = ErroriFile::Motivo(errno ? errno : EIO);
        ::close(fd);
        return fallisci(QStringLiteral("Impossibile leggere il file delle password del menu %1: %2").arg(mPercorso, motivo));
    }
    // Asked of the file opened, not of the name: what is read is what was checked.
    struct stat st {};
    // f owns the descriptor by now and closes it on each return below.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return fallisci(QStringLiteral("Il file delle password del menu %1 non è un file regolare: il menu non lo usa.")
                            .arg(mPercorso));
    // One bit for group or others is enough to refuse the file: 0640 leaves 040 under this mask.
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return fallisci(QStringLiteral("Il file delle password del menu %1 è accessibile ad altri utenti (permessi %2): "
                                       "il menu non lo usa e le password che contiene non sono lette.\n"
                                       "Renderlo leggibile solo dal proprio utente con il comando\n"
                                       "    chmod 600 %1\n"
                                       "e riavviare il menu; se altri possono averlo letto, cambiare anche le password.")
                            .arg(mPercorso, QString::number(st.st_mode & 0777, 8)));
    const QList<QByteArray> righe = f.readAll().split('\n');
    for (const QByteArray &r : righe) {
        const QByteArray riga = r.trimmed();
        // The line is trimmed and split while still encoded. salva writes "=" as %3D and a blank
        // as %20, so the first "=" is the separator and blanks at the ends of a value survive.
        const qsizetype uguale = riga.indexOf('=');
        if (riga.isEmpty() || riga.startsWith('#') || uguale <= 0)
            continue;
        const QString nome = QString::fromUtf8(QByteArray::fromPercentEncoding(riga.left(uguale)));
        const QString valore = QString::fromUtf8(QByteArray::fromPercentEncoding(riga.mid(uguale + 1)));
        // When a name occurs twice, in whatever case, the first line counts.
        if (!mValori.contains(nome.toLower()))
            mValori.insert(nome.toLower(), {nome, valore});
    }
    return true;
}

std::optional<QString> SegretiMenu::Valore(const QString &nome) const
{
    const auto it = mValori.constFind(nome.toLower());
    if (it == mValori.cend())
        return std::nullopt;
    return it->second;
}

bool SegretiMenu::Scrivi(const QString &nome, const QString &valore, QString *errore)
{
    auto nuovi = mValori;
    if (valore.isEmpty())
        nuovi.remove(nome.toLower());
    else
        nuovi.insert(nome.toLower(), {nome, valore});
    if (!salva(nuovi, errore))
        return false;
    mValori = std::move(nuovi);
    return true;
}

bool SegretiMenu::salva(const QHash<QString, std::pair<QString, QString>> &valori, QString *errore) const
{
    auto fallisci = [&](const QString &motivo) {
        if (errore)
            *errore = motivo;
        return false;
    };
    const QFileInfo info(mPercorso);
    const QString cartella = info.absolutePath();
    if (!QFileInfo(cartella).isDir()) {
        QDir().mkpath(QFileInfo(cartella).absolutePath());
        // mkpath makes the parent folders; the last one is left to mkdir so that it has no wider
        // mode than 0700 even for a moment. EEXIST is accepted, as another process may have made
        // it meanwhile.
        if (::mkdir(QFile::encodeName(cartella).constData(), 0700) != 0 && errno != EEXIST)
            return fallisci(Errno(QStringLiteral("Impossibile creare la cartella"), cartella));
    }

    QStringList nomi = valori.keys();
    // A QHash has no fixed order; sorting makes equal contents give an equal file.
    std::sort(nomi.begin(), nomi.end());
    QByteArray testo("# Parametri riservati del menu (vendulini-menu): non modificare a mano\n");
    for (const QString &k : nomi) {
        const auto &[nome, valore] = valori.value(k);
        testo += nome.toUtf8().toPercentEncoding() + '=' + valore.toUtf8().toPercentEncoding() + '\n';
    }

    // The temporary file is the user's alone from the moment it exists.
    const QString temporaneo = mPercorso + QStringLiteral(".tmp-%1").arg(::getpid());
    const QByteArray tmp = QFile::encodeName(temporaneo);
    ::unlink(tmp.constData());
    // O_EXCL fails on an existing name, which is why a leftover with the same process number is
    // unlinked first.
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return fallisci(Errno(QStringLiteral("Impossibile scrivere"), temporaneo));
    // fchmod sets the exact mode, since the umask can take bits away from the one given to open().
    // fsync comes before the rename so that the new name does not point to data that has yet to
    // reach the disk.
    const bool scritto = ::fchmod(fd, 0600) == 0 && ScriviTutto(fd, testo) && ::fsync(fd) == 0;
    // Built before close() and unlink(), which may change errno.
    const QString motivo = Errno(QStringLiteral("Impossibile scrivere"), temporaneo);
    if (::close(fd) != 0 || !scritto) {
        ::unlink(tmp.constData());
        return fallisci(motivo);
    }
    // The temporary file is in the same folder, so the rename replaces the old file in one step: a
    // reader finds the old contents or the new ones whole.
    if (::rename(tmp.constData(), QFile::encodeName(mPercorso).constData()) != 0) {
        const QString m = Errno(QStringLiteral("Impossibile sostituire"), mPercorso);
        ::unlink(tmp.constData());
        return fallisci(m);
    }
    return true;
}
