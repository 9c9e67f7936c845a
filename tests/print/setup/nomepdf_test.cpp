// The names of the PDF files prints make by themselves: cleaned values, the joining of folder
// and name, a free name when one is taken, dates in Italian whatever the machine's language.
#include "print/setup/NomePdf.h"
#include "support/CollegamentiProva.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Pulisci drops a forbidden character and puts nothing in its place, so different values can end
// up alike: a/b and ab both give ab. The control characters \r, \n, \t and \x01 go the same way.
TEST(NomePdf, ValuesLoseWhatAFileNameMayNotHold)
{
    EXPECT_EQ(NomePdf::Pulisci(QStringLiteral("a/b\\c:d*e?f\"g<h>i|j")), QStringLiteral("abcdefghij"));
    EXPECT_EQ(NomePdf::Pulisci(QStringLiteral("riga\r\nnuova\tx\x01")), QStringLiteral("riganuovax"));
    // Dots survive this cleaning, since only the separators go. Taking leading dots off is left to
    // NomeFile, so the result of Pulisci alone is not yet a finished file name.
    EXPECT_EQ(NomePdf::Pulisci(QStringLiteral("../../etc/passwd")), QStringLiteral("....etcpasswd"));
    EXPECT_EQ(NomePdf::Pulisci(QStringLiteral("Caffè & Co. §1")), QStringLiteral("Caffè & Co. §1"));
    // The placeholder is found whatever its case and at both places, and the value is cleaned
    // before it goes in: a/b enters as ab. A separator inside a value therefore cannot add a
    // folder level.
    EXPECT_EQ(NomePdf::Sostituisci(QStringLiteral("X_§cli§_§CLI§"), QStringLiteral("§Cli§"), QStringLiteral("a/b")),
              QStringLiteral("X_ab_ab"));
}

