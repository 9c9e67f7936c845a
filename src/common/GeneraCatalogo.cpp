/*
 * Fills a database that holds no articles yet with a catalogue of n articles plus a few counter
 * articles, every generated value being computed from the article's number i. FileCatalogo finds
 * or makes a catalogue file through GeneraSqlite, which opens a new SQLite file and hands it to
 * Genera; Genera also works on an open PostgreSQL connection. Genera applies the schema, loads the
 * demo data, takes the indexes away, lets generaArticoli fill the tables and builds the indexes
 * again. Because the same number gives the same codes, Presente recognises a catalogue of n
 * articles by two bar codes.
 */
#include "common/GeneraCatalogo.h"

#include "common/DatiDemo.h"
#include "common/Schema.h"
#include "platform/consegna/FileConsegna.h"
#include "platform/errori/ErroreRT.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <unistd.h>

namespace GeneraCatalogo {

namespace {

const QString NoLiv = QStringLiteral("~ç~");

// Raises the database's message under the name of what was being done, as "cosa: text". It never
// returns, so callers go on after it without an else.
[[noreturn]] void fallisci(const QString &cosa, const QSqlError &e)
{
    throw ErroreRT(0, cosa + QStringLiteral(": ") + e.text(), QStringLiteral("GeneraCatalogo"));
}

// Multi-row inserts: rows are gathered and sent in batches through one prepared statement,
// which keeps the per-row cost low on both engines.
class Inseritore {
public:
    // The order of colonne is the order in which riga expects its values. One full statement
    // carries righePerLotto times the number of columns as parameters, so the batch size must stay
    // within the engine's limit on them.
    Inseritore(QSqlDatabase &db, QString tabella, QStringList colonne, int righePerLotto)
        : mDb(db), mTabella(std::move(tabella)), mColonne(std::move(colonne)), mLotto(righePerLotto)
    {
        mValori.reserve(mLotto * mColonne.size());
    }
    // Rows still waiting are dropped here, not sent: the caller ends with svuota(), whose failure
    // can then be raised as an exception.
    ~Inseritore() = default;

    // Needs exactly one value for each column. The values go into one flat list and the batch is
    // sent when the count is exactly that of a full batch, so a row with a value too many or too
    // few would shift the later rows and miss that moment.
    void riga(std::initializer_list<QVariant> valori)
    {
        for (const QVariant &v : valori)
            mValori.push_back(v);
        if (mValori.size() == mLotto * mColonne.size())
            svuota();
    }

    // Sends what has been gathered, nothing when empty. The statement for a full batch is prepared
    // once and used again; a shorter rest has its own number of rows and so gets its own
    // statement. 1011 rows in batches of 100 make ten runs of the first and one of 11 rows.
    void svuota()
    {
        if (mValori.isEmpty())
            return;
        const int righe = int(mValori.size() / mColonne.size());
        QSqlQuery *q = nullptr;
        if (righe == mLotto) {
            if (!mPiena)
                mPiena = prepara(righe);
            q = mPiena.get();
        } else {
            mResto = prepara(righe);
            q = mResto.get();
        }
        // Placeholders are numbered across the whole statement, row after row, just as the values
        // lie in the list: with 28 columns, column 2 of row 1 (both from 0) is position 30.
        for (int i = 0; i < mValori.size(); ++i)
            q->bindValue(i, mValori.at(i));
        if (!q->exec())
            fallisci(mTabella, q->lastError());
        mValori.clear();
    }

private:
    // Builds one INSERT with a group of placeholders per row: two columns and two rows give
    // "INSERT INTO T (A,B) VALUES (?,?),(?,?)". The table and column names go in as they are, so
    // they must come from the code.
    std::unique_ptr<QSqlQuery> prepara(int righe)
    {
        QString una = QStringLiteral("(");
        for (int c = 0; c < mColonne.size(); ++c)
            una += c ? QStringLiteral(",?") : QStringLiteral("?");
        una += QLatin1Char(')');
        QString sql = QStringLiteral("INSERT INTO ") + mTabella + QStringLiteral(" (") + mColonne.join(QLatin1Char(','))
            + QStringLiteral(") VALUES ");
        for (int r = 0; r < righe; ++r) {
            if (r)
                sql += QLatin1Char(',');
            sql += una;
        }
        auto q = std::make_unique<QSqlQuery>(mDb);
        if (!q->prepare(sql))
            fallisci(mTabella, q->lastError());
        return q;
    }

    // Only a reference: the connection must outlive this object.
    QSqlDatabase &mDb;
    QString mTabella;
    QStringList mColonne;
    int mLotto;
    QVariantList mValori;
    std::unique_ptr<QSqlQuery> mPiena, mResto;
};

// At the fixed rate of 1936.27 lire to the euro, rounded to whole lire: 1.90 gives 3678.913, hence
// 3679.
double inLire(double euro)
{
    return std::round(euro * 1936.27);
}

// Deterministic price of article i: between 1,90 and 199,90.
double prezzo(qint64 i)
{
    // The multiplication scatters neighbouring numbers and the shift drops the low bits, which
    // vary least. The remainder runs from 0 to 198: article 0 gets 0 and costs 1.90, article 1
    // gets 188 and costs 189.90.
    const quint64 h = quint64(i) * 2654435761u;
    return double((h >> 7) % 199) + 1.9;
}

// The descriptions take these by i % 16 and the next list by (i / 16) % 8, so the two lengths are
// tied to those numbers. Article 17 becomes "Camicia moderno 18"; the number at the end keeps
// descriptions apart when the 128 pairs come round again.
const char *const Parole[] = {"Maglia", "Camicia", "Pentola", "Padella", "Tazza", "Asciugamano", "Lenzuolo", "Scopa",
                              "Bicchiere", "Piatto", "Cuscino", "Tovaglia", "Lampada", "Vaso", "Cesto", "Coperta"};
const char *const Qualita[] = {"classico", "moderno", "deluxe", "economico", "rosso", "blu", "grande", "piccolo"};

// Sizes and colours make 12 pairs, which fill GenLivelli and give the number of stock rows counted
// for an article with levels.
const char *const Taglie[] = {"S", "M", "L", "XL"};
const char *const Colori[] = {"BIA", "NER", "BLU"};

// Runs one complete statement without parameters; on failure the statement itself stands in the
// error text.
void esegui(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        fallisci(sql, q.lastError());
}

// A date written into the generator's own statements: ISO text on SQLite, a timestamp on
// PostgreSQL (which does not turn text into a timestamp on insert by itself).
QString data(bool pg, const char *iso)
{
    const QString t = QLatin1Char('\'') + QString::fromLatin1(iso) + QLatin1Char('\'');
    return pg ? QStringLiteral("CAST(") + t + QStringLiteral(" AS TIMESTAMP)") : t;
}

// Articles are generated in blocks: each block's values are computed here and bound once per
// article into a work table, then spread into the catalogue tables by a few INSERT … SELECT
// statements. That keeps the values bound per article low, which is what a bulk load costs.
void generaArticoli(QSqlDatabase &db, qint64 n, Risultato &r)
{
    const bool pg = db.driverName() == QLatin1String("QPSQL");
    // VAT code by department, department 1 at index 0. The counter articles' department 6
    // therefore takes "10".
    static const char *const ivaReparto[] = {"22", "22", "22", "22", "22", "10", "4", "ES"};
    // The work table never holds more than this many articles: it is filled, spread and emptied
    // once per block.
    const qint64 blocco = 20000;

    esegui(db, QStringLiteral("CREATE TEMPORARY TABLE GenCatalogo (N INTEGER NOT NULL PRIMARY KEY, Articolo VARCHAR(30), "
                              "Descrizione VARCHAR(100), BarCode VARCHAR(30), Reparto INTEGER, Iva VARCHAR(10), "
                              "Liv INTEGER, Sconto VARCHAR(30), ArtGruppo VARCHAR(10), ArtSottoGru VARCHAR(10), "
                              "Segnalazione VARCHAR(1), Inattivo VARCHAR(1), P24 DOUBLE PRECISION, L24 DOUBLE PRECISION, "
                              "P25 DOUBLE PRECISION, L25 DOUBLE PRECISION, P26 DOUBLE PRECISION, L26 DOUBLE PRECISION, "
                              "PN DOUBLE PRECISION, LN DOUBLE PRECISION, C DOUBLE PRECISION, CL DOUBLE PRECISION, "
                              "Q1 DOUBLE PRECISION, Q2 DOUBLE PRECISION, Q3 DOUBLE PRECISION, PP DOUBLE PRECISION, "
                              "LP DOUBLE PRECISION, SC VARCHAR(1))"));
    // The pairs stand in a table so that one CROSS JOIN can turn each article with levels into its
    // 12 stock rows, without binding anything for them.
    esegui(db, QStringLiteral("CREATE TEMPORARY TABLE GenLivelli (L1 VARCHAR(10) NOT NULL, L2 VARCHAR(10) NOT NULL, "
                              "PRIMARY KEY (L1, L2))"));
    {
        QSqlQuery q(db);
        if (!q.prepare(QStringLiteral("INSERT INTO GenLivelli (L1, L2) VALUES (?, ?)")))
            fallisci(QStringLiteral("GenLivelli"), q.lastError());
        for (const char *t : Taglie)
            for (const char *c : Colori) {
                q.bindValue(0, QString::fromLatin1(t));
                q.bindValue(1, QString::fromLatin1(c));
                if (!q.exec())
                    fallisci(QStringLiteral("GenLivelli"), q.lastError());
            }
    }

    // The SQL literal that stands in both level columns of a row that applies to the article as a
    // whole.
    const QString nl = QStringLiteral("'~ç~'");
    // Run in this order after each block. The DELETE must stay last, since the others read the
    // block it removes, and without it the next block would insert these articles again. The three
    // periods of list '01' follow each other without overlapping. Articles without levels get one
    // stock row, the others one per pair. The counts in the loop below must follow any change made
    // here.
    const QStringList distribuzione = {
        QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, BarCode, Reparto, IvaVendite, ArtUM, ArtUMVen, "
                       "FatConVen, LivGruppo1, LivGruppo2, FlagLivLis, Sconto, ArtGruppo, ArtSottoGru, Segnalazione, "
                       "Inattivo, ArtMag) SELECT Articolo, Descrizione, BarCode, Reparto, Iva, 'PZ', 'PZ', 1, "
                       "CASE WHEN Liv = 1 THEN 'TAGLIE' ELSE '' END, CASE WHEN Liv = 1 THEN 'COLORI' ELSE '' END, '0', "
                       "Sconto, ArtGruppo, ArtSottoGru, Segnalazione, Inattivo, 'S' FROM GenCatalogo ORDER BY N"),
        QStringLiteral("INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, DataFine, Prezzo, "
                       "PrezzoLire, ScoSomSost) SELECT Articolo, '01', %1, %1, %2, %3, P24, L24, 'L' FROM GenCatalogo ORDER BY N")
            .arg(nl, data(pg, "2024-01-01"), data(pg, "2024-12-31")),
        QStringLiteral("INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, DataFine, Prezzo, "
                       "PrezzoLire, ScoSomSost) SELECT Articolo, '01', %1, %1, %2, %3, P25, L25, 'L' FROM GenCatalogo ORDER BY N")
            .arg(nl, data(pg, "2025-01-01"), data(pg, "2025-12-31")),
        QStringLiteral("INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, DataFine, Prezzo, "
                       "PrezzoLire, ScoSomSost) SELECT Articolo, '01', %1, %1, %2, %3, P26, L26, 'L' FROM GenCatalogo ORDER BY N")
            .arg(nl, data(pg, "2026-01-01"), data(pg, "9999-12-31")),
        QStringLiteral("INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, DataFine, Prezzo, "
                       "PrezzoLire, ScoSomSost) SELECT Articolo, '02', %1, %1, %2, %3, PN, LN, 'L' FROM GenCatalogo ORDER BY N")
            .arg(nl, data(pg, "2026-01-01"), data(pg, "9999-12-31")),
        QStringLiteral("INSERT INTO ArtLisPromozioni (Articolo, Listino, Livello1, Livello2, DataInizioProm, DataFineProm, "
                       "PrezzoProm, PrezzoLireProm, ScontoClie, MessProm) SELECT Articolo, '01', %1, %1, %2, %3, PP, LP, "
                       "SC, 'N' FROM GenCatalogo WHERE PP > 0 ORDER BY N")
            .arg(nl, data(pg, "2026-11-01"), data(pg, "2030-12-31")),
        QStringLiteral("INSERT INTO ArticoliCosti (Anno, Articolo, Livello1, Livello2, MedioPonderale, MedioPonderaleLire, "
                       "CostoUltimo, CostoUltimoLire) SELECT 2026, Articolo, %1, %1, C, CL, C, CL FROM GenCatalogo ORDER BY N")
            .arg(nl),
        QStringLiteral("INSERT INTO ArticoliProg (Anno, Magazzino, Articolo, Livello1, Livello2, QtaIniziale, QtaCarico, "
                       "QtaScarico) SELECT 2026, '01', Articolo, %1, %1, Q1, Q2, Q3 FROM GenCatalogo WHERE Liv = 0 ORDER BY N")
            .arg(nl),
        QStringLiteral("INSERT INTO ArticoliProg (Anno, Magazzino, Articolo, Livello1, Livello2, QtaIniziale, QtaCarico, "
                       "QtaScarico) SELECT 2026, '01', g.Articolo, v.L1, v.L2, g.Q1, g.Q2, g.Q3 FROM GenCatalogo g "
                       "CROSS JOIN GenLivelli v WHERE g.Liv = 1 ORDER BY g.N, v.L1, v.L2"),
        QStringLiteral("DELETE FROM GenCatalogo"),
    };

