// Keys the cashier presses while a reader file's record is being entered are held, and land
// afterwards where a keyboard's would: a Tab then a digit, both pressed in the middle of the
// record, leave the digit in the field the Tab moved the keyboard to.
#include "input/LetturaDiProva.h"

#include "platform/linpag/LinPag.h"

#include <QEventLoop>
#include <QTest>

namespace {

class LetturaTastiFuoco : public LetturaDiProva {};

TEST_P(LetturaTastiFuoco, ATabHeldInARecordTakesTheKeysAfterItAlong)
{
    frmVendulDett *w = Lettore("A1;2\r\n");
    ASSERT_NE(w, nullptr);
    QStringList testi;
    Modali::InSequenza({}, &testi);
    // In the middle of the record (its quantity field entered), Tab then 7, as a keyboard sends
    // them to what has the keyboard.
    struct Dentro : QObject {
        frmVendulDett *w = nullptr;
        bool premuti = false;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::FocusIn && w->mbPassoLettura && !premuti) {
                premuti = true;
                for (const auto &[tasto, testo] : {std::pair{Qt::Key_Tab, QString()}, {Qt::Key_7, QStringLiteral("7")}}) {
                    QTest::sendKeyEvent(QTest::Press, QApplication::focusWidget(), tasto, testo, Qt::NoModifier);
                    QTest::sendKeyEvent(QTest::Release, QApplication::focusWidget(), tasto, testo, Qt::NoModifier);
                }
            }
            return false;
        }
    } filtro;
    filtro.w = w;
    w->txt(30)->installEventFilter(&filtro);
    // The reading run by the program's own loop to its end (at most a minute).
    QEventLoop ciclo;
    QTimer guarda;
    guarda.setInterval(1);
    QObject::connect(&guarda, &QTimer::timeout, &ciclo, [&] {
        if (!w->mbLetturaFile && !w->mbPassoLettura && !QApplication::activeModalWidget())
            ciclo.quit();
    });
    QTimer::singleShot(0, w, [w] { w->ButtonComando(QStringLiteral("LetturaDaFile")); });
    QTimer::singleShot(60000, &ciclo, &QEventLoop::quit);
    guarda.start();
    ciclo.exec();
    w->txt(30)->removeEventFilter(&filtro);
    ASSERT_FALSE(w->mbLetturaFile);
    ASSERT_TRUE(filtro.premuti);
    // What was held comes back, a few turns of the loop.
    for (int i = 0; i < 40; ++i)
        QCoreApplication::processEvents();
    Modali::Dimentica();
    EXPECT_EQ(testi, QStringList());
    EXPECT_EQ(Righe(), QStringList{QStringLiteral("A1|2|10|20")});
    QWidget *fuoco = QApplication::focusWidget();
    ASSERT_NE(fuoco, nullptr);
    EXPECT_NE(fuoco, w->txt(20));
    auto *campo = qobject_cast<QLineEdit *>(fuoco);
    ASSERT_NE(campo, nullptr) << fuoco->objectName().toStdString();
    EXPECT_TRUE(campo->text().contains(u'7')) << campo->text().toStdString();
    EXPECT_FALSE(w->txt(20)->text().contains(u'7')) << w->txt(20)->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backend, LetturaTastiFuoco, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
