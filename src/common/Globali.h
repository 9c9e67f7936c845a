#pragma once
// State set once at start-up and read everywhere (the settings, the open databases' keys,
// the message box's factor …). Add a value here when a second folder needs it; keep the
// system's names.
#include <QString>

inline QString gsNomeDb;     // key of the company database in GestDb
inline QString gsNomeDbMenu; // key of the common database in GestDb
inline QString gsFileIni;    // main ini file (full path)
inline QString gsFileIni2;   // second ini file (full path, may be empty)
