// The level matrix of an article of 30 × 40 levels (1,200 cells, a price per pair, a list price
// and a stock row per pair, half the cells stored), beside the least work that gives the same:
// - opening. Program: timed, the window made and loaded until it is shown with its first cell
//   priced and its stock read. Bare: the two level lists, the stored rows, the list's discount,
//   the first cell's price and stock, each by a statement prepared once and bound, and a plain
//   QTableWidget of 30 × 40 cells filled with the same texts and shown. Goal: within 3×.
// - saving all 1,200 cells. Program: the matrix open with every cell given a quantity (untimed);
//   timed, SalvaDati. Bare: a prepared DELETE and 1,200 prepared INSERTs in one transaction.
//   Goal: within 3×.
// The windows are closed and half the cells stored again after each round, untimed.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_matrice_livelli [rounds, default 15] [--fumo]
//   PostgreSQL too when VENDULINI_BENCH_PGHOST (or the test server's VENDULINI_TEST_PGHOST) is
//   set: see AmbienteBench.h.
#include "Banco.h"
#include "AmbienteBench.h"

#include "common/Schema.h"
#include "levels/frmGestLivelli.h"
#include "platform/testo/FunzGen.h"
#include "receipt/lines/frmVendulDett.h"

#include <QApplication>
#include <QSqlError>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableWidget>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

// First-level codes are counted by N1, second-level codes by N2. The cell arithmetic below depends
// on which is which: a flat index is i + N1 * j, so swapping the two breaks it.
constexpr int N1 = 30, N2 = 40;

// The number is padded to two digits, so Codice('A', 7) gives "A07". The padding makes the text
// order of the codes match their numeric order up to 99, which the ORDER BY on Livello relies on.
QString Codice(char gruppo, int i) { return QStringLiteral("%1%2").arg(QLatin1Char(gruppo)).arg(i, 2, 10, QLatin1Char('0')); }

// Half the cells of line 1 stored.
void Memorizzate(GestDb &db, const QString &k, const QString &utente)
{
    db.IniziaTransazione(k);
    // Clearing the line first makes the function repeatable: it runs once from Dati and again
    // after each save round, whatever rows the save left there.
    db.EseguiLegata(k, QStringLiteral("DELETE FROM VenduliniLiv WHERE Utente = ? AND RigLiv = ?"), {utente, 1})->finish();
    // The parity test picks a checkerboard: for i = 1 the columns j = 1, 3, ... 39, so 20 per
    // first level and 600 in all. Quantity is 1, so unit value and total are the same 10 + i.
    for (int i = 1; i <= N1; ++i)
        for (int j = 1; j <= N2; ++j)
            if ((i + j) % 2 == 0)
                db.EseguiLegata(k,
                                QStringLiteral("INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2, Qta, "
                                               "ValUnitario, ValTotale) VALUES (?, 1, ?, ?, 1, ?, ?)"),
                                {utente, Codice('A', i), Codice('C', j), 10 + i, 10 + i})
                    ->finish();
    db.ConfermaTransazione(k);
}

// Fills the tables both sides read. Nothing is deleted beforehand, so it expects the schema in
// place and runs once per database.
void Dati(GestDb &db, const QString &k, const QString &utente)
{
    auto esegui = [&](const QString &sql) { db.EseguiSql(k, sql, 64); };
    esegui(QStringLiteral("INSERT INTO Listini (Listino, Descrizione, Moneta, Ivato, Sconto, ScoSomSost) VALUES "
                          "('L1', 'Negozio', 'Euro', 'S', '', 'S')"));
    esegui(QStringLiteral("INSERT INTO LivGruppi (LivGruppo, Descrizione) VALUES ('B30', 'Taglia'), ('B40', 'Colore')"));
    esegui(QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, LivGruppo1, LivGruppo2, FlagLivLis) VALUES "
                          "('BENCH', 'Maglia', 'B30', 'B40', '2')"));
    db.IniziaTransazione(k);
    for (int i = 1; i <= N1; ++i)
        db.EseguiLegata(k, QStringLiteral("INSERT INTO LivComp (LivGruppo, Livello) VALUES ('B30', ?)"), {Codice('A', i)})->finish();
    for (int j = 1; j <= N2; ++j)
        db.EseguiLegata(k, QStringLiteral("INSERT INTO LivComp (LivGruppo, Livello) VALUES ('B40', ?)"), {Codice('C', j)})->finish();
    // The price depends on the first level only: every pair with A05 costs 15. The saved rows and
    // the quantities typed later use the same 10 + i, so the three must change together.
    for (int i = 1; i <= N1; ++i)
        for (int j = 1; j <= N2; ++j) {
            const QString a = Codice('A', i), c = Codice('C', j);
            db.EseguiLegata(k,
                            QStringLiteral("INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, "
                                           "DataFine, Prezzo, PrezzoLire, Sconto, ScoSomSost) VALUES ('BENCH', 'L1', "
                                           "?, ?, '2024-01-01', '9999-12-31', ?, 0, '', 'M')"),
                            {a, c, 10 + i})
                ->finish();
            // Year 2024 and warehouse 01 must match what Apri and Righe give the matrix and what
            // the bare stock query binds; otherwise the stock read finds no row.
            db.EseguiLegata(k,
                            QStringLiteral("INSERT INTO ArticoliProg (Anno, Magazzino, Articolo, Livello1, Livello2, "
                                           "QtaIniziale) VALUES (2024, '01', 'BENCH', ?, ?, 5)"),
                            {a, c})
                ->finish();
        }
    // Confirmed before Memorizzate is called, because that function opens and confirms a
    // transaction of its own.
    db.ConfermaTransazione(k);
    Memorizzate(db, k, utente);
}

