/*
 * A 1 ms timer polls for the active modal window, records its text in testi and presses a button
 * on it. Timer events also run inside the window's own nested loop.
 */
#include "support/Risposte.h"

#include "startup/Modali.h"

#include <QApplication>
#include <gtest/gtest.h>

Risposte::Risposte(QStringList pulsanti) : mPulsanti(std::move(pulsanti))
{
    mTimer.setInterval(1);
    QObject::connect(&mTimer, &QTimer::timeout, [this] {
        QWidget *m = QApplication::activeModalWidget();
        if (!m || !m->isVisible())
            return;
        testi.append(Modali::Testo(m));
        // testi already counts this window: with two buttons, the third window gets the last one
        // again.
        const QString p = mPulsanti.isEmpty() ? QStringLiteral("OK")
                                              : mPulsanti.size() >= testi.size() ? mPulsanti.at(testi.size() - 1)
                                                                                 : mPulsanti.last();
        if (!Modali::Premi(m, p))
            ADD_FAILURE() << "nessun pulsante " << p.toStdString() << " su: " << Modali::Testo(m).toStdString();
    });
    mTimer.start();
}

Risposte::~Risposte() { mTimer.stop(); }

