/*
 * Checks screen scaling, usable height and the terminal client's address. Most cases pass their
 * sizes in, and the address is read from environment variables that the last test sets and clears
 * itself.
 */
#include <gtest/gtest.h>

#include "common/Windll.h"
#include "platform/finestre/Twips.h"

// The factor is the smaller of width / 800 and height / 600: 1920 × 1080 gives 2.4 and 1.8, so
// 1.8. A size of 0 × 0 gives 1.
TEST(Windll, ScaleFactorAgainstEightHundredBySixHundred)
{
    struct {
        int larghezza, altezza;
        double fattore;
    } const casi[] = {{800, 600, 1}, {1024, 768, 1.28}, {1280, 1024, 1.6}, {1920, 1080, 1.8}, {1024, 600, 1},
                      {0, 0, 1}, {640, 480, 0.8}};
    for (const auto &c : casi)
        EXPECT_DOUBLE_EQ(Windll::FattoreRisoluzione(c.larghezza, c.altezza), c.fattore) << c.larghezza << "x" << c.altezza;
    short l = 0, a = 0;
    const double f = Windll::ScalaRisoluzione(l, a);
    EXPECT_DOUBLE_EQ(f, Windll::FattoreRisoluzione(l, a));
    // The size comes back in pixels, while the screen width is in twips.
    EXPECT_EQ(Twips::daPixel(l), Windll::LarghezzaSchermo());
}

// A bar that hides itself takes no height: 768 × 15 = 11520 twips remain instead of 728 × 15 =
// 10920.
TEST(Windll, UsableHeightStopsAtAVisibleBottomBar)
{
    struct {
        short bordo;
        bool nascondeSe;
        long altoBarra;
        long atteso;
    } const casi[] = {
        {Windll::BarraBasso, false, 728, 728 * 15},
        {Windll::BarraBasso, true, 728, 768 * 15},
        {Windll::BarraAlto, false, 0, 768 * 15},
        {Windll::BarraSinistra, false, 0, 768 * 15},
        {Windll::BarraNessuna, false, 0, 768 * 15},
    };
    for (const auto &c : casi)
        EXPECT_EQ(Windll::AltezzaUtile(768, c.bordo, c.nascondeSe, c.altoBarra), c.atteso) << c.bordo << c.nascondeSe;
}

TEST(Windll, NoTerminalSessionUnlessConfigured)
{
    qunsetenv("VENDULINI_TS_CLIENTE");
    QString indirizzo = QStringLiteral("x");
    EXPECT_EQ(Windll::IndirizzoTerminale(indirizzo), 0);
    EXPECT_EQ(indirizzo, QString());
    long sessione = -1;
    EXPECT_EQ(Windll::IndirizzoClienteTS(sessione), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(sessione, 0);

    qputenv("VENDULINI_TS_CLIENTE", "192.168.1.23");
    qputenv("VENDULINI_TS_SESSIONE", "4");
    EXPECT_EQ(Windll::IndirizzoTerminale(indirizzo), 4);
    EXPECT_EQ(indirizzo, QStringLiteral("192.168.1.23"));
    qputenv("VENDULINI_TS_CLIENTE", "non un indirizzo");
    // An unreadable address gives session 0 even though the session variable still says 4.
    EXPECT_EQ(Windll::IndirizzoTerminale(indirizzo), 0);
    qunsetenv("VENDULINI_TS_CLIENTE");
    qunsetenv("VENDULINI_TS_SESSIONE");
}
