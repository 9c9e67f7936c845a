#include "platform/stampa/Stampanti.h"

#include "platform/finestre/EventiInAttesa.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <cups/cups.h>

namespace {

// The destinations of the scheduler, freed on leaving.
class Destinazioni {
public:
    Destinazioni() { mNum = cupsGetDests2(CUPS_HTTP_DEFAULT, &mDest); }
    ~Destinazioni() { cupsFreeDests(mNum, mDest); }
    Destinazioni(const Destinazioni &) = delete;
    Destinazioni &operator=(const Destinazioni &) = delete;
    int num() const { return mNum; }
    cups_dest_t *at(int i) const { return mDest + i; }
    cups_dest_t *trova(const QString &coda) const
    {
        const QByteArray n = coda.toUtf8();
        return cupsGetDest(n.constData(), nullptr, mNum, mDest);
    }

private:
    int mNum = 0;
    cups_dest_t *mDest = nullptr;
};

QString opzione(const cups_dest_t *d, const char *nome)
{
    return QString::fromUtf8(cupsGetOption(nome, d->num_options, d->options));
}

// A short pause in which the program's events go on (the windows repaint, timers run, the
// menu's link reads) but no key or click is taken: the print that waits has not returned to the
// cashier yet. A command of the menu or a window's close that comes meanwhile waits for the
// print to have its answer.
void pausa(int millisecondi)
{
    if (!QCoreApplication::instance()) {
        QThread::msleep(static_cast<unsigned long>(millisecondi));
        return;
    }
    const EventiInAttesa::Attesa attesa;
    QEventLoop ciclo;
    QTimer::singleShot(millisecondi, &ciclo, &QEventLoop::quit);
    ciclo.exec(QEventLoop::ExcludeUserInputEvents);
}

// Every value of a keyword attribute of the answer, joined by ",".
QString parole(ipp_t *risposta, const char *nome)
{
    QStringList out;
    ipp_attribute_t *a = ippFindAttribute(risposta, nome, IPP_TAG_KEYWORD);
    for (int i = 0; a && i < ippGetCount(a); ++i)
        out << QString::fromUtf8(ippGetString(a, i, nullptr));
    return out.join(u',');
}

// The queue is stopped (disabled): what it holds waits until someone starts it again.
bool codaFerma(const QByteArray &coda)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", 0, "/printers/%s",
                     coda.constData());
    ipp_t *richiesta = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(richiesta, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(richiesta, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-state");
    ipp_t *risposta = cupsDoRequest(CUPS_HTTP_DEFAULT, richiesta, "/");
    const bool ferma = risposta && cupsLastError() <= IPP_STATUS_OK_CONFLICTING &&
                       ippGetInteger(ippFindAttribute(risposta, "printer-state", IPP_TAG_ENUM), 0) == IPP_PSTATE_STOPPED;
    ippDelete(risposta);
    return ferma;
}

// How a job the queue took goes on. A queue that aborts, cancels or stops a job (its device
// failed, nothing could take the data) has printed nothing; nor has one that holds the job or
// keeps it waiting while the queue itself is stopped: a job left in the queue is cancelled, so that a print
// said failed never comes out later, after the cashier has printed it again. The state is
// awaited a bounded time (rounds and clock), the program's events going on meanwhile; a job
// still under way then, or one the scheduler no longer knows (it forgets finished jobs), is left
// to the queue. False with the reason.
bool lavoroRiuscito(const QByteArray &coda, int lavoro, QString *errore)
{
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(lavoro);
    static const char *const richiesti[] = {"job-state", "job-printer-state-message", "job-state-reasons"};
    const QDeadlineTimer limite(Stampanti::AttesaLavoroMs);
    // What comes during the pauses waits for the whole wait, not for each pause.
    const EventiInAttesa::Trattieni trattieni;
    const auto fallito = [&](const QString &come, const QString &motivo, bool annulla) {
        if (annulla)
            cupsCancelJob2(CUPS_HTTP_DEFAULT, coda.constData(), lavoro, 0);
        if (errore)
            *errore = QStringLiteral("la coda %1 %2 il lavoro %3").arg(QString::fromUtf8(coda), come).arg(lavoro) +
                      (motivo.isEmpty() ? QString() : QStringLiteral(" (") + motivo + u')');
        return false;
    };
    for (int giro = 0; giro < 400; ++giro) {
        ipp_t *richiesta = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        ippAddString(richiesta, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
        ippAddStrings(richiesta, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, richiesti);
        ipp_t *risposta = cupsDoRequest(CUPS_HTTP_DEFAULT, richiesta, "/");
        if (!risposta || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
            ippDelete(risposta);
            return true;
        }
        const ipp_jstate_t stato = static_cast<ipp_jstate_t>(
            ippGetInteger(ippFindAttribute(risposta, "job-state", IPP_TAG_ENUM), 0));
        const QString messaggio = QString::fromUtf8(
            ippGetString(ippFindAttribute(risposta, "job-printer-state-message", IPP_TAG_TEXT), 0, nullptr));
        const QString motivi = parole(risposta, "job-state-reasons");
        ippDelete(risposta);
        const QString motivo = messaggio.isEmpty() ? motivi : messaggio;
        switch (stato) {
        case IPP_JSTATE_ABORTED:
        case IPP_JSTATE_CANCELED:
            return fallito(QStringLiteral("non ha stampato"), motivo, false);
        case IPP_JSTATE_STOPPED:
            // Stopped on its device's failure, the job would print once someone restarts it.
            return fallito(QStringLiteral("non ha stampato"), motivo, true);
        case IPP_JSTATE_HELD:
            return fallito(QStringLiteral("ha trattenuto"), motivi, true);
        case IPP_JSTATE_PENDING:
            if (motivi.contains(QStringLiteral("printer-stopped")) || codaFerma(coda))
                return fallito(QStringLiteral("è ferma e non ha stampato"), motivi, true);
            break;
        case IPP_JSTATE_PROCESSING:
            break;
        default:
            return true;
        }
        if (limite.hasExpired())
            return true;
        pausa(25);
    }
    return true;
}

} // namespace

QString StampanteCorrente::DeviceName() const { return Assegnata() ? mAssegnata : Stampanti::Predefinita(); }

QString StampanteCorrente::Port() const
{
    const QString coda = DeviceName();
    for (const StampanteInstallata &s : Stampanti::Installate())
        if (s.nome.compare(coda, Qt::CaseInsensitive) == 0)
            return s.porta;
    return QString();
}

namespace Stampanti {

QList<StampanteInstallata> Installate()
{
    QList<StampanteInstallata> out;
    const Destinazioni d;
    for (int i = 0; i < d.num(); ++i) {
        const cups_dest_t *x = d.at(i);
        if (x->instance)
            continue;
        out.append({QString::fromUtf8(x->name), opzione(x, "device-uri"), x->is_default != 0});
    }
    return out;
}

QString Predefinita()
{
    const Destinazioni d;
    for (int i = 0; i < d.num(); ++i)
        if (d.at(i)->is_default && !d.at(i)->instance)
            return QString::fromUtf8(d.at(i)->name);
    return QString();
}

QString CodaDi(const QString &nomeOPorta)
{
    const QString t = nomeOPorta.trimmed();
    if (t.isEmpty())
        return QString();
    for (const StampanteInstallata &s : Installate())
        if (s.nome.compare(t, Qt::CaseInsensitive) == 0 || (!s.porta.isEmpty() && s.porta == t))
            return s.nome;
    return QString();
}

QStringList Cassetti(const QString &coda)
{
    QStringList out;
    const Destinazioni d;
    cups_dest_t *x = d.trova(coda);
    if (!x)
        return out;
    cups_dinfo_t *info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, x);
    if (!info)
        return out;
    if (ipp_attribute_t *a = cupsFindDestSupported(CUPS_HTTP_DEFAULT, x, info, "media-source"))
        for (int i = 0; i < ippGetCount(a); ++i)
            if (const char *v = ippGetString(a, i, nullptr))
                out << QString::fromUtf8(v);
    cupsFreeDestInfo(info);
    out.removeAll(QStringLiteral("auto"));
    return out;
}

StampanteCorrente &Corrente()
{
    static StampanteCorrente s;
    return s;
}

bool LavoroGrezzo(const QString &coda, const QByteArray &dati, const QString &titolo, QString *errore)
{
    return Lavoro(coda, dati, CUPS_FORMAT_RAW, titolo, {}, errore);
}

bool Lavoro(const QString &coda, const QByteArray &dati, const char *formato, const QString &titolo,
            const QList<QPair<QByteArray, QByteArray>> &opzioni, QString *errore)
{
    const QByteArray n = coda.toUtf8(), t = titolo.toUtf8();
    int numOpzioni = 0;
    cups_option_t *opz = nullptr;
    for (const auto &[nome, valore] : opzioni)
        numOpzioni = cupsAddOption(nome.constData(), valore.constData(), numOpzioni, &opz);
    const int lavoro = cupsCreateJob(CUPS_HTTP_DEFAULT, n.constData(), t.constData(), numOpzioni, opz);
    cupsFreeOptions(numOpzioni, opz);
    // The reason as the scheduler gave it ("not accepting jobs", a spool that could not take
    // the data); a job it had made is cancelled, so that nothing half sent stays in the queue.
    const auto sbaglio = [&] {
        const QString motivo = QString::fromUtf8(cupsLastErrorString());
        if (lavoro != 0)
            cupsCancelJob2(CUPS_HTTP_DEFAULT, n.constData(), lavoro, 0);
        if (errore)
            *errore = motivo;
        return false;
    };
    if (lavoro == 0)
        return sbaglio();
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, n.constData(), lavoro, t.constData(), formato, 1) !=
        HTTP_STATUS_CONTINUE)
        return sbaglio();
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, dati.constData(), static_cast<size_t>(dati.size())) !=
        HTTP_STATUS_CONTINUE) {
        cupsFinishDocument(CUPS_HTTP_DEFAULT, n.constData());
        return sbaglio();
    }
    // The "ok" statuses with substituted or conflicting attributes still queued the job.
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, n.constData()) > IPP_STATUS_OK_CONFLICTING)
        return sbaglio();
    return lavoroRiuscito(n, lavoro, errore);
}

} // namespace Stampanti
