/*
 * Runs a piece of database work that may meet data held by someone else, and keeps a notice with a
 * progress bar on screen while it is retried. Esegui is the whole cycle: it calls the work, hands
 * a lock error to AttesaBlocchi, and lets that report progress back through Aggiorna until the
 * work succeeds or the error is final. The notice is built on the first progress report, so work
 * that meets no lock shows nothing. The texts come from Nomina, which searches the server's error
 * for a known table name, while SQLite gets one fixed text about the file.
 */
#include "common/AvvisoAttesa.h"

#include "platform/dati/AttesaBlocchi.h"
#include "platform/dati/GestDb.h"
#include "platform/errori/ErroreRT.h"
#include "platform/finestre/EventiInAttesa.h"
#include "platform/finestre/SempreInVista.h"
#include "platform/finestre/Twips.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A notice the cashier cannot close: it goes when the wait is over.
class FinestraAttesa : public QDialog {
public:
    explicit FinestraAttesa(QWidget *sopra) : QDialog(sopra, SempreInVista::BordoFisso) {}
    // QDialog sends both Esc and the title bar's close through reject, so leaving it empty blocks
    // both. Chiudi is unaffected because it hides and deletes the window directly.
    void reject() override {}
};

// Rounds up, so a wait just begun already counts as a second: 1 ms gives 1, 1000 gives 1, 1001
// gives 2. Negative times give 0.
int Secondi(int millisecondi) { return (std::max(0, millisecondi) + 999) / 1000; }

} // namespace

AvvisoAttesa::AvvisoAttesa(QWidget *sopra, QString cosa) : mSopra(sopra), mCosa(std::move(cosa)) {}

AvvisoAttesa::~AvvisoAttesa() { Chiudi(); }

QString AvvisoAttesa::TestoAttesa(int trascorsi, int totale)
{
    // The elapsed part is capped because a last slice can overrun: 10200 ms of 10000 reads "10 di
    // 10", not "11 di 10".
    return QStringLiteral("Attesa in corso: %1 di %2 secondi (i tasti premuti ora non valgono)")
        .arg(std::min(Secondi(trascorsi), Secondi(totale)))
        .arg(Secondi(totale));
}

QString AvvisoAttesa::FileInUso() { return GestDb::FileInUso(); }

QString AvvisoAttesa::MagazzinoInUso()
{
    return QStringLiteral("I dati del magazzino sono in uso da un altro programma");
}

