#include "platform/finestre/Avanzamento.h"

#include "platform/finestre/EventiInAttesa.h"
#include "platform/finestre/SempreInVista.h"
#include "platform/finestre/Twips.h"

#include <QCoreApplication>
#include <algorithm>
#include <utility>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

namespace {

// The service's own window: message, bar and "done of total".
class FinestraPropriaAvanzamento : public FinestraAvanzamento {
public:
    QWidget *Widget() override
    {
        if (!mFinestra)
            Crea();
        return mFinestra;
    }
    void Prepara(const QString &titolo, const QString &messaggio, long massimo, long valore) override
    {
        Widget();
        mFinestra->setWindowTitle(titolo.isEmpty() ? messaggio : titolo);
        mMessaggio->setText(messaggio);
        mBarra->setRange(0, static_cast<int>(std::max(0L, massimo)));
        mMassimo = massimo;
        ImpostaValore(valore);
    }
    void ImpostaMessaggio(const QString &messaggio) override
    {
        Widget();
        mMessaggio->setText(messaggio);
    }
    void ImpostaValore(long valore) override
    {
        Widget();
        Avanzamento::ImpostaBarra(mBarra, valore);
        mConta->setText(QStringLiteral("%1 di %2").arg(valore).arg(mMassimo));
    }
    void ImpostaProprietaria(QWidget *proprietaria)
    {
        Widget();
        mFinestra->setParent(proprietaria, mFinestra->windowFlags());
    }
    ~FinestraPropriaAvanzamento() override { delete mFinestra.data(); }

private:
    void Crea()
    {
        auto *f = new QDialog(nullptr, SempreInVista::BordoFisso);
        f->setObjectName(QStringLiteral("frmAvanzamento"));
        f->setFixedSize(Twips::aPixel(6000, 1500));
        mMessaggio = new QLabel(f);
        mMessaggio->setObjectName(QStringLiteral("LabMessaggio"));
        mMessaggio->setAlignment(Qt::AlignCenter);
        mMessaggio->setGeometry(Twips::aPixel(120, 120, 5760, 375));
        mBarra = new QProgressBar(f);
        mBarra->setObjectName(QStringLiteral("proAvanzamento"));
        mBarra->setTextVisible(false);
        mBarra->setGeometry(Twips::aPixel(120, 555, 5760, 375));
        mConta = new QLabel(f);
        mConta->setObjectName(QStringLiteral("LabConta"));
        mConta->setAlignment(Qt::AlignCenter);
        mConta->setGeometry(Twips::aPixel(120, 990, 5760, 375));
        mFinestra = f;
    }

    QPointer<QDialog> mFinestra;
    QLabel *mMessaggio = nullptr;
    QProgressBar *mBarra = nullptr;
    QLabel *mConta = nullptr;
    long mMassimo = 0;
};

} // namespace

Avanzamento::Avanzamento() = default;
Avanzamento::~Avanzamento() = default;

Avanzamento &Avanzamento::Globale()
{
    static Avanzamento servizio;
    return servizio;
}

void Avanzamento::FormProprietaria(QWidget *finestra)
{
    mProprietaria = finestra;
    if (mPropria)
        static_cast<FinestraPropriaAvanzamento &>(*mPropria).ImpostaProprietaria(finestra);
}

FinestraAvanzamento &Avanzamento::FinestraPropria()
{
    if (!mPropria) {
        auto propria = std::make_unique<FinestraPropriaAvanzamento>();
        propria->ImpostaProprietaria(mProprietaria);
        mPropria = std::move(propria);
    }
    return *mPropria;
}

void Avanzamento::Avvia(FinestraAvanzamento *finestra, long massimo, const QString &messaggio, long inizio,
                        const QString &titolo)
{
    if (mAttiva && mAttiva != finestra)
        Chiudi(true);
    mAttiva = finestra;
    mMassimo = massimo;
    mValore = mMostrato = inizio;
    mMessaggio = messaggio;
    if (!finestra)
        return;
    mUltimiEventi.start();
    mPrimoPasso = true;
    finestra->Prepara(titolo, messaggio, massimo, inizio);
    QWidget *w = finestra->Widget();
    // A notice, never the keyboard's: the window manager leaves the keyboard where the cashier
    // types, so no key struck meanwhile goes to it or is lost while the keyboard moves to it and
    // back.
    if (!w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
        w->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->show();
    w->raise();
}

void Avanzamento::Mostra(FinestraAvanzamento *finestra, long massimo, const QString &messaggio, long inizio,
                         const QVariant &, const QString &titolo)
{
    Avvia(finestra, massimo, messaggio, inizio, titolo);
}

void Avanzamento::MostraInForm(long massimo, const QString &messaggio, long inizio, const QVariant &,
                               const QString &titolo)
{
    Avvia(&FinestraPropria(), massimo, messaggio, inizio, titolo);
}

void Avanzamento::Testo(const QString &messaggio)
{
    mMessaggio = messaggio;
    if (mAttiva)
        mAttiva->ImpostaMessaggio(messaggio);
}

void Avanzamento::Avanza(long valore, const QVariant &, bool eventi)
{
    mValore = valore;
    // A pass over many short lines would spend more on the bar than on its work, and drawing a
    // window (its first time above all) costs more than a short pass: the window takes the
    // count at the first and the last step and whenever it is drawn, and is drawn at most every
    // kIntervalloEventi ms counted from the start, so a pass shorter than that draws nothing
    // until it is over; Chiudi hands it the count reached. Repaints and timers only: the
    // cashier's keys wait until the pass is over, and so do a command of the menu and a
    // window's close (they run once the pass has returned to the event loop).
    const bool disegna = mUltimiEventi.hasExpired(kIntervalloEventi);
    const bool primo = std::exchange(mPrimoPasso, false);
    if (!disegna && !primo && valore != 1 && valore < mMassimo)
        return;
    Mostrato();
    if (!disegna)
        return;
    if (eventi) {
        const EventiInAttesa::Attesa attesa;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    mUltimiEventi.start();
}

void Avanzamento::Mostrato()
{
    if (mAttiva && mMostrato != mValore)
        mAttiva->ImpostaValore(mValore);
    mMostrato = mValore;
}

void Avanzamento::ImpostaBarra(QProgressBar *barra, long valore)
{
    // QProgressBar draws itself at once on every step it shows; drawn with the rest of the
    // window at the next event pass instead.
    barra->setUpdatesEnabled(false);
    barra->setValue(static_cast<int>(std::clamp(valore, static_cast<long>(barra->minimum()),
                                                std::max(static_cast<long>(barra->minimum()), static_cast<long>(barra->maximum())))));
    barra->setUpdatesEnabled(true);
}

void Avanzamento::Chiudi(bool nascondi)
{
    Mostrato();
    if (mAttiva && nascondi)
        mAttiva->Widget()->hide();
    mAttiva = nullptr;
}

QWidget *Avanzamento::FinestraAttiva() const { return mAttiva ? mAttiva->Widget() : nullptr; }
