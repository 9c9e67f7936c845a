// A receipt of 100 lines over ten departments issued as the footer issues it: the register
// command file written into a temporary folder and handed over, the day's totals posted in one
// transaction, the stock movement made, staged and posted. Beside it, the bare work the same
// issue needs: the file written under a temporary name and renamed, the totals rows added to
// in place in one transaction, the movement header and its lines staged, then each line posted
// in its own transaction (read, progressives updated, posted row written, staged row deleted),
// all prepared and bound. Goal: within 2x the bare work; the team's target on SQLite is 100 ms.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_emissione [rounds, default 15]
//   PostgreSQL as well when VENDULINI_BENCH_PGHOST (…_PGUSER, …_PGPORT, …_PGPASSWORD, …_PGDB)
//   or the test server's VENDULINI_TEST_PGHOST (…_PGUSER, …_PGPORT) name a server.
#include "AmbienteBench.h"
#include "common/ComLock.h"
#include "common/Globali.h"
#include "common/Schema.h"
#include "platform/FileConsegna.h"
#include "platform/FunzGen.h"
#include "platform/GestDb.h"
#include "receipt/footer/ComandiRegistratore.h"
#include "receipt/footer/MagazVendulino.h"
#include "receipt/footer/TotaliVendulino.h"
#include "startup/utilprg.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRighe = 100;
constexpr int kReparti = 10;
const QString Utente = QStringLiteral("ANNA");
const QString Marcatore = QStringLiteral("~\u00e7~");

double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Sql(const QString &sql) { goDbase->EseguiSql(gsNomeDb, sql); }

[[noreturn]] void Fallito(const QString &cosa)
{
    std::fprintf(stderr, "%s\n", qPrintable(cosa));
    std::exit(1);
}

void Prepara()
{
    QSqlDatabase c = goDbase->Connessione(gsNomeDb);
    Schema::ApplicaDitta(c);
    Sql(QStringLiteral("INSERT INTO Monete (Moneta, NumDec, NumDecGest, Operatore) VALUES ('Euro', 2, 2, '/')"));
    Sql(QStringLiteral("INSERT INTO Monete (Moneta, NumDec, NumDecGest, Operatore) VALUES ('L.', 0, 0, '/')"));
    Sql(QStringLiteral("INSERT INTO MagCausali (MagCausale, CarScar, Segno, Prov, Dest, AcqVen, ValorizzScarico) "
                       "VALUES ('VEN', 'S', '+', 'M', 'C', 'V', 'N')"));
    for (int r = 1; r <= kReparti; ++r)
        Sql(QStringLiteral("INSERT INTO Reparti (Reparto, Descrizione, GruppoMerVen, MastroMerVen, ContoMerVen) "
                           "VALUES (%1, 'R%1', '40', '10', '%2')")
                .arg(r)
                .arg(r, 3, 10, QLatin1Char('0')));
    for (int i = 1; i <= kRighe; ++i)
        Sql(QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, Reparto, ArtMag, FlagLivLis) "
                           "VALUES ('A%1', 'ARTICOLO %1', %2, 'S', '0')")
                .arg(i)
                .arg(1 + i % kReparti));
}

// The receipt's lines in the work table, outside the time.
void Righe()
{
    goDbase->IniziaTransazione(gsNomeDb);
    Sql(QStringLiteral("DELETE FROM VenduliniDett"));
    for (int i = 1; i <= kRighe; ++i)
        Sql(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Descrizione, Qta, "
                           "ValUnitarioScont, ValTotale, PercIva, UM) VALUES ('ANNA', %1, %1, 'A', 'A%1', 'ARTICOLO %1', "
                           "2, 1.22, 2.44, 22, 'PZ')")
                .arg(i));
    goDbase->ConfermaTransazione(gsNomeDb);
}

ComandiRegistratore::DatiVendulino DatiFile()
{
    ComandiRegistratore::DatiVendulino d;
    d.osCassaLoc = QStringLiteral("1");
    d.sTerminale = QStringLiteral("CASSA1");
    d.msUtente = Utente;
    d.iStRigaVendulino = 1;
    d.sTotale = QStringLiteral("244,00");
    d.sNetto = QStringLiteral("244,00");
    d.sContante = QStringLiteral("244,00");
    d.sResto = QStringLiteral("0,00");
    return d;
}

TotaliVendulino::Dati DatiTotali()
{
    TotaliVendulino::Dati d;
    d.dataRif = QStringLiteral("15/03/2026");
    d.cassaLoc = QStringLiteral("1");
    d.moneta = QStringLiteral("Euro");
    d.utente = Utente;
    d.totale = 244;
    d.netto = 244;
    return d;
}

MagazVendulino::DatiPiede DatiMagazzino()
{
    MagazVendulino::DatiPiede d;
    d.osDataRif = QStringLiteral("15/03/2026");
    d.osCauMag = QStringLiteral("VEN");
    d.osMagazzino = QStringLiteral("MAG1");
    d.osListino = QStringLiteral("LIS1");
    d.osMoneta = QStringLiteral("Euro");
    d.osCambio = QStringLiteral("1");
    d.osMonOper = QStringLiteral("/");
    d.osPrzIvato = QStringLiteral("S");
    d.msUtente = Utente;
    return d;
}

