// Price search and quantity/table discount search on both database engines.
#include "DbPrezzi.h"
#include "common/Globali.h"
#include "pricing/UtilDocFattGest.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// Checks UtilDocFattGest::CercaPrezzoArt on both database engines against one fixed set of rows.
// SetUp inserts the rows and sets the globals that steer the search; the main test then runs a
// table of cases and compares price, discount text and discount mode. Because the cases share the
// rows, changing a period, a flag or a price here can alter several expected results. Further
// tests cover supplier costs switched off, a failing query with its message box, and the text
// bounds of a day used for comparing periods.
const char *kDati[] = {
    "INSERT INTO Listini (Listino, Descrizione, Moneta, Ivato, Sconto, ScoSomSost) VALUES ('L1', 'Netto', 'Euro', 'N', '5', 'M')",
    "INSERT INTO Listini (Listino, Descrizione, Moneta, Ivato, Sconto, ScoSomSost) VALUES ('LI', 'Ivato', 'Euro', 'S', '', 'S')",
    // LL is kept in Lire: A1 with its Lire price in both columns, A3 only in the first one, a
    // promotion of A2 in Lire
    "INSERT INTO Listini (Listino, Descrizione, Moneta, Ivato, Sconto, ScoSomSost) VALUES ('LL', 'Lire', 'L.', 'N', '', 'S')",
    "INSERT INTO ArtListini VALUES ('A1', 'LL', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 23042, 23042, '', 'S')",
    "INSERT INTO ArtListini VALUES ('A3', 'LL', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 23042, 0, '', 'S')",
    "INSERT INTO ArtLisPromozioni VALUES ('A2', 'LL', '~ç~', '~ç~', '2024-04-01', '2024-12-31', 11617, 11617, 'S', 'N', 'Lire')",
    // A1 in L1: three periods; the second ended before May but started last before it
    "INSERT INTO ArtListini VALUES ('A1', 'L1', '~ç~', '~ç~', '2024-01-01', '2024-02-29', 10, 19363, '2', 'S')",
    "INSERT INTO ArtListini VALUES ('A1', 'L1', '~ç~', '~ç~', '2024-03-01', '2024-03-31', 12, 23235, '', 'L')",
    "INSERT INTO ArtListini VALUES ('A1', 'L1', '~ç~', '~ç~', '2024-06-01', '9999-12-31', 99, 191691, '', 'S')",
    "INSERT INTO ArtListini VALUES ('A1', 'LI', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 12.2, 23622, '', 'S')",
    // A2: two promotions running in May hide a list period that started after both
    "INSERT INTO ArtListini VALUES ('A2', 'L1', '~ç~', '~ç~', '2024-05-01', '9999-12-31', 20, 38725, '', 'S')",
    "INSERT INTO ArtLisPromozioni VALUES ('A2', 'L1', '~ç~', '~ç~', '2024-04-01', '2024-12-31', 7, 13554, 'S', 'N', 'Primavera')",
    "INSERT INTO ArtLisPromozioni VALUES ('A2', 'L1', '~ç~', '~ç~', '2024-04-10', '2024-12-31', 6, 11617, 'N', 'N', 'Aprile')",
    // A3: a promotion that ended; the list price applies
    "INSERT INTO ArtLisPromozioni VALUES ('A3', 'L1', '~ç~', '~ç~', '2024-01-01', '2024-01-31', 1, 1936, 'S', 'N', 'Gennaio')",
    "INSERT INTO ArtListini VALUES ('A3', 'L1', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 8, 15490, '', 'S')",
    // A5: one price without levels, one for the pair S/R
    "INSERT INTO ArtListini VALUES ('A5', 'L1', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 25, 0, '', 'S')",
    "INSERT INTO ArtListini VALUES ('A5', 'L1', 'S', 'R', '2024-01-01', '9999-12-31', 30, 0, '', 'S')",
    "INSERT INTO ArtListini VALUES ('A5', 'L1', 'S', '~ç~', '2024-01-01', '9999-12-31', 28, 0, '', 'S')",
    // yearly costs and supplier costs
    "INSERT INTO ArticoliCosti (Anno, Articolo, Livello1, Livello2, MedioPonderale, MedioPonderaleLire, CostoUltimo, "
    "CostoUltimoLire) VALUES (2024, 'A1', '~ç~', '~ç~', 4, 7745, 5, 9681)",
    "INSERT INTO ArticoliCosti (Anno, Articolo, Livello1, Livello2, MedioPonderale, MedioPonderaleLire, CostoUltimo, "
    "CostoUltimoLire) VALUES (2024, 'A4', '~ç~', '~ç~', 9, 9, 9, 9)",
    "INSERT INTO ArticoliFor (Articolo, Livello1, Livello2, GruppoFor, MastroFor, ContoFor, Moneta, CostoUltimo, UltUM) "
    "VALUES ('A1', '~ç~', '~ç~', '04', '01', '001', 'Euro', 3, 'PZ')",
    "INSERT INTO ArticoliFor (Articolo, Livello1, Livello2, GruppoFor, MastroFor, ContoFor, Moneta, CostoUltimo, UltUM) "
    "VALUES ('A4', '~ç~', '~ç~', '04', '01', '001', 'USD', 3, 'PZ')",
    "INSERT INTO ArticoliFor (Articolo, Livello1, Livello2, GruppoFor, MastroFor, ContoFor, Moneta, CostoUltimo, UltUM) "
    "VALUES ('A6', '~ç~', '~ç~', '04', '01', '001', 'Euro', 10, 'PZ')",
};

// Adds the price rows and the price-related globals to the database fixture of DbPrezzi.
class RicercaPrezzi : public DbPrezzi {
protected:
    void SetUp() override
    {
        DbPrezzi::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be checked here before any row is inserted.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The marker '~ç~', which fills a level that is not used, holds a non-ASCII letter, so the
        // statements must be decoded as UTF-8.
        for (const char *s : kDati)
            Esegui(QString::fromUtf8(s));
        gsCodLira = QStringLiteral("L.");
        gsCodEuro = QStringLiteral("Euro");
        // Turns supplier costs on; FornitoreSoloSeGestito sets this to "N" to see them ignored.
        gsGesArtFor = QStringLiteral("S");
        Imposta("Mag.GesTaglie", QStringLiteral("S"));
        gsGesTaglie = QStringLiteral("S");
    }
    void TearDown() override
    {
        // These globals outlive the fixture, so they are emptied before the base class takes down
        // its own part.
        gsGesArtFor.clear();
        gsGesTaglie.clear();
        DbPrezzi::TearDown();
    }
};

// Arguments of one search followed by the three expected outputs. The cases are filled by
// position, so a new field must be added at the same place in every row. data is written
// dd/MM/yyyy, unlike the ISO dates in the tables. fatConv multiplies a yearly cost but not a
// supplier cost already in the line's unit. sconto and modo are the values expected after the
// call.
struct CasoPrezzo {
    const char *nome;
    const char *tipoPrezzo, *tipoCF, *codCF, *articolo, *listino, *listIvato, *ivato, *data, *moneta;
    short dec;
    double fatConv;
    const char *um;
    double iva;
    QVariant flagLiv, liv1, liv2;
    double prezzo;
    const char *sconto, *modo;
};

QString s(const char *t) { return QString::fromUtf8(t); }

