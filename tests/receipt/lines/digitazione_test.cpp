// Typing into the real lines window's article, description and quantity fields, whose plain
// characters and shortcut questions are answered by the window's own filter: every way a
// cashier's keyboard or input method brings text gives the field the same text as a plain
// QLineEdit of the same length and validator, and the saved line holds that text.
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
    void SetUp() override
    {
        RigaDiProva::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Esegui("INSERT INTO Articoli (Articolo, Descrizione, ArtUM, ArtUMVen, FatConVen) VALUES "
               "('A1', 'Vite', 'PZ', 'PZ', 1)");
        Esegui("INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, DataFine, Prezzo, "
               "PrezzoLire, Sconto, ScoSomSost) VALUES ('A1', 'L1', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 2, 0, "
               "'', 'M')");
    }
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

TEST_P(Digitazione, TheSavedLineHoldsTheTypedDescription)
{
    for (const Battitura &b : Battiture()) {
        SCOPED_TRACE(b.nome);
        Esegui("DELETE FROM VenduliniDett");
        auto &w = Apri();
        QLineEdit *articolo = Entra(w, 20);
        QTest::keyClicks(articolo, QStringLiteral("A1"));
        QLineEdit *descrizione = Entra(w, 23);
        ASSERT_EQ(descrizione->text(), QStringLiteral("Vite"));
        const QString atteso = ComePiano(descrizione, QStringLiteral("Vite"), b);
        descrizione->setCursorPosition(descrizione->text().size());
        b.esegui(descrizione);
        EXPECT_EQ(descrizione->text(), atteso);
        Entra(w, 30);
        ASSERT_EQ(w.ButtonComando(QStringLiteral("Salva")).toString(), QString());
        ASSERT_EQ(Righe(QStringLiteral("VenduliniDett")), 1);
        const QVariantMap riga = Riga(QStringLiteral("VenduliniDett"), {"Articolo", "Descrizione"});
        EXPECT_EQ(riga.value(QStringLiteral("Articolo")).toString(), QStringLiteral("A1"));
        EXPECT_EQ(riga.value(QStringLiteral("Descrizione")).toString(), atteso);
        f.reset();
    }
}

// The typing is the window's; the saved text is the same on either engine.
INSTANTIATE_TEST_SUITE_P(Backend, Digitazione, testing::Values(TestSupport::Backend::SQLite),
                         TestSupport::backendName);

} // namespace
