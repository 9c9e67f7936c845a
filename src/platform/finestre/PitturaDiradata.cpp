/*
 * An event filter on the top-level window swallows repaint requests that come too soon after the
 * last one let through, and a single-shot timer then posts one request in their place, which
 * passes the same filter.
 */
#include "platform/finestre/PitturaDiradata.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

PitturaDiradata::PitturaDiradata(QWidget *finestra, int millisecondi)
    : mW(finestra ? finestra->window() : nullptr), mMs(std::max(0, millisecondi))
{
    mTimer = new QTimer(this);
    mTimer->setSingleShot(true);
    connect(mTimer, &QTimer::timeout, this, [this] { Rilascia(); });
    mUltima.start();
    if (mW)
        mW->installEventFilter(this);
}

PitturaDiradata::~PitturaDiradata()
{
    if (!mW)
        return;
    mW->removeEventFilter(this);
    // The posted request outlives this object and reaches the window unfiltered.
    Rilascia();
}

void PitturaDiradata::Rilascia()
{
    mTimer->stop();
    // The repaint manager posts no other request while one it posted is not delivered: the
    // held one is posted again.
    if (mW && std::exchange(mTrattenuta, false))
        QCoreApplication::postEvent(mW, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

bool PitturaDiradata::eventFilter(QObject *o, QEvent *e)
{
    if (o != mW || e->type() != QEvent::UpdateRequest)
        return false;
    if (mTrattenuta)
        return true;
    if (QApplication::activeModalWidget() || mUltima.elapsed() >= mMs) {
        mUltima.restart();
        return false;
    }
    mTrattenuta = true;
    // With mMs 200 and 150 ms gone, the timer runs 50 ms; if it fires early, the reposted request
    // is held again for the rest.
    mTimer->start(int(std::max<qint64>(1, mMs - mUltima.elapsed())));
    return true;
}
