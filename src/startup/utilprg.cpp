#include "startup/utilprg.h"

#include "common/Globali.h"
#include "platform/ErroreRT.h"
#include "platform/FunzGen.h"
#include "platform/GestDb.h"

namespace utilprg {

namespace {

enum class Passo { Inizia, Conferma, Annulla };

void Transazione(Passo passo, const QVariant &livello, bool flag, GestDb *db, bool usaPredefinito, const QString &chiave)
{
    GestDb *d = usaPredefinito ? goDbase : db;
    const QString k = FunzGen::Vuoto(chiave, FunzGen::TvTesto) ? gsNomeDb : chiave;
    const QVariant liv = livello.isValid() ? livello : QVariant(0);
    switch (passo) {
    case Passo::Inizia:
        FunzGen::IniziaTrans(liv, flag, d, k);
        break;
    case Passo::Conferma:
        FunzGen::ConfermaTrans(liv, flag, d, k);
        break;
    case Passo::Annulla:
        FunzGen::AnnullaTrans(liv, flag, d, k);
        break;
    }
    if (!d)
        return;
    // From here a failure changes nothing for the caller: the transaction goes on at the
    // server's current isolation level.
    bool server = true;
    try {
        server = d->LeggiOpzione(k + QStringLiteral(":DbTipoSql"), 12).toBool();
    } catch (...) {
    }
    if (!server)
        return;
    try {
        d->EseguiSql(k,
                     passo == Passo::Inizia ? QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED")
                                            : QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"),
                     64);
    } catch (...) {
    }
}

} // namespace

void IniziaTransazione(const QVariant &livello, bool flag, GestDb *db, bool usaPredefinito, const QString &chiave)
{
    Transazione(Passo::Inizia, livello, flag, db, usaPredefinito, chiave);
}

void ConfermaTransazione(const QVariant &livello, bool flag, GestDb *db, bool usaPredefinito, const QString &chiave)
{
    Transazione(Passo::Conferma, livello, flag, db, usaPredefinito, chiave);
}

void AnnullaTransazione(const QVariant &livello, bool flag, GestDb *db, bool usaPredefinito, const QString &chiave)
{
    Transazione(Passo::Annulla, livello, flag, db, usaPredefinito, chiave);
}

} // namespace utilprg
