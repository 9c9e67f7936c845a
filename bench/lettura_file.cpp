// Reading a barcode reader's file through the lines window: a file of plain-EAN records with
// quantities (by default 9,999, the lines window's limit of lines) read offscreen through the
// real window, record by record through the line fields and the save, against the same lines
// saved by bare statements (the insert of one line, prepared once and bound, each in its own
// transaction as the window's saves are). Goal: within 3 times the bare work, in the same run.
// Usage: bench_lettura_file [articles in the catalogue, default 10,000] [records, default 9,999]
//
// Measured (RelWithDebInfo, the shared machine and server loaded, 500 and 2,000 records): SQLite
// 1.3-2.2 (before 1.5-2.0), PostgreSQL 1.7-2.6 (before 4.8-7.6); statements 13.7 a record against
// the bare 5 (before 20.6: the saved line was shown again, its article, unit, VAT, account and
// stock read a second time, and the quantity's discount searched twice). The rest a record: the
// article by its barcode and by its code, its department, the quantity discounts at the article
// and at the quantity, the promotion and the list price, the line number, the stock and minimum,
// the three decodes and the insert.
#include "AmbienteBench.h"
#include "VenditaBench.h"

#include "common/GeneraCatalogo.h"
#include "common/Globali.h"
#include "common/Schema.h"
#include "contatore/ContatoreIstruzioni.h"
#include "platform/dati/GestDb.h"
#include "platform/linpag/LinPag.h"
#include "platform/aiuti/QorAiuti.h"
#include "receipt/lines/frmVendulDett.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QTimerEvent>
#include <cstdio>

