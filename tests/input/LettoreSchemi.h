/*
 * Leggi picks a reader by symbology and each reader gives the text or, at the first thing that
 * does not fit, nullopt. The 2 of 5 family and Code 39 are cut into runs by Corse and matched
 * digit by digit or character by character, while the EAN family is cut at fixed positions of
 * seven modules. Code 128 differs in its input, a string of widths and not of modules. kEncoder
 * pairs each symbology with its encoder and sample data, so that a test can draw a symbol and read
 * it back.
 */
#pragma once
// Reads a barcode pattern back into the text it carries, the way a scanner would: by runs of
// bars and spaces and their widths. It knows the start and stop texts and the digit rules on
// its own; for the long character tables of Code 39, Code 128 and the EAN sets it inverts the
// encoders' tables, whose own shape the tests check apart.
#include "input/BarCode.h"
#include "platform/stampa/InterfacciaStampa.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace LettoreSchemi {

using BarCode::Simbologia;

// A stretch of equal modules: barra tells bar from space, lung is its width in modules, at least
// 1.
struct Corsa {
    bool barra;
    int lung;
};

// Neighbouring runs differ in colour by construction: "110100" gives a bar of 2, a space of 1, a
// bar of 1 and a space of 2. A character other than '1' counts as space.
inline QList<Corsa> Corse(QStringView s)
{
    QList<Corsa> c;
    for (const QChar m : s) {
        const bool barra = m == u'1';
        if (!c.isEmpty() && c.last().barra == barra)
            ++c.last().lung;
        else
            c.append({barra, 1});
    }
    return c;
}

// 2 of 5 from its weights 1, 2, 4, 7 and parity: the two wide elements of a digit (0 is 4 + 7).
inline QString Riga2di5(int cifra)
{
    // The last place is the parity element, with weight 0. Each digit has exactly one pair: 3 is 1
    // + 2, "11000", while 1 is 1 + 0, "10001".
    const int pesi[5] = {1, 2, 4, 7, 0};
    const int cercato = cifra == 0 ? 11 : cifra;
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j)
            if (pesi[i] + pesi[j] == cercato) {
                QString r(5, u'0');
                r[i] = u'1';
                r[j] = u'1';
                return r;
            }
    // Reached only for a number outside 0 to 9.
    return QString();
}

// The weights here run 7, 4, 2, 1, 0 from the left, so 9 is 7 + 2, "10100", and 0 is again 4 + 7,
// "11000".
inline const char *const kCompress[10] = {"11000", "00011", "00101", "00110", "01001",
                                          "01010", "01100", "10001", "10010", "10100"};
// Weights 1, 2, 4, 7 without the parity element: 9 is 2 + 7, "0101". A row may therefore have one
// wide element or two.
inline const char *const kBcd[10] = {"0011", "1000", "0100", "1100", "0010",
                                     "1010", "0110", "0001", "1001", "0101"};

// In the table below each start text ends with a space and each stop text begins with a bar.
// Cutting both off thus leaves whole runs, the first a bar and the last a space.
struct Membro {
    Simbologia simbologia;
    const char *inizio;
    const char *fine;
};
// Start and stop texts, quiet zones included.
inline const Membro kMembri[] = {
    {Simbologia::Datalogic, "00000000001010", "111010000000000"},
    {Simbologia::Compress, "000000000011101110", "10001110000000000"},
    {Simbologia::Matrix3Bar, "000000000000000000001111111110011001100", "1111111110011001100000000000000000000"},
    {Simbologia::BcdMatrix, "00000000001011100010", "1011100010000000000"},
    {Simbologia::Bar5, "00000000001110111010", "1110101110000000000"},
    {Simbologia::Industrial, "00000000001010", "111010000000000"},
    {Simbologia::Interleaved, "00000000001010", "111010000000000"},
};

// Gives nullptr for a symbology outside the table; Leggi2di5 uses the result at once, so it must
// be called only with those listed.
inline const Membro *TrovaMembro(Simbologia s)
{
    for (const Membro &m : kMembri)
        if (m.simbologia == s)
            return &m;
    return nullptr;
}

// The digit whose row (narrow "0", wide "1") is riga in the member's table, -1 when none.
inline int CifraDiRiga(Simbologia s, const QString &riga)
{
    // A '?' left by an unreadable element matches no row, so such a digit ends as -1.
    for (int d = 0; d <= 9; ++d) {
        const QString r = s == Simbologia::Compress    ? QLatin1String(kCompress[d])
                          : s == Simbologia::BcdMatrix ? QLatin1String(kBcd[d])
                                                       : Riga2di5(d);
        if (r == riga)
            return d;
    }
    return -1;
}

