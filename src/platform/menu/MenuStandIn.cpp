/*
 * Plays the menu for the programs it launches: it answers their requests over a local socket from
 * menu.ini, a separate password file and a read-only SQLite database, and sends them commands.
 * Avvia loads the files and opens the server; nuovaConnessione admits or refuses a peer, leggi
 * cuts its bytes into messages, and gestisci passes them to esegui or esito. A command sent waits
 * in mInviati under its id until its answer arrives or chiusa finds the link gone. Writing may
 * drop a client and end its session, so code that goes on using a socket after scrivi looks it up
 * in mSessioni again.
 */
#include "platform/menu/MenuStandIn.h"

#include "platform/errori/ErroreRT.h"
#include "platform/menu/MenuLink.h"
#include "platform/menu/ParametriEmail.h"
#include "platform/testo/PercorsiIni.h"
#include "platform/testo/Variante.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <QTimer>
#include <QDeadlineTimer>
#include <QSqlDriver>
#include <atomic>
#include <dlfcn.h>
#include <unistd.h>

namespace {

const QString SezMenu = QStringLiteral("Menu");
const QString SezParametri = QStringLiteral("Parametri");
const QString SezVarComuni = QStringLiteral("VarComuni");
const QString SezTastiCtrl = QStringLiteral("TastiCtrl");

constexpr long ErrFileNonTrovato = 3024;
constexpr long ErrAccessoFile = SegretiMenu::ErrFile;

// ASCII digits only, the set that CodificaIni and DecodificaIni must agree on for an escape to be
// recognised.
bool Esadecimale(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool Uguale(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A value as menu.ini holds it.
QString TestoIni(const QVariant &v)
{
    // Null is stored as empty text here, where MenuLink::Testo would write the word "Null" into
    // the file.
    if (!v.isValid() || v.metaType().id() == QMetaType::Nullptr)
        return QString();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return MenuLink::Testo(v);
}

// Puts a deadline on the statements of an open SQLite connection: the engine's progress
// handler interrupts a statement still running when it expires. Qt's driver keeps the engine
// private, so its entry point is looked up in the library the driver has loaded. False when it
// cannot be set.
bool ScadenzaSqlite(const QSqlDatabase &db, QDeadlineTimer *scadenza)
{
    using Gestore = int (*)(void *);
    using ImpostaGestore = void (*)(void *, int, Gestore, void *);
    // The lookup runs on the first call and its result, found or not, is kept for the life of the
    // process.
    static const ImpostaGestore imposta = [] {
        // RTLD_NOLOAD gives a handle only if the library is already loaded. Loading another copy
        // would yield a function that does not belong to the engine owning the connection. Failing
        // that, the symbol is sought among those already visible to the process.
        void *lib = ::dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_NOLOAD);
        void *f = lib ? ::dlsym(lib, "sqlite3_progress_handler") : ::dlsym(RTLD_DEFAULT, "sqlite3_progress_handler");
        return reinterpret_cast<ImpostaGestore>(f);
    }();
    const QVariant h = db.driver()->handle();
    // The type name must match before the cast below: the variant then holds a sqlite3 pointer,
    // and constData gives the address of that pointer.
    if (!imposta || !h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return false;
    void *conn = *static_cast<void *const *>(h.constData());
    if (!conn)
        return false;
    // The engine calls the handler about every 1000 of its virtual machine steps, and a non-zero
    // result interrupts the statement. It keeps the bare pointer to the deadline, which must
    // therefore outlive the running statements.
    imposta(conn, 1000, [](void *d) { return static_cast<QDeadlineTimer *>(d)->hasExpired() ? 1 : 0; }, scadenza);
    return true;
}

// The parameters kept in the private file rather than in menu.ini: the SMTP passwords and the
// databases' (the company database's, the SQL user's, the common database's).
bool ESegreto(const QString &nome) { return SegretiMenu::NomeSegreto(nome); }

} // namespace

// State of one admitted link. It is held by shared pointer so that leggi can go on using it after
// chiusa has taken it out of the map.
struct MenuStandIn::Sessione {
    // Bytes received but not yet cut into messages; the start of a frame waits here for the rest.
    QByteArray buffer;
    // Set by "connetti" and cleared by "disconnetti": tells a program that can receive commands
    // from a client that merely makes requests.
    bool programma = false;
};

// Admits the menu's own effective user unless ImpostaUidAmmesso changes it. Nothing is read or
// opened before Avvia.
MenuStandIn::MenuStandIn(const QString &cartellaDati, QObject *parent)
    : QObject(parent), mCartella(cartellaDati), mUidAmmesso(::geteuid())
{
}

MenuStandIn::~MenuStandIn()
{
    // What the menu started goes with it: a till left without its menu could only be refused
    // at the next start.
    TerminaProgrammi();
}

// Asks each running program to end, then kills it if it has not done so in time. The programs are
// handled one after the other and each may take two waits, so two programs that do not react can
// block the caller for up to four times attesaMs.
void MenuStandIn::TerminaProgrammi(int attesaMs)
{
    for (const QPointer<QProcess> &p : std::as_const(mProcessi)) {
        // The pointer turns null if the process object has been deleted in the meantime.
        if (!p || p->state() == QProcess::NotRunning)
            continue;
        // Its end is this menu's doing, not the program's own: no end of the menu follows from it.
        p->disconnect(this);
        emit Evento(QStringLiteral("Chiusura del programma avviato (processo %1)").arg(p->processId()));
        p->terminate();
        if (!p->waitForFinished(attesaMs)) {
            p->kill();
            // The second wait lets the killed process be collected before the list is emptied.
            p->waitForFinished(attesaMs);
        }
    }
    mProcessi.clear();
}

// To be set before Avvia, which looks for the default path only while this one is empty.
void MenuStandIn::ImpostaPercorsoSocket(const QString &percorso) { mPercorsoSocket = percorso; }

void MenuStandIn::ImpostaUidAmmesso(uid_t uid) { mUidAmmesso = uid; }

// Takes effect at the next Avvia, where the file is loaded; a later change does not reload the
// passwords in memory.
void MenuStandIn::ImpostaFileSegreti(const QString &percorso) { mFileSegreti = percorso; }

// Empty when the passwords were loaded. Otherwise it holds the reason, which leggiSegreto and
// scriviPar pass on to whoever asks.
QString MenuStandIn::ErroreFileSegreti() const { return mErroreSegreti; }

QString MenuStandIn::FileSegreti() const
{
    return mFileSegreti.isEmpty() ? SegretiMenu::PercorsoPredefinito(mCartella) : mFileSegreti;
}

// Read when a select starts, so a change counts from the next one.
void MenuStandIn::ImpostaLimiteSelect(int ms) { mLimiteSelectMs = ms; }

QString MenuStandIn::PercorsoSocket() const { return mPercorsoSocket; }

// The path of menu.ini is given as the base, so a relative name is taken from the data folder and
// not from the current one.
QString MenuStandIn::percorsoDati(const QString &nome) const
{
    return PercorsiIni::DaIni(nome, QDir(mCartella).filePath(QStringLiteral("menu.ini")));
}

// Checks the data folder before a start and returns the first problem found as a sentence for the
// user, or empty text when there is none. It works from the folder alone and does not need Avvia.
QString MenuStandIn::ProblemaMenuIni(const QString &cartellaDati)
{
    // Made absolute so that the messages name the full folder even when "." was given.
    const QString cartella = QDir::cleanPath(QFileInfo(cartellaDati).absoluteFilePath());
    const QString percorso = QDir(cartella).filePath(QStringLiteral("menu.ini"));
    QFile f(percorso);
    if (!f.exists())
        return QStringLiteral("Manca menu.ini in %1").arg(cartella);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Impossibile leggere %1").arg(percorso);
    // Told apart from a missing key, since a file with nothing but white space would otherwise be
    // reported as lacking NomeDBQore.
    if (f.readAll().trimmed().isEmpty())
        return QStringLiteral("menu.ini è vuoto in %1: non contiene i dati del negozio").arg(cartella);
    IniFile ini(percorso);
    if (!ini.Carica())
        return QStringLiteral("Impossibile leggere %1").arg(percorso);
    const auto nome = ini.Valore(SezParametri, QStringLiteral("NomeDBQore"));
    if (!nome)
        return QStringLiteral("menu.ini: manca la chiave NomeDBQore nella sezione [Parametri] (%1)").arg(percorso);
    // Decoded before trimming: a value written as "%20" is a single space and counts as empty.
    if (DecodificaIni(*nome).trimmed().isEmpty())
        return QStringLiteral("menu.ini: la chiave NomeDBQore è vuota (%1)").arg(percorso);
    // The receipt's lines are kept under the user: without one none could be saved.
    const auto utente = ini.Valore(SezMenu, QStringLiteral("Utente"));
    // A key that is present but blank is refused even if USER is set, because menu() falls back to
    // the default only when the key is missing.
    if (utente && DecodificaIni(*utente).trimmed().isEmpty())
        return QStringLiteral("menu.ini: la chiave Utente nella sezione [Menu] è vuota (%1)").arg(percorso);
    if (!utente && qEnvironmentVariable("USER").trimmed().isEmpty())
        return QStringLiteral("menu.ini: manca la chiave Utente nella sezione [Menu] e la variabile USER non è impostata (%1)")
            .arg(percorso);
    return QString();
}

// The default stands in for a missing key only; a key with an empty value gives empty text.
QString MenuStandIn::menu(const QString &chiave, const QString &predefinito) const
{
    const auto v = mIni.Valore(SezMenu, chiave);
    return v ? DecodificaIni(*v) : predefinito;
}

QString MenuStandIn::IdMenu() const { return menu(QStringLiteral("Id"), QStringLiteral("MENU")); }

// Loads everything before it listens, so the first request already finds the settings, passwords
// and launch data. Key, window and launch data are taken from menu.ini here, overwriting what the
// setters put there earlier; the socket path is kept if already set.
bool MenuStandIn::Avvia(QString *errore)
{
    auto fallisci = [&](const QString &motivo) {
        if (errore)
            *errore = motivo;
        return false;
    };

    mIni = IniFile(percorsoDati(QStringLiteral("menu.ini")));
    if (!mIni.Carica())
        return fallisci(QStringLiteral("Impossibile leggere %1").arg(mIni.Percorso()));

    // The passwords are moved out of menu.ini only once their own file has loaded, so none leaves
    // without a place to go. A failed load is remembered and the start goes on; a failed move
    // stops it.
    mSegreti = SegretiMenu(FileSegreti());
    mErroreSegreti.clear();
    if (!mSegreti.Carica(&mErroreSegreti)) {
        // The menu still serves everything else; the password read or written then fails.
    } else if (QString motivo; !spostaSegretiDaMenuIni(&motivo)) {
        return fallisci(motivo);
    }

    mChiave = menu(QStringLiteral("ChiavePrg"), QStringLiteral("VEN"));
    mFinestra = menu(QStringLiteral("Finestra"), QStringLiteral("frmVendulTest"));
    DatiLancioMenu lancio;
    // With the default window and Help set to "guida", osParam becomes "/F frmVendulTest /H
    // guida".
    lancio.osParam = QStringLiteral("/F ") + mFinestra;
    const QString help = menu(QStringLiteral("Help"));
    if (!help.isEmpty())
        lancio.osParam += QStringLiteral(" /H ") + help;
    lancio.osTipoForm = menu(QStringLiteral("TipoForm"));
    mLancio = lancio;

    // Names are lowered after decoding, as ImpostaVarComune and the reading request do, so their
    // case does not matter. Of two names differing only in case, the later one read wins.
    for (const QString &k : mIni.Chiavi(SezVarComuni))
        mVarComuni.insert(DecodificaIni(k).toLower(), DecodificaIni(mIni.Valore(SezVarComuni, k).value_or(QString())));

    if (mPercorsoSocket.isEmpty()) {
        QString motivo;
        mPercorsoSocket = MenuLink::PercorsoSocket(&motivo);
        if (mPercorsoSocket.isEmpty())
            return fallisci(motivo);
    }

    {
        // A socket file left by a menu that died is taken over; a live menu is not.
        QLocalSocket prova;
        // Tried before the file is removed: taking the path from a menu that still listens would
        // leave it running but out of reach.
        prova.connectToServer(mPercorsoSocket);
        if (prova.waitForConnected(1000)) {
            prova.abort();
            return fallisci(QStringLiteral("Un menu è già in esecuzione su %1").arg(mPercorsoSocket));
        }
    }
    // Listening fails while an old socket file occupies the path, hence the removal, and only
    // after the probe found nobody there.
    QLocalServer::removeServer(mPercorsoSocket);
    mServer = new QLocalServer(this);
    // Must be set before listen, which creates the socket with these access rights. The peer's
    // user is checked again on each connection.
    mServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!mServer->listen(mPercorsoSocket))
        return fallisci(QStringLiteral("Impossibile ascoltare su %1: %2").arg(mPercorsoSocket, mServer->errorString()));
    connect(mServer, &QLocalServer::newConnection, this, &MenuStandIn::nuovaConnessione);
    return true;
}

// To be called after Avvia, which sets the key from menu.ini; used by the launches that follow.
void MenuStandIn::ImpostaChiave(const QString &chiave) { mChiave = chiave; }

// Changes the /F argument of later launches. The osParam that Avvia built from the earlier window
// stays until ImpostaLancio replaces it.
void MenuStandIn::ImpostaFinestra(const QString &finestra) { mFinestra = finestra; }

void MenuStandIn::ImpostaLancio(const DatiLancioMenu &lancio) { mLancio = lancio; }

DatiLancioMenu MenuStandIn::Lancio() const { return mLancio; }

// With no settings in menu.ini this gives /M MENU /P VEN /F frmVendulTest.
QStringList MenuStandIn::ArgomentiLancio() const
{
    return {QStringLiteral("/M"), IdMenu(), QStringLiteral("/P"), mChiave, QStringLiteral("/F"), mFinestra};
}

// A missing key and an empty one both lead to the program beside the menu's own executable.
QString MenuStandIn::ProgrammaPredefinito() const
{
    const QString p = menu(QStringLiteral("Programma"));
    if (!p.isEmpty())
        return percorsoDati(p);
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("vendulini"));
}

// Needs the socket path, so Avvia comes first. Blocks until the program has started or failed to;
// its end is reported later through ProgrammaTerminato.
bool MenuStandIn::LanciaProgramma(const QString &programma, QString *errore)
{
    auto *p = new QProcess(this);
    // Starts from the menu's own environment, so the program keeps settings such as the display,
    // and adds where to find this menu and its data.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VENDULINI_MENU_SOCKET"), mPercorsoSocket);
    env.insert(QStringLiteral("VENDULINI_DATA"), mCartella);
    p->setProcessEnvironment(env);
    // The program's output goes straight to the menu's own output and error streams.
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(p, &QProcess::finished, this, [this](int codice, QProcess::ExitStatus stato) {
        // The exit code has no meaning after a crash, so 1 is reported to make it count as a
        // failure.
        emit ProgrammaTerminato(stato == QProcess::NormalExit ? codice : 1);
    });
    p->start(programma, ArgomentiLancio());
    if (!p->waitForStarted()) {
        if (errore)
            *errore = QStringLiteral("Impossibile avviare %1: %2").arg(programma, p->errorString());
        // The error text is read before the object goes. The process is not yet in mProcessi, so
        // no pointer to it stays behind.
        delete p;
        return false;
    }
    // Added after a successful start, so TerminaProgrammi deals with programs that really ran.
    mProcessi.append(p);
    emit Evento(QStringLiteral("Avviato %1 %2").arg(programma, ArgomentiLancio().join(u' ')));
    return true;
}

// Held apart until the program asks for it with "datiattiva"; until then "datilancio" still gives
// the earlier data. A second call replaces what is waiting.
void MenuStandIn::PreparaAttiva(const DatiLancioMenu &nuovo) { mLancioNuovo = nuovo; }

void MenuStandIn::ImpostaVarComune(const QString &nome, const QVariant &valore)
{
    // Stored in lower case to match the key that "leggivarcomune" looks up.
    mVarComuni.insert(nome.toLower(), valore);
}

// Writes as %XX the characters that would not survive in an ini line. A "%" is escaped only where
// two hex digits follow, since it would then read as an escape: "a%41" becomes "a%2541", while
// "50% off" stays as it is.
QString MenuStandIn::CodificaIni(const QString &testo, bool chiave)
{
    QString out;
    const qsizetype n = testo.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = testo.at(i);
        const bool estremo = i == 0 || i == n - 1;
        // Control characters include the line break, which would split the entry in two. White
        // space is escaped at the two ends, where ini readers commonly drop it. In a key, "="
        // would start the value, and a leading ";" or "[" would look like a comment or a section:
        // "a=b" becomes "a%3Db".
        const bool codifica = c.unicode() < 0x20 || c.unicode() == 0x7F
            || (c == u'%' && i + 2 < n && Esadecimale(testo.at(i + 1)) && Esadecimale(testo.at(i + 2)))
            || (estremo && c.isSpace())
            || (chiave && (c == u'=' || (i == 0 && (c == u';' || c == u'['))));
        // Padded to two digits because the decoder reads exactly two: a line feed becomes "%0A".
        if (codifica)
            out += u'%' + QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

// Undoes CodificaIni in one pass. A "%" without two hex digits after it is kept as plain text, so
// values typed by hand such as "50%" read as written.
QString MenuStandIn::DecodificaIni(const QString &testo)
{
    if (!testo.contains(u'%'))
        return testo;
    QString out;
    const qsizetype n = testo.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = testo.at(i);
        if (c == u'%' && i + 2 < n && Esadecimale(testo.at(i + 1)) && Esadecimale(testo.at(i + 2))) {
            out += QChar(char16_t(testo.mid(i + 1, 2).toUShort(nullptr, 16)));
            // Skips the two digits. The decoded character is not examined again, so "%2541" gives
            // "%41" and not "A".
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Accepts a text only if it begins with the word select and holds a single statement. leggiDbMenu
// also opens the database read-only, so this check is not the sole barrier to a write.
bool MenuStandIn::SelectAmmessa(const QString &sql)
{
    QString t = sql.trimmed();
    // Closing semicolons are dropped together with the space around them: "select 1; ;" is checked
    // as "select 1".
    while (t.endsWith(u';'))
        t = t.chopped(1).trimmed();
    // The length test comes before at(6) is read. That character must end the word: "select*"
    // passes, "selection" does not.
    if (!t.startsWith(QStringLiteral("select"), Qt::CaseInsensitive) || t.size() < 7
        || !(t.at(6).isSpace() || t.at(6) == u'*'))
        return false;
    // One statement: no ";" outside quoted names and literals.
    QChar chiusura;
    // chiusura holds the mark that will end the current quotation and is null outside one. "select
    // ';' from t" passes, "select 1; drop table t" is refused at the semicolon. A doubled quote
    // closes and reopens at once, so it needs no case of its own.
    for (const QChar c : t) {
        if (!chiusura.isNull()) {
            if (c == chiusura)
                chiusura = QChar();
        } else if (c == u'\'' || c == u'"' || c == u'`') {
            chiusura = c;
        } else if (c == u'[') {
            chiusura = u']';
        } else if (c == u';') {
            return false;
        }
    }
    // A quotation left open is refused, since a semicolon could have been hidden in it.
    return chiusura.isNull();
}

void MenuStandIn::nuovaConnessione()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket *s = mServer->nextPendingConnection()) {
        // Checked before a session exists: a refused peer never enters mSessioni, and its messages
        // do not reach gestisci.
        if (!MenuLink::PeerAmmesso(MenuLink::UidPeer(s->socketDescriptor()), mUidAmmesso)) {
            rifiuta(s);
            continue;
        }
        mSessioni.insert(s, std::make_shared<Sessione>());
        connect(s, &QLocalSocket::readyRead, this, [this, s] { leggi(s); });
        connect(s, &QLocalSocket::disconnected, this, [this, s] { chiusa(s); });
        // Bytes may have arrived before readyRead was connected; without this call that first
        // request could lie unread until more data came.
        if (s->bytesAvailable() > 0)
            leggi(s);
    }
}

void MenuStandIn::rifiuta(QLocalSocket *s)
{
    // Every request of the peer is answered with the refusal until it goes: closing at once
    // with its request unread could reset the link before it reads why.
    const QString motivo = QStringLiteral("Accesso negato: il menu serve solo i programmi del proprio utente");
    // Owned by the handler below and freed with it, because a refused peer has no session to keep
    // its partial frames in.
    auto buffer = std::make_shared<QByteArray>();
    connect(s, &QLocalSocket::readyRead, s, [s, buffer, motivo] {
        *buffer += s->readAll();
        QJsonObject msg;
        MenuLink::Esito e;
        while ((e = MenuLink::EstraiMessaggio(*buffer, msg)) != MenuLink::Esito::Incompleto) {
            if (e == MenuLink::Esito::Fuori) {
                s->abort();
                return;
            }
            // A peer that keeps asking without reading the refusals is cut off at the same limit
            // as in scrivi.
            if (s->bytesToWrite() > MassimoInAttesa) {
                s->abort();
                return;
            }
            if (msg.value(QStringLiteral("tipo")).toString() == QLatin1String("richiesta"))
                s->write(MenuLink::Cornice(MenuLink::RispostaErrore(
                    QStringLiteral("risposta"), msg.value(QStringLiteral("id")).toInteger(), MenuLink::ErrAccessoNegato, motivo)));
        }
    });
    connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
    // Bounds how long a refused peer can hold the socket. The socket is the timer's context, so
    // nothing runs if it has already been deleted.
    QTimer::singleShot(5000, s, [s] {
        s->abort();
        s->deleteLater();
    });
    // Sent without waiting for a request, so a peer that only listens learns the reason as well.
    s->write(MenuLink::Cornice(MenuLink::Errore(MenuLink::ErrAccessoNegato, motivo)));
    s->flush();
    emit Evento(QStringLiteral("Rifiutato il collegamento di un altro utente"));
}

// Cuts the received bytes into messages and handles them in order. One read may hold several
// frames or part of one; the loop ends at Incompleto and leaves the remainder for the next read.
void MenuStandIn::leggi(QLocalSocket *s)
{
    // This copy keeps the buffer alive if handling a message closes the link and chiusa removes
    // the session.
    const auto ses = mSessioni.value(s);
    if (!ses)
        return;
    ses->buffer += s->readAll();
    for (;;) {
        QJsonObject msg;
        switch (MenuLink::EstraiMessaggio(ses->buffer, msg)) {
        case MenuLink::Esito::Incompleto:
            return;
        case MenuLink::Esito::NonValido:
            scrivi(s, MenuLink::Cornice(MenuLink::Errore(MenuLink::ErrMessaggioNonValido, QStringLiteral("Messaggio non valido"))));
            // scrivi may have dropped the client, in which case the socket must not be used again.
            if (!mSessioni.contains(s))
                return;
            continue;
        case MenuLink::Esito::Fuori:
            // After a length out of range there is no telling where the next message starts, so
            // the rest is thrown away.
            ses->buffer.clear();
            scrivi(s, MenuLink::Cornice(MenuLink::Errore(MenuLink::ErrMessaggioNonValido,
                                                         QStringLiteral("Messaggio non valido: collegamento chiuso"))));
            // Unlike abort, this lets the error message just written go out before the link
            // closes.
            if (mSessioni.contains(s))
                s->disconnectFromServer();
            return;
        case MenuLink::Esito::Completo:
            gestisci(s, msg);
            // Handling a message may end the session, through an answer that the client did not
            // make room for.
            if (!mSessioni.contains(s))
                return;
            continue;
        }
    }
}

// Ends a session: fails the commands still waiting on this link, picks another program if this was
// the current one, and releases the socket.
void MenuStandIn::chiusa(QLocalSocket *s)
{
    // May be reached twice for one socket, by the disconnected signal and by scrivi. The call that
    // removes the session does the work and the other returns here.
    if (!mSessioni.remove(s))
        return;
    for (auto it = mInviati.begin(); it != mInviati.end();) {
        if (it->programma != s) {
            ++it;
            continue;
        }
        const qint64 id = it.key();
        // Copied before the erase, which destroys the entry the iterator points to.
        const ComandoInviato c = *it;
        it = mInviati.erase(it);
        const QString motivo = QStringLiteral("Il programma ha chiuso il collegamento");
        emit EsitoComando(id, QVariant(), MenuLink::ErrMenuNonRisponde, motivo);
        // The client that asked for the command is still waiting for an answer. If it has gone
        // too, scrivi ignores the message.
        if (c.richiedente)
            rispondiErrore(c.richiedente, c.idRichiesta, MenuLink::ErrMenuNonRisponde, motivo);
    }
    if (mProgramma == s) {
        // Another link that announced itself as a program takes over; if there are several, the
        // last one met in the loop is kept. With none left, commands are refused.
        mProgramma = nullptr;
        for (auto it = mSessioni.cbegin(); it != mSessioni.cend(); ++it)
            if (it.value()->programma)
                mProgramma = it.key();
        emit Evento(QStringLiteral("Il programma si è scollegato"));
    }
    // Deferred because this often runs inside a signal of the same socket.
    s->deleteLater();
}

void MenuStandIn::scrivi(QLocalSocket *s, const QByteArray &dati)
{
    // The pointer is only compared here, so a caller may pass a socket whose session has already
    // ended.
    if (!mSessioni.contains(s))
        return;
    // A client that does not read its answers would have the menu queue them for ever: past
    // the limit it is dropped, and the menu goes on serving the others.
    if (s->bytesToWrite() + dati.size() > MassimoInAttesa) {
        emit Evento(QStringLiteral("Collegamento chiuso: il client non legge le risposte"));
        // Discards the queued output. If the disconnected signal has already run chiusa by the
        // time abort returns, the call below finds no session and does nothing.
        s->abort();
        chiusa(s);
        return;
    }
    s->write(dati);
    // Hands the bytes to the system now instead of at the next turn of the event loop.
    s->flush();
}

void MenuStandIn::rispondi(QLocalSocket *s, qint64 id, const QVariant &valore)
{
    scrivi(s, MenuLink::Cornice(MenuLink::Risposta(QStringLiteral("risposta"), id, valore)));
}

void MenuStandIn::rispondiErrore(QLocalSocket *s, qint64 id, long numero, const QString &descrizione)
{
    scrivi(s, MenuLink::Cornice(MenuLink::RispostaErrore(QStringLiteral("risposta"), id, numero, descrizione)));
}

// Sorts a message by its "tipo". Answers to commands and error reports end here without a reply;
// everything else must be a well-formed request and gets exactly one answer or error, at once or,
// for "Invia", later.
void MenuStandIn::gestisci(QLocalSocket *s, const QJsonObject &msg)
{
    const QString tipo = msg.value(QStringLiteral("tipo")).toString();
    if (tipo == QLatin1String("esito")) {
        esito(s, msg);
        return;
    }
    if (tipo == QLatin1String("errore")) {
        // Never answered: two sides that misunderstand each other would go on for ever.
        emit Evento(QStringLiteral("Il programma segnala: %1").arg(msg.value(QStringLiteral("descrizione")).toString()));
        return;
    }
    const QJsonValue idv = msg.value(QStringLiteral("id"));
    const QJsonValue argv = msg.value(QStringLiteral("arg"));
    qint64 id = 0;
    // The id is checked before it is used in a reply. A message that fails gets an error without
    // an id, so it cannot be paired with some other request. A missing "arg" is allowed and counts
    // as an empty list.
    if (tipo != QLatin1String("richiesta") || !MenuLink::IdValido(idv, &id) || !msg.value(QStringLiteral("op")).isString()
        || !(argv.isArray() || argv.isUndefined())) {
        scrivi(s, MenuLink::Cornice(MenuLink::Errore(MenuLink::ErrMessaggioNonValido,
                                                     QStringLiteral("Messaggio non valido: %1").arg(tipo))));
        return;
    }
    const QString op = msg.value(QStringLiteral("op")).toString();
    QVariantList arg;
    for (const QJsonValue &a : argv.toArray())
        arg.append(MenuLink::AVariante(a));

    // Handled here and not in esegui because there is no value to return yet: the answer follows
    // from esito or from chiusa. The arguments are command, parameter, second key and, optionally,
    // new launch data.
    if (Uguale(op, QStringLiteral("Invia"))) {
        // From the control command: forwarded to the program, answered when it answers.
        const QVariantMap lancio = arg.value(3).toMap();
        if (!lancio.isEmpty()) {
            DatiLancioMenu d;
            d.osParam = lancio.value(QStringLiteral("osParam")).toString();
            d.osChiLancia = lancio.value(QStringLiteral("osChiLancia")).toString();
            d.osKeySecLancia = lancio.value(QStringLiteral("osKeySecLancia")).toString();
            d.osParamLancia = lancio.value(QStringLiteral("osParamLancia")).toString();
            d.osTipoForm = lancio.value(QStringLiteral("osTipoForm")).toString();
            // Stored before the test for a connected program, so the data stays ready even when
            // the command itself is refused.
            PreparaAttiva(d);
        }
        if (!mProgramma) {
            rispondiErrore(s, id, MenuLink::ErrMenuNonRisponde, QStringLiteral("Nessun programma collegato al menu"));
            return;
        }
        // value() gives an invalid QVariant past the end of the list, so a request with fewer
        // arguments sends empty ones.
        const qint64 cid = invia(mProgramma, arg.value(0).toString(), arg.value(1), arg.value(2).toString());
        // Looked up again by id, because dropping the program during the write makes chiusa remove
        // the entry.
        const auto inviato = mInviati.find(cid);
        if (inviato == mInviati.end()) {
            // The program was dropped while the command went out.
            rispondiErrore(s, id, MenuLink::ErrMenuNonRisponde, QStringLiteral("Il programma ha chiuso il collegamento"));
            return;
        }
        // Ties the command to this request, so that esito or chiusa knows whom to answer and under
        // which id.
        inviato->richiedente = s;
        inviato->idRichiesta = id;
        return;
    }

    // Operations report failure by throwing ErroreRT, whose number and text travel to the client;
    // the link stays open.
    try {
        rispondi(s, id, esegui(s, op, arg));
    } catch (const ErroreRT &e) {
        rispondiErrore(s, id, e.Numero(), e.Descrizione());
    }
}

// Carries out one request and returns the value to send back; an empty text means done, with
// nothing to tell. Operation names are compared in lower case, and a missing argument reads as
// empty text.
QVariant MenuStandIn::esegui(QLocalSocket *s, const QString &opNome, const QVariantList &arg)
{
    const QString op = opNome.toLower();
    auto t = [&](int i) { return arg.value(i).toString(); };

    if (op == QLatin1String("connetti")) {
        mSessioni.value(s)->programma = true;
        // The latest program to connect becomes the target of commands. A client that never sends
        // "connetti" is served without becoming one.
        mProgramma = s;
        emit Evento(QStringLiteral("Collegato: menu %1, programma %2, finestra %3").arg(t(0), t(1), t(2)));
        return QString();
    }
    if (op == QLatin1String("comandomenu")) {
        const QString com = t(0);
        if (Uguale(com, QStringLiteral("MsgBox"))) {
            emit MessaggioDaMostrare(MenuLink::Testo(arg.value(2)));
            return QString();
        }
        if (Uguale(com, QStringLiteral("TastiCtrl"))) {
            // The key text is encoded as a key, since it may itself contain an equals sign: "=" is
            // looked up as "%3D".
            const auto v = mIni.Valore(SezTastiCtrl, CodificaIni(MenuLink::Testo(arg.value(2)), true));
            return v ? DecodificaIni(*v) : QString();
        }
        // Accepted without doing anything, so that a program using these commands does not receive
        // an error.
        if (Uguale(com, QStringLiteral("PrepProcCorr")) || Uguale(com, QStringLiteral("AddSeg")))
            return QString();
        throw ErroreRT(MenuLink::ErrMessaggioNonValido, QStringLiteral("Comando del menu sconosciuto: %1").arg(com));
    }
    if (op == QLatin1String("datilancio")) {
        // The names match those that gestisci reads from the launch data of "Invia".
        return QVariantMap {{QStringLiteral("osParam"), mLancio.osParam},
                            {QStringLiteral("osChiLancia"), mLancio.osChiLancia},
                            {QStringLiteral("osKeySecLancia"), mLancio.osKeySecLancia},
                            {QStringLiteral("osParamLancia"), mLancio.osParamLancia},
                            {QStringLiteral("osTipoForm"), mLancio.osTipoForm}};
    }
    if (op == QLatin1String("percorsoini"))
        return percorsoDati(menu(QStringLiteral("Ini"), QStringLiteral("qorwin.ini")));
    if (op == QLatin1String("leggipar"))
        return leggiPar(t(0), t(1));
    if (op == QLatin1String("leggisegreto"))
        return leggiSegreto(t(0));
    if (op == QLatin1String("scrivipar")) {
        // The value is argument 2; argument 1 is not read.
        scriviPar(t(0), arg.value(2));
        return QString();
    }
    // An empty setting means today. Otherwise day/month/year is tried first, then the ISO form. A
    // text that fits neither is an error, so a mistyped date does not silently turn into today's.
    if (op == QLatin1String("datalavoro")) {
        const QString d = menu(QStringLiteral("DataLavoro")).trimmed();
        if (d.isEmpty())
            return QDate::currentDate();
        QDate data = QDate::fromString(d, QStringLiteral("dd/MM/yyyy"));
        if (!data.isValid())
            data = QDate::fromString(d, Qt::ISODate);
        if (!data.isValid())
            throw ErroreRT(MenuLink::ErrMessaggioNonValido, QStringLiteral("Data di lavoro non valida nel menu: %1").arg(d));
        return data;
    }
    if (op == QLatin1String("terminale"))
        return terminale();
    if (op == QLatin1String("utente"))
        return menu(QStringLiteral("Utente"), qEnvironmentVariable("USER"));
    // An unknown name gives an invalid QVariant, which travels as absent and so differs from an
    // empty text.
    if (op == QLatin1String("leggivarcomune"))
        return mVarComuni.value(t(0).toLower());
    if (op == QLatin1String("datiattiva")) {
        // The prepared data is used once: it replaces the current launch data and is then cleared,
        // so asking again changes nothing.
        if (mLancioNuovo) {
            mLancio = *mLancioNuovo;
            mLancioNuovo.reset();
        }
        return QString();
    }
    if (op == QLatin1String("passaa")) {
        emit Evento(QStringLiteral("Finestra attiva: %1, %2, %3").arg(t(0), t(1), t(2)));
        return QString();
    }
    if (op == QLatin1String("formchiusa")) {
        emit Evento(QStringLiteral("Finestra chiusa: %1").arg(t(0)));
        return QString();
    }
    if (op == QLatin1String("lanciaprg")) {
        emit Evento(QStringLiteral("Richiesto il lancio di: %1, %2, %3").arg(t(0), t(1), t(2)));
        return QString();
    }
    if (op == QLatin1String("lanciaprgclie")) {
        // As the menu does: it asks the program which program to launch.
        QPointer<QLocalSocket> ps(s);
        // Put off to the next turn of the event loop so that the answer to this request goes out
        // before the two commands. By then the link may have closed, hence the guarded pointer and
        // the session check.
        QTimer::singleShot(0, this, [this, ps] {
            if (!ps || !mSessioni.contains(ps))
                return;
            // Cleared before a new round: esito stores the first answer here and reports it
            // together with the second.
            mChiavePrimLancio.clear();
            for (const char *chiave : {"keyprgprim", "keyprgsec"})
                mInviati[invia(ps, QLatin1String(chiave), QVariant(), QString())].lancioClie = true;
        });
        return QString();
    }
    if (op == QLatin1String("attivamenu")) {
        emit Evento(QStringLiteral("Il programma restituisce il controllo al menu"));
        return QString();
    }
    // The link stays open and can still make requests, but is no longer a target for commands.
    // Unlike in chiusa, no other program takes its place.
    if (op == QLatin1String("disconnetti")) {
        mSessioni.value(s)->programma = false;
        if (mProgramma == s)
            mProgramma = nullptr;
        emit Evento(QStringLiteral("Il programma si è scollegato"));
        return QString();
    }
    if (op == QLatin1String("impostavar")) {
        ImpostaVarComune(t(0), arg.value(1));
        return QString();
    }
    // The name is quoted as received, not in lower case, to help find it in the caller.
    throw ErroreRT(MenuLink::ErrMessaggioNonValido, QStringLiteral("Richiesta sconosciuta: %1").arg(opNome));
}

// Tries in turn a select on the menu's database, the password rule, menu.ini, a few names with a
// built-in answer, and last the caller's default. A key present in menu.ini therefore wins over
// the built-in answers.
QVariant MenuStandIn::leggiPar(const QString &nomeChiesto, const QString &predefinito) const
{
    if (nomeChiesto.startsWith(MenuClient::GetParamDbMenu + MenuClient::SepParamDb, Qt::CaseInsensitive))
        return leggiDbMenu(nomeChiesto);
    // Mapped before the password test, so that the test sees the name that will really be looked
    // up.
    const QString nome = ParametriEmail::NomeNellaConfigurazione(nomeChiesto, configurazioneEmailAttiva());
    // A plain read never gets a password, whoever asks (a print model, an e-mail text): only
    // the program's own connection and mail code ask for one, as a secret.
    if (ESegreto(nome))
        return predefinito;
    if (const auto v = mIni.Valore(SezParametri, CodificaIni(nome, true))) {
        const QString valore = DecodificaIni(*v);
        // The company database as a file is relative to menu.ini like every path in it; a
        // PostgreSQL name (no ".") or an ODBC text is not a path.
        if (Uguale(nome, QStringLiteral("NomeDBQore")) && valore.contains(u'.')
            && !valore.startsWith(QStringLiteral("ODBC;"), Qt::CaseInsensitive)
            && !valore.endsWith(QStringLiteral(".dsn"), Qt::CaseInsensitive))
            return percorsoDati(valore);
        return valore;
    }
    // Reached only when menu.ini does not set the name; gives this process's own id.
    if (Uguale(nome, QStringLiteral("MenuProcId")))
        return QString::number(QCoreApplication::applicationPid());
    // For these names the caller's default is passed over in favour of an explicit "not set"
    // value.
    if (nome.startsWith(QStringLiteral("Personal."), Qt::CaseInsensitive))
        return MenuClient::NonImpostato;
    return predefinito;
}

// The counterpart of leggiPar for passwords: it refuses any other name. A file that failed to load
// raises its error, so that the caller does not take it for a password that was never set, which
// gives empty text.
QString MenuStandIn::leggiSegreto(const QString &nomeChiesto) const
{
    const QString nome = ParametriEmail::NomeNellaConfigurazione(nomeChiesto, configurazioneEmailAttiva());
    if (!ESegreto(nome))
        throw ErroreRT(MenuLink::ErrMessaggioNonValido, QStringLiteral("%1 non è una password del menu").arg(nomeChiesto));
    if (!mErroreSegreti.isEmpty())
        throw ErroreRT(ErrAccessoFile, mErroreSegreti);
    return mSegreti.Valore(nome).value_or(QString());
}

// Runs a select given inside a parameter name: the prefix, the statement and a comma-separated
// list of fields, with a separator between them. Returns the first row as a list, empty text when
// there is no row, and raises an error otherwise.
QVariant MenuStandIn::leggiDbMenu(const QString &nome) const
{
    const QString resto = nome.mid(MenuClient::GetParamDbMenu.size() + MenuClient::SepParamDb.size());
    // Searched from the end, so a separator occurring inside the statement does not cut it short.
    const qsizetype sep = resto.lastIndexOf(MenuClient::SepParamDb);
    if (sep < 0)
        throw ErroreRT(MenuLink::ErrMessaggioNonValido, QStringLiteral("Richiesta GetParamDbMenu senza elenco di campi"));
    const QString sql = resto.left(sep);
    QStringList campi;
    // Blank entries are dropped: "a, ,b" asks for the two fields a and b.
    for (const QString &c : resto.mid(sep + MenuClient::SepParamDb.size()).split(u','))
        if (!c.trimmed().isEmpty())
            campi << c.trimmed();
    if (campi.isEmpty())
        throw ErroreRT(MenuLink::ErrMessaggioNonValido, QStringLiteral("Richiesta GetParamDbMenu senza elenco di campi"));
    if (!SelectAmmessa(sql))
        throw ErroreRT(MenuLink::ErrMessaggioNonValido,
                       QStringLiteral("Il menu esegue sul proprio database solo una SELECT"));

    const QString percorso = percorsoDati(menu(QStringLiteral("DbMenu"), QStringLiteral("comune.db")));
    // Tested first so that a missing file has its own error number instead of a general failure to
    // open.
    if (!QFileInfo(percorso).isFile())
        throw ErroreRT(ErrFileNonTrovato, QStringLiteral("Database del menu non trovato: %1").arg(percorso));

    // Qt keeps connections in one table by name, so each request takes a new number to avoid
    // replacing a connection in use.
    static std::atomic<int> contatore {0};
    const QString conn = QStringLiteral("vendulini_menu_db_%1").arg(++contatore);
    QVariant risultato;
    QString errore;
    {
        // The block ends the life of the connection and query objects before removeDatabase, which
        // expects none to be left. Errors are collected in errore and thrown after that, so the
        // cleanup takes place on failure as well.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(percorso);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        // One request must not hold the menu from every other program: the select has a time
        // limit, and a menu that cannot set one does not run it.
        QDeadlineTimer scadenza(mLimiteSelectMs);
        if (!db.open()) {
            errore = db.lastError().text();
        } else if (!ScadenzaSqlite(db, &scadenza)) {
            errore = QStringLiteral("impossibile limitare la durata della select");
        } else {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            // SQLite may fail while fetching and not only in exec, so the first row is fetched
            // here. A failed next() with an error set is a failure; without one it means no rows,
            // which the next branch handles.
            if (!q.exec(sql) || (q.isActive() && !q.next() && q.lastError().isValid())) {
                errore = scadenza.hasExpired()
                    ? QStringLiteral("select interrotta dopo %1 ms").arg(mLimiteSelectMs)
                    : q.lastError().text();
            } else if (!q.isValid()) {
                risultato = QString();
            } else {
                // Elements 1 … n hold the fields, as the callers number them.
                QVariantList riga {QString()};
                // For the fields Cod and Des of a row holding 7 and "Pane", the result is the list
                // "", 7, "Pane", so Cod is element 1.
                const QSqlRecord rec = q.record();
                for (const QString &c : campi) {
                    const int i = rec.indexOf(c);
                    if (i < 0) {
                        errore = QStringLiteral("Campo %1 non presente nella select").arg(c);
                        break;
                    }
                    const QVariant v = q.value(i);
                    // A database NULL is replaced explicitly, because DaVariante sends a text kind
                    // without a value as empty text.
                    riga.append(v.isNull() ? Variante::Null() : v);
                }
                if (errore.isEmpty())
                    risultato = riga;
            }
        }
        // Closed while the deadline still exists, since the engine holds a pointer to it.
        db.close();
    }
    QSqlDatabase::removeDatabase(conn);
    if (!errore.isEmpty())
        throw ErroreRT(MenuLink::ErrMessaggioNonValido, QStringLiteral("Database del menu: %1").arg(errore));
    return risultato;
}

// Writes one parameter, or carries out one of the two mail commands that arrive under a
// parameter's name. The name is used as given, without the mapping that leggiPar applies.
void MenuStandIn::scriviPar(const QString &nome, const QVariant &valore)
{
    // A name with the database prefix could never be read back, as leggiPar would take it for a
    // select.
    if (nome.isEmpty() || nome.startsWith(MenuClient::GetParamDbMenu + MenuClient::SepParamDb, Qt::CaseInsensitive))
        throw ErroreRT(MenuLink::ErrMessaggioNonValido, QStringLiteral("Nome di parametro non valido: %1").arg(nome));
    if (Uguale(nome, ParametriEmail::ScriviIniComuni)) {
        scriviIniComuni(TestoIni(valore));
        return;
    }
    if (Uguale(nome, ParametriEmail::LeggiIniComuni)) {
        leggiIniComuni();
        return;
    }
    if (ESegreto(nome)) {
        QString motivo = mErroreSegreti;
        // A password file that failed to load is not written to: the load error is reported in
        // place of the attempt. The value never goes to menu.ini.
        if (!motivo.isEmpty() || !mSegreti.Scrivi(nome, TestoIni(valore), &motivo))
            throw ErroreRT(ErrAccessoFile, motivo);
        return;
    }
    // Saved at each write, so the value is on disk before the program receives its answer.
    mIni.Scrivi(SezParametri, CodificaIni(nome, true), CodificaIni(TestoIni(valore), false));
    if (!mIni.Salva())
        throw ErroreRT(ErrAccessoFile, QStringLiteral("Impossibile scrivere %1").arg(mIni.Percorso()));
}

// Settles a command with the program's answer: tells the listeners, follows up a launch request,
// and passes the result to the client that asked for it, if there was one.
void MenuStandIn::esito(QLocalSocket *s, const QJsonObject &msg)
{
    const qint64 id = msg.value(QStringLiteral("id")).toInteger(0);
    const auto it = mInviati.constFind(id);
    // The id must be waiting and must have been sent on this very link, so one client cannot
    // answer for another.
    if (it == mInviati.cend() || it->programma != s) {
        emit Evento(QStringLiteral("Risposta a un comando mai inviato (%1)").arg(id));
        return;
    }
    // Copied and removed before any signal goes out, since a listener may send commands in turn. A
    // second answer with the same id is then reported as unexpected.
    const ComandoInviato c = *it;
    mInviati.remove(id);
    long numero = 0;
    QString descrizione;
    QVariant valore;
    if (msg.contains(QStringLiteral("errore"))) {
        const QJsonObject e = msg.value(QStringLiteral("errore")).toObject();
        // An error that gives no number is counted as an invalid message, so it is not taken for
        // the 0 that stands for success.
        numero = long(e.value(QStringLiteral("numero")).toInteger(MenuLink::ErrMessaggioNonValido));
        descrizione = e.value(QStringLiteral("descrizione")).toString();
    } else {
        valore = MenuLink::AVariante(msg.value(QStringLiteral("valore")));
    }
    emit EsitoComando(id, valore, numero, descrizione);
    emit Evento(numero != 0 ? QStringLiteral("Risposta a \"%1\": Errore(%2): %3").arg(c.com).arg(numero).arg(descrizione)
                            : QStringLiteral("Risposta a \"%1\": %2").arg(c.com, MenuLink::Testo(valore)));
    // This menu starts no other program: once it knows which one was asked for, it says so.
    if (c.lancioClie && numero == 0) {
        // The two launch commands go out in this order, so the first key is kept until the answer
        // with the second completes the report.
        if (Uguale(c.com, QStringLiteral("keyprgprim")))
            mChiavePrimLancio = MenuLink::Testo(valore);
        else
            emit Evento(QStringLiteral("Impossibile avviare il programma %1, %2: questo menu non avvia altri programmi")
                            .arg(mChiavePrimLancio, MenuLink::Testo(valore)));
    }
    if (c.richiedente) {
        if (numero != 0)
            rispondiErrore(c.richiedente, c.idRichiesta, numero, descrizione);
        else
            rispondi(c.richiedente, c.idRichiesta, valore);
    }
}

qint64 MenuStandIn::invia(QLocalSocket *programma, const QString &com, const QVariant &param, const QString &keySec)
{
    // Ids start from 1, which leaves 0 free for InviaComando to mean that nothing was sent.
    const qint64 id = ++mUltimoComando;
    QJsonObject msg {{QStringLiteral("tipo"), QStringLiteral("comando")},
                     {QStringLiteral("id"), id},
                     {QStringLiteral("idMenu"), IdMenu()},
                     {QStringLiteral("keySec"), keySec},
                     {QStringLiteral("com"), com},
                     {QStringLiteral("param"), MenuLink::DaVariante(param)}};
    ComandoInviato c;
    c.programma = programma;
    c.com = com;
    // Entered before the write: if scrivi drops the program, chiusa finds the command here and
    // reports its failure. The id returned may therefore already be settled.
    mInviati.insert(id, c);
    scrivi(programma, MenuLink::Cornice(msg));
    return id;
}

// Returns the id under which EsitoComando will report the outcome, or 0 with the reason when no
// program is connected. If the program is dropped during the write, that signal comes before this
// call returns.
qint64 MenuStandIn::InviaComando(const QString &com, const QVariant &param, const QString &keySec, QString *errore)
{
    if (!mProgramma) {
        if (errore)
            *errore = QStringLiteral("Nessun programma collegato al menu");
        return 0;
    }
    return invia(mProgramma, com, param, keySec);
}

// Also names the terminal's own section in the shared ini, so changing the setting or the host
// name leads to a different section.
QString MenuStandIn::terminale() const { return menu(QStringLiteral("Terminale"), QSysInfo::machineHostName()); }

// Reads menu.ini directly, without name mapping. configurazioneEmailAttiva depends on this:
// leggiPar calls that method itself, so going through leggiPar would never end.
QString MenuStandIn::parametro(const QString &nome) const
{
    const auto v = mIni.Valore(SezParametri, CodificaIni(nome, true));
    return v ? DecodificaIni(*v) : QString();
}

int MenuStandIn::configurazioneEmailAttiva() const
{
    return ParametriEmail::ConfigurazioneAttiva(parametro(ParametriEmail::ChiaveTipoNum));
}

// Moves passwords found in menu.ini to their own file. Each is written there before menu.ini is
// saved, so an interruption leaves it in both places, and the next start just removes the copy in
// menu.ini.
bool MenuStandIn::spostaSegretiDaMenuIni(QString *errore)
{
    bool cambiato = false;
    for (const QString &k : mIni.Chiavi(SezParametri)) {
        const QString nome = DecodificaIni(k);
        if (!ESegreto(nome))
            continue;
        const QString valore = DecodificaIni(mIni.Valore(SezParametri, k).value_or(QString()));
        // A password already kept apart is the newer one.
        if (!mSegreti.Contiene(nome) && !mSegreti.Scrivi(nome, valore, errore))
            return false;
        // Deleted under the key as stored, still encoded; the decoded form serves to recognise the
        // name.
        mIni.CancellaChiave(SezParametri, k);
        cambiato = true;
    }
    // menu.ini is rewritten only if a password was found, so an ordinary start leaves the file
    // alone.
    if (cambiato && !mIni.Salva()) {
        if (errore)
            *errore = QStringLiteral("Impossibile scrivere %1").arg(mIni.Percorso());
        return false;
    }
    return true;
}

// Copies mail parameters from menu.ini to the shared ini, or deletes them there, as the command
// text says.
void MenuStandIn::scriviIniComuni(const QString &comando)
{
    // Parsed before a file is opened, so an invalid command changes nothing.
    const auto c = ParametriEmail::LeggiComando(comando, configurazioneEmailAttiva() > 0);
    if (!c)
        throw ErroreRT(MenuLink::ErrMessaggioNonValido, QStringLiteral("Comando %1 non valido").arg(ParametriEmail::ScriviIniComuni));
    // Read afresh for each command, so that entries others have changed in the meantime are kept.
    IniFile ini(percorsoDati(menu(QStringLiteral("Ini"), QStringLiteral("qorwin.ini"))));
    if (!ini.Carica())
        throw ErroreRT(ErrAccessoFile, QStringLiteral("Impossibile leggere %1").arg(ini.Percorso()));
    // A command that is not for the common section works on the terminal's own, named with the
    // terminal after a space; for a terminal called CASSA1 the name ends in " CASSA1".
    const QString sezione = c->comune ? ParametriEmail::SezioneIni : ParametriEmail::SezioneIni + u' ' + terminale();
    for (const QString &nome : c->nomi) {
        // A parameter missing from menu.ini is saved as empty text, because parametro gives that
        // for an absent key.
        if (c->salva)
            ini.Scrivi(sezione, CodificaIni(nome, true), CodificaIni(parametro(nome), false));
        else
            ini.CancellaChiave(sezione, CodificaIni(nome, true));
    }
    if (!ini.Salva())
        throw ErroreRT(ErrAccessoFile, QStringLiteral("Impossibile scrivere %1").arg(ini.Percorso()));
    emit Evento(QStringLiteral("%1: %2 parametri %3 nella sezione [%4] di %5")
                    .arg(ParametriEmail::ScriviIniComuni)
                    .arg(c->nomi.size())
                    .arg(c->salva ? QStringLiteral("salvati") : QStringLiteral("cancellati"), sezione, ini.Percorso()));
}

// The way back: copies the mail parameters of the shared ini into menu.ini, first the common
// section and then the terminal's.
void MenuStandIn::leggiIniComuni()
{
    IniFile ini(percorsoDati(menu(QStringLiteral("Ini"), QStringLiteral("qorwin.ini"))));
    if (!ini.Carica())
        throw ErroreRT(ErrAccessoFile, QStringLiteral("Impossibile leggere %1").arg(ini.Percorso()));
    int letti = 0;
    // The terminal's own values are read last and so win.
    for (const QString &sezione : {ParametriEmail::SezioneIni, ParametriEmail::SezioneIni + u' ' + terminale()}) {
        for (const QString &k : ini.Chiavi(sezione)) {
            const QString nome = DecodificaIni(k);
            // Other keys in the shared file are passed over, so they cannot overwrite unrelated
            // parameters of the menu.
            if (!ParametriEmail::NomeLeggibileDaIni(nome))
                continue;
            // The value is copied still encoded, as both files use the same escapes. The name is
            // decoded for the test and encoded again for the key.
            mIni.Scrivi(SezParametri, CodificaIni(nome, true), ini.Valore(sezione, k).value_or(QString()));
            // Counts the entries copied, so a name present in both sections counts twice.
            ++letti;
        }
    }
    // Saved once after both sections, so the file on disk does not pass through a state with the
    // common values alone.
    if (!mIni.Salva())
        throw ErroreRT(ErrAccessoFile, QStringLiteral("Impossibile scrivere %1").arg(mIni.Percorso()));
    emit Evento(QStringLiteral("%1: %2 parametri letti da %3").arg(ParametriEmail::LeggiIniComuni).arg(letti).arg(ini.Percorso()));
}
