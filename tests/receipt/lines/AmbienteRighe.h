#pragma once
// The lines window's tests over the header's test shop: size and colour management off unless
// a test turns it on, every lines window (and whatever else a test names) closed after each
// test, and the helpers that move through the lines and check the running totals.
#include "receipt/header/AmbienteTestata.h"
#include "receipt/lines/frmVendulDett.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

class AmbienteRighe : public AmbienteTestata {
protected:
    void SetUp() override
    {
        gesTagliePrima = gsGesTaglie;
        AmbienteTestata::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gsGesTaglie = QStringLiteral("N");
    }
    void TearDown() override
    {
        QList<QPointer<QWidget>> aperte;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<frmVendulDett *>(w) || DaChiudere(w))
                aperte << w;
        for (const QPointer<QWidget> &w : aperte)
            delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gsGesTaglie = gesTagliePrima;
        AmbienteTestata::TearDown();
    }
    // Other windows of a test that go with the lines window.
    virtual bool DaChiudere(QWidget *) const { return false; }

    // The totals a full recount gives, as the labels show them.
    static QString Totali(frmVendulDett *w) { return w->Lab(280)->text() + u'|' + w->Lab(285)->text(); }
    // "=" when the labels already show what a full recount gives.
    static QString Ricontati(frmVendulDett *w)
    {
        const QString prima = Totali(w);
        w->CalcTotDocum();
        const QString dopo = Totali(w);
        return prima == dopo ? QStringLiteral("=") : prima + QStringLiteral(" != ") + dopo;
    }
    // A line typed as the cashier types it: the article (its look-up runs as the field is
    // left) and the quantity; the amount as the pricing gives it.
    static void ScriviRiga(frmVendulDett *w, const QString &articolo, const QString &qta, const QString &totale)
    {
        w->txt(20)->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(w->txt(20), articolo);
        w->txt_LostFocus(20);
        w->txt(30)->setFocus(Qt::TabFocusReason);
        w->txt(30)->selectAll();
        QTest::keyClicks(w->txt(30), qta);
        w->txt(70)->setText(totale);
    }
    static void VaiAllaRiga(frmVendulDett *w, int posizione)
    {
        w->ButtonComando(QStringLiteral("Inizio"));
        for (int i = 1; i < posizione; ++i)
            w->ButtonComando(QStringLiteral("Successiva"));
    }

    QString gesTagliePrima;
};
