// Keys struck while none of the program's windows has the keyboard, as between a window that
// has left and the next one the window manager gives it to: a program of its own
// (vendulini-tastierax) on an X display with no window manager, where the input focus stays
// wherever the program and the test put it.
#include "support/SchermoX.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <memory>
#include <gtest/gtest.h>

namespace {

class ProgrammaX {
public:
    explicit ProgrammaX(const QString &display)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        mProcesso.setProcessEnvironment(env);
        mProcesso.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mProcesso.start(QStringLiteral(VENDULINI_TASTIERAX), {});
        mProcesso.waitForStarted(20000);
    }
    ~ProgrammaX()
    {
        mProcesso.closeWriteChannel();
        if (!mProcesso.waitForFinished(5000)) {
            mProcesso.kill();
            mProcesso.waitForFinished(5000);
        }
    }

    // Its next line on stdout ("" when none came in time).
    QString Riga(int ms = 20000)
    {
        QDeadlineTimer limite(ms);
        while (!mProcesso.canReadLine() && !limite.hasExpired() && mProcesso.state() == QProcess::Running)
            mProcesso.waitForReadyRead(100);
        return QString::fromUtf8(mProcesso.readLine()).trimmed();
    }
    QString Chiedi(const QString &comando)
    {
        mProcesso.write((comando + u'\n').toUtf8());
        mProcesso.waitForBytesWritten(5000);
        return Riga();
    }

private:
    QProcess mProcesso;
};

// The display and the program on it, its window up with the keyboard.
class TastieraX : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(schermo.Errore().isEmpty()) << schermo.Errore().toStdString();
        programma = std::make_unique<ProgrammaX>(schermo.Display());
        ASSERT_EQ(programma->Riga().toStdString(), "avviato");
    }
    void TearDown() override { programma.reset(); }

    SchermoX schermo{SchermoX::SenzaGestore};
    std::unique_ptr<ProgrammaX> programma;
};

TEST_F(TastieraX, KeysStruckWhileNoWindowHasTheKeyboardComeToTheProgram)
{
    ASSERT_EQ(programma->Chiedi(QStringLiteral("vuoto")).toStdString(), "pronto");
    ASSERT_TRUE(schermo.Batti(1, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // Without the program taking them, the server would have dropped them: the field empty.
    EXPECT_EQ(programma->Chiedi(QStringLiteral("leggi 3")).toStdString(), "testo=abc");
    // Once a window of the program has the keyboard again, the program holds it no more.
    EXPECT_EQ(programma->Chiedi(QStringLiteral("fuoco")).toStdString(), "tastiera=libera");
}

// Keys struck at a window just before the program put up a box in front of it (read once the box
// is up): they never answer the box, and go into the window's field once it is answered.
TEST_F(TastieraX, KeysStruckBeforeABoxCameUpWaitForItsAnswer)
{
    ASSERT_EQ(programma->Chiedi(QStringLiteral("box")).toStdString(), "pronto");
    ASSERT_TRUE(
        schermo.Batti(1, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("Return"), QStringLiteral("c")}));
    // Enter would have answered it "Yes".
    EXPECT_EQ(programma->Chiedi(QStringLiteral("via")).toStdString(), "risposta=no");
    EXPECT_EQ(programma->Chiedi(QStringLiteral("leggi 3")).toStdString(), "testo=abc");
}

// Keys struck at a window just before the program opened a window for work in front of it (a
// search): they go into that window, as keys struck as any window opens do.
TEST_F(TastieraX, KeysStruckBeforeAWindowForWorkCameUpGoIntoIt)
{
    ASSERT_EQ(programma->Chiedi(QStringLiteral("lavoro 3")).toStdString(), "pronto");
    ASSERT_TRUE(schermo.Batti(1, {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}));
    EXPECT_EQ(programma->Chiedi(QStringLiteral("via")).toStdString(), "dialogo=xyz");
    EXPECT_EQ(programma->Chiedi(QStringLiteral("leggi 0")).toStdString(), "testo=");
}

} // namespace
