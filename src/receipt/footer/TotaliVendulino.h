#pragma once
// The posting of an issued receipt into the day's takings: per register, department and sales
// account (VenduliniRep), the customer's open credit (VenduliniSosp) and the register's totals
// per sales account and payment form (VenduliniTot). It touches no widget: the footer hands it
// its values and the menu parameters, so it also runs from any thread with its own connection.
//
// It runs inside the caller's transaction and never commits or rolls it back; every row is
// added to in place (UPDATE … SET x = x + ?, an INSERT only when no row has the key), so tills
// posting at once lose no update. Rows are written in the order of their full key, the same on
// every till. The rows are written under one save point; a duplicate key (3022), a failed
// connection call (3146) or a server's deadlock or serialization failure (SQLSTATE 40P01,
// 40001) on a row rolls back to it and writes the rows again, five times at most for each row;
// what another till holds is waited for in short slices, up to the connection's lock wait
// (DbAttesaBlocchi) in all, the caller told between them (inAttesa); any other error, a lock
// still held after the whole wait, or a row's sixth failure, reaches the caller with its number.
#include <QDate>
#include <QString>
#include <functional>

class GestDb;

namespace TotaliVendulino {

// The footer's payment options (OptFormaPag indexes).
enum FormaPag : int { Contanti = 0, Sospeso = 1, CartaCredito = 2, Assegni = 3, Bancomat = 4 };

struct Dati {
    // The footer's values at the issue.
    QString dataRif;      // osDataRif, the receipt date as text
    QString cassaLoc;     // osCassaLoc, the register number as text
    QString moneta;       // osMoneta
    bool fattDett = false; // obFattDett: the receipt comes from a retailer invoice
    int numDecMon = 2;    // oiNumDecMon
    QString utente;       // the user whose lines make the receipt
    // Where the lines are read: the user's work rows when empty; otherwise a table of lines
    // kept per user and workstation (an issue's trace), those of terminale.
    QString tabellaRighe;
    QString terminale;
    int formaPag = Contanti;
    QString contoCliente; // txt(70)
    double totale = 0;    // lab(10), T
    double abbuono = 0;   // txt(20), D
    double netto = 0;     // lab(30), N
    double anticipo = 0;  // txt(40), A
    // Menu parameters.
    QString codEuro = QStringLiteral("Euro"); // Ditta.CodEuro
    QString repFatturazione;                  // RegCassa.RepFatturazione
    QString gruppoMerVen, mastroMerVen, contoMerVen; // RegCassa.GruppoMerVen …
    // Called once, before any row is written, when a retailer-invoice receipt finds no
    // invoicing department; the footer shows its message there. May be empty.
    std::function<void()> repartoMancante;
    // Called between the slices of a wait for what another till holds, with the milliseconds
    // waited and the whole wait; the footer shows its notice there. May be empty.
    std::function<void(int, int)> inAttesa;
};

// The two lines of the message for a missing invoicing department.
QString MsgRepartoMancante();

// What another till holds while this one waits to post, in the cashier's words (the notice).
QString MsgInUso();
// The box once the whole wait has passed: what is held (cosa, the totals when not given),
// whether the register already has the receipt (it does not get it again), and what to do.
QString MsgAttesaFinita(int secondi, bool registratoreHaVendulino, const QString &cosa = QString());

// Posts the receipt on the connection under key (a transaction must be open there: error
// 3034 otherwise). Answers the receipt date, which the caller makes the date of the receipts
// already counted once the transaction is committed.
QDate Registra(GestDb &db, const QString &chiave, const Dati &dati);

} // namespace TotaliVendulino
