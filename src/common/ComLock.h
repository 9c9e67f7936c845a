#pragma once
// Document locks: a row of LockGest marks a document (kind, year, number) as taken by a user
// while his work on it runs. Exclusion between stations rests on the table's unique key: of
// two stations that look up a free document at once, the second insert fails with a
// duplicate key.
//
// A lock is reached through a handle: "Standard" names the module's own current lock, any
// other text is the caller's own handle variable (empty: a new handle is chosen). Phase
// changes and the release act only on this user's row of the document the handle was used
// for.
#include <QString>

namespace ComLock {

// Results of BloccaDocumento.
constexpr short Fatto = 0;          // lock taken, phase written, or (verify only) a lock exists
constexpr short InUso = 1;          // taken by another user (or by this one, threshold not above 0)
constexpr short Concorrente = 2;    // another station took it at the same moment (duplicate key)
constexpr short AltroErrore = 3;    // any other failure, the lost connection among them
constexpr short NessunBlocco = 4;   // verify only: no lock row
constexpr short StessoUtente = 5;   // taken by this same user and piStessoUtente above 0

// pbBlocca true: look the document up and take its lock; false: write psStato into the lock
// the handle holds. pbSoloVerifica only tests whether a lock row exists (and sets pbBlocca).
// psChiaveLock receives the handle. The holder's user, free text, owning function and phase
// come back when the document is taken.
short BloccaDocumento(const QString &psStato, const QString &psTipo, short piAnno, long plNumReg,
                      bool &pbBlocca, bool pbMsg, QString &psChiaveLock, const QString &psDescDoc,
                      QString &psUtenteLock, QString &psGestione, QString &psVarie, bool pbSoloVerifica,
                      const QString &psPadreTipo, short piPadreAnno, long plPadreNumReg, short piStessoUtente,
                      QString &psStatoLock);

// Removes this user's lock row of the handle's document (no handle: the module's current
// lock); with pbChiudi the handle is also closed and emptied. Never fails visibly; the answer
// says whether a row was removed.
bool RilasciaLock(QString *psChiaveLock = nullptr, bool pbChiudi = false);

} // namespace ComLock
