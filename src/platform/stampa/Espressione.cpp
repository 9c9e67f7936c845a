/*
 * Compiles the text of an expression into a tree and evaluates it. Analizzatore cuts the text into
 * symbols and builds NodoEspr nodes by recursive descent; Valutazione walks the tree and asks
 * EventiEspressione for the names and functions it meets, apart from Se and Formato, which it
 * works out itself. Both stop at the first error and pass its text up. The ValutaEspr functions
 * hold the conversion rules between numbers, dates, flags and texts that the operators share. A
 * compiled tree can be evaluated repeatedly without parsing the text again.
 */
#include "platform/stampa/Espressione.h"

#include "platform/testo/FunzGen.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QVariantList>
#include <cmath>
#include <vector>

// Used both for the symbol read and for the operator stored in a Catena node, so the parser copies
// it across without translation.
enum class OpEspr { Or, And, Uguale, Diverso, Minore, Maggiore, MinoreUguale, MaggioreUguale, Piu, Meno, Unisci,
                    Per, Diviso, Mod };

// One node type serves the whole tree; tipo tells which fields count. An Assente node is an
// argument left out of a call and evaluates to an invalid QVariant. Not and the sign have one
// child, while a Catena has one child more than it has operators.
struct NodoEspr {
    enum class Tipo { Numero, Testo, Nome, Chiamata, Catena, Non, Opposto, Assente };
    Tipo tipo = Tipo::Assente;
    QVariant valore;                            // Numero, Testo
    QString nome;                               // Nome, Chiamata
    std::vector<Espressione::Albero> figli;     // arguments, operands
    std::vector<OpEspr> operatori;              // Catena: operatori[i] joins figli[i] and figli[i + 1]
};

namespace {

using Albero = Espressione::Albero;

// testo holds the digits of a number, the contents of a text or the spelling of a name; for Errore
// it holds the message to report. colonna counts from 0, and the message adds 1.
struct Simbolo {
    enum class Tipo { Fine, Numero, Testo, Nome, Aperta, Chiusa, Virgola, Op, Errore };
    Tipo tipo = Tipo::Fine;
    QString testo;
    OpEspr op = OpEspr::Or;
    int colonna = 0;
};

bool inizioNome(QChar c) { return c.isLetter(); }
// A dot is part of a name, so "Cliente.Nome" is a single symbol. An underscore may follow but not
// begin one.
bool parteNome(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'.'; }

// Works with one symbol of look-ahead: mS is the symbol not yet used, and a method that uses it
// calls avanza to fetch the next. A null Albero means failure, and each caller must hand it on at
// once.
class Analizzatore {
public:
    explicit Analizzatore(const QString &testo) : mT(testo) { avanza(); }

    Albero tutto(QString *errore)
    {
        Albero a = espr();
        // A complete expression may be followed by something that does not belong to it: "1 2"
        // yields a tree for 1 and then fails with "testo in più alla colonna 3".
        if (a && mS.tipo == Simbolo::Tipo::Errore)
            a = sbaglio(mS.testo);
        else if (a && mS.tipo != Simbolo::Tipo::Fine)
            a = sbaglio(QStringLiteral("testo in più"));
        if (!a && errore)
            *errore = mErrore;
        return a;
    }

private:
    Albero sbaglio(const QString &perche)
    {
        // The first error is kept, because it is nearest to the cause. The column is that of the
        // current symbol, so this has to be called before avanza moves on.
        if (mErrore.isEmpty())
            mErrore = perche + QStringLiteral(" alla colonna ") + QString::number(mS.colonna + 1);
        return nullptr;
    }

