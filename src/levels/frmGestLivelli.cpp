// The matrix window as a whole: its controls, the hand-over, the load, the totals, the buttons
// and the closing rules with the hand-back.
#include "levels/frmGestLivelli.h"

#include "common/ControlliFinestra.h"
#include "common/Globali.h"
#include "common/MotivoCampi.h"
#include "common/QorendaUtil.h"
#include "common/FuocoCampo.h"
#include "common/frmMsgCom.h"
#include "platform/finestre/CodiciTasto.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/Controlli.h"
#include "platform/finestre/EventiInAttesa.h"
#include "platform/finestre/Forms.h"
#include "platform/testo/FunzGen.h"
#include "platform/testo/NumeroDigitato.h"
#include "platform/menu/MenuClient.h"
#include "platform/finestre/Twips.h"
#include "platform/dati/GestDb.h"
#include "pricing/QorendaUtil.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScopedValueRollback>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>

namespace {

// Takes a rectangle in twips, the unit of the layout numbers in this file, and gives it in pixels.
QRect Tw(int x, int y, int w, int h) { return Twips::aPixel(x, y, w, h); }

// Works on a copy of the label's palette and changes the text colour alone, so the other colours
// stay as they were.
void Rosso(QLabel *l)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    l->setPalette(p);
}

} // namespace

// The order matters: Costruisci fills the control maps and Collega then wires what it finds in
// them. Nothing is loaded here; the load waits for the first write of AbilRw, and until then
// eventFilter leaves the fields' events alone.
frmGestLivelli::frmGestLivelli(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmGestLivelli"));
    setWindowTitle(QStringLiteral("Gestione livelli"));
    Forms::Registra(this);
    Costruisci();
    Collega();
    // A field or cell refused anywhere in the window says why on the message line; mended, the
    // reason goes, for that of anything else still refused.
    MotivoCampi::Segui(
        this, [this](const QString &motivo) { ImpostaMessaggio(motivo); },
        [this] {
            // The message label is looked up at each call, and a missing panel counts as an empty
            // message.
            const QLabel *l = Pannelli.value(QStringLiteral("Messaggio"));
            return l ? l->text() : QString();
        });
}

frmGestLivelli::~frmGestLivelli() = default;

// The window has no parent and deletes itself once a close is accepted, so whoever opened it must
// not delete it again or use a plain pointer to it afterwards. A close refused by Form_Unload
// leaves it alive.
QWidget *GestioneLivelli::CreaMatrice()
{
    auto *f = new frmGestLivelli();
    f->setAttribute(Qt::WA_DeleteOnClose);
    return f;
}

// --- the layout ----------------------------------------------------------------------------------

void frmGestLivelli::Costruisci()
{
    resize(Twips::aPixel(11000, 8200));
    // These helpers file each control under its number, one map per kind, so a number may be used
    // once in each: 630 is at the same time a caption, a field and a value label, reached as
    // Label1(630), txt(630) and Lab(630).
    auto campo = [this](QWidget *p, int n, int x, int y, int w) { return ControlliFinestra::Campo(p, mTxt, n, x, y, w); };
    auto valore = [this](QWidget *p, int n, int x, int y, int w) { return ControlliFinestra::Valore(p, mLab, n, x, y, w); };
    auto didascalia = [this](QWidget *p, int n, const QString &t, int x, int y, int w) {
        return ControlliFinestra::Didascalia(p, mLabel1, n, t, x, y, w);
    };
    // A caption made here goes into no map, so it cannot be reached by number later; one that must
    // be hidden or renamed has to be made with didascalia.
    auto testo = [](QWidget *p, const QString &t, int x, int y, int w) { return ControlliFinestra::Testo(p, t, x, y, w); };
    auto aiuto = [this](QWidget *p, int n, int x, int y) {
        QPushButton *b = ControlliFinestra::Aiuto(p, mComHlp, n, x, y);
        // The number is captured by value because the click comes long after this function has
        // returned. It is also the number of the field served: button 60 acts on txt(60).
        connect(b, &QPushButton::clicked, this, [this, n] { frmMsgCom::Protetto([&] { ComHlp_Click(n); }); });
        return b;
    };
    auto pannello = [](QWidget *p, const QString &nome, int x, int y, int w, int h) {
        return ControlliFinestra::Pannello(p, nome, x, y, w, h);
    };

    // The matrix first: its cells lead the tab order.
    PicMain = new QFrame(this);
    PicMain->setObjectName(QStringLiteral("PicMain"));
    static_cast<QFrame *>(PicMain)->setFrameStyle(QFrame::Box | QFrame::Plain);
    PicMain->setGeometry(Tw(0, 1560, 11000, 3300));
    labLiv1 = new QLabel(QStringLiteral("Gruppo Liv.1"), PicMain);
    labLiv1->setObjectName(QStringLiteral("labLiv1"));
    labLiv1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labLiv2 = new QLabel(QStringLiteral("Gruppo Liv.2"), PicMain);
    labLiv2->setObjectName(QStringLiteral("labLiv2"));
    // Each header strip, like the cell sheet, is a panel inside a panel. Qt clips a child to its
    // parent, so the inner one can be longer than the outer one shows. They start with no size, as
    // this is not known before the levels are read.
    PicMaOriz = pannello(PicMain, QStringLiteral("PicMaOriz"), 0, 0, 0, 0);
    PicOriz = pannello(PicMaOriz, QStringLiteral("PicOriz"), 0, 0, 0, 0);
    PicMaVert = pannello(PicMain, QStringLiteral("PicMaVert"), 0, 0, 0, 0);
    PicVert = pannello(PicMaVert, QStringLiteral("PicVert"), 0, 0, 0, 0);
    PicMaLiv = pannello(PicMain, QStringLiteral("PicMaLiv"), 0, 0, 0, 0);
    PicLivelli = new GrigliaLivelli(PicMaLiv);
    for (QWidget *w : {PicMaOriz, PicMaVert, PicMaLiv})
        w->setAttribute(Qt::WA_NoSystemBackground, false);
    // The design elements of the two header arrays.
    auto intestazione = [](QWidget *p, const QString &nome) {
        // The first header of a strip carries index 1 while the list behind it starts at 0:
        // labLivOriz(1) answers item 0 of mLabLivOriz.
        auto *l = new QLabel(p);
        l->setObjectName(nome);
        Controlli::ImpostaIndice(l, 1);
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
        l->setAlignment(Qt::AlignCenter);
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, Qt::blue);
        l->setPalette(pal);
        l->setGeometry(Tw(0, 0, 795, 300));
        return l;
    };
    mLabLivOriz << intestazione(PicOriz, QStringLiteral("labLivOriz"));
    mLabLivVert << intestazione(PicVert, QStringLiteral("labLivVert"));
    VScr = new QScrollBar(Qt::Vertical, this);
    VScr->setObjectName(QStringLiteral("VScr"));
    // Only the thickness is fixed here, 255 twips; the length stays as it is, and the bar stays
    // hidden until the layout needs it.
    VScr->resize(Twips::aPixel(255), VScr->height());
    VScr->setPageStep(5);
    VScr->hide();
    HScr = new QScrollBar(Qt::Horizontal, this);
    HScr->setObjectName(QStringLiteral("HScr"));
    HScr->resize(HScr->width(), Twips::aPixel(255));
    HScr->setPageStep(5);
    HScr->hide();

    // Header strip, display only.
    picFisso = pannello(this, QStringLiteral("picFisso"), 60, 60, 10880, 1440);
    didascalia(picFisso, 5, QStringLiteral("Del:"), 0, 0, 600);
    campo(picFisso, 620, 600, 0, 1100);
    didascalia(picFisso, 610, QStringLiteral("Numero Riferimento:"), 1800, 0, 1700);
    campo(picFisso, 610, 3500, 0, 900);
    didascalia(picFisso, 630, QStringLiteral("Tipo Doc.:"), 1800, 0, 900);
    campo(picFisso, 630, 2700, 0, 600);
    valore(picFisso, 630, 3350, 0, 1500);
    campo(picFisso, 640, 4900, 0, 600);
    didascalia(picFisso, 650, QStringLiteral("Docum.:"), 5600, 0, 800);
    campo(picFisso, 650, 6400, 0, 600);
    campo(picFisso, 660, 7050, 0, 900);
    // Each caption as wide as its text and clear of its field, whatever the rounding to pixels.
    didascalia(picFisso, 24, QStringLiteral("Listino:"), 1800, 0, 750);
    campo(picFisso, 700, 2600, 0, 700);
    didascalia(picFisso, 22, QStringLiteral("Moneta:"), 3400, 0, 780);
    campo(picFisso, 710, 4230, 0, 700);
    didascalia(picFisso, 130, QStringLiteral("Cambio:"), 5030, 0, 800);
    campo(picFisso, 720, 5880, 0, 1100);
    didascalia(picFisso, 38, QStringLiteral("Riferim. Cliente:"), 7100, 0, 1500);
    campo(picFisso, 690, 8600, 0, 2200);
    didascalia(picFisso, 23, QStringLiteral("Cliente/Fornit.:"), 0, 360, 1400);
    // The customer's code as the header shows it ("01-02-000001") needs the wider field.
    campo(picFisso, 670, 1400, 360, 1600);
    valore(picFisso, 670, 3100, 360, 3200);
    valore(picFisso, 680, 6400, 360, 4400);
    didascalia(picFisso, 10, QStringLiteral("Articolo:"), 0, 720, 1400);
    campo(picFisso, 20, 1400, 720, 1600);
    valore(picFisso, 20, 3100, 720, 3800);
    didascalia(picFisso, 12, QStringLiteral("UM"), 7000, 720, 350);
    campo(picFisso, 21, 7400, 720, 600);
    valore(picFisso, 21, 8050, 720, 1300);
    didascalia(picFisso, 7, QStringLiteral("Cod.Iva:"), 9450, 720, 800);
    valore(picFisso, 22, 10250, 720, 600);
    // Never on screen: the field only holds osRigLiv, which Form_Load writes into it.
    campo(picFisso, 10, 0, 1080, 600)->hide();
    // Disabling the strip disables every field inside it at once. The load can still fill them, as
    // setText works on a disabled field.
    picFisso->setEnabled(false);

    // Totals.
    didascalia(this, 8, QStringLiteral("Quantità totale:"), 60, 4920, 1500);
    valore(this, 270, 1600, 4920, 1500)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Rosso(didascalia(this, 28, QStringLiteral("Non Modificabile"), 3400, 4920, 2000));
    // Hidden until ImpostaAbilRw finds mode 0, where nothing can be changed.
    Label1(28)->hide();
    picTotPrz = pannello(this, QStringLiteral("picTotPrz"), 6500, 4920, 4440, 300);
    didascalia(picTotPrz, 280, QStringLiteral("Totale Articolo:"), 0, 0, 1500);
    valore(picTotPrz, 280, 1500, 0, 1800)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Detail panel of the current cell.
    picDett = pannello(this, QStringLiteral("picDett"), 60, 5340, 10880, 1560);
    Controlli::ImpostaIndice(picDett, 0);
    didascalia(picDett, 30, QStringLiteral("Gruppo Liv.1"), 0, 0, 1250);
    // Fields 30 and 40 are disabled one by one, since the rest of the panel takes typing.
    campo(picDett, 30, 1300, 0, 900)->setEnabled(false);
    valore(picDett, 30, 2250, 0, 2200);
    didascalia(picDett, 40, QStringLiteral("Gruppo Liv.2"), 4600, 0, 1250);
    campo(picDett, 40, 5900, 0, 900)->setEnabled(false);
    valore(picDett, 40, 6850, 0, 2200);
    testo(picDett, QStringLiteral("Quantità:"), 0, 400, 1300);
    valore(picDett, 50, 1300, 400, 1200)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    testo(picDett, QStringLiteral("Prezzo:"), 2700, 400, 800);
    campo(picDett, 60, 3500, 400, 1300)->setAlignment(Qt::AlignRight);
    aiuto(picDett, 60, 4820, 400);
    testo(picDett, QStringLiteral("Importo:"), 5300, 400, 800);
    campo(picDett, 70, 6100, 400, 1400)->setAlignment(Qt::AlignRight);
    didascalia(picDett, 220, QStringLiteral("Qta Evasa:"), 7700, 400, 1000);
    valore(picDett, 220, 8700, 400, 900);
    didascalia(picDett, 240, QStringLiteral("Stato:"), 9700, 400, 500);
    valore(picDett, 240, 10200, 400, 600);
    testo(picDett, QStringLiteral("Sconto Totale:"), 0, 800, 1300);
    campo(picDett, 80, 1300, 800, 1600);
    aiuto(picDett, 80, 2920, 800);
    valore(picDett, 80, 3300, 800, 900)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    testo(picDett, QStringLiteral("Sconto Art.:"), 4400, 800, 1100);
    campo(picDett, 90, 5500, 800, 1000);
    testo(picDett, QStringLiteral("Sconto Qta:"), 6700, 800, 1100);
    campo(picDett, 100, 7800, 800, 1000);
    testo(picDett, QStringLiteral("Sconto Tab:"), 0, 1200, 1300);
    campo(picDett, 110, 1300, 1200, 1000);
    testo(picDett, QStringLiteral("Sconto Cliente:"), 2400, 1200, 1450);
    campo(picDett, 120, 3950, 1200, 950);
    testo(picDett, QStringLiteral("Disponibilità:"), 5000, 1200, 1200);
    valore(picDett, 130, 6200, 1200, 900)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    testo(picDett, QStringLiteral("Giacenza:"), 7150, 1200, 900);
    valore(picDett, 140, 8050, 1200, 900)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The warning takes the rest of the row, to the panel's edge: read whole.
    Rosso(didascalia(picDett, 140, QStringLiteral("Giacenza negativa"), 9010, 1200, 10880 - 9010));
    Label1(140)->hide();

    // Buttons.
    comSalva = new QPushButton(QStringLiteral("&Salva"), this);
    comSalva->setObjectName(QStringLiteral("comSalva"));
    comSalva->setGeometry(Tw(60, 7020, 1500, 400));
    comOk = new QPushButton(QStringLiteral("Salva ed &Esci"), this);
    comOk->setObjectName(QStringLiteral("comOk"));
    comOk->setGeometry(Tw(1700, 7020, 1800, 400));
    ComAnnulla = new QPushButton(QStringLiteral("Esci sen&za salvare"), this);
    ComAnnulla->setObjectName(QStringLiteral("ComAnnulla"));
    ComAnnulla->setGeometry(Tw(3640, 7020, 2000, 400));

    staMessaggi = ControlliFinestra::BarraStato(this, Pannelli);
    staMessaggi->setGeometry(Tw(0, 7560, 11000, 360));

    // Tab order: the cells, then the panel's fields, then the buttons.
    QWidget *prima = PicLivelli->Casella();
    // setTabOrder links two controls at a time, so each one is placed after the previous one. The
    // list opens with the cell box itself, skipped so that it is not linked to itself; the other
    // ten give ten links.
    for (QWidget *w : OrdineTab()) {
        if (w == prima)
            continue;
        QWidget::setTabOrder(prima, w);
        prima = w;
    }
}

// One list serves both the Tab chain set in Costruisci and the walk of OltreGriglia, so a control
// added here is reached the same way from a field and from the grid. It may be called only once
// the controls exist.
QList<QWidget *> frmGestLivelli::OrdineTab() const
{
    return {PicLivelli->Casella(), txt(60), txt(70), txt(80), txt(90), txt(100), txt(110), txt(120),
            comSalva, comOk, ComAnnulla};
}

void frmGestLivelli::OltreGriglia(bool avanti)
{
    // Past the last cell the next control by tab order takes the focus; before the first, the
    // last control.
    const QList<QWidget *> ordine = OrdineTab();
    const int n = int(ordine.size());
    // Position 0 is the grid being left, so it is never tried. With 11 controls, going forward
    // tries 1, 2 and so on up to 10, going back tries 10 down to 1. If none can take the focus, it
    // stays where it is.
    for (int passo = 1; passo < n; ++passo) {
        QWidget *w = ordine.at(avanti ? passo : n - passo);
        // isVisibleTo also looks at the parents up to the window: with picDett hidden or disabled
        // its fields are passed over, as are the two save buttons in mode 0.
        if (w->isVisibleTo(this) && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) {
            w->setFocus(avanti ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

void frmGestLivelli::Collega()
{
    // The filter goes only to the fields present in the map now, which is why Collega runs after
    // Costruisci. as_const keeps the loop from detaching the shared map.
    for (QLineEdit *t : std::as_const(mTxt))
        t->installEventFilter(this);
    // The cells report their own entry and exit through these callbacks; they do not pass through
    // eventFilter, which serves the numbered fields.
    PicLivelli->Entrata = [this](int k) { frmMsgCom::Protetto([&] { txtLiv_GotFocus(k); }); };
    PicLivelli->Uscita = [this](int k) { frmMsgCom::Protetto([&] { txtLiv_LostFocus(k); }); };
    PicLivelli->Oltre = [this](bool avanti) { OltreGriglia(avanti); };
    connect(comSalva, &QPushButton::clicked, this, [this] { frmMsgCom::Protetto([&] { comSalva_Click(); }); });
    connect(comOk, &QPushButton::clicked, this, [this] { frmMsgCom::Protetto([&] { comOk_Click(); }); });
    connect(ComAnnulla, &QPushButton::clicked, this, [this] { frmMsgCom::Protetto([&] { ComAnnulla_Click(); }); });
    connect(VScr, &QScrollBar::valueChanged, this, [this] { VScr_Change(); });
    connect(HScr, &QScrollBar::valueChanged, this, [this] { HScr_Change(); });
}

bool frmGestLivelli::eventFilter(QObject *oggetto, QEvent *evento)
{
    // Before the load the arrays behind the fields are not ready, and after closing the lines
    // window has already been told. Focus and key events at those times must not run the entry
    // routines, so they only get Qt's own handling.
    if (!mbCaricataForm || mbChiusa)
        return QWidget::eventFilter(oggetto, evento);
    if (evento->type() == QEvent::KeyRelease) {
        const std::optional<int> indice = Controlli::Indice(oggetto);
        const auto *k = static_cast<QKeyEvent *>(evento);
        const int codice = CodiciTasto::DaEvento(k);
        const int shift = CodiciTasto::StatoShift(k->modifiers());
        // The routine runs when the key is let go, and the releases that auto-repeat produces are
        // dropped, so a key held down acts once. An object without an index has no routine to
        // call.
        if (indice && !k->isAutoRepeat() && FuocoCampo::TastoCampo(codice, shift))
            frmMsgCom::Protetto([&] { txt_KeyUp(*indice, codice, shift); });
        return QWidget::eventFilter(oggetto, evento);
    }
    // Smista only runs the routines; the event then goes on to the field through the base class,
    // so its normal focus handling is kept.
    FuocoCampo::Smista(oggetto, evento, [this](int i) { txt_GotFocus(i); }, [this](int i) { txt_LostFocus(i); });
    return QWidget::eventFilter(oggetto, evento);
}

void frmGestLivelli::ImpostaMessaggio(const QString &testo)
{
    // A text given is shown even while something is refused; an empty one falls back first to the
    // reason still open, then to the hint of the focused field, which may itself be empty.
    QLabel *l = Pannelli.value(QStringLiteral("Messaggio"));
    if (!l)
        return;
    if (!testo.isEmpty()) {
        l->setText(testo);
        return;
    }
    // Cleared while something stays refused: its reason stays on the line until it is mended.
    const QString motivo = MotivoAperto();
    l->setText(!motivo.isEmpty() ? motivo : Suggerimento(focusWidget()));
}

void frmGestLivelli::ImpostaSuggerimento(const QString &testo)
{
    // Unlike in ImpostaMessaggio, here an open reason wins over the text given, so moving to a
    // field with a hint cannot cover an error still to be mended.
    const QString motivo = MotivoAperto();
    if (QLabel *l = Pannelli.value(QStringLiteral("Messaggio")))
        l->setText(motivo.isEmpty() ? testo : motivo);
}

QString frmGestLivelli::Suggerimento(const QWidget *campo) const
{
    // Null is a normal input: focusWidget() gives it when nothing in the window has had the
    // keyboard. Fields other than the price have no hint.
    if (campo && campo == txt(60))
        return QStringLiteral("F2=rileggi prezzo; F3=cerca listini; F7=Scorpora/iva prezzo unitario");
    return {};
}

QString frmGestLivelli::MotivoAperto()
{
    // Reasons are looked for in a fixed order: the fields, then the quantities of the cells, then
    // the prices and amounts kept in the arrays. The first one found is answered, so mending it
    // brings up the next.
    if (const QString motivo = MotivoCampi::PrimoDetto(this); !motivo.isEmpty())
        return motivo;
    if (!PicLivelli)
        return {};
    // Cell indexes start at 1. Both the error colour and a stored reason are required; a cell
    // coloured for another purpose, or with no reason kept, is passed over.
    for (int k = 1; k <= PicLivelli->Celle(); ++k)
        if (ColoreBGR::Uguali(ColoreLiv(k), glColErrore) && !PicLivelli->Motivo(k).isEmpty())
            return PicLivelli->Motivo(k);
    // A cell's price or amount left refused in the panel while another cell was entered.
    if (!mbCaricato)
        return {};
    for (int c1 = 1; c1 <= NumTotLiv(1, true); ++c1)
        for (int c2 = 1; c2 <= NumTotLiv(2, true); ++c2)
            for (const bool prezzo : {true, false}) {
                // The arrays keep the text and the colour of a price or amount but not its reason,
                // so this is worked out again from the text. A coloured value whose text reads
                // well gives no reason and the search goes on.
                if (!ColoreBGR::Uguali(prezzo ? mlColPrezzo(c1, c2) : mlColImporto(c1, c2), glColErrore))
                    continue;
                const QString regola = prezzo ? MotivoImporto(msPrezzo(c1, c2), QStringLiteral("Prezzo"))
                                              : MotivoImporto(msImporto(c1, c2), QStringLiteral("Importo"));
                if (!regola.isEmpty())
                    return NomeCella(IndDaEle(c1, c2)) + QStringLiteral(": ") + regola;
            }
    return {};
}

QString frmGestLivelli::NomeCella(int k) const
{
    const int c1 = EleDaInd(k, 1), c2 = EleDaInd(k, 2);
    // c1 and c2 are places in the matrix, p1 and p2 places in level 1 and level 2. With c1 = 3 and
    // c2 = 2, a horizontal level 1 gives p1 = 3 and p2 = 2; a vertical one gives p1 = 2 and p2 =
    // 3.
    const int p1 = Orizzontale() ? c1 : c2, p2 = Orizzontale() ? c2 : c1;
    auto livello = [this](const QLabel *didascalia, int dimensione, int posizione) {
        // The caption loses its final colon, and the description is left out when it is empty or
        // repeats the code in any case. "Taglia:" with code "42" and description "Media" gives
        // "Taglia 42 (Media)"; "Colore" with "RED" and "red" gives "Colore RED". A position out of
        // range reads as empty text.
        QString nome = didascalia ? didascalia->text().trimmed() : QString();
        if (nome.endsWith(u':'))
            nome.chop(1);
        const QString codice = msVetLiv.value(dimensione).value(posizione).trimmed();
        const QString descrizione = msVetDesLiv.value(dimensione).value(posizione).trimmed();
        QString testo = nome.trimmed().isEmpty() ? codice : nome.trimmed() + u' ' + codice;
        if (!descrizione.isEmpty() && descrizione.compare(codice, Qt::CaseInsensitive) != 0)
            testo += QStringLiteral(" (") + descrizione + u')';
        return testo;
    };
    QString nome = livello(Label1(30), miDimLiv1, p1);
    if (mbLiv2 && NumTotLiv(miDimLiv2, false) > 0)
        nome += QStringLiteral(", ") + livello(Label1(40), miDimLiv2, p2);
    return nome;
}

void frmGestLivelli::RifiutaCella(int k, const QString &perche)
{
    // Colour and reason are set together because MotivoAperto needs both to find the cell again.
    PicLivelli->RifiutaCella(k, glColErrore, NomeCella(k) + QStringLiteral(": ") + perche);
}

QString frmGestLivelli::MotivoImporto(const QString &testo, const QString &campo) const
{
    // The text is read up to twice to tell the two faults apart. Empty text, or a number that
    // fits, has no reason. Failing that, a reading with no digit limit is tried: if this fails too
    // it is not a number, otherwise it has too many whole digits.
    const int dec = I("oiNumDecMonGes");
    if (FunzGen::Vuoto(testo, FunzGen::TvTesto, 1) || NumeroDigitato::LeggiNelCampo(testo, dec, kCifreImporto))
        return {};
    if (!NumeroDigitato::LeggiNelCampo(testo, dec, 0))
        return NumeroDigitato::MessaggioNonValido(campo);
    // The limit named is what the decimals leave of the 14 digits: with 2 decimals 12 whole
    // digits, with 0 or a negative setting 14.
    return NumeroDigitato::MessaggioCifreIntere(campo, kCifreImporto - std::max(dec, 0));
}

// --- values of the lines window, read by name when used -------------------------------------------

QVariant frmGestLivelli::M(const char *nome) const { return ofrmMain ? ofrmMain->property(nome) : QVariant(); }

// Any value other than "O" in either case, the empty one included, means that level 1 runs
// vertically.
bool frmGestLivelli::Orizzontale() const { return osLiv1VertOriz.compare(QLatin1String("O"), Qt::CaseInsensitive) == 0; }

// Asked of the lines window at each call, so a change made there is seen at once.
int frmGestLivelli::FlagPrezzo() const { return FunzGen::AIntero(S("osFlagLivLis")); }

QString frmGestLivelli::Utente() const { return goMenuClient ? goMenuClient->Utente() : QString(); }

QString frmGestLivelli::Formato(double valore, int decimali) const
{
    return FunzGen::FormatoNumero(valore, decimali, QStringLiteral("0"), false, QStringLiteral("#,##0"), QVariant(),
                                  QString(), QStringLiteral("^"));
}

// --- hand-over and load ----------------------------------------------------------------------------

void frmGestLivelli::ImpostaAbilRw(int piAbil)
{
    // The mode is stored before the load because Form_Load reads it to decide which buttons to
    // hide.
    miAbilRw = piAbil;
    if (!mbCaricataForm) {
        // Set before Form_Load runs, so a second write of the mode, even one made during the load,
        // changes the mode and does not load again.
        mbCaricataForm = true;
        Form_Load();
    }
    // Stored rows the grid cannot place keep the window to showing: a save would drop them.
    if (!msNonGestibili.isEmpty() && miAbilRw != 0) {
        // This can be decided only after the load, which collects these rows. It is repeated at
        // every write of the mode, so a later write of 1 cannot open such a window for changes.
        miAbilRw = 0;
        comSalva->hide();
        comOk->hide();
        ComAnnulla->setText(QStringLiteral("&Esci"));
    }
    Label1(28)->setVisible(miAbilRw == 0);
    comSalva->setEnabled(miAbilRw != 0);
    comOk->setEnabled(miAbilRw != 0);
}

void frmGestLivelli::Form_Load()
{
    // 1.
    Controlli::ImpostaHelpContextID(this, 21625);
    // The suffix is added to the title already there, which is right only because the load runs
    // once for each window.
    setWindowTitle(windowTitle() + osDecTitolo);
    // 2. Scaling only: the mode comes from AbilRw alone.
    QorendaUtil::IniziaForm(this, false, false, false, true);
    AnteprimaTasti::Imposta(this, true);
    // 3.
    mbSalvaEsci = false;
    // With nothing to save, leaving is the only action, so the cancel button becomes a plain exit.
    if (miAbilRw == 0) {
        comSalva->hide();
        comOk->hide();
        ComAnnulla->setText(QStringLiteral("&Esci"));
    }
    // 4.
    if (obDisabTermVisPrz)
        picDett->hide();
    else if (obDisabTermPrz)
        picDett->setEnabled(false);
    // 5.
    mbSalvato = false;
    for (QWidget *w : {static_cast<QWidget *>(Label1(610)), static_cast<QWidget *>(txt(610)),
                       static_cast<QWidget *>(Label1(630)), static_cast<QWidget *>(txt(630)),
                       static_cast<QWidget *>(Lab(630))})
        w->hide();
    // 6.
    txt(620)->setText(S("osDataRif"));
    txt(640)->hide();
    // 7.
    txt(690)->setText(S("osRiferimClie"));
    // Kept from the load on, unlike the values read from the lines window each time they are used.
    mbCercaListBase = M("obCercaListBase").toBool();
    // 8.
    for (QWidget *w : {static_cast<QWidget *>(Label1(650)), static_cast<QWidget *>(txt(650)),
                       static_cast<QWidget *>(txt(660))})
        w->hide();
    // 9.
    txt(670)->setText(S("osIntest"));
    Lab(670)->setText(S("osIntRagSoc"));
    Lab(680)->setText(S("osIntRagSoc2"));
    txt(700)->setText(S("osListino"));
    txt(710)->setText(S("osMoneta"));
    txt(720)->setText(S("osCambio"));
    // 10.
    txt(10)->setText(osRigLiv);
    txt(20)->setText(osArticolo);
    Lab(20)->setText(osDescArt);
    Lab(22)->setText(S("osIva"));
    txt(21)->setText(osUm);
    Lab(21)->setText(osDescUm);
    // 11.
    mbLiv2 = !FunzGen::Vuoto(S("osLivGruppo2"), FunzGen::TvTesto, 1);
    // 12.
    QLabel *capGruppo1 = Orizzontale() ? labLiv1 : labLiv2;
    // The two corner captions swap with the direction: level 1 is named by labLiv1 when it runs
    // horizontally and by labLiv2 when it runs vertically. The steps below speak of group 1 and
    // group 2 and need not know the direction.
    QLabel *capGruppo2 = Orizzontale() ? labLiv2 : labLiv1;
    // Fills both captions and also the number of groups, which the next step tests to hide what
    // belongs to the second one.
    QorendaUtil::EtichetteLivelli(osArticolo, capGruppo1, capGruppo2, miNumGruppi);
    // 13.
    if (miNumGruppi < 2) {
        capGruppo2->hide();
        for (QWidget *w : {static_cast<QWidget *>(Label1(40)), static_cast<QWidget *>(txt(40)),
                           static_cast<QWidget *>(Lab(40))})
            w->hide();
    }
    // 14.
    Label1(30)->setText(capGruppo1->text());
    // The panel's captions are copied only after the corner ones have been filled. NomeCella reads
    // them too, so the names in refusal messages depend on this step.
    Label1(40)->setText(capGruppo2->text());
    // 15.
    for (QWidget *w : {static_cast<QWidget *>(Label1(220)), static_cast<QWidget *>(Lab(220)),
                       static_cast<QWidget *>(Label1(240)), static_cast<QWidget *>(Lab(240))})
        w->hide();
    // 16.
    txt(90)->setText(osDetScontoArt);
    txt(120)->setText(osDetScontoClie);
    txt(100)->setText(osDetScontoQta);
    txt(110)->setText(osDetScontoTab);
    txt(80)->setText(osDetScontoTot);
    // 17.
    MostraScontoTot(false);
    // 18.
    PrepVetLiv();
    // 19.
    QorendaUtil::FineCaricaForm(this, false, false, true);
    // 20.
    PrepMask();
    // The price and the amount shown whole whatever their length, in the window's final font.
    ControlliFinestra::TestoIntero(txt(60));
    ControlliFinestra::TestoIntero(txt(70));
    // 21.
    CalcTotDocum();
    // Told once, when the window is filled. When the box is closed, ImpostaAbilRw goes on to mode
    // 0.
    if (!msNonGestibili.isEmpty())
        frmMsgCom::msgCom(QStringLiteral("Livelli non gestibili nella griglia: ") + msNonGestibili.join(QStringLiteral(", ")),
                          QStringLiteral("&Ok"));
}

void frmGestLivelli::CalcTotDocum()
{
    // Adds up the whole matrix again at each call instead of adjusting the old totals, so it can
    // be called after any change in any order.
    double importo = 0, qta = 0;
    for (int c1 = 1; c1 <= NumTotLiv(1, true); ++c1)
        for (int c2 = 1; c2 <= NumTotLiv(2, true); ++c2) {
            // The current cell's amount is the panel's (its working copy).
            const bool corrente = mbPannelloCella && c1 == miRigaCor && c2 == miColCor;
            // A cell at zero or of the other sign than the line's gets no row: the totals count
            // what a save stores.
            const double q = QtaCella(IndDaEle(c1, c2));
            // The product is positive only when the signs agree. On a sale (1) a quantity of 3
            // counts while 0 and -2 are skipped; on a return (-1) a quantity of -3 counts, as -3
            // times -1 is 3.
            if (q * miSegnoRiga <= 0)
                continue;
            // While the panel holds a cell, the amount in the array may be older than the one in
            // field 70, so that cell is read from the field.
            importo += Importo(corrente ? txt(70)->text() : msImporto(c1, c2));
            qta += q;
        }
    // The amount is shown with oiNumDecMon decimals, while the amounts typed are checked with
    // oiNumDecMonGes; the two settings are separate.
    Lab(280)->setText(Formato(importo, I("oiNumDecMon")));
    Lab(270)->setText(Formato(qta, giNumDecQta));
    ControlliFinestra::TestoIntero(Lab(280));
    ControlliFinestra::TestoIntero(Lab(270));
}

void frmGestLivelli::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The first cell leads the tab order: it has the focus when the window comes up.
    if (!focusWidget())
        PicLivelli->VaiA(IndDaEle(miRigaCor, miColCor), true);
}

// --- buttons and keys -------------------------------------------------------------------------------

void frmGestLivelli::LasciaCampoCorrente()
{
    // No focus moves here: the exit routine of the focused control is called directly and then its
    // entry routine. Without this a save by shortcut, which leaves the focus in the field, would
    // miss what was just typed.
    QWidget *fuoco = focusWidget();
    if (!fuoco)
        return;
    const int i = Controlli::Indice(fuoco).value_or(0);
    // Each step's errors are passed over: the save says what it refuses.
    try {
        if (Controlli::HaNome(fuoco, QLatin1String("txt"))) {
            txt_LostFocus(i);
            // The exit routine may have sent the focus elsewhere, or opened a box that took it.
            // The entry routine is run only if the control still has the keyboard, else another
            // control's entry would be mixed with this one's.
            if (QApplication::focusWidget() == fuoco)
                txt_GotFocus(i);
        } else if (Controlli::HaNome(fuoco, QLatin1String("txtLiv"))) {
            txtLiv_LostFocus(i);
            if (QApplication::focusWidget() == fuoco)
                txtLiv_GotFocus(i);
        }
    } catch (const std::exception &) {
    }
}

void frmGestLivelli::comSalva_Click()
{
    // The order is needed: waiting events first, so that typing still queued reaches its field,
    // then the field worked out, then the save. The window stays open whatever the save answers.
    EventiInAttesa::Esegui(this);
    LasciaCampoCorrente();
    SalvaDati();
}

void frmGestLivelli::comOk_Click()
{
    // The button is hidden in mode 0, but the routine can also be called directly, so the mode is
    // tested again.
    if (miAbilRw == 0)
        return;
    EventiInAttesa::Esegui(this);
    LasciaCampoCorrente();
    // Without a lines window, or in a mode other than 1, there is no line to hand the sums to: the
    // rows are saved alone and the window closes only if that succeeded.
    if (miAbilRw != 1 || !ofrmMain) {
        if (SalvaDati()) {
            // Tells Form_Unload not to ask whether to leave without saving.
            mbSalvaEsci = true;
            close();
        }
        return;
    }
    // The rows and the line that sums them are one transaction: a failure leaves neither
    // stored, the matrix open over what was typed, and the next F10 writes both.
    try {
        // If the transaction cannot start, nothing has been written yet and the window stays open
        // as it was.
        goDbase->IniziaTransazione(gsNomeDb);
    } catch (const std::exception &) {
        frmMsgCom::MsgErrfrm();
        return;
    }
    // The save may mark the window as saved before the transaction is undone. The old mark is kept
    // so that it can be put back; otherwise a later close would hand back sums on the strength of
    // rows that were never kept.
    const bool salvatoPrima = mbSalvato;
    // The hand-back is tried only after a good save, and within the same transaction.
    bool fatto = SalvaDati() && RestituisciRiga();
    if (fatto) {
        try {
            goDbase->ConfermaTransazione(gsNomeDb);
        } catch (const std::exception &) {
            // Whatever the commit left (its answer lost), the next F10 writes the same rows
            // and line again.
            frmMsgCom::MsgErrfrm();
            fatto = false;
        }
    }
    if (!fatto) {
        try {
            // An error of the rollback itself is passed over, so that the mark is still restored
            // and the lines window still reads its rows again.
            goDbase->AnnullaTransazione(gsNomeDb);
        } catch (const std::exception &) {
        }
        mbSalvato = salvatoPrima;
        RileggiRighe();
        return;
    }
    // Set only once the commit has succeeded. It keeps Form_Unload, reached through close() below,
    // from handing the same sums back a second time.
    mbRestituita = true;
    mbSalvaEsci = true;
    close();
}

bool frmGestLivelli::RestituisciRiga()
{
    // An empty answer means that the line took the sums. Any other answer counts as a failure only
    // if obRigaNonScritta is true too: a line held up by a field's check gives true here, and the
    // rows stay stored.
    QVariant esito;
    try {
        double qta = 0, importo = 0;
        SommeMemorizzate(qta, importo);
        // The direct call runs the lines window's method before returning, so its answer is ready
        // below. The method is found by name and argument types, two doubles and a QWidget
        // pointer, so a change of its signature must be made here too.
        QMetaObject::invokeMethod(ofrmMain, "AggQtaPrzLivelli", Qt::DirectConnection, Q_RETURN_ARG(QVariant, esito),
                                  Q_ARG(double, qta), Q_ARG(double, importo), Q_ARG(QWidget *, this));
    } catch (const std::exception &) {
        frmMsgCom::MsgErrfrm();
        return false;
    }
    // A line refused by a field's check keeps what the hand-back put in its fields, for the
    // cashier to mend and save: only a write that failed keeps the rows from it.
    return esito.toString().isEmpty() || !ofrmMain->property("obRigaNonScritta").toBool();
}

void frmGestLivelli::RileggiRighe()
{
    if (ofrmMain)
        QMetaObject::invokeMethod(ofrmMain, "RileggiRighe", Qt::DirectConnection);
}

// Asks for nothing itself: the confirmation, and the hand-back of rows saved earlier with
// comSalva, are in Form_Unload, so the window's own close button behaves the same.
void frmGestLivelli::ComAnnulla_Click() { close(); }

void frmGestLivelli::ComHlp_Click(int Index)
{
    if (QLineEdit *e = txt(Index)) {
        // The focus goes to the field first, so that its entry routine has run when the F2 search
        // starts, just as if the key had been pressed there. A number without a field does
        // nothing.
        e->setFocus(Qt::OtherFocusReason);
        txt_KeyUp(Index, CodiciTasto::F2, 0);
    }
}

// The character is passed by reference: what is put in it here replaces the one typed.
void frmGestLivelli::Form_KeyPress(int &KeyAscii) { KeyAscii = QorendaUtil::KeyPressComune(KeyAscii); }

// --- closing -----------------------------------------------------------------------------------------

void frmGestLivelli::closeEvent(QCloseEvent *e)
{
    // Form_Unload decides by setting Cancel: 1 refuses the close, and the window and what was
    // typed remain.
    Forms::Chiusura(e, [this](int &Cancel) { frmMsgCom::Protetto([&] { Form_Unload(Cancel); }); });
}

void frmGestLivelli::Form_Unload(int &Cancel)
{
    // A close asked for again while a box of this routine is open, or after the close was
    // accepted, is let through without repeating the questions or the hand-back.
    if (mbChiusa || mbInChiusura)
        return;
    // Puts the flag back on every way out, so a refused close can be tried again.
    const QScopedValueRollback<bool> inChiusura(mbInChiusura, true);
    // 1.
    if (miAbilRw != 0 && NoDatiMem()) {
        // Tested before the question about saving, so in a window open for changes neither the
        // save button nor the exit without saving gets past a matrix with no quantity. In mode 0
        // it does not apply.
        frmMsgCom::msgCom(QStringLiteral("Nessun livello con quantità diversa da 0: impossibile uscire"),
                          QStringLiteral("&Ok"));
        Cancel = 1;
        return;
    }
    // 2.
    if (!mbSalvaEsci && miAbilRw != 0 &&
        // Enter keeps the rows typed: only a deliberate "Ok" drops them.
        frmMsgCom::msgCom(QStringLiteral("Confermi uscita senza salvataggio dei dati"), QStringLiteral("&Ok"),
                          QStringLiteral("&Annulla"), QVariant(), QVariant(), 80, false, 600, QVariant(), 2) != 1) {
        // Only the answer 1, the first button, goes on; anything else counts as staying.
        Cancel = 1;
        return;
    }
    // 3. What is stored goes back, as numbers: the line and its level rows agree whatever the
    // screen shows after a later change. A line that cannot take them keeps the matrix open:
    // closing it again hands them back.
    if ((mbSalvaEsci || mbSalvato) && !mbRestituita && miAbilRw == 1 && ofrmMain && !RestituisciRiga()) {
        // Reached when the rows were saved with comSalva and the window is then left another way.
        // After comOk in mode 1 the line already has the sums and this step is skipped.
        RileggiRighe();
        Cancel = 1;
        return;
    }
    // Set before the lines window is told, so that focus changes or another close caused by that
    // call no longer run this window's routines.
    mbChiusa = true;
    // 4.
    if (ofrmMain)
        QMetaObject::invokeMethod(ofrmMain, "DopoGestLivelli", Qt::DirectConnection);
}
