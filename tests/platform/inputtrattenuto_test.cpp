// Keys and clicks held while a window is part-way through a step, and given back when it is
// done: keys in their order, each where the keyboard is as it comes back (after a Tab or an
// Enter that moved it, in the field it moved to), and before what the user types while they are
// still coming back; once all is back, a key goes straight in; a click on a list's row to that
// row wherever it now stands, or not at all when it is gone; nothing held for a disabled control.
#include "platform/finestre/InputTrattenuto.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <optional>

namespace {

class Finestra : public QWidget {
public:
    Finestra()
    {
        auto *l = new QVBoxLayout(this);
        for (int i = 0; i < 6; ++i)
            modello.appendRow({new QStandardItem(QStringLiteral("riga %1").arg(i)),
                               new QStandardItem(QStringLiteral("%1").arg(i * 10))});
        vista = new QTableView(this);
        vista->setModel(&modello);
        vista->setEditTriggers(QAbstractItemView::NoEditTriggers);
        primo = new QLineEdit(this);
        secondo = new QLineEdit(this);
        bottone = new QPushButton(QStringLiteral("Vai"), this);
        l->addWidget(vista);
        l->addWidget(primo);
        l->addWidget(secondo);
        l->addWidget(bottone);
        resize(400, 400);
        QObject::connect(vista, &QAbstractItemView::clicked, vista,
                         [this](const QModelIndex &i) { cliccate << i.data().toString(); });
        QObject::connect(bottone, &QPushButton::clicked, bottone, [this] { ++premuto; });
        // Enter moves on to the next field, as the program's fields do.
        for (QLineEdit *e : {primo, secondo})
            QObject::connect(e, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    }
    // The middle of a row as the list shows it now.
    QPoint Riga(int r) const { return vista->visualRect(modello.index(r, 0)).center(); }

    QStandardItemModel modello;
    QTableView *vista = nullptr;
    QLineEdit *primo = nullptr, *secondo = nullptr;
    QPushButton *bottone = nullptr;
    QStringList cliccate;
    int premuto = 0;
};

class InputTrattenutoTest : public testing::Test {
protected:
    void SetUp() override
    {
        f.show();
        QApplication::setActiveWindow(&f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }
    // What the loop delivers once the hold has let go: one held event a turn, a few turns.
    static void Consegna()
    {
        for (int i = 0; i < 40; ++i)
            QCoreApplication::processEvents();
    }
    // Keys as a keyboard's reach the program: posted to the window, taken by the event loop when
    // it comes to them, each to where the keyboard is then.
    void Arrivano(const QString &tasti)
    {
        for (const QChar c : tasti)
            for (const QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease})
                QCoreApplication::postEvent(f.windowHandle(),
                                            new QKeyEvent(t, Qt::Key(c.toUpper().unicode()), Qt::NoModifier, QString(c)));
    }
    Finestra f;
};

TEST_F(InputTrattenutoTest, KeysComeBackInOrderWhereTheKeyboardIs)
{
    f.primo->setFocus();
    {
        const InputTrattenuto tenuto(&f);
        QTest::keyClicks(f.primo, QStringLiteral("ab"));
        QTest::keyClick(f.primo, Qt::Key_C);
        EXPECT_EQ(f.primo->text(), QString());
        // The step moves the keyboard meanwhile.
        f.secondo->setFocus();
    }
    Consegna();
    EXPECT_EQ(f.primo->text(), QString());
    EXPECT_EQ(f.secondo->text(), QStringLiteral("abc"));
}

// A key that moves the keyboard, then a letter, both held: the letter lands in the field the
// key moved to, not in the one both were typed in.
TEST_F(InputTrattenutoTest, KeysAfterAMoveGoWhereTheMoveTookTheKeyboard)
{
    for (const Qt::Key tasto : {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(tasto);
        f.primo->clear();
        f.secondo->clear();
        f.primo->setFocus();
        {
            const InputTrattenuto tenuto(&f);
            QTest::keyClick(f.primo, tasto);
            QTest::keyClicks(f.primo, QStringLiteral("x"));
            ASSERT_EQ(QApplication::focusWidget(), f.primo);
        }
        Consegna();
        EXPECT_EQ(QApplication::focusWidget(), f.secondo);
        EXPECT_EQ(f.primo->text(), QString());
        EXPECT_EQ(f.secondo->text(), QStringLiteral("x"));
    }
}

// What the user types while the held keys are still coming back comes after them; once all is
// back, what is typed goes straight in.
TEST_F(InputTrattenutoTest, KeysTypedMeanwhileComeAfterTheHeldOnes)
{
    f.primo->setFocus();
    {
        const InputTrattenuto tenuto(&f);
        Arrivano(QStringLiteral("CAS0"));
        QCoreApplication::processEvents();
        ASSERT_EQ(f.primo->text(), QString());
    }
    Arrivano(QStringLiteral("001"));
    Consegna();
    EXPECT_EQ(f.primo->text().toStdString(), "CAS0001");
    Arrivano(QStringLiteral("2"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(f.primo->text().toStdString(), "CAS00012");
}

TEST_F(InputTrattenutoTest, AClickOnARowGoesToThatRowOrNowhere)
{
    struct Caso {
        const char *nome;
        std::function<void(QStandardItemModel &)> passo; // what the step does to the rows meanwhile
        QString cliccate;
    };
    const Caso casi[] = {
        {"rows unchanged", [](QStandardItemModel &) {}, "riga 2"},
        {"two rows added above it", [](QStandardItemModel &m) {
             m.insertRow(0, {new QStandardItem(QStringLiteral("nuova")), new QStandardItem(QStringLiteral("1"))});
             m.insertRow(0, {new QStandardItem(QStringLiteral("nuova")), new QStandardItem(QStringLiteral("2"))});
         },
         "riga 2"},
        {"the rows read again, one less above", [](QStandardItemModel &m) {
             m.removeRow(0);
             m.setHorizontalHeaderLabels({QStringLiteral("a"), QStringLiteral("b")});
         },
         "riga 2"},
        {"its row gone", [](QStandardItemModel &m) { m.removeRow(2); }, ""},
        {"its row changed", [](QStandardItemModel &m) { m.item(2, 1)->setText(QStringLiteral("99")); }, ""},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        f.modello.setRowCount(0);
        for (int i = 0; i < 6; ++i)
            f.modello.appendRow({new QStandardItem(QStringLiteral("riga %1").arg(i)),
                                 new QStandardItem(QStringLiteral("%1").arg(i * 10))});
        f.cliccate.clear();
        {
            const InputTrattenuto tenuto(&f);
            QTest::mouseClick(f.vista->viewport(), Qt::LeftButton, {}, f.Riga(2));
            EXPECT_EQ(f.cliccate.join(u','), QString());
            c.passo(f.modello);
        }
        Consegna();
        EXPECT_EQ(f.cliccate.join(u','), c.cliccate);
    }
}

TEST_F(InputTrattenutoTest, AClickOnAControlGoesToItWhileItTakesOne)
{
    {
        const InputTrattenuto tenuto(&f);
        QTest::mouseClick(f.bottone, Qt::LeftButton);
        EXPECT_EQ(f.premuto, 0);
    }
    Consegna();
    EXPECT_EQ(f.premuto, 1);
    // Disabled by the step: the click goes nowhere, then or later.
    {
        const InputTrattenuto tenuto(&f);
        QTest::mouseClick(f.bottone, Qt::LeftButton);
        f.bottone->setEnabled(false);
    }
    Consegna();
    f.bottone->setEnabled(true);
    Consegna();
    EXPECT_EQ(f.premuto, 1);
    // Disabled already: nothing is held for it.
    f.bottone->setEnabled(false);
    {
        const InputTrattenuto tenuto(&f);
        QTest::mouseClick(f.bottone, Qt::LeftButton);
        f.bottone->setEnabled(true);
    }
    Consegna();
    EXPECT_EQ(f.premuto, 1);
}

} // namespace
