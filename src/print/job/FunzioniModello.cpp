/*
 * Evaluates the functions that a print template calls by name. Calcola picks the branch for the
 * name, and the helpers bring the argument to numbers, flags or currency amounts. Input they
 * cannot use makes them throw ErroreRT, which Calcola turns into the caller's err and des. A
 * single value counts as element 0 of a list, so the conversions read both forms in the same way.
 * Nothing is kept between calls.
 */
#include "print/job/FunzioniModello.h"

#include "platform/errori/ErroreRT.h"
#include "platform/stampa/Espressione.h"
#include "platform/testo/FunzGen.h"
#include "pricing/QorendaUtil.h"
#include "print/setup/QorendaUtilStampe_Lettere.h"

#include <QDate>
#include <QVariantList>
#include <cmath>
#include <limits>

namespace FunzioniModello {

namespace {

constexpr long ErrOverflow = 6;
constexpr long ErrTipo = 13;

// Each name needs its own branch in Calcola as well: with the name alone, Definita answers true
// while Calcola leaves ritorno and err untouched.
const char16_t *const Nomi[] = {u"Media", u"Giorno", u"Lire2Euro", u"Euro2Lire", u"QtaInLett", u"CalcSconto"};

bool E(const QString &nome, const char16_t *atteso) { return nome.compare(QStringView(atteso), Qt::CaseInsensitive) == 0; }

// The value as a currency amount; a number the type cannot hold overflows.
FunzGen::Valuta AValuta(const QVariant &v)
{
    const double n = ValutaEspr::ANumero(v);
    // The largest currency amount is 922337203685477.5807; the test stops at its whole part and
    // also refuses NaN and infinities, before the conversion sees them.
    if (!std::isfinite(n) || std::fabs(n) >= 922337203685477.0)
        throw ErroreRT(ErrOverflow, QStringLiteral("Overflow"));
    return FunzGen::AValuta(n);
}

bool Elenco(const QVariant &p) { return p.metaType().id() == QMetaType::QVariantList; }

// Element i of a list; an invalid variant when the list is shorter or the element is missing.
QVariant Elemento(const QVariant &p, qsizetype i)
{
    if (!Elenco(p))
        return i == 0 ? p : QVariant();
    const QVariantList l = p.toList();
    return i < l.size() ? l.at(i) : QVariant();
}

bool Flag(const QVariant &v) { return v.isValid() && ValutaEspr::ANumero(v) != 0; }

QVariant Media(const QVariant &p)
{
    if (!Elenco(p))
        return ValutaEspr::ANumero(p);
    FunzGen::Valuta somma = 0;
    int quanti = 0;
    for (const QVariant &v : p.toList()) {
        // Missing, null and blank elements stay out of the count as well as the sum: 10, blank, 20
        // gives 30 / 2 = 15. A zero does count.
        if (!v.isValid() || v.isNull() || ValutaEspr::ATesto(v, true, 0).trimmed().isEmpty())
            continue;
        // Amounts that fit one by one can still exceed the type together, so the addition is
        // checked too.
        if (__builtin_add_overflow(somma, AValuta(v), &somma))
            throw ErroreRT(ErrOverflow, QStringLiteral("Overflow"));
        ++quanti;
    }
    if (quanti == 0)
        return 0;
    return FunzGen::DaValuta(somma) / quanti;
}

QVariant Giorno(const QVariant &p)
{
    const double n = ValutaEspr::ANumero(p);
    // Day numbers of 1/1/100 and 31/12/9999.
    if (!std::isfinite(n) || n < -657434 || n >= 2958466)
        throw ErroreRT(ErrTipo, QStringLiteral("Tipo non corrispondente"));
    // Day 0 is 30/12/1899 and the fraction is the time of day: 2.75 is cut to 2, which is
    // 1/1/1900, "Lunedì".
    return NomeGiorno(QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(n))));
}

QVariant Conversione(const QVariant &p, bool inEuro)
{
    const double importo = FunzGen::DaValuta(AValuta(Elemento(p, 0)));
    const bool fasce = Flag(Elemento(p, 1));
    const bool arrotonda = Flag(Elemento(p, 2));
    const QVariant d = Elemento(p, 3);
    // Two decimals apply only when the fourth argument is missing; an explicit 0 is kept.
    const int decimali = d.isValid() ? FunzGen::AIntero(ValutaEspr::ANumero(d)) : 2;
    return inEuro ? QorendaUtil::ConvInEuro(importo, fasce, arrotonda, decimali)
                  : QorendaUtil::ConvInLire(importo, fasce, arrotonda, decimali);
}

QVariant QtaInLett(const QVariant &p)
{
    const FunzGen::Valuta qta = AValuta(Elemento(p, 0));
    const int decimali = Elenco(p) ? FunzGen::AIntero(ValutaEspr::ANumero(Elemento(p, 1))) : 0;
    return QorendaUtilStampe::QtaInLettere(qta, decimali, 0);
}

QVariant CalcSconto(const QVariant &p)
{
    return QorendaUtil::CalcScontoComp(ValutaEspr::ATesto(p, true, 0), nullptr, 0, 6);
}

} // namespace

bool Definita(const QString &nome)
{
    for (const char16_t *n : Nomi)
        if (E(nome, n))
            return true;
    return false;
}

QString NomeGiorno(const QDate &data)
{
    static const QString giorni[] = {QStringLiteral("Domenica"),  QStringLiteral("Lunedì"),  QStringLiteral("Martedì"),
                                     QStringLiteral("Mercoledì"), QStringLiteral("Giovedì"), QStringLiteral("Venerdì"),
                                     QStringLiteral("Sabato")};
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, and the remainder moves Sunday to index 0.
    // An invalid date has day 0, so it gives "Domenica" too.
    return giorni[data.dayOfWeek() % 7];
}

void Calcola(const QString &nome, const QVariant &param, QVariant &ritorno, long &err, QString &des)
{
    try {
        if (E(nome, u"QtaInLett")) {
            // Cleared before computing, so a failure here leaves the empty text; the other
            // branches assign only once their function has returned.
            ritorno = QString();
            ritorno = QtaInLett(param);
        }
        else if (E(nome, u"CalcSconto"))
            ritorno = CalcSconto(param);
        else if (E(nome, u"Lire2Euro"))
            ritorno = Conversione(param, true);
        else if (E(nome, u"Euro2Lire"))
            ritorno = Conversione(param, false);
        else if (E(nome, u"Media"))
            ritorno = Media(param);
        else if (E(nome, u"Giorno"))
            ritorno = Giorno(param);
    } catch (const ErroreRT &e) {
        err = e.Numero();
        des = QStringLiteral("Errore ") + e.Descrizione();
    } catch (const std::exception &e) {
        // Standard exceptions without a number of their own are reported as 5.
        err = 5;
        des = QStringLiteral("Errore ") + QString::fromUtf8(e.what());
    }
}

} // namespace FunzioniModello
