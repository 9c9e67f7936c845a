// Windows in view: a window opens inside its screen's available area whatever size and place it
// was given, and a modal window that waits comes back when it is minimised. The test program
// keeps its windows in view as the program does (its main starts it).
#include "platform/finestre/SempreInVista.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

} // namespace

TEST(SempreInVista, DentroTheArea)
{
    const QRect area(0, 0, 800, 600);
    struct {
        const char *nome;
        QRect cornice;
        QSize minima;
        QRect attesa;
    } const casi[] = {
        {"inside: unchanged", QRect(10, 20, 300, 200), {}, QRect(10, 20, 300, 200)},
        {"left and above", QRect(-99999, -5000, 300, 200), {}, QRect(0, 0, 300, 200)},
        {"right and below", QRect(700, 550, 300, 200), {}, QRect(500, 400, 300, 200)},
        {"far off", QRect(1202, -2215, 300, 200), {}, QRect(500, 0, 300, 200)},
        {"too tall", QRect(40, 30, 300, 32767), {}, QRect(40, 0, 300, 600)},
        {"too large both ways", QRect(-10, -10, 5000, 6667), {}, QRect(0, 0, 800, 600)},
        {"kept larger by its least size: at the corner", QRect(300, 300, 900, 700), QSize(850, 650),
         QRect(0, 0, 850, 650)},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(SempreInVista::Dentro(c.cornice, area, c.minima), c.attesa);
    }
    // An area that does not start at the origin (a panel on the left and one on top).
    EXPECT_EQ(SempreInVista::Dentro(QRect(0, 0, 300, 200), QRect(50, 30, 750, 570)), QRect(50, 30, 300, 200));
}

// The area a window is kept in: the screen's available area, or the whole screen while that area
// is not known yet (none, or one outside the screen, before a window manager has told it).
TEST(SempreInVista, AreaValidaBeforeAndAfterTheWorkAreaIsKnown)
{
    const QRect schermo(0, 0, 1920, 1080);
    struct {
        const char *nome;
        QRect disponibile;
        QRect attesa;
    } const casi[] = {
        {"known: a panel at the bottom", QRect(0, 0, 1920, 1040), QRect(0, 0, 1920, 1040)},
        {"not known yet: none", QRect(), schermo},
        {"not known yet: empty at the centre", QRect(959, 539, 0, 0), schermo},
        {"outside the screen", QRect(3000, 2000, 800, 600), schermo},
        {"larger than the screen", QRect(-10, -10, 4000, 3000), schermo},
        {"partly outside", QRect(1000, 500, 1920, 1080), QRect(1000, 500, 920, 580)},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(SempreInVista::AreaValida(c.disponibile, schermo), c.attesa);
    }
}

// Until the cashier first uses it, a window moved by the platform (a window manager that places
// it again after framing it) comes back inside; once used, it stays where it is put, until the
// screen's available area changes: then every window shown comes inside it.
TEST(SempreInVista, AWindowIsInsideWhateverMovesItBeforeUseAndWhenTheAreaChanges)
{
    const QRect area = Area();
    QWidget w;
    w.setObjectName(QStringLiteral("SpostataDiProva"));
    w.resize(area.width() / 2, area.height() / 2);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QPoint fuori = area.center() + QPoint(area.width() / 3, area.height() / 3);
    const auto sposta = [&w](QPoint dove) {
        w.windowHandle()->setFramePosition(dove);
        QCoreApplication::processEvents();
    };
    sposta(fuori);
    EXPECT_TRUE(QTest::qWaitFor([&] { return area.contains(w.frameGeometry()); }, 5000));

    // Used, then moved off by the platform: left there...
    QTest::mouseClick(&w, Qt::LeftButton);
    sposta(fuori);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.frameGeometry().topLeft() == fuori; }, 5000));
    EXPECT_FALSE(area.contains(w.frameGeometry()));
    // ... until the work area is told again.
    emit QGuiApplication::primaryScreen()->availableGeometryChanged(area);
    EXPECT_TRUE(area.contains(w.frameGeometry()));
}

// A window shown with a size or a place off the screen opens inside the available area; one
// that fits keeps its size and place.
TEST(SempreInVista, AWindowOpensInsideTheScreen)
{
    const QRect area = Area();
    struct {
        const char *nome;
        QRect geometria;
        bool resta; // it fits: shown where and as large as it was put
    } const casi[] = {
        {"inside", QRect(area.left() + 20, area.top() + 30, 300, 200), true},
        {"far left and above", QRect(-6666666, -2215, 300, 200), false},
        {"off to the right and below", QRect(area.right() - 10, area.bottom() - 10, 300, 200), false},
        {"taller than the screen", QRect(area.left(), area.top(), 300, 6667), false},
        {"larger than the screen", QRect(1202, -2215, 16000, 32767), false},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        QWidget w;
        w.setGeometry(c.geometria);
        w.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(area.contains(w.frameGeometry())) << w.frameGeometry().x() << "," << w.frameGeometry().y() << " "
                                                      << w.frameGeometry().width() << "x"
                                                      << w.frameGeometry().height();
        if (c.resta) {
            EXPECT_EQ(w.geometry(), c.geometria);
        }
    }
}

// Where a window the program has not placed opens: centred over the window it came from (the
// active one), centred on the screen when none is active, and, once a window of its name has
// been seen, where that one was when it went (a receipt's windows keep their places). A window
// the program placed keeps its place.
TEST(SempreInVista, AWindowOpensOverItsOpenerThenWhereTheLastOfItsNameWas)
{
    const QRect area = Area();
    const auto centro = [](const QWidget &w) { return w.frameGeometry().center(); };
    const auto vicini = [](QPoint a, QPoint b) { return (a - b).manhattanLength() <= 2; };

    QWidget apritore;
    apritore.setObjectName(QStringLiteral("ApritoreDiProva"));
    apritore.setGeometry(area.left() + 40, area.top() + 60, 420, 330);
    apritore.show();
    QApplication::setActiveWindow(&apritore);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &apritore);

    auto figlia = std::make_unique<QWidget>();
    figlia->setObjectName(QStringLiteral("FigliaDiProva"));
    figlia->resize(200, 120);
    figlia->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(vicini(centro(*figlia), centro(apritore)))
        << centro(*figlia).x() << "," << centro(*figlia).y() << " invece di " << centro(apritore).x() << ","
        << centro(apritore).y();

    // Moved by the cashier, then gone: the next window of that name opens there.
    const QPoint spostata(area.left() + 5, area.top() + 7);
    figlia->move(spostata);
    QCoreApplication::processEvents();
    figlia.reset();
    QWidget seconda;
    seconda.setObjectName(QStringLiteral("FigliaDiProva"));
    seconda.resize(200, 120);
    seconda.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(seconda.frameGeometry().topLeft(), spostata);

    // No window active: centred on the screen's available area.
    apritore.hide();
    seconda.hide();
    QApplication::setActiveWindow(nullptr);
    QCoreApplication::processEvents();
    QWidget sola;
    sola.setObjectName(QStringLiteral("SolaDiProva"));
    sola.resize(300, 200);
    sola.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(vicini(centro(sola), area.center())) << centro(sola).x() << "," << centro(sola).y();

    // Placed by the program: kept.
    QWidget posta;
    posta.setObjectName(QStringLiteral("PostaDiProva"));
    posta.setGeometry(area.left() + 11, area.top() + 13, 200, 100);
    posta.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(posta.geometry().topLeft(), QPoint(area.left() + 11, area.top() + 13));
}

// A window the program centred goes there once it is framed, whatever happened between: a
// window manager that placed it by itself (as it places a window given no place: at the bottom
// right of a screen mostly covered), or the window grown after it was placed (scaled to the
// screen), which would keep its top left corner and be pushed into the screen's corner.
TEST(SempreInVista, AWindowCentredOverItsOpenerStaysSoWhenFramed)
{
    const QRect area = Area();
    QWidget apritore;
    apritore.setObjectName(QStringLiteral("ApritoreCentrato"));
    apritore.setGeometry(area.adjusted(20, 20, -20, -20));
    apritore.show();
    QApplication::setActiveWindow(&apritore);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &apritore);

    struct {
        const char *nome;
        std::function<void(QWidget &)> dopoMostrata; // before the window is framed
    } const casi[] = {
        {"placed by the window manager at the bottom right",
         [area](QWidget &w) {
             if (QWindow *n = w.windowHandle())
                 n->setFramePosition(area.bottomRight() - QPoint(w.width(), w.height()));
         }},
        {"grown after it was placed", [](QWidget &w) { w.resize(w.width() * 8 / 5, w.height() * 8 / 5); }},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        QWidget w;
        w.setObjectName(QStringLiteral("CentrataDiProva%1").arg(&c - casi));
        w.resize(area.width() / 2, area.height() / 2);
        w.show();
        c.dopoMostrata(w);
        QTest::qWait(300);
        const QPoint centro = w.frameGeometry().center(), atteso = apritore.frameGeometry().center();
        EXPECT_LE((centro - atteso).manhattanLength(), 2) << centro.x() << "," << centro.y() << " invece di "
                                                          << atteso.x() << "," << atteso.y();
        EXPECT_TRUE(area.contains(w.frameGeometry()));
    }
}

// A modal window minimised while it waits is shown again at once, with the keyboard, and goes on
// waiting for its answer; a window that does not wait stays minimised.
TEST(SempreInVista, AWaitingModalWindowCannotBeMinimised)
{
    QDialog d(nullptr, SempreInVista::BordoFisso);
    auto *ok = new QPushButton(QStringLiteral("&Ok"), &d);
    QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
    d.setFixedSize(200, 80);

    bool tornata = false, attiva = false, minimizzataPrima = false;
    QTimer::singleShot(0, &d, [&] {
        d.setWindowState(d.windowState() | Qt::WindowMinimized);
        minimizzataPrima = d.isMinimized();
        tornata = QTest::qWaitFor([&] { return !d.isMinimized(); }, 5000);
        attiva = QTest::qWaitFor([&] { return QApplication::activeWindow() == &d; }, 5000);
        ok->click();
    });
    EXPECT_EQ(d.exec(), QDialog::Accepted);
    EXPECT_TRUE(minimizzataPrima);
    EXPECT_TRUE(tornata);
    EXPECT_TRUE(attiva);

    QWidget libera;
    libera.show();
    libera.setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    EXPECT_TRUE(libera.isMinimized());
}
