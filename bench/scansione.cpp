// A scan turned into a saved, priced line through the lines window offscreen, on the generated
// catalogue: barcode search with automatic saving on, the window in front and the article
// field focused as the cashier has it; the scanner's characters are typed into the field and
// Enter ends them, so the field's leave runs the whole chain (look-up, price, discounts, stock)
// and the line saves itself. Reported apart for a plain EAN, a composite code (article and both
// levels) and the price barcode of a counter article. Beside each, the bare statements of the
// same work, prepared and bound, in one transaction with its commit (the commit also apart).
// Goal: p99 within 3 times the bare work's p99, on either engine; the ratio is printed against it.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_scansione [articles, default 1000000] [scans, default 300]
//
// A receipt holds 50 lines, each in a window of its own as at the till. Before the measure of each
// kind, three scans of that kind run in a receipt that is thrown away: they prepare the
// connection's statements, work that a till does once a day (its first scans) and never again;
// each measured receipt still pays all that its lines cost in a new receipt window, but not the
// window's opening, which at the till is over before the first scan (the window settles before
// it: its deferred opening step runs outside the measure). VENDULINI_BENCH_POSIZIONI
// set prints the times by the scan's position in its receipt and the slowest scans;
// VENDULINI_BENCH_TIPI ("ean", "composto", "prezzo", comma-separated) measures only those kinds.
// Each kind is measured twice: scans back to back ("di seguito"), and with the window at rest
// before each scan ("a riposo"), as at the till, where scans come at least a few hundred
// milliseconds apart.
//
// Beside the times, the statements one more scan of each kind sends to the engine, untimed, and
// the bare statements' count; VENDULINI_BENCH_TESTI set prints their texts on stderr. Last, the
// processor time the scans took ("cpu"): on a shared machine the time the others take from the
// program inflates the milliseconds, not this, so it tells a change of the code from the load.
//
// SQLite: the catalogue is generated in a temporary folder at every run. PostgreSQL, over its
// Unix socket, when AmbienteBench finds a server: the catalogue is generated once into the
// database bench_scansione (or VENDULINI_BENCH_PGDB) and kept for later runs.
//
// Figures on the shared 8-core machine, 1,000,000 articles, 300 scans per kind, milliseconds as
// median / p99 (bare statements beside; the machine's load moves them by a third or more):
//                       SQLite window     bare          PostgreSQL window  bare
//   before:  EAN         7.34 / 15.46   1.00 / 4.18    13.89 / 44.76   0.99 / 3.75
//            composite  10.16 / 16.14   0.84 / 2.27    18.19 / 45.95   2.08 / 7.41
//            price      12.54 / 17.16   0.59 / 3.24    17.62 / 42.45   0.87 / 3.85
//   after:   EAN         3.79 /  5.69   0.67 / 1.65     6.85 / 15.67   1.37 / 6.62
//            composite   5.24 /  6.67   0.83 / 1.32     5.35 / 12.13   1.81 / 2.75
//            price       3.94 /  5.77   0.58 / 1.28     4.84 /  7.52   0.80 / 1.56
//   (an earlier run of nearly the same code, on a quieter machine: PostgreSQL EAN 4.53 / 9.53,
//   composite 5.16 / 10.50, price 5.54 / 15.86)
//   then, on another 8-core machine (first row: the code of the "after" figures above; second
//   row: the saved line not shown again, fewer reads per leave, the grid's headers measured
//   once, the focus staying in the new line's article field):
//            EAN         2.23 /  3.22   0.62 / 0.87     4.77 /  8.40   1.73 / 2.92
//                        1.85 /  3.65   0.58 / 1.36     3.16 /  5.85   1.94 / 3.06
//            composite   2.97 /  3.67   0.56 / 0.90     4.59 / 14.74   2.51 / 6.13
//                        2.18 /  3.61   0.64 / 1.13     4.37 /  6.94   2.87 / 5.73
//            price       2.33 /  3.84   0.40 / 0.69     3.11 /  8.19   0.72 / 4.00
//                        1.65 /  2.20   0.40 / 0.74     3.16 /  6.18   1.67 / 2.92
//   Statements per scan, window / bare: 19 / 14, 35 / 21, 19 / 14 before; 10 / 14, 19 / 21,
//   10 / 14 after (the bare count has its BEGIN and COMMIT; the window saves in autocommit).
//   Since then a composite code's line and its level row are written in one transaction on
//   SQLite (21 / 21: BEGIN and COMMIT, one sync of the file instead of two): composite median
//   1.82 -> 1.67 ms on SQLite, 100,000 articles (median of three runs taking turns).
//   Then (same machine; the window's work per scan cut by a fifth, the window settling before
//   its first scan, a composite line committed once), five runs on SQLite, the quietest and the
//   spread of the others; PostgreSQL one run:
//            EAN         1.40 /  1.93   0.58 / 1.10     3.17 /  6.23   1.89 / 2.60
//                        (1.38-1.79 / 1.76-3.00)
//            composite   1.63 /  2.09   0.58 / 1.01     4.09 /  7.34   2.63 / 5.62
//                        (1.66-2.02 / 2.09-2.87)
//            price       1.40 /  1.85   0.39 / 0.69     3.20 /  5.67   1.73 / 2.74
//                        (1.43-1.53 / 1.85-3.09)
//   Then (typed characters inserted without the standard key bindings' comparisons, short
//   amounts worked in machine words, a new line returned by the grid's columns by name, fewer
//   field writes in the save; instructions per scan under callgrind, 1,000 articles, EAN /
//   composite / price: 4.01 / 4.61 / about 4.2 millions -> 3.18 / 3.87 / 3.41), four runs on
//   SQLite, the middle two and the range of all four; PostgreSQL one run:
//            EAN         1.29-1.34 / 1.92-1.96 (1.27-1.40 / 1.89-2.95)   3.01 /  4.27   1.86 / 3.17
//            composite   1.54 / 1.90-2.01 (1.49-1.69 / 1.89-2.28)        4.14 /  7.97   2.82 / 4.62
//            price       1.25-1.27 / 1.67-1.82 (1.22-1.27 / 1.57-1.84)   2.74 /  4.41   1.97 / 2.68
//   The bare side in those runs: EAN 0.54-0.61 / 0.80-1.21, composite 0.55-0.58 / 0.84-1.03,
//   price 0.37-0.42 / 0.59-0.77.
//   Then (codes and amounts laid out without the text shaping engine, statement texts looked up
//   by a cheaper hash): instructions per scan 2.90 / 3.56 / 3.05 millions; the painting between
//   two scans 9.3 -> 8.1 millions (grid cells of Latin text drawn without shaping too). The
//   machine was far busier then (the bare side's median 0.4-1.1 ms, PostgreSQL's commit 0.4 ms
//   against 0.07): wall times were measured but say more of the machine than of the code.
//   Then (a typed character's key release used up at the field): 2.84 / 3.51 / 2.98 millions.
//   Three runs taking turns with the code before it, SQLite, back to back, median / p99:
//   before EAN 1.42-1.46 / 2.18-2.68, composite 1.71-2.41 / 2.52-3.82, price 1.39-1.58 /
//   2.29-2.81; after EAN 1.31-1.73 / 2.30-2.54, composite 1.66-1.80 / 2.65-3.15, price
//   1.34-1.70 / 2.49-2.76. The same binary's processor time per scan moved by a third between
//   runs minutes apart (EAN median 1.18-1.58 ms; 1.17-1.97 over the day), the same with 1,000
//   articles as with 1,000,000, and the slowest scans fell at every position in the receipt:
//   the spread is the machine's.
//   The same code on a quieter morning, three runs, SQLite, back to back: EAN 1.25-1.65 /
//   1.83-2.25, composite 1.63-1.71 / 2.18-2.65, price 1.27-1.43 / 1.68-1.84 (processor time
//   at p99 1.60-2.05, 1.87-2.43, 1.52-1.59); at rest EAN 1.44-1.69 / 1.83-2.86, composite
//   1.86-1.97 / 2.31-2.98, price 1.54-1.77 / 2.31-3.16; bare 0.45-0.91 / 0.77-1.37.
//   PostgreSQL, one run: EAN 3.13 / 4.43, composite 4.83 / 7.02, price 3.10 / 4.81; at rest
//   3.79 / 6.66, 4.92 / 8.01, 3.48 / 5.49 (bare p99 7.28, 5.58, 3.44; commit 0.35-0.39 ms).
//   A composite scan's 21 statements are what keeps it above 2 ms: each costs about 50-65 k
//   instructions, half of it Qt's driver describing the result's columns again at every run.
//   Since then, weighed by what they bought, the key release used up at the field (2 %), the
//   grid cells without shaping (nothing inside a scan), the statement cache's own hash (0.4 %)
//   and the day's bounds written digit by digit (0.3 %) went back to Qt's own handling; the
//   lines window lays out without shaping only its code and amount fields. Kept: the plain
//   character insertion and the shortcut answer (about a fifth of a scan) and the decimal
//   type's machine words. Not measured again here.
// At rest: each kind is also measured with the window at rest before every scan, as the till's
// next scan finds it (its deferred step, queued calls and painting done between two scans). The
// instructions of a scan are the same, but the painting between scans leaves the caches cold:
// the same four runs, SQLite, EAN 1.47-1.53 / 1.82-2.24, composite 1.74-1.83 / 2.32-3.11, price
// 1.45-1.53 / 1.95-2.28; PostgreSQL 3.09 / 4.15, 4.67 / 6.81, 3.13 / 5.17.
// Bare commit: about 0.3-0.6 ms on SQLite, 0.06-0.08 ms on PostgreSQL.
// Generation: about 25-35 s on SQLite, 130-195 s on PostgreSQL.
//
// By position in the receipt (instructions of one scan under callgrind, 1,000 articles; EAN /
// composite / price, millions): before, the 1st scan of a receipt 6.6 / 7.2 / 7.0, the 2nd 6.4 /
// 6.9 / 6.9, the 6th 5.5 / 6.0 / 5.8, the 50th 6.1 / 6.9 / 6.6 (the grid measured every row number
// again at each save, up to 200 rows, and every column title at the 2nd save); the till's very
// first scans 10.5 / 10.1 / 6.8 (statement preparation). After: 1st 6.6 / 7.2 / 7.0 (the first
// line of a receipt changes the toolbar's buttons and lays it out), 2nd 5.5 / 6.0 / 5.9, 6th
// 5.4 / 6.0 / 5.7, 50th 5.2 / 6.0 / 5.7. Milliseconds, SQLite, 100,000 articles, median of three
// runs taking turns on a loaded machine, before -> after: median, p99, then the median of the 1st,
// the 2nd and the 26th-50th scans of the receipts:
//   EAN        1.96 / 3.79 / 2.18 / 2.14 / 1.96  ->  1.76 / 2.79 / 1.95 / 2.05 / 1.75
//   composite  2.58 / 5.23 / 2.82 / 2.87 / 2.57  ->  2.31 / 3.45 / 2.88 / 2.69 / 2.31
//   price      1.98 / 3.22 / 2.23 / 2.05 / 1.98  ->  1.85 / 2.75 / 2.00 / 1.98 / 1.86
#include "Rapporto.h"
#include "AmbienteBench.h"
#include "VenditaBench.h"

