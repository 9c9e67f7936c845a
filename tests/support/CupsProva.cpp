/*
 * Starts a private CUPS scheduler on a socket in a temporary folder and points the CUPS library at
 * it, so that tests print without touching the system's queues. The constructor writes the
 * configuration, starts cupsd, waits for an answer and only then changes the process's CUPS
 * server; the destructor undoes this in reverse. Administration goes through the command-line
 * tools, by way of Comando. Finished jobs are read straight from the spool files, which the
 * configuration tells the scheduler to keep.
 */
#include "support/CupsProva.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cups/cups.h>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// A short write counts as a failure, so a truncated configuration is not used.
bool scrivi(const QString &percorso, const QByteArray &testo)
{
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly) && f.write(testo) == testo.size();
}

// A minimal printer description: A4 only, 595 by 842 points, with PDF passed on unfiltered (the
// "-" in cupsFilter2). The tray option appears only when trays are given.
QByteArray ppd(const QStringList &cassetti)
{
    QByteArray t = "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
                   "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"PROVA.PPD\"\n"
                   "*Manufacturer: \"Vendulini\"\n*Product: \"(Prova)\"\n*ModelName: \"Vendulini Prova\"\n"
                   "*ShortNickName: \"Vendulini Prova\"\n*NickName: \"Vendulini Prova\"\n*PSVersion: \"(3010.000) 0\"\n"
                   "*LanguageLevel: \"3\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n*FileSystem: False\n"
                   "*Throughput: \"1\"\n*TTRasterizer: Type42\n"
                   "*cupsFilter2: \"application/pdf application/pdf 0 -\"\n"
                   "*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n"
                   "*DefaultPageSize: A4\n*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
                   "*CloseUI: *PageSize\n*OpenUI *PageRegion: PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n"
                   "*DefaultPageRegion: A4\n*PageRegion A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
                   "*CloseUI: *PageRegion\n*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"0 0 595 842\"\n"
                   "*DefaultPaperDimension: A4\n*PaperDimension A4/A4: \"595 842\"\n";
    if (!cassetti.isEmpty()) {
        t += "*OpenUI *InputSlot/Media Source: PickOne\n*OrderDependency: 20 AnySetup *InputSlot\n";
        // The first tray is the default. Each name serves as both keyword and label, so it must
        // hold no space, slash or colon, which would break the line's syntax.
        t += "*DefaultInputSlot: " + cassetti.first().toLatin1() + "\n";
        for (const QString &c : cassetti)
            t += "*InputSlot " + c.toLatin1() + "/" + c.toLatin1() + ": \"\"\n";
        t += "*CloseUI: *InputSlot\n";
    }
    return t;
}

} // namespace

CupsProva::CupsProva()
{
    // Given explicit folders, findExecutable looks only there and not in PATH, which often lacks
    // the sbin folders for ordinary users.
    const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (cupsd.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("lpadmin"), {QStringLiteral("/usr/sbin")}).isEmpty()) {
        mErrore = QStringLiteral("cupsd o lpadmin non installati");
        return;
    }
    if (!mDir.isValid()) {
        mErrore = QStringLiteral("cartella temporanea non disponibile");
        return;
    }
    QDir d(mDir.path());
    for (const char *sotto : {"spool", "tmp", "cache", "state", "log", "ppd", "bin/backend", "bin/filter", "bin/daemon", "code"})
        d.mkpath(QString::fromLatin1(sotto));
    // The scheduler starts a backend through its launcher, the system's: a backend a test puts
    // in the folder then runs (without it none could).
    for (const char *lanciatore : {"/usr/lib/cups/daemon/cups-exec", "/usr/libexec/cups/daemon/cups-exec"})
        if (QFile::exists(QString::fromLatin1(lanciatore))) {
            QFile::link(QString::fromLatin1(lanciatore), d.filePath(QStringLiteral("bin/daemon/cups-exec")));
            break;
        }
    const QByteArray radice = mDir.path().toUtf8();
    // PreserveJobHistory and PreserveJobFiles keep the control and data files that Attributi and
    // Dati read after printing. DirtyCleanInterval 0 has state written as soon as possible instead
    // of after a delay. The open policy lets lpadmin add queues without asking for a password.
    const QByteArray conf = "Listen " + Socket().toUtf8() +
                            "\nLogLevel warn\nBrowsing Off\nWebInterface No\nDefaultAuthType None\n"
                            "PreserveJobHistory Yes\nPreserveJobFiles Yes\nMaxJobs 0\nDirtyCleanInterval 0\n"
                            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                            "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                            "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    // Our own (empty) folder of filters and backends: nothing of the system's runs.
    const QByteArray file = "ServerRoot " + radice + "\nRequestRoot " + radice + "/spool\nTempDir " + radice +
                            "/tmp\nCacheDir " + radice + "/cache\nStateDir " + radice + "/state\nAccessLog " +
                            radice + "/log/access_log\nErrorLog " + radice + "/log/error_log\nPageLog " + radice +
                            "/log/page_log\nPrintcap " + radice + "/printcap\nServerBin " + radice +
                            "/bin\nFileDevice Yes\nSystemGroup root\n";
    if (!scrivi(d.filePath(QStringLiteral("cupsd.conf")), conf) ||
        !scrivi(d.filePath(QStringLiteral("cups-files.conf")), file)) {
        mErrore = QStringLiteral("configurazione non scritta");
        return;
    }
    mCupsd.setProcessChannelMode(QProcess::MergedChannels);
    // A test program that dies without ending it (a crash, a kill) takes the scheduler along.
    mCupsd.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // With -f cupsd stays in the foreground as a direct child, so the process object keeps hold of
    // the scheduler itself and the destructor can end it.
    mCupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), d.filePath(QStringLiteral("cupsd.conf")),
                         QStringLiteral("-s"), d.filePath(QStringLiteral("cups-files.conf"))});
    if (!mCupsd.waitForStarted(10000)) {
        mErrore = QStringLiteral("cupsd non parte: ") + mCupsd.errorString();
        return;
    }
    // Ready when it answers on its socket; bounded in rounds and time.
    const QDeadlineTimer limite(20000);
    for (int giro = 0; giro < 400 && !limite.hasExpired(); ++giro) {
        if (mCupsd.state() != QProcess::Running)
            break;
        int esito = -1;
        // "scheduler is not running" does not contain "is running", so the text test tells the two
        // answers apart.
        if (Comando(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &esito).contains(QStringLiteral("is running")) &&
            esito == 0) {
            mAttivo = true;
            break;
        }
    }
    if (!mAttivo) {
        mErrore = QStringLiteral("cupsd non risponde: ") + QString::fromUtf8(mCupsd.readAll());
        return;
    }
    // Set only once the scheduler answers: the destructor restores the environment only if it was
    // changed here. The variable reaches child programs; cupsSetServer covers the library in this
    // process, which may already have settled on a server.
    mServerImpostato = true;
    mServerPrima = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", Socket().toUtf8());
    cupsSetServer(Socket().toUtf8().constData());
}

CupsProva::~CupsProva()
{
    if (mServerImpostato) {
        // An empty earlier value is treated as unset, so the variable is removed.
        if (mServerPrima.isEmpty())
            qunsetenv("CUPS_SERVER");
        else
            qputenv("CUPS_SERVER", mServerPrima);
        // Null makes the library look up its default again, so this must follow the restored
        // environment.
        cupsSetServer(nullptr);
    }
    // A polite stop first, then a kill after ten seconds. This runs before any member is
    // destroyed, so the temporary folder still exists while cupsd shuts down.
    if (mCupsd.state() != QProcess::NotRunning) {
        mCupsd.terminate();
        if (!mCupsd.waitForFinished(10000)) {
            mCupsd.kill();
            mCupsd.waitForFinished(5000);
        }
    }
}

// An absolute path, which the CUPS library and tools take as a local socket instead of a host
// name.
QString CupsProva::Socket() const { return mDir.filePath(QStringLiteral("cups.sock")); }

QString CupsProva::Comando(const QString &programma, const QStringList &argomenti, int *esito) const
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The server goes before the caller's arguments because these tools act on options as they
    // read them: a -r or -d ahead of it would go to the default server.
    p.start(programma, QStringList{QStringLiteral("-h"), Socket()} + argomenti);
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished(5000);
    }
    // A program that crashed or was killed at the time limit gives -1, so comparing with 0 covers
    // these cases too.
    if (esito)
        *esito = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAll());
}

