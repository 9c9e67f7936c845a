// One receipt line as a cashier scans it: the article decoded by its barcode, its price found
// and its discounts decided, on the generated catalogue of a million articles. Beside it the
// bare indexed statements the same work needs at least (prepared once, values bound).
// Goals, as ratios to the bare statements of the same run: on PostgreSQL the line's 99th
// percentile within 1.5 times the bare statements' and its median within 1.3 times; on SQLite
// its 99th percentile within 1.5 times. Besides the times, each engine's benchmark
// reports the statements one line sends (counted by the engine's client library) against the
// bare work's, the line's steps (decode, price search, discounts) and, at the end, a verdict
// per engine.
//
//   build/bench/bench_pricing                       SQLite (catalogue made once, see FileCatalogo)
//   VENDULINI_BENCH_PGHOST=127.0.0.1 VENDULINI_BENCH_PGUSER=… [VENDULINI_BENCH_PGPORT=5432]
//   [VENDULINI_BENCH_PGPASSWORD=…] [VENDULINI_BENCH_PGDB=catalogo_1000000] build/bench/bench_pricing
//                                                   also PostgreSQL (host: a name, an address or
//                                                   the folder of the server's socket)
// VENDULINI_BENCH_ARTICOLI changes the catalogue's size (default 1000000).
#include "common/GeneraCatalogo.h"
#include "common/Globali.h"
#include "contatore/ContatoreIstruzioni.h"
#include "platform/dati/GestDb.h"
#include "platform/menu/MenuClient.h"
#include "platform/menu/MenuStandIn.h"
#include "platform/aiuti/QorAiuti.h"
#include "pricing/QorendaUtil.h"
#include "pricing/UtilDocFattGest.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <random>

namespace {

qint64 articoli() { return qEnvironmentVariableIntValue("VENDULINI_BENCH_ARTICOLI") > 0 ? qEnvironmentVariableIntValue("VENDULINI_BENCH_ARTICOLI") : 1000000; }

const QString kCliente = QStringLiteral("1201000002");
const QString kData = QStringLiteral("14/12/2026");

// The stand-in menu on a thread of its own, answering the parameters the line reads.
struct Menu {
    QTemporaryDir dir;
    QThread thread;
    MenuStandIn *standIn = nullptr;
    std::unique_ptr<MenuClient> client;
    Menu()
    {
        QFile f(QDir(dir.path()).filePath(QStringLiteral("menu.ini")));
        if (f.open(QIODevice::WriteOnly))
            f.write("[Menu]\nId=BENCH\n[Parametri]\nFat.ScontoQta=S\nRegCassa.TabSconti=1\n");
        f.close();
        standIn = new MenuStandIn(dir.path());
        standIn->ImpostaPercorsoSocket(QDir(dir.path()).filePath(QStringLiteral("m.sock")));
        standIn->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, standIn, &QObject::deleteLater);
        thread.start();
        bool ok = false;
        QMetaObject::invokeMethod(standIn, [this, &ok] { ok = standIn->Avvia(); }, Qt::BlockingQueuedConnection);
        client = std::make_unique<MenuClient>();
        client->ImpostaPercorsoSocket(QDir(dir.path()).filePath(QStringLiteral("m.sock")));
        client->Connetti(QStringLiteral("BENCH"), QStringLiteral("VEN"), QString());
        goMenuClient = client.get();
    }
    ~Menu()
    {
        goMenuClient = nullptr;
        client.reset();
        thread.quit();
        thread.wait();
    }
};

// One open catalogue with the search help on it.
struct Catalogo {
    GestDb db;
    QString chiave;
    std::unique_ptr<QorAiuti> aiuti;
    bool pronto = false;
    QString errore;

    void prepara()
    {
        aiuti = std::make_unique<QorAiuti>();
        aiuti->Inizializza(nullptr, goMenuClient, nullptr, &db, chiave, QVariant(), 0xFFFFFF, 255, QStringLiteral("p"),
                           QStringLiteral("dd/mm/yyyy"));
        pronto = true;
    }
    void usa()
    {
        goDbase = &db;
        gsNomeDb = chiave;
        goAiuti = aiuti.get();
    }
};

