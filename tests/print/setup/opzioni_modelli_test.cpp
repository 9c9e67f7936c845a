// The saved model choice of a print read into its options, with the four template adjustments.
#include "AmbienteImpostazione.h"
#include "platform/stampa/OpzSta.h"
#include "print/setup/QorendaUtilStampe.h"
#include "startup/Modali.h"

namespace {

using namespace QorendaUtilStampe;
using AmbienteImpostazione::Cups;

// Runs each test on a reading whose results land in two places, the OpzSta object and the global
// template adjustments, so both are given known values beforehand.
class OpzioniModelli : public testing::Test {
protected:
    void SetUp() override
    {
        AmbienteImpostazione::StatoIniziale();
        // The adjustments start at 9 and the applied ones at 4, not at zero: a test that expects 0
        // then proves that the reading cleared them.
        giRigheAlto = giColSinistro = 9;
        gfMargineAlto = gfMargineSinistro = 9;
        miModColSinApplicato = 4;
        mfModMrAltApplicato = 4;
    }
    // Dialog answers still queued, the global state and the two session variables outlive a test,
    // so they are cleared here even when a check has failed.
    void TearDown() override
    {
        Modali::Dimentica();
        AmbienteImpostazione::StatoIniziale();
        qunsetenv("VENDULINI_TS_CLIENTE");
        qunsetenv("VENDULINI_TS_SESSIONE");
    }
    // Options as the print options reading leaves them.
    static void preparate(OpzSta &o)
    {
        o.ChiaveSet(QStringLiteral("VENNUOVO 2"));
        o.DestinazioneSet(1);
        o.NomeStampanteSet(QStringLiteral("Prima"));
        o.ModelloSet(QString());
        o.FisStampanteSet(true);
        o.FisFileNameSet(QStringLiteral("prima.txt"));
    }
};

// A DoveStampo holding just a space counts as no saved choice: Modello=A4 and ModColSin=3 in the
// same section are then ignored and the earlier destination and printer stay. The adjustments are
// still set to zero and the template mode is still switched on.
TEST_F(OpzioniModelli, SenzaModelloSalvatoSoloLaModalita)
{
    AmbienteImpostazione::IniDiProva ini("[VENNUOVO 2]\nDoveStampo= \nModello=A4\nModColSin=3\n");
    OpzSta opz;
    preparate(opz);
    IniOpzStaModelli(opz, false);
    EXPECT_TRUE(opz.UsaModelli());
    EXPECT_EQ(opz.Destinazione(), 1);
    EXPECT_EQ(opz.NomeStampante(), QStringLiteral("Prima"));
    EXPECT_EQ(opz.Modello(), QString());
    EXPECT_EQ(giRigheAlto + giColSinistro, 0);
    EXPECT_EQ(gfMargineAlto + gfMargineSinistro, 0.0f);
    EXPECT_EQ(miModColSinApplicato, 0);
    EXPECT_EQ(mfModMrAltApplicato, 0.0f);
}

TEST_F(OpzioniModelli, Tabella)
{
    struct Caso {
        QByteArray ini;
        const char *tipo;
        int destinazione;
        const char *modello, *stampante, *file;
        bool fis;
        short col, righe;
        float mrSin, mrAlt;
    };
    // Whole-number adjustments round halves to the even number: 2,5 gives 2, 3,5 gives 4 and -2,5
    // gives -2. An empty ModRigheAlt falls back to the 3 in Opzioni Stampa, while the print's own
    // ModColSin beats the 7 there. With no StaVid, type L gives destination 0 and type M gives 3.
    // A missing printer name empties Prima, but a missing FisFileName keeps prima.txt.
    const Caso casi[] = {
        {"[VENNUOVO 2]\nDoveStampo=l\nModello= A4 \nDesModello=Foglio\nNomeStampante= Aghi \nNomePorta=p\n", "l", 0, "A4",
         "Aghi", "prima.txt", false, 0, 0, 0, 0},
        {"[VENNUOVO 2]\nDoveStampo=M\nStaVid=2\n", "M", 2, "", "", "prima.txt", false, 0, 0, 0, 0},
        {"[VENNUOVO 2]\nDoveStampo=M\nFisStampante=s\nFisFileName= lp0 \n", "M", 3, "", "", "lp0", true, 0, 0, 0, 0},
        {"[VENNUOVO 2]\nDoveStampo=L\nModMrSin=1,5\nModColSin=2,5\nModRigheAlt=\n[Opzioni Stampa]\nModRigheAlt=3\n"
         "ModMrAlt=2\nModColSin=7\n",
         "L", 0, "", "", "prima.txt", false, 2, 3, 1.5f, 2},
        {"[VENNUOVO 2]\nDoveStampo=L\nModColSin=3,5\nModRigheAlt=-2,5\n", "L", 0, "", "", "prima.txt", false, 4, -2, 0, 0},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.ini.toStdString());
        AmbienteImpostazione::IniDiProva ini(c.ini);
        // The options are new for each case, but the global adjustments carry over from the one
        // before. The last case thus also shows that the 1.5 and 2 of the fourth are cleared.
        OpzSta opz;
        preparate(opz);
        IniOpzStaModelli(opz, false);
        EXPECT_EQ(opz.Tipo(), QString::fromLatin1(c.tipo));
        EXPECT_EQ(opz.Destinazione(), c.destinazione);
        EXPECT_EQ(opz.Modello(), QString::fromLatin1(c.modello));
        EXPECT_EQ(opz.NomeStampante(), QString::fromLatin1(c.stampante));
        EXPECT_EQ(opz.FisStampante(), c.fis);
        EXPECT_EQ(giColSinistro, c.col);
        EXPECT_EQ(giRigheAlto, c.righe);
        EXPECT_FLOAT_EQ(gfMargineSinistro, c.mrSin);
        EXPECT_FLOAT_EQ(gfMargineAlto, c.mrAlt);
        EXPECT_EQ(opz.FisFileName(), QString::fromLatin1(c.file));
    }
}

TEST_F(OpzioniModelli, PortaFissaDallaStampanteCorrente)
{
    if (!Cups().Disponibile())
        GTEST_SKIP() << Cups().Errore().toStdString();
    AmbienteImpostazione::IniDiProva ini("[VENNUOVO 2]\nDoveStampo=M\nFisFileName=\n");
    OpzSta opz;
    preparate(opz);
    // Takes away the prima.txt set by preparate, so that neither the ini nor the object offers a
    // file name and the printer's port has to be used.
    opz.FisFileNameSet(QString());
    IniOpzStaModelli(opz, false);
    EXPECT_EQ(opz.Destinazione(), 3);
    EXPECT_EQ(opz.FisFileName(), Stampanti::Corrente().Port());
    // The comparison above would also hold if both sides were empty; this makes sure that a real
    // port was found.
    EXPECT_TRUE(opz.FisFileName().startsWith(QStringLiteral("file:")));
}

TEST_F(OpzioniModelli, StampanteDiAltraSessioneDettaDueVolte)
{
    qputenv("VENDULINI_TS_CLIENTE", "10.0.0.3");
    qputenv("VENDULINI_TS_SESSIONE", "3");
    // The %§ in the template stands for the session number: with session 3 it becomes " (sessione
    // 3)", which the stored name ending in (sessione 7) does not match.
    gsTermSessAggNome = QStringLiteral(" (sessione %§)");
    glIdSessione = 3;
    AmbienteImpostazione::IniDiProva ini("[VENNUOVO 2]\nDoveStampo=L\nNomeStampante=Laser (sessione 7)\n");
    OpzSta opz;
    preparate(opz);
    QStringList visti;
    // Two answers are queued because the same warning comes up twice within one reading, and each
    // dialog has to be closed before the reading can go on.
    Modali::InSequenza({Modali::Premendo(QStringLiteral("OK")), Modali::Premendo(QStringLiteral("OK"))}, &visti);
    IniOpzStaModelli(opz, false);
    const QString testo = QStringLiteral("Stampante di default di altra sessione (Laser (sessione 7))\r\n"
                                         "Andare in selezione stampanti per scegliere quella del computer in uso");
    EXPECT_EQ(visti, (QStringList{testo, testo}));
    EXPECT_EQ(opz.NomeStampante(), QStringLiteral("Laser (sessione 7)"));

    // Destination 2 at the end: said once.
    ini.Scrivi("[VENNUOVO 2]\nDoveStampo=L\nNomeStampante=Laser (sessione 7)\nStaVid=2\n");
    visti.clear();
    Modali::InSequenza({Modali::Premendo(QStringLiteral("OK"))}, &visti);
    IniOpzStaModelli(opz, false);
    EXPECT_EQ(visti, QStringList{testo});
    // This session's stored name: no message.
    ini.Scrivi("[VENNUOVO 2]\nDoveStampo=L\nNomeStampante=Laser (sessione %§)\n");
    // No answer is queued for this reading: the stored %§ becomes 3, the current session, so no
    // dialog should open.
    IniOpzStaModelli(opz, false);
    EXPECT_EQ(opz.NomeStampante(), QStringLiteral("Laser (sessione 3)"));
}

} // namespace
