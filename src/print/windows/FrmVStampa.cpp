#include "print/windows/FrmVStampa.h"

#include "common/FunVarie.h"
#include "common/Globali.h"
#include "common/MsgBox.h"
#include "common/RisVid.h"
#include "common/frmMsgCom.h"
#include "common/modHTMLHelp.h"
#include "platform/errori/CodiciErrore.h"
#include "platform/errori/ErroreCorrente.h"
#include "platform/errori/ErroreRT.h"
#include "platform/finestre/CodiciTasto.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/Controlli.h"
#include "platform/finestre/EventiInAttesa.h"
#include "platform/finestre/Forms.h"
#include "platform/finestre/Schermo.h"
#include "platform/finestre/Twips.h"
#include "platform/stampa/InterfacciaInCorso.h"
#include "platform/stampa/OpzSta.h"
#include "platform/stampa/Stampa.h"
#include "platform/testo/FunzGen.h"
#include "startup/mainVendulini.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTime>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// Design measures, in twips.
constexpr int kLarghezza = 11400;
constexpr int kAltezza = 8100;
constexpr int kAltTasti = 495;
constexpr int kLatoFreccia = 495;
// The arrows stand 480 twips apart: each is as wide as its step, so that two neighbours never
// cover each other, and the page number ends where the next arrow begins.
constexpr int kFrecceX[] = {1080, 1560, 3960, 4440};
constexpr int kLarghezzaFreccia = 480;
constexpr int kSpessoreBarra = 255;
// The page picture's size before the print object gives it one.
constexpr int kPaginaL = 4800;
constexpr int kPaginaA = 3600;

// One line of the mouse wheel on the page: about a line of the page's text.
constexpr int kRigaRotella = 300;

// The vertical range the old scroll bars held; past it the message stays, the page scrolls whole.
constexpr int kMassimoStorico = 32767;

const QString kFineStampa = QStringLiteral("Stampa Terminata");

QString treCifre(int n) { return QString::number(n).rightJustified(3, u'0'); }

// The error number as the window writes it: a leading blank when it is not negative.
QString numeroErrore(long n) { return n >= 0 ? QStringLiteral(" ") + QString::number(n) : QString::number(n); }

void sfondo(QWidget *w, long bgr)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ColoreBGR::aColore(bgr));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// Restores the mouse pointer when an error leaves the hourglass on.
struct Clessidra {
    Clessidra() { FunVarie::Clessidra(true); }
    ~Clessidra() { FunVarie::Clessidra(false); }
    Clessidra(const Clessidra &) = delete;
    Clessidra &operator=(const Clessidra &) = delete;
};

} // namespace

// A dialog-kind window: only those carry their opener to the window manager, which then keeps
// the preview above the footer whatever the cashier clicks; its buttons stay a full window's.
FrmVStampa::FrmVStampa()
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmVStampa"));
    setWindowTitle(QStringLiteral("Visualizzazione Stampa"));
    setAttribute(Qt::WA_DeleteOnClose);
    CreaControlli();
    Forms::Registra(this);
    frmMsgCom::Protetto([this] { Form_Load(); });
}

FrmVStampa::~FrmVStampa()
{
    if (mAttesa)
        mAttesa->quit();
    RilasciaStampa();
}

// ---- Controls ------------------------------------------------------------------------------------

void FrmVStampa::CreaControlli()
{
    resize(Twips::aPixel(kLarghezza, kAltezza));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    setFont(f);
    sfondo(this, 0x808080);

    PicTasti = new QFrame(this);
    PicTasti->setObjectName(QStringLiteral("PicTasti"));
    PicTasti->setGeometry(0, 0, width(), Twips::aPixel(kAltTasti));
    sfondo(PicTasti, 0xE0E0E0);

    ComEsci = new QPushButton(QStringLiteral("&Esci"), PicTasti);
    ComEsci->setObjectName(QStringLiteral("ComEsci"));
    ComEsci->setGeometry(Twips::aPixel(0, 0, 975, kAltTasti));
    ComEsci->setEnabled(false);
    connect(ComEsci, &QPushButton::clicked, this, [this] { frmMsgCom::Protetto([this] { ComEsci_Click(); }); });

    ImlFrecce = DisegnaFrecce(Twips::aPixel(kLatoFreccia));
    for (int i = 1; i <= 4; ++i) {
        auto *a = new QLabel(PicTasti);
        a->setObjectName(QStringLiteral("imaMuovi"));
        Controlli::ImpostaIndice(a, i);
        a->setGeometry(Twips::aPixel(kFrecceX[i - 1], 0, kLarghezzaFreccia, kLatoFreccia));
        a->setScaledContents(true);
        a->setEnabled(false);
        a->setCursor(Qt::PointingHandCursor);
        a->installEventFilter(this);
        imaMuovi.insert(i, a);
    }

    labPage = new QLabel(QStringLiteral("Pag.000"), PicTasti);
    labPage->setObjectName(QStringLiteral("labPage"));
    labPage->setGeometry(Twips::aPixel(2160, 0, kFrecceX[2] - 2160, kAltTasti));
    labPage->setAlignment(Qt::AlignCenter);
    QFont fp(QStringLiteral("Arial"));
    fp.setPointSizeF(17.25);
    fp.setBold(true);
    labPage->setFont(fp);

    LabMsg = new QLabel(PicTasti);
    LabMsg->setObjectName(QStringLiteral("LabMsg"));
    LabMsg->setGeometry(Twips::aPixel(5040, 0, 3735, kAltTasti));
    LabMsg->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont fm(QStringLiteral("MS Sans Serif"));
    fm.setPointSizeF(18);
    fm.setBold(true);
    LabMsg->setFont(fm);

    PicPrinc = new QFrame(this);
    PicPrinc->setObjectName(QStringLiteral("PicPrinc"));
    sfondo(PicPrinc, 0x808080);

    PicSec = new QLabel(PicPrinc);
    PicSec->setObjectName(QStringLiteral("PicSec"));
    PicSec->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    sfondo(PicSec, ColoreBGR::SistemaSfondoFinestra);
    PicSec->setGeometry(Twips::aPixel(0, 0, kPaginaL, kPaginaA));
    PicPrinc->installEventFilter(this);
    PicSec->installEventFilter(this);

    hscPosOri = new QScrollBar(Qt::Horizontal, this);
    hscPosOri->setObjectName(QStringLiteral("hscPosOri"));
    vscPosVert = new QScrollBar(Qt::Vertical, this);
    vscPosVert->setObjectName(QStringLiteral("vscPosVert"));
    // On change and while the thumb is dragged.
    connect(hscPosOri, &QScrollBar::valueChanged, this, [this] { hscPosOri_Change(); });
    connect(hscPosOri, &QScrollBar::sliderMoved, this, [this] { hscPosOri_Change(); });
    connect(vscPosVert, &QScrollBar::valueChanged, this, [this] { vscPosVert_Change(); });
    connect(vscPosVert, &QScrollBar::sliderMoved, this, [this] { vscPosVert_Change(); });
}

// The arrows' eight looks, drawn here: first, previous, next, last, active then inactive.
QList<QPixmap> FrmVStampa::DisegnaFrecce(int lato)
{
    QList<QPixmap> frecce;
    for (const QColor &colore : {QColor(0, 0, 140), QColor(150, 150, 150)}) {
        for (int i = 1; i <= 4; ++i) {
            QPixmap p(lato, lato);
            p.fill(Qt::transparent);
            QPainter g(&p);
            g.setRenderHint(QPainter::Antialiasing);
            g.setPen(Qt::NoPen);
            g.setBrush(colore);
            const double m = lato * 0.22, alto = m, basso = lato - m;
            const double centro = lato / 2.0;
            const double barra = lato * 0.1;
            // One triangle for previous and next, a triangle and a bar for first and last.
            const bool sinistra = i <= 2;
            const bool conBarra = i == 1 || i == 4;
            double x0 = m, x1 = lato - m;
            if (conBarra) {
                if (sinistra) {
                    g.drawRect(QRectF(x0, alto, barra, basso - alto));
                    x0 += barra * 1.5;
                } else {
                    g.drawRect(QRectF(x1 - barra, alto, barra, basso - alto));
                    x1 -= barra * 1.5;
                }
            }
            QPainterPath t;
            if (sinistra) {
                t.moveTo(x0, centro);
                t.lineTo(x1, alto);
                t.lineTo(x1, basso);
            } else {
                t.moveTo(x1, centro);
                t.lineTo(x0, alto);
                t.lineTo(x0, basso);
            }
            t.closeSubpath();
            g.drawPath(t);
            frecce << p;
        }
    }
    return frecce;
}

