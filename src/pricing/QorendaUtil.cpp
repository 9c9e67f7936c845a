/*
 * Holds the shop rules that many windows share: discounts, VAT, level codes, price-list periods,
 * stock, the stock year, account kinds, Lira and Euro conversion, and the decoding of typed codes.
 * Amounts come in as doubles, are worked out and rounded as Decimale, and go back as doubles.
 * Conversions run from ConvMonete through cambiaEuro to the rounding bands; decoding runs from
 * Decodifica or DecodConto through DecodificaCiclo to ApriHelp. Database, search help and settings
 * are globals that must be ready before the functions that read them. Bands and search settings
 * stay cached until DimenticaFasce and AzzeraImpostazioniAiuti drop them.
 */
#include "pricing/QorendaUtil.h"
#include "common/ParametriMenu.h"
#include "common/utilprg.h"

#include "common/Globali.h"
#include "common/frmMsgCom.h"
#include "platform/errori/CodiciErrore.h"
#include "platform/testo/Decimale.h"
#include "platform/errori/ErroreRT.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"
#include "platform/menu/MenuClient.h"
#include "platform/menu/MenuLink.h"
#include "platform/dati/RecDat.h"
#include "platform/finestre/SfondoControllo.h"
#include "platform/testo/Variante.h"
#include "common/FunVarie.h"
#include "platform/aiuti/QorAiuti.h"
#include "platform/finestre/Twips.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QList>
#include <QLocale>
#include <QRegularExpression>
#include <QScreen>
#include <QSqlQuery>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <cstdlib>

namespace QorendaUtil {

namespace {

// Amounts are computed on the decimals their doubles read as (15 significant digits) and
// rounded once, exactly: no binary rest of a subtraction or a quotient decides a half cent.
Decimale Dec(double pdValore) { return Decimale(pdValore); }

// The exponent of a count of decimals, held to what a rounding can mean: no double has a
// digit beyond 10^±340, so a finer or coarser unit gives the same double.
int EspDecimali(int piDecimali) { return -std::clamp(piDecimali, -1000, 1000); }

// The unit given to FunzGen::Arrotonda is 1 at the exponent of the decimals: two decimals give
// steps of 0.01, and a count of -2 gives steps of 100. psModo chooses the way of rounding.
double ArrotondaDec(double pdValore, const QString &psModo, int piDecimali)
{
    return FunzGen::Arrotonda(pdValore, psModo, 1, EspDecimali(piDecimali));
}

// The VAT and discount functions ask this before they build a Decimale; a NaN or an infinity takes
// their plain double formula instead and comes out as double arithmetic gives it.
bool Finiti(std::initializer_list<double> valori)
{
    return std::all_of(valori.begin(), valori.end(), [](double v) { return std::isfinite(v); });
}

// Cuts the plain blank alone, at both ends; a tab stays, unlike with QString::trimmed. A text of
// blanks comes back empty.
QString TrimSpazi(const QString &s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && s.at(a) == QLatin1Char(' '))
        ++a;
    while (b > a && s.at(b - 1) == QLatin1Char(' '))
        --b;
    return s.mid(a, b - a);
}

// The steps of a blank-free discount string as the compounding reads them, each with the sign
// that opens it: a sign closes the step before it and opens the next; a trailing sign or comma
// adds nothing.
QStringList PassiSconto(const QString &psSenzaSpazi)
{
    // "10+5" gives "10" and "+5"; "-5" gives an empty step, which counts as 0, and then "-5". The
    // buffer is closed before the sign is added, so the sign ends up at the head of its own step.
    QStringList passi;
    QString buffer;
    const qsizetype n = psSenzaSpazi.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = psSenzaSpazi.at(i);
        const bool ultimo = i == n - 1;
        if (c == QLatin1Char('+') || c == QLatin1Char('-') || ultimo) {
            // The last character has no sign after it to close its step, so it is added here,
            // before the append; the addition after the if then goes to a buffer that is not read
            // again. The ASCII limit keeps out digits of other scripts, which isDigit accepts.
            if (ultimo && c.isDigit() && c.unicode() < 128)
                buffer += c;
            passi.append(buffer);
            buffer.clear();
        }
        buffer += c;
    }
    return passi;
}

// A step's percentage as the figure it reads; an empty or unreadable step counts as 0.
Decimale ValorePasso(const QString &psPasso)
{
    // The sign stays in the figure: "+5" takes 5 off, while "-5" is a surcharge, since 100 − (−5)
    // makes 105 of every 100.
    const double v = FunzGen::ANumero(psPasso, false);
    return Dec(std::isfinite(v) ? v : 0);
}

// ModoIva rounds VAT up on this answer and ScorporaIva cuts the net on it, so a change here moves
// both. The "S" is compared with its case.
bool IvaArrotondataInSu(int piDecimali)
{
    return gsArrotIvaEuro == QLatin1String("S") || piDecimali < 2;
}

} // namespace

// ---- Compound discounts -----------------------------------------------------------------

bool ControllaScontoComp(const QString &psSconto)
{
    // Blanks go first, so "10 + - 5" is seen as "10+-5" and refused. An empty text passes, and so
    // does a surcharge of any size; a step above 100 is refused, as it would leave a price below
    // zero.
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
    // A step holds at most one decimal comma: "10,,5" or "5,5," would silently count as 0.
    static const QRegularExpression segni(QStringLiteral("[+-]"));
    for (const QString &passo : s.split(segni)) {
        if (passo.count(QLatin1Char(',')) > 1)
            return false;
    }
    // PassiSconto makes the same cut that CalcScontoComp compounds, so the steps checked are the
    // steps computed.
    for (const QString &passo : PassiSconto(s)) {
        if (ValorePasso(passo) > Decimale(100))
            return false;
    }
    return true;
}

// Each step applies to what the earlier ones left. "10+5" from 0: 100 − 100 × 90 / 100 is 10, then
// 100 − 90 × 95 / 100 is 14.5, not 15. pdPercIniziale counts as a step already taken, so 10 with
// the text "5" also gives 14.5. On a refused text or a failed computation the initial percentage
// comes back and pbErrore is set; a caller who passes no pointer cannot tell this from a result.
double CalcScontoComp(const QString &psSconto, bool *pbErrore, double pdPercIniziale, int piDecimali)
{
    if (pbErrore)
        *pbErrore = false;
    // A blank text is no discount and no error: the initial percentage comes back as it is,
    // without the rounding to piDecimali.
    if (TrimSpazi(psSconto).isEmpty())
        return pdPercIniziale;
    if (!ControllaScontoComp(psSconto) || !std::isfinite(pdPercIniziale)) {
        if (pbErrore)
            *pbErrore = true;
        return pdPercIniziale;
    }
    // Blanks go before the walk, so "10 + 5" reads as 10+5 whatever the number reader
    // makes of "+ 5".
    QString s = psSconto;
    s.remove(QLatin1Char(' '));
    // The steps compound exactly; an overflow of the double, or a chain of digits no
    // percentage needs, is the computation failing.
    const Decimale cento(100);
    const Decimale massimo(std::numeric_limits<double>::max());
    const Decimale centesimo(1, -2);
    double risultato = 0;
    try {
        Decimale p = Dec(pdPercIniziale);
        for (const QString &passo : PassiSconto(s)) {
            p = cento - (cento - p) * (cento - ValorePasso(passo)) * centesimo;
            // Tested at every step, because surcharges make the figure grow each time and the
            // result must still fit a double at the end.
            if (p > massimo || p < -massimo)
                throw std::overflow_error("sconto fuori portata");
        }
        // -999 asks for the percentage unrounded. Any other count rounds once, after the last
        // step; rounding inside the loop would carry each step's error into the next.
        if (piDecimali != -999)
            p = p.Arrotondato(EspDecimali(piDecimali));
        risultato = p.ADouble();
    } catch (const std::exception &) {
        // A failure becomes an infinity, so the one test below handles it together with a result
        // that no double holds.
        risultato = std::numeric_limits<double>::infinity();
    }
    if (!std::isfinite(risultato)) {
        if (pbErrore)
            *pbErrore = true;
        return pdPercIniziale;
    }
    return risultato;
}

// Joins separate discount fields into one text for CalcScontoComp: "10", "0", "5" and "-3" give
// "10+5-3". Only a field that is exactly "0" is dropped; "0,00" stays as a step that takes nothing
// off. A "+" is put before a step that brings no sign of its own.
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

namespace {

const Decimale &Cento()
{
    static const Decimale c(100);
    return c;
}

// When VAT rounds up, the direction follows the sign of the amount, so that a return mirrors its
// sale. The sign of the rate is not looked at.
Decimale::Modo ModoIva(const Decimale &importo, int piDecimali)
{
    if (!IvaArrotondataInSu(piDecimali))
        return Decimale::Modo::Vicino;
    return importo.Negativo() ? Decimale::Modo::Giu : Decimale::Modo::Su;
}

// The VAT of an amount: amount × rate / 100, rounded once.
Decimale Iva(const Decimale &importo, const Decimale &aliquota, int piDecimali)
{
    return (importo * aliquota * Decimale(1, -2)).Arrotondato(EspDecimali(piDecimali), ModoIva(importo, piDecimali));
}

} // namespace

