#pragma once
// The program's file dialogs tell a file's type (its icon, its "Type" column) by the name only,
// never by reading it: on SQLite, any descriptor of the database's files that another part of
// the process opens and closes drops every POSIX lock the process holds on them, and the next
// program that opens the database would delete the write-ahead log under the till.
class QFileDialog;

namespace DialogoFile {

// Sets the dialog's icon provider (the dialog does not own it; one lives for the program).
void SoloNomi(QFileDialog &dialogo);

} // namespace DialogoFile
