/*
 * Answers questions about the screen, the task bar and the remote session from Qt's primary screen
 * and two environment variables. Lengths come out in twips or in pixels depending on the function,
 * so callers must not mix them. The bar is inferred by comparing the full screen with the area
 * left to windows, and AltezzaUtileSchermo turns that result into a usable height. The session
 * functions share one test, whether a valid client address is configured, and treat everything
 * else as the console.
 */
#include "common/Windll.h"

#include "platform/finestre/Twips.h"

#include <QGuiApplication>
#include <QHostAddress>
#include <QRect>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace Windll {

namespace {

// Without a screen the size is that of the 800 × 600 design, which makes the scaling factor 1.
QRect geometriaSchermo()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 800, 600);
}

QRect geometriaUtile()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 800, 600);
}

// Two decimals, halves away from zero, on the decimal value of the single-precision ratio.
double dueDecimali(float v)
{
    // Seven digits give back the decimal value without the tail a float gains when widened to
    // double. A ratio of 1.125 becomes 112.5, rounds to 113 and gives 1.13.
    const double d = QString::number(v, 'g', 7).toDouble();
    return std::round(d * 100.0) / 100.0;
}

} // namespace

long LarghezzaSchermo() { return Twips::daPixel(geometriaSchermo().width()); }
long AltezzaSchermo() { return Twips::daPixel(geometriaSchermo().height()); }

double FattoreRisoluzione(int larghezzaPixel, int altezzaPixel)
{
    const float rx = static_cast<float>(larghezzaPixel) / 800.0f;
    const float ry = static_cast<float>(altezzaPixel) / 600.0f;
    // The smaller ratio lets the design fit both ways: 1366 × 768 gives 1.7075 and 1.28, so the
    // factor is 1.28.
    const double f = dueDecimali(std::min(rx, ry));
    return f == 0 ? 1.0 : f;
}

double ScalaRisoluzione(short &piLarghezza, short &piAltezza)
{
    const QRect g = geometriaSchermo();
    piLarghezza = static_cast<short>(g.width());
    piAltezza = static_cast<short>(g.height());
    return FattoreRisoluzione(g.width(), g.height());
}

bool PosBarraApplicazioni(short &piBordo, short &piSempreSopra, long &plAlto, long &plSinistra,
                              long &plDestra, long &plBasso)
{
    // The desktop's panels do not hide themselves in a way the program can see: a panel that
    // keeps a strip of the screen is a visible bar, kept above the windows.
    const QRect g = geometriaSchermo();
    // The edges are tested in the order bottom, top, left, right and only the first that differs
    // is reported, even with panels on several sides.
    const QRect u = geometriaUtile();
    piSempreSopra = 0;
    piBordo = BarraNessuna;
    // A rectangle's right and bottom are the first pixel outside it, as the platform gives them.
    if (u.bottom() < g.bottom()) {
        piBordo = BarraBasso;
        // QRect::bottom is the last row inside, hence the 1 added. On a screen 1080 high with a 40
        // pixel panel, u.bottom() is 1039, the bar's top 1040 and its bottom 1080.
        plAlto = u.bottom() + 1;
        plSinistra = g.left();
        plDestra = g.right() + 1;
        plBasso = g.bottom() + 1;
    } else if (u.top() > g.top()) {
        piBordo = BarraAlto;
        plAlto = g.top();
        plSinistra = g.left();
        plDestra = g.right() + 1;
        plBasso = u.top();
    } else if (u.left() > g.left()) {
        piBordo = BarraSinistra;
        plAlto = g.top();
        plSinistra = g.left();
        plDestra = u.left();
        plBasso = g.bottom() + 1;
    } else if (u.right() < g.right()) {
        piBordo = BarraDestra;
        plAlto = g.top();
        plSinistra = u.right() + 1;
        plDestra = g.right() + 1;
        plBasso = g.bottom() + 1;
    }
    // With no bar the four coordinates keep whatever the caller passed in, so they must be
    // initialised there.
    if (piBordo != BarraNessuna)
        piSempreSopra = -1;
    return false;
}

long AltezzaUtile(int altezzaSchermoPixel, short bordo, bool nascondeSe, long altoBarraPixel)
{
    // Only a visible bar at the bottom shortens the height, which is then the bar's top edge. Bars
    // on other sides leave the full screen height.
    if (bordo == BarraBasso && !nascondeSe)
        return static_cast<long>(altoBarraPixel * Twips::PerPixel);
    return Twips::daPixel(altezzaSchermoPixel);
}

long AltezzaUtileSchermo()
{
    short bordo = BarraNessuna, sopra = 0;
    long alto = 0, sinistra = 0, destra = 0, basso = 0;
    const bool nascondeSe = PosBarraApplicazioni(bordo, sopra, alto, sinistra, destra, basso);
    return AltezzaUtile(geometriaSchermo().height(), bordo, nascondeSe, alto);
}

namespace {

QString clienteConfigurato()
{
    const QString indirizzo = qEnvironmentVariable("VENDULINI_TS_CLIENTE").trimmed();
    QHostAddress a;
    // Only a literal IPv4 address counts; a host name or an IPv6 address gives an empty string,
    // which callers read as the console.
    if (indirizzo.isEmpty() || !a.setAddress(indirizzo) || a.protocol() != QAbstractSocket::IPv4Protocol)
        return QString();
    return a.toString();
}

long sessioneConfigurata()
{
    bool ok = false;
    const long id = qEnvironmentVariable("VENDULINI_TS_SESSIONE").toLong(&ok);
    // A number that is missing or unreadable becomes session 1, since 0 is the console's.
    return ok ? id : 1;
}

} // namespace

QString IndirizzoClienteTS(long &plSessione)
{
    const QString cliente = clienteConfigurato();
    if (cliente.isEmpty()) {
        // The console: session 0, no client.
        plSessione = 0;
        return QStringLiteral("0.0.0.0");
    }
    plSessione = sessioneConfigurata();
    return cliente;
}

bool ElencaSessioni(QList<SessioneTS> &pSessioni)
{
    // Returns before the list is cleared, so on false the caller's list is unchanged.
    if (clienteConfigurato().isEmpty())
        return false;
    pSessioni.clear();
    SessioneTS s;
    s.Id = sessioneConfigurata();
    s.Stazione = QStringLiteral("RDP-Tcp#%1").arg(s.Id);
    s.Stato = 0; // active
    pSessioni.append(s);
    return true;
}

long IndirizzoTerminale(QString &psIndirizzo)
{
    QList<SessioneTS> sessioni;
    // On the console the address is emptied here, whereas IndirizzoClienteTS would give 0.0.0.0.
    if (!ElencaSessioni(sessioni)) {
        psIndirizzo.clear();
        return 0;
    }
    long id = 0;
    psIndirizzo = IndirizzoClienteTS(id);
    return id;
}

} // namespace Windll
