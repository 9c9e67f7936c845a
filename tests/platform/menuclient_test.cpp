#include "platform/CodiciErrore.h"
#include "platform/ErroreRT.h"
#include "platform/MenuClient.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(MenuClientSenzaMenu, ConnettiSenzaMenuDaErroreMenuNonInEsecuzione)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MenuClient c;
    c.ImpostaPercorsoSocket(dir.filePath(QStringLiteral("nessuno.sock")));
    try {
        c.Connetti(QStringLiteral("M1"), QStringLiteral("VEN"), QString());
        FAIL() << "Connetti senza menu non ha dato errore";
    } catch (const ErroreRT &e) {
        EXPECT_EQ(e.Numero(), CodiciErrore::MenuNonInEsecuzione);
    }
    EXPECT_FALSE(c.Connesso());
    EXPECT_THROW(c.LeggiPar(QStringLiteral("Ditta.Moneta")), ErroreRT);
}

} // namespace
