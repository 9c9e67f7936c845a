/*
 * Wraps the engine's transactions and saves or restores a window's size and place. The three
 * public transaction calls differ in one step value and share a single routine, which runs the
 * engine call first and then tries to set the isolation level. The two window routines mirror each
 * other: the four numbers written by the first are what the second takes.
 */
#include "startup/utilprg.h"

#include "common/Globali.h"
#include "common/Windll.h"
#include "platform/ErroreRT.h"
#include "platform/FunzGen.h"
#include "platform/GestDb.h"
#include "platform/Twips.h"

#include <QRect>
#include <QWidget>

namespace utilprg {

namespace {

enum class Passo { Inizia, Conferma, Annulla };

void Transazione(Passo passo, const QVariant &livello, bool flag, GestDb *db, bool usaPredefinito, const QString &chiave)
{
    GestDb *d = usaPredefinito ? goDbase : db;
    const QString k = FunzGen::Vuoto(chiave, FunzGen::TvTesto) ? gsNomeDb : chiave;
    // An invalid level stands for "not given" and becomes 0.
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
    // If the option cannot be read, server keeps its initial true, so the isolation statement is
    // still tried; its own failure is swallowed below.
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

// ---------------------------------------------------------------------------------------
// Window size and place. Sizes are the window's outer (frame) size, as the system measures them.
void LeggiDimForm(const QWidget *finestra, long &plLarghezza, long &plAltezza, long &plSinistra, long &plAlto)
{
    plSinistra = 0;
    plAlto = 0;
    if (finestra->isMaximized()) {
        plLarghezza = -2;
        plAltezza = -2;
        return;
    }
    const QRect cornice = finestra->frameGeometry();
    const long larghezza = Twips::daPixel(cornice.width());
    const long altezza = Twips::daPixel(cornice.height());
    // A width equal to the screen's is stored as -1 instead of a number, so it fits whatever
    // screen it is applied on. The left then stays at the 0 set above.
    if (larghezza != Windll::LarghezzaSchermo()) {
        plLarghezza = larghezza;
        plSinistra = Twips::daPixel(cornice.x());
    } else {
        plLarghezza = -1;
    }
    if (altezza != Windll::AltezzaSchermo()) {
        plAltezza = altezza;
        plAlto = Twips::daPixel(cornice.y());
    } else {
        plAltezza = -1;
    }
}

void ImpostaDimForm(QWidget *finestra, long plLarghezza, long plAltezza, long plSinistra, long plAlto)
{
    if (!finestra)
        return;
    // Either number at -2 is enough to maximise; the other three are then ignored.
    if (plLarghezza == -2 || plAltezza == -2) {
        finestra->showMaximized();
        return;
    }
    // The frame's own thickness, so that the outer size is the one asked for.
    const QSize bordo = finestra->frameGeometry().size() - finestra->geometry().size();
    // Size and place start from the current ones, so a number given as 0 leaves its part
    // unchanged.
    QPoint posizione = finestra->frameGeometry().topLeft();
    QSize dimensione = finestra->frameGeometry().size();
    if (plLarghezza == -1) {
        posizione.setX(0);
        dimensione.setWidth(Twips::aPixel(Windll::LarghezzaSchermo()));
    } else {
        if (plLarghezza != 0)
            dimensione.setWidth(Twips::aPixel(plLarghezza));
        if (plSinistra != 0)
            posizione.setX(Twips::aPixel(plSinistra));
    }
    if (plAltezza == -1) {
        posizione.setY(0);
        dimensione.setHeight(Twips::aPixel(Windll::AltezzaSchermo()));
    } else {
        if (plAltezza != 0)
            dimensione.setHeight(Twips::aPixel(plAltezza));
        if (plAlto != 0)
            posizione.setY(Twips::aPixel(plAlto));
    }
    // resize takes the size without the frame while move places the frame, hence the subtraction:
    // an outer width of 800 pixels with 16 of frame is asked for as 784.
    finestra->resize(dimensione - bordo);
    finestra->move(posizione);
}

} // namespace utilprg
