// The VAT breakdown of a return is its sale's turned, to the cent, at every rate of the demo
// shop, with prices with VAT and without, and a sale with its return in one document is
// nothing; on both database engines.
#include "DbPiede.h"
#include "vat/scCalcPiedeFat.h"

#include <gtest/gtest.h>

namespace {

class SpecchioPiede : public DbPiede {
protected:
    // The breakdown and totals of the user's document of the given lines (VAT code, amount).
    QString Calcola(const std::vector<std::pair<const char *, QString>> &righe, const char *prezziIvati)
    {
        Svuota();
        int n = 0;
        for (const auto &[iva, valore] : righe)
            Riga(QStringLiteral("CASSA1"), ++n, "A", iva, "40", "10", "001", "N", valore);
        scCalcPiedeFat calc;
        Prepara(calc);
        calc.osPrezziIvati = QString::fromLatin1(prezziIvati);
        calc.CalcPiedeFat(QStringLiteral("CASSA1"));
        EXPECT_EQ(calc.oiNumErrori, 0) << calc.osErrori.toStdString();
        return Totali(calc) + u'\n' + Righe(calc).join(u'\n');
    }
};

// The text of a breakdown with every amount's sign turned (0,00 stays).
QString Turnato(QString testo)
{
    QString out;
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const bool inizioNumero = testo[i].isDigit() && (i == 0 || (!testo[i - 1].isDigit() && testo[i - 1] != u'.'
                                                                     && testo[i - 1] != u'-'));
        if (testo[i] == u'-' && i + 1 < testo.size() && testo[i + 1].isDigit())
            continue; // a minus goes
        if (inizioNumero) {
            qsizetype fine = i;
            while (fine < testo.size() && (testo[fine].isDigit() || testo[fine] == u'.'))
                ++fine;
            const QString numero = testo.mid(i, fine - i);
            const bool zero = numero.count(u'0') + numero.count(u'.') == numero.size();
            const bool eraNegativo = i > 0 && testo[i - 1] == u'-';
            const bool aliquota = fine < testo.size() && testo[fine] == u'%';
            // Only amounts (with a decimal point) turn; codes, kinds, rates and accounts stay.
            out += (numero.contains(u'.') && !zero && !eraNegativo && !aliquota ? QStringLiteral("-") : QString())
                   + numero;
            i = fine - 1;
            continue;
        }
        out += testo[i];
    }
    return out;
}

TEST_P(SpecchioPiede, AReturnsBreakdownIsItsSalesTurned)
{
    const struct {
        const char *iva;
        const char *importo;
    } casi[] = {{"22", "8.9"}, {"22", "19.9"}, {"22", "17.8"}, {"10", "1.04"}, {"10", "2.47"},
                {"04", "1.17"}, {"04", "2.99"}, {"22", "0.03"}};
    for (const char *prezziIvati : {"S", "N"}) {
        for (const auto &c : casi) {
            SCOPED_TRACE(testing::Message() << c.importo << " at VAT " << c.iva << ", prices with VAT " << prezziIvati);
            const QString importo = QString::fromLatin1(c.importo);
            const QString vendita = Calcola({{c.iva, importo}}, prezziIvati);
            const QString reso = Calcola({{c.iva, u'-' + importo}}, prezziIvati);
            EXPECT_EQ(reso.toStdString(), Turnato(vendita).toStdString());
            // The sale with its return is nothing to tax.
            const QString insieme = Calcola({{c.iva, importo}, {c.iva, u'-' + importo}}, prezziIvati);
            EXPECT_TRUE(insieme.contains(QStringLiteral("impon 0.00 iva 0.00 fattura 0.00"))) << insieme.toStdString();
        }
        // A receipt of several lines at the three rates and its whole return.
        const std::vector<std::pair<const char *, QString>> vendite = {
            {"22", QStringLiteral("8.9")}, {"22", QStringLiteral("2.13")}, {"10", QStringLiteral("1.04")},
            {"04", QStringLiteral("1.17")}, {"04", QStringLiteral("2.21")}};
        std::vector<std::pair<const char *, QString>> resi;
        for (const auto &[iva, v] : vendite)
            resi.emplace_back(iva, u'-' + v);
        EXPECT_EQ(Calcola(resi, prezziIvati).toStdString(), Turnato(Calcola(vendite, prezziIvati)).toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, SpecchioPiede, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace
