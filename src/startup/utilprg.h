#pragma once
// Start-up routines of the program's own module: the database transactions every subsystem
// uses (begin, commit, roll back; on a server also the isolation level around them).
#include <QString>
#include <QVariant>

class GestDb;

namespace utilprg {

// Begin a transaction on the engine (its errors reach the caller); then, on a server
// connection (option key + ":DbTipoSql"), ask for READ UNCOMMITTED, ignoring any failure.
// db is used only when usaPredefinito is false (else goDbase); an empty key is gsNomeDb.
void IniziaTransazione(const QVariant &livello = QVariant(), bool flag = true, GestDb *db = nullptr,
                       bool usaPredefinito = true, const QString &chiave = QString());
// Commit, then back to READ COMMITTED on a server.
void ConfermaTransazione(const QVariant &livello = QVariant(), bool flag = true, GestDb *db = nullptr,
                         bool usaPredefinito = true, const QString &chiave = QString());
// Roll back, then back to READ COMMITTED on a server.
void AnnullaTransazione(const QVariant &livello = QVariant(), bool flag = true, GestDb *db = nullptr,
                        bool usaPredefinito = true, const QString &chiave = QString());

} // namespace utilprg
