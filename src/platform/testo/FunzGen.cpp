/*
 * Turns the loosely typed values of forms and records (texts, numbers, dates, widgets) into
 * numbers, dates, formatted texts and SQL literals, and gathers helpers for paths, lists, fields,
 * windows and database repair. A widget is first reduced to a value by ValoreControllo; numbers
 * then go through DoppioDi or DecimaleDi and dates through DataDaTesto, so a text is read alike by
 * the conversions built on them. Output runs the other way, through FormattaDecimale and its
 * masks. Field checks leave their verdict in the background colour: ImpostaNumero and
 * ControllaNumero paint a refused field with glColErrore, and CampoColore and ValidaForm later
 * look for a colour. Transactions fall back on the shared goDbase and gsNomeDb.
 */
#include "platform/testo/FunzGen.h"
#include "platform/testo/NumeroDigitato.h"

#include "platform/consegna/FileConsegna.h"
#include "platform/errori/CodiciErrore.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/Controlli.h"
#include "platform/dati/GestDb.h"
#include "platform/dati/RecDat.h"
#include "platform/finestre/SfondoControllo.h"
#include "platform/errori/ErroreRT.h"
#include "platform/testo/IniFile.h"
#include "platform/testo/Decimale.h"
#include "platform/dati/ValoriAvvio.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTabWidget>
#include <QUuid>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

namespace FunzGen {

namespace {

// The usual texts as typed: a sign, plain ASCII digits and a comma at most ("12", "-3", "2,50",
// ",5"), the text trimmed. Semplice: so, with a digit at least (the parts in segno, intera and
// decimali); Vuota: so, but without a digit (a comma alone), no number; Altra: any other form.
enum class Forma { Semplice, Vuota, Altra };
// The parts are views into the text that was read, not copies, so that text must outlive them.
struct Semplice {
    QChar segno; // '+', '-' or none
    QStringView intera, decimali;
};

// Walks the text once with the cursor i: sign, digits, comma, digits. "-12,5" gives '-', "12" and
// "5". It does not trim, so callers do. The parts may be half filled when the answer is not
// Semplice, and are to be used only then.
Forma LeggiSemplice(QStringView t, Semplice &s)
{
    qsizetype i = 0;
    if (!t.isEmpty() && (t.front() == u'+' || t.front() == u'-'))
        s.segno = t[i++];
    const auto cifre = [&t, &i] {
        const qsizetype da = i;
        while (i < t.size() && t[i] >= u'0' && t[i] <= u'9')
            ++i;
        return t.mid(da, i - da);
    };
    s.intera = cifre();
    const bool virgola = i < t.size() && t[i] == u',';
    if (virgola) {
        ++i;
        s.decimali = cifre();
    }
    // Anything left after the walk, such as a point, an exponent or a blank after the sign,
    // belongs to the wider patterns of TestoC. "1.234" stops at the point and comes back as Altra.
    if (i != t.size())
        return Forma::Altra;
    // "," and "-," are settled here as no number. A text with neither digit nor comma, such as
    // "-", goes back as Altra, and TestoC then refuses it for want of digits.
    if (s.intera.isEmpty() && s.decimali.isEmpty())
        return virgola ? Forma::Vuota : Forma::Altra;
    return Forma::Semplice;
}

// "1.234,5" → "1234.5"; nullopt when the text is not a number.
std::optional<std::string> TestoC(const QString &testo)
{
    // The trimmed copy has to stay alive and unchanged while parti is in use, because its views
    // point into it.
    QString t = testo.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    Semplice parti;
    switch (LeggiSemplice(t, parti)) {
    case Forma::Semplice: {
        // Read directly as the patterns below would read it.
        std::string c;
        if (!parti.segno.isNull())
            c += char(parti.segno.unicode());
        // C notation gets a digit before the point: ",5" becomes "0.5". Decimals are added only
        // when there are some, so "12," becomes "12" and not "12.".
        c += parti.intera.isEmpty() ? std::string("0") : parti.intera.toLatin1().toStdString();
        if (!parti.decimali.isEmpty())
            c += '.' + parti.decimali.toLatin1().toStdString();
        return c;
    }
    case Forma::Vuota:
        return std::nullopt;
    case Forma::Altra:
        break;
    }
    // With a comma, points can only be thousands marks and must stand in full groups of three:
    // "1.234,5" passes and "1.23,4" does not.
    static const QRegularExpression conVirgola(
        QStringLiteral(R"(^([+-]?)\s*(\d{1,3}(?:\.\d{3})+|\d*),(\d*)(?:[eE]([+-]?\d+))?$)"));
    // Without a comma a point is ambiguous, and this pattern decides it. Full groups after a first
    // digit other than zero are thousands, so "1.234" is 1234. "0.125", "1.23" and "1234.567" do
    // not fit and go on to the next pattern, where the point is the decimal one. The order of the
    // two tests therefore matters.
    static const QRegularExpression gruppi(QStringLiteral(R"(^([+-]?)\s*([1-9]\d{0,2}(?:\.\d{3})+)$)"));
    static const QRegularExpression semplice(
        QStringLiteral(R"(^([+-]?)\s*(\d*)(?:\.(\d*))?(?:[eE]([+-]?\d+))?$)"));
    QRegularExpressionMatch m;
    QString segno, intera, decimali, esp;
    if (t.contains(u',')) {
        m = conVirgola.match(t);
        if (!m.hasMatch())
            return std::nullopt;
        segno = m.captured(1);
        intera = m.captured(2).remove(u'.');
        decimali = m.captured(3);
        esp = m.captured(4);
    } else if ((m = gruppi.match(t)).hasMatch()) {
        segno = m.captured(1);
        intera = m.captured(2).remove(u'.');
    } else if ((m = semplice.match(t)).hasMatch()) {
        segno = m.captured(1);
        intera = m.captured(2);
        decimali = m.captured(3);
        esp = m.captured(4);
    } else {
        return std::nullopt;
    }
    // The patterns let both digit runs be empty, so texts such as "." or "e5" get this far and are
    // refused here.
    if (intera.isEmpty() && decimali.isEmpty())
        return std::nullopt;
    QString c = segno + (intera.isEmpty() ? QStringLiteral("0") : intera);
    if (!decimali.isEmpty())
        c += u'.' + decimali;
    if (!esp.isEmpty())
        c += u'e' + esp;
    return c.toStdString();
}

// Looks at the stored type alone: a text that reads as a number is not numeric here, and neither
// is a boolean, which the callers treat on its own as -1 or 0.
bool ENumerico(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool EIntero(const QVariant &v)
{
    return ENumerico(v) && v.metaType().id() != QMetaType::Double && v.metaType().id() != QMetaType::Float;
}

bool ENullo(const QVariant &v)
{
    return !v.isValid() || v.metaType().id() == QMetaType::Nullptr || v.isNull();
}

// Unsigned types are told apart because a value above the signed 64-bit maximum would turn
// negative if read with toLongLong.
bool ESenzaSegno(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// The value as an exact decimal; nullopt for empty, Null or not a number. A text reads as the
// number it writes; one beyond the double's range is no number, as for ANumero.
std::optional<Decimale> DecimaleDi(const QVariant &v)
{
    if (ENullo(v))
        return std::nullopt;
    // Integers skip the double on their way to Decimale, since a double holds whole numbers
    // exactly only up to 2^53.
    if (EIntero(v))
        return ESenzaSegno(v) ? Decimale(v.toULongLong()) : Decimale(v.toLongLong());
    if (ENumerico(v)) {
        const double x = v.toDouble();
        // The Decimale constructor throws on infinity and NaN, so these are turned into "no
        // number" before it is called.
        if (!std::isfinite(x))
            return std::nullopt;
        return Decimale(x);
    }
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        // True counts as -1, the same figure ValoreControllo gives for a checked button.
        return Decimale(v.toBool() ? -1 : 0);
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const QDate data = v.metaType().id() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
        if (!data.isValid())
            return std::nullopt;
        // A date counts as its days from DataZero, so 1 January 1900 is 2. The time of day of a
        // date-time is left out.
        return Decimale(DataZero().daysTo(data));
    }
    default:
        break;
    }
    const auto c = TestoC(v.toString());
    // The trial reading as a double serves only as a range check: "1e400" would read as infinity
    // and is refused. The result itself comes from the text, so it keeps digits that a double
    // would lose.
    if (!c || !std::isfinite(Decimale::DoppioDaTestoC(c->c_str())))
        return std::nullopt;
    return Decimale::DaTestoC(*c);
}

// The double of a plain text ("12", "-3", "2,50", " 0,125 "): a sign, at most fifteen significant
// digits and at most one comma. The whole number of its digits and the power of ten of its
// decimals are exact doubles, so their one division rounds as strtod rounds the same text.
std::optional<double> DoppioSemplice(const QString &testo)
{
    // A text that is not in the simple form, or is too long for exact doubles, gives nullopt here.
    // That does not mean it is no number: DoppioDi then tries the general reading.
    Semplice semplice;
    if (LeggiSemplice(QStringView(testo).trimmed(), semplice) != Forma::Semplice)
        return std::nullopt;
    std::uint64_t m = 0;
    int significative = 0;
    for (const QStringView parte : {semplice.intera, semplice.decimali})
        for (const QChar c : parte) {
            // Leading zeros are not significant and do not use up the fifteen places: in "0,125"
            // only three digits count, m ends as 125 and the result is 125 / 1000.
            if (m == 0 && c == u'0')
                continue;
            // Fifteen digits keep m below 10^15, well under 2^53, so its conversion to double is
            // exact. A sixteenth digit hands the text to the general reading.
            if (++significative > 15)
                return std::nullopt;
            m = m * 10 + (c.unicode() - u'0');
        }
    // Every decimal written counts here, zeros included: "0,0500" has m = 500 and four decimals,
    // which gives 500 / 10000. More than 22 decimals would need a power of ten that a double
    // cannot hold exactly.
    const qsizetype decimali = semplice.decimali.size();
    if (decimali > Decimale::Pot10DoppioMassima)
        return std::nullopt;
    const double x = static_cast<double>(m) / Decimale::Pot10Doppio(static_cast<int>(decimali));
    return semplice.segno == u'-' ? -x : x;
}

// The reading behind the double and bounded integer conversions. It never reports failure: null,
// unreadable, infinite and NaN values all come out as 0, so a caller that must tell 0 from "no
// number" has to ask ENumero first.
double DoppioDi(const QVariant &v)
{
    if (ENullo(v))
        return 0.0;
    if (ENumerico(v)) {
        const double x = v.toDouble();
        return std::isfinite(x) ? x : 0.0;
    }
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? -1.0 : 0.0;
    if (v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime) {
        const auto d = DecimaleDi(v);
        return d ? d->ADouble() : 0.0;
    }
    const QString testo = v.toString();
    // The quick reading is tried first and gives the same double as the longer way below, which
    // builds a C text and parses it.
    if (const auto x = DoppioSemplice(testo))
        return *x;
    const auto c = TestoC(testo);
    if (!c)
        return 0.0;
    const double x = Decimale::DoppioDaTestoC(c->c_str());
    return std::isfinite(x) ? x : 0.0;
}

// Whole number rounded half to even, held to [minimo, massimo].
qint64 InteroDi(const QVariant &v, qint64 minimo, qint64 massimo)
{
    // The comparison is made unsigned, which needs massimo to be zero or more. Once past it the
    // value fits a signed 64-bit integer, and toLongLong cannot wrap.
    if (EIntero(v) && ESenzaSegno(v))
        return v.toULongLong() > static_cast<quint64>(massimo) ? massimo : std::max(minimo, v.toLongLong());
    if (EIntero(v))
        return std::clamp<qint64>(v.toLongLong(), minimo, massimo);
    const double x = DoppioDi(v);
    // A half goes to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. Arrotonda differs, as
    // its nearest mode takes halves away from zero.
    const double r = std::nearbyint(x); // default rounding: half to even
    // The limits are tested on the double, before the cast, because casting a value out of range
    // is undefined. The largest qint64 becomes 2^63 as a double, hence "equal or above" in the
    // upper test.
    if (r <= static_cast<double>(minimo))
        return minimo;
    if (r >= static_cast<double>(massimo))
        return massimo;
    return static_cast<qint64>(r);
}

// Tries year-month-day first, then day-month-year with separators, then six or eight bare digits
// with the day first, so "311224" is 31 December 2024. Text after the date, such as a time, is
// accepted in the first two forms and ignored.
std::optional<QDate> DataDaTesto(const QString &testo)
{
    const QString t = testo.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T].*)?$)"));
    static const QRegularExpression dmy(QStringLiteral(R"(^(\d{1,2})[/.-](\d{1,2})[/.-](\d{1,4})(?:\s.*)?$)"));
    static const QRegularExpression compatta(QStringLiteral(R"(^(\d{2})(\d{2})(\d{2}|\d{4})$)"));
    int g = 0, m = 0, a = 0, cifreAnno = 0;
    QRegularExpressionMatch r;
    if ((r = iso.match(t)).hasMatch()) {
        a = r.captured(1).toInt();
        m = r.captured(2).toInt();
        g = r.captured(3).toInt();
        cifreAnno = 4;
    } else if ((r = dmy.match(t)).hasMatch() || (r = compatta.match(t)).hasMatch()) {
        g = r.captured(1).toInt();
        m = r.captured(2).toInt();
        a = r.captured(3).toInt();
        cifreAnno = static_cast<int>(r.captured(3).size());
    } else {
        return std::nullopt;
    }
    // The number of digits typed decides, not the value: "29" is 2029 and "30" is 1930, while a
    // year typed as "0029" stays 29.
    if (cifreAnno <= 2)
        a += a < 30 ? 2000 : 1900;
    // QDate does the calendar check: 31 February matches the patterns but makes an invalid date,
    // and is refused just below.
    const QDate d(a, m, g);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QString TestoDi(const QVariant &v)
{
    if (ENullo(v))
        return QString();
    return v.toString();
}

