// The start without a menu, and the settings it reads on the way.
#include "Ambiente.h"
#include "Modali.h"
#include "startup/QorendaUtil.h"
#include "common/frmConn.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Starts the program with no main menu to reach and checks that it refuses: one box carries both
// messages, no database or settings name is filled in, and the main window then closes by its own
// timer.
TEST(Avvio, WithoutAMenuTheTwoMessagesAndNothingElseThenTheClose)
{
    Ambiente::Azzera();
    QTemporaryDir dir;
    qputenv("VENDULINI_MENU_SOCKET", dir.filePath(QStringLiteral("nessun-menu.sock")).toUtf8());
    gsFileIni.clear();
    gsNomeDb.clear();

    QString visto;
    Modali::Rispondi(QStringLiteral("Ok"), &visto);
    EXPECT_FALSE(QorendaUtil::AvvioProgramma());
    qunsetenv("VENDULINI_MENU_SOCKET");

    EXPECT_EQ(visto, QStringLiteral("Il menu principale non è in esecuzione\n"
                                    "Questo programma non può essere eseguito autonomamente"));
    EXPECT_TRUE(gsFileIni.isEmpty());
    EXPECT_TRUE(gsNomeDb.isEmpty());
    EXPECT_EQ(frmConn::Istanza(), nullptr);

    auto *p = qobject_cast<frmPrincipale *>(goFrmPrincipale);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->oiChiudi, 0);
    EXPECT_TRUE(p->timChiudi.isActive());
    // The spy is attached before wait runs the event loop in which the window's timer can fire.
    // Once destroyed arrives p dangles, so nothing after this reads it.
    QSignalSpy fine(p, &QObject::destroyed);
    EXPECT_TRUE(fine.wait(5000));
    EXPECT_EQ(Forms::Conta(), 0);
    Ambiente::Azzera();
}

} // namespace
