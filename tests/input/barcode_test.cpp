// Barcode encoders: completed codes, patterns read back, the element tables' shape, the
// Code 128 set choice, drawing on a recording print object, and the entry.
#include "input/BarCode.h"
#include "input/LettoreSchemi.h"
#include "platform/errori/ErroreRT.h"
#include "platform/stampa/InterfacciaStampa.h"

#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

using BarCode::Simbologia;
using BarCode::Simbolo;

// Decodes the literal as UTF-8, so the accented, euro and Arabic-digit texts in the tables below
// reach the encoders as single characters. A NUL ends the literal, so a text holding one has to be
// built another way.
QString Q(const char *s) { return QString::fromUtf8(s); }

// The refusal test feeds an empty text to each entry here, so a symbology added to the list must
// refuse empty input too.
const Simbologia kTutte[] = {Simbologia::Code128,   Simbologia::BcdMatrix,  Simbologia::Code32,
                             Simbologia::Code39,    Simbologia::Ean13,      Simbologia::UpcA,
                             Simbologia::Ean8,      Simbologia::Matrix3Bar, Simbologia::Bar5,
                             Simbologia::Compress,  Simbologia::Datalogic,  Simbologia::Industrial,
                             Simbologia::Interleaved};
// The symbologies that share one rule, ASCII digits only with no fixed length. They run through
// the same refusal texts and the same read-back texts; those with a length or alphabet of their
// own get separate tables.
const Simbologia kCifre[] = {Simbologia::BcdMatrix, Simbologia::Matrix3Bar, Simbologia::Bar5,
                             Simbologia::Compress,  Simbologia::Datalogic,  Simbologia::Industrial,
                             Simbologia::Interleaved};

// A scoped enum has no stream output, so failure messages show its number instead.
std::string nome(Simbologia s) { return std::to_string(static_cast<int>(s)); }

// Bars and spaces of a width row, odd elements bars: narrow 1 module, wide 3.
QString moduli(const char *riga)
{
    QString r;
    // Even positions, counted from 0, are bars. The Code 39 row "000110100" becomes
    // 101000111011101: six narrow and three wide elements, 15 modules. A nine-element row ends on
    // a bar, so callers append one "0" for the gap that follows, which gives the 16 modules per
    // character counted in the table of completed codes.
    for (int k = 0; riga[k]; ++k)
        r += QString(riga[k] == '1' ? 3 : 1, k % 2 == 0 ? u'1' : u'0');
    return r;
}

// --- completed codes -------------------------------------------------------------------------

TEST(BarCode, CodiciCompletatiNoti)
{
    // A width of 0 means the row leaves it unchecked. Interleaved digits go in pairs: 1234 takes
    // check digit 8 (4×3+3+2×3+1 = 22), and the five digits then get a leading zero, 012348. Code
    // 32 turns 1 into 00000001 plus check digit 2, and 12 is D in its base-32 alphabet; without
    // the check digit the value stays 1, hence 000001. Code 39 widths count both "*" characters,
    // so CODE39W takes 9 × 16.
    const struct {
        Simbologia s;
        const char *dati;
        bool noCarContr, carContr;
        const char *completo;
        int moduli;
    } casi[] = {
        {Simbologia::Ean13, "400638133393", false, false, "4006381333931", 113},
        {Simbologia::Ean13, "4006381333939999", false, false, "4006381333931", 113}, // the first 12
        {Simbologia::Ean8, "9638507", false, false, "96385074", 81},
        {Simbologia::Ean8, "96385071", false, false, "96385074", 81},
        {Simbologia::UpcA, "03600029145", false, false, "036000291452", 95},
        {Simbologia::Interleaved, "1540014128876", false, false, "15400141288763", 0},
        {Simbologia::Interleaved, "1234", false, false, "012348", 83},
        {Simbologia::Interleaved, "123", false, false, "1236", 65},
        {Simbologia::BcdMatrix, "123", false, false, "1236", 67},
        {Simbologia::Datalogic, "123", false, false, "1236", 69},
        {Simbologia::Compress, "123", false, false, "1236", 75},
        {Simbologia::Industrial, "123", false, false, "1236", 85},
        {Simbologia::Bar5, "123", false, false, "1236", 95},
        {Simbologia::Matrix3Bar, "123", false, false, "1236", 156},
        {Simbologia::Code39, "CODE39", false, true, "CODE39W", 9 * 16},
        {Simbologia::Code39, "code39", false, true, "code39W", 9 * 16},
        {Simbologia::Code39, "code39", false, false, "code39", 8 * 16},
        {Simbologia::Code32, "1", false, false, "00000D", 128},
        {Simbologia::Code32, "1", true, false, "000001", 128},
        // Nine or more digits: the first eight count and the check digit is formed again.
        {Simbologia::Code32, "000000019", false, false, "00000D", 128},
        {Simbologia::Code128, "1234", false, false, "1234", 11 * 4 + 13},
        {Simbologia::Code128, "AB1234CD", false, false, "AB1234CD", 11 * 10 + 13},
    };
    for (const auto &c : casi) {
        const Simbolo s = BarCode::Componi(c.s, Q(c.dati), c.noCarContr, c.carContr);
        SCOPED_TRACE(c.dati);
        ASSERT_TRUE(s.Accettato);
        EXPECT_EQ(s.CodCompleto, Q(c.completo));
        if (c.moduli) {
            EXPECT_EQ(s.NumModuli(), c.moduli);
        }
    }
    // Same bars whatever the case of the letters.
    EXPECT_EQ(BarCode::Componi(Simbologia::Code39, Q("code39"), false, true).Schema,
              BarCode::Componi(Simbologia::Code39, Q("CODE39"), false, true).Schema);
}

