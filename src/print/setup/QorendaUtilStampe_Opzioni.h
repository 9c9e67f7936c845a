#pragma once
// The saved options of a print: filled into a print options object from the print's section of
// the suite ini files (main, then second), with the section "Opzioni Stampa" for what the
// print's own section does not hold; then the saved model choice of the same section.
#include <QString>

class OpzSta;
class QObject;

namespace QorendaUtilStampe {

// The section of the values shared by every print.
inline const QString SezioneOpzioniStampa = QStringLiteral("Opzioni Stampa");

// What the margin set-up has added for the printer in use: the four margins of the print object
// and the four template adjustments (put back to 0 by the options and model readings).
inline float mfMrSinApplicato = 0, mfMrDesApplicato = 0, mfMrAltApplicato = 0, mfMrBasApplicato = 0;
inline float mfModMrSinApplicato = 0, mfModMrAltApplicato = 0;
inline short miModColSinApplicato = 0, miModRigheAltApplicato = 0;

// Fills the options of a print. psChiave: the print key, or empty to build it from gsChiavePrg,
// the window's osKeySec and psSuffisso. psEscluse: keys preceded by a comma (",NomeStampante")
// that never fall back to "Opzioni Stampa". psPdfAutom: "S", "N", a number, or empty to keep the
// options' automatic-PDF choice. Reads the session naming of printers first (a failure there
// says so and leaves the options as they were); puts the default printer back as the current
// one when a print had replaced it. Errors past that reach the caller.
void IniOpzSta(OpzSta &pgOpzSta, const QObject *pfFinestra, const QString &psChiave, const QString &psSuffisso,
               const QString &psEscluse, const QString &psPdfAutom);

// The port of the installed printer psNome into the options (tray and paper type back to 0);
// False, nothing changed, when no installed printer has that name.
bool ImpostaPortaStampante(OpzSta &pgOpzSta, const QString &psNome);

// The saved model choice of the options' print key (print type, model, printer, destination,
// fixed-width output, the four template adjustments); the model mode goes on. pbNonUsato is not
// read. A failure says so and keeps what was read until then.
void IniOpzStaModelli(OpzSta &pgOpzSta, bool pbNonUsato = false);

} // namespace QorendaUtilStampe
