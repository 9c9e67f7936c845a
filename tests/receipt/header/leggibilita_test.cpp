// The header at its own size: every caption, button and check box holds its text, no two
// controls cover each other, and the code fields hold the codes a receipt shows.
#include "AmbienteTestata.h"

#include "support/Leggibilita.h"
#include "support/TastiAlt.h"

namespace {

using Leggibile = AmbienteTestata;

TEST_P(Leggibile, HeaderHoldsItsTextsAtItsOwnSize)
{
    frmVendulTest *f = Apri();
    f->lab[30]->setText(QStringLiteral("Cliente di passaggio"));
    EXPECT_EQ(Leggibilita::TestiTagliati(f), "");
    EXPECT_EQ(Leggibilita::Sovrapposti(f), "");
    EXPECT_EQ(Leggibilita::CampiStretti({{f->txt[10], QStringLiteral("14/12/2026")},
                                         {f->txt[30], QStringLiteral("01-02-000001")},
                                         {f->txt[20], QStringLiteral("WWWWWW")},
                                         {f->txt[110], QStringLiteral("WWWWWW")},
                                         {f->txt[150], QStringLiteral("WWWWWW")},
                                         {f->txt[140], QStringLiteral("10+5+2,5")}}),
              "");
    // The retailer-invoice frame, when shown, covers nothing either.
    f->fraFattDett->setVisible(true);
    EXPECT_EQ(Leggibilita::Tutto(f), "");
    f->fraFattDett->setVisible(false);
    // Set VENDULINI_PNG_DIR to look at the window.
    if (qEnvironmentVariableIsSet("VENDULINI_PNG_DIR"))
        f->grab().save(QDir(qEnvironmentVariable("VENDULINI_PNG_DIR")).filePath(QStringLiteral("testata.png")));
}

// Each Alt command of the header (the access keys of its buttons, Alt+1 and Alt+2 for its
// pages) and a letter no command takes, pressed in its first field as a keyboard sends them:
// no letter in any field, whatever the command opens.
TEST_P(Leggibile, AltCommandsTypeNothing)
{
    const TastiAlt::Caso<Leggibile> casi[] = {
        {"Testata", [this](Leggibile &) -> QWidget * { return Apri(); }, "12"},
    };
    TastiAlt::Tabella(*this, casi, [this] {
        TastiAlt::ChiudiTutte();
        finestre.clear();
    });
}

INSTANTIATE_TEST_SUITE_P(Backend, Leggibile, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace
