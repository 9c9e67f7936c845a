// A new line saved into a receipt of 300 lines through the lines window's "Salva" (the command
// the toolbar, the keys and the barcode reading use), beside the least work that gives the same
// result.
//   Program: the lines window open on the user's 300 lines, a new line typed (outside the
//   measure); timed: "Salva" (numbering, the hooks, the write, the running totals, the line
//   shown in the grid and the new line after it).
//   Bare: the last position read and the INSERT, prepared and bound, in autocommit as the save
//   is; the new row appended to a plain QTableWidget holding the same 300 rows (it stands for
//   the window's grid).
// Both sides put the receipt back to 300 lines after each round, untimed. The save's statements
// must not grow with the receipt's length: they are also counted at 30 lines.
// Goal: within 3 times the bare work.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_salva_riga [rounds, default 300] [--fumo]
//   PostgreSQL as well when VENDULINI_BENCH_PGHOST (…_PGUSER, …_PGPORT, …_PGPASSWORD, …_PGDB)
//   or the test server's VENDULINI_TEST_PGHOST (…_PGUSER, …_PGPORT) name a server.
#include "AmbienteBench.h"
#include "Banco.h"
#include "common/Globali.h"
#include "common/Schema.h"
#include "contatore/ContatoreIstruzioni.h"
#include "platform/aiuti/QorAiuti.h"
#include "platform/dati/GestDb.h"
#include "platform/testo/FunzGen.h"
#include "receipt/lines/frmVendulDett.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <memory>

namespace {

constexpr int kColonne = 8;

void Righe(int quante)
{
    const QString utente = FunzGen::LetteraleSql(goMenuClient->Utente());
    goDbase->EseguiSql(gsNomeDb, QStringLiteral("DELETE FROM VenduliniDett"));
    goDbase->IniziaTransazione(gsNomeDb);
    for (int i = 1; i <= quante; ++i)
        goDbase->EseguiSql(gsNomeDb,
                           QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, "
                                          "Descrizione, Qta, ValTotale, UM, FatCon, GruppoVen, MastroVen, ContoVen) "
                                          "VALUES (%1, %2, %2, 'A', 'A1', 'Vite', 1, 10, 'PZ', 1, '04', '01', '0001')")
                               .arg(utente)
                               .arg(i));
    goDbase->ConfermaTransazione(gsNomeDb);
}

void Taglia() { goDbase->EseguiSql(gsNomeDb, QStringLiteral("DELETE FROM VenduliniDett WHERE RigDet > 300")); }

// The lines window over the user's lines, on a new line typed.
std::unique_ptr<frmVendulDett> Apri()
{
    auto w = std::make_unique<frmVendulDett>();
    w->osMoneta = QStringLiteral("Euro");
    w->osCambio = QStringLiteral("1");
    w->oiNumDecMon = 2;
    w->osGruppoMer = QStringLiteral("04");
    w->osMastroMer = QStringLiteral("01");
    w->osContoMer = QStringLiteral("0001");
    w->Form_Load();
    w->ButtonComando(QStringLiteral("Nuovo"));
    w->txt(20)->setText(QStringLiteral("A1"));
    w->txt(23)->setText(QStringLiteral("Vite"));
    w->txt(30)->setText(QStringLiteral("1"));
    w->txt(70)->setText(QStringLiteral("10"));
    w->txt(140)->setText(QStringLiteral("PZ"));
    w->txt(150)->setText(QStringLiteral("1"));
    return w;
}

void Salva(frmVendulDett &w)
{
    const QString r = w.ButtonComando(QStringLiteral("Salva")).toString();
    if (!r.isEmpty())
        Fallito(QStringLiteral("salvataggio rifiutato: ") + r);
}

long Conta()
{
    QSqlQuery q(goDbase->Connessione(gsNomeDb));
    q.exec(QStringLiteral("SELECT COUNT(*) FROM VenduliniDett"));
    return q.next() ? long(q.value(0).toLongLong()) : -1;
}

void Prova(Banco &banco, int giri)
{
    QSqlDatabase conn = goDbase->Connessione(gsNomeDb);
    Schema::ApplicaDitta(conn);
    goDbase->EseguiSql(gsNomeDb, QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, ArtUM) VALUES ('A1', 'Vite', 'PZ')"));
    // The save's statements at 30 lines (the second save: the first prepares the statements),
    // against those counted at 300 below.
    long corte = 0;
    Righe(30);
    for (int i = 0; i < 2; ++i) {
        auto w = Apri();
        ContatoreIstruzioni conta(conn);
        Salva(*w);
        corte = conta.Istruzioni();
    }
    Righe(300);

    std::unique_ptr<frmVendulDett> w;
    Banco::Lato programma{[&](int) { Salva(*w); }, [&](int) { w = Apri(); },
                          [&](int) {
                              w.reset();
                              if (Conta() != 301)
                                  Fallito(QStringLiteral("riga non salvata"));
                              Taglia();
                          }};

    QSqlQuery leggi(conn), scrivi(conn);
    leggi.prepare(QStringLiteral("SELECT RigDet FROM VenduliniDett WHERE Utente = ? ORDER BY RigDet DESC LIMIT 1"));
    scrivi.prepare(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Descrizione, "
                                  "Qta, ValTotale, UM, FatCon, GruppoVen, MastroVen, ContoVen) VALUES (?, ?, ?, 'A', ?, "
                                  "?, ?, ?, ?, ?, '04', '01', '0001')"));
    const QString utente = goMenuClient->Utente();
    QTableWidget griglia(300, kColonne);
    for (int r = 0; r < 300; ++r)
        for (int c = 0; c < kColonne; ++c)
            griglia.setItem(r, c, new QTableWidgetItem(QString::number(r + c)));
    griglia.show();
    Banco::Lato nudo{[&](int) {
                         leggi.addBindValue(utente);
                         if (!leggi.exec())
                             Fallito(leggi.lastError().text());
                         const int ultima = leggi.next() ? leggi.value(0).toInt() : 0;
                         leggi.finish();
                         const QVariantList valori{utente, ultima + 1, ultima + 1, QStringLiteral("A1"),
                                                   QStringLiteral("Vite"), 1, 10, QStringLiteral("PZ"), 1};
                         for (const QVariant &v : valori)
                             scrivi.addBindValue(v);
                         if (!scrivi.exec())
                             Fallito(scrivi.lastError().text());
                         const int r = griglia.rowCount();
                         griglia.insertRow(r);
                         for (int c = 0; c < kColonne && c < valori.size(); ++c)
                             griglia.setItem(r, c, new QTableWidgetItem(valori.at(c).toString()));
                         griglia.scrollToBottom();
                         QCoreApplication::processEvents();
                     },
                     {},
                     [&](int) {
                         if (Conta() != 301)
                             Fallito(QStringLiteral("riga nuda non salvata"));
                         Taglia();
                         griglia.setRowCount(300);
                     }};
    const Banco::Esito e = banco.Confronta(QStringLiteral("salvataggio di una riga (300 righe)"), 3, giri, programma,
                                           nudo, {conn});
    std::printf("    istruzioni del salvataggio: %ld con 300 righe, %ld con 30 righe: %s\n", e.istruzioniA, corte,
                e.istruzioniA <= corte ? "non crescono" : "CRESCONO");
}

} // namespace

int main(int argc, char **argv)
{
    Banco banco(argc, argv);
    QApplication app(argc, argv);
    const int giri = int(banco.Intero(1, 300, 3));
    AmbienteBench ambiente(QStringLiteral("VEN"));
    gsGesTaglie = QStringLiteral("N");
    gsDecodHelpAbil = QStringLiteral("N");
    GestDb db;
    goDbase = &db;
    // The window decodes its fields through the search help.
    QorAiuti aiuti;
    goAiuti = &aiuti;
    const auto collega = [&] {
        aiuti.Inizializza(nullptr, nullptr, nullptr, goDbase, gsNomeDb, QVariant(), glColNormale, glColErrore,
                          QStringLiteral("p"), QStringLiteral("dd/mm/yyyy"));
    };
    gsNomeDb = ambiente.ApriSQLite(db);
    collega();
    banco.Motore(QStringLiteral("SQLite"));
    Prova(banco, giri);
    gsNomeDb = ambiente.ApriPostgres(db, QStringLiteral("bench_salva_riga"));
    if (!gsNomeDb.isEmpty()) {
        collega();
        banco.Motore(QStringLiteral("PostgreSQL"));
        Prova(banco, giri);
    }
    goAiuti = nullptr;
    goDbase = nullptr;
    return banco.Uscita();
}
