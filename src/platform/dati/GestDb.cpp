#include "platform/dati/GestDb.h"

#include "platform/dati/AttesaBlocchi.h"

#include "platform/errori/CodiciErrore.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/IstruzioniPreparate.h"
#include "platform/dati/MotivoConnessione.h"
#include "platform/dati/TestoConnessione.h"
#include "platform/testo/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlRecord>
#include <QSqlResult>
#include "platform/dati/ScrittureConnessione.h"

#include <libpq-fe.h>
#include <poll.h>
#include <sys/stat.h>

#include <atomic>
#include <dlfcn.h>
#include <optional>

struct GestDb::Conn {
    QString chiave;
    QString nomeQt;
    QSqlDatabase db; // held here: the named look-up of the driver's list costs on every statement
    TipoDb tipo = TipoDb::SQLite;
    // The engine whose SQL and catalogue the connection speaks: the kind itself, or for an ODBC
    // source the engine found behind it (Odbc when neither SQLite nor PostgreSQL).
    TipoDb motore = TipoDb::SQLite;
    int livello = 0;
    int istruzioni = 0; // statements run since the outermost begin
    // What the transaction has sent since the outermost begin, whatever it was (a statement, a
    // description read, a statement run on the connection directly): once anything was sent, a
    // lost session loses the whole transaction.
    int inviate = 0;
    QString isolamento;  // PostgreSQL: the session's transaction isolation, lower case (empty: not read)
    quint64 versione = 0;
    QHash<QString, std::shared_ptr<const InfoTabella>> tabelle;
    QStringList iniziali; // what every new session of the connection runs first
    // Qt names of the sessions a lost connection left: their kept statements may still be held
    // by a caller reading them, so they go only with the connection.
    QStringList lasciate;
    bool solaLettura = false; // opened read-only on purpose
    // A write refused because the engine had the file read-only: SQLite opens a file it cannot
    // write read-only and stays so, so the connection is opened again before the next statement
    // outside a transaction (the file may have been made writable meanwhile).
    bool daRiaprireScrivibile = false;
    // ODBC: the driver reported the connection lost (the driver manager cannot be asked between
    // statements whether it still is): opened again before the next statement outside a
    // transaction.
    bool persa = false;
    // The user's lock of the session (TieniBloccoSessione): every new session takes it again
    // before its first statement. Once another program holds it, the connection refuses every
    // statement with motivoBlocco.
    std::optional<qint64> blocco;
    QString motivoBlocco;
    std::function<QString(const QString &)> motivoPerso;
    bool bloccoPerso = false;
    // What the sessions show of themselves (application_name), set again on every new one.
    QString etichetta;
    // The session holding the lock, as the server knows it: its process and its start. A
    // session a network cut left on the server is told from any other by both.
    qint64 bloccoPid = 0;
    QString bloccoInizio;
    // What told the schema at the last SchemaCambiato since the descriptions were read; empty
    // when not read since.
    QString impronta;
};

namespace {

std::atomic<quint64> gVersione{0}; // connections may be opened by several threads

ErroreRT Err(long numero, const QString &descrizione, const QString &sorgente = QStringLiteral("GestDb"))
{
    return ErroreRT(numero, descrizione, sorgente);
}

bool Contiene(const QString &t, const char *s) { return t.contains(QLatin1String(s), Qt::CaseInsensitive); }

// PostgreSQL's SQL states and the error numbers they stand for: whole states, then classes (the
// state's first characters) for the states not named.
struct StatoErrore {
    QStringView stato;
    long numero;
};
constexpr StatoErrore StatiPostgres[] = {
    {u"23505", CodiciErrore::ChiaveDuplicata},
    {u"23502", 3314},
    {u"23503", 3201},
    {u"23514", 3317},
    {u"22001", 3163},
    {u"40001", CodiciErrore::DatiCambiati},
    {u"40P01", CodiciErrore::RecordBloccato},
    {u"55P03", CodiciErrore::RecordBloccato},
    {u"57014", CodiciErrore::RecordBloccato},
    {u"28P01", CodiciErrore::LoginNonRiuscito},
    {u"28000", CodiciErrore::LoginNonRiuscito},
    {u"3D000", CodiciErrore::ConnessioneFallita},
    {u"42P01", 3078},
    {u"42703", 3061},
    {u"42601", 3075},
};
constexpr StatoErrore ClassiPostgres[] = {
    {u"22", 3464},
    {u"08", CodiciErrore::ConnessioneFallita},
    {u"57P", CodiciErrore::ConnessioneFallita},
};

using TestoConnessione::Coppie;

int TipoDaDichiarato(const QString &dichiarato, int *dimensione)
{
    const QString t = dichiarato.trimmed().toLower();
    static const QRegularExpression lunghezza(QStringLiteral(R"(\(\s*(\d+)(?:\s*,\s*(\d+))?\s*\))"));
    const auto m = lunghezza.match(t);
    *dimensione = 0;
    if (t.contains(u"int")) {
        if (t.contains(u"small") || t.contains(u"tiny"))
            return TipoCampo::Intero;
        if (t.contains(u"big"))
            return TipoCampo::GrandeIntero;
        return TipoCampo::Long;
    }
    if (t.contains(u"bool"))
        return TipoCampo::Booleano;
    if (t.contains(u"double") || t.contains(u"float") || t.contains(u"real"))
        return TipoCampo::Doppio;
    if (t.contains(u"numeric") || t.contains(u"decimal") || t.contains(u"money")) {
        if (m.hasMatch() && m.captured(2) == u"4")
            return TipoCampo::Valuta;
        return TipoCampo::Decimale;
    }
    if (t.contains(u"date") || t.contains(u"time"))
        return TipoCampo::Data;
    if (t.contains(u"blob") || t.contains(u"bytea") || t.contains(u"binary"))
        return TipoCampo::Binario;
    if (t.contains(u"char") || t.contains(u"citext") || t.contains(u"text") || t.contains(u"clob") || t.isEmpty()) {
        if (m.hasMatch()) {
            *dimensione = m.captured(1).toInt();
            return TipoCampo::Testo;
        }
        return t.startsWith(u"text") || t.contains(u"clob") ? TipoCampo::Memo : TipoCampo::Testo;
    }
    return TipoCampo::Testo;
}

// The isolation level a SET TRANSACTION asks for, lower case ("read committed" …), empty when
// it asks for something else too.
QString LivelloChiesto(const QString &sql)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*SET\s+TRANSACTION\s+ISOLATION\s+LEVEL\s+(READ\s+UNCOMMITTED|READ\s+COMMITTED|REPEATABLE\s+READ|SERIALIZABLE)\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    return m.hasMatch() ? m.captured(1).simplified().toLower() : QString();
}

// True when libpq has found the server connection broken: Qt's driver keeps calling it open.
bool ConnessioneRotta(const QSqlDatabase &db)
{
    if (!db.isOpen())
        return true;
    const QVariant h = db.driver()->handle();
    // Qt names the handle by libpq's struct.
    if (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0)
        return false;
    PGconn *pg = *static_cast<PGconn *const *>(h.constData());
    if (!pg || PQstatus(pg) == CONNECTION_BAD)
        return true;
    // Something to read between statements: the server has ended the session (a restart, a
    // shutdown) and said so, or closed it. Found before a statement is sent, so that nothing
    // is sent on a session that is gone.
    // The server's last word and the close come as two reads: a few rounds, none waiting while
    // nothing came. Once something came unasked on an idle session (a server ending it says
    // why first, then closes it; the close may follow a moment later), a short wait for it.
    bool arrivato = false;
    for (int giro = 0; giro < 4; ++giro) {
        pollfd p{PQsocket(pg), POLLIN, 0};
        if (p.fd < 0 || ::poll(&p, 1, arrivato ? 100 : 0) <= 0)
            break;
        arrivato = true;
        if (PQconsumeInput(pg) == 0)
            return true;
    }
    return PQstatus(pg) == CONNECTION_BAD;
}


// --- ODBC ------------------------------------------------------------------------------------

// Qt's ODBC driver keeps the driver's native number of a failure and drops its SQLSTATE, which
// is what tells a lost connection (class 08) from a statement's error: read again from the
// handle's diagnostics, before anything else runs on it. The driver manager is already loaded
// by Qt's driver; its entry point is looked up there (nothing more to link).
using RitornoOdbc = short;
using DiagnosiOdbc = RitornoOdbc (*)(short, void *, short, unsigned char *, int *, unsigned char *, short, short *);
constexpr short kHandleConnessione = 2; // SQL_HANDLE_DBC
constexpr short kHandleIstruzione = 3;  // SQL_HANDLE_STMT

DiagnosiOdbc FunzioneDiagnosi()
{
    static const DiagnosiOdbc f = [] {
        void *lib = ::dlopen("libodbc.so.2", RTLD_NOW | RTLD_NOLOAD);
        void *s = lib ? ::dlsym(lib, "SQLGetDiagRec") : ::dlsym(RTLD_DEFAULT, "SQLGetDiagRec");
        return reinterpret_cast<DiagnosiOdbc>(s);
    }();
    return f;
}

// The error with its code as "SQLSTATE native" (see NumeroErrore); unchanged when the handle
// holds no diagnostics.
QSqlError ConStatoOdbc(const QSqlError &e, short tipoHandle, const QVariant &handle)
{
    const DiagnosiOdbc diagnosi = FunzioneDiagnosi();
    if (!e.isValid() || !diagnosi || !handle.isValid() || handle.metaType().sizeOf() != sizeof(void *))
        return e;
    void *h = *static_cast<void *const *>(handle.constData());
    if (!h)
        return e;
    // A driver may put a general state first and the one that tells (a lost connection's) after
    // it: psqlODBC gives S1000 and then the server's 57P01 when the server ended the session.
    QString scelto;
    for (short record = 1; record <= 4; ++record) {
        unsigned char stato[6] = {};
        int nativo = 0;
        short lunghezza = 0;
        const RitornoOdbc r = diagnosi(tipoHandle, h, record, stato, &nativo, nullptr, 0, &lunghezza);
        if (r != 0 && r != 1) // SQL_SUCCESS, SQL_SUCCESS_WITH_INFO
            break;
        const QString s = QString::fromLatin1(reinterpret_cast<const char *>(stato), 5);
        if (s.size() != 5 || s.contains(QChar(0)))
            continue;
        const QString codice = s + u' ' + QString::number(nativo);
        if (scelto.isEmpty())
            scelto = codice;
        if (s.startsWith(u"08") || s.startsWith(u"57P")) {
            scelto = codice;
            break;
        }
    }
    if (scelto.isEmpty())
        return e;
    return QSqlError(e.driverText(), e.databaseText(), e.type(), scelto);
}

// The SQLSTATE and the native number out of a code made by ConStatoOdbc; the state is empty
// when the code holds only the native number (Qt's own).
void StatoOdbc(const QString &codice, QString *stato, QString *nativo)
{
    const qsizetype spazio = codice.indexOf(u' ');
    *stato = spazio == 5 ? codice.left(5) : QString();
    *nativo = spazio == 5 ? codice.mid(6) : codice;
}

// True when an ODBC driver's report says the connection is gone: the connection's class 08, the
// server ending the session (57P01 shutdown, 57P02 crash, 57P03 not yet up), or psqlODBC's own
// words for a session it found dead (it may report those under a general state, S1000).
bool PersaSecondoOdbc(const QString &stato, const QString &testo)
{
    return stato.startsWith(u"08") || stato.startsWith(u"57P") || Contiene(testo, "connection has been lost")
           || Contiene(testo, "could not send") || Contiene(testo, "connection dead")
           || Contiene(testo, "server closed the connection unexpectedly")
           || Contiene(testo, "terminating connection due to administrator command");
}

// A failed statement's error, on ODBC with its SQLSTATE.
QSqlError ErroreDi(TipoDb tipo, const QSqlQuery &q)
{
    if (tipo != TipoDb::Odbc || !q.result())
        return q.lastError();
    return ConStatoOdbc(q.lastError(), kHandleIstruzione, q.result()->handle());
}

// A failed call on the connection itself (begin, commit, rollback), on ODBC with its SQLSTATE.
QSqlError ErroreDi(TipoDb tipo, const QSqlDatabase &db)
{
    if (tipo != TipoDb::Odbc || !db.driver())
        return db.lastError();
    return ConStatoOdbc(db.lastError(), kHandleConnessione, db.driver()->handle());
}

// "k=v;k=v" as an ODBC connect text writes it: keys and values as written, a value in braces
// may hold ';'.
QList<QPair<QString, QString>> CoppieOdbc(const QString &testo)
{
    QList<QPair<QString, QString>> out;
    QString parte;
    int graffe = 0;
    const auto chiudi = [&] {
        const qsizetype uguale = parte.indexOf(u'=');
        if (uguale > 0)
            out.append({parte.left(uguale).trimmed(), parte.mid(uguale + 1).trimmed()});
        parte.clear();
    };
    for (const QChar ch : testo) {
        if (ch == u'{')
            ++graffe;
        else if (ch == u'}' && graffe > 0)
            --graffe;
        if (ch == u';' && graffe == 0)
            chiudi();
        else
            parte += ch;
    }
    chiudi();
    return out;
}

