#include "common/QorendaUtil.h"
#include "platform/finestre/SempreInVista.h"
#include "support/FineProgramma.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// What the tests started for the whole program ends after the last test, while the
// application still runs.
class FineTest : public ::testing::Environment {
public:
    void TearDown() override { FineProgramma::Esegui(); }
};

} // namespace

// Every test program runs inside one headless application, so windows, timers and
// modal loops behave as they do in the program.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The temporary folder of the program and of every program it starts: what a program
    // killed on purpose could not remove goes with it when this program ends.
    QTemporaryDir temporanei(QDir::tempPath() + QStringLiteral("/Vendulini-prova-XXXXXX"));
    if (temporanei.isValid())
        qputenv("TMPDIR", QFile::encodeName(temporanei.path()));
    // The user's configuration folder of the tests (where the menu keeps its passwords) is a
    // temporary one, shared with the programs the tests start, never the real one.
    QTemporaryDir configurazione;
    if (configurazione.isValid())
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configurazione.path()));
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Vendulini"));
    // The colours and masks the program's start sets whatever the company: a window under test
    // paints and compares its fields with the same values as in the program.
    QorendaUtil::ColoriAvvio();
    QorendaUtil::FormatiMonete();
    QorendaUtil::FormatiQuantita();
    SempreInVista::Sorveglia();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new FineTest);
    const int esito = RUN_ALL_TESTS();
    FineProgramma::Esegui();
    return esito;
}
