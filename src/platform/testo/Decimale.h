#pragma once
// An exact decimal number: a sign, a whole coefficient of any size and a power of ten. Every
// money computation of the program goes through it: read each input as the figure it reads
// (a double at 15 significant digits, a text as written), add, subtract and multiply exactly,
// and round once, at the end, to a multiple of a power of ten. No binary rest left over by a
// subtraction or a division can then decide a half cent.
//
//   // 6,60 at a discount of 87,5 %: 0,825 exactly, 0,83 rounded (halves away from zero)
//   const Decimale netto = Decimale(6.60) * (Decimale(100) - Decimale(87.5)) * Decimale(1, -2);
//   double a = netto.Arrotondato(-2).ADouble();                              // 0.83
//   // a quotient is rounded once, exactly: 100 × 0,02 / (100 − 96,8) = 0,625 → 0,63
//   double b = (Decimale(100) * Decimale(0.02)).Diviso(Decimale(100) - Decimale(96.8), -2).ADouble();
//
// Exponents stay within ±Decimale::EsponenteMassimo; an operation that would leave that range
// (or divide by zero) throws std::overflow_error (std::domain_error): no result is made up.
#include <QString>

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <optional>
#include <string>
#include <string_view>

namespace DecimaleInterno {

// The coefficient's limbs: little-endian base 2^32. The till's amounts need a few limbs at
// most, kept inside the value; longer coefficients go to the heap. Only what the arithmetic
// uses of a vector.
class Limbi {
public:
    Limbi() = default;
    explicit Limbi(std::size_t n) { Ridimensiona(n); } // n zero limbs
    Limbi(std::initializer_list<std::uint32_t> l)
    {
        Riserva(l.size());
        for (std::uint32_t x : l)
            mDati[mN++] = x;
    }
    Limbi(const Limbi &o) { Copia(o); }
    Limbi(Limbi &&o) noexcept { Sposta(o); }
    Limbi &operator=(const Limbi &o)
    {
        if (this != &o) {
            mN = 0;
            Copia(o);
        }
        return *this;
    }
    Limbi &operator=(Limbi &&o) noexcept
    {
        if (this != &o) {
            Libera();
            Sposta(o);
        }
        return *this;
    }
    ~Limbi() { Libera(); }

    std::size_t size() const { return mN; }
    bool empty() const { return mN == 0; }
    std::uint32_t &operator[](std::size_t i) { return mDati[i]; }
    std::uint32_t operator[](std::size_t i) const { return mDati[i]; }
    std::uint32_t &back() { return mDati[mN - 1]; }
    std::uint32_t back() const { return mDati[mN - 1]; }
    std::uint32_t *begin() { return mDati; }
    std::uint32_t *end() { return mDati + mN; }
    const std::uint32_t *begin() const { return mDati; }
    const std::uint32_t *end() const { return mDati + mN; }
    void pop_back() { --mN; }
    void push_back(std::uint32_t x)
    {
        if (mN == mCap)
            Riserva(mCap * 2);
        mDati[mN++] = x;
    }
    void clear() { mN = 0; }
    // Grows with zero limbs or shrinks.
    void Ridimensiona(std::size_t n)
    {
        Riserva(n);
        std::fill(mDati + std::min(n, mN), mDati + n, 0u);
        mN = n;
    }

private:
    static constexpr std::size_t kInterni = 6;

    void Riserva(std::size_t n)
    {
        if (n <= mCap)
            return;
        auto *nuovi = new std::uint32_t[n];
        std::copy(mDati, mDati + mN, nuovi);
        Libera();
        mDati = nuovi;
        mCap = n;
    }
    void Libera()
    {
        if (mDati != mInterni)
            delete[] mDati;
        mDati = mInterni;
        mCap = kInterni;
    }
    // Into an empty value.
    void Copia(const Limbi &o)
    {
        Riserva(o.mN);
        std::copy(o.mDati, o.mDati + o.mN, mDati);
        mN = o.mN;
    }
    // Into a value holding no heap block; o is left empty.
    void Sposta(Limbi &o)
    {
        if (o.mDati == o.mInterni) {
            std::copy(o.mDati, o.mDati + o.mN, mInterni);
        } else {
            mDati = o.mDati;
            mCap = o.mCap;
            o.mDati = o.mInterni;
            o.mCap = kInterni;
        }
        mN = o.mN;
        o.mN = 0;
    }

    std::uint32_t *mDati = mInterni;
    std::size_t mN = 0;
    std::size_t mCap = kInterni;
    std::uint32_t mInterni[kInterni];
};

} // namespace DecimaleInterno

