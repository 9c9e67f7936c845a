#include "pricing/QorendaUtil.h"

#include "common/Globali.h"
#include "platform/ErroreRT.h"
#include "platform/FunzGen.h"
#include "platform/MenuClient.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace QorendaUtil {

namespace {

// A product or quotient of decimal figures carries binary noise in its last bits (1.1 × 10 /
// 100 is 0.11000000000000001); rounding "S" on that noise would add a cent. Fifteen
// significant digits keep every figure the till handles and drop the noise.
double Pulisci(double pdValore)
{
    if (!std::isfinite(pdValore) || pdValore == 0)
        return pdValore;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", pdValore);
    return std::strtod(buf, nullptr);
}

double ArrotondaDec(double pdValore, const QString &psModo, int piDecimali)
{
    return FunzGen::Arrotonda(Pulisci(pdValore), psModo, 1, -piDecimali);
}

QString TrimSpazi(const QString &s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && s.at(a) == QLatin1Char(' '))
        ++a;
    while (b > a && s.at(b - 1) == QLatin1Char(' '))
        --b;
    return s.mid(a, b - a);
}

// The steps of a blank-free discount string as the compounding reads them: a sign closes the
// step before it and opens the next; a trailing sign or comma adds nothing.
QList<double> PassiSconto(const QString &psSenzaSpazi)
{
    QList<double> passi;
    QString buffer;
    const qsizetype n = psSenzaSpazi.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = psSenzaSpazi.at(i);
        const bool ultimo = i == n - 1;
        if (c == QLatin1Char('+') || c == QLatin1Char('-') || ultimo) {
            if (ultimo && c.isDigit() && c.unicode() < 128)
                buffer += c;
            passi.append(FunzGen::ANumero(buffer, false));
            buffer.clear();
        }
        buffer += c;
    }
    return passi;
}

bool IvaArrotondataInSu(int piDecimali)
{
    return gsArrotIvaEuro == QLatin1String("S") || piDecimali < 2;
}

} // namespace

// ---- Compound discounts -----------------------------------------------------------------

bool ControllaScontoComp(const QString &psSconto)
{
    QString s = psSconto;
    s.remove(QLatin1Char(' '));
    for (const char *doppio : {"+-", "-+", "--", "++"}) {
        if (s.contains(QLatin1String(doppio)))
            return false;
    }
    static const QString consentiti = QStringLiteral("1234567890+- ,");
    for (const QChar c : s) {
        if (!consentiti.contains(c))
            return false;
    }
    for (double passo : PassiSconto(s)) {
        if (passo > 100)
            return false;
    }
    return true;
}

double CalcScontoComp(const QString &psSconto, bool *pbErrore, double pdPercIniziale, int piDecimali)
{
    if (pbErrore)
        *pbErrore = false;
    if (TrimSpazi(psSconto).isEmpty())
        return pdPercIniziale;
    if (!ControllaScontoComp(psSconto)) {
        if (pbErrore)
            *pbErrore = true;
        return pdPercIniziale;
    }
    // Blanks go before the walk, so "10 + 5" reads as 10+5 whatever the number reader
    // makes of "+ 5".
    QString s = psSconto;
    s.remove(QLatin1Char(' '));
    double p = pdPercIniziale;
    for (double passo : PassiSconto(s))
        p = Pulisci(100 - (100 - p) * (100 - passo) / 100);
    if (piDecimali != -999)
        p = ArrotondaDec(p, QStringLiteral("A"), piDecimali);
    if (!std::isfinite(p)) {
        if (pbErrore)
            *pbErrore = true;
        return pdPercIniziale;
    }
    return p;
}

QString UnisciSconti(const QStringList &pvCampi)
{
    QString ris;
    for (const QString &campo : pvCampi) {
        const QString t = TrimSpazi(campo);
        if (t.isEmpty() || t == QLatin1String("0"))
            continue;
        if (!ris.isEmpty() && !t.startsWith(QLatin1Char('-')) && !t.startsWith(QLatin1Char('+')))
            ris += QLatin1Char('+');
        ris += t;
    }
    return ris;
}

// ---- VAT and discount arithmetic --------------------------------------------------------

double CalcImportoIva(double pdImporto, double pdAliquota, int piDecimali)
{
    QString modo = QStringLiteral("A");
    if (IvaArrotondataInSu(piDecimali))
        modo = pdImporto >= 0 ? QStringLiteral("S") : QStringLiteral("I");
    return ArrotondaDec(pdImporto * pdAliquota / 100, modo, piDecimali);
}

double AggiungiIva(double pdImporto, double pdAliquota, int piDecimali, const QString &psModo)
{
    if (pdAliquota == 0)
        return pdImporto;
    const double importo = ArrotondaDec(pdImporto, psModo, piDecimali);
    return Pulisci(importo + CalcImportoIva(importo, pdAliquota, piDecimali));
}

double ScorporaIva(double pdImporto, double pdAliquota, int piDecimali)
{
    if (pdAliquota == 0)
        return pdImporto;
    const bool taglia = IvaArrotondataInSu(piDecimali);
    const double esatto = pdImporto * 100 / (pdAliquota + 100);
    double netto = ArrotondaDec(esatto, taglia ? QStringLiteral("T") : QStringLiteral("A"), piDecimali);
    if (!taglia) {
        // A net rounded up can give back, with its VAT, more than the amount: cut it instead.
        const double ricomposto = netto + CalcImportoIva(netto, pdAliquota, piDecimali);
        if (ArrotondaDec(ricomposto, QStringLiteral("A"), 8) > ArrotondaDec(pdImporto, QStringLiteral("A"), 8))
            netto = ArrotondaDec(esatto, QStringLiteral("T"), piDecimali);
    }
    return netto;
}

double ApplicaSconto(double pdValore, double pdSconto, int piDecimali, bool pbArrotonda)
{
    const double v = pdValore - pdValore * pdSconto / 100;
    return ArrotondaDec(v, QStringLiteral("A"), pbArrotonda ? piDecimali : 8);
}

double TogliSconto(double pdValore, double pdSconto, int piDecimali, bool pbArrotonda)
{
    if (pdSconto == 100)
        return pbArrotonda ? ArrotondaDec(pdValore, QStringLiteral("A"), piDecimali) : pdValore;
    const double v = 100 * pdValore / (100 - pdSconto);
    return ArrotondaDec(v, QStringLiteral("A"), pbArrotonda ? piDecimali : 8);
}

double ImportoScontato(double pdValore, double pdSconto, bool pbArrotonda, int piDecimali)
{
    return ApplicaSconto(pdValore, pdSconto, piDecimali, pbArrotonda);
}

double ImportoLordo(double pdValore, double pdSconto, bool pbArrotonda, int piDecimali)
{
    return TogliSconto(pdValore, pdSconto, piDecimali, pbArrotonda);
}

int DecimaliVar(const QVariant &, int piDecimali) { return piDecimali; }

// ---- Level codes ------------------------------------------------------------------------

QString LivelloPerDb(QString &psLivello)
{
    qsizetype i = 0;
    while (i < psLivello.size() && psLivello.at(i) == QLatin1Char(' '))
        ++i;
    psLivello.remove(0, i);
    return psLivello.isEmpty() ? LivelloVuoto : psLivello;
}

QString LivelloDaDb(const QString &psLivello)
{
    return psLivello.compare(LivelloVuoto, Qt::CaseInsensitive) == 0 ? QString() : psLivello;
}

QString TogliSpaziDx(const QString &psValore)
{
    qsizetype b = psValore.size();
    while (b > 0 && psValore.at(b - 1) == QLatin1Char(' '))
        --b;
    return psValore.left(b);
}

QVariant TogliSpaziDx(const QVariant &pvValore)
{
    if (!pvValore.isValid() || pvValore.isNull() || pvValore.metaType().id() == QMetaType::Nullptr)
        return pvValore;
    return TogliSpaziDx(pvValore.toString());
}

// ---- Stock year ------------------------------------------------------------------------

namespace {

QVariant LeggiParMenu(const QString &psNome)
{
    if (!goMenuClient)
        throw ErroreRT(91, QStringLiteral("Menu principale non collegato"));
    return goMenuClient->LeggiPar(psNome, QString());
}

int ParIntero(const QVariant &pv)
{
    bool ok = false;
    const int n = pv.toString().trimmed().toInt(&ok);
    if (!ok)
        throw ErroreRT(13, QStringLiteral("Tipo non corrispondente"));
    return n;
}

QDate ParData(const QVariant &pv)
{
    if (pv.metaType().id() == QMetaType::QDate || pv.metaType().id() == QMetaType::QDateTime) {
        if (pv.toDate().isValid())
            return pv.toDate();
    }
    const QString t = pv.toString().trimmed();
    for (const char *formato : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd", "dd/MM/yy"}) {
        const QDate d = QDate::fromString(t, QLatin1String(formato));
        if (d.isValid())
            return d;
    }
    const QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
    if (dt.isValid())
        return dt.date();
    throw ErroreRT(13, QStringLiteral("Tipo non corrispondente"));
}

} // namespace

