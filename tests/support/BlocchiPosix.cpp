#include "support/BlocchiPosix.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <sys/stat.h>

namespace {

// A file's identity, as the process's descriptors are matched against it.
QSet<QPair<quint64, quint64>> Identita(const QStringList &percorsi)
{
    QSet<QPair<quint64, quint64>> chiavi;
    for (const QString &p : percorsi) {
        struct stat st {};
        if (::stat(QFile::encodeName(p).constData(), &st) == 0)
            chiavi.insert({quint64(st.st_dev), quint64(st.st_ino)});
    }
    return chiavi;
}

} // namespace

// Counted from each process's own descriptors (/proc/PID/fdinfo lists the locks taken through
// each one), not from /proc/locks: that list is read a page at a time while other processes
// take and drop locks, so on a busy machine a line of ours could be skipped or read twice.
// Looking at a descriptor's target (stat of /proc/PID/fd/N) opens nothing, so it drops nothing.
int BlocchiPosix(const QStringList &percorsi, qint64 pid)
{
    const auto chiavi = Identita(percorsi);
    QStringList processi;
    if (pid != 0)
        processi << QString::number(pid);
    else
        for (const QString &voce : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (!voce.isEmpty() && voce.front().isDigit())
                processi << voce;
    if (!QFile::exists(QStringLiteral("/proc/self/fdinfo")))
        return -1;
    int n = 0;
    for (const QString &proc : processi) {
        const QString cartella = QStringLiteral("/proc/") + proc;
        const QDir descrittori(cartella + QStringLiteral("/fd"));
        for (const QString &fd : descrittori.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
            struct stat st {};
            if (::stat(QFile::encodeName(cartella + QStringLiteral("/fd/") + fd).constData(), &st) != 0
                || !chiavi.contains({quint64(st.st_dev), quint64(st.st_ino)}))
                continue;
            QFile info(cartella + QStringLiteral("/fdinfo/") + fd);
            if (!info.open(QIODevice::ReadOnly))
                continue;
            // "lock:\t1: POSIX  ADVISORY  READ 1234 08:01:5678 128 128"
            for (const QByteArray &riga : info.readAll().split('\n'))
                if (riga.startsWith("lock:") && riga.contains(" POSIX ") && !riga.contains("->"))
                    ++n;
        }
    }
    return n;
}
