// Random texts thousands of characters long into every encoder and the entry: no crash, no
// error without drawing, and whatever an encoder accepts reads back to its completed code.
// The seed is fixed, so every run tries the same texts.
#include "input/BarCode.h"
#include "input/LettoreSchemi.h"
#include "platform/stampa/InterfacciaStampa.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// Counts the boxes and checks that they stay inside the symbol.
class Contatore : public InterfacciaStampa {
public:
    void Linea(double x1, double, double x2, double, long, const QString &) override
    {
        ++scatole;
        if (x1 < -1e-6 || x2 > 30 + 1e-6 || x2 < x1)
            ++fuori;
    }
    long scatole = 0;
    long fuori = 0;
};

QString casuale(std::mt19937 &gen, int lung, const QString &alfabeto)
{
    QString t;
    t.reserve(lung);
    if (alfabeto.isEmpty()) { // any UTF-16 unit, lone surrogates and NUL included
        std::uniform_int_distribution<int> u(0, 0xFFFF);
        for (int i = 0; i < lung; ++i)
            t += QChar(char16_t(u(gen)));
    } else {
        std::uniform_int_distribution<qsizetype> u(0, alfabeto.size() - 1);
        for (int i = 0; i < lung; ++i)
            t += alfabeto[u(gen)];
    }
    return t;
}

QString ascii()
{
    QString a;
    for (char16_t c = 1; c < 128; ++c)
        a += QChar(c);
    return a;
}

TEST(BarCodeCasuali, TestiLunghiInOgniEncoderEIngresso)
{
    std::mt19937 gen(20261214);
    const QString alfabeti[] = {QString(), ascii(), QStringLiteral("0123456789"),
                                QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%abcxyz"),
                                QStringLiteral("0123456789 .+-eE&Hx")};
    const char *const tipi[] = {"12", "BCD_Matrix", "Code32", "39", "13", "UA", "E8", "3BarMatrix", "5Bar",
                                "Compress", "Datalogic", "Industrial", "Interleaved", "??"};
    std::uniform_int_distribution<int> lunghezza(2000, 6000);
    int accettati = 0;
    for (const QString &alfabeto : alfabeti)
        for (int giro = 0; giro < 3; ++giro) {
            const QString testo = casuale(gen, giro == 0 ? 11 : lunghezza(gen), alfabeto);
            for (const auto &e : LettoreSchemi::kEncoder) {
                const BarCode::Simbolo simb = BarCode::Componi(e.s, testo, giro == 1, true);
                Contatore c;
                QString completo;
                e.crea(&c, testo, 0, 0, 30, 10, giro == 1, false, completo);
                EXPECT_EQ(c.fuori, 0);
                if (!simb.Accettato) {
                    EXPECT_EQ(c.scatole, 0);
                    continue;
                }
                ++accettati;
                EXPECT_EQ(completo, simb.CodCompleto);
                EXPECT_GT(c.scatole, 0);
                const auto letto = LettoreSchemi::Leggi(e.s, simb);
                ASSERT_TRUE(letto.has_value()) << static_cast<int>(e.s);
                EXPECT_EQ(letto->compare(simb.CodCompleto, Qt::CaseInsensitive), 0)
                    << static_cast<int>(e.s) << " " << testo.left(40).toStdString() << " / " << letto->left(40).toStdString();
            }
            for (const char *tipo : tipi) {
                QString codice = testo;
                EXPECT_NO_THROW(BarCode::CodBarre(QLatin1String(tipo), codice, true)) << tipo;
                EXPECT_FALSE(BarCode::mbSoloCalcolo);
            }
        }
    // The digit and Code 39 texts must have reached the encoders' full work.
    EXPECT_GT(accettati, 20);
}

} // namespace
