// The day's totals of an issued receipt: department rows, the customer's open credit and the
// register's totals per account and payment form, on both engines.
#include "DbTotali.h"

#include "platform/errori/CodiciErrore.h"
#include "contatore/ContatoreIstruzioni.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using DbTotali::Riga;
using namespace TotaliVendulino;

// The three account parts of a line, in the order R copies them and the expected rows print them:
// X reads as "01 01 0001". The codes ascend from X to Z, so Z is the last account whichever line
// it is on, and takes what rounding leaves.
const char *const X[] = {"01", "01", "0001"};
const char *const Y[] = {"02", "02", "0002"};
const char *const Z[] = {"03", "03", "0003"};
Riga R(const char *articolo, const char *const conto[3], double qta, double valore)
{
    return {articolo, conto[0], conto[1], conto[2], qta, valore};
}
// Leaves the account parts null. The retailer invoice cases use it to show that the accounts then
// come from the departments (article A3a ends under 40 10 003) or from the defaults of DatiDi.
Riga R(const char *articolo, double qta, double valore) { return {articolo, nullptr, nullptr, nullptr, qta, valore}; }

// One receipt to issue; the defaults describe a cash receipt in Euro with nothing on it. The cases
// fill it with designated initializers, which C++ accepts only in declaration order, so moving a
// field here breaks them.
struct Scontrino {
    std::vector<Riga> righe;
    int forma = Contanti;
    // Passed by DatiDi as totale, abbuono, netto and anticipo. Nothing here derives one from
    // another, so a case has to state them consistently: T = 90 and D = 10 need N = 80. An advance
    // counts as cash: A = 20 on a card receipt of 100 is expected as 20 in the cash column and 80
    // in the card column.
    double T = 0, D = 0, N = 0, A = 0;
    const char *moneta = "Euro";
    int dec = 2;
    // An invoice receipt is expected under department accounts instead of the lines' own, and in
    // the VendulFatture columns with no payment column, even with forma set to a card.
    bool fatt = false;
    // Department that collects the invoice's lines: with "9" the lines of 10 and 30 add a row of
    // 40 under it. An empty code or the unknown "99" is expected to raise the message once; "7"
    // raises none and its row gets the default accounts.
    const char *rep = "";
    // Only the Sospeso receipts set it. They leave 100 - 30 = 70 and then 100 - 120 = -20 unpaid,
    // hence the credit row of 50, while cash gets 30 + 120 = 150.
    const char *cliente = "";
};

// The receipts are issued one after the other into the same database, and righe holds the complete
// rows found after the last one, not those of each receipt. An empty righe asserts that nothing
// was written.
struct Caso {
    const char *nome;
    std::vector<Scontrino> scontrini;
    std::vector<std::string> righe;
    int avvisi = 0; // messages for a missing invoicing department
};

Dati DatiDi(const Scontrino &s)
{
    Dati d;
    d.dataRif = QStringLiteral("14/12/2026");
    d.cassaLoc = QStringLiteral("2");
    d.moneta = QString::fromUtf8(s.moneta);
    d.fattDett = s.fatt;
    d.numDecMon = s.dec;
    d.utente = QStringLiteral("CASSA1");
    d.formaPag = s.forma;
    d.contoCliente = QString::fromUtf8(s.cliente);
    d.totale = s.T;
    d.abbuono = s.D;
    d.netto = s.N;
    d.anticipo = s.A;
    d.repFatturazione = QString::fromUtf8(s.rep);
    d.gruppoMerVen = QStringLiteral("RG");
    d.mastroMerVen = QStringLiteral("RM");
    d.contoMerVen = QStringLiteral("RC");
    return d;
}

class Totali : public ::testing::TestWithParam<TestSupport::Backend> {};

