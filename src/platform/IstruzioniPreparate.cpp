#include "platform/IstruzioniPreparate.h"

#include <QHash>
#include <unordered_map>
#include <QPointer>
#include <QSqlDriver>
#include <QSqlError>
#include <memory>

namespace IstruzioniPreparate {

namespace {
struct Voce {
    QPointer<QSqlDriver> driver;
    std::unique_ptr<QSqlQuery> q;
};
// Key: connection name, a separator no SQL text holds, the statement.
std::unordered_map<QString, Voce> &cache()
{
    static std::unordered_map<QString, Voce> c;
    return c;
}
constexpr int kMassimo = 512;
} // namespace

QSqlQuery *Preparata(const QSqlDatabase &db, const QString &sql, bool *pronta)
{
    if (pronta)
        *pronta = true;
    const QString chiave = db.connectionName() + QChar(0x1F) + sql;
    auto &c = cache();
    auto it = c.find(chiave);
    if (it != c.end()) {
        if (it->second.driver && it->second.driver == db.driver() && db.isOpen())
            return it->second.q.get();
        c.erase(it);
    }
    if (c.size() >= kMassimo) {
        // Statements with texts that keep changing: start again rather than grow.
        c.clear();
    }
    auto q = std::make_unique<QSqlQuery>(db);
    q->setForwardOnly(true);
    if (!q->prepare(sql)) {
        // Not kept; the caller reads the error from it.
        if (pronta)
            *pronta = false;
        static std::unique_ptr<QSqlQuery> fallita;
        fallita = std::move(q);
        return fallita.get();
    }
    Voce v{QPointer<QSqlDriver>(db.driver()), std::move(q)};
    return c.emplace(chiave, std::move(v)).first->second.q.get();
}

bool Esegui(QSqlQuery *&q, const QSqlDatabase &db, const QString &sql, const QVariantList &valori)
{
    bool pronta = false;
    q = Preparata(db, sql, &pronta);
    if (!pronta)
        return false;
    for (int i = 0; i < valori.size(); ++i)
        q->bindValue(i, valori[i]);
    return q->exec();
}

} // namespace IstruzioniPreparate
