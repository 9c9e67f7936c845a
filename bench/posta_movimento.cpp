// A staged movement of 100 lines (a third of them sized, each with two level rows) posted
// through UtilMovim::AggMovimento, beside the bare statements of the same posting, prepared and
// bound, with the same one transaction per line and the same rows read and written (PostaNuda.h).
// Goal: within 2x the bare statements; the medians (with the spread) and the statements each
// side sends are printed. VENDULINI_BENCH_TESTI set: the routine's statements go to stderr.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_posta_movimento [rounds, default 15]
//   PostgreSQL as well when VENDULINI_BENCH_PGHOST (…_PGUSER, …_PGPORT, …_PGPASSWORD, …_PGDB)
//   or the test server's VENDULINI_TEST_PGHOST (…_PGUSER, …_PGPORT) name a server.
#include "Misure.h"
#include "AmbienteBench.h"
#include "PostaNuda.h"
#include "common/ComLock.h"
#include "common/Globali.h"
#include "common/Schema.h"
#include "contatore/ContatoreIstruzioni.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"
#include "platform/dati/RecDat.h"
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
    UtilMovim::TestataMov t;
    t.gestione = QStringLiteral("M");
    t.annoDoc = 2026;
    t.dataReg = QDate(2026, 3, 15);
    t.causale = QStringLiteral("VEN");
    t.magProv = QStringLiteral("MAG1");
    t.listino = QStringLiteral("LIS1");
    t.moneta = QStringLiteral("Euro");
    t.chiaveLock = m.chiave;
    RecDat rd;
    UtilMovim::CreaTestMov(rd, t);
    m.numReg = t.numReg;
    m.anno = t.anno;
    m.chiave = t.chiaveLock;
    if (!t.handleTes.trimmed().isEmpty())
        rd.Chiudi(t.handleTes);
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

// The same posting as bare statements (see PostaNuda.h), on a movement made as the routine's is.
double Nuda(Conteggio *conta = nullptr)
{
    Movimento m = NuovoMovimento();
    PostaNuda::Posting posting(goDbase->Connessione(gsNomeDb));
    if (conta)
        conta->Inizia();
    QElapsedTimer t;
    t.start();
    const PostaNuda::Posting::Esito e = posting.Posta(2026, m.numReg, QStringLiteral("ANNA"), QStringLiteral("MAG1"),
                                                      QDateTime(QDate(2026, 3, 15), QTime(0, 0)));
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (conta)
        conta->Finisci();
    if (e.dettagli != 0 && e.dettagli + e.livelli != size_t(kRighe + 2 * (kRighe / 3))) {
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
    PostaNuda::StessiMovimenti(kRighe);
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