// ---- What the print object asks ------------------------------------------------------------------

void FrmVStampa::Mostra()
{
    // Kept above the window the print came from (the footer): a window manager would otherwise
    // bring that window back over the preview while the preview waits for Esci, once a box it
    // opened has given it the keyboard again.
    QWidget *apritore = QApplication::activeModalWidget();
    if (!apritore)
        apritore = QApplication::activeWindow();
    if (apritore && apritore != this && apritore->window() != this) {
        (void)winId();
        if (QWindow *propria = windowHandle(); propria && apritore->window()->windowHandle())
            propria->setTransientParent(apritore->window()->windowHandle());
    }
    show();
    raise();
    activateWindow();
}

// The page's width in the view: the window's inner width less the vertical scroll bar that a
// page taller than the view brings.
int FrmVStampa::LarghezzaUtile() const { return std::max(1, width() - Twips::aPixel(kSpessoreBarra)); }

void FrmVStampa::ogStampaSet(Stampa *pgStampa)
{
    if (mStampa && mStampa != pgStampa && mStampa->FormAnteprima() == this)
        mStampa->FormAnteprimaSet(nullptr);
    mStampa = pgStampa;
    mTenuta = pgStampa ? pgStampa->weak_from_this().lock() : nullptr;
    if (!pgStampa)
        return;
    // The page files live in the print object's own folder, never in a shared one.
    const QString cartella = pgStampa->CartellaLavoro();
    msNomeBase = cartella.isEmpty()
                     ? QString()
                     : cartella + pgStampa->NomeFileVista() + QTime::currentTime().toString(QStringLiteral("mmss"));
    mPagineScritte.clear();
    pgStampa->PagineMemoriaSet(0);
    pgStampa->PaginaCorrenteSet(1);
    pgStampa->PaginaRichiestaSet(1);
    ImpostaEtichetta(pgStampa->PaginaCorrente());
    miPaginaDa = pgStampa->Opzioni() ? FunzGen::AIntero(pgStampa->Opzioni()->LeggiOpz(QStringLiteral("PaginaDa"))) : 0;
}

void FrmVStampa::DisegnaPagina(const QImage &pagina)
{
    PicSec->setPixmap(QPixmap::fromImage(pagina));
    PicSec->resize(pagina.size());
    SistDimensioni();
}

void FrmVStampa::AbilitaComandi()
{
    ComEsci->setEnabled(true);
    for (QLabel *a : std::as_const(imaMuovi))
        a->setEnabled(true);
}

void FrmVStampa::SistImgFrecce()
{
    for (int i = 1; i <= 4; ++i)
        imaMuovi[i]->setPixmap(ImlFrecce.value(imaMuovi[i]->isEnabled() ? i - 1 : i + 3));
}

void FrmVStampa::ScriviMessaggio(const QString &testo) { LabMsg->setText(testo); }

void FrmVStampa::Continua()
{
    mbContinua = false;
    if (!mbEsci) {
        // Ended by the next arrow, by Esci or by the window going.
        QPointer<FrmVStampa> viva(this);
        QEventLoop attesa;
        mAttesa = &attesa;
        attesa.exec();
        if (!viva)
            return;
        mAttesa = nullptr;
    }
    mbEsci = false;
}

// ---- Events -------------------------------------------------------------------------------------

