#pragma once
// The trace of a receipt issue in progress, one row per user and workstation, so that a till
// that dies half-way through an issue finds at its next start what is left to put right by
// hand. The footer writes stage "R" (with the command file's temporary name) just before the
// file goes to the register, stage "T" inside the day's-totals transaction, the stock
// movement's year and number once its header exists, and deletes the row when the issue ends,
// when the hand-off did not complete, and when the footer closes.
#include <QString>

class GestDb;

namespace GiornaleEmissione {

// The row of a user and workstation as stored.
struct Riga {
    bool presente = false;
    QString stato;    // "R" or "T"
    QString nomeFile; // the command file's temporary name (stage "R")
    short annoMov = 0;
    long numRegMov = 0;
};

// Stage "R": the file is complete under its temporary name and about to be handed over.
void InConsegna(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale,
                const QString &nomeTemporaneo);
// Stage "T": to be called inside the totals transaction, so that it holds exactly when the
// totals do.
void Totali(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale);
// The stock movement made for the receipt.
void Movimento(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale, short anno,
               long numReg);
void Cancella(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale);
Riga Leggi(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale);

// What the start finds: the message to show (empty when there is nothing to say) after the row
// has been deleted. Silent when the issue never went further than its file (still under the
// temporary name, which is then removed) or had in fact ended (its movement posted: no lock and
// nothing staged).
QString Verifica(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale);

// The start-up check for the menu's user and workstation on the program's database; the
// message, if any, in the program's message box. Errors reach the caller.
void ControlloAvvio();

// The cashier's texts.
QString MsgNonRegistrato(); // the file reached the register, the totals were not posted
QString MsgMagazzino();     // the totals were posted, the stock movement was not completed

} // namespace GiornaleEmissione
