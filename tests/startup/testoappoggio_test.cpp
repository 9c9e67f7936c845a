// Stored e-mail texts of the common database, read by number.
#include "Modali.h"
#include "startup/QorOpenDbMenu.h"
#include "support/DbComuneDiProva.h"
#include "support/TestSupport.h"
#include "platform/dati/GestDb.h"
#include "platform/dati/RecDat.h"
#include "platform/testo/FunzGen.h"

#include <QSqlQuery>

namespace {

class TestoAppoggio : public testing::TestWithParam<TestSupport::Backend> {
protected:
    void SetUp() override
    {
        if (!comune.Disponibile())
            GTEST_SKIP() << "nessun server PostgreSQL di prova";
        comune.Esegui(QStringLiteral("INSERT INTO Appoggio (Codice, Descr1, Memo1, Descr2, Memo5) VALUES "
                                     "('VenduliniEmail', 'Oggetto uno', 'Testo uno', 'Solo oggetto', 'Testo "
                                     "cinque'), ('L''ape', 'Apostrofo', 'Con apostrofo', NULL, NULL)"));
    }

    DbComuneDiProva comune{GetParam()};
};

TEST_P(TestoAppoggio, LetturaPerNumero)
{
    struct Caso {
        const char *codice;
        int numero;
        bool esito;
        const char *testo, *oggetto;
    };
    const Caso casi[] = {
        {"VenduliniEmail", 1, true, "Testo uno", "Oggetto uno"},
        {"venduliniemail", 2, true, "", "Solo oggetto"},
        {"VenduliniEmail", 3, true, "", ""},
        {"VenduliniEmail", 5, true, "Testo cinque", ""},
        {"VenduliniEmail", 0, false, "", ""},
        {"VenduliniEmail", 6, false, "", ""},
        {"Manca", 1, false, "", ""},
        {"L'ape", 1, true, "Con apostrofo", "Apostrofo"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.codice) + " " + std::to_string(c.numero));
        QString testo = QStringLiteral("prima"), oggetto = QStringLiteral("prima");
        EXPECT_EQ(QorOpenDbMenu::TestoAppoggio(QString::fromUtf8(c.codice), c.numero, testo, false, false, oggetto),
                  c.esito);
        EXPECT_EQ(testo, QString::fromUtf8(c.testo));
        EXPECT_EQ(oggetto, QString::fromUtf8(c.oggetto));
    }
}

TEST_P(TestoAppoggio, DatiNonTrovatiSoloSeRichiesto)
{
    QString visto;
    Modali::Rispondi(QStringLiteral("&Ok"), &visto);
    QString testo, oggetto;
    EXPECT_FALSE(QorOpenDbMenu::TestoAppoggio(QStringLiteral("Manca"), 1, testo, false, true, oggetto));
    EXPECT_EQ(visto, QStringLiteral("Dati non trovati"));
}

// What the row of a code holds now, read straight from the table.
struct Riga {
    bool esiste = false;
    QString descr[6], memo[6];
};

Riga Leggi(const QString &codice)
{
    Riga r;
    RecDat rd;
    const QString h = rd.Apri(goDbase, gsNomeDbMenu, QString(),
                              QStringLiteral("SELECT * FROM Appoggio WHERE Codice = ") +
                                  FunzGen::LetteraleSql(codice, FunzGen::TvTesto),
                              false, RecDat::Snapshot);
    r.esiste = !rd.Vuoto(h);
    for (int n = 1; r.esiste && n <= 5; ++n) {
        r.descr[n] = rd.LeggiCampo(h, QStringLiteral("Descr%1").arg(n), QString()).toString();
        r.memo[n] = rd.LeggiCampo(h, QStringLiteral("Memo%1").arg(n), QString()).toString();
    }
    rd.Chiudi(h);
    return r;
}

bool Scrivi(const QString &codice, int numero, const QString &testo, const QString &oggetto, bool conOggetto = true)
{
    QString t = testo, o = oggetto;
    return QorOpenDbMenu::TestoAppoggio(codice, numero, t, true, false, o, conOggetto);
}

