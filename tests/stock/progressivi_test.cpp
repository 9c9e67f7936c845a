// Stock progressives of one warehouse for one movement line, posted and taken off, on both
// engines.
#include "stock/AmbienteMovimenti.h"
#include "stock/UtilMovim.h"

#include "platform/errori/ErroreRT.h"
#include "platform/testo/FunzGen.h"

using TestSupport::Backend;
using UtilMovim::Moltiplicatori;

namespace {

// Fills both level columns of a stock or cost row kept without levels; the inserted rows must
// carry it for the posting to find them.
const QString Marcatore = QStringLiteral("~\u00e7~");

// Needs no database, so it is a plain test and runs once. The rows also fix the tolerant cases:
// lower case counts as upper case, and an empty or unknown sign counts as plus.
TEST(Moltiplicatori, TabellaPerCodiceESegno)
{
    // With N the first two factors are 0 and just k moves. With an unknown or empty code m is 0
    // while v and k still have a sign.
    const struct {
        const char *c, *segno, *prov;
        int m, v, k; // for s = +1; s = -1 turns every sign
    } casi[] = {
        {"C", "-", "M", -1, 1, -1}, {"C", "+", "M", 1, -1, 1},  {"c", "", "F", 1, -1, 1},
        {"S", "-", "M", -1, -1, 1}, {"S", "+", "M", 1, 1, -1},  {"s", "x", "F", 1, 1, 1},
        {"N", "+", "M", 0, 0, -1},  {"N", "-", "M", 0, 0, 1},   {"N", "+", "F", 0, 0, 1},
        {"N", "-", "F", 0, 0, -1},  {"X", "+", "M", 0, 1, -1},  {"", "-", "F", 0, 1, -1},
    };
    for (const auto &c : casi)
        for (int s : {1, -1}) {
            // For S, minus and M the row gives -1, -1, 1; with s = -1 the call must return 1, 1,
            // -1.
            const Moltiplicatori r = UtilMovim::MoltiplicatoriProg(QString::fromLatin1(c.c), QString::fromLatin1(c.segno),
                                                                   QString::fromLatin1(c.prov), s);
            EXPECT_EQ(r.m, c.m * s) << c.c << c.segno << c.prov << s;
            EXPECT_EQ(r.v, c.v * s) << c.c << c.segno << c.prov << s;
            EXPECT_EQ(r.k, c.k * s) << c.c << c.segno << c.prov << s;
        }
}

// The fields of the movement reason that the tests vary. The defaults describe a load into the
// destination warehouse. The tests fill it by position, so a new field belongs at the end: one put
// in between would shift the values.
struct Causale {
    QString carScar = QStringLiteral("C");
    QString segno = QStringLiteral("+");
    // Empty for ordinary movements; V makes the line set the opening stock instead of adding to
    // the loads.
    QString tipoMov;
    QString prov = QStringLiteral("F");
    QString dest = QStringLiteral("M");
    // Number of the extra counter the movement also moves, as 2 for ProgrQta2; 0 is used where no
    // counter is wanted.
    int quale = 0;
    QString aggMedioCar = QStringLiteral("S");
    // Cost at which an unload is valued: the cases below use C for the average of loads, P for the
    // weighted average and U for the last cost, in either case of letter. N is the default.
    QString valorizz = QStringLiteral("N");
};

// Fixture that posts one staged line at a time. A test calls Imposta() to shape the reason, then
// Aggiorna() to apply the line to one warehouse, and compares the row read by Prog() with one
// built by Fila(). Stock rows stay from one call to the next, so the order of the calls in a test
// is part of what it expects.
class Progressivi : public AmbienteMovimenti {
protected:
    void SetUp() override
    {
        AmbienteMovimenti::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Three decimals for unit costs in euro: it is why an average of 7.1234 is expected as
        // 7.123 on the line.
        giNumDecEuroGes = 3;
        // The single reason, to which the header below refers; its other columns are set by
        // Imposta().
        Sql(QStringLiteral("INSERT INTO MagCausali (MagCausale) VALUES ('CAU')"));
        // The header gives what the posting copies elsewhere: the date that becomes last load or
        // unload, and the account 04, 01, 000007 that the last test expects on the article.
        Sql(QStringLiteral("INSERT INTO MovMagTes (Anno, NumReg, DataReg, MagCausale, MagazzinoProv, MagazzinoDest, "
                           "GruppoCliFor, MastroCliFor, ContoCliFor, Moneta, Cambio) VALUES "
                           "(2026, 1, '2026-03-15', 'CAU', 'MAG1', 'MAG2', '04', '01', '000007', 'Euro', 1)"));
        Sql(QStringLiteral("INSERT INTO Articoli (Articolo, ArtMag, FlagLivLis) VALUES ('A1', 'S', '0')"));
        Sql(QStringLiteral("INSERT INTO Articoli (Articolo, ArtMag, LivGruppo1, FlagLivLis) VALUES ('T1', 'S', 'TG', '0')"));
        Sql(QStringLiteral("INSERT INTO MovMagDettApp (Anno, NumReg, RigLiv, Articolo, Qta, QtaAggMag, ValUnitario, "
                           "ValTotale, ValLire, ValEuro) VALUES (2026, 1, 1, 'A1', 5, 5, 10, 50, 96814, 50)"));
        Sql(QStringLiteral("INSERT INTO MovMagDettApp (Anno, NumReg, RigLiv, Articolo, Qta, QtaAggMag) "
                           "VALUES (2026, 1, 2, 'T1', 2, 2)"));
        Sql(QStringLiteral("INSERT INTO MovMagLivApp (Anno, NumReg, RigLiv, Livello1, Livello2, Qta, QtaAggMag) "
                           "VALUES (2026, 1, 2, 'S', 'ROSSO', 2, 2)"));
    }
    // Updates without a filter, as the table holds one reason. Call it before Aggiorna(), which
    // reads the reason when it opens the header.
    void Imposta(const Causale &c)
    {
        Sql(QStringLiteral("UPDATE MagCausali SET CarScar = %1, Segno = %2, TipoMov = %3, Prov = %4, Dest = %5, "
                           "QualeProgrQta = %6, AggMedioCar = %7, ValorizzScarico = %8")
                .arg(FunzGen::LetteraleSql(c.carScar), FunzGen::LetteraleSql(c.segno), FunzGen::LetteraleSql(c.tipoMov),
                     FunzGen::LetteraleSql(c.prov), FunzGen::LetteraleSql(c.dest), QString::number(c.quale),
                     FunzGen::LetteraleSql(c.aggMedioCar), FunzGen::LetteraleSql(c.valorizz)));
    }