// Made at first use, closed before the application ends.
std::unique_ptr<Catalogo> gSqlite, gPostgres;

Catalogo *sqlite()
{
    static bool fatto = false;
    if (!gSqlite)
        gSqlite = std::make_unique<Catalogo>();
    Catalogo &c = *gSqlite;
    if (!fatto) {
        fatto = true;
        try {
            const QString file = GeneraCatalogo::FileCatalogo(articoli());
            c.chiave = c.db.ApriDatabase(file);
            c.prepara();
        } catch (const ErroreRT &e) {
            c.errore = e.Descrizione();
        }
    }
    return &c;
}

Catalogo *postgres()
{
    static bool fatto = false;
    if (!gPostgres)
        gPostgres = std::make_unique<Catalogo>();
    Catalogo &c = *gPostgres;
    if (!fatto) {
        fatto = true;
        const QString host = qEnvironmentVariable("VENDULINI_BENCH_PGHOST");
        if (host.isEmpty()) {
            c.errore = QStringLiteral("VENDULINI_BENCH_PGHOST non impostato");
            return &c;
        }
        const QString porta = qEnvironmentVariable("VENDULINI_BENCH_PGPORT", QStringLiteral("5432"));
        const QString utente = qEnvironmentVariable("VENDULINI_BENCH_PGUSER", QStringLiteral("postgres"));
        const QString pwd = qEnvironmentVariable("VENDULINI_BENCH_PGPASSWORD");
        const QString nome = qEnvironmentVariable("VENDULINI_BENCH_PGDB", QStringLiteral("catalogo_%1").arg(articoli()));
        try {
            {
                // The catalogue is made once on the server and found there on later runs.
                QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench_admin"));
                admin.setHostName(host);
                admin.setPort(porta.toInt());
                admin.setUserName(utente);
                admin.setPassword(pwd);
                admin.setDatabaseName(QStringLiteral("postgres"));
                if (!admin.open())
                    throw ErroreRT(3146, admin.lastError().text());
                QSqlQuery q(admin);
                q.exec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(nome));
                if (!q.next())
                    q.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(nome));
                admin.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("bench_admin"));
            {
                QSqlDatabase g = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench_gen"));
                g.setHostName(host);
                g.setPort(porta.toInt());
                g.setUserName(utente);
                g.setPassword(pwd);
                g.setDatabaseName(nome);
                if (!g.open())
                    throw ErroreRT(3146, g.lastError().text());
                if (!GeneraCatalogo::Presente(g, articoli())) {
                    std::fprintf(stderr, "Generazione del catalogo su PostgreSQL…\n");
                    GeneraCatalogo::Genera(g, articoli());
                }
                g.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("bench_gen"));
            QString connetti = QStringLiteral("host=%1;port=%2;user=%3").arg(host, porta, utente);
            if (!pwd.isEmpty())
                connetti += QStringLiteral(";password=") + pwd;
            c.chiave = c.db.ApriDatabase(nome, 0, QVariant(), false, connetti);
            c.prepara();
        } catch (const ErroreRT &e) {
            c.errore = e.Descrizione();
        }
    }
    return &c;
}

// The line window as the discount decision sees it (its price search is not asked again here).
class Finestra : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void CercaPrezzo() {}
};

// The line's fields and the window's remembered values.
struct Riga {
    Finestra frm;
    QLineEdit articolo, cli, art, qta, tab, prezzo;
    QLabel descr;
};

// The line's steps, timed apart: decode, price search, discount decision (microseconds).
struct Passi {
    double us[3] = {0, 0, 0};
};

