// A staged movement of 100 lines (a third of them sized, each with two level rows) posted
// through UtilMovim::AggMovimento, beside the bare statements of the same posting, prepared and
// bound, with the same one transaction per line and the same rows read and written (see Nuda).
// Goal: within 2x the bare statements; the medians (with the spread) and the statements each
// side sends are printed. VENDULINI_BENCH_TESTI set: the routine's statements go to stderr.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_posta_movimento [rounds, default 15]
//   PostgreSQL as well when VENDULINI_BENCH_PGHOST (…_PGUSER, …_PGPORT, …_PGPASSWORD, …_PGDB)
//   or the test server's VENDULINI_TEST_PGHOST (…_PGUSER, …_PGPORT) name a server.
#include "AmbienteBench.h"
#include "common/ComLock.h"
#include "common/Globali.h"
#include "common/Schema.h"
#include "platform/ContatoreIstruzioni.h"
#include "platform/FunzGen.h"
#include "platform/GestDb.h"
#include "platform/RecDat.h"
#include "stock/UtilMovim.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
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

// A movement header with its lock, as the footer makes it before posting.
struct Movimento {
    short anno = 0;
    long numReg = 0;
    QString chiave = QStringLiteral("Standard");
};

Movimento NuovoMovimento()
{
    Movimento m;
    QString utente, hTes;
    RecDat rd;
    UtilMovim::CreaTestMov(QStringLiteral("M"), 2026, QDate(2026, 3, 15), 0, rd, m.numReg, m.anno, utente, hTes,
                           QStringLiteral("VEN"), QStringLiteral("MAG1"), QString(), QString(), QString(), QString(),
                           QStringLiteral("LIS1"), QStringLiteral("Euro"), QString(), QString(), 1, QString(), 0, m.chiave,
                           QVariant(), QString(), QString());
    if (!hTes.trimmed().isEmpty())
        rd.Chiudi(hTes);
    Metti(m.numReg);
    return m;
}

// One posting through the routine; the header and the staged rows are made outside the time.
double Routine(Conteggio *conta = nullptr)
{
    Movimento m = NuovoMovimento();
    if (conta)
        conta->Inizia();
    QElapsedTimer t;
    t.start();
    const long esito = UtilMovim::AggMovimento(m.anno, m.numReg, false, false, m.chiave, false);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (conta)
        conta->Finisci();
    if (esito != 0) {
        std::fprintf(stderr, "movimento %ld non aggiornato: %ld\n", m.numReg, esito);
        std::exit(1);
    }
    ComLock::RilasciaLock(&m.chiave, true);
    return ms;
}

void Esegui(QSqlQuery &q, const QVariantList &valori)
{
    for (int i = 0; i < valori.size(); ++i)
        q.bindValue(i, valori[i]);
    if (!q.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

// The row an update is about to change must be there (made by the warm-up).
void UnaRiga(const QSqlQuery &q)
{
    if (q.numRowsAffected() != 1) {
        std::fprintf(stderr, "riga da aggiornare assente\n");
        std::exit(1);
    }
}

double Arrot(double x, int dec) { return FunzGen::Arrotonda(x, QStringLiteral("A"), 1, -dec); }

// The same posting as bare statements, prepared and bound, doing the work the posting must do
// and reading and writing the same rows: the lock moved to "B", the movement's posted rows and
// extras cleared, the lock moved to "3"; the header with its reason read once; per pass the
// staged rows with their articles' flags and the currency read once; then per staged row, in
// its own transaction, its progressives row and its cost row read locked and written back
// (not for a sized article's detail line, whose level rows carry the stock), the posted row
// inserted and the staged one deleted; then the staged serial numbers and traceability rows
// looked for and emptied, and the unload values of the sized lines recomputed from their level
// rows.
double Nuda(Conteggio *conta = nullptr)
{
    Movimento m = NuovoMovimento();
    const qlonglong numReg = m.numReg;
    QSqlDatabase c = goDbase->Connessione(gsNomeDb);
    QSqlQuery fase(c), testata(c), moneta(c), righeD(c), righeL(c), leggiProg(c), prog(c), leggiCosti(c), costi(c),
        scriviD(c), scriviL(c), togliD(c), togliL(c), taglie(c), somme(c), scarico(c);
    fase.prepare(QStringLiteral("UPDATE LockGest SET Stato = ? WHERE Tipo = 'M' AND Anno = ? AND NumReg = ? AND Utente = ?"));
    QList<QSqlQuery> svuota;
    for (const char *t : {"MovMagDett", "MovMagLiv", "MovMagMatr", "MovMagRintraccia"}) {
        svuota.append(QSqlQuery(c));
        svuota.back().prepare(QStringLiteral("DELETE FROM %1 WHERE Anno = ? AND NumReg = ?").arg(QLatin1String(t)));
    }
    testata.prepare(QStringLiteral("SELECT MovMagTes.*, MagCausali.* FROM MovMagTes INNER JOIN MagCausali ON "
                                   "MovMagTes.MagCausale = MagCausali.MagCausale WHERE MovMagTes.Anno = ? AND "
                                   "MovMagTes.NumReg = ?"));
    moneta.prepare(QStringLiteral("SELECT Operatore FROM Monete WHERE Moneta = ?"));
    righeL.prepare(QStringLiteral(
        "SELECT L.RigLiv, L.Livello1, L.Livello2, L.Qta, L.QtaAggMag, L.ValUnitario, L.ValTotale, L.ValEuro, L.ValLire, "
        "D.Articolo, Articoli.LivGruppo1, Articoli.ArtMag, Articoli.FlagLivLis FROM (MovMagLivApp L INNER JOIN "
        "MovMagDettApp D ON D.NumReg = L.NumReg AND D.Anno = L.Anno AND D.RigLiv = L.RigLiv) INNER JOIN Articoli ON "
        "D.Articolo = Articoli.Articolo WHERE D.Anno = ? AND D.NumReg = ?"));
    righeD.prepare(QStringLiteral(
        "SELECT D.RigLiv, D.RigReg, D.Articolo, D.Qta, D.QtaAggMag, D.ValUnitario, D.ValTotale, D.ValEuro, D.ValLire, "
        "Articoli.LivGruppo1, Articoli.ArtMag, Articoli.FlagLivLis FROM MovMagDettApp D INNER JOIN Articoli ON "
        "D.Articolo = Articoli.Articolo WHERE D.Anno = ? AND D.NumReg = ?"));
    leggiProg.prepare(UtilMovim::PerAggiornare(
        QStringLiteral("SELECT QtaScarico, ValScarico, ValScaricoLire, DataUltScarico FROM ArticoliProg WHERE Anno = ? "
                       "AND Magazzino = ? AND Articolo = ? AND Livello1 = ? AND Livello2 = ?")));
    prog.prepare(QStringLiteral("UPDATE ArticoliProg SET QtaScarico = ?, ValScarico = ?, ValScaricoLire = ?, "
                                "DataUltScarico = ? WHERE Anno = ? AND Magazzino = ? AND Articolo = ? AND "
                                "Livello1 = ? AND Livello2 = ?"));
    leggiCosti.prepare(UtilMovim::PerAggiornare(
        QStringLiteral("SELECT QtaVenduto, ValVenduto, ValVendutoLire FROM ArticoliCosti WHERE Anno = ? AND "
                       "Articolo = ? AND Livello1 = ? AND Livello2 = ?")));
    costi.prepare(QStringLiteral("UPDATE ArticoliCosti SET QtaVenduto = ?, ValVenduto = ?, ValVendutoLire = ? WHERE "
                                 "Anno = ? AND Articolo = ? AND Livello1 = ? AND Livello2 = ?"));
    scriviD.prepare(QStringLiteral("INSERT INTO MovMagDett (Anno, NumReg, RigLiv, RigReg, Articolo, Qta, QtaAggMag, "
                                   "ValUnitario, ValTotale, ValEuro, ValLire, FlagStato) VALUES "
                                   "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '0')"));
    scriviL.prepare(QStringLiteral("INSERT INTO MovMagLiv (Anno, NumReg, RigLiv, Livello1, Livello2, Qta, QtaAggMag, "
                                   "ValUnitario, ValTotale, ValEuro, ValLire, FlagStato) VALUES "
                                   "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '0')"));
    togliD.prepare(QStringLiteral("DELETE FROM MovMagDettApp WHERE Anno = ? AND NumReg = ? AND RigLiv = ?"));
    togliL.prepare(QStringLiteral("DELETE FROM MovMagLivApp WHERE Anno = ? AND NumReg = ? AND RigLiv = ? AND "
                                  "Livello1 = ? AND Livello2 = ?"));
    QSqlQuery extra[4] = {QSqlQuery(c), QSqlQuery(c), QSqlQuery(c), QSqlQuery(c)};
    extra[0].prepare(QStringLiteral("SELECT * FROM MovMagMatrApp WHERE Anno = ? AND NumReg = ?"));
    extra[1].prepare(QStringLiteral("SELECT * FROM MovMagRintracciaApp WHERE Anno = ? AND NumReg = ?"));
    extra[2].prepare(QStringLiteral("DELETE FROM MovMagMatrApp WHERE Anno = ? AND NumReg = ?"));
    extra[3].prepare(QStringLiteral("DELETE FROM MovMagRintracciaApp WHERE Anno = ? AND NumReg = ?"));
    taglie.prepare(QStringLiteral("SELECT MovMagDett.RigLiv FROM (MovMagDett INNER JOIN Articoli ON MovMagDett.Articolo "
                                  "= Articoli.Articolo) INNER JOIN MovMagTes ON MovMagDett.NumReg = MovMagTes.NumReg AND "
                                  "MovMagDett.Anno = MovMagTes.Anno WHERE MovMagDett.Anno = ? AND Articoli.LivGruppo1 "
                                  "IS NOT NULL AND MovMagDett.NumReg = ?"));
    somme.prepare(QStringLiteral("SELECT sum(CASE WHEN QtaAggMag > 0 THEN ValScaricoLire * QtaAggMag ELSE ValScaricoLire "
                                 "END), sum(CASE WHEN QtaAggMag > 0 THEN ValScarico * QtaAggMag ELSE ValScarico END), "
                                 "sum(QtaAggMag) FROM MovMagLiv WHERE Anno = ? AND NumReg = ? AND RigLiv = ?"));
    scarico.prepare(QStringLiteral("UPDATE MovMagDett SET ValScaricoLire = ?, ValScarico = ? WHERE Anno = ? AND "
                                   "NumReg = ? AND RigLiv = ?"));
    const QDateTime data(QDate(2026, 3, 15), QTime(0, 0));
    const QString mag = QStringLiteral("MAG1");
    const QString utente = QStringLiteral("ANNA");

    // One staged row: its progressives and cost rows read locked and written back, the posted
    // row added and the staged one dropped, in one transaction. art, l1, l2: the rows' keys.
    const auto riga = [&](bool muove, const QString &art, const QString &l1, const QString &l2, double qta, double euro,
                          double lire, QSqlQuery &scrivi, const QVariantList &valori, QSqlQuery &togli,
                          const QVariantList &chiave) {
        goDbase->IniziaTransazione(gsNomeDb);
        if (muove) {
            Esegui(leggiProg, {2026, mag, art, l1, l2});
            if (!leggiProg.next()) {
                std::fprintf(stderr, "riga dei progressivi assente\n");
                std::exit(1);
            }
            const double q = leggiProg.value(0).toDouble(), v = leggiProg.value(1).toDouble(),
                         vl = leggiProg.value(2).toDouble();
            leggiProg.finish();
            Esegui(prog, {Arrot(q + qta, 2), Arrot(v + euro, 2), Arrot(vl + lire, 0), data, 2026, mag, art, l1, l2});
            UnaRiga(prog);
            Esegui(leggiCosti, {2026, art, l1, l2});
            if (!leggiCosti.next()) {
                std::fprintf(stderr, "riga dei costi assente\n");
                std::exit(1);
            }
            const double cq = leggiCosti.value(0).toDouble(), cv = leggiCosti.value(1).toDouble(),
                         cvl = leggiCosti.value(2).toDouble();
            leggiCosti.finish();
            Esegui(costi, {Arrot(cq + qta, 2), Arrot(cv + euro, 2), Arrot(cvl + lire, 0), 2026, art, l1, l2});
            UnaRiga(costi);
        }
        Esegui(scrivi, valori);
        Esegui(togli, chiave);
        goDbase->ConfermaTransazione(gsNomeDb);
    };

    if (conta)
        conta->Inizia();
    QElapsedTimer t;
    t.start();
    Esegui(fase, {QStringLiteral("B"), 2026, numReg, utente});
    UnaRiga(fase);
    for (QSqlQuery &q : svuota)
        Esegui(q, {2026, numReg});
    Esegui(fase, {QStringLiteral("3"), 2026, numReg, utente});
    UnaRiga(fase);
    Esegui(testata, {2026, numReg});
    testata.next();
    const QString valuta = testata.value(QStringLiteral("Moneta")).toString();
    testata.finish();

    // Level rows first, as the routine does.
    struct RigaL {
        QVariantList v;
        QString articolo;
    };
    std::vector<RigaL> livelli;
    Esegui(moneta, {valuta});
    moneta.next();
    moneta.finish();
    Esegui(righeL, {2026, numReg});
    while (righeL.next()) {
        RigaL r{{2026, numReg}, righeL.value(9).toString()};
        for (int k = 0; k < 9; ++k)
            r.v << righeL.value(k);
        livelli.push_back(std::move(r));
    }
    righeL.finish();
    for (const RigaL &r : livelli)
        riga(true, r.articolo, r.v[3].toString(), r.v[4].toString(), r.v[6].toDouble(), r.v[9].toDouble(),
             r.v[10].toDouble(), scriviL, r.v, togliL, {2026, numReg, r.v[2], r.v[3], r.v[4]});

    struct RigaD {
        QVariantList v;
        bool taglia;
    };
    std::vector<RigaD> dett;
    Esegui(moneta, {valuta});
    moneta.next();
    moneta.finish();
    Esegui(righeD, {2026, numReg});
    while (righeD.next()) {
        RigaD r{{2026, numReg}, !righeD.value(9).isNull()};
        for (int k = 0; k < 9; ++k)
            r.v << righeD.value(k);
        dett.push_back(std::move(r));
    }
    righeD.finish();
    for (const RigaD &r : dett)
        riga(!r.taglia, r.v[4].toString(), Marcatore, Marcatore, r.v[6].toDouble(), r.v[9].toDouble(),
             r.v[10].toDouble(), scriviD, r.v, togliD, {2026, numReg, r.v[2]});

    for (QSqlQuery &q : extra) {
        Esegui(q, {2026, numReg});
        q.finish();
    }
    Esegui(taglie, {2026, numReg});
    QVariantList sized;
    while (taglie.next())
        sized << taglie.value(0);
    taglie.finish();
    for (const QVariant &rigLiv : sized) {
        Esegui(somme, {2026, numReg, rigLiv});
        somme.next();
        const double cl = somme.value(0).toDouble(), ce = somme.value(1).toDouble(), qt = somme.value(2).toDouble();
        somme.finish();
        Esegui(scarico, {qt == 0 ? cl : Arrot(cl / qt, 0), qt == 0 ? ce : Arrot(ce / qt, 2), 2026, numReg, rigLiv});
        UnaRiga(scarico);
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (conta)
        conta->Finisci();
    if (!dett.empty() && dett.size() + livelli.size() != size_t(kRighe + 2 * (kRighe / 3))) {
        std::fprintf(stderr, "righe in attesa inattese\n");
        std::exit(1);
    }
    ComLock::RilasciaLock(&m.chiave, true);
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
        n.push_back(Nuda());
    }
    // One more round of each, untimed, counting the statements sent to the engine.
    ContatoreIstruzioni contatore(goDbase->Connessione(gsNomeDb));
    Conteggio cr, cn;
    cr.contatore = cn.contatore = contatore.Attivo() ? &contatore : nullptr;
    Routine(&cr);
    Nuda(&cn);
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
    AmbienteBench ambiente(QStringLiteral("MAG"));
    // Levels managed: a third of the lines are sized.
    gsGesTaglie = QStringLiteral("S");

    GestDb db;
    goDbase = &db;
    gsNomeDb = ambiente.ApriSQLite(db);
    Prova("SQLite", giri);
    gsNomeDb = ambiente.ApriPostgres(db, QStringLiteral("bench_posta_movimento"));
    if (!gsNomeDb.isEmpty())
        Prova("PostgreSQL", giri);
    goDbase = nullptr;
    return 0;
}