TEST(NomePdf, FolderAndNameJoinByTheFolderForm)
{
    struct Caso {
        const char *cartella, *nome, *atteso;
    };
    // The separator added is the one the folder already uses, and one already at its end is not
    // doubled. The name is treated as a single part: ../../x/Vend.pdf loses its slashes, then its
    // leading dots, and becomes xVend.pdf. A name of dots alone falls back to Stampa.pdf, and an
    // empty folder leaves the bare name with no separator before it.
    const Caso casi[] = {
        {"C:\\Pdf", "Vend.pdf", "C:\\Pdf\\Vend.pdf"},
        {"C:\\Pdf\\", "Vend.pdf", "C:\\Pdf\\Vend.pdf"},
        {"\\\\server\\pdf", "Vend.pdf", "\\\\server\\pdf\\Vend.pdf"},
        {"/srv/pdf", "Vend.pdf", "/srv/pdf/Vend.pdf"},
        {"/srv/pdf/", "Vend.pdf", "/srv/pdf/Vend.pdf"},
        {"/srv/pdf", "../../x/Vend.pdf", "/srv/pdf/xVend.pdf"},
        {"/srv/pdf", "..", "/srv/pdf/Stampa.pdf"},
        {"", "Vend.pdf", "Vend.pdf"},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(NomePdf::Unisci(QString::fromLatin1(c.cartella), QString::fromLatin1(c.nome)),
                  QString::fromLatin1(c.atteso))
            << c.cartella;
}

TEST(NomePdf, AMadeNameIsNeverHiddenNorEmpty)
{
    struct Caso {
        const char *nome, *predefinito, *atteso;
    };
    // Leading dots go and inner ones stay. What remains counts as empty when it is just dots and
    // spaces or a bare .pdf in either case, while "0" is a real name. The default passes through
    // the same cleaning, so ..Vend/1.pdf gives Vend1.pdf, and when that too comes out empty the
    // last resort is Stampa.pdf.
    const Caso casi[] = {
        {"....x_15122026.pdf", "Vend.pdf", "x_15122026.pdf"},
        {".bashrc", "Vend.pdf", "bashrc"},
        {"a..b.pdf", "Vend.pdf", "a..b.pdf"},
        {"0", "Vend.pdf", "0"},
        {"", "Vend.pdf", "Vend.pdf"},
        {".", "Vend.pdf", "Vend.pdf"},
        {"..", "Vend.pdf", "Vend.pdf"},
        {". .", "Vend.pdf", "Vend.pdf"},
        {".pdf", "Vend.pdf", "Vend.pdf"},
        {"...PDF", "Vend.pdf", "Vend.pdf"},
        {"/\\:", "Vend.pdf", "Vend.pdf"},
        {"", "..Vend/1.pdf", "Vend1.pdf"},
        {"", "", "Stampa.pdf"},
        {"..", "../..", "Stampa.pdf"},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(NomePdf::NomeFile(QString::fromLatin1(c.nome), QString::fromLatin1(c.predefinito)),
                  QString::fromLatin1(c.atteso))
            << c.nome;
}

// A pattern "§A§…" whose values are those of the case: the file lies in the pattern's own folder
// whatever they are, a link found there included.
TEST(NomePdf, ValuesNeverLeadOutOfThePatternsFolder)
{
    // Two separate folders are needed: the link planted below in the first leads to the second,
    // which gives a path that looks inside by its text but is outside on disk.
    QTemporaryDir radice, altrove;
    ASSERT_TRUE(radice.isValid() && altrove.isValid());
    const QString base = radice.path();
    ASSERT_TRUE(QDir(base).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(QFile::link(altrove.path(), radice.filePath(QStringLiteral("fuori"))));
    struct Caso {
        const char *modello, *a, *b, *atteso;
    };
    // A folder part whose value is empty or all dots drops out, so .. and .. before 0 give /0,
    // while ...sub is cut to sub. When the resolved path leaves the base, by the pattern's own ..
    // or through the link fuori, the whole result is replaced by Vend.pdf in the base itself.
    // Backslashes in the pattern act as separators here too.
    const Caso casi[] = {
        {"/§A§/§B§/0", "..", "..", "/0"},
        {"/§A§/§B§/0", ".", ".", "/0"},
        {"/§A§§B§/x.pdf", ".", ".", "/x.pdf"},
        {"/§A§/x.pdf", "sub", "", "/sub/x.pdf"},
        {"/§A§/x.pdf", "...sub", "", "/sub/x.pdf"},
        {"/§A§/x.pdf", "../sub", "", "/sub/x.pdf"},
        {"/§A§/../../x.pdf", "sub", "", "/Vend.pdf"},
        {"/§A§/../../x.pdf", "", "", "/Vend.pdf"},
        {"/§A§/x.pdf", "fuori", "", "/Vend.pdf"},
        {"/§A§", "", "", "/Vend.pdf"},
        {"/§A§", "..", "", "/Vend.pdf"},
        {"/§A§.pdf", "../../x", "", "/x.pdf"},
        // The pattern's own parts are the setting's: they stay as written.
        {"/sub/../§A§.pdf", "a", "", "/sub/../a.pdf"},
        {"/§A§\\..\\..\\x.pdf", "sub", "", "/Vend.pdf"},
        {"\\§A§\\x.pdf", "sub", "", "/sub/x.pdf"},
    };
    // Builds the callable that Risolvi uses to fill in the pattern. It keeps a reference to the
    // case, which holds because the arrays of cases outlive each call.
    const auto valori = [](const Caso &c) {
        return [&c](QString parte) {
            parte = NomePdf::Sostituisci(parte, QStringLiteral("§A§"), QString::fromUtf8(c.a));
            return NomePdf::Sostituisci(parte, QStringLiteral("§B§"), QString::fromUtf8(c.b));
        };
    };
    for (const Caso &c : casi) {
        // The modello text must be read as UTF-8: § takes two bytes there, and Latin-1 would turn
        // it into two characters that no placeholder matches.
        const QString file = NomePdf::Risolvi(base + QString::fromUtf8(c.modello), valori(c), QStringLiteral("Vend.pdf"));
        EXPECT_EQ(file, base + QString::fromUtf8(c.atteso)) << c.modello << " " << c.a;
        // Checked apart from the text comparison, because an expected path such as /sub/../a.pdf
        // still contains a .. and has to be judged by where it leads.
        EXPECT_TRUE(NomePdf::Dentro(base, file)) << c.modello << " " << c.a;
    }
    // A Windows-form pattern is judged by its text.
    const Caso windows[] = {
        {"C:\\Pdf\\§A§\\§B§\\0", "..", "..", "C:\\Pdf\\0"},
        {"C:\\Pdf\\§A§\\..\\..\\x.pdf", "a", "", "C:\\Pdf\\Vend.pdf"},
        {"\\\\srv\\pdf\\§A§.pdf", "..\\..", "", "\\\\srv\\pdf\\Vend.pdf"},
    };
    // In the second case a is cancelled by the first .. and the second one climbs above C:\Pdf,
    // hence the default name. In the third the value ..\.. is cleaned to dots, which leaves
    // nothing but the extension, and that counts as an empty name.
    for (const Caso &c : windows)
        EXPECT_EQ(NomePdf::Risolvi(QString::fromUtf8(c.modello), valori(c), QStringLiteral("Vend.pdf")),
                  QString::fromUtf8(c.atteso))
            << c.modello;
}

TEST(NomePdf, ATakenNameGetsTheNextFreeNumber)
{
    QTemporaryDir dir;
    const QString nome = dir.filePath(QStringLiteral("Vend.pdf"));
    EXPECT_EQ(NomePdf::Libero(nome), nome);
    // Numbers 2 and 4 are taken and 3 is left open, to tell the first free number from the one
    // after the highest. Empty files are enough, since existing is what takes a name.
    for (const QString &f : {nome, dir.filePath(QStringLiteral("Vend_2.pdf")), dir.filePath(QStringLiteral("Vend_4.pdf"))}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(NomePdf::Libero(nome), dir.filePath(QStringLiteral("Vend_3.pdf")));
    // A number already in the name is not counted up: Vend_2.pdf is taken as a whole and gets its
    // own suffix, Vend_2_2.pdf, although Vend_3.pdf is free.
    const QString senza = dir.filePath(QStringLiteral("Vend_2.pdf"));
    EXPECT_EQ(NomePdf::Libero(senza), dir.filePath(QStringLiteral("Vend_2_2.pdf")));
}

// A link under a name takes it, whether it leads to a file outside or nowhere: the PDF goes
// under the next free name, not through the link; also when the pattern resolves to it.
TEST(NomePdf, ALinkTakesItsNameEvenLeadingNowhere)
{
    for (const CollegamentiProva::Tipo tipo : CollegamentiProva::Tipi) {
        SCOPED_TRACE(CollegamentiProva::Nome(tipo));
        // A new folder for each kind of link, so that CASSA1.pdf is not still taken by the link of
        // the round before.
        QTemporaryDir dir;
        CollegamentiProva fuori;
        const QString nome = dir.filePath(QStringLiteral("CASSA1.pdf"));
        ASSERT_TRUE(fuori.Pianta(nome, tipo));
        EXPECT_EQ(NomePdf::Libero(nome), dir.filePath(QStringLiteral("CASSA1_2.pdf")));
        const QString risolto = NomePdf::Risolvi(dir.filePath(QStringLiteral("§A§.pdf")),
                                                 [](const QString &parte) {
                                                     return NomePdf::Sostituisci(parte, QStringLiteral("§A§"),
                                                                                 QStringLiteral("CASSA1"));
                                                 },
                                                 QStringLiteral("Vend.pdf"));
        // A link to a file outside leads out of the folder: the default name; one leading
        // nowhere holds its name: the next one.
        EXPECT_EQ(risolto, dir.filePath(tipo == CollegamentiProva::Tipo::Pendente ? QStringLiteral("CASSA1_2.pdf")
                                                                                  : QStringLiteral("Vend.pdf")));
        // Finding a name must not write through the link: what lies outside has to be as it was
        // after both Libero and Risolvi.
        EXPECT_TRUE(fuori.IntattoFuori());
    }
}

TEST(NomePdf, DatesInItalianWhateverTheLanguage)
{
    // The default locale belongs to the whole process, so it is kept here and put back at the end;
    // otherwise later tests would run in English.
    const QLocale prima;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QDate d(2024, 3, 5);
    EXPECT_EQ(NomePdf::Data(d), QStringLiteral("05032024"));
    EXPECT_EQ(NomePdf::DataRov(d), QStringLiteral("20240305"));
    EXPECT_EQ(NomePdf::DataLong(d), QStringLiteral("05 marzo 2024"));
    EXPECT_EQ(NomePdf::DataAbb(d), QStringLiteral("05 mar 2024"));
    // Seconds are cut off, not rounded: 9:05:59 stays 0905.
    EXPECT_EQ(NomePdf::Ora(QTime(9, 5, 59)), QStringLiteral("0905"));
    EXPECT_EQ(NomePdf::Ora(QTime(23, 0)), QStringLiteral("2300"));
    QLocale::setDefault(prima);
}

TEST(NomePdf, TheClockCanBeSetAndRestored)
{
    NomePdf::OrologioSet([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7)); });
    EXPECT_EQ(NomePdf::Adesso(), QDateTime(QDate(2024, 3, 5), QTime(14, 7)));
    // A null function brings back the real clock. Without this step the fixed time would stay in
    // force for the tests that follow.
    NomePdf::OrologioSet(nullptr);
    // The two clock readings are taken at different moments, so up to five seconds of difference
    // either way is accepted.
    EXPECT_LE(std::abs(NomePdf::Adesso().secsTo(QDateTime::currentDateTime())), 5);
}
