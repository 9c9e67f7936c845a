// A receipt of 100 lines over ten departments issued as the footer issues it: the register
// command file written into a temporary folder and handed over, the day's totals posted in one
// transaction, the stock movement made, staged and posted. Beside it, the bare work the same
// issue needs (see Nuda): the file written whole and renamed, the totals rows added to in place
// in one transaction, the movement's header, lock and staged lines, then the bare posting shared
// with bench_posta_movimento (PostaNuda.h), all prepared and bound. Goal: within 2x the bare
// work. The medians per part and the statements each side
// sends per part are printed; VENDULINI_BENCH_TESTI set: the routines' statements go to stderr.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_emissione [rounds, default 15]
//   PostgreSQL as well when VENDULINI_BENCH_PGHOST (…_PGUSER, …_PGPORT, …_PGPASSWORD, …_PGDB)
//   or the test server's VENDULINI_TEST_PGHOST (…_PGUSER, …_PGPORT) name a server.
#include "Misure.h"
#include "AmbienteBench.h"
#include "PostaNuda.h"
#include "common/ComLock.h"
#include "common/Globali.h"
#include "common/Schema.h"
#include "contatore/ContatoreIstruzioni.h"
#include "platform/testo/Cp1252.h"
#include "platform/consegna/FileConsegna.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"
#include "receipt/footer/ComandiRegistratore.h"
#include "receipt/footer/MagazVendulino.h"
#include "pricing/QorendaUtil.h"
#include "receipt/footer/TotaliVendulino.h"
#include "common/utilprg.h"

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

void Sql(const QString &sql) { goDbase->EseguiSql(gsNomeDb, sql); }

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

// The statements one timed part sends, when a counter is given (read after the time is taken).
struct Conteggio {
    ContatoreIstruzioni *contatore = nullptr;
    long file = 0, totali = 0, magazzino = 0;
    QStringList testi;
    // The statements since the last mark.
    long Segna()
    {
        if (!contatore)
            return 0;
        const QStringList t = contatore->Testi();
        contatore->Azzera();
        testi += t;
        return t.size();
    }
    // Counting starts here.
    void Inizia()
    {
        if (contatore)
            contatore->Azzera();
        testi.clear();
    }
    long Tutte() const { return file + totali + magazzino; }
};

// The parts of one issue, in ms: file, totals, stock.
struct Parti {
    double file = 0, totali = 0, magazzino = 0;
};

// One issue through the routines, as the footer runs them.
double Routine(std::vector<Parti> &parti, Conteggio *conta = nullptr)
{
    Righe();
    QFile::remove(ComandiRegistratore::NomeFile(DatiFile()));
    if (conta)
        conta->Inizia();
    QElapsedTimer t;
    t.start();
    Parti p;
    QString datoFiscale;
    if (ComandiRegistratore::EspVendulino(DatiFile(), datoFiscale) != 0)
        Fallito(QStringLiteral("file non consegnato"));
    p.file = double(t.nsecsElapsed()) / 1e6;
    if (conta)
        conta->file = conta->Segna();
    utilprg::IniziaTransazione(0, true, goDbase, true, gsNomeDb);
    TotaliVendulino::Registra(*goDbase, gsNomeDb, DatiTotali());
    utilprg::ConfermaTransazione(0, true, goDbase, true, gsNomeDb);
    p.totali = double(t.nsecsElapsed()) / 1e6 - p.file;
    if (conta)
        conta->totali = conta->Segna();
    MagazVendulino::Movimento mov;
    if (!MagazVendulino::PrepVendulMagaz(DatiMagazzino(), mov) || MagazVendulino::AggMagazz(mov) != 0)
        Fallito(QStringLiteral("movimento non aggiornato"));
    const double tutto = double(t.nsecsElapsed()) / 1e6;
    p.magazzino = tutto - p.file - p.totali;
    if (conta)
        conta->magazzino = conta->Segna();
    parti.push_back(p);
    return tutto;
}

using PostaNuda::Esegui;
using PostaNuda::UnaRiga;

