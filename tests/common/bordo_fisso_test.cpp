// The boxes with a fixed border and no control box (the message box, the progress window, the
// connection window) ask the window manager for a title bar and nothing else: no minimise,
// maximise or close button, and a size that cannot change (a window manager offers maximise on
// a window it may resize). The message box minimised while it waits comes back and still takes
// its answer from the keyboard.
#include "common/frmConn.h"
#include "common/frmInElab.h"
#include "common/frmMsgCom.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// What the window offers that a fixed box must not; empty when nothing.
std::string Offerti(const QWidget *w)
{
    QStringList out;
    const Qt::WindowFlags f = w->windowFlags();
    if (!(f & Qt::CustomizeWindowHint))
        out << QStringLiteral("the window manager's usual buttons");
    if (f & Qt::WindowMinimizeButtonHint)
        out << QStringLiteral("minimise");
    if (f & Qt::WindowMaximizeButtonHint)
        out << QStringLiteral("maximise");
    if (f & Qt::WindowCloseButtonHint)
        out << QStringLiteral("close");
    if (f & Qt::WindowSystemMenuHint)
        out << QStringLiteral("control menu");
    if (!(f & Qt::WindowTitleHint))
        out << QStringLiteral("no title bar");
    if (w->minimumSize() != w->maximumSize())
        out << QStringLiteral("a size that changes");
    return out.join(QStringLiteral(", ")).toStdString();
}

} // namespace

TEST(BordoFisso, FixedBoxesOfferNoMinimiseMaximiseOrClose)
{
    // The message box as it waits for its answer.
    std::string box = "not opened";
    QTimer::singleShot(0, qApp, [&box] {
        auto *m = qobject_cast<frmMsgCom *>(QApplication::activeModalWidget());
        ASSERT_NE(m, nullptr);
        box = Offerti(m);
        m->ComEsegui.first()->click();
    });
    frmMsgCom::msgCom(QStringLiteral("Dimensioni maschera salvate"));
    EXPECT_EQ(box, "") << "frmMsgCom";

    frmInElab elab;
    EXPECT_EQ(Offerti(&elab), "") << "frmInElab";

    frmConn *conn = frmConn::Carica();
    EXPECT_EQ(Offerti(conn), "") << "frmConn";
    frmConn::Scarica();
}

TEST(BordoFisso, AMinimisedMessageBoxComesBackAndAnswers)
{
    bool tornata = false;
    QTimer::singleShot(0, qApp, [&tornata] {
        QPointer<QWidget> m = QApplication::activeModalWidget();
        ASSERT_TRUE(m);
        m->setWindowState(m->windowState() | Qt::WindowMinimized);
        ASSERT_TRUE(m->isMinimized());
        tornata = QTest::qWaitFor([m] { return m && m->isVisible() && !m->isMinimized(); }, 5000) &&
                  QTest::qWaitFor([m] { return QApplication::activeWindow() == m; }, 5000);
        // Esc, as the keyboard sends it to the box's focused button: the cancel button. A box
        // without the keyboard is closed by its button, so that the test ends and fails.
        QWidget *fuoco = QApplication::focusWidget();
        if (m && fuoco && fuoco->window() == m)
            QTest::keyClick(fuoco, Qt::Key_Escape);
        else if (auto *box = qobject_cast<frmMsgCom *>(m.data())) {
            tornata = false;
            box->ComEsegui.first()->click();
        }
    });
    EXPECT_EQ(frmMsgCom::msgCom(QStringLiteral("Confermi uscita senza salvataggio"), QStringLiteral("&Sì"),
                                QStringLiteral("&No")),
              2);
    EXPECT_TRUE(tornata);
}
