/*
 * Matches printer names against the installed queues and passes the result to the program's
 * current printer, to a print's options or back to the caller. Lookups go through installata.
 * ImpostaStampante raises gbStampanteCambiata when it replaces the current printer, and
 * RipristinaStampante acts only after that. The session functions read gsTermSessAggNome, and the
 * two name conversions glIdSessione as well, so these must be set before names are converted or
 * listed.
 */
#include "print/setup/QorendaUtilStampe_Stampanti.h"

#include "common/FunVarie.h"
#include "common/Windll.h"
#include "common/frmMsgCom.h"
#include "platform/stampa/OpzSta.h"
#include "platform/stampa/Stampanti.h"
#include "platform/testo/FunzGen.h"
#include "startup/mainVendulini.h"

#include <QGuiApplication>

namespace QorendaUtilStampe {

namespace {

const QString DriverCups = QStringLiteral("cups");

bool stessoNome(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Returns a copy of the entry with the queue's own spelling, which callers use in place of the
// name they were given: "laser1" finds "Laser1".
std::optional<StampanteInstallata> installata(const QString &nome)
{
    if (nome.isEmpty())
        return std::nullopt;
    for (const StampanteInstallata &s : Stampanti::Installate())
        if (stessoNome(s.nome, nome))
            return s;
    return std::nullopt;
}

// The session's text in a printer name: the pattern with "%§" made the session number.
QString testoSessione(long sessione)
{
    return FunzGen::Sostituisci(gsTermSessAggNome, QStringLiteral("%§"), QString::number(sessione), 1);
}

// The bounds come first, so callers may pass -1 or the name's length: a number at the very start
// or end of the name has no digit beside it.
bool cifra(const QString &t, qsizetype i) { return i >= 0 && i < t.size() && t.at(i).isDigit(); }

// Where the session text occurs in the name as that session's own, from position da: a number
// at the edge of the pattern ("sessione %§") must not continue into more digits, or session 2
// would claim the printers of sessions 20 to 29. -1 when it does not.
qsizetype trovaSessione(const QString &nome, const QString &testo, qsizetype da = 0)
{
    const bool numeroInFondo = gsTermSessAggNome.endsWith(QStringLiteral("%§"));
    const bool numeroInTesta = gsTermSessAggNome.startsWith(QStringLiteral("%§"));
    for (qsizetype i = nome.indexOf(testo, da, Qt::CaseInsensitive); i >= 0;
         i = nome.indexOf(testo, i + 1, Qt::CaseInsensitive)) {
        // A rejected hit only moves the search on by one character, because a later one may be
        // good: in "sessione 20 sessione 2", session 2 is refused at the start and accepted at the
        // end.
        if ((numeroInFondo && cifra(nome, i + testo.size())) || (numeroInTesta && cifra(nome, i - 1)))
            continue;
        return i;
    }
    return -1;
}

const QString TestoNonImpostata = QStringLiteral("Impossibile impostare la stampante predefinita");

// The first argument is the printer that will really print, the second the one asked for; both are
// plain texts, so a swap would go unnoticed by the compiler.
QString messaggioNonImpostata(const QString &usata, const QString &voluta)
{
    return TestoNonImpostata + QStringLiteral("\r\nLa stampa verrà fatta su ") + usata +
           QStringLiteral("\r\nper stampare su ") + voluta + QStringLiteral(" uscire dal programma e rientrare");
}

} // namespace

void AvvisoSemplice(const QString &psTesto, QMessageBox::Icon icona, const QString &psTitolo)
{
    QMessageBox box(icona, psTitolo.isEmpty() ? QGuiApplication::applicationDisplayName() : psTitolo, psTesto,
                    QMessageBox::Ok);
    box.exec();
}

std::optional<StampanteInstallata> StampanteDefault(QString &psNome, QString &psNomeMancante, QString &psPorta)
{
    psNome = Stampanti::Predefinita();
    // Cleared before the lookup, so at most one of the two names is filled on return; both are
    // empty when there is no default printer at all.
    psNomeMancante.clear();
    const auto s = installata(psNome);
    psPorta = s ? s->porta : QString();
    if (s)
        return s;
    psNomeMancante = psNome;
    psNome.clear();
    return std::nullopt;
}

void RipristinaStampante(QString &psNome, QString &psNomeMancante, QString &psPorta)
{
    // The flag stays up after a restore, so each later call looks the default printer up again and
    // follows a change made in the meantime.
    if (gbStampanteCambiata != 1)
        return;
    if (const auto s = StampanteDefault(psNome, psNomeMancante, psPorta))
        Stampanti::Corrente().Assegna(s->nome);
}

bool ImpostaStampante(OpzSta *pgOpzSta, int piMostra)
{
    const QString voluta = pgOpzSta ? pgOpzSta->NomeStampante() : QString();
    // A null options pointer counts as an empty name and leaves here, so pgOpzSta can be used
    // without a test below.
    if (voluta.isEmpty())
        return true;
    if (const auto s = installata(voluta)) {
        Stampanti::Corrente().Assegna(s->nome);
        // Must go with the assignment: without it RipristinaStampante would do nothing and later
        // prints would stay on this queue.
        gbStampanteCambiata = 1;
        return true;
    }
    // Reaching a printer that is not installed would mean changing the user's default printer:
    // the print stays on the current printer.
    pgOpzSta->ScriviOpz(QStringLiteral("StampanteDefOri"), FunzGen::TvTesto, QString());
    if (piMostra)
        frmMsgCom::msgCom(messaggioNonImpostata(Stampanti::Corrente().DeviceName(), voluta), QStringLiteral("&Ok"));
    return false;
}

bool ScegliStampante(QString &psNome, OpzSta &pgOpzSta, int pbRestituisci)
{
    bool esito = false;
    if (pbRestituisci) {
        // If the options have moved to another printer since, that choice is kept and psNome is
        // left alone.
        if (!stessoNome(pgOpzSta.NomeStampante(), psNome))
            return false;
        QString salvata;
        FunVarie::LeggiIni(pgOpzSta.Chiave(), QStringLiteral("NomeStampante"), QString(), salvata);
        // From here psNome is the saved printer and the lookup below works on it; the caller's
        // text changes too.
        psNome = salvata;
        if (psNome.isEmpty()) {
            QString nome, mancante, porta;
            StampanteDefault(nome, mancante, porta);
            // A default printer that is not installed still goes into the options by name, with an
            // empty port.
            pgOpzSta.NomeStampanteSet(nome.isEmpty() ? mancante : nome);
            pgOpzSta.NomePortaSet(porta);
            return true;
        }
    }
    if (const auto s = installata(psNome)) {
        pgOpzSta.NomeStampanteSet(s->nome);
        pgOpzSta.NomePortaSet(s->porta);
        // Tray and paper type chosen for the previous printer are not carried over to the new one.
        pgOpzSta.ScriviOpz(QStringLiteral("NumCassetto"), 12, 0);
        pgOpzSta.ScriviOpz(QStringLiteral("NumTipoCarta"), 12, 0);
        return true;
    }
    QString driver;
    const QString porta = PortaStampante(psNome, driver);
    if (!porta.isEmpty()) {
        pgOpzSta.NomeStampanteSet(psNome);
        pgOpzSta.NomePortaSet(porta);
        esito = true;
    }
    return esito;
}

bool CambiaStampanteDefault(const QString &psNome, int piMostra, const QString &psStampanteMostrata)
{
    if (piMostra)
        FunVarie::Clessidra(true);
    bool esito = false;
    try {
        // Only a lookup: neither the default printer nor the current one is touched.
        esito = psNome.isEmpty() || installata(psNome).has_value();
        // Taken down before the message, which waits for the user's answer.
        if (piMostra)
            FunVarie::Clessidra(false);
        if (piMostra && !esito)
            frmMsgCom::msgCom(messaggioNonImpostata(psStampanteMostrata.isEmpty() ? Stampanti::Corrente().DeviceName()
                                                                                 : psStampanteMostrata,
                                                    psNome),
                              QStringLiteral("&Ok"));
    } catch (const std::exception &) {
        // The lookup may have failed with the hourglass still up.
        if (piMostra)
            FunVarie::Clessidra(false);
        frmMsgCom::MsgErrfrm();
        return false;
    }
    return esito;
}

bool ImpostaStampanteDefault(const QString &) { return false; }

void ScriviDeviceWindows(const QString &, const QString &, const QString &) {}

// Both outcomes write psDriver, so an empty driver tells a name that is not installed from a queue
// with an empty port.
QString PortaStampante(const QString &psNome, QString &psDriver)
{
    if (const auto s = installata(psNome)) {
        psDriver = DriverCups;
        return s->porta;
    }
    psDriver.clear();
    return QString();
}

void SpezzaProfilo(const QString &psProfilo, QString &psPrimo, QString &psSecondo)
{
    psPrimo.clear();
    psSecondo.clear();
    const qsizetype prima = psProfilo.indexOf(u',');
    if (prima < 0)
        return;
    psPrimo = psProfilo.left(prima);
    // The second field is only there when a second comma closes it.
    const qsizetype seconda = psProfilo.indexOf(u',', prima + 1);
    // "Laser,lp0" has no second comma, so only "Laser" is returned; "Laser,,x" gives an empty
    // second field as well.
    if (seconda > prima)
        psSecondo = psProfilo.mid(prima + 1, seconda - prima - 1);
}

void ElencoStampanti(QStringList &psNomi, QStringList &psPorte)
{
    psNomi.clear();
    psPorte.clear();
    QString indirizzo;
    // The session number is asked for here and not taken from glIdSessione; the filter below still
    // needs gsTermSessAggNome, and with an empty pattern it drops no printer.
    const long sessione = Windll::IndirizzoTerminale(indirizzo);
    for (const StampanteInstallata &s : Stampanti::Installate()) {
        if (s.nome.trimmed().isEmpty() || StampanteAltraSessione(s.nome, sessione))
            continue;
        // Name and port are added together, so one index serves both lists.
        psNomi << s.nome;
        psPorte << s.porta;
    }
}

QString NomeStampanteSessione(const QString &psNome)
{
    if (gsTermSessAggNome.isEmpty() || glIdSessione < 2)
        return psNome;
    // With the pattern "sessione %§" in session 3, "Laser sessione %§" becomes "Laser sessione 3".
    return FunzGen::Sostituisci(psNome, gsTermSessAggNome, testoSessione(glIdSessione), 1);
}

QString NomeStampanteGenerico(const QString &psNome)
{
    if (gsTermSessAggNome.isEmpty() || glIdSessione < 2)
        return psNome;
    const QString testo = testoSessione(glIdSessione);
    QString nome = psNome;
    // The search resumes after the inserted pattern, whose length differs from the replaced text:
    // "sessione 3" has 10 characters, "sessione %§" has 11. This keeps the loop from meeting its
    // own insertion.
    for (qsizetype i = trovaSessione(nome, testo); i >= 0; i = trovaSessione(nome, testo, i + gsTermSessAggNome.size()))
        nome.replace(i, testo.size(), gsTermSessAggNome);
    return nome;
}

bool StampanteAltraSessione(const QString &psNome, long plSessione)
{
    if (psNome.isEmpty() || gsTermSessAggNome.isEmpty() || plSessione < 2)
        return false;
    // In session 3, "Laser sessione 4" is another session's printer, while "Laser sessione 3" and
    // plain "Laser" are not.
    for (long n = 2; n <= 30; ++n)
        if (n != plSessione && trovaSessione(psNome, testoSessione(n)) >= 0)
            return true;
    return false;
}

void MsgStampanteMancante(const QString &psChiave, const QString &psNome, const QString &psSezione)
{
    frmMsgCom::msgCom(QStringLiteral("Nella lista delle stampanti non è disponibile la stampante predefinita ") + psNome +
                          QStringLiteral("\r\nUscire dal programma e rientrare per avere impostato la stampante "
                                         "predefinita"),
                      QStringLiteral("&Ok"));
    // With an empty section only the message is shown and nothing is written.
    if (!psSezione.isEmpty())
        mainVendulini::ScriviIni(psSezione, psChiave, QString());
}

} // namespace QorendaUtilStampe
