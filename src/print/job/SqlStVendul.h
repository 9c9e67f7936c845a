#pragma once
// The statements of the receipt print: the customer's account record and the receipt's lines
// with their level rows, article, VAT code and attribute descriptions, in the one dialect that
// SQLite and PostgreSQL both take (bracketed joins included). Values go in as literals of
// FunzGen::LetteraleSql.
//
// The two personal options that add SQL text to the customer's statement (extra columns and
// joined tables) are outside input: they pass only in the plain form below, every table and
// column known to the company database, and are written again from what was read; anything
// else raises "Opzione personale non valida: " and the option's name.
//   extra columns:  [,] Table.Column [AS Name] {, Table.Column [AS Name]}
//   joined tables:  {[LEFT [OUTER] | INNER] JOIN Table ON cond {AND cond} [)]}
//                   cond: Table.Column = Table.Column, or the same in brackets
#include <QString>

class GestDb;

namespace SqlStVendul {

constexpr long ErrOpzioneNonValida = 5; // invalid procedure call or argument

// The customer's row of PianoConti for the account code (split into group, ledger and account),
// with the extra columns (empty, or beginning with a comma) and the joined tables; as many "("
// before PianoConti as the joins close more brackets than they open.
QString Cliente(const QString &psClie, const QString &psCampiAgg, const QString &psTabFrom);

// The user's lines, one row per level row (one with empty level columns for a line without
// them), with the article, the VAT code and DescAttr1 … DescAttr5; by line position, line key
// and level codes.
QString Dettaglio(const QString &psTabDett, const QString &psTabLiv, const QString &psUtente);

// The options checked against the database of that key and written again; an empty text stays
// empty. The extra columns come back beginning with a comma.
QString CampiAggiunti(GestDb *db, const QString &chiaveDb, const QString &testo, const QString &nomeOpzione);
QString TabelleUnite(GestDb *db, const QString &chiaveDb, const QString &testo, const QString &nomeOpzione);

} // namespace SqlStVendul
