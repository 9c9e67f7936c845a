// Workstation lists: a code against include and exclude lists, item by item.
#include "common/LoginTerminali.h"

#include <gtest/gtest.h>

namespace {

// Runs a table of codes against an include and an exclude list and checks the verdict and both
// membership flags of each row. An empty include list admits a code that is not excluded, while a
// filled one admits just the codes it holds; "cassa2" still matches an excluded "CASSA2".
TEST(CodiceInLista, VociIntereNonPezziDiVoce)
{
    const struct {
        const char *codice, *si, *no;
        bool ammesso, inSi, inNo;
    } casi[] = {
        {"CASSA2", "", "", true, false, false},
        {"CASSA2", "", "CASSA21", true, false, false}, // not a piece of another name
        {"CASSA2", "", "CASSA1;CASSA21;CASSA3", true, false, false},
        {"CASSA2", "", "CASSA1;CASSA2", false, false, true},
        {"cassa2", "", "CASSA1;CASSA2", false, false, true},
        {"CASSA2", "CASSA21", "", false, false, false},
        {"CASSA2", "CASSA1;CASSA2", "", true, true, false},
        {"CASSA2", "CASSA2", "CASSA2", false, true, true}, // excluded whatever the include list holds
        {"CASSA", "", "CASSA1;CASSA2", true, false, false},
        {"", "", "CASSA1", true, false, false},
    };
    for (const auto &c : casi) {
        // Each flag starts as the opposite of what is expected, so a call that leaves it unwritten
        // fails below.
        bool inSi = !c.inSi, inNo = !c.inNo;
        EXPECT_EQ(LoginTerminali::CodiceInLista(QString::fromUtf8(c.codice), QString::fromUtf8(c.si),
                                                QString::fromUtf8(c.no), &inSi, &inNo),
                  c.ammesso)
            << c.codice << " si=" << c.si << " no=" << c.no;
        EXPECT_EQ(inSi, c.inSi) << c.codice << " si=" << c.si;
        EXPECT_EQ(inNo, c.inNo) << c.codice << " no=" << c.no;
    }
}

} // namespace
