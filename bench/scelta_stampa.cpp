// Opening the print choice window for a print key with 2,000 laser and 2,000 fixed-width models:
// CompilaForm and VisDecodOk on the loaded window. Beside it, the bare work the same opening
// needs: the two model queries by plain statements and the same rows put into plain
// QTableWidgets. Goal: within 1.5x the bare work; the ratio of the medians is printed.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_scelta_stampa [rounds, default 15]
//   PostgreSQL as well when VENDULINI_BENCH_PGHOST (…_PGUSER, …_PGPORT, …_PGPASSWORD, …_PGDB)
//   or the test server's VENDULINI_TEST_PGHOST (…_PGUSER, …_PGPORT) name a server.
#include "Misure.h"
#include "AmbienteBench.h"
#include "Rapporto.h"
#include "common/Globali.h"
#include "common/Schema.h"
#include "platform/dati/GestDb.h"
#include "platform/stampa/OpzSta.h"
#include "platform/testo/FunzGen.h"
#include "print/windows/FrmSceltaStamForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kModelli = 2000;
const QString kChiave = QStringLiteral("VENRIC");

void Prepara(GestDb &db, const QString &chiave)
{
    QSqlDatabase c = db.Connessione(chiave);
    Schema::Applica(c, Schema::Archivio::Comune);
    for (const char *tabella : {"StaLasTes", "StaModTes"}) {
        QSqlQuery q(c);
        c.transaction();
        q.prepare(QStringLiteral("INSERT INTO %1 (Programma, Modello, Descrizione) VALUES (?, ?, ?)")
                      .arg(QLatin1String(tabella)));
        for (int i = 0; i < kModelli; ++i) {
            q.addBindValue(kChiave);
            q.addBindValue(QStringLiteral("M%1").arg(i, 5, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("Modello di stampa numero %1").arg(i));
            if (!q.exec())
                Fallito(q.lastError().text());
        }
        c.commit();
    }
}

// The bare side: each query's rows, numbered, into a plain grid of three columns.
void Nudo(QSqlDatabase &c, QTableWidget &las, QTableWidget &mod)
{
    for (auto &[tabella, griglia] : {std::pair{QStringLiteral("StaLasTes"), &las}, std::pair{QStringLiteral("StaModTes"), &mod}}) {
        QSqlQuery q(c);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT Modello, Descrizione FROM ") + tabella +
                  QStringLiteral(" WHERE Programma = ? ORDER BY Modello"));
        q.addBindValue(kChiave);
        if (!q.exec())
            Fallito(q.lastError().text());
        QList<std::pair<QString, QString>> righe;
        while (q.next())
            righe.append({q.value(0).toString(), q.value(1).toString()});
        griglia->clearContents();
        griglia->setRowCount(int(righe.size()) + 1);
        int n = 0;
        for (const auto &[modello, descrizione] : righe) {
            ++n;
            griglia->setItem(n, 0, new QTableWidgetItem(QString::number(n)));
            griglia->setItem(n, 1, new QTableWidgetItem(modello));
            griglia->setItem(n, 2, new QTableWidgetItem(descrizione));
        }
        if (n != kModelli)
            Fallito(QStringLiteral("righe nude: %1").arg(n));
    }
}

void Prova(const char *motore, GestDb &db, int giri)
{
    std::printf("%s\n", motore);
    QSqlDatabase c = db.Connessione(gsNomeDbMenu);
    OpzSta opz;
    opz.ChiaveSet(kChiave);
    opz.TipoSet(QStringLiteral("L"));
    FrmSceltaStamForm *f = FrmSceltaStamForm::Carica();
    f->ogOpzSta = &opz;
    QTableWidget las, mod;
    las.setColumnCount(3);
    mod.setColumnCount(3);
    std::vector<double> lavori, nudi;
    QElapsedTimer t;
    for (int g = 0; g < giri; ++g) {
        t.start();
        f->CompilaForm();
        if (!f->VisDecodOk())
            Fallito(QStringLiteral("VisDecodOk"));
        lavori.push_back(double(t.nsecsElapsed()));
        if (f->GriModelliLas->rowCount() != kModelli + 1 || f->GriModelliMod->rowCount() != kModelli + 1)
            Fallito(QStringLiteral("griglie incomplete"));
        t.start();
        Nudo(c, las, mod);
        nudi.push_back(double(t.nsecsElapsed()));
    }
    StampaRapporto("apertura della scelta di stampa", Mediana(lavori), Mediana(nudi), 1.5);
    FrmSceltaStamForm::Scarica();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A box shown means the opening went wrong: no measure.
    QTimer guardia;
    QObject::connect(&guardia, &QTimer::timeout, [] {
        if (QApplication::activeModalWidget())
            Fallito(QStringLiteral("messaggio inatteso"));
    });
    guardia.start(50);
    const int giri = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    AmbienteBench ambiente(QStringLiteral("Vendulini"));
    GestDb db;
    goDbase = &db;
    gsNomeDbMenu = ambiente.ApriSQLite(db);
    Prepara(db, gsNomeDbMenu);
    Prova("SQLite", db, giri);
    gsNomeDbMenu = ambiente.ApriPostgres(db, QStringLiteral("bench_scelta_stampa"));
    if (!gsNomeDbMenu.isEmpty()) {
        Prepara(db, gsNomeDbMenu);
        Prova("PostgreSQL", db, giri);
    }
    return 0;
}
