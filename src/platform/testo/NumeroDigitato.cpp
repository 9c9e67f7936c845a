/*
 * Reads numbers as typed in Italian form into exact decimals, and refuses a doubtful text instead
 * of guessing. Leggi does the parsing, with the field's count of decimals deciding whether a
 * single point marks decimals or thousands; the calls for doubles, whole numbers and fields of
 * limited digits build on it and add their own range checks. LeggiNumeroOpzione stands apart, with
 * a simpler rule in which point and comma mean the same.
 */
#include "platform/testo/NumeroDigitato.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <string>

namespace NumeroDigitato {

namespace {

bool Cifra(QChar c) { return c >= u'0' && c <= u'9'; }

// True for an empty text too; Leggi relies on this to accept ",5" and "5,", and checks for a
// missing number itself.
bool SoloCifre(QStringView t)
{
    for (const QChar c : t)
        if (!Cifra(c))
            return false;
    return true;
}

// Italian thousands groups: one to three digits, then groups of exactly three, each after a
// ".". A leading zero group ("0.500") is no grouping anyone writes.
bool Raggruppato(QStringView t)
{
    const QList<QStringView> gruppi = t.split(u'.');
    if (gruppi.size() < 2)
        return false;
    const QStringView primo = gruppi.first();
    if (primo.isEmpty() || primo.size() > 3 || !SoloCifre(primo) || primo.front() == u'0')
        return false;
    for (qsizetype i = 1; i < gruppi.size(); ++i)
        if (gruppi.at(i).size() != 3 || !SoloCifre(gruppi.at(i)))
            return false;
    return true;
}

} // namespace

// decimali is the count of decimals the field takes, and the result is rounded to it; a negative
// count means none is fixed, and the number is kept as typed.
std::optional<Decimale> Leggi(const QString &testo, int decimali)
{
    QStringView t = QStringView(testo).trimmed();
    bool negativo = false;
    if (!t.isEmpty() && (t.front() == u'+' || t.front() == u'-')) {
        negativo = t.front() == u'-';
        t = t.mid(1);
    }
    if (t.isEmpty())
        return std::nullopt;
    QStringView intera = t, dopo;
    bool separatore = false;
    if (const qsizetype virgola = t.indexOf(u','); virgola >= 0) {
        intera = t.left(virgola);
        dopo = t.mid(virgola + 1);
        separatore = true;
        if (!SoloCifre(dopo))
            return std::nullopt;
        // Points before a comma can only group thousands: "1.234,5" is read, "12.34,5" is refused.
        if (intera.contains(u'.') && !Raggruppato(intera))
            return std::nullopt;
    } else if (const qsizetype punti = t.count(u'.'); punti > 0) {
        const qsizetype punto = t.indexOf(u'.');
        const QStringView prima = t.left(punto), resto = t.mid(punto + 1);
        // With 3 decimals "1.500" is 1,5; with 2 the three digits are too many for decimals, so it
        // is read as 1500. With no count fixed, a valid group of three means thousands: "1.500" is
        // 1500, but "0.500" and "1234.567" are decimals.
        const bool decimale = punti == 1 && SoloCifre(prima) && SoloCifre(resto) &&
                              (decimali >= 0 ? resto.size() <= decimali
                                             : !(resto.size() == 3 && Raggruppato(t)));
        if (decimale) {
            intera = prima;
            dopo = resto;
            separatore = true;
        } else if (!Raggruppato(t)) {
            // Neither decimals nor groups: "1.2345" in a field of 2 decimals is refused, not cut.
            return std::nullopt;
        }
    }
    QString cifre;
    cifre.reserve(intera.size());
    for (const QChar c : intera) {
        if (c == u'.')
            continue;
        if (!Cifra(c))
            return std::nullopt;
        cifre += c;
    }
    if (cifre.isEmpty() && dopo.isEmpty())
        return std::nullopt; // "," or "." alone
    if (!SoloCifre(dopo))
        return std::nullopt;
    std::string c = negativo ? "-" : "";
    // A text such as ",5" has no whole digits, so a "0" is put before the point.
    c += cifre.isEmpty() ? std::string("0") : cifre.toStdString();
    if (separatore && !dopo.isEmpty())
        c += '.' + dopo.toString().toStdString();
    auto valore = Decimale::DaTestoC(c);
    if (!valore)
        return std::nullopt;
    // The exponent is the negated count, so 2 decimals round to steps of 0.01. After a comma extra
    // decimals are accepted and rounded here.
    if (decimali >= 0)
        valore = valore->Arrotondato(-decimali);
    return valore;
}

std::optional<double> LeggiDoppio(const QString &testo, int decimali)
{
    const auto d = Leggi(testo, decimali);
    if (!d)
        return std::nullopt;
    const double x = d->ADouble();
    // A long run of digits can be a valid decimal and still exceed the range of a double.
    if (!std::isfinite(x))
        return std::nullopt;
    return x == 0 ? 0.0 : x; // no "-0"
}

std::optional<qint64> LeggiIntero(const QString &testo)
{
    const auto d = Leggi(testo, -1);
    // A number is whole when cutting its decimals changes nothing: "12,5" would become 12, so it
    // is refused, not rounded.
    if (!d || !(d->Arrotondato(0, Decimale::Modo::Tronca) == *d))
        return std::nullopt;
    const auto n = d->Intero();
    return n ? std::optional<qint64>(*n) : std::nullopt;
}

// Gives 0 for a refused text and for a number outside the limits, even when 0 is itself outside
// them: with 1 to 99, "120" gives 0.
qint64 InteroNelCampo(const QString &testo, qint64 minimo, qint64 massimo)
{
    const auto n = LeggiIntero(testo);
    return n && *n >= minimo && *n <= massimo ? *n : 0;
}

// Counts the digits before the comma without sign: 1234,56 has 4, and 0,5 has none.
int CifreIntere(const Decimale &valore)
{
    const Decimale intero = valore.Arrotondato(0, Decimale::Modo::Tronca);
    std::string t = intero.TestoC();
    if (!t.empty() && t.front() == '-')
        t.erase(0, 1);
    return t == "0" ? 0 : static_cast<int>(t.size());
}

std::optional<Decimale> LeggiNelCampo(const QString &testo, int decimali, int cifre)
{
    auto x = Leggi(testo, decimali);
    if (!x || !std::isfinite(x->ADouble()))
        return std::nullopt;
    // cifre includes the decimals: 7 digits with 2 decimals leave 5 whole ones, so 99999,99 fits
    // and 100000 does not. The count is taken after Leggi has rounded, and a negative decimali
    // takes nothing away.
    if (cifre > 0 && CifreIntere(*x) > cifre - std::max(decimali, 0))
        return std::nullopt;
    return x;
}

// Turns a refusal into 0, so a caller that must tell it from a typed zero needs LeggiNelCampo.
double ValoreNelCampo(const QString &testo, int decimali, int cifre)
{
    const auto x = LeggiNelCampo(testo, decimali, cifre);
    const double v = x ? x->ADouble() : 0.0;
    return v == 0 ? 0.0 : v;
}

std::optional<double> LeggiNumeroOpzione(const QString &testo)
{
    QString t = testo.trimmed();
    // With one separator at most there is no grouping, so "1.500" is 1,5 here, and "1.234,5" is
    // refused.
    if (t.count(u',') + t.count(u'.') > 1)
        return std::nullopt;
    t.replace(u',', u'.');
    QStringView v(t);
    if (!v.isEmpty() && (v.front() == u'+' || v.front() == u'-'))
        v = v.mid(1);
    bool cifra = false;
    for (const QChar c : v) {
        if (Cifra(c))
            cifra = true;
        else if (c != u'.')
            return std::nullopt;
    }
    // Refuses an empty text, a sign alone and a separator alone, which pass the loop above.
    if (!cifra)
        return std::nullopt;
    const auto d = Decimale::DaTestoC(t.toStdString());
    if (!d)
        return std::nullopt;
    const double x = d->ADouble();
    return std::isfinite(x) ? std::optional<double>(x) : std::nullopt;
}

} // namespace NumeroDigitato
