#pragma once
// Preparing a print object for a print of the program: its windows, printer, terminal, work
// folder, styles, named parameters and personal fonts; the print key's parameters, geometry and
// automatic PDF name; the copies; the printer of the options; the e-mail and PDF settings. The
// print job calls them in this order: IniStampa, then (after handing the print object its
// caller and options) IniParamStampa, and ImpostaCopie just before its copies.
//
// The rest of the module: the printers (QorendaUtilStampe_Stampanti.h), the saved options and
// model choice of a print (QorendaUtilStampe_Opzioni.h), quantities in letters and the menu
// caption (QorendaUtilStampe_Lettere.h), the e-mail of prints (QorendaUtilStampe_Email.h).
#include "print/setup/QorendaUtilStampe_Email.h"
#include "print/setup/QorendaUtilStampe_Lettere.h"
#include "print/setup/QorendaUtilStampe_Opzioni.h"
#include "print/setup/QorendaUtilStampe_Stampanti.h"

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

// True when this terminal prints its copies one by one (set by every IniStampa).
inline bool mbNoCopieSta = false;

// Hands the print object a fresh preview, printing-in-progress and preview parameters window
// (from the creators registered with the start-up), the program's current printer (back to one
// copy), the terminal, the work folder, the body's two style names, the named parameters
// "UltRigaGrigia", "AttendiPdfNoStampa" and "DirImgEmail", and the personal fonts; decides
// whether this terminal prints copies one by one (personal option Tutti/NoCopieSta: whole
// terminal names separated by commas, or "tutti").
void IniStampa(Stampa *pgStampa);

// Records the print key on the print object and makes it the current print; for a print on
// paper (outside mode 2, where the caller names its PDF itself) or on the preview, the options'
// printer becomes the current one, and on paper with the automatic PDF on, the PDF is named by
// the suite's pattern and switched on. Then the geometry: the print key's section, "Opzioni
// Stampa", the defaults pvPredefiniti (MrSin, MrDes, MrAlt, MrBas, Fatt, Dx, Dy, ForzaVert,
// Interl in this order; a missing or invalid one is omitted) and the table's; the printer's own
// adjustments; the screen factor for the preview. A value that cannot be read warns (while the
// print object may warn) and takes every default.
void IniParamStampa(const QString &psSezione, Stampa *pgStampa, const QVariantList &pvPredefiniti = {},
                    int piModo = 0);
// The printer's adjustments (its ini section, named as the printer in use): added whole to the
// four margins just read, and in place of the last printer's to the four template adjustments.
void AggMarginiStampante(Stampa *pgStampa);
// The PDF file named by the pattern (the setting "PdfNomeFile"): its fourteen placeholders
// replaced in order by cleaned values (the clock read for each), kept in the pattern's folder
// (NomePdf::Risolvi), a name the values leave empty taken from the print key ("<key>.pdf"), a
// taken name suffixed "_2", "_3" …; empty for an empty pattern.
QString NomePdfAutomatico(const QString &psModello, const OpzSta *pgOpzSta);
// The print object the last IniParamStampa prepared; nullptr when none (or once released).
Stampa *StampaCorrente();
// The print object is being released: it stops being the current print.
void StampaRilasciata(Stampa *pgStampa);

// In: the copies asked for; out: the passes the caller must print. On paper, unless this
// terminal prints copies one by one, the printer makes the copies (its member "copyes") and the
// caller prints once; a printer that takes none leaves the copies to the caller.
void ImpostaCopie(short &piCopie, Stampa *pgStampa);

} // namespace QorendaUtilStampe
