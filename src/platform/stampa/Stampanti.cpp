#include "platform/stampa/Stampanti.h"

#include <QDeadlineTimer>
#include <QThread>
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

// How a job the queue took has ended. A queue that aborts or cancels a job (its device failed,
// nothing could take the data) or stops on it has printed nothing; the answer is awaited a short
// time, since the print waits for it. A job still under way or held then, or one the scheduler
// no longer knows (it forgets finished jobs), is left to the queue. False with the reason.
bool lavoroRiuscito(int lavoro, QString *errore)
{
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(lavoro);
    static const char *const richiesti[] = {"job-state", "job-printer-state-message", "job-state-reasons"};
    const QDeadlineTimer limite(5000);
    for (int giro = 0; giro < 200; ++giro) {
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
        QString motivo = QString::fromUtf8(
            ippGetString(ippFindAttribute(risposta, "job-printer-state-message", IPP_TAG_TEXT), 0, nullptr));
        if (motivo.isEmpty())
            motivo = QString::fromUtf8(ippGetString(ippFindAttribute(risposta, "job-state-reasons", IPP_TAG_KEYWORD), 0, nullptr));
        ippDelete(risposta);
        switch (stato) {
        case IPP_JSTATE_ABORTED:
        case IPP_JSTATE_CANCELED:
        case IPP_JSTATE_STOPPED:
            if (errore)
                *errore = QStringLiteral("la coda non ha stampato il lavoro %1 (%2)").arg(lavoro).arg(motivo);
            return false;
        case IPP_JSTATE_PENDING:
        case IPP_JSTATE_PROCESSING:
            break;
        default:
            return true;
        }
        if (limite.hasExpired())
            return true;
        QThread::msleep(25);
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
    const QByteArray n = coda.toUtf8(), t = titolo.toUtf8();
    const int lavoro = cupsCreateJob(CUPS_HTTP_DEFAULT, n.constData(), t.constData(), 0, nullptr);
    const auto sbaglio = [errore] {
        if (errore)
            *errore = QString::fromUtf8(cupsLastErrorString());
        return false;
    };
    if (lavoro == 0)
        return sbaglio();
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, n.constData(), lavoro, t.constData(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
        cupsCancelJob2(CUPS_HTTP_DEFAULT, n.constData(), lavoro, 0);
        return sbaglio();
    }
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, dati.constData(), static_cast<size_t>(dati.size())) !=
        HTTP_STATUS_CONTINUE) {
        cupsFinishDocument(CUPS_HTTP_DEFAULT, n.constData());
        cupsCancelJob2(CUPS_HTTP_DEFAULT, n.constData(), lavoro, 0);
        return sbaglio();
    }
    // The "ok" statuses with substituted or conflicting attributes still queued the job.
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, n.constData()) > IPP_STATUS_OK_CONFLICTING)
        return sbaglio();
    return lavoroRiuscito(lavoro, errore);
}

} // namespace Stampanti
