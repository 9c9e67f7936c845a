/*
 * Turns each call for the menu into a numbered, framed message on a local socket and waits for the
 * answer with the same number. Connetti opens and checks the link, and the request methods all
 * pass through richiesta, which needs that link. Whatever arrives goes through one buffer, from
 * which leggiDisponibili cuts messages and gestisciMessaggio sorts them: an answer fills the
 * single waiting slot, a command joins a queue. That queue is emptied later by
 * eseguiComandiInAttesa, started by a timer, so a handler can make requests of its own.
 * Disconnetti ends the link, after the running handler's answer if there is one.
 */
#include "platform/menu/MenuClient.h"

#include "platform/errori/CodiciErrore.h"
#include "platform/errori/ErroreRT.h"
#include "platform/menu/MenuLink.h"
#include "platform/menu/SegretiMenu.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <unistd.h>

namespace {

const QString TestoNonInEsecuzione = QStringLiteral("Il menu principale non è in esecuzione");
// The %1 takes the name of the request that found the link gone, for instance LeggiPar.
const QString TestoMenuPerso = QStringLiteral("Il menu principale non è più in esecuzione: il collegamento si è "
                                              "interrotto (%1).\nChiudere Vendulini e avviarlo di nuovo dal menu "
                                              "principale.");

QString TestoDi(const QVariant &v)
{
    // A nullptr variant is mapped to an empty text by hand; an invalid one already gives an empty
    // text through toString.
    return v.metaType().id() == QMetaType::Nullptr ? QString() : v.toString();
}

} // namespace

MenuClient::MenuClient(QObject *parent) : QObject(parent) {}

MenuClient::~MenuClient()
{
    // Only the object the global points to clears it; destroying another instance leaves
    // goMenuClient as it is.
    if (goMenuClient == this)
        goMenuClient = nullptr;
}

void MenuClient::ImpostaPercorsoSocket(const QString &percorso) { mPercorso = percorso; }

QString MenuClient::PercorsoSocket() const { return mPercorso.isEmpty() ? MenuLink::PercorsoSocket() : mPercorso; }

// Zero or a negative value falls back to the default: 250 stays 250, -1 becomes 10000. The
// deadline in richiesta counts on this, since Qt takes a negative timeout as no limit at all.
void MenuClient::ImpostaAttesaMassima(int ms) { mAttesa = ms > 0 ? ms : AttesaPredefinita; }

int MenuClient::AttesaMassima() const { return mAttesa; }

// False does not mean mSocket is null: when the menu drops the link the socket object stays until
// chiudiCollegamento, and richiesta uses that difference to choose its error.
bool MenuClient::Connesso() const { return mSocket && mSocket->state() == QLocalSocket::ConnectedState; }

void MenuClient::chiudiCollegamento()
{
    if (!mSocket)
        return;
    // The member is emptied and the signals are cut before the abort, so nothing that the abort
    // sets off can come back into this object through the old socket.
    QLocalSocket *s = mSocket;
    mSocket = nullptr;
    s->disconnect(this);
    s->abort();
    s->deleteLater();
    // Half a message of the old stream must not stand in front of the next link's bytes, and
    // queued commands belong to the link that brought them. mUltimoId is left alone, so numbers
    // are not reused after a new Connetti.
    mBuffer.clear();
    mComandi.clear();
    mIdInAttesa = 0;
    mChiusuraRinviata = false;
}

void MenuClient::scrivi(const QJsonObject &msg)
{
    // Without a live link the message is dropped silently; a caller that needs to know must use
    // richiesta.
    if (!Connesso())
        return;
    mSocket->write(MenuLink::Cornice(msg));
    mSocket->flush();
}

void MenuClient::Connetti(const QString &psIdMenu, const QString &psChiavePrg, const QString &psKeySec,
                          QVariant *pvRitorno)
{
    // A second Connetti starts afresh: the earlier link goes first, together with its unread bytes
    // and waiting commands.
    chiudiCollegamento();
    mErroreNumero = 0;
    mErroreDescrizione.clear();

    QString motivo;
    // A path set by the program is taken as it is; otherwise an empty path means MenuLink refused
    // to give one, and motivo says why.
    const QString percorso = mPercorso.isEmpty() ? MenuLink::PercorsoSocket(&motivo) : mPercorso;
    if (percorso.isEmpty())
        throw ErroreRT(MenuLink::ErrAccessoNegato, QStringLiteral("Collegamento col menu non sicuro: ") + motivo);

    // The socket stays in a local variable until the peer's user has been checked, so no request
    // or key can be sent over it before then.
    auto *s = new QLocalSocket(this);
    s->connectToServer(percorso);
    if (!s->waitForConnected(mAttesa)) {
        delete s;
        throw ErroreRT(CodiciErrore::MenuNonInEsecuzione, TestoNonInEsecuzione);
    }
    // Whoever listens there must be this user's own menu.
    if (!MenuLink::PeerAmmesso(MenuLink::UidPeer(s->socketDescriptor()), ::geteuid())) {
        s->abort();
        delete s;
        throw ErroreRT(MenuLink::ErrAccessoNegato, QStringLiteral("Il menu in ascolto appartiene a un altro utente"));
    }
    mSocket = s;
    connect(s, &QLocalSocket::readyRead, this, &MenuClient::leggiDisponibili);

    // A link whose registration fails is not kept: it is closed and the error passed on, so after
    // a throw the object is unconnected and Connetti can be called again.
    try {
        const QVariant r = richiesta(QStringLiteral("Connetti"), {psIdMenu, psChiavePrg, psKeySec});
        if (pvRitorno)
            *pvRitorno = r;
    } catch (...) {
        chiudiCollegamento();
        throw;
    }
}

// Sends one request and blocks until its answer, an error, the loss of the link or the deadline.
// There is one slot for the awaited answer, so requests must not overlap; they don't, because
// commands arriving during the wait are queued rather than run.
QVariant MenuClient::richiesta(const QString &op, const QVariantList &argomenti)
{
    // No socket object means never linked, or closed on our side. A link the menu dropped still
    // has its object and is reported further down with the other text.
    if (!mSocket)
        throw ErroreRT(CodiciErrore::MenuNonInEsecuzione, TestoNonInEsecuzione);

    // Numbers start at 1, which leaves 0 free in mIdInAttesa to mean that nobody is waiting.
    const qint64 id = ++mUltimoId;
    QElapsedTimer durata;
    durata.start();
    // The count is made in a destructor so that requests ending in an exception are counted and
    // timed too.
    struct Conta {
        ContoRichieste &conto;
        QElapsedTimer &durata;
        ~Conta()
        {
            ++conto.numero;
            conto.nanosecondi += durata.nsecsElapsed();
        }
    } conta{mConto, durata};
    const QByteArray cornice = MenuLink::Cornice(MenuLink::Richiesta(id, op, argomenti));
    // The limit applies to the message without the four bytes subtracted here. Checking before
    // mIdInAttesa is set leaves the link usable after the throw.
    if (quint32(cornice.size() - 4) > MenuLink::LunghezzaMassima)
        throw ErroreRT(MenuLink::ErrMessaggioNonValido, QStringLiteral("Richiesta al menu troppo lunga (%1)").arg(op));
    mIdInAttesa = id;
    mRisposta = QJsonObject();
    mErroreNumero = 0;
    mErroreDescrizione.clear();
    if (Connesso()) {
        mSocket->write(cornice);
        mSocket->flush();
    }

    const QDeadlineTimer scadenza(mAttesa);
    for (;;) {
        // Reading comes before the tests on link and deadline, so an answer that arrived just
        // before the menu closed, or at the last moment, is still taken.
        leggiDisponibili();
        // An accepted answer holds at least its id, so an empty object can stand for no answer
        // yet.
        if (!mRisposta.isEmpty())
            break;
        if (!Connesso()) {
            mIdInAttesa = 0;
            // What the menu said before closing, or a broken stream, explains the loss better than
            // the general text and takes precedence.
            if (mErroreNumero != 0)
                throw ErroreRT(mErroreNumero, mErroreDescrizione);
            // The menu is gone (ended, or killed): nothing the program asks of it can be answered
            // any more, and only a new start from the menu links them again.
            throw ErroreRT(MenuLink::ErrMenuNonRisponde, TestoMenuPerso.arg(op));
        }
        // A timeout leaves the link open: later requests may succeed, and the late answer is
        // discarded by its number.
        if (scadenza.hasExpired()) {
            mIdInAttesa = 0;
            throw ErroreRT(MenuLink::ErrMenuNonRisponde,
                           QStringLiteral("Il menu principale non risponde (%1): tempo di attesa scaduto").arg(op));
        }
        // Each wait gets only what is left of the whole: with 10000 ms allowed and 300 used, 9700.
        // The minimum of 1 covers a deadline that runs out between the test above and this line.
        const int resta = int(qMax<qint64>(1, scadenza.remainingTime()));
        if (mSocket->bytesToWrite() > 0)
            mSocket->waitForBytesWritten(resta);
        else
            mSocket->waitForReadyRead(resta);
    }

    // The slot is freed before the answer is examined, so an error thrown below leaves nothing
    // behind for the next request.
    mIdInAttesa = 0;
    const QJsonObject r = mRisposta;
    mRisposta = QJsonObject();
    if (r.contains(QStringLiteral("errore"))) {
        const QJsonObject e = r.value(QStringLiteral("errore")).toObject();
        throw ErroreRT(long(e.value(QStringLiteral("numero")).toInteger(MenuLink::ErrMessaggioNonValido)),
                       e.value(QStringLiteral("descrizione")).toString());
    }
    return MenuLink::AVariante(r.value(QStringLiteral("valore")));
}