    // Same order as the values given to lavoro.riga below: a column added here needs its value at
    // the same place there.
    QStringList colonne = {QStringLiteral("N"), QStringLiteral("Articolo"), QStringLiteral("Descrizione"),
                           QStringLiteral("BarCode"), QStringLiteral("Reparto"), QStringLiteral("Iva"), QStringLiteral("Liv"),
                           QStringLiteral("Sconto"), QStringLiteral("ArtGruppo"), QStringLiteral("ArtSottoGru"),
                           QStringLiteral("Segnalazione"), QStringLiteral("Inattivo"), QStringLiteral("P24"),
                           QStringLiteral("L24"), QStringLiteral("P25"), QStringLiteral("L25"), QStringLiteral("P26"),
                           QStringLiteral("L26"), QStringLiteral("PN"), QStringLiteral("LN"), QStringLiteral("C"),
                           QStringLiteral("CL"), QStringLiteral("Q1"), QStringLiteral("Q2"), QStringLiteral("Q3"),
                           QStringLiteral("PP"), QStringLiteral("LP"), QStringLiteral("SC")};
    // Values that recur from row to row are made once here instead of once per article.
    const QVariant si(QStringLiteral("S")), no(QStringLiteral("N")), vuoto{QString()}, cinque(QStringLiteral("5"));
    QVariant gruppi[8], iva[8];
    for (int k = 0; k < 8; ++k) {
        gruppi[k] = QStringLiteral("G%1").arg(k + 1);
        iva[k] = QString::fromLatin1(ivaReparto[k]);
    }
    QVariant sotto[5];
    for (int k = 0; k < 5; ++k)
        sotto[k] = QStringLiteral("S%1").arg(k);

