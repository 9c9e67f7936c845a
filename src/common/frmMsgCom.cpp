/*
 * Lays out and runs a modal box with one to three buttons and returns the number of the one
 * pressed. Each msgCom call obtains a window through IstanzaMsgCom, adds the extra buttons,
 * measures the text, fixes the width and then the height, spreads the buttons and blocks in
 * exec(). A button writes its number into the hidden txtComRit and hides the window, which lets
 * msgCom read the answer before the window is deleted. Sizes are computed in twips and converted
 * to pixels when applied. Keys reach Form_KeyDown and tastoComune both from the child controls and
 * from the window itself.
 */
#include "common/frmMsgCom.h"

#include "common/FunVarie.h"
#include "common/Globali.h"
#include "common/RisVid.h"
#include "common/modHTMLHelp.h"
#include "platform/finestre/InputTrattenuto.h"
#include "platform/finestre/CodiciTasto.h"
#include "common/Windll.h"
#include "platform/errori/ErroreCorrente.h"
#include "platform/finestre/Controlli.h"
#include "platform/finestre/EtichettaACapo.h"
#include "platform/testo/FunzGen.h"
#include "platform/finestre/Schermo.h"
#include "platform/finestre/SempreInVista.h"
#include "platform/finestre/Twips.h"
#include "platform/testo/Variante.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <cmath>

namespace {

// Layout constants in twips; the resolution factor does not touch them.
constexpr long kSpazioPulsante = 400; // width allowance per button, and their gap when they set the width
constexpr long kSopraPulsanti = 290;  // between the text (or the text box) and the buttons
constexpr long kSottoPulsanti = 150;  // below the buttons

long tw(int pixel) { return Twips::daPixel(pixel); }
int px(double twips) { return Twips::aPixel(twips); }
// Rounds towards minus infinity, where a plain cast would round towards zero: −2.5 gives −3, not
// −2.
long vbInt(double v) { return static_cast<long>(std::floor(v)); }

} // namespace

// Set while a msgCom call is running; a further call made from inside exec() finds it visible and
// returns 0.
frmMsgCom *frmMsgCom::mIstanza = nullptr;

// The window lives for one call: made on first touch, released when the call ends, whatever
// happens meanwhile.
struct IstanzaMsgCom {
    frmMsgCom *finestra;
    // True just in the guard that created the window, so a nested guard borrows it and leaves the
    // deletion to the outer one.
    bool propria = false;
    IstanzaMsgCom()
    {
        if (!frmMsgCom::mIstanza) {
            frmMsgCom::mIstanza = new frmMsgCom();
            propria = true;
        }
        finestra = frmMsgCom::mIstanza;
    }
    ~IstanzaMsgCom()
    {
        if (propria) {
            // Cleared before the deletion, so nothing can reach a half-destroyed window through
            // mIstanza.
            frmMsgCom::mIstanza = nullptr;
            delete finestra;
        }
    }
};

frmMsgCom::frmMsgCom()
    : QDialog(nullptr, SempreInVista::BordoFisso)
{
    setObjectName(QStringLiteral("frmMsgCom"));
    InputTrattenuto::Domanda(this);
    Form_Load();
}

frmMsgCom::~frmMsgCom() = default;

void frmMsgCom::Form_Load()
{
    setWindowTitle(QStringLiteral("Richiesta Comando"));
    resize(Twips::aPixel(5445, 1350));

    // A word wider than the box (a long folder name) wraps within itself rather than be cut.
    LabMessaggio = new EtichettaACapo(QStringLiteral("Label"), this);
    LabMessaggio->setObjectName(QStringLiteral("LabMessaggio"));
    LabMessaggio->setTextFormat(Qt::PlainText);
    LabMessaggio->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    LabMessaggio->setWordWrap(true);
    LabMessaggio->move(px(120), px(180));
    LabMessaggio->adjustSize();

    txtMessaggio = new QTextEdit(this);
    txtMessaggio->setObjectName(QStringLiteral("txtMessaggio"));
    txtMessaggio->setReadOnly(true);
    txtMessaggio->setAcceptRichText(false);
    txtMessaggio->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMessaggio->setGeometry(Twips::aPixel(120, 120, 5100, 400));
    txtMessaggio->hide();

    // Never shown: it carries the answer from the click to the end of msgCom.
    txtComRit = new QLineEdit(QStringLiteral("Text1"), this);
    txtComRit->setObjectName(QStringLiteral("txtComRit"));
    txtComRit->hide();

    // Also the model for the others: creaPulsante copies its name, font and geometry.
    QPushButton *primo = new QPushButton(QStringLiteral("OK"), this);
    primo->setObjectName(QStringLiteral("ComEsegui"));
    Controlli::ImpostaIndice(primo, 0);
    primo->setGeometry(Twips::aPixel(1965, 660, 1515, 435));
    ComEsegui.append(primo);
    connect(primo, &QPushButton::clicked, this, [this] { ComEsegui_Click(0); });

    // Key preview: the window sees every key before its controls.
    for (QWidget *figlio : findChildren<QWidget *>())
        figlio->installEventFilter(this);

    // The box's own factor, decided at the first scaling and kept for the later ones.
    RisVid::AdattaRisVid(this, false, &gdRisVidMsgCom);
}

