/*
 * Keeps at most one loaded notice window, reached through gIstanza, and builds, shows and drops
 * it. Carica makes the window on demand and leaves it hidden, MostraConTitolo puts it on screen,
 * and Scarica or a close of the window empties gIstanza so that the next Carica starts again from
 * the constructor's state. Callers change the texts and pictures directly through the public
 * control pointers.
 */
#include "common/frmConn.h"

#include "platform/finestre/Forms.h"
#include "platform/finestre/SempreInVista.h"
#include "platform/finestre/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QStyle>

namespace {
// Becomes null by itself when the window is destroyed by other means, such as application
// shutdown, so Carica and Istanza cannot hand out a dangling pointer.
QPointer<frmConn> gIstanza;

// Position and size are in twips relative to padre, which also owns the label and deletes it.
QLabel *etichetta(QWidget *padre, const char *nome, int l, int t, int w, int h)
{
    auto *lab = new QLabel(padre);
    lab->setObjectName(QString::fromLatin1(nome));
    lab->setGeometry(Twips::aPixel(l, t, w, h));
    return lab;
}
} // namespace

frmConn::frmConn()
{
    setObjectName(QStringLiteral("frmConn"));
    setWindowTitle(QStringLiteral("Connessione al database"));
    // A notice: it never takes the keyboard, so that the keys struck as a window loads stay
    // with the program's windows (held until the window that loads has it).
    setWindowFlags(SempreInVista::BordoFisso | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(pal);
    setFixedSize(Twips::aPixel(6930, 3300));

    imgAccess = etichetta(this, "imgAccess", 120, 120, 480, 480);
    imgAccess->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(Twips::aPixel(480, 480)));
    imgLogo = etichetta(this, "imgLogo", 600, 60, 3000, 2430);
    imgLogo->setPixmap(QApplication::windowIcon().pixmap(Twips::aPixel(2430, 2430)));
    imgLogo->setAlignment(Qt::AlignCenter);
    // The logo and the three text labels start hidden; a plain splash shows just the drive icon
    // and the database line until a caller shows the others.
    imgLogo->hide();

    labTitolo = etichetta(this, "labTitolo", 3660, 480, 2955, 435);
    labTitolo->setText(QStringLiteral("Vendulini"));
    labTitolo->setFont(QFont(QStringLiteral("Arial"), 20, QFont::Bold));
    labTitolo->setAlignment(Qt::AlignCenter);
    labTitolo->hide();
    labVersione = etichetta(this, "labVersione", 3660, 1200, 2955, 435);
    labVersione->setFont(QFont(QStringLiteral("Arial"), 14, QFont::Bold));
    labVersione->setAlignment(Qt::AlignCenter);
    labVersione->hide();
    LabDataVer = etichetta(this, "LabDataVer", 3660, 1620, 2955, 435);
    LabDataVer->setFont(QFont(QStringLiteral("Arial"), 14));
    LabDataVer->setAlignment(Qt::AlignCenter);
    LabDataVer->hide();

    txtNomeDb = new QLineEdit(this);
    txtNomeDb->setObjectName(QStringLiteral("txtNomeDb"));
    // Sits flush with the bottom edge: 2880 + 420 = 3300, the window's height.
    txtNomeDb->setGeometry(Twips::aPixel(0, 2880, 6915, 420));
    txtNomeDb->setReadOnly(true);
    txtNomeDb->setFont(QFont(QStringLiteral("MS Sans Serif"), 12, QFont::Bold));
    QPalette pt = txtNomeDb->palette();
    pt.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    txtNomeDb->setPalette(pt);

    // Centred on the screen.
    if (QScreen *s = QApplication::primaryScreen()) {
        // The screen's own origin is added because a primary screen need not start at 0,0. On a
        // screen 1920 pixels wide at x = 0, a window of 460 goes to (1920 − 460) / 2 = 730.
        const QRect g = s->geometry();
        move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2);
    }
    Forms::Registra(this);
}

frmConn::~frmConn() = default;

// The comparison with gIstanza matters when Scarica has already let go of this window: a newer
// splash may be registered by then and must stay so.
void frmConn::closeEvent(QCloseEvent *e)
{
    // Unloaded: the next use builds a fresh splash.
    if (gIstanza == this)
        gIstanza = nullptr;
    QWidget::closeEvent(e);
}

frmConn *frmConn::Carica()
{
    if (!gIstanza)
        gIstanza = new frmConn();
    return gIstanza;
}

frmConn *frmConn::Istanza() { return gIstanza; }

void frmConn::Scarica()
{
    if (frmConn *f = gIstanza) {
        // Cleared before the unload, so that code running during it sees no splash and a Carica
        // there builds a new one; f keeps the address for the rest.
        gIstanza = nullptr;
        if (!Forms::Scarica(f))
            f->deleteLater();
    }
}

void frmConn::MostraConTitolo(const QString &titolo)
{
    show();
    setWindowTitle(titolo);
    repaint();
}