qsizetype TrovaChiave(const QList<QPair<QString, QString>> &coppie, const char *chiave)
{
    for (qsizetype i = 0; i < coppie.size(); ++i)
        if (coppie[i].first.compare(QLatin1String(chiave), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The keys of a file DSN (its [ODBC] section).
QList<QPair<QString, QString>> LeggiFileDsn(const QString &percorso)
{
    IniFile ini(percorso);
    if (!QFileInfo(percorso).isFile() || !ini.Carica())
        throw Err(3024, QStringLiteral("Impossibile trovare il file '%1'.").arg(percorso));
    QList<QPair<QString, QString>> out;
    for (const QString &k : ini.Chiavi(QStringLiteral("ODBC")))
        out.append({k, ini.Valore(QStringLiteral("ODBC"), k).value_or(QString())});
    if (out.isEmpty())
        throw Err(CodiciErrore::ConnessioneFallita,
                  QStringLiteral("Il file DSN '%1' non ha la sezione [ODBC].").arg(percorso));
    return out;
}

// What a data source the driver manager did not find tells the user: the source named and the
// files unixODBC looked in (the user's, then the system's, as its variables move them).
QString SorgenteNonTrovata(const QString &nome)
{
    QString sorgente;
    if (nome.startsWith(QLatin1String("ODBC;"), Qt::CaseInsensitive)) {
        const auto coppie = CoppieOdbc(nome.mid(5));
        const qsizetype dsn = TrovaChiave(coppie, "DSN");
        if (dsn >= 0)
            sorgente = coppie[dsn].second;
    }
    QString utente = qEnvironmentVariable("ODBCINI");
    if (utente.isEmpty())
        utente = QDir(QDir::homePath()).filePath(QStringLiteral(".odbc.ini"));
    const QString cartellaSistema = qEnvironmentVariable("ODBCSYSINI");
    const QString sistema = cartellaSistema.isEmpty() ? QStringLiteral("/etc/odbc.ini")
                                                      : QDir(cartellaSistema).filePath(QStringLiteral("odbc.ini"));
    if (sorgente.isEmpty())
        return QStringLiteral("Il testo di connessione ODBC '%1' non indica una sorgente dati né un driver che il "
                              "gestore ODBC conosca (sorgenti cercate in %2 e in %3).")
            .arg(nome, utente, sistema);
    return QStringLiteral("Sorgente dati ODBC '%1' non trovata: cercata in %2 (dell'utente) e in %3 (del sistema). "
                          "Controllare il nome della sorgente e quei file.")
        .arg(sorgente, utente, sistema);
}

// True for a statement that only reads: run twice, it changes nothing.
bool SoloLettura(const QString &sql)
{
    const QStringView t = QStringView(sql).trimmed();
    return (t.startsWith(QLatin1String("select"), Qt::CaseInsensitive) && !Contiene(sql, " into "))
           || t.startsWith(QLatin1String("show"), Qt::CaseInsensitive);
}

const QString kPersa = QStringLiteral("Connessione al database persa");
const QString kRipetere = QStringLiteral("Ripetere l'operazione; se il problema continua, controllare la rete e il server.");
// A lost connection the driver gave no words for, and a transaction lost with its session.
const QString kPersaSenzaMotivo = kPersa + QStringLiteral(".\n") + kRipetere;
const QString kTransazionePersa = kPersa + QStringLiteral(": la transazione è stata annullata.\nRipetere l'operazione.");

// The driver's own words for a failure (the engine's text and the driver's), on one line.
QString TestoMotore(const QSqlError &e)
{
    const QString database = e.databaseText().simplified();
    const QString driver = e.driverText().simplified();
    if (database.isEmpty() || database == driver)
        return driver;
    return driver.isEmpty() || database.contains(driver) ? database : database + QStringLiteral(" / ") + driver;
}

// What a lost connection tells the cashier: why, in Italian, and what to do.
QString DescrizionePersa(const QSqlError &e, const QString &prima = kPersa)
{
    const QString motore = TestoMotore(e);
    if (motore.isEmpty())
        return prima + QStringLiteral(".\n") + kRipetere;
    return MotivoConnessione::Testo(prima, MotivoConnessione::Di(motore));
}

// A failure told in Italian words goes to the error output with the driver's own words they
// stand for and what was being done (a statement, an opening).
void AnnotaConMotore(const ErroreRT &err, const QSqlError &e, const QString &contesto)
{
    QString descrizione = err.Descrizione().section(u'\n', 0, 0);
    if (const QString motore = TestoMotore(e); !motore.isEmpty() && !descrizione.contains(motore))
        descrizione += QStringLiteral(" Testo del driver: ") + motore;
    GestDb::Annota(ErroreRT(err.Numero(), descrizione, err.Sorgente(), err.StatoSql()), contesto);
}

// The run-time error for an engine failure (GestDb::Errore), before anything is written to the
// error output. A lost connection's text is the driver's, English and technical: it is told by
// its Italian reason.
ErroreRT Mappato(const QSqlError &e, TipoDb tipo, const QString &sorgente)
{
    const long numero = GestDb::NumeroErrore(e, tipo);
    QString descr = e.databaseText().trimmed();
    if (descr.isEmpty())
        descr = e.driverText().trimmed();
    if (descr.isEmpty())
        descr = QStringLiteral("Errore del database");
    if (numero == CodiciErrore::ConnessioneFallita)
        descr = DescrizionePersa(e);
    // SQLite's own words for a file another program holds (natively or through its ODBC driver).
    if (numero == CodiciErrore::RecordBloccato && Contiene(descr, "database is locked"))
        descr = GestDb::FileInUso();
    // SQLite's codes are its own numbers, not SQL states; an ODBC code carries its state first.
    QString stato;
    if (tipo == TipoDb::PostgreSQL) {
        stato = e.nativeErrorCode().trimmed();
    } else if (tipo == TipoDb::Odbc) {
        QString nativo;
        StatoOdbc(e.nativeErrorCode().trimmed(), &stato, &nativo);
    }
    return ErroreRT(numero, descr, sorgente, stato);
}

// Runs a statement with its values bound in order; true when it ran and gave a row.
bool RigaLegata(QSqlQuery &q, const QString &sql, const QVariantList &valori)
{
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return false;
    for (const QVariant &v : valori)
        q.addBindValue(v);
    return q.exec() && q.next();
}

QSqlError ErroreRiga(const QSqlQuery &q)
{
    return q.lastError().isValid() ? q.lastError() : QSqlError(QString(), QString(), QSqlError::ConnectionError);
}

// The session of the server that holds a user's lock (pid 0 when none does): its process, its
// start and its label. A session advisory lock on a bigint shows its high and low halves.
struct Titolare {
    qint64 pid = 0;
    QString inizio;
    QString etichetta;
};

bool TitolareDi(QSqlDatabase &db, qint64 blocco, Titolare &t)
{
    const quint64 u = quint64(blocco);
    QSqlQuery q(db);
    t = Titolare();
    if (RigaLegata(q,
                   QStringLiteral("SELECT a.pid, a.backend_start::text, a.application_name FROM pg_locks l "
                                  "LEFT JOIN pg_stat_activity a ON a.pid = l.pid "
                                  "WHERE l.locktype = 'advisory' AND l.granted AND l.objsubid = 1 "
                                  "AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
                                  "AND l.classid::bigint = CAST(? AS bigint) AND l.objid::bigint = CAST(? AS bigint)"),
                   {qint64(u >> 32), qint64(u & 0xffffffffu)})) {
        t.pid = q.value(0).toLongLong();
        t.inizio = q.value(1).toString();
        t.etichetta = q.value(2).toString();
        return true;
    }
    return !q.lastError().isValid();
}

// The session's own process and start, as TitolareDi reads them of the lock's holder.
bool QuestaSessione(QSqlDatabase &db, qint64 &pid, QString &inizio)
{
    QSqlQuery q(db);
    if (!RigaLegata(q, QStringLiteral("SELECT pid, backend_start::text FROM pg_stat_activity WHERE pid = pg_backend_pid()"),
                    {}))
        return false;
    pid = q.value(0).toLongLong();
    inizio = q.value(1).toString();
    return true;
}

} // namespace

// True when the transaction just begun already runs at the level the SET TRANSACTION asks for.
bool GestDb::LivelloGiaInVigore(Conn &c, const QString &sql)
{
    QString chiesto = LivelloChiesto(sql);
    if (chiesto.isEmpty())
        return false;
    if (chiesto == u"read uncommitted")
        chiesto = QStringLiteral("read committed");
    if (c.isolamento.isEmpty()) {
        // Not counted as a statement of the transaction: it takes no snapshot, so the level can
        // still be set after it.
        QSqlQuery q(c.db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SHOW transaction_isolation")) || !q.next())
            return false;
        c.isolamento = q.value(0).toString().simplified().toLower();
    }
    return c.isolamento == chiesto;
}

// --- DbMotore --------------------------------------------------------------------------------

// What is missing is asked again when the schema has changed since (another till's upgrade may
// have made it).
bool DbMotore::EsisteTabella(const QString &tabella) const
{
    return mDb->Tabella(mChiave, tabella) != nullptr
           || (mDb->SchemaCambiato(mChiave) && mDb->Tabella(mChiave, tabella) != nullptr);
}

bool DbMotore::EsisteCampo(const QString &tabella, const QString &campo) const
{
    const auto t = mDb->Tabella(mChiave, tabella);
    if (t && t->Campo(campo))
        return true;
    if (!mDb->SchemaCambiato(mChiave))
        return false;
    const auto nuova = mDb->Tabella(mChiave, tabella);
    return nuova && nuova->Campo(campo);
}

QString DbMotore::NomeTabella(const QString &tabella) const
{
    const auto t = mDb->Tabella(mChiave, tabella);
    if (!t)
        throw Err(3265, QStringLiteral("Elemento non trovato nell'insieme: tabella ") + tabella);
    return t->nome;
}

QString DbMotore::NomeCampo(const QString &tabella, const QString &campo) const
{
    const auto t = mDb->Tabella(mChiave, tabella);
    const InfoCampo *c = t ? t->Campo(campo) : nullptr;
    if (!c)
        throw Err(3265, QStringLiteral("Elemento non trovato nell'insieme: campo ") + tabella + u'.' + campo);
    return c->nome;
}

QStringList DbMotore::Tabelle() const
{
    const QSqlDatabase db = mDb->Connessione(mChiave);
    return db.tables(QSql::Tables);
}

QVector<InfoCampo> DbMotore::Campi(const QString &tabella) const
{
    const auto t = mDb->Tabella(mChiave, tabella);
    return t ? t->campi : QVector<InfoCampo>();
}

// --- GestDb ----------------------------------------------------------------------------------

GestDb::GestDb() = default;

GestDb::~GestDb()
{
    const QStringList chiavi = mConn.keys();
    for (const QString &k : chiavi)
        ChiudiDatabase(k);
}

void GestDb::ScriviOpzione(const QString &nome, int, const QVariant &valore) { mOpzioni.insert(nome.toLower(), valore); }

QVariant GestDb::LeggiOpzione(const QString &nome, int) const { return mOpzioni.value(nome.toLower()); }

GestDb::Conn &GestDb::C(const QString &chiave) const
{
    const auto esatta = mConnEsatte.constFind(chiave);
    if (esatta != mConnEsatte.constEnd())
        return **esatta;
    const auto it = mConn.constFind(chiave.toLower());
    if (it == mConn.constEnd())
        throw Err(3420, QStringLiteral("Database non aperto: ") + chiave);
    return **it;
}

bool GestDb::Aperto(const QString &chiave) const { return mConn.contains(chiave.toLower()); }

QSqlDatabase GestDb::Connessione(const QString &chiave)
{
    Conn &c = C(chiave);
    Pronta(c);
    // Whoever asks for the connection inside a transaction runs statements on it: they count as
    // sent (a lost session then fails the transaction instead of beginning it again).
    Inviata(c);
    return c.db;
}

TipoDb GestDb::Tipo(const QString &chiave) const { return C(chiave).tipo; }

bool GestDb::TieniBloccoSessione(const QString &chiave, qint64 blocco,
                                 const std::function<QString(const QString &titolare)> &motivoPerso,
                                 const QString &etichetta)
{
    Conn &c = C(chiave);
    if (!etichetta.isEmpty()) {
        QSqlQuery n = Interroga(chiave, QStringLiteral("SELECT set_config('application_name', ?, false)"),
                                QVariantList{etichetta});
        c.etichetta = etichetta;
    }
    QSqlQuery q = Interroga(chiave, QStringLiteral("SELECT pg_try_advisory_lock(?)"), QVariantList{blocco});
    if (!q.next())
        throw Err(CodiciErrore::ConnessioneFallita, kPersaSenzaMotivo);
    if (!q.value(0).toBool())
        return false;
    c.blocco = blocco;
    c.motivoPerso = motivoPerso;
    c.motivoBlocco = motivoPerso ? motivoPerso(QString()) : QString();
    // Known again after a network cut (see Riapri); unknown, the session is never ended.
    if (!QuestaSessione(c.db, c.bloccoPid, c.bloccoInizio)) {
        c.bloccoPid = 0;
        c.bloccoInizio.clear();
    }
    return true;
}

QString GestDb::TitolareBlocco(const QString &chiave, qint64 blocco)
{
    Conn &c = C(chiave);
    Pronta(c);
    Titolare t;
    return TitolareDi(c.db, blocco, t) ? t.etichetta : QString();
}

QString GestDb::FileSqlite(const QString &chiave)
{
    Conn &c = C(chiave);
    if (c.motore != TipoDb::SQLite)
        return QString();
    if (c.tipo == TipoDb::SQLite)
        return c.db.databaseName();
    // Through ODBC the connect text may name only a data source: the engine knows its file.
    QSqlQuery q = Interroga(chiave, QStringLiteral("PRAGMA database_list"), false);
    while (q.next())
        if (q.value(1).toString() == u"main")
            return q.value(2).toString();
    return QString();
}

TipoDb GestDb::Motore(const QString &chiave) const { return C(chiave).motore; }

TipoDb GestDb::MotoreDi(const QSqlDatabase &db)
{
    const QString driver = db.driverName();
    if (driver == QLatin1String("QSQLITE"))
        return TipoDb::SQLite;
    if (driver == QLatin1String("QPSQL"))
        return TipoDb::PostgreSQL;
    // The engine behind the source, asked outside any transaction (a refused question costs
    // nothing there).
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral("SELECT sqlite_version()")) && q.next())
        return TipoDb::SQLite;
    QSqlQuery v(db);
    v.setForwardOnly(true);
    if (v.exec(QStringLiteral("SELECT version()")) && v.next()
        && v.value(0).toString().startsWith(QLatin1String("PostgreSQL"), Qt::CaseInsensitive))
        return TipoDb::PostgreSQL;
    return TipoDb::Odbc;
}

namespace {

// The keys of an ODBC name ("ODBC;" and a connect text, or a file DSN), a file DSN's own first
// and the text's over them, with UID and PWD when given and not there (see TestoOdbc).
QList<QPair<QString, QString>> CoppieSorgente(const QString &nome, const QString &utente, const QString &password)
{
    const QString n = nome.trimmed();
    QList<QPair<QString, QString>> coppie;
    if (n.startsWith(QLatin1String("ODBC;"), Qt::CaseInsensitive)) {
        coppie = CoppieOdbc(n.mid(5));
        const qsizetype file = TrovaChiave(coppie, "FILEDSN");
        if (file >= 0) {
            // The file's keys, then the text's own, which win.
            auto dalFile = LeggiFileDsn(coppie.takeAt(file).second);
            for (const auto &[k, v] : std::as_const(coppie)) {
                const qsizetype i = TrovaChiave(dalFile, k.toLatin1().constData());
                if (i >= 0)
                    dalFile[i].second = v;
                else
                    dalFile.append({k, v});
            }
            coppie = dalFile;
        }
    } else {
        coppie = LeggiFileDsn(n);
    }
    if (!utente.isEmpty() && TrovaChiave(coppie, "UID") < 0)
        coppie.append({QStringLiteral("UID"), utente});
    if (!password.isEmpty() && TrovaChiave(coppie, "PWD") < 0) {
        // Braced, a "}" doubled, as ODBC reads a value: a ";" or "=" in the password stays in it.
        QString tra = password;
        tra.replace(u'}', QStringLiteral("}}"));
        coppie.append({QStringLiteral("PWD"), u'{' + tra + u'}'});
    }
    return coppie;
}

// The keys as Qt's ODBC driver is to be given them (see TestoOdbc).
QString TestoPerQt(QList<QPair<QString, QString>> coppie)
{
    const qsizetype dsn = TrovaChiave(coppie, "DSN");
    if (dsn > 0)
        coppie.move(dsn, 0);
    QStringList parti;
    for (const auto &[k, v] : std::as_const(coppie))
        parti << k + u'=' + v;
    const QString testo = parti.join(u';');
    // Qt's driver hands on unchanged only a text naming a driver or a server and no ".dsn".
    if (Contiene(testo, ".dsn"))
        throw Err(CodiciErrore::ConnessioneFallita,
                  QStringLiteral("Il testo di connessione ODBC non può contenere \".dsn\" fuori da FILEDSN."));
    if (Contiene(testo, "DRIVER=") || Contiene(testo, "SERVER="))
        return testo;
    if (dsn < 0)
        throw Err(CodiciErrore::ConnessioneFallita,
                  QStringLiteral("Il testo di connessione ODBC non indica né DSN né DRIVER."));
    // Qt puts "DSN=" back in front.
    return testo.mid(coppie.first().first.size() + 1);
}

// A key of a data source of odbc.ini (the user's, then the system's, as the driver manager reads
// them); nothing when the source does not set it. The driver manager's set-up library is the one
// psqlODBC reads its sources with.
std::optional<QString> ValoreSorgente(const QString &sorgente, const char *chiave)
{
    using Leggi = int (*)(const char *, const char *, const char *, char *, int, const char *);
    static const Leggi leggi = [] {
        void *lib = ::dlopen("libodbcinst.so.2", RTLD_NOW);
        return reinterpret_cast<Leggi>(lib ? ::dlsym(lib, "SQLGetPrivateProfileString") : nullptr);
    }();
    if (!leggi || sorgente.isEmpty())
        return std::nullopt;
    char valore[1024] = {};
    const int n = leggi(sorgente.toUtf8().constData(), chiave, "", valore, int(sizeof(valore)), "odbc.ini");
    if (n <= 0)
        return std::nullopt;
    return QString::fromUtf8(valore, std::min<int>(n, int(sizeof(valore)) - 1));
}

// A server gone without a word (a network cut) found within about a minute on the psqlODBC road
// too, as on the native one: its connections ask libpq for TCP keepalives after 30 s of silence,
// every 10 s, three unanswered ending the connection, and a user timeout of 60 s for what was
// sent and not acknowledged. psqlODBC hands libpq's own keys on (pqopt); its KeepaliveTime and
// KeepaliveInterval stand for two of them. What the source or the text sets itself is kept: a
// key of its pqopt, and keepalives with their idle time (their interval) when it sets
// KeepaliveTime (KeepaliveInterval), as psqlODBC refuses one key given two ways. Another driver
// ignores keys it does not know.
void ConVitaOdbc(QList<QPair<QString, QString>> &coppie)
{
    const qsizetype dsn = TrovaChiave(coppie, "DSN");
    const QString sorgente = dsn >= 0 && TrovaChiave(coppie, "DRIVER") < 0 ? coppie[dsn].second : QString();
    const auto proprio = [&](const char *nome, const char *breve) -> std::optional<QString> {
        for (const char *k : {nome, breve})
            if (const qsizetype i = TrovaChiave(coppie, k); i >= 0)
                return coppie[i].second;
        return ValoreSorgente(sorgente, nome);
    };
    QString opzioni = proprio("pqopt", "D5").value_or(QString()).trimmed();
    if (opzioni.startsWith(u'{') && opzioni.endsWith(u'}'))
        opzioni = opzioni.mid(1, opzioni.size() - 2).replace(QStringLiteral("}}"), QStringLiteral("}"));
    QSet<QString> presenti;
    if (!opzioni.isEmpty()) {
        char *errore = nullptr;
        PQconninfoOption *lette = PQconninfoParse(opzioni.toUtf8().constData(), &errore);
        PQfreemem(errore);
        // Options libpq cannot read fail the connection anyway, with libpq's own reason.
        if (!lette)
            return;
        for (PQconninfoOption *o = lette; o->keyword; ++o)
            if (o->val)
                presenti.insert(QString::fromLatin1(o->keyword));
        PQconninfoFree(lette);
    }
    QStringList nostre;
    const auto aggiungi = [&](const char *chiave, const char *valore) {
        if (!presenti.contains(QLatin1String(chiave)))
            nostre << QLatin1String(chiave) + u'=' + QLatin1String(valore);
    };
    if (!proprio("KeepaliveTime", "D1")) {
        aggiungi("keepalives", "1");
        aggiungi("keepalives_idle", "30");
    }
    if (!proprio("KeepaliveInterval", "D2"))
        aggiungi("keepalives_interval", "10");
    aggiungi("keepalives_count", "3");
    if (PQlibVersion() >= 120000)
        aggiungi("tcp_user_timeout", "60000");
    if (nostre.isEmpty())
        return;
    coppie.removeIf([](const QPair<QString, QString> &c) {
        return c.first.compare(QLatin1String("pqopt"), Qt::CaseInsensitive) == 0
               || c.first.compare(QLatin1String("D5"), Qt::CaseInsensitive) == 0;
    });
    QString tutte = (opzioni.isEmpty() ? QString() : opzioni + u' ') + nostre.join(u' ');
    coppie.append({QStringLiteral("pqopt"), u'{' + tutte.replace(u'}', QStringLiteral("}}")) + u'}'});
}

} // namespace

QString GestDb::TestoOdbc(const QString &nome, const QString &utente, const QString &password)
{
    return TestoPerQt(CoppieSorgente(nome, utente, password));
}

QString GestDb::ApriDatabase(const QString &nome, int, const QVariant &, bool solaLettura, const QString &connetti)
{
    const QString n = nome.trimmed();
    if (n.isEmpty())
        throw Err(3024, QStringLiteral("Nome del database non indicato."));
    const int attesa = AttesaBlocchi::AttesaIntera(*this);
    auto c = std::make_shared<Conn>();
    c->nomeQt = QStringLiteral("vendulini_gestdb_%1_%2").arg(reinterpret_cast<quintptr>(this)).arg(++mProgressivo);

    QSqlDatabase db;
    const QFileInfo fi(n);
    if (n.startsWith(QLatin1String("ODBC;"), Qt::CaseInsensitive) || n.endsWith(QLatin1String(".dsn"), Qt::CaseInsensitive)) {
        c->tipo = TipoDb::Odbc;
        // A full connect text carries its own credentials or takes the database password; a
        // file DSN takes the SQL user's.
        const bool testoIntero = n.startsWith(QLatin1String("ODBC;"), Qt::CaseInsensitive);
        auto coppie = CoppieSorgente(
            n, testoIntero ? QString() : LeggiOpzione(QStringLiteral("DbSqlPubUID")).toString(),
            LeggiOpzione(testoIntero ? QStringLiteral("DbAccPWD") : QStringLiteral("DbSqlPubPWD")).toString());
        // Every session of the connection (those opened again after a lost one are its clones).
        ConVitaOdbc(coppie);
        db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), c->nomeQt);
        db.setDatabaseName(TestoPerQt(coppie));
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=10;SQL_ATTR_CONNECTION_TIMEOUT=10"));
    } else if (!n.contains(u'.')) {
        c->tipo = TipoDb::PostgreSQL;
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), c->nomeQt);
        db.setDatabaseName(n);
        db.setUserName(LeggiOpzione(QStringLiteral("DbSqlPubUID")).toString());
        db.setPassword(LeggiOpzione(QStringLiteral("DbSqlPubPWD")).toString());
        QStringList altre;
        bool conTempo = false;
        for (const auto &[k, v] : Coppie(connetti)) {
            if (k == u"host" || k == u"server")
                db.setHostName(v);
            else if (k == u"port")
                db.setPort(v.toInt());
            else if (k == u"user" || k == u"uid")
                db.setUserName(v);
            else if (k == u"password" || k == u"pwd")
                db.setPassword(v);
            else if (k == u"dbname" || k == u"database" || k == u"dsn")
                continue;
            else {
                conTempo = conTempo || k == u"connect_timeout";
                altre << k + u'=' + v;
            }
        }
        // A server that does not answer must not hang the till.
        if (!conTempo)
            altre << QStringLiteral("connect_timeout=10");
        // A server gone without a word (a network cut) is found within about a minute.
        altre << QStringLiteral("keepalives=1") << QStringLiteral("keepalives_idle=30")
              << QStringLiteral("keepalives_interval=10") << QStringLiteral("keepalives_count=3");
        if (PQlibVersion() >= 120000)
            altre << QStringLiteral("tcp_user_timeout=60000");
        db.setConnectOptions(altre.join(u';'));
    } else {
        c->tipo = TipoDb::SQLite;
        if (!fi.exists() || !fi.isFile())
            throw Err(3024, QStringLiteral("Impossibile trovare il file '%1'.").arg(n));
        // The file is not opened here to look at it: closing any descriptor of a database file
        // drops every lock this process's connections hold on it, and other tills could then
        // write under them. A file that is not a database fails its first statement below.
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c->nomeQt);
        db.setDatabaseName(fi.absoluteFilePath());
        QString opz = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(std::max(0, attesa));
        if (solaLettura)
            opz += QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(opz);
    }

    auto fallisci = [&](const QSqlError &e) {
        ErroreRT err = Mappato(e, c->tipo, QStringLiteral("GestDb"));
        if (c->tipo == TipoDb::SQLite && err.Numero() == CodiciErrore::DatabaseNonRiconosciuto) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(c->nomeQt);
            throw Err(CodiciErrore::DatabaseNonRiconosciuto,
                      QStringLiteral("Formato di database non riconosciuto: '%1'.").arg(n));
        }
        if (c->tipo != TipoDb::SQLite && e.type() == QSqlError::ConnectionError
            && err.Numero() != CodiciErrore::LoginNonRiuscito)
            err = ErroreRT(CodiciErrore::ConnessioneFallita, err.Descrizione(), QStringLiteral("GestDb"));
        const QString motore = TestoMotore(e);
        // What we know better than the driver's words say, in Italian.
        QString spiegazione;
        // A login with no password given went to the password file: when libpq left it
        // aside, that is the reason, which libpq tells only on the error output.
        if (c->tipo == TipoDb::PostgreSQL && err.Numero() == CodiciErrore::LoginNonRiuscito && db.password().isEmpty())
            spiegazione = AvvisoFilePassword();
        // The driver manager's own words name neither the source nor where it looked.
        if (c->tipo == TipoDb::Odbc && Contiene(motore, "Data source name not found"))
            spiegazione = SorgenteNonTrovata(n);
        // psqlODBC without a password goes to libpq's password file, on the source's server as
        // the source writes it.
        if (c->tipo == TipoDb::Odbc && Contiene(motore, "no password supplied")) {
            const QString avviso = AvvisoFilePassword();
            spiegazione = QStringLiteral("Il server chiede una password e non ne è stata data nessuna: ") +
                          (avviso.isEmpty() ? QStringLiteral("psqlODBC la cerca nel file delle password di libpq "
                                                             "(~/.pgpass), su una riga il cui host è il Servername "
                                                             "della sorgente come vi è scritto.")
                                            : avviso);
        }
        err = ErroreRT(err.Numero(),
                       spiegazione.isEmpty()
                           ? DescrizioneApertura(c->tipo, err.Numero(),
                                                 c->tipo == TipoDb::SQLite ? fi.absoluteFilePath() : n, db.hostName(),
                                                 db.port(), motore)
                           : spiegazione,
                       err.Sorgente());
        AnnotaConMotore(err, e, QStringLiteral("apertura del database"));
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(c->nomeQt);
        throw err;
    };
    if (!db.open())
        fallisci(ErroreDi(c->tipo, db));
    c->motore = MotoreDi(db);
    // The server is asked to find a till gone without a word (a network cut) within about a
    // minute, as the till finds the server: until it does, the till's dead session holds the
    // user's lock. Only the settings the server has (tcp_user_timeout is newer).
    const QString vivo = QStringLiteral(
        "SELECT string_agg(set_config(k.nome, k.valore, false), ',') FROM (VALUES ('tcp_keepalives_idle', '30'), "
        "('tcp_keepalives_interval', '10'), ('tcp_keepalives_count', '3'), ('tcp_user_timeout', '60000')) "
        "AS k(nome, valore) WHERE k.nome IN (SELECT name FROM pg_settings)");
    QStringList iniziali;
    if (c->tipo == TipoDb::Odbc && c->motore == TipoDb::SQLite) {
        iniziali << QStringLiteral("PRAGMA busy_timeout = %1").arg(std::max(0, attesa));
    } else if (c->tipo == TipoDb::Odbc && c->motore == TipoDb::PostgreSQL) {
        iniziali << QStringLiteral("SET standard_conforming_strings = on")
                 << QStringLiteral("SET lock_timeout = %1").arg(std::max(0, attesa)) << vivo;
    } else if (c->tipo == TipoDb::SQLite) {
        if (!solaLettura)
            iniziali << QStringLiteral("PRAGMA journal_mode=WAL");
        iniziali << QStringLiteral("SELECT count(*) FROM sqlite_master");
    } else if (c->tipo == TipoDb::PostgreSQL) {
        iniziali << QStringLiteral("SET client_min_messages = error")
                 << QStringLiteral("SET standard_conforming_strings = on")
                 << QStringLiteral("SET lock_timeout = %1").arg(std::max(0, attesa)) << vivo;
        if (solaLettura)
            iniziali << QStringLiteral("SET default_transaction_read_only = on");
    }
    for (const QString &s : iniziali) {
        QSqlQuery q(db);
        if (!q.exec(s))
            fallisci(ErroreDi(c->tipo, q));
    }

    QString chiave = n;
    for (int i = 2; mConn.contains(chiave.toLower()); ++i)
        chiave = n + u'#' + QString::number(i);
    c->chiave = chiave;
    c->db = db;
    c->iniziali = iniziali;
    c->solaLettura = solaLettura;
    c->versione = ++gVersione;
    mConn.insert(chiave.toLower(), c);
    mConnEsatte.insert(chiave, c);
    // An ODBC source on a database file is no server: it is sent no isolation statements.
    ScriviOpzione(chiave + QStringLiteral(":DbTipoSql"), 12, c->motore != TipoDb::SQLite);
    return chiave;
}

void GestDb::ChiudiDatabase(const QString &chiave)
{
    const auto it = mConn.find(chiave.toLower());
    if (it == mConn.end())
        return;
    const QString nomeQt = (*it)->nomeQt;
    for (const QString &lasciata : std::as_const((*it)->lasciate)) {
        IstruzioniPreparate::Dimentica(lasciata);
        ScrittureConnessione::Dimentica(lasciata);
        QSqlDatabase::removeDatabase(lasciata);
    }
    mOpzioni.remove((chiave + QStringLiteral(":DbTipoSql")).toLower());
    mMotori.remove(chiave.toLower());
    mConnEsatte.remove((*it)->chiave);
    // The statements kept for the connection go with it (they hold it open otherwise).
    IstruzioniPreparate::Dimentica(nomeQt);
    ScrittureConnessione::Dimentica(nomeQt);
    if ((*it)->db.isOpen())
        (*it)->db.close();
    (*it)->db = QSqlDatabase();
    mConn.erase(it);
    {
        QSqlDatabase db = QSqlDatabase::database(nomeQt, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(nomeQt);
}

QString GestDb::Adatta(const QString &sql)
{
    static const QRegularExpression deleteStar(QStringLiteral(R"(^(\s*DELETE)\s+\*\s+(FROM\b))"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression top(QStringLiteral(R"(^(\s*SELECT\s+(?:DISTINCT\s+)?)TOP\s+(\d+)\s+)"),
                                        QRegularExpression::CaseInsensitiveOption);
    // Most statements hold neither form: no pattern matching for them.
    const QStringView t = QStringView(sql).trimmed();
    const bool cancella = t.startsWith(QLatin1String("delete"), Qt::CaseInsensitive) && t.contains(u'*');
    const bool primi = t.startsWith(QLatin1String("select"), Qt::CaseInsensitive)
                       && t.left(32).contains(QLatin1String("top"), Qt::CaseInsensitive);
    if (!cancella && !primi)
        return sql;
    QString s = sql;
    s.replace(deleteStar, QStringLiteral("\\1 \\2"));
    const auto m = top.match(s);
    if (m.hasMatch()) {
        const QString n = m.captured(2);
        s.replace(m.capturedStart(), m.capturedLength(), m.captured(1));
        while (s.endsWith(u';') || (!s.isEmpty() && s.back().isSpace()))
            s.chop(1);
        s += QStringLiteral(" LIMIT ") + n;
    }
    return s;
}

void GestDb::Fallito(Conn &c, const QSqlError &e, const QString &sorgente, const QString &sql)
{
    // After a fatal server error the driver closes the connection and later calls fail
    // without any error text.
    ErroreRT err = e.type() == QSqlError::NoError
                           || (!c.db.isOpen() && NumeroErrore(e, c.tipo) != CodiciErrore::ConnessioneFallita)
                       ? Err(CodiciErrore::ConnessioneFallita, kPersaSenzaMotivo, sorgente)
                       : Mappato(e, c.tipo, sorgente);
    if (c.tipo == TipoDb::Odbc && err.Numero() == CodiciErrore::ConnessioneFallita)
        c.persa = true;
    bool detto = err.Numero() == CodiciErrore::ConnessioneFallita;
    if (c.motore == TipoDb::SQLite && err.Numero() == 3051 && !c.solaLettura) {
        c.daRiaprireScrivibile = true;
        if (const QString file = FileDatabase(c); !file.isEmpty()) {
            err = ErroreRT(err.Numero(), DescrizioneApertura(TipoDb::SQLite, 3051, file, QString(), 0, TestoMotore(e)),
                           err.Sorgente(), err.StatoSql());
            detto = true;
        }
    }
    // Conflicts between tills are the callers' to retry, not failures for support. A failure
    // told in Italian words leaves the driver's own there, statement or not.
    if ((!sql.isEmpty() && err.Numero() != CodiciErrore::ChiaveDuplicata && err.Numero() != CodiciErrore::RecordBloccato
         && err.Numero() != CodiciErrore::DatiCambiati)
        || detto)
        AnnotaConMotore(err, e, sql);
    throw err;
}

void GestDb::Annota(const ErroreRT &errore, const QString &sql)
{
    qWarning("Errore(%ld): %s - %s [%s]", errore.Numero(), qUtf8Printable(errore.Descrizione()),
             qUtf8Printable(errore.Sorgente()), qUtf8Printable(sql));
}

void GestDb::Inviata(Conn &c, bool istruzione)
{
    if (c.livello == 0)
        return;
    ++c.inviate;
    if (istruzione)
        ++c.istruzioni;
}

void GestDb::Pronta(Conn &c)
{
    if (c.bloccoPerso)
        throw Err(CodiciErrore::UtenteGiaAlLavoro, c.motivoBlocco);
    // The session of the open transaction is gone: nothing more is sent in it, the caller's
    // rollback ends it and the next statement opens the connection again.
    if (c.livello > 0 && c.persa)
        throw Err(CodiciErrore::ConnessioneFallita, kTransazionePersa);
    if (c.daRiaprireScrivibile && c.livello == 0)
        RiapriScrivibile(c);
    if (c.livello == 0 && (c.persa || (c.tipo == TipoDb::PostgreSQL && ConnessioneRotta(c.db))))
        Riapri(c);
}

bool GestDb::Ripresa(Conn &c, const QSqlError &e, const QString &sql)
{
    // The native road asks libpq; an ODBC driver is known only by what it reported.
    bool persa = false;
    if (c.tipo == TipoDb::PostgreSQL)
        persa = ConnessioneRotta(c.db);
    else if (c.tipo == TipoDb::Odbc)
        persa = NumeroErrore(e, c.tipo) == CodiciErrore::ConnessioneFallita;
    if (!persa)
        return false;
    if (c.livello > 0) {
        // Through ODBC the begin reaches no server: when the statement that met the loss is the
        // first thing the transaction sent, nothing of it was done (not even uncommitted), and
        // it begins again on a new session and runs there. Anything sent before is lost with
        // the session: the whole transaction fails, and the connection opens again after the
        // caller's rollback.
        if (c.tipo != TipoDb::Odbc || c.livello != 1 || c.inviate != 1) {
            c.persa = c.tipo == TipoDb::Odbc;
            return false;
        }
        Riapri(c);
        if (!c.db.transaction()) {
            c.livello = 0;
            Fallito(c, ErroreDi(c.tipo, c.db), QStringLiteral("GestDb.IniziaTransazione"));
        }
        c.istruzioni = 0;
        c.inviate = 0;
        ScrittureConnessione::NuovaGenerazione(c.nomeQt);
        return true;
    }
    Riapri(c);
    // Run again only what cannot have taken effect: a read, or a statement the server refused
    // while it was ending the session (57P01 shutdown, 57P02 crash, 57P03 not yet up). A
    // write the connection broke under is not repeated: it may have been committed.
    if (SoloLettura(sql) || e.nativeErrorCode().startsWith(QLatin1String("57P")))
        return true;
    const ErroreRT err = Err(CodiciErrore::ConnessioneFallita, DescrizionePersa(e));
    AnnotaConMotore(err, e, sql);
    throw err;
}

void GestDb::Riapri(Conn &c)
{
    const QString nome = QStringLiteral("vendulini_gestdb_%1_%2").arg(reinterpret_cast<quintptr>(this)).arg(++mProgressivo);
    QSqlDatabase db = QSqlDatabase::cloneDatabase(c.db, nome);
    QSqlError e;
    if (!db.open()) {
        e = db.lastError();
    } else {
        for (const QString &s : std::as_const(c.iniziali)) {
            QSqlQuery q(db);
            if (!q.exec(s)) {
                e = q.lastError();
                break;
            }
        }
    }
    if (!e.isValid() && !c.etichetta.isEmpty()) {
        QSqlQuery q(db);
        if (!RigaLegata(q, QStringLiteral("SELECT set_config('application_name', ?, false)"), {c.etichetta}))
            e = ErroreRiga(q);
    }
    // The user's lock before anything else runs on the new session: another program may have
    // started on the user while this one had no session.
    bool altroProgramma = false;
    Titolare titolare;
    if (!e.isValid() && c.blocco) {
        QSqlQuery q(db);
        if (!RigaLegata(q, QStringLiteral("SELECT pg_try_advisory_lock(CAST(? AS bigint))"), {*c.blocco}))
            e = ErroreRiga(q);
        else
            altroProgramma = !q.value(0).toBool();
        // Held by this connection's own earlier session, which a network cut left on the server
        // (it learns of the cut only from its keepalives): that session is ended, and the lock
        // goes with it as it exits (waited for, bounded, within one statement). Known by its
        // process and its start, so that another program's session is never ended.
        if (!e.isValid() && altroProgramma && TitolareDi(db, *c.blocco, titolare) && titolare.pid != 0
            && titolare.pid == c.bloccoPid && !c.bloccoInizio.isEmpty() && titolare.inizio == c.bloccoInizio) {
            QSqlQuery fine(db);
            QSqlQuery attesa(db);
            if (!RigaLegata(fine, QStringLiteral("SELECT pg_terminate_backend(CAST(? AS integer))"), {int(titolare.pid)}))
                e = ErroreRiga(fine);
            else if (RigaLegata(attesa,
                                QStringLiteral("SELECT pg_advisory_lock(CAST(? AS bigint))::text FROM "
                                               "(SELECT set_config('lock_timeout', '10000', true)) t"),
                                {*c.blocco}))
                altroProgramma = false;
            else if (NumeroErrore(attesa.lastError(), c.tipo) != CodiciErrore::RecordBloccato)
                e = ErroreRiga(attesa);
            else
                TitolareDi(db, *c.blocco, titolare);
        }
        if (!e.isValid() && !altroProgramma && !QuestaSessione(db, c.bloccoPid, c.bloccoInizio)) {
            c.bloccoPid = 0;
            c.bloccoInizio.clear();
        }
    }
    if (e.isValid() || altroProgramma) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(nome);
        if (altroProgramma) {
            c.bloccoPerso = true;
            if (c.motivoPerso)
                c.motivoBlocco = c.motivoPerso(titolare.etichetta);
            if (mBloccoPerso)
                mBloccoPerso(c.motivoBlocco);
            throw Err(CodiciErrore::UtenteGiaAlLavoro, c.motivoBlocco);
        }
        // The earlier session is gone as well: the next statement opens one again before it is
        // sent (through ODBC nothing else would tell, and a write sent there would fail with an
        // outcome said to be unknown).
        c.persa = true;
        const ErroreRT err =
            Err(CodiciErrore::ConnessioneFallita, DescrizionePersa(e, kPersa + QStringLiteral(" e non riaperta")));
        AnnotaConMotore(err, e, QStringLiteral("riapertura della connessione"));
        throw err;
    }
    c.lasciate << c.nomeQt;
    c.nomeQt = nome;
    c.db = db;
    c.isolamento.clear();
    c.persa = false;
    // A server started again may have another schema: its tables are described anew.
    c.tabelle.clear();
    c.impronta.clear();
    c.versione = ++gVersione;
}

QString GestDb::FileDatabase(const Conn &c)
{
    if (c.tipo == TipoDb::SQLite)
        return c.db.databaseName();
    for (const auto &[k, v] : Coppie(c.db.databaseName()))
        if (k == u"database")
            return v;
    // A source of odbc.ini names its file there only: the engine tells it.
    if (c.motore == TipoDb::SQLite && c.db.isOpen()) {
        QSqlQuery q(c.db);
        if (q.exec(QStringLiteral("PRAGMA database_list")))
            while (q.next())
                if (q.value(1).toString() == u"main")
                    return q.value(2).toString();
    }
    return QString();
}

void GestDb::RiapriScrivibile(Conn &c)
{
    const QString file = FileDatabase(c);
    if (c.tipo == TipoDb::SQLite) {
        // SQLite creates the file's companions with the file's mode of that moment: made while
        // the file was read-only, they would keep the engine read-only after the file is made
        // writable. They get back the write permissions the file has (when they are ours).
        const QByteArray f = QFile::encodeName(file);
        struct stat st {};
        if (::stat(f.constData(), &st) == 0) {
            for (const char *suffisso : {"-wal", "-shm", "-journal"}) {
                const QByteArray compagno = f + suffisso;
                struct stat sc {};
                if (::stat(compagno.constData(), &sc) == 0 && S_ISREG(sc.st_mode) && (st.st_mode & ~sc.st_mode & 0222))
                    ::chmod(compagno.constData(), (sc.st_mode | (st.st_mode & 0222)) & 07777);
            }
        }
    }
    // The old connection is closed first: the engine shares one shared-memory index per file
    // within the process, and a read-only one would keep the new connection read-only too.
    IstruzioniPreparate::Dimentica(c.nomeQt);
    c.db.close();
    const QString nome = QStringLiteral("vendulini_gestdb_%1_%2").arg(reinterpret_cast<quintptr>(this)).arg(++mProgressivo);
    QSqlDatabase db = QSqlDatabase::cloneDatabase(c.db, nome);
    c.lasciate << c.nomeQt;
    c.nomeQt = nome;
    c.db = db;
    QSqlError e;
    if (!c.db.open()) {
        e = ErroreDi(c.tipo, c.db);
    } else {
        for (const QString &s : std::as_const(c.iniziali)) {
            QSqlQuery q(c.db);
            if (!q.exec(s)) {
                e = ErroreDi(c.tipo, q);
                break;
            }
        }
    }
    if (e.isValid()) {
        // Tried again before the next statement.
        c.db.close();
        const ErroreRT mappato = Mappato(e, c.tipo, QStringLiteral("GestDb"));
        const ErroreRT err(mappato.Numero(),
                           DescrizioneApertura(TipoDb::SQLite, mappato.Numero(), file, QString(), 0, TestoMotore(e)),
                           mappato.Sorgente(), mappato.StatoSql());
        AnnotaConMotore(err, e, QStringLiteral("riapertura del database in scrittura"));
        throw err;
    }
    c.daRiaprireScrivibile = false;
    c.tabelle.clear();
    c.impronta.clear();
    c.versione = ++gVersione;
}

bool GestDb::Ripristina(const QString &chiave, const QSqlError &errore, const QString &sql)
{
    return Ripresa(C(chiave), errore, sql);
}

QSqlQuery GestDb::Interroga(const QString &chiave, const QString &sql, bool adatta)
{
    Conn &c = C(chiave);
    Pronta(c);
    QSqlQuery q(c.db);
    // PostgreSQL names a field's table only on a whole (not row-by-row) result.
    q.setForwardOnly(c.tipo == TipoDb::SQLite);
    Inviata(c);
    ScrittureConnessione::Istruzione(c.nomeQt, sql);
    const QString testo = adatta ? Adatta(sql) : sql;
    if (!q.exec(testo)) {
        if (!Ripresa(c, ErroreDi(c.tipo, q), sql))
            Fallito(c, ErroreDi(c.tipo, q), QStringLiteral("GestDb"), testo);
        Inviata(c);
        q = QSqlQuery(c.db);
        q.setForwardOnly(false);
        if (!q.exec(testo))
            Fallito(c, ErroreDi(c.tipo, q), QStringLiteral("GestDb"), testo);
    }
    return q;
}

QSqlQuery GestDb::Interroga(const QString &chiave, const QString &sql, const QVariantList &valori)
{
    Conn &c = C(chiave);
    Pronta(c);
    Inviata(c);
    ScrittureConnessione::Istruzione(c.nomeQt, sql);
    const auto esegui = [&](QSqlQuery &q) {
        q.setForwardOnly(c.tipo == TipoDb::SQLite);
        if (!q.prepare(sql))
            return false;
        for (int i = 0; i < valori.size(); ++i)
            q.bindValue(i, valori[i]);
        return q.exec();
    };
    QSqlQuery q(c.db);
    if (!esegui(q)) {
        if (!Ripresa(c, ErroreDi(c.tipo, q), sql))
            Fallito(c, ErroreDi(c.tipo, q), QStringLiteral("GestDb"), sql);
        Inviata(c);
        q = QSqlQuery(c.db);
        if (!esegui(q))
            Fallito(c, ErroreDi(c.tipo, q), QStringLiteral("GestDb"), sql);
    }
    return q;
}

QSqlQuery *GestDb::EseguiLegata(const QString &chiave, const QString &sql, const QVariantList &valori)
{
    Conn &c = C(chiave);
    Pronta(c);
    Inviata(c);
    QSqlQuery *q = nullptr;
    if (!IstruzioniPreparate::Esegui(q, c.db, sql, valori)) {
        const QSqlError e = q ? ErroreDi(c.tipo, *q) : QSqlError();
        if (q)
            q->finish();
        if (!Ripresa(c, e, sql))
            Fallito(c, e, QStringLiteral("GestDb"), sql);
        Inviata(c);
        if (!IstruzioniPreparate::Esegui(q, c.db, sql, valori))
            Fallito(c, q ? ErroreDi(c.tipo, *q) : QSqlError(), QStringLiteral("GestDb"), sql);
    }
    return q;
}

long GestDb::EseguiSql(const QString &chiave, const QString &sql, const QVariant &opzioni)
{
    Conn &c = C(chiave);
    const bool passante = (FunzGen::ALong(opzioni) & 64) != 0;
    static const QRegularExpression setTransazione(QStringLiteral(R"(^\s*SET\s+TRANSACTION\b)"),
                                                   QRegularExpression::CaseInsensitiveOption);
    // PostgreSQL accepts SET TRANSACTION only before the transaction's first statement, and a
    // refused statement would abort the whole transaction: it is not sent then. Outside a
    // transaction it changes nothing (the server only warns), and a level the session already
    // has (READ UNCOMMITTED is READ COMMITTED there) changes nothing either: a round trip saved
    // on every line of a posting.
    if (c.motore == TipoDb::PostgreSQL && setTransazione.match(sql).hasMatch()
        && (c.livello == 0 || c.istruzioni > 0 || LivelloGiaInVigore(c, sql)))
        return 0;
    QSqlQuery q = Interroga(chiave, sql, !passante);
    if (c.motore == TipoDb::PostgreSQL && Contiene(sql, "isolation") && !setTransazione.match(sql).hasMatch())
        c.isolamento.clear(); // the session's own level may have changed: read it again
    static const QRegularExpression ddl(QStringLiteral(R"(^\s*(CREATE|ALTER|DROP)\b)"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (ddl.match(sql).hasMatch())
        SvuotaDescrizioni(chiave);
    const int n = q.numRowsAffected();
    return n < 0 ? 0 : n;
}

DbMotore *GestDb::DatabaseDao(const QString &chiave)
{
    Conn &c = C(chiave);
    auto &m = mMotori[chiave.toLower()];
    if (!m)
        m = std::make_shared<DbMotore>(this, c.chiave);
    return m.get();
}

void GestDb::IniziaTransazione(const QString &chiave)
{
    Conn &c = C(chiave);
    Pronta(c);
    QSqlDatabase &db = c.db;
    if (c.livello == 0) {
        // SQLite, also behind ODBC, takes the write lock at once.
        if (c.motore == TipoDb::SQLite) {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
                Fallito(c, ErroreDi(c.tipo, q), QStringLiteral("GestDb.IniziaTransazione"));
        } else if (!db.transaction()) {
            // A begin found the connection lost: nothing had started, it begins on the new one.
            if (!Ripresa(c, ErroreDi(c.tipo, db), QStringLiteral("SELECT 1")) || !c.db.transaction())
                Fallito(c, ErroreDi(c.tipo, c.db), QStringLiteral("GestDb.IniziaTransazione"));
        }
        c.istruzioni = 0;
        c.inviate = 0;
        ScrittureConnessione::NuovaGenerazione(c.nomeQt);
    } else {
        QSqlQuery q(db);
        Inviata(c);
        if (!q.exec(QStringLiteral("SAVEPOINT vendulini_%1").arg(c.livello)))
            Fallito(c, ErroreDi(c.tipo, q), QStringLiteral("GestDb.IniziaTransazione"));
    }
    ++c.livello;
}

void GestDb::ConfermaTransazione(const QString &chiave)
{
    Conn &c = C(chiave);
    if (c.livello == 0)
        return;
    QSqlDatabase &db = c.db;
    if (c.livello > 1) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("RELEASE SAVEPOINT vendulini_%1").arg(c.livello - 1)))
            Fallito(c, ErroreDi(c.tipo, q), QStringLiteral("GestDb.ConfermaTransazione"));
        --c.livello;
        return;
    }
    ScrittureConnessione::NuovaGenerazione(c.nomeQt);
    if (c.persa) {
        // The session the transaction ran on is gone, and its work with it: said, never
        // committed on another session.
        c.livello = 0;
        db.rollback();
        throw Err(CodiciErrore::ConnessioneFallita, kTransazionePersa,
                  QStringLiteral("GestDb.ConfermaTransazione"));
    }
    if (c.motore == TipoDb::SQLite) {
        QSqlQuery q(db);
        // A busy commit leaves the transaction open: the caller rolls it back.
        if (!q.exec(QStringLiteral("COMMIT")))
            Fallito(c, ErroreDi(c.tipo, q), QStringLiteral("GestDb.ConfermaTransazione"));
        c.livello = 0;
        return;
    }
    const bool ok = db.commit(); // on PostgreSQL also false when the server rolled back instead
    c.livello = 0;
    if (!ok) {
        const QSqlError errore = ErroreDi(c.tipo, db);
        ErroreRT e = Mappato(errore, c.tipo, QStringLiteral("GestDb.ConfermaTransazione"));
        if (c.tipo == TipoDb::Odbc && e.Numero() == CodiciErrore::ConnessioneFallita)
            c.persa = true;
        if (e.Numero() != CodiciErrore::ConnessioneFallita && e.Numero() != CodiciErrore::RecordBloccato
            && e.Numero() != CodiciErrore::DatiCambiati)
            e = ErroreRT(CodiciErrore::ConnessioneFallita,
                         QStringLiteral("Transazione annullata dal server: niente è stato registrato.\n"
                                        "Ripetere l'operazione."),
                         QStringLiteral("GestDb.ConfermaTransazione"));
        AnnotaConMotore(e, errore, QStringLiteral("COMMIT"));
        throw e;
    }
}

void GestDb::AnnullaTransazione(const QString &chiave)
{
    Conn &c = C(chiave);
    if (c.livello == 0)
        return;
    QSqlDatabase &db = c.db;
    if (c.livello > 1) {
        QSqlQuery q(db);
        const QString sp = QStringLiteral("vendulini_%1").arg(c.livello - 1);
        --c.livello;
        // What was read after a write the rollback undid no longer holds.
        ScrittureConnessione::TuttoCambiato(c.nomeQt);
        if (!q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp) || !q.exec(QStringLiteral("RELEASE SAVEPOINT ") + sp))
            Fallito(c, ErroreDi(c.tipo, q), QStringLiteral("GestDb.AnnullaTransazione"));
        return;
    }
    c.livello = 0;
    ScrittureConnessione::NuovaGenerazione(c.nomeQt);
    if (c.motore == TipoDb::SQLite) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("ROLLBACK")) && db.driver()->hasFeature(QSqlDriver::Transactions)) {
            // Nothing open any more (the engine already rolled back): nothing to undo.
            if (!Contiene(q.lastError().text(), "no transaction"))
                Fallito(c, ErroreDi(c.tipo, q), QStringLiteral("GestDb.AnnullaTransazione"));
        }
        return;
    }
    // A lost connection has rolled the transaction back already.
    if (c.tipo == TipoDb::PostgreSQL && ConnessioneRotta(db))
        return;
    if (!db.rollback()) {
        const ErroreRT e = Mappato(ErroreDi(c.tipo, db), c.tipo, QStringLiteral("GestDb.AnnullaTransazione"));
        // A lost connection has rolled the transaction back already.
        if (e.Numero() != CodiciErrore::ConnessioneFallita)
            throw e;
        c.persa = c.persa || c.tipo == TipoDb::Odbc;
    }
}

int GestDb::LivelloTransazione(const QString &chiave) const { return C(chiave).livello; }

ScrittureConnessione::Timbro GestDb::Timbro(const QString &chiave) const
{
    return ScrittureConnessione::Ora(C(chiave).nomeQt);
}

bool GestDb::Intatta(const QString &chiave, const ScrittureConnessione::Timbro &letta, const QString &tabella) const
{
    return ScrittureConnessione::Intatta(C(chiave).nomeQt, letta, tabella);
}

bool GestDb::TransazioneAppenaIniziata(const QString &chiave) const
{
    const Conn &c = C(chiave);
    return c.livello > 0 && c.istruzioni == 0;
}

void GestDb::SvuotaDescrizioni(const QString &chiave)
{
    Conn &c = C(chiave);
    c.tabelle.clear();
    c.impronta.clear();
    IstruzioniPreparate::Dimentica(c.nomeQt);
    c.versione = ++gVersione;
}

QString GestDb::ImprontaSchema(Conn &c)
{
    QString sql;
    if (c.motore == TipoDb::SQLite)
        sql = QStringLiteral("PRAGMA schema_version");
    else if (c.motore == TipoDb::PostgreSQL)
        // Every relation of the schema by its number, name and column count: a table created,
        // dropped, renamed or given a column changes it.
        sql = QStringLiteral("SELECT md5(COALESCE(string_agg(oid::text || ' ' || relname || ' ' || relnatts, ',' "
                             "ORDER BY oid), '')) FROM pg_class WHERE relnamespace = "
                             "(SELECT oid FROM pg_namespace WHERE nspname = current_schema())");
    else
        return QString();
    Pronta(c);
    for (int volta = 0; volta < 2; ++volta) {
        QSqlQuery q(c.db);
        q.setForwardOnly(true);
        if (q.exec(sql) && q.next())
            return q.value(0).toString();
        // A schema is not unchanged because the server could not be asked.
        const QSqlError e = ErroreDi(c.tipo, q);
        if (Ripresa(c, e, QStringLiteral("SELECT")))
            continue;
        if (NumeroErrore(e, c.tipo) == CodiciErrore::ConnessioneFallita)
            Fallito(c, e, QStringLiteral("GestDb"));
        break;
    }
    return QString();
}

bool GestDb::SchemaCambiato(const QString &chiave)
{
    Conn &c = C(chiave);
    const QString ora = ImprontaSchema(c);
    if (ora.isEmpty() || ora == c.impronta)
        return false;
    if (c.impronta.isEmpty()) {
        // First asked since the descriptions were read: what they found missing may have been
        // made before now; asked again once, after this reading.
        for (auto it = c.tabelle.begin(); it != c.tabelle.end();)
            it = *it ? std::next(it) : c.tabelle.erase(it);
    } else {
        SvuotaDescrizioni(chiave);
    }
    c.impronta = ora;
    return true;
}

quint64 GestDb::VersioneDescrizioni(const QString &chiave) const { return C(chiave).versione; }

std::shared_ptr<const InfoTabella> GestDb::Tabella(const QString &chiave, const QString &tabella)
{
    Conn &c = C(chiave);
    // A table the catalogue answered it does not have is remembered as missing too, until the
    // descriptions are dropped (a schema change through EseguiSql, SvuotaDescrizioni, the
    // connection opened again): a name asked for again (an alias a statement's columns name,
    // a site's table that is not there) costs no new look-up.
    const auto Mancante = [](Conn &conn, const QString &minuscolo, const QString &nome) {
        conn.tabelle.insert(minuscolo, nullptr);
        conn.tabelle.insert(nome, nullptr);
        return std::shared_ptr<const InfoTabella>();
    };
    const auto esatta = c.tabelle.constFind(tabella);
    if (esatta != c.tabelle.constEnd())
        return *esatta;
    const QString k = tabella.trimmed().toLower();
    if (k.isEmpty())
        return nullptr;
    const auto it = c.tabelle.constFind(k);
    if (it != c.tabelle.constEnd()) {
        c.tabelle.insert(tabella, *it);
        return *it;
    }
    Pronta(c);
    // A description read is a statement of the open transaction like any other.
    Inviata(c);
    QSqlDatabase &db = c.db;
    auto info = std::make_shared<InfoTabella>();
    // A read that failed: run again on a session opened again when it may (see Ripresa); a
    // lost connection is the caller's error, not a missing table.
    const auto nonLetta = [&](const QSqlQuery &fallita) -> std::optional<std::shared_ptr<const InfoTabella>> {
        const QSqlError e = ErroreDi(c.tipo, fallita);
        if (Ripresa(c, e, QStringLiteral("SELECT")))
            return Tabella(chiave, tabella);
        if (NumeroErrore(e, c.tipo) == CodiciErrore::ConnessioneFallita)
            Fallito(c, e, QStringLiteral("GestDb"));
        return std::nullopt;
    };
    QSqlQuery q(db);
    q.setForwardOnly(true);
    auto aggiungi = [&](const QString &nome, const QString &dichiarato, bool chiaveP) {
        InfoCampo f;
        f.nome = nome;
        f.tipo = TipoDaDichiarato(dichiarato, &f.dimensione);
        f.chiave = chiaveP;
        info->indice.insert(nome.toLower(), static_cast<int>(info->campi.size()));
        info->campi.append(f);
        if (chiaveP)
            info->chiave << nome;
    };
    // An ODBC source is described from its engine's own catalogue, as the native roads are:
    // the driver's description of a column (psqlODBC gives 255 characters for any citext) is
    // not the schema's.
    if (c.motore == TipoDb::SQLite) {
        // The table's own spelling, then its columns (pk gives the key order).
        if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name = ")
                    + FunzGen::LetteraleSql(tabella.trimmed()) + QStringLiteral(" COLLATE NOCASE")))
            return nonLetta(q).value_or(nullptr);
        if (!q.next())
            return Mancante(c, k, tabella);
        info->nome = q.value(0).toString();
        QString nomeQuotato = info->nome;
        nomeQuotato.replace(u'"', QStringLiteral("\"\""));
        if (!q.exec(QStringLiteral("PRAGMA table_info(\"") + nomeQuotato + QStringLiteral("\")")))
            return nonLetta(q).value_or(nullptr);
        QVector<QPair<int, QString>> pk;
        while (q.next()) {
            aggiungi(q.value(1).toString(), q.value(2).toString(), q.value(5).toInt() > 0);
            if (q.value(5).toInt() > 0)
                pk.append({q.value(5).toInt(), q.value(1).toString()});
        }
        std::sort(pk.begin(), pk.end());
        info->chiave.clear();
        for (const auto &p : pk)
            info->chiave << p.second;
    } else if (c.motore == TipoDb::PostgreSQL) {
        const QString lit = FunzGen::LetteraleSql(tabella.trimmed().toLower());
        if (!q.exec(QStringLiteral(
                        "SELECT c.column_name, c.data_type, c.udt_name, c.character_maximum_length, "
                        "c.numeric_precision, c.numeric_scale, c.table_name, "
                        "EXISTS (SELECT 1 FROM information_schema.table_constraints tc "
                        " JOIN information_schema.key_column_usage k ON k.constraint_name = tc.constraint_name "
                        "  AND k.table_schema = tc.table_schema AND k.table_name = tc.table_name "
                        " WHERE tc.constraint_type = 'PRIMARY KEY' AND tc.table_schema = c.table_schema "
                        "  AND tc.table_name = c.table_name AND k.column_name = c.column_name) "
                        "FROM information_schema.columns c WHERE c.table_schema = current_schema() "
                        "AND lower(c.table_name) = ")
                    + lit + QStringLiteral(" ORDER BY c.ordinal_position"))) {
            // A table is not missing because the server could not be asked.
            return nonLetta(q).value_or(nullptr);
        }
        while (q.next()) {
            info->nome = q.value(6).toString();
            QString dich = q.value(1).toString();
            if (dich == u"USER-DEFINED")
                dich = q.value(2).toString();
            if (!q.value(3).isNull())
                dich += QStringLiteral("(%1)").arg(q.value(3).toInt());
            else if (!q.value(4).isNull() && dich == u"numeric")
                dich += QStringLiteral("(%1,%2)").arg(q.value(4).toInt()).arg(q.value(5).toInt());
            aggiungi(q.value(0).toString(), dich, q.value(7).toBool());
        }
        if (info->campi.isEmpty())
            return Mancante(c, k, tabella);
        // Key columns in the key's own order.
        QSqlQuery k(db);
        if (k.exec(QStringLiteral("SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
                                  "AND a.attnum = ANY(i.indkey) WHERE i.indisprimary AND i.indrelid = to_regclass(")
                   + FunzGen::LetteraleSql(info->nome) + QStringLiteral(") ORDER BY array_position(i.indkey, a.attnum)"))) {
            info->chiave.clear();
            while (k.next())
                info->chiave << k.value(0).toString();
        }
    } else {
        const QSqlRecord r = db.record(tabella.trimmed());
        if (r.isEmpty())
            return nullptr;
        info->nome = tabella.trimmed();
        const QSqlIndex pk = db.primaryIndex(info->nome);
        for (int i = 0; i < r.count(); ++i) {
            const QSqlField f = r.field(i);
            QString dich;
            switch (f.metaType().id()) {
            case QMetaType::Int: dich = QStringLiteral("integer"); break;
            case QMetaType::Short: dich = QStringLiteral("smallint"); break;
            case QMetaType::LongLong: dich = QStringLiteral("bigint"); break;
            case QMetaType::Double: dich = QStringLiteral("double"); break;
            case QMetaType::QDate:
            case QMetaType::QDateTime: dich = QStringLiteral("timestamp"); break;
            case QMetaType::Bool: dich = QStringLiteral("boolean"); break;
            default: dich = QStringLiteral("varchar(%1)").arg(std::max(0, f.length())); break;
            }
            aggiungi(f.name(), dich, pk.contains(f.name()));
        }
    }
    c.tabelle.insert(k, info);
    c.tabelle.insert(tabella, info);
    return info;
}

long GestDb::NumeroErrore(const QSqlError &e, TipoDb tipo)
{
    const QString codice = e.nativeErrorCode().trimmed();
    const QString testo = e.databaseText() + u' ' + e.driverText();
    using namespace CodiciErrore;
    if (tipo == TipoDb::SQLite) {
        const int n = codice.toInt() & 0xFF; // extended codes carry the primary one in the low byte
        switch (n) {
        case 19: // constraint
            if (Contiene(testo, "UNIQUE") || Contiene(testo, "PRIMARY KEY"))
                return ChiaveDuplicata;
            if (Contiene(testo, "NOT NULL"))
                return 3314;
            if (Contiene(testo, "FOREIGN KEY"))
                return 3201;
            return 3317;
        case 5:  // busy
        case 6:  // locked
            return RecordBloccato;
        case 11: // corrupt
        case 26: // not a database
            return DatabaseNonRiconosciuto;
        case 8:  // read only
            return 3051;
        case 14: // cannot open
            return 3024;
        case 10: // I/O error: the file went away under us
            return ConnessioneFallita;
        case 7:
            return MemoriaEsaurita;
        case 13:
            return 3026;
        default:
            break;
        }
        if (Contiene(testo, "no such table"))
            return 3078;
        if (Contiene(testo, "no such column"))
            return 3061;
        if (Contiene(testo, "database is locked"))
            return RecordBloccato;
        if (Contiene(testo, "syntax error"))
            return 3075;
        return 3000;
    }
    if (tipo == TipoDb::PostgreSQL) {
        for (const StatoErrore &s : StatiPostgres)
            if (codice == s.stato)
                return s.numero;
        for (const StatoErrore &s : ClassiPostgres)
            if (codice.startsWith(s.stato))
                return s.numero;
        // A refused login comes back as a connection error without a state code: tell it
        // apart by the server's text, so the login can be asked again instead of given up.
        if (codice.isEmpty()
            && (Contiene(testo, "password authentication failed") || Contiene(testo, "authentication failed")
                || (Contiene(testo, "role") && Contiene(testo, "does not exist"))
                || Contiene(testo, "no password supplied")))
            return LoginNonRiuscito;
        if (codice.isEmpty()
            && (e.type() == QSqlError::ConnectionError || Contiene(testo, "connection") || Contiene(testo, "server")))
            return ConnessioneFallita;
        return 3000;
    }
    // ODBC: what the driver reports tells a lost connection (PersaSecondoOdbc) from everything
    // else, which is the statement's own error. Behind the driver, psqlODBC
    // hands on the server's states and the SQLite driver the engine's own numbers (its states
    // say only "general error"), read as on the native roads.
    QString stato, nativo;
    StatoOdbc(codice, &stato, &nativo);
    if (PersaSecondoOdbc(stato, testo))
        return ConnessioneFallita;
    if (stato.startsWith(u"28")
        || (e.type() == QSqlError::ConnectionError
            && (Contiene(testo, "password authentication failed") || Contiene(testo, "authentication failed")
                || Contiene(testo, "no password supplied") || Contiene(testo, "login failed"))))
        return LoginNonRiuscito;
    if (e.type() == QSqlError::ConnectionError || stato.startsWith(u"IM"))
        return ConnessioneFallita;
    long numero = 3000;
    if (Contiene(testo, "[SQLite]")) {
        numero = NumeroErrore(QSqlError(e.driverText(), e.databaseText(), e.type(), nativo), TipoDb::SQLite);
    } else if (stato.size() == 5) {
        for (const StatoErrore &s : StatiPostgres)
            if (stato == s.stato)
                numero = s.numero;
        if (numero == 3000 && stato.startsWith(u"23"))
            numero = Contiene(testo, "unique") || Contiene(testo, "duplicate") ? ChiaveDuplicata : 3317;
        if (numero == 3000 && stato.startsWith(u"22"))
            numero = 3464;
        if (numero == 3000 && (stato == u"HYT00" || stato == u"40001"))
            numero = stato == u"40001" ? DatiCambiati : RecordBloccato;
    }
    // Only what the driver says of the connection tells it gone (3D000 is a statement's here).
    return numero == ConnessioneFallita ? 3000 : numero;
}

QString GestDb::FileInUso() { return QStringLiteral("Il file del database è in uso da un altro programma"); }

QString GestDb::AvvisoFilePassword()
{
    QString file = qEnvironmentVariable("PGPASSFILE");
    if (file.isEmpty())
        file = QDir(QDir::homePath()).filePath(QStringLiteral(".pgpass"));
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return QString();
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("%1 non è un file: libpq non vi legge la password").arg(file);
    if (st.st_mode & (S_IRWXG | S_IRWXO))
        return QStringLiteral("%1 è leggibile da altri utenti (permessi %2): libpq lo ignora; renderlo privato con "
                              "chmod 600 %1")
            .arg(file)
            .arg(st.st_mode & 0777, 3, 8, QLatin1Char('0'));
    return QString();
}

QString GestDb::DescrizioneApertura(TipoDb tipo, long numero, const QString &nome, const QString &host, int porta,
                                   const QString &testoMotore)
{
    const MotivoConnessione::Motivo motivo = MotivoConnessione::Di(testoMotore);
    if (tipo == TipoDb::SQLite) {
        if (numero == 3051 || Contiene(testoMotore, "readonly") || Contiene(testoMotore, "read-only"))
            return QStringLiteral("Impossibile scrivere nel database '%1' (file o cartella in sola lettura).\n"
                                  "Rendere scrivibili il file e la sua cartella per l'utente del programma, poi "
                                  "ripetere l'operazione.")
                .arg(nome);
        return MotivoConnessione::Testo(QStringLiteral("Impossibile aprire il database '%1'").arg(nome), motivo);
    }
    if (tipo == TipoDb::PostgreSQL && numero == CodiciErrore::ConnessioneFallita) {
        const QString server = QStringLiteral("host %1, porta %2")
                                   .arg(host.isEmpty() ? QStringLiteral("locale") : host)
                                   .arg(porta > 0 ? porta : 5432);
        if (Contiene(testoMotore, "does not exist"))
            return QStringLiteral("Database PostgreSQL '%1' inesistente (%2).\n"
                                  "Controllare il nome del database nella configurazione.")
                .arg(nome, server);
        return MotivoConnessione::Testo(QStringLiteral("Connessione al server PostgreSQL non riuscita (%1)").arg(server),
                                        motivo);
    }
    // The login box says that user or password were refused; this is why.
    if (numero == CodiciErrore::LoginNonRiuscito)
        return motivo.perche.left(1).toUpper() + motivo.perche.mid(1) + QStringLiteral(".\n") + motivo.cosaFare;
    return MotivoConnessione::Testo(QStringLiteral("Connessione al database non riuscita"), motivo);
}

ErroreRT GestDb::Errore(const QSqlError &e, TipoDb tipo, const QString &sorgente)
{
    const ErroreRT err = Mappato(e, tipo, sorgente);
    // Callers throw it as it is: the driver's words that the Italian ones stand for are written
    // to the error output here.
    if (err.Numero() == CodiciErrore::ConnessioneFallita)
        AnnotaConMotore(err, e, QString());
    return err;
}
