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

#include <concepts>
#include <cstdint>
#include <type_traits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

    bool mNeg = false;
    std::vector<std::uint32_t> mCoeff; // little-endian base 2^32, no leading zero limb; empty = 0
    std::int64_t mEsp = 0;
};
