/*
 * Runs the receipt program from start to close and holds the links between its windows. Other
 * modules register functions that build their windows; the creators and the current header and
 * footer are kept here, so callers reach them without knowing their classes. Esegui runs the
 * common start and then the event loop. ApriForm opens the header by name, and NuovoVendulino
 * unloads it and goes through ApriForm again. A deferred close passes from the main window's timer
 * to PuoChiudere and on to ChiudiFormPrg, whose unloading of the main window ends the loop. The
 * settings loaded by LeggiParametriPrg are globals that later calls rely on, among them the work
 * table names used in SQL.
 */
#include "startup/mainVendulini.h"

#include "common/FunVarie.h"
#include "common/MsgBox.h"
#include "common/QorendaUtil.h"
#include "common/Globali.h"
#include "common/frmMsgCom.h"
#include "platform/errori/ErroreRT.h"
#include "platform/finestre/Forms.h"
#include "platform/testo/FunzGen.h"
#include "platform/testo/IniFile.h"
#include "platform/menu/MenuClient.h"
#include "platform/dati/RecDat.h"
#include "platform/testo/Variante.h"
#include "startup/QorOpenDbMenu.h"
#include "startup/QorendaUtil.h"
#include "startup/UtilClient.h"
#include "common/frmConn.h"
#include "startup/frmPrincipale.h"
#include "common/utilprg.h"

#include <QApplication>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

namespace mainVendulini {

namespace {
std::function<QWidget *()> gCreaTestata;
// A QPointer turns null by itself when its window is destroyed, so testing it is enough to know
// whether the header still exists.
QPointer<QWidget> gTestata;
std::function<QWidget *()> gCreaPiede;
QPointer<QWidget> gPiede;
std::function<void()> gControlloAvvio;
// Set once by Main; Esegui turns it into the exit status after the loop has ended.
bool gAvvioFallito = false;
std::function<InterfacciaAnteprima *()> gCreaAnteprima;
std::function<InterfacciaInCorso *()> gCreaInCorso;
std::function<QWidget *()> gCreaParametriVista;
std::function<InterfacciaTestiEmail *()> gCreaEmailTesti;

QString leggiPar(const QString &nome) { return goMenuClient->LeggiPar(nome, QString()).toString(); }

// Looks in the pair gsFileIni and gsFileIni2. The outcome of the read is dropped, so the caller
// sees only the text that was filled in.
QString leggiIni(const QString &sezione, const QString &chiave, const QString &predefinito = QString())
{
    QString valore;
    FunzGen::LeggiIniCoppia(sezione, chiave, predefinito, valore, gsFileIni, gsFileIni2);
    return valore;
}

// A folder from the settings: a relative one goes under its drive and then under the folder of
// the ini that names it; absolute ones and network paths stay as they are.
QString cartellaIni(const QString &sezione, const QString &chiave, const QString &drive)
{
    return utilprg::PercorsoIniCoppia(sezione, chiave, drive);
}
} // namespace

void Main()
{
    // A failed start is only recorded here: the deferred close still needs the event loop to run,
    // so Esegui goes on to it.
    gAvvioFallito = !QorendaUtil::AvvioProgramma();
}

// Without a main window there is no object whose destruction could end the loop, so Esegui answers
// 1 before entering it.
int Esegui(QApplication &app)
{
    // Windows come and go between receipts; only the orderly close ends the program.
    app.setQuitOnLastWindowClosed(false);
    Main();
    if (!goFrmPrincipale)
        return 1;
    // The main window's unloading ends the program: exit, not quit, which would ask every window
    // still loaded to close again once the links to the database and the menu are released.
    QObject::connect(goFrmPrincipale, &QObject::destroyed, &app, [] { QCoreApplication::exit(0); });
    app.exec();
    // The loop's own result is not used: the exit above passes 0 even after a failed start, and
    // the flag tells the two cases apart.
    return gAvvioFallito ? 1 : 0;
}

void RegistraControlloAvvio(std::function<void()> controllo) { gControlloAvvio = std::move(controllo); }

void ControlloAvvio()
{
    // Protetto wraps the call so that an error of the check is shown and does not stop the start.
    // With nothing registered the step is skipped.
    if (gControlloAvvio)
        frmMsgCom::Protetto([] { gControlloAvvio(); });
}

// The order of the steps matters: the table names come before the query of DataUltimoRep, the
// drive before the folder placed under it, and the number of registers before the check of this
// till's own number.
void LeggiParametriPrg()
{
    QorendaUtil::LeggiParQorenda();

    gsTabDett = QStringLiteral("VenduliniDett");
    gsTabLiv = QStringLiteral("VenduliniLiv");
    gsTabRep = QStringLiteral("VenduliniRep");
    gsTabTot = QStringLiteral("VenduliniTot");
    gsTabSosp = QStringLiteral("VenduliniSosp");

    giNumDecQta = short(QorendaUtil::InteroParametroMenu(QStringLiteral("Mag.NumDecQta")));
    QorendaUtil::FormatiQuantita();

    giTipoRic =
        short(QorendaUtil::InteroParametroMenu(QStringLiteral("RegCassa.KeyRicVendulino")));
    gsRegAttivo = leggiPar(QStringLiteral("RegCassa.RegAttivo"));
    gsGesArtFor = leggiPar(QStringLiteral("Mag.GesArtFor"));
    gsGesTaglie = leggiPar(QStringLiteral("Mag.GesTaglie"));

    // Builds its query on gsTabRep and runs it on goDbase, so both must be set by now.
    gtDataUltChiusura = DataUltimoRep();

    QString driveInvia = leggiIni(QStringLiteral("RegCassa"), QStringLiteral("DriveInvia"));
    // Without a drive of its own the sending folder falls back to the database drive: with
    // DriveInvia empty and DriveDB "D:", a relative DirInvia goes under D:.
    if (driveInvia.isEmpty())
        driveInvia = leggiIni(QStringLiteral("Base"), QStringLiteral("DriveDB"));
    gsDirInvia = cartellaIni(QStringLiteral("RegCassa"), QStringLiteral("DirInvia"), driveInvia);

    giNumCasse = short(QorendaUtil::InteroParametroMenu(QStringLiteral("RegCassa.NumCasse")));
    giNumCassaLoc = NumeroCassaLocale(giNumCasse, leggiIni(QStringLiteral("RegCassa"), QStringLiteral("NumCassaLoc"),
                                                         QStringLiteral("1")));

    LeggiDaOrdi();

    // The length also acts as the switch for price barcodes: below 1, both texts that go with it
    // are cleared, so no value from an earlier read stays behind.
    giCodPrezLung = short(FunzGen::AIntero(
        QorendaUtil::LeggiParPers(QStringLiteral("Vendulini"), QStringLiteral("CodPrezLung"), QString()), true, true));
    if (giCodPrezLung < 1) {
        gsCodPrezInizio.clear();
        gsCodPrezCarContr.clear();
    } else {
        gsCodPrezInizio =
            QorendaUtil::LeggiParPers(QStringLiteral("Vendulini"), QStringLiteral("CodPrezInizio"), QString())
                .toString()
                .trimmed();
        // The list is made to end with a comma so that its last entry is delimited like the
        // others: "21,22" becomes "21,22,", while "21,22," stays as it is. An empty setting
        // becomes a lone comma.
        if (!gsCodPrezInizio.endsWith(QLatin1Char(',')))
            gsCodPrezInizio += QLatin1Char(',');
        gsCodPrezCarContr =
            QorendaUtil::LeggiParPers(QStringLiteral("Vendulini"), QStringLiteral("CodPrezCarContr"), QString())
                .toString();
    }
    gsVirgolaVirtualeBil =
        QorendaUtil::LeggiParPers(QStringLiteral("Vendulini"), QStringLiteral("VirgolaVirtualeBil"), QStringLiteral("S"))
            .toString();

    QorOpenDbMenu::ApriDbComune();

    gsParLettDaFile = leggiIni(QStringLiteral("NomiParagLettFile"), QStringLiteral("Vendulini"),
                               QStringLiteral("LettArtDafile"));
    gsEstrRepDescr =
        QorendaUtil::LeggiParPers(QStringLiteral("Vendulini"), QStringLiteral("EstrRepDescr"), QStringLiteral("N"))
            .toString();
    // The print-choice window is created by the print module when first used.
    gbArrUnitIntermedio =
        QorendaUtil::LeggiParPers(QStringLiteral("Tutti"), QStringLiteral("ArrUnitIntermedio"), QStringLiteral("N"))
            .toString()
            .compare(QStringLiteral("S"), Qt::CaseInsensitive) == 0;
}

// Any value other than "s" or "S" leaves at once and does not touch gsDirDaOrdi, so that folder
// has a meaning only while the option is on.
void LeggiDaOrdi()
{
    gsDaOrdi = QorendaUtil::LeggiParPers(QStringLiteral("Vendulini"), QStringLiteral("DaOrdi"), QString()).toString();
    if (gsDaOrdi.compare(QStringLiteral("s"), Qt::CaseInsensitive) != 0)
        return;
    const QString drive = leggiIni(QStringLiteral("Base"), QStringLiteral("DriveDB"));
    QString cartella = cartellaIni(QStringLiteral("Base"), QStringLiteral("DirDaOrdi"), drive);
    // The second choice, DirCarica, is resolved on the same drive as DirDaOrdi. The option is
    // switched off only when both come back empty.
    if (cartella.isEmpty())
        cartella = cartellaIni(QStringLiteral("Base"), QStringLiteral("DirCarica"), drive);
    if (cartella.isEmpty())
        gsDaOrdi = QStringLiteral("n");
    else
        gsDirDaOrdi = cartella;
}

// With three registers, "2" gives 2, while "0" and "4" fall outside 1 to 3 and give 1. With one
// register the ini text is not even looked at.
short NumeroCassaLocale(short numCasse, const QString &numCassaLoc)
{
    if (numCasse < 2)
        return 1;
    const int n = FunzGen::AIntero(numCassaLoc);
    if (n < 1 || n > numCasse)
        return 1;
    // The narrowing loses nothing: n has just been bounded by numCasse, itself a short.
    return short(n);
}

QDate DataUltimoRep()
{
    // The latest close on record; rows without a date say nothing about it.
    RecDat rs;
    // Descending order with a limit of one row makes the database pick the latest date, so only
    // that row is read.
    const QString h = rs.Apri(goDbase, gsNomeDb, QString(),
                              QStringLiteral("Select Data From ") + gsTabRep +
                                  QStringLiteral(" Where Data Is Not Null Order By Data Desc LIMIT 1"),
                              false, RecDat::Snapshot);
    // The fallback is a valid date far in the past, so comparisons with real dates keep working
    // when there is no close on record.
    QDate risultato(100, 1, 1);
    if (!rs.Vuoto(h)) {
        const QDate d = FunzGen::AData(rs.LeggiCampo(h, QStringLiteral("Data")));
        // A date that is invalid or equal to DataZero counts as no date and leaves the fallback in
        // place; no older row is tried, as only one was fetched.
        if (d.isValid() && d != FunzGen::DataZero())
            risultato = d;
    }
    rs.Chiudi(h);
    return risultato;
}

QString CambiaTipoRicerca()
{
    // Any value other than 0 counts as the barcode search, as in DescrTipoRicerca: 0 becomes 1,
    // while 1 or any other number from the menu parameter becomes 0.
    giTipoRic = giTipoRic == 0 ? 1 : 0;
    return DescrTipoRicerca();
}

QString DescrTipoRicerca()
{
    return giTipoRic != 0 ? QStringLiteral("Ricerca per Codice a Barre (F9)") : QStringLiteral("Ricerca per Codice (F9)");
}

// Puts the receipt's own steps around the generic handler: a question before "fine", a refresh of
// the header after "attiva". Other commands go straight through. The command name is compared
// without regard to case.
void EseguiComandoPrg(const QString &idMenu, const QString &keySec, const QString &comando, const QVariant &param,
                      QVariant &ritorno)
{
    if (comando.compare(QStringLiteral("fine"), Qt::CaseInsensitive) == 0) {
        // With no header window its state counts as 0: not idle.
        const int stato = gTestata ? gTestata->property("oiInDett").toInt() : 0;
        // Only -1 lets the program close without asking. State 1 first shows the lines window and
        // state 2 brings the footer forward, so the cashier sees the work in progress behind the
        // question; any other state just asks.
        if (stato != -1) {
            if (stato == 1) {
                if (QWidget *dett = Forms::Elemento(Forms::Indice(QStringLiteral("frmVendulDett"))))
                    dett->show();
            } else if (stato == 2 && gPiede) {
                gPiede->show();
                gPiede->raise();
                gPiede->activateWindow();
            }
            const int r = frmMsgCom::msgCom(QStringLiteral("Richiesta di chiusura del programma"),
                                            QStringLiteral("Conferma"), QStringLiteral("Annulla"));
            // Only the first button confirms. Otherwise the command stops before the generic
            // handler sees it, and the menu receives the reason in gsMotivoNoChiusura or, when
            // that is empty, "No Chiudi".
            if (r != 1) {
                ritorno = FunzGen::Vuoto(gsMotivoNoChiusura) ? QStringLiteral("No Chiudi") : gsMotivoNoChiusura;
                return;
            }
        }
        UtilClient::EseguiComandoClie(idMenu, keySec, comando, param, ritorno);
        return;
    }
    UtilClient::EseguiComandoClie(idMenu, keySec, comando, param, ritorno);
    if (comando.compare(QStringLiteral("attiva"), Qt::CaseInsensitive) == 0 && gTestata) {
        // The header is refreshed after the generic handler has done the activation, so an error
        // here is dropped and does not undo it. The direct connection runs the method before the
        // command returns.
        try {
            QMetaObject::invokeMethod(gTestata, "MostraDatiFattDett", Qt::DirectConnection);
        } catch (const std::exception &) {
        }
    }
}

void RegistraTestata(std::function<QWidget *()> crea) { gCreaTestata = std::move(crea); }

QWidget *Testata() { return gTestata; }

void RegistraPiede(std::function<QWidget *()> crea) { gCreaPiede = std::move(crea); }

void RegistraAnteprima(std::function<InterfacciaAnteprima *()> crea) { gCreaAnteprima = std::move(crea); }
void RegistraInCorso(std::function<InterfacciaInCorso *()> crea) { gCreaInCorso = std::move(crea); }
void RegistraParametriVista(std::function<QWidget *()> crea) { gCreaParametriVista = std::move(crea); }
// Unlike the header and the footer, the windows made by this group of creators are not remembered
// here: the pointer goes to the caller and no copy is kept.
InterfacciaAnteprima *CreaAnteprima() { return gCreaAnteprima ? gCreaAnteprima() : nullptr; }
InterfacciaInCorso *CreaInCorso() { return gCreaInCorso ? gCreaInCorso() : nullptr; }
QWidget *CreaParametriVista() { return gCreaParametriVista ? gCreaParametriVista() : nullptr; }
void RegistraEmailTesti(std::function<InterfacciaTestiEmail *()> crea) { gCreaEmailTesti = std::move(crea); }
InterfacciaTestiEmail *CreaEmailTesti() { return gCreaEmailTesti ? gCreaEmailTesti() : nullptr; }

QWidget *CreaPiede()
{
    if (!gCreaPiede)
        return nullptr;
    QWidget *w = gCreaPiede();
    // Closing the footer deletes it, which also empties gPiede; a footer that is only hidden stays
    // alive and is still answered by Piede.
    if (w)
        w->setAttribute(Qt::WA_DeleteOnClose);
    // Replaces the remembered footer even when the creator answered null. An earlier footer is not
    // deleted here, it is just no longer the one Piede returns.
    gPiede = w;
    return w;
}

QWidget *Piede() { return gPiede; }

void ApriForm(const QString &nome, int statoFinestra, const QString &keySec, const QString &keyLancia,
              const QString &keySecLancia, const QString &paramLancia)
{
    const QString n = nome.trimmed();
    // The name is trimmed and lowered before the comparison, so " frmVendulTest " is accepted. A
    // header that is already loaded is enough even with no creator registered.
    if (!n.isEmpty() && n.toLower() == QLatin1String("frmvendultest") && (gTestata || gCreaTestata)) {
        if (!gTestata)
            gTestata = gCreaTestata();
        // ApriFormClie may replace the pointer through its reference parameter, which a QPointer
        // cannot be bound to; the local variable carries the result back into gTestata.
        QWidget *w = gTestata;
        UtilClient::ApriFormClie(w, n, statoFinestra, keySec, keyLancia, keySecLancia, paramLancia);
        gTestata = w;
        return;
    }
    // An unknown name, or the header's name with no way to create it, ends up here: the message is
    // followed by the start of the close.
    UtilClient::MsgEChiudi(QStringLiteral("La form richiesta e' inesistente"));
}

void NuovoVendulino()
{
    if (QWidget *t = gTestata) {
        // Must be set before the unload, since the header can be gone once Scarica returns.
        t->setProperty("osNoOperUnload", QStringLiteral("N"));
        Forms::Scarica(t);
        // Cleared by hand so that ApriForm creates a new header even if the old object has not
        // been destroyed yet.
        gTestata = nullptr;
    }
    const DatiLancioMenu dl = goMenuClient->DatiLancio();
    // The launch parameter "VendulDaFattDett" is not passed on to the new receipt, which opens
    // with an empty one; other parameters are repeated as the menu gave them.
    const QString param = dl.osParamLancia == QLatin1String("VendulDaFattDett") ? QString() : dl.osParamLancia;
    ApriForm(QStringLiteral("frmvendultest"), -1, gsKeySecPrg, dl.osChiLancia, dl.osKeySecLancia, param);
}

void TornaAlDettaglio()
{
    // Called by name because the header is known here only as a QWidget. Without a header nothing
    // happens.
    if (gTestata)
        QMetaObject::invokeMethod(gTestata, "DopoGestPiede", Qt::DirectConnection);
}

void FocusSicuro(QWidget *controllo)
{
    // isVisible is false also when a parent window is hidden, so focus is not requested for a
    // control that is not on screen.
    if (controllo && controllo->isVisible() && controllo->isEnabled())
        controllo->setFocus();
}

bool AvvioFallito() { return gAvvioFallito; }

bool ChiudiProgramma()
{
    if (auto *p = qobject_cast<frmPrincipale *>(goFrmPrincipale)) {
        // Mode 0 makes the next tick take the unconditional branch of PuoChiudere. It must be set
        // before the timer starts, as an earlier conditional close may have left another value.
        p->oiChiudi = 0;
        p->timChiudi.start();
    }
    // The answer is true even when there is no main window and so no timer was started.
    return true;
}

void ChiudiPrg(bool subito) { UtilClient::AvviaChiusura(subito); }

// True means that the final close was run, not that it succeeded: the result of ChiudiFormPrg is
// ignored, and timChiudi_Timer re-arms itself only on false.
bool PuoChiudere(int &modo)
{
    if (modo == 0) {
        ChiudiFormPrg();
        return true;
    }
    try {
        // The hidden main window, shown only as the closing notice, never keeps the program alive.
        QList<QWidget *> caricate = Forms::Elenco();
        caricate.removeAll(goFrmPrincipale);
        const bool aperte = FunzGen::VerFormAperte(caricate);
        // The zero reaches the caller's variable even when the answer is false. timChiudi_Timer
        // saves the mode beforehand and puts it back, which keeps its next test conditional;
        // another caller would have to do the same.
        modo = 0;
        if (!aperte) {
            ChiudiFormPrg();
            return true;
        }
        return false;
    } catch (const ErroreRT &) {
        // When the open windows cannot be tested, the program closes instead of ticking on for
        // ever. An error raised by the final close above also lands here and runs it once more.
        ChiudiFormPrg();
        modo = 0;
        return true;
    }
}

bool ChiudiFormPrg() { return UtilClient::ChiudiFormPrincipale(); }

bool VerAltreForm(const QString &titoloDaTenere)
{
    bool risultato = true;
    try {
        int saltate = 0;
        bool aiuti = false;
        bool rifiutata = false;
        int ultima = -1;
        // saltate counts the windows kept at the end of the list, so the index steps over them.
        // With A, the one to keep and B loaded in that order: B is unloaded, the kept one is
        // skipped (saltate 1), then index 2 - 1 - 1 = 0 unloads A, and the loop ends at 1 > 1.
        while (Forms::Conta() > saltate) {
            QWidget *w = Forms::Elemento(Forms::Conta() - saltate - 1);
            const QString titolo = w->windowTitle();
            if (titolo.compare(titoloDaTenere, Qt::CaseInsensitive) == 0) {
                ++saltate;
            } else if (titolo.compare(QStringLiteral("Aiuto"), Qt::CaseInsensitive) == 0) {
                aiuti = true;
                ++saltate;
            } else {
                const int prima = Forms::Conta();
                Forms::Scarica(w);
                // An unchanged count is how a refused unload is recognised. The loop must stop
                // there, or it would pick the same window again without end.
                if (Forms::Conta() == prima) {
                    ultima = Forms::Conta() - 1;
                    rifiutata = true;
                    break;
                }
            }
        }
        if (rifiutata) {
            if (ultima > 0)
                Forms::Elemento(ultima)->show();
            return false;
        }
        // Help windows wait until the others have gone, so a refusal above leaves them open. They
        // are closed through their own ChiudiAiuto, and again an unchanged count means that the
        // window stayed.
        if (aiuti) {
            for (QWidget *w : Forms::Elenco()) {
                if (w->windowTitle().compare(QStringLiteral("Aiuto"), Qt::CaseInsensitive) != 0)
                    continue;
                const int prima = Forms::Conta();
                QMetaObject::invokeMethod(w, "ChiudiAiuto", Qt::DirectConnection);
                if (Forms::Conta() == prima) {
                    w->show();
                    return false;
                }
            }
        }
    } catch (const ErroreRT &) {
        return risultato;
    }
    return risultato;
}

void ChiudiCollegamenti() { UtilClient::RilasciaCollegamenti(); }

// Releases the links and hands back an empty value, so a caller can clean up and reset its result
// in one expression.
QVariant AzzeraDopoErrore()
{
    PulisciErrore();
    return QVariant();
}

void PulisciErrore()
{
    // This runs after an error has already happened, so a failure while releasing the links is
    // swallowed and cannot replace the first one.
    try {
        ChiudiCollegamenti();
    } catch (...) {
    }
}

void TornaAlMenu() { UtilClient::AttivaMenu(); }

int PrepDecodPrg(const QString &keyBase, const QString &campo, QVariant &valore, QVariant &soloDecod,
                 QVariant &sqlNoFiltro)
{
    Q_UNUSED(keyBase);
    Q_UNUSED(campo);
    Q_UNUSED(valore);
    Q_UNUSED(soloDecod);
    // A value the caller did pass is left alone; only a missing argument is filled in.
    if (Variante::IsMissing(sqlNoFiltro))
        sqlNoFiltro = 113;
    return -1;
}

// ---------------------------------------------------------------------------------------
bool ScriviIni(const QString &psSezione, const QString &psChiave, const QString &psValore, bool pvMessaggi,
               bool pvCrea, short piQualeIni, short pbCancSezione, short pbCancChiave, const QVariant &pvFile)
{
    bool risultato = false;
    const QString acapo = QStringLiteral("\r\n");
    // Built before anything is tried, so that the failed search, the failed write and the
    // exception share the same text and add only the stage at which it happened.
    const QString fallito = QStringLiteral("Aggiornamento del valore : ") + psValore + acapo +
                            QStringLiteral("nella sezione : ") + psSezione + acapo + QStringLiteral("parametro : ") +
                            psChiave + acapo + QStringLiteral("NON RIUSCITO.") + acapo;
    // The platform's plain box, not the system's message box.
    const auto avvisa = [&](const QString &perche) {
        if (!pvMessaggi)
            return;
        MsgBox::Ok(fallito + perche);
    };

    try {
        QString file;
        // Only an absent or null pvFile starts the search. An empty text counts as a name given:
        // the search is skipped and the write below is reported as failed.
        if (pvFile.isValid() && !Variante::IsNull(pvFile)) {
            file = pvFile.toString();
        } else {
            QString valore;
            // The value read is not used; the calls serve to find which file holds the key. The
            // second ini is tried only when its name differs from the main one, regardless of
            // case.
            if (FunzGen::LeggiIni(psSezione, psChiave, QString(), valore, gsFileIni) != 0) {
                file = gsFileIni;
            } else if (!gsFileIni2.isEmpty() && gsFileIni2.compare(gsFileIni, Qt::CaseInsensitive) != 0 &&
                       FunzGen::LeggiIni(psSezione, psChiave, QString(), valore, gsFileIni2) > 0) {
                file = gsFileIni2;
            } else if (!pvCrea) {
                avvisa(QStringLiteral("durante la ricerca"));
                return false;
            } else {
                // With a second ini configured, piQualeIni 2 creates the key there and 1 creates
                // it in the main ini; without one, both go to the main ini.
                file = (gsFileIni2.isEmpty() || piQualeIni <= 1) ? gsFileIni : gsFileIni2;
            }
        }

        // The section flag is tested before the key flag, so with both set the whole section goes.
        // A missing key stands for the section and a missing value for the key.
        bool scritto = false;
        if (file.isEmpty())
            scritto = false;
        else if (pbCancSezione != 0)
            scritto = IniFile::ScriviProfilo(file, psSezione, std::nullopt, psValore);
        else if (pbCancChiave != 0)
            scritto = IniFile::ScriviProfilo(file, psSezione, psChiave, std::nullopt);
        else
            scritto = IniFile::ScriviProfilo(file, psSezione, psChiave, psValore);

        if (scritto)
            risultato = true;
        else
            avvisa(QStringLiteral("durante l' aggiornamento(1)"));
    } catch (...) {
        risultato = false;
        avvisa(QStringLiteral("durante l' aggiornamento(2)"));
    }
    return risultato;
}

void CancRigheUtente(const QString &utente, const QString &tabellaA, const QString &tabellaB, long idRiga)
{
    // Only the program's own work tables may be named: a name never reaches SQL from outside.
    auto consentita = [](const QString &t) {
        return t.compare(gsTabDett, Qt::CaseInsensitive) == 0 || t.compare(gsTabLiv, Qt::CaseInsensitive) == 0;
    };
    // Both names are checked before the first delete, so a bad tabellaA cannot leave the rows of
    // tabellaB already deleted. An empty name means that table is not wanted. The accepted names
    // are set by LeggiParametriPrg, which must have run.
    if ((!tabellaA.isEmpty() && !consentita(tabellaA)) || (!tabellaB.isEmpty() && !consentita(tabellaB)))
        throw ErroreRT(3078, QStringLiteral("Tabella di lavoro non valida"));
    if (!goDbase)
        throw ErroreRT(91, QStringLiteral("Oggetto database non impostato."));
    const QString dove = QStringLiteral(" WHERE Utente = ") + FunzGen::LetteraleSql(utente, FunzGen::TvTesto);
    // An idRiga of 7 limits the delete to the user's rows with RigLiv 7; 0 or a negative number
    // adds no condition and removes all the user's rows from this table.
    if (!tabellaB.isEmpty())
        goDbase->EseguiSql(gsNomeDb, QStringLiteral("DELETE FROM ") + tabellaB + dove +
                                         (idRiga > 0 ? QStringLiteral(" AND RigLiv = ") +
                                                           FunzGen::LetteraleSql(qlonglong(idRiga), FunzGen::TvLong)
                                                     : QString()));
    // idRiga plays no part here. If this delete fails, the one above is not undone by this
    // function.
    if (!tabellaA.isEmpty())
        goDbase->EseguiSql(gsNomeDb, QStringLiteral("DELETE FROM ") + tabellaA + dove);
}

// The work is the caller's: cancella must report failure by throwing, since returning normally
// counts as success. Exceptions not derived from std::exception pass through to the caller.
bool LasciaVendulino(const std::function<void()> &cancella)
{
    try {
        cancella();
        return true;
    } catch (const std::exception &) {
        // The extra sentence is added only while gbChiusura is set, because then the cashier gets
        // no other chance to drop the rows in this run.
        frmMsgCom::MsgErrfrm(QVariant(), QVariant(), QString(),
                             gbChiusura ? QStringLiteral("\r\nIl programma viene chiuso: le righe dello vendulino "
                                                         "saranno cancellate all'apertura del prossimo vendulino")
                                        : QString());
        return false;
    }
}

} // namespace mainVendulini
