// The answer given for QLineEdit when Qt asks whether a typed key goes to the field before the
// window's shortcuts: for every key, editable or read-only, the same as the field's own answer,
// and a window shortcut fires or not exactly as without it. The insertion of a typed character:
// for every key and every state of the field, the same text, cursor, selection, undo step and
// signals as the field's own handling; the release of such a character drawn the same.
#include "platform/finestre/CarattereCampo.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QImage>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

// The line fields' filter: the question before a key, and with the insertion the key itself.
class Filtro : public QObject {
public:
    explicit Filtro(bool conInserimento = false) : mConInserimento(conInserimento) {}
    int gestiti = 0;    // questions answered here
    int inseriti = 0;   // characters inserted here
    int rilasciati = 0; // releases used up here

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (CarattereCampo::Prenotazione(o, e)) {
            ++gestiti;
            return true;
        }
        if (mConInserimento && CarattereCampo::Inserimento(o, e)) {
            ++inseriti;
            return true;
        }
        if (mConInserimento && CarattereCampo::Rilascio(o, e)) {
            ++rilasciati;
            return true;
        }
        return false;
    }

private:
    bool mConInserimento;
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

namespace {

// What a field shows and tells after a key: its text, cursor, selection, undo step, whether it
// took the key, and the signals it gave.
struct Esito {
    QString testo, selezione;
    int cursore = 0;
    bool annullabile = false, accettato = false;
    int modificati = 0, cambiati = 0, spostamenti = 0, selezioni = 0;
    QString dopoAnnulla;

    bool operator==(const Esito &) const = default;
};

void PrintTo(const Esito &e, std::ostream *os)
{
    *os << "text '" << e.testo.toStdString() << "' selection '" << e.selezione.toStdString() << "' cursor "
        << e.cursore << " undo " << e.annullabile << " accepted " << e.accettato << " signals " << e.modificati
        << "/" << e.cambiati << "/" << e.spostamenti << "/" << e.selezioni << " after undo '"
        << e.dopoAnnulla.toStdString() << "'";
}

struct Stato {
    const char *nome;
    std::function<void(QLineEdit &)> prepara;
};

Esito Premi(QLineEdit &campo, const Tasto &t)
{
    Esito r;
    QObject::connect(&campo, &QLineEdit::textEdited, [&r] { ++r.modificati; });
    QObject::connect(&campo, &QLineEdit::textChanged, [&r] { ++r.cambiati; });
    QObject::connect(&campo, &QLineEdit::cursorPositionChanged, [&r] { ++r.spostamenti; });
    QObject::connect(&campo, &QLineEdit::selectionChanged, [&r] { ++r.selezioni; });
    QKeyEvent e(QEvent::KeyPress, t.key, t.modificatori, QString::fromUtf8(t.testo));
    e.setAccepted(false);
    QApplication::sendEvent(&campo, &e);
    r.accettato = e.isAccepted();
    r.testo = campo.text();
    r.selezione = campo.selectedText();
    r.cursore = campo.cursorPosition();
    r.annullabile = campo.isUndoAvailable();
    QObject::disconnect(&campo, nullptr, nullptr, nullptr);
    campo.undo();
    r.dopoAnnulla = campo.text();
    return r;
}

} // namespace

TEST(CarattereCampo, InsertsAsTheFieldItself)
{
    const Stato stati[] = {
        {"empty", [](QLineEdit &) {}},
        {"text, cursor at the end", [](QLineEdit &e) { e.setText(QStringLiteral("12")); }},
        {"cursor in the middle", [](QLineEdit &e) { e.setText(QStringLiteral("1234")); e.setCursorPosition(2); }},
        {"all selected", [](QLineEdit &e) { e.setText(QStringLiteral("1234")); e.selectAll(); }},
        {"part selected", [](QLineEdit &e) { e.setText(QStringLiteral("1234")); e.setSelection(1, 2); }},
        {"at its maximum length", [](QLineEdit &e) { e.setMaxLength(3); e.setText(QStringLiteral("123")); }},
        {"with a validator", [](QLineEdit &e) {
             e.setValidator(new QIntValidator(0, 99, &e));
             e.setText(QStringLiteral("9"));
         }},
        {"read-only", [](QLineEdit &e) { e.setText(QStringLiteral("12")); e.setReadOnly(true); }},
        {"with an input mask", [](QLineEdit &e) { e.setInputMask(QStringLiteral("99-99")); }},
        {"password echo on edit", [](QLineEdit &e) {
             e.setEchoMode(QLineEdit::PasswordEchoOnEdit);
             e.setText(QStringLiteral("segreto"));
         }},
        {"password", [](QLineEdit &e) { e.setEchoMode(QLineEdit::Password); e.setText(QStringLiteral("ab")); }},
        {"right-to-left text", [](QLineEdit &e) { e.setText(QString::fromUtf8("\xd7\xa9\xd7\x9c")); }},
    };
    for (const Stato &s : stati) {
        for (const Tasto &t : Tasti) {
            SCOPED_TRACE(std::string(s.nome) + ", " + t.nome);
            QWidget finestra;
            auto *proprio = new QLineEdit(&finestra);
            auto *filtrato = new QLineEdit(&finestra);
            Filtro filtro(true);
            filtrato->installEventFilter(&filtro);
            s.prepara(*proprio);
            s.prepara(*filtrato);
            EXPECT_EQ(Premi(*filtrato, t), Premi(*proprio, t));
        }
    }
}

