#pragma once
// The stock movement of an issued receipt, up to the posting: the movement's header and lock
// (moved on to "S") and the receipt's lines and level rows staged in MovMagDettApp and
// MovMagLivApp at their net value, with Lire and Euro amounts. The footer keeps a Movimento
// between its routines and hands over the values of its receipt as a DatiPiede.
#include "platform/testo/Decimale.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class GestDb;
class RecDat;

namespace MagazVendulino {

// Where a receipt's lines and level rows are read from: a table of lines and one of level rows,
// each with the columns the staging reads under the work tables' names, and the key columns
// (with their values) that pick the receipt's rows in both; a level row belongs to the line of
// its RigLiv under the same key. Left empty: the user's work rows.
struct OrigineRighe {
    QString dett;
    QString liv;
    QList<std::pair<QString, QString>> chiave;
};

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
    // The receipt's lines the movement is made from (by default the user's work rows).
    OrigineRighe righe;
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
// posted, *tenuto (when given) says that a held table kept a line from its posting, and
// *esito (when given) has the posting's answer (0 when it was not reached).
bool Completa(const DatiPiede &piede, Movimento &mov,
              const std::function<void(short anno, long numReg)> &dopoTestata = {}, bool *tenuto = nullptr,
              long *esito = nullptr);

// The movement's staged rows still to post: lines of catalogue articles, and level rows but
// those of a line whose article is not in the catalogue (rows the posting never takes).
long RigheInAttesa(GestDb &db, const QString &chiave, short anno, long numReg);

// Stages the user's rows of psFile into psFileApp ("MovMagDettApp" or "MovMagLivApp") under
// the movement (when piede names where the receipt's rows are, those rows instead), leaving
// out lines whose article is not in Articoli and their level rows: 0 when done or nothing to
// copy, 1 when it failed (the movement's rows of that staging table are then deleted; an error
// box only for an error other than a refused row). A table another till holds past the
// connection's wait reaches the caller as its lock error, rolled back; so does a lost
// connection, as its error.
int CopiaInAppVendul(const DatiPiede &piede, short piAnno, long plNumReg, const QString &psFile,
                     const QString &psFileApp, bool pbLiv);

// A line's total split over its rows in proportion to their weights (largest remainder): each
// share is its exact value brought down or up to a multiple of 10^esponente (of a finer power
// when the total itself is finer), never of a sign other than its exact value's, and the shares
// add up to the total. The units left over go to the rows of the largest remainders, a tie to
// the row that comes first. When propri (the rows' own values, one per row) already add up to
// the total, they are the shares as they are. Weights that add up to nothing give the whole to
// the first row.
std::vector<Decimale> Ripartisci(const Decimale &totale, const std::vector<Decimale> &pesi, std::int64_t esponente,
                                 const std::vector<Decimale> &propri = {});

} // namespace MagazVendulino
