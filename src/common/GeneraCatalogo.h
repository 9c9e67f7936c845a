#pragma once
// Large catalogues for benchmarks: the demo shop plus N generated articles, each with
// several price-list periods, some with sizes and colours, promotions, yearly costs and
// stock progressives. The same N gives the same data on every run and every engine.
#include <QSqlDatabase>
#include <QString>

namespace GeneraCatalogo {

struct Risultato {
    qint64 articoli = 0;
    qint64 articoliBanco = 0;
    qint64 righeListino = 0;
    qint64 promozioni = 0;
    qint64 progressivi = 0;
    qint64 costi = 0;
};

// Code, barcode and description of the generated article number i (0 … N-1), so that a
// benchmark can pick articles without reading them first.
QString CodiceArticolo(qint64 i);
QString BarCodeArticolo(qint64 i);
// Generated articles with sizes and colours (TAGLIE × COLORI): every tenth one. Their barcode
// is the kind-13 prefix "80000" with the seven digits of i + 1: a composite code is those seven
// digits followed by the two-character codes of a size and a colour.
bool ConLivelli(qint64 i);

// Counter articles sold by weight, beside the n articles: ArticoliBanco(n) of them (one per
// hundred, at least one). Their barcode is a seven-character in-store code beginning "20" or
// "21": the scale's price barcode is that code followed by the price digits.
qint64 ArticoliBanco(qint64 n);
QString CodiceBanco(qint64 j);
QString BarCodeBanco(qint64 j);

// Fills an open database (QSQLITE or QPSQL) holding no articles yet: applies the schema when
// missing, loads the demo shop, then adds n generated articles, in one transaction.
// Failures throw ErroreRT after the rollback.
Risultato Genera(QSqlDatabase &db, qint64 n);

// True when the database already holds a generated catalogue of exactly n articles (a
// benchmark on a server reuses it instead of generating again).
bool Presente(QSqlDatabase &db, qint64 n);

// Creates the SQLite file (it must not exist) and fills it as Genera does, with the settings
// that make a bulk load fast; the file is removed again when the load fails.
Risultato GeneraSqlite(const QString &file, qint64 n);

// For benchmarks: the path of an SQLite catalogue of n generated articles, made once and kept
// in $VENDULINI_CATALOGHI (default: the system's temporary folder) as "catalogo-<n>.db";
// later calls find it there. The file appears complete or not at all.
QString FileCatalogo(qint64 n);

} // namespace GeneraCatalogo
