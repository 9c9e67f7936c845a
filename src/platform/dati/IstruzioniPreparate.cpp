#include "platform/dati/IstruzioniPreparate.h"

#include "platform/dati/ScrittureConnessione.h"

#include <QHash>
#include <QPointer>
#include <QSqlDriver>
#include <QSqlError>
#include <memory>
#include <unordered_map>
#include <vector>

namespace IstruzioniPreparate {

namespace {
struct Voce {
    QPointer<QSqlDriver> driver;
    std::unique_ptr<QSqlQuery> q;
    // Whether the values reach their marks when bound by the marks' names (see Lega): not
    // known yet (0), yes (1), no (-1).
    int perNome = 0;
};
using Voci = std::unordered_map<QString, Voce>; // statement text → its query
// Per connection name; the name is the connection's own, so a connection's statements are
// found (and dropped) together.
// Each thread has its own: a connection is used only by the thread that opened it, and the
// threads must not change one map at the same time.
std::unordered_map<QString, Voci> &cache()
{
    thread_local std::unordered_map<QString, Voci> c;
    return c;
}
constexpr size_t kMassimo = 512;

// PostgreSQL refuses to run a prepared statement whose result columns changed since it was
// prepared (a table re-created with other columns): "cached plan must not change result type".
bool RisultatoCambiato(const QSqlQuery &q)
{
    return q.driver() && q.driver()->dbmsType() == QSqlDriver::PostgreSQL
           && q.lastError().nativeErrorCode() == QLatin1String("0A000");
}
} // namespace

namespace {
Voce *Prepara(const QSqlDatabase &db, const QString &sql, bool *pronta, bool *dallaCache)
{
    if (pronta)
        *pronta = true;
    if (dallaCache)
        *dallaCache = false;
    Voci &voci = cache()[db.connectionName()];
    auto it = voci.find(sql);
    if (it != voci.end()) {
        if (it->second.driver && it->second.driver == db.driver() && db.isOpen()) {
            if (dallaCache)
                *dallaCache = true;
            return &it->second;
        }
        voci.erase(it);
    }
    if (voci.size() >= kMassimo) {
        // Statements with texts that keep changing: start again rather than grow. A statement
        // still being read (run and not finished) belongs to a caller that holds it: it stays.
        for (auto i = voci.begin(); i != voci.end();) {
            if (i->second.q && i->second.q->isActive())
                ++i;
            else
                i = voci.erase(i);
        }
    }
    auto q = std::make_unique<QSqlQuery>(db);
    q->setForwardOnly(true);
    if (!q->prepare(sql)) {
        // Not kept; the caller reads the error from it.
        if (pronta)
            *pronta = false;
        thread_local Voce fallita;
        fallita = Voce{QPointer<QSqlDriver>(db.driver()), std::move(q)};
        return &fallita;
    }
    Voce v{QPointer<QSqlDriver>(db.driver()), std::move(q)};
    return &voci.emplace(sql, std::move(v)).first->second;
}

// The name of the i-th mark as Qt keeps a positional bind (":0", ":1", …), made once.
const QString &NomeSegno(int i)
{
    thread_local std::vector<QString> nomi;
    while (nomi.size() <= static_cast<size_t>(i))
        nomi.push_back(QStringLiteral(":%1").arg(nomi.size()));
    return nomi[static_cast<size_t>(i)];
}

// The same value in the same form (a text and a number that compare equal are not).
bool Identico(const QVariant &a, const QVariant &b)
{
    return a.metaType() == b.metaType() && a.isNull() == b.isNull() && a == b;
}

// Binds the values in order and runs. Qt writes out the mark's name on each bind by position,
// which costs more than the bind itself; once the query ran with positional binds, Qt finds
// the same places by those names. That is tried once per statement with a probe value in
// every place, and used only when every place took it.
bool Lega(Voce &v, const QVariantList &valori)
{
    QSqlQuery *q = v.q.get();
    if (v.perNome == 0 && !valori.isEmpty() && q->boundValues().size() == valori.size()) {
        const QVariant sonda(QStringLiteral("segno provato per nome"));
        for (int i = 0; i < valori.size(); ++i)
            q->bindValue(NomeSegno(i), sonda);
        bool tutti = q->boundValues().size() == valori.size();
        for (int i = 0; tutti && i < valori.size(); ++i)
            tutti = Identico(q->boundValue(i), sonda);
        v.perNome = tutti ? 1 : -1;
    }
    if (v.perNome > 0) {
        for (int i = 0; i < valori.size(); ++i)
            q->bindValue(NomeSegno(i), valori[i]);
    } else {
        for (int i = 0; i < valori.size(); ++i)
            q->bindValue(i, valori[i]);
    }
    return q->exec();
}
} // namespace

QSqlQuery *Preparata(const QSqlDatabase &db, const QString &sql, bool *pronta)
{
    return Prepara(db, sql, pronta, nullptr)->q.get();
}

bool Esegui(QSqlQuery *&q, const QSqlDatabase &db, const QString &sql, const QVariantList &valori)
{
    bool pronta = false, dallaCache = false;
    ScrittureConnessione::Istruzione(db.connectionName(), sql);
    Voce *v = Prepara(db, sql, &pronta, &dallaCache);
    q = v->q.get();
    if (!pronta)
        return false;
    if (Lega(*v, valori))
        return true;
    if (!dallaCache || !RisultatoCambiato(*q))
        return false;
    // Prepared before the table changed: prepared again, and run once more.
    q->finish();
    cache()[db.connectionName()].erase(sql);
    v = Prepara(db, sql, &pronta, nullptr);
    q = v->q.get();
    return pronta && Lega(*v, valori);
}

void Dimentica(const QString &nomeConnessione) { cache().erase(nomeConnessione); }

} // namespace IstruzioniPreparate
