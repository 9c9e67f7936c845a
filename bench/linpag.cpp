// Saving one new row through the page-lines component (a list window's save: the hooks, the
// write, the row shown in the grid), on SQLite, with 5,000 rows in the list.
//   Program: the component over the rows table, on a new row typed (untimed); timed: "Salva".
//   Bare: the INSERT returning what was saved, prepared and bound, on the same table holding
//   the same 5,000 rows, and the row appended to a plain QTableWidget holding
//   the same rows (it stands for the component's grid).
// A save must not read the whole list again, so the list's length must not matter: the same
// save with 500 rows in the list is the second comparison's bare side.
// Goals: with 5,000 rows within 3 times the bare work, and within 1.5 times the save with 500.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_linpag [rounds, default 400] [--fumo]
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

// A fresh SQLite file with the rows table holding righe rows.
QString NuovoDb(QTemporaryDir &dir, GestDb &db, const QString &nome, int righe)
{
    const QString p = dir.filePath(nome);
    QFile f(p);
    f.open(QIODevice::WriteOnly);
    f.close();
    const QString k = db.ApriDatabase(p);
    db.EseguiSql(k, "CREATE TABLE Righe (Utente VARCHAR(30) NOT NULL, Id INTEGER NOT NULL, Pos INTEGER, "
                    "Descr VARCHAR(40), Qta DOUBLE PRECISION, PRIMARY KEY (Utente, Id))");
    db.IniziaTransazione(k);
    for (int i = 1; i <= righe; ++i)
        db.EseguiSql(k, QStringLiteral("INSERT INTO Righe VALUES ('u', %1, %1, 'riga', 1)").arg(i));
    db.ConfermaTransazione(k);
    return k;
}

// The component over the rows of a database of its own.
class Componente {
public:
    Componente(QTemporaryDir &dir, const QString &nome, int righe) : k(NuovoDb(dir, db, nome, righe))
    {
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
        w.lp.ApriSql("SELECT Utente, Pos, Id, Descr, Qta FROM Righe WHERE Utente = 'u' ORDER BY Pos");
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
    QString k;
    Lista w;
};

} // namespace

int main(int argc, char **argv)
{
    Banco banco(argc, argv);
    QApplication app(argc, argv);
    const int giri = int(banco.Intero(1, 400, 3));
    const int righe = int(banco.Intero(99, 5000, 50));
    QTemporaryDir dir;
    Componente grande(dir, QStringLiteral("grande.db"), righe), piccolo(dir, QStringLiteral("piccolo.db"), righe / 10);

    // The bare side: its own copy of the same rows.
    GestDb dbNudo;
    const QString kn = NuovoDb(dir, dbNudo, QStringLiteral("nudo.db"), righe);
    QSqlDatabase c = dbNudo.Connessione(kn);
    QSqlQuery scrivi(c);
    scrivi.prepare(QStringLiteral("INSERT INTO Righe (Utente, Id, Pos, Descr, Qta) VALUES (?, ?, ?, ?, ?) RETURNING "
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

    banco.Motore(QStringLiteral("SQLite"));
    banco.Confronta(QStringLiteral("Salva dal componente, %1 righe, sul lavoro nudo").arg(righe), 3, giri, grande.Lato(),
                    nudo, {grande.db.Connessione(grande.k), c});
    banco.Confronta(QStringLiteral("Salva dal componente, %1 righe, su %2 righe").arg(righe).arg(righe / 10), 1.5, giri,
                    grande.Lato(), piccolo.Lato(), {grande.db.Connessione(grande.k), piccolo.db.Connessione(piccolo.k)});
    return banco.Uscita();
}
