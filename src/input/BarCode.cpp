/*
 * Encodes text as barcode symbols in two separate stages. Componi picks the encoder for a
 * symbology, which validates the text, completes it and returns a Simbolo whose Schema holds the
 * whole symbol as a string; disegna alone turns that string into boxes. The Crea functions run
 * both stages through crea, while CodBarre runs the same path with mbSoloCalcolo raised, so that
 * only the completed code comes out. Constant tables supply the element patterns, and encoders
 * index them straight from characters, so validation has to come before each lookup. The other
 * shared state is the print factory kept by creaStampa, which RegistraStampa fills and CodBarre
 * calls.
 */
#include "input/BarCode.h"

#include "common/CifraControllo.h"
#include "platform/errori/ErroreRT.h"
#include "platform/stampa/InterfacciaStampa.h"

#include <QStringView>
#include <cstdint>

namespace BarCode {

namespace {

constexpr long kNero = 0;
constexpr long kBianco = 0xFFFFFF;

// Code 128 widths of the values 0 to 105 (bar, space, bar, space, bar, space) and the stop.
const char *const kCode128[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};
constexpr int kStartB = 104;
constexpr int kStartC = 105;
// A switch to set C only while set B is in force. Inside set C the same value 99 stands for the
// digit pair 99, so a reader of Valori must track the current set.
constexpr int kCodeC = 99;
constexpr int kCodeB = 100;
constexpr int kStop = 106;

// Code 39: the characters in the order of their check values, "*" last (it has none), and
// their nine elements ("1" wide).
const QString kCaratteri39 = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*");
// Indexed by position in kCaratteri39, so the two must be changed together. Each row has exactly
// three wide elements, and schema39 counts on that for its size.
const char *const kCode39[44] = {
    "000110100", "100100001", "001100001", "101100000", "000110001", "100110000", "001110000", "000100101",
    "100100100", "001100100", "100001001", "001001001", "101001000", "000011001", "100011000", "001011000",
    "000001101", "100001100", "001001100", "000011100", "100000011", "001000011", "101000010", "000010011",
    "100010010", "001010010", "000000111", "100000110", "001000110", "000010110", "110000001", "011000001",
    "111000000", "010010001", "110010000", "011010000", "010000101", "110000100", "011000100", "010101000",
    "010100010", "010001010", "000101010", "010010100",
};
// Both the modulus of the check character and the position of "*", the first index that code39
// refuses in a text.
constexpr int kValoriCheck39 = 43;

// Code 32: the base-32 symbols, the value being the position.
const QString kAlfabeto32 = QStringLiteral("0123456789BCDFGHJKLMNPQRSTUVWXYZ");

// Digit tables, "1" a wide element.
const char *const k2di5[10] = {"00110", "10001", "01001", "11000", "00101",
                               "10100", "01100", "00011", "10010", "01010"};
const char *const kCompress[10] = {"11000", "00011", "00101", "00110", "01001",
                                   "01010", "01100", "10001", "10010", "10100"};
// Four elements to a digit where the other digit tables have five, so a digit drawn bar and space
// by turns ends on a space and needs no gap after it.
const char *const kBcd[10] = {"0011", "1000", "0100", "1100", "0010", "1010", "0110", "0001", "1001", "0101"};

// EAN/UPC number sets: A (odd parity), B and C (C the complement of A, B that reversed).
const char *const kEanA[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                               "0110001", "0101111", "0111011", "0110111", "0001011"};
const char *const kEanB[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                               "0111001", "0000101", "0010001", "0001001", "0010111"};
const char *const kEanC[10] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                               "1001110", "1010000", "1000100", "1001000", "1110100"};
// EAN-13: the set of each of the second to seventh digits, by the leading digit.
const char *const kEan13Insiemi[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                       "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

// ASCII digits only. QChar::isDigit would also accept digits of other scripts, for which
// valoreCifra would give an index far outside the ten-row tables.
bool cifra(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }
int valoreCifra(QChar c) { return c.unicode() - u'0'; }

// Empty text counts as not numeric, so encoders that test with this reject it too.
bool soloCifre(QStringView t)
{
    if (t.isEmpty())
        return false;
    for (const QChar c : t)
        if (!cifra(c))
            return false;
    return true;
}

// The code followed by its modulo-10 check digit; empty when a character is not a digit.
QString conCifraControllo(QStringView dati)
{
    // A negative result is the sign of a non-digit, passed on to the callers as an empty string.
    const int c = CifraControllo::Modulo10(dati);
    if (c < 0)
        return QString();
    return dati.toString() + QChar(u'0' + c);
}

QString ripeti(QChar c, int n) { return QString(n, c); }

// Appends the elements of a width row, bar and space by turns from a bar.
void aggiungiAlterni(QString &schema, const char *riga, int stretto, int largo)
{
    for (int k = 0; riga[k]; ++k)
        schema += ripeti(k % 2 == 0 ? u'1' : u'0', riga[k] == '1' ? largo : stretto);
}

// Appends each element of a width row as a bar followed by a one-module space.
void aggiungiBarre(QString &schema, const char *riga)
{
    for (int k = 0; riga[k]; ++k)
        schema += QLatin1String(riga[k] == '1' ? "1110" : "10");
}

// ASCII letters in capitals; every other character as it is (no other script's letter may
// turn into a Code 39 character).
QChar maiuscola(QChar c)
{
    if (c.unicode() >= u'a' && c.unicode() <= u'z')
        return QChar(c.unicode() - u'a' + u'A');
    return c;
}

// Gives -1 for a character outside the table. "*" is found like the rest, so callers that must
// keep it out of the text test for it themselves.
int indice39(QChar c) { return kCaratteri39.indexOf(maiuscola(c)); }

// Code 39 pattern of "*", the text and "*": nine elements and a one-module gap each.
QString schema39(QStringView testo)
{
    QString schema;
    // Three wide elements of 3 modules, six narrow of 1 and the gap make 16 modules a character;
    // the 2 is for the two "*".
    schema.reserve((testo.size() + 2) * 16);
    const QString stella = QStringLiteral("*");
    for (const QStringView parte : {QStringView(stella), testo, QStringView(stella)})
        for (const QChar c : parte) {
            aggiungiAlterni(schema, kCode39[indice39(c)], 1, 3);
            schema += u'0';
        }
    return schema;
}

Simbolo code128(const QString &t)
{
    Simbolo s;
    s.Larghezze = true;
    if (t.isEmpty())
        return s;
    // Outside 32 to 126 the value t[i] - 32 used below would not be a printable character of set
    // B, so a single such character rejects the whole text.
    for (const QChar c : t)
        if (c.unicode() < 32 || c.unicode() > 126) // no value in set B
            return s;

    // Set C for runs of four or more digits, but the odd last digit of a run stays in B.
    const qsizetype n = t.size();
    // One flag per character, decided before anything is emitted, so that the start symbol can
    // already be the right one. Flagged stretches have even length, which the pairing below relies
    // on.
    QList<bool> inC(n, false);
    for (qsizetype i = 0; i < n;) {
        if (!cifra(t[i])) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n && cifra(t[j]))
            ++j;
        const qsizetype lung = j - i;
        // Shorter runs stay in set B, where the cost of switching is not paid. For "12345" the
        // flags cover "1234" and leave "5" in B.
        if (lung >= 4)
            for (qsizetype k = i; k < i + lung - lung % 2; ++k)
                inC[k] = true;
        i = j;
    }

    // Starting directly in the set of the first character saves a switch symbol. inC[0] exists
    // because empty text has already returned.
    const int start = inC[0] ? kStartC : kStartB;
    bool correnteC = inC[0];
    s.Valori.append(start);
    for (qsizetype i = 0; i < n;) {
        if (!inC[i]) {
            if (correnteC) {
                s.Valori.append(kCodeB);
                correnteC = false;
            }
            s.Valori.append(t[i].unicode() - 32);
            ++i;
        } else {
            if (!correnteC) {
                s.Valori.append(kCodeC);
                correnteC = true;
            }
            // Two digits become one value, "34" giving 34. t[i + 1] is always a digit of the same
            // run, since the flagged part of a run is even and is entered at its start.
            s.Valori.append(valoreCifra(t[i]) * 10 + valoreCifra(t[i + 1]));
            i += 2;
        }
    }
    // The start counts once and each later symbol, switches included, by its position. "A1234"
    // gives 104, 33, 99, 12, 34: 104 + 33 + 2*99 + 3*12 + 4*34 = 507, and 507 % 103 = 95. Reducing
    // the sum and the position at each step keeps the figures small for a text of any length.
    std::int64_t somma = start;
    for (qsizetype k = 1; k < s.Valori.size(); ++k)
        somma = (somma + (k % 103) * s.Valori[k]) % 103;
    // Must follow the sum and precede the pattern: the check value is drawn as an ordinary symbol,
    // and only the stop comes after it.
    s.Valori.append(static_cast<int>(somma));

    s.Schema.reserve(s.Valori.size() * 6 + 7);
    // Six widths a symbol keep bars at even positions of the whole string, which disegna uses to
    // tell bars from spaces.
    for (const int v : s.Valori)
        s.Schema += QLatin1String(kCode128[v]);
    s.Schema += QLatin1String(kCode128[kStop]);
    s.CodCompleto = t;
    s.Accettato = true;
    return s;
}

// The completed code keeps the letters as typed, since capitals are applied only when looking up
// the table. "AB1" with a check character sums 10 + 11 + 1 = 22 and becomes "AB1M".
Simbolo code39(const QString &t, bool carContr)
{
    Simbolo s;
    if (t.isEmpty())
        return s;
    std::int64_t somma = 0;
    for (const QChar c : t) {
        const int v = indice39(c);
        // "*" is refused inside the text because it marks start and stop, which schema39 adds
        // itself.
        if (v < 0 || v >= kValoriCheck39)
            return s;
        somma += v;
    }
    s.CodCompleto = t;
    if (carContr)
        s.CodCompleto += kCaratteri39[static_cast<int>(somma % kValoriCheck39)];
    s.Schema = schema39(s.CodCompleto);
    s.Accettato = true;
    return s;
}

// Turns eight digits, plus a check digit unless noCarContr is set, into one number written as six
// base-32 symbols and drawn in Code 39. The completed code is those six symbols, not the digits.
Simbolo code32(const QString &t, bool noCarContr)
{
    Simbolo s;
    if (!soloCifre(t))
        return s;
    // Short text is filled with zeros on the left, and of a longer one only the first eight digits
    // count.
    QString cifre = t.rightJustified(8, u'0').left(8);
    if (!noCarContr) {
        int somma = 0;
        for (int i = 0; i < 8; ++i) {
            const int d = valoreCifra(cifre[i]);
            // Digits in odd positions are doubled and the two figures of the result added, 7
            // giving 14 and so 5. For "01234567" the sum is 0+2+2+6+4+1+6+5 = 26, check digit 6.
            somma += i % 2 == 0 ? d : (2 * d) / 10 + (2 * d) % 10;
        }
        cifre += QChar(u'0' + somma % 10);
    }
    std::int64_t numero = cifre.toLongLong();
    QString simboli;
    // From 32^5 down to 1, six symbols with leading zeros kept. 12345676 yields positions 0, 11,
    // 24, 24, 10, 12, that is "0CSSBD". Nine digits stay below 32^6, so the first index cannot
    // pass the alphabet.
    for (std::int64_t peso = std::int64_t(1) << 25; peso > 0; peso >>= 5) {
        simboli += kAlfabeto32[static_cast<int>(numero / peso)];
        numero %= peso;
    }
    s.CodCompleto = simboli;
    s.Schema = schema39(simboli);
    s.Accettato = true;
    return s;
}

// EAN-13 and EAN-8: the digits and the check digit; the left half from sets A/B, the right
// half from set C.
Simbolo ean(const QString &t, int cifreDati)
{
    Simbolo s;
    if (t.size() < cifreDati)
        return s;
    const QString completo = conCifraControllo(QStringView(t).left(cifreDati));
    if (completo.isEmpty())
        return s;
    const int meta = (cifreDati + 1) / 2; // digits in each half (EAN-13: after the leading one)
    // The leading digit of EAN-13 has no modules of its own; it shows only in the choice of sets.
    // With a leading 5 the next six digits are drawn from A, B, B, A, A, B.
    const int primo = cifreDati == 12 ? 1 : 0;
    const QString insiemi = cifreDati == 12 ? QLatin1String(kEan13Insiemi[valoreCifra(completo[0])])
                                            : QString(meta, u'A');
    // Quiet zone and start guard together, 11 + 3 modules or 7 + 3. With the closing 3 + 7 an
    // EAN-13 measures 14 + 42 + 5 + 42 + 10 = 113 modules and an EAN-8 81.
    s.Schema = cifreDati == 12 ? QStringLiteral("00000000000101") : QStringLiteral("0000000101");
    for (int i = 0; i < meta; ++i)
        s.Schema += ModuliEan(insiemi[i].toLatin1(), valoreCifra(completo[primo + i]));
    s.Schema += QLatin1String("01010");
    for (int i = 0; i < meta; ++i)
        s.Schema += ModuliEan('C', valoreCifra(completo[primo + meta + i]));
    s.Schema += QLatin1String("1010000000");
    s.CodCompleto = completo;
    s.Accettato = true;
    return s;
}

// Wants exactly 11 characters, neither cutting nor padding. The pattern has no quiet zones, so its
// 95 modules fill the whole drawing width.
Simbolo upcA(const QString &t)
{
    Simbolo s;
    if (t.size() != 11)
        return s;
    const QString completo = conCifraControllo(t);
    if (completo.isEmpty())
        return s;
    s.Schema = QStringLiteral("101");
    for (int i = 0; i < 6; ++i)
        s.Schema += ModuliEan('A', valoreCifra(completo[i]));
    s.Schema += QLatin1String("01010");
    for (int i = 6; i < 12; ++i)
        s.Schema += ModuliEan('C', valoreCifra(completo[i]));
    s.Schema += QLatin1String("101");
    s.CodCompleto = completo;
    s.SoloBarre = true;
    s.Accettato = true;
    return s;
}

// The 2-of-5 members and BCD_Matrix: start, each digit, stop.
struct Membro2di5 {
    Simbologia simbologia;
    const char *const *tabella;
    // How a digit's row is drawn: bars and spaces by turns, bars alone, or two digits woven
    // together with the first in the bars and the second in the spaces.
    enum { Alterni, Barre, Coppie } modo;
    int stretto, largo;
    // Five alternating elements end on a bar, so the next digit's first bar would merge with it
    // without this gap.
    const char *dopoCifra;
    const char *inizio;
    const char *fine;
};

// One row for each symbology that Componi leaves to its default case. inizio and fine include the
// quiet zones, so altering them also alters the module width on paper.
const Membro2di5 kMembri2di5[] = {
    {Simbologia::Datalogic, k2di5, Membro2di5::Alterni, 1, 3, "0", "00000000001010", "111010000000000"},
    {Simbologia::Compress, kCompress, Membro2di5::Alterni, 1, 3, "0", "000000000011101110", "10001110000000000"},
    {Simbologia::Matrix3Bar, k2di5, Membro2di5::Alterni, 2, 6, "00", "000000000000000000001111111110011001100",
     "1111111110011001100000000000000000000"},
    {Simbologia::BcdMatrix, kBcd, Membro2di5::Alterni, 1, 3, "", "00000000001011100010", "1011100010000000000"},
    {Simbologia::Bar5, k2di5, Membro2di5::Barre, 1, 3, "", "00000000001110111010", "1110101110000000000"},
    {Simbologia::Industrial, k2di5, Membro2di5::Barre, 1, 3, "", "00000000001010", "111010000000000"},
    {Simbologia::Interleaved, k2di5, Membro2di5::Coppie, 1, 3, "", "00000000001010", "111010000000000"},
};

// A symbology without a row falls back to the first one, so a new enumerator needs either a row
// here or a case in Componi, or it is encoded as Datalogic.
const Membro2di5 &membro(Simbologia simbologia)
{
    for (const Membro2di5 &m : kMembri2di5)
        if (m.simbologia == simbologia)
            return m;
    return kMembri2di5[0];
}

Simbolo codice2di5(Simbologia simbologia, const QString &t)
{
    Simbolo s;
    if (!soloCifre(t))
        return s;
    const Membro2di5 &m = membro(simbologia);
    // Interleaved carries digits in pairs: an even text gets a leading zero so that data and
    // check digit pair up without losing a digit.
    const QString dati = m.modo == Membro2di5::Coppie && t.size() % 2 == 0 ? QStringLiteral("0") + t : t;
    const QString completo = conCifraControllo(dati);

    s.Schema = QLatin1String(m.inizio);
    if (m.modo == Membro2di5::Coppie) {
        // The count is even by now: "1234" became "01234" and, with its check digit, three pairs.
        // The pair 1, 2 combines "10001" and "01001" into "111010001010111000".
        for (qsizetype i = 0; i + 1 < completo.size(); i += 2) {
            const char *barre = m.tabella[valoreCifra(completo[i])];
            const char *spazi = m.tabella[valoreCifra(completo[i + 1])];
            for (int k = 0; k < 5; ++k) {
                s.Schema += ripeti(u'1', barre[k] == '1' ? m.largo : m.stretto);
                s.Schema += ripeti(u'0', spazi[k] == '1' ? m.largo : m.stretto);
            }
        }
    } else {
        for (const QChar c : completo) {
            const char *riga = m.tabella[valoreCifra(c)];
            if (m.modo == Membro2di5::Barre)
                aggiungiBarre(s.Schema, riga);
            else
                aggiungiAlterni(s.Schema, riga, m.stretto, m.largo);
            s.Schema += QLatin1String(m.dopoCifra);
        }
    }
    s.Schema += QLatin1String(m.fine);
    s.CodCompleto = completo;
    s.Accettato = true;
    return s;
}

void disegna(InterfacciaStampa *pgStampa, const Simbolo &s, float pfX, float pfY, float pfLargh, float pfAlt)
{
    // Tested before the pattern, so a missing print object raises the error even for an empty
    // symbol.
    if (!pgStampa)
        throw ErroreRT(91, QStringLiteral("Variabile oggetto o variabile del blocco With non impostata"),
                       QStringLiteral("BarCode"));
    const int moduli = s.NumModuli();
    // Also keeps the division below from having zero as its divisor.
    if (moduli == 0)
        return;
    // Edges from the module count, so that boxes abut exactly and the last ends at pfX + pfLargh.
    const double larghModulo = double(pfLargh) / moduli;
    const double y2 = double(pfY) + pfAlt;
    // Modules already passed, kept as a whole number. Each edge is computed from it anew, so
    // rounding does not build up along the symbol and a box starts exactly where the previous one
    // ended.
    int fatti = 0;
    for (qsizetype i = 0; i < s.Schema.size(); ++i) {
        const int larghezza = s.Larghezze ? valoreCifra(s.Schema[i]) : 1;
        const bool barra = s.Larghezze ? i % 2 == 0 : s.Schema[i] == u'1';
        const double x1 = pfX + fatti * larghModulo;
        fatti += larghezza;
        if (barra || !s.SoloBarre)
            pgStampa->Linea(x1, pfY, pfX + fatti * larghModulo, y2, barra ? kNero : kBianco, QStringLiteral("BF"));
    }
}

void crea(Simbologia simbologia, InterfacciaStampa *pgStampa, const QString &psCodice, float pfX, float pfY,
          float pfLargh, float pfAlt, bool pbNoCarContr, bool pbSoloCalcolo, QString &psCodCompleto,
          bool pbCarContr = false)
{
    const Simbolo s = Componi(simbologia, psCodice, pbNoCarContr, pbCarContr);
    if (!s.Accettato)
        return;
    // Assigned before drawing, so the caller has the completed code even when disegna throws.
    psCodCompleto = s.CodCompleto;
    if (pbSoloCalcolo || mbSoloCalcolo)
        return;
    disegna(pgStampa, s, pfX, pfY, pfLargh, pfAlt);
}

// The entry's reading of the first n characters as n digits; empty when they hold no number.
QString inCifre(const QString &codice, int n)
{
    QString testo;
    for (const QChar c : QStringView(codice).left(n))
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            testo += c;
    if (testo.startsWith(u'+') || testo.startsWith(u'-') || testo.startsWith(u'&'))
        return QString();
    qsizetype k = 0;
    while (k < testo.size() && cifra(testo[k]))
        ++k;
    if (k < testo.size()) {
        const QChar dopo = maiuscola(testo[k]);
        // "E" and "D" are exponent marks only after a digit, while a point is refused even in
        // first place.
        if (dopo == u'.' || (k > 0 && (dopo == u'E' || dopo == u'D')))
            return QString();
    }
    // At most n digits were read, so the result has exactly n, as upcA requires. It is never
    // empty, which leaves the empty string free to mean a refusal.
    return testo.left(k).rightJustified(n, u'0');
}

struct VoceIngresso {
    const char *codice;
    Simbologia simbologia;
    int cifre; // characters the entry turns into digits, 0 none
};

const VoceIngresso kIngresso[] = {
    {"12", Simbologia::Code128, 0},        {"BCD_Matrix", Simbologia::BcdMatrix, 0},
    {"Code32", Simbologia::Code32, 0},     {"39", Simbologia::Code39, 0},
    {"13", Simbologia::Ean13, 12},         {"UA", Simbologia::UpcA, 11},
    {"E8", Simbologia::Ean8, 7},           {"3BarMatrix", Simbologia::Matrix3Bar, 0},
    {"5Bar", Simbologia::Bar5, 0},         {"Compress", Simbologia::Compress, 0},
    {"Datalogic", Simbologia::Datalogic, 0}, {"Industrial", Simbologia::Industrial, 0},
    {"Interleaved", Simbologia::Interleaved, 0},
};

// A static inside a function is built on first use, so registration works even from another source
// file's static initialisation, whose order relative to this one is not fixed.
std::function<std::unique_ptr<InterfacciaStampa>()> &creaStampa()
{
    static std::function<std::unique_ptr<InterfacciaStampa>()> crea;
    return crea;
}

} // namespace

