/*
 * Shows the progress of a running print in a small fixed window and passes the user's stop request
 * to the print object. The two point at each other: ogStampaSet ties the window to a print, and
 * RilasciaStampa undoes the tie on both sides, from the close event or from the destructor. In
 * between, PaginaSet and AttesaSet change the labels. Code here reaches the print through
 * ogStampa(), which answers null when a shared print has gone.
 */
#include "print/windows/frmStampaInCorso.h"

#include "common/Globali.h"
#include "common/RisVid.h"
#include "common/frmMsgCom.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/Forms.h"
#include "platform/finestre/Twips.h"
#include "platform/stampa/Stampa.h"
#include "print/setup/QorendaUtilStampe_Email.h"
#include "startup/mainVendulini.h"
#include "platform/finestre/SempreInVista.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

frmStampaInCorso::frmStampaInCorso()
    : QWidget(nullptr, SempreInVista::BordoFisso)
{
    setObjectName(QStringLiteral("frmStampaInCorso"));
    setWindowTitle(QStringLiteral("Stampa ordini in corso"));
    // Closing deletes the window, so it must be created with new and not used after a close.
    // Nascondi only hides it and keeps it usable.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Twips::aPixel(5130, 2040));
    QPalette p = palette();
    p.setColor(QPalette::Window, ColoreBGR::aColore(ColoreBGR::SistemaSfondoPulsante));
    setPalette(p);
    setAutoFillBackground(true);

    PicUlvo = new QLabel(this);
    PicUlvo->setObjectName(QStringLiteral("PicUlvo"));
    PicUlvo->setGeometry(Twips::aPixel(120, 120, 720, 720));
    PicUlvo->setPixmap(Stampante(Twips::aPixel(720)));

    lblStamp = new QLabel(QStringLiteral("Stampa ordine in corso."), this);
    lblStamp->setObjectName(QStringLiteral("lblStamp"));
    lblStamp->setGeometry(Twips::aPixel(960, 120, 4050, 375));
    QFont grassetto = font();
    grassetto.setBold(true);
    lblStamp->setFont(grassetto);

    LblPrePag = new QLabel(QStringLiteral("In stampa la pagina:"), this);
    LblPrePag->setObjectName(QStringLiteral("LblPrePag"));
    LblPrePag->setGeometry(Twips::aPixel(960, 600, 2400, 375));
    LblPrePag->hide();

    // "000" also serves as the sign that no page has been announced yet: AttesaSet keeps the
    // number hidden while the label reads so.
    LblPag = new QLabel(QStringLiteral("000"), this);
    LblPag->setObjectName(QStringLiteral("LblPag"));
    LblPag->setGeometry(Twips::aPixel(3480, 600, 900, 375));
    LblPag->setFont(grassetto);
    LblPag->setAlignment(Qt::AlignCenter);
    LblPag->hide();

    ComStampa = new QPushButton(QStringLiteral("Interrompi la stampa"), this);
    ComStampa->setObjectName(QStringLiteral("ComStampa"));
    ComStampa->setToolTip(QStringLiteral("Interrompi la stampa"));
    ComStampa->setGeometry(Twips::aPixel(1380, 1200, 2400, 495));
    connect(ComStampa, &QPushButton::clicked, this, [this] { frmMsgCom::Protetto([this] { ComStampa_Click(); }); });

    Forms::Registra(this);
    // Comes after the controls are built, since Form_Load names PicUlvo among those to adapt.
    frmMsgCom::Protetto([this] { Form_Load(); });
}

// Covers a window deleted without a close event. After a normal close the tie is already undone
// and this does nothing.
frmStampaInCorso::~frmStampaInCorso() { RilasciaStampa(); }

// A printer, drawn here: the window's fixed picture.
QPixmap frmStampaInCorso::Stampante(int lato)
{
    QPixmap p(lato, lato);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // The picture is laid out on a grid of 12 by 12 units. With lato 48 a unit is 4 pixels and the
    // upper sheet is 24 by 16 pixels at (12, 4). Pen widths never fall below 1 pixel, so small
    // sizes keep their outline.
    const double u = lato / 12.0;
    g.setPen(QPen(Qt::black, std::max(1.0, u / 3)));
    // Painted from back to front: the body covers the lower edge of the first sheet, and the
    // printed sheet then covers part of the body.
    g.setBrush(Qt::white);
    g.drawRect(QRectF(3 * u, 1 * u, 6 * u, 4 * u)); // the sheet going in
    g.setBrush(QColor(110, 110, 110));
    g.drawRoundedRect(QRectF(1 * u, 4.5 * u, 10 * u, 4.5 * u), u / 2, u / 2); // the body
    g.setBrush(Qt::white);
    g.drawRect(QRectF(3 * u, 7.5 * u, 6 * u, 3.5 * u)); // the printed sheet
    g.setPen(QPen(Qt::black, std::max(1.0, u / 4)));
    // Three lines of print at heights 8.4, 9.2 and 10 units, inside the sheet that spans 7.5 to
    // 11.
    for (int r = 0; r < 3; ++r)
        g.drawLine(QPointF(3.8 * u, (8.4 + r * 0.8) * u), QPointF(8.2 * u, (8.4 + r * 0.8) * u));
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0, 170, 0));
    g.drawEllipse(QPointF(9.8 * u, 5.6 * u), u / 2, u / 2);
    return p;
}

