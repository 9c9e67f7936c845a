// The template functions of the receipt print and the values handed to the template engine.
#include "common/Globali.h"
#include "platform/stampa/Espressione.h"
#include "pricing/QorendaUtil.h"
#include "print/job/FunzioniModello.h"
#include "print/job/ValoriStampa.h"

#include <QDate>
#include <QDateTime>
#include <QVariantList>
#include <gtest/gtest.h>

namespace {

// The outcome of one call. The starting values -7 and "prima" are marks that no expected result
// uses, so a test can tell an output the function left alone from one it set to 0 or to empty
// text.
struct Esito {
    QVariant ritorno;
    long err = -7;
    QString des = QStringLiteral("prima");
};

// The return value is marked as well before the call, so a function that fails or is unknown must
// leave "prima" in it.
Esito Chiama(const char *nome, const QVariant &param)
{
    Esito e;
    e.ritorno = QStringLiteral("prima");
    FunzioniModello::Calcola(QString::fromUtf8(nome), param, e.ritorno, e.err, e.des);
    return e;
}

QVariantList Lista(std::initializer_list<QVariant> v) { return QVariantList(v); }

TEST(FunzioniModello, KnownNamesWhateverTheirCase)
{
    // The same name in several cases must be found. The second list holds near misses: "Med" is
    // the beginning of a known name and must not match, and neither must an empty name.
    for (const char *n : {"media", "MEDIA", "Media", "giorno", "Lire2Euro", "euro2lire", "QtaInLett", "CALCSCONTO"})
        EXPECT_TRUE(FunzioniModello::Definita(QString::fromUtf8(n))) << n;
    for (const char *n : {"Somma", "", "Med", "Se", "Formato"})
        EXPECT_FALSE(FunzioniModello::Definita(QString::fromUtf8(n))) << n;
}

TEST(FunzioniModello, ResultsAndErrors)
{
    // Media leaves blanks out of the count as well as the sum: 10, empty, 20 gives 30 / 2 = 15,
    // and a list of blanks gives 0 instead of a division by zero. Texts are read with a decimal
    // comma, so "1,5" and 2 average 1.75. Giorno takes a date, a text with the day first or a day
    // number. CalcSconto applies discounts in sequence: "10+5" takes 10, then 5% of the remaining
    // 90, together 14.5. An unknown name changes none of the outputs.
    struct Caso {
        const char *nome;
        QVariant param;
        QVariant atteso;   // compared as text and kind (a number or not)
        long err;          // -7: left as it came
        const char *des;   // "prima": left as it came
    } casi[] = {
        {"Media", Lista({10, QString(), 20}), 15.0, -7, "prima"},
        {"Media", Lista({10, QVariant(), QStringLiteral("  "), 20, 30}), 20.0, -7, "prima"},
        {"Media", Lista({QVariant(), QString()}), 0, -7, "prima"},
        {"Media", 7, 7.0, -7, "prima"},
        {"media", Lista({QStringLiteral("1,5"), 2}), 1.75, -7, "prima"},
        {"Media", Lista({9e14, 9e14}), QStringLiteral("prima"), 6, "Errore Overflow"},
        {"Giorno", QDate(2024, 3, 3), QStringLiteral("Domenica"), -7, "prima"},
        {"Giorno", QStringLiteral("06/03/2024"), QStringLiteral("Mercoledì"), -7, "prima"},
        {"Giorno", QDateTime(QDate(2024, 3, 9), QTime(23, 59)), QStringLiteral("Sabato"), -7, "prima"},
        {"Giorno", 45355, QStringLiteral("Lunedì"), -7, "prima"}, // 4 March 2024 as a day number
        {"Giorno", 1e12, QStringLiteral("prima"), 13, "Errore Tipo non corrispondente"},
        {"CalcSconto", QStringLiteral("10+5"), 14.5, -7, "prima"},
        {"CalcSconto", QString(), 0.0, -7, "prima"},
        {"CalcSconto", QStringLiteral("10+5-2"), QorendaUtil::CalcScontoComp(QStringLiteral("10+5-2"), nullptr, 0, 6), -7,
         "prima"},
        {"Somma", 3, QStringLiteral("prima"), -7, "prima"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.nome) + " " + ValutaEspr::ATesto(c.param).toStdString());
        const Esito e = Chiama(c.nome, c.param);
        EXPECT_EQ(ValutaEspr::ATesto(e.ritorno).toStdString(), ValutaEspr::ATesto(c.atteso).toStdString());
        // The text comparison above cannot tell the number 15 from the text "15", so the kind is
        // checked separately.
        EXPECT_EQ(e.ritorno.metaType().id() == QMetaType::QString, c.atteso.metaType().id() == QMetaType::QString);
        // Success does not reset the code: it stays at -7. A caller must therefore clear it before
        // the call, or it will read an old error.
        EXPECT_EQ(e.err, c.err);
        EXPECT_EQ(e.des.toStdString(), c.des);
    }
}