    void avanza()
    {
        while (mI < mT.size() && mT[mI].isSpace())
            ++mI;
        // Starts from a fresh symbol of type Fine, which is what remains when the text has run
        // out.
        mS = Simbolo();
        mS.colonna = static_cast<int>(mI);
        if (mI >= mT.size())
            return;
        const QChar c = mT[mI];
        // isDigit also accepts digits of other scripts, hence the test for ASCII.
        if (c.isDigit() && c.unicode() < 128) {
            const qsizetype da = mI;
            while (mI < mT.size() && mT[mI].unicode() < 128 && mT[mI].isDigit())
                ++mI;
            // The dot belongs to the number just when a digit follows. There is no exponent: "1e5"
            // reads as the number 1 and the name "e5", which the parser then rejects as extra
            // text.
            if (mI + 1 < mT.size() && mT[mI] == u'.' && mT[mI + 1].unicode() < 128 && mT[mI + 1].isDigit()) {
                ++mI;
                while (mI < mT.size() && mT[mI].unicode() < 128 && mT[mI].isDigit())
                    ++mI;
            }
            mS.tipo = Simbolo::Tipo::Numero;
            mS.testo = mT.mid(da, mI - da);
            return;
        }
        if (c == u'"') {
            ++mI;
            QString t;
            for (;;) {
                // The symbol's column is still that of the opening quote, so the message points
                // there and not to the end of the text.
                if (mI >= mT.size()) {
                    mS.tipo = Simbolo::Tipo::Errore;
                    mS.testo = QStringLiteral("testo senza chiusura");
                    return;
                }
                if (mT[mI] == u'"') {
                    if (mI + 1 < mT.size() && mT[mI + 1] == u'"') { // "" is a quote inside the text
                        t += u'"';
                        mI += 2;
                        continue;
                    }
                    ++mI;
                    break;
                }
                t += mT[mI++];
            }
            mS.tipo = Simbolo::Tipo::Testo;
            mS.testo = t;
            return;
        }
        if (inizioNome(c)) {
            const qsizetype da = mI;
            while (mI < mT.size() && parteNome(mT[mI]))
                ++mI;
            mS.testo = mT.mid(da, mI - da);
            mS.tipo = Simbolo::Tipo::Nome;
            // "Not" is missing on purpose from this list: it stays a name here, and n() recognises
            // it where a negation may stand. "Not(x)" is therefore a negation and no function
            // call.
            static const std::pair<const char16_t *, OpEspr> parole[] = {
                {u"or", OpEspr::Or}, {u"and", OpEspr::And}, {u"mod", OpEspr::Mod}};
            for (const auto &[parola, op] : parole)
                if (mS.testo.compare(QStringView(parola), Qt::CaseInsensitive) == 0) {
                    mS.tipo = Simbolo::Tipo::Op;
                    mS.op = op;
                }
            return;
        }
        ++mI;
        // The character after the operator, null at the end of the text; it is used up only when
        // it completes "<>", "<=" or ">=".
        const QChar d = mI < mT.size() ? mT[mI] : QChar();
        mS.tipo = Simbolo::Tipo::Op;
        switch (c.unicode()) {
        case u'(': mS.tipo = Simbolo::Tipo::Aperta; return;
        case u')': mS.tipo = Simbolo::Tipo::Chiusa; return;
        case u',': mS.tipo = Simbolo::Tipo::Virgola; return;
        case u'+': mS.op = OpEspr::Piu; return;
        case u'-': mS.op = OpEspr::Meno; return;
        case u'&': mS.op = OpEspr::Unisci; return;
        case u'*': mS.op = OpEspr::Per; return;
        case u'/': mS.op = OpEspr::Diviso; return;
        case u'=': mS.op = OpEspr::Uguale; return;
        case u'<':
            if (d == u'>') { ++mI; mS.op = OpEspr::Diverso; }
            else if (d == u'=') { ++mI; mS.op = OpEspr::MinoreUguale; }
            else mS.op = OpEspr::Minore;
            return;
        case u'>':
            if (d == u'=') { ++mI; mS.op = OpEspr::MaggioreUguale; }
            else mS.op = OpEspr::Maggiore;
            return;
        default:
            mS.tipo = Simbolo::Tipo::Errore;
            mS.testo = QStringLiteral("carattere non previsto");
            return;
        }
    }

    bool eOp(OpEspr op) const { return mS.tipo == Simbolo::Tipo::Op && mS.op == op; }
    bool eNome(const char16_t *parola) const
    {
        return mS.tipo == Simbolo::Tipo::Nome && mS.testo.compare(QStringView(parola), Qt::CaseInsensitive) == 0;
    }

    // Guards the recursion: every nested level passes here.
    struct Livello {
        explicit Livello(int &p) : mP(p) { ++mP; }
        ~Livello() { --mP; }
        int &mP;
    };
    // Livello has already counted the level being entered, so a depth of exactly ProfonditaMassima
    // is still accepted. The limit also bounds the recursion of the evaluation, which follows the
    // same tree.
    bool troppoProfondo() const { return mProfondita > Espressione::ProfonditaMassima; }

