#pragma once
// Counts the statements one connection sends to its engine, as the engine's client library
// sees them: what the program runs and also what the Qt driver sends on its own (PREPARE,
// DEALLOCATE, catalogue look-ups). For benchmarks and for tests that check a path sends no
// statement it does not need. SQLite: the library's statement trace; PostgreSQL: libpq's
// protocol trace (every simple query is one statement and one round trip to the server).
// The client library is the one the Qt driver already loaded, reached at run time.
#include <QSqlDatabase>
#include <QStringList>
#include <memory>

class ContatoreIstruzioni {
public:
    // Starts counting on the connection; Attivo() is false when the engine's library gives no
    // trace (ODBC, or a library without it).
    explicit ContatoreIstruzioni(const QSqlDatabase &db);
    ~ContatoreIstruzioni(); // stops counting
    ContatoreIstruzioni(const ContatoreIstruzioni &) = delete;
    ContatoreIstruzioni &operator=(const ContatoreIstruzioni &) = delete;

    bool Attivo() const;
    // Statements sent since the start or the last Azzera, and their texts in order.
    long Istruzioni();
    QStringList Testi();
    void Azzera();

    struct Stato;

private:
    std::unique_ptr<Stato> d;
};
