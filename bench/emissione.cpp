// A receipt of 100 lines issued as the cashier issues it, on the demo shop under the stand-in
// menu, beside the least work that gives the same issued receipt.
//   Program: the receipt's lines staged for the cashier (every fifth a sized article with two
//   level rows), the header on it and its footer opened over them (untimed); timed: F10 on the
//   footer ("Esegui &Vendulino"): the date check, the issue's journal, the register command file
//   written whole and handed over, the day's totals with the journal in one transaction, the
//   stock movement made and staged with the journal and posted, the footer closed with the
//   journal and the work rows deleted, and a new header opened for the next receipt.
//   Bare: the same rows read and written, prepared and bound: the journal row written before the
//   hand-off (what a restart needs to report the receipt); the file's lines with their level rows
//   and articles read once, the file written whole under a temporary name and renamed; in one
//   transaction the lines' sums per department and sales account read, each total row added to
//   in place (inserted when the day has none yet) and the journal marked; the movement's header
//   and lock, the lines and level rows staged at their net values and the journal given the
//   movement's number, in one transaction; the posting (PostaNuda.h: one transaction per staged
//   row, as the posting must, see there); the lock, the journal and the work rows deleted in one
//   transaction; a plain window with as many controls of each kind as the header has, made and
//   shown in place of the old one (the header's own reads are weighed by bench_testata).
// The two sides issue copies of the same receipt under two users; the register's file is taken
// away after each round as the register would. On PostgreSQL the demo company is loaded into the
// server's database (the common database stays the demo's file). Goal: within 2 times. Before
// the measure, the first issue on the connection and the next one print their statements and
// how many of them ask the catalogue (the next one must ask none: tables are described once per
// connection).
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_emissione [rounds, default 31] [lines, default 100] [--fumo]
//   PostgreSQL as well when VENDULINI_BENCH_PGHOST (…) or the test server's VENDULINI_TEST_PGHOST
//   (…_PGUSER, …_PGPORT) name a server. VENDULINI_BENCH_TESTI set: the counted statements on stderr.
#include "Banco.h"
#include "contatore/ContatoreIstruzioni.h"
#include "FinestraNuda.h"
#include "NegozioDemo.h"
#include "PostaNuda.h"
#include "common/Globali.h"
#include "platform/consegna/FileConsegna.h"
#include "platform/finestre/Forms.h"
#include "platform/testo/Cp1252.h"
#include "platform/testo/FunzGen.h"
#include "pricing/QorendaUtil.h"
#include "receipt/footer/ComandiRegistratore.h"
#include "receipt/footer/frmVendulPiede.h"
#include "receipt/header/frmVendulTest.h"
#include "startup/mainVendulini.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const QString Nudo = QStringLiteral("NUDO");

// Articles of the demo shop: plain stocked ones, and sized ones with a size and colour pair.
struct Articoli {
    QStringList semplici;
    struct Taglia {
        QString articolo, l1, l2;
    };
    std::vector<Taglia> taglie;
};

Articoli LeggiArticoli()
{
    Articoli a;
    QSqlQuery q = goDbase->Interroga(gsNomeDb, QStringLiteral("SELECT Articolo FROM Articoli WHERE ArtMag = 'S' AND "
                                                            "COALESCE(LivGruppo1, '') = '' AND Reparto IS NOT NULL "
                                                            "ORDER BY Articolo"));
    while (q.next())
        a.semplici << q.value(0).toString();
    QSqlQuery t = goDbase->Interroga(
        gsNomeDb, QStringLiteral("SELECT a.Articolo, p.Livello1, p.Livello2 FROM Articoli a INNER JOIN ArticoliProg p ON "
                                 "p.Articolo = a.Articolo AND p.Magazzino = '01' WHERE COALESCE(a.LivGruppo1, '') <> '' "
                                 "AND COALESCE(a.LivGruppo2, '') <> '' AND a.Reparto IS NOT NULL ORDER BY a.Articolo, "
                                 "p.Livello1, p.Livello2"));
    while (t.next())
        a.taglie.push_back({t.value(0).toString(), t.value(1).toString(), t.value(2).toString()});
    if (a.semplici.isEmpty() || a.taglie.size() < 2)
        Fallito(QStringLiteral("articoli dimostrativi mancanti"));
    return a;
}

// The receipt's lines staged for utente, outside the time: every fifth line a sized article with
// two level rows.
void Righe(const Articoli &a, const QString &utente, int righe)
{
    goDbase->IniziaTransazione(gsNomeDb);
    goDbase->Interroga(gsNomeDb, QStringLiteral("DELETE FROM VenduliniLiv WHERE Utente = ?"), {utente});
    goDbase->Interroga(gsNomeDb, QStringLiteral("DELETE FROM VenduliniDett WHERE Utente = ?"), {utente});
    for (int i = 1; i <= righe; ++i) {
        const bool taglia = i % 5 == 0;
        const QString art = taglia ? a.taglie[0].articolo : a.semplici[(i - 1) % a.semplici.size()];
        goDbase->Interroga(gsNomeDb,
                           QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, "
                                          "Descrizione, Qta, ValUnitario, ValUnitarioScont, ValTotale, Iva, PercIva, UM, "
                                          "FatCon) SELECT ?, ?, ?, 'A', Articolo, Descrizione, 2, 1.22, 1.22, 2.44, "
                                          "'22', 22, 'PZ', 1 FROM Articoli WHERE Articolo = ?"),
                           {utente, i, i, art});
        if (taglia)
            for (int k = 0; k < 2; ++k)
                goDbase->Interroga(gsNomeDb,
                                   QStringLiteral("INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2, Qta, "
                                                  "FatCon, ValUnitario, ValUnitarioScont, ValTotale, PercIva, UM) "
                                                  "VALUES (?, ?, ?, ?, 1, 1, 1.22, 1.22, 1.22, 22, 'PZ')"),
                                   {utente, i, a.taglie[size_t(k)].l1, a.taglie[size_t(k)].l2});
    }
    goDbase->ConfermaTransazione(gsNomeDb);
}

// The progressives and cost rows the receipt's articles move, made once before the measure when
// missing (the bare posting updates them in place, as the program does once they exist).
void Progressivi(const Articoli &a, int righe, int anno, const QString &magazzino)
{
    const QString nessuno = QStringLiteral("~\u00e7~");
    std::vector<std::array<QString, 3>> chiavi;
    for (int i = 1; i <= righe; ++i)
        if (i % 5 != 0)
            chiavi.push_back({a.semplici[(i - 1) % a.semplici.size()], nessuno, nessuno});
    for (int k = 0; k < 2; ++k)
        chiavi.push_back({a.taglie[size_t(k)].articolo, a.taglie[size_t(k)].l1, a.taglie[size_t(k)].l2});
    for (const auto &[art, l1, l2] : chiavi) {
        goDbase->Interroga(gsNomeDb,
                           QStringLiteral("INSERT INTO ArticoliProg (Anno, Magazzino, Articolo, Livello1, Livello2) "
                                          "SELECT ?, ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM ArticoliProg WHERE Anno = "
                                          "? AND Magazzino = ? AND Articolo = ? AND Livello1 = ? AND Livello2 = ?)"),
                           {anno, magazzino, art, l1, l2, anno, magazzino, art, l1, l2});
        goDbase->Interroga(gsNomeDb,
                           QStringLiteral("INSERT INTO ArticoliCosti (Anno, Articolo, Livello1, Livello2) SELECT ?, ?, "
                                          "?, ? WHERE NOT EXISTS (SELECT 1 FROM ArticoliCosti WHERE Anno = ? AND "
                                          "Articolo = ? AND Livello1 = ? AND Livello2 = ?)"),
                           {anno, art, l1, l2, anno, art, l1, l2});
    }
}

long Conta(const QString &tabella, const QString &utente)
{
    QSqlQuery q = goDbase->Interroga(gsNomeDb, QStringLiteral("SELECT COUNT(*) FROM ") + tabella +
                                                   QStringLiteral(" WHERE Utente = ?"),
                                     {utente});
    return q.next() ? long(q.value(0).toLongLong()) : -1;
}

// The register takes the files handed over.
void RegistratoreLegge()
{
    QDirIterator it(gsDirInvia, {QStringLiteral("*.sco")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        QFile::remove(it.next());
}

// The footer's values as the header handed them over, for the bare side.
struct Piede {
    QString dataRif, cassa, cauMag, magazzino, listino, moneta, cambio, monOper;
    int decMon = 2, decMonGes = 2;
};

using PostaNuda::Esegui;
using PostaNuda::UnaRiga;

// The bare issue's statements, prepared once.
class Nuda {
public:
    explicit Nuda(QSqlDatabase c)
        : file(c), somme(c), rep(c), nuovoRep(c), tot(c), nuovoTot(c), giornale(c), giornaleFase(c), giornaleMov(c),
          ultimo(c), tes(c), blocca(c), fase(c), righe(c), livelli(c), app(c), appLiv(c), sblocca(c), via(c), viaDett(c),
          viaLiv(c), mC(c), mPosting(c)
    {
        const auto prepara = [](QSqlQuery &q, const char *sql) {
            if (!q.prepare(QString::fromUtf8(sql)))
                Fallito(QString::fromUtf8(sql) + QStringLiteral(": ") + q.lastError().text());
        };
        prepara(file, "SELECT D.RigDet, D.Qta, D.Descrizione, D.ValTotale, D.ValUnitarioScont, L.Livello1, L.Livello2, "
                      "L.Qta, L.ValTotale, Articoli.Reparto FROM (VenduliniDett D LEFT JOIN VenduliniLiv L ON D.RigLiv = "
                      "L.RigLiv AND D.Utente = L.Utente) LEFT JOIN Articoli ON D.Articolo = Articoli.Articolo WHERE "
                      "D.Utente = ? ORDER BY D.RigDet, L.Livello1, L.Livello2");
        prepara(somme, "SELECT COALESCE(Articoli.Reparto, 0), COALESCE(D.GruppoVen, ''), COALESCE(D.MastroVen, ''), "
                       "COALESCE(D.ContoVen, ''), SUM(D.ValTotale), SUM(D.Qta) FROM VenduliniDett D LEFT JOIN Articoli "
                       "ON D.Articolo = Articoli.Articolo WHERE D.Utente = ? GROUP BY COALESCE(Articoli.Reparto, 0), "
                       "COALESCE(D.GruppoVen, ''), COALESCE(D.MastroVen, ''), COALESCE(D.ContoVen, '')");
        prepara(rep, "UPDATE VenduliniRep SET Numero = Numero + 1, Qta = Qta + ?, Valore = Valore + ? WHERE Data = ? "
                     "AND Registratore = ? AND Reparto = ? AND GruppoMerVen = ? AND MastroMerVen = ? AND ContoMerVen = ?");
        prepara(nuovoRep, "INSERT INTO VenduliniRep (Numero, Qta, Valore, Data, Registratore, Reparto, GruppoMerVen, "
                          "MastroMerVen, ContoMerVen) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?)");
        prepara(tot, "UPDATE VenduliniTot SET Qta = Qta + ?, Numero = Numero + 1, NumPagCassaCont = NumPagCassaCont "
                     "+ 1, Valore = Valore + ?, ValPagCassaCont = ValPagCassaCont + ? WHERE Registratore = ? AND "
                     "GruppoMerVen = ? AND MastroMerVen = ? AND ContoMerVen = ?");
        prepara(nuovoTot, "INSERT INTO VenduliniTot (Qta, Numero, NumPagCassaCont, Valore, ValPagCassaCont, "
                          "Registratore, GruppoMerVen, MastroMerVen, ContoMerVen) VALUES (?, 1, 1, ?, ?, ?, ?, ?, ?)");
        prepara(giornale, "INSERT INTO VenduliniGiornale (Utente, Terminale, Stato, NomeFile, AnnoMov, NumRegMov, Ora, "
                          "DataVendulino, Cassa, Totale, MagCausale, Magazzino, Listino, Moneta, Cambio, MonOper, "
                          "PrzIvato, NumDecMon, NumDecMonGes) VALUES (?, ?, 'R', ?, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                          "?, 'S', ?, ?)");
        prepara(giornaleFase, "UPDATE VenduliniGiornale SET Stato = 'T' WHERE Utente = ? AND Terminale = ?");
        prepara(giornaleMov, "UPDATE VenduliniGiornale SET AnnoMov = ?, NumRegMov = ? WHERE Utente = ? AND Terminale = ?");
        prepara(ultimo, "SELECT MAX(NumReg) FROM MovMagTes WHERE Anno = ?");
        prepara(tes, "INSERT INTO MovMagTes (Anno, NumReg, DataReg, FattDocumento, MagCausale, MagazzinoProv, "
                     "MagazzinoDest, GruppoCliFor, MastroCliFor, ContoCliFor, Listino, Moneta, Cambio, CambioDocOrig, "
                     "AutMan, Note) VALUES (?, ?, ?, '', ?, ?, '', '', '', '', ?, ?, 1, 0, 'A', '')");
        prepara(blocca, "INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Ora, Gestione, Varie, PadreTipo, "
                        "PadreAnno, PadreNumReg) VALUES ('M', ?, ?, ?, 'S', ?, 'M', ?, '', 0, 0)");
        prepara(righe, "SELECT RigLiv, RigDet, TipoRiga, Articolo, Descrizione, Qta, UM, FatCon, ValUnitarioScont, "
                       "ValTotale, Iva, PercIva, ScontoTot, GruppoVen, MastroVen, ContoVen, Omaggio FROM VenduliniDett "
                       "WHERE Utente = ?");
        prepara(livelli, "SELECT RigLiv, Livello1, Livello2, Qta, UM, FatCon, ValUnitarioScont, ValTotale, PercIva FROM "
                         "VenduliniLiv WHERE Utente = ?");
        prepara(app, "INSERT INTO MovMagDettApp (Anno, NumReg, RigLiv, RigReg, TipoRiga, Articolo, Descrizione, Qta, "
                     "UM, FatCon, QtaAggMag, ValUnitario, ValTotale, ValLire, ValEuro, Iva, PercIva, ScontoTot, "
                     "GruppoVen, MastroVen, ContoVen, Omaggio) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                     "?, ?, ?, ?, ?, ?)");
        prepara(appLiv, "INSERT INTO MovMagLivApp (Anno, NumReg, RigLiv, Livello1, Livello2, Qta, QtaAggMag, "
                        "ValUnitario, ValTotale, ValEuro, ValLire) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        prepara(sblocca, "DELETE FROM LockGest WHERE Tipo = 'M' AND Anno = ? AND NumReg = ? AND Utente = ?");
        prepara(via, "DELETE FROM VenduliniGiornale WHERE Utente = ? AND Terminale = ?");
        prepara(viaDett, "DELETE FROM VenduliniDett WHERE Utente = ?");
        prepara(viaLiv, "DELETE FROM VenduliniLiv WHERE Utente = ?");
        for (QSqlQuery *q : {&file, &somme, &ultimo, &righe, &livelli})
            q->setForwardOnly(true);
    }

    void Emetti(const Piede &p)
    {
        const QDate data = FunzGen::AData(p.dataRif);
        const int anno = data.year();
        const QDateTime giorno(data, QTime(0, 0));
        const QString terminale = QStringLiteral("NUDO");
        const QString nome = QDir(gsDirInvia).filePath(QStringLiteral("reg1/nudo.sco"));
        const double cambio = FunzGen::ANumero(p.cambio);
        double totale = 0;
        int ultimaRiga = -1;

        // The file's records, then the journal, then the file handed over.
        Esegui(file, {Nudo});
        QStringList record;
        while (file.next()) {
            const bool livello = !file.value(5).isNull();
            const double qta = file.value(livello ? 7 : 1).toDouble();
            const double valore = file.value(livello ? 8 : 3).toDouble();
            record << QStringList{QStringLiteral("00"), file.value(2).toString(),
                                  ComandiRegistratore::QtaStrPerVendulino(qta, 2, QStringLiteral("#"), QStringLiteral("N")),
                                  ComandiRegistratore::ImpStrPerVendulino(valore, 2, QStringLiteral("#"),
                                                                          QStringLiteral("S")),
                                  file.value(9).toString(), p.moneta}
                          .join(u'\t');
            // A sized line comes once per level row: its amount counts once.
            if (file.value(0).toInt() != ultimaRiga)
                totale += file.value(3).toDouble();
            ultimaRiga = file.value(0).toInt();
        }
        file.finish();
        record << QStringLiteral("80\tC\t%1\t\t\t%1").arg(qRound64(totale * 100));
        Esegui(giornale, {Nudo, terminale, nome, QDateTime::currentDateTime(), giorno, p.cassa, totale, p.cauMag,
                          p.magazzino, p.listino, p.moneta, p.cambio, p.monOper, p.decMon, p.decMonGes});
        const QString temporaneo = FileConsegna::NomeTemporaneo(nome);
        if (!FileConsegna::ScriviIntero(temporaneo,
                                        Cp1252::Codifica(record.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")))
            || FileConsegna::SpostaSenzaSostituire(temporaneo, nome) != FileConsegna::Esito::Fatto)
            Fallito(QStringLiteral("file nudo non scritto"));

        // The day's totals and the journal's mark, in one transaction.
        goDbase->IniziaTransazione(gsNomeDb);
        Esegui(somme, {Nudo});
        struct Somma {
            QVariant reparto, g, m, c;
            double valore, qta;
        };
        std::vector<Somma> perReparto;
        while (somme.next())
            perReparto.push_back({somme.value(0), somme.value(1), somme.value(2), somme.value(3),
                                  somme.value(4).toDouble(), somme.value(5).toDouble()});
        somme.finish();
        double qtaTot = 0, valoreTot = 0;
        for (const Somma &s : perReparto) {
            const double valore = PostaNuda::Arrot(s.valore, 2);
            const QVariantList chiave{giorno, p.cassa.toInt(), s.reparto, s.g, s.m, s.c};
            Esegui(rep, QVariantList{s.qta, valore} + chiave);
            if (rep.numRowsAffected() == 0)
                Esegui(nuovoRep, QVariantList{s.qta, valore} + chiave);
            qtaTot += s.qta;
            valoreTot += valore;
        }
        const QString vuoto = QStringLiteral("");
        const QVariantList chiaveTot{p.cassa.toInt(), vuoto, vuoto, vuoto};
        Esegui(tot, QVariantList{qtaTot, valoreTot, valoreTot} + chiaveTot);
        if (tot.numRowsAffected() == 0)
            Esegui(nuovoTot, QVariantList{qtaTot, valoreTot, valoreTot} + chiaveTot);
        Esegui(giornaleFase, {Nudo, terminale});
        UnaRiga(giornaleFase);
        goDbase->ConfermaTransazione(gsNomeDb);

        // The movement: the lines read, then header, lock and staging with the journal's number in
        // one transaction.
        std::vector<QVariantList> lette, letteLiv;
        Esegui(righe, {Nudo});
        while (righe.next()) {
            QVariantList v;
            for (int k = 0; k < 17; ++k)
                v << righe.value(k);
            lette.push_back(std::move(v));
        }
        righe.finish();
        Esegui(livelli, {Nudo});
        while (livelli.next()) {
            QVariantList v;
            for (int k = 0; k < 9; ++k)
                v << livelli.value(k);
            letteLiv.push_back(std::move(v));
        }
        livelli.finish();
        goDbase->IniziaTransazione(gsNomeDb);
        Esegui(ultimo, {anno});
        ultimo.next();
        const qlonglong numReg = ultimo.value(0).toLongLong() + 1;
        ultimo.finish();
        Esegui(tes, {anno, numReg, giorno, p.cauMag, p.magazzino, p.listino, p.moneta});
        Esegui(blocca, {anno, numReg, Nudo, QDateTime::currentDateTime(), QStringLiteral("%1-0").arg(anno)});
        const auto netto = [&](double v, double iva, int dec) { return QorendaUtil::ScorporaIva(v, iva, dec); };
        const auto euroLire = [&](double v, double &lire, double &euro) {
            QorendaUtil::ConvMonete(v, cambio, p.monOper, p.moneta, &lire, &euro, nullptr, true, true, true, QVariant(),
                                    QVariant(), QVariant(), false, false, QStringLiteral("E"), QStringLiteral("E"),
                                    false);
        };
        for (const QVariantList &v : lette) {
            const double qta = v[5].toDouble(), fatCon = v[7].toDouble(), percIva = v[11].toDouble();
            const double netTot = netto(v[9].toDouble(), percIva, p.decMon);
            double lire = 0, euro = 0;
            euroLire(netTot, lire, euro);
            Esegui(app, {anno, numReg, v[0], v[1], v[2], v[3], v[4], qta, v[6], v[7], fatCon <= 0 ? qta : qta * fatCon,
                         netto(v[8].toDouble(), percIva, p.decMonGes), netTot, lire, euro, v[10], v[11], v[12], v[13],
                         v[14], v[15], v[16]});
        }
        for (const QVariantList &v : letteLiv) {
            const double qta = v[3].toDouble(), fatCon = v[5].toDouble(), percIva = v[8].toDouble();
            const double netTot = netto(v[7].toDouble(), percIva, p.decMon);
            double lire = 0, euro = 0;
            euroLire(netTot, lire, euro);
            Esegui(appLiv, {anno, numReg, v[0], v[1], v[2], qta, fatCon <= 0 ? qta : qta * fatCon,
                            netto(v[6].toDouble(), percIva, p.decMonGes), netTot, euro, lire});
        }
        Esegui(giornaleMov, {anno, numReg, Nudo, terminale});
        UnaRiga(giornaleMov);
        goDbase->ConfermaTransazione(gsNomeDb);

        // The posting; then lock, journal and work rows gone together.
        const PostaNuda::Posting::Esito e = mPosting.Posta(anno, numReg, Nudo, p.magazzino, giorno);
        if (e.dettagli != lette.size() || e.livelli != letteLiv.size())
            Fallito(QStringLiteral("righe nude non registrate"));
        goDbase->IniziaTransazione(gsNomeDb);
        Esegui(sblocca, {anno, numReg, Nudo});
        UnaRiga(sblocca);
        Esegui(via, {Nudo, terminale});
        Esegui(viaLiv, {Nudo});
        Esegui(viaDett, {Nudo});
        goDbase->ConfermaTransazione(gsNomeDb);
    }

private:
    QSqlQuery file, somme, rep, nuovoRep, tot, nuovoTot, giornale, giornaleFase, giornaleMov, ultimo, tes, blocca, fase,
        righe, livelli, app, appLiv, sblocca, via, viaDett, viaLiv;
    QSqlDatabase mC;
    PostaNuda::Posting mPosting;
};

} // namespace

int main(int argc, char **argv)
{
    Banco banco(argc, argv);
    QApplication app(argc, argv);
    const int giri = int(banco.Intero(1, 31, 3));
    const int numRighe = int(banco.Intero(2, 100, 10));
    // A box shown means the issue went wrong: no measure.
    QTimer guardia;
    QObject::connect(&guardia, &QTimer::timeout, [] {
        if (QWidget *m = QApplication::activeModalWidget())
            Fallito(QStringLiteral("messaggio inatteso: ") + m->windowTitle());
    });
    guardia.start(20);

    NegozioDemo negozio;
    gsRegAttivo = negozio.client.LeggiPar(QStringLiteral("RegCassa.RegAttivo"), QString()).toString();
    gsGesTaglie = negozio.client.LeggiPar(QStringLiteral("Mag.GesTaglie"), QString()).toString();
    gsDirInvia = QDir(negozio.dati.path()).filePath(QStringLiteral("invia"));
    QDir().mkpath(QDir(gsDirInvia).filePath(QStringLiteral("reg1")));
    QDir().mkpath(QDir(gsDirInvia).filePath(QStringLiteral("reg2")));
    const QString cassiere = negozio.client.Utente();
    Articoli articoli = LeggiArticoli();

    mainVendulini::RegistraTestata([] { return new frmVendulTest(); });
    mainVendulini::RegistraPiede([] { return new frmVendulPiede(); });
    mainVendulini::ApriForm(QStringLiteral("frmVendulTest"), -1, QStringLiteral("NUOVO 2"), QString(), QString(),
                            QString());
    if (!mainVendulini::Testata())
        Fallito(QStringLiteral("testata non aperta"));
    // The bare header: a plain window with the header's controls by kind.
    FinestraNuda testataNuda(mainVendulini::Testata());
    Piede piede;
    QPointer<QWidget> primaTestata;

    const Banco::Lato programma{
        [](int) {
            QWidget *p = mainVendulini::Piede();
            QTest::keyClick(p->focusWidget() ? p->focusWidget() : p, Qt::Key_F10);
            QCoreApplication::processEvents();
        },
        [&](int) {
            Righe(articoli, cassiere, numRighe);
            primaTestata = mainVendulini::Testata();
            QMetaObject::invokeMethod(primaTestata, "DopoGestDettaglio", Qt::DirectConnection, Q_ARG(bool, true),
                                      Q_ARG(bool, false));
            QWidget *p = mainVendulini::Piede();
            if (!p || !p->isVisible())
                Fallito(QStringLiteral("piede non aperto"));
            if (piede.dataRif.isEmpty()) {
                const auto v = [&](const char *n) { return p->property(n).toString(); };
                piede = {v("osDataRif"), v("osCassaLoc"), v("osCauMag"), v("osMagazzino"), v("osListino"),
                         v("osMoneta"), v("osCambio"), v("osMonOper"), p->property("oiNumDecMon").toInt(),
                         p->property("oiNumDecMonGes").toInt()};
                if (piede.cassa.isEmpty())
                    piede.cassa = QStringLiteral("1");
            }
            QApplication::setActiveWindow(p);
            QCoreApplication::processEvents();
        },
        [&](int) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QWidget *nuova = mainVendulini::Testata();
            if (!nuova || nuova == primaTestata || !nuova->isVisible())
                Fallito(QStringLiteral("la testata non si è riaperta"));
            if (mainVendulini::Piede() || Conta(QStringLiteral("VenduliniDett"), cassiere) != 0)
                Fallito(QStringLiteral("vendulino non emesso"));
            RegistratoreLegge();
        }};

    const auto prova = [&](const QString &motore) {
        Nuda nuda(goDbase->Connessione(gsNomeDb));
        const Banco::Lato nudo{[&](int) {
                                   nuda.Emetti(piede);
                                   testataNuda.Nuova()->show();
                               },
                               [&](int giro) {
                                   if (giro == 0)
                                       Progressivi(articoli, numRighe, FunzGen::AData(piede.dataRif).year(),
                                                   piede.magazzino);
                                   Righe(articoli, Nudo, numRighe);
                               },
                               [&](int) {
                                   QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                                   if (Conta(QStringLiteral("VenduliniDett"), Nudo) != 0)
                                       Fallito(QStringLiteral("vendulino nudo non emesso"));
                                   RegistratoreLegge();
                               }};
        banco.Motore(motore);
        // The first issue on the connection describes the tables it uses; the next one asks the
        // catalogue nothing. Both counted before the measure.
        const auto catalogo = [](const QStringList &testi) {
            return std::count_if(testi.begin(), testi.end(), [](const QString &t) {
                for (const char *c : {"information_schema", "pg_catalog", "pg_index", "pg_attribute", "to_regclass",
                                      "sqlite_master", "table_info"})
                    if (t.contains(QLatin1String(c), Qt::CaseInsensitive))
                        return true;
                return false;
            });
        };
        for (const char *quale : {"prima", "seconda"}) {
            programma.prima(0);
            long istruzioni = -1;
            long nelCatalogo = 0;
            {
                ContatoreIstruzioni conta(goDbase->Connessione(gsNomeDb));
                conta.Azzera();
                programma.lavoro(0);
                if (conta.Attivo()) {
                    istruzioni = conta.Istruzioni();
                    nelCatalogo = long(catalogo(conta.Testi()));
                }
            }
            programma.dopo(0);
            std::printf("    %s emissione della connessione: %s istruzioni, %ld nel catalogo\n", quale,
                        istruzioni < 0 ? "?" : qPrintable(QString::number(istruzioni)), nelCatalogo);
            if (quale[0] == 's' && nelCatalogo > 0)
                Fallito(QStringLiteral("la seconda emissione della connessione legge il catalogo"));
        }
        banco.Confronta(QStringLiteral("emissione di un vendulino di %1 righe (F10 del piede)").arg(numRighe), 2, giri,
                        programma, nudo, {goDbase->Connessione(gsNomeDb)});
    };
    prova(QStringLiteral("SQLite"));

    // PostgreSQL: the demo company loaded into the server's database, a new header opened on it.
    if (negozio.DittaPostgres(QStringLiteral("bench_emissione"))) {
        articoli = LeggiArticoli();
        mainVendulini::NuovoVendulino();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        prova(QStringLiteral("PostgreSQL"));
    }

    // Away without the close protocol: there is no program to close here.
    for (QWidget *w : Forms::Elenco()) {
        w->setProperty("osNoOperUnload", QStringLiteral("N"));
        Forms::Scarica(w);
    }
    return banco.Uscita();
}
