#include "support/BlocchiPosix.h"

#include <QFile>

#include <sys/stat.h>
#include <sys/sysmacros.h>

int BlocchiPosix(const QStringList &percorsi, qint64 pid)
{
    QStringList chiavi;
    for (const QString &p : percorsi) {
        struct stat st {};
        if (::stat(QFile::encodeName(p).constData(), &st) == 0)
            chiavi << QStringLiteral("%1:%2:%3")
                          .arg(major(st.st_dev), 2, 16, QLatin1Char('0'))
                          .arg(minor(st.st_dev), 2, 16, QLatin1Char('0'))
                          .arg(st.st_ino);
    }
    QFile f(QStringLiteral("/proc/locks"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString processo = QString::number(pid);
    int n = 0;
    for (const QByteArray &riga : f.readAll().split('\n')) {
        const QStringList campi = QString::fromLatin1(riga).simplified().split(QLatin1Char(' '));
        // "1: POSIX ADVISORY READ 1234 08:01:5678 128 128" (a "->" after the number when waiting)
        if (campi.size() >= 6 && !campi.contains(QStringLiteral("->")) && (pid == 0 || campi[4] == processo)
            && chiavi.contains(campi[5], Qt::CaseInsensitive))
            ++n;
    }
    return n;
}
