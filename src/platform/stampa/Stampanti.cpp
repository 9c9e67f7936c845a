#include "platform/stampa/Stampanti.h"

#include "platform/finestre/EventiInAttesa.h"

#include <QCoreApplication>
#include <QDebug>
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

// What the scheduler said, for whoever looks after the till: the error output, never a box.
void diceIlServizio(const QByteArray &coda, int lavoro, const QString &detto)
{
    qWarning().noquote() << QStringLiteral("Stampa su %1%2 non riuscita; il servizio di stampa dice: %3")
                                .arg(QString::fromUtf8(coda),
                                     lavoro > 0 ? QStringLiteral(" (lavoro %1)").arg(lavoro) : QString(), detto);
}

// The failure a refused request stands for, by its IPP status.
Stampanti::Guasto guastoDi(ipp_status_t stato)
{
    using G = Stampanti::Guasto;
    switch (stato) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
    case IPP_STATUS_ERROR_PRINTER_IS_DEACTIVATED:
        return G::Rifiuta;
    case IPP_STATUS_ERROR_NOT_FOUND:
        return G::Assente;
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        return G::SenzaServizio;
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
    case IPP_STATUS_ERROR_CUPS_ACCOUNT_INFO_NEEDED:
    case IPP_STATUS_ERROR_CUPS_ACCOUNT_CLOSED:
    case IPP_STATUS_ERROR_CUPS_ACCOUNT_LIMIT_REACHED:
    case IPP_STATUS_ERROR_CUPS_ACCOUNT_AUTHORIZATION_FAILED:
        return G::NonPermesso;
    default:
        return G::NonArrivato;
    }
}

// A request the scheduler could not make (libcups says "internal error" both for a scheduler it
// cannot reach and for a queue it cannot find): the scheduler is asked about the queue, and
// its answer, or its silence, tells which.
Stampanti::Guasto guastoDellaCoda(const QByteArray &coda)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", 0, "/printers/%s",
                     coda.constData());
    ipp_t *richiesta = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(richiesta, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(richiesta, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-state");
    ipp_t *risposta = cupsDoRequest(CUPS_HTTP_DEFAULT, richiesta, "/");
    const ipp_status_t stato = cupsLastError();
    ippDelete(risposta);
    if (!risposta)
        return Stampanti::Guasto::SenzaServizio;
    return stato == IPP_STATUS_ERROR_NOT_FOUND ? Stampanti::Guasto::Assente : Stampanti::Guasto::NonArrivato;
}

// The queue is stopped (disabled): what it holds waits until someone starts it again. The
// queue's own message and reasons go to *detto.
bool codaFerma(const QByteArray &coda, QString *detto)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", 0, "/printers/%s",
                     coda.constData());
    static const char *const richiesti[] = {"printer-state", "printer-state-message", "printer-state-reasons"};
    ipp_t *richiesta = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(richiesta, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddStrings(richiesta, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, richiesti);
    ipp_t *risposta = cupsDoRequest(CUPS_HTTP_DEFAULT, richiesta, "/");
    const bool ferma = risposta && cupsLastError() <= IPP_STATUS_OK_CONFLICTING &&
                       ippGetInteger(ippFindAttribute(risposta, "printer-state", IPP_TAG_ENUM), 0) == IPP_PSTATE_STOPPED;
    if (ferma && detto)
        *detto = QString::fromUtf8(ippGetString(ippFindAttribute(risposta, "printer-state-message", IPP_TAG_TEXT), 0,
                                                nullptr)) +
                 QStringLiteral(" [") + parole(risposta, "printer-state-reasons") + u']';
    ippDelete(risposta);
    return ferma;
}

