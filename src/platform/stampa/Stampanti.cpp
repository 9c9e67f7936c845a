#include "platform/stampa/Stampanti.h"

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
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, n.constData()) != IPP_STATUS_OK)
        return sbaglio();
    return true;
}

} // namespace Stampanti
