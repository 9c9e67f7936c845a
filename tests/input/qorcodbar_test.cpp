// Composite barcodes: the article candidates of each kind, then the decoding against a shop's
// articles and levels on SQLite and PostgreSQL, and its errors.
#include "common/Globali.h"
#include "input/QorCodBar.h"
#include "startup/Modali.h"
#include "support/TestDb.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString Q(const char *s) { return QString::fromUtf8(s); }

// The level prefixes as the settings cache holds them after their first read:
// "12", "39", "13", "E8" (and "UA", never used here).
struct Prefissi {
    // The case tables fill these by position, so the third text in {"", "", "80012", ""} is the
    // EAN-13 prefix and the fourth the EAN-8 one. Reordering the members would silently change
    // what the cases test; a member left out is an empty prefix.
    const char *p12 = "", *p39 = "", *p13 = "", *pE8 = "";
};

// Writes the global cache directly, so a test picks its prefixes without any settings stored in a
// database. The values outlive the call: whoever sets them has to end with DimenticaPrefissi.
void ImpostaPrefissi(const Prefissi &p)
{
    gsCodIniLiv[1] = Q(p.p12);
    gsCodIniLiv[2] = Q(p.p39);
    gsCodIniLiv[3] = Q(p.p13);
    gsCodIniLiv[4] = Q(p.pE8);
    // The fifth slot is emptied too, so that none of the five keeps the not-read marker.
    gsCodIniLiv[5] = QString();
}

// Puts the not-read marker back in the five slots, so that prefixes chosen here do not reach tests
// that run later in the same process.
void DimenticaPrefissi()
{
    for (int i = 1; i <= 5; ++i)
        gsCodIniLiv[i] = gsCodIniLivNonLetto;
}

// Answers every message box that opens while it lives with "Ok", keeping its text.
class Scatole {
public:
    // Must be constructed before the call that may open a box. The tests read the texts right
    // after that call, so the box has to be answered from inside it, while its own event loop runs
    // and lets the timer fire.
    Scatole()
    {
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            QWidget *m = QApplication::activeModalWidget();
            // The timer ticks each millisecond and can find the same box still open; comparing
            // with the last one answered keeps its text from being recorded twice.
            if (m && m->isVisible() && m != mUltima) {
                mUltima = m;
                // The text is taken before the button is pressed, since the box may be gone
                // afterwards.
                testi.append(Modali::Testo(m));
                Modali::Premi(m, QStringLiteral("&Ok"));
            }
        });
        mTimer.start(1);
    }
    QStringList testi;

private:
    QTimer mTimer;
    // A QPointer turns null when its widget is destroyed, so a later box allocated at the same
    // address is not mistaken for the one already answered.
    QPointer<QWidget> mUltima;
};

// --- candidates ------------------------------------------------------------------------------

TEST(CandidatiArticolo, PerTipoInOrdineUnaVolta)
{
    // lunArt is how many leading characters of codice belong to the article; the "xx" stands for
    // the level part and must not show up in any candidate. attesi is in search order: EAN-13,
    // EAN-8, Code 128, Code 39. For "1234567" the EAN-8 sum is 3+2+9+4+15+6+21 = 60, hence check
    // digit 0 and "12345670".
    const struct {
        Prefissi p;
        int lunArt;
        const char *codice;
        QStringList attesi;
    } casi[] = {
        // Empty prefixes and 7 characters: no EAN-13 (7 ≠ 12), EAN-8 with its check digit,
        // Code 128 and Code 39 the same text, searched once.
        {{}, 7, "1234567xx", {Q("12345670"), Q("1234567")}},
        {{"", "", "80012", ""}, 7, "1234567xx", {Q("8001212345677"), Q("12345670"), Q("1234567")}},
        {{"", "", "8001A", ""}, 7, "1234567xx", {Q("12345670"), Q("1234567")}}, // prefix not digits
        {{"", "", "", "1"}, 7, "1234567xx", {Q("1234567")}},                  // 8 ≠ 7
        {{"", "", "", "12"}, 5, "34567xx", {Q("12345670"), Q("34567")}}, // 2 + 5 = 7
        {{"x", "X", "", ""}, 7, "ABCDEFGxx", {Q("xABCDEFG")}},              // same code, any case
        {{"A", "B", "", ""}, 7, "1234567xx", {Q("12345670"), Q("A1234567"), Q("B1234567")}},
        {{}, 7, "123 567xx", {Q("123 567")}},                                // a blank is no digit
        {{}, 7, "       xx", {}},                                            // blanks only: empty
        {{}, 0, "1234567", {}},
    };
    for (const auto &c : casi) {
        ImpostaPrefissi(c.p);
        // Comparing whole lists checks the order and the absence of duplicates as well as the
        // texts.
        EXPECT_EQ(QorCodBar::CandidatiArticolo(c.lunArt, Q(c.codice)), c.attesi) << c.codice;
    }
    DimenticaPrefissi();
}