// One scanned line through the system's own routines.
void rigaCompleta(Riga &r, qint64 i, Passi *passi = nullptr)
{
    QElapsedTimer t;
    t.start();
    auto segna = [&](int k) {
        if (passi)
            passi->us[k] = double(t.nsecsElapsed()) / 1000.0;
        t.start();
    };
    r.articolo.setText(GeneraCatalogo::BarCodeArticolo(i));
    QVariant campi = QVariantList{QStringLiteral("Articolo"), QStringLiteral("ArtGruppo"), QStringLiteral("ArtSottoGru"),
                                  QStringLiteral("FlagLivLis"), QStringLiteral("Sconto")};
    QorendaUtil::Decodifica(QStringLiteral("ArticoloCod"), &r.articolo, &r.descr, 1, 0, 0, QString(), &campi);
    segna(0);
    const QVariantList v = campi.toList();
    const QString codice = v.value(0).toString();
    QString sconto, modo;
    const QVariant prezzo = UtilDocFattGest::CercaPrezzoArt(
        QStringLiteral("L"), QStringLiteral("3"), kCliente, 2026, codice, QStringLiteral("01"), QStringLiteral("S"),
        QStringLiteral("S"), kData, QStringLiteral("Euro"), 2, 1, QStringLiteral("PZ"), 22, sconto, modo, v.value(3),
        QString(), QString());
    r.prezzo.setText(prezzo.toString());
    segna(1);
    for (QLineEdit *f : {&r.cli, &r.art, &r.qta, &r.tab})
        f->clear();
    double pq = 0, pt = 0, ridTab = 0, ridQta = 0;
    QString mq = QStringLiteral("N"), sq, mt = QStringLiteral("N"), st, artSconto = v.value(4).toString(), lm,
            ls, sc = QStringLiteral("5");
    UtilDocFattGest::ElaboraScontiRiga({&r.frm, &r.cli, &r.art, &r.qta, &r.tab, &r.prezzo, codice, 12,
                                       QStringLiteral("Euro"), pq, mq, sq, pt, mt, st, artSconto, modo, sconto, lm, ls,
                                       sc, 2, kCliente, QStringLiteral("3"), QStringLiteral("HOR"), v.value(1).toString(),
                                       v.value(2).toString(), QStringLiteral("1"), 0, 1, ridTab, ridQta});
    segna(2);
}

// The same work as bare statements: the statements the line needs (the discount unions as
// the discount search builds them), prepared once, values bound, first row read, nothing else.
struct Nude {
    QSqlQuery barcode, promo, listino, scoQua, sconti;
    QString sqlQta, sqlTab;
    explicit Nude(const QSqlDatabase &db) : barcode(db), promo(db), listino(db), scoQua(db), sconti(db)
    {
        for (QSqlQuery *q : {&barcode, &promo, &listino, &scoQua, &sconti})
            q->setForwardOnly(true);
        barcode.prepare(QStringLiteral("SELECT Descrizione, Articolo, ArtGruppo, ArtSottoGru, FlagLivLis, Sconto FROM "
                                       "Articoli WHERE BarCode = ? ORDER BY Articolo LIMIT 1"));
        promo.prepare(QStringLiteral("SELECT PrezzoProm, ScontoClie FROM ArtLisPromozioni WHERE Articolo = ? AND "
                                     "Listino = ? AND Livello1 = ? AND Livello2 = ? AND DataInizioProm <= ? AND "
                                     "DataFineProm >= ? ORDER BY DataInizioProm DESC LIMIT 1"));
        listino.prepare(QStringLiteral("SELECT ArtListini.Prezzo, ArtListini.Sconto, Listini.Sconto FROM ArtListini LEFT "
                                       "JOIN Listini ON ArtListini.Listino = Listini.Listino WHERE Articolo = ? AND "
                                       "ArtListini.Listino = ? AND Livello1 = ? AND Livello2 = ? AND DataInizio <= ? "
                                       "ORDER BY DataInizio DESC LIMIT 1"));
    }
    static void esegui(QSqlQuery &q, const QVariantList &v)
    {
        for (int k = 0; k < v.size(); ++k)
            q.bindValue(k, v[k]);
        q.exec();
        q.next();
    }
    void riga(qint64 i)
    {
        const QString nl = QStringLiteral("~ç~");
        const QString fine = QStringLiteral("2026-12-14 23:59:59");
        const QString inizio = QStringLiteral("2026-12-14");
        esegui(barcode, {GeneraCatalogo::BarCodeArticolo(i)});
        const QString art = barcode.value(1).toString();
        const QString gruppo = barcode.value(2).toString();
        const QString sotto = barcode.value(3).toString();
        barcode.finish();
        esegui(promo, {art, QStringLiteral("01"), nl, nl, fine, inizio});
        const bool inPromo = promo.isValid();
        promo.finish();
        if (!inPromo) {
            esegui(listino, {art, QStringLiteral("01"), nl, nl, fine});
            listino.finish();
        }
        QString sql;
        QVariantList valori;
        const UtilDocFattGest::ChiaviSconto chiavi{art,    QStringLiteral("3"), kCliente, QStringLiteral("HOR"),
                                                   gruppo, sotto,               QStringLiteral("1")};
        UtilDocFattGest::ApriSqlSconti(QStringLiteral("ScoQua"), sql, valori, chiavi, 0, 12);
        if (sql != sqlQta) {
            scoQua.prepare(sql);
            sqlQta = sql;
        }
        esegui(scoQua, valori);
        scoQua.finish();
        UtilDocFattGest::ApriSqlSconti(QStringLiteral("Sconti"), sql, valori, chiavi, -1, -1);
        if (sql != sqlTab) {
            sconti.prepare(sql);
            sqlTab = sql;
        }
        esegui(sconti, valori);
        sconti.finish();
    }
};

