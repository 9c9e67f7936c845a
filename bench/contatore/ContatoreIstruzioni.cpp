#include "contatore/ContatoreIstruzioni.h"

#include <QLibrary>
#include <QPointer>
#include <QSqlDriver>
#include <QVariant>
#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <cstdlib>

namespace {

// The few entry points used, as the two libraries' interfaces define them.
using PQtraceFn = void (*)(void *conn, FILE *file);
using PQuntraceFn = void (*)(void *conn);
using PQsetTraceFlagsFn = void (*)(void *conn, int flags);
constexpr int kTraceSenzaOrario = 1; // no time stamps on the trace lines
using TraceCallback = int (*)(unsigned tipo, void *ctx, void *p, void *x);
using SqliteTraceFn = int (*)(void *db, unsigned maschera, TraceCallback cb, void *ctx);
constexpr unsigned kTraceIstruzione = 0x01; // a statement starts running
constexpr std::initializer_list<const char *> kSqlite = {"sqlite3*"};
constexpr std::initializer_list<const char *> kPostgres = {"PGconn*", "pg_conn*"};

// The driver's handle of the engine's connection when it is of that kind (the type name as
// the driver registers it: a library's typedef or its struct).
void *Maniglia(const QSqlDriver *driver, std::initializer_list<const char *> tipi)
{
    if (!driver || !driver->isOpen())
        return nullptr;
    const QVariant h = driver->handle();
    if (!h.isValid() || std::none_of(tipi.begin(), tipi.end(), [&](const char *t) { return qstrcmp(h.typeName(), t) == 0; }))
        return nullptr;
    return *static_cast<void *const *>(h.constData());
}

} // namespace

struct ContatoreIstruzioni::Stato {
    enum class Motore { Nessuno, SQLite, PostgreSQL } motore = Motore::Nessuno;
    QPointer<QSqlDriver> driver; // not the connection itself: holding it would keep it in use
    void *maniglia = nullptr;
    // SQLite: counted by the trace callback.
    QStringList testi;
    SqliteTraceFn sqliteTrace = nullptr;
    // PostgreSQL: the protocol trace in memory, read from `letto` on.
    PQuntraceFn pqUntrace = nullptr;
    FILE *file = nullptr;
    char *buffer = nullptr;
    size_t dimensione = 0;
    size_t letto = 0;

    static int Conta(unsigned tipo, void *ctx, void *, void *x)
    {
        if (tipo != kTraceIstruzione || !x)
            return 0;
        const char *sql = static_cast<const char *>(x);
        // Trigger programs report themselves as comments: part of their statement.
        if (sql[0] == '-' && sql[1] == '-')
            return 0;
        static_cast<Stato *>(ctx)->testi << QString::fromUtf8(sql);
        return 0;
    }

    // Reads the new trace lines: each query the client sent ("F" lines of type Query or Parse).
    void LeggiTraccia()
    {
        if (!file)
            return;
        std::fflush(file);
        const QByteArray nuovo(buffer + letto, qsizetype(dimensione - letto));
        // Only whole lines; a partial last line waits for the next read.
        const qsizetype fine = nuovo.lastIndexOf('\n');
        if (fine < 0)
            return;
        letto += size_t(fine + 1);
        for (const QByteArray &riga : nuovo.left(fine).split('\n')) {
            const QList<QByteArray> parti = riga.split('\t');
            if (parti.size() < 4 || parti[0] != "F")
                continue;
            if (parti[2] != "Query" && parti[2] != "Parse")
                continue;
            QByteArray testo = parti.mid(3).join('\t').trimmed();
            if (testo.startsWith('"'))
                testo = testo.mid(1);
            if (testo.endsWith('"'))
                testo.chop(1);
            testi << QString::fromUtf8(testo);
        }
    }
};

ContatoreIstruzioni::ContatoreIstruzioni(const QSqlDatabase &db) : d(std::make_unique<Stato>())
{
    d->driver = db.driver();
    if (void *h = Maniglia(d->driver, kSqlite)) {
        QLibrary lib(QStringLiteral("sqlite3"), 0);
        d->sqliteTrace = reinterpret_cast<SqliteTraceFn>(lib.resolve("sqlite3_trace_v2"));
        if (d->sqliteTrace && d->sqliteTrace(h, kTraceIstruzione, &Stato::Conta, d.get()) == 0) {
            d->maniglia = h;
            d->motore = Stato::Motore::SQLite;
        }
    } else if (void *h = Maniglia(d->driver, kPostgres)) {
        QLibrary lib(QStringLiteral("pq"), 5);
        const auto trace = reinterpret_cast<PQtraceFn>(lib.resolve("PQtrace"));
        d->pqUntrace = reinterpret_cast<PQuntraceFn>(lib.resolve("PQuntrace"));
        const auto flags = reinterpret_cast<PQsetTraceFlagsFn>(lib.resolve("PQsetTraceFlags"));
        if (trace && d->pqUntrace && flags) {
            d->file = open_memstream(&d->buffer, &d->dimensione);
            if (d->file) {
                trace(h, d->file);
                flags(h, kTraceSenzaOrario);
                d->maniglia = h;
                d->motore = Stato::Motore::PostgreSQL;
            }
        }
    }
}

ContatoreIstruzioni::~ContatoreIstruzioni()
{
    // A connection closed meanwhile took its trace with it.
    const bool viva = d->maniglia
                      && (d->motore == Stato::Motore::SQLite ? Maniglia(d->driver, kSqlite) : Maniglia(d->driver, kPostgres)) == d->maniglia;
    if (viva && d->motore == Stato::Motore::SQLite)
        d->sqliteTrace(d->maniglia, 0, nullptr, nullptr);
    if (viva && d->motore == Stato::Motore::PostgreSQL)
        d->pqUntrace(d->maniglia);
    if (d->file)
        std::fclose(d->file);
    std::free(d->buffer);
}

bool ContatoreIstruzioni::Attivo() const { return d->motore != Stato::Motore::Nessuno; }

long ContatoreIstruzioni::Istruzioni() { return long(Testi().size()); }

QStringList ContatoreIstruzioni::Testi()
{
    d->LeggiTraccia();
    return d->testi;
}

void ContatoreIstruzioni::Azzera()
{
    d->LeggiTraccia();
    d->testi.clear();
}