// The lines window's values the matrix reads.
void Righe(frmVendulDett &w)
{
    // The same day the bare side binds as 2024-05-10. It has to fall on or after the list prices'
    // start, 2024-01-01, for a price to be found.
    w.osDataRif = QStringLiteral("10/05/2024");
    w.osQualeImporto = QStringLiteral("L");
    w.osIntTipo = QStringLiteral("3");
    w.osListino = QStringLiteral("L1");
    w.osListIvato = QStringLiteral("S");
    w.osPrzIvato = QStringLiteral("S");
    w.osMoneta = QStringLiteral("Euro");
    w.osCambio = QStringLiteral("1");
    w.osMonOper = QStringLiteral("/");
    w.oiNumDecMon = 2;
    w.oiNumDecMonGes = 2;
    w.osNumDecMonGes = QStringLiteral("#,##0.00");
    w.osNumDecQta = QStringLiteral("#,##0.##");
    w.osMagazzino = QStringLiteral("01");
    // List, warehouse and level groups repeat the codes Dati inserted; the matrix is only filled
    // if they agree.
    w.osLivGruppo1 = QStringLiteral("B30");
    w.osLivGruppo2 = QStringLiteral("B40");
    w.osFlagLivLis = QStringLiteral("2");
    w.osListModSconto = QStringLiteral("S");
    w.odPercIva = 22;
}

// Returns a window the caller owns and must delete. The window keeps a pointer to righe, which
// therefore has to outlive it. Control comes back only once mbPannelloCella is set, so the event
// loop is run here and its work counts in the opening's time.
frmGestLivelli *Apri(frmVendulDett &righe)
{
    auto *m = new frmGestLivelli();
    m->ofrmMain = &righe;
    m->oiAnnoMag = 2024;
    m->osRigLiv = QStringLiteral("1");
    m->osArticolo = QStringLiteral("BENCH");
    m->osUm = QStringLiteral("PZ");
    m->odPercIva = 22;
    m->odFatCon = 1;
    m->osFileDocLiv = QStringLiteral("VenduliniLiv");
    m->oiTipoGest = 6;
    m->osLiv1VertOriz = QStringLiteral("O");
    m->setProperty("AbilRw", 1);
    m->show();
    m->activateWindow();
    // Shown, with its first cell entered (priced, its stock read).
    while (!m->mbPannelloCella)
        QApplication::processEvents();
    return m;
}

// The bare statements, prepared once.
class Nuda {
public:
    // All the statements and mC share one connection, which is why the transaction begun on mC in
    // Salva covers togli and metti.
    explicit Nuda(QSqlDatabase c) : livelli(c), righe(c), sconto(c), prezzo(c), giacenza(c), togli(c), metti(c), mC(c)
    {
        const auto prepara = [](QSqlQuery &q, const char *sql) {
            // Set before the statement runs, so the driver need not keep rows already passed;
            // results can then only be walked with next().
            q.setForwardOnly(true);
            if (!q.prepare(QString::fromUtf8(sql)))
                Fallito(q.lastError().text());
        };
        prepara(livelli, "SELECT LivComp.Livello, Livelli.Descrizione FROM LivComp LEFT JOIN Livelli ON LivComp.Livello "
                         "= Livelli.Livello WHERE LivComp.LivGruppo = ? ORDER BY LivComp.Livello");
        prepara(righe, "SELECT Livello1, Livello2, Qta, ValUnitario, ValTotale FROM VenduliniLiv WHERE Utente = ? AND "
                       "RigLiv = ?");
        prepara(sconto, "SELECT Sconto FROM Listini WHERE Listino = ?");
        // Of the prices already started on the given day, the descending order with LIMIT 1 keeps
        // the latest.
        prepara(prezzo, "SELECT Prezzo FROM ArtListini WHERE Articolo = ? AND Listino = ? AND Livello1 = ? AND "
                        "Livello2 = ? AND DataInizio <= ? ORDER BY DataInizio DESC LIMIT 1");
        prepara(giacenza, "SELECT SUM(QtaIniziale + QtaCarico - QtaScarico) FROM ArticoliProg WHERE Anno = ? AND "
                          "Articolo = ? AND Magazzino = ? AND Livello1 = ? AND Livello2 = ?");
        prepara(togli, "DELETE FROM VenduliniLiv WHERE Utente = ? AND RigLiv = ?");
        // The 17 placeholders are bound by position, so the value list in Salva must follow this
        // column order.
        prepara(metti, "INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2, RigLivOrig, UM, FatCon, Qta, "
                       "ValUnitario, ValUnitarioScont, ValTotale, ScontoTot, FlagStato, ValLire, ValEuro, StatoRiga, "
                       "PercIva) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    }

    // The same reads and a plain grid of the same texts, shown.
    void Apri(const QString &utente)
    {
        QStringList l1, l2;
        // One prepared statement serves both groups: it is bound to B30 and fills l1, is finished,
        // then is bound to B40 and fills l2.
        for (auto [gruppo, lista] : {std::pair{"B30", &l1}, std::pair{"B40", &l2}}) {
            Esegui(livelli, {QString::fromLatin1(gruppo)});
            while (livelli.next())
                *lista << livelli.value(0).toString();
            livelli.finish();
        }
        // One text per cell; those without a stored row stay empty. A03 with C02 is i = 2, j = 1,
        // hence index 2 + 30 * 1 = 32.
        std::vector<QString> qta(size_t(N1 * N2));
        Esegui(righe, {utente, 1});
        while (righe.next()) {
            // Positions come from the level lists, so both must be loaded before this loop and
            // must contain every stored code.
            const int i = int(l1.indexOf(righe.value(0).toString())), j = int(l2.indexOf(righe.value(1).toString()));
            qta[size_t(i + N1 * j)] = FunzGen::FormattaMaschera(righe.value(2).toDouble(), QStringLiteral("#,##0.##"));
        }
        righe.finish();
        Uno(sconto, {QStringLiteral("L1")});
        // The first cell is the first code of each list, A01 with C01.
        Uno(prezzo, {QStringLiteral("BENCH"), QStringLiteral("L1"), l1.value(0), l2.value(0), QStringLiteral("2024-05-10")});
        Uno(giacenza, {2024, QStringLiteral("BENCH"), QStringLiteral("01"), l1.value(0), l2.value(0)});
        // QTableWidget takes rows first: second levels run down, first levels across. The table
        // owns the items set in it.
        tabella = std::make_unique<QTableWidget>(N2, N1);
        tabella->setHorizontalHeaderLabels(l1);
        tabella->setVerticalHeaderLabels(l2);
        for (int j = 0; j < N2; ++j)
            for (int i = 0; i < N1; ++i)
                tabella->setItem(j, i, new QTableWidgetItem(qta[size_t(i + N1 * j)]));
        tabella->show();
        // Runs the pending show and paint events now, so they fall inside the measure.
        QApplication::processEvents();
    }

    void Salva(const QString &utente)
    {
        mC.transaction();
        Esegui(togli, {utente, 2});
        // Same figures as the matrix's cells: for i = 5, quantity 2 at 15 gives 30, and the lire
        // value is 30 * 1936.27 = 58,088.10.
        for (int i = 1; i <= N1; ++i)
            for (int j = 1; j <= N2; ++j)
                Esegui(metti, {utente, 2, Codice('A', i), Codice('C', j), 0, QStringLiteral("PZ"), 1.0, 2.0, 10.0 + i,
                               10.0 + i, 20.0 + 2 * i, QString(), QString(), (20.0 + 2 * i) * 1936.27, 20.0 + 2 * i,
                               QString(), 22.0});
        if (!mC.commit())
            Fallito(QStringLiteral("commit nudo"));
    }

    // Kept after Apri returns so that the caller can destroy it outside the timed part.
    std::unique_ptr<QTableWidget> tabella;

private:
    static void Esegui(QSqlQuery &q, const QVariantList &v)
    {
        // Every position is bound again on each call, so no value from an earlier run is left
        // over; v must hold one value per placeholder.
        for (int i = 0; i < v.size(); ++i)
            q.bindValue(i, v[i]);
        if (!q.exec())
            Fallito(q.lastError().text());
    }
    // For the reads whose value is not used: the row is fetched, as the program would have to, and
    // finish() frees the statement for its next run.
    static void Uno(QSqlQuery &q, const QVariantList &v)
    {
        Esegui(q, v);
        q.next();
        q.finish();
    }

    QSqlQuery livelli, righe, sconto, prezzo, giacenza, togli, metti;
    QSqlDatabase mC;
};

// Runs both comparisons on one database. goDbase and gsNomeDb must already name the same one as db
// and k, since the matrix is handed neither.
void Misura(Banco &banco, GestDb &db, const QString &k, int giri)
{
    const QString utente = goMenuClient->Utente();
    QSqlDatabase c = db.Connessione(k);
    // The tables must exist before Dati fills them and before Nuda prepares its statements on
    // them.
    Schema::ApplicaDitta(c);
    Dati(db, k, utente);
    frmVendulDett righe;
    Righe(righe);
    Nuda nuda(c);
    // Shared by the callbacks below: one opens the window into it, another closes it. Each opening
    // needs its chiudi before the next, or the earlier window is lost.
    frmGestLivelli *m = nullptr;
    const auto chiudi = [&] {
        m->hide();
        delete m;
        m = nullptr;
    };
    // Runs before the save comparison, on the half-stored line left by Dati; closing the window
    // without saving keeps that state for every round.
    banco.Confronta(QStringLiteral("apertura della matrice %1 x %2").arg(N1).arg(N2), 3, giri,
                    {[&](int) { m = Apri(righe); }, {}, [&](int) { chiudi(); }},
                    {[&](int) { nuda.Apri(utente); }, {}, [&](int) { nuda.tabella.reset(); }}, {c});
    banco.Confronta(QStringLiteral("salvataggio di %1 celle").arg(N1 * N2), 3, giri,
                    {[&](int) {
                         if (!m->SalvaDati())
                             Fallito(QStringLiteral("salvataggio non riuscito"));
                     },
                     [&](int) {
                         m = Apri(righe);
                         m->PrepMask();
                         // Every cell with a quantity.
                         for (int k2 = 1; k2 <= N1 * N2; ++k2)
                             m->ScriviLiv(k2, QStringLiteral("2"));
                         // Prices and amounts are written straight into the matrix's arrays, with
                         // 1-based indexes: row i = 5 gets 15 and, for quantity 2, 30.
                         for (int i = 1; i <= N1; ++i)
                             for (int j = 1; j <= N2; ++j) {
                                 m->msPrezzo(i, j) = FunzGen::FormatoNumero(10 + i, 2);
                                 m->msImporto(i, j) = FunzGen::FormatoNumero(20 + 2 * i, 2);
                             }
                         m->mbPannelloCella = false;
                         // Called last, once quantities, prices and amounts are all in.
                         m->CalcTotDocum();
                     },
                     [&](int) {
                         chiudi();
                         // Back to half the cells stored, for the next opening.
                         Memorizzate(db, k, utente);
                     }},
                    {[&](int) { nuda.Salva(utente); }}, {c});
}

} // namespace

int main(int argc, char **argv)
{
    // Built before QApplication, which removes the options it recognises from argc and argv.
    Banco banco(argc, argv);
    QApplication app(argc, argv);
    const int giri = int(banco.Intero(1, 15, 2));
    AmbienteBench ambiente(QStringLiteral("VEN"));
    gsGesTaglie = QStringLiteral("S");
    GestDb db;
    goDbase = &db;
    gsNomeDb = ambiente.ApriSQLite(db);
    banco.Motore(QStringLiteral("SQLite"));
    Misura(banco, db, gsNomeDb, giri);
    // A second GestDb keeps the SQLite one untouched; an empty key means no PostgreSQL database
    // was opened, and that half is skipped.
    GestDb pg;
    const QString k = ambiente.ApriPostgres(pg, QStringLiteral("bench_matrice_livelli"));
    if (!k.isEmpty()) {
        // Both globals move together before Misura, so the windows work on the database being
        // measured.
        goDbase = &pg;
        gsNomeDb = k;
        banco.Motore(QStringLiteral("PostgreSQL"));
        Misura(banco, pg, k, giri);
    }
    // db and pg are locals destroyed when main returns; clearing the global leaves no pointer to
    // them.
    goDbase = nullptr;
    return banco.Uscita();
}
