// One receipt line as a cashier scans it, through the system's own routines: the article decoded
// by its barcode, its price found and its discounts decided, on the generated catalogue, beside
// the least work that gives the same price and discounts.
//   Program: QorendaUtil::Decodifica of the barcode, UtilDocFattGest::CercaPrezzoArt and
//   UtilDocFattGest::ElaboraScontiRiga, for a customer with a category on list 01.
//   Bare: prepared and bound statements written from what the line needs: the article by its
//   barcode; the promotion, and the list price when there is none; for each discount table the
//   one row that applies, in one statement: the keyed look-ups of every level the line may take
//   a discount from (article and customer, article and category, article, then the article's
//   group and subgroup with the customer or the category or alone), the first level found wins,
//   and within it the largest quantity step not above the line's.
// The two sides price different articles drawn at random, so neither warms the engine's caches
// for the other. Goal: within 1.5 times the bare work.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_pricing [articles, default 1000000] [rounds, default 3000] [--fumo]
//   SQLite: the catalogue file made once and kept (GeneraCatalogo::FileCatalogo). PostgreSQL as
//   well when VENDULINI_BENCH_PGHOST (…) or the test server's VENDULINI_TEST_PGHOST name a server:
//   the catalogue is generated once into catalogo_<articles> (or VENDULINI_BENCH_PGDB) and kept.
//   VENDULINI_BENCH_TESTI set: the counted statements go to stderr.
#include "AmbienteBench.h"
#include "Banco.h"
#include "common/GeneraCatalogo.h"
#include "common/Schema.h"
#include "common/Globali.h"
#include "platform/dati/GestDb.h"
#include "platform/menu/MenuClient.h"
#include "platform/aiuti/QorAiuti.h"
#include "pricing/QorendaUtil.h"
#include "pricing/UtilDocFattGest.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <random>

namespace {

const QString kCliente = QStringLiteral("1201000002");
const QString kData = QStringLiteral("14/12/2026");

// The line window as the discount decision sees it (its price search is not asked again here).
class Finestra : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void CercaPrezzo() {}
};

// The line's fields and the window's remembered values.
struct Riga {
    Finestra frm;
    QLineEdit articolo, cli, art, qta, tab, prezzo;
    QLabel descr;
};

// One scanned line through the system's own routines.
void rigaCompleta(Riga &r, qint64 i)
{
    r.articolo.setText(GeneraCatalogo::BarCodeArticolo(i));
    QVariant campi = QVariantList{QStringLiteral("Articolo"), QStringLiteral("ArtGruppo"), QStringLiteral("ArtSottoGru"),
                                  QStringLiteral("FlagLivLis"), QStringLiteral("Sconto")};
    QorendaUtil::Decodifica(QStringLiteral("ArticoloCod"), &r.articolo, &r.descr, 1, 0, 0, QString(), &campi);
    const QVariantList v = campi.toList();
    const QString codice = v.value(0).toString();
    QString sconto, modo;
    const QVariant prezzo = UtilDocFattGest::CercaPrezzoArt(
        QStringLiteral("L"), QStringLiteral("3"), kCliente, 2026, codice, QStringLiteral("01"), QStringLiteral("S"),
        QStringLiteral("S"), kData, QStringLiteral("Euro"), 2, 1, QStringLiteral("PZ"), 22, sconto, modo, v.value(3),
        QString(), QString());
    r.prezzo.setText(prezzo.toString());
    for (QLineEdit *f : {&r.cli, &r.art, &r.qta, &r.tab})
        f->clear();
    double pq = 0, pt = 0, ridTab = 0, ridQta = 0;
    QString mq = QStringLiteral("N"), sq, mt = QStringLiteral("N"), st, artSconto = v.value(4).toString(), lm,
            ls, sc = QStringLiteral("5");
    UtilDocFattGest::ElaboraScontiRiga({&r.frm, &r.cli, &r.art, &r.qta, &r.tab, &r.prezzo, codice, 12,
                                       QStringLiteral("Euro"), pq, mq, sq, pt, mt, st, artSconto, modo, sconto, lm, ls,
                                       sc, 2, kCliente, QStringLiteral("3"), QStringLiteral("HOR"), v.value(1).toString(),
                                       v.value(2).toString(), QStringLiteral("1"), 0, 1, ridTab, ridQta});
}

// The discount levels in their order of precedence: which of the line's keys each looks up (the
// others hold the "any" marker), and whether it needs the quantity.
struct Livello {
    bool articolo, cliente, categoria, gruppo, sottogruppo, quantita;
};
constexpr Livello kLivelli[] = {
    {true, true, false, false, false, false},  {true, false, true, false, false, false},
    {true, false, false, false, false, true},  {false, true, false, true, true, false},
    {false, true, false, true, false, false},  {false, false, true, true, true, false},
    {false, false, true, true, false, false},  {false, false, false, true, true, true},
    {false, false, false, true, false, true},
};

// The same work as bare statements, prepared once, values bound, one row read from each.
struct Nude {
    QSqlQuery barcode, promo, listino, scoQua, sconti;
    bool conTipo[2] = {false, true};
    explicit Nude(const QSqlDatabase &db) : barcode(db), promo(db), listino(db), scoQua(db), sconti(db)
    {
        for (QSqlQuery *q : {&barcode, &promo, &listino, &scoQua, &sconti})
            q->setForwardOnly(true);
        barcode.prepare(QStringLiteral("SELECT Descrizione, Articolo, ArtGruppo, ArtSottoGru, FlagLivLis, Sconto FROM "
                                       "Articoli WHERE BarCode = ? ORDER BY Articolo LIMIT 1"));
        promo.prepare(QStringLiteral("SELECT PrezzoProm, ScontoClie FROM ArtLisPromozioni WHERE Articolo = ? AND "
                                     "Listino = ? AND Livello1 = ? AND Livello2 = ? AND DataInizioProm <= ? AND "
                                     "DataFineProm >= ? ORDER BY DataInizioProm DESC LIMIT 1"));
        listino.prepare(QStringLiteral("SELECT ArtListini.Prezzo, ArtListini.Sconto, Listini.Sconto FROM ArtListini LEFT "
                                       "JOIN Listini ON ArtListini.Listino = Listini.Listino WHERE Articolo = ? AND "
                                       "ArtListini.Listino = ? AND Livello1 = ? AND Livello2 = ? AND DataInizio <= ? "
                                       "ORDER BY DataInizio DESC LIMIT 1"));
        scoQua.prepare(Sconto(QStringLiteral("ScoQua"), false, true));
        sconti.prepare(Sconto(QStringLiteral("Sconti"), true, false));
    }
    // The applicable row of a discount table: the first level found, the largest step in it.
    static QString Sconto(const QString &tabella, bool tipo, bool quantita)
    {
        QStringList parti;
        int ord = 0;
        for (const Livello &l : kLivelli) {
            if (l.quantita && !quantita)
                continue;
            QString p = QStringLiteral("SELECT %1 AS Ord, %2.* FROM %2 WHERE Articolo = ? AND Gruppo = ? AND Mastro = ? "
                                       "AND Conto = ? AND ArtGruppo = ? AND ArtsottoGru = ? AND Categoria = ?")
                            .arg(ord++)
                            .arg(tabella);
            if (tipo)
                p += QStringLiteral(" AND Tipo = ?");
            if (quantita)
                p += QStringLiteral(" AND DaQuantita <= ?");
            parti << p;
        }
        // Only the first row is read. No LIMIT: on SQLite a LIMIT on this compound select costs a
        // hundred times its look-ups (4 ms against 0.04 on 1,000 articles).
        return parti.join(QStringLiteral(" UNION ALL ")) +
               (quantita ? QStringLiteral(" ORDER BY Ord, DaQuantita DESC") : QStringLiteral(" ORDER BY Ord"));
    }
    static void Valori(QSqlQuery &q, bool tipo, bool quantita, const QString &art, const QString &gruppo,
                       const QString &sotto)
    {
        const QString nessuno = QStringLiteral("~\u00e7~");
        int k = 0;
        for (const Livello &l : kLivelli) {
            if (l.quantita && !quantita)
                continue;
            const QVariantList v{l.articolo ? art : nessuno,
                                 l.cliente ? QStringLiteral("12") : QStringLiteral("~\u00e7"),
                                 l.cliente ? QStringLiteral("01") : QStringLiteral("~\u00e7"),
                                 l.cliente ? QStringLiteral("000002") : nessuno,
                                 l.gruppo ? gruppo : nessuno,
                                 l.sottogruppo ? sotto : nessuno,
                                 l.categoria ? QStringLiteral("HOR") : nessuno};
            for (const QVariant &x : v)
                q.bindValue(k++, x);
            if (tipo)
                q.bindValue(k++, l.cliente ? QStringLiteral("3") : QStringLiteral("~"));
            if (quantita)
                q.bindValue(k++, 12); // the quantity the line asks its discount for
        }
    }
    static void esegui(QSqlQuery &q, const QVariantList &v)
    {
        for (int k = 0; k < v.size(); ++k)
            q.bindValue(k, v[k]);
        if (!q.exec())
            Fallito(q.lastError().text());
        q.next();
    }
    void riga(qint64 i)
    {
        const QString nl = QStringLiteral("~\u00e7~");
        const QString fine = QStringLiteral("2026-12-14 23:59:59");
        const QString inizio = QStringLiteral("2026-12-14");
        esegui(barcode, {GeneraCatalogo::BarCodeArticolo(i)});
        const QString art = barcode.value(1).toString();
        const QString gruppo = barcode.value(2).toString();
        const QString sotto = barcode.value(3).toString();
        barcode.finish();
        esegui(promo, {art, QStringLiteral("01"), nl, nl, fine, inizio});
        const bool inPromo = promo.isValid();
        promo.finish();
        if (!inPromo) {
            esegui(listino, {art, QStringLiteral("01"), nl, nl, fine});
            listino.finish();
        }
        Valori(scoQua, false, true, art, gruppo, sotto);
        esegui(scoQua, {});
        scoQua.finish();
        Valori(sconti, true, false, art, gruppo, sotto);
        esegui(sconti, {});
        sconti.finish();
    }
};

