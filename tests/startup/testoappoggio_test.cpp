// Stored e-mail texts of the common database, read by number.
#include "Modali.h"
#include "startup/QorOpenDbMenu.h"
#include "support/DbComuneDiProva.h"
#include "support/TestSupport.h"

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

private:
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

TEST_P(TestoAppoggio, LaScritturaNonCambiaNulla)
{
    QString testo = QStringLiteral("nuovo"), oggetto = QStringLiteral("nuovo");
    EXPECT_FALSE(QorOpenDbMenu::TestoAppoggio(QStringLiteral("VenduliniEmail"), 1, testo, true, false, oggetto, true));
    QString letto, letta;
    QorOpenDbMenu::TestoAppoggio(QStringLiteral("VenduliniEmail"), 1, letto, false, false, letta);
    EXPECT_EQ(letto, QStringLiteral("Testo uno"));
}

INSTANTIATE_TEST_SUITE_P(Backend, TestoAppoggio, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace
