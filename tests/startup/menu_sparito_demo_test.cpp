// The main menu gone while the till runs on the demo shop: the menu killed, as a crash ends it,
// and the program left running without it. On the header, F10, whose date check reads the stock
// year from the menu, says in its box that the main menu no longer runs and what to do (not that
// the date is wrong); then "Chiudi", which would bring the menu forward, says that the menu is
// gone and that the program closes, to be started again from the main menu. From the lines,
// their "Menu" says the same, and the close asks only its own question. Each time the program
// then ends by itself, normally.
#include "support/NegozioDemo.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The program the menu launched: its child named "vendulini"; 0 when there is none.
pid_t ProgrammaDelMenu(qint64 menu)
{
    const QStringList voci = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &voce : voci) {
        bool numero = false;
        const pid_t pid = voce.toInt(&numero);
        if (!numero)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(voce));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid …": the name may hold blanks and brackets, the last ")" ends it.
        const QString riga = QString::fromUtf8(stat.readAll());
        const qsizetype apre = riga.indexOf(u'('), chiude = riga.lastIndexOf(u')');
        if (apre < 0 || chiude < apre)
            continue;
        const QStringList campi = riga.mid(chiude + 2).split(u' ');
        if (riga.mid(apre + 1, chiude - apre - 1) == QLatin1String("vendulini") && campi.value(1).toLongLong() == menu)
            return pid;
    }
    return 0;
}

// The test takes in the program the menu leaves behind: while it lives, the orphans of the
// processes it started become its children (not init's), so that it learns how the program
// ended and reaps it. Whatever is still running of it at the end is killed.
class Orfano {
public:
    Orfano() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }
    ~Orfano()
    {
        // Still running as the test's child: ended; already ended: reaped by the look itself.
        if (mPid > 0 && !mRaccolto && ::waitpid(mPid, nullptr, WNOHANG) == 0) {
            ::kill(mPid, SIGKILL);
            ::waitpid(mPid, nullptr, 0);
        }
        if (mFd >= 0)
            ::close(mFd);
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    }
    Orfano(const Orfano &) = delete;
    Orfano &operator=(const Orfano &) = delete;

    // The process to wait for, a descendant of the test; false when it cannot be watched.
    bool Segui(pid_t pid)
    {
        mPid = pid;
        mFd = pid > 0 ? int(::syscall(SYS_pidfd_open, pid, 0)) : -1;
        return mFd >= 0;
    }
    // True once the process has ended (within millisecondi), with its wait status in *stato.
    bool Finito(int millisecondi, int *stato)
    {
        pollfd p{mFd, POLLIN, 0};
        int n;
        do
            n = ::poll(&p, 1, millisecondi);
        while (n < 0 && errno == EINTR);
        if (n <= 0)
            return false;
        mRaccolto = ::waitpid(mPid, stato, 0) == mPid;
        return mRaccolto;
    }

private:
    pid_t mPid = 0;
    int mFd = -1;
    bool mRaccolto = false;
};

using MenuSparitoDemo = testing::TestWithParam<TestSupport::Backend>;

TEST_P(MenuSparitoDemo, SaysWhatToDoAndTheTillCloses)
{
    struct Caso {
        const char *nome;
        const char *tasti; // after them, the menu is killed; then the keys of dopo
        const char *dopo;
        QStringList esito; // the report after the cue
    };
    const QString chiuso = QStringLiteral("messaggio=Il menu non è più disponibile | Vendulini viene chiuso: avviarlo "
                                          "di nuovo dal menu principale.");
    const Caso casi[] = {
        {"the header: F10, then its Chiudi",
         "attendi frmVendulTest\n"
         "campo txt 10\n",
         "tasto F10\n"
         "messaggio frmMsgCom\n"
         "premi Ok\n"
         "fuoco\n"
         "# Chiudi would bring the menu forward\n"
         "tasto Alt+C\n"
         "messaggio\n"
         "premi OK\n",
         {QStringLiteral("messaggio=Errore(462): Il menu principale non è più in esecuzione: il collegamento si è "
                         "interrotto (LeggiPar). | Chiudere Vendulini e avviarlo di nuovo dal menu principale."),
          QStringLiteral("finestra frmVendulTest, fuoco comDettaglio()"), chiuso}},
        {"the lines: Menu",
         "attendi frmVendulTest\n"
         "campo txt 10\n"
         "tasto F10\n"
         "attendi frmVendulDett\n"
         "campo txt 20\n",
         "tasto Alt+M\n"
         "messaggio\n"
         "premi OK\n"
         "# the close's own question: the empty receipt is left\n"
         "messaggio MsgEsci\n"
         "premi OK\n",
         {chiuso, QStringLiteral("messaggio=Confermi Uscita SENZA SALVATAGGIO dei Dettagli")}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // Declared first, it goes last: whatever of the program the shop's end leaves is reaped.
        Orfano programma;
        NegozioDemo negozio(GetParam(), QStringLiteral(VENDULINI_DBTOOL));
        ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
        QProcess menu;
        // The program writes where the menu did: into files, which outlive the menu, not into
        // the menu's pipes, which would break with it.
        menu.setStandardOutputFile(negozio.Percorso(QStringLiteral("menu.out")));
        menu.setStandardErrorFile(negozio.Percorso(QStringLiteral("menu.err")));
        const QString tasti = QString::fromUtf8(c.tasti) +
                              QStringLiteral("# the test now kills the menu, and only the menu\n"
                                             "segnale menu\n") +
                              QString::fromUtf8(c.dopo);
        ASSERT_TRUE(negozio.AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                          tasti));
        const qint64 pidMenu = menu.processId();
        ASSERT_TRUE(negozio.Rispondi(menu, QStringLiteral("menu"), [&] {
            const bool seguito = programma.Segui(ProgrammaDelMenu(pidMenu));
            menu.kill();
            return seguito && menu.waitForFinished(30000);
        })) << negozio.Esito().join(u'\n').toStdString();

        // Left alone, the program ends by itself after the last box, normally.
        int stato = -1;
        ASSERT_TRUE(programma.Finito(60000, &stato)) << negozio.Esito().join(u'\n').toStdString();
        EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0) << stato;
        QStringList esito = negozio.Esito();
        esito.removeAll(QStringLiteral("segnale=menu"));
        EXPECT_EQ(esito.join(u'\n').toStdString(),
                  (c.esito + QStringList{QStringLiteral("fatto")}).join(u'\n').toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(Backend, MenuSparitoDemo, testing::Values(TestSupport::Backend::SQLite),
                         TestSupport::backendName);

} // namespace
