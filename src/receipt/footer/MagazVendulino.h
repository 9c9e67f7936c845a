#pragma once
// The stock movement of an issued receipt, up to the posting: the movement's header and lock
// (moved on to "S") and the receipt's lines and level rows staged in MovMagDettApp and
// MovMagLivApp at their net value, with Lire and Euro amounts. The footer keeps a Movimento
// between its routines and hands over the values of its receipt as a DatiPiede.
#include <QString>
#include <functional>
#include <memory>

class GestDb;
class RecDat;

namespace MagazVendulino {

// The footer's values the staging reads.
struct DatiPiede {
    QString osDataRif;         // receipt date as text
    QString osIntest;          // customer account code, empty for an anonymous receipt
    QString osCauMag;          // stock reason
    QString osMagazzino;       // warehouse
    QString osListino;         // price list
    QString osMoneta;          // currency
    QString osCambio;          // exchange rate as text
    QString osMonOper;         // rate operator
    QString osPrzIvato;        // "S" when the receipt's prices include VAT
    int oiNumDecMon = 2;       // decimals of amounts in the currency
    int oiNumDecMonGes = 2;    // managed decimals of the currency (unit prices)
    QString msUtente;          // the current user
    // The workstation whose lines kept with the journal the movement is made from;
    // empty: made from the user's work rows.
    QString msTerminale;
};

// The movement as the footer keeps it between header, staging and posting.
struct Movimento {
    Movimento();
    ~Movimento();
    Movimento(const Movimento &) = delete;
    Movimento &operator=(const Movimento &) = delete;

    std::unique_ptr<RecDat> mgRecDatMov; // opens the header; created on first use
    short miAnnoMov = 0;
    long mlNumRegMov = 0;
    QString msHandleMovTes;
};

// Header, lock "S", lines, level rows, in one transaction: true only when all four are done
// and committed. A false answer leaves nothing of the movement (and the movement's year and
// number 0). Errors of the header creation, and a lost connection at any step, reach the
// caller after the rollback (a lost COMMIT may have gone in: the caller reads back). dopoTestata,
// when given, records the movement's year and number inside the same transaction, as soon as
// its header exists.
bool PrepVendulMagaz(const DatiPiede &piede, Movimento &mov,
                     const std::function<void(short anno, long numReg)> &dopoTestata = {});

// Posts the staged movement (progress in the notice window, old rows deleted, not unposted)
// and releases its lock once every staged line and level row of it is posted; otherwise the
// lock row stays at the phase reached, with the rows not posted still staged, for the footer's
// report. 0 when posted, else the posting's answer (1 when it answered 0 with rows left).
long AggMagazz(Movimento &mov);

// Finishes the movement of an issue that stopped half-way: without a number (mov.mlNumRegMov
// 0) it is made from the user's work rows as PrepVendulMagaz makes it and posted; with one, the
// user's lock is taken over and the staged rows are posted without clearing what the movement
// already holds (a posting stopped in "3" goes on where it was). True when the movement is
// posted and its lock released; false leaves the lock and what is still staged. A stock table
// another program holds is waited for with the notice up; held past the wait while the movement
// is made, its lock error reaches the caller (nothing of the movement left); while its lines are
// posted, *tenuto (when given) says that a held table kept a line from its posting.
bool Completa(const DatiPiede &piede, Movimento &mov,
              const std::function<void(short anno, long numReg)> &dopoTestata = {}, bool *tenuto = nullptr);

// The movement's staged rows still to post: lines of catalogue articles, and level rows but
// those of a line whose article is not in the catalogue (rows the posting never takes).
long RigheInAttesa(GestDb &db, const QString &chiave, short anno, long numReg);

// The lines of an issued receipt kept for its movement, per user and workstation, until the
// journal row of the issue goes.
inline const QString RigheTenuteDett = QStringLiteral("VenduliniGiornaleDett");
inline const QString RigheTenuteLiv = QStringLiteral("VenduliniGiornaleLiv");

// Keeps the user's work lines and level rows for the workstation's issue (those kept before
// are replaced). To be called inside the transaction that posts the day's totals, so that the
// movement can be made from them whatever happens to the work rows afterwards.
void TieniRighe(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale);
// Deletes what is kept for the workstation's issue.
void LasciaRighe(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale);
// The lines kept for the workstation's issue.
long RigheTenute(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale);

// Stages the user's rows of psFile into psFileApp ("MovMagDettApp" or "MovMagLivApp") under
// the movement (when piede names a workstation, the rows kept for its issue instead), leaving
// out lines whose article is not in Articoli and their level rows: 0 when done or nothing to
// copy, 1 when it failed (the movement's rows of that staging table are then deleted; an error
// box only for an error other than a refused row). A table another till holds past the
// connection's wait reaches the caller as its lock error, rolled back; so does a lost
// connection, as its error.
int CopiaInAppVendul(const DatiPiede &piede, short piAnno, long plNumReg, const QString &psFile,
                     const QString &psFileApp, bool pbLiv);

} // namespace MagazVendulino
