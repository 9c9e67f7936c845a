#pragma once
// Preparing a print object for a print of the program: its windows, printer, terminal and work
// folder; the print key's parameters and geometry; the copies; the printer of the options; the
// e-mail and PDF settings. The print job calls them in this order: IniStampa, then (after
// handing the print object its caller and options) IniParamStampa, and ImpostaCopie just
// before its copies.
#include <QString>
#include <QVariant>
#include <QVariantList>

class OpzSta;
class Stampa;

namespace QorendaUtilStampe {

// Adjustments of the template for the print key's model (and the printer in use), handed by
// the print job to the template engine as RigheAlto, ColSinistro, MargineAlto, MargineSinistro.
inline short giRigheAlto = 0;
inline short giColSinistro = 0;
inline float gfMargineAlto = 0;
inline float gfMargineSinistro = 0;

// Hands the print object a fresh preview, printing-in-progress and preview parameters window
// (from the creators registered with the start-up), the program's current printer, the
// terminal and the work folder.
void IniStampa(Stampa *pgStampa);

// Records the print key on the print object, makes it the current print and sets its
// geometry. pvPredefiniti: defaults for MrSin, MrDes, MrAlt, MrBas, Fatt, Dx, Dy, ForzaVert and
// Interl in this order (a missing or invalid one is omitted). piModo 2: the caller names the
// automatic PDF itself.
void IniParamStampa(const QString &psSezione, Stampa *pgStampa, const QVariantList &pvPredefiniti = {},
                    int piModo = 0);
// The print object the last IniParamStampa prepared; nullptr when none (or once released).
Stampa *StampaCorrente();
// The print object is being released: it stops being the current print.
void StampaRilasciata(Stampa *pgStampa);

// In: the copies asked for; out: the passes the caller must print.
void ImpostaCopie(short &piCopie, Stampa *pgStampa);

// Makes the options' printer the program's current printer; True when it could.
bool ImpostaStampante(OpzSta *pgOpzSta, int piFlag);

// A PDF or e-mail setting: the menu parameter of that name (empty when not set).
QVariant LeggiParEmail(const QString &psChiave);

} // namespace QorendaUtilStampe
