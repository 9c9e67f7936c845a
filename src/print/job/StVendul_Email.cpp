// The e-mail data of the receipt's print.
#include "print/job/StVendul.h"

void StVendul::PrepDatiEmail() {}

QString StVendul::EmailSostPar(const QString &psTesto) { return psTesto; }
