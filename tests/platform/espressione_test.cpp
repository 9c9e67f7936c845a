// The template evaluator: precedence, operators, numbers against texts, its own functions, the
// caller's names and functions through the four events, and the bounds on stored expressions.
#include "platform/stampa/Espressione.h"

#include <gtest/gtest.h>

namespace {

// A caller that knows a few names and two functions, and writes down what it was asked.
class Chiamante : public EventiEspressione {
public:
    // One entry per event, as the event's name and the name asked for, in the order of arrival.
    // Tests compare the whole list, so an extra or repeated question fails them.
    QStringList chiesti;
    // The answer goes back through err: 0 for a known function, anything else for an unknown one.
    // Lowering the name first makes "SOMMA" and "Somma" the same.
    void FuncDefinita(const QVariant &f, long &err) override
    {
        chiesti << QStringLiteral("FuncDefinita ") + f.toString();
        const QString n = f.toString().toLower();
        err = n == u"somma" || n == u"argomenti" ? 0 : 1;
    }
    // The shape of param depends on the argument count: an invalid variant for none, the bare
    // value for one, a list for more. On success err and des are not written, so what the
    // evaluator passed in stands.
    void GetFuncValore(const QVariant &f, const QVariant &param, QVariant &ris, long &err, QString &des) override
    {
        chiesti << QStringLiteral("GetFuncValore ") + f.toString();
        if (f.toString().compare(u"argomenti", Qt::CaseInsensitive) == 0) {
            // Describes the arguments: "1:x" for one value, "[a|<assente>|b]" for a list.
            if (param.metaType().id() == QMetaType::QVariantList) {
                // An argument left empty arrives as an invalid variant that keeps its place:
                // "Argomenti(1, , 3)" gives three entries, not two.
                QStringList p;
                for (const QVariant &v : param.toList())
                    p << (v.isValid() ? ValutaEspr::ATesto(v) : QStringLiteral("<assente>"));
                ris = u'[' + p.join(u'|') + u']';
            } else {
                ris = param.isValid() ? QStringLiteral("1:") + ValutaEspr::ATesto(param) : QStringLiteral("nessuno");
            }
            return;
        }
        double s = 0;
        // A single value is wrapped in a list so that one loop serves both shapes.
        for (const QVariant &v : param.metaType().id() == QMetaType::QVariantList ? param.toList() : QVariantList{param})
            s += ValutaEspr::ANumero(v);
        // The way a function reports its own failure: "Somma(999, 2)" is 1001, so err is set and
        // des carries the text that the evaluator must hand on, with no result written.
        if (s > 1000) {
            err = 6;
            des = QStringLiteral("Errore somma troppo grande");
            return;
        }
        ris = s;
    }
    // As with functions, 0 means the name exists; another value makes the evaluator answer "Nome
    // non definito".
    void EDefinito(const QVariant &n, long &err) override
    {
        chiesti << QStringLiteral("EDefinito ") + n.toString();
        err = valori.contains(n.toString().toLower()) ? 0 : 100;
    }
    void GetValore(const QVariant &n, QVariant &ris, long &err, QString &des) override
    {
        chiesti << QStringLiteral("GetValore ") + n.toString();
        // "Guasto" is in valori, so EDefinito accepts it and the failure comes only when its value
        // is read. This tells a known name that cannot be read from an unknown one.
        if (n.toString().compare(u"Guasto", Qt::CaseInsensitive) == 0) {
            err = -2001;
            des = QStringLiteral("Nome campo \"Guasto\" errato");
            return;
        }
        ris = valori.value(n.toString().toLower());
    }
    // Keys must be lower case, because the lookups lower the name they are asked for. The values
    // are texts in Italian notation, so "T_Totale > 1000" also tests the conversion of "1.234,50".
    QHash<QString, QString> valori{{QStringLiteral("numpag"), QStringLiteral("3")},
                                   {QStringLiteral("t_totale"), QStringLiteral("1.234,50")},
                                   {QStringLiteral("t_nome"), QStringLiteral("Rossi")},
                                   {QStringLiteral("oggi"), QStringLiteral("05/03/2024")},
                                   {QStringLiteral("vuoto"), QString()},
                                   {QStringLiteral("c.articoli.descrizione"), QStringLiteral("Maglia")},
                                   {QStringLiteral("guasto"), QString()}};
};

struct Caso {
    const char *espr;
    const char *atteso; // the result as text, or the start of the error after "!"
};

// Some rows exist to tell two readings apart. "2 * 3 Mod 4" is 2 and not 6, and "7 Mod 3 * 2" is 2
// and not 1, so Mod and * share one level and go left to right. "1 & 2 + 3" is "15" because +
// comes first: 5, then "1" joined to "5". "7.5 Mod 2" is 0 because 7.5 is rounded to 8. "Se(1 = 1,
// 1, 1 / 0)" succeeds only if the branch not taken is never evaluated.
const Caso casi[] = {
    // precedence and associativity
    {"1 + 2 * 3", "7"},
    {"(1 + 2) * 3", "9"},
    {"10 - 4 - 3", "3"},
    {"2 * 3 Mod 4", "2"},
    {"7 Mod 3 * 2", "2"},
    {"-2 * -3", "6"},
    {"1 + 2 = 3", "Vero"},
    {"1 = 1 And 2 = 3 Or 1 = 1", "Vero"},
    {"Not 1 = 2 And 1 = 1", "Vero"},
    {"Not (1 = 1 Or 1 = 2)", "Falso"},
    {"1 < 2 And 2 <= 2 And 3 > 2 And 3 >= 3 And 1 <> 2", "Vero"},
    {"10 / 4", "2,5"},
    {"1 / 3", "0,333333333333333"},
    // Mod on whole numbers (the operands rounded half to even)
    {"17 Mod 5", "2"},
    {"-17 Mod 5", "-2"},
    {"7.5 Mod 2", "0"},
    {"5 mod 0", "!Divisione per zero"},
    {"5 / 0", "!Divisione per zero"},
    // & joins texts, + adds numbers
    {"\"Pag. \" & 3", "Pag. 3"},
    {"1 & 2 + 3", "15"},
    {"\"a\"\"b\"", "a\"b"},
    {"\"12\" + 1", "13"},
    {"\"1,5\" * 2", "3"},
    {"\"abc\" + 1", "!Tipo non corrispondente"},
    {"Vuoto + 1", "1"},
    // numbers against texts
    {"\"10\" > 9", "Vero"},
    {"\"10\" > \"9\"", "Vero"},
    {"\"abc\" = \"ABC\"", "Vero"},
    {"\"abc\" < 5", "Falso"},
    {"T_Totale > 1000", "Vero"},
    {"Oggi > \"01/01/2024\"", "Vero"},
    // Se and Formato
    {"Se(1 = 1, \"si\", \"no\")", "si"},
    {"se(0, \"si\", \"no\")", "no"},
    {"Se(1 = 2, \"si\")", ""},
    {"Se(1 = 1, , \"no\")", ""},
    {"Se(1, 2, 3, 4)", "!Se vuole tre argomenti"},
    {"Se(1 = 1, 1, 1 / 0)", "1"},
    {"Formato(NumPag, \"000\")", "003"},
    {"Formato(T_Totale, \"#,##0.00\")", "1.234,50"},
    {"Formato(1234.5, \"#,##0.00\")", "1.234,50"},
    {"Formato(Oggi, \"dd/mm/yyyy\")", "05/03/2024"},
    {"Formato(Oggi, \"yyyymmdd\")", "20240305"},
    {"Formato(\"abc\", \"000\")", "abc"},
    {"Formato(T_Nome, \"\")", "Rossi"},
    // the caller's names and functions
    {"C.Articoli.Descrizione", "Maglia"},
    {"numpag * 2", "6"},
    {"Sconosciuto", "!Nome non definito: Sconosciuto"},
    {"Guasto", "!Nome campo \"Guasto\" errato"},
    {"Somma(1, 2, 3)", "6"},
    {"SOMMA(4)", "4"},
    {"Somma(999, 2)", "!Errore somma troppo grande"},
    {"Media(1, 2)", "!Funzione non definita: Media"},
    {"Argomenti(7)", "1:7"},
    {"Argomenti()", "nessuno"},
    {"Argomenti(1, , 3)", "[1|<assente>|3]"},
    {"Argomenti(, )", "[<assente>|<assente>]"},
    // syntax
    {"1 +", "!Espressione errata: espressione incompleta"},
    {"(1 + 2", "!Espressione errata: manca \")\""},
    {"1 2", "!Espressione errata: testo in più"},
    {"\"aperto", "!Espressione errata: testo senza chiusura"},
    {"1 $ 2", "!Espressione errata: carattere non previsto"},
    {"", "!Espressione errata: espressione incompleta"},
};

// One evaluator runs all the rows, so anything a refused expression left behind would show in the
// rows after it.
TEST(Espressione, Tabella)
{
    Chiamante c;
    Espressione e(&c);
    for (const Caso &caso : casi) {
        QVariant r;
        QString errore;
        const bool ok = e.Valuta(QString::fromUtf8(caso.espr), r, &errore);
        const QString atteso = QString::fromUtf8(caso.atteso);
        // After the "!" only the beginning of the error is compared, so a row may leave out what
        // follows it.
        if (atteso.startsWith(u'!')) {
            EXPECT_FALSE(ok) << caso.espr << " -> " << ValutaEspr::ATesto(r).toStdString();
            EXPECT_TRUE(errore.startsWith(atteso.mid(1))) << caso.espr << " -> " << errore.toStdString();
        } else {
            EXPECT_TRUE(ok) << caso.espr << " -> " << errore.toStdString();
            EXPECT_EQ(ValutaEspr::ATesto(r), atteso) << caso.espr;
        }
    }
}

TEST(Espressione, NomiEFunzioniPassanoPerGliEventiInOrdine)
{
    Chiamante c;
    Espressione e(&c);
    QVariant r;
    ASSERT_TRUE(e.Valuta(QStringLiteral("Somma(NumPag, 1)"), r, nullptr));
    // The function is checked before its arguments are evaluated, and its value is asked last,
    // once they are known.
    EXPECT_EQ(c.chiesti, (QStringList{QStringLiteral("FuncDefinita Somma"), QStringLiteral("EDefinito NumPag"),
                                      QStringLiteral("GetValore NumPag"), QStringLiteral("GetFuncValore Somma")}));
    c.chiesti.clear();
    // Se evaluates only the branch it takes.
    ASSERT_TRUE(e.Valuta(QStringLiteral("Se(1 = 2, NumPag, T_Nome)"), r, nullptr));
    // Neither NumPag nor Se appears: the branch not taken asks nothing, and Se is the evaluator's
    // own, so the caller is not asked about it.
    EXPECT_EQ(c.chiesti, (QStringList{QStringLiteral("EDefinito T_Nome"), QStringLiteral("GetValore T_Nome")}));
}

TEST(Espressione, ProfonditaELunghezzaLimitate)
{
    Espressione e;
    QVariant r;
    QString errore;
    const int limite = Espressione::ProfonditaMassima;
    // Two levels under the limit must pass and one over must fail; the levels between are left
    // open.
    const QString dentro = QString(limite - 2, u'(') + u'1' + QString(limite - 2, u')');
    EXPECT_TRUE(e.Valuta(dentro, r, &errore)) << errore.toStdString();
    // Parentheses, minus signs, Not and Se each nest in their own way, so each must count towards
    // the depth. The error must be the one about depth.
    for (const QString &troppo : {QString(limite + 1, u'(') + u'1' + QString(limite + 1, u')'),
                                  QString(limite + 1, u'-') + u'1', QStringLiteral("Not ").repeated(limite + 1) + u'1',
                                  QStringLiteral("Se(").repeated(limite + 1) + u'1' + QString(limite + 1, u')')}) {
        errore.clear();
        EXPECT_FALSE(e.Valuta(troppo, r, &errore));
        EXPECT_TRUE(errore.contains(QStringLiteral("troppo annidata"))) << errore.toStdString();
    }
    // A long chain is a loop, not a deep tree.
    const QString catena = QStringLiteral("1") + QStringLiteral("+1").repeated(1500);
    // 1500 additions make 3001 characters, which must also stay within LunghezzaMassima.
    ASSERT_TRUE(e.Valuta(catena, r, &errore)) << errore.toStdString();
    EXPECT_EQ(ValutaEspr::ATesto(r), QStringLiteral("1501"));
    errore.clear();
    // The text is twice the permitted length and ends with a bare "+", yet the length must be the
    // error reported, not the incomplete expression.
    EXPECT_FALSE(e.Valuta(QStringLiteral("1+").repeated(Espressione::LunghezzaMassima), r, &errore));
    EXPECT_TRUE(errore.contains(QStringLiteral("troppo lunga")));
    // Texts that the evaluator builds are bounded.
    Chiamante c;
    // The expression is short, but its result would be 90000 characters: the bound has to act on
    // the joined text, not on the source.
    c.valori.insert(QStringLiteral("lungo"), QString(30000, u'x'));
    Espressione conChiamante(&c);
    errore.clear();
    EXPECT_FALSE(conChiamante.Valuta(QStringLiteral("Lungo & Lungo & Lungo"), r, &errore));
    EXPECT_EQ(errore, QStringLiteral("Testo troppo lungo"));
}

TEST(ValutaEspr, NumeriETestiAllItaliana)
{
    EXPECT_DOUBLE_EQ(ValutaEspr::ANumero(QStringLiteral("1.234,56")), 1234.56);
    EXPECT_DOUBLE_EQ(ValutaEspr::ANumero(QStringLiteral("-2,5")), -2.5);
    // With no comma in the text this dot is the decimal mark, while in "1.234,56" it separates
    // thousands.
    EXPECT_DOUBLE_EQ(ValutaEspr::ANumero(QStringLiteral("12.5")), 12.5);
    // Dates count as days from 30/12/1899, which is 0; 31/12/1899 is 1 and 01/01/1900 is 2.
    EXPECT_DOUBLE_EQ(ValutaEspr::ANumero(QStringLiteral("01/01/1900")), 2);
    // ANumero gives 0 for a text that is no number, so the result alone cannot tell it from "0";
    // ENumerico can.
    EXPECT_DOUBLE_EQ(ValutaEspr::ANumero(QStringLiteral("abc")), 0);
    EXPECT_DOUBLE_EQ(ValutaEspr::ANumero(true), -1);
    EXPECT_FALSE(ValutaEspr::ENumerico(QStringLiteral("abc")));
    EXPECT_TRUE(ValutaEspr::ENumerico(QStringLiteral("05/03/2024")));
    EXPECT_EQ(ValutaEspr::ATesto(2.5), QStringLiteral("2,5"));
    EXPECT_EQ(ValutaEspr::ATesto(QVariant()), QString());
    EXPECT_TRUE(ValutaEspr::AVero(QStringLiteral("Vero")));
    EXPECT_FALSE(ValutaEspr::AVero(QStringLiteral("0")));
}

} // namespace