QString CupsProva::AggiungiCoda(const QString &nome, const QStringList &cassetti)
{
    const QString uri = QStringLiteral("file://") + mDir.filePath(QStringLiteral("code/") + nome);
    // The position of -E matters: after -p it enables the queue and lets it accept jobs, while
    // before it would ask for encryption.
    QStringList arg{QStringLiteral("-p"), nome, QStringLiteral("-E"), QStringLiteral("-v"), uri};
    // Without trays no printer description is passed.
    if (!cassetti.isEmpty()) {
        const QString file = mDir.filePath(QStringLiteral("ppd-") + nome + QStringLiteral(".ppd"));
        if (!scrivi(file, ppd(cassetti)))
            return QString();
        arg << QStringLiteral("-P") << file;
    }
    int esito = -1;
    const QString out = Comando(QStringLiteral("lpadmin"), arg, &esito);
    if (esito != 0) {
        mErrore = out;
        return QString();
    }
    return uri;
}

bool CupsProva::Predefinita(const QString &nome)
{
    int esito = -1;
    Comando(QStringLiteral("lpadmin"), {QStringLiteral("-d"), nome}, &esito);
    return esito == 0;
}

// lpstat -o lists the jobs not yet completed, so empty output with exit code 0 means that none is
// left. Submit first: with no job queued it returns true at once. A held job stays listed and
// makes the wait end in false.
bool CupsProva::AttendiLavori()
{
    const QDeadlineTimer limite(30000);
    for (int giro = 0; giro < 600 && !limite.hasExpired(); ++giro) {
        int esito = -1;
        const QString out = Comando(QStringLiteral("lpstat"), {QStringLiteral("-o")}, &esito);
        if (esito == 0 && out.trimmed().isEmpty())
            return true;
    }
    return false;
}

QList<int> CupsProva::Lavori() const
{
    QList<int> out;
    // Control files are named with "c" and five digits: "c00012" gives job 12. The zero padding
    // makes the order by name also the order by number.
    for (const QString &f : QDir(mDir.filePath(QStringLiteral("spool"))).entryList({QStringLiteral("c?????")}, QDir::Files, QDir::Name))
        out << f.mid(1).toInt();
    return out;
}

QVariantMap CupsProva::Attributi(int lavoro) const
{
    QVariantMap out;
    // Job 7 is read from spool/c00007. A file that is absent or cannot be read whole gives an
    // empty map.
    const QByteArray file = mDir.filePath(QStringLiteral("spool/c%1").arg(lavoro, 5, 10, QLatin1Char('0'))).toLocal8Bit();
    const int fd = ::open(file.constData(), O_RDONLY);
    if (fd < 0)
        return out;
    ipp_t *ipp = ippNew();
    if (ippReadFile(fd, ipp) == IPP_STATE_DATA) {
        for (ipp_attribute_t *a = ippFirstAttribute(ipp); a; a = ippNextAttribute(ipp)) {
            // Nameless entries only separate groups of attributes.
            if (!ippGetName(a))
                continue;
            QStringList valori;
            for (int i = 0; i < ippGetCount(a); ++i) {
                // Numbers and enums become decimal text and booleans "1" or "0". Values with no
                // string form, such as ranges, add nothing.
                switch (ippGetValueTag(a)) {
                case IPP_TAG_INTEGER:
                case IPP_TAG_ENUM:
                    valori << QString::number(ippGetInteger(a, i));
                    break;
                case IPP_TAG_BOOLEAN:
                    valori << QString::number(ippGetBoolean(a, i));
                    break;
                default:
                    if (const char *s = ippGetString(a, i, nullptr))
                        valori << QString::fromUtf8(s);
                    break;
                }
            }
            // Several values are joined with commas, and a later attribute of the same name
            // replaces the earlier one.
            out.insert(QString::fromUtf8(ippGetName(a)), valori.join(u','));
        }
    }
    // Frees the attributes and their names too, so it must follow the loop that copies them.
    ippDelete(ipp);
    ::close(fd);
    return out;
}

QByteArray CupsProva::Dati(int lavoro) const
{
    // Only the job's first document: job 7 is spool/d00007-001. An absent file and an empty one
    // both give empty bytes.
    QFile f(mDir.filePath(QStringLiteral("spool/d%1-001").arg(lavoro, 5, 10, QLatin1Char('0'))));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
