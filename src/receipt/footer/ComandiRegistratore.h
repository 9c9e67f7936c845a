#pragma once
// The register command file of an issued receipt: built from the user's lines in the work
// tables and the footer's payment data, in the dialect of the register's link (Dromel: one
// command per line, moved onto the link's own file; Trevalond: comma-separated records given to
// the link program; otherwise tab-separated records left in the register's folder for its link
// to collect). The footer's EspVendulino hands its values over in DatiVendulino and calls
// EspVendulino here.
#include "platform/consegna/ErroriFile.h"

#include <QString>
#include <functional>

namespace ComandiRegistratore {

// The footer's payment forms, by the index of OptFormaPag.
enum FormaPagamento : int {
    PagContanti = 0,
    PagSospeso = 1,
    PagCartaCredito = 2,
    PagAssegni = 3,
    PagBancomat = 4,
};

// What the footer and its header give the command file, read when it is written.
struct DatiVendulino {
    // The register link (header settings).
    QString osCassaLoc;        // register number
    bool obRegDromel = false;
    QString osDromelNomeFile;  // the Dromel link's own file (full name)
    bool obRegTrevalond = false;
    QString osTrevalondNomeFile; // the Trevalond command file (full name)
    QString osTrevalondNomePrg;  // the Trevalond link program
    QString osTrevalondNomePar;  // its further arguments
    QString msConfCanc = QStringLiteral("N"); // "N": the Trevalond file is removed without asking

    // Receipt and footer values.
    QString osMoneta = QStringLiteral("Euro"); // currency code
    int oiNumDecMon = 2;                        // its decimals
    QString msUtente;                           // the lines' user id in the work tables
    QString msVirgolaVirtuale = QStringLiteral("S"); // number mode of amounts
    QString msVirgolaVirtQta = QStringLiteral("N");  // number mode of quantities
    QString msPartIvaClie;  // the header customer's stored VAT number
    QString msCodFiscClie;  // and fiscal code
    int iStRigaVendulino = -1; // OptStRigaVendulino selected: 0, 1, 2; -1 none (style 2)
    int iFormaPag = PagContanti; // OptFormaPag selected
    bool bFraInvDatiFiscVisibile = false; // FraInvDatiFisc shown
    int iInvDatiFisc = 0;  // OptInvDatiFisc selected: 0 none, 1 VAT number, 2 fiscal code
    QString sDatoFiscaleManuale; // txt(110)
    QString sCodiceLotteria;     // txt(120)
    QString sSconto;    // txt(20)
    QString sAcconto;   // txt(40)
    QString sContante;  // txt(50), the amount tendered
    QString sTotale;    // lab(10), the receipt total
    QString sNetto;     // lab(30), the net total
    QString sResto;     // lab(60), the change
    // The workstation's name; empty: the menu's terminal name.
    QString sTerminale;
};

// Whether the file reached the register's link.
enum class Consegna {
    Consegnata,    // handed over (or left for a collecting link); the receipt counts
    NonConsegnata, // written, but the link did not take it; the receipt does not count
    Annullata,     // the cashier stopped before anything was written
};

// Called with the complete file's temporary name just before it is handed over.
using PrimaDellaConsegna = std::function<void(const QString &nomeTemporaneo)>;
// Called when the hand-off did not complete (the move refused, the name taken, the rename
// refused, the link program not started or its error not confirmed, the cashier gave up), before
// anything is shown: true once what PrimaDellaConsegna recorded is undone. The temporary file,
// which tells that the file never reached the register, goes only then; on false it stays.
using ConsegnaFallita = std::function<bool()>;

// What of the footer's codes reaches the register: the fiscal datum only when the footer
// offers the choice and a VAT number or fiscal code is chosen; the lottery code in the dialects
// that have a record for it. A code that is not sent is neither written nor checked.
bool DatoFiscaleInviato(const DatiVendulino &dati);
bool CodiceLotteriaInviato(const DatiVendulino &dati);

// What EspVendulino answers when the lines it would send do not add up to the footer's total
// (they changed since it was shown): nothing was written, the cashier has been told.
constexpr int TotaleCambiato = -2;

// Writes the command file and hands it to the link. 0: handed over, the issue goes on; -1: the
// cashier cancelled, a code was not valid, or the hand-off did not complete; TotaleCambiato. msDatoFiscale gets
// the fiscal code or VAT number sent (empty when none). A folder that cannot be used (missing,
// not a folder, out of reach) or a failure while writing raises the run-time error, its text
// naming the folder or file and why in Italian, what to do on a second line; the temporary file
// is removed first: no partial file ever bears the final name.
// The temporary file stays under its name until the link truly has the file (the Trevalond
// program reads a copy under the link's own name, the temporary one going once the program has
// started).
int EspVendulino(const DatiVendulino &dati, QString &msDatoFiscale, Consegna *consegna = nullptr,
                 const PrimaDellaConsegna &primaDellaConsegna = {}, const ConsegnaFallita &consegnaFallita = {});

// An amount (psVirgola the footer's msVirgolaVirtuale) and a quantity (msVirgolaVirtQta)
// encoded for the register: "N" decimal comma, "P" decimal point with at least one integer
// digit, anything else an implied decimal point. psFormBase is "#" or "0".
QString ImpStrPerVendulino(double pdImporto, int piNumDec, const QString &psFormBase, const QString &psVirgola);
QString QtaStrPerVendulino(double pdQta, int piNumDec, const QString &psFormBase, const QString &psVirgola);

// The text with every "," made a blank.
QString TogliVirParQ(const QString &psStringa);

// The command file's full name; empty for a Trevalond link without a file name.
QString NomeFile(const DatiVendulino &dati);
// The box of a command file a previous receipt left under that name: the file's full name and
// what to do (the register's link collects it; deleting it loses a receipt the register never got).
QString TestoFileRimasto(const QString &nome);
// Where the command file goes, as a failure there is told: the register's folder and the
// setting that names it (DirInvia, or FileTrevalond for the Trevalond link).
ErroriFile::Luogo Luogo(const DatiVendulino &dati);
// The workstation's name as part of a file name: blanks removed; path separators, ":" and
// control characters made "_".
QString NomeTerminaleFile(const QString &terminale);
// A text for a record: CR, LF, TAB and other control characters made blanks.
QString TestoRecord(const QString &testo);

// A fiscal code or VAT number, and a lottery code, as the register takes them: blanks, "-", "."
// and "/" dropped, upper case. True when the normalised code is empty or well formed (fiscal datum: 16 letters
// and digits, or 11 digits; lottery code: 8 letters and digits).
bool NormalizzaCodiceFiscale(QString &codice);
bool NormalizzaCodiceLotteria(QString &codice);

// Texts of the checks, as the cashier sees them.
inline const char *const MsgCodiceFiscaleNonValido = "Codice fiscale / Partita Iva non valido";
inline const char *const MsgCodiceLotteriaNonValido = "Codice lotteria non valido";

} // namespace ComandiRegistratore