TEST(BarCode, ValoreDiControlloCode128)
{
    // The check value is the start value plus each value times its position, modulo 103. For
    // "1234" in set C: 105 + 12×1 + 34×2 = 185, and 185 mod 103 = 82. For "5" in set B: 104 + 21 =
    // 125, which leaves 22. Switches between sets count as positions too, as in AB1234CD.
    const struct {
        const char *dati;
        int controllo;
    } casi[] = {{"1234", 82}, {"AB1234CD", 102}, {"5", 22}};
    // The check value is the last entry of Valori; the stop pattern appears in the schema but not
    // in this list.
    for (const auto &c : casi)
        EXPECT_EQ(BarCode::Componi(Simbologia::Code128, Q(c.dati)).Valori.last(), c.controllo) << c.dati;
}

TEST(BarCode, TestiRifiutati)
{
    struct Caso {
        Simbologia s;
        QString dati;
    };
    std::vector<Caso> casi;
    for (const Simbologia s : kTutte)
        casi.push_back({s, QString()});
    // The last text is made of Arabic-Indic digits, which Unicode classes as digits. An encoder
    // testing with QChar::isDigit alone would let them through and then index its tables wrongly.
    for (const Simbologia s : kCifre)
        for (const char *t : {"12a", " 123", "-123", "1.5", "١٢٣"})
            casi.push_back({s, Q(t)});
    // These texts, the "x" apart, would pass a lenient number conversion, yet Code 32 must take
    // plain digits only.
    for (const char *t : {"-1", "1.5", "1e3", " 1", "x"})
        casi.push_back({Simbologia::Code32, Q(t)});
    // "*" is the start and stop character, so it cannot be data. The dotless "ı" has plain "I" as
    // its upper case, and "ß" expands to "SS", so folding the case before the check would wrongly
    // admit them.
    for (const char *t : {"AB*", "*", "A_B", "è", "ı", "ß"})
        casi.push_back({Simbologia::Code39, Q(t)});
    // Only the printable ASCII characters, space to "~", are accepted: a tab, DEL and anything
    // beyond ASCII refuse the whole text.
    for (const char *t : {"A\tB", "\x7f", "é", "AB€"})
        casi.push_back({Simbologia::Code128, Q(t)});
    // Built from a QChar because Q would stop at the NUL and give an empty text, which is refused
    // for a different reason.
    casi.push_back({Simbologia::Code128, QString(QChar(0))});
    // EAN-13 needs at least twelve characters and the first twelve must be digits. Longer texts
    // are not refused here; they are cut, as the table of completed codes shows.
    for (const char *t : {"12345678901", "40063813339a"})
        casi.push_back({Simbologia::Ean13, Q(t)});
    for (const char *t : {"963850", "96385 7"})
        casi.push_back({Simbologia::Ean8, Q(t)});
    // UPC-A takes exactly eleven digits. Unlike the two EAN codes it also refuses a text that
    // already carries its check digit, such as the twelve-digit one here.
    for (const char *t : {"0360002914", "036000291452", "0360002914-", "03600 29145"})
        casi.push_back({Simbologia::UpcA, Q(t)});
    for (const Caso &c : casi) {
        const Simbolo s = BarCode::Componi(c.s, c.dati, false, true);
        EXPECT_FALSE(s.Accettato) << nome(c.s) << " \"" << c.dati.toStdString() << "\"";
        EXPECT_TRUE(s.CodCompleto.isEmpty());
    }
}

