// The rows of the register command file by line style, price mode and department
// descriptions, read back from the tab-separated file.
#include "DbRegistratore.h"
#include "support/TestSupport.h"

namespace {

// One case of the style test: settings, optional extra lines and the records they must produce. A
// record holds 00, description, quantity, price in cents, department and currency, so two coffees
// at 1,20 in department 1 read 00|CAFFÈ|2|120|1|Euro.
struct CasoRighe {
    const char *nome;
    // Style 1 writes the line's description and style 0 leaves it out, both with one record per
    // line or level row. Style 2 sums by department: 2,40 and 1,20 of department 1 become one
    // record of quantity 1 at 360.
    int stile;
    // With "s" a record carries the row's total at quantity 1: two pieces at 12,50 go out as
    // 1|2500 instead of 2|1250.
    const char *przTotale;
    // "S" puts the department's description into the records of styles 0 and 2; style 1 keeps the
    // article's text even then.
    const char *estrRepDescr;
    // Runs after the standard receipt is in place, so its lines start from number 5; null adds
    // nothing.
    std::function<void(DbRegistratore &)> righeInPiu;
    std::vector<const char *> attese; // the sale records, "|" for TAB
};

// Opens the fixture's row helpers to the free functions below. Naming DbPrezzi::Esegui here makes
// a plain Esegui run SQL and hides the DbRegistratore one that issues a receipt, which must then
// be called with its class name.
class RigheRegistratore : public DbRegistratore {
public:
    using DbRegistratore::Livello;
    using DbRegistratore::Riga;
    using DbPrezzi::Esegui;
};

// The tab, CR and LF in the first description would break the record apart, so each is expected
// back as one space: "MANUALE A  CAPO", with two spaces before CAPO.
void Manuale(DbRegistratore &t)
{
    // The cast holds because the test passes its own fixture, which is a RigheRegistratore.
    auto &r = static_cast<RigheRegistratore &>(t);
    // An article that is not in Articoli, with a value: sent without department.
    r.Riga(5, "XYZ", "MANUALE\tA\r\nCAPO", 1, 5, 5);
    // Neither article nor value: left out.
    r.Riga(6, "NOPE", "NIENTE", 1, 0, 0);
    // A line with no article and no value, only text, gives no record either.
    r.Riga(7, nullptr, "NOTA", 0, 0, 0);
}

// Department 9 has no description to print, yet its number stays in the record. The line's own
// description is empty too, so style 1 falls back on ORFANO from Articoli.
void RepartoMancante(DbRegistratore &t)
{
    auto &r = static_cast<RigheRegistratore &>(t);
    r.Esegui(QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, Reparto) VALUES ('ORF', 'ORFANO', 9)"));
    r.Riga(5, "ORF", "", 2, 1.5, 3);
}

// A value of 3,00 with quantity zero must still reach the register: the expected record has
// quantity 1 at 300.
void LivelloSenzaQta(DbRegistratore &t)
{
    auto &r = static_cast<RigheRegistratore &>(t);
    r.Riga(5, "MAG", "MAGLIA", 0, 0, 3);
    r.Livello(5, "L", "NERO", 0, 3);
}

TEST_P(RigheRegistratore, PerStileEModoDelPrezzo)
{
    const std::vector<CasoRighe> casi = {
        {"stile 1", 1, "", "N", nullptr,
         {"00|CAFFÈ|2|120|1|Euro", "00|MAGLIA, COTONE|1|1250|2|Euro", "00|MAGLIA, COTONE|2|1250|2|Euro",
          "00|TAZZA D'ARTE €|1|800|3|Euro", "00|CAFFÈ OMAGGIO|1|120|1|Euro"}},
        {"stile 0", 0, "", "N", nullptr,
         {"00||2|120|1|Euro", "00||1|1250|2|Euro", "00||2|1250|2|Euro", "00||1|800|3|Euro", "00||1|120|1|Euro"}},
        {"stile 0 con descrizioni", 0, "", "S", nullptr,
         {"00|Bar|2|120|1|Euro", "00|Abbigliamento|1|1250|2|Euro", "00|Abbigliamento|2|1250|2|Euro",
          "00|Casa|1|800|3|Euro", "00|Bar|1|120|1|Euro"}},
        // One record per department, adding up to the receipt total 49,10.
        {"stile 2", 2, "", "S", nullptr, {"00|Bar|1|360|1|Euro", "00|Abbigliamento|1|3750|2|Euro", "00|Casa|1|800|3|Euro"}},
        {"totali di riga", 1, "s", "N", nullptr,
         {"00|CAFFÈ|1|240|1|Euro", "00|MAGLIA, COTONE|1|1250|2|Euro", "00|MAGLIA, COTONE|1|2500|2|Euro",
          "00|TAZZA D'ARTE €|1|800|3|Euro", "00|CAFFÈ OMAGGIO|1|120|1|Euro"}},
        {"articolo sconosciuto, stile 1", 1, "", "N", Manuale,
         {"00|CAFFÈ|2|120|1|Euro", "00|MAGLIA, COTONE|1|1250|2|Euro", "00|MAGLIA, COTONE|2|1250|2|Euro",
          "00|TAZZA D'ARTE €|1|800|3|Euro", "00|CAFFÈ OMAGGIO|1|120|1|Euro", "00|MANUALE A  CAPO|1|500||Euro"}},
        {"articolo sconosciuto, stile 2", 2, "", "N", Manuale,
         {"00||1|500||Euro", "00||1|360|1|Euro", "00||1|3750|2|Euro", "00||1|800|3|Euro"}},
        {"reparto mancante con descrizioni", 0, "", "S", RepartoMancante,
         {"00|Bar|2|120|1|Euro", "00|Abbigliamento|1|1250|2|Euro", "00|Abbigliamento|2|1250|2|Euro",
          "00|Casa|1|800|3|Euro", "00|Bar|1|120|1|Euro", "00||2|150|9|Euro"}},
        {"reparto mancante, stile 1 prende la descrizione dell'articolo", 1, "", "S", RepartoMancante,
         {"00|CAFFÈ|2|120|1|Euro", "00|MAGLIA, COTONE|1|1250|2|Euro", "00|MAGLIA, COTONE|2|1250|2|Euro",
          "00|TAZZA D'ARTE €|1|800|3|Euro", "00|CAFFÈ OMAGGIO|1|120|1|Euro", "00|ORFANO|2|150|9|Euro"}},
        {"livello senza quantità", 0, "", "N", LivelloSenzaQta,
         {"00||2|120|1|Euro", "00||1|1250|2|Euro", "00||2|1250|2|Euro", "00||1|800|3|Euro", "00||1|120|1|Euro",
          "00||1|300|2|Euro"}},
    };
    for (const CasoRighe &c : casi) {
        SCOPED_TRACE(c.nome);
        // The cases share one database, so the previous receipt goes first, and so does ORF, which
        // two of the cases insert.
        Esegui(QStringLiteral("DELETE FROM VenduliniLiv"));
        Esegui(QStringLiteral("DELETE FROM VenduliniDett"));
        Esegui(QStringLiteral("DELETE FROM Articoli WHERE Articolo = 'ORF'"));
        Vendulino();
        if (c.righeInPiu)
            c.righeInPiu(*this);
        gsRegPrzTotale = QString::fromLatin1(c.przTotale);
        gsEstrRepDescr = QString::fromLatin1(c.estrRepDescr);
        // What is read back below must have been written by this case.
        QFile::remove(FileTab());
        Cr::DatiVendulino d = Dati();
        // The footer shows what these lines add up to.
        d.sTotale = TotaleRighe();
        Pagamento(d, Cr::PagCartaCredito, "", "", "");
        d.iStRigaVendulino = c.stile;
        ASSERT_EQ(Cr::EspVendulino(d, datoFiscale), 0);
        QStringList vendite;
        // The file is in code page 1252, so È and € need decoding before they can match the UTF-8
        // literals. Only the sale records, those starting with 00, are compared.
        for (const QString &r : Cp1252::Decodifica(Byte(FileTab())).split(QStringLiteral("\r\n"))) {
            if (r.startsWith(QStringLiteral("00")))
                vendite << QString(r).replace(u'\t', u'|');
        }
        QStringList attese;
        for (const char *a : c.attese)
            attese << QString::fromUtf8(a);
        // Joined text checks number and order of the records as well as their content.
        EXPECT_EQ(vendite.join(u'\n').toStdString(), attese.join(u'\n').toStdString());
    }
}

// With no style option chosen the file is written by department.
TEST_P(RigheRegistratore, NessunoStileScelto)
{
    Vendulino();
    Cr::DatiVendulino d = Dati();
    Pagamento(d, Cr::PagBancomat, "", "", "");
    d.iStRigaVendulino = -1;
    ASSERT_EQ(Cr::EspVendulino(d, datoFiscale), 0);
    // 360 is department 1's sum, 2,40 plus 1,20, and being at the very start of the file it also
    // shows that nothing precedes the sales.
    EXPECT_TRUE(Byte(FileTab()).startsWith("00\t\t1\t360\t1\tEuro\r\n"));
}

// Lines that do not add up to the total the footer shows (a line changed, or a line without
// the rows it sums) are not sent at that total: said, nothing written; in every style.
TEST_P(RigheRegistratore, LinesThatDoNotAddUpToTheTotalShownAreNotSent)
{
    const struct {
        const char *nome;
        std::function<void(RigheRegistratore &)> cambia;
        // The rows' new sum as the message prints it: 49,10 plus 8,00 is 57,10, and 49,10 less the
        // 12,50 of size M is 36,60.
        const char *righe;
    } casi[] = {
        {"a line added", [](RigheRegistratore &r) { r.Riga(5, "TAZ", "TAZZA", 1, 8, 8); }, "57,10"},
        {"a level row missing", [](RigheRegistratore &r) { r.Esegui(QStringLiteral("DELETE FROM VenduliniLiv WHERE Livello1 = 'M'")); },
         "36,60"},
    };
    for (const auto &c : casi) {
        for (int stile : {0, 1, 2}) {
            SCOPED_TRACE(std::string(c.nome) + " style " + std::to_string(stile));
            Esegui(QStringLiteral("DELETE FROM VenduliniLiv"));
            Esegui(QStringLiteral("DELETE FROM VenduliniDett"));
            Vendulino();
            // The change comes after the receipt is built and sTotale is not recomputed here,
            // unlike in the style test, so the total shown stays 49,10.
            c.cambia(*this);
            QFile::remove(FileTab());
            Cr::DatiVendulino d = Dati();
            Pagamento(d, Cr::PagBancomat, "", "", "");
            d.iStRigaVendulino = stile;
            QStringList detto;
            // (Style 2 sends departments' sums: a level row missing leaves them as the line.)
            const bool rifiuta = !(stile == 2 && QLatin1String(c.nome) == QLatin1String("a level row missing"));
            // An answer is queued only where a box is expected.
            const QStringList risposte = rifiuta ? QStringList{QStringLiteral("&Ok")} : QStringList{};
            EXPECT_EQ(DbRegistratore::Esegui(d, risposte, &detto), rifiuta ? Cr::TotaleCambiato : 0);
            // No answer left waiting for a box of a later test.
            Modali::Dimentica();
            if (!rifiuta)
                continue;
            EXPECT_EQ(detto, QStringList{QStringLiteral("Il totale delle righe (%1) è diverso dal totale mostrato "
                                                        "(49,10): vendulino non emesso.\r\nControllare il totale "
                                                        "aggiornato e ripetere l'emissione.")
                                             .arg(QLatin1String(c.righe))});
            // Meaningful because the file was removed before issuing.
            EXPECT_FALSE(QFile::exists(FileTab()));
        }
    }
}

// Runs these tests once for each database backend, with the backend's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Motori, RigheRegistratore, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