TEST(FunzioniModello, ConversionsTakeTheirFlagsAndDecimals)
{
    // The exchange settings are globals. They are fixed before the first conversion so that both
    // sides of each comparison are worked under the same ones.
    gsOperCambio = QStringLiteral("/");
    gsCambioLiraEuro = QStringLiteral("1936,27");
    const double lire = 12345;
    // A bare amount means both flags off and two decimals.
    EXPECT_DOUBLE_EQ(Chiama("Lire2Euro", lire).ritorno.toDouble(), QorendaUtil::ConvInEuro(lire, false, false, 2));
    // Shows that the second flag changes the result for this amount. Without it the next check
    // would pass even if the flag were ignored.
    EXPECT_NE(Chiama("Lire2Euro", lire).ritorno.toDouble(), QorendaUtil::ConvInEuro(lire, false, true, 2));
    // The list is read by position: amount, first flag, second flag, decimals. Decimals left out
    // stay at two.
    EXPECT_DOUBLE_EQ(Chiama("Lire2Euro", Lista({lire, 0, 1})).ritorno.toDouble(), QorendaUtil::ConvInEuro(lire, false, true, 2));
    EXPECT_DOUBLE_EQ(Chiama("Lire2Euro", Lista({lire, 0, 1, 3})).ritorno.toDouble(), QorendaUtil::ConvInEuro(lire, false, true, 3));
    // An empty entry counts as a flag that is off and keeps its place, so the 1 after it is still
    // the second flag.
    EXPECT_DOUBLE_EQ(Chiama("Lire2Euro", Lista({lire, QVariant(), 1})).ritorno.toDouble(),
                     QorendaUtil::ConvInEuro(lire, false, true, 2));
    EXPECT_DOUBLE_EQ(Chiama("Euro2Lire", Lista({6.37, 0, 1, 0})).ritorno.toDouble(), QorendaUtil::ConvInLire(6.37, false, true, 0));
    EXPECT_DOUBLE_EQ(Chiama("Euro2Lire", 6.37).ritorno.toDouble(), QorendaUtil::ConvInLire(6.37, false, false, 2));
    // The amount is a currency value: four decimals.
    EXPECT_DOUBLE_EQ(Chiama("Euro2Lire", 1.23456789).ritorno.toDouble(), QorendaUtil::ConvInLire(1.2346, false, false, 2));
}

TEST(ValoriStampa, MasksAndCombinedDecimals)
{
    // The result packs two counts in one number: 2 and 4 give 22, two decimals that are always
    // shown and up to two more. When the second count is not larger, or the first is 0, the second
    // is returned as it is.
    EXPECT_EQ(ValoriStampa::DecimaliCombinati(2, 4), 22);
    EXPECT_EQ(ValoriStampa::DecimaliCombinati(2, 2), 2);
    EXPECT_EQ(ValoriStampa::DecimaliCombinati(0, 2), 2);
    EXPECT_EQ(ValoriStampa::DecimaliCombinati(3, 1), 1);
    // The character decides how the plain decimals behave: "0" always prints them, "#" drops them
    // when they are zero. The extra ones of 22 are "#" in either case, and with no decimals the
    // point goes too.
    EXPECT_EQ(ValoriStampa::Maschera(2, u'0'), QStringLiteral("#,##0.00"));
    EXPECT_EQ(ValoriStampa::Maschera(22, u'0'), QStringLiteral("#,##0.00##"));
    EXPECT_EQ(ValoriStampa::Maschera(2, u'#'), QStringLiteral("#,##0.##"));
    EXPECT_EQ(ValoriStampa::Maschera(0, u'#'), QStringLiteral("#,##0"));
}

