// The total discount field of the line windows: the percentage its string comes to, written out
// in full, and the field painted and the message given on a malformed string.
#include <gtest/gtest.h>

#include "platform/dati/ValoriAvvio.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/SfondoControllo.h"
#include "pricing/ScontoTotale.h"

#include <QLabel>
#include <QLineEdit>
#include <QStringList>

namespace {

struct CasoScontoTotale {
    const char *sconto;
    const char *mostrato;
    bool valido;
};

TEST(ScontoTotale, ShowsThePercentageAndMarksAMalformedString)
{
    const CasoScontoTotale casi[] = {
        {"10+5", "14,5", true},
        {"10+5+2+1", "17,0479", true},
        {"10-3", "7,3", true},
        {"50+50", "75", true},
        {"", "0", true},
        // A small percentage stays a plain number, never an exponent.
        {"0,00001", "0,00001", true},
        {"0,0000004", "0", true},
        {"-1000", "-1000", true},
        {"10++5", "0", false},
        {"10x", "0", false},
    };
    for (const CasoScontoTotale &c : casi) {
        QLineEdit campo(QString::fromUtf8(c.sconto));
        QLabel etichetta(QStringLiteral("prima"));
        QStringList messaggi;
        const bool valido =
            ScontoTotale::Mostra(&campo, &etichetta, [&messaggi](const QString &m) { messaggi << m; });
        EXPECT_EQ(valido, c.valido) << c.sconto;
        EXPECT_EQ(etichetta.text().toStdString(), c.mostrato) << c.sconto;
        EXPECT_EQ(messaggi, c.valido ? QStringList() : QStringList{QStringLiteral("Sconto non valido")}) << c.sconto;
        EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(&campo), c.valido ? glColNormale : glColErrore))
            << c.sconto;
    }
}

// A field marked in error takes the normal colour back once its string is good.
TEST(ScontoTotale, AGoodStringClearsTheErrorColour)
{
    QLineEdit campo(QStringLiteral("5++"));
    QLabel etichetta;
    const auto nessuno = [](const QString &) {};
    EXPECT_FALSE(ScontoTotale::Mostra(&campo, &etichetta, nessuno));
    campo.setText(QStringLiteral("5"));
    EXPECT_TRUE(ScontoTotale::Mostra(&campo, &etichetta, nessuno));
    EXPECT_EQ(etichetta.text(), QStringLiteral("5"));
    EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(&campo), glColNormale));
}

} // namespace
