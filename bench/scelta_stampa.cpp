// Opening the print choice window for a print key with 2,000 laser and 2,000 fixed-width models,
// beside the least work that gives the same window.
//   Program: timed, the window made (FrmSceltaStamForm::Carica), CompilaForm and VisDecodOk,
//   then shown and painted (shown modelessly: the modal loop is the cashier's time, not the
//   opening's); unloaded after the measure.
//   Bare: a plain window with as many controls of each kind as the choice window has (its two
//   grids aside), the two model queries prepared and bound, their rows numbered into two plain
//   QTableWidgets in it, shown and painted; deleted after the measure.
// Goal: within 1.5 times the bare work.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_scelta_stampa [rounds, default 31] [--fumo]
//   PostgreSQL as well when VENDULINI_BENCH_PGHOST (…_PGUSER, …_PGPORT, …_PGPASSWORD, …_PGDB)
//   or the test server's VENDULINI_TEST_PGHOST (…_PGUSER, …_PGPORT) name a server.
#include "Banco.h"
#include "FinestraNuda.h"
#include "AmbienteBench.h"
#include "common/Globali.h"
#include "common/Schema.h"
#include "platform/dati/GestDb.h"
#include "platform/stampa/OpzSta.h"
#include "platform/testo/FunzGen.h"
#include "print/windows/FrmSceltaStamForm.h"

#include <QApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

int kModelli = 2000; // models of each kind (fewer in smoke mode)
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
void Nudo(QSqlQuery *query[2], QTableWidget *griglie[2])
{
    for (int k = 0; k < 2; ++k) {
        QSqlQuery &q = *query[k];
        QTableWidget *griglia = griglie[k];
        q.bindValue(0, kChiave);
        if (!q.exec())
            Fallito(q.lastError().text());
        QList<std::pair<QString, QString>> righe;
        while (q.next())
            righe.append({q.value(0).toString(), q.value(1).toString()});
        q.finish();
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

void Dipingi(QWidget *w)
{
    w->show();
    w->repaint();
    QCoreApplication::processEvents();
}

void Prova(Banco &banco, GestDb &db, int giri)
{
    QSqlDatabase c = db.Connessione(gsNomeDbMenu);
    OpzSta opz;
    opz.ChiaveSet(kChiave);
    opz.TipoSet(QStringLiteral("L"));
    // The choice window's controls, counted once.
    FrmSceltaStamForm *modello = FrmSceltaStamForm::Carica();
    FinestraNuda nuda(modello, {modello->GriModelliLas->objectName(), modello->GriModelliMod->objectName()});
    FrmSceltaStamForm::Scarica();

    QSqlQuery las(c), mod(c);
    QSqlQuery *query[2] = {&las, &mod};
    const char *tabelle[2] = {"StaLasTes", "StaModTes"};
    for (int k = 0; k < 2; ++k) {
        query[k]->setForwardOnly(true);
        query[k]->prepare(QStringLiteral("SELECT Modello, Descrizione FROM %1 WHERE Programma = ? ORDER BY Modello")
                              .arg(QLatin1String(tabelle[k])));
    }
    const Banco::Lato programma{[&](int) {
                                    FrmSceltaStamForm *f = FrmSceltaStamForm::Carica();
                                    f->ogOpzSta = &opz;
                                    f->CompilaForm();
                                    if (!f->VisDecodOk())
                                        Fallito(QStringLiteral("VisDecodOk"));
                                    Dipingi(f);
                                },
                                {},
                                [&](int) {
                                    FrmSceltaStamForm *f = FrmSceltaStamForm::Carica();
                                    if (f->GriModelliLas->rowCount() != kModelli + 1
                                        || f->GriModelliMod->rowCount() != kModelli + 1)
                                        Fallito(QStringLiteral("griglie incomplete"));
                                    f->hide();
                                    FrmSceltaStamForm::Scarica();
                                }};
    const Banco::Lato bare{[&](int) {
                               QWidget *w = nuda.Nuova();
                               QTableWidget *griglie[2] = {new QTableWidget(0, 3, w), new QTableWidget(0, 3, w)};
                               griglie[1]->move(0, 300);
                               Nudo(query, griglie);
                               Dipingi(w);
                           },
                           {}, [](int) { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }};
    banco.Confronta(QStringLiteral("apertura della scelta di stampa (%1 + %1 modelli)").arg(kModelli), 1.5, giri,
                    programma, bare, {c});
}

} // namespace

int main(int argc, char **argv)
{
    Banco banco(argc, argv);
    QApplication app(argc, argv);
    // A box shown means the opening went wrong: no measure.
    QTimer guardia;
    QObject::connect(&guardia, &QTimer::timeout, [] {
        if (QApplication::activeModalWidget())
            Fallito(QStringLiteral("messaggio inatteso"));
    });
    guardia.start(50);
    const int giri = int(banco.Intero(1, 31, 3));
    kModelli = int(banco.Intero(2, 2000, 20));
    AmbienteBench ambiente(QStringLiteral("Vendulini"));
    GestDb db;
    goDbase = &db;
    gsNomeDbMenu = ambiente.ApriSQLite(db);
    Prepara(db, gsNomeDbMenu);
    banco.Motore(QStringLiteral("SQLite"));
    Prova(banco, db, giri);
    gsNomeDbMenu = ambiente.ApriPostgres(db, QStringLiteral("bench_scelta_stampa"));
    if (!gsNomeDbMenu.isEmpty()) {
        Prepara(db, gsNomeDbMenu);
        banco.Motore(QStringLiteral("PostgreSQL"));
        Prova(banco, db, giri);
    }
    return banco.Uscita();
}
