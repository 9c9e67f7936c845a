/*
 * Turns print values into text and maps field types to the codes that go with them. Testo chooses
 * the form from both the type the QVariant holds and the code passed in, handing currency to
 * TestoValuta and floating-point values to TestoNumero. TipoDaCampo yields codes Testo accepts as
 * its second argument. The functions keep no state between calls, so their order is free.
 */
#include "print/job/ValoriStampa.h"

#include "platform/dati/GestDb.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace ValoriStampa {

bool NomeFisso(const QString &nome)
{
    static const char16_t *const nomi[] = {
        u"RigaPari",      u"FEuro",      u"FLire",        u"FQua",         u"FEuroG",        u"FLireG",
        u"FMon",          u"FMonG",      u"NumPag",       u"NumDecLire",   u"NumDecLireGes", u"NumDecEuro",
        u"NumDecEuroGes", u"NumDecMoneta", u"NumDecMonetaGes", u"NumDecQta", u"Oggi",        u"Ora",
        u"NumDoc",        u"CodLire",    u"CodEuro",      u"CrLf"};
    for (const char16_t *n : nomi)
        if (nome.compare(QStringView(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString Maschera(int decimali, QChar cifra)
{
    return FunzGen::FormatoNumero(0, decimali, QString(cifra), true, QStringLiteral("#,##0"), 0, QString(),
                                  QStringLiteral("^"));
}

int DecimaliCombinati(int mostrati, int gestiti)
{
    // With 2 shown and 5 kept the result is 23: tens for the shown decimals, units for the extra
    // ones.
    return gestiti > mostrati ? 10 * mostrati + (gestiti - mostrati) : gestiti;
}

QString TestoValuta(FunzGen::Valuta valore)
{
    const bool negativo = valore < 0;
    // Negating in unsigned arithmetic also covers the lowest value, whose positive counterpart the
    // signed type cannot hold.
    const unsigned long long assoluto = negativo ? 0ULL - static_cast<unsigned long long>(valore)
                                                 : static_cast<unsigned long long>(valore);
    QString t = QString::number(assoluto / 10000);
    // The amount counts ten-thousandths, so the remainder is padded to four digits: 10500 gives
    // "1" and "0500", then "1,05". Unpadded it would read "1,5".
    QString dec = QStringLiteral("%1").arg(assoluto % 10000, 4, 10, QChar(u'0'));
    while (dec.endsWith(u'0'))
        dec.chop(1);
    if (!dec.isEmpty())
        t += u',' + dec;
    return negativo ? u'-' + t : t;
}

QString TestoNumero(double valore)
{
    if (!std::isfinite(valore))
        return QString();
    QString t = QString::number(valore, 'f', 10);
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    // A tiny negative such as -0.00000000001 rounds to zero at ten decimals but keeps its sign.
    if (t == u"-0")
        t = QStringLiteral("0");
    return t.replace(u'.', u',');
}

QString Testo(const QVariant &valore, int tipo)
{
    if (!valore.isValid() || valore.isNull())
        return QString();
    const int id = valore.metaType().id();
    // Either the code or the held type leads here; text carrying the date code comes back
    // unchanged.
    if (tipo == VbData || id == QMetaType::QDate || id == QMetaType::QDateTime) {
        if (id == QMetaType::QDateTime) {
            const QDateTime dt = valore.toDateTime();
            return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("dd/MM/yyyy"))
                                            : dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        }
        if (id == QMetaType::QDate)
            return valore.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        return valore.toString();
    }
    // Tested before the currency code, so an amount already held as text is not converted again.
    if (id == QMetaType::QString)
        return valore.toString();
    if (id == QMetaType::Bool)
        return valore.toBool() ? QStringLiteral("Vero") : QStringLiteral("Falso");
    if (tipo == VbValuta)
        return TestoValuta(FunzGen::AValuta(valore));
    if (id == QMetaType::Double || id == QMetaType::Float)
        return TestoNumero(valore.toDouble());
    return valore.toString();
}

int TipoDaCampo(int tipoCampo)
{
    switch (tipoCampo) {
    case TipoCampo::Booleano: return VbBooleano;
    case TipoCampo::Byte: return VbByte;
    case TipoCampo::Intero: return VbIntero;
    case TipoCampo::Long: return VbLong;
    case TipoCampo::Valuta: return VbValuta;
    case TipoCampo::Singolo: return VbSingolo;
    case TipoCampo::Doppio: return VbDoppio;
    case TipoCampo::Data: return VbData;
    case TipoCampo::GrandeIntero: return VbGrandeIntero;
    case TipoCampo::Decimale: return VbDecimale;
    default: return VbTesto;
    }
}

int Indice(const QString &nome, int posizione)
{
    // For "FQua12" and place 5 this takes "12"; trimming lets a single digit beside a blank count
    // too.
    const QString due = nome.mid(posizione - 1, 2);
    bool ok = false;
    const int n = due.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace ValoriStampa