namespace {

void Svuota()
{
    goDbase->EseguiSql(gsNomeDb, QStringLiteral("DELETE FROM VenduliniLiv"));
    goDbase->EseguiSql(gsNomeDb, QStringLiteral("DELETE FROM VenduliniDett"));
}

long Conta()
{
    QSqlQuery q(goDbase->Connessione(gsNomeDb));
    q.exec(QStringLiteral("SELECT COUNT(*) FROM VenduliniDett"));
    return q.next() ? long(q.value(0).toLongLong()) : -1;
}

// The k-th record's article: plain articles only (no levels), spread over the catalogue.
qint64 Indice(qint64 n, int k)
{
    qint64 i = (qint64(k) * 7919) % n;
    while (GeneraCatalogo::ConLivelli(i))
        i = (i + 1) % n;
    return i;
}

// The reader file: "barcode;quantity", CR LF.
QByteArray File(qint64 n, int righe)
{
    QByteArray f;
    for (int k = 0; k < righe; ++k)
        f += GeneraCatalogo::BarCodeArticolo(Indice(n, k)).toLatin1() + ';' + QByteArray::number(k % 5 + 1) + "\r\n";
    return f;
}

// The window as the header hands it over for a sale on list 01, shown, with the layout read.
void Apri(frmVendulDett &w)
{
    ValoriVendita(w);
    w.Form_Load();
    w.miAnnoMag = 2026;
    w.show();
    w.activateWindow();
    QCoreApplication::processEvents();
}

// The whole file read through the window; milliseconds, and in istruzioni the statements it
// sent.
double Finestra(const QString &ini, const QString &file, const QByteArray &contenuto, long &istruzioni)
{
    Svuota();
    QFile f(file);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(contenuto);
    f.close();
    gsFileIni = ini;
    frmVendulDett w;
    Apri(w);
    ContatoreIstruzioni contatore(goDbase->Connessione(gsNomeDb));
    QElapsedTimer t;
    t.start();
    w.ButtonComando(QStringLiteral("LetturaDaFile"));
    // The deferred-action timer's passes, one per record, run as its ticks would run them.
    while (w.mbLetturaFile && w.timLinPag->isActive()) {
        QTimerEvent tick(w.timLinPag->timerId());
        QCoreApplication::sendEvent(w.timLinPag, &tick);
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    istruzioni = contatore.Istruzioni();
    if (w.mbLetturaFile)
        std::fprintf(stderr, "la lettura si è fermata al record %d\n", w.miProssimoRecord);
    return ms;
}

// The same lines by bare statements: the article by its barcode, its price, and the insert,
// each prepared once and bound, a transaction per line.
double Nude(qint64 n, int righe)
{
    QSqlDatabase c = goDbase->Connessione(gsNomeDb);
    QSqlQuery art(c), prezzo(c), ins(c);
    art.prepare(QStringLiteral("SELECT * FROM Articoli WHERE BarCode = ?"));
    prezzo.prepare(QStringLiteral("SELECT * FROM ArtListini WHERE Articolo = ? AND Listino = '01' AND Livello1 = ? "
                                  "AND Livello2 = ? AND DataInizio <= ? ORDER BY DataInizio DESC LIMIT 1"));
    ins.prepare(QStringLiteral(
        "INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Descrizione, Qta, ValUnitario, "
        "ValUnitarioScont, ValTotale, ValLire, ValEuro, Iva, PercIva, UM, FatCon, GruppoVen, MastroVen, ContoVen) "
        "VALUES ('nudo', ?, ?, 'A', ?, ?, ?, ?, ?, ?, ?, ?, '22', 22, 'PZ', 1, '04', '01', '000099')"));
    const QString nessuno = QStringLiteral("~\u00e7~");
    QElapsedTimer t;
    t.start();
    for (int k = 0; k < righe; ++k) {
        c.transaction();
        art.bindValue(0, GeneraCatalogo::BarCodeArticolo(Indice(n, k)));
        art.exec();
        art.next();
        const QVariant articolo = art.value(QStringLiteral("Articolo"));
        const QVariant descrizione = art.value(QStringLiteral("Descrizione"));
        art.finish();
        prezzo.bindValue(0, articolo);
        prezzo.bindValue(1, nessuno);
        prezzo.bindValue(2, nessuno);
        prezzo.bindValue(3, QDate(2026, 12, 15));
        prezzo.exec();
        prezzo.next();
        const double p = prezzo.value(QStringLiteral("Prezzo")).toDouble();
        prezzo.finish();
        const int qta = k % 5 + 1;
        const QVariantList v{k + 1, k + 1, articolo, descrizione, qta, p, p, p * qta, p * qta, p * qta};
        for (int i = 0; i < v.size(); ++i)
            ins.bindValue(i, v[i]);
        if (!ins.exec())
            std::fprintf(stderr, "%s\n", qPrintable(ins.lastError().text()));
        c.commit();
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    QSqlQuery(c).exec(QStringLiteral("DELETE FROM VenduliniDett WHERE Utente = 'nudo'"));
    return ms;
}

void Misura(const char *motore, const QString &cartella, qint64 n, int righe)
{
    const QString ini = QDir(cartella).filePath(QStringLiteral("lettura.ini"));
    const QString file = QDir(cartella).filePath(QStringLiteral("lettore.txt"));
    QFile i(ini);
    i.open(QIODevice::WriteOnly | QIODevice::Truncate);
    i.write("[LettArtDafile]\nFileOrigine=lettore.txt\nCodInizio=1\nQtaInizio=2\nFissoSep=S\nSeparatore=59\n"
            "CancFile=N\nCodArtSeqRic=B\n");
    i.close();
    const QByteArray contenuto = File(n, righe);
    const double nude = Nude(n, righe);
    long istruzioni = 0;
    const double finestra = Finestra(ini, file, contenuto, istruzioni);
    const long salvate = Conta();
    const double rapporto = finestra / nude;
    std::printf("%s: %d record | finestra %.0f ms (%.2f ms a riga), righe salvate %ld | nude %.0f ms (%.2f ms a "
                "riga) | rapporto %.2f, obiettivo 3: %s\n",
                motore, righe, finestra, finestra / righe, salvate, nude, nude / righe, rapporto,
                rapporto <= 3 ? "OK" : "NON RAGGIUNTO");
    std::printf("  istruzioni inviate dalla finestra: %ld (%.1f a record; le nude 5 a riga, inizio e conferma comprese)\n", istruzioni,
                double(istruzioni) / righe);
    std::fflush(stdout);
    Svuota();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const qint64 n = argc > 1 ? std::max<qint64>(1000, atoll(argv[1])) : 10000;
    const int righe = argc > 2 ? std::max(1, atoi(argv[2])) : 9999;
    AmbienteBench ambiente(QStringLiteral("VEN"));
    ambiente.client.ScriviPar(QStringLiteral("Personal.Vendulini.\u00a7LettArtDafile"), QString(), QStringLiteral("S"));
    giTipoRic = 1;
    gsGesTaglie = QStringLiteral("S");
    gsQtaDef = QStringLiteral("1");
    gsDecodHelpAbil = QStringLiteral("N");
    gsFileIni2.clear();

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
        GeneraCatalogo::GeneraSqlite(file, n);
        gsNomeDb = db.ApriDatabase(file);
        collega();
        Misura("SQLite", ambiente.dati.path(), n, righe);
    }
    gsNomeDb = ambiente.ApriPostgres(db, QStringLiteral("bench_lettura_file"), false);
    if (!gsNomeDb.isEmpty()) {
        QSqlDatabase c = db.Connessione(gsNomeDb);
        if (GeneraCatalogo::Presente(c, n)) {
            Schema::ApplicaDitta(c);
        } else {
            AmbienteBench::Svuota(db, gsNomeDb);
            GeneraCatalogo::Genera(c, n);
        }
        collega();
        Misura("PostgreSQL", ambiente.dati.path(), n, righe);
    }
    goAiuti = nullptr;
    goDbase = nullptr;
    return 0;
}
