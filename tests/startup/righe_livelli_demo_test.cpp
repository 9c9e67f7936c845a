// A saved sized line of the demo shop edited each way a cashier edits it, by keys in the running
// program: in the level-rows window (F10 and Alt+S with nothing changed, the quantity, the
// price, the amount, the discount, the size changed, a row added, a row deleted), in the matrix
// (closed untouched, the next cell given a piece) and on the line itself; for ABB0003 (one price for every size
// and colour: 24,90) and ABB0002 (a price per size: 15,90 up to L, 17,90 from XL), sold and
// brought back. The line is made on the lines window (L/BIA, quantity 1 or -1). Each receipt is
// issued for cash and read where it went: the register's file (its `00` lines and `80` total),
// the day's totals and the stock movement's line and level rows. The line keeps the price it
// showed unless the cashier changed it, a return stays a return, and everything equals the rows.
#include "CassaDemo.h"
#include "RigheVendita.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// An article of the test: its code, its price up to size L and from XL.
struct Articolo {
    const char *codice;
    double prezzo, prezzoXL;
};
const Articolo Articoli[] = {{"ABB0003", 24.90, 24.90}, {"ABB0002", 15.90, 17.90}};

// A level row as the receipt should sell it: the quantity of a sale (a return's turns sign) and
// the net unit price.
struct Riga {
    QString l1, l2;
    double qta, prezzo;
};

// One way of editing the line: its keys (from the line shown, the keyboard in its article field,
// back to it) given the sign typed in quantities ("" or "-"), and the rows it should leave.
struct Caso {
    const char *nome;
    std::function<QString(const QString &segno)> tasti;
    std::function<std::vector<Riga>(const Articolo &)> righe;
};

// The level-rows window over the line (Alt+L), the keys, and Alt+H.
QString FinestraRighe(const QString &tasti)
{
    return QStringLiteral("tasto Alt+L\n"
                          "attendi frmVendulDeLiv\n"
                          "campo txt 50\n") +
           tasti +
           QStringLiteral("tasto Alt+H\n"
                          "chiusa frmVendulDeLiv\n"
                          "campo txt 20\n");
}

// A new row of the level-rows window (the keyboard in its first level): M/NER, one piece.
QString NuovaRiga(const QString &segno)
{
    return QStringLiteral("campo txt 30\n"
                          "testo M\n"
                          "tasto Tab\n"
                          "campo txt 40\n"
                          "testo NER\n"
                          "tasto Tab\n"
                          "campo txt 50\n"
                          "testo %1\n"
                          "tasto Tab\n"
                          "tasto F10\n"
                          "campo txt 30\n")
        .arg(segno + u'1');
}

