// The standard buttons of a box read in Italian once Qt's Italian texts are loaded, whatever
// the machine's language.
#include "common/QorendaUtil.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <gtest/gtest.h>

TEST(TraduzioneItaliana, StandardButtonsReadInItalian)
{
    ASSERT_TRUE(QorendaUtil::TraduzioneItaliana()) << "qt6-translations-l10n is not installed";
    EXPECT_TRUE(QorendaUtil::TraduzioneItaliana()); // a second call keeps the one loaded
    QMessageBox box(QMessageBox::Question, QStringLiteral("Vendulini"), QStringLiteral("Esci?"),
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove(u'&'), QStringLiteral("Annulla"));
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(u'&'), QStringLiteral("Sì"));
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove(u'&'), QStringLiteral("No"));
}