    // One level of left-associated operators: a chain evaluated in a loop, so a long chain is
    // not a deep tree.
    template <typename Sotto>
    Albero catena(Sotto sotto, std::initializer_list<OpEspr> ops)
    {
        // "1 - 2 - 3" becomes one node with children 1, 2, 3 and two Meno operators, evaluated as
        // (1 - 2) - 3 = -4. An operand with no operator after it is returned as it is, without a
        // node around it.
        Albero primo = (this->*sotto)();
        if (!primo)
            return nullptr;
        std::shared_ptr<NodoEspr> n;
        for (;;) {
            bool trovato = false;
            for (OpEspr op : ops)
                trovato = trovato || eOp(op);
            if (!trovato)
                break;
            if (!n) {
                n = std::make_shared<NodoEspr>();
                n->tipo = NodoEspr::Tipo::Catena;
                n->figli.push_back(primo);
            }
            // The operator has to be stored before avanza overwrites mS.
            n->operatori.push_back(mS.op);
            avanza();
            Albero altro = (this->*sotto)();
            if (!altro)
                return nullptr;
            n->figli.push_back(altro);
        }
        return n ? Albero(n) : primo;
    }

    // The lowest precedence, and the entry point for brackets and arguments. From here down the
    // order is Or, And, Not, comparisons, then "+", "-" and "&" together, then "*", "/" and Mod
    // together, then the sign. "1 + 2 & 3" is thus (1 + 2) & 3, which gives "33".
    Albero espr()
    {
        Livello l(mProfondita);
        if (troppoProfondo())
            return sbaglio(QStringLiteral("espressione troppo annidata"));
        return catena(&Analizzatore::e, {OpEspr::Or});
    }
    Albero e() { return catena(&Analizzatore::n, {OpEspr::And}); }
    Albero n() { return eNome(u"not") ? unario(NodoEspr::Tipo::Non, &Analizzatore::n) : c(); }
    Albero c()
    {
        Albero a = s();
        if (!a)
            return nullptr;
        // A comparison takes two operands and does not chain: in "1 < 2 < 3" the second "<" is
        // left over, and tutto reports it as extra text at column 7.
        for (OpEspr op : {OpEspr::Uguale, OpEspr::Diverso, OpEspr::Minore, OpEspr::Maggiore, OpEspr::MinoreUguale,
                          OpEspr::MaggioreUguale})
            if (eOp(op)) {
                avanza();
                Albero b = s();
                if (!b)
                    return nullptr;
                auto nn = std::make_shared<NodoEspr>();
                nn->tipo = NodoEspr::Tipo::Catena;
                nn->figli = {a, b};
                nn->operatori = {op};
                return nn;
            }
        return a;
    }
    Albero s() { return catena(&Analizzatore::p, {OpEspr::Piu, OpEspr::Meno, OpEspr::Unisci}); }
    Albero p() { return catena(&Analizzatore::u, {OpEspr::Per, OpEspr::Diviso, OpEspr::Mod}); }
    // The sign binds tighter than "*" and may follow another operator, as in "2 * -3".
    Albero u() { return eOp(OpEspr::Meno) ? unario(NodoEspr::Tipo::Opposto, &Analizzatore::u) : prim(); }
    // "Not" and the sign: one level deeper for each.
    Albero unario(NodoEspr::Tipo tipo, Albero (Analizzatore::*sotto)())
    {
        Livello l(mProfondita);
        if (troppoProfondo())
            return sbaglio(QStringLiteral("espressione troppo annidata"));
        // Steps over "Not" or "-". The operand is read by the same rule that called this method,
        // which is how "Not Not a" and "--a" come to nest.
        avanza();
        Albero a = (this->*sotto)();
        if (!a)
            return nullptr;
        auto nn = std::make_shared<NodoEspr>();
        nn->tipo = tipo;
        nn->figli.push_back(a);
        return nn;
    }
    Albero prim()
    {
        auto nn = std::make_shared<NodoEspr>();
        switch (mS.tipo) {
        case Simbolo::Tipo::Numero:
            nn->tipo = NodoEspr::Tipo::Numero;
            nn->valore = mS.testo.toDouble();
            avanza();
            return nn;
        case Simbolo::Tipo::Testo:
            nn->tipo = NodoEspr::Tipo::Testo;
            nn->valore = mS.testo;
            avanza();
            return nn;
        case Simbolo::Tipo::Aperta: {
            avanza();
            Albero a = espr();
            if (!a)
                return nullptr;
            if (mS.tipo != Simbolo::Tipo::Chiusa)
                return sbaglio(QStringLiteral("manca \")\""));
            avanza();
            // Brackets leave no node of their own; they show in the shape of the tree.
            return a;
        }
        case Simbolo::Tipo::Nome: {
            nn->nome = mS.testo;
            avanza();
            // A name is a call when "(" is the next symbol, even with blanks between them.
            if (mS.tipo != Simbolo::Tipo::Aperta) {
                nn->tipo = NodoEspr::Tipo::Nome;
                return nn;
            }
            // Lives until the call has been read, so the call itself counts as a level besides
            // those of its arguments.
            Livello l(mProfondita);
            if (troppoProfondo())
                return sbaglio(QStringLiteral("espressione troppo annidata"));
            nn->tipo = NodoEspr::Tipo::Chiamata;
            avanza();
            // "f()" has no arguments, so it must be told apart before the loop, which would read
            // the ")" as one missing argument.
            if (mS.tipo == Simbolo::Tipo::Chiusa) {
                avanza();
                return nn;
            }
            for (;;) {
                if (static_cast<int>(nn->figli.size()) >= Espressione::ArgomentiMassimi)
                    return sbaglio(QStringLiteral("troppi argomenti"));
                // "f(a,,b)" has three arguments with the middle one missing, and "f(a,)" has two.
                // The ")" or "," is not used up here; the checks below do that.
                if (mS.tipo == Simbolo::Tipo::Virgola || mS.tipo == Simbolo::Tipo::Chiusa) {
                    nn->figli.push_back(std::make_shared<NodoEspr>()); // a missing argument
                } else {
                    Albero a = espr();
                    if (!a)
                        return nullptr;
                    nn->figli.push_back(a);
                }
                if (mS.tipo == Simbolo::Tipo::Chiusa) {
                    avanza();
                    return nn;
                }
                if (mS.tipo != Simbolo::Tipo::Virgola)
                    return sbaglio(QStringLiteral("manca \")\""));
                avanza();
            }
        }
        case Simbolo::Tipo::Errore:
            return sbaglio(mS.testo);
        case Simbolo::Tipo::Fine:
            return sbaglio(QStringLiteral("espressione incompleta"));
        default:
            return sbaglio(QStringLiteral("simbolo non previsto"));
        }
    }

