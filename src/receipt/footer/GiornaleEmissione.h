#pragma once
// The trace of a receipt issue in progress, one row per user and workstation, so that a till
// that dies half-way through an issue finds at its next start what is left to do. The footer
// writes stage "R" (with the command file's temporary name) just before the file goes to the
// register, stage "T" inside the day's-totals transaction, the stock movement's year and number
// inside the transaction that makes and stages the movement, and deletes the row when the
// issue ends, when the hand-off did not complete, and when the footer closes. Each row names
// the receipt and keeps the footer's values its totals and stock movement are made from, and
// its lines (written with the hand-off and again with the totals, deleted with the row).
#include "receipt/footer/MagazVendulino.h"

#include <QString>
#include <QStringList>
#include <functional>

class GestDb;

namespace GiornaleEmissione {

// What names the receipt, and what its stock movement is made from (piede.osDataRif is the
// receipt's date, piede.msUtente its user).
struct Vendulino {
    QString cassa;  // the register
    QString totale; // the net as the footer shows it
    MagazVendulino::DatiPiede piede;
    // What the day's totals are posted from besides the lines (the footer's values at the
    // hand-off); formaPag below zero when not known (a trace of an earlier version).
    int formaPag = -1;
    QString contoCliente;
    double lordo = 0;    // the gross total
    double abbuono = 0;  // the allowance
    double anticipo = 0; // the advance
    bool fattDett = false;
};

// The row of a user and workstation as stored.
struct Riga {
    bool presente = false;
    QString stato;    // "R", "T" or "C"
    QString nomeFile; // the command file's temporary name (stage "R")
    short annoMov = 0;
    long numRegMov = 0;
    Vendulino vendulino;
};

// Stage "R": the file is complete under its temporary name and about to be handed over.
void InConsegna(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale,
                const QString &nomeTemporaneo, const Vendulino &vendulino);
// Stage "T" (a stock movement follows) or "C" (nothing follows, a receipt from a retailer
// invoice): to be called inside the totals transaction, so that it holds exactly when the
// totals do; after a COMMIT whose answer was lost, it tells whether the totals went in. After
// the hand-off (the trace at "R", its lines kept) one statement moves it on.
void Totali(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale,
            const Vendulino &vendulino, bool conMovimento = true);
// The stock movement made for the receipt.
void Movimento(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale, short anno,
               long numReg);
// The trace and the lines kept with it, in one transaction (the caller's when one is open).
void Cancella(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale);
Riga Leggi(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale);

// The lines of an issued receipt kept with its trace for its totals and stock movement, per user
// and workstation: written with the hand-off (InConsegna) and the totals (Totali), deleted with
// the trace (Cancella).
inline const QString RigheTenuteDett = QStringLiteral("VenduliniGiornaleDett");
inline const QString RigheTenuteLiv = QStringLiteral("VenduliniGiornaleLiv");
// How many lines are kept for the workstation's issue.
long RigheTenute(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale);
// The kept lines as the stock movement reads them.
MagazVendulino::OrigineRighe Tenute(const QString &utente, const QString &terminale);

// What the start does with the row of a user and workstation. Silent when the issue never went
// further than its file (still under the temporary name, which is then removed) or had in fact
// ended (its movement posted). A file that reached the register without the totals is posted
// as F10 would have (the totals from the kept lines and footer values, in one transaction with
// the trace's stage, then the movement as below) and said in one box; a held table or a lost
// connection leaves it to the next start, and a receipt whose lines are gone (an earlier
// version's trace whose work rows are another receipt's) or whose totals the database refuses
// is reported for hand repair, as a movement is.
// When the totals were posted and the movement not, the report names the receipt and
// what is left; once it has been shown the movement is finished (made from the lines kept with
// the trace when nothing of it was committed, then posted). A trace that kept no lines (written
// by an earlier version) takes the user's work rows when they are its receipt's (they add up
// to its total), never otherwise.
// What the movement is made from stays, with the trace, until it is posted or the shop says it
// has put it right by hand: a table another program held or a lost connection is said and
// tried again at the next start (or issue); a staging whose COMMIT went in unanswered is posted,
// never staged again; any other failure, or a trace with no lines to make it from, is reported
// for hand repair with the kept lines, and sistemato (when given) asked whether the shop has
// entered it by hand: true deletes the trace and its lines.
// Each message goes to mostra (when given) as soon as it is due, and all come back in order.
// The user's work rows are deleted with the trace only when they are the receipt's. The
// movement is finished on the program's database (goDbase).
// With inCorso (a till that goes on working: a later receipt's issue meets the row of an earlier
// one), the user's work rows belong to the receipt being sold: they are neither read nor
// deleted. Whatever keeps the row, the later receipt waits (see Verifica's caller).
QStringList Verifica(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale,
                     const std::function<void(const QString &)> &mostra = {}, bool inCorso = false,
                     const std::function<bool(const QString &nome)> &sistemato = {});

// What a till's issues kept under another name of its user's: Verifica also finishes (or reports)
// what the user's issues kept under a terminal name the start now refuses (an earlier version
// took any, the empty one included), since no till can start under such a name any more. Each
// is taken as the workstation's own (Adotta) when the workstation has none left, then finished
// as its own is, its receipt named with the name it was kept under (ComeEmesso); one that must
// wait for the workstation's own is reported at the start (MsgAltroTerminale). Another user's
// are left to that user.
// The refused names of the user's traces, the earliest first.
QStringList NomiNonAmmessi(GestDb &db, const QString &chiave, const QString &utente);
// The trace kept under da and its lines, made the workstation's in one transaction: true when
// taken here; false when the workstation has a trace of its own or the trace is no longer
// there (another till took it first: its transaction holds the row until it ends).
bool Adotta(GestDb &db, const QString &chiave, const QString &utente, const QString &da, const QString &terminale);
QString ComeEmesso(const QString &terminale);
QString MsgAltroTerminale(const QString &nome);

// The shop's word that a movement reported for hand repair was entered by hand: two questions
// in the program's message box, "No" the default of both; the second says the kept lines go
// only when there are some (righeTenute).
// With totali the receipt's totals are what is put right by hand (with its movement).
bool ConfermaSistemato(const QString &nome, bool righeTenute = true, bool totali = false);
// ConfermaSistemato for Verifica's sistemato, told whether the workstation's trace keeps lines.
std::function<bool(const QString &)> Sistemato(GestDb &db, const QString &chiave, const QString &utente,
                                              const QString &terminale);

// True when the row's stage says that the day's totals hold the receipt.
bool TotaliRegistrati(const Riga &riga);

// The start-up check for the menu's user and workstation on the program's database; the
// messages, if any, in the program's message box. Errors reach the caller.
void ControlloAvvio();

// The receipt as the messages name it: "Vendulino del 14/12/2026, cassa 1, totale 13,00".
QString Nome(const Vendulino &vendulino);

// The cashier's texts; with a receipt named, its name stands on the second line.
QString MsgNonRegistrato(const QString &nome = QString()); // the file reached the register, the totals were not posted
QString MsgMagazzino(const QString &nome = QString());     // the totals were posted, the stock movement was not completed
// The footer's box when the movement failed: which movement (when it was made) waits for what,
// what another program held (cosa, when that was why), and that the next start completes or
// reports it.
QString MsgMagazzinoInSospeso(short anno, long numReg, const QString &cosa = QString());
// A later receipt's issue met an earlier receipt's staged movement that a held table (cosa) kept
// from its posting: the earlier one keeps its trace, and this one is not issued yet.
QString MsgPrecedenteInSospeso(const QString &nome, short anno, long numReg, const QString &cosa);
// The footer's advice once the file reached the register and the totals did not take it.
QString MsgDaRegistrare(const QString &nome = QString());
// The totals' COMMIT met a lost connection and the trace shows it went in.
QString MsgRegistratoDopoErrore();
// Neither the totals' COMMIT nor the reading back of its trace got an answer.
QString MsgEsitoIgnoto();
// What another till holds while the trace of the issue waits to be written (the notice).
QString MsgInUso();
// The footer's box when a held table kept the movement from being made for the whole wait
// (secondi): what was held (cosa), that the totals (and the register, when it has it) hold the
// receipt, and that F10 makes the movement.
QString MsgMovimentoInAttesa(const QString &cosa, int secondi, bool registratoreHaVendulino);
// The footer's advice when it is closed before that movement was made.
QString MsgMovimentoDaFare();
// A movement that could not be made or posted for a reason that stays: which receipt, which
// movement (when it was made), the lines kept for it (righe), that every start tries again, and
// that it is to be put right by hand. The second for a later receipt's issue, which waits.
QString MsgDaSistemare(const QString &nome, short anno, long numReg, const QString &righe);
QString MsgPrecedenteDaSistemare(const QString &nome, short anno, long numReg, const QString &righe);
// The two questions of ConfermaSistemato.
QString DomandaSistemato(const QString &nome, bool totali = false);
QString ConfermaEliminazione(bool righeTenute = true, bool totali = false);
// What kept a movement from being made when the connection was lost.
QString MsgDatabaseNonRisponde();
// The start's report of a movement it is about to finish: what is left of it (righeInAttesa:
// staged lines still to post; else only its costs and its closing).
QString MsgDaCompletare(const QString &nome, short anno, long numReg, bool righeInAttesa = true);
// A receipt the register got and the totals did not, posted by the start: what was done
// (conMovimento: its stock movement made too); formaIgnota when the trace (an earlier
// version's) did not keep the form of payment and the receipt was counted as paid in cash.
QString MsgRegistratoAllAvvio(const QString &nome, bool conMovimento, bool formaIgnota);
// The register's folder could not be looked at, so whether the register got the receipt is not
// known: nothing is decided until it can be (precedente: a later receipt's issue waits).
QString MsgConsegnaIgnota(const QString &nome, bool precedente = false);
// Its totals could not be posted for a reason that passes (cosa: what was held, or that the
// database did not answer): the next start tries again.
// With precedente, a later receipt's issue met it: that one is not issued yet.
QString MsgTotaliInSospeso(const QString &nome, const QString &cosa, bool precedente = false);
// Its totals could not be posted for a reason that stays, or its lines are no longer there:
// which receipt and which lines (righe), to be put right by hand.
QString MsgTotaliDaSistemare(const QString &nome, const QString &righe, bool precedente = false);

} // namespace GiornaleEmissione
