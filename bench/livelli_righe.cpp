// The level-rows window on an article of 25 sizes by 20 colours (a price per pair, a price and
// a stock row per pair), offscreen, through the lines window's commands, each beside the least
// work that gives the same rows and the same window:
// - "LivelliCrea". Program: the lines window on the article's line (opened untimed); timed: the
//   command until the 500 rows are created (priced, discounted, saved in one transaction) and
//   listed in the window. Bare: per pair its price and quantity discount read and its row
//   inserted, prepared and bound, in one transaction; the 500 rows put into a plain
//   QTableWidget (standing for the window's grid) in a plain window, shown.
// - "Livelli" on those rows. Program: timed, the command until the window is shown with its
//   first row decoded and its stock. Bare: the rows with their levels' descriptions, the
//   totals, the first row's stock, each one prepared statement, and the rows put into a plain
//   QTableWidget in a plain window, shown.
// The windows are closed after the measure on both sides. Each goal: within 3 times its bare work.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_livelli_righe [rounds, default 15] [--fumo]
//   PostgreSQL as well when VENDULINI_BENCH_PGHOST (…_PGUSER, …_PGPORT, …_PGPASSWORD, …_PGDB)
//   or the test server's VENDULINI_TEST_PGHOST (…_PGUSER, …_PGPORT) name a server.
#include "Banco.h"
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
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QTimerEvent>
#include <algorithm>
#include <memory>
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

void Comando(frmVendulDett &w, const char *comando)
{
    w.ButtonComando(QString::fromLatin1(comando));
    if (!gEditor)
        Fallito(QStringLiteral("finestra non aperta"));
    Scatta(gEditor);
}

// The bare sides' statements, prepared once, and their plain window with its grid.
class Nuda {
public:
    explicit Nuda(QSqlDatabase c)
        : prezzo(c), sconto(c), inserisci(c), svuota(c), righe(c), totali(c), giacenza(c), mC(c), mGriglia(&mFinestra)
    {
        prezzo.prepare(QStringLiteral("SELECT Prezzo FROM ArtListini WHERE Articolo = ? AND Listino = ? AND Livello1 = ? "
                                      "AND Livello2 = ? AND DataInizio <= ? ORDER BY DataInizio DESC LIMIT 1"));
        sconto.prepare(QStringLiteral("SELECT Sconto FROM ScoQua WHERE Articolo = ? LIMIT 1"));
        inserisci.prepare(QStringLiteral("INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2, ValUnitario, "
                                         "ValUnitarioScont, ScontoTot, UM, FatCon, PercIva) VALUES (?, 1, ?, ?, ?, ?, '', "
                                         "'PZ', 1, 22)"));
        svuota.prepare(QStringLiteral("DELETE FROM VenduliniLiv WHERE Utente = ?"));
        righe.prepare(QStringLiteral(
            "SELECT VenduliniLiv.*, Livelli1.Descrizione, Livelli2.Descrizione FROM (VenduliniLiv LEFT JOIN Livelli "
            "Livelli1 ON Livelli1.Livello = VenduliniLiv.Livello1) LEFT JOIN Livelli Livelli2 ON Livelli2.Livello = "
            "VenduliniLiv.Livello2 WHERE Utente = ? AND RigLiv = 1 ORDER BY VenduliniLiv.Livello1, VenduliniLiv.Livello2"));
        totali.prepare(QStringLiteral("SELECT SUM(ValTotale), SUM(Qta) FROM VenduliniLiv WHERE Utente = ? AND RigLiv = 1"));
        giacenza.prepare(QStringLiteral("SELECT SUM(QtaIniziale + QtaCarico - QtaScarico) FROM ArticoliProg WHERE Anno = "
                                        "2026 AND Articolo = ? AND Magazzino = ? AND Livello1 = ? AND Livello2 = ?"));
        for (QSqlQuery *q : {&prezzo, &sconto, &righe, &totali, &giacenza})
            q->setForwardOnly(true);
        mGriglia.setColumnCount(8);
        mFinestra.resize(800, 600);
    }

    void Svuota()
    {
        Esegui(svuota, {QStringLiteral("nudo")});
        mFinestra.hide();
        mGriglia.setRowCount(0);
    }

    // Every pair's price and discount read, its row inserted; the rows listed.
    void Crea()
    {
        mC.transaction();
        struct Riga {
            QString l1, l2;
            double prezzo;
        };
        std::vector<Riga> fatte;
        fatte.reserve(kTaglie * kColori);
        for (int i = 0; i < kTaglie; ++i)
            for (int k = 0; k < kColori; ++k) {
                Esegui(prezzo, {QStringLiteral("ART"), QStringLiteral("L1"), Taglia(i), Colore(k),
                                QStringLiteral("2026-05-10")});
                const double p = prezzo.next() ? prezzo.value(0).toDouble() : 0;
                prezzo.finish();
                Esegui(sconto, {QStringLiteral("ART")});
                sconto.next();
                sconto.finish();
                Esegui(inserisci, {QStringLiteral("nudo"), Taglia(i), Colore(k), p, p});
                fatte.push_back({Taglia(i), Colore(k), p});
            }
        if (!mC.commit())
            Fallito(QStringLiteral("commit nudo"));
        mGriglia.setRowCount(int(fatte.size()));
        int r = 0;
        for (const Riga &f : fatte) {
            Cella(r, 0, f.l1);
            Cella(r, 1, f.l2);
            Cella(r, 2, QStringLiteral("0"));
            Cella(r, 3, QString::number(f.prezzo, 'f', 2));
            Cella(r, 4, QString::number(f.prezzo, 'f', 2));
            Cella(r, 5, QStringLiteral("0,00"));
            ++r;
        }
        Mostra();
    }

    // The rows of the program's line with their descriptions, the totals, the first row's stock.
    void Apri(const QString &utente)
    {
        Esegui(righe, {utente});
        int r = 0;
        mGriglia.setRowCount(kTaglie * kColori);
        QString l1, l2;
        while (righe.next()) {
            if (r == 0) {
                l1 = righe.value(QStringLiteral("Livello1")).toString();
                l2 = righe.value(QStringLiteral("Livello2")).toString();
            }
            Cella(r, 0, righe.value(QStringLiteral("Livello1")).toString());
            Cella(r, 1, righe.value(QStringLiteral("Livello2")).toString());
            Cella(r, 2, righe.value(QStringLiteral("Qta")).toString());
            Cella(r, 3, righe.value(QStringLiteral("ValUnitario")).toString());
            Cella(r, 4, righe.value(QStringLiteral("ValUnitarioScont")).toString());
            Cella(r, 5, righe.value(QStringLiteral("ValTotale")).toString());
            ++r;
        }
        righe.finish();
        if (r != kTaglie * kColori)
            Fallito(QStringLiteral("righe nude lette: %1").arg(r));
        Esegui(totali, {utente});
        totali.next();
        totali.finish();
        Esegui(giacenza, {QStringLiteral("ART"), QStringLiteral("01"), l1, l2});
        giacenza.next();
        giacenza.finish();
        Mostra();
    }

    int Righe() const { return mGriglia.rowCount(); }
    void Chiudi() { mFinestra.hide(); }

private:
    void Esegui(QSqlQuery &q, const QVariantList &v)
    {
        for (int i = 0; i < v.size(); ++i)
            q.bindValue(i, v[i]);
        if (!q.exec())
            Fallito(q.lastError().text());
    }
    void Cella(int r, int c, const QString &testo)
    {
        if (QTableWidgetItem *i = mGriglia.item(r, c))
            i->setText(testo);
        else
            mGriglia.setItem(r, c, new QTableWidgetItem(testo));
    }
    void Mostra()
    {
        mGriglia.resize(760, 500);
        mFinestra.show();
        mGriglia.selectRow(0);
        QCoreApplication::processEvents();
    }

    QSqlQuery prezzo, sconto, inserisci, svuota, righe, totali, giacenza;
    QSqlDatabase mC;
    QWidget mFinestra;
    QTableWidget mGriglia;
};

void Misura(Banco &banco, int giri)
{
    // The search help over the database measured, for the decodes.
    QorAiuti aiuti;
    aiuti.Inizializza(nullptr, nullptr, nullptr, goDbase, gsNomeDb, QVariant(), 0xFFFFFF, 255, QStringLiteral("p"),
                      QStringLiteral("dd/mm/yyyy"));
    goAiuti = &aiuti;
    gsDecodHelpAbil = QStringLiteral("N");
    QSqlDatabase c = goDbase->Connessione(gsNomeDb);
    Nuda nuda(c);
    std::unique_ptr<frmVendulDett> w;
    const auto chiudiEditor = [&] {
        // Closed without the clean-up: the rows stay.
        delete gEditor.data();
        if (w) {
            w->setEnabled(true);
            w->picDett->setEnabled(true);
        }
    };

    banco.Confronta(
        QStringLiteral("LivelliCrea (500 righe create e mostrate)"), 3, giri,
        {[&](int) { Comando(*w, "LivelliCrea"); },
         [&](int) {
             w.reset();
             w = std::make_unique<frmVendulDett>();
             Apri(*w);
         },
         [&](int) {
             const int righe = gEditor->dbgRiga->model()->rowCount();
             if (righe != kTaglie * kColori)
                 Fallito(QStringLiteral("righe create: %1").arg(righe));
             chiudiEditor();
         }},
        {[&](int) { nuda.Crea(); }, [&](int) { nuda.Svuota(); },
         [&](int) {
             if (nuda.Righe() != kTaglie * kColori)
                 Fallito(QStringLiteral("righe nude create"));
             nuda.Chiudi();
         }},
        {c});
    nuda.Svuota();

    // The rows of the last creation stay for "Livelli".
    banco.Confronta(
        QStringLiteral("Livelli (finestra mostrata, prima riga con giacenza)"), 3, giri,
        {[&](int) { Comando(*w, "Livelli"); }, {},
         [&](int) {
             if (gEditor->txt(30)->text().isEmpty() || gEditor->Lab(140)->text().isEmpty())
                 Fallito(QStringLiteral("prima riga non mostrata"));
             chiudiEditor();
         }},
        {[&](int) { nuda.Apri(goMenuClient->Utente()); }, {}, [&](int) { nuda.Chiudi(); }}, {c});
    w.reset();
    goAiuti = nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    Banco banco(argc, argv);
    QApplication app(argc, argv);
    const int giri = int(banco.Intero(1, 15, 2));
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
    banco.Motore(QStringLiteral("SQLite"));
    Misura(banco, giri);
    const QString pg = ambiente.ApriPostgres(db, QStringLiteral("bench_livelli_righe"));
    if (!pg.isEmpty()) {
        gsNomeDb = pg;
        Prepara();
        banco.Motore(QStringLiteral("PostgreSQL"));
        Misura(banco, giri);
    }
    frmVendulDett::RegistraEditorLivelli({}, {});
    return banco.Uscita();
}
