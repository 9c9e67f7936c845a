/*
 * Turns the suite's stored e-mail settings into the options with which the current print is sent,
 * and asks the user for what is lacking. Settings are read through LeggiParEmail, which picks the
 * active numbered configuration and fetches subject and body from the stored texts; the password
 * takes its own path through PasswordEmail. InviaEmail checks the data first and then writes
 * recipient, transport, resolved texts and connection settings on the print's OpzSta.
 * ChiediDatiEmail opens the choice window and, after a confirmation, runs InviaEmail again while
 * preserving a recipient and texts already set. The print is found through StampaCorrente, so
 * IniParamStampa must have run before; without a current print InviaEmail does nothing.
 */
#include "print/setup/QorendaUtilStampe_Email.h"

#include "common/Globali.h"
#include "platform/errori/ErroreRT.h"
#include "platform/menu/MenuClient.h"
#include "platform/stampa/OpzSta.h"
#include "platform/stampa/Stampa.h"
#include "platform/testo/FunzGen.h"
#include "print/setup/NomePdf.h"
#include "print/setup/QorendaUtilStampe.h"
#include "print/windows/FrmSceltaStamForm.h"
#include "startup/QorOpenDbMenu.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <vector>

namespace QorendaUtilStampe {

namespace {

// Only the stored text is trimmed, so the literal it is compared with must carry no blanks of its
// own.
bool uguale(const QString &a, const char *b) { return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// Without a menu the answer is the empty text, so the placeholders and ChiaveAttiva need no check
// of their own.
QString menuPar(const QString &nome) { return goMenuClient ? goMenuClient->LeggiPar(nome, QString()).toString() : QString(); }

// The settings each numbered e-mail configuration holds (the panel's positions that exist in
// every configuration); the others are common to all.
constexpr const char *ChiaviConfigurazione[] = {"EmailTipoInvio", "EmailNumPorta",   "EmailNumTesto", "EmailServerSMTP",
                                                "EmailSMTPtipo",  "EmailLogin",      "EmailPwd",      "EmailInd",
                                                "EmailReplay",    "EmailCentro",     "EmailPersOggetto",
                                                "EmailUsaSSL",    "EmailDirStunnel"};

// The key as the parameter store holds it: with the active configuration's number when the
// panel works with numbered configurations (a number above 3 counts as the third).
QString ChiaveAttiva(const QString &chiave)
{
    // The whole key must match, so one that already carries a number, such as "EmailPwd1", passes
    // through unchanged and reads exactly that configuration.
    for (const char *c : ChiaviConfigurazione) {
        if (chiave.compare(QLatin1String(c), Qt::CaseInsensitive) != 0)
            continue;
        // With EmailTipoNum at 2, "emaillogin" becomes "EmailLogin2"; at 5 it becomes
        // "EmailLogin3"; at 0 or below it stays "EmailLogin". The number is read with menuPar and
        // not LeggiParEmail, because it belongs to no configuration itself.
        const int attiva = FunzGen::AIntero(menuPar(QStringLiteral("EmailTipoNum")));
        return attiva >= 1 ? QLatin1String(c) + QString::number(std::min(attiva, 3)) : QString::fromLatin1(c);
    }
    return chiave;
}

// A setting stored as a truth value: a flag, "True"/"Vero"/"S"/"Si", or a number other than 0.
bool Vero(const QVariant &valore)
{
    if (valore.metaType().id() == QMetaType::Bool)
        return valore.toBool();
    const QString t = valore.toString().trimmed();
    // The list is decoded as UTF-8 because of the accented "Sì"; a Latin-1 reading would not match
    // it.
    for (const char *si : {"True", "Vero", "S", "Si", "Sì"})
        if (t.compare(QString::fromUtf8(si), Qt::CaseInsensitive) == 0)
            return true;
    bool numero = false;
    const double d = t.toDouble(&numero);
    return numero && d != 0;
}

// The stored e-mail text of general prints chosen by "EmailNumTesto": its body or its subject.
QString TestoMemorizzato(bool pbOggetto)
{
    // An empty gsNomeDbMenu, or one that starts with "Err:", means the common database is not open
    // yet, so it is opened here on first need. If that fails, the text asked for is empty and the
    // caller goes on.
    if (FunzGen::Vuoto(gsNomeDbMenu) || gsNomeDbMenu.startsWith(QStringLiteral("Err:"), Qt::CaseInsensitive)) {
        // It says itself why it could not open.
        if (QorOpenDbMenu::ApriDbComune() != 0)
            return QString();
    }
    // EmailNumTesto is a setting of the numbered configurations, so changing the active one can
    // also change the text. This call back into LeggiParEmail ends there, since the key is neither
    // of the two that lead to this function.
    const int numero = FunzGen::AIntero(LeggiParEmail(QStringLiteral("EmailNumTesto")));
    QString corpo;
    QString oggetto;
    // One call fills both body and subject, and the caller gets one of them; asking for both
    // therefore means two lookups.
    QorOpenDbMenu::TestoAppoggio(QStringLiteral("PdfEmail"), numero, corpo, false, false, oggetto);
    return pbOggetto ? oggetto : corpo;
}

// The pointer is looked up at each call and not kept, because the print can be released in
// between. It is nullptr without a current print, and callers must test for that.
OpzSta *OpzioniCorrenti()
{
    Stampa *stampa = StampaCorrente();
    return stampa ? stampa->Opzioni() : nullptr;
}

// The placeholders of subject and body in the order they are replaced, each with its value
// (the clock read for each) and where it applies.
enum Dove { OggettoETesto, SoloOggetto, SoloTesto };
struct Segnaposto {
    const char *nome;
    Dove dove;
    std::function<QString()> valore;
};

// Values are functions so that nothing is read until its placeholder is really found in the text.
// They hold opz as a plain pointer, so the table must not outlive the options;
// SostituisciSegnaposti builds and drops it within one call.
std::vector<Segnaposto> Segnaposti(const OpzSta *opz)
{
    const auto opzione = [opz](const char *nome) {
        return opz ? opz->LeggiOpz(QString::fromLatin1(nome)).toString() : QString();
    };
    // The month names are Italian whatever the system's language. For 5 March 2024 the four
    // formats give "05/03/2024", "20240305", "05/marzo/2024" and "05/mar/2024". The lambda keeps
    // just the pointer to the format, which is valid because string literals are passed.
    const auto data = [](const char *formato) {
        return [formato] { return QLocale(QLocale::Italian).toString(NomePdf::Adesso().date(), QLatin1String(formato)); };
    };
    const auto ora = [](const char *formato) {
        return [formato] { return NomePdf::Adesso().time().toString(QLatin1String(formato)); };
    };
    return {
        {"§PersOgg§", OggettoETesto, [] { return LeggiParEmail(QStringLiteral("EmailPersOggetto")).toString(); }},
        {"§Terminale§", OggettoETesto, [] { return goMenuClient ? goMenuClient->Terminale() : QString(); }},
        {"§Login§", OggettoETesto, [] { return menuPar(QStringLiteral("Login")); }},
        {"§Gruppo§", OggettoETesto, [] { return menuPar(QStringLiteral("Gruppo")); }},
        {"§DescQore§", OggettoETesto, [] { return menuPar(QStringLiteral("descqore")); }},
        {"§CodiceQore§", OggettoETesto, [] { return menuPar(QStringLiteral("codiceqore")); }},
        {"§IdQorenda§", OggettoETesto, [] { return menuPar(QStringLiteral("idqorenda")); }},
        {"§DescPrg§", OggettoETesto, [opzione] { return opzione("StampaDescPrg"); }},
        {"§Titolo§", OggettoETesto, [opzione] { return opzione("StampaCaption"); }},
        {"§CodSta§", OggettoETesto, [opz] { return opz ? opz->Chiave() : QString(); }},
        {"§Data§", OggettoETesto, data("dd/MM/yyyy")},
        {"§DataRov§", OggettoETesto, data("yyyyMMdd")},
        {"§DataLong§", OggettoETesto, data("dd/MMMM/yyyy")},
        {"§DataAbb§", OggettoETesto, data("dd/MMM/yyyy")},
        {"§Ora§", SoloOggetto, ora("HH:mm")},
        {"§OraRid§", SoloTesto, ora("HHmm")},
    };
}

// Every occurrence of each placeholder, without regard to case, in the table's order.
QString SostituisciSegnaposti(QString testo, bool pbOggetto, const OpzSta *opz)
{
    // The text is searched again at each row, so an inserted value may itself contain placeholders
    // of later rows: EmailPersOggetto comes first and can hold §Data§, which is then resolved.
    // Moving that row down would leave such placeholders unresolved.
    for (const Segnaposto &s : Segnaposti(opz)) {
        // A placeholder that does not apply is left as written: §OraRid§ stays in a subject and
        // §Ora§ stays in a body.
        if (s.dove == (pbOggetto ? SoloTesto : SoloOggetto))
            continue;
        const QString nome = QString::fromUtf8(s.nome);
        if (testo.contains(nome, Qt::CaseInsensitive))
            testo = FunzGen::Sostituisci(QVariantList{1, testo, nome, s.valore(), 1});
    }
    return testo;
}

} // namespace

// The key goes through ChiaveAttiva like the other settings, so "EmailPwd" under configuration 2
// reads "EmailPwd2". An error from LeggiSegreto is not caught here: MotivoRichiestaDatiEmail turns
// it into its message, InviaEmail lets it reach the caller.
QString PasswordEmail(const QString &psChiave)
{
    return goMenuClient ? goMenuClient->LeggiSegreto(ChiaveAttiva(psChiave)) : QString();
}

// The password arrives as a yes or no so that its text cannot end up in a message. A login or
// server made of blanks alone counts as missing.
QStringList DatiEmailMancanti(const QString &login, bool pwdCompilata, const QString &server, bool destinatario)
{
    QStringList mancano;
    if (server.trimmed().isEmpty())
        mancano << QStringLiteral("server SMTP");
    if (login.trimmed().isEmpty())
        mancano << QStringLiteral("login");
    if (!pwdCompilata)
        mancano << QStringLiteral("password");
    if (!destinatario)
        mancano << QStringLiteral("destinatario (indirizzo temporaneo o EmailTo)");
    return mancano;
}

QString MotivoRichiestaDatiEmail()
{
    // The server's name is read for the refusal message alone; its absence is not one of the
    // reasons given here.
    const QString server = LeggiParEmail(QStringLiteral("EmailServerSMTP")).toString().trimmed();
    const bool login = !LeggiParEmail(QStringLiteral("EmailLogin")).toString().trimmed().isEmpty();
    bool password = false;
    try {
        password = !PasswordEmail(QStringLiteral("EmailPwd")).isEmpty();
    } catch (const ErroreRT &e) {
        // The menu's password file refused: that is what the cashier must hear.
        return e.Descrizione();
    }
    // No server is contacted: with login and password both filled, the refusal is deduced, so this
    // wording suits a request made after a failed send.
    if (login && password)
        return QStringLiteral("Login o password non valida per spedizione email: il server %1 li ha rifiutati.\n"
                              "Scrivere login e password giusti nei parametri PDF/Email e confermare con Ok.")
            .arg(server.isEmpty() ? QStringLiteral("SMTP") : server);
    if (!login && !password)
        return QStringLiteral("Mancano login e password per spedire l'email: non sono mai stati impostati.\n"
                              "Scriverli in \"Login Email\" e \"Pwd Email\" nei parametri PDF/Email e confermare con Ok.");
    if (!login)
        return QStringLiteral("Manca il login per spedire l'email: non è mai stato impostato.\n"
                              "Scriverlo in \"Login Email\" nei parametri PDF/Email e confermare con Ok.");
    // Reached with a login and no password, since the three other combinations have already
    // returned.
    return QStringLiteral("Manca la password per spedire l'email: non è mai stata impostata.\n"
                          "Scriverla in \"Pwd Email\" nei parametri PDF/Email e confermare con Ok.");
}

QVariant LeggiParEmail(const QString &psChiave)
{
    // The two text keys are handled before the menu is tested, because their content comes from
    // the stored texts and not from a parameter of that name.
    if (psChiave.compare(QLatin1String("EmailTesto"), Qt::CaseInsensitive) == 0)
        return TestoMemorizzato(false);
    if (psChiave.compare(QLatin1String("EmailOggetto"), Qt::CaseInsensitive) == 0)
        return TestoMemorizzato(true);
    if (!goMenuClient)
        return QString();
    const QVariant valore = goMenuClient->LeggiPar(ChiaveAttiva(psChiave), QString());
    const bool indirizzo = psChiave.compare(QLatin1String("EmailInd"), Qt::CaseInsensitive) == 0 ||
                           psChiave.compare(QLatin1String("EmailReplay"), Qt::CaseInsensitive) == 0;
    // An empty address is returned as it is; wrapping it would make it look filled and defeat the
    // tests for a missing one.
    if (indirizzo && !valore.toString().isEmpty()) {
        // Types "S" and "E" get the bare address. Any other type, an unset one included, gets
        // EmailCentro in double quotes followed by the address in angle brackets. The inner reads
        // ask for keys that are not addresses, so the recursion stops at one level.
        const QString tipo = LeggiParEmail(QStringLiteral("EmailTipoInvio")).toString();
        if (!uguale(tipo, "S") && !uguale(tipo, "E"))
            return QStringLiteral("\"") + LeggiParEmail(QStringLiteral("EmailCentro")).toString() +
                   QStringLiteral("\" <") + valore.toString() + u'>';
    }
    return valore;
}

// A psIndirizzo that is not empty merely counts as a recipient being present: it is not written,
// so the caller must already have stored it as the option "EmailTo". With an empty one, the
// temporary address of this print wins over the general EmailTo setting.
void InviaEmail(const QString &psIndirizzo)
{
    OpzSta *opz = OpzioniCorrenti();
    // 1.
    if (!opz || !opz->OpzAttiva(QStringLiteral("EmailInvia")))
        return;
    const auto par = [](const char *chiave) { return LeggiParEmail(QLatin1String(chiave)).toString(); };

    // 2. The password is only said to be there or not.
    const QString login = par("EmailLogin");
    const QString password = PasswordEmail(QStringLiteral("EmailPwd"));
    const bool pwdCompilata = !password.isEmpty();
    const QString server = par("EmailServerSMTP");
    const QString emailTo = par("EmailTo");
    const QString temporaneo = opz->LeggiOpz(QStringLiteral("EmailToTemp")).toString();
    // One recipient out of three is enough: the caller's, the temporary one or the general one.
    const QStringList mancano = DatiEmailMancanti(login, pwdCompilata, server,
                                                  !(psIndirizzo.isEmpty() && temporaneo.isEmpty() && emailTo.isEmpty()));
    // The check comes before the first ScriviOpz, so an error leaves the print's options as they
    // were.
    if (!mancano.isEmpty())
        throw ErroreRT(-123, QStringLiteral("Mancano dati necessari per l'invio dell'email: ") + mancano.join(QStringLiteral(", ")) +
                                 QStringLiteral("\n - Login: ") + login +
                                 QStringLiteral(" - pwd compilata: ") +
                                 (pwdCompilata ? QStringLiteral("Sì") : QStringLiteral("No")) +
                                 QStringLiteral(" - SMTP: ") + server + QStringLiteral(" - Emailto: ") + emailTo +
                                 QStringLiteral(" - Ind.Temp: ") + temporaneo);

    // 3.–6.
    if (psIndirizzo.isEmpty())
        opz->ScriviOpz(QStringLiteral("EmailTo"), 12, temporaneo.isEmpty() ? emailTo : temporaneo);
    opz->ScriviOpz(QStringLiteral("EmailTipoInvio"), 12, par("EmailTipoInvio"));
    // The stored texts still hold their placeholders; they are resolved against this print's
    // options, whose caption and description TitoloDaMenu must have set by now.
    opz->ScriviOpz(QStringLiteral("EmailOggetto"), 12, SostituisciSegnaposti(par("EmailOggetto"), true, opz));
    opz->ScriviOpz(QStringLiteral("EmailTesto"), 12, SostituisciSegnaposti(par("EmailTesto"), false, opz));

    // 7. Then the CA file the sender verifies the server against (empty: the system's store).
    for (const char *chiave : {"EmailFileLog", "EmailInd", "EmailCentro", "EmailSMTPtipo", "EmailServerSMTP",
                               "EmailReplay"})
        opz->ScriviOpz(QLatin1String(chiave), 12, LeggiParEmail(QLatin1String(chiave)));
    // Kept out of the loop above because the setting may be stored as "S", "1" or a flag, and the
    // option must be a truth value.
    opz->ScriviOpz(QStringLiteral("EmailFlagNotifica"), 12, Vero(LeggiParEmail(QStringLiteral("EmailFlagNotifica"))));
    // EmailPwd takes the password read at the start, since LeggiParEmail does not hand it out; the
    // other keys go through the common reader.
    for (const char *chiave : {"EmailLogin", "EmailPwd", "EmailUsaSSL", "EmailDirStunnel", "EmailNumPorta",
                               "EmailLogSee", "EmailFileCA"})
        opz->ScriviOpz(QLatin1String(chiave), 12,
                       qstrcmp(chiave, "EmailPwd") == 0 ? QVariant(password) : LeggiParEmail(QLatin1String(chiave)));
}

bool ChiediDatiEmail(bool pbInvia, bool pbOpzSta)
{
    // 1.–4.
    FrmSceltaStamForm *finestra = FrmSceltaStamForm::Carica();
    OpzSta *opz = OpzioniCorrenti();
    if (pbOpzSta)
        finestra->ogOpzSta = opz;
    // What the print already sends to, and with what texts: the receipt's own, which asking the
    // login again must not turn into the general ones.
    const QString temporaneo = opz ? opz->LeggiOpz(QStringLiteral("EmailToTemp")).toString() : QString();
    // Recipient, temporary address and texts are copied before the window opens, because the user
    // can change the options there and InviaEmail overwrites them afterwards.
    const QString destinatario = opz ? opz->LeggiOpz(QStringLiteral("EmailTo")).toString() : QString();
    const QVariant oggetto = opz ? opz->LeggiOpz(QStringLiteral("EmailOggetto")) : QVariant();
    const QVariant testo = opz ? opz->LeggiOpz(QStringLiteral("EmailTesto")) : QVariant();
    finestra->oiRichDatiEmail = 1000;
    finestra->osMotivoRichDatiEmail = MotivoRichiestaDatiEmail();
    bool confermato = finestra->RichDatiEmail();
    // The global is compared with the window before closing it, so a window that is no longer the
    // current one is not touched.
    if (goFrmSceltaStam == finestra)
        finestra->close();

    // 5.
    if (pbInvia && confermato) {
        try {
            // A temporary address typed meanwhile is this print's recipient now.
            const QString nuovoTemporaneo = opz ? opz->LeggiOpz(QStringLiteral("EmailToTemp")).toString() : QString();
            // With recipient A and the temporary address unchanged, A is passed on, "EmailTo"
            // stays and the print's own texts are put back below. If the user typed B meanwhile,
            // an empty text is passed, so InviaEmail makes B the recipient and the general texts
            // remain.
            const bool tieni = !destinatario.isEmpty() && nuovoTemporaneo == temporaneo;
            InviaEmail(tieni ? destinatario : QString());
            // With "EmailInvia" off, InviaEmail returned before writing anything, so there is
            // nothing to put back.
            if (tieni && opz && opz->OpzAttiva(QStringLiteral("EmailInvia"))) {
                opz->ScriviOpz(QStringLiteral("EmailOggetto"), 12, oggetto);
                opz->ScriviOpz(QStringLiteral("EmailTesto"), 12, testo);
            }
        } catch (const std::exception &) {
            // The error is not shown here: the caller learns from the false result that the
            // options were not fully prepared, even though the user confirmed.
            confermato = false;
        }
    }
    return confermato;
}

} // namespace QorendaUtilStampe