// Differs from the length of Schema only for Code 128, where "A1234" has six symbols of 11 modules
// and a stop of 13, 79 in all.
int Simbolo::NumModuli() const
{
    if (!Larghezze)
        return static_cast<int>(Schema.size());
    int n = 0;
    for (const QChar c : Schema)
        n += valoreCifra(c);
    return n;
}

// Needs no print object and ignores mbSoloCalcolo, so a pattern can be obtained at any time.
// Rejection shows only as Accettato false.
Simbolo Componi(Simbologia simbologia, const QString &psCodice, bool pbNoCarContr, bool pbCarContr)
{
    switch (simbologia) {
    case Simbologia::Code128:
        return code128(psCodice);
    case Simbologia::Code39:
        return code39(psCodice, pbCarContr);
    case Simbologia::Code32:
        return code32(psCodice, pbNoCarContr);
    case Simbologia::Ean13:
        return ean(psCodice, 12);
    case Simbologia::Ean8:
        return ean(psCodice, 7);
    case Simbologia::UpcA:
        return upcA(psCodice);
    default:
        return codice2di5(simbologia, psCodice);
    }
}

// Stamps out the encoders that share one signature. CreaCode39 is written by hand because it alone
// takes pbCarContr.
#define VENDULINI_ENCODER(nome, simbologia)                                                                      \
    void nome(InterfacciaStampa *pgStampa, const QString &psCodice, float pfX, float pfY, float pfLargh,       \
              float pfAlt, bool pbNoCarContr, bool pbSoloCalcolo, QString &psCodCompleto)                     \
    {                                                                                                          \
        crea(simbologia, pgStampa, psCodice, pfX, pfY, pfLargh, pfAlt, pbNoCarContr, pbSoloCalcolo,            \
             psCodCompleto);                                                                                   \
    }
VENDULINI_ENCODER(CreaCode128, Simbologia::Code128)
VENDULINI_ENCODER(CreaBcdMatrix, Simbologia::BcdMatrix)
VENDULINI_ENCODER(CreaCode32, Simbologia::Code32)
VENDULINI_ENCODER(CreaEan13, Simbologia::Ean13)
VENDULINI_ENCODER(CreaUpcA, Simbologia::UpcA)
VENDULINI_ENCODER(CreaEan8, Simbologia::Ean8)
VENDULINI_ENCODER(CreaMatrix3Bar, Simbologia::Matrix3Bar)
VENDULINI_ENCODER(CreaBar5, Simbologia::Bar5)
VENDULINI_ENCODER(CreaCompress, Simbologia::Compress)
VENDULINI_ENCODER(CreaDatalogic, Simbologia::Datalogic)
VENDULINI_ENCODER(CreaIndustrial, Simbologia::Industrial)
VENDULINI_ENCODER(CreaInterleaved, Simbologia::Interleaved)
#undef VENDULINI_ENCODER

void CreaCode39(InterfacciaStampa *pgStampa, const QString &psCodice, float pfX, float pfY, float pfLargh,
                float pfAlt, bool pbNoCarContr, bool pbSoloCalcolo, QString &psCodCompleto, bool pbCarContr)
{
    crea(Simbologia::Code39, pgStampa, psCodice, pfX, pfY, pfLargh, pfAlt, pbNoCarContr, pbSoloCalcolo,
         psCodCompleto, pbCarContr);
}

QString CodBarre(const QString &psTipoCodBar, QString &psCodice, bool pbCarContr)
{
    // Set for the length of the call, and cleared on every way out.
    struct SoloCalcolo {
        SoloCalcolo() { mbSoloCalcolo = true; }
        // Being a destructor, it also runs when the print factory or the encoder throws; otherwise
        // the flag would stay up and later Crea calls would draw nothing.
        ~SoloCalcolo() { mbSoloCalcolo = false; }
    } soloCalcolo;

    for (const VoceIngresso &v : kIngresso) {
        if (psTipoCodBar.compare(QLatin1String(v.codice), Qt::CaseInsensitive) != 0)
            continue;
        if (v.cifre > 0) {
            const QString cifre = inCifre(psCodice, v.cifre);
            if (cifre.isEmpty())
                return QString();
            // The caller's string is changed here, before encoding, so it holds the padded digits
            // on return.
            psCodice = cifre;
        }
        // The factory is tested first because calling an empty std::function throws. The object
        // lives until the return, past the encoder's use of it.
        const std::unique_ptr<InterfacciaStampa> stampa = creaStampa() ? creaStampa()() : nullptr;
        QString completo;
        // The flag set above stops the drawing although pbSoloCalcolo is false, so position and
        // size have no effect. The true is pbNoCarContr: through this entry Code 32 encodes its
        // eight digits without adding a check digit.
        crea(v.simbologia, stampa.get(), psCodice, 0, 0, 30, 10, true, false, completo, pbCarContr);
        return completo;
    }
    return QString();
}

