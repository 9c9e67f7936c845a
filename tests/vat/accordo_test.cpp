// Agreement to the cent on a long generated receipt: every VAT line equals the sum of its
// accounts, and the document totals equal the exact sum of the counted row values (with VAT
// included) or that sum and a decimal VAT oracle (net prices).
#include "DbPiede.h"
#include "vat/scCalcPiedeFat.h"

#include <gtest/gtest.h>

#include <QHash>
#include <cstdint>
#include <random>

namespace {

struct CodiceIva {
    const char *codice;
    int aliquota;
    bool esente;
};
// Codes and rates must match the TabIva rows that DbPiede::SetUp inserts. The number of entries is
// also the number of VAT lines the test expects.
const CodiceIva kCodici[] = {{"04", 4, false}, {"10", 10, false}, {"22", 22, false}, {"ES", 0, true}};

struct ContoVen {
    const char *gruppo, *mastro, *conto;
};
// The first entry writes Null in all three account columns. None of the others equals 40/10/001,
// the account SetUp puts in the parameters.
const ContoVen kConti[] = {{nullptr, nullptr, nullptr}, {"40", "10", "002"}, {"40", "10", "003"},
                           {"41", "20", "100"},         {"40", "05", "010"}};

// Repeated entries weight the draw: half the rows get N, and I, S, empty and Null get an eighth
// each.
const char *const kOmaggi[] = {"N", "N", "N", "N", "I", "S", "", nullptr};
const char *const kTipi[] = {"A", "A", "A", "A", "A", "M", "D"};
const int kCentesimi[] = {10, 1999, 1, 5, 99, 333, 1001, 12345, 50, 2};

// Cents as a literal for SQL.
QString Euro(std::int64_t centesimi)
{
    // The sign is taken off first: -5 cents must give -0.05, while -5 / 100 is 0 and would lose
    // it.
    const std::int64_t a = centesimi < 0 ? -centesimi : centesimi;
    return QStringLiteral("%1%2.%3")
        .arg(centesimi < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

// The VAT of an amount in cents at a whole rate, rounded half away from zero, in cents.
std::int64_t IvaOracolo(std::int64_t centesimi, int aliquota)
{
    // The product is in hundredths of a cent, so adding 50 before dividing rounds the half up: 5
    // cents at 10 give 50, then 100 / 100 = 1. Negative amounts are rounded as positive ones, so
    // -5 gives -1.
    const std::int64_t x = centesimi * aliquota;
    return x >= 0 ? (x + 50) / 100 : -((-x + 50) / 100);
}

class AccordoPiede : public DbPiede {};

TEST_P(AccordoPiede, GeneratedReceiptAgreesToTheCent)
{
    const QString utente = QStringLiteral("CASSA7");
    // Replaces the N that SetUp writes, as this receipt also has level rows.
    Imposta("Mag.GesTaglie", QStringLiteral("S"));
    // The fixed seed gives the same receipt on every run and back-end. Each draw shifts all later
    // ones, so adding, removing or reordering a call to scegli changes the whole receipt.
    std::mt19937 gen(20261214u);
    auto scegli = [&](std::size_t n) { return static_cast<std::size_t>(gen() % n); };

    QHash<QString, std::int64_t> perCodice; // counted cents by VAT code
    std::int64_t totale = 0;
    for (int riga = 1; riga <= 300; ++riga) {
        const CodiceIva &iva = kCodici[scegli(std::size(kCodici))];
        const ContoVen &conto = kConti[scegli(std::size(kConti))];
        const char *tipo = kTipi[scegli(std::size(kTipi))];
        // Half the values come from the list, the others run from 0.01 to 20.00.
        std::int64_t valore = scegli(2) ? kCentesimi[scegli(std::size(kCentesimi))]
                                        : static_cast<std::int64_t>(1 + scegli(2000));
        if (scegli(20) == 0)
            valore = -valore; // a returned article
        // The gift flag is drawn here and not kept, because gift rows count in the expected sums
        // like the others.
        Riga(utente, riga, tipo, iva.codice, conto.gruppo, conto.mastro, conto.conto,
             kOmaggi[scegli(std::size(kOmaggi))], Euro(valore));

        std::int64_t contato = valore;
        // About a quarter of the rows get one to three levels, whose sum replaces the row's own
        // value: a row of 5.00 with levels of 3.00 and 4.00 counts 7.00.
        if (scegli(4) == 0) {
            std::int64_t livelli = 0;
            bool conLivello = false;
            const int n = 1 + static_cast<int>(scegli(3));
            for (int k = 1; k <= n; ++k) {
                const std::int64_t v = static_cast<std::int64_t>(1 + scegli(1500));
                const bool vuoto = scegli(6) == 0;
                // A blank level is k spaces, the others are T1 to T3. Blank ones are written but
                // not counted, and a row with nothing but blank levels keeps its own value.
                const QByteArray livello = vuoto ? QByteArray(k, ' ') : QByteArray("T") + QByteArray::number(k);
                Livello(utente, riga, livello.constData(), "~ç~", Euro(v));
                if (!vuoto) {
                    livelli += v;
                    conLivello = true;
                }
            }
            if (conLivello)
                contato = livelli;
        }
        // D rows are in the table, levels included, but must not reach any total.
        if (QByteArray(tipo) != "D") {
            perCodice[QString::fromUtf8(iva.codice)] += contato;
            totale += contato;
        }
    }

    std::int64_t ivaOracolo = 0;
    for (const CodiceIva &c : kCodici) {
        // VAT is rounded once on each code's sum, not row by row: two rows of 5 cents at 10% give
        // 1 cent, where rounding each would give 2.
        if (!c.esente)
            ivaOracolo += IvaOracolo(perCodice.value(QString::fromUtf8(c.codice)), c.aliquota);
    }
    // Valuta holds four decimals, so 12345 cents become 1234500, that is 123.45.
    auto valuta = [](std::int64_t centesimi) { return static_cast<FunzGen::Valuta>(centesimi * 100); };

    // Reusing the object also shows that the second run starts from zero: leftovers from the first
    // would double the sums.
    scCalcPiedeFat calc; // one object for both runs
    Prepara(calc);
    for (const char *modo : {"S", "N"}) {
        SCOPED_TRACE(modo);
        calc.osPrezziIvati = QString::fromUtf8(modo);
        calc.CalcPiedeFat(utente);
        ASSERT_EQ(calc.oiNumErrori, 0) << calc.osErrori.toStdString();
        ASSERT_EQ(calc.ogIve.ocCollIva.Conta(), qsizetype(std::size(kCodici)));

        for (const scIva &riga : calc.ogIve.ocCollIva) {
            SCOPED_TRACE(riga.osIva.toStdString());
            FunzGen::Valuta impon = 0, impos = 0, tot = 0;
            for (const scControP &c : riga.ocCollControPte) {
                impon += c.odImpon;
                impos += c.odImpos;
                tot += c.odTotImpoImpos;
            }
            EXPECT_EQ(impon, riga.odImpon);
            EXPECT_EQ(impos, riga.odImpos);
            EXPECT_EQ(tot, riga.odTotImpoImpos);
            EXPECT_EQ(riga.odTotImpoImpos, riga.odImpon + riga.odImpos);
            const FunzGen::Valuta somma = valuta(perCodice.value(riga.osIva));
            // With VAT included the row values add up to the line's total, with net prices to its
            // taxable amount.
            EXPECT_EQ(calc.osPrezziIvati == u"S" ? riga.odTotImpoImpos : riga.odImpon, somma);
            // With a single account the sums above would say nothing about how amounts are split.
            EXPECT_GT(riga.ocCollControPte.Conta(), 1);
        }
        if (calc.osPrezziIvati == u"S") {
            EXPECT_EQ(calc.odTotFattura, valuta(totale));
        } else {
            // The counted sum includes the ES rows, so the exempt total has to be added to the
            // taxable one.
            EXPECT_EQ(calc.odTotImponibile + calc.odTotEsente, valuta(totale));
            EXPECT_EQ(calc.odTotIva, valuta(ivaOracolo));
            EXPECT_EQ(calc.odTotFattura, valuta(totale + ivaOracolo));
        }
        EXPECT_TRUE(calc.obOmaSIvaPres);
        EXPECT_TRUE(calc.obOmaTotPres);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, AccordoPiede, ::testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
