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

// A key the window uses as it goes down does not reach the control as it comes up either; the
// window's own key-up still sees it. A key the window leaves reaches the control both ways.
TEST(AnteprimaTasti, UnTastoUsatoNonArrivaAlCampoNeppureQuandoSiAlza)
{
    struct Rilasci : QObject {
        QList<int> tasti;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyRelease)
                tasti << static_cast<QKeyEvent *>(e)->key();
            return false;
        }
    } rilasci;
    FinestraTasti f;
    AnteprimaTasti::Imposta(&f, true);
    f.show();
    f.campo->setFocus();
    f.campo->installEventFilter(&rilasci);
    f.Premi(Qt::Key_F2); // used by the window
    f.Premi(Qt::Key_F3);
    f.Premi(Qt::Key_F2);
    EXPECT_EQ(f.su, (QList<int>{113, 114, 113}));
    EXPECT_EQ(rilasci.tasti, QList<int>{Qt::Key_F3});
}

// A key held with Alt (and not Ctrl) is a command: whether the window takes it or not, it has no
// key press and types nothing. Ctrl+Alt is AltGr on some keyboards and types its character, as
// a key without Alt does.
TEST(AnteprimaTasti, AltConUnTastoNonScriveNulla)
{
    struct Caso {
        const char *nome;
        Qt::Key tasto;
        Qt::KeyboardModifiers modificatori;
        const char *testo;
        const char *scritto;
    };
    const Caso casi[] = {
        {"Alt+s", Qt::Key_S, Qt::AltModifier, "s", ""},
        {"Alt+Shift+S", Qt::Key_S, Qt::AltModifier | Qt::ShiftModifier, "S", ""},
        {"Alt+3", Qt::Key_3, Qt::AltModifier, "3", ""},
        {"Alt+a, that the window would change", Qt::Key_A, Qt::AltModifier, "a", ""},
        {"AltGr+ò as Ctrl+Alt", Qt::Key_At, Qt::ControlModifier | Qt::AltModifier, "@", "@"},
        {"AltGr+è as Ctrl+Alt+Shift", Qt::Key_BraceLeft, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier,
         "{", "{"},
        {"AltGr+à without Alt", Qt::Key_NumberSign, Qt::GroupSwitchModifier, "#", "#"},
        {"s", Qt::Key_S, Qt::NoModifier, "s", "s"},
    };
    FinestraTasti f;
    AnteprimaTasti::Imposta(&f, true);
    f.show();
    f.campo->setFocus();
    // A window that does not see its keys first (a box, a search window): the same.
    FinestraTasti senza;
    senza.show();
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        f.campo->clear();
        f.giu.clear();
        f.Premi(c.tasto, QString::fromUtf8(c.testo), c.modificatori);
        EXPECT_EQ(f.campo->text(), QString::fromUtf8(c.scritto));
        // The window's key-down still sees a command.
        if (c.modificatori & Qt::AltModifier && !(c.modificatori & Qt::ControlModifier)) {
            EXPECT_EQ(f.giu.size(), 1);
        }
        senza.campo->clear();
        senza.Premi(c.tasto, QString::fromUtf8(c.testo), c.modificatori);
        EXPECT_EQ(senza.campo->text(), QString::fromUtf8(c.scritto));
        EXPECT_TRUE(senza.giu.isEmpty());
    }
}

} // namespace
