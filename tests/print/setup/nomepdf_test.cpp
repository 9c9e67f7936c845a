// The names of the PDF files prints make by themselves: cleaned values, the joining of folder
// and name, a free name when one is taken, dates in Italian whatever the machine's language.
#include "print/setup/NomePdf.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(NomePdf, ValuesLoseWhatAFileNameMayNotHold)
{
    EXPECT_EQ(NomePdf::Pulisci(QStringLiteral("a/b\\c:d*e?f\"g<h>i|j")), QStringLiteral("abcdefghij"));
    EXPECT_EQ(NomePdf::Pulisci(QStringLiteral("riga\r\nnuova\tx\x01")), QStringLiteral("riganuovax"));
    EXPECT_EQ(NomePdf::Pulisci(QStringLiteral("../../etc/passwd")), QStringLiteral("....etcpasswd"));
    EXPECT_EQ(NomePdf::Pulisci(QStringLiteral("Caffè & Co. §1")), QStringLiteral("Caffè & Co. §1"));
    EXPECT_EQ(NomePdf::Sostituisci(QStringLiteral("X_§cli§_§CLI§"), QStringLiteral("§Cli§"), QStringLiteral("a/b")),
              QStringLiteral("X_ab_ab"));
}

TEST(NomePdf, FolderAndNameJoinByTheFolderForm)
{
    struct Caso {
        const char *cartella, *nome, *atteso;
    };
    const Caso casi[] = {
        {"C:\\Pdf", "Vend.pdf", "C:\\Pdf\\Vend.pdf"},
        {"C:\\Pdf\\", "Vend.pdf", "C:\\Pdf\\Vend.pdf"},
        {"\\\\server\\pdf", "Vend.pdf", "\\\\server\\pdf\\Vend.pdf"},
        {"/srv/pdf", "Vend.pdf", "/srv/pdf/Vend.pdf"},
        {"/srv/pdf/", "Vend.pdf", "/srv/pdf/Vend.pdf"},
        {"/srv/pdf", "../../x/Vend.pdf", "/srv/pdf/....xVend.pdf"},
        {"", "Vend.pdf", "Vend.pdf"},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(NomePdf::Unisci(QString::fromLatin1(c.cartella), QString::fromLatin1(c.nome)),
                  QString::fromLatin1(c.atteso))
            << c.cartella;
}

TEST(NomePdf, ATakenNameGetsTheNextFreeNumber)
{
    QTemporaryDir dir;
    const QString nome = dir.filePath(QStringLiteral("Vend.pdf"));
    EXPECT_EQ(NomePdf::Libero(nome), nome);
    for (const QString &f : {nome, dir.filePath(QStringLiteral("Vend_2.pdf")), dir.filePath(QStringLiteral("Vend_4.pdf"))}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(NomePdf::Libero(nome), dir.filePath(QStringLiteral("Vend_3.pdf")));
    const QString senza = dir.filePath(QStringLiteral("Vend_2.pdf"));
    EXPECT_EQ(NomePdf::Libero(senza), dir.filePath(QStringLiteral("Vend_2_2.pdf")));
}

TEST(NomePdf, DatesInItalianWhateverTheLanguage)
{
    const QLocale prima;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QDate d(2024, 3, 5);
    EXPECT_EQ(NomePdf::Data(d), QStringLiteral("05032024"));
    EXPECT_EQ(NomePdf::DataRov(d), QStringLiteral("20240305"));
    EXPECT_EQ(NomePdf::DataLong(d), QStringLiteral("05 marzo 2024"));
    EXPECT_EQ(NomePdf::DataAbb(d), QStringLiteral("05 mar 2024"));
    EXPECT_EQ(NomePdf::Ora(QTime(9, 5, 59)), QStringLiteral("0905"));
    EXPECT_EQ(NomePdf::Ora(QTime(23, 0)), QStringLiteral("2300"));
    QLocale::setDefault(prima);
}

TEST(NomePdf, TheClockCanBeSetAndRestored)
{
    NomePdf::OrologioSet([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7)); });
    EXPECT_EQ(NomePdf::Adesso(), QDateTime(QDate(2024, 3, 5), QTime(14, 7)));
    NomePdf::OrologioSet(nullptr);
    EXPECT_LE(std::abs(NomePdf::Adesso().secsTo(QDateTime::currentDateTime())), 5);
}
