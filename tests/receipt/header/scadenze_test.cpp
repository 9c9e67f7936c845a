// The customer's overdue payments on the header's second page: which due dates count, the
// days since the oldest, the net amounts, and the cases where nothing is asked of the database.
#include "AmbienteTestata.h"
#include "contatore/ContatoreIstruzioni.h"
#include "platform/dati/RecDat.h"
#include "startup/Modali.h"

#include <QTabBar>
#include <QTest>

namespace {

// Stores due dates for a customer, lets the header work out the overdue figures, and compares the
// four labels with figures written by hand. Inserisci replaces the table's rows and has to run
// before the customer or the date is entered, since entering either recalculates. Pulsante asks
// for the same calculation through the button, and Etichette reads the result. The quoted-code
// test opens no window and runs the query text directly.
class Scadenze : public AmbienteTestata {
protected:
    // One due date of an account ("01-02-002" is Rossi); paid: number or date of payment.
    struct Scad {
        const char *conto;
        const char *tipo;
        const char *data;
        // "E" adds the amounts and "U", in either letter case, takes them away; a row with another
        // letter is counted but adds to neither total.
        const char *verso;
        double lire, euro;
        const char *numRegPag; // nullptr: Null
        const char *dataRegPag;
    };
    void Inserisci(const std::vector<Scad> &righe)
    {
        Esegui(QStringLiteral("DELETE FROM Scadenze"));
        int rata = 0;
        for (const Scad &s : righe) {
            // All nine values go in through one arg call, which replaces the markers in a single
            // pass, so a percent sign inside a value is not taken for a marker.
            Esegui(QStringLiteral("INSERT INTO Scadenze (Tipo, GruppoScad, MastroScad, ContoScad, DataScad, NumRata, "
                                  "EntrataUscita, ImportoScadLire, ImportoScadEuro, NumRegPag, DataRegPag) VALUES "
                                  "(%1, '01', '02', %2, %3, %4, %5, %6, %7, %8, %9)")
                       .arg(FunzGen::LetteraleSql(QString::fromUtf8(s.tipo)),
                            FunzGen::LetteraleSql(QString::fromUtf8(s.conto)), QLatin1Char('\'') + QLatin1String(s.data) + QLatin1Char('\''),
                            QString::number(++rata), FunzGen::LetteraleSql(QString::fromUtf8(s.verso)),
                            FunzGen::LetteraleSql(s.lire, FunzGen::TvDoppio),
                            FunzGen::LetteraleSql(s.euro, FunzGen::TvDoppio),
                            s.numRegPag ? QString::fromUtf8(s.numRegPag) : QStringLiteral("NULL"),
                            s.dataRegPag ? QLatin1Char('\'') + QLatin1String(s.dataRegPag) + QLatin1Char('\'')
                                         : QStringLiteral("NULL")));
        }
    }
    static QStringList Etichette(frmVendulTest *f)
    {
        return {f->lab[1610]->text(), f->lab[1620]->text(), f->lab[1630]->text(), f->lab[1640]->text()};
    }
    // The ".." beside "Pagamenti Scaduti:", on the second page.
    static void Pulsante(frmVendulTest *f)
    {
        f->TasPagine->setCurrentIndex(1);
        // A click on a disabled button does nothing. The assertion leaves only this helper; the
        // calling test goes on to its own checks.
        ASSERT_TRUE(f->ComHlp[1610]->isEnabled());
        f->ComHlp[1610]->click();
    }
    static QStringList Vuote() { return {QString(), QString(), QString(), QString()}; }
};

// The receipt date is the working date, 14/12/2026.
TEST_P(Scadenze, CasiDelCliente)
{
    struct Caso {
        const char *nome;
        std::vector<Scad> righe;
        QStringList atteso; // days, count, Lire, Euro
    };
    // In centesimiEsatti three rows hold 0 Lire and the X row's 9999 is not summed; a zero total
    // shows blank. The Euro are 0.1 + 0.2 + 10.005 = 10.305, shown as 10,31.
    const QString vuoto;
    // A row counts when its type is "3", neither payment column is filled and it falls due by the
    // end of the receipt's day, whatever its time. In piuVecchiaESulGiorno 20 December is left
    // out, 14 November gives 30 days, and 100000 + 50000 gives 150.000. In soloSulGiorno the one
    // row is zero days late, so nothing is shown, though such a row does count beside an older
    // one.
    const Caso casi[] = {
        {"nessunaScadenza", {}, Vuote()},
        {"pagateAltriTipiOltreLaData",
         {{"002", "3", "2026-11-01", "E", 1000, 0.52, "15", nullptr},
          {"002", "3", "2026-11-02", "E", 1000, 0.52, nullptr, "2026-11-30"},
          {"002", "2", "2026-11-03", "E", 1000, 0.52, nullptr, nullptr},
          {"002", "3", "2026-12-15", "E", 1000, 0.52, nullptr, nullptr},
          {"002", "3", "2026-12-15 08:00:00", "E", 1000, 0.52, nullptr, nullptr},
          {"003", "3", "2026-10-01", "E", 1000, 0.52, nullptr, nullptr}},
         Vuote()},
        {"soloSulGiorno", {{"002", "3", "2026-12-14", "E", 1000, 0.52, nullptr, nullptr}}, Vuote()},
        {"piuVecchiaESulGiorno",
         {{"002", "3", "2026-11-14", "E", 100000, 51.65, nullptr, nullptr},
          {"002", "3", "2026-12-14", "E", 50000, 25.82, nullptr, nullptr},
          {"002", "3", "2026-12-20", "E", 70000, 36.15, nullptr, nullptr}},
         {"30", "2", "150.000", "77,47"}},
        {"conOraDelGiorno",
         {{"002", "3", "2026-12-04 09:15:00", "E", 2000, 1.03, nullptr, nullptr},
          {"002", "3", "2026-12-14 18:30:00", "E", 3000, 1.55, nullptr, nullptr}},
         {"10", "2", "5.000", "2,58"}},
        {"usciteMaggiori",
         {{"002", "3", "2026-12-01", "E", 1000, 0.52, nullptr, nullptr},
          {"002", "3", "2026-12-04", "U", 3000, 1.55, nullptr, nullptr},
          {"002", "3", "2026-12-05", "u", 500, 0.26, nullptr, nullptr}},
         {"13", "3", "-2.500", "-1,29"}},
        // Sums of binary doubles rounded once, halves away from zero.
        {"centesimiEsatti",
         {{"002", "3", "2025-12-14", "E", 0, 0.1, nullptr, nullptr},
          {"002", "3", "2026-01-14", "E", 0, 0.2, nullptr, nullptr},
          {"002", "3", "2026-02-14", "E", 0, 10.005, nullptr, nullptr},
          {"002", "3", "2026-03-14", "X", 9999, 99.99, nullptr, nullptr}},
         {"365", "4", vuoto, "10,31"}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Inserisci(c.righe);
        frmVendulTest *f = Apri();
        Digita(f, 30, QStringLiteral("0102002"));
        EXPECT_EQ(Etichette(f), c.atteso);
        // The ".." button computes the same again; the page-0 warning stays off.
        for (int i : {1610, 1620, 1630, 1640})
            f->lab[i]->setText(QStringLiteral("vecchio"));
        Pulsante(f);
        // In the blank cases the stale text has to be cleared, not left in place.
        EXPECT_EQ(Etichette(f), c.atteso);
        EXPECT_TRUE(f->lab[100]->isHidden());
    }
}

TEST_P(Scadenze, CambioDataRicalcola)
{
    Inserisci({{"002", "3", "2026-11-14", "E", 100000, 51.65, nullptr, nullptr},
               {"002", "3", "2026-12-10", "U", 20000, 10.33, nullptr, nullptr}});
    frmVendulTest *f = Apri();
    Digita(f, 30, QStringLiteral("0102002"));
    EXPECT_EQ(Etichette(f), (QStringList{"30", "2", "80.000", "41,32"}));
    Digita(f, 10, QStringLiteral("09/12/2026"));
    // The outgoing row of 10 December is not yet due on the 9th, so one row is left, 25 days old,
    // with its full amount.
    EXPECT_EQ(Etichette(f), (QStringList{"25", "1", "100.000", "51,65"}));
    Digita(f, 10, QStringLiteral("14/11/2026"));
    // The oldest row now falls on the receipt date itself: zero days, so blank.
    EXPECT_EQ(Etichette(f), Vuote());
}

TEST_P(Scadenze, NessunaQuerySenzaClienteODataValidi)
{
    // This row would give 30 days for a valid customer and date, so the blanks below cannot come
    // from an empty table.
    Inserisci({{"002", "3", "2026-11-14", "E", 100000, 51.65, nullptr, nullptr}});
    struct Caso {
        const char *nome;
        const char *data;
        const char *cliente;
    };
    const Caso casi[] = {
        {"clienteVuoto", "14/12/2026", ""},
        {"clienteRosso", "14/12/2026", "0102999"},
        {"dataVuota", "", "0102002"},
        {"dataRossa", "32/13/2026", "0102002"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        frmVendulTest *f = Apri();
        Digita(f, 30, QString::fromUtf8(c.cliente));
        Digita(f, 10, QString::fromUtf8(c.data));
        for (int i : {1610, 1620, 1630, 1640})
            f->lab[i]->setText(QStringLiteral("vecchio"));
        // Built after the fields are entered, so that it sees what the button sends and not the
        // calculations made on entry.
        ContatoreIstruzioni conta(goDbase->Connessione(gsNomeDb));
        Pulsante(f);
        EXPECT_EQ(Etichette(f), Vuote());
        if (conta.Attivo()) {
            EXPECT_EQ(conta.Testi().filter(QStringLiteral("Scadenze"), Qt::CaseInsensitive), QStringList());
        }
    }
    // The valid pair does ask, once.
    frmVendulTest *f = Apri();
    Digita(f, 30, QStringLiteral("0102002"));
    ContatoreIstruzioni conta(goDbase->Connessione(gsNomeDb));
    Pulsante(f);
    EXPECT_EQ(Etichette(f)[0], QStringLiteral("30"));
    if (conta.Attivo()) {
        // The days, the count and both totals have to come from a single statement.
        EXPECT_EQ(conta.Testi().filter(QStringLiteral("Scadenze"), Qt::CaseInsensitive).size(), 1);
    }
}

TEST_P(Scadenze, CodiceConApiceNonEntraNellaQuery)
{
    // An account code is split by position: whatever it holds reaches the engine as a value.
    Inserisci({{"002", "3", "2026-11-14", "E", 100000, 51.65, nullptr, nullptr}});
    // Pasted in unquoted, this code would close its literal and add a condition that is true for
    // the stored row. The empty result shows that it was compared as plain text.
    const QString sql = frmVendulTest::SqlScadenze(QStringLiteral("01"), QStringLiteral("02"),
                                                   QStringLiteral("0' OR '1'='1"), QDate(2026, 12, 14));
    RecDat rd;
    const QString h = rd.Apri(goDbase, gsNomeDb, QString(), sql, true, RecDat::Snapshot);
    EXPECT_TRUE(rd.Vuoto(h));
    rd.Chiudi(h);
}

TEST_P(Scadenze, ErroreDelDatabase)
{
    Inserisci({{"002", "3", "2026-11-14", "E", 100000, 51.65, nullptr, nullptr}});
    frmVendulTest *f = Apri();
    Digita(f, 30, QStringLiteral("0102002"));
    // Real figures are on the labels before the table goes, so the blanks at the end show that the
    // failure cleared them.
    ASSERT_EQ(Etichette(f)[0], QStringLiteral("30"));
    Esegui(QStringLiteral("DROP TABLE Scadenze"));
    QString testo;
    // The answer has to be ready before the click, because the box opens while the click is still
    // running.
    Modali::Rispondi(QStringLiteral("&Ok"), &testo);
    Pulsante(f);
    EXPECT_FALSE(testo.isEmpty());
    EXPECT_EQ(Etichette(f), Vuote());
}

INSTANTIATE_TEST_SUITE_P(Backend, Scadenze, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace
