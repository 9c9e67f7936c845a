/*
 * Answers the commands the menu sends to this program and takes its windows through opening,
 * coming to the front, closing and going back to whoever launched them. EseguiComandoClie receives
 * a command, hands openings to mainVendulini and answers through ritorno. ApriFormClie stores the
 * launch keys on the window as dynamic properties, and ChiusuraForm reads them back to choose
 * between the menu and the launching program. While gbChiusura is set, a closing window goes back
 * to neither. The remaining functions report errors to the menu, start the program's close, and
 * release the databases and the menu link.
 */
#include "startup/UtilClient.h"

#include "common/FunVarie.h"
#include "common/Globali.h"
#include "common/frmMsgCom.h"
#include "platform/errori/CodiciErrore.h"
#include "platform/errori/ErroreCorrente.h"
#include "platform/errori/ErroreRT.h"
#include "platform/finestre/Forms.h"
#include "platform/testo/FunzGen.h"
#include "platform/menu/MenuClient.h"
#include "platform/menu/MenuLink.h"
#include "platform/testo/Variante.h"
#include "common/frmConn.h"
#include "startup/frmPrincipale.h"
#include "startup/mainVendulini.h"
#include "startup/scMenuComandiClie.h"
#include "common/MsgBox.h"
#include "common/utilprg.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace UtilClient {

namespace {

bool uguale(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Null both when there is no main window and when goFrmPrincipale is of another class, so callers
// test the result before using its timers.
frmPrincipale *principale() { return qobject_cast<frmPrincipale *>(goFrmPrincipale); }

// The menu was found gone on its activation, and the close said.
bool gMenuPerso = false;

// The close the menu's "fine" asks for: each window goes with the questions of a program
// closing (the lines' leaving without saving, the footer's closing without issuing), not with
// those of going on to the next step.
void ChiusuraDelMenu()
{
    // While this is set, ChiusuraForm neither goes back to the menu nor relaunches the caller,
    // which would open something again in the middle of the close.
    gbChiusura = true;
    mainVendulini::ChiudiFormPrg();
    // Cleared here as well for the case of a window that refused to close: left set, the next
    // ordinary close would not go back to its caller.
    gbChiusura = false;
}

// Gives the window the focus; false when it cannot take it (hidden or disabled), as setting the
// focus on such a window fails.
bool daiFuoco(QWidget *w)
{
    if (!w || !w->isVisible() || !w->isEnabled())
        return false;
    w->raise();
    // The window turning active gives the keyboard back to the control that had it (the first
    // of its tab order when none had): the window itself never takes it, which would leave that
    // control as if the cashier had left it.
    w->activateWindow();
    // True means the request was made, not that the window is already active: the window system
    // may grant the activation later.
    return true;
}

// Writes the launch values as dynamic properties, so any QWidget can carry them without a common
// base class. ChiusuraForm later reads osKeySec, osKeyLancia, osKeySecLancia and osParamLancia
// under these same names, so a renamed property must change in both places.
void impostaValoriLancio(QWidget *w, const QString &keySec, const QString &keyLancia, const QString &keySecLancia,
                         const QString &paramLancia)
{
    if (!w)
        return;
    w->setProperty("osKeySec", keySec);
    w->setProperty("osKeyLancia", keyLancia);
    w->setProperty("osKeySecLancia", keySecLancia);
    w->setProperty("osParamLancia", paramLancia);
    // Stays empty when there is no menu or it answers with an ErroreRT: the window still opens,
    // without its parameter.
    QString param;
    if (goMenuClient) {
        try {
            param = goMenuClient->DatiLancio().osParam;
        } catch (const ErroreRT &) {
        }
    }
    w->setProperty("osParam", param);
}

// The window's values and its AttivatoDaAltri, when a launcher key is given; errors ignored.
void attivatoDaAltri(QWidget *w, const QString &keySec, const QString &keyLancia, const QString &keySecLancia,
                     const QString &paramLancia)
{
    // Without a launcher key the window keeps the values of its earlier launch, and so still goes
    // back to that launcher when it closes.
    if (FunzGen::Vuoto(keyLancia) || !w)
        return;
    impostaValoriLancio(w, keySec, keyLancia, keySecLancia, paramLancia);
    // The direct call runs the method before returning, after the new values are in place. For a
    // window without such a method, invokeMethod just returns false.
    QMetaObject::invokeMethod(w, "AttivatoDaAltri", Qt::DirectConnection);
}

bool aiutoVisibile() { return goFrmAiuti && goFrmAiuti->isVisible(); }

void nascondiAiuto()
{
    if (!goFrmAiuti)
        return;
    // The help window's own HideFrm is preferred; the plain hide serves when the method cannot be
    // invoked.
    if (!QMetaObject::invokeMethod(goFrmAiuti, "HideFrm", Qt::DirectConnection))
        goFrmAiuti->hide();
    // Lets the hiding take effect before the caller goes on to show or activate another window.
    QApplication::processEvents();
}

// A list shorter than expected gives an empty text instead of an out-of-range access; the index
// must not be negative.
QString elemento(const QVariantList &l, int i) { return i < l.size() ? l.at(i).toString() : QString(); }

// Turns the outcome of an invoice command into a message box. In the list, element 2 is the
// outcome (0 for success), element 3 the error text or, for a successful waiting request, the
// count, and element 6 the number sent. For example, FEInvio with outcome 0 and 12345 in element 6
// shows "Inviate 12.345 fatture".
void avvisoFatture(const QString &comando, const QVariant &param)
{
    const QVariantList p = param.toList();
    const QVariant esito = p.value(2);
    // An empty outcome is tested apart from the number, so that a missing answer counts as an
    // error and is not taken for 0.
    const bool riuscito = !FunzGen::Vuoto(esito) && FunzGen::ANumero(esito) == 0;
    QString testo;
    if (uguale(comando, QStringLiteral("FEInvio"))) {
        if (riuscito) {
            testo = QStringLiteral("Inviate ") +
                    QLocale(QLocale::Italian, QLocale::Italy).toString(qlonglong(FunzGen::ANumero(p.value(6)))).trimmed() +
                    QStringLiteral(" fatture");
            if (!FunzGen::Vuoto(p.value(3)))
                testo += QStringLiteral("\nFatture non inviate per errori") + elemento(p, 3);
        } else {
            testo = QStringLiteral("Errore nell'invio delle fatture") + QStringLiteral("\nErr: ") + elemento(p, 2) +
                    QStringLiteral(" - ") + elemento(p, 3);
        }
    } else {
        if (riuscito) {
            // With no invoices waiting the text stays empty, and the test at the end then shows no
            // box.
            if (FunzGen::ANumero(p.value(3)) > 0)
                testo = QStringLiteral("Ci sono ") + elemento(p, 3) + QStringLiteral(" fatture in attesa");
        } else {
            testo = QStringLiteral("Errore nella richiesta di fatture in attesa") + QStringLiteral("\nErr: ") +
                    elemento(p, 2) + QStringLiteral(" - ") + elemento(p, 3);
        }
    }
    if (!testo.isEmpty())
        frmMsgCom::msgCom(testo, QStringLiteral("&Ok"));
}

} // namespace

// Runs one menu command, its name compared without regard to case. The answer goes into ritorno,
// which is blanked first, so a command that sets nothing, or an unknown one, answers with an empty
// text.
void EseguiComandoClie(const QString &idMenu, const QString &keySec, const QString &comando, const QVariant &param,
                       QVariant &ritorno)
{
    Q_UNUSED(idMenu);
    ritorno = QString();
    const QString c = comando.toLower();
    if (c == QLatin1String("fine")) {
        ChiusuraDelMenu();
        // An empty answer tells the menu that no window is left. Otherwise it gets the reason
        // recorded in gsMotivoNoChiusura, such as the "Maschera Modal" of ChiudiFormPrincipale, or
        // "No Chiudi" when none was recorded.
        if (Forms::Conta() == 0)
            ritorno = QString();
        else
            ritorno = FunzGen::Vuoto(gsMotivoNoChiusura) ? QStringLiteral("No Chiudi") : gsMotivoNoChiusura;
    } else if (c == QLatin1String("esiste")) {
        ritorno = true;
    } else if (c == QLatin1String("ritornoa")) {
        const QString nome = param.toString();
        // With no name, or a window that is not loaded, nothing is opened: a visible help window
        // is told to refresh and the active window gets the focus.
        if (FunzGen::Vuoto(nome) || !FunVarie::FormCaricata(nome)) {
            if (aiutoVisibile())
                QMetaObject::invokeMethod(goFrmAiuti, "ButtonComando", Qt::DirectConnection,
                                          Q_ARG(QString, QStringLiteral("Aggiorna")));
            daiFuoco(Forms::Attiva());
        } else {
            mainVendulini::ApriForm(nome, 0, QString(), QString(), QString(), QString());
        }
    } else if (c == QLatin1String("attiva")) {
        goMenuClient->DatiAttiva(keySec);
        const DatiLancioMenu dl = goMenuClient->DatiLancio();
        // The window to open is named by the "F" entry of the launch parameter, unlike "passaa",
        // where the name comes in param.
        const QString nome = FunzGen::ParRiga(dl.osParam, QStringLiteral("F")).trimmed();
        mainVendulini::ApriForm(nome, -1, keySec, dl.osChiLancia, dl.osKeySecLancia, dl.osParamLancia);
    } else if (c == QLatin1String("preppassaa")) {
        for (QWidget *w : Forms::Elenco()) {
            // Windows without a PassaA() method are passed over, and an exception from one window
            // does not keep the following ones from being called.
            if (w && w->metaObject()->indexOfMethod("PassaA()") >= 0) {
                try {
                    QMetaObject::invokeMethod(w, "PassaA", Qt::DirectConnection);
                } catch (const std::exception &) {
                }
            }
        }
    } else if (c == QLatin1String("passaa")) {
        const DatiLancioMenu dl = goMenuClient->DatiLancio();
        mainVendulini::ApriForm(param.toString(), 0, keySec, dl.osChiLancia, dl.osKeySecLancia, dl.osParamLancia);
    } else if (c == QLatin1String("keyprgprim")) {
        ritorno = gsLanciaKeyPrim;
    } else if (c == QLatin1String("keyprgsec")) {
        ritorno = gsLanciaKeySec;
    } else if (c == QLatin1String("paramprgclie")) {
        ritorno = QStringLiteral("$Default$");
    } else if (c == QLatin1String("comandoprgclie")) {
        ritorno = QString();
    } else if (c == QLatin1String("feinvio") || c == QLatin1String("feattesa")) {
        avvisoFatture(comando, param);
    }
}

// Sends the menu an error text and then unloads frmConn. A missing description or number is taken
// from the current error, so a catch block can call this with no arguments. With number 91,
// description "X" and no prefix or suffix, the text is "Errore(91): X".
void ErroreAlMenu(const QVariant &descrizione, const QVariant &numero, const QString &prefisso,
                  const QString &suffisso)
{
    // Read before anything else, since later calls could replace the current error.
    const ErroreCorrente e = ErroreCorrente::Leggi();
    QString descr;
    // Connect texts quoted in an error never carry their password to the menu.
    if (Variante::IsMissing(descrizione)) {
        descr = utilprg::MascheraPassword(e.Descrizione);
        if (!e.Sorgente.isEmpty())
            descr += QStringLiteral(" - ") + utilprg::MascheraPassword(e.Sorgente);
    } else {
        descr = utilprg::MascheraPassword(descrizione.toString());
    }
    const QString num =
        Variante::IsMissing(numero) ? QString::number(FunzGen::CodErrore(e.Numero)) : numero.toString();
    const QString testo = prefisso + QStringLiteral("Errore(") + num + QStringLiteral("): ") + descr + suffisso;
    if (goMenuClient)
        goMenuClient->ComandoMenu(QStringLiteral("MsgBox"), QStringLiteral("Tutti"), testo);
    try {
        frmConn::Scarica();
    } catch (...) {
    }
}

// Brings the named window to the front if it is loaded, otherwise loads and shows the one in
// finestra. True means a window was shown or activated; on true the front one may be the help or
// another active window instead of the named one. When the window is unloaded here, finestra is
// set to null so that the caller does not keep using it.
bool ApriFormClie(QWidget *&finestra, const QString &nome, int statoFinestra, const QString &keySec,
                  const QString &keyLancia, const QString &keySecLancia, const QString &paramLancia)
{
    bool nascosto = false;
    try {
        const int pos = FunVarie::IndiceForm(nome);
        if (pos > 0) {
            QWidget *trovata = Forms::Elemento(pos);
            if (trovata && !trovata->isVisible())
                trovata->show();
            QWidget *attiva = Forms::Attiva();
            if (attiva && uguale(attiva->objectName(), nome)) {
                // A help window open over the requested one comes first; the launch values are
                // then left as they were.
                if (aiutoVisibile() && daiFuoco(goFrmAiuti))
                    return true;
                if (daiFuoco(attiva)) {
                    attivatoDaAltri(attiva, keySec, keyLancia, keySecLancia, paramLancia);
                    return true;
                }
            }
            if (daiFuoco(trovata)) {
                attivatoDaAltri(Forms::Attiva() ? Forms::Attiva() : trovata, keySec, keyLancia, keySecLancia,
                                paramLancia);
                return true;
            }
            // The window cannot take the focus (another window of the program holds it).
            bool carica = true;
            // A help window serving the requested window stays, and the active window gets the
            // focus. One serving another window is hidden, and control falls through to the
            // loading part. With no help visible nothing is loaded.
            if (aiutoVisibile()) {
                const QVariant perChi = goFrmAiuti->property("ofrmAttiva");
                const QWidget *w = perChi.value<QWidget *>();
                if (w && uguale(w->objectName(), nome))
                    carica = false;
                if (carica) {
                    nascondiAiuto();
                    nascosto = true;
                }
            } else {
                carica = false;
            }
            if (!carica) {
                QWidget *attivaOra = Forms::Attiva();
                daiFuoco(attivaOra);
                attivatoDaAltri(attivaOra, keySec, keyLancia, keySecLancia, paramLancia);
                return true;
            }
        }

        // Loading.
        if (aiutoVisibile()) {
            nascondiAiuto();
            nascosto = true;
        }
        // A statoFinestra of 0 keeps −1. Otherwise a numeric gsWindowState wins, so "2" gives 2,
        // and any other text falls back to the menu's osTipoForm, which is read as empty without a
        // menu.
        int stato = -1;
        if (statoFinestra != 0) {
            bool numerico = false;
            gsWindowState.toInt(&numerico);
            if (numerico)
                stato = FunzGen::AIntero(gsWindowState);
            else
                stato = FunzGen::AIntero(goMenuClient ? goMenuClient->DatiLancio().osTipoForm : QString());
        }
        // Error 91 is caught below without a report, so a null window simply gives false.
        if (!finestra)
            throw ErroreRT(91, QStringLiteral("Variabile oggetto o variabile del blocco With non impostata"));
        // Set before Carica, so the window can already read its launch values while it loads.
        impostaValoriLancio(finestra, keySec, keyLancia, keySecLancia, paramLancia);
        // Carica runs once per window: one already registered is only shown again.
        if (Forms::Elenco().indexOf(finestra) < 0) {
            QMetaObject::invokeMethod(finestra, "Carica", Qt::DirectConnection);
            Forms::Registra(finestra);
        }
        // A window reports a failed load by setting oiLoadOk to −1. One without this property
        // reads as 0 and goes on to be shown.
        if (finestra->property("oiLoadOk").toInt() == -1) {
            QPointer<QWidget> w(finestra);
            Forms::Scarica(w);
            finestra = nullptr;
            mainVendulini::ChiudiPrg(true);
            return false;
        }
        const long mostrata = FunzGen::MostraForm(finestra, stato, nullptr, false);
        // A negative code is a failed showing. The number sent to the menu undoes an offset of 100
        // and the sign: −105 becomes −(−105 + 100) = 5.
        if (FunzGen::CodErrore(mostrata) < 0) {
            ErroreAlMenu(QStringLiteral("Impossibile aprire il programma richiesto"),
                         QVariant::fromValue(-(FunzGen::CodErrore(mostrata) + 100)));
            QPointer<QWidget> w(finestra);
            Forms::Scarica(w);
            finestra = nullptr;
            return false;
        }
        finestra->raise();
        finestra->activateWindow();
        // If a help window was hidden on the way, the main window's timer is started with the name
        // of the window just opened; without a main window this step is skipped.
        if (nascosto) {
            if (frmPrincipale *p = principale()) {
                p->oiFlagVarie = 1;
                p->osNomeForm = nome;
                p->TimVarie.start();
            }
        }
        return true;
    } catch (const ErroreRT &e) {
        // Errors 364 and 91 end the opening quietly with false. Other ErroreRT are sent to the
        // menu, and the program's close is asked for.
        if (e.Numero() != 364 && e.Numero() != 91) {
            ErroreAlMenu();
            mainVendulini::ChiudiPrg(false);
        }
        return false;
    }
}

// Shows a last message and asks for the program's close. If showing it raises an ErroreRT, the
// message goes to the menu instead and the close is still asked for.
void MsgEChiudi(const QString &messaggio)
{
    try {
        frmConn::Scarica();
    } catch (...) {
    }
    try {
        QWidget *sopra = nullptr;
        // The box needs a parent on screen: the second window when more than two are open,
        // otherwise the main one, which may be null and then leaves the box without a parent.
        if (Forms::Conta() > 2) {
            sopra = Forms::Elemento(2);
        } else {
            sopra = goFrmPrincipale;
        }
        if (sopra)
            sopra->show();
        MsgBox::Ok(messaggio, QMessageBox::NoIcon, sopra);
        if (goFrmPrincipale)
            goFrmPrincipale->hide();
        mainVendulini::ChiudiPrg(false);
    } catch (const ErroreRT &e) {
        ErroreAlMenu(messaggio, QVariant::fromValue(FunzGen::CodErrore(e.Numero())));
        mainVendulini::ChiudiPrg(false);
    }
}

// Follow-up of a closing window: first back to the caller, then the check whether the program can
// end, last the notice to the menu. The properties are read again after ChiudiPrg, so the window
// object must still exist then.
void ChiusuraForm(QWidget *finestra)
{
    if (!finestra)
        return;
    if (!gbChiusura) {
        const QString keyLancia = finestra->property("osKeyLancia").toString();
        if (FunzGen::Vuoto(keyLancia))
            mainVendulini::TornaAlMenu();
        else
            RilanciaChiamante(keyLancia, finestra->property("osKeySecLancia").toString(),
                              finestra->property("osParamLancia").toString());
    }
    gbChiusura = false;
    mainVendulini::ChiudiPrg(false);
    try {
        const QString keySec = finestra->property("osKeySec").toString();
        // A window opened without a key, as by "ritornoa" with a loaded name, has nothing to
        // announce to the menu.
        if (!keySec.isEmpty() && goMenuClient)
            goMenuClient->FormChiusa(keySec);
    } catch (const ErroreRT &) {
    }
}

void RilanciaChiamante(const QString &key, const QString &keySec, const QString &param)
{
    if (goMenuComandi && goMenuComandi->ogMenuClient())
        goMenuComandi->ogMenuClient()->LanciaPrg(key, keySec, param);
}

// Tries to close the other windows, then the links and the main window itself. False means the
// program goes on, either because a window is still open or because an ErroreRT came up, which is
// shown to the user.
bool ChiudiFormPrincipale()
{
    // Lets events already queued run first, so that the modal test below sees the present state.
    QApplication::processEvents();
    QWidget *principaleW = goFrmPrincipale;
    // A non-modal window cannot be shown while a modal one is open.
    if (QApplication::activeModalWidget()) {
        gsMotivoNoChiusura = QStringLiteral("Maschera Modal");
        return false;
    }
    if (principaleW)
        principaleW->show();
    if (!mainVendulini::VerAltreForm(principaleW ? principaleW->windowTitle() : QString())) {
        // A window refused to close: the program goes on, and the closing notice goes too.
        if (goFrmPrincipale)
            goFrmPrincipale->hide();
        return false;
    }
    try {
        mainVendulini::ChiudiCollegamenti();
        if (principaleW) {
            Forms::Scarica(principaleW);
            // Cleared at once, because the other functions test this pointer before showing or
            // hiding the main window.
            goFrmPrincipale = nullptr;
        }
        return true;
    } catch (const ErroreRT &) {
        FunVarie::MsgErrore(QVariant(), QVariant(), QString(), QString());
        return false;
    }
}

// With subito the close is tried within this call; otherwise it is left to the main window's
// timer, so the caller can return first. Without a main window there is no timer to use, and the
// user is told that the program cannot close.
void AvviaChiusura(bool subito)
{
    if (subito) {
        int modo = 1;
        mainVendulini::PuoChiudere(modo);
        return;
    }
    frmPrincipale *p = principale();
    if (!p) {
        MsgBox::Ok(QStringLiteral("Non riesco a chiudere il programma"));
        return;
    }
    p->oiChiudi = 1;
    p->oiTmpAttesa = 100;
    // Stopped and started again, so a timer already running counts afresh with the new interval of
    // 1 ms.
    p->timChiudi.stop();
    p->timChiudi.setInterval(1);
    p->timChiudi.start();
}

// Gives up the databases first and the menu link last. Each step has its own try, so a failure in
// one does not stop the following ones.
void RilasciaCollegamenti()
{
    try {
        utilprg::ChiudiDbDao();
    } catch (...) {
    }
    try {
        utilprg::RilasciaDatabase();
    } catch (...) {
    }
    try {
        if (goMenuClient)
            goMenuClient->Disconnetti();
    } catch (...) {
    }
    try {
        delete goMenuComandi;
        goMenuComandi = nullptr;
        // Only cleared, not deleted here. Afterwards ErroreAlMenu and RilanciaChiamante find null
        // pointers and leave the menu alone.
        goMenuClient = nullptr;
    } catch (...) {
    }
}

// Asks the menu to come forward. The first time it is found gone, gMenuPerso is set, the user is
// told and the close is queued; later calls skip both the menu and the box and just queue the
// close again.
void AttivaMenu()
{
    if (!gMenuPerso) {
        try {
            // A missing link is raised as the same error as a menu not running, so both end in the
            // close below.
            if (!goMenuClient)
                throw ErroreRT(CodiciErrore::MenuNonInEsecuzione, QStringLiteral("Menu non collegato"));
            goMenuClient->AttivaMenu(QStringLiteral("Tutti"));
            // The menu raises its own window on AttivaMenu: a program cannot bring another
            // process's window forward on this platform, so MenuProcId is not needed here.
            return;
        } catch (const ErroreRT &e) {
            // A menu that answers, even with a refusal, is still there: the program goes on.
            if (e.Numero() != MenuLink::ErrMenuNonRisponde && e.Numero() != CodiciErrore::MenuNonInEsecuzione) {
                MsgBox::Ok(QStringLiteral("Il menu non è più disponibile"));
                return;
            }
            // Without the menu the program can do nothing more, nor can the menu close it: it
            // closes itself, and says so with what to do, in the words of the menu's own error.
            gMenuPerso = true;
            MsgBox::Ok(QStringLiteral("Il menu non è più disponibile\n"
                                      "Vendulini viene chiuso: avviarlo di nuovo dal menu principale."));
        }
    }
    // Once gone, the menu never comes back to this run: asked again (a close refused at one of
    // its questions), the close runs again, with no second box. It runs once the window that
    // asked is done with its key, as the menu's own "fine" does.
    QTimer::singleShot(0, qApp, [] { ChiusuraDelMenu(); });
}

} // namespace UtilClient