std::vector<Caso> Casi()
{
    auto una = [](double qta, std::function<double(const Articolo &)> prezzo, const char *l1 = "L") {
        return [=](const Articolo &a) { return std::vector<Riga>{{QString::fromLatin1(l1), QStringLiteral("BIA"), qta, prezzo(a)}}; };
    };
    auto listino = [](const Articolo &a) { return a.prezzo; };
    return {
        {"rows window, F10 with nothing changed", [](const QString &) { return FinestraRighe(QStringLiteral("tasto F10\ncampo txt 30\n")); },
         una(1, listino)},
        {"rows window, Alt+S with nothing changed", [](const QString &) { return FinestraRighe(QStringLiteral("tasto Alt+S\n")); },
         una(1, listino)},
        {"rows window, the quantity",
         [](const QString &s) { return FinestraRighe(QStringLiteral("testo %1\ntasto Tab\ntasto F10\ncampo txt 30\n").arg(s + u'2')); },
         una(2, listino)},
        {"rows window, the price",
         [](const QString &) {
             return FinestraRighe(QStringLiteral("tasto Tab\ncampo txt 60\ntesto 30\ntasto Tab\ntasto F10\ncampo txt 30\n"));
         },
         una(1, [](const Articolo &) { return 30.0; })},
        {"rows window, the amount",
         [](const QString &s) {
             return FinestraRighe(QStringLiteral("tasto Tab 2\ncampo txt 70\ntesto %1\ntasto Tab\ntasto F10\ncampo txt 30\n").arg(s + QStringLiteral("40")));
         },
         una(1, [](const Articolo &) { return 40.0; })},
        {"rows window, the discount",
         [](const QString &) {
             return FinestraRighe(QStringLiteral("tasto Tab 3\ncampo txt 80\ntesto 10\ntasto Tab\ntasto F10\ncampo txt 30\n"));
         },
         una(1, [](const Articolo &a) { return std::round(a.prezzo * 90) / 100; })},
        {"rows window, the size changed",
         [](const QString &) {
             return FinestraRighe(QStringLiteral("tasto Alt+R\ntasto Backtab 2\ncampo txt 30\ntesto XL\ntasto Tab\ntasto F10\n"
                                         "campo txt 30\n"));
         },
         una(1, [](const Articolo &a) { return a.prezzoXL; }, "XL")},
        {"rows window, a row added", [](const QString &s) { return FinestraRighe(QStringLiteral("tasto F10\n") + NuovaRiga(s)); },
         [](const Articolo &a) {
             return std::vector<Riga>{{QStringLiteral("L"), QStringLiteral("BIA"), 1, a.prezzo},
                                      {QStringLiteral("M"), QStringLiteral("NER"), 1, a.prezzo}};
         }},
        {"rows window, a row deleted",
         [](const QString &s) {
             return FinestraRighe(QStringLiteral("tasto F10\n") + NuovaRiga(s) + QStringLiteral("tasto Alt+I\ntasto Alt+C\n"));
         },
         [](const Articolo &a) { return std::vector<Riga>{{QStringLiteral("M"), QStringLiteral("NER"), 1, a.prezzo}}; }},
        {"matrix, closed untouched",
         [](const QString &) {
             return QStringLiteral("tasto Alt+K\nattendi frmGestLivelli\ntasto F10\nchiusa frmGestLivelli\ncampo txt 20\n");
         },
         una(1, listino)},
        {"matrix, a cell added",
         [](const QString &s) {
             return QStringLiteral("tasto Alt+K\nattendi frmGestLivelli\ncampo txtLiv 1\ntasto Tab\ncampo txtLiv 2\n"
                                   "testo %1\ntasto Tab\ntasto F10\nchiusa frmGestLivelli\ncampo txt 20\n")
                 .arg(s + u'1');
         },
         [](const Articolo &a) {
             return std::vector<Riga>{{QStringLiteral("L"), QStringLiteral("BIA"), 1, a.prezzo},
                                      {QStringLiteral("M"), QStringLiteral("BIA"), 1, a.prezzo}};
         }},
        {"the line, its quantity",
         [](const QString &s) {
             return QStringLiteral("tasto Tab\ncampo txt 21\ntasto Tab\ncampo txt 22\ntasto Tab\ncampo txt 30\ntesto %1\n"
                                   "tasto Tab\ntasto Alt+S\ncampo txt 20\ntasto Su\ncampo txt 20\n")
                 .arg(s + u'3');
         },
         una(3, listino)},
        {"the line, Alt+S with nothing changed",
         [](const QString &) { return QStringLiteral("tasto Alt+S\ncampo txt 20\ntasto Su\ncampo txt 20\n"); },
         una(1, listino)},
    };
}

// A receipt from the header: the line made on the lines window (L/BIA, one piece sold or brought
// back), saved, shown again; the case's keys; the line read; then the footer, F10, and the cue.
QString Vendulino(const Articolo &a, const QString &segno, const Caso &c, int n)
{
    return AlleRighe +
           QStringLiteral("campo txt 20\n"
                          "testo %1\n"
                          "tasto Tab\n"
                          "campo txt 21\n"
                          "testo L\n"
                          "tasto Tab\n"
                          "campo txt 22\n"
                          "testo BIA\n"
                          "tasto Tab\n"
                          "campo txt 30\n"
                          "testo %2\n"
                          "tasto Tab\n"
                          "tasto F10\n"
                          "campo txt 20\n"
                          "tasto Su\n"
                          "campo txt 20\n")
               .arg(QString::fromLatin1(a.codice), segno + u'1') +
           c.tasti(segno) +
           QStringLiteral("leggi frmVendulDett txt 30\n"
                          "leggi frmVendulDett txt 70\n"
                          "# a new line, left empty: on to the footer\n"
                          "tasto F10\n"
                          "campo txt 20\n"
                          "tasto F10\n"
                          "attendi frmVendulPiede\n"
                          "campo txt 20\n"
                          "leggi frmVendulPiede lab 30\n"
                          "tasto F10\n"
                          "attendi frmVendulTest\n"
                          "campo txt 10\n"
                          "segnale %1\n")
               .arg(n);
}