// 10.01 at 22 is 2.2022: 2.20 when VAT rounds to the nearest cent, 2.21 when it rounds up.
double CalcImportoIva(double pdImporto, double pdAliquota, int piDecimali)
{
    if (!Finiti({pdImporto, pdAliquota}))
        return pdImporto * pdAliquota / 100;
    return Iva(Dec(pdImporto), Dec(pdAliquota), piDecimali).ADouble();
}

// The amount is rounded first, by psModo, and the VAT is worked out on the rounded amount. Both
// parts then have piDecimali decimals, so their sum needs no further rounding: 10 at 22 is 10 +
// 2.20 = 12.20. A zero rate returns the amount as it came, unrounded.
double AggiungiIva(double pdImporto, double pdAliquota, int piDecimali, const QString &psModo)
{
    if (pdAliquota == 0)
        return pdImporto;
    if (!Finiti({pdImporto, pdAliquota}))
        return pdImporto + pdImporto * pdAliquota / 100;
    const Decimale importo = Dec(pdImporto).Arrotondato(EspDecimali(piDecimali), Decimale::ModoDaLettera(psModo));
    return (importo + Iva(importo, Dec(pdAliquota), piDecimali)).ADouble();
}

// Takes the VAT out of a gross amount as gross × 100 / (100 + rate), so 12.20 at 22 gives 10.00. A
// zero rate returns the amount unrounded. A rate of −100 makes the divisor zero: it is kept away
// from Decimale, and the double formula answers with an infinity or a NaN.
double ScorporaIva(double pdImporto, double pdAliquota, int piDecimali)
{
    if (pdAliquota == 0)
        return pdImporto;
    if (!Finiti({pdImporto, pdAliquota}) || (Dec(pdAliquota) + Cento()).Zero())
        return pdImporto * 100 / (pdAliquota + 100);
    // When VAT rounds up, the net is cut from the start; otherwise it is rounded to the nearest
    // and then checked against the gross.
    const bool taglia = IvaArrotondataInSu(piDecimali);
    // Taken on the amount without its sign, and the sign turned after: a return's net is its
    // sale's net turned, to the cent, whichever way the net rounds.
    const Decimale conSegno = Dec(pdImporto);
    const bool negativo = conSegno.Negativo();
    const Decimale importo = negativo ? -conSegno : conSegno;
    const Decimale aliquota = Dec(pdAliquota);
    const Decimale lordo = importo * Cento();
    const Decimale divisore = aliquota + Cento();
    const std::int64_t esp = EspDecimali(piDecimali);
    Decimale netto = lordo.Diviso(divisore, esp, taglia ? Decimale::Modo::Tronca : Decimale::Modo::Vicino);
    if (!taglia) {
        // A net rounded up can give back, with its VAT, more than the amount: cut it instead.
        const Decimale ricomposto = netto + Iva(netto, aliquota, piDecimali);
        // 0.08 at 22 with two decimals: 8 / 122 is 0.0656, rounded to 0.07; its VAT, 0.0154,
        // becomes 0.02, and 0.09 is more than 0.08, so the net is cut to 0.06. Both sides are
        // compared at eight decimals, so a smaller difference does not count.
        if (ricomposto.Arrotondato(-8) > importo.Arrotondato(-8))
            netto = lordo.Diviso(divisore, esp, Decimale::Modo::Tronca);
    }
    return (negativo ? -netto : netto).ADouble();
}

// 19.99 at 15 is 19.99 × 85 / 100 = 16.9915, so 16.99 at two decimals. Without pbArrotonda the
// result still stops at eight decimals and piDecimali has no say. A negative discount raises the
// value.
double ApplicaSconto(double pdValore, double pdSconto, int piDecimali, bool pbArrotonda)
{
    if (!Finiti({pdValore, pdSconto}))
        return pdValore - pdValore * pdSconto / 100;
    // value − value × discount / 100 = value × (100 − discount) / 100, exactly
    const Decimale v = Dec(pdValore) * (Cento() - Dec(pdSconto)) * Decimale(1, -2);
    return v.Arrotondato(pbArrotonda ? EspDecimali(piDecimali) : -8).ADouble();
}

// The way back from ApplicaSconto: 85 at 15 gives 100 × 85 / 85 = 100. A discount of 100 leaves
// nothing to divide by, so the value itself comes back, rounded only when asked.
double TogliSconto(double pdValore, double pdSconto, int piDecimali, bool pbArrotonda)
{
    if (!Finiti({pdValore, pdSconto}))
        return pdSconto == 100 ? pdValore : 100 * pdValore / (100 - pdSconto);
    const Decimale resto = Cento() - Dec(pdSconto);
    if (resto.Zero())
        return pbArrotonda ? ArrotondaDec(pdValore, QStringLiteral("A"), piDecimali) : pdValore;
    return (Cento() * Dec(pdValore)).Diviso(resto, pbArrotonda ? EspDecimali(piDecimali) : -8).ADouble();
}

// Here and in ImportoLordo the rounding flag comes before the decimals; in ApplicaSconto and
// TogliSconto it comes after. bool and int convert into each other silently, so a call with the
// two swapped still compiles.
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
    // Leading blanks are cut in the caller's own string, and an empty one stays empty there: only
    // the returned value carries the marker. A caller whose text must not change passes a copy, as
    // AggDateListino does.
    qsizetype i = 0;
    while (i < psLivello.size() && psLivello.at(i) == QLatin1Char(' '))
        ++i;
    psLivello.remove(0, i);
    return psLivello.isEmpty() ? LivelloVuoto : psLivello;
}

// The way back from LivelloPerDb: the marker, in either case, becomes an empty text, and other
// codes stay as they are.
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

// An absent or Null value passes through as it came, so the difference between the two survives;
// everything else becomes text, numbers included.
QVariant TogliSpaziDx(const QVariant &pvValore)
{
    if (!pvValore.isValid() || pvValore.isNull() || pvValore.metaType().id() == QMetaType::Nullptr)
        return pvValore;
    return TogliSpaziDx(pvValore.toString());
}

// A level keeps its own text only when it is given, not Null, within piNumLivelli (or forced), not
// ignored, and gsGesTaglie is "S"; otherwise it becomes the marker. With piNumLivelli 1, "M" and
// "BLU" give "M" and LivelloVuoto; with pbForza both pass.
QStringList ValoriLivelli(int piNumLivelli, const QVariant &pvLivello1, const QVariant &pvLivello2, bool pbIgnora,
                          bool pbForza)
{
    const bool gestiti = gsGesTaglie.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
    auto parte = [&](const QVariant &livello, int numero) {
        const bool usato = !Variante::IsMissing(livello) && !Variante::IsNull(livello)
                           && (piNumLivelli >= numero || pbForza) && !pbIgnora && gestiti;
        return usato ? livello.toString() : LivelloVuoto;
    };
    return {parte(pvLivello1, 1), parte(pvLivello2, 2)};
}

// The text opens with And, so it must follow a condition already in the Where. Both levels are
// tested even when unused: an unused one must equal the marker, or the rows of each single level
// would match too.
QString CondLivelli(int piNumLivelli, const QVariant &pvLivello1, const QVariant &pvLivello2, bool pbIgnora,
                   bool pbForza)
{
    const QStringList v = ValoriLivelli(piNumLivelli, pvLivello1, pvLivello2, pbIgnora, pbForza);
    return QStringLiteral(" And Livello1 = ") + FunzGen::LetteraleSql(v.at(0), FunzGen::TvTesto)
           + QStringLiteral(" And Livello2 = ") + FunzGen::LetteraleSql(v.at(1), FunzGen::TvTesto);
}

// The captions get their standard texts first, so that every early return leaves usable labels.
// piNumLivelli is written only once the article's row is found: with levels off, an empty code or
// an unknown article it keeps the caller's value. psArticolo loses its trailing blanks in the
// caller as well.
void EtichetteLivelli(QString &psArticolo, QLabel *pLab1, QLabel *pLab2, int &piNumLivelli)
{
    pLab1->setText(QStringLiteral("Livello 1:"));
    pLab2->setText(QStringLiteral("Livello 2:"));
    if (gsGesTaglie.toUpper() != QLatin1String("S"))
        return;
    psArticolo = TogliSpaziDx(psArticolo);
    if (psArticolo.isEmpty())
        return;
    // Only the columns used: read at every article with levels, through the bound statement
    // alone.
    QSqlQuery *q = goDbase->EseguiLegata(gsNomeDb,
                                         QStringLiteral("SELECT Articoli.LivGruppo1 AS Gruppo1, Articoli.LivGruppo2 AS Gruppo2,"
                                                        " LivGruppi_1.Descrizione AS DescrGruppo1,"
                                                        " LivGruppi_2.Descrizione AS DescrGruppo2"
                                                        " FROM (Articoli"
                                                        " LEFT JOIN LivGruppi AS LivGruppi_1"
                                                        " ON Articoli.LivGruppo1 = LivGruppi_1.LivGruppo)"
                                                        " LEFT JOIN LivGruppi AS LivGruppi_2"
                                                        " ON Articoli.LivGruppo2 = LivGruppi_2.LivGruppo"
                                                        " WHERE Articoli.Articolo = ?"),
                                         {psArticolo});
    if (!q->next()) {
        q->finish();
        return;
    }
    // The values are copied out before finish, which gives up the result they are read from.
    const QVariant gruppo1 = q->value(0), gruppo2 = q->value(1);
    const QString des1 = q->value(2).toString(), des2 = q->value(3).toString();
    q->finish();
    // The second group is tested first: an article that has it counts two levels, even where its
    // first group is empty.
    if (!FunzGen::Vuoto(gruppo2))
        piNumLivelli = 2;
    else if (!FunzGen::Vuoto(gruppo1))
        piNumLivelli = 1;
    else
        piNumLivelli = 0;
    if (!FunzGen::Vuoto(des1))
        pLab1->setText(des1 + QLatin1Char(':'));
    if (!FunzGen::Vuoto(des2))
        pLab2->setText(des2 + QLatin1Char(':'));
}

// ---- Price-list periods and notices -----------------------------------------------------

namespace {
// Written as the end of a period that no later one closes.
const QDate FinePeriodoAperto(9999, 12, 31);
} // namespace

// Sets the ends around the period that starts on psDataInizio: its own becomes the day before the
// next start, and the previous period ends the day before psDataInizio. With starts on 1/1, 1/3
// and 1/6, a call for 1/3 writes 31/5 there and the last day of February on the first. The last
// period, or the only one, gets FinePeriodoAperto. With several rows and a date that matches none,
// nothing is written.
void AggDateListino(const QString &psArticolo, const QString &psLivello1, const QString &psLivello2,
                    const QString &psListino, const QString &psDataInizio)
{
    // LivelloPerDb edits its argument, so the const levels are copied first.
    QString liv1 = psLivello1, liv2 = psLivello2;
    const QString sql = QStringLiteral("SELECT ArtListini.* FROM ArtListini WHERE")
                        + QStringLiteral(" Articolo = ") + FunzGen::LetteraleSql(psArticolo, FunzGen::TvTesto)
                        + QStringLiteral(" and Livello1 = ") + FunzGen::LetteraleSql(LivelloPerDb(liv1), FunzGen::TvTesto)
                        + QStringLiteral(" and Livello2 = ") + FunzGen::LetteraleSql(LivelloPerDb(liv2), FunzGen::TvTesto)
                        + QStringLiteral(" and Listino = ") + FunzGen::LetteraleSql(psListino, FunzGen::TvTesto)
                        + QStringLiteral(" order by DataInizio");
    RecDat rd;
    // The ends of two periods change together or not at all.
    goDbase->IniziaTransazione(gsNomeDb);
    try {
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(), sql, false, RecDat::Dynaset);
        const QString dataFine = QStringLiteral("DataFine");
        const long n = rd.NumRec(h);
        if (n == 1) {
            rd.Modifica(h);
            rd.ScriviCampo(h, dataFine, FinePeriodoAperto);
            rd.Registra(h);
        } else if (n > 1) {
            const QDate inizio = FunzGen::AData(psDataInizio);
            long trovato = -1;
            // The rows come in order of DataInizio, so the neighbours by position are the
            // neighbours in time; the steps to trovato + 1 and trovato − 1 below rely on it.
            for (rd.Primo(h); !rd.Fine(h); rd.Successivo(h)) {
                // Two invalid dates compare equal, so without the isValid test an unreadable
                // psDataInizio would match a row whose own date is unreadable.
                if (inizio.isValid() && FunzGen::AData(rd.LeggiCampo(h, QStringLiteral("DataInizio"))) == inizio) {
                    trovato = rd.Posizione(h);
                    break;
                }
            }
            if (trovato >= 0) {
                QDate nuovaFine = FinePeriodoAperto;
                if (trovato + 1 < n) {
                    rd.VaiA(h, trovato + 1);
                    nuovaFine = FunzGen::AData(rd.LeggiCampo(h, QStringLiteral("DataInizio"))).addDays(-1);
                }
                rd.VaiA(h, trovato);
                rd.Modifica(h);
                rd.ScriviCampo(h, dataFine, nuovaFine);
                rd.Registra(h);
                if (trovato > 0) {
                    rd.VaiA(h, trovato - 1);
                    rd.Modifica(h);
                    rd.ScriviCampo(h, dataFine, inizio.addDays(-1));
                    rd.Registra(h);
                }
            }
        }
        rd.Chiudi(h);
        goDbase->ConfermaTransazione(gsNomeDb);
    } catch (...) {
        // The rollback comes before the rethrow, so that the caller does not get the error with
        // the transaction still open.
        goDbase->AnnullaTransazione(gsNomeDb);
        throw;
    }
}

// Without pvNumLivelli the cost looked for is the one stored with the marker in both levels; with
// it CondLivelli picks the row. The text is built inside the try and shown after it, once the
// record set is closed. A failure shows the error window instead and is not passed on.
void MsgUltimoCosto(const QString &psArticolo, int piAnno, const QVariant &pvNumLivelli,
                    const QVariant &pvLivello1, const QVariant &pvLivello2)
{
    QString testo;
    try {
        QString sql = QStringLiteral("Select CostoUltimo from ArticoliCosti")
                      + QStringLiteral(" Where anno = ") + FunzGen::LetteraleSql(piAnno, FunzGen::TvIntero)
                      + QStringLiteral(" AND Articolo = ") + FunzGen::LetteraleSql(psArticolo, FunzGen::TvTesto);
        if (Variante::IsMissing(pvNumLivelli))
            sql += QStringLiteral(" AND Livello1 = ") + FunzGen::LetteraleSql(LivelloVuoto, FunzGen::TvTesto)
                   + QStringLiteral(" AND Livello2 = ") + FunzGen::LetteraleSql(LivelloVuoto, FunzGen::TvTesto);
        else
            sql += CondLivelli(FunzGen::AIntero(pvNumLivelli), pvLivello1, pvLivello2, false, false);
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(), sql, false, RecDat::Snapshot);
        if (rd.Vuoto(h))
            testo = QStringLiteral("Ultimo Costo non disponibile");
        else
            testo = QStringLiteral("Ultimo Costo: ")
                    + FunzGen::FormatoNumero(rd.LeggiCampo(h, QStringLiteral("CostoUltimo")), giNumDecMonGes,
                                             QVariant(), false, QStringLiteral("#,##0"), QVariant(), QString(),
                                             QStringLiteral("0"));
        rd.Chiudi(h);
    } catch (...) {
        frmMsgCom::MsgErrfrm();
        return;
    }
    frmMsgCom::msgCom(testo);
}

// psHandle must stand on a row with MessProm and Descrizione; the description is shown only when
// MessProm is "S", in either case.
void ControllaPromozione(RecDat &prd, const QString &psHandle)
{
    if (prd.LeggiCampo(psHandle, QStringLiteral("MessProm")).toString().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0)
        MsgPromozione(prd.LeggiCampo(psHandle, QStringLiteral("Descrizione")).toString());
}

void MsgPromozione(const QString &psDescrizione)
{
    frmMsgCom::msgCom(QStringLiteral("Articolo con prezzo in promozione: ") + QStringLiteral("\r\n") + psDescrizione);
}

// ---- Stock ------------------------------------------------------------------------------

