/*
 * Checks that Variante tells an absent value (an invalid QVariant) from Null, and both from real
 * values such as 0 or an empty string, and that a caught ErroreRT gives back the number,
 * description and source it was thrown with.
 */
#include <gtest/gtest.h>
#include "platform/errori/ErroreRT.h"
#include "platform/testo/Variante.h"

TEST(Variante, AbsentNullAndValueAreTold)
{
    EXPECT_TRUE(Variante::IsMissing(QVariant()));
    EXPECT_FALSE(Variante::IsNull(QVariant()));
    EXPECT_TRUE(Variante::IsNull(Variante::Null()));
    EXPECT_FALSE(Variante::IsNull(QVariant(QString())));
    EXPECT_FALSE(Variante::IsNull(QVariant(0)));
    EXPECT_FALSE(Variante::IsMissing(QVariant(QString())));
}

TEST(ErroreRT, CarriesNumberDescriptionSource)
{
    try {
        throw ErroreRT(3022, QStringLiteral("Chiave duplicata"), QStringLiteral("RecDat"));
    } catch (const ErroreRT &e) {
        EXPECT_EQ(e.Numero(), 3022);
        EXPECT_EQ(e.Descrizione(), QStringLiteral("Chiave duplicata"));
        EXPECT_EQ(e.Sorgente(), QStringLiteral("RecDat"));
    }
}