QString AvvisoAttesa::Nomina(const QString &descrizioneErrore, const QString &cosa)
{
    // Order matters only for names cut short, where the first of two equally long candidates wins.
    static const std::pair<const char *, const char *> tabelle[] = {
        {"MovMagTes", "I movimenti di magazzino sono in uso da un altro programma"},
        {"MovMagDett", "Le righe dei movimenti di magazzino sono in uso da un altro programma"},
        {"MovMagLiv", "Le righe dei movimenti di magazzino sono in uso da un altro programma"},
        {"MovMagDettApp", "Le righe dei movimenti di magazzino sono in uso da un altro programma"},
        {"MovMagLivApp", "Le righe dei movimenti di magazzino sono in uso da un altro programma"},
        {"ArticoliProg", "I progressivi di magazzino degli articoli sono in uso da un altro programma"},
        {"ArticoliProgLiv", "I progressivi di magazzino degli articoli sono in uso da un altro programma"},
        {"Articoli", "L'anagrafica degli articoli è in uso da un altro programma"},
        {"LockGest", "I blocchi dei documenti sono in uso da un altro programma"},
        {"VenduliniTot", "I totali del giorno sono in uso da un'altra cassa"},
        {"VenduliniRep", "I totali del giorno sono in uso da un'altra cassa"},
        {"VenduliniSosp", "I totali del giorno sono in uso da un'altra cassa"},
    };
    // Position of the earliest table name found so far, -1 for none. Where the error names several
    // tables, the leftmost decides the text; with none, the caller's own text is returned.
    qsizetype primo = -1;
    QString detto = cosa;
    for (const auto &[nome, testo] : tabelle) {
        // The word boundaries keep "Articoli" from matching inside "ArticoliProg", which has a
        // different text.
        const QRegularExpression parola(QStringLiteral("\\b%1\\b").arg(QLatin1String(nome)),
                                        QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = parola.match(descrizioneErrore);
        if (m.hasMatch() && (primo < 0 || m.capturedStart() < primo)) {
            primo = m.capturedStart();
            detto = QString::fromUtf8(testo);
        }
    }
    // The server shows a long statement cut around the place it waited at ("… from
    // ArticoliPr..."): a name cut there stands for the shortest store it begins.
    static const QRegularExpression tagliato(QStringLiteral("\\b(\\w{6,})\\.\\.\\."));
    // At least six letters must survive the cut, so "Mov..." is ignored. "ArticoliPr..." begins
    // both ArticoliProg and ArticoliProgLiv and takes the shorter.
    for (auto it = tagliato.globalMatch(descrizioneErrore); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Matches come left to right, so once one starts at or after the whole name already found,
        // no later one can precede it. "Articoli..." therefore stays Articoli, found whole at the
        // same place.
        if (primo >= 0 && m.capturedStart() >= primo)
            break;
        const char *scelto = nullptr;
        for (const auto &[nome, testo] : tabelle)
            if (QLatin1String(nome).startsWith(m.captured(1), Qt::CaseInsensitive)
                && (!scelto || qstrlen(nome) < qstrlen(scelto))) {
                scelto = nome;
                detto = QString::fromUtf8(testo);
            }
        if (scelto) {
            primo = m.capturedStart();
            break;
        }
    }
    return detto;
}

QString AvvisoAttesa::UltimoInUso(GestDb &db, const QString &chiave, const QString &cosaServer)
{
    // SQLite locks the whole file, so there is no table to name.
    return db.Motore(chiave) == TipoDb::SQLite ? FileInUso() : Nomina(AttesaBlocchi::UltimoBlocco(), cosaServer);
}

QString AvvisoAttesa::InUso(GestDb &db, const QString &chiave, const QString &cosaServer)
{
    return db.Motore(chiave) == TipoDb::SQLite ? FileInUso() : cosaServer;
}

void AvvisoAttesa::Esegui(QWidget *sopra, GestDb &db, const QString &chiave, const QString &cosa,
                          const std::function<void()> &lavoro)
{
    AvvisoAttesa avviso(sopra, cosa);
    // Declared after the notice its callback refers to, so it is destroyed first and cannot call
    // into a notice already gone.
    AttesaBlocchi attesa(db, chiave, [&avviso](int t, int tot) { avviso.Aggiorna(t, tot); });
    for (;;) {
        try {
            // Each retry runs the work again from its beginning, so it must leave nothing half
            // done when it throws an ErroreRT. Other exception types pass straight through without
            // a retry.
            lavoro();
            return;
        } catch (const ErroreRT &e) {
            if (!attesa.Riprova(e))
                throw;
        }
    }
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
        // The window keeps its width: a font wider than the usual one wraps the line, not cuts it.
        mTempo->setWordWrap(true);
        mBarra = new QProgressBar(f);
        mBarra->setObjectName(QStringLiteral("proAttesa"));
        mBarra->setTextVisible(false);
        l->addWidget(mTesto);
        l->addWidget(mTempo);
        l->addWidget(mBarra);
        f->setFixedWidth(Twips::aPixel(6000));
        mFinestra = f;
    }
    // On a server the slice says what it ran into; on SQLite it is always the file.
    if (mCosa != FileInUso())
        mTesto->setText(Nomina(AttesaBlocchi::UltimoBlocco(), mCosa));
    mTempo->setText(TestoAttesa(trascorsi, totale));
    // The maximum is kept at 1 or more because a range of 0 to 0 turns a QProgressBar into an
    // endless busy indicator.
    mBarra->setRange(0, std::max(1, totale));
    mBarra->setValue(std::clamp(trascorsi, 0, std::max(1, totale)));
    if (!mMostrato) {
        // Sized before it is centred, since the move uses the window's own rectangle. This happens
        // only at the first showing, so later updates do not pull the notice back to the centre.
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
    // Without a notice nothing is drained, so keys typed during work that never had to wait are
    // kept. It also makes a second call, such as the destructor's, harmless.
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
    // The cashier's input is dropped meanwhile; a window's close that comes then is held and
    // asked once the program is free.
    const EventiInAttesa::Attesa attesa(EventiInAttesa::Scartati);
    // Timers and other queued events still run here, so code elsewhere in the program can execute
    // in the middle of a wait.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