    // A reference: the text has to outlive the parser, as it does in Compila.
    const QString &mT;
    // The first character after the symbol held in mS.
    qsizetype mI = 0;
    Simbolo mS;
    int mProfondita = 0;
    QString mErrore;
};

bool eTesto(const QVariant &v) { return v.metaType().id() == QMetaType::QString; }

std::optional<QDate> dataDi(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().isValid() ? std::optional<QDate>(v.toDate()) : std::nullopt;
    case QMetaType::QDateTime:
        return v.toDateTime().isValid() ? std::optional<QDate>(v.toDateTime().date()) : std::nullopt;
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        // A text that reads as a number is left to the number rules and is not tried as a date.
        if (t.isEmpty() || FunzGen::ENumero(t))
            return std::nullopt;
        const QDate d = FunzGen::AData(t);
        // DataZero() counts as no date here, so a text that AData turns into it is treated as
        // plain text.
        if (!d.isValid() || d == FunzGen::DataZero())
            return std::nullopt;
        return d;
    }
    default:
        return std::nullopt;
    }
}

// A number for arithmetic: numbers, flags, texts reading as numbers or dates, the empty text and
// a missing value (0). Any other text is not a number.
bool numeroPerConto(const QVariant &v, double &x)
{
    // Tested first, because ENumerico answers false for a missing value and arithmetic wants it to
    // be 0.
    if (!v.isValid() || (eTesto(v) && v.toString().trimmed().isEmpty())) {
        x = 0;
        return true;
    }
    if (!ValutaEspr::ENumerico(v))
        return false;
    x = ValutaEspr::ANumero(v);
    return true;
}

// Tells a number from a date, which ENumerico accepts as numeric too.
bool eNumeroVero(const QVariant &v) { return v.isValid() && !dataDi(v) && FunzGen::ENumero(v); }

QString formatoData(const QDateTime &dt, const QString &maschera)
{
    // The system's date masks: d m y for the date, h n s for the time ("mm" after "h" is minutes).
    QString qt;
    // Tells minutes from months: "hh" sets it, a separator leaves it alone and "mm" uses it up.
    // "dd/mm/yyyy hh:mm" thus asks Qt for MM the first time and mm the second.
    bool dopoOra = false;
    for (qsizetype i = 0; i < maschera.size();) {
        const QChar c = maschera[i].toLower();
        qsizetype j = i;
        while (j < maschera.size() && maschera[j].toLower() == c)
            ++j;
        // A run of the same letter, in either case, is one field, and its length picks the form.
        // Four is the longest form Qt has for days, months and years.
        const qsizetype n = std::min<qsizetype>(j - i, 4);
        switch (c.unicode()) {
        case u'd': qt += QString(n, u'd'); dopoOra = false; break;
        case u'y': qt += n <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"); dopoOra = false; break;
        case u'h': qt += QString(std::min<qsizetype>(n, 2), u'H'); dopoOra = true; break;
        case u'n': qt += QString(std::min<qsizetype>(n, 2), u'm'); break;
        case u's': qt += QString(std::min<qsizetype>(n, 2), u's'); break;
        // Three or more letters mean the month's name even after an hour, since minutes have no
        // such form.
        case u'm':
            qt += dopoOra && n <= 2 ? QString(n, u'm') : QString(n, u'M');
            dopoOra = false;
            break;
        default: {
            QString letterale = maschera.mid(i, j - i);
            letterale.replace(QStringLiteral("'"), QStringLiteral("''"));
            qt += u'\'' + letterale + u'\'';
            break;
        }
        }
        i = j;
    }
    // The fixed locale gives Italian day and month names whatever the system's language.
    return QLocale(QLocale::Italian, QLocale::Italy).toString(dt, qt);
}

bool mascheraData(const QString &maschera)
{
    bool lettere = false;
    for (const QChar c : maschera) {
        const QChar l = c.toLower();
        // One "0" or "#" makes it a number mask, whatever letters stand beside it.
        if (l == u'0' || l == u'#')
            return false;
        if (l == u'd' || l == u'm' || l == u'y' || l == u'h' || l == u'n' || l == u's')
            lettere = true;
    }
    return lettere;
}

// Each method returns false on failure and leaves the reason in mErrore. The result parameter may
// by then hold a partial value, so callers must look at the return value first.
class Valutazione {
public:
    Valutazione(EventiEspressione *eventi, QString *errore) : mEventi(eventi), mErrore(errore) {}

    bool valuta(const NodoEspr &n, QVariant &r)
    {
        switch (n.tipo) {
        case NodoEspr::Tipo::Assente:
            r = QVariant();
            return true;
        case NodoEspr::Tipo::Numero:
        case NodoEspr::Tipo::Testo:
            r = n.valore;
            return true;
        case NodoEspr::Tipo::Nome:
            return nome(n.nome, r);
        case NodoEspr::Tipo::Chiamata:
            return chiamata(n, r);
        case NodoEspr::Tipo::Non: {
            QVariant a;
            if (!valuta(*n.figli[0], a))
                return false;
            r = !ValutaEspr::AVero(a);
            return true;
        }
        case NodoEspr::Tipo::Opposto: {
            QVariant a;
            if (!valuta(*n.figli[0], a))
                return false;
            double x = 0;
            if (!numeroPerConto(a, x))
                return sbaglio(QStringLiteral("Tipo non corrispondente: \"") + ValutaEspr::ATesto(a) + u'"');
            r = -x;
            return true;
        }
        case NodoEspr::Tipo::Catena: {
            if (!valuta(*n.figli[0], r))
                return false;
            // Folds from the left, with r as the running result. Each operand is evaluated before
            // its operator is applied, so And and Or do not stop early: "0 And 1 / 0" fails with
            // "Divisione per zero". Se is the way to guard an operand.
            for (size_t i = 0; i < n.operatori.size(); ++i) {
                QVariant b;
                if (!valuta(*n.figli[i + 1], b) || !opera(n.operatori[i], r, b))
                    return false;
            }
            return true;
        }
        }
        return sbaglio(QStringLiteral("Espressione non valida"));
    }

private:
    bool sbaglio(const QString &testo)
    {
        // Keeps the first message, which is why the string passed in has to start empty.
        if (mErrore && mErrore->isEmpty())
            *mErrore = testo;
        return false;
    }

    bool nome(const QString &nome, QVariant &r)
    {
        // Without an events object no name can be resolved; literals, operators, Se and Formato
        // still work.
        if (!mEventi)
            return sbaglio(QStringLiteral("Nome non definito: ") + nome);
        // An err of 0 means success. The definition is asked for before the value, so an unknown
        // name has its own message; for a value that fails, the text in des is preferred when
        // there is one.
        long err = 0;
        mEventi->EDefinito(nome, err);
        if (err != 0)
            return sbaglio(QStringLiteral("Nome non definito: ") + nome);
        QVariant v;
        QString des;
        mEventi->GetValore(nome, v, err, des);
        if (err != 0)
            return sbaglio(des.isEmpty() ? QStringLiteral("Valore non disponibile: ") + nome : des);
        r = v;
        return true;
    }