    struct Esito {
        // Goes in and comes out of the call: the change is added to what was passed, so a transfer
        // can carry it from one warehouse to the next.
        double varGiac = 0;
        int segnoMedio = 0;
    };
    // One call for the line (detail line 1, or the level row) and the warehouse, in a
    // transaction of its own; the line's values are those the dispatcher would set.
    Esito Aggiorna(const QString &segno, const QString &magazzino, bool inverti = false, const QString &tipo = QStringLiteral("D"),
                   double varGiac = 0, double qta = 5, double euro = 50, double lire = 96814)
    {
        // Quantity and values are handed over through these globals and not as arguments, so they
        // must be set before each call. They need not equal those staged on the line.
        UtilMovim::mdQtaMag = qta;
        UtilMovim::mdValEuro = euro;
        UtilMovim::mdValLire = lire;
        RecDat rd;
        QString hTes;
        EXPECT_EQ(UtilMovim::ApriTestCausale(2026, 1, rd, hTes), 0);
        const bool dett = tipo == QLatin1String("D");
        const QString tabella = dett ? QStringLiteral("MovMagDettApp") : QStringLiteral("MovMagLivApp");
        // The line is opened as an updatable set, because valuing an unload writes ValScarico back
        // on it.
        const QString hRiga = rd.Apri(goDbase, gsNomeDb, QString(),
                                      UtilMovim::SqlRigheMov(2026, 1, tipo, QStringLiteral("MovMagDettApp"),
                                                             QStringLiteral("MovMagLivApp")),
                                      false, RecDat::Dynaset);
        // Holds a row just in the test that inserts costs; in the others the posting works with an
        // empty set.
        const QString hCosti = rd.Apri(goDbase, gsNomeDb, QString(),
                                       QStringLiteral("SELECT * FROM ArticoliCosti WHERE Anno = 2026 AND Articolo = 'A1'"),
                                       false, RecDat::Dynaset);
        Esito r;
        r.varGiac = varGiac;
        QString hProg;
        double vL = 0, vE = 0;
        goDbase->IniziaTransazione(gsNomeDb);
        try {
            // EXPECT and not ASSERT: a fatal assertion cannot be used in a function that returns a
            // value, and the transaction still has to be closed below.
            EXPECT_EQ(UtilMovim::AggArticoliProg(magazzino, inverti, segno, rd, hTes, hRiga, tipo, tabella, hProg, hCosti,
                                                 r.varGiac, r.segnoMedio, true, 0, vL, vE),
                      0);
        } catch (...) {
            // Rolls back before passing the exception on, so no open transaction is left for the
            // calls that follow.
            goDbase->AnnullaTransazione(gsNomeDb);
            throw;
        }
        goDbase->ConfermaTransazione(gsNomeDb);
        // The handle of the stock row is set even when the warehouse has no row, as in the MAG9
        // call below.
        EXPECT_FALSE(hProg.isEmpty());
        return r;
    }

    // The key columns always come first, followed by the requested fields, in the form that Fila()
    // builds.
    QStringList Prog(const QString &campi = QStringLiteral("QtaIniziale, ValIniziale, QtaCarico, ValCarico, "
                                                           "ValCaricoLire, QtaScarico, ValScarico, DataUltCarico, "
                                                           "DataUltScarico"))
    {
        return Righe(QStringLiteral("SELECT Magazzino, Articolo, Livello1, Livello2, %1 FROM ArticoliProg "
                                    "ORDER BY Magazzino, Articolo")
                         .arg(campi));
    }
    // Fila("MAG1", "0|0") gives "MAG1|A1|~ç~|~ç~|0|0", the row of an article without levels.
    QString Fila(const char *mag, const QString &valori)
    {
        return QLatin1String(mag) + QStringLiteral("|A1|") + Marcatore + QLatin1Char('|') + Marcatore +
               QLatin1Char('|') + valori;
    }
};

TEST_P(Progressivi, CarichiEScarichiPostatiETolti)
{
    // The cases build on one another in the same row. The load brings 5 and taking it off returns
    // to 0; the unload with a minus sign makes the unloads -5 and the one with a plus sign brings
    // them back to 0. The dates stay once they are set, also after the line is taken off.
    const struct {
        const char *nome;
        Causale causale;
        QString segno;
        QStringList attese;
        double varGiac;
        int segnoMedio;
    } casi[] = {
        {"load posted", {}, QStringLiteral("A"), {Fila("MAG2", "0|0|5|50|96814|0|0|2026-03-15|")}, 5, 1},
        {"load taken off", {}, QStringLiteral("D"), {Fila("MAG2", "0|0|0|0|0|0|0|2026-03-15|")}, -5, -1},
        {"unload, sign -", {QStringLiteral("s"), QStringLiteral("-")}, QStringLiteral("A"),
         {Fila("MAG2", "0|0|0|0|0|-5|-50|2026-03-15|2026-03-15")}, 5, 1},
        {"unload, sign +", {QStringLiteral("S"), QStringLiteral("+")}, QStringLiteral("A"),
         {Fila("MAG2", "0|0|0|0|0|0|0|2026-03-15|2026-03-15")}, -5, -1},
        {"neither", {QStringLiteral("N")}, QStringLiteral("A"), {Fila("MAG2", "0|0|0|0|0|0|0|2026-03-15|2026-03-15")}, 0, 0},
    };
    for (const auto &c : casi) {
        Imposta(c.causale);
        const Esito r = Aggiorna(c.segno, QStringLiteral("MAG2"));
        EXPECT_EQ(Prog(), c.attese) << c.nome;
        EXPECT_DOUBLE_EQ(r.varGiac, c.varGiac) << c.nome;
        EXPECT_EQ(r.segnoMedio, c.segnoMedio) << c.nome;
    }
    // Taking off a line of a warehouse without a row changes nothing.
    const Esito r = Aggiorna(QStringLiteral("D"), QStringLiteral("MAG9"), false, QStringLiteral("D"), 7);
    // The 7 passed in comes back untouched, and the single row found below shows that none was
    // created for MAG9.
    EXPECT_DOUBLE_EQ(r.varGiac, 7);
    EXPECT_EQ(Prog().size(), 1);
}

TEST_P(Progressivi, GiacenzaInizialeEDate)
{
    // The row starts with 4 pieces of opening stock, 1 loaded, and a last load later than the
    // movement's date of 15 March.
    Sql(QStringLiteral("INSERT INTO ArticoliProg (Anno, Magazzino, Articolo, Livello1, Livello2, QtaIniziale, ValIniziale, "
                       "ValInizialeLire, QtaCarico, DataUltCarico) VALUES (2026, 'MAG2', 'A1', '%1', '%1', 4, 40, 77451, 1, "
                       "'2026-05-01')")
            .arg(Marcatore));
    Causale apertura;
    apertura.tipoMov = QStringLiteral("V");
    Imposta(apertura);
    // A value the row cannot give, so the 4 found afterwards was surely written by the call.
    UtilMovim::mdQtaInizialePrec = -1;
    Esito r = Aggiorna(QStringLiteral("A"), QStringLiteral("MAG2"), false, QStringLiteral("D"), 0, 10, 100, 193627);
    EXPECT_DOUBLE_EQ(UtilMovim::mdQtaInizialePrec, 4);
    EXPECT_DOUBLE_EQ(UtilMovim::mdValInizialePrec, 40);
    EXPECT_DOUBLE_EQ(UtilMovim::mdValInizialeLirePrec, 77451);
    // The opening stock is replaced and not added to: from 4 to 10 the change is 6.
    EXPECT_DOUBLE_EQ(r.varGiac, 6);
    EXPECT_EQ(r.segnoMedio, 1);
    // An older movement leaves the last-load date.
    EXPECT_EQ(Prog(), QStringList{Fila("MAG2", "10|100|1|0|0|0|0|2026-05-01|")});
    // Taken off, the opening stock is set again.
    r = Aggiorna(QStringLiteral("D"), QStringLiteral("MAG2"), false, QStringLiteral("D"), 0, 10, 100, 193627);
    EXPECT_EQ(Prog(), QStringList{Fila("MAG2", "10|100|1|0|0|0|0|2026-05-01|")});
    // The opening stock was 10 and is set to 10 again, so nothing changes, although the line was
    // taken off.
    EXPECT_DOUBLE_EQ(r.varGiac, 0);
    // A counter's opening value, with " 2" naming counter 2.
    apertura.quale = 2;
    Imposta(apertura);
    Aggiorna(QStringLiteral("A"), QStringLiteral("MAG2"), false, QStringLiteral("D"), 0, 3, 0, 0);
    // The 3 pieces go to the opening value of counter 2, while the article's own opening stock
    // stays 10 and the counter's movements stay 0.
    EXPECT_EQ(Prog(QStringLiteral("QtaIniziale, ProgrQtaIniz2, ProgrQta2")), QStringList{Fila("MAG2", "10|3|0")});
}

TEST_P(Progressivi, ScaricoValorizzatoACosto)
{
    // 5 pieces worth 50 and 96814 give an opening unit value of 10 and, rounded from 19362.8,
    // 19363.
    Sql(QStringLiteral("INSERT INTO ArticoliProg (Anno, Magazzino, Articolo, Livello1, Livello2, QtaIniziale, ValIniziale, "
                       "ValInizialeLire) VALUES (2026, 'MAG1', 'A1', '%1', '%1', 5, 50, 96814)")
            .arg(Marcatore));
    // The average of loads and the last cost are 0 and the weighted average is not, so each case
    // shows which cost was taken.
    Sql(QStringLiteral("INSERT INTO ArticoliCosti (Anno, Articolo, Livello1, Livello2, QtaMedioC, ValMedioC, "
                       "CostoUltimo, CostoUltimoLire, MedioPonderale, MedioPonderaleLire) VALUES "
                       "(2026, 'A1', '%1', '%1', 0, 0, 0, 0, 7.1234, 13793)")
            .arg(Marcatore));
    // Two pieces are unloaded in each case, on the same row. First 2 x 10 gives 20. Then 2 x 7.123
    // is added, 34.246, read as 34.25, and in lire 38726 + 2 x 13793 = 66312. Taking off subtracts
    // the unit values kept on the line, so the totals return to 20 and 38726 although U names a
    // last cost of 0.
    const struct {
        const char *nome;
        QString valorizz, segno;
        QString scaUC, riga; // ValScaUC|ValScaUCLire, line's ValScarico|ValScaricoLire
    } casi[] = {
        {"average of loads 0: opening value", QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("20|38726"),
         QStringLiteral("10|19363")},
        {"weighted average", QStringLiteral("p"), QStringLiteral("A"), QStringLiteral("34.25|66312"),
         QStringLiteral("7.123|13793")},
        {"taken off at the line's values", QStringLiteral("U"), QStringLiteral("D"), QStringLiteral("20|38726"),
         QStringLiteral("7.123|13793")},
    };
    Causale scarico{QStringLiteral("S"), QStringLiteral("+"), QString(), QStringLiteral("M"), QString()};
    for (const auto &c : casi) {
        scarico.valorizz = c.valorizz;
        Imposta(scarico);
        Aggiorna(c.segno, QStringLiteral("MAG1"), false, QStringLiteral("D"), 0, 2, 20, 38726);
        EXPECT_EQ(Prog(QStringLiteral("ValScaUC, ValScaUCLire")), QStringList{Fila("MAG1", c.scaUC)}) << c.nome;
        // The line keeps the value of one piece, not of the whole quantity, so that the unload can
        // be taken off later at the same cost.
        EXPECT_EQ(Righe(QStringLiteral("SELECT ValScarico, ValScaricoLire FROM MovMagDettApp WHERE RigLiv = 1")),
                  QStringList{c.riga})
            << c.nome;
    }
    // Last cost 0 and no opening stock: valued at 0, and 0 written on the line.
    Sql(QStringLiteral("UPDATE ArticoliProg SET QtaIniziale = 0, ValScaUC = 0, ValScaUCLire = 0"));
    // ValIniziale is still 50 with a quantity of 0, so no unit value can be worked out by
    // dividing.
    scarico.valorizz = QStringLiteral("U");
    Imposta(scarico);
    Aggiorna(QStringLiteral("A"), QStringLiteral("MAG1"), false, QStringLiteral("D"), 0, 2, 20, 38726);
    EXPECT_EQ(Prog(QStringLiteral("ValScaUC, ValScaUCLire")), QStringList{Fila("MAG1", QStringLiteral("0|0"))});
    // The 7.123 and 13793 left by the earlier cases must be overwritten, or taking the line off
    // would use a cost that was not applied.
    EXPECT_EQ(Righe(QStringLiteral("SELECT ValScarico, ValScaricoLire FROM MovMagDettApp WHERE RigLiv = 1")),
              QStringList{QStringLiteral("0|0")});
}

TEST_P(Progressivi, TrasferimentoTraDueMagazzini)
{
    // Source and destination are both warehouses, and counter 2 follows the movement.
    Causale trasf{QStringLiteral("S"), QStringLiteral("+"), QString(), QStringLiteral("M"), QStringLiteral("M"), 2};
    Imposta(trasf);
    // The source is unloaded first: 3 pieces out, counter at -3, stock change -3.
    Esito r = Aggiorna(QStringLiteral("A"), QStringLiteral("MAG1"), false, QStringLiteral("D"), 0, 3, 30, 58088);
    // The same reason with inverti set turns the unload into a load of 3 at the destination. It
    // receives the -3 of the first call, and -3 + 3 gives the 0 checked below.
    r = Aggiorna(QStringLiteral("A"), QStringLiteral("MAG2"), true, QStringLiteral("D"), r.varGiac, 3, 30, 58088);
    EXPECT_EQ(Prog(QStringLiteral("QtaCarico, QtaScarico, ProgrQta2")),
              (QStringList{Fila("MAG1", QStringLiteral("0|3|-3")), Fila("MAG2", QStringLiteral("3|0|3"))}));
    // The stock change spans both warehouses.
    EXPECT_DOUBLE_EQ(r.varGiac, 0);
}

TEST_P(Progressivi, LivelliEFornitoreAbituale)
{
    Causale carico;
    Imposta(carico);
    // Turns on the copy of the header's account to the article as its usual supplier, which is
    // checked at the end.
    client->ScriviPar(QStringLiteral("Mag.AggForArt"), QString(), QStringLiteral("S"));
    // With type L the quantity goes to the row of the levels found on the level row, S and ROSSO.
    Aggiorna(QStringLiteral("A"), QStringLiteral("MAG2"), false, QStringLiteral("L"), 0, 2, 0, 0);
    // With size handling off the same level row is posted under the marker, so the next two calls
    // meet in one row: 2 + 1 = 3. The row for S and ROSSO keeps its 2.
    gsGesTaglie = QStringLiteral("N");
    Aggiorna(QStringLiteral("A"), QStringLiteral("MAG2"), false, QStringLiteral("L"), 0, 2, 0, 0);
    Aggiorna(QStringLiteral("A"), QStringLiteral("MAG2"), false, QStringLiteral("L"), 0, 1, 0, 0);
    EXPECT_EQ(Righe(QStringLiteral("SELECT Articolo, Livello1, Livello2, QtaCarico FROM ArticoliProg ORDER BY Livello1")),
              (QStringList{QStringLiteral("T1|S|ROSSO|2"), QStringLiteral("T1|") + Marcatore + QLatin1Char('|') + Marcatore +
                                                                QStringLiteral("|3")}));
    EXPECT_EQ(Righe(QStringLiteral("SELECT GruppoForAb, MastroForAb, ContoForAb FROM Articoli WHERE Articolo = 'T1'")),
              QStringList{QStringLiteral("04|01|000007")});
}

// The parameter selects the engine, so the tests of the fixture must give the same figures on
// each.
INSTANTIATE_TEST_SUITE_P(Motori, Progressivi, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace
