// The level matrix of an article of 30 × 40 levels (1,200 cells, a price per pair, a list price
// and a stock row per pair, half the cells stored):
// - opening: the command to the window shown with its first cell priced and its stock, against
//   the bare work of the same data (the two level lists, the stored rows, the list discount, the
//   first cell's price and stock, each prepared and bound) plus a plain QTableWidget of 30 × 40
//   cells filled with the same texts. Goal: within 3×. The grid's build is printed apart.
// - saving all 1,200 cells, against a bare delete and 1,200 prepared inserts in one
//   transaction. Goal: within 2×.
// Ratios are taken within one run (medians of the rounds).
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_matrice_livelli [rounds, default 10]
//   PostgreSQL too when VENDULINI_BENCH_PGHOST (or the test server's VENDULINI_TEST_PGHOST) is
//   set: see AmbienteBench.h.
#include "Misure.h"
#include "AmbienteBench.h"

#include "common/Schema.h"
#include "levels/frmGestLivelli.h"
#include "platform/testo/FunzGen.h"
#include "receipt/lines/frmVendulDett.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableWidget>
#include <algorithm>
#include <vector>

namespace {

constexpr int N1 = 30, N2 = 40;

QString Codice(char gruppo, int i) { return QStringLiteral("%1%2").arg(QLatin1Char(gruppo)).arg(i, 2, 10, QLatin1Char('0')); }

// Half the cells of line 1 stored.
void Memorizzate(GestDb &db, const QString &k, const QString &utente)
{
    db.IniziaTransazione(k);
    db.EseguiLegata(k, QStringLiteral("DELETE FROM VenduliniLiv WHERE Utente = ? AND RigLiv = ?"), {utente, 1})->finish();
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
    for (int i = 1; i <= N1; ++i)
        for (int j = 1; j <= N2; ++j) {
            const QString a = Codice('A', i), c = Codice('C', j);
            db.EseguiLegata(k,
                            QStringLiteral("INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, "
                                           "DataFine, Prezzo, PrezzoLire, Sconto, ScoSomSost) VALUES ('BENCH', 'L1', "
                                           "?, ?, '2024-01-01', '9999-12-31', ?, 0, '', 'M')"),
                            {a, c, 10 + i})
                ->finish();
            db.EseguiLegata(k,
                            QStringLiteral("INSERT INTO ArticoliProg (Anno, Magazzino, Articolo, Livello1, Livello2, "
                                           "QtaIniziale) VALUES (2024, '01', 'BENCH', ?, ?, 5)"),
                            {a, c})
                ->finish();
        }
    db.ConfermaTransazione(k);
    Memorizzate(db, k, utente);
}

// The lines window's values the matrix reads.
void Righe(frmVendulDett &w)
{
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
    w.osLivGruppo1 = QStringLiteral("B30");
    w.osLivGruppo2 = QStringLiteral("B40");
    w.osFlagLivLis = QStringLiteral("2");
    w.osListModSconto = QStringLiteral("S");
    w.odPercIva = 22;
}

double gCostruzione = 0, gCarica = 0;
frmGestLivelli *Apri(frmVendulDett &righe)
{
    QElapsedTimer t;
    t.start();
    auto *m = new frmGestLivelli();
    gCostruzione += t.nsecsElapsed() / 1e6;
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
    t.restart();
    m->setProperty("AbilRw", 1);
    gCarica += t.nsecsElapsed() / 1e6;
    m->show();
    m->activateWindow();
    // Shown, with its first cell entered (priced, its stock read).
    while (!m->mbPannelloCella)
        QApplication::processEvents();
    return m;
}

// The same reads, bare, and a plain grid of the same texts.
void Nudo(GestDb &db, const QString &k, const QString &utente, QTableWidget *&tabella)
{
    QStringList l1, l2;
    for (auto [gruppo, lista] : {std::pair{"B30", &l1}, std::pair{"B40", &l2}}) {
        QSqlQuery *q = db.EseguiLegata(k,
                                       QStringLiteral("SELECT LivComp.Livello, Livelli.Descrizione FROM LivComp LEFT JOIN "
                                                      "Livelli ON LivComp.Livello = Livelli.Livello WHERE "
                                                      "LivComp.LivGruppo = ? ORDER BY LivComp.Livello"),
                                       {QString::fromLatin1(gruppo)});
        while (q->next())
            *lista << q->value(0).toString();
        q->finish();
    }
    std::vector<QString> qta(size_t(N1 * N2));
    QSqlQuery *q = db.EseguiLegata(k, QStringLiteral("SELECT Livello1, Livello2, Qta, ValUnitario, ValTotale FROM "
                                                     "VenduliniLiv WHERE Utente = ? AND RigLiv = ?"),
                                   {utente, 1});
    while (q->next()) {
        const int i = int(l1.indexOf(q->value(0).toString())), j = int(l2.indexOf(q->value(1).toString()));
        qta[size_t(i + N1 * j)] = FunzGen::FormattaMaschera(q->value(2).toDouble(), QStringLiteral("#,##0.##"));
    }
    q->finish();
    q = db.EseguiLegata(k, QStringLiteral("SELECT Sconto FROM Listini WHERE Listino = ?"), {QStringLiteral("L1")});
    q->next();
    q->finish();
    q = db.EseguiLegata(k, QStringLiteral("SELECT Prezzo FROM ArtListini WHERE Articolo = ? AND Listino = ? AND "
                                          "Livello1 = ? AND Livello2 = ? LIMIT 1"),
                        {QStringLiteral("BENCH"), QStringLiteral("L1"), l1.value(0), l2.value(0)});
    q->next();
    q->finish();
    q = db.EseguiLegata(k, QStringLiteral("SELECT SUM(QtaIniziale + QtaCarico - QtaScarico) FROM ArticoliProg WHERE "
                                          "Anno = ? AND Articolo = ? AND Magazzino = ? AND Livello1 = ? AND Livello2 = ?"),
                        {2024, QStringLiteral("BENCH"), QStringLiteral("01"), l1.value(0), l2.value(0)});
    q->next();
    q->finish();
    tabella = new QTableWidget(N2, N1);
    tabella->setHorizontalHeaderLabels(l1);
    tabella->setVerticalHeaderLabels(l2);
    for (int j = 0; j < N2; ++j)
        for (int i = 0; i < N1; ++i)
            tabella->setItem(j, i, new QTableWidgetItem(qta[size_t(i + N1 * j)]));
    tabella->show();
    QApplication::processEvents();
}

void SalvaNudo(GestDb &db, const QString &k, const QString &utente)
{
    db.IniziaTransazione(k);
    db.EseguiLegata(k, QStringLiteral("DELETE FROM VenduliniLiv WHERE Utente = ? AND RigLiv = ?"), {utente, 2})->finish();
    for (int i = 1; i <= N1; ++i)
        for (int j = 1; j <= N2; ++j)
            db.EseguiLegata(k,
                            QStringLiteral("INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2, RigLivOrig, UM, "
                                           "FatCon, Qta, ValUnitario, ValUnitarioScont, ValTotale, ScontoTot, FlagStato, "
                                           "ValLire, ValEuro, StatoRiga, PercIva) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                           "?, ?, ?, ?, ?, ?)"),
                            {utente, 2, Codice('A', i), Codice('C', j), 0, QStringLiteral("PZ"), 1.0, 2.0, 10.0 + i,
                             10.0 + i, 20.0 + 2 * i, QString(), QString(), (20.0 + 2 * i) * 1936.27, 20.0 + 2 * i,
                             QString(), 22.0})
                ->finish();
    db.ConfermaTransazione(k);
}

void Misura(const char *motore, GestDb &db, const QString &k, int giri)
{
    const QString utente = goMenuClient->Utente();
    QSqlDatabase c = db.Connessione(k);
    Schema::ApplicaDitta(c);
    Dati(db, k, utente);
    frmVendulDett righe;
    Righe(righe);
    std::vector<double> apertura, nuda, griglia, salva, salvaNudo;
    for (int g = 0; g < giri; ++g) {
        QElapsedTimer t;
        t.start();
        frmGestLivelli *m = Apri(righe);
        apertura.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        m->PrepMask();
        griglia.push_back(t.nsecsElapsed() / 1e6);
        // Every cell with a quantity, then saved.
        for (int k2 = 1; k2 <= N1 * N2; ++k2)
            m->ScriviLiv(k2, QStringLiteral("2"));
        for (int i = 1; i <= N1; ++i)
            for (int j = 1; j <= N2; ++j) {
                m->msPrezzo(i, j) = FunzGen::FormatoNumero(10 + i, 2);
                m->msImporto(i, j) = FunzGen::FormatoNumero(20 + 2 * i, 2);
            }
        m->mbPannelloCella = false;
        m->CalcTotDocum();
        t.restart();
        if (!m->SalvaDati())
            std::fprintf(stderr, "salvataggio non riuscito\n");
        salva.push_back(t.nsecsElapsed() / 1e6);
        m->hide();
        delete m;
        // Back to half the cells stored, for the next opening.
        Memorizzate(db, k, utente);
        t.restart();
        QTableWidget *tabella = nullptr;
        Nudo(db, k, utente, tabella);
        nuda.push_back(t.nsecsElapsed() / 1e6);
        delete tabella;
        t.restart();
        SalvaNudo(db, k, utente);
        salvaNudo.push_back(t.nsecsElapsed() / 1e6);
    }
    const double a = Mediana(apertura), n = Mediana(nuda), s = Mediana(salva), sn = Mediana(salvaNudo);
    std::printf("%s: matrice di %d x %d livelli (%d celle), mediane di %d giri\n", motore, N1, N2, N1 * N2, giri);
    std::printf("  apertura %.1f ms, lavoro nudo con QTableWidget %.1f ms: %.2fx (obiettivo 3x) %s\n", a, n, a / n,
                a / n <= 3 ? "OK" : "OLTRE");
    std::printf("  costruzione della griglia (a parte) %.1f ms\n", Mediana(griglia));
    std::printf("  (finestra creata %.1f ms, caricata %.1f ms per giro)\n", gCostruzione / giri, gCarica / giri);
    gCostruzione = gCarica = 0;
    std::printf("  salvataggio di %d celle %.1f ms, DELETE + INSERT preparati %.1f ms: %.2fx (obiettivo 2x) %s\n",
                N1 * N2, s, sn, s / sn, s / sn <= 2 ? "OK" : "OLTRE");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int giri = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    AmbienteBench ambiente(QStringLiteral("VEN"));
    gsGesTaglie = QStringLiteral("S");
    GestDb db;
    goDbase = &db;
    gsNomeDb = ambiente.ApriSQLite(db);
    Misura("SQLite", db, gsNomeDb, giri);
    GestDb pg;
    const QString k = ambiente.ApriPostgres(pg, QStringLiteral("bench_matrice_livelli"));
    if (!k.isEmpty()) {
        goDbase = &pg;
        gsNomeDb = k;
        Misura("PostgreSQL", pg, k, giri);
    }
    std::fflush(stdout);
    goDbase = nullptr;
    return 0;
}