class Decimale {
public:
    // How a value is brought onto a multiple: "A" nearest (halves away from zero), "S" upward,
    // "I" downward, "T" toward zero.
    enum class Modo { Vicino, Su, Giu, Tronca };
    // The mode of a letter (case and blanks ignored); any other letter is "A".
    static Modo ModoDaLettera(const QString &lettera);

    static constexpr std::int64_t EsponenteMassimo = 100000;

    Decimale() = default; // 0
    // intero × 10^esponente: Decimale(5, -1) is 0,5. Whole numbers convert on their own.
    template <std::integral T>
    Decimale(T intero, std::int64_t esponente = 0) // NOLINT(google-explicit-constructor)
    {
        if constexpr (std::is_signed_v<T>)
            Imposta(intero < 0, intero < 0 ? 0 - static_cast<std::uint64_t>(intero) : static_cast<std::uint64_t>(intero),
                    esponente);
        else
            Imposta(false, static_cast<std::uint64_t>(intero), esponente);
    }
    // The double as the decimal it reads at 15 significant digits (2.675 is 2,675, 0.1 + 0.2 is
    // 0,3). A value that is not finite throws std::domain_error.
    explicit Decimale(double valore);

    // C notation ("-1234.5", "1e-3", ".5"); nullopt when the text is no number. Digits beyond
    // the fortieth significant one are kept only as "something more", which no rounding to
    // fewer digits can tell from the exact value.
    static std::optional<Decimale> DaTestoC(std::string_view testo);
    // The double a text in C notation reads as, as strtod reads it in the "C" locale, whatever
    // the process's locale: the system's own (Italian at a till) would stop at the point.
    static double DoppioDaTestoC(const char *testo);
    // 10^k for 0 ≤ k ≤ Pot10DoppioMassima: the powers of ten a double holds exactly.
    static constexpr int Pot10DoppioMassima = 22;
    static double Pot10Doppio(int k)
    {
        static constexpr double potenze[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        static_assert(sizeof potenze / sizeof *potenze == Pot10DoppioMassima + 1);
        return potenze[k];
    }

    Decimale operator-() const;
    friend Decimale operator+(const Decimale &a, const Decimale &b);
    friend Decimale operator-(const Decimale &a, const Decimale &b);
    friend Decimale operator*(const Decimale &a, const Decimale &b);
    // -1, 0, 1 as a is below, equal to or above b.
    friend int Confronta(const Decimale &a, const Decimale &b);
    friend bool operator==(const Decimale &a, const Decimale &b) { return Confronta(a, b) == 0; }
    friend bool operator<(const Decimale &a, const Decimale &b) { return Confronta(a, b) < 0; }
    friend bool operator>(const Decimale &a, const Decimale &b) { return Confronta(a, b) > 0; }
    friend bool operator<=(const Decimale &a, const Decimale &b) { return Confronta(a, b) <= 0; }
    friend bool operator>=(const Decimale &a, const Decimale &b) { return Confronta(a, b) >= 0; }

    // The value rounded to a multiple of 10^esponente (esponente −2: to the cent).
    Decimale Arrotondato(std::int64_t esponente, Modo modo = Modo::Vicino) const;
    // The value rounded to a multiple of passo × 10^esponente (passo taken without its sign).
    Decimale Arrotondato(const Decimale &passo, std::int64_t esponente, Modo modo = Modo::Vicino) const;
    // The exact quotient this / divisore rounded once to a multiple of 10^esponente.
    Decimale Diviso(const Decimale &divisore, std::int64_t esponente, Modo modo = Modo::Vicino) const;

    bool Zero() const { return mCoeff.empty(); }
    bool Negativo() const { return mNeg; }
    // The nearest double (±infinity beyond the double's range).
    double ADouble() const;
    // The value when it is a whole number that a 64-bit integer holds.
    std::optional<std::int64_t> Intero() const;
    // Plain C notation, no exponent, no trailing zeros after the point: "-1234.5", "0", "1e3" as "1000".
    std::string TestoC() const;

private:
    void Imposta(bool negativo, std::uint64_t modulo, std::int64_t esponente);
    template <typename U>
    static Decimale QuozienteParole(U n, U d, bool neg, std::int64_t esponente, Modo modo);

    bool mNeg = false;
    DecimaleInterno::Limbi mCoeff; // no leading zero limb; empty = 0
    std::int64_t mEsp = 0;
};
