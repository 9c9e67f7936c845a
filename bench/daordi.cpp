// The articles-to-order lists on leaving the lines, over a receipt of 300 lines, every line below
// its minimum stock (so every line is appended, to three suppliers' lists), beside the least
// work that gives the same files.
//   Program: frmVendulDett::AggDaOrdi.
//   Bare: per line one statement prepared once and bound, reading the article's stock, its
//   description, its supplier's file and its minimum stock together, and the line appended to its
//   supplier's file (opened for appending, written, closed). The record's text and the file's
//   name come from FileDaOrdi, the program's own, so that both sides write the same bytes.
// The files are removed after each round and both sides' bytes compared. Goal: within 3 times.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_daordi [rounds, default 31] [--fumo]
//   PostgreSQL as AmbienteBench.h says (VENDULINI_BENCH_PGHOST or VENDULINI_TEST_PGHOST).
#include "Banco.h"
#include "AmbienteBench.h"

#include "common/Schema.h"
#include "input/FileDaOrdi.h"
#include "platform/testo/FunzGen.h"
#include "platform/aiuti/QorAiuti.h"
#include "receipt/lines/frmVendulDett.h"

#include <QApplication>
#include <QSqlError>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Each article falls on exactly two of the 300 lines, since i % 150 passes twice through 0 to 149.
constexpr int kRighe = 300, kArticoli = 150;

// Fills an empty company so that the outcome of each line is known beforehand. The figures here,
// the line list in Prova and the values bound in Nuda::Aggiorna must change together, or the two
// sides no longer do the same work.
void Prepara(GestDb &db, const QString &k)
{
    QSqlDatabase c = db.Connessione(k);
    Schema::ApplicaDitta(c);
    db.SvuotaDescrizioni(k);
    const QString utente = FunzGen::LetteraleSql(goMenuClient->Utente());
    db.IniziaTransazione(k);
    // Only suppliers 000001 and 000002 get a file row. Articles with a % 3 == 2 belong to 000003,
    // so the bare query's LEFT JOIN gives them a NULL file, read as an empty name.
    for (int f = 1; f <= 2; ++f)
        db.EseguiSql(k, QStringLiteral("INSERT INTO \"0Zum_FileDaOrdi\" (GruppoFor, MastroFor, ContoFor, File) VALUES "
                                       "('20', '01', '00000%1', 'Fornitore%1.txt')")
                            .arg(f));
    for (int a = 0; a < kArticoli; ++a) {
        const QString art = QStringLiteral("'ART%1'").arg(a, 5, 10, QLatin1Char('0'));
        db.EseguiSql(k, QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, ScortaMinima, GruppoForAb, "
                                       "MastroForAb, ContoForAb) VALUES (%1, 'Articolo di prova %2', 5, '20', '01', "
                                       "'00000%3')")
                            .arg(art)
                            .arg(a)
                            .arg(a % 3 + 1));
        // Warehouse 01 holds 8 + 2 - 1 = 9 pieces. The 50 in warehouse 02 must stay out of the
        // sum: with them, 59 - 5 = 54 would be above both minimums and nothing would be appended.
        db.EseguiSql(k, QStringLiteral("INSERT INTO ArticoliProg (Anno, Magazzino, Articolo, Livello1, Livello2, "
                                       "QtaIniziale, QtaCarico, QtaScarico) VALUES (2026, '01', %1, '~ç~', '~ç~', 8, 2, "
                                       "1), (2026, '02', %1, '~ç~', '~ç~', 50, 0, 0)")
                            .arg(art));
        // Even articles have a minimum of 20 for warehouse 01, which takes the place of the
        // article's own 5; odd ones fall back to the 5. Both ways of finding the minimum are thus
        // exercised.
        if (a % 2 == 0)
            db.EseguiSql(k, QStringLiteral("INSERT INTO ArtScorte (Articolo, Magazzino, Livello1, Livello2, "
                                           "ScortaMinima) VALUES (%1, '01', '~ç~', '~ç~', 20)")
                                .arg(art));
    }
    for (int i = 1; i <= kRighe; ++i)
        db.EseguiSql(k, QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, "
                                       "Descrizione, Qta, FatCon, UM) VALUES (%1, %2, %2, 'A', 'ART%3', 'Riga', 5, 1, "
                                       "'PZ')")
                            .arg(utente)
                            .arg(i)
                            .arg(i % kArticoli, 5, 10, QLatin1Char('0')));
    db.ConfermaTransazione(k);
}