TEST(CarattereCampo, InsertsOnlyPlainCharactersOfAnEditableField)
{
    // Typed as the keyboard types them, press and release, into a field with a completer, then
    // into a plain one: the ten characters of the table are inserted here only in the second, and
    // their releases, none other, used up here.
    QWidget finestra;
    auto *campo = new QLineEdit(&finestra);
    Filtro filtro(true);
    campo->installEventFilter(&filtro);
    finestra.show();
    QApplication::setActiveWindow(&finestra);
    campo->setFocus();
    auto batti = [campo](const Tasto &t) {
        for (const QEvent::Type tipo : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent e(tipo, t.key, t.modificatori, QString::fromUtf8(t.testo));
            QApplication::sendEvent(campo, &e);
        }
    };
    campo->setCompleter(new QCompleter(QStringList{QStringLiteral("88")}, campo));
    batti(Tasti[0]);
    EXPECT_EQ(filtro.inseriti, 0);
    EXPECT_EQ(filtro.rilasciati, 0);
    EXPECT_EQ(campo->text(), QStringLiteral("8"));
    campo->setCompleter(nullptr);
    campo->clear();
    for (const Tasto &t : Tasti) {
        batti(t);
        // The table's first ten keys are its characters.
        if (&t == &Tasti[9]) {
            EXPECT_EQ(campo->text(), QString::fromUtf8("85,gG +*~\xc3\xa8"));
        }
    }
    EXPECT_EQ(filtro.inseriti, 10);
    EXPECT_EQ(filtro.rilasciati, 10);
}

TEST(CarattereCampo, ShowsTheCursorAsTheFieldItself)
{
    // A key taken while the blinking cursor is in its hidden half shows it again at once: the
    // field is drawn the same, right after the key press and again after its release, with the
    // insertion and the release given here or not.
    for (const bool conRilascio : {false, true}) {
        SCOPED_TRACE(conRilascio ? "press and release" : "press");
        QImage immagini[2];
        for (int filtrato = 0; filtrato < 2; ++filtrato) {
            QWidget finestra;
            auto *campo = new QLineEdit(&finestra);
            campo->setGeometry(0, 0, 120, 30);
            Filtro filtro(true);
            if (filtrato)
                campo->installEventFilter(&filtro);
            finestra.resize(120, 30);
            finestra.show();
            QApplication::setActiveWindow(&finestra);
            campo->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), campo);
            // The cursor's blinking step, as its timer gives it: the cursor is hidden.
            QObject *controllo = nullptr;
            for (QObject *figlio : campo->children())
                if (!qstrcmp(figlio->metaObject()->className(), "QWidgetLineControl"))
                    controllo = figlio;
            ASSERT_NE(controllo, nullptr);
            const auto timer = QAbstractEventDispatcher::instance()->registeredTimers(controllo);
            ASSERT_EQ(timer.size(), 1);
            QTimerEvent passo(timer.first().timerId);
            QApplication::sendEvent(controllo, &passo);
            QKeyEvent e(QEvent::KeyPress, Qt::Key_8, Qt::NoModifier, QStringLiteral("8"));
            QApplication::sendEvent(campo, &e);
            EXPECT_EQ(filtro.inseriti, filtrato);
            if (conRilascio) {
                QKeyEvent r(QEvent::KeyRelease, Qt::Key_8, Qt::NoModifier, QStringLiteral("8"));
                QApplication::sendEvent(campo, &r);
                EXPECT_EQ(filtro.rilasciati, filtrato);
            }
            immagini[filtrato] = campo->grab().toImage();
        }
        EXPECT_EQ(immagini[1], immagini[0]);
    }
}