// --- decoding --------------------------------------------------------------------------------

class CodBarComposto : public testing::TestWithParam<TestSupport::Backend> {
protected:
    // A database with the schema and the shop below, or an empty one.
    bool Apri(bool negozio = true)
    {
        // An unavailable database returns false before any global is touched, and the caller then
        // skips its test.
        mDb = std::make_unique<TestDb::Database>(GetParam(), negozio);
        if (!mDb->Disponibile())
            return false;
        // The previous connection and name are kept because the decoding takes no database
        // argument: the tests steer it to theirs through these globals.
        mDbPrima = goDbase;
        mNomePrima = gsNomeDb;
        goDbase = &mDb->Db();
        gsNomeDb = mDb->Chiave();
        ImpostaPrefissi({});
        if (negozio)
            CaricaNegozio();
        return true;
    }

    void TearDown() override
    {
        // TearDown also runs after a skipped test. The globals are restored only if Apri replaced
        // them; otherwise the saved values are still null and would overwrite the real ones.
        if (mDb && mDb->Disponibile()) {
            goDbase = mDbPrima;
            gsNomeDb = mNomePrima;
        }
        // Released after goDbase has been turned away from it, so the global does not point to a
        // destroyed database.
        mDb.reset();
        DimenticaPrefissi();
    }

    // Usable only after Apri has returned true, since it works on the database opened there.
    void Esegui(const QString &sql) { mDb->Db().EseguiSql(mDb->Chiave(), sql, 64); }

    void CaricaNegozio()
    {
        // LunCodBarre is how many characters a group takes from the rest of the code: after
        // "1234567", the rest "42002" gives "42" to TAGLIE and "002" to COLORI.
        Esegui(Q("INSERT INTO LivGruppi (LivGruppo, Descrizione, LunCodBarre) VALUES "
                 "('TAGLIE', 'Taglie', 2), ('COLORI', 'Colori', 3), ('ZERO', 'Senza codice', 0)"));
        // T9 before T1: both carry "46", the lowest code is decoded.
        Esegui(Q("INSERT INTO Livelli (Livello, Descrizione, LivBarCode) VALUES "
                 "('T42', 'Taglia 42', '42'), ('T44', 'Taglia 44', '44'), ('T9', 'Taglia 9 bis', '46'), "
                 "('T1', 'Taglia 1 bis', '46'), ('T4', 'Taglia 4', '4'), "
                 "('C01', 'Rosso', '001'), ('C02', 'Blu', '002'), ('C00', 'Nero', '00'), ('Z1', 'Zero', '')"));
        // T4 with code "4" and C00 with code "00" are shorter than their group's length. They are
        // there as bait: a truncated rest such as "4" or "00" would find them if it were searched
        // without checking its length first. Z1 does the same with an empty code in the group of
        // length 0.
        Esegui(Q("INSERT INTO LivComp (LivGruppo, Livello) VALUES "
                 "('TAGLIE', 'T42'), ('TAGLIE', 'T44'), ('TAGLIE', 'T9'), ('TAGLIE', 'T1'), ('TAGLIE', 'T4'), "
                 "('COLORI', 'C01'), ('COLORI', 'C02'), ('COLORI', 'C00'), ('ZERO', 'Z1')"));
        // Columns are article, description, bar code, first group and second group; nullptr
        // becomes SQL NULL. Several rows share a bar code or differ only by a check digit, so that
        // the order of the search decides which one is found.
        const char *articoli[][5] = {
            {"MAGLIA", "Maglia", "1234567", "TAGLIE", "COLORI"},
            {"GONNA", "Gonna", "2345678", "TAGLIE", nullptr},
            {"A_NULLO", "Senza gruppo", "3456789", nullptr, "TAGLIE"},
            {"PANTALONE", "Pantalone", "3456789", "TAGLIE", nullptr},
            {"CAMICIA", "Camicia", "76543210", "TAGLIE", nullptr}, // EAN-8 with its check digit
            {"ESCA", "Esca", "7654321", "TAGLIE", nullptr},       // the same seven digits alone
            {"GIACCA", "Giacca", "8001211111112", "TAGLIE", nullptr},
            {"DUEGRUPPI", "Due gruppi", "55500012", "TAGLIE", "COLORI"},
            {"UNGRUPPO", "Un gruppo", "5550001", "TAGLIE", nullptr},
            {"ZEROART", "Zero", "4444444", "ZERO", nullptr},
            {"ZZCONDIVISO", "Condiviso Z", "6666666", "TAGLIE", nullptr}, // inserted first
            {"AACONDIVISO", "Condiviso A", "6666666", "TAGLIE", nullptr},
            {"LETTERE", "Lettere", "ABCDEFG", "TAGLIE", nullptr},
            // Groups that are not in LivGruppi.
            {"SENZAGRUPPO1", "Gruppo 1 assente", "7777777", "ALTRO", nullptr},
            {"SENZAGRUPPO2", "Gruppo 2 assente", "8888888", "TAGLIE", "ALTRO"},
        };
        for (const auto &a : articoli) {
            // Puts the text between quotes without escaping, which relies on no article text in
            // the table holding an apostrophe.
            auto lit = [](const char *v) { return v ? QStringLiteral("'%1'").arg(Q(v)) : QStringLiteral("NULL"); };
            // The five values go into a single arg call, which replaces the markers in one pass,
            // so a percent sign inside a value would not be taken for a marker.
            Esegui(QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, BarCode, LivGruppo1, LivGruppo2) "
                                  "VALUES (%1, %2, %3, %4, %5)")
                       .arg(lit(a[0]), lit(a[1]), lit(a[2]), lit(a[3]), lit(a[4])));
        }
    }

    std::unique_ptr<TestDb::Database> mDb;