// What each engine's run found, for the verdict printed at the end.
struct Esito {
    double mediana = 0, p99 = 0, istruzioni = -1;
    double nudeMediana = 0, nudeP99 = 0, nudeIstruzioni = -1;
};
std::map<std::string, Esito> gEsiti;

double Mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double P99(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(double(v.size()) * 0.99))];
}

// Statements sent per line, counted on lines after the timed ones (statements already
// prepared, as at a till in use), over the same articles for the line and the bare work.
template <typename F> double istruzioniPerRiga(Catalogo *c, F &&lavoro)
{
    constexpr int kRighe = 200;
    ContatoreIstruzioni conta(c->db.Connessione(c->chiave));
    if (!conta.Attivo())
        return -1;
    std::mt19937_64 caso(4242);
    std::uniform_int_distribution<qint64> scelta(0, articoli() - 1);
    for (int k = 0; k < kRighe; ++k)
        lavoro(scelta(caso));
    if (qEnvironmentVariableIsSet("VENDULINI_BENCH_ISTRUZIONI"))
        for (const QString &t : conta.Testi().mid(0, 40))
            std::fprintf(stderr, "  %s\n", qPrintable(t.left(300)));
    return double(conta.Istruzioni()) / kRighe;
}

// The line and the bare statements side by side: each iteration runs one line and one bare
// line, in turns first and second, on articles drawn apart. Both meet the same load on the
// machine and the same state of the server's caches (an article read by one would otherwise
// be found in memory by the other). The iteration's time is the line's.
void confronta(benchmark::State &state, Catalogo *c, const char *motore)
{
    if (!c->pronto) {
        state.SkipWithError(c->errore.toStdString().c_str());
        return;
    }
    c->usa();
    Riga r;
    Nude n(c->db.Connessione(c->chiave));
    std::mt19937_64 casoRiga(20261214), casoNude(19720601);
    std::uniform_int_distribution<qint64> scelta(0, articoli() - 1);
    std::vector<double> riga, nude, passi[3];
    // The first line on the connection also prepares its statements and reads what it must
    // know of the tables: counted apart.
    {
        ContatoreIstruzioni conta(c->db.Connessione(c->chiave));
        rigaCompleta(r, articoli() - 1);
        state.counters["istruzioni_prima"] = conta.Attivo() ? double(conta.Istruzioni()) : -1;
        if (qEnvironmentVariableIsSet("VENDULINI_BENCH_ISTRUZIONI"))
            for (const QString &t : conta.Testi())
                std::fprintf(stderr, "  prima riga: %s\n", qPrintable(t.left(300)));
        conta.Azzera();
        n.riga(articoli() - 1);
        state.counters["nude_istruzioni_prima"] = conta.Attivo() ? double(conta.Istruzioni()) : -1;
    }
    QElapsedTimer t;
    bool rigaPrima = true;
    for (auto _ : state) {
        const qint64 a = scelta(casoRiga), b = scelta(casoNude);
        double durRiga = 0;
        for (int volta = 0; volta < 2; ++volta) {
            t.start();
            if ((volta == 0) == rigaPrima) {
                Passi p;
                rigaCompleta(r, a, &p);
                durRiga = double(t.nsecsElapsed()) / 1000.0;
                riga.push_back(durRiga);
                for (int k = 0; k < 3; ++k)
                    passi[k].push_back(p.us[k]);
            } else {
                n.riga(b);
                nude.push_back(double(t.nsecsElapsed()) / 1000.0);
            }
        }
        rigaPrima = !rigaPrima;
        state.SetIterationTime(durRiga / 1e6);
    }
    Esito e;
    e.mediana = Mediana(riga) / 1000.0;
    e.p99 = P99(riga) / 1000.0;
    e.nudeMediana = Mediana(nude) / 1000.0;
    e.nudeP99 = P99(nude) / 1000.0;
    e.istruzioni = istruzioniPerRiga(c, [&](qint64 i) { rigaCompleta(r, i); });
    e.nudeIstruzioni = istruzioniPerRiga(c, [&](qint64 i) { n.riga(i); });
    state.counters["mediana_ms"] = e.mediana;
    state.counters["p99_ms"] = e.p99;
    state.counters["nude_mediana_ms"] = e.nudeMediana;
    state.counters["nude_p99_ms"] = e.nudeP99;
    state.counters["istruzioni"] = e.istruzioni;
    state.counters["nude_istruzioni"] = e.nudeIstruzioni;
    const char *nomi[3] = {"decod", "prezzo", "sconti"};
    for (int k = 0; k < 3; ++k) {
        state.counters[std::string(nomi[k]) + "_med_ms"] = Mediana(passi[k]) / 1000.0;
        state.counters[std::string(nomi[k]) + "_p99_ms"] = P99(passi[k]) / 1000.0;
    }
    gEsiti[motore] = e;
}

