// The demo shop's own printer (scripts/stampante-demo), started on a data folder of the test's:
// a fixed-width print, a raw job, lands in the data folder's stampe/ byte for byte as a print to
// a file writes it; a print the printer cannot keep there is said, not taken for printed; when
// the script ends, its scheduler and the scheduler's folder go, wherever that folder was; told
// to stop, it ends the menu and the program the menu started before the printer.
#include "support/CollegamentiProva.h"
#include "support/ProvaStampa.h"
#include "platform/stampa/OpzSta.h"
#include "platform/stampa/Stampa.h"
#include "platform/stampa/StaModuli.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <pwd.h>
#include <unistd.h>

namespace {

// The script run on a data folder with a command that reports its process and the scheduler it
// was given, and waits for its input to end; ended (asked, then killed) with the test, its
// folders removed.
class StampanteDemo {
public:
    explicit StampanteDemo(const QString &dati) : mDati(dati)
    {
        mRun = QStringLiteral("/run/vendulini-stampante-") + Cksum(dati);
        mRunPrima = QFileInfo::exists(mRun);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // No scheduler of the machine's answers: the script starts its own.
        env.insert(QStringLiteral("CUPS_SERVER"), dati + QStringLiteral("-nessuno.sock"));
        mScript.setProcessEnvironment(env);
        mScript.start(QStringLiteral("bash"),
                      {QStringLiteral(VENDULINI_STAMPANTE_DEMO), dati, QStringLiteral("bash"), QStringLiteral("-c"),
                       QStringLiteral("printf '%s %s\\n' \"$$\" \"$CUPS_SERVER\"; read -r fine")});
        const QDeadlineTimer limite(60000);
        while (!mScript.canReadLine() && mScript.state() != QProcess::NotRunning && !limite.hasExpired())
            mScript.waitForReadyRead(int(qMax<qint64>(1, limite.remainingTime())));
        if (mScript.canReadLine()) {
            const QString riga = QString::fromLocal8Bit(mScript.readLine()).trimmed();
            mComando = riga.section(u' ', 0, 0).toLongLong();
            mServer = riga.section(u' ', 1);
        }
    }
    ~StampanteDemo()
    {
        Termina(false);
        if (mComando > 0 && ::kill(pid_t(mComando), 0) == 0)
            ::kill(pid_t(mComando), SIGKILL);
        if (!mRunPrima && QFileInfo::exists(mRun))
            QDir(mRun).removeRecursively();
    }

    // Ends the script: its command's input closed, or a TERM to the script alone; bounded.
    // Whether it ended by itself in time.
    bool Termina(bool segnale)
    {
        if (mScript.state() == QProcess::NotRunning)
            return true;
        if (segnale)
            mScript.terminate();
        else
            mScript.closeWriteChannel();
        if (mScript.waitForFinished(60000))
            return true;
        mScript.kill();
        mScript.waitForFinished(10000);
        return false;
    }

    // The scheduler's socket; empty, or the one it was given, when it did not start.
    QString Server() const { return mServer; }
    // The folder the script keeps under /run for this data folder, and the command's process.
    QString Run() const { return mRun; }
    qint64 Comando() const { return mComando; }
    QString Messaggi() { return QString::fromLocal8Bit(mScript.readAllStandardError()); }

private:
    // The name the script gives the folder it keeps under /run for this data folder.
    static QString Cksum(const QString &dati)
    {
        QProcess p;
        p.start(QStringLiteral("cksum"), {});
        p.write(dati.toLocal8Bit());
        p.closeWriteChannel();
        if (!p.waitForFinished(10000))
            p.kill(), p.waitForFinished(5000);
        return QString::fromLatin1(p.readAllStandardOutput()).section(u' ', 0, 0);
    }

    QString mDati, mRun, mServer;
    qint64 mComando = 0;
    bool mRunPrima = false;
    QProcess mScript;
};

// libcups of this process talks to the scheduler given while it lives.
class Server {
public:
    explicit Server(const QString &socket) : mPrima(cupsServer()) { cupsSetServer(socket.toLocal8Bit().constData()); }
    ~Server() { cupsSetServer(mPrima.constData()); }

private:
    QByteArray mPrima;
};

// A fixed-width print of the receipt's header to the target: the print object's error.
QString StampaFissa(const QString &verso)
{
    BancoStampa b;
    b.opz.DestinazioneSet(3);
    b.opz.FisFileNameSet(verso);
    b.opz.FisColonneSet(30);
    b.opz.FisRigheSet(4);
    b.chiamante.valori = {{QStringLiteral("c_nome"), QStringLiteral("Caffè €")}};
    b.motore->CaricaTesto(QStringLiteral("[testata 0 1]\ntesto x=0 : VENDULINO\n[corpo 20]\ncampo x=0 l=12 : C_Nome\n"),
                          QStringLiteral("M"), QStringLiteral("VEND01T"));
    b.chiamante.Documento({qMakePair(20, QString()), qMakePair(20, QString())});
    b.stampa->Termina();
    return b.stampa->Errore();
}

QByteArray Leggi(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(StampanteDemo, TieneLaStampaFissaEDiceQuellaCheNonTiene)
{
    if (QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
            .isEmpty())
        GTEST_SKIP() << "cupsd non installato";
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    const QString dati = cartella.filePath(QStringLiteral("dati"));
    ASSERT_TRUE(QDir().mkdir(dati));
    // What a print to a file writes is what the printer must keep.
    const QString suFile = cartella.filePath(QStringLiteral("su-file.txt"));
    ASSERT_EQ(StampaFissa(suFile), QString());
    const QByteArray atteso = Leggi(suFile);
    ASSERT_TRUE(atteso.contains("VENDULINO\r\nCaff\xe8 \x80"));

    StampanteDemo demo(dati);
    ASSERT_FALSE(demo.Server().isEmpty()) << demo.Messaggi().toStdString();
    ASSERT_NE(demo.Server(), dati + QStringLiteral("-nessuno.sock")) << demo.Messaggi().toStdString();
    const Server server(demo.Server());
    const QString stampa = QDir(dati).filePath(QStringLiteral("stampe/stampa-demo"));

    EXPECT_EQ(StampaFissa(QStringLiteral("Vendulini")), QString());
    EXPECT_EQ(Leggi(stampa), atteso);
    // The next print takes its place.
    EXPECT_EQ(StampaFissa(QStringLiteral("vendulini")), QString());
    EXPECT_EQ(Leggi(stampa), atteso);
    EXPECT_EQ(QDir(QFileInfo(stampa).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("stampa-demo")});

    // A link under the printer's file: nothing written through it, and the cashier is told.
    CollegamentiProva fuori;
    ASSERT_TRUE(QFile::remove(stampa));
    ASSERT_TRUE(fuori.Pianta(stampa, CollegamentiProva::Tipo::AFileFuori));
    const QString errore = StampaFissa(QStringLiteral("Vendulini"));
    EXPECT_TRUE(errore.startsWith(QStringLiteral("La stampante Vendulini non ha stampato"))) << errore.toStdString();
    EXPECT_TRUE(fuori.AncoraCollegamento(stampa, CollegamentiProva::Tipo::AFileFuori));
    EXPECT_TRUE(fuori.IntattoFuori());
}

// Run as root on a data folder the printing user cannot pass through, the scheduler's folder
// goes under /run: it goes when the script ends, by its command's end or by a TERM to the script,
// and so do the scheduler and the command. The data folder keeps only the prints' folder.
TEST(StampanteDemo, FinitoNonLasciaNienteDietro)
{
    if (QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
            .isEmpty())
        GTEST_SKIP() << "cupsd non installato";
    if (::geteuid() != 0 || !::getpwnam("lp"))
        GTEST_SKIP() << "serve root e l'utente lp";
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    // Closed to everyone else: the printing user cannot reach the data folder.
    ASSERT_TRUE(QFile::setPermissions(cartella.path(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QString dati = cartella.filePath(QStringLiteral("dati"));
    ASSERT_TRUE(QDir().mkdir(dati));
    for (const bool segnale : {false, true}) {
        SCOPED_TRACE(segnale ? "TERM" : "fine del comando");
        StampanteDemo demo(dati);
        ASSERT_TRUE(demo.Server().startsWith(demo.Run() + u'/')) << demo.Server().toStdString() << "\n"
                                                                 << demo.Messaggi().toStdString();
        bool ok = false;
        const qint64 scheduler = Leggi(demo.Run() + QStringLiteral("/cupsd.pid")).trimmed().toLongLong(&ok);
        ASSERT_TRUE(ok && scheduler > 0);
        ASSERT_GT(demo.Comando(), 0);
        EXPECT_TRUE(demo.Termina(segnale));
        EXPECT_FALSE(QFileInfo::exists(demo.Run()));
        EXPECT_NE(::kill(pid_t(scheduler), 0), 0) << "the scheduler still runs";
        EXPECT_NE(::kill(pid_t(demo.Comando()), 0), 0) << "the command still runs";
        EXPECT_EQ(QDir(dati).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("stampe")});
    }
}

// Whether a process of that id runs: a zombie left to a parent that never reaps it runs no more.
bool Vivo(qint64 pid)
{
    if (pid <= 0 || ::kill(pid_t(pid), 0) != 0)
        return false;
    const QByteArray stato = Leggi(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype fine = stato.lastIndexOf(')');
    return fine < 0 || stato.mid(fine + 2, 1) != "Z";
}

// The parent of a process, as the kernel has it (0 when it is gone).
qint64 Genitore(qint64 pid)
{
    const QByteArray stato = Leggi(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype fine = stato.lastIndexOf(')');
    return fine < 0 ? 0 : stato.mid(fine + 2).split(' ').value(1).toLongLong();
}

// Waits, bounded, for a condition met; whether it was.
bool Entro(int ms, const std::function<bool()> &fatto)
{
    const QDeadlineTimer limite(ms);
    while (!fatto()) {
        if (limite.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// The demo's script around the stand-in menu, which launches a program of the test's own: the
// program reports its process and, when it is told to end, whether the printer was still there.
// Everything it started is killed and its folders removed when the test ends, however it ends.
class MenuConStampante {
public:
    // conScript false: the menu alone, as the script runs it when the machine has a printer.
    explicit MenuConStampante(const QString &dati, bool conScript = true) : mDati(dati)
    {
        mRun = QStringLiteral("/run/vendulini-stampante-") + Cksum(dati);
        mRunPrima = QFileInfo::exists(mRun);
        QFile ini(QDir(dati).filePath(QStringLiteral("menu.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            return;
        ini.write("[Menu]\nId=MENU\nUtente=mario\nTerminale=CASSA1\n[Parametri]\nNomeDBQore=ditta.db\n");
        ini.close();
        const QString programma = QDir(dati).filePath(QStringLiteral("programma.sh"));
        QFile f(programma);
        if (!f.open(QIODevice::WriteOnly))
            return;
        f.write("#!/bin/sh\n"
                "trap 'kill \"$figlio\" 2>/dev/null; if [ -S \"$CUPS_SERVER\" ]; then echo si; else echo no; fi "
                ">\"$VENDULINI_DATA/stampante.alla.fine\"; exit 0' TERM\n"
                "sleep 600 &\n"
                "figlio=$!\n"
                "echo $$ $figlio >\"$VENDULINI_DATA/programma.pid.tmp\" && mv \"$VENDULINI_DATA/programma.pid.tmp\" "
                "\"$VENDULINI_DATA/programma.pid\"\n"
                "wait \"$figlio\"\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), dati + QStringLiteral("-nessuno.sock"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        mScript.setProcessEnvironment(env);
        mScript.setProcessChannelMode(QProcess::MergedChannels);
        const QStringList menu{QStringLiteral("--dati"), dati, QStringLiteral("--socket"),
                               QDir(dati).filePath(QStringLiteral("menu.sock")), QStringLiteral("--programma"),
                               programma};
        if (conScript)
            mScript.start(QStringLiteral("bash"),
                          QStringList{QStringLiteral(VENDULINI_STAMPANTE_DEMO), dati, QStringLiteral(VENDULINI_MENU_EXE)} +
                              menu);
        else
            mScript.start(QStringLiteral(VENDULINI_MENU_EXE), menu);
        mScript.waitForStarted(10000);
        // The program up, and its menu (its parent).
        Entro(60000, [&] {
            const QList<QByteArray> id = Leggi(QDir(dati).filePath(QStringLiteral("programma.pid"))).trimmed().split(' ');
            mProgramma = id.value(0).toLongLong();
            mAttesa = id.value(1).toLongLong();
            return mProgramma > 0 || mScript.state() == QProcess::NotRunning;
        });
        mMenu = Genitore(mProgramma);
        mStampante = Cartella();
        mScheduler = Leggi(mStampante + QStringLiteral("/cupsd.pid")).trimmed().toLongLong();
    }
    ~MenuConStampante()
    {
        for (const qint64 p : {mProgramma, mAttesa, mMenu})
            if (Vivo(p))
                ::kill(pid_t(p), SIGKILL);
        if (mScript.state() != QProcess::NotRunning) {
            mScript.kill();
            mScript.waitForFinished(10000);
        }
        if (Vivo(mScheduler) && Leggi(QStringLiteral("/proc/%1/cmdline").arg(mScheduler)).contains(mStampante.toLocal8Bit()))
            ::kill(pid_t(mScheduler), SIGKILL);
        if (!mRunPrima && QFileInfo::exists(mRun))
            QDir(mRun).removeRecursively();
    }

    // The signal to the script alone; whether the script ended within the bound.
    bool Ferma(int segnale)
    {
        ::kill(pid_t(mScript.processId()), segnale);
        return mScript.waitForFinished(60000);
    }

    // Where the script keeps its scheduler: under /run when the printing user cannot reach the
    // data folder, else in it.
    QString Cartella() const
    {
        return QFileInfo::exists(mRun) && !mRunPrima ? mRun : QDir(mDati).filePath(QStringLiteral("stampante-demo"));
    }
    qint64 Programma() const { return mProgramma; }
    qint64 Menu() const { return mMenu; }
    qint64 Scheduler() const { return mScheduler; }
    QString Uscita() { return QString::fromLocal8Bit(mScript.readAll()); }
    int Stato() const { return mScript.exitStatus() == QProcess::NormalExit ? mScript.exitCode() : -1; }

private:
    static QString Cksum(const QString &dati)
    {
        QProcess p;
        p.start(QStringLiteral("cksum"), {});
        p.write(dati.toLocal8Bit());
        p.closeWriteChannel();
        if (!p.waitForFinished(10000))
            p.kill(), p.waitForFinished(5000);
        return QString::fromLatin1(p.readAllStandardOutput()).section(u' ', 0, 0);
    }

    QString mDati, mRun, mStampante;
    bool mRunPrima = false;
    qint64 mProgramma = 0, mAttesa = 0, mMenu = 0, mScheduler = 0; // mAttesa: the program's own child
    QProcess mScript;
};

// TERM or INT to the script: the menu ends, and so does the program it launched, by its id,
// while the printer is still there; then the printer and its folder go. Nothing is left to
// refuse the next start.
TEST(StampanteDemo, FermatoChiudeMenuEProgrammaPrimaDellaStampante)
{
    if (QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
            .isEmpty())
        GTEST_SKIP() << "cupsd non installato";
    for (const int segnale : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(segnale == SIGTERM ? "TERM" : "INT");
        QTemporaryDir cartella;
        ASSERT_TRUE(cartella.isValid());
        const QString dati = cartella.filePath(QStringLiteral("dati"));
        ASSERT_TRUE(QDir().mkdir(dati));
        MenuConStampante demo(dati);
        ASSERT_GT(demo.Programma(), 0) << demo.Uscita().toStdString();
        ASSERT_GT(demo.Menu(), 1) << demo.Uscita().toStdString();
        ASSERT_TRUE(Vivo(demo.Scheduler())) << demo.Uscita().toStdString();
        const QString stampante = demo.Cartella();

        EXPECT_TRUE(demo.Ferma(segnale)) << demo.Uscita().toStdString();
        EXPECT_TRUE(Entro(10000, [&] { return !Vivo(demo.Programma()); })) << "the program still runs";
        EXPECT_FALSE(Vivo(demo.Menu())) << "the menu still runs";
        EXPECT_FALSE(Vivo(demo.Scheduler())) << "the scheduler still runs";
        EXPECT_EQ(Leggi(QDir(dati).filePath(QStringLiteral("stampante.alla.fine"))), QByteArray("si\n"))
            << "the program was not ended before the printer";
        EXPECT_FALSE(QFileInfo::exists(stampante)) << stampante.toStdString();
    }
}

// The menu alone told to stop (TERM, INT or HUP) ends the program it launched, by its id, and
// then itself with the signal's status.
TEST(StampanteDemo, IlMenuFermatoChiudeIlProgrammaCheHaAvviato)
{
    for (const int segnale : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(segnale);
        QTemporaryDir cartella;
        ASSERT_TRUE(cartella.isValid());
        MenuConStampante menu(cartella.path(), false);
        ASSERT_GT(menu.Programma(), 0) << menu.Uscita().toStdString();
        ASSERT_GT(menu.Menu(), 1) << menu.Uscita().toStdString();
        EXPECT_TRUE(menu.Ferma(segnale)) << menu.Uscita().toStdString();
        EXPECT_EQ(menu.Stato(), 128 + segnale) << menu.Uscita().toStdString();
        EXPECT_TRUE(Entro(10000, [&] { return !Vivo(menu.Programma()); })) << "the program still runs";
        EXPECT_TRUE(QFileInfo::exists(cartella.filePath(QStringLiteral("stampante.alla.fine"))))
            << "the program was not asked to end";
    }
}

} // namespace