private:
    GestDb *mDbPrima = nullptr;
    QString mNomePrima;
};

struct Esito {
    bool trovato = false;
    QString codBar, descrizione, liv1, descLiv1, liv2, descLiv2;
};

// The bar code argument works both ways: it goes in as the composite code and comes back as the
// article code, or unchanged when nothing is decoded. Working on the copy in Esito leaves the
// caller's text alone.
Esito Decodifica(int lunArt, const QString &codice)
{
    Esito e;
    e.codBar = codice;
    e.trovato = QorCodBar::CercaArtDaBarCode(lunArt, e.codBar, e.descrizione, e.liv1, e.descLiv1, e.liv2, e.descLiv2);
    return e;
}

TEST_P(CodBarComposto, ArticoloELivelli)
{
    if (!Apri())
        GTEST_SKIP() << "nessun server PostgreSQL di prova";
    const QString nessuno = Q("~ç~");
    // For "555000142999" the EAN-8 candidate 55500012 finds DUEGRUPPI and size "42", but "999" is
    // no colour; the next candidate, 5550001, finds UNGRUPPO, whose single group leaves "999"
    // ignored. An article without a second group returns "~ç~" as its second level.
    const struct {
        const char *caso;
        Prefissi p;
        int lunArt;
        const char *codice;
        const char *articolo = nullptr; // none: not decoded
        const char *descrizione = "", *liv1 = "", *descLiv1 = "", *liv2 = "", *descLiv2 = "";
    } casi[] = {
        {"due gruppi", {}, 7, "123456742002", "MAGLIA", "Maglia", "T42", "Taglia 42", "C02", "Blu"},
        {"un gruppo, il resto ignorato", {}, 7, "234567844xyz", "GONNA", "Gonna", "T44", "Taglia 44", "~ç~", ""},
        {"LivGruppo1 Null mai trovato", {}, 7, "345678942", "PANTALONE", "Pantalone", "T42", "Taglia 42", "~ç~", ""},
        {"EAN-8 con la cifra di controllo", {}, 7, "765432144", "CAMICIA", "Camicia", "T44", "Taglia 44", "~ç~", ""},
        {"EAN-8 saltato da un prefisso", {"", "", "", "1"}, 7, "765432144", "ESCA", "Esca", "T44", "Taglia 44", "~ç~", ""},
        {"EAN-13 col prefisso di cinque cifre", {"", "", "80012", ""}, 7, "111111142", "GIACCA", "Giacca", "T42",
         "Taglia 42", "~ç~", ""},
        {"EAN-13 senza prefisso: 7 cifre", {}, 7, "111111142", nullptr},
        {"secondo livello diverso: il tipo dopo", {}, 7, "555000142999", "UNGRUPPO", "Un gruppo", "T42", "Taglia 42",
         "~ç~", ""},
        {"LunCodBarre 0", {}, 7, "444444412", nullptr},
        {"primo gruppo inesistente", {}, 7, "777777742", nullptr},
        {"secondo gruppo inesistente", {}, 7, "888888842002", nullptr},
        {"secondo livello troncato", {}, 7, "12345674200", nullptr},
        {"primo livello troncato", {}, 7, "23456784", nullptr},
        {"codice a barre condiviso", {}, 7, "666666642", "AACONDIVISO", "Condiviso A", "T42", "Taglia 42", "~ç~", ""},
        {"LivBarCode condiviso nel gruppo", {}, 7, "234567846", "GONNA", "Gonna", "T1", "Taglia 1 bis", "~ç~", ""},
        {"maiuscole e minuscole", {}, 7, "abcdefg42", "LETTERE", "Lettere", "T42", "Taglia 42", "~ç~", ""},
        {"lungo quanto la parte articolo", {}, 7, "1234567", nullptr},
        {"prefisso Code 128", {"12", "", "", ""}, 5, "3456742002", "MAGLIA", "Maglia", "T42", "Taglia 42", "C02", "Blu"},
        {"prefisso Code 39", {"X", "12", "", ""}, 5, "3456742002", "MAGLIA", "Maglia", "T42", "Taglia 42", "C02", "Blu"},
        {"nessun articolo", {}, 7, "999999942", nullptr},
        {"nessun livello", {}, 7, "123456799002", nullptr},
    };
    // One watcher covers the whole table: a code that is not decoded is an ordinary result and
    // must not open a box.
    Scatole scatole;
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        ImpostaPrefissi(c.p);
        const Esito e = Decodifica(c.lunArt, Q(c.codice));
        if (!c.articolo) {
            EXPECT_FALSE(e.trovato);
            EXPECT_EQ(e.codBar, Q(c.codice)); // unchanged
            continue;
        }
        // A failed assertion ends the test here, so the cases after it are not run.
        ASSERT_TRUE(e.trovato);
        EXPECT_EQ(e.codBar, Q(c.articolo));
        EXPECT_EQ(e.descrizione, Q(c.descrizione));
        EXPECT_EQ(e.liv1, Q(c.liv1));
        EXPECT_EQ(e.descLiv1, Q(c.descLiv1));
        EXPECT_EQ(e.liv2, Q(c.liv2));
        EXPECT_EQ(e.descLiv2, Q(c.descLiv2));
    }
    EXPECT_TRUE(scatole.testi.isEmpty()) << scatole.testi.join(u'|').toStdString();
}

TEST_P(CodBarComposto, LivelloDalResto)
{
    if (!Apri())
        GTEST_SKIP() << "nessun server PostgreSQL di prova";
    const struct {
        const char *resto, *gruppo;
        bool trovato;
        const char *restoDopo, *liv, *descLiv;
    } casi[] = {
        {"002xy", "COLORI", true, "xy", "C02", "Blu"},
        {"002", "COLORI", true, "", "C02", "Blu"},
        {"002", "colori", true, "", "C02", "Blu"}, // codes without regard to case
        {"00", "COLORI", false, "00", "", ""},     // shorter than the group's length
        {"42", "COLORI", false, "42", "", ""},
        {"42", "ALTRO", false, "42", "", ""},      // no such group
        {"", "ZERO", false, "", "", ""},           // LunCodBarre 0
        {"001", "TAGLIE", false, "001", "", ""},   // "00" is no size
    };
    for (const auto &c : casi) {
        // The rest is also an output: on success the level's characters are cut from its front,
        // "002xy" becoming "xy"; on failure it must come back whole.
        QString resto = Q(c.resto), liv, descLiv;
        EXPECT_EQ(QorCodBar::CercaLivDaBarCode(resto, Q(c.gruppo), liv, descLiv), c.trovato) << c.resto;
        EXPECT_EQ(resto, Q(c.restoDopo)) << c.resto;
        EXPECT_EQ(liv, Q(c.liv)) << c.resto;
        EXPECT_EQ(descLiv, Q(c.descLiv)) << c.resto;
    }
}