void MenuClient::leggiDisponibili()
{
    if (!mSocket)
        return;
    // A read may bring part of a message or several at once. The loop takes out the complete ones
    // and an unfinished tail stays in mBuffer for the next call, whether from readyRead or from
    // richiesta's wait.
    mBuffer += mSocket->readAll();
    for (;;) {
        QJsonObject msg;
        switch (MenuLink::EstraiMessaggio(mBuffer, msg)) {
        case MenuLink::Esito::Incompleto:
            return;
        case MenuLink::Esito::NonValido:
            scrivi(MenuLink::Errore(MenuLink::ErrMessaggioNonValido, QStringLiteral("Messaggio non valido")));
            continue;
        case MenuLink::Esito::Fuori:
            // The stream cannot be followed any more: drop the link rather than guess.
            mErroreNumero = MenuLink::ErrMessaggioNonValido;
            mErroreDescrizione = QStringLiteral("Messaggio del menu non valido: collegamento chiuso");
            mBuffer.clear();
            // The abort makes Connesso() false, which is how a waiting richiesta notices and
            // throws the error stored above.
            mSocket->abort();
            return;
        case MenuLink::Esito::Completo:
            gestisciMessaggio(msg);
            if (!mSocket)
                return;
            continue;
        }
    }
}

void MenuClient::gestisciMessaggio(const QJsonObject &msg)
{
    const QString tipo = msg.value(QStringLiteral("tipo")).toString();
    // If request 7 timed out and 8 is waiting, a late answer with id 7 is ignored. A missing id
    // reads as -1, which matches no request.
    if (tipo == QLatin1String("risposta")) {
        // Answers of requests that timed out are late: nobody waits for them any more.
        if (mIdInAttesa != 0 && msg.value(QStringLiteral("id")).toInteger(-1) == mIdInAttesa)
            mRisposta = msg;
    } else if (tipo == QLatin1String("comando")) {
        mComandi.append(msg);
        pianificaComandi();
    } else if (tipo == QLatin1String("errore")) {
        // This message is tied to no request, so it is only remembered; richiesta raises it if the
        // link then proves closed.
        mErroreNumero = long(msg.value(QStringLiteral("numero")).toInteger(MenuLink::ErrMessaggioNonValido));
        mErroreDescrizione = msg.value(QStringLiteral("descrizione")).toString();
    } else {
        scrivi(MenuLink::Errore(MenuLink::ErrMessaggioNonValido,
                                QStringLiteral("Tipo di messaggio sconosciuto: %1").arg(tipo)));
    }
}

// One timer is enough for any number of queued commands, and none is needed while a handler runs,
// because the running loop also picks up what is added meanwhile.
void MenuClient::pianificaComandi()
{
    // Commands run from the event loop, never inside a request's wait.
    if (mEsecuzionePianificata || mInEsecuzione)
        return;
    mEsecuzionePianificata = true;
    QTimer::singleShot(0, this, &MenuClient::eseguiComandiInAttesa);
}

void MenuClient::eseguiComandiInAttesa()
{
    mEsecuzionePianificata = false;
    if (EventiInAttesa::Trattenuto()) {
        // The flag lets only one callback be registered per hold, however often this is reached;
        // the callback goes back through the timer rather than running commands on the spot.
        if (!std::exchange(mTrattenuti, true))
            EventiInAttesa::QuandoLibero(this, [this] {
                mTrattenuti = false;
                pianificaComandi();
            });
        return;
    }
    if (mInEsecuzione)
        return;
    // A handler can open a window with its own event loop, in which this object may be destroyed;
    // the pointer tells whether members may still be touched after the signal.
    QPointer<MenuClient> io(this);
    mInEsecuzione = true;
    while (mSocket && !mComandi.isEmpty()) {
        const QJsonObject c = mComandi.takeFirst();
        const QJsonValue idv = c.value(QStringLiteral("id"));
        const QJsonValue com = c.value(QStringLiteral("com"));
        qint64 id = 0;
        // A malformed command still gets an answer, under its own id if that is valid and under 0
        // if not, and the queue goes on.
        if (!MenuLink::IdValido(idv, &id) || !com.isString()) {
            scrivi(MenuLink::RispostaErrore(QStringLiteral("esito"), MenuLink::IdValido(idv, &id) ? id : 0,
                                            MenuLink::ErrMessaggioNonValido, QStringLiteral("Comando non valido")));
            continue;
        }
        QVariant risposta;
        long numero = 0;
        QString descrizione;
        // Exceptions must not escape into the Qt event loop that called this, so each becomes an
        // error answer to the menu.
        try {
            emit EseguiComando(c.value(QStringLiteral("idMenu")).toString(), c.value(QStringLiteral("keySec")).toString(),
                               com.toString(), MenuLink::AVariante(c.value(QStringLiteral("param"))), risposta);
        } catch (const ErroreRT &e) {
            numero = e.Numero();
            descrizione = e.Descrizione();
        } catch (const std::exception &e) {
            numero = MenuLink::ErrMessaggioNonValido;
            descrizione = QString::fromLocal8Bit(e.what());
        } catch (...) {
            numero = MenuLink::ErrMessaggioNonValido;
            descrizione = QStringLiteral("Errore imprevisto nel comando %1").arg(com.toString());
        }
        if (!io)
            return;
        if (numero != 0)
            scrivi(MenuLink::RispostaErrore(QStringLiteral("esito"), id, numero, descrizione));
        else
            scrivi(MenuLink::Risposta(QStringLiteral("esito"), id, risposta));
        if (mChiusuraRinviata) {
            // Closing aborts the socket and would discard unsent bytes, so the answer is given
            // time to leave first. The closing also empties mSocket and the queue, which ends the
            // loop.
            if (mSocket)
                mSocket->waitForBytesWritten(mAttesa);
            chiudiCollegamento();
        }
    }
    mInEsecuzione = false;
}

QString MenuClient::ComandoMenu(const QString &psComando, const QString &psAmbito, const QVariant &pvParam,
                                QVariant *pvRitorno)
{
    const QVariant r = richiesta(QStringLiteral("ComandoMenu"), {psComando, psAmbito, pvParam});
    if (pvRitorno)
        *pvRitorno = r;
    return TestoDi(r);
}

DatiLancioMenu MenuClient::DatiLancio()
{
    const QVariant r = richiesta(QStringLiteral("DatiLancio"), {});
    // Keys are compared in lower case, so osParam and OSPARAM both fill the same field. A missing
    // key, or an answer that is not a map, gives empty texts rather than an error.
    QVariantMap m;
    const QVariantMap daMenu = r.toMap();
    for (auto it = daMenu.cbegin(); it != daMenu.cend(); ++it)
        m.insert(it.key().toLower(), it.value());
    DatiLancioMenu d;
    d.osParam = TestoDi(m.value(QStringLiteral("osparam")));
    d.osChiLancia = TestoDi(m.value(QStringLiteral("oschilancia")));
    d.osKeySecLancia = TestoDi(m.value(QStringLiteral("oskeyseclancia")));
    d.osParamLancia = TestoDi(m.value(QStringLiteral("osparamlancia")));
    d.osTipoForm = TestoDi(m.value(QStringLiteral("ostipoform")));
    return d;
}

QString MenuClient::PercorsoIni() { return TestoDi(richiesta(QStringLiteral("PercorsoIni"), {})); }

QVariant MenuClient::LeggiPar(const QString &psNome, const QString &psDefault, QVariant *pvSpare)
{
    // A password is never a plain parameter: not even asked, whatever the menu would answer.
    if (SegretiMenu::NomeSegreto(psNome)) {
        if (pvSpare)
            *pvSpare = QVariant();
        return psDefault;
    }
    // The default travels with the request, and the menu's answer is handed back unchanged.
    const QVariant r = richiesta(QStringLiteral("LeggiPar"), {psNome, psDefault});
    if (pvSpare)
        *pvSpare = QVariant();
    return r;
}

QString MenuClient::LeggiSegreto(const QString &psNome)
{
    // The mirror of the test in LeggiPar: a name is served by one of the two methods only, and a
    // wrong one raises before anything is sent.
    if (!SegretiMenu::NomeSegreto(psNome))
        throw ErroreRT(MenuLink::ErrMessaggioNonValido, QStringLiteral("%1 non è una password del menu").arg(psNome));
    return TestoDi(richiesta(QStringLiteral("LeggiSegreto"), {psNome}));
}

void MenuClient::ScriviPar(const QString &psNome, const QString &psVuoto, const QVariant &pvValore)
{
    richiesta(QStringLiteral("ScriviPar"), {psNome, psVuoto, pvValore});
}

QDate MenuClient::DataLavoro()
{
    const QVariant r = richiesta(QStringLiteral("DataLavoro"), {});
    // The date may come as a date, as a date with time, whose time is dropped, or as text such as
    // 31/12/2024. Text in another form gives an invalid QDate, not an exception, so callers should
    // test isValid().
    if (r.metaType().id() == QMetaType::QDate)
        return r.toDate();
    if (r.metaType().id() == QMetaType::QDateTime)
        return r.toDateTime().date();
    return QDate::fromString(r.toString(), QStringLiteral("dd/MM/yyyy"));
}

QString MenuClient::Terminale() { return TestoDi(richiesta(QStringLiteral("Terminale"), {})); }

QString MenuClient::Utente() { return TestoDi(richiesta(QStringLiteral("Utente"), {})); }

QVariant MenuClient::LeggiVarComune(const QString &psNome, int piTipo, bool pbFlag, QVariant *pvValore)
{
    const QVariant r = richiesta(QStringLiteral("LeggiVarComune"), {psNome, piTipo, pbFlag});
    if (pvValore)
        *pvValore = r;
    return r;
}

void MenuClient::DatiAttiva(const QString &psKeySec, QVariant *pvRitorno)
{
    const QVariant r = richiesta(QStringLiteral("DatiAttiva"), {psKeySec});
    if (pvRitorno)
        *pvRitorno = r;
}

// The answer's value is dropped but still waited for, so a refusal or silence of the menu raises
// ErroreRT here. The same holds for FormChiusa, LanciaPrg, LanciaPrgClie and AttivaMenu.
void MenuClient::PassaA(const QString &psTitolo, const QString &psNomeForm, const QString &psKeySec)
{
    richiesta(QStringLiteral("PassaA"), {psTitolo, psNomeForm, psKeySec});
}

void MenuClient::FormChiusa(const QString &psKeySec) { richiesta(QStringLiteral("FormChiusa"), {psKeySec}); }

void MenuClient::LanciaPrg(const QString &psKey, const QString &psKeySec, const QString &psParam)
{
    richiesta(QStringLiteral("LanciaPrg"), {psKey, psKeySec, psParam});
}

void MenuClient::LanciaPrgClie(const QString &psAmbito, const QString &psParam)
{
    richiesta(QStringLiteral("LanciaPrgClie"), {psAmbito, psParam});
}

void MenuClient::AttivaMenu(const QString &psAmbito) { richiesta(QStringLiteral("AttivaMenu"), {psAmbito}); }

void MenuClient::Disconnetti()
{
    // Without a link there is nothing to leave, so a repeated call does no harm.
    if (!mSocket)
        return;
    try {
        richiesta(QStringLiteral("Disconnetti"), {});
    } catch (const ErroreRT &) {
        // A menu already gone is what we wanted anyway.
    }
    if (mInEsecuzione)
        mChiusuraRinviata = true; // the running command's answer still has to reach the menu
    else
        chiudiCollegamento();
}