QString Separatori(QString s)
{
    s.replace(u'\\', u'/');
    return s;
}

} // namespace

// Day zero of the day counts: DecimaleDi counts from it and AData adds to it. AData also returns
// it for an empty or unreadable date, so those cannot be told apart from the number 0.
QDate DataZero() { return QDate(1899, 12, 30); }

// Gives the value a user sees in the widget. The chain ends with the "text" property, and a widget
// without one yields an invalid value, which the conversions treat as null.
QVariant ValoreControllo(const QWidget *c)
{
    if (!c)
        return QVariant();
    if (auto *e = qobject_cast<const QLineEdit *>(c))
        return e->text();
    if (auto *e = qobject_cast<const QComboBox *>(c))
        return e->currentText();
    if (auto *e = qobject_cast<const QLabel *>(c))
        return e->text();
    if (auto *e = qobject_cast<const QTextEdit *>(c))
        return e->toPlainText();
    if (auto *e = qobject_cast<const QPlainTextEdit *>(c))
        return e->toPlainText();
    if (auto *e = qobject_cast<const QAbstractSpinBox *>(c))
        return e->text();
    // A checkable button is worth its state, -1 or 0, and any other button its caption.
    if (auto *e = qobject_cast<const QAbstractButton *>(c))
        return e->isCheckable() ? QVariant(e->isChecked() ? -1 : 0) : QVariant(e->text());
    return c->property("text");
}

// Numbers and booleans are never empty, 0 included; an invalid date is, and so is a text of
// blanks. The last two parameters have no effect.
bool Vuoto(const QVariant &valore, int tipo, int, bool)
{
    if (ENullo(valore))
        return true;
    const int id = valore.metaType().id();
    if (id == QMetaType::QDate)
        return !valore.toDate().isValid();
    if (id == QMetaType::QDateTime)
        return !valore.toDateTime().isValid();
    if (id != QMetaType::QString && id != QMetaType::QByteArray && id != QMetaType::QChar)
        return false;
    QString t = valore.toString();
    // For a date, the separators and underscores of an input mask do not count as content:
    // "__/__/____" is empty. For other kinds the same text is not.
    if (tipo == TvData) {
        static const QRegularExpression maschera(QStringLiteral(R"([\s/.\-_:])"));
        t.remove(maschera);
    }
    return t.trimmed().isEmpty();
}

