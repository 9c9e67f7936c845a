/*
 * Keeps a network namespace open through a child process and runs ip and tc inside it to cut and
 * restore its loopback. The constructor leaves at the first step that fails, with the reason kept:
 * root, holder started, loopback up, one trial cut and repair. Each command enters the namespace
 * through the holder's process id, so the holder must be running before Esegui is called.
 */
#include "support/ReteIsolata.h"

#include <unistd.h>

ReteIsolata::ReteIsolata()
{
    if (::geteuid() != 0) {
        mErrore = QStringLiteral("a network namespace of the test's own needs root");
        return;
    }
    // The holder says when it runs in its namespace, then waits on its input, which ends with
    // it (and with the test, however the test ends).
    mTitolare.start(QStringLiteral("unshare"), {QStringLiteral("--net"), QStringLiteral("--"), QStringLiteral("sh"),
                                                QStringLiteral("-c"), QStringLiteral("echo pronta && exec cat")});
    // The word may come in pieces, so output is gathered up to the newline; each wait lasts at
    // most 10 seconds, and a holder that ends early stops the loop too.
    QByteArray detto;
    while (!detto.contains('\n') && mTitolare.waitForReadyRead(10000))
        detto += mTitolare.readAllStandardOutput();
    if (detto.trimmed() != "pronta") {
        mErrore = QStringLiteral("no network namespace: ") + QString::fromLocal8Bit(mTitolare.readAllStandardError());
        return;
    }
    // A new namespace starts with its loopback down.
    if (!Esegui({QStringLiteral("ip"), QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"), QStringLiteral("up")}))
        return;
    // The cut tried once: a kernel without the blackhole queue cannot drop packets this way.
    if (!Taglia() || !Ripara()) {
        mErrore = QStringLiteral("the kernel cannot drop packets on the namespace's loopback: ") + mErrore;
        return;
    }
    mPronta = true;
}

ReteIsolata::~ReteIsolata()
{
    if (mTitolare.state() != QProcess::NotRunning) {
        // End of input makes cat exit by itself; the kill is for a holder still there 10 seconds
        // later.
        mTitolare.closeWriteChannel();
        if (!mTitolare.waitForFinished(10000)) {
            mTitolare.kill();
            mTitolare.waitForFinished(10000);
        }
    }
}

QStringList ReteIsolata::Dentro() const
{
    // unshare and sh each exec the next program, so the process id that QProcess started is still
    // the holder's once cat runs.
    return {QStringLiteral("nsenter"), QStringLiteral("--net=/proc/%1/ns/net").arg(mTitolare.processId()), QStringLiteral("--")};
}

bool ReteIsolata::Taglia()
{
    return Esegui({QStringLiteral("tc"), QStringLiteral("qdisc"), QStringLiteral("add"), QStringLiteral("dev"), QStringLiteral("lo"),
                   QStringLiteral("root"), QStringLiteral("blackhole")});
}

bool ReteIsolata::Ripara()
{
    return Esegui({QStringLiteral("tc"), QStringLiteral("qdisc"), QStringLiteral("del"), QStringLiteral("dev"), QStringLiteral("lo"),
                   QStringLiteral("root")});
}

bool ReteIsolata::Esegui(const QStringList &comando)
{
    const QStringList tutto = Dentro() + comando;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tutto.first(), tutto.mid(1));
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        mErrore = comando.join(u' ') + QStringLiteral(" did not end");
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        mErrore = comando.join(u' ') + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll()).trimmed();
        return false;
    }
    return true;
}
