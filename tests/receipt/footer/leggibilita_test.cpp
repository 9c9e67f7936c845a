// The footer at its own size: every caption, button, check and option button holds its text,
// no two controls cover each other, and the fields hold the account and amounts of a receipt.
#include "AmbientePiede.h"

#include "support/Leggibilita.h"
#include "support/TastiAlt.h"

#include <QDir>
#include <QTest>

namespace {

using Leggibile = AmbientePiede;

TEST_P(Leggibile, FooterHoldsItsTextsAtItsOwnSize)
{
    frmVendulPiede *p = Apri({{QStringLiteral("osIntest"), QStringLiteral("01-02-000001")}});
    ASSERT_TRUE(p);
    EXPECT_EQ(Leggibilita::TestiTagliati(p), "");
    EXPECT_EQ(Leggibilita::Sovrapposti(p), "");
    EXPECT_EQ(Leggibilita::CampiStretti({{p->txt[70], QStringLiteral("01-02-000001")},
                                         {p->txt[20], QStringLiteral("99.999,99")},
                                         {p->txt[40], QStringLiteral("99.999,99")},
                                         {p->txt[50], QStringLiteral("99.999,99")},
                                         {p->txt[110], QStringLiteral("RSSMRA80A01H501U")},
                                         {p->txt[120], QStringLiteral("ABCD1234")}}),
              "");
    // Set VENDULINI_PNG_DIR to look at the window.
    if (qEnvironmentVariableIsSet("VENDULINI_PNG_DIR"))
        p->grab().save(QDir(qEnvironmentVariable("VENDULINI_PNG_DIR")).filePath(QStringLiteral("piede_leggibile.png")));
}

// A suspended payment shows the account it goes to with its whole name: the demo shop's
// "Crediti per vendulini sospesi", "Sospeso" chosen with the space bar as the cashier does.
TEST_P(Leggibile, SuspendedAccountNameHoldsItsText)
{
    Esegui(QStringLiteral("UPDATE PianoConti SET Descrizione = 'Crediti per vendulini sospesi' WHERE Gruppo = '01' "
                          "AND Mastro = '05' AND Conto = '999'"));
    frmVendulPiede *p = Apri({{QStringLiteral("osIntest"), QStringLiteral("01-02-000001")}});
    ASSERT_TRUE(p);
    p->OptFormaPag[1]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(p->OptFormaPag[1], Qt::Key_Space);
    QCoreApplication::processEvents();
    ASSERT_TRUE(p->OptFormaPag[1]->isChecked());
    ASSERT_EQ(p->lab[70]->text(), QStringLiteral("Crediti per vendulini sospesi"));
    EXPECT_EQ(Leggibilita::Finestra(p, "PiedeSospeso"), "");
}

// Each Alt command of the footer (the access keys of its buttons) and a letter no command
// takes, pressed in its first field as a keyboard sends them: no letter in any field, whatever
// the command does.
TEST_P(Leggibile, AltCommandsTypeNothing)
{
    const TastiAlt::Caso<Leggibile> casi[] = {
        {"Piede", [this](Leggibile &) -> QWidget * { return Apri({{QStringLiteral("osIntest"), QStringLiteral("01-02-000001")}}); }},
    };
    TastiAlt::Tabella(*this, casi, [] { TastiAlt::ChiudiTutte(); });
}

INSTANTIATE_TEST_SUITE_P(Backend, Leggibile, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace
