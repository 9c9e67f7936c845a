// The page-lines component and its grid as the program's windows have them: the component made
// after the grid, a child of the same window, so that the grid goes first when the window goes.
#include "platform/linpag/LinPag.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTableView>
#include <QWidget>

namespace {

// Counts the presses its widget gets past every filter installed after it.
class Presse : public QObject {
public:
    bool eventFilter(QObject *, QEvent *evento) override
    {
        if (evento->type() == QEvent::MouseButtonPress)
            ++presse;
        return false;
    }
    int presse = 0;
};

// A child of the grid, first among its children, so that it goes while the grid is being
// destroyed and its viewport is still there: it presses the viewport as a click arriving at that
// moment would.
class PressioneNelCrollo : public QWidget {
public:
    PressioneNelCrollo(QTableView *griglia) : QWidget(griglia), mVista(griglia->viewport()) { lower(); }
    ~PressioneNelCrollo() override
    {
        if (!mVista)
            return;
        const QPointF punto(5, 5);
        QMouseEvent premuto(QEvent::MouseButtonPress, punto, punto, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(mVista, &premuto);
    }

private:
    QPointer<QWidget> mVista;
};

// A window closed with its grid shown: what reaches the grid while it goes (its hiding, a click
// at that moment) is left to the grid's own handling, and the component, still alive, weighs
// nothing of it.
TEST(LinPagGriglia, AGridBeingDestroyedIsNoLongerFiltered)
{
    auto *finestra = new QWidget;
    auto *griglia = new QTableView(finestra);
    griglia->setGeometry(0, 0, 300, 200);
    Presse presse;
    griglia->viewport()->installEventFilter(&presse);
    new PressioneNelCrollo(griglia);
    // Made after the grid, as the windows make it on first use: it outlives the grid's going.
    auto *lp = new LinPag(finestra);
    lp->Form(finestra, nullptr);
    lp->GrigliaDati(griglia);
    finestra->resize(320, 240);
    finestra->show();
    QCoreApplication::processEvents();

    delete finestra;
    EXPECT_EQ(presse.presse, 1);
}

} // namespace
