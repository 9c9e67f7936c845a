// Failing row postings, made to fail by a database trigger of the test: a duplicate key is
// retried from the row's look-up with the same additions, five times at most; a sixth failure
// or any other error reaches the caller, whose rollback leaves no trace in the three tables.
#include "DbTotali.h"

#include "platform/errori/CodiciErrore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace TotaliVendulino;
using TestSupport::Backend;

struct Guasto {
    const char *nome;
    const char *tabella;
    int volte;        // failures before the writes go through (on SQLite only "always" exists)
    bool unico;       // a duplicate key, else a check failure
    long errore;      // what the caller gets; 0: the receipt is posted
};

Dati Scontrino()
{
    Dati d;
    d.dataRif = QStringLiteral("14/12/2026");
    d.cassaLoc = QStringLiteral("2");
    d.moneta = QStringLiteral("Euro");
    d.utente = QStringLiteral("CASSA1");
    d.formaPag = Sospeso;
    d.contoCliente = QStringLiteral("01-02-0003");
    d.totale = 40;
    d.abbuono = 4;
    d.netto = 36;
    d.anticipo = 6;
    return d;
}

void Prepara(GestDb &db, const QString &k)
{
    DbTotali::Anagrafiche(db, k);
    DbTotali::Righe(db, k, QStringLiteral("CASSA1"),
                    {{"A3a", "01", "01", "0001", 1, 10}, {"A5", "02", "02", "0002", 2, 30}});
}

// The trigger: on PostgreSQL it counts its failures in a sequence, which a rollback to a save
// point does not undo; on SQLite it fails every time.
void Arma(GestDb &db, const QString &k, Backend b, const Guasto &g)
{
    const QString tab = QString::fromUtf8(g.tabella);
    if (b == Backend::PostgreSQL) {
        db.EseguiSql(k, "CREATE SEQUENCE guasti_prova", 64);
        db.EseguiSql(k,
                     QStringLiteral("CREATE FUNCTION guasto_prova() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                    "IF nextval('guasti_prova') <= %1 THEN RAISE EXCEPTION 'guasto di prova' "
                                    "USING ERRCODE = '%2'; END IF; RETURN NEW; END $$")
                         .arg(g.volte)
                         .arg(g.unico ? "unique_violation" : "check_violation"),
                     64);
        db.EseguiSql(k, "CREATE TRIGGER guasto_prova BEFORE INSERT OR UPDATE ON " + tab
                            + " FOR EACH ROW EXECUTE FUNCTION guasto_prova()", 64);
        return;
    }
    const QString msg = g.unico ? QStringLiteral("UNIQUE constraint failed: guasto di prova")
                                : QStringLiteral("guasto di prova");
    for (const char *quando : {"INSERT", "UPDATE"})
        db.EseguiSql(k, QStringLiteral("CREATE TRIGGER guasto_%1 BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, '%3'); END")
                            .arg(QString::fromUtf8(quando), tab, msg),
                     64);
}

class Guasti : public ::testing::TestWithParam<Backend> {};

TEST_P(Guasti, Cases)
{
    const Guasto casi[] = {
        {"DepartmentRowFailsOnce", "VenduliniRep", 1, true, 0},
        {"CreditRowFailsOnce", "VenduliniSosp", 1, true, 0},
        {"RegisterRowFailsFiveTimes", "VenduliniTot", 5, true, 0},
        {"DepartmentRowFailsSixTimes", "VenduliniRep", 6, true, CodiciErrore::ChiaveDuplicata},
        {"CreditRowFailsSixTimes", "VenduliniSosp", 6, true, CodiciErrore::ChiaveDuplicata},
        {"RegisterRowFailsSixTimes", "VenduliniTot", 6, true, CodiciErrore::ChiaveDuplicata},
        {"RegisterRowOtherErrorOnce", "VenduliniTot", 1, false, 3317},
        {"DepartmentRowOtherErrorOnce", "VenduliniRep", 1, false, 3317},
    };
    // The rows of the same receipt posted without any failure.
    std::vector<std::string> riferimento;
    {
        TestDb::Database d(GetParam());
        if (!d.Disponibile())
            GTEST_SKIP() << "no PostgreSQL test server";
        Prepara(d.Db(), d.Chiave());
        DbTotali::Emetti(d.Db(), d.Chiave(), Scontrino());
        riferimento = DbTotali::Righe(d.Db(), d.Chiave());
        ASSERT_EQ(riferimento.size(), 5u); // two department rows, the credit, two register rows
    }
    for (const Guasto &g : casi) {
        SCOPED_TRACE(g.nome);
        // A trigger that fails a given number of times needs a counter that survives the
        // rollback to the save point: only the server has one.
        if (GetParam() == Backend::SQLite && g.errore == 0)
            continue;
        TestDb::Database d(GetParam());
        Prepara(d.Db(), d.Chiave());
        Arma(d.Db(), d.Chiave(), GetParam(), g);
        const long n = TestSupport::NumeroErrore([&] { DbTotali::Emetti(d.Db(), d.Chiave(), Scontrino()); });
        EXPECT_EQ(n, g.errore);
        EXPECT_EQ(d.Db().LivelloTransazione(d.Chiave()), 0);
        if (g.errore == 0)
            EXPECT_EQ(DbTotali::Righe(d.Db(), d.Chiave()), riferimento);
        else
            EXPECT_TRUE(DbTotali::Righe(d.Db(), d.Chiave()).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, Guasti, ::testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace
