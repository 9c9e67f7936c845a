// A new line saved into a receipt of 300 lines through the lines window's "Salva" (the
// command the toolbar, the keys and the barcode reading use): numbering, the hooks, the
// write, the running totals and the new line after it. Beside it the bare statements the same
// save needs (the last position read, the INSERT), and how many statements each ran: the
// save's count must not grow with the receipt's length (it is measured at 300 and at 30).
// Goals: 99th percentile within 10 ms on SQLite and 20 ms on PostgreSQL over loopback.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_salva_riga [saves, default 200]
//   VENDULINI_BENCH_PGHOST=… VENDULINI_BENCH_PGUSER=… [VENDULINI_BENCH_PGPORT=5432]
//   [VENDULINI_BENCH_PGDB=…] …: also PostgreSQL (the database is emptied and made again)
#include "common/Globali.h"
#include "common/Schema.h"
#include "contatore/ContatoreIstruzioni.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"
#include "platform/menu/MenuClient.h"
#include "platform/menu/MenuStandIn.h"
#include "receipt/lines/frmVendulDett.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

struct Esito {
    double mediana = 0, p99 = 0, nudaMediana = 0, nudaP99 = 0;
    double istruzioni = 0, istruzioniCorte = 0, nudeIstruzioni = 0;
};

void Righe(int quante)
{
    const QString utente = FunzGen::LetteraleSql(goMenuClient->Utente());
    goDbase->EseguiSql(gsNomeDb, QStringLiteral("DELETE FROM VenduliniDett"));
    for (int i = 1; i <= quante; ++i)
        goDbase->EseguiSql(gsNomeDb,
                           QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, "
                                          "Descrizione, Qta, ValTotale, UM, FatCon, GruppoVen, MastroVen, ContoVen) "
                                          "VALUES (%1, %2, %2, 'A', 'A1', 'Vite', 1, 10, 'PZ', 1, '04', '01', '0001')")
                               .arg(utente)
                               .arg(i));
}

// The lines window over the user's lines, on a new line.
void Apri(frmVendulDett &w)
{
    w.osMoneta = QStringLiteral("Euro");
    w.osCambio = QStringLiteral("1");
    w.oiNumDecMon = 2;
    w.osGruppoMer = QStringLiteral("04");
    w.osMastroMer = QStringLiteral("01");
    w.osContoMer = QStringLiteral("0001");
    w.Form_Load();
    w.ButtonComando(QStringLiteral("Nuovo"));
}

// One save of a typed line; the statements it ran when a counter is given.
double Salva(frmVendulDett &w, ContatoreIstruzioni *conta, long *istruzioni)
{
    w.txt(20)->setText(QStringLiteral("A1"));
    w.txt(23)->setText(QStringLiteral("Vite"));
    w.txt(30)->setText(QStringLiteral("1"));
    w.txt(70)->setText(QStringLiteral("10"));
    w.txt(140)->setText(QStringLiteral("PZ"));
    w.txt(150)->setText(QStringLiteral("1"));
    if (conta)
        conta->Azzera();
    QElapsedTimer t;
    t.start();
    const QString r = w.ButtonComando(QStringLiteral("Salva")).toString();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (conta && istruzioni)
        *istruzioni = conta->Istruzioni();
    if (!r.isEmpty()) {
        std::fprintf(stderr, "salvataggio rifiutato: %s\n", qPrintable(r));
        std::exit(1);
    }
    return ms;
}

Esito Misura(int giri)
{
    Esito e;
    QSqlDatabase conn = goDbase->Connessione(gsNomeDb);
    // The statements of one save at 30 lines, then the times and statements at 300.
    long corte = 0, lunghe = 0;
    {
        Righe(30);
        frmVendulDett w;
        Apri(w);
        ContatoreIstruzioni conta(conn);
        Salva(w, &conta, &corte);
    }
    std::vector<double> ms;
    for (int i = 0; i < giri; ++i) {
        if (i % 20 == 0)
            Righe(300);
        frmVendulDett w;
        Apri(w);
        ContatoreIstruzioni conta(conn);
        ms.push_back(Salva(w, i == 0 ? &conta : nullptr, i == 0 ? &lunghe : nullptr));
        // Back to 300 lines for the next save.
        goDbase->EseguiSql(gsNomeDb, QStringLiteral("DELETE FROM VenduliniDett WHERE RigDet > 300"));
    }
    e.mediana = percentile(ms, 0.5);
    e.p99 = percentile(ms, 0.99);
    e.istruzioni = double(lunghe);
    e.istruzioniCorte = double(corte);

    // The bare work: the last position read and the INSERT, values bound.
    Righe(300);
    std::vector<double> nude;
    QSqlQuery leggi(conn), scrivi(conn);
    leggi.prepare(QStringLiteral("SELECT RigDet FROM VenduliniDett WHERE Utente = ? ORDER BY RigDet DESC LIMIT 1"));
    scrivi.prepare(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Descrizione, "
                                  "Qta, ValTotale, UM, FatCon) VALUES (?, ?, ?, 'A', 'A1', 'Vite', 1, 10, 'PZ', 1)"));
    const QString utente = goMenuClient->Utente();
    for (int i = 0; i < giri; ++i) {
        ContatoreIstruzioni conta(conn);
        QElapsedTimer t;
        t.start();
        leggi.addBindValue(utente);
        leggi.exec();
        const int ultima = leggi.next() ? leggi.value(0).toInt() : 0;
        scrivi.addBindValue(utente);
        scrivi.addBindValue(1000 + i);
        scrivi.addBindValue(ultima + 1);
        scrivi.exec();
        nude.push_back(double(t.nsecsElapsed()) / 1e6);
        if (i == 0)
            e.nudeIstruzioni = double(conta.Istruzioni());
        goDbase->EseguiSql(gsNomeDb, QStringLiteral("DELETE FROM VenduliniDett WHERE RigDet > 300"));
    }
    e.nudaMediana = percentile(nude, 0.5);
    e.nudaP99 = percentile(nude, 0.99);
    return e;
}

