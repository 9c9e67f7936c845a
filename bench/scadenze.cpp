// The customer's overdue payments on the receipt header: one computation (query, days, net
// amounts, the four labels) for a customer with 200 due dates among 1,000,000, beside the bare
// grouped query run straight on the connection. SQLite, in a temporary database.
// Goals: p99 within 2 ms, and within 3 times the bare query.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_scadenze [runs, default 2000]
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
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Orologio = std::chrono::steady_clock;

constexpr int kRighe = 1000000;
constexpr int kPerConto = 200;

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int giri = argc > 1 ? std::max(10, atoi(argv[1])) : 2000;

    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("scadenze.db"));
    {
        QFile f(p);
        f.open(QIODevice::WriteOnly);
    }
    GestDb db;
    goDbase = &db;
    gsNomeDb = db.ApriDatabase(p);
    QSqlDatabase c = db.Connessione(gsNomeDb);
    Schema::ApplicaDitta(c);
    if (!Riempi(c))
        return 1;
    QSqlQuery(c).exec(QStringLiteral("ANALYZE"));
    giNumDecLire = 0;
    giNumDecVet[1] = 2;

    // The customer "01-02-002" (the third of the first thousand), receipt of 14/12/2026.
    frmVendulTest f;
    f.txt[10]->setText(QStringLiteral("14/12/2026"));
    f.txt[30]->setText(QStringLiteral("01-02-002"));
    const QString sql = frmVendulTest::SqlScadenze(QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("002"),
                                                   QDate(2026, 12, 14));

    auto misura = [&](auto &&passo) {
        for (int i = 0; i < 50; ++i)
            passo();
        std::vector<double> ms;
        ms.reserve(giri);
        for (int i = 0; i < giri; ++i) {
            const auto t = Orologio::now();
            passo();
            ms.push_back(std::chrono::duration<double, std::milli>(Orologio::now() - t).count());
        }
        return ms;
    };
    double somma = 0;
    const std::vector<double> nuda = misura([&] {
        QSqlQuery q(c);
        q.setForwardOnly(true);
        q.exec(sql);
        if (q.next())
            for (int i = 0; i < 6; ++i)
                somma += q.value(i).toDouble();
    });
    const std::vector<double> calcolo = misura([&] { f.MostraScad(false); });
    if (f.lab[1620]->text().isEmpty()) {
        std::fprintf(stderr, "nessuna scadenza mostrata\n");
        return 1;
    }

    std::printf("Scadenze del cliente (SQLite, %d scadenze, %d del cliente, %d giri)\n", kRighe, kPerConto, giri);
    std::printf("  mostrate: da %s giorni, %s scadenze, Lire %s, Euro %s\n", qPrintable(f.lab[1610]->text()),
                qPrintable(f.lab[1620]->text()), qPrintable(f.lab[1630]->text()), qPrintable(f.lab[1640]->text()));
    const double p99Nuda = percentile(nuda, 0.99), p99 = percentile(calcolo, 0.99);
    std::printf("  query nuda:  mediana %.3f ms, p99 %.3f ms\n", percentile(nuda, 0.5), p99Nuda);
    std::printf("  MostraScad:  mediana %.3f ms, p99 %.3f ms (obiettivo 2 ms e %.3f ms, 3 volte la query nuda)\n",
                percentile(calcolo, 0.5), p99, 3 * p99Nuda);
    std::printf("  rapporto p99: %.2f\n", p99 / p99Nuda);
    return somma < 0 ? 1 : 0;
}