    bool chiamata(const NodoEspr &n, QVariant &r)
    {
        const auto arg = [&](size_t i, QVariant &v) {
            // An argument beyond those written reads like one left empty, so short calls of Se and
            // Formato need no special case.
            if (i >= n.figli.size()) {
                v = QVariant();
                return true;
            }
            return valuta(*n.figli[i], v);
        };
        // Se and Formato are tested before the events object is asked, so a function it defines
        // under either name is not reached.
        if (n.nome.compare(u"Se", Qt::CaseInsensitive) == 0) {
            if (n.figli.size() > 3)
                return sbaglio(QStringLiteral("Se vuole tre argomenti"));
            QVariant c;
            if (!arg(0, c))
                return false;
            // Just the chosen branch is evaluated: Se(y = 0, 0, x / y) does not divide when y is
            // 0.
            if (!arg(ValutaEspr::AVero(c) ? 1 : 2, r))
                return false;
            // A missing branch gives the empty text.
            if (!r.isValid())
                r = QString();
            return true;
        }
        if (n.nome.compare(u"Formato", Qt::CaseInsensitive) == 0) {
            if (n.figli.size() > 2)
                return sbaglio(QStringLiteral("Formato vuole due argomenti"));
            QVariant v, m;
            if (!arg(0, v) || !arg(1, m))
                return false;
            r = ValutaEspr::Formato(v, ValutaEspr::ATesto(m));
            return true;
        }
        if (!mEventi)
            return sbaglio(QStringLiteral("Funzione non definita: ") + n.nome);
        long err = 0;
        // Asked before the arguments are evaluated, so that an unknown function fails without the
        // calls its arguments might make.
        mEventi->FuncDefinita(n.nome, err);
        if (err != 0)
            return sbaglio(QStringLiteral("Funzione non definita: ") + n.nome);
        // What the function receives depends on the count: an invalid QVariant for no arguments,
        // the bare value for one, a QVariantList for more. Missing arguments keep their place in
        // the list as invalid values.
        QVariant param;
        if (n.figli.size() == 1) {
            if (!arg(0, param))
                return false;
        } else if (n.figli.size() > 1) {
            QVariantList lista;
            for (size_t i = 0; i < n.figli.size(); ++i) {
                QVariant v;
                if (!arg(i, v))
                    return false;
                lista.append(v);
            }
            param = lista;
        }
        QVariant v;
        QString des;
        mEventi->GetFuncValore(n.nome, param, v, err, des);
        if (err != 0)
            return sbaglio(des.isEmpty() ? QStringLiteral("Errore nella funzione ") + n.nome : des);
        r = v;
        return true;
    }

    bool confronta(OpEspr op, const QVariant &a, const QVariant &b, QVariant &r)
    {
        // opera passes the same variable as a and r, so the outcome is worked out in c before r is
        // written.
        int c = 0;
        const auto da = dataDi(a), db = dataDi(b);
        // Two numbers compare by size, so 10 comes after 9, which text order would reverse. Two
        // dates compare by day, without the time. Any other pair, a number with a date included,
        // compares as text without regard to case.
        if (eNumeroVero(a) && eNumeroVero(b)) {
            const double x = ValutaEspr::ANumero(a), y = ValutaEspr::ANumero(b);
            c = x < y ? -1 : (x > y ? 1 : 0);
        } else if (da && db) {
            c = *da < *db ? -1 : (*da > *db ? 1 : 0);
        } else {
            c = QString::compare(ValutaEspr::ATesto(a), ValutaEspr::ATesto(b), Qt::CaseInsensitive);
            c = c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        switch (op) {
        case OpEspr::Uguale: r = c == 0; break;
        case OpEspr::Diverso: r = c != 0; break;
        case OpEspr::Minore: r = c < 0; break;
        case OpEspr::Maggiore: r = c > 0; break;
        case OpEspr::MinoreUguale: r = c <= 0; break;
        default: r = c >= 0; break;
        }
        return true;
    }

    // Leaves the result in a, which is also the left operand, so that valuta can fold a chain in
    // one variable.
    bool opera(OpEspr op, QVariant &a, const QVariant &b)
    {
        switch (op) {
        case OpEspr::Or:
            a = ValutaEspr::AVero(a) || ValutaEspr::AVero(b);
            return true;
        case OpEspr::And:
            a = ValutaEspr::AVero(a) && ValutaEspr::AVero(b);
            return true;
        case OpEspr::Uguale:
        case OpEspr::Diverso:
        case OpEspr::Minore:
        case OpEspr::Maggiore:
        case OpEspr::MinoreUguale:
        case OpEspr::MaggioreUguale:
            return confronta(op, a, b, a);
        case OpEspr::Unisci: {
            const QString x = ValutaEspr::ATesto(a), y = ValutaEspr::ATesto(b);
            // Checked before joining, so a chain of "&" cannot build a text beyond the limit.
            if (x.size() + y.size() > Espressione::TestoMassimo)
                return sbaglio(QStringLiteral("Testo troppo lungo"));
            a = x + y;
            return true;
        }
        default:
            break;
        }
        // What is left is arithmetic. "+" adds and does not join texts; that is the work of "&".
        double x = 0, y = 0;
        if (!numeroPerConto(a, x))
            return sbaglio(QStringLiteral("Tipo non corrispondente: \"") + ValutaEspr::ATesto(a) + u'"');
        if (!numeroPerConto(b, y))
            return sbaglio(QStringLiteral("Tipo non corrispondente: \"") + ValutaEspr::ATesto(b) + u'"');
        double z = 0;
        switch (op) {
        case OpEspr::Piu: z = x + y; break;
        case OpEspr::Meno: z = x - y; break;
        case OpEspr::Per: z = x * y; break;
        case OpEspr::Diviso:
            if (y == 0)
                return sbaglio(QStringLiteral("Divisione per zero"));
            z = x / y;
            break;
        default: { // Mod works on whole numbers, as the operands rounded half to even
            // 7.5 Mod 3 is 8 % 3 = 2, since 7.5 rounds to the even 8. The remainder takes the sign
            // of the left operand: -7 Mod 3 gives -1.
            const double xi = std::nearbyint(x), yi = std::nearbyint(y);
            // Up to this size a double holds whole numbers exactly, so the conversion to qint64
            // loses nothing.
            if (std::fabs(xi) > 9e15 || std::fabs(yi) > 9e15)
                return sbaglio(QStringLiteral("Overflow"));
            // Tested after the rounding: 5 Mod 0.4 has a divisor of 0 as well.
            if (yi == 0)
                return sbaglio(QStringLiteral("Divisione per zero"));
            z = static_cast<double>(static_cast<qint64>(xi) % static_cast<qint64>(yi));
            break;
        }
        }
        // Catches results too large for a double, such as the product of two huge numbers.
        if (!std::isfinite(z))
            return sbaglio(QStringLiteral("Overflow"));
        a = z;
        return true;
    }

    EventiEspressione *mEventi;
    QString *mErrore;
};

// Not owned: whoever registers an object keeps it alive while it is registered, and passes nullptr
// to withdraw it.
Espressione *gRegistrato = nullptr;

} // namespace

Espressione::Albero Espressione::Compila(const QString &testo, QString *errore)
{
    // Refused before any parsing, which bounds the number of nodes a chain can make.
    if (testo.size() > LunghezzaMassima) {
        if (errore)
            *errore = QStringLiteral("espressione troppo lunga");
        return nullptr;
    }
    Analizzatore a(testo);
    return a.tutto(errore);
}

bool Espressione::Valuta(const NodoEspr &albero, QVariant &risultato, QString *errore) const
{
    // A string of its own, because the first-message rule of Valutazione needs an empty one and
    // the caller's may hold old text. errore is left untouched on success.
    QString e;
    Valutazione v(mEventi, &e);
    if (v.valuta(albero, risultato))
        return true;
    if (errore)
        *errore = e;
    return false;
}

// Parses the text on each call; for repeated evaluation, compile once and use the other overload.
// The prefix "Espressione errata: " marks an error in the text, while errors of evaluation come
// without it.
bool Espressione::Valuta(const QString &testo, QVariant &risultato, QString *errore) const
{
    QString e;
    const Albero a = Compila(testo, &e);
    if (!a) {
        if (errore)
            *errore = QStringLiteral("Espressione errata: ") + e;
        return false;
    }
    return Valuta(*a, risultato, errore);
}