double CalcGiacenza(const QString &psArticolo, int piAnno, const QVariant &pvMagazzino, const QVariant &pvLivello1,
                    const QVariant &pvLivello2, double *pdDisponibile, double *pdGiacenza, double *pdOrdinato,
                    const QString &psModo)
{
    // With no mode given the pointer decides: a caller who passes pdDisponibile gets the
    // availability back, others the stock. Only a capital "D" means availability.
    const QString modo = psModo.isEmpty() ? (pdDisponibile ? QStringLiteral("D") : QStringLiteral("G")) : psModo;
    QString sql = QStringLiteral("Select sum(QtaIniziale) As SumQtaIniziale")
                  + QStringLiteral(", sum(QtaCarico) As SumQtaCarico")
                  + QStringLiteral(", sum(QtaSCarico) As SumQtaSCarico")
                  + QStringLiteral(", sum(QtaOrdFor) As SumQtaOrdFor")
                  + QStringLiteral(", sum(QtaImpCli) As SumQtaImpCli")
                  + QStringLiteral(" from ArticoliProg")
                  + QStringLiteral(" Where Anno = ? and Articolo = ?");
    // Read at every line shown: the values bound, so that each shape of the statement is
    // prepared once.
    QVariantList valori{piAnno, psArticolo};
    if (!FunzGen::Vuoto(pvMagazzino, FunzGen::TvTesto)) {
        sql += QStringLiteral(" and Magazzino = ?");
        valori << pvMagazzino.toString();
    }
    // An empty level is "no level filter", as Null is: it never matches a stored row, where
    // "no level" is kept as the marker.
    if (!FunzGen::Vuoto(pvLivello1, FunzGen::TvTesto)) {
        sql += QStringLiteral(" and Livello1 = ?");
        valori << pvLivello1.toString();
    }
    if (!FunzGen::Vuoto(pvLivello2, FunzGen::TvTesto)) {
        sql += QStringLiteral(" and Livello2 = ?");
        valori << pvLivello2.toString();
    }

    RecDat rd;
    const QString h = rd.ApriLegata(goDbase, gsNomeDb, QString(), sql, valori, false, RecDat::Snapshot);
    auto somma = [&](const char *campo) {
        // Sums without a Group By give one row even when nothing matches, with Nulls in it; hence
        // the 0.0 that goes with each read.
        return FunzGen::ANumero(rd.LeggiCampo(h, QString::fromLatin1(campo), 0.0, TipoCampo::Doppio));
    };
    const double iniziale = somma("SumQtaIniziale"), carico = somma("SumQtaCarico"),
                 scarico = somma("SumQtaScarico"), ordFor = somma("SumQtaOrdFor"), impCli = somma("SumQtaImpCli");
    rd.Chiudi(h);

    const int decQta = giNumDecVet[0];
    // summed on the figures' decimals, so a cancelling sum leaves no binary rest to round
    const Decimale giacenzaEsatta = Dec(iniziale) + Dec(carico) - Dec(scarico);
    // Stock is opening plus in minus out, and availability adds SumQtaOrdFor and takes off
    // SumQtaImpCli: 10 + 5 − 3 is 12, then 12 + 4 − 6 is 10. It starts from the unrounded stock:
    // with no decimals, 1.4 + 0.4 is 1.8 and gives 2, where stock rounded first would give 1.
    const double disponibile = (giacenzaEsatta + Dec(ordFor) - Dec(impCli)).Arrotondato(EspDecimali(decQta)).ADouble();
    const double giacenza = giacenzaEsatta.Arrotondato(EspDecimali(decQta)).ADouble();
    // Goes to whole units, whatever decimals giNumDecVet sets for the other two figures.
    const double ordinato = ArrotondaDec(ordFor, QStringLiteral("A"), 0);
    if (pdDisponibile)
        *pdDisponibile = disponibile;
    if (pdGiacenza)
        *pdGiacenza = giacenza;
    if (pdOrdinato)
        *pdOrdinato = ordinato;
    return modo == QLatin1String("D") ? disponibile : giacenza;
}

// ---- Schema checks ----------------------------------------------------------------------

namespace {

// What was found there, kept per connection: the database object, its key, the connection and
// the database it reaches (a key reused for another database starts afresh).
QHash<QString, bool> &CacheSchema()
{
    static QHash<QString, bool> cache;
    return cache;
}

// A null psCampo asks about the table, anything else about a field of it. The parts of the key are
// joined by a control character, so that "ab" with "c" and "a" with "bc" do not share an answer.
// Only a positive answer is kept: an object once found counts as there for as long as its key
// stays the same.
bool EsisteNelSchema(const QString &psTabella, const QString &psCampo, const QString &psChiaveDb)
{
    const QString chiaveDb = FunzGen::Vuoto(psChiaveDb, FunzGen::TvTesto) ? gsNomeDb : psChiaveDb;
    if (!goDbase)
        throw ErroreRT(91, QStringLiteral("Database non aperto"));
    const QSqlDatabase conn = goDbase->Connessione(chiaveDb);
    const QString chiave = QString::number(reinterpret_cast<quintptr>(goDbase)) + QChar(1) + chiaveDb.toLower()
                           + QChar(1) + conn.connectionName() + QChar(1) + conn.databaseName() + QChar(1)
                           + psTabella.trimmed().toLower() + QChar(1) + psCampo.trimmed().toLower();
    QHash<QString, bool> &cache = CacheSchema();
    const auto it = cache.constFind(chiave);
    if (it != cache.constEnd())
        return *it;

    DbMotore *db = goDbase->DatabaseDao(chiaveDb);
    const bool esiste = psCampo.isNull() ? db->EsisteTabella(psTabella) : db->EsisteCampo(psTabella, psCampo);
    if (!esiste) {
        // The engine answers "no such table" also when it could not ask: make sure the
        // connection works before taking the answer as "missing".
        QSqlQuery prova = goDbase->Interroga(chiaveDb, QStringLiteral("SELECT 1"), false);
        if (!prova.next())
            throw GestDb::Errore(prova.lastError(), goDbase->Tipo(chiaveDb));
        // Not kept: another till's upgrade may make it, and the database object asks again
        // once the schema has changed.
        return false;
    }
    cache.insert(chiave, esiste);
    return esiste;
}

} // namespace

bool EsisteTabella(const QString &psTabella, const QString &psChiaveDb)
{
    return EsisteNelSchema(psTabella, QString(), psChiaveDb);
}

bool EsisteCampo(const QString &psTabella, const QString &psCampo, const QString &psChiaveDb)
{
    // A null name would turn the question into one about the table, so it is replaced before the
    // call.
    return EsisteNelSchema(psTabella, psCampo.isNull() ? QStringLiteral("") : psCampo, psChiaveDb);
}

// ---- Stock year ------------------------------------------------------------------------

namespace {

// Takes a plain whole number, blanks around it allowed. An empty setting or "2024,0" raises error
// 13, which ControllaDataEsercizio turns into answer 3.
int ParIntero(const QVariant &pv)
{
    bool ok = false;
    const int n = pv.toString().trimmed().toInt(&ok);
    if (!ok)
        throw ErroreRT(13, QStringLiteral("Tipo non corrispondente"));
    return n;
}

// A valid date or date-time value is taken directly; the rest is read as text. The forms with
// slashes put the day first, so "03/04/2024" is 3 April. An ISO date with a time is tried last and
// gives its date part. A text that fits none raises error 13.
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

// Returns 0 with the year in piAnno, 3 when a setting or the date cannot be read, 4 when the date
// is over a year before the start, 5 when it is over a year after the end. For 2024, from 1/1 to
// 31/12, 15/6/2023 gives 2023, 1/1/2023 is still accepted and 31/12/2022 gives 4. psMsg is filled
// for 4 and 5 only, and piAnno is 0 whenever the answer is not 0.
int ControllaDataEsercizio(const QDate &ptData, int &piAnno, QString &psMsg)
{
    piAnno = 0;
    psMsg.clear();
    try {
        const int anno = ParIntero(LeggiParMenu(QStringLiteral("Mag.AnnoCorr")));
        const QDate inizio = ParData(LeggiParMenu(QStringLiteral("Mag.DataInizio")));
        const QDate fine = ParData(LeggiParMenu(QStringLiteral("Mag.DataFine")));
        // An invalid date compares as earlier than every valid one and would be reported as too
        // early; thrown here, it ends as answer 3.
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
    } catch (const ErroreRT &e) {
        // The menu gone (or not answering) says nothing of the date: its error goes on to the
        // caller, which tells the cashier what to do, rather than a year "not known".
        if (e.Numero() == MenuLink::ErrMenuNonRisponde)
            throw;
        piAnno = 0;
        return 3;
    } catch (...) {
        // Whatever else went wrong reading or converting the settings, the answer is "not known".
        piAnno = 0;
        return 3;
    }
}

// ---- Cost-centre key --------------------------------------------------------------------

QString ChiaveCdcComp(const QString &psCentroDiCosto, const QString &psCompetenza)
{
    // The key is C, the centre, D, then psCompetenza. A D or a backslash inside the centre gets a
    // backslash before it, so the first bare D is the border: "AD1" with "2024" gives
    // "CA\D1D2024". Without the escape, "A" with "1D2" and "AD1" with "2" would both be "CAD1D2".
    // psCompetenza runs to the end and needs none.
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
    // "12-34-567" and "1234567" both give "12", "34" and "567". A dash anywhere selects the first
    // form. A code that is too short leaves its missing parts empty, without an error.
    psGruppo = psCodice.left(2);
    psMastro = psCodice.mid(mostrato ? 3 : 2, 2);
    psConto = psCodice.mid(mostrato ? 6 : 4);
}

namespace {

// The first letter gives the kind, in either case: g is 1, f is 2, c is 3. A code that starts
// otherwise, or is empty, gets psAltrimenti.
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

// The C form is tried first, so "1.5" and "1.500" are both 1.5; the Italian form is reached only
// when that fails, as for "1,5". When the answer is false, pdNumero is not to be used.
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

// Works out which kind of account the search lists. A number of zero or more is itself the answer.
// With a negative one, F2 gives its positive value, so "-1" is "1", except "-4", which is "0";
// without F2 the first letter of the code decides, "0" if it is none of g, c and f. A text follows
// the rules further down.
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

    // The text is an optional x, an optional letter g, c or f, then the rest. "xg1" leaves d "1"
    // and k "1"; "c" leaves d "3" and k empty; "x1" leaves d "0" and k "1".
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
    // With F2 the code in the field has no say: an x gives "0", otherwise the rest after the
    // letter is the answer.
    if (f2)
        return fisso ? QStringLiteral("0") : k;
    // d stands in two cases: the letter and the rest name the same kind, or there was an x and the
    // rest equals the first character of the code. Otherwise the letter of the code wins and d is
    // the fallback: "c" with the code "F12" gives "2", with "123" it gives "3".
    if ((d != QLatin1String("0") && d.compare(k, Qt::CaseInsensitive) == 0)
        || (fisso && k.compare(psCodice.left(1), Qt::CaseInsensitive) == 0))
        return d;
    return TipoDaLettera(psCodice, d);
}

// ---- Currencies, Lire/Euro conversion and rounding bands ---------------------------------

namespace {

bool stessaMoneta(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

short decimaliEuro() { return giNumDecVet[1]; }

// A conversion at a missing or zero rate has no meaningful result: report it.
double cambioValido(double cambio, const QString &moneta)
{
    if (cambio == 0)
        throw ErroreRT(CodiciErrore::CambioNonValido,
                       QStringLiteral("Cambio mancante o nullo per la moneta ") + moneta,
                       QStringLiteral("QorendaUtil.Cambio"));
    return cambio;
}

double leggiCambio(const QVariant &v, const QString &moneta)
{
    // An empty rate goes on as 0, so that it raises the same error as a rate of zero.
    if (FunzGen::Vuoto(v))
        return cambioValido(0, moneta);
    return cambioValido(FunzGen::ANumero(v), moneta);
}

double arrotondaDecimali(double valore, int decimali)
{
    return ArrotondaDec(valore, QStringLiteral("A"), decimali);
}

// importo / cambio or importo × cambio: rounded to the decimals once, on the exact figures,
// when asked; as a double otherwise (the bands take it so).
double cambia(double importo, double cambio, bool dividi, bool arrotonda, int decimali)
{
    if (!arrotonda || !std::isfinite(importo) || !std::isfinite(cambio))
        return dividi ? importo / cambio : cambio * importo;
    // 10000 / 1936.27 is 5.1645… and becomes 5.16 at two decimals. The divisor is not zero here:
    // cambioValido has refused such a rate before the call.
    const Decimale a(importo), c(cambio);
    return (dividi ? a.Diviso(c, EspDecimali(decimali)) : (a * c).Arrotondato(EspDecimali(decimali))).ADouble();
}

// The bands of one table, as three parallel lists in order of FinoA; an empty table leaves a
// single "Nessuno" in tipoArrot and nothing in the others. caricata is raised by ArrotondaTabella,
// not by the reading.
struct Fasce {
    bool caricata = false;
    QList<double> finoA;
    QList<double> valArrot;
    QStringList tipoArrot;
};

Fasce &fasceLire()
{
    static Fasce f;
    return f;
}
Fasce &fasceEuro()
{
    static Fasce f;
    return f;
}

bool tabellaLire(const QString &lettera) { return lettera.compare(QStringLiteral("L"), Qt::CaseInsensitive) == 0; }

// Reads the bands when they are not held, then rounds by the first one whose FinoA reaches the
// value. With bands up to 10 and 100, 10 takes the first, 10.01 the second, and 500, above them
// all, the last. The choice relies on the Order By of the statement.
double arrotondaFasce(const QVariant &pvValore, const QString &psTabella, Fasce &fasce)
{
    const bool lire = tabellaLire(psTabella);
    if (!fasce.caricata) {
        // Filled apart and handed over after the record set is closed, so a read that fails
        // halfway leaves fasce as it was.
        Fasce nuove;
        RecDat rs;
        const QString h = rs.Apri(goDbase, gsNomeDb, QString(),
                                  QStringLiteral("Select * from") +
                                      (lire ? QStringLiteral(" ArrotLire") : QStringLiteral(" ArrotEuro")) +
                                      QStringLiteral(" Order By FinoA"),
                                  false, RecDat::Snapshot);
        if (!rs.Vuoto(h)) {
            while (!rs.Fine(h)) {
                nuove.finoA.append(FunzGen::ANumero(rs.LeggiCampo(h, QStringLiteral("FinoA"))));
                nuove.valArrot.append(FunzGen::ANumero(rs.LeggiCampo(h, QStringLiteral("ValArrot"))));
                nuove.tipoArrot.append(rs.LeggiCampo(h, QStringLiteral("TipoArrot")).toString());
                rs.Successivo(h);
            }
        } else {
            // With this entry the value goes to the plain decimals below, before the two empty
            // lists could be indexed.
            nuove.tipoArrot.append(QStringLiteral("Nessuno"));
        }
        rs.Chiudi(h);
        // The flag keeps its old value here; it goes up only after the rounding has succeeded, so
        // a failure there has the table read again.
        nuove.caricata = fasce.caricata;
        fasce = nuove;
    }
    const double valore = FunzGen::ANumero(pvValore);
    // Only the first row is asked: "Nessuno" there switches the bands off for every value.
    if (fasce.tipoArrot.isEmpty() || fasce.tipoArrot.first() == QStringLiteral("Nessuno"))
        return arrotondaDecimali(valore, lire ? giNumDecLire : decimaliEuro());

    qsizetype scelta = fasce.finoA.size() - 1;
    for (qsizetype i = 0; i < fasce.finoA.size(); ++i) {
        if (fasce.finoA.at(i) >= valore) {
            scelta = i;
            break;
        }
    }
    return FunzGen::Arrotonda(valore, fasce.tipoArrot.at(scelta), fasce.valArrot.at(scelta), 0);
}

} // namespace

namespace {

// The two directions of a conversion: into Euro the operator "/" divides by the rate, the Euro
// converts by "*", an operator left out is the company's and the bands are ArrotEuro's; out of
// Euro "*" divides, the Euro converts by "/", an operator left out is none (the amount is
// multiplied) and the bands are ArrotLire's.
double cambiaEuro(bool inEuro, const QVariant &pvImporto, const QVariant &pvCambio, const QVariant &pvOperatore,
                  const QVariant &pvMoneta, bool pbArrotonda, const QVariant &pvDecimali, bool pbFasce)
{
    const QString moneta = Variante::IsMissing(pvMoneta) ? gsMoneta : pvMoneta.toString();
    double cambio;
    QString operatore;
    // The Lira takes rate and operator from the settings, whatever the caller passed, and the Euro
    // converts at 1. pvCambio and pvOperatore count only for the other currencies.
    if (stessaMoneta(moneta, gsCodLira)) {
        cambio = leggiCambio(gsCambioLiraEuro, moneta);
        operatore = gsOperCambio;
    } else if (stessaMoneta(moneta, gsCodEuro)) {
        cambio = 1;
        operatore = inEuro ? QStringLiteral("*") : QStringLiteral("/");
    } else {
        cambio = leggiCambio(pvCambio, moneta);
        operatore = inEuro && Variante::IsMissing(pvOperatore) ? gsOperCambio : pvOperatore.toString();
    }
    const double importo = FunzGen::ANumero(pvImporto);
    // One operator serves both directions. With "/" at 1936.27, 10000 Lire become 10000 / 1936.27,
    // or 5.16 Euro, and 5.16 Euro become 5.16 × 1936.27, or 9991.15 Lire.
    const bool dividi = operatore == (inEuro ? QStringLiteral("/") : QStringLiteral("*"));
    // The bands get the unrounded figure, so pbArrotonda and pvDecimali have no effect here;
    // rounding first could push a value across the edge of a band.
    if (pbFasce)
        return ArrotondaTabella(cambia(importo, cambio, dividi, false, 0), inEuro ? QStringLiteral("E") : QStringLiteral("L"));
    const int decimali = inEuro ? decimaliEuro() : giNumDecLire;
    return cambia(importo, cambio, dividi, pbArrotonda,
                  Variante::IsMissing(pvDecimali) ? decimali : FunzGen::AIntero(pvDecimali));
}

} // namespace

double CambiaInEuro(const QVariant &pvImporto, const QVariant &pvCambio, const QVariant &pvOperatore,
                    const QVariant &pvMoneta, bool pbArrotonda, const QVariant &pvDecimali, bool pbFasce)
{
    return cambiaEuro(true, pvImporto, pvCambio, pvOperatore, pvMoneta, pbArrotonda, pvDecimali, pbFasce);
}

double CambiaDaEuro(const QVariant &pvImporto, const QVariant &pvCambio, const QVariant &pvOperatore,
                    const QVariant &pvMoneta, bool pbArrotonda, const QVariant &pvDecimali, bool pbFasce)
{
    return cambiaEuro(false, pvImporto, pvCambio, pvOperatore, pvMoneta, pbArrotonda, pvDecimali, pbFasce);
}

// Gives one amount in Lire, Euro and a third currency, each written where a pointer is passed.
// With mode "M" pvImporto is in Euro, or in Lire with origin "L", and the third currency is worked
// out and returned. In the other modes pvImporto is in pvMoneta, and the Lire are returned when
// gsMoneta is the Lira, the Euro otherwise. pbRicalcola converts back from a figure already
// converted, so that Lire and Euro agree with each other.
double ConvMonete(const QVariant &pvImporto, const QVariant &pvCambio, const QString &psOperatore,
                  const QVariant &pvMoneta, double *pdLire, double *pdEuro, double *pdMoneta, bool pbArrLire,
                  bool pbArrEuro, bool pbArrMoneta, const QVariant &pvDecLire, const QVariant &pvDecEuro,
                  const QVariant &pvDecMoneta, bool pbFasceLire, bool pbFasceEuro, const QString &psModo,
                  const QString &psOrigine, bool pbRicalcola)
{
    const QString moneta = Variante::IsMissing(pvMoneta) ? gsMoneta : pvMoneta.toString();
    const QVariant decLire = Variante::IsMissing(pvDecLire) ? QVariant(giNumDecLire) : pvDecLire;
    const QVariant decEuro = Variante::IsMissing(pvDecEuro) ? QVariant(decimaliEuro()) : pvDecEuro;
    const QVariant decMoneta = Variante::IsMissing(pvDecMoneta) ? QVariant(decimaliEuro()) : pvDecMoneta;
    const QVariant lira(gsCodLira);
    const QVariant op(gsOperCambio);

    // The Lira's conversions, with the Lire flags or the Euro flags.
    auto euroInLire = [&](double euro) {
        // The 1 is not used as a rate: cambiaEuro sees the Lira and takes rate and operator from
        // the settings.
        return CambiaDaEuro(euro, 1, op, lira, pbArrLire, decLire, pbFasceLire);
    };
    auto lireInEuro = [&](double lire) {
        return CambiaInEuro(lire, 1, op, lira, pbArrEuro, decEuro, pbFasceEuro);
    };

    const double importo = FunzGen::ANumero(pvImporto);
    double lire = 0;
    double euro = 0;
    double valMoneta = 0;

    if (psModo.compare(QStringLiteral("M"), Qt::CaseInsensitive) == 0) {
        if (psOrigine.compare(QStringLiteral("L"), Qt::CaseInsensitive) == 0) {
            // The Euro stay unrounded, and pdEuro receives them so, because the third currency is
            // worked out from them next and would inherit a rounding made here.
            euro = CambiaInEuro(importo, 1, op, lira, false, decEuro, false);
            lire = importo;
        } else {
            euro = importo;
            lire = euroInLire(euro);
        }
        valMoneta = CambiaDaEuro(euro, pvCambio, psOperatore, moneta, pbArrMoneta, decMoneta, false);
        if (pdLire)
            *pdLire = lire;
        if (pdEuro)
            *pdEuro = euro;
        if (pdMoneta)
            *pdMoneta = valMoneta;
        return valMoneta;
    }

    if (stessaMoneta(moneta, gsCodEuro)) {
        lire = euroInLire(importo);
        euro = pbRicalcola ? lireInEuro(lire) : importo;
        valMoneta = euro;
    } else if (stessaMoneta(moneta, gsCodLira)) {
        euro = lireInEuro(importo);
        // With pbRicalcola the Lire come back from the rounded Euro: 10000 at 1936.27 gives 5.16,
        // and 5.16 gives 9991 at no decimals. Without it the 10000 entered stay.
        lire = pbRicalcola ? euroInLire(euro) : importo;
        valMoneta = lire;
    } else {
        valMoneta = importo;
        if (psModo.compare(QStringLiteral("E"), Qt::CaseInsensitive) == 0 && pbRicalcola) {
            euro = CambiaInEuro(importo, pvCambio, psOperatore, moneta, pbArrEuro, decEuro, pbFasceEuro);
            lire = euroInLire(euro);
        } else {
            // Outside mode "E" with pbRicalcola, the Lire come from the unrounded Euro: at 1936.27
            // half a cent lost in rounding would be almost ten Lire.
            const double euroPieno = CambiaInEuro(importo, pvCambio, psOperatore, moneta, false, decEuro, false);
            lire = euroInLire(euroPieno);
            euro = pbRicalcola ? lireInEuro(lire)
                               : CambiaInEuro(importo, pvCambio, psOperatore, moneta, pbArrEuro, decEuro, pbFasceEuro);
        }
    }
    if (pdLire)
        *pdLire = lire;
    if (pdEuro)
        *pdEuro = euro;
    if (pdMoneta)
        *pdMoneta = valMoneta;
    return stessaMoneta(gsMoneta, gsCodLira) ? lire : euro;
}

// With the Lira as currency and no recalculation, pvLire reaches the Euro in a single conversion.
// Mode "E" plays no part, since the Lira branch comes before it is asked, and an invalid QVariant
// leaves the default decimals.
double ConvInEuro(const QVariant &pvLire, bool pbFasce, bool pbArrotonda, const QVariant &pvDecEuro)
{
    double euro = 0;
    ConvMonete(pvLire, 1, gsOperCambio, gsCodLira, nullptr, &euro, nullptr, true, pbArrotonda, true, QVariant(),
               pvDecEuro, QVariant(), false, pbFasce, QStringLiteral("E"), QStringLiteral("E"), false);
    return euro;
}

// The mirror of ConvInEuro: the Euro is the currency, so pbFasce, pbArrotonda and pvDecLire all
// act on the Lire.
double ConvInLire(const QVariant &pvEuro, bool pbFasce, bool pbArrotonda, const QVariant &pvDecLire)
{
    double lire = 0;
    ConvMonete(pvEuro, 1, gsOperCambio, gsCodEuro, &lire, nullptr, nullptr, pbArrotonda, true, true, pvDecLire,
               QVariant(), QVariant(), pbFasce, false, QStringLiteral("E"), QStringLiteral("E"), false);
    return lire;
}

// Any letter but "L" means the Euro bands. The static's initialiser runs at the first call alone,
// so DimenticaFasce is registered a single time however often this is called.
double ArrotondaTabella(const QVariant &pvValore, const QString &psTabella)
{
    // The bands are read once per company database: its release forgets them.
    static const bool registrato = (utilprg::AlRilascioDatabase(DimenticaFasce), true);
    Q_UNUSED(registrato);
    Fasce &fasce = tabellaLire(psTabella) ? fasceLire() : fasceEuro();
    const double r = arrotondaFasce(pvValore, psTabella, fasce);
    fasce.caricata = true;
    return r;
}

void DimenticaFasce()
{
    // A new Fasce has caricata false, so the next rounding reads the table again, from the
    // database then open.
    fasceLire() = Fasce();
    fasceEuro() = Fasce();
}

// ---- Code decoding and search window ---------------------------------------------------

namespace {

// Settings held from their first use to the end of the run (read again while empty).
struct ImpostazioniAiuti {
    QString noDecInattivi;
    QString immagini;
    QString dirImmagini;
    double rapVertOriz = 0;
    bool dimReali = true;
    QString imgDove;
    long imgSpazio = 0;
};
ImpostazioniAiuti &impAiuti()
{
    static ImpostazioniAiuti s;
    return s;
}

const QString kCondInattivi = QStringLiteral(" (upper(Inattivo)<>'S') ");

bool stessoTesto(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// Goes through the "text" property, so it serves any control that has one; without a control the
// text is empty.
QString testoCampo(const QWidget *w) { return w ? w->property("text").toString() : QString(); }
void scriviCampo(QWidget *w, const QString &t)
{
    if (w)
        w->setProperty("text", t);
}

QString pers(const QString &sezione, const QString &chiave, const QString &predef = QString())
{
    return QorendaUtil::LeggiParPers(sezione, chiave, predef).toString();
}

// A key of the ini pair.
QString ini(const QString &sezione, const QString &chiave)
{
    QString v;
    FunzGen::LeggiIniCoppia(sezione, chiave, QString(), v, gsFileIni, gsFileIni2);
    return v;
}

// The filter with the inactive-articles condition when the option asks for it.
bool inattiviEsclusi()
{
    // The default "N" is held like a stored value, so an option that was never set is not read
    // again at each decode.
    ImpostazioniAiuti &s = impAiuti();
    if (s.noDecInattivi.isEmpty())
        s.noDecInattivi = pers(QStringLiteral("Articoli"), QStringLiteral("NoDecInattivi"), QStringLiteral("N"));
    return stessoTesto(s.noDecInattivi, "S");
}

QString conInattivi(const QString &filtro)
{
    // No brackets are put around the filter: one that holds an Or must bring its own, as And binds
    // tighter. An empty filter becomes the condition alone.
    if (!inattiviEsclusi())
        return filtro;
    return FunzGen::Vuoto(filtro) ? kCondInattivi : filtro + QStringLiteral(" And ") + kCondInattivi;
}

// DecodificaCiclo asks this so as not to open the search while a message window is on screen.
bool msgComVisibile()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<frmMsgCom *>(w))
            return true;
    return false;
}

} // namespace

// Emptied settings are read again at their next use, so a changed option takes effect without a
// restart.
void AzzeraImpostazioniAiuti() { impAiuti() = ImpostazioniAiuti(); }

bool ArticoliInattiviEsclusi() { return inattiviEsclusi(); }

namespace {

const QString kPrefissoNull = QStringLiteral("Null_");

// A column asked as "Null_" + name comes back Null when it is stored Null; any other column
// comes back as empty text instead. The names reach the search help without the prefix.
struct CampiNull {
    // One flag per column, by position, written by Togli and read by Rimetti; lista remembers
    // whether a list or a single name was asked, so that the answer takes the same shape.
    QList<bool> nullo;
    bool lista = false;

