// A sale and its return, issued from the footer, cancel to the cent in every table: the stock
// movement's lines, the stock progressives and the day's totals, at each VAT rate of the demo
// shop, in one receipt and in two. And a line sold by size whose stock quantity splits into
// halves unloads each size by its own half, never loading one of them.
#include "AmbienteEmissione.h"

#include "startup/Modali.h"
#include "platform/testo/Decimale.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <utility>
#include <vector>

namespace {

class ResoSpecchio : public AmbienteMagazzino {
protected:
    void SetUp() override
    {
        AmbienteMagazzino::SetUp();
        if (Interrotto())
            return;
        ASSERT_TRUE(mInvia.isValid());
        mDirInvia = gsDirInvia;
        gsDirInvia = mInvia.path();
        QDir().mkpath(QDir(mInvia.path()).filePath(QStringLiteral("reg1")));
        mDecQta = giNumDecQta;
        gtDataUltChiusura = QDate(100, 1, 1);
        Magazzino();
        Esegui(QStringLiteral("INSERT INTO Reparti (Reparto, Descrizione, GruppoMerVen, MastroMerVen, ContoMerVen) "
                              "VALUES (1, 'Tessile', '40', '10', '001')"));
    }

    void TearDown() override
    {
        gsDirInvia = mDirInvia;
        gtDataUltChiusura = QDate();
        giNumDecQta = mDecQta;
        AmbienteMagazzino::TearDown();
    }

    // Nothing issued yet: no totals, movements, progressives or register file.
    void DaCapo()
    {
        for (const char *t : {"VenduliniRep", "VenduliniTot", "VenduliniSosp", "MovMagTes", "MovMagDettApp",
                              "MovMagLivApp", "MovMagDett", "MovMagLiv", "ArticoliProg", "LockGest", "VenduliniDett",
                              "VenduliniLiv"})
            Esegui(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
        QFile::remove(QDir(mInvia.path()).filePath(QStringLiteral("reg1/CASSA2.sco")));
        gtDataUltChiusura = QDate(100, 1, 1);
    }

    void Articolo(const QString &codice, const QString &livelli = QString())
    {
        Esegui(QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, Reparto, ArtMag, LivGruppo1, FlagLivLis) "
                              "SELECT %1, %1, 1, 'S', %2, %3 WHERE NOT EXISTS (SELECT 1 FROM Articoli WHERE Articolo = %1)")
                   .arg(FunzGen::LetteraleSql(codice),
                        livelli.isEmpty() ? QStringLiteral("NULL") : FunzGen::LetteraleSql(livelli),
                        livelli.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("'2'")));
    }