inline std::optional<QString> Leggi2di5(Simbologia s, const QString &schema)
{
    const Membro *m = TrovaMembro(s);
    const QString inizio = QLatin1String(m->inizio), fine = QLatin1String(m->fine);
    // The length test keeps the start and stop from sharing modules, which would make the middle
    // part's length negative.
    if (!schema.startsWith(inizio) || !schema.endsWith(fine) || schema.size() < inizio.size() + fine.size())
        return std::nullopt;
    const QList<Corsa> c = Corse(QStringView(schema).mid(inizio.size(), schema.size() - inizio.size() - fine.size()));
    // Matrix3Bar is drawn at double scale, with elements of 2 and 6 modules against 1 and 3 for
    // the others.
    const int stretto = s == Simbologia::Matrix3Bar ? 2 : 1;
    const int largo = 3 * stretto;
    // A run of the wrong colour or of any other width becomes '?', which CifraDiRiga then rejects.
    auto elemento = [&](const Corsa &k, bool barra) -> QChar {
        if (k.barra != barra)
            return u'?';
        return k.lung == stretto ? u'0' : k.lung == largo ? u'1' : u'?';
    };
    QString testo;
    qsizetype i = 0;
    while (i < c.size()) {
        // Ten runs carry two digits, the first in the bars and the second in the spaces. For "12"
        // the bars read "10001" and the spaces "01001", so the widths go 3 1, 1 3, 1 1, 1 1, 3 3.
        if (s == Simbologia::Interleaved) {
            // Checked once for the whole pair, since the loop below takes ten runs without looking
            // at the end.
            if (i + 10 > c.size())
                return std::nullopt;
            QString barre, spazi;
            for (int k = 0; k < 5; ++k) {
                barre += elemento(c[i++], true);
                spazi += elemento(c[i++], false);
            }
            const int a = CifraDiRiga(s, barre), b = CifraDiRiga(s, spazi);
            if (a < 0 || b < 0)
                return std::nullopt;
            testo += QString::number(a) + QString::number(b);
            continue;
        }
        QString riga;
        if (s == Simbologia::Bar5 || s == Simbologia::Industrial) {
            // Five bars, each with a one-module space after it.
            for (int k = 0; k < 5; ++k, i += 2) {
                // The spaces carry no data here, but they must be there and be exactly one module
                // wide.
                if (i + 1 >= c.size() || c[i + 1].barra || c[i + 1].lung != 1)
                    return std::nullopt;
                riga += elemento(c[i], true);
            }
        } else {
            // Bars and spaces both carry data, starting with a bar. Four elements end on a space,
            // so the next digit can follow directly; five end on a bar and need a gap.
            const int elementi = s == Simbologia::BcdMatrix ? 4 : 5;
            for (int k = 0; k < elementi; ++k, ++i) {
                if (i >= c.size())
                    return std::nullopt;
                riga += elemento(c[i], k % 2 == 0);
            }
            if (s != Simbologia::BcdMatrix) { // the light gap after each digit
                if (i >= c.size() || c[i].barra || c[i].lung != stretto)
                    return std::nullopt;
                ++i;
            }
        }
        const int d = CifraDiRiga(s, riga);
        if (d < 0)
            return std::nullopt;
        testo += QString::number(d);
    }
    // A symbol with nothing between start and stop reads as an empty text, not as nullopt.
    return testo;
}

// EAN-13: the leading digit from the sets of the six digits after it.
inline const char *const kParitaEan13[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                             "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

// Each digit is found by comparing its seven modules with what the encoder draws for each set. The
// check digit stays in the text returned.
inline std::optional<QString> LeggiEan(Simbologia s, const QString &schema)
{
    const int meta = s == Simbologia::Ean8 ? 4 : 6;
    const QString inizio = s == Simbologia::Ean13  ? QStringLiteral("00000000000101")
                           : s == Simbologia::Ean8 ? QStringLiteral("0000000101")
                                                   : QStringLiteral("101");
    const QString fine = s == Simbologia::UpcA ? QStringLiteral("101") : QStringLiteral("1010000000");
    // The total length is fixed by the symbology: 14 + 84 + 5 + 10 = 113 modules for EAN-13, 81
    // for EAN-8 and 95 for UPC-A, whose pattern has no quiet zones. Testing it first keeps the
    // cuts below within the string.
    if (schema.size() != inizio.size() + 14 * meta + 5 + fine.size() || !schema.startsWith(inizio) ||
        !schema.endsWith(fine) || schema.mid(inizio.size() + 7 * meta, 5) != QLatin1String("01010"))
        return std::nullopt;
    // Adds the letter of the set that matched to insieme, because in EAN-13 the order of the sets
    // is data too.
    auto cifra = [](const QString &moduli, const QString &insiemi, QString &insieme) {
        for (const QChar x : insiemi)
            for (int d = 0; d <= 9; ++d)
                if (BarCode::ModuliEan(x.toLatin1(), d) == moduli) {
                    insieme += x;
                    return d;
                }
        return -1;
    };
    QString testo, insiemi, scarto;
    for (int i = 0; i < 2 * meta; ++i) {
        const bool destra = i >= meta;
        // The right half is shifted by the five modules of the centre guard: in EAN-13 digit 6
        // starts at 14 + 42 + 5 = 61.
        const int da = inizio.size() + 7 * i + (destra ? 5 : 0);
        // Only the left half may mix sets, so the letters of the right half go to scarto and are
        // not used.
        const int d = cifra(schema.mid(da, 7), destra ? QStringLiteral("C") : QStringLiteral("AB"),
                            destra ? scarto : insiemi);
        if (d < 0)
            return std::nullopt;
        testo += QString::number(d);
    }
    // Twelve digits are drawn and the thirteenth is implied: left sets "ABAABB" put a 4 in front.
    // A set order outside the table is no valid symbol.
    if (s == Simbologia::Ean13) {
        for (int d = 0; d <= 9; ++d)
            if (insiemi == QLatin1String(kParitaEan13[d]))
                return QString::number(d) + testo;
        return std::nullopt;
    }
    // EAN-8 and UPC-A have no implied digit, so their left half must be all set A.
    if (insiemi != QString(meta, u'A'))
        return std::nullopt;
    return testo;
}

// The asterisk is included because it is the start and stop character and must be recognised like
// the others.
inline const QString kCaratteri39 = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*");

inline std::optional<QString> LeggiCode39(const QString &schema)
{
    const QList<Corsa> c = Corse(schema);
    // Each character takes nine elements and one gap, the last one included. The pattern must
    // therefore begin with a bar, without a quiet zone, and end with a space.
    if (c.size() % 10 != 0)
        return std::nullopt;
    QString testo;
    for (qsizetype i = 0; i < c.size(); i += 10) {
        QString riga;
        for (int k = 0; k < 9; ++k) {
            const Corsa &e = c[i + k];
            // Elements at even places must be bars and the others spaces, either one or three
            // modules wide.
            if (e.barra != (k % 2 == 0) || (e.lung != 1 && e.lung != 3))
                return std::nullopt;
            riga += e.lung == 3 ? u'1' : u'0';
        }
        if (c[i + 9].barra || c[i + 9].lung != 1)
            return std::nullopt;
        // Stays null when no character matches, as the null character is not in the alphabet.
        QChar trovato;
        for (const QChar x : kCaratteri39)
            if (BarCode::ElementiCode39(x) == riga)
                trovato = x;
        if (trovato.isNull())
            return std::nullopt;
        testo += trovato;
    }
    // At least two characters, so that a lone asterisk cannot serve as both start and stop. "**"
    // reads as an empty text.
    if (testo.size() < 2 || !testo.startsWith(u'*') || !testo.endsWith(u'*'))
        return std::nullopt;
    return testo.mid(1, testo.size() - 2);
}

// Code 128: the values of the symbols (start, data, check), checked against the stop and
// the check value; nullopt when the widths do not read.
inline std::optional<QList<int>> ValoriCode128(const QString &larghezze)
{
    // The stop has seven widths and each other symbol six, so what is left without the stop must
    // divide by 6.
    if (!larghezze.endsWith(QLatin1String("2331112")) || (larghezze.size() - 7) % 6 != 0)
        return std::nullopt;
    // Built once, at the first call, from the encoder's own table. Values 103 to 105 are the start
    // symbols.
    static const QHash<QString, int> inversa = [] {
        QHash<QString, int> h;
        for (int v = 0; v <= 105; ++v)
            h.insert(BarCode::ElementiCode128(v), v);
        return h;
    }();
    QList<int> valori;
    // The bound leaves out the stop: with 25 widths i takes 0, 6 and 12, giving three symbols.
    for (qsizetype i = 0; i + 7 < larghezze.size(); i += 6) {
        const auto it = inversa.find(larghezze.mid(i, 6));
        if (it == inversa.end())
            return std::nullopt;
        valori.append(*it);
    }
    if (valori.size() < 2)
        return std::nullopt;
    // The start counts once and each data symbol is multiplied by its place, from 1. Start 104 and
    // a single "A", value 33, make 137, and 137 modulo 103 is a check value of 34.
    long long somma = valori[0];
    for (qsizetype k = 1; k + 1 < valori.size(); ++k)
        somma += k * valori[k];
    if (somma % 103 != valori.last())
        return std::nullopt;
    return valori;
}

inline std::optional<QString> LeggiCode128(const QString &larghezze)
{
    const auto valori = ValoriCode128(larghezze);
    // Only starts B (104) and C (105) are read; a start A is refused although its value is in the
    // table.
    if (!valori || (valori->first() != 104 && valori->first() != 105))
        return std::nullopt;
    bool setC = valori->first() == 105;
    QString testo;
    // Skips the start and the check value, which ValoriCode128 has already tested.
    for (qsizetype k = 1; k + 1 < valori->size(); ++k) {
        // After start C, the values 12, 100, 33 read as "12", a switch to set B, then "A" (33 + 32
        // = 65). A pair keeps its leading zero, so 5 gives "05".
        const int v = valori->at(k);
        // Set C: pairs 00 to 99, Code B 100; set B: characters 0 to 94, Code C 99.
        if (setC && v == 100)
            setC = false;
        else if (setC && v <= 99)
            testo += QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
        else if (!setC && v == 99)
            setC = true;
        else if (!setC && v <= 94)
            testo += QChar(v + 32);
        else
            return std::nullopt;
    }
    return testo;
}

// The text the symbol carries, as its encoder writes it into the completed code.
inline std::optional<QString> Leggi(Simbologia s, const BarCode::Simbolo &simbolo)
{
    switch (s) {
    case Simbologia::Code128:
        return LeggiCode128(simbolo.Schema);
    case Simbologia::Code39:
    // Code 32 is read with the Code 39 alphabet, so the text is the one drawn in those characters.
    case Simbologia::Code32:
        return LeggiCode39(simbolo.Schema);
    case Simbologia::Ean13:
    case Simbologia::Ean8:
    case Simbologia::UpcA:
        return LeggiEan(s, simbolo.Schema);
    // Whatever has no case above must have a row in kMembri.
    default:
        return Leggi2di5(s, simbolo.Schema);
    }
}

// Every encoder, with a text it accepts; Code 39 asks for its check character.
using Encoder = void (*)(InterfacciaStampa *, const QString &, float, float, float, float, bool, bool, QString &);

// Fixes the extra last argument, so that the function has the signature of Encoder; a default
// argument would not be part of a function pointer's type.
inline void CreaCode39ConControllo(InterfacciaStampa *st, const QString &c, float x, float y, float l, float a,
                                   bool n, bool s, QString &out)
{
    BarCode::CreaCode39(st, c, x, y, l, a, n, s, out, true);
}

// The EAN and UPC samples come without their check digit, so the text read back is one digit
// longer: 12 digits for EAN-13 give 13. Interleaved has an even number of digits because they are
// drawn in pairs.
inline const struct {
    Simbologia s;
    Encoder crea;
    const char *dati;
} kEncoder[] = {
    {Simbologia::Code128, BarCode::CreaCode128, "AB1234cd"},
    {Simbologia::BcdMatrix, BarCode::CreaBcdMatrix, "123"},
    {Simbologia::Code32, BarCode::CreaCode32, "12345678"},
    {Simbologia::Code39, CreaCode39ConControllo, "code39"},
    {Simbologia::Ean13, BarCode::CreaEan13, "400638133393"},
    {Simbologia::UpcA, BarCode::CreaUpcA, "03600029145"},
    {Simbologia::Ean8, BarCode::CreaEan8, "9638507"},
    {Simbologia::Matrix3Bar, BarCode::CreaMatrix3Bar, "123"},
    {Simbologia::Bar5, BarCode::CreaBar5, "123"},
    {Simbologia::Compress, BarCode::CreaCompress, "123"},
    {Simbologia::Datalogic, BarCode::CreaDatalogic, "123"},
    {Simbologia::Industrial, BarCode::CreaIndustrial, "123"},
    {Simbologia::Interleaved, BarCode::CreaInterleaved, "1234"},
};

} // namespace LettoreSchemi