// The same issue as bare work, every statement prepared (outside the time) and bound:
// - the file: the receipt's lines with their level rows and articles read once, the records
//   made, the file written whole under a temporary name and renamed to its final one;
// - the totals, in one transaction: the lines' sums per department and sales account read,
//   each department row and the register's row of the account added to in place;
// - the movement made: the year's highest number read, the header and its lock (phase "0")
//   inserted; the lines and their level rows read; the lock moved to "S", the movement's
//   staging emptied and the lines staged at their net value, in one transaction;
// - the movement posted (PostaNuda.h) and its lock released.
double Nuda(std::vector<Parti> &parti, Conteggio *conta = nullptr)
{
    Righe();
    QSqlDatabase c = goDbase->Connessione(gsNomeDb);
    QSqlQuery file(c), somme(c), rep(c), tot(c), ultimo(c), tes(c), blocca(c), fase(c), righe(c), livelli(c),
        svuota(c), app(c), sblocca(c);
    file.prepare(QStringLiteral(
        "SELECT D.RigDet, D.Qta, D.Descrizione, D.ValTotale, D.ValUnitarioScont, L.RigLiv, L.Qta, L.ValTotale, "
        "Articoli.Reparto, Articoli.Descrizione FROM (VenduliniDett D LEFT JOIN VenduliniLiv L ON D.RigLiv = L.RigLiv "
        "AND D.Utente = L.Utente) LEFT JOIN Articoli ON D.Articolo = Articoli.Articolo WHERE D.Utente = ? AND "
        "(Articoli.Articolo IS NOT NULL OR COALESCE(D.ValTotale, 0) <> 0) ORDER BY D.RigDet, D.RigLiv, L.Livello1, "
        "L.Livello2"));
    somme.prepare(QStringLiteral(
        "SELECT COALESCE(Articoli.Reparto, 0), D.GruppoVen, D.MastroVen, D.ContoVen, SUM(D.ValTotale), SUM(D.Qta) "
        "FROM VenduliniDett D LEFT JOIN Articoli ON D.Articolo = Articoli.Articolo WHERE D.Utente = ? AND "
        "(Articoli.Articolo IS NOT NULL OR COALESCE(D.ValTotale, 0) <> 0) GROUP BY COALESCE(Articoli.Reparto, 0), "
        "D.GruppoVen, D.MastroVen, D.ContoVen"));
    rep.prepare(QStringLiteral("UPDATE VenduliniRep SET Numero = Numero + 1, Qta = Qta + ?, Valore = Valore + ? "
                               "WHERE Data = ? AND Registratore = ? AND Reparto = ? AND GruppoMerVen = ? AND "
                               "MastroMerVen = ? AND ContoMerVen = ?"));
    tot.prepare(QStringLiteral("UPDATE VenduliniTot SET Qta = Qta + ?, Numero = Numero + ?, NumPagCassaCont = "
                               "NumPagCassaCont + ?, Valore = Valore + ?, ValPagCassaCont = ValPagCassaCont + ? "
                               "WHERE Registratore = ? AND GruppoMerVen = ? AND MastroMerVen = ? AND ContoMerVen = ?"));
    ultimo.prepare(QStringLiteral("SELECT MAX(NumReg) FROM MovMagTes WHERE Anno = ?"));
    tes.prepare(QStringLiteral("INSERT INTO MovMagTes (Anno, NumReg, DataReg, FattDocumento, MagCausale, MagazzinoProv, "
                               "MagazzinoDest, GruppoCliFor, MastroCliFor, ContoCliFor, Listino, Moneta, Cambio, "
                               "CambioDocOrig, AutMan, Note) VALUES (?, ?, ?, '', ?, ?, '', '', '', '', ?, ?, 1, 0, "
                               "'A', '')"));
    blocca.prepare(QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Ora, Gestione, Varie, "
                                  "PadreTipo, PadreAnno, PadreNumReg) VALUES ('M', ?, ?, ?, '0', ?, 'M', ?, '', 0, 0)"));
    fase.prepare(
        QStringLiteral("UPDATE LockGest SET Stato = 'S' WHERE Tipo = 'M' AND Anno = ? AND NumReg = ? AND Utente = ?"));
    righe.prepare(QStringLiteral("SELECT RigLiv, RigDet, TipoRiga, Articolo, Descrizione, Qta, UM, FatCon, "
                                 "ValUnitarioScont, ValTotale, Iva, PercIva, ScontoTot, GruppoVen, MastroVen, ContoVen, "
                                 "Omaggio FROM VenduliniDett WHERE Utente = ?"));
    livelli.prepare(QStringLiteral("SELECT * FROM VenduliniLiv WHERE Utente = ?"));
    svuota.prepare(QStringLiteral("DELETE FROM MovMagDettApp WHERE Anno = ? AND NumReg = ?"));
    app.prepare(QStringLiteral("INSERT INTO MovMagDettApp (Anno, NumReg, RigLiv, RigReg, TipoRiga, Articolo, "
                               "Descrizione, Qta, UM, FatCon, QtaAggMag, ValUnitario, ValTotale, ValLire, ValEuro, Iva, "
                               "PercIva, ScontoTot, GruppoVen, MastroVen, ContoVen, Omaggio) VALUES (?, ?, ?, ?, ?, ?, "
                               "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    sblocca.prepare(QStringLiteral("DELETE FROM LockGest WHERE Tipo = 'M' AND Anno = ? AND NumReg = ? AND Utente = ?"));
    PostaNuda::Posting posting(c);
    const int anno = 2026;
    const QDateTime data(QDate(2026, 3, 15), QTime(0, 0));
    // The receipt's date as the routines store it.
    const QString giorno = FunzGen::LetteraleSql(data.date(), FunzGen::TvData).mid(1, 10);
    const QString nome = QDir(gsDirInvia).filePath(QStringLiteral("nuda.sco"));
    QFile::remove(nome);
    const MagazVendulino::DatiPiede piede = DatiMagazzino();
    const double cambio = FunzGen::ANumero(piede.osCambio);

    if (conta)
        conta->Inizia();
    QElapsedTimer t;
    t.start();
    Parti p;

    // The file.
    Esegui(file, {Utente});
    QStringList record;
    while (file.next()) {
        const QString prezzo = ComandiRegistratore::ImpStrPerVendulino(file.value(4).toDouble(), 2, QStringLiteral("#"),
                                                                       QStringLiteral("S"));
        const QString qta = ComandiRegistratore::QtaStrPerVendulino(file.value(1).toDouble(), 2, QStringLiteral("#"),
                                                                    QStringLiteral("N"));
        record << QStringList{QStringLiteral("00"), file.value(2).toString(), qta, prezzo, file.value(8).toString(),
                              QStringLiteral("Euro")}
                      .join(u'\t');
    }
    file.finish();
    record << QStringLiteral("80\tC\t24400\t\t\t24400");
    const QString temporaneo = FileConsegna::NomeTemporaneo(nome);
    if (!FileConsegna::ScriviIntero(temporaneo, Cp1252::Codifica(record.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")))
        || FileConsegna::SpostaSenzaSostituire(temporaneo, nome) != FileConsegna::Esito::Fatto)
        Fallito(QStringLiteral("file nudo non scritto"));
    p.file = double(t.nsecsElapsed()) / 1e6;
    if (conta)
        conta->file = conta->Segna();

    // The totals, per department and for the register, in one transaction.
    goDbase->IniziaTransazione(gsNomeDb);
    Esegui(somme, {Utente});
    struct Somma {
        int reparto;
        QString g, m, c;
        double valore, qta;
    };
    std::vector<Somma> perReparto;
    while (somme.next())
        perReparto.push_back({somme.value(0).toInt(), somme.value(1).toString(), somme.value(2).toString(),
                              somme.value(3).toString(), somme.value(4).toDouble(), somme.value(5).toDouble()});
    somme.finish();
    double qtaTot = 0, valoreTot = 0;
    const QString vuoto = QStringLiteral("");
    for (const Somma &s : perReparto) {
        const double valore = PostaNuda::Arrot(s.valore, 2);
        Esegui(rep, {s.qta, valore, giorno, 1, s.reparto, vuoto, vuoto, vuoto});
        UnaRiga(rep);
        qtaTot += s.qta;
        valoreTot += valore;
    }
    Esegui(tot, {qtaTot, 1, 1, valoreTot, PostaNuda::Arrot(244, 2), 1, vuoto, vuoto, vuoto});
    UnaRiga(tot);
    goDbase->ConfermaTransazione(gsNomeDb);
    p.totali = double(t.nsecsElapsed()) / 1e6 - p.file;
    if (conta)
        conta->totali = conta->Segna();

    // The movement: header and lock, then the lines staged.
    Esegui(ultimo, {anno});
    ultimo.next();
    const qlonglong numReg = ultimo.value(0).toLongLong() + 1;
    ultimo.finish();
    Esegui(tes, {anno, numReg, giorno, piede.osCauMag, piede.osMagazzino, piede.osListino, piede.osMoneta});
    Esegui(blocca, {anno, numReg, Utente, QDateTime::currentDateTime(), QStringLiteral("2026-0")});
    std::vector<QVariantList> lette;
    Esegui(righe, {Utente});
    while (righe.next()) {
        QVariantList v;
        for (int k = 0; k < 17; ++k)
            v << righe.value(k);
        lette.push_back(std::move(v));
    }
    righe.finish();
    Esegui(livelli, {Utente});
    if (livelli.next())
        Fallito(QStringLiteral("righe dei livelli inattese"));
    livelli.finish();
    goDbase->IniziaTransazione(gsNomeDb);
    Esegui(fase, {anno, numReg, Utente});
    UnaRiga(fase);
    Esegui(svuota, {anno, numReg});
    for (const QVariantList &v : lette) {
        const double qta = v[5].toDouble(), fatCon = v[7].toDouble(), percIva = v[11].toDouble();
        const double netUnit = QorendaUtil::ScorporaIva(v[8].toDouble(), percIva, piede.oiNumDecMonGes);
        const double netTot = QorendaUtil::ScorporaIva(v[9].toDouble(), percIva, piede.oiNumDecMon);
        double lire = 0, euro = 0;
        QorendaUtil::ConvMonete(netTot, cambio, piede.osMonOper, piede.osMoneta, &lire, &euro, nullptr, true, true, true,
                                QVariant(), QVariant(), QVariant(), false, false, QStringLiteral("E"),
                                QStringLiteral("E"), false);
        Esegui(app, {anno, numReg, v[0], v[1], v[2], v[3], v[4], qta, v[6], v[7], fatCon <= 0 ? qta : qta * fatCon,
                     netUnit, netTot, lire, euro, v[10], v[11], v[12], v[13], v[14], v[15], v[16]});
    }
    goDbase->ConfermaTransazione(gsNomeDb);

    // The posting, then the lock released.
    const PostaNuda::Posting::Esito e = posting.Posta(anno, numReg, Utente, piede.osMagazzino, data);
    Esegui(sblocca, {anno, numReg, Utente});
    UnaRiga(sblocca);
    const double tutto = double(t.nsecsElapsed()) / 1e6;
    p.magazzino = tutto - p.file - p.totali;
    if (conta)
        conta->magazzino = conta->Segna();
    if (e.dettagli != size_t(kRighe) || e.livelli != 0 || lette.size() != size_t(kRighe) ||
        perReparto.size() != size_t(kReparti))
        Fallito(QStringLiteral("righe inattese"));
    parti.push_back(p);
    return tutto;
}

void Stampa(const char *nome, const std::vector<double> &tempi, const std::vector<Parti> &parti, const Conteggio &c)
{
    std::vector<double> f, t, m;
    for (const Parti &p : parti) {
        f.push_back(p.file);
        t.push_back(p.totali);
        m.push_back(p.magazzino);
    }
    std::printf("  %-16s median %8.1f ms, %ld statements\n", nome, Mediana(tempi), c.Tutte());
    std::printf("    of which file %.1f, totals %.1f, stock movement %.1f ms (medians); statements %ld, %ld, %ld\n",
                Mediana(f), Mediana(t), Mediana(m), c.file, c.totali, c.magazzino);
}

void Prova(const char *motore, int giri)
{
    Prepara();
    std::vector<Parti> partiR, partiN;
    // Warm-up: the totals and progressives rows made, the statements prepared.
    for (int i = 0; i < 2; ++i)
        Routine(partiR);
    partiR.clear();
    std::vector<double> r, n;
    for (int i = 0; i < giri; ++i) {
        r.push_back(Routine(partiR));
        n.push_back(Nuda(partiN));
    }
    // One more round of each, untimed, counting the statements sent to the engine.
    ContatoreIstruzioni contatore(goDbase->Connessione(gsNomeDb));
    Conteggio cr, cn;
    cr.contatore = cn.contatore = contatore.Attivo() ? &contatore : nullptr;
    std::vector<Parti> scarto;
    Routine(scarto, &cr);
    Nuda(scarto, &cn);
    PostaNuda::StessiMovimenti(kRighe);
    if (qEnvironmentVariableIsSet("VENDULINI_BENCH_TESTI"))
        for (const QString &t : cr.testi)
            std::fprintf(stderr, "%s\n", qPrintable(t));
    const double mr = Mediana(r), mn = Mediana(n);
    std::printf("%s: issuing a receipt of %d lines over %d departments, %d rounds\n", motore, kRighe, kReparti, giri);
    Stampa("issue", r, partiR, cr);
    Stampa("bare work", n, partiN, cn);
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