bool Vuoto(const QWidget *controllo, int tipo, int modo, bool spare)
{
    return Vuoto(ValoreControllo(controllo), tipo, modo, spare);
}

// Dates are excluded by hand, since DecimaleDi would give their day count. Booleans do pass, being
// worth -1 or 0.
bool ENumero(const QVariant &valore)
{
    switch (valore.metaType().id()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return false;
    default:
        return DecimaleDi(valore).has_value();
    }
}

double ANumero(const QVariant &valore, bool) { return DoppioDi(valore); }
double ANumero(const QWidget *controllo, bool flag) { return ANumero(ValoreControllo(controllo), flag); }

// Holds the result to 16 bits whatever the size of int: 40000 gives 32767 and does not wrap.
int AIntero(const QVariant &valore, bool, bool)
{
    return static_cast<int>(InteroDi(valore, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
}
int AIntero(const QWidget *controllo, bool f1, bool f2) { return AIntero(ValoreControllo(controllo), f1, f2); }

// Holds the result to 32 bits even where long is wider.
long ALong(const QVariant &valore, bool, bool)
{
    return static_cast<long>(InteroDi(valore, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}
long ALong(const QWidget *controllo, bool f1, bool f2) { return ALong(ValoreControllo(controllo), f1, f2); }

float ASingle(const QVariant &valore, bool)
{
    const double x = DoppioDi(valore);
    // Values beyond the float range stop at its largest finite value, with their sign, before the
    // cast could go out of range.
    if (std::fabs(x) > std::numeric_limits<float>::max())
        return x < 0 ? std::numeric_limits<float>::lowest() : std::numeric_limits<float>::max();
    return static_cast<float>(x);
}

// Currency is held as whole ten-thousandths: 12,34567 is rounded to 12,3457 and stored as 123457.
// The work is done in Decimale, so no binary remainder decides the fourth decimal. What is not a
// number gives 0.
Valuta AValuta(const QVariant &valore, bool)
{
    const auto d = DecimaleDi(valore);
    if (!d)
        return 0;
    constexpr Valuta massimo = std::numeric_limits<Valuta>::max();
    const auto q = (d->Arrotondato(-4) * Decimale(1, 4)).Intero();
    // Intero is empty when the figure exceeds 64 bits, and the sign of the value then picks the
    // limit. The lower limit is -massimo, not the type's own minimum, so a stored amount can be
    // negated without overflow.
    if (!q || *q < -massimo)
        return d->Negativo() ? -massimo : massimo;
    return *q;
}

double DaValuta(Valuta v) { return Decimale(v, -4).ADouble(); }

// Never fails: what cannot be read as a date becomes DataZero. A text holding a plain number such
// as "12" is not taken as a day count; only values of a numeric type are.
QDate AData(const QVariant &valore, bool)
{
    if (ENullo(valore))
        return DataZero();
    const int id = valore.metaType().id();
    if (id == QMetaType::QDate)
        return valore.toDate().isValid() ? valore.toDate() : DataZero();
    if (id == QMetaType::QDateTime)
        return valore.toDateTime().isValid() ? valore.toDateTime().date() : DataZero();
    if (ENumerico(valore)) {
        const double giorni = valore.toDouble();
        // The limit on the days, about eight thousand years either way, also keeps the cast to
        // qint64 in range.
        if (!std::isfinite(giorni) || std::fabs(giorni) > 3.0e6)
            return DataZero();
        // The fraction is the time of day and is dropped downward: 1.75 is 31 December 1899, and
        // -0.25 is 29 December 1899.
        return DataZero().addDays(static_cast<qint64>(std::floor(giorni)));
    }
    return DataDaTesto(valore.toString()).value_or(DataZero());
}
QDate AData(const QWidget *controllo, bool flag) { return AData(ValoreControllo(controllo), flag); }

QDate DataOggi(const QVariant &data, int)
{
    // Only a null value means today. An empty or unreadable text goes to AData and comes out as
    // DataZero.
    if (ENullo(data))
        return QDate::currentDate();
    return AData(data);
}

double Arrotonda(double valore, const QString &modo, double passo, int esponente)
{
    // With no finite value or no usable step there is no multiple to round to, so the value goes
    // back unchanged.
    if (!std::isfinite(valore) || !std::isfinite(passo) || passo == 0.0)
        return valore;
    // Most amounts of a pass are already whole cents (sums of stored amounts): when the value is
    // the double nearest to a decimal of at most 15 digits with no digit below 10^esponente,
    // that decimal is the value's own 15-digit reading and already a multiple of the unit, so
    // every mode leaves it as it is and the result is the value itself. Zero goes the long way
    // (its sign is not kept there).
    if (passo == 1.0 && esponente <= 0 && esponente >= -15 && valore != 0.0) {
        static constexpr double potenze[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const double p = potenze[-esponente];
        const double intero = std::nearbyint(valore * p);
        // 12.34 to the cent gives 1234, and 1234 / 100 is the same double, so it is returned at
        // once. 2.675 gives 268, and 2.68 is another double, so it takes the exact way below and
        // becomes 2.68 in the nearest mode.
        if (std::fabs(intero) < 1e15 && intero / p == valore)
            return valore;
    }
    // No double has a digit beyond 10^±340: a finer or coarser unit gives the same double.
    const int limite = 1000;
    return Decimale(valore)
        .Arrotondato(Decimale(passo), std::clamp(esponente, -limite, limite), Decimale::ModoDaLettera(modo))
        .ADouble();
}

namespace {

// The value rounded to the decimals of the mask and written with it (see the header).
QString FormattaDecimale(const Decimale &valore, QStringView maschera)
{
    // The first point splits the mask. Each character after it stands for one decimal, whatever
    // the character is.
    const qsizetype punto = maschera.indexOf(u'.');
    const QStringView intera = punto < 0 ? maschera : maschera.left(punto);
    const QStringView decimali = punto < 0 ? QStringView() : maschera.mid(punto + 1);
    const qsizetype n = decimali.size();
    const Decimale r = valore.Arrotondato(-static_cast<std::int64_t>(n));
    // Zero is written only if the whole part of the mask has a "0": with "#,##0" it reads "0",
    // with "#,###" the text is empty. The test is on the rounded value, so 0,001 at two decimals
    // counts as zero too.
    if (r.Zero() && !intera.contains(u'0'))
        return QString();
    const std::string testo = r.TestoC();
    const bool neg = r.Negativo();
    const std::string_view cifre = std::string_view(testo).substr(neg ? 1 : 0);
    const size_t p = cifre.find('.');
    const std::string_view cifreIntere = cifre.substr(0, p);
    const std::string_view cifreDec = p == std::string_view::npos ? std::string_view() : cifre.substr(p + 1);
    // Optional decimals ("#") are dropped from the right while they are zeros (the missing
    // decimals of the text are zeros).
    auto decimale = [&](qsizetype i) { return static_cast<size_t>(i) < cifreDec.size() ? cifreDec[static_cast<size_t>(i)] : '0'; };
    // Only "#" places can go, and the loop stops at the first fixed place or non-zero digit. With
    // "0.00##", 1.5 loses the last two places and is written "1,50".
    qsizetype fine = n;
    while (fine > 0 && decimali.at(fine - 1) == u'#' && decimale(fine - 1) == '0')
        --fine;
    // One comma anywhere in the whole part turns on grouping by threes. The number of zeros there
    // sets no minimum width: 5 under "000" is still "5".
    const bool migliaia = intera.contains(u',');
    const auto lunghezza = static_cast<qsizetype>(cifreIntere.size());
    QString out;
    out.reserve(1 + lunghezza + lunghezza / 3 + 1 + fine);
    if (neg)
        out += u'-';
    for (qsizetype i = 0; i < lunghezza; ++i) {
        // A point goes in where the digits still to be written are a multiple of three: in
        // 1234567, before the second and the fifth digit, giving "1.234.567".
        if (migliaia && i > 0 && (lunghezza - i) % 3 == 0)
            out += u'.';
        out += QLatin1Char(cifreIntere[static_cast<size_t>(i)]);
    }
    if (fine > 0) {
        out += u',';
        for (qsizetype i = 0; i < fine; ++i)
            out += QLatin1Char(decimale(i));
    }
    return out;
}

} // namespace

QString FormattaMaschera(double valore, const QString &maschera)
{
    return FormattaDecimale(std::isfinite(valore) ? Decimale(valore) : Decimale(), maschera);
}

// Formats for a field whose text will be read again. Dropping optional decimals can leave a lone
// point: 1234 under "#,##0.##" is written "1.234", which might be taken for 1 and 234 thousandths.
// The text is therefore read back, and if the figure differs it is written again as "1.234,00".
QString FormattaCampo(double valore, const QString &maschera)
{
    const Decimale x = std::isfinite(valore) ? Decimale(valore) : Decimale();
    const QString testo = FormattaDecimale(x, maschera);
    const qsizetype punto = maschera.indexOf(u'.');
    if (testo.isEmpty() || punto < 0 || !maschera.mid(punto + 1).contains(u'#'))
        return testo;
    const int decimali = static_cast<int>(maschera.size() - punto - 1);
    const auto riletto = NumeroDigitato::Leggi(testo, decimali);
    // The comparison is with the value rounded to the mask's decimals, since the text cannot hold
    // more than that.
    if (riletto && *riletto == x.Arrotondato(-decimali))
        return testo;
    // Every decimal written: the text then has its comma and reads one way only.
    QString intera = maschera.left(punto + 1);
    intera.append(QString(maschera.size() - punto - 1, u'0'));
    return FormattaDecimale(x, intera);
}

// Builds a mask from the model and the decimals, then formats with it. With maschera true the mask
// itself is the result and the value is not looked at.
QString FormatoNumero(const QVariant &valore, int decimali, const QVariant &riempi, bool maschera,
                      const QString &modello, const QVariant &, const QString &, const QString &segnoDec)
{
    const QString fill = ENullo(riempi) ? QString() : riempi.toString().left(1);
    const QStringView modelloUsato = modello.isEmpty() ? QStringView(u"#,##0") : QStringView(modello);
    // The character for the decimals that are always shown is the first of riempi, else the first
    // of segnoDec, else "0". If it is "#", FormattaDecimale treats those decimals as optional.
    const QChar cifra = !fill.isEmpty() ? fill.at(0) : (!segnoDec.isEmpty() ? segnoDec.at(0) : QChar(u'0'));
    QString schema;
    schema.reserve(modelloUsato.size() + (decimali > 0 ? 1 + decimali : 0));
    for (const QChar c : modelloUsato)
        schema += c == u'^' ? (fill.isEmpty() ? QChar(u'0') : fill.at(0)) : c;
    if (decimali >= 10) {
        // Combined decimals: the tens are the digits always shown, the units those shown only
        // when not a trailing zero (2 shown and 4 kept is 22).
        schema += u'.';
        // For 22 the quotient and the remainder give two places each, so the default model becomes
        // "#,##0.00##".
        schema.append(QString(decimali / 10, cifra));
        schema.append(QString(decimali % 10, u'#'));
    } else if (decimali > 0) {
        schema += u'.';
        schema.append(QString(decimali, cifra));
    }
    if (maschera)
        return schema;
    // An empty value stays an empty text, while one that is present but not a number is written as
    // zero.
    if (Vuoto(valore))
        return QString();
    return FormattaDecimale(DecimaleDi(valore).value_or(Decimale()), schema);
}

QString FormattaConto(const QVariant &valore, const QString &maschera)
{
    // The mask "conto" splits an account code after its second and fourth characters: "1234567"
    // becomes "12-34-567" and "12" stays "12". Hyphens already there are removed first, so
    // formatting a formatted code changes nothing.
    if (maschera.trimmed().compare(u"conto", Qt::CaseInsensitive) == 0) {
        QString s = TestoDi(valore).trimmed();
        s.remove(u'-');
        if (s.isEmpty())
            return QString();
        QString out = s.left(2);
        const QString mastro = s.mid(2, 2), conto = s.mid(4);
        if (!mastro.isEmpty() || !conto.isEmpty())
            out += u'-' + mastro;
        if (!conto.isEmpty())
            out += u'-' + conto;
        return out;
    }
    if (Vuoto(valore))
        return QString();
    // Here "^" is a decimal shown only when needed ("#,###.^^^^^^": up to six decimals).
    QString m = maschera;
    const qsizetype punto = m.indexOf(u'.');
    if (punto >= 0)
        m = m.left(punto + 1) + m.mid(punto + 1).replace(u'^', u'#');
    return FormattaMaschera(ANumero(valore), m);
}
QString FormattaConto(const QWidget *controllo, const QString &maschera)
{
    return FormattaConto(ValoreControllo(controllo), maschera);
}

// The way back from the "conto" form: "12-34-567" becomes "1234567". The mask is not used.
QString LeggiConto(const QVariant &valore, const QString &)
{
    QString s = TestoDi(valore);
    s.remove(u'-');
    s.remove(u' ');
    return s;
}
QString LeggiConto(const QWidget *controllo, const QString &maschera)
{
    return LeggiConto(ValoreControllo(controllo), maschera);
}

// Fixed, not taken from the locale, to agree with the comma that FormattaDecimale writes and
// TestoC reads.
QString SepDecimali() { return QStringLiteral(","); }

// Writes the value as a complete literal, quotes included, ready to be joined into a statement.
// Null gives NULL for every kind. Unreadable numbers become 0, as in DoppioDi, but an unreadable
// date throws, so that DataZero is not stored in its place.
QString LetteraleSql(const QVariant &valore, int tipo, const QVariant &)
{
    if (ENullo(valore))
        return QStringLiteral("NULL");
    switch (tipo) {
    case TvIntero:
    case TvLong:
        // The lowest 64-bit integer is left out, since its digits without the minus sign exceed
        // the largest positive one.
        return QString::number(InteroDi(valore, std::numeric_limits<qint64>::min() + 1,
                                        std::numeric_limits<qint64>::max()));
    case TvSingolo:
    case TvDoppio:
    case TvValuta: {
        const double x = DoppioDi(valore);
        // The shortest digits that read back as the same double, with a point whatever the locale.
        return QString::number(x, 'g', QLocale::FloatingPointShortest);
    }
    case TvData: {
        const int id = valore.metaType().id();
        QDateTime dt;
        if (id == QMetaType::QDateTime) {
            dt = valore.toDateTime();
        } else if (id == QMetaType::QDate) {
            dt = QDateTime(valore.toDate(), QTime(0, 0));
        } else if (ENumerico(valore)) {
            dt = QDateTime(AData(valore), QTime(0, 0));
        } else {
            // A date mask left blank is stored as NULL; only a text with some content can raise
            // the error below.
            if (Vuoto(valore, TvData))
                return QStringLiteral("NULL");
            const QString t = valore.toString().trimmed();
            const auto d = DataDaTesto(t);
            if (!d)
                throw ErroreRT(13, QStringLiteral("Tipo non corrispondente: data non valida \"%1\"").arg(t),
                               QStringLiteral("FunzGen.LetteraleSql"));
            QTime ora(0, 0);
            // The time must close the text, and its seconds are optional: a missing group reads as
            // 0. An impossible time such as 25:00 falls back to midnight and the date is kept.
            static const QRegularExpression conOra(QStringLiteral(R"([ T](\d{1,2}):(\d{2})(?::(\d{2}))?$)"));
            const auto m = conOra.match(t);
            if (m.hasMatch())
                ora = QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
            dt = QDateTime(*d, ora.isValid() ? ora : QTime(0, 0));
        }
        if (!dt.isValid())
            return QStringLiteral("NULL");
        // The engines' dates and the literal's form hold four-digit years only.
        if (dt.date().year() < 1 || dt.date().year() > 9999)
            throw ErroreRT(13, QStringLiteral("Tipo non corrispondente: data fuori intervallo %1").arg(dt.date().year()),
                           QStringLiteral("FunzGen.LetteraleSql"));
        const QTime t = dt.time();
        // At midnight only the date is written, so a plain date and a date-time at 00:00 give the
        // same literal.
        const QString testo = t == QTime(0, 0) ? dt.date().toString(Qt::ISODate)
                                              : dt.date().toString(Qt::ISODate) + u' ' + t.toString(u"HH:mm:ss");
        return u'\'' + testo + u'\'';
    }
    default: {
        QString t = valore.metaType().id() == QMetaType::QDate ? valore.toDate().toString(Qt::ISODate)
                                                               : valore.toString();
        t.remove(QChar(0)); // no engine stores the NUL character in a text
        // Doubling the quotes keeps the text inside its literal: "dell'anno" becomes 'dell''anno'.
        t.replace(u'\'', QStringLiteral("''"));
        return u'\'' + t + u'\'';
    }
    }
}

namespace {
// Resolves the target of a transaction: the given database or else goDbase, the given key or else
// gsNomeDb when it is blank. With no database at all it throws error 91 before anything is
// started.
std::pair<GestDb *, QString> Database(GestDb *db, const QString &chiave)
{
    GestDb *d = db ? db : goDbase;
    if (!d)
        throw ErroreRT(91, QStringLiteral("Oggetto database non impostato."), QStringLiteral("FunzGen"));
    return {d, chiave.trimmed().isEmpty() ? gsNomeDb : chiave};
}
} // namespace

// The target is worked out anew at each call, so the ConfermaTrans or AnnullaTrans that closes
// this transaction must be given the same db and key. If they are left out, goDbase and gsNomeDb
// must not change in between.
void IniziaTrans(const QVariant &, bool, GestDb *db, const QString &chiave)
{
    const auto [d, k] = Database(db, chiave);
    d->IniziaTransazione(k);
}

void ConfermaTrans(const QVariant &, bool, GestDb *db, const QString &chiave)
{
    const auto [d, k] = Database(db, chiave);
    d->ConfermaTransazione(k);
}

void AnnullaTrans(const QVariant &, bool, GestDb *db, const QString &chiave)
{
    const auto [d, k] = Database(db, chiave);
    d->AnnullaTransazione(k);
}

long DimensioneCampo(const RecordsetMotore &recordset, const QString &campo) { return recordset.Campo(campo).Size; }

long CodErrore(long numero)
{
    if (numero == 5)
        return CodiciErrore::MenuNonInEsecuzione;
    return numero;
}

// Finds a switch in a command line: in "/Dabc /P12" the letter "P" gives "12". An absent switch
// gives an empty text, and one without a value gives the switch itself, such as "/P", so the two
// can be told apart. The first match wins, in either case of letters.
QString ParRiga(const QString &riga, const QString &lettera)
{
    if (lettera.isEmpty())
        return QString();
    const QString cerca = u'/' + lettera;
    qsizetype da = 0;
    while (true) {
        const qsizetype p = riga.indexOf(cerca, da, Qt::CaseInsensitive);
        if (p < 0)
            return QString();
        // A slash opens a switch only at the start or after a blank, so the slashes inside a path
        // are not mistaken for one.
        if (p == 0 || riga.at(p - 1).isSpace()) {
            const qsizetype inizio = p + cerca.size();
            qsizetype fine = inizio;
            while (fine < riga.size()) {
                // The value runs up to the next slash that follows a blank, and may hold slashes
                // and blanks itself: "/D/tmp/my file /P1" gives "/tmp/my file" for "D".
                if (riga.at(fine) == u'/' && fine > inizio && riga.at(fine - 1).isSpace())
                    break;
                ++fine;
            }
            const QString valore = riga.mid(inizio, fine - inizio).trimmed();
            return valore.isEmpty() ? riga.mid(p, cerca.size()) : valore;
        }
        da = p + 1;
    }
}

// Answers -1 for yes and 0 for no. A folder of that name does not count as a file.
int EsisteFile(const QString &percorso)
{
    if (percorso.trimmed().isEmpty())
        return 0;
    const QFileInfo fi(percorso);
    return fi.exists() && fi.isFile() ? -1 : 0;
}

QString UnisciPercorso(const QString &nome, const QString &drive, const QString &cartella, const QVariant &)
{
    QStringList parti;
    // Leading slashes survive only in the first part, where they make the path absolute. A bare
    // "/" is stored as an empty part, and the join then puts the slash back: "/", "data/" and
    // "a.txt" give "/data/a.txt".
    auto aggiungi = [&](QString p, bool primo) {
        p = Separatori(p.trimmed());
        while (p.size() > 1 && p.endsWith(u'/'))
            p.chop(1);
        if (!primo)
            while (p.startsWith(u'/'))
                p.remove(0, 1);
        if (!p.isEmpty() && p != u"/")
            parti << p;
        else if (p == u"/" && primo)
            parti << QString();
    };
    aggiungi(drive, true);
    // When drive added nothing, the folder is the first part and keeps its leading slash.
    aggiungi(cartella, parti.isEmpty());
    QStringList pezzi;
    // In the name, "." and ".." steps and extra slashes are dropped, so "../a/b" adds "a/b" and
    // cannot climb out of the folder. Drive and folder are not filtered this way.
    for (const QString &pezzo : Separatori(nome).split(u'/', Qt::SkipEmptyParts))
        if (pezzo != u"." && pezzo != u"..")
            pezzi << pezzo;
    if (!pezzi.isEmpty())
        parti << pezzi.join(u'/');
    if (parti.size() == 1 && parti.first().isEmpty())
        return QStringLiteral("/");
    return parti.join(u'/');
}

QString SoloPercorso(const QString &percorso)
{
    // Separatori swaps one character for one, so a position found in p is valid in percorso too,
    // and the result keeps the slashes as they were written.
    const QString p = Separatori(percorso);
    const qsizetype ultimo = p.lastIndexOf(u'/');
    return ultimo < 0 ? QString() : percorso.left(ultimo);
}

QString CartellaWindows()
{
    // The environment variable wins; without it the folder is the "data" one under the source
    // directory fixed at build time.
    const QString dati = qEnvironmentVariable("VENDULINI_DATA");
    if (!dati.isEmpty())
        return QDir::cleanPath(dati);
    return QDir::cleanPath(QStringLiteral(VENDULINI_SOURCE_DIR) + QStringLiteral("/data"));
}

QString CartellaLavoro() { return QDir::tempPath(); }

// Returns the length of the value found. 0 means either a missing entry, with valore set to the
// default, or an entry that is there but empty, with valore empty.
int LeggiIni(const QString &sezione, const QString &chiave, const QString &predefinito, QString &valore,
             const QString &fileIni, QVariant *)
{
    const auto v = fileIni.isEmpty() ? std::nullopt : IniFile::Leggi(fileIni, sezione, chiave);
    if (!v) {
        valore = predefinito;
        return 0;
    }
    valore = *v;
    return static_cast<int>(v->size());
}

int LeggiIniCoppia(const QString &sezione, const QString &chiave, const QString &predefinito, QString &valore,
                   const QString &filePrincipale, const QString &fileSecondo)
{
    QString v;
    // An empty entry counts as missing here, since its length is 0, and the second file gets its
    // turn.
    if (LeggiIni(sezione, chiave, predefinito, v, filePrincipale) > 0) {
        valore = v;
        return static_cast<int>(v.size());
    }
    // The second file is skipped when it is the first under another spelling, as reading it again
    // could only give the same answer.
    if (!fileSecondo.isEmpty() && QDir::cleanPath(fileSecondo).compare(QDir::cleanPath(filePrincipale), Qt::CaseInsensitive) != 0
        && LeggiIni(sezione, chiave, predefinito, v, fileSecondo) > 0) {
        valore = v;
        return static_cast<int>(v.size());
    }
    valore = predefinito;
    return 0;
}

// Compares whole entries, blanks around them ignored: "A1" is in "A1; B2" but "A" is not. A blank
// code is in no list, even one with empty entries.
bool InLista(const QString &codice, const QString &lista, const QString &separatore, int modo)
{
    const Qt::CaseSensitivity cs = modo == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QString c = codice.trimmed();
    if (c.isEmpty())
        return false;
    for (const QString &v : lista.split(separatore.isEmpty() ? QStringLiteral(";") : separatore))
        if (v.trimmed().compare(c, cs) == 0)
            return true;
    return false;
}

// Searches backward and counts from 1, with 0 for not found. A start below 1 means the end of the
// text: "bc" in "abcabc" is at 5 from there, and at 2 when the start is 4.
long Posizione(long inizio, const QString &testo, const QString &cercato, int modo)
{
    if (cercato.isEmpty() || testo.isEmpty())
        return 0;
    const Qt::CaseSensitivity cs = modo == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const qsizetype da = inizio < 1 ? testo.size() - 1 : std::min<qsizetype>(inizio - 1, testo.size() - 1);
    const qsizetype p = testo.lastIndexOf(cercato, da, cs);
    return p < 0 ? 0 : static_cast<long>(p + 1);
}

long Posizione(const QVariantList &a)
{
    return Posizione(a.value(0).toLongLong(), a.value(1).toString(), a.value(2).toString(), a.value(3).toInt());
}

QString Sostituisci(const QString &testo, const QString &cerca, const QString &sostituto, int modo)
{
    if (cerca.isEmpty())
        return testo;
    QString t = testo;
    return t.replace(cerca, sostituto, modo == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

// The arguments are read from element 1 on; element 0 is not used. Missing ones read as an empty
// text or 0.
QString Sostituisci(const QVariantList &a)
{
    return Sostituisci(a.value(1).toString(), a.value(2).toString(), a.value(3).toString(), a.value(4).toInt());
}

// Empty entries are kept, so "a,,b" gives three, while an empty text gives none. The default
// separator is a comma, unlike the semicolon of InLista.
int DividiLista(const QString &testo, const QString &separatore, QStringList &lista)
{
    lista.clear();
    if (testo.isEmpty())
        return 0;
    lista = testo.split(separatore.isEmpty() ? QStringLiteral(",") : separatore);
    return static_cast<int>(lista.size());
}

// Values that are not numbers count as 0 and take part: the greatest of -5 and an empty value is
// 0. Minimo works likewise.
double Massimo(const QVariantList &valori)
{
    if (valori.isEmpty())
        return 0;
    double m = ANumero(valori.first());
    for (const QVariant &v : valori)
        m = std::max(m, ANumero(v));
    return m;
}

double Minimo(const QVariantList &valori)
{
    if (valori.isEmpty())
        return 0;
    double m = ANumero(valori.first());
    for (const QVariant &v : valori)
        m = std::min(m, ANumero(v));
    return m;
}

// The result has exactly lunghezza characters: longer texts lose their right end and shorter ones
// are padded. "D" puts the text at the right, so "7" to 3 with "0" gives "007"; any other side
// pads after it.
QString Riempi(const QString &testo, int lunghezza, const QString &carattere, const QString &lato)
{
    if (lunghezza <= 0)
        return QString();
    const QChar c = carattere.isEmpty() ? QChar(u' ') : carattere.at(0);
    if (testo.size() >= lunghezza)
        return testo.left(lunghezza);
    return lato.trimmed().compare(u"D", Qt::CaseInsensitive) == 0 ? testo.rightJustified(lunghezza, c)
                                                                    : testo.leftJustified(lunghezza, c);
}

} // namespace FunzGen

// --- database files and form helpers ---------------------------------------------------------

namespace FunzGen {

namespace {

// "ok" from SQLite's integrity check of the file, or the first problem it names.
QString Integrita(const QString &file, bool *eDatabase)
{
    // A fresh name for each call, because addDatabase replaces an existing connection that has the
    // same name.
    const QString nome = QStringLiteral("vendulini_ripara_") + QUuid::createUuid().toString(QUuid::Id128);
    QString esito;
    *eDatabase = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(file);
        // Opened read-only, so the check neither changes the file nor creates a missing one.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next()) {
                *eDatabase = true;
                esito = q.value(0).toString();
            } else {
                // A check that fails does not rule out a database: only the "not a database"
                // message does. A damaged file is thus still reported as one, and RiparaDb goes on
                // to rebuild it.
                esito = q.lastError().text();
                *eDatabase = !esito.contains(QLatin1String("not a database"), Qt::CaseInsensitive);
            }
        }
        db.close();
    }
    // The inner block has ended the lives of the database handle and the query, as Qt requires
    // before a connection is removed.
    QSqlDatabase::removeDatabase(nome);
    return esito;
}

// A sound copy of a damaged file in nuovo: first the indexes rebuilt from the tables, then,
// when that is not enough, every table's rows read into a new file with the same schema.
bool Ricostruisci(const QString &file, const QString &nuovo)
{
    bool eDb = false;
    if (FileConsegna::CopiaInNuovo(file, nuovo)) {
        const QString nome = QStringLiteral("vendulini_reindex_") + QUuid::createUuid().toString(QUuid::Id128);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
            db.setDatabaseName(nuovo);
            if (db.open())
                QSqlQuery(db).exec(QStringLiteral("REINDEX"));
            db.close();
        }
        QSqlDatabase::removeDatabase(nome);
        if (Integrita(nuovo, &eDb).compare(QLatin1String("ok"), Qt::CaseInsensitive) == 0)
            return true;
        // The second attempt starts from an empty file, so the copy that did not pass must go
        // first.
        QFile::remove(nuovo);
    }
    // The engine makes a missing file wherever a link leads: the new file is made here first.
    const int fd = FileConsegna::CreaNuovo(nuovo);
    if (fd < 0)
        return false;
    ::close(fd);
    const QString nome = QStringLiteral("vendulini_ricostruisci_") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(nuovo);
        ok = db.open();
        QSqlQuery q(db);
        ok = ok && q.exec(QStringLiteral("ATTACH DATABASE ") + LetteraleSql(file) + QStringLiteral(" AS danneggiato"));
        QList<QPair<QString, QString>> tabelle;
        QStringList altri;
        // Entries without SQL, such as automatic indexes, and SQLite's own tables are left out,
        // because the engine makes them itself. Row order recreates things in the order of the
        // original schema.
        if (ok && q.exec(QStringLiteral("SELECT type, name, sql FROM danneggiato.sqlite_master "
                                        "WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%' ORDER BY rowid"))) {
            while (q.next()) {
                // Tables are set apart because the indexes, views and triggers have to wait until
                // the rows are in: a trigger already in place would fire on every copied row.
                if (q.value(0).toString() == u"table")
                    tabelle.append({q.value(1).toString(), q.value(2).toString()});
                else
                    altri << q.value(2).toString();
            }
        } else {
            ok = false;
        }
        for (const auto &[t, ddl] : tabelle) {
            QString n = t;
            n.replace(u'"', QStringLiteral("\"\""));
            // The table's own statement names no schema, so it creates the table in main, with the
            // same columns in the same order; that is what lets SELECT * line up. One failure
            // makes ok false and stops all later steps.
            ok = ok && q.exec(ddl)
                 && q.exec(QStringLiteral("INSERT INTO main.\"") + n + QStringLiteral("\" SELECT * FROM danneggiato.\"") + n
                           + QStringLiteral("\""));
        }
        for (const QString &ddl : altri)
            ok = ok && q.exec(ddl);
        // The query has to let go of its last statement, or the attached file could still be in
        // use when it is detached.
        q.finish();
        q.exec(QStringLiteral("DETACH DATABASE danneggiato"));
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return ok;
}

QString TestoCampo(const QWidget *c) { return ValoreControllo(c).toString(); }

void ScriviTesto(QWidget *c, const QString &t)
{
    if (auto *e = qobject_cast<QLineEdit *>(c))
        e->setText(t);
    else if (auto *e = qobject_cast<QComboBox *>(c); e && e->isEditable())
        e->setEditText(t);
    else if (auto *e = qobject_cast<QLabel *>(c))
        e->setText(t);
    else if (auto *e = qobject_cast<QTextEdit *>(c))
        e->setPlainText(t);
    else if (auto *e = qobject_cast<QPlainTextEdit *>(c))
        e->setPlainText(t);
    else if (c)
        c->setProperty("text", t);
}

// The field helpers take the kind as a field type code (TipoCampo: 7 double, 5 currency,
// 3 integer, 10 text).
bool ENumericoTipo(int tipo) { return TipoCampo::Numerico(tipo); }

} // namespace

// Returns 0 when the file is sound or has been repaired, 3024 when there is no such file, 3051
// when copying or replacing fails, and DatabaseNonRiconosciuto when it is no database or cannot be
// rebuilt. A sound file is not touched.
long RiparaDb(const QString &percorso, QVariant *)
{
    const QFileInfo fi(percorso);
    if (!fi.exists() || !fi.isFile())
        return 3024;
    const QString file = fi.absoluteFilePath();
    bool eDb = false;
    if (Integrita(file, &eDb).compare(QLatin1String("ok"), Qt::CaseInsensitive) == 0)
        return 0;
    if (!eDb)
        return CodiciErrore::DatabaseNonRiconosciuto;
    // The damaged file is kept as found, whatever follows.
    const QString copia = file + QStringLiteral(".copia-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    if (!FileConsegna::CopiaInNuovo(file, copia))
        return 3051;
    // The write-ahead log can hold committed changes that are not yet in the main file. It is
    // copied under the copy's own name, where SQLite looks for it.
    for (const char *suffisso : {"-wal", "-shm"})
        if (QFile::exists(file + QLatin1String(suffisso)))
            FileConsegna::CopiaInNuovo(file + QLatin1String(suffisso), copia + QLatin1String(suffisso));
    const QString nuovo = file + QStringLiteral(".riparato");
    // A file left behind by an interrupted run would be in the way of the new one.
    QFile::remove(nuovo);
    bool nuovoDb = false;
    // The rebuild reads from the copy, not from the original, and its result must pass the
    // integrity check before the original is replaced.
    if (!Ricostruisci(copia, nuovo) || Integrita(nuovo, &nuovoDb).compare(QLatin1String("ok"), Qt::CaseInsensitive) != 0) {
        QFile::remove(nuovo);
        return CodiciErrore::DatabaseNonRiconosciuto;
    }
    // The old side files must be gone before the new file takes the name, or SQLite could take the
    // old log for part of the new database.
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
    if (!QFile::remove(file) || FileConsegna::SpostaSenzaSostituire(nuovo, file) != FileConsegna::Esito::Fatto)
        return 3051;
    return 0;
}

// Completes a typed date and writes it back as dd/MM/yyyy. "5" is the 5th of this month, "5/3" and
// "0503" are 5 March of this year, and other forms go to DataDaTesto. An empty field or blank mask
// is accepted as it is.
long ControllaCampoData(QWidget *campo, int, bool messaggi, QString *messaggio)
{
    const QString t = TestoCampo(campo).trimmed();
    if (Vuoto(t, TvData))
        return 0;
    const QDate oggi = QDate::currentDate();
    std::optional<QDate> data;
    static const QRegularExpression soloGiorno(QStringLiteral(R"(^(\d{1,2})$)"));
    static const QRegularExpression giornoMese(QStringLiteral(R"(^(\d{1,2})[/.-](\d{1,2})$)"));
    static const QRegularExpression giornoMeseCompatto(QStringLiteral(R"(^(\d{2})(\d{2})$)"));
    QRegularExpressionMatch m;
    if ((m = soloGiorno.match(t)).hasMatch())
        data = QDate(oggi.year(), oggi.month(), m.captured(1).toInt());
    else if ((m = giornoMese.match(t)).hasMatch() || (m = giornoMeseCompatto.match(t)).hasMatch())
        data = QDate(oggi.year(), m.captured(2).toInt(), m.captured(1).toInt());
    else
        data = DataDaTesto(t);
    long esito = 0;
    // -657434 is for a text that makes no date, 31 in a short month included, and -2 for a real
    // date outside the years 1753 to 9999. On either one the field keeps what was typed.
    if (!data || !data->isValid())
        esito = -657434;
    else if (data->year() < 1753 || data->year() > 9999)
        esito = -2;
    if (esito != 0) {
        const QString testo = QStringLiteral("Data non valida");
        if (messaggio)
            *messaggio = testo;
        if (messaggi)
            QMessageBox::warning(campo ? campo->window() : nullptr, QApplication::applicationName(), testo);
        return esito;
    }
    ScriviTesto(campo, data->toString(QStringLiteral("dd/MM/yyyy")));
    return 0;
}

namespace {

// The decimals a number mask writes: one per character after its ".".
int DecimaliMaschera(const QString &maschera)
{
    // "#,##0.00" gives 2, a mask without a point 0. Optional places count as well.
    const qsizetype p = maschera.indexOf(u'.');
    return p < 0 ? 0 : static_cast<int>(maschera.size() - p - 1);
}

} // namespace

void AbilitaControlli(QWidget *campo, int tipo, const QString &maschera, const QVariant &, const QVariant &)
{
    if (!campo)
        return;
    if (ENumericoTipo(tipo)) {
        // The number in its editing form: no thousands points, read back as the same number.
        const QString t = TestoCampo(campo).trimmed();
        const int decimali = DecimaliMaschera(maschera.isEmpty() ? QStringLiteral("#,##0") : maschera);
        // Points are removed only when a comma is there too, which proves them to be thousands
        // marks: "1.234,50" becomes "1234,50". A lone point is left alone, since removing it could
        // change the number.
        if (t.contains(u'.') && t.contains(u',') && NumeroDigitato::Leggi(t, decimali)) {
            QString senzaPunti = t;
            senzaPunti.remove(u'.');
            ScriviTesto(campo, senzaPunti);
        }
    }
    if (auto *e = qobject_cast<QLineEdit *>(campo))
        e->selectAll();
}

// Checks without rewriting: an empty or readable field passes, any other is painted with
// glColErrore.
bool ControllaNumero(QWidget *campo, int, const QString &)
{
    const QString t = TestoCampo(campo).trimmed();
    if (t.isEmpty() || NumeroDigitato::LeggiDoppio(t, -1))
        return true;
    SfondoControllo::Rifiuta(campo, glColErrore, NumeroDigitato::MessaggioNonValido());
    return false;
}

bool ImpostaControlli(QWidget *campo, int tipo, const QString &maschera, const QVariant &)
{
    if (!campo)
        return false;
    if (!ENumericoTipo(tipo))
        return true;
    // The 0 sets no limit on the digits, and kinds that are not numeric are accepted above without
    // a look at the text.
    return ImpostaNumero(campo, maschera, 0);
}

// Validates a typed number, rewrites it in the mask's form and keeps the background in step with
// the outcome. On refusal the text stays as typed, the field takes glColErrore and errore receives
// the reason.
bool ImpostaNumero(QWidget *campo, const QString &maschera, int cifre, const QString &nome, QString *errore)
{
    if (errore)
        errore->clear();
    if (!campo)
        return false;
    const QString t = TestoCampo(campo).trimmed();
    // Only the error colour is reset, so a background set for some other purpose survives a valid
    // entry.
    const auto valido = [campo] {
        if (ColoreBGR::Uguali(SfondoControllo::Leggi(campo), glColErrore))
            SfondoControllo::Imposta(campo, glColNormale);
        return true;
    };
    // An emptied field is a valid empty field, whatever it held before.
    if (t.isEmpty())
        return valido();
    // Read once, by the one reading of typed numbers, rounded to the decimals the mask shows.
    const QString m = maschera.isEmpty() ? QStringLiteral("#,##0") : maschera;
    const int decimali = DecimaliMaschera(m);
    const auto x = NumeroDigitato::LeggiNelCampo(t, decimali, cifre);
    if (!x) {
        // Reading again without the digit limit tells the two reasons apart: if it succeeds, the
        // number was only too long. The message then names the whole digits allowed, so 8 digits
        // with 2 decimals leave 6.
        const bool numero = NumeroDigitato::LeggiNelCampo(t, decimali, 0).has_value();
        const QString perche = numero ? NumeroDigitato::MessaggioCifreIntere(nome, cifre - std::max(decimali, 0))
                                      : NumeroDigitato::MessaggioNonValido();
        SfondoControllo::Rifiuta(campo, glColErrore, perche);
        if (errore)
            *errore = perche;
        return false;
    }
    const double v = x->ADouble();
    // Comparing with 0 and passing 0.0 turns a negative zero into a plain one.
    ScriviTesto(campo, FormattaCampo(v == 0 ? 0.0 : v, m));
    return valido();
}

// Returns the first field of the window with the given background, or null. With glColErrore that
// is a field still refused by ImpostaNumero or ControllaNumero.
QWidget *CampoColore(QWidget *finestra, long colore, const QList<const QWidget *> &salvo)
{
    if (!finestra)
        return nullptr;
    for (QWidget *c : finestra->findChildren<QWidget *>()) {
        // isHidden tells of the widget itself, not of its parents, so a field on a tab page that
        // is not in front is still found. The pages themselves are hidden by their stack and are
        // let through for that reason.
        if (c->isHidden() && !qobject_cast<QStackedWidget *>(c->parentWidget()))
            continue;
        if (salvo.contains(c))
            continue;
        // A window of its own shown over this one (a print choice, a look-up) has fields of its
        // own: they stop nothing here.
        if (c->window() != finestra->window())
            continue;
        // ValidaForm reports a field by name and index, so a widget with neither is passed over.
        if (!c->property("Indice").isValid() && c->objectName().isEmpty())
            continue;
        if (ColoreBGR::Uguali(SfondoControllo::Leggi(c), colore))
            return c;
    }
    return nullptr;
}

// True means that a field with the colour was found, which for the error colour is a form not yet
// in order. Without a match the outputs are an empty name, -1 and false.
bool ValidaForm(QWidget *finestra, long colore, QString *nome, int *indice, bool *trovato)
{
    QWidget *c = CampoColore(finestra, colore);
    if (nome)
        *nome = c ? c->objectName() : QString();
    if (indice)
        *indice = c ? Controlli::Indice(c).value_or(-1) : -1;
    if (trovato)
        *trovato = c != nullptr;
    return c != nullptr;
}

bool SelezionaTab(QWidget *campo, bool, QVariant *risultato)
{
    if (!campo) {
        if (risultato)
            *risultato = false;
        return false;
    }
    // Bring forward every stacked page (tab page) on the way up to the window.
    QWidget *figlio = campo;
    // figlio trails one step behind p and is thus its direct child, which is what a stack accepts
    // as a page. Nested tabs are all brought forward, up to the window.
    for (QWidget *p = campo->parentWidget(); p; figlio = p, p = p->parentWidget()) {
        auto *pila = qobject_cast<QStackedWidget *>(p);
        if (!pila)
            continue;
        // A QTabWidget keeps its pages in an inner stack. Going through the tab widget keeps the
        // tab bar in step with the page shown.
        if (auto *schede = qobject_cast<QTabWidget *>(pila->parentWidget()))
            schede->setCurrentWidget(figlio);
        else
            pila->setCurrentWidget(figlio);
    }
    // The pages are already in front by now, even if the field turns out unable to take the focus;
    // the result tells only about the focus.
    const bool ok = campo->isEnabled() && !campo->isHidden() && campo->focusPolicy() != Qt::NoFocus;
    if (ok)
        campo->setFocus(Qt::TabFocusReason);
    if (risultato)
        *risultato = ok;
    return ok;
}

QString LeggiCombo(const QComboBox *combo)
{
    // With no entry selected, the text in the box is the answer, as when a user has typed
    // something that is not in the list.
    if (!combo || combo->currentIndex() < 0)
        return combo ? combo->currentText() : QString();
    const QVariant dato = combo->itemData(combo->currentIndex());
    return dato.isValid() ? dato.toString() : combo->currentText();
}

// Compares against the same code LeggiCombo returns, the entry's data or else its text, ignoring
// case. When nothing matches, the selection stays as it was.
bool ImpostaCombo(QComboBox *combo, const QString &codice)
{
    if (!combo)
        return false;
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant dato = combo->itemData(i);
        const QString c = dato.isValid() ? dato.toString() : combo->itemText(i);
        if (c.compare(codice, Qt::CaseInsensitive) == 0) {
            combo->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

// Returns -1 when there is no window and 0 otherwise; how the window was closed is not reported.
// When modale is set, the call comes back only once the window is no longer shown.
long MostraForm(QWidget *finestra, int stato, QWidget *proprietario, bool modale, long *risultato)
{
    long esito = 0;
    if (!finestra) {
        esito = -1;
    } else {
        // Qt::Window is added because setParent would otherwise place the window inside its owner.
        // It also hides the window, which the later show makes good.
        if (proprietario && finestra->parentWidget() != proprietario && finestra->isWindow())
            finestra->setParent(proprietario, finestra->windowFlags() | Qt::Window);
        switch (stato) {
        case 0:
            finestra->setWindowState(Qt::WindowNoState);
            break;
        case 1:
            finestra->setWindowState(Qt::WindowMinimized);
            break;
        case 2:
            finestra->setWindowState(Qt::WindowMaximized);
            break;
        default:
            break;
        }
        if (modale) {
            // The window may be deleted while the loop runs; the guarded pointer then becomes null
            // and the code after the loop does not touch it.
            QPointer<QWidget> guardia(finestra);
            finestra->setWindowModality(Qt::ApplicationModal);
            finestra->show();
            QEventLoop ciclo;
            // The loop ends when the window is hidden, closed or goes away; it ends, too, when
            // the application is quitting, and from then on every event loop returns at once:
            // a loop that none of the window's events ended leaves the wait, which would spin.
            bool svegliato = false;
            class Osservatore : public QObject {
            public:
                Osservatore(QEventLoop *c, bool *s) : mCiclo(c), mSvegliato(s) {}
                bool eventFilter(QObject *, QEvent *e) override
                {
                    if (e->type() == QEvent::Hide || e->type() == QEvent::Close) {
                        *mSvegliato = true;
                        mCiclo->quit();
                    }
                    // Events are only observed: returning false lets the window handle them as
                    // usual, including refusing the close.
                    return false;
                }
                QEventLoop *mCiclo;
                bool *mSvegliato;
            } osservatore(&ciclo, &svegliato);
            finestra->installEventFilter(&osservatore);
            // With the loop as context object, the connection ends when the loop is destroyed, so
            // a window deleted later cannot reach these local variables.
            QObject::connect(finestra, &QObject::destroyed, &ciclo, [&ciclo, &svegliato] {
                svegliato = true;
                ciclo.quit();
            });
            // A close that the window refuses leaves it shown: the wait goes on.
            while (guardia && guardia->isVisible()) {
                // Cleared before each wait, so that a false afterwards can only mean that the loop
                // returned without any event of the window.
                svegliato = false;
                ciclo.exec();
                if (!svegliato)
                    break;
            }
            if (guardia)
                guardia->removeEventFilter(&osservatore);
        } else {
            finestra->show();
            finestra->raise();
            finestra->activateWindow();
        }
    }
    if (risultato)
        *risultato = esito;
    return esito;
}

bool VerFormAperte(const QList<QWidget *> &finestre, QVariant *)
{
    for (const QWidget *w : finestre)
        if (w && w->isVisible())
            return true;
    return false;
}

QString CercaFile(const QString &percorso, const QString &filtro)
{
    const QFileInfo fi(percorso);
    const QString cartella = fi.isDir() ? fi.absoluteFilePath() : (percorso.isEmpty() ? QDir::currentPath() : fi.absolutePath());
    return QDir(cartella).filePath(filtro.isEmpty() ? QStringLiteral("*.*") : filtro);
}

} // namespace FunzGen
