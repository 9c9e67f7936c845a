// Reading a barcode reader's file through the lines window, beside the least work that gives
// the same saved lines: a file of plain-EAN records with quantities, on the generated catalogue.
//   Program: the lines window open and shown (untimed); timed, its "LetturaDaFile" command until
//   the last record is read, the deferred-action timer's passes (one per record) run as its ticks
//   would run them: each record through the line fields, priced, and saved; after each pass the
//   events the loop would then deliver, the window's painting among them (the window as the
//   cashier sees it while it reads).
//   Bare: per record, prepared once and bound: the article by its barcode with its department's
//   VAT and account and the rate, the promotion and the list price, the two discount tables, the
//   minimum stock and the stock, and the line inserted. One transaction per record, as the window
//   saves each record as a line of its own: a record refused half-way leaves the lines before it
//   saved and shown, which one transaction for the file would not.
// The lines are deleted after each round, untimed. Goal: within 3 times the bare work.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_lettura_file [articles, default 10,000] [records,
//   default 2,000] [rounds, default 9] [--fumo]
//   PostgreSQL as well when VENDULINI_BENCH_PGHOST (…) or the test server's VENDULINI_TEST_PGHOST
//   name a server (the catalogue is kept in bench_lettura_file for later runs of the same size).
#include "AmbienteBench.h"
#include "Banco.h"
#include "IstruzioniNude.h"
#include "VenditaBench.h"

#include "common/GeneraCatalogo.h"
#include "common/Globali.h"
#include "common/Schema.h"
#include "platform/dati/GestDb.h"
#include "platform/linpag/LinPag.h"
#include "platform/aiuti/QorAiuti.h"
#include "receipt/lines/frmVendulDett.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QTimerEvent>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

void Svuota()
{
    goDbase->EseguiSql(gsNomeDb, QStringLiteral("DELETE FROM VenduliniLiv"));
    goDbase->EseguiSql(gsNomeDb, QStringLiteral("DELETE FROM VenduliniDett"));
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

// The whole file read through the window.
void Finestra(frmVendulDett &w)
{
    w.ButtonComando(QStringLiteral("LetturaDaFile"));
    // The deferred-action timer's passes, one per record, run as its ticks would run them.
    while (w.mbLetturaFile && w.timLinPag->isActive()) {
        QTimerEvent tick(w.timLinPag->timerId());
        QCoreApplication::sendEvent(w.timLinPag, &tick);
        QCoreApplication::processEvents();
    }
    if (w.mbLetturaFile)
        Fallito(QStringLiteral("la lettura si è fermata al record %1").arg(w.miProssimoRecord));
}

// The same lines by bare statements, prepared once.
class Nude {
public:
    explicit Nude(QSqlDatabase c)
        : mC(c), mQ(c, {SqlNudo::ArticoloReparto, SqlNudo::Promozione, SqlNudo::Listino, SqlNudo::ScontoQta,
                        SqlNudo::Sconto, SqlNudo::ScortaMinima, SqlNudo::Giacenza,
                        "INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Descrizione, Qta, "
                        "ValUnitario, ValUnitarioScont, ValTotale, ValLire, ValEuro, Iva, PercIva, UM, FatCon, "
                        "GruppoVen, MastroVen, ContoVen) VALUES ('nudo', ?, ?, 'A', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                        "1, ?, ?, ?)"})
    {
    }

    void Leggi(qint64 n, int righe)
    {
        const QString nessuno = QStringLiteral("~\u00e7~");
        const QDate oggi(2026, 12, 15);
        for (int k = 0; k < righe; ++k) {
            mC.transaction();
            const QSqlRecord a = mQ.Uno(0, {GeneraCatalogo::BarCodeArticolo(Indice(n, k))});
            const QVariant articolo = a.value(QStringLiteral("Articolo"));
            const int qta = k % 5 + 1;
            mQ.Uno(1, {articolo, nessuno, nessuno, oggi, oggi});
            const double p = mQ.Uno(2, {articolo, nessuno, nessuno, oggi}).value(QStringLiteral("Prezzo")).toDouble();
            mQ.Uno(3, {articolo, qta});
            mQ.Uno(4, {articolo});
            mQ.Uno(5, {articolo, nessuno, nessuno});
            mQ.Uno(6, {articolo, nessuno, nessuno});
            mQ.Uno(7, {k + 1, k + 1, articolo, a.value(QStringLiteral("Descrizione")), qta, p, p, p * qta, p * qta,
                       p * qta, a.value(QStringLiteral("RepIva")), a.value(QStringLiteral("Aliquota")),
                       a.value(QStringLiteral("ArtUMVen")), a.value(QStringLiteral("GruppoMerVen")),
                       a.value(QStringLiteral("MastroMerVen")), a.value(QStringLiteral("ContoMerVen"))});
            if (!mC.commit())
                Fallito(QStringLiteral("commit nudo"));
        }
    }

private:
    QSqlDatabase mC;
    IstruzioniNude mQ;
};

long ContaDi(const QString &utente)
{
    QSqlQuery q(goDbase->Connessione(gsNomeDb));
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM VenduliniDett WHERE Utente = ?"));
    q.addBindValue(utente);
    q.exec();
    return q.next() ? long(q.value(0).toLongLong()) : -1;
}

void Misura(Banco &banco, const QString &cartella, qint64 n, int righe, int giri)
{
    const QString ini = QDir(cartella).filePath(QStringLiteral("lettura.ini"));
    const QString file = QDir(cartella).filePath(QStringLiteral("lettore.txt"));
    QFile i(ini);
    i.open(QIODevice::WriteOnly | QIODevice::Truncate);
    i.write("[LettArtDafile]\nFileOrigine=lettore.txt\nCodInizio=1\nQtaInizio=2\nFissoSep=S\nSeparatore=59\n"
            "CancFile=N\nCodArtSeqRic=B\n");
    i.close();
    const QByteArray contenuto = File(n, righe);
    QFile f(file);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(contenuto);
    f.close();
    gsFileIni = ini;
    Svuota();
    Nude nude(goDbase->Connessione(gsNomeDb));
    std::unique_ptr<frmVendulDett> w;
    const QString cassiere = goMenuClient->Utente();
    banco.Confronta(QStringLiteral("file del lettore di %1 record").arg(righe), 3, giri,
                    {[&](int) { Finestra(*w); },
                     [&](int) {
                         w = std::make_unique<frmVendulDett>();
                         Apri(*w);
                     },
                     [&](int) {
                         w.reset();
                         if (ContaDi(cassiere) != righe)
                             Fallito(QStringLiteral("righe salvate dalla finestra: %1").arg(ContaDi(cassiere)));
                         Svuota();
                     }},
                    {[&](int) { nude.Leggi(n, righe); }, {},
                     [&](int) {
                         if (ContaDi(QStringLiteral("nudo")) != righe)
                             Fallito(QStringLiteral("righe nude"));
                         Svuota();
                     }},
                    {goDbase->Connessione(gsNomeDb)});
}

} // namespace

int main(int argc, char **argv)
{
    Banco banco(argc, argv);
    QApplication app(argc, argv);
    const qint64 n = std::max<qint64>(1000, banco.Intero(1, 10000, 1000));
    const int righe = int(banco.Intero(2, 2000, 10));
    const int giri = int(banco.Intero(3, 9, 2));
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
        banco.Motore(QStringLiteral("SQLite"));
        Misura(banco, ambiente.dati.path(), n, righe, giri);
    }
    gsNomeDb = ambiente.ApriCatalogoPostgres(db, QStringLiteral("bench_lettura_file"), n);
    if (!gsNomeDb.isEmpty()) {
        collega();
        banco.Motore(QStringLiteral("PostgreSQL"));
        Misura(banco, ambiente.dati.path(), n, righe, giri);
    }
    goAiuti = nullptr;
    goDbase = nullptr;
    return banco.Uscita();
}
