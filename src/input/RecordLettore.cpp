/*
 * Turns the bytes of a reader's file into numbered records, and a record into the article,
 * quantity and amount of a line. Righe decodes and splits the file; Leggi then takes one record
 * and a Tracciato, refuses a layout with negative positions, cuts the texts out with Pezzo, Campo
 * or CampiApici according to the mode, and passes quantity and amounts through Numero. The
 * functions keep no state between calls, so they depend on their arguments alone. Data that cannot
 * be read comes back as an empty optional, not as an exception.
 */
#include "input/RecordLettore.h"

#include "platform/testo/Cp1252.h"

#include <cmath>

namespace RecordLettore {

// The whole text must be the single letter: "f" gives Fisso, while "Fisso" or an empty text falls
// through to Apici.
Modo ModoDa(const QString &fissoSep)
{
    if (fissoSep.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0)
        return Modo::Fisso;
    if (fissoSep.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0)
        return Modo::Separato;
    return Modo::Apici;
}

QString SeparatoreDa(const QString &valore)
{
    // Only a plain whole number is a code: "059" is 59, " 9" and "9a" are texts.
    bool numero = !valore.isEmpty();
    for (QChar c : valore)
        numero = numero && c >= u'0' && c <= u'9';
    // Three digits at most keep toInt far from overflow. "44" gives a comma and "059" a semicolon,
    // while "0", "256" and "0059" stay separators as written.
    if (numero && valore.size() <= 3) {
        const int codice = valore.toInt();
        if (codice >= 1 && codice <= 255)
            return Cp1252::Decodifica(QByteArray(1, static_cast<char>(codice)));
    }
    return valore;
}

std::optional<double> Numero(const QString &testo)
{
    const QString t = testo.trimmed();
    if (t.isEmpty())
        return 0.0;
    qsizetype i = 0;
    QString c;
    c.reserve(t.size());
    if (t[0] == u'+' || t[0] == u'-') {
        if (t[0] == u'-')
            c += u'-';
        ++i;
    }
    int cifre = 0;
    bool separatore = false;
    for (; i < t.size(); ++i) {
        const QChar ch = t[i];
        if (ch >= u'0' && ch <= u'9') {
            c += ch;
            ++cifre;
        } else if ((ch == u',' || ch == u'.') && !separatore) {
            separatore = true;
            c += u'.';
        } else {
            return std::nullopt;
        }
    }
    // A sign or a separator alone, such as "-" or ",", gets through the loop without a digit and
    // is no number.
    if (cifre == 0)
        return std::nullopt;
    bool ok = false;
    const double v = c.toDouble(&ok);
    // A run of digits too long for a double is refused here instead of going on as infinity.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    // "-0" would otherwise give a negative zero; callers get a plain 0.
    return v == 0 ? 0.0 : v;
}

// A record that ends inside the columns gives the part it has, since mid stops at the end. In "ABC
// 12", start 6 and length 2 give "12".
QString Pezzo(const QString &record, int inizio, int lunghezza)
{
    if (inizio <= 0 || lunghezza <= 0 || inizio > record.size())
        return QString();
    return record.mid(inizio - 1, lunghezza).trimmed();
}

QString Campo(const QString &record, int n, const QString &separatore)
{
    if (n <= 0)
        return QString();
    qsizetype da = 0;
    if (separatore.isEmpty()) {
        if (n > 1)
            return QString();
    } else {
        // Skips n - 1 separators, leaving da at the field's first character. For field 2 of
        // "a;b;c" da becomes 2, the next separator is at 3, and "b" is cut out. Quotes are not
        // looked at here, so a separator between quotes divides too.
        for (int i = 1; i < n; ++i) {
            const qsizetype p = record.indexOf(separatore, da, Qt::CaseInsensitive);
            if (p < 0)
                return QString();
            da = p + separatore.size();
        }
    }
    const qsizetype fine = separatore.isEmpty() ? -1 : record.indexOf(separatore, da, Qt::CaseInsensitive);
    QString campo = fine < 0 ? record.mid(da) : record.mid(da, fine - da);
    if (campo.size() >= 2 && campo.front() == u'"' && campo.back() == u'"')
        campo = campo.mid(1, campo.size() - 2);
    // Trimming comes after the quotes are taken off, so blanks just inside them go as well.
    return campo.trimmed();
}

// Outside quotes the scan moves on character by character; inside, a quote followed by another
// adds one quote and goes on, and a single one closes the field. The record "a""b",7,"c" gives a"b
// and c, the 7 being passed over.
std::optional<QStringList> CampiApici(const QString &record)
{
    QStringList campi;
    qsizetype i = 0;
    const qsizetype n = record.size();
    while (i < n) {
        if (record[i] != u'"') {
            ++i;
            continue;
        }
        // A quoted text: up to the quote that is not doubled.
        QString campo;
        ++i;
        bool chiuso = false;
        while (i < n) {
            if (record[i] == u'"') {
                if (i + 1 < n && record[i + 1] == u'"') {
                    campo += u'"';
                    i += 2;
                    continue;
                }
                ++i;
                chiuso = true;
                break;
            }
            campo += record[i++];
        }
        if (!chiuso)
            return std::nullopt;
        campi << campo.trimmed();
    }
    return campi;
}

QString CampoApici(const QString &record, int n)
{
    if (n <= 0)
        return QString();
    const std::optional<QStringList> campi = CampiApici(record);
    return campi ? campi->value(n - 1) : QString();
}

// The table's order decides which key is named when several are negative. Outside mode "F" the
// lengths are not used to cut anything, so a negative one does not matter.
QString ChiaveNegativa(const Tracciato &t)
{
    const struct {
        const char *chiave;
        int valore;
        bool soloFisso;
    } chiavi[] = {{"CodInizio", t.codInizio, false},       {"CodLung", t.codLung, true},
                  {"QtaInizio", t.qtaInizio, false},       {"QtaLung", t.qtaLung, true},
                  {"ImpUniInizio", t.impUniInizio, false}, {"ImpUniLung", t.impUniLung, true},
                  {"ImpTotInizio", t.impTotInizio, false}, {"ImpTotLung", t.impTotLung, true}};
    for (const auto &c : chiavi)
        if (c.valore < 0 && (!c.soloFisso || t.modo == Modo::Fisso))
            return QString::fromLatin1(c.chiave);
    return QString();
}

std::optional<Valori> Leggi(const QString &record, const Tracciato &t, QString *perche)
{
    auto illeggibile = [perche](const QString &motivo) {
        if (perche)
            *perche = motivo;
        return std::nullopt;
    };
    if (!ChiaveNegativa(t).isEmpty())
        return illeggibile(QStringLiteral("tracciato non valido"));
    // The quoted record is divided once, before any field is asked for, so an open quote refuses
    // it even when it lies beyond the fields the layout uses.
    std::optional<QStringList> apici;
    if (t.modo == Modo::Apici) {
        apici = CampiApici(record);
        if (!apici)
            return illeggibile(QStringLiteral("virgolette non chiuse"));
    }
    auto testo = [&](int inizio, int lunghezza) {
        switch (t.modo) {
        case Modo::Fisso: return Pezzo(record, inizio, lunghezza);
        case Modo::Separato: return Campo(record, inizio, t.separatore);
        // apici holds a value here, as an open quote has already ended the call. A position past
        // the last field gives an empty text.
        case Modo::Apici: return inizio > 0 ? apici->value(inizio - 1) : QString();
        }
        return QString();
    };
    Valori v;
    v.articolo = testo(t.codInizio, t.codLung);
    const QString qta = testo(t.qtaInizio, t.qtaLung);
    // Numero reads an empty text as 0, so the test comes first: an empty quantity stays without a
    // value, while a written "0" is a quantity of 0.
    if (!qta.isEmpty()) {
        v.qta = Numero(qta);
        if (!v.qta)
            return illeggibile(QStringLiteral("quantità non numerica"));
    }
    // The total when the layout has one and it is not 0, else the unit price likewise.
    const struct {
        int inizio, lunghezza, quale;
    } importi[] = {{t.impTotInizio, t.impTotLung, 1}, {t.impUniInizio, t.impUniLung, 2}};
    // The total is tried before the unit price and the loop stops at the first amount that is not
    // 0. With a total of "0" or an empty one and a price of "2,50", importo is 2.5 and
    // qualeImporto 2. Once a total is found the unit price is not read, so a malformed one does
    // not refuse the record.
    for (const auto &i : importi) {
        if (i.inizio <= 0)
            continue;
        const std::optional<double> importo = Numero(testo(i.inizio, i.lunghezza));
        if (!importo)
            return illeggibile(i.quale == 1 ? QStringLiteral("importo totale non numerico")
                                            : QStringLiteral("prezzo unitario non numerico"));
        if (*importo != 0) {
            v.importo = *importo;
            v.qualeImporto = i.quale;
            break;
        }
    }
    return v;
}

QString TestoBreve(const QString &record, int larghezza)
{
    QString t = record.trimmed();
    for (QChar &c : t)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    // The ellipsis counts in the width: at 40, a longer text keeps at most 39 characters plus the
    // ellipsis.
    if (t.size() > larghezza)
        t = t.left(larghezza - 1).trimmed() + QChar(0x2026);
    return t;
}

QVector<Riga> Righe(const QByteArray &contenuto)
{
    // A file saved with the UTF-8 byte-order mark says it is UTF-8: the mark is no part of the
    // first record, and the rest is read as UTF-8.
    static const QByteArray bomUtf8("\xEF\xBB\xBF");
    const QString testo = contenuto.startsWith(bomUtf8) ? QString::fromUtf8(contenuto.mid(bomUtf8.size()))
                                                        : Cp1252::Decodifica(contenuto);
    QVector<Riga> righe;
    int numero = 1;
    qsizetype inizio = 0;
    const qsizetype n = testo.size();
    for (qsizetype i = 0; i <= n; ++i) {
        const bool fine = i == n;
        if (!fine && testo[i] != u'\r' && testo[i] != u'\n')
            continue;
        // The last line counts only when something follows the last line end.
        if (fine && inizio == n)
            break;
        if (i > inizio)
            righe.append({numero, testo.mid(inizio, i - inizio)});
        ++numero;
        // CR LF is one line end: without this step the LF would count as a further empty line and
        // shift the numbers after it.
        if (!fine && testo[i] == u'\r' && i + 1 < n && testo[i + 1] == u'\n')
            ++i;
        inizio = i + 1;
    }
    return righe;
}

} // namespace RecordLettore
