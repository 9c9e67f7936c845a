#include "receipt/lines/frmVendulDett.h"

#include "common/ControlliFinestra.h"
#include "common/Globali.h"
#include "common/LegameLinPag.h"
#include "common/MotivoCampi.h"
#include "common/QorendaUtil.h"
#include "common/frmMsgCom.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/Controlli.h"
#include "platform/errori/ErroreRT.h"
#include "platform/finestre/Forms.h"
#include "platform/finestre/InputTrattenuto.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"
#include "platform/menu/MenuClient.h"
#include "platform/dati/RecDat.h"
#include "platform/finestre/SfondoControllo.h"
#include "platform/finestre/TestoCampo.h"
#include "platform/finestre/Twips.h"
#include "pricing/QorendaUtil.h"
#include "startup/QorendaUtil.h"
#include "startup/mainVendulini.h"
#include "common/utilprg.h"

#include <QFontMetrics>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

namespace {

bool Uguali(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QRect Tw(int x, int y, int w, int h) { return Twips::aPixel(x, y, w, h); }

// The toolbar as the window shows it.
const ControlliFinestra::Bottone Bottoni[] = {
    {"Nuovo", "(N) Nuovo", false},          {"Salva", "(S) Salva", false},
    {"Cancella", "(C) Cancella", false},    {"Annulla", "(A) Annulla", false},
    {"Duplica", "(D) Duplica", false},      {"VarKey", "(R) Varia campi chiave", false},
    {"Punta", "(P) Puntatore", true},       {"VaiA", "(V) Vai a", false},
    {"Inizio", "(I) Inizio Archivio", true}, {"Posiz", "", false},
    {"Fine", "(F) Fine Archivio", false},   {"Aggiorna", "(G) Aggiorna", true},
    {"Trova", "(T) Trova", false},          {"Chiudi", "(H) Chiudi", true},
    {"Menu", "(M) Menu", false},            {"EsciNoSalva", "(E) Esci Annullando", true},
    {"Taglia", "(X) Taglia", true},         {"Copia", "(O) Copia", false},
    {"Incolla", "(W) Incolla", false},      {"Inserisci", "(F10) Inserisci riga", false},
    {"Livelli", "(L) Gestione livelli", true}, {"LivelliCrea", "(K) Gest. livelli con Creazione", false},
    {"LetturaDaFile", "(B) Lettura da File Ascii", false},
};

using ControlliFinestra::Rosso;

// The currency caption 270 names and the counter-value follow one test.
bool InLire(const QString &moneta)
{
    return !Uguali(moneta, gsCodLira) && (Uguali(moneta, gsCodEuro) || !Uguali(gsMoneta, gsCodEuro));
}

} // namespace

frmVendulDett::frmVendulDett(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmVendulDett"));
    setWindowTitle(QStringLiteral("Dettagli Vendulini"));
    Costruisci();
    // A field refused or mended anywhere in the window (the page-lines component, the discount
    // check, the look-ups) brings its reason to the line, or takes it away.
    MotivoCampi::Segui(
        this,
        [this](const QString &motivo) {
            if (motivo.isEmpty()) {
                mCampoRifiutato = nullptr;
                msRifiuto.clear();
                ImpostaMessaggio(QString());
                return;
            }
            QWidget *campo = nullptr;
            for (QWidget *c : SfondoControllo::Colorati(glColErrore))
                if (isAncestorOf(c) && SfondoControllo::Motivo(c) == motivo)
                    campo = c;
            mCampoRifiutato = campo;
            msRifiuto = motivo;
            ImpostaMessaggio(motivo);
        },
        [this] {
            const QLabel *l = Pannelli.value(QStringLiteral("Messaggio"));
            return l ? l->text() : QString();
        });
    // A loaded window of the program: a close asked by the menu unloads it, with its questions,
    // before the header that opened it and before the databases are closed.
    Forms::Registra(this);
}

frmVendulDett::~frmVendulDett()
{
    // A line's write left open by a save that broke off is kept (see IniziaScritturaUnita).
    ConfermaScritturaUnita(true);
}

LinPag *frmVendulDett::ogLinPag()
{
    if (!mLinPag)
        mLinPag = new LinPag(this);
    return mLinPag;
}

QObject *frmVendulDett::tolLinPagObj() const { return tolLinPag; }

QString frmVendulDett::Utente() const { return txt(600) ? txt(600)->text() : QString(); }

// --- the layout ----------------------------------------------------------------------------------

void frmVendulDett::Costruisci()
{
    // The design size; where it opens is decided when it is shown (see SempreInVista).
    resize(Twips::aPixel(12000, 9300));
    auto campo = [this](QWidget *p, int n, int x, int y, int w) {
        QLineEdit *e = ControlliFinestra::Campo(p, mTxt, n, x, y, w);
        connect(e, &QLineEdit::editingFinished, this, [] {});
        return e;
    };
    auto valore = [this](QWidget *p, int n, int x, int y, int w) { return ControlliFinestra::Valore(p, mLab, n, x, y, w); };
    auto didascalia = [this](QWidget *p, int n, const QString &t, int x, int y, int w) {
        return ControlliFinestra::Didascalia(p, mLabel1, n, t, x, y, w);
    };
    // A field's caption that the window never addresses by number.
    auto testo = [](QWidget *p, const QString &t, int x, int y, int w) { return ControlliFinestra::Testo(p, t, x, y, w); };
    auto aiuto = [this](QWidget *p, int n, int x, int y) { return ControlliFinestra::Aiuto(p, mComHlp, n, x, y); };
    auto pannello = [](QWidget *p, const QString &nome, int x, int y, int w, int h) {
        return ControlliFinestra::Pannello(p, nome, x, y, w, h);
    };

    // Toolbar.
    tolLinPag = ControlliFinestra::BarraLinPag(this, Bottoni, {{QStringLiteral("Posiz"), 1200}},
                                               [this](const QString &k) { ButtonComando(k); });
    tolLinPag->setGeometry(Tw(0, 0, 12000, 420));

    // Header strip, display only.
    picFisso = pannello(this, QStringLiteral("picFisso"), 60, 450, 11880, 700);
    // Each caption clear of its box, whatever the font the screen's factor gives it.
    testo(picFisso, QStringLiteral("Vendulino del:"), 0, 0, 1300);
    campo(picFisso, 610, 1380, 0, 1200);
    testo(picFisso, QStringLiteral("Causale Magazzino:"), 2600, 0, 1880);
    campo(picFisso, 620, 4540, 0, 600);
    valore(picFisso, 620, 5150, 0, 2150);
    testo(picFisso, QStringLiteral("Listino:"), 7400, 0, 700);
    campo(picFisso, 700, 8100, 0, 700);
    testo(picFisso, QStringLiteral("Moneta:"), 8900, 0, 800);
    campo(picFisso, 710, 9700, 0, 700);
    // The customer's code as the header shows it ("01-02-000001") needs the wider field.
    testo(picFisso, QStringLiteral("Cliente:"), 0, 360, 1300);
    campo(picFisso, 630, 1300, 360, 1600);
    valore(picFisso, 630, 3000, 360, 3400);
    valore(picFisso, 640, 6500, 360, 3400);
    Rosso(didascalia(picFisso, 700, QStringLiteral("Prezzi Ivati"), 10000, 360, 1400));
    mLabel1.value(700)->hide();
    picFisso->setEnabled(false);

    // Totals row.
    didascalia(this, 285, QStringLiteral("Totale Quantità:"), 60, 1200, 1600);
    valore(this, 285, 1660, 1200, 1100);
    didascalia(this, 270, QStringLiteral("Totale in Euro:"), 2900, 1200, 1500);
    valore(this, 270, 4400, 1200, 1600);
    didascalia(this, 280, QStringLiteral("Totale Merce:"), 6150, 1200, 1300);
    valore(this, 280, 7450, 1200, 1600);
    // The totals are shown whole, in a smaller font when they need one.
    for (int n : {285, 270, 280}) {
        mLab.value(n)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ControlliFinestra::TestoIntero(mLab.value(n));
    }
    Rosso(didascalia(this, 28, QStringLiteral("Solo Visualizzazione"), 9200, 1200, 2600));
    mLabel1.value(28)->hide();

    // Grid and row counter.
    dbgRiga = new QTableView(this);
    dbgRiga->setObjectName(QStringLiteral("dbgRiga"));
    dbgRiga->setGeometry(Tw(60, 1560, 11880, 2800));
    DatRiga = new QObject(this);
    DatRiga->setObjectName(QStringLiteral("DatRiga"));
    txtRiga = new QLineEdit(QStringLiteral("99999 / 99999"), this);
    txtRiga->setObjectName(QStringLiteral("txtRiga"));
    txtRiga->setGeometry(Tw(60, 4400, 1500, 300));
    txtRiga->setReadOnly(true);

    // Line area.
    picDett = pannello(this, QStringLiteral("picDett"), 60, 4760, 11880, 3900);
    QWidget *art = pannello(picDett, QStringLiteral("PicDati"), 0, 0, 11880, 380);
    Controlli::ImpostaIndice(art, 0);
    mPicDati.insert(0, art);
    ComTipoRic = new QPushButton(art);
    ComTipoRic->setObjectName(QStringLiteral("ComTipoRic"));
    // Wide enough for the longer of its two captions, "Ricerca per Codice a Barre (F9)".
    ComTipoRic->setGeometry(Tw(0, 0, 3300, 330));
    connect(ComTipoRic, &QPushButton::clicked, this, [this] { ComTipoRic_Click(); });
    didascalia(art, 19, QStringLiteral("Articolo"), 3360, 0, 800);
    campo(art, 20, 4160, 0, 2000);
    aiuto(art, 20, 6180, 0);
    campo(art, 26, 6520, 0, 5300);
    campo(art, 23, 6520, 0, 5300);
    txt(26)->setEnabled(false);
    txt(26)->hide();

    TasPagine = new QTabBar(picDett);
    TasPagine->setObjectName(QStringLiteral("TasPagine"));
    TasPagine->setGeometry(Tw(0, 420, 9000, 360));
    TasPagine->addTab(QStringLiteral("(&1) Principale"));
    TasPagine->setTabData(0, QStringLiteral("Principale"));
    TasPagine->setTabToolTip(0, QStringLiteral("(1) - Dati Principali dell'articolo"));
    TasPagine->addTab(QStringLiteral("(&2) Altro"));
    TasPagine->setTabData(1, QStringLiteral("Altro"));
    TasPagine->setTabToolTip(1, QStringLiteral("(2) - Altri dati"));
    connect(TasPagine, &QTabBar::currentChanged, this, [this] { TasPagine_Click(); });

    QWidget *p1 = pannello(picDett, QStringLiteral("PicDati"), 0, 780, 9000, 3100);
    Controlli::ImpostaIndice(p1, 1);
    mPicDati.insert(1, p1);
    testo(p1, QStringLiteral("Quantità"), 60, 60, 900);
    campo(p1, 30, 60, 360, 1100);
    testo(p1, QStringLiteral("Prezzo"), 1260, 60, 900);
    campo(p1, 60, 1260, 360, 1300);
    aiuto(p1, 60, 2580, 360);
    testo(p1, QStringLiteral("Sconto Totale"), 2960, 60, 1300);
    campo(p1, 80, 2960, 360, 1300);
    aiuto(p1, 80, 4280, 360);
    valore(p1, 80, 4600, 360, 700);
    testo(p1, QStringLiteral("Prezzo scontato"), 5400, 60, 1450);
    ControlliFinestra::TestoIntero(valore(p1, 180, 5400, 360, 1300));
    testo(p1, QStringLiteral("Importo"), 6900, 60, 1300);
    campo(p1, 70, 6900, 360, 1500);
    txt(70)->setEnabled(false);
    // A stored price or amount wider than its field is shown whole, in a smaller font.
    ControlliFinestra::TestoIntero(txt(60));
    ControlliFinestra::TestoIntero(txt(70));
    // The goods account as it is written ("04-01-000099") needs the wider field.
    testo(p1, QStringLiteral("C/merce:"), 60, 780, 900);
    campo(p1, 160, 960, 780, 1600);
    aiuto(p1, 160, 2580, 780);
    valore(p1, 160, 2900, 780, 3000);
    testo(p1, QStringLiteral("Sconto Tab:"), 60, 1160, 1140);
    campo(p1, 90, 1460, 1160, 1000);
    testo(p1, QStringLiteral("Sconto Art.:"), 2560, 1160, 1100);
    campo(p1, 110, 3720, 1160, 1040);
    testo(p1, QStringLiteral("Sconto Cliente:"), 60, 1540, 1400);
    campo(p1, 100, 1540, 1540, 920);
    testo(p1, QStringLiteral("Sconto Qta:"), 2560, 1540, 1100);
    campo(p1, 120, 3720, 1540, 1040);
    testo(p1, QStringLiteral("Promozione:"), 4860, 1160, 1200);
    che175 = new QCheckBox(p1);
    che175->setObjectName(QStringLiteral("che"));
    Controlli::ImpostaIndice(che175, 175);
    che175->setGeometry(Tw(6100, 1160, 300, 300));
    che175->setEnabled(false);
    testo(p1, QStringLiteral("Unità di Misura:"), 4860, 1540, 1500);
    campo(p1, 140, 6400, 1540, 600);
    txt(140)->setEnabled(false);
    valore(p1, 140, 7050, 1540, 1900);
    testo(p1, QStringLiteral("Disponibilità:"), 60, 1920, 1200);
    valore(p1, 200, 1340, 1920, 1120);
    testo(p1, QStringLiteral("Giacenza:"), 2500, 1920, 980);
    valore(p1, 210, 3500, 1920, 1200);
    Rosso(didascalia(p1, 220, QStringLiteral("Sotto Scorta"), 4800, 1920, 1400));
    Rosso(didascalia(p1, 210, QStringLiteral("Giacenza negativa"), 6300, 1920, 2000));
    mLabel1.value(220)->hide();
    mLabel1.value(210)->hide();
    // Hidden fields of the line.
    testo(p1, QStringLiteral("Colli:"), 60, 2300, 600)->hide();
    campo(p1, 40, 700, 2300, 700)->hide();
    testo(p1, QStringLiteral("Fattore di Conversione:"), 1500, 2300, 2000)->hide();
    campo(p1, 150, 3500, 2300, 900)->hide();
    testo(p1, QStringLiteral("Codice IVA"), 4500, 2300, 1000)->hide();
    campo(p1, 130, 5500, 2300, 600)->hide();
    aiuto(p1, 130, 6120, 2300)->hide();
    valore(p1, 130, 6450, 2300, 1800)->hide();
    testo(p1, QStringLiteral("Perc. Iva"), 60, 2680, 900)->hide();
    campo(p1, 135, 960, 2680, 600)->hide();
    testo(p1, QStringLiteral("Sogg. Sconto Pagamento:"), 1700, 2680, 2000)->hide();
    campo(p1, 75, 3700, 2680, 300)->hide();
    che75 = new QCheckBox(p1);
    che75->setObjectName(QStringLiteral("che"));
    Controlli::ImpostaIndice(che75, 75);
    che75->setGeometry(Tw(4050, 2680, 300, 300));
    che75->hide();
    connect(che75, &QCheckBox::toggled, this, [this] { che_Click(75); });
    testo(p1, QStringLiteral("Omaggio"), 4500, 2680, 800)->hide();
    campo(p1, 170, 5300, 2680, 300)->hide();
    cmb170 = new QComboBox(p1);
    cmb170->setObjectName(QStringLiteral("cmb"));
    Controlli::ImpostaIndice(cmb170, 170);
    cmb170->addItems({QStringLiteral("N-No"), QStringLiteral("S-Omaggio"), QStringLiteral("I-Add.solo Iva")});
    cmb170->setGeometry(Tw(5650, 2680, 1600, 300));
    cmb170->hide();
    campo(p1, 175, 7300, 2680, 300)->hide();
    campo(p1, 215, 7650, 2680, 300)->hide();
    testo(p1, QStringLiteral("Pezzi x Conf.:"), 60, 3000, 1200)->hide();
    valore(p1, 50, 1260, 3000, 900)->hide();
    for (int i = 0; i < 2; ++i) {
        TextSpost[i] = new QLineEdit(p1);
        TextSpost[i]->setObjectName(QStringLiteral("TextSpost"));
        Controlli::ImpostaIndice(TextSpost[i], i);
        TextSpost[i]->setGeometry(i == 0 ? Tw(0, 0, 15, 15) : Tw(8985, 3085, 15, 15));
    }

    QWidget *p2 = pannello(picDett, QStringLiteral("PicDati"), 0, 780, 9000, 3100);
    Controlli::ImpostaIndice(p2, 2);
    mPicDati.insert(2, p2);
    mLabel1.insert(800, testo(p2, QStringLiteral("Lunghezza:"), 60, 60, 1100));
    campo(p2, 800, 1200, 60, 1200);
    mLabel1.insert(810, testo(p2, QStringLiteral("Larghezza:"), 2600, 60, 1100));
    campo(p2, 810, 3700, 60, 1200);
    mLabel1.insert(820, testo(p2, QStringLiteral("Altezza:"), 5100, 60, 1100));
    campo(p2, 820, 6200, 60, 1200);
    for (int n : {800, 810, 820}) {
        mLabel1.value(n)->setObjectName(QStringLiteral("Label1"));
        Controlli::ImpostaIndice(mLabel1.value(n), n);
    }
    auto nota = [this, p2](int n, const QString &t, int y) {
        auto *l = new QLabel(t, p2);
        l->setObjectName(QStringLiteral("Etichetta"));
        l->setGeometry(Tw(60, y, 1100, 300));
        auto *e = new QPlainTextEdit(p2);
        e->setObjectName(QStringLiteral("txt"));
        Controlli::ImpostaIndice(e, n);
        e->setGeometry(Tw(1200, y, 7600, 1100));
        mNote.insert(n, e);
    };
    nota(830, QStringLiteral("Nota sopra:"), 460);
    nota(840, QStringLiteral("Nota sotto:"), 1660);
    campo(p2, 831, 8850, 460, 100)->hide();
    campo(p2, 841, 8850, 1660, 100)->hide();

    QWidget *p5 = pannello(picDett, QStringLiteral("PicDati"), 9100, 780, 2700, 1200);
    Controlli::ImpostaIndice(p5, 5);
    mPicDati.insert(5, p5);
    Rosso(didascalia(p5, 26, QStringLiteral("Articolo Manuale"), 0, 0, 2600));
    Rosso(didascalia(p5, 24, QStringLiteral("RAEE"), 0, 360, 2600));
    Rosso(didascalia(p5, 20, QStringLiteral("Livelli"), 0, 720, 2600));
    for (int n : {26, 24, 20})
        mLabel1.value(n)->hide();

    // Inline level panel, hidden until a line's article has levels: under the flags, each level
    // its caption, code and "..", and its description on the row below, as wide as the panel
    // (a size's description runs to "Extra extra large").
    picLivelli = pannello(this, QStringLiteral("picLivelli"), 9150, 6810, 2790, 1390);
    picLivelli->setAutoFillBackground(true);
    for (int n : {21, 22}) {
        const int y = (n - 21) * 720;
        didascalia(picLivelli, n, n == 21 ? QStringLiteral("Gruppo Liv.1") : QStringLiteral("Gruppo Liv.2"), 0, y, 1150);
        campo(picLivelli, n, 1150, y, 1240);
        aiuto(picLivelli, n, 2410, y);
        valore(picLivelli, n, 0, y + 340, 2710);
    }
    picLivelli->hide();
    // Enter and Tab go from the article's description through the level codes on to the
    // quantity, as the article's leave sends the cashier there.
    setTabOrder(TasPagine, txt(21));
    setTabOrder(txt(21), txt(22));
    // The pages are chosen with Alt+1 and Alt+2 or the mouse: Enter and Tab never stop on their
    // strip, between the article (its description closed) and the level codes or the quantity.
    // Taken out of the stops once the order through it is set.
    TasPagine->setFocusPolicy(Qt::NoFocus);

    // Hidden values of the line.
    picTest = pannello(this, QStringLiteral("picTest"), 60, 8700, 6000, 300);
    Controlli::ImpostaIndice(picTest, 0);
    campo(this, 600, 0, 0, 100)->hide();
    campo(this, 18, 0, 0, 100)->hide();
    didascalia(picTest, 10, QStringLiteral("Riga"), 0, 0, 500);
    campo(picTest, 10, 500, 0, 700);
    valore(picTest, 15, 1300, 0, 900);
    valore(picTest, 290, 2300, 0, 1500);
    valore(picTest, 300, 3900, 0, 1500);
    picTest->hide();

    // Progress panel of the file reading.
    PicMsgElab = pannello(this, QStringLiteral("PicMsgElab"), 3000, 3000, 6000, 1000);
    new QLabel(QStringLiteral("in Elaborazione"), PicMsgElab);
    proDaFare = new QProgressBar(PicMsgElab);
    proDaFare->setObjectName(QStringLiteral("proDaFare"));
    proDaFare->setGeometry(Tw(0, 500, 6000, 300));
    PicMsgElab->hide();

    // Status bar, kept at the bottom by the resize.
    staMessaggi = ControlliFinestra::BarraStato(this, Pannelli);

    timLinPag = new QTimer(this);
    timLinPag->setObjectName(QStringLiteral("timLinPag"));
    timLinPag->setInterval(1);
    timLinPag->setSingleShot(true);
    connect(timLinPag, &QTimer::timeout, this, [this] { timLinPag_Timer(); });
    // What it does next (the levels opened after a save, the keyboard back in a field) is the
    // step of the key that started it: keys struck meanwhile wait for it. Not while it reads a
    // file: the keys act between its records.
    InputTrattenuto::Seguito(timLinPag, [this] { return !mbLetturaFile; });
    // The next record of a reading held back behind a question is looked at again this often.
    timLettura = new QTimer(this);
    timLettura->setObjectName(QStringLiteral("timLettura"));
    timLettura->setInterval(20);
    timLettura->setSingleShot(true);
    connect(timLettura, &QTimer::timeout, this, [this] { PassoLettura(); });
    CollegaCampiStato();
    CollegaCampiRiga();
    SenzaFormeSuCodiciEImporti();
    // A number field takes the digits its column stores, whatever its box: what it holds, stored
    // or typed (a barcode refused in the quantity), is shown whole, in a smaller font when need be.
    for (int n : {30, 40, 150, 800, 810, 820})
        ControlliFinestra::TestoIntero(txt(n));
    // Every command in view at the window's own width: the bar's further rows push the rest down.
    ControlliFinestra::SottoLaBarra(this, tolLinPag, 420);
}

// Every scan rewrites a score of fields, and each write lays the field's text out again; for codes
// and figures the text shaping engine is half of that work and changes nothing (no ligatures, no
// joined letters), so these fields, and only these, are laid out without it. Descriptions,
// names, notes, captions and the grid keep it.
const QList<int> frmVendulDett::CodiciEImportiTxt = {10,  20,  21,  22,  30,  40,  60,  70,  80,  90,  100, 110,
                                                     120, 130, 135, 140, 150, 160, 610, 620, 630, 700, 710, 800,
                                                     810, 820};
const QList<int> frmVendulDett::CodiciEImportiLab = {15, 50, 80, 180, 200, 210, 270, 280, 285, 290, 300};

void frmVendulDett::SenzaFormeSuCodiciEImporti()
{
    QList<QWidget *> campi;
    for (int n : CodiciEImportiTxt)
        campi << txt(n);
    for (int n : CodiciEImportiLab)
        campi << Lab(n);
    for (QWidget *w : campi) {
        QFont f = w->font();
        f.setStyleStrategy(QFont::PreferNoShaping);
        w->setFont(f);
    }
}

void frmVendulDett::ImpostaMessaggio(const QString &testo)
{
    QLabel *l = Pannelli.value(QStringLiteral("Messaggio"));
    if (!l)
        return;
    // A save refused for several fields names them all, one after the other on the bar's line.
    l->setText(testo.isEmpty() && RifiutoAperto() ? msRifiuto
                                                  : QString(testo).replace(QStringLiteral("\r\n"), QStringLiteral(" - ")));
}

bool frmVendulDett::RifiutoAperto()
{
    if (mCampoRifiutato && InErrore(mCampoRifiutato)) {
        if (const QString motivo = SfondoControllo::Motivo(mCampoRifiutato); !motivo.isEmpty())
            msRifiuto = motivo;
        return true;
    }
    // Another field still refused says why in its place.
    QWidget *campo = nullptr;
    msRifiuto = MotivoCampi::PrimoDetto(this, &campo);
    mCampoRifiutato = campo;
    return campo != nullptr;
}

void frmVendulDett::MostraRifiuto(QWidget *campo, const QString &perche)
{
    mCampoRifiutato = campo;
    msRifiuto = perche;
    // The reason stays with the field for as long as it stays refused.
    if (InErrore(campo))
        SfondoControllo::Rifiuta(campo, glColErrore, perche);
    ImpostaMessaggio(perche);
}

void frmVendulDett::ImpostaSuggerimento(const QString &testo)
{
    if (!RifiutoAperto())
        ImpostaMessaggio(testo);
}

// --- the load --------------------------------------------------------------------------------------

void frmVendulDett::Form_Load()
{
    // 1. Common start; the "/RO" switch sets oiAbilRW.
    QorendaUtil::IniziaForm(this, true, true, true, true);
    // 2.
    Controlli::ImpostaHelpContextID(this, 24000);
    Controlli::ImpostaHelpContextID(PicDati(1), 24000);
    // 3. Working values.
    mbSalvaUscita = true;
    mbCampiAbilitati = false;
    miRigaMostrata = -1;
    miArtMostrato = -1;
    miPaginaDati = -1;
    miStatoTimer = 0;
    mbInChiusura = mbModoIns = mbModoInsCom = mbAutoSalvaFatto = mbLetturaFile = false;
    miNumFileLett = miRigaIns = miSpostaInCorso = miCopiaTaglia = 0;
    mlInsPrimaSosp = 0;
    miInsFondoSosp = 0;
    mdTotPrec = mdQtaPrec = 0;
    oiLivelliCrea = 0;
    mlColArticolo = ColoreBGR::daColore(Label1(19)->palette().color(QPalette::WindowText));
    osNumDecQta = gsFmtQta;
    // 4.
    Label1(700)->setVisible(Uguali(osPrzIvato, QStringLiteral("S")));
    // 5. Personal options.
    auto opzione = [](const char *sezione, const char *chiave, const QVariant &predefinito) {
        return QorendaUtil::LeggiParPers(QString::fromLatin1(sezione), QString::fromLatin1(chiave), predefinito);
    };
    msLabLarg = opzione("Articoli", "LabLarg", QString()).toString();
    if (!FunzGen::Vuoto(msLabLarg))
        Label1(810)->setText(msLabLarg);
    msLabAlt = opzione("Articoli", "LabAlt", QString()).toString();
    if (!FunzGen::Vuoto(msLabAlt))
        Label1(820)->setText(msLabAlt);
    msLabLung = opzione("Articoli", "LabLung", QString()).toString();
    if (!FunzGen::Vuoto(msLabLung))
        Label1(800)->setText(msLabLung);
    mdDivPezziConf = FunzGen::ANumero(opzione("Articoli", "DivPezziConf", QStringLiteral("1")));
    msPrezziScontatiIvati = opzione("Vendulini", "PrezziScontatiIvati", QStringLiteral("S")).toString();
    miNumDecValUni = Uguali(gsRegPrzTotale, QStringLiteral("S"))
                         ? FunzGen::AIntero(opzione("Vendulini", "NumDecValUni", -1))
                         : -1;
    mbMostraCostoUltimo = Uguali(opzione("Vendulini", "MostraCostoUltimo", QString()).toString(), QStringLiteral("S"));
    const bool lettura = Uguali(opzione("Vendulini", "LettArtDafile", QString()).toString(), QStringLiteral("S"));
    // 6, 7.
    ComTipoRic->setText(mainVendulini::DescrTipoRicerca());
    ColBackAutoSalva();
    // 8. Header strip.
    txt(600)->setText(goMenuClient ? goMenuClient->Utente() : QString());
    txt(610)->setText(osDataRif);
    txt(620)->setText(osCauMag);
    txt(630)->setText(osIntest);
    Lab(630)->setText(osIntRagSoc);
    Lab(640)->setText(osIntRagSoc2);
    txt(700)->setText(osListino);
    txt(710)->setText(osMoneta);
    // 9.
    {
        QString msg;
        int anno = 0;
        QorendaUtil::ControllaDataEsercizio(FunzGen::AData(osDataRif, true), anno, msg);
        miAnnoMag = anno;
    }
    // 10.
    Label1(270)->setText(QStringLiteral("Totale in ") + (InLire(osMoneta) ? QStringLiteral("Lire:") : QStringLiteral("Euro:")));
    // 11, 12. Binding.
    LinPag *lp = ogLinPag();
    LegameLinPag::Collega(*lp, this, this, tolLinPag, txtRiga, dbgRiga, DatRiga, gsTabDett);
    msSqlRighe = PrepSql();
    connect(lp, &LinPag::MessaggioStato, this, &frmVendulDett::ImpostaMessaggio, Qt::UniqueConnection);
    connect(lp, &LinPag::ScritturaFallita, this, &frmVendulDett::ScritturaFallita, Qt::UniqueConnection);
    // 13.
    RegistraCampi();
    // 14, 15.
    LegameLinPag::Chiavi(*lp, txt(10), txt(20));
    // 16. Hooks, in this order.
    for (int codice : {16, 4, 10, 13, 7, 17, 8, 6, 19, 3, 20, 0})
        lp->RegistraHook(codice, true);
    // 17.
    lp->OpzioneAvvio(0);
    lp->ImmaginiToolbar(gsPrefImg);
    // 18. Toolbar buttons.
    auto bottone = [this](const char *k) { return Controlli::Azione(tolLinPag, QLatin1String(k)); };
    for (const char *k : {"EsciNoSalva", "Inserisci"})
        bottone(k)->setEnabled(true);
    for (const char *k : {"Livelli", "LivelliCrea"}) {
        bottone(k)->setEnabled(false);
        bottone(k)->setVisible(Uguali(gsGesTaglie, QStringLiteral("S")));
    }
    // 19. File reading.
    mbLettArtDaFile = lettura;
    ImpLetDaFile(gsParLettDaFile, true);
    // 20, 21.
    miCopiaTaglia = 0;
    lp->ApriSql(msSqlRighe, QVariant(), true, 3);
    PersColonne();
    // 22.
    txt(26)->setMaxLength(txt(23)->maxLength());
    // 23.
    QorendaUtil::FineCaricaForm(this, true, true, true);
    // 24.
    mlTopPicLiv = Twips::daPixel(picLivelli->y());
    mlLeftPicLiv = Twips::daPixel(picLivelli->x());
    const int cimaGriglia = Twips::daPixel(dbgRiga->y());
    switch (oiPosPicLiv) {
    case 1: picLivelli->move(Twips::aPixel(60), Twips::aPixel(cimaGriglia + 100)); break;
    case 2: picLivelli->move(picLivelli->x(), Twips::aPixel(cimaGriglia + 100)); break;
    case 3: picLivelli->move(Twips::aPixel(60), picLivelli->y()); break;
    default: break;
    }
    // 25.
    utilprg::ImpostaDimForm(this, olFormDettWidth, olFormDettHeight, olFormDettLeft, olFormDettTop);
    CollegaEventi();
    mbAbilLostFocus = true;
    // 26.
    miStatoTimer = 3;
    timLinPag->start();
}

void frmVendulDett::RegistraCampi()
{
    LinPag *lp = ogLinPag();
    auto dim = [](int cifre, int decimali) { return LinPag::DimensioneCampo(cifre, decimali); };
    // The unit-price decimals after discount follow the personal option.
    int d = oiNumDecMonGes;
    QString m1 = osNumDecMonGesPers, m2 = osNumDecMonGes;
    if (miNumDecValUni == -2) {
        d = 9;
        m1 = m2 = FunzGen::FormatoNumero(0, 9, QStringLiteral("#"), true, QStringLiteral("#,###"), QVariant(), QString(),
                                         QStringLiteral("^"));
    } else if (miNumDecValUni >= 0) {
        d = miNumDecValUni;
        m1 = FunzGen::FormatoNumero(0, d, QVariant(), true, QStringLiteral("#,###"), QVariant(), QString(),
                                    QStringLiteral("^"));
        m2 = FunzGen::FormatoNumero(0, d, QStringLiteral("#"), true, QStringLiteral("#,###"), QVariant(), QString(),
                                    QStringLiteral("^"));
    }
    const QVariant no;
    const QVariant si = true;
    struct Reg {
        int campo;
        QString colonna;
        QWidget *ctl;
        QVariant titolo, colGriglia, descr;
        int chiave, tipo, modo;
        QString predef;
        double dimensione;
        QVariant obblig;
        QString formato;
        QVariant formato2;
        bool ultimo;
    };
    const QString conto = QStringLiteral("|-|GruppoVen|MastroVen|ContoVen");
    const std::vector<Reg> registro = {
        {600, "Utente", txt(600), no, no, no, 1, -1, 2, {}, 0, no, {}, no, true},
        {10, "RigDet", txt(10), no, no, no, 1, -1, 0, {}, 0, si, {}, no, true},
        {15, "RigLiv", Lab(15), no, no, no, 0, -1, 0, {}, 0, si, {}, no, true},
        {20, "Articolo", txt(20), no, no, no, 0, -1, 0, {}, -1, si, {}, no, false},
        {18, "TipoRiga", txt(18), no, no, no, 0, -1, 0, QStringLiteral("A"), 0, si, {}, no, true},
        {23, "Descrizione", txt(23), no, no, no, 0, -1, 0, {}, 0, no, {}, no, true},
        {30, "Qta", txt(30), QStringLiteral("Quantità"), no, no, 0, 7, 0, gsQtaDef, dim(10, giNumDecQta), si, gsFmtQtaB,
         osNumDecQta, false},
        {40, "Colli", txt(40), no, no, no, 0, 3, 0, {}, 6, no, {}, no, false},
        {60, "ValUnitario", txt(60), QStringLiteral("Val_Unitario"), no, no, 0, 7, 0, {}, dim(-14, oiNumDecMonGes), no,
         osNumDecMonGesPers, osNumDecMonGes, false},
        {180, "ValUnitarioScont", Lab(180), QStringLiteral("Val_UnitarioScont"), no, no, 0, 7, 0, {}, dim(-14, d), no, m1,
         m2, false},
        {70, "ValTotale", txt(70), QStringLiteral("Val_Totale"), no, no, 0, 7, 0, {}, dim(-14, oiNumDecMon), no,
         osNumDecMonPers, osNumDecMon, false},
        {290, "ValLire", Lab(290), no, no, no, 0, 7, 0, {}, dim(-20, giNumDecLire), no, gsFmtLireB, gsFmtLire, true},
        {300, "ValEuro", Lab(300), no, no, no, 0, 7, 0, {}, dim(-20, giNumDecVet[1]), no, gsFmtEuroB, gsFmtEuro, true},
        {75, "FlScontoPag", txt(75), no, no, no, 0, -1, 0, QStringLiteral("S"), 0, no, {}, no, false},
        {80, "ScontoTot", txt(80), no, no, no, 0, -1, 0, {}, 0, no, {}, no, false},
        {90, "ScontoTab", txt(90), no, no, no, 0, -1, 0, {}, 0, no, {}, no, false},
        {100, "ScontoCli", txt(100), no, no, no, 0, -1, 0, osScontoClie, 0, no, {}, no, false},
        {110, "ScontoArt", txt(110), no, no, no, 0, -1, 0, {}, 0, no, {}, no, false},
        {120, "ScontoQuant", txt(120), no, no, no, 0, -1, 0, {}, 0, no, {}, no, false},
        {130, "Iva", txt(130), no, no, no, 0, -1, 0, {}, 0, no, {}, no, false},
        {135, "PercIva", txt(135), no, no, no, 0, -1, 0, {}, 0, no, {}, no, false},
        {140, "UM", txt(140), no, no, no, 0, -1, 0, {}, 0, si, {}, no, false},
        {150, "FatCon", txt(150), no, no, no, 0, 7, 0, {}, dim(10, 3), si, QStringLiteral("#,###.^^^"),
         QStringLiteral("#,###.000"), true},
        {160, conto, txt(160), QStringLiteral("ContoRicavo"), QStringLiteral("ContoRicavo"), QStringLiteral("Conto Ricavo"),
         0, -1, 0, FunzGen::FormattaConto(osGruppoMer + osMastroMer + osContoMer, QStringLiteral("Conto")), 0, si, {},
         no, false},
        {170, "Omaggio", txt(170), no, no, no, 0, -1, 0, QStringLiteral("N"), 0, no, {}, no, false},
        {175, "Promozione", txt(175), no, no, no, 0, -1, 0, QStringLiteral("N"), 0, no, {}, no, false},
        {800, "Lunghezza", txt(800), no, no, no, 0, 7, 0, {}, dim(-14, 4), no, QStringLiteral("#,###.####"), no, false},
        {810, "Larghezza", txt(810), no, no, no, 0, 7, 0, {}, dim(-14, 4), no, QStringLiteral("#,###.####"), no, false},
        {820, "Altezza", txt(820), no, no, no, 0, 7, 0, {}, dim(-14, 4), no, QStringLiteral("#,###.####"), no, false},
        {215, "RigLivRAEE", txt(215), no, no, no, 0, -1, 0, {}, 0, no, {}, no, false},
        {831, "NotaSopraStamp", txt(831), no, no, no, 0, -1, 0, QStringLiteral("A"), 0, no, {}, no, false},
        {830, "NotaSopra", Nota(830), no, no, no, 0, -1, 0, {}, 0, no, {}, no, false},
        {840, "NotaSotto", Nota(840), no, no, no, 0, -1, 0, {}, 0, no, {}, no, false},
        {841, "NotaSottoStamp", txt(841), no, no, no, 0, -1, 0, QStringLiteral("A"), 0, no, {}, no, false},
    };
    for (const Reg &r : registro) {
        msCampo[r.campo] = r.colonna;
        QVariant esito;
        lp->RegistraCampo(r.colonna, r.ctl, r.titolo, r.colGriglia, r.descr, r.chiave, r.tipo, r.modo, -1, 0, r.predef,
                          r.dimensione, r.obblig, r.formato, r.formato2, 2, r.ultimo, &esito);
    }
    // A refusal names a field by the caption the cashier reads beside it (the grid keeps the
    // titles above); a hidden field by the caption it would show.
    const std::pair<QWidget *, const char *> didascalie[] = {
        {txt(30), "Quantità"},        {txt(40), "Colli"},           {txt(60), "Prezzo"},
        {Lab(180), "Prezzo scontato"}, {txt(70), "Importo"},         {txt(80), "Sconto Totale"},
        {txt(90), "Sconto Tab"},      {txt(110), "Sconto Art."},    {txt(100), "Sconto Cliente"},
        {txt(120), "Sconto Qta"},     {txt(160), "C/merce"},        {txt(140), "Unità di Misura"},
        {txt(150), "Fattore di Conversione"}, {txt(130), "Codice IVA"}, {txt(135), "Perc. Iva"},
        {txt(800), "Lunghezza"},      {txt(810), "Larghezza"},      {txt(820), "Altezza"},
    };
    for (const auto &[controllo, didascalia] : didascalie)
        lp->DidascaliaCampo(controllo, QString::fromUtf8(didascalia));
}

// --- pages ---------------------------------------------------------------------------------------------

void frmVendulDett::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    PosaBarraStato();
    tolLinPag->setGeometry(0, 0, width(), tolLinPag->height());
    if (TasPagine && picDett)
        Form_Resize();
}

// The message bar along the window's bottom edge, as tall as its text in the font it has now: a
// font grown with the window is measured at once, not at the bar's next layout.
void frmVendulDett::PosaBarraStato()
{
    const int alto = std::max(staMessaggi->sizeHint().height(), QFontMetrics(staMessaggi->font()).height() + 6);
    staMessaggi->setGeometry(0, height() - alto, width(), alto);
}

void frmVendulDett::Form_Resize()
{
    if (mLinPag)
        mLinPag->Ridimensiona();
    if (!PicDati(1))
        return;
    const QRect area(TasPagine->x(), TasPagine->geometry().bottom() + 1, TasPagine->width(),
                     picDett->height() - TasPagine->geometry().bottom() - 1);
    for (int i = 1; i < TasPagine->count(); ++i)
        PicDati(i)->setGeometry(area);
    int corrente = TasPagine->currentIndex() + 1;
    bool fuoco = false;
    SistemaPagina(corrente, fuoco);
}

void frmVendulDett::TasPagine_Click()
{
    const int scelta = TasPagine->currentIndex() + 1;
    if (scelta == miPaginaDati)
        return;
    miPaginaDati = scelta;
    setFocus();
    int p = miPaginaDati;
    bool fuoco = true;
    SistemaPagina(p, fuoco);
}

void frmVendulDett::SistemaPagina(int &piCorrente, bool &pbSetFocus)
{
    QWidget *pagina = PicDati(piCorrente);
    if (pagina)
        pagina->setEnabled(true);
    if (pbSetFocus) {
        if (piCorrente == 1)
            FunzGen::SelezionaTab(txt(20), true);
        else if (piCorrente == 2)
            FunzGen::SelezionaTab(txt(800), true);
    }
    if (pagina) {
        pagina->setGeometry(TasPagine->x(), TasPagine->geometry().bottom() + 1, TasPagine->width(),
                            picDett->height() - TasPagine->geometry().bottom() - 1);
        pagina->show();
        pagina->raise();
    }
    for (int i = 1; i <= TasPagine->count(); ++i)
        if (i != piCorrente && PicDati(i)) {
            PicDati(i)->setEnabled(false);
            PicDati(i)->hide();
        }
}

// --- commands and the component's calls ---------------------------------------------------------------------

void frmVendulDett::DatRefresh()
{
    ogLinPag()->Rinfresca(true, QStringLiteral("M"), 0, QStringLiteral("dd/mm/yyyy"));
    PersColonne();
    CalcTotDocum();
}

bool frmVendulDett::RigaNuovaMemorizzata()
{
    if (msRigLivDato.isEmpty())
        return false;
    try {
        RecDat rd;
        const QString h = rd.ApriLegata(goDbase, gsNomeDb, QString(),
                                        QStringLiteral("SELECT RigLiv FROM ") + gsTabDett +
                                            QStringLiteral(" WHERE Utente = ? AND RigLiv = ?"),
                                        {Utente(), qlonglong(FunzGen::ALong(msRigLivDato))}, false, 4);
        const bool c = !rd.Vuoto(h);
        rd.Chiudi(h);
        return c;
    } catch (const std::exception &) {
        return false;
    }
}

void frmVendulDett::ScritturaFallita(const QString &testo)
{
    mbRigaNonScritta = true;
    // The totals follow the rows as stored; a new line still in the fields takes its number
    // afresh at the next save.
    try {
        CalcTotDocum();
    } catch (const std::exception &) {
    }
    if (ogLinPag()->Stato() == 2 && !msRigLivDato.isEmpty()) {
        txt(10)->setText(msRigDetPrima);
        Lab(15)->setText(msRigLivPrima);
    }
    msRigLivDato.clear();
    const QString prima = std::exchange(msAggiuntaErrore, QString());
    const QString messaggio = (prima.isEmpty() ? QString() : prima + u'\n') + testo +
                              QStringLiteral("\nLe righe mostrate sono quelle memorizzate: ripetere l'operazione.");
    if (mbRecordInTransazione)
        msScritturaTaciuta = messaggio;
    else
        frmMsgCom::msgCom(messaggio);
}

void frmVendulDett::ChiudiFrm() { close(); }

void frmVendulDett::MenuFrm() { mainVendulini::TornaAlMenu(); }

// --- line row and work table ------------------------------------------------------------------------------------

QString frmVendulDett::PrepSql()
{
    const QString t = gsTabDett;
    QStringList colonne;
    for (const char *c : {"Utente", "RigDet", "RigLiv", "TipoRiga", "Articolo"})
        colonne << t + u'.' + QString::fromLatin1(c);
    colonne << QStringLiteral("Articoli.Descrizione AS DescrArticolo");
    for (const char *c : {"Descrizione", "Qta", "ValUnitario", "ValUnitarioScont", "ValTotale", "ScontoTot", "Iva",
                          "PercIva"})
        colonne << t + u'.' + QString::fromLatin1(c);
    colonne << QStringLiteral("COALESCE(%1.GruppoVen, '') || '-' || COALESCE(%1.MastroVen, '') || '-' || "
                              "COALESCE(%1.ContoVen, '') AS ContoRicavo")
                   .arg(t);
    for (const char *c : {"GruppoVen", "MastroVen", "ContoVen", "Lunghezza", "Larghezza", "Altezza", "ValLire",
                          "ValEuro", "ScontoCli", "ScontoArt", "ScontoTab", "ScontoQuant", "FlScontoPag", "Promozione",
                          "UM", "FatCon", "Colli", "Omaggio", "CopiaTaglia", "RigLivRAEE", "NotaSopra",
                          "NotaSopraStamp", "NotaSotto", "NotaSottoStamp"})
        colonne << t + u'.' + QString::fromLatin1(c);
    const QString sql = QStringLiteral("SELECT ") + colonne.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + t +
                        QStringLiteral(" LEFT JOIN Articoli ON ") + t + QStringLiteral(".Articolo = Articoli.Articolo") +
                        QStringLiteral(" WHERE ") + t + QStringLiteral(".Utente = ") +
                        FunzGen::LetteraleSql(Utente(), FunzGen::TvTesto) + QStringLiteral(" ORDER BY ") + t +
                        QStringLiteral(".RigDet");
    CalcTotDocum();
    return sql;
}

void frmVendulDett::PersColonne()
{
    if (!mLinPag)
        return;
    struct Col {
        QString nome;
        int larghezza;
        QString titolo;
        bool nascosta;
    };
    const QString vuoto;
    const std::vector<Col> colonne = {
        {msCampo[20], 1900, vuoto, false},        {QStringLiteral("DescrArticolo"), 4500, vuoto, false},
        {msCampo[30], 800, vuoto, false},         {msCampo[60], 1000, vuoto, false},
        {msCampo[180], 1000, vuoto, false},       {msCampo[70], 1000, vuoto, false},
        {msCampo[80], 800, vuoto, false},         {msCampo[140], 350, vuoto, true},
        {msCampo[150], 800, vuoto, true},         {msCampo[830], 1000, vuoto, false},
        {msCampo[840], 1000, vuoto, false},       {QStringLiteral("Lunghezza"), 0, msLabLung, false},
        {QStringLiteral("Larghezza"), 0, msLabLarg, false}, {QStringLiteral("Altezza"), 0, msLabAlt, false},
    };
    for (const Col &c : colonne) {
        try {
            if (c.larghezza > 0)
                mLinPag->LarghezzaColonna(c.nome, c.larghezza);
            if (!FunzGen::Vuoto(c.titolo))
                mLinPag->TitoloColonna(c.nome, c.titolo);
            if (c.nascosta)
                mLinPag->NascondiColonna(c.nome, 0, 0);
        } catch (...) {
            // A column that cannot be set is left as the component made it.
        }
    }
    // The line's discounts, flags, notes and sizes are read in its fields, not in the grid: the
    // grid keeps its room for the article, its quantity and its prices, the amount in sight.
    for (const char *c : {"PercIva", "GruppoVen", "MastroVen", "ContoVen", "CopiaTaglia", "Colli", "NotaSopraStamp",
                          "NotaSottoStamp", "ScontoCli", "ScontoArt", "ScontoTab", "ScontoQuant", "FlScontoPag",
                          "Promozione", "Omaggio", "RigLivRAEE", "NotaSopra", "NotaSotto", "Lunghezza", "Larghezza",
                          "Altezza"}) {
        try {
            mLinPag->NascondiColonna(QString::fromLatin1(c), 0, 0);
        } catch (...) {
        }
    }
}

bool frmVendulDett::ControValoreInLire(const QString &moneta) { return InLire(moneta); }

QString frmVendulDett::ControValore(double pdTotale) const
{
    double lire = 0, euro = 0;
    QorendaUtil::ConvMonete(pdTotale, FunzGen::ANumero(osCambio), osMonOper, osMoneta, &lire, &euro, nullptr, true,
                            true, true, QVariant(), QVariant(), QVariant(), false, false, QStringLiteral("E"),
                            QStringLiteral("E"), false);
    if (InLire(osMoneta))
        return FunzGen::FormatoNumero(lire, giNumDecLire, QVariant(), false, QStringLiteral("#,###"), QVariant(),
                                      QString(), QStringLiteral("^"));
    return FunzGen::FormatoNumero(euro, giNumDecVet[1], QVariant(), false, QStringLiteral("#,###"), QVariant(),
                                  QString(), QStringLiteral("^"));
}

void frmVendulDett::CalcTotDocum()
{
    const QString dove =
        QStringLiteral(" FROM ") + gsTabDett + QStringLiteral(" WHERE Utente = ") + FunzGen::LetteraleSql(Utente(), FunzGen::TvTesto);
    RecDat rd;
    QString h = rd.Apri(goDbase, gsNomeDb, QString(), QStringLiteral("SELECT MAX(RigLiv) AS MaxRigLiv") + dove, false, 4);
    mlUltRigLiv = FunzGen::ALong(rd.LeggiCampo(h, QStringLiteral("MaxRigLiv")));
    rd.Chiudi(h);
    // Goods totals: article and manual lines, gift lines included (the footer charges them).
    h = rd.Apri(goDbase, gsNomeDb, QString(),
                QStringLiteral("SELECT SUM(ValTotale) AS TotDocum, SUM(Qta) AS TotQta") + dove +
                    QStringLiteral(" AND TipoRiga IN ('A', 'M')"),
                false, 4);
    const double totale = FunzGen::ANumero(rd.LeggiCampo(h, QStringLiteral("TotDocum")));
    const double qta = FunzGen::ANumero(rd.LeggiCampo(h, QStringLiteral("TotQta")));
    rd.Chiudi(h);
    Lab(280)->setText(FunzGen::FormatoNumero(totale, oiNumDecMon, QVariant(), false, QStringLiteral("#,###"), QVariant(),
                                             QString(), QStringLiteral("^")));
    // The counter-value starts from the total as shown.
    Lab(270)->setText(ControValore(FunzGen::ANumero(Lab(280)->text())));
    Lab(285)->setText(FunzGen::FormatoNumero(qta, giNumDecQta, QVariant(), false, QStringLiteral("#,###"), QVariant(),
                                             QString(), QStringLiteral("^")));
}

QString frmVendulDett::MsgRigheMassime()
{
    // Positions pass through an offset of 10000 while they shift: a receipt stays below it.
    return QStringLiteral("Raggiunto il numero massimo di righe (%1)").arg(9999);
}

QString frmVendulDett::RicUltNum()
{
    // The fields are checked as the save will find them, numbered, without writing a number
    // into them and back: the line field is left as writing its own text back leaves it.
    QVariant esito;
    const QString r = ogLinPag()->ControllaCampiCome({{txt(10), QStringLiteral("1")}, {Lab(15), QStringLiteral("1")}},
                                                     &esito);
    TestoCampo::Scrivi(txt(10), txt(10)->text());
    if (!r.isEmpty())
        return r;
    // Positions pass through an offset above every real one while they shift: a receipt stays
    // below it. The lines are counted, not their numbers.
    constexpr long Scostamento = 10000;
    // The highest number is read through the index, at the same cost whatever the receipt's
    // length. Each line has a number of its own from 1 up, so there are no more lines than the
    // highest number: they are counted (a reading of all of them) only when that number comes
    // near the offset.
    RecDat rd;
    QString h = rd.ApriLegata(goDbase, gsNomeDb, QString(),
                              QStringLiteral("SELECT MAX(RigDet) AS Ultima FROM ") + gsTabDett +
                                  QStringLiteral(" WHERE Utente = ?"),
                              {Utente()}, false, 4);
    long ultima = rd.Vuoto(h) ? 0 : FunzGen::ALong(rd.LeggiCampo(h, QStringLiteral("Ultima")));
    rd.Chiudi(h);
    long righe = ultima;
    // An article with a fee line takes its place only with room for that line too: the two go
    // together or not at all.
    const long servono = !msArtRAEE.trimmed().isEmpty() && !mbSalvaRAEE ? 2 : 1;
    if (ultima + servono >= Scostamento) {
        h = rd.ApriLegata(goDbase, gsNomeDb, QString(),
                          QStringLiteral("SELECT COUNT(*) AS Righe FROM ") + gsTabDett + QStringLiteral(" WHERE Utente = ?"),
                          {Utente()}, false, 4);
        righe = rd.Vuoto(h) ? 0 : FunzGen::ALong(rd.LeggiCampo(h, QStringLiteral("Righe")));
        rd.Chiudi(h);
    }
    if (righe + servono >= Scostamento)
        return MsgRigheMassime();
    if (ultima + 1 >= Scostamento) {
        // Lines numbered up to the offset (left lifted by a shift that broke off): numbered
        // 1, 2, … again first.
        RinumeraUtente();
        ultima = righe;
        QTimer::singleShot(0, this, [this] { ogLinPag()->RinfrescaRiga(); });
    }
    if (miRigaIns > 0) {
        // Inserted after the last line (a scan at the end of the receipt): no line to move.
        if (miRigaIns <= ultima) {
            long spostamento = Scostamento;
            SpostaRighe(msCampo[10], gsTabDett, miRigaIns, 1, spostamento);
        }
        txt(10)->setText(QString::number(miRigaIns));
    } else {
        txt(10)->setText(QString::number(ultima + 1));
    }
    Lab(15)->setText(QString::number(mlUltRigLiv + 1));
    ++mlUltRigLiv;
    return {};
}

void frmVendulDett::SpostaRighe(const QString &psCampo, const QString &psFile, int piNumRecIni, int piNumMuovi,
                                long &plSpostatmp, const QVariant &pvCopiaTaglia)
{
    // Names only from the program's own lists.
    if (psCampo.compare(msCampo[10], Qt::CaseInsensitive) != 0 || psFile.compare(gsTabDett, Qt::CaseInsensitive) != 0)
        throw ErroreRT(3078, QStringLiteral("Colonna o tabella non valida"));
    const QString utente = QStringLiteral(" WHERE Utente = ") + FunzGen::LetteraleSql(Utente(), FunzGen::TvTesto);
    QString sql = QStringLiteral("UPDATE ") + psFile + QStringLiteral(" SET ") + psCampo + QStringLiteral(" = ") + psCampo +
                  QStringLiteral(" + ") + FunzGen::LetteraleSql(qlonglong(plSpostatmp), FunzGen::TvLong) + utente +
                  QStringLiteral(" AND ") + psCampo + QStringLiteral(" >= ") +
                  FunzGen::LetteraleSql(qlonglong(piNumRecIni), FunzGen::TvLong);
    if (pvCopiaTaglia.isValid())
        sql += QStringLiteral(" AND CopiaTaglia = ") + FunzGen::LetteraleSql(pvCopiaTaglia.toInt(), FunzGen::TvIntero);
    goDbase->EseguiSql(gsNomeDb, sql);
    if (piNumMuovi == 0)
        return;
    const QString passo = piNumMuovi < 0 ? QStringLiteral(" - ") + QString::number(-piNumMuovi)
                                         : QStringLiteral(" + ") + QString::number(piNumMuovi);
    goDbase->EseguiSql(gsNomeDb, QStringLiteral("UPDATE ") + psFile + QStringLiteral(" SET ") + psCampo + QStringLiteral(" = ") +
                                     psCampo + QStringLiteral(" - ") +
                                     FunzGen::LetteraleSql(qlonglong(plSpostatmp), FunzGen::TvLong) + passo + utente +
                                     QStringLiteral(" AND ") + psCampo + QStringLiteral(" >= ") +
                                     FunzGen::LetteraleSql(qlonglong(plSpostatmp), FunzGen::TvLong));
}

void frmVendulDett::RinumeraUtente()
{
    // All of them or none, from the order read in the same transaction: a renumbering cut
    // half-way would leave lines lifted or two lines with one number.
    goDbase->IniziaTransazione(gsNomeDb);
    try {
        // In position order: each line takes a number no higher than its own, so no two meet.
        QList<qlonglong> ordine;
        RecDat rd;
        const QString h = rd.ApriLegata(goDbase, gsNomeDb, QString(),
                                        QStringLiteral("SELECT RigLiv, RigDet FROM ") + gsTabDett +
                                            QStringLiteral(" WHERE Utente = ? ORDER BY RigDet"),
                                        {Utente()}, false, 4);
        for (; !rd.Fine(h); rd.Successivo(h))
            ordine << FunzGen::ALong(rd.LeggiCampo(h, QStringLiteral("RigLiv")));
        rd.Chiudi(h);
        qlonglong numero = 0;
        for (qlonglong rigLiv : ordine)
            goDbase->EseguiLegata(gsNomeDb,
                                  QStringLiteral("UPDATE ") + gsTabDett +
                                      QStringLiteral(" SET RigDet = ? WHERE Utente = ? AND RigLiv = ?"),
                                  {++numero, Utente(), rigLiv})
                ->finish();
        goDbase->ConfermaTransazione(gsNomeDb);
    } catch (...) {
        try {
            goDbase->AnnullaTransazione(gsNomeDb);
        } catch (...) {
            // A lost connection has undone it already.
        }
        throw;
    }
}

void frmVendulDett::RenumRighe(RecDat *pgRecDat, const QString &psRecDat, const QString &psCampo, int)
{
    qint16 contatore = 1;
    pgRecDat->Primo(psRecDat);
    while (!pgRecDat->Fine(psRecDat)) {
        pgRecDat->Modifica(psRecDat);
        pgRecDat->ScriviCampo(psRecDat, psCampo, contatore);
        pgRecDat->Registra(psRecDat);
        ++contatore;
        pgRecDat->Successivo(psRecDat);
    }
}