// The parts of one issue, in ms: file, totals, stock.
struct Parti {
    double file = 0, totali = 0, magazzino = 0;
};
std::vector<Parti> parti;

// One issue through the routines, as the footer runs them.
double Routine()
{
    Righe();
    QFile::remove(ComandiRegistratore::NomeFile(DatiFile()));
    QElapsedTimer t;
    t.start();
    Parti p;
    QString datoFiscale;
    if (ComandiRegistratore::EspVendulino(DatiFile(), datoFiscale) != 0)
        Fallito(QStringLiteral("file non consegnato"));
    p.file = double(t.nsecsElapsed()) / 1e6;
    utilprg::IniziaTransazione(0, true, goDbase, true, gsNomeDb);
    TotaliVendulino::Registra(*goDbase, gsNomeDb, DatiTotali());
    utilprg::ConfermaTransazione(0, true, goDbase, true, gsNomeDb);
    p.totali = double(t.nsecsElapsed()) / 1e6 - p.file;
    MagazVendulino::Movimento mov;
    if (!MagazVendulino::PrepVendulMagaz(DatiMagazzino(), mov) || MagazVendulino::AggMagazz(mov) != 0)
        Fallito(QStringLiteral("movimento non aggiornato"));
    const double tutto = double(t.nsecsElapsed()) / 1e6;
    p.magazzino = tutto - p.file - p.totali;
    parti.push_back(p);
    return tutto;
}

void Esegui(QSqlQuery &q, const QVariantList &valori)
{
    for (const QVariant &v : valori)
        q.addBindValue(v);
    if (!q.exec())
        Fallito(q.lastError().text());
}

