#pragma once
// A display of the test's own, for driving the program with real key events as a keyboard
// gives them: Xvfb on a display number it picks itself among the free ones (-displayfd), one
// screen of 1280 x 1024, with openbox as the window manager, and xdotool striking the keys
// through the X server (they go to the window the server gives the keyboard, as a hand's do).
// Xvfb, openbox and xdotool come with scripts/setup. Everything it starts ends with it, by its
// ids (also should the test program die: they are told to end with it), and its folder goes.
//
//   SchermoX schermo;
//   ASSERT_TRUE(schermo.Errore().isEmpty()) << schermo.Errore().toStdString();
//   negozio.SuSchermo(schermo.Display());
//   schermo.Batti(20, {"F10", "F10"});
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class SchermoX {
public:
    // With openbox, or with no window manager at all (only the programs on it give the keyboard
    // to a window).
    enum Gestore { ConGestore, SenzaGestore };
    explicit SchermoX(Gestore gestore = ConGestore);
    ~SchermoX();
    SchermoX(const SchermoX &) = delete;
    SchermoX &operator=(const SchermoX &) = delete;

    // Empty when the display and its window manager are up; else what went wrong.
    const QString &Errore() const { return mErrore; }
    // ":N"
    const QString &Display() const { return mDisplay; }

    // Strikes the keys (xdotool's names: "F10", "Tab", "alt+l", "C", "0"), a given number of
    // milliseconds apart; returns once the last has been struck. False when xdotool failed.
    bool Batti(int millisecondi, const QStringList &tasti) const;

    // The keys that type a text as a keyboard does, one key a character ("CAS0001" gives
    // C A S 0 0 0 1).
    static QStringList Tasti(const QString &testo);

private:
    QTemporaryDir mCartella;
    QProcess mXvfb;
    QProcess mOpenbox;
    QString mDisplay;
    QString mErrore;
};
