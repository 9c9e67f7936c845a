// The bracket balance of nested joins: closing brackets less opening ones.
#include "common/QorendaUtil.h"

#include <gtest/gtest.h>

namespace {

TEST(BilancioParentesi, ChiuseMenoAperte)
{
    const std::pair<const char *, int> casi[] = {
        {"", 0},
        {"A INNER JOIN B ON A.x = B.x)", 1},
        {"A INNER JOIN B ON A.x = B.x) INNER JOIN C ON B.y = C.y)", 2},
        {"(A)", 0},
        {"((", -2},
        {")(", 0},
    };
    for (const auto &[testo, atteso] : casi)
        EXPECT_EQ(QorendaUtil::BilancioParentesi(QString::fromUtf8(testo)), atteso) << testo;
}

} // namespace
