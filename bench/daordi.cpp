// The articles-to-order lists on leaving the lines: AggDaOrdi over a receipt of 300 lines, every
// line below its minimum stock (so every line is appended, to three suppliers' lists), beside
// the bare work of the same run: per line the stock sum, the article query and the minimum
// stock, prepared and bound, and the append of the same line (opened for appending, written,
// closed). Goal: the median run within 3 times the bare one, SQLite and PostgreSQL.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_daordi [runs, default 30]
//   PostgreSQL as AmbienteBench.h says (VENDULINI_BENCH_PGHOST or VENDULINI_TEST_PGHOST).
#include "Misure.h"
#include "AmbienteBench.h"

#include "common/Schema.h"
#include "input/FileDaOrdi.h"
#include "platform/testo/FunzGen.h"
#include "platform/aiuti/QorAiuti.h"
#include "receipt/lines/frmVendulDett.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRighe = 300, kArticoli = 150;

void Prepara(GestDb &db, const QString &k)
{
    QSqlDatabase c = db.Connessione(k);
    Schema::ApplicaDitta(c);
    db.SvuotaDescrizioni(k);
    const QString utente = FunzGen::LetteraleSql(goMenuClient->Utente());
    db.IniziaTransazione(k);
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
        db.EseguiSql(k, QStringLiteral("INSERT INTO ArticoliProg (Anno, Magazzino, Articolo, Livello1, Livello2, "
                                       "QtaIniziale, QtaCarico, QtaScarico) VALUES (2026, '01', %1, '~ç~', '~ç~', 8, 2, "
                                       "1), (2026, '02', %1, '~ç~', '~ç~', 50, 0, 0)")
                            .arg(art));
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

void Svuota(const QString &cartella)
{
    QDir d(cartella);
    for (const QString &f : d.entryList(QDir::Files))
        QFile::remove(d.filePath(f));
}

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

// The same work without the routine: three bound queries and the append per line.
void Nuda(QSqlDatabase &c, const QString &cartella, const std::vector<std::pair<QString, double>> &righe)
{
    QSqlQuery giac = Preparata(c, "SELECT sum(QtaIniziale), sum(QtaCarico), sum(QtaSCarico), sum(QtaOrdFor), "
                                  "sum(QtaImpCli) FROM ArticoliProg WHERE Anno = ? AND Articolo = ? AND Magazzino = ?");
    QSqlQuery art = Preparata(c, "SELECT Articoli.Articolo, Articoli.Descrizione, Articoli.ScortaMinima, FileFor.File "
                                 "FROM Articoli LEFT JOIN \"0Zum_FileDaOrdi\" FileFor ON Articoli.GruppoForAb = "
                                 "FileFor.GruppoFor AND Articoli.MastroForAb = FileFor.MastroFor AND "
                                 "Articoli.ContoForAb = FileFor.ContoFor WHERE Articoli.Articolo = ?");
    QSqlQuery scorta = Preparata(c, "SELECT ScortaMinima FROM ArtScorte WHERE Articolo = ? AND Magazzino = ? AND "
                                    "Livello1 = ? AND Livello2 = ? LIMIT 1");
    for (const auto &[articolo, qta] : righe) {
        giac.addBindValue(2026);
        giac.addBindValue(articolo);
        giac.addBindValue(QStringLiteral("01"));
        giac.exec();
        giac.next();
        const double giacenza = giac.value(0).toDouble() + giac.value(1).toDouble() - giac.value(2).toDouble();
        giac.finish();
        art.addBindValue(articolo);
        art.exec();
        art.next();
        const QString descrizione = art.value(1).toString(), file = art.value(3).toString();
        double minima = art.value(2).toDouble();
        art.finish();
        scorta.addBindValue(articolo);
        scorta.addBindValue(QStringLiteral("01"));
        scorta.addBindValue(QStringLiteral("~ç~"));
        scorta.addBindValue(QStringLiteral("~ç~"));
        scorta.exec();
        if (scorta.next())
            minima = scorta.value(0).toDouble();
        scorta.finish();
        if (giacenza - qta < minima) {
            QFile f(FileDaOrdi::Percorso(cartella, file));
            f.open(QIODevice::WriteOnly | QIODevice::Append);
            f.write(FileDaOrdi::Voce(articolo, descrizione));
        }
    }
}

void Prova(const char *motore, AmbienteBench &amb, GestDb &db, const QString &k, int giri)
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
    w.miAnnoMag = 2026;
    std::vector<std::pair<QString, double>> righe;
    for (int i = 1; i <= kRighe; ++i)
        righe.emplace_back(QStringLiteral("ART%1").arg(i % kArticoli, 5, 10, QLatin1Char('0')), 5.0);
    QSqlDatabase c = db.Connessione(k);

    std::vector<double> routine, nuda;
    qint64 byteRoutine = 0, byteNuda = 0;
    auto byte = [&] {
        qint64 n = 0;
        for (const QFileInfo &f : QDir(cartella).entryInfoList(QDir::Files))
            n += f.size();
        return n;
    };
    for (int g = 0; g < giri + 2; ++g) { // the first two warm the statements and the files
        Svuota(cartella);
        QElapsedTimer t;
        t.start();
        w.AggDaOrdi();
        if (g >= 2)
            routine.push_back(double(t.nsecsElapsed()) / 1e6);
        byteRoutine = byte();
        Svuota(cartella);
        t.restart();
        Nuda(c, cartella, righe);
        if (g >= 2)
            nuda.push_back(double(t.nsecsElapsed()) / 1e6);
        byteNuda = byte();
    }
    if (byteRoutine != byteNuda || byteRoutine == 0) {
        std::fprintf(stderr, "%s: the routine wrote %lld bytes, the bare work %lld\n", motore, byteRoutine, byteNuda);
        std::exit(1);
    }
    const double r = Mediana(routine), n = Mediana(nuda);
    std::printf("%-10s AggDaOrdi, %d lines, %lld bytes appended: median %.2f ms; bare work median %.2f ms; "
                "ratio %.2f (goal <= 3.00)\n",
                motore, kRighe, byteRoutine, r, n, r / n);
    goAiuti = nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int giri = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
    AmbienteBench amb(QStringLiteral("VEN"));
    gsGesTaglie = QStringLiteral("N");
    {
        GestDb db;
        const QString k = amb.ApriSQLite(db);
        Prova("SQLite", amb, db, k, giri);
    }
    {
        GestDb db;
        const QString k = amb.ApriPostgres(db, QStringLiteral("bench_daordi"));
        if (!k.isEmpty())
            Prova("PostgreSQL", amb, db, k, giri);
    }
    goDbase = nullptr;
    std::fflush(stdout);
    return 0;
}
