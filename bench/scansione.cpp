// A scan turned into a saved, priced line through the lines window offscreen, on the generated
// catalogue, beside the least work that gives the same saved line. Reported apart for a plain
// EAN, a composite code (article and both levels) and the price barcode of a counter article.
//   Program: barcode search with automatic saving on, the window in front and the article field
//   focused, at rest as the till's next scan finds it (its deferred step, queued calls and
//   painting done, untimed); timed: the scanner's characters typed into the field and Enter, so
//   the field's leave runs the whole chain (look-up, price, discounts, stock) and the line saves
//   itself. A receipt holds 50 lines, each scan in a window of its own for a receipt as at the
//   till; the window's opening is outside the measure.
//   Bare: the same rows read and written, prepared and bound, in the fewest statements: the
//   article found by its code with its department and VAT rate in one read (a composite code
//   first misses as a barcode, as it must, then its article and each of its two levels are read
//   in one statement each); the promotion and the price; the two discount tables; the minimum
//   stock and the stock; the line inserted (a composite code's line and level row in one
//   transaction, a single line in autocommit, as the window saves them); the new row appended
//   to a plain QTableWidget standing for the window's grid, painted at rest like the window.
//   The two sides scan different articles of the same kind (2k and 2k+1), so neither warms the
//   engine's caches for the other.
// Goal: within 3 times the bare work.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_scansione [articles, default 1000000] [scans, default 300] [--fumo]
//   VENDULINI_BENCH_TIPI ("ean", "composto", "prezzo", comma-separated) measures only those kinds;
//   VENDULINI_BENCH_TESTI set prints the counted statements' texts on stderr.
//
// SQLite: the catalogue is generated in a temporary folder at every run. PostgreSQL, over its
// Unix socket, when AmbienteBench finds a server: the catalogue is generated once into the
// database bench_scansione (or VENDULINI_BENCH_PGDB) and kept for later runs of the same size.
#include "Banco.h"
#include "AmbienteBench.h"
#include "VenditaBench.h"

#include "common/GeneraCatalogo.h"
#include "common/Globali.h"
#include "common/Schema.h"
#include "platform/testo/FunzGen.h"
#include "contatore/ContatoreIstruzioni.h"
#include "platform/dati/GestDb.h"
#include "platform/linpag/LinPag.h"
#include "platform/aiuti/QorAiuti.h"
#include "receipt/lines/frmVendulDett.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTableView>
#include <QTimer>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

enum Tipo { Ean, Composto, Prezzo };
const char *const NomiTipo[] = {"EAN semplice", "codice composto", "codice a prezzo"};

// The generated article read at the k-th scan of a kind: spread over the whole catalogue.
qint64 Indice(Tipo tipo, qint64 n, int k)
{
    qint64 i = (qint64(k) * std::max<qint64>(1, n / 997)) % n;
    while (GeneraCatalogo::ConLivelli(i) != (tipo == Composto))
        i = (i + 1) % n;
    return i;
}

// What the scanner sends for the k-th read of a kind: a plain EAN; the article's seven digits
// followed by the two-character codes of a size and a colour (S to XL "02"–"05", white to blue
// "11"–"13": the generated articles' levels); a counter article's in-store code
// followed by the price digits.
QString Codice(Tipo tipo, qint64 n, int k)
{
    switch (tipo) {
    case Ean:
        return GeneraCatalogo::BarCodeArticolo(Indice(tipo, n, k));
    case Composto:
        return QStringLiteral("%1%2%3")
            .arg(Indice(tipo, n, k) + 1, 7, 10, QLatin1Char('0'))
            .arg(k % 4 + 2, 2, 10, QLatin1Char('0'))
            .arg(k % 3 + 11, 2, 10, QLatin1Char('0'));
    case Prezzo:
        return GeneraCatalogo::BarCodeBanco(k % GeneraCatalogo::ArticoliBanco(n)) +
               QStringLiteral("%1").arg(100 + k % 900, 6, 10, QLatin1Char('0'));
    }
    return QString();
}

void Impostazioni()
{
    giTipoRic = 1;
    gsGesTaglie = QStringLiteral("S");
    giCodPrezLung = 7;
    gsCodPrezInizio = QStringLiteral("20,21,");
    gsCodPrezCarContr.clear();
    gsVirgolaVirtualeBil = QStringLiteral("S");
    gsQtaDef = QStringLiteral("1");
    gsCodIniLiv[3] = QStringLiteral("80000");
    gsDecodHelpAbil = QStringLiteral("N");
}

// The window as the header hands it over for a sale on list 01, then shown and in front.
void Apri(frmVendulDett &w)
{
    ValoriVendita(w);
    w.oiPosPicLiv = 4;
    w.oiCodBarLunArt = 7;
    w.obCodBarLostFocusSalva = true;
    w.Form_Load();
    w.miAnnoMag = 2026;
    w.show();
    w.activateWindow();
    QCoreApplication::processEvents();
    if (w.ogLinPag()->Stato() != 2)
        w.ButtonComando(QStringLiteral("Nuovo"));
    // The window settles as it has long before a cashier's first scan: its deferred opening
    // step (a 1 ms timer) runs and the events it leaves are handled, outside the measure.
    QElapsedTimer attesa;
    attesa.start();
    while (w.timLinPag->isActive() && attesa.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
}

// A receipt holds this many lines; then the next one starts (outside the measure).
constexpr int RighePerScontrino = 50;

// The window at rest, as the cashier's next scan finds it at the till, where scans come at least
// a few hundred milliseconds apart: what the last line left for later (the 1 ms deferred step,
// queued calls, the painting of the window) has run.
void Assesta(QWidget &w, QTimer *differito)
{
    QElapsedTimer attesa;
    attesa.start();
    while (differito && differito->isActive() && attesa.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    w.repaint();
    QCoreApplication::processEvents();
}

// One scan typed into the article field with its Enter.
void Scansione(frmVendulDett &w, const QString &codice)
{
    QLineEdit *articolo = w.txt(20);
    if (w.focusWidget() != articolo)
        articolo->setFocus(Qt::TabFocusReason);
    if (QApplication::focusWidget() != articolo)
        // Without the focus the Enter would not leave the field: no look-up, no save.
        Fallito(QStringLiteral("il campo articolo non ha il fuoco"));
    QTest::keyClicks(articolo, codice);
    QTest::keyClick(articolo, Qt::Key_Return);
}

long Conta(const QString &tabella, const QString &utente)
{
    QSqlQuery q(goDbase->Connessione(gsNomeDb));
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM ") + tabella + QStringLiteral(" WHERE Utente = ?"));
    q.addBindValue(utente);
    q.exec();
    return q.next() ? long(q.value(0).toLongLong()) : -1;
}

void Svuota(const QString &utente)
{
    for (const char *t : {"VenduliniLiv", "VenduliniDett"}) {
        QSqlQuery q(goDbase->Connessione(gsNomeDb));
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE Utente = ?").arg(QLatin1String(t)));
        q.addBindValue(utente);
        q.exec();
    }
}

// The program's side: the lines window, a new one every RighePerScontrino scans.
class Finestra {
public:
    Finestra(Tipo tipo, qint64 n) : mTipo(tipo), mN(n), mUtente(goMenuClient->Utente()) {}

    void Prima(int)
    {
        if (mScansioni % RighePerScontrino == 0) {
            mW.reset();
            Svuota(mUtente);
            mW = std::make_unique<frmVendulDett>();
            Apri(*mW);
        }
        Assesta(*mW, mW->timLinPag);
    }
    void Lavoro(int giro) { Scansione(*mW, Codice(mTipo, mN, 2 * giro)); }
    void Dopo(int)
    {
        ++mScansioni;
        const long attese = (mScansioni - 1) % RighePerScontrino + 1;
        if (Conta(QStringLiteral("VenduliniDett"), mUtente) != attese
            || (mTipo == Composto && Conta(QStringLiteral("VenduliniLiv"), mUtente) != attese))
            Fallito(QStringLiteral("la finestra non ha salvato la riga"));
    }
    int Colonne() const { return mW ? int(mW->ogLinPag()->Griglia()->model()->columnCount()) : 12; }
    void Chiudi()
    {
        mW.reset();
        Svuota(mUtente);
    }

private:
    Tipo mTipo;
    qint64 mN;
    QString mUtente;
    long mScansioni = 0;
    std::unique_ptr<frmVendulDett> mW;
};

// The bare side: the statements of the same work, each prepared once and bound at every scan,
// and the saved line appended to a plain grid.
class Nuda {
public:
    Nuda(QSqlDatabase c, Tipo tipo, qint64 n, int colonne) : mC(c), mTipo(tipo), mN(n), mGriglia(0, colonne)
    {
        const char *const sql[] = {
            // the article by its code, with its department's VAT and sales account and the rate
            "SELECT Articoli.*, Reparti.Iva AS RepIva, Reparti.GruppoMerVen, Reparti.MastroMerVen, "
            "Reparti.ContoMerVen, TabIva.Aliquota FROM (Articoli LEFT JOIN Reparti ON Reparti.Reparto = "
            "Articoli.Reparto) LEFT JOIN TabIva ON TabIva.Iva = Reparti.Iva WHERE Articoli.BarCode = ? LIMIT 1",
            // a composite code's article (by its own EAN, sized) and one of its levels with its length
            "SELECT Articoli.*, Reparti.Iva AS RepIva, Reparti.GruppoMerVen, Reparti.MastroMerVen, "
            "Reparti.ContoMerVen, TabIva.Aliquota FROM (Articoli LEFT JOIN Reparti ON Reparti.Reparto = "
            "Articoli.Reparto) LEFT JOIN TabIva ON TabIva.Iva = Reparti.Iva WHERE Articoli.BarCode = ? AND "
            "Articoli.LivGruppo1 IS NOT NULL ORDER BY Articoli.Articolo LIMIT 1",
            "SELECT Livelli.Livello, Livelli.Descrizione, LivGruppi.LunCodBarre FROM (LivGruppi INNER JOIN LivComp ON "
            "LivComp.LivGruppo = LivGruppi.LivGruppo) INNER JOIN Livelli ON Livelli.Livello = LivComp.Livello WHERE "
            "LivGruppi.LivGruppo = ? AND Livelli.LivBarCode = ? ORDER BY Livelli.Livello LIMIT 1",
            // promotion, price, discounts
            "SELECT * FROM ArtLisPromozioni WHERE Articolo = ? AND Listino = '01' AND Livello1 = ? AND Livello2 = ? "
            "AND DataInizioProm <= ? AND DataFineProm >= ? ORDER BY DataInizioProm DESC LIMIT 1",
            "SELECT * FROM ArtListini WHERE Articolo = ? AND Listino = '01' AND Livello1 = ? AND Livello2 = ? AND "
            "DataInizio <= ? ORDER BY DataInizio DESC LIMIT 1",
            "SELECT * FROM ScoQua WHERE Articolo = ? ORDER BY DaQuantita LIMIT 1",
            "SELECT * FROM Sconti WHERE Articolo = ? LIMIT 1",
            // minimum stock, stock
            "SELECT ScortaMinima FROM ArtScorte WHERE Articolo = ? AND Magazzino = '01' AND Livello1 = ? AND "
            "Livello2 = ?",
            "SELECT SUM(QtaIniziale), SUM(QtaCarico), SUM(QtaScarico) FROM ArticoliProg WHERE Anno = 2026 AND "
            "Articolo = ? AND Magazzino = '01' AND Livello1 = ? AND Livello2 = ?",
            // the inserts
            "INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Descrizione, Qta, ValUnitario, "
            "ValUnitarioScont, ValTotale, ValLire, ValEuro, Iva, PercIva, UM, FatCon, GruppoVen, MastroVen, ContoVen) "
            "VALUES ('nudo', ?, ?, 'A', ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?)",
            "INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2, Qta, ValUnitario, ValUnitarioScont, "
            "ValTotale, UM, FatCon, PercIva) VALUES ('nudo', ?, ?, ?, 1, ?, ?, ?, ?, 1, ?)",
        };
        for (const char *s : sql) {
            mQ.push_back(std::make_unique<QSqlQuery>(mC));
            mQ.back()->setForwardOnly(true);
            if (!mQ.back()->prepare(QString::fromUtf8(s)))
                Fallito(QString::fromUtf8(s) + QStringLiteral(": ") + mQ.back()->lastError().text());
        }
        mGriglia.show();
    }
    ~Nuda() { Svuota(QStringLiteral("nudo")); }

    void Prima(int)
    {
        if (mScansioni % RighePerScontrino == 0) {
            Svuota(QStringLiteral("nudo"));
            mGriglia.setRowCount(0);
        }
        Assesta(mGriglia, nullptr);
    }
    void Dopo(int)
    {
        ++mScansioni;
        const long attese = (mScansioni - 1) % RighePerScontrino + 1;
        if (Conta(QStringLiteral("VenduliniDett"), QStringLiteral("nudo")) != attese || mGriglia.rowCount() != attese)
            Fallito(QStringLiteral("la riga nuda non è salvata"));
    }

    void Lavoro(int giro)
    {
        static const QString nessuno = QStringLiteral("~\u00e7~");
        const int k = 2 * giro + 1;
        const QString codice = Codice(mTipo, mN, k);
        QSqlRecord art;
        QString liv1 = nessuno, liv2 = nessuno;
        if (mTipo == Composto) {
            // Not a barcode of its own: the article's EAN, then both levels.
            if (!Leggi(ArtBarCode, {codice}).isEmpty())
                Fallito(QStringLiteral("codice composto trovato come codice a barre"));
            art = Leggi(ArtComposto, {GeneraCatalogo::BarCodeArticolo(Indice(mTipo, mN, k))});
            for (int l = 0; l < 2; ++l) {
                const QSqlRecord r = Leggi(Livello, {art.value(QStringLiteral("LivGruppo%1").arg(l + 1)),
                                                     codice.mid(7 + 2 * l, 2)});
                (l ? liv2 : liv1) = r.value(0).toString();
            }
        } else {
            art = Leggi(ArtBarCode, {mTipo == Prezzo ? codice.left(7) : codice});
        }
        if (art.isEmpty())
            Fallito(QStringLiteral("articolo nudo non trovato: ") + codice);
        const QVariant articolo = art.value(QStringLiteral("Articolo"));
        const QDate oggi(2026, 12, 15);
        Leggi(Promo, {articolo, liv1, liv2, oggi, oggi});
        const QSqlRecord prezzo = Leggi(Listino, {articolo, liv1, liv2, oggi});
        Leggi(ScoQua, {articolo});
        Leggi(Sconti, {articolo});
        Leggi(Scorta, {articolo, nessuno, nessuno});
        Leggi(Giacenza, {articolo, liv1, liv2});
        const QVariant p = prezzo.value(QStringLiteral("Prezzo"));
        const QVariant um = art.value(QStringLiteral("ArtUMVen"));
        const QVariant aliquota = art.value(QStringLiteral("Aliquota"));
        const int riga = 100000 + k;
        if (mTipo == Composto)
            mC.transaction();
        Leggi(InsDett, {riga, riga, articolo, art.value(QStringLiteral("Descrizione")), p, p, p, p, p,
                        art.value(QStringLiteral("RepIva")), aliquota, um, art.value(QStringLiteral("GruppoMerVen")),
                        art.value(QStringLiteral("MastroMerVen")), art.value(QStringLiteral("ContoMerVen"))});
        if (mTipo == Composto) {
            Leggi(InsLiv, {riga, liv1, liv2, p, p, p, um, aliquota});
            mC.commit();
        }
        const int r = mGriglia.rowCount();
        mGriglia.insertRow(r);
        const QVariant celle[] = {r + 1, articolo, art.value(QStringLiteral("Descrizione")), um, 1, p, p,
                                  art.value(QStringLiteral("RepIva"))};
        for (int c = 0; c < mGriglia.columnCount() && c < int(std::size(celle)); ++c)
            mGriglia.setItem(r, c, new QTableWidgetItem(celle[c].toString()));
        mGriglia.scrollToItem(mGriglia.item(r, 0));
    }

private:
    enum { ArtBarCode, ArtComposto, Livello, Promo, Listino, ScoQua, Sconti, Scorta, Giacenza, InsDett, InsLiv };

    QSqlRecord Leggi(int i, const QVariantList &valori)
    {
        QSqlQuery &q = *mQ[i];
        for (int k = 0; k < valori.size(); ++k)
            q.bindValue(k, valori.at(k));
        if (!q.exec())
            Fallito(q.lastError().text());
        QSqlRecord r;
        if (q.isSelect() && q.next())
            r = q.record();
        q.finish();
        return r;
    }

    QSqlDatabase mC;
    Tipo mTipo;
    qint64 mN;
    QTableWidget mGriglia;
    long mScansioni = 0;
    std::vector<std::unique_ptr<QSqlQuery>> mQ;
};

void Misura(Banco &banco, qint64 n, int giri)
{
    QSqlDatabase c = goDbase->Connessione(gsNomeDb);
    const QStringList scelti = qEnvironmentVariable("VENDULINI_BENCH_TIPI").split(u',', Qt::SkipEmptyParts);
    const char *const chiavi[] = {"ean", "composto", "prezzo"};
    for (Tipo tipo : {Ean, Composto, Prezzo}) {
        if (!scelti.isEmpty() && !scelti.contains(QLatin1String(chiavi[tipo]), Qt::CaseInsensitive))
            continue;
        Finestra finestra(tipo, n);
        int colonne = 0;
        {
            frmVendulDett w;
            Apri(w);
            colonne = int(w.ogLinPag()->Griglia()->model()->columnCount());
        }
        Nuda nuda(c, tipo, n, colonne);
        banco.Confronta(QStringLiteral("%1 -> riga salvata").arg(QLatin1String(NomiTipo[tipo])), 3, giri,
                        {[&](int g) { finestra.Lavoro(g); }, [&](int g) { finestra.Prima(g); },
                         [&](int g) { finestra.Dopo(g); }},
                        {[&](int g) { nuda.Lavoro(g); }, [&](int g) { nuda.Prima(g); }, [&](int g) { nuda.Dopo(g); }},
                        {c});
        finestra.Chiudi();
    }
}

} // namespace

int main(int argc, char **argv)
{
    Banco banco(argc, argv);
    QApplication app(argc, argv);
    const qint64 n = std::max<qint64>(1000, banco.Intero(1, 1000000, 1000));
    const int giri = int(banco.Intero(2, 300, 3));
    AmbienteBench ambiente(QStringLiteral("VEN"));
    Impostazioni();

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
        QElapsedTimer t;
        t.start();
        GeneraCatalogo::GeneraSqlite(file, n);
        std::printf("SQLite: catalogo di %lld articoli generato in %.1f s\n", n, double(t.elapsed()) / 1000);
        gsNomeDb = db.ApriDatabase(file);
        collega();
        banco.Motore(QStringLiteral("SQLite"));
        Misura(banco, n, giri);
    }
    gsNomeDb = ambiente.ApriPostgres(db, QStringLiteral("bench_scansione"), false);
    if (!gsNomeDb.isEmpty()) {
        QSqlDatabase c = db.Connessione(gsNomeDb);
        if (GeneraCatalogo::Presente(c, n)) {
            // Kept from an earlier run: only the schema brought up to date.
            Schema::ApplicaDitta(c);
            std::printf("PostgreSQL: catalogo di %lld articoli già presente\n", n);
        } else {
            AmbienteBench::Svuota(db, gsNomeDb);
            QElapsedTimer t;
            t.start();
            GeneraCatalogo::Genera(c, n);
            std::printf("PostgreSQL: catalogo di %lld articoli generato in %.1f s\n", n, double(t.elapsed()) / 1000);
        }
        collega();
        banco.Motore(QStringLiteral("PostgreSQL"));
        Misura(banco, n, giri);
    }
    goAiuti = nullptr;
    goDbase = nullptr;
    return banco.Uscita();
}
