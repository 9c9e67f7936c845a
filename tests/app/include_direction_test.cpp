// The floors of src/ (written at the top of src/CMakeLists.txt): every #include of a source
// file reaches its own floor or a lower one. A failure names the file and line of the arrow
// that goes up.
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// The floor of a path under src/ ("receipt/lines/frmVendulDett.h"); 0 for a folder that has
// none yet.
int Piano(const QString &percorso)
{
    static const QList<QPair<QString, int>> piani = {
        {QStringLiteral("platform/"), 1},      {QStringLiteral("common/"), 2},  {QStringLiteral("startup/"), 2},
        {QStringLiteral("pricing/"), 3},       {QStringLiteral("vat/"), 3},     {QStringLiteral("stock/"), 3},
        {QStringLiteral("input/"), 3},         {QStringLiteral("levels/"), 3},  {QStringLiteral("print/"), 3},
        {QStringLiteral("receipt/header/"), 4}, {QStringLiteral("receipt/lines/"), 4},
        {QStringLiteral("receipt/footer/"), 4}, {QStringLiteral("app/"), 5},
    };
    for (const auto &[cartella, piano] : piani)
        if (percorso.startsWith(cartella))
            return piano;
    return 0;
}

QString CartellaSrc() { return QDir(TestSupport::sourceDir()).filePath(QStringLiteral("src")); }

TEST(Piani, KnownFoldersAndTheirOrder)
{
    EXPECT_EQ(Piano(QStringLiteral("platform/dati/GestDb.h")), 1);
    EXPECT_EQ(Piano(QStringLiteral("startup/mainVendulini.h")), Piano(QStringLiteral("common/Globali.h")));
    EXPECT_LT(Piano(QStringLiteral("common/Globali.h")), Piano(QStringLiteral("pricing/QorendaUtil.h")));
    EXPECT_LT(Piano(QStringLiteral("levels/Livelli.h")), Piano(QStringLiteral("receipt/lines/frmVendulDett.h")));
    EXPECT_LT(Piano(QStringLiteral("receipt/footer/frmVendulPiede.h")), Piano(QStringLiteral("app/vendulini_main.cpp")));
    EXPECT_EQ(Piano(QStringLiteral("receipt/entry/X.h")), 0);
    EXPECT_EQ(Piano(QStringLiteral("unknown/X.h")), 0);
}

TEST(Piani, EveryIncludeOfSrcPointsDown)
{
    const QDir src(CartellaSrc());
    ASSERT_TRUE(src.exists()) << CartellaSrc().toStdString();
    static const QRegularExpression inclusione(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""));
    int letti = 0;
    QDirIterator it(src.path(), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = src.relativeFilePath(it.next());
        const int piano = Piano(file);
        EXPECT_GT(piano, 0) << "src/" << file.toStdString() << ": its folder has no floor";
        QFile f(it.filePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << file.toStdString();
        QTextStream in(&f);
        int riga = 0;
        while (!in.atEnd()) {
            const QString testo = in.readLine();
            ++riga;
            const auto m = inclusione.match(testo);
            if (!m.hasMatch())
                continue;
            const QString incluso = m.captured(1);
            // A name without a folder is the file's own folder.
            const int suo = incluso.contains(QLatin1Char('/')) ? Piano(incluso) : piano;
            EXPECT_GT(suo, 0) << "src/" << file.toStdString() << ":" << riga << ": " << incluso.toStdString()
                              << " is in no floor";
            EXPECT_LE(suo, piano) << "src/" << file.toStdString() << ":" << riga << ": includes "
                                  << incluso.toStdString() << ", a higher floor";
            ++letti;
        }
    }
    // The walk found the sources (a wrong folder would pass with nothing read).
    EXPECT_GT(letti, 500);
}

} // namespace