TEST_P(Totali, Cases)
{
    // The first and third lines share account X, so the register row of X sums 1 + 3 = 4 pieces
    // and 10 + 30 = 40, while departments 3 and 5 keep separate rows. Numero counts the receipt,
    // not its lines: department 3 has two rows and just the first carries Numero=1.
    const Scontrino c1{.righe = {R("A3a", X, 1, 10), R("A3b", Y, 2, 20), R("A5", X, 3, 30)}, .T = 60, .N = 60};
    // Each account row gets its part of the discount by value, rounded, and the last one the
    // remainder: 10 * 30 / 90 = 3.33 twice, then 10 - 6.66 = 3.34. The net follows the same way,
    // 26.67 twice and 80 - 53.34 = 26.66. Shares keep their sign: with an advance of 100 on 1000,
    // a row of -10 takes -1 and a row of 1010 takes 101. The receipt's counters stand on the first
    // account row alone.
    const Caso casi[] = {
        {"DepartmentsAndAccounts",
         {c1},
         {"Rep 2 3 01 01 0001 Numero=1 Qta=1 Valore=10", "Rep 2 3 02 02 0002 Qta=2 Valore=20",
          "Rep 2 5 01 01 0001 Numero=1 Qta=3 Valore=30",
          "Tot 2 01 01 0001 Qta=4 Numero=1 NumPagCassaCont=1 Valore=40 ValPagCassaCont=40",
          "Tot 2 02 02 0002 Qta=2 Valore=20 ValPagCassaCont=20"}},
        {"SecondReceiptAddsToTheFirstsRows",
         {c1, c1},
         {"Rep 2 3 01 01 0001 Numero=2 Qta=2 Valore=20", "Rep 2 3 02 02 0002 Qta=4 Valore=40",
          "Rep 2 5 01 01 0001 Numero=2 Qta=6 Valore=60",
          "Tot 2 01 01 0001 Qta=8 Numero=2 NumPagCassaCont=2 Valore=80 ValPagCassaCont=80",
          "Tot 2 02 02 0002 Qta=4 Valore=40 ValPagCassaCont=40"}},
        {"ThreeAccountsShareTheDiscountTheLastTakesTheRest",
         {{.righe = {R("A3a", X, 1, 30), R("A3b", Y, 1, 30), R("A5", Z, 1, 30)},
           .forma = CartaCredito, .T = 90, .D = 10, .N = 80}},
         {"Rep 2 3 01 01 0001 Numero=1 Qta=1 Valore=30", "Rep 2 3 02 02 0002 Qta=1 Valore=30",
          "Rep 2 5 03 03 0003 Numero=1 Qta=1 Valore=30",
          "Tot 2 01 01 0001 Qta=1 Numero=1 NumAbb=1 NumPagCassaCarta=1 Valore=30 ValAbb=3.33 ValPagCassaCarta=26.67",
          "Tot 2 02 02 0002 Qta=1 Valore=30 ValAbb=3.33 ValPagCassaCarta=26.67",
          "Tot 2 03 03 0003 Qta=1 Valore=30 ValAbb=3.34 ValPagCassaCarta=26.66"}},
        // A charged line without article counts under department 0 and takes its share; a
        // note line without value counts nowhere.
        {"ManualLineCountsUnderDepartmentZero",
         {{.righe = {R("MAN", Z, 1, 20), R("A3a", X, 1, 40), R("A5", Y, 1, 40), R(nullptr, 0, 0)},
           .T = 100, .D = 10, .N = 90}},
         {"Rep 2 0 03 03 0003 Numero=1 Qta=1 Valore=20", "Rep 2 3 01 01 0001 Numero=1 Qta=1 Valore=40",
          "Rep 2 5 02 02 0002 Numero=1 Qta=1 Valore=40",
          "Tot 2 01 01 0001 Qta=1 Numero=1 NumAbb=1 NumPagCassaCont=1 Valore=40 ValAbb=4 ValPagCassaCont=36",
          "Tot 2 02 02 0002 Qta=1 Valore=40 ValAbb=4 ValPagCassaCont=36",
          "Tot 2 03 03 0003 Qta=1 Valore=20 ValAbb=2 ValPagCassaCont=18"}},
        {"ArticleWithoutDepartmentIsDepartmentZero",
         {{.righe = {R("ANR", X, 1, 5), R("A8", X, 1, 7)}, .T = 12, .N = 12}},
         {"Rep 2 0 01 01 0001 Numero=1 Qta=1 Valore=5", "Rep 2 8 01 01 0001 Numero=1 Qta=1 Valore=7",
          "Tot 2 01 01 0001 Qta=2 Numero=1 NumPagCassaCont=1 Valore=12 ValPagCassaCont=12"}},
        {"NullAndEmptyAccountPartsAreOneKey",
         {{.righe = {{"A3a", "", nullptr, "", 1, 10}, {"A3b", nullptr, "", nullptr, 2, 5}}, .T = 15, .N = 15}},
         {"Rep 2 3 '' '' '' Numero=1 Qta=3 Valore=15",
          "Tot 2 '' '' '' Qta=3 Numero=1 NumPagCassaCont=1 Valore=15 ValPagCassaCont=15"}},
        {"EuroCodeInAnotherCaseUsesThePlainColumns",
         {{.righe = {R("A3a", X, 1, 10)}, .forma = CartaCredito, .T = 10, .N = 10, .moneta = "EURO"}},
         {"Rep 2 3 01 01 0001 Numero=1 Qta=1 Valore=10",
          "Tot 2 01 01 0001 Qta=1 Numero=1 NumPagCassaCarta=1 Valore=10 ValPagCassaCarta=10"}},
        {"LiraUsesTheTwinsUnconverted",
         {{.righe = {R("A3a", X, 1, 10000)}, .forma = CartaCredito, .T = 10000, .N = 10000, .moneta = "L.", .dec = 0}},
         {"Rep 2 3 01 01 0001 Numero=1 Qta=1 ValoreLire=10000",
          "Tot 2 01 01 0001 Qta=1 Numero=1 NumPagCassaCarta=1 ValoreLire=10000 ValPagCassaCartaLire=10000"}},
        {"CardWithAdvanceCountsInCashToo",
         {{.righe = {R("A3a", X, 1, 100)}, .forma = CartaCredito, .T = 100, .N = 100, .A = 20}},
         {"Rep 2 3 01 01 0001 Numero=1 Qta=1 Valore=100",
          "Tot 2 01 01 0001 Qta=1 Numero=1 NumPagCassaCont=1 NumPagCassaCarta=1 Valore=100 ValPagCassaCont=20 "
          "ValPagCassaCarta=80"}},
        {"CashWithAdvanceCountsOnce",
         {{.righe = {R("A3a", X, 1, 100)}, .T = 100, .N = 100, .A = 20}},
         {"Rep 2 3 01 01 0001 Numero=1 Qta=1 Valore=100",
          "Tot 2 01 01 0001 Qta=1 Numero=1 NumPagCassaCont=1 Valore=100 ValPagCassaCont=100"}},
        // A row's advance share below zero: the Euro cash column takes it, the Lire twin not.
        {"EuroAdvanceShareBelowZeroIsPosted",
         {{.righe = {R("A3a", X, 1, -10), R("A5", Y, 1, 1010)}, .forma = Bancomat, .T = 1000, .N = 1000, .A = 100}},
         {"Rep 2 3 01 01 0001 Numero=1 Qta=1 Valore=-10", "Rep 2 5 02 02 0002 Numero=1 Qta=1 Valore=1010",
          "Tot 2 01 01 0001 Qta=1 Numero=1 NumPagCassaCont=1 NumPagCassaBancomat=1 Valore=-10 ValPagCassaCont=-1 "
          "ValPagCassaBancomat=-9",
          "Tot 2 02 02 0002 Qta=1 Valore=1010 ValPagCassaCont=101 ValPagCassaBancomat=909"}},
        {"LiraAdvanceShareBelowZeroIsNotPosted",
         {{.righe = {R("A3a", X, 1, -10), R("A5", Y, 1, 1010)}, .forma = Bancomat, .T = 1000, .N = 1000, .A = 100,
           .moneta = "L.", .dec = 0}},
         {"Rep 2 3 01 01 0001 Numero=1 Qta=1 ValoreLire=-10", "Rep 2 5 02 02 0002 Numero=1 Qta=1 ValoreLire=1010",
          "Tot 2 01 01 0001 Qta=1 Numero=1 NumPagCassaCont=1 NumPagCassaBancomat=1 ValoreLire=-10 "
          "ValPagCassaBancomatLire=-9",
          "Tot 2 02 02 0002 Qta=1 ValoreLire=1010 ValPagCassaContLire=101 ValPagCassaBancomatLire=909"}},
        // The customer typed with and without separators reaches one row; an advance above the
        // net lowers the credit.
        {"SospesoAddsWhatIsLeftUnpaid",
         {{.righe = {R("A3a", X, 1, 100)}, .forma = Sospeso, .T = 100, .N = 100, .A = 30, .cliente = "01-02-0003"},
          {.righe = {R("A3a", X, 1, 100)}, .forma = Sospeso, .T = 100, .N = 100, .A = 120, .cliente = "01020003"}},
         {"Rep 2 3 01 01 0001 Numero=2 Qta=2 Valore=200", "Sosp 01 02 0003 Valore=50",
          "Tot 2 01 01 0001 Qta=2 Numero=2 NumPagCassaCont=2 NumSospesi=2 Valore=200 ValPagCassaCont=150 "
          "ValSospesi=50"}},
        {"FooterDiscountLeavesDepartmentsUndiscounted",
         {{.righe = {R("A3a", X, 1, 50)}, .T = 50, .D = 5, .N = 45}},
         {"Rep 2 3 01 01 0001 Numero=1 Qta=1 Valore=50",
          "Tot 2 01 01 0001 Qta=1 Numero=1 NumAbb=1 NumPagCassaCont=1 Valore=50 ValAbb=5 ValPagCassaCont=45"}},
        {"RetailerInvoiceUnderTheInvoicingDepartment",
         {{.righe = {R("A3a", X, 1, 10), R("A5", Y, 3, 30)}, .forma = CartaCredito, .T = 40, .D = 4, .N = 36,
           .fatt = true, .rep = "9"}},
         {"Rep 2 3 40 20 009 Valore=10", "Rep 2 5 40 20 009 Valore=30", "Rep 2 9 40 20 009 Numero=1 Qta=4 Valore=40",
          "Tot 2 40 20 009 Qta=4 QtaVendulFatture=4 Numero=1 NumVendulFatture=1 NumAbb=1 FatNumAbb=1 Valore=40 "
          "ValAbb=4 ValVendulFatture=40 FatValAbb=4"}},
        {"RetailerInvoiceWithoutInvoicingDepartment",
         {{.righe = {R("A3a", 1, 10), R("A5", 3, 30), R("A7", 1, 5)}, .T = 45, .N = 45, .fatt = true, .rep = ""}},
         {"Rep 2 3 40 10 003 Valore=10", "Rep 2 5 40 10 005 Valore=30", "Rep 2 7 RG RM RC Valore=5",
          "Tot 2 40 10 003 Qta=1 QtaVendulFatture=1 Numero=1 NumVendulFatture=1 Valore=10 ValVendulFatture=10",
          "Tot 2 40 10 005 Qta=3 QtaVendulFatture=3 Valore=30 ValVendulFatture=30",
          "Tot 2 RG RM RC Qta=1 QtaVendulFatture=1 Valore=5 ValVendulFatture=5"},
         1},
        {"RetailerInvoiceNamingNoDepartment",
         {{.righe = {R("A3a", 1, 10)}, .T = 10, .N = 10, .fatt = true, .rep = "99"}},
         {"Rep 2 3 40 10 003 Valore=10",
          "Tot 2 40 10 003 Qta=1 QtaVendulFatture=1 Numero=1 NumVendulFatture=1 Valore=10 ValVendulFatture=10"},
         1},
        {"RetailerInvoiceWithIncompleteInvoicingDepartment",
         {{.righe = {R("A3a", 1, 10), R("A5", 3, 30)}, .T = 40, .N = 40, .fatt = true, .rep = "7"}},
         {"Rep 2 3 40 10 003 Valore=10", "Rep 2 5 40 10 005 Valore=30", "Rep 2 7 RG RM RC Numero=1 Qta=4 Valore=40",
          "Tot 2 40 10 003 Qta=1 QtaVendulFatture=1 Numero=1 NumVendulFatture=1 Valore=10 ValVendulFatture=10",
          "Tot 2 40 10 005 Qta=3 QtaVendulFatture=3 Valore=30 ValVendulFatture=30"}},
        // A missing department of an article takes the default accounts.
        {"RetailerInvoiceArticleDepartmentMissing",
         {{.righe = {R("A8", 2, 8)}, .T = 8, .N = 8, .fatt = true, .rep = "7"}},
         {"Rep 2 7 RG RM RC Numero=1 Qta=2 Valore=8", "Rep 2 8 RG RM RC Valore=8",
          "Tot 2 RG RM RC Qta=2 QtaVendulFatture=2 Numero=1 NumVendulFatture=1 Valore=8 ValVendulFatture=8"}},
        {"NoLineWithAnArticleWritesNothing", {{.righe = {R(nullptr, X, 0, 0)}, .T = 0}}, {}},
        {"RetailerInvoiceWithoutLinesStillCounts",
         {{.righe = {}, .fatt = true, .rep = "9"}},
         {"Rep 2 9 40 20 009 Numero=1"}},
        // No proportion with a zero total: the last row takes the whole discount and net.
        {"ZeroTotalWithSeveralRows",
         {{.righe = {R("A3a", X, 1, 10), R("A5", Y, 1, -10)}, .T = 0, .D = 2, .N = -2}},
         {"Rep 2 3 01 01 0001 Numero=1 Qta=1 Valore=10", "Rep 2 5 02 02 0002 Numero=1 Qta=1 Valore=-10",
          "Tot 2 01 01 0001 Qta=1 Numero=1 NumAbb=1 NumPagCassaCont=1 Valore=10",
          "Tot 2 02 02 0002 Qta=1 Valore=-10 ValAbb=2 ValPagCassaCont=-2"}},
    };
    // A Database object per case keeps the rows of one case out of the next, which the exact
    // comparison below needs; receipts within a case do build on each other.
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        TestDb::Database d(GetParam());
        // GTEST_SKIP returns from the test body, so an unavailable server ends the whole table,
        // not just this case.
        if (!d.Disponibile())
            GTEST_SKIP() << "no PostgreSQL test server";
        GestDb &db = d.Db();
        DbTotali::Anagrafiche(db, d.Chiave());
        int avvisi = 0;
        for (const Scontrino &s : c.scontrini) {
            // Has to leave just this receipt's lines in the work table: the second c1 is expected
            // to bring department 3 under X to Valore=20, and lines kept from the first would make
            // it 30.
            DbTotali::Righe(db, d.Chiave(), QStringLiteral("CASSA1"), s.righe);
            Dati dati = DatiDi(s);
            dati.repartoMancante = [&] { ++avvisi; };
            EXPECT_EQ(DbTotali::Emetti(db, d.Chiave(), dati), QDate(2026, 12, 14));
        }
        std::vector<std::string> attese = c.righe;
        // Lets the cases list rows in reading order. The vectors are compared element by element,
        // so the rows read back must come in the same plain string order.
        std::sort(attese.begin(), attese.end());
        EXPECT_EQ(DbTotali::Righe(db, d.Chiave()), attese);
        EXPECT_EQ(avvisi, c.avvisi);
        // Every department row carries the receipt date, without time.
        QSqlQuery q(db.Connessione(d.Chiave()));
        // Counts the rows that differ from the bare date literal, so a stored time part would make
        // a row count. With no department rows the count is 0 too.
        ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM VenduliniRep WHERE Data <> " + FunzGen::LetteraleSql(QDate(2026, 12, 14), FunzGen::TvData)));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 0);
    }
}

