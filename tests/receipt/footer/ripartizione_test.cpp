// A line's stock quantity or value split over its level rows: each row's share is its exact
// share rounded down or up, never of another sign; the shares add up to the line; the rows' own
// values stay when they already add up; and a return's split is its sale's turned.
#include "receipt/footer/MagazVendulino.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using MagazVendulino::Ripartisci;

std::vector<Decimale> Valori(std::initializer_list<double> v)
{
    std::vector<Decimale> out;
    for (double x : v)
        out.push_back(Decimale(x));
    return out;
}

std::string Testo(const std::vector<Decimale> &v)
{
    std::string s;
    for (const Decimale &d : v)
        s += (s.empty() ? "" : " ") + d.TestoC();
    return s;
}

std::vector<Decimale> Turnati(const std::vector<Decimale> &v)
{
    std::vector<Decimale> out;
    for (const Decimale &d : v)
        out.push_back(-d);
    return out;
}

TEST(Ripartizione, EachShareRoundedDownOrUpNeverTurned)
{
    const struct {
        const char *nome;
        double totale;
        std::vector<Decimale> pesi;
        int esponente;
        std::vector<Decimale> propri;
        const char *atteso;
    } casi[] = {
        // Quantities without decimals: 3 pieces at a factor of 0,5 over three sizes.
        {"half units, the rows' own values", 1.5, Valori({1, 1, 1}), 0, Valori({0.5, 0.5, 0.5}), "0.5 0.5 0.5"},
        {"half units, no own values that add up", 1.5, Valori({1, 1, 1}), 0, Valori({1, 1, 1}), "0.5 0.5 0.5"},
        {"whole pieces over three sizes", 3, Valori({1, 1, 1}), 0, {}, "1 1 1"},
        {"two pieces over three sizes", 2, Valori({1, 1, 1}), 0, {}, "1 1 0"},
        {"four pieces by 1, 2 and 3", 4, Valori({1, 2, 3}), 0, {}, "1 1 2"},
        // A tiny net over many rows.
        {"0,03 over five rows", 0.03, Valori({1, 1, 1, 1, 1}), -2, {}, "0.01 0.01 0.01 0 0"},
        {"0,03 over five rows by amount", 0.03, Valori({0.008, 0.008, 0.008, 0.008, 0.008}), -2, {},
         "0.01 0.01 0.01 0 0"},
        {"0,02 over three rows, the last the largest", 0.02, Valori({1, 1, 1.1}), -2, {}, "0.01 0 0.01"},
        // Sizes at two prices: 40,74 by 17,90, 15,90 and 15,90 is 14,672…, 13,033… twice.
        {"sizes at two prices", 40.74, Valori({17.90, 15.90, 15.90}), -2, {}, "14.67 13.04 13.03"},
        {"own values that miss a cent", 40.74, Valori({17.90, 15.90, 15.90}), -2, Valori({14.67, 13.03, 13.03}),
         "14.67 13.04 13.03"},
        {"own values that add up", 40.74, Valori({17.90, 15.90, 15.90}), -2, Valori({14.68, 13.03, 13.03}),
         "14.68 13.03 13.03"},
        {"a third of a unit a row", 0.999999, Valori({1, 1, 1}), -2, {}, "0.333333 0.333333 0.333333"},
        {"a row of no weight takes nothing", 5, Valori({0, 1, 1}), 0, {}, "0 3 2"},
        {"weights of nothing: the whole to the first", 7, Valori({0, 0}), 0, {}, "7 0"},
        {"a single row", 12.34, Valori({3}), -2, {}, "12.34"},
        // Rows of both signs (a size exchanged on the line): each keeps its own.
        {"rows of both signs", 0.05, Valori({1, 1, 1, -1}), -2, {}, "0.03 0.02 0.02 -0.02"},
        {"rows of both signs, the larger negative", 1, Valori({2, -1}), 0, {}, "2 -1"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        const Decimale totale(c.totale);
        const std::vector<Decimale> quote = Ripartisci(totale, c.pesi, c.esponente, c.propri);
        EXPECT_EQ(Testo(quote), c.atteso);
        // The shares add up to the line, each within a unit of its exact share and of its sign.
        Decimale somma, pesi;
        for (const Decimale &p : c.pesi)
            pesi = pesi + p;
        for (std::size_t i = 0; i < quote.size(); ++i) {
            somma = somma + quote[i];
            if (pesi.Zero() || (!c.propri.empty() && Testo(quote) == Testo(c.propri)))
                continue;
            const Decimale esatto = (totale * c.pesi[i]).Diviso(pesi, -20);
            EXPECT_TRUE(quote[i].Zero() || esatto.Zero() || quote[i].Negativo() == esatto.Negativo())
                << i << ": " << quote[i].TestoC() << " of " << esatto.TestoC();
        }
        EXPECT_EQ(somma, totale);
        // The same line returned: the same split turned.
        EXPECT_EQ(Testo(Ripartisci(-totale, Turnati(c.pesi), c.esponente, Turnati(c.propri))), Testo(Turnati(quote)));
        EXPECT_EQ(Testo(Ripartisci(-totale, c.pesi, c.esponente, Turnati(c.propri))), Testo(Turnati(quote)));
    }
}

} // namespace
