// Dividing a reader file's records: the file into records, a record into fields by each of the
// three layouts, the numbers a file writes, and the values a line is made of. Then a seeded run
// of random records over the same module, bounded, that must never fail and must agree with
// itself (the fuzz target's checks, in the suite).
#include "input/RecordLettore.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace RecordLettore;

namespace {

QString Q(const char *s) { return QString::fromUtf8(s); }

// Cases are named by their place in the table.
struct PerIndice {
    template <typename T> std::string operator()(const testing::TestParamInfo<T> &i) const
    {
        return std::to_string(i.index);
    }
};

struct CasoCampo {
    const char *record;
    int n;
    const char *separatore;
    const char *atteso;
};

class CampiSeparati : public testing::TestWithParam<CasoCampo> {};

TEST_P(CampiSeparati, DaIlCampo)
{
    const CasoCampo &c = GetParam();
    EXPECT_EQ(Campo(Q(c.record), c.n, Q(c.separatore)), Q(c.atteso)) << c.record << " campo " << c.n;
}

INSTANTIATE_TEST_SUITE_P(
    Tabella, CampiSeparati,
    testing::Values(CasoCampo{"A1||2||x", 1, "||", "A1"}, CasoCampo{"A1||2||x", 2, "||", "2"},
                    CasoCampo{"A1||2||x", 3, "||", "x"}, CasoCampo{"A1||2||x", 4, "||", ""},
                    CasoCampo{"A1;5", 0, ";", ""}, CasoCampo{"A1;5", -1, ";", ""},
                    CasoCampo{"A1;5", 3, ";", ""}, CasoCampo{"A1;\"12\"", 2, ";", "12"},
                    // A separator inside quotes still divides.
                    CasoCampo{"\"a;b\";c", 1, ";", "\"a"}, CasoCampo{"\"a;b\";c", 2, ";", "b\""},
                    // A field of one quote keeps it; two quotes make an empty field.
                    CasoCampo{"\";x", 1, ";", "\""}, CasoCampo{"\"\";x", 1, ";", ""},
                    CasoCampo{"  A1 ; 3 ", 2, ";", "3"}, CasoCampo{"A10B20B", 2, "0", "B2"},
                    CasoCampo{"A1300B300", 2, "300", "B"}, CasoCampo{"A1xB", 2, "X", "B"},
                    CasoCampo{"A1\tB", 2, "\t", "B"}, CasoCampo{"A1;B", 1, "", "A1;B"},
                    CasoCampo{"A1;B", 2, "", ""}), PerIndice());

struct CasoApici {
    const char *record;
    std::vector<const char *> campi; // empty with aperta: unreadable
    bool aperta = false;
};

class CampiApiciTab : public testing::TestWithParam<CasoApici> {};

TEST_P(CampiApiciTab, ContaSoloITestiTraApici)
{
    const CasoApici &c = GetParam();
    const std::optional<QStringList> campi = CampiApici(Q(c.record));
    if (c.aperta) {
        EXPECT_FALSE(campi.has_value()) << c.record;
        EXPECT_EQ(CampoApici(Q(c.record), 1), QString());
        return;
    }
    ASSERT_TRUE(campi.has_value()) << c.record;
    QStringList attesi;
    for (const char *a : c.campi)
        attesi << Q(a);
    EXPECT_EQ(*campi, attesi) << c.record;
    for (int i = 0; i < attesi.size(); ++i)
        EXPECT_EQ(CampoApici(Q(c.record), i + 1), attesi[i]);
    EXPECT_EQ(CampoApici(Q(c.record), int(attesi.size()) + 1), QString());
    EXPECT_EQ(CampoApici(Q(c.record), 0), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Tabella, CampiApiciTab,
    testing::Values(CasoApici{"\"A\"\"B\",5,\"7\"", {"A\"B", "7"}}, CasoApici{"\"X\",\"\",\"7\"", {"X", "", "7"}},
                    CasoApici{"\"\",\"B\",\"\"", {"", "B", ""}}, CasoApici{"\"\",\"\"", {"", ""}},
                    CasoApici{"\" a \" , \"b\"", {"a", "b"}}, CasoApici{"5,6", {}},
                    CasoApici{"\"a,b\",\"c\"", {"a,b", "c"}},
                    // All fifteen placeholder characters in one record.
                    CasoApici{"\"§ç^|%&°@#ùèòéì~\",\"x\"\"\"", {"§ç^|%&°@#ùèòéì~", "x\""}},
                    CasoApici{"\"abc", {}, true}, CasoApici{"\"a\",\"b", {}, true}, CasoApici{"\"a\"\"", {}, true}), PerIndice());

struct CasoNumero {
    const char *testo;
    std::optional<double> valore;
};

class Numeri : public testing::TestWithParam<CasoNumero> {};

TEST_P(Numeri, UnaSolaRegola)
{
    const CasoNumero &c = GetParam();
    EXPECT_EQ(Numero(Q(c.testo)), c.valore) << c.testo;
}

INSTANTIATE_TEST_SUITE_P(
    Tabella, Numeri,
    testing::Values(CasoNumero{"", 0.0}, CasoNumero{"   ", 0.0}, CasoNumero{"12", 12.0}, CasoNumero{" 2,5 ", 2.5},
                    CasoNumero{"2.5", 2.5}, CasoNumero{"-3", -3.0}, CasoNumero{"+4", 4.0}, CasoNumero{",5", 0.5},
                    CasoNumero{"007", 7.0}, CasoNumero{"-0", 0.0}, CasoNumero{"1.234,5", std::nullopt},
                    CasoNumero{"1,234,5", std::nullopt}, CasoNumero{"abc", std::nullopt},
                    CasoNumero{"1e3", std::nullopt}, CasoNumero{"-", std::nullopt}, CasoNumero{"1 000", std::nullopt},
                    CasoNumero{"--1", std::nullopt}, CasoNumero{"\"12\"", std::nullopt},
                    CasoNumero{"1.", 1.0}), PerIndice());

TEST(Numeri, TroppeCifreNonSonoUnNumero) { EXPECT_EQ(Numero(QString(400, u'9')), std::nullopt); }

struct CasoSeparatore {
    const char *valore;
    const char *atteso;
};

class Separatori : public testing::TestWithParam<CasoSeparatore> {};

TEST_P(Separatori, CodiceOTesto) { EXPECT_EQ(SeparatoreDa(Q(GetParam().valore)), Q(GetParam().atteso)); }

INSTANTIATE_TEST_SUITE_P(Tabella, Separatori,
                         testing::Values(CasoSeparatore{"59", ";"}, CasoSeparatore{"9", "\t"},
                                         CasoSeparatore{"0", "0"}, CasoSeparatore{"300", "300"},
                                         CasoSeparatore{"||", "||"}, CasoSeparatore{"255", "ÿ"},
                                         CasoSeparatore{"128", "€"}, CasoSeparatore{"150", "–"},
                                         CasoSeparatore{"1", "\x01"}, CasoSeparatore{";", ";"},
                                         CasoSeparatore{"", ""}), PerIndice());

TEST(Pezzi, ColonneFisse)
{
    EXPECT_EQ(Pezzo(QStringLiteral("A1"), 1, 13), QStringLiteral("A1"));
    EXPECT_EQ(Pezzo(QStringLiteral("A1"), 5, 3), QString());
    EXPECT_EQ(Pezzo(QStringLiteral("A1   7"), 0, 3), QString());
    EXPECT_EQ(Pezzo(QStringLiteral("12345678"), 3, 2), QStringLiteral("34"));
    EXPECT_EQ(Pezzo(QStringLiteral("  x  "), 1, 5), QStringLiteral("x"));
}

TEST(Righe, FineRigaEVuote)
{
    // CR LF, a lone CR, a lone LF, empty lines counted; the last line without its end.
    const QByteArray file("A\r\nB\rC\n\n\r\nD\r\n\rE");
    const QVector<Riga> r = Righe(file);
    ASSERT_EQ(r.size(), 5);
    const std::pair<int, const char *> attese[] = {{1, "A"}, {2, "B"}, {3, "C"}, {6, "D"}, {8, "E"}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(r[i].numero, attese[i].first);
        EXPECT_EQ(r[i].testo, Q(attese[i].second));
    }
    EXPECT_TRUE(Righe(QByteArray("\r\n\n\r")).isEmpty());
    EXPECT_TRUE(Righe(QByteArray()).isEmpty());
    // Windows-1252: the euro sign and an accented letter.
    EXPECT_EQ(Righe(QByteArray("\x80\xe8")).value(0).testo, QString::fromUtf8("€è"));
}

TEST(Righe, SegnoDiOrdineUtf8)
{
    // Saved with the UTF-8 byte-order mark: the mark is not part of the first record, the rest
    // is UTF-8; the lines keep their numbers.
    const QVector<Riga> r = Righe(QByteArray("\xEF\xBB\xBF" "8001234000028;2\r\nCAFF\xC3\x88;1\r\n"));
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].numero, 1);
    EXPECT_EQ(r[0].testo, QStringLiteral("8001234000028;2"));
    EXPECT_EQ(r[1].testo, QString::fromUtf8("CAFFÈ;1"));
    // Only the file's first bytes are a mark; without it the file is Windows-1252 as ever.
    EXPECT_EQ(Righe(QByteArray("A;1\r\n\xEF\xBB\xBF")).value(1).testo, QString::fromUtf8("ï»¿"));
    EXPECT_TRUE(Righe(QByteArray("\xEF\xBB\xBF")).isEmpty());
}

