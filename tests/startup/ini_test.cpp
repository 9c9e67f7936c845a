// The choice of the main ini and the screen factors read from it.
#include "Ambiente.h"
#include "startup/QorendaUtil.h"
#include "common/utilprg.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Makes the missing parent folders and overwrites an existing file. The ASSERT leaves only this
// helper, so the calling test goes on after a failed open.
void scrivi(const QString &percorso, const QString &testo)
{
    // QFile creates no folders; without this the candidate under "main/" could not be written.
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(testo.toUtf8());
}

// Where a qorwin.ini can be, in the order the search looks.
enum Candidato { SwitchI, Installazione, CartellaDati, ProgrammaMain, Corrente, Programma, Nessuno };

struct CasoIni {
    const char *nome;
    std::vector<Candidato> presenti;
    bool switchSuFileMancante; // /I names a file that does not exist
    // Nessuno means that the search must return an empty string.
    Candidato atteso;
};

class IniPrincipale : public testing::TestWithParam<CasoIni> {};

TEST_P(IniPrincipale, TheFirstExistingCandidateWins)
{
    const CasoIni c = GetParam();
    QTemporaryDir tmp;
    const QDir base(tmp.path());
    const QString dati = base.filePath(QStringLiteral("dati"));
    const QString programma = base.filePath(QStringLiteral("bin"));
    const QString corrente = base.filePath(QStringLiteral("lavoro"));
    // These folders exist in every case, so only the presence of the ini files differs.
    QDir().mkpath(dati);
    QDir().mkpath(programma);
    QDir().mkpath(corrente);
    const QString installazione = base.filePath(QStringLiteral("QorWinInst.ini"));

    // Each candidate has a path of its own, so the path returned tells which one won.
    QHash<Candidato, QString> file{
        {SwitchI, base.filePath(QStringLiteral("da-switch.ini"))},
        {Installazione, base.filePath(QStringLiteral("installata.ini"))},
        {CartellaDati, QDir(dati).filePath(QStringLiteral("qorwin.ini"))},
        {ProgrammaMain, QDir(programma).filePath(QStringLiteral("main/qorwin.ini"))},
        {Corrente, QDir(corrente).filePath(QStringLiteral("qorwin.ini"))},
        {Programma, QDir(programma).filePath(QStringLiteral("qorwin.ini"))},
    };
    for (Candidato p : c.presenti)
        scrivi(file.value(p), QStringLiteral("[Base]\n"));
    // The install file always names its ini; the ini itself may be missing.
    scrivi(installazione, QStringLiteral("[Setup]\nIniPrincipale=") + file.value(Installazione) + QStringLiteral("\n"));

    // /I is on the line in every case. Where SwitchI is not among the files present, it names a
    // file that was never written and the search must pass on to the next candidate.
    const QStringList riga{QStringLiteral("/M"), QStringLiteral("MENU"), QStringLiteral("/P"), QStringLiteral("VEN NUOVO 2"),
                           QStringLiteral("/I"),
                           c.switchSuFileMancante ? base.filePath(QStringLiteral("manca.ini")) : file.value(SwitchI),
                           QStringLiteral("/F"), QStringLiteral("frmVendulTest")};
    // The data folder and the current folder reach the search through process-wide state, so both
    // are saved here and put back afterwards.
    const QByteArray datiPrima = qgetenv("VENDULINI_DATA");
    qputenv("VENDULINI_DATA", dati.toUtf8());
    const QString primaCorrente = QDir::currentPath();
    QDir::setCurrent(corrente);

    const QString scelto =
        utilprg::CercaIniPrincipale(QStringLiteral("qorwin.ini"), installazione, riga, programma);

    // Restored before the checks, and before tmp deletes the folder that was current.
    QDir::setCurrent(primaCorrente);
    // qgetenv gives an empty array for an unset variable, so that case removes it rather than
    // leaving it set to nothing.
    if (datiPrima.isEmpty())
        qunsetenv("VENDULINI_DATA");
    else
        qputenv("VENDULINI_DATA", datiPrima);
    if (c.atteso == Nessuno) {
        EXPECT_TRUE(scelto.isEmpty());
    } else {
        EXPECT_EQ(QFileInfo(scelto).absoluteFilePath(), QFileInfo(file.value(c.atteso)).absoluteFilePath());
    }
}

// In "installedIniMissing" the install file still names installata.ini, which is not there, so the
// data folder's ini wins. The case names become part of the test names, so they hold only letters.
INSTANTIATE_TEST_SUITE_P(
    Avvio, IniPrincipale,
    testing::Values(
        CasoIni{"all", {SwitchI, Installazione, CartellaDati, ProgrammaMain, Corrente, Programma}, false, SwitchI},
        CasoIni{"missingSwitchFile", {Installazione, CartellaDati, Programma}, true, Installazione},
        CasoIni{"installedIniMissing", {CartellaDati, ProgrammaMain, Corrente, Programma}, false, CartellaDati},
        CasoIni{"programMain", {ProgrammaMain, Corrente, Programma}, false, ProgrammaMain},
        CasoIni{"current", {Corrente, Programma}, false, Corrente},
        CasoIni{"program", {Programma}, false, Programma},
        CasoIni{"none", {}, false, Nessuno}),
    [](const testing::TestParamInfo<CasoIni> &i) { return std::string(i.param.nome); });

struct CasoRisVid {
    const char *nome;
    const char *sezione; // body of [Risoluzione Video]
    // The factors expected back, where 0 stands for one left unset.
    double generale, persBase, staVid, help, msgCom;
};

class FattoriRisVid : public testing::TestWithParam<CasoRisVid> {};

// Differs from every factor written in the cases, so a result of 1.25 can only come from the
// screen.
constexpr double Auto = 1.25; // the automatic factor of the screen

TEST_P(FattoriRisVid, FollowTheGeneralFactorOrTheScreen)
{
    const CasoRisVid c = GetParam();
    QTemporaryDir tmp;
    gsFileIni = QDir(tmp.path()).filePath(QStringLiteral("qorwin.ini"));
    // Emptied so that no second ini set earlier stays in force during the read.
    gsFileIni2.clear();
    scrivi(gsFileIni, QStringLiteral("[Risoluzione Video]\n") + QString::fromUtf8(c.sezione));
    const auto f = QorendaUtil::LeggiFattoriRisVid(Auto);
    EXPECT_DOUBLE_EQ(f.generale, c.generale);
    EXPECT_DOUBLE_EQ(f.persBase, c.persBase);
    EXPECT_DOUBLE_EQ(f.staVid, c.staVid);
    EXPECT_DOUBLE_EQ(f.help, c.help);
    EXPECT_DOUBLE_EQ(f.msgCom, c.msgCom);
    // The file goes away with tmp, so the global must not keep its path.
    gsFileIni.clear();
}

// The sections use a decimal comma. In "derivedZero" Help=0 takes the screen's 1.25, while
// StaVid=-2 follows the personal base, itself 1.2 from Generale. In "personalBase" Generale=-2 is
// returned as it is, StaVid and Help take 0.9 from PersBase, and MsgCom keeps its own 1.1.
INSTANTIATE_TEST_SUITE_P(
    Avvio, FattoriRisVid,
    testing::Values(CasoRisVid{"empty", "", 0, 0, Auto, Auto, Auto},
                    CasoRisVid{"generalOnly", "Generale=1,2\n", 1.2, 1.2, 1.2, 1.2, 1.2},
                    CasoRisVid{"personalBase", "Generale=-2\nPersBase=0,9\nMsgCom=1,1\n", -2, 0.9, 0.9, 0.9, 1.1},
                    CasoRisVid{"derivedZero", "Generale=1,2\nHelp=0\nStaVid=-2\n", 1.2, 1.2, 1.2, Auto, 1.2},
                    CasoRisVid{"personalBaseUnsetFollowsScreen", "Generale=-2\n", -2, 0, Auto, Auto, Auto}),
    [](const testing::TestParamInfo<CasoRisVid> &i) { return std::string(i.param.nome); });

} // namespace
