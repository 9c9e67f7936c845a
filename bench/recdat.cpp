// Opening a one-row indexed query and reading five fields, on SQLite (20,000 articles), beside the
// least work that reads the same fields.
//   Program: RecDat::Apri of the query (a snapshot), five LeggiCampo by name, Chiudi.
//   Bare: the same query prepared once, bound and run forward only, its five values read.
// Goal: within 1.5 times the bare work.
//
//   build/bench/bench_recdat [rounds, default 20001] [--fumo]
#include "Banco.h"
#include "platform/dati/GestDb.h"
#include "platform/dati/RecDat.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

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
    db.EseguiSql(chiave, "CREATE TABLE Articoli (Articolo VARCHAR(20) COLLATE NOCASE NOT NULL PRIMARY KEY, "
                         "Descrizione VARCHAR(60), Prezzo DOUBLE PRECISION, Iva VARCHAR(10), Reparto INTEGER, "
                         "DataIns TIMESTAMP, Note VARCHAR(100))");
    db.IniziaTransazione(chiave);
    for (int i = 0; i < articoli; ++i)
        db.EseguiSql(chiave, QStringLiteral("INSERT INTO Articoli VALUES ('A%1', 'Articolo %1', %2, '22', %3, "
                                            "'2024-01-05', NULL)")
                                 .arg(i, 6, 10, QChar('0'))
                                 .arg(i * 0.25)
                                 .arg(i % 17));
    db.ConfermaTransazione(chiave);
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
    banco.Motore(QStringLiteral("SQLite"));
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
    return banco.Uscita();
}