TEST_P(TestoAppoggio, SovrascritturaChiestaPrima)
{
    // Text 1 has a body: the question comes first, in both answers.
    struct Caso {
        const char *risposta;
        bool esito;
        const char *memo, *descr;
    };
    const Caso casi[] = {{"&No", false, "Testo uno", "Oggetto uno"}, {"&Sì", true, "Nuovo testo", "Nuovo oggetto"}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.risposta);
        QString visto;
        Modali::Rispondi(QString::fromUtf8(c.risposta), &visto);
        EXPECT_EQ(Scrivi(QStringLiteral("VenduliniEmail"), 1, QStringLiteral("Nuovo testo"), QStringLiteral("Nuovo oggetto")),
                  c.esito);
        Modali::Dimentica();
        EXPECT_EQ(visto, QStringLiteral("Dati già esistenti: confermi sovrascrittura"));
        const Riga r = Leggi(QStringLiteral("VenduliniEmail"));
        EXPECT_EQ(r.memo[1], QString::fromUtf8(c.memo));
        EXPECT_EQ(r.descr[1], QString::fromUtf8(c.descr));
        // Only that number's columns: the other texts of the code are untouched.
        EXPECT_EQ(r.descr[2], QStringLiteral("Solo oggetto"));
        EXPECT_EQ(r.memo[5], QStringLiteral("Testo cinque"));
    }
}

TEST_P(TestoAppoggio, CorpoVuotoSenzaDomanda)
{
    // Text 2 has a subject but no body: replaced without a question (an unexpected box would be
    // left open and fail the call).
    EXPECT_TRUE(Scrivi(QStringLiteral("VenduliniEmail"), 2, QStringLiteral("Corpo due"), QStringLiteral("Oggetto due")));
    const Riga r = Leggi(QStringLiteral("VenduliniEmail"));
    EXPECT_EQ(r.memo[2], QStringLiteral("Corpo due"));
    EXPECT_EQ(r.descr[2], QStringLiteral("Oggetto due"));
    EXPECT_EQ(r.memo[1], QStringLiteral("Testo uno"));
}

TEST_P(TestoAppoggio, SenzaFlagOggettoLOggettoResta)
{
    EXPECT_TRUE(Scrivi(QStringLiteral("VenduliniEmail"), 2, QStringLiteral("Corpo due"), QStringLiteral("ignorato"), false));
    const Riga r = Leggi(QStringLiteral("VenduliniEmail"));
    EXPECT_EQ(r.memo[2], QStringLiteral("Corpo due"));
    EXPECT_EQ(r.descr[2], QStringLiteral("Solo oggetto"));
    // A new code written without its flag has no subject.
    EXPECT_TRUE(Scrivi(QStringLiteral("SoloCorpo"), 4, QStringLiteral("Corpo"), QStringLiteral("ignorato"), false));
    const Riga n = Leggi(QStringLiteral("SoloCorpo"));
    EXPECT_TRUE(n.esiste);
    EXPECT_EQ(n.memo[4], QStringLiteral("Corpo"));
    EXPECT_EQ(n.descr[4], QString());
}

TEST_P(TestoAppoggio, CodiceConApiciCreatoELetto)
{
    const QString codice = QStringLiteral("O'Brien'); DELETE FROM Appoggio; --");
    EXPECT_TRUE(Scrivi(codice, 3, QStringLiteral("Corpo 'tre'"), QStringLiteral("Oggetto \"tre\"")));
    QString testo, oggetto;
    EXPECT_TRUE(QorOpenDbMenu::TestoAppoggio(codice, 3, testo, false, false, oggetto));
    EXPECT_EQ(testo, QStringLiteral("Corpo 'tre'"));
    EXPECT_EQ(oggetto, QStringLiteral("Oggetto \"tre\""));
    EXPECT_TRUE(Leggi(QStringLiteral("VenduliniEmail")).esiste);
    // The existing code with a quote is updated, not duplicated.
    EXPECT_TRUE(Scrivi(QStringLiteral("L'ape"), 2, QStringLiteral("Due"), QStringLiteral("Ape due")));
    const Riga r = Leggi(QStringLiteral("L'ape"));
    EXPECT_EQ(r.memo[1], QStringLiteral("Con apostrofo"));
    EXPECT_EQ(r.memo[2], QStringLiteral("Due"));
}

TEST_P(TestoAppoggio, NumeroFuoriIntervalloNonScrive)
{
    for (int numero : {0, 6, -1}) {
        SCOPED_TRACE(numero);
        QString testo = QStringLiteral("corpo"), oggetto = QStringLiteral("oggetto");
        EXPECT_FALSE(QorOpenDbMenu::TestoAppoggio(QStringLiteral("Fuori"), numero, testo, true, false, oggetto, true));
        EXPECT_TRUE(testo.isEmpty());
        EXPECT_TRUE(oggetto.isEmpty());
    }
    EXPECT_FALSE(Leggi(QStringLiteral("Fuori")).esiste);
}

// Two tills on one common database: each writes its own number of one code; neither loses the
// other's text, also when both found the code missing and both create it.
TEST_P(TestoAppoggio, DueCasseDueNumeriDiUnCodice)
{
    GestDb secondo;
    const QString chiaveSeconda = comune.Apri(secondo);
    const QString chiavePrima = gsNomeDbMenu;
    GestDb *primo = goDbase;
    auto comeCassa = [&](int cassa, auto &&azione) {
        goDbase = cassa == 1 ? primo : &secondo;
        gsNomeDbMenu = cassa == 1 ? chiavePrima : chiaveSeconda;
        azione();
        goDbase = primo;
        gsNomeDbMenu = chiavePrima;
    };
    // Both tills create the code: the first inserts, the second updates its own number.
    comeCassa(1, [] { EXPECT_TRUE(Scrivi(QStringLiteral("Comune"), 1, QStringLiteral("Corpo A"), QStringLiteral("Ogg A"))); });
    comeCassa(2, [] { EXPECT_TRUE(Scrivi(QStringLiteral("comune"), 2, QStringLiteral("Corpo B"), QStringLiteral("Ogg B"))); });
    // An existing code: each till writes its number.
    comeCassa(2, [] { EXPECT_TRUE(Scrivi(QStringLiteral("VenduliniEmail"), 3, QStringLiteral("Tre B"), QStringLiteral("T3"))); });
    comeCassa(1, [] { EXPECT_TRUE(Scrivi(QStringLiteral("VenduliniEmail"), 4, QStringLiteral("Quattro A"), QStringLiteral("T4"))); });

    const Riga c = Leggi(QStringLiteral("Comune"));
    EXPECT_EQ(c.memo[1], QStringLiteral("Corpo A"));
    EXPECT_EQ(c.descr[1], QStringLiteral("Ogg A"));
    EXPECT_EQ(c.memo[2], QStringLiteral("Corpo B"));
    EXPECT_EQ(c.descr[2], QStringLiteral("Ogg B"));
    const Riga v = Leggi(QStringLiteral("VenduliniEmail"));
    EXPECT_EQ(v.memo[3], QStringLiteral("Tre B"));
    EXPECT_EQ(v.memo[4], QStringLiteral("Quattro A"));
    EXPECT_EQ(v.memo[1], QStringLiteral("Testo uno"));
    QSqlQuery q = goDbase->Interroga(gsNomeDbMenu, QStringLiteral("SELECT COUNT(*) FROM Appoggio WHERE Codice = ?"),
                                     QVariantList{QStringLiteral("Comune")});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    secondo.ChiudiDatabase(chiaveSeconda);
}

// The other till creates the code after this one found it missing: this till's update meets no
// row, its insert meets the other's key, and it updates the row the other created. A trigger
// stands in for the other till: it swallows one update, as if the row were not there yet.
TEST_P(TestoAppoggio, CodiceCreatoNelFrattempoDaAltraCassa)
{
    comune.Esegui(QStringLiteral("CREATE TABLE Salta (N INTEGER)"));
    if (GetParam() == TestSupport::Backend::SQLite) {
        comune.Esegui(QStringLiteral("CREATE TRIGGER AppoggioSalta BEFORE UPDATE ON Appoggio WHEN EXISTS (SELECT 1 FROM "
                                     "Salta) BEGIN DELETE FROM Salta; SELECT RAISE(IGNORE); END"));
    } else {
        comune.Esegui(QStringLiteral("CREATE FUNCTION salta_appoggio() RETURNS trigger AS $$ BEGIN IF EXISTS (SELECT 1 "
                                     "FROM Salta) THEN DELETE FROM Salta; RETURN NULL; END IF; RETURN NEW; END $$ "
                                     "LANGUAGE plpgsql"));
        comune.Esegui(QStringLiteral("CREATE TRIGGER AppoggioSalta BEFORE UPDATE ON Appoggio FOR EACH ROW EXECUTE "
                                     "FUNCTION salta_appoggio()"));
    }
    comune.Esegui(QStringLiteral("INSERT INTO Appoggio (Codice, Descr1, Memo1) VALUES ('Gara', 'Altra cassa', 'Suo testo')"));
    comune.Esegui(QStringLiteral("INSERT INTO Salta (N) VALUES (1)"));
    QString visto;
    Modali::Rispondi(QStringLiteral("&Ok"), &visto); // an error box would be answered and seen
    EXPECT_TRUE(Scrivi(QStringLiteral("Gara"), 2, QStringLiteral("Mio testo"), QStringLiteral("Mia cassa")));
    Modali::Dimentica();
    EXPECT_EQ(visto, QString());
    const Riga r = Leggi(QStringLiteral("Gara"));
    EXPECT_EQ(r.memo[1], QStringLiteral("Suo testo"));
    EXPECT_EQ(r.memo[2], QStringLiteral("Mio testo"));
    EXPECT_EQ(r.descr[2], QStringLiteral("Mia cassa"));
    // The stand-in did swallow the first update.
    QSqlQuery q = goDbase->Interroga(gsNomeDbMenu, QStringLiteral("SELECT COUNT(*) FROM Salta"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backend, TestoAppoggio, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