TEST_P(CodBarComposto, GruppoVuotoComeTestoVuoto)
{
    // A group stored with the empty code: an empty group, however the caller holds it (a null
    // text or the empty one), is that group.
    if (!Apri())
        GTEST_SKIP() << "nessun server PostgreSQL di prova";
    Esegui(Q("INSERT INTO LivGruppi (LivGruppo, Descrizione, LunCodBarre) VALUES ('', 'Vuoto', 2)"));
    Esegui(Q("INSERT INTO LivComp (LivGruppo, Livello) VALUES ('', 'T44')"));
    // QString() is null while Q("") is empty but not null. Qt can pass a null text to SQL as NULL,
    // which equals nothing, not even the stored ''.
    for (const QString &gruppo : {QString(), Q("")}) {
        SCOPED_TRACE(gruppo.isNull() ? "null" : "empty");
        QString resto = Q("44x"), liv, descLiv;
        EXPECT_TRUE(QorCodBar::CercaLivDaBarCode(resto, gruppo, liv, descLiv));
        EXPECT_EQ(resto, Q("x"));
        EXPECT_EQ(liv, Q("T44"));
    }
}

TEST_P(CodBarComposto, CodiceCortoNessunaLettura)
{
    // A database without tables: any query would fail and show a box.
    if (!Apri(false))
        GTEST_SKIP() << "nessun server PostgreSQL di prova";
    Scatole scatole;
    // The longest code here is exactly the article part, so nothing is left for a level.
    for (const char *codice : {"", "123", "1234567"})
        EXPECT_FALSE(Decodifica(7, Q(codice)).trovato) << codice;
    EXPECT_TRUE(scatole.testi.isEmpty());
}

TEST_P(CodBarComposto, TabellaMancanteMostraLErrore)
{
    if (!Apri(false))
        GTEST_SKIP() << "nessun server PostgreSQL di prova";
    Scatole scatole;
    const Esito e = Decodifica(7, Q("123456742002"));
    EXPECT_FALSE(e.trovato);
    EXPECT_EQ(e.codBar, Q("123456742002"));
    // This code has two candidates, yet just one box is expected. The assertion also guards the
    // indexing below.
    ASSERT_EQ(scatole.testi.size(), 1);
    EXPECT_TRUE(scatole.testi[0].startsWith(Q("Errore("))) << scatole.testi[0].toStdString();
}

TEST_P(CodBarComposto, LivelloTroncatoNessunaLettura)
{
    if (!Apri())
        GTEST_SKIP() << "nessun server PostgreSQL di prova";
    // Dropped after the shop is loaded: the article and its group are still found, so only the
    // search for a level can fail.
    Esegui(Q("DROP TABLE LivComp"));
    Scatole scatole;
    // One character left for the size's two: no level is looked for.
    EXPECT_FALSE(Decodifica(7, Q("23456784")).trovato);
    EXPECT_TRUE(scatole.testi.isEmpty());
    // Two characters are looked for, and the missing table answers.
    EXPECT_FALSE(Decodifica(7, Q("234567844")).trovato);
    // The watcher is the same as above, so the count of one belongs to the second code alone.
    EXPECT_EQ(scatole.testi.size(), 1);
}

// The engine is checked before Apri, so on PostgreSQL no database is created and TearDown finds
// mDb null.
TEST_P(CodBarComposto, LunghezzaNonNumericaMostraLErrore)
{
    // Only SQLite can hold a text in the integer column.
    if (GetParam() != TestSupport::Backend::SQLite || !Apri())
        GTEST_SKIP() << "solo SQLite";
    // SQLite keeps a text it cannot convert, even in an integer column, so GONNA is found and the
    // failure comes from reading its group's length.
    Esegui(Q("UPDATE LivGruppi SET LunCodBarre = 'due' WHERE LivGruppo = 'TAGLIE'"));
    Scatole scatole;
    EXPECT_FALSE(Decodifica(7, Q("234567844")).trovato);
    ASSERT_EQ(scatole.testi.size(), 1);
    EXPECT_TRUE(scatole.testi[0].startsWith(Q("Errore(13)"))) << scatole.testi[0].toStdString();
}

// Runs each test of the fixture once per backend, with the backend's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Motori, CodBarComposto, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
