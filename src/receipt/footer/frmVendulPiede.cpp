#include "receipt/footer/frmVendulPiede.h"

#include "receipt/footer/ComandiRegistratore.h"
#include "receipt/footer/GiornaleEmissione.h"

#include "common/AvvisoAttesa.h"
#include "common/ControlliFinestra.h"
#include "common/FunVarie.h"
#include "common/Globali.h"
#include "common/MsgBox.h"
#include "common/QorendaUtil.h"
#include "common/FuocoCampo.h"
#include "common/frmMsgCom.h"
#include "platform/finestre/CodiciTasto.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/Controlli.h"
#include "platform/testo/Decimale.h"
#include "platform/finestre/Forms.h"
#include "platform/testo/FunzGen.h"
#include "platform/testo/NumeroDigitato.h"
#include "platform/menu/MenuClient.h"
#include "platform/stampa/OpzSta.h"
#include "print/setup/QorendaUtilStampe.h"
#include "print/setup/UtilDocFattStampe.h"
#include "print/setup/QorendaUtilStampe_Email.h"
#include "print/windows/FrmSceltaStamForm.h"
#include "common/InterfacciaTestiEmail.h"
#include "common/MotivoCampi.h"
#include "platform/dati/AttesaBlocchi.h"
#include "platform/errori/CodiciErrore.h"
#include "platform/errori/ErroreRT.h"
#include "platform/dati/GestDb.h"
#include "platform/dati/RecDat.h"
#include "platform/finestre/SfondoControllo.h"
#include "platform/finestre/Twips.h"
#include "pricing/QorendaUtil.h"
#include "startup/QorendaUtil.h"
#include "startup/mainVendulini.h"
#include "common/utilprg.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>

namespace {

bool uguale(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }
bool uguale(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString pers(const char *chiave, const QString &predefinito = QString())
{
    return QorendaUtil::LeggiParPers(QStringLiteral("Vendulini"), QLatin1String(chiave), predefinito).toString();
}

QString parametro(const char *nome) { return goMenuClient->LeggiPar(QLatin1String(nome), QString()).toString(); }

// Layout, in twips.
constexpr int kLarghezza = 10470;
constexpr int kAltezza = 7080;
constexpr int kRiga = 450;      // from one row of fields to the next
constexpr int kAltCampo = 390;  // amounts are shown in 12 points
constexpr int kColCaption = 120;
constexpr int kLargCaption = 2340;
constexpr int kColCampo = 2520;
constexpr int kLargImporto = 1860;
constexpr int kColAltra = 4560;   // the other-currency panel
constexpr int kLargAltra = 2280;
constexpr int kColDestra = 7260;  // the option frames
constexpr int kLargDestra = 3090;

int rigaY(int riga) { return 120 + riga * kRiga; }

QFont font12(const QWidget *w)
{
    QFont f = w->font();
    f.setPointSize(12);
    return f;
}

} // namespace

frmVendulPiede::frmVendulPiede()
{
    setObjectName(QStringLiteral("frmVendulPiede"));
    setWindowTitle(QStringLiteral("Dati finali Vendulino"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    CreaControlli();
    Forms::Registra(this);
}

frmVendulPiede::~frmVendulPiede() = default;

// ---- Controls -----------------------------------------------------------------------------

void frmVendulPiede::CreaControlli()
{
    setFixedSize(Twips::aPixel(kLarghezza, kAltezza));

    auto caption = [this](QWidget *padre, int indice, const QString &testo, int x, int y, int w) {
        auto *l = new QLabel(testo, padre);
        l->setObjectName(QStringLiteral("Label1"));
        Controlli::ImpostaIndice(l, indice);
        l->setGeometry(Twips::aPixel(x, y, w, kAltCampo));
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        Label1.insert(indice, l);
        return l;
    };
    auto campo = [this](QWidget *padre, int indice, int x, int y, int w, bool importo) {
        auto *t = new QLineEdit(padre);
        t->setObjectName(QStringLiteral("txt"));
        Controlli::ImpostaIndice(t, indice);
        t->setGeometry(Twips::aPixel(x, y, w, kAltCampo));
        if (importo) {
            t->setFont(font12(t));
            t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // An amount is shown whole, in a smaller font when it needs one.
            ControlliFinestra::TestoIntero(t);
        }
        t->installEventFilter(this);
        connect(t, &QLineEdit::textChanged, this, [this, indice] { frmMsgCom::Protetto([this, indice] { txt_Change(indice); }); });
        txt.insert(indice, t);
        return t;
    };
    auto etichetta = [this](QWidget *padre, int indice, int x, int y, int w, bool importo) {
        auto *l = new QLabel(padre);
        l->setObjectName(QStringLiteral("lab"));
        Controlli::ImpostaIndice(l, indice);
        l->setGeometry(Twips::aPixel(x, y, w, kAltCampo));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        if (importo) {
            l->setFont(font12(l));
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            ControlliFinestra::TestoIntero(l);
        }
        lab.insert(indice, l);
        return l;
    };
    auto opzione = [this](QWidget *padre, const char *nome, int indice, const QString &testo, int y, int w) {
        auto *o = new QRadioButton(testo, padre);
        o->setObjectName(QLatin1String(nome));
        Controlli::ImpostaIndice(o, indice);
        o->setGeometry(Twips::aPixel(150, y, w, 285));
        return o;
    };
    auto pulsante = [](QWidget *padre, const char *nome, const QString &testo, int x, int y, int w, int h) {
        auto *b = new QPushButton(testo, padre);
        b->setObjectName(QLatin1String(nome));
        b->setGeometry(Twips::aPixel(x, y, w, h));
        return b;
    };
    auto casella = [](QWidget *padre, const char *nome, const QString &testo, int x, int y, int w) {
        auto *c = new QCheckBox(testo, padre);
        c->setObjectName(QLatin1String(nome));
        c->setGeometry(Twips::aPixel(x, y, w, 300));
        return c;
    };

    // Amounts, in the receipt's currency.
    caption(this, 1, QStringLiteral("Totale vendulino:"), kColCaption, rigaY(0), kLargCaption);
    etichetta(this, 10, kColCampo, rigaY(0), kLargImporto, true);
    caption(this, 20, QStringLiteral("Importo abbuono:"), kColCaption, rigaY(1), kLargCaption);
    campo(this, 20, kColCampo, rigaY(1), kLargImporto, true);
    caption(this, 2, QStringLiteral("Totale netto:"), kColCaption, rigaY(2), kLargCaption);
    etichetta(this, 30, kColCampo, rigaY(2), kLargImporto, true);

    // Beside the amounts the cursor starts on, the reason an amount is refused, in words.
    labMotivo = new QLabel(this);
    labMotivo->setObjectName(QStringLiteral("labMotivo"));
    {
        const int x = kColCampo + kLargImporto + 60;
        labMotivo->setGeometry(Twips::aPixel(x, rigaY(0), kColDestra - 60 - x, 2 * kRiga + kAltCampo));
    }
    labMotivo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labMotivo->setWordWrap(true);
    {
        QFont f = labMotivo->font();
        f.setBold(true);
        labMotivo->setFont(f);
    }
    labMotivo->setStyleSheet(QStringLiteral("color: red;"));

    // The customer account: the header's customer, or the account a suspended payment goes to.
    caption(this, 70, QStringLiteral("Cliente:"), kColCaption, rigaY(3), kLargCaption);
    QLineEdit *cliente = campo(this, 70, kColCampo, rigaY(3), kLargImporto - 345, false);
    cliente->setEnabled(false);
    auto *hlp = pulsante(this, "ComHlp", QStringLiteral(".."), kColCampo + kLargImporto - 315, rigaY(3), 315, kAltCampo);
    Controlli::ImpostaIndice(hlp, 70);
    hlp->setEnabled(false);
    connect(hlp, &QPushButton::clicked, this, [this] { ComHlp_Click(70); });
    ComHlp.insert(70, hlp);
    // The account's name from the look-up button to the option frames: a suspended payment's
    // account ("Crediti per vendulini sospesi") is read whole.
    const int xNomeCliente = kColCampo + kLargImporto + 30;
    QLabel *nomeCliente = etichetta(this, 70, xNomeCliente, rigaY(3), kColDestra - 60 - xNomeCliente, false);
    nomeCliente->setStyleSheet(QStringLiteral("color: blue;"));

    caption(this, 40, QStringLiteral("Anticipo:"), kColCaption, rigaY(4), kLargCaption);
    campo(this, 40, kColCampo, rigaY(4), kLargImporto, true);
    caption(this, 4, QStringLiteral("Importo moneta:"), kColCaption, rigaY(5), kLargCaption);
    campo(this, 50, kColCampo, rigaY(5), kLargImporto, true);
    caption(this, 5, QStringLiteral("Resto:"), kColCaption, rigaY(6), kLargCaption);
    etichetta(this, 60, kColCampo, rigaY(6), kLargImporto, true);

    // The same amounts in the other currency.
    PicMostraAltraMoneta = new QFrame(this);
    PicMostraAltraMoneta->setObjectName(QStringLiteral("PicMostraAltraMoneta"));
    PicMostraAltraMoneta->setGeometry(Twips::aPixel(kColAltra, rigaY(4), kLargAltra, 2 * kRiga + kAltCampo));
    const int xAltraCampo = 720;
    const int largAltraCampo = kLargAltra - xAltraCampo;
    caption(PicMostraAltraMoneta, 80, QStringLiteral("Lire:"), 0, 0, xAltraCampo - 60);
    campo(PicMostraAltraMoneta, 80, xAltraCampo, 0, largAltraCampo, true);
    caption(PicMostraAltraMoneta, 90, QStringLiteral("Lire:"), 0, kRiga, xAltraCampo - 60);
    campo(PicMostraAltraMoneta, 90, xAltraCampo, kRiga, largAltraCampo, true);
    caption(PicMostraAltraMoneta, 100, QStringLiteral("Lire:"), 0, 2 * kRiga, xAltraCampo - 60);
    etichetta(PicMostraAltraMoneta, 100, xAltraCampo, 2 * kRiga, largAltraCampo, true);

    // Fiscal datum and lottery code, as the cashier types them.
    const int yFiscale = rigaY(7) + 60;
    caption(this, 7, QStringLiteral("Codice fiascale / Partita Iva Manuale:"), kColCaption, yFiscale, 3420);
    campo(this, 110, 3600, yFiscale, 3240, false)->setMaxLength(30);
    caption(this, 0, QStringLiteral("Codice Lotteria:"), kColCaption, yFiscale + kRiga, 3420);
    campo(this, 120, 3600, yFiscale + kRiga, 1800, false)->setMaxLength(20);

    LabRegDisat = new QLabel(QStringLiteral("Registratore Disattivato"), this);
    LabRegDisat->setObjectName(QStringLiteral("LabRegDisat"));
    LabRegDisat->setGeometry(Twips::aPixel(kColCaption, yFiscale + 2 * kRiga + 30, 6720, 450));
    LabRegDisat->setAlignment(Qt::AlignCenter);
    {
        QFont f = LabRegDisat->font();
        f.setPointSizeF(13.5);
        f.setBold(true);
        LabRegDisat->setFont(f);
        LabRegDisat->setStyleSheet(QStringLiteral("color: red;"));
    }

    // Payment form, fiscal datum to send, line style of the register file.
    Frame1 = new QGroupBox(QStringLiteral("Forma di Pagamento"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(Twips::aPixel(kColDestra, 60, kLargDestra, 1860));
    const char *forme[5] = {"Cassa Contanti", "Sospeso", "Carta di Credito", "Cassa Assegni", "Bancomat"};
    for (int i = 0; i < 5; ++i) {
        OptFormaPag[i] = opzione(Frame1, "OptFormaPag", i, QString::fromUtf8(forme[i]), 300 + 300 * i, kLargDestra - 300);
        connect(OptFormaPag[i], &QRadioButton::toggled, this, [this, i](bool scelta) {
            if (scelta)
                frmMsgCom::Protetto([this, i] { OptFormaPag_Click(i); });
        });
    }

    FraInvDatiFisc = new QGroupBox(QStringLiteral("Invio dati fiscali"), this);
    FraInvDatiFisc->setObjectName(QStringLiteral("FraInvDatiFisc"));
    FraInvDatiFisc->setGeometry(Twips::aPixel(kColDestra, 2010, kLargDestra, 1260));
    const char *fiscali[3] = {"Non Inviare", "Invia Partita Iva", "Invia Codice Fiscale"};
    for (int i = 0; i < 3; ++i) {
        OptInvDatiFisc[i] = opzione(FraInvDatiFisc, "OptInvDatiFisc", i, QString::fromUtf8(fiscali[i]), 300 + 300 * i,
                                    kLargDestra - 300);
        // What is sent decides whether the typed fiscal datum counts.
        connect(OptInvDatiFisc[i], &QRadioButton::toggled, this, [this](bool scelta) {
            if (scelta && mCaricata)
                frmMsgCom::Protetto([this] { VerificaCodici(); });
        });
    }

    Frame2 = new QGroupBox(QStringLiteral("Stampa Righe Vendulino: "), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(Twips::aPixel(kColDestra, 3360, kLargDestra, 1260));
    const char *stili[3] = {"St.Dettaglio Reparti", "St.Descrizione Articoli", "St.Riepilogo per Reparto"};
    for (int i = 0; i < 3; ++i)
        OptStRigaVendulino[i] = opzione(Frame2, "OptStRigaVendulino", i, QString::fromUtf8(stili[i]), 300 + 300 * i,
                                        kLargDestra - 300);

    // Buttons.
    const int yPulsanti = 4740;
    comAnnulla = pulsante(this, "comAnnulla", QStringLiteral("&Annulla"), kColCaption, yPulsanti, 2100, 480);
    comEsegui = pulsante(this, "comEsegui", QStringLiteral("Esegui &Vendulino"), 2400, yPulsanti, 2520, 480);
    comDettaglio = pulsante(this, "comDettaglio", QStringLiteral("Torna al &Dettaglio"), 5100, yPulsanti, 2280, 480);
    connect(comAnnulla, &QPushButton::clicked, this, [this] { frmMsgCom::Protetto([this] { ComAnnulla_Click(); }); });
    connect(comEsegui, &QPushButton::clicked, this, [this] { frmMsgCom::Protetto([this] { ComEsegui_Click(); }); });
    connect(comDettaglio, &QPushButton::clicked, this, [this] { frmMsgCom::Protetto([this] { comDettaglio_Click(); }); });

    // Printing.
    PicStampa = new QFrame(this);
    PicStampa->setObjectName(QStringLiteral("PicStampa"));
    PicStampa->setFrameShape(QFrame::StyledPanel);
    PicStampa->setGeometry(Twips::aPixel(kColCaption, 5340, kLarghezza - 240, 1140));
    ComStampa = pulsante(PicStampa, "ComStampa", QStringLiteral("S&tampa"), 120, 120, 1500, 420);
    cmdStaVid = pulsante(PicStampa, "cmdStaVid", QStringLiteral("Stampa a &Video"), 1740, 120, 1800, 420);
    comSceStam = pulsante(PicStampa, "comSceStam", QStringLiteral("Seleziona Destinazione Stampa"), 3660, 120, 3000, 420);
    labStaAttuale = new QLabel(QStringLiteral("Stampante attuale:"), PicStampa);
    labStaAttuale->setObjectName(QStringLiteral("labStaAttuale"));
    labStaAttuale->setGeometry(Twips::aPixel(6780, 120, kLarghezza - 240 - 6900, 420));
    labStaAttuale->setAlignment(Qt::AlignCenter);
    labStaAttuale->setWordWrap(true);
    labStaAttuale->setStyleSheet(QStringLiteral("color: grey;"));
    ChePdfAutom = casella(PicStampa, "ChePdfAutom", QStringLiteral("Nome file automatico per Pdf"), 120, 660, 3300);
    cheInvioEmail = casella(PicStampa, "cheInvioEmail", QStringLiteral("Invia stampa per Email"), 3540, 660, 2700);
    ComEmailTesti = pulsante(PicStampa, "ComEmailTesti", QStringLiteral("Cambia testi"), 6360, 600, 1500, 390);
    connect(ComStampa, &QPushButton::clicked, this, [this] { frmMsgCom::Protetto([this] { ComStampa_Click(); }); });
    connect(cmdStaVid, &QPushButton::clicked, this, [this] { frmMsgCom::Protetto([this] { cmdStaVid_Click(); }); });
    connect(comSceStam, &QPushButton::clicked, this, [this] { frmMsgCom::Protetto([this] { comSceStam_Click(); }); });
    connect(ChePdfAutom, &QCheckBox::toggled, this, [this] { frmMsgCom::Protetto([this] { ChePdfAutom_Click(); }); });
    connect(cheInvioEmail, &QCheckBox::toggled, this, [this] { frmMsgCom::Protetto([this] { cheInvioEmail_Click(); }); });
    connect(ComEmailTesti, &QPushButton::clicked, this, [this] { frmMsgCom::Protetto([this] { ComEmailTesti_Click(); }); });

    CheStampaEsegui = casella(this, "CheStampaEsegui", QStringLiteral("Dopo la stampa esegui automaticamente lo vendulino"),
                              kColCaption, 6600, 6000);
    CheInvPIvaTolto = casella(this, "CheInvPIvaTolto", QString(), 0, 0, 300);
    CheInvPIvaTolto->setVisible(false);

    mOrdineTab = {txt[20],
                  OptInvDatiFisc[0], OptInvDatiFisc[1], OptInvDatiFisc[2],
                  OptFormaPag[0], OptFormaPag[2], OptFormaPag[1], OptFormaPag[3], OptFormaPag[4],
                  txt[70], txt[110], txt[120], txt[40], txt[50], txt[80], txt[90],
                  comAnnulla, comEsegui, comDettaglio,
                  OptStRigaVendulino[0], OptStRigaVendulino[1], OptStRigaVendulino[2],
                  ComHlp[70],
                  cmdStaVid, ComStampa, comSceStam, CheStampaEsegui, ChePdfAutom, ComEmailTesti, cheInvioEmail};
    for (int i = 1; i < mOrdineTab.size(); ++i)
        setTabOrder(mOrdineTab[i - 1], mOrdineTab[i]);
}

// ---- Small helpers --------------------------------------------------------------------------

int frmVendulPiede::FormaPagamento() const
{
    for (int i = 0; i < 5; ++i)
        if (OptFormaPag[i]->isChecked())
            return i;
    return -1;
}

int frmVendulPiede::StileRighe() const
{
    for (int i = 0; i < 3; ++i)
        if (OptStRigaVendulino[i]->isChecked())
            return i;
    return -1;
}

int frmVendulPiede::DatoFiscaleDaInviare() const
{
    for (int i = 0; i < 3; ++i)
        if (OptInvDatiFisc[i]->isChecked())
            return i;
    return 0;
}

void frmVendulPiede::SelezionaNessuna(QRadioButton *const *opzioni, int quante)
{
    for (int i = 0; i < quante; ++i) {
        opzioni[i]->setAutoExclusive(false);
        opzioni[i]->setChecked(false);
        opzioni[i]->setAutoExclusive(true);
    }
}

Decimale frmVendulPiede::Importo(const QWidget *campo) const
{
    const auto *e = qobject_cast<const QLineEdit *>(campo);
    if (!e)
        return Decimale(FunzGen::ANumero(campo));
    const bool altra = e == txt.value(80) || e == txt.value(90);
    const auto x = NumeroDigitato::LeggiNelCampo(e->text(), altra ? oiNumDecMonAltra : oiNumDecMon, CifreCampo(e));
    return x ? *x : Decimale(0);
}

int frmVendulPiede::CifreCampo(const QLineEdit *campo) const
{
    if (campo != txt.value(80) && campo != txt.value(90))
        return kCifreImporto;
    // The twin is the same amount in the other currency: in Lire a Euro amount's 12 whole
    // digits, so that a barcode scanned there is refused as it is in the Euro field.
    return kCifreImporto - std::max({oiNumDecMon, oiNumDecMonAltra, 0}) + std::max(oiNumDecMonAltra, 0);
}

QString frmVendulPiede::Formato(const Decimale &valore, int decimali)
{
    // The exact figure goes to the formatter as text, so nothing of it is lost on the way.
    QString testo = QString::fromStdString(valore.TestoC());
    testo.replace(QLatin1Char('.'), QLatin1Char(','));
    return FunzGen::FormatoNumero(testo, decimali);
}

QString frmVendulPiede::FormatoDoppio(double valore, int decimali) { return Formato(Decimale(valore), decimali); }

bool frmVendulPiede::HaFuoco(int indice) const
{
    QWidget *f = QApplication::focusWidget();
    return f && f == txt.value(indice);
}

void frmVendulPiede::Colora(QWidget *campo, long colore) { SfondoControllo::Imposta(campo, colore); }

QString frmVendulPiede::ContoSospesi() const
{
    return parametro("RegCassa.GruppoSospesi") + parametro("RegCassa.MastroSospesi") +
           parametro("RegCassa.ContoSospesi");
}

void frmVendulPiede::DecodificaCliente(const QVariant &tipoConto, QVariant *campi)
{
    QorendaUtil::Decodifica(QStringLiteral("Conto"), txt[70], lab[70], tipoConto, 0, 0, QString(), campi);
}

// ---- Loading ---------------------------------------------------------------------------------

void frmVendulPiede::Carica()
{
    if (mCaricata)
        return;
    mCaricata = true;
    frmMsgCom::Protetto([this] { Form_Load(); });
}

void frmVendulPiede::Form_Load()
{
    // 1. Common start: loading notice, caption with the company, keys, "/RO", scaling.
    QorendaUtil::IniziaForm(this, false, true, false, true);

    // 2. Which fiscal datum may go to the register.
    const QString invPIva = pers("InvPIva", QStringLiteral("N"));
    if (uguale(invPIva, "N")) {
        FraInvDatiFisc->setVisible(false);
        OptInvDatiFisc[0]->setChecked(true);
    } else {
        FraInvDatiFisc->setVisible(true);
        OptInvDatiFisc[uguale(invPIva, "A") ? 1 : uguale(invPIva, "C") ? 2 : 0]->setChecked(true);
    }

    // 3.
    Controlli::ImpostaHelpContextID(this, 24000);
    mbStampaVideo = false;

    // 4. The options of this window's prints, read for the header's print code, with the
    // model choice of the same code; the model mode stays on.
    frmMsgCom::Protetto([this] {
        mgOpzSta = std::make_unique<OpzSta>();
        QWidget *testata = mainVendulini::Testata();
        const QObject *proprietaria =
            testata && Controlli::HaValore(testata, "osKeySec") ? static_cast<QObject *>(testata) : this;
        QorendaUtilStampe::IniOpzSta(*mgOpzSta, proprietaria, QString(), QString(), QString(), osPdfNomeAutom);
        QorendaUtilStampe::IniOpzStaModelli(*mgOpzSta, false);
        mgOpzSta->UsaModelliSet(true);
        MostraStampAttuale();
    });

    // 5.
    miUscita = 0;

    // 6. Personal options of the window.
    msMostraAltraMoneta = pers("MostraAltraMoneta", QStringLiteral("N"));
    PicMostraAltraMoneta->setVisible(!uguale(msMostraAltraMoneta, "N"));
    CheStampaEsegui->setChecked(uguale(pers("StLanciaEsegui", QStringLiteral("S")), "S"));
    const bool stampa = uguale(pers("StAbil", QStringLiteral("N")), "S");
    PicStampa->setVisible(stampa);
    CheStampaEsegui->setVisible(stampa);

    // 7. The other currency: the Euro for a receipt in Lire, the Lira for any other.
    const QString altra = uguale(osMoneta, gsCodLira) ? QStringLiteral("Euro:") : QStringLiteral("Lire:");
    for (int i : {80, 90, 100})
        Label1[i]->setText(altra);
    if (uguale(osMoneta, gsCodLira)) {
        oiNumDecMonAltra = giNumDecVet[1];
        osNumDecMonAltra = gsFmtEuro;
        osNumDecMonPersAltra = gsFmtEuroB;
    } else {
        oiNumDecMonAltra = giNumDecLire;
        osNumDecMonAltra = gsFmtLire;
        osNumDecMonPersAltra = gsFmtLireB;
    }

    // 8.
    msUtente = goMenuClient->Utente();

    // 9. How the register file lists the lines.
    const QString stile = parametro("RegCassa.StRigaVendulino").trimmed();
    if (stile == QLatin1String("0") || stile == QLatin1String("1") || stile == QLatin1String("2"))
        OptStRigaVendulino[stile.toInt()]->setChecked(true);
    else
        SelezionaNessuna(OptStRigaVendulino, 3);

    // 10.
    LabRegDisat->setVisible(obRegDisAttivo);

    // 11.
    frmMsgCom::Protetto([this] { CalcTotVendul(); });

    // 12. Number-text modes of the register file.
    if (obRegTrevalond) {
        msVirgolaVirtuale = QStringLiteral("P");
        msVirgolaVirtQta = QStringLiteral("P");
        FunVarie::LeggiIni(QStringLiteral("RegCassa"), QStringLiteral("ConfCanc"), QStringLiteral("N"), msConfCanc);
    } else {
        msConfCanc = QStringLiteral("N");
        msVirgolaVirtuale = pers("VirgolaVirtuale", QStringLiteral("S"));
        msVirgolaVirtQta = pers("VirgolaVirtQta", QStringLiteral("N"));
    }

    // 13.-15. Discount field and payment forms offered.
    const bool noAbbuono = uguale(pers("NoAbbuono"), "S");
    Label1[20]->setVisible(!noAbbuono);
    txt[20]->setVisible(!noAbbuono);
    OptFormaPag[3]->setVisible(uguale(parametro("RegCassa.Assegni"), "S"));
    const bool carte = uguale(parametro("RegCassa.CartaCredito"), "S");
    OptFormaPag[2]->setVisible(carte);
    OptFormaPag[4]->setVisible(carte);

    // 16. Cash: its rules run as it is chosen.
    OptFormaPag[0]->setChecked(true);

    // 17. A receipt made from a retailer invoice brings its discount and advance.
    if (obFattDett) {
        frmMsgCom::Protetto([this] {
            txt[20]->setText(FormatoDoppio(odAbbuono, oiNumDecMon));
            txt[40]->setText(FormatoDoppio(odAcconto, oiNumDecMon));
            txt[80]->setText(FormatoDoppio(ConvMon(odAcconto, false), oiNumDecMonAltra));
        });
    }

    // 18. The customer's fiscal data.
    msPartIvaClie.clear();
    msCodFiscClie.clear();
    if (!FunzGen::Vuoto(osIntest)) {
        frmMsgCom::Protetto([this] {
            txt[70]->setText(osIntest);
            QVariant campi = QVariantList{QStringLiteral("PartIva"), QStringLiteral("CodFisc")};
            DecodificaCliente(QStringLiteral("3"), &campi);
            const QVariantList valori = campi.toList();
            msPartIvaClie = valori.value(0).toString();
            msCodFiscClie = valori.value(1).toString();
        });
    }

    // A discount handed over above the total is shown refused from the start.
    frmMsgCom::Protetto([this] { VerificaAbbuono(); });

    // 19.
    frmMsgCom::Protetto([this] { SpuntePdfEmail(); });

    // 20.
    QorendaUtil::FineCaricaForm(this, false, false, true);
}

void frmVendulPiede::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    if (mFuocoIniziale)
        return;
    mFuocoIniziale = true;
    // The first control of the tab order that can take the focus; of a group of options only
    // the one selected takes it.
    for (QWidget *c : mOrdineTab) {
        if (auto *o = qobject_cast<QRadioButton *>(c); o && !o->isChecked()) {
            const auto sorelle = o->parentWidget()->findChildren<QRadioButton *>();
            if (std::any_of(sorelle.begin(), sorelle.end(), [](const QRadioButton *r) { return r->isChecked(); }))
                continue;
        }
        if (c->isVisibleTo(this) && c->isEnabled() && c->focusPolicy() != Qt::NoFocus) {
            c->setFocus(Qt::TabFocusReason);
            break;
        }
    }
}

void frmVendulPiede::MostraStampAttuale()
{
    if (mgOpzSta)
        labStaAttuale->setText(mgOpzSta->Descrizione(OpzSta::StampanteSistema()));
}

void frmVendulPiede::SpuntePdfEmail()
{
    if (mgOpzSta && mgOpzSta->OpzAttiva(QStringLiteral("PdfAutomAbil"))) {
        // A tick's handler runs once per change: through its signal when the tick changes.
        if (ChePdfAutom->isChecked())
            ChePdfAutom_Click();
        else
            ChePdfAutom->setChecked(true);
        cheInvioEmail->setChecked(mgOpzSta->OpzAttiva(QStringLiteral("EmailInvia")));
    } else {
        ChePdfAutom->setChecked(false);
        cheInvioEmail->setChecked(false);
    }
}

// ---- Closing ---------------------------------------------------------------------------------

void frmVendulPiede::Form_Unload(int &Cancel)
{
    // The register has this receipt and the totals do not: it is neither left "senza emissione"
    // nor taken back to the lines (a second issue would hand it over again); F10 posts it. A
    // program that is closing keeps the trace and the rows for the next start's report.
    // So does a receipt whose totals are posted and whose movement could not be made yet.
    const bool daRegistrare = (mbFileConsegnato || mbEsitoIgnoto || mbMovimentoDaFare) && miUscita != 1;
    if (daRegistrare && !gbChiusura) {
        miUscita = 0;
        Segnala(mbEsitoIgnoto       ? GiornaleEmissione::MsgEsitoIgnoto()
                : mbMovimentoDaFare ? GiornaleEmissione::MsgMovimentoDaFare()
                                    : GiornaleEmissione::MsgDaRegistrare());
        Cancel = 1;
        return;
    }
    if (miUscita == 0 && !daRegistrare) {
        // "Si" throws the receipt's lines away: Enter keeps them. Each answer has its Alt key.
        const int r = frmMsgCom::msgCom(QStringLiteral("Confermi chiusura senza emissione dello vendulino"),
                                        QStringLiteral("&Si"), QStringLiteral("&No"), QVariant(), QVariant(), 80, false,
                                        600, QVariant(), 2);
        if (r == 2) {
            Cancel = 1;
            return;
        }
    }
    if (mgStVendul && mgStVendul->property("obStaAtt").toBool()) {
        MsgBox::Ok(QStringLiteral("Stampa ancora attiva, non è possibbile uscire dal programma"), QMessageBox::NoIcon,
                   this);
        Cancel = 1;
        return;
    }
    // Left without issuing: the receipt's rows go first, and while they cannot (the database is
    // unreachable) the footer stays, with its receipt whole, for the cashier to try again: a
    // new header could not open either. The menu's close ends the program all the same.
    if (miUscita == 0 && !daRegistrare && !CancellaRicevuta() && !gbChiusura) {
        Cancel = 1;
        return;
    }
    if (mbStampaVideo) {
        if (QWidget *anteprima = Forms::Elemento(Forms::Indice(QStringLiteral("FrmVStampa"))))
            Forms::Scarica(anteprima);
    }
    mgStVendul = nullptr;
    mgOpzSta.reset();
    // Whatever the way out, no issue of this footer is in progress any more.
    if (miUscita == 2) {
        mainVendulini::TornaAlDettaglio();
        return;
    }
    if (miUscita != 0)
        CancellaRicevuta();
    // A program that is closing opens no new receipt.
    if (!gbChiusura)
        mainVendulini::NuovoVendulino();
}

// Left or issued: the receipt's rows go with the trace, together (a till that stops here
// leaves both for its next start to finish), and the header opens afresh for the next one.
// False when they could not go (the cashier has seen why).
bool frmVendulPiede::CancellaRicevuta()
{
    return mainVendulini::LasciaVendulino([this] {
        goDbase->IniziaTransazione(gsNomeDb);
        try {
            mainVendulini::CancRigheUtente(goMenuClient->Utente(), gsTabDett, gsTabLiv);
            // A movement left half-way keeps its trace (and its staged rows) for the next issue
            // or start to finish or report.
            if (!mbMovimentoSospeso)
                CancellaGiornale();
            goDbase->ConfermaTransazione(gsNomeDb);
        } catch (...) {
            try {
                goDbase->AnnullaTransazione(gsNomeDb);
            } catch (...) {
            }
            throw;
        }
    });
}

void frmVendulPiede::closeEvent(QCloseEvent *evento)
{
    Forms::Chiusura(evento, [this](int &Cancel) { Form_Unload(Cancel); });
}

void frmVendulPiede::ComAnnulla_Click() { Forms::Scarica(this); }

void frmVendulPiede::comDettaglio_Click()
{
    // An issued receipt whose closing was refused goes nowhere but closed.
    if (miUscita == 1) {
        Forms::Scarica(this);
        return;
    }
    // The trace of an issue that did not start goes before the way back: while the database
    // cannot be reached it is said once and the footer stays, working, as it was. A receipt
    // whose totals are in and whose movement is still to make keeps it: the close refuses.
    if (!mbFileConsegnato && !mbEsitoIgnoto && !mbMovimentoDaFare) {
        try {
            if (mbGiornaleNostro)
                CancellaGiornale();
            else // the lines window reads the database at once
                GiornaleEmissione::Leggi(*goDbase, gsNomeDb, msUtente, Terminale());
        } catch (const std::exception &) {
            frmMsgCom::MsgErrfrm();
            return;
        }
    }
    // A close the window refuses (a print still running) leaves the footer as it was: a later
    // way out is not taken for this one.
    const int prima = miUscita;
    miUscita = 2;
    if (!Forms::Scarica(this))
        miUscita = prima;
}

void frmVendulPiede::Avviso(const QString &testo) const
{
    frmMsgCom::msgCom(testo, QStringLiteral("&Ok"), QVariant(), QVariant(), QVariant(), 80, gbSuonaMsg, 600, 12, 1);
}

void frmVendulPiede::Segnala(const QString &testo) const
{
    frmMsgCom::msgCom(testo, QStringLiteral("&Ok"), QVariant(), QVariant(), QVariant(), 80, false, 600, QVariant(), 1);
}

QString frmVendulPiede::Terminale() const { return goMenuClient->Terminale(); }

void frmVendulPiede::CancellaGiornale()
{
    // Only this footer's issue: a row an earlier receipt left (its movement to finish) waits
    // for the next issue or start.
    if (!mbGiornaleNostro)
        return;
    GiornaleEmissione::Cancella(*goDbase, gsNomeDb, msUtente, Terminale());
    mbGiornaleNostro = false;
}

bool frmVendulPiede::AnnullaConsegna()
{
    try {
        CancellaGiornale();
        return true;
    } catch (const std::exception &) {
        // The trace stays with its temporary file, which tells the next issue or start that
        // the register never got the receipt: they clear it. It is no longer this issue's.
        mErroreAnnullo = std::current_exception();
        mbGiornaleNostro = false;
        return false;
    }
}

void frmVendulPiede::AnnulloNonRiuscito()
{
    if (!mErroreAnnullo)
        return;
    const std::exception_ptr errore = std::exchange(mErroreAnnullo, nullptr);
    try {
        std::rethrow_exception(errore);
    } catch (const std::exception &) {
        frmMsgCom::MsgErrfrm(QVariant(), QVariant(), QString(),
                             QStringLiteral("\r\nLo vendulino non è stato inviato al registratore e non viene "
                                            "registrato: la sua traccia viene tolta alla prossima emissione o al "
                                            "prossimo avvio del programma"));
    }
}

ComandiRegistratore::DatiVendulino frmVendulPiede::DatiRegistratore() const
{
    ComandiRegistratore::DatiVendulino d;
    d.osCassaLoc = osCassaLoc;
    d.obRegDromel = obRegDromel;
    d.osDromelNomeFile = osDromelNomeFile;
    d.obRegTrevalond = obRegTrevalond;
    d.osTrevalondNomeFile = osTrevalondNomeFile;
    d.osTrevalondNomePrg = osTrevalondNomePrg;
    d.osTrevalondNomePar = osTrevalondNomePar;
    d.msConfCanc = msConfCanc;
    d.osMoneta = osMoneta;
    d.oiNumDecMon = oiNumDecMon;
    d.msUtente = msUtente;
    d.msVirgolaVirtuale = msVirgolaVirtuale;
    d.msVirgolaVirtQta = msVirgolaVirtQta;
    d.msPartIvaClie = msPartIvaClie;
    d.msCodFiscClie = msCodFiscClie;
    d.iStRigaVendulino = StileRighe();
    d.iFormaPag = FormaPagamento();
    d.bFraInvDatiFiscVisibile = FraInvDatiFisc->isVisibleTo(this);
    d.iInvDatiFisc = DatoFiscaleDaInviare();
    d.sDatoFiscaleManuale = txt[110]->text();
    d.sCodiceLotteria = txt[120]->text();
    d.sSconto = txt[20]->text();
    d.sAcconto = txt[40]->text();
    // A refund tells the register no cash handed over unless it is paid out in cash: on a credit,
    // a card or a cheque what the field holds is no cash leaving the till.
    d.sContante = Importo(lab[30]) < Decimale(0) && FormaPagamento() != 0 ? Formato(Decimale(0), oiNumDecMon)
                                                                           : txt[50]->text();
    d.sTotale = lab[10]->text();
    d.sNetto = lab[30]->text();
    d.sResto = lab[60]->text();
    return d;
}

TotaliVendulino::Dati frmVendulPiede::DatiTotali() const
{
    TotaliVendulino::Dati d;
    d.dataRif = osDataRif;
    d.cassaLoc = osCassaLoc;
    d.moneta = osMoneta;
    d.fattDett = obFattDett;
    d.numDecMon = oiNumDecMon;
    d.utente = msUtente;
    d.formaPag = FormaPagamento();
    d.contoCliente = txt[70]->text();
    d.totale = FunzGen::ANumero(lab[10]);
    d.abbuono = Importo(txt[20]).ADouble();
    d.netto = FunzGen::ANumero(lab[30]);
    d.anticipo = Importo(txt[40]).ADouble();
    d.codEuro = gsCodEuro;
    d.repFatturazione = parametro("RegCassa.RepFatturazione");
    d.gruppoMerVen = parametro("RegCassa.GruppoMerVen");
    d.mastroMerVen = parametro("RegCassa.MastroMerVen");
    d.contoMerVen = parametro("RegCassa.ContoMerVen");
    d.repartoMancante = [this] {
        frmMsgCom::msgCom(TotaliVendulino::MsgRepartoMancante(), QStringLiteral("&Ok"), QVariant(), QVariant(),
                          QVariant(), 80, gbSuonaMsg, 600, QVariant(), 1);
    };
    d.inAttesa = [this](int trascorsi, int totale) {
        if (mAvvisoAttesa)
            mAvvisoAttesa->Aggiorna(trascorsi, totale);
    };
    return d;
}

MagazVendulino::DatiPiede frmVendulPiede::DatiMagazzino() const
{
    MagazVendulino::DatiPiede d;
    d.osDataRif = osDataRif;
    d.osIntest = osIntest;
    d.osCauMag = osCauMag;
    d.osMagazzino = osMagazzino;
    d.osListino = osListino;
    d.osMoneta = osMoneta;
    d.osCambio = osCambio;
    d.osMonOper = osMonOper;
    d.osPrzIvato = osPrzIvato;
    d.oiNumDecMon = oiNumDecMon;
    d.oiNumDecMonGes = oiNumDecMonGes;
    d.msUtente = msUtente;
    // Made from the lines kept with the totals: the same the register and the totals got.
    d.righe = GiornaleEmissione::Tenute(msUtente, Terminale());
    return d;
}

GiornaleEmissione::Vendulino frmVendulPiede::DatiGiornale() const
{
    GiornaleEmissione::Vendulino v{osCassaLoc, lab[30]->text(), DatiMagazzino()};
    // What the totals are posted from, kept with the trace: a till that dies once the register
    // has the receipt leaves its next start all it needs to post it.
    v.formaPag = FormaPagamento();
    v.contoCliente = txt[70]->text();
    v.lordo = FunzGen::ANumero(lab[10]);
    v.abbuono = Importo(txt[20]).ADouble();
    v.anticipo = Importo(txt[40]).ADouble();
    v.fattDett = obFattDett;
    return v;
}

QVariant frmVendulPiede::VerNewData()
{
    // The takings on record share one date until the evening close; the latest one stands for
    // them, whatever order the engine gives the rows in.
    const QDate registrata = mainVendulini::DataUltimoRep();
    if (registrata == QDate(100, 1, 1) || registrata == FunzGen::AData(osDataRif))
        return true;
    const QString data = registrata.toString(QStringLiteral("dd/MM/yyyy"));
    const int r = frmMsgCom::msgCom(QStringLiteral("Sono stati registrati degli vendulini con data (") + data +
                                        QStringLiteral(") diversa da quella richiesta") + QStringLiteral("\r\n") +
                                        QStringLiteral("Viene cambiata la data di questo vendulino"),
                                    QStringLiteral("&Ok"), QStringLiteral("Annulla"), QVariant(), QVariant(), 80, false,
                                    600, QVariant(), 1);
    if (r != 1)
        return false;
    osDataRif = data;
    return true;
}

void frmVendulPiede::VerificaContoSospeso()
{
    // A suspended payment is credit to an account: a customer's or the suspense account, never
    // a supplier's or a code that is none. Checked here at every run, whether or not the field
    // was left, since entering the field clears the error colour of an earlier check. No search
    // window opens: an account that is not a customer's is shown as not valid.
    if (FormaPagamento() != 1 || FunzGen::Vuoto(txt[70]->text()))
        return;
    if (FunzGen::FormattaConto(txt[70], QStringLiteral("conto")) ==
        FunzGen::FormattaConto(ContoSospesi(), QStringLiteral("conto")))
        return;
    QorendaUtil::Decodifica(QStringLiteral("Conto"), txt[70], lab[70], QStringLiteral("3"), 1);
}

bool frmVendulPiede::DatiValidi()
{
    VerificaContoSospeso();
    // A discount or a tendered amount typed and not yet left is checked as it stands, and so
    // are the codes.
    VerificaAbbuono();
    VerificaContante();
    VerificaCodici();
    // 1. Fields shown as not valid; a code that does not reach the register stops nothing.
    const ComandiRegistratore::DatiVendulino dati = DatiRegistratore();
    QList<const QWidget *> nonInviati;
    if (obRegDisAttivo || !ComandiRegistratore::DatoFiscaleInviato(dati))
        nonInviati << txt[110];
    if (obRegDisAttivo || !ComandiRegistratore::CodiceLotteriaInviato(dati))
        nonInviati << txt[120];
    if (const QWidget *errato = FunzGen::CampoColore(this, glColErrore, nonInviati)) {
        const int indice = Controlli::Indice(errato).value_or(-1);
        // Every field and why, read before the keyboard goes back to the first (the customer's
        // field takes its plain colour back on entry, to be typed again): the cashier mends them
        // all at once, not one per F10.
        const QString testo =
            MotivoCampi::TuttiNonValidi(this, QStringLiteral("Ci sono dei dati non validi"), nonInviati,
                                        [this](const QWidget *campo) { return MotivoRifiuto(campo); });
        if (uguale(errato->objectName(), "txt") && indice >= 0 && txt.value(indice))
            FunzGen::SelezionaTab(txt.value(indice));
        Avviso(testo);
        return false;
    }
    // 2. A suspended payment is charged to a customer.
    if (FormaPagamento() == 1 && FunzGen::Vuoto(txt[70]->text())) {
        Avviso(QStringLiteral("Codice cliente obbligatorio per pagamento Sospeso"));
        return false;
    }
    return AnticipoCoperto();
}

QDate frmVendulPiede::AggVendulino() { return TotaliVendulino::Registra(*goDbase, gsNomeDb, DatiTotali()); }

bool frmVendulPiede::StampaAttiva() const
{
    return mgStVendul && mgStVendul->property("obStaAtt").toBool();
}

void frmVendulPiede::ComEsegui_Click()
{
    // An issued receipt whose closing was refused stays issued: it is never issued again; nor
    // does a key pressed while the issue's own boxes are up start a second one.
    if (miUscita == 1 || mbInEmissione)
        return;
    // The issue closes the footer, which a running print of it (a preview up) refuses: an
    // issued receipt would stay open to be issued again.
    if (StampaAttiva()) {
        Avviso(QStringLiteral("Stampa ancora attiva: lo vendulino non può essere emesso") + QStringLiteral("\r\n") +
               QStringLiteral("Chiudere la stampa e ripetere l'emissione"));
        return;
    }
    mbInEmissione = true;
    const auto fine = qScopeGuard([this] { mbInEmissione = false; });
    // A command of the menu (its close) that comes meanwhile, during a wait or behind one of the
    // issue's boxes, runs once the issue is over, from the event loop; so does the close of this
    // window asked during a wait (Alt+F4): issued by then, the footer has gone and so has its
    // close (the cashier is at the next receipt's header, where leaving this one would have led).
    const MenuClient::Trattenuti comandi;
    msInUso.clear();

    // A footer opened read-only issues nothing.
    QorendaUtil::VerificaScrittura(this);

    // 1.-2.
    if (!DatiValidi())
        return;
    // A receipt without lines is no receipt.
    {
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                                  QStringLiteral("SELECT COUNT(*) AS N FROM ") + gsTabDett +
                                      QStringLiteral(" WHERE Utente = ") + FunzGen::LetteraleSql(msUtente, FunzGen::TvTesto),
                                  false, RecDat::Snapshot);
        const long righe = FunzGen::ALong(rd.LeggiCampo(h, QStringLiteral("N")));
        rd.Chiudi(h);
        if (righe == 0) {
            Avviso(QStringLiteral("Impossibile confermare vendulino senza inserire nessun articolo"));
            return;
        }
    }

    // 3. From here on the stage decides what an error undoes.
    int stadio = 0;
    try {
        Emetti(stadio);
    } catch (const std::exception &errore) {
        FunVarie::Clessidra(false);
        if (stadio == 1) {
            // Rolled back before the box: no till waits on this one's locks while it is up.
            try {
                utilprg::AnnullaTransazione(0, true, goDbase, true, gsNomeDb);
            } catch (const std::exception &) {
            }
        }
        // The totals another till held for the whole wait: said in the cashier's words, the
        // server's text (and the statement) only on the error output.
        const auto *e = dynamic_cast<const ErroreRT *>(&errore);
        const bool inUso = stadio < 2 && e && e->Numero() == CodiciErrore::RecordBloccato && !e->ConflittoServer();
        if (stadio == 2) {
            // The movement's own box says what happened, and what was held.
            MovimentoNonCompleto(&errore);
            return;
        }
        if (inUso) {
            if (e->Sorgente() != QLatin1String("TotaliVendulino")) // the totals' writer wrote its own
                GestDb::Annota(*e, QString());
            // What was held, as the server named it (the file on SQLite).
            const QString cosa = msInUso.isEmpty() ? AvvisoAttesa::InUso(*goDbase, gsNomeDb, TotaliVendulino::MsgInUso())
                                                   : msInUso;
            Segnala(TotaliVendulino::MsgAttesaFinita(
                (AttesaBlocchi::AttesaIntera(*goDbase) + 999) / 1000, mbFileConsegnato,
                goDbase->Motore(gsNomeDb) == TipoDb::SQLite ? cosa : AvvisoAttesa::Nomina(e->Descrizione(), cosa)));
        } else {
            frmMsgCom::MsgErrfrm();
        }
        AnnulloNonRiuscito();
        if (stadio == 1) {
            // A COMMIT whose answer was lost may have gone in: the trace written in the same
            // transaction says it. Read back, and only what is missing is done.
            enum { No, Si, Ignoto } registrati = No;
            try {
                const GiornaleEmissione::Riga r = GiornaleEmissione::Leggi(*goDbase, gsNomeDb, msUtente, Terminale());
                registrati = mbGiornaleNostro && GiornaleEmissione::TotaliRegistrati(r) ? Si : No;
            } catch (const std::exception &) {
                registrati = Ignoto;
            }
            mbEsitoIgnoto = registrati == Ignoto;
            if (registrati == Ignoto) {
                // The next F10 reads back first.
                Segnala(GiornaleEmissione::MsgEsitoIgnoto());
                return;
            }
            if (registrati == Si) {
                Segnala(GiornaleEmissione::MsgRegistratoDopoErrore());
                gtDataUltChiusura = FunzGen::AData(osDataRif);
                stadio = 2;
                try {
                    DopoTotali();
                } catch (const std::exception &errMov) {
                    FunVarie::Clessidra(false);
                    MovimentoNonCompleto(&errMov);
                }
                return;
            }
        }
        if (stadio < 2) {
            if (mbFileConsegnato) {
                // The register has the receipt and the totals do not: said (by the wait's own
                // box when that was the reason), and the next issue posts without handing the
                // file over again.
                if (!inUso)
                    Segnala(GiornaleEmissione::MsgDaRegistrare());
            } else {
                frmMsgCom::Protetto([this] { CancellaGiornale(); });
            }
            return;
        }
        MovimentoNonCompleto();
    }
}

void frmVendulPiede::MovimentoNonCompleto(const std::exception *errore, QString cosa)
{
    // A table held past the wait is said in the cashier's words, the server's text (and the
    // statement) on the error output only; any other error in the standard box.
    if (errore) {
        const auto *e = dynamic_cast<const ErroreRT *>(errore);
        if (e && e->Numero() == CodiciErrore::RecordBloccato && !e->ConflittoServer()) {
            GestDb::Annota(*e, QString());
            const QString magazzino = AvvisoAttesa::InUso(*goDbase, gsNomeDb, AvvisoAttesa::MagazzinoInUso());
            cosa = goDbase->Motore(gsNomeDb) == TipoDb::SQLite ? magazzino
                                                               : AvvisoAttesa::Nomina(e->Descrizione(), magazzino);
        } else {
            frmMsgCom::MsgErrfrm();
        }
    }
    Segnala(GiornaleEmissione::MsgMagazzinoInSospeso(mMov.miAnnoMov, mMov.mlNumRegMov, cosa));
    mbMovimentoSospeso = true;
    miUscita = 1;
    Forms::Scarica(this);
}

void frmVendulPiede::Emetti(int &stadio)
{
    // What the database holds of this receipt's issue decides what is left to do: after a
    // COMMIT whose answer was lost the totals may hold it already. A row of an earlier receipt
    // (its movement left for later) is finished or reported first.
    GiornaleEmissione::Riga traccia = GiornaleEmissione::Leggi(*goDbase, gsNomeDb, msUtente, Terminale());
    mbEsitoIgnoto = false;
    if (traccia.presente && !mbGiornaleNostro) {
        GiornaleEmissione::Verifica(*goDbase, gsNomeDb, msUtente, Terminale(), [this](const QString &m) { Segnala(m); },
                                    true, GiornaleEmissione::Sistemato(*goDbase, gsNomeDb, msUtente, Terminale()));
        // Its movement still to make or post keeps its trace (said): this receipt, of which
        // nothing is done yet, waits for the next F10.
        if (GiornaleEmissione::Leggi(*goDbase, gsNomeDb, msUtente, Terminale()).presente)
            return;
        traccia = GiornaleEmissione::Riga();
    }
    if (mbGiornaleNostro && GiornaleEmissione::TotaliRegistrati(traccia)) {
        // A staging whose COMMIT went in unanswered is posted, never staged again.
        if (mMov.mlNumRegMov <= 0 && traccia.numRegMov > 0) {
            mMov.miAnnoMov = traccia.annoMov;
            mMov.mlNumRegMov = traccia.numRegMov;
        }
        gtDataUltChiusura = FunzGen::AData(osDataRif);
        FunVarie::Clessidra(true);
        stadio = 2;
        DopoTotali();
        return;
    }

    // 4. Date alignment, while no takings were counted since the start.
    if (gtDataUltChiusura == QDate(100, 1, 1) && !VerNewData().toBool())
        return;

    // 5.
    FunVarie::Clessidra(true);
    auto clessidra = qScopeGuard([] { FunVarie::Clessidra(false); });

    // 6. The register file, once per receipt.
    if (!obRegDisAttivo && !mbFileConsegnato) {
        ComandiRegistratore::Consegna consegna = ComandiRegistratore::Consegna::Annullata;
        // A hand-off that does not complete undoes its trace before any box (AnnullaConsegna),
        // and a database that refused that is said once the hand-off's own box is answered
        // (here, or after the error's box).
        int r = 0;
        try {
            r = ComandiRegistratore::EspVendulino(
                DatiRegistratore(), msDatoFiscale, &consegna, [this](const QString &temporaneo) {
                    // Written before the file goes: a database another till or program holds is
                    // waited for with the notice up; a wait that ran out leaves no file behind.
                    msInUso = AvvisoAttesa::InUso(*goDbase, gsNomeDb, GiornaleEmissione::MsgInUso());
                    try {
                        AvvisoAttesa::Esegui(this, *goDbase, gsNomeDb, msInUso, [&] {
                            GiornaleEmissione::InConsegna(*goDbase, gsNomeDb, msUtente, Terminale(), temporaneo,
                                                          DatiGiornale());
                        });
                    } catch (const ErroreRT &e) {
                        // A lost connection may have let the trace in, naming this file: the file
                        // stays under its temporary name, so that the next issue or start reading
                        // the trace knows it never reached the register (the next write clears it).
                        if (e.Numero() != CodiciErrore::ConnessioneFallita)
                            QFile::remove(temporaneo);
                        throw;
                    } catch (...) {
                        QFile::remove(temporaneo);
                        throw;
                    }
                    mbGiornaleNostro = true;
                },
                [this] { return AnnullaConsegna(); });
        } catch (...) {
            if (consegna == ComandiRegistratore::Consegna::Consegnata)
                mbFileConsegnato = true;
            throw;
        }
        if (consegna == ComandiRegistratore::Consegna::Consegnata)
            mbFileConsegnato = true;
        AnnulloNonRiuscito();
        if (r != 0 || !mbFileConsegnato) {
            // Cancelled, or the link did not take the file (its trace undone already): as if
            // nothing had been asked.
            // The lines no longer add up to the total shown: the footer shows theirs.
            if (r == ComandiRegistratore::TotaleCambiato)
                frmMsgCom::Protetto([this] {
                    CalcTotVendul();
                    CalcNetto();
                    CalcImpMoneta();
                    VerificaAbbuono();
                });
            return;
        }
    }

    // 7.-9. The day's totals, in one transaction with the trace of the issue.
    const QDate data = RegistraTotali(stadio);
    stadio = 2;
    gtDataUltChiusura = data;
    clessidra.dismiss();
    DopoTotali();
}

QDate frmVendulPiede::RegistraTotali(int &stadio)
{
    // Another till holding the totals is waited for in short slices, a notice up meanwhile: by
    // the totals' own writer under its save point on a server, by the begin (the file's write
    // lock) on SQLite.
    msInUso = AvvisoAttesa::InUso(*goDbase, gsNomeDb, TotaliVendulino::MsgInUso());
    AvvisoAttesa avviso(this, msInUso);
    mAvvisoAttesa = &avviso;
    const auto fineAttesa = qScopeGuard([this] { mAvvisoAttesa = nullptr; });
    if (goDbase->Motore(gsNomeDb) == TipoDb::SQLite) {
        AttesaBlocchi attesa(*goDbase, gsNomeDb, [&avviso](int t, int tot) { avviso.Aggiorna(t, tot); });
        for (;;) {
            try {
                utilprg::IniziaTransazione(0, true, goDbase, true, gsNomeDb);
                break;
            } catch (const ErroreRT &e) {
                if (!attesa.Riprova(e))
                    throw;
            }
        }
    } else {
        utilprg::IniziaTransazione(0, true, goDbase, true, gsNomeDb);
    }
    stadio = 1;
    const QDate data = AggVendulino();
    // A receipt from a retailer invoice makes no movement: its trace says nothing follows.
    GiornaleEmissione::Totali(*goDbase, gsNomeDb, msUtente, Terminale(), DatiGiornale(), !obFattDett);
    mbGiornaleNostro = true;
    utilprg::ConfermaTransazione(0, true, goDbase, true, gsNomeDb);
    return data;
}

void frmVendulPiede::DopoTotali()
{
    auto clessidra = qScopeGuard([] { FunVarie::Clessidra(false); });

    // 10. The stock movement, made and staged in one transaction that also records its number
    // in the trace; a movement not made or not posted stays in the trace for the next issue or
    // start to finish or report.
    if (!obFattDett) {
        const auto registraNumero = [this](short anno, long numReg) {
            GiornaleEmissione::Movimento(*goDbase, gsNomeDb, msUtente, Terminale(), anno, numReg);
        };
        long esito = 0;
        if (mMov.mlNumRegMov > 0) {
            // Staged by an earlier try whose answer was lost (the trace says so): only its
            // posting is left, from the staged rows.
            bool tenuto = false;
            mbMovimentoDaFare = false;
            esito = MagazVendulino::Completa(DatiMagazzino(), mMov, registraNumero, &tenuto) ? 0
                    : tenuto                                                                ? CodiciErrore::RecordBloccato
                                                                                            : 1;
        } else {
            // A stock table another till or program holds is waited for with the notice up (the
            // movement is all or nothing); held past the wait, nothing of the movement exists and
            // the footer stays with its lines and the trace: F10 makes it then (neither the
            // register nor the totals get the receipt again), and so does the next start.
            bool preparato = false;
            msInUso = AvvisoAttesa::InUso(*goDbase, gsNomeDb, AvvisoAttesa::MagazzinoInUso());
            try {
                AvvisoAttesa::Esegui(this, *goDbase, gsNomeDb, msInUso,
                                     [&] { preparato = MagazVendulino::PrepVendulMagaz(DatiMagazzino(), mMov, registraNumero); });
            } catch (const ErroreRT &e) {
                if (e.Numero() == CodiciErrore::ConnessioneFallita && mMov.mlNumRegMov <= 0) {
                    // The staging met a lost connection and its COMMIT may have gone in: what
                    // the trace holds decides. The footer stays with its lines until the
                    // movement is made (the register and the totals never get it again).
                    clessidra.dismiss();
                    FunVarie::Clessidra(false);
                    frmMsgCom::MsgErrfrm();
                    mbMovimentoDaFare = true;
                    GiornaleEmissione::Riga traccia;
                    try {
                        traccia = GiornaleEmissione::Leggi(*goDbase, gsNomeDb, msUtente, Terminale());
                    } catch (const std::exception &) {
                    }
                    if (traccia.presente && traccia.numRegMov > 0) {
                        mMov.miAnnoMov = traccia.annoMov;
                        mMov.mlNumRegMov = traccia.numRegMov;
                        DopoTotali();
                    } else {
                        Segnala(GiornaleEmissione::MsgMovimentoDaFare());
                    }
                    return;
                }
                if (e.Numero() != CodiciErrore::RecordBloccato || e.ConflittoServer() || mMov.mlNumRegMov > 0)
                    throw;
                GestDb::Annota(e, QString());
                clessidra.dismiss();
                FunVarie::Clessidra(false);
                mbMovimentoDaFare = true;
                Segnala(GiornaleEmissione::MsgMovimentoInAttesa(
                    goDbase->Motore(gsNomeDb) == TipoDb::SQLite ? msInUso : AvvisoAttesa::Nomina(e.Descrizione(), msInUso),
                    (AttesaBlocchi::AttesaIntera(*goDbase) + 999) / 1000, mbFileConsegnato));
                return;
            }
            mbMovimentoDaFare = false;
            esito = preparato ? MagazVendulino::AggMagazz(mMov) : 1;
        }
        if (esito != 0) {
            clessidra.dismiss();
            FunVarie::Clessidra(false);
            // A line a held table kept from its posting: the box says what was held.
            MovimentoNonCompleto(nullptr, esito == CodiciErrore::RecordBloccato
                                              ? AvvisoAttesa::UltimoInUso(*goDbase, gsNomeDb,
                                                                          AvvisoAttesa::MagazzinoInUso())
                                              : QString());
            return;
        }
    }

    // 11. The retailer invoice shown on the header is done with.
    if (QWidget *testata = mainVendulini::Testata();
        testata && testata->metaObject()->indexOfMethod("SbiancaFattDett()") >= 0)
        QMetaObject::invokeMethod(testata, "SbiancaFattDett", Qt::DirectConnection);

    // 12. The issue is complete: the trace goes when the footer closes, together with the
    // receipt's work rows.
    clessidra.dismiss();
    miUscita = 1;
    Forms::Scarica(this);
    FunVarie::Clessidra(false);
}

StVendul *frmVendulPiede::LavoroStampa()
{
    if (!mgStVendul)
        mgStVendul = new StVendul(this);
    return mgStVendul;
}

// ---- Printing ---------------------------------------------------------------------------------

namespace {

// A value the header keeps for the receipt's e-mail; none while no header is open.
QVariant DallaTestata(const char *nome)
{
    const QWidget *testata = mainVendulini::Testata();
    return testata ? testata->property(nome) : QVariant();
}

void AllaTestata(const char *nome, const QVariant &valore)
{
    if (QWidget *testata = mainVendulini::Testata())
        testata->setProperty(nome, valore);
}

QString ParEmail(const char *chiave) { return QorendaUtilStampe::LeggiParEmail(QLatin1String(chiave)).toString(); }

} // namespace

void frmVendulPiede::ComStampa_Click()
{
    if (!mgOpzSta)
        return;
    // 1.-2.
    if (!DatiValidi())
        return;
    // 3.
    if (giStaAtt == 1) {
        MsgBox::Ok(QStringLiteral("Non è possibile lanciare più di una stampa alla volta"), QMessageBox::NoIcon, this);
        return;
    }
    // 4. No model yet: the choice window, then the print goes on with what was chosen there.
    if (mgOpzSta->Modello().trimmed().isEmpty()) {
        MsgBox::Ok(QStringLiteral("ATTENZIONE non è stato definito nessun modello di stampa.\r\n\r\n"
                                  "Dopo aver scelto tipo di stampa, stampante e modello,\r\n"
                                  "premere il pulsante 'Salva Modello' per rendere la scelta definitiva."),
                   QMessageBox::NoIcon, this);
        comSceStam_Click();
        if (!mgOpzSta)
            return;
    }
    // 5.
    if (!UtilDocFattStampe::ControllaModelloOk(*mgOpzSta)) {
        MsgBox::Ok(QStringLiteral("ATTENZIONE il modello di stampa ") + mgOpzSta->Tipo() + QStringLiteral(" - ") +
                       mgOpzSta->Modello() + QStringLiteral(" non esite "),
                   QMessageBox::NoIcon, this);
        return;
    }
    // 6.
    StVendul *lavoro = LavoroStampa();
    // 7. The e-mail goes with the automatic PDF only.
    if (cheInvioEmail->isChecked()) {
        if (!ChePdfAutom->isChecked()) {
            frmMsgCom::msgCom(QStringLiteral("Per inviare tramite email selezionare invio automatico Pdf"),
                              QStringLiteral("&Ok"), QVariant(), QVariant(), QVariant(), 80, false, 600);
            return;
        }
        if (!DatiEmailPronti())
            return;
        lavoro->osEmailOggettoBase = DallaTestata("osEmailOggetto").toString();
        lavoro->osEmailTestoBase = DallaTestata("osEmailTesto").toString();
        lavoro->obEmailInvia = true;
    } else {
        lavoro->obEmailInvia = false;
    }
    // 8. The rest of the job's values, in their order.
    lavoro->osClie = FunzGen::FormattaConto(osIntest);
    lavoro->oiNumCopie = 1;
    lavoro->osMoneta = osMoneta;
    lavoro->oiNumDecMon = oiNumDecMon;
    lavoro->osNumDecMon = osNumDecMon;
    lavoro->oiNumDecMonGes = oiNumDecMonGes;
    lavoro->otDataRif = FunzGen::AData(osDataRif);
    lavoro->odAcconto = static_cast<double>(FunzGen::AValuta(Importo(txt[40]).ADouble())) / 10000.0;
    lavoro->odAbbuono = static_cast<double>(FunzGen::AValuta(Importo(txt[20]).ADouble())) / 10000.0;
    lavoro->osPrezziIvati = QStringLiteral("S");
    lavoro->ogOpzSta = mgOpzSta.get();
    if (mgOpzSta->Destinazione() == 1)
        mbStampaVideo = true;
    lavoro->obPdfAutom = ChePdfAutom->isChecked();
    lavoro->osPdfNomeIni = osPdfNomeIni;
    lavoro->osPdfNomeFin = osPdfNomeFin;
    lavoro->osPdfNomeDoc = osPdfNomeDoc;
    lavoro->osPdfRiepData = osPdfRiepData;
    lavoro->osPdfNomeMostra = osPdfNomeMostra;
    lavoro->oiQualeEmail = DallaTestata("oiQualeEmail").toInt();
    lavoro->oiEmailTuttiSost = DallaTestata("oiEmailTuttiSost").toInt();
    lavoro->obRaggrArtr = obRaggrArtr;
    // 9.
    lavoro->AvviaStampa();
    // 10. Issuing deletes the work rows: only a print that ran to its end (not stopped, nothing
    // in its error list) may be followed by the issue, or a failed print could never be redone.
    if (mgStVendul == lavoro && CheStampaEsegui->isChecked() && lavoro->obStampaCompleta())
        ComEsegui_Click();
}

bool frmVendulPiede::DatiEmailPronti()
{
    // Sending through the program's own SMTP needs a login and a password: asked on the print
    // choice window until both are there or the cashier gives up.
    if (!uguale(ParEmail("EmailTipoInvio"), "S"))
        return true;
    while (ParEmail("EmailLogin").isEmpty() || QorendaUtilStampe::PasswordEmail(QStringLiteral("EmailPwd")).isEmpty()) {
        if (!ChiediDatiEmail())
            return false;
    }
    return true;
}

void frmVendulPiede::cmdStaVid_Click()
{
    if (!mgOpzSta)
        return;
    // 1. A preview never issues the receipt.
    CheStampaEsegui->setChecked(false);
    // 2.-4. On screen; afterwards the printer, whatever the destination was before. The preview
    // flag stays set.
    mgOpzSta->SceltaVideoSet(true);
    mgOpzSta->DestinazioneSet(1);
    MostraStampAttuale();
    const auto stampante = qScopeGuard([this] {
        if (mgOpzSta) {
            mgOpzSta->DestinazioneSet(0);
            MostraStampAttuale();
        }
    });
    ComStampa_Click();
}

void frmVendulPiede::ChePdfAutom_Click()
{
    if (!mgOpzSta)
        return;
    const bool spuntato = ChePdfAutom->isChecked();
    // 1.-2. The PDF printer the menu names, or back to the print's own printer.
    QString driver;
    if (uguale(ParEmail("UsaPdfCreator"), "S"))
        driver = QStringLiteral("PDFCreator");
    else if (uguale(ParEmail("UsaPdf995"), "S"))
        driver = QStringLiteral("PDF995");
    // The print component writes the PDF itself: a PDF printer that is not installed leaves
    // the printer as it is and the tick as the cashier set it.
    if (!driver.isEmpty() && QorendaUtilStampe::ScegliStampante(driver, *mgOpzSta, !spuntato))
        MostraStampAttuale();
    // 3.
    if (spuntato) {
        mgOpzSta->ScriviOpz(QStringLiteral("PdfAutomImpPar"),
                            QVariantList{gsFileIni, gsFileIni2, ParEmail("UsaPdfCreator"),
                                         ParEmail("CreatorAutosaveStart"), ParEmail("UsaPdf995")});
    } else {
        cheInvioEmail->setChecked(false);
        mgOpzSta->ScriviOpz(QStringLiteral("EmailInvia"), false);
        mgOpzSta->ScriviOpz(QStringLiteral("PdfAutomAbil"), false);
    }
}

void frmVendulPiede::cheInvioEmail_Click()
{
    if (mgOpzSta)
        mgOpzSta->ScriviOpz(QStringLiteral("EmailInvia"), cheInvioEmail->isChecked());
}

void frmVendulPiede::comSceStam_Click()
{
    if (!mgOpzSta)
        return;
    // 1.
    FrmSceltaStamForm *scelta = FrmSceltaStamForm::Carica();
    scelta->ogOpzSta = mgOpzSta.get();
    scelta->oiQualeEmail = DallaTestata("oiQualeEmail").toInt();
    const char *descrizioni[] = {"osDescEmailPri", "osDescEmailAmm", "osDescEmailComm", "osDescEmailSped"};
    for (int i = 1; i <= 4; ++i)
        scelta->osDescEmailSet(i, DallaTestata(descrizioni[i - 1]).toString());
    scelta->oiEmailTuttiSost = DallaTestata("oiEmailTuttiSost").toInt();
    const QString stampante = mgOpzSta->NomeStampante();
    // 2. The window says itself why it does not open.
    scelta->CompilaForm(false);
    if (scelta->VisDecodOk()) {
        FunzGen::MostraForm(scelta, -1, this, true);
        if (goFrmSceltaStam == scelta) {
            AllaTestata("oiQualeEmail", scelta->oiQualeEmail);
            AllaTestata("oiEmailTuttiSost", scelta->oiEmailTuttiSost);
        }
    }
    if (!mgOpzSta)
        return;
    // 3.
    MostraStampAttuale();
    // 4. The automatic PDF went through the printer that was current: another printer ends it.
    if (ChePdfAutom->isChecked() && stampante.compare(mgOpzSta->NomeStampante(), Qt::CaseInsensitive) != 0) {
        ChePdfAutom->setChecked(false);
        cheInvioEmail->setChecked(false);
    }
}

bool frmVendulPiede::ChiediDatiEmail()
{
    FrmSceltaStamForm::Carica()->ogOpzSta = mgOpzSta.get();
    return QorendaUtilStampe::ChiediDatiEmail(false, false);
}

void frmVendulPiede::ComEmailTesti_Click()
{
    std::unique_ptr<InterfacciaTestiEmail> testi(mainVendulini::CreaEmailTesti());
    if (!testi) {
        frmMsgCom::msgCom(QStringLiteral("La form richiesta e' inesistente"), QStringLiteral("&Ok"));
        return;
    }
    // 1. The receipt's own code of texts; the header's default (text 1 of "VenduliniEmail")
    // is not edited from here.
    testi->osKeySec = osKeySec;
    testi->osCodTesti = QStringLiteral("VendulEmail");
    testi->osOggetto = DallaTestata("osEmailOggetto").toString();
    testi->osMemoTesto = DallaTestata("osEmailTesto").toString();
    testi->oiEmailNumTesto = DallaTestata("oiEmailNumTesto").toInt();
    testi->MostraModale(this);
    // 2. The e-mail of the next print.
    if (testi->obOk) {
        AllaTestata("osEmailOggetto", testi->osOggetto);
        AllaTestata("osEmailTesto", testi->osMemoTesto);
        AllaTestata("oiEmailNumTesto", testi->oiEmailNumTesto);
    }
    // 3. Unloaded with its object.
}

void frmVendulPiede::ComHlp_Click(int Index)
{
    frmMsgCom::Protetto([this, Index] { FunVarie::TastoAiuto(this, Index, CodiciTasto::F2, false); });
}

// ---- Amounts ---------------------------------------------------------------------------------

void frmVendulPiede::CalcTotVendul()
{
    RecDat rd;
    const QString sql = QStringLiteral("SELECT Sum(ValTotale) AS SommaTotale From ") + gsTabDett +
                        QStringLiteral(" GROUP BY Utente HAVING Utente=") +
                        FunzGen::LetteraleSql(msUtente, FunzGen::TvTesto);
    const QString h = rd.Apri(goDbase, gsNomeDb, QString(), sql, false, RecDat::Snapshot);
    QVariant somma;
    try {
        // No row for the user: a total of zero.
        if (!rd.Vuoto(h))
            somma = rd.LeggiCampo(h, QStringLiteral("SommaTotale"));
    } catch (...) {
        rd.Chiudi(h);
        throw;
    }
    rd.Chiudi(h);
    lab[10]->setText(FormatoDoppio(FunzGen::ANumero(somma), oiNumDecMon));
    lab[30]->setText(lab[10]->text());
}

void frmVendulPiede::CalcNetto()
{
    lab[30]->setText(Formato(Importo(lab[10]) - Abbuono(), oiNumDecMon));
}

Decimale frmVendulPiede::Abbuono() const { return MotivoAbbuono().isEmpty() ? Importo(txt[20]) : Decimale(0); }

QString frmVendulPiede::MotivoAbbuono() const
{
    const Decimale abbuono = Importo(txt[20]);
    const Decimale totale = Importo(lab[10]);
    // A return pays back its net: no allowance at all, whatever its sign (as for the advance).
    if (abbuono != Decimale(0) && totale < Decimale(0))
        return QStringLiteral("Il campo %1 non ammette importi: non si può dare un abbuono su un totale netto negativo (%2)")
            .arg(Didascalia(20), lab[10]->text());
    if (abbuono < Decimale(0))
        return QStringLiteral("Il campo %1 non ammette importi negativi").arg(Didascalia(20));
    if (abbuono > Decimale(0) && abbuono > totale)
        return QStringLiteral("Il campo %1 ammette al massimo il totale del vendulino (%2)")
            .arg(Didascalia(20), lab[10]->text());
    // What the advance already paid stays covered by the net. An advance above the total is
    // the advance's own fault, refused as such at the issue.
    const Decimale anticipo = Importo(txt[40]);
    if (anticipo > Decimale(0) && anticipo <= totale && abbuono > totale - anticipo)
        return QStringLiteral("Il campo %1 ammette al massimo il totale del vendulino meno l'anticipo (%2)")
            .arg(Didascalia(20), Formato(totale - anticipo, oiNumDecMon));
    return QString();
}

Decimale frmVendulPiede::DaPagare() const { return Importo(lab[30]) - Anticipo(); }

QString frmVendulPiede::MotivoAnticipo() const
{
    // An advance lies between 0 and the net: none at all on a return (a net below zero).
    const Decimale anticipo = Importo(txt[40]);
    if (anticipo < Decimale(0))
        return QStringLiteral("Il campo %1 non ammette importi negativi").arg(Didascalia(40));
    const Decimale netto = Importo(lab[30]);
    if (anticipo > Decimale(0) && netto < Decimale(0))
        return QStringLiteral("Il campo %1 non ammette importi su un totale netto negativo (%2)")
            .arg(Didascalia(40), lab[30]->text());
    if (anticipo > Decimale(0) && anticipo > netto)
        return QStringLiteral("Il campo %1 ammette al massimo il totale netto del vendulino (%2)")
            .arg(Didascalia(40), lab[30]->text());
    return QString();
}

Decimale frmVendulPiede::Anticipo() const { return MotivoAnticipo().isEmpty() ? Importo(txt[40]) : Decimale(0); }

void frmVendulPiede::CalcImpMoneta()
{
    switch (FormaPagamento()) {
    case 1:
    case 2:
    case 4:
        // A refused advance counts for nothing: nothing is tendered for it, neither an amount
        // out of bounds nor a text that reads as no amount (a barcode scanned into it).
        txt[50]->setText(MotivoAnticipo().isEmpty() && !Rifiutato(txt[40]) ? txt[40]->text() : QString());
        break;
    case 3: txt[50]->clear(); break;
    case 0:
        // What is left to pay: the net, less the advance a retailer invoice carries.
        if (Importo(txt[40]) == Decimale(0))
            txt[50]->setText(lab[30]->text());
        else
            txt[50]->setText(Formato(DaPagare(), oiNumDecMon));
        break;
    default: break;
    }
    // What the window wrote over a refused tendered amount is no longer the refused text.
    if (!SfondoControllo::Motivo(txt[50]).isEmpty() && !Rifiutato(txt[50])) {
        Risanato(txt[50]);
        MostraMotivo();
    }
    GemelloContante(true);
    CalcResto();
}

void frmVendulPiede::CalcResto()
{
    const int forma = FormaPagamento();
    const Decimale dovuto = forma == 1 || forma == 2 || forma == 4 ? Anticipo() : DaPagare();
    // A return pays back its net, never a change, whatever the form, the order of the clicks or
    // what is being typed (a blank cheque would otherwise read as the net handed back again).
    const Decimale dato = Reso() || Importo(lab[30]) < Decimale(0) ? dovuto : Importo(txt[50]);
    if (dato >= dovuto)
        lab[60]->setText(Formato(dato - dovuto, oiNumDecMon));
    else
        lab[60]->clear();
    lab[100]->setText(FormatoDoppio(ConvMon(FunzGen::ANumero(lab[60]), false), oiNumDecMonAltra));
}

double frmVendulPiede::ConvMon(double pdValore, bool pbContr)
{
    const bool inLire = uguale(osMoneta, gsCodLira);
    if (inLire != pbContr)
        return QorendaUtil::ConvInEuro(pdValore, false, true);
    return QorendaUtil::ConvInLire(pdValore, false, true);
}

void frmVendulPiede::OptFormaPag_Click(int Index)
{
    if (Index == 1) {
        txt[70]->setEnabled(true);
        ComHlp[70]->setEnabled(true);
        txt[70]->setText(ContoSospesi());
        QorendaUtil::DecodConto(txt[70], lab[70], 0);
    } else {
        txt[70]->setEnabled(false);
        ComHlp[70]->setEnabled(false);
        if (!FunzGen::Vuoto(osIntest)) {
            txt[70]->setText(osIntest);
            DecodificaCliente(QStringLiteral("3"));
        }
    }
    // A retailer invoice's advance belongs to the invoice: shown and kept whatever the form, so
    // that the screen, the paper and the register all take it off what is left to pay.
    const bool anticipo = Index == 1 || Index == 2 || Index == 4 || obFattDett;
    for (QWidget *w : {static_cast<QWidget *>(txt[40]), static_cast<QWidget *>(Label1[40]),
                       static_cast<QWidget *>(txt[80]), static_cast<QWidget *>(Label1[80])})
        w->setVisible(anticipo);
    if (!anticipo) {
        txt[40]->clear();
        txt[80]->clear();
    }
    CalcImpMoneta();
    MostraMotivo();
}

void frmVendulPiede::txt_Change(int Index)
{
    switch (Index) {
    case 20:
        CalcNetto();
        CalcImpMoneta();
        break;
    case 40:
        // The advance bounds the discount: the net follows it.
        CalcNetto();
        CalcImpMoneta();
        break;
    case 50: CalcResto(); break;
    case 80:
        // Only the cashier's typing converts back: the window's own writes do not loop, also
        // those of a field being left while the focus already sits on the twin.
        // A refused text counts for nothing: no amount is made of it.
        if (HaFuoco(80) && !mInUscitaCampo) {
            txt[40]->setText(Rifiutato(txt[80]) ? QString()
                                                : FormatoDoppio(ConvMon(Importo(txt[80]).ADouble(), true), oiNumDecMon));
            GemelloRiscritto(txt[40]);
        }
        break;
    case 90:
        if (HaFuoco(90) && !mInUscitaCampo) {
            txt[50]->setText(Rifiutato(txt[90]) ? QString()
                                                : FormatoDoppio(ConvMon(Importo(txt[90]).ADouble(), true), oiNumDecMon));
            GemelloRiscritto(txt[50]);
        }
        break;
    default: break;
    }
}

// ---- Field events ----------------------------------------------------------------------------

bool frmVendulPiede::eventFilter(QObject *oggetto, QEvent *evento)
{
    FuocoCampo::Smista(oggetto, evento, [this](int i) { txt_GotFocus(i); }, [this](int i) { txt_LostFocus(i); });
    return QWidget::eventFilter(oggetto, evento);
}

void frmVendulPiede::txt_GotFocus(int Index)
{
    QLineEdit *campo = txt.value(Index);
    if (!campo)
        return;
    if (Index == 70) {
        campo->setText(FunzGen::LeggiConto(campo, QStringLiteral("Conto")));
        Colora(campo, glColNormale);
    }
    campo->setProperty("Tag", campo->text());
    FunVarie::SelezTesto();
    campo->selectAll();
    QorendaUtil::ColoreGotFocus(campo, false);
}

bool frmVendulPiede::Rifiutato(const QLineEdit *campo) const
{
    const bool altra = campo == txt.value(80) || campo == txt.value(90);
    return !campo->text().trimmed().isEmpty() &&
           !NumeroDigitato::LeggiNelCampo(campo->text(), altra ? oiNumDecMonAltra : oiNumDecMon, CifreCampo(campo));
}

void frmVendulPiede::Leggi(int Index, const QString &maschera)
{
    QLineEdit *campo = txt.value(Index);
    QString perche;
    if (!FunzGen::ImpostaNumero(campo, maschera, CifreCampo(campo), Didascalia(Index), &perche))
        SfondoControllo::Rifiuta(campo, glColErrore, perche);
}

void frmVendulPiede::txt_LostFocus(int Index)
{
    QLineEdit *campo = txt.value(Index);
    if (!campo)
        return;
    QorendaUtil::ColoreLostFocus(campo, false);
    mInUscitaCampo = true;
    const auto fine = qScopeGuard([this] { mInUscitaCampo = false; });
    const QString mascheraMon = FunzGen::FormatoNumero(0, oiNumDecMon, QVariant(), true);
    const QString mascheraAltra = FunzGen::FormatoNumero(0, oiNumDecMonAltra, QVariant(), true);
    switch (Index) {
    case 70: {
        if (FunzGen::Vuoto(campo))
            campo->setText(ContoSospesi());
        campo->setText(FunzGen::FormattaConto(campo, QStringLiteral("conto")));
        const bool sospesi = campo->text() == FunzGen::FormattaConto(ContoSospesi(), QStringLiteral("conto"));
        DecodificaCliente(sospesi ? QVariant() : QVariant(QStringLiteral("3")));
        break;
    }
    case 20:
    case 40:
    case 50: {
        Leggi(Index, mascheraMon);
        if (Index == 20) {
            VerificaAbbuono();
            // The net the advance is held to has moved.
            VerificaAnticipo();
            GemelloAnticipo(false);
            break;
        }
        if (Index == 40)
            VerificaAbbuono();
        // The tendered amount covers the advance in the forms with one; in the others it is
        // what is paid beyond an advance (a retailer invoice's), never below zero.
        // (The forms without an advance: VerificaContante.)
        const int forma = FormaPagamento();
        const bool conAnticipo = forma == 1 || forma == 2 || forma == 4;
        if (conAnticipo && !Rifiutato(campo) && Importo(txt[50]) < Anticipo())
            SfondoControllo::Rifiuta(campo, glColErrore, MotivoSottoAnticipo(Index));
        else if (!Rifiutato(txt[40]))
            Colora(txt[40], glColNormale);
        if (Index == 50)
            VerificaContante();
        // After the colours above, which know nothing of the advance's own limit.
        VerificaAnticipo();
        const bool cambiato = !uguale(campo->text(), campo->property("Tag").toString());
        GemelloAnticipo(Index == 40 && cambiato);
        GemelloContante(Index == 50 && cambiato);
        break;
    }
    case 80:
    case 90: {
        Leggi(Index, mascheraAltra);
        const int forma = FormaPagamento();
        const bool conAnticipo = forma == 1 || forma == 2 || forma == 4;
        if (!Rifiutato(txt[40])) {
            if (conAnticipo && Importo(txt[50]) < Anticipo())
                SfondoControllo::Rifiuta(txt[40], glColErrore, MotivoSottoAnticipo(40));
            else
                Colora(txt[40], glColNormale);
        }
        if (Index == 80)
            VerificaAbbuono();
        else
            VerificaContante();
        VerificaAnticipo();
        // What the cashier typed in the other currency stays as typed; the other amount's twin
        // follows its amount.
        if (Index != 80)
            GemelloAnticipo(false);
        if (Index != 90)
            GemelloContante(false);
        break;
    }
    case 110:
    case 120: {
        // Taken as the register takes them; a malformed one stops the issue.
        QString codice = campo->text();
        const bool valido = Index == 110 ? ComandiRegistratore::NormalizzaCodiceFiscale(codice)
                                         : ComandiRegistratore::NormalizzaCodiceLotteria(codice);
        Q_UNUSED(valido);
        if (codice != campo->text())
            campo->setText(codice);
        VerificaCodici();
        break;
    }
    default: break;
    }
    MostraMotivo();
}

void frmVendulPiede::GemelloAnticipo(bool cambiato)
{
    // An advance refused, by its reading, by its limit or by the tendered amount, has no
    // counter-value: its twin shows none rather than the refused amount converted. A field is
    // being left: the twin may be the one the keyboard reaches, where nothing is typed yet.
    if (MostratoRifiutato(txt[40]) || !MotivoAnticipo().isEmpty())
        txt[80]->clear();
    else if (cambiato || (txt[80]->text().trimmed().isEmpty() && !txt[40]->text().trimmed().isEmpty()))
        txt[80]->setText(FormatoDoppio(ConvMon(Importo(txt[40]).ADouble(), false), oiNumDecMonAltra));
}

void frmVendulPiede::GemelloContante(bool cambiato)
{
    // As the advance's: a tendered amount refused (by its reading, below what is due, below the
    // advance) shows no counter-value.
    if (MostratoRifiutato(txt[50]))
        txt[90]->clear();
    else if (cambiato || (txt[90]->text().trimmed().isEmpty() && !txt[50]->text().trimmed().isEmpty()))
        txt[90]->setText(FormatoDoppio(ConvMon(Importo(txt[50]).ADouble(), false), oiNumDecMonAltra));
}

bool frmVendulPiede::MostratoRifiutato(const QLineEdit *campo) const
{
    return Rifiutato(campo) ||
           (!SfondoControllo::Motivo(campo).isEmpty() && ColoreBGR::Uguali(SfondoControllo::Leggi(campo), glColErrore));
}

QString frmVendulPiede::Didascalia(int Index) const
{
    const int caption = Index == 80 || Index == 90 ? Index : Index == 50 ? 4 : Index == 110 ? 7 : Index == 120 ? 0 : Index;
    QString didascalia = Label1.value(caption) ? Label1.value(caption)->text().trimmed() : QString();
    if (didascalia.endsWith(u':'))
        didascalia.chop(1);
    return didascalia;
}

QString frmVendulPiede::MotivoRifiuto(const QWidget *campo) const
{
    const QString motivo = SfondoControllo::Motivo(campo);
    const QString nome = Didascalia(Controlli::Indice(campo).value_or(-1));
    if (motivo.isEmpty() || nome.isEmpty() || motivo.contains(nome, Qt::CaseInsensitive))
        return motivo;
    return nome + QStringLiteral(": ") + motivo;
}

void frmVendulPiede::MostraMotivo()
{
    QString testo;
    for (int i : {20, 40, 50, 80, 90, 70, 110, 120}) {
        const QLineEdit *campo = txt.value(i);
        if (campo && campo->isVisibleTo(this) && !SfondoControllo::Motivo(campo).isEmpty() &&
            ColoreBGR::Uguali(SfondoControllo::Leggi(campo), glColErrore)) {
            testo = MotivoRifiuto(campo);
            break;
        }
    }
    // Nothing refused: a code typed that this shop does not send is said not to count.
    if (testo.isEmpty())
        testo = CodiceNonUsato();
    labMotivo->setText(testo);
}

void frmVendulPiede::VerificaAbbuono() { VerificaLimite(txt[20], [this] { return MotivoAbbuono(); }); }

void frmVendulPiede::VerificaAnticipo() { VerificaLimite(txt[40], [this] { return MotivoAnticipo(); }); }

void frmVendulPiede::VerificaLimite(QLineEdit *campo, const std::function<QString()> &motivoDi)
{
    // A text the reading refuses keeps the reading's own reason.
    if (!Rifiutato(campo)) {
        const QString motivo = motivoDi();
        if (!motivo.isEmpty()) {
            SfondoControllo::Rifiuta(campo, glColErrore, motivo);
        } else if (!SfondoControllo::Motivo(campo).isEmpty() && !SottoAnticipo(campo)) {
            Risanato(campo);
        }
    }
    MostraMotivo();
}

bool frmVendulPiede::SottoAnticipo(const QLineEdit *campo) const
{
    // The rule's words, whatever the amounts in brackets.
    const int indice = campo == txt[40] ? 40 : 50;
    return SfondoControllo::Motivo(campo).section(QStringLiteral(" ("), 0, 0) ==
           MotivoSottoAnticipo(indice).section(QStringLiteral(" ("), 0, 0);
}

bool frmVendulPiede::Reso() const
{
    const int forma = FormaPagamento();
    if (forma != 0 && forma != 3)
        return false;
    // A cheque left blank stays blank, as on a sale.
    if (forma == 3 && txt[50]->text().trimmed().isEmpty())
        return false;
    return DaPagare() < Decimale(0);
}

void frmVendulPiede::ContanteDelReso()
{
    // The money paid back is what the return is worth: no more, no less, whatever was typed
    // (or left refused) in the field or its twin.
    mInUscitaCampo = true;
    const auto fine = qScopeGuard([this] { mInUscitaCampo = false; });
    const Decimale dovuto = DaPagare();
    const QString testo = Formato(dovuto, oiNumDecMon);
    if (txt[50]->text() != testo)
        txt[50]->setText(testo);
    const QString altra = FormatoDoppio(ConvMon(dovuto.ADouble(), false), oiNumDecMonAltra);
    if (txt[90]->text() != altra)
        txt[90]->setText(altra);
    for (QLineEdit *campo : {txt[50], txt[90]})
        if (ColoreBGR::Uguali(SfondoControllo::Leggi(campo), glColErrore))
            Risanato(campo);
    CalcResto();
}

void frmVendulPiede::VerificaContante()
{
    QLineEdit *campo = txt[50];
    if (Reso()) {
        ContanteDelReso();
        MostraMotivo();
        return;
    }
    // A text the reading refuses keeps the reading's own reason; the forms with an advance
    // keep their own rule (the advance covered).
    const int forma = FormaPagamento();
    // Nor is the amount made empty by its refused twin in the other currency said short.
    if (Rifiutato(campo) || Rifiutato(txt[90]) || forma == 1 || forma == 2 || forma == 4)
        return;
    // A cheque left blank is for the amount due.
    const bool dato = forma == 0 || !campo->text().trimmed().isEmpty();
    if (dato && Importo(campo) < DaPagare()) {
        SfondoControllo::Rifiuta(campo, glColErrore,
                                 QStringLiteral("Il campo %1 non ammette meno del totale da pagare (%2)")
                                     .arg(Didascalia(50), Formato(DaPagare(), oiNumDecMon)));
    } else if (!SfondoControllo::Motivo(campo).isEmpty()) {
        Risanato(campo);
    }
    MostraMotivo();
}

bool frmVendulPiede::AnticipoCoperto()
{
    // The advance is part of what the receipt asks: above the net it would leave a payment
    // below zero (and a credit below zero on a suspended payment); below zero it would be paid
    // back. No advance at all is a return's own case: its net below zero is paid back in full.
    const Decimale anticipo = Importo(txt[40]);
    const Decimale netto = Importo(lab[30]);
    QString perche;
    if (anticipo < Decimale(0))
        perche = QStringLiteral("L'anticipo non può essere negativo");
    else if (anticipo > Decimale(0) && netto < Decimale(0))
        perche = QStringLiteral("Un vendulino con totale netto negativo non ammette anticipo");
    else if (anticipo > Decimale(0) && anticipo > netto)
        perche = QStringLiteral("L'anticipo supera il totale netto del vendulino");
    else
        return true;
    if (txt[40]->isVisibleTo(this) && txt[40]->isEnabled())
        FunzGen::SelezionaTab(txt[40]);
    Avviso(perche + QStringLiteral("\r\n") +
           QStringLiteral("Anticipo: %1 - Totale netto: %2").arg(Formato(anticipo, oiNumDecMon), lab[30]->text()));
    return false;
}

void frmVendulPiede::GemelloRiscritto(QLineEdit *campo)
{
    // What the other currency wrote over a refused amount is no longer the refused text; its own
    // limits are checked again as the twin is left.
    if (!SfondoControllo::Motivo(campo).isEmpty() && !Rifiutato(campo))
        Risanato(campo);
}

void frmVendulPiede::Risanato(QLineEdit *campo)
{
    // Its own colour again, the focus colour while it has the keyboard; its reason goes with
    // the error colour.
    if (campo == QApplication::focusWidget())
        QorendaUtil::ColoreGotFocus(campo, true);
    else
        Colora(campo, glColNormale);
}

QString frmVendulPiede::MotivoSottoAnticipo(int Index) const
{
    if (Index == 40 || Index == 80)
        return QStringLiteral("Il campo %1 ammette al massimo l'importo moneta (%2)")
            .arg(Didascalia(40), txt[50]->text().trimmed().isEmpty() ? Formato(Decimale(0), oiNumDecMon) : txt[50]->text());
    return QStringLiteral("Il campo %1 non ammette meno dell'anticipo (%2)").arg(Didascalia(50), txt[40]->text());
}

QString frmVendulPiede::PercheNonUsato(int Index) const
{
    if (obRegDisAttivo)
        return QStringLiteral("il registratore è disattivato");
    const ComandiRegistratore::DatiVendulino dati = DatiRegistratore();
    if (Index == 110 && !ComandiRegistratore::DatoFiscaleInviato(dati))
        return dati.bFraInvDatiFiscVisibile ? QStringLiteral("è scelto \"Non Inviare\" in \"%1\"").arg(FraInvDatiFisc->title())
                                             : QStringLiteral("questo negozio non invia dati fiscali al registratore");
    if (Index == 120 && !ComandiRegistratore::CodiceLotteriaInviato(dati))
        return QStringLiteral("il registratore di questo negozio non riceve il codice lotteria");
    return QString();
}

void frmVendulPiede::VerificaCodici()
{
    for (int i : {110, 120}) {
        QLineEdit *campo = txt[i];
        QString codice = campo->text();
        const bool valido = i == 110 ? ComandiRegistratore::NormalizzaCodiceFiscale(codice)
                                     : ComandiRegistratore::NormalizzaCodiceLotteria(codice);
        // A code the register is not sent stops nothing: it is not marked (the line says it
        // is not used).
        if (!valido && PercheNonUsato(i).isEmpty())
            SfondoControllo::Rifiuta(campo, glColErrore,
                                     i == 110 ? QStringLiteral("Il campo %1 ammette un codice fiscale di 16 lettere e cifre "
                                                               "o una partita IVA di 11 cifre")
                                                    .arg(Didascalia(i))
                                              : QStringLiteral("Il campo %1 ammette 8 lettere e cifre").arg(Didascalia(i)));
        else if (ColoreBGR::Uguali(SfondoControllo::Leggi(campo), glColErrore))
            Risanato(campo);
    }
    MostraMotivo();
}

QString frmVendulPiede::CodiceNonUsato() const
{
    for (int i : {110, 120}) {
        if (txt.value(i) == nullptr || txt[i]->text().trimmed().isEmpty())
            continue;
        if (const QString perche = PercheNonUsato(i); !perche.isEmpty())
            return QStringLiteral("Il campo %1 non viene usato: %2").arg(Didascalia(i), perche);
    }
    return QString();
}

void frmVendulPiede::txt_KeyUp(int Index, int KeyCode, int Shift)
{
    if (Index != 70)
        return;
    const bool agisce = (KeyCode >= 113 && KeyCode <= 116 && Shift == 0) || KeyCode == 122 || KeyCode == 123;
    if (!agisce)
        return;
    frmMsgCom::Protetto([&] {
        int scelto = 0;
        QorendaUtil::ApriHelp(QStringLiteral("Conto"), txt[70], lab[70], KeyCode, QStringLiteral("3"), scelto);
    });
}

// ---- Keys ------------------------------------------------------------------------------------

void frmVendulPiede::Form_KeyDown(int &KeyCode, int Shift)
{
    if (QorendaUtil::KeyDownComune(KeyCode, Shift, this) > 0)
        return;
    if (KeyCode == CodiciTasto::F10 && Shift == 0) {
        KeyCode = 0;
        frmMsgCom::Protetto([this] { ComEsegui_Click(); });
        return;
    }
    QString comando, tasto;
    QorendaUtil::TastiPagina(KeyCode, Shift, this, false, comando, tasto);
}

void frmVendulPiede::Form_KeyPress(int &KeyAscii) { KeyAscii = QorendaUtil::KeyPressComune(KeyAscii); }

void frmVendulPiede::Form_KeyUp(int &KeyCode, int Shift)
{
    QWidget *f = focusWidget();
    const std::optional<int> indice = f ? Controlli::Indice(f) : std::nullopt;
    if (indice && uguale(f->objectName(), "txt"))
        txt_KeyUp(*indice, KeyCode, Shift);
}
