#pragma once
// The schema of the company and common databases. The DDL lives in db/ (compiled in as a
// resource, so the program and the tests run the same text); each numbered file brings a
// database to that version, recorded in the table VersioneSchema.
#include "platform/dati/GestDb.h"
#include "platform/errori/ErroreRT.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace Schema {

enum class Archivio { Ditta, Comune };

// Latest version this program knows for the database kind.
int Versione(Archivio archivio);

// Version recorded in an open database; 0 when no schema was ever applied.
int Versione(const QSqlDatabase &db, Archivio archivio);

// Brings an open database (QSQLITE, QPSQL or QODBC) to the latest version in one
// transaction: every missing version in order, or nothing. The statements are those of the
// engine behind the connection (GestDb::MotoreDi), whatever the road, so an upgrade through
// ODBC makes what the native one makes. A database already at the latest version is left
// alone. Failures throw ErroreRT after the rollback. finoA > 0 stops at that version (to test
// an upgrade from an older database).
void Applica(QSqlDatabase &db, Archivio archivio, int finoA = 0);
inline void ApplicaDitta(QSqlDatabase &db) { Applica(db, Archivio::Ditta); }
inline void ApplicaComune(QSqlDatabase &db) { Applica(db, Archivio::Comune); }

// Creates the indexes of the versions the database has that it lacks (an upgrade that once
// left out its engine's own statements), each outside any transaction; an index a later
// version drops is not made. Answers how many it made; failures throw ErroreRT.
int Completa(QSqlDatabase &db, Archivio archivio);

// The statements of one version as the given engine runs them (placeholders resolved).
QStringList Istruzioni(Archivio archivio, int versione, TipoDb motore);

// The role that owns the database's tables on a server, which may upgrade it (the owner of
// VersioneSchema, else of the database); empty on another engine or when it cannot be read.
QString Proprietario(const QSqlDatabase &db);

// The failure is a right the connection's role lacks (to create or change a table).
bool SenzaDiritti(const ErroreRT &errore);

// Names of the tables the latest schema creates, as the DDL spells them.
QStringList Tabelle(Archivio archivio);

} // namespace Schema
