// A staged movement of 100 lines (a third of them sized, each with two level rows) posted, beside
// the least work that posts it.
//   Program: the movement's header, lock and staged rows made (untimed); timed:
//   UtilMovim::AggMovimento.
//   Bare: the bare statements of the same posting, prepared and bound, reading and writing the
//   same rows (PostaNuda.h), on a movement made the same way. Like the posting they commit once
//   per staged row: the posting must let each line succeed or fail on its own (a line whose rows
//   another till holds is retried and, failing, stays staged while the others post, and what is
//   committed after each line suffices to finish the movement), so a single transaction would
//   not give the same guarantee.
// After the rounds the two sides' last movements are compared column by column.
// Goal: within 2 times the bare work.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_posta_movimento [rounds, default 31] [lines, default 100] [--fumo]
//   PostgreSQL as well when VENDULINI_BENCH_PGHOST (…_PGUSER, …_PGPORT, …_PGPASSWORD, …_PGDB)
//   or the test server's VENDULINI_TEST_PGHOST (…_PGUSER, …_PGPORT) name a server.
//   VENDULINI_BENCH_TESTI set: the counted statements go to stderr.
#include "Banco.h"
#include "AmbienteBench.h"
#include "PostaNuda.h"
#include "common/ComLock.h"
#include "common/Globali.h"
#include "common/Schema.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"
#include "platform/dati/RecDat.h"
#include "stock/UtilMovim.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

int kRighe = 100; // lines of the movement (fewer in smoke mode)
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

void Prova(Banco &banco, int giri)
{
    Prepara();
    Movimento mA, mB;
    PostaNuda::Posting posting(goDbase->Connessione(gsNomeDb));
    const auto rilascia = [](Movimento &m) { ComLock::RilasciaLock(&m.chiave, true); };
    const Banco::Lato routine{[&](int) {
                                  const long esito = UtilMovim::AggMovimento(mA.anno, mA.numReg, false, false, mA.chiave,
                                                                             false);
                                  if (esito != 0)
                                      Fallito(QStringLiteral("movimento %1 non aggiornato: %2").arg(mA.numReg).arg(esito));
                              },
                              [&](int) { mA = NuovoMovimento(); }, [&](int) { rilascia(mA); }};
    const Banco::Lato nudo{[&](int) {
                               const PostaNuda::Posting::Esito e =
                                   posting.Posta(2026, mB.numReg, QStringLiteral("ANNA"), QStringLiteral("MAG1"),
                                                 QDateTime(QDate(2026, 3, 15), QTime(0, 0)));
                               if (e.dettagli != 0 && e.dettagli + e.livelli != size_t(kRighe + 2 * (kRighe / 3)))
                                   Fallito(QStringLiteral("righe in attesa inattese"));
                           },
                           [&](int) { mB = NuovoMovimento(); }, [&](int) { rilascia(mB); }};
    banco.Confronta(QStringLiteral("aggiornamento di un movimento di %1 righe").arg(kRighe), 2, giri, routine, nudo,
                    {goDbase->Connessione(gsNomeDb)});
    // The counted runs came last, the routine's first: the two movements must match.
    PostaNuda::StessiMovimenti(kRighe);
}

} // namespace

int main(int argc, char **argv)
{
    Banco banco(argc, argv);
    QApplication app(argc, argv);
    const int giri = int(banco.Intero(1, 31, 3));
    kRighe = int(banco.Intero(2, 100, 9));
    AmbienteBench ambiente(QStringLiteral("MAG"));
    // Levels managed: a third of the lines are sized.
    gsGesTaglie = QStringLiteral("S");

    GestDb db;
    goDbase = &db;
    gsNomeDb = ambiente.ApriSQLite(db);
    banco.Motore(QStringLiteral("SQLite"));
    Prova(banco, giri);
    gsNomeDb = ambiente.ApriPostgres(db, QStringLiteral("bench_posta_movimento"));
    if (!gsNomeDb.isEmpty()) {
        banco.Motore(QStringLiteral("PostgreSQL"));
        Prova(banco, giri);
    }
    goDbase = nullptr;
    return banco.Uscita();
}