void frmStampaInCorso::Form_Load()
{
    osRisVidKey = QStringLiteral("StaVid");
    // The picture box keeps its size; its place and font follow the factor.
    RisVid::AdattaRisVid(this, false, -2, QVariantList{QStringLiteral("PicUlvo"), true, 2});
}

void frmStampaInCorso::ogStampaSet(Stampa *pgStampa)
{
    // The earlier print is told to forget this window only if it still points here; one that has
    // since been given another window keeps that.
    Stampa *prima = ogStampa();
    if (prima && prima != pgStampa && prima->FormAvanzamento() == this)
        prima->FormInCorsoSet(nullptr);
    mStampa = pgStampa;
    // weak_from_this gives an expired pointer for an object no shared_ptr holds. mCondivisa
    // records which case applied at binding time; without it a print that was never shared would
    // look like one that has gone. A shared print must therefore already be in its shared_ptr when
    // it is bound here.
    mOsservata = pgStampa ? pgStampa->weak_from_this() : std::weak_ptr<Stampa>();
    mCondivisa = !mOsservata.expired();
}

Stampa *frmStampaInCorso::ogStampa() const
{
    if (mCondivisa && mOsservata.expired())
        return nullptr;
    return mStampa;
}

void frmStampaInCorso::Mostra()
{
    show();
    raise();
}

void frmStampaInCorso::Nascondi() { hide(); }

void frmStampaInCorso::PaginaSet(int pagina)
{
    LblPrePag->show();
    LblPag->show();
    // Pads to three digits without cutting longer numbers: 7 shows as 007, 1234 stays 1234.
    LblPag->setText(QString::number(pagina).rightJustified(3, u'0'));
}

// Shows a waiting notice in place of the page, or puts the page display back when both texts are
// empty. After PaginaSet(12), a title with a detail hides the number and writes the detail in the
// caption's place; two empty strings then bring back the caption and 012.
void frmStampaInCorso::AttesaSet(const QString &titolo, const QString &dettaglio)
{
    lblStamp->setText(titolo.isEmpty() ? QStringLiteral("Stampa ordine in corso.") : titolo);
    LblPag->setVisible(titolo.isEmpty() && LblPag->text() != QLatin1String("000"));
    // Reads the visibility of LblPag, so the line above has to run first.
    LblPrePag->setVisible(!dettaglio.isEmpty() || LblPag->isVisible());
    LblPrePag->setText(dettaglio.isEmpty() ? QStringLiteral("In stampa la pagina:") : dettaglio);
    // The notice is as wide as the window allows.
    LblPrePag->setFixedWidth(dettaglio.isEmpty() ? Twips::aPixel(2400) : width() - LblPrePag->x() - Twips::aPixel(120));
}

bool frmStampaInCorso::ChiediEmailLogPwd() { return QorendaUtilStampe::ChiediDatiEmail(true, true); }

void frmStampaInCorso::ComStampa_Click()
{
    // Nothing to stop, or a failing stop: nothing to tell.
    try {
        // Asked through ogStampa(), so a shared print that has already ended counts as nothing to
        // stop.
        if (Stampa *s = ogStampa())
            s->Interrompi(1);
    } catch (...) {
    }
}

void frmStampaInCorso::closeEvent(QCloseEvent *evento)
{
    // The unload work runs once, even if a second close event arrives. Closing only unties the
    // print and does not ask it to stop.
    if (!mScaricata)
        Form_Unload();
    evento->accept();
}

void frmStampaInCorso::Form_Unload()
{
    // Set first, so that a close event arriving during the steps below does not start them again.
    mScaricata = true;
    RilasciaStampa();
    // Only a running program has a close check.
    if (goFrmPrincipale)
        mainVendulini::ChiudiPrg(false);
}

void frmStampaInCorso::RilasciaStampa()
{
    // The print object forgets this window before the window lets it go.
    if (Stampa *s = ogStampa(); s && s->FormAvanzamento() == this)
        s->FormInCorsoSet(nullptr);
    // All three fields are cleared together, which makes a repeated call harmless: ogStampa() then
    // gives null.
    mStampa = nullptr;
    mOsservata.reset();
    mCondivisa = false;
}