namespace ValutaEspr {

void Registra(Espressione *espressione) { gRegistrato = espressione; }
Espressione *Registrato() { return gRegistrato; }

// Dates count as numeric because ANumero turns them into days. Missing and null values do not;
// numeroPerConto deals with missing ones itself.
bool ENumerico(const QVariant &valore)
{
    if (!valore.isValid() || valore.isNull())
        return false;
    if (eTesto(valore))
        return FunzGen::ENumero(valore) || dataDi(valore).has_value();
    return FunzGen::ENumero(valore) || dataDi(valore).has_value();
}

double ANumero(const QVariant &valore)
{
    if (!valore.isValid() || valore.isNull())
        return 0;
    // A date becomes its distance in days from DataZero(), so two dates nine days apart subtract
    // to 9. The time of day is dropped.
    if (const auto d = dataDi(valore))
        return static_cast<double>(FunzGen::DataZero().daysTo(*d));
    return FunzGen::ENumero(valore) ? FunzGen::ANumero(valore) : 0;
}

// The two unnamed parameters have no effect on the result.
QString ATesto(const QVariant &valore, bool, int)
{
    if (!valore.isValid() || valore.isNull())
        return QString();
    switch (valore.metaType().id()) {
    case QMetaType::Bool:
        return valore.toBool() ? QStringLiteral("Vero") : QStringLiteral("Falso");
    case QMetaType::QDate:
        return valore.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return valore.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float: {
        const double x = valore.toDouble();
        // Number literals are doubles, so without this case a whole result would depend on the
        // general format below. Under the limit the conversion to qint64 is exact.
        if (std::isfinite(x) && x == std::nearbyint(x) && std::fabs(x) < 1e15)
            return QString::number(static_cast<qint64>(x));
        // Fifteen digits hide the noise of binary fractions: 0.1 + 0.2 gives "0,3", with the
        // Italian comma.
        QString t = QString::number(x, 'g', 15);
        t.replace(u'.', u',');
        return t;
    }
    default:
        return valore.toString();
    }
}

bool AVero(const QVariant &valore)
{
    if (!valore.isValid() || valore.isNull())
        return false;
    if (eTesto(valore)) {
        const QString t = valore.toString().trimmed();
        // A text is true when it is one of these words or a number other than 0. Everything else,
        // "Falso" and a date written as text included, is false.
        for (const char16_t *si : {u"vero", u"true", u"s", u"si"})
            if (t.compare(QStringView(si), Qt::CaseInsensitive) == 0)
                return true;
        return FunzGen::ENumero(t) && FunzGen::ANumero(t) != 0;
    }
    return ANumero(valore) != 0;
}

QString Formato(const QVariant &valore, const QString &maschera)
{
    if (maschera.isEmpty() || !valore.isValid())
        return ATesto(valore);
    if (mascheraData(maschera)) {
        QDateTime dt;
        // Taken whole before dataDi is tried, which would keep the day and lose the time.
        if (valore.metaType().id() == QMetaType::QDateTime) {
            dt = valore.toDateTime();
        } else if (const auto d = dataDi(valore)) {
            dt = QDateTime(*d, QTime(0, 0));
            if (eTesto(valore)) { // a time after the date, if any
                const QString t = valore.toString().trimmed();
                const qsizetype spazio = t.indexOf(u' ');
                if (spazio > 0) {
                    const QTime ora = QTime::fromString(t.mid(spazio + 1).trimmed(), QStringLiteral("H:mm:ss"));
                    if (ora.isValid())
                        dt.setTime(ora);
                }
            }
        } else if (eNumeroVero(valore)) {
            // A number is read as days from DataZero(), its fraction as the time: 1.5 is noon of
            // the day after. floor keeps the fraction positive below zero, so -0.25 is 18:00 of
            // the day before.
            const double x = FunzGen::ANumero(valore);
            if (std::fabs(x) > 3e6)
                return ATesto(valore);
            dt = QDateTime(FunzGen::DataZero().addDays(static_cast<qint64>(std::floor(x))), QTime(0, 0))
                     .addSecs(static_cast<qint64>(std::llround((x - std::floor(x)) * 86400)));
        } else {
            return ATesto(valore);
        }
        return formatoData(dt, maschera);
    }
    if (eNumeroVero(valore)) {
        QString t = FunzGen::FormattaMaschera(FunzGen::ANumero(valore), maschera);
        // "000": as many integer digits as the mask has zeros, padded on the left.
        const QString intera = maschera.left(maschera.indexOf(u'.') < 0 ? maschera.size() : maschera.indexOf(u'.'));
        const qsizetype zeri = intera.count(u'0');
        // A comma in the mask's integer part turns the padding off. Otherwise, with mask "000", a
        // "7" from FormattaMaschera becomes "007" and "-7" becomes "-007", the zeros going in
        // after the sign.
        if (zeri > 1 && !intera.contains(u',')) {
            const qsizetype segno = t.startsWith(u'-') ? 1 : 0;
            const qsizetype virgola = t.indexOf(u',');
            const qsizetype cifre = (virgola < 0 ? t.size() : virgola) - segno;
            if (cifre < zeri)
                t.insert(segno, QString(zeri - cifre, u'0'));
        }
        return t;
    }
    // Neither a date nor a number fits the mask, so the value comes out as plain text.
    return ATesto(valore);
}

} // namespace ValutaEspr
