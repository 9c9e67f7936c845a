/*
 * Takes the program from its command line to its first window: it links to the menu, opens the
 * company database, takes the user's lock, runs the start checks, prepares the help and opens the
 * form. A step that refuses closes the program and answers false. The values read on the way are
 * left in global variables that later steps use, so the order counts: the menu link precedes every
 * menu parameter, and the ini path every ini read. The other functions turn menu and ini texts
 * into checked numbers, colours and scale factors, or open a database with a login that can be
 * repeated.
 */
#include "startup/QorendaUtil.h"

#include "common/FunVarie.h"
#include "common/MsgBox.h"
#include "common/QorendaUtil.h"
#include "common/Globali.h"
#include "common/Windll.h"
#include "common/frmMsgCom.h"
#include "platform/menu/AmbienteSuite.h"
#include "platform/errori/CodiciErrore.h"
#include "platform/errori/ErroreRT.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/BloccoUtente.h"
#include "platform/dati/GestDb.h"
#include "platform/menu/MenuClient.h"
#include "platform/aiuti/QorAiuti.h"
#include "platform/testo/Variante.h"
#include "common/Monete.h"
#include "common/frmConn.h"
#include "startup/ControlliAvvio.h"
#include "startup/frmPrincipale.h"
#include "startup/mainVendulini.h"
#include "startup/scMenuComandiClie.h"
#include "startup/scQorUtilPrg.h"
#include "common/utilprg.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace QorendaUtil {

namespace {

// The result of LeggiIniCoppia is ignored on purpose of the default: a key that neither ini holds
// is no error here.
QString leggiIni(const QString &sezione, const QString &chiave, const QString &predefinito = QString())
{
    QString valore;
    FunzGen::LeggiIniCoppia(sezione, chiave, predefinito, valore, gsFileIni, gsFileIni2);
    return valore;
}

QString parMenu(const QString &nome) { return goMenuClient->LeggiPar(nome, QString()).toString(); }

// Covers a parameter that is present but blank as well as a missing one, which a default handed to
// LeggiPar might not.
QString conPredefinito(const QString &valore, const QString &predefinito)
{
    return FunzGen::Vuoto(valore) ? predefinito : valore;
}

// The start-error trap's message.
void messaggioErroreAvvio(const ErroreRT &e)
{
    // The error's number and the constants both pass through CodErrore, so that they are compared
    // in the same form.
    const long n = FunzGen::CodErrore(e.Numero());
    QString testo;
    QMessageBox::Icon icona = QMessageBox::NoIcon;
    if (n == FunzGen::CodErrore(5)) {
        testo = QStringLiteral("Il menu principale non è in esecuzione\nQuesto programma non può essere eseguito autonomamente");
        icona = QMessageBox::Critical;
    } else if (n == FunzGen::CodErrore(7)) {
        testo = QStringLiteral("Memoria esaurita\nChiudere qualche programma e riprovare");
        icona = QMessageBox::Critical;
    } else {
        // The description of a failed open can carry the connect text, so the password is masked
        // before it is shown.
        testo = QStringLiteral("Errore (") + QString::number(n) + QStringLiteral("): ") +
                utilprg::MascheraPassword(e.Descrizione()) +
                QStringLiteral("\nProbabilmente il menù non è stato avviato correttamente");
    }
    MsgBox::Ok(testo, icona);
}

// The number a text begins with ("12 px" is 12, "abc" is 0).
double numeroIniziale(const QString &testo)
{
    // Takes an optional sign, then digits and dots, and converts only that part. "12,5" stops at
    // the comma and gives 12; "1.2.3" is taken whole, fails to convert and gives 0.
    const QString t = testo.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ++i;
    while (i < t.size() && (t[i].isDigit() || t[i] == QLatin1Char('.')))
        ++i;
    bool ok = false;
    const double v = t.left(i).toDouble(&ok);
    return ok ? v : 0;
}

// Resolves one window's factor. The value -2 means "as the general one", which may itself be -2
// and so pass the choice on to persBase; a 0 means automatic. With letto -2, generale -2 and
// persBase 1.25 the result is 1.25; with letto -2 and generale 0 it is automatico.
double derivato(double letto, const FattoriRisVid &f, double automatico)
{
    double v = letto;
    if (v == -2)
        v = f.generale == -2 ? f.persBase : f.generale;
    // Tested again after the step above, because persBase may also be -2 and must not come out as
    // a factor.
    if (v == -2 || v == 0)
        v = automatico;
    return v;
}

} // namespace

namespace {
// Only checks; the callers do the conversion. It throws error 13 with the parameter's name, so
// that a wrong setting stops with a message instead of being taken as some number.
void richiediNumero(const QVariant &pvValore, const QString &psNome)
{
    bool ok = false;
    const QString t = pvValore.toString().trimmed();
    t.toDouble(&ok);
    if (!ok) {
        // A decimal comma is accepted too: "1,5" passes as "1.5". A text with both separators,
        // such as "1.234,5", becomes "1.234.5" and is refused.
        QString it = t;
        it.replace(QLatin1Char(','), QLatin1Char('.'));
        it.toDouble(&ok);
    }
    if (!ok)
        throw ErroreRT(13, psNome.isEmpty() ? QStringLiteral("Tipo non corrispondente")
                                            : QStringLiteral("Tipo non corrispondente: il parametro del menu ") + psNome +
                                                  QStringLiteral(" vale \"") + t + QStringLiteral("\", non un numero"));
}
} // namespace

// A blank value is 0 and not an error. A caller that needs another default must test for blank
// before calling, as LeggiParQorenda does for the colours.
long LungoParametro(const QVariant &pvValore, const QString &psNome)
{
    if (FunzGen::Vuoto(pvValore))
        return 0;
    richiediNumero(pvValore, psNome);
    return FunzGen::ALong(pvValore);
}

int InteroParametro(const QVariant &pvValore, const QString &psNome)
{
    if (FunzGen::Vuoto(pvValore))
        return 0;
    richiediNumero(pvValore, psNome);
    return FunzGen::AIntero(pvValore);
}

int InteroParametroMenu(const QString &psNome)
{
    return InteroParametro(goMenuClient->LeggiPar(psNome, QString()), psNome);
}

// Answers "2" when the list names this workstation or consists of "tutti" alone, otherwise an
// empty text. In "tutti,CASSA1" the first word is compared like any other name, so only CASSA1
// matches, or a workstation called tutti.
QString StatoFinestra(const QString &psMassimizzato, const QString &psTerminale)
{
    QString lista = psMassimizzato;
    // The closing comma makes "tutti" and "tutti," the same text for the comparison below.
    if (!lista.endsWith(QLatin1Char(',')))
        lista += QLatin1Char(',');
    if (lista.compare(QStringLiteral("tutti,"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("2");
    // Whole names only: CASSA2 is not CASSA12.
    const QString terminale = psTerminale.trimmed();
    // The closing comma leaves an empty entry at the end of the split list; a workstation without
    // a name would match it, so it leaves here.
    if (terminale.isEmpty())
        return QString();
    for (const QString &voce : lista.split(QLatin1Char(',')))
        if (voce.trimmed().compare(terminale, Qt::CaseInsensitive) == 0)
            return QStringLiteral("2");
    return QString();
}

// Fills the globals for currency, decimals, colours and personal settings from the menu. It needs
// the menu link and gsFileIni in place, and gsNomeFileDb and gsConnectDb for the second
// connection. A number that can't be read throws ErroreRT to the caller.
void LeggiParQorenda()
{
    gtOggi = goMenuClient->DataLavoro();
    gsDescQore = parMenu(QStringLiteral("DescQore"));
    giNumDecQta = short(InteroParametroMenu(QStringLiteral("Mag.NumDecQta")));

    gsMoneta = conPredefinito(parMenu(QStringLiteral("Ditta.Moneta")), QStringLiteral("Euro"));
    gsCodLira = conPredefinito(parMenu(QStringLiteral("Ditta.CodLira")), QStringLiteral("L."));
    gsCodEuro = conPredefinito(parMenu(QStringLiteral("Ditta.CodEuro")), QStringLiteral("Euro"));
    gsOperCambio = conPredefinito(parMenu(QStringLiteral("Ditta.OperCambio")), QStringLiteral("/"));
    // Kept as text with a decimal comma, not converted here.
    gsCambioLiraEuro = conPredefinito(parMenu(QStringLiteral("Ditta.CambioLiraEuro")), QStringLiteral("1936,27"));

    long numDec = 0;
    long numDecGest = 0;
    // LeggiMoneta works on a local copy, so the global code stays as read whatever the call does
    // with its argument. The first pointer receives the management decimals, the second the
    // ordinary ones; the same holds for the euro below.
    QString lira = gsCodLira;
    QorendaUtil::LeggiMoneta(lira, &numDecGest, &numDec);
    giNumDecLire = short(numDec);
    giNumDecLireGes = short(numDecGest);
    QString euro = gsCodEuro;
    QorendaUtil::LeggiMoneta(euro, &numDecGest, &numDec);
    giNumDecVet[1] = short(numDec);
    giNumDecEuroGes = short(numDecGest);
    // Any currency other than the lira code takes the euro's management decimals, not only the
    // euro itself.
    giNumDecMonGes = gsMoneta.compare(gsCodLira, Qt::CaseInsensitive) == 0 ? giNumDecLireGes : giNumDecEuroGes;
    QorendaUtil::FormatiMonete();
    // Index 0 holds the decimals of quantities, beside the euro's at index 1.
    giNumDecVet[0] = short(InteroParametroMenu(QStringLiteral("Mag.NumDecQta")));

    QorendaUtil::ColoriAvvio();
    const QVariant gotFocus = goMenuClient->LeggiPar(QStringLiteral("ColBackGotFocus"), QString());
    // The blank test is done here because LungoParametro would turn a blank into 0, which is a
    // valid colour and must stay distinct from "not set".
    glColGotFocus = gotFocus.toString().isEmpty() ? 0xFFFF80 : LungoParametro(gotFocus, QStringLiteral("ColBackGotFocus"));
    const QVariant lostFocus = goMenuClient->LeggiPar(QStringLiteral("ColBacklostFocus"), QString());
    // Falls back on glColNormale, which therefore must have its value before this line.
    glColLostFocus = lostFocus.toString().isEmpty() ? glColNormale : LungoParametro(lostFocus, QStringLiteral("ColBacklostFocus"));
    // More tolerant than the two colours above: a text that doesn't begin with a number gives 0
    // instead of an error.
    glColBackForm = long(FunzGen::Arrotonda(
        numeroIniziale(LeggiParPers(QStringLiteral("Tutti"), QStringLiteral("ColBackForm"), QStringLiteral("0")).toString()),
        QStringLiteral("A"), 1, 0));

    gsWindowState = StatoFinestra(
        LeggiParPers(QStringLiteral("Tutti"), QStringLiteral("Massimizzato"), QString()).toString(),
        goMenuClient->Terminale());

    gsArrotIvaEuro = LeggiParPers(QStringLiteral("Tutti"), QStringLiteral("ArrotIvaEuro"), QStringLiteral("A")).toString();
    gsTastierinoVirgola = LeggiParPers(QStringLiteral("Tutti"), QStringLiteral("TastierinoVirgola"), QString()).toString();
    gsDecodHelpAbil = LeggiParPers(QStringLiteral("Tutti"), QStringLiteral("DecodHelpAbil"), QStringLiteral("N")).toString();
    gbDecodHelpPersKey = LeggiParPers(QStringLiteral("Tutti"), QStringLiteral("DecodHelpPersKey"), QStringLiteral("N"))
                             .toString()
                             .compare(QStringLiteral("S"), Qt::CaseInsensitive) == 0;
    giStatoDecod = 0;

    // The second connection to the company database, for the search help; the password only
    // goes to the open.
    goDbDao = utilprg::ApriDbDao(gsNomeFileDb, parMenu(QStringLiteral("SqlLogin")), goMenuClient->LeggiSegreto(QStringLiteral("SqlPwd")),
                                  gsConnectDb);

    gsFormatData = leggiIni(QStringLiteral("Configurazioni"), QStringLiteral("FormatData"), QStringLiteral("dd/mm/yyyy"));

    AmbienteSuite *ambiente = AmbienteSuite::Istanza();
    ambiente->Opzione8(true);
    ambiente->MenuClient(goMenuClient);

    const QString tipi[] = {QStringLiteral("12"), QStringLiteral("39"), QStringLiteral("13"), QStringLiteral("E8"),
                            QStringLiteral("UA")};
    // The two global arrays are used from 1 to 5, while tipi starts at 0, hence the i - 1.
    for (int i = 1; i <= 5; ++i) {
        gsTipoCodBar[i] = tipi[i - 1];
        gsCodIniLiv[i] = gsCodIniLivNonLetto;
    }
    gbChiusura = false;
}

// With nothing in the ini the general factor is 0 and each window's is -2, so all three windows
// get automatico. The fields generale and persBase stay as read, with 0 or -2 not resolved.
FattoriRisVid LeggiFattoriRisVid(double automatico)
{
    const QString sez = QStringLiteral("Risoluzione Video");
    FattoriRisVid f;
    f.generale = FunzGen::ANumero(leggiIni(sez, QStringLiteral("Generale"), QStringLiteral("0")));
    // PersBase counts only when the general factor is -2; otherwise it repeats the general one.
    // Both must be set before the calls to derivato, which read them.
    if (f.generale == -2)
        f.persBase = FunzGen::ANumero(leggiIni(sez, QStringLiteral("PersBase"), QStringLiteral("0")));
    else
        f.persBase = f.generale;
    f.staVid = derivato(FunzGen::ANumero(leggiIni(sez, QStringLiteral("StaVid"), QStringLiteral("-2"))), f, automatico);
    f.help = derivato(FunzGen::ANumero(leggiIni(sez, QStringLiteral("Help"), QStringLiteral("-2"))), f, automatico);
    f.msgCom = derivato(FunzGen::ANumero(leggiIni(sez, QStringLiteral("MsgCom"), QStringLiteral("-2"))), f, automatico);
    return f;
}

// Returns the name of the open database, an empty text when the user gives up the SQL login, or
// "Err: " and the number for other failures. Errors of the open have already been shown and don't
// come out as exceptions, so the caller has to test the text.
QString ApriDbConLogin(GestDb *db, const QString &psNome, const QString &psPwdAccess, const QString &psConnect,
                       const QVariant &pvOpzioni)
{
    // A name that is itself an "ODBC;" text doesn't count as sql: it gets no login from the menu
    // and no offer to retry.
    const bool sql = utilprg::EDbOdbc(psNome) && !psNome.startsWith(QStringLiteral("ODBC;"), Qt::CaseInsensitive);
    auto credenzialiSql = [&]() {
        // Read for its effect, not its value: the login is fetched from the menu again just below,
        // after this request.
        if (parMenu(QStringLiteral("SqlLogin")).isEmpty())
            goMenuClient->LeggiPar(QStringLiteral("ChiediPwdSql"), QString());
        db->ScriviOpzione(QStringLiteral("DbSqlPubUID"), 12, parMenu(QStringLiteral("SqlLogin")));
        db->ScriviOpzione(QStringLiteral("DbSqlPubPWD"), 12, goMenuClient->LeggiSegreto(QStringLiteral("SqlPwd")));
    };
    if (sql) {
        // A password already among the options is kept, so a later open on the same GestDb uses
        // the earlier login without going back to the menu.
        if (FunzGen::Vuoto(db->LeggiOpzione(QStringLiteral("DbSqlPubPWD"), 12)))
            credenzialiSql();
    } else {
        db->ScriviOpzione(QStringLiteral("DbAccPWD"), 12, psPwdAccess);
    }
    for (;;) {
        try {
            // A connect text of blanks only counts as none.
            const QString connect = psConnect.trimmed().isEmpty() ? QString() : psConnect;
            return db->ApriDatabase(psNome, 0, Variante::IsMissing(pvOpzioni) ? QVariant(false) : pvOpzioni, false,
                                    connect);
        } catch (const ErroreRT &e) {
            const long n = FunzGen::CodErrore(e.Numero());
            if (n == CodiciErrore::LoginNonRiuscito && sql) {
                // The reason the server or libpq gave, on a line of its own.
                const QString motivo = utilprg::MascheraPassword(e.Descrizione()).trimmed();
                const int r = frmMsgCom::msgCom(QStringLiteral("Utente o password non validi per SQL") +
                                                    (motivo.isEmpty() ? QString() : QStringLiteral("\n") + motivo),
                                                QStringLiteral("&Riprovare"), QStringLiteral("&Annulla"));
                if (r == 1) {
                    // The credentials are written again before the new attempt; otherwise the open
                    // would repeat with the options just refused.
                    credenzialiSql();
                    continue;
                }
                return QString();
            }
            if (n == CodiciErrore::LoginNonValido) {
                frmMsgCom::msgCom(QStringLiteral("Password non valida per questo database"), QStringLiteral("&Ok"));
                return QStringLiteral("Err: ") + QString::number(CodiciErrore::LoginNonValido);
            }
            // Masking runs over description and source joined together, since either could carry
            // the connect text.
            frmMsgCom::MsgErrfrm(utilprg::MascheraPassword(e.Descrizione() +
                                                           (e.Sorgente().isEmpty() ? QString()
                                                                                   : QStringLiteral(" - ") + e.Sorgente())),
                                 QVariant::fromValue(n));
            return QStringLiteral("Err: ") + QString::number(n);
        }
    }
}

// Each stage has its own way of failing: the first two show a fixed text about the menu, while
// from the ini path onwards an ErroreRT goes to messaggioErroreAvvio. Every exit with false calls
// ChiudiProgramma first.
bool AvvioProgramma()
{
    gsPrefImg = QStringLiteral("p");
    gbSuonaMsg = false;
    gsMotivoNoChiusura.clear();

    const QStringList riga = utilprg::ArgomentiRiga();
    gsIdMenu = utilprg::SwitchRiga(riga, QStringLiteral("M")).trimmed();
    const QString p = utilprg::SwitchRiga(riga, QStringLiteral("P")).trimmed();
    // Split at the first blank only: "ABC 12 X" gives the key "ABC" and the rest "12 X". The text
    // is already trimmed, so a blank found here always has a key before it.
    const qsizetype spazio = p.indexOf(QLatin1Char(' '));
    if (spazio >= 0) {
        gsChiavePrg = p.left(spazio);
        gsKeySecPrg = p.mid(spazio + 1);
    } else {
        gsChiavePrg = p;
        gsKeySecPrg.clear();
    }

    goFrmPrincipale = new frmPrincipale();

    // The menu link.
    try {
        goMenuComandi = new scMenuComandiClie();
        goMenuClient = goMenuComandi->ogMenuClient();
        goMenuClient->Connetti(gsIdMenu, gsChiavePrg, gsKeySecPrg);
    } catch (const ErroreRT &) {
        frmMsgCom::msgCom(QStringLiteral("Il menu principale non è in esecuzione\nQuesto programma non può essere eseguito autonomamente"));
        mainVendulini::ChiudiProgramma();
        return false;
    }

    // The launch request and its help file.
    try {
        const DatiLancioMenu dl = goMenuClient->DatiLancio();
        gsAppHelpFile = FunzGen::ParRiga(dl.osParam, QStringLiteral("H")).trimmed();
    } catch (const ErroreRT &) {
        frmMsgCom::msgCom(QStringLiteral("Problemi col collegamento col menù\nForse questo programma non è stato lanciato correttamente"));
        mainVendulini::ChiudiProgramma();
        return false;
    }

    try {
        // Must come before anything that reads the ini pair, starting with the database open.
        gsFileIni = goMenuClient->PercorsoIni();
        MostraFrmConn(true, true);
        // SchemaDitta also uses these two globals, to name the database and to compose the upgrade
        // command when it refuses.
        gsNomeFileDb = parMenu(QStringLiteral("NomeDBQore"));
        gsConnectDb = parMenu(QStringLiteral("ConnectDBQore"));

        if (utilprg::ApriDbPrincipale(QStringLiteral("qorwin.ini"), goDbase, gsNomeDb, utilprg::FileInstallazione()) != 0) {
            mainVendulini::ChiudiProgramma();
            return false;
        }
        // A result of 0 is not enough: a refused login can leave an empty name or an "Err:" text
        // in gsNomeDb, and nothing below may run on that.
        if (gsNomeDb.left(4).compare(QStringLiteral("Err:"), Qt::CaseInsensitive) == 0 || FunzGen::Vuoto(gsNomeDb)) {
            mainVendulini::ChiudiProgramma();
            return false;
        }
        // One program per user and company: a second one would work on the first one's
        // receipt (its lines are the user's rows). Held until the program ends.
        static std::unique_ptr<BloccoUtente> bloccoUtente;
        QString motivo;
        // The pointer is static and outlives the call, so a lock from an earlier start in this
        // process is released before asking again.
        bloccoUtente.reset();
        // Without a user there is nothing to hold, and without a terminal's own name nothing
        // tells this till's issues from another's: refused first, naming why.
        if (!ControlliAvvio::Utente() || !ControlliAvvio::Terminale()) {
            mainVendulini::ChiudiProgramma();
            return false;
        }
        // Without a lock the pointer is null and motivo holds the text to show.
        bloccoUtente = BloccoUtente::Prendi(*goDbase, gsNomeDb, goMenuClient->Utente(), motivo,
                                            goMenuClient->Terminale());
        if (!bloccoUtente) {
            frmMsgCom::msgCom(motivo);
            mainVendulini::ChiudiProgramma();
            return false;
        }
        // A session opened again after a lost connection that finds the user's lock taken:
        // another program works on the user's rows now. One box, and the program ends at once,
        // before anything else reaches the database (the connection refuses every statement
        // meanwhile), leaving the rows as stored.
        goDbase->QuandoBloccoPerso([](const QString &perso) {
            frmMsgCom::msgCom(perso);
            // Whatever the disconnection throws is swallowed, because the process must still end.
            try {
                if (goMenuClient)
                    goMenuClient->Disconnetti();
            } catch (...) {
            }
            // _Exit runs no destructors or exit handlers and need not flush the C streams, so
            // pending output is written out here. Skipping the destructors is what keeps closing
            // code from touching the rows.
            std::fflush(nullptr);
            std::_Exit(2);
        });

        // The settings have to be loaded before the checks, since CartellaRegistratore tests
        // gsDirInvia. Esegui repeats the user and terminal checks made above and adds the folder
        // and the schema.
        mainVendulini::LeggiParametriPrg();
        if (!ControlliAvvio::Esegui()) {
            mainVendulini::ChiudiProgramma();
            return false;
        }

        short larghezza = 0;
        short altezza = 0;
        // The factor worked out from the screen is used wherever the ini leaves the choice
        // automatic. The help's own factor has no global here; it goes to the help form as a
        // property below.
        const FattoriRisVid f = LeggiFattoriRisVid(Windll::ScalaRisoluzione(larghezza, altezza));
        gdRisVidGen = f.generale;
        gdRisVidPersBase = f.persBase;
        gdRisVidStaVid = f.staVid;
        gdRisVidMsgCom = f.msgCom;

        const QString driveImg = leggiIni(QStringLiteral("Base"), QStringLiteral("DriveDB"));
        gsDirImgEmail = utilprg::PercorsoIniCoppia(QStringLiteral("Base"), QStringLiteral("DirImgEmail"), driveImg);
        // DirImgEmail is optional; without it the general image folder serves, looked up with the
        // same drive.
        if (gsDirImgEmail.isEmpty())
            gsDirImgEmail = utilprg::PercorsoIniCoppia(QStringLiteral("Base"), QStringLiteral("DirImmagini"), driveImg);

        goQorUtilPrg = new scQorUtilPrg();
        goAiuti = goQorUtilPrg->ogQorAiuti;
        // The factor is set on the form before Inizializza receives that form.
        if (QWidget *fp = goAiuti->FormPrincipale())
            fp->setProperty("odRisVid", f.help);

        // Without a second connection an invalid QVariant is passed rather than an empty name.
        goAiuti->Inizializza(goAiuti->FormPrincipale(), goMenuClient, AmbienteSuite::Istanza(), goDbase, gsNomeDb,
                             goDbDao.isEmpty() ? QVariant() : QVariant(goDbDao), glColNormale, glColErrore, gsPrefImg,
                             gsFormatData);
        goFrmAiuti = goAiuti->FormPrincipale();

        const QString spost = LeggiParPers(QStringLiteral("Help"), QStringLiteral("HlpSpost"), QString()).toString();
        // Any value present locks the shift, even "0"; only an absent or empty one leaves the help
        // form's properties alone.
        if (!spost.isEmpty()) {
            goFrmAiuti->setProperty("obLockSpostaCurs", true);
            goFrmAiuti->setProperty("oiSpostaCurs", FunzGen::AIntero(spost));
        }

        const QString primaFinestra = utilprg::SwitchRiga(riga, QStringLiteral("F")).trimmed();
        gsBeepCome = leggiIni(QStringLiteral("Parametri Generali"), QStringLiteral("BeepCome"));
        gsDataMinima = LeggiParPers(QStringLiteral("Tutti"), QStringLiteral("DataMinima"), QStringLiteral("01/01/1900")).toString();

        mainVendulini::ControlloAvvio();

        // Asked of the menu again, as the first copy was local to its try block; now the fields
        // about the caller are needed.
        const DatiLancioMenu dl = goMenuClient->DatiLancio();
        mainVendulini::ApriForm(primaFinestra, -1, gsKeySecPrg, dl.osChiLancia, dl.osKeySecLancia, dl.osParamLancia);
    } catch (const ErroreRT &e) {
        messaggioErroreAvvio(e);
        mainVendulini::ChiudiProgramma();
        return false;
    }
    return true;
}

} // namespace QorendaUtil
