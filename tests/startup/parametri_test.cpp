// Settings read from the menu and the ini at start.
#include "Ambiente.h"
#include "startup/QorendaUtil.h"
#include "support/MenuDiProva.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(Parametri, APersonalOptionNotSetGivesTheDefaultOneSetEmptyGivesEmpty)
{
    // Vuota is present with nothing after the equals sign while Mancante has no line, so the two
    // reads below tell "set empty" from "not set".
    MenuDiProva menu(QStringLiteral("[Parametri]\n"
                                    "Personal.Vendulini.§Vuota=\n"
                                    "Personal.Tutti.§DataMinima=01/01/2000\n"));
    ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
    auto client = menu.NuovoClient();
    // The global takes a bare pointer while the local client keeps ownership, so it must be set
    // before the first LeggiParPers and reset before this scope ends.
    goMenuClient = client.get();
    EXPECT_EQ(QorendaUtil::LeggiParPers(QStringLiteral("Vendulini"), QStringLiteral("Mancante"), QStringLiteral("def")),
              QVariant(QStringLiteral("def")));
    EXPECT_EQ(QorendaUtil::LeggiParPers(QStringLiteral("Vendulini"), QStringLiteral("Vuota"), QStringLiteral("def")).toString(),
              QString());
    // The ini spells it "Tutti" and the call "TUTTI": the name must be matched without regard to
    // case.
    EXPECT_EQ(QorendaUtil::LeggiParPers(QStringLiteral("TUTTI"), QStringLiteral("DataMinima"), QString()).toString(),
              QStringLiteral("01/01/2000"));
    goMenuClient = nullptr;
}

struct CasoMassimizzato {
    const char *lista;
    const char *terminale;
    const char *atteso;
};

class Massimizzato : public testing::TestWithParam<CasoMassimizzato> {};

// The terminal must equal a whole entry of the comma-separated list, ignoring case, blanks around
// entries and a trailing comma. "CASSA2" is not found in "CASSA12,XCASSA2", though it ends the
// second entry, so the result is empty rather than "2".
TEST_P(Massimizzato, WholeTerminalNamesOrTutti)
{
    const auto c = GetParam();
    EXPECT_EQ(QorendaUtil::StatoFinestra(QString::fromUtf8(c.lista), QString::fromUtf8(c.terminale)),
              QString::fromUtf8(c.atteso))
        << c.lista << " / " << c.terminale;
}

INSTANTIATE_TEST_SUITE_P(Parametri, Massimizzato,
                         testing::Values(CasoMassimizzato{"CASSA1,CASSA2", "cassa2", "2"},
                                         CasoMassimizzato{"CASSA1, CASSA2,", "CASSA2", "2"},
                                         CasoMassimizzato{"Tutti", "qualsiasi", "2"},
                                         CasoMassimizzato{"tutti,", "qualsiasi", "2"},
                                         CasoMassimizzato{"", "CASSA1", ""},
                                         CasoMassimizzato{"CASSA12,XCASSA2", "CASSA2", ""},
                                         CasoMassimizzato{"CASSA1", "CASSA12", ""}));

struct CasoCassa {
    short numCasse;
    const char *numCassaLoc;
    short atteso;
};

class NumeroCassa : public testing::TestWithParam<CasoCassa> {};

// A local number counts only from 1 up to the number of registers: with 3 registers, "3" gives 3,
// while "5", "0" and "x" fall back to 1. With no registers the answer is still 1.
TEST_P(NumeroCassa, OneOfTheRegistersOrTheFirst)
{
    const auto c = GetParam();
    EXPECT_EQ(mainVendulini::NumeroCassaLocale(c.numCasse, QString::fromUtf8(c.numCassaLoc)), c.atteso);
}

INSTANTIATE_TEST_SUITE_P(Parametri, NumeroCassa,
                         testing::Values(CasoCassa{0, "3", 1}, CasoCassa{1, "2", 1}, CasoCassa{3, "5", 1},
                                         CasoCassa{3, "0", 1}, CasoCassa{3, "2", 2}, CasoCassa{3, "3", 3},
                                         CasoCassa{3, "x", 1}));

struct CasoDaOrdi {
    // Becomes the test's name suffix, so it must be unique and hold only characters GoogleTest
    // accepts in names.
    const char *nome;
    const char *opzione; // nullptr: not set
    const char *base;    // body of [Base]
    // The value gsDaOrdi must have after the read, letter case included: "s" stays "s".
    const char *daOrdi;
    const char *cartella;
};

class DaOrdi : public testing::TestWithParam<CasoDaOrdi> {};

TEST_P(DaOrdi, KeptOnlyWithAFolder)
{
    const auto c = GetParam();
    QString ini = QStringLiteral("[Parametri]\n");
    // A null opzione leaves the line out altogether, which differs from writing it with an empty
    // value.
    if (c.opzione)
        ini += QStringLiteral("Personal.Vendulini.§DaOrdi=") + QString::fromUtf8(c.opzione) + QStringLiteral("\n");
    MenuDiProva menu(ini);
    ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
    auto client = menu.NuovoClient();
    goMenuClient = client.get();
    QTemporaryDir tmp;
    gsFileIni = QDir(tmp.path()).filePath(QStringLiteral("qorwin.ini"));
    // These globals outlast a single case, so the second ini and the folder are emptied to keep
    // earlier values out of this one.
    gsFileIni2.clear();
    QFile f(gsFileIni);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((QStringLiteral("[Base]\n") + QString::fromUtf8(c.base)).toUtf8());
    // Closing flushes the buffered text to disk before LeggiDaOrdi reads the file by its path.
    f.close();
    gsDirDaOrdi.clear();

    mainVendulini::LeggiDaOrdi();
    EXPECT_EQ(gsDaOrdi, QString::fromUtf8(c.daOrdi));
    // Both sides are normalised, so a doubled or trailing slash doesn't fail the comparison.
    EXPECT_EQ(QDir::cleanPath(gsDirDaOrdi), QDir::cleanPath(QString::fromUtf8(c.cartella)));
    // The client and the temporary folder go when the test returns, so neither global may keep
    // referring to them.
    goMenuClient = nullptr;
    gsFileIni.clear();
}

// In "noFolder" DriveDB alone gives no folder, so "S" turns into "n". A relative DirDaOrdi is
// joined to DriveDB: "/srv/negozio" and "ordini" give "/srv/negozio/ordini".
INSTANTIATE_TEST_SUITE_P(
    Parametri, DaOrdi,
    testing::Values(CasoDaOrdi{"notSet", nullptr, "DirDaOrdi=/srv/ordini\n", "", ""},
                    CasoDaOrdi{"noFolder", "S", "DriveDB=/srv\n", "n", ""},
                    CasoDaOrdi{"relativeUnderDrive", "s", "DriveDB=/srv/negozio\nDirDaOrdi=ordini\n", "s",
                               "/srv/negozio/ordini"},
                    CasoDaOrdi{"fallsBackToDirCarica", "S", "DirCarica=/srv/carica\n", "S", "/srv/carica"},
                    CasoDaOrdi{"absoluteStays", "S", "DriveDB=/srv\nDirDaOrdi=/var/ordini\n", "S", "/var/ordini"}),
    [](const auto &i) { return std::string(i.param.nome); });

} // namespace
