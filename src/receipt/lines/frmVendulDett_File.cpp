// The lines window's reading of lines from a barcode reader's or text file: the layout taken
// from its ini section, the file read record by record, each record entered through the line
// fields' own events and saved with the window's save, and the layout chooser. A record that
// does not become a line is named when the reading ends, and its file is then kept.
#include "common/Globali.h"
#include "common/frmMsgCom.h"
#include "input/QorCodBar.h"
#include "input/RecordLettore.h"
#include "input/frmSelIniCarFile.h"
#include "levels/Livelli.h"
#include "platform/consegna/ErroriFile.h"
#include "platform/errori/CodiciErrore.h"
#include "platform/finestre/Controlli.h"
#include "platform/errori/ErroreCorrente.h"
#include "platform/errori/ErroreRT.h"
#include "platform/finestre/EventiInAttesa.h"
#include "platform/finestre/InputTrattenuto.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"
#include "platform/linpag/LinPag.h"
#include "platform/menu/MenuClient.h"
#include "platform/aiuti/QorAiuti.h"
#include "platform/dati/RecDat.h"
#include "pricing/QorendaUtil.h"
#include "receipt/lines/frmVendulDett.h"
#include "startup/mainVendulini.h"
#include "common/utilprg.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStandardPaths>
#include <QThread>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool Uguali(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// What the end of a reading says of a record that did not become a line.
const QString NonLeggibile = QStringLiteral("non leggibile");
const QString NonCaricata = QStringLiteral("non caricata");
const QString NonLetta = QStringLiteral("non letta");
const QString ScontrinoPieno = QStringLiteral("scontrino pieno");

// Why records were not read: the cashier ended the reading, or an error did.
const QString LetturaAnnullata = QStringLiteral("lettura annullata");
const QString LetturaInterrotta = QStringLiteral("lettura interrotta");

// The reader's file, as a failure with it is told: named by the layout's section.
ErroriFile::Luogo LuogoLettore(const QString &psSezione)
{
    return {QStringLiteral("La cartella del file del lettore"), QStringLiteral("Il file del lettore"),
            QStringLiteral("FileOrigine della sezione [%1]").arg(psSezione), QStringLiteral("ripetere la lettura"),
            QStringLiteral("ripetere la lettura")};
}

// The reader's download program, or a document, opened as the shell's "Open" would: a program
// started on its own without arguments, a document handed to its application; never a shell,
// never waited for, the outcome not checked.
void ApriPrima(const QString &psExe)
{
    const QFileInfo fi(psExe);
    QString programma;
    if (fi.isFile() && fi.isExecutable())
        programma = fi.absoluteFilePath();
    else if (!fi.exists() && !psExe.contains(u'/'))
        programma = QStandardPaths::findExecutable(psExe);
    if (!programma.isEmpty())
        QProcess::startDetached(programma, QStringList());
    else if (fi.exists())
        QDesktopServices::openUrl(QUrl::fromLocalFile(fi.absoluteFilePath()));
}

} // namespace

// --- the layout ------------------------------------------------------------------------------------

void frmVendulDett::ImpLetDaFile(const QString &psLettArtDafile, bool pbDisTool)
{
    msLettArtDafile = psLettArtDafile;
    auto leggi = [&](const char *chiave, const QString &predefinito = QString()) {
        QString v;
        FunzGen::LeggiIniCoppia(psLettArtDafile, QString::fromLatin1(chiave), predefinito, v, gsFileIni, gsFileIni2);
        return v;
    };
    auto numero = [&](const char *chiave) { return static_cast<int>(static_cast<qint16>(FunzGen::AIntero(leggi(chiave)))); };
    if (mbLettArtDaFile) {
        msFileOrigine = leggi("FileOrigine");
        msPercorsoOrigine = utilprg::PercorsoIniCoppia(psLettArtDafile, QStringLiteral("FileOrigine"), QString());
        miCodInizio = numero("CodInizio");
        if (miCodInizio == 0 || (pbDisTool && msFileOrigine.isEmpty()))
            mbLettArtDaFile = false;
    }
    if (mbLettArtDaFile) {
        miQtaInizio = numero("QtaInizio");
        miImpUniInizio = numero("ImpUniInizio");
        miImpTotInizio = numero("ImpTotInizio");
        msFissoSep = leggi("FissoSep", QStringLiteral("F"));
        switch (RecordLettore::ModoDa(msFissoSep)) {
        case RecordLettore::Modo::Fisso:
            miCodLung = numero("CodLung");
            miQtaLung = numero("QtaLung");
            miImpUniLung = numero("ImpUniLung");
            miImpTotLung = numero("ImpTotLung");
            if (pbDisTool && (miCodLung == 0 || (miQtaInizio > 0 && miQtaLung == 0) ||
                              (miImpUniInizio > 0 && miImpUniLung == 0) || (miImpTotInizio > 0 && miImpTotLung == 0)))
                mbLettArtDaFile = false;
            break;
        case RecordLettore::Modo::Separato:
            msSeparatore = leggi("Separatore");
            if (msSeparatore.isEmpty()) {
                if (pbDisTool)
                    mbLettArtDaFile = false;
            } else {
                msSeparatore = RecordLettore::SeparatoreDa(msSeparatore);
            }
            break;
        case RecordLettore::Modo::Apici:
            break;
        }
        msExePrima = leggi("ExePrima");
        msCancFile = leggi("CancFile");
        msCodArtSeqRic = leggi("CodArtSeqRic").trimmed();
        msAddArtPrima = leggi("AddArtPrima");
        msAddArtDopo = leggi("AddArtDopo");
        msCodArtInizIdent = leggi("CodArtInizIdent");
    }
    if (pbDisTool)
        if (QAction *a = Controlli::Azione(tolLinPag, QLatin1String("LetturaDaFile")))
            a->setVisible(mbLettArtDaFile);
}

QString frmVendulDett::LeggiCampo(const QString &psRiga, int piNumCampo) const
{
    if (RecordLettore::ModoDa(msFissoSep) == RecordLettore::Modo::Apici)
        return LeggiCampoApici(psRiga, piNumCampo);
    return RecordLettore::Campo(psRiga, piNumCampo, msSeparatore);
}

QString frmVendulDett::LeggiCampoApici(const QString &psRiga, int piNumCampo) const
{
    return RecordLettore::CampoApici(psRiga, piNumCampo);
}

// --- the reading -----------------------------------------------------------------------------------

bool frmVendulDett::InVar()
{
    LinPag *lp = ogLinPag();
    return !(lp->Stato() == 1 && lp->VerModifiche(false).isEmpty());
}

void frmVendulDett::LeggiDaFileBarCode()
{
    LinPag *lp = ogLinPag();
    const bool inCorso = mbLetturaFile;
    if (!inCorso) {
        // A layout the chooser switched off starts nothing.
        if (!mbLettArtDaFile)
            return;
        try {
            if (lp->Stato() != 2 && InVar()) {
                frmMsgCom::msgCom(QStringLiteral("Salvare i dati prima di caricare i dati caricati dal lettore"),
                                  QStringLiteral("&Ok"));
                return;
            }
            if (!msExePrima.isEmpty()) {
                ApriPrima(msExePrima);
                if (frmMsgCom::msgCom(QStringLiteral("Premere Ok dopo che lo scaricamento dei dati è stato completato"),
                                      QStringLiteral("&Ok"), QStringLiteral("&Annulla")) != 1)
                    return;
            }
            auto file = std::make_unique<QFile>(msPercorsoOrigine);
            if (msPercorsoOrigine.isEmpty() || !file->exists()) {
                frmMsgCom::msgCom(QStringLiteral("File (") + msFileOrigine + QStringLiteral(") da caricare non trovato"),
                                  QStringLiteral("&Ok"));
                return;
            }
            if (lp->Stato() != 2)
                NuovaRigaLettura();
            const int fd = ::open(QFile::encodeName(msPercorsoOrigine).constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || !file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
                const int numero = errno;
                if (fd >= 0)
                    ::close(fd);
                throw ErroriFile::DelFile(msPercorsoOrigine, numero, LuogoLettore(msLettArtDafile),
                                          ErroriFile::Azione::Leggere);
            }
            errno = 0;
            mRecordFile = RecordLettore::Righe(file->readAll());
            if (file->error() != QFileDevice::NoError)
                throw ErroriFile::DelFile(msPercorsoOrigine, errno, LuogoLettore(msLettArtDafile),
                                          ErroriFile::Azione::Leggere);
            mFileLettura = file.release();
            mFileLettura->setParent(this);
            msFileLetto = msFileOrigine;
            msPercorsoLetto = msPercorsoOrigine;
            miProssimoRecord = 0;
            miRecordInAttesa = 0;
            miRecordAMano = 0;
            mlRigLivLettura = 0;
            mNonCaricati.clear();
            mCorretti.clear();
            mEsitoIgnoto.clear();
            mbLetturaFile = true;
            msMotivoFine.clear();
            miCicloLettura = QThread::currentThread()->loopLevel();
            mPitturaLettura = std::make_unique<PitturaDiradata>(this, 100);
        } catch (const std::exception &) {
            frmMsgCom::MsgErrfrm();
            return;
        }
    }
    // One record at a time: a pass of the timer that comes while a record is being entered (the
    // events let run between its fields) is not another record.
    if (mbPassoLettura)
        return;
    // Run once the pass is over, the record done.
    const auto chiusura = qScopeGuard([this] { ChiusuraDopoRecord(); });
    const QScopedValueRollback<bool> passo(mbPassoLettura, true);
    const std::shared_ptr<InputTrattenuto> trattenuto = TrattieniInput();
    // The menu's commands (its close) wait for the record as the cashier's keys do.
    const MenuClient::Trattenuti comandi;
    try {
        if (inCorso) {
            // The record before this one was saved, or dropped.
            const bool scartato = std::exchange(miRecordInAttesa, 0) > 0;
            if (scartato)
                mNonCaricati.append({mRecordFile.value(miProssimoRecord - 1).numero,
                                     VoceLettura(mRecordFile.value(miProssimoRecord - 1), NonCaricata,
                                                 std::exchange(msMotivoAttesa, QString()))});
            // Keys given back after the last record may have left its new line, or moved it.
            if ((lp->Stato() != 2 || PostoOra() != mPostoLettura) && !NuovaRigaLettura(scartato))
                return;
        }
        RecordLettore::Tracciato t;
        t.modo = RecordLettore::ModoDa(msFissoSep);
        t.separatore = msSeparatore;
        t.codInizio = miCodInizio;
        t.codLung = miCodLung;
        t.qtaInizio = miQtaInizio;
        t.qtaLung = miQtaLung;
        t.impUniInizio = miImpUniInizio;
        t.impUniLung = miImpUniLung;
        t.impTotInizio = miImpTotInizio;
        t.impTotLung = miImpTotLung;
        const QString negativa = RecordLettore::ChiaveNegativa(t);
        if (!negativa.isEmpty())
            throw ErroreRT(CodiciErrore::ValoreNonValido,
                           QStringLiteral("Valore negativo nella chiave ") + negativa + QStringLiteral(" di ") +
                               msLettArtDafile);
        while (miProssimoRecord < mRecordFile.size()) {
            const RecordLettore::Riga &r = mRecordFile[miProssimoRecord++];
            QString perche;
            const std::optional<RecordLettore::Valori> v = RecordLettore::Leggi(r.testo, t, &perche);
            if (!v) {
                mNonCaricati.append({r.numero, VoceLettura(r, NonLeggibile, perche)});
                continue;
            }
            miRecordInAttesa = r.numero;
            miRecordAMano = 0;
            msMotivoAttesa.clear();
            MostraAvanzamento();
            miRigaInsLettura = miRigaIns;
            QString articolo = v->articolo;
            AggDettArt(articolo, v->qta, v->importo, v->qualeImporto);
            mPostoLettura = PostoOra();
            return;
        }
        FineLetCodBar();
    } catch (const std::exception &) {
        // The reading is over; its file is closed and kept, and what it did not enter is named.
        frmMsgCom::MsgErrfrm();
        if (mbLetturaFile)
            FineLetCodBar();
    }
}

void frmVendulDett::ChiusuraDopoRecord()
{
    if (!mbChiusuraRinviata)
        return;
    // From the event loop, as the close itself came: its question is asked there.
    QTimer::singleShot(0, this, [this] {
        if (mbChiusuraRinviata && !mbPassoLettura) {
            mbChiusuraRinviata = false;
            close();
        }
    });
}

bool frmVendulDett::LetturaTrattenuta() const
{
    // A question up, a close or a menu's command waiting to run, or a loop other than the one
    // the reading runs in (a box's, a wait's, the pending events a command lets run): a record
    // entered there would run inside it.
    return mbChiusuraRinviata || (goMenuClient && goMenuClient->ComandiInAttesa()) ||
           QApplication::activeModalWidget() || QApplication::activePopupWidget() ||
           QThread::currentThread()->loopLevel() > miCicloLettura || EventiInAttesa::InCorso();
}

void frmVendulDett::PassoLettura()
{
    // An ended reading (cancelled, or at its end) is never started again from here.
    if (!mbLetturaFile || mbInChiusura) {
        timLettura->stop();
        return;
    }
    // Held back, the record is asked for once, and entered when nothing holds it any more.
    if (!mbPassoLettura && LetturaTrattenuta()) {
        if (!timLettura->isActive())
            timLettura->start();
        return;
    }
    timLettura->stop();
    LeggiDaFileBarCode();
}

bool frmVendulDett::NuovaRigaLettura(bool pbDopoScartato)
{
    LinPag *lp = ogLinPag();
    // A line the cashier is changing is left to them: the reading goes on after their next
    // "Nuovo", "Salva" or "Annulla".
    if (lp->Stato() == 1 && InVar())
        return false;
    const long dopo = PosizioneRiga(mlRigLivLettura);
    if (dopo >= 0 && (lp->Stato() != 2 || RigaVuota())) {
        // Right after the reading's last line: the line after it shown, the new line goes before
        // it; after the receipt's last line, a new line at the end. A new line opened elsewhere
        // meanwhile, still empty, gives way.
        if (lp->Stato() == 2)
            lp->Annulla();
        RecDat *rd = lp->GestRs();
        const QString h = lp->NomeRs();
        const bool ultima = dopo + 1 >= rd->NumRec(h);
        rd->VaiA(h, ultima ? dopo : dopo + 1);
        lp->Annulla();
        ButtonComando(ultima ? QStringLiteral("Nuovo") : QStringLiteral("Inserisci"));
    } else if (lp->Stato() != 2) {
        ButtonComando(QStringLiteral("Inserisci"));
        // Dropping the record's line showed a saved line again, above which "Inserisci" puts the
        // new one: the next record goes where the dropped one was to go.
        if (pbDopoScartato && lp->Stato() == 2)
            miRigaIns = miRigaInsLettura;
    }
    // The new line schedules the next record as any new line does during a reading; this pass
    // enters it itself, and the next one follows this record's save.
    if (miStatoTimer == 5)
        timLinPag->stop();
    EventiInAttesa::Esegui(this);
    return lp->Stato() == 2;
}

frmVendulDett::PostoLettura frmVendulDett::PostoOra()
{
    LinPag *lp = ogLinPag();
    const RecDat *rd = lp->GestRs();
    const long righe = rd && rd->Aperto(lp->NomeRs()) ? rd->NumRec(lp->NomeRs()) : -1;
    return {lp->Stato(), miRigaIns, lp->InsDopo(), lp->InsPrima(), righe, mlUltRigLiv};
}

std::shared_ptr<InputTrattenuto> frmVendulDett::TrattieniInput()
{
    if (std::shared_ptr<InputTrattenuto> t = mInputTrattenuto.lock())
        return t;
    auto t = std::make_shared<InputTrattenuto>(this);
    mInputTrattenuto = t;
    return t;
}

bool frmVendulDett::DecArtDaCodBar(const QString &psArticolo, bool pbCercaCodBarre)
{
    // Read as the article field's decode by the same kind reads it, so that the decode that
    // follows within this record takes the row instead of reading it again.
    return goAiuti->EsisteRicordando(QStringLiteral("ArticoloCod"), psArticolo, pbCercaCodBarre ? 1 : 0);
}

void frmVendulDett::AggDettArt(QString &psArticolo, std::optional<double> pdQta, double pdImp, int piQualeImp)
{
    const QScopedValueRollback<bool> daFile(mbInserisciDaFile, true);
    bool presi = false;
    {
    // The search mode is the window's again whatever happens in here.
    const QScopedValueRollback<decltype(giTipoRic)> tipoRic(giTipoRic);
    // The article row read by the search serves this record only.
    const QorAiuti::RigaRicordata riga(goAiuti);
    try {
        // The article search: a code with the identifier only by article code; otherwise in
        // the order CodArtSeqRic gives (empty: barcode, then article code).
        auto perCodice = [&](const QString &c) { return DecArtDaCodBar(msAddArtPrima + c + msAddArtDopo, false); };
        QString codice = psArticolo;
        int tipo = -1;
        if (!msCodArtInizIdent.isEmpty() && codice.startsWith(msCodArtInizIdent, Qt::CaseInsensitive)) {
            codice = codice.mid(msCodArtInizIdent.size());
            if (perCodice(codice))
                tipo = 0;
        } else {
            auto cerca = [&](QChar lettera) {
                if (Uguali(QString(lettera), QStringLiteral("B")))
                    return CercaPerCodiceBarre(codice) ? 1 : -1;
                return perCodice(codice) ? 0 : -1;
            };
            const QString seq = msCodArtSeqRic;
            tipo = cerca(seq.isEmpty() ? QChar(u'B') : seq[0]);
            if (tipo < 0 && seq.size() != 1) {
                const QChar seconda = seq.isEmpty() ? QChar(u'C') : seq[1];
                if (Uguali(QString(seconda), QStringLiteral("B")) || Uguali(QString(seconda), QStringLiteral("C")))
                    tipo = cerca(seconda);
            }
        }
        if (tipo >= 0)
            giTipoRic = static_cast<decltype(giTipoRic)>(tipo);
        psArticolo = tipo == 0 ? msAddArtPrima + codice + msAddArtDopo : codice;

        // Each value written as the cashier would type it: the field entered, its text, its
        // leave. A value is taken when its field and the article show no error afterwards.
        auto scrivi = [this](int n, const QString &testo, bool azzera) {
            QLineEdit *e = txt(n);
            e->setFocus();
            EventiInAttesa::Esegui(this);
            // Cleared once the field has remembered its text on entering: the write is a change.
            if (azzera)
                msValPrec[n].clear();
            e->setText(testo);
            txt_LostFocus(n);
            EventiInAttesa::Esegui(this);
            const bool preso = !InErrore(e) && !InErrore(txt(20)) && !mbErroreUscita;
            // Left once, as the cashier's own leave leaves it: the focus moving on from the
            // field afterwards is no second change, checked and priced again.
            if (preso)
                msValPrec[n] = e->text();
            return preso;
        };
        presi = scrivi(20, psArticolo, false);
        const bool articoloPreso = presi;
        // The record's quantity goes into its field whenever the article has no levels, an
        // article not found included: the cashier who mends the code finds it there; and when
        // its levels came with the code, since no level editor follows to place it.
        if (!Livelli::ArticoloConLivelli(osLivGruppo1, osLivGruppo2) || LivelliGiaDati()) {
            if (pdQta) {
                presi = scrivi(30, TestoNumero(*pdQta), true) && presi;
                // The keyboard back on the code the cashier has to mend.
                if (!articoloPreso) {
                    txt(20)->setFocus();
                    EventiInAttesa::Esegui(this);
                }
            }
            if (presi && piQualeImp == 1)
                presi = scrivi(70, TestoNumero(pdImp), true);
            else if (presi && piQualeImp == 2)
                presi = scrivi(60, TestoNumero(pdImp), true);
        }
    } catch (const std::exception &) {
        // Nothing of the record is saved; the reading goes on after the cashier's next
        // "Nuovo", "Salva" or "Annulla".
        frmMsgCom::MsgErrfrm();
        return;
    }
    }
    // A value not taken leaves the line for the cashier, as a refused save would.
    const int numero = miRecordInAttesa;
    QString esito;
    if (presi) {
        // An article whose fee line follows at once (no level editor between): both are made in
        // this step.
        const bool conRAEE = mbLetturaFile && numero > 0 && !msArtRAEE.trimmed().isEmpty() &&
                             !Livelli::ArticoloConLivelli(osLivGruppo1, osLivGruppo2);
        if (conRAEE) {
            if (RecordConRAEE(mRecordFile.value(miProssimoRecord - 1), esito))
                return;
        } else {
            esito = ButtonComando(QStringLiteral("Salva")).toString();
        }
    }
    if (esito == MsgRigheMassime() && mbLetturaFile) {
        LetturaScontrinoPieno();
        return;
    }
    // Not saved as read: whatever the cashier saves for it is named when the reading ends, and
    // why it stopped, should it not become a line.
    if (mbLetturaFile && miRecordInAttesa > 0) {
        miRecordAMano = miRecordInAttesa;
        const QLabel *l = Pannelli.value(QStringLiteral("Messaggio"));
        // The bar's first line; a database failure is named as such, its text having gone to
        // the error output.
        msMotivoAttesa = l ? l->text().trimmed().section(u'\n', 0, 0).remove(u'\r').trimmed() : QString();
        if (msMotivoAttesa.startsWith(QLatin1String("Errore(")))
            msMotivoAttesa = QStringLiteral("salvataggio non riuscito");
    }
    // Saved, and its level editor is due: what the editor stores is held against the file.
    if (mbLetturaFile && numero > 0 && miRecordInAttesa == 0 && miStatoTimer == 1) {
        miRecordLivelli = numero;
        mdQtaLivelli = pdQta;
    }
}

bool frmVendulDett::RecordConRAEE(const RecordLettore::Riga &r, QString &psEsito)
{
    LinPag *lp = ogLinPag();
    const long dopoPrima = mlRigLivLettura;
    bool transazione = false;
    try {
        goDbase->IniziaTransazione(gsNomeDb);
        transazione = true;
    } catch (const std::exception &) {
        // Not begun: the two lines are saved each on its own, and a fee line that fails leaves
        // its article line alone, as two saves do.
    }
    // A write that fails in here is named with the record, never asked about with the
    // transaction open.
    mbRecordInTransazione = transazione;
    const auto quieto = qScopeGuard([this] { mbRecordInTransazione = false; });
    msScritturaTaciuta.clear();
    psEsito = ButtonComando(QStringLiteral("Salva")).toString();
    // The article's own save refused: nothing was written; its line waits for the cashier, told
    // of a failed write once the transaction is closed.
    if (!psEsito.isEmpty() || miRecordInAttesa != 0) {
        if (transazione)
            try {
                goDbase->AnnullaTransazione(gsNomeDb);
            } catch (const std::exception &) {
            }
        mbRecordInTransazione = false;
        if (!msScritturaTaciuta.isEmpty())
            frmMsgCom::msgCom(std::exchange(msScritturaTaciuta, QString()));
        return false;
    }
    // Saved: the record's line is the reading's last (see RecordSalvato).
    const long articolo = mlRigLivLettura;
    QString motivo;
    if (mbCreaRAEE && miStatoTimer == 9) {
        // Its deferred action is this step's own.
        timLinPag->stop();
        mTrattenutaRAEE.reset();
        motivo = CreaRigArtRAEE();
    }
    if (motivo.isEmpty() && transazione) {
        try {
            goDbase->ConfermaTransazione(gsNomeDb);
            transazione = false;
        } catch (const std::exception &) {
            motivo = ErroreCorrente::TestoStandard(QVariant(), QVariant(), QString(), QString());
        }
    }
    mbRecordInTransazione = false;
    msScritturaTaciuta.clear();
    if (motivo.isEmpty() || !transazione)
        return true;
    // Neither line stays: the rows as stored, the record named with why, the reading going on
    // with the next one.
    const long raee = mlRigLivRAEE;
    try {
        goDbase->AnnullaTransazione(gsNomeDb);
    } catch (const std::exception &) {
    }
    mbCreaRAEE = false;
    msArtRAEECrea.clear();
    mlRigLivArtRAEE = 0;
    mlRigLivLettura = dopoPrima;
    try {
        if (lp->Stato() == 2)
            lp->Annulla();
    } catch (const std::exception &) {
    }
    try {
        lp->Rinfresca();
    } catch (const std::exception &) {
    }
    try {
        CalcTotDocum();
    } catch (const std::exception &) {
    }
    // A commit whose answer was lost may have gone through: the database says whether both
    // lines are there. When it cannot be asked, the record is named as one whose outcome is
    // not known, never judged from rows that were not read again.
    int salvate = -1;
    if (raee > 0) {
        try {
            QSqlQuery q = goDbase->Interroga(gsNomeDb,
                                             QStringLiteral("SELECT COUNT(*) FROM ") + gsTabDett +
                                                 QStringLiteral(" WHERE Utente = ? AND RigLiv IN (?, ?)"),
                                             {Utente(), qlonglong(articolo), qlonglong(raee)});
            if (q.next())
                salvate = q.value(0).toInt();
        } catch (const std::exception &) {
        }
    }
    if (salvate == 2) {
        mlRigLivLettura = raee;
        if (mbLetturaFile) {
            miStatoTimer = 5;
            timLinPag->start();
        }
        return true;
    }
    if (raee > 0 && salvate < 0) {
        miRecordInAttesa = 0;
        miRecordAMano = 0;
        mEsitoIgnoto.append({r.numero, RecordLettore::TestoBreve(r.testo)});
        if (mbLetturaFile) {
            miStatoTimer = 5;
            timLinPag->start();
        }
        return true;
    }
    motivo = motivo.trimmed().section(u'\n', 0, 0).remove(u'\r').trimmed();
    if (motivo == MsgRigheMassime()) {
        LetturaScontrinoPieno();
        return true;
    }
    if (motivo.startsWith(QLatin1String("Errore(")))
        motivo = QStringLiteral("salvataggio non riuscito");
    miRecordInAttesa = 0;
    miRecordAMano = 0;
    mNonCaricati.append({r.numero, VoceLettura(r, NonCaricata, motivo)});
    if (mbLetturaFile) {
        miStatoTimer = 5;
        timLinPag->start();
    }
    return true;
}

void frmVendulDett::LetturaScontrinoPieno()
{
    // The record's line goes without a question; no record after it can be a line either: the
    // reading ends here, once, naming them all.
    LinPag *lp = ogLinPag();
    const QString prima = lp->LeggiOpzione(QStringLiteral("MsgAnn"));
    lp->ScriviOpzione(QStringLiteral("MsgAnn"), 12, QStringLiteral("N"));
    lp->EseguiComando(QStringLiteral("Annulla"));
    lp->ScriviOpzione(QStringLiteral("MsgAnn"), 12, prima);
    miRecordInAttesa = 0;
    miRecordAMano = 0;
    for (int i = std::max(miProssimoRecord - 1, 0); i < mRecordFile.size(); ++i)
        mNonCaricati.append({mRecordFile[i].numero, VoceLettura(mRecordFile[i], NonCaricata, ScontrinoPieno)});
    miProssimoRecord = int(mRecordFile.size());
    msMotivoFine = MsgRigheMassime();
    FineLetCodBar();
}

void frmVendulDett::RecordSalvato()
{
    if (!mbLetturaFile)
        return;
    if (miRecordAMano > 0 && miRecordAMano == miRecordInAttesa)
        mCorretti.append(miRecordAMano);
    // The record's own line, new: the next record follows it.
    if (miRecordInAttesa > 0 && !msRigLivDato.isEmpty())
        mlRigLivLettura = FunzGen::ALong(msRigLivDato, true);
    miRecordAMano = 0;
    miRecordInAttesa = 0;
}

void frmVendulDett::FineLetCodBar(bool pbChiedi)
{
    mbLetturaFile = false;
    timLettura->stop();
    mPitturaLettura.reset();
    if (mFileLettura) {
        mFileLettura->close();
        delete std::exchange(mFileLettura, nullptr);
    }
    const QString fermata = pbChiedi ? LetturaAnnullata : LetturaInterrotta;
    if (std::exchange(miRecordInAttesa, 0) > 0) {
        const QString motivo = std::exchange(msMotivoAttesa, QString());
        mNonCaricati.append({mRecordFile.value(miProssimoRecord - 1).numero,
                             VoceLettura(mRecordFile.value(miProssimoRecord - 1), NonCaricata,
                                         motivo.isEmpty() ? fermata : motivo)});
    }
    for (int i = miProssimoRecord; i < mRecordFile.size(); ++i)
        mNonCaricati.append({mRecordFile[i].numero, VoceLettura(mRecordFile[i], NonLetta, fermata)});
    miProssimoRecord = int(mRecordFile.size());
    miRecordAMano = 0;
    miRecordLivelli = 0;
    MostraAvanzamento();
    const QVector<QPair<int, QString>> nonCaricati = std::exchange(mNonCaricati, {});
    const QVector<int> corretti = std::exchange(mCorretti, {});
    const QVector<QPair<int, QString>> ignoti = std::exchange(mEsitoIgnoto, {});
    if (!nonCaricati.isEmpty() || !corretti.isEmpty() || !ignoti.isEmpty()) {
        // Records that never became lines, or became lines only as the cashier mended them:
        // the file stays for whoever checks them.
        QStringList parti;
        if (!msMotivoFine.isEmpty())
            parti << std::exchange(msMotivoFine, {});
        if (!nonCaricati.isEmpty()) {
            QString testo = QStringLiteral("Righe del file (") + msFileLetto + QStringLiteral(") non caricate:");
            for (const auto &r : nonCaricati)
                testo += QStringLiteral("\r\nriga ") + QString::number(r.first) + QStringLiteral(": ") + r.second;
            parti << testo;
        }
        if (!ignoti.isEmpty()) {
            QString testo = QStringLiteral("Righe del file (") + msFileLetto +
                            QStringLiteral(") di cui non si sa se sono state caricate (il database non ha risposto): "
                                           "controllare le righe dello vendulino");
            for (const auto &r : ignoti)
                testo += QStringLiteral("\r\nriga ") + QString::number(r.first) + QStringLiteral(": ") + r.second;
            parti << testo;
        }
        if (!corretti.isEmpty()) {
            QString testo = QStringLiteral("Righe del file (") + msFileLetto + QStringLiteral(") corrette a mano:");
            for (int r : corretti) {
                const auto record = std::find_if(mRecordFile.cbegin(), mRecordFile.cend(),
                                                 [r](const RecordLettore::Riga &x) { return x.numero == r; });
                testo += QStringLiteral("\r\nriga ") + QString::number(r);
                if (record != mRecordFile.cend())
                    testo += QStringLiteral(": ") + RecordLettore::TestoBreve(record->testo);
            }
            parti << testo;
        }
        frmMsgCom::msgCom(parti.join(QStringLiteral("\r\n")), QStringLiteral("&Ok"));
        return;
    }
    bool cancella = false;
    if (!pbChiedi && Uguali(msCancFile, QStringLiteral("S")))
        cancella = true;
    else if (pbChiedi || !Uguali(msCancFile, QStringLiteral("N")))
        cancella = frmMsgCom::msgCom(QStringLiteral("Cancello file caricato"), QStringLiteral("&Sì"),
                                     QStringLiteral("&No")) == 1;
    if (!cancella)
        return;
    try {
        // Gone already is as good as removed.
        if (::unlink(QFile::encodeName(msPercorsoLetto).constData()) != 0 && errno != ENOENT)
            throw ErroriFile::DelFile(msPercorsoLetto, errno, LuogoLettore(msLettArtDafile),
                                      ErroriFile::Azione::Cancellare);
    } catch (const std::exception &) {
        frmMsgCom::MsgErrfrm();
    }
}

bool frmVendulDett::CercaPerCodiceBarre(const QString &psCodice)
{
    if (DecArtDaCodBar(psCodice, true))
        return true;
    // A shop's own barcode of a sized article (article part, then its levels' codes): decoded
    // here as the article field decodes it in barcode mode, which the found kind then sets.
    if (!Uguali(gsGesTaglie, QStringLiteral("S")))
        return false;
    QString codice = psCodice, descrizione, liv1, descLiv1, liv2, descLiv2;
    return QorCodBar::CercaArtDaBarCode(oiCodBarLunArt, codice, descrizione, liv1, descLiv1, liv2, descLiv2);
}

bool frmVendulDett::LivelliGiaDati()
{
    // As the save tells whether the level editor must follow: no level code given.
    const QString liv2 = txt(22)->text();
    return !(FunzGen::Vuoto(txt(21)->text()) && (FunzGen::Vuoto(liv2) || liv2 == QStringLiteral("~\u00e7~")));
}

QString frmVendulDett::VoceLettura(const RecordLettore::Riga &r, const QString &psStato, const QString &psMotivo)
{
    QString voce = psStato;
    if (!psMotivo.isEmpty())
        voce += QStringLiteral(" (") + psMotivo + u')';
    return voce + QStringLiteral(": ") + RecordLettore::TestoBreve(r.testo);
}

void frmVendulDett::MostraAvanzamento()
{
    if (!mLabLettura) {
        if (!mbLetturaFile || !staMessaggi)
            return;
        mLabLettura = new QLabel(staMessaggi);
        mLabLettura->setObjectName(QStringLiteral("LabLettura"));
        staMessaggi->addPermanentWidget(mLabLettura);
    }
    const int indice = miProssimoRecord - 1;
    if (!mbLetturaFile || indice < 0 || indice >= mRecordFile.size()) {
        mLabLettura->clear();
        mLabLettura->hide();
        return;
    }
    // The file's own line, which the line counter beside it does not give once a record has
    // been dropped or left out.
    mLabLettura->setText(QStringLiteral("File: record %1 di %2 (riga %3)")
                             .arg(indice + 1)
                             .arg(mRecordFile.size())
                             .arg(mRecordFile[indice].numero));
    mLabLettura->show();
}

QString frmVendulDett::NotaLivelliLettura() const
{
    if (!mbLetturaFile || miRecordLivelli <= 0)
        return QString();
    QString nota = QStringLiteral(" - riga %1 del file").arg(miRecordLivelli);
    if (mdQtaLivelli)
        nota += QStringLiteral(": quantità da inserire ") + TestoNumero(*mdQtaLivelli);
    return nota;
}

void frmVendulDett::RecordDopoLivelli()
{
    const int numero = std::exchange(miRecordLivelli, 0);
    if (!mbLetturaFile || numero <= 0 || !mdQtaLivelli)
        return;
    // The line as the editor left it, stored: its quantity against the file's.
    if (qAbs(FunzGen::ANumero(txt(30)->text()) - *mdQtaLivelli) > 1e-9 && !mCorretti.contains(numero))
        mCorretti.append(numero);
}

bool frmVendulDett::ArticoloInattivo(const QString &psCodice)
{
    if (FunzGen::Vuoto(psCodice) || !goAiuti)
        return false;
    // The decode left it out, yet the code is there: only the inactive articles' filter does that.
    return QorendaUtil::ArticoliInattiviEsclusi() &&
           goAiuti->EsisteRicordando(QStringLiteral("ArticoloCod"), psCodice, giTipoRic == 1 ? 1 : 0);
}

// --- the layout chooser and the window's size ------------------------------------------------------

void frmVendulDett::tolLinPag_MouseUp(int Button, int Shift, int x, int y)
{
    if (Button != 2)
        return;
    QAction *a = Controlli::Azione(tolLinPag, QLatin1String("LetturaDaFile"));
    QWidget *b = a ? tolLinPag->widgetForAction(a) : nullptr;
    if (b && b->isVisible() && x >= b->x() && x <= b->x() + b->width() && y >= b->y() && y <= b->y() + b->height())
        MostraSceIniLetFile();
    if (Shift == 6) {
        long larghezza = 0, altezza = 0, sinistra = 0, alto = 0;
        utilprg::LeggiDimForm(this, larghezza, altezza, sinistra, alto);
        auto testo = [](long misura, long bordo) {
            return QString::number(misura) + (bordo != 0 ? u';' + QString::number(bordo) : QString());
        };
        mainVendulini::ScriviIni(QStringLiteral("Configurazioni"), QStringLiteral("ScoDettLarg"), testo(larghezza, sinistra));
        mainVendulini::ScriviIni(QStringLiteral("Configurazioni"), QStringLiteral("ScoDettAlt"), testo(altezza, alto));
        frmMsgCom::msgCom(QStringLiteral("Dimensioni maschera salvate"), QStringLiteral("&Ok"));
    }
}

void frmVendulDett::MostraSceIniLetFile()
{
    auto *f = new frmSelIniCarFile();
    mfrmSelIni = f;
    f->osKeySec = osKeySec;
    f->obOk = false;
    f->osLettArtDafile = msLettArtDafile;
    f->ofrmDett = this;
    // Loaded once it has its key, by which it is scaled.
    f->Form_Load();
    if (!f->mostra())
        frmMsgCom::msgCom(QStringLiteral("Non ci sono parametri da selezionare"), QStringLiteral("&Ok"));
    setEnabled(false);
    f->show();
}

void frmVendulDett::DopoSceIniLetFile(const QString &)
{
    if (mfrmSelIni && mfrmSelIni->obOk)
        ImpLetDaFile(mfrmSelIni->osLettArtDafile, false);
    setEnabled(true);
    show();
    activateWindow();
}
