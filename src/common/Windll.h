#pragma once
// The screen, the task bar and the terminal session, as the windows need them: sizes in
// pixels or twips, the scale factor against an 800 × 600 design, the usable height above a
// task bar at the bottom, and the session of a remote client.
#include <QList>
#include <QString>

namespace Windll {

// Screen size in twips (the primary screen), as windows are placed against it.
long LarghezzaSchermo();
long AltezzaSchermo();

// Scale factor of the screen against 800 × 600 (the smaller ratio, two decimals; 1 when 0).
// The screen's width and height in pixels go to the outputs.
double ScalaRisoluzione(short &piLarghezza, short &piAltezza);
// The factor for a screen of that size in pixels.
double FattoreRisoluzione(int larghezzaPixel, int altezzaPixel);

// Task bar edges.
constexpr short BarraSinistra = 0;
constexpr short BarraAlto = 1;
constexpr short BarraDestra = 2;
constexpr short BarraBasso = 3;
constexpr short BarraNessuna = -1;

// True when the task bar hides itself. Edge, always-on-top flag (−1 on) and the bar's
// rectangle in pixels go to the outputs; with no bar the edge is −1 and the sides are left
// untouched. The bar is the strip of the screen that the desktop keeps for its panels.
bool PosBarraApplicazioni(short &piBordo, short &piSempreSopra, long &plAlto, long &plSinistra,
                              long &plDestra, long &plBasso);

// Usable screen height in twips: the screen height, or the top of a task bar at the bottom
// that does not hide itself.
long AltezzaUtileSchermo();
// The same for given data (screen height and bar top in pixels).
long AltezzaUtile(int altezzaSchermoPixel, short bordo, bool nascondeSe, long altoBarraPixel);

// Terminal sessions. On this platform there is no terminal server: the sessions cannot be
// listed unless the environment names the session's client (VENDULINI_TS_CLIENTE, a dotted
// IPv4 address, and optionally VENDULINI_TS_SESSIONE, the session id, default 1).
struct SessioneTS {
    long Id = 0;
    QString Stazione;
    int Stato = 0;
};
QString IndirizzoClienteTS(long &plSessione);
bool ElencaSessioni(QList<SessioneTS> &pSessioni);
long IndirizzoTerminale(QString &psIndirizzo);

} // namespace Windll
