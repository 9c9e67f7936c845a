/*
 * Runs the first window of a receipt: it loads settings and defaults, checks date, stock reason,
 * customer, price list, currency and warehouse, and then opens the lines window and the footer.
 * Entering a field records its text; leaving it runs a check that marks it with the error colour
 * or reloads what depends on it. The "&Dettaglio" command goes on once no field is refused and the
 * obligatory ones are filled, and values travel to the next window by property name.
 * DopoGestDettaglio and DopoGestPiede continue the cycle, and oiInDett says where it stands: -1
 * none, 1 lines, 2 footer.
 */
#include "receipt/header/frmVendulTest.h"
#include "common/MotivoCampi.h"

#include "common/FunVarie.h"
#include "common/Globali.h"
#include "common/LoginTerminali.h"
#include "common/QorendaUtil.h"
#include "common/FuocoCampo.h"
#include "common/frmMsgCom.h"
#include "platform/finestre/CodiciTasto.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/Controlli.h"
#include "platform/testo/Decimale.h"
#include "platform/errori/ErroreRT.h"
#include "platform/finestre/Forms.h"
#include "platform/testo/FunzGen.h"
#include "platform/testo/NumeroDigitato.h"
#include "platform/menu/MenuClient.h"
#include "platform/dati/RecDat.h"
#include "platform/finestre/SfondoControllo.h"
#include "platform/finestre/Twips.h"
#include "pricing/QorendaUtil.h"
#include "receipt/lines/frmVendulDett.h"
#include "startup/QorOpenDbMenu.h"
#include "startup/QorendaUtil.h"
#include "startup/UtilClient.h"
#include "startup/mainVendulini.h"
#include "common/utilprg.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

