// Database routines of the article services, on SQLite and on the PostgreSQL test server:
// price-list periods, stock, last-cost and promotion notices, level captions, schema checks.
#include <gtest/gtest.h>

#include "common/Globali.h"
#include "common/frmMsgCom.h"
#include "platform/errori/ErroreRT.h"
#include "platform/dati/GestDb.h"
#include "platform/dati/RecDat.h"
#include "platform/testo/Variante.h"
#include "pricing/QorendaUtil.h"
#include "support/TestDb.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <memory>

using namespace QorendaUtil;
using TestSupport::Backend;

namespace {

// What the level columns hold in a row that has no level. The rows inserted below must carry it,
// or a search for the article without levels would not find them.
const QString Marcatore = QStringLiteral("~\u00e7~");

// Answers the next message boxes with their first button and keeps their texts.
class RispostaMsg {
public:
    RispostaMsg()
    {
        // With no interval the timer fires whenever an event loop is running, and so also in the
        // nested loop of a modal box, while the code under test is still waiting for the answer.
        mTimer.setInterval(0);
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<frmMsgCom *>(QApplication::activeModalWidget());
            // The timer may fire again before the queued click has closed the box; without this
            // check the same text would be noted twice.
            if (!box || box == mUltimo)
                return;
            mUltimo = box;
            testi << box->LabMessaggio->text();
            // Queued, so that the timer's slot has returned before the click closes the box.
            QMetaObject::invokeMethod(box->ComEsegui.at(0), &QPushButton::click, Qt::QueuedConnection);
        });
        mTimer.start();
    }
    // One entry per box, in the order they appeared; empty when none came up, which is how tests
    // check for silence.
    QStringList testi;

private:
    QTimer mTimer;
    frmMsgCom *mUltimo = nullptr;
};

// Gives each test a new database on the engine under test, reached through the same globals the
// program uses, and puts those globals back afterwards. Derived fixtures may change the decimals
// freely, as they are restored here too.
class ArchivioTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        // The old values are saved before the test can be skipped: TearDown also runs after a skip
        // and would otherwise write the members' defaults into the globals.
        mDbPrima = goDbase;
        mNomePrima = gsNomeDb;
        mTagliePrima = gsGesTaglie;
        mDecQtaPrima = giNumDecVet[0];
        mDecMonPrima = giNumDecMonGes;
        d = std::make_unique<TestDb::Database>(GetParam());
        if (!d->Disponibile())
            GTEST_SKIP() << "no PostgreSQL test server";
        goDbase = &d->Db();
        gsNomeDb = d->Chiave();
        gsGesTaglie = QStringLiteral("S");
    }
    void TearDown() override
    {
        // The globals leave the test database before the fixture, and d with it, is destroyed, so
        // they never point to a deleted one.
        goDbase = mDbPrima;
        gsNomeDb = mNomePrima;
        gsGesTaglie = mTagliePrima;
        giNumDecVet[0] = mDecQtaPrima;
        giNumDecMonGes = mDecMonPrima;
    }
    void Sql(const QString &sql) { d->Db().EseguiSql(d->Chiave(), sql); }
    // The field in the first row found. An invalid QVariant means no row, so isValid() on a column
    // that is never Null tells whether the row exists.
    QVariant Valore(const QString &sql, const QString &campo)
    {
        RecDat rd;
        const QString h = rd.Apri(&d->Db(), d->Chiave(), QString(), sql, false, RecDat::Snapshot);
        return rd.Vuoto(h) ? QVariant() : rd.LeggiCampo(h, campo);
    }

    std::unique_ptr<TestDb::Database> d;

private:
    GestDb *mDbPrima = nullptr;
    QString mNomePrima, mTagliePrima;
    short mDecQtaPrima = 0, mDecMonPrima = 2;
};

// ---- price-list periods -------------------------------------------------------------------

class AggDateListinoTest : public ArchivioTest {
protected:
    // Periods of article ART1, list L1, no levels; ends as given ("" for Null).
    void Periodi(const QList<QPair<QString, QString>> &periodi, const QString &articolo = QStringLiteral("ART1"),
                 const QString &livello1 = Marcatore)
    {
        // The end date is the one value placed without quotes in the statement, because NULL has
        // to stand bare; a real date brings its own quotes along.
        for (const auto &p : periodi)
            Sql(QStringLiteral("INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, DataFine, "
                               "Prezzo) VALUES ('%1', 'L1', '%2', '%3', '%4', %5, 10)")
                    .arg(articolo, livello1, Marcatore, p.first,
                         p.second.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + p.second + QLatin1Char('\'')));
    }
    // Looks up by article and start date only, so a test must not give one article two rows with
    // the same start. A Null end, or no such row, comes back as an invalid date.
    QDate Fine(const QString &inizio, const QString &articolo = QStringLiteral("ART1"))
    {
        return Valore(QStringLiteral("SELECT DataFine FROM ArtListini WHERE Articolo = '%1' AND DataInizio = '%2'")
                          .arg(articolo, inizio),
                      QStringLiteral("DataFine"))
            .toDate();
    }
};

// A lone period is opened to 31/12/9999 though the date passed, 15/08/2030, is not its start. With
// several periods a date that matches none changes nothing, as the next test shows.
TEST_P(AggDateListinoTest, OnlyPeriodIsOpenEnded)
{
    Periodi({{QStringLiteral("2024-01-01"), QStringLiteral("2024-06-30")}});
    AggDateListino(QStringLiteral("ART1"), QString(), QString(), QStringLiteral("L1"), QStringLiteral("15/08/2030"));
    EXPECT_EQ(Fine(QStringLiteral("2024-01-01")), QDate(9999, 12, 31));
}

TEST_P(AggDateListinoTest, ChainsAroundTheGivenPeriod)
{
    // No correct chain would produce 01/01/2030 here, so finding it afterwards means that the row
    // was left alone.
    const QDate aperto(9999, 12, 31), lontano(2030, 1, 1);
    const struct {
        const char *nome;
        int anno;
        const char *inizio;
        QDate genn, marzo, giugno;
    } casi[] = {
        {"middle, leap year", 2024, "01/03/2024", QDate(2024, 2, 29), QDate(2024, 5, 31), lontano},
        {"middle", 2023, "01/03/2023", QDate(2023, 2, 28), QDate(2023, 5, 31), lontano},
        {"last", 2024, "01/06/2024", lontano, QDate(2024, 5, 31), aperto},
        {"first", 2024, "01/01/2024", QDate(2024, 2, 29), lontano, lontano},
        {"no such period", 2024, "02/03/2024", lontano, lontano, lontano},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        Sql(QStringLiteral("DELETE FROM ArtListini"));
        const QString a = QString::number(c.anno);
        Periodi({{a + QStringLiteral("-01-01"), QStringLiteral("2030-01-01")},
                 {a + QStringLiteral("-03-01"), QStringLiteral("2030-01-01")},
                 {a + QStringLiteral("-06-01"), QStringLiteral("2030-01-01")}});
        // Another article's periods stay as they are.
        Periodi({{a + QStringLiteral("-01-01"), QStringLiteral("2030-01-01")},
                 {a + QStringLiteral("-03-01"), QStringLiteral("2030-01-01")}},
                QStringLiteral("ART2"));
        // The start is passed as day/month/year, while the rows were inserted with ISO dates:
        // 01/03/2024 has to find 2024-03-01 and not the third of January.
        AggDateListino(QStringLiteral("ART1"), QString(), QString(), QStringLiteral("L1"), QString::fromLatin1(c.inizio));
        EXPECT_EQ(Fine(a + QStringLiteral("-01-01")), c.genn);
        EXPECT_EQ(Fine(a + QStringLiteral("-03-01")), c.marzo);
        EXPECT_EQ(Fine(a + QStringLiteral("-06-01")), c.giugno);
        EXPECT_EQ(Fine(a + QStringLiteral("-01-01"), QStringLiteral("ART2")), lontano);
    }
}

// Levels made only of blanks select the rows that hold the marker, and blanks before a real level
// are dropped, so "  XL" finds XL. The ends start as Null here, so the chain must also be built
// where no end was ever written.
TEST_P(AggDateListinoTest, BlankLevelIsTheMarkerAndCodesIgnoreCase)
{
    Periodi({{QStringLiteral("2024-01-01"), QString()}, {QStringLiteral("2024-03-01"), QString()}});
    Periodi({{QStringLiteral("2024-01-01"), QString()}, {QStringLiteral("2024-03-01"), QString()}},
            QStringLiteral("ART3"), QStringLiteral("XL"));
    AggDateListino(QStringLiteral("art1"), QStringLiteral("   "), QStringLiteral(" "), QStringLiteral("l1"),
                   QStringLiteral("01/03/2024"));
    EXPECT_EQ(Fine(QStringLiteral("2024-01-01")), QDate(2024, 2, 29));
    EXPECT_EQ(Fine(QStringLiteral("2024-03-01")), QDate(9999, 12, 31));
    AggDateListino(QStringLiteral("ART3"), QStringLiteral("  XL"), QString(), QStringLiteral("L1"),
                   QStringLiteral("01/03/2024"));
    EXPECT_EQ(Fine(QStringLiteral("2024-01-01"), QStringLiteral("ART3")), QDate(2024, 2, 29));
}

TEST_P(AggDateListinoTest, NothingChangesWhenASaveFails)
{
    // All ends start at 01/01/2030, so a partly saved chain would show: March would already end on
    // 31/05/2024.
    Periodi({{QStringLiteral("2024-01-01"), QStringLiteral("2030-01-01")},
             {QStringLiteral("2024-03-01"), QStringLiteral("2030-01-01")},
             {QStringLiteral("2024-06-01"), QStringLiteral("2030-01-01")}});
    // The earlier period refuses any change: the second save of the chain fails.
    if (GetParam() == Backend::SQLite) {
        // The trailing % accepts the stored date with or without a time after it.
        Sql(QStringLiteral("CREATE TRIGGER NoGennaio BEFORE UPDATE ON ArtListini "
                           "WHEN OLD.DataInizio LIKE '2024-01-01%' BEGIN SELECT RAISE(ABORT, 'bloccato'); END"));
    } else {
        // PostgreSQL triggers call a function, so the refusal needs one of its own; it returns NEW
        // to let the other rows be updated.
        Sql(QStringLiteral("CREATE FUNCTION no_gennaio() RETURNS trigger LANGUAGE plpgsql AS "
                           "$$ BEGIN IF OLD.DataInizio = DATE '2024-01-01' THEN RAISE EXCEPTION 'bloccato'; END IF; "
                           "RETURN NEW; END $$"));
        Sql(QStringLiteral("CREATE TRIGGER NoGennaio BEFORE UPDATE ON ArtListini FOR EACH ROW EXECUTE FUNCTION no_gennaio()"));
    }
    // Inside a transaction of the caller, whose own work survives the failure.
    d->Db().IniziaTransazione(d->Chiave());
    Sql(QStringLiteral("INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio) "
                       "VALUES ('ART9', 'L1', '%1', '%1', '2024-01-01')").arg(Marcatore));
    EXPECT_THROW(AggDateListino(QStringLiteral("ART1"), QString(), QString(), QStringLiteral("L1"),
                                QStringLiteral("01/03/2024")),
                 ErroreRT);
    // On PostgreSQL a failed statement blocks its transaction until something is rolled back. That
    // this commit keeps ART9 shows that AggDateListino undid its own part and nothing of the
    // caller's.
    d->Db().ConfermaTransazione(d->Chiave());
    EXPECT_EQ(Fine(QStringLiteral("2024-03-01")), QDate(2030, 1, 1));
    EXPECT_EQ(Fine(QStringLiteral("2024-01-01")), QDate(2030, 1, 1));
    EXPECT_TRUE(Valore(QStringLiteral("SELECT Articolo FROM ArtListini WHERE Articolo = 'ART9'"),
                       QStringLiteral("Articolo"))
                    .isValid());
    // Alone, the same failure leaves no transaction open behind it.
    EXPECT_THROW(AggDateListino(QStringLiteral("ART1"), QString(), QString(), QStringLiteral("L1"),
                                QStringLiteral("01/03/2024")),
                 ErroreRT);
    // A level left above 0 would make the caller's next writes part of a transaction nobody
    // confirms.
    EXPECT_EQ(d->Db().LivelloTransazione(d->Chiave()), 0);
    EXPECT_EQ(Fine(QStringLiteral("2024-03-01")), QDate(2030, 1, 1));
}

// Parameterized tests run only once they are instantiated, so each suite name in this program
// needs a line like this one, even where the fixture is just another name for ArchivioTest.
INSTANTIATE_TEST_SUITE_P(Backends, AggDateListinoTest, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

// ---- stock --------------------------------------------------------------------------------

class CalcGiacenzaTest : public ArchivioTest {
protected:
    void SetUp() override
    {
        ArchivioTest::SetUp();
        // A skip inside the base SetUp returns only from that function. Without this check the
        // rows would be inserted in a database that is not available.
        if (IsSkipped())
            return;
        giNumDecVet[0] = 2;
        // The expected figures come from these rows. M1 holds 10 + 5.257 - 3 = 12.257, so 12.26;
        // less 4 committed and plus 2 ordered, 10.257 is available, so 10.26. M2 adds 0.5 in stock
        // and 0.5 on order. The 2023 row shows that years don't mix.
        Riga(2024, "M1", Marcatore, Marcatore, 10, 5.257, 3, 2, 4);
        Riga(2024, "M2", QStringLiteral("XL"), QStringLiteral("ROSSO"), 1, 0, 0.5, 0.5, 0);
        Riga(2023, "M1", Marcatore, Marcatore, 100, 0, 0, 0, 0);
    }
    // The quantities are formatted with six significant digits, the default of arg(double). A
    // value such as 1000000.005 would lose its decimals on the way and has to be written into the
    // SQL as text.
    void Riga(int anno, const char *magazzino, const QString &l1, const QString &l2, double ini, double car,
              double sca, double ord, double imp)
    {
        Sql(QStringLiteral("INSERT INTO ArticoliProg (Anno, Magazzino, Articolo, Livello1, Livello2, QtaIniziale, "
                           "QtaCarico, QtaScarico, QtaOrdFor, QtaImpCli) VALUES (%1, '%2', 'ART1', '%3', '%4', "
                           "%5, %6, %7, %8, %9)")
                .arg(anno)
                .arg(QString::fromLatin1(magazzino), l1, l2)
                .arg(ini)
                .arg(car)
                .arg(sca)
                .arg(ord)
                .arg(imp));
    }
};

TEST_P(CalcGiacenzaTest, SumsTheSelectedRows)
{
    // Null and absent are passed apart because callers use both; for levels they mean the same,
    // any level. An absent or empty warehouse means all of them, while the marker picks only the
    // rows without levels.
    const QVariant nulla = Variante::Null(), assente;
    const struct {
        const char *nome;
        const char *articolo;
        int anno;
        QVariant magazzino, liv1, liv2;
        double giacenza, disponibile, ordinato;
    } casi[] = {
        {"one warehouse", "ART1", 2024, QStringLiteral("M1"), nulla, nulla, 12.26, 10.26, 2},
        {"all warehouses", "ART1", 2024, assente, nulla, nulla, 12.76, 11.26, 3},
        {"empty warehouse", "ART1", 2024, QString(), nulla, nulla, 12.76, 11.26, 3},
        {"rows without levels", "ART1", 2024, assente, Marcatore, Marcatore, 12.26, 10.26, 2},
        {"one level pair", "ART1", 2024, assente, QStringLiteral("xl"), QStringLiteral("Rosso"), 0.5, 1, 1},
        {"level 1 only", "ART1", 2024, assente, QStringLiteral("XL"), nulla, 0.5, 1, 1},
        {"empty levels", "ART1", 2024, assente, QString(), QStringLiteral("  "), 12.76, 11.26, 3},
        {"absent levels", "ART1", 2024, assente, assente, assente, 12.76, 11.26, 3},
        {"level not stocked", "ART1", 2024, assente, QStringLiteral("S"), nulla, 0, 0, 0},
        {"other year", "ART1", 2023, assente, nulla, nulla, 100, 100, 0},
        {"no rows", "ART2", 2024, assente, nulla, nulla, 0, 0, 0},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // Started at -1, which no case expects, so that the zeros of an article without rows are
        // seen to be written.
        double disp = -1, giac = -1, ord = -1;
        const double r = CalcGiacenza(QString::fromLatin1(c.articolo), c.anno, c.magazzino, c.liv1, c.liv2, &disp,
                                      &giac, &ord);
        EXPECT_DOUBLE_EQ(r, c.disponibile);
        EXPECT_DOUBLE_EQ(disp, c.disponibile);
        EXPECT_DOUBLE_EQ(giac, c.giacenza);
        EXPECT_DOUBLE_EQ(ord, c.ordinato);
    }
}

TEST_P(CalcGiacenzaTest, CancellingSumsRoundOnTheirDecimals)
{
    // 1 000 000,005 − 1 000 000 is 0,005: a half at two decimals, not 0,00499999…
    Sql(QStringLiteral("INSERT INTO ArticoliProg (Anno, Magazzino, Articolo, Livello1, Livello2, QtaIniziale, "
                       "QtaCarico, QtaScarico, QtaOrdFor, QtaImpCli) VALUES (2025, 'M1', 'ART1', '%1', '%1', "
                       "1000000.005, 0, 1000000, 0, 0)")
            .arg(Marcatore));
    double disp = -1, giac = -1;
    CalcGiacenza(QStringLiteral("ART1"), 2025, QVariant(), Variante::Null(), Variante::Null(), &disp, &giac);
    // Compared exactly: the tie at 0.005 must go up to 0.01, while a sum a hair below it would
    // round to 0. Nothing is ordered or committed, so both figures are the same.
    EXPECT_EQ(giac, 0.01);
    EXPECT_EQ(disp, 0.01);
}

// With no mode given, asking for the availability through its pointer makes it the returned value
// too; otherwise the stock is returned. "G" and "D" decide regardless of the pointers, and an
// unknown mode such as "X" falls back to the stock even when the availability is asked for.
TEST_P(CalcGiacenzaTest, ModeChoosesTheAnswer)
{
    const QString m1 = QStringLiteral("M1");
    const QVariant n = Variante::Null();
    double disp = 0, giac = 0;
    EXPECT_DOUBLE_EQ(CalcGiacenza(QStringLiteral("ART1"), 2024, m1, n, n), 12.26);
    EXPECT_DOUBLE_EQ(CalcGiacenza(QStringLiteral("ART1"), 2024, m1, n, n, nullptr, &giac), 12.26);
    EXPECT_DOUBLE_EQ(CalcGiacenza(QStringLiteral("ART1"), 2024, m1, n, n, &disp), 10.26);
    EXPECT_DOUBLE_EQ(CalcGiacenza(QStringLiteral("ART1"), 2024, m1, n, n, &disp, nullptr, nullptr, QStringLiteral("G")), 12.26);
    EXPECT_DOUBLE_EQ(CalcGiacenza(QStringLiteral("ART1"), 2024, m1, n, n, nullptr, nullptr, nullptr, QStringLiteral("D")), 10.26);
    EXPECT_DOUBLE_EQ(CalcGiacenza(QStringLiteral("ART1"), 2024, m1, n, n, &disp, nullptr, nullptr, QStringLiteral("X")), 12.26);
}

TEST_P(CalcGiacenzaTest, SeesTheCallersUncommittedRows)
{
    d->Db().IniziaTransazione(d->Chiave());
    Riga(2024, "M3", Marcatore, Marcatore, 0, 0, 20, 0, 0);
    // 12.257 - 20 = -7.743, so -7.74: negative stock is returned as it is. The row is not
    // committed yet, so the sum has to be read on the caller's own connection.
    EXPECT_DOUBLE_EQ(CalcGiacenza(QStringLiteral("ART1"), 2024, QVariant(), Marcatore, Marcatore), -7.74);
    d->Db().AnnullaTransazione(d->Chiave());
    EXPECT_DOUBLE_EQ(CalcGiacenza(QStringLiteral("ART1"), 2024, QVariant(), Marcatore, Marcatore), 12.26);
}

INSTANTIATE_TEST_SUITE_P(Backends, CalcGiacenzaTest, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

// ---- notices ------------------------------------------------------------------------------

using AvvisiTest = ArchivioTest;

TEST_P(AvvisiTest, LastCostOfTheYear)
{
    // Sets the decimals of the amounts in the notices, so 1234.5 is shown as 1.234,50.
    giNumDecMonGes = 2;
    Sql(QStringLiteral("INSERT INTO ArticoliCosti (Anno, Articolo, Livello1, Livello2, CostoUltimo) "
                       "VALUES (2024, 'ART1', '%1', '%1', 1234.5)").arg(Marcatore));
    Sql(QStringLiteral("INSERT INTO ArticoliCosti (Anno, Articolo, Livello1, Livello2, CostoUltimo) "
                       "VALUES (2024, 'ART1', 'XL', 'ROSSO', 7)"));
    const struct {
        const char *nome;
        int anno;
        QVariant numLivelli;
        const char *atteso;
    } casi[] = {
        {"row without levels", 2024, QVariant(), "Ultimo Costo: 1.234,50"},
        {"other year", 2023, QVariant(), "Ultimo Costo non disponibile"},
        {"levels of the article", 2024, 2, "Ultimo Costo: 7,00"},
        {"levels not asked", 2024, 0, "Ultimo Costo: 1.234,50"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // Must exist before the call, which returns only after its box is answered. A new one for
        // each case starts with no texts.
        RispostaMsg risposta;
        MsgUltimoCosto(QStringLiteral("ART1"), c.anno, c.numLivelli, QStringLiteral("XL"), QStringLiteral("ROSSO"));
        EXPECT_EQ(risposta.testi, QStringList{QString::fromUtf8(c.atteso)});
    }
}

TEST_P(AvvisiTest, LastCostErrorIsShownNotRaised)
{
    // No database is open under this key, so reading the cost fails. The failure has to reach the
    // user as a box and not the caller as an exception; TearDown restores the name.
    gsNomeDb = QStringLiteral("nessuno");
    RispostaMsg risposta;
    EXPECT_NO_THROW(MsgUltimoCosto(QStringLiteral("ART1"), 2024));
    ASSERT_EQ(risposta.testi.size(), 1);
    EXPECT_TRUE(risposta.testi.at(0).contains(QStringLiteral("Errore("))) << risposta.testi.at(0).toStdString();
}

TEST_P(AvvisiTest, PromotionNoticeWhenAsked)
{
    const struct {
        const char *messProm;
        bool avviso;
    } casi[] = {{"S", true}, {"s", true}, {"", false}, {"N", false}};
    // Only "S", in either case, asks for the notice; an empty flag and "N" must both stay silent.
    for (const auto &c : casi) {
        SCOPED_TRACE(c.messProm);
        Sql(QStringLiteral("DELETE FROM ArtLisPromozioni"));
        Sql(QStringLiteral("INSERT INTO ArtLisPromozioni (Articolo, Listino, Livello1, Livello2, DataInizioProm, "
                           "MessProm, Descrizione) VALUES ('ART1', 'L1', '%1', '%1', '2024-01-01', '%2', 'Sottocosto')")
                .arg(Marcatore, QString::fromLatin1(c.messProm)));
        RecDat rd;
        const QString h = rd.Apri(&d->Db(), d->Chiave(), QString(), QStringLiteral("SELECT * FROM ArtLisPromozioni"),
                                  false, RecDat::Snapshot);
        RispostaMsg risposta;
        // Takes the promotion from the row the reader stands on, so the reader is opened after the
        // insert and handed over with its handle.
        ControllaPromozione(rd, h);
        const QStringList attesi = c.avviso ? QStringList{QStringLiteral("Articolo con prezzo in promozione: \r\nSottocosto")}
                                            : QStringList{};
        EXPECT_EQ(risposta.testi, attesi);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, AvvisiTest, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

// ---- level captions -----------------------------------------------------------------------

using EtichetteLivelliTest = ArchivioTest;

TEST_P(EtichetteLivelliTest, CaptionsFromTheArticlesGroups)
{
    Sql(QStringLiteral("INSERT INTO LivGruppi (LivGruppo, Descrizione) VALUES ('TAGLIE', 'Taglia')"));
    Sql(QStringLiteral("INSERT INTO LivGruppi (LivGruppo, Descrizione) VALUES ('COLORI', 'Colore')"));
    Sql(QStringLiteral("INSERT INTO LivGruppi (LivGruppo, Descrizione) VALUES ('MUTO', '')"));
    Sql(QStringLiteral("INSERT INTO Articoli (Articolo, LivGruppo1, LivGruppo2) VALUES ('A2', 'TAGLIE', 'COLORI')"));
    Sql(QStringLiteral("INSERT INTO Articoli (Articolo, LivGruppo1) VALUES ('A1', 'colori')"));
    Sql(QStringLiteral("INSERT INTO Articoli (Articolo, LivGruppo1, LivGruppo2) VALUES ('AM', 'MUTO', 'TAGLIE')"));
    Sql(QStringLiteral("INSERT INTO Articoli (Articolo) VALUES ('A0')"));
    const struct {
        const char *nome, *articolo, *gesTaglie, *cap1, *cap2, *articoloDopo;
        int livelli;
    } casi[] = {
        {"two groups", "A2   ", "S", "Taglia:", "Colore:", "A2", 2},
        {"one group", "a1", "s", "Colore:", "Livello 2:", "a1", 1},
        {"group without a name", "AM", "S", "Livello 1:", "Taglia:", "AM", 2},
        {"no group", "A0", "S", "Livello 1:", "Livello 2:", "A0", 0},
        {"not an article", "ZZ", "S", "Livello 1:", "Livello 2:", "ZZ", 5},
        {"empty code", "   ", "S", "Livello 1:", "Livello 2:", "", 5},
        {"levels not managed", "A2 ", "N", "Livello 1:", "Livello 2:", "A2 ", 5},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        gsGesTaglie = QString::fromLatin1(c.gesTaglie);
        // The labels start with other texts, so that the generic captions are seen to be written
        // and not just left there.
        QLabel l1(QStringLiteral("x")), l2(QStringLiteral("y"));
        QString articolo = QString::fromLatin1(c.articolo);
        // 5 is no possible count for two groups: finding it afterwards means that the count was
        // not touched, as for an unknown article, whereas A0, which exists without groups, sets it
        // to 0.
        int livelli = 5;
        EtichetteLivelli(articolo, &l1, &l2, livelli);
        EXPECT_EQ(l1.text(), QString::fromLatin1(c.cap1));
        EXPECT_EQ(l2.text(), QString::fromLatin1(c.cap2));
        EXPECT_EQ(livelli, c.livelli);
        EXPECT_EQ(articolo, QString::fromLatin1(c.articoloDopo));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, EtichetteLivelliTest, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

// ---- schema checks ------------------------------------------------------------------------

using SchemaControlliTest = ArchivioTest;

TEST_P(SchemaControlliTest, TablesAndColumnsOfEachDatabase)
{
    TestDb::Database altro(GetParam(), false);
    // Opened on the same GestDb as the first, so two keys live side by side and what is learnt
    // about one database must not answer for the other.
    const QString k2 = d->Db().ApriDatabase(altro.Nome(), 0, QVariant(), false, altro.Connetti());
    d->Db().EseguiSql(k2, QStringLiteral("CREATE TABLE StaLasFontPers (Codice INTEGER NOT NULL PRIMARY KEY, Font VARCHAR(40))"));
    const struct {
        const char *tabella, *campo;
        QString chiave;
        bool atteso;
    } casi[] = {
        {"ScoQua", "PercRidProvv", QString(), true},
        {"scoqua", "percridprovv", QString(), true},
        {"ScoQua", "ListDaAgg", QString(), false},
        {"NonCiSono", "Articolo", QString(), false},
        {"ScoQua", nullptr, QString(), true},
        {"NonCiSono", nullptr, QString(), false},
        {"StaLasFontPers", nullptr, QString(), false},
        {"StaLasFontPers", nullptr, k2, true},
        {"StaLasFontPers", "Font", k2, true},
        {"ScoQua", nullptr, k2, false},
        {"ScoQua", nullptr, d->Chiave(), true},
    };
    for (int giro = 0; giro < 2; ++giro) { // the second round answers from what the first learnt
        for (const auto &c : casi) {
            SCOPED_TRACE(std::string(c.tabella) + "." + (c.campo ? c.campo : "") + " @" + c.chiave.toStdString());
            if (c.campo)
                EXPECT_EQ(EsisteCampo(QString::fromLatin1(c.tabella), QString::fromLatin1(c.campo), c.chiave), c.atteso);
            else
                EXPECT_EQ(EsisteTabella(QString::fromLatin1(c.tabella), c.chiave), c.atteso);
        }
    }
    d->Db().ChiudiDatabase(k2);
}

TEST_P(SchemaControlliTest, BrokenConnectionIsAnErrorNotAMissingTable)
{
    // Learnt while the connection still works; the last check of this test relies on it.
    EXPECT_TRUE(EsisteTabella(QStringLiteral("Articoli")));
    if (GetParam() == Backend::SQLite) {
        QSqlDatabase c = d->Db().Connessione(d->Chiave());
        // QSqlDatabase objects are handles to a shared connection, so closing this copy closes the
        // one the program uses.
        c.close();
    } else {
        const QString pid = Valore(QStringLiteral("SELECT pg_backend_pid() AS pid"), QStringLiteral("pid")).toString();
        // Lost inside a transaction: outside one, the connection would simply be opened again.
        d->Db().IniziaTransazione(d->Chiave());
        // A second connection is needed to end the server process of the first, whose pid was read
        // above.
        GestDb admin;
        const QString k = d->Apri(admin);
        admin.Interroga(k, QStringLiteral("SELECT pg_terminate_backend(") + pid + QLatin1Char(')'), false);
    }
    // Both names are new, so the answer can't come from what is already known. A plain false would
    // be taken for a missing table, and the caller might go on to create it.
    EXPECT_THROW(EsisteTabella(QStringLiteral("TabellaMaiVista")), ErroreRT);
    EXPECT_THROW(EsisteCampo(QStringLiteral("Articoli"), QStringLiteral("CampoMaiVisto")), ErroreRT);
    // Only the PostgreSQL branch opened a transaction, so only there is one to roll back.
    if (GetParam() != Backend::SQLite)
        d->Db().AnnullaTransazione(d->Chiave());
    // What was learnt before the failure is still known.
    EXPECT_TRUE(EsisteTabella(QStringLiteral("Articoli")));
}

TEST_P(SchemaControlliTest, KeyNotOpenIsAnError)
{
    // An unknown key is a mistake of the caller and must not look like a database without the
    // table.
    EXPECT_THROW(EsisteTabella(QStringLiteral("Articoli"), QStringLiteral("chiave_mai_aperta")), ErroreRT);
}

// Another till's upgrade makes a table and a column that this program found missing: the next
// question finds them, on its same connection. Asked again while nothing changed, what was
// found missing is answered from what the connection knows.
TEST_P(SchemaControlliTest, WhatAnotherTillsUpgradeMakesIsFoundOnTheSameConnection)
{
    EXPECT_FALSE(EsisteTabella(QStringLiteral("FattaDaUnAltraCassa")));
    EXPECT_FALSE(EsisteCampo(QStringLiteral("ScoQua"), QStringLiteral("ListDaAgg")));
    // The version must not move while the same two questions are repeated: a missing name that
    // made the descriptions be read again each time would change it.
    const quint64 versione = d->Db().VersioneDescrizioni(d->Chiave());
    EXPECT_FALSE(EsisteTabella(QStringLiteral("FattaDaUnAltraCassa")));
    EXPECT_FALSE(EsisteCampo(QStringLiteral("ScoQua"), QStringLiteral("ListDaAgg")));
    EXPECT_EQ(d->Db().VersioneDescrizioni(d->Chiave()), versione);
    {
        // A GestDb of its own, with its own connection, so the first one gets no word of the new
        // table and column and must find them by asking the database.
        GestDb altra;
        const QString k = d->Apri(altra);
        altra.EseguiSql(k, QStringLiteral("CREATE TABLE FattaDaUnAltraCassa (Codice INTEGER NOT NULL PRIMARY KEY)"));
        altra.EseguiSql(k, QStringLiteral("ALTER TABLE ScoQua ADD COLUMN ListDaAgg VARCHAR(1)"));
    }
    EXPECT_TRUE(EsisteTabella(QStringLiteral("FattaDaUnAltraCassa")));
    EXPECT_TRUE(EsisteCampo(QStringLiteral("ScoQua"), QStringLiteral("ListDaAgg")));
    // The descriptions reached through DatabaseDao must know the new table as well, whatever the
    // case of its name.
    EXPECT_TRUE(d->Db().DatabaseDao(d->Chiave())->EsisteTabella(QStringLiteral("fattadaunaltracassa")));
}

INSTANTIATE_TEST_SUITE_P(Backends, SchemaControlliTest, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
