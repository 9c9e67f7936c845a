// Saving one new row through the page-lines component (a list window's save: the hooks, the
// write, the row shown in the grid), with 5,000 rows in the list, on SQLite (a file per side) and
// on PostgreSQL when a server is named (a table per side in one database).
//   Program: the component over the rows table, on a new row typed (untimed); timed: "Salva".
//   Bare: the INSERT returning what was saved, prepared and bound, on the same table holding
//   the same 5,000 rows, and the row appended to a plain QTableWidget holding
//   the same rows (it stands for the component's grid).
// A save must not read the whole list again, so the list's length must not matter: the same
// save with 500 rows in the list is the second comparison's bare side.
// Goals: with 5,000 rows within 3 times the bare work, and within 1.5 times the save with 500.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_linpag [rounds, default 400] [--fumo]
//   PostgreSQL as well when VENDULINI_BENCH_PGHOST (…_PGUSER, …_PGPORT, …_PGPASSWORD, …_PGDB)
//   or the test server's VENDULINI_TEST_PGHOST (…_PGUSER, …_PGPORT) name a server.
#include "AmbienteBench.h"
#include "Banco.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"
#include "platform/linpag/LinPag.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlError>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <functional>

namespace {

class Lista : public QWidget, public FinestraLinPag {
public:
    Lista()
    {
        barra = new QToolBar(this);
        griglia = new QTableView(this);
        contatore = new QLineEdit(this);
        utente = new QLineEdit(this);
        pos = new QLineEdit(this);
        id = new QLabel(this);
        descr = new QLineEdit(this);
        qta = new QLineEdit(this);
    }
    int PersLPaPri(int op, QVariant &, QVariantList &) override
    {
        if (op == LinPag::OpSalva && pos->text().isEmpty()) {
            pos->setText(QString::number(++ultimo));
            id->setText(QString::number(ultimo));
        }
        return 0;
    }
    int PersLPaDop(int, QVariant &, QVariantList &) override { return 0; }
    QVariant ovField(int, const QString &) override { return {}; }
    QVariant ovfrmBookmark() const override { return {}; }
    void ImpostaOvfrmBookmark(const QVariant &) override {}
    void DatRefresh() override {}
    void ChiudiFrm() override {}
    void MenuFrm() override {}

    LinPag lp;
    QToolBar *barra;
    QTableView *griglia;
    QLineEdit *contatore, *utente, *pos, *descr, *qta;
    QLabel *id;
    int ultimo = 0;
};

// Opens the database a side works on, by the side's name, in the GestDb given; its key.
using Apertura = std::function<QString(GestDb &, const QString &)>;

// The side's rows table (named after the side, so the sides can share a database) holding
// righe rows.
void NuoveRighe(GestDb &db, const QString &k, const QString &tabella, int righe)
{
    db.EseguiSql(k, QStringLiteral("CREATE TABLE %1 (Utente VARCHAR(30) NOT NULL, Id INTEGER NOT NULL, Pos INTEGER, "
                                   "Descr VARCHAR(40), Qta DOUBLE PRECISION, PRIMARY KEY (Utente, Id))")
                        .arg(tabella));
    db.IniziaTransazione(k);
    for (int i = 1; i <= righe; ++i)
        db.EseguiSql(k, QStringLiteral("INSERT INTO %1 VALUES ('u', %2, %2, 'riga', 1)").arg(tabella).arg(i));
    db.ConfermaTransazione(k);
}

// The component over the rows of a table of its own.
class Componente {
public:
    Componente(const Apertura &apri, const QString &nome, int righe)
        : k(apri(db, nome)), tabella(QStringLiteral("Righe") + nome)
    {
        NuoveRighe(db, k, tabella, righe);
        w.ultimo = righe;
        w.lp.Form(&w, &w);
        w.lp.Toolbar(w.barra);
        w.lp.MotoreDb(&db);
        w.lp.NomeDb(k);
        w.lp.CampoContaRighe(w.contatore);
        w.lp.GrigliaDati(w.griglia);
        w.utente->setText("u");
        w.lp.RegistraCampo("Utente", w.utente, {}, {}, {}, 1, -1, 2);
        w.lp.RegistraCampo("Pos", w.pos, {}, {}, {}, 1, 3, 0, -1, 0, {}, 0, true);
        w.lp.RegistraCampo("Id", w.id, {}, {}, {}, 0, -1, 0, -1, 0, {}, 0, true);
        w.lp.RegistraCampo("Descr", w.descr);
        w.lp.RegistraCampo("Qta", w.qta, QStringLiteral("Quantità"), {}, {}, 0, 7, 0, -1, 0, "1",
                           LinPag::DimensioneCampo(10, 3));
        for (int c : {16, 4, 10, 13, 7, 17, 8, 6, 19, 3, 20, 0})
            w.lp.RegistraHook(c, true);
        w.lp.ApriSql(QStringLiteral("SELECT Utente, Pos, Id, Descr, Qta FROM %1 WHERE Utente = 'u' ORDER BY Pos").arg(tabella));
        w.show();
    }
    Banco::Lato Lato()
    {
        return {[this](int) {
                    const QString r = w.lp.EseguiComando("Salva");
                    if (!r.isEmpty())
                        Fallito(QStringLiteral("salvataggio rifiutato: ") + r);
                },
                [this](int giro) {
                    w.lp.EseguiComando("Nuovo");
                    w.descr->setText(QStringLiteral("nuova %1").arg(giro));
                }};
    }

    GestDb db;
    QString k, tabella;
    Lista w;
};

// The two comparisons on the databases apri opens.
void Prova(Banco &banco, int giri, int righe, const Apertura &apri)
{
    Componente grande(apri, QStringLiteral("Grande"), righe), piccolo(apri, QStringLiteral("Piccola"), righe / 10);

    // The bare side: its own copy of the same rows.
    GestDb dbNudo;
    const QString kn = apri(dbNudo, QStringLiteral("Nuda"));
    NuoveRighe(dbNudo, kn, QStringLiteral("RigheNuda"), righe);
    QSqlDatabase c = dbNudo.Connessione(kn);
    QSqlQuery scrivi(c);
    scrivi.prepare(QStringLiteral("INSERT INTO RigheNuda (Utente, Id, Pos, Descr, Qta) VALUES (?, ?, ?, ?, ?) RETURNING "
                                  "Utente, Pos, Id, Descr, Qta"));
    scrivi.setForwardOnly(true);
    QTableWidget griglia(righe, 5);
    for (int r = 0; r < righe; ++r)
        for (int col = 0; col < 5; ++col)
            griglia.setItem(r, col, new QTableWidgetItem(col == 3 ? QStringLiteral("riga") : QString::number(r + 1)));
    griglia.show();
    int ultimo = righe;
    const Banco::Lato nudo{[&](int giro) {
        ++ultimo;
        const QVariantList valori{QStringLiteral("u"), ultimo, ultimo, QStringLiteral("nuova %1").arg(giro), 1};
        for (const QVariant &v : valori)
            scrivi.addBindValue(v);
        if (!scrivi.exec() || !scrivi.next())
            Fallito(scrivi.lastError().text());
        const int r = griglia.rowCount();
        griglia.insertRow(r);
        for (int col = 0; col < 5; ++col)
            griglia.setItem(r, col, new QTableWidgetItem(scrivi.value(col).toString()));
        scrivi.finish();
        griglia.setCurrentCell(r, 3);
    }};

    banco.Confronta(QStringLiteral("Salva dal componente, %1 righe, sul lavoro nudo").arg(righe), 3, giri, grande.Lato(),
                    nudo, {grande.db.Connessione(grande.k), c});
    banco.Confronta(QStringLiteral("Salva dal componente, %1 righe, su %2 righe").arg(righe).arg(righe / 10), 1.5, giri,
                    grande.Lato(), piccolo.Lato(), {grande.db.Connessione(grande.k), piccolo.db.Connessione(piccolo.k)});
}

} // namespace

int main(int argc, char **argv)
{
    Banco banco(argc, argv);
    QApplication app(argc, argv);
    const int giri = int(banco.Intero(1, 400, 3));
    const int righe = int(banco.Intero(99, 5000, 50));
    QTemporaryDir dir;
    banco.Motore(QStringLiteral("SQLite"));
    Prova(banco, giri, righe, [&](GestDb &db, const QString &nome) {
        const QString p = dir.filePath(nome + QStringLiteral(".db"));
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.close();
        return db.ApriDatabase(p);
    });
    // One database for the three sides: emptied by the first that opens it.
    GestDb prima;
    if (!AmbienteBench::ApriPostgres(prima, QStringLiteral("bench_linpag")).isEmpty()) {
        banco.Motore(QStringLiteral("PostgreSQL"));
        Prova(banco, giri, righe, [](GestDb &db, const QString &) {
            return AmbienteBench::ApriPostgres(db, QStringLiteral("bench_linpag"), false);
        });
    }
    return banco.Uscita();
}
