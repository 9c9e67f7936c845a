#include "platform/testo/Decimale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h> // newlocale, strtod_l: the "C" locale whatever the process's one
#include <iterator>
#include <stdexcept>
#include <tuple>

namespace {

// Whole numbers of any size: little-endian limbs of 32 bits, no leading zero limb.
using Limbi = DecimaleInterno::Limbi;

constexpr std::uint64_t kPot10[] = {1ull,
                                    10ull,
                                    100ull,
                                    1000ull,
                                    10000ull,
                                    100000ull,
                                    1000000ull,
                                    10000000ull,
                                    100000000ull,
                                    1000000000ull,
                                    10000000000ull,
                                    100000000000ull,
                                    1000000000000ull,
                                    10000000000000ull,
                                    100000000000000ull,
                                    1000000000000000ull,
                                    10000000000000000ull,
                                    100000000000000000ull,
                                    1000000000000000000ull,
                                    10000000000000000000ull};

// The value of at most two limbs.
std::uint64_t AU64(const Limbi &x) { return (x.size() > 1 ? std::uint64_t(x[1]) << 32 : 0) | (x.empty() ? 0 : x[0]); }

// x × 10^n when it stays within 64 bits.
bool PerPot10U64(std::uint64_t &x, std::int64_t n)
{
    return n >= 0 && n < static_cast<std::int64_t>(std::size(kPot10)) && !__builtin_mul_overflow(x, kPot10[n], &x);
}

using U128 = unsigned __int128;

// The value of at most four limbs.
U128 AU128(const Limbi &x)
{
    U128 v = 0;
    for (size_t i = x.size(); i-- > 0;)
        v = (v << 32) | x[i];
    return v;
}

Limbi DaU128(U128 x)
{
    Limbi a;
    while (x != 0) {
        a.push_back(static_cast<std::uint32_t>(x));
        x >>= 32;
    }
    return a;
}

// x × 10^n when it stays within 128 bits.
bool PerPot10U128(U128 &x, std::int64_t n)
{
    if (n < 0 || n > 38)
        return false;
    U128 p = 1;
    for (std::int64_t i = 0; i < n; ++i)
        p *= 10;
    if (x != 0 && p > ~U128(0) / x)
        return false;
    x *= p;
    return true;
}

void Taglia(Limbi &a)
{
    while (!a.empty() && a.back() == 0)
        a.pop_back();
}

Limbi DaU64(std::uint64_t x)
{
    Limbi a;
    while (x != 0) {
        a.push_back(static_cast<std::uint32_t>(x));
        x >>= 32;
    }
    return a;
}

int ConfrontaLimbi(const Limbi &a, const Limbi &b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

Limbi Somma(const Limbi &a, const Limbi &b)
{
    const Limbi &lungo = a.size() >= b.size() ? a : b;
    const Limbi &corto = a.size() >= b.size() ? b : a;
    Limbi r(lungo.size() + 1);
    std::uint64_t riporto = 0;
    for (size_t i = 0; i < lungo.size(); ++i) {
        riporto += std::uint64_t(lungo[i]) + (i < corto.size() ? corto[i] : 0);
        r[i] = static_cast<std::uint32_t>(riporto);
        riporto >>= 32;
    }
    r[lungo.size()] = static_cast<std::uint32_t>(riporto);
    Taglia(r);
    return r;
}

// a − b with a ≥ b.
Limbi Differenza(const Limbi &a, const Limbi &b)
{
    Limbi r(a.size());
    std::int64_t prestito = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        std::int64_t d = std::int64_t(a[i]) - (i < b.size() ? b[i] : 0) - prestito;
        prestito = d < 0 ? 1 : 0;
        r[i] = static_cast<std::uint32_t>(d + (prestito << 32));
    }
    Taglia(r);
    return r;
}

Limbi Prodotto(const Limbi &a, const Limbi &b)
{
    if (a.empty() || b.empty())
        return {};
    Limbi r(a.size() + b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        std::uint64_t riporto = 0;
        for (size_t j = 0; j < b.size(); ++j) {
            riporto += std::uint64_t(a[i]) * b[j] + r[i + j];
            r[i + j] = static_cast<std::uint32_t>(riporto);
            riporto >>= 32;
        }
        r[i + b.size()] = static_cast<std::uint32_t>(riporto);
    }
    Taglia(r);
    return r;
}

// a = a × m + somma
void MoltiplicaPiccolo(Limbi &a, std::uint32_t m, std::uint32_t somma = 0)
{
    std::uint64_t riporto = somma;
    for (auto &l : a) {
        riporto += std::uint64_t(l) * m;
        l = static_cast<std::uint32_t>(riporto);
        riporto >>= 32;
    }
    if (riporto != 0)
        a.push_back(static_cast<std::uint32_t>(riporto));
    Taglia(a);
}

// a = a / d; the remainder is returned.
std::uint32_t DividiPiccolo(Limbi &a, std::uint32_t d)
{
    std::uint64_t resto = 0;
    for (size_t i = a.size(); i-- > 0;) {
        const std::uint64_t corrente = (resto << 32) | a[i];
        a[i] = static_cast<std::uint32_t>(corrente / d);
        resto = corrente % d;
    }
    Taglia(a);
    return static_cast<std::uint32_t>(resto);
}

size_t Bit(const Limbi &a)
{
    if (a.empty())
        return 0;
    size_t n = (a.size() - 1) * 32;
    for (std::uint32_t t = a.back(); t != 0; t >>= 1)
        ++n;
    return n;
}

// Quotient and remainder. A one-limb divisor (every rate and percentage of the till) takes the
// short way; a longer one the bit-by-bit way, rare and small enough here.
std::pair<Limbi, Limbi> DividiLimbi(const Limbi &a, const Limbi &b)
{
    if (b.empty())
        throw std::domain_error("Decimale: divisione per zero");
    if (a.size() <= 2 && b.size() <= 2) {
        // Both within 64 bits (every amount of the till, and the power of ten a rounding divides
        // by): the machine's own division.
        const std::uint64_t x = AU64(a), y = AU64(b);
        return {DaU64(x / y), DaU64(x % y)};
    }
    if (b.size() == 1) {
        Limbi q = a;
        const std::uint32_t r = DividiPiccolo(q, b[0]);
        return {q, DaU64(r)};
    }
    if (ConfrontaLimbi(a, b) < 0)
        return {{}, a};
    Limbi q(a.size()), r;
    for (size_t i = Bit(a); i-- > 0;) {
        MoltiplicaPiccolo(r, 2, (a[i / 32] >> (i % 32)) & 1u);
        if (ConfrontaLimbi(r, b) >= 0) {
            r = Differenza(r, b);
            q[i / 32] |= 1u << (i % 32);
        }
    }
    Taglia(q);
    return {q, r};
}

void ControllaEsponente(std::int64_t e)
{
    if (e > Decimale::EsponenteMassimo || e < -Decimale::EsponenteMassimo)
        throw std::overflow_error("Decimale: esponente fuori portata");
}

// a × 10^n
Limbi PerPot10(Limbi a, std::int64_t n)
{
    if (a.empty())
        return a;
    if (n > 2 * Decimale::EsponenteMassimo + 100)
        throw std::overflow_error("Decimale: troppe cifre");
    for (; n >= 9; n -= 9)
        MoltiplicaPiccolo(a, 1000000000u);
    static constexpr std::uint32_t potenze[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    if (n > 0)
        MoltiplicaPiccolo(a, potenze[n]);
    return a;
}

std::string Cifre(Limbi a)
{
    if (a.empty())
        return "0";
    if (a.size() <= 2) {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, AU64(a));
        return std::string(buf, r.ptr);
    }
    std::string s;
    while (!a.empty()) {
        std::uint32_t r = DividiPiccolo(a, 1000000000u);
        for (int i = 0; i < 9; ++i) {
            s.push_back(static_cast<char>('0' + r % 10));
            r /= 10;
        }
    }
    while (s.size() > 1 && s.back() == '0')
        s.pop_back();
    std::reverse(s.begin(), s.end());
    return s;
}

// The count of decimal digits, at most one too many (from the bit length).
std::int64_t CifreStimate(const Limbi &a) { return static_cast<std::int64_t>(Bit(a) * 30103 / 100000) + 1; }

} // namespace

namespace {
Limbi DaParola(std::uint64_t x) { return DaU64(x); }
Limbi DaParola(U128 x) { return DaU128(x); }

// Whether a quotient that left a remainder goes one unit up: by the mode, the sign and, to the
// nearest, whether the remainder is at least half the divisor.
bool SuUno(Decimale::Modo modo, bool neg, bool almenoMezzo)
{
    switch (modo) {
    case Decimale::Modo::Vicino:
        return almenoMezzo;
    case Decimale::Modo::Su:
        return !neg;
    case Decimale::Modo::Giu:
        return neg;
    case Decimale::Modo::Tronca:
        break;
    }
    return false;
}
} // namespace

// n / d × 10^esponente rounded as the long way rounds it; d ≠ 0.
template <typename U>
Decimale Decimale::QuozienteParole(U n, U d, bool neg, std::int64_t esponente, Modo modo)
{
    U q = n / d;
    const U r = n % d;
    if (r != 0 && SuUno(modo, neg, r >= d - r)) // 2r ≥ d
        ++q; // r ≠ 0 means d ≥ 2: no overflow
    Decimale ris;
    ris.mCoeff = DaParola(q);
    ris.mNeg = neg && q != 0;
    ris.mEsp = q != 0 ? esponente : 0;
    return ris;
}

Decimale::Modo Decimale::ModoDaLettera(const QString &lettera)
{
    const QString m = lettera.trimmed().toUpper();
    if (m == u"S")
        return Modo::Su;
    if (m == u"I")
        return Modo::Giu;
    if (m == u"T")
        return Modo::Tronca;
    return Modo::Vicino;
}

void Decimale::Imposta(bool negativo, std::uint64_t modulo, std::int64_t esponente)
{
    ControllaEsponente(esponente);
    mCoeff = DaU64(modulo);
    mNeg = negativo && !mCoeff.empty();
    mEsp = mCoeff.empty() ? 0 : esponente;
}

Decimale::Decimale(double valore)
{
    if (!std::isfinite(valore))
        throw std::domain_error("Decimale: valore non finito");
    // c × 10^e, its coefficient without trailing zeros (the same value; shorter coefficients keep
    // the arithmetic in machine words).
    const auto imposta = [this](bool neg, std::uint64_t c, std::int64_t e) {
        while (c != 0 && c % 10 == 0) {
            c /= 10;
            ++e;
        }
        Imposta(neg, c, e);
    };
    // Most amounts are the double nearest to a decimal of a few places. When valore is the double
    // nearest to m / 10^k with m below 10^15, that decimal is what its fifteen digits read (a
    // decimal of at most fifteen digits comes back from its double unchanged): no text needed.
    const double modulo = std::fabs(valore);
    if (modulo >= 1e-14 && modulo < 1e15) {
        for (int k = 0; k < 15; ++k) {
            const double m = std::nearbyint(modulo * Pot10Doppio(k));
            if (m >= 1e15)
                break;
            if (m / Pot10Doppio(k) == modulo) {
                imposta(valore < 0, static_cast<std::uint64_t>(m), -k);
                return;
            }
        }
    }
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, valore, std::chars_format::scientific, 14);
    // "[-]d.ddddddddddddddde±x…": the fifteen digits as the coefficient.
    const char *p = buf;
    const bool neg = *p == '-';
    if (neg)
        ++p;
    std::uint64_t c = 0;
    int cifre = 0;
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p != '.') {
            c = c * 10 + static_cast<std::uint64_t>(*p - '0');
            ++cifre;
        }
    std::int64_t e = 0;
    if (p < r.ptr && std::from_chars(p + 1 + (p[1] == '+'), r.ptr, e).ptr != r.ptr)
        throw std::logic_error("Decimale: lettura del double");
    imposta(neg, c, e - (cifre - 1));
}

std::optional<Decimale> Decimale::DaTestoC(std::string_view s)
{
    constexpr int massimeCifre = 40;
    Decimale d;
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        d.mNeg = s[i] == '-';
        ++i;
    }
    int cifre = 0, significative = 0;
    bool punto = false, altro = false;
    std::int64_t esp = 0;
    // The significant digits go into the coefficient nine at a time.
    static constexpr std::uint32_t potenze[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000,
                                                1000000000};
    std::uint32_t blocco = 0;
    int nelBlocco = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            ++cifre;
            if (significative == 0 && c == '0') {
                if (punto)
                    --esp;
                continue;
            }
            if (significative >= massimeCifre) {
                altro = altro || c != '0';
                if (!punto)
                    ++esp;
                continue;
            }
            blocco = blocco * 10 + static_cast<std::uint32_t>(c - '0');
            if (++nelBlocco == 9) {
                MoltiplicaPiccolo(d.mCoeff, potenze[9], blocco);
                blocco = 0;
                nelBlocco = 0;
            }
            ++significative;
            if (punto)
                --esp;
        } else if (c == '.' && !punto) {
            punto = true;
        } else {
            break;
        }
    }
    if (nelBlocco > 0)
        MoltiplicaPiccolo(d.mCoeff, potenze[nelBlocco], blocco);
    if (cifre == 0)
        return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        std::int64_t segno = 1;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            segno = s[i] == '-' ? -1 : 1;
            ++i;
        }
        std::int64_t e = 0;
        int ce = 0;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++ce)
            e = std::min<std::int64_t>(e * 10 + (s[i] - '0'), 10 * EsponenteMassimo);
        if (ce == 0)
            return std::nullopt;
        esp += segno * e;
    }
    if (i != s.size())
        return std::nullopt;
    if (altro) {
        // One more digit stands for the dropped ones: it lies strictly between the same
        // rounding boundaries as the exact value.
        MoltiplicaPiccolo(d.mCoeff, 10, 1);
        --esp;
    }
    if (d.mCoeff.empty())
        return Decimale();
    if (esp > EsponenteMassimo || esp < -EsponenteMassimo)
        return std::nullopt;
    d.mEsp = esp;
    return d;
}

Decimale Decimale::operator-() const
{
    Decimale r = *this;
    r.mNeg = !r.mNeg && !r.mCoeff.empty();
    return r;
}

Decimale operator+(const Decimale &a, const Decimale &b)
{
    if (a.Zero())
        return b;
    if (b.Zero())
        return a;
    const std::int64_t e = std::min(a.mEsp, b.mEsp);
    if (a.mCoeff.size() <= 2 && b.mCoeff.size() <= 2) {
        // Both aligned coefficients within 64 bits (the till's amounts): the same sum in machine words.
        std::uint64_t x = AU64(a.mCoeff), y = AU64(b.mCoeff), z = 0;
        if (PerPot10U64(x, a.mEsp - e) && PerPot10U64(y, b.mEsp - e)) {
            Decimale r;
            r.mEsp = e;
            if (a.mNeg == b.mNeg) {
                if (!__builtin_add_overflow(x, y, &z)) {
                    r.mCoeff = DaU64(z);
                    r.mNeg = a.mNeg;
                    return r;
                }
            } else {
                if (x == y)
                    return Decimale();
                r.mCoeff = DaU64(x > y ? x - y : y - x);
                r.mNeg = x > y ? a.mNeg : b.mNeg;
                return r;
            }
        }
    }
    const Limbi ma = PerPot10(a.mCoeff, a.mEsp - e);
    const Limbi mb = PerPot10(b.mCoeff, b.mEsp - e);
    Decimale r;
    r.mEsp = e;
    if (a.mNeg == b.mNeg) {
        r.mCoeff = Somma(ma, mb);
        r.mNeg = a.mNeg;
    } else {
        const int c = ConfrontaLimbi(ma, mb);
        if (c == 0)
            return Decimale();
        r.mCoeff = c > 0 ? Differenza(ma, mb) : Differenza(mb, ma);
        r.mNeg = c > 0 ? a.mNeg : b.mNeg;
    }
    return r;
}

Decimale operator-(const Decimale &a, const Decimale &b) { return a + (-b); }

Decimale operator*(const Decimale &a, const Decimale &b)
{
    if (a.Zero() || b.Zero())
        return Decimale();
    ControllaEsponente(a.mEsp + b.mEsp);
    Decimale r;
    r.mCoeff = Prodotto(a.mCoeff, b.mCoeff);
    r.mNeg = a.mNeg != b.mNeg;
    r.mEsp = a.mEsp + b.mEsp;
    return r;
}

int Confronta(const Decimale &a, const Decimale &b)
{
    const Decimale d = a - b;
    return d.Zero() ? 0 : (d.mNeg ? -1 : 1);
}

Decimale Decimale::Diviso(const Decimale &divisore, std::int64_t esponente, Modo modo) const
{
    if (divisore.Zero())
        throw std::domain_error("Decimale: divisione per zero");
    esponente = std::clamp(esponente, -EsponenteMassimo, EsponenteMassimo);
    if (Zero())
        return Decimale();
    const bool neg = mNeg != divisore.mNeg;
    // this / divisore / 10^esponente = (coeff / coeffDivisore) × 10^k
    const std::int64_t k = mEsp - divisore.mEsp - esponente;
    // Dividend and divisor, brought to the same scale, within 64 or 128 bits (every amount, rate
    // and product of two of them at the till): the same quotient and rounding in machine words.
    if (mCoeff.size() <= 2 && divisore.mCoeff.size() <= 2) {
        std::uint64_t n = AU64(mCoeff), d = AU64(divisore.mCoeff);
        if (k >= 0 ? PerPot10U64(n, k) : PerPot10U64(d, -k))
            return QuozienteParole(n, d, neg, esponente, modo);
    }
    if (mCoeff.size() <= 4 && divisore.mCoeff.size() <= 4) {
        U128 n = AU128(mCoeff), d = AU128(divisore.mCoeff);
        if (k >= 0 ? PerPot10U128(n, k) : PerPot10U128(d, -k))
            return QuozienteParole(n, d, neg, esponente, modo);
    }
    Limbi q, r, den;
    if (CifreStimate(mCoeff) + k < CifreStimate(divisore.mCoeff) - 2) {
        // Far below a tenth of the unit: the quotient is 0 with a remainder below half.
        r = {1};
        den = {3};
    } else {
        Limbi num = mCoeff;
        den = divisore.mCoeff;
        if (k >= 0)
            num = PerPot10(std::move(num), k);
        else
            den = PerPot10(std::move(den), -k);
        std::tie(q, r) = DividiLimbi(num, den);
    }
    if (!r.empty()) {
        bool almenoMezzo = false;
        if (modo == Modo::Vicino) {
            Limbi doppio = r;
            MoltiplicaPiccolo(doppio, 2);
            almenoMezzo = ConfrontaLimbi(doppio, den) >= 0;
        }
        if (SuUno(modo, neg, almenoMezzo))
            q = Somma(q, {1});
    }
    Decimale ris;
    ris.mCoeff = std::move(q);
    ris.mNeg = neg && !ris.mCoeff.empty();
    ris.mEsp = ris.mCoeff.empty() ? 0 : esponente;
    return ris;
}

Decimale Decimale::Arrotondato(std::int64_t esponente, Modo modo) const
{
    if (esponente <= mEsp || Zero())
        return *this; // already a multiple
    return Diviso(Decimale(1), esponente, modo);
}

Decimale Decimale::Arrotondato(const Decimale &passo, std::int64_t esponente, Modo modo) const
{
    Decimale unita = passo.mNeg ? -passo : passo;
    if (unita.Zero())
        throw std::domain_error("Decimale: passo zero");
    unita.mEsp += std::clamp(esponente, -EsponenteMassimo, EsponenteMassimo);
    ControllaEsponente(unita.mEsp);
    return Diviso(unita, 0, modo) * unita;
}

double Decimale::ADouble() const
{
    if (Zero())
        return 0.0;
    if (mCoeff.size() <= 2 && mEsp >= -Pot10DoppioMassima && mEsp <= Pot10DoppioMassima) {
        // A coefficient below 2^53 and a power of ten up to 10^22 are both exact doubles: one
        // multiplication or division rounds once, to the very double the text reads as.
        const std::uint64_t c = AU64(mCoeff);
        if (c < (std::uint64_t(1) << 53)) {
            const double x = static_cast<double>(c);
            const int k = static_cast<int>(mEsp);
            const double v = k >= 0 ? x * Pot10Doppio(k) : x / Pot10Doppio(-k);
            return mNeg ? -v : v;
        }
    }
    const std::string s = (mNeg ? "-" : "") + Cifre(mCoeff) + "e" + std::to_string(mEsp);
    return DoppioDaTestoC(s.c_str());
}

double Decimale::DoppioDaTestoC(const char *testo)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(testo, nullptr, c);
}

std::optional<std::int64_t> Decimale::Intero() const
{
    if (Zero())
        return 0;
    Limbi m = mCoeff;
    if (mEsp > 0) {
        if (mEsp > 19)
            return std::nullopt;
        m = PerPot10(std::move(m), mEsp);
    } else {
        for (std::int64_t e = mEsp; e < 0; ++e)
            if (m.empty() || DividiPiccolo(m, 10) != 0)
                return std::nullopt;
    }
    if (m.size() > 2)
        return std::nullopt;
    const std::uint64_t u = (m.size() > 1 ? std::uint64_t(m[1]) << 32 : 0) | (m.empty() ? 0 : m[0]);
    if (mNeg) {
        if (u > std::uint64_t(1) << 63)
            return std::nullopt;
        return static_cast<std::int64_t>(0 - u);
    }
    if (u > static_cast<std::uint64_t>(INT64_MAX))
        return std::nullopt;
    return static_cast<std::int64_t>(u);
}

std::string Decimale::TestoC() const
{
    if (Zero())
        return "0";
    std::string c = Cifre(mCoeff);
    std::int64_t e = mEsp;
    // trailing zeros of the coefficient go into the exponent
    while (e < 0 && c.size() > 1 && c.back() == '0') {
        c.pop_back();
        ++e;
    }
    if (e >= 0) {
        c.append(static_cast<size_t>(e), '0');
    } else {
        const auto decimali = static_cast<size_t>(-e);
        if (c.size() <= decimali)
            c.insert(0, decimali - c.size() + 1, '0');
        c.insert(c.size() - decimali, 1, '.');
    }
    return (mNeg ? "-" : "") + c;
}