// The rows of a receipt go under one save point, each with its update and, only for a row not
// there yet, its insert: no statement per row beyond those.
TEST_P(Totali, OneSavePointPerReceipt)
{
    TestDb::Database d(GetParam());
    if (!d.Disponibile())
        GTEST_SKIP() << "no PostgreSQL test server";
    DbTotali::Anagrafiche(d.Db(), d.Chiave());
    // Three department rows and two register rows.
    DbTotali::Righe(d.Db(), d.Chiave(), QStringLiteral("CASSA1"),
                    {R("A3a", X, 1, 10), R("A3b", Y, 2, 20), R("A5", X, 3, 30)});
    // The rounds depend on their order: the first creates 3 + 2 = 5 rows, the second finds them
    // all and inserts none. For that the database is opened once, outside the loop.
    const struct {
        const char *nome;
        int inserimenti;
    } casi[] = {{"FromEmptyTables", 5}, {"OntoTheFirstReceiptsRows", 0}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // Made after the setup and anew for each round, so the counts cover one Emetti alone.
        ContatoreIstruzioni conta(d.Db().Connessione(d.Chiave()));
        if (!conta.Attivo())
            GTEST_SKIP() << "no statement trace from the engine's library";
        DbTotali::Emetti(d.Db(), d.Chiave(), DatiDi({.T = 60, .N = 60}));
        const QStringList testi = conta.Testi();
        // Matches the start of the trimmed statement, whatever its case, which keeps "RELEASE
        // SAVEPOINT" out of the count for "SAVEPOINT".
        const auto quante = [&](const char *inizio) {
            return std::count_if(testi.begin(), testi.end(), [&](const QString &t) {
                return t.trimmed().startsWith(QLatin1String(inizio), Qt::CaseInsensitive);
            });
        };
        EXPECT_EQ(quante("SAVEPOINT"), 1) << testi.join(u'\n').toStdString();
        EXPECT_EQ(quante("RELEASE SAVEPOINT"), 1);
        // Five in both rounds: the update is tried first for each row, and an insert follows where
        // the row is not there.
        EXPECT_EQ(quante("UPDATE"), 5);
        EXPECT_EQ(quante("INSERT"), c.inserimenti);
    }
}

TEST_P(Totali, OutsideATransactionNothingIsWritten)
{
    TestDb::Database d(GetParam());
    if (!d.Disponibile())
        GTEST_SKIP() << "no PostgreSQL test server";
    DbTotali::Anagrafiche(d.Db(), d.Chiave());
    DbTotali::Righe(d.Db(), d.Chiave(), QStringLiteral("CASSA1"), {R("A3a", X, 1, 10)});
    Scontrino s{.T = 10, .N = 10};
    // The other tests go through Emetti; here Registra runs directly with no transaction begun,
    // and has to refuse with error 3034.
    EXPECT_EQ(TestSupport::NumeroErrore([&] { Registra(d.Db(), d.Chiave(), DatiDi(s)); }), 3034);
    EXPECT_TRUE(DbTotali::Righe(d.Db(), d.Chiave()).empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, Totali, ::testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace
