/*
 * Checks that the menu names, saves and reads back the e-mail parameters as asked, and that
 * passwords stay out of ordinary reads, ini files, events and printed output. The table test calls
 * the naming and command functions directly, while the fixture's tests write through a client,
 * send a save or delete command and then compare the client's answers with the files on disk.
 * Order matters there: a save copies the values the menu holds at that moment, and a changed ini
 * file reaches the client only after a read-back command. SegretiMenu is also driven alone on a
 * temporary folder, and one test runs the real menu as a separate process.
 */
#include "platform/errori/ErroreRT.h"
#include "platform/menu/MenuClient.h"
#include "platform/menu/MenuLink.h"
#include "platform/menu/MenuStandIn.h"
#include "platform/menu/ParametriEmail.h"
#include "platform/menu/SegretiMenu.h"
#include "platform/testo/IniFile.h"
#include "MenuReale.h"
#include "support/MenuDiProva.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using TestSupport::NumeroErrore;

namespace {

// Shared by the tests so that one search for these bytes in a file, an event or the output shows
// whether a password got there.
const QString Password = QStringLiteral("Segreta#Pwd-7731");

// A command string: sign, terminal letter, then the three configurations' letters.
QString Comando(QChar segno, QChar dove, const QString &conf0, const QString &conf1, const QString &conf2)
{
    // With blocks of 22 letters the string is 1 + 1 + 3 * 22 + 1 = 69 long, the length the table
    // test expects; the closing V is part of the format.
    return QString(segno) + dove + conf0 + conf1 + conf2 + u'V';
}
// Twenty-two letters: "S" at the listed positions, "N" elsewhere.
QString Blocco(std::initializer_list<int> si)
{
    // Positions count from 1, so Blocco({11}) sets index 10. The caller must stay within 1 and
    // NumPosizioni, as the index is not checked here.
    QString b(ParametriEmail::NumPosizioni, u'N');
    for (int p : si)
        b[p - 1] = u'S';
    return b;
}
const QString Nessuno = Blocco({});

mode_t Modo(const QString &percorso)
{
    // A failed stat gives 0, which equals neither 0600 nor 0700, so a missing file fails the
    // permission checks. The mask drops the file type and keeps the permission bits.
    struct stat st {};
    if (::stat(QFile::encodeName(percorso).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

QByteArray Contenuto(const QString &percorso)
{
    // A file that cannot be opened gives an empty array, the same as an empty file.
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ParametriEmailTabella, ChiaviEComandi)
{
    EXPECT_EQ(ParametriEmail::LunghezzaComando, 69);
    // Positions run from 1 to 22, and one past the end gives an empty name instead of an error.
    EXPECT_EQ(ParametriEmail::Chiave(15), QStringLiteral("EmailPwd"));
    EXPECT_EQ(ParametriEmail::Chiave(22), QStringLiteral("EmailTipoNum"));
    EXPECT_TRUE(ParametriEmail::Chiave(23).isEmpty());
    // The second argument is the configuration counted from 0 and the third says whether names
    // carry a number: index 1 gives the suffix 2. Position 7 is a common key, so it has a plain
    // name at index 0 and none at index 2.
    EXPECT_EQ(ParametriEmail::NomeParametro(11, 1, true), QStringLiteral("EmailServerSMTP2"));
    EXPECT_EQ(ParametriEmail::NomeParametro(11, 0, false), QStringLiteral("EmailServerSMTP"));
    EXPECT_EQ(ParametriEmail::NomeParametro(7, 0, true), QStringLiteral("EmailFileLog"));
    EXPECT_TRUE(ParametriEmail::NomeParametro(7, 2, true).isEmpty());

    struct Caso {
        QString tipoNum;
        int attiva;
    };
    // Spaces around the number are ignored, text that is no number and negative values count as 0,
    // and anything above 3 is lowered to 3.
    for (const Caso &c : {Caso {QString(), 0}, Caso {QStringLiteral("0"), 0}, Caso {QStringLiteral("-2"), 0},
                          Caso {QStringLiteral("x"), 0}, Caso {QStringLiteral("2"), 2}, Caso {QStringLiteral(" 3 "), 3},
                          Caso {QStringLiteral("7"), 3}})
        EXPECT_EQ(ParametriEmail::ConfigurazioneAttiva(c.tipoNum), c.attiva) << c.tipoNum.toStdString();

    // The match ignores case and accepts any digits after the name, even 13, which is no real
    // configuration; other letters before or after it make it a different name.
    for (const char *n : {"EmailPwd", "emailpwd", "EMAILPWD2", "EmailPwd13"})
        EXPECT_TRUE(ParametriEmail::EPassword(QString::fromLatin1(n))) << n;
    for (const char *n : {"EmailPwdX", "EmailPw", "xEmailPwd"})
        EXPECT_FALSE(ParametriEmail::EPassword(QString::fromLatin1(n))) << n;
    // The answer takes the table's spelling whatever case was asked for. A number is added just to
    // a bare per-configuration key: common keys, names already numbered and configuration 0 come
    // back without one.
    EXPECT_EQ(ParametriEmail::NomeNellaConfigurazione(QStringLiteral("emailserversmtp"), 2), QStringLiteral("EmailServerSMTP2"));
    EXPECT_EQ(ParametriEmail::NomeNellaConfigurazione(QStringLiteral("EmailPwd"), 3), QStringLiteral("EmailPwd3"));
    EXPECT_EQ(ParametriEmail::NomeNellaConfigurazione(QStringLiteral("EmailFileLog"), 2), QStringLiteral("EmailFileLog"));
    EXPECT_EQ(ParametriEmail::NomeNellaConfigurazione(QStringLiteral("EmailServerSMTP1"), 2), QStringLiteral("EmailServerSMTP1"));
    EXPECT_EQ(ParametriEmail::NomeNellaConfigurazione(QStringLiteral("EmailServerSMTP"), 0), QStringLiteral("EmailServerSMTP"));
    // Reading from the ini file goes by a list of allowed names: per-configuration keys numbered
    // up to 3 and common keys without a number. Passwords and keys foreign to the e-mail table are
    // left out.
    EXPECT_TRUE(ParametriEmail::NomeLeggibileDaIni(QStringLiteral("EmailLogin3")));
    EXPECT_TRUE(ParametriEmail::NomeLeggibileDaIni(QStringLiteral("UsaPdf995")));
    for (const char *n : {"EmailPwd", "EmailPwd1", "EmailLogin4", "EmailFileLog1", "NomeDBQore"})
        EXPECT_FALSE(ParametriEmail::NomeLeggibileDaIni(QString::fromLatin1(n))) << n;

    // Malformed strings.
    const QString buono = Comando(u'+', u'p', Blocco({1}), Nessuno, Nessuno);
    // The unchanged string must be accepted first, or the refusals below would prove nothing about
    // the single change made in each.
    ASSERT_TRUE(ParametriEmail::LeggiComando(buono, true));
    // In order: one letter short, wrong closing letter, unknown sign, upper-case terminal letter,
    // a lower-case s inside the first block (index 5 is its position 4), and one letter too many.
    for (const QString &s : {buono.chopped(1), buono.chopped(1) + u'W', QString(buono).replace(0, 1, u'*'),
                             QString(buono).replace(1, 1, u'P'), QString(buono).replace(5, 1, u's'), buono + u'V'})
        EXPECT_FALSE(ParametriEmail::LeggiComando(s, true)) << s.toStdString();

    // Everything chosen: the password never, the common keys once, X where nothing exists.
    QString tutte(ParametriEmail::NumPosizioni, u'S');
    const auto c = ParametriEmail::LeggiComando(Comando(u'-', u'g', tutte, tutte, tutte), true);
    // Stops the test before the empty result is dereferenced.
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->salva);
    EXPECT_TRUE(c->comune);
    // The 22 positions are 9 common and 13 per configuration. Without the password 12 remain, so 9
    // + 36 = 45 names, although the common keys were chosen in all three blocks.
    EXPECT_EQ(c->nomi.size(), size_t(9 + 3 * 12)); // 9 common keys, 12 per configuration without the password
    for (const QString &n : c->nomi)
        EXPECT_FALSE(ParametriEmail::EPassword(n)) << n.toStdString();
    // With false as second argument just the first block counts and names carry no number.
    // Position 15, the password, is dropped, and the 11 in the second block adds nothing.
    const auto singola = ParametriEmail::LeggiComando(Comando(u'+', u'p', Blocco({11, 15, 22}), Blocco({11}), Nessuno), false);
    ASSERT_TRUE(singola);
    EXPECT_EQ(singola->nomi, (std::vector<QString> {QStringLiteral("EmailServerSMTP"), QStringLiteral("EmailTipoNum")}));
}

// Terminale becomes the suffix of this terminal's section, Ini names the file the commands work
// on, and EmailTipoNum=2 makes configuration 2 the active one.
const QString MenuIni = QStringLiteral(
    "[Menu]\n"
    "Id=MENU1\n"
    "Terminale=CASSA2\n"
    "Ini=qorwin.ini\n"
    "[Parametri]\n"
    "NomeDBQore=ditta.db\n"
    "EmailTipoNum=2\n");

// Runs a menu on its own folder with one connected client, and gives the tests two views of the
// result: the client's answers and the files as they are on disk.
class MenuParametriEmail : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps GoogleTest from running the test body, so the bodies can use
        // client without checking it.
        ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
        client = menu.NuovoClient();
        // A direct connection runs the lambda inside the emit, on the emitting thread. An event
        // raised before an answer is sent is therefore already in the list when the client has
        // that answer.
        QObject::connect(menu.StandIn(), &MenuStandIn::Evento, menu.StandIn(),
                         [this](const QString &t) { eventi << t; }, Qt::DirectConnection);
    }
    QString WorkIni() const { return QDir(menu.Cartella()).filePath(QStringLiteral("qorwin.ini")); }
    QString MenuIniPath() const { return QDir(menu.Cartella()).filePath(QStringLiteral("menu.ini")); }
    std::optional<QString> InIni(const QString &sezione, const QString &chiave) const
    {
        // Reads the file itself and not through the menu, so it shows what a command really wrote.
        // A key that is not there gives an empty optional.
        return IniFile::Leggi(WorkIni(), sezione, chiave);
    }
    QString FileSegreti()
    {
        QString p;
        // p is filled through a reference, so this relies on Esegui returning after the lambda has
        // run.
        menu.Esegui([&](MenuStandIn &m) { p = m.FileSegreti(); });
        return p;
    }
    void Scrivi(const char *nome, const QVariant &valore) { client->ScriviPar(QString::fromLatin1(nome), QString(), valore); }
    QString Leggi(const char *nome) { return client->LeggiPar(QString::fromLatin1(nome)).toString(); }
    QString LeggiSegreto(const char *nome) { return client->LeggiSegreto(QString::fromLatin1(nome)); }

    QStringList eventi; // written on the stand-in's thread, read after its answers; outlives it
    MenuDiProva menu {MenuIni};
    // Declared last and so destroyed first, while the menu it is connected to still exists.
    std::unique_ptr<MenuClient> client;
};

TEST_F(MenuParametriEmail, SalvaCancellaERileggeDalFileIniQuestoTerminaleSuiComuni)
{
    Scrivi("EmailServerSMTP1", QStringLiteral("smtp.uno.it"));
    Scrivi("EmailServerSMTP2", QStringLiteral("smtp.due.it"));
    Scrivi("EmailLogin2", QStringLiteral("cassa@due.it"));
    Scrivi("EmailFileLog", QStringLiteral("log email.txt"));
    Scrivi("UsaPdf995", QStringLiteral("S"));
    Scrivi("EmailPwd2", Password);

    // Common: the file log, the SMTP of configurations 1 and 2, and the password asked for.
    client->ScriviPar(ParametriEmail::ScriviIniComuni, QString(),
                      Comando(u'+', u'g', Blocco({7, 11, 15}), Blocco({11, 14, 15}), Nessuno));
    // The letter g writes to the section without a terminal name, p to the one with it.
    const QString comune = ParametriEmail::SezioneIni;
    EXPECT_EQ(InIni(comune, QStringLiteral("EmailServerSMTP1")), QStringLiteral("smtp.uno.it"));
    EXPECT_EQ(InIni(comune, QStringLiteral("EmailServerSMTP2")), QStringLiteral("smtp.due.it"));
    EXPECT_EQ(InIni(comune, QStringLiteral("EmailLogin2")), QStringLiteral("cassa@due.it"));
    EXPECT_EQ(InIni(comune, QStringLiteral("EmailFileLog")), QStringLiteral("log email.txt"));
    // Position 15 was chosen in both blocks and still leaves no password in the file; UsaPdf995,
    // position 2, was simply not chosen.
    EXPECT_FALSE(InIni(comune, QStringLiteral("EmailPwd2")));
    EXPECT_FALSE(InIni(comune, QStringLiteral("UsaPdf995")));
    // This terminal: other values for the SMTP of configuration 2 and the PDF driver.
    Scrivi("EmailServerSMTP2", QStringLiteral("smtp.cassa2.it"));
    // Position 2 is the common key UsaPdf995, and 11 in the second block is EmailServerSMTP2, so
    // two keys go to the terminal's section.
    client->ScriviPar(ParametriEmail::ScriviIniComuni, QString(), Comando(u'+', u'p', Blocco({2}), Blocco({11}), Nessuno));
    const QString terminale = ParametriEmail::SezioneIni + QStringLiteral(" CASSA2");
    EXPECT_EQ(InIni(terminale, QStringLiteral("EmailServerSMTP2")), QStringLiteral("smtp.cassa2.it"));
    EXPECT_EQ(InIni(terminale, QStringLiteral("UsaPdf995")), QStringLiteral("S"));
    EXPECT_FALSE(InIni(terminale, QStringLiteral("EmailServerSMTP1")));

    // Changed meanwhile, then read back: this terminal's over the common ones.
    Scrivi("EmailServerSMTP1", QStringLiteral("cambiato"));
    // Overwriting the values in the menu makes sure that the answers below come from the file and
    // not from what was written earlier.
    Scrivi("EmailServerSMTP2", QStringLiteral("cambiato"));
    Scrivi("UsaPdf995", QStringLiteral("N"));
    Scrivi("EmailLogin2", QStringLiteral("cambiato"));
    client->ScriviPar(ParametriEmail::LeggiIniComuni, QString(), 1);
    EXPECT_EQ(Leggi("EmailServerSMTP1"), QStringLiteral("smtp.uno.it"));
    // This key is in both sections and the terminal's value wins; EmailServerSMTP1 and EmailLogin2
    // exist just in the common one and come from there.
    EXPECT_EQ(Leggi("EmailServerSMTP2"), QStringLiteral("smtp.cassa2.it"));
    EXPECT_EQ(Leggi("UsaPdf995"), QStringLiteral("S"));
    EXPECT_EQ(Leggi("EmailLogin2"), QStringLiteral("cassa@due.it"));
    // Reading the ini file back leaves the password alone, as the file holds none.
    EXPECT_EQ(LeggiSegreto("EmailPwd2"), Password);

    // Deleting this terminal's SMTP brings the common one back at the next reading.
    client->ScriviPar(ParametriEmail::ScriviIniComuni, QString(), Comando(u'-', u'p', Nessuno, Blocco({11}), Nessuno));
    // The deletion changes the file; this second reading replaces smtp.cassa2.it, which the menu
    // still holds from the first one.
    client->ScriviPar(ParametriEmail::LeggiIniComuni, QString(), 1);
    EXPECT_FALSE(InIni(terminale, QStringLiteral("EmailServerSMTP2")));
    // A deletion removes the chosen keys and leaves the rest of the section in place.
    EXPECT_EQ(InIni(terminale, QStringLiteral("UsaPdf995")), QStringLiteral("S"));
    EXPECT_EQ(Leggi("EmailServerSMTP2"), QStringLiteral("smtp.due.it"));

    // The commands are not parameters: nothing of them stays in menu.ini.
    const QByteArray menuIni = Contenuto(MenuIniPath());
    EXPECT_FALSE(menuIni.contains("ScriviIniComuni"));
    EXPECT_FALSE(menuIni.contains("LeggiIniComuni"));
    // Sign, letter and V without the blocks are 3 letters instead of 69, so the command is refused
    // with an error.
    EXPECT_EQ(NumeroErrore([&] { client->ScriviPar(ParametriEmail::ScriviIniComuni, QString(), QStringLiteral("+pV")); }),
              MenuLink::ErrMessaggioNonValido);
}

TEST_F(MenuParametriEmail, LIniNonRiportaChiaviEstraneeNeLaPassword)
{
    {
        // Leaving the block closes the file, which flushes QFile's buffer before the menu reads
        // it. Of the five keys written here just EmailLogin2 may be taken over.
        QFile f(WorkIni());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[ParametriEmail]\nNomeDBQore=altro.db\nEmailPwd2=dal file\nEmailLogin2=dal file\nDitta.Moneta=Lire\n");
    }
    // Set before the reading, so a password taken from the file would replace it and show below.
    Scrivi("EmailPwd2", Password);
    client->ScriviPar(ParametriEmail::LeggiIniComuni, QString(), 1);
    EXPECT_EQ(Leggi("EmailLogin2"), QStringLiteral("dal file"));
    EXPECT_EQ(LeggiSegreto("EmailPwd2"), Password);
    EXPECT_TRUE(Leggi("Ditta.Moneta").isEmpty());
    // Compared by its ending, so a folder placed before the file name makes no difference.
    EXPECT_TRUE(Leggi("NomeDBQore").endsWith(QStringLiteral("ditta.db")));
}

TEST_F(MenuParametriEmail, LaChiaveSenzaNumeroRispondeConLaConfigurazioneAttiva)
{
    // The unnumbered keys get values of their own, so each answer tells which key it came from.
    Scrivi("EmailServerSMTP", QStringLiteral("senza numero"));
    Scrivi("EmailServerSMTP2", QStringLiteral("smtp.due.it"));
    Scrivi("EmailServerSMTP3", QStringLiteral("smtp.tre.it"));
    Scrivi("EmailPwd", QStringLiteral("vecchia"));
    Scrivi("EmailPwd2", Password);
    Scrivi("EmailFileLog", QStringLiteral("log.txt"));
    // EmailTipoNum is 2 from menu.ini, so the bare name answers with EmailServerSMTP2; the common
    // EmailFileLog below has no numbered form and answers as it is.
    EXPECT_EQ(Leggi("EmailServerSMTP"), QStringLiteral("smtp.due.it"));
    EXPECT_EQ(LeggiSegreto("EmailPwd"), Password);
    EXPECT_EQ(Leggi("EmailFileLog"), QStringLiteral("log.txt"));
    Scrivi("EmailTipoNum", 9); // above 3 counts as 3
    EXPECT_EQ(Leggi("EmailServerSMTP"), QStringLiteral("smtp.tre.it"));
    // Configuration 3 has no password, and the answer is empty: neither the unnumbered one nor
    // that of configuration 2 stands in for it.
    EXPECT_TRUE(LeggiSegreto("EmailPwd").isEmpty());
    Scrivi("EmailTipoNum", 0); // one configuration: the keys as named
    EXPECT_EQ(Leggi("EmailServerSMTP"), QStringLiteral("senza numero"));
    EXPECT_EQ(LeggiSegreto("EmailPwd"), QStringLiteral("vecchia"));
}

TEST_F(MenuParametriEmail, LaPasswordStaSoloNelFileRiservato)
{
    Scrivi("EmailPwd", Password);
    Scrivi("EmailPwd1", Password);
    Scrivi("EmailLogin1", QStringLiteral("cassa"));
    // Even a string that asks for the password saves none.
    QString tutte(ParametriEmail::NumPosizioni, u'S');
    client->ScriviPar(ParametriEmail::ScriviIniComuni, QString(), Comando(u'+', u'p', tutte, tutte, tutte));
    client->ScriviPar(ParametriEmail::ScriviIniComuni, QString(), Comando(u'+', u'g', tutte, tutte, tutte));
    client->ScriviPar(ParametriEmail::LeggiIniComuni, QString(), 1);
    // Shows that the commands did write the file, so the missing password below is not due to an
    // empty file.
    EXPECT_EQ(InIni(ParametriEmail::SezioneIni, QStringLiteral("EmailLogin1")), QStringLiteral("cassa"));

    const QString segreti = FileSegreti();
    EXPECT_FALSE(Contenuto(MenuIniPath()).contains(Password.toUtf8()));
    EXPECT_FALSE(Contenuto(WorkIni()).contains(Password.toUtf8()));
    // Not even the key's name may appear, with or without a number.
    EXPECT_FALSE(Contenuto(MenuIniPath()).contains("EmailPwd"));
    EXPECT_FALSE(Contenuto(WorkIni()).contains("EmailPwd"));
    EXPECT_EQ(Modo(segreti), mode_t(0600));
    EXPECT_EQ(Modo(QFileInfo(segreti).absolutePath()), mode_t(0700));
    // The passwords are kept outside the menu's folder, under the user's configuration folder, so
    // copying the menu's folder does not take them along.
    EXPECT_FALSE(segreti.startsWith(menu.Cartella()));
    EXPECT_TRUE(segreti.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
    EXPECT_FALSE(QFileInfo::exists(segreti + QStringLiteral(".tmp-%1").arg(QCoreApplication::applicationPid())));
    for (const QString &e : eventi)
        EXPECT_FALSE(e.contains(Password)) << e.toStdString();
    // Without this an empty list would pass the loop above with nothing checked.
    EXPECT_FALSE(eventi.isEmpty());

    // An empty value removes it; another menu on the same folder reads what is kept.
    Scrivi("EmailPwd", QString());
    // The client is closed before a second menu opens the same folder; the first menu belongs to
    // the fixture and lasts until the test ends.
    client->Disconnetti();
    client.reset();
    MenuDiProva secondo(QString(), menu.Cartella());
    ASSERT_TRUE(secondo.Avviato()) << secondo.Errore().toStdString();
    auto c2 = secondo.NuovoClient();
    EXPECT_EQ(c2->LeggiSegreto(QStringLiteral("EmailPwd1")), Password);
    // Configuration 2 is active and has none; without numbered configurations the unnumbered
    // one, removed above, is read.
    EXPECT_TRUE(c2->LeggiSegreto(QStringLiteral("EmailPwd")).isEmpty());
    c2->ScriviPar(QStringLiteral("EmailTipoNum"), QString(), 0);
    EXPECT_TRUE(c2->LeggiSegreto(QStringLiteral("EmailPwd")).isEmpty());
    EXPECT_EQ(c2->LeggiSegreto(QStringLiteral("EmailPwd1")), Password);
}

// The SMTP passwords and the databases' (the company database's, the SQL user's, the common
// database's) alike.
TEST(MenuParametriEmailAvvio, UnaPasswordInMenuIniVieneSpostataNelFileRiservato)
{
    // A single arg() replaces every %1 in the text, so the five password keys get the same value
    // while the two logins stay readable.
    MenuDiProva menu(QStringLiteral("[Menu]\nId=M\n[Parametri]\nNomeDBQore=ditta.db\nEmailPwd=%1\nEmailPwd3=%1\n"
                                    "EmailLogin=cassa\nPwdDbQore=%1\nSqlLogin=cassa\nSqlPwd=%1\nAccMenuPwd=%1\n")
                         .arg(Password));
    ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
    auto c = menu.NuovoClient();
    // No EmailTipoNum is set, so EmailPwd is read under its own name and not as that of a numbered
    // configuration.
    for (const char *nome : {"EmailPwd", "EmailPwd3", "PwdDbQore", "SqlPwd", "AccMenuPwd"})
        EXPECT_EQ(c->LeggiSegreto(QString::fromLatin1(nome)), Password) << nome;
    EXPECT_EQ(c->LeggiPar(QStringLiteral("EmailLogin")).toString(), QStringLiteral("cassa"));
    EXPECT_EQ(c->LeggiPar(QStringLiteral("SqlLogin")).toString(), QStringLiteral("cassa"));
    const QByteArray menuIni = Contenuto(QDir(menu.Cartella()).filePath(QStringLiteral("menu.ini")));
    // The menu must have rewritten menu.ini at its start: the passwords are gone, and the lines
    // beside them are still there.
    EXPECT_FALSE(menuIni.contains(Password.toUtf8()));
    EXPECT_TRUE(menuIni.contains("EmailLogin=cassa"));
    EXPECT_TRUE(menuIni.contains("SqlLogin=cassa"));
    QString segreti;
    menu.Esegui([&](MenuStandIn &m) { segreti = m.FileSegreti(); });
    EXPECT_EQ(Modo(segreti), mode_t(0600));
}

// The real vendulini-menu: whatever it prints while the password is written, read and the
// e-mail parameters saved and read back, the password is not there.
TEST(VenduliniMenuPassword, LUscitaDelMenuNonMostraLaPassword)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString socket = dir.filePath(QStringLiteral("m.sock"));
    QProcess menu;
    ASSERT_TRUE(AvviaMenuReale(menu, dir.path(), MenuIni, socket));
    {
        // The block ends the client before the menu process is told to stop.
        MenuClient c;
        c.ImpostaPercorsoSocket(socket);
        c.Connetti(QStringLiteral("MENU1"), QStringLiteral("VEN"), QString());
        c.ScriviPar(QStringLiteral("EmailPwd2"), QString(), Password);
        c.ScriviPar(QStringLiteral("EmailLogin2"), QString(), QStringLiteral("cassa"));
        // MenuIni makes configuration 2 active, so the bare name returns the password just written
        // as EmailPwd2.
        EXPECT_EQ(c.LeggiSegreto(QStringLiteral("EmailPwd")), Password);
        QString tutte(ParametriEmail::NumPosizioni, u'S');
        c.ScriviPar(ParametriEmail::ScriviIniComuni, QString(), Comando(u'+', u'p', tutte, tutte, tutte));
        c.ScriviPar(ParametriEmail::LeggiIniComuni, QString(), 1);
        c.Disconnetti();
    }
    menu.terminate();
    // Waiting for the end first means that the output read next is complete.
    ASSERT_TRUE(menu.waitForFinished(5000));
    const QByteArray uscita = menu.readAllStandardOutput() + menu.readAllStandardError();
    // Proves that the menu does print the commands it receives; a silent menu would pass the next
    // check without showing anything.
    EXPECT_TRUE(uscita.contains("ScriviIniComuni")) << uscita.constData();
    EXPECT_FALSE(uscita.contains(Password.toUtf8())) << uscita.constData();
    for (const char *f : {"menu.ini", "qorwin.ini"})
        EXPECT_FALSE(Contenuto(dir.filePath(QString::fromLatin1(f))).contains(Password.toUtf8())) << f;
}

TEST(SegretiMenuFile, ScrittoInteroConValoriStrani)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder "nuova" does not exist yet: loading a missing file must succeed, and the first
    // write must create both folder and file.
    const QString percorso = dir.filePath(QStringLiteral("nuova/segreti"));
    SegretiMenu s(percorso);
    ASSERT_TRUE(s.Carica());
    // An equals sign, a line break, something that looks like a percent escape, letters outside
    // ASCII and a final space: a plain key=value line would lose or alter some of them.
    const QString strano = QStringLiteral("a=b\n%41 ç€ ");
    ASSERT_TRUE(s.Scrivi(QStringLiteral("EmailPwd"), strano));
    ASSERT_TRUE(s.Scrivi(QStringLiteral("EmailPwd2"), QStringLiteral("x")));
    EXPECT_EQ(Modo(percorso), mode_t(0600));
    EXPECT_EQ(Modo(QFileInfo(percorso).absolutePath()), mode_t(0700));
    // A second object has nothing in memory, so its values come from the disk. It is asked in
    // other cases because names are matched without regard to case.
    SegretiMenu riletto(percorso);
    ASSERT_TRUE(riletto.Carica());
    EXPECT_EQ(riletto.Valore(QStringLiteral("emailpwd")), strano);
    EXPECT_EQ(riletto.Valore(QStringLiteral("EMAILPWD2")), QStringLiteral("x"));

    if (::geteuid() == 0)
        return; // permissions do not stop the superuser
    // A folder that cannot be written leaves the file and the values as they were.
    ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(percorso).absolutePath()).constData(), 0500), 0);
    QString errore;
    // The file's own mode still lets its owner write; it is the folder's 0500 that forbids
    // creating or replacing entries in it.
    EXPECT_FALSE(riletto.Scrivi(QStringLiteral("EmailPwd"), QStringLiteral("nuova"), &errore));
    EXPECT_FALSE(errore.isEmpty());
    // The message explains the failure without quoting the value that could not be saved.
    EXPECT_FALSE(errore.contains(QStringLiteral("nuova")));
    EXPECT_EQ(riletto.Valore(QStringLiteral("EmailPwd")), strano);
    ::chmod(QFile::encodeName(QFileInfo(percorso).absolutePath()).constData(), 0700);
    // The line above gives the folder its write permission back, which QTemporaryDir also needs to
    // delete the contents. The new object checks the disk, where the earlier check looked at
    // memory.
    SegretiMenu ancora(percorso);
    ASSERT_TRUE(ancora.Carica());
    EXPECT_EQ(ancora.Valore(QStringLiteral("EmailPwd")), strano);
}

// A reader of parameters by a name it was given (a print model's "M." fields, an e-mail text)
// never gets a password: a plain read answers as for a parameter not set, whatever the case of
// the name or the active configuration; only the secret read hands it out, and only for the
// passwords' names.
TEST(MenuPassword, UnaLetturaQualunqueNonRiceveLaPassword)
{
    MenuDiProva menu(QStringLiteral("[Menu]\nId=M\n[Parametri]\nNomeDBQore=ditta.db\nEmailTipoNum=2\nEmailPwd2=%1\n"
                                    "PwdDbQore=%1\nSqlPwd=%1\nAccMenuPwd=%1\nEmailLogin2=cassa\n")
                         .arg(Password));
    ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
    auto c = menu.NuovoClient();
    for (const char *nome : {"EmailPwd", "EmailPwd2", "emailpwd2", "PwdDbQore", "PWDDBQORE", "SqlPwd", "AccMenuPwd"}) {
        SCOPED_TRACE(nome);
        // "vuota" is the default sent along with the read; getting it back means that the menu
        // answered as for a parameter without a value.
        EXPECT_EQ(c->LeggiPar(QString::fromLatin1(nome), QStringLiteral("vuota")).toString(), QStringLiteral("vuota"));
        EXPECT_EQ(c->LeggiSegreto(QString::fromLatin1(nome)), Password);
    }
    // Ordinary keys still follow the active configuration: the answer is that of EmailLogin2.
    EXPECT_EQ(c->LeggiPar(QStringLiteral("EmailLogin")).toString(), QStringLiteral("cassa"));
    // An ordinary parameter, a name with one letter too many and a longer name that merely ends in
    // EmailPwd are refused with an error, not answered with an empty value.
    for (const char *nome : {"EmailLogin", "NomeDBQore", "EmailPwdX", "Personal.Tutti.§EmailPwd"})
        EXPECT_EQ(NumeroErrore([&] { c->LeggiSegreto(QString::fromLatin1(nome)); }), MenuLink::ErrMessaggioNonValido) << nome;
}

// The menu's password file, like libpq's .pgpass, is used only while it is the user's alone: one
// that others may read or write is refused, naming the file, its permissions and the command
// that mends it; nothing in it is read. Made private again, it reads as before.
TEST(SegretiMenuFile, UnFileAccessibileAdAltriERifiutato)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString percorso = dir.filePath(QStringLiteral("segreti"));
    {
        SegretiMenu s(percorso);
        ASSERT_TRUE(s.Carica());
        ASSERT_TRUE(s.Scrivi(QStringLiteral("EmailPwd"), Password));
    }
    // One read or write bit for the group or for others is enough to refuse the file: 0640 and
    // 0620 open it to the group, 0604 and 0602 to others, 0644 to both.
    for (const mode_t modo : {mode_t(0644), mode_t(0640), mode_t(0620), mode_t(0604), mode_t(0602)}) {
        SCOPED_TRACE(modo);
        ASSERT_EQ(::chmod(QFile::encodeName(percorso).constData(), modo), 0);
        // A new object for each mode, so a value loaded earlier cannot be mistaken for one read
        // now.
        SegretiMenu s(percorso);
        QString errore;
        EXPECT_FALSE(s.Carica(&errore));
        EXPECT_FALSE(s.Contiene(QStringLiteral("EmailPwd")));
        EXPECT_TRUE(errore.contains(percorso)) << errore.toStdString();
        // Base 8 prints the mode as chmod takes it: 0644 appears as 644, not as the decimal 420.
        EXPECT_TRUE(errore.contains(QStringLiteral("accessibile ad altri utenti (permessi %1)").arg(modo, 0, 8)))
            << errore.toStdString();
        EXPECT_TRUE(errore.contains(QStringLiteral("chmod 600 ") + percorso)) << errore.toStdString();
        EXPECT_FALSE(errore.contains(Password));
    }
    ASSERT_EQ(::chmod(QFile::encodeName(percorso).constData(), 0600), 0);
    SegretiMenu s(percorso);
    ASSERT_TRUE(s.Carica());
    EXPECT_EQ(s.Valore(QStringLiteral("EmailPwd")), Password);
}

// The menu started on such a file says why at its start and at every password asked for; the
// rest of its parameters it serves as usual.
TEST(SegretiMenuFile, IlMenuRifiutaIlFileEDiceCosaFare)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString percorso = dir.filePath(QStringLiteral("segreti"));
    {
        SegretiMenu s(percorso);
        ASSERT_TRUE(s.Carica());
        ASSERT_TRUE(s.Scrivi(QStringLiteral("PwdDbQore"), Password));
    }
    // The mode changes before the menu is built, so the menu finds the file already open to others
    // when it starts.
    ASSERT_EQ(::chmod(QFile::encodeName(percorso).constData(), 0644), 0);
    MenuDiProva menu(QStringLiteral("[Menu]\nId=M\n[Parametri]\nNomeDBQore=ditta.db\nSqlLogin=cassa\n"), QString(),
                     [&](MenuStandIn &m) { m.ImpostaFileSegreti(percorso); });
    ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
    QString allAvvio;
    menu.Esegui([&](MenuStandIn &m) { allAvvio = m.ErroreFileSegreti(); });
    EXPECT_TRUE(allAvvio.contains(QStringLiteral("chmod 600 ") + percorso)) << allAvvio.toStdString();
    auto c = menu.NuovoClient();
    try {
        c->LeggiSegreto(QStringLiteral("PwdDbQore"));
        // Reached just when no exception was thrown, which would mean that the menu used the
        // refused file.
        ADD_FAILURE() << "the password of a file others can read was handed out";
    } catch (const ErroreRT &e) {
        // The client receives the same text the menu kept from its start, including the command
        // that mends the file.
        EXPECT_EQ(e.Descrizione(), allAvvio);
    }
    EXPECT_EQ(c->LeggiPar(QStringLiteral("SqlLogin")).toString(), QStringLiteral("cassa"));
}

} // namespace
