// The articles-to-order lists' appending: the entry line byte for byte, the list's path kept
// inside its folder, a list held by another till (a second process) and eight tills appending
// to one list at once.
#include "input/FileDaOrdi.h"
#include "ListaBloccata.h"
#include "platform/errori/ErroreRT.h"
#include "support/CollegamentiProva.h"
#include "support/ComandoDelMenu.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <vector>

namespace {

// A file that is missing or can't be opened reads as empty too, so comparing with QByteArray()
// says no bytes were found, not that the file exists.
QByteArray Leggi(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One entry and the bytes it must become. With qta unset the entry has no quantity column at all,
// rather than a blank one. The nome becomes part of the generated test's name, so it must be
// unique and made of letters, digits or underscores.
struct CasoVoce {
    const char *nome;
    QString articolo, descrizione;
    std::optional<double> qta;
    QString nota;
    // Bytes, not text: the list is written in Windows-1252, so the euro sign is the single byte
    // 0x80.
    QByteArray attesa;
};

class VoceDaOrdi : public testing::TestWithParam<CasoVoce> {};

TEST_P(VoceDaOrdi, IsTheLineByteForByte)
{
    const CasoVoce &c = GetParam();
    // Compared as hex so that a failure shows padding blanks, control bytes and line ends that
    // plain text would hide.
    EXPECT_EQ(FileDaOrdi::Voce(c.articolo, c.descrizione, c.qta, c.nota).toHex(' ').toStdString(), c.attesa.toHex(' ').toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    FileDaOrdi, VoceDaOrdi,
    testing::Values(
        CasoVoce{"leaving", QStringLiteral("VITE10"), QStringLiteral("Vite da legno"), std::nullopt, QString(),
                 "VITE10               - Vite da legno                  - \r\n"},
        CasoVoce{"longCodeWholeLongDescriptionCut", QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"),
                 QStringLiteral("Descrizione lunga oltre trenta caratteri"), std::nullopt, QString(),
                 "ABCDEFGHIJKLMNOPQRSTUVWXY - Descrizione lunga oltre trenta - \r\n"},
        CasoVoce{"withQuantityAndNote", QStringLiteral("VITE10"), QStringLiteral("Vite"), 5.0, QStringLiteral("urgente"),
                 "VITE10               - Vite                           -       5,00 - urgente\r\n"},
        CasoVoce{"groupedNegativeEmptyNote", QStringLiteral("V"), QStringLiteral("V"), -1234.5, QString(),
                 "V                    - V                              -  -1.234,50 - \r\n"},
        CasoVoce{"quantityWiderThanItsColumnWhole", QStringLiteral("V"), QStringLiteral("V"), 123456789.0, QString(),
                 "V                    - V                              - 123.456.789,00 - \r\n"},
        CasoVoce{"windows1252", QStringLiteral("CAF"), QStringLiteral("Caff\u00e8 \u20ac"), 1.0, QStringLiteral("pi\u00f9"),
                 QByteArray("CAF                  - Caff\xe8 \x80                        -       1,00 - pi\xf9\r\n")},
        // A line end, NUL or other control character in any value would split the one-line entry.
        CasoVoce{"lineEndInDescriptionIsABlank", QStringLiteral("VITE10"), QStringLiteral("Vite\r\nda legno"), std::nullopt,
                 QString(), "VITE10               - Vite  da legno                 - \r\n"},
        CasoVoce{"controlsInCodeAndNoteAreBlanks", QStringLiteral("VI\nTE\r"), QStringLiteral("V\tx"), 2.0,
                 QStringLiteral("a") + QChar(0) + QStringLiteral("b\x1b" "c\x7f\u0085d\n"),
                 "VI TE " + QByteArray(14, ' ') + " - V x" + QByteArray(27, ' ') + " -       2,00 - a b c  d \r\n"}),
    [](const testing::TestParamInfo<CasoVoce> &i) { return std::string(i.param.nome); });

TEST(FileDaOrdi, TheListStaysInItsFolder)
{
    // An empty or blank name falls back to Altri.doc.
    EXPECT_EQ(FileDaOrdi::Percorso(QStringLiteral("/srv/daordi"), QString()), QStringLiteral("/srv/daordi/Altri.doc"));
    EXPECT_EQ(FileDaOrdi::Percorso(QStringLiteral("/srv/daordi"), QStringLiteral("  ")),
              QStringLiteral("/srv/daordi/Altri.doc"));
    EXPECT_EQ(FileDaOrdi::Percorso(QStringLiteral("/srv/daordi"), QStringLiteral("Lombardi.txt")),
              QStringLiteral("/srv/daordi/Lombardi.txt"));
    EXPECT_EQ(FileDaOrdi::Percorso(QStringLiteral("/srv/daordi"), QStringLiteral("../fuori.txt")),
              QStringLiteral("/srv/daordi/fuori.txt"));
    // Backslashes separate folders as well as slashes, on any platform: only the last part,
    // fuori.txt, is kept.
    EXPECT_EQ(FileDaOrdi::Percorso(QStringLiteral("/srv/daordi"), QStringLiteral("..\\..\\fuori.txt")),
              QStringLiteral("/srv/daordi/fuori.txt"));
    // Here the last part is itself a step upwards, so no usable name is left and the default list
    // is taken.
    EXPECT_EQ(FileDaOrdi::Percorso(QStringLiteral("/srv/daordi"), QStringLiteral("..")),
              QStringLiteral("/srv/daordi/Altri.doc"));
}

TEST(FileDaOrdi, AMissingFolderIsAnErrorNotABusyList)
{
    QTemporaryDir dir;
    int chiesto = 0;
    try {
        // The question would say yes once and then no, so if the missing folder were taken for a
        // busy list the test would still end, with chiesto at 2 instead of 0.
        FileDaOrdi::Accoda(dir.filePath(QStringLiteral("manca/Altri.doc")), "x\r\n", [&] { return ++chiesto < 2; });
        ADD_FAILURE() << "no error raised";
    } catch (const ErroreRT &e) {
        EXPECT_EQ(e.Numero(), 76);
    }
    EXPECT_EQ(chiesto, 0);
}

// A list's name held by a link, leading nowhere or to a file outside: refused as a file access
// error with its reason, not taken for a busy list, and nothing appended through it.
TEST(FileDaOrdi, AListThatIsALinkIsRefused)
{
    for (const CollegamentiProva::Tipo tipo : CollegamentiProva::Tipi) {
        SCOPED_TRACE(CollegamentiProva::Nome(tipo));
        // A new folder and a new outside target for each kind of link, so one round can't affect
        // the next.
        QTemporaryDir dir;
        CollegamentiProva fuori;
        const QString lista = dir.filePath(QStringLiteral("Lombardi.txt"));
        ASSERT_TRUE(fuori.Pianta(lista, tipo));
        int chiesto = 0;
        try {
            FileDaOrdi::Accoda(lista, "VITE10\r\n", [&] { return ++chiesto < 2; });
            ADD_FAILURE() << "no error raised";
        } catch (const ErroreRT &e) {
            EXPECT_EQ(e.Numero(), 75);
            EXPECT_TRUE(e.Descrizione().contains(QStringLiteral("collegamento"))) << e.Descrizione().toStdString();
        }
        EXPECT_EQ(chiesto, 0);
        // The refusal must also leave the link in place, not replace it with a plain file.
        EXPECT_TRUE(fuori.AncoraCollegamento(lista, tipo));
        EXPECT_TRUE(fuori.IntattoFuori());
    }
}

// Shares a list path, a ready entry and a short retry wait among the tests where another till
// holds the list.
class ListaOccupata : public testing::Test {
protected:
    void SetUp() override
    {
        // The wait is a static shared by the whole process: it is saved before being shortened,
        // and TearDown puts it back even when an ASSERT ends the test early.
        attesaPrima = FileDaOrdi::AttesaRiprovaMs;
        FileDaOrdi::AttesaRiprovaMs = 5;
        percorso = dir.filePath(QStringLiteral("Lombardi.txt"));
    }
    void TearDown() override { FileDaOrdi::AttesaRiprovaMs = attesaPrima; }

    QTemporaryDir dir;
    QString percorso;
    int attesaPrima = 0;
    const QByteArray riga = FileDaOrdi::Voce(QStringLiteral("VITE10"), QStringLiteral("Vite"));
};

TEST_F(ListaOccupata, FiveSilentRetriesThenTheQuestionGivenUpWritesNothing)
{
    Blocco altro(percorso);
    // Without the lock really held, the append would succeed at once and the test would prove
    // nothing about waiting.
    ASSERT_TRUE(altro.tenuto);
    // A reader is not kept out.
    QFile lettore(percorso);
    EXPECT_TRUE(lettore.open(QIODevice::ReadOnly));
    int attese = 0, chiesto = 0;
    // Answering false gives up. The question must come once, after all the silent retries, which
    // attese counts.
    const auto esito = FileDaOrdi::Accoda(percorso, riga, [&] {
        ++chiesto;
        return false;
    }, &attese);
    EXPECT_EQ(esito, FileDaOrdi::Esito::Rinunciato);
    EXPECT_EQ(attese, FileDaOrdi::RiproveSilenziose);
    EXPECT_EQ(chiesto, 1);
    EXPECT_TRUE(altro.Rilascia());
    EXPECT_EQ(Leggi(percorso), QByteArray());
}

TEST_F(ListaOccupata, TryingAgainAfterTheReleaseWritesTheLineOnce)
{
    Blocco altro(percorso);
    ASSERT_TRUE(altro.tenuto);
    int attese = 0, chiesto = 0;
    const auto esito = FileDaOrdi::Accoda(percorso, riga, [&] {
        ++chiesto;
        EXPECT_EQ(Leggi(percorso), QByteArray());
        // The lock is released from inside the question, so the attempt that follows a true answer
        // finds the list free. If the release fails, the false answer ends the append instead of
        // asking again.
        return altro.Rilascia();
    }, &attese);
    EXPECT_EQ(esito, FileDaOrdi::Esito::Scritto);
    // Still only the retries made before the question: the attempt after it succeeds without
    // another wait.
    EXPECT_EQ(attese, FileDaOrdi::RiproveSilenziose);
    EXPECT_EQ(chiesto, 1);
    EXPECT_EQ(Leggi(percorso), riga);
}

// A command of the menu that comes while the list is waited for (another till holds it) waits
// too: it runs once the entry is over, never inside one of its waits, where the cashier's keys
// are kept away.
TEST_F(ListaOccupata, UnComandoDelMenuAspettaLaFineDellAttesa)
{
    Blocco altro(percorso);
    ASSERT_TRUE(altro.tenuto);
    MenuDiProva menu(QStringLiteral("[Menu]\nId=MENU\n"));
    ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
    const std::unique_ptr<MenuClient> client = menu.NuovoClient();
    bool inAccoda = false;
    // The lambda lets the command tell, when it runs, whether Accoda is still on the stack;
    // inAccoda is true only around that call.
    ComandoDelMenu comando(menu, client.get(), [&] { return inAccoda; });
    ASSERT_TRUE(comando.Invia()) << comando.Errore().toStdString();
    inAccoda = true;
    bool arrivato = false;
    const auto esito = FileDaOrdi::Accoda(percorso, riga, [&] {
        // Taken while the question is being asked, after the silent waits. Without proof that the
        // command had already arrived, finding it not executed would mean nothing.
        arrivato = comando.Arrivato();
        return false;
    });
    inAccoda = false;
    EXPECT_EQ(esito, FileDaOrdi::Esito::Rinunciato);
    EXPECT_TRUE(arrivato) << "the command did not wait during the waits";
    // Checked before AttendiRisposta, which gives the held command its chance to run.
    EXPECT_EQ(comando.eseguiti, 0);
    ASSERT_TRUE(comando.AttendiRisposta());
    EXPECT_EQ(comando.eseguiti, 1);
    EXPECT_FALSE(comando.dentro) << "the menu's command ran inside a wait for the list";
    EXPECT_TRUE(altro.Rilascia());
}

TEST(FileDaOrdi, EightTillsAppendingAtOnceLoseAndMixNoLine)
{
    constexpr int Casse = 8, Voci = 200;
    QTemporaryDir dir;
    const QString percorso = dir.filePath(QStringLiteral("Altri.doc"));
    std::vector<std::unique_ptr<QProcess>> casse;
    // All the tills are started before any is waited for, so that their appends overlap.
    for (int c = 0; c < Casse; ++c) {
        casse.push_back(std::make_unique<QProcess>());
        casse.back()->start(QStringLiteral(VENDULINI_DAORDI),
                            {QStringLiteral("accoda"), percorso, QString::number(c), QString::number(Voci)});
    }
    for (auto &p : casse) {
        ASSERT_TRUE(p->waitForFinished(60000)) << "a till did not finish";
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        // A till exits with 0 only if each of its entries was written; its error output explains a
        // failure.
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    const QByteArray tutto = Leggi(percorso);
    // Makes sure the piece after the last '\n' is empty, so that removeLast below drops no part of
    // an entry.
    ASSERT_TRUE(tutto.endsWith("\r\n"));
    QList<QByteArray> righe = tutto.split('\n');
    righe.removeLast(); // after the last line end
    // 8 tills with 200 entries each: 1600 lines, neither more nor fewer.
    ASSERT_EQ(righe.size(), Casse * Voci);
    QSet<QString> viste;
    for (const QByteArray &r : righe) {
        // split took the '\n' away; it is put back to compare the entry whole.
        const QByteArray intera = r + '\n';
        // The code fills the first 20 bytes, as in "T3-17" and 15 blanks. The entry is then
        // rebuilt from it and compared in full, so a line mixed from two tills fails.
        const QString codice = QString::fromLatin1(intera.left(20)).trimmed();
        ASSERT_EQ(intera, FileDaOrdi::Voce(codice, QStringLiteral("Voce di prova"))) << intera.toStdString();
        EXPECT_FALSE(viste.contains(codice)) << codice.toStdString();
        viste.insert(codice);
    }
    // Together with the count and the check for repeats, this shows that the list holds T0-0 to
    // T7-199 exactly once each, in whatever order the tills got the lock.
    for (int c = 0; c < Casse; ++c)
        for (int i = 0; i < Voci; ++i)
            EXPECT_TRUE(viste.contains(QStringLiteral("T%1-%2").arg(c).arg(i)));
}

} // namespace
