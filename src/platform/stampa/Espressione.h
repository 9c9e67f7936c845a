#pragma once
// The expression evaluator of the print templates. It knows numbers, texts, the operators and
// two functions of its own (Se, Formato); every other name and function is asked of its caller
// through the four events, so a template can print whatever the caller knows.
//
//   espr := e {"Or" e}   e := n {"And" n}   n := ["Not"] c   c := s [op s]   (= <> < > <= >=)
//   s := p {("+"|"-"|"&") p}   p := u {("*"|"/"|"Mod") u}   u := ["-"] prim
//   prim := numero | "testo" | nome | nome "(" [espr] {"," [espr]} ")" | "(" espr ")"
//
// Stored expressions are outside data: parsing bounds the length and the nesting, evaluating
// bounds the texts it builds, and every fault is an error text, never a crash.
#include <QString>
#include <QVariant>
#include <memory>

// What the evaluator asks of its caller. An out-parameter left alone keeps what it held.
class EventiEspressione {
public:
    virtual ~EventiEspressione() = default;
    // plErr 0 when the function exists.
    virtual void FuncDefinita(const QVariant &pvCampo, long &plErr) = 0;
    // pvParam: the one argument, or a list from 0 whose missing elements are invalid variants.
    virtual void GetFuncValore(const QVariant &pvCampo, const QVariant &pvParam, QVariant &pvRitorno, long &plErr,
                               QString &psDesErr) = 0;
    // plErr 0 when the name is defined.
    virtual void EDefinito(const QVariant &pvCampo, long &plErr) = 0;
    virtual void GetValore(const QVariant &pvCampo, QVariant &pvRitorno, long &plErr, QString &psDesErr) = 0;
};

struct NodoEspr;

class Espressione {
public:
    // Bounds of a stored expression.
    static constexpr int LunghezzaMassima = 4000;  // characters of an expression
    static constexpr int ProfonditaMassima = 64;   // nesting of brackets, calls and signs
    static constexpr int TestoMassimo = 65536;     // characters of a text the evaluator builds
    static constexpr int ArgomentiMassimi = 64;    // arguments of one call

    using Albero = std::shared_ptr<const NodoEspr>;

    explicit Espressione(EventiEspressione *eventi = nullptr) : mEventi(eventi) {}
    void EventiSet(EventiEspressione *eventi) { mEventi = eventi; }
    EventiEspressione *Eventi() const { return mEventi; }

    // The parsed expression; null with the reason (Italian, with the column) when it is not one.
    static Albero Compila(const QString &testo, QString *errore);
    // The value of a parsed expression; false with the reason on an error.
    bool Valuta(const NodoEspr &albero, QVariant &risultato, QString *errore) const;
    // Parse and evaluate in one step.
    bool Valuta(const QString &testo, QVariant &risultato, QString *errore) const;

private:
    EventiEspressione *mEventi;
};

// The evaluator's conversions, used also by the callers on function arguments.
namespace ValutaEspr {
// The evaluator the run uses (the last registered); null after Registra(nullptr).
void Registra(Espressione *espressione);
Espressione *Registrato();
// A number, a flag (-1/0), a text in the Italian or C number form, a date as its day number
// (0 = 30/12/1899); anything else 0.
double ANumero(const QVariant &valore);
// True when ANumero reads a number or a date out of the value.
bool ENumerico(const QVariant &valore);
// Texts as they are; numbers in the Italian form without thousands points; flags "Vero"/"Falso";
// dates dd/mm/yyyy; a missing value the empty text.
QString ATesto(const QVariant &valore, bool flag = true, int modo = 0);
// The value as the condition of Se, And, Or and Not.
bool AVero(const QVariant &valore);
// Formato(v, maschera): a number mask for what reads as a number, a date mask (d, m, y, h, n, s)
// for what reads as a date; otherwise the text unchanged.
QString Formato(const QVariant &valore, const QString &maschera);
} // namespace ValutaEspr