// Replaces any earlier factory; an empty function takes the registration away.
void RegistraStampa(std::function<std::unique_ptr<InterfacciaStampa>()> crea) { creaStampa() = std::move(crea); }

QString ElementiCode128(int valore)
{
    return valore >= 0 && valore <= kStop ? QLatin1String(kCode128[valore]) : QString();
}

QString ElementiCode39(QChar carattere)
{
    const int i = indice39(carattere);
    return i >= 0 ? QLatin1String(kCode39[i]) : QString();
}

// Reads the table shared by Datalogic, Matrix3Bar, Bar5, Industrial and Interleaved; Compress and
// BcdMatrix have tables of their own that this does not give.
QString Elementi2di5(int cifra) { return cifra >= 0 && cifra <= 9 ? QLatin1String(k2di5[cifra]) : QString(); }

// Also the encoders' own source of modules. An unknown set or digit gives an empty string, which
// would shorten a pattern without any error, so ean and upcA pass only checked digits.
QString ModuliEan(char insieme, int cifra)
{
    if (cifra < 0 || cifra > 9)
        return QString();
    switch (insieme) {
    case 'A':
        return QLatin1String(kEanA[cifra]);
    case 'B':
        return QLatin1String(kEanB[cifra]);
    case 'C':
        return QLatin1String(kEanC[cifra]);
    default:
        return QString();
    }
}

QString InsiemiEan13(int primaCifra)
{
    return primaCifra >= 0 && primaCifra <= 9 ? QLatin1String(kEan13Insiemi[primaCifra]) : QString();
}

} // namespace BarCode