    void Riga(int n, const QString &articolo, double qta, double unitario, double percIva, double fatCon = 0)
    {
        Esegui(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Qta, FatCon, "
                              "ValUnitarioScont, ValTotale, PercIva, UM) VALUES ('mario', %1, %1, 'A', %2, %3, %4, %5, "
                              "%6, %7, 'PZ')")
                   .arg(QString::number(n), FunzGen::LetteraleSql(articolo),
                        FunzGen::LetteraleSql(qta, FunzGen::TvDoppio), FunzGen::LetteraleSql(fatCon, FunzGen::TvDoppio),
                        FunzGen::LetteraleSql(unitario, FunzGen::TvDoppio),
                        FunzGen::LetteraleSql((Decimale(qta) * Decimale(unitario)).ADouble(), FunzGen::TvDoppio),
                        FunzGen::LetteraleSql(percIva, FunzGen::TvDoppio)));
    }

    void Livello(int n, const QString &taglia, double qta, double unitario, double fatCon)
    {
        Esegui(QStringLiteral("INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2, Qta, FatCon, "
                              "ValUnitarioScont, ValTotale, PercIva, UM) VALUES ('mario', %1, %2, '~\u00e7~', %3, %4, "
                              "%5, %6, 22, 'PZ')")
                   .arg(QString::number(n), FunzGen::LetteraleSql(taglia),
                        FunzGen::LetteraleSql(qta, FunzGen::TvDoppio), FunzGen::LetteraleSql(fatCon, FunzGen::TvDoppio),
                        FunzGen::LetteraleSql(unitario, FunzGen::TvDoppio),
                        FunzGen::LetteraleSql((Decimale(qta) * Decimale(unitario)).ADouble(), FunzGen::TvDoppio)));
    }

    // F10 on the footer of the user's receipt (register 1, prices with VAT, cash): issued with
    // no box, the footer closed.
    void Emetti()
    {
        QPointer<frmVendulPiede> p = Apri({{QStringLiteral("osCassaLoc"), QStringLiteral("1")},
                                           {QStringLiteral("osCauMag"), QStringLiteral("VEN")},
                                           {QStringLiteral("osMagazzino"), QStringLiteral("MAG1")},
                                           {QStringLiteral("osListino"), QStringLiteral("LIS1")},
                                           {QStringLiteral("osMonOper"), QStringLiteral("/")},
                                           {QStringLiteral("osPrzIvato"), QStringLiteral("S")}});
        ASSERT_TRUE(p);
        QStringList caselle;
        QTimer risposte;
        risposte.setInterval(1);
        QObject::connect(&risposte, &QTimer::timeout, [&] {
            QWidget *m = QApplication::activeModalWidget();
            if (!m || !m->isVisible())
                return;
            const QString testo = Modali::Testo(m);
            if (testo.isEmpty() || (!caselle.isEmpty() && caselle.last() == testo))
                return;
            caselle << testo;
            for (const char *pulsante : {"&Ok", "OK", "&Si", "Sì"})
                if (Modali::Premi(m, QString::fromUtf8(pulsante)))
                    break;
        });
        risposte.start();
        QTest::keyClick(p->focusWidget() ? p->focusWidget() : p.data(), Qt::Key_F10);
        QCoreApplication::processEvents();
        risposte.stop();
        EXPECT_TRUE(caselle.isEmpty()) << caselle.join(u'\n').toStdString();
        EXPECT_FALSE(p && Caricato(p));
        if (p)
            delete p.data();
        QFile::remove(QDir(mInvia.path()).filePath(QStringLiteral("reg1/CASSA2.sco")));
    }

    // The rows a query reads, numbers as exact decimals.
    QStringList Elenco(const QString &sql) { return AmbienteMagazzino::Elenco(sql, true); }

    // The exact sum of a column over the rows a query picks.
    Decimale Somma(const QString &colonna, const QString &da)
    {
        Decimale s;
        for (const QString &v : Elenco(QStringLiteral("SELECT ") + colonna + QStringLiteral(" FROM ") + da))
            s = s + Decimale(v.toDouble());
        return s;
    }

private:
    QTemporaryDir mInvia;
    QString mDirInvia;
    short mDecQta = 2;
};

std::string Testo(const Decimale &d) { return d.TestoC(); }

// TES0001 at 8,90 and 22 % nets 7,29 (7,30 with its VAT would give back 8,91): its return nets
// -7,29, not -7,30. The same for prices whose net is cut at 10 % and 4 %, a price whose net rounds
// down (19,90), an exact one and two pieces. Sold and returned in one receipt and in two.
TEST_P(ResoSpecchio, ASaleAndItsReturnCancelInEveryTable)
{
    const struct {
        const char *articolo;
        double prezzo, iva, qta;
        const char *netto; // the sale's net value
    } casi[] = {
        {"TES0001", 8.90, 22, 1, "7.29"}, {"TES0002", 19.90, 22, 1, "16.31"}, {"TES0003", 12.20, 22, 1, "10"},
        {"TES0001", 8.90, 22, 2, "14.59"}, {"ALI0001", 1.04, 10, 1, "0.94"}, {"ALI0002", 2.47, 10, 1, "2.24"},
        {"LIB0001", 1.17, 4, 1, "1.12"},   {"LIB0002", 2.99, 4, 1, "2.87"},
    };
    for (const auto &c : casi) {
        const QString articolo = QString::fromLatin1(c.articolo);
        Articolo(articolo);
        for (const bool unoSolo : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.articolo << ' ' << c.qta << " at " << c.prezzo << ", VAT " << c.iva
                                            << (unoSolo ? ", one receipt" : ", two receipts"));
            DaCapo();
            Riga(1, articolo, c.qta, c.prezzo, c.iva);
            if (unoSolo) {
                Riga(2, articolo, -c.qta, c.prezzo, c.iva);
                Emetti();
            } else {
                Emetti();
                Riga(1, articolo, -c.qta, c.prezzo, c.iva);
                Emetti();
            }
            if (HasFatalFailure())
                return;
            // The movement's lines: the return's the sale's turned, in every column.
            const QString n = QString::fromLatin1(c.netto);
            const QStringList righe = Elenco(QStringLiteral("SELECT QtaAggMag, ValTotale, ValEuro FROM MovMagDett "
                                                            "ORDER BY QtaAggMag DESC"));
            const QString q = QString::fromStdString(Decimale(c.qta).TestoC());
            EXPECT_EQ(righe, (QStringList{q + u'|' + n + u'|' + n, u'-' + q + QStringLiteral("|-") + n + QStringLiteral("|-") + n}));
            for (const char *colonna : {"ValTotale", "ValLire", "ValEuro", "QtaAggMag"})
                EXPECT_EQ(Testo(Somma(QLatin1String(colonna), QStringLiteral("MovMagDett"))), "0") << colonna;
            // The progressives: nothing left the shop, in quantity or value.
            for (const char *colonna : {"QtaScarico", "ValScarico", "ValScaricoLire", "QtaCarico", "ValCarico",
                                        "ValCaricoLire"})
                EXPECT_EQ(Testo(Somma(QLatin1String(colonna), QStringLiteral("ArticoliProg WHERE Articolo = ") +
                                                                  FunzGen::LetteraleSql(articolo))),
                          "0")
                    << colonna;
            // The day's totals: nothing taken.
            for (const char *colonna : {"Valore", "Qta"})
                EXPECT_EQ(Testo(Somma(QLatin1String(colonna), QStringLiteral("VenduliniRep"))), "0") << colonna;
            for (const char *colonna : {"Valore", "ValPagCassaCont", "Qta"})
                EXPECT_EQ(Testo(Somma(QLatin1String(colonna), QStringLiteral("VenduliniTot"))), "0") << colonna;
            EXPECT_EQ(Elenco(QStringLiteral("SELECT COUNT(*) FROM MovMagDettApp")), QStringList{QStringLiteral("0")});
        }
    }
}

