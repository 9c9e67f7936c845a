// A return mirrors its sale: the net of VAT, the VAT, the VAT-inclusive amount and the discounts
// of a negative amount are those of the positive amount with the sign turned, at every rate of
// the demo shop, with each rounding option and with Lire (no decimals).
#include <gtest/gtest.h>

#include "common/Globali.h"
#include "platform/testo/Decimale.h"
#include "pricing/QorendaUtil.h"
#include "ConOpzioneIva.h"

using namespace QorendaUtil;

namespace {

// The amounts a shop sells at: prices whose net rounds up (8,90 at 22 %: 7,295… → 7,30, then cut
// to 7,29 as 7,30 + 1,61 is 8,91), down, exactly, and a few cents.
const double Importi[] = {8.90, 19.90, 12.20, 0.20, 0.03, 1.14, 4.27, 99.99, 2.675, 1234.56, 3.05, 49.70};
const double Aliquote[] = {22, 10, 4};

TEST(SpecchioIva, TheNetOfAReturnIsTheNetOfItsSaleTurned)
{
    // The figures that must come out for the sale and its return alike.
    const struct {
        double importo, aliquota, netto;
    } noti[] = {{8.90, 22, 7.29}, {19.90, 22, 16.31}, {12.20, 22, 10.00}, {0.20, 21, 0.16}, {100, 22, 81.97}};
    for (const auto &n : noti) {
        EXPECT_DOUBLE_EQ(ScorporaIva(n.importo, n.aliquota, 2), n.netto) << n.importo << " at " << n.aliquota;
        EXPECT_DOUBLE_EQ(ScorporaIva(-n.importo, n.aliquota, 2), -n.netto) << -n.importo << " at " << n.aliquota;
    }
    for (const char *opzione : {"A", "S"}) {
        ConOpzioneIva opz(opzione);
        for (const int decimali : {2, 4, 0}) {
            for (const double aliquota : Aliquote) {
                for (double importo : Importi) {
                    if (decimali == 0)
                        importo *= 1000; // an amount in Lire
                    SCOPED_TRACE(testing::Message() << "option " << opzione << ", " << importo << " at " << aliquota
                                                    << "%, " << decimali << " decimals");
                    const double netto = ScorporaIva(importo, aliquota, decimali);
                    EXPECT_DOUBLE_EQ(ScorporaIva(-importo, aliquota, decimali), -netto);
                    // With VAT to the nearest cent, net plus its VAT never gives back more than the
                    // amount, on either side.
                    const Decimale ricomposto = Decimale(netto) + Decimale(CalcImportoIva(netto, aliquota, decimali));
                    if (opzione[0] == 'A' && decimali >= 2)
                        EXPECT_LE(Confronta(ricomposto, Decimale(importo).Arrotondato(-decimali)), 0);
                    const Decimale ricompostoReso =
                        Decimale(-netto) + Decimale(CalcImportoIva(-netto, aliquota, decimali));
                    EXPECT_EQ(ricompostoReso, -ricomposto);
                    EXPECT_DOUBLE_EQ(CalcImportoIva(-importo, aliquota, decimali),
                                     -CalcImportoIva(importo, aliquota, decimali));
                    EXPECT_DOUBLE_EQ(AggiungiIva(-importo, aliquota, decimali), -AggiungiIva(importo, aliquota, decimali));
                    for (const double sconto : {10.0, 12.5, 33.333}) {
                        EXPECT_DOUBLE_EQ(ApplicaSconto(-importo, sconto, decimali, true),
                                         -ApplicaSconto(importo, sconto, decimali, true));
                        EXPECT_DOUBLE_EQ(TogliSconto(-importo, sconto, decimali, true),
                                         -TogliSconto(importo, sconto, decimali, true));
                    }
                }
            }
        }
    }
}

} // namespace
