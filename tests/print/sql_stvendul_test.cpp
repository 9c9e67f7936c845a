// The receipt print's statements: their text, the personal options that add to the customer's
// statement, and what they read on both engines.
#include "platform/dati/RecDat.h"
#include "print/job/SqlStVendul.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using TestSupport::Backend;

// Compares the SELECT texts built for the receipt's customer and lines with exact strings, then
// runs them on each database engine. The first two tests need no database. The parameterised ones
// open a database per test and pass option texts through CampiAggiunti and TabelleUnite, whose
// output is what Cliente expects: columns with their leading comma, joins with their closing
// parentheses. RecDat then opens the finished statement, and the reads check the joined columns
// under their table names.
TEST(SqlStVendul, CustomerStatementText)
{
    // The code is cut by position once dashes are gone: 0102123 and 01-02-123 both give Gruppo 01,
    // Mastro 02, Conto 123, and an empty code gives three empty strings. A quote in the code is
    // doubled, so O'K becomes O''K. Each closing parenthesis without a partner in tabelle needs
    // one opening before PianoConti: one join ending in a parenthesis gives one, two give two, a
    // join without it gives none.
    struct Caso {
        const char *clie, *campi, *tabelle, *atteso;
    } casi[] = {
        {"0102123", "", "", "SELECT PianoConti.* FROM PianoConti  Where Gruppo = '01' And Mastro = '02' And Conto = '123'"},
        {"01-02-123", "", "", "SELECT PianoConti.* FROM PianoConti  Where Gruppo = '01' And Mastro = '02' And Conto = '123'"},
        {"0102O'K", ",X.Campo", "", "SELECT PianoConti.*,X.Campo FROM PianoConti  Where Gruppo = '01' And Mastro = '02' And Conto = 'O''K'"},
        {"0102123", ",X.Campo", "LEFT JOIN X ON PianoConti.Campo = X.Campo)",
         "SELECT PianoConti.*,X.Campo FROM (PianoConti LEFT JOIN X ON PianoConti.Campo = X.Campo) Where Gruppo = '01' "
         "And Mastro = '02' And Conto = '123'"},
        {"0102123", "", "LEFT JOIN X ON PianoConti.A = X.A) LEFT JOIN Y ON X.B = Y.B)",
         "SELECT PianoConti.* FROM ((PianoConti LEFT JOIN X ON PianoConti.A = X.A) LEFT JOIN Y ON X.B = Y.B) Where "
         "Gruppo = '01' And Mastro = '02' And Conto = '123'"},
        {"0102123", "", "LEFT JOIN X ON PianoConti.A = X.A",
         "SELECT PianoConti.* FROM PianoConti LEFT JOIN X ON PianoConti.A = X.A Where Gruppo = '01' And Mastro = '02' "
         "And Conto = '123'"},
        {"", "", "", "SELECT PianoConti.* FROM PianoConti  Where Gruppo = '' And Mastro = '' And Conto = ''"},
    };
    // The column and join texts reach Cliente already in their final form, so the comma in
    // ",X.Campo" has to be supplied by the caller.
    for (const Caso &c : casi)
        EXPECT_EQ(SqlStVendul::Cliente(QString::fromUtf8(c.clie), QString::fromUtf8(c.campi), QString::fromUtf8(c.tabelle))
                      .toStdString(),
                  c.atteso);
}

// The expected text is assembled piece by piece, and the comparison is exact down to double
// spaces, so a change of spacing in Dettaglio fails here even if the SQL means the same.
TEST(SqlStVendul, LinesStatementText)
{
    QString attesa = QStringLiteral("SELECT D.*,L.*, Articoli.*,TabIva.*");
    // A single arg(k) replaces all three %1 markers. For k = 3 the subselect filters ArtClasse =
    // 3, compares with Articoli.ArtClasseAttr3 and is named DescAttr3.
    for (int k = 1; k <= 5; ++k)
        attesa += QStringLiteral("  ,(select ArtClasseAttr.Descrizione from ArtClasseAttr  where ArtClasseAttr.ArtClasse = %1"
                                 "  and ArtClasseAttr.ArtClasseAttr = Articoli.ArtClasseAttr%1  ) as DescAttr%1")
                      .arg(k);
    // Levels join on both user and RigLiv, because RigLiv alone may repeat between users. The left
    // joins keep a line whose levels, article or VAT code are absent. The quote in the user name
    // is doubled here too.
    attesa += QStringLiteral(" FROM ((D LEFT JOIN L ON (D.Utente = L.Utente) AND (D.RigLiv = L.RigLiv)) LEFT JOIN "
                             "Articoli ON D.Articolo = Articoli.Articolo) LEFT JOIN TabIva ON D.Iva = TabIva.Iva WHERE "
                             "D.Utente = 'o''k' Order By D.RigDet, D.RigLiv, L.Livello1, L.Livello2");
    EXPECT_EQ(SqlStVendul::Dettaglio(QStringLiteral("D"), QStringLiteral("L"), QStringLiteral("o'k")).toStdString(),
              attesa.toStdString());
}

// Fixture run once per engine. The database object belongs to the fixture and goes away with it,
// after the test's local recordsets.
class SqlStVendulDb : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        d = std::make_unique<TestDb::Database>(GetParam());
        // Skipping inside SetUp keeps the test body from running, so the bodies use the database
        // without asking again.
        if (!d->Disponibile())
            GTEST_SKIP() << "no PostgreSQL test server";
    }
    void Esegui(const QString &sql) { d->Db().EseguiSql(d->Chiave(), sql); }
    // Turns a thrown ErroreRT into its number, so one EXPECT_EQ can check it. 0 means nothing was
    // thrown, and testo is then left as it was. An exception of another type passes through and
    // fails the test.
    long Errore(const std::function<void()> &f, QString *testo = nullptr)
    {
        try {
            f();
        } catch (const ErroreRT &e) {
            if (testo)
                *testo = e.Descrizione();
            return e.Numero();
        }
        return 0;
    }
    std::unique_ptr<TestDb::Database> d;
};

// Accepted texts are rewritten in one normal form, not passed through as typed. Refused ones raise
// the same error whatever the reason.
TEST_P(SqlStVendulDb, OptionsPassOnlyInTheirPlainFormWithKnownNames)
{
    GestDb *db = &d->Db();
    const QString k = d->Chiave();
    // The result begins with a comma because Cliente puts it directly after "PianoConti.*".
    EXPECT_EQ(SqlStVendul::CampiAggiunti(db, k, QStringLiteral("Stati.Iso"), QStringLiteral("CampiStAggDec")),
              QStringLiteral(",Stati.Iso"));
    EXPECT_EQ(SqlStVendul::CampiAggiunti(db, k, QStringLiteral("  , Stati.Iso ,PianoConti.Telefono "), QStringLiteral("C")),
              QStringLiteral(",Stati.Iso,PianoConti.Telefono"));
    // Blanks count as no option. A lone comma here would break the column list.
    EXPECT_EQ(SqlStVendul::CampiAggiunti(db, k, QStringLiteral("  "), QStringLiteral("C")), QString());
    EXPECT_EQ(SqlStVendul::CampiAggiunti(db, k, QStringLiteral(",PianoConti.Localita as LocAgg"), QStringLiteral("C")),
              QStringLiteral(",PianoConti.Localita AS LocAgg"));
    // The last parenthesis has no partner inside the option and must survive, since Cliente counts
    // it to add the opening one. Keywords come back in capitals, names as typed.
    EXPECT_EQ(SqlStVendul::TabelleUnite(db, k, QStringLiteral("left join Stati on PianoConti.Stato = Stati.Stato)"),
                                        QStringLiteral("T")),
              QStringLiteral("LEFT JOIN Stati ON PianoConti.Stato = Stati.Stato)"));
    // Parentheses around conditions pair up within the join: two open and three close, so one is
    // left for Cliente to balance. The second join has no closing one and is accepted as well.
    EXPECT_EQ(SqlStVendul::TabelleUnite(db, k,
                                        QStringLiteral("INNER JOIN Stati ON (PianoConti.Stato = Stati.Stato) AND "
                                                       "(PianoConti.Stato = Stati.Stato)) LEFT OUTER JOIN Listini ON "
                                                       "PianoConti.Listino = Listini.Listino"),
                                        QStringLiteral("T")),
              QStringLiteral("INNER JOIN Stati ON (PianoConti.Stato = Stati.Stato) AND (PianoConti.Stato = Stati.Stato)) "
                             "LEFT OUTER JOIN Listini ON PianoConti.Listino = Listini.Listino"));

    // Each entry breaks a different rule: a subselect, a second statement, an unknown table, an
    // unknown column, a star, a column without its table, words after the alias, an alias in
    // parentheses, empty items. The first two start with a valid column, so checking only the
    // beginning would let them pass.
    const char *campiRifiutati[] = {"Stati.Iso, (SELECT 1)", "Stati.Iso; DROP TABLE Stati", "Nessuna.Colonna",
                                    "PianoConti.NonCe", "PianoConti.*", "Iso", "Stati.Iso AS x y", "Stati.Iso AS (x)",
                                    "Stati.Iso,,"};
    for (const char *t : campiRifiutati) {
        // Declared inside the loop, so a message from the previous entry cannot satisfy the check
        // on the next one.
        QString testo;
        EXPECT_EQ(Errore([&] { SqlStVendul::CampiAggiunti(db, k, QString::fromUtf8(t), QStringLiteral("CampiStAggDec")); },
                         &testo),
                  SqlStVendul::ErrOpzioneNonValida)
            << t;
        // The message carries the option's name, given as the last argument, and not the refused
        // text.
        EXPECT_EQ(testo, QStringLiteral("Opzione personale non valida: CampiStAggDec")) << t;
    }
    // Only joins of known tables on column equalities get through. A WHERE, a comment, a literal,
    // an OR, a CROSS JOIN, a subselect or a join without ON is refused. An extra closing
    // parenthesis is legal, as above, but a missing one is not.
    const char *tabelleRifiutate[] = {
        "LEFT JOIN Stati ON PianoConti.Stato = Stati.Stato) WHERE 1=1",
        "LEFT JOIN Stati ON PianoConti.Stato = Stati.Stato) -- x",
        "LEFT JOIN Stati ON PianoConti.Stato = 'IT')",
        "LEFT JOIN Stati ON PianoConti.Stato = Stati.Stato OR 1 = 1)",
        "CROSS JOIN Stati",
        "LEFT JOIN (SELECT * FROM Stati) ON PianoConti.Stato = Stati.Stato)",
        "LEFT JOIN Nessuna ON PianoConti.Stato = Nessuna.Stato)",
        "LEFT JOIN Stati ON PianoConti.Stato = Stati.NonCe)",
        "LEFT JOIN Stati ON (PianoConti.Stato = Stati.Stato",
        "LEFT JOIN Stati",
        "; DELETE FROM Stati",
    };
    for (const char *t : tabelleRifiutate) {
        QString testo;
        EXPECT_EQ(Errore([&] { SqlStVendul::TabelleUnite(db, k, QString::fromUtf8(t), QStringLiteral("TabFromDec")); },
                         &testo),
                  SqlStVendul::ErrOpzioneNonValida)
            << t;
        EXPECT_EQ(testo, QStringLiteral("Opzione personale non valida: TabFromDec")) << t;
    }
}

// Takes both options through the check, into the statement and on to the engine, which shows that
// the balanced parentheses are valid SQL there.
TEST_P(SqlStVendulDb, CustomerRecordWithAnExtraColumn)
{
    Esegui(QStringLiteral("INSERT INTO Stati (Stato, Descrizione, Iso) VALUES ('IT', 'Italia', 'ITA')"));
    Esegui(QStringLiteral("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo, Descrizione, Stato) VALUES "
                          "('01', '02', '123', '3', 'Rossi Mario', 'IT')"));
    const QString campi = SqlStVendul::CampiAggiunti(&d->Db(), d->Chiave(), QStringLiteral("Stati.Iso"), QStringLiteral("C"));
    const QString tabelle = SqlStVendul::TabelleUnite(
        &d->Db(), d->Chiave(), QStringLiteral("LEFT JOIN Stati ON PianoConti.Stato = Stati.Stato)"), QStringLiteral("T"));
    RecDat rd;
    // The code is given with dashes while the row holds its three parts in separate columns.
    const QString h = rd.Apri(&d->Db(), d->Chiave(), QString(), SqlStVendul::Cliente(QStringLiteral("01-02-123"), campi, tabelle),
                              false, RecDat::Dynaset);
    // The reads below need a current record, so a wrong count has to stop the test.
    ASSERT_EQ(rd.NumRec(h), 1);
    EXPECT_EQ(rd.LeggiCampo(h, QStringLiteral("Iso")).toString(), QStringLiteral("ITA"));
    // Stati has a Descrizione too ("Italia"). The table name in front selects the customer's.
    EXPECT_EQ(rd.LeggiCampo(h, QStringLiteral("PianoConti.Descrizione")).toString(), QStringLiteral("Rossi Mario"));
    rd.Chiudi(h);
    // Same Gruppo and Mastro as the stored row but Conto 999: no match gives an empty recordset,
    // not an error.
    const QString h2 = rd.Apri(&d->Db(), d->Chiave(), QString(), SqlStVendul::Cliente(QStringLiteral("0102999"), campi, tabelle),
                               false, RecDat::Dynaset);
    EXPECT_TRUE(rd.Vuoto(h2));
}

TEST_P(SqlStVendulDb, LinesWithLevelsArticlesVatAndAttributes)
{
    // The rows are chosen to expose a missing condition. COT exists in classes 1 and 3, so a
    // subselect without the class would find two rows. User u2 has a level row with the same
    // RigLiv 7, which would join u1's line if the user were left out. Levels go in as S, L, M so
    // that insertion order differs from the sorted one.
    for (const char *s : {
             "INSERT INTO TabIva (Iva, Descrizione, Aliquota, TipoIva) VALUES ('22', 'Iva 22%', 22, '0')",
             "INSERT INTO ArtClasseAttr (ArtClasse, ArtClasseAttr, Descrizione) VALUES (1, 'COT', 'Cotone')",
             "INSERT INTO ArtClasseAttr (ArtClasse, ArtClasseAttr, Descrizione) VALUES (2, 'EST', 'Estate')",
             "INSERT INTO ArtClasseAttr (ArtClasse, ArtClasseAttr, Descrizione) VALUES (3, 'COT', 'Non questa')",
             "INSERT INTO Articoli (Articolo, Descrizione, DesLunga, ArtClasseAttr1, ArtClasseAttr2, ArtClasseAttr3) "
             "VALUES ('A1', 'Maglia', 'Maglia di cotone', 'COT', 'EST', 'XXX')",
             "INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Descrizione, Qta, UM, Iva) VALUES "
             "('u1', 7, 1, 'A', 'A1', 'Maglia modificata', 3, 'PZ', '22')",
             "INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2, Qta, UM) VALUES ('u1', 7, 'S', '~ç~', 1, 'NR')",
             "INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2, Qta, UM) VALUES ('u1', 7, 'L', '~ç~', 1.5, 'NR')",
             "INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2, Qta, UM) VALUES ('u1', 7, 'M', '~ç~', 0.5, 'NR')",
             "INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Descrizione, Qta, Iva) VALUES "
             "('u1', 3, 2, 'A', 'NOPE', 'Manuale', 2, '99')",
             "INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Qta) VALUES ('u2', 1, 1, 'A', 'A1', 9)",
             "INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2, Qta) VALUES ('u2', 7, 'XL', '~ç~', 9)",
         })
        Esegui(QString::fromUtf8(s));
    RecDat rd;
    const QString h = rd.Apri(&d->Db(), d->Chiave(), QString(),
                              SqlStVendul::Dettaglio(QStringLiteral("VenduliniDett"), QStringLiteral("VenduliniLiv"),
                                                     QStringLiteral("u1")),
                              false, RecDat::Dynaset);
    ASSERT_EQ(rd.NumRec(h), 4);
    // Reads whichever record is current, so the same call gives another row's value after
    // Successivo.
    const auto c = [&](const char *campo) { return rd.LeggiCampo(h, QString::fromUtf8(campo)).toString(); };
    // Alphabetical order of Livello1, as the ORDER BY asks, and not the order of sizes. The
    // quantities in the next array follow it.
    const char *livelli[] = {"L", "M", "S"};
    const char *qta[] = {"1.5", "0.5", "1"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c("VenduliniDett.RigDet"), QStringLiteral("1"));
        EXPECT_EQ(c("VenduliniLiv.Livello1"), QString::fromUtf8(livelli[i]));
        // Compared as numbers, so the way an engine writes a decimal does not matter.
        EXPECT_EQ(rd.LeggiCampo(h, QStringLiteral("VenduliniLiv.Qta")).toDouble(), QString::fromUtf8(qta[i]).toDouble());
        // The line's quantity repeats on each level row. Adding it up would give 9 for a line of
        // 3, while the level quantities 1.5 + 0.5 + 1 make the 3.
        EXPECT_EQ(rd.LeggiCampo(h, QStringLiteral("VenduliniDett.Qta")).toDouble(), 3.0);
        EXPECT_EQ(c("VenduliniLiv.UM"), QStringLiteral("NR"));
        EXPECT_EQ(c("VenduliniDett.UM"), QStringLiteral("PZ"));
        // The line keeps its own edited description beside the article's. Both columns are called
        // Descrizione, so reading without a table name would be ambiguous.
        EXPECT_EQ(c("VenduliniDett.Descrizione"), QStringLiteral("Maglia modificata"));
        EXPECT_EQ(c("Articoli.Descrizione"), QStringLiteral("Maglia"));
        EXPECT_EQ(c("Articoli.DesLunga"), QStringLiteral("Maglia di cotone"));
        EXPECT_EQ(c("TabIva.Descrizione"), QStringLiteral("Iva 22%"));
        EXPECT_EQ(c("TabIva.TipoIva"), QStringLiteral("0"));
        EXPECT_EQ(c("DescAttr1"), QStringLiteral("Cotone"));
        EXPECT_EQ(c("DescAttr2"), QStringLiteral("Estate"));
        EXPECT_EQ(c("DescAttr3"), QString()); // class 3 has no attribute XXX
        EXPECT_EQ(c("DescAttr4"), QString());
        rd.Successivo(h);
    }
    // The manual line: no article, no VAT row, no level rows; the line's own columns stand.
    EXPECT_EQ(c("VenduliniDett.Articolo"), QStringLiteral("NOPE"));
    EXPECT_EQ(c("Articoli.Articolo"), QString());
    EXPECT_EQ(c("Articoli.Descrizione"), QString());
    EXPECT_EQ(c("VenduliniDett.Iva"), QStringLiteral("99"));
    EXPECT_EQ(c("TabIva.Iva"), QString());
    EXPECT_EQ(c("VenduliniLiv.Livello1"), QString());
    // A quantity missing from the left join reads as 0 when converted to a number, the same as a
    // stored zero.
    EXPECT_EQ(rd.LeggiCampo(h, QStringLiteral("VenduliniLiv.Qta")).toDouble(), 0.0);
    EXPECT_EQ(rd.LeggiCampo(h, QStringLiteral("VenduliniDett.Qta")).toDouble(), 2.0);
    rd.Successivo(h);
    // The end is reached only by moving past the fourth record.
    EXPECT_TRUE(rd.Fine(h));
}

INSTANTIATE_TEST_SUITE_P(Backends, SqlStVendulDb, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
