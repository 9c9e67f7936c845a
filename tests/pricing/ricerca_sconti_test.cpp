// Quantity and discount-table searches by priority level, on both database engines.
#include "DbPrezzi.h"
#include "common/Globali.h"
#include "pricing/UtilDocFattGest.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QLineEdit>

namespace {

// Checks the discount searches of UtilDocFattGest on both database engines: CercaScontoQta on
// ScoQua, CercaScontoTab on Sconti, and ElaboraScontiRiga, which uses both for a document line. A
// ChiaviSconto carries the article, party, category, group and scheme; the search tries levels
// from the specific to the general, in an order that depends on the scheme, and the first level
// with a fitting row wins. The letter beside each row names its level. Keys that a level does not
// use hold a marker cut to the width of the column, which differs from an empty key.
const char *kScoQua[] = {
    // Articolo, Gruppo, Mastro, Conto, Categoria, ArtGruppo, ArtsottoGru, DaQuantita, Prezzo, PrezzoLire, Sconto,
    // ScoTabSost, ScoCliSost, PercRidProvv
    "('A1', '01', '02', '003', '~ç~', '~ç~', '~ç~', 10, 4.5, 8713, 'A10', 'N', 'N', 1.5)", // A
    "('A1', '~ç', '~ç', '~ç~', '~ç~', '~ç~', '~ç~', 5, 0, 0, 'C5', 'S', 'S', 0)",          // C
    "('A1', '~ç', '~ç', '~ç~', '~ç~', '~ç~', '~ç~', 10, 0, 0, 'C10', 'S', 'N', 0)",        // C
    "('A1', '~ç', '~ç', '~ç~', 'CAT', '~ç~', '~ç~', 1, 0, 0, 'B1', 'N', 'S', 0)",          // B
    "('~ç~', '01', '02', '003', '~ç~', 'G1', 'S1', 1, 0, 0, 'D1', 'S', 'N', 0)",           // D
    "('~ç~', '~ç', '~ç', '~ç~', '~ç~', 'G2', '~ç~', 1, 0, 0, 'I1', 'N', 'N', 0)",          // I
    "('A2', '~ç', '~ç', '~ç~', '', '~ç~', '~ç~', 1, 0, 0, 'BV', 'N', 'N', 0)",             // B, no category
    "('~ç~', '~ç', '~ç', '~ç~', '~ç~', '', '~ç~', 1, 0, 0, 'IV', 'N', 'N', 0)",            // I, no group
};

// Sconti adds Tipo, the kind of party: rows for one customer carry '3', general rows the marker
// '~'. SommaSost comes back unchanged as the mode, so TA gives "S" and TB gives "C".
const char *kSconti[] = {
    // Articolo, Tipo, Gruppo, Mastro, Conto, Categoria, ArtGruppo, ArtsottoGru, Prezzo, PrezzoLire, Sconto,
    // SommaSost, PercRidProvv
    "('A1', '3', '01', '02', '003', '~ç~', '~ç~', '~ç~', 9, 17426, 'TA', 'S', 2)",   // A
    "('~ç~', '3', '01', '02', '003', '~ç~', 'G1', '~ç~', 0, 0, 'TE', 'A', 0)",       // E
    "('A1', '~', '~ç', '~ç', '~ç~', 'CAT', '~ç~', '~ç~', 0, 0, 'TB', 'C', 0)",       // B
    "('~ç~', '~', '~ç', '~ç', '~ç~', 'CAT2', 'G1', '~ç~', 0, 0, 'TG', 'M', 0)",      // G (another category)
    "('A2', '~', '~ç', '~ç', '~ç~', '', '~ç~', '~ç~', 0, 0, 'TBV', 'C', 0)",         // B, no category
    "('~ç~', '3', '01', '02', '003', '~ç~', '', '~ç~', 0, 0, 'TEV', 'A', 0)",       // E, no group
};

// Loads both discount tables for each test on top of the DbPrezzi fixture.
class RicercaSconti : public DbPrezzi {
protected:
    void SetUp() override
    {
        DbPrezzi::SetUp();
        // Returning from the base SetUp does not stop this one, so a skipped or failed base must
        // end it here.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The arrays hold bare value lists, so their order must match the column names written in
        // these statements.
        for (const char *r : kScoQua)
            Esegui(QStringLiteral("INSERT INTO ScoQua (Articolo, Gruppo, Mastro, Conto, Categoria, ArtGruppo, "
                                      "ArtsottoGru, DaQuantita, Prezzo, PrezzoLire, Sconto, ScoTabSost, ScoCliSost, "
                                      "PercRidProvv) VALUES ")
                       + QString::fromUtf8(r));
        for (const char *r : kSconti)
            Esegui(QStringLiteral("INSERT INTO Sconti (Articolo, Tipo, Gruppo, Mastro, Conto, Categoria, ArtGruppo, "
                                      "ArtsottoGru, Prezzo, PrezzoLire, Sconto, SommaSost, PercRidProvv) VALUES ")
                       + QString::fromUtf8(r));
        // The currency codes decide the price column: "L." reads PrezzoLire, "Euro" reads Prezzo,
        // and another currency gives a price of 0.
        gsCodLira = QStringLiteral("L.");
        gsCodEuro = QStringLiteral("Euro");
    }
};

// The customer 01-02-003 of kind 3 and category CAT, for an article of group G1 and subgroup S1.
UtilDocFattGest::ChiaviSconto Cliente(const QString &articolo, const QString &schema)
{
    // The party code joins Gruppo, Mastro and Conto, so "0102003" matches rows with '01', '02' and
    // '003'; the form with hyphens works as well.
    return {articolo, QStringLiteral("3"), QStringLiteral("0102003"), QStringLiteral("CAT"), QStringLiteral("G1"),
            QStringLiteral("S1"), schema};
}

// One quantity search. corrente is the discount text already in the field. risposta is true when a
// row is found, and also when none is found but corrente is filled. modo encodes the row's two
// flags ScoTabSost and ScoCliSost: N/N is "0", N/S is "1", S/N is "2" and S/S is "3"; "T" means
// that no row applied.
struct CasoQta {
    const char *nome;
    QVariant qta;
    const char *cliente, *schema, *moneta, *corrente;
    bool risposta;
    const char *modo, *sconto;
    double prezzo, rid;
};

TEST_P(RicercaSconti, Quantita)
{
    // With 12 pieces the customer's own row A10 wins under both schemes. With 7 its step of 10 is
    // not reached, and the scheme decides: "1" takes the category row B1, "2" the customer and
    // group row D1. Without a customer the category row is passed over as well and the article's
    // steps remain, where the highest one reached counts: 12 gives C10, 7 gives C5. With 2 pieces
    // none is reached.
    const CasoQta casi[] = {
        {"ArticoloClienteVinceSempre1", 12, "0102003", "1", "Euro", "", true, "0", "A10", 4.5, 1.5},
        {"ArticoloClienteVinceSempre2", 12, "01-02-003", "2", "Euro", "", true, "0", "A10", 4.5, 1.5},
        {"PrezzoInLire", 12, "0102003", "1", "L.", "", true, "0", "A10", 8713, 1.5},
        {"PrezzoAltraMoneta", 12, "0102003", "1", "USD", "", true, "0", "A10", 0, 1.5},
        {"Schema1ArticoloPrimaDelGruppo", 7, "0102003", "1", "Euro", "", true, "1", "B1", 0, 0},
        {"AltroSchemaGruppoCliente", 7, "0102003", "2", "Euro", "", true, "2", "D1", 0, 0},
        {"SenzaClienteGradinoPiuAlto", 12, "", "1", "Euro", "", true, "2", "C10", 0, 0},
        {"SenzaClienteGradinoSotto", 7, "", "1", "Euro", "", true, "3", "C5", 0, 0},
        {"QuantitaComeTesto", QStringLiteral("7,5"), "", "1", "Euro", "", true, "3", "C5", 0, 0},
        {"NessunaRigaCampoVuoto", 2, "", "1", "Euro", "", false, "T", "", 0, 0},
        {"NessunaRigaCampoPieno", 2, "", "1", "Euro", "5", true, "T", "", 0, 0},
        {"QuantitaZeroCampoVuoto", 0, "0102003", "1", "Euro", "", false, "T", "", 0, 0},
        {"QuantitaVuotaCampoPieno", QString(), "0102003", "1", "Euro", "3", true, "T", "", 0, 0},
        {"QuantitaNegativa", -4, "0102003", "1", "Euro", "", false, "T", "", 0, 0},
    };
    for (const CasoQta &c : casi) {
        SCOPED_TRACE(c.nome);
        // Starting values that differ from every expected one, so a case without a row also proves
        // that price and reduction are set to 0.
        double prezzo = -1, rid = -1;
        QString modo = QStringLiteral("N"), sconto = QStringLiteral("x");
        const UtilDocFattGest::ChiaviSconto k{QStringLiteral("A1"),  QStringLiteral("3"),  QString::fromUtf8(c.cliente),
                                              QStringLiteral("CAT"), QStringLiteral("G1"), QStringLiteral("S1"),
                                              QString::fromUtf8(c.schema)};
        const bool r = UtilDocFattGest::CercaScontoQta(k, c.qta, QString::fromUtf8(c.moneta), prezzo, modo, sconto,
                                                       QString::fromUtf8(c.corrente), rid);
        EXPECT_EQ(r, c.risposta);
        EXPECT_EQ(modo, QString::fromUtf8(c.modo));
        EXPECT_EQ(sconto, QString::fromUtf8(c.sconto));
        EXPECT_DOUBLE_EQ(prezzo, c.prezzo);
        EXPECT_DOUBLE_EQ(rid, c.rid);
    }
}

TEST_P(RicercaSconti, QuantitaDaUnCampoEGruppoSoltanto)
{
    // The quantity may be a widget instead of a number: it is passed as a QObject pointer and its
    // text "3" is read.
    QLineEdit qta(QStringLiteral("3"));
    double prezzo = 0, rid = 0;
    QString modo, sconto;
    const UtilDocFattGest::ChiaviSconto k{QStringLiteral("Z9"), QString(),           QString(),          QString(),
                                          QStringLiteral("G2"), QStringLiteral("S7"), QStringLiteral("1")};
    EXPECT_TRUE(UtilDocFattGest::CercaScontoQta(k, QVariant::fromValue<QObject *>(&qta), QStringLiteral("Euro"), prezzo,
                                                modo, sconto, QString(), rid));
    // Neither article nor customer has a row here. I1 is stored for group G2 with the marker as
    // subgroup, so it applies although the article's subgroup is S7.
    EXPECT_EQ(sconto, QStringLiteral("I1"));
}

TEST_P(RicercaSconti, QuantitaSpenta)
{
    // The switch is read without regard to case. 12 pieces of A1 would otherwise find A10.
    Imposta("Fat.ScontoQta", QStringLiteral("n"));
    double prezzo = 5, rid = 5;
    QString modo = QStringLiteral("N"), sconto = QStringLiteral("x");
    // Switched off, the search answers false even though the field holds "7"; a search that runs
    // and finds nothing would answer true there.
    EXPECT_FALSE(UtilDocFattGest::CercaScontoQta(Cliente(QStringLiteral("A1"), QStringLiteral("1")), 12,
                                                 QStringLiteral("Euro"), prezzo, modo, sconto, QStringLiteral("7"), rid));
    EXPECT_EQ(modo, QStringLiteral("T"));
    EXPECT_EQ(sconto, QString());
    EXPECT_EQ(prezzo, 0);
}

TEST_P(RicercaSconti, TabellaSenzaColonnaRiduzione)
{
    // The reduction column may be absent from a database, and the search must still find its row.
    Esegui(QStringLiteral("ALTER TABLE ScoQua DROP COLUMN PercRidProvv"));
    double prezzo = 0, rid = 0;
    QString modo, sconto;
    UtilDocFattGest::CercaScontoQta(Cliente(QStringLiteral("A1"), QStringLiteral("1")), 12, QStringLiteral("Euro"),
                                    prezzo, modo, sconto, QString(), rid);
    EXPECT_EQ(sconto, QStringLiteral("A10"));
    // rid started at 0, so -1 was written by the search: it marks a reduction that is not
    // available, as opposed to a reduction of 0.
    EXPECT_EQ(rid, -1);
}

// One table search, with risposta and corrente as in CasoQta. Here cliente stands before tipo,
// whereas ChiaviSconto takes the kind first and then the code.
struct CasoTab {
    const char *nome;
    const char *articolo, *cliente, *tipo, *schema, *moneta, *corrente;
    bool risposta;
    const char *modo, *sconto;
    double prezzo, rid;
};

TEST_P(RicercaSconti, Tabella)
{
    // The same code with kind "2" misses the rows of kind 3 and falls through to the general row
    // TB. A7 has no row of its own, so TE, for the customer and group G1, applies. Without a
    // customer even the general rows are not used: the mode is "T" and the answer is true although
    // the field is empty, unlike Z1, where a customer is given but no row fits and the answer is
    // false.
    const CasoTab casi[] = {
        {"ArticoloCliente", "A1", "0102003", "3", "1", "Euro", "", true, "S", "TA", 9, 2},
        {"ArticoloClienteLire", "A1", "0102003", "3", "1", "L.", "", true, "S", "TA", 17426, 2},
        {"ArticoloClienteAltraMoneta", "A1", "0102003", "3", "1", "USD", "", true, "S", "TA", 0, 2},
        // the party's rows carry its kind: a supplier with the same code has none of them
        {"AltroTipoSoloRigheGenerali", "A1", "0102003", "2", "1", "Euro", "", true, "C", "TB", 0, 0},
        {"Schema1CategoriaPrimaDelGruppoCliente", "A7", "0102003", "3", "1", "Euro", "", true, "A", "TE", 0, 0},
        {"SenzaCliente", "A1", "", "3", "1", "Euro", "", true, "T", "", 0, 0},
        {"SenzaRigaCampoVuoto", "Z1", "0909009", "3", "1", "Euro", "", false, "T", "", 0, 0},
        {"SenzaRigaCampoPieno", "Z1", "0909009", "3", "1", "Euro", "2", true, "T", "", 0, 0},
    };
    for (const CasoTab &c : casi) {
        SCOPED_TRACE(c.nome);
        // A price of -1 never comes from the rows, so the 0 expected in several cases must have
        // been written by the search.
        double prezzo = -1, rid = -1;
        QString modo = QStringLiteral("N"), sconto = QStringLiteral("x");
        const UtilDocFattGest::ChiaviSconto k{QString::fromUtf8(c.articolo), QString::fromUtf8(c.tipo),
                                              QString::fromUtf8(c.cliente),  QStringLiteral("CAT"),
                                              QStringLiteral("G1"),          QStringLiteral("S1"),
                                              QString::fromUtf8(c.schema)};
        const bool r = UtilDocFattGest::CercaScontoTab(k, QString::fromUtf8(c.moneta), prezzo, modo, sconto,
                                                       QString::fromUtf8(c.corrente), rid);
        EXPECT_EQ(r, c.risposta);
        EXPECT_EQ(modo, QString::fromUtf8(c.modo));
        EXPECT_EQ(sconto, QString::fromUtf8(c.sconto));
        EXPECT_DOUBLE_EQ(prezzo, c.prezzo);
        EXPECT_DOUBLE_EQ(rid, c.rid);
    }
}

TEST_P(RicercaSconti, SchemaCambiaIlGruppoCliente)
{
    // Article A7 of group G1: level E (customer and group) against level G (category and
    // group). Both schemes put E first; B would come between only under scheme "1".
    for (const char *schema : {"1", "2"}) {
        // Fresh outputs for each scheme, so the second pass cannot succeed on the text left by the
        // first.
        double prezzo = 0, rid = 0;
        QString modo, sconto;
        UtilDocFattGest::CercaScontoTab(Cliente(QStringLiteral("A7"), QString::fromUtf8(schema)), QStringLiteral("Euro"),
                                        prezzo, modo, sconto, QString(), rid);
        EXPECT_EQ(sconto, QStringLiteral("TE")) << schema;
    }
}

TEST_P(RicercaSconti, DecisioneConRicercheVere)
{
    // Quantity search switched off: mode T, and the table step may write its price.
    Imposta("Fat.ScontoQta", QStringLiteral("N"));
    QWidget frm;
    // The price field starts at 10,00, so the change to 9,00 can only come from the price of the
    // table row.
    QLineEdit cli, art, qta, tab, prezzo(QStringLiteral("10,00"));
    // These variables receive the results through the argument object, so they must live until the
    // checks after the call.
    double pq = 0, pt = 0, ridTab = 0, ridQta = 0;
    QString mq = QStringLiteral("N"), sq, mt = QStringLiteral("N"), st, sa, ml = QStringLiteral("0"), sl, mli, sli,
            sc = QStringLiteral("4");
    UtilDocFattGest::ElaboraScontiRiga({&frm, &cli, &art, &qta, &tab, &prezzo, QStringLiteral("A1"), 12,
                                       QStringLiteral("Euro"), pq, mq, sq, pt, mt, st, sa, ml, sl, mli, sli, sc, 2,
                                       QStringLiteral("0102003"), QStringLiteral("3"), QStringLiteral("CAT"),
                                       QStringLiteral("G1"), QStringLiteral("S1"), QStringLiteral("1"), 0, 1, ridTab,
                                       ridQta});
    // T from the quantity step lets the table step apply TA: its text goes into tab, its price 9
    // is written with two decimals and a comma, and its reduction 2 ends in ridTab. The customer
    // field stays empty.
    EXPECT_EQ(mq, QStringLiteral("T"));
    EXPECT_EQ(mt, QStringLiteral("S"));
    EXPECT_EQ(tab.text(), QStringLiteral("TA"));
    EXPECT_EQ(prezzo.text(), QStringLiteral("9,00"));
    EXPECT_EQ(cli.text(), QString());
    EXPECT_EQ(ridTab, 2);
}

TEST_P(RicercaSconti, ChiaveVuotaTrovaLeRigheVuote)
{
    // A customer without a category, or an article without a group, as the lines window hands
    // them over (its empty values): the rows stored with that key empty apply.
    struct Caso {
        // A nullptr in the fields below stands for a value that the window does not have.
        const char *nome;
        bool quantita;
        const char *articolo, *cliente, *categoria, *gruppo, *sottogruppo;
        const char *sconto;
    };
    const Caso casi[] = {
        {"QuantitaClienteSenzaCategoria", true, "A2", "0102003", nullptr, "G1", "S1", "BV"},
        {"QuantitaArticoloSenzaGruppo", true, "Z9", nullptr, nullptr, nullptr, nullptr, "IV"},
        {"TabellaClienteSenzaCategoria", false, "A2", "0102003", nullptr, "G1", "S1", "TBV"},
        {"TabellaArticoloSenzaGruppo", false, "Z9", "0102003", "CAT", nullptr, nullptr, "TEV"},
    };
    // Keeps null apart from empty: nullptr becomes a null QString, as an unset value would be,
    // whereas fromUtf8 of "" gives an empty one that is not null.
    const auto testo = [](const char *t) { return t ? QString::fromUtf8(t) : QString(); };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // A plain QObject can play the lines window, because DellaFinestra takes the keys from
        // properties. Their names must match the ones it reads.
        QObject righe;
        righe.setProperty("osIntTipo", QStringLiteral("3"));
        righe.setProperty("osIntest", testo(c.cliente));
        righe.setProperty("osCategoria", testo(c.categoria));
        righe.setProperty("osArtGruppo", testo(c.gruppo));
        righe.setProperty("osArtSottoGru", testo(c.sottogruppo));
        righe.setProperty("osTabSconti", QStringLiteral("1"));
        const auto k = UtilDocFattGest::ChiaviSconto::DellaFinestra(&righe, QString::fromUtf8(c.articolo));
        double prezzo = 0, rid = 0;
        QString modo, sconto;
        // Three pieces reach the step of 1 that BV and IV start from, so only the keys decide.
        // Were a null key matched against the marker instead of the empty text, none of the four
        // rows would be found.
        const bool r = c.quantita ? UtilDocFattGest::CercaScontoQta(k, 3, QStringLiteral("Euro"), prezzo, modo, sconto,
                                                                    QString(), rid)
                                  : UtilDocFattGest::CercaScontoTab(k, QStringLiteral("Euro"), prezzo, modo, sconto,
                                                                    QString(), rid);
        EXPECT_TRUE(r);
        EXPECT_EQ(sconto, QString::fromUtf8(c.sconto));
    }
}

// Runs the suite once per backend and names each run after it.
INSTANTIATE_TEST_SUITE_P(Backends, RicercaSconti, ::testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
