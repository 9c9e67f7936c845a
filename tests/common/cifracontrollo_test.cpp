// The one modulo-10 check digit: EAN/UPC values, any length, non-digits refused, and the
// demo shop's barcodes built on it.
#include "common/CifraControllo.h"
#include "common/DatiDemo.h"

#include <gtest/gtest.h>

namespace {

TEST(CifraControllo, Modulo10)
{
    const struct {
        const char *cifre;
        int atteso;
    } casi[] = {
        {"400638133393", 1}, {"9638507", 4}, {"03600029145", 2}, {"1540014128876", 3},
        {"01234", 8},        {"123", 6},     {"0", 0},           {"", 0},
        {"5", 5},            {"12a", -1},    {" 123", -1},       {"-1", -1},
    };
    for (const auto &c : casi)
        EXPECT_EQ(CifraControllo::Modulo10(QString::fromUtf8(c.cifre)), c.atteso) << c.cifre;
    // Digits of other scripts are not digits here.
    EXPECT_EQ(CifraControllo::Modulo10(QString::fromUtf8("١٢٣")), -1);
}

TEST(CifraControllo, TestiLunghi)
{
    // 100 000 nines: 50 000 × 3 × 9 + 50 000 × 9 = 1 800 000, so 0; with one more nine
    // the weights swap: 50 001 × 27 + 50 000 × 9 ends in 7, so 3.
    EXPECT_EQ(CifraControllo::Modulo10(QString(100000, u'9')), 0);
    EXPECT_EQ(CifraControllo::Modulo10(QString(100001, u'9')), 3);
}

TEST(CifraControllo, IlNegozioDemoLaUsa)
{
    EXPECT_EQ(DatiDemo::CifraControlloEan13(QStringLiteral("400638133393")), QChar(u'1'));
    EXPECT_EQ(DatiDemo::Ean13(QStringLiteral("800000000001")), QStringLiteral("8000000000019"));
}

} // namespace
