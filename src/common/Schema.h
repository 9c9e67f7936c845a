#pragma once
// The schema of the company and common databases. The DDL lives in db/ (compiled in as a
// resource, so the program and the tests run the same text); each numbered file brings a
// database to that version, recorded in the table VersioneSchema.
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
// transaction: every missing version in order, or nothing. A database already at the
// latest version is left alone. Failures throw ErroreRT after the rollback. finoA > 0 stops
// at that version (to test an upgrade from an older database).
void Applica(QSqlDatabase &db, Archivio archivio, int finoA = 0);
inline void ApplicaDitta(QSqlDatabase &db) { Applica(db, Archivio::Ditta); }
inline void ApplicaComune(QSqlDatabase &db) { Applica(db, Archivio::Comune); }

// The statements of one version as the given driver runs them (placeholders resolved).
QStringList Istruzioni(Archivio archivio, int versione, const QString &driver);

// Names of the tables the latest schema creates, as the DDL spells them.
QStringList Tabelle(Archivio archivio);

} // namespace Schema
