// The model check before a print: the graphic or fixed-width models of the common database, by
// print key and model code, on SQLite and PostgreSQL.
#include "platform/stampa/OpzSta.h"
#include "print/setup/UtilDocFattStampe.h"
#include "startup/Modali.h"
#include "support/DbComuneDiProva.h"

namespace {

// Checks that `ControllaModelloOk` finds a print model by type, print key and code, and what it
// leaves in the description. `SetUp` fills the two model tables of the common database, then each
// test sets type, key and model in an `OpzSta` and reads back the result and `DesModello`. The
// same tests run on every backend, and a backend that is not available is skipped.
class ControlloModello : public testing::TestWithParam<TestSupport::Backend> {
protected:
    void SetUp() override
    {
        if (!comune.Disponibile())
            GTEST_SKIP() << "nessun server PostgreSQL di prova";
        // The doubled quote is how SQL writes the code L'X. The row with an empty code exists only
        // in this table, so an empty code under type M must still be missing.
        comune.Esegui(QStringLiteral("INSERT INTO StaLasTes (Programma, Modello, Descrizione) VALUES "
                                     "('VENDTESTFAT', 'A4', 'Vendulino A4'), ('VENDTESTFAT', 'L''X', 'Apice'), "
                                     "('VENDTESTFAT', '', 'Senza codice')"));
        comune.Esegui(QStringLiteral("INSERT INTO StaModTes (Programma, Modello, Descrizione) VALUES "
                                     "('VENDTESTFAT', 'M80', 'Rotolo 80 colonne')"));
    }
    void TearDown() override { Modali::Dimentica(); }
    // A new fixture object is built for each test, with the backend the test is run for.
    DbComuneDiProva comune{GetParam()};
};

TEST_P(ControlloModello, TabellaPerTipoEChiave)
{
    struct Caso {
        const char *tipo, *chiave, *modello;
        bool esito;
        const char *descrizione;
    };
    // Type L in either case reads StaLasTes, while M and an empty type read StaModTes. A model not
    // found gives false and "MANCA IL MODELLO " followed by the code asked for. Codes with quotes
    // must be taken as plain text: read as SQL, the condition in the last row would be true for
    // every model.
    const Caso casi[] = {
        {"L", "VENDTESTFAT", "A4", true, "Vendulino A4"},
        {"l", "vendtestfat", "a4", true, "Vendulino A4"},      // codes without regard to case
        {"L", "VENDTESTFAT", "B5", false, "MANCA IL MODELLO B5"},
        {"L", "ALTRO", "A4", false, "MANCA IL MODELLO A4"},
        {"M", "VENDTESTFAT", "A4", false, "MANCA IL MODELLO A4"}, // fixed width looks elsewhere
        {"M", "VENDTESTFAT", "M80", true, "Rotolo 80 colonne"},
        {"", "VENDTESTFAT", "M80", true, "Rotolo 80 colonne"},
        {"L", "VENDTESTFAT", "L'X", true, "Apice"},
        {"M", "VENDTESTFAT", "", false, "MANCA IL MODELLO "},
        {"L", "VENDTESTFAT", "' OR '1'='1", false, "MANCA IL MODELLO ' OR '1'='1"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.chiave + " " + c.modello);
        OpzSta opz;
        opz.TipoSet(QString::fromUtf8(c.tipo));
        opz.ChiaveSet(QString::fromUtf8(c.chiave));
        opz.ModelloSet(QString::fromUtf8(c.modello));
        // A starting text, so that a description left untouched would show.
        opz.DesModelloSet(QStringLiteral("prima"));
        EXPECT_EQ(UtilDocFattStampe::ControllaModelloOk(opz), c.esito);
        EXPECT_EQ(opz.DesModello(), QString::fromUtf8(c.descrizione));
    }
}

TEST_P(ControlloModello, UnModelloElencatoSenzaTestoPassaIlControllo)
{
    // Only the list is checked: a model without its text fails later, when it is loaded.
    OpzSta opz;
    opz.TipoSet(QStringLiteral("L"));
    opz.ChiaveSet(QStringLiteral("VENDTESTFAT"));
    opz.ModelloSet(QStringLiteral("A4"));
    EXPECT_TRUE(UtilDocFattStampe::ControllaModelloOk(opz));
}

TEST_P(ControlloModello, ErroreDelDatabase)
{
    // With its table gone, the query for type M fails instead of finding no rows.
    comune.Esegui(QStringLiteral("DROP TABLE StaModTes"));
    OpzSta opz;
    opz.TipoSet(QStringLiteral("M"));
    opz.ChiaveSet(QStringLiteral("VENDTESTFAT"));
    opz.ModelloSet(QStringLiteral("M80"));
    opz.DesModelloSet(QStringLiteral("prima"));
    QString visto;
    // The answer has to be ready before the check, which reports the error in a message box; its
    // text ends up in `visto`.
    Modali::Rispondi(QStringLiteral("OK"), &visto);
    EXPECT_FALSE(UtilDocFattStampe::ControllaModelloOk(opz));
    EXPECT_TRUE(visto.startsWith(QStringLiteral("In ControllaModelloOk Errore("))) << visto.toStdString();
    // A database error keeps the old description, unlike a missing model, which replaces it.
    EXPECT_EQ(opz.DesModello(), QStringLiteral("prima"));
}

INSTANTIATE_TEST_SUITE_P(Backend, ControlloModello, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