void FrmVStampa::Form_Load()
{
    AnteprimaTasti::Imposta(this, true);
    mbEsci = false;
    obAttivo = true;
    for (QLabel *a : std::as_const(imaMuovi))
        a->setEnabled(false);
    SistImgFrecce();
    PicSec->move(0, 0);
    SistDimensioni();
    LabMsg->clear();
    osRisVidKey = QStringLiteral("StaVid");
    RisVid::AdattaRisVid(this, false, -2);
}

void FrmVStampa::Form_Activate()
{
    SistDimensioni();
    SistImgFrecce();
}

void FrmVStampa::Form_Resize() { SistDimensioni(); }

void FrmVStampa::Form_KeyDown(int &KeyCode, int Shift)
{
    // Esc leaves as Esci does, once the print has given the window its commands.
    if (KeyCode == CodiciTasto::Esc && Shift == 0) {
        KeyCode = 0;
        if (ComEsci->isEnabled())
            ComEsci_Click();
        return;
    }
    // The page's keys are the window's, whichever control has the keyboard (Esci, as it opens).
    if (ScorriConTasto(KeyCode, Shift)) {
        KeyCode = 0;
        return;
    }
    modHTMLHelp::GestTastoF1(KeyCode, Shift, this, true);
}

// The page moves by keys as in a viewer: the arrows by a line, PageUp and PageDown by what the
// view shows less a line, Home and End to the page's top and its end. PageDown at the page's end
// goes on to the next page and PageUp at its top back to the previous one, shown from its end;
// Ctrl+Home and Ctrl+End go to the first and the last page: as the toolbar's arrows do, when
// they are enabled. True when the key is one of these (used, whether the page could move or not).
bool FrmVStampa::ScorriConTasto(int codice, int shift)
{
    const bool ctrl = shift == CodiciTasto::CtrlMask;
    if (shift != 0 && !(ctrl && (codice == CodiciTasto::Inizio || codice == CodiciTasto::Fine)))
        return false;
    const auto attiva = [](const QScrollBar *b) { return b->isEnabled() && !b->isHidden(); };
    const auto freccia = [this](int i) {
        if (imaMuovi.value(i) && imaMuovi[i]->isEnabled())
            frmMsgCom::Protetto([this, i] { imaMuovi_Click(i); });
    };
    const auto pagina = [this] { return mStampa ? mStampa->PaginaCorrente() : 0; };
    // A page after this one, stored or still to be made; one before it, stored.
    const bool memoria = mStampa && mStampa->StatoMemoria() != 0;
    const bool dopo = mStampa && ((memoria && pagina() < mStampa->UltimaPagina()) ||
                                  LabMsg->text().compare(kFineStampa, Qt::CaseInsensitive) != 0);
    const bool prima = memoria && pagina() > std::max(1, miPaginaDa);
    const auto sposta = [&attiva](QScrollBar *b, int quanto) {
        if (attiva(b))
            b->setValue(b->value() + quanto);
    };
    const int schermata =
        std::max(kRigaRotella, static_cast<int>(Twips::daPixel(PicPrinc->height())) - kRigaRotella);
    switch (codice) {
    case CodiciTasto::Giu:
        sposta(vscPosVert, kRigaRotella);
        return true;
    case CodiciTasto::Su:
        sposta(vscPosVert, -kRigaRotella);
        return true;
    case CodiciTasto::Destra:
        sposta(hscPosOri, kRigaRotella);
        return true;
    case CodiciTasto::Sinistra:
        sposta(hscPosOri, -kRigaRotella);
        return true;
    case CodiciTasto::PagGiu:
        if (attiva(vscPosVert) && vscPosVert->value() < vscPosVert->maximum())
            sposta(vscPosVert, schermata);
        else if (dopo)
            freccia(3);
        return true;
    case CodiciTasto::PagSu:
        if (attiva(vscPosVert) && vscPosVert->value() > 0) {
            vscPosVert->setValue(std::max(0, vscPosVert->value() - schermata));
        } else if (prima) {
            const int da = pagina();
            freccia(2);
            if (pagina() < da && attiva(vscPosVert))
                vscPosVert->setValue(vscPosVert->maximum());
        }
        return true;
    case CodiciTasto::Inizio:
        if (ctrl)
            freccia(1);
        if (attiva(vscPosVert))
            vscPosVert->setValue(0);
        if (attiva(hscPosOri))
            hscPosOri->setValue(0);
        return true;
    case CodiciTasto::Fine:
        if (ctrl)
            freccia(4);
        if (attiva(vscPosVert))
            vscPosVert->setValue(vscPosVert->maximum());
        return true;
    default:
        return false;
    }
}

void FrmVStampa::ComEsci_Click()
{
    if (mStampa)
        mStampa->FineVistaSet(true);
    EventiInAttesa::Esegui(this);
    mbEsci = true;
    if (mAttesa)
        mAttesa->quit();
    if (mStampa)
        mStampa->Interrompi(2);
    // While the print job runs the window stays; the wait of Continua ends all the same.
    if (giStaAtt != 0)
        return;
    if (Forms::Elenco().contains(this))
        Forms::Scarica(this);
    else
        close();
}

void FrmVStampa::imaMuovi_Click(int Index)
{
    if (!mStampa)
        return;
    Stampa &s = *mStampa;
    try {
        hscPosOri->setValue(0);
        vscPosVert->setValue(0);
        // The newest page, left with page memory on, is kept.
        if (s.PaginaCorrente() == s.UltimaPagina() && s.PagineMemoria() < s.PaginaCorrente() && s.StatoMemoria() == -1) {
            MemorizzaPagina(s.PaginaCorrente());
            s.PagineMemoriaSet(s.PaginaCorrente());
        }
        const bool memoria = s.StatoMemoria() != 0;
        switch (Index) {
        case 1:
            if (memoria && s.PaginaCorrente() >= miPaginaDa) {
                s.PaginaCorrenteSet(miPaginaDa > 0 ? miPaginaDa : 1);
                MostraPaginaMemorizzata(s.PaginaCorrente());
            }
            break;
        case 2:
            if (memoria && s.PaginaCorrente() > std::max(1, miPaginaDa)) {
                s.PaginaCorrenteSet(s.PaginaCorrente() - 1);
                MostraPaginaMemorizzata(s.PaginaCorrente());
            }
            break;
        case 3:
            s.PaginaCorrenteSet(s.PaginaCorrente() + 1);
            if (memoria && s.PaginaCorrente() <= s.UltimaPagina()) {
                MostraPaginaMemorizzata(s.PaginaCorrente());
            } else if (LabMsg->text().compare(kFineStampa, Qt::CaseInsensitive) != 0) {
                // A page not made yet: the print object makes it once the wait ends.
                ImpostaEtichetta(s.PaginaCorrente());
                s.PaginaRichiestaSet(s.PaginaCorrente());
                PicSec->clear();
                mbContinua = true;
                if (mAttesa)
                    mAttesa->quit();
            } else {
                s.PaginaCorrenteSet(s.PaginaCorrente() - 1);
            }
            break;
        case 4:
            if (memoria) {
                s.PaginaCorrenteSet(s.UltimaPagina());
                MostraPaginaMemorizzata(s.PaginaCorrente());
            }
            break;
        default:
            break;
        }
    } catch (const std::bad_alloc &) {
        MemoriaEsaurita();
    } catch (...) {
        const ErroreCorrente e = ErroreCorrente::Leggi();
        if (FunzGen::CodErrore(e.Numero) == CodiciErrore::MemoriaEsaurita) {
            MemoriaEsaurita();
            return;
        }
        MsgBox::Ok(QStringLiteral("Errore ") + e.Descrizione + QStringLiteral(" in gestione pagine a video (") +
                   numeroErrore(e.Numero) + QStringLiteral(")"));
    }
}

void FrmVStampa::hscPosOri_Change() { PicSec->move(Twips::aPixel(-hscPosOri->value()), PicSec->y()); }

void FrmVStampa::vscPosVert_Change() { PicSec->move(PicSec->x(), Twips::aPixel(-vscPosVert->value())); }

// ---- Page files ---------------------------------------------------------------------------------

QString FrmVStampa::FilePagina(int n) const { return msNomeBase + u'.' + treCifre(n); }

void FrmVStampa::ImpostaEtichetta(int n) { labPage->setText(QStringLiteral("Pag.") + treCifre(n)); }

void FrmVStampa::MemorizzaPagina(int n)
{
    if (msNomeBase.isEmpty())
        throw ErroreRT(CodiciErrore::AccessoFile, QStringLiteral("Cartella di lavoro della stampa non disponibile"));
    Clessidra c;
    const QPixmap disegno = PicSec->pixmap();
    const QImage pagina = disegno.isNull() ? PicSec->grab().toImage() : disegno.toImage();
    if (pagina.isNull())
        throw ErroreRT(CodiciErrore::MemoriaEsaurita, QStringLiteral("Memoria esaurita"));
    const QString file = FilePagina(n);
    mPagineScritte.insert(n);
    if (!pagina.save(file, "BMP"))
        throw ErroreRT(CodiciErrore::AccessoFile, QStringLiteral("Impossibile scrivere il file ") + file);
}

void FrmVStampa::MostraPaginaMemorizzata(int n)
{
    ImpostaEtichetta(n);
    Clessidra c;
    const QString file = FilePagina(n);
    if (msNomeBase.isEmpty() || !QFileInfo::exists(file))
        throw ErroreRT(53, QStringLiteral("File non trovato"));
    QImage pagina;
    if (!pagina.load(file, "BMP"))
        throw ErroreRT(481, QStringLiteral("Immagine non valida"));
    PicSec->setPixmap(QPixmap::fromImage(pagina));
    if (PicSec->size() != pagina.size()) {
        PicSec->resize(pagina.size());
        SistDimensioni();
    }
}

void FrmVStampa::MemoriaEsaurita()
{
    MsgBox::Ok(QStringLiteral("Non c'è abbastanza memoria per memorizzare le pagine:\r\n"
                              "Provare con una dimensione di caratteri minore.\r\nMEMORIZZAZIONE DISABILITATA"));
    if (!mStampa)
        return;
    mStampa->StatoMemoriaSet(0);
    for (int i : {1, 2, 4})
        imaMuovi[i]->setEnabled(false);
    SistImgFrecce();
    if (Schermo::PuntatoreMouse() == Qt::WaitCursor)
        FunVarie::Clessidra(false);
    mStampa->PaginaCorrenteSet(mStampa->UltimaPagina());
    ImpostaEtichetta(mStampa->PaginaCorrente());
}

// ---- Layout -------------------------------------------------------------------------------------

FrmVStampa::Disposizione FrmVStampa::CalcolaDisposizione(int larghezza, int altezza, int altezzaTasti, int paginaL,
                                                         int paginaA, int spessoreV, int spessoreH)
{
    Disposizione d;
    const int alto = std::max(0, altezza - altezzaTasti);
    d.vistaX = 0;
    d.vistaY = altezzaTasti;
    d.vistaL = larghezza;
    d.vistaA = alto;
    if (d.vistaA >= paginaA && d.vistaL >= paginaL) {
        d.entra = true;
        return d;
    }
    const int l1 = d.vistaL, a1 = d.vistaA;
    d.vistaL = std::max(0, larghezza - (paginaA > a1 ? spessoreV : 0));
    d.vistaA = std::max(0, alto - (paginaL > l1 ? spessoreH : 0));

    d.hX = 0;
    d.hY = altezzaTasti + d.vistaA;
    d.hL = d.vistaL;
    d.hA = spessoreH;
    d.vX = d.vistaL;
    d.vY = altezzaTasti;
    d.vL = spessoreV;
    d.vA = d.vistaA;

    d.hMin = -100;
    d.hMax = std::max(0, paginaL - d.vistaL + 100);
    d.vMin = -100;
    d.vMax = paginaA - d.vistaA + 100;
    d.troppoLunga = d.vMax > kMassimoStorico;

    d.vAttiva = paginaA > d.vistaA;
    d.hAttiva = paginaL > d.vistaL;

    if (d.vAttiva) {
        d.vGrande = std::abs((paginaA - d.vistaA) / 10) + 1;
        d.vPiccolo = std::abs((paginaA - d.vistaA) / 100) + 1;
    } else {
        d.vistaL = larghezza;
        d.vistaA = std::max(0, alto - (d.hAttiva ? spessoreH : 0));
    }
    if (d.hAttiva) {
        d.hGrande = std::abs((paginaL - d.vistaL) / 10) + 1;
        d.hPiccolo = std::abs((paginaL - d.vistaL) / 100) + 1;
    } else {
        d.vistaA = alto;
        d.vistaL = std::max(0, larghezza - (d.vAttiva ? spessoreV : 0));
    }
    return d;
}