    // Flags are added without clearing the old ones, so an object serves one request.
    // "Null_Prezzo" and "Descrizione" go out as "Prezzo" and "Descrizione", with the flags true
    // and false.
    QVariant Togli(const QVariant &campi)
    {
        lista = campi.typeId() == QMetaType::QVariantList || campi.typeId() == QMetaType::QStringList;
        const QVariantList nomi = lista ? campi.toList() : QVariantList{campi};
        QVariantList puliti;
        for (const QVariant &n : nomi) {
            const QString t = n.toString();
            const bool conNull = t.startsWith(kPrefissoNull, Qt::CaseInsensitive);
            nullo << conNull;
            puliti << (conNull ? QVariant(t.mid(kPrefissoNull.size())) : n);
        }
        return lista ? QVariant(puliti) : puliti.value(0);
    }

    void Rimetti(QVariant &campi) const
    {
        // Values are matched to names by position. Of two Null values, the one asked with the
        // prefix becomes an invalid QVariant and the other an empty text; values beyond the names
        // asked are left alone.
        QVariantList valori = lista ? campi.toList() : QVariantList{campi};
        for (int i = 0; i < valori.size() && i < nullo.size(); ++i) {
            if (!valori[i].isNull())
                continue;
            valori[i] = nullo[i] ? QVariant() : QVariant(QString());
        }
        campi = lista ? QVariant(valori) : valori.value(0);
    }
};

} // namespace

// pvCampi goes in as the names of further columns and comes out as their values. A decode-only
// call or an empty field is decoded once, with no search; a typed code goes through
// DecodificaCiclo, which may open one.
QVariant Decodifica(const QString &psTipo, QWidget *txtCod, QWidget *labDescr, const QVariant &pvTipo,
                    int piSoloDecod, int piIntero, const QString &psTesto, QVariant *pvCampi, const QString &psFiltro)
{
    QVariant campiVuoti = QString();
    QVariant &campi = pvCampi ? *pvCampi : campiVuoti;
    if (!campi.isValid())
        campi = QString();
    CampiNull nulli;
    const bool conNomi = !(campi.typeId() == QMetaType::QString && campi.toString().isEmpty());
    if (conNomi)
        campi = nulli.Togli(campi);
    // The destructor treats the Nulls on every way out, an exception included, and after the
    // decoding has filled campi; both returns below rely on it.
    struct Rimetti {
        CampiNull &n;
        QVariant &c;
        bool si;
        ~Rimetti()
        {
            if (si)
                n.Rimetti(c);
        }
    } rimetti{nulli, campi, conNomi};
    QString filtro = psFiltro;
    if (stessoTesto(psTipo, "Articolo"))
        filtro = conInattivi(filtro);
    if (piSoloDecod || FunzGen::Vuoto(testoCampo(txtCod)))
        return goAiuti->Decodifica(psTipo, txtCod, labDescr, pvTipo, piSoloDecod, psTesto, piIntero, campi, filtro);
    // For an account, the text LeggiConto gives takes the place of the field's own while the
    // search is open; the other types search with the field as it is.
    const QString testoRicerca = stessoTesto(psTipo, "Conto") ? FunzGen::LeggiConto(txtCod, QStringLiteral("Conto"))
                                                              : QString();
    return DecodificaCiclo(psTipo, txtCod, labDescr, pvTipo, piSoloDecod, piIntero, psTesto, &campi, filtro, -1, -1,
                           testoRicerca);
}

// Decodes the code and, when that fails, opens the search once and decodes the chosen code on a
// second turn, whose answer is returned whatever it is. -1 from goAiuti counts as found. An
// emptied field, piCercaAbil 0, gsDecodHelpAbil "N" or a visible message window returns the first
// answer without a search.
QVariant DecodificaCiclo(const QString &psTipo, QWidget *txtCod, QWidget *labDescr, const QVariant &pvTipo,
                         int piSoloDecod, int piIntero, const QString &psTesto, QVariant *pvCampi,
                         const QString &psFiltro, int piTasto, int piCercaAbil, const QString &psTestoRicerca)
{
    QVariant campiVuoti = QString();
    QVariant &campi = pvCampi ? *pvCampi : campiVuoti;
    if (!campi.isValid())
        campi = QString();
    const bool articolo = stessoTesto(psTipo, "Articolo") || stessoTesto(psTipo, "ArticoloCod");
    const QString filtroDecod = articolo ? conInattivi(psFiltro) : psFiltro;
    // The search takes the filter as the caller gave it, without the condition on inactive
    // articles; coming through Decodifica, the filter of "Articolo" already carries it.
    const QString filtroRicerca = psFiltro;

    QorRitorno *rit = goAiuti->UltimoRitorno();
    const int retZeroRec = rit->ovLeggiPar(QStringLiteral("RetZeroRec")).toInt();

    QString tipo = psTipo;
    bool primo = true;
    for (;;) {
        // Decoding replaces the names with values, so each turn works on a copy: the second turn
        // still needs the names.
        QVariant copia = campi;
        const int r = goAiuti->Decodifica(tipo, txtCod, labDescr, pvTipo, piSoloDecod, psTesto, piIntero, copia,
                                          filtroDecod);
        if (r == -1 || FunzGen::Vuoto(testoCampo(txtCod)) || !primo || stessoTesto(gsDecodHelpAbil, "N")
            || piCercaAbil == 0 || msgComVisibile()) {
            campi = copia;
            return r;
        }
        QCoreApplication::processEvents();
        primo = false;
        // "ArticoloCod" holds for the first decode only; the search and the turn after it work on
        // "Articolo".
        if (stessoTesto(psTipo, "ArticoloCod"))
            tipo = QStringLiteral("Articolo");

        int tasto = piTasto;
        // A personal setting other than 0 beats piTasto: n stands for function key n, whose code
        // is n + 111, so 2 gives 113, the F2 of TipoContoHelp.
        if (gbDecodHelpPersKey) {
            const int n = FunzGen::AIntero(QorendaUtil::LeggiParPers(QStringLiteral("Tutti"), QStringLiteral("Hlp") + tipo,
                                                                     QStringLiteral("0")));
            if (n != 0)
                tasto = n + 111;
        }
        // -1 leaves the key to gsDecodHelpAbil: "C" is 113, "D" is 114, and a number n from 1 up
        // becomes −(n + 1), so 1 gives −2.
        if (tasto == -1) {
            if (stessoTesto(gsDecodHelpAbil, "C"))
                tasto = 113;
            else if (stessoTesto(gsDecodHelpAbil, "D"))
                tasto = 114;
            else {
                const int n = FunzGen::AIntero(gsDecodHelpAbil);
                tasto = n >= 1 ? -(n + 1) : -1;
            }
        }

        QString salvato;
        const bool sostituito = !psTestoRicerca.isEmpty();
        if (sostituito) {
            salvato = testoCampo(txtCod);
            scriviCampo(txtCod, psTestoRicerca);
        }
        // rit is the help's own object and outlives this call, so RetZeroRec is changed for the
        // search alone and then gets back the value read before the loop.
        rit->ovLeggiPar(QStringLiteral("RetZeroRec")) = 1;
        int scelto = 0;
        // An answer of 1 with "** INESISTENTE **" in the description has the search tried once
        // more under the other key: 113 becomes 114, any other becomes 113. The second answer
        // stands.
        for (int volta = 0; volta < 2; ++volta) {
            const QVariant esito = ApriHelp(tipo, txtCod, labDescr, tasto, pvTipo, scelto, QString(), 0, filtroRicerca);
            if (!(esito.toInt() == 1 && stessoTesto(testoCampo(labDescr), "** INESISTENTE **")))
                break;
            tasto = tasto == 113 ? 114 : 113;
        }
        rit->ovLeggiPar(QStringLiteral("RetZeroRec")) = retZeroRec;

        // Nothing chosen: the typed text returns to the field, and the caller gets false with the
        // columns of the failed decode.
        if (scelto == 0) {
            if (sostituito)
                scriviCampo(txtCod, salvato);
            campi = copia;
            return false;
        }
        // The chosen account is put into its formatted form before the next turn decodes it, as
        // DecodConto does for a typed one.
        if (stessoTesto(tipo, "Conto") && sostituito)
            scriviCampo(txtCod, FunzGen::FormattaConto(txtCod, QStringLiteral("conto")));
    }
}

QVariant ApriHelp(const QString &psTipo, QWidget *txtCod, QWidget *labDescr, int piKeyCode, const QVariant &pvTipo,
                  int &piScelto, const QString &psPrefCol, int piOpzione, const QString &psFiltro)
{
    // Takes a negative code or F2 to F12 (113 to 123). With another key nothing opens and piScelto
    // keeps its value, so the caller sets it beforehand, as DecodificaCiclo does with 0.
    if (!(piKeyCode < 0 || (piKeyCode >= 113 && piKeyCode <= 123)))
        return QVariant();
    // The preparing steps run through this one by one: a step that throws is cut short, and the
    // others and the search still go ahead.
    auto ignora = [](auto &&passo) {
        try {
            passo();
        } catch (...) {
        }
    };
    QorParametriRicerca *par = goAiuti->Parametri();
    QorRitorno *rit = goAiuti->UltimoRitorno();
    const bool articolo = stessoTesto(psTipo, "Articolo");
    const bool conto = stessoTesto(psTipo, "Conto");

    QString chiaveCol = psTipo + QStringLiteral("Campi");
    // An account search lists the kind read here, not the raw filter: "x1" with F2 is every
    // account, where the raw text would read as general accounts only.
    QVariant tipoRicerca = pvTipo;
    ignora([&] {
        if (!conto)
            return;
        QString tipo = QorendaUtil::TipoContoHelp(pvTipo.isValid() ? QVariant(pvTipo.toString()) : QVariant(),
                                                  testoCampo(txtCod), piKeyCode);
        // "0" is passed on as an empty text, which also leaves the column key at plain
        // "ContoCampi". Kind "3" reads "ContoCampi3" and falls back to "ContoCampi" when that is
        // empty.
        if (tipo == QLatin1String("0"))
            tipo.clear();
        tipoRicerca = tipo;
        chiaveCol += tipo;
        par->ovLeggiPar(QStringLiteral("CFHelpRic11")) = pers(QStringLiteral("Tutti"), QStringLiteral("CFHelpRic11"));
        par->ovLeggiPar(QStringLiteral("CFHelpRic12")) = pers(QStringLiteral("Tutti"), QStringLiteral("CFHelpRic12"));
    });
    QString colonne;
    ignora([&] {
        colonne = pers(QStringLiteral("Help"), chiaveCol);
        if (conto && colonne.isEmpty())
            colonne = pers(QStringLiteral("Help"), QStringLiteral("ContoCampi"));
        // A setting that begins with ",No," counts as no columns, which leaves those of psPrefCol
        // alone.
        if (colonne.startsWith(QStringLiteral(",No,"), Qt::CaseInsensitive))
            colonne.clear();
    });
    colonne = psPrefCol + colonne;
    ignora([&] {
        rit->ogComlin.ovLeggiPar(QStringLiteral("ForzaPassThrough")) =
            stessoTesto(pers(QStringLiteral("Help"), psTipo + QStringLiteral("SQLPass")), "S");
    });
    // Read before the colour changes, so that Ripristino can put it back when the search ends or
    // throws.
    const long colPrima = par->olColBackOk;
    par->olColBackOk = glColGotFocus;
    // Ripristino does not touch the margins, so without this the one set for an article search
    // with images would still hold for the next search.
    for (const char *m : {"MargSopra", "MargSotto", "MargSin", "MargDestra"})
        rit->ogComlin.ovLeggiPar(QLatin1String(m)) = 0;
    if (!articolo) {
        goAiuti->ImpostaCampo(QStringLiteral("MostraImg"), 12, false);
        rit->ovLeggiPar(QStringLiteral("MostraImg")) = false;
    } else {
        ImpostazioniAiuti &s = impAiuti();
        ignora([&] {
            if (!s.immagini.isEmpty())
                return;
            s.immagini = pers(QStringLiteral("Articoli"), QStringLiteral("Immagini"), QStringLiteral("N"));
            if (!stessoTesto(s.immagini, "S"))
                return;
            const QString drive = ini(QStringLiteral("Base"), QStringLiteral("DriveDB"));
            // The folder of the article images comes first, and DirImmagini is read only when it
            // gives nothing. Neither is read while images are off.
            QString dir = utilprg::PercorsoIniCoppia(QStringLiteral("Base"), QStringLiteral("DirImgArt"), drive);
            if (dir.isEmpty())
                dir = utilprg::PercorsoIniCoppia(QStringLiteral("Base"), QStringLiteral("DirImmagini"), drive);
            s.dirImmagini = dir;
        });
        ignora([&] {
            if (!s.imgDove.isEmpty())
                return;
            s.rapVertOriz = FunzGen::ANumero(pers(QStringLiteral("Articoli"), QStringLiteral("ImgRapVertOriz"), QStringLiteral("0")));
            s.dimReali = stessoTesto(pers(QStringLiteral("Articoli"), QStringLiteral("ImgDimReali"), QStringLiteral("S")), "S");
            const QString dove = pers(QStringLiteral("Articoli"), QStringLiteral("ImgDove"), QStringLiteral("D"));
            const QSize schermo = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().size()
                                                                    : QSize();
            const bool verticale = stessoTesto(dove, "A") || stessoTesto(dove, "B");
            const double meta = verticale ? Twips::daPixel(schermo.height()) / 2.0 : Twips::daPixel(schermo.width()) / 2.0;
            const long spazio = FunzGen::ALong(pers(QStringLiteral("Articoli"), QStringLiteral("ImgSpazio"),
                                                    verticale ? QStringLiteral("2000") : QStringLiteral("5000")));
            // The image gets the space asked for, but no more than half the screen in its
            // direction.
            s.imgSpazio = long(FunzGen::Minimo({meta, double(spazio)}));
            // Written last, because a filled imgDove marks the whole group as read: a failure
            // before this line leaves it empty, and the next search reads everything again.
            s.imgDove = dove;
        });
        ignora([&] {
            if (!stessoTesto(s.immagini, "S"))
                return;
            goAiuti->ImpostaCampo(QStringLiteral("MostraImg"), 12, true);
            rit->ovLeggiPar(QStringLiteral("MostraImg")) = true;
            goAiuti->ImpostaCampo(QStringLiteral("DoveMostraImg"), 12, s.imgDove);
            // A is above, B below, S left, and anything else right, the default "D" included. Only
            // that side gets a margin; the others keep the zero set above.
            const QString marg = stessoTesto(s.imgDove, "A")   ? QStringLiteral("MargSopra")
                                 : stessoTesto(s.imgDove, "B") ? QStringLiteral("MargSotto")
                                 : stessoTesto(s.imgDove, "S") ? QStringLiteral("MargSin")
                                                               : QStringLiteral("MargDestra");
            rit->ogComlin.ovLeggiPar(marg) = qlonglong(s.imgSpazio);
            goAiuti->ImpostaCampo(QStringLiteral("NomeColImg"), 12, QStringLiteral("Immagine"));
            goAiuti->ImpostaCampo(QStringLiteral("DirImgArt"), 12, s.dirImmagini);
            goAiuti->ImpostaCampo(QStringLiteral("ImgRapVertOriz"), 12, s.rapVertOriz);
            goAiuti->ImpostaCampo(QStringLiteral("ImgDimReali"), 12, s.dimReali);
        });
    }
    ignora([] { FunVarie::NascondiAiuti(); });

    // The search's own errors reach the caller; the colour and images are put back first.
    struct Ripristino {
        QorParametriRicerca *par;
        QorRitorno *rit;
        long col;
        ~Ripristino()
        {
            par->olColBackOk = col;
            goAiuti->ImpostaCampo(QStringLiteral("MostraImg"), 12, false);
            rit->ovLeggiPar(QStringLiteral("MostraImg")) = false;
        }
    } ripristino{par, rit, colPrima};
    return goAiuti->Cerca(psTipo, txtCod, labDescr, piKeyCode, QApplication::activeWindow(), tipoRicerca, piScelto,
                          piOpzione, colonne, psFiltro);
}

// Decodes a code held as a value, with pvDest in place of a label and without going on to the
// search. The condition on inactive articles is added for "Articolo" only; "ArticoloCod", which
// DecodificaCiclo filters too, goes with the caller's filter.
QVariant DecodificaValore(const QString &psTipo, const QVariant &pvCodice, QVariant &pvDest, const QVariant &pvTipo,
                          int piFlag, int piTipoValore, const QString &psCampo, int piOpzione, QVariant *pvCampi,
                          const QString &psFiltro)
{
    QVariant campiVuoti = QString();
    QVariant &campi = pvCampi ? *pvCampi : campiVuoti;
    if (!campi.isValid())
        campi = QString();
    const QString filtro = stessoTesto(psTipo, "Articolo") ? conInattivi(psFiltro) : psFiltro;
    return goAiuti->DecodificaEst(psTipo, pvCodice, pvDest, pvTipo, 0, piFlag, piTipoValore, psCampo, piOpzione, campi,
                                  filtro);
}

// Refuses a text with a dash, otherwise formats the code in the field and decodes it. The text is
// read before the formatting and goes along as the search text, so that a search starts from what
// was typed and a search closed without a choice puts it back.
bool DecodConto(QWidget *txtCod, QWidget *labDescr, int piTipoConto, int piSoloDecod, int piIntero,
                QVariant *pvCampi, int piCercaAbil)
{
    const QString digitato = FunzGen::ValoreControllo(txtCod).toString();
    if (digitato.contains(QLatin1Char('-'))) {
        // Only the edit form is decoded: a code already split by "-" is not a typed code.
        if (!piSoloDecod)
            SfondoControllo::Rifiuta(txtCod, glColErrore, QStringLiteral("Non usare - nel campo conto"));
        // The description is emptied so that the name of an earlier account does not stay beside a
        // refused code.
        labDescr->setProperty("text", QString());
        return false;
    }
    txtCod->setProperty("text", FunzGen::FormattaConto(txtCod, QStringLiteral("conto")));
    const QVariant esito = DecodificaCiclo(QStringLiteral("Conto"), txtCod, labDescr, piTipoConto, piSoloDecod,
                                           piIntero, QString(), pvCampi, QString(), -1, piCercaAbil, digitato);
    // The answer is a number from the decoding or false after a search without a choice; toBool
    // joins the two, with −1 as true and 0 as false.
    return esito.toBool();
}

} // namespace QorendaUtil
