// The level-rows window: layout, load, rows query, grid columns, totals, keys, deferred
// actions and close.
#include "levels/frmVendulDeLiv.h"

#include "common/ControlliFinestra.h"
#include "common/FuocoCampo.h"
#include "common/FunVarie.h"
#include "common/LegameLinPag.h"
#include "common/Globali.h"
#include "common/MotivoCampi.h"
#include "common/QorendaUtil.h"
#include "common/frmMsgCom.h"
#include "levels/CalcoliLivelli.h"
#include "levels/Livelli.h"
#include "platform/finestre/CodiciTasto.h"
#include "platform/finestre/Controlli.h"
#include "platform/finestre/Forms.h"
#include "platform/finestre/InputTrattenuto.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"
#include "platform/menu/MenuClient.h"
#include "platform/dati/RecDat.h"
#include "platform/finestre/Twips.h"
#include "pricing/QorendaUtil.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaProperty>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

namespace {

// Names are compared without regard to case because the code spells some of them differently from
// the widgets: DisabCampiTerminale looks for "picdett" while the panel is called "picDett". The
// right-hand text is read as Latin-1, so only plain ASCII literals belong there.
bool Uguali(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

QRect Tw(int x, int y, int w, int h) { return Twips::aPixel(x, y, w, h); }

// The first text of each entry is the key that a press hands to ButtonComando, so changing one
// means changing what that method recognises. "du" and "Posiz" have no caption; Costruisci gives
// these two a width of their own when it builds the bar. "Duplica" is listed here but made
// invisible at the end of Form_Load.
const ControlliFinestra::Bottone Bottoni[] = {
    {"Nuovo", "(N) Nuovo", false},           {"Salva", "(S) Salva", false},
    {"Cancella", "(C) Cancella", false},     {"Annulla", "(A) Annulla", false},
    {"Duplica", "(D) Duplica", false},       {"VarKey", "(R) Varia campi chiave", false},
    {"Punta", "(P) Puntatore", true},        {"VaiA", "(V) Vai a", false},
    {"du", "", false},                       {"Inizio", "(I) Inizio Archivio", true},
    {"Posiz", "", false},                    {"Fine", "(F) Fine Archivio", false},
    {"Aggiorna", "(G) Aggiorna", true},      {"Trova", "(T) Trova", false},
    {"Chiudi", "(H) Chiudi", true},          {"Menu", "(M) Menu", false},
};

using ControlliFinestra::Rosso;

} // namespace

frmVendulDeLiv::frmVendulDeLiv(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmVendulDeLiv"));
    setWindowTitle(QStringLiteral("Dettagli Livelli dello Vendulino"));
    // Qt destroys the window once a close is accepted, so a pointer kept elsewhere is dead after
    // that. A close refused by Form_Unload leaves the object alive with its rows and fields.
    setAttribute(Qt::WA_DeleteOnClose);
    Costruisci();
    // A field refused anywhere in the window says why on the message line; mended, the reason goes.
    MotivoCampi::Segui(
        this, [this](const QString &motivo) { ImpostaMessaggio(motivo); },
        [this] {
            const QLabel *l = Pannelli.value(QStringLiteral("Messaggio"));
            return l ? l->text() : QString();
        });
}

frmVendulDeLiv::~frmVendulDeLiv() = default;

// Created at the first request and owned by the window through Qt's parent link. Code that must
// not create one as a side effect, such as PersColonne and VerBookmark, reads mLinPag directly and
// copes with null.
LinPag *frmVendulDeLiv::ogLinPag()
{
    if (!mLinPag)
        mLinPag = new LinPag(this);
    return mLinPag;
}

QObject *frmVendulDeLiv::tolLinPagObj() const { return tolLinPag; }

// Reads a value of the lines window by property name, so this window needs no knowledge of that
// class. With no lines window the result is an invalid QVariant, which converts to an empty text
// or to zero.
QVariant frmVendulDeLiv::Main(const char *nome) const
{
    if (!ofrmMain)
        return QVariant();
    const QMetaObject *mo = ofrmMain->metaObject();
    // A property index is valid only for the class it was looked up in. When ofrmMain turns out to
    // be of another class, the stored indexes are dropped before any is used.
    if (mo != mMetaMain) {
        mMetaMain = mo;
        mIndiciMain.clear();
    }
    auto it = mIndiciMain.constFind(QByteArray::fromRawData(nome, qstrlen(nome)));
    // The search key above borrows the caller's characters without copying them; the key stored
    // here is a real copy, since it must outlive the call. A name that is not a declared property
    // is stored as -1, so the search is not repeated, and the last line then asks by name, which
    // also finds dynamic properties.
    if (it == mIndiciMain.constEnd())
        it = mIndiciMain.insert(QByteArray(nome), mo->indexOfProperty(nome));
    return *it >= 0 ? mo->property(*it).read(ofrmMain) : ofrmMain->property(nome);
}

void frmVendulDeLiv::ImpostaMessaggio(const QString &testo)
{
    QLabel *l = Pannelli.value(QStringLiteral("Messaggio"));
    if (!l)
        return;
    // A line cleared while a field stays refused keeps saying why; with none refused it shows
    // the hint of the field that has the keyboard, if it has one.
    // A save refused for several fields names them all, one after the other on the bar's line.
    if (!testo.isEmpty()) {
        // The bar has one line, so a message of several lines is joined: "A\r\nB" is shown as "A -
        // B". A message given here replaces even the reason of a refused field; that reason comes
        // back when the message is cleared.
        l->setText(QString(testo).replace(QStringLiteral("\r\n"), QStringLiteral(" - ")));
        return;
    }
    const QString motivo = MotivoCampi::PrimoDetto(this);
    l->setText(!motivo.isEmpty() ? motivo : Suggerimento(focusWidget()));
}

void frmVendulDeLiv::ImpostaSuggerimento(const QString &testo)
{
    // A hint never takes the place of a refused field's reason: that stays until it is mended.
    const QString motivo = MotivoCampi::PrimoDetto(this);
    if (QLabel *l = Pannelli.value(QStringLiteral("Messaggio")))
        l->setText(motivo.isEmpty() ? testo : motivo);
}

QString frmVendulDeLiv::Suggerimento(const QWidget *campo) const
{
    if (campo && campo == txt(60))
        return QStringLiteral("F2=rileggi prezzo; F3=cerca listini; F7=Scorpora/iva prezzo unitario");
    return {};
}

QString frmVendulDeLiv::Messaggio() const
{
    const QLabel *l = Pannelli.value(QStringLiteral("Messaggio"));
    return l ? l->text() : QString();
}

// --- the layout ------------------------------------------------------------------------------------

void frmVendulDeLiv::Costruisci()
{
    // The design size; where it opens is decided when it is shown (see SempreInVista).
    resize(Twips::aPixel(11400, 8200));
    // The number given to each helper is the key under which the control is later found, as
    // txt(n), Lab(n) or Label1(n). Each kind has its own map, so the same number may serve
    // several: txt(20) is the article code and Lab(20) its description. Within one kind a number
    // must stay unique.
    auto campo = [this](QWidget *p, int n, int x, int y, int w) {
        return ControlliFinestra::Campo(p, mTxt, n, x, y, w);
    };
    auto valore = [this](QWidget *p, int n, int x, int y, int w) {
        return ControlliFinestra::Valore(p, mLab, n, x, y, w);
    };
    auto didascalia = [this](QWidget *p, int n, const QString &testo, int x, int y, int w) {
        return ControlliFinestra::Didascalia(p, mLabel1, n, testo, x, y, w);
    };
    const auto testo = ControlliFinestra::Testo;
    auto aiuto = [this](QWidget *p, int n, int x, int y) {
        QPushButton *b = ControlliFinestra::Aiuto(p, mComHlp, n, x, y);
        // The ".." button runs the field's F2 look-up with the focus on the field.
        connect(b, &QPushButton::clicked, this, [this, n] {
            frmMsgCom::Protetto([this, n] { FunVarie::TastoAiuto(this, n, CodiciTasto::F2); });
        });
        return b;
    };
    const auto pannello = ControlliFinestra::Pannello;

    tolLinPag = ControlliFinestra::BarraLinPag(this, Bottoni,
                                               {{QStringLiteral("Posiz"), 200}, {QStringLiteral("du"), 60}},
                                               [this](const QString &k) { ButtonComando(k); });
    tolLinPag->setGeometry(Tw(0, 0, 11400, 420));

    // Header, display only.
    picFisso = pannello(this, QStringLiteral("picFisso"), 60, 480, 11280, 1100);
    testo(picFisso, QStringLiteral("Vendulino del:"), 0, 0, 1500);
    campo(picFisso, 610, 1500, 0, 1200);
    testo(picFisso, QStringLiteral("Causale Magazzino:"), 2900, 0, 2000);
    campo(picFisso, 620, 4900, 0, 800);
    testo(picFisso, QStringLiteral("Listino:"), 6000, 0, 900);
    campo(picFisso, 700, 6900, 0, 800);
    testo(picFisso, QStringLiteral("Moneta:"), 8000, 0, 900);
    campo(picFisso, 710, 8900, 0, 900);
    testo(picFisso, QStringLiteral("Cliente:"), 0, 370, 1500);
    // The customer's code as the header shows it ("01-02-000001") needs the wider field.
    campo(picFisso, 630, 1500, 370, 1600);
    valore(picFisso, 630, 3200, 370, 3600);
    valore(picFisso, 640, 6900, 370, 4300);
    testo(picFisso, QStringLiteral("Articolo:"), 0, 740, 1500);
    campo(picFisso, 20, 1500, 740, 1800);
    valore(picFisso, 20, 3400, 740, 3800);
    testo(picFisso, QStringLiteral("UM"), 7400, 740, 450);
    campo(picFisso, 21, 7850, 740, 700);
    valore(picFisso, 21, 8600, 740, 1200);
    testo(picFisso, QStringLiteral("Cod.Iva"), 9950, 740, 800);
    valore(picFisso, 22, 10750, 740, 500);
    // Disabling the panel disables all its children in Qt, so no header field can take the
    // keyboard, while Form_Load can still fill them with setText. A field that has to be typed in
    // cannot live in this panel.
    picFisso->setEnabled(false);

    // Totals.
    testo(this, QStringLiteral("Quantità totale:"), 60, 1640, 1700);
    valore(this, 270, 1760, 1640, 1300);
    testo(this, QStringLiteral("Totale Articolo"), 3300, 1640, 1600);
    valore(this, 280, 4900, 1640, 1600);
    // The totals are shown whole, in a smaller font when they need one.
    for (int n : {270, 280}) {
        Lab(n)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ControlliFinestra::TestoIntero(Lab(n));
    }
    Rosso(didascalia(this, 28, QStringLiteral("Non Modificabile"), 7000, 1640, 3000));
    Label1(28)->hide();

    // Grid and row counter.
    dbgRiga = new QTableView(this);
    dbgRiga->setObjectName(QStringLiteral("dbgRiga"));
    dbgRiga->setGeometry(Tw(60, 2000, 11280, 2600));
    // A plain object with only a name: it holds no data here and is handed to
    // LegameLinPag::Collega together with the grid and the counter.
    DatRiga = new QObject(this);
    DatRiga->setObjectName(QStringLiteral("DatRiga"));
    txtRiga = new QLineEdit(QStringLiteral("99999 / 99999"), this);
    txtRiga->setObjectName(QStringLiteral("txtRiga"));
    txtRiga->setGeometry(Tw(60, 4640, 1500, 300));
    txtRiga->setReadOnly(true);
    // The row counter never keeps the focus.
    txtRiga->setFocusPolicy(Qt::NoFocus);

    // Level codes.
    picTest = pannello(this, QStringLiteral("picTest"), 60, 5000, 11280, 760);
    Controlli::ImpostaIndice(picTest, 0);
    didascalia(picTest, 30, QStringLiteral("Gruppo Liv.1"), 0, 0, 1500);
    campo(picTest, 30, 1500, 0, 1200);
    aiuto(picTest, 30, 2720, 0);
    valore(picTest, 30, 3040, 0, 3000);
    didascalia(picTest, 40, QStringLiteral("Gruppo Liv.2"), 0, 380, 1500);
    campo(picTest, 40, 1500, 380, 1200);
    aiuto(picTest, 40, 2720, 380);
    valore(picTest, 40, 3040, 380, 3000);

    // Detail of the current row.
    picDett = pannello(this, QStringLiteral("picDett"), 60, 5800, 11280, 1550);
    Controlli::ImpostaIndice(picDett, 0);
    testo(picDett, QStringLiteral("Quantità:"), 0, 0, 1000);
    campo(picDett, 50, 1000, 0, 1100);
    testo(picDett, QStringLiteral("Prezzo:"), 2250, 0, 700);
    campo(picDett, 60, 2950, 0, 1300);
    aiuto(picDett, 60, 4270, 0);
    testo(picDett, QStringLiteral("Prezzo scontato:"), 4700, 0, 1650);
    valore(picDett, 160, 6350, 0, 1300);
    testo(picDett, QStringLiteral("Importo:"), 7750, 0, 950);
    campo(picDett, 70, 8700, 0, 1250);
    // A number wider than its box (a stored one, or a quantity of all the digits the column
    // stores) is shown whole, in a smaller font.
    ControlliFinestra::TestoIntero(txt(50));
    ControlliFinestra::TestoIntero(txt(60));
    ControlliFinestra::TestoIntero(Lab(160));
    ControlliFinestra::TestoIntero(txt(70));
    testo(picDett, QStringLiteral("Sconto Totale:"), 0, 380, 1300);
    campo(picDett, 80, 1300, 380, 1300);
    aiuto(picDett, 80, 2620, 380);
    valore(picDett, 80, 2950, 380, 1100);
    testo(picDett, QStringLiteral("Sconto Cliente:"), 4200, 380, 1550);
    campo(picDett, 120, 5750, 380, 1100);
    testo(picDett, QStringLiteral("Sconto Art.:"), 7000, 380, 1250);
    campo(picDett, 90, 8250, 380, 1100);
    testo(picDett, QStringLiteral("Sconto Tab:"), 0, 760, 1300);
    campo(picDett, 110, 1300, 760, 1300);
    testo(picDett, QStringLiteral("Sconto Qta:"), 4200, 760, 1550);
    campo(picDett, 100, 5750, 760, 1100);
    testo(picDett, QStringLiteral("Promozione:"), 7000, 760, 1250);
    // Found by the name "che" plus the index 175, like the other numbered controls. It is disabled
    // because it only shows the article's promotion flag, which Form_Load ticks when osPromozione
    // is "S" in either case.
    che175 = new QCheckBox(picDett);
    che175->setObjectName(QStringLiteral("che"));
    Controlli::ImpostaIndice(che175, 175);
    che175->setGeometry(Tw(8250, 760, 300, 300));
    che175->setEnabled(false);
    testo(picDett, QStringLiteral("Disponibilità:"), 0, 1140, 1300);
    valore(picDett, 130, 1300, 1140, 1300);
    testo(picDett, QStringLiteral("Giacenza:"), 2750, 1140, 1050);
    valore(picDett, 140, 3800, 1140, 1300);
    Rosso(didascalia(picDett, 150, QStringLiteral("Sotto Scorta"), 5250, 1140, 1500));
    Rosso(didascalia(picDett, 140, QStringLiteral("Giacenza negativa"), 6850, 1140, 2000));
    Label1(150)->hide();
    Label1(140)->hide();
    // These three are never seen but are registered in RegistraCampi as PercIva, UM and FatCon, so
    // the row carries those values through its fields. Removing one would leave its column without
    // a control.
    for (int n : {135, 310, 320})
        campo(picDett, n, 0, 1520, 100)->hide();

    // Hidden values of the row.
    campo(this, 600, 0, 0, 100)->hide();
    // This field and txt(600) identify the set of rows the window works on: the row query, the
    // totals and the sign of the line all read their filter from these two texts.
    campo(this, 10, 0, 0, 100)->hide();
    valore(this, 290, 0, 0, 100)->hide();
    valore(this, 300, 0, 0, 100)->hide();

    staMessaggi = ControlliFinestra::BarraStato(this, Pannelli);
    staMessaggi->setGeometry(Tw(0, 7800, 11400, 360));

    timLinPag = new QTimer(this);
    timLinPag->setObjectName(QStringLiteral("timLinPag"));
    timLinPag->setInterval(1);
    // One shot per start: the timer hands a step over to the event loop, so it runs after the
    // event that asked for it has ended. What the step does is decided by miStatoTimer, which must
    // be set before the timer is started.
    timLinPag->setSingleShot(true);
    connect(timLinPag, &QTimer::timeout, this, [this] { frmMsgCom::Protetto([this] { timLinPag_Timer(); }); });
    // What it does next (the levels opened after a save, the keyboard back in a field) is the
    // step of the key that started it: keys struck meanwhile wait for it.
    InputTrattenuto::Seguito(timLinPag);

    auto *filtro = new FuocoCampo::FiltroCampi(
        this, [this](int i) { txt_GotFocus(i); }, [this](int i) { txt_LostFocus(i); },
        [this](int i, int codice, int shift) { txt_KeyUp(i, codice, shift); });
    // The filter goes on the fields present in mTxt at this moment, hence its place after the
    // whole layout. A text field built later would miss the focus and key handling.
    for (QLineEdit *t : std::as_const(mTxt))
        t->installEventFilter(filtro);
    // Every command in view at the window's own width: the bar's further rows push the rest down.
    ControlliFinestra::SottoLaBarra(this, tolLinPag, 420);
}

// --- the load --------------------------------------------------------------------------------------

void frmVendulDeLiv::Form_Load()
{
    // 1.
    Controlli::ImpostaHelpContextID(this, 31020);
    // -1 means that no field is waiting to get its focus handling back; timLinPag_Timer acts only
    // on a value of zero or more.
    miCampoValidato = -1;
    QorendaUtil::IniziaForm(this, true, true, false, true);
    miStatoTimer = 0;
    mbChiusura = mbCaricato = mbDopoCanc = mbSalvaInIns = mbCreaRighe = false;
    mbNoPropagazione = true;
    mbPrezzoNotato = false;
    miPrezzoDaRiga = 0;
    mvPrezzoUnico = QVariant();
    // 2. Header.
    txt(600)->setText(goMenuClient ? goMenuClient->Utente() : QString());
    txt(610)->setText(MainS("osDataRif"));
    txt(620)->setText(MainS("osCauMag"));
    txt(630)->setText(MainS("osIntest"));
    Lab(630)->setText(MainS("osIntRagSoc"));
    Lab(640)->setText(MainS("osIntRagSoc2"));
    txt(700)->setText(MainS("osListino"));
    txt(710)->setText(MainS("osMoneta"));
    MostraScontiDet();
    // The line number has to be in its field before the steps below: PrepSql, CalcTotDocum and
    // Livelli::SegnoRiga take it from this text and not from osRigLiv. Filled later, they would
    // work on another line's rows.
    txt(10)->setText(osRigLiv);
    txt(20)->setText(osArticolo);
    Lab(20)->setText(osDescArt);
    Lab(22)->setText(MainS("osIva"));
    txt(21)->setText(osUm);
    Lab(21)->setText(osDescUm);
    che175->setChecked(Uguali(osPromozione, "S"));
    // 3.
    {
        // A copy is passed, so osArticolo keeps its value whatever the call does with its
        // argument. The two captions it sets are needed straight after, and again by
        // RegistraCampi, which names the level fields by them.
        QString articolo = osArticolo;
        int numLivelli = 0;
        QorendaUtil::EtichetteLivelli(articolo, Label1(30), Label1(40), numLivelli);
    }
    msCampi[30] = Label1(30)->text();
    msCampi[40] = Label1(40)->text();
    // An article line may have one level group only. Its second caption, field, description and
    // help button then disappear together, and RegistraCampi gives Livello2 a fixed marker as its
    // default, so that the key column is still filled.
    const bool secondo = !FunzGen::Vuoto(MainS("osLivGruppo2"));
    for (QWidget *w : {static_cast<QWidget *>(Label1(40)), static_cast<QWidget *>(txt(40)),
                       static_cast<QWidget *>(Lab(40)), static_cast<QWidget *>(ComHlp(40))})
        w->setVisible(secondo);
    // 4.
    LinPag *lp = ogLinPag();
    LegameLinPag::Collega(*lp, this, this, tolLinPag, txtRiga, dbgRiga, DatRiga, gsTabLiv);
    // The unique connection keeps a message from being shown twice should the load run again on
    // the same LinPag.
    connect(lp, &LinPag::MessaggioStato, this, &frmVendulDeLiv::ImpostaMessaggio, Qt::UniqueConnection);
    // 5.
    RegistraCampi();
    // 6.
    LegameLinPag::Chiavi(*lp, txt(30), txt(50));
    // 7.
    for (int codice : {16, 4, 10, 13, 8, 0, 19, 17})
        lp->RegistraHook(codice, true);
    // 8.
    msSql = PrepSql();
    lp->OpzioneAvvio(0);
    lp->ImmaginiToolbar(gsPrefImg);
    // 9.
    if (gbDisabTermPrz)
        DisabCampiTerminale();
    // 10.
    lp->ApriSql(msSql, QVariant(), true, 3);
    // Placed after ApriSql because it titles, sizes and hides the columns which that query brings
    // to the grid.
    PersColonne();
    // A return's rows are below zero, a sale's above: the line's rows (or the line) say which.
    miSegnoRiga = Livelli::SegnoRiga(txt(600)->text(), qlonglong(FunzGen::ALong(txt(10)->text())));
    // 11.
    mbQtaTotPronta = false;
    AzzMemSconti();
    mbQtaTotPronta = true;
    // 12.
    if (oiAbilRW == 1) {
        if (MainI("oiLivelliCrea") == 1) {
            CampoLinPag *qta = lp->Campi(QStringLiteral("Qta"));
            // The rows are created before the user has typed any quantity, so the mandatory check
            // is lifted for the time of the creation. The guard below puts it back on leaving the
            // block, by an exception too.
            qta->oiObblig = false;
            // The quantity is mandatory again whatever the creation's outcome.
            const auto obbligo = qScopeGuard([qta] { qta->oiObblig = true; });
            CreaRigheLivelli();
        }
        // The first refresh and the choice of the field that gets the keyboard are left to the
        // timer, which runs once the load is over. A window that may not write takes the value -1
        // instead and gets the refresh alone.
        miStatoTimer = 1;
    } else {
        miStatoTimer = -1;
    }
    // 13.
    lp->Campi(QStringLiteral("Qta"))->osAzzCampo = Livelli::QtaDefConSegno(gsQtaDef, miSegnoRiga);
    // 14.
    QorendaUtil::FineCaricaForm(this, true, false, true);
    // 15.
    if (QAction *a = Controlli::Azione(tolLinPag, QLatin1String("Duplica")))
        a->setVisible(false);
    // A Qt view has no selection model until it is given a model, and a new model brings a new
    // selection model. Connected before the query was opened, the row counter would miss the
    // changes of row.
    CollegaEventi();
    mbCaricato = true;
    // Started last, with miStatoTimer already chosen above, so that the step finds the fields
    // registered, the query open and the events connected.
    timLinPag->start();
}

void frmVendulDeLiv::RegistraCampi()
{
    LinPag *lp = ogLinPag();
    auto dim = [](int cifre, int decimali) { return LinPag::DimensioneCampo(cifre, decimali); };
    const QVariant no;
    const QVariant si = true;
    const bool secondo = !FunzGen::Vuoto(MainS("osLivGruppo2"));
    const int decGes = MainI("oiNumDecMonGes"), decMon = MainI("oiNumDecMon");
    // QString::number writes a dot whatever the system's language, while these defaults go into
    // fields that use the decimal comma: 1.5 becomes "1,5" and 12 stays "12". Fifteen digits keep
    // a double's decimal value without showing its binary rounding.
    const QString decimaleFc = QString::number(odFatCon, 'g', 15).replace(u'.', u',');
    const QString iva = QString::number(odPercIva, 'g', 15).replace(u'.', u',');
    // One entry per stored column, in the order RegistraCampo receives the values. chiave is 1 for
    // the four columns of the key; tipo is 7 for the numeric columns and -1 for the others; modo
    // is 2 for the two key columns the user does not type.
    struct Reg {
        const char *colonna;
        QWidget *ctl;
        QVariant titolo;
        int chiave, tipo, modo;
        QString predef;
        double dimensione;
        QVariant obblig;
        QString formato;
        QVariant formato2;
        bool ultimo;
    };
    // A field is named in messages by the caption the window shows beside it.
    auto didascalia = [](const QString &testo) {
        // "Sconto Totale:" gives "Sconto Totale". The text is trimmed again after the colon is
        // cut, because "Gruppo :" would otherwise keep its final space.
        QString t = testo.trimmed();
        if (t.endsWith(u':'))
            t.chop(1);
        return QVariant(t.trimmed());
    };
    // The table reads captions, decimals and defaults at the moment it is built, so the captions
    // of the levels and the values of the line must already be in place. ValAggMag has no entry:
    // the query computes it, and it is not a column to be written.
    const Reg registro[] = {
        {"Utente", txt(600), no, 1, -1, 2, {}, 0, no, {}, no, true},
        {"RigLiv", txt(10), no, 1, -1, 2, {}, 0, no, {}, no, true},
        {"Livello1", txt(30), didascalia(Label1(30)->text()), 1, -1, 0, {}, 0, si, {}, no, false},
        {"Livello2", txt(40), didascalia(Label1(40)->text()), 1, -1, 0, secondo ? QString() : Livelli::Marcatore(), 0,
         si, {}, no, !secondo},
        {"Qta", txt(50), QStringLiteral("Quantità"), 0, 7, 0, {}, dim(10, giNumDecQta), si, gsFmtQtaB, gsFmtQta, false},
        {"ValUnitario", txt(60), QStringLiteral("Val_Unitario"), 0, 7, 0, {}, dim(-14, decGes), no,
         MainS("osNumDecMonGesPers"), MainS("osNumDecMonGes"), false},
        {"ValUnitarioScont", Lab(160), QStringLiteral("Val_UnitarioScont"), 0, 7, 0, {}, dim(-14, decGes), no,
         MainS("osNumDecMonGesPers"), MainS("osNumDecMonGes"), false},
        {"ValTotale", txt(70), QStringLiteral("Val_Totale"), 0, 7, 0, {}, dim(-14, decMon), no,
         MainS("osNumDecMonPers"), MainS("osNumDecMon"), false},
        {"ValLire", Lab(290), no, 0, 7, 0, {}, dim(-20, giNumDecLire), no, gsFmtLireB, gsFmtLire, true},
        {"ValEuro", Lab(300), no, 0, 7, 0, {}, dim(-20, giNumDecVet[1]), no, gsFmtEuroB, gsFmtEuro, true},
        {"ScontoTot", txt(80), didascalia(QStringLiteral("Sconto Totale:")), 0, -1, 0, osDetScontoTot, 0, no, {}, no,
         false},
        {"UM", txt(310), no, 0, -1, 0, osUm, 0, si, {}, no, true},
        {"FatCon", txt(320), no, 0, 7, 0, decimaleFc, 10.3, no, QStringLiteral("#,###.^^^"),
         QStringLiteral("#,###.000"), true},
        // The VAT rate is a number in the table: registered as one, so it is stored as one.
        {"PercIva", txt(135), no, 0, 7, 0, iva, 0, no, {}, no, false},
    };
    for (const Reg &r : registro) {
        const QString colonna = QString::fromLatin1(r.colonna);
        lp->RegistraCampo(colonna, r.ctl, r.titolo, QVariant(), QVariant(), r.chiave, r.tipo, r.modo, -1, 0, r.predef,
                          r.dimensione, r.obblig, r.formato, r.formato2, 2, r.ultimo);
        // Links a control's number to the name of its column, for example 50 to "Qta". Controls
        // without an index are left out of the map.
        if (const auto i = Controlli::Indice(r.ctl))
            msCampi.insert(*i, colonna);
    }
    // A refusal names a field by the caption the cashier reads beside it (the grid keeps the
    // titles above).
    const std::pair<QWidget *, const char *> didascalie[] = {
        {txt(50), "Quantità"}, {txt(60), "Prezzo"}, {Lab(160), "Prezzo scontato"}, {txt(70), "Importo"},
        {txt(80), "Sconto Totale"},
    };
    // These captions hold accented letters, so they are decoded as UTF-8. The column names above
    // are plain ASCII, for which Latin-1 is enough.
    for (const auto &[controllo, didascalia] : didascalie)
        lp->DidascaliaCampo(controllo, QString::fromUtf8(didascalia));
    // The loop has just stored "Livello1" and "Livello2" under 30 and 40. The captions are put
    // back because PersColonne takes the titles of the level columns from these two entries;
    // without this the grid would show the column names.
    msCampi[30] = Label1(30)->text();
    msCampi[40] = Label1(40)->text();
}

// Builds the text of the row query and, on the way, refreshes the totals shown in the window. It
// reads txt(600) and txt(10), so both must be filled before the call.
QString frmVendulDeLiv::PrepSql()
{
    const QString t = gsTabLiv;
    auto c = [&t](const char *n) { return t + u'.' + QString::fromLatin1(n); };
    // The row table's columns are written with the table's name because Livelli is joined twice
    // beside it. ValAggMag takes ValLire when the company's currency is the lira and ValEuro
    // otherwise. The four values go into one arg call, which replaces them in a single pass, so a
    // percent sign inside a currency code is not taken for a placeholder.
    const QStringList colonne = {
        c("Utente"), c("RigLiv"), c("Livello1"), QStringLiteral("Livelli1.Descrizione AS Descr_1"), c("Livello2"),
        QStringLiteral("Livelli2.Descrizione AS Descr_2"), c("Qta"), c("ValUnitario"), c("ValUnitarioScont"),
        c("ValTotale"), c("ScontoTot"),
        QStringLiteral("CASE WHEN %1 = %2 THEN %3 ELSE %4 END AS ValAggMag")
            .arg(FunzGen::LetteraleSql(gsMoneta, FunzGen::TvTesto), FunzGen::LetteraleSql(gsCodLira, FunzGen::TvTesto),
                 c("ValLire"), c("ValEuro")),
        c("ValLire"), c("ValEuro"), c("UM"), c("FatCon"), c("PercIva")};
    // Left joins keep a row whose level has no entry in Livelli, such as the marker of a missing
    // second level; its description is then null. The query travels as one text without bound
    // values, so the user and the line number are turned into SQL literals by LetteraleSql.
    const QString sql = QStringLiteral("SELECT ") + colonne.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + t +
                        QStringLiteral(" LEFT JOIN Livelli Livelli1 ON Livelli1.Livello = ") + c("Livello1") +
                        QStringLiteral(" LEFT JOIN Livelli Livelli2 ON Livelli2.Livello = ") + c("Livello2") +
                        QStringLiteral(" WHERE ") + c("Utente") + QStringLiteral(" = ") +
                        FunzGen::LetteraleSql(txt(600)->text(), FunzGen::TvTesto) + QStringLiteral(" AND ") +
                        c("RigLiv") + QStringLiteral(" = ") +
                        FunzGen::LetteraleSql(qlonglong(FunzGen::ALong(txt(10)->text())), FunzGen::TvLong) +
                        QStringLiteral(" ORDER BY ") + c("Livello1") + QStringLiteral(", ") + c("Livello2");
    CalcTotDocum();
    return sql;
}

// Adds up what the database holds, not what the grid or the fields show, so a change not yet saved
// is not counted. Called inside an open transaction on the same connection it sees that
// transaction's own deletions, which Form_Unload relies on.
void frmVendulDeLiv::Ricontati(double &qta, double &totale) const
{
    QSqlQuery q = goDbase->Interroga(gsNomeDb,
                                     QStringLiteral("SELECT SUM(ValTotale) AS TotDocum, SUM(Qta) AS TotQta FROM ") +
                                         gsTabLiv + QStringLiteral(" WHERE Utente = ? AND RigLiv = ?"),
                                     {txt(600)->text(), qlonglong(FunzGen::ALong(txt(10)->text()))});
    totale = qta = 0;
    if (q.next()) {
        totale = q.value(0).toDouble();
        qta = q.value(1).toDouble();
    }
}

void frmVendulDeLiv::CalcTotDocum()
{
    double qta = 0, totale = 0;
    Ricontati(qta, totale);
    Lab(280)->setText(CalcoliLivelli::Formato(totale, MainI("oiNumDecMon")));
    Lab(270)->setText(CalcoliLivelli::Formato(qta, giNumDecQta));
}

void frmVendulDeLiv::PersColonne()
{
    LinPag *lp = mLinPag;
    if (!lp)
        return;
    // Each step has its own try, so a column that cannot be changed does not stop the steps after
    // it. Inside a step the first failure skips what is left of that step, which is why unrelated
    // columns are kept in separate steps.
    auto passo = [](auto &&f) {
        try {
            f();
        } catch (...) {
        }
    };
    // A column is titled by its group's caption, without the caption's closing colon.
    auto titolo = [](QString t) {
        t = t.trimmed();
        if (t.endsWith(u':'))
            t.chop(1);
        return t.trimmed();
    };
    const QString c30 = titolo(msCampi.value(30)), c40 = titolo(msCampi.value(40));
    passo([&] {
        lp->TitoloColonna(QStringLiteral("Livello1"), c30);
        lp->LarghezzaColonna(QStringLiteral("Livello1"), 900);
        lp->TitoloColonna(QStringLiteral("Descr_1"), QStringLiteral("Descr_") + c30);
        lp->LarghezzaColonna(QStringLiteral("Descr_1"), 1900);
    });
    passo([&] {
        lp->TitoloColonna(QStringLiteral("Livello2"), c40);
        lp->TitoloColonna(QStringLiteral("Descr_2"), QStringLiteral("Descr_") + c40);
    });
    passo([&] {
        // Without a second group, Livello2 holds just the marker and Descr_2 has nothing to say,
        // so both are hidden. They stay in the query because Livello2 is part of the row's key.
        if (FunzGen::Vuoto(MainS("osLivGruppo2"))) {
            lp->NascondiColonna(QStringLiteral("Livello2"));
            lp->NascondiColonna(QStringLiteral("Descr_2"));
        } else {
            lp->LarghezzaColonna(QStringLiteral("Livello2"), 900);
            lp->LarghezzaColonna(QStringLiteral("Descr_2"), 1900);
        }
    });
    passo([&] {
        lp->LarghezzaColonna(QStringLiteral("Qta"), 800);
        for (const char *n : {"ValUnitario", "ValUnitarioScont", "ValTotale", "ScontoTot", "ValAggMag"})
            lp->LarghezzaColonna(QString::fromLatin1(n), 1000);
        for (const char *n : {"Utente", "RigLiv", "ValLire", "ValEuro", "UM", "FatCon", "PercIva"})
            lp->NascondiColonna(QString::fromLatin1(n));
    });
    // The stock value in the company's currency, with that currency's decimals.
    passo([&] {
        // The mask follows the same choice as the CASE in PrepSql: lira format when the company's
        // currency is the lira, euro format otherwise. An empty mask leaves the column as it is.
        const QString maschera = gsMoneta.compare(gsCodLira, Qt::CaseInsensitive) == 0 ? gsFmtLireB : gsFmtEuroB;
        if (!maschera.isEmpty())
            lp->MascheraColonna(QStringLiteral("ValAggMag"), maschera);
    });
    // The discounted price is titled by its caption in the panel, in whole words.
    passo([&] {
        lp->TitoloColonna(QStringLiteral("ValUnitarioScont"), titolo(QStringLiteral("Prezzo scontato:")));
    });
}

// Leaves the terminal's user the quantity and takes away the rest of the detail panel. Only direct
// children of picDett are touched: txt(60), the price, is disabled, txt(50) stays open, and the
// level codes in picTest keep their state. Labels are skipped, so the values remain readable.
void frmVendulDeLiv::DisabCampiTerminale()
{
    for (QWidget *w : findChildren<QWidget *>()) {
        if (qobject_cast<QLabel *>(w))
            continue;
        QWidget *contenitore = w->parentWidget();
        if (!contenitore || !Uguali(contenitore->objectName(), "picdett"))
            continue;
        const std::optional<int> i = Controlli::Indice(w);
        if (Uguali(w->objectName(), "txt") && i && (*i == 50 || *i == 20))
            continue;
        w->setEnabled(false);
    }
}

// The permission is held twice, in LinPag and in this window, and the two must agree: Form_Load
// decides by the window's copy, Form_Unload by LinPag's. Changing it through this method keeps
// them equal and shows or hides the red notice.
void frmVendulDeLiv::AbilRw(int piAbil)
{
    ogLinPag()->oiAbilRW(piAbil);
    oiAbilRW = piAbil;
    Label1(28)->setVisible(piAbil == 0);
}

bool frmVendulDeLiv::VerBookmark(const QVariant &pvBook) const
{
    return mLinPag && mLinPag->VerBookmark(pvBook);
}

// --- events ----------------------------------------------------------------------------------------

void frmVendulDeLiv::CollegaEventi()
{
    if (QItemSelectionModel *sel = dbgRiga->selectionModel())
        connect(sel, &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &, const QModelIndex &prima) {
                    int flag = 0;
                    QString corrente, totale;
                    ogLinPag()->TestoRighe(prima.row(), prima.column(), flag, corrente, totale);
                    txtRiga->setText(corrente + QStringLiteral(" / ") + totale);
                });
}

void frmVendulDeLiv::txtRiga_GotFocus()
{
    // The focus policy stops Tab and the mouse, but code can still put the focus on the counter;
    // it is then passed on. A failure in doing so is dropped without a message.
    try {
        FunVarie::FocusProssimo(1);
    } catch (...) {
    }
}

void frmVendulDeLiv::Form_KeyPress(int &KeyAscii) { KeyAscii = QorendaUtil::KeyPressComune(KeyAscii); }

void frmVendulDeLiv::Form_KeyDown(int &KeyCode, int Shift)
{
    try {
        LinPag *lp = ogLinPag();
        // 1. Esc on a new row with no level typed drops it without asking.
        if (KeyCode == CodiciTasto::Esc && (Shift & CodiciTasto::ShiftMask) == 0 && lp->Stato() == 2)
            AnnullaIns();
        // 2.
        if (KeyCode == CodiciTasto::F10 && (Shift & CodiciTasto::ShiftMask) == 0) {
            // An empty answer is taken as a completed save, and only then is the next step asked
            // for: state 5 refreshes the other prices and opens a new row. With a non-empty answer
            // the user stays where he was. In both cases the key is set to 0, so it goes no
            // further.
            const QString r = ButtonComando(QStringLiteral("Salva")).toString();
            if (r.isEmpty()) {
                miStatoTimer = 5;
                timLinPag->start();
            }
            KeyCode = 0;
            return;
        }
        // 3.
        if (QorendaUtil::KeyDownComune(KeyCode, Shift, this) > 0)
            return;
        QString comando, bottone;
        const bool paginazione = KeyCode == CodiciTasto::PagSu || KeyCode == CodiciTasto::PagGiu ||
                                 KeyCode == CodiciTasto::Su || KeyCode == CodiciTasto::Giu;
        QorendaUtil::TastiPagina(KeyCode, Shift, this, true, comando, bottone);
        // A bare page or arrow key is consumed even when no button matches it, so the control with
        // the focus does not act on it too. With a modifier held, the key is consumed only when
        // TastiPagina has named a button; otherwise it continues on its way.
        if ((paginazione && Shift == 0) || !bottone.isEmpty())
            KeyCode = 0;
    } catch (...) {
        frmMsgCom::MsgErrfrm();
    }
}

// --- deferred actions ----------------------------------------------------------------------------------

void frmVendulDeLiv::timLinPag_Timer()
{
    timLinPag->stop();
    LinPag *lp = ogLinPag();
    // Runs the focus handling of a validated field again, but only if that same field still has
    // the keyboard: when 50 was validated and the user has moved to 60, nothing is run. The note
    // is cleared in either case, so it serves once.
    auto rientra = [this] {
        QWidget *attivo = focusWidget();
        if (miCampoValidato >= 0 && attivo && Uguali(attivo->objectName(), "txt") &&
            Uguali(msCtrlAttivo, "txt") && Controlli::Indice(attivo) == miCampoValidato)
            txt_GotFocus(miCampoValidato);
        msCtrlAttivo.clear();
        miCampoValidato = -1;
    };
    switch (miStatoTimer) {
    case 0:
        rientra();
        break;
    case 1: {
        lp->RinfrescaGriglia();
        lp->Posiziona(false, true, 0, -1, -1);
        RecDat *rd = lp->GestRs();
        // With rows present the user goes on with the quantity of the current one. With none, the
        // first level code comes first, since a row cannot exist without its key. A disabled field
        // is not given the focus.
        QLineEdit *dove = rd && rd->NumRec(lp->NomeRs()) > 0 ? txt(50) : txt(30);
        if (dove->isEnabled())
            dove->setFocus(Qt::OtherFocusReason);
        break;
    }
    case 2:
    case 5: {
        // Decided before the calls below, from the state as it was when the timer fired. State 5
        // always leads to a new row; state 2 does so only when the save was made while inserting,
        // as told by mbSalvaInIns.
        const bool nuova = miStatoTimer == 5 || mbSalvaInIns;
        AggPrezziAltri();
        rientra();
        if (nuova) {
            miStatoTimer = 0;
            // The save left the focus on the grid: the new row takes it.
            if (!mbCreaRighe)
                ButtonNuovo();
            mbSalvaInIns = false;
        }
        break;
    }
    case -1:
        lp->RinfrescaGriglia();
        break;
    default:
        break;
    }
    // Back to the neutral state: a later start that sets no state of its own only gives a
    // validated field its focus handling back.
    miStatoTimer = 0;
}

// --- close -----------------------------------------------------------------------------------------

void frmVendulDeLiv::closeEvent(QCloseEvent *evento)
{
    Forms::Chiusura(evento, [this](int &Cancel) { Form_Unload(Cancel); });
}

// Closes in three stages: LinPag must agree, then the rows are cleaned and their totals handed to
// the lines window in one transaction, then the window is marked as closed. Any value of Cancel
// other than 0 keeps it open. Once a close has gone through, a further call does nothing, so the
// lines window is told only once.
void frmVendulDeLiv::Form_Unload(int &Cancel)
{
    if (mbScaricato)
        return;
    LinPag *lp = ogLinPag();
    // 1.
    Cancel = lp->PuoChiudere() ? 0 : 1;
    if (Cancel)
        return;
    // 2.
    if (lp->oiAbilRW() == 1) {
        // The clean-up and the line taking back what its rows hold now are one transaction: a
        // failure leaves neither, the window open over its rows as stored, and closing it
        // again does both.
        bool aperta = false, chiude = false, restituita = false;
        // The three flags tell the code after the block how far it got. aperta means a transaction
        // is still to be undone, chiude that the clean-up agreed to the close, restituita that
        // everything was committed. An early return or an exception leaves restituita false, and
        // the window then stays open.
        frmMsgCom::Protetto([&] {
            goDbase->IniziaTransazione(gsNomeDb);
            aperta = true;
            chiude = CancRecVuoti();
            if (!chiude)
                return;
            double qta = 0, totale = 0;
            // Counted after the clean-up and inside its transaction, so the line receives the sums
            // of exactly the rows that will remain after the commit.
            Ricontati(qta, totale);
            Lab(270)->setText(CalcoliLivelli::Formato(qta, giNumDecQta));
            Lab(280)->setText(CalcoliLivelli::Formato(totale, MainI("oiNumDecMon")));
            if (ofrmMain) {
                QVariant esito;
                // The direct connection runs the method at once, within the open transaction, so
                // what it writes on this connection is kept or undone together with the clean-up.
                // Qt matches the call by the written argument types, so a change to that method's
                // signature has to be repeated here.
                QMetaObject::invokeMethod(ofrmMain, "AggQtaPrzLivelli", Qt::DirectConnection,
                                          Q_RETURN_ARG(QVariant, esito), Q_ARG(double, qta), Q_ARG(double, totale),
                                          Q_ARG(QWidget *, this));
                // A write that failed (said by the lines window) keeps the rows from it; a
                // line refused by a field's check keeps them in its fields, to be mended.
                if (!esito.toString().isEmpty() && ofrmMain->property("obRigaNonScritta").toBool())
                    return;
            }
            goDbase->ConfermaTransazione(gsNomeDb);
            // Lowered only after the commit has returned: if the commit throws, aperta is still
            // true and the transaction is rolled back below.
            aperta = false;
            restituita = true;
        });
        if (aperta) {
            try {
                goDbase->AnnullaTransazione(gsNomeDb);
            } catch (const std::exception &) {
            }
        }
        if (!restituita) {
            Cancel = 1;
            // The clean-up had run and has been undone, so grid and totals may show figures that
            // were never kept; both are read again from the stored rows, and the lines window is
            // asked to do the same. When the clean-up itself refused or failed, this reading is
            // skipped.
            if (chiude) {
                frmMsgCom::Protetto([this, lp] {
                    lp->Rinfresca();
                    CalcTotDocum();
                });
                if (ofrmMain)
                    QMetaObject::invokeMethod(ofrmMain, "RileggiRighe", Qt::DirectConnection);
            }
            return;
        }
    }
    // 3.
    mbChiusura = true;
    mbScaricato = true;
    // A step still waiting would act on a window that is going away, so it is cancelled before the
    // lines window is told. That last call is protected, and by then Cancel is 0, so a failure in
    // it does not hold the window open.
    timLinPag->stop();
    if (ofrmMain)
        frmMsgCom::Protetto([this] { QMetaObject::invokeMethod(ofrmMain, "DopoGestLivelli", Qt::DirectConnection); });
}
