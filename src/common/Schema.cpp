/*
 * Turns numbered DDL files, compiled in as resources, into statements for one engine and runs
 * those a database lacks. Applica compares the version recorded in VersioneSchema with the highest
 * file number, then runs the missing files and records the new version in one transaction.
 * Istruzioni prepares the text for it, and the functions that look for tables and indexes match
 * regular expressions against the same prepared statements, so the way the DDL is written matters
 * to them too. Engine failures go through fallisci, which throws ErroreRT with the SQL state that
 * SenzaDiritti later examines.
 */
#include "common/Schema.h"

#include "platform/errori/ErroreRT.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>

#include <algorithm>

namespace Schema {

namespace {

QString cartella(Archivio archivio)
{
    return archivio == Archivio::Ditta ? QStringLiteral(":/db/ditta") : QStringLiteral(":/db/comune");
}

// The key of the archive's row in VersioneSchema. With a changed text an existing database would
// find no row, count as version 0 and have every file run again.
QString componente(Archivio archivio)
{
    return archivio == Archivio::Ditta ? QStringLiteral("ditta") : QStringLiteral("comune");
}

// Version number → resource path, from the numbered file names ("001_base.sql").
QMap<int, QString> file(Archivio archivio)
{
    // The map sorts by number, not by file name, and callers rely on that order. Of two files with
    // the same number the later by name replaces the earlier.
    QMap<int, QString> out;
    static const QRegularExpression nome(QStringLiteral("^(\\d+)_.*\\.sql$"));
    const QDir dir(cartella(archivio));
    for (const QString &f : dir.entryList(QDir::Files, QDir::Name)) {
        const auto m = nome.match(f);
        if (m.hasMatch())
            out.insert(m.captured(1).toInt(), dir.filePath(f));
    }
    return out;
}

QString leggi(const QString &percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroreRT(0, QStringLiteral("Schema non leggibile: ") + percorso, QStringLiteral("Schema"));
    return QString::fromUtf8(f.readAll());
}

// The column type for codes, which compare without regard to case on SQLite and PostgreSQL.
// %CODICE(5)% becomes VARCHAR(5) COLLATE NOCASE on SQLite, CITEXT on PostgreSQL, where the length
// is lost because that type takes none, and VARCHAR(5) otherwise.
QString tipoCodice(TipoDb m, const QString &lunghezza)
{
    switch (m) {
    case TipoDb::SQLite:
        return QStringLiteral("VARCHAR(") + lunghezza + QStringLiteral(") COLLATE NOCASE");
    case TipoDb::PostgreSQL:
        return QStringLiteral("CITEXT");
    case TipoDb::Odbc:
        break;
    }
    return QStringLiteral("VARCHAR(") + lunghezza + QLatin1Char(')');
}

// Splits the DDL text into statements: comment lines dropped, a statement ends with ";" at
// the end of a line.
QStringList dividi(const QString &testo)
{
    // Only a semicolon that closes a line ends a statement: "a; b;" on one line stays a single
    // statement, and text after the semicolon keeps the statement open into the next line.
    QStringList out;
    QString corrente;
    const QStringList righe = testo.split(QLatin1Char('\n'));
    for (QString riga : righe) {
        if (riga.endsWith(QLatin1Char('\r')))
            riga.chop(1);
        // Dropped before the semicolon test, so a comment line that ends in ";" cannot cut a
        // statement in two.
        if (riga.trimmed().startsWith(QLatin1String("--")))
            continue;
        corrente += riga + QLatin1Char('\n');
        if (riga.trimmed().endsWith(QLatin1Char(';'))) {
            // Trimmed first so that chop removes the semicolon and not the line break added above.
            corrente = corrente.trimmed();
            corrente.chop(1);
            if (!corrente.trimmed().isEmpty())
                out << corrente;
            corrente.clear();
        }
    }
    // A last statement without its semicolon still counts.
    if (!corrente.trimmed().isEmpty())
        out << corrente.trimmed();
    return out;
}

// The engine's failure as the database layer numbers it (a file another program holds, a right
// the role lacks: its SQL state), the engine's words kept for the error output.
[[noreturn]] void fallisci(const QString &cosa, const QSqlError &e, const QSqlDatabase &db)
{
    // MotoreDi names the engine behind the connection even through ODBC, but the error arrives in
    // the form of the ODBC driver, so the mapping is chosen by driver name first.
    const bool odbc = db.driverName().startsWith(QLatin1String("QODBC"));
    const ErroreRT mappato = GestDb::Errore(e, odbc ? TipoDb::Odbc : GestDb::MotoreDi(db), QStringLiteral("Schema"));
    throw ErroreRT(mappato.Numero(), cosa + QStringLiteral(": ") + e.text(), QStringLiteral("Schema"), mappato.StatoSql());
}

// The tables the versions after da up to a (both of the program) create, as the DDL names them.
QStringList tabelleNuove(Archivio archivio, int da, int a, TipoDb motore)
{
    static const QRegularExpression crea(QStringLiteral("^CREATE TABLE\\s+(?:IF NOT EXISTS\\s+)?\"?([A-Za-z0-9_]+)\"?"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    // The start version is excluded: from 3 to 5 the files 4 and 5 are read. A number without a
    // file yields no statements and does no harm.
    for (int v = da + 1; v <= a; ++v)
        for (const QString &istr : Istruzioni(archivio, v, motore))
            if (const auto m = crea.match(istr); m.hasMatch())
                out << m.captured(1);
    return out;
}

// A shop may give its tills a role that reads and writes the tables but does not own them: a
// table the upgrade creates (and a sequence of its own) gets the rights the receipt lines' work
// table has (every till writes it), so that a till that sold before the upgrade sells after it. The roles' names are quoted
// by the server; the rights are those of a fixed list.
void copiaDiritti(QSqlQuery &q, const QStringList &tabelle, const QSqlDatabase &db)
{
    if (tabelle.isEmpty())
        return;
    // Grantee 0 is how PostgreSQL stores PUBLIC, and the owner is left out because it has its
    // rights anyway. When the work table does not exist, or never had a right granted, no row
    // comes back and nothing is copied.
    if (!q.exec(QStringLiteral("SELECT CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE quote_ident(pg_get_userbyid(a.grantee)) "
                               "END, a.privilege_type FROM pg_class c CROSS JOIN LATERAL aclexplode(c.relacl) a "
                               "WHERE c.oid = to_regclass('vendulinidett') AND a.grantee <> c.relowner")))
        fallisci(QStringLiteral("Lettura dei diritti delle tabelle"), q.lastError(), db);
    static const QStringList ammessi = {QStringLiteral("SELECT"), QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                                        QStringLiteral("DELETE"), QStringLiteral("TRUNCATE"), QStringLiteral("REFERENCES"),
                                        QStringLiteral("TRIGGER")};
    QMap<QString, QStringList> diritti; // role → rights
    while (q.next()) {
        const QString diritto = q.value(1).toString().toUpper();
        if (ammessi.contains(diritto))
            diritti[q.value(0).toString()] << diritto;
    }
    if (diritti.isEmpty())
        return;
    for (const QString &tabella : tabelle) {
        QStringList sequenze;
        // Dependency type "a" finds the sequences of serial columns, "i" those of identity
        // columns.
        q.prepare(QStringLiteral("SELECT s.oid::regclass::text FROM pg_class s JOIN pg_depend d ON d.classid = "
                                 "'pg_class'::regclass AND d.objid = s.oid AND d.deptype IN ('a', 'i') WHERE s.relkind "
                                 "= 'S' AND d.refobjid = to_regclass(?)"));
        q.addBindValue(tabella.toLower());
        if (!q.exec())
            fallisci(QStringLiteral("Sequenze della tabella %1").arg(tabella), q.lastError(), db);
        // Read to the end before the grants below, which run on the same query object and would
        // discard the remaining rows.
        while (q.next())
            sequenze << q.value(0).toString();
        for (auto it = diritti.cbegin(); it != diritti.cend(); ++it) {
            // Names and rights cannot be bound as parameters, so they are put into the text. The
            // table name goes unquoted and the server folds it to lower case, as it does for an
            // unquoted name in the DDL.
            if (!q.exec(QStringLiteral("GRANT %1 ON %2 TO %3").arg(it.value().join(QStringLiteral(", ")), tabella, it.key())))
                fallisci(QStringLiteral("Diritti della tabella %1").arg(tabella), q.lastError(), db);
            // A sequence is read by whoever reads the table, moved on by whoever adds rows.
            QStringList suoi;
            if (it.value().contains(QStringLiteral("INSERT")))
                suoi << QStringLiteral("USAGE") << QStringLiteral("UPDATE");
            if (it.value().contains(QStringLiteral("SELECT")))
                suoi << QStringLiteral("SELECT");
            // A role with neither INSERT nor SELECT, for example only DELETE, gets nothing on the
            // sequence: a GRANT with an empty list would be a syntax error and undo the whole
            // upgrade.
            for (const QString &sequenza : std::as_const(sequenze))
                if (!suoi.isEmpty() && !q.exec(QStringLiteral("GRANT %1 ON SEQUENCE %2 TO %3")
                                                   .arg(suoi.join(QStringLiteral(", ")), sequenza, it.key())))
                    fallisci(QStringLiteral("Diritti della sequenza %1").arg(sequenza), q.lastError(), db);
        }
    }
}

bool haTabellaVersione(const QSqlDatabase &db)
{
    const QStringList tabelle = db.tables(QSql::Tables);
    // PostgreSQL reports the unquoted name in lower case, so an exact comparison would miss the
    // table and make the database look new.
    for (const QString &t : tabelle)
        if (t.compare(QLatin1String("VersioneSchema"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

int Versione(Archivio archivio)
{
    const auto f = file(archivio);
    return f.isEmpty() ? 0 : f.lastKey();
}

int Versione(const QSqlDatabase &db, Archivio archivio)
{
    // A new database has no such table, and the SELECT below would fail there instead of answering
    // 0.
    if (!haTabellaVersione(db))
        return 0;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT Versione FROM VersioneSchema WHERE Componente = ?"));
    q.addBindValue(componente(archivio));
    if (!q.exec())
        fallisci(QStringLiteral("Lettura della versione dello schema"), q.lastError(), db);
    // The table may exist with only the other archive's row; that also counts as version 0.
    return q.next() ? q.value(0).toInt() : 0;
}

QStringList Istruzioni(Archivio archivio, int versione, TipoDb m)
{
    const auto f = file(archivio);
    // Callers count through version numbers, so a gap in the numbering must give an empty list,
    // not an error.
    if (!f.contains(versione))
        return {};
    QString testo = leggi(f.value(versione));
    static const QRegularExpression codice(QStringLiteral("%CODICE\\((\\d+)\\)%"));
    QString risolto;
    qsizetype da = 0;
    // Copies the text between placeholders and puts the type in place of each. In "Cod
    // %CODICE(5)%, Des" the first pass copies "Cod ", adds the type and leaves da at the comma,
    // from where the rest is copied after the loop.
    for (auto it = codice.globalMatch(testo); it.hasNext();) {
        const auto mt = it.next();
        risolto += testo.mid(da, mt.capturedStart() - da);
        risolto += tipoCodice(m, mt.captured(1));
        da = mt.capturedEnd();
    }
    risolto += testo.mid(da);
    // A statement that begins "%SQLITE%" or "%POSTGRESQL%" is that engine's alone (an index
    // only one of them can use); other engines leave it out.
    QStringList out;
    for (QString istr : dividi(risolto)) {
        for (const auto &[marca, suo] : {std::pair{QLatin1String("%SQLITE%"), m == TipoDb::SQLite},
                                         std::pair{QLatin1String("%POSTGRESQL%"), m == TipoDb::PostgreSQL}})
            if (istr.startsWith(marca)) {
                // The marker is cut off and the rest trimmed, so that the expressions anchored at
                // the start of a statement still match. For another engine the text becomes empty
                // and is skipped below; with TipoDb::Odbc both kinds are left out.
                istr = suo ? istr.mid(marca.size()).trimmed() : QString();
                break;
            }
        if (!istr.isEmpty())
            out << istr;
    }
    return out;
}

QString Proprietario(const QSqlDatabase &db)
{
    if (GestDb::MotoreDi(db) != TipoDb::PostgreSQL)
        return QString();
    QSqlQuery q(db);
    // When VersioneSchema does not exist the inner SELECT has no row, and COALESCE passes on to
    // the owner of the database.
    if (q.exec(QStringLiteral("SELECT COALESCE((SELECT pg_get_userbyid(relowner) FROM pg_class WHERE oid = "
                              "to_regclass('versioneschema')), (SELECT pg_get_userbyid(datdba) FROM pg_database WHERE "
                              "datname = current_database()))")) &&
        q.next())
        return q.value(0).toString();
    return QString();
}

bool SenzaDiritti(const ErroreRT &errore)
{
    // 42501 is the SQL state for insufficient privilege. The two texts serve failures that arrive
    // without a state, and they match only a server that answers in English.
    return errore.StatoSql() == QLatin1String("42501") ||
           errore.Descrizione().contains(QLatin1String("permission denied"), Qt::CaseInsensitive) ||
           errore.Descrizione().contains(QLatin1String("must be owner"), Qt::CaseInsensitive);
}

QStringList Tabelle(Archivio archivio)
{
    QStringList out;
    static const QRegularExpression crea(QStringLiteral("^CREATE TABLE\\s+\"?([A-Za-z0-9_]+)\"?"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto f = file(archivio);
    // The SQLite form of the statements stands for every engine here, so a table marked for
    // PostgreSQL alone would not be listed.
    for (auto it = f.cbegin(); it != f.cend(); ++it)
        for (const QString &istr : Istruzioni(archivio, it.key(), TipoDb::SQLite)) {
            const auto m = crea.match(istr);
            if (m.hasMatch())
                out << m.captured(1);
        }
    // Applica creates this table itself, ahead of the numbered files.
    out << QStringLiteral("VersioneSchema");
    return out;
}

void Applica(QSqlDatabase &db, Archivio archivio, int finoA)
{
    if (!db.isOpen())
        throw ErroreRT(0, QStringLiteral("Database non aperto"), QStringLiteral("Schema"));
    // A limit above the latest file is lowered to it: with 12 files and finoA 20 the target is 12.
    // Zero or a negative value means no limit.
    const int ultima = finoA > 0 ? std::min(finoA, Versione(archivio)) : Versione(archivio);
    const int attuale = Versione(db, archivio);
    // Measured against the program's latest version, not the target: a database at 5 with finoA 3
    // is no error and simply returns below.
    if (attuale > Versione(archivio))
        throw ErroreRT(0,
                       QStringLiteral("Il database ha una versione dello schema (%1) più recente del programma (%2)")
                           .arg(attuale)
                           .arg(Versione(archivio)),
                       QStringLiteral("Schema"));
    if (attuale >= ultima)
        return;

    // Asked before the transaction: through ODBC the question may be refused.
    const TipoDb motore = GestDb::MotoreDi(db);
    // Fails outside the try block, since there is nothing to roll back yet.
    if (!db.transaction())
        fallisci(QStringLiteral("Inizio transazione"), db.lastError(), db);
    try {
        QSqlQuery q(db);
        // The extension must be there before the first CITEXT column is created.
        if (motore == TipoDb::PostgreSQL && !q.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext")))
            fallisci(QStringLiteral("Estensione citext"), q.lastError(), db);
        // The table is already there on an upgrade, or when the other archive was applied to the
        // same database.
        if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS VersioneSchema ("
                                   "Componente VARCHAR(10) NOT NULL PRIMARY KEY, Versione INTEGER NOT NULL)")))
            fallisci(QStringLiteral("Tabella VersioneSchema"), q.lastError(), db);
        const auto f = file(archivio);
        for (auto it = f.cbegin(); it != f.cend(); ++it) {
            // With the database at 3 and the target 5, files 4 and 5 run, in the map's ascending
            // order.
            if (it.key() <= attuale || it.key() > ultima)
                continue;
            for (const QString &istr : Istruzioni(archivio, it.key(), motore))
                if (!q.exec(istr))
                    fallisci(QStringLiteral("Schema versione %1").arg(it.key()), q.lastError(), db);
        }
        // After the loop because the tables must exist, and before the commit so that tables and
        // rights arrive together or not at all.
        if (motore == TipoDb::PostgreSQL)
            copiaDiritti(q, tabelleNuove(archivio, attuale, ultima, motore), db);
        // Both texts take the version first and the component second, so the same two bindings
        // serve either one. Keep that order when changing them.
        q.prepare(attuale == 0 ? QStringLiteral("INSERT INTO VersioneSchema (Versione, Componente) VALUES (?, ?)")
                               : QStringLiteral("UPDATE VersioneSchema SET Versione = ? WHERE Componente = ?"));
        q.addBindValue(ultima);
        q.addBindValue(componente(archivio));
        if (!q.exec())
            fallisci(QStringLiteral("Registrazione della versione dello schema"), q.lastError(), db);
        if (!db.commit())
            fallisci(QStringLiteral("Conferma dello schema"), db.lastError(), db);
    } catch (...) {
        // The query was local to the try block and is already destroyed here. The bare throw
        // passes on the same exception, with its number and SQL state.
        db.rollback();
        throw;
    }
}

int Completa(QSqlDatabase &db, Archivio archivio)
{
    if (!db.isOpen())
        throw ErroreRT(0, QStringLiteral("Database non aperto"), QStringLiteral("Schema"));
    // In a database newer than the program only the indexes this program knows can be checked.
    const int attuale = std::min(Versione(db, archivio), Versione(archivio));
    const TipoDb motore = GestDb::MotoreDi(db);
    // When the engine is known only as ODBC there is no catalogue query for its indexes below.
    if (attuale == 0 || motore == TipoDb::Odbc)
        return 0;
    QSet<QString> presenti;
    {
        // The inner block ends this query, and with it the read of the catalogue, before any index
        // is created.
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(motore == TipoDb::SQLite
                        ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")
                        : QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()")))
            fallisci(QStringLiteral("Lettura degli indici"), q.lastError(), db);
        while (q.next())
            presenti.insert(q.value(0).toString().toLower());
    }
    // The indexes the versions applied make, in order, less those a later one drops.
    static const QRegularExpression crea(QStringLiteral(R"(^CREATE\s+(UNIQUE\s+)?INDEX\s+(\w+)\s)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression togli(QStringLiteral(R"(^DROP\s+INDEX\s+(?:IF\s+EXISTS\s+)?(\w+))"),
                                          QRegularExpression::CaseInsensitiveOption);
    QList<std::pair<QString, QString>> indici;
    for (int v = 1; v <= attuale; ++v)
        for (const QString &istr : Istruzioni(archivio, v, motore)) {
            if (const auto m = crea.match(istr); m.hasMatch()) {
                QString seNonCe = istr;
                // Inserts the words where the name starts, found as the name's end less its
                // length. In "CREATE INDEX ix ON t (a)" that is 15 − 2 = 13, giving "CREATE INDEX
                // IF NOT EXISTS ix ON t (a)".
                seNonCe.insert(m.capturedEnd(2) - m.captured(2).size(), QStringLiteral("IF NOT EXISTS "));
                indici.append({m.captured(2).toLower(), seNonCe});
            } else if (const auto t = togli.match(istr); t.hasMatch()) {
                const QString nome = t.captured(1).toLower();
                // Removing while reading in version order lets an index be made again later:
                // created in 2, dropped in 4 and created in 5, it stays in the list once, with the
                // text of version 5.
                indici.removeIf([&](const auto &i) { return i.first == nome; });
            }
        }
    int fatti = 0;
    QSqlQuery q(db);
    for (const auto &[nome, istr] : std::as_const(indici)) {
        if (presenti.contains(nome))
            continue;
        // Indexes made before a failure are not undone here; the next call finds them present and
        // goes on with the rest.
        if (!q.exec(istr))
            fallisci(QStringLiteral("Indice %1").arg(nome), q.lastError(), db);
        ++fatti;
    }
    return fatti;
}

} // namespace Schema