void Stampa(const char *motore, const Esito &e, double obiettivo)
{
    std::printf("%s: salvataggio di una riga nuova in un vendulino di 300 righe\n", motore);
    std::printf("  tempo: mediana %.2f ms, p99 %.2f ms (obiettivo %.0f ms): %s\n", e.mediana, e.p99, obiettivo,
                e.p99 <= obiettivo ? "OK" : "NON RAGGIUNTO");
    std::printf("  istruzioni nude (posizione, INSERT): mediana %.2f ms, p99 %.2f ms, %.0f istruzioni\n", e.nudaMediana,
                e.nudaP99, e.nudeIstruzioni);
    std::printf("  istruzioni del salvataggio: %.0f con 300 righe, %.0f con 30 righe: %s\n", e.istruzioni,
                e.istruzioniCorte, e.istruzioni <= e.istruzioniCorte ? "non crescono" : "CRESCONO");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int giri = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    QTemporaryDir dati;
    const QString socket = QDir(dati.path()).filePath(QStringLiteral("m.sock"));
    QFile menuIni(QDir(dati.path()).filePath(QStringLiteral("menu.ini")));
    menuIni.open(QIODevice::WriteOnly);
    menuIni.write("[Menu]\nUtente=cassa1\n");
    menuIni.close();
    QThread filo;
    auto *standIn = new MenuStandIn(dati.path());
    standIn->ImpostaPercorsoSocket(socket);
    standIn->moveToThread(&filo);
    QObject::connect(&filo, &QThread::finished, standIn, &QObject::deleteLater);
    filo.start();
    bool avviato = false;
    QMetaObject::invokeMethod(standIn, [&] { avviato = standIn->Avvia(); }, Qt::BlockingQueuedConnection);
    if (!avviato) {
        std::fprintf(stderr, "menu non avviato\n");
        return 1;
    }
    MenuClient client;
    client.ImpostaPercorsoSocket(socket);
    client.Connetti(QStringLiteral("MENU"), QStringLiteral("VEN"), QStringLiteral("NUOVO 2"));
    goMenuClient = &client;
    gsGesTaglie = QStringLiteral("N");

    GestDb db;
    goDbase = &db;
    {
        QFile ditta(QDir(dati.path()).filePath(QStringLiteral("ditta.db")));
        ditta.open(QIODevice::WriteOnly);
        ditta.close();
        gsNomeDb = db.ApriDatabase(ditta.fileName());
        QSqlDatabase c = db.Connessione(gsNomeDb);
        Schema::ApplicaDitta(c);
        db.EseguiSql(gsNomeDb, QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, ArtUM) VALUES ('A1', 'Vite', 'PZ')"));
        Stampa("SQLite", Misura(giri), 10);
    }
    const QString host = qEnvironmentVariable("VENDULINI_BENCH_PGHOST");
    if (!host.isEmpty()) {
        const QString utente = qEnvironmentVariable("VENDULINI_BENCH_PGUSER");
        const QString porta = qEnvironmentVariable("VENDULINI_BENCH_PGPORT", QStringLiteral("5432"));
        const QString nome = qEnvironmentVariable("VENDULINI_BENCH_PGDB", QStringLiteral("bench_salva_riga"));
        QString connetti = QStringLiteral("host=%1;port=%2;user=%3").arg(host, porta, utente);
        if (qEnvironmentVariableIsSet("VENDULINI_BENCH_PGPASSWORD"))
            connetti += QStringLiteral(";password=") + qEnvironmentVariable("VENDULINI_BENCH_PGPASSWORD");
        gsNomeDb = db.ApriDatabase(nome, 0, QVariant(), false, connetti);
        QSqlDatabase c = db.Connessione(gsNomeDb);
        QSqlQuery(c).exec(QStringLiteral("DROP SCHEMA public CASCADE"));
        QSqlQuery(c).exec(QStringLiteral("CREATE SCHEMA public"));
        Schema::ApplicaDitta(c);
        db.EseguiSql(gsNomeDb, QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, ArtUM) VALUES ('A1', 'Vite', 'PZ')"));
        Stampa("PostgreSQL", Misura(giri), 20);
    }
    std::fflush(stdout);
    goMenuClient = nullptr;
    client.Disconnetti();
    filo.quit();
    filo.wait();
    return 0;
}
