/*
 * Shows how far a long operation has got: a message, a bar and the counts "done di total". All the
 * controls sit in the frame PicMsgElab, which stays hidden until Prepara has set title, range,
 * message and first value. After that ImpostaMessaggio and ImpostaValore update single parts while
 * the operation runs.
 */
#include "common/frmInElab.h"

#include "platform/finestre/Avanzamento.h"

#include "common/RisVid.h"
#include "platform/finestre/Forms.h"
#include "platform/finestre/SempreInVista.h"
#include "platform/finestre/Twips.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <algorithm>

frmInElab::frmInElab(QWidget *parent)
    : QDialog(parent, SempreInVista::BordoFisso)
{
    setObjectName(QStringLiteral("frmInElab"));
    Forms::Registra(this);
    setWindowTitle(QStringLiteral("In Elaborazione"));
    resize(Twips::aPixel(8715, 2910));

    PicMsgElab = new QFrame(this);
    PicMsgElab->setObjectName(QStringLiteral("PicMsgElab"));
    // Fills the whole window, so the resize above must come first. Its children appear and
    // disappear with it.
    PicMsgElab->setGeometry(0, 0, width(), height());
    PicMsgElab->hide();

    LabMsgElab = new QLabel(QStringLiteral("in Elaborazione"), PicMsgElab);
    LabMsgElab->setObjectName(QStringLiteral("LabMsgElab"));
    LabMsgElab->setFrameShape(QFrame::Box);
    LabMsgElab->setAlignment(Qt::AlignCenter);
    QFont grande = font();
    grande.setPointSizeF(18);
    LabMsgElab->setFont(grande);
    LabMsgElab->setGeometry(Twips::aPixel(120, 120, 8475, 855));

    proDaFare = new QProgressBar(PicMsgElab);
    proDaFare->setObjectName(QStringLiteral("proDaFare"));
    proDaFare->setTextVisible(false);
    proDaFare->setGeometry(Twips::aPixel(120, 1200, 8475, 495));

    QFont conta = font();
    conta.setPointSizeF(12);
    conta.setBold(true);
    // The text here and in labDaFare is overwritten by Prepara before the frame is shown.
    LabFatti = new QLabel(QStringLiteral("1"), PicMsgElab);
    LabFatti->setObjectName(QStringLiteral("LabFatti"));
    LabFatti->setFont(conta);
    LabFatti->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabFatti->setGeometry(Twips::aPixel(2400, 1920, 1800, 375));
    LabDi = new QLabel(QStringLiteral("di"), PicMsgElab);
    LabDi->setObjectName(QStringLiteral("LabDi"));
    LabDi->setAlignment(Qt::AlignCenter);
    LabDi->setGeometry(Twips::aPixel(4260, 1920, 360, 375));
    labDaFare = new QLabel(QStringLiteral("999999"), PicMsgElab);
    labDaFare->setObjectName(QStringLiteral("labDaFare"));
    labDaFare->setFont(conta);
    labDaFare->setGeometry(Twips::aPixel(4680, 1920, 1800, 375));

    Form_Load();
    // Scaling in Form_Load may change the size, so the size is locked after it and the centring
    // below uses the final one.
    setFixedSize(size());
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}

void frmInElab::Form_Load() { RisVid::AdattaRisVid(this, false, -2); }

// May be called again for another operation. An empty titolo keeps the title already there, while
// message, range and value are always replaced.
void frmInElab::Prepara(const QString &titolo, const QString &messaggio, long massimo, long valore)
{
    if (!titolo.isEmpty())
        setWindowTitle(titolo);
    // The range goes in before the value, because QProgressBar ignores values outside its range. A
    // negative massimo gives 0 to 0, which Qt draws as a busy bar without a position; the label
    // below still prints the number as received. With massimo 250 and valore 0 the counts read "0
    // di 250".
    proDaFare->setRange(0, static_cast<int>(std::max(0L, massimo)));
    labDaFare->setText(QString::number(massimo));
    ImpostaMessaggio(messaggio);
    ImpostaValore(valore);
    PicMsgElab->show();
}

void frmInElab::ImpostaMessaggio(const QString &messaggio) { LabMsgElab->setText(messaggio); }

void frmInElab::ImpostaValore(long valore)
{
    Avanzamento::ImpostaBarra(proDaFare, valore);
    // Prints valore as given, even when it lies outside the bar's range.
    LabFatti->setText(QString::number(valore));
}