namespace {

// The register's number as typed, a 16-bit field number; 0 for a text that is none.
constexpr qint64 kCassaMin = -32768, kCassaMax = 32767;

// Flags and codes compare without regard to case, so "s" in a setting counts as "S". Blanks are
// not cut: " S" is a different text.
bool uguale(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }
bool uguale(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Turns the variant answered by the parameter store into text, so that a null one arrives as an
// empty string.
QString pers(const char *sezione, const char *chiave, const QString &predefinito = QString())
{
    return QorendaUtil::LeggiParPers(QLatin1String(sezione), QLatin1String(chiave), predefinito).toString();
}

// LeggiIni gives its answer through the last argument; returning it instead lets the call stand
// inside a comparison or another call.
QString ini(const char *sezione, const char *chiave, const QString &predefinito = QString())
{
    QString valore;
    FunVarie::LeggiIni(QLatin1String(sezione), QLatin1String(chiave), predefinito, valore);
    return valore;
}

// Width (or height) and left (or top) of the lines window from "800;120" or "800".
void dividiGeometria(const QString &testo, long &misura, long &posizione)
{
    const int sep = testo.indexOf(QLatin1Char(';'));
    // The first semicolon parts the two numbers: "800;120" gives misura 800 and posizione 120.
    // Blanks around either number are cut before the conversion.
    if (sep >= 0) {
        posizione = FunzGen::ALong(testo.mid(sep + 1).trimmed());
        misura = FunzGen::ALong(testo.left(sep).trimmed());
    } else {
        // The position is set to zero explicitly, since the caller's variable may still hold an
        // earlier value.
        posizione = 0;
        misura = FunzGen::ALong(testo.trimmed());
    }
}

// A register file named relative to the register folder; absolute, drive and network paths
// stay as they are. The folder and the name are joined with one separator.
QString assoluto(const QString &nome)
{
    // Two leading backslashes mark a network path and a colon as second character a drive. A name
    // shorter than two characters gives an empty mid(1, 1) and simply fails that test.
    if (nome.startsWith(QStringLiteral("\\\\")) || nome.mid(1, 1) == QLatin1String(":") ||
        utilprg::PercorsoAssoluto(nome))
        return nome;
    // A bare "Vendul.ecr" therefore ends up inside gsDirInvia.
    return FunzGen::UnisciPercorso(nome, QString(), gsDirInvia);
}

// Which customer address the print mails to: a number 1-4, else the address's name.
int qualeEmail(const QString &valore)
{
    int n = FunzGen::AIntero(valore);
    // The number is held between 0 and 4 before it is used: "7" becomes 4, while "-2" becomes 0
    // and goes on to the comparison by name.
    n = int(FunzGen::Minimo({n, 4}));
    n = int(FunzGen::Massimo({n, 0}));
    if (n != 0)
        return n;
    const QString t = valore.trimmed();
    if (uguale(t, "Principale") || uguale(t, "Pri"))
        return 1;
    if (uguale(t, "Amministrativo") || uguale(t, "Amm"))
        return 2;
    if (uguale(t, "Commerciale") || uguale(t, "Comm"))
        return 3;
    // "Spedizioni" is the shipping address's own default description: it names the same one.
    if (uguale(t, "Spedizione") || uguale(t, "Spedizioni") || uguale(t, "Sped"))
        return 4;
    // A text that matches none of the names falls back to 3. A setting that is absent does not get
    // here, because the caller supplies "1" as its default.
    return 3;
}

// Layout, in twips.
constexpr int kLarghezza = 12480;
// A twip is 1/1440 of an inch, so the window is about 8.7 by 5.2 inches. Positions below are given
// in twips and turned into pixels by Twips::aPixel.
constexpr int kAltezza = 7440;
constexpr int kColCaption = 120;
constexpr int kColCampo = 2160;
constexpr int kLargCaption = 2000;
constexpr int kAltRiga = 315;
constexpr int kLargCodice = 1300;
constexpr int kLargHlp = 315;
// The width leaves the same 120 twips free on the right as on the left: 120 + 12240 = 12360 of
// 12480. The strip ends at 2760 + 3720 = 6480, and the command buttons are placed from there.
constexpr int kStriscia[4] = {120, 2760, kLarghezza - 240, 3720}; // tab strip: left, top, width, height
constexpr int kAltLinguette = 360;

// The coordinates are relative to the parent, so the same column constants serve the window and
// its pages. The parent also owns the label, and callers may ignore the pointer returned.
QLabel *etichetta(QWidget *padre, const QString &testo, int x, int y, int w, int h = kAltRiga)
{
    auto *l = new QLabel(testo, padre);
    l->setObjectName(QStringLiteral("Etichetta"));
    l->setGeometry(Twips::aPixel(x, y, w, h));
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

} // namespace

// The controls have to exist before the message tracking is connected, because its callbacks read
// and write panMessaggio. Settings and database are left to Form_Load, so that building the window
// does not depend on them.
frmVendulTest::frmVendulTest()
{
    setObjectName(QStringLiteral("frmVendulTest"));
    setWindowTitle(QStringLiteral("Emissione Vendulini"));
    CreaControlli();
    // A field refused anywhere in the window says why on the message line; mended, the reason goes.
    MotivoCampi::Segui(
        this, [this](const QString &motivo) { Messaggio(motivo); }, [this] { return panMessaggio->text(); });
    // The status pane describes the field last entered (its tip, the reason of a refused one):
    // mended after it was left, its reason goes from the pane too.
    connect(SfondoControllo::Avvisi::Istanza(), &SfondoControllo::Avvisi::Cambiato, this, [this](QWidget *c) {
        // The test for null matters: before a field has been entered Campo(miCampoFuoco) may be
        // null as well, and two nulls would compare equal.
        if (c && c == Campo(miCampoFuoco))
            panDescrCampo->setText(c->toolTip());
    });
}

frmVendulTest::~frmVendulTest() = default;

// Builds the window in code and files the controls in maps under their field numbers, through
// which the other methods reach them. The two pages must be created before the fields placed on
// them, and the fields before the captions and the tab order that look them up.
void frmVendulTest::CreaControlli()
{
    resize(Twips::aPixel(kLarghezza, kAltezza));

    lblTitolo = new QLabel(QStringLiteral("Emissione Vendulini"), this);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    lblTitolo->setGeometry(Twips::aPixel(120, 60, kLarghezza - 240, 420));
    lblTitolo->setAlignment(Qt::AlignCenter);
    QFont ft = lblTitolo->font();
    ft.setPointSize(14);
    ft.setBold(true);
    lblTitolo->setFont(ft);

    auto campo = [this](QWidget *padre, int indice, int x, int y, int w) {
        auto *t = new QLineEdit(padre);
        t->setObjectName(QStringLiteral("txt"));
        Controlli::ImpostaIndice(t, indice);
        t->setGeometry(Twips::aPixel(x, y, w, kAltRiga));
        // The window filters the field's events: this is how entering and leaving it reach
        // txt_GotFocus and txt_LostFocus. A field created without it would get no checks.
        t->installEventFilter(this);
        txt.insert(indice, t);
        return t;
    };
    auto descrizione = [this](QWidget *padre, int indice, int x, int y, int w, bool bordo = true) {
        auto *l = new QLabel(padre);
        l->setObjectName(QStringLiteral("lab"));
        Controlli::ImpostaIndice(l, indice);
        l->setGeometry(Twips::aPixel(x, y, w, kAltRiga));
        if (bordo)
            l->setFrameShape(QFrame::Panel), l->setFrameShadow(QFrame::Sunken);
        // The label takes the number of the field it describes; txt_KeyUp relies on that when it
        // hands txt[Index] and lab[Index] to the same search.
        lab.insert(indice, l);
        return l;
    };
    auto aiuto = [this](QWidget *padre, int indice, int x, int y) {
        auto *b = new QPushButton(QStringLiteral(".."), padre);
        b->setObjectName(QStringLiteral("ComHlp"));
        Controlli::ImpostaIndice(b, indice);
        b->setGeometry(Twips::aPixel(x, y, kLargHlp, kAltRiga));
        // The button does not take the focus, so pressing it leaves the cashier's field current
        // and does not set off that field's leave checks.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, indice] { ComHlp_Click(indice); });
        ComHlp.insert(indice, b);
        return b;
    };
    auto casella = [this](QWidget *padre, int indice, const QString &testo, int x, int y, int w) {
        auto *c = new QCheckBox(testo, padre);
        c->setObjectName(QStringLiteral("che"));
        Controlli::ImpostaIndice(c, indice);
        c->setGeometry(Twips::aPixel(x, y, w, kAltRiga));
        // The signal is clicked, not toggled: setChecked called while loading does not run
        // che_Click and so does not write back into gsRegAttivo.
        connect(c, &QCheckBox::clicked, this, [this, indice] { che_Click(indice); });
        che.insert(indice, c);
        return c;
    };

    // Top area.
    const int xHlp = kColCampo + kLargCodice + 30;
    // With a field of standard width the help button starts at 2160 + 1300 + 30 = 3490 and the
    // description at 3490 + 315 + 45 = 3850.
    const int xDescr = xHlp + kLargHlp + 45;
    etichetta(this, QStringLiteral("Vendulino del:"), kColCaption, 600, kLargCaption);
    campo(this, 10, kColCampo, 600, kLargCodice);
    casella(this, 160, QStringLiteral("Registratore Attivo"), xDescr, 600, 2600);

    etichetta(this, QStringLiteral("Causale Magazzino:"), kColCaption, 1000, kLargCaption);
    campo(this, 20, kColCampo, 1000, kLargCodice);
    aiuto(this, 20, xHlp, 1000);
    descrizione(this, 20, xDescr, 1000, 3600);

    // The customer's account as it is written ("01-02-000001") needs a wider field than the
    // other codes; its button and names move right by as much.
    constexpr int kPiuCliente = 400;
    etichetta(this, QStringLiteral("Cliente:"), kColCaption, 1400, kLargCaption);
    campo(this, 30, kColCampo, 1400, kLargCodice + kPiuCliente);
    aiuto(this, 30, xHlp + kPiuCliente, 1400);
    // The label is narrower by the same 400 it is shifted, so its right edge stays at 3850 + 3600
    // = 7450, clear of the "Chiuso" label at 7510.
    descrizione(this, 30, xDescr + kPiuCliente, 1400, 3600 - kPiuCliente);
    descrizione(this, 40, xDescr + kPiuCliente, 1760, 3600 - kPiuCliente);
    QLabel *chiuso = descrizione(this, 90, xDescr + 3660, 1400, 900, false);
    chiuso->setText(QStringLiteral("Chiuso"));
    chiuso->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    chiuso->setVisible(false);

    etichetta(this, QStringLiteral("Registratore Numero:"), kColCaption, 2240, kLargCaption);
    campo(this, 170, kColCampo, 2240, 600);
    comMemRegNum = new QPushButton(QStringLiteral("&Memorizza Numero Registratore"), this);
    comMemRegNum->setObjectName(QStringLiteral("comMemRegNum"));
    comMemRegNum->setGeometry(Twips::aPixel(2880, 2200, 3150, 400));
    connect(comMemRegNum, &QPushButton::clicked, this, [this] { comMemRegNum_Click(); });
    QCheckBox *raggr = casella(this, 200, QStringLiteral("In stampa raggruppo articoli uguali"), 6120, 2240, 3500);
    // This is the state before loading; LeggiImpostazioni sets it again from the RaggrArt setting.
    raggr->setChecked(true);

    // Retailer-invoice frame, shown by that work.
    fraFattDett = new QFrame(this);
    fraFattDett->setObjectName(QStringLiteral("fraFattDett"));
    fraFattDett->setFrameShape(QFrame::Box);
    fraFattDett->setGeometry(Twips::aPixel(8160, 540, 4200, 1560));
    etichetta(fraFattDett, QStringLiteral("Fattura dettaglianti"), 60, 20, 3000)->setStyleSheet(
        QStringLiteral("font-weight: bold;"));
    etichetta(fraFattDett, QStringLiteral("Anno:"), 60, 380, 1900);
    campo(fraFattDett, 180, 2040, 380, 1000)->setReadOnly(true);
    etichetta(fraFattDett, QStringLiteral("Numero Riferimento:"), 60, 740, 1900);
    campo(fraFattDett, 190, 2040, 740, 1000)->setReadOnly(true);
    comEseguiFattDett = new QPushButton(QStringLiteral("Esegui &Vendulino per fattura dettaglianti"), fraFattDett);
    comEseguiFattDett->setObjectName(QStringLiteral("comEseguiFattDett"));
    comEseguiFattDett->setGeometry(Twips::aPixel(60, 1100, 4080, 400));
    // The slot runs inside Protetto because an exception must not travel out of a slot into Qt's
    // event loop.
    connect(comEseguiFattDett, &QPushButton::clicked, this,
            [this] { frmMsgCom::Protetto([this] { ComFattDett_Click(); }); });
    fraFattDett->setVisible(false);

    // Tab strip and its two pages.
    auto *striscia = new QFrame(this);
    striscia->setObjectName(QStringLiteral("fraPagine"));
    striscia->setFrameShape(QFrame::StyledPanel);
    // The frame starts 15 twips above the lower edge of the tabs (2760 + 360 - 15 = 3105), so the
    // two touch without a gap, and the same 15 is added to its height to keep the bottom at 6480.
    striscia->setGeometry(Twips::aPixel(kStriscia[0], kStriscia[1] + kAltLinguette - 15, kStriscia[2],
                                        kStriscia[3] - kAltLinguette + 15));
    TasPagine = new QTabBar(this);
    TasPagine->setObjectName(QStringLiteral("TasPagine"));
    TasPagine->setFocusPolicy(Qt::NoFocus);
    TasPagine->addTab(QStringLiteral("(1) Cliente"));
    TasPagine->addTab(QStringLiteral("(2) Nota Cliente"));
    TasPagine->setTabData(0, QStringLiteral("Cliente"));
    TasPagine->setTabData(1, QStringLiteral("NotaCliente"));
    TasPagine->setTabToolTip(0, QStringLiteral("1 - Cliente"));
    TasPagine->setTabToolTip(1, QStringLiteral("2 - Nota Cliente"));
    TasPagine->setGeometry(Twips::aPixel(kStriscia[0], kStriscia[1], kStriscia[2], kAltLinguette));
    TasPagine->setExpanding(false);
    // currentChanged also fires when code calls setCurrentIndex; DaiFuoco and the Alt keys change
    // the page that way. It is connected after the tabs are added, so adding the first one does
    // not run the handler on pages not built yet.
    connect(TasPagine, &QTabBar::currentChanged, this, [this] { frmMsgCom::Protetto([this] { TasPagine_Click(); }); });
    for (int i = 0; i < 2; ++i) {
        picPagina[i] = new QFrame(this);
        picPagina[i]->setObjectName(QStringLiteral("picPagina"));
        Controlli::ImpostaIndice(picPagina[i], i);
        // Both pages lie on the same rectangle. The filled background lets the raised page cover
        // the other one completely.
        picPagina[i]->setAutoFillBackground(true);
        picPagina[i]->setGeometry(striscia->geometry().adjusted(2, 2, -2, -2));
    }

    // Page 0: the customer.
    QWidget *p0 = picPagina[0];
    etichetta(p0, QStringLiteral("Indirizzo:"), kColCaption, 120, kLargCaption);
    descrizione(p0, 50, kColCampo, 120, 5000);
    descrizione(p0, 60, kColCampo, 480, 5000);
    etichetta(p0, QStringLiteral("P.Iva / Cod. Fisc.:"), kColCaption, 840, kLargCaption);
    descrizione(p0, 70, kColCampo, 840, 2600);
    etichetta(p0, QStringLiteral("Telefono:"), 4860, 840, 900);
    descrizione(p0, 80, 5820, 840, 1280);
    QLabel *scaduti = descrizione(p0, 100, 7200, 120, 3800, false);
    scaduti->setText(QStringLiteral("Pagamenti Scaduti da 999 giorni"));
    scaduti->setAlignment(Qt::AlignCenter);
    scaduti->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    etichetta(p0, QStringLiteral("Listino:"), kColCaption, 1320, kLargCaption);
    campo(p0, 110, kColCampo, 1320, kLargCodice);
    aiuto(p0, 110, xHlp, 1320);
    descrizione(p0, 110, xDescr, 1320, 4200);
    QLabel *ivati = etichetta(p0, QStringLiteral("Prezzi Ivati:"), 8000, 1320, 1200);
    ivati->setObjectName(QStringLiteral("lblPrezziIvati"));
    ivati->setVisible(false);
    campo(p0, 120, 9240, 1320, 300)->setVisible(false);
    // The field is not shown, but its text is what the next windows receive as osPrzIvato; "S" is
    // in place from the start.
    txt[120]->setText(QStringLiteral("S"));
    QCheckBox *chIvati = casella(p0, 120, QString(), 9600, 1320, 300);
    chIvati->setChecked(true);
    chIvati->setVisible(false);
    etichetta(p0, QStringLiteral("Moneta:"), kColCaption, 1720, kLargCaption);
    // The currency is not typed here: InizialDati fills the field from gsMoneta, and its help
    // button is hidden to match.
    campo(p0, 130, kColCampo, 1720, kLargCodice)->setEnabled(false);
    aiuto(p0, 130, xHlp, 1720)->setVisible(false);
    descrizione(p0, 130, xDescr, 1720, 4200);
    etichetta(p0, QStringLiteral("Sconto Cliente:"), kColCaption, 2120, kLargCaption);
    campo(p0, 140, kColCampo, 2120, kLargCodice);
    etichetta(p0, QStringLiteral("Mag.Movimentato:"), kColCaption, 2520, kLargCaption);
    campo(p0, 150, kColCampo, 2520, kLargCodice);
    aiuto(p0, 150, xHlp, 2520);
    descrizione(p0, 150, xDescr, 2520, 4200);

    // Page 1: the customer's notes.
    QWidget *p1 = picPagina[1];
    etichetta(p1, QStringLiteral("Note Cliente:"), kColCaption, 120, kLargCaption);
    // A multi-line control cannot go into the map of line edits, which is why Testo and Campo
    // treat 1600 as a case of its own.
    txtNote = new QPlainTextEdit(p1);
    txtNote->setObjectName(QStringLiteral("txt"));
    Controlli::ImpostaIndice(txtNote, 1600);
    txtNote->setGeometry(Twips::aPixel(kColCampo, 120, 4800, 1080));
    txtNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtNote->setReadOnly(true);
    txtNote->setEnabled(false);
    etichetta(p1, QStringLiteral("Cliente a Rischio:"), 7200, 120, 1600);
    descrizione(p1, 1650, 8880, 120, 2000);
    etichetta(p1, QStringLiteral("Fido:"), 7200, 480, 1600);
    descrizione(p1, 1655, 8880, 480, 2000);
    for (int i = 1; i <= 4; ++i) {
        // The four fields are 1660, 1670, 1680 and 1690, at heights from 1320 to 1320 + 3 * 400 =
        // 2520. Form_Load replaces the provisional captions and hides a row whose caption is
        // empty.
        const int y = 1320 + (i - 1) * 400;
        QLabel *c = descrizione(p1, 1650 + 10 * i, kColCaption, y, 1800, false);
        c->setText(QStringLiteral("Desc. Lib.%1:").arg(i));
        campo(p1, 1650 + 10 * i, kColCampo, y, 3000);
    }
    const int xScad = 5580, xScadVal = 7800;
    auto scadenza = [&](int indice, const QString &testo, int y) {
        etichetta(p1, testo, xScad, y, 1800);
        // These are labels without a field: MostraScad writes them and ScadenzeVis clears them.
        QLabel *l = descrizione(p1, indice, xScadVal, y, 1200);
        l->setStyleSheet(QStringLiteral("color: blue;"));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    };
    scadenza(1610, QStringLiteral("Pagamenti Scaduti:"), 1320);
    etichetta(p1, QStringLiteral("da"), xScadVal - 360, 1320, 330);
    etichetta(p1, QStringLiteral("giorni"), xScadVal + 1260, 1320, 700);
    // This button opens no search; ComHlp_Click computes the overdue payments again for it.
    aiuto(p1, 1610, xScadVal + 2000, 1320);
    scadenza(1620, QStringLiteral("Numero scadenze:"), 1720);
    scadenza(1630, QStringLiteral("Importo in Lire:"), 2120);
    scadenza(1640, QStringLiteral("Importo in Euro:"), 2520);

    // Bottom: the window's commands and the status bar.
    const int yPulsanti = kStriscia[1] + kStriscia[3] + 120;
    comDettaglio = new QPushButton(QStringLiteral("&Dettaglio"), this);
    comDettaglio->setObjectName(QStringLiteral("comDettaglio"));
    // The buttons take 6600 to 7050, and the status bar begins at 7440 - 330 = 7110.
    comDettaglio->setGeometry(Twips::aPixel(120, yPulsanti, 1800, 450));
    connect(comDettaglio, &QPushButton::clicked, this, [this] { frmMsgCom::Protetto([this] { comDettaglio_Click(); }); });
    comFattDett = new QPushButton(QStringLiteral("&Fattura Dettaglianti"), this);
    comFattDett->setObjectName(QStringLiteral("comFattDett"));
    comFattDett->setGeometry(Twips::aPixel(2040, yPulsanti, 2400, 450));
    comFattDett->setVisible(false);
    connect(comFattDett, &QPushButton::clicked, this, [this] { frmMsgCom::Protetto([this] { ComLanFattDett_Click(); }); });
    comChiudi = new QPushButton(QStringLiteral("&Chiudi"), this);
    comChiudi->setObjectName(QStringLiteral("comChiudi"));
    comChiudi->setGeometry(Twips::aPixel(kLarghezza - 1920, yPulsanti, 1800, 450));
    connect(comChiudi, &QPushButton::clicked, this, [this] { comChiudi_Click(); });

    staMessaggi = new QFrame(this);
    staMessaggi->setObjectName(QStringLiteral("staMessaggi"));
    staMessaggi->setGeometry(Twips::aPixel(0, kAltezza - 330, kLarghezza, 330));
    auto pannello = [this](const char *nome, int x, int w) {
        auto *l = new QLabel(staMessaggi);
        l->setObjectName(QLatin1String(nome));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setGeometry(Twips::aPixel(x, 15, w, 300));
        return l;
    };
    panDescrCampo = pannello("DescrCampo", 15, 3400);
    panMessaggio = pannello("Messaggio", 3430, 6560);
    panTime = pannello("Time", 10005, 1000);
    panDate = pannello("Date", 11020, 1445);
    timOra = new QTimer(this);
    timOra->setInterval(1000);
    auto ora = [this] {
        const QDateTime adesso = QDateTime::currentDateTime();
        panTime->setText(adesso.toString(QStringLiteral("HH:mm")));
        panDate->setText(adesso.toString(QStringLiteral("dd/MM/yyyy")));
    };
    connect(timOra, &QTimer::timeout, this, ora);
    // One call by hand fills clock and date at once; the timer is started at the end of Form_Load
    // and needs a second for its first tick.
    ora();

    // Each field's caption as shown, for the reasons a refused field gives.
    const std::pair<int, const char *> didascalie[] = {{10, "Vendulino del"},  {20, "Causale Magazzino"},
                                                       {30, "Cliente"},        {170, "Registratore Numero"},
                                                       {110, "Listino"},       {130, "Moneta"},
                                                       {140, "Sconto Cliente"}, {150, "Mag.Movimentato"}};
    for (const auto &[indice, didascalia] : didascalie)
        txt[indice]->setProperty("Didascalia", QString::fromUtf8(didascalia));

    // Tab order: top area, then the pages, then the commands.
    const QList<QWidget *> ordine = {txt[10], che[160], txt[20], txt[30], txt[170], comMemRegNum, che[200],
                                     txt[110], txt[140], txt[150], txt[1660], txt[1670], txt[1680], txt[1690],
                                     comDettaglio, comChiudi};
    // Qt links two controls at a time, so the chain is built by joining each entry to the one
    // before it. The order of the list is the order of the Tab key.
    for (int i = 1; i < ordine.size(); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);
}

// ---- Small helpers ------------------------------------------------------------------------

QString frmVendulTest::Testo(int indice) const
{
    if (indice == 1600)
        return txtNote->toPlainText();
    // value() answers null for a number that has no field, and the text is then empty instead of a
    // failure.
    QLineEdit *t = txt.value(indice);
    return t ? t->text() : QString();
}

// Null for a number without a control; the callers in this class that may get such a number test
// for it.
QWidget *frmVendulTest::Campo(int indice) const
{
    if (indice == 1600)
        return txtNote;
    return txt.value(indice);
}

// The background colour is the error state: no separate flag is kept. Painting a field with
// another colour therefore clears its error, and a check must refuse the field again after such a
// change.
bool frmVendulTest::InErrore(int indice) const
{
    QWidget *c = Campo(indice);
    return c && ColoreBGR::Uguali(SfondoControllo::Leggi(c), glColErrore);
}

void frmVendulTest::Messaggio(const QString &testo) { panMessaggio->setText(testo); }

void frmVendulTest::Colora(int indice, long colore)
{
    if (QWidget *c = Campo(indice))
        SfondoControllo::Imposta(c, colore);
}

// Marks the field and puts the same reason on the message line. The line is written even when the
// number has no control.
void frmVendulTest::Rifiuta(int indice, const QString &motivo)
{
    if (QWidget *c = Campo(indice))
        SfondoControllo::Rifiuta(c, glColErrore, motivo);
    Messaggio(motivo);
}

QString frmVendulTest::Parametro(const QString &nome) const
{
    return goMenuClient->LeggiPar(nome, QString()).toString();
}

// Answers 0 or 1 for a field on a page, and -1 for one in the top area or for a number without a
// control.
int frmVendulTest::PaginaDi(int indice) const
{
    QWidget *c = Campo(indice);
    for (int p = 0; p < 2; ++p)
        if (c && picPagina[p]->isAncestorOf(c))
            return p;
    return -1;
}

// Focus to a field; a field on the page behind has its page brought forward first.
void frmVendulTest::DaiFuoco(int indice)
{
    const int pagina = PaginaDi(indice);
    // The page goes first. Changing it runs TasPagine_Click, which enables the page and may focus
    // its first field; the wanted field then takes the focus after that. In the opposite order it
    // would lie on a disabled page.
    if (pagina >= 0 && pagina != miPaginaCorrente)
        TasPagine->setCurrentIndex(pagina);
    FunzGen::SelezionaTab(Campo(indice), true);
}

// ---- Window protocol ----------------------------------------------------------------------

void frmVendulTest::Carica()
{
    // A failed load is told to the menu and goes no further. miLoadOk stays at -1, and Form_Unload
    // then skips the closing work meant for a loaded window.
    try {
        Form_Load();
    } catch (const std::exception &) {
        UtilClient::ErroreAlMenu(QVariant(), QVariant(), msCaptionForm + QStringLiteral("\n"));
        gbChiusura = true;
        miLoadOk = -1;
    }
}

void frmVendulTest::PassaA()
{
    goMenuClient->PassaA(QStringLiteral("Emissione Vendulini"), QStringLiteral("frmVendulTest"), msKeySec);
}

void frmVendulTest::ChiudiFrm() { Forms::Scarica(this); }

void frmVendulTest::MenuFrm() { mainVendulini::TornaAlMenu(); }

void frmVendulTest::Form_Load()
{
    Controlli::ImpostaHelpContextID(this, 24000);

    dividiGeometria(ini("Configurazioni", "ScoDettLarg", QStringLiteral("0")), olFormDettWidth, olFormDettLeft);
    dividiGeometria(ini("Configurazioni", "ScoDettAlt", QStringLiteral("0")), olFormDettHeight, olFormDettTop);

    msCaptionForm = windowTitle();
    osNoOperUnload = QStringLiteral("S");
    // Stays at -1 until the last line of the load, so that an exception halfway leaves the window
    // marked as not loaded.
    miLoadOk = -1;

    LeggiImpostazioni();

    QorendaUtil::IniziaForm(this, false, true, false, true);

    miCampoFuoco = -1;
    mv.msMonetaListino.clear();
    // No window of the cycle is open. GestDettaglio refuses to run while this value is above 0.
    oiInDett = -1;

    for (int i = 1; i <= 4; ++i) {
        const int n = 1650 + 10 * i;
        // The colon is added to the parameter, so a missing one gives exactly ":", the text tested
        // below to hide caption and field.
        const QString caption = Parametro(QStringLiteral("Fat.DescLibTest") + QString::number(i)) + QStringLiteral(":");
        lab[n]->setText(caption);
        if (caption == QLatin1String(":")) {
            lab[n]->setVisible(false);
            txt[n]->setVisible(false);
        }
    }

    // The first page is prepared without taking the focus, as the fields have no values yet.
    SistemaPagina(0, false);

    comFattDett->setVisible(uguale(Parametro(QStringLiteral("Ditta.InstFattDett")), "S"));

    QorendaUtil::FineCaricaForm(this, false, false, true);

    // Opened "/RO": the register number is not stored.
    if (oiAbilRW == 0)
        comMemRegNum->setEnabled(false);

    InizialDati();

    // Both the key and the parameter must be given; a window opened without them starts as an
    // ordinary receipt.
    if (!FunzGen::Vuoto(osKeyLancia) && uguale(osParamLancia, "VendulDaFattDett"))
        MostraDatiFattDett();

    timOra->start();
    miLoadOk = 1;
}

void frmVendulTest::LeggiImpostazioni()
{
    int n = FunzGen::AIntero(pers("Livelli", "PosPicLiv", QStringLiteral("4")));
    // Values outside 0 to 4 become 4, and the article length below becomes 7 when it is under 1:
    // "9" reads as 4, "0" as 7.
    mv.miPosPicLiv = n < 0 || n > 4 ? 4 : n;
    n = FunzGen::AIntero(pers("Livelli", "CodBarLunArt", QStringLiteral("7")));
    mv.miCodBarLunArt = n < 1 ? 7 : n;
    mv.msLiv1VertOriz = uguale(pers("Livelli", "Liv1VertOriz", QStringLiteral("O")), "V") ? QStringLiteral("V")
                                                                                         : QStringLiteral("O");
    // A setting's number takes "," or "." as its decimal separator: "0.5" is half a piece. It
    // reaches the lines in the form the cashier would type it, so that their one reading of
    // typed numbers reads it as the same number.
    gsQtaDef = pers("Vendulini", "QtaDef");
    if (const auto qta = NumeroDigitato::LeggiNumeroOpzione(gsQtaDef))
        gsQtaDef = QString::fromStdString(Decimale(*qta).TestoC()).replace(u'.', u',');
    gsInvPIva = pers("Vendulini", "InvPIva", QStringLiteral("N"));
    gsRegPrzTotale = pers("Vendulini", "RegPrzTotale");
    const QString terminali = pers("Ddt", "DisabTermPrz");
    gbDisabTermPrz = !LoginTerminali::CodiceInLista(goMenuClient->Terminale(), QString(), terminali);
    che[200]->setChecked(uguale(pers("Vendulini", "RaggrArt", QStringLiteral("S")), "S"));

    LeggiCollegamentiRegistratore();

    mv.mbCercaListBase = uguale(pers("Tutti", "CercaListBase", QStringLiteral("N")), "S");
    mv.msListBase = Parametro(QStringLiteral("Mag.ListinoPrincipale"));
    QVariant ivato;
    QorendaUtil::DecodificaValore(QStringLiteral("Listino"), mv.msListBase, ivato, QVariant(), 0, 8,
                                  QStringLiteral("Ivato"));
    mv.msListBaseIvato = ivato.toString();
    mv.msCauzAttNoSconti = pers("Articoli", "CauzAttNoSconti", QStringLiteral("N"));
    mv.msPdfNomeIni = pers("Vendulini", "PdfNomeIni");
    mv.msPdfNomeFin = pers("Vendulini", "PdfNomeFin");
    mv.msPdfNomeRiep = pers("Vendulini", "PdfNomeRiep");
    mv.msPdfNomeDoc = pers("Vendulini", "PdfNomeDoc");
    mv.msPdfRiepData = pers("Vendulini", "PdfRiepData");
    mv.msPdfNomeMostra = pers("Vendulini", "PdfNomeMostra", QStringLiteral("N"));
    oiQualeEmail = qualeEmail(pers("Vendulini", "EmailPredef", QStringLiteral("1")));
    oiEmailTuttiSost = 1;
    osDescEmailPri = pers("Clienti", "DescEmailPri", QStringLiteral("Principale"));
    osDescEmailAmm = pers("Clienti", "DescEmailAmm", QStringLiteral("Amministrativo"));
    osDescEmailComm = pers("Clienti", "DescEmailComm", QStringLiteral("Commerciale"));
    osDescEmailSped = pers("Clienti", "DescEmailSped", QStringLiteral("Spedizioni"));
    oiEmailNumTesto = 1;
    QorOpenDbMenu::TestoAppoggio(QStringLiteral("VenduliniEmail"), oiEmailNumTesto, osEmailTesto, false, false,
                                 osEmailOggetto);
    mv.msPdfNomeAutom = pers("Vendulini", "PdfNomeAutom");

    mv.mlGiorniScad = 0;
    mv.msCauMagDest.clear();
    mv.mbFattDettCaricata = false;

    // The program's own section overrides the shared one for these three.
    mv.mbLivGestTab = uguale(pers("Vendulini", "GestTab", pers("Livelli", "GestTab", QStringLiteral("S"))), "S");
    // The inner reading is done first and serves as default of the outer one. With nothing in
    // "Vendulini" and "N" in "Livelli" the answer is "N"; with neither present it is "S".
    mv.mbLivelliInsGest =
        uguale(pers("Vendulini", "NuovoGest", pers("Livelli", "NuovoGest", QStringLiteral("S"))), "S");
    // Same two steps, but with neither setting present this one is off.
    mv.mbCodBarLostFocusSalva =
        uguale(pers("Vendulini", "CodBarSalva", pers("CodBar", "CodBarSalva", QStringLiteral("N"))), "S");
}

// At most one register link: Dromel first; Trevalond is not even read when Dromel is on.
void frmVendulTest::LeggiCollegamentiRegistratore()
{
    // An "S" in either place switches the link on; "N" in one does not cancel "S" in the other.
    mv.mbRegDromel = uguale(ini("RegCassa", "Dromel"), "S") || uguale(pers("Vendulini", "RegDromel"), "S");
    if (mv.mbRegDromel) {
        mv.msDromelNomeFile = assoluto(ini("RegCassa", "FileDromel", QStringLiteral("Vendul.ecr")));
        // Cleared here because the return below skips the lines that would set it, and the footer
        // is handed both flags.
        mv.mbRegTrevalond = false;
        return;
    }
    mv.mbRegTrevalond =
        uguale(ini("RegCassa", "Trevalond"), "S") || uguale(pers("Vendulini", "RegTrevalond"), "S");
    if (mv.mbRegTrevalond) {
        mv.msTrevalondNomeFile = assoluto(ini("RegCassa", "FileTrevalond", QStringLiteral("Vendul.txt")));
        // The default program carries a drive letter, so assoluto leaves it alone; a bare name
        // would be joined to gsDirInvia.
        mv.msTrevalondNomePrg =
            assoluto(ini("RegCassa", "PrgTrevalond", QStringLiteral("C:\\Programmi\\KORVEL5net\\stfisc.exe")));
        mv.msTrevalondNomePar = ini("RegCassa", "ParTrevalond");
    }
}

void frmVendulTest::InizialDati()
{
    // Fills the defaults in the order they depend on each other: the stock reason decides whether
    // a customer is admitted, and the currency must be known before the price list is compared
    // with it. The functions called after a setText do what leaving the field would do.
    if (giNumCasse <= 1) {
        txt[170]->setEnabled(false);
        comMemRegNum->setVisible(false);
    }
    che[160]->setChecked(uguale(gsRegAttivo, "S"));
    txt[170]->setText(QString::number(giNumCassaLoc));
    txt[140]->clear();

    txt[10]->setText(goMenuClient->DataLavoro().toString(QStringLiteral("dd/MM/yyyy")));
    // False: the date is checked, but the overdue payments are not looked up, since no customer
    // has been loaded yet.
    VerDataRif(false);

    txt[20]->setText(Parametro(QStringLiteral("RegCassa.CausScaArti")));
    // Loads mv.msCauMagDest, which the customer block below tests.
    MostraCauMag(true);

    mv.msGruppoMer = Parametro(QStringLiteral("RegCassa.GruppoMerVen"));
    mv.msMastroMer = Parametro(QStringLiteral("RegCassa.MastroMerVen"));
    mv.msContoMer = Parametro(QStringLiteral("RegCassa.ContoMerVen"));

    if (!uguale(mv.msCauMagDest, "N")) {
        // Group, ledger and account are joined without a separator, the form DecodConto is given
        // here to check.
        txt[30]->setText(Parametro(QStringLiteral("CauCon.GruppoCliCorr")) +
                         Parametro(QStringLiteral("CauCon.MastroCliCorr")) +
                         Parametro(QStringLiteral("CauCon.ContoCliCorr")));
        QorendaUtil::DecodConto(txt[30], lab[30], 3);
        // Customer data are loaded only for an account that DecodConto did not refuse.
        if (!InErrore(30))
            MostraCliente(true, true);
    }

    // The default customer's own price list is dropped, so that QualeListino below starts from the
    // register's list, or from the main one when the register has none.
    mv.msListinoCliente.clear();

    txt[130]->setText(gsMoneta);
    // Comes before the price list: MostraListino compares the list's currency with field 130.
    MostraMoneta(true, false, false);

    txt[110]->setText(QualeListino());
    MostraListino(true);

    txt[150]->setText(Parametro(QStringLiteral("Mag.MagPrincipale")));
    MostraMagazzino();
}

void frmVendulTest::SistemaPagina(int piCorrente, bool pbSetFocus)
{
    QFrame *pagina = picPagina[piCorrente];
    // Enabled before the focus is given, since a disabled widget cannot receive it.
    pagina->setEnabled(true);
    if (pbSetFocus) {
        QWidget *primo = piCorrente == 0 ? txt[110] : txt[1660];
        // isHidden tells a field hidden on purpose, such as 1660 without a caption, from one whose
        // window is merely not on screen yet; isVisible would be false for both.
        if (!primo->isHidden())
            FunzGen::SelezionaTab(primo, true);
    }
    pagina->raise();
    // The covered page is disabled so that Tab cannot lead into fields nobody sees. It is done
    // last, after the focus has had its chance to move to the new page.
    for (int i = 0; i < 2; ++i)
        if (i != piCorrente)
            picPagina[i]->setEnabled(false);
}

void frmVendulTest::TasPagine_Click()
{
    const int pagina = TasPagine->currentIndex();
    // QTabBar gives -1 when no tab is current. For the page already in front there is nothing to
    // do, and the focus stays where it is.
    if (pagina < 0 || pagina == miPaginaCorrente)
        return;
    // Recorded before the focus moves, so that a DaiFuoco run from here on compares with the page
    // just chosen.
    miPaginaCorrente = pagina;
    // The field that had the focus leaves it (and runs its checks) before the page changes.
    setFocus();
    SistemaPagina(pagina, true);
}

// ---- Unload -----------------------------------------------------------------------------

void frmVendulTest::Form_Unload(int &Cancel)
{
    // A close already refused must leave the window untouched.
    if (Cancel)
        return;
    if (FunVarie::FormCaricata(QStringLiteral("frmInElab"))) {
        if (QWidget *w = Forms::Elemento(Forms::Indice(QStringLiteral("frmInElab"))))
            Forms::Scarica(w);
    }
    // The common closing work is for a window that finished its load; osNoOperUnload set to "N"
    // leaves it out.
    if (!uguale(osNoOperUnload, "N") && miLoadOk == 1)
        UtilClient::ChiusuraForm(this);
}

void frmVendulTest::closeEvent(QCloseEvent *evento)
{
    // The flag that silences the field events is set only when Chiusura answers true. After a
    // refused close the fields go on being checked.
    if (Forms::Chiusura(evento, [this](int &Cancel) { Form_Unload(Cancel); }))
        mbScaricata = true;
}

// ---- Field events -------------------------------------------------------------------------

bool frmVendulTest::eventFilter(QObject *oggetto, QEvent *evento)
{
    // An unloaded window runs no field events while it goes away.
    if (!mbScaricata)
        FuocoCampo::Smista(oggetto, evento, [this](int i) { txt_GotFocus(i); },
                           [this](int i) {
                               try {
                                   txt_LostFocus(i);
                               } catch (...) {
                                   // Leaving the field was a step towards another command. The
                                   // flag tells the "&Dettaglio" button and F10 that the check
                                   // broke off, which the field's colour alone would not show, and
                                   // the error travels on to be reported.
                                   mbUscitaFallita = true;
                                   throw;
                               }
                           });
    // The filter passes the event on, so the field still does its own work on gaining or losing
    // the focus.
    return QWidget::eventFilter(oggetto, evento);
}

void frmVendulTest::txt_GotFocus(int Index)
{
    QWidget *campo = Campo(Index);
    miCampoFuoco = Index;
    panDescrCampo->setText(campo->toolTip());
    // The error state is read from the colour, so this comes before ColoreGotFocus below. For a
    // refused field the marker replaces the text: leaving it with the same text still counts as a
    // change and is checked in full.
    msValIniz[Index] = InErrore(Index) ? MarcatoreErrore : Testo(Index);
    if (Index == 30) {
        // The account is turned from the written form into the bare code for typing. The text to
        // compare with on leaving was taken above, so it is the one that was displayed.
        txt[30]->setText(FunzGen::LeggiConto(txt[30], QStringLiteral("Conto")));
    } else {
        // A failure here is ignored on purpose of continuing: the rest of the entry, selection and
        // colour, still takes place.
        try {
            FunzGen::AbilitaControlli(campo, 10);
        } catch (const std::exception &) {
        }
    }
    FunVarie::SelezTesto();
    if (auto *t = qobject_cast<QLineEdit *>(campo))
        t->selectAll();
    QorendaUtil::ColoreGotFocus(campo, true);
}

void frmVendulTest::txt_KeyUp(int Index, int KeyCode, int Shift)
{
    // Codes 113 to 116 count only without Shift, Ctrl or Alt; 122 and 123 count with them too.
    // Other keys are typing and leave at once.
    const bool agisce = (KeyCode >= 113 && KeyCode <= 116 && Shift == 0) || KeyCode == 122 || KeyCode == 123;
    if (!agisce)
        return;
    QString tipo;
    QVariant filtro;
    switch (Index) {
    case 20: tipo = QStringLiteral("MagCausale"); break;
    case 30:
        tipo = QStringLiteral("Conto");
        // Limits the search to accounts of kind 3, the same kind DecodConto and MostraCliente ask
        // for.
        filtro = QStringLiteral("3");
        break;
    case 110: tipo = QStringLiteral("Listino"); break;
    case 130: tipo = QStringLiteral("Moneta"); break;
    case 150: tipo = QStringLiteral("Magazzino"); break;
    // Fields without a table behind them, such as date, discount and register number, open no
    // search.
    default: return;
    }
    frmMsgCom::Protetto([&] {
        int scelto = 0;
        QorendaUtil::ApriHelp(tipo, txt[Index], lab[Index], KeyCode, filtro, scelto);
    });
}

void frmVendulTest::txt_LostFocus(int Index)
{
    QWidget *campo = Campo(Index);
    // The focus colour is taken off before the checks, so that the error colour set by one of them
    // is the last to be applied.
    QorendaUtil::ColoreLostFocus(campo, false);
    switch (Index) {
    case 10: {
        QString msg;
        // Checks the date as typed and returns its objection in msg. With an objection the leave
        // ends here, and the date is not compared with the last closing.
        FunVarie::GestTastiData(txt[10], -2, 1, QVariant(), &msg, 0);
        if (!msg.isEmpty()) {
            Messaggio(msg);
            return;
        }
        VerDataRif(true);
        break;
    }
    case 30: {
        // The code typed as the window shows it ("12-01-000002") is that code.
        const QString digitato = Testo(30).trimmed();
        // The text is converted only if formatting it gives back the very same text.
        // "12-01-000002" passes the test; a code that merely contains a hyphen does not and is
        // left as typed.
        if (digitato.contains(u'-') && FunzGen::FormattaConto(QVariant(digitato), QStringLiteral("conto")) == digitato)
            txt[30]->setText(FunzGen::LeggiConto(QVariant(digitato), QStringLiteral("conto")));
        QorendaUtil::DecodConto(txt[30], lab[30], 3);
        // A refused account keeps the data of the former customer on screen; the error colour
        // blocks the way to the lines.
        if (InErrore(30))
            return;
        VerificaCambiati(30);
        break;
    }
    case 20:
    case 110:
    case 130:
    case 150: VerificaCambiati(Index); break;
    case 140: {
        bool errore = false;
        // The discount is computed just for its error flag; the result is not used, and the text
        // typed is what the next windows get.
        QorendaUtil::CalcScontoComp(Testo(140), &errore, 0, 6);
        if (errore) {
            Rifiuta(140, QStringLiteral("Sconto non valido"));
        } else {
            Colora(140, glColNormale);
        }
        break;
    }
    case 170: {
        const int n = int(NumeroDigitato::InteroNelCampo(Testo(170), kCassaMin, kCassaMax));
        // A text that is no number reads as 0 and is refused with the rest. With three registers
        // 1, 2 and 3 pass, 0 and 4 do not.
        if (n < 1 || n > giNumCasse) {
            Rifiuta(170, QStringLiteral("Numero Registratore non valido"));
            comMemRegNum->setEnabled(false);
        } else {
            Colora(170, glColNormale);
            // The right to write is asked again here: otherwise leaving the field with a good
            // number would enable the button in a read-only window.
            comMemRegNum->setEnabled(oiAbilRW != 0);
        }
        break;
    }
    default: break;
    }
}

void frmVendulTest::VerificaCambiati(int piIndex)
{
    // A field counts as changed when its text differs from the one found on entry, upper and lower
    // case aside, or when it is in error now. Unchanged fields have their descriptions refreshed,
    // but values the cashier altered afterwards are not overwritten.
    const bool cambiato = !uguale(Testo(piIndex), msValIniz.value(piIndex)) || InErrore(piIndex);
    switch (piIndex) {
    // The days overdue depend on the date, so they are computed again even if it did not change.
    case 10: MostraScad(true); break;
    case 20: MostraCauMag(cambiato); break;
    case 30: MostraCliente(cambiato, true); break;
    case 110: MostraListino(cambiato); break;
    case 130: MostraMoneta(cambiato, cambiato, false); break;
    case 150: MostraMagazzino(); break;
    default: break;
    }
}

// ---- Look-ups -----------------------------------------------------------------------------

void frmVendulTest::MostraCliente(bool pbModif, bool pbCalcScad)
{
    // Puts the list that now applies into field 110 and reloads its data, but leaves a list that
    // is already there alone.
    auto listino = [this] {
        const QString l = QualeListino();
        if (!uguale(l, Testo(110))) {
            txt[110]->setText(l);
            MostraListino(true);
        }
    };
    if (FunzGen::Vuoto(Testo(30))) {
        lab[30]->clear();
        txtNote->clear();
        for (int i : {40, 50, 60, 70, 80})
            lab[i]->clear();
        // Without a change the names are cleared and nothing else: price list, discount and
        // category keep what they hold.
        if (!pbModif)
            return;
        mv.msListinoCliente.clear();
        listino();
        txt[140]->clear();
        lab[1650]->clear();
        lab[1655]->clear();
        lab[90]->setVisible(false);
        mv.msCategoria.clear();
    } else {
        // A stock reason with destination "N" admits no customer. The account is refused and its
        // data are not read.
        if (uguale(mv.msCauMagDest, "N")) {
            Rifiuta(30, QStringLiteral("La causale di magazzino non ammette un cliente"));
            return;
        }
        static const QStringList nomi = {"Ragsoc", "Ragsoc2", "Indirizzo", "CAP", "Localita", "Pr",
                                         "Stato", "Partiva", "CodFisc", "Telefono", "Listino", "Sconto",
                                         "Rischio", "Descrizione", "Categoria", "DataChiu", "Fido", "NoteCF"};
        QVariant campi = QVariant(QVariantList(nomi.begin(), nomi.end()));
        // campi goes in as the list of column names and comes back as their values in the same
        // order. When the account is not accepted the rest is skipped.
        if (!QorendaUtil::Decodifica(QStringLiteral("Conto"), txt[30], lab[30], QStringLiteral("3"), 0, 0, QString(),
                                     &campi)
                 .toBool())
            return;
        const QVariantList v = campi.toList();
        auto val = [&](const char *nome) {
            // Values are fetched by column name, so adding a column to the list does not shift the
            // others. Null becomes empty text.
            const int i = nomi.indexOf(QLatin1String(nome));
            const QVariant x = v.value(i);
            return x.isNull() ? QString() : x.toString();
        };
        txtNote->setPlainText(val("NoteCF"));
        // An account without a company name is shown by its description.
        lab[30]->setText(FunzGen::Vuoto(val("Ragsoc")) ? val("Descrizione") : val("Ragsoc"));
        lab[40]->setText(val("Ragsoc2"));
        lab[50]->setText(val("Indirizzo"));
        lab[60]->setText(QStringList{val("CAP"), val("Localita"), val("Pr"), val("Stato")}.join(QLatin1Char(' ')));
        lab[70]->setText(FunzGen::Vuoto(val("Partiva")) ? val("CodFisc") : val("Partiva"));
        // Must follow the line above: MostraStato puts the country code in front of the number
        // already in label 70.
        MostraStato(val("Stato"), true);
        lab[80]->setText(val("Telefono"));
        // From here on come the values a new customer imposes. Without a change they are left
        // alone, so a discount typed over the customer's own survives.
        if (!pbModif)
            return;
        // Set before listino() is called, because QualeListino looks at it first.
        mv.msListinoCliente = val("Listino");
        listino();
        txt[140]->setText(val("Sconto"));
        lab[1650]->setText(val("Rischio"));
        // A closing date on the account shows the "Chiuso" label; it does not refuse the customer
        // here.
        lab[90]->setVisible(!FunzGen::Vuoto(v.value(nomi.indexOf(QStringLiteral("DataChiu"))), FunzGen::TvData));
        lab[1655]->setText(val("Fido"));
        mv.msCategoria = val("Categoria");
    }
    if (pbCalcScad)
        MostraScad(true);
}

// The customer's own list wins, then the register's, then the main one. The answer is empty when
// none of the three is set.
QString frmVendulTest::QualeListino()
{
    if (!FunzGen::Vuoto(mv.msListinoCliente))
        return mv.msListinoCliente;
    const QString cassa = Parametro(QStringLiteral("RegCassa.Listino"));
    if (!FunzGen::Vuoto(cassa))
        return cassa;
    return Parametro(QStringLiteral("Mag.ListinoPrincipale"));
}

void frmVendulTest::MostraStato(const QString &pvStato, bool pbModif)
{
    Q_UNUSED(pbModif);
    // Label 70 serves for a moment as the code field of the look-up, so its text and colour are
    // set aside first and put back after. With "01234567890" held and "IT" answered, the label
    // ends as "IT 01234567890".
    const QString tenuto = lab[70]->text();
    const long sfondo = SfondoControllo::Leggi(lab[70]);
    lab[70]->setText(pvStato);
    QVariant campi = QStringLiteral("Iso");
    QorendaUtil::Decodifica(QStringLiteral("Stato"), lab[70], lab[70], QVariant(), 1, 0, QString(), &campi);
    // The label only lends itself as the code: it keeps its own colour.
    SfondoControllo::Imposta(lab[70], sfondo);
    lab[70]->setText((campi.toString() + QLatin1Char(' ') + tenuto).trimmed());
}

void frmVendulTest::MostraListino(bool pbModif)
{
    QVariant campi = QVariant(QVariantList{QStringLiteral("moneta"), QStringLiteral("ivato"), QStringLiteral("Sconto"),
                                           QStringLiteral("ScoSomSost")});
    if (!QorendaUtil::Decodifica(QStringLiteral("Listino"), txt[110], lab[110], QVariant(), 0, 0, QString(), &campi)
             .toBool() ||
        !pbModif)
        return;
    const QVariantList v = campi.toList();
    auto val = [&](int i) { return v.value(i).isNull() ? QString() : v.value(i).toString(); };
    const bool vuoto = FunzGen::Vuoto(Testo(110));
    // No list means prices with VAT, no list discount and a discount that may be changed; the
    // list's currency is emptied too.
    if (vuoto) {
        mv.msListIvato = QStringLiteral("S");
        mv.msListSconto.clear();
        mv.msListModSconto = QStringLiteral("S");
        mv.msMonetaListino.clear();
        // A currency refused earlier gets a new check, since the list that went with it is gone.
        if (InErrore(130))
            MostraMoneta(true, true, false);
    } else {
        mv.msListIvato = val(1).toUpper();
        mv.msListSconto = val(2);
        mv.msListModSconto = val(3);
        mv.msMonetaListino = val(0);
    }
    // Nothing to object to when the currency is accepted and the list is in that currency, or
    // there is no list.
    if (!(InErrore(130) || (!vuoto && !uguale(Testo(130), mv.msMonetaListino))))
        return;
    // A list in the other of the two currencies is accepted: a Lira list passes on a Euro receipt.
    // A list in a third currency, such as dollars, is refused below.
    if (uguale(mv.msMonetaListino, gsCodLira) || uguale(mv.msMonetaListino, gsCodEuro) || vuoto)
        return;
    Rifiuta(110, QStringLiteral("Listino con moneta non valida"));
}

void frmVendulTest::MostraMoneta(bool pbModif, bool pbMostraCambio, bool pbDataOggi)
{
    Q_UNUSED(pbMostraCambio);
    Q_UNUSED(pbDataOggi);
    QVariant campi = QVariant(QVariantList{QStringLiteral("NumDec"), QStringLiteral("NumDecGest"),
                                           QStringLiteral("Operatore"), QStringLiteral("Cee")});
    if (!QorendaUtil::Decodifica(QStringLiteral("Moneta"), txt[130], lab[130], QVariant(), 0, 0, QString(), &campi)
             .toBool() ||
        !pbModif)
        return;
    // A receipt is issued in Lire or in Euro only.
    if (!uguale(Testo(130), gsCodEuro) && !uguale(Testo(130), gsCodLira))
        Rifiuta(130, QStringLiteral("Moneta non valida: il vendulino si emette solo in Lire o in Euro"));
    // Masks and decimals are renewed only for a currency that was accepted, that is with its field
    // in the normal background. After a refusal those of the last good currency remain.
    if (Testo(130).trimmed().isEmpty() ||
        !ColoreBGR::Uguali(SfondoControllo::Leggi(txt[130]), ColoreBGR::SistemaSfondoFinestra))
        return;
    const QVariantList v = campi.toList();
    // Builds the two masks for a number of decimals. In these patterns "#" drops a digit that is
    // zero while "0" prints it, so the masks part ways on zero amounts.
    auto maschere = [](int decimali, QString &normale, QString &pers) {
        pers = FunzGen::FormatoNumero(0, decimali, QVariant(), true, QStringLiteral("#,###"), QVariant(), QString(),
                                      QStringLiteral("^"));
        normale = FunzGen::FormatoNumero(0, decimali, QStringLiteral("0"), true, QStringLiteral("#,##0"), QVariant(),
                                         QString(), QStringLiteral("^"));
    };
    mv.msMonOper = v.value(2).isNull() ? QString() : v.value(2).toString();
    mv.miNumDecMon = FunzGen::AIntero(v.value(0));
    maschere(mv.miNumDecMon, mv.msNumDecMon, mv.msNumDecMonPers);
    // The currency carries two counts of decimals, NumDec and NumDecGest, and each gets its own
    // pair of masks.
    mv.miNumDecMonGes = FunzGen::AIntero(v.value(1));
    maschere(mv.miNumDecMonGes, mv.msNumDecMonGes, mv.msNumDecMonGesPers);
}

void frmVendulTest::MostraMagazzino()
{
    QorendaUtil::Decodifica(QStringLiteral("Magazzino"), txt[150], lab[150]);
}

void frmVendulTest::MostraCauMag(bool pbModifica)
{
    QVariant campi = QVariant(QVariantList{QStringLiteral("Prov"), QStringLiteral("Dest"),
                                           QStringLiteral("QualeImporto"), QStringLiteral("TipoMov")});
    QorendaUtil::Decodifica(QStringLiteral("MagCausale"), txt[20], lab[20], QVariant(), 0, 0, QString(), &campi);
    const QVariantList v = campi.toList();
    mv.msCauTipoMov = v.value(3).isNull() ? QString() : v.value(3).toString();
    // Kept for later: "N" here means that the receipt takes no customer, which MostraCliente,
    // VerIntest and InizialDati test.
    mv.msCauMagDest = v.value(1).isNull() ? QString() : v.value(1).toString();
    if (pbModifica && (uguale(mv.msCauTipoMov, "O") || uguale(mv.msCauTipoMov, "D"))) {
        // Events already queued are dealt with first, so that none of them can change colour or
        // message after the refusal is set.
        QCoreApplication::processEvents();
        Rifiuta(20, QStringLiteral("Impossibile creare movimento per tipi movimenti Ordini"));
    }
    // With a refused reason its destination is not acted on and the customer stays as it is.
    if (InErrore(20))
        return;
    if (uguale(mv.msCauMagDest, "N")) {
        txt[30]->clear();
        // Run on the emptied field, it takes the branch without a customer: names, category and
        // discount go, and the price list is chosen anew.
        MostraCliente(true, true);
        return;
    }
    // A customer already entered is kept; the default account is for an empty field.
    if (!FunzGen::Vuoto(Testo(30)))
        return;
    txt[30]->setText(Parametro(QStringLiteral("CauCon.GruppoCliCorr")) + Parametro(QStringLiteral("CauCon.MastroCliCorr")) +
                     Parametro(QStringLiteral("CauCon.ContoCliCorr")));
    QorendaUtil::DecodConto(txt[30], lab[30], 3);
    if (!InErrore(30))
        VerificaCambiati(30);
}

// ---- Checks -------------------------------------------------------------------------------

bool frmVendulTest::VerCampiObbl(int pIndex)
{
    if (!FunzGen::Vuoto(Testo(pIndex)))
        return true;
    frmMsgCom::msgCom(QStringLiteral("Manca un dato obbligatorio"), QStringLiteral("&Ok"), QVariant(), QVariant(),
                      QVariant(), 80, false, 600, QVariant(), 1);
    // The focus goes to the empty field after the box is answered, bringing its page forward if it
    // lies on the one behind.
    DaiFuoco(pIndex);
    return false;
}

bool frmVendulTest::VerIntest(int pIndex)
{
    // A stock reason with destination "N" has no customer, so an empty field 30 is correct there.
    if (uguale(mv.msCauMagDest, "N"))
        return true;
    return VerCampiObbl(pIndex);
}

bool frmVendulTest::ControlliMask()
{
    // The && stops at the first empty field, so the cashier sees one box and lands on that field.
    // Price list and discount may be empty.
    return VerIntest(30) && VerCampiObbl(10) && VerCampiObbl(20) && VerCampiObbl(130) && VerCampiObbl(150);
}

void frmVendulTest::VerDataRif(bool pbVerifica)
{
    const QDate d = FunzGen::AData(Testo(10));
    // This date stands for "nothing totalled", the same value used when no closing date was read.
    const QDate z = FunzGen::AData(QStringLiteral("01/01/100"));
    // A close date never read counts as "nothing totalled".
    const QDate u = gtDataUltChiusura.isValid() ? gtDataUltChiusura : z;
    if (u == z) {
        // With nothing totalled the date is free, provided its year is accepted by
        // ControllaDataEsercizio.
        int anno = 0;
        QString msg;
        // The year is the menu's: with the menu gone its error goes on to the leave's box, which
        // says what to do, and the date is not refused for it.
        if (QorendaUtil::ControllaDataEsercizio(d, anno, msg) != 0) {
            Rifiuta(10, QStringLiteral("Data con anno non valido per il magazzino"));
        }
    } else if (d != u) {
        const QString giorno = u.toString(QStringLiteral("dd/MM/yyyy"));
        if (d < u)
            Rifiuta(10, QStringLiteral("Data Minore dell'ultima emissione (") + giorno + QStringLiteral(")"));
        else
            Rifiuta(10, QStringLiteral("Non è stata fatta la chiusura serale del ") + giorno);
    }
    // The overdue payments depend on the date, so they are looked up after it passed, and only if
    // the caller wants it.
    if (!InErrore(10) && pbVerifica)
        VerificaCambiati(10);
}

// ---- Overdue payments -----------------------------------------------------------------------

QString frmVendulTest::SqlScadenze(const QString &psGruppo, const QString &psMastro, const QString &psConto,
                                   const QDate &ptData)
{
    // Sums of one direction only; a missing amount adds nothing.
    auto somma = [](const char *colonna, const char *verso, const char *nome) {
        // Amounts of the other direction count as 0 in the sum, so one pass over the rows gives
        // both directions in separate columns. COALESCE keeps a null amount from mattering.
        return QStringLiteral("SUM(CASE WHEN UPPER(EntrataUscita) = '%2' THEN COALESCE(%1, 0) ELSE 0 END) AS %3")
            .arg(QLatin1String(colonna), QLatin1String(verso), QLatin1String(nome));
    };
    // "By the date" as "before the next day", so that a due date stored with a time of day
    // still counts, on both engines; the key (kind, account, date) serves the whole filter.
    return QStringLiteral("SELECT MIN(DataScad) AS MaxDiDataScad, COUNT(*) AS Quanti, ") +
           somma("ImportoScadLire", "E", "ImportoScadLireEnt") + QStringLiteral(", ") +
           somma("ImportoScadEuro", "E", "ImportoScadEuroEnt") + QStringLiteral(", ") +
           somma("ImportoScadLire", "U", "ImportoScadLireUsc") + QStringLiteral(", ") +
           somma("ImportoScadEuro", "U", "ImportoScadEuroUsc") +
           QStringLiteral(" FROM Scadenze WHERE Tipo = ") + FunzGen::LetteraleSql(QStringLiteral("3"), FunzGen::TvTesto) +
           QStringLiteral(" AND GruppoScad = ") + FunzGen::LetteraleSql(psGruppo, FunzGen::TvTesto) +
           QStringLiteral(" AND MastroScad = ") + FunzGen::LetteraleSql(psMastro, FunzGen::TvTesto) +
           QStringLiteral(" AND ContoScad = ") + FunzGen::LetteraleSql(psConto, FunzGen::TvTesto) +
           QStringLiteral(" AND DataScad < ") + FunzGen::LetteraleSql(ptData.addDays(1), FunzGen::TvData) +
           QStringLiteral(" AND NumRegPag IS NULL AND DataRegPag IS NULL"
                          " GROUP BY GruppoScad, MastroScad, ContoScad, Tipo");
}

void frmVendulTest::MostraScad(bool pbMostraScad)
{
    // Cleared before the tests: with a missing or refused date or customer the figures stay blank
    // and do not show the former customer's.
    ScadenzeVis(false);
    if (FunzGen::Vuoto(Testo(10)) || FunzGen::Vuoto(Testo(30)) || InErrore(10) || InErrore(30))
        return;
    const QDate data = FunzGen::AData(Testo(10));
    if (!data.isValid() || data == FunzGen::DataZero())
        return;
    try {
        QString gruppo, mastro, conto;
        // The table keeps the account in three columns, so the code is split to match them.
        QorendaUtil::SpezzaConto(Testo(30), gruppo, mastro, conto);
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(), SqlScadenze(gruppo, mastro, conto, data), true,
                                  RecDat::Snapshot);
        // The query groups by account, so with no open payment it returns no row, and the default
        // 0 is what counts.
        const long quanti = FunzGen::ALong(rd.LeggiCampo(h, QStringLiteral("Quanti"), 0, TipoCampo::Long));
        if (quanti > 0) {
            // Despite its name the column holds the earliest due date, a MIN, so the days are
            // counted from the oldest open payment.
            const QDate prima = FunzGen::AData(rd.LeggiCampo(h, QStringLiteral("MaxDiDataScad"), QVariant(),
                                                             TipoCampo::Data));
            // With the oldest payment due on 10/03 and a receipt of 15/03 this gives 5.
            const qint64 giorni = prima.daysTo(data);
            if (pbMostraScad && mv.mlGiorniScad > 0 && mv.mlGiorniScad < giorni)
                ScadenzeVis(true);
            // The query includes payments due on the receipt's own date. If the oldest is one of
            // these the difference is 0, nothing is overdue and the figures are left blank.
            if (giorni < 1) {
                ScadenzeVis(false);
            } else {
                // Net amounts exactly in decimal, each rounded once to its currency's decimals.
                auto netto = [&](const char *entrate, const char *uscite, int decimali) {
                    // Incoming less outgoing: 120.50 and 20.25 give 100.25. Arrotondato takes the
                    // decimals with a minus sign, so two decimals are passed as -2.
                    const Decimale n =
                        (Decimale(FunzGen::ANumero(rd.LeggiCampo(h, QLatin1String(entrate), 0, TipoCampo::Doppio))) -
                         Decimale(FunzGen::ANumero(rd.LeggiCampo(h, QLatin1String(uscite), 0, TipoCampo::Doppio))))
                            .Arrotondato(-decimali);
                    return FunzGen::FormatoNumero(n.ADouble(), decimali, QVariant(), false, QStringLiteral("#,###"),
                                                  QVariant(), QString(), QStringLiteral("^"));
                };
                lab[1610]->setText(QString::number(giorni));
                lab[1620]->setText(QString::number(quanti));
                lab[1630]->setText(netto("ImportoScadLireEnt", "ImportoScadLireUsc", giNumDecLire));
                lab[1640]->setText(netto("ImportoScadEuroEnt", "ImportoScadEuroUsc", giNumDecVet[1]));
            }
        }
        rd.Chiudi(h);
    } catch (const std::exception &) {
        // Figures already written before the failure are removed, so that no partial picture
        // remains.
        ScadenzeVis(false);
        // Said here, on the date's leave check among others: that check has failed.
        mbUscitaFallita = true;
        frmMsgCom::MsgErrfrm();
    }
}

// The two directions are not symmetrical: true shows the notice and leaves the figures alone,
// false hides it and empties the four figures as well.
void frmVendulTest::ScadenzeVis(bool pbVis)
{
    if (pbVis) {
        lab[100]->setText(QStringLiteral("Pagamenti scaduti da +") +
                          FunzGen::FormatoNumero(double(mv.mlGiorniScad), 0, QVariant(), false, QStringLiteral("#")) +
                          QStringLiteral(" giorni"));
        lab[100]->setVisible(true);
        return;
    }
    lab[100]->setVisible(false);
    for (int i : {1610, 1620, 1630, 1640})
        lab[i]->clear();
}

// ---- Buttons and check boxes -----------------------------------------------------------------

void frmVendulTest::ComHlp_Click(int Index)
{
    frmMsgCom::Protetto([&] {
        // Recomputes with the notice switched off: the button asks for the figures. The other
        // buttons act as F2 on the field of the same number.
        if (Index == 1610)
            MostraScad(false);
        else
            FunVarie::TastoAiuto(this, Index, CodiciTasto::F2, false);
    });
}

void frmVendulTest::che_Click(int Index)
{
    QCheckBox *c = che.value(Index);
    if (Index == 120) {
        const Qt::CheckState s = c->checkState();
        // The third, partly checked state becomes an empty text.
        txt[120]->setText(s == Qt::Checked ? QStringLiteral("S") : s == Qt::Unchecked ? QStringLiteral("N") : QString());
    } else if (Index == 160) {
        // The change is made in the shared gsRegAttivo. The footer gets the state of the check box
        // itself when it is opened.
        gsRegAttivo = c->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    }
}

void frmVendulTest::comMemRegNum_Click()
{
    const int n = int(NumeroDigitato::InteroNelCampo(Testo(170), kCassaMin, kCassaMax));
    // The same range test as on leaving field 170, repeated because the button can be pressed
    // while the field still holds another text.
    if (n < 1 || n > giNumCasse)
        return;
    frmMsgCom::Protetto([&] {
        // Comes before the writing: if it raises an error, the setting is not touched.
        QorendaUtil::VerificaScrittura(this);
        mainVendulini::ScriviIni(QStringLiteral("RegCassa"), QStringLiteral("NumCassaLoc"), Testo(170), false, true);
    });
}

void frmVendulTest::comChiudi_Click() { ChiudiFrm(); }

void frmVendulTest::comDettaglio_Click()
{
    // Pressed by its access key, the button takes the keyboard first, as F10 gives it: the field
    // the cashier was typing in is left, formatted and checked (a customer's code brings its
    // price list and discount) before the lines open on it.
    mbUscitaFallita = false;
    if (!comDettaglio->hasFocus() && isActiveWindow()) {
        // The focus change queues or runs the field's leave checks; handling the events right
        // after makes sure they have finished before their outcome is read.
        comDettaglio->setFocus(Qt::ShortcutFocusReason);
        QCoreApplication::processEvents();
    }
    // The order counts: NessunCampoInErrore handles pending events itself, and a leave check
    // failing there sets mbUscitaFallita, which is therefore read second.
    if (NessunCampoInErrore() && !mbUscitaFallita)
        GestDettaglio(true);
}

bool frmVendulTest::NessunCampoInErrore()
{
    QCoreApplication::processEvents();
    QString nome;
    int indice = -1;
    bool trovato = false;
    // Looks for a control painted in the error colour, the mark that InErrore reads too, and
    // returns its name and number.
    FunzGen::ValidaForm(this, glColErrore, &nome, &indice, &trovato);
    if (!trovato)
        return true;
    // Every field refused, each with its reason: mending the first does not uncover another.
    const QString testo = MotivoCampi::TuttiNonValidi(this);
    // Moves to the field found when it is a text field. The text of the box was put together
    // before, as entering a field can alter its colour.
    if (uguale(nome, "txt") && indice >= 0)
        DaiFuoco(indice);
    frmMsgCom::msgCom(testo, QStringLiteral("&Ok"), QVariant(), QVariant(), QVariant(), 80, false, 600, 12);
    return false;
}

// pbAzzera true starts from the button and clears the user's work rows; false opens the lines
// again over the rows that are there. If a check refuses, oiInDett keeps its value, and callers
// read -1 as "not opened".
void frmVendulTest::GestDettaglio(bool pbAzzera)
{
    // A lines window or a footer is already open: a second one would work on the same rows.
    if (oiInDett > 0)
        return;
    if (!ControlliMask())
        return;
    // A read-only receipt is only looked at: its rows stay.
    if (pbAzzera && oiAbilRW != 0 && !mbTieniRighe) {
        mainVendulini::CancRigheUtente(goMenuClient->Utente(), gsTabDett, gsTabLiv);
        // The rows of a retailer invoice went with the others, so the next receipt is an ordinary
        // one.
        mbRigheFattDett = false;
    }
    const QString listino = Testo(110);
    auto *f = new frmVendulDett();
    f->setAttribute(Qt::WA_DeleteOnClose);
    // Gives the lines window the way back to this header.
    f->ogTestata = this;
    QVector<QPair<const char *, QVariant>> valori = ValoriTestata();
    valori += ValoriListino();
    valori += {
        {"obCercaListBase", !uguale(listino, mv.msListBase) && mv.mbCercaListBase},
        {"osListBase", mv.msListBase},
        {"osListBaseIvato", mv.msListBaseIvato},
        {"osMoneta", Testo(130)},
        {"osCambio", QStringLiteral("1")},
        {"osScontoClie", Testo(140)},
        {"osMagazzino", Testo(150)},
        {"osCauzAttNoSconti", mv.msCauzAttNoSconti},
        {"osPrzIvato", Testo(120)},
    };
    valori += ValoriDecimali();
    valori += {
        {"obLivGestTab", mv.mbLivGestTab},
        {"obLivelliInsGest", mv.mbLivelliInsGest},
        {"obCodBarLostFocusSalva", mv.mbCodBarLostFocusSalva},
        {"oiPosPicLiv", mv.miPosPicLiv},
        {"osLiv1VertOriz", mv.msLiv1VertOriz},
        {"oiCodBarLunArt", mv.miCodBarLunArt},
        {"olFormDettWidth", qlonglong(olFormDettWidth)},
        {"olFormDettHeight", qlonglong(olFormDettHeight)},
        {"olFormDettLeft", qlonglong(olFormDettLeft)},
        {"olFormDettTop", qlonglong(olFormDettTop)},
        {"obFattDett", mbRigheFattDett},
    };
    // The values have to be in place before Form_Load below, which works with them.
    ImpostaValori(f, valori);
    // Set before the load, so that an event handled during it cannot open a second window.
    oiInDett = 1;
    mDettaglio = f;
    try {
        f->Form_Load();
    } catch (...) {
        oiInDett = -1;
        mDettaglio = nullptr;
        // The window was not shown or closed yet, so WA_DeleteOnClose does not apply and it is
        // deleted here; the state returns to "none open" before the error goes on.
        delete f;
        throw;
    }
    // A load may also fail without an exception and say so by this value; the window is then given
    // up in the same manner.
    if (f->oiLoadOk == -1) {
        // The load has told the menu; the header is usable again.
        oiInDett = -1;
        mDettaglio = nullptr;
        f->deleteLater();
        return;
    }
    // The request to keep the rows is used up once the lines are really open. A load that fails
    // leaves it standing, so the next attempt does not delete them.
    mbTieniRighe = false;
    // The lines window is modeless; disabling the header keeps its fields from being changed
    // meanwhile.
    setEnabled(false);
    f->show();
    f->activateWindow();
}

// Used for the lines and for the footer alike, so a name added here must be a property of both
// windows.
QVector<QPair<const char *, QVariant>> frmVendulTest::ValoriTestata() const
{
    return {
        {"osKeySec", osKeySec()},
        {"osParam", osParam},
        {"osCauMag", Testo(20)},
        {"osDataRif", Testo(10)},
        {"osIntest", Testo(30)},
        {"osIntTipo", QStringLiteral("3")},
        {"osIntRagSoc", lab.value(30) ? lab.value(30)->text() : QString()},
        {"osIntRagSoc2", lab.value(40) ? lab.value(40)->text() : QString()},
        {"osCategoria", mv.msCategoria},
        {"osGruppoMer", mv.msGruppoMer},
        {"osMastroMer", mv.msMastroMer},
        {"osContoMer", mv.msContoMer},
        {"osQualeImporto", QStringLiteral("L")},
        {"osTabSconti", Parametro(QStringLiteral("RegCassa.TabSconti"))},
    };
}

QVector<QPair<const char *, QVariant>> frmVendulTest::ValoriListino() const
{
    // An empty list hands over the prices of no list: with VAT, no discount.
    const QString listino = Testo(110);
    // The empty list is decided here from the field itself, because MostraListino can return
    // before it has reset the values it keeps.
    return {
        {"osListino", listino},
        {"osListIvato", FunzGen::Vuoto(listino) ? QStringLiteral("S") : mv.msListIvato},
        {"osListSconto", FunzGen::Vuoto(listino) ? QString() : mv.msListSconto},
        {"osListModSconto", FunzGen::Vuoto(listino) ? QStringLiteral("S") : mv.msListModSconto},
    };
}

QVector<QPair<const char *, QVariant>> frmVendulTest::ValoriDecimali() const
{
    return {
        {"oiNumDecMon", mv.miNumDecMon},
        {"osNumDecMon", mv.msNumDecMon},
        {"osNumDecMonPers", mv.msNumDecMonPers},
        {"oiNumDecMonGes", mv.miNumDecMonGes},
        {"osNumDecMonGes", mv.msNumDecMonGes},
        {"osNumDecMonGesPers", mv.msNumDecMonGesPers},
        {"osMonOper", mv.msMonOper},
    };
}

void frmVendulTest::ImpostaValori(QObject *finestra, const QVector<QPair<const char *, QVariant>> &valori)
{
    // Each value is one the receiving window declares: a name it does not know is an error,
    // never a value silently left aside.
    const QMetaObject *mo = finestra->metaObject();
    for (const auto &[nome, valore] : valori) {
        // The search by name includes the properties of base classes. The name must match exactly,
        // capitals included.
        const int i = mo->indexOfProperty(nome);
        if (i < 0 || !mo->property(i).isWritable())
            throw ErroreRT(438, QStringLiteral("La finestra %1 non ha il valore %2")
                                    .arg(finestra->objectName(), QString::fromLatin1(nome)));
        // The write converts the value to the property's type and answers false if it cannot. The
        // values before it are already written, so a window that failed here is not fit for use.
        if (!mo->property(i).write(finestra, valore))
            throw ErroreRT(13, QStringLiteral("Valore non valido per %1").arg(QString::fromLatin1(nome)));
    }
}

// pbAgg false ends the cycle and gives the header back to the cashier; true goes on to the footer
// with the rows in place.
void frmVendulTest::DopoGestDettaglio(bool pbAgg, bool pbFattDett)
{
    mDettaglio = nullptr;
    if (!pbAgg) {
        // The lines window deleted the rows on its way out.
        mbRigheFattDett = false;
        // Undoes the setEnabled(false) made when the lines were opened.
        setEnabled(true);
        show();
        oiInDett = -1;
        QApplication::restoreOverrideCursor();
        return;
    }
    QWidget *piede = mainVendulini::CreaPiede();
    if (!piede) {
        // No footer to go on to: the lines stay and their window opens again over them.
        frmMsgCom::msgCom(QStringLiteral("La form richiesta e' inesistente"), QStringLiteral("&Ok"));
        // Reset first, or GestDettaglio would take the lines as still open and return at once.
        oiInDett = -1;
        GestDettaglio(false);
        // Still -1 means that the lines did not open: the header is enabled again and the rows are
        // kept for the next attempt.
        if (oiInDett == -1) {
            mbTieniRighe = true;
            setEnabled(true);
        }
        return;
    }
    const qint64 cassa = NumeroDigitato::InteroNelCampo(Testo(170), kCassaMin, kCassaMax);
    QVector<QPair<const char *, QVariant>> valori = {
        {"obRegDisAttivo", !che.value(160)->isChecked()},
        {"osCassaLoc", cassa == 0 ? QString() : QString::number(cassa)},
    };
    valori += ValoriTestata();
    valori += ValoriListino();
    valori += {
        {"osMoneta", Testo(130)},
        {"osCambio", QStringLiteral("1")},
        {"osScontoClie", Testo(140)},
        {"osMagazzino", Testo(150)},
        {"osPrzIvato", Testo(120)},
    };
    valori += ValoriDecimali();
    // Back from the lines, an invoice's rows are still the invoice's receipt.
    if (mbRigheFattDett)
        pbFattDett = true;
    // Discount and advance come from the invoice. For an ordinary receipt they are not passed, and
    // the footer keeps its own zeros.
    if (pbFattDett)
        valori += {{"odAbbuono", mv.mdAbbuonoFattDett}, {"odAcconto", mv.mdAccontoFattDett}};
    valori += {
        {"obFattDett", pbFattDett},
        {"obRegDromel", mv.mbRegDromel},
        {"osDromelNomeFile", mv.msDromelNomeFile},
        {"obRegTrevalond", mv.mbRegTrevalond},
        {"osTrevalondNomeFile", mv.msTrevalondNomeFile},
        {"osTrevalondNomePrg", mv.msTrevalondNomePrg},
        {"osTrevalondNomePar", mv.msTrevalondNomePar},
        {"osPdfNomeAutom", mv.msPdfNomeAutom},
        {"osPdfNomeIni", mv.msPdfNomeIni},
        {"osPdfNomeFin", mv.msPdfNomeFin},
        {"osPdfNomeRiep", mv.msPdfNomeRiep},
        {"osPdfNomeDoc", mv.msPdfNomeDoc},
        {"osPdfRiepData", mv.msPdfRiepData},
        {"osPdfNomeMostra", mv.msPdfNomeMostra},
        {"obRaggrArtr", che.value(200)->isChecked()},
    };
    try {
        ImpostaValori(piede, valori);
    } catch (...) {
        // The footer has not been shown, so nothing else would delete it.
        delete piede;
        // The lines are kept; the header is usable again and opens them on its next step.
        mbTieniRighe = true;
        oiInDett = -1;
        setEnabled(true);
        throw;
    }
    // Moves the state from lines to footer before the footer loads, which keeps "&Dettaglio"
    // blocked throughout.
    oiInDett = 2;
    mPiede = piede;
    // Finds only methods known to the meta-object system. frmVendulPiede declares Form_Load as an
    // ordinary private method and Carica as invokable, so it takes the second branch. The direct
    // call finishes the load before the window is shown.
    if (piede->metaObject()->indexOfMethod("Form_Load()") >= 0)
        QMetaObject::invokeMethod(piede, "Form_Load", Qt::DirectConnection);
    else if (piede->metaObject()->indexOfMethod("Carica()") >= 0)
        QMetaObject::invokeMethod(piede, "Carica", Qt::DirectConnection);
    piede->show();
    QApplication::restoreOverrideCursor();
}

void frmVendulTest::DopoGestPiede()
{
    mPiede = nullptr;
    // Has to be -1 for GestDettaglio to run at all, and it is also how the test further down
    // learns that nothing was opened.
    oiInDett = -1;
    // Called from the footer's closing: a failure (the database unreachable) is said here, once,
    // and never unwinds through the footer's closing, which would leave both windows dead.
    try {
        GestDettaglio(false);
    } catch (const std::exception &) {
        frmMsgCom::MsgErrfrm();
    }
    // The checks refused the way back: no window of the cycle is open, so the header takes
    // the cashier again; the rows stay for the next "&Dettaglio".
    if (oiInDett == -1) {
        // Without this the next press of "&Dettaglio" would delete the rows the cashier has
        // already entered.
        mbTieniRighe = true;
        setEnabled(true);
        show();
    }
}

QWidget *frmVendulTest::FinestraDettaglio() const { return mDettaglio; }
QWidget *frmVendulTest::FinestraPiede() const { return mPiede; }

// ---- Keys ---------------------------------------------------------------------------------

void frmVendulTest::Form_KeyDown(int &KeyCode, int Shift)
{
    // Enter on a button presses it rather than moving on (F10 relies on it).
    if (KeyCode == CodiciTasto::Invio && Shift == 0) {
        if (auto *b = qobject_cast<QPushButton *>(focusWidget())) {
            // Zero marks the key as used, so it is not handled a second time after the click.
            KeyCode = 0;
            b->click();
            return;
        }
    }
    // An answer above 0 means the common keys have dealt with it.
    if (QorendaUtil::KeyDownComune(KeyCode, Shift, this) > 0)
        return;
    if (Shift == CodiciTasto::AltMask && (KeyCode == 49 || KeyCode == 50)) {
        // 49 gives tab 0 and 50 gives tab 1, matching the "(1)" and "(2)" in the captions.
        TasPagine->setCurrentIndex(KeyCode - 49);
        KeyCode = 0;
        return;
    }
    if (KeyCode == CodiciTasto::F10 && Shift == 0) {
        KeyCode = 0;
        // The field left has said an error already (the database down): one key, one box.
        mbUscitaFallita = false;
        // Taking the focus makes the current field run its leave checks, as a click elsewhere
        // would.
        comDettaglio->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        QPointer<QWidget> fuoco = focusWidget();
        // Tested here because the click that follows resets the flag at its start. After a failed
        // leave the Enter is not sent, and the cashier stays in the header.
        if (fuoco && !mbUscitaFallita) {
            QKeyEvent invio(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            // The Enter reaches the first branch of this method, which clicks the focused button
            // and so opens the lines.
            QApplication::sendEvent(fuoco, &invio);
        }
        return;
    }
    QString comando, tasto;
    // comando and tasto are required by the call; what it returns in them is not used.
    QorendaUtil::TastiPagina(KeyCode, Shift, this, false, comando, tasto);
}

void frmVendulTest::Form_KeyPress(int &KeyAscii) { KeyAscii = QorendaUtil::KeyPressComune(KeyAscii); }

void frmVendulTest::Form_KeyUp(int &KeyCode, int Shift)
{
    QWidget *f = focusWidget();
    const std::optional<int> indice = f ? Controlli::Indice(f) : std::nullopt;
    // The name is tested along with the number, since labels, buttons and check boxes share
    // numbers with the fields.
    if (indice && uguale(f->objectName(), "txt"))
        txt_KeyUp(*indice, KeyCode, Shift);
}
