#include "platform/dati/RecDat.h"

#include "platform/errori/CodiciErrore.h"
#include "platform/testo/FunzGen.h"
#include "platform/testo/Variante.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

ErroreRT Err(long numero, const QString &descrizione)
{
    return ErroreRT(numero, descrizione, QStringLiteral("RecDat"));
}

bool Nullo(const QVariant &v) { return !v.isValid() || v.isNull() || v.metaType().id() == QMetaType::Nullptr; }

// The field type a driver's value type tells, for a column no table describes; none when the
// value type tells nothing.
std::optional<int> TipoDelValore(int tipoValore)
{
    switch (tipoValore) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return TipoCampo::Long;
    case QMetaType::Double:
        return TipoCampo::Doppio;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return TipoCampo::Data;
    case QMetaType::Bool:
        return TipoCampo::Booleano;
    default:
        return std::nullopt;
    }
}

struct Colonna {
    QString nome;     // as the query names it
    QString tabella;  // owning table, engine spelling; empty for computed columns
    QString origine;  // column of that table; empty when the field is not one
    QString origineBassa; // the same in lower case, for comparisons made on every row
    int tipo = TipoCampo::Testo;
    bool tipoNoto = false;
    bool nascosta = false; // a key column the manager added to the query for its own saves
    int dimensione = 0;
};

struct Riga {
    qint64 id = 0;
    QVector<QVariant> valori;
    // A row this manager added and has not read back yet: per table, its key as the engine
    // returned it. Read whole by that key before anyone reads the row (see Intera).
    std::vector<std::pair<QString, QVariantList>> daLeggere;
};

QDateTime DataOra(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (!d.isValid())
            d = QDateTime::fromString(QString(t).replace(u' ', u'T'), Qt::ISODateWithMs);
        if (!d.isValid()) {
            const QDate g = QDate::fromString(t.left(10), Qt::ISODate);
            if (g.isValid())
                d = QDateTime(g, QTime(0, 0));
        }
        if (!d.isValid()) {
            const QDate g = FunzGen::AData(t);
            if (g != FunzGen::DataZero())
                d = QDateTime(g, QTime(0, 0));
        }
        return d;
    }
    default:
        return QDateTime();
    }
}

// The day of an ISO text holding a day only, or a day at midnight ("2026-03-15",
// "2026-03-15 00:00:00", "2026-03-15T00:00:00.000"); an invalid QDate for any other text.
// An engine that keeps dates as text answers them so, and a posting reads several per line.
QDate GiornoIso(QStringView t)
{
    const auto cifre = [&](qsizetype da, qsizetype n) {
        int v = 0;
        for (qsizetype i = da; i < da + n; ++i) {
            const char16_t ch = t[i].unicode();
            if (ch < u'0' || ch > u'9')
                return -1;
            v = v * 10 + (ch - u'0');
        }
        return v;
    };
    if (t.size() < 10 || t[4] != u'-' || t[7] != u'-')
        return QDate();
    if (t.size() > 10) {
        static constexpr QStringView mezzanotte = u"00:00:00.000";
        const QStringView ora = t.mid(11);
        if ((t[10] != u' ' && t[10] != u'T') || ora.size() < 8 || ora.size() == 9 || ora.size() > 12
            || ora != mezzanotte.left(ora.size()))
            return QDate();
    }
    const int a = cifre(0, 4), m = cifre(5, 2), g = cifre(8, 2);
    return a < 0 || m < 0 || g < 0 ? QDate() : QDate(a, m, g);
}

// A stored value as callers read it: dates as QDate (QDateTime with a time of day).
QVariant Leggibile(const Colonna &c, const QVariant &v)
{
    if (c.tipo != TipoCampo::Data)
        return v;
    const int id = v.metaType().id();
    if (id == QMetaType::QDate)
        return v;
    if (id == QMetaType::QString) {
        const QDate giorno = GiornoIso(*static_cast<const QString *>(v.constData()));
        if (giorno.isValid())
            return giorno;
    }
    const QDateTime d = DataOra(v);
    if (!d.isValid())
        return v;
    if (d.time() == QTime(0, 0))
        return d.date();
    return QDateTime(d.date(), d.time());
}

QVariant VuotoDelTipo(int tipo)
{
    switch (tipo) {
    case TipoCampo::Singolo:
    case TipoCampo::Doppio:
    case TipoCampo::Valuta:
    case TipoCampo::Decimale:
        return QVariant(0.0);
    case TipoCampo::Booleano:
    case TipoCampo::Byte:
    case TipoCampo::Intero:
    case TipoCampo::Long:
    case TipoCampo::GrandeIntero:
        return QVariant(0);
    case TipoCampo::Data:
        return QDate(100, 1, 1);
    default:
        return QVariant(QString());
    }
}

// A value to be written into a column, as an SQL literal of the column's type.
QString Letterale(const Colonna &c, const QVariant &v)
{
    if (Nullo(v))
        return QStringLiteral("NULL");
    const int id = v.metaType().id();
    if (c.tipo == TipoCampo::Data) {
        if (id == QMetaType::QString && FunzGen::Vuoto(v, FunzGen::TvData))
            return QStringLiteral("NULL");
        if (id == QMetaType::QDateTime && v.toDateTime().time().msec() != 0)
            return u'\'' + v.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss.zzz") + u'\'';
        if (id == QMetaType::QString) {
            const QDateTime d = DataOra(v);
            if (d.isValid() && d.time().msec() != 0)
                return u'\'' + d.toString(u"yyyy-MM-dd HH:mm:ss.zzz") + u'\'';
        }
        return FunzGen::LetteraleSql(v, FunzGen::TvData);
    }
    if (TipoCampo::Numerico(c.tipo)) {
        if (id == QMetaType::Bool)
            return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        if (id == QMetaType::QString && FunzGen::Vuoto(v))
            return QStringLiteral("NULL");
        const bool intero = c.tipo == TipoCampo::Booleano || c.tipo == TipoCampo::Byte || c.tipo == TipoCampo::Intero
                            || c.tipo == TipoCampo::Long || c.tipo == TipoCampo::GrandeIntero;
        return FunzGen::LetteraleSql(v, intero ? FunzGen::TvLong : FunzGen::TvDoppio);
    }
    if (id == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("'1'") : QStringLiteral("'0'");
    return FunzGen::LetteraleSql(v, FunzGen::TvTesto);
}

// A value as read, written back exactly for the "unchanged since read" test.
QString LetteraleEsatto(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return v.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDate:
        return u'\'' + v.toDate().toString(Qt::ISODate) + u'\'';
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        return u'\'' + d.toString(d.time().msec() ? u"yyyy-MM-dd HH:mm:ss.zzz" : u"yyyy-MM-dd HH:mm:ss") + u'\'';
    }
    case QMetaType::QString:
        return FunzGen::LetteraleSql(v, FunzGen::TvTesto);
    default:
        return QString();
    }
}

// A number's own text: [-+]digits[.digits] or .digits, with an optional exponent. Scanned by
// hand for ASCII (every save goes through here); other texts through the pattern itself.
bool NumeroScritto(const QString &t)
{
    static const QRegularExpression numero(QStringLiteral(R"(^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$)"));
    const qsizetype n = t.size();
    const QChar *c = t.constData();
    for (qsizetype k = 0; k < n; ++k)
        if (c[k].unicode() >= 0x80 || c[k] == u'\n') // the pattern's own reading of these
            return numero.match(t).hasMatch();
    auto cifra = [&](qsizetype k) { return k < n && c[k] >= u'0' && c[k] <= u'9'; };
    qsizetype i = 0;
    if (i < n && (c[i] == u'-' || c[i] == u'+'))
        ++i;
    const qsizetype inizio = i;
    while (cifra(i))
        ++i;
    const bool intere = i > inizio;
    if (i < n && c[i] == u'.') {
        ++i;
        const qsizetype dopo = i;
        while (cifra(i))
            ++i;
        if (!intere && i == dopo)
            return false;
    } else if (!intere) {
        return false;
    }
    if (i < n && (c[i] == u'e' || c[i] == u'E')) {
        ++i;
        if (i < n && (c[i] == u'-' || c[i] == u'+'))
            ++i;
        const qsizetype esp = i;
        while (cifra(i))
            ++i;
        if (i == esp)
            return false;
    }
    return i == n;
}

// A literal's bound form: NULL, the text inside the quotes (quotes single again), a number's
// own text, which the engines read as the column's type just as they read the literal. False
// for any other literal, which stays in the statement's text.
bool DaLetterale(const QString &letterale, QVariant &valore)
{
    if (letterale == u"NULL") {
        valore = QVariant();
        return true;
    }
    if (letterale.size() >= 2 && letterale.front() == u'\'' && letterale.back() == u'\'') {
        QString t = letterale.mid(1, letterale.size() - 2);
        if (t.count(u'\'') % 2 == 0 && !t.contains(QChar(0))) {
            valore = t.replace(QStringLiteral("''"), QStringLiteral("'"));
            return true;
        }
    } else if (NumeroScritto(letterale)) {
        valore = letterale;
        return true;
    }
    return false;
}

// A value to be written into a column as the bound value Letterale's literal stands for: the
// usual kinds directly (numbers into numeric columns, texts into text columns, NULL), the
// others through the literal. False when the literal has no bound form (a number that is not
// finite).
bool ValoreScritto(int tipo, const QVariant &v, QVariant &valore)
{
    if (Nullo(v)) {
        valore = QVariant();
        return true;
    }
    const int id = v.metaType().id();
    if (tipo == TipoCampo::Data) {
        // through the literal
    } else if (TipoCampo::Numerico(tipo)) {
        const bool intero = tipo == TipoCampo::Booleano || tipo == TipoCampo::Byte || tipo == TipoCampo::Intero
                            || tipo == TipoCampo::Long || tipo == TipoCampo::GrandeIntero;
        if (intero) {
            if (id == QMetaType::Int
                || (id == QMetaType::LongLong && v.toLongLong() > std::numeric_limits<qint64>::min() + 1)) {
                valore = QString::number(v.toLongLong());
                return true;
            }
        } else if (id == QMetaType::Double || id == QMetaType::Int || id == QMetaType::LongLong) {
            const double x = v.toDouble();
            if (std::isfinite(x)) {
                valore = QString::number(x, 'g', QLocale::FloatingPointShortest);
                return true;
            }
        }
    } else if (id == QMetaType::QString) {
        QString t = v.toString();
        if (!t.isNull()) {
            if (t.contains(QChar(0)))
                t.remove(QChar(0));
            valore = t;
            return true;
        }
    }
    Colonna c;
    c.tipo = tipo;
    return DaLetterale(Letterale(c, v), valore);
}

// The values of a save as bound values rather than literals, so that the engine prepares each
// form of statement once per connection. A literal becomes a mark and a value with the same
// meaning (NULL, the text inside the quotes, a number's own text, which the engines read as
// the column's type just as they read the literal); any other literal stays in the text.
class Legati {
public:
    explicit Legati(bool attivi) : mAttivi(attivi) {}
    QString operator()(const QString &letterale)
    {
        if (!mAttivi)
            return letterale;
        QVariant valore;
        if (!DaLetterale(letterale, valore))
            return letterale;
        mValori << valore;
        return QStringLiteral("?");
    }
    // A value read, for the key and the "unchanged since read" test: the mark and the value
    // that LetteraleEsatto's literal would have become above, without the literal (the empty
    // text: no test for the value; any literal the engines read otherwise stays in the text).
    QString Esatto(const QVariant &v)
    {
        if (!mAttivi)
            return LetteraleEsatto(v);
        switch (v.metaType().id()) {
        case QMetaType::Double:
        case QMetaType::Float:
            if (!std::isfinite(v.toDouble()))
                break;
            [[fallthrough]];
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Bool:
            // A number's literal is its bare text: the same text, bound.
            mValori << LetteraleEsatto(v);
            return QStringLiteral("?");
        case QMetaType::QString: {
            // The literal drops NUL characters and doubles the quotes; the mark's value is the
            // text between the quotes with the quotes single again: the text without NULs.
            QString t = v.toString();
            if (t.isNull())
                break; // as the literal's own rules take it
            if (t.contains(QChar(0)))
                t.remove(QChar(0));
            mValori << t;
            return QStringLiteral("?");
        }
        default:
            break;
        }
        return (*this)(LetteraleEsatto(v));
    }
    // A value to be written into a column: its bound value where it has one.
    QString Scritto(const Colonna &c, const QVariant &v)
    {
        if (!mAttivi)
            return Letterale(c, v);
        QVariant valore;
        if (!ValoreScritto(c.tipo, v, valore))
            return Letterale(c, v);
        mValori << valore;
        return QStringLiteral("?");
    }
    const QVariantList &Valori() const { return mValori; }
    void Aggiungi(const Legati &altri) { mValori << altri.mValori; }

private:
    bool mAttivi;
    QVariantList mValori;
};

// A statement of a save: bound through the connection's kept statements when there are values
// to bind, else run as text. finish() on the way out, so the next run of the same statement
// finds it free.
class Salvataggio {
public:
    Salvataggio(GestDb *db, const QString &chiave, const QString &sql, const Legati &legati)
        : mTipo(db->Tipo(chiave))
    {
        if (legati.Valori().isEmpty()) {
            mPropria = db->Interroga(chiave, sql, false);
            mQ = &mPropria;
        } else {
            mQ = db->EseguiLegata(chiave, sql, legati.Valori());
        }
    }
    ~Salvataggio() { mQ->finish(); }
    Salvataggio(const Salvataggio &) = delete;
    Salvataggio &operator=(const Salvataggio &) = delete;
    QSqlQuery &Q() { return *mQ; }
    // The statement's end, checked as its start was: a write that hands back its rows ends
    // (and, outside a transaction, commits) only past the last of them, and a failure there (a
    // full disk) would otherwise go unsaid as finish() drops it. Read to the end and raise it.
    void Concludi()
    {
        if (!mQ->isActive() || !mQ->isSelect())
            return;
        while (mQ->next()) {
        }
        const QSqlError e = mQ->lastError();
        if (e.isValid())
            throw GestDb::Errore(e, mTipo);
    }

private:
    QSqlQuery mPropria;
    QSqlQuery *mQ = nullptr;
    TipoDb mTipo = TipoDb::SQLite;
};

// --- criteria of TrovaPrimo ------------------------------------------------------------------

struct Token {
    enum Tipo { Nome, Testo, Numero, Data, Op, Aperta, Chiusa, Fine } tipo = Fine;
    QString testo;
};

class Criterio {
public:
    using Lettore = std::function<std::optional<QVariant>(const QString &, int *tipo)>;

    explicit Criterio(const QString &testo) { Dividi(testo); }
    bool Valuta(const Lettore &leggi)
    {
        mPos = 0;
        mLeggi = &leggi;
        const bool r = Or();
        if (Corrente().tipo != Token::Fine)
            throw Err(3077, QStringLiteral("Errore di sintassi nell'espressione: ") + Corrente().testo);
        return r;
    }

private:
    void Dividi(const QString &s)
    {
        qsizetype i = 0;
        while (i < s.size()) {
            const QChar c = s.at(i);
            if (c.isSpace()) {
                ++i;
            } else if (c == u'\'' || c == u'"') {
                QString t;
                ++i;
                while (i < s.size()) {
                    if (s.at(i) == c) {
                        if (i + 1 < s.size() && s.at(i + 1) == c) {
                            t += c;
                            i += 2;
                            continue;
                        }
                        break;
                    }
                    t += s.at(i++);
                }
                ++i;
                mToken.append({Token::Testo, t});
            } else if (c == u'#') {
                const qsizetype fine = s.indexOf(u'#', i + 1);
                mToken.append({Token::Data, s.mid(i + 1, fine < 0 ? -1 : fine - i - 1)});
                i = fine < 0 ? s.size() : fine + 1;
            } else if (c == u'(') {
                mToken.append({Token::Aperta, QStringLiteral("(")});
                ++i;
            } else if (c == u')') {
                mToken.append({Token::Chiusa, QStringLiteral(")")});
                ++i;
            } else if (c == u'<' || c == u'>' || c == u'=' || c == u'!') {
                QString op(c);
                if (i + 1 < s.size() && (s.at(i + 1) == u'=' || (c == u'<' && s.at(i + 1) == u'>')))
                    op += s.at(++i);
                ++i;
                mToken.append({Token::Op, op == u"!=" ? QStringLiteral("<>") : op});
            } else if (c.isDigit() || ((c == u'-' || c == u'+' || c == u'.') && i + 1 < s.size() && s.at(i + 1).isDigit())) {
                qsizetype j = i + 1;
                while (j < s.size() && (s.at(j).isDigit() || s.at(j) == u'.' || s.at(j) == u'e' || s.at(j) == u'E'
                                        || ((s.at(j) == u'-' || s.at(j) == u'+') && (s.at(j - 1) == u'e' || s.at(j - 1) == u'E'))))
                    ++j;
                mToken.append({Token::Numero, s.mid(i, j - i)});
                i = j;
            } else if (c == u'[') {
                const qsizetype fine = s.indexOf(u']', i);
                QString nome = s.mid(i + 1, fine < 0 ? -1 : fine - i - 1);
                i = fine < 0 ? s.size() : fine + 1;
                while (i < s.size() && s.at(i) == u'.') {
                    qsizetype j = i + 1;
                    if (j < s.size() && s.at(j) == u'[') {
                        const qsizetype f2 = s.indexOf(u']', j);
                        nome += u'.' + s.mid(j + 1, f2 < 0 ? -1 : f2 - j - 1);
                        i = f2 < 0 ? s.size() : f2 + 1;
                    } else {
                        while (j < s.size() && (s.at(j).isLetterOrNumber() || s.at(j) == u'_'))
                            ++j;
                        nome += u'.' + s.mid(i + 1, j - i - 1);
                        i = j;
                    }
                }
                mToken.append({Token::Nome, nome});
            } else if (c.isLetter() || c == u'_') {
                qsizetype j = i;
                while (j < s.size() && (s.at(j).isLetterOrNumber() || s.at(j) == u'_' || s.at(j) == u'.'))
                    ++j;
                mToken.append({Token::Nome, s.mid(i, j - i)});
                i = j;
            } else {
                throw Err(3077, QStringLiteral("Carattere non valido nel criterio: ") + c);
            }
        }
    }
    const Token &Corrente() const
    {
        static const Token fine;
        return mPos < mToken.size() ? mToken[mPos] : fine;
    }
    bool Parola(const char *p) const
    {
        return Corrente().tipo == Token::Nome && Corrente().testo.compare(QLatin1String(p), Qt::CaseInsensitive) == 0;
    }
    bool Or()
    {
        bool r = And();
        while (Parola("OR")) {
            ++mPos;
            const bool b = And();
            r = r || b;
        }
        return r;
    }
    bool And()
    {
        bool r = Not();
        while (Parola("AND")) {
            ++mPos;
            const bool b = Not();
            r = r && b;
        }
        return r;
    }
    bool Not()
    {
        if (Parola("NOT")) {
            ++mPos;
            return !Not();
        }
        if (Corrente().tipo == Token::Aperta) {
            ++mPos;
            const bool r = Or();
            if (Corrente().tipo != Token::Chiusa)
                throw Err(3077, QStringLiteral("Parentesi non chiusa nel criterio"));
            ++mPos;
            return r;
        }
        return Confronto();
    }
    // A value: the field's (with its type), or a literal.
    QVariant Valore(int *tipo)
    {
        const Token t = Corrente();
        ++mPos;
        *tipo = 0;
        switch (t.tipo) {
        case Token::Testo:
            return t.testo;
        case Token::Numero:
            return t.testo.toDouble();
        case Token::Data:
            return QVariant::fromValue(DataOra(t.testo));
        case Token::Nome: {
            if (t.testo.compare(u"NULL", Qt::CaseInsensitive) == 0)
                return QVariant();
            if (t.testo.compare(u"TRUE", Qt::CaseInsensitive) == 0)
                return 1;
            if (t.testo.compare(u"FALSE", Qt::CaseInsensitive) == 0)
                return 0;
            const auto v = (*mLeggi)(t.testo, tipo);
            if (!v)
                throw Err(3070, QStringLiteral("Campo sconosciuto nel criterio: ") + t.testo);
            return *v;
        }
        default:
            throw Err(3077, QStringLiteral("Errore di sintassi nel criterio"));
        }
    }
    static int Confronta(const QVariant &a, int ta, const QVariant &b, int tb)
    {
        auto eData = [](const QVariant &v, int t) {
            return t == TipoCampo::Data || v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime;
        };
        auto eNum = [](const QVariant &v, int t) {
            return TipoCampo::Numerico(t)
                   || (v.metaType().id() != QMetaType::QString && v.metaType().id() != QMetaType::QDate
                       && v.metaType().id() != QMetaType::QDateTime && v.canConvert<double>());
        };
        if (eData(a, ta) || eData(b, tb)) {
            const QDateTime x = DataOra(a), y = DataOra(b);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        if (eNum(a, ta) || eNum(b, tb)) {
            const double x = a.toDouble(), y = b.toDouble();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        return a.toString().compare(b.toString(), Qt::CaseInsensitive);
    }
    bool Confronto()
    {
        int ta = 0, tb = 0;
        const QVariant a = Valore(&ta);
        if (Parola("IS")) {
            ++mPos;
            bool negato = false;
            if (Parola("NOT")) {
                negato = true;
                ++mPos;
            }
            if (!Parola("NULL"))
                throw Err(3077, QStringLiteral("Atteso NULL dopo IS"));
            ++mPos;
            return Nullo(a) != negato;
        }
        bool negato = false;
        if (Parola("NOT")) {
            negato = true;
            ++mPos;
        }
        if (Parola("LIKE")) {
            ++mPos;
            const QVariant b = Valore(&tb);
            if (Nullo(a) || Nullo(b))
                return false;
            QString modello = QRegularExpression::escape(b.toString());
            modello.replace(QStringLiteral("%"), QStringLiteral(".*")).replace(QStringLiteral("\\*"), QStringLiteral(".*"));
            modello.replace(QStringLiteral("_"), QStringLiteral(".")).replace(QStringLiteral("\\?"), QStringLiteral("."));
            const QRegularExpression re(QStringLiteral("^") + modello + QStringLiteral("$"),
                                        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
            return re.match(a.toString()).hasMatch() != negato;
        }
        if (Corrente().tipo != Token::Op)
            throw Err(3077, QStringLiteral("Operatore atteso nel criterio"));
        const QString op = Corrente().testo;
        ++mPos;
        const QVariant b = Valore(&tb);
        if (Nullo(a) || Nullo(b))
            return false;
        const int c = Confronta(a, ta, b, tb);
        if (op == u"=")
            return c == 0;
        if (op == u"<>")
            return c != 0;
        if (op == u"<")
            return c < 0;
        if (op == u">")
            return c > 0;
        if (op == u"<=")
            return c <= 0;
        return c >= 0;
    }

    QVector<Token> mToken;
    qsizetype mPos = 0;
    const Lettore *mLeggi = nullptr;
};

// Table aliases of the query, in order, per table name (lower case): FROM T AS A, JOIN T B.
QHash<QString, QStringList> Alias(const QString &sql)
{
    QHash<QString, QStringList> out;
    static const QRegularExpression re(
        QStringLiteral(R"(\b(?:FROM|JOIN)\s+\(*\s*([A-Za-z_][A-Za-z0-9_]*)\s+(?:AS\s+)?([A-Za-z_][A-Za-z0-9_]*))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QStringList parole = {QStringLiteral("on"),   QStringLiteral("where"), QStringLiteral("left"),
                                       QStringLiteral("right"), QStringLiteral("inner"), QStringLiteral("outer"),
                                       QStringLiteral("join"), QStringLiteral("order"), QStringLiteral("group"),
                                       QStringLiteral("cross"), QStringLiteral("limit"), QStringLiteral("full"),
                                       QStringLiteral("having"), QStringLiteral("union")};
    auto it = re.globalMatch(sql);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString alias = m.captured(2);
        if (parole.contains(alias.toLower()))
            continue;
        out[m.captured(1).toLower()].append(alias);
    }
    return out;
}

const QString kPrefissoChiave = QStringLiteral("vendulini_k_");

// The tables a statement names in its FROM and JOIN clauses, as it spells them, each once.
QStringList TabelleNominate(const QString &sql)
{
    static const QRegularExpression re(QStringLiteral(R"(\b(?:FROM|JOIN)\s+\(*\s*([A-Za-z_][A-Za-z0-9_]*))"),
                                       QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    auto it = re.globalMatch(sql);
    while (it.hasNext()) {
        const QString t = it.next().captured(1);
        if (!out.contains(t, Qt::CaseInsensitive))
            out << t;
    }
    return out;
}

// The table a field comes from. Drivers describe it in their own ways: Qt's ODBC driver hands
// the name with a NUL and stray characters after it, and a driver cuts a statement holding a
// NUL there. The name is taken up to any NUL, and in the spelling of the statement the program
// opened when the statement names it.
QString TabellaDelCampo(const QSqlField &f, const QStringList &nominate)
{
    QString t = f.tableName();
    const qsizetype nul = t.indexOf(QChar(0));
    if (nul >= 0)
        t.truncate(nul);
    t = t.trimmed();
    for (const QString &n : nominate)
        if (n.compare(t, Qt::CaseInsensitive) == 0)
            return n;
    return t;
}

// Position of the first word at or after da that the pattern takes there, in the statement's own
// text (outside brackets and quotes); -1 when none.
qsizetype ParolaPrincipale(const QString &sql, qsizetype da, const QRegularExpression &parola)
{
    int livello = 0;
    QChar virgolette;
    for (qsizetype i = da; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!virgolette.isNull()) {
            if (c == virgolette)
                virgolette = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"')
            virgolette = c;
        else if (c == u'(')
            ++livello;
        else if (c == u')')
            --livello;
        else if (livello == 0 && c.isLetter() && i > 0 && !sql.at(i - 1).isLetterOrNumber() && sql.at(i - 1) != u'_'
                 && parola.match(sql, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)
                        .hasMatch())
            return i;
    }
    return -1;
}

// Position of the statement's own FROM, -1 when none.
qsizetype FromPrincipale(const QString &sql)
{
    static const QRegularExpression from(QStringLiteral(R"(FROM\b)"), QRegularExpression::CaseInsensitiveOption);
    return ParolaPrincipale(sql, 0, from);
}

// Where the FROM clause that begins at da ends: at the statement's own WHERE, ORDER BY or LIMIT,
// else at its end.
qsizetype FineFrom(const QString &sql, qsizetype da)
{
    static const QRegularExpression fine(QStringLiteral(R"((WHERE|ORDER\s+BY|LIMIT)\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const qsizetype i = ParolaPrincipale(sql, da, fine);
    return i < 0 ? sql.size() : i;
}

// How a saved row of one table is read again through the layout's own statement: its columns
// and tables, its filter and order left out (the row is found by its table's key, whether or
// not the filter still takes it). Worked out once per statement text, table and state of the
// descriptions, not at every save. testa empty: the statement cannot be read so (it groups or
// merges rows, or names the table twice).
struct RiletturaVista {
    QString testa; // SELECT … FROM … of the statement
    QString rif;   // the table as the statement names it (its alias, when it has one)
    QString testo; // testa with the key, every value a mark
    // testa over the rows of kNuova (an addition's own WITH) in place of the table; empty when
    // the FROM clause does not name the table exactly once.
    QString daNuova;
};

const QString kNuova = QStringLiteral("vendulini_nuova");

// testa with the one naming of the table in its FROM clause (from da on, outside brackets and
// quotes) standing for the rows of kNuova under the name the statement gives the table; empty
// when it names the table there other than once (a mention followed by '.' is a column of it).
QString SuRigheNuove(const QString &testa, qsizetype da, const QString &tabella, const QString &rif)
{
    const QRegularExpression nome(QRegularExpression::escape(tabella) + QStringLiteral(R"(\b(?!\s*\.))"),
                                  QRegularExpression::CaseInsensitiveOption);
    const qsizetype i = ParolaPrincipale(testa, da, nome);
    if (i < 0 || ParolaPrincipale(testa, i + tabella.size(), nome) >= 0)
        return QString();
    QString nuova = kNuova;
    if (rif.compare(tabella, Qt::CaseInsensitive) == 0)
        nuova += QStringLiteral(" AS ") + tabella;
    return testa.left(i) + nuova + testa.mid(i + tabella.size());
}

RiletturaVista Vista(const QString &eseguita, const QString &tabella, const QStringList &chiave, quint64 versione)
{
    static QHash<QString, RiletturaVista> cache;
    const QString k = QString::number(versione) + u'\x1d' + tabella + u'\x1d' + eseguita;
    const auto nota = cache.constFind(k);
    if (nota != cache.constEnd())
        return *nota;
    RiletturaVista v;
    static const QRegularExpression semantica(QStringLiteral(R"(\b(DISTINCT|GROUP\s+BY|UNION|HAVING|FOR\s+UPDATE)\b)"),
                                              QRegularExpression::CaseInsensitiveOption);
    const qsizetype da = semantica.match(eseguita).hasMatch() ? -1 : FromPrincipale(eseguita);
    const QStringList alias = Alias(eseguita).value(tabella.toLower());
    if (da >= 0 && alias.size() <= 1) {
        v.testa = eseguita.left(FineFrom(eseguita, da)).trimmed();
        v.rif = alias.isEmpty() ? tabella : alias.first();
        QStringList dove;
        for (const QString &c : chiave)
            dove << v.rif + u'.' + c + QStringLiteral(" = ?");
        v.testo = v.testa + QStringLiteral(" WHERE ") + dove.join(QStringLiteral(" AND "));
        v.daNuova = SuRigheNuove(v.testa, da, tabella, v.rif);
    }
    if (cache.size() > 2000)
        cache.clear();
    cache.insert(k, v);
    return v;
}

// Rewritten statements, per connection state and statement (the same text when none is needed).
QHash<QString, QString> &Riscritte()
{
    static QHash<QString, QString> cache;
    return cache;
}

// What saves derive from a column layout for one of its tables, worked out at the first save
// and kept with the layout: the table's description it was made from, the column of each key
// field, the columns of the "unchanged since read" test (each field once), and where the
// fields of a returned row go (with the names it was made for, to notice another row shape).
// Where the fields of a returned row go: per column, the returned field.
struct Ritorno {
    QStringList campi;
    QVector<QPair<int, int>> mappa; // column, returned field
    bool fatto = false;
};

struct PianoTabella {
    std::shared_ptr<const InfoTabella> info;
    QVector<int> chiave; // per key field, -1 when the layout lacks it
    QVector<int> controllo;
    Ritorno ritorno;       // the whole row (an edit's RETURNING *, a row read back by its key)
    Ritorno ritornoChiave; // an addition's key
    // An addition taken whole returns the layout's columns of the table by name, each once (the
    // fields of controllo, in that order): per column, the returned field it takes.
    QVector<QPair<int, int>> ritornoElenco;
    QHash<QString, Ritorno> ritornoSet; // a key-only edit's set columns, per form of the edit
    QString testoRilettura; // the row by its key, every key value a mark (empty: not built yet)
    QHash<QString, QString> testiModifica; // an edit's form → its statement (see Registra)
    QHash<QString, QString> testiNuovo;    // an addition's columns → its statement
    QHash<QString, QString> testiElimina;  // a deletion's form → its statement
    // The layout shows what the table's own row does not hold (a joined table's column, a
    // computed or renamed one): a saved row is read again through the layout to show it.
    bool mostraAltro = false;
};

struct Piani {
    QHash<QString, PianoTabella> perTabella; // table as the columns spell it
    // The last row copy into this layout: the source's layout, and per column copied, the
    // destination's and the source's column. A posting copies row after row between the same two.
    std::weak_ptr<const Piani> copiaDa;
    QVector<QPair<int, int>> copia;
};

struct Disposizione {
    QVector<Colonna> colonne;
    QHash<QString, int> indice;
    std::shared_ptr<Piani> piani = std::make_shared<Piani>();
};

QHash<QString, Disposizione> &Disposizioni()
{
    static QHash<QString, Disposizione> cache;
    return cache;
}

// A query with bound values, described at its first open: the statement run (with the hidden
// keys, when added) and its columns.
struct QueryLegata {
    QString sql;
    Disposizione disposizione;
    QStringList campi; // the fields as the engine named them, to notice a table changed meanwhile
};

// A bound query as described: by the connection's state of descriptions, whether the recordset
// is updatable (its statement may carry hidden key columns) and its text.
struct ChiaveLegata {
    quint64 versione = 0;
    bool aggiornabile = false;
    QString sql;
    bool operator==(const ChiaveLegata &) const = default;
};

size_t qHash(const ChiaveLegata &k, size_t seed = 0) { return qHashMulti(seed, k.sql, k.versione, k.aggiornabile); }

QHash<ChiaveLegata, QueryLegata> &QueryLegate()
{
    static QHash<ChiaveLegata, QueryLegata> cache;
    return cache;
}

QStringList NomiCampi(const QSqlRecord &r)
{
    QStringList out;
    out.reserve(r.count());
    for (int i = 0; i < r.count(); ++i)
        out << r.fieldName(i);
    return out;
}

// Whether the result's fields are named as campi, in order; without building the list, since a
// kept statement checks this at every run.
bool StessiNomi(const QSqlRecord &r, const QStringList &campi)
{
    const int n = r.count();
    if (n != campi.size())
        return false;
    for (int i = 0; i < n; ++i)
        if (r.fieldName(i) != campi.at(i))
            return false;
    return true;
}

} // namespace

struct RecDat::Rs {
    QString handle;
    GestDb *db = nullptr;
    QString chiaveDb;
    QString sql;
    QString eseguita;    // the statement run for it: sql with the hidden key columns, when added
    QVariantList valori; // bound to the '?' marks of sql
    int tipo = RecDat::Dynaset;
    bool solaLettura = false;
    QVector<Colonna> colonne;
    std::shared_ptr<Piani> piani = std::make_shared<Piani>(); // shared by every open of the layout
    mutable QHash<QString, int> indice; // names as the engine gives them and lower-case → column
    mutable bool aliasFatti = false;
    std::vector<Riga> righe;
    qint64 prossimoId = 1;
    long pos = 0; // -1 before the first row, righe.size() past the last
    bool eliminata = false;
    enum class Stato { Nessuno, Nuovo, Modifica } stato = Stato::Nessuno;
    QVector<QVariant> buffer;
    QVector<bool> cambiati;
    qint64 ultimoModificato = 0;
    // The rows were read inside a write transaction under lock (SQLite: any read inside
    // BEGIN IMMEDIATE; PostgreSQL: a read FOR UPDATE), with the connection's state then: while
    // the connection writes nothing to a table, no one can have changed its rows read here.
    bool bloccate = false;
    ScrittureConnessione::Timbro letta;
    bool nonTrovato = false;

    long N() const { return static_cast<long>(righe.size()); }
    bool HaCorrente() const { return !eliminata && pos >= 0 && pos < N(); }
    // The column of a name, -1 when none.
    int Trova(const QString &campo) const
    {
        const auto esatto = indice.constFind(campo);
        if (esatto != indice.constEnd())
            return *esatto;
        const QString k = campo.trimmed().toLower();
        auto it = indice.constFind(k);
        if (it == indice.constEnd() && !aliasFatti) {
            AggiungiAlias();
            it = indice.constFind(k);
        }
        return it == indice.constEnd() ? -1 : *it;
    }
    int Indice(const QString &campo) const
    {
        const int i = Trova(campo);
        if (i < 0)
            throw Err(3265, QStringLiteral("Elemento non trovato nell'insieme: ") + campo);
        return i;
    }
    bool HaCampo(const QString &campo) const { return Trova(campo) >= 0; }
    // The query's table aliases name their columns too ("A.Col"); looked up only when a name
    // is not found otherwise.
    void AggiungiAlias() const
    {
        aliasFatti = true;
        const QHash<QString, QStringList> alias = Alias(sql);
        if (alias.isEmpty())
            return;
        QHash<QString, int> copie; // table.column seen → count, for self-joins through aliases
        for (int i = 0; i < colonne.size(); ++i) {
            const Colonna &c = colonne[i];
            if (c.tabella.isEmpty())
                continue;
            const QString nome = c.nome.toLower();
            const QString qual = c.tabella.toLower() + u'.' + nome;
            const int k = copie.value(qual, 0);
            copie.insert(qual, k + 1);
            const QStringList al = alias.value(c.tabella.toLower());
            if (k < al.size() && !indice.contains(al[k].toLower() + u'.' + nome))
                indice.insert(al[k].toLower() + u'.' + nome, i);
        }
    }
    void Corrente(const char *operazione) const
    {
        if (eliminata)
            throw Err(3167, QStringLiteral("Il record è stato eliminato (%1).").arg(QLatin1String(operazione)));
        if (!HaCorrente())
            throw Err(CodiciErrore::NessunRecordCorrente, QStringLiteral("Nessun record corrente (%1).").arg(QLatin1String(operazione)));
    }
    void Aggiornabile() const
    {
        if (tipo == RecDat::Snapshot || solaLettura)
            throw Err(3027, QStringLiteral("Impossibile aggiornare: recordset di sola lettura."));
    }
};

QVariant RecDat::ValorePerColonna(const InfoCampo &campo, const QVariant &valore)
{
    QVariant legato;
    if (!ValoreScritto(campo.tipo, valore, legato))
        throw Err(13, QStringLiteral("Tipo non corrispondente: %1 non è un valore per %2.")
                          .arg(valore.toString(), campo.nome));
    return legato;
}

RecDat::RecDat() = default;
RecDat::~RecDat() = default;

RecDat::Rs *RecDat::Cerca(const QString &handle) const
{
    // Handles are kept trimmed and in lower case: one given so is found as it is.
    auto it = mRs.find(handle);
    if (it == mRs.end())
        it = mRs.find(handle.trimmed().toLower());
    return it == mRs.end() ? nullptr : it->second.get();
}

RecDat::Rs &RecDat::R(const QString &handle) const
{
    Rs *rs = Cerca(handle);
    if (!rs)
        throw Err(3420, QStringLiteral("Recordset non aperto: ") + handle);
    return *rs;
}

bool RecDat::HaCampo(const QString &handle, const QString &campo) const
{
    const Rs *rs = Cerca(handle);
    return rs && rs->HaCampo(campo);
}

bool RecDat::Aperto(const QString &handle) const { return Cerca(handle) != nullptr; }

namespace {

void LeggiRighe(QSqlQuery &q, std::vector<Riga> &righe, qint64 &prossimoId, int colonne)
{
    while (q.next()) {
        Riga r;
        r.id = prossimoId++;
        r.valori.resize(colonne);
        for (int i = 0; i < colonne; ++i)
            r.valori[i] = q.value(i);
        righe.push_back(std::move(r));
    }
}

} // namespace

void RecDat::CaricaLegata(Rs &rs)
{
    const bool aggiornabile = rs.tipo == Dynaset && !rs.solaLettura;
    const ChiaveLegata chiave{rs.db->VersioneDescrizioni(rs.chiaveDb), aggiornabile, rs.sql};
    auto &note = QueryLegate();
    const auto nota = note.constFind(chiave);
    if (nota != note.constEnd()) {
        // Described before: the kept statement, its columns as they were.
        QSqlQuery *q = rs.db->EseguiLegata(rs.chiaveDb, nota->sql, rs.valori);
        if (StessiNomi(q->record(), nota->campi)) {
            rs.eseguita = nota->sql;
            rs.righe.clear();
            rs.aliasFatti = false;
            rs.colonne = nota->disposizione.colonne;
            rs.indice = nota->disposizione.indice;
            rs.piani = nota->disposizione.piani;
            try {
                LeggiRighe(*q, rs.righe, rs.prossimoId, static_cast<int>(rs.colonne.size()));
            } catch (...) {
                q->finish();
                throw;
            }
            q->finish();
            return;
        }
        q->finish(); // the table changed under it: described again
    }
    // The first open reads the whole result, so that every engine names each field's table.
    QSqlQuery q = rs.db->Interroga(rs.chiaveDb, rs.sql, rs.valori);
    if (!q.isSelect())
        throw Err(3219, QStringLiteral("L'istruzione non restituisce righe."));
    Descrivi(rs, q);
    QString eseguita = rs.sql;
    if (aggiornabile) {
        const QString nuova = ConChiaviNascoste(rs);
        if (!nuova.isEmpty()) {
            eseguita = nuova;
            q = rs.db->Interroga(rs.chiaveDb, nuova, rs.valori);
            Descrivi(rs, q);
        }
    }
    rs.eseguita = eseguita;
    if (note.size() > 2000)
        note.clear();
    note.insert(chiave, QueryLegata{eseguita, Disposizione{rs.colonne, rs.indice, rs.piani}, NomiCampi(q.record())});
    LeggiRighe(q, rs.righe, rs.prossimoId, static_cast<int>(rs.colonne.size()));
}

void RecDat::Carica(Rs &rs)
{
    {
        static const QRegularExpression perAggiornare(QStringLiteral(R"(\bFOR\s+UPDATE(\s+NOWAIT)?\s*;?\s*$)"),
                                                      QRegularExpression::CaseInsensitiveOption);
        const TipoDb tipo = rs.db->Motore(rs.chiaveDb);
        rs.bloccate = rs.db->LivelloTransazione(rs.chiaveDb) > 0
                      && (tipo == TipoDb::SQLite
                          || (tipo == TipoDb::PostgreSQL && perAggiornare.match(rs.sql).hasMatch()));
        rs.letta = rs.db->Timbro(rs.chiaveDb);
    }
    if (!rs.valori.isEmpty()) {
        CaricaLegata(rs);
        rs.pos = 0;
        rs.eliminata = false;
        rs.stato = Rs::Stato::Nessuno;
        rs.nonTrovato = false;
        return;
    }
    // An updatable recordset over a join may leave out a table's key; the key columns are then
    // added to the statement (hidden) so that saves can find the row.
    const bool aggiornabile = rs.tipo == Dynaset && !rs.solaLettura;
    const QString chiaveCache = QString::number(rs.db->VersioneDescrizioni(rs.chiaveDb)) + u'\x1d' + rs.sql;
    auto &riscritte = Riscritte();
    const auto nota = aggiornabile ? riscritte.constFind(chiaveCache) : riscritte.constEnd();
    const QString sql = nota != riscritte.constEnd() ? *nota : rs.sql;
    QSqlQuery q = rs.db->Interroga(rs.chiaveDb, sql);
    if (!q.isSelect())
        throw Err(3219, QStringLiteral("L'istruzione non restituisce righe."));
    Descrivi(rs, q);
    rs.eseguita = sql;
    if (aggiornabile && nota == riscritte.constEnd()) {
        const QString nuova = ConChiaviNascoste(rs);
        if (riscritte.size() > 2000)
            riscritte.clear();
        riscritte.insert(chiaveCache, nuova.isEmpty() ? rs.sql : nuova);
        if (!nuova.isEmpty()) {
            q = rs.db->Interroga(rs.chiaveDb, nuova);
            Descrivi(rs, q);
            rs.eseguita = nuova;
        }
    }
    while (q.next()) {
        Riga r;
        r.id = rs.prossimoId++;
        r.valori.resize(static_cast<int>(rs.colonne.size()));
        for (int i = 0; i < rs.colonne.size(); ++i)
            r.valori[i] = q.value(i);
        rs.righe.push_back(std::move(r));
    }
    rs.pos = 0;
    rs.eliminata = false;
    rs.stato = Rs::Stato::Nessuno;
    rs.nonTrovato = false;
}

QString RecDat::ConChiaviNascoste(const Rs &rs) const
{
    static const QRegularExpression semantica(QStringLiteral(R"(\b(DISTINCT|GROUP\s+BY|UNION)\b)"),
                                              QRegularExpression::CaseInsensitiveOption);
    QStringList aggiunte;
    QSet<QString> fatte;
    QHash<QString, QStringList> alias;
    bool aliasLetti = false;
    for (const Colonna &c : rs.colonne) {
        if (c.origine.isEmpty() || fatte.contains(c.tabella.toLower()))
            continue;
        fatte.insert(c.tabella.toLower());
        const auto info = rs.db->Tabella(rs.chiaveDb, c.tabella);
        if (!info || info->chiave.isEmpty())
            continue;
        QStringList mancanti;
        for (const QString &k : info->chiave) {
            bool presente = false;
            for (const Colonna &d : rs.colonne)
                presente = presente
                           || (d.tabella.compare(c.tabella, Qt::CaseInsensitive) == 0
                               && d.origine.compare(k, Qt::CaseInsensitive) == 0);
            if (!presente)
                mancanti << k;
        }
        if (mancanti.isEmpty())
            continue;
        if (!aliasLetti) {
            alias = Alias(rs.sql);
            aliasLetti = true;
        }
        const QStringList al = alias.value(c.tabella.toLower());
        if (al.size() > 1)
            continue; // the same table twice: which copy is meant cannot be told
        const QString rif = al.isEmpty() ? c.tabella : al.first();
        for (const QString &k : mancanti)
            aggiunte << rif + u'.' + k + QStringLiteral(" AS ") + kPrefissoChiave + k;
    }
    if (aggiunte.isEmpty() || semantica.match(rs.sql).hasMatch())
        return QString();
    const qsizetype from = FromPrincipale(rs.sql);
    if (from < 0)
        return QString();
    return rs.sql.left(from).trimmed() + QStringLiteral(", ") + aggiunte.join(QStringLiteral(", ")) + u' '
           + rs.sql.mid(from);
}

void RecDat::Descrivi(Rs &rs, const QSqlQuery &q)
{
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    rs.righe.clear();
    rs.aliasFatti = false;
    // The columns' description depends only on the fields' names, tables and types: kept per
    // connection state and reused by every query with the same fields.
    QVector<QSqlField> campi(n);
    QStringList tabelle(n);
    const QStringList nominate = TabelleNominate(rs.sql);
    QString firma = QString::number(rs.db->VersioneDescrizioni(rs.chiaveDb));
    for (int i = 0; i < n; ++i) {
        campi[i] = rec.field(i);
        tabelle[i] = TabellaDelCampo(campi[i], nominate);
        firma += u'\x1e' + tabelle[i] + u'\x1f' + campi[i].name() + u'\x1f'
                 + QString::number(campi[i].metaType().id());
    }
    auto &cache = Disposizioni();
    const auto trovata = cache.constFind(firma);
    if (trovata != cache.constEnd()) {
        rs.colonne = trovata->colonne;
        rs.indice = trovata->indice;
        rs.piani = trovata->piani;
    } else {
        rs.colonne.clear();
        rs.indice.clear();
        rs.piani = std::make_shared<Piani>();
        rs.colonne.resize(n);
        for (int i = 0; i < n; ++i) {
            const QSqlField &f = campi[i];
            Colonna &c = rs.colonne[i];
            c.nome = f.name();
            const QString &tab = tabelle[i];
            if (!tab.isEmpty()) {
                if (const auto info = rs.db->Tabella(rs.chiaveDb, tab)) {
                    c.tabella = info->nome;
                    const bool nascosta = c.nome.startsWith(kPrefissoChiave, Qt::CaseInsensitive);
                    if (const InfoCampo *ic = info->Campo(nascosta ? c.nome.mid(kPrefissoChiave.size()) : c.nome)) {
                        c.origine = ic->nome;
                        c.origineBassa = ic->nome.toLower();
                        c.tipo = ic->tipo;
                        c.dimensione = ic->dimensione;
                        c.tipoNoto = true;
                        c.nascosta = nascosta;
                    }
                }
            }
            if (!c.tipoNoto) {
                const std::optional<int> tipo = TipoDelValore(f.metaType().id());
                // Otherwise computed text, or a type only the values will tell.
                c.tipo = tipo.value_or(TipoCampo::Testo);
                c.tipoNoto = tipo.has_value();
            }
            // The first column of a name wins; names as given and in lower case.
            auto registra = [&](const QString &nome) {
                if (!rs.indice.contains(nome))
                    rs.indice.insert(nome, i);
                const QString basso = nome.toLower();
                if (!rs.indice.contains(basso))
                    rs.indice.insert(basso, i);
            };
            registra(c.nome);
            if (!c.tabella.isEmpty()) {
                registra(c.tabella + u'.' + c.nome);
                if (tab != c.tabella)
                    registra(tab + u'.' + c.nome);
            }
        }
        if (cache.size() > 2000)
            cache.clear();
        cache.insert(firma, Disposizione{rs.colonne, rs.indice, rs.piani});
    }
}

QString RecDat::Apri(GestDb *db, const QString &chiaveDb, const QString &nome, const QString &sql, bool solaLettura,
                     int tipo, const QVariant &)
{
    return ApriLegata(db, chiaveDb, nome, sql, QVariantList(), solaLettura, tipo);
}

QString RecDat::ApriLegata(GestDb *db, const QString &chiaveDb, const QString &nome, const QString &sql,
                           const QVariantList &valori, bool solaLettura, int tipo)
{
    if (!db)
        throw Err(91, QStringLiteral("Oggetto database non impostato."));
    QString handle = nome.trimmed();
    if (handle.isEmpty()) {
        do
            handle = QStringLiteral("rs%1").arg(++mProgressivo);
        while (mRs.contains(handle.toLower()));
    }
    auto rs = std::make_unique<Rs>();
    rs->handle = handle;
    rs->db = db;
    rs->chiaveDb = chiaveDb;
    rs->sql = sql;
    rs->valori = valori;
    rs->tipo = tipo == Snapshot ? Snapshot : Dynaset;
    rs->solaLettura = solaLettura;
    Carica(*rs);
    mRs[handle.toLower()] = std::move(rs);
    return handle;
}

void RecDat::ApriTab(const QString &handle, const QString &sql, int tipo)
{
    Rs &rs = R(handle);
    auto nuovo = std::make_unique<Rs>();
    nuovo->handle = rs.handle;
    nuovo->db = rs.db;
    nuovo->chiaveDb = rs.chiaveDb;
    nuovo->sql = sql;
    nuovo->tipo = tipo == Snapshot ? Snapshot : Dynaset;
    nuovo->solaLettura = rs.solaLettura;
    nuovo->prossimoId = rs.prossimoId;
    Carica(*nuovo);
    mRs[handle.trimmed().toLower()] = std::move(nuovo);
}

void RecDat::Rileggi(const QString &handle)
{
    Rs &rs = R(handle);
    auto nuovo = std::make_unique<Rs>();
    nuovo->handle = rs.handle;
    nuovo->db = rs.db;
    nuovo->chiaveDb = rs.chiaveDb;
    nuovo->sql = rs.sql;
    nuovo->valori = rs.valori;
    nuovo->tipo = rs.tipo;
    nuovo->solaLettura = rs.solaLettura;
    nuovo->prossimoId = rs.prossimoId;
    Carica(*nuovo);
    mRs[handle.trimmed().toLower()] = std::move(nuovo);
}

void RecDat::Chiudi(const QString &handle) { mRs.erase(handle.trimmed().toLower()); }

bool RecDat::Vuoto(const QString &h) const { return R(h).righe.empty(); }
bool RecDat::Fine(const QString &h) const
{
    const Rs &rs = R(h);
    return rs.righe.empty() || rs.pos >= rs.N();
}
bool RecDat::Inizio(const QString &h) const
{
    const Rs &rs = R(h);
    return rs.righe.empty() || rs.pos < 0;
}
long RecDat::NumRec(const QString &h) const { return R(h).N(); }
long RecDat::Posizione(const QString &h) const
{
    const Rs &rs = R(h);
    return rs.HaCorrente() ? rs.pos : -1;
}

void RecDat::Primo(const QString &h)
{
    Rs &rs = R(h);
    rs.stato = Rs::Stato::Nessuno;
    rs.eliminata = false;
    rs.pos = 0;
}

void RecDat::Ultimo(const QString &h)
{
    Rs &rs = R(h);
    rs.stato = Rs::Stato::Nessuno;
    rs.eliminata = false;
    rs.pos = rs.righe.empty() ? 0 : rs.N() - 1;
}

void RecDat::Successivo(const QString &h)
{
    Rs &rs = R(h);
    rs.stato = Rs::Stato::Nessuno;
    if (rs.eliminata) {
        // The row after a deleted one has taken its place.
        rs.eliminata = false;
        return;
    }
    if (rs.pos >= rs.N())
        throw Err(CodiciErrore::NessunRecordCorrente, QStringLiteral("Nessun record corrente: fine del recordset."));
    ++rs.pos;
}

void RecDat::Precedente(const QString &h)
{
    Rs &rs = R(h);
    rs.stato = Rs::Stato::Nessuno;
    rs.eliminata = false;
    if (rs.pos < 0 || rs.righe.empty())
        throw Err(CodiciErrore::NessunRecordCorrente, QStringLiteral("Nessun record corrente: inizio del recordset."));
    --rs.pos;
}

void RecDat::VaiA(const QString &h, long posizione)
{
    Rs &rs = R(h);
    if (posizione < 0 || posizione >= rs.N())
        throw Err(CodiciErrore::NessunRecordCorrente, QStringLiteral("Posizione %1 fuori dal recordset.").arg(posizione));
    rs.stato = Rs::Stato::Nessuno;
    rs.eliminata = false;
    rs.pos = posizione;
}

void RecDat::TrovaPrimo(const QString &h, const QString &criterio)
{
    Rs &rs = R(h);
    Criterio c(criterio);
    const Riga *riga = nullptr;
    const Criterio::Lettore leggi = [&](const QString &nome, int *tipo) -> std::optional<QVariant> {
        if (!rs.HaCampo(nome))
            return std::nullopt;
        const int i = rs.Indice(nome);
        *tipo = rs.colonne[i].tipo;
        const QVariant &v = riga->valori[i];
        return Nullo(v) ? QVariant() : Leggibile(rs.colonne[i], v);
    };
    for (long i = 0; i < rs.N(); ++i) {
        Intera(rs, i);
        riga = &rs.righe[static_cast<size_t>(i)];
        if (c.Valuta(leggi)) {
            rs.pos = i;
            rs.eliminata = false;
            rs.stato = Rs::Stato::Nessuno;
            rs.nonTrovato = false;
            return;
        }
    }
    rs.nonTrovato = true;
}

bool RecDat::NonTrovato(const QString &h) const { return R(h).nonTrovato; }

QVariant RecDat::LeggiCampo(const QString &h, const QString &campo, const QVariant &predefinito, int tipo) const
{
    Rs &rs = R(h);
    const int i = rs.Indice(campo);
    const Colonna &c = rs.colonne[i];
    QVariant v;
    if (rs.stato != Rs::Stato::Nessuno)
        v = rs.buffer[i];
    else if (!rs.righe.empty()) {
        rs.Corrente("LeggiCampo");
        Intera(rs, rs.pos);
        v = rs.righe[static_cast<size_t>(rs.pos)].valori[i];
    }
    if (Nullo(v)) {
        if (predefinito.isValid() && !Nullo(predefinito))
            return predefinito;
        return VuotoDelTipo(tipo > 0 ? tipo : c.tipo);
    }
    return Leggibile(c, v);
}

QVariant RecDat::LeggiCampoIn(const QString &h, long posizione, const QString &campo) const
{
    Rs &rs = R(h);
    const int i = rs.Indice(campo);
    if (posizione < 0 || posizione >= rs.N())
        throw Err(CodiciErrore::NessunRecordCorrente, QStringLiteral("Posizione %1 fuori dal recordset.").arg(posizione));
    Intera(rs, posizione);
    const QVariant &v = rs.righe[static_cast<size_t>(posizione)].valori[i];
    return Nullo(v) ? VuotoDelTipo(rs.colonne[i].tipo) : Leggibile(rs.colonne[i], v);
}

QVariant RecDat::SegnalibroIn(const QString &h, long posizione) const
{
    const Rs &rs = R(h);
    if (posizione < 0 || posizione >= rs.N())
        throw Err(CodiciErrore::NessunRecordCorrente, QStringLiteral("Posizione %1 fuori dal recordset.").arg(posizione));
    return QVariant::fromValue(rs.righe[static_cast<size_t>(posizione)].id);
}

QVariant RecDat::ValoreGrezzo(const QString &h, const QString &campo) const
{
    Rs &rs = R(h);
    const int i = rs.Indice(campo);
    QVariant v;
    if (rs.stato != Rs::Stato::Nessuno) {
        v = rs.buffer[i];
    } else {
        rs.Corrente("ValoreGrezzo");
        Intera(rs, rs.pos);
        v = rs.righe[static_cast<size_t>(rs.pos)].valori[i];
    }
    return Nullo(v) ? Variante::Null() : Leggibile(rs.colonne[i], v);
}

void RecDat::ScriviCampo(const QString &h, const QString &campo, const QVariant &valore)
{
    Rs &rs = R(h);
    const int i = rs.Indice(campo);
    if (rs.stato == Rs::Stato::Nessuno)
        throw Err(3020, QStringLiteral("ScriviCampo senza Nuovo o Modifica."));
    if (rs.colonne[i].origine.isEmpty())
        throw Err(3164, QStringLiteral("Il campo %1 non può essere aggiornato.").arg(campo));
    rs.buffer[i] = valore;
    rs.cambiati[i] = true;
}

void RecDat::Nuovo(const QString &h)
{
    Rs &rs = R(h);
    rs.Aggiornabile();
    rs.buffer = QVector<QVariant>(rs.colonne.size());
    rs.cambiati = QVector<bool>(rs.colonne.size(), false);
    rs.stato = Rs::Stato::Nuovo;
}

void RecDat::Modifica(const QString &h)
{
    Rs &rs = R(h);
    rs.Aggiornabile();
    if (rs.stato == Rs::Stato::Modifica)
        return;
    rs.stato = Rs::Stato::Nessuno;
    rs.Corrente("Modifica");
    Intera(rs, rs.pos);
    rs.buffer = rs.righe[static_cast<size_t>(rs.pos)].valori;
    rs.cambiati = QVector<bool>(rs.colonne.size(), false);
    rs.stato = Rs::Stato::Modifica;
}

void RecDat::AnnullaMod(const QString &h)
{
    Rs &rs = R(h);
    rs.stato = Rs::Stato::Nessuno;
    rs.buffer.clear();
    rs.cambiati.clear();
}

namespace {

// The save plan of a table of the layout, made again when the table's description changed.
PianoTabella &Piano(Piani &piani, const QString &tabella, const std::shared_ptr<const InfoTabella> &info,
                    const QVector<Colonna> &colonne)
{
    PianoTabella &p = piani.perTabella[tabella];
    if (p.info == info && info)
        return p;
    p = PianoTabella();
    p.info = info;
    for (const QString &k : info->chiave) {
        int idx = -1;
        for (int i = 0; i < colonne.size() && idx < 0; ++i)
            if (colonne[i].tabella.compare(tabella, Qt::CaseInsensitive) == 0
                && colonne[i].origine.compare(k, Qt::CaseInsensitive) == 0)
                idx = i;
        p.chiave << idx;
    }
    QSet<QString> visti;
    for (int i = 0; i < colonne.size(); ++i) {
        const Colonna &c = colonne[i];
        if (c.tabella.compare(tabella, Qt::CaseInsensitive) != 0 || c.origine.isEmpty() || visti.contains(c.origine.toLower()))
            continue;
        visti.insert(c.origine.toLower());
        p.controllo << i;
    }
    for (const Colonna &c : colonne)
        p.mostraAltro = p.mostraAltro
                        || (!c.nascosta && (c.origine.isEmpty() || c.tabella.compare(tabella, Qt::CaseInsensitive) != 0));
    for (int i = 0; i < colonne.size(); ++i) {
        const Colonna &c = colonne[i];
        if (c.tabella.compare(tabella, Qt::CaseInsensitive) != 0 || c.origine.isEmpty())
            continue;
        for (int j = 0; j < p.controllo.size(); ++j)
            if (colonne[p.controllo[j]].origine.compare(c.origine, Qt::CaseInsensitive) == 0) {
                p.ritornoElenco.append({i, j});
                break;
            }
    }
    return p;
}

// Copies a returned row (RETURNING *) into the recordset's columns of that table; where each
// field goes is worked out once per row shape.
void Riporta(const QSqlQuery &q, const QString &tabella, const QVector<Colonna> &colonne, Ritorno &p,
             QVector<QVariant> &valori)
{
    const QSqlRecord r = q.record();
    if (!p.fatto || !StessiNomi(r, p.campi)) {
        p.campi.clear();
        p.mappa.clear();
        QHash<QString, int> campi; // returned field, lower case → its position
        campi.reserve(r.count());
        for (int j = 0; j < r.count(); ++j) {
            p.campi << r.fieldName(j);
            campi.insert(r.fieldName(j).toLower(), j);
        }
        for (int i = 0; i < colonne.size(); ++i) {
            if (colonne[i].origine.isEmpty() || colonne[i].tabella.compare(tabella, Qt::CaseInsensitive) != 0)
                continue;
            const auto j = campi.constFind(colonne[i].origine.toLower());
            if (j != campi.constEnd())
                p.mappa.append({i, *j});
        }
        p.fatto = true;
    }
    for (const auto &[i, j] : std::as_const(p.mappa))
        valori[i] = q.value(j);
}

// The key of a stored row for the WHERE of its table: per key column the mark's text (empty
// for a Null, which the statement tests with IS NULL), and in forma an 'n' or a 'b' per column,
// for the statement texts kept per form. azione names the work in the error's text.
QStringList ChiaveDellaRiga(const InfoTabella &info, const PianoTabella &piano, const Riga &riga, Legati &legati,
                            const QString &azione, const QString &tabella, QString &forma, bool &soloSegni)
{
    QStringList pezzi;
    pezzi.reserve(info.chiave.size());
    for (qsizetype m = 0; m < info.chiave.size(); ++m) {
        const int idx = piano.chiave[m];
        if (idx < 0)
            throw Err(3027, QStringLiteral("Impossibile %1 %2: la chiave %3 non è nel recordset.")
                                .arg(azione, tabella, info.chiave[m]));
        const QVariant &o = riga.valori[idx];
        if (Nullo(o)) {
            forma += u'n';
            pezzi << QString();
            continue;
        }
        const QString pezzo = legati.Esatto(o);
        soloSegni = soloSegni && pezzo == u"?";
        forma += u'b';
        pezzi << pezzo;
    }
    return pezzi;
}

} // namespace

void RecDat::ConCondizioneChiave(const QString &sql, const QString &tabella, const QStringList &chiave)
{
    static const QRegularExpression nome(QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_]*$)"));
    const qsizetype dove = sql.indexOf(QLatin1String(" WHERE "), 0, Qt::CaseInsensitive);
    bool ok = !chiave.isEmpty() && !sql.contains(QChar(0)) && dove > 0 && nome.match(tabella).hasMatch()
              && sql.left(dove).contains(u' ' + tabella, Qt::CaseInsensitive);
    for (const QString &k : chiave)
        ok = ok && nome.match(k).hasMatch() && sql.indexOf(k + u' ', dove, Qt::CaseInsensitive) > dove;
    if (!ok)
        throw Err(3027, QStringLiteral("Istruzione rifiutata: manca la condizione sulla chiave della tabella %1.")
                            .arg(QString(tabella).remove(QChar(0))));
}

// A row added without reading it back: read now, by the key the engine returned, as the
// addition's RETURNING * would have given it (defaults and generated values filled in). A row
// no longer there (deleted, or its addition rolled back) keeps what was written.
void RecDat::Intera(Rs &rs, long posizione) const
{
    Riga &riga = rs.righe[static_cast<size_t>(posizione)];
    if (riga.daLeggere.empty())
        return;
    // Cleared only once read: a read that fails (a lost connection) is tried again next time.
    for (const auto &[t, chiave] : riga.daLeggere) {
        const auto info = rs.db->Tabella(rs.chiaveDb, t);
        if (!info || info->chiave.size() != chiave.size())
            continue;
        PianoTabella &p = rs.piani->perTabella[t];
        QVariantList valori;
        QStringList dove;
        bool soloSegni = true;
        for (qsizetype m = 0; m < chiave.size(); ++m) {
            if (Nullo(chiave[m])) {
                dove << info->chiave[m] + QStringLiteral(" IS NULL");
                soloSegni = false;
            } else {
                dove << info->chiave[m] + QStringLiteral(" = ?");
                valori << chiave[m];
            }
        }
        QString sql;
        if (soloSegni && !p.testoRilettura.isEmpty()) {
            sql = p.testoRilettura;
        } else {
            sql = QStringLiteral("SELECT * FROM ") + t + QStringLiteral(" WHERE ") + dove.join(QStringLiteral(" AND "));
            if (soloSegni)
                p.testoRilettura = sql;
        }
        QSqlQuery *q = rs.db->EseguiLegata(rs.chiaveDb, sql, valori);
        struct Finisci {
            QSqlQuery *q;
            ~Finisci() { q->finish(); }
        } finisci{q};
        if (q->next())
            Riporta(*q, t, rs.colonne, p.ritorno, riga.valori);
    }
    riga.daLeggere.clear();
}

void RecDat::Registra(const QString &h)
{
    Rs &rs = R(h);
    // A manager whose saved rows are shown at once reads a row again through the layout's own
    // columns and tables when the layout shows what the saved table's row does not hold (a joined
    // table's column, a computed or renamed one): the row then shows what a new open would.
    auto rileggi = [&rs, this](QVector<QVariant> &valori, const QString &tabella) {
        if (!mAggiunteIntere || rs.eseguita.isEmpty() || !rs.valori.isEmpty() || rs.db->Motore(rs.chiaveDb) == TipoDb::Odbc)
            return;
        const auto info = rs.db->Tabella(rs.chiaveDb, tabella);
        if (!info || info->chiave.isEmpty())
            return;
        const PianoTabella &piano = Piano(*rs.piani, tabella, info, rs.colonne);
        if (!piano.mostraAltro)
            return;
        const RiletturaVista vista = Vista(rs.eseguita, tabella, info->chiave, rs.db->VersioneDescrizioni(rs.chiaveDb));
        if (vista.testa.isEmpty())
            return;
        QVariantList legati;
        bool soloSegni = true;
        for (const int idx : piano.chiave) {
            if (idx < 0)
                return;
            if (Nullo(valori[idx]))
                soloSegni = false;
            else
                legati << valori[idx];
        }
        QString sql = vista.testo;
        if (!soloSegni) {
            QStringList dove;
            for (qsizetype m = 0; m < info->chiave.size(); ++m)
                dove << vista.rif + u'.' + info->chiave[m]
                            + (Nullo(valori[piano.chiave[m]]) ? QStringLiteral(" IS NULL") : QStringLiteral(" = ?"));
            sql = vista.testa + QStringLiteral(" WHERE ") + dove.join(QStringLiteral(" AND "));
        }
        QSqlQuery *q = rs.db->EseguiLegata(rs.chiaveDb, sql, legati);
        struct Finisci {
            QSqlQuery *q;
            ~Finisci() { q->finish(); }
        } finisci{q};
        if (!q->next() || q->record().count() != rs.colonne.size())
            return; // no longer there: it keeps what was written
        for (int i = 0; i < rs.colonne.size(); ++i)
            valori[i] = q->value(i);
    };
    // Without RETURNING (an ODBC source whose engine returns no rows from a write), a saved row
    // is read back by its key, so that it holds what the table holds (defaults, the engine's
    // types) and the next edit's "unchanged since read" test finds it.
    auto perChiave = [&rs](const QString &tabella, QVector<QVariant> &valori) {
        const auto info = rs.db->Tabella(rs.chiaveDb, tabella);
        if (!info || info->chiave.isEmpty())
            return;
        const PianoTabella &piano = Piano(*rs.piani, tabella, info, rs.colonne);
        QStringList dove;
        for (qsizetype m = 0; m < info->chiave.size(); ++m) {
            const int idx = piano.chiave[m];
            if (idx < 0)
                return;
            const QVariant &v = valori[idx];
            const QString letterale = Nullo(v) ? QString() : LetteraleEsatto(v);
            if (!Nullo(v) && letterale.isEmpty())
                return;
            dove << info->chiave[m] + (Nullo(v) ? QStringLiteral(" IS NULL") : QStringLiteral(" = ") + letterale);
        }
        QSqlQuery q = rs.db->Interroga(rs.chiaveDb, QStringLiteral("SELECT * FROM ") + tabella + QStringLiteral(" WHERE ")
                                                        + dove.join(QStringLiteral(" AND ")), false);
        if (q.next()) {
            Ritorno ritorno;
            Riporta(q, tabella, rs.colonne, ritorno, valori);
        }
    };
    if (rs.stato == Rs::Stato::Nessuno)
        throw Err(3020, QStringLiteral("Registra senza Nuovo o Modifica."));
    // A saved row comes back as the engine stored it (defaults, types) through RETURNING, also
    // through psqlODBC; the SQLite ODBC driver hands on no rows from a write (see perChiave).
    const bool restituisce =
        rs.db->Tipo(rs.chiaveDb) != TipoDb::Odbc || rs.db->Motore(rs.chiaveDb) == TipoDb::PostgreSQL;
    // ODBC drivers differ in how they take bound texts: literals there.
    const bool lega = rs.db->Tipo(rs.chiaveDb) != TipoDb::Odbc;
    // Changed columns grouped by owning table, in the order the tables appear.
    // (A save touches one table or two: a short list compared without regard to case beats a
    // map of lower-case copies.)
    QStringList tabelle;
    QVector<QVector<int>> perTabella; // beside tabelle
    for (int i = 0; i < rs.colonne.size(); ++i) {
        if (!rs.cambiati[i] || rs.colonne[i].origine.isEmpty())
            continue;
        const QString &t = rs.colonne[i].tabella;
        qsizetype n = 0;
        while (n < tabelle.size() && tabelle[n].compare(t, Qt::CaseInsensitive) != 0)
            ++n;
        if (n == tabelle.size()) {
            tabelle << t;
            perTabella.append(QVector<int>());
        }
        perTabella[n].append(i);
    }
    QVector<QVariant> valori = rs.buffer;

    if (rs.stato == Rs::Stato::Nuovo) {
        if (tabelle.isEmpty()) {
            for (const Colonna &c : rs.colonne)
                if (!c.tabella.isEmpty()) {
                    tabelle << c.tabella;
                    break;
                }
            if (tabelle.isEmpty())
                throw Err(3027, QStringLiteral("Impossibile aggiungere: nessuna tabella aggiornabile."));
        }
        std::vector<std::pair<QString, QVariantList>> daLeggere;
        bool letta = false; // taken whole through the layout with the addition
        for (qsizetype n = 0; n < tabelle.size(); ++n) {
            const QString &t = tabelle[n];
            const QVector<int> col = n < perTabella.size() ? perTabella[n] : QVector<int>();
            // Only the key comes back (the posting never reads what it adds); the rest is read
            // by that key when someone reads the row. A manager told its new rows are shown at
            // once takes them whole here.
            const auto info = restituisce ? rs.db->Tabella(rs.chiaveDb, t) : nullptr;
            const bool pigra = !mAggiunteIntere && info && !info->chiave.isEmpty();
            // A layout showing what the table's row does not hold takes the row through its own
            // statement (see rileggi); on PostgreSQL in the addition's statement itself, run
            // over the row added: one round trip, and the row is added only if it can be shown.
            QString daNuova;
            if (mAggiunteIntere && !pigra && info && !info->chiave.isEmpty() && tabelle.size() == 1
                && rs.valori.isEmpty() && !rs.eseguita.isEmpty() && rs.db->Tipo(rs.chiaveDb) == TipoDb::PostgreSQL
                && Piano(*rs.piani, t, info, rs.colonne).mostraAltro)
                daNuova = Vista(rs.eseguita, t, info->chiave, rs.db->VersioneDescrizioni(rs.chiaveDb)).daNuova;
            // Otherwise, taken whole, the row comes back as the columns the layout holds of the
            // table, named one by one: the engine describes each returned column at every run,
            // and the table's other columns would be read only to be dropped.
            PianoTabella *elenco = nullptr;
            if (restituisce && !pigra && info && daNuova.isEmpty()) {
                elenco = &Piano(*rs.piani, t, info, rs.colonne);
                if (elenco->controllo.isEmpty())
                    elenco = nullptr;
            }
            Legati legati(lega);
            // The text depends only on the columns written when every value is a mark: kept
            // per set of columns with the layout's plan of the table (and by how the row
            // comes back: the plan is shared by every manager opening the layout).
            QString forma(pigra ? u'k' : elenco ? u'c' : !daNuova.isEmpty() ? u'v' : u'*');
            bool soloSegni = lega;
            QStringList lit;
            lit.reserve(col.size());
            for (int i : col) {
                const QString pezzo = legati.Scritto(rs.colonne[i], rs.buffer[i]);
                soloSegni = soloSegni && pezzo == u"?";
                forma += QChar(char16_t(i + 1));
                lit << pezzo;
            }
            QHash<QString, QString> &testi = rs.piani->perTabella[t].testiNuovo;
            const auto nota = soloSegni ? testi.constFind(forma) : testi.constEnd();
            QString sql;
            if (nota != testi.constEnd()) {
                sql = *nota;
            } else {
                sql = QStringLiteral("INSERT INTO ") + t;
                if (col.isEmpty()) {
                    sql += QStringLiteral(" DEFAULT VALUES");
                } else {
                    QStringList nomi;
                    for (int i : col)
                        nomi << rs.colonne[i].origine;
                    sql += QStringLiteral(" (") + nomi.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                           + lit.join(QStringLiteral(", ")) + u')';
                }
                if (pigra) {
                    sql += QStringLiteral(" RETURNING ") + info->chiave.join(QStringLiteral(", "));
                } else if (elenco) {
                    QStringList nomi;
                    nomi.reserve(elenco->controllo.size());
                    for (int i : std::as_const(elenco->controllo))
                        nomi << rs.colonne[i].origine;
                    sql += QStringLiteral(" RETURNING ") + nomi.join(QStringLiteral(", "));
                } else if (restituisce) {
                    sql += QStringLiteral(" RETURNING *");
                }
                if (soloSegni) {
                    if (testi.size() > 64)
                        testi.clear();
                    testi.insert(forma, sql);
                }
            }
            if (!daNuova.isEmpty())
                sql = QStringLiteral("WITH ") + kNuova + QStringLiteral(" AS (") + sql + QStringLiteral(") ") + daNuova;
            Salvataggio salva(rs.db, rs.chiaveDb, sql, legati);
            if (!restituisce)
                perChiave(t, valori);
            if (!daNuova.isEmpty()) {
                if (salva.Q().next() && salva.Q().record().count() == rs.colonne.size()) {
                    for (int i = 0; i < rs.colonne.size(); ++i)
                        valori[i] = salva.Q().value(i);
                    letta = true;
                }
            } else if (restituisce && salva.Q().next()) {
                PianoTabella &p = rs.piani->perTabella[t];
                if (elenco) {
                    // The fields are those the text names, in its order.
                    for (const auto &[i, j] : std::as_const(elenco->ritornoElenco))
                        valori[i] = salva.Q().value(j);
                } else {
                    Riporta(salva.Q(), t, rs.colonne, pigra ? p.ritornoChiave : p.ritorno, valori);
                }
                if (pigra) {
                    QVariantList chiave;
                    for (int m = 0; m < salva.Q().record().count(); ++m)
                        chiave << salva.Q().value(m);
                    daLeggere.emplace_back(t, std::move(chiave));
                }
            }
            salva.Concludi();
        }
        if (daLeggere.empty() && !letta && !tabelle.isEmpty())
            rileggi(valori, tabelle.first());
        Riga r;
        r.id = rs.prossimoId++;
        r.valori = valori;
        r.daLeggere = std::move(daLeggere);
        const bool allaFine = rs.pos >= rs.N();
        rs.righe.push_back(std::move(r));
        if (allaFine)
            rs.pos = rs.N();
        rs.ultimoModificato = rs.righe.back().id;
        rs.stato = Rs::Stato::Nessuno;
        return;
    }

    // Edit: each table by its key, saved only when the row still holds what was read.
    Intera(rs, rs.pos);
    Riga &riga = rs.righe[static_cast<size_t>(rs.pos)];
    for (qsizetype n = 0; n < tabelle.size(); ++n) {
        const QString &t = tabelle[n];
        const auto info = rs.db->Tabella(rs.chiaveDb, t);
        if (!info || info->chiave.isEmpty())
            throw Err(3027, QStringLiteral("Impossibile aggiornare la tabella %1: manca la chiave primaria.").arg(t));
        PianoTabella &piano = Piano(*rs.piani, t, info, rs.colonne);
        // A row read under lock, its table not written by this connection since: nothing can
        // have changed it, and the key alone finds it.
        const bool soloChiave = rs.bloccate && rs.db->Intatta(rs.chiaveDb, rs.letta, t);
        Legati legatiChiave(lega), legatiControllo(lega), legatiSet(lega);
        // The statement's text depends only on its form: the columns set, and per key and
        // tested column whether it is NULL, a mark or skipped. Kept per form with the plan;
        // a statement with a value left as a literal in its text is written out each time.
        QString forma;
        bool soloSegni = lega;
        QStringList set, chiaveLegata, controllo;
        set.reserve(perTabella[n].size());
        for (int i : std::as_const(perTabella[n])) {
            const QString pezzo = legatiSet.Scritto(rs.colonne[i], rs.buffer[i]);
            soloSegni = soloSegni && pezzo == u"?";
            forma += QChar(char16_t(i + 1));
            set << pezzo;
        }
        forma += u'|';
        chiaveLegata = ChiaveDellaRiga(*info, piano, riga, legatiChiave, QStringLiteral("aggiornare la tabella"), t,
                                       forma, soloSegni);
        controllo.reserve(piano.controllo.size());
        bool tuttiProvati = true; // every column read is tested unchanged by the statement
        if (soloChiave)
            forma += u'k';
        static const QVector<int> nessuna;
        for (int i : std::as_const(soloChiave ? nessuna : piano.controllo)) {
            const QVariant &o = riga.valori[i];
            if (Nullo(o)) {
                forma += u'n';
                controllo << QString();
                continue;
            }
            const QString pezzo = legatiControllo.Esatto(o);
            if (pezzo.isEmpty()) {
                forma += u's';
                controllo << QString();
                tuttiProvati = false;
                continue;
            }
            soloSegni = soloSegni && pezzo == u"?";
            forma += u'b';
            controllo << pezzo;
        }
        const auto nota = soloSegni ? piano.testiModifica.constFind(forma) : piano.testiModifica.constEnd();
        QString sql;
        if (nota != piano.testiModifica.constEnd()) {
            sql = *nota;
        } else {
            QStringList dove, assegna;
            for (qsizetype m = 0; m < set.size(); ++m)
                assegna << rs.colonne[perTabella[n][m]].origine + QStringLiteral(" = ") + set[m];
            // forma: the set columns, '|', then per key and tested column n (NULL), s (no
            // test), b (the piece beside it); a k after the key when no column is tested.
            qsizetype f = set.size() + 1;
            for (qsizetype m = 0; m < chiaveLegata.size(); ++m, ++f)
                dove << info->chiave[m]
                            + (forma[f] == u'n' ? QStringLiteral(" IS NULL") : QStringLiteral(" = ") + chiaveLegata[m]);
            for (qsizetype m = 0; m < controllo.size(); ++m, ++f) {
                const QString &origine = rs.colonne[piano.controllo[m]].origine;
                if (forma[f] == u'n')
                    dove << origine + QStringLiteral(" IS NULL");
                else if (forma[f] == u'b')
                    dove << origine + QStringLiteral(" IS NOT DISTINCT FROM ") + controllo[m];
            }
            sql = QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + assegna.join(QStringLiteral(", "))
                  + QStringLiteral(" WHERE ") + dove.join(QStringLiteral(" AND "));
            if (restituisce && (soloChiave || tuttiProvati)) {
                // The other columns hold what was read (nothing can have changed them, or the
                // statement found them unchanged): only the columns set come back, as the
                // engine stored them.
                QStringList nomi;
                for (int i : std::as_const(perTabella[n]))
                    if (!nomi.contains(rs.colonne[i].origine, Qt::CaseInsensitive))
                        nomi << rs.colonne[i].origine;
                // A text found unchanged may still differ in case (codes compare without it):
                // it comes back too, as stored.
                if (!soloChiave)
                    for (int i : std::as_const(piano.controllo))
                        if (!TipoCampo::Numerico(rs.colonne[i].tipo) && rs.colonne[i].tipo != TipoCampo::Data
                            && !nomi.contains(rs.colonne[i].origine, Qt::CaseInsensitive))
                            nomi << rs.colonne[i].origine;
                sql += QStringLiteral(" RETURNING ") + nomi.join(QStringLiteral(", "));
            } else if (restituisce) {
                sql += QStringLiteral(" RETURNING *");
            }
            if (soloSegni) {
                if (piano.testiModifica.size() > 64) {
                    piano.testiModifica.clear();
                    piano.ritornoSet.clear();
                }
                piano.testiModifica.insert(forma, sql);
            }
        }
        ConCondizioneChiave(sql, t, info->chiave);
        // The marks in the order of the text: the new values, the key, the values read.
        legatiSet.Aggiungi(legatiChiave);
        legatiSet.Aggiungi(legatiControllo);
        bool fatto = false;
        {
            Salvataggio salva(rs.db, rs.chiaveDb, sql, legatiSet);
            fatto = restituisce ? salva.Q().next() : salva.Q().numRowsAffected() > 0;
            if (fatto && restituisce) {
                if (!soloChiave && !tuttiProvati) {
                    Riporta(salva.Q(), t, rs.colonne, piano.ritorno, valori);
                } else if (soloSegni) {
                    Riporta(salva.Q(), t, rs.colonne, piano.ritornoSet[forma], valori);
                } else {
                    Ritorno ritorno;
                    Riporta(salva.Q(), t, rs.colonne, ritorno, valori);
                }
            }
            salva.Concludi();
        }
        if (fatto && !restituisce)
            perChiave(t, valori);
        if (!fatto) {
            QStringList chiave;
            for (qsizetype m = 0; m < info->chiave.size(); ++m) {
                const QVariant &o = riga.valori[piano.chiave[m]];
                chiave << info->chiave[m] + (Nullo(o) ? QStringLiteral(" IS NULL") : QStringLiteral(" = ") + LetteraleEsatto(o));
            }
            QSqlQuery c = rs.db->Interroga(rs.chiaveDb, QStringLiteral("SELECT 1 FROM ") + t + QStringLiteral(" WHERE ")
                                                            + chiave.join(QStringLiteral(" AND ")), false);
            if (c.next())
                throw Err(CodiciErrore::DatiCambiati,
                          QStringLiteral("Un altro utente ha modificato i dati dopo la lettura (%1).").arg(t));
            throw Err(3167, QStringLiteral("Il record è stato eliminato da un altro utente (%1).").arg(t));
        }
    }
    if (!tabelle.isEmpty())
        rileggi(valori, tabelle.first());
    riga.valori = valori;
    rs.ultimoModificato = riga.id;
    rs.stato = Rs::Stato::Nessuno;
}


void RecDat::Elimina(const QString &h)
{
    Rs &rs = R(h);
    rs.Aggiornabile();
    rs.stato = Rs::Stato::Nessuno;
    rs.Corrente("Elimina");
    // The row goes from the table of the recordset's first table column.
    QString t;
    for (const Colonna &c : rs.colonne)
        if (!c.origine.isEmpty()) {
            t = c.tabella;
            break;
        }
    const auto info = t.isEmpty() ? nullptr : rs.db->Tabella(rs.chiaveDb, t);
    if (!info || info->chiave.isEmpty())
        throw Err(3027, QStringLiteral("Impossibile eliminare: nessuna tabella con chiave primaria."));
    Intera(rs, rs.pos);
    const Riga &riga = rs.righe[static_cast<size_t>(rs.pos)];
    const bool lega = rs.db->Tipo(rs.chiaveDb) != TipoDb::Odbc;
    Legati legati(lega);
    // As an edit's: the key's columns from the layout's plan, the text kept per form (which
    // key values are NULL) when every value is a mark.
    PianoTabella &piano = Piano(*rs.piani, t, info, rs.colonne);
    QString forma;
    bool soloSegni = lega;
    const QStringList pezzi = ChiaveDellaRiga(*info, piano, riga, legati, QStringLiteral("eliminare da"), t, forma,
                                              soloSegni);
    const auto nota = soloSegni ? piano.testiElimina.constFind(forma) : piano.testiElimina.constEnd();
    QString sql;
    if (nota != piano.testiElimina.constEnd()) {
        sql = *nota;
    } else {
        QStringList chiave;
        for (qsizetype m = 0; m < pezzi.size(); ++m)
            chiave << info->chiave[m] + (forma[m] == u'n' ? QStringLiteral(" IS NULL") : QStringLiteral(" = ") + pezzi[m]);
        sql = QStringLiteral("DELETE FROM ") + t + QStringLiteral(" WHERE ") + chiave.join(QStringLiteral(" AND "));
        if (soloSegni) {
            if (piano.testiElimina.size() > 64)
                piano.testiElimina.clear();
            piano.testiElimina.insert(forma, sql);
        }
    }
    ConCondizioneChiave(sql, t, info->chiave);
    Salvataggio(rs.db, rs.chiaveDb, sql, legati);
    rs.righe.erase(rs.righe.begin() + rs.pos);
    rs.eliminata = true;
}

void RecDat::VaiUltimoModificato(const QString &h)
{
    Rs &rs = R(h);
    for (long i = 0; i < rs.N(); ++i)
        if (rs.righe[static_cast<size_t>(i)].id == rs.ultimoModificato) {
            rs.pos = i;
            rs.eliminata = false;
            rs.stato = Rs::Stato::Nessuno;
            Intera(rs, i); // the caller moved here to read what was saved
            return;
        }
    throw Err(CodiciErrore::NessunRecordCorrente, QStringLiteral("Nessun record modificato da rendere corrente."));
}

long RecDat::CopiaRiga(const QString &origine, const QString &destinazione, bool, bool registra, bool, long *risultato)
{
    auto esegui = [&] {
        Rs &src = R(origine);
        Rs &dst = R(destinazione);
        src.Corrente("CopiaRiga");
        Intera(src, src.pos);
        const Riga &riga = src.righe[static_cast<size_t>(src.pos)];
        Nuovo(destinazione);
        // Which column goes where depends only on the two layouts.
        Piani &memo = *dst.piani;
        const std::shared_ptr<const Piani> da = src.piani;
        if (memo.copiaDa.owner_before(da) || da.owner_before(memo.copiaDa)) {
            memo.copia.clear();
            QSet<QString> fatti;
            for (int i = 0; i < dst.colonne.size(); ++i) {
                const Colonna &c = dst.colonne[i];
                if (c.origine.isEmpty() || c.nascosta || fatti.contains(c.origineBassa))
                    continue;
                const int j = src.Trova(c.nome);
                if (j < 0)
                    continue;
                fatti.insert(c.origineBassa);
                memo.copia.append({i, j});
            }
            memo.copiaDa = da;
        }
        for (const auto &[i, j] : std::as_const(memo.copia)) {
            dst.buffer[i] = riga.valori[j];
            dst.cambiati[i] = true;
        }
        if (registra)
            Registra(destinazione);
    };
    long esito = 0;
    if (registra) {
        esegui();
    } else {
        try {
            esegui();
        } catch (const ErroreRT &e) {
            esito = e.Numero() != 0 ? e.Numero() : -1;
        }
    }
    if (risultato)
        *risultato = esito;
    return esito;
}

long RecDat::CopiaRighe(const QString &origine, const QString &destinazione, bool, bool, bool)
{
    Rs &src = R(origine);
    const long prima = src.pos;
    long esito = 0;
    try {
        for (long i = 0; i < src.N(); ++i) {
            src.pos = i;
            src.eliminata = false;
            CopiaRiga(origine, destinazione, true, true, true);
        }
    } catch (const ErroreRT &e) {
        AnnullaMod(destinazione);
        esito = e.Numero() != 0 ? e.Numero() : -1;
    }
    src.pos = std::min(prima, src.N());
    return esito;
}

CampoMotore RecDat::CampoDao(const QString &h, const QString &campo) const
{
    const Rs &rs = R(h);
    const Colonna &c = rs.colonne[rs.Indice(campo)];
    CampoMotore m;
    m.Name = c.origine.isEmpty() ? c.nome : c.origine;
    m.SourceTable = c.tabella;
    m.SourceField = c.origine;
    m.Type = c.tipo;
    m.Size = c.dimensione;
    m.Aggiornabile = !c.origine.isEmpty() && rs.tipo == Dynaset && !rs.solaLettura;
    return m;
}

QStringList RecDat::Campi(const QString &h) const
{
    QStringList out;
    for (const Colonna &c : R(h).colonne)
        if (!c.nascosta)
            out << c.nome;
    return out;
}

RecordsetMotore RecDat::RecordsetDao(const QString &h)
{
    R(h);
    return RecordsetMotore(this, h);
}

// --- RecordsetMotore ---------------------------------------------------------------------

QVariant RecordsetMotore::Bookmark() const
{
    const auto &rs = mRd->R(mHandle);
    rs.Corrente("Bookmark");
    return QVariant::fromValue(rs.righe[static_cast<size_t>(rs.pos)].id);
}

void RecordsetMotore::SetBookmark(const QVariant &segnalibro)
{
    auto &rs = mRd->R(mHandle);
    const qint64 id = segnalibro.toLongLong();
    for (long i = 0; i < rs.N(); ++i)
        if (rs.righe[static_cast<size_t>(i)].id == id) {
            rs.pos = i;
            rs.eliminata = false;
            rs.stato = RecDat::Rs::Stato::Nessuno;
            return;
        }
    throw Err(3159, QStringLiteral("Segnalibro non valido."));
}

long RecordsetMotore::AbsolutePosition() const { return mRd->Posizione(mHandle); }
void RecordsetMotore::SetAbsolutePosition(long posizione) { mRd->VaiA(mHandle, posizione); }
long RecordsetMotore::RecordCount() const { return mRd->NumRec(mHandle); }
bool RecordsetMotore::Eof() const { return mRd->Fine(mHandle); }
bool RecordsetMotore::Bof() const { return mRd->Inizio(mHandle); }
CampoMotore RecordsetMotore::Campo(const QString &nome) const { return mRd->CampoDao(mHandle, nome); }
bool RecordsetMotore::EsisteCampo(const QString &nome) const { return mRd->R(mHandle).HaCampo(nome); }
QStringList RecordsetMotore::NomiCampi() const { return mRd->Campi(mHandle); }
