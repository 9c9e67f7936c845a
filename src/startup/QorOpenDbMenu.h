#pragma once
// The suite's common database (print models, printer fonts, stored e-mail texts), opened from
// the main ini's section [Menu].
#include <QString>

class Stampa;

namespace QorOpenDbMenu {

// Opens the common database into gsNomeDbMenu. 0 when it is open; −1 when it is not: after a
// message and the release of the links when the ini names none or the open failed, or with the
// links kept when the login was refused or failed (gsNomeDbMenu is then empty or "Err: " and
// the number, and a later reader tries again).
int ApriDbComune();

// One stored e-mail text of the common database's table Appoggio: the row of psCodice, the
// columns "Memo" and "Descr" followed by piNumero (1 to 5). Reading (pbScrivi false) fills
// psTesto and psDescr; a missing row empties both and, with pbMsgNonTrovato, says "Dati non
// trovati". Writing stores psTesto (and psDescr with pbDescr) in that number's columns only,
// creating the row of a new code; over a non-empty body it first asks "Dati già esistenti:
// confermi sovrascrittura", and "&No" writes nothing. A number outside 1 to 5 empties both
// without touching the database. True when the text was read or written. A database error is
// shown as the standard error text and answers false.
bool TestoAppoggio(const QString &psCodice, int piNumero, QString &psTesto, bool pbScrivi, bool pbMsgNonTrovato,
                   QString &psDescr, bool pbDescr = false);

// Hands the print object the personal printer fonts of the common database (table
// StaLasFontPers, by Progressivo), each under its key "FFPers-§-" and the number (two digits up to
// 99, else four). No common database or no table: no fonts, silently. An error shows the standard
// error text; the fonts added until then stay.
void CaricaFontPers(Stampa &pgStampa);

} // namespace QorOpenDbMenu
