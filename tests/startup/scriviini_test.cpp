/*
 * Checks which of two ini files ScriviIni writes to, and how it deletes, creates and fails. The
 * fixture points the globals gsFileIni and gsFileIni2 at files in a temporary folder; the tests
 * call the function and read the files back, through IniFile for single values and as raw bytes to
 * show that a file was left alone. Where a box may come up, a timer set before the call reads and
 * answers it.
 */
#include <gtest/gtest.h>

#include "common/Globali.h"
#include "platform/testo/IniFile.h"
#include "startup/mainVendulini.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <optional>

namespace {

class ScriviIniTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Taken before prepara() overwrites the two globals. TearDown puts them back by index, the
        // main path at 0 and the second at 1, so that later tests do not see paths into a deleted
        // folder.
        salvati = {gsFileIni, gsFileIni2};
        prepara();
    }
    // Both files as at the start.
    void prepara()
    {
        gsFileIni = dir.filePath(QStringLiteral("qorwin.ini"));
        gsFileIni2 = dir.filePath(QStringLiteral("qorwin2.ini"));
        scrivi(gsFileIni, "[RegCassa]\r\nNumCassaLoc=1\r\n[Base]\r\nDriveDB=C:\r\n");
        // DriveDB is in both files with different values, Solo2 only here, and Vuota here with an
        // empty value; the target table rests on these differences.
        scrivi(gsFileIni2, "[RegCassa]\r\nSolo2=x\r\nVuota=\r\n[Base]\r\nDriveDB=D:\r\n");
    }
    void TearDown() override
    {
        gsFileIni = salvati[0];
        gsFileIni2 = salvati[1];
    }
    static void scrivi(const QString &p, const QByteArray &testo)
    {
        QFile f(p);
        // WriteOnly empties an existing file, so a repeated prepara() leaves nothing of earlier
        // writes.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo);
    }
    static QByteArray contenuto(const QString &p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static std::optional<QString> leggi(const QString &p, const char *sez, const char *chiave)
    {
        return IniFile::Leggi(p, QString::fromLatin1(sez), QString::fromLatin1(chiave));
    }
    QTemporaryDir dir;
    QStringList salvati;
};

// The text of the next plain box, answered with OK.
std::shared_ptr<QString> testoProssimoAvviso()
{
    auto testo = std::make_shared<QString>(QStringLiteral("<nessun avviso>"));
    // The box runs its own event loop inside the call under test, and the zero timer fires there;
    // set after that call, it would come too late to close the box. The lambda shares ownership of
    // the text, which so outlives this function.
    QTimer::singleShot(0, qApp, [testo] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        *testo = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    return testo;
}

} // namespace

TEST_F(ScriviIniTest, TargetFileTable)
{
    struct {
        const char *nome;
        const char *sezione, *chiave;
        bool crea;
        // Decides only for a key that neither file holds with a value: Solo2 with 1 still goes to
        // the second file, DriveDB with 2 to the main one.
        short quale;
        bool nelPrimo; // where the new value must be found
        bool nelSecondo;
    } const casi[] = {
        {"solo nel secondo: aggiornata li", "RegCassa", "Solo2", true, 1, false, true},
        {"in entrambi: il principale", "Base", "DriveDB", true, 2, true, false},
        {"vuota nel secondo conta come assente", "RegCassa", "Vuota", true, 1, true, false},
        {"nuova con quale 2: il secondo", "RegCassa", "Nuova", true, 2, false, true},
        {"nuova con quale 1: il principale", "RegCassa", "Nuova", true, 1, true, false},
        {"nuova con quale 0: il principale", "Menu", "Nuova", true, 0, true, false},
    };
    for (const auto &c : casi) {
        // Without this reset the fourth case would leave Nuova in the second file, and the fifth,
        // which expects the main one, would find it there.
        prepara();
        const QByteArray primaPrimo = contenuto(gsFileIni);
        const QByteArray primaSecondo = contenuto(gsFileIni2);
        EXPECT_TRUE(mainVendulini::ScriviIni(QString::fromLatin1(c.sezione), QString::fromLatin1(c.chiave),
                                             QStringLiteral("nuovo valore"), false, c.crea, c.quale, 0, 0))
            << c.nome;
        // An absent key gives an empty optional, which compares unequal to the text.
        EXPECT_EQ(leggi(gsFileIni, c.sezione, c.chiave) == QStringLiteral("nuovo valore"), c.nelPrimo) << c.nome;
        EXPECT_EQ(leggi(gsFileIni2, c.sezione, c.chiave) == QStringLiteral("nuovo valore"), c.nelSecondo) << c.nome;
        if (!c.nelPrimo) {
            EXPECT_EQ(contenuto(gsFileIni), primaPrimo) << c.nome;
        }
        if (!c.nelSecondo) {
            EXPECT_EQ(contenuto(gsFileIni2), primaSecondo) << c.nome;
        }
    }
}