// Deletes the plain files and keeps the folder. Since the files are opened for appending,
// leftovers would add to the next round's size.
void Svuota(const QString &cartella)
{
    QDir d(cartella);
    for (const QString &f : d.entryList(QDir::Files))
        QFile::remove(d.filePath(f));
}

// Forward-only must be set before the statement is prepared. A statement the engine refuses ends
// the program with status 1, so callers receive a prepared query.
QSqlQuery Preparata(QSqlDatabase &c, const char *sql)
{
    QSqlQuery q(c);
    q.setForwardOnly(true);
    if (!q.prepare(QString::fromUtf8(sql))) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
    return q;
}

// The same work without the routine: one bound query and the append per line.
class Nuda {
public:
    // The placeholders are, in order, year, warehouse, warehouse, level 1, level 2, article; the
    // columns are stock, description, minimum, file. An article without progressives counts as
    // zero stock, and the LEFT JOIN keeps an article whose supplier has no file row.
    explicit Nuda(QSqlDatabase &c) : q(Preparata(c,
        "SELECT (SELECT COALESCE(sum(QtaIniziale), 0) + COALESCE(sum(QtaCarico), 0) - COALESCE(sum(QtaSCarico), 0) "
        "FROM ArticoliProg WHERE Anno = ? AND Articolo = Articoli.Articolo AND Magazzino = ?), Articoli.Descrizione, "
        "COALESCE((SELECT ScortaMinima FROM ArtScorte WHERE ArtScorte.Articolo = Articoli.Articolo AND Magazzino = ? "
        "AND Livello1 = ? AND Livello2 = ? LIMIT 1), Articoli.ScortaMinima), FileFor.File FROM Articoli LEFT JOIN "
        "\"0Zum_FileDaOrdi\" FileFor ON Articoli.GruppoForAb = FileFor.GruppoFor AND Articoli.MastroForAb = "
        "FileFor.MastroFor AND Articoli.ContoForAb = FileFor.ContoFor WHERE Articoli.Articolo = ?"))
    {
    }
    void Aggiorna(const QString &cartella, const std::vector<std::pair<QString, double>> &righe)
    {
        // The same marker Prepara writes in both level columns; a different text would miss the
        // ArtScorte rows and give 5 instead of 20.
        const QString nessuno = QStringLiteral("~\u00e7~");
        for (const auto &[articolo, qta] : righe) {
            const QVariantList v{2026, QStringLiteral("01"), QStringLiteral("01"), nessuno, nessuno, articolo};
            for (int i = 0; i < v.size(); ++i)
                q.bindValue(i, v[i]);
            // An article that is not in the table returns no row and counts as a failure, like an
            // error of the statement.
            if (!q.exec() || !q.next())
                Fallito(q.lastError().text());
            const double giacenza = q.value(0).toDouble(), minima = q.value(2).toDouble();
            const QString descrizione = q.value(1).toString(), file = q.value(3).toString();
            // The values are copied out first, because they can't be read once the result is
            // released; the statement is then free to be bound again.
            q.finish();
            // Each line is weighed alone against the stored stock: 9 - 5 = 4 is below 5 or 20. An
            // article's second line starts again from 9, so it is appended too. A remainder equal
            // to the minimum is not appended.
            if (giacenza - qta < minima) {
                // The file closes when f goes out of scope, so each line pays for its own open,
                // write and close.
                QFile f(FileDaOrdi::Percorso(cartella, file));
                f.open(QIODevice::WriteOnly | QIODevice::Append);
                f.write(FileDaOrdi::Voce(articolo, descrizione));
            }
        }
    }

private:
    QSqlQuery q;
};

// Runs both sides on one engine over the same database and folder. The globals are set before the
// window is made and loaded.
void Prova(Banco &banco, const char *motore, AmbienteBench &amb, GestDb &db, const QString &k, int giri)
{
    goDbase = &db;
    gsNomeDb = k;
    Prepara(db, k);
    QorAiuti aiuti;
    aiuti.Inizializza(nullptr, nullptr, nullptr, goDbase, gsNomeDb, QVariant(), 0xFFFFFF, 255, QStringLiteral("p"),
                      QStringLiteral("dd/mm/yyyy"));
    goAiuti = &aiuti;
    const QString cartella = QDir(amb.dati.path()).filePath(QStringLiteral("daordi"));
    QDir().mkpath(cartella);
    gsDaOrdi = QStringLiteral("s");
    gsDirDaOrdi = cartella;

    frmVendulDett w;
    w.osMagazzino = QStringLiteral("01");
    w.osMoneta = QStringLiteral("Euro");
    w.osCambio = QStringLiteral("1");
    w.oiNumDecMon = 2;
    w.Form_Load();
    // Set after Form_Load so that this value stands; it is the year of the ArticoliProg rows and
    // the one Nuda binds.
    w.miAnnoMag = 2026;
    // The same articles and quantities as the rows staged by Prepara, held in memory: the bare
    // side doesn't read VenduliniDett.
    std::vector<std::pair<QString, double>> righe;
    for (int i = 1; i <= kRighe; ++i)
        righe.emplace_back(QStringLiteral("ART%1").arg(i % kArticoli, 5, 10, QLatin1Char('0')), 5.0);
    QSqlDatabase c = db.Connessione(k);
    // Made once, outside the rounds, so the cost of preparing the statement isn't measured.
    Nuda nuda(c);

    qint64 byteRoutine = 0, byteNuda = 0;
    auto byte = [&] {
        qint64 n = 0;
        for (const QFileInfo &f : QDir(cartella).entryInfoList(QDir::Files))
            n += f.size();
        return n;
    };
    banco.Motore(QString::fromLatin1(motore));
    // Each side gives its work, the step before it and the step after it. The folder is emptied
    // before each round and measured after it, so the two totals are those of each side's last
    // round.
    banco.Confronta(QStringLiteral("AggDaOrdi, %1 righe").arg(kRighe), 3, giri,
                    {[&](int) { w.AggDaOrdi(); }, [&](int) { Svuota(cartella); }, [&](int) { byteRoutine = byte(); }},
                    {[&](int) { nuda.Aggiorna(cartella, righe); }, [&](int) { Svuota(cartella); },
                     [&](int) { byteNuda = byte(); }},
                    {c});
    // Two sides that wrote nothing would also agree, hence the separate test for zero.
    if (byteRoutine != byteNuda || byteRoutine == 0)
        Fallito(QStringLiteral("%1: the routine wrote %2 bytes, the bare work %3")
                    .arg(QLatin1String(motore)).arg(byteRoutine).arg(byteNuda));
    // The global points to the local aiuti, which ends with this function.
    goAiuti = nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    Banco banco(argc, argv);
    QApplication app(argc, argv);
    const int giri = int(banco.Intero(1, 31, 3));
    AmbienteBench amb(QStringLiteral("VEN"));
    gsGesTaglie = QStringLiteral("N");
    {
        // Each engine has its own block, so the first GestDb is gone before the second is made.
        GestDb db;
        const QString k = amb.ApriSQLite(db);
        Prova(banco, "SQLite", amb, db, k, giri);
    }
    {
        GestDb db;
        const QString k = amb.ApriPostgres(db, QStringLiteral("bench_daordi"));
        // An empty key means no PostgreSQL database was opened, and that run is skipped.
        if (!k.isEmpty())
            Prova(banco, "PostgreSQL", amb, db, k, giri);
    }
    // The GestDb it last pointed to was destroyed with its block.
    goDbase = nullptr;
    return banco.Uscita();
}