void Prova(Banco &banco, qint64 n, int giri)
{
    QorAiuti aiuti;
    aiuti.Inizializza(nullptr, goMenuClient, nullptr, goDbase, gsNomeDb, QVariant(), 0xFFFFFF, 255, QStringLiteral("p"),
                      QStringLiteral("dd/mm/yyyy"));
    goAiuti = &aiuti;
    Riga r;
    QSqlDatabase c = goDbase->Connessione(gsNomeDb);
    Nude nude(c);
    std::mt19937_64 casoRiga(20261214), casoNude(19720601);
    std::uniform_int_distribution<qint64> scelta(0, n - 1);
    banco.Confronta(QStringLiteral("riga prezzata (decodifica, prezzo, sconti)"), 1.5, giri,
                    {[&](int) { rigaCompleta(r, scelta(casoRiga)); }}, {[&](int) { nude.riga(scelta(casoNude)); }}, {c});
    goAiuti = nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    Banco banco(argc, argv);
    QApplication app(argc, argv);
    const qint64 n = std::max<qint64>(1000, banco.Intero(1, 1000000, 1000));
    const int giri = int(banco.Intero(2, 3000, 3));
    AmbienteBench ambiente(QStringLiteral("VEN"));
    ambiente.client.ScriviPar(QStringLiteral("Fat.ScontoQta"), QString(), QStringLiteral("S"));
    ambiente.client.ScriviPar(QStringLiteral("RegCassa.TabSconti"), QString(), QStringLiteral("1"));
    gsDecodHelpAbil = QStringLiteral("N");
    GestDb db;
    goDbase = &db;
    gsNomeDb = db.ApriDatabase(GeneraCatalogo::FileCatalogo(n));
    banco.Motore(QStringLiteral("SQLite"));
    Prova(banco, n, giri);
    gsNomeDb = ambiente.ApriPostgres(db, QStringLiteral("catalogo_%1").arg(n), false);
    if (!gsNomeDb.isEmpty()) {
        QSqlDatabase c = db.Connessione(gsNomeDb);
        if (GeneraCatalogo::Presente(c, n)) {
            Schema::ApplicaDitta(c);
        } else {
            AmbienteBench::Svuota(db, gsNomeDb);
            GeneraCatalogo::Genera(c, n);
        }
        banco.Motore(QStringLiteral("PostgreSQL"));
        Prova(banco, n, giri);
    }
    goDbase = nullptr;
    return banco.Uscita();
}

#include "pricing.moc"
