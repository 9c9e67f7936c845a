// Opening a one-row indexed query and reading five fields, on SQLite (20,000 articles) and on
// PostgreSQL when a server is named, beside the least work that reads the same fields.
//   Program: RecDat::Apri of the query (a snapshot), five LeggiCampo by name, Chiudi.
//   Bare: the same query prepared once, bound and run forward only, its five values read.
// Goal: within 1.5 times the bare work.
//
//   build/bench/bench_recdat [rounds, default 20001] [articles, default 20000] [--fumo]
//   PostgreSQL as well when VENDULINI_BENCH_PGHOST (…_PGUSER, …_PGPORT, …_PGPASSWORD, …_PGDB)
//   or the test server's VENDULINI_TEST_PGHOST (…_PGUSER, …_PGPORT) name a server.
#include "AmbienteBench.h"
#include "Banco.h"
#include "platform/dati/GestDb.h"
#include "platform/dati/RecDat.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// The articles table of the engine behind chiave, holding n articles (the code column compares
// without regard to case on both engines, as the program's own tables do).
void Riempi(GestDb &db, const QString &chiave, int n)
{
    const bool pg = db.Connessione(chiave).driverName() == QLatin1String("QPSQL");
    if (pg)
        db.EseguiSql(chiave, "CREATE EXTENSION IF NOT EXISTS citext");
    db.EseguiSql(chiave, QStringLiteral("CREATE TABLE Articoli (Articolo %1 NOT NULL PRIMARY KEY, "
                                        "Descrizione VARCHAR(60), Prezzo DOUBLE PRECISION, Iva VARCHAR(10), "
                                        "Reparto INTEGER, DataIns TIMESTAMP, Note VARCHAR(100))")
                             .arg(pg ? QStringLiteral("CITEXT") : QStringLiteral("VARCHAR(20) COLLATE NOCASE")));
    QSqlQuery q(db.Connessione(chiave));
    db.IniziaTransazione(chiave);
    if (!q.prepare(QStringLiteral("INSERT INTO Articoli VALUES (?, ?, ?, '22', ?, '2024-01-05', NULL)")))
        Fallito(q.lastError().text());
    for (int i = 0; i < n; ++i) {
        q.addBindValue(QStringLiteral("A%1").arg(i, 6, 10, QChar('0')));
        q.addBindValue(QStringLiteral("Articolo %1").arg(i));
        q.addBindValue(i * 0.25);
        q.addBindValue(i % 17);
        if (!q.exec())
            Fallito(q.lastError().text());
    }
    db.ConfermaTransazione(chiave);
    if (pg)
        db.EseguiSql(chiave, "ANALYZE Articoli");
}

void Prova(Banco &banco, GestDb &db, const QString &chiave, int giri, int articoli)
{
    const QString codice = QStringLiteral("A%1").arg(articoli / 2, 6, 10, QChar('0'));
    RecDat rd;
    const QString sql = QStringLiteral("SELECT Articolo, Descrizione, Prezzo, Iva, Reparto FROM Articoli WHERE Articolo = '") +
                        codice + QStringLiteral("'");
    QVariant letti[5];
    QSqlDatabase c = db.Connessione(chiave);
    QSqlQuery q(c);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT Articolo, Descrizione, Prezzo, Iva, Reparto FROM Articoli WHERE Articolo = ?")))
        Fallito(q.lastError().text());
    banco.Confronta(QStringLiteral("una riga letta per indice, cinque campi"), 1.5, giri,
                    {[&](int) {
                        const QString h = rd.Apri(&db, chiave, QString(), sql, false, RecDat::Snapshot);
                        int i = 0;
                        for (const char *campo : {"Articolo", "Descrizione", "Prezzo", "Iva", "Reparto"})
                            letti[i++] = rd.LeggiCampo(h, QLatin1String(campo));
                        rd.Chiudi(h);
                    }},
                    {[&](int) {
                        q.bindValue(0, codice);
                        if (!q.exec() || !q.next())
                            Fallito(q.lastError().text());
                        for (int i = 0; i < 5; ++i)
                            letti[i] = q.value(i);
                        q.finish();
                    }},
                    {c});
    if (letti[0].toString() != codice)
        Fallito(QStringLiteral("riga non letta"));
}

} // namespace

int main(int argc, char **argv)
{
    Banco banco(argc, argv);
    QCoreApplication app(argc, argv);
    const int giri = int(banco.Intero(1, 20001, 3));
    const int articoli = int(banco.Intero(2, 20000, 100));
    QTemporaryDir dir;
    GestDb db;
    const QString p = dir.filePath(QStringLiteral("bench.db"));
    {
        QFile f(p);
        f.open(QIODevice::WriteOnly);
    }
    const QString chiave = db.ApriDatabase(p);
    Riempi(db, chiave, articoli);
    banco.Motore(QStringLiteral("SQLite"));
    Prova(banco, db, chiave, giri, articoli);
    const QString pg = AmbienteBench::ApriPostgres(db, QStringLiteral("bench_recdat"));
    if (!pg.isEmpty()) {
        Riempi(db, pg, articoli);
        banco.Motore(QStringLiteral("PostgreSQL"));
        Prova(banco, db, pg, giri, articoli);
    }
    return banco.Uscita();
}
