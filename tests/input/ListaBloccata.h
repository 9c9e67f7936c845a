#pragma once
// A list of articles to order held by another till: the lock taken by a process of its own.
#include <QProcess>
#include <QString>

// Another till holding the list's lock, as a process of its own.
class Blocco {
public:
    explicit Blocco(const QString &percorso)
    {
        p.start(QStringLiteral(VENDULINI_DAORDI), {QStringLiteral("blocca"), percorso});
        tenuto = p.waitForStarted(10000) && p.waitForReadyRead(10000) && p.readLine().startsWith("bloccato");
    }
    ~Blocco() { Rilascia(); }
    bool Rilascia()
    {
        if (p.state() == QProcess::NotRunning)
            return true;
        p.closeWriteChannel();
        if (!p.waitForFinished(10000)) {
            p.kill();
            p.waitForFinished(10000);
            return false;
        }
        return p.exitCode() == 0;
    }
    QProcess p;
    bool tenuto = false;
};
