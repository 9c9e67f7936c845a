// The level-rows window on an article of 25 sizes by 20 colours (a price per pair, a price and
// a stock row per pair), offscreen, through the lines window's commands:
// - "LivelliCrea": the command until the 500 rows are created (priced, discounted, saved in
//   one transaction) and listed, against the bare work: 500 price and discount searches and
//   inserts in one transaction;
// - "Livelli" on those rows: the command until the window is shown with its first row decoded
//   and its stock, against the bare rows, totals, decode and stock queries.
// Each goal: within 3 times its bare work, in the same run.
//
// Measured (RelWithDebInfo, the shared 8-core machine loaded, medians of 5 runs, several runs):
// - LivelliCrea: PostgreSQL 1.9-2.9 (before 6-8), SQLite 13-22 (before 30-90); statements sent
//   1,515 on SQLite and 1,519 on PostgreSQL against the bare 1,502 (before 3,515, and 5,045 with
//   a PREPARE and a DEALLOCATE per row on PostgreSQL).
// - Livelli: PostgreSQL 2.5-3.3, SQLite 8-11; 12-14 statements against 5 (the load's refresh of
//   the grid reads the rows and shows the first again).
// Profile of the creation (callgrind, progress bar aside, 350M instructions against the bare's
// 36M): the statements themselves 106M (the price search joins the list and orders its periods,
// the insert returns the row for the grid), QLineEdit::setText 55M (18 a row), the component's
// save and show of each row, the price and discount routines, the lines window's values (13M).
// SQLite stays CPU-bound above the goal: the window's own statements alone cost 3 times the bare.
// Before the mends: the price statements re-prepared per pair (250M), the rows scanned per pair
// and per write (290M), every saved row decoded with its stock read (190M).
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_livelli_righe [runs, default 3]
//   VENDULINI_BENCH_PGHOST=… (or the test server's VENDULINI_TEST_PGHOST …): also PostgreSQL
#include "Misure.h"
#include "AmbienteBench.h"

#include "common/Schema.h"
#include "contatore/ContatoreIstruzioni.h"
#include "levels/frmVendulDeLiv.h"
#include "platform/testo/FunzGen.h"
#include "platform/aiuti/QorAiuti.h"
#include "receipt/lines/frmVendulDett.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QTimerEvent>
#include <algorithm>
#include <vector>

namespace {

constexpr int kTaglie = 25, kColori = 20;

QString Taglia(int i) { return QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0')); }
QString Colore(int i) { return QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')); }

void Prepara()
{
    QSqlDatabase c = goDbase->Connessione(gsNomeDb);
    Schema::ApplicaDitta(c);
    auto esegui = [](const QString &sql) { goDbase->EseguiSql(gsNomeDb, sql); };
    esegui(QStringLiteral("INSERT INTO LivGruppi (LivGruppo, Descrizione) VALUES ('TG', 'Taglia'), ('CO', 'Colore')"));
    esegui(QStringLiteral("INSERT INTO UnitaMisura (UM, Descrizione) VALUES ('PZ', 'Pezzi')"));
    esegui(QStringLiteral("INSERT INTO Listini (Listino, Descrizione, Moneta, Ivato, Sconto, ScoSomSost) VALUES "
                          "('L1', 'Negozio', 'Euro', 'S', '', 'S')"));
    esegui(QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, LivGruppo1, LivGruppo2, FlagLivLis, ArtUM, "
                          "ArtUMVen, FatConVen) VALUES ('ART', 'Maglia', 'TG', 'CO', '2', 'PZ', 'PZ', 1)"));
    goDbase->IniziaTransazione(gsNomeDb);
    for (int t = 0; t < kTaglie; ++t) {
        esegui(QStringLiteral("INSERT INTO Livelli (Livello, Descrizione) VALUES ('%1', 'Taglia %1')").arg(Taglia(t)));
        esegui(QStringLiteral("INSERT INTO LivComp (LivGruppo, Livello) VALUES ('TG', '%1')").arg(Taglia(t)));
    }
    for (int k = 0; k < kColori; ++k) {
        esegui(QStringLiteral("INSERT INTO Livelli (Livello, Descrizione) VALUES ('%1', 'Colore %1')").arg(Colore(k)));
        esegui(QStringLiteral("INSERT INTO LivComp (LivGruppo, Livello) VALUES ('CO', '%1')").arg(Colore(k)));
    }
    for (int t = 0; t < kTaglie; ++t)
        for (int k = 0; k < kColori; ++k) {
            esegui(QStringLiteral("INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, DataFine, "
                                  "Prezzo, PrezzoLire, Sconto, ScoSomSost) VALUES ('ART', 'L1', '%1', '%2', "
                                  "'2026-01-01', '9999-12-31', %3, 0, '', 'M')")
                       .arg(Taglia(t), Colore(k))
                       .arg(10 + t + k));
            esegui(QStringLiteral("INSERT INTO ArticoliProg (Anno, Magazzino, Articolo, Livello1, Livello2, QtaIniziale) "
                                  "VALUES (2026, '01', 'ART', '%1', '%2', %3)")
                       .arg(Taglia(t), Colore(k))
                       .arg(t + k));
        }
    goDbase->ConfermaTransazione(gsNomeDb);
}

void Scatta(QWidget *w)
{
    auto *t = w->findChild<QTimer *>(QStringLiteral("timLinPag"));
    for (int i = 0; t && i < 5 && t->isActive(); ++i) {
        QTimerEvent tick(t->timerId());
        QCoreApplication::sendEvent(t, &tick);
    }
}

QPointer<frmVendulDeLiv> gEditor;

// The lines window with the line of ART (id 1) current, as the line entry leaves it.
void Apri(frmVendulDett &w)
{
    goDbase->EseguiSql(gsNomeDb, QStringLiteral("DELETE FROM VenduliniLiv"));
    goDbase->EseguiSql(gsNomeDb, QStringLiteral("DELETE FROM VenduliniDett"));
    goDbase->EseguiSql(gsNomeDb,
                       QStringLiteral("INSERT INTO VenduliniDett (Utente, RigDet, RigLiv, Articolo, TipoRiga, Qta, UM, "
                                      "FatCon) VALUES (%1, 1, 1, 'ART', 'A', 0, 'PZ', 1)")
                           .arg(FunzGen::LetteraleSql(goMenuClient->Utente())));
    w.osDataRif = QStringLiteral("10/05/2026");
    w.osQualeImporto = QStringLiteral("L");
    w.osIntTipo = QStringLiteral("3");
    w.osListino = QStringLiteral("L1");
    w.osListIvato = w.osPrzIvato = QStringLiteral("S");
    w.osMoneta = QStringLiteral("Euro");
    w.osCambio = QStringLiteral("1");
    w.osMonOper = QStringLiteral("/");
    w.osMagazzino = QStringLiteral("01");
    w.oiNumDecMon = 2;
    w.oiNumDecMonGes = 3;
    w.Form_Load();
    w.show();
    w.miAnnoMag = 2026;
    w.txt(20)->setText(QStringLiteral("ART"));
    w.txt(140)->setText(QStringLiteral("PZ"));
    w.osLivGruppo1 = QStringLiteral("TG");
    w.osLivGruppo2 = QStringLiteral("CO");
    w.osFlagLivLis = QStringLiteral("2");
    w.osSegnalGiac = QStringLiteral("S");
    w.ogLinPag()->RicordaMostrati();
}

double Comando(frmVendulDett &w, const char *comando)
{
    QElapsedTimer t;
    t.start();
    w.ButtonComando(QString::fromLatin1(comando));
    if (!gEditor) {
        std::fprintf(stderr, "finestra non aperta\n");
        std::exit(1);
    }
    Scatta(gEditor);
    return double(t.nsecsElapsed()) / 1e6;
}

// The bare creation: per pair its price and quantity discount read and its row inserted, in one
// transaction.
double CreazioneNuda()
{
    goDbase->EseguiSql(gsNomeDb, QStringLiteral("DELETE FROM VenduliniLiv"));
    const QString utente = goMenuClient->Utente();
    QElapsedTimer t;
    t.start();
    goDbase->IniziaTransazione(gsNomeDb);
    for (int i = 0; i < kTaglie; ++i)
        for (int k = 0; k < kColori; ++k) {
            QSqlQuery *p = goDbase->EseguiLegata(
                gsNomeDb,
                QStringLiteral("SELECT Prezzo FROM ArtListini WHERE Articolo = ? AND Listino = ? AND Livello1 = ? AND "
                               "Livello2 = ? AND DataInizio <= ? ORDER BY DataInizio DESC LIMIT 1"),
                {QStringLiteral("ART"), QStringLiteral("L1"), Taglia(i), Colore(k), QStringLiteral("2026-05-10")});
            const double prezzo = p->next() ? p->value(0).toDouble() : 0;
            p->finish();
            QSqlQuery *s = goDbase->EseguiLegata(
                gsNomeDb, QStringLiteral("SELECT Sconto FROM ScoQua WHERE Articolo = ? LIMIT 1"), {QStringLiteral("ART")});
            s->next();
            s->finish();
            QSqlQuery *n = goDbase->EseguiLegata(
                gsNomeDb,
                QStringLiteral("INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2, ValUnitario, "
                               "ValUnitarioScont, ScontoTot, UM, FatCon, PercIva) VALUES (?, 1, ?, ?, ?, ?, '', 'PZ', 1, 22)"),
                {utente, Taglia(i), Colore(k), prezzo, prezzo});
            n->finish();
        }
    goDbase->ConfermaTransazione(gsNomeDb);
    return double(t.nsecsElapsed()) / 1e6;
}

// The bare opening: the rows with their descriptions, the totals, the first row's two decodes
// and its stock.
double AperturaNuda()
{
    const QString utente = goMenuClient->Utente();
    QElapsedTimer t;
    t.start();
    {
        QSqlQuery q = goDbase->Interroga(
            gsNomeDb,
            QStringLiteral("SELECT VenduliniLiv.*, Livelli1.Descrizione, Livelli2.Descrizione FROM VenduliniLiv LEFT "
                           "JOIN Livelli Livelli1 ON Livelli1.Livello = VenduliniLiv.Livello1 LEFT JOIN Livelli Livelli2 "
                           "ON Livelli2.Livello = VenduliniLiv.Livello2 WHERE Utente = ? AND RigLiv = 1 ORDER BY "
                           "VenduliniLiv.Livello1, VenduliniLiv.Livello2"),
            {utente});
        while (q.next()) {
        }
    }
    {
        QSqlQuery q = goDbase->Interroga(
            gsNomeDb, QStringLiteral("SELECT SUM(ValTotale), SUM(Qta) FROM VenduliniLiv WHERE Utente = ? AND RigLiv = 1"),
            {utente});
        q.next();
    }
    for (const QString &l : {Taglia(0), Colore(0)}) {
        QSqlQuery q = goDbase->Interroga(gsNomeDb, QStringLiteral("SELECT Descrizione FROM Livelli WHERE Livello = ?"), {l});
        q.next();
    }
    {
        QSqlQuery q = goDbase->Interroga(
            gsNomeDb,
            QStringLiteral("SELECT SUM(QtaIniziale + QtaCarico - QtaScarico) FROM ArticoliProg WHERE Anno = 2026 AND "
                           "Articolo = ? AND Magazzino = ? AND Livello1 = ? AND Livello2 = ?"),
            {QStringLiteral("ART"), QStringLiteral("01"), Taglia(0), Colore(0)});
        q.next();
    }
    return double(t.nsecsElapsed()) / 1e6;
}

void Misura(const char *motore, int giri)
{
    // The search help over the database measured, for the decodes.
    QorAiuti aiuti;
    aiuti.Inizializza(nullptr, nullptr, nullptr, goDbase, gsNomeDb, QVariant(), 0xFFFFFF, 255, QStringLiteral("p"),
                      QStringLiteral("dd/mm/yyyy"));
    goAiuti = &aiuti;
    gsDecodHelpAbil = QStringLiteral("N");
    std::vector<double> crea, creaNuda, apri, apriNuda;
    long istruzioniCrea = 0, istruzioniApri = 0; // the statements each command sent (the last run)
    for (int g = 0; g < giri; ++g) {
        frmVendulDett w;
        Apri(w);
        ContatoreIstruzioni contatore(goDbase->Connessione(gsNomeDb));
        crea.push_back(Comando(w, "LivelliCrea"));
        istruzioniCrea = contatore.Istruzioni();
        const int righe = gEditor->dbgRiga->model()->rowCount();
        if (righe != kTaglie * kColori) {
            std::fprintf(stderr, "righe create: %d\n", righe);
            std::exit(1);
        }
        // Closed without the clean-up: the rows stay for "Livelli".
        delete gEditor.data();
        w.setEnabled(true);
        w.picDett->setEnabled(true);
        contatore.Azzera();
        apri.push_back(Comando(w, "Livelli"));
        istruzioniApri = contatore.Istruzioni();
        if (gEditor->txt(30)->text().isEmpty() || gEditor->Lab(140)->text().isEmpty()) {
            std::fprintf(stderr, "prima riga non mostrata\n");
            std::exit(1);
        }
        delete gEditor.data();
        creaNuda.push_back(CreazioneNuda());
        apriNuda.push_back(AperturaNuda());
    }
    auto riga = [](const char *cosa, double ms, double nuda) {
        const double rapporto = ms / std::max(nuda, 1e-6);
        std::printf("  %s: %.1f ms, lavoro nudo %.1f ms, rapporto %.2f (obiettivo 3): %s\n", cosa, ms, nuda, rapporto,
                    rapporto <= 3 ? "OK" : "NON RAGGIUNTO");
    };
    std::printf("%s: articolo %d x %d, mediana di %d giri\n", motore, kTaglie, kColori, giri);
    riga("LivelliCrea (500 righe create e mostrate)", Mediana(crea), Mediana(creaNuda));
    riga("Livelli (finestra mostrata, prima riga con giacenza)", Mediana(apri), Mediana(apriNuda));
    std::printf("  istruzioni inviate: LivelliCrea %ld (lavoro nudo %d), Livelli %ld (lavoro nudo 5)\n", istruzioniCrea,
                3 * kTaglie * kColori + 2, istruzioniApri);
    goAiuti = nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int giri = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    AmbienteBench ambiente(QStringLiteral("VEN"));
    gsGesTaglie = QStringLiteral("S");
    frmVendulDett::RegistraEditorLivelli(nullptr, [] {
        gEditor = new frmVendulDeLiv;
        return gEditor.data();
    });
    GestDb db;
    goDbase = &db;
    gsNomeDb = ambiente.ApriSQLite(db);
    Prepara();
    Misura("SQLite", giri);
    const QString pg = ambiente.ApriPostgres(db, QStringLiteral("bench_livelli_righe"));
    if (!pg.isEmpty()) {
        gsNomeDb = pg;
        Prepara();
        Misura("PostgreSQL", giri);
    }
    std::fflush(stdout);
    frmVendulDett::RegistraEditorLivelli({}, {});
    return 0;
}
