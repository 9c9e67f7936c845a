#include "platform/dati/AttesaBlocchi.h"

#include "platform/dati/GestDb.h"
#include "platform/errori/CodiciErrore.h"
#include "platform/errori/ErroreRT.h"
#include "platform/testo/FunzGen.h"

#include <algorithm>
#include <exception>

int AttesaBlocchi::AttesaIntera(const GestDb &db)
{
    const QVariant v = db.LeggiOpzione(QStringLiteral("DbAttesaBlocchi"));
    return v.isValid() ? static_cast<int>(FunzGen::ALong(v)) : kAttesaPredefinita;
}

AttesaBlocchi::AttesaBlocchi(GestDb &db, QString chiave, std::function<void(int, int)> inAttesa)
    : mDb(db), mChiave(std::move(chiave)), mInAttesa(std::move(inAttesa)), mTotale(AttesaIntera(db))
{
    mTempo.start();
    const TipoDb motore = mDb.Motore(mChiave);
    // A wait of 0 is none on SQLite and no limit on PostgreSQL: nothing to cut then. Inside an
    // SQLite transaction (begun IMMEDIATE) the write lock is held already: nothing waits there.
    if (mTotale <= 0 || (motore != TipoDb::PostgreSQL && motore != TipoDb::SQLite)
        || (motore == TipoDb::SQLite && mDb.LivelloTransazione(mChiave) > 0))
        return;
    mLocale = motore == TipoDb::PostgreSQL && mDb.LivelloTransazione(mChiave) > 0;
    Imposta(std::min(kFetta, mTotale));
}

AttesaBlocchi::~AttesaBlocchi()
{
    if (mFetta <= 0)
        return;
    // A transaction that ended meanwhile took its own setting with it; a connection that went
    // away comes back with its own wait.
    if (mLocale && mDb.LivelloTransazione(mChiave) == 0)
        return;
    try {
        Imposta(mTotale);
    } catch (const std::exception &) {
    }
}

void AttesaBlocchi::Imposta(int millisecondi)
{
    const QString sql = mDb.Motore(mChiave) == TipoDb::SQLite
                            ? QStringLiteral("PRAGMA busy_timeout = %1").arg(millisecondi)
                            : (mLocale ? QStringLiteral("SET LOCAL lock_timeout = %1") : QStringLiteral("SET lock_timeout = %1"))
                                  .arg(millisecondi);
    mDb.Interroga(mChiave, sql, false);
    mFetta = millisecondi;
}

namespace {
thread_local QString ultimoBlocco;
}

QString AttesaBlocchi::UltimoBlocco() { return ultimoBlocco; }

bool AttesaBlocchi::Riprova(const ErroreRT &errore)
{
    if (mFetta <= 0 || errore.Numero() != CodiciErrore::RecordBloccato || errore.ConflittoServer())
        return false;
    ultimoBlocco = errore.Descrizione();
    const int trascorsi = Trascorsi();
    if (trascorsi >= mTotale)
        return false;
    if (mInAttesa)
        mInAttesa(trascorsi, mTotale);
    // The last slice ends with the whole wait, not after it.
    const int resto = mTotale - Trascorsi();
    if (resto <= 0)
        return false;
    if (resto < mFetta)
        Imposta(resto);
    return true;
}
