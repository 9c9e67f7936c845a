// The article search windows on a large catalogue, F2 (by code, "g00123") and F3 (by
// description, "pent"), a text typed a key at a time, beside the least work that lists the same
// rows.
//   Program: the search help's window open on the catalogue and shown (untimed); timed, each key
//   typed into its filter and the window left to read and draw its list (the events the key
//   leaves, run as the event loop runs them); between rounds the filter emptied, untimed.
//   Bare: per key, the rows the list shows for the text typed so far, by one statement prepared
//   once that reads them through an index in their order: on SQLite the code's own key (NOCASE)
//   or the index (Descrizione COLLATE NOCASE, Articolo); on PostgreSQL the lower case under the
//   "C" collation, through the schema's expression indexes. Every row read.
// The list the window shows at the end of a round is checked against the bare rows. Each key's
// program time is printed (median over the rounds). Goal: within 3 times the bare work.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_ricerca [articles, default 1,000,000] [rounds,
//   default 15] [--fumo: 13,000 articles, 2 rounds]
//   PostgreSQL as well when VENDULINI_BENCH_PGHOST (…) or the test server's VENDULINI_TEST_PGHOST
//   name a server (the catalogue is kept in bench_ricerca for later runs of the same size).
#include "AmbienteBench.h"
#include "Banco.h"

#include "common/GeneraCatalogo.h"
#include "common/Globali.h"
#include "platform/aiuti/QorAiuti.h"
#include "platform/aiuti/frmQorCerca.h"
#include "platform/dati/GestDb.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <vector>

namespace {

struct Ricerca {
    const char *nome;
    int tasto;          // 113 F2, 114 F3
    const char *testo;  // typed a key at a time
};

// The bare statement of a search, for the engine: the window's columns, the rows from the
// typed beginning on in the index's order.
QString SqlNudo(bool pg, bool perCodice)
{
    const QString colonna = perCodice ? QStringLiteral("Articolo") : QStringLiteral("Descrizione");
    const QString ordine = pg ? QStringLiteral("lower(CAST(%1 AS TEXT)) COLLATE \"C\"").arg(colonna)
                              : colonna + QStringLiteral(" COLLATE NOCASE");
    return QStringLiteral("SELECT Articolo, Descrizione, BarCode, Sconto FROM Articoli WHERE %1 >= ? AND %1 < ? "
                          "ORDER BY %1, Articolo LIMIT 500")
        .arg(ordine);
}

// The texts above every text beginning with the prefix (its last character the next one).
QString Oltre(QString prefisso)
{
    prefisso.back() = QChar(prefisso.back().unicode() + 1);
    return prefisso;
}

class Nuda {
public:
    Nuda(QSqlDatabase c, const QString &sql) : mQ(c)
    {
        mQ.setForwardOnly(true);
        if (!mQ.prepare(sql))
            Fallito(sql + QStringLiteral(": ") + mQ.lastError().text());
    }
    QList<QVariantList> Righe(const QString &testo)
    {
        const QString p = testo.toLower();
        mQ.bindValue(0, p);
        mQ.bindValue(1, Oltre(p));
        if (!mQ.exec())
            Fallito(mQ.lastError().text());
        QList<QVariantList> righe;
        while (mQ.next())
            righe << QVariantList{mQ.value(0), mQ.value(1), mQ.value(2), mQ.value(3)};
        mQ.finish();
        return righe;
    }

private:
    QSqlQuery mQ;
};

QStringList Codici(const QList<QVariantList> &righe)
{
    QStringList c;
    for (const QVariantList &r : righe)
        c << r.value(0).toString();
    return c;
}

QStringList CodiciLista(const frmQorCerca *f)
{
    QStringList c;
    const QAbstractItemModel *m = f->vista()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        c << m->index(r, 0).data().toString();
    return c;
}

// The events a key leaves (the list's reading, then its drawing), run as the loop runs them.
void Lascia()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void Misura(Banco &banco, QorAiuti &aiuti, QSqlDatabase c, bool pg, const Ricerca &r, int giri)
{
    const QString testo = QString::fromLatin1(r.testo);
    Nuda nuda(c, SqlNudo(pg, r.tasto == 113));
    const QStringList attese = Codici(nuda.Righe(testo));
    if (attese.isEmpty())
        Fallito(QStringLiteral("nessun articolo per \"%1\"").arg(testo));
    std::vector<std::vector<double>> perTasto(size_t(testo.size()));
    std::vector<double> primaVolta;
    QLineEdit campo;
    QLabel descr;
    bool misurato = false;
    QTimer::singleShot(0, [&] {
        auto *f = qobject_cast<frmQorCerca *>(QApplication::activeModalWidget());
        if (!f)
            Fallito(QStringLiteral("la finestra di ricerca non si è aperta"));
        Lascia();
        const int primoTimed = 1, ultimoTimed = giri;
        banco.Confronta(QStringLiteral("ricerca %1 \"%2\"").arg(QString::fromLatin1(r.nome), testo), 3, giri,
                        {[&](int giro) {
                             QElapsedTimer t;
                             for (int k = 0; k < testo.size(); ++k) {
                                 t.start();
                                 QTest::keyClick(f->filtro(), testo.at(k).toLatin1());
                                 Lascia();
                                 const double ms = double(t.nsecsElapsed()) / 1e6;
                                 if (giro == 0)
                                     primaVolta.push_back(ms);
                                 else if (giro >= primoTimed && giro <= ultimoTimed)
                                     perTasto[size_t(k)].push_back(ms);
                             }
                         },
                         [&](int) {
                             f->filtro()->clear();
                             Lascia();
                         },
                         [&](int) {
                             if (f->filtro()->text() != testo || CodiciLista(f) != attese)
                                 Fallito(QStringLiteral("la lista della finestra non è quella attesa per \"%1\"")
                                             .arg(f->filtro()->text()));
                         }},
                        {[&](int) {
                             for (int k = 1; k <= testo.size(); ++k)
                                 nuda.Righe(testo.left(k));
                         }},
                        {c});
        // The first round is the window's first reading of these records (untimed warm-up).
        std::printf("    per tasto (programma, primo giro, ms):");
        for (int k = 0; k < testo.size() && k < int(primaVolta.size()); ++k)
            std::printf(" \"%s\" %.3f", qPrintable(testo.left(k + 1)), primaVolta[size_t(k)]);
        std::printf("\n");
        std::printf("    per tasto (programma, mediana ms):");
        for (int k = 0; k < testo.size(); ++k)
            std::printf(" \"%s\" %.3f", qPrintable(testo.left(k + 1)), Banco::Quantile(perTasto[size_t(k)], 0.5));
        std::printf("\n");
        misurato = true;
        f->reject();
    });
    int scelto = 0;
    aiuti.Cerca(QStringLiteral("Articolo"), &campo, &descr, r.tasto, nullptr, QVariant(), scelto, 0, QString(),
                QString());
    if (!misurato)
        Fallito(QStringLiteral("ricerca non misurata"));
}

void Motore(Banco &banco, GestDb &db, const QString &chiave, const QString &nome, int giri)
{
    QorAiuti aiuti;
    aiuti.Inizializza(nullptr, nullptr, nullptr, &db, chiave, QVariant(), glColNormale, glColErrore,
                      QStringLiteral("p"), QStringLiteral("dd/mm/yyyy"));
    banco.Motore(nome);
    QSqlDatabase c = db.Connessione(chiave);
    const bool pg = db.Motore(chiave) == TipoDb::PostgreSQL;
    for (const Ricerca &r : {Ricerca{"per codice", 113, "g00123"}, Ricerca{"per descrizione", 114, "pent"}})
        Misura(banco, aiuti, c, pg, r, giri);
}

} // namespace

int main(int argc, char **argv)
{
    Banco banco(argc, argv);
    QApplication app(argc, argv);
    const qint64 n = banco.Intero(1, 1000000, 13000);
    const int giri = int(banco.Intero(2, 15, 2));
    AmbienteBench ambiente(QStringLiteral("VEN"));
    GestDb db;
    {
        const QString file = QDir(ambiente.dati.path()).filePath(QStringLiteral("catalogo.db"));
        GeneraCatalogo::GeneraSqlite(file, n);
        Motore(banco, db, db.ApriDatabase(file), QStringLiteral("SQLite"), giri);
    }
    const QString pg = ambiente.ApriCatalogoPostgres(db, QStringLiteral("bench_ricerca"), n);
    if (!pg.isEmpty())
        Motore(banco, db, pg, QStringLiteral("PostgreSQL"), giri);
    return banco.Uscita();
}
