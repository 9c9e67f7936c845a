/*
 * Derives one figure of a level row from the others, through Decimale or QorendaUtil. A decimals
 * count reaches Decimale as a negative exponent: 2 goes in as -2, and a count below 0 counts as 0.
 */
#include "levels/AritmeticaLivelli.h"

#include "common/FunVarie.h"
#include "platform/testo/Decimale.h"
#include "pricing/QorendaUtil.h"

#include <algorithm>

namespace AritmeticaLivelli {

double UnitarioScontato(double pdUnitario, double pdSconto, int piDecimali)
{
    return QorendaUtil::ApplicaSconto(pdUnitario, pdSconto, std::max(piDecimali, 0), true);
}

double Importo(double pdQta, double pdUnitScont, int piDecimali)
{
    return (Decimale(pdQta) * Decimale(pdUnitScont)).Arrotondato(-std::max(piDecimali, 0)).ADouble();
}

bool QtaDaImporto(double pdImporto, double pdUnitScont, int piDecimaliQta, double &pdQta)
{
    if (FunVarie::ConfrontaValori(pdUnitScont, 0, -8) == 0 || FunVarie::ConfrontaValori(pdImporto, 0, -8) == 0)
        return false;
    pdQta = Decimale(pdImporto).Diviso(Decimale(pdUnitScont), -std::max(piDecimaliQta, 0)).ADouble();
    return true;
}

bool UnitarioDaImporto(double pdImporto, double pdQta, double pdSconto, double &pdUnitario)
{
    // On false pdUnitario is not written, so the caller's price survives. An amount of 90 for 2
    // pieces at 10 % gives 45 below, then 50.
    if (FunVarie::ConfrontaValori(pdQta, 0, -8) == 0 || FunVarie::ConfrontaValori(pdSconto, 100, -8) == 0)
        return false;
    const double scontato = Decimale(pdImporto).Diviso(Decimale(pdQta), -8).ADouble();
    pdUnitario = QorendaUtil::TogliSconto(scontato, pdSconto, 0, false);
    return true;
}

} // namespace AritmeticaLivelli