// Call it after button 0 has its final width and font, since both are copied here. The new button
// stays hidden until msgCom has placed it.
QPushButton *frmMsgCom::creaPulsante(const QString &caption)
{
    QPushButton *primo = ComEsegui.first();
    // Taken before the append, so it equals the button's position in ComEsegui, and the click
    // handler captures it.
    const int indice = int(ComEsegui.size());
    QPushButton *b = new QPushButton(caption, this);
    b->setObjectName(primo->objectName());
    Controlli::ImpostaIndice(b, indice);
    b->setFont(primo->font());
    b->setGeometry(primo->geometry());
    // Buttons in a QDialog are auto-default from the start and would become the default on taking
    // focus; switching that off leaves the choice to setDefault and mPulsanteDefault.
    b->setAutoDefault(false);
    b->hide();
    // The loop in Form_Load ran before this button existed, so it needs the filter installed here.
    b->installEventFilter(this);
    connect(b, &QPushButton::clicked, this, [this, indice] { ComEsegui_Click(indice); });
    ComEsegui.append(b);
    return b;
}

void frmMsgCom::ComEsegui_Click(int Index)
{
    // Turns the 0-based index into the 1-based answer: the second button, index 1, writes "2".
    txtComRit->setText(QString::number(Index + 1));
    hide(); // ends the modal display
}

void frmMsgCom::reject() {}

// A KeyCode of 0 after the help handler means the key was used up. Callers therefore skip this for
// keys whose code is 0 from the start, which would otherwise count as handled.
bool frmMsgCom::Form_KeyDown(int &KeyCode, int Shift)
{
    modHTMLHelp::GestTastoF1(KeyCode, Shift, this, true);
    return KeyCode == 0;
}

// Enter presses the focused button, else the default one; Esc presses the cancel button (the
// second of two, the only one of a notice). With three buttons there is neither default nor
// cancel button.
bool frmMsgCom::tastoComune(QKeyEvent *evento)
{
    const int tasto = evento->key();
    if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
        // Focus wins over the default button, so after tabbing to the second button Enter presses
        // that one. With the focus in the text box the default is used.
        if (auto *b = qobject_cast<QPushButton *>(focusWidget()); b && ComEsegui.contains(b)) {
            b->click();
            return true;
        }
        if (mPulsanteDefault >= 0)
            ComEsegui.at(mPulsanteDefault)->click();
        // Enter is consumed even when no button was pressed, so QDialog's own Enter handling does
        // not run; Esc below is treated the same way.
        return true;
    }
    if (tasto == Qt::Key_Escape) {
        if (mPulsanteAnnulla >= 0)
            ComEsegui.at(mPulsanteAnnulla)->click();
        return true;
    }
    return false;
}

bool frmMsgCom::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        int codice = CodiciTasto::DaEvento(k);
        // Help comes first; Enter and Esc are looked at when it has not used the key.
        if (codice != 0 && Form_KeyDown(codice, CodiciTasto::StatoShift(k->modifiers())))
            return true;
        if (tastoComune(k))
            return true;
    }
    return QDialog::eventFilter(oggetto, evento);
}

// Receives keys sent to the window itself and those a focused control left unhandled, and puts
// them through the same two steps as eventFilter.
void frmMsgCom::keyPressEvent(QKeyEvent *evento)
{
    int codice = CodiciTasto::DaEvento(evento);
    if (codice != 0 && Form_KeyDown(codice, CodiciTasto::StatoShift(evento->modifiers())))
        return;
    if (tastoComune(evento))
        return;
    QDialog::keyPressEvent(evento);
}

// The steps depend on each other: button width and fonts first, then the text's natural size, the
// window width, the height, the button positions, and focus and centring last.
int frmMsgCom::msgCom(const QString &psLabel, const QString &psCom1, const QVariant &pvCom2,
                      const QVariant &pvCom3, const QVariant &pvTitolo, int piLargForm, bool pbSuona,
                      int piLatiForm, const QVariant &pvFontSize, int piComDefault,
                      const QVariant &pvWidthCom, bool pbSempreTxt)
{
    // A second request while a box is open: nothing is shown.
    if (mIstanza && mIstanza->isVisible())
        return 0;

    // Lives until the return, so a window made for this call is deleted on every way out,
    // exceptions included.
    IstanzaMsgCom istanza;
    frmMsgCom *f = istanza.finestra;
    QPushButton *b1 = f->ComEsegui.first();

    f->setWindowTitle(Variante::IsMissing(pvTitolo) ? QGuiApplication::applicationDisplayName()
                                                    : pvTitolo.toString());
    // The width is in twips and must be set before creaPulsante copies it to the other buttons.
    if (!Variante::IsMissing(pvWidthCom))
        b1->resize(px(pvWidthCom.toDouble()), b1->height());

    // The frame is the window system's: widths and heights here are of the client area.
    const long bordoLarg = 0;
    const long bordoAlt = 0;
    // piLargForm is a percentage of the screen width and caps the text's width: on a screen of
    // 28800 twips, 80 gives 23040.
    const long largFinestra = vbInt(double(Windll::LarghezzaSchermo()) * piLargForm / 100.0);
    const long largInterna = largFinestra - bordoLarg;

    b1->setText(psCom1);
    const long largPulsante = tw(b1->width());
    // Each button counts with its allowance: two buttons of 1515 need 2 × (1515 + 400) = 3830.
    long totPulsanti = largPulsante + kSpazioPulsante;
    int conta = 1;
    if (!Variante::IsMissing(pvCom2)) {
        f->creaPulsante(pvCom2.toString());
        totPulsanti += largPulsante + kSpazioPulsante;
        conta = 2;
        // A third caption is considered only when there is a second.
        if (!Variante::IsMissing(pvCom3)) {
            f->creaPulsante(pvCom3.toString());
            totPulsanti += largPulsante + kSpazioPulsante;
            conta = 3;
        }
    }
    b1->setAutoDefault(false);
    if (Variante::IsMissing(pvCom3)) {
        f->mPulsanteDefault = 0;
        b1->setDefault(true);
        // A box with one button is a notice: Esc closes it as that button does.
        f->mPulsanteAnnulla = conta == 2 ? 1 : 0;
    }

    // Done before the text is measured, because the label's size hint depends on the font.
    if (!Variante::IsMissing(pvFontSize)) {
        QFont fl = f->LabMessaggio->font();
        fl.setPointSizeF(pvFontSize.toDouble());
        f->LabMessaggio->setFont(fl);
        QFont ft = f->txtMessaggio->font();
        ft.setPointSizeF(pvFontSize.toDouble());
        f->txtMessaggio->setFont(ft);
    }

    // The label takes the width of the text's longest line.
    QLabel *lab = f->LabMessaggio;
    // Without wrapping, the size hint gives the width of the longest line as it stands.
    lab->setWordWrap(false);
    lab->setText(psLabel);
    lab->resize(lab->sizeHint());

    long largInternaFinale = largInterna;
    // With a limit of 23040, buttons needing 3830 and a margin of 600: text of 2000 makes 2600, so
    // the buttons decide and the window is 3830; text of 5000 makes it 5600; text of 30000 wraps
    // at 23040. The limit does not apply when the buttons decide.
    const long l = tw(lab->width()) + piLatiForm;
    const bool pulsantiDecidono = totPulsanti > l;
    if (pulsantiDecidono) {
        largInternaFinale = totPulsanti;
    } else if (l <= largInterna) {
        largInternaFinale = l;
    } else {
        // The text wraps at the full client width.
        lab->clear();
        lab->setWordWrap(true);
        lab->setText(psLabel);
        const int w = px(largInterna);
        lab->resize(w, lab->heightForWidth(w));
    }
    f->resize(px(largInternaFinale), f->height());
    // Read back from the window, so later centring uses the width it really has after rounding to
    // pixels.
    const long interna = tw(f->width());

    const long altoLab = tw(lab->y());
    const long altPulsante = tw(b1->height());
    // Label top, text, gap, button and bottom margin. With the label at 180, text 600 high and
    // buttons of 435: 180 + 600 + 290 + 435 + 150 = 1655.
    const long necessaria = bordoAlt + altoLab + tw(lab->height()) + kSopraPulsanti + altPulsante + kSottoPulsanti;
    const long utile = Windll::AltezzaUtileSchermo();

    if (necessaria > utile || pbSempreTxt) {
        // The scrolling layout takes the whole usable height, even when pbSempreTxt asked for it
        // with a short text.
        f->resize(f->width(), px(utile - bordoAlt));
        lab->hide();
        f->txtMessaggio->show();
        const long internaAlt = tw(f->height());
        for (QPushButton *b : f->ComEsegui) {
            // Placed from the bottom edge: in a window 12000 high, a button of 435 goes to 12000 −
            // 435 − 290 = 11275.
            b->move(b->x(), px(internaAlt - tw(b->height()) - kSopraPulsanti));
            b->show();
        }
        QTextEdit *t = f->txtMessaggio;
        t->resize(px(interna), t->height());
        // Fills the space down to the buttons, so they must have been moved already. With the
        // button at 11275 and the box at 120 its height is 11275 − 120 − 290 = 10865.
        t->resize(t->width(), px(tw(b1->y()) - tw(t->y()) - kSopraPulsanti));
        t->move(px(vbInt((interna - tw(t->width())) / 2.0)), t->y());
        t->setPlainText(psLabel);
        // Centring is a property of the paragraphs, so it is merged in after setPlainText has
        // created them.
        QTextCursor c(t->document());
        c.select(QTextCursor::Document);
        QTextBlockFormat centrato;
        centrato.setAlignment(Qt::AlignHCenter);
        c.mergeBlockFormat(centrato);
    } else {
        // Here the buttons follow the text, and the window height is then derived from them.
        const long altoPulsanti = altoLab + tw(lab->height()) + kSopraPulsanti;
        for (QPushButton *b : f->ComEsegui) {
            b->move(b->x(), px(altoPulsanti));
            b->show();
        }
        f->resize(f->width(), px(bordoAlt + altoPulsanti + altPulsante + kSottoPulsanti));
        lab->move(px(vbInt((interna - tw(lab->width())) / 2.0)), lab->y());
    }

    // When the buttons set the width, the gap is the fixed 400. Otherwise the free width is shared
    // out: 5600 with two buttons of 1515 leaves (5600 − 3030) / 2 = 1285. Half a gap goes on the
    // left, so the buttons start at 642 and 642 + 1515 + 1285 = 3442, leaving 643 on the right.
    const long spazio = pulsantiDecidono ? kSpazioPulsante
                                         : vbInt(double(interna - conta * largPulsante) / conta);
    long sinistra = vbInt(spazio / 2.0);
    for (QPushButton *b : f->ComEsegui) {
        b->move(px(sinistra), b->y());
        sinistra += tw(b->width()) + spazio;
    }

    if (pbSuona)
        FunVarie::Suona();

    // A busy pointer set by the caller gives way to the arrow while the box waits, and is put back
    // after exec().
    const Qt::CursorShape puntatore = Schermo::PuntatoreMouse();
    const bool ricordato = puntatore != Qt::ArrowCursor;
    if (ricordato)
        Schermo::ImpostaPuntatoreMouse(Qt::ArrowCursor);

    // piComDefault is 1-based; a number outside 1 to conta falls back to the first button.
    if (piComDefault >= 1 && piComDefault <= conta) {
        QPushButton *primo = f->ComEsegui.at(piComDefault - 1);
        QWidget *precedente = primo;
        for (QPushButton *b : f->ComEsegui)
            if (b != primo) {
                // Chains the chosen button first and the rest in their order: with 2 of 3 chosen,
                // Tab goes 2, 1, 3.
                QWidget::setTabOrder(precedente, b);
                precedente = b;
            }
        primo->setFocus(Qt::OtherFocusReason);
        // The button Enter presses is the one drawn as the default.
        if (f->mPulsanteDefault >= 0) {
            // Reached when a default exists, that is without a third caption. The drawn default
            // and mPulsanteDefault move together, because tastoComune reads the latter; with three
            // buttons Enter works through the focus alone.
            f->ComEsegui.at(f->mPulsanteDefault)->setDefault(false);
            f->mPulsanteDefault = piComDefault - 1;
            primo->setDefault(true);
        }
    } else {
        // The design's tab order: the first button comes first.
        b1->setFocus(Qt::OtherFocusReason);
    }

    // Locked once the layout is final, and before the centring, which uses this size.
    f->setFixedSize(f->size());
    if (const QScreen *s = QGuiApplication::primaryScreen())
        f->move(s->geometry().center() - f->rect().center());
    f->setModal(true);
    // Blocks here in a nested event loop until a button hides the window.
    f->exec();

    if (ricordato)
        Schermo::ImpostaPuntatoreMouse(puntatore);

    // The number is read before istanza's destructor deletes the window.
    return FunzGen::AIntero(f->txtComRit->text(), true, true);
}

// The error text is composed before msgCom is entered. If a box is already open, msgCom returns 0
// and this text is not displayed.
int frmMsgCom::MsgErrfrm(const QVariant &pvError, const QVariant &pverr, const QString &psMsgAggPri,
                         const QString &psMsgAggDop, const QVariant &pvTitolo)
{
    const QString testo = ErroreCorrente::TestoStandard(pvError, pverr, psMsgAggPri, psMsgAggDop);
    return msgCom(testo, QStringLiteral("&Ok"), QVariant(), QVariant(), pvTitolo, 80, false, 600,
                  QVariant(), 1, QVariant(), false);
}
