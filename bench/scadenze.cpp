// The customer's overdue payments on the receipt header, for a customer with 200 due dates among
// 1,000,000, SQLite in a temporary database and PostgreSQL when a server is named, beside the
// least work that gives the same labels.
//   Program: frmVendulTest::MostraScad (query, days, net amounts, the four labels).
//   Bare: the unpaid due dates up to the receipt's day summed by direction in one statement
//   written here, prepared once and bound, and the four figures written into four plain labels.
// Goal: within 3 times the bare work.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_scadenze [rounds, default 2001] [due dates, default
//   1000000] [--fumo]
//   PostgreSQL as well when VENDULINI_BENCH_PGHOST (…_PGUSER, …_PGPORT, …_PGPASSWORD, …_PGDB)
//   or the test server's VENDULINI_TEST_PGHOST (…_PGUSER, …_PGPORT) name a server.
#include "AmbienteBench.h"
#include "Banco.h"
#include "common/Globali.h"
#include "common/Schema.h"
#include "platform/dati/GestDb.h"
#include "receipt/header/frmVendulTest.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

int kRighe = 1000000; // due dates in all (fewer in smoke mode)
constexpr int kPerConto = 200;

// 5,000 customers of 200 due dates each, over two years around the receipt date: one in
// ten paid, some to be paid out, the rest to be received.
bool Riempi(QSqlDatabase &c)
{
    c.transaction();
    QSqlQuery q(c);
    q.prepare(QStringLiteral("INSERT INTO Scadenze (Tipo, GruppoScad, MastroScad, ContoScad, DataScad, NumRata, "
                             "EntrataUscita, ImportoScadLire, ImportoScadEuro, NumRegPag, DataRegPag) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const QDate inizio(2025, 12, 1);
    for (int i = 0; i < kRighe; ++i) {
        const int conto = i / kPerConto;
        const int n = i % kPerConto;
        const bool pagata = n % 10 == 3;
        const double euro = 10 + (i % 997) * 0.37;
        q.addBindValue(conto % 7 == 6 ? QStringLiteral("2") : QStringLiteral("3"));
        q.addBindValue(QStringLiteral("01"));
        q.addBindValue(QStringLiteral("%1").arg(2 + conto / 1000, 2, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("%1").arg(conto % 1000, 3, 10, QLatin1Char('0')));
        q.addBindValue(inizio.addDays(n * 2).toString(Qt::ISODate));
        q.addBindValue(n);
        q.addBindValue(n % 9 == 4 ? QStringLiteral("U") : QStringLiteral("E"));
        q.addBindValue(euro * 1936.27);
        q.addBindValue(euro);
        q.addBindValue(pagata ? QVariant(1000 + n) : QVariant(QMetaType(QMetaType::Int)));
        q.addBindValue(pagata ? QVariant(inizio.addDays(n * 2 + 30).toString(Qt::ISODate))
                              : QVariant(QMetaType(QMetaType::QString)));
        if (!q.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            return false;
        }
    }
    return c.commit();
}

// The company database behind gsNomeDb, filled, and the comparison on it.
void Prova(Banco &banco, int giri)
{
    QSqlDatabase c = goDbase->Connessione(gsNomeDb);
    Schema::ApplicaDitta(c);
    if (!Riempi(c))
        Fallito(QStringLiteral("scadenze non scritte"));
    QSqlQuery(c).exec(QStringLiteral("ANALYZE"));

    // The customer "01-02-002" (the third of the first thousand), receipt of 14/12/2026.
    frmVendulTest f;
    f.txt[10]->setText(QStringLiteral("14/12/2026"));
    f.txt[30]->setText(QStringLiteral("01-02-002"));
    QSqlQuery nuda(c);
    nuda.setForwardOnly(true);
    if (!nuda.prepare(QStringLiteral(
            "SELECT MIN(DataScad), COUNT(*), SUM(CASE WHEN EntrataUscita = 'E' THEN ImportoScadLire ELSE 0 END), "
            "SUM(CASE WHEN EntrataUscita = 'E' THEN ImportoScadEuro ELSE 0 END), SUM(CASE WHEN EntrataUscita = 'U' "
            "THEN ImportoScadLire ELSE 0 END), SUM(CASE WHEN EntrataUscita = 'U' THEN ImportoScadEuro ELSE 0 END) "
            "FROM Scadenze WHERE Tipo = ? AND GruppoScad = ? AND MastroScad = ? AND ContoScad = ? AND DataScad < ? "
            "AND NumRegPag IS NULL")))
        Fallito(nuda.lastError().text());
    QLabel etichette[4];
    const QDate giorno(2026, 12, 14);
    banco.Confronta(QStringLiteral("scadenze del cliente (%1 sue tra %2)").arg(kPerConto).arg(kRighe), 3, giri,
                    {[&](int) { f.MostraScad(false); }, {},
                     [&](int) {
                         if (f.lab[1620]->text().isEmpty())
                             Fallito(QStringLiteral("nessuna scadenza mostrata"));
                     }},
                    {[&](int) {
                        const QVariantList v{QStringLiteral("3"), QStringLiteral("01"), QStringLiteral("02"),
                                             QStringLiteral("002"), giorno.addDays(1).toString(Qt::ISODate)};
                        for (int i = 0; i < v.size(); ++i)
                            nuda.bindValue(i, v[i]);
                        if (!nuda.exec() || !nuda.next())
                            Fallito(nuda.lastError().text());
                        etichette[0].setText(QString::number(nuda.value(0).toDate().daysTo(giorno)));
                        etichette[1].setText(nuda.value(1).toString());
                        etichette[2].setText(QString::number(nuda.value(2).toDouble() - nuda.value(4).toDouble(), 'f', 0));
                        etichette[3].setText(QString::number(nuda.value(3).toDouble() - nuda.value(5).toDouble(), 'f', 2));
                        nuda.finish();
                    }},
                    {c});
    std::printf("  mostrate: da %s giorni, %s scadenze, Lire %s, Euro %s\n", qPrintable(f.lab[1610]->text()),
                qPrintable(f.lab[1620]->text()), qPrintable(f.lab[1630]->text()), qPrintable(f.lab[1640]->text()));
}

} // namespace

int main(int argc, char **argv)
{
    Banco banco(argc, argv);
    QApplication app(argc, argv);
    const int giri = int(banco.Intero(1, 2001, 3));
    kRighe = int(banco.Intero(2, 1000000, 2000));

    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("scadenze.db"));
    {
        QFile f(p);
        f.open(QIODevice::WriteOnly);
    }
    GestDb db;
    goDbase = &db;
    giNumDecLire = 0;
    giNumDecVet[1] = 2;
    gsNomeDb = db.ApriDatabase(p);
    banco.Motore(QStringLiteral("SQLite"));
    Prova(banco, giri);
    gsNomeDb = AmbienteBench::ApriPostgres(db, QStringLiteral("bench_scadenze"));
    if (!gsNomeDb.isEmpty()) {
        banco.Motore(QStringLiteral("PostgreSQL"));
        Prova(banco, giri);
    }
    return banco.Uscita();
}
