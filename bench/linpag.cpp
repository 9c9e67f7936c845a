// Saving one new row through the page-lines component on SQLite: p99 over many saves with 500
// and with 5,000 rows in the list, beside a bare INSERT plus a one-row read. A save must not
// read the whole list again, so the two list sizes cost about the same.
// Run with QT_QPA_PLATFORM=offscreen.
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"
#include "platform/linpag/LinPag.h"
#include "platform/dati/RecDat.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <algorithm>
#include <cstdio>
#include <vector>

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

// A fresh SQLite file with the rows table.
QString NuovoDb(QTemporaryDir &dir, GestDb &db)
{
    const QString p = dir.filePath(QStringLiteral("b.db"));
    QFile f(p);
    f.open(QIODevice::WriteOnly);
    f.close();
    const QString k = db.ApriDatabase(p);
    db.EseguiSql(k, "CREATE TABLE Righe (Utente VARCHAR(30) NOT NULL, Id INTEGER NOT NULL, Pos INTEGER, "
                    "Descr VARCHAR(40), Qta DOUBLE PRECISION, PRIMARY KEY (Utente, Id))");
    return k;
}

double P99(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(v.size() * 0.99)];
}

// p99 in ms of saving one new row through the component, the list holding `righe` rows.
double SalvaComponente(int righe, int prove)
{
    QTemporaryDir dir;
    GestDb db;
    const QString k = NuovoDb(dir, db);
    db.IniziaTransazione(k);
    for (int i = 1; i <= righe; ++i)
        db.EseguiSql(k, QStringLiteral("INSERT INTO Righe VALUES ('u', %1, %1, 'riga', 1)").arg(i));
    db.ConfermaTransazione(k);

    Lista w;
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
    w.lp.RegistraCampo("Qta", w.qta, QStringLiteral("Quantità"), {}, {}, 0, 7, 0, -1, 0, "1", LinPag::DimensioneCampo(10, 3));
    for (int c : {16, 4, 10, 13, 7, 17, 8, 6, 19, 3, 20, 0})
        w.lp.RegistraHook(c, true);
    w.lp.ApriSql("SELECT Utente, Pos, Id, Descr, Qta FROM Righe WHERE Utente = 'u' ORDER BY Pos");
    std::vector<double> tempi;
    for (int i = 0; i < prove; ++i) {
        w.lp.EseguiComando("Nuovo");
        w.descr->setText(QStringLiteral("nuova %1").arg(i));
        QElapsedTimer t;
        t.start();
        const QString r = w.lp.EseguiComando("Salva");
        tempi.push_back(t.nsecsElapsed() / 1e6);
        if (!r.isEmpty()) {
            std::fprintf(stderr, "salvataggio rifiutato: %s\n", qPrintable(r));
            return -1;
        }
    }
    return P99(tempi);
}

// p99 in ms of a bare INSERT followed by reading the row back.
double SalvaNudo(int prove)
{
    QTemporaryDir dir;
    GestDb db;
    const QString k = NuovoDb(dir, db);
    std::vector<double> tempi;
    for (int i = 1; i <= prove; ++i) {
        QElapsedTimer t;
        t.start();
        db.EseguiSql(k, QStringLiteral("INSERT INTO Righe VALUES ('u', %1, %1, 'nuova', 1)").arg(i));
        RecDat rd;
        const QString h = rd.Apri(&db, k, QString(), QStringLiteral("SELECT * FROM Righe WHERE Utente = 'u' AND Id = %1").arg(i),
                                  false, RecDat::Snapshot);
        (void)rd.LeggiCampo(h, "Descr");
        tempi.push_back(t.nsecsElapsed() / 1e6);
    }
    return P99(tempi);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int prove = 400;
    const double nudo = SalvaNudo(prove);
    const double p500 = SalvaComponente(500, prove);
    const double p5000 = SalvaComponente(5000, prove);
    std::printf("INSERT + lettura di una riga, p99: %.3f ms\n", nudo);
    std::printf("Salva dal componente, 500 righe, p99: %.3f ms\n", p500);
    std::printf("Salva dal componente, 5000 righe, p99: %.3f ms\n", p5000);
    std::printf("rapporto 5000/500: %.2f (limite 1,5); limite p99 5 ms: %s\n", p5000 / p500,
                p500 <= 5 && p5000 <= 5 ? "rispettato" : "superato");
    return 0;
}
