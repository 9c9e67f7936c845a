// The test's own X display: Xvfb, openbox, xdotool.
#include "support/SchermoX.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTimer>

#include <signal.h>
#include <sys/prctl.h>

namespace {

// A program started by the test ends should the test program die first.
void FinisceColTest(QProcess &p)
{
    // Runs in the child between fork and exec and so must be set before start(). The setting
    // survives the exec, and the kernel then sends SIGKILL when the parent goes.
    p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// Ends a program it started: asked first, then killed, bounded.
void Termina(QProcess &p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    // Two waits of 5 seconds each, so a program that ignores the request holds the test for ten
    // seconds at most.
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
}

// What a program wrote to its log file.
QString Leggi(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()).trimmed() : QString();
}

} // namespace

SchermoX::SchermoX(Gestore gestore)
{
    // Looked for up front, so that a missing tool is named rather than showing up later as a
    // failed start. Any early return here leaves mDisplay empty.
    for (const char *programma : {"Xvfb", "openbox", "xdotool", "xprop"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(programma)).isEmpty()) {
            mErrore = QStringLiteral("%1 non installato: scripts/setup lo installa").arg(QString::fromLatin1(programma));
            return;
        }
    if (!mCartella.isValid()) {
        mErrore = QStringLiteral("cartella temporanea non creata");
        return;
    }
    // Xvfb writes the number of the display it took to its output once it takes connections.
    FinisceColTest(mXvfb);
    // Standard output must carry nothing but the display number; what Xvfb complains about stays
    // apart, for mErrore.
    mXvfb.setProcessChannelMode(QProcess::SeparateChannels);
    mXvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                         QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                         QStringLiteral("tcp"), QStringLiteral("-noreset")});
    QDeadlineTimer limite(20000);
    QByteArray numero;
    // The newline marks the number as complete: "12" may come as "1" and then "2\n", and stopping
    // at the first piece would name display :1. An Xvfb that exits ends the wait at once.
    while (!numero.endsWith('\n') && !limite.hasExpired() && mXvfb.state() != QProcess::NotRunning) {
        mXvfb.waitForReadyRead(100);
        numero += mXvfb.readAllStandardOutput();
    }
    if (!numero.endsWith('\n')) {
        mErrore = QStringLiteral("Xvfb non partito: ") + QString::fromLocal8Bit(mXvfb.readAllStandardError());
        Termina(mXvfb);
        return;
    }
    mDisplay = u':' + QString::fromLatin1(numero.trimmed());
    if (gestore == SenzaGestore)
        return;

    // A home and XDG folders inside the temporary folder keep the user's own openbox settings and
    // cache out of the test.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), mDisplay);
    env.insert(QStringLiteral("HOME"), mCartella.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), mCartella.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), mCartella.filePath(QStringLiteral("cache")));
    FinisceColTest(mOpenbox);
    mOpenbox.setProcessEnvironment(env);
    // Both outputs go to one log file, which is read back only if openbox never comes up.
    mOpenbox.setProcessChannelMode(QProcess::MergedChannels);
    mOpenbox.setStandardOutputFile(mCartella.filePath(QStringLiteral("openbox.log")));
    // Up once it names itself on the root window as the window manager; on a loaded machine
    // that can take a while, and now and then its first connection to the display is refused:
    // started again then, a few times.
    limite.setRemainingTime(60000);
    int avvii = 0;
    while (!limite.hasExpired() && mXvfb.state() == QProcess::Running) {
        // The first start goes through here too, since the process begins as not running. Starts
        // 1, 2 and 3 are made; finding it stopped a fourth time ends the loop.
        if (mOpenbox.state() == QProcess::NotRunning) {
            if (++avvii > 3)
                break;
            mOpenbox.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
            mOpenbox.waitForStarted(10000);
        }
        QProcess xprop;
        xprop.setProcessEnvironment(env);
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        // A clean exit is not enough: xprop can succeed without finding the property, so its
        // output must hold a window id as well.
        if (xprop.waitForFinished(5000) && xprop.exitCode() == 0 &&
            xprop.readAllStandardOutput().contains("window id"))
            return;
        // The pause runs an event loop instead of sleeping, so that Qt notices an exit of Xvfb or
        // openbox and the states tested above stay current.
        QEventLoop attesa;
        QTimer::singleShot(50, &attesa, &QEventLoop::quit);
        attesa.exec();
    }
    // Checked before openbox, which cannot outlive its display: otherwise the failure would be
    // blamed on the window manager.
    if (mXvfb.state() != QProcess::Running) {
        mErrore = QStringLiteral("Xvfb uscito: ") + QString::fromLocal8Bit(mXvfb.readAllStandardError());
        return;
    }
    mErrore = mOpenbox.state() == QProcess::NotRunning
                  ? QStringLiteral("openbox non partito in tre avvii: uscito con %1 (%2): %3")
                        .arg(mOpenbox.exitCode())
                        .arg(mOpenbox.exitStatus() == QProcess::CrashExit ? QStringLiteral("segnale")
                                                                           : QStringLiteral("codice"))
                        .arg(Leggi(mCartella.filePath(QStringLiteral("openbox.log"))))
                  : QStringLiteral("openbox non partito entro un minuto");
}

SchermoX::~SchermoX()
{
    // The client goes before its server, so openbox is asked to end while its display still
    // exists.
    Termina(mOpenbox);
    Termina(mXvfb);
}

bool SchermoX::Batti(int millisecondi, const QStringList &tasti) const
{
    QProcess xdotool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Only this child's environment names the display; the test program's own DISPLAY stays as it
    // was.
    env.insert(QStringLiteral("DISPLAY"), mDisplay);
    xdotool.setProcessEnvironment(env);
    xdotool.start(QStringLiteral("xdotool"),
                  QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QString::number(millisecondi)} + tasti);
    // The bound covers the delays between the keys too: 100 keys at 20 ms take about 2 seconds,
    // while a long list with a large delay can reach the minute and give false.
    if (!xdotool.waitForFinished(60000)) {
        xdotool.kill();
        xdotool.waitForFinished();
        return false;
    }
    // Both are needed: an exit code means something only after a normal exit.
    return xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

QStringList SchermoX::Tasti(const QString &testo)
{
    QStringList tasti;
    // A space has to be given by its key name; the other characters are passed as they are. "A B"
    // gives A, space, B.
    for (const QChar c : testo)
        tasti << (c == u' ' ? QStringLiteral("space") : QString(c));
    return tasti;
}
