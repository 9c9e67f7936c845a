// Keys and clicks held while a window is part-way through a step, and given back when it is
// done: keys in their order, each where the keyboard is as it comes back (after a Tab or an
// Enter that moved it, in the field it moved to), and before what the user types while they are
// still coming back; once all is back, a key goes straight in; a click on a list's row to that
// row wherever it now stands, or not at all when it is gone; nothing held for a disabled control.
#include "platform/finestre/InputTrattenuto.h"
#include "platform/finestre/RitornoFuoco.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <functional>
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
        InputTrattenuto::Installa();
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
    void Arrivano(const QString &tasti) { ArrivanoA(f.windowHandle(), tasti); }
    // The same, to another window (as the window system sends them to the one it gives the
    // keyboard); "\n" is Enter.
    static void ArrivanoA(QWindow *finestra, const QString &tasti)
    {
        for (const QChar c : tasti) {
            const bool invio = c == u'\n';
            const Qt::Key tasto = invio ? Qt::Key_Return : Qt::Key(c.toUpper().unicode());
            for (const QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease})
                QCoreApplication::postEvent(finestra, new QKeyEvent(t, tasto, Qt::NoModifier, invio ? QStringLiteral("\r") : QString(c)));
        }
    }
    // Runs the loop until pred holds, at most a few seconds.
    static bool Finche(const std::function<bool()> &pred)
    {
        QElapsedTimer t;
        t.start();
        while (!pred() && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return pred();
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

// A key's step (a save, a look-up) that lets pending events run: what is struck meanwhile,
// held or not, comes after what was held before it, and after the step.
class Passo : public QObject {
public:
    // On the key "chiave" typed into campo: the keys "durante" arrive, pending events run, and
    // the step writes its mark into the field.
    Passo(QLineEdit *campo, QChar chiave, std::function<void()> durante) : mCampo(campo), mChiave(chiave), mDurante(std::move(durante))
    {
        campo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(e)->text() != QString(mChiave) || mFatto)
            return false;
        mFatto = true;
        mCampo->insert(QString(mChiave));
        if (mDurante)
            mDurante();
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        mCampo->insert(QStringLiteral("-"));
        return true;
    }

private:
    QLineEdit *mCampo;
    QChar mChiave;
    std::function<void()> mDurante;
    bool mFatto = false;
};

TEST_F(InputTrattenutoTest, NothingJumpsAheadOfTheKeysHeldOrOfAStep)
{
    struct Caso {
        const char *nome;
        bool tenuti;       // "ABC" held by a hold first, then given back
        QString durante;   // struck during A's step
        QString dopo;      // struck after those, before the step
        const char *atteso;
    };
    const Caso casi[] = {
        {"struck during a held key's step", true, QStringLiteral("X"), QString(), "A-BCX"},
        {"struck during a key's step, nothing held", false, QStringLiteral("X"), QString(), "A-BCX"},
        {"struck behind a key that starts a step", false, QString(), QString(), "A-BC"},
        // Z is struck before the step begins, X and Y during it.
        {"several during the step, one before it", true, QStringLiteral("XY"), QStringLiteral("Z"), "A-BCZXY"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        f.primo->clear();
        f.primo->setFocus();
        Passo passo(f.primo, u'A', [this, &c] { Arrivano(c.durante); });
        if (c.tenuti) {
            const InputTrattenuto tenuto(&f);
            Arrivano(QStringLiteral("ABC"));
            QCoreApplication::processEvents();
            ASSERT_EQ(f.primo->text(), QString());
        } else {
            Arrivano(QStringLiteral("ABC"));
        }
        Arrivano(c.dopo);
        const std::string atteso = c.atteso;
        EXPECT_TRUE(Finche([&] { return f.primo->text().size() >= qsizetype(atteso.size()); }));
        Consegna();
        EXPECT_EQ(f.primo->text().toStdString(), atteso);
    }
}

// A box that a key's step puts up: a key struck before it appeared waits for its answer, then
// goes on as struck; the keys struck at it answer it.
TEST_F(InputTrattenutoTest, AKeyStruckBeforeABoxNeverAnswersIt)
{
    f.primo->clear();
    f.secondo->clear();
    f.primo->setFocus();
    int invii = 0;
    QObject::connect(f.primo, &QLineEdit::returnPressed, &f, [&invii] { ++invii; });
    std::optional<int> risposta;
    QPointer<QMessageBox> box;
    struct Domanda : QObject {
        std::function<void()> apri;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F1) {
                apri();
                return true;
            }
            return false;
        }
    } domanda;
    domanda.apri = [&] {
        // The keys struck right behind F1 reach the program once the box is up.
        QMessageBox m(QMessageBox::Question, QStringLiteral("Domanda"), QStringLiteral("Confermi?"),
                      QMessageBox::Yes | QMessageBox::No, &f);
        m.setDefaultButton(QMessageBox::Yes);
        box = &m;
        // Answered by the keys struck at it, once it has the keyboard: No, by its letter.
        QTimer::singleShot(0, &m, [&m] {
            QApplication::setActiveWindow(&m);
            QTimer::singleShot(50, &m, [&m] {
                if (QWidget *no = m.button(QMessageBox::No))
                    no->setFocus();
                ArrivanoA(m.windowHandle(), QStringLiteral(" "));
            });
        });
        risposta = m.exec();
    };
    f.primo->installEventFilter(&domanda);
    for (const QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease})
        QCoreApplication::postEvent(f.windowHandle(), new QKeyEvent(t, Qt::Key_F1, Qt::NoModifier));
    Arrivano(QStringLiteral("\n7"));
    // Enter then moves on to the next field, where the 7 goes.
    EXPECT_TRUE(Finche([&] { return risposta.has_value() && !f.secondo->text().isEmpty(); }));
    ASSERT_TRUE(risposta.has_value());
    EXPECT_EQ(*risposta, int(QMessageBox::No));
    EXPECT_EQ(invii, 1);
    EXPECT_EQ(f.primo->text().toStdString(), "");
    EXPECT_EQ(f.secondo->text().toStdString(), "7");
}

