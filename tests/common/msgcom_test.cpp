/*
 * Drives the program's modal message boxes from inside their own event loop. A test first queues
 * an action, then makes the blocking call; the action runs once the box is open, copies what it
 * sees into a Vista and presses a button, which lets the call return. The checks on layout, focus
 * and text then work on that copy. The error tests do the same from within a catch block, since
 * the text is built from the exception being handled.
 */
#include <gtest/gtest.h>

#include "common/FunVarie.h"
#include "common/Windll.h"
#include "common/frmMsgCom.h"
#include "platform/errori/ErroreRT.h"
#include "platform/finestre/Schermo.h"
#include "platform/finestre/Twips.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <stdexcept>

namespace {

// What a test saw of the open box.
struct Vista {
    QString testo;          // the label's text, or the text box's in the text-box layout
    bool casellaTesto = false;
    int larghezza = 0, altezza = 0; // client size, pixels
    // In the box's client coordinates, like the button rectangles.
    QRect etichetta;
    // Indexed from 0, whereas msgCom's answers and default button count from 1.
    QList<QRect> pulsanti;
    QStringList didascalie;
    QList<bool> predefiniti;
    int fuoco = -1; // index of the focused button
};

// Copies plain values so that they can be checked after the box has closed; call it before
// pressing a button, because visibility and focus are those of the open box.
Vista guarda(frmMsgCom *f)
{
    Vista v;
    // Which of the two text widgets is visible tells the layout in use, and so where the text is
    // to be read.
    v.casellaTesto = f->txtMessaggio->isVisible();
    v.testo = v.casellaTesto ? f->txtMessaggio->toPlainText() : f->LabMessaggio->text();
    v.larghezza = f->width();
    v.altezza = f->height();
    v.etichetta = f->LabMessaggio->geometry();
    for (int i = 0; i < f->ComEsegui.size(); ++i) {
        QPushButton *b = f->ComEsegui.at(i);
        v.pulsanti.append(b->geometry());
        v.didascalie.append(b->text());
        v.predefiniti.append(b->isDefault());
        // Asks the box for its own focus child, which does not depend on the box being the active
        // window.
        if (f->focusWidget() == b)
            v.fuoco = i;
    }
    return v;
}

// Queues, for the next modal box, a look at it and then an action on it (a key or a click).
void allaProssimaFinestra(std::function<void(frmMsgCom *)> azione)
{
    // The zero timer cannot fire before an event loop runs, and the next one is the box's own, so
    // this must be queued before the blocking call. The action is captured by copy because this
    // function has returned by then; the test's locals it refers to are still alive, as the test
    // is waiting in the call.
    QTimer::singleShot(0, qApp, [azione] {
        auto *f = qobject_cast<frmMsgCom *>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr) << "no message box open";
        azione(f);
    });
}

// Takes the button's number as msgCom answers it, from 1, hence the subtraction.
int premi(frmMsgCom *f, int pulsante)
{
    f->ComEsegui.at(pulsante - 1)->click();
    return pulsante;
}

constexpr double kToll = 1.0; // pixels lost converting twips

} // namespace

// One row of the keyboard table: how the box is opened, the key sent to it and what must follow.
struct CasoTasti {
    const char *nome;
    int pulsanti;
    // Passed on as it is, so it may lie outside the buttons present: 7 with two buttons gives the
    // focus to the first.
    int comDefault;
    Qt::Key tasto;
    bool chiudeIlTasto; // the key itself closes the box
    int atteso;         // the answer (when the key does not close: button 1 clicked afterwards)
    int fuoco;          // the button that has the focus on opening
};

class MsgComTasti : public testing::TestWithParam<CasoTasti> {};

TEST_P(MsgComTasti, DefaultAndCancelButtons)
{
    const CasoTasti c = GetParam();
    Vista vista;
    bool apertoDopoTasto = false;
    allaProssimaFinestra([&](frmMsgCom *f) {
        vista = guarda(f);
        // The key goes where a user's would, to the focused widget, and to the box itself when
        // nothing has the focus.
        QWidget *bersaglio = f->focusWidget() ? f->focusWidget() : f;
        QTest::keyClick(bersaglio, c.tasto);
        // A box still open has ignored the key; button 1 is then clicked so that msgCom can
        // return, and the answer 1 comes from that click.
        apertoDopoTasto = f->isVisible();
        if (apertoDopoTasto)
            premi(f, 1);
    });
    // A null variant, not an empty text, stands for a button that is not wanted.
    const QVariant com2 = c.pulsanti >= 2 ? QVariant(QStringLiteral("&No")) : QVariant();
    const QVariant com3 = c.pulsanti >= 3 ? QVariant(QStringLiteral("&Forse")) : QVariant();
    const int r = frmMsgCom::msgCom(QStringLiteral("Cancello file caricato"), QStringLiteral("&Sì"), com2,
                                    com3, QVariant(), 80, false, 600, QVariant(), c.comDefault);
    EXPECT_EQ(r, c.atteso);
    EXPECT_EQ(apertoDopoTasto, !c.chiudeIlTasto);
    EXPECT_EQ(vista.fuoco, c.fuoco - 1);
    ASSERT_EQ(vista.pulsanti.size(), c.pulsanti);
    // With three buttons the expected value is false for all of them, yet Enter still presses the
    // focused one, as the row with the focus on the third shows.
    for (int i = 0; i < c.pulsanti; ++i)
        // The button drawn as the default is the one Enter presses: the focused one.
        EXPECT_EQ(vista.predefiniti.at(i), c.pulsanti < 3 && i == c.fuoco - 1) << "button " << i + 1;
}

// Escape depends on the number of buttons: with one it answers 1, with two it answers 2 even
// though the first has the focus, with three it does nothing. The first field also becomes part of
// the test's name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Tabella, MsgComTasti,
    testing::Values(CasoTasti{"UnoInvio", 1, 1, Qt::Key_Return, true, 1, 1},
                    CasoTasti{"UnoEsc", 1, 1, Qt::Key_Escape, true, 1, 1},
                    CasoTasti{"DueInvio", 2, 1, Qt::Key_Return, true, 1, 1},
                    CasoTasti{"DueEsc", 2, 1, Qt::Key_Escape, true, 2, 1},
                    CasoTasti{"DueFuocoSulSecondoInvio", 2, 2, Qt::Key_Return, true, 2, 2},
                    CasoTasti{"TreFuocoSulTerzoInvio", 3, 3, Qt::Key_Return, true, 3, 3},
                    CasoTasti{"TreEsc", 3, 3, Qt::Key_Escape, false, 1, 3},
                    CasoTasti{"DefaultFuoriIntervallo", 2, 7, Qt::Key_Escape, true, 2, 1}),
    [](const testing::TestParamInfo<CasoTasti> &i) { return std::string(i.param.nome); });

// The missing second caption ends the row of buttons: the third is dropped, not moved into second
// place.
TEST(MsgCom, ThirdCaptionWithoutSecondGivesOneButton)
{
    Vista vista;
    allaProssimaFinestra([&](frmMsgCom *f) {
        vista = guarda(f);
        premi(f, 1);
    });
    EXPECT_EQ(frmMsgCom::msgCom(QStringLiteral("Testo"), QStringLiteral("&Ok"), QVariant(),
                                QStringLiteral("&Annulla")),
              1);
    // The captions keep their ampersand, since text() returns the shortcut marker as well.
    EXPECT_EQ(vista.didascalie, QStringList{QStringLiteral("&Ok")});
}

TEST(MsgCom, WideButtonsSetTheWidthAndSitFourHundredTwipsApart)
{
    Vista vista;
    allaProssimaFinestra([&](frmMsgCom *f) {
        vista = guarda(f);
        premi(f, 2);
    });
    EXPECT_EQ(frmMsgCom::msgCom(QStringLiteral("Ok?"), QStringLiteral("Sopra"), QStringLiteral("Sotto"),
                                QStringLiteral("Nessuno"), QStringLiteral("Incollare sopra o sotto"), 80,
                                false, 600, QVariant(), 1, 2500),
              2);
    ASSERT_EQ(vista.pulsanti.size(), 3);
    const double bw = vista.pulsanti.at(0).width();
    const double spazio = 400.0 / Twips::PerPixel;
    // Each button brings 400 twips with it: two whole gaps between the three buttons and half a
    // gap, 200, at either end.
    EXPECT_NEAR(vista.larghezza, 3 * (bw + spazio), kToll);
    EXPECT_NEAR(vista.pulsanti.at(0).x(), 200.0 / Twips::PerPixel, kToll);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(vista.pulsanti.at(i).width(), vista.pulsanti.at(0).width());
        // right() is the last pixel inside the rectangle, so one more is taken off to count the
        // empty pixels. A button at 10 and 20 wide has right() 29; with the next at 40 the gap is
        // 40 - 29 - 1 = 10.
        EXPECT_NEAR(vista.pulsanti.at(i).x() - vista.pulsanti.at(i - 1).right() - 1, spazio, kToll);
    }
    // The text is centred above the buttons.
    EXPECT_NEAR(vista.etichetta.center().x(), vista.larghezza / 2.0, kToll);
    EXPECT_LT(vista.etichetta.bottom(), vista.pulsanti.at(0).top());
}

TEST(MsgCom, ShortTextNarrowsTheWindowAndCentresTheButton)
{
    Vista vista;
    allaProssimaFinestra([&](frmMsgCom *f) {
        vista = guarda(f);
        premi(f, 1);
    });
    frmMsgCom::msgCom(QStringLiteral("Salvare i dati prima di incollare"));
    // The margin for both sides together; with the label centred, 300 twips are left on each.
    const double margine = 600.0 / Twips::PerPixel;
    EXPECT_NEAR(vista.larghezza, vista.etichetta.width() + margine, kToll);
    EXPECT_NEAR(vista.pulsanti.at(0).center().x(), vista.larghezza / 2.0, kToll);
    EXPECT_NEAR(vista.etichetta.center().x(), vista.larghezza / 2.0, kToll);
    // Label layout: buttons 290 below the text, 150 below the buttons.
    EXPECT_NEAR(vista.pulsanti.at(0).top() - vista.etichetta.bottom() - 1, 290.0 / Twips::PerPixel, kToll);
    EXPECT_NEAR(vista.altezza - vista.pulsanti.at(0).bottom() - 1, 150.0 / Twips::PerPixel, kToll);
    EXPECT_FALSE(vista.casellaTesto);
}

TEST(MsgCom, TextWiderThanTheScreenShareWrapsAtTheClientWidth)
{
    Vista vista;
    QString riga;
    for (int i = 0; i < 60; ++i)
        riga += QStringLiteral("parola ");
    // Sixty words on one line, far more than half a screen can hold, so the width limit decides
    // and not the text.
    allaProssimaFinestra([&](frmMsgCom *f) {
        vista = guarda(f);
        premi(f, 1);
    });
    frmMsgCom::msgCom(riga.trimmed(), QStringLiteral("&Ok"), QVariant(), QVariant(), QVariant(), 50);
    // The share is taken in twips and converted afterwards, so that rounding to pixels happens
    // once.
    const int quota = Twips::aPixel(Windll::LarghezzaSchermo() * 50 / 100);
    EXPECT_EQ(vista.larghezza, quota);
    EXPECT_EQ(vista.etichetta.width(), quota);
    // Unlike the short text, a wrapped one gets no side margin: the label starts at the edge and
    // fills the client width.
    EXPECT_EQ(vista.etichetta.x(), 0);
    // More than two lines high, which proves that the text was wrapped and not cut.
    EXPECT_GT(vista.etichetta.height(), 2 * QFontMetrics(qApp->font()).height());
    EXPECT_FALSE(vista.casellaTesto);
}

TEST(MsgCom, TallTextOrForcedGoesIntoTheScreenHighTextBox)
{
    QString lunga;
    for (int i = 0; i < 300; ++i)
        lunga += QStringLiteral("Riga %1\r\n").arg(i);
    // Two ways into the same layout: 300 lines too tall for a label, and a single word with the
    // last argument set to true.
    for (const bool forzato : {false, true}) {
        const QString testo = forzato ? QStringLiteral("Breve") : lunga;
        Vista vista;
        allaProssimaFinestra([&](frmMsgCom *f) {
            vista = guarda(f);
            premi(f, 2);
        });
        EXPECT_EQ(frmMsgCom::msgCom(testo, QStringLiteral("&Ok"), QStringLiteral("&Annulla"), QVariant(),
                                    QVariant(), 80, false, 600, QVariant(), 1, QVariant(), forzato),
                  2);
        EXPECT_TRUE(vista.casellaTesto) << forzato;
        // Only the start is compared, because the text box gives its line ends back as a bare \n
        // and the long text was passed with \r\n.
        EXPECT_TRUE(vista.testo.startsWith(forzato ? QStringLiteral("Breve") : QStringLiteral("Riga 0")));
        // The height is that of the usable screen whatever the text, so even the single word gets
        // a full-height box.
        EXPECT_EQ(vista.altezza, Twips::aPixel(Windll::AltezzaUtileSchermo()));
        // Here 290 twips lie below the buttons, against 150 in the label layout.
        for (const QRect &b : vista.pulsanti)
            EXPECT_NEAR(vista.altezza - b.bottom() - 1, 290.0 / Twips::PerPixel, kToll);
    }
}

TEST(MsgCom, SecondRequestWhileOpenGivesZeroAndLeavesTheBox)
{
    // Starts at a value that is neither 0 nor a button number, so the 0 checked below must come
    // from the nested call.
    int annidata = -1;
    QString primaDopo;
    allaProssimaFinestra([&](frmMsgCom *f) {
        // Runs inside the first box's event loop and must return at once: no action is queued to
        // close a second box. As buttons count from 1, 0 cannot be mistaken for an answer.
        annidata = frmMsgCom::msgCom(QStringLiteral("Altra domanda"), QStringLiteral("&Sì"), QStringLiteral("&No"));
        primaDopo = guarda(f).testo;
        EXPECT_TRUE(f->isVisible());
        premi(f, 1);
    });
    EXPECT_EQ(frmMsgCom::msgCom(QStringLiteral("Prima domanda")), 1);
    EXPECT_EQ(annidata, 0);
    EXPECT_EQ(primaDopo, QStringLiteral("Prima domanda"));
}

TEST(MsgCom, HourglassComesBackAfterTheAnswer)
{
    FunVarie::Clessidra(true);
    // Starts as the hourglass, so the check for the arrow fails if the action did not run.
    Qt::CursorShape durante = Qt::WaitCursor;
    allaProssimaFinestra([&](frmMsgCom *f) {
        durante = Schermo::PuntatoreMouse();
        premi(f, 1);
    });
    frmMsgCom::msgCom(QStringLiteral("Attendere"));
    EXPECT_EQ(durante, Qt::ArrowCursor);
    EXPECT_EQ(Schermo::PuntatoreMouse(), Qt::WaitCursor);
    // The pointer is shared by the whole process, so the hourglass is taken off again before other
    // tests run.
    FunVarie::Clessidra(false);
    EXPECT_EQ(Schermo::PuntatoreMouse(), Qt::ArrowCursor);
}

// One row of the error table: what is thrown, what the caller adds to it and the full text
// expected in the box.
struct CasoErrore {
    const char *nome;
    std::function<void()> lancia;
    // Left null, they let the text and number come from the exception; when given, they replace
    // them, as in the row with 77.
    QVariant testo, numero;
    // Joined to the message with no separator, so a blank or a line break must be part of the text
    // given.
    QString prima, dopo;
    QString atteso;
};

class MsgErrfrmTesto : public testing::TestWithParam<CasoErrore> {};

TEST_P(MsgErrfrmTesto, StandardErrorText)
{
    const CasoErrore c = GetParam();
    Vista vista;
    allaProssimaFinestra([&](frmMsgCom *f) {
        vista = guarda(f);
        premi(f, 1);
    });
    // Stays at -1 when nothing is thrown, which the check for 1 then reports.
    int r = -1;
    try {
        c.lancia();
    } catch (...) {
        // Gets no exception as an argument, so it has to be called while the handler is still
        // running: only there can it find the current one.
        r = frmMsgCom::MsgErrfrm(c.testo, c.numero, c.prima, c.dopo);
    }
    EXPECT_EQ(r, 1);
    EXPECT_EQ(vista.testo, c.atteso);
    EXPECT_EQ(vista.didascalie, QStringList{QStringLiteral("&Ok")});
}

// The source follows after a dash only when there is one. Number 5 is shown as 429, while the
// other numbers thrown by ErroreRT and not overridden appear unchanged; a standard exception
// carries no number and shows 0.
INSTANTIATE_TEST_SUITE_P(
    Tabella, MsgErrfrmTesto,
    testing::Values(
        CasoErrore{"ConSorgente", [] { throw ErroreRT(3022, QStringLiteral("Chiave duplicata"), QStringLiteral("RecDat")); },
                   {}, {}, {}, {}, QStringLiteral("Errore(3022): Chiave duplicata - RecDat")},
        CasoErrore{"SenzaSorgente", [] { throw ErroreRT(3021, QStringLiteral("Nessun record corrente")); },
                   {}, {}, {}, {}, QStringLiteral("Errore(3021): Nessun record corrente")},
        CasoErrore{"NumeroMappato", [] { throw ErroreRT(5, QStringLiteral("Menu assente")); },
                   {}, {}, {}, {}, QStringLiteral("Errore(429): Menu assente")},
        CasoErrore{"TestiPrimaEDopo", [] { throw ErroreRT(11, QStringLiteral("Divisione per zero")); },
                   {}, {}, QStringLiteral("Attenzione livello non creato correttamente"),
                   QStringLiteral("\r\nListino non aggiornato"),
                   QStringLiteral("Attenzione livello non creato correttamenteErrore(11): Divisione per zero\r\nListino non aggiornato")},
        CasoErrore{"ErroreDato", [] { throw ErroreRT(1, QStringLiteral("ignorato")); },
                   QStringLiteral("Testo mio"), 77, {}, {}, QStringLiteral("Errore(77): Testo mio")},
        CasoErrore{"EccezioneStandard", [] { throw std::runtime_error("guasto"); },
                   {}, {}, {}, {}, QStringLiteral("Errore(0): guasto")}),
    [](const testing::TestParamInfo<CasoErrore> &i) { return std::string(i.param.nome); });

TEST(MsgErrore, PlainBoxWithExclamationAndTheStandardText)
{
    QString testo;
    QMessageBox::Icon icona = QMessageBox::NoIcon;
    // Queued by hand, because the shared helper accepts only a frmMsgCom and this box is a
    // QMessageBox.
    QTimer::singleShot(0, qApp, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        testo = box->text();
        icona = box->icon();
        box->button(QMessageBox::Ok)->click();
    });
    long r = 0;
    try {
        throw ErroreRT(3260, QStringLiteral("Record bloccato"), QStringLiteral("GestDb"));
    } catch (const ErroreRT &) {
        r = FunVarie::MsgErrore(QVariant(), QVariant(), QStringLiteral("Movimento: "), QString());
    }
    // The answer is 1 for the first button, as with the other box, and not the value of
    // QMessageBox::Ok, which is 1024.
    EXPECT_EQ(r, 1);
    EXPECT_EQ(icona, QMessageBox::Warning);
    EXPECT_EQ(testo, QStringLiteral("Movimento: Errore(3260): Record bloccato - GestDb"));
}
