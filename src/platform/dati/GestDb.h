#pragma once
// The database object: every open connection under its key. Kinds: an SQLite file (WAL, busy
// time-out), a PostgreSQL server, an ODBC connect text. Engine failures reach callers as
// ErroreRT with the numbers they compare (3021 … 3343), mapped here once.
//
// Names given to ApriDatabase, as the suite's settings write them:
//   "ODBC;…"          an ODBC connect text (Qt's ODBC driver; see TestoOdbc); DbAccPWD supplies
//                     PWD when the text has none
//   "x.dsn"           an ODBC file DSN, with DbSqlPubUID / DbSqlPubPWD
//   a name with no "." a PostgreSQL database of that name (the suite's "DSN"): the server comes
//                     from the connect text ("host=…;port=…;user=…;password=…", other
//                     libpq keys passed on) or from libpq's defaults; user and password
//                     otherwise from DbSqlPubUID / DbSqlPubPWD
//   anything else     an existing SQLite file
//
// A server connection found lost outside a transaction (the server restarted, say) is opened
// again before the next statement, once, with the statements every session starts with and the
// user's lock (TieniBloccoSessione); the statement that found it lost runs again on it when it
// cannot have taken effect (a read, or one the server refused as it closed the session). The
// native road asks libpq before each statement; through ODBC a connection is lost when the
// driver reports it so (class 08, the server's 57P0x, psqlODBC's "connection has been lost"),
// and the statement that met it fails with 3146 unless it may run again.
// Inside a transaction the statement fails with 3146 and the transaction is lost, as the
// server has rolled it back; the next statement after the rollback finds the connection again.
// Through ODBC the begin reaches no server: a loss met by the first thing a transaction sends
// begins it again on a new session; once it has sent anything (any statement, a description
// read, a statement run on Connessione()), the loss fails it, its commit included.
//
// A write SQLite refuses because it has the file read-only (it opens a file it cannot write
// read-only, and stays so) fails with 3051 naming the file; outside a transaction the next
// statement opens the connection again, so a file made writable meanwhile is written to.
//
// Options (ScriviOpzione/LeggiOpzione, names without regard to case): DbSqlPubUID, DbSqlPubPWD,
// DbAccPWD; DbAttesaBlocchi, how long a statement waits for a row or file another station holds
// before failing with 3260 (milliseconds, default 5000); and, after an open, key + ":DbTipoSql"
// (True for a server).
#include "platform/errori/ErroreRT.h"
#include "platform/dati/ScrittureConnessione.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

enum class TipoDb { SQLite, PostgreSQL, Odbc };

// Field type codes, as the engine's field objects give them (CampoDao, LeggiCampo's type).
namespace TipoCampo {
constexpr int Booleano = 1, Byte = 2, Intero = 3, Long = 4, Valuta = 5, Singolo = 6, Doppio = 7,
              Data = 8, Testo = 10, Binario = 11, Memo = 12, GrandeIntero = 16, Decimale = 20;
inline bool Numerico(int t) { return (t >= Booleano && t <= Doppio) || t == GrandeIntero || t == Decimale; }
} // namespace TipoCampo

struct InfoCampo {
    QString nome;      // as the engine spells it
    int tipo = TipoCampo::Testo;
    int dimensione = 0; // declared size of texts (0 when the engine declares none)
    bool chiave = false;
};

struct InfoTabella {
    QString nome;
    QVector<InfoCampo> campi;
    QHash<QString, int> indice; // lower-case name → position in campi
    QStringList chiave;         // primary-key columns
    const InfoCampo *Campo(const QString &nome) const
    {
        const auto it = indice.constFind(nome.toLower());
        return it == indice.constEnd() ? nullptr : &campi[*it];
    }
};

class GestDb;

// What table and field checks need of one connection (the engine's database object).
class DbMotore {
public:
    DbMotore(GestDb *db, QString chiave) : mDb(db), mChiave(std::move(chiave)) {}
    bool EsisteTabella(const QString &tabella) const;
    bool EsisteCampo(const QString &tabella, const QString &campo) const;
    // The names as the engine spells them; error 3265 when missing.
    QString NomeTabella(const QString &tabella) const;
    QString NomeCampo(const QString &tabella, const QString &campo) const;
    QStringList Tabelle() const;
    QVector<InfoCampo> Campi(const QString &tabella) const;
    const QString &Chiave() const { return mChiave; }

private:
    GestDb *mDb;
    QString mChiave;
};

class GestDb {
public:
    GestDb();
    ~GestDb();
    GestDb(const GestDb &) = delete;
    GestDb &operator=(const GestDb &) = delete;

    void ScriviOpzione(const QString &nome, int tipo, const QVariant &valore);
    QVariant LeggiOpzione(const QString &nome, int tipo = 12) const;

    // Opens the database and answers its key: the name itself, or the name and "#n" when this
    // object already holds a connection under that name.
    QString ApriDatabase(const QString &nome, int opzioni = 0, const QVariant &opzioniApertura = QVariant(),
                         bool solaLettura = false, const QString &connetti = QString());
    void ChiudiDatabase(const QString &chiave);
    // What Qt's ODBC driver is given for an ODBC name ("ODBC;" and a connect text, or the path
    // of a file DSN), so that the driver manager receives the connection as written: Qt puts
    // "DSN=" before a text naming neither "DRIVER=" nor "SERVER=" and "FILEDSN=" before one
    // holding ".dsn", and unixODBC's wide-character connect (Qt's) does not read file DSNs. A DSN
    // text goes with its "DSN=" first and left out (Qt writes it back); a file DSN, or a
    // "FILEDSN=" in a text, goes as the keys of its [ODBC] section (which name the driver), the
    // text's own keys over them. UID and PWD are added when given and the text has none.
    // 3024 for a file DSN that is not there, 3146 for a text Qt would change.
    static QString TestoOdbc(const QString &nome, const QString &utente, const QString &password);
    bool Aperto(const QString &chiave) const;

    // The user's lock on a server connection (one program per user and company): a session
    // advisory lock taken now and again by every session the connection opens after a lost
    // one, before its first statement. False when another session holds it. etichetta, when
    // given, is what every session of the connection shows other programs of itself (its
    // application name: who holds the user, and since when). A session opened again finds the
    // lock held by the connection's own earlier session when a network cut left that one on
    // the server: it is known by its process and start, ended, and the lock taken back. When
    // a session opened again finds it held by any other (another program started while this
    // one had no session), the connection refuses every statement from then on with error
    // 3006 and what motivoPerso makes of that session's label, and the function given to
    // QuandoBloccoPerso is called once with it.
    bool TieniBloccoSessione(const QString &chiave, qint64 blocco,
                             const std::function<QString(const QString &titolare)> &motivoPerso,
                             const QString &etichetta = QString());
    // The label (see TieniBloccoSessione) of the session that holds the lock; empty when none
    // does or it shows none.
    QString TitolareBlocco(const QString &chiave, qint64 blocco);
    void QuandoBloccoPerso(std::function<void(const QString &motivo)> f) { mBloccoPerso = std::move(f); }
    // The file behind a connection to SQLite, native or through ODBC, as the engine itself names
    // it; empty for a server.
    QString FileSqlite(const QString &chiave);

    // Runs an action statement; the answer is the number of rows it touched. Option 64 sends the
    // text unchanged; without it the statement is first brought to the portable dialect
    // ("DELETE * FROM" and "SELECT TOP n" are rewritten).
    long EseguiSql(const QString &chiave, const QString &sql, const QVariant &opzioni = QVariant());

    DbMotore *DatabaseDao(const QString &chiave);
    DbMotore *DatabaseDao(const QString &chiave, DbMotore *&database)
    {
        return database = DatabaseDao(chiave);
    }

    // The connection of a key (error 3420 for a key not open) and its kind. A lost server
    // connection is opened again first (outside a transaction); 3146 when the server does not
    // answer. Asked for inside a transaction, it counts as a statement of it.
    QSqlDatabase Connessione(const QString &chiave);
    TipoDb Tipo(const QString &chiave) const;
    // The engine whose SQL and catalogue the connection speaks: its kind, or for an ODBC source
    // the engine found behind it at the open (SQLite, PostgreSQL; Odbc for another).
    TipoDb Motore(const QString &chiave) const;
    // The one place that tells the engine behind an open connection, on every road: the native
    // drivers by their name, an ODBC source by asking it (outside a transaction). Odbc for an
    // engine that is neither SQLite nor PostgreSQL.
    static TipoDb MotoreDi(const QSqlDatabase &db);

    // Runs a statement and hands back the query positioned before its first row; failures are
    // raised mapped. Used by the recordset manager.
    QSqlQuery Interroga(const QString &chiave, const QString &sql, bool adatta = true);

    // The same with the values bound in order to the statement's '?' marks (prepared for this
    // run only).
    QSqlQuery Interroga(const QString &chiave, const QString &sql, const QVariantList &valori);

    // Runs a statement with its values bound in order to its '?' marks, prepared once per
    // connection and kept (IstruzioniPreparate); failures are raised mapped. The query stays the
    // connection's: the caller reads it and calls finish() before running it again.
    QSqlQuery *EseguiLegata(const QString &chiave, const QString &sql, const QVariantList &valori);

    // Engine transactions, nested through save points. Commit and rollback with none open do
    // nothing. SQLite begins with BEGIN IMMEDIATE (the write lock is taken at once).
    void IniziaTransazione(const QString &chiave);
    void ConfermaTransazione(const QString &chiave);
    void AnnullaTransazione(const QString &chiave);
    int LivelloTransazione(const QString &chiave) const;
    // What the key's connection has written (see ScrittureConnessione): a stamp to take before
    // a read, and whether the table is as that read found it as far as this connection knows.
    ScrittureConnessione::Timbro Timbro(const QString &chiave) const;
    bool Intatta(const QString &chiave, const ScrittureConnessione::Timbro &letta, const QString &tabella) const;
    // True while the open transaction has not yet run any statement (PostgreSQL accepts SET
    // TRANSACTION only then).
    bool TransazioneAppenaIniziata(const QString &chiave) const;

    // Table descriptions, read once per connection (dropped by EseguiSql after DDL, with the
    // connection's prepared statements); nullptr when the table does not exist.
    std::shared_ptr<const InfoTabella> Tabella(const QString &chiave, const QString &tabella);
    void SvuotaDescrizioni(const QString &chiave);
    // For a table or column found missing: true when it may no longer be, because the schema
    // has changed (by anyone: another till's upgrade) since the last call, or this is the first
    // call since the descriptions were read; what may have changed is then dropped, to be read
    // again. False when nothing changed or it cannot be told. Each call costs one small read.
    bool SchemaCambiato(const QString &chiave);
    // A number that changes whenever the key's descriptions may have changed, unique across
    // connections (for caches built on them).
    quint64 VersioneDescrizioni(const QString &chiave) const;

    // For a statement run on Connessione() that failed: true when it found the connection lost
    // outside a transaction, the connection is open again and the statement may run once more
    // on Connessione() (see above). 3146 when the server does not answer.
    bool Ripristina(const QString &chiave, const QSqlError &errore, const QString &sql);

    // The run-time error for an engine failure, mapped to the numbers callers compare. A lost
    // connection (3146) reads "Connessione al database persa: ", the reason in Italian words
    // (MotivoConnessione) and what to do on a line of its own; the driver's text is written to
    // the error output.
    static long NumeroErrore(const QSqlError &errore, TipoDb tipo);
    // What a write refused on a SQLite file another program holds (3260) says, in place of the
    // engine's words.
    static QString FileInUso();
    static ErroreRT Errore(const QSqlError &errore, TipoDb tipo, const QString &sorgente = QStringLiteral("GestDb"));
    // What a failed open tells the user, in Italian: the file or the server named, why (the
    // engine's own text told by its Italian reason) and what to do on a line of its own (the
    // number stays the engine's). host empty is the local socket; porta below 1 is the default
    // one.
    static QString DescrizioneApertura(TipoDb tipo, long numero, const QString &nome, const QString &host, int porta,
                                       const QString &testoMotore);
    // Why libpq would leave the password file aside (PGPASSFILE, else ~/.pgpass: not a plain
    // file, or open to other users), in one line; empty when it reads it or there is none.
    static QString AvvisoFilePassword();

    // Writes a failed statement with its error to the program's error output, for support: a
    // message box shows the reason, not the statement.
    static void Annota(const ErroreRT &errore, const QString &sql);

    // The statement in the portable dialect (see EseguiSql).
    static QString Adatta(const QString &sql);

private:
    struct Conn;
    Conn &C(const QString &chiave) const;
    void Fallito(Conn &c, const QSqlError &e, const QString &sorgente, const QString &sql = QString());
    static bool LivelloGiaInVigore(Conn &c, const QString &sql);
    // A lost server connection outside a transaction opened again (see above).
    void Pronta(Conn &c);
    // A statement about to be sent: counted for the open transaction (see Conn::inviate).
    static void Inviata(Conn &c, bool istruzione = true);
    bool Ripresa(Conn &c, const QSqlError &e, const QString &sql);
    void Riapri(Conn &c);
    // A database file whose write the engine refused as read-only, opened again (see Conn).
    void RiapriScrivibile(Conn &c);
    // The file behind an SQLite connection (also through ODBC); empty when not known.
    static QString FileDatabase(const Conn &c);
    // What tells a change of the schema (see SchemaCambiato); empty when it cannot be read.
    QString ImprontaSchema(Conn &c);

    QHash<QString, QVariant> mOpzioni;
    QHash<QString, std::shared_ptr<Conn>> mConn;        // lower-case key
    QHash<QString, std::shared_ptr<Conn>> mConnEsatte;  // the key as answered
    QHash<QString, std::shared_ptr<DbMotore>> mMotori;
    int mProgressivo = 0;
    std::function<void(const QString &)> mBloccoPerso;
};
