/*
 * Keeps the VAT lines of a document by code and passes the cascade calls on to the line concerned.
 * Those calls go through ogIva, so AddIva must come first for a code.
 */
#include "vat/scIve.h"

bool scIve::obEsiste(const QString &psIva) const { return ocCollIva.Esiste(psIva); }

void scIve::Clear() { ocCollIva.Svuota(); }

void scIve::AddIva(const QString &psIva)
{
    // Only the code is set here; description, rate, exempt flag and amounts keep their defaults
    // until the caller writes them.
    scIva riga;
    riga.osIva = psIva;
    ocCollIva.Aggiungi(psIva, std::move(riga));
}

scIva &scIve::ogIva(const QString &psIva) { return ocCollIva.Elemento(psIva); }

const scIva &scIve::ogIva(const QString &psIva) const { return ocCollIva.Elemento(psIva); }

qint16 scIve::oiNumSconti(const QString &psIva) const { return ogIva(psIva).oiNumSconti; }

double scIve::odMerceSco(const QString &psIva, qint16 piIndSconto) const
{
    return ogIva(psIva).odMerceSco(piIndSconto);
}

void scIve::odMerceSco(const QString &psIva, qint16 piIndSconto, double pdImpScontato)
{
    ogIva(psIva).odMerceSco(piIndSconto, pdImpScontato);
}

void scIve::PrepMerceSco(const QString &psIva, qint16 piIndSconto) { ogIva(psIva).PrepMerceSco(piIndSconto); }
