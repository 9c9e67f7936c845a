#pragma once
// Two small services of printing: a quantity written in letters (a template's "QtaInLett"), and
// the menu caption and program description of a print (options "StampaCaption" and
// "StampaDescPrg", used by the PDF names and the e-mail texts).
#include "platform/testo/FunzGen.h"

#include <QString>

class OpzSta;

namespace QorendaUtilStampe {

// The letters of the numbers: position 1 the decimal point, 2 the "/", 3 to 12 the digits 0 to 9.
inline const QString AlfabetoLettere = QStringLiteral("VXABCDEFGHIL");

// The number (ten-thousandths) without its sign, with piDecimali digits after the point (cut,
// not rounded; 0 or less: as many as it has, at most four), each character turned into its
// letter; with piLarghezza above 0 the first piLarghezza letters, blanks in front up to it.
QString QtaInLettere(FunzGen::Valuta pcNumero, int piDecimali, int piLarghezza = 0);

// Asks the menu for the entry of this program (gsChiavePrg) and window (psKeySec) and stores its
// caption and description (the caption when the description is empty) as the options
// "StampaCaption" and "StampaDescPrg"; both empty when there is no entry. A failure of the menu
// link reaches the caller.
void TitoloDaMenu(OpzSta &pgOpzSta, const QString &psKeySec);

} // namespace QorendaUtilStampe