void BM_RigaSqlite(benchmark::State &state) { confronta(state, sqlite(), "SQLite"); }
void BM_RigaPostgres(benchmark::State &state) { confronta(state, postgres(), "PostgreSQL"); }

// One line per engine: the line against the bare statements, and whether the goals hold.
void verdetto(const char *motore, double maxP99, double maxMediana)
{
    const auto it = gEsiti.find(motore);
    if (it == gEsiti.end() || it->second.nudeP99 <= 0 || it->second.nudeMediana <= 0)
        return;
    const Esito &e = it->second;
    const double rp99 = e.p99 / e.nudeP99, rmed = e.mediana / e.nudeMediana;
    const bool istrOk = e.istruzioni <= e.nudeIstruzioni + 1e-9;
    const bool ok = rp99 <= maxP99 && (maxMediana <= 0 || rmed <= maxMediana) && istrOk;
    const QString obMediana = maxMediana > 0 ? QStringLiteral(", obiettivo <= %1x").arg(maxMediana, 0, 'f', 1) : QString();
    std::printf("%s: p99 %.2fx (riga %.3f ms, nude %.3f ms, obiettivo <= %.1fx), mediana %.2fx (%.3f / %.3f ms%s), "
                "istruzioni per riga %.2f contro %.2f nude: %s\n",
                motore, rp99, e.p99, e.nudeP99, maxP99, rmed, e.mediana, e.nudeMediana, qPrintable(obMediana),
                e.istruzioni, e.nudeIstruzioni, ok ? "OK" : "NON RAGGIUNTO");
}

BENCHMARK(BM_RigaSqlite)->Iterations(5000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RigaPostgres)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Menu menu;
    gsDecodHelpAbil = QStringLiteral("N");
    gsCodLira = QStringLiteral("L.");
    gsCodEuro = QStringLiteral("Euro");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    verdetto("SQLite", 1.5, 0);
    verdetto("PostgreSQL", 1.5, 1.3);
    goAiuti = nullptr;
    goDbase = nullptr;
    gSqlite.reset();
    gPostgres.reset();
    return 0;
}

#include "pricing.moc"
