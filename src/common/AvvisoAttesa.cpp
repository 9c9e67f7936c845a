#include "common/AvvisoAttesa.h"

#include "platform/finestre/SempreInVista.h"
#include "platform/finestre/Twips.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A notice the cashier cannot close: it goes when the wait is over.
class FinestraAttesa : public QDialog {
public:
    explicit FinestraAttesa(QWidget *sopra) : QDialog(sopra, SempreInVista::BordoFisso) {}
    void reject() override {}
};

// Drops the cashier's input while the pending events run.
class SenzaTasti : public QObject {
protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return false;
        }
    }
};

int Secondi(int millisecondi) { return (std::max(0, millisecondi) + 999) / 1000; }

} // namespace

AvvisoAttesa::AvvisoAttesa(QWidget *sopra, QString cosa) : mSopra(sopra), mCosa(std::move(cosa)) {}

AvvisoAttesa::~AvvisoAttesa() { Chiudi(); }

QString AvvisoAttesa::TestoAttesa(int trascorsi, int totale)
{
    return QStringLiteral("Attesa in corso: %1 di %2 secondi (i tasti premuti ora non valgono)")
        .arg(std::min(Secondi(trascorsi), Secondi(totale)))
        .arg(Secondi(totale));
}

void AvvisoAttesa::Aggiorna(int trascorsi, int totale)
{
    if (!mFinestra) {
        auto *f = new FinestraAttesa(mSopra ? mSopra->window() : nullptr);
        f->setObjectName(QStringLiteral("frmAttesaDati"));
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->setWindowTitle(QStringLiteral("Dati in uso"));
        auto *l = new QVBoxLayout(f);
        mTesto = new QLabel(mCosa, f);
        mTesto->setObjectName(QStringLiteral("LabMessaggio"));
        mTesto->setAlignment(Qt::AlignCenter);
        mTesto->setWordWrap(true);
        QFont grande = mTesto->font();
        grande.setPointSizeF(12);
        mTesto->setFont(grande);
        mTempo = new QLabel(f);
        mTempo->setObjectName(QStringLiteral("LabAttesa"));
        mTempo->setAlignment(Qt::AlignCenter);
        mBarra = new QProgressBar(f);
        mBarra->setObjectName(QStringLiteral("proAttesa"));
        mBarra->setTextVisible(false);
        l->addWidget(mTesto);
        l->addWidget(mTempo);
        l->addWidget(mBarra);
        f->setFixedWidth(Twips::aPixel(6000));
        mFinestra = f;
    }
    mTempo->setText(TestoAttesa(trascorsi, totale));
    mBarra->setRange(0, std::max(1, totale));
    mBarra->setValue(std::clamp(trascorsi, 0, std::max(1, totale)));
    if (!mMostrato) {
        mFinestra->adjustSize();
        if (QWidget *w = mSopra ? mSopra->window() : nullptr)
            mFinestra->move(w->frameGeometry().center() - mFinestra->rect().center());
        mFinestra->show();
        mFinestra->raise();
        mMostrato = true;
    }
    // Drawn now: the next slice of the wait blocks the program.
    mFinestra->repaint();
    EventiSenzaTasti();
}

void AvvisoAttesa::Chiudi()
{
    if (!mFinestra)
        return;
    // What was typed during the last slice goes too, before any window can take it.
    EventiSenzaTasti();
    mFinestra->hide();
    delete mFinestra.data();
    mMostrato = false;
}

void AvvisoAttesa::EventiSenzaTasti()
{
    SenzaTasti filtro;
    qApp->installEventFilter(&filtro);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    qApp->removeEventFilter(&filtro);
}
