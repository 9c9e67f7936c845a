#pragma once
// What the start checks once the company database is open and the settings are read, before
// any window: a database of an earlier schema is brought up to date (as `vendulini-dbtool`
// does) or refused naming the command that does it; a start with no user, no name of its own
// for the workstation, or no folder for the register's files, is refused. Each refusal has shown its message.
#include <QString>

namespace ControlliAvvio {

// All of them, in order; false after the first refusal.
bool Esegui();

// The company database's schema: true when it is (now) the program's.
bool SchemaDitta();

// The user the menu gives: the lines of a receipt are kept under it.
bool Utente();

// The workstation's name the menu gives: the issue in progress of a till, the lines kept for its
// stock movement and its register file are kept under it, so each till needs one of its own.
// Refused: none, or one only of blanks (the file name leaves blanks out); one the file name
// would change or hide (a control character, "/", "\", ":", a leading "."); one longer than
// the journal keeps (64).
bool Terminale();
// Why the name is refused; empty when it is not.
QString MotivoTerminale(const QString &terminale);

// The register's folder ([RegCassa] DirInvia): empty is refused, not taken as the current folder.
bool CartellaRegistratore();

// The command that brings the database named by NomeDBQore / ConnectDBQore up to date.
QString ComandoAggiornamento(const QString &nomeDb, const QString &connetti);
// The same for the database's owner (a till whose role may not create tables cannot upgrade it):
// the till's own user and password left out.
QString ComandoAggiornamento(const QString &nomeDb, const QString &connetti, const QString &proprietario);

} // namespace ControlliAvvio