TEST_F(ScriviIniTest, SamePathsSearchOnlyTheMainFile)
{
    gsFileIni2 = gsFileIni;
    EXPECT_TRUE(mainVendulini::ScriviIni(QStringLiteral("RegCassa"), QStringLiteral("Nuova"), QStringLiteral("1"), false,
                                         true, 2, 0, 0));
    EXPECT_EQ(leggi(gsFileIni, "RegCassa", "Nuova"), QStringLiteral("1"));
}

TEST_F(ScriviIniTest, DeletesKeyOrSectionAndTakesAnExplicitFile)
{
    // The two numbers at the end pick what is deleted: 0, -1 the key, and -1, -1 further down the
    // whole section.
    EXPECT_TRUE(mainVendulini::ScriviIni(QStringLiteral("RegCassa"), QStringLiteral("NumCassaLoc"), QString(), false,
                                         true, 1, 0, -1));
    EXPECT_EQ(leggi(gsFileIni, "RegCassa", "NumCassaLoc"), std::nullopt);
    EXPECT_EQ(leggi(gsFileIni, "Base", "DriveDB"), QStringLiteral("C:"));

    // Both flags: the section goes.
    EXPECT_TRUE(mainVendulini::ScriviIni(QStringLiteral("Base"), QStringLiteral("DriveDB"), QString(), false, true, 1,
                                         -1, -1));
    IniFile principale(gsFileIni);
    ASSERT_TRUE(principale.Carica());
    // A missing key alone would not tell an emptied section from a removed one.
    EXPECT_FALSE(principale.EsisteSezione(QStringLiteral("Base")));
    EXPECT_EQ(leggi(gsFileIni2, "Base", "DriveDB"), QStringLiteral("D:"));

    // An explicit file, even one of neither pair, is written without a search.
    const QString terzo = dir.filePath(QStringLiteral("stampa.ini"));
    // The key is written although crea is false and the file does not exist yet. Solo2 in the
    // second file, where a search would have found it, keeps its x.
    EXPECT_TRUE(mainVendulini::ScriviIni(QStringLiteral("RegCassa"), QStringLiteral("Solo2"), QStringLiteral("y"), false,
                                         false, 1, 0, 0, terzo));
    EXPECT_EQ(leggi(terzo, "RegCassa", "Solo2"), QStringLiteral("y"));
    EXPECT_EQ(leggi(gsFileIni2, "RegCassa", "Solo2"), QStringLiteral("x"));
}

TEST_F(ScriviIniTest, FailuresAnswerFalseWithTheSystemsTexts)
{
    const QByteArray primaPrimo = contenuto(gsFileIni);
    const QByteArray primaSecondo = contenuto(gsFileIni2);
    const QString testa = QStringLiteral("Aggiornamento del valore : 5\r\nnella sezione : RegCassa\r\nparametro : Manca\r\n"
                                         "NON RIUSCITO.\r\n");

    // Not found and not to be created.
    auto avviso = testoProssimoAvviso();
    EXPECT_FALSE(mainVendulini::ScriviIni(QStringLiteral("RegCassa"), QStringLiteral("Manca"), QStringLiteral("5"), true,
                                          false, 1, 0, 0));
    EXPECT_EQ(*avviso, testa + QStringLiteral("durante la ricerca"));
    EXPECT_EQ(contenuto(gsFileIni), primaPrimo);
    EXPECT_EQ(contenuto(gsFileIni2), primaSecondo);

    // The write refused (a file in a folder that does not exist).
    avviso = testoProssimoAvviso();
    // The explicit path skips the search, so the failure comes from the write and the last line of
    // the text differs.
    EXPECT_FALSE(mainVendulini::ScriviIni(QStringLiteral("RegCassa"), QStringLiteral("Manca"), QStringLiteral("5"), true,
                                          true, 1, 0, 0, dir.filePath(QStringLiteral("manca/x.ini"))));
    EXPECT_EQ(*avviso, testa + QStringLiteral("durante l' aggiornamento(1)"));

    // Without the messages flag nothing is shown.
    avviso = testoProssimoAvviso();
    EXPECT_FALSE(mainVendulini::ScriviIni(QStringLiteral("RegCassa"), QStringLiteral("Manca"), QStringLiteral("5"), false,
                                          false, 1, 0, 0));
    // Lets the pending timer fire now; otherwise the placeholder would still be there simply
    // because nobody had looked for a box.
    QApplication::processEvents();
    EXPECT_EQ(*avviso, QStringLiteral("<nessun avviso>"));
}