TEST(ValoriStampa, ValuesAsText)
{
    // The amount comes as a whole number of ten-thousandths: 12345678 is 1234,5678. Zeros are
    // trimmed after the comma but not before it, so 12340000000 gives 1234000, without a thousands
    // separator.
    EXPECT_EQ(ValoriStampa::TestoValuta(12345678), QStringLiteral("1234,5678"));
    EXPECT_EQ(ValoriStampa::TestoValuta(12345000), QStringLiteral("1234,5"));
    EXPECT_EQ(ValoriStampa::TestoValuta(-25000), QStringLiteral("-2,5"));
    EXPECT_EQ(ValoriStampa::TestoValuta(0), QStringLiteral("0"));
    EXPECT_EQ(ValoriStampa::TestoValuta(12340000000), QStringLiteral("1234000"));
    EXPECT_EQ(ValoriStampa::Testo(1234.5, 5), QStringLiteral("1234,5"));
    // Negative zero must not print a minus sign, and the sum below must not show the binary
    // remainder of 0.1 + 0.2.
    EXPECT_EQ(ValoriStampa::Testo(-0.0, 5), QStringLiteral("0"));
    EXPECT_EQ(ValoriStampa::Testo(0.1 + 0.2, 5), QStringLiteral("0,3"));
    EXPECT_EQ(ValoriStampa::Testo(2.675, 6), QStringLiteral("2,675"));
    EXPECT_EQ(ValoriStampa::Testo(QDate(2024, 3, 5), 7), QStringLiteral("05/03/2024"));
    EXPECT_EQ(ValoriStampa::Testo(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), 7), QStringLiteral("05/03/2024 14:07:09"));
    // A time of midnight is left out, so a date and time at 00:00 prints like a plain date.
    EXPECT_EQ(ValoriStampa::Testo(QDateTime(QDate(2024, 3, 5), QTime(0, 0)), 7), QStringLiteral("05/03/2024"));
    EXPECT_EQ(ValoriStampa::Testo(QStringLiteral("testo"), 8), QStringLiteral("testo"));
    EXPECT_EQ(ValoriStampa::Testo(QVariant(), 8), QString());
    EXPECT_EQ(ValoriStampa::Testo(3, 2), QStringLiteral("3"));
}

TEST(ValoriStampa, FixedNamesAndIndexes)
{
    // Names match whatever their case, but as a whole: a prefix or one extra letter, as in
    // "NumDocs", makes them unknown.
    for (const char *n : {"RigaPari", "oggi", "CRLF", "NumDoc", "fmong", "NumDecMonetaGes", "CodEuro"})
        EXPECT_TRUE(ValoriStampa::NomeFisso(QString::fromUtf8(n))) << n;
    for (const char *n : {"", "Foo", "T_Oggi", "NumDocs"})
        EXPECT_FALSE(ValoriStampa::NomeFisso(QString::fromUtf8(n))) << n;
    // The position counts from 1: in "T_Iva01Impon" the sixth character is the 0 of 01. Two
    // characters are read there, and 0 means there is no index, because they are not digits or the
    // name ends before them.
    EXPECT_EQ(ValoriStampa::Indice(QStringLiteral("T_Iva01Impon"), 6), 1);
    EXPECT_EQ(ValoriStampa::Indice(QStringLiteral("T_Iva12Impon"), 6), 12);
    EXPECT_EQ(ValoriStampa::Indice(QStringLiteral("T_IvaXXImpon"), 6), 0);
    EXPECT_EQ(ValoriStampa::Indice(QStringLiteral("T_Iva"), 6), 0);
    EXPECT_EQ(ValoriStampa::Indice(QStringLiteral("T_ScPa02Sconto"), 7), 2);
}

} // namespace
