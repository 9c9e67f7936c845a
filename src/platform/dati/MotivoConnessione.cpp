/*
 * Turns the English text of a database driver into a short Italian reason and a piece of advice
 * for the person at the screen. A fixed, ordered table pairs case-insensitive patterns with ready
 * answers; Di walks it from the top and hands back the answer of the first pattern found, or a
 * general one when none fits. Testo then joins that answer to the caller's opening words to make
 * the message. The table is built at first use and not changed afterwards, so the order of its
 * entries is the one thing that decides between two patterns that both fit.
 */
#include "platform/dati/MotivoConnessione.h"

#include <QRegularExpression>
#include <vector>

namespace MotivoConnessione {

namespace {

// One row of the table: a pattern searched for anywhere in the driver's text, and the complete
// answer given when it is found. The answer is fixed text, so nothing from the driver's message (a
// host, a user name) is carried into it.
struct Voce {
    QRegularExpression testo; // what the drivers write, any case
    Motivo motivo;
};

// First match wins: the server's own reasons come before the words a driver adds around them
// (psqlODBC puts "The connection has been lost" after the server's "terminating connection due
// to administrator command"; libpq puts "server closed the connection" after it), a timeout
// before the lost data it leaves, the lost session's own words before the SSL layer that carried
// them.
const std::vector<Voce> &Voci()
{
    // Advice shared by several entries: a change of wording here reaches each entry that names the
    // variable. This one goes with sessions that ended or broke off, where trying again may be
    // enough.
    const QString ripetere = QStringLiteral("Ripetere l'operazione; se il problema continua, controllare la rete e il server.");
    // For a server that was stopped, crashed or is shutting down. One that is starting up has its
    // own, shorter wait in its entry.
    const QString attendereServer = QStringLiteral("Attendere che il server sia di nuovo attivo, poi ripetere l'operazione.");
    // Serves a missing password, a refused one and an unknown role alike, since all three are put
    // right in the connection's settings.
    const QString credenziali =
        QStringLiteral("Controllare utente e password della connessione (o il file delle password), poi riprovare.");
    // For refusals that another password would not cure: the server's access rules or the user's
    // rights on the database.
    const QString amministratore =
        QStringLiteral("Chiedere all'amministratore del server di dare l'accesso a questo utente da questo computer.");
    // testo is a regular expression, so a backslash is doubled in the C++ string and a literal dot
    // is escaped, as in pg_hba\\.conf. It is read as Latin-1: keep patterns to ASCII. The Italian
    // texts have accents and come in as QString instead.
    auto voce = [](const char *testo, const QString &perche, const QString &cosaFare) {
        // The dot does not match a line break under these options, so an entry such as role ".*"
        // does not exist has to find all its words on one line of a longer message.
        return Voce{QRegularExpression(QString::fromLatin1(testo), QRegularExpression::CaseInsensitiveOption),
                    Motivo{perche, cosaFare}};
    };
    // Built once, at the first call. A new entry goes above any broader one that would also fit
    // its text. "could not connect to server: Connection timed out" fits both the timeout entry
    // and the later "could not connect" one, and must give "il server non risponde". Likewise
    // "terminating connection due to conflict with recovery" passes the idle and administrator
    // entries and is caught by the plain "terminating connection" below them.
    static const std::vector<Voce> voci = {
        voce("terminating connection due to idle", QStringLiteral("il server ha chiuso la sessione rimasta inattiva"),
             ripetere),
        voce("terminating connection due to administrator command",
             QStringLiteral("il server è stato fermato o ha chiuso la sessione"), attendereServer),
        voce("crash of another server process", QStringLiteral("il server si è riavviato dopo un guasto"),
             attendereServer),
        voce("database system is shutting down", QStringLiteral("il server si sta fermando"), attendereServer),
        voce("database system is (starting up|in recovery mode|not yet accepting connections|not accepting "
             "connections)",
             QStringLiteral("il server si sta avviando"),
             QStringLiteral("Attendere qualche istante, poi ripetere l'operazione.")),
        voce("too many (clients|connections)|connection slots are reserved|maximum number of connections",
             QStringLiteral("il server ha già il numero massimo di connessioni"),
             QStringLiteral("Chiudere i programmi collegati al server che non servono (o far alzare il limite del "
                            "server), poi ripetere l'operazione.")),
        voce("timeout expired|timed out", QStringLiteral("il server non risponde"),
             QStringLiteral("Controllare la rete e che il server sia acceso, poi ripetere l'operazione.")),
        voce("server closed the connection|terminating connection|connection has been closed", QStringLiteral("il server ha chiuso la sessione"),
             ripetere),
        voce("EOF detected|connection reset|broken pipe|could not (send|receive) data|no connection to the server|"
             "connection has been lost|connection (is )?dead|connection is down|connection lost|lost synchronization",
             QStringLiteral("la connessione con il server si è interrotta"), ripetere),
        voce("could not translate host name|name or service not known|temporary failure in name resolution|"
             "no address associated with hostname",
             QStringLiteral("il nome del server non è stato trovato"),
             QStringLiteral("Controllare il nome del server nella connessione e la rete, poi ripetere l'operazione.")),
        voce("no route to host|network is unreachable|host is unreachable|network is down",
             QStringLiteral("rete non raggiungibile"),
             QStringLiteral("Controllare la rete (cavo, Wi-Fi, apparati), poi ripetere l'operazione.")),
        voce("\\bSSL\\b|\\bTLS\\b|certificate", QStringLiteral("la connessione protetta (SSL) con il server non è riuscita"),
             QStringLiteral("Controllare le impostazioni SSL della connessione e del server, poi ripetere l'operazione.")),
        voce("connection refused|could not connect|is the server running|on socket .* no such file or directory",
             QStringLiteral("il server non accetta connessioni"),
             QStringLiteral("Controllare che il server sia acceso e che indirizzo e porta della connessione siano "
                            "giusti, poi ripetere l'operazione.")),
        voce("no password supplied|password is required",
             QStringLiteral("il server chiede una password e non ne è stata data nessuna"), credenziali),
        voce("authentication failed", QStringLiteral("il server non ha accettato utente e password"), credenziali),
        voce("role \".*\" does not exist", QStringLiteral("l'utente non esiste sul server"), credenziali),
        voce("pg_hba\\.conf", QStringLiteral("il server non ammette questo utente da questo computer"), amministratore),
        voce("permission denied for database|not permitted to log in",
             QStringLiteral("l'utente non ha il permesso di aprire il database"), amministratore),
        voce("database \".*\" does not exist", QStringLiteral("il database non esiste sul server"),
             QStringLiteral("Controllare il nome del database nella configurazione.")),
        voce("read-?only|read only", QStringLiteral("il file del database o la sua cartella sono in sola lettura"),
             QStringLiteral("Rendere scrivibili il file e la sua cartella per l'utente del programma, poi ripetere "
                            "l'operazione.")),
        voce("disk is full|no space left", QStringLiteral("il disco del database è pieno"),
             QStringLiteral("Liberare spazio sul disco del database, poi ripetere l'operazione.")),
        voce("I/O error|input/output error", QStringLiteral("errore di lettura o scrittura sul disco del database"),
             QStringLiteral("Controllare il disco (o la cartella di rete) del database, poi ripetere l'operazione.")),
        voce("not a database|malformed|file is encrypted", QStringLiteral("il file non è un database o è danneggiato"),
             QStringLiteral("Controllare il file del database o ripristinarne una copia.")),
        voce("database (table )?is locked|database is busy",
             QStringLiteral("il database è occupato da un altro programma"),
             QStringLiteral("Attendere che l'altro programma finisca, poi ripetere l'operazione.")),
        voce("unable to open database|cannot open file|connect failed",
             QStringLiteral("il file del database o la sua cartella non esistono o non sono accessibili"),
             QStringLiteral("Controllare che il file e la sua cartella esistano e che l'utente del programma possa "
                            "leggerli e scriverli.")),
        voce("data source name not found", QStringLiteral("la sorgente dati ODBC non è stata trovata"),
             QStringLiteral("Controllare il nome della sorgente dati nella configurazione e nei file odbc.ini.")),
        voce("can't open lib|driver.* not found|SQLAllocHandle|driver does not support",
             QStringLiteral("il driver ODBC non si può caricare"),
             QStringLiteral("Controllare l'installazione del driver ODBC e la sorgente dati.")),
        voce("out of memory", QStringLiteral("memoria esaurita"), QStringLiteral("Chiudere qualche programma e riprovare.")),
    };
    // The reference stays valid after the call because the table is static; the strings above are
    // locals, but the entries hold their own copies.
    return voci;
}

} // namespace

// Returns a copy of the answer, so the caller may keep or change it without touching the table. An
// empty text fits no pattern and gets the general answer.
Motivo Di(const QString &testoDriver)
{
    // Each pattern is tried on the whole text before the next one, so the table's order counts and
    // not the position of the words. "SSL SYSCALL error: EOF detected" starts with SSL, yet "EOF
    // detected" stands higher in the table and the answer is "la connessione con il server si è
    // interrotta".
    for (const Voce &v : Voci())
        if (v.testo.match(testoDriver).hasMatch())
            return v.motivo;
    // Both parts are filled here too, so Testo needs no special case. Nothing in this function
    // writes the driver's text out: the caller has to send it to the error output for this
    // sentence to hold.
    return Motivo{QStringLiteral("motivo sconosciuto (il testo del driver è nell'uscita errori del programma)"),
                  QStringLiteral("Controllare la rete e il server, poi ripetere l'operazione.")};
}

// Adds the colon, the full stop after the reason and the line break itself, so prima and perche
// come without closing punctuation, while cosaFare brings its own. "Connessione al database persa"
// with "rete non raggiungibile" gives "Connessione al database persa: rete non raggiungibile." and
// the advice below it.
QString Testo(const QString &prima, const Motivo &motivo)
{
    return prima + QStringLiteral(": ") + motivo.perche + QStringLiteral(".\n") + motivo.cosaFare;
}

} // namespace MotivoConnessione