// --- literal texts in the patterns -----------------------------------------------------------

TEST(BarCode, InizioEFineConLeZoneDiRiposo)
{
    for (const auto &m : LettoreSchemi::kMembri) {
        const Simbolo s = BarCode::Componi(m.simbologia, Q("9081726354"));
        EXPECT_TRUE(s.Schema.startsWith(QLatin1String(m.inizio))) << nome(m.simbologia);
        EXPECT_TRUE(s.Schema.endsWith(QLatin1String(m.fine))) << nome(m.simbologia);
    }
    // EAN-13 has 11 blank modules before its "101" guard and 7 after the last one, so 11 + 95 + 7
    // gives the 113 modules expected above. EAN-8 has 7 on each side, 67 + 14 = 81. UPC-A starts
    // and ends directly on a guard, which is why its width is a bare 95.
    const struct {
        Simbologia s;
        const char *dati, *inizio, *fine;
    } ean[] = {
        {Simbologia::Ean13, "400638133393", "00000000000101", "1010000000"},
        {Simbologia::Ean8, "9638507", "0000000101", "1010000000"},
        {Simbologia::UpcA, "03600029145", "101", "101"},
    };
    for (const auto &e : ean) {
        const Simbolo s = BarCode::Componi(e.s, Q(e.dati));
        EXPECT_TRUE(s.Schema.startsWith(QLatin1String(e.inizio))) << e.dati;
        EXPECT_TRUE(s.Schema.endsWith(QLatin1String(e.fine))) << e.dati;
    }
    // Code 39 and Code 32: "*" at both ends, no quiet zone.
    const QString stella = moduli(BarCode::ElementiCode39(u'*').toLatin1().constData()) + u'0';
    // The gap after the closing "*" is part of the schema, so the same 16 modules must match at
    // both ends.
    for (const Simbolo &s : {BarCode::Componi(Simbologia::Code39, Q("A")), BarCode::Componi(Simbologia::Code32, Q("7"))}) {
        EXPECT_TRUE(s.Schema.startsWith(stella));
        EXPECT_TRUE(s.Schema.endsWith(stella));
    }
}

TEST(BarCode, RigheCompressEBcdMatrix)
{
    // A one-digit text: the digit, then its check digit (3 × d mod 10 complemented).
    for (int d = 0; d <= 9; ++d) {
        const QString dato = QString::number(d);
        const Simbolo compress = BarCode::Componi(Simbologia::Compress, dato);
        const Simbolo bcd = BarCode::Componi(Simbologia::BcdMatrix, dato);
        // The first digit starts at module 18, after the opening part, and fills ten modules, the
        // last being the separating space. Changing the length of the Compress opening moves this
        // offset, and the 20 used for BCD Matrix depends on its own opening in the same way.
        EXPECT_EQ(compress.Schema.mid(18, 10), moduli(LettoreSchemi::kCompress[d]) + u'0') << d;
        const QString righeBcd = moduli(LettoreSchemi::kBcd[d]);
        EXPECT_EQ(bcd.Schema.mid(20, righeBcd.size()), righeBcd) << d;
    }
}

TEST(BarCode, SimboliCode128Letterali)
{
    // A Code 128 schema holds element widths, six to a value, so value n starts at 6 × n. The
    // values are 104, 33, 99, 12, 34, 100, 34 and the check: the switch to set C is number 2, at
    // 12, and the switch back to B is number 5, at 30.
    const QString a = BarCode::Componi(Simbologia::Code128, Q("A1234B")).Schema;
    EXPECT_EQ(a.mid(0, 6), Q("211214"));  // Start B
    EXPECT_EQ(a.mid(12, 6), Q("113141")); // Code C
    EXPECT_EQ(a.mid(30, 6), Q("114131")); // Code B
    EXPECT_TRUE(a.endsWith(Q("2331112")));
    EXPECT_EQ(BarCode::Componi(Simbologia::Code128, Q("1234")).Schema.left(6), Q("211232")); // Start C
}

// --- the tables' shape, apart from the builder -------------------------------------------------

TEST(BarCode, TabellaCode128)
{
    QSet<QString> visti;
    // Values 0 to 105 have six elements. The stop pattern, 106, has seven and is checked by itself
    // after the loop.
    for (int v = 0; v <= 105; ++v) {
        const QString r = BarCode::ElementiCode128(v);
        ASSERT_EQ(r.size(), 6) << v;
        int somma = 0, barre = 0;
        for (int k = 0; k < 6; ++k) {
            const int w = r[k].digitValue();
            EXPECT_TRUE(w >= 1 && w <= 4) << v;
            somma += w;
            if (k % 2 == 0)
                barre += w;
        }
        // Eleven modules per value with an even total of bar modules are properties of the
        // symbology, so a mistyped width usually shows up here even without a reference table.
        EXPECT_EQ(somma, 11) << v;
        EXPECT_EQ(barre % 2, 0) << v;
        visti.insert(r);
    }
    // Two equal rows would make a symbol ambiguous to read; the set keeps one of each, so its size
    // exposes a duplicate.
    EXPECT_EQ(visti.size(), 106);
    EXPECT_EQ(BarCode::ElementiCode128(106), Q("2331112"));
    EXPECT_EQ(BarCode::ElementiCode128(22), Q("223112"));
    EXPECT_TRUE(BarCode::ElementiCode128(107).isEmpty());
    EXPECT_TRUE(BarCode::ElementiCode128(-1).isEmpty());
}

TEST(BarCode, TabellaCode39)
{
    QSet<QString> visti;
    for (const QChar c : LettoreSchemi::kCaratteri39) {
        const QString r = BarCode::ElementiCode39(c);
        ASSERT_EQ(r.size(), 9) << c.toLatin1();
        // Three wide elements out of nine give every character the same width, 3×3 + 6 = 15
        // modules.
        EXPECT_EQ(r.count(u'1'), 3) << c.toLatin1();
        visti.insert(r);
        if (c.isLetter()) {
            EXPECT_EQ(BarCode::ElementiCode39(c.toLower()), r);
        }
    }
    // The 43 data characters plus "*".
    EXPECT_EQ(visti.size(), 44);
    // A few rows of the standard: "0", "A" and the start/stop "*".
    EXPECT_EQ(BarCode::ElementiCode39(u'0'), Q("000110100"));
    EXPECT_EQ(BarCode::ElementiCode39(u'A'), Q("100001001"));
    EXPECT_EQ(BarCode::ElementiCode39(u'*'), Q("010010100"));
    // Lower-case letters share the row of their capital, but a character that merely folds to one,
    // such as "ı", must give an empty row.
    for (const char *c : {"_", "é", "ı"})
        EXPECT_TRUE(BarCode::ElementiCode39(Q(c)[0]).isEmpty()) << c;
}

TEST(BarCode, TabelleDueDiCinqueEdEan)
{
    for (int d = 0; d <= 9; ++d) {
        EXPECT_EQ(BarCode::Elementi2di5(d), LettoreSchemi::Riga2di5(d)) << d;
        EXPECT_EQ(BarCode::Elementi2di5(d).count(u'1'), 2) << d;
        const QString a = BarCode::ModuliEan('A', d), b = BarCode::ModuliEan('B', d), c = BarCode::ModuliEan('C', d);
        ASSERT_EQ(a.size(), 7);
        EXPECT_EQ(a.count(u'1') % 2, 1) << d; // odd parity
        QString complemento;
        // The three EAN sets derive from one another: C inverts each module of A, and B is C read
        // backwards. For 0, A is 0001101, C is 1110010 and B is 0100111. Checking the relations
        // catches a wrong row in B or C without listing either.
        for (const QChar m : a)
            complemento += m == u'1' ? u'0' : u'1';
        EXPECT_EQ(c, complemento) << d;
        QString rovescio = c;
        std::reverse(rovescio.begin(), rovescio.end());
        EXPECT_EQ(b, rovescio) << d;
        EXPECT_EQ(BarCode::InsiemiEan13(d), Q(LettoreSchemi::kParitaEan13[d])) << d;
    }
    QSet<QString> a;
    for (int d = 0; d <= 9; ++d)
        a.insert(BarCode::ModuliEan('A', d));
    EXPECT_EQ(a.size(), 10);
    EXPECT_EQ(BarCode::ModuliEan('A', 0), Q("0001101"));
    EXPECT_EQ(BarCode::ModuliEan('A', 9), Q("0001011"));
}

