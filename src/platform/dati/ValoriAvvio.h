#pragma once
// The few values set once at start-up that the platform layer itself reads: the open
// databases and the key of the company one, and the two field colours of form validation.
// common/Globali.h includes this header, so every caller keeps its names.
#include <QString>

class GestDb;

inline QString gsNomeDb;             // key of the company database in GestDb
inline GestDb *goDbase = nullptr;    // every open connection, by key
inline long glColErrore = 255;       // an invalid field (red)
inline long glColNormale = 0x80000005; // a valid field (system window background)
