#include "common/QorendaUtil.h"

#include <QApplication>
#include <gtest/gtest.h>

// Every test program runs inside one headless application, so windows, timers and
// modal loops behave as they do in the program.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Vendulini"));
    // The colours and masks the program's start sets whatever the company: a window under test
    // paints and compares its fields with the same values as in the program.
    QorendaUtil::ColoriAvvio();
    QorendaUtil::FormatiMonete();
    QorendaUtil::FormatiQuantita();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