// --- patterns read back ----------------------------------------------------------------------

TEST(BarCode, OgniSchemaSiRilegge)
{
    const struct {
        Simbologia s;
        std::vector<const char *> dati;
    } casi[] = {
        {Simbologia::Code128, {"1234", "12345", "A1234B", "Ab12c", "123456A12B", "0", " !~", "12 3456 7"}},
        {Simbologia::Code39, {"CODE39", "code-39. $/+%", "0", "HELLO WORLD"}},
        {Simbologia::Code32, {"1", "12345678", "99999999", "0"}},
        {Simbologia::Ean13, {"400638133393", "000000000000", "123456789012", "987654321098"}},
        {Simbologia::Ean8, {"9638507", "0000000", "1234567"}},
        {Simbologia::UpcA, {"03600029145", "12345678901", "99999999999"}},
    };
    for (const auto &c : casi)
        for (const char *d : c.dati) {
            const Simbolo s = BarCode::Componi(c.s, Q(d), false, true);
            ASSERT_TRUE(s.Accettato) << d;
            const auto letto = LettoreSchemi::Leggi(c.s, s);
            ASSERT_TRUE(letto.has_value()) << nome(c.s) << " " << d;
            // Case is ignored because Code 39 keeps the typed letters in the completed code, while
            // its bars carry only capitals: "code-39" reads back as "CODE-39".
            EXPECT_EQ(letto->compare(s.CodCompleto, Qt::CaseInsensitive), 0)
                << d << " -> " << letto->toStdString();
        }
    // Odd and even lengths are both needed, since the added check digit changes the parity and
    // Interleaved pads to whole pairs. The comparison is exact, so a padding zero has to be in the
    // completed code as well as in the bars.
    for (const Simbologia s : kCifre)
        for (const char *d : {"0", "123", "1234", "9081726354", "55555", "000000"}) {
            const Simbolo simb = BarCode::Componi(s, Q(d));
            const auto letto = LettoreSchemi::Leggi(s, simb);
            ASSERT_TRUE(letto.has_value()) << nome(s) << " " << d;
            EXPECT_EQ(*letto, simb.CodCompleto) << nome(s) << " " << d;
        }
}

// --- Code 128 set choice ---------------------------------------------------------------------

TEST(BarCode, InsiemiCode128)
{
    // Runs of two or three digits stay in set B and the runs of four or more at the start, or
    // alone in the middle, go to set C. An odd run leaves its last digit to set B: 12345 gives
    // start C, 12, 34, switch 100, then 21 for "5". In set B a value is the character code less
    // 32, so "A" is 65 − 32 = 33.
    const struct {
        const char *dati;
        QList<int> valori; // without the check value
    } casi[] = {
        {"1234", {105, 12, 34}},
        {"9999", {105, 99, 99}}, // 99 is a pair in set C, not a switch
        {"12345", {105, 12, 34, 100, 21}},
        {"A1234B", {104, 33, 99, 12, 34, 100, 34}},
        {"12", {104, 17, 18}},
        {"123", {104, 17, 18, 19}},
        {"A12B", {104, 33, 17, 18, 34}},
        {"A123B", {104, 33, 17, 18, 19, 34}},
        // Short runs after a long one stay in set B.
        {"123456A12B", {105, 12, 34, 56, 100, 33, 17, 18, 34}},
        {"1234A123", {105, 12, 34, 100, 33, 17, 18, 19}},
        {"ab", {104, 65, 66}},
        {"AB", {104, 33, 34}},
        {"az~ ", {104, 65, 90, 94, 0}},
    };
    for (const auto &c : casi) {
        QList<int> v = BarCode::Componi(Simbologia::Code128, Q(c.dati)).Valori;
        // removeLast needs a non-empty list, so a refused text has to stop the test here.
        ASSERT_FALSE(v.isEmpty()) << c.dati;
        v.removeLast();
        EXPECT_EQ(v, c.valori) << c.dati;
    }
}

TEST(BarCode, Valore22OvunqueSiTrovi)
{
    // The pattern of value 22 must come out the same by three routes: "6" in set B (54 − 32), the
    // pair 22 in set C, and the check value of "5", (104 + 21) mod 103. The offsets 6 and 12 are
    // the second and third values, after the start.
    const QString w22 = Q("223112");
    // "6" in set B, the pair 22 in set C, and a check value of 22 ("5").
    EXPECT_EQ(BarCode::Componi(Simbologia::Code128, Q("6")).Schema.mid(6, 6), w22);
    const QString c = BarCode::Componi(Simbologia::Code128, Q("2222")).Schema;
    EXPECT_EQ(c.mid(6, 6), w22);
    EXPECT_EQ(c.mid(12, 6), w22);
    const QString k = BarCode::Componi(Simbologia::Code128, Q("5")).Schema;
    EXPECT_EQ(k.mid(12, 6), w22);
}

// --- drawing ---------------------------------------------------------------------------------

struct Scatola {
    double x1, y1, x2, y2;
    long colore;
    QString opzioni;
};

// Keeps the arguments of each box for later comparison. With fallisci set it throws before
// recording, standing in for a printer that fails in the middle of a drawing.
class Registratore : public InterfacciaStampa {
public:
    void Linea(double x1, double y1, double x2, double y2, long colore, const QString &opzioni) override
    {
        if (fallisci)
            throw ErroreRT(482, QStringLiteral("Errore della stampante"));
        scatole.push_back({x1, y1, x2, y2, colore, opzioni});
    }
    std::vector<Scatola> scatole;
    bool fallisci = false;
};

TEST(BarCode, DisegnoUnaScatolaPerModulo)
{
    const float x = 5, y = 2, largh = 30, alt = 10;
    for (const auto &e : LettoreSchemi::kEncoder) {
        SCOPED_TRACE(nome(e.s));
        const Simbolo s = BarCode::Componi(e.s, Q(e.dati), false, true);
        Registratore r;
        // A value no encoder produces, so the comparison after the call proves that the output was
        // written.
        QString completo = Q("prima");
        e.crea(&r, Q(e.dati), x, y, largh, alt, false, false, completo);
        EXPECT_EQ(completo, s.CodCompleto);

        // The elements as (first module, modules, bar), from the pattern.
        struct Elemento {
            int da, n;
            bool barra;
        };
        std::vector<Elemento> elementi;
        int pos = 0;
        for (qsizetype i = 0; i < s.Schema.size(); ++i) {
            // With Larghezze set each schema character is a width, alternately bar and space;
            // otherwise each is one module, "1" for a bar. A Code 128 row "211214" therefore makes
            // six boxes covering 11 modules, while eleven characters of a plain schema make eleven
            // boxes.
            const int n = s.Larghezze ? s.Schema[i].digitValue() : 1;
            const bool barra = s.Larghezze ? i % 2 == 0 : s.Schema[i] == u'1';
            if (barra || e.s != Simbologia::UpcA) // UPC-A paints its bars only
                elementi.push_back({pos, n, barra});
            pos += n;
        }
        ASSERT_EQ(pos, s.NumModuli());
        ASSERT_EQ(r.scatole.size(), elementi.size());
        // The module width comes from the whole schema, quiet zones included: a 113-module EAN-13
        // in a width of 30 has modules of about 0.265.
        const double w = double(largh) / pos;
        for (size_t i = 0; i < elementi.size(); ++i) {
            const Scatola &b = r.scatole[i];
            EXPECT_NEAR(b.x1, x + elementi[i].da * w, 1e-9);
            EXPECT_NEAR(b.x2, x + (elementi[i].da + elementi[i].n) * w, 1e-9);
            EXPECT_DOUBLE_EQ(b.y1, y);
            EXPECT_DOUBLE_EQ(b.y2, y + alt);
            EXPECT_EQ(b.colore, elementi[i].barra ? 0 : 0xFFFFFF);
            EXPECT_EQ(b.opzioni, Q("BF"));
            if (i > 0 && e.s != Simbologia::UpcA) {
                // Exact equality is intended: even a rounding difference between neighbours could
                // print as a hairline gap or overlap. UPC-A is left out because its spaces are
                // never painted.
                EXPECT_EQ(b.x1, r.scatole[i - 1].x2); // boxes abut
            }
        }
        if (e.s != Simbologia::UpcA) {
            EXPECT_DOUBLE_EQ(r.scatole.front().x1, x);
            EXPECT_NEAR(r.scatole.back().x2, x + largh, 1e-9);
        } else { // a bar at both ends
            EXPECT_DOUBLE_EQ(r.scatole.front().x1, x);
            EXPECT_NEAR(r.scatole.back().x2, x + largh, 1e-9);
            for (const Scatola &b : r.scatole)
                EXPECT_EQ(b.colore, 0);
        }
    }
}

