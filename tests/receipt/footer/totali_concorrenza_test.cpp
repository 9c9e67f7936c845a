// Eight tills, each on its own connection and thread, issue fifty receipts each at once on the
// same register, departments, accounts and "Sospeso" customer, from empty tables: no receipt
// fails and every total equals the sum of what the receipts added.
#include "DbTotali.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <string>

namespace {

using namespace TotaliVendulino;

constexpr int kCasse = 8;
constexpr int kScontrini = 50;
constexpr double kTotale = kCasse * kScontrini;

// Lines: 10.25 on department 3 account X, 20.50 on department 3 account Y, 5.75 on
// department 5 account X. T 36.50, advance 3.65, no discount, left on credit.
Dati Scontrino(int cassa)
{
    Dati d;
    d.dataRif = QStringLiteral("14/12/2026");
    d.cassaLoc = QStringLiteral("2");
    d.moneta = QStringLiteral("Euro");
    d.utente = QStringLiteral("CASSA%1").arg(cassa);
    d.formaPag = Sospeso;
    d.contoCliente = QStringLiteral("01-02-0003");
    d.totale = 36.5;
    d.netto = 36.5;
    d.anticipo = 3.65;
    return d;
}

class Concorrenza : public ::testing::TestWithParam<TestSupport::Backend> {};

TEST_P(Concorrenza, EightTillsLoseNoUpdate)
{
    TestDb::Database d(GetParam());
    if (!d.Disponibile())
        GTEST_SKIP() << "no PostgreSQL test server";
    DbTotali::Anagrafiche(d.Db(), d.Chiave());
    for (int i = 0; i < kCasse; ++i)
        DbTotali::Righe(d.Db(), d.Chiave(), QStringLiteral("CASSA%1").arg(i),
                        {{"A3a", "01", "01", "0001", 1, 10.25}, {"A3b", "02", "02", "0002", 2, 20.5},
                         {"A5", "01", "01", "0001", 3, 5.75}});

    std::atomic<int> pronte{0};
    auto cassa = [&](int i) -> std::string {
        GestDb db;
        // Waits long enough for seven other tills; a deadlock would still end in an error.
        db.ScriviOpzione(QStringLiteral("DbAttesaBlocchi"), 12, 20000);
        const QString k = db.ApriDatabase(d.Nome(), 0, QVariant(), false, d.Connetti());
        ++pronte;
        while (pronte.load() < kCasse) {
        }
        QStringList errori;
        for (int n = 0; n < kScontrini; ++n) {
            try {
                DbTotali::Emetti(db, k, Scontrino(i));
            } catch (const ErroreRT &e) {
                errori << QStringLiteral("%1: %2").arg(e.Numero()).arg(e.Descrizione());
            }
        }
        return errori.join(u'\n').toStdString();
    };
    std::vector<std::future<std::string>> casse;
    for (int i = 0; i < kCasse; ++i)
        casse.push_back(std::async(std::launch::async, cassa, i));
    for (auto &f : casse) {
        // A hang is a failure, not a stuck suite.
        if (f.wait_for(std::chrono::minutes(3)) != std::future_status::ready) {
            std::fprintf(stderr, "Concorrenza: the tills did not finish\n");
            std::abort();
        }
        EXPECT_EQ(f.get(), std::string());
    }

    QSqlQuery q(d.Db().Connessione(d.Chiave()));
    auto valori = [&](const QString &sql, int colonne) {
        std::map<QString, std::vector<double>> out;
        EXPECT_TRUE(q.exec(sql));
        while (q.next()) {
            std::vector<double> v;
            for (int c = 1; c <= colonne; ++c)
                v.push_back(q.value(c).toDouble());
            out[q.value(0).toString()] = v;
        }
        return out;
    };
    using V = std::vector<double>;
    const auto rep = valori("SELECT Reparto || '/' || ContoMerVen, Numero, Qta, Valore, ValoreLire FROM VenduliniRep", 4);
    const std::map<QString, V> attesiRep = {{"3/0001", {kTotale, kTotale * 1, kTotale * 10.25, 0}},
                                            {"3/0002", {0, kTotale * 2, kTotale * 20.5, 0}},
                                            {"5/0001", {kTotale, kTotale * 3, kTotale * 5.75, 0}}};
    const auto tot = valori("SELECT ContoMerVen, Numero, Qta, NumPagCassaCont, NumSospesi, Valore, ValPagCassaCont, "
                            "ValSospesi, ValoreLire, ValAbb FROM VenduliniTot",
                            9);
    // Shares of the advance: X 16.00 / 36.50 of 3.65 = 1.60, Y the rest 2.05.
    const std::map<QString, V> attesiTot = {
        {"0001", {kTotale, kTotale * 4, kTotale, kTotale, kTotale * 16, kTotale * 1.6, kTotale * 14.4, 0, 0}},
        {"0002", {0, kTotale * 2, 0, 0, kTotale * 20.5, kTotale * 2.05, kTotale * 18.45, 0, 0}}};
    const auto sosp = valori("SELECT ContoMerVen, Valore, ValoreLire FROM VenduliniSosp", 2);
    const std::map<QString, V> attesiSosp = {{"0003", {kTotale * 32.85, 0}}};

    auto confronta = [](const std::map<QString, V> &letti, const std::map<QString, V> &attesi) {
        ASSERT_EQ(letti.size(), attesi.size());
        for (const auto &[chiave, v] : attesi) {
            SCOPED_TRACE(chiave.toStdString());
            ASSERT_EQ(letti.count(chiave), 1u);
            const V &l = letti.at(chiave);
            for (std::size_t i = 0; i < v.size(); ++i)
                EXPECT_NEAR(l[i], v[i], 1e-6) << "column " << i;
        }
    };
    confronta(rep, attesiRep);
    confronta(tot, attesiTot);
    confronta(sosp, attesiSosp);
}

INSTANTIATE_TEST_SUITE_P(Backends, Concorrenza, ::testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
