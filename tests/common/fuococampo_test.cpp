// A window's fields as their filter sees them: a text longer than its box, once left, shows its
// beginning, not the end where the typing stopped.
#include "common/FuocoCampo.h"
#include "platform/finestre/Controlli.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

TEST(FuocoCampo, ALongTextLeftShowsItsBeginning)
{
    QWidget finestra;
    auto *campo = new QLineEdit(&finestra);
    auto *altro = new QLineEdit(&finestra);
    int indice = 26;
    for (QLineEdit *e : {campo, altro}) {
        e->setObjectName(QStringLiteral("txt"));
        Controlli::ImpostaIndice(e, indice);
        // A box of 80 pixels is far too narrow for the text typed below, so the line edit has to
        // scroll.
        e->setGeometry(0, indice == 26 ? 0 : 30, 80, 22);
        indice = 30;
    }
    QList<int> lasciati;
    // Of the three callbacks only the second matters here: it receives the index of the field
    // being left, 26 for campo.
    auto *filtro = new FuocoCampo::FiltroCampi(
        &finestra, [](int) {}, [&lasciati](int i) { lasciati << i; }, [](int, int, int) {});
    campo->installEventFilter(filtro);
    altro->installEventFilter(filtro);
    finestra.show();
    QApplication::setActiveWindow(&finestra);
    campo->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), campo);
    const QString testo = QStringLiteral("Servizio di consegna a domicilio con montaggio e ritiro dell'usato");
    QTest::keyClicks(campo, testo);
    ASSERT_EQ(campo->text(), testo);
    // Typing leaves the cursor at the end; this starting point makes the 0 found after the Tab
    // meaningful.
    EXPECT_EQ(campo->cursorPosition(), testo.size());
    QTest::keyClick(campo, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), altro);
    EXPECT_EQ(lasciati, QList<int>{26});
    // A QLineEdit scrolls to keep its cursor in view, so a cursor at 0 means that the beginning
    // shows.
    EXPECT_EQ(campo->cursorPosition(), 0);
    EXPECT_EQ(campo->text(), testo);
}