Tracciato Fisso()
{
    Tracciato t;
    t.modo = Modo::Fisso;
    t.codInizio = 1, t.codLung = 13, t.qtaInizio = 14, t.qtaLung = 5;
    t.impUniInizio = 19, t.impUniLung = 8, t.impTotInizio = 27, t.impTotLung = 8;
    return t;
}

TEST(Valori, ImportoEQuantita)
{
    const Tracciato t = Fisso();
    // Total 0 with a unit price: the unit price.
    auto v = Leggi(QStringLiteral("8001234567890    2     2,5       0"), t);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->articolo, QStringLiteral("8001234567890"));
    EXPECT_EQ(v->qta, 2.0);
    EXPECT_EQ(v->qualeImporto, 2);
    EXPECT_EQ(v->importo, 2.5);
    // A total of -3: the total, the unit price not read (even when it is no number).
    v = Leggi(QStringLiteral("8001234567890    1     abc      -3"), t);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->qualeImporto, 1);
    EXPECT_EQ(v->importo, -3.0);
    // A short line: the code that is there, no quantity, no amount.
    v = Leggi(QStringLiteral("A1"), t);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->articolo, QStringLiteral("A1"));
    EXPECT_FALSE(v->qta.has_value());
    EXPECT_EQ(v->qualeImporto, 0);
    // No number where one is read: the record cannot be read.
    EXPECT_FALSE(Leggi(QStringLiteral("8001234567890    1 1.234,5"), t));
    // A layout without quantity.
    Tracciato senza = t;
    senza.qtaInizio = 0;
    v = Leggi(QStringLiteral("8001234567890    2"), senza);
    ASSERT_TRUE(v);
    EXPECT_FALSE(v->qta.has_value());
}

TEST(Valori, CampiEApici)
{
    Tracciato s;
    s.modo = Modo::Separato;
    s.separatore = QStringLiteral(";");
    s.codInizio = 1, s.qtaInizio = 2, s.impUniInizio = 3;
    auto v = Leggi(QStringLiteral("A1;\"3\";1,5"), s);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->qta, 3.0);
    EXPECT_EQ(v->importo, 1.5);
    // A missing quantity field is no quantity.
    v = Leggi(QStringLiteral("A1"), s);
    ASSERT_TRUE(v);
    EXPECT_FALSE(v->qta.has_value());
    EXPECT_FALSE(Leggi(QStringLiteral("A1;abc"), s));

    Tracciato a;
    a.modo = Modo::Apici;
    a.codInizio = 2, a.qtaInizio = 3, a.impTotInizio = 4;
    v = Leggi(QStringLiteral("\"\",\"A\"\"1\",\"2\",\"\""), a);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->articolo, QStringLiteral("A\"1"));
    EXPECT_EQ(v->qta, 2.0);
    EXPECT_EQ(v->qualeImporto, 0);
    EXPECT_FALSE(Leggi(QStringLiteral("\"x\",\"A1"), a));
}

TEST(Valori, ChiaviNegative)
{
    Tracciato t = Fisso();
    EXPECT_EQ(ChiaveNegativa(t), QString());
    t.qtaLung = -1;
    EXPECT_EQ(ChiaveNegativa(t), QStringLiteral("QtaLung"));
    EXPECT_FALSE(Leggi(QStringLiteral("8001234567890    2"), t));
    t.codInizio = -2;
    EXPECT_EQ(ChiaveNegativa(t), QStringLiteral("CodInizio"));
    // Lengths mean nothing outside fixed columns.
    Tracciato s;
    s.modo = Modo::Separato;
    s.codInizio = 1;
    s.codLung = -5;
    EXPECT_EQ(ChiaveNegativa(s), QString());
    s.impTotInizio = -1;
    EXPECT_EQ(ChiaveNegativa(s), QStringLiteral("ImpTotInizio"));
}

// A record that cannot be read says why, in the words the end of a reading shows; one that
// can be read says nothing.
TEST(Valori, PercheNonLeggibile)
{
    Tracciato s;
    s.modo = Modo::Separato;
    s.separatore = QStringLiteral(";");
    s.codInizio = 1, s.qtaInizio = 2, s.impUniInizio = 3, s.impTotInizio = 4;
    Tracciato a;
    a.modo = Modo::Apici;
    a.codInizio = 1, a.qtaInizio = 2;
    Tracciato negativa = s;
    negativa.qtaInizio = -1;
    const struct {
        const char *record;
        const Tracciato &t;
        const char *perche; // empty: read
    } casi[] = {
        {"A1;2;1,5;0", s, ""},
        {"A1;due", s, "quantità non numerica"},
        {"A1;1.234,5", s, "quantità non numerica"},
        {"A1;1;x", s, "prezzo unitario non numerico"},
        {"A1;1;0;1,2,3", s, "importo totale non numerico"},
        {"\"A1\",\"2", a, "virgolette non chiuse"},
        {"A1;1", negativa, "tracciato non valido"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.record);
        QString perche = QStringLiteral("prima");
        const bool letto = Leggi(Q(c.record), c.t, &perche).has_value();
        EXPECT_EQ(letto, *c.perche == 0);
        EXPECT_EQ(perche, letto ? QStringLiteral("prima") : Q(c.perche));
    }
}

// A record as a report names it: one line of readable width, its tabs as blanks.
TEST(Valori, TestoBreveDelRecord)
{
    EXPECT_EQ(TestoBreve(QStringLiteral("  A1;2  ")), QStringLiteral("A1;2"));
    EXPECT_EQ(TestoBreve(QStringLiteral("A1\t2")), QStringLiteral("A1 2"));
    const QString lungo(8000, u'x');
    const QString breve = TestoBreve(lungo);
    EXPECT_EQ(breve.size(), 40);
    EXPECT_EQ(breve, QString(39, u'x') + QChar(0x2026));
    EXPECT_EQ(TestoBreve(QString(40, u'y')), QString(40, u'y'));
    EXPECT_EQ(TestoBreve(QStringLiteral("abcdef"), 4), QStringLiteral("abc") + QChar(0x2026));
}

// Random records over random layouts, from a fixed seed: nothing fails, and what is read is
// what the fields hold.
TEST(Casuali, SempreCoerenti)
{
    QRandomGenerator g(54);
    const QString alfabeto = QString::fromUtf8("0123456789,.;-+ \"|\tAbc€èÿ\x01");
    for (int i = 0; i < 20000; ++i) {
        Tracciato t;
        t.modo = static_cast<Modo>(g.bounded(3));
        t.separatore = g.bounded(2) ? QStringLiteral(";") : QStringLiteral("||");
        t.codInizio = g.bounded(4), t.codLung = g.bounded(6), t.qtaInizio = g.bounded(4), t.qtaLung = g.bounded(6);
        t.impUniInizio = g.bounded(4), t.impUniLung = g.bounded(6), t.impTotInizio = g.bounded(4);
        t.impTotLung = g.bounded(6);
        QString record;
        const int n = g.bounded(30);
        for (int k = 0; k < n; ++k)
            record += alfabeto[g.bounded(int(alfabeto.size()))];
        const std::optional<Valori> v = Leggi(record, t);
        if (!v)
            continue;
        EXPECT_TRUE(v->qualeImporto >= 0 && v->qualeImporto <= 2);
        if (v->qualeImporto != 0)
            EXPECT_NE(v->importo, 0.0);
        if (t.modo == Modo::Separato)
            EXPECT_EQ(v->articolo, Campo(record, t.codInizio, t.separatore));
        if (t.modo == Modo::Apici)
            EXPECT_EQ(v->articolo, CampoApici(record, t.codInizio));
    }
}

} // namespace
