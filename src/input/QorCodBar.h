#pragma once
// The shop's own composite barcodes: an article's barcode without its kind prefix and check
// digit (the article part), then the barcode codes of the article's first and second level.
// The line entry calls CercaArtDaBarCode when a scanned code finds no article.
//
// Reads the company database (goDbase, gsNomeDb) with its values bound; changes nothing.
#include <QString>
#include <QStringList>

namespace QorCodBar {

// The article barcodes that the first piLunArt characters of the code may stand for, in the
// order they are searched, each once (codes match without regard to case): EAN-13 ("13"
// prefix + part + check digit, when that makes 12 digits before the check), EAN-8 (likewise
// with 7), Code 128 and Code 39 (prefix + part). The EAN kinds only when prefix and part are
// all digits; empty candidates are left out. The prefixes come from the cached settings.
QStringList CandidatiArticolo(int piLunArt, const QString &psCodBar);

// Decodes psCodBar. True when an article with a first level group has a candidate as its
// BarCode and the rest of the code holds its levels' barcode codes: psCodBar becomes the
// article code, and the out texts its description, the first level and its description,
// the second level and its description ("~ç~" and "" for an article without a second group;
// what follows the last level is ignored). Several articles sharing a barcode: the lowest
// code is decoded and the others are not tried. A code not longer than piLunArt is not
// decoded and makes no query. False otherwise, psCodBar unchanged; the out texts may then
// hold a level of a candidate that failed. A run-time error is shown (the standard error
// text) and answers False.
bool CercaArtDaBarCode(int piLunArt, QString &psCodBar, QString &psDescrizione, QString &psLiv1,
                       QString &psDescLiv1, QString &psLiv2, QString &psDescLiv2);

// True when a level of the group has the first LunCodBarre characters of psResto as its
// LivBarCode (the lowest level code when several have it): psResto loses them, psLiv and
// psDescLiv receive the level and its description. A group that is missing or whose
// LunCodBarre is 0, and a psResto shorter than LunCodBarre, match nothing (no level query).
// Errors reach the caller.
bool CercaLivDaBarCode(QString &psResto, const QString &psLivGruppo, QString &psLiv, QString &psDescLiv);

} // namespace QorCodBar