// How a job the queue took goes on. A queue that aborts, cancels or stops a job (its device
// failed, nothing could take the data) has printed nothing; nor has one that holds the job or
// keeps it waiting while the queue itself is stopped: a job left in the queue is cancelled, so that a print
// said failed never comes out later, after the cashier has printed it again. The state is
// awaited a bounded time (rounds and clock), the program's events going on meanwhile; a job
// still under way then, or one the scheduler no longer knows (it forgets finished jobs), is left
// to the queue. The failure otherwise.
Stampanti::Guasto lavoroRiuscito(const QByteArray &coda, int lavoro)
{
    using G = Stampanti::Guasto;
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(lavoro);
    static const char *const richiesti[] = {"job-state", "job-printer-state-message", "job-state-reasons"};
    const QDeadlineTimer limite(Stampanti::AttesaLavoroMs);
    // What comes during the pauses waits for the whole wait, not for each pause.
    const EventiInAttesa::Trattieni trattieni;
    const auto fallito = [&](G guasto, const QString &detto, bool annulla) {
        if (annulla)
            cupsCancelJob2(CUPS_HTTP_DEFAULT, coda.constData(), lavoro, 0);
        diceIlServizio(coda, lavoro, detto);
        return guasto;
    };
    for (int giro = 0; giro < 400; ++giro) {
        ipp_t *richiesta = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        ippAddString(richiesta, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
        ippAddStrings(richiesta, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, richiesti);
        ipp_t *risposta = cupsDoRequest(CUPS_HTTP_DEFAULT, richiesta, "/");
        if (!risposta || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
            ippDelete(risposta);
            return G::Nessuno;
        }
        const ipp_jstate_t stato = static_cast<ipp_jstate_t>(
            ippGetInteger(ippFindAttribute(risposta, "job-state", IPP_TAG_ENUM), 0));
        const QString messaggio = QString::fromUtf8(
            ippGetString(ippFindAttribute(risposta, "job-printer-state-message", IPP_TAG_TEXT), 0, nullptr));
        const QString motivi = parole(risposta, "job-state-reasons");
        ippDelete(risposta);
        const QString detto = QStringLiteral("job-state %1: %2 [%3]")
                                  .arg(QString::fromUtf8(ippEnumString("job-state", stato)), messaggio, motivi);
        switch (stato) {
        case IPP_JSTATE_ABORTED:
            return fallito(G::Dispositivo, detto, false);
        case IPP_JSTATE_CANCELED:
            return fallito(G::Annullato, detto, false);
        case IPP_JSTATE_STOPPED:
            // Stopped on its device's failure, the job would print once someone restarts it.
            return fallito(G::Dispositivo, detto, true);
        case IPP_JSTATE_HELD:
            return fallito(G::Trattenuto, detto, true);
        case IPP_JSTATE_PENDING: {
            QString dettoCoda;
            if (codaFerma(coda, &dettoCoda) || motivi.split(u',').contains(QStringLiteral("printer-stopped")))
                return fallito(G::Ferma, detto + QStringLiteral("; printer-state-message: ") + dettoCoda, true);
            break;
        }
        case IPP_JSTATE_PROCESSING:
            break;
        default:
            return G::Nessuno;
        }
        if (limite.hasExpired())
            return G::Nessuno;
        pausa(25);
    }
    return G::Nessuno;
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

QString Fatto(Guasto guasto, const QString &coda, int lavoro)
{
    const QString n = QString::number(lavoro);
    switch (guasto) {
    case Guasto::Nessuno:
        return QString();
    case Guasto::Nessuna:
        return QStringLiteral("Nessuna stampante: non ne è stata scelta una per questa stampa e il sistema non ne ha "
                              "una predefinita");
    case Guasto::Rifiuta:
        return QStringLiteral("La stampante %1 rifiuta le stampe (la sua coda non accetta lavori)").arg(coda);
    case Guasto::Ferma:
        return QStringLiteral("La stampante %1 è ferma (la sua coda è sospesa): il lavoro %2 è stato tolto dalla "
                              "coda e non verrà stampato")
            .arg(coda, n);
    case Guasto::Assente:
        return QStringLiteral("La stampante %1 non c'è fra le stampanti del sistema").arg(coda);
    case Guasto::SenzaServizio:
        return QStringLiteral("Il servizio di stampa del sistema non risponde: nulla è stato mandato alla "
                              "stampante %1")
            .arg(coda);
    case Guasto::NonPermesso:
        return QStringLiteral("Il servizio di stampa non permette a questo utente di stampare sulla stampante %1")
            .arg(coda);
    case Guasto::Trattenuto:
        return QStringLiteral("La stampante %1 ha trattenuto il lavoro %2 invece di stamparlo: è stato tolto dalla "
                              "coda e non verrà stampato")
            .arg(coda, n);
    case Guasto::Annullato:
        return QStringLiteral("Il lavoro %2 della stampante %1 è stato annullato prima di essere stampato").arg(coda, n);
    case Guasto::Dispositivo:
        return QStringLiteral("La stampante %1 non ha stampato il lavoro %2: il suo dispositivo ha dato errore")
            .arg(coda, n);
    case Guasto::NonArrivato:
        return QStringLiteral("La stampa non è arrivata al servizio di stampa: nulla è stato mandato alla "
                              "stampante %1")
            .arg(coda);
    }
    return QString();
}

QString Consiglio(Guasto guasto, const QString &coda)
{
    switch (guasto) {
    case Guasto::Nessuno:
        return QString();
    case Guasto::Nessuna:
        return QStringLiteral("Scegliere una stampante (Seleziona Destinazione Stampa) o impostarne una predefinita "
                              "nel sistema, poi ripetere la stampa.");
    case Guasto::Rifiuta:
        return QStringLiteral("Abilitare la coda %1 ad accettare le stampe, oppure scegliere un'altra stampante; poi "
                              "ripetere la stampa.")
            .arg(coda);
    case Guasto::Ferma:
        return QStringLiteral("Riavviare la coda %1, oppure scegliere un'altra stampante; poi ripetere la stampa.")
            .arg(coda);
    case Guasto::Assente:
        return QStringLiteral("Scegliere un'altra stampante (o installare di nuovo %1), poi ripetere la stampa.")
            .arg(coda);
    case Guasto::SenzaServizio:
        return QStringLiteral("Avviare il servizio di stampa del sistema (o chiamare l'assistenza), poi ripetere la "
                              "stampa.");
    case Guasto::NonPermesso:
        return QStringLiteral("Farsi dare dall'amministratore del sistema il permesso di stampare su %1, oppure "
                              "scegliere un'altra stampante; poi ripetere la stampa.")
            .arg(coda);
    case Guasto::Trattenuto:
        return QStringLiteral("Togliere alla coda %1 la trattenuta dei lavori, oppure scegliere un'altra stampante; "
                              "poi ripetere la stampa.")
            .arg(coda);
    case Guasto::Annullato:
        return QStringLiteral("Ripetere la stampa; se viene annullata ancora, controllare la coda %1 o scegliere "
                              "un'altra stampante.")
            .arg(coda);
    case Guasto::Dispositivo:
        return QStringLiteral("Controllare la stampante %1 (accesa, collegata, con la carta) e che la sua coda sia "
                              "abilitata, oppure scegliere un'altra stampante; poi ripetere la stampa.")
            .arg(coda);
    case Guasto::NonArrivato:
        return QStringLiteral("Controllare il servizio di stampa del sistema e lo spazio libero sul disco, poi "
                              "ripetere la stampa.");
    }
    return QString();
}

Guasto CodaMancante(const QString &coda)
{
    const QByteArray n = coda.trimmed().toUtf8();
    // Asked about a queue, the scheduler tells whether it is there; asked about none (the
    // default), whether it answers at all.
    const Guasto g = guastoDellaCoda(n.isEmpty() ? QByteArray("-") : n);
    if (g == Guasto::SenzaServizio)
        return g;
    return n.isEmpty() ? Guasto::Nessuna : Guasto::Assente;
}

bool LavoroGrezzo(const QString &coda, const QByteArray &dati, const QString &titolo, QString *errore,
                  QString *consiglio, Guasto *guasto)
{
    return Lavoro(coda, dati, CUPS_FORMAT_RAW, titolo, {}, errore, consiglio, guasto);
}

bool Lavoro(const QString &coda, const QByteArray &dati, const char *formato, const QString &titolo,
            const QList<QPair<QByteArray, QByteArray>> &opzioni, QString *errore, QString *consiglio, Guasto *guasto)
{
    const QByteArray n = coda.toUtf8(), t = titolo.toUtf8();
    int numOpzioni = 0;
    cups_option_t *opz = nullptr;
    for (const auto &[nome, valore] : opzioni)
        numOpzioni = cupsAddOption(nome.constData(), valore.constData(), numOpzioni, &opz);
    const int lavoro = cupsCreateJob(CUPS_HTTP_DEFAULT, n.constData(), t.constData(), numOpzioni, opz);
    cupsFreeOptions(numOpzioni, opz);
    const auto esito = [&](Guasto g) {
        if (guasto)
            *guasto = g;
        if (errore)
            *errore = Fatto(g, coda, lavoro);
        if (consiglio)
            *consiglio = Consiglio(g, coda);
        return g == Guasto::Nessuno;
    };
    // Refused by the scheduler (not accepting jobs, no such queue, a spool that could not take
    // the data): told by its status; a job it had made is cancelled, so that nothing half sent
    // stays in the queue.
    const auto sbaglio = [&] {
        const ipp_status_t stato = cupsLastError();
        diceIlServizio(n, lavoro,
                       QString::fromUtf8(cupsLastErrorString()) + QStringLiteral(" [") +
                           QString::fromUtf8(ippErrorString(stato)) + u']');
        if (lavoro != 0)
            cupsCancelJob2(CUPS_HTTP_DEFAULT, n.constData(), lavoro, 0);
        Guasto g = guastoDi(stato);
        if (g == Guasto::NonArrivato && lavoro == 0)
            g = guastoDellaCoda(n);
        return esito(g);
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
    return esito(lavoroRiuscito(n, lavoro));
}

} // namespace Stampanti
