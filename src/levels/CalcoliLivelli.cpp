/*
 * Recalculates a level row from its unit price or from its amount and hands back in a Riga just
 * the fields that were worked out. QorendaUtil applies or removes the discount, and the local
 * Arrotondato rounds the result. Later steps start from the price already rounded, so the order of
 * the roundings is part of the result.
 */
#include "levels/CalcoliLivelli.h"

#include "platform/testo/Decimale.h"
#include "platform/testo/FunzGen.h"
#include "pricing/QorendaUtil.h"

#include <QVariant>
#include <algorithm>

namespace CalcoliLivelli {

namespace {

Decimale Arrotondato(const Decimale &d, int decimali) { return d.Arrotondato(-std::max(decimali, 0)); }

} // namespace

QString Formato(double valore, int decimali)
{
    const int d = std::max(decimali, 0);
    return FunzGen::FormatoNumero(Arrotondato(Decimale(valore), d).ADouble(), d, QVariant(), false,
                                  QStringLiteral("#,###"), QVariant(), QString(), QStringLiteral("^"));
}

double UnitScont(double prezzo, double percSconto) { return QorendaUtil::ApplicaSconto(prezzo, percSconto, 0, false); }

Riga DaUnitario(double prezzo, double percSconto, double qta, double totale, int decGes, int decMon, int decQta)
{
    Riga r;
    const Decimale scontato = Arrotondato(Decimale(UnitScont(prezzo, percSconto)), decGes);
    r.scontato = scontato.ADouble();
    if (qta != 0) {
        // A price of 9.99 less 15 % is 8.4915, held as 8.49 at two decimals; 100 pieces then make
        // 849.00, not 849.15.
        r.totale = Arrotondato(scontato * Decimale(qta), decMon).ADouble();
    } else if (totale != 0 && !scontato.Zero()) {
        r.qta = Decimale(totale).Diviso(scontato, -std::max(decQta, 0)).ADouble();
    }
    return r;
}

Riga DaTotale(double prezzo, double scontato, double percSconto, double qta, double totale, int decGes, int decQta)
{
    Riga r;
    if (qta != 0) {
        if (percSconto >= 100) {
            // A full discount: the amount cannot give the price back; the row follows the price.
            r.scontato = 0;
            r.totale = 0;
            return r;
        }
        const Decimale s = Decimale(totale).Diviso(Decimale(qta), -std::max(decGes, 0));
        r.scontato = s.ADouble();
        // Worked back from the rounded s: 100 for 3 pieces at 50 % gives 33.33, then 66.66 rather
        // than 66.67. The total stays empty, so the amount entered stands.
        r.prezzo = Arrotondato(Decimale(QorendaUtil::TogliSconto(s.ADouble(), percSconto, 0, false)), decGes).ADouble();
        return r;
    }
    // The unit price is only a condition here; the quantity comes from the discounted price as
    // passed in.
    if (prezzo != 0 && scontato != 0 && totale != 0)
        r.qta = Decimale(totale).Diviso(Decimale(scontato), -std::max(decQta, 0)).ADouble();
    return r;
}

void LireEuro(double totale, const QString &cambio, const QString &operatore, const QString &moneta, double &lire,
              double &euro)
{
    lire = euro = 0;
    QorendaUtil::ConvMonete(totale, cambio, operatore, moneta, &lire, &euro, nullptr, true, true, true, QVariant(),
                            QVariant(), QVariant(), false, false, QStringLiteral("E"), QStringLiteral("E"), false);
}

} // namespace CalcoliLivelli