TEST(BarCode, SoloCalcoloNonDisegna)
{
    for (const auto &e : LettoreSchemi::kEncoder) {
        SCOPED_TRACE(nome(e.s));
        const QString atteso = BarCode::Componi(e.s, Q(e.dati), false, true).CodCompleto;
        Registratore r;
        QString completo;
        e.crea(&r, Q(e.dati), 0, 0, 30, 10, false, true, completo);
        EXPECT_EQ(completo, atteso);
        completo.clear();
        // The module-wide switch must have the same effect as the argument, so the argument is
        // false here. It is put back straight after the call, since it would silence the drawing
        // in the tests that follow.
        BarCode::mbSoloCalcolo = true;
        e.crea(&r, Q(e.dati), 0, 0, 30, 10, false, false, completo);
        BarCode::mbSoloCalcolo = false;
        EXPECT_EQ(completo, atteso);
        EXPECT_TRUE(r.scatole.empty());
        // Compute-only needs no print object.
        completo.clear();
        e.crea(nullptr, Q(e.dati), 0, 0, 30, 10, false, true, completo);
        EXPECT_EQ(completo, atteso);
    }
}

TEST(BarCode, RifiutoNonDisegnaETieneIlCodice)
{
    // The null text and "é*" are refused by every encoder. A refusal raises no error and leaves
    // the caller's code as it was, so a caller reusing one variable still holds the previous value
    // afterwards.
    for (const auto &e : LettoreSchemi::kEncoder)
        for (const QString &testo : {QString(), Q("é*")}) {
            Registratore r;
            QString completo = Q("prima");
            e.crea(&r, testo, 0, 0, 30, 10, false, false, completo);
            EXPECT_EQ(completo, Q("prima")) << nome(e.s);
            EXPECT_TRUE(r.scatole.empty()) << nome(e.s);
        }
}

TEST(BarCode, ErroriDelDisegnoAlChiamante)
{
    QString completo;
    try {
        BarCode::CreaEan8(nullptr, Q("9638507"), 0, 0, 30, 10, false, false, completo);
        // Without this line the test would pass even if no error were thrown.
        ADD_FAILURE() << "no error without a print object";
    } catch (const ErroreRT &e) {
        EXPECT_EQ(e.Numero(), 91);
    }
    Registratore r;
    r.fallisci = true;
    EXPECT_THROW(BarCode::CreaCode128(&r, Q("12"), 0, 0, 30, 10, false, false, completo), ErroreRT);
}

// --- the entry -------------------------------------------------------------------------------

