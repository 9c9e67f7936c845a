#pragma once
// The modulo-10 check digit of EAN, UPC and the 2-of-5 codes: the one routine of the program,
// shared by the barcode encoders and the demo shop's barcodes.
#include <QStringView>

namespace CifraControllo {

// Over the digits "0" to "9", the rightmost weighing 3, the one before it 1, then 3 and so on
// to the left: (10 − weighted sum mod 10) mod 10. -1 when a character is not such a digit.
int Modulo10(QStringView cifre);

} // namespace CifraControllo
