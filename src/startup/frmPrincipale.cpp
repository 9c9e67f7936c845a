#include "startup/frmPrincipale.h"

#include "platform/finestre/EventiInAttesa.h"
#include "platform/finestre/Forms.h"
#include "platform/finestre/Twips.h"
#include "startup/mainVendulini.h"

#include <QFont>
#include <QLabel>

frmPrincipale::frmPrincipale()
{
    setObjectName(QStringLiteral("frmPrincipale"));
    setWindowTitle(QStringLiteral("Form Principale del programma"));
    // No border and not in the task bar.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setGeometry(Twips::aPixel(4575, 3885, 4095, 615));

    lblChiusura = new QLabel(QStringLiteral("Chiusura in corso"), this);
    lblChiusura->setObjectName(QStringLiteral("lblChiusura"));
    lblChiusura->setFont(QFont(QStringLiteral("MS Sans Serif"), 24, QFont::Bold));
    lblChiusura->setFrameShape(QFrame::Box);
    lblChiusura->setAlignment(Qt::AlignCenter);
    // The notice's font is drawn by whatever font stands in for the designed one, often wider
    // and taller: the window grows around its centre to hold the whole text.
    const QRect progetto = geometry();
    const QSize misura = lblChiusura->sizeHint().grownBy(QMargins(8, 4, 8, 4)).expandedTo(progetto.size());
    QRect finale(QPoint(), misura);
    finale.moveCenter(progetto.center());
    setGeometry(finale);
    lblChiusura->setGeometry(rect());

    timChiudi.setInterval(1);
    timChiudi.setSingleShot(false);
    TimVarie.setInterval(1);
    connect(&timChiudi, &QTimer::timeout, this, &frmPrincipale::timChiudi_Timer);
    connect(&TimVarie, &QTimer::timeout, this, &frmPrincipale::timVarie_Timer);

    // Form_Load
    obRiprova = true;
    Forms::Registra(this);
}

void frmPrincipale::timChiudi_Timer()
{
    // A tick from inside work that lets pending events run (a wait for what another till holds,
    // a window's own step): the close unloads windows and may ask questions, so it waits for the
    // program's own loop; the timer, still armed, ticks again.
    if (EventiInAttesa::InCorso())
        return;
    timChiudi.stop();
    const int ricorda = oiChiudi;
    if (!mainVendulini::PuoChiudere(oiChiudi)) {
        oiChiudi = ricorda;
        timChiudi.setInterval(oiTmpAttesa);
        timChiudi.start();
    }
}

void frmPrincipale::timVarie_Timer()
{
    TimVarie.stop();
    const int pos = Forms::Indice(osNomeForm);
    if (oiFlagVarie == 1 && pos > 0) {
        // Active again, the window's own control has the keyboard.
        if (QWidget *w = Forms::Elemento(pos))
            w->activateWindow();
    } else {
        oiFlagVarie = 0;
    }
}