// Traces the choice of a price. In May, A1 in L1 gives 12: the March period is over but started
// last before the date. Its own discount is empty, so the list's "5" applies, and its flag "L"
// hands over the list's mode "M". In June the first day already counts and gives 99; that row also
// takes the "5" but keeps its own mode "S". For A2 a running promotion beats the list period, and
// on 10 May the later of two gives 6, while on 5 April only the first has started, giving 7.
TEST_P(RicercaPrezzi, CasiDelPrezzo)
{
    // An invalid QVariant as level flag works like 0: A5 gives 25, the row without levels, even
    // though S and R are passed. Flag 1 uses the first level alone and gives 28; flag 2 uses the
    // pair and gives 30, also when the levels come in lower case.
    const QVariant no;
    // Costs and tax in figures: A1 from its supplier costs 3 in PZ, with factor 2 ignored; asked
    // in KG it falls back to the yearly last cost, 5 * 2 = 10. A supplier cost in another currency
    // gives 0 and does not fall back to the yearly 9 of A4. Tax at 22 is added when only the
    // document includes it, 12 * 1.22 = 14.64, and taken out when only the list does, 12.2 / 1.22
    // = 10. A promotion gives mode "Q" when its first flag is "S" and "P" when it is "N".
    const CasoPrezzo casi[] = {
        // supplier cost: the row of the supplier in the line's unit, no conversion factor
        {"Fornitore", "U", "2", "04-01-001", "A1", "", "N", "N", "10/05/2024", "Euro", 2, 2, "PZ", 22, no, no, no, 3, "", "M"},
        {"FornitoreAltraUM", "U", "2", "0401001", "A1", "", "N", "N", "10/05/2024", "Euro", 2, 2, "KG", 22, no, no, no, 10, "", "M"},
        {"FornitoreAltraMoneta", "U", "2", "0401001", "A4", "", "N", "N", "10/05/2024", "Euro", 2, 1, "pz", 22, no, no, no, 0, "", "M"},
        {"FornitoreIvaInclusa", "U", "2", "0401001", "A1", "", "N", "S", "10/05/2024", "Euro", 2, 1, "PZ", 22, no, no, no, 3.66, "", "M"},
        {"UltimoCostoCliente", "U", "3", "0401001", "A1", "", "N", "N", "10/05/2024", "Euro", 2, 1, "PZ", 22, no, no, no, 5, "", "M"},
        {"MedioEuro", "M", "3", "", "A1", "L1", "N", "N", "10/05/2024", "Euro", 2, 3, "PZ", 22, no, no, no, 12, "", "M"},
        {"MedioLire", "M", "3", "", "A1", "L1", "N", "N", "10/05/2024", "L.", 0, 1, "PZ", 22, no, no, no, 7745, "", "M"},
        {"UltimoLire", "U", "3", "", "A1", "", "N", "N", "10/05/2024", "l.", 0, 1, "PZ", 22, no, no, no, 9681, "", "M"},
        {"MedioAltraMoneta", "M", "3", "", "A1", "", "N", "N", "10/05/2024", "USD", 2, 1, "PZ", 22, no, no, no, 0, "", "M"},
        {"CostoSenzaRiga", "M", "3", "", "A9", "", "N", "N", "10/05/2024", "Euro", 2, 1, "PZ", 22, no, no, no, 0, "", "M"},
        // price list
        {"ListinoVuoto", "L", "3", "", "A1", "  ", "S", "N", "10/05/2024", "Euro", 2, 1, "PZ", 22, no, no, no, 0, "", "M"},
        {"ListinoVuotoDocIvato", "L", "3", "", "A1", "", "N", "S", "10/05/2024", "Euro", 2, 1, "PZ", 22, no, no, no, 0, "", "M"},
        {"PeriodoScadutoVince", "L", "3", "", "A1", "L1", "N", "N", "10/05/2024", "Euro", 2, 1, "PZ", 22, no, no, no, 12, "5", "M"},
        {"PeriodoConScontoProprio", "L", "3", "", "A1", "l1", "N", "N", "15/01/2024", "Euro", 2, 1, "PZ", 22, no, no, no, 10, "2", "S"},
        {"PrimoGiornoDelPeriodo", "L", "3", "", "A1", "L1", "N", "N", "01/06/2024", "Euro", 2, 1, "PZ", 22, no, no, no, 99, "5", "S"},
        {"PrimaDiOgniPeriodo", "L", "3", "", "A1", "L1", "N", "N", "31/12/2023", "Euro", 2, 1, "PZ", 22, no, no, no, 0, "", "M"},
        {"AltroModoComeListino", "X", "3", "", "A1", "L1", "N", "N", "10/05/2024", "Euro", 2, 1, "PZ", 22, no, no, no, 12, "5", "M"},
        {"ListinoLire", "L", "3", "", "A1", "L1", "N", "N", "10/05/2024", "L.", 0, 1, "PZ", 22, no, no, no, 23235, "5", "M"},
        {"ListinoAltraMoneta", "L", "3", "", "A1", "L1", "N", "N", "10/05/2024", "USD", 2, 1, "PZ", 22, no, no, no, 12, "5", "M"},
        {"IvatoSuNetto", "L", "3", "", "A1", "LI", "S", "N", "10/05/2024", "Euro", 2, 1, "PZ", 22, no, no, no, 10, "", "S"},
        {"NettoSuIvato", "L", "3", "", "A1", "L1", "N", "S", "10/05/2024", "Euro", 2, 1, "PZ", 22, no, no, no, 14.64, "5", "M"},
        {"SenzaRigaDocIvato", "L", "3", "", "A9", "L1", "N", "S", "10/05/2024", "Euro", 2, 1, "PZ", 22, no, no, no, 0, "", "M"},
        // a list kept in Lire: its prices converted on a receipt in Euro (23042 / 1936,27 = 11,90),
        // taken as they are on one in Lire
        {"ListinoInLireSuEuro", "L", "3", "", "A1", "LL", "N", "N", "10/05/2024", "Euro", 2, 1, "PZ", 22, no, no, no, 11.9, "", "S"},
        {"ListinoInLireSuEuroIvato", "L", "3", "", "A1", "LL", "N", "S", "10/05/2024", "Euro", 2, 1, "PZ", 22, no, no, no, 14.52, "", "S"},
        {"ListinoInLireSoloPrezzo", "L", "3", "", "A3", "LL", "N", "N", "10/05/2024", "Euro", 2, 1, "PZ", 22, no, no, no, 11.9, "", "S"},
        {"ListinoInLireSuLire", "L", "3", "", "A1", "LL", "N", "N", "10/05/2024", "L.", 0, 1, "PZ", 22, no, no, no, 23042, "", "S"},
        {"ListinoInLireSoloPrezzoSuLire", "L", "3", "", "A3", "LL", "N", "N", "10/05/2024", "L.", 0, 1, "PZ", 22, no, no, no, 23042, "", "S"},
        {"PromozioneInLireSuEuro", "L", "3", "", "A2", "LL", "N", "N", "10/05/2024", "Euro", 2, 1, "PZ", 22, no, no, no, 6, "", "Q"},
        // promotions
        {"PromozionePiuRecente", "L", "3", "", "A2", "L1", "N", "N", "10/05/2024", "Euro", 2, 1, "PZ", 22, no, no, no, 6, "", "P"},
        {"PromozioneScontoCliente", "L", "3", "", "A2", "L1", "N", "N", "05/04/2024", "Euro", 2, 1, "PZ", 22, no, no, no, 7, "", "Q"},
        {"PromozioneLire", "L", "3", "", "A2", "L1", "N", "N", "10/05/2024", "L.", 0, 1, "PZ", 22, no, no, no, 11617, "", "P"},
        {"PromozioneFinitaListino", "L", "3", "", "A3", "L1", "N", "N", "10/05/2024", "Euro", 2, 1, "PZ", 22, no, no, no, 8, "5", "S"},
        // levels
        {"SenzaLivelli", "L", "3", "", "A5", "L1", "N", "N", "10/05/2024", "Euro", 2, 1, "PZ", 22, no, "S", "R", 25, "5", "S"},
        {"LivelliZero", "L", "3", "", "A5", "L1", "N", "N", "10/05/2024", "Euro", 2, 1, "PZ", 22, 0, "S", "R", 25, "5", "S"},
        {"UnLivello", "L", "3", "", "A5", "L1", "N", "N", "10/05/2024", "Euro", 2, 1, "PZ", 22, 1, "S", "R", 28, "5", "S"},
        {"DueLivelli", "L", "3", "", "A5", "L1", "N", "N", "10/05/2024", "Euro", 2, 1, "PZ", 22, 2, "s", "r", 30, "5", "S"},
    };
    for (const CasoPrezzo &c : casi) {
        // Puts the case name into each failure message, since the whole table runs inside one
        // test.
        SCOPED_TRACE(c.nome);
        // The filler text proves that both outputs are written in every case, also when no price
        // is found and they become "" and "M".
        QString sconto = QStringLiteral("prima"), modo = QStringLiteral("prima");
        // The year 2024 selects the rows of ArticoliCosti, apart from the date, which selects
        // periods and promotions.
        const QVariant r = UtilDocFattGest::CercaPrezzoArt(
            s(c.tipoPrezzo), s(c.tipoCF), s(c.codCF), 2024, s(c.articolo), s(c.listino), s(c.listIvato), s(c.ivato),
            s(c.data), s(c.moneta), c.dec, c.fatConv, s(c.um), c.iva, sconto, modo, c.flagLiv, c.liv1, c.liv2);
        // A price that was not found is still a double 0. An empty string is the answer to a
        // failed search, as ErroreLasciaLeUsciteERestituisceVuoto shows, so callers can tell the
        // two apart by type.
        EXPECT_EQ(r.typeId(), QMetaType::Double);
        EXPECT_DOUBLE_EQ(r.toDouble(), c.prezzo);
        EXPECT_EQ(sconto, s(c.sconto));
        EXPECT_EQ(modo, s(c.modo));
    }
}

