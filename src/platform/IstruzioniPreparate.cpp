#include "platform/IstruzioniPreparate.h"

#include <QHash>
#include <QPointer>
#include <QSqlDriver>
#include <QSqlError>
#include <memory>
#include <unordered_map>

namespace IstruzioniPreparate {

namespace {
struct Voce {
    QPointer<QSqlDriver> driver;
    std::unique_ptr<QSqlQuery> q;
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
QSqlQuery *Prepara(const QSqlDatabase &db, const QString &sql, bool *pronta, bool *dallaCache)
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
            return it->second.q.get();
        }
        voci.erase(it);
    }
    if (voci.size() >= kMassimo) {
        // Statements with texts that keep changing: start again rather than grow.
        voci.clear();
    }
    auto q = std::make_unique<QSqlQuery>(db);
    q->setForwardOnly(true);
    if (!q->prepare(sql)) {
        // Not kept; the caller reads the error from it.
        if (pronta)
            *pronta = false;
        thread_local std::unique_ptr<QSqlQuery> fallita;
        fallita = std::move(q);
        return fallita.get();
    }
    Voce v{QPointer<QSqlDriver>(db.driver()), std::move(q)};
    return voci.emplace(sql, std::move(v)).first->second.q.get();
}

bool Lega(QSqlQuery *q, const QVariantList &valori)
{
    for (int i = 0; i < valori.size(); ++i)
        q->bindValue(i, valori[i]);
    return q->exec();
}
} // namespace

QSqlQuery *Preparata(const QSqlDatabase &db, const QString &sql, bool *pronta)
{
    return Prepara(db, sql, pronta, nullptr);
}

bool Esegui(QSqlQuery *&q, const QSqlDatabase &db, const QString &sql, const QVariantList &valori)
{
    bool pronta = false, dallaCache = false;
    q = Prepara(db, sql, &pronta, &dallaCache);
    if (!pronta)
        return false;
    if (Lega(q, valori))
        return true;
    if (!dallaCache || !RisultatoCambiato(*q))
        return false;
    // Prepared before the table changed: prepared again, and run once more.
    q->finish();
    cache()[db.connectionName()].erase(sql);
    q = Prepara(db, sql, &pronta, nullptr);
    return pronta && Lega(q, valori);
}

void Dimentica(const QString &nomeConnessione) { cache().erase(nomeConnessione); }

} // namespace IstruzioniPreparate