// A number as the register's file and the windows write it: two decimals, the decimal comma.
QString Numero(double v)
{
    return QString::number(std::round(v * 100) / 100, 'f', 2).replace(u'.', u',');
}

// The demo's goods are sold at 22 % VAT: a row's amount net of it, to the cent.
double Netto(double importo) { return std::round(importo / 1.22 * 100) / 100; }

// What one receipt left: the register's file (its `00` records as "qty price", sorted, and its
// `80` total), the day's totals' growth, the movement's line and its level rows (their levels
// and quantities; their values net of VAT apart, in netti: the line's first, then the rows' in
// the same order).
struct Lasciato {
    QStringList vendite;
    QString totale;
    QString giornata;
    QStringList dett, liv;
    std::vector<std::pair<double, double>> netti; // quantity, value net of VAT
    bool operator==(const Lasciato &o) const
    {
        return vendite == o.vendite && totale == o.totale && giornata == o.giornata && dett == o.dett && liv == o.liv;
    }
};

std::ostream &operator<<(std::ostream &os, const Lasciato &l)
{
    return os << "00: " << l.vendite.join(QStringLiteral(", ")).toStdString() << "; 80: " << l.totale.toStdString()
              << "; VenduliniTot: " << l.giornata.toStdString() << "; MovMagDett: " << l.dett.join(u',').toStdString()
              << "; MovMagLiv: " << l.liv.join(u',').toStdString();
}

// The values net of VAT the movement holds, each as the receipt's amount gives it to the cent (a
// value worked from the unit's net may be a cent away for each piece but the first).
void NettiVicini(const Lasciato &l, const Lasciato &atteso)
{
    ASSERT_EQ(l.netti.size(), atteso.netti.size());
    for (size_t i = 0; i < l.netti.size(); ++i)
        EXPECT_NEAR(l.netti[i].second, atteso.netti[i].second, 0.005 + 0.01 * std::max(0.0, std::abs(atteso.netti[i].first) - 1))
            << "net value " << i;
}

Lasciato Atteso(const std::vector<Riga> &righe, int segno)
{
    Lasciato l;
    double qta = 0, totale = 0, netto = 0;
    std::vector<std::pair<QString, std::pair<double, double>>> livelli;
    for (const Riga &r : righe) {
        const double q = r.qta * segno, importo = std::round(q * r.prezzo * 100) / 100;
        l.vendite << Numero(q) + u' ' + Numero(r.prezzo);
        livelli.push_back({r.l1 + u'/' + r.l2 + u' ' + Numero(q), {q, Netto(importo)}});
        qta += q;
        totale += importo;
        netto += Netto(importo);
    }
    std::sort(livelli.begin(), livelli.end());
    l.vendite.sort();
    l.totale = Numero(totale);
    l.giornata = Numero(totale);
    l.dett << Numero(qta);
    l.netti.push_back({qta, netto});
    for (const auto &[livello, n] : livelli) {
        l.liv << livello;
        l.netti.push_back(n);
    }
    return l;
}

using RigheLivelliDemo = CassaDemo;

