// The values, fields and functions a template asks of the print job.
#include "print/job/StVendul.h"

namespace {
QString nomeErrato(const QString &nome)
{
    return QStringLiteral("Nome campo \"") + nome + QStringLiteral("\" errato");
}
} // namespace

void StVendul::mgStaMod_GetValore(const QString &psCampo, QString &psRitorno, int &piVBTipo, QString &psCampoVer,
                                  long &plErr, QString &psDesErr)
{
    plErr = -2001;
    if (psCampo.contains(u'.')) {
        TipoCampoRs(psCampo, psRitorno, piVBTipo, psCampoVer, plErr, psDesErr);
        return;
    }
    if (psCampo.compare(QLatin1String("NumPag"), Qt::CaseInsensitive) == 0) {
        psRitorno = QString::number(miNumPag);
        piVBTipo = 2;
        plErr = 0;
        return;
    }
    if (psCampo.compare(QLatin1String("RigaPari"), Qt::CaseInsensitive) == 0) {
        psRitorno = QString::number(miRigaPari);
        piVBTipo = 2;
        plErr = 0;
        return;
    }
    psDesErr = nomeErrato(psCampo);
}

void StVendul::TipoCampoRs(const QString &psCampo, QString &psRitorno, int &piVBTipo, QString &, long &plErr,
                           QString &psDesErr)
{
    plErr = 2003;
    psDesErr = QStringLiteral("Variabile: ") + psCampo + QStringLiteral(" scritta in modo errato.");
    psRitorno.clear();
    piVBTipo = 8;
}

void StVendul::mgSimb_FuncDefinita(const QVariant &, long &plErr) { plErr = 1; }

void StVendul::mgSimb_GetFuncValore(const QVariant &, const QVariant &, QVariant &, long &, QString &) {}

void StVendul::mgSimb_EDefinito(const QVariant &pvCampo, long &plErr)
{
    const QString nome = pvCampo.toString();
    plErr = nome.compare(QLatin1String("NumPag"), Qt::CaseInsensitive) == 0 ||
                    nome.compare(QLatin1String("RigaPari"), Qt::CaseInsensitive) == 0
                ? 0
                : -1234;
}

void StVendul::mgSimb_GetValore(const QVariant &pvCampo, QVariant &pvRitorno, long &plErr, QString &psDesErr)
{
    QString ritorno = pvRitorno.toString();
    int tipo = 0;
    QString ver;
    mgStaMod_GetValore(pvCampo.toString(), ritorno, tipo, ver, plErr, psDesErr);
    pvRitorno = ritorno;
}

bool StVendul::CampoEsiste(const QVariant &) { return false; }

void StVendul::ElabCampiTesta()
{
    msRoutine = QStringLiteral("ElabCampiTesta");
}

void StVendul::ElabCampiCorpo()
{
    mcCampiCorpo.Svuota();
    ElabCampiCorpoDet();
}

void StVendul::ElabCampiCorpoDet() { msRoutine = QStringLiteral("ElabCampiCorpoDet"); }

void StVendul::ElabCampiCorpoTotOmaggio() { msRoutine = QStringLiteral("ElabCampiCorpoTotOmaggio"); }

void StVendul::ElabCampiCorpoFineCorpo() { msRoutine = QStringLiteral("ElabCampiCorpoFineCorpo"); }

void StVendul::CtrlRigaDett() {}
