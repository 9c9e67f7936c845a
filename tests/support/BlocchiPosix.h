#pragma once
// The POSIX locks held on files, as the processes' descriptors list them: what a test counts to
// see that the program keeps its locks on a database while something else looks at the
// database's folder.
#include <QStringList>

// The granted POSIX locks on the files named (matched by device and inode); only those of the
// process pid when it is not 0. -1 when the system does not list descriptors' locks.
int BlocchiPosix(const QStringList &percorsi, qint64 pid = 0);
