/*
 * Keeps document locks as rows of the LockGest table. BloccaDocumento looks the document up, then
 * inserts a row when none is there or reports the holder it read; with pbBlocca false it updates
 * the phase instead. A handle ties the calls together: the lookup records its document in
 * mDocumenti, and the later phase change and RilasciaLock find their row through that entry, so
 * the lookup must come first. The recordset manager, the map and the module's current handle are
 * shared by all callers. An ErroreRT raised on the way becomes a result code or a false answer.
 */
#include "common/ComLock.h"

#include "common/FunVarie.h"
#include "common/Globali.h"
#include "common/frmMsgCom.h"
#include "platform/errori/CodiciErrore.h"
#include "platform/errori/ErroreRT.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"
#include "platform/menu/MenuClient.h"
#include "platform/dati/RecDat.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QHash>
#include <QMessageBox>
#include <memory>

namespace ComLock {

namespace {

// The document a handle was used for, and the database it lives in.
struct Documento {
    QString tipo;
    short anno = 0;
    long numReg = 0;
    // The database name as it was at the lookup: phase change and release go to this one even if
    // gsNomeDb has changed since.
    QString chiaveDb;
};

std::unique_ptr<RecDat> moRecDatLock; // shared by every lock routine, created on first use
QString msChiaveLock;                 // the module's current lock
// One entry per handle: a lookup of another document with the same handle replaces it, and phase
// changes and releases then act on the new document.
QHash<QString, Documento> mDocumenti; // lower-case handle → its document

RecDat &Gestore()
{
    if (!moRecDatLock)
        moRecDatLock = std::make_unique<RecDat>();
    return *moRecDatLock;
}

// Throws when no database object is set; the callers run it inside their try, so this ends as
// AltroErrore or as a release that removed nothing.
GestDb &Database()
{
    if (!goDbase)
        throw ErroreRT(91, QStringLiteral("Variabile oggetto o variabile del blocco With non impostata"),
                       QStringLiteral("ComLock"));
    return *goDbase;
}

QString Utente()
{
    if (!goMenuClient)
        throw ErroreRT(CodiciErrore::MenuNonInEsecuzione, QStringLiteral("Il menu principale non è in esecuzione"),
                       QStringLiteral("ComLock"));
    return goMenuClient->Utente();
}

bool Standard(const QString &handle) { return handle.compare(QLatin1String("Standard"), Qt::CaseInsensitive) == 0; }

// This user's row of the document.
QString CondizioneRiga(const Documento &d, const QString &utente)
{
    // The user is part of the condition, so a row held by somebody else matches nothing and the
    // statement touches zero rows instead of another user's lock.
    return QStringLiteral(" WHERE Tipo = ") + FunzGen::LetteraleSql(d.tipo, FunzGen::TvTesto) +
           QStringLiteral(" AND Anno = ") + FunzGen::LetteraleSql(int(d.anno), FunzGen::TvIntero) +
           QStringLiteral(" AND NumReg = ") + FunzGen::LetteraleSql(qlonglong(d.numReg), FunzGen::TvLong) +
           QStringLiteral(" AND Utente = ") + FunzGen::LetteraleSql(utente, FunzGen::TvTesto);
}

// The reference points into mDocumenti and holds only until the map is next changed: use it before
// any insert or remove. An empty or unknown handle throws.
const Documento &DocumentoDi(const QString &handle)
{
    const auto it = mDocumenti.constFind(handle.toLower());
    if (handle.isEmpty() || it == mDocumenti.constEnd())
        throw ErroreRT(CodiciErrore::NessunRecordCorrente, QStringLiteral("Nessun blocco aperto per il documento"),
                       QStringLiteral("ComLock"));
    return *it;
}

// The suite function that frees a document left taken by the owning function.
QString FunzioneRecupero(const QString &gestione)
{
    static const QHash<QString, QString> funzioni = {
        {QStringLiteral("M"), QStringLiteral("Movimenti Interrotti")},
        {QStringLiteral("D"), QStringLiteral("DDT Interrotti")},
        {QStringLiteral("F"), QStringLiteral("Fatture Interrotte")},
        {QStringLiteral("O"), QStringLiteral("Ordini Vendita Interrotti")},
        {QStringLiteral("A"), QStringLiteral("Ordini Acquisto Interrotti")},
        {QStringLiteral("P"), QStringLiteral("Preventivi Interrotti")},
        {QStringLiteral("E"), QStringLiteral("Evasione Ddt in fattura: Interrotta")},
        {QStringLiteral("0"), QStringLiteral("Evasione Ddt in fattura: Interrotta")},
        {QStringLiteral("1"), QStringLiteral("Ripristino Ddt da stampa: Interrotto")},
        {QStringLiteral("C"), QStringLiteral("Prima Nota Interrotti")},
    };
    // An unlisted code gives an empty string, and the message then ends with "Gestione " and no
    // function name.
    return funzioni.value(gestione.toUpper());
}

} // namespace

short BloccaDocumento(const QString &psStato, const QString &psTipo, short piAnno, long plNumReg, bool &pbBlocca,
                      bool pbMsg, QString &psChiaveLock, const QString &psDescDoc, QString &psUtenteLock,
                      QString &psGestione, QString &psVarie, bool pbSoloVerifica, const QString &psPadreTipo,
                      short piPadreAnno, long plPadreNumReg, short piStessoUtente, QString &psStatoLock)
{
    // Without this a verify call arriving with pbBlocca false would take the phase branch and
    // write psStato. The caller's variable is changed too.
    if (pbSoloVerifica)
        pbBlocca = true;
    // Only these two are cleared: psGestione and psVarie also carry the caller's values for the
    // insert, and are overwritten only when a row is found.
    psUtenteLock.clear();
    psStatoLock.clear();
    // The starting value is the answer for a row that is found and that neither the same-user test
    // nor the verify step below reclassifies.
    short risultato = InUso;
    const bool standard = Standard(psChiaveLock);
    QString handle = standard ? msChiaveLock : psChiaveLock;

    try {
        if (!pbBlocca) {
            // Phase change: only this user's row of the handle's document, and only if it is there.
            const Documento &d = DocumentoDi(handle);
            const long righe = Database().EseguiSql(
                d.chiaveDb, QStringLiteral("UPDATE LockGest SET Stato = ") +
                                FunzGen::LetteraleSql(psStato, FunzGen::TvTesto) + CondizioneRiga(d, Utente()));
            // Zero rows means that this user has no lock there, for instance when the handle's
            // lookup found the document taken by another; the throw turns that into AltroErrore.
            if (righe == 0)
                throw ErroreRT(CodiciErrore::NessunRecordCorrente,
                               QStringLiteral("Blocco del documento non trovato"), QStringLiteral("ComLock"));
            risultato = Fatto;
        } else {
            const Documento d{psTipo, piAnno, plNumReg, gsNomeDb};
            const QString sql = QStringLiteral("SELECT * FROM LockGest WHERE Tipo = ") +
                                FunzGen::LetteraleSql(psTipo, FunzGen::TvTesto) + QStringLiteral(" AND Anno = ") +
                                FunzGen::LetteraleSql(int(piAnno), FunzGen::TvIntero) + QStringLiteral(" AND NumReg = ") +
                                FunzGen::LetteraleSql(qlonglong(plNumReg), FunzGen::TvLong);
            RecDat &rd = Gestore();
            handle = rd.Apri(&Database(), gsNomeDb, handle, sql, false, RecDat::Snapshot);
            // Recorded before the outcome is known, so an entry proves only that the handle was
            // used for a lookup, not that a lock is held.
            mDocumenti.insert(handle.toLower(), d);
            if (rd.Vuoto(handle)) {
                if (pbSoloVerifica) {
                    risultato = NessunBlocco;
                } else {
                    // The insert claims the document: a station that got there first makes it
                    // fail with a duplicate key.
                    const QString valori =
                        FunzGen::LetteraleSql(psTipo, FunzGen::TvTesto) + QLatin1Char(',') +
                        FunzGen::LetteraleSql(int(piAnno), FunzGen::TvIntero) + QLatin1Char(',') +
                        FunzGen::LetteraleSql(qlonglong(plNumReg), FunzGen::TvLong) + QLatin1Char(',') +
                        FunzGen::LetteraleSql(Utente(), FunzGen::TvTesto) + QLatin1Char(',') +
                        FunzGen::LetteraleSql(psStato, FunzGen::TvTesto) + QLatin1Char(',') +
                        FunzGen::LetteraleSql(QDateTime::currentDateTime(), FunzGen::TvData) + QLatin1Char(',') +
                        FunzGen::LetteraleSql(psGestione, FunzGen::TvTesto) + QLatin1Char(',') +
                        FunzGen::LetteraleSql(psVarie, FunzGen::TvTesto) + QLatin1Char(',') +
                        FunzGen::LetteraleSql(psPadreTipo, FunzGen::TvTesto) + QLatin1Char(',') +
                        FunzGen::LetteraleSql(int(piPadreAnno), FunzGen::TvIntero) + QLatin1Char(',') +
                        FunzGen::LetteraleSql(qlonglong(plPadreNumReg), FunzGen::TvLong);
                    // The values are joined in the order of this column list; a column added or
                    // moved here must be added or moved in valori too.
                    Database().EseguiSql(gsNomeDb, QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, "
                                                                  "Stato, Ora, Gestione, Varie, PadreTipo, PadreAnno, "
                                                                  "PadreNumReg) VALUES (") +
                                                       valori + QLatin1Char(')'));
                    risultato = Fatto;
                }
            } else {
                psUtenteLock = rd.LeggiCampo(handle, QStringLiteral("Utente")).toString();
                psVarie = rd.LeggiCampo(handle, QStringLiteral("Varie")).toString();
                psStatoLock = rd.LeggiCampo(handle, QStringLiteral("Stato")).toString();
                psGestione = rd.LeggiCampo(handle, QStringLiteral("Gestione")).toString();
                // A match also skips the message: with piStessoUtente 1 and a row of "ANNA", user
                // "Anna" gets StessoUtente silently, while with 0 the result stays InUso.
                if (piStessoUtente > 0 && psUtenteLock.compare(Utente(), Qt::CaseInsensitive) == 0) {
                    risultato = StessoUtente;
                } else if (!pbSoloVerifica && pbMsg) {
                    const QString testo =
                        psDescDoc + QStringLiteral(" (anno: ") + QString::number(piAnno) + QStringLiteral(" - Num.: ") +
                        QString::number(plNumReg) + QStringLiteral(") è in uso da:") + QLatin1Char('\n') + psUtenteLock +
                        QLatin1Char('\n') + QStringLiteral("Impossibile effettuare variazioni") + QLatin1Char('\n') +
                        QStringLiteral("Se nessuno lo sta usando sbloccare con l'utility: ") + QLatin1Char('\n') +
                        QStringLiteral("Gestione ") + FunzioneRecupero(psGestione);
                    frmMsgCom::msgCom(testo, QStringLiteral("&Ok"));
                }
                // Overrides the same-user answer: a verify call with piStessoUtente 1 on the
                // user's own row goes from StessoUtente to Fatto, so a verify never returns
                // StessoUtente.
                if (pbSoloVerifica)
                    risultato = Fatto;
            }
        }
    } catch (const ErroreRT &e) {
        const long numero = FunzGen::CodErrore(e.Numero());
        // The winning row is not read back, so psUtenteLock stays empty here and the message can
        // name no holder.
        if (numero == CodiciErrore::ChiaveDuplicata) {
            risultato = Concorrente;
            if (pbMsg) {
                QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                                psDescDoc + QStringLiteral(" è in uso") + QLatin1Char('\n') +
                                    QStringLiteral("Impossibile effettuare variazioni"),
                                QMessageBox::Ok);
                box.exec();
            }
        } else {
            risultato = AltroErrore;
            if (pbMsg)
                FunVarie::MsgErrore(e.Descrizione(), qlonglong(numero), QString(), QString());
        }
    } catch (const std::exception &e) {
        risultato = AltroErrore;
        if (pbMsg)
            FunVarie::MsgErrore(QString::fromLocal8Bit(e.what()), QVariant(), QString(), QString());
    }

    // Done after failures too: a handle opened before a failed insert still reaches its owner, who
    // can close it. For "Standard" the caller's variable keeps that word and goes on naming the
    // module's lock.
    if (standard)
        msChiaveLock = handle;
    else
        psChiaveLock = handle;
    return risultato;
}

bool RilasciaLock(QString *psChiaveLock, bool pbChiudi)
{
    // A reference, so the clear below empties whichever variable was chosen. An empty caller's
    // handle does not fall back to the module's lock: it finds no document and the answer is
    // false.
    QString &handle = (psChiaveLock && !Standard(*psChiaveLock)) ? *psChiaveLock : msChiaveLock;
    bool tolto = false;
    try {
        const Documento &d = DocumentoDi(handle);
        tolto = Database().EseguiSql(d.chiaveDb, QStringLiteral("DELETE FROM LockGest") + CondizioneRiga(d, Utente())) > 0;
    } catch (...) {
        // The release never fails visibly; the answer says nothing was removed.
    }
    if (pbChiudi) {
        // A try of its own, so that a failed delete does not keep the recordset from being closed.
        try {
            if (moRecDatLock && !handle.isEmpty() && moRecDatLock->Aperto(handle))
                moRecDatLock->Chiudi(handle);
        } catch (...) {
        }
        // The handle is the map's key, so the entry has to go before the handle is emptied.
        mDocumenti.remove(handle.toLower());
        handle.clear();
        // Here the handle emptied was the module's; the caller's word "Standard" goes as well, so
        // a later lock through that variable starts with a new handle of its own.
        if (psChiaveLock && Standard(*psChiaveLock))
            psChiaveLock->clear();
    }
    return tolto;
}

} // namespace ComLock