// The same issue as bare work.
double Nuda(long numReg)
{
    Righe();
    QSqlDatabase c = goDbase->Connessione(gsNomeDb);
    QSqlQuery righe(c), rep(c), tot(c), tes(c), app(c), leggi(c), prog(c), scrivi(c), togli(c);
    righe.prepare(QStringLiteral("SELECT VenduliniDett.RigLiv, VenduliniDett.Articolo, VenduliniDett.Descrizione, "
                                 "VenduliniDett.Qta, VenduliniDett.ValTotale, Articoli.Reparto FROM VenduliniDett "
                                 "INNER JOIN Articoli ON VenduliniDett.Articolo = Articoli.Articolo "
                                 "WHERE VenduliniDett.Utente = ? ORDER BY VenduliniDett.RigLiv"));
    rep.prepare(QStringLiteral("UPDATE VenduliniRep SET Numero = Numero + 1, Qta = Qta + ?, Valore = Valore + ? "
                               "WHERE Data = ? AND Registratore = 1 AND Reparto = ? AND GruppoMerVen = '40' AND "
                               "MastroMerVen = '10' AND ContoMerVen = ?"));
    tot.prepare(QStringLiteral("UPDATE VenduliniTot SET Numero = Numero + 1, Qta = Qta + ?, Valore = Valore + ?, "
                               "NumPagCassaCont = NumPagCassaCont + 1 WHERE Registratore = 1 AND GruppoMerVen = '40' "
                               "AND MastroMerVen = '10' AND ContoMerVen = ?"));
    tes.prepare(QStringLiteral("INSERT INTO MovMagTes (Anno, NumReg, DataReg, MagCausale, MagazzinoProv, Listino, "
                               "Moneta, Cambio) VALUES (2026, ?, ?, 'VEN', 'MAG1', 'LIS1', 'Euro', 1)"));
    app.prepare(QStringLiteral("INSERT INTO MovMagDettApp (Anno, NumReg, RigLiv, RigReg, Articolo, Qta, QtaAggMag, "
                               "ValUnitario, ValTotale, ValEuro, ValLire) VALUES (2026, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    leggi.prepare(QStringLiteral("SELECT RigReg, Articolo, Qta, QtaAggMag, ValUnitario, ValTotale, ValEuro, ValLire "
                                 "FROM MovMagDettApp WHERE Anno = 2026 AND NumReg = ? AND RigLiv = ?"));
    prog.prepare(QStringLiteral("UPDATE ArticoliProg SET QtaScarico = QtaScarico + ?, ValScarico = ValScarico + ?, "
                                "ValScaricoLire = ValScaricoLire + ?, DataUltScarico = ? WHERE Anno = 2026 AND "
                                "Magazzino = 'MAG1' AND Articolo = ? AND Livello1 = ? AND Livello2 = ?"));
    scrivi.prepare(QStringLiteral("INSERT INTO MovMagDett (Anno, NumReg, RigLiv, RigReg, Articolo, Qta, QtaAggMag, "
                                  "ValUnitario, ValTotale, ValEuro, ValLire, FlagStato) VALUES "
                                  "(2026, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '0')"));
    togli.prepare(QStringLiteral("DELETE FROM MovMagDettApp WHERE Anno = 2026 AND NumReg = ? AND RigLiv = ?"));
    const QDateTime data(QDate(2026, 3, 15), QTime(0, 0));
    const QString nome = QDir(gsDirInvia).filePath(QStringLiteral("nuda.sco"));
    QFile::remove(nome);

    QElapsedTimer t;
    t.start();
    // The lines, read once.
    struct Riga {
        int rigLiv;
        QString articolo, descrizione;
        double qta, valore;
        int reparto;
    };
    std::vector<Riga> lette;
    Esegui(righe, {Utente});
    while (righe.next())
        lette.push_back({righe.value(0).toInt(), righe.value(1).toString(), righe.value(2).toString(),
                         righe.value(3).toDouble(), righe.value(4).toDouble(), righe.value(5).toInt()});
    righe.finish();

    // The file, whole under a temporary name, then renamed.
    QStringList record;
    for (const Riga &r : lette)
        record << QStringLiteral("%1\t%2\t%3\t%4").arg(r.reparto).arg(r.descrizione).arg(r.qta).arg(r.valore);
    const QString temporaneo = FileConsegna::NomeTemporaneo(nome);
    if (!FileConsegna::ScriviIntero(temporaneo, (record.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1()) ||
        FileConsegna::SpostaSenzaSostituire(temporaneo, nome) != FileConsegna::Esito::Fatto)
        Fallito(QStringLiteral("file nudo non scritto"));

    // The totals, per department and for the register, in one transaction.
    goDbase->IniziaTransazione(gsNomeDb);
    std::vector<double> qta(kReparti + 1), valore(kReparti + 1);
    for (const Riga &r : lette) {
        qta[r.reparto] += r.qta;
        valore[r.reparto] += r.valore;
    }
    for (int rp = 1; rp <= kReparti; ++rp) {
        const QString conto = QStringLiteral("%1").arg(rp, 3, 10, QLatin1Char('0'));
        Esegui(rep, {qta[rp], valore[rp], data, rp, conto});
        Esegui(tot, {qta[rp], valore[rp], conto});
    }
    goDbase->ConfermaTransazione(gsNomeDb);

    // The movement: header and staged lines, then each line posted in its own transaction.
    goDbase->IniziaTransazione(gsNomeDb);
    Esegui(tes, {qlonglong(numReg), data});
    for (const Riga &r : lette)
        Esegui(app, {qlonglong(numReg), r.rigLiv, r.rigLiv, r.articolo, r.qta, r.qta, 1.0, 2.0, 2.0, 3873.0});
    goDbase->ConfermaTransazione(gsNomeDb);
    for (const Riga &r : lette) {
        goDbase->IniziaTransazione(gsNomeDb);
        Esegui(leggi, {qlonglong(numReg), r.rigLiv});
        leggi.next();
        QVariantList v{qlonglong(numReg), r.rigLiv};
        for (int k = 0; k < 8; ++k)
            v << leggi.value(k);
        leggi.finish();
        Esegui(prog, {v[5], v[8], v[9], data, v[3], Marcatore, Marcatore});
        Esegui(scrivi, v);
        Esegui(togli, {qlonglong(numReg), r.rigLiv});
        goDbase->ConfermaTransazione(gsNomeDb);
    }
    return double(t.nsecsElapsed()) / 1e6;
}

void Prova(const char *motore, int giri)
{
    Prepara();
    // Warm-up: the totals and progressives rows made, the statements prepared.
    for (int i = 0; i < 2; ++i)
        Routine();
    std::vector<double> r, n;
    parti.clear();
    for (int i = 0; i < giri; ++i) {
        r.push_back(Routine());
        // Below the numbers the routine draws (the highest plus one), so the two never meet.
        n.push_back(Nuda(-1 - i));
    }
    const double mr = Mediana(r), mn = Mediana(n);
    std::printf("%s: issuing a receipt of %d lines over %d departments, %d rounds\n", motore, kRighe, kReparti, giri);
    std::printf("  issue            median %8.1f ms\n", mr);
    std::vector<double> f, t, m;
    for (const Parti &p : parti) {
        f.push_back(p.file);
        t.push_back(p.totali);
        m.push_back(p.magazzino);
    }
    std::printf("    of which file %.1f, totals %.1f, stock movement %.1f ms (medians)\n", Mediana(f), Mediana(t),
                Mediana(m));
    std::printf("  bare work        median %8.1f ms\n", mn);
    std::printf("  ratio %.2f (goal <= 2.00): %s\n", mr / mn, mr <= 2 * mn ? "OK" : "NOT MET");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int giri = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    AmbienteBench ambiente(QStringLiteral("VEN"));
    gsDirInvia = QDir(ambiente.dati.path()).filePath(QStringLiteral("invia"));
    QDir().mkpath(QDir(gsDirInvia).filePath(QStringLiteral("reg1")));

    GestDb db;
    goDbase = &db;
    gsNomeDb = ambiente.ApriSQLite(db);
    Prova("SQLite", giri);
    gsNomeDb = ambiente.ApriPostgres(db, QStringLiteral("bench_emissione"));
    if (!gsNomeDb.isEmpty())
        Prova("PostgreSQL", giri);
    return 0;
}