int ControllaDataEsercizio(const QDate &ptData, int &piAnno, QString &psMsg)
{
    piAnno = 0;
    psMsg.clear();
    try {
        const int anno = ParIntero(LeggiParMenu(QStringLiteral("Mag.AnnoCorr")));
        const QDate inizio = ParData(LeggiParMenu(QStringLiteral("Mag.DataInizio")));
        const QDate fine = ParData(LeggiParMenu(QStringLiteral("Mag.DataFine")));
        if (!ptData.isValid())
            throw ErroreRT(13, QStringLiteral("Tipo non corrispondente"));
        if (ptData < inizio) {
            if (ptData < inizio.addYears(-1)) {
                psMsg = QStringLiteral("La data di stampa \u00e8 precedente all' esercizio");
                return 4;
            }
            piAnno = anno - 1;
        } else if (ptData > fine) {
            if (ptData > fine.addYears(1)) {
                psMsg = QStringLiteral("La data di stampa \u00e8 successiva all' esercizio");
                return 5;
            }
            piAnno = anno + 1;
        } else {
            piAnno = anno;
        }
        return 0;
    } catch (...) {
        // Whatever went wrong reading or converting the settings, the answer is "not known".
        piAnno = 0;
        return 3;
    }
}

// ---- Cost-centre key --------------------------------------------------------------------

QString ChiaveCdcComp(const QString &psCentroDiCosto, const QString &psCompetenza)
{
    QString cdc;
    cdc.reserve(psCentroDiCosto.size());
    for (const QChar c : psCentroDiCosto) {
        if (c == QLatin1Char('D') || c == QLatin1Char('d') || c == QLatin1Char('\\'))
            cdc += QLatin1Char('\\');
        cdc += c;
    }
    return QLatin1Char('C') + cdc + QLatin1Char('D') + psCompetenza;
}

// ---- Account codes ----------------------------------------------------------------------

void SpezzaConto(const QString &psCodice, QString &psGruppo, QString &psMastro, QString &psConto)
{
    // Positions as the two forms lay them out: "GG-MM-CCC" and "GGMMCCC".
    const bool mostrato = psCodice.contains(QLatin1Char('-'));
    psGruppo = psCodice.left(2);
    psMastro = psCodice.mid(mostrato ? 3 : 2, 2);
    psConto = psCodice.mid(mostrato ? 6 : 4);
}

namespace {

QString TipoDaLettera(const QString &psCodice, const QString &psAltrimenti)
{
    const QString l = psCodice.left(1).toLower();
    if (l == QLatin1String("g"))
        return QStringLiteral("1");
    if (l == QLatin1String("c"))
        return QStringLiteral("3");
    if (l == QLatin1String("f"))
        return QStringLiteral("2");
    return psAltrimenti;
}

bool ComeNumero(const QVariant &pv, double &pdNumero)
{
    if (!pv.isValid() || pv.isNull())
        return false;
    const QString s = pv.toString().trimmed();
    if (s.isEmpty())
        return false;
    bool ok = false;
    pdNumero = s.toDouble(&ok);
    if (!ok)
        pdNumero = QLocale(QLocale::Italian).toDouble(s, &ok);
    return ok;
}

} // namespace

QString TipoContoHelp(const QVariant &pvTipo, const QString &psCodice, const QVariant &pvKeyCode)
{
    constexpr int TastoF2 = 113;
    const bool f2 = pvKeyCode.isValid() && pvKeyCode.toInt() == TastoF2;
    double numero = 0;
    if (ComeNumero(pvTipo, numero)) {
        const QString k = pvTipo.toString().trimmed();
        if (numero >= 0)
            return k;
        if (f2)
            return k == QLatin1String("-4") ? QStringLiteral("0") : QString::number(-numero, 'g', 15);
        return TipoDaLettera(psCodice, QStringLiteral("0"));
    }

    QString k = pvTipo.isValid() && !pvTipo.isNull() ? pvTipo.toString() : QString();
    const bool fisso = k.startsWith(QLatin1Char('x'), Qt::CaseInsensitive);
    if (fisso)
        k.remove(0, 1);
    QString d = QStringLiteral("0");
    const QString prima = k.left(1).toLower();
    if (k.isEmpty() || prima == QLatin1String("g") || prima == QLatin1String("c") || prima == QLatin1String("f")) {
        d = TipoDaLettera(k, QStringLiteral("0"));
        k.remove(0, 1);
    }
    if (f2)
        return fisso ? QStringLiteral("0") : k;
    if ((d != QLatin1String("0") && d.compare(k, Qt::CaseInsensitive) == 0)
        || (fisso && k.compare(psCodice.left(1), Qt::CaseInsensitive) == 0))
        return d;
    return TipoDaLettera(psCodice, d);
}

} // namespace QorendaUtil
