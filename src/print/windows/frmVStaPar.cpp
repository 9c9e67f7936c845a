/*
 * Builds the dialog in code and keeps its percentage label and sample text in step with the scroll
 * bar. Bar signals, a double click on the label, showing and activation all end in Ridisegna,
 * which works from the bar's current value alone and so can be repeated freely. Nothing here
 * undoes a choice when the dialog is closed without OK: the controls keep what was set, and only
 * the dialog result differs.
 */
#include "print/windows/frmVStaPar.h"

#include "common/frmMsgCom.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/Forms.h"
#include "platform/finestre/Twips.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

const QString frmVStaPar::RigaProva1 = QStringLiteral("Testo di Prova. Grandezza dei Caratteri in stampa, ");
const QString frmVStaPar::RigaProva2 = QStringLiteral("usando come Font base Arial di grandezza 10 ");

frmVStaPar::frmVStaPar()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmVStaPar"));
    setWindowTitle(QStringLiteral("Grandezza visualizzazione stampe"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setModal(true);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(12);
    f.setBold(true);
    // Child widgets inherit what their own font leaves unset, so the sample, the check box and the
    // OK button are bold too.
    setFont(f);
    setFixedSize(Twips::aPixel(7080, 3360));

    VsbProp = new QScrollBar(Qt::Vertical, this);
    VsbProp->setObjectName(QStringLiteral("VsbProp"));
    VsbProp->setGeometry(Twips::aPixel(120, 120, 255, 1815));
    // Range and value are set before the signals are connected, because Ridisegna uses LabProp and
    // PicProva, which do not exist yet.
    VsbProp->setRange(50, 180);
    VsbProp->setSingleStep(5);
    VsbProp->setPageStep(25);
    VsbProp->setValue(50);
    // Every change and every move of the thumb.
    connect(VsbProp, &QScrollBar::valueChanged, this, [this] { frmMsgCom::Protetto([this] { VsbProp_Change(); }); });
    connect(VsbProp, &QScrollBar::sliderMoved, this, [this] { frmMsgCom::Protetto([this] { VsbProp_Change(); }); });

    LabProp = new QLabel(QStringLiteral("100"), this);
    LabProp->setObjectName(QStringLiteral("LabProp"));
    LabProp->setGeometry(Twips::aPixel(480, 120, 1335, 615));
    LabProp->setFrameShape(QFrame::Box);
    LabProp->setAlignment(Qt::AlignCenter);
    QFont fl(QStringLiteral("Arial"));
    fl.setPointSizeF(20.25);
    fl.setBold(true);
    LabProp->setFont(fl);
    // QLabel has no double-click signal, so eventFilter catches the event.
    LabProp->installEventFilter(this);

    PicProva = new QLabel(this);
    PicProva->setObjectName(QStringLiteral("PicProva"));
    PicProva->setGeometry(Twips::aPixel(1935, 120, 5025, 1815));
    PicProva->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PicProva->setFrameShape(QFrame::Panel);
    PicProva->setFrameShadow(QFrame::Sunken);
    QPalette p = PicProva->palette();
    p.setColor(QPalette::Window, ColoreBGR::aColore(ColoreBGR::SistemaSfondoFinestra));
    PicProva->setPalette(p);
    // Without this the label would not paint the palette's Window colour.
    PicProva->setAutoFillBackground(true);

    CheMemVid = new QCheckBox(QStringLiteral("Memorizza pagine"), this);
    CheMemVid->setObjectName(QStringLiteral("CheMemVid"));
    CheMemVid->setGeometry(Twips::aPixel(480, 2160, 3000, 375));
    QFont fc(QStringLiteral("Arial"));
    fc.setPointSizeF(9.75);
    CheMemVid->setFont(fc);

    CmdOk = new QPushButton(QStringLiteral("OK"), this);
    CmdOk->setObjectName(QStringLiteral("CmdOk"));
    CmdOk->setGeometry(Twips::aPixel(5040, 2520, 1920, 615));
    QFont fo(QStringLiteral("MS Sans Serif"));
    fo.setPointSizeF(13.5);
    CmdOk->setFont(fo);
    CmdOk->setDefault(true);
    connect(CmdOk, &QPushButton::clicked, this, [this] { frmMsgCom::Protetto([this] { CmdOk_Click(); }); });

    Forms::Registra(this);
    // Replaces the label's initial "100" with the bar's real value, 50, and fills the sample.
    Ridisegna();
}

// Hidden, not unloaded: the opener reads the values back.
void frmVStaPar::CmdOk_Click() { accept(); }

void frmVStaPar::VsbProp_Change() { Ridisegna(); }

void frmVStaPar::Form_Activate() { Ridisegna(); }

void frmVStaPar::LabProp_DblClick()
{
    // A preset the arrows cannot reach from 50 in steps of 5 (65, then 70). If the bar is already
    // at 67 no signal fires, hence the direct redraw.
    VsbProp->setValue(67);
    Ridisegna();
    CheMemVid->setChecked(true);
}

void frmVStaPar::Ridisegna()
{
    const int valore = VsbProp->value();
    LabProp->setText(QString::number(valore));
    PicProva->clear();
    QFont f(QStringLiteral("Arial"));
    // Per cent of a 10-point base: 67 gives 6.7 points, 180 gives 18. Dividing by 100.0 keeps the
    // fraction; integer division would turn 67 into 0.
    f.setPointSizeF(valore / 100.0 * 10);
    PicProva->setFont(f);
    PicProva->setText(RigaProva1 + u'\n' + RigaProva2);
}

bool frmVStaPar::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (oggetto == LabProp && evento->type() == QEvent::MouseButtonDblClick) {
        frmMsgCom::Protetto([this] { LabProp_DblClick(); });
        // The double click is used up here; other events go on to the base class.
        return true;
    }
    return QDialog::eventFilter(oggetto, evento);
}

void frmVStaPar::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    frmMsgCom::Protetto([this] { Form_Activate(); });
}

void frmVStaPar::changeEvent(QEvent *evento)
{
    QDialog::changeEvent(evento);
    // ActivationChange also arrives when the window loses activation; only gaining it redraws.
    if (evento->type() == QEvent::ActivationChange && isActiveWindow())
        frmMsgCom::Protetto([this] { Form_Activate(); });
}
