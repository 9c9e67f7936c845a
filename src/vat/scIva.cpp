/*
 * Finds, inside one VAT line, the account or the cost-centre and period entry that an amount
 * belongs to, and keeps the goods values of a cascaded discount. An account must be added before
 * its amounts are read or written, since the lookups create nothing. The cascade has to be
 * lengthened with PrepMerceSco before its later steps are written.
 */
#include "vat/scIva.h"

scIva::scIva() : mMerceSco(1, 0.0) {}

// Backs the per-account amount setters. With pbConto true the cost centre and period are ignored,
// and the account's own amount is not derived from its entries: a caller that needs both kept in
// step writes both.
ImportiIva &scIva::Destinazione(const QString &psConto, bool pbConto, const QString &psCentroDiCosto,
                                const QString &psCompetenza)
{
    scControP &conto = ocCollControPte.Elemento(psConto);
    if (pbConto)
        return conto;
    return conto.ogCdcComp(psCentroDiCosto, psCompetenza);
}

const ImportiIva &scIva::Destinazione(const QString &psConto, bool pbConto, const QString &psCentroDiCosto,
                                      const QString &psCompetenza) const
{
    const scControP &conto = ocCollControPte.Elemento(psConto);
    if (pbConto)
        return conto;
    return conto.ogCdcComp(psCentroDiCosto, psCompetenza);
}

bool scIva::obCPEsiste(const QString &psConto) const { return ocCollControPte.Esiste(psConto); }

bool scIva::obCdcCompEsiste(const QString &psConto, const QString &psCentroDiCosto,
                            const QString &psCompetenza) const
{
    return ocCollControPte.Elemento(psConto).obCdcCompEsiste(psCentroDiCosto, psCompetenza);
}

// Drops the accounts with their entries; the VAT line's own amounts and its cascade stay.
void scIva::CPClear() { ocCollControPte.Svuota(); }

void scIva::AddControP(const QString &psConto, const QString &psCentroDiCosto, const QString &psCompetenza)
{
    scControP conto;
    conto.osConto = psConto;
    // The first entry goes in while the account is still local, so the collection never receives
    // an account without one.
    conto.AddCdcComp(psCentroDiCosto, psCompetenza);
    ocCollControPte.Aggiungi(psConto, std::move(conto));
}

void scIva::AddCdcComp(const QString &psConto, const QString &psCentroDiCosto, const QString &psCompetenza)
{
    ocCollControPte.Elemento(psConto).AddCdcComp(psCentroDiCosto, psCompetenza);
}

scControP &scIva::ogControp(const QString &psConto) { return ocCollControPte.Elemento(psConto); }

const scControP &scIva::ogControp(const QString &psConto) const { return ocCollControPte.Elemento(psConto); }

scControPCDCComp &scIva::ogCdcComp(const QString &psConto, const QString &psCentroDiCosto,
                                   const QString &psCompetenza)
{
    return ocCollControPte.Elemento(psConto).ogCdcComp(psCentroDiCosto, psCompetenza);
}

void scIva::PrepMerceSco(qint16 piIndSconto)
{
    if (piIndSconto <= oiNumSconti)
        return;
    // One slot more than the index, because slot 0 counts too: index 2 gives three values, 0 to 2.
    // Going on to index 4 copies the value of slot 2 into slots 3 and 4.
    const auto n = static_cast<size_t>(piIndSconto) + 1;
    if (oiNumSconti == 0) {
        mMerceSco.assign(n, 0.0);
    } else {
        const double ultimo = mMerceSco[static_cast<size_t>(oiNumSconti)];
        mMerceSco.resize(n, ultimo);
    }
    oiNumSconti = piIndSconto;
}

double scIva::odMerceSco(qint16 piIndSconto) const
{
    if (oiNumSconti == 0 || piIndSconto > oiNumSconti)
        return FunzGen::DaValuta(odMerce);
    if (piIndSconto < 0)
        CollChiaviErrori::IndiceFuori(piIndSconto);
    return mMerceSco[static_cast<size_t>(piIndSconto)];
}

void scIva::odMerceSco(qint16 piIndSconto, double pdImpScontato)
{
    // Slot 0 exists from construction, so it can be written before any cascade, but the reader
    // returns odMerce until PrepMerceSco has run, and that first run resets the slot to 0.
    if (piIndSconto < 0 || static_cast<size_t>(piIndSconto) >= mMerceSco.size())
        CollChiaviErrori::IndiceFuori(piIndSconto);
    mMerceSco[static_cast<size_t>(piIndSconto)] = pdImpScontato;
}
