// Key preview: the window sees each key once, before its control, and can swallow or change it.
#include "platform/finestre/AnteprimaTasti.h"
#include "platform/finestre/CodiciTasto.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class FinestraTasti : public QWidget, public GestoreTasti {
public:
    QLineEdit *campo;
    QList<int> giu, su;
    FinestraTasti()
    {
        campo = new QLineEdit(this);
        (new QVBoxLayout(this))->addWidget(campo);
    }
    void Form_KeyDown(int &KeyCode, int Shift) override
    {
        giu << KeyCode;
        if (KeyCode == CodiciTasto::F2 && Shift == 0)
            KeyCode = 0;
    }
    void Form_KeyPress(int &KeyAscii) override
    {
        if (KeyAscii == 'a')
            KeyAscii = 'b';
        else if (KeyAscii == 'x')
            KeyAscii = 0;
    }
    void Form_KeyUp(int &KeyCode, int) override { su << KeyCode; }

    void Premi(Qt::Key tasto, const QString &testo = QString(), Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QKeyEvent giu(QEvent::KeyPress, tasto, m, testo);
        QApplication::sendEvent(campo, &giu);
        QKeyEvent su(QEvent::KeyRelease, tasto, m, testo);
        QApplication::sendEvent(campo, &su);
    }
};

TEST(AnteprimaTasti, LaFinestraVedeOgniTastoUnaVoltaPrimaDelCampo)
{
    FinestraTasti f;
    AnteprimaTasti::Imposta(&f, true);
    f.show();
    f.campo->setFocus();
    f.Premi(Qt::Key_C, QStringLiteral("c"));
    f.Premi(Qt::Key_A, QStringLiteral("a")); // changed by the window
    f.Premi(Qt::Key_X, QStringLiteral("x")); // swallowed as a character
    f.Premi(Qt::Key_F5);                      // ignored by the field: climbs to the window
    f.Premi(Qt::Key_F2);                      // swallowed on key down
    EXPECT_EQ(f.campo->text(), QStringLiteral("cb"));
    EXPECT_EQ(f.giu, (QList<int>{67, 65, 88, 116, 113}));
    EXPECT_EQ(f.su, (QList<int>{67, 65, 88, 116, 113}));

    // Preview off: the keys go straight to the field.
    AnteprimaTasti::Imposta(&f, false);
    f.giu.clear();
    f.Premi(Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(f.campo->text(), QStringLiteral("cba"));
    EXPECT_TRUE(f.giu.isEmpty());
}

} // namespace
