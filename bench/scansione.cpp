// A scan turned into a saved, priced line through the lines window offscreen, on the generated
// catalogue: barcode search with automatic saving on, the article step of the field's leave
// (look-up, price, discounts, stock, then "Salva"). Reported apart for a plain EAN, a composite
// code (article and both levels) and a price barcode of a counter article. Beside it the bare
// statements of the same work, prepared and bound (article by barcode, department, list price,
// stock, the insert and the commit). Goals: p99 within 3 times the bare work, 2 ms on SQLite,
// 10 ms on PostgreSQL.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_scansione [articles, default 1000000] [scans, default 300]
//   VENDULINI_BENCH_PGHOST=<socket folder> VENDULINI_BENCH_PGUSER=… [VENDULINI_BENCH_PGPORT=5432]
//   [VENDULINI_BENCH_PGDB=…]: also PostgreSQL over its Unix socket (the catalogue is generated
//   there once and kept)
#include "common/GeneraCatalogo.h"
#include "common/Globali.h"
#include "platform/FunzGen.h"
#include "platform/GestDb.h"
#include "platform/MenuClient.h"
#include "platform/MenuStandIn.h"
#include "platform/QorAiuti.h"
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

enum Tipo { Ean, Composto, Prezzo };
const char *const NomiTipo[] = {"EAN semplice", "codice composto", "codice a prezzo"};

// The code scanned for the k-th read of a kind: plain and composite articles spread over the
// catalogue, the price barcode of a counter article with its price digits.
QString Codice(Tipo tipo, qint64 n, int k)
{
    const qint64 passo = std::max<qint64>(1, n / 997);
    switch (tipo) {
    case Ean: {
        qint64 i = (qint64(k) * passo) % n;
        while (GeneraCatalogo::ConLivelli(i))
            i = (i + 1) % n;
        return GeneraCatalogo::BarCodeArticolo(i);
    }
    case Composto: {
        qint64 i = (qint64(k) * passo) % n;
        while (!GeneraCatalogo::ConLivelli(i))
            i = (i + 1) % n;
        // The article's seven digits, size M ("03"), colour NER ("12").
        return QStringLiteral("%1").arg(i + 1, 7, 10, QLatin1Char('0')) + QStringLiteral("0312");
    }
    case Prezzo:
        return GeneraCatalogo::BarCodeBanco(k % GeneraCatalogo::ArticoliBanco(n)) +
               QStringLiteral("%1").arg(100 + k % 900, 6, 10, QLatin1Char('0'));
    }
    return QString();
}

void Impostazioni()
{
    giTipoRic = 1;
    gsGesTaglie = QStringLiteral("S");
    giCodPrezLung = 7;
    gsCodPrezInizio = QStringLiteral("20,21,");
    gsCodPrezCarContr.clear();
    gsVirgolaVirtualeBil = QStringLiteral("S");
    gsQtaDef = QStringLiteral("1");
    gsCodIniLiv[3] = QStringLiteral("80000");
    gsDecodHelpAbil = QStringLiteral("N");
}

void Apri(frmVendulDett &w)
{
    w.osDataRif = QStringLiteral("15/12/2026");
    w.osIntTipo = QStringLiteral("3");
    w.osQualeImporto = QStringLiteral("L");
    w.osListino = QStringLiteral("01");
    w.osListIvato = QStringLiteral("S");
    w.osPrzIvato = QStringLiteral("S");
    w.osMoneta = QStringLiteral("Euro");
    w.osCambio = QStringLiteral("1");
    w.osMonOper = QStringLiteral("/");
    w.oiNumDecMon = 2;
    w.oiNumDecMonGes = 2;
    w.osMagazzino = QStringLiteral("01");
    w.osGruppoMer = QStringLiteral("04");
    w.osMastroMer = QStringLiteral("01");
    w.osContoMer = QStringLiteral("000099");
    w.oiPosPicLiv = 4;
    w.oiCodBarLunArt = 7;
    w.obCodBarLostFocusSalva = true;
    w.Form_Load();
    w.miAnnoMag = 2026;
    if (w.ogLinPag()->Stato() != 2)
        w.ButtonComando(QStringLiteral("Nuovo"));
}

