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

QString componente(Archivio archivio)
{
    return archivio == Archivio::Ditta ? QStringLiteral("ditta") : QStringLiteral("comune");
}

// Version number → resource path, from the numbered file names ("001_base.sql").
QMap<int, QString> file(Archivio archivio)
{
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
    QStringList out;
    QString corrente;
    const QStringList righe = testo.split(QLatin1Char('\n'));
    for (QString riga : righe) {
        if (riga.endsWith(QLatin1Char('\r')))
            riga.chop(1);
        if (riga.trimmed().startsWith(QLatin1String("--")))
            continue;
        corrente += riga + QLatin1Char('\n');
        if (riga.trimmed().endsWith(QLatin1Char(';'))) {
            corrente = corrente.trimmed();
            corrente.chop(1);
            if (!corrente.trimmed().isEmpty())
                out << corrente;
            corrente.clear();
        }
    }
    if (!corrente.trimmed().isEmpty())
        out << corrente.trimmed();
    return out;
}

[[noreturn]] void fallisci(const QString &cosa, const QSqlError &e)
{
    bool ok = false;
    const long numero = e.nativeErrorCode().toLong(&ok);
    throw ErroreRT(ok ? numero : 0, cosa + QStringLiteral(": ") + e.text(), QStringLiteral("Schema"));
}

bool haTabellaVersione(const QSqlDatabase &db)
{
    const QStringList tabelle = db.tables(QSql::Tables);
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
    if (!haTabellaVersione(db))
        return 0;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT Versione FROM VersioneSchema WHERE Componente = ?"));
    q.addBindValue(componente(archivio));
    if (!q.exec())
        fallisci(QStringLiteral("Lettura della versione dello schema"), q.lastError());
    return q.next() ? q.value(0).toInt() : 0;
}

QStringList Istruzioni(Archivio archivio, int versione, TipoDb m)
{
    const auto f = file(archivio);
    if (!f.contains(versione))
        return {};
    QString testo = leggi(f.value(versione));
    static const QRegularExpression codice(QStringLiteral("%CODICE\\((\\d+)\\)%"));
    QString risolto;
    qsizetype da = 0;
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
                istr = suo ? istr.mid(marca.size()).trimmed() : QString();
                break;
            }
        if (!istr.isEmpty())
            out << istr;
    }
    return out;
}

QStringList Tabelle(Archivio archivio)
{
    QStringList out;
    static const QRegularExpression crea(QStringLiteral("^CREATE TABLE\\s+\"?([A-Za-z0-9_]+)\"?"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto f = file(archivio);
    for (auto it = f.cbegin(); it != f.cend(); ++it)
        for (const QString &istr : Istruzioni(archivio, it.key(), TipoDb::SQLite)) {
            const auto m = crea.match(istr);
            if (m.hasMatch())
                out << m.captured(1);
        }
    out << QStringLiteral("VersioneSchema");
    return out;
}

void Applica(QSqlDatabase &db, Archivio archivio, int finoA)
{
    if (!db.isOpen())
        throw ErroreRT(0, QStringLiteral("Database non aperto"), QStringLiteral("Schema"));
    const int ultima = finoA > 0 ? std::min(finoA, Versione(archivio)) : Versione(archivio);
    const int attuale = Versione(db, archivio);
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
    if (!db.transaction())
        fallisci(QStringLiteral("Inizio transazione"), db.lastError());
    try {
        QSqlQuery q(db);
        if (motore == TipoDb::PostgreSQL && !q.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext")))
            fallisci(QStringLiteral("Estensione citext"), q.lastError());
        if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS VersioneSchema ("
                                   "Componente VARCHAR(10) NOT NULL PRIMARY KEY, Versione INTEGER NOT NULL)")))
            fallisci(QStringLiteral("Tabella VersioneSchema"), q.lastError());
        const auto f = file(archivio);
        for (auto it = f.cbegin(); it != f.cend(); ++it) {
            if (it.key() <= attuale || it.key() > ultima)
                continue;
            for (const QString &istr : Istruzioni(archivio, it.key(), motore))
                if (!q.exec(istr))
                    fallisci(QStringLiteral("Schema versione %1").arg(it.key()), q.lastError());
        }
        q.prepare(attuale == 0 ? QStringLiteral("INSERT INTO VersioneSchema (Versione, Componente) VALUES (?, ?)")
                               : QStringLiteral("UPDATE VersioneSchema SET Versione = ? WHERE Componente = ?"));
        q.addBindValue(ultima);
        q.addBindValue(componente(archivio));
        if (!q.exec())
            fallisci(QStringLiteral("Registrazione della versione dello schema"), q.lastError());
        if (!db.commit())
            fallisci(QStringLiteral("Conferma dello schema"), db.lastError());
    } catch (...) {
        db.rollback();
        throw;
    }
}

int Completa(QSqlDatabase &db, Archivio archivio)
{
    if (!db.isOpen())
        throw ErroreRT(0, QStringLiteral("Database non aperto"), QStringLiteral("Schema"));
    const int attuale = std::min(Versione(db, archivio), Versione(archivio));
    const TipoDb motore = GestDb::MotoreDi(db);
    if (attuale == 0 || motore == TipoDb::Odbc)
        return 0;
    QSet<QString> presenti;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(motore == TipoDb::SQLite
                        ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")
                        : QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()")))
            fallisci(QStringLiteral("Lettura degli indici"), q.lastError());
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
                seNonCe.insert(m.capturedEnd(2) - m.captured(2).size(), QStringLiteral("IF NOT EXISTS "));
                indici.append({m.captured(2).toLower(), seNonCe});
            } else if (const auto t = togli.match(istr); t.hasMatch()) {
                const QString nome = t.captured(1).toLower();
                indici.removeIf([&](const auto &i) { return i.first == nome; });
            }
        }
    int fatti = 0;
    QSqlQuery q(db);
    for (const auto &[nome, istr] : std::as_const(indici)) {
        if (presenti.contains(nome))
            continue;
        if (!q.exec(istr))
            fallisci(QStringLiteral("Indice %1").arg(nome), q.lastError());
        ++fatti;
    }
    return fatti;
}

} // namespace Schema
