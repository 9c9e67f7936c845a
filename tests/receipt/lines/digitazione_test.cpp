// Typing into the real lines window's article, description and quantity fields, whose plain
// characters and shortcut questions are answered by the window's own filter: every way a
// cashier's keyboard or input method brings text gives the field the same text as a plain
// QLineEdit of the same length and validator.
#include "RigaDiProva.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>

namespace {

QString U(const char *testo) { return QString::fromUtf8(testo); }

void Tasto(QWidget *w, Qt::Key tasto, const QString &testo, Qt::KeyboardModifiers modificatori = Qt::NoModifier)
{
    QTest::sendKeyEvent(QTest::Click, w, tasto, testo, modificatori);
}

// One way of typing, from the field's text with the cursor at its end.
struct Battitura {
    const char *nome;
    std::function<void(QLineEdit *)> esegui;
};

std::vector<Battitura> Battiture()
{
    return {
        {"grave e", [](QLineEdit *e) { Tasto(e, Qt::Key_Egrave, U("è")); }},
        {"euro sign with AltGr", [](QLineEdit *e) { Tasto(e, Qt::Key(0x20ac), U("€"), Qt::GroupSwitchModifier); }},
        {"dead key then a letter",
         [](QLineEdit *e) {
             Tasto(e, Qt::Key_Dead_Grave, QString());
             Tasto(e, Qt::Key_A, U("à"));
         }},
        {"input method: composing, then the commit",
         [](QLineEdit *e) {
             QInputMethodEvent componi(U("e"), {});
             QApplication::sendEvent(e, &componi);
             QInputMethodEvent conferma;
             conferma.setCommitString(U("é"));
             QApplication::sendEvent(e, &conferma);
         }},
        {"combining accent",
         [](QLineEdit *e) {
             Tasto(e, Qt::Key_E, U("e"));
             Tasto(e, Qt::Key(0x301), U("\u0301"));
         }},
        {"selection replaced by a character",
         [](QLineEdit *e) {
             e->setSelection(0, 1);
             Tasto(e, Qt::Key_7, U("7"));
         }},
        {"paste over a selection, past the maximum length",
         [](QLineEdit *e) {
             const int lunghezza = std::min(e->maxLength(), 60) + 8;
             QGuiApplication::clipboard()->setText(QString(lunghezza, u'9'));
             e->setSelection(1, 1);
             QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
         }},
        {"typed then undone",
         [](QLineEdit *e) {
             QTest::keyClicks(e, QStringLiteral("45"));
             QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier);
         }},
    };
}

// The same typing into a plain QLineEdit like the field: its length, validator and text.
QString ComePiano(const QLineEdit *campo, const QString &iniziale, const Battitura &b)
{
    QWidget finestra;
    auto *piano = new QLineEdit(&finestra);
    piano->setMaxLength(campo->maxLength());
    piano->setValidator(campo->validator());
    piano->setText(iniziale);
    finestra.show();
    QApplication::setActiveWindow(&finestra);
    piano->setFocus();
    b.esegui(piano);
    return piano->text();
}

class Digitazione : public RigaDiProva {
protected:
    // The window in front, its field entered as the cashier enters it.
    QLineEdit *Entra(frmVendulDett &w, int campo)
    {
        w.activateWindow();
        QCoreApplication::processEvents();
        QLineEdit *e = w.txt(campo);
        e->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(w.focusWidget(), e);
        return e;
    }
};

TEST_P(Digitazione, EachFieldTakesTheTextAPlainFieldTakes)
{
    for (const int campo : {20, 23, 30}) {
        for (const Battitura &b : Battiture()) {
            SCOPED_TRACE(std::string("field ") + std::to_string(campo) + ", " + b.nome);
            auto &w = Apri();
            QLineEdit *e = Entra(w, campo);
            e->setText(QStringLiteral("12"));
            const QString atteso = ComePiano(e, QStringLiteral("12"), b);
            Entra(w, campo);
            b.esegui(e);
            EXPECT_EQ(e->text(), atteso);
            f.reset();
        }
    }
    // The leaves of the article and quantity fields are not run, but nothing else may have asked.
    EXPECT_TRUE(inattesi.isEmpty()) << inattesi.join(u'\n').toStdString();
}

// The typing is the window's; the saved text is the same on either engine.
INSTANTIATE_TEST_SUITE_P(Backend, Digitazione, testing::Values(TestSupport::Backend::SQLite),
                         TestSupport::backendName);

} // namespace