struct Esito {
    double mediana = 0, p99 = 0;
    int salvate = 0;
};

Esito Scansioni(Tipo tipo, qint64 n, int giri)
{
    goDbase->EseguiSql(gsNomeDb, QStringLiteral("DELETE FROM VenduliniLiv"));
    goDbase->EseguiSql(gsNomeDb, QStringLiteral("DELETE FROM VenduliniDett"));
    frmVendulDett w;
    Apri(w);
    std::vector<double> ms;
    Esito e;
    for (int k = 0; k < giri; ++k) {
        if (k % 100 == 99) {
            goDbase->EseguiSql(gsNomeDb, QStringLiteral("DELETE FROM VenduliniLiv"));
            goDbase->EseguiSql(gsNomeDb, QStringLiteral("DELETE FROM VenduliniDett"));
        }
        const QString righePrima = w.txt(10)->text();
        w.txt(20)->setText(Codice(tipo, n, k));
        w.msValPrec[20].clear();
        QElapsedTimer t;
        t.start();
        w.ElaboraArticolo();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        if (w.txt(20)->text().isEmpty())
            ++e.salvate;
        else
            w.ButtonComando(QStringLiteral("Nuovo"));
    }
    e.mediana = percentile(ms, 0.5);
    e.p99 = percentile(ms, 0.99);
    return e;
}

// The same work as bare statements: article by barcode, department, list price, stock, the
// insert, in one transaction each time.
Esito Nude(qint64 n, int giri)
{
    QSqlDatabase c = goDbase->Connessione(gsNomeDb);
    QSqlQuery art(c), rep(c), prezzo(c), giac(c), ins(c);
    art.prepare(QStringLiteral("SELECT Articolo, Descrizione, Reparto, ArtUMVen, FatConVen, LivGruppo1, LivGruppo2 "
                               "FROM Articoli WHERE BarCode = ? LIMIT 1"));
    rep.prepare(QStringLiteral("SELECT Iva, GruppoMerVen, MastroMerVen, ContoMerVen FROM Reparti WHERE Reparto = ?"));
    prezzo.prepare(QStringLiteral("SELECT Prezzo FROM ArtListini WHERE Articolo = ? AND Listino = '01' AND Livello1 = "
                                  "'~ç~' AND Livello2 = '~ç~' AND DataInizio <= ? ORDER BY DataInizio DESC LIMIT 1"));
    giac.prepare(QStringLiteral("SELECT SUM(QtaIniziale), SUM(QtaCarico), SUM(QtaScarico) FROM ArticoliProg "
                                "WHERE Anno = 2026 AND Articolo = ? AND Magazzino = '01'"));
    ins.prepare(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Descrizione, Qta, "
                               "ValUnitario, ValTotale, UM, FatCon, Iva) VALUES ('nudo', ?, ?, 'A', ?, ?, 1, ?, ?, 'PZ', 1, ?)"));
    std::vector<double> ms, commit;
    for (int k = 0; k < giri; ++k) {
        QElapsedTimer t;
        t.start();
        c.transaction();
        art.addBindValue(Codice(Ean, n, k));
        art.exec();
        art.next();
        const QString articolo = art.value(0).toString();
        rep.addBindValue(art.value(2));
        rep.exec();
        rep.next();
        prezzo.addBindValue(articolo);
        prezzo.addBindValue(QDate(2026, 12, 15));
        prezzo.exec();
        prezzo.next();
        giac.addBindValue(articolo);
        giac.exec();
        giac.next();
        ins.addBindValue(100000 + k);
        ins.addBindValue(100000 + k);
        ins.addBindValue(articolo);
        ins.addBindValue(art.value(1));
        ins.addBindValue(prezzo.value(0));
        ins.addBindValue(prezzo.value(0));
        ins.addBindValue(rep.value(0));
        ins.exec();
        art.finish();
        rep.finish();
        prezzo.finish();
        giac.finish();
        QElapsedTimer tc;
        tc.start();
        c.commit();
        commit.push_back(double(tc.nsecsElapsed()) / 1e6);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    goDbase->EseguiSql(gsNomeDb, QStringLiteral("DELETE FROM VenduliniDett WHERE Utente = 'nudo'"));
    Esito e;
    e.mediana = percentile(ms, 0.5);
    e.p99 = percentile(ms, 0.99);
    e.salvate = int(percentile(commit, 0.5) * 1000);
    return e;
}

void Misura(const char *motore, qint64 n, int giri, double obiettivo)
{
    const Esito nude = Nude(n, giri);
    std::printf("%s, catalogo di %lld articoli, %d letture per tipo\n", motore, n, giri);
    std::printf("  istruzioni nude: mediana %.2f ms, p99 %.2f ms (commit: mediana %.3f ms)\n", nude.mediana, nude.p99,
                nude.salvate / 1000.0);
    for (Tipo tipo : {Ean, Composto, Prezzo}) {
        const Esito e = Scansioni(tipo, n, giri);
        const double limite = std::min(obiettivo, 3 * nude.p99);
        std::printf("  %s: mediana %.2f ms, p99 %.2f ms, righe salvate %d/%d (obiettivo %.2f ms): %s\n", NomiTipo[tipo],
                    e.mediana, e.p99, e.salvate, giri, limite, e.p99 <= limite ? "OK" : "NON RAGGIUNTO");
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const qint64 n = argc > 1 ? std::max<qint64>(1000, atoll(argv[1])) : 1000000;
    const int giri = argc > 2 ? std::max(1, atoi(argv[2])) : 300;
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
    Impostazioni();

    GestDb db;
    goDbase = &db;
    QorAiuti aiuti;
    goAiuti = &aiuti;
    auto collega = [&] {
        aiuti.Inizializza(nullptr, nullptr, nullptr, goDbase, gsNomeDb, QVariant(), glColNormale, glColErrore,
                          QStringLiteral("p"), QStringLiteral("dd/mm/yyyy"));
    };
    {
        // A copy of the shared catalogue: the scans write lines into it.
        const QString copia = QDir(dati.path()).filePath(QStringLiteral("ditta.db"));
        QFile::copy(GeneraCatalogo::FileCatalogo(n), copia);
        gsNomeDb = db.ApriDatabase(copia);
        collega();
        Misura("SQLite", n, giri, 2);
    }
    const QString host = qEnvironmentVariable("VENDULINI_BENCH_PGHOST");
    if (!host.isEmpty()) {
        const QString utente = qEnvironmentVariable("VENDULINI_BENCH_PGUSER");
        const QString porta = qEnvironmentVariable("VENDULINI_BENCH_PGPORT", QStringLiteral("5432"));
        const QString nome = qEnvironmentVariable("VENDULINI_BENCH_PGDB", QStringLiteral("bench_scansione"));
        const QString connetti = QStringLiteral("host=%1;port=%2;user=%3").arg(host, porta, utente);
        gsNomeDb = db.ApriDatabase(nome, 0, QVariant(), false, connetti);
        QSqlDatabase c = db.Connessione(gsNomeDb);
        if (!GeneraCatalogo::Presente(c, n)) {
            QSqlQuery(c).exec(QStringLiteral("DROP SCHEMA public CASCADE"));
            QSqlQuery(c).exec(QStringLiteral("CREATE SCHEMA public"));
            GeneraCatalogo::Genera(c, n);
        }
        collega();
        Misura("PostgreSQL", n, giri, 10);
    }
    std::fflush(stdout);
    goAiuti = nullptr;
    goMenuClient = nullptr;
    client.Disconnetti();
    filo.quit();
    filo.wait();
    return 0;
}