    // The n articles, then the counter articles: each block of numbers i in one pass; a counter
    // article is number n + j.
    const qint64 banco = ArticoliBanco(n);
    // With n = 1000 there are 11 counter articles, so i runs from 0 to 1010 and the counter
    // articles are 1000 to 1010.
    const qint64 totale = n + banco;
    for (qint64 da = 0; da < totale; da += blocco) {
        const qint64 a = std::min(totale, da + blocco);
        {
            // 28 columns make 11200 parameters a batch on PostgreSQL, below its limit of 65535,
            // and 2800 on SQLite. The object lives for one block only, so its statements are gone
            // before the work table is read and emptied.
            Inseritore lavoro(db, QStringLiteral("GenCatalogo"), colonne, pg ? 400 : 100);
            for (qint64 i = da; i < a; ++i) {
                const bool alBanco = i >= n;
                // Counter articles are food (department 6), without levels.
                const int reparto = alBanco ? 6 : int(i % 8) + 1;
                const bool livelli = !alBanco && ConLivelli(i);
                const QString descr = alBanco ? QStringLiteral("Banco gastronomia %1 al kg").arg(i - n + 1)
                                              : QString::fromLatin1(Parole[i % 16]) + QLatin1Char(' ')
                                                    + QString::fromLatin1(Qualita[(i / 16) % 8]) + QLatin1Char(' ')
                                                    + QString::number(i + 1);
                // Three periods in the list with VAT, one in the list without.
                const double p = prezzo(i);
                // Earlier years are cheaper and still end in 90 cents: 189.90 gives 170.90 for
                // 2024 (floor of 170.91) and 180.90 for 2025 (floor of 180.405).
                const double p24 = std::floor(p * 0.9) + 0.9, p25 = std::floor(p * 0.95) + 0.9;
                // The list without VAT takes 85% of the price less 22% VAT, rounded to the cent:
                // 189.90 / 1.22 = 155.656, hence 132.31. The cost below takes 50% in the same way,
                // 77.83.
                const double netto = std::round(p / 1.22 * 85.0) / 100.0;
                const double costo = std::round(p / 1.22 * 50.0) / 100.0;
                // Every twentieth article is on promotion: article 20 costs 186.90 and is offered
                // at 149.90. Zero means no promotion, and the promotions' INSERT leaves those rows
                // out by PP > 0.
                const double pp = i % 20 == 0 ? std::floor(p * 0.8) + 0.9 : 0.0;
                // Articles with levels get smaller quantities, as theirs are repeated for each of
                // the 12 pairs. The last value matters only for promotions: a multiple of 40 is
                // also one of 20, so every second promotion has it as "S".
                lavoro.riga({i, alBanco ? CodiceBanco(i - n) : CodiceArticolo(i), descr,
                             alBanco ? BarCodeBanco(i - n) : BarCodeArticolo(i), reparto, iva[reparto - 1], livelli ? 1 : 0,
                             i % 7 == 0 ? cinque : vuoto, gruppi[reparto - 1], sotto[i % 5], i % 3 == 0 ? si : no,
                             i % 997 == 0 ? si : no, p24, inLire(p24), p25, inLire(p25), p, inLire(p), netto, inLire(netto),
                             costo, inLire(costo), double(livelli ? i % 5 : i % 50), double(livelli ? i % 3 : i % 20),
                             double(livelli ? i % 2 : i % 15), pp, inLire(pp), i % 40 == 0 ? si : no});
                // The result is counted here, not read back from the tables: four list rows, one
                // cost row, perhaps a promotion, and 12 stock rows or one.
                ++(alBanco ? r.articoliBanco : r.articoli);
                r.righeListino += 4;
                r.costi += 1;
                r.promozioni += pp > 0 ? 1 : 0;
                r.progressivi += livelli ? qint64(std::size(Taglie) * std::size(Colori)) : 1;
            }
            // Sends the last, shorter batch. It must come before the block is spread, or those
            // articles would be missing from the catalogue although already counted.
            lavoro.svuota();
        }
        for (const QString &sql : distribuzione)
            esegui(db, sql);
    }
    // Temporary tables last as long as the connection, which on a server goes on being used by the
    // caller.
    esegui(db, QStringLiteral("DROP TABLE GenCatalogo"));
    esegui(db, QStringLiteral("DROP TABLE GenLivelli"));
}

} // namespace

// Article 0 is "G0000001". Seven digits are the least, not the most: from ten million on the code
// grows longer. The digit after the G keeps these apart from the counter articles' "GB".
QString CodiceArticolo(qint64 i)
{
    return QStringLiteral("G%1").arg(i + 1, 7, 10, QLatin1Char('0'));
}

// Twelve digits go to Ean13: "8" and the number from 1 in eleven places, "800000000001" for
// article 0. Presente searches by this code, so changing it makes catalogues already generated
// unrecognisable.
QString BarCodeArticolo(qint64 i)
{
    // "2" and "20"–"29" are in-store codes (prices inside); generated articles use "8".
    return DatiDemo::Ean13(QStringLiteral("8") + QStringLiteral("%1").arg(i + 1, 11, 10, QLatin1Char('0')));
}

// One article in ten: 9, 19, 29 and so on.
bool ConLivelli(qint64 i)
{
    return i % 10 == 9;
}

// One for every hundred articles and one more: 1 gives 1, 1000 gives 11, zero or less gives none.
// The cap of 198000 is what two prefixes with 99000 numbers each can hold, as BarCodeBanco shares
// them out.
qint64 ArticoliBanco(qint64 n)
{
    return n <= 0 ? 0 : std::min<qint64>(n / 100 + 1, 2 * 99000);
}

// Counter article 0 is "GB000001"; the cap in ArticoliBanco keeps the number within its six
// digits.
QString CodiceBanco(qint64 j)
{
    return QStringLiteral("GB%1").arg(j + 1, 6, 10, QLatin1Char('0'));
}

// Seven digits in all: j = 0, 1, 2 give "2000001", "2100001", "2000002". The last j, 197999, gives
// "2199000", so the five digits are never exceeded.
QString BarCodeBanco(qint64 j)
{
    // "20" and "21" in turn, then five digits; the demo shop's own counter codes are "x99nnn".
    return QStringLiteral("2%1%2").arg(j % 2).arg(j / 2 + 1, 5, 10, QLatin1Char('0'));
}

// True when the catalogue holds exactly n generated articles, judged by its end: the last one (n -
// 1) is there and the one after it is not. For 1000 it looks for articles 999 and 1000; for 0 only
// for the absence of article 0. Counter articles are not looked at. A database whose schema
// version is 0 is answered without touching the article table.
bool Presente(QSqlDatabase &db, qint64 n)
{
    if (Schema::Versione(db, Schema::Archivio::Ditta) == 0)
        return false;
    auto esiste = [&](qint64 i) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT Articolo FROM Articoli WHERE BarCode = ?"));
        q.addBindValue(BarCodeArticolo(i));
        if (!q.exec())
            fallisci(QStringLiteral("Articoli"), q.lastError());
        return q.next();
    };
    return (n == 0 || esiste(n - 1)) && !esiste(n);
}

// Needs an open connection and refuses a database that already has articles. The schema comes
// first, since the check reads one of its tables, and the demo data after the check. Both precede
// the transaction begun here, so a later failure rolls back the generated catalogue and the index
// changes but not them.
Risultato Genera(QSqlDatabase &db, qint64 n)
{
    Schema::ApplicaDitta(db);
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT Articolo FROM Articoli LIMIT 1")))
            fallisci(QStringLiteral("Articoli"), q.lastError());
        if (q.next())
            throw ErroreRT(0, QStringLiteral("Il database contiene già degli articoli"), QStringLiteral("GeneraCatalogo"));
    }
    DatiDemo::CaricaDitta(db);
    const bool pg = db.driverName() == QLatin1String("QPSQL");
    // The schema's statements are asked for by engine, so that the ones searched below are those
    // this database was built with.
    const TipoDb motore = GestDb::MotoreDi(db);
    // The batch inserts run the same prepared statement many times: one generic plan serves
    // them all, instead of planning thousands of parameters again at every batch.
    if (pg)
        esegui(db, QStringLiteral("SET plan_cache_mode = force_generic_plan"));
    Risultato r;
    // Dropping and rebuilding the indexes is part of the transaction too: on PostgreSQL a failure
    // brings back the old indexes and keys together with the old rows.
    if (!db.transaction())
        fallisci(QStringLiteral("Inizio transazione"), db.lastError());
    try {
        // The catalogue tables' secondary indexes are built once at the end: sorting all keys
        // at once is cheaper than keeping the indexes up to date row by row.
        static const QRegularExpression indice(
            QStringLiteral("^CREATE INDEX\\s+(\\w+)\\s+ON\\s+(Articoli|ArtListini|ArtLisPromozioni|ArticoliProg|ArticoliCosti)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        // Keeps the text of each CREATE INDEX found in the schema's versions, to run it again
        // unchanged after the load. The pattern wants INDEX right after CREATE, so a unique index
        // is neither dropped nor rebuilt.
        QStringList indici;
        for (int v = 1; v <= Schema::Versione(Schema::Archivio::Ditta); ++v)
            for (const QString &istr : Schema::Istruzioni(Schema::Archivio::Ditta, v, motore)) {
                const auto m = indice.match(istr);
                if (m.hasMatch()) {
                    esegui(db, QStringLiteral("DROP INDEX ") + m.captured(1));
                    indici << istr;
                }
            }
        // On PostgreSQL the primary keys of those tables too (SQLite cannot drop them).
        QStringList chiavi;
        if (pg) {
            static const QRegularExpression tabella(
                QStringLiteral("^CREATE TABLE\\s+(Articoli|ArtListini|ArtLisPromozioni|ArticoliProg|ArticoliCosti)\\s*\\("),
                QRegularExpression::CaseInsensitiveOption);
            static const QRegularExpression chiaveTabella(QStringLiteral("PRIMARY KEY\\s*\\(([^)]*)\\)"));
            static const QRegularExpression chiaveColonna(QStringLiteral("^\\s*(\\w+)\\s[^\\n]*PRIMARY KEY\\s*,?\\s*$"),
                                                          QRegularExpression::MultilineOption);
            for (int v = 1; v <= Schema::Versione(Schema::Archivio::Ditta); ++v)
                for (const QString &istr : Schema::Istruzioni(Schema::Archivio::Ditta, v, motore)) {
                    const auto t = tabella.match(istr);
                    if (!t.hasMatch())
                        continue;
                    // A key may be declared in two ways: for the table, "PRIMARY KEY (A, B)",
                    // which yields "A, B", or at the end of a column's own line, which yields that
                    // column's name. Either result fits between the brackets of ADD PRIMARY KEY.
                    auto k = chiaveTabella.match(istr);
                    if (!k.hasMatch())
                        k = chiaveColonna.match(istr);
                    if (!k.hasMatch())
                        continue;
                    const QString nome = t.captured(1);
                    // PostgreSQL names an unnamed primary key after the table, which it stores in
                    // lower case: Articoli has "articoli_pkey". A key given a name of its own in
                    // the schema would not be found by this.
                    esegui(db, QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2_pkey").arg(nome, nome.toLower()));
                    chiavi << QStringLiteral("ALTER TABLE %1 ADD PRIMARY KEY (%2)").arg(nome, k.captured(1));
                }
        }
        generaArticoli(db, n, r);
        // Keys first, then the other indexes, all before the commit. On PostgreSQL a duplicate key
        // among the generated rows comes to light only here, as nothing checked it during the
        // load.
        for (const QString &istr : chiavi + indici)
            esegui(db, istr);
        if (!db.commit())
            fallisci(QStringLiteral("Conferma"), db.lastError());
    } catch (...) {
        db.rollback();
        throw;
    }
    // The setting belongs to the session, so it is taken back for whatever the caller runs next on
    // this connection.
    if (pg)
        esegui(db, QStringLiteral("RESET plan_cache_mode"));
    // Fresh statistics, so that the first look-ups already use the indexes. On a server only the
    // tables filled here: the others may belong to someone else (a warning each, and no use).
    if (pg)
        esegui(db, QStringLiteral("ANALYZE Articoli, ArtListini, ArtLisPromozioni, ArticoliCosti, ArticoliProg"));
    else
        esegui(db, QStringLiteral("ANALYZE"));
    return r;
}

// Makes a complete catalogue in a file that must not exist yet. On failure nothing is left behind:
// neither the connection nor the file.
Risultato GeneraSqlite(const QString &file, qint64 n)
{
    // The file is made new here, never through a link: the engine would make a missing one
    // wherever a link leads.
    QString motivo;
    // The descriptor serves only to make the file and is closed at once; SQLite then opens the
    // file by name and takes an empty one as a new database.
    const int fd = FileConsegna::CreaNuovo(file, &motivo);
    if (fd < 0)
        throw ErroreRT(0, QStringLiteral("Il file ") + file + QStringLiteral(" esiste già o non si può creare: ") + motivo,
                       QStringLiteral("GeneraCatalogo"));
    ::close(fd);
    // Qt replaces a connection when another is added under the same name; a name made anew each
    // time keeps two generations in one process apart.
    const QString conn = QStringLiteral("generacatalogo_") + QUuid::createUuid().toString(QUuid::Id128);
    Risultato r;
    try {
        {
            // The inner block ends this handle before removeDatabase, which wants no handle of the
            // connection still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
            db.setDatabaseName(file);
            if (!db.open())
                fallisci(file, db.lastError());
            // A new file filled in one go: no journal, no syncing until the end.
            for (const char *p : {"PRAGMA page_size = 16384", "PRAGMA journal_mode = OFF", "PRAGMA synchronous = OFF", "PRAGMA cache_size = -262144",
                                  "PRAGMA temp_store = MEMORY", "PRAGMA locking_mode = EXCLUSIVE"})
                esegui(db, QString::fromLatin1(p));
            r = Genera(db, n);
            esegui(db, QStringLiteral("PRAGMA journal_mode = DELETE"));
            db.close();
        }
        QSqlDatabase::removeDatabase(conn);
    } catch (...) {
        // Still registered when the failure came before the removal above; leaving the inner block
        // has already ended the handle.
        if (QSqlDatabase::contains(conn))
            QSqlDatabase::removeDatabase(conn);
        // With the journal off SQLite cannot undo a half-done load, so the file is thrown away
        // whole. It goes after the connection, which would otherwise still hold it open.
        QFile::remove(file);
        throw;
    }
    return r;
}

// Returns the catalogue of n articles, generating it only the first time. The folder comes from
// the environment variable, or is the temporary one when that is empty. An existing file is
// recognised by its name alone, so a change to what is generated shows only after the old file is
// deleted.
QString FileCatalogo(qint64 n)
{
    QString cartella = qEnvironmentVariable("VENDULINI_CATALOGHI");
    if (cartella.isEmpty())
        cartella = QDir::tempPath();
    if (!QDir().mkpath(cartella))
        throw ErroreRT(0, QStringLiteral("Impossibile creare la cartella ") + cartella, QStringLiteral("GeneraCatalogo"));
    const QDir d(cartella);
    const QString file = d.filePath(QStringLiteral("catalogo-%1.db").arg(n));
    if (QFileInfo::exists(file))
        return file;
    // Generated under a name of its own in the same folder and moved when complete, so that
    // another process never finds a half-filled file under the final name.
    const QString temp = d.filePath(QStringLiteral("catalogo-%1-%2.db.nuovo").arg(n).arg(QUuid::createUuid().toString(QUuid::Id128)));
    GeneraSqlite(temp, n);
    // Another process may have finished the same catalogue meanwhile: either file will do.
    if (FileConsegna::SpostaSenzaSostituire(temp, file) != FileConsegna::Esito::Fatto)
        QFile::remove(temp);
    // Decides for both outcomes of the move: the file may be ours or another process's, but if
    // neither is there the move failed for some other reason.
    if (!QFileInfo::exists(file))
        throw ErroreRT(0, QStringLiteral("Impossibile creare ") + file, QStringLiteral("GeneraCatalogo"));
    return file;
}

} // namespace GeneraCatalogo