TEST_P(RigheLivelliDemo, ASizedLineKeepsItsPriceAndSignThroughEveryEdit)
{
    struct Prova {
        std::string nome;
        Lasciato atteso;
    };
    std::vector<Prova> prove;
    QString tasti;
    const std::vector<Caso> casi = Casi();
    for (const Articolo &a : Articoli)
        for (const int segno : {1, -1})
            for (const Caso &c : casi) {
                prove.push_back({std::string(a.codice) + (segno > 0 ? ", sold, " : ", returned, ") + c.nome,
                                 Atteso(c.righe(a), segno)});
                tasti += QStringLiteral("# %1\n").arg(QString::fromStdString(prove.back().nome)) +
                         Vendulino(a, segno > 0 ? QString() : QStringLiteral("-"), c, int(prove.size()));
            }
    tasti += ChiudiDallaTestata();

    auto numero = [](const QString &t) { return Numero(t.toDouble()); };
    double giornataPrima = 0;
    auto leggi = [&](Lasciato &l) {
        QStringList file;
        for (QDirIterator it(negozio.Percorso(QStringLiteral("registratore/reg1")), {QStringLiteral("*.sco")}, QDir::Files);
             it.hasNext();)
            file << it.next();
        // The register's link takes the file before the next receipt.
        for (const QString &nome : file) {
            QFile f(nome);
            if (f.open(QIODevice::ReadOnly))
                for (const QString &r : QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
                    if (r.startsWith(QStringLiteral("00")))
                        l.vendite << r.section(u'\t', 2, 2) + u' ' + r.section(u'\t', 3, 3);
                    else if (r.startsWith(QStringLiteral("80")))
                        l.totale = r.section(u'\t', 2, 2);
                }
            QFile::remove(nome);
        }
        l.vendite.sort();
        const double giornata = Righe(negozio, QStringLiteral("SELECT SUM(Valore) FROM VenduliniTot")).value(0).toDouble();
        l.giornata = Numero(giornata - giornataPrima);
        giornataPrima = giornata;
        // The receipt's movement: the last one made.
        const QString ultimo = QStringLiteral("(SELECT MAX(NumReg) FROM MovMagTes WHERE Anno = (SELECT MAX(Anno) FROM "
                                              "MovMagTes)) AND Anno = (SELECT MAX(Anno) FROM MovMagTes)");
        for (const QString &r : Righe(negozio, QStringLiteral("SELECT Qta, ValTotale FROM MovMagDett WHERE NumReg = ") + ultimo)) {
            l.dett << numero(r.section(u'|', 0, 0));
            l.netti.push_back({r.section(u'|', 0, 0).toDouble(), r.section(u'|', 1, 1).toDouble()});
        }
        std::vector<std::pair<QString, std::pair<double, double>>> livelli;
        for (const QString &r : Righe(negozio, QStringLiteral("SELECT Livello1, Livello2, Qta, ValTotale FROM MovMagLiv "
                                                              "WHERE NumReg = ") + ultimo))
            livelli.push_back({r.section(u'|', 0, 0) + u'/' + r.section(u'|', 1, 1) + u' ' + numero(r.section(u'|', 2, 2)),
                               {r.section(u'|', 2, 2).toDouble(), r.section(u'|', 3, 3).toDouble()}});
        std::sort(livelli.begin(), livelli.end());
        for (const auto &[livello, n] : livelli) {
            l.liv << livello;
            l.netti.push_back(n);
        }
        return true;
    };

    QProcess menu;
    ASSERT_TRUE(Avvia(menu, tasti));
    std::vector<Lasciato> lasciati(prove.size());
    for (size_t i = 0; i < prove.size(); ++i)
        ASSERT_TRUE(negozio.Rispondi(menu, QString::number(i + 1), [&] { return leggi(lasciati[i]); }))
            << prove[i].nome << "\n" << negozio.Esito().join(u'\n').toStdString();
    QStringList esito;
    ASSERT_NO_FATAL_FAILURE(Fine(menu, esito));
    EXPECT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
    const QStringList righe = esito.filter(QStringLiteral("txt(30)=")), importi = esito.filter(QStringLiteral("txt(70)=")),
                      piedi = esito.filter(QStringLiteral("lab(30)="));
    for (size_t i = 0; i < prove.size(); ++i) {
        SCOPED_TRACE(prove[i].nome);
        EXPECT_EQ(lasciati[i], prove[i].atteso);
        NettiVicini(lasciati[i], prove[i].atteso);
        // The line as the lines window showed it before the footer, the footer's total: the rows' sums.
        EXPECT_EQ(righe.value(int(i)), QStringLiteral("txt(30)=") + prove[i].atteso.dett.value(0))
            << esito.join(u'\n').toStdString();
        EXPECT_EQ(importi.value(int(i)), QStringLiteral("txt(70)=") + prove[i].atteso.totale);
        EXPECT_EQ(piedi.value(int(i)), QStringLiteral("lab(30)=") + prove[i].atteso.totale);
    }
}

INSTANTIATE_TEST_SUITE_P(Backend, RigheLivelliDemo, testing::Values(TestSupport::Backend::SQLite),
                         TestSupport::backendName);

} // namespace
