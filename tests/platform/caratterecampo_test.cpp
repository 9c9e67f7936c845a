// The answer given for QLineEdit when Qt asks whether a typed key goes to the field before the
// window's shortcuts: for every key, editable or read-only, the same as the field's own answer,
// and a window shortcut fires or not exactly as without it.
#include "platform/CarattereCampo.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class Filtro : public QObject {
public:
    using QObject::QObject;
    int gestiti = 0;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        const bool si = CarattereCampo::Prenotazione(o, e);
        gestiti += si ? 1 : 0;
        return si;
    }
};

struct Tasto {
    const char *nome;
    int key;
    Qt::KeyboardModifiers modificatori;
    const char *testo;
};

const Tasto Tasti[] = {
    {"digit", Qt::Key_8, Qt::NoModifier, "8"},
    {"keypad digit", Qt::Key_5, Qt::KeypadModifier, "5"},
    {"keypad comma", Qt::Key_Comma, Qt::KeypadModifier, ","},
    {"small letter", Qt::Key_G, Qt::NoModifier, "g"},
    {"capital letter", Qt::Key_G, Qt::ShiftModifier, "G"},
    {"space", Qt::Key_Space, Qt::NoModifier, " "},
    {"plus", Qt::Key_Plus, Qt::NoModifier, "+"},
    {"star with shift", Qt::Key_Asterisk, Qt::ShiftModifier, "*"},
    {"tilde", Qt::Key_AsciiTilde, Qt::NoModifier, "~"},
    {"accented letter", Qt::Key_Egrave, Qt::NoModifier, "\xc3\xa8"},
    {"copy", Qt::Key_C, Qt::ControlModifier, "\x03"},
    {"select all", Qt::Key_A, Qt::ControlModifier, "\x01"},
    {"paste", Qt::Key_V, Qt::ControlModifier, "\x16"},
    {"undo", Qt::Key_Z, Qt::ControlModifier, "\x1a"},
    {"ctrl and shift", Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, ""},
    {"alt letter", Qt::Key_X, Qt::AltModifier, "x"},
    {"keypad digit with shift", Qt::Key_7, Qt::KeypadModifier | Qt::ShiftModifier, "7"},
    {"meta letter", Qt::Key_K, Qt::MetaModifier, "k"},
    {"shift insert", Qt::Key_Insert, Qt::ShiftModifier, ""},
    {"delete", Qt::Key_Delete, Qt::NoModifier, ""},
    {"backspace", Qt::Key_Backspace, Qt::NoModifier, ""},
    {"left", Qt::Key_Left, Qt::NoModifier, ""},
    {"home", Qt::Key_Home, Qt::NoModifier, ""},
    {"end with shift", Qt::Key_End, Qt::ShiftModifier, ""},
    {"F2", Qt::Key_F2, Qt::NoModifier, ""},
    {"escape", Qt::Key_Escape, Qt::NoModifier, "\x1b"},
    {"return", Qt::Key_Return, Qt::NoModifier, "\r"},
    {"keypad enter", Qt::Key_Enter, Qt::KeypadModifier, "\r"},
    {"tab", Qt::Key_Tab, Qt::NoModifier, "\t"},
    {"no key", 0, Qt::NoModifier, ""},
};

bool Accettato(QLineEdit &campo, const Tasto &t)
{
    QKeyEvent e(QEvent::ShortcutOverride, t.key, t.modificatori, QString::fromUtf8(t.testo));
    QApplication::sendEvent(&campo, &e);
    return e.isAccepted();
}

} // namespace

TEST(CarattereCampo, AnswersAsTheFieldItself)
{
    for (const bool solaLettura : {false, true}) {
        QWidget finestra;
        auto *proprio = new QLineEdit(&finestra);
        auto *filtrato = new QLineEdit(&finestra);
        Filtro filtro;
        filtrato->installEventFilter(&filtro);
        for (QLineEdit *e : {proprio, filtrato}) {
            e->setText(QStringLiteral("12"));
            e->setReadOnly(solaLettura);
        }
        for (const Tasto &t : Tasti) {
            SCOPED_TRACE(std::string(t.nome) + (solaLettura ? ", read-only" : ", editable"));
            EXPECT_EQ(Accettato(*filtrato, t), Accettato(*proprio, t));
        }
        // The question is answered here only for the ten characters of an editable field.
        EXPECT_EQ(filtro.gestiti, solaLettura ? 0 : 10);
    }
}

TEST(CarattereCampo, ShortcutsFireAsWithoutIt)
{
    struct Caso {
        const char *nome;
        int key;
        Qt::KeyboardModifiers modificatori;
        const char *scorciatoia;
    };
    const Caso casi[] = {
        {"plain character shortcut", Qt::Key_Plus, Qt::NoModifier, "+"},
        {"letter shortcut", Qt::Key_Q, Qt::NoModifier, "Q"},
        {"ctrl shortcut", Qt::Key_S, Qt::ControlModifier, "Ctrl+S"},
        {"function key shortcut", Qt::Key_F9, Qt::NoModifier, "F9"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        int scattate[2] = {0, 0};
        QString testi[2];
        for (int filtrato = 0; filtrato < 2; ++filtrato) {
            QWidget finestra;
            auto *campo = new QLineEdit(&finestra);
            auto *strato = new QVBoxLayout(&finestra);
            strato->addWidget(campo);
            auto *azione = new QAction(&finestra);
            azione->setShortcut(QKeySequence(QString::fromLatin1(c.scorciatoia)));
            finestra.addAction(azione);
            QObject::connect(azione, &QAction::triggered, [&scattate, filtrato] { ++scattate[filtrato]; });
            Filtro filtro;
            if (filtrato)
                campo->installEventFilter(&filtro);
            finestra.show();
            QApplication::setActiveWindow(&finestra);
            campo->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), campo);
            QTest::keyClick(campo, Qt::Key(c.key), c.modificatori);
            testi[filtrato] = campo->text();
        }
        EXPECT_EQ(scattate[1], scattate[0]);
        EXPECT_EQ(testi[1], testi[0]);
    }
}
