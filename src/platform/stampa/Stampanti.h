#pragma once
// The printer layer: the installed printers are the CUPS queues (a queue's port is its device
// URI). The program's current printer follows the CUPS default until the program assigns one;
// nothing here changes the default of the system or of the user.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

struct StampanteInstallata {
    QString nome;   // the queue
    QString porta;  // its device URI
    bool predefinita = false;
};

// A printer as the print object holds it. Members are read and written by name by the print
// set-up ("copyes", spelt so): Q_PROPERTYs.
class StampanteCorrente : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString DeviceName READ DeviceName)
    Q_PROPERTY(QString Port READ Port)
    Q_PROPERTY(int copyes READ copyes WRITE copyesSet)

public:
    // The queue assigned by the program; empty: the CUPS default at the moment of asking.
    QString DeviceName() const;
    QString Port() const;
    int copyes() const { return mCopie; }
    void copyesSet(int copie) { mCopie = copie < 1 ? 1 : copie; }

    void Assegna(const QString &coda) { mAssegnata = coda; }
    bool Assegnata() const { return !mAssegnata.isEmpty(); }

private:
    QString mAssegnata;
    int mCopie = 1;
};

namespace Stampanti {

// The CUPS queues, in the scheduler's order.
QList<StampanteInstallata> Installate();
// The CUPS default queue; empty when there is none.
QString Predefinita();
// The queue named so (without regard to case) or whose device URI is that text; empty when none.
QString CodaDi(const QString &nomeOPorta);
// The input slots a queue offers (the names its jobs take as "media-source"); empty when the
// queue names none.
QStringList Cassetti(const QString &coda);
// The program's current printer (one for the program).
StampanteCorrente &Corrente();
// How long a print awaits what the queue did with its job, at most.
inline constexpr int AttesaLavoroMs = 5000;

// Why a job did not print, as the scheduler tells it: by its status codes and the queue's and
// the job's states, never by its words.
enum class Guasto {
    Nessuno,
    Nessuna,       // no queue named, and no default
    Rifiuta,       // the queue does not accept jobs
    Ferma,         // the queue is stopped: the job would wait there
    Assente,       // no such queue
    SenzaServizio, // the scheduler does not answer
    NonPermesso,   // the scheduler does not let this user print there
    Trattenuto,    // the queue holds its jobs
    Annullato,     // the job was cancelled before it printed
    Dispositivo,   // the job aborted or stopped on its device's failure
    NonArrivato,   // the data did not reach the scheduler's spool
};
// What failed, in the cashier's words (naming the queue and the job), and what to do: each a
// sentence of its own.
QString Fatto(Guasto guasto, const QString &coda, int lavoro);
QString Consiglio(Guasto guasto, const QString &coda);
// Why a queue named so (empty: the default) is not among the installed ones: none chosen, no
// such queue, or no scheduler answering.
Guasto CodaMancante(const QString &coda);

// A document in that format (a CUPS format name) as a job on the queue, with its job options
// (name, value). False when the queue refuses it (not accepting jobs, unknown), the data do not
// reach the scheduler's spool, or the queue does not print it within the time its answer is
// awaited (AttesaLavoroMs): the job aborted, cancelled or stopped, held, or waiting on a stopped
// queue (such a job is cancelled). Then errore holds what failed and consiglio what to do, in
// Italian; what the scheduler itself said goes to the error output. Meanwhile the program's
// events go on, except the user's keys and clicks. A job still under way then is left to the queue.
bool Lavoro(const QString &coda, const QByteArray &dati, const char *formato, const QString &titolo,
            const QList<QPair<QByteArray, QByteArray>> &opzioni, QString *errore, QString *consiglio = nullptr,
            Guasto *guasto = nullptr);
// The bytes as a raw job on the queue, as above.
bool LavoroGrezzo(const QString &coda, const QByteArray &dati, const QString &titolo, QString *errore,
                  QString *consiglio = nullptr, Guasto *guasto = nullptr);

} // namespace Stampanti