// After a box is answered the field's text is selected; the keys that come as it closes go in
// after the selection, in their order, and the ones after them follow.
TEST_F(InputTrattenutoTest, KeysQueuedAsABoxClosesAreNotSelectedAway)
{
    RitornoFuoco::Installa();
    f.primo->setText(QStringLiteral("vecchio"));
    f.primo->setFocus();
    bool chiuso = false;
    QTimer::singleShot(0, &f, [&] {
        QMessageBox m(QMessageBox::Question, QStringLiteral("Domanda"), QStringLiteral("Confermi?"),
                      QMessageBox::Yes | QMessageBox::No, &f);
        QTimer::singleShot(0, &m, [&m, this] {
            QApplication::setActiveWindow(&m);
            QTimer::singleShot(50, &m, [&m, this] {
                // Enter to the box, and three keys struck right behind it: the window system
                // still sends them to the box's window.
                ArrivanoA(m.windowHandle(), QStringLiteral("\n"));
                Arrivano(QStringLiteral("123"));
            });
        });
        m.exec();
        chiuso = true;
    });
    ASSERT_TRUE(Finche([&] { return chiuso; }));
    ASSERT_TRUE(Finche([&] { return f.primo->text().size() == 3; })) << f.primo->text().toStdString();
    Arrivano(QStringLiteral("4"));
    EXPECT_TRUE(Finche([&] { return f.primo->text().size() == 4; }));
    EXPECT_EQ(f.primo->text().toStdString(), "1234");
}

// Keys struck as another window opens are for it: they go into its field once it has the
// keyboard, not into the window they were struck in.
TEST_F(InputTrattenutoTest, KeysStruckAsAWindowOpensGoIntoIt)
{
    f.primo->clear();
    f.primo->setFocus();
    QWidget nuova;
    auto *campo = new QLineEdit(&nuova);
    nuova.resize(200, 80);
    struct Apri : QObject {
        QWidget *nuova;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F2) {
                nuova->show();
                return true;
            }
            return false;
        }
    } apri;
    apri.nuova = &nuova;
    f.primo->installEventFilter(&apri);
    for (const QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease})
        QCoreApplication::postEvent(f.windowHandle(), new QKeyEvent(t, Qt::Key_F2, Qt::NoModifier));
    Arrivano(QStringLiteral("ABB3"));
    EXPECT_TRUE(Finche([&] { return campo->text().size() == 4; }));
    EXPECT_EQ(campo->text().toStdString(), "ABB3");
    EXPECT_EQ(f.primo->text().toStdString(), "");
}

} // namespace
