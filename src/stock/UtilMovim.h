#pragma once
// Stock movements: the header of a new movement with its document lock, the recordsets the
// line passes share (header with its stock reason, a movement's lines of one kind, the empty
// target of the posted lines), the movement's expense base, the report of a line that failed,
// and one line applied to the progressives, costs, sale price lists and supplier articles.
//
// Several tills post into one database: every progressives, cost and supplier row a line
// changes is read locked inside the line's transaction (PerAggiornare), and an insert that
// meets a row another till added meanwhile raises 3197, so the pass starts the line again.
//
// Line kind: "D" (any case) the detail lines (MovMagDett, MovMagDettApp), anything else the
// level rows (MovMagLiv, MovMagLivApp). Table names are taken only from those fixed lists.
#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>

class RecDat;
class Avanzamento;

namespace UtilMovim {

// How many attempts the header creation makes before giving a save failure to the caller:
// for another till taking the same number (3022), and for a failed connection (3146), counting
// attempts of both kinds.
constexpr int MaxTentativiDuplicato = 100;
constexpr int MaxTentativiConnessione = 10;

// Runs prova until it succeeds. prova(tentativo, salvataggio) gets the attempt number (from 1)
// and sets salvataggio once it reaches the save. A 3022 is retried up to MaxTentativiDuplicato
// attempts, a 3146 while fewer than MaxTentativiConnessione were made, a deadlock or
// serialization failure the server broke (wherever it came) the same as a 3146; any other
// error, and any other error of the first attempt before its save, reaches the caller
// unchanged. Inside an open transaction every attempt runs under a save point, undone when it
// fails, so an attempt after a conflict reads again what it writes.
void Tentativi(const std::function<void(int tentativo, bool &salvataggio)> &prova);

// A new movement's header and its lock: the values they are written from, and what the
// creation gives back (the movement's number and year, the lock's holder when one is found).
struct TestataMov {
    // The originating document: management code, year and number (the lock's Gestione and
    // Varie, PadreAnno, PadreNumReg) and its kind (PadreTipo).
    QString gestione;
    short annoDoc = 0;
    long numDoc = 0;
    QString padreTipo;
    QDate dataReg;
    QString causale, magProv, magDest;
    QString gruppo, mastro, conto; // the party's account
    QString listino, moneta, fattDocumento;
    double cambio = 1;
    // The document's own number: PreDoc, NumDoc (the text when given, else the number) and
    // DataDoc (absent: the registration date); written only when one of the three is given.
    QString preDoc;
    long numDocNum = 0;
    QString numDocTesto;
    QVariant dataDoc;
    QString importoSpese; // written only when not empty
    // In and out: the header recordset's handle (reused when given, left open on the new row)
    // and the lock's handle ("Standard": the lock routine's own).
    QString handleTes;
    QString chiaveLock;
    // Out.
    long numReg = 0;
    short anno = 0;
    QString utenteLock;
};

// Creates the header of a new movement under the next free number of its stock year and its
// lock row (state "0", kind "M") on the lock handle. A lock that cannot be taken (a row already
// there, a failure) raises 3260; the saved header stays and its number is not used again.
void CreaTestMov(RecDat &pRecDat, TestataMov &t);

// Opens the header joined with its stock reason (updatable) under a new handle, unless the
// handle (trimmed) already names one. 0, or the error's code after showing it.
long ApriTestCausale(short piAnno, long plNumReg, RecDat &prd, QString &psHandleTes);

// The query of a movement's lines of one kind, with the article columns the passes read;
// pvStato given: only lines whose detail line has that FlagStato.
QString SqlRigheMov(short piAnno, long plNumReg, const QString &psTipo, const QString &psTabDett,
                    const QString &psTabLiv, const QVariant &pvStato = QVariant());
// A query over a posted line table that never gives a row (to add rows to).
QString SqlTabVuota(const QString &psTipo, const QString &psTabDett, const QString &psTabLiv);

// The total quantity ("Q") or value ("V") of a movement's detail lines, in MovMagDett plus
// the suffix ("" or "App"). 0 for any other mode, and after an error (shown).
double TotRigheMov(const QString &psModo, short piAnno, long plNumReg, const QString &psSuffisso);

// The expense share of one unit of a line, to add to its unit cost: psRipartSpese "V" spreads
// the amount by value, "Q" by quantity, anything else not at all; psRipartPercVal "P" takes the
// amount as a percentage of pdCostoUnit. A negative amount counts as its absolute value of the
// other kind. 0 for a line quantity of 0 and for a total or amount of 0 at 8 decimals; the share
// is rounded to the Euro's managed decimals.
double CalcQuotaSpese(const QString &psRipartSpese, double pdImportoSpese, double pdTotRipart,
                      const QString &psRipartPercVal, double pdQta, double pdValTotale, double pdCostoUnit);

// The levels a line's progressives, cost and supplier rows are kept at: "~ç~" for a detail
// line; for a level row its own Livello1 (Livello2) when levels are managed and the article's
// FlagLivLis reaches 1 (2), else "~ç~". Looking a row up and adding it use the same pair.
// The line values of the stock passes: set per line by the dispatcher (stock quantity, values
// and unit values in Lire and Euro) and by the progressives (the opening values an opening-stock
// line replaced); read by the progressives and the costs.
extern double mdQtaMag, mdValLire, mdValEuro, mdCostoUnitLire, mdCostoUnitEuro;
extern double mdQtaInizialePrec, mdValInizialePrec, mdValInizialeLirePrec;

struct LivelliRiga {
    QString livello1;
    QString livello2;
    // " And Livello1 = … And Livello2 = …"
    QString Condizione() const;
    // The same with a mark for each level, bound in that order.
    static const QString CondizioneLegata;
};
// pbTutti: both levels of a level row whatever FlagLivLis says (the progressives).
LivelliRiga LivelliDellaRiga(RecDat &prd, const QString &psHandleRiga, const QString &psTipo,
                             const QString &psTabRiga, bool pbTutti = false);

// The query text for rows this till is about to change inside the line's transaction: on a
// server the rows are locked as they are read (another till waits up to DbAttesaBlocchi, then
// 3260); SQLite's BEGIN IMMEDIATE already keeps other writers out.
QString PerAggiornare(const QString &sql);

// How a line moves a progressives row, from the reason's load/unload code (after the swap of
// a transfer), its Segno and Prov, and the sign s (+1 posting, -1 unposting): m for loads and
// unloads (0: none), v for the unload valuation (0: none), k for the quantity counter.
struct Moltiplicatori {
    int m = 0;
    int v = 0;
    int k = 0;
};
Moltiplicatori MoltiplicatoriProg(const QString &psCarScar, const QString &psSegno, const QString &psProv, int s);

// Brings the progressives row of one warehouse up to date for the line (psAggDis "D" takes it
// off): loads, unloads and their values, opening stock, last dates, the unload at cost (written
// on the line when posting, read from it when unposting), the usual supplier and the quantity
// counter. psRecProg receives the row's recordset, left open for the caller; pdVarGiac gains the
// row's stock change, piSegnoMedioC the direction of the load average. The row is read locked
// on a server; a row another till added meanwhile raises 3197. Always 0.
long AggArticoliProg(const QString &psMagazzino, bool pbInvCarScar, const QString &psAggDis, RecDat &pgRecDat,
                     const QString &psRecMov, const QString &psRecRiga, const QString &psTipoRiga,
                     const QString &psTabRiga, QString &psRecProg, const QString &psRecCosti, double &pdVarGiac,
                     int &piSegnoMedioC, bool pbAggFor, int piRitValSca, double &pdValScaLire, double &pdValSca);

// Writes the article's price in a sale list from its unit cost: the row in force on the date
// (latest DataInizio on or before it), or a new period from the date (or Mag.DataListino with
// Mag.QualeDataLis "D"); psCatena's markups ("A" the article's, any other letter the account's or
// Mag.PercRicListClie), VAT for a list that includes it. Chain "F" writes only with a markup.
// A failure never stops the line: inside the line's transaction the update is undone to its
// own save point and "Listino non aggiornato" waits for MostraListiniNonAggiornati (after the
// commit); outside a transaction it is shown at once.
void AggListinoDaCosto(const QString &psArticolo, const QString &psLivello1, const QString &psLivello2,
                       const QString &psListino, const QDate &ptData, double pdCostoEuro, double pdCostoLire,
                       const QString &psSconto, const QString &psScoSomSost, const QString &psCatena,
                       const QString &psGruppo, const QString &psMastro, const QString &psConto);
// The price-list failures of the line just committed, shown one by one; the pass drops them
// instead when it rolls the line back.
void MostraListiniNonAggiornati();
void ScartaListiniNonAggiornati();
int ListiniNonAggiornati();

// One line's cost row of the year (psRecCosti, opened by the dispatcher; added when posting):
// weighted average, last cost with the expense share (and the lists it names), highest cost,
// purchases or sales, average of the loads. Unposting marks the average not valid and takes
// back purchases, sales and the loads' average only. Always 0; errors reach the pass.
long AggArticoliCosti(const QString &psAggDis, RecDat &pgRecDat, const QString &psRecMov, const QString &psRecRiga,
                      const QString &psTipoRiga, const QString &psTabRiga, const QString &psRecCosti,
                      double pdVarGiac, int piSegnoMedioC, double pdTotRipart, const QString &psRipartPercVal);

// Applies one movement line (psAggDis "D" takes it off; pbTabDef reads a posted line under the
// posted tables' names, else the staging ones) to the progressives of the warehouses it leaves
// and enters, its article's cost row and, when posting goods from or to a supplier, the
// supplier article. pdTotRipart -1 (unposting) becomes 0 and psRipartPercVal empty. Lines of
// articles not kept in stock, order reasons and the detail line of a sized article are
// skipped. Every recordset it opens is closed, also when an error leaves.
long AggProgrRiga(const QString &psAggDis, bool pbTabDef, RecDat &pgRecDat, const QString &psRecMov,
                  const QString &psRecRiga, const QString &psTipoRiga, bool pbAggFor, int piRitValSca,
                  double &pdValScaLire, double &pdValSca, bool pbAggProg, bool pbAggCosti, double &pdTotRipart,
                  QString &psRipartPercVal);

// The supplier article of a posted line (goods from or to a supplier): the last cost paid,
// with the line's expense share, its date, currency and unit, for the movement's party.
// Nothing for a free line, a negative stock quantity, or a purchase older than the one kept.
// Always 0; errors reach the pass. A row another till added meanwhile raises 3197, so the
// pass starts the line again.
long AggArticoliFor(RecDat &prd, const QString &psHandleTes, const QString &psHandleRiga, const QString &psTipo,
                    const QString &psTabRiga, double pdTotRipart, const QString &psRipartPercVal);

// Shows the failed line of a movement in the modal error window: header values from
// psHandleTes, the line's values under psTabRiga from psHandleRiga.
void MostraErrAgg(const QString &pvMsg, const QString &pvTitolo, RecDat &prd, const QString &psHandleTes,
                  const QString &psHandleRiga, const QString &psTabRiga);

// ---- Posting a movement ------------------------------------------------------------------
//
// Each line is posted (or taken off) in one transaction of its own, together with its move
// out of staging (or its mark), so whatever happens a line is either posted and unstaged or
// still staged and untouched. A line that meets rows locked (3260) or changed (3197) by another
// till starts again at once, up to the count below, then the user is asked whether to go on.
// A line that fails stays as it was; the pass goes on with the next line and answers the first
// failure's code.
constexpr int MaxTentativiRiga = 10;

// Posts the lines of one kind ("D" detail, else level rows): pbStaging moves them from
// MovMagDettApp/MovMagLivApp into MovMagDett/MovMagLiv, otherwise they are posted where they
// stand and get psStatoAgg (piFiltroStato -1: only lines whose detail line is in "2").
// psHandleRiga empty: the pass opens (and closes) the line recordset, else works on the given
// one from its first row. piModoErr: -2 stop at the first failure (which it receives), 0 show
// each failure in the error window, other values go on silently. pbFinestraPropria shows the
// progress in the notice window and closes it at the end. 0 when every line was posted.
long AggRighe(short piAnno, long plNumReg, RecDat &prd, const QString &psTipo, bool pbFinestraPropria,
              QString &psHandleTes, QString &psHandleRiga, bool pbStaging, const QString &psStatoAgg,
              int &piModoErr, int piFiltroStato);

// Takes the posted lines of one kind off the stock: deletes them (pbElimina) or marks them
// with psStatoDis. psHandleRiga receives the line recordset, left open for the caller.
long DisaggRighe(short piAnno, long plNumReg, RecDat &prd, QString &psHandleRiga, const QString &psTipo,
                 bool pbFinestraPropria, QString &psHandleTes, bool pbElimina, const QString &psStatoDis,
                 int &piModoErr);

// Posts a movement whose header exists and whose lines are staged, moving its lock (handle
// psChiaveLock, "Standard" the lock routine's own) through "B" (or "2" with pbRiposta, which
// unposts the old lines first) and "3". pbSoloAgg skips the clearing: the way to resume a
// movement left in "3", whose posted lines are already counted. 0 when done; otherwise the lock
// stays at its phase with every staged row not yet posted: the lock routine's answer when a
// phase could not be set, else the first failure's code (a failed line, or 1 for a failed copy
// of the staged serial numbers or traceability rows, which then stay staged).
long AggMovimento(short piAnno, long plNumReg, bool pbFinestraPropria, bool pbRiposta, QString &psChiaveLock,
                  bool pbSoloAgg);

// Copies the movement's rows of a staging table (MovMagMatrApp, MovMagRintracciaApp) over its
// posted rows in the target table: 0 when done or nothing to copy, 1 when it failed (the
// movement's target rows are then gone).
long CopiaDaApp(short piAnno, long plNumReg, const QString &psTabOrig, const QString &psTabDest, bool pbNonUsato = false);

// Deletes the movement's rows from each table given (order: 2, 1, 3, 4), with RigLiv = plRigLiv
// when given (never for table 1). Without pbQualsiasiNome a table not ending in "App" is
// refused with "Nome File non valido" and nothing more is deleted.
void CancRigheApp(short piAnno, long plNumReg, const QString &psTab1 = QString(), const QString &psTab2 = QString(),
                  const QVariant &plRigLiv = QVariant(), const QString &psTab3 = QString(),
                  const QString &psTab4 = QString(), bool pbQualsiasiNome = false);

// The unload values of sized articles' detail lines, as the quantity-weighted mean of their
// level rows' (a row of quantity 0 or less adds its value once; a total quantity of 0 gives the
// plain sum). plNumReg -1: every movement of the year; codes bound the articles when not empty.
void AggValScarico(Avanzamento &pAvanz, short piAnno, long plNumReg, const QString &psArtDa, const QString &psArtA);

} // namespace UtilMovim
