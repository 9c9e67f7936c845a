// The pricing of one receipt line in the lines window, as the article look-up runs it after a
// scan, on the demo shop in SQLite, a customer's receipt on the shop's list, every article of the
// catalogue in turn, beside the least work that gives the same priced line.
//   Program: the window loaded and shown (untimed); timed: discount memory cleared, the article
//   and quantity in their fields, CercaListino, ElaboraSconti, CalcPrezzo, MostraDispGiac.
//   Bare: prepared once and bound, the promotion and the list price, the quantity discount at the
//   line's quantity and the discount row of the article, the minimum stock and the stock; the
//   price, discount, amount and stock written into four plain line edits.
// Goal: within 1.5 times the bare work.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_rigaprezzo [rounds, default 2001] [--fumo]
#include "Banco.h"
#include "NegozioDemo.h"
#include "common/DatiDemo.h"
#include "common/Globali.h"
#include "platform/dati/GestDb.h"
#include "platform/menu/MenuClient.h"
#include "platform/aiuti/QorAiuti.h"
#include "platform/dati/RecDat.h"
#include "receipt/lines/frmVendulDett.h"

#include <QApplication>
#include <QLineEdit>
#include <cstdio>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>
#include <vector>

namespace {

// The bare statements, prepared once.
class Nuda {
public:
    explicit Nuda(QSqlDatabase c)
    {
        const char *const sql[] = {
            "SELECT * FROM ArtLisPromozioni WHERE Articolo = ? AND Listino = '01' AND Livello1 = ? AND Livello2 = ? "
            "AND DataInizioProm <= ? AND DataFineProm >= ? ORDER BY DataInizioProm DESC LIMIT 1",
            "SELECT ArtListini.Prezzo, ArtListini.Sconto, Listini.Sconto FROM ArtListini LEFT JOIN Listini ON "
            "ArtListini.Listino = Listini.Listino WHERE Articolo = ? AND ArtListini.Listino = '01' AND Livello1 = ? AND "
            "Livello2 = ? AND DataInizio <= ? ORDER BY DataInizio DESC LIMIT 1",
            "SELECT * FROM ScoQua WHERE Articolo = ? AND DaQuantita <= ? ORDER BY DaQuantita DESC LIMIT 1",
            "SELECT * FROM Sconti WHERE Articolo = ? LIMIT 1",
            "SELECT ScortaMinima FROM ArtScorte WHERE Articolo = ? AND Magazzino = '01' AND Livello1 = ? AND "
            "Livello2 = ?",
            "SELECT SUM(QtaIniziale), SUM(QtaCarico), SUM(QtaScarico) FROM ArticoliProg WHERE Anno = 2026 AND "
            "Articolo = ? AND Magazzino = '01' AND Livello1 = ? AND Livello2 = ?",
        };
        for (const char *t : sql) {
            mQ.push_back(std::make_unique<QSqlQuery>(c));
            mQ.back()->setForwardOnly(true);
            if (!mQ.back()->prepare(QString::fromUtf8(t)))
                Fallito(mQ.back()->lastError().text());
        }
    }
    void Riga(const QString &articolo)
    {
        const QString nessuno = QStringLiteral("~\u00e7~");
        const QDate oggi(2026, 3, 10);
        const QVariant promo = Uno(0, {articolo, nessuno, nessuno, oggi, oggi}).value(0);
        const double prezzo = promo.isValid() ? promo.toDouble() : Uno(1, {articolo, nessuno, nessuno, oggi}).value(0).toDouble();
        const QString sconto = Uno(2, {articolo, 1}).value(QStringLiteral("Sconto")).toString();
        Uno(3, {articolo});
        Uno(4, {articolo, nessuno, nessuno});
        const QSqlRecord g = Uno(5, {articolo, nessuno, nessuno});
        campi[0].setText(QString::number(prezzo, 'f', 2));
        campi[1].setText(sconto);
        campi[2].setText(QString::number(prezzo * 0.95, 'f', 2));
        campi[3].setText(QString::number(g.value(0).toDouble() + g.value(1).toDouble() - g.value(2).toDouble()));
    }

private:
    QSqlRecord Uno(int i, const QVariantList &v)
    {
        QSqlQuery &q = *mQ[size_t(i)];
        for (int k = 0; k < v.size(); ++k)
            q.bindValue(k, v[k]);
        if (!q.exec())
            Fallito(q.lastError().text());
        QSqlRecord r;
        if (q.next())
            r = q.record();
        q.finish();
        return r;
    }
    std::vector<std::unique_ptr<QSqlQuery>> mQ;
    QLineEdit campi[4];
};

} // namespace

int main(int argc, char **argv)
{
    Banco banco(argc, argv);
    QApplication app(argc, argv);
    const int giri = int(banco.Intero(1, 2001, 3));
    NegozioDemo negozio;
    giNumDecQta = giNumDecVet[0] = 2;

    QStringList articoli;
    {
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                                  QStringLiteral("SELECT Articolo FROM Articoli WHERE LivGruppo1 IS NULL OR "
                                                 "LivGruppo1 = '' ORDER BY Articolo"),
                                  false, 4);
        for (; !rd.Fine(h); rd.Successivo(h))
            articoli << rd.LeggiCampo(h, QStringLiteral("Articolo")).toString();
        rd.Chiudi(h);
    }
    if (articoli.isEmpty())
        Fallito(QStringLiteral("nessun articolo"));

    auto w = std::make_unique<frmVendulDett>();
    w->osDataRif = QStringLiteral("10/03/2026");
    w->osQualeImporto = QStringLiteral("L");
    w->osIntTipo = QStringLiteral("3");
    w->osIntest = QStringLiteral("1201000002");
    w->osScontoClie = QStringLiteral("5");
    w->osListino = QStringLiteral("01");
    w->osListIvato = QStringLiteral("S");
    w->osPrzIvato = QStringLiteral("S");
    w->osMoneta = QStringLiteral("Euro");
    w->osCambio = QStringLiteral("1");
    w->osMonOper = QStringLiteral("/");
    w->oiNumDecMon = 2;
    w->oiNumDecMonGes = 3;
    w->osMagazzino = QStringLiteral("01");
    w->osCauzAttNoSconti = QStringLiteral("S");
    w->Form_Load();
    w->show();
    w->miAnnoMag = 2026;
    QSqlDatabase c = negozio.db.Connessione(gsNomeDb);
    Nuda nuda(c);
    const auto articolo = [&](int giro) { return articoli.at(giro % articoli.size()); };
    banco.Motore(QStringLiteral("SQLite"));
    banco.Confronta(QStringLiteral("prezzo, sconti, importi e giacenza di una riga nella finestra"), 1.5, giri,
                    {[&](int giro) {
                        w->AzzMemSconti();
                        w->txt(20)->setText(articolo(giro));
                        w->txt(30)->setText(QStringLiteral("1"));
                        w->odPercIva = 22;
                        w->osSegnalGiac = QStringLiteral("S");
                        w->CercaListino();
                        w->ElaboraSconti(true, true, true, false);
                        w->CalcPrezzo(1);
                        w->MostraDispGiac();
                    }},
                    {[&](int giro) { nuda.Riga(articolo(giro)); }}, {c});
    w.reset();
    return banco.Uscita();
}
