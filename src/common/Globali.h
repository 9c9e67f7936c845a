#pragma once
// State set once at start-up and read everywhere (the settings, the open databases' keys,
// the message box's factor …). Add a value here when a second folder needs it; keep the
// system's names.
#include <QString>

inline QString gsNomeDb;     // key of the company database in GestDb
inline QString gsNomeDbMenu; // key of the common database in GestDb
inline QString gsFileIni;    // main ini file (full path)
inline QString gsFileIni2;   // second ini file (full path, may be empty)

// Window colours (Windows BGR numbers; values with the high bit set name a system colour).
inline long glColBackForm = 0;            // window background; 0 keeps the designed colours
inline long glColGotFocus = 0xFFFF80;     // the field with the focus (light cyan)
inline long glColLostFocus = 0x80000005;  // fields without the focus (system window background)
inline long glColErrore = 255;            // an invalid field (red)

inline QString gsDescQore;          // company description shown in every caption
inline QString gsWindowState;       // "2" when this workstation shows windows maximised
inline QString gsTastierinoVirgola; // "S": the keypad's decimal point types a comma

// Barcode kinds and the level prefix cached for each (indexes 1 to 5; the marker means
// "not read yet").
inline const QString gsCodIniLivNonLetto = QStringLiteral("§ç°@^");
inline QString gsTipoCodBar[6] = {QString(), QStringLiteral("12"), QStringLiteral("39"),
                                  QStringLiteral("13"), QStringLiteral("E8"), QStringLiteral("UA")};
inline QString gsCodIniLiv[6] = {QString(), QStringLiteral("§ç°@^"), QStringLiteral("§ç°@^"),
                                 QStringLiteral("§ç°@^"), QStringLiteral("§ç°@^"), QStringLiteral("§ç°@^")};
