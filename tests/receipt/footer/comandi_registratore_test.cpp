// The register command file's encodings and names, without a database.
#include "common/Globali.h"
#include "receipt/footer/ComandiRegistratore.h"

#include <gtest/gtest.h>

namespace Cr = ComandiRegistratore;

namespace {

// One row of the number table: both encoders get the first four values and must return exactly
// atteso.
struct CasoNumero {
    double valore;
    int decimali;
    // Pattern for the integer part, which in this table shows only in mode "N": 0.5 gives ",50"
    // with "#" and "0,50" with "0". In mode "P" even "#" keeps the zero, "0.50".
    const char *modello;
    // "N" and "P" count in either case; the other values in the table, "S", "X" and the empty
    // string, all give the form with no decimal separator.
    const char *modo;
    const char *atteso;
};

class CodificaNumeri : public testing::TestWithParam<CasoNumero> {};

TEST_P(CodificaNumeri, ComeIlModoChiede)
{
    const CasoNumero &c = GetParam();
    const QString modo = QString::fromLatin1(c.modo);
    const QString modello = QString::fromLatin1(c.modello);
    EXPECT_EQ(Cr::ImpStrPerVendulino(c.valore, c.decimali, modello, modo).toStdString(), c.atteso);
    // Amounts and quantities share one expected text, so changing the encoding of only one of the
    // two functions fails here.
    EXPECT_EQ(Cr::QtaStrPerVendulino(c.valore, c.decimali, modello, modo).toStdString(), c.atteso);
}

// The rows around 0.29 and 1.005 guard the rounding: as doubles, 0.29 * 100 falls just below 29
// and 1.005 * 100 just below 100.5, so truncating or rounding the plain product would give 28 and
// 100 instead of 29 and 101. A negative value that rounds to zero loses its sign, while -0.5 keeps
// it.
INSTANTIATE_TEST_SUITE_P(
    Tabella, CodificaNumeri,
    testing::Values(
        // Decimal comma, the caller's integer pattern.
        CasoNumero{12.5, 2, "#", "N", "12,50"}, CasoNumero{1234.5, 2, "#", "N", "1234,50"},
        CasoNumero{3, 0, "#", "N", "3"}, CasoNumero{2.5, 3, "#", "n", "2,500"},
        CasoNumero{0.5, 2, "#", "N", ",50"}, CasoNumero{0.5, 2, "0", "N", "0,50"},
        // Decimal point, always an integer digit.
        CasoNumero{12.5, 2, "#", "P", "12.50"}, CasoNumero{1234.5, 2, "0", "P", "1234.50"},
        CasoNumero{3, 0, "#", "p", "3"}, CasoNumero{2.5, 3, "#", "P", "2.500"},
        CasoNumero{0.5, 2, "#", "P", "0.50"},
        // Implied decimal point, rounded once on the decimal value.
        CasoNumero{12.5, 2, "#", "S", "1250"}, CasoNumero{1234.5, 2, "#", "S", "123450"},
        CasoNumero{3, 0, "#", "S", "3"}, CasoNumero{2.5, 3, "#", "", "2500"},
        CasoNumero{0.29, 2, "#", "S", "29"}, CasoNumero{1.005, 2, "#", "S", "101"},
        CasoNumero{2.675, 2, "0", "X", "268"}, CasoNumero{48.1, 2, "#", "S", "4810"},
        CasoNumero{0, 2, "0", "S", "0"},
        // Zero is a zero in every mode and pattern, also when a smaller value rounds to it.
        CasoNumero{0, 2, "#", "S", "0"}, CasoNumero{0, 0, "#", "S", "0"}, CasoNumero{0.004, 2, "#", "S", "0"},
        CasoNumero{-0.004, 2, "#", "S", "0"}, CasoNumero{0, 2, "#", "N", "0,00"}, CasoNumero{0, 2, "0", "N", "0,00"},
        CasoNumero{0, 0, "#", "N", "0"}, CasoNumero{-0.001, 2, "#", "N", "0,00"}, CasoNumero{0, 2, "#", "P", "0.00"},
        CasoNumero{0, 2, "0", "P", "0.00"}, CasoNumero{0, 3, "#", "P", "0.000"},
        // The smallest amount beside it keeps its form.
        CasoNumero{0.01, 2, "#", "S", "1"}, CasoNumero{0.01, 2, "#", "N", ",01"}, CasoNumero{-0.5, 2, "#", "N", "-,50"}));

struct CasoNome {
    const char *terminale;
    const char *atteso;
};

class NomiTerminale : public testing::TestWithParam<CasoNome> {};

TEST_P(NomiTerminale, NonEsconoDallaCartella)
{
    EXPECT_EQ(Cr::NomeTerminaleFile(QString::fromUtf8(GetParam().terminale)).toStdString(), GetParam().atteso);
}

// Spaces are dropped, while separators, colons and control characters each become an underscore.
// Dots stay inside a longer name, but a name that is only ".." becomes "__", since it would
// otherwise mean the parent folder.
INSTANTIATE_TEST_SUITE_P(Tabella, NomiTerminale,
                         testing::Values(CasoNome{"CASSA 1", "CASSA1"}, CasoNome{"CASSA 1 A", "CASSA1A"},
                                         CasoNome{"..\\..\\x", ".._.._x"}, CasoNome{"../etc", ".._etc"},
                                         CasoNome{"C:CASSA", "C_CASSA"}, CasoNome{"A\tB\nC", "A_B_C"},
                                         CasoNome{"..", "__"}, CasoNome{"Cassa·è", "Cassa·è"}));

TEST(NomeFile, PerDialetto)
{
    // The folder is a global shared with other tests, so it is put back at the end; the checks are
    // EXPECT because a failing ASSERT would return before that.
    const QString prima = gsDirInvia;
    gsDirInvia = QStringLiteral("/srv/cassa/");
    Cr::DatiVendulino d;
    d.osCassaLoc = QStringLiteral("2");
    d.sTerminale = QStringLiteral("CASSA 1");
    EXPECT_EQ(Cr::NomeFile(d), QStringLiteral("/srv/cassa/reg2/CASSA1.sco"));
    d.obRegDromel = true;
    d.osDromelNomeFile = QStringLiteral("/srv/link/Vendul.ecr");
    // The Dromel flag does not change the result: its own path is ignored here and the usual name
    // under the register's folder is kept.
    EXPECT_EQ(Cr::NomeFile(d), QStringLiteral("/srv/cassa/reg2/CASSA1.sco"));
    d.obRegDromel = false;
    d.obRegTrevalond = true;
    d.osTrevalondNomeFile = QStringLiteral("/srv/cassa/Vendul.txt");
    // With Trevalond the configured path is returned whole, with neither register folder nor
    // terminal name.
    EXPECT_EQ(Cr::NomeFile(d), QStringLiteral("/srv/cassa/Vendul.txt"));
    d.obRegTrevalond = false;
    // The slash in the register number becomes an underscore, so "reg.._1" remains a single folder
    // below gsDirInvia.
    d.osCassaLoc = QStringLiteral("../1");
    EXPECT_EQ(Cr::NomeFile(d), QStringLiteral("/srv/cassa/reg.._1/CASSA1.sco"));
    gsDirInvia = prima;
}

TEST(TestiRecord, SenzaCaratteriDiControllo)
{
    // Each control character becomes one space, so "\r\n" leaves two. The literal is split before
    // "D" because the hex escape would otherwise take it as another digit.
    EXPECT_EQ(Cr::TestoRecord(QStringLiteral("A\r\nB\tC\x01" "D")), QStringLiteral("A  B C D"));
    EXPECT_EQ(Cr::TestoRecord(QStringLiteral("CAFFÈ €")), QStringLiteral("CAFFÈ €"));
    EXPECT_EQ(Cr::TogliVirParQ(QStringLiteral("MAGLIA,ROSSA,")), QStringLiteral("MAGLIA ROSSA "));
}

struct CasoCodice {
    const char *codice;
    // Picks the rule: true for the lottery code, false for the fiscal code.
    bool lotteria;
    bool valido;
    const char *normalizzato;
};

class Codici : public testing::TestWithParam<CasoCodice> {};

TEST_P(Codici, NormalizzatiEControllati)
{
    const CasoCodice &c = GetParam();
    QString s = QString::fromUtf8(c.codice);
    // The normaliser rewrites s in place, also when it returns false, so the text is checked for
    // rejected codes too.
    const bool ok = c.lotteria ? Cr::NormalizzaCodiceLotteria(s) : Cr::NormalizzaCodiceFiscale(s);
    EXPECT_EQ(ok, c.valido) << c.codice;
    EXPECT_EQ(s.toStdString(), c.normalizzato);
}

// Accepted are an empty code, 11 digits or 16 characters for the fiscal code, and 8 for the
// lottery code. Length is not enough: "0123456789A" has 11 characters but a letter, and "ÀBCD1234"
// has 8 but an accented one. Unexpected signs such as the apostrophe are left in and make the code
// invalid.
INSTANTIATE_TEST_SUITE_P(
    Tabella, Codici,
    testing::Values(CasoCodice{"", false, true, ""}, CasoCodice{"  ", false, true, ""},
                    CasoCodice{"rssmra80a01h501u", false, true, "RSSMRA80A01H501U"},
                    CasoCodice{" RSSMRA 80A01 H501U ", false, true, "RSSMRA80A01H501U"},
                    CasoCodice{"01234567890", false, true, "01234567890"},
                    CasoCodice{"rss-mra.80a01/h501u", false, true, "RSSMRA80A01H501U"},
                    CasoCodice{"ab-cd.12/34", true, true, "ABCD1234"},
                    CasoCodice{"0123456789A", false, false, "0123456789A"},
                    CasoCodice{"RSSMRA80A01H501", false, false, "RSSMRA80A01H501"},
                    CasoCodice{"RSSMRA80A01H501U1", false, false, "RSSMRA80A01H501U1"},
                    CasoCodice{"RSSMRA80A01H5'1U", false, false, "RSSMRA80A01H5'1U"},
                    CasoCodice{"abcd1234", true, true, "ABCD1234"}, CasoCodice{"", true, true, ""},
                    CasoCodice{"ABCD123", true, false, "ABCD123"}, CasoCodice{"ABCD1234',", true, false, "ABCD1234',"},
                    CasoCodice{"ÀBCD1234", true, false, "ÀBCD1234"}));

} // namespace