// Quantities kept without decimals (as when the shop sets none): three pieces at a factor of
// 0,5 over sizes L, M and S, one each, move half a unit of each size, as each row carries it; a
// return brings half a unit of each back. No size is loaded by a sale or unloaded by a return.
TEST_P(ResoSpecchio, ASplitNeverTurnsASizeAround)
{
    giNumDecQta = 0;
    Articolo(QStringLiteral("ABB0001"), QStringLiteral("TG"));
    for (const double segno : {1.0, -1.0}) {
        for (const double fatConRiga : {0.5, 0.0}) {
            SCOPED_TRACE(testing::Message() << (segno > 0 ? "a sale" : "a return") << ", rows at a factor of "
                                            << fatConRiga);
            DaCapo();
            Riga(1, QStringLiteral("ABB0001"), 3 * segno, 10, 22, 0.5);
            for (const char *taglia : {"L", "M", "S"})
                Livello(1, QString::fromLatin1(taglia), segno, 10, fatConRiga);
            Emetti();
            if (HasFatalFailure())
                return;
            const QString mezzo = segno > 0 ? QStringLiteral("0.5") : QStringLiteral("-0.5");
            EXPECT_EQ(Elenco(QStringLiteral("SELECT Livello1, QtaAggMag FROM MovMagLiv ORDER BY Livello1")),
                      (QStringList{QStringLiteral("L|") + mezzo, QStringLiteral("M|") + mezzo,
                                   QStringLiteral("S|") + mezzo}));
            EXPECT_EQ(Elenco(QStringLiteral("SELECT QtaAggMag FROM MovMagDett")),
                      QStringList{segno > 0 ? QStringLiteral("1.5") : QStringLiteral("-1.5")});
            // Each size unloaded alike, of the movement's own sign.
            const QStringList scarichi =
                Elenco(QStringLiteral("SELECT Livello1, QtaScarico FROM ArticoliProg WHERE Articolo = 'ABB0001' "
                                      "ORDER BY Livello1"));
            ASSERT_EQ(scarichi.size(), 3) << scarichi.join(u' ').toStdString();
            for (const QString &s : scarichi) {
                const double q = s.section(u'|', 1).toDouble();
                EXPECT_EQ(s.section(u'|', 1), scarichi[0].section(u'|', 1)) << s.toStdString();
                EXPECT_TRUE(segno > 0 ? q > 0 : q < 0) << s.toStdString();
            }
        }
    }
}