#include "common/GeneraCatalogo.h"
#include "common/Globali.h"
#include "common/Schema.h"
#include "platform/testo/FunzGen.h"
#include "contatore/ContatoreIstruzioni.h"
#include "platform/dati/GestDb.h"
#include "platform/linpag/LinPag.h"
#include "platform/aiuti/QorAiuti.h"
#include "receipt/lines/frmVendulDett.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTimer>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

enum Tipo { Ean, Composto, Prezzo };
const char *const NomiTipo[] = {"EAN semplice", "codice composto", "codice a prezzo"};

// The generated article read at the k-th scan of a kind: spread over the whole catalogue.
qint64 Indice(Tipo tipo, qint64 n, int k)
{
    qint64 i = (qint64(k) * std::max<qint64>(1, n / 997)) % n;
    while (GeneraCatalogo::ConLivelli(i) != (tipo == Composto))
        i = (i + 1) % n;
    return i;
}

// What the scanner sends for the k-th read of a kind: a plain EAN; the article's seven digits
// followed by the two-character codes of a size and a colour (S to XL "02"–"05", white to blue
// "11"–"13": the generated articles' levels); a counter article's in-store code
// followed by the price digits.
QString Codice(Tipo tipo, qint64 n, int k)
{
    switch (tipo) {
    case Ean:
        return GeneraCatalogo::BarCodeArticolo(Indice(tipo, n, k));
    case Composto:
        return QStringLiteral("%1%2%3")
            .arg(Indice(tipo, n, k) + 1, 7, 10, QLatin1Char('0'))
            .arg(k % 4 + 2, 2, 10, QLatin1Char('0'))
            .arg(k % 3 + 11, 2, 10, QLatin1Char('0'));
    case Prezzo:
        return GeneraCatalogo::BarCodeBanco(k % GeneraCatalogo::ArticoliBanco(n)) +
               QStringLiteral("%1").arg(100 + k % 900, 6, 10, QLatin1Char('0'));
    }
    return QString();
}