TEST(BarCode, Ingresso)
{
    // CodBarre rewrites the code it is given, so each row also states what is left in it. For type
    // 13 blanks are dropped, the text is cut at a letter and padded to twelve: "12a45" becomes
    // 000000000012, then gains check digit 3. Signs, decimals, exponents and &H forms are refused
    // instead, with an empty result and the code untouched. An unknown type gives the same
    // outcome, and the case of the type does not matter.
    const struct {
        const char *tipo, *codice;
        bool carContr;
        const char *risultato, *codiceDopo;
    } casi[] = {
        {"13", "4006381333939", false, "4006381333931", "400638133393"}, // 13 digits: last one formed again
        {"13", "123", false, "0000000001236", "000000000123"},
        {"13", "", false, "0000000000000", "000000000000"},
        {"13", " 12 3", false, "0000000001236", "000000000123"},
        {"13", "12a45", false, "0000000000123", "000000000012"},
        {"13", "-123", false, "", "-123"},
        {"13", "+123", false, "", "+123"},
        {"13", "12.3", false, "", "12.3"},
        {"13", "12e3", false, "", "12e3"},
        {"13", "12D3", false, "", "12D3"},
        {"13", "&H1F", false, "", "&H1F"},
        {"E8", "9638507", false, "96385074", "9638507"},
        {"e8", "9638507", false, "96385074", "9638507"},
        {"e8", "96385079999", false, "96385074", "9638507"},
        {"UA", "03600029145", false, "036000291452", "03600029145"},
        {"ua", "3600029145", false, "036000291452", "03600029145"},
        {"XX", "123", false, "", "123"},
        {"", "123", false, "", "123"},
        {"39", "CODE39", true, "CODE39W", "CODE39"},
        {"39", "CODE39", false, "CODE39", "CODE39"},
        {"39", "", true, "", ""},
        {"39", "A*", true, "", "A*"},
        {"code32", "1", false, "000001", "1"}, // the entry asks for no check digit
        {"12", "1234", false, "1234", "1234"},
        {"12", "\x01", false, "", "\x01"},
        {"bcd_matrix", "123", false, "1236", "123"},
        {"INTERLEAVED", "1234", false, "012348", "1234"},
        {"3barmatrix", "123", false, "1236", "123"},
        {"5BAR", "123", false, "1236", "123"},
        {"compress", "123", false, "1236", "123"},
        {"DataLogic", "123", false, "1236", "123"},
        {"industrial", "12a", false, "", "12a"},
    };
    for (const auto &c : casi) {
        QString codice = Q(c.codice);
        EXPECT_EQ(BarCode::CodBarre(Q(c.tipo), codice, c.carContr), Q(c.risultato)) << c.tipo << " " << c.codice;
        EXPECT_EQ(codice, Q(c.codiceDopo)) << c.tipo << " " << c.codice;
        EXPECT_FALSE(BarCode::mbSoloCalcolo);
    }
}

TEST(BarCode, IngressoSoloCalcoloPerTuttaLaChiamata)
{
    struct Stato {
        int creati = 0;
        bool soloCalcoloAllaCreazione = false;
        Registratore *ultimo = nullptr;
        size_t scatole = 0;
    };
    // Shared because the entry owns the print objects the factory returns; the test never holds
    // one, so results must live outside them.
    auto stato = std::make_shared<Stato>();
    class Contatore : public Registratore {
    public:
        explicit Contatore(std::shared_ptr<Stato> s) : mS(std::move(s)) {}
        // The boxes are counted on destruction, the last moment at which the object still has
        // them.
        ~Contatore() override { mS->scatole += scatole.size(); }

    private:
        std::shared_ptr<Stato> mS;
    };
    BarCode::RegistraStampa([stato]() -> std::unique_ptr<InterfacciaStampa> {
        ++stato->creati;
        // Read while the object is being created, to prove that the entry turns the switch on
        // before asking for a print object and not merely around the encoder.
        stato->soloCalcoloAllaCreazione = BarCode::mbSoloCalcolo;
        return std::make_unique<Contatore>(stato);
    });
    for (const char *tipo : {"12", "BCD_Matrix", "Code32", "39", "13", "UA", "E8", "3BarMatrix", "5Bar",
                             "Compress", "Datalogic", "Industrial", "Interleaved"}) {
        // Eleven digits suit all thirteen types: UPC-A needs exactly that many, type 13 pads them
        // to twelve, and E8 and Code32 use only the leading ones.
        QString codice = Q("12345678901");
        EXPECT_FALSE(BarCode::CodBarre(Q(tipo), codice, true).isEmpty()) << tipo;
        EXPECT_TRUE(stato->soloCalcoloAllaCreazione) << tipo;
        EXPECT_FALSE(BarCode::mbSoloCalcolo) << tipo;
    }
    // One print object for each of the thirteen calls.
    EXPECT_EQ(stato->creati, 13);
    EXPECT_EQ(stato->scatole, 0u); // nothing drawn through the entry

    // An error inside the call still clears the switch.
    BarCode::RegistraStampa([]() -> std::unique_ptr<InterfacciaStampa> {
        throw ErroreRT(7, QStringLiteral("Memoria esaurita"));
    });
    QString codice = Q("123");
    EXPECT_THROW(BarCode::CodBarre(Q("13"), codice), ErroreRT);
    EXPECT_FALSE(BarCode::mbSoloCalcolo);
    // The registration outlives the test, so the throwing factory has to be removed or later calls
    // to the entry would fail.
    BarCode::RegistraStampa(nullptr);
}

} // namespace