void FrmVStampa::SistDimensioni()
{
    if (isMinimized())
        return;
    const Disposizione d = CalcolaDisposizione(
        static_cast<int>(Twips::daPixel(width())), static_cast<int>(Twips::daPixel(height())),
        static_cast<int>(Twips::daPixel(PicTasti->height())), static_cast<int>(Twips::daPixel(PicSec->width())),
        static_cast<int>(Twips::daPixel(PicSec->height())), kSpessoreBarra, kSpessoreBarra);
    PicPrinc->setGeometry(Twips::aPixel(d.vistaX, d.vistaY, d.vistaL, d.vistaA));
    if (d.entra) {
        hscPosOri->hide();
        vscPosVert->hide();
        hscPosOri->setEnabled(false);
        PicSec->move(0, 0);
        return;
    }
    hscPosOri->setGeometry(Twips::aPixel(d.hX, d.hY, d.hL, d.hA));
    vscPosVert->setGeometry(Twips::aPixel(d.vX, d.vY, d.vL, d.vA));
    hscPosOri->setRange(d.hMin, d.hMax);
    // Qt's ranges are not 16-bit: a page longer than the old bound still scrolls whole.
    vscPosVert->setRange(d.vMin, d.vMax);
    vscPosVert->setEnabled(d.vAttiva);
    vscPosVert->setVisible(d.vAttiva);
    hscPosOri->setEnabled(d.hAttiva);
    hscPosOri->setVisible(d.hAttiva);
    if (d.vAttiva) {
        vscPosVert->setPageStep(d.vGrande);
        vscPosVert->setSingleStep(d.vPiccolo);
    }
    if (d.hAttiva) {
        hscPosOri->setPageStep(d.hGrande);
        hscPosOri->setSingleStep(d.hPiccolo);
    }
    // Once for each page size: the box would otherwise come back with every activation.
    if (d.troppoLunga && PicSec->size() != mAvvisoLunghezza) {
        mAvvisoLunghezza = PicSec->size();
        MsgBox::Mostra(QMessageBox::NoIcon, QStringLiteral("Stampa a video"),
                       QStringLiteral("La lunghezza del foglio può essere al massimo di 32.666 mmm. (vedi parametri "
                                      "stampante selezionata)"));
    }
}

// ---- Qt events ----------------------------------------------------------------------------------

void FrmVStampa::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    PicTasti->resize(width(), PicTasti->height());
    frmMsgCom::Protetto([this] { Form_Resize(); });
}

void FrmVStampa::changeEvent(QEvent *evento)
{
    QWidget::changeEvent(evento);
    if (evento->type() == QEvent::ActivationChange && isActiveWindow())
        frmMsgCom::Protetto([this] { Form_Activate(); });
    else if (evento->type() == QEvent::WindowStateChange)
        frmMsgCom::Protetto([this] { Form_Resize(); });
}

bool FrmVStampa::eventFilter(QObject *oggetto, QEvent *evento)
{
    // The wheel over the page or the grey view around it.
    if (evento->type() == QEvent::Wheel && (oggetto == PicSec || oggetto == PicPrinc)) {
        ScorriConRotella(*static_cast<QWheelEvent *>(evento));
        return true;
    }
    if (evento->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(evento)->button() == Qt::LeftButton) {
        auto *a = qobject_cast<QLabel *>(oggetto);
        const std::optional<int> indice = a ? Controlli::Indice(a) : std::nullopt;
        if (indice && imaMuovi.value(*indice) == a && a->isEnabled() && a->rect().contains(static_cast<QMouseEvent *>(evento)->position().toPoint())) {
            const int i = *indice;
            frmMsgCom::Protetto([this, i] { imaMuovi_Click(i); });
            return true;
        }
    }
    return QWidget::eventFilter(oggetto, evento);
}

// The wheel moves the page as the scroll bars do: up and down, sideways with Shift or a sideways
// wheel; a notch is as many lines as the desktop sets, a touchpad moves by its pixels. True when
// the page moved.
bool FrmVStampa::ScorriConRotella(const QWheelEvent &evento)
{
    QPoint twips;
    if (!evento.pixelDelta().isNull())
        twips = QPoint(static_cast<int>(Twips::daPixel(evento.pixelDelta().x())),
                       static_cast<int>(Twips::daPixel(evento.pixelDelta().y())));
    else
        twips = evento.angleDelta() * QApplication::wheelScrollLines() * kRigaRotella / 120;
    if ((evento.modifiers() & Qt::ShiftModifier) && twips.x() == 0)
        twips = QPoint(twips.y(), 0);
    bool mossa = false;
    const auto muovi = [&mossa](QScrollBar *barra, int quanto) {
        if (quanto == 0 || !barra->isEnabled() || barra->isHidden())
            return;
        const int prima = barra->value();
        barra->setValue(prima - quanto);
        mossa = mossa || barra->value() != prima;
    };
    muovi(vscPosVert, twips.y());
    muovi(hscPosOri, twips.x());
    return mossa;
}

void FrmVStampa::wheelEvent(QWheelEvent *evento)
{
    if (ScorriConRotella(*evento))
        evento->accept();
    else
        evento->ignore();
}

void FrmVStampa::closeEvent(QCloseEvent *evento)
{
    int cancel = 0;
    if (obAttivo)
        Form_Unload(cancel);
    if (cancel)
        evento->ignore();
    else
        evento->accept();
}

void FrmVStampa::Form_Unload(int &Cancel)
{
    if (giStaAtt == 1) {
        MsgBox::Mostra(QMessageBox::Critical, QStringLiteral("Visualizzazione Stampe"),
                       QStringLiteral("Non si puo' uscire\r\nStampa ancora attiva"));
        Cancel = 1;
        return;
    }
    obAttivo = false;
    try {
        // Only the files this window wrote, in the print object's folder; a missing one is no error.
        for (const int n : std::as_const(mPagineScritte)) {
            QFile f(FilePagina(n));
            if (!f.remove() && f.exists())
                throw ErroreRT(CodiciErrore::AccessoFile, f.errorString());
        }
        mPagineScritte.clear();
        if (mStampa) {
            mStampa->PagineMemoriaSet(0);
            mStampa->PaginaCorrenteSet(1);
            mStampa->PaginaRichiestaSet(1);
            mStampa->FineVistaSet(true);
            mStampa->Interrompi(1);
        }
    } catch (...) {
        const ErroreCorrente e = ErroreCorrente::Leggi();
        MsgBox::Ok(QStringLiteral("Errore ") + e.Descrizione + QStringLiteral(" in chiusura stampa a video (") +
                   numeroErrore(e.Numero) + QStringLiteral(")"));
        ChiusuraProgramma();
        return;
    }
    try {
        if (mStampa) {
            if (auto *inCorso = dynamic_cast<QWidget *>(mStampa->FormAvanzamento())) {
                if (!Forms::Scarica(inCorso))
                    inCorso->close();
            }
            mStampa->FormInCorsoSet(nullptr);
        }
    } catch (...) {
    }
    RilasciaStampa();
    ChiusuraProgramma();
}

void FrmVStampa::RilasciaStampa()
{
    // The print object forgets this window before the window lets it go (and may end it).
    if (mStampa && mStampa->FormAnteprima() == this)
        mStampa->FormAnteprimaSet(nullptr);
    mStampa = nullptr;
    mTenuta.reset();
}

// Only a running program has a close check.
void FrmVStampa::ChiusuraProgramma()
{
    if (goFrmPrincipale)
        mainVendulini::ChiudiPrg(false);
}
