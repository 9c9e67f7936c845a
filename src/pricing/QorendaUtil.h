#pragma once
// Article, price and amount services of the suite module: compound discounts, VAT and
// discount arithmetic, level codes, stock and stock year, price-list periods, schema checks
// and account codes. Every amount is computed on the decimal value of its inputs (each figure
// as it reads at 15 significant digits) with the exact decimal type (platform/testo/Decimale.h) and
// rounded once, as FunzGen::Arrotonda rounds: no cent lost or gained at any discount.
#include "common/Monete.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class QDate;
class QLabel;
class QWidget;
class RecDat;

namespace QorendaUtil {

// ---- Compound discounts -----------------------------------------------------------------
// A discount string: percentages joined by "+" (discount) and "-" (surcharge), comma as the
// decimal mark, blanks allowed ("10+5-2", "2,5", "-3").

// True when the string is well formed; the empty string is. A single discount step above 100
// is refused too: it would turn a price negative; so is a step with more than one comma
// ("10,,5", "5,5,+10"), which would silently count as another discount.
bool ControllaScontoComp(const QString &psSconto);

// The single percentage equivalent to the string, compounded onto pdPercIniziale and rounded
// ("A") to piDecimali decimals, or not rounded when piDecimali is -999. A malformed string sets
// *pbErrore (when given) and gives pdPercIniziale back unrounded; it never throws.
double CalcScontoComp(const QString &psSconto, bool *pbErrore = nullptr, double pdPercIniziale = 0,
                      int piDecimali = 6);

// Joins discount fields into one string: each trimmed, empty ones and "0" skipped, "+" put
// between them unless the next one starts with a sign.
QString UnisciSconti(const QStringList &pvCampi);

// ---- VAT and discount arithmetic --------------------------------------------------------
// Uses the personal option gsArrotIvaEuro ("S": VAT rounded away from zero, nets cut); an
// amount with fewer than 2 decimals (the Lira) is always treated that way.

double CalcImportoIva(double pdImporto, double pdAliquota, int piDecimali);
double AggiungiIva(double pdImporto, double pdAliquota, int piDecimali,
                   const QString &psModo = QStringLiteral("A"));
// The net of a VAT-inclusive amount; a negative amount's net is the positive one's turned, so
// that a return and its sale have the same net to the cent.
double ScorporaIva(double pdImporto, double pdAliquota, int piDecimali);

// pbArrotonda: round to piDecimali; otherwise to 8 decimals.
double ApplicaSconto(double pdValore, double pdSconto, int piDecimali, bool pbArrotonda);
// A discount of exactly 100 cannot be removed: the value comes back as it was.
double TogliSconto(double pdValore, double pdSconto, int piDecimali, bool pbArrotonda);
double ImportoScontato(double pdValore, double pdSconto, bool pbArrotonda, int piDecimali);
double ImportoLordo(double pdValore, double pdSconto, bool pbArrotonda, int piDecimali);
// The decimals a value is rounded to; the value itself is not looked at.
int DecimaliVar(const QVariant &pvValore, int piDecimali);

// ---- Level codes ------------------------------------------------------------------------
// The stored form of "no level".
inline const QString LivelloVuoto = QStringLiteral("~\u00e7~");

// Stored form: leading blanks removed (also in the caller's variable), "~ç~" when empty.
QString LivelloPerDb(QString &psLivello);
// Screen form: empty for "~ç~" (any case), else the code unchanged.
QString LivelloDaDb(const QString &psLivello);
// Trailing blanks removed; Null and absent values come back as they are.
QVariant TogliSpaziDx(const QVariant &pvValore);
QString TogliSpaziDx(const QString &psValore);

// ---- Stock year ------------------------------------------------------------------------
// Which stock year the date belongs to, from the menu parameters Mag.AnnoCorr, Mag.DataInizio
// and Mag.DataFine (read at every call): 0 with that year, or the year before or after when
// the date lies within one year of the current one; 4 or 5 with year 0 and a message when it
// lies further before or after; 3 with year 0 when the settings cannot be read. Throws only the
// menu's link lost (MenuLink::ErrMenuNonRisponde): that is no answer about the date.
int ControllaDataEsercizio(const QDate &ptData, int &piAnno, QString &psMsg);

// " And Livello1 = <literal> And Livello2 = <literal>" for a WHERE clause. A level is used when
// it is given (neither absent nor Null), levels are managed (gsGesTaglie "S", read once at
// start), pbIgnora is false and the article has that many levels or pbForza is set; otherwise
// "~ç~" stands in its place. A level given as the empty text is used as it is.
QString CondLivelli(int piNumLivelli, const QVariant &pvLivello1 = QVariant(),
                    const QVariant &pvLivello2 = QVariant(), bool pbIgnora = false, bool pbForza = false);
// The two values CondLivelli compares Livello1 and Livello2 with, chosen by the same rule: for
// a statement that binds them (its text then stays the same from one pair of levels to the next).
QStringList ValoriLivelli(int piNumLivelli, const QVariant &pvLivello1 = QVariant(),
                          const QVariant &pvLivello2 = QVariant(), bool pbIgnora = false, bool pbForza = false);

// Sets the captions of an article's two level fields ("Livello 1:", "Livello 2:", or the names
// of its level groups followed by ":") and piNumLivelli to its number of level groups. The
// article code loses its trailing blanks. An article not found, or levels not managed, leave
// piNumLivelli as it was. Database errors reach the caller.
void EtichetteLivelli(QString &psArticolo, QLabel *pLab1, QLabel *pLab2, int &piNumLivelli);

// ---- Price-list periods and notices -----------------------------------------------------

// After a period starting on psDataInizio ("dd/mm/yyyy") was added or changed, chains the
// periods of the article, levels and list again: each ends the day before the next starts, the
// last on 31/12/9999. All in one transaction of the company database (nested in the caller's
// when one is open): an error leaves the periods as they were and reaches the caller.
void AggDateListino(const QString &psArticolo, const QString &psLivello1, const QString &psLivello2,
                    const QString &psListino, const QString &psDataInizio);

// Shows the article's last cost of the stock year in the message box, or that there is none.
// Without pvNumLivelli the row without levels is read; with it, the levels as CondLivelli
// chooses them. Errors are shown, not raised.
void MsgUltimoCosto(const QString &psArticolo, int piAnno, const QVariant &pvNumLivelli = QVariant(),
                    const QVariant &pvLivello1 = QVariant(), const QVariant &pvLivello2 = QVariant());

// On a promotion row (open recordset psHandle of prd): shows its notice when MessProm is "S".
void ControllaPromozione(RecDat &prd, const QString &psHandle);
void MsgPromozione(const QString &psDescrizione);

// ---- Stock ------------------------------------------------------------------------------

// Stock of an article in a stock year, from the yearly progressives: on hand (initial + loaded
// - unloaded) and available (on hand + on order - committed), both rounded to the quantity
// decimals, and the quantity on order (whole). A warehouse that is absent or empty counts all
// warehouses; a level that is absent, Null or empty (blanks) counts every level, any other
// value (the marker "~ç~" included) only the rows holding it. psModo "D" answers the available
// stock, any other letter the stock on hand; without a mode "D" when pdDisponibile is given.
// Sees the caller's uncommitted changes; database errors reach the caller.
double CalcGiacenza(const QString &psArticolo, int piAnno, const QVariant &pvMagazzino,
                    const QVariant &pvLivello1, const QVariant &pvLivello2, double *pdDisponibile = nullptr,
                    double *pdGiacenza = nullptr, double *pdOrdinato = nullptr,
                    const QString &psModo = QString());

// ---- Schema checks ----------------------------------------------------------------------
// Whether a table, or a column of a table, exists in the database of the key (the company
// database when the key is empty); names without regard to case. Answers are kept for the
// life of the connection. A connection that fails raises its error (ErroreRT) instead of
// answering "missing".
bool EsisteTabella(const QString &psTabella, const QString &psChiaveDb = QString());
bool EsisteCampo(const QString &psTabella, const QString &psCampo, const QString &psChiaveDb = QString());

// ---- Cost-centre key --------------------------------------------------------------------
// "C" + cost centre + "D" + competence. A "D" (either case) or "\" inside the cost centre is
// escaped with "\", so two different pairs never give the same key, even in a collection
// whose keys ignore case.
QString ChiaveCdcComp(const QString &psCentroDiCosto, const QString &psCompetenza);

// ---- Account codes ----------------------------------------------------------------------
// Group (2 characters), ledger and account, from the shown form "GG-MM-CCC" or the edit form
// "GGMMCCC"; short codes give short or empty parts.
void SpezzaConto(const QString &psCodice, QString &psGruppo, QString &psMastro, QString &psConto);

// Account kind ("0" none, "1" general, "2" suppliers, "3" customers) for the search window of
// an account field, from the field's kind text, the code typed and the key that opened it.
QString TipoContoHelp(const QVariant &pvTipo, const QString &psCodice, const QVariant &pvKeyCode);

// Decodes the account typed in its edit form: a code holding "-" is refused (the field painted
// in the error colour unless piSoloDecod, the description emptied); otherwise the field takes
// the shown form and the decode loop of type "Conto" runs, its search window starting from the
// code as typed. True when the account was found.
bool DecodConto(QWidget *txtCod, QWidget *labDescr, int piTipoConto, int piSoloDecod = 0, int piIntero = 0,
                QVariant *pvCampi = nullptr, int piCercaAbil = -1);

// ---- Currencies, Lire/Euro conversion and rounding bands ---------------------------------
// The Lira always converts at gsCambioLiraEuro with gsOperCambio; the Euro at rate 1; any
// other currency at the rate and operator the caller gives. Operator "/": Euro = amount / rate;
// "*": Euro = amount × rate; any other: both directions multiply. A conversion whose rate is
// missing, empty or zero raises ErroreRT (CodiciErrore::CambioNonValido) instead of answering
// a meaningless figure.

// An amount into Euro; pvMoneta absent: gsMoneta; pvDecimali absent: the Euro decimals.
// Bands win over plain rounding.
double CambiaInEuro(const QVariant &pvImporto, const QVariant &pvCambio, const QVariant &pvOperatore,
                    const QVariant &pvMoneta, bool pbArrotonda, const QVariant &pvDecimali, bool pbFasce);
// A Euro amount into the currency; pvDecimali absent: giNumDecLire.
double CambiaDaEuro(const QVariant &pvImporto, const QVariant &pvCambio, const QVariant &pvOperatore,
                    const QVariant &pvMoneta, bool pbArrotonda, const QVariant &pvDecimali, bool pbFasce);

// The conversion core: from an amount gives the Lire, Euro and currency values (any of the
// three outputs may be nullptr). psModo "M": the amount is Lire (psOrigine "L") or Euro and is
// moved into the currency, the result is the value in the currency; any other mode: the amount
// is in the currency, the result is the company-currency value. pbRicalcola makes the Lire and
// Euro values agree by deriving one from the other after rounding.
double ConvMonete(const QVariant &pvImporto, const QVariant &pvCambio, const QString &psOperatore,
                  const QVariant &pvMoneta, double *pdLire, double *pdEuro, double *pdMoneta,
                  bool pbArrLire, bool pbArrEuro, bool pbArrMoneta, const QVariant &pvDecLire,
                  const QVariant &pvDecEuro, const QVariant &pvDecMoneta, bool pbFasceLire, bool pbFasceEuro,
                  const QString &psModo, const QString &psOrigine, bool pbRicalcola);

// Lire to Euro and Euro to Lire at the company's rate.
double ConvInEuro(const QVariant &pvLire, bool pbFasce, bool pbArrotonda, const QVariant &pvDecEuro = QVariant());
double ConvInLire(const QVariant &pvEuro, bool pbFasce, bool pbArrotonda, const QVariant &pvDecLire = QVariant());

// Rounds by the bands of ArrotLire ("L") or ArrotEuro (any other letter), read once per run
// from the company database.
double ArrotondaTabella(const QVariant &pvValore, const QString &psTabella);
// Forgets the bands read (when the company database is closed).
void DimenticaFasce();


// ---- Code decoding and search window ----------------------------------------------------
// Through the search help (goAiuti). Code field and description control are widgets with a
// "text" property; pvCampi (optional) holds a field name or a list of names and receives
// their values in the same shape. Field types: "Articolo", "ArticoloCod" (pvTipo 0 by code,
// 1 by barcode), "ArtListino", "Iva", "ArtUm", "Conto" (pvTipo the account kind), "Livello"
// (pvTipo the article and the level number), "Listino", "Moneta", "Magazzino", "MagCausale",
// "Stato".

// Decodes the code in the field; a code not found may open the search window (the decode
// loop). True (-1) when the code was found or the field is empty.
QVariant Decodifica(const QString &psTipo, QWidget *txtCod, QWidget *labDescr, const QVariant &pvTipo = QVariant(),
                    int piSoloDecod = 0, int piIntero = 0, const QString &psTesto = QString(),
                    QVariant *pvCampi = nullptr, const QString &psFiltro = QString());

// The decode loop: decodes; a code not found opens the search window (when the settings allow
// it) once, or twice when the first search ends on a code that does not exist, and decodes
// the chosen code. The last decode's result, or false when the window closed without a
// choice (the field as it was). piTasto -1: the settings choose the key; psTestoRicerca, when
// given, stands in the field while the window is open.
QVariant DecodificaCiclo(const QString &psTipo, QWidget *txtCod, QWidget *labDescr, const QVariant &pvTipo,
                         int piSoloDecod, int piIntero, const QString &psTesto, QVariant *pvCampi,
                         const QString &psFiltro, int piTasto = -1, int piCercaAbil = -1,
                         const QString &psTestoRicerca = QString());

// Opens the search window for a key code below 0 or from 113 to 123 (F2 … F12) with the
// personal columns, pass-through and image settings of the type; piScelto not 0 after a
// choice. Any other key: nothing, an empty result.
QVariant ApriHelp(const QString &psTipo, QWidget *txtCod, QWidget *labDescr, int piKeyCode,
                  const QVariant &pvTipo, int &piScelto, const QString &psPrefCol = QString(), int piOpzione = 0,
                  const QString &psFiltro = QString());

// One field of the record with the code into pvDest (a text when piTipoValore is 8).
QVariant DecodificaValore(const QString &psTipo, const QVariant &pvCodice, QVariant &pvDest,
                          const QVariant &pvTipo = QVariant(), int piFlag = 0, int piTipoValore = 8,
                          const QString &psCampo = QString(), int piOpzione = 0, QVariant *pvCampi = nullptr,
                          const QString &psFiltro = QString());

// Forgets the search settings held since their first use (inactive articles, images), so the
// next decode reads the personal options again.
void AzzeraImpostazioniAiuti();
// Whether article decodes leave out the inactive articles (the personal option NoDecInattivi).
bool ArticoliInattiviEsclusi();

} // namespace QorendaUtil