void Impostazioni()
{
    giTipoRic = 1;
    gsGesTaglie = QStringLiteral("S");
    giCodPrezLung = 7;
    gsCodPrezInizio = QStringLiteral("20,21,");
    gsCodPrezCarContr.clear();
    gsVirgolaVirtualeBil = QStringLiteral("S");
    gsQtaDef = QStringLiteral("1");
    gsCodIniLiv[3] = QStringLiteral("80000");
    gsDecodHelpAbil = QStringLiteral("N");
}

// The window as the header hands it over for a sale on list 01, then shown and in front.
void Apri(frmVendulDett &w)
{
    ValoriVendita(w);
    w.oiPosPicLiv = 4;
    w.oiCodBarLunArt = 7;
    w.obCodBarLostFocusSalva = true;
    w.Form_Load();
    w.miAnnoMag = 2026;
    w.show();
    w.activateWindow();
    QCoreApplication::processEvents();
    if (w.ogLinPag()->Stato() != 2)
        w.ButtonComando(QStringLiteral("Nuovo"));
    // The window settles as it has long before a cashier's first scan: its deferred opening
    // step (a 1 ms timer) runs and the events it leaves are handled, outside the measure.
    QElapsedTimer attesa;
    attesa.start();
    while (w.timLinPag->isActive() && attesa.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
}

struct Esito {
    double mediana = 0, p99 = 0, commitMediana = 0;
    double cpuMediana = 0, cpuP99 = 0; // the thread's processor time, whatever else the machine runs
    std::vector<double> tempi; // the window's times in scan order, for the figures by position
    long righe = 0, righeLiv = 0;
    long istruzioni = -1; // statements of one more scan, untimed; -1 when the engine gives no trace
};

// Prints the statements counted when VENDULINI_BENCH_TESTI is set.
void MostraTesti(const char *chi, const QStringList &testi)
{
    if (!qEnvironmentVariableIsSet("VENDULINI_BENCH_TESTI"))
        return;
    std::fprintf(stderr, "--- %s: %lld\n", chi, qlonglong(testi.size()));
    for (const QString &t : testi)
        std::fprintf(stderr, "%s\n", qPrintable(t));
}

long Conta(const QString &tabella)
{
    QSqlQuery q(goDbase->Connessione(gsNomeDb));
    q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + tabella);
    return q.next() ? long(q.value(0).toLongLong()) : -1;
}

void Svuota()
{
    goDbase->EseguiSql(gsNomeDb, QStringLiteral("DELETE FROM VenduliniLiv"));
    goDbase->EseguiSql(gsNomeDb, QStringLiteral("DELETE FROM VenduliniDett"));
}

// A receipt holds this many lines; then the next one starts (outside the measure).
constexpr int RighePerScontrino = 50;

// The window at rest, as the cashier's next scan finds it at the till, where scans come at least
// a few hundred milliseconds apart: what the last line left for later (the 1 ms deferred step,
// queued calls, the painting of the window) has run.
void Assesta(frmVendulDett &w)
{
    QElapsedTimer attesa;
    attesa.start();
    while (w.timLinPag->isActive() && attesa.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
}

double TempoCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// One scan typed into the article field with its Enter; milliseconds, and in cpu the thread's
// processor time meanwhile.
double Scansione(frmVendulDett &w, const QString &codice, double *cpu = nullptr)
{
    QLineEdit *articolo = w.txt(20);
    if (w.focusWidget() != articolo)
        articolo->setFocus(Qt::TabFocusReason);
    if (QApplication::focusWidget() != articolo) {
        // Without the focus the Enter would not leave the field: no look-up, no save.
        std::fprintf(stderr, "il campo articolo non ha il fuoco\n");
        std::exit(1);
    }
    QElapsedTimer t;
    const double cpu0 = TempoCpuMs();
    t.start();
    QTest::keyClicks(articolo, codice);
    QTest::keyClick(articolo, Qt::Key_Return);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (cpu)
        *cpu = TempoCpuMs() - cpu0;
    return ms;
}

// Scans before the measure, in a receipt of their own that is then thrown away: the connection's
// statements are prepared and kept by the first scans of the till's day, never again after; the
// bare side prepares its statements before its measure too.
constexpr int Riscaldamento = 3;

void Riscalda(Tipo tipo, qint64 n, int giri)
{
    Svuota();
    frmVendulDett w;
    Apri(w);
    for (int k = 0; k < Riscaldamento; ++k)
        Scansione(w, Codice(tipo, n, giri + 1 + k));
}

Esito Scansioni(Tipo tipo, qint64 n, int giri, bool aRiposo)
{
    Riscalda(tipo, n, giri);
    Svuota();
    std::vector<double> ms, cpu;
    long righe = 0, righeLiv = 0;
    std::unique_ptr<frmVendulDett> w;
    for (int k = 0; k < giri; ++k) {
        if (k % RighePerScontrino == 0) {
            if (w) {
                righe += Conta(QStringLiteral("VenduliniDett"));
                righeLiv += Conta(QStringLiteral("VenduliniLiv"));
            }
            w.reset();
            Svuota();
            w = std::make_unique<frmVendulDett>();
            Apri(*w);
        }
        if (aRiposo)
            Assesta(*w);
        double c = 0;
        ms.push_back(Scansione(*w, Codice(tipo, n, k), &c));
        cpu.push_back(c);
    }
    righe += Conta(QStringLiteral("VenduliniDett"));
    righeLiv += Conta(QStringLiteral("VenduliniLiv"));
    Esito e;
    // One more scan in the same receipt, untimed, counting the statements sent to the engine.
    {
        ContatoreIstruzioni conta(goDbase->Connessione(gsNomeDb));
        if (w && conta.Attivo()) {
            conta.Azzera();
            Scansione(*w, Codice(tipo, n, giri));
            const QStringList testi = conta.Testi();
            e.istruzioni = testi.size();
            MostraTesti(NomiTipo[tipo], testi);
        }
    }
    w.reset();
    e.tempi = ms;
    e.mediana = percentile(ms, 0.5);
    e.p99 = percentile(ms, 0.99);
    e.cpuMediana = percentile(cpu, 0.5);
    e.cpuP99 = percentile(cpu, 0.99);
    e.righe = righe;
    e.righeLiv = righeLiv;
    return e;
}

// The statements of the same work, each prepared once and bound at every scan.
class Nude {
public:
    explicit Nude(QSqlDatabase c) : mC(c)
    {
        const char *const sql[] = {
            // decodes
            "SELECT * FROM Articoli WHERE BarCode = ? LIMIT 1",
            "SELECT * FROM Articoli WHERE Articolo = ?",
            "SELECT Articolo, Descrizione, LivGruppo1, LivGruppo2 FROM Articoli WHERE BarCode = ? AND LivGruppo1 IS "
            "NOT NULL ORDER BY Articolo LIMIT 1",
            "SELECT LunCodBarre FROM LivGruppi WHERE LivGruppo = ?",
            "SELECT Livelli.Livello, Livelli.Descrizione FROM Livelli INNER JOIN LivComp ON Livelli.Livello = "
            "LivComp.Livello WHERE LivComp.LivGruppo = ? AND Livelli.LivBarCode = ? ORDER BY Livelli.Livello LIMIT 1",
            // department, VAT, unit, account
            "SELECT * FROM Reparti WHERE Reparto = ?",
            "SELECT Aliquota FROM TabIva WHERE Iva = ?",
            "SELECT Descrizione FROM UnitaMisura WHERE UM = ?",
            "SELECT Descrizione FROM PianoConti WHERE Gruppo = ? AND Mastro = ? AND Conto = ?",
            // promotion, price, discounts
            "SELECT * FROM ArtLisPromozioni WHERE Articolo = ? AND Listino = '01' AND Livello1 = ? AND Livello2 = ? "
            "AND DataInizioProm <= ? AND DataFineProm >= ? ORDER BY DataInizioProm DESC LIMIT 1",
            "SELECT * FROM ArtListini WHERE Articolo = ? AND Listino = '01' AND Livello1 = ? AND Livello2 = ? AND "
            "DataInizio <= ? ORDER BY DataInizio DESC LIMIT 1",
            "SELECT * FROM ScoQua WHERE Articolo = ? ORDER BY DaQuantita LIMIT 1",
            "SELECT * FROM Sconti WHERE Articolo = ? LIMIT 1",
            // minimum stock, stock
            "SELECT ScortaMinima FROM ArtScorte WHERE Articolo = ? AND Magazzino = '01' AND Livello1 = ? AND "
            "Livello2 = ?",
            "SELECT SUM(QtaIniziale), SUM(QtaCarico), SUM(QtaScarico) FROM ArticoliProg WHERE Anno = 2026 AND "
            "Articolo = ? AND Magazzino = '01' AND Livello1 = ? AND Livello2 = ?",
            // the inserts
            "INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Descrizione, Qta, ValUnitario, "
            "ValUnitarioScont, ValTotale, ValLire, ValEuro, Iva, PercIva, UM, FatCon, GruppoVen, MastroVen, ContoVen) "
            "VALUES ('nudo', ?, ?, 'A', ?, ?, 1, ?, ?, ?, ?, ?, ?, 22, 'PZ', 1, ?, ?, ?)",
            "INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2, Qta, ValUnitario, ValUnitarioScont, "
            "ValTotale, UM, FatCon, PercIva) VALUES ('nudo', ?, ?, ?, 1, ?, ?, ?, 'PZ', 1, 22)",
            // the saved line read back as the grid shows it, with its article's description
            "SELECT VenduliniDett.*, Articoli.Descrizione AS DescrArticolo FROM VenduliniDett LEFT JOIN Articoli ON "
            "VenduliniDett.Articolo = Articoli.Articolo WHERE VenduliniDett.Utente = 'nudo' AND VenduliniDett.RigLiv = ?",
        };
        for (const char *s : sql) {
            mQ.push_back(std::make_unique<QSqlQuery>(mC));
            if (!mQ.back()->prepare(QString::fromUtf8(s)))
                std::fprintf(stderr, "%s: %s\n", s, qPrintable(mQ.back()->lastError().text()));
        }
    }

    Esito Misura(Tipo tipo, qint64 n, int giri)
    {
        std::vector<double> ms, commit;
        for (int k = 0; k < giri; ++k) {
            QElapsedTimer t;
            t.start();
            mC.transaction();
            Scansione(tipo, n, k);
            QElapsedTimer tc;
            tc.start();
            mC.commit();
            commit.push_back(double(tc.nsecsElapsed()) / 1e6);
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        Esito e;
        {
            ContatoreIstruzioni conta(mC);
            if (conta.Attivo()) {
                conta.Azzera();
                mC.transaction();
                Scansione(tipo, n, giri);
                mC.commit();
                const QStringList testi = conta.Testi();
                e.istruzioni = testi.size();
                MostraTesti("nude", testi);
            }
        }
        QSqlQuery(mC).exec(QStringLiteral("DELETE FROM VenduliniLiv WHERE Utente = 'nudo'"));
        QSqlQuery(mC).exec(QStringLiteral("DELETE FROM VenduliniDett WHERE Utente = 'nudo'"));
        e.mediana = percentile(ms, 0.5);
        e.p99 = percentile(ms, 0.99);
        e.commitMediana = percentile(commit, 0.5);
        return e;
    }

private:
    enum {
        ArtBarCode, ArtCodice, ArtComposto, LunLiv, Livello, Reparto, Iva, UM, Conto, Promo, Listino, ScoQua,
        Sconti, Scorta, Giacenza, InsDett, InsLiv, RilDett
    };

    QSqlRecord Leggi(int i, const QVariantList &valori)
    {
        QSqlQuery &q = *mQ[i];
        for (int k = 0; k < valori.size(); ++k)
            q.bindValue(k, valori.at(k));
        if (!q.exec())
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        QSqlRecord r;
        if (q.isSelect() && q.next())
            r = q.record();
        q.finish();
        return r;
    }

    void Scansione(Tipo tipo, qint64 n, int k)
    {
        static const QString nessuno = QStringLiteral("~\u00e7~");
        const QString codice = Codice(tipo, n, k);
        QSqlRecord art;
        QString liv1 = nessuno, liv2 = nessuno;
        if (tipo == Composto) {
            // The barcode look-up misses, the article's own EAN is found, then both levels.
            Leggi(ArtBarCode, {codice});
            const QString ean = GeneraCatalogo::BarCodeArticolo(Indice(tipo, n, k));
            const QSqlRecord c = Leggi(ArtComposto, {ean});
            for (int l = 0; l < 2; ++l) {
                const QString gruppo = c.value(2 + l).toString();
                Leggi(LunLiv, {gruppo});
                const QSqlRecord r = Leggi(Livello, {gruppo, codice.mid(7 + 2 * l, 2)});
                (l ? liv2 : liv1) = r.value(0).toString();
            }
            art = Leggi(ArtCodice, {c.value(0)});
        } else {
            art = Leggi(ArtBarCode, {tipo == Prezzo ? codice.left(7) : codice});
        }
        const QVariant articolo = art.value(QStringLiteral("Articolo"));
        const QSqlRecord rep = Leggi(Reparto, {art.value(QStringLiteral("Reparto"))});
        Leggi(Iva, {rep.value(QStringLiteral("Iva"))});
        Leggi(UM, {art.value(QStringLiteral("ArtUMVen"))});
        Leggi(Conto, {rep.value(QStringLiteral("GruppoMerVen")), rep.value(QStringLiteral("MastroMerVen")),
                      rep.value(QStringLiteral("ContoMerVen"))});
        const QDate oggi(2026, 12, 15);
        Leggi(Promo, {articolo, liv1, liv2, oggi, oggi});
        const QSqlRecord prezzo = Leggi(Listino, {articolo, liv1, liv2, oggi});
        Leggi(ScoQua, {articolo});
        Leggi(Sconti, {articolo});
        Leggi(Scorta, {articolo, nessuno, nessuno});
        Leggi(Giacenza, {articolo, liv1, liv2});
        const QVariant p = prezzo.value(QStringLiteral("Prezzo"));
        const int riga = 100000 + k;
        Leggi(InsDett, {riga, riga, articolo, art.value(QStringLiteral("Descrizione")), p, p, p, p, p,
                        rep.value(QStringLiteral("Iva")), rep.value(QStringLiteral("GruppoMerVen")),
                        rep.value(QStringLiteral("MastroMerVen")), rep.value(QStringLiteral("ContoMerVen"))});
        Leggi(RilDett, {riga});
        if (tipo == Composto)
            Leggi(InsLiv, {riga, liv1, liv2, p, p, p});
    }

    QSqlDatabase mC;
    std::vector<std::unique_ptr<QSqlQuery>> mQ;
};

// The window's times by the scan's position in its receipt (the first scan of a receipt runs in a
// window just opened, the fiftieth after 49 rows in the grid): printed with VENDULINI_BENCH_POSIZIONI.
void MostraPosizioni(const std::vector<double> &ms)
{
    if (!qEnvironmentVariableIsSet("VENDULINI_BENCH_POSIZIONI"))
        return;
    struct Fascia {
        int da, a;
        const char *nome;
    };
    const Fascia fasce[] = {{0, 0, "1"}, {1, 1, "2"}, {2, 2, "3"}, {3, 9, "4-10"}, {10, 24, "11-25"}, {25, 49, "26-50"}};
    std::printf("    per posizione nello scontrino:");
    for (const Fascia &f : fasce) {
        std::vector<double> v;
        for (size_t k = 0; k < ms.size(); ++k) {
            const int pos = int(k % RighePerScontrino);
            if (pos >= f.da && pos <= f.a)
                v.push_back(ms[k]);
        }
        if (!v.empty())
            std::printf(" | %s: mediana %.2f max %.2f", f.nome, percentile(v, 0.5), percentile(v, 1));
    }
    std::printf("\n    più lente:");
    std::vector<size_t> ordine(ms.size());
    for (size_t k = 0; k < ms.size(); ++k)
        ordine[k] = k;
    std::sort(ordine.begin(), ordine.end(), [&](size_t a, size_t b) { return ms[a] > ms[b]; });
    for (size_t k = 0; k < std::min<size_t>(8, ordine.size()); ++k)
        std::printf(" %zu(pos %d): %.2f", ordine[k], int(ordine[k] % RighePerScontrino) + 1, ms[ordine[k]]);
    std::printf("\n");
}

void Misura(const char *motore, qint64 n, int giri)
{
    std::printf("%s, catalogo di %lld articoli, %d letture per tipo\n", motore, n, giri);
    Nude nude(goDbase->Connessione(gsNomeDb));
    const QStringList scelti = qEnvironmentVariable("VENDULINI_BENCH_TIPI").split(u',', Qt::SkipEmptyParts);
    const char *const chiavi[] = {"ean", "composto", "prezzo"};
    for (Tipo tipo : {Ean, Composto, Prezzo}) {
        if (!scelti.isEmpty() && !scelti.contains(QLatin1String(chiavi[tipo]), Qt::CaseInsensitive))
            continue;
        const Esito b = nude.Misura(tipo, n, giri);
        for (const bool aRiposo : {false, true}) {
            const Esito e = Scansioni(tipo, n, giri, aRiposo);
            std::printf("  %-16s %s: mediana %6.2f ms, p99 %6.2f ms | nude: mediana %5.2f ms, p99 %5.2f ms, "
                        "commit %5.3f ms | istruzioni %ld / nude %ld | righe %ld/%d, livelli %ld | "
                        "cpu: mediana %.2f ms, p99 %.2f ms\n",
                        NomiTipo[tipo], aRiposo ? "a riposo " : "di seguito", e.mediana, e.p99, b.mediana, b.p99,
                        b.commitMediana, e.istruzioni, b.istruzioni, e.righe, giri, e.righeLiv, e.cpuMediana,
                        e.cpuP99);
            StampaRapporto("p99 sulle nude", e.p99, b.p99, 3);
            MostraPosizioni(e.tempi);
            std::fflush(stdout);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const qint64 n = argc > 1 ? std::max<qint64>(1000, atoll(argv[1])) : 1000000;
    const int giri = argc > 2 ? std::max(1, atoi(argv[2])) : 300;
    AmbienteBench ambiente(QStringLiteral("VEN"));
    Impostazioni();

    GestDb db;
    goDbase = &db;
    QorAiuti aiuti;
    goAiuti = &aiuti;
    auto collega = [&] {
        aiuti.Inizializza(nullptr, nullptr, nullptr, goDbase, gsNomeDb, QVariant(), glColNormale, glColErrore,
                          QStringLiteral("p"), QStringLiteral("dd/mm/yyyy"));
    };
    {
        const QString file = QDir(ambiente.dati.path()).filePath(QStringLiteral("catalogo.db"));
        QElapsedTimer t;
        t.start();
        GeneraCatalogo::GeneraSqlite(file, n);
        std::printf("SQLite: catalogo generato in %.1f s\n", double(t.elapsed()) / 1000);
        gsNomeDb = db.ApriDatabase(file);
        collega();
        Misura("SQLite", n, giri);
    }
    gsNomeDb = ambiente.ApriPostgres(db, QStringLiteral("bench_scansione"), false);
    if (!gsNomeDb.isEmpty()) {
        QSqlDatabase c = db.Connessione(gsNomeDb);
        if (GeneraCatalogo::Presente(c, n)) {
            // Kept from an earlier run: only the schema brought up to date.
            Schema::ApplicaDitta(c);
            std::printf("PostgreSQL: catalogo già presente\n");
        } else {
            AmbienteBench::Svuota(db, gsNomeDb);
            QElapsedTimer t;
            t.start();
            GeneraCatalogo::Genera(c, n);
            std::printf("PostgreSQL: catalogo generato in %.1f s\n", double(t.elapsed()) / 1000);
        }
        collega();
        Misura("PostgreSQL", n, giri);
    }
    std::fflush(stdout);
    goAiuti = nullptr;
    goDbase = nullptr;
    return 0;
}
