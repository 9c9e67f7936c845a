// A staged movement of 100 lines (a third of them sized, each with two level rows) posted
// through UtilMovim::AggMovimento, beside the bare statements the same posting needs: one
// transaction per staged row that reads it, updates its progressives row in place, inserts the
// posted row and deletes the staged one, all prepared and bound. Goal: within 2x the bare
// statements; the absolute medians are printed.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_posta_movimento [rounds, default 15]
//   PostgreSQL as well when VENDULINI_BENCH_PGHOST (…_PGUSER, …_PGPORT, …_PGPASSWORD, …_PGDB)
//   or the test server's VENDULINI_TEST_PGHOST (…_PGUSER, …_PGPORT) name a server.
#include "common/ComLock.h"
#include "common/Globali.h"
#include "common/Schema.h"
#include "platform/ContatoreIstruzioni.h"
#include "platform/FunzGen.h"
#include "platform/GestDb.h"
#include "platform/MenuClient.h"
#include "platform/MenuStandIn.h"
#include "platform/RecDat.h"
#include "stock/UtilMovim.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRighe = 100;
const QString Marcatore = QStringLiteral("~\u00e7~");

double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Sql(const QString &sql) { goDbase->EseguiSql(gsNomeDb, sql); }

// The company's currencies, a sale reason, the plain articles and one sized article.
void Prepara()
{
    QSqlDatabase c = goDbase->Connessione(gsNomeDb);
    Schema::ApplicaDitta(c);
    Sql(QStringLiteral("INSERT INTO Monete (Moneta, NumDec, NumDecGest, Operatore) VALUES ('Euro', 2, 2, '/')"));
    Sql(QStringLiteral("INSERT INTO Monete (Moneta, NumDec, NumDecGest, Operatore) VALUES ('L.', 0, 0, '/')"));
    Sql(QStringLiteral("INSERT INTO MagCausali (MagCausale, CarScar, Segno, Prov, Dest, AcqVen, ValorizzScarico) "
                       "VALUES ('VEN', 'S', '+', 'M', 'C', 'V', 'N')"));
    for (int i = 1; i <= kRighe; ++i)
        Sql(QStringLiteral("INSERT INTO Articoli (Articolo, ArtMag, FlagLivLis) VALUES ('A%1', 'S', '0')").arg(i));
    Sql(QStringLiteral("INSERT INTO Articoli (Articolo, ArtMag, LivGruppo1, FlagLivLis) VALUES ('T1', 'S', 'TG', '2')"));
}

// Line i: every third one the sized article with two level rows, the others a plain article.
bool Taglia(int i) { return i % 3 == 0; }

// The movement's rows in staging, under numReg (no header needed for the bare statements).
void Metti(long numReg)
{
    goDbase->IniziaTransazione(gsNomeDb);
    for (int i = 1; i <= kRighe; ++i) {
        const QString art = Taglia(i) ? QStringLiteral("T1") : QStringLiteral("A%1").arg(i);
        Sql(QStringLiteral("INSERT INTO MovMagDettApp (Anno, NumReg, RigLiv, RigReg, Articolo, Qta, QtaAggMag, "
                           "ValUnitario, ValTotale, ValEuro, ValLire) VALUES (2026, %1, %2, %3, %4, 2, 2, 5, 10, 10, 19363)")
                .arg(numReg)
                .arg(i)
                .arg(i * 10)
                .arg(FunzGen::LetteraleSql(art)));
        if (Taglia(i))
            for (const char *l : {"S", "M"})
                Sql(QStringLiteral("INSERT INTO MovMagLivApp (Anno, NumReg, RigLiv, Livello1, Livello2, Qta, QtaAggMag, "
                                   "ValUnitario, ValTotale, ValEuro, ValLire) VALUES (2026, %1, %2, '%3', %4, 1, 1, 5, 5, "
                                   "5, 9682)")
                        .arg(numReg)
                        .arg(i)
                        .arg(QLatin1String(l), FunzGen::LetteraleSql(Marcatore)));
    }
    goDbase->ConfermaTransazione(gsNomeDb);
}

// The statements of one timed part, when a counter is given (read after the time is taken).
struct Conteggio {
    ContatoreIstruzioni *contatore = nullptr;
    long istruzioni = 0;
    QStringList testi;
    void Inizia()
    {
        if (contatore)
            contatore->Azzera();
    }
    void Finisci()
    {
        if (!contatore)
            return;
        testi = contatore->Testi();
        istruzioni = testi.size();
    }
};

// One posting through the routine; the header and the staged rows are made outside the time.
double Routine(Conteggio *conta = nullptr)
{
    QString utente, hTes, chiave = QStringLiteral("Standard");
    long numReg = 0;
    short anno = 0;
    RecDat rd;
    UtilMovim::CreaTestMov(QStringLiteral("M"), 2026, QDate(2026, 3, 15), 0, rd, numReg, anno, utente, hTes,
                           QStringLiteral("VEN"), QStringLiteral("MAG1"), QString(), QString(), QString(), QString(),
                           QStringLiteral("LIS1"), QStringLiteral("Euro"), QString(), QString(), 1, QString(), 0, chiave,
                           QVariant(), QString(), QString());
    if (!hTes.trimmed().isEmpty())
        rd.Chiudi(hTes);
    Metti(numReg);
    if (conta)
        conta->Inizia();
    QElapsedTimer t;
    t.start();
    const long esito = UtilMovim::AggMovimento(anno, numReg, false, false, chiave, false);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (conta)
        conta->Finisci();
    if (esito != 0) {
        std::fprintf(stderr, "movimento %ld non aggiornato: %ld\n", numReg, esito);
        std::exit(1);
    }
    ComLock::RilasciaLock(&chiave, true);
    return ms;
}

void Esegui(QSqlQuery &q, const QVariantList &valori)
{
    for (const QVariant &v : valori)
        q.addBindValue(v);
    if (!q.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

// The progressives row is there from the warm-up: the update must find it.
void UnaRiga(const QSqlQuery &q)
{
    if (q.numRowsAffected() != 1) {
        std::fprintf(stderr, "riga dei progressivi assente\n");
        std::exit(1);
    }
}

// The same posting as bare statements: per staged row, in its own transaction, the row read,
// its progressives row updated in place (not for a sized article's detail line, which the
// level rows count), the posted row inserted and the staged one deleted.
double Nuda(long numReg, Conteggio *conta = nullptr)
{
    Metti(numReg);
    QSqlDatabase c = goDbase->Connessione(gsNomeDb);
    QSqlQuery leggiD(c), leggiL(c), prog(c), scriviD(c), scriviL(c), togliD(c), togliL(c);
    leggiD.prepare(QStringLiteral("SELECT RigReg, Articolo, Qta, QtaAggMag, ValUnitario, ValTotale, ValEuro, ValLire "
                                  "FROM MovMagDettApp WHERE Anno = ? AND NumReg = ? AND RigLiv = ?"));
    leggiL.prepare(QStringLiteral("SELECT Qta, QtaAggMag, ValUnitario, ValTotale, ValEuro, ValLire FROM MovMagLivApp "
                                  "WHERE Anno = ? AND NumReg = ? AND RigLiv = ? AND Livello1 = ? AND Livello2 = ?"));
    prog.prepare(QStringLiteral("UPDATE ArticoliProg SET QtaScarico = QtaScarico + ?, ValScarico = ValScarico + ?, "
                                "ValScaricoLire = ValScaricoLire + ?, DataUltScarico = ? WHERE Anno = ? AND "
                                "Magazzino = ? AND Articolo = ? AND Livello1 = ? AND Livello2 = ?"));
    scriviD.prepare(QStringLiteral("INSERT INTO MovMagDett (Anno, NumReg, RigLiv, RigReg, Articolo, Qta, QtaAggMag, "
                                   "ValUnitario, ValTotale, ValEuro, ValLire, FlagStato) VALUES "
                                   "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '0')"));
    scriviL.prepare(QStringLiteral("INSERT INTO MovMagLiv (Anno, NumReg, RigLiv, Livello1, Livello2, Qta, QtaAggMag, "
                                   "ValUnitario, ValTotale, ValEuro, ValLire, FlagStato) VALUES "
                                   "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '0')"));
    togliD.prepare(QStringLiteral("DELETE FROM MovMagDettApp WHERE Anno = ? AND NumReg = ? AND RigLiv = ?"));
    togliL.prepare(QStringLiteral("DELETE FROM MovMagLivApp WHERE Anno = ? AND NumReg = ? AND RigLiv = ? AND "
                                  "Livello1 = ? AND Livello2 = ?"));
    const QDateTime data(QDate(2026, 3, 15), QTime(0, 0));
    if (conta)
        conta->Inizia();
    QElapsedTimer t;
    t.start();
    // Level rows first, as the routine does.
    for (int i = 1; i <= kRighe; ++i) {
        if (!Taglia(i))
            continue;
        for (const QString &l : {QStringLiteral("S"), QStringLiteral("M")}) {
            goDbase->IniziaTransazione(gsNomeDb);
            Esegui(leggiL, {2026, qlonglong(numReg), i, l, Marcatore});
            leggiL.next();
            QVariantList v{2026, qlonglong(numReg), i, l, Marcatore};
            for (int k = 0; k < 6; ++k)
                v << leggiL.value(k);
            leggiL.finish();
            Esegui(prog, {v[6], v[9], v[10], data, 2026, QStringLiteral("MAG1"), QStringLiteral("T1"), l, Marcatore});
            UnaRiga(prog);
            Esegui(scriviL, v);
            Esegui(togliL, {2026, qlonglong(numReg), i, l, Marcatore});
            goDbase->ConfermaTransazione(gsNomeDb);
        }
    }
    for (int i = 1; i <= kRighe; ++i) {
        goDbase->IniziaTransazione(gsNomeDb);
        Esegui(leggiD, {2026, qlonglong(numReg), i});
        leggiD.next();
        QVariantList v{2026, qlonglong(numReg), i};
        for (int k = 0; k < 8; ++k)
            v << leggiD.value(k);
        leggiD.finish();
        if (!Taglia(i))
        {
            Esegui(prog, {v[6], v[9], v[10], data, 2026, QStringLiteral("MAG1"), v[4], Marcatore, Marcatore});
            UnaRiga(prog);
        }
        Esegui(scriviD, v);
        Esegui(togliD, {2026, qlonglong(numReg), i});
        goDbase->ConfermaTransazione(gsNomeDb);
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (conta)
        conta->Finisci();
    return ms;
}

void Prova(const char *motore, int giri)
{
    Prepara();
    // Warm-up: the progressives and cost rows made, the statements prepared.
    for (int i = 0; i < 2; ++i)
        Routine();
    std::vector<double> r, n;
    for (int i = 0; i < giri; ++i) {
        r.push_back(Routine());
        n.push_back(Nuda(900000 + i));
    }
    // One more round of each, untimed, counting the statements sent to the engine.
    ContatoreIstruzioni contatore(goDbase->Connessione(gsNomeDb));
    Conteggio cr{contatore.Attivo() ? &contatore : nullptr}, cn{cr.contatore};
    Routine(&cr);
    Nuda(899999, &cn);
    if (qEnvironmentVariableIsSet("VENDULINI_BENCH_TESTI"))
        for (const QString &t : cr.testi)
            std::fprintf(stderr, "%s\n", qPrintable(t));
    std::sort(r.begin(), r.end());
    std::sort(n.begin(), n.end());
    const double mr = Mediana(r), mn = Mediana(n);
    std::printf("%s: posting a movement of %d lines (a third sized, two level rows each), %d rounds\n", motore, kRighe,
                giri);
    std::printf("  AggMovimento     median %8.1f ms (min %.1f, max %.1f), %ld statements\n", mr, r.front(), r.back(),
                cr.istruzioni);
    std::printf("  bare statements  median %8.1f ms (min %.1f, max %.1f), %ld statements\n", mn, n.front(), n.back(),
                cn.istruzioni);
    std::printf("  ratio %.2f (goal <= 2.00): %s\n", mr / mn, mr <= 2 * mn ? "OK" : "NOT MET");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int giri = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    QTemporaryDir dati;
    const QString socket = QDir(dati.path()).filePath(QStringLiteral("m.sock"));
    QFile menuIni(QDir(dati.path()).filePath(QStringLiteral("menu.ini")));
    menuIni.open(QIODevice::WriteOnly);
    menuIni.write("[Menu]\nUtente=ANNA\nTerminale=CASSA1\n");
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
    client.Connetti(QStringLiteral("MENU"), QStringLiteral("MAG"), QString());
    goMenuClient = &client;
    // The stock year and the company's currencies and decimals, levels managed.
    client.ScriviPar(QStringLiteral("Mag.AnnoCorr"), QString(), QStringLiteral("2026"));
    client.ScriviPar(QStringLiteral("Mag.DataInizio"), QString(), QStringLiteral("01/01/2026"));
    client.ScriviPar(QStringLiteral("Mag.DataFine"), QString(), QStringLiteral("31/12/2026"));
    gsCodEuro = QStringLiteral("Euro");
    gsCodLira = QStringLiteral("L.");
    gsCambioLiraEuro = QStringLiteral("1936,27");
    gsOperCambio = QStringLiteral("/");
    gsArrotIvaEuro = QStringLiteral("A");
    giNumDecQta = 2;
    giNumDecVet[1] = 2;
    giNumDecLire = 0;
    giNumDecLireGes = 0;
    giNumDecEuroGes = 2;
    gsGesTaglie = QStringLiteral("S");

    GestDb db;
    goDbase = &db;
    {
        QFile ditta(QDir(dati.path()).filePath(QStringLiteral("ditta.db")));
        ditta.open(QIODevice::WriteOnly);
        ditta.close();
        gsNomeDb = db.ApriDatabase(ditta.fileName());
        Prova("SQLite", giri);
    }
    QString host = qEnvironmentVariable("VENDULINI_BENCH_PGHOST");
    QString radice = QStringLiteral("VENDULINI_BENCH_");
    if (host.isEmpty()) {
        host = qEnvironmentVariable("VENDULINI_TEST_PGHOST");
        radice = QStringLiteral("VENDULINI_TEST_");
    }
    if (host.isEmpty()) {
        std::printf("PostgreSQL: no server named (VENDULINI_BENCH_PGHOST or VENDULINI_TEST_PGHOST), skipped\n");
    } else {
        const auto env = [&](const char *n, const QString &altrimenti = QString()) {
            return qEnvironmentVariable(qPrintable(radice + QLatin1String(n)), altrimenti);
        };
        QString connetti =
            QStringLiteral("host=%1;port=%2;user=%3").arg(host, env("PGPORT", QStringLiteral("5432")), env("PGUSER"));
        if (!env("PGPASSWORD").isEmpty())
            connetti += QStringLiteral(";password=") + env("PGPASSWORD");
        const QString nome = qEnvironmentVariable("VENDULINI_BENCH_PGDB", QStringLiteral("bench_posta_movimento"));
        if (!QRegularExpression(QStringLiteral("^[a-z_][a-z0-9_]*$")).match(nome).hasMatch()) {
            std::fprintf(stderr, "nome di database non valido\n");
            return 1;
        }
        {
            GestDb amm;
            const QString k = amm.ApriDatabase(QStringLiteral("postgres"), 0, QVariant(), false, connetti);
            QSqlQuery(amm.Connessione(k)).exec(QStringLiteral("CREATE DATABASE ") + nome);
        }
        gsNomeDb = db.ApriDatabase(nome, 0, QVariant(), false, connetti);
        QSqlDatabase c = db.Connessione(gsNomeDb);
        QSqlQuery(c).exec(QStringLiteral("DROP SCHEMA public CASCADE"));
        QSqlQuery(c).exec(QStringLiteral("CREATE SCHEMA public"));
        Prova("PostgreSQL", giri);
    }
    goMenuClient = nullptr;
    client.Disconnetti();
    filo.quit();
    filo.wait();
    return 0;
}
