// An option read as a switch: the words and numbers that turn it on, and the texts a number
// reader also takes as numbers ("nan", "inf") that must not.
#include "platform/stampa/OpzSta.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(OpzSta, ASwitchIsOnOnlyForTheWordsOrAFiniteNumberNotZero)
{
    const struct {
        const char *testo;
        bool acceso;
    } testi[] = {
        {"S", true},     {"si", true},    {" True ", true}, {"vero", true},  {"1", true},
        {"-2.5", true},  {"0", false},    {"0.0", false},   {"", false},     {"N", false},    {"abc", false},
        {"nan", false},  {"NaN", false},  {"inf", false},   {"-inf", false}, {"+inf", false}, {"infinity", false},
        {"1e999", false},
    };
    for (const auto &t : testi) {
        OpzSta opz;
        opz.ScriviOpz(QStringLiteral("Prova"), 12, QString::fromLatin1(t.testo));
        EXPECT_EQ(opz.OpzAttiva(QStringLiteral("Prova")), t.acceso) << t.testo;
    }
    const struct {
        double numero;
        bool acceso;
    } numeri[] = {
        {1, true},
        {-0.5, true},
        {0, false},
        {std::numeric_limits<double>::quiet_NaN(), false},
        {std::numeric_limits<double>::infinity(), false},
        {-std::numeric_limits<double>::infinity(), false},
    };
    for (const auto &n : numeri) {
        OpzSta opz;
        opz.ScriviOpz(QStringLiteral("Prova"), 12, n.numero);
        EXPECT_EQ(opz.OpzAttiva(QStringLiteral("Prova")), n.acceso) << n.numero;
    }
    OpzSta opz;
    EXPECT_FALSE(opz.OpzAttiva(QStringLiteral("MaiScritta")));
}

} // namespace
