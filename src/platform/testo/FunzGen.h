#pragma once
// The suite's general functions: conversions that never fail on bad input, exact decimal
// rounding, number masks, SQL literals, switches, paths, ini look-up, lists and error codes,
// the engine transaction calls and the form helpers. A namespace of free functions; optional
// arguments the system passes with fixed values keep their place and are ignored where they
// carry no meaning here.
//
// Texts that hold numbers follow the Italian convention: comma for decimals, point for
// thousands ("1.234,5"). Without a comma a single point is a decimal point unless it groups
// thousands ("1.234" is 1234, "0.125" and "12.5" are decimals). Program values should reach
// these functions as numbers, not as texts; what a cashier types is read by NumeroDigitato.h.
//
// Number masks: an integer pattern ("#,##0", "#,###", "#", "0"), then "." and one character
// per decimal digit. In the integer part "," asks for thousands points, "0" for a digit always
// shown; a pattern without "0" shows a zero value as the empty text. In the decimal part "0"
// and "^" are digits always shown, "#" a digit dropped when it is a trailing zero. The text
// produced uses "," for decimals and "." for thousands.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <cstdint>

class QWidget;
class QComboBox;
class QLineEdit;
class GestDb;
class RecordsetMotore;

namespace FunzGen {

// Type codes of values (the variant kinds): SQL literals, Vuoto, the field helpers.
enum TipoValore : int {
    TvIntero = 2,
    TvLong = 3,
    TvSingolo = 4,
    TvDoppio = 5,
    TvValuta = 6,
    TvData = 7,
    TvTesto = 8,
};

// The currency type: a 64-bit integer of ten-thousandths.
using Valuta = std::int64_t;

// The date that stands for 0 (empty or invalid input).
QDate DataZero();

// A control's value as a variant: the text of text boxes, combos, labels and spin boxes,
// the check state (-1/0) of check and option buttons.
QVariant ValoreControllo(const QWidget *controllo);

// --- tests and conversions -------------------------------------------------------------------

// True for an absent or Null value, an invalid date and a text of blanks only; with the date
// kind (7) also for a date mask with no digit in it.
bool Vuoto(const QVariant &valore, int tipo = TvTesto, int modo = 1, bool spare = false);
bool Vuoto(const QWidget *controllo, int tipo = TvTesto, int modo = 1, bool spare = false);

// True for a number, a flag, or a text that reads as a number (Italian form or C form).
bool ENumero(const QVariant &valore);
// Empty, Null or not a number give 0.
double ANumero(const QVariant &valore, bool flag = true);
double ANumero(const QWidget *controllo, bool flag = true);
// Whole numbers rounded half to even, held to the range of the type (16 and 32 bits).
int AIntero(const QVariant &valore, bool flag1 = true, bool flag2 = true);
int AIntero(const QWidget *controllo, bool flag1 = true, bool flag2 = true);
long ALong(const QVariant &valore, bool flag1 = true, bool flag2 = true);
long ALong(const QWidget *controllo, bool flag1 = true, bool flag2 = true);
float ASingle(const QVariant &valore, bool flag = true);
// Ten-thousandths, rounded exactly on the decimal value (half away from zero): a text is read
// with all its digits. A text beyond the double's range is no number (0), as for ANumero; a
// number beyond the type's range is held to ±its top.
Valuta AValuta(const QVariant &valore, bool flag = true);
// Dates: QDate/QDateTime values, day numbers (0 = 30/12/1899), texts "d/m/y" ("-" and "."
// also separate; a time after a blank is ignored; two-digit years 00-29 are 20xx, 30-99 19xx;
// "01/01/100" is 1 January of the year 100), "yyyy-mm-dd", "ddmmyy", "ddmmyyyy".
// Empty or invalid give DataZero().
QDate AData(const QVariant &valore, bool flag = true);
QDate AData(const QWidget *controllo, bool flag = true);
// The given date as a date value; today when none is given.
QDate DataOggi(const QVariant &data = QVariant(), int tipo = TvData);

// Amounts in the currency type back to a double, and a double to it.
double DaValuta(Valuta v);

// --- rounding and number formats -------------------------------------------------------------

// The value rounded to a multiple of passo × 10^esponente, computed in decimal on the value's
// decimal form (15 significant digits), so 2.675 to two decimals "A" is 2.68.
// "A" nearest (halves away from zero), "S" upward, "I" downward, "T" toward zero.
// The same rounding on exact decimals, for computations of several steps: Decimale.h.
double Arrotonda(double valore, const QString &modo = QStringLiteral("A"), double passo = 1,
                 int esponente = 0);

// The mask for a count of decimals on an integer pattern: "^" in the pattern becomes the fill
// character (default "0"); the decimals are written with segnoDec. A count of 10 or more holds
// combined decimals, 10 × shown + kept: "0"-like digits for the tens, "#" for the units. With maschera true the mask
// itself is the result; otherwise the value formatted with it (an empty or Null value gives the
// empty text).
QString FormatoNumero(const QVariant &valore, int decimali, const QVariant &riempi = QVariant(),
                      bool maschera = false, const QString &modello = QStringLiteral("#,##0"),
                      const QVariant &flag2 = QVariant(), const QString &testo = QString(),
                      const QString &segnoDec = QStringLiteral("^"));
// A number formatted with a mask (see above).
QString FormattaMaschera(double valore, const QString &maschera);
// A number written into a field, a cell or a grid, where it will be read back by the reading of
// typed numbers at the mask's decimals (NumeroDigitato.h): as FormattaMaschera, except that the
// decimals a "#" leaves off are written out when without them the text would read as another
// number. Three optional decimals write 1500 as "1.500,000", since "1.500" reads 1,5 there;
// "2" and "1.234,5" stay as they are, and masks of fewer decimals write nothing new.
QString FormattaCampo(double valore, const QString &maschera);

// Account codes: "Conto" (any case) gives the shown form, group-ledger-account joined by "-"
// (group the first two characters, ledger the next two, account the rest, whether or not the
// code already holds "-"); any other text is a number mask.
QString FormattaConto(const QVariant &valore, const QString &maschera = QStringLiteral("Conto"));
QString FormattaConto(const QWidget *controllo, const QString &maschera = QStringLiteral("Conto"));
// The account code's edit form: the code without "-" and blanks.
QString LeggiConto(const QVariant &valore, const QString &maschera = QStringLiteral("Conto"));
QString LeggiConto(const QWidget *controllo, const QString &maschera = QStringLiteral("Conto"));

// The decimal separator of numbers shown and typed.
QString SepDecimali();

// --- SQL ------------------------------------------------------------------------------------

// The value as a complete SQL literal, the same on SQLite and PostgreSQL: texts quoted with
// their quotes doubled (every other character kept as it is), numbers in C notation, dates
// 'yyyy-mm-dd' (with ' hh:mm:ss' when a time is given). Null, an absent value and an empty
// date give NULL; a number text that is no number gives 0; a date text that is no date, and a
// date outside the years 1-9999, raise error 13. Unsigned values beyond the 64-bit signed range
// are held to its top.
QString LetteraleSql(const QVariant &valore, int tipo = TvTesto, const QVariant &spare = QVariant());

// --- transactions ---------------------------------------------------------------------------

// Begin, commit and roll back on the engine (GestDb's transactions, nested through save
// points): the given database object, else goDbase; the given key, else gsNomeDb. The level and
// the flag are the engine call's own (callers pass 0 and True). Commit and roll back with
// nothing open do nothing.
void IniziaTrans(const QVariant &livello = 0, bool flag = true, GestDb *db = nullptr, const QString &chiave = QString());
void ConfermaTrans(const QVariant &livello = 0, bool flag = true, GestDb *db = nullptr, const QString &chiave = QString());
void AnnullaTrans(const QVariant &livello = 0, bool flag = true, GestDb *db = nullptr, const QString &chiave = QString());

// The declared size of a field of a recordset (0 when the engine declares none).
long DimensioneCampo(const RecordsetMotore &recordset, const QString &campo);

// --- errors ---------------------------------------------------------------------------------

// 5 → the number raised when the menu is not running (429); every other number unchanged
// (7 stays 7, the engine numbers 3021 … 3343 as raised).
long CodErrore(long numero);

// --- switches, files, paths, ini ---------------------------------------------------------------

// The value of the switch "/lettera" (case ignored) in a command text: the text after it up to
// the next blank followed by "/", trimmed. A switch given without a value answers itself
// ("/RO"); an absent switch the empty text.
QString ParRiga(const QString &riga, const QString &lettera);
// -1 when the path names an existing file, else 0.
int EsisteFile(const QString &percorso);
// drive, folder and name joined with one separator each; the name cannot climb out of the
// folder ("." and ".." parts and leading separators of the name are dropped).
QString UnisciPercorso(const QString &nome, const QString &drive = QString(),
                       const QString &cartella = QString(), const QVariant &spare = QVariant());
// The folder part of a path (up to the last separator, excluded).
QString SoloPercorso(const QString &percorso);
// The folder of the installation's settings: $VENDULINI_DATA, else the data folder of the
// source tree.
QString CartellaWindows();
// A folder for work files (the print's temporary pages).
QString CartellaLavoro();

// The value of the key in the ini file (default when absent); the result is the length of the
// value found, 0 when the key is absent.
int LeggiIni(const QString &sezione, const QString &chiave, const QString &predefinito,
             QString &valore, const QString &fileIni, QVariant *spare = nullptr);
// The same over the main and the second file: the main file's value when it is not empty, else
// the second file's when it is not empty, else the default (length 0).
int LeggiIniCoppia(const QString &sezione, const QString &chiave, const QString &predefinito,
                   QString &valore, const QString &filePrincipale, const QString &fileSecondo);

// --- lists and texts ------------------------------------------------------------------------

// True when the code is one whole item of the list (items trimmed; modo 1 ignores case).
bool InLista(const QString &codice, const QString &lista, const QString &separatore = QStringLiteral(";"),
             int modo = 1);
// 1-based position of the last occurrence of cercato that begins at or before inizio
// (inizio < 1: the end of the text); 0 when none. modo 1 ignores case.
long Posizione(long inizio, const QString &testo, const QString &cercato, int modo = 0);
long Posizione(const QVariantList &argomenti); // (inizio, testo, cercato, modo)
// Every occurrence replaced; modo 1 ignores case.
QString Sostituisci(const QString &testo, const QString &cerca, const QString &sostituto, int modo = 0);
QString Sostituisci(const QVariantList &argomenti); // (inizio, testo, cerca, sostituto, modo)
// The items of a list (lista[0] is the first item); the result is their number. An empty text
// gives no item.
int DividiLista(const QString &testo, const QString &separatore, QStringList &lista);
// The greatest and the least of the values, compared as numbers; 0 for an empty list.
double Massimo(const QVariantList &valori);
double Minimo(const QVariantList &valori);
// The text held to a width: "S" left-aligned (filled on the right), "D" right-aligned; a text
// longer than the width is cut.
QString Riempi(const QString &testo, int lunghezza, const QString &carattere = QStringLiteral(" "),
               const QString &lato = QStringLiteral("S"));

// --- database files ----------------------------------------------------------------------------

// Checks an SQLite database file and repairs it when the check fails: the damaged file is first
// copied beside itself (name + ".copia-" + date and time), a rebuilt copy is checked, and only
// a sound copy replaces the file. 0 when the file is sound (as found or as repaired); otherwise an error
// number (3024 missing, 3343 not a database or beyond repair); the file is then left as it was.
long RiparaDb(const QString &percorso, QVariant *spare = nullptr);

// --- fields and windows ----------------------------------------------------------------------------

// Checks and completes the date typed in a field: "5" is the 5th of this month, "5/3" the 5th
// of March of this year, "050324" or "5-3-24" 05/03/2024. An accepted date is written back as
// "dd/mm/yyyy" and the result is 0 (also for an empty field). A text that is no date gives
// -657434, a date before 1753 or after 9999 gives -2; the message ("Data non valida") goes into
// *messaggio and, when messaggi is true, into a message box.
long ControllaCampoData(QWidget *campo, int modo = 0, bool messaggi = false, QString *messaggio = nullptr);

// The kind of the field helpers is a field type code (TipoCampo in GestDb.h: 7 double,
// 5 currency, 3 integer, 10 text).
// A numeric field on entry: its text loses the thousands points so it can be edited, and is
// selected. Any other kind only selects the text. The mask and colour are taken for the call's
// form and not used.
void AbilitaControlli(QWidget *campo, int tipo = 10, const QString &maschera = QString(),
                      const QVariant &spare = QVariant(), const QVariant &colore = QVariant());
// A numeric field on leaving: its text, read by the one reading of typed numbers (NumeroDigitato.h)
// at the decimals the mask shows, becomes the number formatted with the mask; a text that is not
// a number paints the field in glColErrore and is kept as typed (false). An empty text stays
// empty and is valid: an error colour it had goes.
bool ImpostaControlli(QWidget *campo, int tipo = 7, const QString &maschera = QStringLiteral("#,##0"),
                      const QVariant &spare = QVariant());
// The same for a field that stores cifre digits in all (0: no limit), the mask's decimals among
// them: a number with more whole digits is refused as a text that is no number is (a barcode
// scanned into an amount). errore, when given, says why a text was refused, naming the field by
// nome, the caption the window shows beside it. The fields it serves show any number they hold
// whole (ControlliFinestra::TestoIntero).
bool ImpostaNumero(QWidget *campo, const QString &maschera, int cifre, const QString &nome = QString(),
                   QString *errore = nullptr);
// Only the check of ImpostaControlli, with no decimals fixed: false (error colour) for a text
// that is not a number.
bool ControllaNumero(QWidget *campo, int tipo = 7, const QString &predefinito = QString());

// True when a control of the window (searched in creation order, hidden controls of hidden tab
// pages included) has that back colour; its name and index (-1 outside an indexed set) are
// written out. The controls of another window shown over it (a child window) are not its own.
bool ValidaForm(QWidget *finestra, long colore, QString *nome = nullptr, int *indice = nullptr, bool *trovato = nullptr);
// The same search giving the control; the controls in salvo are passed over.
QWidget *CampoColore(QWidget *finestra, long colore, const QList<const QWidget *> &salvo = {});

// Moves the focus to the field, first bringing forward the tab pages that hold it. False when
// the field cannot take the focus (hidden, disabled).
bool SelezionaTab(QWidget *campo, bool flag = true, QVariant *risultato = nullptr);

// Combos: the code of the chosen entry (the entry's data, else its text) and the choice of the
// entry with a code (compared without regard to case; false when there is none).
QString LeggiCombo(const QComboBox *combo);
bool ImpostaCombo(QComboBox *combo, const QString &codice);

// Shows a loaded window: stato 0 normal, 1 minimised, 2 maximised, below 0 as it is; modale
// waits in a nested event loop until the window is hidden or closed, or the application is
// quitting (the window is then left as it is). 0 when shown, a negative number when it cannot be.
long MostraForm(QWidget *finestra, int stato = -1, QWidget *proprietario = nullptr, bool modale = false,
                long *risultato = nullptr);

// True while a loaded window keeps the program alive: one that is shown.
bool VerFormAperte(const QList<QWidget *> &finestre, QVariant *spare = nullptr);

// A file name for an open dialog: the folder (or the folder of the path) joined with the filter.
QString CercaFile(const QString &percorso, const QString &filtro = QStringLiteral("*.*"));

} // namespace FunzGen