// A sized line's unit cost on the movement is its rows' cost, the same figure and sign for a sale
// and for its return, whatever the quantity's decimals: each row weighs by the pieces it moves
// (rows of both signs too, so the figure is always one of a row's costs or between them); the
// level rows carry their own cost and the fee line beside it (a plain article) its own. The
// line's value stays the sum of its rows'.
TEST_P(ResoSpecchio, AReturnCostsWhatItsSaleCosts)
{
    Articolo(QStringLiteral("ABB0003"), QStringLiteral("TG"));
    Articolo(QStringLiteral("RAE0001"));
    Esegui(QStringLiteral("UPDATE MagCausali SET ValorizzScarico = 'U' WHERE MagCausale = 'VEN'"));
    // Last costs: 10,20 for L and S, 12,00 for M; the fee 0,50.
    Esegui(QStringLiteral("INSERT INTO ArticoliCosti (Anno, Articolo, Livello1, Livello2, CostoUltimo, CostoUltimoLire) "
                          "VALUES (2026, 'ABB0003', 'L', '%1', 10.2, 19750), (2026, 'ABB0003', 'S', '%1', 10.2, 19750), "
                          "(2026, 'ABB0003', 'M', '%1', 12, 23235), (2026, 'RAE0001', '%1', '%1', 0.5, 968)")
               .arg(QStringLiteral("~\u00e7~")));
    const struct {
        const char *nome;
        short decimali;
        std::vector<std::pair<const char *, double>> taglie; // a sale's rows
        const char *costo;                                   // the line's unit cost, Euro|Lire
    } casi[] = {
        {"one piece", 0, {{"L", 1}}, "10.2|19750"},
        {"two pieces", 0, {{"L", 2}}, "10.2|19750"},
        {"three pieces", 0, {{"L", 3}}, "10.2|19750"},
        {"two sizes", 0, {{"L", 1}, {"M", 2}}, "11.4|22073"},
        {"two decimals", 2, {{"L", 1.25}, {"S", 0.5}}, "10.2|19750"},
        {"two decimals, two costs", 2, {{"L", 0.75}, {"M", 0.25}}, "10.65|20621"},
        {"three decimals", 3, {{"M", 1.125}}, "12|23235"},
        {"three decimals, two costs", 3, {{"L", 0.125}, {"M", 0.375}}, "11.55|22364"},
        {"rows of both signs", 0, {{"L", 3}, {"M", -1}}, "10.65|20621"},
        {"rows of both signs, two decimals", 2, {{"L", 1.5}, {"S", -0.25}, {"M", 0.25}}, "10.43|20186"},
    };
    for (const auto &c : casi) {
        for (const double segno : {1.0, -1.0}) {
            SCOPED_TRACE(testing::Message() << c.nome << (segno > 0 ? ", a sale" : ", its return"));
            giNumDecQta = c.decimali;
            DaCapo();
            Decimale qta, valore;
            for (const auto &[taglia, q] : c.taglie) {
                Livello(1, QString::fromLatin1(taglia), segno * q, 20, 0);
                qta = qta + Decimale(segno * q);
            }
            Riga(1, QStringLiteral("ABB0003"), qta.ADouble(), 20, 22);
            Riga(2, QStringLiteral("RAE0001"), segno, 1, 22);
            Emetti();
            if (HasFatalFailure())
                return;
            EXPECT_EQ(Elenco(QStringLiteral("SELECT Articolo, ValScarico, ValScaricoLire FROM MovMagDett ORDER BY "
                                            "Articolo")),
                      (QStringList{QStringLiteral("ABB0003|") + QLatin1String(c.costo),
                                   QStringLiteral("RAE0001|0.5|968")}));
            // Each row its own size's cost, never turned.
            for (const QString &r : Elenco(QStringLiteral("SELECT Livello1, ValScarico, ValScaricoLire FROM MovMagLiv")))
                EXPECT_EQ(r.section(u'|', 1, 2), r.startsWith(u'M') ? QStringLiteral("12|23235") : QStringLiteral("10.2|19750"))
                    << r.toStdString();
            // The line is the sum of its rows, in quantity and value.
            for (const char *colonna : {"QtaAggMag", "ValTotale"})
                EXPECT_EQ(Testo(Somma(QLatin1String(colonna), QStringLiteral("MovMagLiv"))),
                          Testo(Somma(QLatin1String(colonna), QStringLiteral("MovMagDett WHERE Articolo = 'ABB0003'"))))
                    << colonna;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backend, ResoSpecchio, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace
