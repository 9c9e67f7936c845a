#include "platform/dati/ScrittureConnessione.h"

#include <QHash>
#include <QRegularExpression>
#include <atomic>
#include <unordered_map>

namespace ScrittureConnessione {

namespace {

std::atomic<quint64> gGenerazioni{0}; // connections may live on several threads

struct Stato {
    quint64 generazione = ++gGenerazioni;
    quint64 sequenza = 0;
    quint64 ignota = 0;               // the last write whose table is not known
    QHash<QString, quint64> tabelle;  // lower-case table → its last write
};

std::unordered_map<QString, Stato> &stati()
{
    thread_local std::unordered_map<QString, Stato> s;
    return s;
}

// What a statement writes: nothing (a read), one table (lower case), or anything (empty).
struct Classe {
    bool scrive = true;
    QString tabella;
};

bool Inizia(const QString &sql, qsizetype i, QLatin1StringView parola)
{
    return sql.size() - i >= parola.size() && QStringView(sql).mid(i, parola.size()).compare(parola, Qt::CaseInsensitive) == 0
           && (sql.size() - i == parola.size() || !sql[i + parola.size()].isLetterOrNumber());
}

Classe Classifica(const QString &sql)
{
    qsizetype i = 0;
    while (i < sql.size() && sql[i].isSpace())
        ++i;
    if (Inizia(sql, i, QLatin1StringView("SELECT")))
        return {false, QString()};
    // A plain write to one named table (not schema-qualified, not SQLite's OR REPLACE forms, not
    // PostgreSQL's ONLY: there the word after the verb is not the table).
    static const QRegularExpression una(
        QStringLiteral(R"(^\s*(?:INSERT\s+INTO|UPDATE|DELETE\s+FROM)\s+(?!(?:OR|ONLY)\b)("?)([A-Za-z_][A-Za-z0-9_]*)\1(?=[\s(]|$))"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = una.match(sql);
    if (m.hasMatch())
        return {true, m.captured(2).toLower()};
    return {true, QString()};
}

const Classe &Classificata(const QString &sql)
{
    thread_local QHash<QString, Classe> note;
    const auto it = note.constFind(sql);
    if (it != note.constEnd())
        return *it;
    if (note.size() > 1024)
        note.clear();
    return *note.insert(sql, Classifica(sql));
}

} // namespace

void Istruzione(const QString &connessione, const QString &sql)
{
    const Classe &c = Classificata(sql);
    if (!c.scrive)
        return;
    Stato &s = stati()[connessione];
    ++s.sequenza;
    if (c.tabella.isEmpty())
        s.ignota = s.sequenza;
    else
        s.tabelle.insert(c.tabella, s.sequenza);
}

void NuovaGenerazione(const QString &connessione)
{
    Stato &s = stati()[connessione];
    s.generazione = ++gGenerazioni;
    s.tabelle.clear();
    s.ignota = ++s.sequenza;
}

void TuttoCambiato(const QString &connessione)
{
    Stato &s = stati()[connessione];
    s.ignota = ++s.sequenza;
}

Timbro Ora(const QString &connessione)
{
    const Stato &s = stati()[connessione];
    return {s.generazione, s.sequenza};
}

bool Intatta(const QString &connessione, const Timbro &letta, const QString &tabella)
{
    const auto it = stati().find(connessione);
    if (letta.generazione == 0 || it == stati().end())
        return false;
    const Stato &s = it->second;
    if (s.generazione != letta.generazione || s.ignota > letta.sequenza)
        return false;
    return s.tabelle.value(tabella.toLower(), 0) <= letta.sequenza;
}

void Dimentica(const QString &connessione) { stati().erase(connessione); }

} // namespace ScrittureConnessione