TEST_P(RicercaPrezzi, FornitoreSoloSeGestito)
{
    // A6 has a supplier cost of 10 in the right unit and currency, so this switch alone turns the
    // result into 0.
    gsGesArtFor = QStringLiteral("N");
    QString sconto, modo;
    const QVariant r = UtilDocFattGest::CercaPrezzoArt(QStringLiteral("U"), QStringLiteral("2"), QStringLiteral("0401001"), 2024,
                                                       QStringLiteral("A6"), QString(), QStringLiteral("N"),
                                                       QStringLiteral("N"), QStringLiteral("10/05/2024"),
                                                       QStringLiteral("Euro"), 2, 1, QStringLiteral("PZ"), 22, sconto, modo);
    EXPECT_DOUBLE_EQ(r.toDouble(), 0); // A6 has no yearly cost
}

TEST_P(RicercaPrezzi, ErroreLasciaLeUsciteERestituisceVuoto)
{
    // Without the promotions table the price-list search runs into a database error.
    Esegui(QStringLiteral("DROP TABLE ArtLisPromozioni"));
    QString messaggio;
    // The search does not return while its modal message box is open, so the code that closes the
    // box must be queued beforehand. The timer fires once the box runs its own event loop.
    QTimer::singleShot(0, [&messaggio] {
        QWidget *box = QApplication::activeModalWidget();
        // ASSERT macros only leave the lambda here, not the test; they keep the lines below from
        // using a missing box or button.
        ASSERT_NE(box, nullptr);
        // Gathers the text of the box's labels, so that the last check can tell that a message was
        // really shown.
        for (QWidget *w : box->findChildren<QWidget *>())
            if (auto *l = qobject_cast<QLabel *>(w))
                messaggio += l->text();
        const auto pulsanti = box->findChildren<QPushButton *>();
        ASSERT_FALSE(pulsanti.isEmpty());
        // Closes the box, which lets CercaPrezzoArt go on and return.
        pulsanti.first()->click();
    });
    // Values a line could already hold. After an error both must come back as they were, unlike a
    // search without result, which overwrites them.
    QString sconto = QStringLiteral("10"), modo = QStringLiteral("S");
    const QVariant r = UtilDocFattGest::CercaPrezzoArt(QStringLiteral("L"), QStringLiteral("3"), QString(), 2024,
                                                       QStringLiteral("A1"), QStringLiteral("L1"), QStringLiteral("N"),
                                                       QStringLiteral("N"), QStringLiteral("10/05/2024"),
                                                       QStringLiteral("Euro"), 2, 1, QStringLiteral("PZ"), 22, sconto, modo);
    // The type is checked first, because a double 0 would mean that no price was found.
    EXPECT_EQ(r.typeId(), QMetaType::QString);
    EXPECT_TRUE(r.toString().isEmpty());
    EXPECT_EQ(sconto, QStringLiteral("10"));
    EXPECT_EQ(modo, QStringLiteral("S"));
    EXPECT_FALSE(messaggio.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, RicercaPrezzi, ::testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

// The bounds of a day as the period columns compare them: the date as "yyyy-MM-dd" writes it,
// the end of the day after it; every year length and an invalid date.
TEST(LimitiDelGiorno, ComeLiScriveLoSchemaDellaData)
{
    // Besides ordinary days the list holds years of one, three and five digits, a negative year
    // and an invalid date, where hand-written padding could differ from Qt's.
    const QDate date[] = {QDate(2024, 1, 5),  QDate(2024, 12, 31), QDate(1999, 10, 9), QDate(1000, 1, 1),
                          QDate(9999, 12, 31), QDate(999, 7, 4),   QDate(1, 1, 1),     QDate(10000, 3, 2),
                          QDate(-44, 3, 15),  QDate(),             QDate(2024, 2, 29)};
    for (const QDate &d : date) {
        // Qt's own formatting is the reference. For the invalid date it gives an empty text, so
        // DalGiorno must return "" and FinoAlGiorno just " 23:59:59".
        const QString atteso = d.toString(QStringLiteral("yyyy-MM-dd"));
        EXPECT_EQ(UtilDocFattGest::DalGiorno(d), atteso) << atteso.toStdString();
        // The bounds are compared as text, so a value such as "2024-05-10 12:00:00" still sorts
        // before the end of its day.
        EXPECT_EQ(UtilDocFattGest::FinoAlGiorno(d), atteso + QStringLiteral(" 23:59:59")) << atteso.toStdString();
    }
    // One literal, so that the test does not rest on QDate::toString alone; it also shows the
    // zeros that keep text order equal to date order.
    EXPECT_EQ(UtilDocFattGest::DalGiorno(QDate(2024, 3, 7)), QStringLiteral("2024-03-07"));
}

} // namespace
